#pragma once
// The condition set of the duty count per staff member kind.
#include "plugins/conditions/StaffTotal/DutyCountItem.h"
#include "plugins/conditions/common/ModuleConditionSet.h"

class DutyCountSet : public ModuleConditionSetOf<DutyCountSet, DutyCountItem>
{
  public:
    DutyCountSet() : ModuleConditionSetOf(QStringLiteral("勤務回数"), false, false) {}
};
