// The module of the spreading kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/Decentralize/DutySpreadSet.h"
#include "plugins/conditions/common/ConditionModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "勤務の分散化", VANTOR_CONDITION_LABEL, "0x00000003",
                         VANTOR_CONDITION_VERSION);

namespace {
using DecentralizeInterface = ConditionModuleInterface<DutySpreadSet, DutySpread>;
}

// The alias is needed because the comma between the two template arguments would split them into
// two arguments of the macro.
VANTOR_MODULE_APP(DecentralizeInterface)
