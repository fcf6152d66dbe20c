/*
 * Runs the condition check for the open ward and keeps its result for the view. RunCheck lets each
 * condition set of the period add its findings to one new warning list, gives that list to the
 * index and then notifies the views. m_pWarnings is a second pointer to the list the index holds,
 * so the two have to change together.
 */
#include "app/violations/ViolationDoc.h"

#include "app/roster/Mesk5Doc.h"
#include "app/shell/Mesk5App.h"
#include "app/violations/ViolationCommands.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoWarning.h"
#include "platform/dialogs/MessageBox.h"

using namespace plat;

namespace {

constexpr UINT kViolationNoneFoundStyle = 64; // information

} // namespace

CViolationDocument::CViolationDocument()
{
    onCommand(violations::ID_VIOL_CLOSE, [this] { closeFrames(); });
}

CViolationDocument::~CViolationDocument() = default;

CoScheduleInterface* CViolationDocument::schedule() const
{
    return CMesk5App::currentSchedule();
}

bool CViolationDocument::onNewDocument()
{
    m_pWarnings = nullptr;
    return true;
}

int CViolationDocument::RunCheck()
{
    CoScheduleInterface* service = schedule();
    // Without an open ward the previous result stays as it was and the views are not told.
    if (!service || !service->IsWardOpen())
        return 0;
    // The index owns the old list, so m_pWarnings is dropped along with it and does not outlive
    // what it points to.
    m_violations.Clear();
    m_pWarnings = nullptr;
    CoConditionSets* sets = nullptr;
    service->GetPeriodConditions(&sets, 1);
    // The window's own list, made without an owner service.
    m_pWarnings = new CoWarningSets(nullptr);
    int total = 0;
    // If the service gives no sets, the loop is skipped and the total stays 0, which is reported
    // like a roster without violations.
    for (int i = 0; sets && i < sets->GetCount(); ++i)
        if (auto* set = static_cast<CoConditionSet*>(sets->GetItem(i)))
            total += set->CountViolations(m_pWarnings);
    m_violations.Build(m_pWarnings);
    if (total <= 0) {
        CMesk5App* app = CMesk5App::instance();
        app->DisableOtherFrames(0);
        service->ShowMessage(app->mainFrameWindow(), QString::fromUtf16(kNoViolation),
                             kViolationNoneFoundStyle);
        app->EnableOtherFrames();
    }
    // Runs for a total of 0 as well, so that the rows of the previous check give way to the new
    // list.
    updateAllViews(nullptr, HINT_VIOLATIONS);
    return total;
}
