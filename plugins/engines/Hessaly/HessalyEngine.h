#pragma once
// The engine object of the genetic search alternating with annealing.
#include "plugins/engines/common/GeneticEngine.h"

class HessalyEngine : public GeneticEngine
{
  public:
    static constexpr int kKindId = 3;
    HessalyEngine();
    BOOL Clone(CoItem** out) const override;

  protected:
    std::unique_ptr<CalcRun> CreateRun(CoScheduleInterface* service) override;
};
