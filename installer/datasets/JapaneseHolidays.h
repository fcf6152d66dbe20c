#pragma once
// The national holidays of Japan as the calendar's holiday rules: the fixed days and the
// Monday holidays for every year, and for each year of a range the equinox days and the days
// the law adds that a rule for every year cannot express (a citizens' holiday between two
// holidays, a substitute holiday that is not the Monday after its Sunday). The rules follow the
// law as it stands since 2022; the equinox formula holds from 1980 to 2099.
#include <QDate>
#include <QString>

#include <vector>

class CoHoliday;

namespace dataset {

struct HolidayRule
{
    QString name;
    int pattern = 0; // 0 by day of the month, 1 by weekday
    int year = 0;    // 0 every year
    int month = 0;
    int day = 0;    // pattern 0
    int thWeek = 0; // pattern 1: the n-th occurrence of the weekday
    int week = 0;   // pattern 1: 0 Sunday .. 6 Saturday
    bool sundayNext = false;
};

int vernalEquinoxDay(int year);
int autumnalEquinoxDay(int year);

// The national holidays proper of a year (no substitute or citizens' holidays), in date order.
std::vector<QDate> nationalHolidays(int year);

// Every rule, the ones for every year first.
std::vector<HolidayRule> japaneseHolidayRules(int firstYear, int lastYear);

// The calendar's rule object made to hold the rule: a day treated as a holiday.
void applyRule(CoHoliday& into, const HolidayRule& rule);

} // namespace dataset
