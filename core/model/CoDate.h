#pragma once
#include "core/model/CoTypes.h"

#include <QString>

#include <cstdint>

BOOL IsLeapYear(int year);

// A calendar day of the proleptic Gregorian calendar. After every constructor and every step
// the value is either empty (all zero) or valid.
struct CoDate
{
    std::int16_t Year = 0;
    std::int8_t Month = 0;
    std::int8_t Day = 0;

    // The years the holiday rules can name (a rule names one of them or every year), so the years
    // whose calendar the program can show.
    static constexpr int kFirstServedYear = 2001;
    static constexpr int kLastServedYear = 2099;

    CoDate() = default;
    CoDate(int year, int month, int day);
    static CoDate FromPacked(PackedDate packed);
    static CoDate Today();

    PackedDate Pack() const
    {
        return IsEmpty() ? 0 : (PackedDate(Year) << 16) | (Month << 8) | (std::uint8_t)Day;
    }
    bool IsEmpty() const { return Day == 0; }

    // Brings the value into range; returns 1 when it was already valid.
    BOOL Validate();

    static int GetMonthLength(int year, int month);
    int GetMonthLength() const; // 0 for the empty date
    int GetWeekday() const;     // 0 Sunday .. 6 Saturday
    int GetDayModulo(int n) const;

    BOOL IsBefore(const CoDate& other) const;
    BOOL IsAfter(const CoDate& other) const;

    CoDate NextDay() const;
    CoDate PrevDay() const;
    CoDate& Increment();
    CoDate& Decrement();
    CoDate PostIncrement();
    CoDate PostDecrement();
    CoDate NextMonth() const;
    CoDate PrevMonth() const;
    CoDate NextYear() const;
    CoDate PrevYear() const;

    bool operator==(const CoDate&) const = default;

    // Copies a name of the fixed weekday table (styles 0..3); fails when it does not fit in size
    // characters with its terminating zero.
    static BOOL GetWeekdayName(char16_t* buffer, int size, int weekday, int style);
    static QString WeekdayName(int weekday, int style);
};

// The locale's calendar names, empty until the first LoadCalendarNames.
struct CoCalendarNames
{
    QString AbbrevDay[7]; // Sunday first
    QString Day[7];
    QString AbbrevMonth[12]; // January first
    QString Month[12];
};

BOOL LoadCalendarNames(LCID lcid);
const CoCalendarNames& GetCalendarNames();
