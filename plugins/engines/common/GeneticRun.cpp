/*
 * Keeps islands of rosters and improves them by breeding, where a lower fitness is better.
 * InitSearch has to run first: it fills and evaluates the islands that the other methods index.
 * Breed then works on the current island, replacing parents in place, and Migrate exchanges
 * individuals between neighbours. Random choices come from the run's rand, so adding, dropping or
 * reordering a draw changes what a given seed produces.
 */
#include "plugins/engines/common/GeneticRun.h"

#include <utility>

GeneticRun::GeneticRun(CoEngineBase& engine, CoScheduleInterface* service, int population, int islands, int retry)
    : CalcRun(engine, service), m_population(population), m_islandCount(islands), m_retry(retry)
{
}

bool GeneticRun::InitSearch()
{
    const CalcContext& ctx = Context();
    const int rows = ctx.StaffCount, columns = ctx.ColumnCount;
    m_searchable = searchdraw::hasFreeCell(*this);
    m_islands.clear();
    m_islands.resize(size_t(m_islandCount));
    for (auto& island : m_islands) {
        for (int i = 0; i < m_population; ++i) {
            auto individual = std::make_unique<CalcRoster>();
            individual->Resize(rows, columns);
            searchdraw::fillFrom(*this, Initial(), *individual);
            island.push_back(std::move(individual));
        }
    }
    // Evaluation comes before BestOfAll, which compares the stored Fitness and computes nothing.
    m_initialBest = kCalcNoFitness;
    for (auto& island : m_islands) {
        for (auto& individual : island) {
            if (Evaluate(*individual) < m_initialBest)
                m_initialBest = individual->Fitness;
        }
    }
    m_working.CopyFrom(*m_islands[0][0]);
    m_current.CopyFrom(m_working);
    NoteBest(BestOfAll());
    m_childD.Resize(rows, columns);
    m_childE.Resize(rows, columns);
    m_stepCount = 0;
    return true;
}

// The strict comparison keeps the first of equals. The island must hold at least one individual.
CalcRoster& GeneticRun::BestOfIsland(int island)
{
    CalcRoster* best = nullptr;
    for (auto& individual : m_islands[size_t(island)]) {
        if (!best || individual->Fitness < best->Fitness)
            best = individual.get();
    }
    return *best;
}

CalcRoster& GeneticRun::BestOfAll()
{
    CalcRoster* best = nullptr;
    for (int c = 0; c < m_islandCount; ++c) {
        CalcRoster& candidate = BestOfIsland(c);
        if (!best || candidate.Fitness < best->Fitness)
            best = &candidate;
    }
    return *best;
}

void GeneticRun::Migrate()
{
    // The draw comes first, so a single island uses up one number per call as well. With 4 islands
    // a swap happens in 1 of 40 calls times 2 of 3, about once in 60.
    if (rand() % (10 * m_islandCount) != 0 || m_islandCount <= 1)
        return;
    const int s = rand() % 3;
    if (s == 1)
        return;
    // The islands form a ring: from island 0 of 4, the one before is -1, which wraps to 3.
    int neighbour = s == 0 ? m_island - 1 : m_island + 1;
    if (neighbour < 0)
        neighbour = m_islandCount - 1;
    if (neighbour >= m_islandCount)
        neighbour = 0;
    const int i = rand() % m_population;
    const int j = rand() % m_population;
    // Only the pointers change places; no roster is copied.
    std::swap(m_islands[size_t(neighbour)][size_t(i)], m_islands[size_t(m_island)][size_t(j)]);
}

// Only the period's columns are written, so d and e must already hold the rest. Agreeing cells use
// no draw; in the others both duties survive, one in each child.
void GeneticRun::Crossover(const CalcRoster& a, const CalcRoster& b, CalcRoster& d, CalcRoster& e)
{
    const CalcContext& ctx = Context();
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = ctx.PeriodFirstColumn; c <= ctx.LastColumn; ++c) {
            const int x = a.Duties[r][c], y = b.Duties[r][c];
            if (x == y || rand() % 3 == 2) {
                d.Duties[r][c] = x;
                e.Duties[r][c] = y;
            } else {
                d.Duties[r][c] = y;
                e.Duties[r][c] = x;
            }
        }
    }
}

void GeneticRun::Breed()
{
    m_lastAttempts = 0;
    if (m_population <= 1)
        return;
    auto& island = m_islands[size_t(m_island)];
    const int ia = rand() % m_population;
    int ib = 0;
    // Ends because the population is at least 2 here.
    do {
        ib = rand() % m_population;
    } while (ib == ia);
    CalcRoster& a = *island[size_t(ia)];
    CalcRoster& b = *island[size_t(ib)];
    const int width = Context().ColumnCount;
    // Equal parents leave crossover nothing to mix, so one is changed first and evaluated again to
    // keep its Fitness true to its duties.
    if (a.SameDuties(b, width)) {
        Mutate(b, 5);
        Evaluate(b);
    }
    CalcRoster& d = m_childD;
    CalcRoster& e = m_childE;
    for (;;) {
        ++m_lastAttempts;
        // Each attempt starts from fresh copies, as the last one left mutations in the children.
        // After kBreedAttempts the children are used even if they equal a parent.
        d.CopyFrom(a);
        e.CopyFrom(b);
        Crossover(a, b, d, e);
        Mutate(d, 1);
        Mutate(e, 1);
        const bool differ = !d.SameDuties(a, width) && !d.SameDuties(b, width) && !e.SameDuties(a, width) &&
                            !e.SameDuties(b, width);
        if (differ || m_lastAttempts >= kBreedAttempts || StopRequested())
            break;
    }
    if (StopRequested())
        return;
    Evaluate(d);
    Evaluate(e);
    const int fa = a.Fitness, fb = b.Fitness, fd = d.Fitness, fe = e.Fitness;
    // The better child replaces the worse parent unless both children beat or lose to both
    // parents. With parents 10 and 20 and children 25 and 15, b becomes e. As AllWorse has taken
    // its case by then, the child put in is no worse than the parent it replaces. Tied parents 10
    // and 10 with children 8 and 8 still meet the first rule.
    if (fd < fa && fd < fb && fe < fa && fe < fb) {
        a.CopyFrom(d);
        b.CopyFrom(e);
    } else if (fd > fa && fd > fb && fe > fa && fe > fb) {
        AllWorse(a, b);
    } else if (fa > fb && fd > fe) {
        a.CopyFrom(e);
    } else if (fa < fb && fd > fe) {
        b.CopyFrom(e);
    } else if (fa > fb && fd < fe) {
        a.CopyFrom(d);
    } else if (fa < fb && fd < fe) {
        b.CopyFrom(d);
    } else {
        NoRule(a, b);
    }
}
