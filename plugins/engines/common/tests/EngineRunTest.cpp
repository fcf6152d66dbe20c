// A run on its worker: progress and result indexes, the same seed giving the same run, full and
// delta evaluation agreeing, and the host's commands in any order under stress.
#include "core/model/CalcScoring.h"
#include "core/model/CoCalcProgress.h"
#include "core/model/CoRoster.h"
#include "platform/system/AtomTable.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowClass.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/tests/ConditionTestWard.h"
#include "plugins/engines/common/tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <future>
#include <map>
#include <random>

// A namespace of its own: the test files of an area compile together as one unit.
namespace engineruntest {

using namespace enginetest;
using vtest::FakeWard;

namespace {

// These are the ward's duty ids. Inside a run the rosters hold the run's own duty indexes, which
// Maps().dutyId() turns back into ids.
constexpr int kDay = 3, kNight = 4, kLate = 5, kCourse = 9;

// A ward with one of each toy kind, some of them absolute.
void busyWard(FakeWard& ward, Sets& sets)
{
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kLate, u"遅出", u"遅");
    ward.duty(kCourse, u"研修", u"研", FakeWard::NotAssigned);
    for (int id = 10; id < 18; ++id)
        ward.staff(id, u"職員");
    // A fixed duty that the search may not assign, an actual duty and an absence of three days, so
    // the rosters also have cells that are not simply free.
    ward.cell(ward.periodDay(0), 10, kCourse, FakeWard::Fixed)
        .cell(ward.periodDay(1), 11, kNight, FakeWard::Actual);
    ward.away(12, ward.periodDay(4), ward.periodDay(6));
    auto* days = sets.add(QStringLiteral("人数"));
    days->add<toy::ToyHeadcount>(kNight, 1, 2)->SetLevel(0);
    days->add<toy::ToyHeadcount>(kDay, 3, 5)->looking(3, 2)->SetLevel(1);
    auto* caps = sets.add(QStringLiteral("上限"));
    caps->add<toy::ToyTotalCap>(kLate, 12, toy::Mistake::None)->SetLevel(2);
    caps->add<toy::ToyRowCap>(kNight, 4, toy::Mistake::None)->looking(2, 0)->SetLevel(1);
    caps->add<toy::ToyRowCap>(kLate, 3, toy::Mistake::None)->SetLevel(2);
}

std::vector<std::vector<int>> duties(const CalcRoster& r)
{
    // Copies the values out row by row, so two rosters can be compared after the engines that
    // owned them are gone.
    std::vector<std::vector<int>> out;
    for (int row = 0; row < r.Duties.RowCount; ++row)
        out.emplace_back(r.Duties[row], r.Duties[row] + r.Duties.ColumnCount);
    return out;
}

// The head-count items of the condition modules, with toy items of the other ways of keeping up
// marks, on the ward the condition tests share.
void realWard(FakeWard& ward, Sets& sets)
{
    using namespace conditiontest;
    buildWard(ward);
    auto* days = sets.add(QStringLiteral("勤務人数"));
    auto* nights = days->add<DutyHeadcountItem>();
    nights->SetDuties({kNight});
    nights->ApplyTemplate(0);
    nights->SetRanges(std::vector<DutyHeadcountItem::Limits>(size_t(ward.periodLength(1)), {1, 1}));
    nights->SetLevel(1);
    auto* ahead = days->add<LookAhead>();
    ahead->SetDuties({kDay, kCourse});
    ahead->ApplyTemplate(0);
    ahead->SetRanges(std::vector<DutyHeadcountItem::Limits>(size_t(ward.periodLength(1)), {2, 3}));
    ahead->SetLevel(2);
    auto* teams = sets.add(QStringLiteral("グループ人数"))->add<GroupHeadcountItem>();
    teams->SetDuties({kNight, kDay});
    teams->SetGroupSet(kTeams);
    teams->SetGroupItems({1});
    teams->SetLimits(1, 2);
    teams->SetLevel(1);
    auto* caps = sets.add(QStringLiteral("上限"));
    caps->add<toy::ToyTotalCap>(kRest, 20, toy::Mistake::None)->SetLevel(2);
    caps->add<toy::ToyRowCap>(kNight, 4, toy::Mistake::None)->looking(2, 0)->SetLevel(1);
}

using WardMaker = void (*)(FakeWard&, Sets&);

// After many random changes and undos on one run, a full evaluation of the same roster by a
// second run set up alike gives the same levels, fitness and marks.
void expectDeltaKeepsUp(WardMaker makeWard, std::uint32_t seed)
{
    // Each run gets a ward and sets of its own. Conditions keep working data between evaluations,
    // so sharing them would let the second run disturb the first, or repeat its mistakes.
    FakeWard ward;
    auto sets = make<Sets>(&ward);
    makeWard(ward, *sets);
    FakeWard again;
    auto setsAgain = make<Sets>(&again);
    makeWard(again, *setsAgain);
    // With no steps to make, both workers end at once and leave a run that is completely set up.
    // Only after waitForEnd may the test change the working rosters from its own thread.
    auto engine = makeEngine(&ward, 0);
    auto check = makeEngine(&again, 0);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1) << engine->GetErrorText().toStdString();
    ASSERT_EQ(check->Start(nullptr, setsAgain.get()), 1);
    ASSERT_TRUE(waitForEnd(engine.get()) && waitForEnd(check.get()));
    auto* run = engine->run();
    auto* fresh = check->run();
    CalcRoster& w = run->working();
    CalcRoster& f = fresh->working();
    // EvaluateChange carries the levels and marks of the last evaluation forward, so the first
    // change needs a full evaluation to start from.
    run->Evaluate(w);
    std::mt19937 pick(seed);
    const CalcContext& ctx = run->Context();
    int changes = 0, seen = 0;
    for (int i = 0; i < 4000; ++i) {
        // Columns are drawn from the Span() days that begin at PeriodFirstColumn, and duties from
        // the indexes 1 to Assignable(); the roster's other columns are never changed here.
        const int r = int(pick() % unsigned(ctx.StaffCount));
        const int c = ctx.PeriodFirstColumn + int(pick() % unsigned(run->Span()));
        const int duty = 1 + int(pick() % unsigned(run->Assignable()));
        // The search keeps to the same two limits. Skipped tries are not made up for, which is why
        // fewer than 4000 changes come together and the check at the end asks for only 1500.
        if (run->IsFixed(r, c) || run->IsForbidden(r, c, duty))
            continue;
        // Both are read before the change, because EvaluateChange writes the new duty and fitness
        // into the roster.
        const int old = w.Duties[r][c];
        const int before = w.Fitness;
        run->EvaluateChange(w, r, c, duty);
        ++changes;
        // About a third of the changes are taken back. The undo is an ordinary change to the old
        // duty, so it tests the way back through the same code, and errors left behind would pile
        // up over the following tries.
        if (pick() % 3 == 0) {
            EXPECT_EQ(run->EvaluateChange(w, r, c, old), before) << "an undo gives the fitness back";
        }
        // The comparison is worked out before the addition, so this counts 1 for a roster with a
        // violation at some level, however many units it has.
        seen += w.Levels[0] + w.Levels[1] + w.Levels[2] > 0;
        // A full comparison every 97 tries and at the last one keeps the test quick. A skipped try
        // goes past its comparison too.
        if (i % 97 == 0 || i == 3999) {
            // The second run evaluates the whole roster with its own conditions, so nothing it is
            // compared with comes from the step-by-step bookkeeping.
            f.CopyFrom(w);
            fresh->Evaluate(f);
            ASSERT_EQ(std::vector<int>(w.Levels, w.Levels + 3), std::vector<int>(f.Levels, f.Levels + 3))
                << i;
            ASSERT_EQ(w.Fitness, f.Fitness) << i;
            // Every column is compared, also those outside the range that changes, since a mark
            // left over or missing there would be just as wrong.
            for (int row = 0; row < ctx.StaffCount; ++row) {
                for (int col = 0; col < ctx.ColumnCount; ++col) {
                    ASSERT_EQ(w.RowMarks[row][col], f.RowMarks[row][col]) << i << " " << row << "," << col;
                    ASSERT_EQ(w.ColumnMarks[row][col], f.ColumnMarks[row][col])
                        << i << " " << row << "," << col;
                    ASSERT_EQ(w.TotalMarks[row][col], f.TotalMarks[row][col])
                        << i << " " << row << "," << col;
                }
            }
        }
    }
    // Both counts guard against an empty success: two runs would also agree if hardly a change
    // were allowed or no condition were ever broken.
    EXPECT_GT(changes, 1500);
    EXPECT_GT(seen, changes / 2) << "the test saw violations at all";
}

TEST(EngineRun, FullAndDeltaEvaluationAgreeAfterThousandsOfChangesAndUndos)
{
    for (std::uint32_t seed : {7u, 8u})
        expectDeltaKeepsUp(busyWard, seed);
}

TEST(EngineRun, FullAndDeltaEvaluationAgreeWithTheConditionModulesItems)
{
    for (std::uint32_t seed : {1u, 2u, 3u})
        expectDeltaKeepsUp(realWard, seed);
}

TEST(EngineRun, TheSameSeedGivesTheSameRunWhateverElseDraws)
{
    // Ward, sets and engine are new for each call, so the seed is all that two runs have in common
    // beyond the same setup.
    auto runOnce = [](int seed, bool drawMeanwhile) {
        FakeWard ward;
        auto sets = make<Sets>(&ward);
        busyWard(ward, *sets);
        auto engine = makeEngine(&ward, 3000, 2);
        engine->SetSeed(seed);
        EXPECT_EQ(engine->Start(nullptr, sets.get()), 1);
        // Draws from the C library's generator while the worker searches. If the run used that
        // generator too, its sequence would shift and the rosters would differ.
        while (drawMeanwhile && engine->IsRunning()) {
            (void)std::rand();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        EXPECT_TRUE(waitForEnd(engine.get()));
        auto* run = engine->run();
        EXPECT_EQ(run->Seed(), std::uint32_t(seed));
        // The pair holds copies, because the run and its rosters go with the engine when the
        // lambda returns.
        return std::make_pair(duties(run->BestEver()), run->StepCount());
    };
    const auto a = runOnce(4711, false);
    const auto b = runOnce(4711, true);
    EXPECT_EQ(a, b);
    // Without this the test would also pass if the seed had no influence at all. Only the rosters
    // are compared, since two seeds may well need the same number of steps.
    EXPECT_NE(a.first, runOnce(4712, false).first);
}

TEST(EngineRun, ProgressNamesTheCurrentStateWhileSearchingAndTheStoredResultsAfter)
{
    FakeWard ward;
    auto sets = make<Sets>(&ward);
    busyWard(ward, *sets);
    // More day duty than staff wanted: no roster reaches fitness 0, so the search goes on.
    sets->add(QStringLiteral("多すぎ"))->add<toy::ToyHeadcount>(kDay, 9, -1)->SetLevel(2);
    // The step limit is far beyond what the test waits for, so the run stays alive until Stop.
    // Eight staff can't fill nine day duties, which keeps the non-stop search from reaching its
    // own end.
    auto engine = makeEngine(&ward, 100000000, 2);
    engine->SetSeed(3);
    engine->SetIsNonStop(1);
    CoCalcProgress progress;
    EXPECT_EQ(engine->GetProgress(&progress, 0), 0) << "no run";
    EXPECT_EQ(engine->GetResultCount(), 0);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    // The worker runs at idle priority: leave it the processor.
    while (engine->GetProgress(&progress, 0) && progress.GetStep() < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(engine->GetProgress(&progress, 1), 0) << "while searching only index 0";
    EXPECT_EQ(engine->GetProgress(&progress, 0), 1);
    ASSERT_EQ(engine->Pause(), 1);
    EXPECT_EQ(engine->Pause(), 0) << "already paused";
    EXPECT_TRUE(engine->IsPaused());
    // The pause does not wait for the step under way; once it has ended the worker waits.
    for (int i = 0; i < 60000 && !engine->run()->Parked(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(engine->run()->Parked());
    // Read only once the worker is parked; before that the step under way could still raise the
    // count and the comparison below would fail now and then.
    const int steps = engine->run()->StepCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(engine->run()->StepCount(), steps) << "a paused run makes no step";
    // Unlike Pause and Stop, Resume answers 0 here although it worked; IsPaused tells whether the
    // run goes on.
    EXPECT_EQ(engine->Resume(), 0);
    EXPECT_FALSE(engine->IsPaused());
    ASSERT_EQ(engine->Stop(), 1);
    EXPECT_FALSE(engine->IsRunning());
    EXPECT_FALSE(engine->run()->Searching()) << "a stopped run is not searching";
    EXPECT_EQ(engine->Stop(), 0);
    const int n = engine->run()->Results().count();
    // An empty store still counts as one result, because the best roster found stands in for it.
    // With nothing stored index 0 is valid and 1 is refused; with two stored, 0 and 1 are valid
    // and 2 is refused.
    EXPECT_EQ(engine->GetResultCount(), n > 0 ? n : 1);
    if (n == 0) {
        EXPECT_EQ(engine->GetProgress(&progress, 0), 1);
        EXPECT_EQ(progress.GetBreak(0), engine->run()->BestEver().Levels[0]);
        EXPECT_EQ(engine->GetProgress(&progress, 1), 0);
    } else {
        ASSERT_EQ(engine->GetProgress(&progress, n - 1), 1);
        const CalcRoster& last = engine->run()->Results().at(n - 1);
        EXPECT_EQ(progress.GetStep(), last.Step) << "a stored result reports its own step";
        // The stored time is in units of 100 ns and the progress record in milliseconds, hence the
        // division by 10000.
        EXPECT_EQ(progress.GetTime(), int(last.CpuTime / 10000));
        EXPECT_EQ(progress.GetCompleteCount(), n);
        EXPECT_EQ(engine->GetProgress(&progress, n), 0);
    }
}

// Paused after it has found better rosters, a run shows and applies the best one found so far:
// not the best it first published, nor the roster its search was on when paused.
TEST(EngineRun, APausedRunShowsAndAppliesTheBestRosterFoundSoFar)
{
    FakeWard ward;
    auto sets = make<Sets>(&ward);
    busyWard(ward, *sets);
    // An absolute cap no roster keeps: nothing is stored, and the best roster stands in.
    sets->add(QStringLiteral("多すぎ"))->add<toy::ToyHeadcount>(kDay, 9, -1)->SetLevel(2);
    // The ward already asks for one to two night duties at the same absolute level, so a cap of 0
    // nights contradicts it. A roster that breaks an absolute condition is not stored, and the
    // store stays empty.
    sets->add(QStringLiteral("少なすぎ"))->add<toy::ToyRowCap>(kNight, 0, toy::Mistake::None)->SetLevel(0);
    auto engine = makeEngine(&ward, 100000000);
    engine->SetSeed(7);
    engine->SetIsNonStop(1);
    constexpr int kPauseStep = 1500;
    // The hook runs on the worker in the middle of a step, so it may change the working roster
    // without racing the search. Pause comes from the worker as well and must not wait for the
    // step it is called from.
    engine->duringStep = [&engine](int step) {
        if (step != kPauseStep)
            return;
        // The search wanders off the best roster, publishes that and is paused.
        auto* run = engine->run();
        run->Mutate(run->working(), 40);
        run->Evaluate(run->working());
        // A publication falls due 20 ms after the last; the next evaluation makes it.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        run->Evaluate(run->working());
        EXPECT_EQ(engine->Pause(), 1);
    };
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    for (int i = 0; i < 60000 && !engine->run()->Parked(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(engine->run()->Parked());
    auto* run = engine->run();
    ASSERT_EQ(run->Results().count(), 0);
    const CalcRoster& best = run->BestEver();
    // These checks keep three rosters apart: the one published at the beginning, the best one, and
    // the spoiled one of step 1500. Were two of them the same, the comparisons below could not
    // tell which one was shown.
    ASSERT_GT(best.Step, 0) << "the search found a better roster than the one it began with";
    ASSERT_LT(best.Step, kPauseStep) << "and none after it wandered off";
    ASSERT_GT(run->working().Fitness, best.Fitness);

    CoCalcProgress progress;
    ASSERT_EQ(engine->GetProgress(&progress, 0), 1);
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(progress.GetBreak(level), best.Levels[level]) << "level " << level;

    const CalcContext& ctx = run->Context();
    const int days = ctx.PeriodLastColumn - ctx.PeriodFirstColumn + 1;
    // The target has to be laid out like the run: a row for each staff member under the same id,
    // and only the days of the period, without the run's columns before and after it.
    CoItemPtr<CoRoster> roster(new CoRoster);
    roster->SetIsHeader(0);
    roster->SetStaffNum(ctx.StaffCount);
    roster->SetDateNum(days);
    for (int r = 0; r < ctx.StaffCount; ++r)
        roster->SetRowStaff(r, DWORD(run->Maps().staffId(r)));
    ASSERT_EQ(engine->ApplyResult(roster.get(), 0), 1);
    // Day d of the target is column PeriodFirstColumn + d of the run, and the run's duty index has
    // to be turned into an id before the two can be compared.
    for (int r = 0; r < ctx.StaffCount; ++r)
        for (int d = 0; d < days; ++d)
            ASSERT_EQ(roster->GetDuty(r, d), run->Maps().dutyId(best.Duties[r][ctx.PeriodFirstColumn + d]))
                << r << "," << d;
    // A parked worker is still a live run, so it has to be stopped like a searching one.
    ASSERT_EQ(engine->Stop(), 1);
}

// A step that takes long holds the run's lock. Progress, count, apply, pause and resume answer
// meanwhile from what the worker published, and a pause shows one state however the step ends.
TEST(EngineRun, TheHostNeverWaitsForAStepUnderWay)
{
    FakeWard ward;
    auto sets = make<Sets>(&ward);
    busyWard(ward, *sets);
    sets->add(QStringLiteral("多すぎ"))->add<toy::ToyHeadcount>(kDay, 9, -1)->SetLevel(2);
    auto engine = makeEngine(&ward, 100000000, 3);
    engine->SetSeed(5);
    engine->SetIsNonStop(1);
    // One promise tells the test that the worker is inside the step, the other lets the worker go
    // on. The hook holds a shared future because std::function must be able to copy what it
    // stores, and a plain future can't be copied.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    engine->duringStep = [&, released](int step) {
        // Only one step may get here: setting the promise a second time would throw on the worker.
        if (step == 2000) {
            entered.set_value();
            released.wait();
        }
    };
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    // From here on the worker is known to be in the middle of step 2000 and stays there until the
    // release.
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);

    struct Seen
    {
        BOOL progress = 0, pausedProgress = 0, paused = 0, stillPaused = 0;
        int step = -1, count = 0, pausedCount = 0, breaks[3] = {};
        bool applied = false;
    };
    // The commands run on a thread of their own. If one of them blocked, the test itself could
    // still notice it after 30 seconds. The answers are only collected there and checked later on
    // the test's thread.
    auto host = std::async(std::launch::async, [&] {
        Seen seen;
        CoCalcProgress progress;
        seen.progress = engine->GetProgress(&progress, 0);
        seen.step = progress.GetStep();
        seen.count = engine->GetResultCount();
        seen.paused = engine->Pause();
        seen.pausedCount = engine->GetResultCount();
        seen.pausedProgress = engine->GetProgress(&progress, 0);
        for (int level = 0; level < 3; ++level)
            seen.breaks[level] = progress.GetBreak(level);
        seen.stillPaused = engine->IsPaused();
        return seen;
    });
    const bool answered = host.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // The release has to come before the assertion. A failed assertion leaves the test, and the
    // destructor of the async future would then wait for a command that waits for a step nobody
    // lets go.
    release.set_value();
    ASSERT_TRUE(answered) << "a host command waited for the step";
    const Seen seen = host.get();
    EXPECT_EQ(seen.progress, 1);
    EXPECT_GE(seen.step, 0);
    EXPECT_LT(seen.step, 2000) << "what was published before the step";
    EXPECT_GE(seen.count, 1);
    EXPECT_EQ(seen.paused, 1);
    EXPECT_EQ(seen.stillPaused, 1);
    EXPECT_EQ(seen.pausedProgress, 1);

    // The step ends and the worker waits; the paused run still shows what it showed.
    for (int i = 0; i < 60000 && !engine->run()->Parked(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(engine->run()->Parked());
    // The pause lets the step under way finish and begins no other, so the count is exactly 2000.
    EXPECT_EQ(engine->run()->StepCount(), 2000);
    // The finished step may have changed the run's rosters. The paused run must still give the
    // levels and the count it gave while the step was open, or a host would see them change during
    // a pause.
    CoCalcProgress after;
    ASSERT_EQ(engine->GetProgress(&after, 0), 1);
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(after.GetBreak(level), seen.breaks[level]);
    EXPECT_EQ(engine->GetResultCount(), seen.pausedCount);

    // Resumed, it goes on and publishes again.
    EXPECT_EQ(engine->Resume(), 0);
    CoCalcProgress progress;
    // Progress beyond step 2000 can only have been published after Resume, so this waits for a new
    // publication and not for the one kept during the pause.
    for (int i = 0; i < 60000 && engine->GetProgress(&progress, 0) && progress.GetStep() <= 2000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(progress.GetStep(), 2000);
    ASSERT_EQ(engine->Stop(), 1);
    // After the stop the run's own state answers again.
    const int n = engine->run()->Results().count();
    EXPECT_EQ(engine->GetResultCount(), n > 0 ? n : 1);
}

TEST(EngineRun, AFinishedRunReportsEachStoredResultWithItsOwnStep)
{
    FakeWard ward;
    auto sets = make<Sets>(&ward);
    busyWard(ward, *sets);
    // Non-stop is off, so the search ends as soon as two results are stored. The high limit leaves
    // it the steps to get there.
    auto engine = makeEngine(&ward, 200000, 2);
    engine->SetSeed(11);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    ASSERT_TRUE(waitForEnd(engine.get()));
    ASSERT_EQ(engine->run()->Results().count(), 2) << "the store filled and the search ended";
    CoCalcProgress first, second;
    ASSERT_EQ(engine->GetProgress(&first, 0), 1);
    ASSERT_EQ(engine->GetProgress(&second, 1), 1);
    // Only rosters that keep every absolute condition are stored, so level 0 of a stored result is
    // 0.
    EXPECT_EQ(first.GetBreak(0), 0);
    EXPECT_EQ(second.GetStep(), engine->run()->Results().at(1).Step);
    EXPECT_NE(first.GetStep(), second.GetStep());
    EXPECT_LT(engine->run()->StepCount(), 200000) << "the stop rule ended it, not the step limit";
    EXPECT_EQ(engine->GetResultCount(), 2);
}

// The leftover units per condition kind: unknown while the search runs (its work areas are in
// use), then those of the roster that progress index 0 names, kind by kind and level by level
// as a second run set up alike evaluates it.
TEST(EngineRun, FiguresGiveTheShownRostersUnitsPerKindOnceTheSearchHasEnded)
{
    // The figures name a condition kind by the id of its set. Both wards get the ids 40, 41 and 42
    // in the same order, so the kinds of the two runs can be matched.
    const auto build = [](FakeWard& ward, Sets& sets) {
        busyWard(ward, sets);
        sets.add(QStringLiteral("多すぎ"))->add<toy::ToyHeadcount>(kDay, 9, -1)->SetLevel(2);
        for (int s = 0; s < sets.GetCount(); ++s)
            sets.GetItem(s)->SetID(40 + s);
    };
    FakeWard ward, again;
    auto sets = make<Sets>(&ward);
    auto setsAgain = make<Sets>(&again);
    build(ward, *sets);
    build(again, *setsAgain);
    // Non-stop is off, and a full store would end the search. A thousand places make it unlikely
    // that this happens before Stop.
    auto engine = makeEngine(&ward, 100000000, 1000);
    auto check = makeEngine(&again, 0);
    engine->SetSeed(5);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    ASSERT_EQ(check->Start(nullptr, setsAgain.get()), 1);
    ASSERT_TRUE(waitForEnd(check.get()));
    CalcFigures figures;
    while (engine->GetFigures(&figures) && figures.Steps < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(figures.KindUnitsKnown, 0) << "not while searching";
    ASSERT_EQ(engine->Stop(), 1);
    ASSERT_EQ(engine->GetFigures(&figures), 1);
    ASSERT_EQ(figures.KindUnitsKnown, 1);
    CoCalcProgress shown;
    ASSERT_EQ(engine->GetProgress(&shown, 0), 1);
    const CalcRun& run = *engine->run();
    CalcRoster copy;
    copy.Resize(run.Context().StaffCount, run.Context().ColumnCount);
    // Takes the roster that progress index 0 stands for: the best stored one, or the best found
    // when nothing is stored.
    copy.CopyFrom(run.Results().count() ? run.Results().at(0) : run.BestEver());
    // The second run's worker has ended, so its conditions are free to use. The evaluation leaves
    // each condition's units in its work area, where the loop below reads them.
    check->run()->Evaluate(copy);
    std::map<std::pair<int, int>, int> expected, got;
    // Conditions of one set and level are added up. The set with id 41 has two caps at level 2,
    // for example, and both go into the same sum.
    for (const CalcCondition& c : check->run()->Conditions())
        expected[{c.set->GetID(), c.level}] += c.work->work().Score;
    int total[3] = {};
    for (int k = 0; k < figures.KindCount; ++k) {
        for (int level = 0; level < 3; ++level) {
            got[{figures.Kind[k], level}] += figures.KindUnits[k][level];
            total[level] += figures.KindUnits[k][level];
        }
    }
    // A kind missing from the figures reads as 0 here and fails if units were expected. A kind too
    // many would pass this loop, but not the totals per level below.
    for (const auto& [key, units] : expected)
        EXPECT_EQ(got[key], units) << "kind " << key.first << " level " << key.second;
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(total[level], shown.GetBreak(level)) << level;
    EXPECT_GT(total[1] + total[2], 0) << "the test saw units at all";
    EXPECT_EQ(figures.KindCount, 3);
}

// ---- the thread protocol ----

struct Finishes
{
    std::vector<plat::LPARAM> heard;
};
// The window procedure is a plain function and can't carry a pointer of its own, so the running
// test puts its list here. While this is null, engine messages go to the default handling.
Finishes* finishes = nullptr;
plat::UINT engineMessage = 0;

plat::LRESULT finishProc(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l)
{
    if (m == engineMessage && finishes) {
        // The procedure only notes the message. Whether it ends a run is asked later, outside the
        // message handling, by the test that owns the engine.
        finishes->heard.push_back(l);
        return 0;
    }
    return plat::DefWindowProc(h, m, w, l);
}

TEST(EngineRun, CommandsInRandomOrderHandleOneFinishPerRun)
{
    engineMessage = plat::RegisterWindowMessage(u"Vantor Engine Message");
    plat::WNDCLASS wc;
    wc.lpfnWndProc = finishProc;
    wc.lpszClassName = u"EngineFinishReceiver";
    plat::RegisterClass(&wc);
    plat::HWND window = plat::CreateWindowEx(0, u"EngineFinishReceiver", nullptr, plat::WS_POPUP, 0, 0, 10,
                                             10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    Finishes heard;
    finishes = &heard;

    FakeWard ward;
    auto sets = make<Sets>(&ward);
    busyWard(ward, *sets);
    // Starts out empty: the loop makes an engine whenever there is none, at the beginning and
    // after each reset.
    CoItemPtr<testengine::RandomEngine> engine;
    std::mt19937 pick(2024);
    std::map<plat::LPARAM, int> taken; // run number -> finishes taken
    CoCalcProgress progress;
    int starts = 0;
    // Processing the events runs the window procedure, which fills the list. Each entry is then
    // offered to the engine, and only those it accepts are counted. Messages that arrive while
    // there is no engine are dropped.
    auto deliver = [&] {
        QCoreApplication::processEvents();
        for (plat::LPARAM l : heard.heard) {
            if (engine && engine->TakeFinishMessage(l))
                ++taken[l];
        }
        heard.heard.clear();
    };
    for (int i = 0; i < 600; ++i) {
        if (!engine) {
            engine = makeEngine(&ward, 0, 1);
            engine->SetIsNonStop(1);
        }
        // Two of the nine values start a run and the last one does nothing, so about 2 in 9 rounds
        // are starts, or some 130 of 600.
        switch (pick() % 9) {
        case 0:
        case 1:
            // Short runs end by themselves now and then, long ones get stopped.
            engine->steps = pick() % 2 ? int(pick() % 300) : 1000000000;
            engine->SetSeed(int(pick() % 1000) + 1);
            // This also comes while an earlier run is searching or paused, and a start has to
            // succeed then too.
            ASSERT_EQ(engine->Start(window, sets.get()), 1);
            ++starts;
            break;
        case 2:
            // Refused only once the step loop has ended.
            engine->Pause();
            EXPECT_TRUE(!engine->IsRunning() || engine->IsPaused() || !engine->Run()->LoopActive());
            break;
        case 3:
            engine->Resume();
            EXPECT_FALSE(engine->IsPaused());
            break;
        case 4:
            // The index may lie beyond the results, and the answer depends on how far the worker
            // is, so it is not checked; the calls are there to meet the other commands.
            engine->GetProgress(&progress, int(pick() % 3));
            engine->GetResultCount();
            break;
        case 5: {
            // Stop answers 1 only for a run that was still live, so the state is read before the
            // call.
            const bool wasRunning = engine->IsRunning();
            EXPECT_EQ(engine->Stop(), wasRunning ? 1 : 0);
            EXPECT_FALSE(engine->IsRunning());
            if (engine->Run()) {
                EXPECT_FALSE(engine->Run()->Searching());
            }
            break;
        }
        case 6:
            engine.reset(); // a live run is stopped and joined first
            break;
        case 7:
            std::this_thread::sleep_for(std::chrono::microseconds(pick() % 2000));
            break;
        default:
            break;
        }
        // A run that ended by itself before the delivery has its finish handled by it.
        const bool ended = engine && engine->Run() && !engine->IsRunning() &&
                           engine->Run()->FinishedByItself() && !engine->Run()->StopRequested();
        // What has ended is noted before the delivery. A run that ends only during it may have its
        // message still on the way, and a later round takes that one.
        deliver();
        if (ended) {
            EXPECT_EQ(taken[engine->Run()->Number()], 1) << "run " << engine->Run()->Number();
        }
    }
    // Messages still waiting after the last engine is gone must find nobody to take them; this
    // delivery clears them out before the counts are checked.
    engine.reset();
    deliver();
    for (auto [number, count] : taken)
        EXPECT_EQ(count, 1) << "run " << number;
    EXPECT_GT(starts, 50);
    // The list is a local variable, and destroying the window can call the procedure again, so the
    // pointer is cleared first.
    finishes = nullptr;
    plat::DestroyWindow(window);
}

TEST(EngineRun, AStopRacingTheFinishMessageEndsTheRunOnce)
{
    engineMessage = plat::RegisterWindowMessage(u"Vantor Engine Message");
    plat::WNDCLASS wc;
    wc.lpfnWndProc = finishProc;
    wc.lpszClassName = u"EngineFinishReceiver";
    plat::RegisterClass(&wc);
    plat::HWND window = plat::CreateWindowEx(0, u"EngineFinishReceiver", nullptr, plat::WS_POPUP, 0, 0, 10,
                                             10, nullptr, nullptr, nullptr, nullptr);
    Finishes heard;
    finishes = &heard;
    FakeWard ward;
    auto sets = make<Sets>(&ward);
    busyWard(ward, *sets);
    auto engine = makeEngine(&ward, 0);
    engine->SetIsNonStop(1);
    int finished = 0, stopped = 0;
    for (int i = 0; i < 200; ++i) {
        // Lengths from 0 to 49 steps let the stop meet the run at different moments: before its
        // end, close to it, or after it.
        engine->steps = i % 50;
        ASSERT_EQ(engine->Start(window, sets.get()), 1);
        const BOOL stop = engine->Stop();
        QCoreApplication::processEvents();
        int takenNow = 0;
        // Each accepted message adds 1, so a finish handled twice would show as 2 below.
        for (plat::LPARAM l : heard.heard)
            takenNow += engine->TakeFinishMessage(l);
        heard.heard.clear();
        // Stop's answer and the message agree: a run ends once, by itself or by the stop.
        EXPECT_EQ(takenNow, engine->Run()->FinishedByItself() && !engine->Run()->StopRequested() ? 1 : 0);
        // The first term counts a run that ended by its message, the second one that was ended by
        // the stop. Both at once would make 2, the same run ended twice.
        EXPECT_LE(takenNow + (stop && engine->Run()->StopRequested() && !engine->Run()->FinishedByItself()),
                  1);
        finished += takenNow;
        stopped += stop;
    }
    EXPECT_GT(finished + stopped, 0);
    finishes = nullptr;
    plat::DestroyWindow(window);
}

} // namespace

} // namespace engineruntest
