// The module of the consecutive working days kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkSet.h"
#include "plugins/conditions/common/ConditionModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "連続勤務日数", VANTOR_CONDITION_LABEL, "0x00000003",
                         VANTOR_CONDITION_VERSION);

namespace {
using TenwickInterface = ConditionModuleInterface<ConsecutiveWorkSet, ConsecutiveWorkDays>;
}

// The alias also keeps the comma between the two template arguments out of the macro call, where
// the preprocessor would split them into separate arguments.
VANTOR_MODULE_APP(TenwickInterface)
