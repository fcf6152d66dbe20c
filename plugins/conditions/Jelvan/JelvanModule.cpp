// The module of the group head-count kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/Jelvan/GroupHeadcountSet.h"
#include "plugins/conditions/common/ConditionModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "グループ人数", VANTOR_CONDITION_LABEL, "0x00000003",
                         VANTOR_CONDITION_VERSION);

namespace {
using JelvanInterface = ConditionModuleInterface<GroupHeadcountSet, GroupHeadcount>;
}

// The alias above joins the set class to its kind and must be declared before this macro, which
// takes it as its argument.
VANTOR_MODULE_APP(JelvanInterface)
