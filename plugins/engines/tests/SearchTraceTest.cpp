// Runs compared step by step with traces worked by hand on tiny wards. The draws of seed 1 are
// those of the classic generator: 16838 5758 10113 17515 31051 5627 23010 7419 16212 4086 2749
// 12767 9084 12060 ...
#include "plugins/engines/tests/SearchFixture.h"

#include <gtest/gtest.h>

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
    OneRow()
    {
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kLate, u"遅出", u"遅");
        ward.staff(10, u"山田");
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
