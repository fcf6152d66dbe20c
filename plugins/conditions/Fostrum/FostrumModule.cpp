// The module of the forbidden duty sequence kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternSet.h"
#include "plugins/conditions/common/ConditionModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "禁止勤務パターン", VANTOR_CONDITION_LABEL, "0x00000003",
                         VANTOR_CONDITION_VERSION);

namespace {
using FostrumInterface = ConditionModuleInterface<ForbiddenPatternSet, ForbiddenDutyPattern>;
}

// Takes the alias because the preprocessor would split the template's argument list at its comma
// and pass the macro two arguments.
VANTOR_MODULE_APP(FostrumInterface)
