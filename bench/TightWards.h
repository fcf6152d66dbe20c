#pragma once
// Tight benchmark wards: the staff-days the period's minimums need are a given share (97 or 100
// per cent) of what the staff can give after their days off. Each ward is built from a roster
// made first (the plan), which keeps every absolute condition, so a roster without absolute
// violations exists; the day-duty limits, the night counts per person and the day-off requests
// are then read off that roster, which therefore has no level-1 violation either.
//
// The plan covers the week before the period (the ward's history), the month of May 2024 and a
// week after it. Its rules: exactly the evening and night head-counts every day, a senior on
// every night, no day or evening duty after a night, nights in runs of at most two after an
// evening, a night or a day off, at most five working days in a row, and exactly kTightOff days
// off per person in the month, more of them on weekends and the long weekend of 3 to 6 May.
#include <string>
#include <utility>
#include <vector>

namespace benchward {

// Group item of staff member s in the seniority group set: 1 senior, 2 junior.
inline int seniorityOf(int s)
{
    return s % 3 == 0 ? 1 : 2;
}

// Duty kinds of a plan.
enum PlanDuty : int { PlanDay = 0, PlanEvening = 1, PlanNight = 2, PlanOff = 3 };

struct TightSpec
{
    const char* name;
    int staff;
    int percent; // staff-days the minimums need, of what the staff can give
};

inline constexpr TightSpec kTightWards[] = {
    {"tight30-97", 30, 97},
    {"tight30-100", 30, 100},
    {"tight60-97", 60, 97},
    {"tight60-100", 60, 100},
};
inline constexpr int kTightDays = 31;     // May 2024
inline constexpr int kTightOff = 10;      // days off a person in the month
inline constexpr int kTightDaysAfter = 7; // planned beyond the period: the engines search the days after it
inline constexpr int kTightHistory = 7;   // planned before it: the ward's history

struct TightPlan
{
    int staff = 0;
    int days = kTightDays;
    int evening = 0;
    int night = 0;
    int offDays = kTightOff;
    // roster[s][kTightHistory + t] for t = -kTightHistory … days + kTightDaysAfter - 1.
    std::vector<std::vector<int>> roster;
    // Day-duty limits (min, max) per day t = 0 … days + kTightDaysAfter - 1.
    std::vector<std::pair<int, int>> dayRanges;
    int nightMin = 0;
    int nightMax = 0;
    // Wished days off: (staff, period day).
    std::vector<std::pair<int, int>> requests;

    int duty(int s, int t) const { return roster[std::size_t(s)][std::size_t(t + kTightHistory)]; }
    int count(int kind, int t) const;
    // Staff-days the period's minimums need, and what the staff can give after their days off.
    int needed() const;
    int available() const { return staff * (days - offDays); }
};

// Weekday of period day t (0 Sunday … 6 Saturday); May 2024 starts on a Wednesday.
int planWeekday(int t);
// Saturdays, Sundays and the public holidays of 3 to 6 May.
bool planRestDay(int t);

// The plan of a tight ward; staff × days with no absolute problem (tightProblems is empty).
TightPlan tightPlan(const TightSpec& spec);
// What the plan breaks of its rules, one line each; empty when nothing.
std::vector<std::string> tightProblems(const TightPlan& plan);

} // namespace benchward
