#pragma once
// The condition set of the consecutive days off kind.
#include "plugins/conditions/Holidays/ConsecutiveHolidaysItem.h"
#include "plugins/conditions/common/SequenceSet.h"

class ConsecutiveHolidaysSet : public SequenceSet<ConsecutiveHolidaysSet, ConsecutiveHolidaysItem>
{
  public:
    ConsecutiveHolidaysSet() : SequenceSet(QStringLiteral("連休"), false, true) {}
};
