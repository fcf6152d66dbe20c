#pragma once
// The violation report of the head-count conditions: per day, how many targeted people work a
// listed duty and how many targeted members still have an empty cell, and the warnings of a day
// whose limits are not met.
#include "core/model/CoWarning.h"

#include <QString>

#include <cstdint>
#include <vector>

class CoConditionItem;
class CoScheduleInterface;
class CoWarningSet;

class HeadcountReport
{
  public:
    // Notes which staff-order positions the item targets (GetStaffTarget answers 1).
    HeadcountReport(CoScheduleInterface* service, const CoConditionItem& item,
                    const std::vector<std::int32_t>& duties);

    struct Day
    {
        int listed = 0; // targeted people on a listed duty
        int open = 0;   // targeted members with an empty cell
    };
    Day count(int day) const;

    // Adds the warning of a day: its text after the day's date markup, the item's sub-name as
    // memo, the head-count type and one position per listed duty.
    void warn(CoWarningItem* into, int level, int day, const QString& text) const;

    // The warning item the base report frame added for the item; null when none could be added.
    static CoWarningItem* addWarningItem(CoConditionItem& item, CoWarningSet* warnings);

    // The item's violation count: its warning item filled by fill, the positions it lists.
    template <class Fill>
    static int countViolations(CoConditionItem& item, CoWarningSet* warnings, Fill fill)
    {
        CoWarningItem* into = addWarningItem(item, warnings);
        if (!into)
            return 0;
        fill(into);
        return into->GetCount();
    }

  private:
    CoScheduleInterface* m_service;
    const CoConditionItem& m_item;
    const std::vector<std::int32_t>& m_duties;
    std::vector<int> m_targeted; // staff-order positions
};
