// The module of the duty pattern kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/Brevik/CoDutyPatternSet.h"
#include "plugins/conditions/common/ConditionModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "勤務パターン", VANTOR_CONDITION_LABEL, "0x00000003",
                         VANTOR_CONDITION_VERSION);

namespace {
using BrevikInterface = ConditionModuleInterface<CoDutyPatternSet, DutyPattern>;
}

// Takes the alias because the comma between the two template arguments would split a macro
// argument written out in full here.
VANTOR_MODULE_APP(BrevikInterface)
