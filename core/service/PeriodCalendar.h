#pragma once
// The three consecutive periods (previous, current, next) a ward opens with, derived from a
// date and the ward's period settings, and the calendar days over them with their marks.
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDate.h"

#include <vector>

class CoSection;

namespace svc {

struct PeriodBounds
{
    CoDate first[3];
    CoDate last[3];
    // Last day of the period after each one: the end of the staff window its rebuild uses.
    CoDate staffWindowEnd[3];
    CoDate afterEnd; // the day after the next period
};

// Days from a to b (negative when b lies before a).
int daysBetween(const CoDate& a, const CoDate& b);
CoDate addDays(const CoDate& date, int days);
// Month steps keep the day of the month, clamped to the target month's length.
CoDate addMonths(const CoDate& date, int months);

// false for a ward whose period kind is neither one month nor four weeks.
bool computePeriodBounds(const CoSection& section, const CoDate& date, PeriodBounds& out);

// One day per day from the previous period's first day up to the after end, each with its date,
// period index and marks; firstIndex receives the index of each period's first day.
void buildDayArray(const CoSection& section, const PeriodBounds& bounds, std::vector<CoCalendarDay>& days,
                   int firstIndex[3]);

} // namespace svc
