// The roster sheet's totals, checked against a roster worked out by hand: three staff over a
// seven-day period with planned and actual duties, a half-day duty, working times, a day
// outside the ward and staff left out of a sum.
#include "SheetFixture.h"

#include "core/model/CoDuty.h"
#include "platform/tests/PrintingFixture.h"

#include <algorithm>

// A namespace of its own: the test files of an area compile together as one unit.
namespace sumstest {

namespace {

using namespace sheettest;
using Place = CoRosterPaper::Place;
using Half = CoRosterPaper::Half;

constexpr int kDay = 3, kNight = 4, kHalf = 5, kOff = 6;

// Day:        0  1  2  3  4  5  6
// A planned:  3  3  4  6  5  -  3     actual: day 1 夜勤, day 2 夜勤
// B planned:  4  6  3  3  3  3  6     actual: day 0 休み
// C planned:  3  5  5  6  -  4  3     not in the ward on day 6
class SumsTest : public printtest::PrintingTest
{
  protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        ward.duty(kDay, u"日勤", u"日")
            .duty(kNight, u"夜勤", u"夜")
            .duty(kHalf, u"半日", u"半")
            .duty(kOff, u"休み", u"休");
        setDuty(kDay, 480, false);
        setDuty(kNight, 960, false);
        setDuty(kHalf, 240, true);
        ward.staff(10, u"A").staff(11, u"B").staff(12, u"C");
        const int plans[3][7] = {{3, 3, 4, 6, 5, 0, 3}, {4, 6, 3, 3, 3, 3, 6}, {3, 5, 5, 6, 0, 4, 3}};
        for (int s = 0; s < 3; ++s)
            for (int d = 0; d < 7; ++d)
                if (plans[s][d])
                    ward.plan(day(d), 10 + s, plans[s][d]);
        ward.actual(day(1), 10, kNight).actual(day(2), 10, kNight).actual(day(0), 11, kOff);
        ward.away(12, day(6), day(6));
        paper->wording().PageStaffs = 5;
        // Names narrower than by default leave the days room for four staff sums.
        paper->wording().StaffChars = 6;
    }
    void setDuty(int id, int minutes, bool halfDay)
    {
        auto* duty = static_cast<CoDuty*>(ward.dutyList()->GetByID(id));
        duty->SetTime(minutes);
        duty->SetShiftClasses(duty->GetShiftClasses() | (halfDay ? 0x8000u : 0u));
    }
    int day(int d) const { return ward.periodDay(d); }
    void prepare() { ASSERT_TRUE(paper->PreparePrinting(&context)); }
    // The text at a place, or "(none)".
    static QString at(const std::vector<CoRosterPaper::SumEntry>& entries, int line, Place place, int column,
                      Half half)
    {
        for (const auto& e : entries) {
            if (e.line == line && e.place == place && e.column == column && e.half == half)
                return e.text;
        }
        return QStringLiteral("(none)");
    }
    // The staff column's upper and lower texts of the three staff rows.
    std::vector<QString> column(int c)
    {
        const auto entries = paper->StaffSumEntries(0, true);
        std::vector<QString> texts;
        for (int line = 1; line <= 3; ++line)
            texts.push_back(at(entries, line, Place::StaffSum, c, Half::Upper) + QStringLiteral("/") +
                            at(entries, line, Place::StaffSum, c, Half::Lower));
        return texts;
    }

    SheetWard ward{SheetWard::Periods{CoDate(2024, 4, 24), 7, 7, 7}};
    PaperPtr paper = sheet(ward);
    SheetContext context;
};

TEST_F(SumsTest, StaffColumnsCountEachRowsCellsByTheCountMode)
{
    addSum(paper->staffSums(), QStringLiteral("日勤"), {kDay}).Count = CoPrtDaySum::PlannedAndChangedActual;
    addSum(paper->staffSums(), QStringLiteral("予定"), {kDay}).Count = CoPrtDaySum::PlannedOnly;
    addSum(paper->staffSums(), QStringLiteral("実績"), {kDay}).Count = CoPrtDaySum::ActualOnly;
    addSum(paper->staffSums(), QStringLiteral("両方"), {kDay}).Count = CoPrtDaySum::PlannedAndActual;
    prepare();
    // A: planned 3, actual 2 (day 1 changed); B: 4 and 4 (its change is not a 日勤); C: day 6 is outside.
    EXPECT_EQ(column(0), qs({u"3/2", u"4/(none)", u"1/(none)"}));
    EXPECT_EQ(column(1), qs({u"3/(none)", u"4/(none)", u"1/(none)"}));
    EXPECT_EQ(column(2), qs({u"2/(none)", u"4/(none)", u"1/(none)"}));
    EXPECT_EQ(column(3), qs({u"3/2", u"4/4", u"1/1"}));
    const auto entries = paper->StaffSumEntries(0, true);
    EXPECT_EQ(at(entries, 0, Place::StaffSum, 2, Half::Whole), QStringLiteral("実績"));
}

TEST_F(SumsTest, AnEmptyPlanCountsAsTheBlankDutyAndEachCellCountsOnce)
{
    // Listing the blank duty before the planned one counts a cell without an actual duty once.
    CoPrtStaffSum& sum = addSum(paper->staffSums(), QStringLiteral("空き"), {1, kDay});
    sum.Count = CoPrtDaySum::PlannedAndActual;
    prepare();
    // A: planned 日勤 or empty on days 0, 1, 5, 6; actual on days 0, 5, 6.
    EXPECT_EQ(column(0)[0], QStringLiteral("4/3"));
    int planned = 0, actual = 0, time = 0;
    EXPECT_TRUE(paper->CountCell(day(3), 0, &planned, &actual, &time, sum)) << "A plans 休み";
    EXPECT_EQ(actual, 0) << "an unlisted plan is not the blank duty";
    EXPECT_TRUE(paper->CountCell(day(0), 0, &planned, &actual, &time, sum));
    EXPECT_EQ(planned, 1);
    EXPECT_EQ(actual, 1);
    EXPECT_EQ(time, 480);
}

TEST_F(SumsTest, HalfDaysAndWorkingTimes)
{
    CoPrtStaffSum& half = addSum(paper->staffSums(), QStringLiteral("換算"), {kDay, kHalf});
    half.HarfDay = 1;
    half.Count = CoPrtDaySum::PlannedOnly;
    addSum(paper->staffSums(), QStringLiteral("時間"), {kDay, kNight}).Time = 1;
    addSum(paper->staffSums(), QStringLiteral("分"), {kDay, kNight}).Time = 11;
    CoPrtStaffSum& off = addSum(paper->staffSums(), QStringLiteral("休"), {kOff});
    off.Time = 1;
    prepare();
    // A: 日勤 on days 0, 1, 6 and 半日 on day 4: 3.5 days. C: day 0 日勤, days 1, 2 半日.
    EXPECT_EQ(column(0), qs({u"3.5/(none)", u"4.0/(none)", u"2.0/(none)"}));
    // A works 日勤 on days 0 and 6 and 夜勤 on days 1 and 2: 2880 minutes; B is off on day 0.
    EXPECT_EQ(column(1), qs({u"4/48:00", u"5/32:00", u"2/24:00"}));
    EXPECT_EQ(column(2), qs({u"4/2880", u"5/1920", u"2/1440"}));
    // 休み has no working time: the lower half stays empty although the actual count differs.
    EXPECT_EQ(column(3), qs({u"1/(none)", u"2/(none)", u"1/(none)"}));
}

TEST_F(SumsTest, StaffLeftOutOfASumCountNothing)
{
    CoPrtStaffSum& sum = addSum(paper->staffSums(), QStringLiteral("日勤"), {kDay});
    sum.Except = {11, 99};
    sum.ALLSTAFF = 0;
    prepare();
    EXPECT_EQ(column(0), qs({u"3/2", u"(none)/(none)", u"1/(none)"}));
    EXPECT_TRUE(paper->IsStaffExcluded(11, sum));
    EXPECT_FALSE(paper->IsStaffExcluded(10, sum));
    sum.ALLSTAFF = 1;
    EXPECT_FALSE(paper->IsStaffExcluded(11, sum)) << "every staff member counts";
    EXPECT_EQ(column(0)[1], QStringLiteral("4/(none)"));
}

TEST_F(SumsTest, DayLinesCountEveryStaffMemberPerDay)
{
    CoPrtStaffSum& day = addSum(paper->daySums(), QStringLiteral("日勤"), {kDay});
    day.SumItem = QStringLiteral("計");
    addSum(paper->staffSums(), QStringLiteral("計"), {kDay});
    prepare();
    const auto entries = paper->DaySumEntries();
    const int line = 5 + 1;
    EXPECT_EQ(at(entries, line, Place::Name, 0, Half::Whole), QStringLiteral("日勤 "));
    std::vector<QString> upper, lower;
    for (int d = 0; d < 7; ++d) {
        upper.push_back(at(entries, line, Place::Day, d, Half::Upper));
        lower.push_back(at(entries, line, Place::Day, d, Half::Lower));
    }
    EXPECT_EQ(upper, qs({u"2", u"1", u"1", u"1", u"1", u"1", u"1"}));
    // Day 1: A's 日勤 became 夜勤, so no 日勤 was worked: 0 is not shown under a plan.
    EXPECT_EQ(lower, (std::vector<QString>(7, QStringLiteral("(none)"))));
    // The grand total of the actual counts under the staff sum it names.
    EXPECT_EQ(at(entries, line, Place::StaffSum, 0, Half::Lower), QStringLiteral("7"));
    day.Ave = 1;
    EXPECT_EQ(at(paper->DaySumEntries(), line, Place::StaffSum, 0, Half::Lower), QStringLiteral("1.0"));
    day.Count = CoPrtDaySum::ActualOnly;
    EXPECT_EQ(at(paper->DaySumEntries(), line, Place::StaffSum, 0, Half::Lower), QStringLiteral("(none)"));
    EXPECT_EQ(at(paper->DaySumEntries(), line, Place::Day, 1, Half::Upper), QStringLiteral("0"));
}

TEST_F(SumsTest, AStaffColumnsGrandTotalStandsOnTheDayLineItNames)
{
    addSum(paper->daySums(), QStringLiteral("夜勤"), {kNight});
    addSum(paper->daySums(), QStringLiteral("日勤"), {kDay});
    CoPrtStaffSum& sum = addSum(paper->staffSums(), QStringLiteral("計"), {kDay});
    sum.SumItem = QStringLiteral("日勤");
    prepare();
    const int line = 5 + 1 + 1;
    // Actual 日勤: A 2, B 4, C 1.
    EXPECT_EQ(at(paper->StaffSumEntries(0, true), line, Place::StaffSum, 0, Half::Upper),
              QStringLiteral("7"));
    EXPECT_EQ(at(paper->StaffSumEntries(0, false), line, Place::StaffSum, 0, Half::Upper),
              QStringLiteral("(none)"))
        << "only on the last page";
    // The average is over the rows on the sheet the sum counts: an excepted id that is not on the
    // sheet changes nothing.
    sum.Ave = 1;
    sum.ALLSTAFF = 0;
    sum.Except = {11, 97, 98, 99};
    EXPECT_EQ(at(paper->StaffSumEntries(0, true), line, Place::StaffSum, 0, Half::Upper),
              QStringLiteral("1.5"));
    sum.Except = {10, 11, 12};
    EXPECT_EQ(at(paper->StaffSumEntries(0, true), line, Place::StaffSum, 0, Half::Upper), QStringLiteral("0"))
        << "nobody counts: no average, the zero text";
    sum.Count = CoPrtDaySum::PlannedOnly;
    EXPECT_EQ(at(paper->StaffSumEntries(0, true), line, Place::StaffSum, 0, Half::Upper),
              QStringLiteral("(none)"));
    sum.Count = 0;
    sum.SumItem = QStringLiteral("ない");
    EXPECT_EQ(at(paper->StaffSumEntries(0, true), line, Place::StaffSum, 0, Half::Upper),
              QStringLiteral("(none)"));
}

TEST(SumText, FormatsTotalsAveragesAndTimes)
{
    SheetWard ward;
    PaperPtr paper = sheet(ward);
    CoPrtStaffSum& plain = addSum(paper->staffSums(), QStringLiteral("p"), {});
    CoPrtStaffSum& half = addSum(paper->staffSums(), QStringLiteral("h"), {});
    half.HarfDay = 1;
    CoPrtStaffSum& hours = addSum(paper->staffSums(), QStringLiteral("t"), {});
    hours.Time = 1;
    CoPrtStaffSum& minutes = addSum(paper->staffSums(), QStringLiteral("m"), {});
    minutes.Time = 11;
    CoPrtStaffSum& zero = addSum(paper->staffSums(), QStringLiteral("z"), {});
    zero.Zero = QStringLiteral("－");
    struct Case
    {
        const CoPrtStaffSum& item;
        int ave;
        int value, divisor;
        bool time;
        const char16_t* text;
    };
    const Case cases[] = {
        {plain, 0, 0, 0, false, u"0"},      {zero, 0, 0, 3, false, u"－"},
        {plain, 0, 7, 2, false, u"7"},      {plain, 1, 7, 2, false, u"3.5"},
        {plain, 1, 7, 0, false, u"7"},      {plain, 1, 7, -1, false, u"7"},
        {half, 0, 5, 0, false, u"0.5"},     {half, 1, 35, 7, false, u"0.5"},
        {hours, 0, 510, 0, true, u" 8:30"}, {hours, 1, 510, 2, true, u" 4:15"},
        {minutes, 0, 510, 0, true, u"510"}, {minutes, 1, 510, 4, true, u"127.5"},
        {hours, 0, 600, 0, false, u"600"},
    };
    for (const Case& c : cases) {
        const_cast<CoPrtStaffSum&>(c.item).Ave = c.ave;
        EXPECT_EQ(CoRosterPaper::SumText(c.value, c.divisor, c.item, c.time), QString::fromUtf16(c.text))
            << c.item.Name.toStdString() << " " << c.value << "/" << c.divisor;
    }
}

} // namespace

} // namespace sumstest
