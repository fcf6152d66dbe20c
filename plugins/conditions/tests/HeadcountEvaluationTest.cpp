// The head-count items' evaluation and restriction on one limited day, for both kinds: the
// score in people, the marks of the cells that could mend the day, a maximum of 0 scored as the
// restriction keeps it, and what the restriction forbids or refuses.
#include "plugins/conditions/tests/HeadcountKinds.h"
#include "testing/ConditionCheck.h"
#include "testing/MiniRun.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace headcountevaluationtest {

namespace {

using headcount::Kind;
using vtest::FakeWard;
using vtest::MiniRun;

// buildWard never registers kUnknown, so a duty list holding just 99 matches no cell, and five
// people on the day duty still count as nobody.
constexpr int kDay = 3, kNight = 4, kRest = 5, kUnknown = 99;
const int kStaff[] = {10, 11, 12, 13, 14};

int dutyOf(char c)
{
    switch (c) {
    case 'D':
        return kDay;
    case 'N':
        return kNight;
    case 'R':
        return kRest;
    default:
        return 0;
    }
}

// A limit of -1 means no limit, while 0 is a real one: a maximum of 0 with two people on the day
// duty scores 2.
struct EvaluationCase
{
    const char* what;
    int min, max;
    const char* roster; // first day, one letter per person: D day, N night, R rest
    int score;
    // Each digit is the size of the gap. When people are missing it stands on those not yet on a
    // listed duty, and when there are too many on those who are.
    const char* marks; // per person, '.' for none
    bool listNight = false;
    bool hint = false;
    bool exceptFirstTwo = false;
    bool unknownDuty = false;
};

// One row breaks both limits: with a minimum of 5, a maximum of 2 and "DDDRR", three people count,
// so two are missing and one is too many. The score ends as the excess of 1, but both sets of
// marks stay: 1 on the three on duty, 2 on the two at rest. In "DDDDR" without the first two
// people, 12 and 13 remain against a maximum of 1, giving score 1.
const EvaluationCase kEvaluationCases[] = {
    {"Short", 3, -1, "DRRRR", 2, ".2222"},
    {"Over", -1, 2, "DDDDD", 3, "33333"},
    {"Met", 1, 3, "DDRRR", 0, "....."},
    {"ZeroMaximumIsScored", 0, 0, "DDRRR", 2, "22..."},
    {"NoLimits", -1, -1, "DDDDD", 0, "....."},
    {"ShortThenOverReplacesThePenalty", 5, 2, "DDDRR", 1, "11122"},
    {"NightCountsWhenListed", 3, -1, "DNRRR", 1, "..111", true},
    {"HintScoresNothingButMarks", 3, -1, "DRRRR", 0, ".2222", false, true},
    {"ExcludedPeopleNeverCountNorMark", -1, 1, "DDDRR", 0, ".....", false, false, true},
    {"ExcludedPeopleLeaveTheOthersOver", -1, 1, "DDDDR", 1, "..11.", false, false, true},
    {"ADutyTheRunDoesNotKnowIsNeverListed", 2, -1, "DDDDD", 2, "22222", false, false, false, true},
};

struct EvaluationParam
{
    EvaluationCase c;
    Kind kind;
    friend void PrintTo(const EvaluationParam& p, std::ostream* os)
    {
        *os << headcount::kindName(p.kind) << p.c.what;
    }
};

class HeadcountEvaluation : public testing::TestWithParam<EvaluationParam>
{
};

// Everybody joins team 1, the team that headcount::make selects, so the group kind counts the same
// people as the duty kind and one table serves both.
void buildWard(FakeWard& ward)
{
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kRest, u"休み", u"休");
    ward.groupSet(headcount::kTeams, u"チーム", {{1, u"A"}, {2, u"B"}});
    for (const int id : kStaff)
        ward.staff(id, u"職員").member(id, headcount::kTeams, 1);
}

TEST_P(HeadcountEvaluation, ScoresAndMarksTheDay)
{
    const EvaluationCase& c = GetParam().c;
    // The first day must be a Monday, because the group kind is limited through a mask of Mondays.
    // The second day then has no limits for either kind.
    FakeWard ward(CoDate(2024, 4, 1), 0, 2, 0);
    buildWard(ward);
    for (int i = 0; i < 5; ++i)
        ward.cell(ward.periodDay(0), kStaff[i], dutyOf(c.roster[i]));
    std::vector<std::int32_t> duties{c.unknownDuty ? kUnknown : kDay};
    if (c.listNight)
        duties.push_back(kNight);
    CoItemPtr<CoConditionItem> item(headcount::make(GetParam().kind, ward, duties, c.min, c.max));
    // Level 1 keeps the item from restricting the run. Rows with contradictory limits, such as 5
    // and 2, can then start and be scored.
    item->SetLevel(1);
    item->SetIsHint(c.hint);
    // Each of the five gets an explicit target, 0 for excluded and 1 for included, because the
    // engine still counts people who have neither, even with all staff switched off.
    if (c.exceptFirstTwo) {
        item->SetAllStaffs(0);
        item->SetStaffTarget(10, 0);
        item->SetStaffTarget(11, 0);
        for (int id : {12, 13, 14})
            item->SetStaffTarget(id, 1);
    }
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    const CalcWork& work = run.work(item.get());
    EXPECT_EQ(work.Score, c.score);
    const int column = run.column(ward.periodDay(0));
    std::string marks;
    // Marks are addressed by the run's row and column, not by staff id and day. Writing a mark as
    // one character works for values up to 9; the largest gap here is 3.
    for (const int id : kStaff) {
        const int mark = work.Marks[run.row(id)][column];
        marks += mark ? char('0' + mark) : '.';
    }
    EXPECT_EQ(marks, c.marks);
    // The column counts as hit as soon as a cell is marked, even when nothing is scored: the hint
    // row has score 0 and a hit of 1.
    EXPECT_EQ(work.ColumnHit[column], std::string(c.marks) != "....." ? 1 : 0);
    // The other day has no limits.
    EXPECT_EQ(work.ColumnHit[run.column(ward.periodDay(1))], 0);
}

std::vector<EvaluationParam> evaluationParams()
{
    std::vector<EvaluationParam> out;
    for (const Kind kind : {Kind::Duty, Kind::Group})
        for (const EvaluationCase& c : kEvaluationCases)
            out.push_back({c, kind});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadcountEvaluation, testing::ValuesIn(evaluationParams()),
                         [](const auto& info) {
                             // The name joins kind and row, for example "DutyShort". Googletest
                             // needs unique names of letters and digits, so a new row's text must
                             // keep to that.
                             return std::string(headcount::kindName(info.param.kind)) + info.param.c.what;
                         });

TEST(HeadcountChange, ADutyTheItemDoesNotTellApartChangesNothing)
{
    for (const Kind kind : {Kind::Duty, Kind::Group}) {
        FakeWard ward(CoDate(2024, 4, 1), 0, 2, 0);
        buildWard(ward);
        for (const int id : kStaff)
            ward.cell(ward.periodDay(0), id, kRest);
        // Replaces the rest just given to person 10. One person counts against a minimum of 3,
        // hence the starting score of 2.
        ward.cell(ward.periodDay(0), 10, kDay);
        CoItemPtr<CoConditionItem> item(headcount::make(kind, ward, {kDay, kNight}, 3, -1));
        MiniRun run(ward);
        run.add(item.get());
        ASSERT_EQ(run.start(), MiniRun::Started);
        run.evaluate();
        const int column = run.column(ward.periodDay(0));
        ASSERT_EQ(run.score(item.get()), 2);
        run.change(run.row(10), column, run.dutyIndex(kNight)); // listed to listed
        EXPECT_EQ(run.entry(item.get()).lastAnswer, CALC_UNCHANGED);
        // From rest to a listed duty the count rises to 2. The score falls to 1, person 12 loses
        // the mark, and 13, still at rest, has its mark lowered from 2 to 1.
        run.change(run.row(12), column, run.dutyIndex(kDay));
        EXPECT_EQ(run.entry(item.get()).lastAnswer, CALC_CHANGED);
        EXPECT_EQ(run.score(item.get()), 1);
        EXPECT_EQ(run.work(item.get()).Marks[run.row(12)][column], 0);
        EXPECT_EQ(run.work(item.get()).Marks[run.row(13)][column], 1);
    }
}

// Restriction on three people over two days, day and night duty, the third person fixed on the
// first day as the case says.
struct RestrictCase
{
    const char* what;
    int min, max, level;
    BOOL hint;
    int fixedDuty; // of the third person on the first day, 0 none
    MiniRun::StartResult start;
    // One letter each for persons 10 and 11. These two texts are compared only when the run
    // starts, so rows that expect a refusal just carry dots.
    const char* forbiddenDay; // per free person on the first day: 'x' day duty forbidden
    const char* forbiddenNight;
    bool sound = true;
};

// With a minimum of 2 and the third person fixed on nights, both free people are needed on days,
// so nights are forbidden to them. With a maximum of 1 already used by the fixed person, days are
// forbidden instead. A minimum of 3 with two candidates left cannot be met, so the run is refused.
// The last two rows have the contradictory limits 3 and 0 and still start, because level 1 and
// hints do not restrict.
const RestrictCase kRestrictCases[] = {
    {"MinimumForcesTheLastCandidates", 2, -1, 0, 0, kNight, MiniRun::Started, "..", "xx"},
    {"MaximumReachedKeepsTheOthersOff", -1, 1, 0, 0, kDay, MiniRun::Started, "xx", ".."},
    {"NothingToForce", 1, 2, 0, 0, 0, MiniRun::Started, "..", ".."},
    {"TooFewCandidatesRefuse", 3, -1, 0, 0, kNight, MiniRun::Refused, "..", ".."},
    // A maximum of 0 is a limit like any other: the day duty is kept out, or the run refused
    // when someone is bound to it.
    {"ZeroMaximumKeepsEverybodyOff", 0, 0, 0, 0, 0, MiniRun::Started, "xx", ".."},
    {"ZeroMaximumWithSomeoneBoundRefuses", -1, 0, 0, 0, kDay, MiniRun::Refused, "..", ".."},
    {"LevelOneNeverRestricts", 3, 0, 1, 0, kNight, MiniRun::Started, "..", ".."},
    {"HintNeverRestricts", 3, 0, 0, 1, kNight, MiniRun::Started, "..", ".."},
};

struct RestrictParam
{
    RestrictCase c;
    Kind kind;
    friend void PrintTo(const RestrictParam& p, std::ostream* os)
    {
        *os << headcount::kindName(p.kind) << p.c.what;
    }
};

class HeadcountRestrict : public testing::TestWithParam<RestrictParam>
{
};

TEST_P(HeadcountRestrict, ForbidsOnlyWhatNoGoodRosterNeeds)
{
    const RestrictCase& c = GetParam().c;
    FakeWard ward(CoDate(2024, 4, 1), 0, 2, 0);
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
    ward.groupSet(headcount::kTeams, u"チーム", {{1, u"A"}});
    for (const int id : {10, 11, 12})
        ward.staff(id, u"職員").member(id, headcount::kTeams, 1);
    // A fixed cell is what takes the third person out of the candidates. With fixedDuty 0 the cell
    // is left alone and all three are free.
    if (c.fixedDuty)
        ward.cell(ward.periodDay(0), 12, c.fixedDuty, FakeWard::Fixed);
    CoItemPtr<CoConditionItem> item(headcount::make(GetParam().kind, ward, {kDay}, c.min, c.max));
    item->SetLevel(c.level);
    item->SetIsHint(c.hint);
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), c.start);
    const int column = run.column(ward.periodDay(0));
    std::string day, night;
    for (const int id : {10, 11}) {
        day += run.forbidden(run.row(id), column, run.dutyIndex(kDay)) ? 'x' : '.';
        night += run.forbidden(run.row(id), column, run.dutyIndex(kNight)) ? 'x' : '.';
    }
    if (c.start == MiniRun::Started) {
        EXPECT_EQ(day, c.forbiddenDay);
        EXPECT_EQ(night, c.forbiddenNight);
    } else {
        EXPECT_EQ(run.refusedBy(), item.get());
    }
    // Soundness is checked for refused runs too. The check runs again for its message only on
    // failure, since googletest evaluates the streamed part only then.
    EXPECT_EQ(bool(vtest::restrictIsSound(run)), c.sound) << vtest::restrictIsSound(run).message();
}

std::vector<RestrictParam> restrictParams()
{
    std::vector<RestrictParam> out;
    for (const Kind kind : {Kind::Duty, Kind::Group})
        for (const RestrictCase& c : kRestrictCases)
            out.push_back({c, kind});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadcountRestrict, testing::ValuesIn(restrictParams()), [](const auto& info) {
    return std::string(headcount::kindName(info.param.kind)) + info.param.c.what;
});

} // namespace

} // namespace headcountevaluationtest
