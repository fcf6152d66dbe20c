#pragma once
// The tables behind an engine's index maps: duty id by duty index, staff id by row, date by
// column. Outside a run (before begin, after end) every lookup is refused with -1, never a
// valid-looking 0.
#include "core/model/CoTypes.h"

#include <cstddef>
#include <vector>

class CalcIndexMaps
{
  public:
    // dutyIds[0] stands for the blank duty; the others are duty ids by index.
    void begin(std::vector<int> dutyIds, std::vector<int> staffIds, std::vector<PackedDate> dates);
    void end();
    bool running() const { return m_running; }

    int dutyIndex(int dutyId) const;
    int staffIndex(int staffId) const;
    int dateIndex(PackedDate date) const;

    int dutyId(int index) const { return m_dutyIds.at(std::size_t(index)); }
    int staffId(int row) const { return m_staffIds.at(std::size_t(row)); }
    PackedDate date(int column) const { return m_dates.at(std::size_t(column)); }
    int dutyCount() const { return int(m_dutyIds.size()); }
    int staffCount() const { return int(m_staffIds.size()); }
    int columnCount() const { return int(m_dates.size()); }

  private:
    bool m_running = false;
    std::vector<int> m_dutyIds;
    std::vector<int> m_staffIds;
    std::vector<PackedDate> m_dates;
};
