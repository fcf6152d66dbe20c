/*
 * Checks the date value: its packed form, the correction of impossible dates, weekdays, steps by
 * day, month and year, and the names of days and months. A date packs into one integer with the
 * year above bit 16, the month in the next byte and the day in the lowest, and 0 is the empty
 * date. Stepping, comparing and naming all depend on these fields being in range, so the clamping
 * rules are tested with exact results. The calendar names are shared by the whole program, and the
 * last test leaves the Japanese ones loaded.
 */
#include "core/model/CoDate.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace codatetest {

TEST(CoDate, EmptyDate)
{
    const CoDate empty = CoDate::FromPacked(0);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Pack(), 0);
    const CoDate d(2024, 5, 1);
    // An empty date is neither before nor after a real one, so code that sorts or tests ranges has
    // to ask IsEmpty first.
    EXPECT_FALSE(empty.IsBefore(d));
    EXPECT_FALSE(empty.IsAfter(d));
    EXPECT_FALSE(d.IsBefore(empty));
    EXPECT_FALSE(d.IsAfter(empty));
    EXPECT_EQ(empty.GetMonthLength(), 0);
    // A zero day empties the whole value whatever the other fields hold.
    EXPECT_EQ(CoDate(2024, 7, 0), CoDate());
    // Each step from an empty date stays empty; none of them may turn it into a real date.
    const CoDate steps[] = {empty.NextDay(),   empty.PrevDay(),  empty.NextMonth(),
                            empty.PrevMonth(), empty.NextYear(), empty.PrevYear()};
    for (const CoDate& s : steps)
        EXPECT_TRUE(s.IsEmpty() && s.Year == 0 && s.Month == 0);
    // Needs a date that can change, because these two steps alter the object itself.
    CoDate e;
    EXPECT_TRUE(e.PostIncrement().IsEmpty());
    EXPECT_TRUE(e.Decrement().IsEmpty());
}

TEST(CoDate, ValidationClamps)
{
    struct Case
    {
        int y, m, d;
        int ey, em, ed;
        bool valid;
    };
    const Case cases[] = {
        {2023, 2, 29, 2023, 2, 28, false},   {2024, 2, 29, 2024, 2, 29, true},
        {2025, 13, 40, 2025, 12, 31, false}, {2025, 0, 5, 2025, 1, 5, false},
        {2025, 4, 31, 2025, 4, 30, false},   {2025, -3, 10, 2025, 1, 10, false},
        {2025, 6, 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        CoDate d;
        // The fields are written directly, so that Validate sees the raw values without a
        // constructor touching them first.
        d.Year = std::int16_t(c.y);
        d.Month = std::int8_t(c.m);
        d.Day = std::int8_t(c.d);
        // Returns 1 when nothing had to be corrected. The month is clamped before the day, because
        // the day's limit depends on it: 2025-13-40 becomes December and then the 31st. A day of 0
        // empties the date and still counts as valid.
        EXPECT_EQ(d.Validate(), c.valid ? 1 : 0) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(d, CoDate::FromPacked((c.ey << 16) | (c.em << 8) | c.ed))
            << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(d.Year, c.ey);
        EXPECT_EQ(d.Month, c.em);
        EXPECT_EQ(d.Day, c.ed);
    }
    // Day byte 0xFF reads as -1 and becomes day 1.
    const CoDate fromFF = CoDate::FromPacked((2024 << 16) | (3 << 8) | 0xFF);
    EXPECT_EQ(fromFF, CoDate(2024, 3, 1));
}

TEST(CoDate, PackRoundTripAndOrder)
{
    const CoDate d(2026, 12, 14);
    EXPECT_EQ(d.Pack(), (2026 << 16) | (12 << 8) | 14);
    EXPECT_EQ(CoDate::FromPacked(d.Pack()), d);
    // With the year in the top bits, packed values sort like the dates themselves, even where
    // month and day are smaller.
    EXPECT_LT(CoDate(2025, 12, 31).Pack(), CoDate(2026, 1, 1).Pack());
    EXPECT_TRUE(CoDate(2025, 12, 31).IsBefore(CoDate(2026, 1, 1)));
    EXPECT_TRUE(CoDate(2026, 1, 1).IsAfter(CoDate(2025, 12, 31)));
    EXPECT_FALSE(d.IsBefore(d));
    EXPECT_FALSE(d.IsAfter(d));
}

TEST(CoDate, LeapYears)
{
    // 2000 divides by 400 and is a leap year; 1900 and 2100 divide only by 100 and are not.
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(CoDate(2024, 2, 1).GetMonthLength(), 29);
    EXPECT_EQ(CoDate(2100, 2, 1).GetMonthLength(), 28);
}

TEST(CoDate, WeekdaysOfKnownDates)
{
    // Weekdays count from Sunday as 0, so the first day of year 1 is a Monday.
    EXPECT_EQ(CoDate(1, 1, 1).GetWeekday(), 1);
    EXPECT_EQ(CoDate(2000, 1, 1).GetWeekday(), 6);
    EXPECT_EQ(CoDate(2026, 12, 13).GetWeekday(), 0);
    EXPECT_EQ(CoDate(2024, 2, 29).GetWeekday(), 4);
    EXPECT_EQ(CoDate(1970, 1, 1).GetWeekday(), 4);
}

TEST(CoDate, WeekdayStaysInRangeForEveryYear)
{
    // Consecutive days advance the weekday by one, across every year the type holds.
    for (int year = -32768; year <= 32767; year += 97) {
        CoDate d(year, 12, 31);
        const int w = d.GetWeekday();
        // For negative years a plain remainder could come out below zero, so the lower bound is
        // checked as well as the upper.
        ASSERT_GE(w, 0);
        ASSERT_LE(w, 6);
        const int next = d.NextDay().GetWeekday();
        ASSERT_EQ(next, (w + 1) % 7) << year;
        const int m = d.GetDayModulo(28);
        ASSERT_GE(m, 0);
        ASSERT_LT(m, 28);
    }
}

TEST(CoDate, DayModulo)
{
    // The count starts at 0 on the first day of year 1.
    EXPECT_EQ(CoDate(1, 1, 1).GetDayModulo(28), 0);
    CoDate a(2024, 1, 15);
    CoDate b = a;
    for (int i = 0; i < 28; ++i)
        b.Increment();
    // 28 single steps must come back to the same remainder, while one step must not.
    EXPECT_EQ(a.GetDayModulo(28), b.GetDayModulo(28));
    EXPECT_NE(a.GetDayModulo(28), a.NextDay().GetDayModulo(28));
    // Across a leap day, modulo 28 still counts days.
    CoDate c(2024, 2, 20);
    // Ten steps from February 20 pass the 29th and end on March 1.
    for (int i = 0; i < 10; ++i) {
        const int m = c.GetDayModulo(28);
        c.Increment();
        EXPECT_EQ(c.GetDayModulo(28), (m + 1) % 28);
    }
    // Day 0 of the count is a Monday, so a Sunday is 6 modulo 7.
    EXPECT_EQ(CoDate(2026, 12, 13).GetDayModulo(7), 6);
}

TEST(CoDate, DaySteps)
{
    EXPECT_EQ(CoDate(2025, 12, 31).NextDay(), CoDate(2026, 1, 1));
    EXPECT_EQ(CoDate(2024, 3, 1).PrevDay(), CoDate(2024, 2, 29));
    EXPECT_EQ(CoDate(2023, 3, 1).PrevDay(), CoDate(2023, 2, 28));
    EXPECT_EQ(CoDate(2026, 1, 1).PrevDay(), CoDate(2025, 12, 31));
    EXPECT_EQ(CoDate(2024, 4, 30).NextDay(), CoDate(2024, 5, 1));

    CoDate d(2024, 2, 28);
    // The Post forms return the date as it was before the step, the others the date after it. From
    // February 28 this returns the 28th with d on the 29th, then March 1, then March 1 again with
    // d back on the 29th, and finally the 28th.
    EXPECT_EQ(d.PostIncrement(), CoDate(2024, 2, 28));
    EXPECT_EQ(d, CoDate(2024, 2, 29));
    EXPECT_EQ(d.Increment(), CoDate(2024, 3, 1));
    EXPECT_EQ(d.PostDecrement(), CoDate(2024, 3, 1));
    EXPECT_EQ(d.Decrement(), CoDate(2024, 2, 28));
}

TEST(CoDate, MonthAndYearStepsClampTheDay)
{
    // The day is cut to the length of the month reached, so January 31 gives February 29 in a leap
    // year. Stepping back does not restore the 31.
    EXPECT_EQ(CoDate(2024, 1, 31).NextMonth(), CoDate(2024, 2, 29));
    EXPECT_EQ(CoDate(2023, 3, 31).PrevMonth(), CoDate(2023, 2, 28));
    EXPECT_EQ(CoDate(2024, 12, 15).NextMonth(), CoDate(2025, 1, 15));
    EXPECT_EQ(CoDate(2024, 1, 15).PrevMonth(), CoDate(2023, 12, 15));
    EXPECT_EQ(CoDate(2024, 2, 29).NextYear(), CoDate(2025, 2, 28));
    EXPECT_EQ(CoDate(2024, 2, 29).PrevYear(), CoDate(2023, 2, 28));
}

TEST(CoDate, WeekdayNamesAndBufferSizes)
{
    char16_t buffer[16] = {};
    // The size counts characters and includes the terminator: Wednesday has 9 letters and needs
    // 10.
    EXPECT_FALSE(CoDate::GetWeekdayName(buffer, 9, 3, 3));
    EXPECT_TRUE(CoDate::GetWeekdayName(buffer, 10, 3, 3));
    EXPECT_EQ(QString::fromUtf16(buffer), u"Wednesday");
    EXPECT_TRUE(CoDate::GetWeekdayName(buffer, 2, 0, 0));
    EXPECT_EQ(QString::fromUtf16(buffer), u"日");
    EXPECT_FALSE(CoDate::GetWeekdayName(buffer, 1, 0, 0));
    EXPECT_TRUE(CoDate::GetWeekdayName(buffer, 16, 6, 1));
    EXPECT_EQ(QString::fromUtf16(buffer), u"土曜日");
    EXPECT_TRUE(CoDate::GetWeekdayName(buffer, 16, 2, 2));
    EXPECT_EQ(QString::fromUtf16(buffer), u"Tues.");
    // Weekdays run from 0 to 6 and styles from 0 to 3; values outside are refused even when the
    // buffer is large enough.
    EXPECT_FALSE(CoDate::GetWeekdayName(buffer, 16, 7, 0));
    EXPECT_FALSE(CoDate::GetWeekdayName(buffer, 16, -1, 0));
    EXPECT_FALSE(CoDate::GetWeekdayName(buffer, 16, 0, 4));
}

TEST(CoDate, LoadCalendarNamesFillsSundayFirst)
{
    // 0x0411 is the Windows language identifier for Japanese, and 0x0409 below the one for US
    // English.
    ASSERT_EQ(LoadCalendarNames(0x0411), 1);
    const CoCalendarNames& names = GetCalendarNames();
    EXPECT_EQ(names.Day[0], u"日曜日");
    EXPECT_EQ(names.Day[1], u"月曜日");
    EXPECT_EQ(names.AbbrevDay[6], u"土");
    EXPECT_EQ(names.Month[0], u"1月");
    EXPECT_EQ(names.Month[11], u"12月");
    ASSERT_EQ(LoadCalendarNames(0x0409), 1);
    // Asks for the names again after the second load instead of relying on the reference taken
    // before it.
    EXPECT_EQ(GetCalendarNames().Day[0], u"Sunday");
    EXPECT_EQ(GetCalendarNames().AbbrevMonth[8], u"Sep");
    // Puts the Japanese names back, since tests that run later in the same program would otherwise
    // see the English ones.
    LoadCalendarNames(0x0411);
}

} // namespace codatetest
