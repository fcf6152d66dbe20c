// The module of the requested-duty kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/Request/CoRequestSet.h"
#include "plugins/conditions/common/ConditionModule.h"

// The alias is needed because the comma in the template's argument list would split it into two
// macro arguments.
VANTOR_MODULE_DESCRIPTOR("0x00000001", "希望勤務", VANTOR_CONDITION_LABEL, "0x00000004", VANTOR_CONDITION_VERSION);

namespace {
using RequestInterface = ConditionModuleInterface<CoRequestSet, WishDuty>;
}

VANTOR_MODULE_APP(RequestInterface)
