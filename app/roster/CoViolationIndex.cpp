/*
 * Sorts the warning positions of a check into three hash maps, for cells, day totals and staff
 * totals, and answers lookups with the lowest level found under a key. Build fills the maps from
 * the list it takes over, and the lookups pack their arguments with the same key function in the
 * same order. The maps hold plain pointers into that list, so marks and list go together in Clear.
 */
#include "app/roster/CoViolationIndex.h"

#include "core/model/CoWarning.h"

CoViolationIndex::~CoViolationIndex()
{
    Clear();
}

// Packs two 16-bit halves, so key(3, 5) is 3 * 65536 + 5 = 196613. Values beyond 16 bits lose
// their upper part.
std::int32_t CoViolationIndex::key(int high, int low)
{
    return std::int32_t(std::uint32_t(high) << 16 | (std::uint32_t(low) & 0xFFFF));
}

int CoViolationIndex::Build(CoWarningSets* warnings)
{
    Clear();
    m_warnings = warnings;
    if (!warnings)
        return 0;
    for (int s = 0; s < warnings->GetCount(); ++s) {
        auto* set = static_cast<CoCollection*>(warnings->GetItem(s));
        for (int i = 0; set && i < set->GetCount(); ++i) {
            auto* item = static_cast<CoCollection*>(set->GetItem(i));
            for (int w = 0; item && w < item->GetCount(); ++w) {
                auto* warning = static_cast<CoWarning*>(item->GetItem(w));
                for (int p = 0; warning && p < warning->GetCount(); ++p) {
                    auto* pos = static_cast<CoWarningPos*>(warning->GetItem(p));
                    const int staff = pos->GetStaff(), date = pos->GetDate(), duty = pos->GetDuty();
                    // A cell position needs duty 0; a staff of -1 marks a day total and a date of
                    // -1 a staff total. Other combinations are left out.
                    if (staff >= 0 && date >= 0 && duty == 0)
                        m_cells[key(date, staff)].push_back(warning);
                    else if (staff == -1 && date >= 0)
                        m_dayTotals[key(duty, date)].push_back(warning);
                    else if (staff >= 0 && date == -1)
                        m_staffTotals[key(duty, staff)].push_back(warning);
                }
            }
        }
    }
    return warnings->GetCount();
}

void CoViolationIndex::Clear()
{
    m_cells.clear();
    m_dayTotals.clear();
    m_staffTotals.clear();
    if (m_warnings)
        m_warnings->Delete();
    m_warnings = nullptr;
}

bool CoViolationIndex::HasAny() const
{
    return !m_cells.empty() || !m_dayTotals.empty() || !m_staffTotals.empty();
}

int CoViolationIndex::lowest(const Map& map, std::int32_t k)
{
    const auto it = map.find(k);
    if (it == map.end())
        return -1;
    // Doubles as the mark for nothing found, so levels of 99 and above also answer -1.
    int level = 99;
    for (const CoWarning* warning : it->second)
        level = std::min(level, warning->GetLevel());
    return level < 99 ? level : -1;
}

int CoViolationIndex::GetCellLevel(int staffPosition, int day) const
{
    return lowest(m_cells, key(day, staffPosition));
}

int CoViolationIndex::GetDayTotalLevel(int day, int dutyId) const
{
    return lowest(m_dayTotals, key(dutyId, day));
}

int CoViolationIndex::GetStaffTotalLevel(int staffPosition, int dutyId) const
{
    return lowest(m_staffTotals, key(dutyId, staffPosition));
}

void CoViolationIndex::ClearCell(int staffPosition, int day)
{
    m_cells.erase(key(day, staffPosition));
}
