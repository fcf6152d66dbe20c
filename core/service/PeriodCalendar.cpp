/*
 * Turns a date and a ward's period settings into three adjoining periods, then lays a run of
 * marked days over them. computePeriodBounds settles the middle period's first day and steps the
 * others from it by months or by 28 days. buildDayArray takes those bounds but finds the period
 * starts again from the day of the month or the 28-day remainder, so both calls need the same
 * section settings.
 */
#include "core/service/PeriodCalendar.h"

#include "core/model/CoSection.h"

#include <QDate>

namespace svc {
namespace {

constexpr int kCycle = 28;

QDate toQDate(const CoDate& d)
{
    return QDate(d.Year, d.Month, d.Day);
}

CoDate fromQDate(const QDate& d)
{
    return CoDate(d.year(), d.month(), d.day());
}

int mod28(const CoDate& d)
{
    return d.GetDayModulo(kCycle);
}

} // namespace

int daysBetween(const CoDate& a, const CoDate& b)
{
    // QDate answers 0 when either date is invalid, the same as for two equal dates.
    return int(toQDate(a).daysTo(toQDate(b)));
}

CoDate addDays(const CoDate& date, int days)
{
    return fromQDate(toQDate(date).addDays(days));
}

CoDate addMonths(const CoDate& date, int months)
{
    // Counting whole months lets a step cross years: January 2024 less one month is 24287, which
    // gives year 2023 and month 12.
    const int index = date.Year * 12 + (date.Month - 1) + months;
    const int year = index / 12;
    const int month = index % 12 + 1;
    return CoDate(year, month, std::min<int>(date.Day, CoDate::GetMonthLength(year, month)));
}

bool computePeriodBounds(const CoSection& section, const CoDate& date, PeriodBounds& out)
{
    if (date.IsEmpty())
        return false;
    if (section.GetRange() == CoSection::RangeMonth) {
        CoDate begin(date.Year, date.Month, section.GetMonthStart());
        // With start day 16, a date of 10 March then gives a current period of 16 February to 15
        // March.
        if (section.GetIsMonthNext())
            begin = addMonths(begin, -1);
        for (int p = 0; p < 3; ++p) {
            out.first[p] = addMonths(begin, p - 1);
            out.last[p] = addDays(addMonths(begin, p), -1);
            out.staffWindowEnd[p] = addDays(addMonths(out.first[p], 2), -1);
        }
        out.afterEnd = addMonths(begin, 2);
        return true;
    }
    if (section.GetRange() == CoSection::RangeFourWeeks) {
        const int cycle = mod28(CoDate::FromPacked(section.GetFourWeekStart()));
        CoDate begin = date;
        // Goes forward at most 27 days, to the first cycle start on or after the date; a date that
        // is itself a start stays.
        while (mod28(begin) != cycle)
            begin.Increment();
        for (int p = 0; p < 3; ++p) {
            out.first[p] = addDays(begin, (p - 1) * kCycle);
            out.last[p] = addDays(out.first[p], kCycle - 1);
            out.staffWindowEnd[p] = addDays(out.first[p], 2 * kCycle - 1);
        }
        out.afterEnd = addDays(begin, 2 * kCycle);
        return true;
    }
    return false;
}

void buildDayArray(const CoSection& section, const PeriodBounds& bounds, std::vector<CoCalendarDay>& days,
                   int firstIndex[3])
{
    // The after end is not counted: three four-week periods give 84 days.
    const int count = daysBetween(bounds.first[0], bounds.afterEnd);
    days.assign(std::size_t(std::max(count, 0)), CoCalendarDay());
    const CoDate fourWeekStart = CoDate::FromPacked(section.GetFourWeekStart());
    const int startCycle = mod28(fourWeekStart);
    // The remainder of the day before a start: 5 gives 4, and 0 wraps to 27.
    const int endCycle = (startCycle + kCycle - 1) % kCycle;
    const bool month = section.GetRange() == CoSection::RangeMonth;
    const int monthStart = bounds.first[1].Day;
    int period = -1;
    CoDate date = bounds.first[0];
    for (int i = 0; i < count; ++i, date.Increment()) {
        CoCalendarDay& day = days[std::size_t(i)];
        day.Init(date);
        bool start = false;
        bool end = false;
        if (month) {
            if (section.GetUse4WeekSep()) {
                const int cycle = mod28(date);
                day.SetFourWeekMarks(cycle == startCycle, cycle != startCycle && cycle == endCycle);
            }
            start = date.Day == monthStart;
            // Asking the next day finds the end whatever the month's length.
            end = date.NextDay().Day == monthStart;
        } else {
            const int cycle = mod28(date);
            start = cycle == startCycle;
            end = cycle == endCycle;
        }
        if (start) {
            ++period;
            // Guards the three-element array against a further start; four-week periods store 0,
            // 28 and 56.
            if (period >= 0 && period < 3)
                firstIndex[period] = i;
        }
        day.SetPeriodMarks(start, end);
        day.SetPeriodIndex(period);
    }
}

} // namespace svc
