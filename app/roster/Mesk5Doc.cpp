#include "app/roster/Mesk5Doc.h"

#include "app/roster/CoTotals.h"
#include "app/roster/Options.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoDate.h"
#include "core/model/CoSection.h"
#include "platform/framework/View.h"

using namespace mesk5;

CMesk5Doc::CMesk5Doc()
{
    if (CMesk5App* app = CMesk5App::instance())
        app->m_pRosterDoc = this;
    onCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    onCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
    onUpdate(ID_FILE_CLOSE, [this](plat::CmdUI& ui) { ui.enable(schedule() && schedule()->IsWardOpen()); });
}

CMesk5Doc::~CMesk5Doc()
{
    for (CoItem* item :
         std::initializer_list<CoItem*>{m_pDayTotals, m_pStaffTotals, m_pOptions, m_pColorSets})
        if (item)
            item->Delete();
    if (CMesk5App* app = CMesk5App::instance(); app && app->m_pRosterDoc == this)
        app->m_pRosterDoc = nullptr;
}

CoScheduleInterface* CMesk5Doc::schedule() const
{
    CMesk5App* app = CMesk5App::instance();
    return app ? app->m_pSchedule : nullptr;
}

bool CMesk5Doc::OpenStartupWard(int sectionId, PackedDate date, BOOL reference)
{
    CoScheduleInterface* service = schedule();
    if (!service)
        return false;
    if (service->OpenWard(sectionId, date, QString(), reference))
        afterOpen();
    UpdateTitle();
    return service->IsWardOpen();
}

void CMesk5Doc::OnFileOpen()
{
    CMesk5App* app = CMesk5App::instance();
    CoScheduleInterface* service = schedule();
    if (!app || !service)
        return;
    const std::intptr_t flags = (app->m_bCommandLine ? 1 : 0) | (app->m_bReference ? 2 : 0);
    app->DisableOtherFrames(0);
    const BOOL opened =
        service->RunSettingsDialog(app->mainFrameWindow(), 12, app->m_nOpenSection, app->m_nOpenDate, flags);
    app->EnableOtherFrames();
    if (opened && service->IsWardOpen())
        afterOpen();
    UpdateTitle();
}

void CMesk5Doc::OnFileClose()
{
    CoScheduleInterface* service = schedule();
    if (!service || !service->IsWardOpen())
        return;
    service->CloseWard();
    UpdateTitle();
}

void CMesk5Doc::afterOpen()
{
    CMesk5App* app = CMesk5App::instance();
    CoScheduleInterface* service = schedule();
    CoSections* sections = nullptr;
    if (!service->GetSections(&sections) || !sections)
        return;
    auto* section = static_cast<CoSection*>(sections->GetByID(service->GetSectionId()));
    if (!section)
        return;
    app->m_nOpenSection = section->GetID();
    CoDate begin = CoDate::FromPacked(service->GetBeginDate());
    // A period that begins late in the month before belongs to the month after its first day.
    if (section->GetRange() == CoSection::RangeMonth && section->GetIsMonthNext())
        begin = begin.NextMonth();
    app->m_nOpenDate = begin.Pack();
    loadWardObjects(section->GetID());
}

void CMesk5Doc::loadWardObjects(int sectionId)
{
    CoScheduleInterface* service = schedule();
    // A missing file leaves a new object at its defaults.
    const auto replace = [](auto*& member, auto* fresh) {
        if (member)
            member->Delete();
        member = fresh;
    };
    replace(m_pColorSets, new ColorSets(service));
    service->LoadObject(1, m_pColorSets, kColorSetsFileKind, QStringLiteral("ColorSets.xml"),
                        QStringLiteral("ColorSets"));
    replace(m_pOptions, new Options(service));
    m_pOptions->m_pColorSets = m_pColorSets;
    service->LoadObject(sectionId, m_pOptions, kOptionsFileKind, QStringLiteral("Options.xml"),
                        QStringLiteral("Options"));
    m_pOptions->SelectColorSet();
    replace(m_pDayTotals, new DayTotals(service));
    service->LoadObject(sectionId, m_pDayTotals, kDayTotalsFileKind, QStringLiteral("DayTotals.xml"),
                        QStringLiteral("DayTotals"));
    replace(m_pStaffTotals, new StaffTotals(service));
    service->LoadObject(sectionId, m_pStaffTotals, kStaffTotalsFileKind, QStringLiteral("StaffTotals.xml"),
                        QStringLiteral("StaffTotals"));
}

QString CMesk5Doc::BuildTitle() const
{
    CoScheduleInterface* service = schedule();
    if (!service || !service->IsWardOpen())
        return QString();
    CoSections* sections = nullptr;
    if (!service->GetSections(&sections) || !sections)
        return QString();
    auto* section = static_cast<CoSection*>(sections->GetByID(service->GetSectionId()));
    if (!section)
        return QString();
    CoDate begin = CoDate::FromPacked(service->GetBeginDate());
    if (section->GetRange() == CoSection::RangeMonth) {
        if (section->GetIsMonthNext())
            begin = begin.NextMonth();
        return QStringLiteral("%1 %2年%3月").arg(section->GetName()).arg(begin.Year).arg(begin.Month);
    }
    return QStringLiteral("%1 %2年%3月%4日")
        .arg(section->GetName())
        .arg(begin.Year)
        .arg(begin.Month)
        .arg(begin.Day);
}

void CMesk5Doc::UpdateTitle()
{
    for (plat::View* view : views())
        if (auto* frame = dynamic_cast<CMainFrame*>(view->frame()))
            frame->OnUpdateFrameTitle(BuildTitle());
}
