#pragma once
// Wards for the sequence condition tests: the shared ward with a history of a given length filled
// before the period, and a plain ward of one or a few people for hand-worked cases.
#include "plugins/conditions/tests/ConditionTestWard.h"
#include "testing/ConditionCheck.h"
#include "testing/FakeWard.h"
#include "testing/MiniRun.h"
#include "testing/ModelFiles.h"
#include "core/interfaces/CoDataFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace conditiontest {

// The day `days` before Monday 2024-04-01.
inline CoDate daysBeforeApril(int days)
{
    CoDate date(2024, 4, 1);
    for (int k = 0; k < days; ++k)
        date.Decrement();
    return date;
}

// A ward whose period begins on Monday 2024-04-01, with previousDays of history before it.
inline std::unique_ptr<vtest::FakeWard> historyWard(int previousDays)
{
    auto ward = std::make_unique<vtest::FakeWard>(daysBeforeApril(previousDays), previousDays, 14, 7);
    buildWard(*ward);
    // Every person worked before the period in a pattern of their own; 12 was away at its end.
    const int pattern[] = {kNight, kNight, kRest, kDay, kDay, kDay, kRest, kNight, kDay, kRest, 0};
    const int staff[] = {10, 11, 12, 13, 15};
    for (int s = 0; s < 5; ++s) {
        for (int d = 0; d < previousDays; ++d)
            ward->cell(ward->periodDay(d, 0), staff[s], pattern[(d * 3 + s * 5) % 11]);
    }
    ward->away(12, ward->periodDay(previousDays - 2, 0), ward->periodDay(previousDays - 1, 0));
    return ward;
}

// The generic settings of a property case.
struct PropertyCase
{
    const char* what;
    int level;
    BOOL hint;
    int staffPermit;
    int totalPermit;
    BOOL permitPoint;
    DWORD weeks;
    int history;
    friend void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.what; }
};

inline const PropertyCase kSequenceCases[] = {
    {"Absolute7", 0, 0, 0, 0, 0, 0x7F7F, 7},
    {"Level1Weekdays28", 1, 0, 0, 0, 0, 0x003E, 28},
    {"Level2Permits31", 2, 0, 1, 3, 0, 0x7F7F, 31},
    {"PermitPoint7", 1, 0, 2, 2, 1, 0x7F3E, 7},
    {"Hint28", 1, 1, 1, 0, 0, 0x7F7F, 28},
    {"AbsoluteWeekends31", 0, 0, 0, 0, 0, 0x7F41, 31},
};

inline void configure(CoConditionItem& item, const PropertyCase& c)
{
    item.SetLevel(c.level);
    item.SetIsHint(c.hint);
    item.SetStaffPermit(c.staffPermit);
    item.SetTotalPermit(c.totalPermit);
    item.SetPermitPoint(c.permitPoint);
    item.SetWeeks(c.weeks);
    item.SetAllStaffs(0);
    item.SetStaffTarget(11, CoConditionItem::TargetExcluded);
    item.SetStaffTarget(15, CoConditionItem::TargetIncluded);
}

// The property check of the protocol over three seeds, with another item reading days ahead; the
// marks of every row are kept up, as the allowance may flag rows that were not hit.
inline void checkKeepsUp(vtest::FakeWard& ward, CoConditionItem* item)
{
    CoItemPtr<DutyHeadcountItem> ahead(new LookAhead(&ward));
    vtest::MiniRun run(ward);
    run.add(item).add(ahead.get());
    ASSERT_EQ(run.start(), vtest::MiniRun::Started);
    EXPECT_GT(run.context().LastColumn, run.context().PeriodLastColumn);
    for (std::uint32_t seed : {1u, 2u, 3u})
        EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = seed, .changes = 3000, .everyMark = true}))
            << "seed " << seed;
}

// A small ward for hand-worked rosters: a period of `days` days from Monday 2024-04-01,
// `before` days before and `after` after, people 10 and 11, day, night and rest duties.
inline std::unique_ptr<vtest::FakeWard> smallWard(int before, int days, int after)
{
    auto ward = std::make_unique<vtest::FakeWard>(daysBeforeApril(before), before, days, after);
    ward->duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kRest, u"休み", u"休");
    ward->staff(10, u"山田").staff(11, u"佐藤");
    return ward;
}

// Fills one person's cells from a day on, 0 leaving a cell empty.
inline void fill(vtest::FakeWard& ward, int staffId, int firstDay, const std::vector<int>& duties,
                 vtest::FakeWard::CellMark mark = vtest::FakeWard::Planned)
{
    for (std::size_t k = 0; k < duties.size(); ++k)
        ward.cell(firstDay + int(k), staffId, duties[k], mark);
}

// A ward with one day without day information.
class NoInfoWard : public vtest::FakeWard
{
  public:
    using FakeWard::FakeWard;
    int blind = -1;
    CoDateInfo* GetDayInfo(int day) override { return day == blind ? nullptr : FakeWard::GetDayInfo(day); }
    BOOL MatchesWeekMask(int day, DWORD mask) override { return day == blind ? 0 : FakeWard::MatchesWeekMask(day, mask); }
};

// Stores the item into a file of the folder (the same file each time, as a ward's condition file
// is rewritten) and loads it into another.
inline void roundTrip(const vtest::TempFolder& folder, CoItem& item, CoItem& loaded)
{
    ASSERT_TRUE(vtest::storeObject(item, folder.path(), QStringLiteral("item.dat"), DFK_CONDITIONS, u"ConditionItem"));
    ASSERT_TRUE(vtest::loadObject(loaded, folder.path(), QStringLiteral("item.dat"), DFK_CONDITIONS, u"ConditionItem"));
}

// What a run of one item alone makes of person 10, who is targeted, and 11, who is left out.
struct TargetScore {
    int score = -1;
    std::vector<int> marked; // days marked on 10's row, counted from the period's first day
    int excludedState = -1;  // 11's row state
};

// Targets 10 and leaves 11 out, then runs item alone over ward. Call under
// ASSERT_NO_FATAL_FAILURE: a run that does not start fails the test.
inline void scoreTarget(vtest::FakeWard& ward, CoConditionItem* item, TargetScore& out)
{
    item->SetAllStaffs(0);
    item->SetStaffTarget(10, CoConditionItem::TargetIncluded);
    item->SetStaffTarget(11, CoConditionItem::TargetExcluded);
    vtest::MiniRun run(ward);
    run.add(item);
    ASSERT_EQ(run.start(), vtest::MiniRun::Started);
    run.evaluate();
    out.score = run.score(item);
    const int pfc = run.context().PeriodFirstColumn;
    for (int col = 0; col < run.context().ColumnCount; ++col) {
        if (run.work(item).Marks[run.row(10)][col])
            out.marked.push_back(col - pfc);
    }
    out.excludedState = run.work(item).RowState[run.row(11)];
    run.finish();
}

} // namespace conditiontest
