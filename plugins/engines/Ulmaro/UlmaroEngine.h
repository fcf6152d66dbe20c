#pragma once
// The engine object of the island search with annealing.
#include "plugins/engines/common/GeneticEngine.h"

class UlmaroEngine : public GeneticEngine
{
  public:
    static constexpr int kKindId = 2;
    UlmaroEngine();
    BOOL Clone(CoItem** out) const override;

  protected:
    std::unique_ptr<CalcRun> CreateRun(CoScheduleInterface* service) override;
};
