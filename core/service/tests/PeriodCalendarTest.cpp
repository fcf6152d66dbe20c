// The three periods a ward opens with, their day array and the period questions.
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoHoliday.h"
#include "core/service/tests/WardFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace periodcalendartest {

namespace {

using vtest::packed;
using PeriodTest = vtest::WardTest;

// One ward setting with a date to open it at and the bounds expected for the previous, current and
// next period. The end of the previous period and the start of the next are not listed, since the
// test derives them from begin and end.
struct BoundsCase
{
    // Becomes the last part of the generated test name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* what;
    vtest::WardSettings ward;
    PackedDate date;
    PackedDate prevBegin, begin, end, nextEnd;
    int days; // of the current period
    // All three periods together, from prevBegin to nextEnd inclusive: 31 + 29 + 31 = 91 around
    // February 2004.
    int dayCount;
};

class PeriodBoundsTest : public vtest::WardTest, public ::testing::WithParamInterface<BoundsCase>
{
};

TEST_P(PeriodBoundsTest, OpenLaysOutThreePeriods)
{
    const BoundsCase& c = GetParam();
    const int ward = folder.addWard(c.ward);
    ASSERT_EQ(service->OpenWard(ward, c.date, QString(), 0), 1) << messages.texts().size();
    // Codes 10 to 15 answer with packed dates as plain integers: begin and end of the previous,
    // the current and the next period, in that order.
    EXPECT_EQ(PackedDate(service->GetPeriodInfo(10)), c.prevBegin);
    EXPECT_EQ(PackedDate(service->GetPeriodInfo(11)), c.begin);
    EXPECT_EQ(PackedDate(service->GetPeriodInfo(14)), c.end);
    EXPECT_EQ(PackedDate(service->GetPeriodInfo(15)), c.nextEnd);
    EXPECT_EQ(service->GetPeriodInfo(2), c.days);
    EXPECT_EQ(service->GetDayCount(), c.dayCount);
    EXPECT_EQ(service->GetBeginDate(), c.begin);
    // The periods follow each other without a gap.
    EXPECT_EQ(PackedDate(service->GetPeriodInfo(12)), CoDate::FromPacked(c.end).NextDay().Pack());
    EXPECT_EQ(PackedDate(service->GetPeriodInfo(13)), CoDate::FromPacked(c.begin).PrevDay().Pack());
    // The day array starts with the previous period, so index 0 is not the current period's first
    // day. Code 5 gives the index of that day, 31 when January comes before.
    EXPECT_EQ(service->GetDayDate(0), c.prevBegin);
    EXPECT_EQ(service->GetDayDate(c.dayCount - 1), c.nextEnd);
    EXPECT_EQ(service->GetDayDate(service->GetPeriodInfo(5)), c.begin);
}

// With next at 0 the current period begins in the month of the date asked for, even when that day
// is still ahead: start 28 and 2004-12-01 give 2004-12-28. With next at 1 it begins in the month
// before: start 15 and 2004-02-03 give 2004-01-15.
vtest::WardSettings month(int start, BOOL next = 0)
{
    vtest::WardSettings w;
    w.monthStart = start;
    w.monthNext = next;
    return w;
}

// The start fixes the grid of 28-day cycles in both directions. In the rows below the current
// period is the first cycle that begins on or after the date: from 2004-04-05 the date 2004-04-10
// gives 2004-05-03, 2004-05-31 gives itself, and 2004-03-01 gives 2004-03-08, one cycle before the
// start.
vtest::WardSettings fourWeeks(PackedDate start)
{
    vtest::WardSettings w;
    w.range = CoSection::RangeFourWeeks;
    w.fourWeekStart = start;
    return w;
}

INSTANTIATE_TEST_SUITE_P(
    Wards, PeriodBoundsTest,
    ::testing::Values(
        BoundsCase{"month_leap_february", month(1), packed(2004, 2, 10), packed(2004, 1, 1),
                   packed(2004, 2, 1), packed(2004, 2, 29), packed(2004, 3, 31), 29, 91},
        BoundsCase{"month_february_common_year", month(1), packed(2003, 2, 28), packed(2003, 1, 1),
                   packed(2003, 2, 1), packed(2003, 2, 28), packed(2003, 3, 31), 28, 90},
        BoundsCase{"month_from_the_15th_of_the_following_month", month(15, 1), packed(2004, 2, 3),
                   packed(2003, 12, 15), packed(2004, 1, 15), packed(2004, 2, 14), packed(2004, 3, 14), 31,
                   91},
        BoundsCase{"month_across_the_year", month(28), packed(2004, 12, 1), packed(2004, 11, 28),
                   packed(2004, 12, 28), packed(2005, 1, 27), packed(2005, 2, 27), 31, 92},
        BoundsCase{"four_weeks_mid_cycle", fourWeeks(packed(2004, 4, 5)), packed(2004, 4, 10),
                   packed(2004, 4, 5), packed(2004, 5, 3), packed(2004, 5, 30), packed(2004, 6, 27), 28, 84},
        BoundsCase{"four_weeks_on_a_cycle_start", fourWeeks(packed(2004, 4, 5)), packed(2004, 5, 31),
                   packed(2004, 5, 3), packed(2004, 5, 31), packed(2004, 6, 27), packed(2004, 7, 25), 28, 84},
        BoundsCase{"four_weeks_before_the_cycle_was_set", fourWeeks(packed(2004, 4, 5)), packed(2004, 3, 1),
                   packed(2004, 2, 9), packed(2004, 3, 8), packed(2004, 4, 4), packed(2004, 5, 2), 28, 84}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PeriodTest, PeriodQuestionsByCode)
{
    const int ward = folder.addWard(month(1));
    // With no ward open each of these codes gives -1, also 0 and 16, which give 0 once a ward is
    // open.
    for (int code : {0, 1, 5, 9, 11, 15, 16})
        EXPECT_EQ(service->GetPeriodInfo(code), -1) << code;
    ASSERT_EQ(service->OpenWard(ward, packed(2004, 2, 10), QString(), 0), 1);
    // Codes 1 to 3 are the lengths of the three periods, 4 to 6 the index of their first day and 7
    // to 9 of their last. For February 2004 the middle one has 29 days, from 31 to 31 + 29 - 1 =
    // 59. An unknown code gives 0 here, the same value as the valid answer to code 4.
    const struct
    {
        int code;
        int value;
    } table[] = {{0, 0},  {1, 31}, {2, 29}, {3, 31}, {4, 0},  {5, 31},
                 {6, 60}, {7, 30}, {8, 59}, {9, 90}, {16, 0}, {-1, 0}};
    for (const auto& row : table)
        EXPECT_EQ(service->GetPeriodInfo(row.code), row.value) << row.code;
    service->CloseWard();
    EXPECT_EQ(service->GetPeriodInfo(2), -1);
}

TEST_F(PeriodTest, DayMarksOfAMonthWardWithFourWeekCycles)
{
    vtest::WardSettings w = month(1);
    // A month ward can show four-week cycles beside its own periods. They run on their own grid,
    // so period marks and cycle marks are gathered separately.
    w.use4WeekSep = 1;
    w.fourWeekStart = packed(2004, 1, 5);
    const int ward = folder.addWard(w);
    ASSERT_EQ(service->OpenWard(ward, packed(2004, 2, 10), QString(), 0), 1);
    std::vector<int> periodStarts, periodEnds, cycleStarts, cycleEnds;
    for (int i = 0; i < service->GetDayCount(); ++i) {
        const CoCalendarDay* day = service->GetDay(i);
        if (day->IsPeriodStart())
            periodStarts.push_back(i);
        if (day->IsPeriodEnd())
            periodEnds.push_back(i);
        if (day->IsFourWeekStart())
            cycleStarts.push_back(i);
        if (day->IsFourWeekEnd())
            cycleEnds.push_back(i);
        // January fills 0 to 30, February 31 to 59 and March 60 to 90.
        const int expectedPeriod = i < 31 ? 0 : i < 60 ? 1 : 2;
        EXPECT_EQ(day->GetPeriodIndex(), expectedPeriod) << i;
        // The calendar day and the service must hand out the same object, not two equal ones, or
        // an edit made through one would not show in the other.
        EXPECT_EQ(day->GetDateInfo(), service->GetDayInfo(i));
        ASSERT_NE(day->GetDateInfo(), nullptr) << i;
        EXPECT_EQ(day->GetDateInfo()->GetDate(), day->GetDate());
    }
    EXPECT_EQ(periodStarts, (std::vector<int>{0, 31, 60}));
    EXPECT_EQ(periodEnds, (std::vector<int>{30, 59, 90}));
    // 2004-01-05 is day 4; the cycles run on across the month bounds.
    EXPECT_EQ(cycleStarts, (std::vector<int>{4, 32, 60, 88}));
    // The first end, at day 3, belongs to a cycle begun before the array. The cycle begun at 88
    // has no end mark, since 88 + 27 lies past the last index, 90.
    EXPECT_EQ(cycleEnds, (std::vector<int>{3, 31, 59, 87}));
}

// Here the cycle is the period itself, so only the period marks are set. The 84 days split evenly,
// so index / 28 gives the period and index % 28 the place within it.
TEST_F(PeriodTest, FourWeekWardsHaveNoCycleMarks)
{
    const int ward = folder.addWard(fourWeeks(packed(2004, 4, 5)));
    ASSERT_EQ(service->OpenWard(ward, packed(2004, 4, 10), QString(), 0), 1);
    for (int i = 0; i < service->GetDayCount(); ++i) {
        const CoCalendarDay* day = service->GetDay(i);
        EXPECT_FALSE(day->IsFourWeekStart() || day->IsFourWeekEnd()) << i;
        EXPECT_EQ(day->IsPeriodStart(), i % 28 == 0) << i;
        EXPECT_EQ(day->IsPeriodEnd(), i % 28 == 27) << i;
        EXPECT_EQ(day->GetPeriodIndex(), i / 28) << i;
    }
}

TEST_F(PeriodTest, APeriodKindNeitherMonthNorFourWeeksOpensNothing)
{
    vtest::WardSettings w;
    // Opening must refuse a range it does not know with one message and leave no ward open.
    w.range = 3;
    const int ward = folder.addWard(w);
    EXPECT_EQ(service->OpenWard(ward, packed(2004, 4, 10), QString(), 0), 0);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("４週範囲未対応")});
    EXPECT_EQ(service->IsWardOpen(), 0);
    // Nothing is held: another process could take the ward now.
    CoLockFile lock;
    EXPECT_EQ(lock.Lock(dataFolder + QStringLiteral("/ward"), 1), 1);
    EXPECT_EQ(lock.Lock(dataFolder + QStringLiteral("/common"), 1), 1);
}

TEST_F(PeriodTest, NewDayInformationTakesTheHolidayRules)
{
    CoHolidays* holidays = nullptr;
    service->GetHolidays(&holidays);
    CoItem* item = nullptr;
    holidays->AddNew(&item);
    auto* rule = static_cast<CoHoliday*>(item);
    rule->SetName(QStringLiteral("建国記念の日"));
    rule->SetMonth(2);
    rule->SetDay(11);
    rule->SetKind(1);
    rule->SetSundayNext(1);
    rule->SetColor(0x00FF00);
    // The rule is stored before the ward is opened, because days with no saved roster get their
    // marks while it opens.
    ASSERT_EQ(service->SaveHolidays(holidays), 1);
    const int ward = folder.addWard(month(1));
    // 2007-02-11 is a Sunday, so the Monday after is its substitute.
    ASSERT_EQ(service->OpenWard(ward, packed(2007, 2, 1), QString(), 0), 1);
    const struct
    {
        PackedDate date;
        QString info;
        COLORREF color;
        DWORD kind;
        int isTrue;
    } table[] = {
        {packed(2007, 2, 11), QStringLiteral("建国記念の日"), 0x00FF00, 1, 1},
        {packed(2007, 2, 12), QStringLiteral("日曜振替"), 0x00FF00, 1, 0},
        {packed(2007, 2, 13), QString(), 0xFFFFFFFF, 1, 0},
    };
    // The substitute day takes the rule's colour and kind but its own text, and GetTrue is 1 on
    // the holiday itself only. The kind is 1 on the plain day too, so it does not tell a holiday
    // from another day.
    for (const auto& row : table) {
        const CoDateInfo* info = service->GetDayInfo(service->GetDayIndex(row.date));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetInfo(), row.info);
        EXPECT_EQ(info->GetColor(), row.color);
        EXPECT_EQ(info->GetKind(), row.kind);
        EXPECT_EQ(info->GetTrue(), row.isTrue);
    }
    // Marks filled in while opening are not an edit: the current period, index 1, stays
    // unmodified.
    EXPECT_EQ(service->GetPeriodModified(1), 0);
}

} // namespace

} // namespace periodcalendartest
