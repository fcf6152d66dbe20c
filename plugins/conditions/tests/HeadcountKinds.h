#pragma once
// Both head-count items limited on the first day of a small ward only, for tables that run
// the same cases on either kind.
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "testing/FakeWard.h"

namespace headcount {

enum class Kind { Duty, Group };
constexpr int kTeams = 6;
constexpr DWORD kMondays = 0x0202; // the ward's first day is a Monday

inline const char* kindName(Kind kind)
{
    return kind == Kind::Duty ? "Duty" : "Group";
}

// Every person of the ward must be in team 1 of kTeams for the group kind to count them.
inline CoConditionItem* make(Kind kind, vtest::FakeWard& ward, std::vector<std::int32_t> duties, int min,
                             int max)
{
    if (kind == Kind::Duty) {
        auto* item = new DutyHeadcountItem(&ward);
        item->SetDuties(duties);
        std::vector<DutyHeadcountItem::Limits> ranges(size_t(ward.periodLength(1) + ward.periodLength(2)),
                                                      {-1, -1});
        ranges[0] = {min, max};
        item->SetRanges(ranges);
        item->SetIsTemplate(0);
        return item;
    }
    auto* item = new GroupHeadcountItem(&ward);
    item->SetDuties(duties);
    item->SetGroupSet(kTeams);
    item->SetGroupItems({1});
    item->SetLimits(min, max);
    item->SetWeeks(kMondays);
    return item;
}

} // namespace headcount
