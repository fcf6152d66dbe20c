/*
 * Draws random free cells and permitted duties for a search, and fills or scans rosters by the
 * same rules. The drawing loops repeat until a draw fits and have no limit of their own, so the
 * caller must know that a fitting cell or duty exists.
 */
#include "plugins/engines/common/SearchDraws.h"

namespace searchdraw {

bool hasFreeCell(const CalcRun& run)
{
    const CalcContext& ctx = run.Context();
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = ctx.PeriodFirstColumn; c <= ctx.LastColumn; ++c) {
            if (!run.IsFixed(r, c))
                return true;
        }
    }
    return false;
}

// Never returns when every cell is fixed; hasFreeCell tells beforehand.
CalcCell freeCell(CalcRun& run)
{
    const CalcContext& ctx = run.Context();
    CalcCell cell;
    do {
        cell.column = ctx.PeriodFirstColumn + run.rand() % run.Span();
        cell.row = run.rand() % ctx.StaffCount;
    } while (run.IsFixed(cell.row, cell.column));
    return cell;
}

int allowedDuty(CalcRun& run, int row, int column)
{
    int duty = 0;
    do {
        // Duties count from 1: with 4 assignable duties, a draw of 10 gives 10 % 4 + 1 = 3.
        duty = run.rand() % run.Assignable() + 1;
    } while (run.IsForbidden(row, column, duty));
    return duty;
}

// Needs a permitted duty besides the current one, or the loop never ends.
int otherDuty(CalcRun& run, const CalcRoster& record, int row, int column)
{
    const int current = record.Duties[row][column];
    int duty = 0;
    do {
        duty = run.rand() % run.Assignable() + 1;
    } while (run.IsForbidden(row, column, duty) || duty == current);
    return duty;
}

void fillFrom(CalcRun& run, const CalcRoster& source, CalcRoster& target)
{
    const CalcContext& ctx = run.Context();
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = 0; c < ctx.ColumnCount; ++c) {
            const int duty = source.Duties[r][c];
            // Cells before the period and fixed cells are taken over even if their duty is
            // forbidden. Elsewhere a draw is spent only where the source has no permitted duty,
            // such as 0.
            if (c < ctx.PeriodFirstColumn || run.IsFixed(r, c))
                target.Duties[r][c] = duty;
            else if (duty >= 1 && duty <= run.Assignable() && !run.IsForbidden(r, c, duty))
                target.Duties[r][c] = duty;
            else
                target.Duties[r][c] = allowedDuty(run, r, c);
        }
    }
}

// Reads the marks as they stand in the record, so they must match its present duties.
void markedCells(const CalcRun& run, const CalcRoster& record, std::vector<CalcCell>& cells)
{
    const CalcContext& ctx = run.Context();
    cells.clear();
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = ctx.PeriodFirstColumn; c <= ctx.LastColumn; ++c) {
            if (!run.IsFixed(r, c) && record.TotalMarks[r][c] > 0)
                cells.push_back({r, c});
        }
    }
}

// May add a cell already listed; a list that is long enough is not cut.
void padCells(CalcRun& run, std::vector<CalcCell>& cells, int count)
{
    while (int(cells.size()) < count)
        cells.push_back(freeCell(run));
}

} // namespace searchdraw
