#pragma once
// The genetic search alternating with annealing. In genetic mode a step breeds on the current
// island and looks at the best individual of all islands; when that one still has absolute
// violations and has changed since it was last annealed, the search turns to annealing it: one
// move a step on a copy, compared with the last state that improved on it, until more than 5000
// moves in a row were worse; the annealed roster then goes back into the population.
#include "plugins/engines/common/GeneticRun.h"

class HessalyRun : public GeneticRun
{
  public:
    enum class Mode { Genetic, Annealing };
    // Worse moves in a row after which annealing hands back.
    static constexpr int kWorseLimit = 5000;

    using GeneticRun::GeneticRun;

    // 500 / ln((step % cycle) + 1); infinite at the start of every cycle.
    static double Temperature(int stepCount, int retry);
    Mode CurrentMode() const { return m_mode; }
    int WorseMoves() const { return m_worse; }
    const CalcRoster& Reference() const { return m_reference; }
    const CalcRoster& Working() const { return m_working; }

  protected:
    bool InitSearch() override;
    int Step() override;
    const CalcRoster& Current() const override { return m_current; }
    void AllWorse(CalcRoster& a, CalcRoster& b) override;
    void NoRule(CalcRoster& a, CalcRoster& b) override;

  private:
    int genetic();
    int annealing();
    // Offers a record without absolute violations; one of fitness 0 then moves on by five
    // mutations. 0 when the stop rule ends the search.
    int offer(CalcRoster& record);

    Mode m_mode = Mode::Genetic;
    int m_worse = 0;
    CalcRoster* m_annealed = nullptr;
    CalcRoster m_reference;
};
