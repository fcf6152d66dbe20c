// The condition view's printing: the list as the window shows it, through the condition-list
// paper kept in the ward's folder.
#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/conditions/ConditionView.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "platform/framework/Frame.h"

using namespace plat;
using namespace conditions;

namespace {

// Runs `f` with the other top-level windows disabled, as every dialog of this window is.
template <class F> auto modal(F&& f)
{
    CMesk5App* app = CMesk5App::instance();
    if (app)
        app->DisableOtherFrames(1);
    auto result = f();
    if (app)
        app->EnableOtherFrames();
    return result;
}

} // namespace

bool CConditionView::showsTemplate() const
{
    CConditionDocument* doc = GetDocument();
    return doc && doc->IsMode(CConditionDocument::ModeTemplate);
}

int CConditionView::rowCount() const
{
    return m_model->RowCount();
}

bool CConditionView::locate(int row, int* flags, CoConditionSet** set, CoConditionItem** item) const
{
    ConditionRowModel::Place place;
    if (!m_model->Locate(row, &place))
        return false;
    if (flags)
        *flags = place.flags;
    if (set)
        *set = setOfRow(row);
    if (item)
        *item = itemOfRow(row);
    return true;
}

void CConditionView::loadPaper()
{
    CMesk5App* app = CMesk5App::instance();
    CoScheduleInterface* service = schedule();
    if (m_pPaper || !service)
        return;
    m_pPaper = new CoConditionPaper(service);
    m_pPaper->SetRows(this);
    m_pPaper->LoadPrinterSettings();
    service->LoadObject(app ? app->m_nOpenSection : 0, m_pPaper, CoConditionPaper::kFileKind,
                        QString::fromUtf16(CoConditionPaper::kFileName),
                        QString::fromUtf16(CoConditionPaper::kRootName));
}

bool CConditionView::canPrint() const
{
    CoScheduleInterface* service = schedule();
    return m_pPaper && service && service->IsWardOpen();
}

void CConditionView::registerPrintCommands()
{
    const auto printing = [this](CmdUI& ui) { ui.enable(canPrint()); };
    for (UINT id : {UINT(ID_COND_PRINT), UINT(ID_COND_PRINT_PREVIEW), UINT(ID_COND_PRINT_SETUP),
                    UINT(ID_COND_PAPER_SETTINGS)})
        CmdTarget::onUpdate(id, printing);
    onCommand(ID_COND_PRINT, [this] {
        if (!canPrint())
            return;
        m_printJob.setPaper(m_pPaper);
        m_printJob.setOwner(frame() ? frame()->hwnd() : hwnd());
        modal([this] { return paperprint::print(m_printJob); });
    });
    onCommand(ID_COND_PRINT_PREVIEW, [this] {
        if (!canPrint() || !frame())
            return;
        m_printJob.setPaper(m_pPaper);
        m_printJob.setOwner(frame()->hwnd());
        paperprint::preview(m_printJob, *this, ID_COND_PRINT);
    });
    onCommand(ID_COND_PRINT_SETUP, [this] {
        if (canPrint())
            modal([this] { return m_pPaper->PrinterSetup(); });
    });
    onCommand(ID_COND_PAPER_SETTINGS, [this] {
        CMesk5App* app = CMesk5App::instance();
        if (!canPrint() || !modal([this] { return m_pPaper->EditSettings(); }))
            return;
        schedule()->SaveObject(app ? app->m_nOpenSection : 0, m_pPaper, CoConditionPaper::kFileKind,
                               QString::fromUtf16(CoConditionPaper::kFileName),
                               QString::fromUtf16(CoConditionPaper::kRootName));
    });
}
