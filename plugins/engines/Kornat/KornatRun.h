#pragma once
// The worst-cell search: one roster, changed a step at a time in one to four of the cells with
// the highest penalty marks; the result is accepted when it is no worse than a threshold that
// tightens with every acceptance and loosens by one after each long run of rejections, and the
// search restarts from the last accepted roster with 15 random changes when the fitness history
// shows it is stuck.
//
// In view mode there is no search: the run's results are views of the duties the absolute
// conditions leave or forbid, view 0 the only duty a cell may take, view v the cells where duty v
// is forbidden.
#include "plugins/engines/common/CalcRun.h"
#include "plugins/engines/common/SearchDraws.h"

#include <array>

class KornatRun : public CalcRun
{
  public:
    static constexpr int kHistory = 50;
    static constexpr int kRestartChanges = 15;
    static constexpr int kRejectionLimit = 250;

    KornatRun(CoEngineBase& engine, CoScheduleInterface* service, bool views);

    bool RunsWorker() const override { return !m_views; }
    bool KeepsAwake() const override { return true; }
    int CommandCount() override;
    BOOL CommandApply(int index, CoRoster* roster) override;

    const CalcRoster& Working() const { return m_working; }
    const CalcRoster& Reference() const { return m_current; }
    int Threshold() const { return m_threshold; }
    int BestFitness() const { return m_bestFitness; }
    int Stagnation() const { return m_stagnation; }
    int Rejections() const { return m_rejections; }
    // The stagnation test of the coming step.
    bool Stuck() const;

  protected:
    bool InitSearch() override;
    int Step() override;
    const CalcRoster& Current() const override { return m_current; }

  private:
    // out: the free cells of the highest total mark, every free cell when all marks are 0.
    void worstCells();
    // The duty view v writes into a cell: 0 for none.
    int viewDuty(int view, int row, int column) const;

    bool m_views;
    bool m_searchable = false;
    int m_bestFitness = kCalcNoFitness;
    int m_threshold = kCalcNoFitness;
    int m_stagnation = 0;
    int m_rejections = 0;
    std::array<int, kHistory> m_history{};
    std::vector<CalcCell> m_cells;
};
