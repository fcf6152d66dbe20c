#pragma once
// The condition set of the forbidden duty sequence kind.
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"
#include "plugins/conditions/common/SequenceSet.h"

class ForbiddenPatternSet : public SequenceSet<ForbiddenPatternSet, ForbiddenPatternItem>
{
  public:
    ForbiddenPatternSet() : SequenceSet(QStringLiteral("禁止勤務パターン"), true, false) {}
};
