// The module of the consecutive days off kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysSet.h"
#include "plugins/conditions/common/ConditionModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "連休", VANTOR_CONDITION_LABEL, "0x00000003", VANTOR_CONDITION_VERSION);

namespace {
using HolidaysInterface = ConditionModuleInterface<ConsecutiveHolidaysSet, ConsecutiveHolidays>;
}

// The alias is needed: the comma between the template arguments would make the preprocessor split
// the type into two macro arguments.
VANTOR_MODULE_APP(HolidaysInterface)
