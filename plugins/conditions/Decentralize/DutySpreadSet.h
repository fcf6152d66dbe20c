#pragma once
// The condition set of the spreading kind.
#include "plugins/conditions/Decentralize/DutySpreadItem.h"
#include "plugins/conditions/common/ModuleConditionSet.h"

class DutySpreadSet : public ModuleConditionSetOf<DutySpreadSet, DutySpreadItem>
{
  public:
    DutySpreadSet() : ModuleConditionSetOf(QStringLiteral("勤務の分散化"), false, false) {}
};
