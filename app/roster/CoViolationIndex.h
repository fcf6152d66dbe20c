#pragma once
// The violation marks of a roster: the warnings of a check, looked up by cell (staff-order
// position and day index), by per-day total (day and duty) and by per-staff total (staff and
// duty). The index owns the warning list it was built from.
#include <cstdint>
#include <unordered_map>
#include <vector>

class CoWarning;
class CoWarningSets;

class CoViolationIndex
{
  public:
    CoViolationIndex() = default;
    ~CoViolationIndex();
    CoViolationIndex(const CoViolationIndex&) = delete;
    CoViolationIndex& operator=(const CoViolationIndex&) = delete;

    // Clears, takes the list (null: stays empty) and indexes its positions; answers the
    // number of warning sets.
    int Build(CoWarningSets* warnings);
    void Clear();
    bool HasAny() const;
    // Forgets the marks of one cell; the totals keep theirs.
    void ClearCell(int staffPosition, int day);

    // The lowest (most severe) level among the warnings of the key, -1 when none.
    int GetCellLevel(int staffPosition, int day) const;
    int GetDayTotalLevel(int day, int dutyId) const;
    int GetStaffTotalLevel(int staffPosition, int dutyId) const;

  private:
    using Map = std::unordered_map<std::int32_t, std::vector<const CoWarning*>>;
    static std::int32_t key(int high, int low);
    static int lowest(const Map& map, std::int32_t key);

    Map m_cells;
    Map m_dayTotals;
    Map m_staffTotals;
    CoWarningSets* m_warnings = nullptr;
};
