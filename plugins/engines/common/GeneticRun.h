#pragma once
// What the two population searches share: islands of individuals filled from the schedule,
// migration between neighbouring islands, breeding of two children by cell-wise crossover with
// one mutation each, and the rules by which children replace their parents. Each search adds
// its own step and says what happens when both children are worse than both parents and when
// no replacement rule holds.
#include "plugins/engines/common/CalcRun.h"
#include "plugins/engines/common/SearchDraws.h"

#include <memory>
#include <vector>

class GeneticRun : public CalcRun
{
  public:
    // Attempts at children that differ from both parents; a roster with a single free cell of
    // two duties would never give such children.
    static constexpr int kBreedAttempts = 100;

    GeneticRun(CoEngineBase& engine, CoScheduleInterface* service, int population, int islands, int retry);

    int Population() const { return m_population; }
    int IslandCount() const { return m_islandCount; }
    int Retry() const { return m_retry; }
    int CurrentIsland() const { return m_island; }
    CalcRoster& Individual(int island, int index) { return *m_islands[size_t(island)][size_t(index)]; }
    // The first individual of the lowest fitness on the island, or of all islands in order.
    CalcRoster& BestOfIsland(int island);
    CalcRoster& BestOfAll();
    // Children of A and B: where the parents agree each child takes its own parent's duty;
    // elsewhere a draw r gives D A's and E B's when r % 3 = 2, the other way round otherwise.
    void Crossover(const CalcRoster& a, const CalcRoster& b, CalcRoster& d, CalcRoster& e);
    // The number of breeding attempts of the last step's breeding.
    int LastBreedAttempts() const { return m_lastAttempts; }

  protected:
    // Fills and evaluates the islands; the working and current records, the best-ever record.
    // The run has nothing to search without a free cell: then no individual is drawn.
    bool InitSearch() override;
    // The lowest fitness of the first filling.
    int InitialBest() const { return m_initialBest; }
    bool Searchable() const { return m_searchable; }
    // A draw r; when r % (10 × islands) is 0 and there are several islands, a draw s picks the
    // neighbour (s % 3: 0 before, 2 after, 1 none) and two more draws the individuals swapped.
    void Migrate();
    // Two random parents of the current island bred into two children that replace them by the
    // shared rules; only with a population above 1. Leaves early when a stop is asked.
    void Breed();
    // Both children worse than both parents.
    virtual void AllWorse(CalcRoster& a, CalcRoster& b) = 0;
    // A tie between the parents or between the children.
    virtual void NoRule(CalcRoster& a, CalcRoster& b) = 0;
    void NextIsland() { m_island = m_island + 1 < m_islandCount ? m_island + 1 : 0; }

    std::vector<CalcCell> m_cells;

  private:
    int m_population;
    int m_islandCount;
    int m_retry;
    int m_island = 0;
    int m_initialBest = kCalcNoFitness;
    bool m_searchable = false;
    int m_lastAttempts = 0;
    std::vector<std::vector<std::unique_ptr<CalcRoster>>> m_islands;
    CalcRoster m_childD;
    CalcRoster m_childE;
};
