// The interval between duties items: scores, marks and listings against hand-worked rosters, the
// allowances, the protocol's property checks, the restriction and storage.
#include "core/model/CoWarning.h"
#include "plugins/conditions/Sorvil/DutyIntervalItem.h"
#include "plugins/conditions/Sorvil/DutyIntervalSet.h"
#include "plugins/conditions/tests/SequenceTestWard.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutyintervaltest {

namespace {

using namespace conditiontest;
using vtest::FakeWard;
using vtest::MiniRun;
using Ids = std::vector<std::int32_t>;

// The defaults give the night to day interval at level 1, which scores shortages. The restriction
// tests pass level 0, where the shortages fixed cells would cause turn into forbidden duties.
CoItemPtr<DutyIntervalItem> interval(FakeWard& ward, int width, Ids from = {kNight}, Ids to = {kDay}, int level = 1)
{
    CoItemPtr<DutyIntervalItem> item(new DutyIntervalItem(&ward));
    item->SetDutyWidth(width);
    item->SetFromDuties(from);
    item->SetToDuties(to);
    item->SetLevel(level);
    return item;
}

// One listed violation in a form that can be compared by hand. Positions count both end duties, so
// with a width of w the shortfall is w + 2 - positions: night, off, day has 3 positions, which is
// 1 short for a width of 2 and 2 short for a width of 3.
struct Short
{
    int from; // days from the period's first day
    int positions;
    int missing;
    // Comparing whole vectors of listed violations needs this operator, and gtest needs the stream
    // operator after it to print a mismatch readably.
    bool operator==(const Short&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Short& s)
    {
        return os << s.from << "+" << s.positions << "-" << s.missing;
    }
};

// A roster with what the item must make of it. The score adds up the days short, while the list
// holds one entry per interval, so a single interval two days short scores 2 and is listed once.
// Marked days are offsets from the period's first day, and -1 is the day before it.
struct ScanCase
{
    const char* what;
    int width;
    Ids from, to;
    DWORD weeks;
    std::vector<int> history; // the days just before the period
    std::vector<int> cells;   // from the period's first day, a Monday
    int score;
    std::vector<int> marked;
    std::vector<Short> listed;
    // Counts kept and violated intervals together. A to duty directly after the from duty is not
    // counted (NightDay gives 0), while one with no from duty in reach counts as kept
    // (DayWithoutNight gives 2).
    int checked; // to duties checked by the listing
    // Makes gtest print the case by its name instead of dumping the bytes of the struct.
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.what; }
};

constexpr int N = kNight, D = kDay, R = kRest;
constexpr DWORD kAll = 0x7F7F;

// Both ends must fall on a selected weekday. With 0x003E, a night on Friday and a day duty on
// Sunday (day 6) leave nothing to check, and a night on Saturday (day 5) opens no interval, so the
// day duty on Monday (day 7) is checked and kept although just one day lies between. The leading
// zeros merely move the night to the wanted weekday.
const ScanCase kScanCases[] = {
    {"NightOffDay", 2, {N}, {D}, kAll, {}, {N, R, D}, 1, {0, 2}, {{0, 3, 1}}, 1},
    {"NightDay", 2, {N}, {D}, kAll, {}, {N, D}, 0, {}, {}, 0},
    {"NightOffOffDay", 2, {N}, {D}, kAll, {}, {N, R, R, D}, 0, {}, {}, 1},
    {"TwoDaysShort", 3, {N}, {D}, kAll, {}, {N, R, D}, 2, {0, 2}, {{0, 3, 2}}, 1},
    {"RunBrokenAfterADay", 3, {N}, {D}, kAll, {}, {N, D, R, D}, 1, {0, 3}, {{0, 4, 1}}, 1},
    {"DayWithoutNight", 2, {N}, {D}, kAll, {}, {R, D, R, D}, 0, {}, {}, 2},
    {"FromBeforeThePeriod", 3, {N}, {D}, kAll, {N}, {R, D}, 2, {-1, 1}, {{-1, 3, 2}}, 1},
    // A to duty closes the interval: a later one is not checked against the same from duty.
    {"SecondDayNotCheckedAgain", 5, {N}, {D}, kAll, {}, {N, R, D, R, D}, 4, {0, 2}, {{0, 3, 4}}, 2},
    // A from duty begins a new unbroken run even while an interval is open.
    {"NewNightKeepsTheRun", 3, {N}, {D}, kAll, {}, {N, R, N, D, R, D}, 1, {2, 5}, {{2, 4, 1}}, 1},
    {"BothListsCloseAndOpen", 2, {N, D}, {D}, kAll, {}, {N, R, D, R, D}, 2, {0, 2, 4}, {{0, 3, 1}, {2, 3, 1}}, 2},
    {"BothRightAfterTheFrom", 2, {N, D}, {D}, kAll, {}, {N, D, R, R, D}, 0, {}, {}, 1},
    {"SaturdayLeftOut", 2, {N}, {D}, 0x003E, {}, {0, 0, 0, 0, N, R, D}, 0, {}, {}, 0},
    {"SaturdayFromLeftOut", 3, {N}, {D}, 0x003E, {}, {0, 0, 0, 0, 0, N, R, D}, 0, {}, {}, 1},
    {"WeekdaysInside", 2, {N}, {D}, 0x003E, {}, {N, R, D}, 1, {0, 2}, {{0, 3, 1}}, 1},
};

class DutyIntervalScan : public testing::TestWithParam<ScanCase>
{
};

// Runs a roster through both paths of the item, the scoring with its marks and the listing with
// its warnings, so that the two cannot drift apart unnoticed.
TEST_P(DutyIntervalScan, ScoresMarksAndListsAsWorkedByHand)
{
    const ScanCase& c = GetParam();
    auto ward = smallWard(7, 21, 7);
    const int day0 = ward->periodDay(0);
    // Both people get identical cells, so counting the excluded one as well would double the score
    // and the listing.
    for (const int person : {10, 11}) { // 11 is excluded below: neither scored nor listed
        // The history is aligned to end on the day before the period: a single night lands on day0
        // - 1, which the expectations call day -1.
        fill(*ward, person, day0 - int(c.history.size()), c.history);
        fill(*ward, person, day0, c.cells);
    }
    auto item = interval(*ward, c.width, c.from, c.to);
    item->SetWeeks(c.weeks);
    TargetScore scored;
    // A fatal assertion inside a helper returns from that helper alone. The macro ends the test as
    // well, before a half-filled result is compared.
    ASSERT_NO_FATAL_FAILURE(scoreTarget(*ward, item.get(), scored));
    EXPECT_EQ(scored.score, c.score);
    EXPECT_EQ(scored.marked, c.marked);
    EXPECT_EQ(scored.excludedState, 0);

    CoItemPtr<CoWarningSet> warnings(new CoWarningSet(ward.get()));
    // The return value is the number of short intervals, not of days short: TwoDaysShort scores 2
    // but returns 1 here.
    EXPECT_EQ(item->CountViolations(warnings.get()), int(c.listed.size()));
    // The warnings hang below a group entry, which must exist even for a roster without
    // violations, as those cases pass the null check too.
    auto* into = static_cast<CoWarningItem*>(warnings->GetItem(0));
    ASSERT_NE(into, nullptr);
    std::vector<Short> listed;
    for (int w = 0; w < into->GetCount(); ++w) {
        auto* warning = static_cast<CoWarning*>(into->GetItem(w));
        auto* first = static_cast<CoWarningPos*>(warning->GetItem(0));
        ASSERT_NE(first, nullptr);
        const QString name = warning->GetName();
        // The number of days short is read back out of the warning text, between the two markers.
        // Text that does not match gives 0, which then fails the comparison with the expected
        // list.
        const int missing = name.section(QStringLiteral("勤務間隔が"), 1).section(QStringLiteral("日"), 0, 0).toInt();
        listed.push_back({first->GetDate() - day0, warning->GetCount(), missing});
        EXPECT_EQ(name, QStringLiteral("<Staff>10</Staff>さん、<Date>%1</Date>から勤務間隔が%2日足りません")
                            .arg(first->GetDate())
                            .arg(missing));
        EXPECT_EQ(warning->GetWarningType(), CoWarning::TypeCells);
        EXPECT_EQ(warning->GetLevel(), 1);
        // The position holds the person's row, not the id: person 10 is row 0, while the name
        // above carries the id.
        EXPECT_EQ(first->GetStaff(), 0);
    }
    EXPECT_EQ(listed, c.listed);
    // A third path, the counts, must agree with the listing on violations and also reveal how many
    // to duties were looked at.
    const auto counts = item->list(nullptr);
    EXPECT_EQ(counts.violated, int(c.listed.size()));
    EXPECT_EQ(counts.kept + counts.violated, c.checked);
}

INSTANTIATE_TEST_SUITE_P(Cases, DutyIntervalScan, testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.what); });

// The allowances with a width of 3: a night, two days off and a day is one day short (mild), a
// night, a day off and a day two (serious).
struct PermitCase
{
    const char* what;
    int staffPermit, totalPermit;
    BOOL hint;
    std::vector<std::vector<int>> shorts; // per person 10, 11, 12: the missing days of each
    int score;
    std::vector<std::vector<int>> levels;
    const char16_t* summary; // the closing warning, or null
};

TEST(DutyInterval, AllowancesScoreAndLevelAsWorkedByHand)
{
    const PermitCase cases[] = {
        {"MildAllowed", 1, 3, 0, {{1}, {2}, {}}, 1, {{3}, {1}, {}}, nullptr},
        {"MildOverTotalWithSerious", 1, 1, 0, {{1}, {2}, {1}}, 3, {{1}, {1}, {1}}, u"許容できない（設定より２日以上間隔が短い）エラーが存在しました"},
        {"MildOverTotal", 1, 1, 0, {{1}, {}, {1}}, 1, {{1}, {}, {1}}, u"エラーの数が全体の許容回数をこえました"},
        {"TwoMildOverPerson", 1, 5, 0, {{1, 1}, {}, {}}, 1, {{1, 1}, {}, {}}, nullptr},
        {"TotalZero", 1, 0, 0, {{1}, {}, {}}, 1, {{1}, {}, {}}, nullptr},
        {"NoAllowance", 0, 0, 0, {{1}, {}, {}}, 1, {{1}, {}, {}}, nullptr},
        {"Hint", 0, 0, 1, {{2}, {}, {}}, 0, {{4}, {}, {}}, nullptr},
        {"HintAllowed", 1, 3, 1, {{1}, {}, {}}, 0, {{4}, {}, {}}, nullptr},
    };
    const int people[] = {10, 11, 12};
    for (const PermitCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto ward = smallWard(7, 21, 7);
        // Adds a third row, so that people 10, 11 and 12 are rows 0, 1 and 2, matching the order
        // of the expected levels.
        ward->staff(12, u"鈴木");
        for (int p = 0; p < 3; ++p) {
            int day = ward->periodDay(0);
            for (const int missing : c.shorts[std::size_t(p)]) {
                // With a width of 3, two days off leave 1 day short and one day off leaves 2. The
                // trailing rest separates the block from the next night when a person has several
                // shortages.
                const std::vector<int> cells = missing == 1 ? std::vector<int>{N, R, R, D, R} : std::vector<int>{N, R, D, R};
                fill(*ward, people[p], day, cells);
                day += int(cells.size());
            }
        }
        auto item = interval(*ward, 3);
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
        std::vector<std::vector<int>> levels(3);
        QString summary;
        for (int w = 0; w < into->GetCount(); ++w) {
            auto* warning = static_cast<CoWarning*>(into->GetItem(w));
            // A warning without positions is the closing summary. It has to be taken out before
            // the first position is read below, since it belongs to no row.
            if (warning->GetCount() == 0) {
                EXPECT_EQ(warning->GetWarningType(), 0);
                EXPECT_EQ(warning->GetLevel(), 1);
                summary = warning->GetName();
                continue;
            }
            levels[std::size_t(static_cast<CoWarningPos*>(warning->GetItem(0))->GetStaff())].push_back(warning->GetLevel());
        }
        EXPECT_EQ(levels, c.levels);
        // A null summary is compared as an empty string, so a closing warning that turns up
        // unexpectedly fails the case as well.
        EXPECT_EQ(summary, c.summary ? QString::fromUtf16(c.summary) : QString());
    }
}

// A change between a duty of the first list and one of both lists changes what the day closes.
TEST(DutyInterval, ChangeToADutyOfBothListsIsRescored)
{
    auto ward = smallWard(7, 14, 7);
    // There is no to duty yet, so the score is 0. Turning day 2 into a day duty closes night, off,
    // day with one day between, 1 short of 2. Both duties are in the from list, so comparing from
    // membership alone would see no change.
    fill(*ward, 10, ward->periodDay(0), {N, R, N});
    auto item = interval(*ward, 2, {N, D}, {D});
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    EXPECT_EQ(run.score(item.get()), 0);
    EXPECT_NE(run.change(run.row(10), run.column(ward->periodDay(2)), run.dutyIndex(D)), 0);
    EXPECT_EQ(run.score(item.get()), 1);
}

// Fewer days before the period than the width looks back: nothing before the first is read.
TEST(DutyInterval, ShortHistoryIsNotReadBeforeItsFirstDay)
{
    auto ward = smallWard(1, 14, 7);
    // The night is on the one day of history and the day duty on the period's second day. One day
    // lies between, 3 short of 4, while looking back the full width would pass the first day held.
    ward->cell(ward->periodDay(0, 0), 10, N).cell(ward->periodDay(1), 10, D);
    ward->cell(ward->periodDay(0, 0), 11, N, FakeWard::Fixed);
    auto item = interval(*ward, 4, {N}, {D}, 0);
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    EXPECT_EQ(run.score(item.get()), 3);
    // Random changes compare the running score with a full evaluation, here with the look-back cut
    // off at the edge of the history.
    EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = 5, .changes = 500}));
}

// A duty is forbidden just where no filling of the free cells could avoid the shortage. After a
// night on day 3 and a rest on day 4, a day duty on day 5 is too early, but day 6 stays open
// because day 5 may become a night. If day 4 is free nothing is forbidden, as it may be a day duty
// that continues the run.
TEST(DutyInterval, RestrictionForbidsWhatFixedCellsMakeTooShort)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> fixed; // period day, duty
        int duty;
        // Lists free days alone. Days fixed to another duty are added further down, so naming one
        // here would put it in the expectation twice.
        std::vector<int> forbiddenDays; // among days 0..9
    };
    const Case cases[] = {
        {"NightThenOff", {{3, N}, {4, R}}, D, {5}},
        {"OffThenDay", {{7, R}, {8, D}}, N, {5, 6}},
        {"NightThenDay", {{3, N}, {4, D}}, D, {}},
        {"NightNextDayFree", {{3, N}}, D, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ward = smallWard(7, 14, 0);
        for (const auto& [day, duty] : c.fixed)
            ward->cell(ward->periodDay(day), 10, duty, FakeWard::Fixed);
        auto item = interval(*ward, 3, {N}, {D}, 0);
        MiniRun run(*ward);
        run.add(item.get());
        ASSERT_EQ(run.start(), MiniRun::Started);
        std::vector<int> forbidden;
        for (int d = 0; d < 10; ++d) {
            if (run.forbidden(run.row(10), run.column(ward->periodDay(d)), run.dutyIndex(c.duty)))
                forbidden.push_back(d);
        }
        std::vector<int> expected = c.forbiddenDays;
        for (const auto& [day, duty] : c.fixed) {
            if (duty != c.duty)
                expected.push_back(day); // a fixed cell allows only its own duty
        }
        // The fixed days were appended at the end, while the forbidden days were collected in
        // ascending order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(forbidden, expected);
    }
}

// Two days of history and a three-day period keep the number of possible rosters small enough to
// enumerate. The lists cover separate, overlapping and identical from and to duties.
TEST(DutyInterval, RestrictionIsSoundOnSmallInstances)
{
    struct Lists
    {
        Ids from, to;
        int width;
    };
    const Lists lists[] = {{{N}, {D}, 2}, {{N}, {D}, 3}, {{N, D}, {D}, 3}, {{N}, {D, R}, 4}, {{N, D}, {N, D}, 2}};
    for (const Lists& l : lists) {
        for (int layout = 0; layout < 2; ++layout) {
            auto ward = smallWard(2, 3, 1);
            ward->cell(ward->periodDay(0, 0), 10, N).cell(ward->periodDay(1, 0), 10, R);
            ward->cell(ward->periodDay(1), 10, layout ? D : R, FakeWard::Fixed);
            ward->cell(ward->periodDay(0), 11, N, FakeWard::Fixed);
            auto item = interval(*ward, l.width, l.from, l.to, 0);
            MiniRun run(*ward);
            run.add(item.get());
            // The result is not asserted here, unlike in the other tests, so a layout whose fixed
            // cells prevent a start does not fail by itself.
            run.start();
            EXPECT_TRUE(vtest::restrictIsSound(run)) << l.width << " " << layout;
        }
    }
}

class DutyIntervalProperty : public testing::TestWithParam<PropertyCase>
{
};

TEST_P(DutyIntervalProperty, KeepsUpWithAFullEvaluation)
{
    auto ward = historyWard(GetParam().history);
    // The fixed cells keep the interval, so that the absolute cases can start.
    auto item = interval(*ward, 3, {kNight}, {kDay, kRest});
    configure(*item, GetParam());
    checkKeepsUp(*ward, item.get());
    if (GetParam().level == 0)
        return; // the fixed cells break an interval of duties of both lists
    // The day duty now closes one interval and opens the next, so a single change can affect the
    // intervals on both sides of it.
    auto both = interval(*ward, 4, {kNight, kDay}, {kDay, kRest});
    configure(*both, GetParam());
    checkKeepsUp(*ward, both.get());
}

INSTANTIATE_TEST_SUITE_P(Levels, DutyIntervalProperty, testing::ValuesIn(kSequenceCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(DutyInterval, StoresItsSettingsAndBuildsItsName)
{
    auto ward = smallWard(7, 14, 7);
    CoItemPtr<DutyIntervalItem> fresh(new DutyIntervalItem(ward.get()));
    EXPECT_EQ(fresh->GetName(), QStringLiteral("新しい勤務間隔"));
    EXPECT_EQ(fresh->GetDutyWidth(), 2);
    fresh->BuildName();
    EXPECT_EQ(fresh->GetName(), QStringLiteral("の間隔を 2日あける"));

    auto item = interval(*ward, 12, {5, 7}, {3});
    // Duties are indexed through the from list and then the to list: 0 and 1 give 5 and 7, and 2
    // gives 3. An index on either side of that range, -1 or 3, gives 0.
    const int expected[] = {0, 5, 7, 3, 0};
    for (int i = -1; i <= 3; ++i)
        EXPECT_EQ(item->GetDuty(i), expected[i + 1]) << i;
    EXPECT_EQ(item->GetDutyCount(), 3);
    // The item needs the full width on both sides of a changed day, since the cell may be either
    // end of an interval.
    EXPECT_EQ(item->GetDaysBefore(), 12);
    EXPECT_EQ(item->GetDaysAfter(), 12);
    item->BuildName();
    EXPECT_EQ(item->GetName(), QStringLiteral("<Duty>5,7</Duty>と<Duty>3</Duty>の間隔を 12日あける"));
    // Without to duties the name drops the joining word as well as the list, and the round trip
    // below checks that an empty list survives storage.
    item->SetToDuties({});
    item->BuildName();
    EXPECT_EQ(item->GetName(), QStringLiteral("<Duty>5,7</Duty>の間隔を 12日あける"));
    item->SetWeeks(0x003E);
    vtest::TempFolder folder;
    CoItemPtr<DutyIntervalItem> loaded(new DutyIntervalItem(ward.get()));
    roundTrip(folder, *item, *loaded);
    EXPECT_EQ(loaded->GetDutyWidth(), 12);
    EXPECT_EQ(loaded->GetFromDuties(), (Ids{5, 7}));
    EXPECT_EQ(loaded->GetToDuties(), Ids{});
    EXPECT_EQ(loaded->GetWeeks(), 0x003Eu);
    // The second trip loads into the same item with a shorter from list and a longer to list, so
    // loading has to replace the earlier contents, not append to them.
    item->SetFromDuties({5});
    item->SetToDuties({3, 4});
    roundTrip(folder, *item, *loaded);
    EXPECT_EQ(loaded->GetFromDuties(), Ids{5});
    EXPECT_EQ(loaded->GetToDuties(), (Ids{3, 4}));

    DutyIntervalSet set;
    EXPECT_EQ(set.GetName(), QStringLiteral("勤務間隔"));
    EXPECT_EQ(set.IsSupported(1), 1);
    EXPECT_EQ(set.ShowAbout(0, 0), 0);
}

} // namespace

} // namespace dutyintervaltest
