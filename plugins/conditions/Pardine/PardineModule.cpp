// The module of the weekday balance kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/Pardine/WeekdayBalanceSet.h"
#include "plugins/conditions/common/ConditionModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "勤務曜日の平均化", VANTOR_CONDITION_LABEL, "0x00000003",
                         VANTOR_CONDITION_VERSION);

namespace {
using PardineInterface = ConditionModuleInterface<WeekdayBalanceSet, WeekdayBalance>;
}

// The interface is passed by its alias, since a comma between template arguments written here
// would split them into two macro arguments.
VANTOR_MODULE_APP(PardineInterface)
