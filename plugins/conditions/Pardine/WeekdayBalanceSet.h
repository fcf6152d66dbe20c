#pragma once
// The condition set of the weekday balance kind.
#include "plugins/conditions/Pardine/WeekdayBalanceItem.h"
#include "plugins/conditions/common/ModuleConditionSet.h"

class WeekdayBalanceSet : public ModuleConditionSetOf<WeekdayBalanceSet, WeekdayBalanceItem>
{
  public:
    WeekdayBalanceSet() : ModuleConditionSetOf(QStringLiteral("勤務曜日の平均化"), false, false) {}
};
