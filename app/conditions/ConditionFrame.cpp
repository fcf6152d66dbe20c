/*
 * Fits the general list frame to the condition window and ties it to the document and the
 * scheduling hold. Construction hands the toolbar, the picture mapping and the title to
 * CListFrame, and closing passes through the document's SaveModified. Both status hooks read the
 * hold afresh from the application's schedule, so no copy of it is kept here that could go stale.
 */
#include "app/conditions/ConditionFrame.h"

#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/shell/Commands.h"
#include "app/shell/Mesk5App.h"
#include "app/shell/StatusPanes.h"
#include "core/interfaces/CalcLock.h"
#include "platform/framework/StatusBar.h"
#include "platform/system/Beep.h"

using namespace plat;
using namespace conditions;

namespace {

// The window's automatic-scheduling and check buttons show the roster window's pictures.
UINT conditionRosterPicture(UINT command)
{
    switch (command) {
    case ID_COND_AUTO_SCHEDULE:
        return mesk5::ID_AUTO_SCHEDULE;
    case ID_COND_CHECK:
        return mesk5::ID_CHECK;
    default:
        return command;
    }
}

// The editing commands the ward's read-only state disables.
bool changesConditions(UINT command)
{
    // Modify and Copy fall to the default, so onRefusedKey stays silent for their keys.
    switch (command) {
    case ID_COND_ADD:
    case ID_COND_DELETE:
    case ID_COND_CUT:
    case ID_COND_PASTE:
    case ID_COND_UP:
    case ID_COND_DOWN:
    case ID_COND_LEVEL0:
    case ID_COND_LEVEL1:
    case ID_COND_LEVEL2:
    case ID_COND_USE:
    case ID_COND_APPLY_TEMPLATE:
    case ID_COND_EXTRACT:
        return true;
    default:
        return false;
    }
}

} // namespace

CConditionFrame::CConditionFrame()
    : CListFrame({conditionToolbar(), conditionRosterPicture, conditionCommandLetter, mesk5::statusPanes(), 1,
                  &CMesk5App::m_pConditionFrame, kTitle})
{
}

CConditionFrame::~CConditionFrame() = default;

bool CConditionFrame::canClose()
{
    auto* doc = dynamic_cast<CConditionDocument*>(activeDocument());
    // Without a condition document there is nothing to ask and the frame may close; a cancelled
    // question makes SaveModified return FALSE, which keeps it open.
    return !doc || doc->SaveModified();
}

void CConditionFrame::onStatesUpdated()
{
    CMesk5App* app = CMesk5App::instance();
    // The empty text takes the notice away again once the hold has ended.
    if (StatusBar* status = statusBarControl())
        status->setIdleMessage(app && calclock::holds(app->m_pSchedule) ? calclock::text() : QString());
}

void CConditionFrame::onRefusedKey(UINT command)
{
    CMesk5App* app = CMesk5App::instance();
    if (!changesConditions(command) || !app || !calclock::holds(app->m_pSchedule))
        return;
    MessageBeep(MB_OK);
    // A prompt may stand in the line meanwhile.
    setMessageText(calclock::text());
}
