/*
 * Keeps which condition collection the window shows and settles what happens to template changes
 * at closing. onNewDocument clones the service's templates, and SaveModified either saves the live
 * templates or copies that clone back over them. The live collection is fetched from the current
 * schedule service at each use instead of being stored, so templates() can give null at any call
 * and its callers check for that.
 */
#include "app/conditions/ConditionDoc.h"

#include "app/conditions/ConditionCommands.h"
#include "app/roster/Mesk5Doc.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoModuleCollection.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/View.h"

using namespace plat;
using namespace conditions;

namespace {

constexpr UINT kStyleYesNoCancel = 3;

} // namespace

CConditionDocument::CConditionDocument()
{
    onCommand(ID_COND_TEMPLATE, [this] { SetMode(ModeTemplate); });
    onUpdate(ID_COND_TEMPLATE, [this](CmdUI& ui) {
        ui.enable();
        ui.setCheck(m_nMode == ModeTemplate);
    });
    onCommand(ID_COND_SCHEDULE, [this] { SetMode(ModeSchedule); });
    onUpdate(ID_COND_SCHEDULE, [this](CmdUI& ui) {
        ui.enable();
        ui.setCheck(m_nMode == ModeSchedule);
    });
    onCommand(ID_COND_SAVE, [this] { OnSave(); });
    onCommand(ID_COND_CLOSE, [this] { OnClose(); });
}

CConditionDocument::~CConditionDocument()
{
    // The clone belongs to this document and goes with it; the live templates are not deleted
    // here.
    if (m_pBackup)
        m_pBackup->Delete();
}

CoScheduleInterface* CConditionDocument::schedule() const
{
    return CMesk5App::currentSchedule();
}

CoConditionSets* CConditionDocument::templates() const
{
    CoConditionSets* sets = nullptr;
    CoScheduleInterface* service = schedule();
    if (!service || !service->GetConditions(&sets))
        return nullptr;
    return sets;
}

bool CConditionDocument::onNewDocument()
{
    if (CoConditionSets* sets = templates()) {
        CoItem* copy = nullptr;
        if (sets->Clone(&copy))
            m_pBackup = static_cast<CoConditionSets*>(copy);
    }
    return true;
}

BOOL CConditionDocument::IsModified() const
{
    CoConditionSets* sets = templates();
    return sets && sets->IsModified() ? TRUE : FALSE;
}

void CConditionDocument::OnSave()
{
    CoScheduleInterface* service = schedule();
    if (!service || !service->IsWardOpen() || service->IsReadOnly())
        return;
    if (CoConditionSets* sets = templates())
        service->SaveConditions(sets);
}

BOOL CConditionDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // IsModified is TRUE only when templates() got through a non-null service, so the service
    // needs no check of its own below.
    CMesk5App* app = CMesk5App::instance();
    CoScheduleInterface* service = schedule();
    View* view = firstView();
    if (app)
        app->DisableOtherFrames(1);
    const int answer = service->ShowMessage(
        view ? view->hwnd() : nullptr,
        QStringLiteral("条件テンプレートが変更されました。\n変更を保存しますか？"), kStyleYesNoCancel);
    // Enabled again before the answer is looked at, so each way out leaves the other frames
    // usable.
    if (app)
        app->EnableOtherFrames();
    if (answer == IDYES) {
        OnSave();
        return TRUE;
    }
    if (answer == IDNO) {
        // The backup's content is copied into the live collection rather than swapped in, so the
        // document still owns the backup and deletes it later.
        if (CoConditionSets* sets = templates(); sets && m_pBackup)
            sets->CopyFrom(m_pBackup);
        return TRUE;
    }
    return FALSE;
}

int CConditionDocument::SetMode(int mode)
{
    m_nMode = mode;
    updateAllViews(nullptr, HINT_ALL);
    return 1;
}

void CConditionDocument::OnClose()
{
    if (SaveModified())
        closeFrames();
}
