/*
 * Ties the interval item to the shared extracting set; the one hook it fills passes the clone and
 * page flags on to the interval kind's extraction page.
 */
#pragma once
// The condition set of the interval between duties kind.
#include "plugins/conditions/Sorvil/DutyIntervalItem.h"
#include "plugins/conditions/Sorvil/IntervalExtraction.h"
#include "plugins/conditions/common/SequenceSet.h"

class DutyIntervalSet : public ExtractingSequenceSet<DutyIntervalSet, DutyIntervalItem>
{
  public:
    DutyIntervalSet() : ExtractingSequenceSet(QStringLiteral("勤務間隔")) {}

  protected:
    int runExtractPage(DutyIntervalSet& clone, int pageFlags) override
    {
        return runIntervalExtractPage(clone, pageFlags);
    }
};
