// The head-count reports as warning trees, against hand-worked rosters of one day: who counts,
// empty cells that make up a shortfall, the texts of each kind, levels, memo and positions.
#include "core/model/CoWarning.h"
#include "plugins/conditions/tests/HeadcountKinds.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace headcountreporttest {

namespace {

using headcount::Kind;
using vtest::FakeWard;

constexpr int kDay = 3, kNight = 4, kRest = 5;

// Five people: 10 to 13 in team 1, 14 in team 2; 13 is away on the first day.
struct ReportWard
{
    ReportWard(const char* roster)
    {
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kRest, u"休み", u"休");
        ward.groupSet(headcount::kTeams, u"チーム", {{1, u"A"}, {2, u"B"}});
        for (const int id : {10, 11, 12, 13, 14})
            ward.staff(id, u"職員").member(id, headcount::kTeams, id == 14 ? 2 : 1);
        ward.blankLine();
        ward.away(13, ward.periodDay(0), ward.periodDay(0));
        for (int i = 0; roster[i]; ++i) {
            const int duty = roster[i] == 'D'   ? kDay
                             : roster[i] == 'N' ? kNight
                             : roster[i] == 'R' ? kRest
                                                : 0;
            if (duty)
                ward.cell(ward.periodDay(0), 10 + i, duty);
        }
    }
    FakeWard ward{CoDate(2024, 4, 1), 0, 3, 0}; // Monday to Wednesday
};

struct ReportCase
{
    const char* what;
    int min, max;
    const char* roster;    // people 10 to 14 on the first day: D day, N night, R rest, '.' empty
    const char* dutyText;  // the warning after the date, duty head-count kind; null: none
    const char* groupText; // the same for the group head-count kind
};

const ReportCase kReportCases[] = {
    // Team 1 only for the group kind: 14 never counts there.
    {"EmptyCellsOfMembersMakeUpTheShortfall", 3, -1, "D..RR", nullptr, nullptr},
    {"OneEmptyCellTooFew", 3, -1, "D.RRR", "1人足りません。", "1人足りません"},
    {"AnAbsentPersonsCellIsNotOpen", 4, -1, "D...R", "1人足りません。", "1人足りません"},
    {"Over", -1, 1, "DDRRR", "1人多過ぎます。", "1人多いです"},
    {"OverCountsOnlyListedDuties", -1, 1, "DNRRD", "1人多過ぎます。", nullptr},
    {"ZeroMaximumIsALimitHere", 0, 0, "DRRRR", "1人多過ぎます。", "1人多いです"},
    {"NoLimits", -1, -1, "DDDDD", nullptr, nullptr},
    {"ShortfallComesBeforeExcess", 5, 0, "DRRRR", "4人足りません。", "4人足りません"},
};

struct ReportParam
{
    ReportCase c;
    Kind kind;
    friend void PrintTo(const ReportParam& p, std::ostream* os)
    {
        *os << headcount::kindName(p.kind) << p.c.what;
    }
};

class HeadcountReportTest : public testing::TestWithParam<ReportParam>
{
};

// Runs the item's report into a fresh warning set and answers its one warning item.
CoWarningItem* report(CoConditionItem& item, CoItemPtr<CoWarningSet>& set, int* result = nullptr)
{
    set.reset(new CoWarningSet);
    const int count = item.CountViolations(set.get());
    if (result)
        *result = count;
    EXPECT_EQ(set->GetCount(), 1);
    auto* warnings = static_cast<CoWarningItem*>(set->GetItem(0));
    EXPECT_EQ(warnings->GetConditionItem(), &item);
    EXPECT_EQ(count, warnings->GetCount());
    return warnings;
}

TEST_P(HeadcountReportTest, WarnsAboutTheDayAsWorkedOutByHand)
{
    const ReportCase& c = GetParam().c;
    const Kind kind = GetParam().kind;
    ReportWard w(c.roster);
    CoItemPtr<CoConditionItem> item(headcount::make(kind, w.ward, {kDay}, c.min, c.max));
    item->SetSubName(QStringLiteral("朝の確認"));
    item->SetLevel(2);
    CoItemPtr<CoWarningSet> set;
    CoWarningItem* warnings = report(*item, set);
    const char* text = kind == Kind::Duty ? c.dutyText : c.groupText;
    if (!text) {
        EXPECT_EQ(warnings->GetCount(), 0);
        return;
    }
    ASSERT_EQ(warnings->GetCount(), 1);
    auto* warning = static_cast<CoWarning*>(warnings->GetItem(0));
    const int day = w.ward.periodDay(0);
    EXPECT_EQ(warning->GetName(), QStringLiteral("<Date>%1</Date>、").arg(day) + QString::fromUtf8(text));
    EXPECT_EQ(warning->GetLevel(), 2);
    EXPECT_EQ(warning->GetMemo(), QStringLiteral("朝の確認"));
    EXPECT_EQ(warning->GetWarningType(), CoWarning::TypeDayCount);
    ASSERT_EQ(warning->GetCount(), 1);
    auto* position = static_cast<CoWarningPos*>(warning->GetItem(0));
    EXPECT_EQ(position->GetDate(), day);
    EXPECT_EQ(position->GetDuty(), kDay);
    EXPECT_EQ(position->GetStaff(), -1);
}

std::vector<ReportParam> reportParams()
{
    std::vector<ReportParam> out;
    for (const Kind kind : {Kind::Duty, Kind::Group})
        for (const ReportCase& c : kReportCases)
            out.push_back({c, kind});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadcountReportTest, testing::ValuesIn(reportParams()), [](const auto& info) {
    return std::string(headcount::kindName(info.param.kind)) + info.param.c.what;
});

TEST(HeadcountReport, OnlyTargetedPeopleCountAndHintsWarnAtLevelFour)
{
    for (const Kind kind : {Kind::Duty, Kind::Group}) {
        SCOPED_TRACE(headcount::kindName(kind));
        ReportWard w("DDD.R");
        CoItemPtr<CoConditionItem> item(headcount::make(kind, w.ward, {kDay, kNight}, -1, 1));
        item->SetIsHint(1);
        item->SetAllStaffs(0);
        item->SetStaffTarget(10, 1);
        item->SetStaffTarget(11, 0);
        // 12 is neither included nor excluded: the engine counts such people, the report not.
        CoItemPtr<CoWarningSet> set;
        EXPECT_EQ(report(*item, set)->GetCount(), 0);
        item->SetStaffTarget(12, 1);
        CoWarningItem* warnings = report(*item, set);
        ASSERT_EQ(warnings->GetCount(), 1);
        auto* warning = static_cast<CoWarning*>(warnings->GetItem(0));
        EXPECT_EQ(warning->GetLevel(), 4);
        // One position per listed duty.
        ASSERT_EQ(warning->GetCount(), 2);
        EXPECT_EQ(static_cast<CoWarningPos*>(warning->GetItem(1))->GetDuty(), kNight);
    }
}

TEST(HeadcountReport, ShortRangesAreFirstExpandedFromThePattern)
{
    ReportWard w("DRRRR");
    CoItemPtr<DutyHeadcountItem> item(new DutyHeadcountItem(&w.ward));
    item->SetDuties({kDay});
    item->SetPattern(1, 2, -1); // Mondays
    item->SetPattern(2, -1, 0); // Tuesdays
    item->SetModified(0);
    CoItemPtr<CoWarningSet> set;
    CoWarningItem* warnings = report(*item, set);
    EXPECT_EQ(item->GetIsTemplate(), 0);
    EXPECT_TRUE(item->IsModified());
    EXPECT_EQ(item->GetRanges().size(), 3u);
    ASSERT_EQ(warnings->GetCount(), 1); // Tuesday has no listed person, so only Monday
    EXPECT_EQ(static_cast<CoWarning*>(warnings->GetItem(0))->GetName(),
              QStringLiteral("<Date>0</Date>、1人足りません。"));
}

TEST(HeadcountReport, GroupCountsOnlySelectedDaysAndCountsWithoutWarnings)
{
    ReportWard w("D.RRR");
    CoItemPtr<GroupHeadcountItem> item(new GroupHeadcountItem(&w.ward));
    item->SetDuties({kDay});
    item->SetGroupSet(headcount::kTeams);
    item->SetGroupItems({1});
    item->SetLimits(2, -1);
    // Monday: one on the day duty and one member's cell still empty; the other days are empty,
    // with four members free.
    GroupHeadcountItem::Counts counts = item->CountDays();
    EXPECT_EQ(counts.violations, 0);
    EXPECT_EQ(counts.cleanDays, 3);
    item->SetLimits(3, -1);
    counts = item->CountDays();
    EXPECT_EQ(counts.violations, 1);
    EXPECT_EQ(counts.cleanDays, 2);
    item->SetWeeks(0);
    counts = item->CountDays();
    EXPECT_EQ(counts.violations, 0);
    EXPECT_EQ(counts.cleanDays, 0);
    CoItemPtr<CoWarningSet> set;
    EXPECT_EQ(report(*item, set)->GetCount(), 0);
}

} // namespace

} // namespace headcountreporttest
