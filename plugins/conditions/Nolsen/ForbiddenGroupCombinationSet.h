#pragma once
// The condition set of the forbidden group combination kind.
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationItem.h"
#include "plugins/conditions/common/ModuleConditionSet.h"

class ForbiddenGroupCombinationSet
    : public ModuleConditionSetOf<ForbiddenGroupCombinationSet, ForbiddenGroupCombinationItem>
{
  public:
    ForbiddenGroupCombinationSet() : ModuleConditionSetOf(QStringLiteral("禁止グループ組み合わせ"), false, false) {}
    // The extraction page on a clone of the set; the host is not offered it, a direct call runs it.
    int Extract(plat::HWND parent, int pageFlags) override;
};
