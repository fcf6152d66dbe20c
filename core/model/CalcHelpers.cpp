/*
 * Reads and edits the run's shared records in place. A forbidden-table entry here only goes from 0
 * to 1, and Changed is raised with it, so repeating a call alters nothing.
 */
#include "core/model/CalcHelpers.h"

#include <cstddef>

int ForbiddenTable::Any(int row, int column, const int* dutyFlags, int forbiddenState, int listedState) const
{
    const int* cell = m_context->Forbidden[row][column];
    for (int d = 0; d < m_context->DutyCount; ++d) {
        // Both sides are reduced to booleans, so any nonzero flag counts as set. With states 0 and
        // 1, cell {1, 0} and flags {1, 0} give no match: the one listed duty is already forbidden.
        if ((cell[d] != 0) == (forbiddenState != 0) && (dutyFlags[d] != 0) == (listedState != 0))
            return 1;
    }
    return 0;
}

void ForbiddenTable::forbid(int row, int column, const int* dutyFlags, bool listed)
{
    int* cell = m_context->Forbidden[row][column];
    for (int d = 0; d < m_context->DutyCount; ++d) {
        if ((dutyFlags[d] != 0) == listed && cell[d] == 0) {
            cell[d] = 1;
            m_context->Changed = 1;
        }
    }
}

void ForbiddenTable::ForbidListed(int row, int column, const int* dutyFlags)
{
    forbid(row, column, dutyFlags, true);
}

void ForbiddenTable::ForbidUnlisted(int row, int column, const int* dutyFlags)
{
    forbid(row, column, dutyFlags, false);
}

void CalcMarks::ClearChangedColumn()
{
    // Marks in the other columns are kept.
    for (int r = 0; r < m_context->StaffCount; ++r)
        m_work->Marks[r][m_context->ChangedColumn] = 0;
}

int FindIndex(const std::vector<std::int32_t>& list, std::int32_t value)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == value)
            return int(i);
    }
    return -1;
}
