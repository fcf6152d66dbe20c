#include "core/model/CalcScoring.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace {

int weightOf(int level)
{
    assert(level >= 0 && level <= 2);
    return kCalcLevelWeights[std::clamp(level, 0, 2)];
}

// The total marks follow the row and column marks as they change, so that a change evaluation
// need not add the whole roster up again.
void addRow(CalcRoster& record, const CalcWork& work, int row, int w)
{
    // Three separate tables: told so, the compiler adds whole vectors at a time.
    int* __restrict target = record.RowMarks[row];
    int* __restrict total = record.TotalMarks[row];
    const int* __restrict marks = work.Marks[row];
    const int columns = record.RowMarks.ColumnCount;
    for (int c = 0; c < columns; ++c) {
        target[c] += w * marks[c];
        total[c] += w * marks[c];
    }
}

void addColumn(CalcRoster& record, const CalcWork& work, int column, int w)
{
    for (int r = 0; r < record.ColumnMarks.RowCount; ++r) {
        record.ColumnMarks[r][column] += w * work.Marks[r][column];
        record.TotalMarks[r][column] += w * work.Marks[r][column];
    }
}

void clearDeltas(CalcWork& work)
{
    std::fill_n(work.RowDelta, work.RowSize, 0);
    std::fill_n(work.ColumnDelta, work.ColumnSize, 0);
}

} // namespace

namespace CalcScoring {

void beginFull(CalcRoster& record)
{
    std::fill(std::begin(record.Levels), std::end(record.Levels), 0);
    for (int r = 0; r < record.Duties.RowCount; ++r) {
        record.RowMarks.FillRow(r, 0);
        record.ColumnMarks.FillRow(r, 0);
        record.TotalMarks.FillRow(r, 0);
    }
}

void addFull(CalcRoster& record, const CalcScored& condition)
{
    CalcWork& work = *condition.work;
    const int w = weightOf(condition.level);
    record.Levels[std::clamp(condition.level, 0, 2)] += work.Score;
    if (condition.axis == 1) {
        for (int r = 0; r < record.RowMarks.RowCount; ++r) {
            if (work.RowHit[r])
                addRow(record, work, r, w);
        }
    } else {
        for (int c = 0; c < record.ColumnMarks.ColumnCount; ++c) {
            if (work.ColumnHit[c])
                addColumn(record, work, c, w);
        }
    }
    clearDeltas(work);
}

void beginChange(CalcRoster& record, int row, int column)
{
    std::fill(std::begin(record.Levels), std::end(record.Levels), 0);
    for (int r = 0; r < record.TotalMarks.RowCount; ++r)
        record.TotalMarks[r][column] -= record.ColumnMarks[r][column];
    int* total = record.TotalMarks[row];
    const int* rows = record.RowMarks[row];
    for (int c = 0; c < record.TotalMarks.ColumnCount; ++c)
        total[c] -= rows[c];
    record.ColumnMarks.FillColumn(column, 0);
    record.RowMarks.FillRow(row, 0);
}

void addChange(CalcRoster& record, const CalcScored& condition, int answer, int row, int column)
{
    CalcWork& work = *condition.work;
    const int w = weightOf(condition.level);
    record.Levels[std::clamp(condition.level, 0, 2)] += work.Score;
    if (condition.axis == 1) {
        if (work.RowHit[row])
            addRow(record, work, row, w);
        if (answer == CALC_CHANGED_MORE) {
            for (int j = 0; j < work.RowSize; ++j) {
                if (j != row && work.RowDelta[j] != 0)
                    addRow(record, work, j, work.RowDelta[j] > 0 ? w : -w);
            }
            std::fill_n(work.RowDelta, work.RowSize, 0);
        }
    } else {
        if (work.ColumnHit[column])
            addColumn(record, work, column, w);
        if (answer == CALC_CHANGED_MORE) {
            for (int j = 0; j < work.ColumnSize; ++j) {
                if (j != column && work.ColumnDelta[j] != 0)
                    addColumn(record, work, j, work.ColumnDelta[j] > 0 ? w : -w);
            }
            std::fill_n(work.ColumnDelta, work.ColumnSize, 0);
        }
    }
}

int finish(CalcRoster& record)
{
    for (int r = 0; r < record.TotalMarks.RowCount; ++r) {
        const int* rows = record.RowMarks[r];
        const int* columns = record.ColumnMarks[r];
        int* total = record.TotalMarks[r];
        for (int c = 0; c < record.TotalMarks.ColumnCount; ++c)
            total[c] = rows[c] + columns[c];
    }
    record.Fitness = calcFitness(record.Levels);
    return record.Fitness;
}

int finishChange(CalcRoster& record)
{
    record.Fitness = calcFitness(record.Levels);
    return record.Fitness;
}

} // namespace CalcScoring
