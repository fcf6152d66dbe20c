// The property checks against toy items: each right item passes, each deliberate mistake is
// caught.
#include "testing/ConditionCheck.h"
#include "testing/FakeWard.h"
#include "testing/MiniRun.h"
#include "testing/tests/ToyConditions.h"

#include <gtest/gtest.h>

#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace conditionchecktest {

namespace {

using toy::Mistake;
using vtest::FakeWard;
using vtest::MiniRun;

// Duty ids shared by the wards and items below; buildWard enters kCourse as NotAssigned, unlike
// the other three.
constexpr int kDay = 3, kNight = 4, kRest = 5, kCourse = 9;

// Six lines of staff order, one blank; a person scheduled by hand, a person away for the last
// days, a fixed and an actual cell, two holidays.
void buildWard(FakeWard& ward)
{
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kRest, u"休み", u"休");
    ward.duty(kCourse, u"研修", u"研", FakeWard::NotAssigned);
    ward.staff(10, u"山田")
        .staff(11, u"佐藤")
        .blankLine()
        .staff(12, u"鈴木")
        .staff(13, u"高橋")
        .staff(14, u"田中");
    // Staff 14 is filled in without gaps: night on day 0, day duty on day 1, rest from day 2 on,
    // then rest through all of period 2.
    ward.manual(14).cell(ward.periodDay(0), 14, kNight, FakeWard::Fixed).cell(ward.periodDay(1), 14, kDay);
    for (int d = 2; d < ward.periodLength(1); ++d)
        ward.cell(ward.periodDay(d), 14, kRest);
    for (int d = 0; d < ward.periodLength(2); ++d)
        ward.cell(ward.periodDay(d, 2), 14, kRest);
    // The absence starts on day 10 of one period and ends on day 3 of the next, so it crosses the
    // border between them.
    ward.away(12, ward.periodDay(10), ward.periodDay(3, 2));
    ward.cell(ward.periodDay(4), 13, kCourse, FakeWard::Fixed)
        .cell(ward.periodDay(5), 11, kNight, FakeWard::Actual);
    ward.cell(ward.periodDay(5, 0), 10, kNight).cell(ward.periodDay(6, 0), 11, kDay);
    ward.holiday(ward.periodDay(2)).holiday(ward.periodDay(9), false);
}

enum class Kind { Headcount, TotalCap, RowCap };

// Returns a newly allocated item that the caller must own; the tests hand it straight to a
// CoItemPtr. The item is given the ward's address, so the ward is declared before it and destroyed
// after it.
CoConditionItem* makeItem(FakeWard& ward, Kind kind, Mistake mistake)
{
    switch (kind) {
    case Kind::Headcount:
        return (new toy::ToyHeadcount(&ward, kDay, 1, 2, mistake))->looking(3, 2);
    case Kind::TotalCap:
        return new toy::ToyTotalCap(&ward, kNight, 12, mistake);
    case Kind::RowCap:
        return (new toy::ToyRowCap(&ward, kNight, 3, mistake))->looking(0, 4);
    }
    // Each listed kind returns above, so only a value outside the enum gets here.
    return nullptr;
}

struct ChangeCase
{
    // Also becomes the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* what;
    Kind kind;
    Mistake mistake;
    int level;
    // True when the check has to fail for this item, false when it has to pass.
    bool caught;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }
};

// Each kind has at least one row without a mistake, so a check that rejects everything fails this
// table just as one that accepts everything does. The first two rows differ only in level.
const ChangeCase kChangeCases[] = {
    {"HeadcountRight", Kind::Headcount, Mistake::None, 1, false},
    {"HeadcountAbsoluteRight", Kind::Headcount, Mistake::None, 0, false},
    {"HeadcountForgetsLeaving", Kind::Headcount, Mistake::ForgetsLeaving, 1, true},
    {"HeadcountAsksService", Kind::Headcount, Mistake::AsksService, 1, true},
    {"HeadcountClaimsNoChange", Kind::Headcount, Mistake::ClaimsNoChange, 1, true},
    {"TotalCapRight", Kind::TotalCap, Mistake::None, 2, false},
    {"TotalCapForgetsDeltas", Kind::TotalCap, Mistake::ForgetsDeltas, 2, true},
    {"TotalCapForgetsLeaving", Kind::TotalCap, Mistake::ForgetsLeaving, 2, true},
    {"RowCapRight", Kind::RowCap, Mistake::None, 1, false},
    {"RowCapForgetsLeaving", Kind::RowCap, Mistake::ForgetsLeaving, 1, true},
};

class ChangeCheckTest : public testing::TestWithParam<ChangeCase>
{
};

TEST_P(ChangeCheckTest, CatchesExactlyTheWrongItems)
{
    const ChangeCase& c = GetParam();
    FakeWard ward;
    buildWard(ward);
    CoItemPtr<CoConditionItem> item(makeItem(ward, c.kind, c.mistake));
    item->SetLevel(c.level);
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    // All three seeds use the same run without starting it again, and the verdict has to be right
    // for each of them, so a mistake found with only one seed is not enough.
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        const testing::AssertionResult result =
            vtest::keepsUpWithFullEvaluation(run, {.seed = seed, .changes = 3000});
        // `!result` is true when the check failed. HeadcountForgetsLeaving therefore needs three
        // failures, and HeadcountRight three passes.
        EXPECT_EQ(!result, c.caught) << "seed " << seed << ": " << result.message();
    }
}

// The name generator puts the case's own name at the end of the test name in place of an index, so
// one case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Toys, ChangeCheckTest, testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.what); });

// Four correct items share one run: an absolute headcount, a total cap at level 1, a row cap with
// its level left as created and a hint. Keeping up here means that one item's updates do not upset
// the figures of another.
TEST(ChangeCheck, ItemsOfEveryAxisTogetherKeepUp)
{
    FakeWard ward;
    buildWard(ward);
    CoItemPtr<CoConditionItem> headcount(makeItem(ward, Kind::Headcount, Mistake::None));
    CoItemPtr<CoConditionItem> total(makeItem(ward, Kind::TotalCap, Mistake::None));
    CoItemPtr<CoConditionItem> rows(makeItem(ward, Kind::RowCap, Mistake::None));
    // At least two people on rest, with -1 for no upper limit.
    CoItemPtr<CoConditionItem> hint(new toy::ToyHeadcount(&ward, kRest, 2, -1));
    headcount->SetLevel(0);
    total->SetLevel(1);
    hint->SetIsHint(1);
    hint->SetWeeks(0x7F00); // holidays only
    MiniRun run(ward);
    run.add(rows.get()).add(headcount.get()).add(total.get()).add(hint.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = 11, .changes = 5000}));
}

// Marks left on a row that is no longer hit escape the engine's totals; only the check of every
// mark finds them.
TEST(ChangeCheck, EveryMarkFindsMarksLeftOnARowNoLongerHit)
{
    FakeWard ward;
    buildWard(ward);
    CoItemPtr<CoConditionItem> item(makeItem(ward, Kind::RowCap, Mistake::KeepsQuietMarks));
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    // This pass is expected although the item is wrong: it shows what the plain check cannot see.
    // The second call repeats the seed and number of changes, so `everyMark` is the only
    // difference.
    EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = 1, .changes = 3000}));
    const testing::AssertionResult every =
        vtest::keepsUpWithFullEvaluation(run, {.seed = 1, .changes = 3000, .everyMark = true});
    // Stops here on a pass, because the text looked for next exists only in a failure.
    ASSERT_FALSE(every);
    EXPECT_NE(std::string(every.message()).find("mark of row"), std::string::npos) << every.message();
}

// The item is known to fail, so only the wording is tested: the message has to tell how far the
// changes had come, which seed repeats them and which item disagreed.
TEST(ChangeCheck, ReportsTheStepAndTheChange)
{
    FakeWard ward;
    buildWard(ward);
    CoItemPtr<CoConditionItem> item(makeItem(ward, Kind::Headcount, Mistake::ForgetsLeaving));
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    // The result is a temporary, so its text is copied into a string before the statement ends.
    const std::string message = vtest::keepsUpWithFullEvaluation(run, {.seed = 5}).message();
    EXPECT_NE(message.find("after change "), std::string::npos) << message;
    EXPECT_NE(message.find("seed 5"), std::string::npos) << message;
    EXPECT_NE(message.find("toy 3"), std::string::npos) << message;
}

// With one person and one duty there is no other duty to change a cell to. The check has to fail
// then, since a pass would claim success without having tried a change.
TEST(ChangeCheck, RefusesARunWithNothingToChange)
{
    FakeWard ward(CoDate(2024, 4, 1), 0, 2, 0);
    ward.duty(kDay, u"日勤", u"日").staff(10, u"山田");
    CoItemPtr<CoConditionItem> item(new toy::ToyHeadcount(&ward, kDay, 1, 1));
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    EXPECT_FALSE(vtest::keepsUpWithFullEvaluation(run));
}

// Restrict soundness on instances small enough to enumerate: three people over three days,
// two assignable duties, the third person fixed on night duty on the first day.
struct SoundCase
{
    const char* what;
    // -1 in `min` or `max` leaves that side without a limit.
    int min, max, level;
    BOOL hint;
    Mistake mistake;
    // What start() has to return; an impossible absolute item is refused there.
    MiniRun::StartResult start;
    // Whether restrictIsSound has to pass; false only for the item that forbids too much.
    bool sound;
    bool restricted; // the forbidden table differs from the one setup made
    friend void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.what; }
};

// The first day decides: staff 12 is fixed on nights, so only 10 and 11 can take day duty. A
// minimum of 2 forces both, 1 leaves a choice and forbids nothing, and 3 cannot be met and is
// refused. The level 1 and hint rows repeat the limits 2 and 2 of ExactlyTwo, yet have to leave
// the table as it was.
const SoundCase kSoundCases[] = {
    {"MinForcesTheLastTwo", 2, -1, 0, 0, Mistake::None, MiniRun::Started, true, true},
    {"MaxKeepsTheDutyOut", -1, 0, 0, 0, Mistake::None, MiniRun::Started, true, true},
    {"ExactlyTwo", 2, 2, 0, 0, Mistake::None, MiniRun::Started, true, true},
    {"NothingToForce", 1, -1, 0, 0, Mistake::None, MiniRun::Started, true, false},
    {"ImpossibleIsRefused", 3, -1, 0, 0, Mistake::None, MiniRun::Refused, true, false},
    {"LevelOneNeverRestricts", 2, 2, 1, 0, Mistake::None, MiniRun::Started, true, false},
    {"HintNeverRestricts", 2, 2, 0, 1, Mistake::None, MiniRun::Started, true, false},
    {"ForcingTooEarlyIsCaught", 2, -1, 0, 0, Mistake::RestrictsTooMuch, MiniRun::Started, false, true},
};

class RestrictSoundnessTest : public testing::TestWithParam<SoundCase>
{
};

TEST_P(RestrictSoundnessTest, Enumerated)
{
    const SoundCase& c = GetParam();
    FakeWard ward(CoDate(2024, 4, 1), 0, 3, 0);
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
    ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"鈴木");
    ward.cell(ward.periodDay(0), 12, kNight, FakeWard::Fixed);
    CoItemPtr<CoConditionItem> item(new toy::ToyHeadcount(&ward, kDay, c.min, c.max, c.mistake));
    item->SetLevel(c.level);
    item->SetIsHint(c.hint);
    MiniRun run(ward);
    run.add(item.get());
    // ImpossibleIsRefused expects Refused here and carries on, so the checks below also cover a
    // run that did not start.
    ASSERT_EQ(run.start(), c.start);
    const testing::AssertionResult sound = vtest::restrictIsSound(run);
    EXPECT_EQ(bool(sound), c.sound) << sound.message();
    bool restricted = false;
    const CalcContext& ctx = run.context();
    // Looks at every person, column and duty; a single differing entry sets the flag.
    for (int r = 0; r < ctx.StaffCount; ++r)
        for (int col = 0; col < ctx.ColumnCount; ++col)
            for (int d = 0; d < ctx.DutyCount; ++d)
                restricted |= run.forbidden(r, col, d) != run.baseForbidden(r, col, d);
    EXPECT_EQ(restricted, c.restricted);
}

INSTANTIATE_TEST_SUITE_P(Toys, RestrictSoundnessTest, testing::ValuesIn(kSoundCases),
                         [](const auto& info) { return std::string(info.param.what); });

// The full ward starts normally but has far more combinations than the three-day one. The check
// has to say so instead of passing unproved.
TEST(RestrictSoundness, RefusesWhatIsTooLargeToEnumerate)
{
    FakeWard ward;
    buildWard(ward);
    CoItemPtr<CoConditionItem> item(makeItem(ward, Kind::Headcount, Mistake::None));
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    const testing::AssertionResult result = vtest::restrictIsSound(run);
    EXPECT_FALSE(result);
    // The text is tested too, so a failure for another reason, such as an unsound restriction,
    // does not count.
    EXPECT_NE(std::string(result.message()).find("too large"), std::string::npos);
}

} // namespace

} // namespace conditionchecktest
