/*
 * Improves one island per step, by breeding and, when that brings no new best, by annealing. All
 * islands share m_threshold, so an island's best individual has to beat the record of the whole
 * run, not just its own island's. Both paths leave their result in that individual, which is why
 * the offer comes after them.
 */
#include "plugins/engines/Ulmaro/UlmaroRun.h"

#include <cmath>

double UlmaroRun::Temperature(int stepCount, int retry)
{
    // A remainder of 1 gives 500 / ln 10001, about 54. retry must not be 0.
    const double m = double(stepCount % retry);
    return 500.0 / std::log(10000.0 * m + 1.0);
}

bool UlmaroRun::InitSearch()
{
    GeneticRun::InitSearch();
    m_threshold = InitialBest();
    return true;
}

void UlmaroRun::AllWorse(CalcRoster& a, CalcRoster& b)
{
    (void)a;
    Mutate(b, 15);
    Evaluate(b);
}

void UlmaroRun::NoRule(CalcRoster& a, CalcRoster& b)
{
    Mutate(a, 1);
    Mutate(b, 1);
    Evaluate(a);
    Evaluate(b);
}

int UlmaroRun::Step()
{
    if (!Searchable())
        return 0;
    const int island = CurrentIsland();
    Migrate();
    Breed();
    if (StopRequested())
        return 1;
    ++m_stepCount;
    CalcRoster& best = BestOfIsland(island);
    if (best.Fitness < m_threshold) {
        best.Step = m_stepCount;
        best.CpuTime = CpuTime();
        m_working.CopyFrom(best);
        if (best.Fitness <= m_current.Fitness)
            m_current.CopyFrom(best);
        m_threshold = best.Fitness;
        NoteBest(best);
    } else {
        anneal(best);
    }
    int more = 1;
    if (best.Levels[0] == 0) {
        more = Offer(best);
        // A perfect roster is mutated only after it was offered, so the search moves on from it.
        if (best.Fitness == 0) {
            Mutate(best, 5);
            Evaluate(best);
        }
    }
    NextIsland();
    return more;
}

void UlmaroRun::anneal(CalcRoster& best)
{
    m_working.CopyFrom(best);
    // f0 stays fixed for the whole pass: moves are compared with the starting roster, not with the
    // move before.
    const int f0 = Evaluate(m_working);
    searchdraw::markedCells(*this, m_working, m_cells);
    const int t = rand() % Context().StaffCount;
    searchdraw::padCells(*this, m_cells, t);
    // t can be 0. If the list stays empty, the loop does not run and no remainder by 0 is taken.
    const int m = int(m_cells.size());
    for (int move = 0; move < m && !StopRequested(); ++move) {
        const CalcCell cell = m_cells[size_t(rand() % m)];
        const int duty = searchdraw::otherDuty(*this, m_working, cell.row, cell.column);
        const int old = m_working.Duties[cell.row][cell.column];
        const int f = EvaluateChange(m_working, cell.row, cell.column, duty);
        if (f > f0) {
            // From 100 to 110 at temperature 54, the move is kept with a chance of about 0.83.
            const double keep = std::exp(double(f0 - f) / Temperature(m_stepCount, Retry()));
            if (!(keep > double(rand()) / 32767.0))
                EvaluateChange(m_working, cell.row, cell.column, old);
        } else if (f < f0) {
            // Whichever tracker finds it, the best-ever record only ever gets better.
            NoteBest(m_working);
            break;
        }
    }
    // The individual takes the final state, even when worse moves that were kept have left it
    // above f0.
    best.CopyFrom(m_working);
    best.Step = m_stepCount;
    best.CpuTime = CpuTime();
    m_current.CopyFrom(BestOfAll());
}
