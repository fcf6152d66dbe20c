#pragma once
// The island search with annealing: each step works on one island in turn, may swap an
// individual with a neighbouring island, breeds two children from two random parents, and then
// either records an improvement of the island's best individual or anneals a copy of it by
// single-cell moves aimed at the cells that carry penalty marks.
#include "plugins/engines/common/GeneticRun.h"

class UlmaroRun : public GeneticRun
{
  public:
    using GeneticRun::GeneticRun;

    // 500 / ln(10000 × (step % cycle) + 1), in double so that long cycles do not overflow;
    // infinite at the start of every cycle.
    static double Temperature(int stepCount, int retry);
    // The fitness an island's best individual has to beat to count as an improvement.
    int Threshold() const { return m_threshold; }

  protected:
    bool InitSearch() override;
    int Step() override;
    const CalcRoster& Current() const override { return m_current; }
    void AllWorse(CalcRoster& a, CalcRoster& b) override;
    void NoRule(CalcRoster& a, CalcRoster& b) override;

  private:
    void anneal(CalcRoster& best);

    int m_threshold = kCalcNoFitness;
};
