#pragma once
// Routines every condition item uses inside its hooks: testing and marking the engine's
// forbidden table, clearing the marks of the changed column, and a search in an id list. They
// hold pointers into the run's records for one hook call and own nothing. None checks its
// indexes: callers pass rows below StaffCount, columns below ColumnCount and duty flag arrays
// of DutyCount entries (nonzero: one of the item's listed duties).
#include "core/interfaces/CalcRecords.h"

#include <cstdint>
#include <vector>

class ForbiddenTable
{
  public:
    explicit ForbiddenTable(CalcContext* context) : m_context(context) {}

    // 1 when some duty index of the cell is forbidden (forbiddenState nonzero) or allowed (0)
    // and listed (listedState nonzero) or unlisted (0). forbiddenState 0 with listedState 1 asks
    // whether a listed duty can still stand in the cell.
    int Any(int row, int column, const int* dutyFlags, int forbiddenState, int listedState) const;
    // Forbids every listed (unlisted) duty still allowed in the cell; sets Changed only when it
    // forbade something.
    void ForbidListed(int row, int column, const int* dutyFlags);
    void ForbidUnlisted(int row, int column, const int* dutyFlags);

  private:
    void forbid(int row, int column, const int* dutyFlags, bool listed);

    CalcContext* m_context;
};

class CalcMarks
{
  public:
    CalcMarks(const CalcContext* context, CalcWork* work) : m_context(context), m_work(work) {}

    // Zeroes the marks of every row in the changed column.
    void ClearChangedColumn();

  private:
    const CalcContext* m_context;
    CalcWork* m_work;
};

// The index of the first element equal to value; -1 when there is none.
int FindIndex(const std::vector<std::int32_t>& list, std::int32_t value);
