// The weekday balance and spreading items: row values and the report against hand-worked rosters,
// the property checks of the protocol, the restriction's soundness, storage and names.
#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoWarning.h"
#include "plugins/conditions/Decentralize/DutySpreadItem.h"
#include "plugins/conditions/Decentralize/DutySpreadSet.h"
#include "plugins/conditions/Pardine/WeekdayBalanceItem.h"
#include "plugins/conditions/Pardine/WeekdayBalanceSet.h"
#include "plugins/conditions/tests/ConditionTestWard.h"
#include "testing/ConditionCheck.h"
#include "testing/FakeWard.h"
#include "testing/MiniRun.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutyrowtest {

namespace {

using namespace conditiontest;
using vtest::FakeWard;
using vtest::MiniRun;
using Ids = std::vector<std::int32_t>;

// What the engine and the report make of one staff member's row.
struct Judged
{
    // The engine's value after the allowance is taken off, so it can be 0 while the report still
    // holds a warning.
    int score = 0;
    QString warning; // empty: none
    // Stays -1 when there is no warning. The tests compare against it to tell a missing warning
    // from one with a level.
    int level = -1;
    // Cells the warning points at, 0 without one.
    int positions = 0;
    // Staff the item's own count puts on each side. The rosters judged here hold one person, so
    // one is 1 and the other 0.
    int good = 0, bad = 0;
};

// Judges the same item twice on the same ward: first through a run, for the score, then through
// its report and staff count. The cases keep separate expectations for the two because they treat
// empty days differently. Both the ward and the item must be set up completely before the call.
template <class Item> Judged judge(FakeWard& ward, Item& item)
{
    Judged out;
    MiniRun run(ward);
    run.add(&item);
    EXPECT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    out.score = run.score(&item);
    // The run is ended before the report is asked for, so the score has to be read out above this
    // line.
    run.finish();
    CoItemPtr<CoWarningSet> warnings(new CoWarningSet(&ward));
    item.CountViolations(warnings.get());
    auto* into = static_cast<CoWarningItem*>(warnings->GetItem(0));
    // A missing or empty entry leaves the defaults in place: an empty text, level -1 and no
    // positions.
    if (into && into->GetCount() > 0) {
        // Looking at the first warning is enough, as a roster with one person gives at most one
        // here.
        auto* warning = static_cast<CoWarning*>(into->GetItem(0));
        out.warning = warning->GetName();
        out.level = warning->GetLevel();
        out.positions = warning->GetCount();
        EXPECT_EQ(warning->GetMemo(), item.GetSubName());
        EXPECT_EQ(warning->GetWarningType(), CoWarning::TypeCells);
    }
    const auto counts = item.CountStaff();
    out.good = counts.good;
    out.bad = counts.bad;
    return out;
}

// One person over the 14 days from Monday 1 April; the weekend days are the 6th, 7th, 13th and
// 14th. Cells not named rest.
struct BalanceCase
{
    const char* what;
    // Lower and upper bound for the number of chosen duties on the days that count, both ends
    // included: 1 to 2 accepts a row with two.
    int begin, end;
    // Written over a row that is otherwise all rest. An empty day therefore has to be named with
    // duty 0.
    std::vector<std::pair<int, int>> cells; // period day offset, duty id (0 empty)
    // Taken off the row's value in the score. It doesn't silence the warning.
    int permit;
    BOOL hint;
    int score;
    // Null when the report is expected to stay silent. The text names the distance to the nearer
    // bound.
    const char16_t* warning;
    int positions;
};

// A row outside its bounds is worth 1 however far out it is: no duty against a lower bound of 2 is
// short by 2 and still scores 1. A row with too many lists the cells holding chosen duties, three
// of them for 3 against 2, while a row with too few lists all four weekend days. In the first case
// the engine sees 1 against 3 and scores, but the report adds the two empty days, reaches 3 and
// says nothing.
const BalanceCase kBalanceCases[] = {
    // Open days fill up to the lower bound in the report; the engine counts what stands.
    {"OpenDaysFillTheLowerBound", 3, 5, {{5, kDay}, {6, 0}, {12, 0}}, 0, 0, 1, nullptr, 0},
    {"NoneAllowed", 0, 0, {{5, kDay}}, 0, 0, 1, u"<Staff>10</Staff>さん、平均化設定より1回多いです", 1},
    {"OverTheUpperBound", 2, 2, {{5, kDay}, {6, kNight}, {12, kDay}}, 0, 0, 1,
     u"<Staff>10</Staff>さん、平均化設定より1回多いです", 3},
    {"ShortNamesEveryWeekendDay", 2, 3, {}, 0, 0, 1, u"<Staff>10</Staff>さん、平均化設定より2回足りません", 4},
    {"WeekdaysDoNotCount", 1, 1, {{0, kDay}, {1, kDay}, {5, kDay}}, 0, 0, 0, nullptr, 0},
    {"WithinBounds", 1, 2, {{5, kDay}, {13, kDay}}, 0, 0, 0, nullptr, 0},
    // An allowance larger than the violations gives 0, not less.
    {"AllowanceNeverBelowZero", 2, 2, {}, 3, 0, 0, u"<Staff>10</Staff>さん、平均化設定より2回足りません", 4},
    {"HintKeepsItsLevel", 2, 2, {}, 0, 1, 0, u"<Staff>10</Staff>さん、平均化設定より2回足りません", 4},
};

class BalanceRow : public testing::TestWithParam<BalanceCase>
{};

TEST_P(BalanceRow, RowValueAndReport)
{
    const BalanceCase& c = GetParam();
    FakeWard ward;
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kRest, u"休み", u"休").staff(10, u"山田");
    // Rest goes in first and the named cells overwrite it. Days left empty would count as open to
    // the report and could hide a shortage.
    for (int d = 0; d < ward.periodLength(1); ++d)
        ward.cell(ward.periodDay(d), 10, kRest);
    for (const auto& [offset, duty] : c.cells)
        ward.cell(ward.periodDay(offset), 10, duty);
    CoItemPtr<WeekdayBalanceItem> item(new WeekdayBalanceItem(&ward));
    item->SetDuties({kDay, kNight});
    item->SetCounts(c.begin, c.end);
    item->SetWeeks(0x41); // Saturdays and Sundays that are not holidays
    item->SetTotalPermit(c.permit);
    item->SetIsHint(c.hint);
    item->SetLevel(1);
    const Judged judged = judge(ward, *item);
    EXPECT_EQ(judged.score, c.score);
    EXPECT_EQ(judged.warning, c.warning ? QString::fromUtf16(c.warning) : QString());
    // The hint case expects level 1 too: this item reports a hint at the level it was given,
    // unlike the spreading item, which changes to 4.
    EXPECT_EQ(judged.level, c.warning ? 1 : -1);
    EXPECT_EQ(judged.positions, c.positions);
    // Good and bad follow the report and not the score. With an allowance of 3 the score is 0 and
    // the person is still bad; with open days that fill the lower bound the score is 1 and the
    // person is good.
    EXPECT_EQ(judged.bad, c.warning ? 1 : 0);
    EXPECT_EQ(judged.good, c.warning ? 0 : 1);
}

// The case names become part of the test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, BalanceRow, testing::ValuesIn(kBalanceCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(BalanceReport, ADayWithoutDayInformationMatchesNoWeekRule)
{
    FakeWard ward;
    ward.duty(kDay, u"日勤", u"日").duty(kRest, u"休み", u"休").staff(10, u"山田");
    for (int d = 0; d < ward.periodLength(1); ++d)
        ward.cell(ward.periodDay(d), 10, kRest);
    ward.cell(ward.periodDay(5), 10, kDay);
    CoItemPtr<WeekdayBalanceItem> item(new WeekdayBalanceItem(&ward));
    item->SetDuties({kDay});
    item->SetLevel(1);
    // Neither bounds nor weekdays are set, so this also pins the defaults: the single day duty on
    // Saturday the 6th counts and is one more than the upper bound of 0.
    EXPECT_EQ(judge(ward, *item).score, 1); // bounds 0 and 0
    // Only the information of the day is removed; the duty stays in its cell. The next call starts
    // a new run, and with the day matching no rule the count drops from 1 to 0, which is within
    // the bounds.
    ward.GetDay(ward.periodDay(5))->SetDateInfo(nullptr);
    const Judged judged = judge(ward, *item);
    EXPECT_EQ(judged.score, 0);
    EXPECT_EQ(judged.warning, QString());
}

// Spreading over a period of the given length; the person rests on the days not named.
struct SpreadCase
{
    const char* what;
    // Length of the period. An odd length leaves a middle day that belongs to neither half at
    // first.
    int days;
    // Largest gap between the halves that is still accepted: with 2, three against none is
    // reported and two against none would not be.
    int difference;
    std::vector<std::pair<int, int>> cells;
    int permit;
    BOOL hint;
    int score;
    // Kept apart from the score, since an allowance or a hint can bring the score to 0 while the
    // warning stays, and empty days can do the reverse.
    bool warned;
    int positions;
};

// In the first case days 0 and 1 give the first half 2, days 3 and 4 give the second 0, and middle
// day 2 raises the second to 1; the gap of 1 is over 0. With an empty middle day and one duty in
// the first half, the report makes it 1 against 1. Adding one for each of the two chosen duties
// would make it 1 against 2 and warn wrongly.
const SpreadCase kSpreadCases[] = {
    // Days 1 and 2 count for the first half, the middle day 3 for the second, the smaller.
    {"MiddleGoesToTheSmallerHalf", 5, 0, {{0, kDay}, {1, kDay}, {2, kDay}}, 0, 0, 1, true, 3},
    {"EvenPeriodHasNoMiddle", 4, 0, {{0, kDay}, {3, kDay}}, 0, 0, 0, false, 0},
    {"FourDaysOneHalf", 4, 1, {{0, kDay}, {1, kNight}}, 0, 0, 1, true, 2},
    {"DefaultDifference", 14, 2, {{0, kDay}, {1, kDay}, {2, kDay}}, 0, 0, 1, true, 3},
    {"AllowanceOfOne", 14, 2, {{0, kDay}, {1, kDay}, {2, kDay}}, 1, 0, 0, true, 3},
    // The report fills the lighter half from its empty days; the engine does not.
    {"EmptyDaysFillTheLighterHalf", 14, 2, {{0, kDay}, {1, kDay}, {2, kDay}, {7, 0}, {8, 0}, {9, 0}}, 0, 0, 1, false, 0},
    // An empty middle day may take one chosen duty, not one of each.
    {"EmptyMiddleDayCountsOnce", 5, 0, {{0, kDay}, {2, 0}}, 0, 0, 1, false, 0},
    {"SingleDayPeriod", 1, 0, {{0, kDay}}, 0, 0, 0, false, 0},
    {"HintReportsAtLevelFour", 5, 0, {{0, kDay}, {1, kDay}}, 0, 1, 0, true, 2},
};

class SpreadRow : public testing::TestWithParam<SpreadCase>
{};

TEST_P(SpreadRow, RowValueAndReport)
{
    const SpreadCase& c = GetParam();
    // The first seven days come before the period, so the period itself starts on 1 April and has
    // the length of the case.
    FakeWard ward(CoDate(2024, 3, 25), 7, c.days, 7);
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kRest, u"休み", u"休").staff(10, u"山田");
    for (int d = 0; d < c.days; ++d)
        ward.cell(ward.periodDay(d), 10, kRest);
    for (const auto& [offset, duty] : c.cells)
        ward.cell(ward.periodDay(offset), 10, duty);
    CoItemPtr<DutySpreadItem> item(new DutySpreadItem(&ward));
    item->SetDuties({kDay, kNight});
    item->SetDifference(c.difference);
    item->SetTotalPermit(c.permit);
    item->SetIsHint(c.hint);
    item->SetLevel(2);
    const Judged judged = judge(ward, *item);
    EXPECT_EQ(judged.score, c.score);
    EXPECT_EQ(judged.warning, c.warned ? u"<Staff>10</Staff>さん、勤務が分散していません"_qs : QString());
    // A hint is reported at level 4 in place of the 2 set above.
    EXPECT_EQ(judged.level, c.warned ? (c.hint ? 4 : 2) : -1);
    EXPECT_EQ(judged.positions, c.positions);
    EXPECT_EQ(judged.bad, c.warned ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, SpreadRow, testing::ValuesIn(kSpreadCases),
                         [](const auto& info) { return std::string(info.param.what); });

// The walk alternates between the ends, and an odd middle day comes last, marked 2, when both
// halves have been seen in full. That order matters because the middle goes to the smaller half. A
// range of a single day gives no visit at all, which is why a period of one day can't score.
TEST(SpreadHalves, WalkInwardFromBothEnds)
{
    struct Case
    {
        int first, last;
        std::vector<std::pair<int, int>> visits;
    };
    for (const Case& c : {Case{3, 6, {{3, 0}, {6, 1}, {4, 0}, {5, 1}}}, Case{0, 4, {{0, 0}, {4, 1}, {1, 0}, {3, 1}, {2, 2}}},
                          Case{2, 2, {}}, Case{0, 1, {{0, 0}, {1, 1}}}}) {
        std::vector<std::pair<int, int>> visits;
        DutySpreadItem::walkHalves(c.first, c.last, [&](int index, DutySpreadItem::Half half) {
            visits.emplace_back(index, int(half));
        });
        // Compares the order of the visits as well as their halves.
        EXPECT_EQ(visits, c.visits) << c.first << ".." << c.last;
    }
}

// The protocol on the shared ward, at every level.
struct PropertyCase
{
    const char* what;
    int level;
    BOOL hint;
    // Both values occur in the cases, so the settings for single staff members are tried with
    // everybody taken in and without.
    BOOL allStaffs;
    int permit;
    friend void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.what; }
};

const PropertyCase kPropertyCases[] = {
    {"Level1", 1, 0, 1, 0}, {"Level1Allowance", 1, 0, 0, 2}, {"Level2", 2, 0, 0, 0},
    {"Hint", 1, 1, 0, 1},   {"AbsoluteHint", 0, 1, 1, 0},
};

class DutyRowProperty : public testing::TestWithParam<PropertyCase>
{
  protected:
    // Sets everything the two items share, then compares the change evaluation with a full one for
    // two seeds. What belongs to one kind of item, such as bounds or difference, must be set by
    // the caller beforehand. Person 11 is excluded and person 15 included individually, to go with
    // either value of the setting for all staff.
    void keepsUp(DutyRowItem& item, std::uint32_t seed)
    {
        item.SetDuties({kDay, kCourse});
        item.SetLevel(GetParam().level);
        item.SetIsHint(GetParam().hint);
        item.SetAllStaffs(GetParam().allStaffs);
        item.SetTotalPermit(GetParam().permit);
        item.SetStaffTarget(11, CoConditionItem::TargetExcluded);
        item.SetStaffTarget(15, CoConditionItem::TargetIncluded);
        expectKeepsUp(ward, item, {seed, seed + 1});
    }

    // Every test gets its own fixture and so a newly built ward. As a member, the ward also
    // outlives the items the tests create on it.
    void SetUp() override { buildWard(ward); }
    FakeWard ward;
};

TEST_P(DutyRowProperty, BalanceKeepsUpWithAFullEvaluation)
{
    CoItemPtr<WeekdayBalanceItem> item(new WeekdayBalanceItem(&ward));
    item->SetWeeks(0x7F3E | 0x10000);
    // Rows mostly over, mostly short, a lower bound above the upper (as a stored file may hold),
    // and none allowed: a change moves a row within its standing or across.
    for (const auto& [begin, end] : {std::pair{2, 4}, std::pair{6, 8}, std::pair{5, 3}, std::pair{0, 0}}) {
        // The same item goes through all four pairs of bounds, so a failure has to say which pair
        // was set.
        SCOPED_TRACE(testing::Message() << "bounds " << begin << ".." << end);
        item->SetCounts(begin, end);
        keepsUp(*item, 31);
    }
}

TEST_P(DutyRowProperty, SpreadKeepsUpWithAFullEvaluation)
{
    CoItemPtr<DutySpreadItem> item(new DutySpreadItem(&ward));
    // A narrow difference lets a single change carry a row over the limit or back.
    item->SetDifference(1);
    keepsUp(*item, 41);
}

INSTANTIATE_TEST_SUITE_P(Levels, DutyRowProperty, testing::ValuesIn(kPropertyCases),
                         [](const auto& info) { return std::string(info.param.what); });

// Two people over four days with two duties to choose from.
struct SmallWard : FakeWard
{
    SmallWard() : FakeWard(CoDate(2024, 3, 29), 1, 4, 1)
    {
        duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        staff(10, u"山田").staff(11, u"佐藤");
    }
};

// The fixed duty gives person 10 a count of at least 1, and four days allow at most 4. Bounds 0/0
// lie below that range and 5/5 above it, so both are refused at the start; 1/1, 3/4 and 4/4 can be
// met and must start.
TEST(DutyRowRestrict, BalanceIsSound)
{
    struct Case
    {
        int begin, end;
        MiniRun::StartResult result;
    };
    // The fixed day duty of 10 on the first day: bounds 0/0 cannot be met and say so.
    for (const Case& c : {Case{0, 0, MiniRun::Refused}, Case{1, 1, MiniRun::Started}, Case{3, 4, MiniRun::Started},
                          Case{4, 4, MiniRun::Started}, Case{5, 5, MiniRun::Refused}}) {
        SmallWard ward;
        ward.cell(ward.periodDay(0), 10, kDay, FakeWard::Fixed);
        CoItemPtr<WeekdayBalanceItem> item(new WeekdayBalanceItem(&ward));
        item->SetDuties({kDay});
        item->SetCounts(c.begin, c.end);
        MiniRun run(ward);
        run.add(item.get());
        ASSERT_EQ(run.start(), c.result) << c.begin << "/" << c.end;
        if (c.result == MiniRun::Refused) {
            // The refusal must name this item as its cause. No run has started, so the soundness
            // check is skipped.
            EXPECT_EQ(run.refusedBy(), item.get());
            continue;
        }
        EXPECT_TRUE(vtest::restrictIsSound(run)) << c.begin << "/" << c.end;
    }
}

// The bounds are left at their default of 0 and 0. With no fixed duty in the way the run can
// start, and the day duty must be closed on all four days.
TEST(DutyRowRestrict, BalanceBoundsOfZeroForbidTheChosenDuties)
{
    SmallWard ward;
    CoItemPtr<WeekdayBalanceItem> item(new WeekdayBalanceItem(&ward));
    item->SetDuties({kDay});
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    for (int d = 0; d < 4; ++d)
        EXPECT_TRUE(run.forbidden(run.row(11), run.column(ward.periodDay(d)), run.dutyIndex(kDay))) << d;
    EXPECT_TRUE(vtest::restrictIsSound(run));
}

// Rows within the allowance are still forced, so only an item without one is sound in full.
TEST(DutyRowRestrict, SpreadIsSound)
{
    for (const int permit : {0}) {
        for (const int difference : {0, 1}) {
            SmallWard ward;
            // Person 10 has the day duty fixed on the whole first half, a count of 2. Difference 0
            // then needs 2 in the second half, difference 1 at least 1.
            ward.cell(ward.periodDay(0), 10, kDay, FakeWard::Fixed).cell(ward.periodDay(1), 10, kDay, FakeWard::Fixed);
            CoItemPtr<DutySpreadItem> item(new DutySpreadItem(&ward));
            item->SetDuties({kDay});
            item->SetDifference(difference);
            item->SetTotalPermit(permit);
            MiniRun run(ward);
            run.add(item.get());
            ASSERT_EQ(run.start(), MiniRun::Started) << permit << difference;
            // Difference 0: both days of the second half must take the day duty.
            if (difference == 0) {
                // Checked for difference 0 only. With difference 1 either of the two days may go
                // without the day duty, so neither is forced by itself.
                EXPECT_TRUE(run.forbidden(run.row(10), run.column(ward.periodDay(3)), run.dutyIndex(kNight)));
            }
            EXPECT_TRUE(vtest::restrictIsSound(run)) << permit << difference;
        }
    }
}

// All four days of person 10 are fixed: two day duties in the first half and none in the second, a
// gap of 2 against the accepted 1. Nothing can repair the row. Without an allowance the start is
// refused; an allowance of 1 covers this one row and the run starts.
TEST(DutyRowRestrict, SpreadRefusesAnImpossibleRowBeyondTheAllowance)
{
    for (const int permit : {0, 1}) {
        SmallWard ward;
        for (int d = 0; d < 2; ++d)
            ward.cell(ward.periodDay(d), 10, kDay, FakeWard::Fixed);
        for (int d = 2; d < 4; ++d)
            ward.cell(ward.periodDay(d), 10, kNight, FakeWard::Fixed);
        CoItemPtr<DutySpreadItem> item(new DutySpreadItem(&ward));
        item->SetDuties({kDay});
        item->SetDifference(1);
        item->SetTotalPermit(permit);
        MiniRun run(ward);
        run.add(item.get());
        EXPECT_EQ(run.start(), permit == 0 ? MiniRun::Refused : MiniRun::Started) << permit;
    }
}

TEST(DutyRowValues, StoredLoadedAndNamed)
{
    vtest::TempFolder folder;
    FakeWard ward;
    buildWard(ward);
    CoItemPtr<WeekdayBalanceItem> balance(new WeekdayBalanceItem(&ward));
    EXPECT_EQ(balance->GetName(), u"新しい勤務曜日の平均化"_qs);
    balance->SetDuties({kDay, kNight});
    balance->SetCounts(1, 2);
    balance->SetWeeks(0x41);
    ASSERT_TRUE(vtest::storeObject(*balance, folder.path(), u"b.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    // Loaded into a new item, so the values checked below can't be left over from the one that was
    // stored.
    CoItemPtr<WeekdayBalanceItem> balanceBack(new WeekdayBalanceItem(&ward));
    ASSERT_TRUE(vtest::loadObject(*balanceBack, folder.path(), u"b.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    EXPECT_EQ(balanceBack->GetDuties(), (Ids{kDay, kNight}));
    EXPECT_EQ(balanceBack->GetCountBegin(), 1);
    EXPECT_EQ(balanceBack->GetCountEnd(), 2);
    EXPECT_EQ(balanceBack->GetWeeks(), DWORD(0x41));
    // Two duties are stored, so index 2 is just past the end. Positions outside the list on either
    // side give 0.
    EXPECT_EQ(balanceBack->GetDuty(2), 0);
    EXPECT_EQ(balanceBack->GetDuty(-1), 0);
    struct NameCase
    {
        DWORD weeks;
        const char16_t* name;
    };
    // The mask decides the wording: Monday to Friday together become one word, while two single
    // days are named in full. All kinds of day together use the short forms with commas, and a
    // mask of 0 drops the day part along with its particle.
    for (const NameCase& c : {NameCase{0x7F7F, u"平日,土,日,祝日の日勤と夜勤を 1回から 2回までとする"},
                              NameCase{0x41, u"土曜日と日曜日の日勤と夜勤を 1回から 2回までとする"},
                              NameCase{0x3E | 0x100, u"平日と祝日の日勤と夜勤を 1回から 2回までとする"},
                              NameCase{0x06, u"月曜日と火曜日の日勤と夜勤を 1回から 2回までとする"},
                              NameCase{0, u"日勤と夜勤を 1回から 2回までとする"}}) {
        balance->SetWeeks(c.weeks);
        balance->BuildName();
        // Compared after the ward has turned the markup into plain text, so the duties appear by
        // name.
        EXPECT_EQ(ward.FormatMarkup(balance->GetName(), 0), QString::fromUtf16(c.name)) << c.weeks;
    }

    CoItemPtr<DutySpreadItem> spread(new DutySpreadItem(&ward));
    // The trailing space belongs to the default name and is compared too.
    EXPECT_EQ(spread->GetName(), u"新しい勤務の分散化 "_qs);
    EXPECT_EQ(spread->GetDifference(), 2);
    spread->SetDuties({kNight});
    spread->SetDifference(3);
    ASSERT_TRUE(vtest::storeObject(*spread, folder.path(), u"s.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    CoItemPtr<DutySpreadItem> spreadBack(new DutySpreadItem(&ward));
    ASSERT_TRUE(vtest::loadObject(*spreadBack, folder.path(), u"s.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    EXPECT_EQ(spreadBack->GetDuties(), Ids{kNight});
    EXPECT_EQ(spreadBack->GetDifference(), 3);
    // The name is built from the loaded values, so it also shows that duty and difference came
    // back.
    spreadBack->BuildName();
    EXPECT_EQ(ward.FormatMarkup(spreadBack->GetName(), 0), u"夜勤の前半と後半の回数の差を 3回までとする"_qs);
    spreadBack->BuildMemo();
    EXPECT_EQ(spreadBack->GetMemo(), QString());
    // The memo is empty without an allowance and mentions it once there is one. It changes only
    // when it is built again.
    spreadBack->SetTotalPermit(1);
    spreadBack->BuildMemo();
    EXPECT_EQ(spreadBack->GetMemo(), u"許容回数があります"_qs);
    // An item of the other kind is refused as a source, although both share the same row settings.
    EXPECT_FALSE(spreadBack->CopyFrom(balance.get()));
}

// Each set must create its own kind of item. The default name of the new item tells the kinds
// apart.
TEST(DutyRowModules, SetsMakeTheirOwnItems)
{
    CoItemPtr<WeekdayBalanceSet> balance(new WeekdayBalanceSet);
    CoItemPtr<DutySpreadSet> spread(new DutySpreadSet);
    EXPECT_EQ(balance->GetName(), u"勤務曜日の平均化"_qs);
    EXPECT_EQ(spread->GetName(), u"勤務の分散化"_qs);
    CoItem* added = nullptr;
    ASSERT_TRUE(balance->AddNew(&added));
    EXPECT_EQ(static_cast<CoConditionItem*>(added)->GetName(), u"新しい勤務曜日の平均化"_qs);
    ASSERT_TRUE(spread->AddNew(&added));
    EXPECT_EQ(static_cast<CoConditionItem*>(added)->GetName(), u"新しい勤務の分散化 "_qs);
}

} // namespace

} // namespace dutyrowtest
