// The requested-duty items and their set: wishes judged against hand-worked rosters by the
// engine and the listing, the restriction, the property checks, the wish operations of the
// roster window, names and storage.
#include "core/model/CoWarning.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/Request/CoRequestItem.h"
#include "plugins/conditions/Request/CoRequestSet.h"
#include "plugins/conditions/Request/WishReach.h"
#include "plugins/conditions/tests/SequenceTestWard.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace requesttest {

namespace {

using namespace conditiontest;
using vtest::FakeWard;
using vtest::MiniRun;
using Ids = std::vector<std::int32_t>;

// Short names for the duties the case tables repeat, so a row such as {D, N, R, D} can be read as
// a stretch of roster: day, night, rest, day.
constexpr int D = kDay, N = kNight, R = kRest;

// Builds a wish that starts at each of the given dates: list k holds the duties that match on the
// k-th day counted from a date. Negative turns the wish into an unwanted one. The default level 1
// keeps it below absolute; tests that need the run to narrow cells or refuse pass level 0.
CoItemPtr<CoRequestItem> wish(FakeWard& ward, int staff, std::vector<PackedDate> dates,
                              std::vector<Ids> lists, BOOL negative = 0, int level = 1)
{
    CoItemPtr<CoRequestItem> item(new CoRequestItem(&ward));
    item->SetStaff(staff);
    item->SetDates(dates);
    for (int k = 0; k < int(lists.size()); ++k)
        item->SetList(k, lists[std::size_t(k)]);
    item->SetNegative(negative);
    item->SetLevel(level);
    return item;
}

// The dates of period days, as the wish records them.
std::vector<PackedDate> periodDates(FakeWard& ward, const std::vector<int>& days)
{
    std::vector<PackedDate> dates;
    for (const int d : days)
        dates.push_back(ward.GetDayDate(ward.periodDay(d)));
    return dates;
}

// Duties fixed for person 10, by period day.
void fixForTen(FakeWard& ward, const std::vector<std::pair<int, int>>& fixed)
{
    // The Fixed mark is what makes the run keep these duties. A duty entered as merely planned
    // would be replaced, and the restriction and refusal cases would no longer hold.
    for (const auto& [day, duty] : fixed)
        ward.cell(ward.periodDay(day), 10, duty, FakeWard::Fixed);
}

struct WishCase
{
    // Also the test's name in the instantiation below, so it must be unique and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char* what;
    std::vector<int> dates; // period days
    // One list per day of the pattern, each naming the duties that match on that day: {{N, R}} is
    // one day of night or rest, {{N}, {R}} is a night followed by a rest.
    std::vector<Ids> lists;
    BOOL negative;
    std::vector<int> cells; // person 10 from the period's first day
    int score;
    // A missed wish lists one position per date and pattern day, so two dates with a two-day
    // pattern give 2 x 2 = 4. A wish without dates is still listed, with 0 positions, which is why
    // "not listed" needs -1.
    int positions; // of the listed warning, -1 none
    friend void PrintTo(const WishCase& c, std::ostream* os) { *os << c.what; }
};

// A wanted wish is kept when the pattern fits at one of its dates; an unwanted one is missed only
// when the pattern fits at every date. With an unwanted night on days 0 and 2, the roster N, D, D
// is kept because day 2 escapes, while N, D, N is missed. Without dates the wish counts as missed
// in both directions.
const WishCase kWishCases[] = {
    {"WantedKept", {3}, {{N}}, 0, {D, D, D, N}, 0, -1},
    {"WantedMissed", {3}, {{N, R}}, 0, {D, D, D, D}, 1, 1},
    {"PatternKept", {1}, {{N}, {R}, {D}}, 0, {D, N, R, D}, 0, -1},
    {"PatternMissed", {1}, {{N}, {R}, {D}}, 0, {D, N, R, N}, 1, 3},
    {"SecondDateKept", {0, 2}, {{N}}, 0, {D, D, N}, 0, -1},
    {"BothDatesMissed", {0, 2}, {{N}, {R}}, 0, {D, D, D, D}, 1, 4},
    {"UnwantedEscapedOnSecond", {0, 2}, {{N}}, 1, {N, D, D}, 0, -1},
    {"UnwantedOnBoth", {0, 2}, {{N}}, 1, {N, D, N}, 1, 2},
    {"UnwantedPatternBroken", {0}, {{N}, {N}}, 1, {N, D}, 0, -1},
    {"NoDates", {}, {{N}}, 0, {N}, 1, 0},
    {"UnwantedNoDates", {}, {{N}}, 1, {D}, 1, 0},
};

class RequestWish : public testing::TestWithParam<WishCase>
{
};

// Judges one roster twice, through the run's score and marks and then through the warning listing,
// so the two evaluations cannot drift apart without a case failing.
TEST_P(RequestWish, EngineAndListingJudgeTheHandWorkedRoster)
{
    const WishCase& c = GetParam();
    auto ward = smallWard(7, 14, 7);
    // Fills all 28 days, the sum of 7, 14 and 7, so no cell of person 10 is left empty. The case's
    // own cells must be written after this loop, or it would overwrite them.
    for (int d = 0; d < 28; ++d)
        ward->cell(d, 10, D);
    fill(*ward, 10, ward->periodDay(0), c.cells);
    auto item = wish(*ward, 10, periodDates(*ward, c.dates), c.lists, c.negative);
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    // The score is 1 for a missed wish however many dates or pattern days it has; the size of the
    // wish shows only in the marks.
    EXPECT_EQ(run.score(item.get()), c.score);
    // Marks on every day the wish covers, and only when it is missed.
    int marks = 0;
    for (int col = 0; col < run.context().ColumnCount; ++col)
        marks += run.work(item.get()).Marks[run.row(10)][col];
    // Each date marks its whole pattern, so BothDatesMissed expects 2 x 2 = 4 marks. NoDates has
    // score 1 but expects 0 marks, since there is no day to put one on.
    EXPECT_EQ(marks, c.score ? int(c.dates.size()) * item->lists().length() : 0);
    run.finish();
    CoItemPtr<CoWarningSet> warnings(new CoWarningSet(ward.get()));
    // The listing works from the ward and needs no run. It returns how many warnings it listed: at
    // most one per wish, whatever the number of dates.
    EXPECT_EQ(item->CountViolations(warnings.get()), c.positions < 0 ? 0 : 1);
    // The listing adds its group to the set even when the wish is kept, so item 0 can be fetched
    // before knowing whether it holds a warning.
    auto* into = static_cast<CoWarningItem*>(warnings->GetItem(0));
    ASSERT_EQ(into->GetCount(), c.positions < 0 ? 0 : 1);
    if (c.positions >= 0) {
        auto* warning = static_cast<CoWarning*>(into->GetItem(0));
        EXPECT_EQ(warning->GetName(), u"希望に反します"_qs);
        EXPECT_EQ(warning->GetWarningType(), CoWarning::TypeCells);
        EXPECT_EQ(warning->GetCount(), c.positions);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestWish, testing::ValuesIn(kWishCases),
                         [](const auto& info) { return std::string(info.param.what); });

// An empty cell counts against neither direction: the wanted night is not reported as missed, nor
// the unwanted night as present. Person 99 is not in the staff order, so that wish has no row to
// be judged in.
TEST(Request, ListingTakesEmptyCellsAsFittingAndSkipsPeopleOutsideTheOrder)
{
    auto ward = smallWard(7, 14, 7);
    const PackedDate day3 = ward->GetDayDate(ward->periodDay(3));
    auto wanted = wish(*ward, 10, {day3}, {{N}});
    auto unwanted = wish(*ward, 10, {day3}, {{N}}, 1);
    auto stranger = wish(*ward, 99, {day3}, {{N}});
    CoItemPtr<CoWarningSet> warnings(new CoWarningSet(ward.get()));
    EXPECT_EQ(wanted->CountViolations(warnings.get()), 0);
    EXPECT_EQ(unwanted->CountViolations(warnings.get()), 0);
    EXPECT_EQ(stranger->CountViolations(warnings.get()), 0);
    // Three calls leave three groups, although none of them found a violation.
    EXPECT_EQ(warnings->GetCount(), 3);
    ward->cell(ward->periodDay(3), 10, 1); // the "none" duty
    EXPECT_EQ(unwanted->CountViolations(warnings.get()), 0);
}

// Dates whose pattern does not lie within the run's columns are never read.
TEST(Request, StaleDatesAreLeftOutOfTheRun)
{
    auto ward = smallWard(7, 14, 7);
    // The run reaches two days past the period, so this pattern runs one day past its end.
    const PackedDate lastDay = ward->GetDayDate(ward->periodDay(0, 2));
    // A date the ward's calendar does not hold, standing for a wish kept from another time.
    const PackedDate unknown = CoDate(2023, 1, 10).Pack();
    auto late = wish(*ward, 10, {lastDay}, {{N}, {N}, {N}}, 0, 0);
    auto lost = wish(*ward, 11, {unknown}, {{N}}, 1, 0);
    // One usable date beside an unknown one: only the unknown date is dropped, and the wish stays
    // in the run.
    auto mixed = wish(*ward, 11, {unknown, ward->GetDayDate(ward->periodDay(2))}, {{N}}, 0, 1);
    MiniRun run(*ward);
    run.add(late.get()).add(lost.get()).add(mixed.get());
    // The late wish is absolute and has no usable date, yet the run starts. That differs from an
    // absolute wish whose date list is empty, which is refused in the NoDates cases.
    ASSERT_EQ(run.start(), MiniRun::Started);
    // A row of -1 means the wish takes no part in the run, so it also scores 0 below. The mixed
    // wish keeps the row of its staff member.
    EXPECT_EQ(late->runRow(), -1);
    EXPECT_EQ(lost->runRow(), -1);
    EXPECT_EQ(mixed->runRow(), run.row(11));
    run.evaluate();
    EXPECT_EQ(run.score(late.get()), 0);
    // The miss comes from period day 2 alone, the only date of this wish that the run can judge.
    EXPECT_EQ(run.score(mixed.get()), 1);
    EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = 5, .changes = 500}));
}

struct RestrictCase
{
    const char* what;
    std::vector<int> dates;
    std::vector<Ids> lists;
    BOOL negative;
    std::vector<std::pair<int, int>> fixed; // period day, duty of person 10
    // Refused when the fixed duties leave no way to meet the wish; the lists and the flag below
    // are then not checked.
    MiniRun::StartResult result;
    std::vector<std::pair<int, int>> forbidden; // period day, duty
    std::vector<std::pair<int, int>> allowed;
    // True when the narrowed cells already settle the wish, so that no later choice of the search
    // can miss it. False while more than one way of keeping it is open.
    bool decided;
    friend void PrintTo(const RestrictCase& c, std::ostream* os) { *os << c.what; }
};

// Cells are narrowed only when a single way is left. In OnePossibleDate, day 4 is fixed to day
// duty, so the pattern must start on day 2: day 2 loses D and day 3 loses N. With both dates open,
// forbidding D on either would rule out rosters that keep the wish. Likewise an unwanted N, N
// loses the night on day 3 only once day 2 is fixed to night.
const RestrictCase kRestrictCases[] = {
    {"OnlyDateForbidden", {2}, {{N}}, 0, {{2, D}}, MiniRun::Refused, {}, {}, true},
    {"OnePossibleDate",
     {2, 4},
     {{N}, {R}},
     0,
     {{4, D}},
     MiniRun::Started,
     {{2, D}, {3, N}},
     {{2, N}, {3, R}},
     true},
    {"TwoPossibleDates", {2, 4}, {{N}}, 0, {}, MiniRun::Started, {}, {{2, D}, {4, D}}, false},
    {"OneCertainDate", {2, 4}, {{N}}, 0, {{2, N}}, MiniRun::Started, {}, {{4, D}}, true},
    {"UnwantedOneDay", {2}, {{N}}, 1, {}, MiniRun::Started, {{2, N}}, {{2, D}}, true},
    {"UnwantedOneDayLeft", {2}, {{N}, {N}}, 1, {{2, N}}, MiniRun::Started, {{3, N}}, {{3, D}}, true},
    {"UnwantedTwoDaysOpen", {2}, {{N}, {N}}, 1, {}, MiniRun::Started, {}, {{2, N}, {3, N}}, false},
    {"UnwantedCannotEscape", {2}, {{N}}, 1, {{2, N}}, MiniRun::Refused, {}, {}, true},
    {"UnwantedTwoDates", {2, 4}, {{N}}, 1, {}, MiniRun::Started, {}, {{2, N}, {4, N}}, false},
    {"NoDates", {}, {{N}}, 0, {}, MiniRun::Refused, {}, {}, true},
};

class RequestRestrict : public testing::TestWithParam<RestrictCase>
{
};

TEST_P(RequestRestrict, NarrowsTheCellsOfAnAbsoluteWish)
{
    const RestrictCase& c = GetParam();
    auto ward = smallWard(7, 14, 7);
    fixForTen(*ward, c.fixed);
    auto item = wish(*ward, 10, periodDates(*ward, c.dates), c.lists, c.negative, 0);
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), c.result);
    // A refused run has no narrowed cells to look at.
    if (c.result != MiniRun::Started)
        return;
    EXPECT_EQ(item->decided(), c.decided);
    for (const auto& [day, duty] : c.forbidden)
        EXPECT_TRUE(run.forbidden(run.row(10), run.column(ward->periodDay(day)), run.dutyIndex(duty))) << day;
    for (const auto& [day, duty] : c.allowed)
        EXPECT_FALSE(run.forbidden(run.row(10), run.column(ward->periodDay(day)), run.dutyIndex(duty)))
            << day;
    // The incremental score must still match a full evaluation after the cells have been narrowed,
    // including for wishes that are already decided.
    EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = 2, .changes = 300}));
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestRestrict, testing::ValuesIn(kRestrictCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A refused absolute wish names its staff member, the day and the duty that cannot be met, and
// says why: a duty the engines never place (leave), or the roster and the other conditions.
struct RefusalCase
{
    const char* what;
    std::vector<int> dates;
    std::vector<Ids> lists;
    BOOL negative;
    std::vector<std::pair<int, int>> fixed; // period day, duty of person 10
    MiniRun::StartResult result;
    // The day within the pattern that cannot be met, not the wish's date: SecondPatternDayOfCourse
    // starts on day 2 and names day 3.
    int namedDay;  // period day, -1 none
    int namedDuty; // 0 none
    // NeverPlaced wins over Blocked: a course wanted on a day fixed to day duty is reported as
    // never placed, since freeing that cell alone would not help.
    enum Why { None, NeverPlaced, Blocked, NoDate } why;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }
};

// A duty the engines never place refuses the wish only if the roster does not already hold it and
// its list offers nothing else, so {kCourse, R} starts because rest can be placed. When several
// dates fail, the first is named: days 2 and 5 give day 2.
const RefusalCase kRefusalCases[] = {
    {"CourseOnAFreeCell", {3}, {{kCourse}}, 0, {}, MiniRun::Refused, 3, kCourse, RefusalCase::NeverPlaced},
    {"CourseFixedInTheRoster",
     {3},
     {{kCourse}},
     0,
     {{3, kCourse}},
     MiniRun::Started,
     -1,
     0,
     RefusalCase::None},
    {"CourseOrRest", {3}, {{kCourse, R}}, 0, {}, MiniRun::Started, -1, 0, RefusalCase::None},
    {"SecondPatternDayOfCourse",
     {2},
     {{D}, {kCourse}},
     0,
     {},
     MiniRun::Refused,
     3,
     kCourse,
     RefusalCase::NeverPlaced},
    {"CourseOnEitherDate",
     {2, 5},
     {{kCourse}},
     0,
     {},
     MiniRun::Refused,
     2,
     kCourse,
     RefusalCase::NeverPlaced},
    {"NightOnADayFixedToDay", {4}, {{N}}, 0, {{4, D}}, MiniRun::Refused, 4, N, RefusalCase::Blocked},
    {"CourseOnADayFixedToDay",
     {4},
     {{kCourse}},
     0,
     {{4, D}},
     MiniRun::Refused,
     4,
     kCourse,
     RefusalCase::NeverPlaced},
    {"NoNightWhereNightIsFixed", {4}, {{N}}, 1, {{4, N}}, MiniRun::Refused, 4, N, RefusalCase::Blocked},
    {"NoDates", {}, {{N}}, 0, {}, MiniRun::Refused, -1, 0, RefusalCase::NoDate},
};

class RequestRefusal : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(RequestRefusal, NamesTheWishAndWhyItCannotBeMet)
{
    const RefusalCase& c = GetParam();
    auto ward = smallWard(7, 14, 7);
    // Declares the course as a duty no search assigns; the NeverPlaced cases depend on this mark,
    // and the reason text uses the long name given here.
    ward->duty(kCourse, u"研修", u"研", FakeWard::NotAssigned);
    fixForTen(*ward, c.fixed);
    auto item = wish(*ward, 10, periodDates(*ward, c.dates), c.lists, c.negative, 0);
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), c.result);
    // The starting values differ from every expected result, 0 included, so a value that
    // GetRefusal fails to write shows up as a failure.
    int staff = -1, duty = -1;
    PackedDate date = 1;
    QString reason;
    const BOOL named = item->GetRefusal(&staff, &date, &duty, &reason);
    // A run that started leaves no refusal behind, and GetRefusal reports that with 0.
    if (c.why == RefusalCase::None) {
        EXPECT_EQ(named, 0);
        return;
    }
    ASSERT_EQ(named, 1);
    EXPECT_EQ(staff, 10);
    // A wish without dates has no day to name and gives the date 0.
    EXPECT_EQ(date, c.namedDay < 0 ? 0 : ward->GetDayDate(ward->periodDay(c.namedDay)));
    EXPECT_EQ(duty, c.namedDuty);
    // The blocked wording depends on the direction of the wish, hence the flag; the other two
    // reasons do not take it.
    const QString expected = c.why == RefusalCase::NeverPlaced ? request::neverPlacedReason(u"研修"_qs)
                             : c.why == RefusalCase::Blocked   ? request::blockedReason(c.negative != 0)
                                                               : request::noDateReason();
    EXPECT_EQ(reason, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestRefusal, testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(Request, TheWordingSaysWhatToDo)
{
    EXPECT_EQ(request::neverPlacedReason(u"年休"_qs),
              u"年休は自動スケジュールでは割り当てない勤務です。\n"
              u"勤務表に固定入力で入れるか、希望のレベルを「絶対！」より下げて下さい。"_qs);
    // False selects the wording for a wanted wish.
    EXPECT_EQ(request::blockedReason(false),
              u"勤務表の固定・実績の勤務か他の絶対条件のため、希望する勤務を入れられません。\n"
              u"勤務表と条件を見直すか、希望のレベルを「絶対！」より下げて下さい。"_qs);
}

// The duties that make a wanted wish one the engines can never meet: only where none of them is
// assigned by a search, as the engines' duty table has it.
TEST(Request, OnlyDutiesNoSearchAssignsAreNeverPlaced)
{
    auto ward = smallWard(7, 14, 7);
    // Two different marks, one for a duty not assigned automatically and one for a duty not in
    // use, both count as never placed.
    ward->duty(kCourse, u"研修", u"研", FakeWard::NotAssigned)
        .duty(kCourse + 1, u"夏休", u"夏", FakeWard::NotInUse);
    EXPECT_EQ(request::neverPlacedNames(ward.get(), {kCourse}), u"研修"_qs);
    // All names are given, joined by a middle dot, when none of the duties can be assigned. One
    // assignable duty, or an empty list, gives an empty string instead.
    EXPECT_EQ(request::neverPlacedNames(ward.get(), {kCourse, kCourse + 1}), u"研修・夏休"_qs);
    EXPECT_EQ(request::neverPlacedNames(ward.get(), {kCourse, R}), QString());
    EXPECT_EQ(request::neverPlacedNames(ward.get(), {}), QString());
    const PackedDate day3 = ward->GetDayDate(ward->periodDay(3));
    // The cell is still empty here; the steps below change only this cell, so each answer follows
    // from its duty and mark.
    EXPECT_FALSE(request::heldByRoster(ward.get(), 10, day3, {kCourse}));
    ward->cell(ward->periodDay(3), 10, kCourse);
    EXPECT_FALSE(request::heldByRoster(ward.get(), 10, day3, {kCourse}))
        << "a planned duty the search replaces";
    ward->cell(ward->periodDay(3), 10, kCourse, FakeWard::Fixed);
    EXPECT_TRUE(request::heldByRoster(ward.get(), 10, day3, {kCourse}));
    // A kept cell is not enough: the duty in it must also be one of those asked for.
    EXPECT_FALSE(request::heldByRoster(ward.get(), 10, day3, {R}));
}

// The wish dialog's word and the run agree on which cells the roster keeps: a fixed or actual
// duty, and any duty in the row of a person not scheduled automatically, which the engines leave
// as it is; a planned duty of anyone else is replaced.
TEST(Request, TheDialogAndTheRunAgreeOnTheCellsTheRosterKeeps)
{
    const struct
    {
        const char* what;
        FakeWard::CellMark mark;
        bool manual;
        int duty; // in person 10's cell on period day 3
        // True only if the roster keeps the cell and the cell holds the wanted course. The last
        // case keeps its cell but holds a day duty, so it is false.
        bool held;
    } cases[] = {
        {"planned", FakeWard::Planned, false, kCourse, false},
        {"fixed", FakeWard::Fixed, false, kCourse, true},
        {"actual", FakeWard::Actual, false, kCourse, true},
        {"planned in a row kept by hand", FakeWard::Planned, true, kCourse, true},
        {"another duty in a row kept by hand", FakeWard::Planned, true, D, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto ward = smallWard(7, 14, 7);
        ward->duty(kCourse, u"研修", u"研", FakeWard::NotAssigned);
        if (c.manual) {
            // A row kept by hand holds a duty on every day, as the engines require.
            ward->manual(10);
            for (int d = 0; d < 28; ++d)
                ward->cell(d, 10, D);
        }
        // Must come after the loop above, which would otherwise put a day duty over the cell under
        // test.
        ward->cell(ward->periodDay(3), 10, c.duty, c.mark);
        const PackedDate day3 = ward->GetDayDate(ward->periodDay(3));
        EXPECT_EQ(request::heldByRoster(ward.get(), 10, day3, {kCourse}), c.held);
        auto item = wish(*ward, 10, {day3}, {{kCourse}}, 0, 0);
        MiniRun run(*ward);
        run.add(item.get());
        // No search places a course, so an absolute wish for one can start only when the roster
        // already holds it. That makes the start result a direct check on heldByRoster.
        EXPECT_EQ(run.start(), c.held ? MiniRun::Started : MiniRun::Refused);
    }
}

TEST(Request, RestrictionIsSoundOnSmallInstances)
{
    struct Small
    {
        std::vector<int> dates;
        std::vector<Ids> lists;
        BOOL negative;
    };
    // Each case narrows in its own way with day 0 fixed to day duty. A wanted N, R on dates 0 and
    // 2 is left with date 2, while an unwanted night on days 0 and 1 has already escaped on day 0.
    const Small cases[] = {
        {{0, 2}, {{N}, {R}}, 0}, {{1}, {{N, D}}, 0}, {{0, 1}, {{N}}, 1}, {{2}, {{D}, {D}}, 1}};
    for (const Small& s : cases) {
        auto ward = smallWard(2, 3, 1);
        ward->cell(ward->periodDay(0), 10, kDay, FakeWard::Fixed);
        std::vector<PackedDate> dates;
        for (const int d : s.dates)
            dates.push_back(ward->GetDayDate(ward->periodDay(d)));
        auto item = wish(*ward, 10, dates, s.lists, s.negative, 0);
        // A second absolute wish in another row, so that the restrictions of two wishes act in the
        // same run.
        auto other = wish(*ward, 11, {ward->GetDayDate(ward->periodDay(1))}, {{R}}, 1, 0);
        MiniRun run(*ward);
        run.add(item.get()).add(other.get());
        run.start();
        EXPECT_TRUE(vtest::restrictIsSound(run));
    }
}

class RequestProperty : public testing::TestWithParam<PropertyCase>
{
};

TEST_P(RequestProperty, KeepsUpWithAFullEvaluation)
{
    const PropertyCase& c = GetParam();
    auto ward = historyWard(c.history);
    CoItemPtr<CoRequestSet> set(new CoRequestSet);
    set->SetOwner(ward.get());
    // The second argument picks the period: 1, the default, is the one being scheduled, and 0 is
    // the one before it.
    const auto date = [&](int d, int period = 1) { return ward->GetDayDate(ward->periodDay(d, period)); };
    struct Spec
    {
        int staff;
        std::vector<PackedDate> dates;
        std::vector<Ids> lists;
        BOOL negative;
        int level;
    };
    const int level = c.level;
    // The mix covers what can upset an incremental score. Dates 12 and 13 with a three-day pattern
    // share days 13 and 14, so one change touches both dates. Another wish lies in the previous
    // period, and one has no dates; that one stays at level 1, since an absolute wish without
    // dates refuses the run. The level (level + 1) % 3 puts a second level beside the case's own:
    // 2 gives 0.
    const Spec specs[] = {
        {10, {date(1), date(8)}, {{N}, {R}}, 0, level},
        {13, {date(3)}, {{D, N}, {N}, {R}}, 1, (level + 1) % 3},
        {15, {date(12), date(13)}, {{R}, {R}, {D}}, 0, level},
        {12, {date(9)}, {{D}}, 1, 1},
        {11, {date(5, 0)}, {{N}}, 0, 2},
        {10, {}, {{N}}, 1, 1},
    };
    for (const Spec& s : specs) {
        CoItem* added = nullptr;
        set->AddNew(&added);
        auto* item = static_cast<CoRequestItem*>(added);
        item->SetStaff(s.staff);
        item->SetDates(s.dates);
        for (int k = 0; k < int(s.lists.size()); ++k)
            item->SetList(k, s.lists[std::size_t(k)]);
        item->SetNegative(s.negative);
        item->SetLevel(s.level);
        item->SetIsHint(c.hint);
    }
    CoItemPtr<DutyHeadcountItem> ahead(new LookAhead(ward.get()));
    MiniRun run(*ward);
    run.add(set.get()).add(ahead.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    // The seed is printed on failure, so the failing sequence can be run again.
    for (std::uint32_t seed : {1u, 2u})
        EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = seed, .changes = 3000})) << seed;
}

INSTANTIATE_TEST_SUITE_P(Levels, RequestProperty, testing::ValuesIn(kSequenceCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A set whose new items run a wish dialog of the test.
class DialogWish : public CoRequestItem
{
  public:
    using CoRequestItem::CoRequestItem;
    // Static because EditWish creates the item itself: the test has no object to set the answer on
    // beforehand, nor one to ask afterwards. The values last between calls, so the answer is set
    // before each change of outcome.
    static inline int answer = plat::IDCANCEL;
    static inline int seenStaff = 0;

  protected:
    // Fills in the clone before returning, even when the answer is cancel, so the test can tell
    // that the entries of a cancelled dialog do not reach the set.
    int runWishDialog(CoRequestItem& clone, int staffId, PackedDate date, bool) override
    {
        seenStaff = staffId;
        clone.SetStaff(staffId);
        clone.SetDates({date});
        clone.SetList(0, {kNight});
        clone.SetLevel(2);
        return answer;
    }
};

class DialogSet : public CoRequestSet
{
  protected:
    // The owner is passed on at creation, so SetOwner must be called before the first item is
    // made.
    CoConditionItem* MakeItem() override { return new DialogWish(m_owner); }
};

TEST(RequestSet, WishOperationsFindTheWishesOfACell)
{
    FakeWard ward;
    CoItemPtr<DialogSet> set(new DialogSet);
    set->SetOwner(&ward);
    const auto add = [&](int staff, CoDate date, std::vector<Ids> lists, int level, BOOL use = 1) {
        CoItem* added = nullptr;
        set->AddNew(&added);
        auto* item = static_cast<CoRequestItem*>(added);
        item->SetStaff(staff);
        item->SetDates({date.Pack()});
        for (int k = 0; k < int(lists.size()); ++k)
            item->SetList(k, lists[std::size_t(k)]);
        item->SetLevel(level);
        item->SetIsUse(use);
        // The count already includes the new item, so the names run from "wish 1" in the order of
        // adding, and the expected names below rely on that order.
        item->SetName(QStringLiteral("wish %1").arg(set->GetCount()));
    };
    // The three-day pattern covers April 10 to 12, so this wish is found on all three days and not
    // only on its date.
    add(10, CoDate(2024, 4, 10), {{N}, {R}, {D}}, 2);
    add(10, CoDate(2024, 4, 11), {{D}}, 1);
    add(10, CoDate(2024, 4, 11), {{D}}, 0, 0); // not in use
    add(11, CoDate(2024, 4, 11), {{D}}, 0);
    // The empty first list ends the pattern before it starts, so the day duty in the second list
    // does not count and the wish belongs to no cell.
    add(10, CoDate(2024, 4, 20), {{}, {D}}, 0); // no pattern
    struct Ask
    {
        int staff;
        CoDate date;
        int count;
        // The level of the first wish found, -1 when there is none. On April 11 person 10 has wish
        // 1 at level 2 and wish 2 at level 1, and 2 is expected.
        int level;
        std::vector<QString> names;
    };
    const Ask asks[] = {
        {10, CoDate(2024, 4, 9), 0, -1, {}},
        {10, CoDate(2024, 4, 10), 1, 2, {u"wish 1"_qs}},
        {10, CoDate(2024, 4, 11), 2, 2, {u"wish 1"_qs, u"wish 2"_qs}},
        {10, CoDate(2024, 4, 12), 1, 2, {u"wish 1"_qs}},
        {10, CoDate(2024, 4, 13), 0, -1, {}},
        {11, CoDate(2024, 4, 11), 1, 0, {u"wish 4"_qs}},
        {10, CoDate(2024, 4, 20), 0, -1, {}},
    };
    for (const Ask& a : asks) {
        const PackedDate d = a.date.Pack();
        SCOPED_TRACE(a.date.Day);
        EXPECT_EQ(set->HasWish(a.staff, d), a.count > 0 ? 1 : 0);
        EXPECT_EQ(set->CountWishes(a.staff, d), a.count);
        EXPECT_EQ(set->GetWishLevel(a.staff, d), a.level);
        // Goes one index past the last wish, where the name must be empty and the level negative.
        for (int i = 0; i <= a.count; ++i) {
            const bool exists = i < a.count;
            EXPECT_EQ(set->GetWishName(a.staff, d, i), exists ? a.names[std::size_t(i)] : QString());
            EXPECT_EQ(set->GetWishLevelAt(a.staff, d, i) >= 0, exists);
        }
        EXPECT_EQ(set->GetWishLevelAt(a.staff, d, 1), a.count > 1 ? 1 : -1);
    }

    // A new wish stays only when its dialog ends with OK; the set's flag comes back otherwise.
    set->SetModified(0);
    DialogWish::answer = plat::IDCANCEL;
    // Cancelling must undo everything: the wish made for the dialog is gone, the count is back at
    // 5 and the modified flag is clear again.
    EXPECT_EQ(set->EditWish(nullptr, 11, CoDate(2024, 4, 15).Pack(), 0), 0);
    EXPECT_EQ(set->GetCount(), 5);
    EXPECT_FALSE(set->IsModified());
    EXPECT_EQ(DialogWish::seenStaff, 11);
    DialogWish::answer = plat::IDOK;
    EXPECT_EQ(set->EditWish(nullptr, 11, CoDate(2024, 4, 15).Pack(), 0), 1);
    EXPECT_EQ(set->GetCount(), 6);
    // Level 2 was entered by the dialog, which shows that the clone's values were taken over into
    // the stored wish.
    EXPECT_EQ(set->GetWishLevel(11, CoDate(2024, 4, 15).Pack()), 2);
    // An existing wish is the one edited; read-only saves nothing.
    EXPECT_EQ(set->EditWish(nullptr, 11, CoDate(2024, 4, 15).Pack(), 1), 0);
    // The dialog still answers OK here, so the result 0 comes from the read-only argument alone.
    // The count stays at 6 because the cell already has a wish and no new one is made.
    EXPECT_EQ(set->GetCount(), 6);
}

TEST(Request, NameStorageAndLookAhead)
{
    FakeWard ward;
    const PackedDate date = ward.GetDayDate(ward.periodDay(3));
    const PackedDate second = ward.GetDayDate(ward.periodDay(5));
    auto item = wish(ward, 12, {date}, {{3, 5}, {7}});
    // Two pattern days mean the wish reads one day beyond its date and none before it. The duty
    // count adds up both lists: 2 + 1 = 3.
    EXPECT_EQ(item->GetDaysAfter(), 1);
    EXPECT_EQ(item->GetDaysBefore(), 0);
    EXPECT_EQ(item->GetDutyCount(), 3);
    item->UpdateName();
    const int day = ward.periodDay(3);
    // The tags carry ids and the day's index rather than finished text. Duties that may stand in
    // for each other are joined by か, and the days of the pattern by a dash.
    EXPECT_EQ(item->GetName(),
              QStringLiteral("<Staff>12</Staff>さん、<Date>%1</Date>から、<Duty>3</Duty>か<Duty>5</Duty> - "
                             "<Duty>7</Duty>を希望")
                  .arg(day));
    auto against = wish(ward, 12, {date, second}, {{3, 5}}, 1);
    against->UpdateName();
    // An unwanted wish is worded as "other than" its duties: the duties are joined by と, the dates
    // by か, and the date part ends in に instead of から.
    EXPECT_EQ(against->GetName(),
              QStringLiteral(
                  "<Staff>12</Staff>さん、<Date>%1</Date>か<Date>%2</Date>に、<Duty>3</Duty>と<Duty>5</Duty>"
                  "以外を希望")
                  .arg(day)
                  .arg(ward.periodDay(5)));
    vtest::TempFolder folder;
    CoItemPtr<CoRequestItem> loaded(new CoRequestItem(&ward));
    roundTrip(folder, *against, *loaded);
    EXPECT_EQ(loaded->GetStaff(), 12);
    EXPECT_EQ(loaded->GetDates(), (std::vector<PackedDate>{date, second}));
    EXPECT_EQ(loaded->lists(), against->lists());
    EXPECT_EQ(loaded->GetNegative(), 1);
    // Loads one date into the item that already holds two from the first round, so loading must
    // replace the old dates rather than add to them.
    against->SetDates({second});
    roundTrip(folder, *against, *loaded);
    EXPECT_EQ(loaded->GetDates(), std::vector<PackedDate>{second});
    // The values of an item nobody has touched: a default name, not a template, and the all-staff
    // setting on.
    CoItemPtr<CoRequestItem> fresh(new CoRequestItem(&ward));
    EXPECT_EQ(fresh->GetName(), u"新しい希望勤務"_qs);
    EXPECT_EQ(fresh->GetIsTemplate(), 0);
    EXPECT_EQ(fresh->GetAllStaffs(), 1);
}

} // namespace

} // namespace requesttest
