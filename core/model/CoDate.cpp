/*
 * Calendar arithmetic on a small year, month and day value, plus weekday and month names.
 * Constructors and FromPacked go through Validate, which pulls a bad value to the nearest valid
 * day, while day 0 stands for the empty date. Day steps build valid results directly; month and
 * year steps rely on the constructor to shorten the day. Weekday and day modulo share one running
 * day sum. The locale's names sit in one process-wide object that LoadCalendarNames replaces as a
 * whole.
 */
#include "core/model/CoDate.h"

#include "platform/system/Locale.h"

#include <QDate>

#include <algorithm>
#include <mutex>

namespace {

// February has its common-year length here; callers add the leap day themselves.
constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const char16_t* const kWeekdayNames[4][7] = {
    {u"日", u"月", u"火", u"水", u"木", u"金", u"土"},
    {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"},
    {u"Sun.", u"Mon.", u"Tues.", u"Wed.", u"Thur.", u"Fri.", u"Sat."},
    {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
};

// Floor division and a non-negative remainder keep years before 1 on the same calendar.
constexpr long floorDiv(long a, long b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
constexpr long floorMod(long a, long b)
{
    return a - floorDiv(a, b) * b;
}

// Day + leap adjustment + Y + q(400) + q(4) - q(100) + earlier months - 1, the sum both the
// weekday and the day modulo are taken of (without the modulo's own correction).
long daySum(const CoDate& d)
{
    const long y = d.Year;
    long c = y + floorDiv(y - 1, 400) + floorDiv(y - 1, 4) - floorDiv(y - 1, 100);
    for (int m = 1; m < d.Month; ++m)
        c += kMonthLength[m - 1];
    const long leap = (IsLeapYear(d.Year) && d.Month > 2) ? 1 : 0;
    return d.Day + leap + c - 1;
}

CoCalendarNames& calendarNames()
{
    static CoCalendarNames names;
    return names;
}

// Held while LoadCalendarNames assigns the shared names, so that two loads cannot mix their
// results.
std::mutex& calendarMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

BOOL IsLeapYear(int year)
{
    return ((year % 4 == 0) && (year % 100 != 0)) || (year % 400 == 0);
}

CoDate::CoDate(int year, int month, int day)
    : Year(std::int16_t(year)), Month(std::int8_t(month)), Day(std::int8_t(day))
{
    Validate();
}

// The year sits in the upper 16 bits, then month and day in a byte each: 0x07E8021D is 29 February
// 2024. A packed 0 gives the empty date, and out-of-range parts are corrected by Validate.
CoDate CoDate::FromPacked(PackedDate packed)
{
    CoDate d;
    d.Year = std::int16_t(packed >> 16);
    d.Month = std::int8_t((packed >> 8) & 0xFF);
    d.Day = std::int8_t(packed & 0xFF);
    d.Validate();
    return d;
}

CoDate CoDate::Today()
{
    const QDate today = QDate::currentDate();
    return CoDate(today.year(), today.month(), today.day());
}

BOOL CoDate::Validate()
{
    // Day 0 alone decides emptiness. Clearing the other fields makes all empty dates compare
    // equal, and this counts as valid.
    if (Day == 0) {
        Month = 0;
        Year = 0;
        return 1;
    }
    BOOL valid = 1;
    // The month is settled before the day because the day's upper limit depends on it. 31 February
    // 2023 becomes 28 February and returns 0.
    if (Month <= 0) {
        Month = 1;
        valid = 0;
    } else if (Month >= 13) {
        Month = 12;
        valid = 0;
    }
    if (Day > 0) {
        const int length = GetMonthLength(Year, Month);
        if (Day > length) {
            Day = std::int8_t(length);
            valid = 0;
        }
    } else {
        Day = 1;
        valid = 0;
    }
    return valid;
}

int CoDate::GetMonthLength(int year, int month)
{
    // Clamping keeps the table index in 0..11, so month 0 is answered as January and 13 as
    // December.
    month = std::clamp(month, 1, 12);
    return (month == 2 && IsLeapYear(year)) ? 29 : kMonthLength[month - 1];
}

int CoDate::GetMonthLength() const
{
    return IsEmpty() ? 0 : GetMonthLength(Year, Month);
}

int CoDate::GetWeekday() const
{
    return int(floorMod(daySum(*this), 7));
}

int CoDate::GetDayModulo(int n) const
{
    // Also keeps the modulo operations below from dividing by zero.
    if (n <= 0)
        return 0;
    return int(floorMod(daySum(*this) - (365 % n), n));
}

// An empty date has no place in the order: with one on either side, both IsBefore and IsAfter
// return 0. Otherwise the packed form compares directly, since the year is in the highest bits and
// the day in the lowest.
BOOL CoDate::IsBefore(const CoDate& other) const
{
    if (IsEmpty() || other.IsEmpty())
        return 0;
    return Pack() < other.Pack();
}

BOOL CoDate::IsAfter(const CoDate& other) const
{
    if (IsEmpty() || other.IsEmpty())
        return 0;
    return Pack() > other.Pack();
}

// The three cases are a step within the month, into the next month and into the next year. Each
// yields a valid day from a valid one, so no Validate is needed. The empty date stays empty.
CoDate CoDate::NextDay() const
{
    if (IsEmpty())
        return {};
    CoDate d = *this;
    if (d.Day < GetMonthLength(d.Year, d.Month)) {
        ++d.Day;
    } else if (d.Month < 12) {
        ++d.Month;
        d.Day = 1;
    } else {
        ++d.Year;
        d.Month = 1;
        d.Day = 1;
    }
    return d;
}

CoDate CoDate::PrevDay() const
{
    if (IsEmpty())
        return {};
    CoDate d = *this;
    if (d.Day > 1) {
        --d.Day;
    } else if (d.Month > 1) {
        --d.Month;
        // The month has already been lowered, so this is the length of the month being entered: 1
        // March 2024 goes to 29 February.
        d.Day = std::int8_t(GetMonthLength(d.Year, d.Month));
    } else {
        --d.Year;
        d.Month = 12;
        d.Day = 31;
    }
    return d;
}

CoDate& CoDate::Increment()
{
    return *this = NextDay();
}

CoDate& CoDate::Decrement()
{
    return *this = PrevDay();
}

CoDate CoDate::PostIncrement()
{
    const CoDate old = *this;
    Increment();
    return old;
}

CoDate CoDate::PostDecrement()
{
    const CoDate old = *this;
    Decrement();
    return old;
}

// The day is kept where the target month has it and otherwise shortened by the constructor. 31
// January 2023 gives 28 February, and PrevMonth from there gives 28 January, so the two steps do
// not always cancel out.
CoDate CoDate::NextMonth() const
{
    if (IsEmpty())
        return {};
    return Month == 12 ? CoDate(Year + 1, 1, Day) : CoDate(Year, Month + 1, Day);
}

CoDate CoDate::PrevMonth() const
{
    if (IsEmpty())
        return {};
    return Month == 1 ? CoDate(Year - 1, 12, Day) : CoDate(Year, Month - 1, Day);
}

// 29 February 2024 becomes 28 February 2025 through the constructor's Validate.
CoDate CoDate::NextYear() const
{
    return IsEmpty() ? CoDate() : CoDate(Year + 1, Month, Day);
}

CoDate CoDate::PrevYear() const
{
    return IsEmpty() ? CoDate() : CoDate(Year - 1, Month, Day);
}

BOOL CoDate::GetWeekdayName(char16_t* buffer, int size, int weekday, int style)
{
    if (!buffer || weekday < 0 || weekday > 6 || style < 0 || style > 3)
        return 0;
    const std::u16string_view name = kWeekdayNames[style][weekday];
    // Equal is already too long, because the terminating zero needs a place: "Sunday" has 6
    // characters and needs a size of 7. Nothing is written on failure.
    if (int(name.size()) >= size)
        return 0;
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = 0;
    return 1;
}

QString CoDate::WeekdayName(int weekday, int style)
{
    if (weekday < 0 || weekday > 6 || style < 0 || style > 3)
        return {};
    return QString::fromUtf16(kWeekdayNames[style][weekday]);
}

// A name the locale does not supply becomes a null string and does not fail the load; the result
// is 1 either way.
BOOL LoadCalendarNames(LCID lcid)
{
    auto load = [lcid](plat::LCTYPE type) {
        char16_t buffer[256] = {};
        if (plat::GetLocaleInfo(lcid, type, buffer, 256) == 0)
            return QString();
        return QString::fromUtf16(buffer);
    };
    // Filled locally first, so the lock covers just the final assignment and not the locale
    // queries.
    CoCalendarNames names;
    for (int weekday = 0; weekday < 7; ++weekday) {
        // The locale numbers Monday 1 .. Sunday 7.
        const int localeDay = weekday == 0 ? 7 : weekday;
        names.AbbrevDay[weekday] = load(plat::abbrevDayNameType(localeDay));
        names.Day[weekday] = load(plat::dayNameType(localeDay));
    }
    for (int month = 1; month <= 12; ++month) {
        names.AbbrevMonth[month - 1] = load(plat::abbrevMonthNameType(month));
        names.Month[month - 1] = load(plat::monthNameType(month));
    }
    std::lock_guard lock(calendarMutex());
    calendarNames() = names;
    return 1;
}

const CoCalendarNames& GetCalendarNames()
{
    return calendarNames();
}
