// The duty pattern items in an engine's run: the restriction against hand-worked cases, next to
// days off the ward, and its soundness on small enumerated instances; the protocol's property
// check over the shared ward.
#include "plugins/conditions/Brevik/CoDutyPatternItem.h"
#include "plugins/conditions/tests/SequenceTestWard.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutypatternruntest {

namespace {

using namespace conditiontest;
using vtest::FakeWard;
using vtest::MiniRun;
using Ids = std::vector<std::int32_t>;
using Item = CoDutyPatternItem;

constexpr int F = Item::Forward, B = Item::Backward, E = Item::Both, P = Item::Precondition;

struct Shape
{
    const char* what;
    std::vector<Ids> lists;
    std::vector<int> links;
    friend void PrintTo(const Shape& s, std::ostream* os) { *os << s.what; }
};

CoItemPtr<Item> pattern(FakeWard& ward, const Shape& shape, int level)
{
    CoItemPtr<Item> item(new Item(&ward));
    for (int k = 0; k < int(shape.lists.size()); ++k)
        item->SetList(k, shape.lists[std::size_t(k)]);
    for (int k = 0; k < int(shape.links.size()); ++k)
        item->SetCheck(k, shape.links[std::size_t(k)]);
    item->SetLevel(level);
    return item;
}

// Person 10's cells fixed from period day 2 on (0 leaves a cell free); the duties left allowed
// on the free days 1 to 6 afterwards.
struct RestrictCase
{
    const char* what;
    Shape shape;
    std::vector<int> fixed; // from period day 2
    std::vector<std::pair<int, std::vector<int>>> allowed;
};

const RestrictCase kRestrictCases[] = {
    {"ForwardNarrowsTheNextDay", {"", {{kNight}, {kRest}}, {F}}, {kNight}, {{1, {kDay, kRest}}, {3, {kRest}}}},
    // A night on day 3 cannot be followed by the rest on day 4 fixed to a day duty.
    {"ForwardKeepsTheDayBeforeABrokenPair", {"", {{kNight}, {kRest}}, {F}}, {0, 0, kDay}, {{3, {kDay, kRest}}, {5, {kDay, kNight, kRest}}}},
    {"BackwardNarrowsTheDayBefore", {"", {{kNight}, {kRest}}, {B}}, {kRest}, {{1, {kNight}}, {3, {kDay, kNight}}}},
    {"BackwardKeepsTheDayAfterAMissingNight", {"", {{kNight}, {kRest}}, {B}}, {kDay}, {{3, {kDay, kNight}}}},
    {"BothNarrowBothWays", {"", {{kNight}, {kRest}}, {E}}, {kNight, 0, 0, kRest}, {{1, {kDay, kRest}}, {3, {kRest}}, {4, {kNight}}, {6, {kDay, kNight}}}},
    // The night on day 2 may be the second day of a pair that starts on day 1.
    {"SharedDutyMayBeASecondDay", {"", {{kNight}, {kNight, kRest}}, {F}}, {kNight}, {{1, {kDay, kNight, kRest}}, {3, {kDay, kNight, kRest}}}},
    {"SharedDutyAfterAFixedDay", {"", {{kNight}, {kNight, kRest}}, {F}}, {kDay, kNight}, {{4, {kNight, kRest}}}},
    {"PreconditionCertain", {"", {{kDay}, {kNight}, {kRest}}, {P, F}}, {kDay, kNight}, {{4, {kRest}}}},
    {"PreconditionOpen", {"", {{kDay}, {kNight}, {kRest}}, {P, F}}, {0, kNight}, {{4, {kDay, kNight, kRest}}}},
};

TEST(DutyPatternRun, RestrictionAsWorkedByHand)
{
    for (const RestrictCase& c : kRestrictCases) {
        SCOPED_TRACE(c.what);
        auto ward = smallWard(7, 14, 7);
        for (int k = 0; k < int(c.fixed.size()); ++k) {
            if (c.fixed[std::size_t(k)])
                ward->cell(ward->periodDay(2 + k), 10, c.fixed[std::size_t(k)], FakeWard::Fixed);
        }
        auto item = pattern(*ward, c.shape, 0);
        MiniRun run(*ward);
        run.add(item.get());
        ASSERT_EQ(run.start(), MiniRun::Started);
        for (const auto& [day, duties] : c.allowed) {
            std::vector<int> left;
            for (const int duty : {kDay, kNight, kRest}) {
                if (!run.forbidden(run.row(10), run.column(ward->periodDay(day)), run.dutyIndex(duty)))
                    left.push_back(duty);
            }
            EXPECT_EQ(left, duties) << "day " << day;
        }
    }
}

// Days off the ward stay empty, which the scan accepts on either side of a pair: the duty next to
// one is not forbidden. The same day on the ward, fixed to a duty outside the pattern, forbids it.
TEST(DutyPatternRun, RestrictionLeavesADutyNextToADayOffTheWard)
{
    struct Case
    {
        const char* what;
        int link;
        int awayDay; // the day off the ward, or fixed to the day duty
        int checkedDay;
        int checkedDuty;
    };
    const Case cases[] = {
        {"ForwardBeforeTheAbsence", F, 5, 4, kNight},
        {"BackwardAfterTheAbsence", B, 5, 6, kRest},
        {"BothBeforeTheAbsence", E, 5, 4, kNight},
        {"BothAfterTheAbsence", E, 5, 6, kRest},
    };
    for (const Case& c : cases) {
        for (const bool away : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (away ? " away" : " on the ward"));
            auto ward = smallWard(7, 14, 7);
            if (away)
                ward->away(10, ward->periodDay(c.awayDay), ward->periodDay(c.awayDay));
            else
                ward->cell(ward->periodDay(c.awayDay), 10, kDay, FakeWard::Fixed);
            auto item = pattern(*ward, {"", {{kNight}, {kRest}}, {c.link}}, 0);
            MiniRun run(*ward);
            run.add(item.get());
            ASSERT_EQ(run.start(), MiniRun::Started);
            EXPECT_EQ(run.forbidden(run.row(10), run.column(ward->periodDay(c.checkedDay)), run.dutyIndex(c.checkedDuty)),
                      !away);
        }
    }
}

const Shape kShapes[] = {
    {"NightThenRest", {{kNight}, {kRest}}, {F}},
    {"RestAfterNight", {{kNight}, {kRest}}, {B}},
    {"Both", {{kNight}, {kRest}}, {E}},
    {"SharedDuty", {{kNight}, {kNight, kRest}}, {F}},
    {"SharedBackward", {{kNight, kDay}, {kDay}}, {B}},
    // Every duty of the first position: a second-day reading that the fixed duty alone does not decide.
    {"WideFirstPosition", {{kDay, kNight, kRest}, {kNight, kRest}}, {F}},
    {"PreconditionFirst", {{kDay}, {kNight}, {kRest}}, {P, E}},
    {"PreconditionLast", {{kDay}, {kNight}, {kRest, kDay}}, {B, P}},
    {"ThreeLinks", {{kNight}, {kRest}, {kRest, kDay}, {kDay}}, {E, F, B}},
};

class DutyPatternSoundness : public testing::TestWithParam<Shape>
{
};

TEST_P(DutyPatternSoundness, RestrictionIsSoundOnSmallInstances)
{
    for (int layout = 0; layout < 3; ++layout) {
        SCOPED_TRACE(layout);
        auto ward = smallWard(2, 3, 1);
        ward->cell(ward->periodDay(1, 0), 10, kNight).cell(ward->periodDay(0, 0), 11, kDay);
        if (layout == 0)
            ward->cell(ward->periodDay(1), 10, kNight, FakeWard::Fixed).cell(ward->periodDay(0), 11, kRest, FakeWard::Fixed);
        if (layout == 1)
            ward->away(10, ward->periodDay(1), ward->periodDay(1)).cell(ward->periodDay(2), 11, kDay, FakeWard::Fixed);
        if (layout == 2)
            ward->away(11, ward->periodDay(0), ward->periodDay(0)).cell(ward->periodDay(0), 10, kRest, FakeWard::Fixed);
        auto item = pattern(*ward, GetParam(), 0);
        MiniRun run(*ward);
        run.add(item.get());
        run.start();
        EXPECT_TRUE(vtest::restrictIsSound(run));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, DutyPatternSoundness, testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.what); });

class DutyPatternProperty : public testing::TestWithParam<std::tuple<PropertyCase, Shape>>
{
};

TEST_P(DutyPatternProperty, KeepsUpWithAFullEvaluation)
{
    const auto& [settings, shape] = GetParam();
    auto ward = historyWard(settings.history);
    auto item = pattern(*ward, shape, settings.level);
    configure(*item, settings);
    checkKeepsUp(*ward, item.get());
}

// The shared ward's fixed cells keep every shape free of level-0 violations: person 14's fixed
// night and day duties on its first days allow no two-way link from or to a night.
const Shape kPropertyShapes[] = {
    {"Both", {{kCourse}, {kNight}}, {E}},
    {"SharedDuty", {{kNight}, {kNight, kRest}}, {F}},
    {"PreconditionFirst", {{kDay}, {kNight}, {kRest, kDay}}, {P, E}},
    {"FiveDays", {{kNight}, {kNight, kRest}, {kRest}, {kDay, kRest}, {kDay}}, {F, B, E, P}},
};

INSTANTIATE_TEST_SUITE_P(Levels, DutyPatternProperty,
                         testing::Combine(testing::ValuesIn(kSequenceCases), testing::ValuesIn(kPropertyShapes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).what) + std::get<1>(info.param).what;
                         });

} // namespace

} // namespace dutypatternruntest
