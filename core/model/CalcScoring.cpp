/*
 * Keeps a roster's weighted marks, level counts and fitness in step with the conditions'
 * evaluations. A full evaluation starts from zeroed sums and adds each condition's hit lines; a
 * change moves the sums by the difference between a line's present marks and those its work area
 * remembers as added. Both paths go through refreshRow and refreshColumn, which update the
 * remembered marks along with the sums. A change therefore needs a record whose sums contain
 * exactly those remembered marks.
 */
#include "core/model/CalcScoring.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <iterator>

namespace {

int weightOf(int level)
{
    // Where asserts are compiled out, the clamp still keeps the index inside the table: level 5
    // would weigh 1, like level 2.
    assert(level >= 0 && level <= 2);
    return kCalcLevelWeights[std::clamp(level, 0, 2)];
}

// Moves the sums by W times what changed from last to now, and keeps now as last. Separate
// tables, told so, and a known weight let the compiler work on whole vectors at a time.
template <int W>
void moveRow(int* __restrict target, int* __restrict total, int* __restrict last, const int* __restrict now,
             int columns)
{
    // With W = 10, a mark going from 2 to 5 adds 30 to both sums; last is then 5, so a second call
    // with the same marks adds 0.
    for (int c = 0; c < columns; ++c) {
        const int d = W * (now[c] - last[c]);
        target[c] += d;
        total[c] += d;
        last[c] = now[c];
    }
}

// Row r of a row-axis condition from the marks last added to its marks now (on) or to none:
// the sums move by the weighted difference, so that the total marks follow without adding the
// whole roster up again.
void refreshRow(CalcRoster& record, CalcWorkArea& area, int r, bool on, int w)
{
    CalcAddedLines& kept = area.added();
    const bool was = kept.added[size_t(r)] != 0;
    // A line that was not in the sums and is not hit now has nothing to add or take out; its stale
    // kept marks stay unread.
    if (!was && !on)
        return;
    kept.added[size_t(r)] = on ? 1 : 0;
    const int columns = record.RowMarks.ColumnCount;
    int* last = kept.marks[r];
    // The kept marks are from an earlier time and no longer in the sums. From zeros, the
    // difference becomes the full new marks.
    if (!was)
        std::fill_n(last, columns, 0);
    // A row that is switched off moves towards a line of zeros, which takes out exactly what was
    // added before.
    const int* now = on ? area.work().Marks[r] : kept.none.data();
    int* target = record.RowMarks[r];
    int* total = record.TotalMarks[r];
    switch (w) {
    case 1:
        moveRow<1>(target, total, last, now, columns);
        break;
    case 10:
        moveRow<10>(target, total, last, now, columns);
        break;
    default:
        assert(w == 100);
        moveRow<100>(target, total, last, now, columns);
        break;
    }
}

// The same for column c of a column-axis condition. The tables are single blocks of rows of one
// length, so the column is walked by that step.
void refreshColumn(CalcRoster& record, CalcWorkArea& area, int c, bool on, int w)
{
    CalcAddedLines& kept = area.added();
    const bool was = kept.added[size_t(c)] != 0;
    if (!was && !on)
        return;
    kept.added[size_t(c)] = on ? 1 : 0;
    const int rows = record.ColumnMarks.RowCount;
    // Without rows there is no row 0 to take the column's address from.
    if (rows == 0)
        return;
    const ptrdiff_t step = record.ColumnMarks.ColumnCount;
    // One offset serves all three tables, which is right only while their rows have the same
    // length.
    assert(record.TotalMarks.ColumnCount == step && area.get()->ColumnSize == step);
    int* last = kept.marks[c];
    if (!was)
        std::fill_n(last, rows, 0);
    int* target = record.ColumnMarks[0] + c;
    int* total = record.TotalMarks[0] + c;
    if (on) {
        const int* marks = area.get()->Marks[0] + c;
        for (int r = 0; r < rows; ++r) {
            const ptrdiff_t at = r * step;
            const int now = marks[at];
            const int d = w * (now - last[r]);
            target[at] += d;
            total[at] += d;
            last[r] = now;
        }
    } else {
        // last need not be zeroed here: the column's flag is 0 now, so the next time it is added
        // the fill above does that.
        for (int r = 0; r < rows; ++r) {
            const ptrdiff_t at = r * step;
            target[at] -= w * last[r];
            total[at] -= w * last[r];
        }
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
    CalcWorkArea& area = *condition.area;
    CalcWork& work = *area.get();
    const int w = weightOf(condition.level);
    record.Levels[std::clamp(condition.level, 0, 2)] += work.Score;
    std::vector<int>& added = area.added().added;
    // beginFull has emptied the sums, so no line counts as added. With the old flags left on, only
    // the difference to marks that are gone would be added.
    std::fill(added.begin(), added.end(), 0);
    if (condition.axis == 1) {
        for (int r = 0; r < record.RowMarks.RowCount; ++r)
            refreshRow(record, area, r, work.RowHit[r] != 0, w);
    } else {
        for (int c = 0; c < record.ColumnMarks.ColumnCount; ++c)
            refreshColumn(record, area, c, work.ColumnHit[c] != 0, w);
    }
    // The hit flags have told everything about a full evaluation. A delta left over would be
    // applied by the next change that answers CALC_CHANGED_MORE.
    clearDeltas(work);
}

void beginChange(CalcRoster& record)
{
    // Only the counts start again, as each condition's whole Score is added anew on a change; the
    // marks are moved by differences and must stay.
    std::fill(std::begin(record.Levels), std::end(record.Levels), 0);
}

// The changed line follows its hit flag. With CALC_CHANGED_MORE the other lines follow the sign of
// their delta: above 0 the line is added or brought up to date, below 0 it is taken out, and 0
// leaves it alone.
void refreshChange(CalcRoster& record, CalcScored condition, int answer, int row, int column)
{
    CalcWorkArea& area = *condition.area;
    CalcWork& work = *area.get();
    const int w = weightOf(condition.level);
    if (condition.axis == 1) {
        refreshRow(record, area, row, work.RowHit[row] != 0, w);
        if (answer == CALC_CHANGED_MORE) {
            for (int j = 0; j < work.RowSize; ++j) {
                // The changed row is left out because its hit flag has already decided it above,
                // whatever its delta says.
                if (j != row && work.RowDelta[j] != 0)
                    refreshRow(record, area, j, work.RowDelta[j] > 0, w);
            }
            std::fill_n(work.RowDelta, work.RowSize, 0);
        }
    } else {
        refreshColumn(record, area, column, work.ColumnHit[column] != 0, w);
        if (answer == CALC_CHANGED_MORE) {
            for (int j = 0; j < work.ColumnSize; ++j) {
                if (j != column && work.ColumnDelta[j] != 0)
                    refreshColumn(record, area, j, work.ColumnDelta[j] > 0, w);
            }
            std::fill_n(work.ColumnDelta, work.ColumnSize, 0);
        }
    }
}

int finish(CalcRoster& record)
{
    // Rebuilds the totals from the two axis matrices alone, so the result does not depend on what
    // the totals held before.
    for (int r = 0; r < record.TotalMarks.RowCount; ++r) {
        const int* rows = record.RowMarks[r];
        const int* columns = record.ColumnMarks[r];
        int* total = record.TotalMarks[r];
        for (int c = 0; c < record.TotalMarks.ColumnCount; ++c)
            total[c] = rows[c] + columns[c];
    }
    // Levels of 1, 2 and 3 violations give 100 + 20 + 3 = 123.
    record.Fitness = calcFitness(record.Levels);
    return record.Fitness;
}

int finishChange(CalcRoster& record)
{
    record.Fitness = calcFitness(record.Levels);
    return record.Fitness;
}

int finishChange(CalcRoster& record, const int (&levels)[3])
{
    std::copy(std::begin(levels), std::end(levels), std::begin(record.Levels));
    return finishChange(record);
}

} // namespace CalcScoring
