#pragma once
// The run state and engine hooks of the head-count conditions: on every day column the number of
// counted people on a listed duty must lie between the column's minimum and maximum. Penalties
// are people per day column. The items fill the tables in their Prepare and hand the hooks over.
//
// The restriction keeps its own working copy of the limits and of the rows it has given up on,
// so the evaluations always measure the limits as prepared, whatever the restriction settled.
#include "core/interfaces/CalcRecords.h"
#include "core/model/CoTypes.h"
#include "core/model/IntMatrix.h"

#include <cstdint>
#include <vector>

class CoEngine;

class HeadcountRun
{
  public:
    // Drops the previous run and sizes the tables for this one: duty flags of the listed duties
    // the run knows, no cell excluded, the columns before the period settled. The item then
    // limits or settles every column from the period's first on.
    void begin(const CalcContext* context, const CoEngine* engine, const std::vector<std::int32_t>& duties);
    // The row's person never counts.
    void excludeRow(int row);
    // The column is checked against min and max (-1 none).
    void limitColumn(int column, int min, int max);
    // The column is never checked: no limits, every cell excluded.
    void settleColumn(int column);
    void free();

    // 0 when some day can no longer meet its limits; only for absolute items.
    BOOL restrict(CalcContext* context);
    int evaluate(CalcContext* context, CalcWork* work, bool hint) const;
    int evaluateChange(CalcContext* context, CalcWork* work, bool hint) const;
    // The scratch bytes evaluate and evaluateChange keep in the work area.
    static int workBytes(int rows, int columns);

    // For tests of the prepared tables.
    bool listed(int duty) const { return m_dutyFlags[std::size_t(duty)] != 0; }
    bool excluded(int row, int column) const { return m_excluded.Get(column, row) != 0; }
    bool settled(int column) const { return m_settled[std::size_t(column)] != 0; }
    int columnMin(int column) const { return m_columnMin[std::size_t(column)]; }
    int columnMax(int column) const { return m_columnMax[std::size_t(column)]; }

  private:
    // What each row is in a column, kept in the work area's scratch column by column, so that a
    // change reads one short run of bytes instead of the roster, the duty flags and the
    // left-out rows of every row.
    enum : unsigned char { kLeftOut = 0, kCounted = 1, kOther = 2 };
    static unsigned char* sides(CalcWork* work, int rows, int column)
    {
        return work->Scratch + std::size_t(column) * std::size_t(rows);
    }
    // Penalty and marks of one column from its count; the column's penalty is the one its marks
    // were written for.
    int scoreColumn(const CalcContext* context, CalcWork* work, int column, int count) const;
    int restrictColumn(CalcContext* context, int column);

    std::vector<int> m_dutyFlags;
    IntMatrix m_excluded; // per column, 1 for the rows that do not count there
    std::vector<int> m_settled;
    std::vector<int> m_columnMin;
    std::vector<int> m_columnMax;
    // The restriction's working copies.
    IntMatrix m_blocked;
    std::vector<int> m_restrictMin;
    std::vector<int> m_restrictMax;
    std::vector<int> m_restrictDone;
    bool m_restrictReady = false;
};
