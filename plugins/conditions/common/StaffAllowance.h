#pragma once
// The allowance bookkeeping of a staff row, shared by the staff-row sequence conditions: after
// an item has counted the violations of one row, this keeps the work record's totals, the row's
// hit flag and, when the item's total allowance is crossed, the other rows' deltas.
struct CalcWork;

struct StaffAllowance
{
    int staffPermit = 0; // violations allowed per staff member; 0 or less: none
    int totalPermit = 0; // violations allowed in total
    bool permitPoint = false;
    bool hint = false;

    // count: the violations of row; rows: the number of staff rows. The answer of
    // EvaluateChange: 1, or 2 when the hit flags of every row changed.
    int settle(CalcWork* work, int row, int count, int rows) const;
};
