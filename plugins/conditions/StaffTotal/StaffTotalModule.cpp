// The module of the duty count per staff member kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/StaffTotal/DutyCountSet.h"
#include "plugins/conditions/common/ConditionModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "勤務回数", VANTOR_CONDITION_LABEL, "0x00000002",
                         VANTOR_CONDITION_VERSION);

namespace {
using StaffTotalInterface = ConditionModuleInterface<DutyCountSet, DutyCount>;
}

VANTOR_MODULE_APP(StaffTotalInterface)
