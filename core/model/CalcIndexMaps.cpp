/*
 * Turns duty ids, staff ids and dates into positions in the tables that begin takes over, by
 * linear search; the first match wins. After end every lookup answers -1 until the next begin.
 */
#include "core/model/CalcIndexMaps.h"

#include <algorithm>
#include <utility>

namespace {

template <class T> int position(const std::vector<T>& table, T value, std::size_t from)
{
    // Clamping keeps the start inside the table: an empty one searched from 1 starts at its end
    // and gives -1.
    const auto at =
        std::find(table.begin() + std::ptrdiff_t(std::min(from, table.size())), table.end(), value);
    return at == table.end() ? -1 : int(at - table.begin());
}

} // namespace

void CalcIndexMaps::begin(std::vector<int> dutyIds, std::vector<int> staffIds, std::vector<PackedDate> dates)
{
    m_dutyIds = std::move(dutyIds);
    m_staffIds = std::move(staffIds);
    m_dates = std::move(dates);
    m_running = true;
}

void CalcIndexMaps::end()
{
    m_running = false;
    m_dutyIds.clear();
    m_staffIds.clear();
    m_dates.clear();
}

int CalcIndexMaps::dutyIndex(int dutyId) const
{
    if (!m_running)
        return -1;
    // Both ids mean the blank duty and skip the search, even with an empty table.
    if (dutyId == 0 || dutyId == 1)
        return 0;
    // Entry 0 stands for the blank duty whatever it holds.
    return position(m_dutyIds, dutyId, 1);
}

int CalcIndexMaps::staffIndex(int staffId) const
{
    if (!m_running || staffId == 0)
        return -1;
    return position(m_staffIds, staffId, 0);
}

int CalcIndexMaps::dateIndex(PackedDate date) const
{
    if (!m_running || date == 0)
        return -1;
    return position(m_dates, date, 0);
}
