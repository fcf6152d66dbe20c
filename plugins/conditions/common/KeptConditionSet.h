#pragma once
// The set of a kind whose items are not built yet: it has its kind name and keeps the items a
// file holds unchanged.
#include "plugins/conditions/common/KeptConditionItem.h"
#include "plugins/conditions/common/ModuleConditionSet.h"

template <int Kind>
class KeptConditionSet : public ModuleConditionSetOf<KeptConditionSet<Kind>, KeptConditionItem>
{
  public:
    static const QString& kindName();
    KeptConditionSet()
        : ModuleConditionSetOf<KeptConditionSet<Kind>, KeptConditionItem>(kindName(), false, false)
    {
    }
};
