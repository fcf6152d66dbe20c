// The module of the required group combination kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/Ambrot/GroupCombinationSet.h"
#include "plugins/conditions/common/ConditionModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "グループ組み合わせ", VANTOR_CONDITION_LABEL, "0x00000003",
                         VANTOR_CONDITION_VERSION);

namespace {
using AmbrotInterface = ConditionModuleInterface<GroupCombinationSet, GroupCombination>;
}

// The alias gives the macro a name without a comma; the preprocessor would split the template's
// two arguments into two macro arguments.
VANTOR_MODULE_APP(AmbrotInterface)
