// The module of the forbidden group combinations kind; its conditions come with their own items later.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/common/ConditionModule.h"
#include "plugins/conditions/common/KeptConditionSet.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "禁止グループ組み合わせ", VANTOR_CONDITION_LABEL, "0x00000003",
                         VANTOR_CONDITION_VERSION);

template <> const QString& KeptConditionSet<ForbiddenGroupCombination>::kindName()
{
    static const QString name = QStringLiteral("禁止グループ組み合わせ");
    return name;
}

namespace {
using NolsenInterface =
    ConditionModuleInterface<KeptConditionSet<ForbiddenGroupCombination>, ForbiddenGroupCombination>;
}

VANTOR_MODULE_APP(NolsenInterface)
