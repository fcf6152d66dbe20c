#pragma once
// The condition set of the group head-count kind.
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/common/ModuleConditionSet.h"

class GroupHeadcountSet : public ModuleConditionSetOf<GroupHeadcountSet, GroupHeadcountItem>
{
  public:
    GroupHeadcountSet() : ModuleConditionSetOf(QStringLiteral("グループ人数"), true, true) {}
    // The extraction page on a clone of the set.
    int Extract(plat::HWND parent, int pageFlags) override;
};
