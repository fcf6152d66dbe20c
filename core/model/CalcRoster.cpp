/*
 * Sizes, copies and compares candidate rosters. Resize fixes the dimensions first; CopyFrom then
 * moves contents between records of equal size without allocating, and SameDuties looks at the
 * duties alone, whatever the marks say.
 */
#include "core/model/CalcRoster.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>

void CalcRoster::Resize(int rows, int columns)
{
    for (IntMatrix* m : {&Duties, &TotalMarks, &ColumnMarks, &RowMarks})
        m->Resize(rows, columns);
    std::fill(std::begin(Levels), std::end(Levels), 0);
    Fitness = 0;
    Step = 0;
    CpuTime = 0;
}

void CalcRoster::CopyFrom(const CalcRoster& source)
{
    // The loops below take their bounds from this record, so the source needs at least the same
    // rows and columns.
    assert(source.Duties.RowCount == Duties.RowCount && source.Duties.ColumnCount == Duties.ColumnCount);
    const IntMatrix* from[] = {&source.Duties, &source.TotalMarks, &source.ColumnMarks, &source.RowMarks};
    IntMatrix* to[] = {&Duties, &TotalMarks, &ColumnMarks, &RowMarks};
    for (int m = 0; m < 4; ++m) {
        for (int r = 0; r < Duties.RowCount; ++r)
            std::memcpy(to[m]->Rows[r], from[m]->Rows[r], sizeof(int) * size_t(Duties.ColumnCount));
    }
    std::copy(std::begin(source.Levels), std::end(source.Levels), Levels);
    Fitness = source.Fitness;
    Step = source.Step;
    CpuTime = source.CpuTime;
}

bool CalcRoster::SameDuties(const CalcRoster& other, int columns) const
{
    // columns may not exceed either record's ColumnCount; with 0 columns any two rows count as
    // equal.
    for (int r = 0; r < Duties.RowCount; ++r) {
        if (std::memcmp(Duties.Rows[r], other.Duties.Rows[r], sizeof(int) * size_t(columns)) != 0)
            return false;
    }
    return true;
}
