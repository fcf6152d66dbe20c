#pragma once
// The ward the condition property checks share: seven lines of staff order, one blank; a person
// scheduled by hand, one away for some days, fixed and actual cells, holidays, two teams and a
// change of team within the period; and an item that makes the run look at days after the period.
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "testing/ConditionCheck.h"
#include "testing/FakeWard.h"
#include "testing/MiniRun.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace conditiontest {

constexpr int kDay = 3, kNight = 4, kRest = 5, kCourse = 9;
constexpr int kTeams = 6;

inline void buildWard(vtest::FakeWard& ward)
{
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kRest, u"休み", u"休");
    ward.duty(kCourse, u"研修", u"研", vtest::FakeWard::NotAssigned);
    ward.staff(10, u"山田").staff(11, u"佐藤").blankLine().staff(12, u"鈴木").staff(13, u"高橋");
    ward.staff(14, u"田中").staff(15, u"伊藤");
    ward.manual(14).cell(ward.periodDay(0), 14, kNight, vtest::FakeWard::Fixed).cell(ward.periodDay(1), 14, kDay);
    for (int d = 2; d < ward.periodLength(1); ++d)
        ward.cell(ward.periodDay(d), 14, d % 3 ? kRest : kDay);
    for (int d = 0; d < ward.periodLength(2); ++d)
        ward.cell(ward.periodDay(d, 2), 14, kRest);
    ward.away(12, ward.periodDay(10), ward.periodDay(3, 2));
    ward.cell(ward.periodDay(4), 13, kCourse, vtest::FakeWard::Fixed)
        .cell(ward.periodDay(5), 11, kNight, vtest::FakeWard::Actual)
        .cell(ward.periodDay(6), 10, kDay, vtest::FakeWard::Fixed);
    ward.holiday(ward.periodDay(2)).holiday(ward.periodDay(9), false);
    ward.groupSet(kTeams, u"チーム", {{1, u"A"}, {2, u"B"}});
    ward.member(10, kTeams, 1).member(11, kTeams, 1).member(12, kTeams, 2).member(13, kTeams, 1);
    ward.member(14, kTeams, 1).member(15, kTeams, 2).memberFrom(13, kTeams, 2, ward.periodDay(8));
}

// Another item that reads days after the period, so that the run has look-ahead columns.
class LookAhead : public DutyHeadcountItem
{
  public:
    using DutyHeadcountItem::DutyHeadcountItem;
    int GetDaysAfter() const override { return 5; }
};

// The item, with a look-ahead item beside it, keeps up with a full evaluation from each seed.
inline void expectKeepsUp(vtest::FakeWard& ward, CoConditionItem& item, std::initializer_list<std::uint32_t> seeds)
{
    CoItemPtr<DutyHeadcountItem> ahead(new LookAhead(&ward));
    vtest::MiniRun run(ward);
    run.add(&item).add(ahead.get());
    ASSERT_EQ(run.start(), vtest::MiniRun::Started);
    EXPECT_GT(run.context().LastColumn, run.context().PeriodLastColumn);
    for (const std::uint32_t seed : seeds)
        EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = seed, .changes = 4000})) << "seed " << seed;
}

} // namespace conditiontest
