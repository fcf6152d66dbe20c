// Runs compared step by step with traces worked by hand on tiny wards. The draws of seed 1 are
// those of the classic generator: 16838 5758 10113 17515 31051 5627 23010 7419 16212 4086 2749
// 12767 9084 12060 ...
#include "plugins/engines/tests/SearchFixture.h"

#include <gtest/gtest.h>

#include <ctime>

// A namespace of its own: the test files of an area compile together as one unit.
namespace searchtracetest {

using namespace searchtest;
using enginetest::make;
using enginetest::Sets;
using vtest::FakeWard;

namespace {

constexpr int kDay = 3, kNight = 4, kLate = 5;

std::vector<int> periodOf(const CalcRoster& r)
{
    return std::vector<int>(r.Duties[0], r.Duties[0] + r.Duties.ColumnCount);
}

// One person, three days, duty indexes 1 day, 2 night, 3 late. No night (level 1), at most one
// day duty and one late duty (level 2): three cells cannot keep all three, so the best fitness
// is 1 and the search with IsNonStop never ends by itself.
struct OneRow
{
    FakeWard ward{CoDate(2024, 3, 29), 0, 3, 0};
    CoItemPtr<Sets> sets = make<Sets>(&ward);
    // cells: the duties the three days hold already; a free cell that holds an allowed duty
    // keeps it in every individual, without a draw.
    explicit OneRow(const std::vector<int>& cells = {})
    {
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kLate, u"遅出", u"遅");
        ward.staff(10, u"山田");
        for (std::size_t d = 0; d < cells.size(); ++d)
            ward.cell(ward.periodDay(int(d)), 10, cells[d]);
        auto* caps = sets->add(QStringLiteral("上限"));
        caps->add<toy::ToyRowCap>(kNight, 0, toy::Mistake::None)->SetLevel(1);
        caps->add<toy::ToyRowCap>(kDay, 1, toy::Mistake::None)->SetLevel(2);
        caps->add<toy::ToyRowCap>(kLate, 1, toy::Mistake::None)->SetLevel(2);
    }
};

// Filling: 16838 % 3 = 2, 5758 % 3 = 1, 10113 % 3 = 0 give late, night, day: fitness 10 (one
// night), its mark on the night cell alone.
// Step 1: k = (17515 & 3) + 1 = 4, at most the one worst cell; 31051 picks it; 5627 % 3 = 2 makes
//   it late: two late duties, fitness 1. Offered and stored; a new best, so the reference.
// Step 2: worst cells are the two late ones (mark 1); k = (23010 & 3) + 1 = 3, at most 2.
//   7419 % 2 = 1 picks day 1, 16212 % 3 = 0 makes it day (fitness 1, two day duties);
//   4086 % 2 = 0 picks day 0, 2749 % 3 = 1 makes it night: fitness 11. Refused by the store,
//   above the threshold 1: rejected, and the roster carries on from it.
// Step 3: the night cell's mark (weighted 10) is the highest; k = (12767 & 3) + 1 = 4, at most 1;
//   9084 picks it, 12060 % 3 = 0 makes it day: three day duties, fitness 2. Rejected again.
TEST(SearchTrace, WorstCellSearchStepByStep)
{
    OneRow w;
    auto engine = makeEngine<Kornat>(&w.ward, 1);
    engine->SetIsNonStop(1);
    ASSERT_EQ(engine->Start(nullptr, w.sets.get()), 1);
    auto* run = engine->run();
    EXPECT_EQ(periodOf(run->Working()), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(run->Working().Fitness, 10);
    EXPECT_EQ(run->Reference().Levels[1], 0) << "the reference shows no counts before the first acceptance";
    EXPECT_EQ(run->Threshold(), 10);

    struct Expect
    {
        std::vector<int> working;
        int fitness;
        std::vector<int> reference;
        int threshold;
        int stagnation;
        int rejections;
    } steps[] = {
        {{3, 3, 1}, 1, {3, 3, 1}, 1, 0, 0},
        {{2, 1, 1}, 11, {3, 3, 1}, 1, 1, 1},
        {{1, 1, 1}, 2, {3, 3, 1}, 1, 2, 2},
    };
    int n = 0;
    for (const Expect& e : steps) {
        SCOPED_TRACE(++n);
        ASSERT_TRUE(engine->step());
        EXPECT_EQ(periodOf(run->Working()), e.working);
        EXPECT_EQ(run->Working().Fitness, e.fitness);
        EXPECT_EQ(periodOf(run->Reference()), e.reference);
        EXPECT_EQ(run->Threshold(), e.threshold);
        EXPECT_EQ(run->Stagnation(), e.stagnation);
        EXPECT_EQ(run->Rejections(), e.rejections);
    }
    ASSERT_EQ(run->Results().count(), 1);
    EXPECT_EQ(periodOf(run->Results().at(0)), (std::vector<int>{3, 3, 1}));
    EXPECT_EQ(run->Results().at(0).Step, 1);
    EXPECT_EQ(run->BestEver().Fitness, 1);
    engine->Stop();
}

// The worst-cell search reads the CPU time after its changes, before it offers: the stored
// roster carries the time of its own step, here after the 40 ms of CPU that the step burnt
// before the search's part of it, not the time the step before ended with.
TEST(SearchTrace, WorstCellSearchStoresTheCpuTimeOfItsOwnStep)
{
    OneRow w;
    auto engine = makeEngine<Kornat>(&w.ward, 1);
    engine->SetIsNonStop(1);
    ASSERT_EQ(engine->Start(nullptr, w.sets.get()), 1);
    auto* run = engine->run();
    run->beforeStep = [] {
        timespec ts = {};
        const auto cpu = [&ts] {
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
        };
        // Mostly arithmetic: reading this clock is a system call, whose time is not user time.
        volatile unsigned sink = 0;
        for (const std::int64_t from = cpu(); cpu() - from < 40000000;) {
            for (int i = 0; i < 100000; ++i)
                sink = sink + unsigned(i);
        }
    };
    ASSERT_TRUE(engine->step());
    ASSERT_EQ(run->Results().count(), 1) << "step 1 offers, as the trace above shows";
    // A quarter of the burnt time: a loaded machine's tick accounting gives user time unevenly,
    // and the time the step before ended with is near 0.
    EXPECT_GE(run->Results().at(0).CpuTime, 100000) << "100 ns units";
    EXPECT_EQ(run->Reference().CpuTime, run->Results().at(0).CpuTime) << "the acceptance of the same step";
    engine->Stop();
}

// No worse is good enough: a step whose roster scores exactly the threshold, with other duties
// than the last accepted roster, becomes the accepted roster and ends the run of rejections.
// Every such step of a long run is checked.
TEST(SearchTrace, WorstCellSearchAcceptsARosterScoringExactlyItsThreshold)
{
    OneRow w;
    auto engine = makeEngine<Kornat>(&w.ward, 7);
    engine->SetIsNonStop(1);
    ASSERT_EQ(engine->Start(nullptr, w.sets.get()), 1);
    auto* run = engine->run();
    int equal = 0, refused = 0;
    for (int n = 1; n <= 400; ++n) {
        SCOPED_TRACE(n);
        const int threshold = run->Threshold();
        const int best = run->BestFitness();
        const std::vector<int> reference = periodOf(run->Reference());
        ASSERT_TRUE(engine->step());
        const int f = run->Working().Fitness;
        if (f < best)
            continue;
        if (f == threshold && periodOf(run->Working()) != reference) {
            ++equal;
            EXPECT_EQ(periodOf(run->Reference()), periodOf(run->Working())) << "accepted";
            EXPECT_EQ(run->Rejections(), 0);
            EXPECT_EQ(run->Threshold(), f);
        } else if (f > threshold) {
            ++refused;
            EXPECT_EQ(periodOf(run->Reference()), reference) << "a worse roster is not accepted";
        }
    }
    EXPECT_GT(equal, 0) << "the run met its threshold exactly";
    EXPECT_GT(refused, 0);
    engine->Stop();
}

// One individual on one island: no breeding, each step records or anneals it. The filling is
// that of the worst-cell search: late, night, day, fitness 10, which is the threshold.
// Step 1: migration draw 17515 (one island: nothing). 10 is not below 10: anneal. The one marked
//   cell is the night; t = 31051 % 1 = 0 adds none; 5627 picks it, 23010 % 3 = 0 makes it day:
//   fitness 1 (two day duties), below the start: the best-ever record, and the moves end.
//   Offered and stored.
// Step 2: draw 7419. 1 is below the threshold 10: an improvement; the threshold becomes 1. The
//   same roster is offered again and refused.
// Step 3: draw 16212. Anneal from fitness 1: marked cells are the two day duties; t = 4086 % 1.
//   2749 % 2 = 1 picks day 2; 12767 % 3 = 2 makes it late: fitness 1, equal, so the moves go on.
//   9084 % 2 = 0 picks day 1; 12060 % 3 = 0 is its own duty, 32225 % 3 = 2 makes it late: three
//   late duties, fitness 2, worse; T = 500 / ln(30001) = 48.5, draw 17543: exp(-1 / 48.5) = 0.98
//   is above 17543 / 32767 = 0.54, so the worse move is kept; the list of two is used up.
TEST(SearchTrace, IslandSearchWithOneIndividualStepByStep)
{
    OneRow w;
    auto engine = makeEngine<Ulmaro>(&w.ward, 1);
    engine->SetPopulation(1);
    engine->SetIsNonStop(1);
    ASSERT_EQ(engine->Start(nullptr, w.sets.get()), 1);
    auto* run = engine->run();
    const CalcRoster& individual = run->Individual(0, 0);
    EXPECT_EQ(periodOf(individual), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(run->Threshold(), 10);

    struct Expect
    {
        std::vector<int> individual;
        int fitness;
        int threshold;
        int bestEver;
        int stored;
    } steps[] = {
        {{3, 1, 1}, 1, 10, 1, 1},
        {{3, 1, 1}, 1, 1, 1, 1},
        {{3, 3, 3}, 2, 1, 1, 1},
    };
    int n = 0;
    for (const Expect& e : steps) {
        SCOPED_TRACE(++n);
        ASSERT_TRUE(engine->step());
        EXPECT_EQ(run->LastBreedAttempts(), 0) << "no breeding";
        EXPECT_EQ(periodOf(individual), e.individual);
        EXPECT_EQ(individual.Fitness, e.fitness);
        EXPECT_EQ(run->Threshold(), e.threshold);
        EXPECT_EQ(run->BestEver().Fitness, e.bestEver);
        EXPECT_EQ(run->Results().count(), e.stored);
    }
    EXPECT_EQ(periodOf(run->BestEver()), (std::vector<int>{3, 1, 1}));
    EXPECT_EQ(individual.Step, 3);
    engine->Stop();
}

// One individual of three day duties (fitness 2, the threshold), seed 34: 15446, 11636, 14263,
// 29505, 22806, 25954, 23490, 26773, 20112, 25247, 16532, ...
// Step 1: 15446 for migration. 2 is not below 2: anneal; all three days are marked; t = 11636 % 1.
//   14263 % 3 = 1 picks day 1; 29505 and 22806 draw its own day, 25954 night: fitness 11, worse;
//   T = 500 / ln(10001) = 54.3 and exp(-9 / 54.3) = 0.85 is above 23490 / 32767 = 0.72: kept.
//   26773 % 3 = 1 picks day 1 again, 20112 day: fitness 2, back to the start, so the moves go on
//   (measured against the kept 11 it would have ended them). 25247 % 3 = 2 picks day 2, 16532
//   late: fitness 1, below the start: the best-ever record, and the moves end after three.
TEST(SearchTrace, AnnealingComparesWithTheFitnessAtItsStart)
{
    OneRow w({kDay, kDay, kDay});
    auto engine = makeEngine<Ulmaro>(&w.ward, 34);
    engine->SetPopulation(1);
    engine->SetIsNonStop(1);
    ASSERT_EQ(engine->Start(nullptr, w.sets.get()), 1);
    auto* run = engine->run();
    ASSERT_EQ(run->Threshold(), 2);
    const std::int64_t changes = run->figures().deltaCount;
    ASSERT_TRUE(engine->step());
    EXPECT_EQ(run->figures().deltaCount - changes, 3) << "three moves, none undone";
    EXPECT_EQ(periodOf(run->Individual(0, 0)), (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(run->Individual(0, 0).Fitness, 1);
    EXPECT_EQ(run->Threshold(), 2) << "annealing does not move the threshold";
    EXPECT_EQ(periodOf(run->BestEver()), (std::vector<int>{1, 1, 3}));
    engine->Stop();
}

// Two individuals on one island, both filled as day, night, late (fitness 10, the threshold).
// Duty draws d give duty d % 3 + 1; a mutation draws column, row, then duties until another one.
// Step 1: 16838 is the migration draw (one island: nothing more). Parents 5758 % 2 = 0 and
//   10113 % 2 = 1 hold the same duties, so B gets five mutations: 17515 → day 1, 31051, 5627 late;
//   23010 → day 0, 7419, 16212 and 4086 its own day, 2749 night; 12767 → day 2, 9084, 12060 day;
//   32225 → day 2, 17543, 25089 21183 25137 25566 its own, 26966 late; 4978 → day 1, 20495,
//   10311 day. B = night, day, late (10). Crossover where A and B differ: 11367 and 30054 (% 3 = 0)
//   swap days 0 and 1, so D = B's and E = A's duties; D's mutation 17031 → day 0, 13145, 19882 its
//   own, 25736 late: D = late, day, late (1); E's 30524 → day 2, 28505, 28394 late is its own,
//   22102 night: E = day, night, night (20). The parents tie at 10: A's mutation 24851 → day 2,
//   19067, 12754 night: A = day, night, night (20); B's 11653 → day 1, 6561, 27096 its own, 13628
//   late: B = night, late, late (11). The island's best is B, not below 10: anneal it. All three
//   cells are marked; t = 15188 % 1 = 0; 32085 % 3 = 0 picks day 0, 4143 makes it day: fitness
//   1, below the start, so the moves end and the best-ever record has 1.
// Step 2: 6967. Parents 31406 % 2 = 0, 24165 % 2 = 1. Crossover 13403 % 3 = 2 keeps day 1,
//   25562 % 3 = 2 keeps day 2: the children equal their parents until their mutations: D's 24834
//   → day 0, 31353, 920 late: D = late, night, night (20); E's 10444 → day 1, 24803, 7962 day:
//   E = day, day, late (1). a 20 > b 1 and d 20 > e 1: A becomes E. The best, 1, is below the
//   threshold 10: an improvement; the threshold becomes 1.
// Step 3: 19318. Parents 1422 % 2 = 0 (day, day, late), 31327 % 2 = 1 (day, late, late). Crossover
//   10457 % 3 = 2 keeps day 1; D's 1945 → day 1, 14479, 29983 night: day, night, late (10); E's
//   18751 → day 1, 3894, 18670 night: the same (10). Both children are worse than both parents:
//   B gets 15 mutations, ending as late, late, night (11). The best, A at 1, is not below 1:
//   anneal it. Marked: the two day cells; 32434 % 1 = 0; 8193 % 2 = 1 picks day 1, 14110 night:
//   fitness 10, worse; T = 500 / ln(30001) = 48.5 and exp(-9 / 48.5) = 0.83 is above 24748 / 32767
//   = 0.76: kept. 28210 % 2 = 0 picks day 0, 29320 night: 20; exp(-19 / 48.5) = 0.68 is below
//   32049 / 32767 = 0.98: undone. A = day, night, late (10).
TEST(SearchTrace, IslandSearchWithTwoIndividualsOnOneIslandStepByStep)
{
    OneRow w({kDay, kNight, kLate});
    auto engine = makeEngine<Ulmaro>(&w.ward, 1);
    engine->SetPopulation(2);
    engine->SetIsland(1);
    engine->SetIsNonStop(1);
    ASSERT_EQ(engine->Start(nullptr, w.sets.get()), 1);
    auto* run = engine->run();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(periodOf(run->Individual(0, i)), (std::vector<int>{1, 2, 3})) << "kept as filled, no draw";
    EXPECT_EQ(run->Threshold(), 10);

    struct Expect
    {
        std::vector<int> a, b;
        int fa, fb;
        int threshold;
        int bestEver;
    } steps[] = {
        {{1, 2, 2}, {1, 3, 3}, 20, 1, 10, 1},
        {{1, 1, 3}, {1, 3, 3}, 1, 1, 1, 1},
        {{1, 2, 3}, {3, 3, 2}, 10, 11, 1, 1},
    };
    int n = 0;
    for (const Expect& e : steps) {
        SCOPED_TRACE(++n);
        ASSERT_TRUE(engine->step());
        EXPECT_EQ(run->LastBreedAttempts(), 1);
        EXPECT_EQ(run->IslandCount(), 1);
        EXPECT_EQ(periodOf(run->Individual(0, 0)), e.a);
        EXPECT_EQ(periodOf(run->Individual(0, 1)), e.b);
        EXPECT_EQ(run->Individual(0, 0).Fitness, e.fa);
        EXPECT_EQ(run->Individual(0, 1).Fitness, e.fb);
        EXPECT_EQ(run->Threshold(), e.threshold);
        EXPECT_EQ(run->BestEver().Fitness, e.bestEver);
    }
    EXPECT_EQ(periodOf(run->BestEver()), (std::vector<int>{1, 3, 3})) << "found by the annealing of step 1";
    // One stored roster: step 2's day, day, late came before step 1's of the same fitness.
    ASSERT_EQ(run->Results().count(), 1);
    EXPECT_EQ(periodOf(run->Results().at(0)), (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(run->Results().at(0).Step, 2);
    engine->Stop();
}

// The alternating search on the same two individuals: no level-0 condition, so every best
// individual is offered and nothing is annealed. Step 1 draws as the island search's up to the
// children (the parents tie: nothing is replaced or mutated).
// Step 2: 24851; parents 19067 % 2 = 1 (night, day, late) and 12754 % 2 = 0 (day, night, late).
//   Crossover 11653 % 3 = 1 and 6561 % 3 = 0 swap days 0 and 1; D's 27096 → day 0, 13628, 15188
//   late: late, night, late (11); E's 32085 → day 0, 4143, 6967 its own, 31406 late: late, day,
//   late (1). The parents tie: nothing.
// Step 3: 24165; parents 13403 % 2 = 1, 25562 % 2 = 0. Crossover 24834 % 3 = 0 and 31353 % 3 = 0
//   swap days 0 and 1; D's 920 → day 2, 10444, 24803 its own, 7962 day: day, night, day (11);
//   E's 19318 → day 1, 1422, 31327 night: night, night, late (20). Both worse than both parents:
//   r = 10457 is odd, so A (individual 1) gets 1945 % 3 + 1 = 2 mutations: 14479 → day 1, 29983,
//   18751 night; 3894 → day 0, 18670, 8259 day. Individual 1 = day, night, late.
TEST(SearchTrace, AlternatingSearchBreedingStepByStep)
{
    OneRow w({kDay, kNight, kLate});
    auto engine = makeEngine<Hessaly>(&w.ward, 1);
    engine->SetPopulation(2);
    engine->SetIsNonStop(1);
    ASSERT_EQ(engine->Start(nullptr, w.sets.get()), 1);
    auto* run = engine->run();
    struct Expect
    {
        std::vector<int> a, b;
    } steps[] = {
        {{1, 2, 3}, {2, 1, 3}},
        {{1, 2, 3}, {2, 1, 3}},
        {{1, 2, 3}, {1, 2, 3}},
    };
    int n = 0;
    for (const Expect& e : steps) {
        SCOPED_TRACE(++n);
        ASSERT_TRUE(engine->step());
        EXPECT_EQ(run->CurrentMode(), HessalyRun::Mode::Genetic);
        EXPECT_EQ(periodOf(run->Individual(0, 0)), e.a);
        EXPECT_EQ(periodOf(run->Individual(0, 1)), e.b);
        EXPECT_EQ(run->Individual(0, 1).Fitness, 10);
    }
    engine->Stop();
}

// Always broken once, absolutely, and a million times more for every period cell that does not
// hold duty index 1.
class PinnedDay : public CoConditionItem
{
  public:
    explicit PinnedDay(CoScheduleInterface* owner) : CoConditionItem(owner) {}
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    int Evaluate(CalcContext* ctx, CalcWork* work) override
    {
        work->Score = score(ctx);
        return 0;
    }
    int EvaluateChange(CalcContext* ctx, CalcWork* work) override
    {
        work->Score = score(ctx);
        return CALC_CHANGED;
    }

  private:
    static int score(const CalcContext* ctx)
    {
        int off = 0;
        for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c)
            off += ctx->Roster[0][c] != 1;
        return 1 + 10000 * off;
    }
};

// One person, two days of day duty, one individual. Step 1 (step count 0) is genetic: the best
// individual has an absolute violation and differs from the empty reference, so annealing
// begins with the reference at fitness 100. Every move then costs 1,000,000 more, and
// exp(-1000000 / T) is 0 at every temperature from 721 (step count 1) down, so whatever the
// draw, each move is worse and undone by a second change evaluation. Steps 2 to 5002 make the
// moves 1 to 5001; step 5003 finds more than 5000 and returns to genetic mode without a move;
// step 5004 finds the best individual equal to the reference and stays genetic.
TEST(SearchTrace, AlternatingSearchReturnsToGeneticModeAfter5001WorseMoves)
{
    FakeWard ward(CoDate(2024, 3, 29), 0, 2, 0);
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").staff(10, u"山田");
    ward.cell(ward.periodDay(0), 10, kDay).cell(ward.periodDay(1), 10, kDay);
    auto sets = make<Sets>(&ward);
    sets->add(QStringLiteral("固定"))->add<PinnedDay>()->SetLevel(0);
    auto engine = makeEngine<Hessaly>(&ward, 1);
    engine->SetPopulation(1);
    engine->SetIsNonStop(1);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    auto* run = engine->run();
    ASSERT_TRUE(engine->step());
    EXPECT_EQ(run->CurrentMode(), HessalyRun::Mode::Annealing);
    EXPECT_EQ(run->Reference().Fitness, 100);
    const std::int64_t changesBefore = run->figures().deltaCount;

    ASSERT_TRUE(engine->step(5000));
    EXPECT_EQ(run->CurrentMode(), HessalyRun::Mode::Annealing);
    EXPECT_EQ(run->WorseMoves(), 5000);
    ASSERT_TRUE(engine->step());
    EXPECT_EQ(run->CurrentMode(), HessalyRun::Mode::Annealing) << "5000 is not above the limit";
    EXPECT_EQ(run->WorseMoves(), 5001);
    EXPECT_EQ(run->figures().deltaCount - changesBefore, 2 * 5001) << "each move and its undoing";
    EXPECT_EQ(periodOf(run->Working()), (std::vector<int>{1, 1}));

    const std::int64_t changes = run->figures().deltaCount;
    ASSERT_TRUE(engine->step());
    EXPECT_EQ(run->CurrentMode(), HessalyRun::Mode::Genetic);
    EXPECT_EQ(run->figures().deltaCount, changes) << "no move in the step that returns";
    EXPECT_EQ(periodOf(run->Individual(0, 0)), (std::vector<int>{1, 1}));
    EXPECT_EQ(periodOf(run->Reference()), (std::vector<int>{1, 1}));
    ASSERT_TRUE(engine->step());
    EXPECT_EQ(run->CurrentMode(), HessalyRun::Mode::Genetic) << "the best individual equals the reference";
    EXPECT_EQ(run->figures().deltaCount, changes);
    EXPECT_EQ(run->Results().count(), 0);
    engine->Stop();
}

// No conditions: every roster has fitness 0. Filling late, night, day as above. Step 1: draw
// 17515 for migration; nothing marked and t = 31051 % 1 = 0, so no move; the roster is offered,
// fills the store and ends the search; then five mutations move the island on from it:
// 5627 % 3 = 2 (day 2), row draw 23010, duty draws 7419, 16212, 4086 give its own duty 1, 2749
// gives night; 12767 → day 2, 9084, 12060 → day; 32225 → day 2, 17543, then 25089, 21183,
// 25137, 25566 its own, 26966 → late; 4978 → day 1, 20495, 10311 → day; 11367 → day 0, 30054,
// 17031 → day.
TEST(SearchTrace, AnOfferedRosterOfFitnessZeroIsMutatedFiveTimes)
{
    FakeWard ward(CoDate(2024, 3, 29), 0, 3, 0);
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kLate, u"遅出", u"遅");
    ward.staff(10, u"山田");
    auto sets = make<Sets>(&ward);
    auto engine = makeEngine<Ulmaro>(&ward, 1);
    engine->SetPopulation(1);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    auto* run = engine->run();
    ASSERT_TRUE(engine->step());
    EXPECT_EQ(run->lastAnswer.load(), 0) << "the store is full: the search ends";
    EXPECT_TRUE(enginetest::waitForEnd(engine.get()));
    ASSERT_EQ(run->Results().count(), 1);
    EXPECT_EQ(periodOf(run->Results().at(0)), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(periodOf(run->Individual(0, 0)), (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(run->Individual(0, 0).Fitness, 0) << "evaluated again";
}

} // namespace

} // namespace searchtracetest
