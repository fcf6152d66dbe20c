#pragma once
// The planned rosters of the sample ward (three-shift, 30 staff) over the previous and the
// current month, and the violations put into the current month on purpose.
//
// Every staff member follows a ten-day rotation of their seniority group, shifted by their place
// in the group, so that every day holds 15 日勤, 3 準夜, 3 深夜 and 9 休み with one veteran on
// each night: the previous month breaks none of the sample ward's conditions. Into the current
// month go four faults, each meant to break exactly one condition once:
//   a 準夜 followed by 日勤, a run of six working days, a weekday with 12 on 日勤 (three on 年休),
//   and a 深夜 without a veteran.
// Each fault keeps every other count in its bounds (a day off taken away is given back on
// another day of the same month).
#include "installer/datasets/DataSets.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace dataset {

inline constexpr int kSampleStaff = 30;

struct PlannedViolation
{
    QString item; // the condition item's SubName
    int warnings;
};

struct SampleRoster
{
    QDate first;                           // the first day of the previous month
    std::vector<std::vector<Role>> role;   // [staff][day from first]
    std::vector<PlannedViolation> planned; // in the current month; every other item has none
    Role at(int staff, const QDate& date) const
    {
        return role[std::size_t(staff)][std::size_t(first.daysTo(date))];
    }
};

// plainWeekday: Monday to Friday and no holiday. The current month is the one holding today;
// an empty result when the month leaves no room for a fault (never for a real calendar).
std::optional<SampleRoster> planSample(const QDate& today,
                                       const std::function<bool(const QDate&)>& plainWeekday);

} // namespace dataset
