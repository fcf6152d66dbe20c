#pragma once
// The condition set of the forbidden duty sequence kind.
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"
#include "plugins/conditions/common/SequenceSet.h"

class ForbiddenPatternSet;
// The extraction page on a clone of the set: 1 next, 3 back, 2 cancel.
int runForbiddenExtractPage(ForbiddenPatternSet& clone, int pageFlags);

class ForbiddenPatternSet : public ExtractingSequenceSet<ForbiddenPatternSet, ForbiddenPatternItem>
{
  public:
    ForbiddenPatternSet() : ExtractingSequenceSet(QStringLiteral("禁止勤務パターン")) {}

  protected:
    int runExtractPage(ForbiddenPatternSet& clone, int pageFlags) override
    {
        return runForbiddenExtractPage(clone, pageFlags);
    }
};
