// The module of the duty head-count kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/DayTotal/DutyHeadcountSet.h"
#include "plugins/conditions/common/ConditionModule.h"

// Publishes the module descriptor and the application object, whose interface is the shared
// condition template bound to this kind's set and DutyHeadcount.
VANTOR_MODULE_DESCRIPTOR("0x00000001", "勤務人数", VANTOR_CONDITION_LABEL, "0x00000001",
                         VANTOR_CONDITION_VERSION);

namespace {
using DayTotalInterface = ConditionModuleInterface<DutyHeadcountSet, DutyHeadcount>;
}

VANTOR_MODULE_APP(DayTotalInterface)
