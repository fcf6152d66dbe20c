#include "app/conditions/ConditionFrame.h"

#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/shell/Commands.h"
#include "app/shell/Mesk5App.h"
#include "app/shell/StatusPanes.h"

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
    return !doc || doc->SaveModified();
}
