/*
 * Records and their ids sit in two parallel lists in ascending fitness, so the back is the worst
 * and both change at the same position.
 */
#include "plugins/engines/common/CalcResults.h"

#include <algorithm>

void CalcResults::configure(int capacity, int compareWidth)
{
    m_capacity = capacity;
    m_compareWidth = compareWidth;
    // m_lastId runs on, so ids from before a reconfiguration are not handed out again.
    m_records.clear();
    m_ids.clear();
}

CalcResults::Offered CalcResults::Offer(const CalcRoster& record, int step, std::int64_t cpuTime)
{
    const int n = count();
    // Ties pass: in a full store whose worst is 50, 51 is refused, but a new 50 goes before its
    // equals and pushes the last record out.
    if (n >= m_capacity && n > 0 && m_records.back()->Fitness < record.Fitness)
        return Offered::Worse;
    for (const auto& stored : m_records) {
        if (stored->SameDuties(record, m_compareWidth))
            return Offered::Duplicate;
    }
    auto copy = std::make_unique<CalcRoster>();
    copy->Resize(record.Duties.RowCount, record.Duties.ColumnCount);
    copy->CopyFrom(record);
    copy->Step = step;
    copy->CpuTime = cpuTime;
    const auto at = std::find_if(m_records.begin(), m_records.end(),
                                 [&](const auto& stored) { return stored->Fitness >= record.Fitness; });
    // Done before the record goes in, since that insertion invalidates the iterator.
    m_ids.insert(m_ids.begin() + (at - m_records.begin()), ++m_lastId);
    m_records.insert(at, std::move(copy));
    if (count() > m_capacity) {
        m_records.pop_back();
        m_ids.pop_back();
    }
    return Offered::Stored;
}

bool CalcResults::keepsSearching(bool nonStop) const
{
    if (count() < m_capacity)
        return true;
    return nonStop && m_records.back()->Fitness != 0;
}
