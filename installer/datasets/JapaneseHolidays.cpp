/*
 * Works out the national holidays of Japan and turns them into rules the calendar can hold. Two
 * tables give the holidays that need no year of their own, the fixed dates and the Monday
 * holidays. nationalHolidays places both in one year together with the two equinoxes;
 * japaneseHolidayRules writes the tables as rules for every year, then searches each year's sorted
 * list for the extra days. applyRule carries one finished rule over into a calendar object.
 */
#include "installer/datasets/JapaneseHolidays.h"

#include "core/model/CoHoliday.h"

#include <algorithm>
#include <cmath>

namespace dataset {

namespace {

struct Fixed
{
    const char16_t* name;
    int month, day;
    // The Monday after is a holiday of its own, so its substitute lies later (an explicit rule).
    bool nextDayHoliday;
};

constexpr Fixed kFixed[] = {
    {u"元日", 1, 1, false},           {u"建国記念の日", 2, 11, false}, {u"天皇誕生日", 2, 23, false},
    {u"昭和の日", 4, 29, false},      {u"憲法記念日", 5, 3, true},     {u"みどりの日", 5, 4, true},
    {u"こどもの日", 5, 5, false},     {u"山の日", 8, 11, false},       {u"文化の日", 11, 3, false},
    {u"勤労感謝の日", 11, 23, false},
};

struct HappyMonday
{
    const char16_t* name;
    int month, nth;
};

constexpr HappyMonday kMondays[] = {
    {u"成人の日", 1, 2}, {u"海の日", 7, 3}, {u"敬老の日", 9, 3}, {u"スポーツの日", 10, 2}};

// The base day moves on by the part of a day a year has beyond 365 and falls back one day for each
// leap year since 1980. March 2026: 20.8431 + 0.242194 * 46 - 11 = 20.98, so the 20th.
int equinox(double base, int year)
{
    const int n = year - 1980;
    return int(std::floor(base + 0.242194 * n - std::floor(n / 4.0)));
}

// The remainder is the number of days from the 1st to the first Monday, 0 when the 1st is a Monday
// itself. January 2026 starts on a Thursday (4): 4 days, and 7 more for the second Monday, give
// the 12th.
QDate nthMonday(int year, int month, int nth)
{
    const QDate first(year, month, 1);
    return first.addDays((8 - first.dayOfWeek()) % 7 + 7 * (nth - 1));
}

// The days must be in ascending order, as nationalHolidays returns them.
bool contains(const std::vector<QDate>& days, const QDate& day)
{
    return std::binary_search(days.begin(), days.end(), day);
}

} // namespace

int vernalEquinoxDay(int year)
{
    return equinox(20.8431, year);
}

int autumnalEquinoxDay(int year)
{
    return equinox(23.2488, year);
}

std::vector<QDate> nationalHolidays(int year)
{
    std::vector<QDate> days;
    for (const Fixed& f : kFixed)
        days.emplace_back(year, f.month, f.day);
    for (const HappyMonday& m : kMondays)
        days.push_back(nthMonday(year, m.month, m.nth));
    days.emplace_back(year, 3, vernalEquinoxDay(year));
    days.emplace_back(year, 9, autumnalEquinoxDay(year));
    std::sort(days.begin(), days.end());
    return days;
}

std::vector<HolidayRule> japaneseHolidayRules(int firstYear, int lastYear)
{
    std::vector<HolidayRule> rules;
    for (const Fixed& f : kFixed)
        rules.push_back({QString::fromUtf16(f.name), 0, 0, f.month, f.day, 0, 0, !f.nextDayHoliday});
    for (const HappyMonday& m : kMondays)
        rules.push_back({QString::fromUtf16(m.name), 1, 0, m.month, 0, m.nth, 1, false});
    for (int year = firstYear; year <= lastYear; ++year) {
        rules.push_back({QStringLiteral("春分の日"), 0, year, 3, vernalEquinoxDay(year), 0, 0, true});
        rules.push_back({QStringLiteral("秋分の日"), 0, year, 9, autumnalEquinoxDay(year), 0, 0, true});
        const std::vector<QDate> national = nationalHolidays(year);
        for (const QDate& day : national) {
            // A weekday between two holidays is a holiday itself.
            const QDate between = day.addDays(1);
            // In 2026 the 21st of September is a Monday holiday and the 23rd the equinox, so the
            // 22nd gets a rule.
            if (!contains(national, between) && contains(national, day.addDays(2)) &&
                between.dayOfWeek() != 7)
                rules.push_back(
                    {QStringLiteral("国民の休日"), 0, year, between.month(), between.day(), 0, 0, false});
            // A holiday on a Sunday moves to the next day that is no holiday; the rule's own
            // Sunday mark covers the Monday case.
            if (day.dayOfWeek() != 7)
                continue;
            // In 2026 the 3rd of May is a Sunday and the 4th and 5th are holidays, so the
            // substitute is the 6th.
            QDate substitute = day.addDays(1);
            while (contains(national, substitute))
                substitute = substitute.addDays(1);
            if (substitute != day.addDays(1))
                rules.push_back(
                    {QStringLiteral("振替休日"), 0, year, substitute.month(), substitute.day(), 0, 0, false});
        }
    }
    return rules;
}

void applyRule(CoHoliday& into, const HolidayRule& rule)
{
    into.SetName(rule.name);
    into.SetPattern(DWORD(rule.pattern));
    into.SetYear(rule.year);
    into.SetMonth(rule.month);
    into.SetDay(rule.day);
    into.SetThWeek(rule.thWeek);
    into.SetWeek(rule.week);
    into.SetKind(0);
    into.SetSundayNext(rule.sundayNext ? 1 : 0);
}

} // namespace dataset
