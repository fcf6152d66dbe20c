/*
 * Binds the item type to the shared extracting set through a base that takes this class as its own
 * template argument, and forwards the extraction page run to runWorkRunExtractPage.
 */
#pragma once
// The condition set of the consecutive working days kind.
#include "plugins/conditions/Tenwick/ConsecutiveWorkItem.h"
#include "plugins/conditions/Tenwick/WorkRunExtraction.h"
#include "plugins/conditions/common/SequenceSet.h"

class ConsecutiveWorkSet : public ExtractingSequenceSet<ConsecutiveWorkSet, ConsecutiveWorkItem>
{
  public:
    ConsecutiveWorkSet() : ExtractingSequenceSet(QStringLiteral("連続勤務日数")) {}

  protected:
    int runExtractPage(ConsecutiveWorkSet& clone, int pageFlags) override
    {
        return runWorkRunExtractPage(clone, pageFlags);
    }
};
