// The head-count items under the engine's protocol: incremental evaluation keeps up with a full
// one on rosters with fixed cells, people away, look-ahead days and every level, and the
// restriction forbids nothing a roster without absolute violation needs.
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/tests/ConditionTestWard.h"
#include "testing/ConditionCheck.h"
#include "testing/FakeWard.h"
#include "testing/MiniRun.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace headcountpropertytest {

namespace {

using vtest::FakeWard;
using vtest::MiniRun;
using Limits = DutyHeadcountItem::Limits;

using namespace conditiontest;

// Per-day limits over the current and next period, varied, some of 0 and some none; for an
// absolute item without the contradictions no roster of the ward can meet.
std::vector<Limits> ranges(const FakeWard& ward, bool absolute)
{
    std::vector<Limits> out;
    const int days = ward.periodLength(1) + ward.periodLength(2);
    for (int k = 0; k < days; ++k) {
        switch (k % 6) {
        case 0:
            out.emplace_back(2, 3);
            break;
        case 1:
            out.emplace_back(1, -1);
            break;
        case 2:
            out.emplace_back(-1, 1);
            break;
        case 3:
            out.emplace_back(-1, -1);
            break;
        case 4:
            out.emplace_back(0, absolute ? 3 : 0);
            break;
        default:
            out.emplace_back(absolute ? 1 : 3, 2);
            break;
        }
    }
    return out;
}

struct PropertyCase
{
    const char* what;
    int level;
    BOOL hint;
    BOOL allStaffs;
    friend void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.what; }
};

const PropertyCase kPropertyCases[] = {
    {"Absolute", 0, 0, 1}, {"Level1", 1, 0, 1},       {"Level2", 2, 0, 0},
    {"Hint", 1, 1, 0},     {"AbsoluteHint", 0, 1, 1},
};

class HeadcountProperty : public testing::TestWithParam<PropertyCase>
{
  protected:
    void configure(CoConditionItem& item) const
    {
        item.SetLevel(GetParam().level);
        item.SetIsHint(GetParam().hint);
        item.SetAllStaffs(GetParam().allStaffs);
        item.SetStaffTarget(11, CoConditionItem::TargetExcluded);
        item.SetStaffTarget(15, CoConditionItem::TargetIncluded);
    }
};

TEST_P(HeadcountProperty, DutyHeadcountKeepsUpWithAFullEvaluation)
{
    FakeWard ward;
    buildWard(ward);
    CoItemPtr<DutyHeadcountItem> item(new LookAhead(&ward));
    item->SetDuties({kDay, kCourse});
    item->ApplyTemplate(0); // a period item
    item->SetRanges(ranges(ward, GetParam().level == 0 && !GetParam().hint));
    configure(*item);
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    EXPECT_GT(run.context().LastColumn, run.context().PeriodLastColumn);
    for (std::uint32_t seed : {1u, 2u, 3u})
        EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = seed, .changes = 4000}))
            << "seed " << seed;
}

TEST_P(HeadcountProperty, GroupHeadcountKeepsUpWithAFullEvaluation)
{
    FakeWard ward;
    buildWard(ward);
    CoItemPtr<GroupHeadcountItem> item(new GroupHeadcountItem(&ward));
    CoItemPtr<DutyHeadcountItem> ahead(new LookAhead(&ward));
    item->SetDuties({kNight, kDay});
    item->SetGroupSet(kTeams);
    item->SetGroupItems({1});
    item->SetLimits(1, 2);
    item->SetWeeks(0x7F3E); // weekdays that are not holidays, and every holiday
    configure(*item);
    MiniRun run(ward);
    run.add(item.get()).add(ahead.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    EXPECT_GT(run.context().LastColumn, run.context().PeriodLastColumn);
    for (std::uint32_t seed : {4u, 5u, 6u})
        EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = seed, .changes = 4000}))
            << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Levels, HeadcountProperty, testing::ValuesIn(kPropertyCases),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace

} // namespace headcountpropertytest
