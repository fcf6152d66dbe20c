/*
 * Lays one CalcWork over vectors the area owns and zeroes them between evaluations. The work
 * record holds bare pointers into these vectors, set once in the constructor, so the vectors must
 * keep their size for the area's lifetime.
 */
#include "core/model/CalcWorkArea.h"

#include <algorithm>

CalcWorkArea::CalcWorkArea(int rows, int columns, int scratchBytes, int axis)
    : m_rowArrays(size_t(std::max(rows, 0)) * 4), m_columnArrays(size_t(std::max(columns, 0)) * 4),
      m_scratch(size_t(std::max(scratchBytes, 0)))
{
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    m_work.MarksStorage.Resize(rows, columns);
    m_work.Marks = m_work.MarksStorage.Rows;
    int* r = m_rowArrays.data();
    m_work.RowHit = r;
    // Four arrays share one block: with 5 rows, RowDelta starts at 5, RowPenalty at 10 and
    // RowState at 15.
    m_work.RowDelta = r + rows;
    m_work.RowPenalty = r + 2 * rows;
    m_work.RowState = r + 3 * rows;
    int* c = m_columnArrays.data();
    m_work.ColumnHit = c;
    m_work.ColumnDelta = c + columns;
    m_work.ColumnPenalty = c + 2 * columns;
    m_work.ColumnState = c + 3 * columns;
    m_work.Scratch = m_scratch.empty() ? nullptr : m_scratch.data();
    m_work.RowSize = rows;
    m_work.ColumnSize = columns;
    m_work.ScratchSize = int(m_scratch.size());
    const bool byRow = axis == 1;
    // For 4 rows and 30 columns a row item keeps 4 lines of 30, a column item 30 lines of 4.
    m_added.marks.Resize(byRow ? rows : columns, byRow ? columns : rows);
    m_added.added.assign(size_t(byRow ? rows : columns), 0);
    m_added.none.assign(size_t(byRow ? columns : rows), 0);
}

// m_added stays, since it describes what a record's sums hold; addFull clears its flags.
void CalcWorkArea::reset()
{
    for (int r = 0; r < m_work.RowSize; ++r)
        std::fill_n(m_work.Marks[r], m_work.ColumnSize, 0);
    std::fill(m_rowArrays.begin(), m_rowArrays.end(), 0);
    std::fill(m_columnArrays.begin(), m_columnArrays.end(), 0);
    std::fill(m_scratch.begin(), m_scratch.end(), 0);
    m_work.PenaltySum = 0;
    m_work.Score = 0;
    m_work.RawTotal = 0;
}

void CalcWorkArea::clearDeltas()
{
    std::fill_n(m_work.RowDelta, m_work.RowSize, 0);
    std::fill_n(m_work.ColumnDelta, m_work.ColumnSize, 0);
}
