#pragma once
// The condition set of the duty pattern kind.
#include "plugins/conditions/Brevik/CoDutyPatternItem.h"
#include "plugins/conditions/common/SequenceSet.h"

class CoDutyPatternSet : public SequenceSet<CoDutyPatternSet, CoDutyPatternItem>
{
  public:
    CoDutyPatternSet() : SequenceSet(QStringLiteral("勤務パターン"), false, true) {}
};
