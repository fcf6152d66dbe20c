// The three searches on small wards: each ends by itself with a roster without absolute
// violations, the same seed gives the same roster, the best-ever record only gets better, the
// breeding loop gives up on a roster with one free cell, and a stop is answered within a step.
#include "core/model/CalcScoring.h"
#include "core/model/CoCalcProgress.h"
#include "plugins/engines/tests/SearchFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// A namespace of its own: the test files of an area compile together as one unit.
namespace searchrunstest {

using namespace searchtest;
using enginetest::make;
using enginetest::Sets;
using vtest::FakeWard;

namespace {

constexpr int kDay = 3, kNight = 4, kLate = 5;

// Six staff over two weeks: one or two nights a day absolutely, three to four day duties if
// possible, at most three nights and three late duties a person.
void toyWard(FakeWard& ward, Sets& sets)
{
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kLate, u"遅出", u"遅");
    for (int id = 10; id < 16; ++id)
        ward.staff(id, u"職員");
    auto* days = sets.add(QStringLiteral("人数"));
    days->add<toy::ToyHeadcount>(kNight, 1, 2)->SetLevel(0);
    days->add<toy::ToyHeadcount>(kDay, 3, 4)->SetLevel(1);
    auto* caps = sets.add(QStringLiteral("上限"));
    caps->add<toy::ToyRowCap>(kNight, 3, toy::Mistake::None)->SetLevel(0);
    caps->add<toy::ToyRowCap>(kLate, 3, toy::Mistake::None)->SetLevel(2);
}

std::vector<int> dutiesOf(const CalcRoster& r)
{
    std::vector<int> out;
    for (int row = 0; row < r.Duties.RowCount; ++row)
        out.insert(out.end(), r.Duties[row], r.Duties[row] + r.Duties.ColumnCount);
    return out;
}

struct Outcome
{
    bool ended = false;
    std::vector<int> duties;
    int fitness = -1;
    int levels0 = -1;
};

template <class E> Outcome runToEnd(int seed, void (*configure)(E&))
{
    FakeWard ward;
    auto sets = make<Sets>(&ward);
    toyWard(ward, *sets);
    auto engine = makeEngine<E>(&ward, seed);
    engine->gated = false;
    configure(*engine);
    Outcome out;
    if (engine->Start(nullptr, sets.get()) != 1)
        return out;
    out.ended = enginetest::waitForEnd(engine.get());
    const CalcRun& run = *engine->Run();
    if (run.Results().count() == 0)
        return out;
    const CalcRoster& best = run.Results().at(0);
    out.duties = dutiesOf(best);
    out.fitness = best.Fitness;
    out.levels0 = best.Levels[0];
    // Never a duty the absolute conditions forbid, nor a changed fixed cell.
    const CalcContext& ctx = run.Context();
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = ctx.PeriodFirstColumn; c <= ctx.LastColumn; ++c)
            EXPECT_FALSE(run.IsForbidden(r, c, best.Duties[r][c])) << r << "," << c;
    }
    return out;
}

struct EngineCase
{
    const char* what;
    Outcome (*run)(int seed);
};

const EngineCase kEngines[] = {
    {"island search",
     [](int seed) { return runToEnd<Ulmaro>(seed, [](Ulmaro& e) { e.SetPopulation(16); }); }},
    {"island search, three islands",
     [](int seed) {
         return runToEnd<Ulmaro>(seed, [](Ulmaro& e) {
             e.SetPopulation(6);
             e.SetIsland(3);
         });
     }},
    {"alternating search", [](int seed) { return runToEnd<Hessaly>(seed, [](Hessaly&) {}); }},
    {"worst-cell search", [](int seed) { return runToEnd<Kornat>(seed, [](Kornat&) {}); }},
};

TEST(SearchRuns, EachEndsByItselfWithARosterWithoutAbsoluteViolationsTheSameForTheSameSeed)
{
    for (const EngineCase& c : kEngines) {
        SCOPED_TRACE(c.what);
        const Outcome first = c.run(11);
        ASSERT_TRUE(first.ended);
        ASSERT_FALSE(first.duties.empty()) << "a result was stored";
        EXPECT_EQ(first.levels0, 0);
        const Outcome again = c.run(11);
        EXPECT_EQ(again.duties, first.duties);
        EXPECT_EQ(again.fitness, first.fitness);
    }
}

// The best-ever record is the best roster seen, whichever part of the search found it: it never
// gets worse and no individual is ever better.
TEST(SearchRuns, TheBestEverRecordOnlyGetsBetter)
{
    FakeWard ward;
    auto sets = make<Sets>(&ward);
    toyWard(ward, *sets);
    auto engine = makeEngine<Ulmaro>(&ward, 5);
    engine->SetPopulation(4);
    engine->SetIsland(2);
    engine->SetIsNonStop(1);
    engine->SetCompleteMax(50);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    auto* run = engine->run();
    int last = run->BestEver().Fitness;
    for (int s = 0; s < 400 && engine->IsRunning(); ++s) {
        ASSERT_TRUE(engine->step());
        const int best = run->BestEver().Fitness;
        EXPECT_LE(best, last) << "step " << s;
        for (int i = 0; i < 2; ++i) {
            for (int p = 0; p < 4; ++p)
                EXPECT_LE(best, run->Individual(i, p).Fitness) << "step " << s;
        }
        last = best;
    }
    engine->Stop();
}

// One free cell with two allowed duties: a child always equals a parent, so the breeding gives
// up after its attempts and the step goes on; the roster is offered and the run ends.
// Step by step, every cell the worst-cell search changes (restarts aside) is a free cell of the
// mutable range that carried the highest total mark before the step, and takes a duty the
// absolute conditions allow.
TEST(SearchRuns, TheWorstCellSearchChangesOnlyTheCellsOfTheHighestMark)
{
    FakeWard ward;
    auto sets = make<Sets>(&ward);
    toyWard(ward, *sets);
    auto engine = makeEngine<Kornat>(&ward, 9);
    engine->SetIsNonStop(1);
    engine->SetCalcNum(50);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    auto* run = engine->run();
    const CalcContext& ctx = run->Context();
    int changed = 0, restarts = 0, marked = 0;
    for (int s = 0; s < 1500 && engine->IsRunning(); ++s) {
        const CalcRoster& w = run->Working();
        const bool restart = run->Stuck();
        int highest = std::numeric_limits<int>::min();
        for (int r = 0; r < ctx.StaffCount; ++r) {
            for (int c = ctx.PeriodFirstColumn; c <= ctx.LastColumn; ++c) {
                if (!run->IsFixed(r, c))
                    highest = std::max(highest, w.TotalMarks[r][c]);
            }
        }
        marked += highest > 0;
        const std::vector<int> duties = dutiesOf(w);
        std::vector<int> marks;
        for (int r = 0; r < ctx.StaffCount; ++r)
            marks.insert(marks.end(), w.TotalMarks[r], w.TotalMarks[r] + ctx.ColumnCount);
        ASSERT_TRUE(engine->step());
        restarts += restart;
        for (int r = 0; r < ctx.StaffCount && !restart; ++r) {
            for (int c = 0; c < ctx.ColumnCount; ++c) {
                const std::size_t at = std::size_t(r * ctx.ColumnCount + c);
                if (w.Duties[r][c] == duties[at])
                    continue;
                ++changed;
                EXPECT_TRUE(c >= ctx.PeriodFirstColumn && !run->IsFixed(r, c)) << "step " << s;
                EXPECT_EQ(marks[at], highest) << "step " << s << " cell " << r << "," << c;
                EXPECT_FALSE(run->IsForbidden(r, c, w.Duties[r][c])) << "step " << s;
            }
        }
    }
    EXPECT_GT(changed, 1000);
    EXPECT_GT(restarts, 0) << "the test saw restarts";
    EXPECT_GT(marked, 100) << "and steps with marked cells";
    engine->Stop();
}

TEST(SearchRuns, BreedingGivesUpOnARosterWithOneFreeCell)
{
    auto check = [](auto* engine, FakeWard& ward, Sets& sets) {
        engine->SetPopulation(2);
        ASSERT_EQ(engine->Start(nullptr, &sets), 1);
        ASSERT_EQ(engine->run()->Context().StaffCount * engine->run()->Span(), 1);
        ASSERT_TRUE(engine->step());
        EXPECT_EQ(engine->run()->LastBreedAttempts(), GeneticRun::kBreedAttempts);
        EXPECT_TRUE(enginetest::waitForEnd(engine));
        EXPECT_EQ(engine->run()->Results().count(), 1);
        (void)ward;
    };
    FakeWard ward(CoDate(2024, 3, 29), 0, 1, 0);
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").staff(10, u"山田");
    auto sets = make<Sets>(&ward);
    auto ulmaro = makeEngine<Ulmaro>(&ward, 1);
    check(ulmaro.get(), ward, *sets);
    auto hessaly = makeEngine<Hessaly>(&ward, 1);
    check(hessaly.get(), ward, *sets);
}

// A condition that is always broken once, absolutely, and whose change evaluation is slow: the
// island search anneals every step, making one slow move after another.
class SlowItem : public CoConditionItem
{
  public:
    explicit SlowItem(CoScheduleInterface* owner) : CoConditionItem(owner) {}
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    int Evaluate(CalcContext*, CalcWork* work) override
    {
        work->Score = 1;
        return 1;
    }
    int EvaluateChange(CalcContext*, CalcWork* work) override
    {
        calls.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        work->Score = 1;
        return 0;
    }
    std::atomic<int> calls{0};
};

TEST(SearchRuns, AStopIsAnsweredWithinALongStep)
{
    auto movesOfFirstStep = [](bool stopEarly) {
        FakeWard ward(CoDate(2024, 3, 25), 0, 7, 0);
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        for (int id = 10; id < 210; ++id)
            ward.staff(id, u"職員");
        auto sets = make<Sets>(&ward);
        auto* slow = sets->add(QStringLiteral("遅い"))->add<SlowItem>();
        slow->SetLevel(0);
        auto engine = makeEngine<Ulmaro>(&ward, 3);
        engine->SetPopulation(1);
        EXPECT_EQ(engine->Start(nullptr, sets.get()), 1);
        if (!stopEarly) {
            EXPECT_TRUE(engine->step());
            const int moves = slow->calls.load();
            engine->Stop();
            return std::make_pair(moves, 0);
        }
        engine->run()->permits.release(1);
        while (slow->calls.load() < 3)
            std::this_thread::yield();
        const int before = slow->calls.load();
        EXPECT_EQ(engine->Stop(), 1);
        EXPECT_FALSE(engine->IsRunning());
        EXPECT_EQ(engine->run()->steps.load(), 1) << "the step ended early, as its last";
        return std::make_pair(before, slow->calls.load() - before);
    };
    const auto whole = movesOfFirstStep(false);
    ASSERT_GE(whole.first, 40) << "the first step is long";
    const auto stopped = movesOfFirstStep(true);
    EXPECT_LE(stopped.second, 1) << "at most the move under way when the stop came";
}

TEST(SearchRuns, TemperatureOfBothCycles)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        double (*temperature)(int, int);
        int step;
        int retry;
        double expected;
    } cases[] = {
        {"island: start of a cycle", &UlmaroRun::Temperature, 0, 30000, inf},
        {"island: a whole cycle on", &UlmaroRun::Temperature, 60000, 30000, inf},
        {"island: first step", &UlmaroRun::Temperature, 1, 30000, 500.0 / std::log(10001.0)},
        {"island: end of the default cycle", &UlmaroRun::Temperature, 29999, 30000,
         500.0 / std::log(299990001.0)},
        // 10000 × 250000 + 1 leaves 32 bits.
        {"island: long cycle", &UlmaroRun::Temperature, 250000, 99999999, 500.0 / std::log(2500000001.0)},
        {"island: longest cycle", &UlmaroRun::Temperature, 99999998, 99999999,
         500.0 / std::log(999999980001.0)},
        {"alternating: start", &HessalyRun::Temperature, 0, 3000000, inf},
        {"alternating: first step", &HessalyRun::Temperature, 1, 3000000, 500.0 / std::log(2.0)},
        {"alternating: step 100", &HessalyRun::Temperature, 100, 3000000, 500.0 / std::log(101.0)},
        {"alternating: end of cycle", &HessalyRun::Temperature, 2999999, 3000000,
         500.0 / std::log(3000000.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double t = c.temperature(c.step, c.retry);
        if (std::isinf(c.expected)) {
            EXPECT_TRUE(std::isinf(t) && t > 0);
            EXPECT_GT(std::exp(-100.0 / t), 32766.0 / 32767.0)
                << "every worse move is kept but at the top draw";
        } else {
            EXPECT_GT(t, 0);
            EXPECT_DOUBLE_EQ(t, c.expected);
        }
    }
    EXPECT_NEAR(UlmaroRun::Temperature(1, 30000), 54.3, 0.05);
    EXPECT_NEAR(HessalyRun::Temperature(1, 3000000), 721.3, 0.05);
}

} // namespace

} // namespace searchrunstest
