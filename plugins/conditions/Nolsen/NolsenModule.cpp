// The module of the forbidden group combination kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationSet.h"
#include "plugins/conditions/common/ConditionModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "禁止グループ組み合わせ", VANTOR_CONDITION_LABEL, "0x00000003",
                         VANTOR_CONDITION_VERSION);

namespace {
using NolsenInterface = ConditionModuleInterface<ForbiddenGroupCombinationSet, ForbiddenGroupCombination>;
}

// The alias keeps the comma between the template arguments out of the macro call, where the
// preprocessor would take it as separating two macro arguments.
VANTOR_MODULE_APP(NolsenInterface)
