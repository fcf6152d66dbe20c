#pragma once
// The condition set of the required group combination kind.
#include "plugins/conditions/Ambrot/GroupCombinationItem.h"
#include "plugins/conditions/common/ModuleConditionSet.h"

class GroupCombinationSet : public ModuleConditionSetOf<GroupCombinationSet, GroupCombinationItem>
{
  public:
    GroupCombinationSet() : ModuleConditionSetOf(QStringLiteral("グループ組み合わせ"), false, false) {}
};
