// The duty pattern items: scores, marks and listings against hand-worked rosters, the allowances,
// the shortcuts of the change evaluation, look-backs at the run's first column, texts and storage.
#include "core/model/CoWarning.h"
#include "plugins/conditions/Brevik/CoDutyPatternItem.h"
#include "plugins/conditions/Brevik/CoDutyPatternSet.h"
#include "plugins/conditions/tests/SequenceTestWard.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <random>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutypatterntest {

namespace {

using namespace conditiontest;
using vtest::FakeWard;
using vtest::MiniRun;
using Ids = std::vector<std::int32_t>;
using Item = CoDutyPatternItem;

constexpr int F = Item::Forward, B = Item::Backward, E = Item::Both, P = Item::Precondition;

CoItemPtr<Item> pattern(FakeWard& ward, std::vector<Ids> lists, std::vector<int> links, int level = 1)
{
    CoItemPtr<Item> item(new Item(&ward));
    for (int k = 0; k < int(lists.size()); ++k)
        item->SetList(k, lists[std::size_t(k)]);
    for (int k = 0; k < int(links.size()); ++k)
        item->SetCheck(k, links[std::size_t(k)]);
    item->SetLevel(level);
    return item;
}

struct Listed
{
    int day;       // of the warning's first cell, from the period's first day
    int positions; // cells of the warning
    bool operator==(const Listed&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Listed& l) { return os << l.day << "x" << l.positions; }
};

struct ScanCase
{
    const char* what;
    std::vector<Ids> lists;
    std::vector<int> links;
    DWORD weeks;
    std::vector<int> cells; // person 10 from the period's first day (a Monday), 0 empty
    int score;
    std::vector<int> marked; // period days
    std::vector<Listed> listed;
    int kept;
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.what; }
};

const ScanCase kScanCases[] = {
    {"NightThenDay", {{kNight}, {kRest}}, {F}, 0x7F7F, {kNight, kDay}, 1, {0, 1}, {{0, 2}}, 0},
    {"NightThenEmpty", {{kNight}, {kRest}}, {F}, 0x7F7F, {kNight}, 0, {}, {}, 1},
    {"NightThenRest", {{kNight}, {kRest}}, {F}, 0x7F7F, {kNight, kRest}, 0, {}, {}, 1},
    {"ForwardIgnoresWhatComesBefore", {{kNight}, {kRest}}, {F}, 0x7F7F, {kDay, kRest}, 0, {}, {}, 0},
    {"BackwardDayThenRest", {{kNight}, {kRest}}, {B}, 0x7F7F, {kDay, kRest}, 1, {0, 1}, {{0, 2}}, 0},
    {"BackwardEmptyBefore", {{kNight}, {kRest}}, {B}, 0x7F7F, {0, kRest}, 0, {}, {}, 1},
    // Three rests after one wrong duty: one run, its warning takes the cells of every pair.
    {"BothRunCountsOnce", {{kNight}, {kRest}}, {E}, 0x7F7F, {kDay, kRest, kRest, kRest, kDay}, 1, {0, 1, 2, 3}, {{0, 6}}, 0},
    {"BothForwardAndBackward", {{kNight}, {kRest}}, {E}, 0x7F7F, {kNight, kDay, kRest}, 2, {0, 1, 2}, {{0, 2}, {1, 2}}, 0},
    // A duty of both positions reads as the second day of the pair before it.
    {"SharedDutyThreeInARow", {{kNight}, {kNight, kRest}}, {F}, 0x7F7F, {kNight, kNight, kNight}, 0, {}, {}, 3},
    {"SharedDutySecondDay", {{kNight}, {kNight, kRest}}, {F}, 0x7F7F, {kNight, kNight, kDay}, 0, {}, {}, 2},
    {"SharedDutyFirstDay", {{kNight}, {kNight, kRest}}, {F}, 0x7F7F, {kDay, kNight, kDay}, 1, {1, 2}, {{1, 2}}, 0},
    // An empty day before may be the first day of a pair, as the listing reads it.
    {"SharedDutyAfterAnEmptyDay", {{kNight}, {kNight, kRest}}, {F}, 0x7F7F, {kDay, 0, kNight, kDay}, 0, {}, {}, 1},
    {"PreconditionHolds", {{kDay}, {kNight}, {kRest}}, {P, F}, 0x7F7F, {kDay, kNight, kDay}, 1, {1, 2}, {{1, 2}}, 0},
    {"PreconditionKept", {{kDay}, {kNight}, {kRest}}, {P, F}, 0x7F7F, {kDay, kNight, kRest}, 0, {}, {}, 1},
    {"PreconditionMissing", {{kDay}, {kNight}, {kRest}}, {P, F}, 0x7F7F, {kRest, kNight, kDay}, 0, {}, {}, 0},
    {"PreconditionAtTheEnd", {{kDay}, {kNight}, {kRest}}, {B, P}, 0x7F7F, {kRest, kNight, kRest, kDay, kNight, kRest}, 1, {0, 1}, {{0, 2}}, 1},
    // The walk ends before the link to Saturday, which is passed over on its own.
    {"PreconditionThenSaturday", {{kDay}, {kNight}, {kRest}}, {P, F}, 0x003E, {0, 0, 0, kDay, kNight, kDay}, 0, {}, {}, 1},
    {"PreconditionThenFriday", {{kDay}, {kNight}, {kRest}}, {P, F}, 0x003E, {0, 0, kDay, kNight, kDay}, 1, {3, 4}, {{3, 2}}, 0},
    {"LengthOne", {{kNight}}, {}, 0x7F7F, {kNight, kDay}, 0, {}, {}, 0},
    {"EmptyFirstList", {{}, {kNight}}, {F}, 0x7F7F, {kNight, kDay}, 0, {}, {}, 0},
    // Weekdays only: a pair that reaches Saturday is not looked at.
    {"WeekdaysFridayToSaturday", {{kNight}, {kRest}}, {F}, 0x003E, {0, 0, 0, 0, kNight, kDay}, 0, {}, {}, 0},
    {"WeekdaysThursdayToFriday", {{kNight}, {kRest}}, {F}, 0x003E, {0, 0, 0, kNight, kDay}, 1, {3, 4}, {{3, 2}}, 0},
    // A window that reaches a day left out is not looked at, though its first pair lies before.
    {"WeekdaysWindowReachingSaturday", {{kNight}, {kRest}, {kDay}}, {F, F}, 0x003E, {0, 0, 0, kNight, kDay, kDay}, 0, {}, {}, 0},
};

class DutyPatternScan : public testing::TestWithParam<ScanCase>
{
};

TEST_P(DutyPatternScan, ScoresMarksAndListsAsWorkedByHand)
{
    const ScanCase& c = GetParam();
    auto ward = smallWard(7, 14, 7);
    fill(*ward, 10, ward->periodDay(0), c.cells);
    fill(*ward, 11, ward->periodDay(0), c.cells); // excluded below: neither scored nor listed
    auto item = pattern(*ward, c.lists, c.links);
    item->SetWeeks(c.weeks);
    TargetScore scored;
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
        listed.push_back({first->GetDate() - ward->periodDay(0), warning->GetCount()});
        EXPECT_EQ(warning->GetName(),
                  QStringLiteral("<Staff>10</Staff>さんの<Date>%1</Date>が指定のパターンになっていません").arg(first->GetDate()));
        EXPECT_EQ(warning->GetWarningType(), CoWarning::TypeCells);
        EXPECT_EQ(warning->GetLevel(), 1);
        EXPECT_EQ(first->GetStaff(), 0);
        auto* second = static_cast<CoWarningPos*>(warning->GetItem(1));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetDate(), first->GetDate() + 1);
    }
    EXPECT_EQ(listed, c.listed);
    const auto counts = item->list(nullptr);
    EXPECT_EQ(counts.warnings, 0);
    EXPECT_EQ(counts.kept, c.kept);
    EXPECT_EQ(counts.violated, int(c.listed.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, DutyPatternScan, testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.what); });

// The engine's count and the listing agree on any roster of the period, whatever the links.
TEST(DutyPattern, ScanAndListingAgreeOnRandomRosters)
{
    const std::vector<std::pair<std::vector<Ids>, std::vector<int>>> patterns = {
        {{{kNight}, {kRest}}, {E}},
        {{{kNight}, {kNight, kRest}, {kRest, kDay}}, {F, B}},
        {{{kDay}, {kNight}, {kRest}, {kRest, kDay}}, {P, E, F}},
        {{{kDay, kNight}, {kNight}, {kRest}}, {B, P}},
    };
    std::mt19937 random(11);
    for (const auto& [lists, links] : patterns) {
        for (const DWORD weeks : {DWORD(0x7F7F), DWORD(0x003E)}) {
            for (int round = 0; round < 20; ++round) {
                auto ward = smallWard(7, 14, 7);
                for (const int person : {10, 11}) {
                    for (int d = 0; d < 14; ++d)
                        ward->cell(ward->periodDay(d), person, int(random() % 4) == 0 ? 0 : kDay + int(random() % 3));
                }
                auto item = pattern(*ward, lists, links);
                item->SetWeeks(weeks);
                MiniRun run(*ward);
                run.add(item.get());
                ASSERT_EQ(run.start(), MiniRun::Started);
                run.evaluate();
                const int score = run.score(item.get());
                run.finish();
                EXPECT_EQ(item->list(nullptr).violated, score) << links.size() << " links, round " << round;
            }
        }
    }
}

// Allowances: per person and in total; the score and the levels of the listing, in order.
TEST(DutyPattern, AllowancesScoreAndLevelAsWorkedByHand)
{
    struct Case
    {
        const char* what;
        int staffPermit, totalPermit;
        int broken10, broken11; // nights followed by a day
        int score;
        std::vector<int> levels; // the last -1: the extra warning over the total, at level 1
    };
    const Case cases[] = {
        {"WithinBoth", 2, 5, 2, 0, 0, {3, 3}},
        {"PersonOver", 2, 5, 3, 0, 1, {1, 1, 1}},
        {"TotalOver", 1, 1, 1, 1, 1, {1, 1, -1}},
        {"TotalZeroAddsNothing", 1, 0, 1, 0, 1, {1}},
        {"NoAllowance", 0, 0, 1, 2, 3, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ward = smallWard(7, 14, 7);
        for (int k = 0; k < c.broken10; ++k)
            fill(*ward, 10, ward->periodDay(3 * k), {kNight, kDay});
        for (int k = 0; k < c.broken11; ++k)
            fill(*ward, 11, ward->periodDay(3 * k), {kNight, kDay});
        auto item = pattern(*ward, {{kNight}, {kRest}}, {F});
        item->SetStaffPermit(c.staffPermit);
        item->SetTotalPermit(c.totalPermit);
        item->SetSubName(QStringLiteral("夜勤明け"));
        MiniRun run(*ward);
        run.add(item.get());
        ASSERT_EQ(run.start(), MiniRun::Started);
        run.evaluate();
        EXPECT_EQ(run.score(item.get()), c.score);
        run.finish();
        CoItemPtr<CoWarningSet> warnings(new CoWarningSet(ward.get()));
        EXPECT_EQ(item->CountViolations(warnings.get()), int(c.levels.size()));
        auto* into = static_cast<CoWarningItem*>(warnings->GetItem(0));
        std::vector<int> levels;
        for (int w = 0; w < into->GetCount(); ++w) {
            auto* warning = static_cast<CoWarning*>(into->GetItem(w));
            EXPECT_EQ(warning->GetMemo(), QStringLiteral("夜勤明け"));
            if (warning->GetCount() > 0) {
                levels.push_back(warning->GetLevel());
                continue;
            }
            EXPECT_EQ(warning->GetName(), QStringLiteral("エラーの数が全体の許容回数を超えました"));
            EXPECT_EQ(warning->GetWarningType(), 0);
            EXPECT_EQ(warning->GetLevel(), 1);
            levels.push_back(-1);
        }
        EXPECT_EQ(levels, c.levels);
    }
}

TEST(DutyPattern, HintScoresAndRestrictsNothingButIsListedAsHint)
{
    auto ward = smallWard(7, 14, 7);
    fill(*ward, 10, ward->periodDay(0), {kNight, kDay});
    ward->cell(ward->periodDay(5), 11, kNight, FakeWard::Fixed);
    auto item = pattern(*ward, {{kNight}, {kRest}}, {F}, 0);
    item->SetIsHint(1);
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    EXPECT_FALSE(run.forbidden(run.row(11), run.column(ward->periodDay(6)), run.dutyIndex(kDay)));
    run.evaluate();
    EXPECT_EQ(run.score(item.get()), 0);
    EXPECT_EQ(run.work(item.get()).Marks[run.row(10)][run.column(ward->periodDay(1))], 1);
    run.finish();
    CoItemPtr<CoWarningSet> warnings(new CoWarningSet(ward.get()));
    EXPECT_EQ(item->CountViolations(warnings.get()), 1);
    EXPECT_EQ(static_cast<CoWarning*>(static_cast<CoWarningItem*>(warnings->GetItem(0))->GetItem(0))->GetLevel(), 4);
}

// The listing looks at pairs from L - 1 days before the period to L - 1 days after its end.
TEST(DutyPattern, ListingReachesAcrossThePeriodsEnds)
{
    auto ward = smallWard(7, 14, 7);
    ward->cell(ward->periodDay(6, 0), 10, kNight).cell(ward->periodDay(0), 10, kDay);
    ward->cell(ward->periodDay(13), 11, kNight).cell(ward->periodDay(0, 2), 11, kDay);
    ward->cell(ward->periodDay(1, 2), 11, kNight).cell(ward->periodDay(2, 2), 11, kDay);
    auto item = pattern(*ward, {{kNight}, {kRest}}, {F});
    EXPECT_EQ(item->list(nullptr).violated, 2); // the pair one day after the period is not looked at
    auto longer = pattern(*ward, {{kNight}, {kRest}, {kRest, kNight, kDay}}, {F, F});
    EXPECT_EQ(longer->list(nullptr).violated, 3);
}

// A change on a weekday whose next day is left out still changes the pair that ends on it.
TEST(DutyPattern, ChangeBeforeAnExcludedDayKeepsTheScoreUp)
{
    auto ward = smallWard(7, 14, 7);
    fill(*ward, 10, ward->periodDay(3), {kNight, kRest}); // Thursday, Friday
    auto item = pattern(*ward, {{kNight}, {kRest}}, {F});
    item->SetWeeks(0x003E);
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    EXPECT_EQ(run.score(item.get()), 0);
    run.change(run.row(10), run.column(ward->periodDay(4)), run.dutyIndex(kDay));
    EXPECT_EQ(run.score(item.get()), 1);
    // A change on the Saturday itself concerns nothing.
    run.change(run.row(10), run.column(ward->periodDay(5)), run.dutyIndex(kNight));
    EXPECT_EQ(run.entry(item.get()).lastAnswer, 0);
}

// A change between an empty cell and a duty outside every list can break a pair.
TEST(DutyPattern, ChangeFromAnEmptyCellIsEvaluated)
{
    auto ward = smallWard(7, 14, 7);
    ward->cell(ward->periodDay(3), 10, kNight);
    auto item = pattern(*ward, {{kNight}, {kRest}}, {F});
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    ASSERT_EQ(run.duty(run.row(10), run.column(ward->periodDay(4))), 0);
    run.change(run.row(10), run.column(ward->periodDay(4)), run.dutyIndex(kDay));
    EXPECT_EQ(run.score(item.get()), 1);
}

// Fewer days before the period than the pattern looks back: nothing before the first column is
// read, and the pairs that can be seen still count.
TEST(DutyPattern, ShortHistoryIsNotReadBeforeItsFirstDay)
{
    struct Case
    {
        int history;
        std::vector<Ids> lists;
        std::vector<int> links;
        std::vector<int> cells; // from the run's first day
        int score;
    };
    const Case cases[] = {
        {1, {{kNight}, {kNight, kRest}}, {F}, {kNight, kDay}, 1},
        {1, {{kNight}, {kNight, kRest}}, {F}, {kNight, kNight, kDay}, 0},
        {2, {{kNight}, {kRest}, {kRest}, {kRest}, {kDay}}, {F, E, F, B}, {kNight, kDay, kRest, kDay}, 3},
    };
    for (const Case& c : cases) {
        auto ward = smallWard(c.history, 14, 7);
        fill(*ward, 10, ward->periodDay(0, 0), c.cells);
        auto item = pattern(*ward, c.lists, c.links);
        MiniRun run(*ward);
        run.add(item.get());
        ASSERT_EQ(run.start(), MiniRun::Started);
        ASSERT_EQ(run.context().PeriodFirstColumn, c.history);
        ASSERT_EQ(run.row(10), 0);
        run.evaluate();
        EXPECT_EQ(run.score(item.get()), c.score) << c.links.size();
        EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = 3, .changes = 500}));
    }
}

TEST(DutyPattern, ADayWithoutDayInformationMatchesNoWeekdayRule)
{
    NoInfoWard ward(daysBeforeApril(7), 7, 14, 7);
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kRest, u"休み", u"休").staff(10, u"山田");
    fill(ward, 10, ward.periodDay(2), {kNight, kDay, kNight, kDay});
    ward.blind = ward.periodDay(3);
    auto item = pattern(ward, {{kNight}, {kRest}}, {F});
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    EXPECT_EQ(run.score(item.get()), 1); // the pair on days 4 and 5 only
    run.finish();
    EXPECT_EQ(item->list(nullptr).violated, 1);
}

TEST(DutyPattern, DutiesAndDaysAroundThePeriod)
{
    auto ward = smallWard(7, 14, 7);
    auto item = pattern(*ward, {{kNight}, {kDay, kRest}, {}, {kNight}}, {F, F});
    EXPECT_EQ(item->lists().length(), 2);
    EXPECT_EQ(item->GetDaysBefore(), 2);
    EXPECT_EQ(item->GetDaysAfter(), 1);
    EXPECT_EQ(item->GetDutyCount(), 4);
    const int expected[] = {0, kNight, kDay, kRest, kNight, 0};
    for (int i = -1; i <= 4; ++i)
        EXPECT_EQ(item->GetDuty(i), expected[i + 1]) << i;
    // An empty pattern asks for no days around the period, never for -1.
    auto empty = pattern(*ward, {{}, {kNight}}, {F});
    EXPECT_EQ(empty->GetDaysBefore(), 0);
    EXPECT_EQ(empty->GetDaysAfter(), 0);
    EXPECT_EQ(empty->GetCheck(4), 0);
    EXPECT_EQ(empty->SetCheck(4, F), 0);
}

TEST(DutyPattern, BuildsItsTexts)
{
    struct Case
    {
        std::vector<Ids> lists;
        std::vector<int> links;
        const char16_t* name;
    };
    const Case cases[] = {
        {{{3}, {5, 7}}, {F}, u"<Duty>3</Duty>→<Duty>5,7</Duty>のパターンとする"},
        {{{3}, {5}, {7}}, {P, F}, u"<Duty>3</Duty>－<Duty>5</Duty>→<Duty>7</Duty>のパターンとする"},
        {{{3}, {5}, {7}, {9}}, {B, E, 0}, u"<Duty>3</Duty>←<Duty>5</Duty>＝<Duty>7</Duty>？<Duty>9</Duty>のパターンとする"},
        {{{3}, {}, {7}}, {F, F}, u"<Duty>3</Duty><Duty>7</Duty>のパターンとする"},
        {{}, {}, u"のパターンとする"},
    };
    auto ward = smallWard(7, 14, 7);
    for (const Case& c : cases) {
        auto item = pattern(*ward, c.lists, c.links);
        item->BuildTexts();
        EXPECT_EQ(item->GetName(), QString::fromUtf16(c.name));
        EXPECT_EQ(item->GetMemo(), QString());
    }
    auto item = pattern(*ward, {{3}, {5}}, {F});
    item->SetStaffPermit(1);
    item->SetWeeks(0x003E);
    item->BuildTexts();
    EXPECT_EQ(item->GetMemo(), QStringLiteral("許容回数、曜日の指定があります"));
    CoItemPtr<Item> fresh(new Item(ward.get()));
    EXPECT_EQ(fresh->GetName(), QStringLiteral("新しい勤務パターン"));
}

TEST(DutyPattern, StoresListsAndLinks)
{
    auto ward = smallWard(7, 14, 7);
    auto item = pattern(*ward, {{3}, {5, 7}, {9}}, {E, P});
    item->SetStaffPermit(2);
    item->SetWeeks(0x003E);
    vtest::TempFolder folder;
    CoItemPtr<Item> loaded(new Item(ward.get()));
    roundTrip(folder, *item, *loaded);
    EXPECT_EQ(loaded->lists(), item->lists());
    for (int k = 0; k < Item::kLinks; ++k)
        EXPECT_EQ(loaded->GetCheck(k), item->GetCheck(k)) << k;
    EXPECT_EQ(loaded->GetStaffPermit(), 2);
    EXPECT_EQ(loaded->GetWeeks(), 0x003Eu);
    item->SetList(1, {5});
    item->SetCheck(1, 0);
    roundTrip(folder, *item, *loaded);
    EXPECT_EQ(loaded->lists().list(1), Ids{5});
    EXPECT_EQ(loaded->GetCheck(1), 0);

    CoItem* copy = nullptr;
    ASSERT_EQ(item->Clone(&copy), 1);
    CoItemPtr<Item> clone(static_cast<Item*>(copy));
    EXPECT_EQ(clone->GetCheck(0), E);
    EXPECT_EQ(clone->lists(), item->lists());

    CoDutyPatternSet set;
    EXPECT_EQ(set.GetName(), QStringLiteral("勤務パターン"));
    EXPECT_EQ(set.IsSupported(CoConditionSet::FeatureExtract), 0);
    CoItem* added = nullptr;
    ASSERT_EQ(set.AddNew(&added), 1);
    EXPECT_TRUE(Item::isInstance(added));
}

} // namespace

} // namespace dutypatterntest
