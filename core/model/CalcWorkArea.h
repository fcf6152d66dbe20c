#pragma once
// The engine's side of one CalcWork: allocates its arrays for a run's size, zeroes them before
// every full evaluation and frees them with the run. It also keeps what the engine last added of
// the item's marks, line by line (rows of a row-axis item, columns of a column-axis one), so that
// a change re-adds only the lines the item changed.
#include "core/interfaces/CalcRecords.h"
#include "core/model/IntMatrix.h"

#include <memory>
#include <vector>

// The marks of each line as last added, and whether they are.
struct CalcAddedLines
{
    IntMatrix marks; // lines x line length; a line's entries are stale while it is not added
    std::vector<int> added;
    std::vector<int> none; // a line's length of zeros
};

class CalcWorkArea
{
  public:
    // axis: the item's, 1 staff rows, 0 or 2 day columns.
    CalcWorkArea(int rows, int columns, int scratchBytes, int axis);
    CalcWorkArea(const CalcWorkArea&) = delete;
    CalcWorkArea& operator=(const CalcWorkArea&) = delete;

    CalcWork* get() { return &m_work; }
    const CalcWork& work() const { return m_work; }
    CalcAddedLines& added() { return m_added; }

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
    CalcAddedLines m_added;
};
