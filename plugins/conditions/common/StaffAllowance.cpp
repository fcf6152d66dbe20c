#include "plugins/conditions/common/StaffAllowance.h"

#include "core/interfaces/CalcRecords.h"

int StaffAllowance::settle(CalcWork* work, int n, int c, int rows) const
{
    const int old = work->RowState[n];
    work->RowState[n] = c;
    const int oldRaw = work->RawTotal;
    work->RawTotal += c - old;
    const int oldSum = work->PenaltySum;
    int answer = CALC_CHANGED;
    if (staffPermit <= 0) {
        work->RowHit[n] = c > 0 ? 1 : 0;
        work->RowPenalty[n] = c;
        work->PenaltySum = work->RawTotal;
        work->Score = work->RawTotal;
    } else {
        const int newPen = c > staffPermit ? c - staffPermit : 0;
        work->PenaltySum += newPen - work->RowPenalty[n];
        work->RowPenalty[n] = newPen;
        const bool wasOver = oldRaw > totalPermit || oldSum != 0;
        const bool isOver = work->RawTotal > totalPermit || work->PenaltySum != 0;
        const int excess = work->RawTotal - totalPermit;
        work->Score = isOver ? (excess > work->PenaltySum ? excess : work->PenaltySum) : 0;
        // A row without violations has no marks to count; leaving its flag clear keeps the flags
        // the same whichever way the totals were reached.
        work->RowHit[n] = c > 0 && (newPen > 0 || work->Score > 0) ? 1 : 0;
        if (permitPoint) {
            work->RowHit[n] = c > 0 ? 1 : 0;
        } else if (!wasOver && isOver) {
            // The changed row's delta is not read; the engine re-adds it from its hit flag.
            for (int r = 0; r < rows; ++r) {
                const int on = work->RowState[r] > 0 ? 1 : 0;
                work->RowHit[r] = on;
                if (r != n)
                    work->RowDelta[r] = on;
            }
            answer = CALC_CHANGED_MORE;
        } else if (wasOver && !isOver) {
            for (int r = 0; r < rows; ++r) {
                work->RowHit[r] = 0;
                if (r != n)
                    work->RowDelta[r] = work->RowState[r] > 0 ? -1 : 0;
            }
            answer = CALC_CHANGED_MORE;
        }
    }
    if (hint)
        work->Score = 0;
    return answer;
}
