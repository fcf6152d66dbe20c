// The consecutive working days items: scores, marks and listings against hand-worked rosters, the
// allowances, the protocol's property checks, the restriction and storage.
#include "core/model/CoWarning.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysItem.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkItem.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkSet.h"
#include "plugins/conditions/tests/SequenceTestWard.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace consecutiveworktest {

namespace {

using namespace conditiontest;
using vtest::FakeWard;
using vtest::MiniRun;
using Ids = std::vector<std::int32_t>;

// Duty id 1 is a stored duty, unlike the 0 that the rosters below use for a day with no duty at
// all. The EmptyDuty case relies on the two being different values.
constexpr int kEmptyDuty = 1;

// Builds the item under test. The defaults are one rest duty and level 1, the level that the
// listing checks expect on each warning; the restriction tests pass level 0 instead.
CoItemPtr<ConsecutiveWorkItem> limit(FakeWard& ward, int days, Ids rest = {kRest}, int level = 1)
{
    CoItemPtr<ConsecutiveWorkItem> item(new ConsecutiveWorkItem(&ward));
    item->SetDays(days);
    item->SetRestDuties(rest);
    item->SetLevel(level);
    return item;
}

// A count of zero gives an empty vector, which the history rosters below rely on. A negative count
// would turn into a huge size, so callers keep it at zero or more.
std::vector<int> repeat(int duty, int times)
{
    return std::vector<int>(std::size_t(times), duty);
}

// Joins rosters end to end, so that a case reads as a sum of runs and days off. The left side is
// taken by value and extended, so neither operand changes.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One warning reduced to the run it reports. A run that began before the period has a negative
// start: {-3, 7} covers the three days before the period and its first four.
struct Listed
{
    int start; // days from the period's first day
    int length;
    bool operator==(const Listed&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Listed& r) { return os << r.start << "+" << r.length; }
};

// A roster with its expected outcome in both views: score and marked come from the engine's
// evaluation, listed from the item's own listing. They are kept apart because the two can differ
// for the same cells.
struct ScanCase
{
    const char* what;
    int days;
    Ids rest;
    std::vector<int> history; // the days just before the period
    std::vector<int> cells;   // from the period's first day
    int score;
    std::vector<int> marked; // days from the period's first day
    std::vector<Listed> listed;
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.what; }
};

// Has to stand above kScanCases, which copies it during initialization; objects of one source file
// are initialized in the order they are defined.
const std::vector<int> kDays7 = repeat(kDay, 7);

// A run scores its length minus the limit, while all its days within reach are marked. With limit
// 6, eight days score 8 - 6 = 2 and mark eight cells, and two such runs score 4. With no rest
// duties listed even kRest is a working day, so four of them against limit 3 score 1 and only the
// cell without a duty ends the run.
const ScanCase kScanCases[] = {
    {"SixAllowed", 6, {kRest}, {}, repeat(kDay, 6) + std::vector<int>{kRest}, 0, {}, {}},
    {"SevenMarkAll", 6, {kRest}, {}, kDays7 + std::vector<int>{kRest}, 1, {0, 1, 2, 3, 4, 5, 6}, {{0, 7}}},
    {"EightCountTwo", 6, {kRest}, {}, repeat(kDay, 8) + std::vector<int>{kRest}, 2, {0, 1, 2, 3, 4, 5, 6, 7}, {{0, 8}}},
    {"TwoRunsOfEight", 6, {kRest}, {}, repeat(kDay, 8) + std::vector<int>{kRest} + repeat(kNight, 8) + std::vector<int>{kRest}, 4,
     {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16}, {{0, 8}, {9, 8}}},
    {"NoDutyEndsTheRun", 6, {kRest}, {}, repeat(kDay, 4) + std::vector<int>{0} + repeat(kDay, 4) + std::vector<int>{kRest}, 0, {}, {}},
    {"SecondRestDuty", 3, {kRest, kNight}, {}, repeat(kDay, 3) + std::vector<int>{kNight} + repeat(kDay, 3) + std::vector<int>{kRest}, 0, {}, {}},
    {"NoRestDutiesListed", 3, {}, {}, repeat(kRest, 4) + std::vector<int>{0}, 1, {0, 1, 2, 3}, {{0, 4}}},
    {"RunFromBeforeThePeriod", 6, {kRest}, repeat(kDay, 3), repeat(kDay, 4) + std::vector<int>{kRest}, 1, {-3, -2, -1, 0, 1, 2, 3}, {{-3, 7}}},
    // The scan and the listing look back D days: a run that began earlier is seen from there.
    {"RunLongerThanTheLookBack", 6, {kRest}, repeat(kDay, 7), std::vector<int>{kDay, kRest}, 1, {-6, -5, -4, -3, -2, -1, 0}, {{-6, 7}}},
    {"RunBeforeThePeriodOnly", 6, {kRest}, repeat(kDay, 7), std::vector<int>{kRest}, 0, {}, {}},
    // The empty duty is no duty for the engine but a working day in the listing.
    {"EmptyDuty", 6, {kRest}, {}, repeat(kDay, 3) + std::vector<int>{kEmptyDuty} + repeat(kDay, 3) + std::vector<int>{kRest}, 0, {}, {{0, 7}}},
};

class ConsecutiveWorkScan : public testing::TestWithParam<ScanCase>
{
};

// Runs each roster through the engine and then through the listing, on the same item and ward, so
// that a difference between them shows up in the case that causes it.
TEST_P(ConsecutiveWorkScan, ScoresMarksAndListsAsWorkedByHand)
{
    const ScanCase& c = GetParam();
    auto ward = smallWard(7, 21, 7);
    const int day0 = ward->periodDay(0);
    for (const int person : {10, 11}) { // 11 is excluded below: neither scored nor listed
        // Shifts the history back by its own length so that its last entry falls on the day before
        // the period: three entries start at day0 - 3.
        fill(*ward, person, day0 - int(c.history.size()), c.history);
        fill(*ward, person, day0, c.cells);
    }
    auto item = limit(*ward, c.days, c.rest);
    TargetScore scored;
    // A fatal assertion inside a helper leaves only that helper. The wrapper ends the test here
    // too, so the checks below never read a half-filled result.
    ASSERT_NO_FATAL_FAILURE(scoreTarget(*ward, item.get(), scored));
    EXPECT_EQ(scored.score, c.score);
    EXPECT_EQ(scored.marked, c.marked);
    EXPECT_EQ(scored.excludedState, 0);

    CoItemPtr<CoWarningSet> warnings(new CoWarningSet(ward.get()));
    EXPECT_EQ(item->CountViolations(warnings.get()), int(c.listed.size()));
    auto* into = static_cast<CoWarningItem*>(warnings->GetItem(0));
    ASSERT_NE(into, nullptr);
    std::vector<Listed> listed;
    for (int w = 0; w < into->GetCount(); ++w) {
        auto* warning = static_cast<CoWarning*>(into->GetItem(w));
        auto* first = static_cast<CoWarningPos*>(warning->GetItem(0));
        ASSERT_NE(first, nullptr);
        // A warning holds one position per day of the run, so the position count is the run's
        // length. The check on the last position's date further down confirms that the days are
        // consecutive.
        const Listed r{first->GetDate() - day0, warning->GetCount()};
        listed.push_back(r);
        EXPECT_EQ(warning->GetName(), QStringLiteral("<Staff>10</Staff>さん、<Date>%1</Date>から%2日間連続勤務です")
                                          .arg(first->GetDate())
                                          .arg(r.length));
        EXPECT_EQ(warning->GetWarningType(), CoWarning::TypeCells);
        EXPECT_EQ(warning->GetLevel(), 1);
        // The position carries the person's index in the staff order, not the id: person 10 is
        // index 0.
        EXPECT_EQ(first->GetStaff(), 0);
        auto* last = static_cast<CoWarningPos*>(warning->GetItem(warning->GetCount() - 1));
        EXPECT_EQ(last->GetDate(), first->GetDate() + r.length - 1);
    }
    EXPECT_EQ(listed, c.listed);
    // With limit 6 and a period of 21 days, 21 + 2 * 6 = 33 days are examined. A run counts as one
    // violation however long it is, so the case with two runs of eight gives 2 violated and 31
    // kept.
    const auto counts = item->list(nullptr);
    EXPECT_EQ(counts.violated, int(c.listed.size()));
    EXPECT_EQ(counts.warnings, 0);
    // Every targeted person's days from D before the period to D after it are examined.
    EXPECT_EQ(counts.kept + counts.violated, ward->periodLength(1) + 2 * c.days);
}

// The what texts become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ConsecutiveWorkScan, testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.what); });

// The allowances on runs of person 10 and 11: the score and the listed levels, in order.
struct PermitCase
{
    const char* what;
    // A staffPermit of 0 switches the allowances off, and totalPermit then has no effect on the
    // score.
    int staffPermit, totalPermit;
    BOOL hint;
    std::vector<int> runs10, runs11; // lengths of runs, each followed by a day off
    int score;
    // Expected warning levels in listing order: 1 is the item's own level, 3 a run covered by the
    // allowances, 4 a run of a hint item.
    std::vector<int> levels10, levels11;
};

TEST(ConsecutiveWork, AllowancesScoreAndLevelAsWorkedByHand)
{
    // The limit is 5, so a run of 6 is one over and a run of 7 two over. The scores follow the
    // arithmetic of StaffAllowance::settle. In OneOverAllowed the total is 1 + 2 = 3, within 5,
    // but person 11 is one beyond the personal allowance, so the score is 1. In TotalZero the
    // excess over the total, 3 - 0 = 3, is larger than that 1 and becomes the score. In
    // TotalExceeded nobody passes the personal allowance, yet 2 - 1 = 1 remains.
    const PermitCase cases[] = {
        {"OneOverAllowed", 1, 5, 0, {6}, {7}, 1, {3}, {1}},
        {"TotalZero", 1, 0, 0, {6}, {7}, 3, {1}, {1}},
        {"SecondOneOverTakesTheLevel", 1, 5, 0, {6, 6}, {}, 1, {3, 1}, {}},
        {"TwoAllowed", 2, 5, 0, {6, 6}, {}, 0, {3, 3}, {}},
        {"TotalExceeded", 1, 1, 0, {6}, {6}, 1, {1}, {1}},
        {"NoAllowance", 0, 0, 0, {6}, {8}, 4, {1}, {1}},
        {"Hint", 0, 0, 1, {6}, {}, 0, {4}, {}},
        {"HintAllowed", 1, 5, 1, {6}, {}, 0, {4}, {}},
    };
    for (const PermitCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto ward = smallWard(7, 21, 7);
        // Person 10's runs are paired with index 0 and person 11's with the other index when the
        // levels are sorted below.
        for (const auto& [person, runs] : {std::pair{10, c.runs10}, std::pair{11, c.runs11}}) {
            int day = ward->periodDay(0);
            for (const int length : runs) {
                fill(*ward, person, day, repeat(kDay, length) + std::vector<int>{kRest});
                // Steps over the run and its closing day off: with {6, 6} the second run starts on
                // day 7 and its day off falls on day 13, well within the 21 days.
                day += length + 1;
            }
        }
        auto item = limit(*ward, 5);
        item->SetStaffPermit(c.staffPermit);
        item->SetTotalPermit(c.totalPermit);
        item->SetIsHint(c.hint);
        MiniRun run(*ward);
        run.add(item.get());
        ASSERT_EQ(run.start(), MiniRun::Started);
        run.evaluate();
        EXPECT_EQ(run.score(item.get()), c.score);
        run.finish();
        CoItemPtr<CoWarningSet> warnings(new CoWarningSet(ward.get()));
        item->CountViolations(warnings.get());
        auto* into = static_cast<CoWarningItem*>(warnings->GetItem(0));
        std::vector<int> levels10, levels11;
        for (int w = 0; w < into->GetCount(); ++w) {
            auto* warning = static_cast<CoWarning*>(into->GetItem(w));
            // Splits the warnings by staff index, keeping their order within each person. That
            // order matters in SecondOneOverTakesTheLevel, where the first run is allowed (3) and
            // the second is not (1).
            const bool first = static_cast<CoWarningPos*>(warning->GetItem(0))->GetStaff() == 0;
            (first ? levels10 : levels11).push_back(warning->GetLevel());
        }
        EXPECT_EQ(levels10, c.levels10);
        EXPECT_EQ(levels11, c.levels11);
    }
}

// Fewer days before the period than the limit looks back: nothing before the first is read.
TEST(ConsecutiveWork, ShortHistoryIsNotReadBeforeItsFirstDay)
{
    // Tried without and with an allowance, since the allowance changes how many days the item asks
    // for and how the totals are kept.
    for (const int permit : {0, 1}) {
        SCOPED_TRACE(permit);
        auto ward = smallWard(2, 14, 7);
        // Two days of history and five of the period make a run of seven, one over the limit of 6.
        // The item asks for seven days before the period but the ward has only two.
        fill(*ward, 10, ward->periodDay(0, 0), repeat(kDay, 2 + 5) + std::vector<int>{kRest});
        ward->cell(ward->periodDay(0, 0), 11, kDay, FakeWard::Fixed).cell(ward->periodDay(1, 0), 11, kDay, FakeWard::Fixed);
        auto item = limit(*ward, 6, {kRest}, 0);
        item->SetStaffPermit(permit);
        MiniRun run(*ward);
        run.add(item.get());
        ASSERT_EQ(run.start(), MiniRun::Started);
        // Columns begin at the first day of the history, so columns 0 and 1 lie before the period
        // and any read further back would leave the row.
        EXPECT_EQ(run.context().PeriodFirstColumn, 2);
        run.evaluate();
        // RowState holds the count before any allowance is taken off, so it is 1 for both values
        // of permit.
        EXPECT_EQ(run.work(item.get()).RowState[run.row(10)], 1);
        EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = 5, .changes = 500}));
    }
}

TEST(ConsecutiveWork, RestrictionForbidsAForcedRunBeyondTheLimit)
{
    struct Case
    {
        const char* what;
        int fixedDays;
        int staffPermit;
        int level;
        bool forbidden;
    };
    // The fixed days start on period day 3, so a fourth one is day 6, the first beyond the limit
    // of 3. With only three fixed, day 6 could still become a day off and keeps its duties. The
    // last two cases repeat the four fixed days with an allowance or at level 1, and then nothing
    // is forbidden.
    const Case cases[] = {
        {"FourFixed", 4, 0, 0, true},
        {"ThreeFixed", 3, 0, 0, false},
        {"Allowance", 4, 1, 0, false},
        {"Level1", 4, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ward = smallWard(7, 14, 0);
        fill(*ward, 10, ward->periodDay(3), repeat(kDay, c.fixedDays), FakeWard::Fixed);
        auto item = limit(*ward, 3, {kRest}, c.level);
        item->SetStaffPermit(c.staffPermit);
        MiniRun run(*ward);
        run.add(item.get());
        run.start();
        const int fourth = run.column(ward->periodDay(6));
        EXPECT_EQ(run.forbidden(run.row(10), fourth, run.dutyIndex(kDay)), c.forbidden);
        // Day 5 is the third day of the run, still within the limit, so it must stay allowed in
        // every case.
        EXPECT_FALSE(run.forbidden(run.row(10), run.column(ward->periodDay(5)), run.dutyIndex(kDay)));
    }
}

// The run the days before the period end counts on into it: a day that must be worked beyond
// the limit loses its working duties, while a day that can still be a day off stays free.
TEST(ConsecutiveWork, RestrictionCountsTheRunEndingTheDayBeforeThePeriod)
{
    struct Case
    {
        const char* what;
        int history;  // working days ending the day before the period
        bool fixed;   // day 1 fixed to a working duty
        bool forbidden;
    };
    const Case cases[] = {
        {"ThreeBeforeDayOneFree", 3, false, false},
        {"ThreeBeforeDayOneFixed", 3, true, true},
        {"TwoBeforeDayOneFixed", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ward = smallWard(3, 14, 0);
        // Pads the front of the three-day history with days off so that the working days always
        // end right before the period: a history of 2 gives one day off, then two working days.
        fill(*ward, 10, ward->periodDay(0, 0), repeat(kRest, 3 - c.history) + repeat(kDay, c.history));
        // Only the cell's kind separates the first two cases. The duty is the same, but a planned
        // cell can still be changed to a day off, while a fixed one makes the run 3 + 1 = 4
        // against a limit of 3.
        ward->cell(ward->periodDay(0), 10, kDay, c.fixed ? FakeWard::Fixed : FakeWard::Planned);
        auto item = limit(*ward, 3, {kRest}, 0);
        MiniRun run(*ward);
        run.add(item.get());
        run.start();
        const int row = run.row(10), day1 = run.column(ward->periodDay(0));
        EXPECT_EQ(run.forbidden(row, day1, run.dutyIndex(kDay)), c.forbidden);
        // For the cell that is not fixed, the other duties are checked as well, so that a
        // restriction aimed at the wrong duty would be noticed.
        if (!c.fixed) {
            EXPECT_FALSE(run.forbidden(row, day1, run.dutyIndex(kNight)));
            EXPECT_FALSE(run.forbidden(row, day1, run.dutyIndex(kRest)));
        }
        // The second day is not fixed, so it can always end the run and must stay allowed, even
        // where the run has already reached the limit.
        EXPECT_FALSE(run.forbidden(row, run.column(ward->periodDay(1)), run.dutyIndex(kDay)));
    }
}

TEST(ConsecutiveWork, RestrictionIsSoundOnSmallInstances)
{
    for (const int days : {1, 2}) {
        // Listing night as a rest duty changes the meaning of the same cells: person 10's night on
        // the day before the period then ends the run instead of extending it, and person 11's
        // fixed night is a day off.
        for (const Ids& rest : {Ids{kRest}, Ids{kRest, kNight}}) {
            auto ward = smallWard(2, 3, 1);
            ward->cell(ward->periodDay(0, 0), 10, kDay).cell(ward->periodDay(1, 0), 10, kNight);
            ward->cell(ward->periodDay(1), 10, kDay, FakeWard::Fixed);
            ward->cell(ward->periodDay(0), 11, kNight, FakeWard::Fixed);
            auto item = limit(*ward, days, rest, 0);
            MiniRun run(*ward);
            run.add(item.get());
            run.start();
            EXPECT_TRUE(vtest::restrictIsSound(run)) << days;
        }
    }
}

class ConsecutiveWorkProperty : public testing::TestWithParam<PropertyCase>
{
};

TEST_P(ConsecutiveWorkProperty, KeepsUpWithAFullEvaluation)
{
    auto ward = historyWard(GetParam().history);
    // A limit of only two days makes random changes cross it often, in both directions.
    auto item = limit(*ward, 2, {kRest});
    configure(*item, GetParam());
    checkKeepsUp(*ward, item.get());
}

INSTANTIATE_TEST_SUITE_P(Levels, ConsecutiveWorkProperty, testing::ValuesIn(kSequenceCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ConsecutiveWork, DutiesAndDaysAroundThePeriod)
{
    auto ward = smallWard(7, 14, 7);
    auto item = limit(*ward, 6, {kRest, kNight});
    // Entry i + 1 belongs to index i. An index before the first rest duty or past the last must
    // answer 0.
    const int expected[] = {0, kRest, kNight, 0};
    for (int i = -1; i <= 2; ++i)
        EXPECT_EQ(item->GetDuty(i), expected[i + 1]) << i;
    EXPECT_EQ(item->GetDutyCount(), 2);
    EXPECT_EQ(item->GetDaysBefore(), 7);
    EXPECT_EQ(item->GetDaysAfter(), 6);
    item->SetStaffPermit(1);
    // An allowance makes the item ask for one more day after the period, 7 instead of 6 at this
    // limit.
    EXPECT_EQ(item->GetDaysAfter(), 7);
}

TEST(ConsecutiveWork, StoresItsSettingsAndBuildsItsName)
{
    auto ward = smallWard(7, 14, 7);
    CoItemPtr<ConsecutiveWorkItem> fresh(new ConsecutiveWorkItem(ward.get()));
    EXPECT_EQ(fresh->GetName(), QStringLiteral("新しい連続勤務日数"));
    EXPECT_EQ(fresh->GetDays(), 6);
    // With no rest duties set, the text starts directly at 以外, with no separator left in front of
    // it.
    fresh->UpdateName();
    EXPECT_EQ(fresh->GetName(), QStringLiteral("以外の連続勤務を 6日間までとする"));

    auto item = limit(*ward, 12, {5, 7});
    item->SetStaffPermit(2);
    item->UpdateName();
    // The name carries duty ids in tags, not the duties' own names, so ids unknown to the ward
    // work here.
    EXPECT_EQ(item->GetName(), QStringLiteral("<Duty>5</Duty>、<Duty>7</Duty>以外の連続勤務を 12日間までとする"));
    vtest::TempFolder folder;
    // The target is a new item, whose default of 6 days differs from the stored 12, so a load that
    // did nothing would fail.
    CoItemPtr<ConsecutiveWorkItem> loaded(new ConsecutiveWorkItem(ward.get()));
    roundTrip(folder, *item, *loaded);
    EXPECT_EQ(loaded->GetDays(), 12);
    EXPECT_EQ(loaded->GetRestDuties(), (Ids{5, 7}));
    EXPECT_EQ(loaded->GetStaffPermit(), 2);
    EXPECT_EQ(loaded->GetName(), item->GetName());
    // Loads a shorter list over the one already in the target: the result must be {5} alone, so
    // loading replaces the list and does not append to it.
    item->SetRestDuties({5});
    roundTrip(folder, *item, *loaded);
    EXPECT_EQ(loaded->GetRestDuties(), Ids{5});

    // A stored condition without the day limit leaves the item's own.
    CoItemPtr<ConsecutiveHolidaysItem> other(new ConsecutiveHolidaysItem(ward.get()));
    CoItemPtr<ConsecutiveWorkItem> keeps(new ConsecutiveWorkItem(ward.get()));
    // Four differs from the default of 6, so the check also catches a load that resets the limit
    // to its default.
    keeps->SetDays(4);
    vtest::TempFolder otherFolder;
    roundTrip(otherFolder, *other, *keeps);
    EXPECT_EQ(keeps->GetDays(), 4);

    ConsecutiveWorkSet set;
    EXPECT_EQ(set.GetName(), QStringLiteral("連続勤務日数"));
    EXPECT_EQ(set.IsSupported(1), 1);
    // Zero is the answer SequenceSet::ShowAbout gives for a kind without an about box, before it
    // reaches the base set.
    EXPECT_EQ(set.ShowAbout(0, 0), 0);
}

} // namespace

} // namespace consecutiveworktest
