/*
 * Carries the open ward through its life in the roster window: opening, saving, asking before a
 * close, and closing. Around that it keeps what belongs to the ward, namely the options, colour
 * sets, total definitions, request set and violation marks, and brings title, menus, palette and
 * views in line with it. The schedule service holds the roster itself and is fetched anew by each
 * method that needs it, with null as a possible answer. An open runs through mayClose, the
 * settings dialog and afterOpen, which loads the ward objects before the views are told.
 */
#include "app/roster/Mesk5Doc.h"

#include "app/autoschedule/CoCalcDlg.h"
#include "app/roster/CoDutyList.h"
#include "app/roster/CoTotals.h"
#include "app/roster/Options.h"
#include "app/roster/PreviewCheck.h"
#include "app/roster/TotalsDlg.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "app/shell/ScreenFit.h"
#include "core/interfaces/CoRequestSetInterface.h"
#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDate.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoSection.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/View.h"
#include "platform/menus/Menu.h"

using namespace mesk5;
using namespace plat;

namespace {

constexpr int kOpenDialog = 12;
constexpr int kSaveDialog = 15;
constexpr int kDocRequestSetId = 4;
// GetSubMenu counts from zero, so this is the second menu of the bar.
constexpr int kEditMenu = 1;

} // namespace

CMesk5Doc::CMesk5Doc()
{
    if (CMesk5App* app = CMesk5App::instance())
        app->m_pRosterDoc = this;
    registerCommands();
    registerToolCommands();
}

CMesk5Doc::~CMesk5Doc()
{
    // Released through Delete, like the objects that loadWardObjects replaces; members that were
    // not loaded are null and skipped.
    for (CoItem* item :
         std::initializer_list<CoItem*>{m_pDayTotals, m_pStaffTotals, m_pOptions, m_pColorSets})
        if (item)
            item->Delete();
    // Another document may have registered itself since; its registration and its link with the
    // calculation window must then stay.
    if (CMesk5App* app = CMesk5App::instance(); app && app->m_pRosterDoc == this) {
        app->m_pRosterDoc = nullptr;
        if (app->m_pCalcDlg)
            app->m_pCalcDlg->DetachDocument();
    }
}

CoScheduleInterface* CMesk5Doc::schedule() const
{
    return CMesk5App::currentSchedule();
}

HWND CMesk5Doc::mainWindow() const
{
    CMesk5App* app = CMesk5App::instance();
    return app ? app->mainFrameWindow() : nullptr;
}

// Null without an open ward, which callers use as their test for one. The section belongs to the
// service's collection and must not be deleted here.
CoSection* CMesk5Doc::currentSection() const
{
    CoScheduleInterface* service = schedule();
    CoSections* sections = nullptr;
    if (!service || !service->IsWardOpen() || !service->GetSections(&sections) || !sections)
        return nullptr;
    return static_cast<CoSection*>(sections->GetByID(service->GetSectionId()));
}

BOOL CMesk5Doc::IsModified() const
{
    CoScheduleInterface* service = schedule();
    return service && service->IsModified() ? 1 : 0;
}

BOOL CMesk5Doc::IsCalculating() const
{
    CoScheduleInterface* service = schedule();
    return service && service->IsCalculating() ? 1 : 0;
}

bool CMesk5Doc::OpenStartupWard(int sectionId, PackedDate date, BOOL reference)
{
    CoScheduleInterface* service = schedule();
    if (!service)
        return false;
    const CMainFrame::CloseHold hold(mainWindow());
    // Announced as the open command announces its open, so that listeners such as the usage log
    // hear of the ward the program starts with.
    if (service->Notify(SEV_OPEN, SES_BEGIN) && service->OpenWard(sectionId, date, QString(), reference)) {
        service->Notify(SEV_OPEN, SES_END);
        afterOpen(false);
    }
    UpdateTitle();
    // Answers whether a ward is open now, whatever the steps above returned.
    return service->IsWardOpen();
}

QString CMesk5Doc::BuildAskSaveText() const
{
    CoScheduleInterface* service = schedule();
    int bits = 0;
    // The change bits of the three periods are merged, so a kind changed in several periods is
    // listed once. With bits 1 and 4 the text reads 勤務表, then スケジュール条件, then the question.
    for (int period = 0; service && period < 3; ++period)
        bits |= service->GetPeriodModified(period);
    QString text;
    static const std::pair<int, const char16_t*> kParts[] = {
        {1, u"勤務表\n"}, {2, u"カレンダーの設定\n"}, {4, u"スケジュール条件\n"}, {8, u"スタッフの並び順\n"}};
    for (const auto& [bit, line] : kParts)
        if (bits & bit)
            text += QString::fromUtf16(line);
    return text + QStringLiteral("が変更されています\n保存しますか？");
}

bool CMesk5Doc::askSave()
{
    // The condition window comes first: when it cannot be saved, the close stops before the
    // question about the ward is shown.
    if (CMesk5App* app = CMesk5App::instance(); app && !app->SaveConditionWindow())
        return false;
    if (!IsModified())
        return true;
    const int answer = schedule()->ShowMessage(mainWindow(), BuildAskSaveText(), MB_YESNOCANCEL);
    // A save that failed, was refused or was cancelled keeps the ward and its changes; so does
    // any answer but Yes and No.
    if (answer == IDYES)
        return OnFileSave() && !IsModified();
    return answer == IDNO;
}

// Only asks; the calculation is not ended here. After a true answer the caller has to do that, as
// SaveModified does with endCalc and OnFileOpen with endCalcAsWardOpens.
bool CMesk5Doc::mayClose()
{
    if (!queryEndCalc())
        return false;
    // Results the automatic-scheduling window gave up go only once every question let the close
    // go on.
    if (!askSave()) {
        keepCalcResults();
        return false;
    }
    return true;
}

bool CMesk5Doc::SaveModified()
{
    if (!mayClose())
        return false;
    endCalc();
    return true;
}

void CMesk5Doc::OnFileOpen()
{
    const CMainFrame::CloseHold hold(mainWindow());
    CMesk5App* app = CMesk5App::instance();
    CoScheduleInterface* service = schedule();
    if (!app || !service || !mayClose())
        return;
    // Must come before the windows close and before the new ward loads: it reads the places of the
    // open windows and writes them into the options of the ward still open.
    SaveFramePlacements();
    app->CloseViolationWindow();
    app->CloseConditionWindow();
    // Bit 0 stands for a command-line start and bit 1 for reference mode, so both together give 3.
    const std::intptr_t flags = (app->m_bCommandLine ? 1 : 0) | (app->m_bReference ? 2 : 0);
    app->DisableOtherFrames(0);
    const BOOL opened = endCalcAsWardOpens([&] {
        return service->RunSettingsDialog(mainWindow(), kOpenDialog, app->m_nOpenSection, app->m_nOpenDate,
                                          flags);
    });
    app->EnableOtherFrames();
    if (!opened) {
        // A dialog that did not open a ward may leave the former one open, and then the views stay
        // as they are. Only when no ward is left are they told to close.
        if (!service->IsWardOpen()) {
            UpdateAllViews(HINT_CLOSE);
            hidePalette();
            BuildToolsMenu();
            UpdateTitle();
        }
        return;
    }
    afterOpen(true);
}

// Brings everything in line with a newly opened ward. The order matters: the ward objects are
// loaded before the views hear HINT_OPEN and before windows are placed, since both the frame and
// the palette take their places from the new options. The startup open passes false, which leaves
// the main frame where it is but still places the palette and the calculation window.
void CMesk5Doc::afterOpen(bool withDialog)
{
    CMesk5App* app = CMesk5App::instance();
    CoSection* section = currentSection();
    if (section) {
        m_violations.Clear();
        UpdateTitle();
        UpdateStaffMenu(section);
        app->m_nOpenSection = section->GetID();
        CoDate begin = CoDate::FromPacked(schedule()->GetBeginDate());
        // A period that begins late in the month before belongs to the month after its first day.
        if (section->GetRange() == CoSection::RangeMonth && section->GetIsMonthNext())
            begin = begin.NextMonth();
        app->m_nOpenDate = begin.Pack();
        loadWardObjects(section->GetID());
        FindRequestSet();
        if (CoCalcDlg* calc = app->m_pCalcDlg.get()) {
            // Keeps how the ward was opened. WhySaveRefused later compares it with the service's
            // state to tell a ward opened for reference from one locked by a calculation result.
            calc->m_bReadOnly = schedule()->IsReadOnly();
            calc->SelectEngine();
        }
    }
    BuildToolsMenu();
    hidePalette();
    UpdateAllViews(HINT_OPEN);
    // Without the ward's section its options were never loaded: the frame stays where it is.
    if (withDialog && section && m_pOptions)
        if (CMainFrame* frame = app->mainFrame())
            RestoreFramePlacement(0, *frame);
    if (section && m_pOptions) {
        placePalette();
        if (CoCalcDlg* calc = app->m_pCalcDlg.get();
            calc && m_pOptions->CalcXPos > 0 && m_pOptions->CalcYPos > 0)
            calc->Place(m_pOptions->CalcXPos, m_pOptions->CalcYPos);
    }
}

// Reads m_pOptions without a test, so the caller must make sure the options are loaded, as
// afterOpen does.
void CMesk5Doc::placePalette()
{
    CoDutyList* palette = CMesk5App::currentPalette();
    if (!palette || !palette->hwnd())
        return;
    const Options& o = *m_pOptions;
    // Without a stored width the palette keeps its place, but showing, hiding and the read-only
    // state still follow below. With x 100 and width 200 the right edge is 300.
    if (o.DutyWidth > 0) {
        RECT r{o.DutyXPos, o.DutyYPos, o.DutyXPos + o.DutyWidth, o.DutyYPos + o.DutyHeight};
        FitRectToWorkArea(r, TRUE);
        // The place was kept beside the restored main window, however the window stands now.
        const CMainFrame* frame = CMesk5App::instance() ? CMesk5App::instance()->mainFrame() : nullptr;
        palette->Place(r, frame ? frame->normalRect() : r);
    }
    if (o.DutyView)
        palette->ShowPalette();
    else
        palette->HidePalette();
    palette->SetReadOnly(schedule()->IsReadOnly());
}

void CMesk5Doc::hidePalette()
{
    CMesk5App* app = CMesk5App::instance();
    if (app && app->m_pDutyList)
        app->m_pDutyList->HidePalette();
}

void CMesk5Doc::OnDutyPalette()
{
    CoDutyList* palette = CMesk5App::currentPalette();
    CoScheduleInterface* service = schedule();
    if (!palette || !service || !service->IsWardOpen())
        return;
    // Goes by the window's real state, not by the DutyView option; that option takes up the new
    // state when the placements are next saved.
    if (IsWindowVisible(palette->hwnd()))
        palette->HidePalette();
    else
        palette->ShowPalette();
}

// Replaces the per-ward objects with new ones and fills them from their files. Pointers taken from
// the old objects, such as those placementOf returns, are invalid afterwards.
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
    // Loaded under the fixed id 1 instead of the section's, so the same colour sets are asked for
    // whichever ward opens.
    service->LoadObject(1, m_pColorSets, kColorSetsFileKind, QStringLiteral("ColorSets.xml"),
                        QStringLiteral("ColorSets"));
    replace(m_pOptions, new Options(service));
    // The options need the colour sets before SelectColorSet, which in turn has to wait until the
    // options are loaded from their file.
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

// Closes the ward once SaveModified has agreed; a refusal leaves ward and windows untouched. The
// placements are saved first because SaveFramePlacements does nothing without an open ward and
// skips condition and violation windows that are already closed.
void CMesk5Doc::OnFileClose()
{
    CoScheduleInterface* service = schedule();
    if (!service || !SaveModified())
        return;
    SaveFramePlacements();
    if (CMesk5App* app = CMesk5App::instance()) {
        app->CloseViolationWindow();
        app->CloseConditionWindow();
    }
    service->CloseWard();
    UpdateAllViews(HINT_CLOSE);
    hidePalette();
    BuildToolsMenu();
    UpdateTitle();
}

// Answers true only when a save went through; askSave relies on that to decide whether the ward
// may close.
bool CMesk5Doc::OnFileSave()
{
    CoScheduleInterface* service = schedule();
    if (!service || !service->IsWardOpen() || service->IsReadOnly() || IsCalculating())
        return false;
    // A temporary roster is saved through the settings dialog, where the user can still cancel and
    // so make this answer false.
    if (service->HasTempRoster())
        return OnTemporarySave();
    return service->SaveWard(QString(), QString(), 0, 0) != 0;
}

// Gives the reason for the refusals that OnFileSave makes by itself. An empty text means there is
// nothing to explain: no ward is open, or saving is allowed. A running calculation is tested
// first, so it is the reason named even when the ward is read-only as well.
QString CMesk5Doc::WhySaveRefused() const
{
    CoScheduleInterface* service = schedule();
    if (!service || !service->IsWardOpen())
        return QString();
    if (IsCalculating())
        return QStringLiteral("自動計算中のため保存できません");
    if (!service->IsReadOnly())
        return QString();
    // A run's result on show keeps the ward read-only until it is applied or the window closes.
    CMesk5App* app = CMesk5App::instance();
    const CoCalcDlg* calc = app ? app->m_pCalcDlg.get() : nullptr;
    // The window's own flag, set at the open, says the ward was writable then, so the present lock
    // comes from the result.
    if (calc && !calc->m_bReadOnly && calc->calculationActive() && !calc->resultApplied())
        return QStringLiteral("自動計算の結果を適用するか閉じるまで保存できません");
    return QStringLiteral("参照用に開いているため保存できません");
}

bool CMesk5Doc::OnTemporarySave()
{
    CoScheduleInterface* service = schedule();
    if (!service || !service->IsWardOpen() || service->IsReadOnly() || IsCalculating())
        return false;
    return RunSettingsDialog(kSaveDialog, 0);
}

// Empty without a section. A month section shows year and month only, so a period from 21 March
// 2024 with the next-month setting ends in 2024年4月; other ranges show the full begin date.
QString CMesk5Doc::BuildTitle() const
{
    CoScheduleInterface* service = schedule();
    CoSection* section = currentSection();
    if (!section)
        return QString();
    CoDate begin = CoDate::FromPacked(service->GetBeginDate());
    QString title;
    if (section->GetRange() == CoSection::RangeMonth) {
        if (section->GetIsMonthNext())
            begin = begin.NextMonth();
        title = QStringLiteral("%1 %2年%3月").arg(section->GetName()).arg(begin.Year).arg(begin.Month);
    } else {
        title = QStringLiteral("%1 %2年%3月%4日")
                    .arg(section->GetName())
                    .arg(begin.Year)
                    .arg(begin.Month)
                    .arg(begin.Day);
    }
    // The second user of a ward would otherwise not know why nothing can be saved.
    if (service->IsReferenceMode())
        title += QStringLiteral(" [参照モード]");
    return title;
}

void CMesk5Doc::UpdateTitle()
{
    // Views can sit in other kinds of frame, which the cast passes over.
    for (View* view : views())
        if (auto* frame = dynamic_cast<CMainFrame*>(view->frame()))
            frame->OnUpdateFrameTitle(BuildTitle());
}

// Looks for the request set among the condition sets and keeps the first one that has the right id
// and is in use. Both members are reset beforehand, so an early return leaves no pointer into a
// former ward. The wishes can be null although the set was found, so users must test them
// separately.
CoConditionSet* CMesk5Doc::FindRequestSet()
{
    m_pRequestSet = nullptr;
    m_pRequestWishes = nullptr;
    CoScheduleInterface* service = schedule();
    CoConditionSets* sets = nullptr;
    if (!service || !service->IsWardOpen() || !service->GetPeriodConditions(&sets, 1) || !sets)
        return nullptr;
    for (int i = 0; i < sets->GetCount(); ++i) {
        auto* set = static_cast<CoConditionSet*>(sets->GetItem(i));
        if (set && set->GetID() == kDocRequestSetId && set->GetIsUse()) {
            m_pRequestSet = set;
            // The set comes from its module; a stand-in for a missing module has no wishes.
            m_pRequestWishes = dynamic_cast<CoRequestSetInterface*>(set);
            break;
        }
    }
    return m_pRequestSet;
}

namespace {

// Maps a window kind to its field in the options: 0 main, 1 condition, 2 violations. Other kinds
// give null, which the callers take as nothing to do.
CoWindowPlacement* placementOf(Options* options, int kind)
{
    if (!options)
        return nullptr;
    switch (kind) {
    case 0:
        return &options->Main;
    case 1:
        return &options->Condition;
    case 2:
        return &options->Warning;
    default:
        return nullptr;
    }
}

} // namespace

void CMesk5Doc::RestoreFramePlacement(int kind, Frame& frame)
{
    const CoWindowPlacement* placement = placementOf(m_pOptions, kind);
    // A width below 1 means no place is stored, and the frame stays where it is.
    if (!placement || placement->Width < 1)
        return;
    placement->ApplyTo(frame);
}

void CMesk5Doc::SaveFramePlacement(int kind, const Frame& frame)
{
    CoWindowPlacement* placement = placementOf(m_pOptions, kind);
    if (!placement)
        return;
    // Captured into a local copy, so that the options' fields are changed through SetValue alone.
    CoWindowPlacement now;
    now.CaptureFrom(frame);
    m_pOptions->SetValue(placement->XPos, now.XPos);
    m_pOptions->SetValue(placement->YPos, now.YPos);
    m_pOptions->SetValue(placement->Width, now.Width);
    m_pOptions->SetValue(placement->Height, now.Height);
    m_pOptions->SetValue(placement->Maximize, now.Maximize);
}

// Gathers the places of the open windows into the options and writes the file if anything changed.
// Needs the ward still open, since the section id for the file comes from the service. A read-only
// ward keeps its stored places.
void CMesk5Doc::SaveFramePlacements()
{
    CoScheduleInterface* service = schedule();
    if (!service || !service->IsWardOpen() || service->IsReadOnly() || !m_pOptions)
        return;
    if (CMesk5App* app = CMesk5App::instance()) {
        if (CMainFrame* frame = app->mainFrame())
            SaveFramePlacement(0, *frame);
        // A window that is not open has no current place, so its last stored one stays in the
        // options.
        if (app->conditionDocument() && app->m_pConditionFrame)
            SaveFramePlacement(1, *app->m_pConditionFrame);
        if (app->violationDocument() && app->m_pViolationFrame)
            SaveFramePlacement(2, *app->m_pViolationFrame);
    }
    if (CMesk5App* app = CMesk5App::instance(); app && app->m_pDutyList && app->m_pDutyList->hwnd()) {
        const CoDutyList& palette = *app->m_pDutyList;
        RECT r{};
        GetWindowRect(palette.hwnd(), &r);
        // Beside a maximised main window, its place beside the restored window: the next open
        // places it beside the window restored before it maximises it.
        if (const CMainFrame* frame = app->mainFrame(); frame && IsZoomed(frame->hwnd()))
            r = palette.PlaceBeside(frame->normalRect());
        m_pOptions->SetValue(m_pOptions->DutyXPos, int(r.left));
        m_pOptions->SetValue(m_pOptions->DutyYPos, int(r.top));
        m_pOptions->SetValue(m_pOptions->DutyWidth, int(rectWidth(r)));
        m_pOptions->SetValue(m_pOptions->DutyHeight, int(rectHeight(r)));
        m_pOptions->SetValue(m_pOptions->DutyRight, palette.m_bRight ? 1 : 0);
        m_pOptions->SetValue(m_pOptions->DutyView, palette.isShown() ? 1 : 0);
    }
    // Until the calculation window has been placed, its stored position is kept.
    if (CMesk5App* app = CMesk5App::instance(); app && app->m_pCalcDlg && app->m_pCalcDlg->Placed()) {
        RECT r{};
        GetWindowRect(app->m_pCalcDlg->hwnd(), &r);
        m_pOptions->SetValue(m_pOptions->CalcXPos, int(r.left));
        m_pOptions->SetValue(m_pOptions->CalcYPos, int(r.top));
    }
    if (m_pOptions->IsModified())
        service->SaveObject(service->GetSectionId(), m_pOptions, kOptionsFileKind,
                            QStringLiteral("Options.xml"), QStringLiteral("Options"));
}

// Offers adding and deleting staff only in sections that are not normal. Both items are deleted
// before the test, so a switch to a normal section removes them and a repeated open does not list
// them twice.
void CMesk5Doc::UpdateStaffMenu(const CoSection* section)
{
    CMesk5App* app = CMesk5App::instance();
    CMainFrame* frame = app ? app->mainFrame() : nullptr;
    HMENU edit = frame ? GetSubMenu(frame->menu(), kEditMenu) : nullptr;
    if (!edit || !section)
        return;
    DeleteMenu(edit, ID_ADD_STAFF, MF_BYCOMMAND);
    DeleteMenu(edit, ID_DELETE_STAFF, MF_BYCOMMAND);
    if (section->GetIsNormal())
        return;
    // In front of the staff order item, the add item first.
    int at = GetMenuItemCount(edit);
    for (int i = 0; i < GetMenuItemCount(edit); ++i)
        if (GetMenuItemID(edit, i) == ID_STAFF_ORDER)
            at = i;
    // Both go in at the same position, so the second pushes the first down: with the staff order
    // item at 5, the result is add at 5, delete at 6 and staff order at 7. Without that item both
    // land at the end.
    InsertMenu(edit, UINT(at), MF_BYPOSITION | MF_STRING, ID_DELETE_STAFF, u"スタッフの削除(&E)...");
    InsertMenu(edit, UINT(at), MF_BYPOSITION | MF_STRING, ID_ADD_STAFF, u"スタッフの追加(&N)...");
}

bool CMesk5Doc::DeleteStaff(const std::vector<int>& staffIds)
{
    CoScheduleInterface* service = schedule();
    CoSection* section = currentSection();
    if (!section || section->GetIsNormal() || staffIds.empty())
        return false;
    bool removed = false;
    for (int id : staffIds)
        removed = service->RemoveStaffFromOrder(id) || removed;
    // The marks are keyed by order positions, which the removal shifted.
    if (removed)
        m_violations.Clear();
    UpdateAllViews(HINT_STAFF);
    return removed;
}

void CMesk5Doc::OnClearViolations()
{
    // Runs before the tests, so a preview check is dropped even when there are no marks to clear.
    DropPreviewCheck();
    CoScheduleInterface* service = schedule();
    if (!service || !service->IsWardOpen() || !m_violations.HasAny())
        return;
    m_violations.Clear();
    UpdateAllViews(HINT_VIOLATIONS);
}

// Runs a modal settings dialog with the other frames disabled. They are enabled again whatever the
// answer, which is true only when the dialog reports success.
bool CMesk5Doc::RunSettingsDialog(int kind, std::intptr_t a1, std::intptr_t a2)
{
    CMesk5App* app = CMesk5App::instance();
    CoScheduleInterface* service = schedule();
    if (!app || !service)
        return false;
    app->DisableOtherFrames(0);
    const BOOL ok = service->RunSettingsDialog(mainWindow(), kind, a1, a2, 0);
    app->EnableOtherFrames();
    return ok != 0;
}

// For dialogs that need an open ward. The dialog learns through its first argument whether a
// calculation is running. A cancel leaves marks and views alone; after success the marks go, as
// they were made from the data before the change.
void CMesk5Doc::runWardDialog(int kind, RosterHint hint, std::intptr_t a2)
{
    CoScheduleInterface* service = schedule();
    if (!service || !service->IsWardOpen())
        return;
    if (!RunSettingsDialog(kind, IsCalculating(), a2))
        return;
    m_violations.Clear();
    UpdateAllViews(hint);
}

void CMesk5Doc::runCommonDialog(int kind)
{
    CoScheduleInterface* service = schedule();
    // The reverse of runWardDialog: these dialogs run only while no ward is open.
    if (!service || service->IsWardOpen())
        return;
    RunSettingsDialog(kind, 0);
}

void CMesk5Doc::EditStaff(int staffId)
{
    CoSection* section = currentSection();
    // Complements DeleteStaff, which works only in sections that are not normal.
    if (!section || !section->GetIsNormal())
        return;
    runWardDialog(7, HINT_STAFF, staffId);
}

// Edits the day or staff totals held by this document. While calculating or in a read-only ward
// the dialog still opens, but is told to be read-only. The violation marks stay, unlike after
// runWardDialog.
void CMesk5Doc::editTotals(CoCollection* held, int mode, int id, RosterHint hint)
{
    CoScheduleInterface* service = schedule();
    CMesk5App* app = CMesk5App::instance();
    if (!app || !service || !service->IsWardOpen() || !held)
        return;
    const BOOL readOnly = IsCalculating() || service->IsReadOnly();
    app->DisableOtherFrames(0);
    const bool accepted = EditTotals(service, mainWindow(), held, CoDayTotalsDlg::Mode(mode), id, readOnly);
    app->EnableOtherFrames();
    // After OK the views follow even when the save failed: the user was told.
    if (accepted)
        UpdateAllViews(hint);
}

// Without loaded totals the null collection makes editTotals return before a dialog appears; the
// same holds for the staff totals.
void CMesk5Doc::EditDayTotals(int id)
{
    editTotals(m_pDayTotals, CoDayTotalsDlg::DayTotalsMode, id, HINT_DAYTOTALS);
}

void CMesk5Doc::EditStaffTotals(int id)
{
    editTotals(m_pStaffTotals, CoDayTotalsDlg::StaffTotalsMode, id, HINT_STAFFTOTALS);
}
