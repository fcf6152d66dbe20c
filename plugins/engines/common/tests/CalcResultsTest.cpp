// The result store, the stop rule, the run's generator and the progress record.
#include "core/model/CoCalcProgress.h"
#include "plugins/engines/common/CalcRandom.h"
#include "plugins/engines/common/CalcResults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace calcresultstest {

namespace {

// A 1 x 3 roster: the first two columns are compared, the third is a day after the period.
const CalcRoster& roster(int fitness, int a, int b, int after = 0)
{
    // The rosters are kept until the program ends, so the references in the case tables stay
    // valid. The vector holds pointers because it moves its elements when it grows, and a roster
    // held directly would change its address.
    static std::vector<std::unique_ptr<CalcRoster>> kept;
    auto& r = *kept.emplace_back(std::make_unique<CalcRoster>());
    r.Resize(1, 3);
    r.Duties[0][0] = a;
    r.Duties[0][1] = b;
    r.Duties[0][2] = after;
    r.Fitness = fitness;
    return r;
}

std::vector<std::pair<int, int>> stored(const CalcResults& results) // fitness, step
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < results.count(); ++i)
        out.emplace_back(results.at(i).Fitness, results.at(i).Step);
    return out;
}

TEST(CalcResults, KeepsTheBestInOrderRefusingWorseAndEqualRosters)
{
    using Offered = CalcResults::Offered;
    CalcResults results;
    // Two places, and two compared columns: column 2 may differ without making a roster new.
    results.configure(2, 2);
    EXPECT_EQ(results.Offer(roster(9, 1, 1), 1, 10), Offered::Stored);
    EXPECT_EQ(results.Offer(roster(5, 2, 2), 2, 20), Offered::Stored);
    EXPECT_EQ(stored(results), (std::vector<std::pair<int, int>>{{5, 2}, {9, 1}}));
    EXPECT_EQ(results.at(0).CpuTime, 20);

    struct Case
    {
        const char* what;
        const CalcRoster& offer;
        Offered answer;
        std::vector<std::pair<int, int>> after;
    };
    // The cases share one store, so each expected content is the start of the next case. Fitness 9
    // offered against a worst of 9 goes in before it and pushes the roster of step 1 out; the 0
    // after it then pushes out that 9 of step 3.
    Case cases[] = {
        {"worse than the worst of a full store", roster(10, 3, 3), Offered::Worse, {{5, 2}, {9, 1}}},
        {"equal on the compared days, other days after", roster(5, 2, 2, 7), Offered::Duplicate, {{5, 2}, {9, 1}}},
        {"equal duties, better fitness", roster(1, 1, 1), Offered::Duplicate, {{5, 2}, {9, 1}}},
        {"as bad as the worst: before it, the old one dropped", roster(9, 4, 4), Offered::Stored, {{5, 2}, {9, 3}}},
        {"the best: first, the worst dropped", roster(0, 5, 5), Offered::Stored, {{0, 3}, {5, 2}}},
    };
    for (Case& c : cases) {
        EXPECT_EQ(results.Offer(c.offer, 3, 30), c.answer) << c.what;
        EXPECT_EQ(stored(results), c.after) << c.what;
    }
}

TEST(CalcResults, StopRuleWithAndWithoutNonStop)
{
    struct Case
    {
        int capacity;
        std::vector<int> fitnesses;
        bool nonStop;
        bool goesOn;
    };
    // Without nonStop the search ends once the store is full. With it, the store must be full and
    // hold nothing but fitness 0: {0, 4} goes on, {0, 0} ends.
    const Case cases[] = {
        {1, {}, false, true}, {1, {3}, false, false}, {1, {3}, true, true}, {1, {0}, true, false},
        {2, {0}, false, true}, {2, {0, 4}, true, true}, {2, {0, 0}, true, false},
    };
    for (const Case& c : cases) {
        CalcResults results;
        results.configure(c.capacity, 2);
        int n = 0;
        // The counter gives every roster another first duty. Otherwise the second of the two
        // rosters with fitness 0 would be refused as a duplicate and the store would never fill.
        for (int f : c.fitnesses)
            results.Offer(roster(f, ++n, 0), 0, 0);
        EXPECT_EQ(results.keepsSearching(c.nonStop), c.goesOn)
            << "capacity " << c.capacity << " stored " << c.fitnesses.size() << " nonStop " << c.nonStop;
    }
}

TEST(CalcRandom, DrawsTheClassicSequenceWhateverElseDraws)
{
    // The C library's generator is seeded differently and drawn from between the calls. The
    // expected numbers still come, because the run's generator keeps a state of its own.
    CalcRandom random(1);
    std::srand(7);
    const int expected[] = {16838, 5758, 10113, 17515, 31051};
    for (int e : expected) {
        EXPECT_EQ(random.next(), e);
        (void)std::rand();
    }
    CalcRandom a(12345), b(12345);
    for (int i = 0; i < 1000; ++i) {
        const int x = a.next();
        ASSERT_EQ(x, b.next());
        ASSERT_TRUE(x >= 0 && x <= CalcRandom::kMax);
    }
}

TEST(CoCalcProgress, LevelsOutOfRangeAndClonesWithoutTheCompleteCount)
{
    // Levels 0 to 2 exist. Outside them GetBreak answers -1 and SetBreak answers 0 without marking
    // the record as modified.
    CoCalcProgress progress;
    EXPECT_EQ(progress.GetBreak(3), -1);
    EXPECT_EQ(progress.GetBreak(-1), -1);
    EXPECT_EQ(progress.SetBreak(-1, 5), 0);
    EXPECT_EQ(progress.SetBreak(3, 5), 0);
    EXPECT_FALSE(progress.IsModified());
    EXPECT_EQ(progress.SetBreak(2, 0), 1);
    EXPECT_FALSE(progress.IsModified()) << "an equal value marks nothing";
    progress.SetStep(40);
    progress.SetTime(12);
    progress.SetBreak(1, 3);
    progress.SetCompleteCount(2);
    EXPECT_TRUE(progress.IsModified());
    CoItem* copy = nullptr;
    ASSERT_EQ(progress.Clone(&copy), 1);
    auto* clone = static_cast<CoCalcProgress*>(copy);
    EXPECT_EQ(clone->GetStep(), 40);
    EXPECT_EQ(clone->GetTime(), 12);
    EXPECT_EQ(clone->GetBreak(1), 3);
    EXPECT_EQ(clone->GetCompleteCount(), 0);
    EXPECT_EQ(clone->GetType(), 31);
    // The clone is a separate item that the test has to give up itself, through Delete.
    clone->Delete();
}

} // namespace

} // namespace calcresultstest
