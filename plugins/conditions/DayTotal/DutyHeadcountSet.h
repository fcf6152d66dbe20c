#pragma once
// The condition set of the duty head-count kind.
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/common/ModuleConditionSet.h"

class DutyHeadcountSet : public ModuleConditionSetOf<DutyHeadcountSet, DutyHeadcountItem>
{
  public:
    DutyHeadcountSet() : ModuleConditionSetOf(QStringLiteral("勤務人数"), true, true) {}
    // The extraction page on a clone of the set.
    int Extract(plat::HWND parent, int pageFlags) override;
};
