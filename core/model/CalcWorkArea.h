#pragma once
// The engine's side of one CalcWork: allocates its arrays for a run's size, zeroes them before
// every full evaluation and frees them with the run.
#include "core/interfaces/CalcRecords.h"

#include <memory>
#include <vector>

class CalcWorkArea
{
  public:
    CalcWorkArea(int rows, int columns, int scratchBytes);
    CalcWorkArea(const CalcWorkArea&) = delete;
    CalcWorkArea& operator=(const CalcWorkArea&) = delete;

    CalcWork* get() { return &m_work; }
    const CalcWork& work() const { return m_work; }

    // Before every Evaluate: marks, the row and column arrays, the counters and the scratch
    // buffer to 0; the sizes stay.
    void reset();
    // After the engine applied (or skipped) the deltas of one evaluation.
    void clearDeltas();

  private:
    CalcWork m_work;
    // RowHit, RowDelta, RowPenalty, RowState, then the same per column.
    std::vector<int> m_rowArrays;
    std::vector<int> m_columnArrays;
    std::vector<unsigned char> m_scratch;
};
