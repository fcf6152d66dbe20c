/*
 * Alternates between breeding a population and annealing its best individual. Step migrates, does
 * the part of the current mode, then counts the step and moves to the next island, unless a stop
 * was requested. Both modes use m_reference: breeding to see whether the best individual has
 * changed, annealing to judge its moves. m_annealed points at the individual that receives the
 * annealed roster, so that record has to stay at its address until annealing ends.
 */
#include "plugins/engines/Hessaly/HessalyRun.h"

#include <cmath>

double HessalyRun::Temperature(int stepCount, int retry)
{
    // retry must not be 0. A remainder of 1 gives 500 / ln 2, about 721; a remainder of 99 gives
    // about 109.
    return 500.0 / std::log(double(stepCount % retry) + 1.0);
}

bool HessalyRun::InitSearch()
{
    GeneticRun::InitSearch();
    // Empty duties: the first best individual always differs from it.
    m_reference.Resize(Context().StaffCount, Context().ColumnCount);
    return true;
}

void HessalyRun::AllWorse(CalcRoster& a, CalcRoster& b)
{
    const int r = rand();
    const int s = rand();
    CalcRoster& parent = r % 2 == 0 ? b : a;
    Mutate(parent, s % 3 + 1);
    Evaluate(parent);
}

void HessalyRun::NoRule(CalcRoster& a, CalcRoster& b)
{
    (void)a;
    (void)b;
}

int HessalyRun::Step()
{
    if (!Searchable())
        return 0;
    Migrate();
    const int more = m_mode == Mode::Genetic ? genetic() : annealing();
    if (StopRequested())
        return 1;
    ++m_stepCount;
    NextIsland();
    return more;
}

int HessalyRun::offer(CalcRoster& record)
{
    record.Step = m_stepCount;
    record.CpuTime = CpuTime();
    const int more = Offer(record);
    if (record.Fitness == 0) {
        Mutate(record, 5);
        Evaluate(record);
    }
    return more;
}

int HessalyRun::genetic()
{
    Breed();
    if (StopRequested())
        return 1;
    CalcRoster& best = BestOfAll();
    if (best.Levels[0] == 0)
        return offer(best);
    NoteBest(best);
    if (!best.SameDuties(m_reference, Context().ColumnCount)) {
        m_worse = 0;
        m_annealed = &best;
        m_mode = Mode::Annealing;
        m_working.CopyFrom(best);
        Evaluate(m_working);
        m_reference.CopyFrom(best);
    }
    return 1;
}

int HessalyRun::annealing()
{
    if (m_worse > kWorseLimit) {
        m_annealed->CopyFrom(m_working);
        // With the returned roster as the reference, the next genetic step does not anneal the
        // same duties again.
        m_reference.CopyFrom(m_working);
        m_mode = Mode::Genetic;
        return 1;
    }
    searchdraw::markedCells(*this, m_working, m_cells);
    const int t = rand() % Context().StaffCount + 1;
    searchdraw::padCells(*this, m_cells, t);
    const int m = int(m_cells.size());
    const CalcCell cell = m_cells[size_t(rand() % m)];
    const int duty = searchdraw::otherDuty(*this, m_working, cell.row, cell.column);
    const int old = m_working.Duties[cell.row][cell.column];
    const int f = EvaluateChange(m_working, cell.row, cell.column, duty);
    const int g = m_reference.Fitness;
    // Worse means worse than the reference, not than the previous move, and the move counts even
    // when it is kept. With a reference of 100, a result of 150 at temperature 721 is kept with a
    // chance of about 0.93.
    if (f > g) {
        ++m_worse;
        const double keep = std::exp(double(g - f) / Temperature(m_stepCount, Retry()));
        if (!(keep > double(rand()) / 32767.0))
            EvaluateChange(m_working, cell.row, cell.column, old);
    } else {
        m_worse = 0;
        m_current.CopyFrom(m_working);
        if (f < g) {
            m_reference.CopyFrom(m_working);
            m_annealed->CopyFrom(m_working);
            NoteBest(m_working);
        }
    }
    if (m_working.Levels[0] == 0)
        return offer(m_working);
    return 1;
}
