// The forbidden duty sequence items: scores, marks and listings against hand-worked rosters, the
// allowances, the protocol's property checks, the restriction and storage.
#include "core/model/CoWarning.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternSet.h"
#include "plugins/conditions/tests/SequenceTestWard.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace forbiddenpatterntest {

namespace {

using namespace conditiontest;
using vtest::FakeWard;
using vtest::MiniRun;
using Ids = std::vector<std::int32_t>;

// Puts list k at pattern position k and leaves the rest at its defaults, so each test sets only
// what it is about. Scoring is tested at level 1 and the restriction at level 0. The item holds a
// pointer to the ward, so tests create the ward first and let it outlive the item.
CoItemPtr<ForbiddenPatternItem> pattern(FakeWard& ward, std::vector<Ids> lists, int level = 1)
{
    CoItemPtr<ForbiddenPatternItem> item(new ForbiddenPatternItem(&ward));
    for (int k = 0; k < int(lists.size()); ++k)
        item->SetList(k, lists[std::size_t(k)]);
    item->SetLevel(level);
    return item;
}

struct ScanCase
{
    const char* what;
    std::vector<Ids> lists;
    // One day outside the mask drops the whole window. With 0x003E, nights on Friday and Saturday
    // score nothing, while nights on Thursday and Friday score 1.
    DWORD weeks;
    std::vector<int> cells; // person 10 from the period's first day (a Monday)
    // Overlapping windows count separately: three nights against two night positions match from
    // day 0 and from day 1, which gives 2, with day 1 marked once.
    int score;
    std::vector<int> marked; // period days
    std::vector<int> warningDays;
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.what; }
};

// In GapEndsPattern the empty second list cuts the pattern to one position, so the night on day 0
// matches by itself and the third list plays no part. An empty first list leaves no pattern at
// all, and two nights then give 0.
const ScanCase kScanCases[] = {
    {"ThreeNightsTwice", {{kNight}, {kNight}}, 0x7F7F, {kNight, kNight, kNight}, 2, {0, 1, 2}, {0, 1}},
    {"BrokenRun", {{kNight}, {kNight}}, 0x7F7F, {kNight, kDay, kNight}, 0, {}, {}},
    {"LengthOne", {{kNight}}, 0x7F7F, {kNight, kDay, kNight}, 2, {0, 2}, {0, 2}},
    {"GapEndsPattern", {{kNight}, {}, {kDay}}, 0x7F7F, {kNight, kDay}, 1, {0}, {0}},
    {"SetPerPosition", {{kNight, kDay}, {kRest}}, 0x7F7F, {kDay, kRest, kNight, kRest}, 2, {0, 1, 2, 3}, {0, 2}},
    {"WeekdaysSkipSaturday", {{kNight}, {kNight}}, 0x003E, {0, 0, 0, 0, kNight, kNight, kNight}, 0, {}, {}},
    {"WeekdaysInside", {{kNight}, {kNight}}, 0x003E, {0, 0, 0, kNight, kNight, kNight}, 1, {3, 4}, {3}},
    {"EmptyFirstList", {{}, {kNight}}, 0x7F7F, {kNight, kNight}, 0, {}, {}},
};

class ForbiddenPatternScan : public testing::TestWithParam<ScanCase>
{
};

TEST_P(ForbiddenPatternScan, ScoresMarksAndListsAsWorkedByHand)
{
    const ScanCase& c = GetParam();
    auto ward = smallWard(7, 14, 7);
    fill(*ward, 10, ward->periodDay(0), c.cells);
    fill(*ward, 11, ward->periodDay(0), c.cells); // excluded below: neither scored nor listed
    auto item = pattern(*ward, c.lists);
    item->SetWeeks(c.weeks);
    // With all staff switched off the targets decide. Both people have the same cells, so letting
    // 11 in would double a score of 2 to 4.
    item->SetAllStaffs(0);
    item->SetStaffTarget(10, CoConditionItem::TargetIncluded);
    item->SetStaffTarget(11, CoConditionItem::TargetExcluded);
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    EXPECT_EQ(run.score(item.get()), c.score);
    std::vector<int> marked;
    for (int d = 0; d < ward->periodLength(1); ++d) {
        // Marks are addressed by the run's row and column, not by staff id and period day; the
        // columns can begin before the period.
        if (run.work(item.get()).Marks[run.row(10)][run.column(ward->periodDay(d))])
            marked.push_back(d);
    }
    EXPECT_EQ(marked, c.marked);
    EXPECT_EQ(run.work(item.get()).RowState[run.row(11)], 0);
    run.finish();

    CoItemPtr<CoWarningSet> warnings(new CoWarningSet(ward.get()));
    EXPECT_EQ(item->CountViolations(warnings.get()), int(c.warningDays.size()));
    // The listing fills the set's first item, which has to exist even for the cases that list
    // nothing.
    auto* into = static_cast<CoWarningItem*>(warnings->GetItem(0));
    ASSERT_NE(into, nullptr);
    ASSERT_EQ(into->GetCount(), int(c.warningDays.size()));
    for (int w = 0; w < into->GetCount(); ++w) {
        auto* warning = static_cast<CoWarning*>(into->GetItem(w));
        const int day = ward->periodDay(c.warningDays[std::size_t(w)]);
        EXPECT_EQ(warning->GetName(), QStringLiteral("<Staff>10</Staff>さん、<Date>%1</Date>から").arg(day));
        EXPECT_EQ(warning->GetWarningType(), CoWarning::TypeCells);
        EXPECT_EQ(warning->GetLevel(), 1);
        ASSERT_EQ(warning->GetCount(), item->lists().length());
        auto* position = static_cast<CoWarningPos*>(warning->GetItem(warning->GetCount() - 1));
        // A window has one position per day, so the last lies length - 1 days after the first:
        // with two lists and a start on day 3 it is day 4.
        EXPECT_EQ(position->GetDate(), day + item->lists().length() - 1);
        // Positions hold the person's place in the ward, not the staff id: person 10 is at place
        // 0.
        EXPECT_EQ(position->GetStaff(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ForbiddenPatternScan, testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.what); });

// Allowances: per person p, in total t; occurrences of people 10 and 11; score and the levels of
// the listed warnings of each.
struct PermitCase
{
    const char* what;
    int staffPermit, totalPermit;
    int nights10, nights11; // single nights against the pattern {night}
    int score;
    // Level expected for all warnings of the person: 1 once an allowance is exceeded, 3 while both
    // are kept. The -1 belongs to a person without nights, who has no warning to compare.
    int level10, level11;
};

TEST(ForbiddenPattern, AllowancesScoreAndLevelAsWorkedByHand)
{
    // PersonOver has 3 nights against 2 allowed: the score is 1, but all three warnings rise to
    // level 1. TotalOver keeps both personal allowances and still has 2 nights against a total of
    // 1, so both people's warnings rise. NoAllowance scores its 3 nights once each, although they
    // exceed the personal and the total allowance.
    const PermitCase cases[] = {
        {"WithinBoth", 2, 5, 2, 0, 0, 3, -1},
        {"PersonOver", 2, 5, 3, 0, 1, 1, -1},
        {"TotalOver", 1, 1, 1, 1, 1, 1, 1},
        {"TotalWithin", 1, 3, 1, 1, 0, 3, 3},
        {"NoAllowance", 0, 0, 1, 2, 3, 1, 1},
    };
    for (const PermitCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto ward = smallWard(7, 14, 7);
        for (int k = 0; k < c.nights10; ++k)
            ward->cell(ward->periodDay(2 * k), 10, kNight);
        for (int k = 0; k < c.nights11; ++k)
            ward->cell(ward->periodDay(2 * k), 11, kNight);
        auto item = pattern(*ward, {{kNight}});
        item->SetStaffPermit(c.staffPermit);
        item->SetTotalPermit(c.totalPermit);
        MiniRun run(*ward);
        run.add(item.get());
        ASSERT_EQ(run.start(), MiniRun::Started);
        run.evaluate();
        EXPECT_EQ(run.score(item.get()), c.score);
        run.finish();
        CoItemPtr<CoWarningSet> warnings(new CoWarningSet(ward.get()));
        item->CountViolations(warnings.get());
        auto* into = static_cast<CoWarningItem*>(warnings->GetItem(0));
        for (int w = 0; w < into->GetCount(); ++w) {
            auto* warning = static_cast<CoWarning*>(into->GetItem(w));
            const bool first = static_cast<CoWarningPos*>(warning->GetItem(0))->GetStaff() == 0;
            EXPECT_EQ(warning->GetLevel(), first ? c.level10 : c.level11) << w;
        }
    }
}

TEST(ForbiddenPattern, HintScoresNothingButIsListedAsHint)
{
    auto ward = smallWard(7, 14, 7);
    fill(*ward, 10, ward->periodDay(0), {kNight, kNight});
    auto item = pattern(*ward, {{kNight}, {kNight}}, 0);
    item->SetIsHint(1);
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    EXPECT_FALSE(run.forbidden(run.row(11), run.column(ward->periodDay(1)), run.dutyIndex(kNight)));
    run.evaluate();
    EXPECT_EQ(run.score(item.get()), 0);
    EXPECT_EQ(run.work(item.get()).Marks[run.row(10)][run.column(ward->periodDay(1))], 1);
    run.finish();
    CoItemPtr<CoWarningSet> warnings(new CoWarningSet(ward.get()));
    EXPECT_EQ(item->CountViolations(warnings.get()), 1);
    // The item's own level is 0; as a hint it is listed at 4 instead.
    EXPECT_EQ(static_cast<CoWarning*>(static_cast<CoWarningItem*>(warnings->GetItem(0))->GetItem(0))->GetLevel(), 4);
}

// The listing looks at windows starting up to L - 1 days before the period and after its end.
TEST(ForbiddenPattern, ListingReachesAcrossThePeriodsEnds)
{
    auto ward = smallWard(7, 14, 7);
    // Both pairs of person 10 straddle an end of the period, with one day inside: the last day
    // before it with day 0, and day 13 with the first day after it.
    ward->cell(ward->periodDay(6, 0), 10, kNight).cell(ward->periodDay(0), 10, kNight);
    ward->cell(ward->periodDay(13), 10, kNight).cell(ward->periodDay(0, 2), 10, kNight);
    // With two lists L - 1 is 1, so the first day after the period is the last start that counts.
    // A pair beginning on the second day stays out.
    ward->cell(ward->periodDay(1, 2), 11, kNight).cell(ward->periodDay(2, 2), 11, kNight);
    auto item = pattern(*ward, {{kNight}, {kNight}});
    CoItemPtr<CoWarningSet> warnings(new CoWarningSet(ward.get()));
    const auto listing = item->list(nullptr);
    EXPECT_EQ(listing.occurrences, 2); // 11's pair starts two days after the period
    EXPECT_EQ(item->CountViolations(warnings.get()), 2);
}

// A change on a weekday whose next day is left out still changes the window that ends on it.
TEST(ForbiddenPattern, ChangeBeforeAnExcludedDayKeepsTheScoreUp)
{
    auto ward = smallWard(7, 14, 7);
    ward->cell(ward->periodDay(3), 10, kNight); // Thursday
    auto item = pattern(*ward, {{kNight}, {kNight}});
    item->SetWeeks(0x003E);
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    EXPECT_EQ(run.score(item.get()), 0);
    // Friday belongs to two windows. The one starting on Friday contains the excluded Saturday and
    // is dropped, but the one starting on Thursday is now complete. Giving up at the first
    // excluded window would leave the score at 0.
    run.change(run.row(10), run.column(ward->periodDay(4)), run.dutyIndex(kNight)); // Friday
    EXPECT_EQ(run.score(item.get()), 1);
}

// Fewer days before the period than the pattern looks back.
TEST(ForbiddenPattern, ShortHistoryIsNotReadBeforeItsFirstDay)
{
    auto ward = smallWard(2, 14, 7);
    // Five nights from the first of the two days before the period fill the pattern exactly once,
    // ending on period day 2. Looking back the full four days from day 0 would reach two columns
    // before the run's first.
    fill(*ward, 10, ward->periodDay(0, 0), {kNight, kNight, kNight, kNight, kNight});
    auto item = pattern(*ward, {{kNight}, {kNight}, {kNight}, {kNight}, {kNight}});
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    EXPECT_EQ(run.context().PeriodFirstColumn, 2);
    run.evaluate();
    EXPECT_EQ(run.score(item.get()), 1);
    EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = 3, .changes = 500}));
}

// The restriction closes the window that ends on the run's last column, as the scan sees it.
TEST(ForbiddenPattern, RestrictionCoversTheLastWindow)
{
    auto ward = smallWard(7, 14, 0);
    // Being fixed, the night on day 12 can be relied on when choices are closed: a night on day 13
    // would complete the pattern, a day duty would not.
    ward->cell(ward->periodDay(12), 10, kNight, FakeWard::Fixed);
    auto item = pattern(*ward, {{kNight}, {kNight}}, 0);
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    ASSERT_EQ(run.context().LastColumn, run.column(ward->periodDay(13)));
    EXPECT_TRUE(run.forbidden(run.row(10), run.column(ward->periodDay(13)), run.dutyIndex(kNight)));
    EXPECT_FALSE(run.forbidden(run.row(10), run.column(ward->periodDay(13)), run.dutyIndex(kDay)));
}

TEST(ForbiddenPattern, RestrictionIsSoundOnSmallInstances)
{
    const std::vector<std::vector<Ids>> patterns = {
        {{kNight}, {kNight}}, {{kNight}, {kDay, kRest}, {kNight}}, {{kDay}}, {{kNight, kDay}, {kDay}}};
    for (const auto& lists : patterns) {
        auto ward = smallWard(2, 3, 1);
        // For person 10 the night before the period and the fixed night on day 1 enclose day 0.
        // With the second pattern a day duty or a rest there completes a window, with the first
        // another night does.
        ward->cell(ward->periodDay(1, 0), 10, kNight).cell(ward->periodDay(1), 10, kNight, FakeWard::Fixed);
        ward->cell(ward->periodDay(0), 11, kDay, FakeWard::Fixed);
        auto item = pattern(*ward, lists, 0);
        MiniRun run(*ward);
        run.add(item.get());
        run.start();
        EXPECT_TRUE(vtest::restrictIsSound(run));
    }
}

class ForbiddenPatternProperty : public testing::TestWithParam<PropertyCase>
{
};

TEST_P(ForbiddenPatternProperty, KeepsUpWithAFullEvaluation)
{
    auto ward = historyWard(GetParam().history);
    // With three positions one change can touch three windows, and the two-duty set at the end
    // lets a change swap one matching duty for another without moving the score.
    auto item = pattern(*ward, {{kNight}, {kNight}, {kRest, kDay}});
    configure(*item, GetParam());
    checkKeepsUp(*ward, item.get());
}

INSTANTIATE_TEST_SUITE_P(Levels, ForbiddenPatternProperty, testing::ValuesIn(kSequenceCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ForbiddenPattern, FiveListsCountAndIndexTheirDuties)
{
    auto ward = smallWard(7, 14, 7);
    auto item = pattern(*ward, {{kNight}, {kDay, kRest}, {}, {kNight}, {kDay}});
    // The empty third list ends the pattern after two positions, but GetDutyCount and GetDuty go
    // through all five lists: 1 + 2 + 0 + 1 + 1 gives 5.
    EXPECT_EQ(item->lists().length(), 2);
    EXPECT_EQ(item->GetDaysBefore(), 1);
    EXPECT_EQ(item->GetDutyCount(), 5);
    // Shifted by one so that index -1 has an entry: the zeros at both ends are the answers for -1
    // and 5, just outside the five duties.
    const int expected[] = {0, kNight, kDay, kRest, kNight, kDay, 0};
    for (int i = -1; i <= 5; ++i)
        EXPECT_EQ(item->GetDuty(i), expected[i + 1]) << i;
    auto empty = pattern(*ward, {{}, {kNight}});
    EXPECT_EQ(empty->GetDaysAfter(), -1);
    EXPECT_EQ(empty->GetDaysBefore(), 0);
}

TEST(ForbiddenPattern, StoresListsAndBuildsItsTexts)
{
    auto ward = smallWard(7, 14, 7);
    auto item = pattern(*ward, {{3}, {5, 7}});
    item->SetStaffPermit(1);
    item->SetWeeks(0x003E);
    item->BuildTexts();
    EXPECT_EQ(item->GetName(), QStringLiteral("<Duty>3</Duty> - <Duty>5,7</Duty>のパターンが禁止"));
    // The memo mentions the allowance and the weekdays because both were set; the untouched item
    // at the end gets an empty one.
    EXPECT_EQ(item->GetMemo(), QStringLiteral("許容回数、曜日の指定があります"));
    vtest::TempFolder folder;
    CoItemPtr<ForbiddenPatternItem> loaded(new ForbiddenPatternItem(ward.get()));
    roundTrip(folder, *item, *loaded);
    EXPECT_EQ(loaded->lists(), item->lists());
    EXPECT_EQ(loaded->GetStaffPermit(), 1);
    EXPECT_EQ(loaded->GetWeeks(), 0x003Eu);
    // A shorter list leaves no stale entries behind.
    item->SetList(1, {5});
    // Loads into the item that still holds 5 and 7 from the first trip, so the 7 has to disappear
    // from the file and from the object.
    roundTrip(folder, *item, *loaded);
    EXPECT_EQ(loaded->lists().list(1), Ids{5});
    CoItemPtr<ForbiddenPatternItem> plain(new ForbiddenPatternItem(ward.get()));
    plain->BuildTexts();
    EXPECT_EQ(plain->GetMemo(), QString());
}

} // namespace

} // namespace forbiddenpatterntest
