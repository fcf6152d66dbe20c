#pragma once
// The result store of a run: copies of rosters without level-0 violations, best fitness first,
// at most a capacity of them, no two with the same duties over the days the store compares
// (the days before and the period; the days after do not count).
#include "core/model/CalcRoster.h"

#include <cstdint>
#include <memory>
#include <vector>

class CalcResults
{
  public:
    void configure(int capacity, int compareWidth);
    int capacity() const { return m_capacity; }
    int count() const { return int(m_records.size()); }
    const CalcRoster& at(int index) const { return *m_records[size_t(index)]; }
    // A number no other record stored in this store has had, for telling a new record from one
    // kept since it was last looked at.
    std::uint64_t idAt(int index) const { return m_ids[size_t(index)]; }

    enum class Offered { Stored, Worse, Duplicate };
    // A copy of the record, with the given step and CPU time, goes before the first stored one of
    // the same fitness or more; the worst is dropped when the store overflows.
    Offered Offer(const CalcRoster& record, int step, std::int64_t cpuTime);
    // The search goes on while the store has room, or with nonStop while its worst is not 0.
    bool keepsSearching(bool nonStop) const;

  private:
    int m_capacity = 1;
    int m_compareWidth = 0;
    std::vector<std::unique_ptr<CalcRoster>> m_records;
    std::vector<std::uint64_t> m_ids;
    std::uint64_t m_lastId = 0;
};
