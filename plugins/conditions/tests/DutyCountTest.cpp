// The duty count per staff member: limits by policy, averages from the head-count conditions,
// the report and the engine's row values against hand-worked rosters, the property checks of
// the protocol, the restriction's soundness, storage and names.
#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoDuty.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoWarning.h"
#include "plugins/conditions/DayTotal/DutyHeadcountSet.h"
#include "plugins/conditions/StaffTotal/DutyCountSet.h"
#include "plugins/conditions/tests/ConditionTestWard.h"
#include "testing/ConditionCheck.h"
#include "testing/FakeWard.h"
#include "testing/MiniRun.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutycounttest {

namespace {

using namespace conditiontest;
using vtest::FakeWard;
using vtest::MiniRun;
using Ids = std::vector<std::int32_t>;

constexpr int kHalf = 7; // a half-day duty

StaffCountRecord given(int staff, int min, int max)
{
    return {.Staff = staff, .Kind = DutyCountItem::SCK_GIVEN, .SetMin = min, .SetMax = max, .Min = min, .Max = max};
}

// One person over 14 days; cells not named rest.
struct CountCase
{
    const char* what;
    int min, max;
    BOOL halfCount;
    std::vector<std::pair<int, int>> cells; // period day offset, duty id (0 empty)
    int score;
    const char16_t* warning;
};

const CountCase kCountCases[] = {
    // Three half days are one and a half duties: the report says so, the engine rounds up.
    {"HalfDaysShort", 3, -1, 1, {{0, kHalf}, {1, kHalf}, {2, kHalf}}, 2, u"<Staff>10</Staff>さん、1.5回足りません"},
    {"HalfDaysCountWholeWithoutHalfCount", 3, -1, 0, {{0, kHalf}, {1, kHalf}, {2, kHalf}}, 0, nullptr},
    // A maximum of 0 is a limit like any other.
    {"MaximumZero", -1, 0, 0, {{4, kDay}}, 1, u"<Staff>10</Staff>さん、1回多いです"},
    {"Over", 0, 1, 0, {{4, kDay}, {5, kNight}, {6, kDay}}, 2, u"<Staff>10</Staff>さん、2回多いです"},
    {"OverByAHalf", -1, 1, 1, {{4, kDay}, {5, kHalf}}, 1, u"<Staff>10</Staff>さん、0.5回多いです"},
    // Empty cells may still take a listed duty in the report; the engine counts what stands.
    {"EmptyCellsFillTheMinimum", 2, -1, 0, {{0, kDay}, {1, 0}}, 1, nullptr},
    {"ShortWithoutEmptyCells", 2, 4, 0, {}, 2, u"<Staff>10</Staff>さん、2回足りません"},
    {"Within", 1, 2, 0, {{3, kNight}}, 0, nullptr},
    {"NoLimits", -1, -1, 0, {{3, kNight}}, 0, nullptr},
};

class CountRow : public testing::TestWithParam<CountCase>
{};

void countDuties(FakeWard& ward)
{
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kRest, u"休み", u"休").duty(kHalf, u"半日", u"半");
    CoItem* half = ward.dutyList()->GetByID(kHalf);
    static_cast<CoDuty*>(half)->SetShiftClasses(0x80000000u | DutyCountItem::kHalfDay);
}

// Person 10 alone over 14 days, the duty of each period day from dutyOn, with one duty count
// item of level 1 on the given duties and limits.
struct OnePerson
{
    FakeWard ward;
    CoItemPtr<DutyCountItem> item;
    std::unique_ptr<MiniRun> run;

    OnePerson(const std::function<int(int)>& dutyOn, const Ids& duties, const StaffCountRecord& limits)
    {
        countDuties(ward);
        ward.staff(10, u"山田");
        for (int d = 0; d < ward.periodLength(1); ++d)
            ward.cell(ward.periodDay(d), 10, dutyOn(d));
        item.reset(new DutyCountItem(&ward));
        item->SetDuties(duties);
        item->SetAllRecord(limits);
        item->SetLevel(1);
        run = std::make_unique<MiniRun>(ward);
        run->add(item.get());
    }
};

TEST_P(CountRow, RowValueAndReport)
{
    const CountCase& c = GetParam();
    const auto dutyOn = [&](int d) {
        int duty = kRest;
        for (const auto& [offset, named] : c.cells)
            duty = offset == d ? named : duty;
        return duty;
    };
    OnePerson one(dutyOn, {kDay, kNight, kHalf}, given(0, c.min, c.max));
    FakeWard& ward = one.ward;
    DutyCountItem* item = one.item.get();
    MiniRun& run = *one.run;
    item->SetHalfCount(c.halfCount);
    item->SetSubName(u"夜勤回数"_qs);
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    EXPECT_EQ(run.score(item), c.score);
    run.finish();
    CoItemPtr<CoWarningSet> warnings(new CoWarningSet(&ward));
    EXPECT_EQ(item->CountViolations(warnings.get()), c.warning ? 1 : 0);
    auto* into = static_cast<CoWarningItem*>(warnings->GetItem(0));
    ASSERT_TRUE(into);
    if (!c.warning)
        return;
    auto* warning = static_cast<CoWarning*>(into->GetItem(0));
    EXPECT_EQ(warning->GetName(), QString::fromUtf16(c.warning));
    EXPECT_EQ(warning->GetMemo(), u"夜勤回数"_qs);
    EXPECT_EQ(warning->GetWarningType(), CoWarning::TypeStaffCount);
    EXPECT_EQ(warning->GetLevel(), 1);
    ASSERT_EQ(warning->GetCount(), 3); // one position per listed duty
    const auto* position = static_cast<CoWarningPos*>(warning->GetItem(2));
    EXPECT_EQ(position->GetDuty(), kHalf);
    EXPECT_EQ(position->GetStaff(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, CountRow, testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.what); });

// One person over 14 days, rest where no day duty is named: the marks of the period cells, unlisted
// and listed, and the row's penalty. A stored minimum above the maximum can break both limits.
struct MarkCase
{
    const char* what;
    int min, max;
    int dayDuties; // on the first days of the period
    int unlistedMark, listedMark;
    int score;
};

const MarkCase kMarkCases[] = {
    {"ShortOnly", 3, 5, 1, 2, 0, 2},
    {"AtTheMinimum", 1, 5, 1, 0, 0, 0},
    {"AtTheMaximum", 0, 2, 2, 0, 0, 0},
    {"OverOnly", -1, 1, 3, 0, 2, 2},
    // Each cell takes the penalty of the limit it works against; the row the excess.
    {"BothBroken", 6, 1, 3, 3, 2, 2},
    {"MinimumAboveMaximumAtTheMaximum", 6, 1, 1, 5, 0, 5},
    {"MinimumAboveMaximumAtTheMinimum", 2, 1, 2, 0, 1, 1},
};

class CountMarks : public testing::TestWithParam<MarkCase>
{
};

TEST_P(CountMarks, EachCellTakesThePenaltyOfItsOwnLimit)
{
    const MarkCase& c = GetParam();
    OnePerson one([&](int d) { return d < c.dayDuties ? kDay : kRest; }, {kDay}, given(0, c.min, c.max));
    FakeWard& ward = one.ward;
    DutyCountItem* item = one.item.get();
    MiniRun& run = *one.run;
    ASSERT_EQ(run.start(), MiniRun::Started);
    const auto expectMarks = [&](const char* after) {
        EXPECT_EQ(run.score(item), c.score) << after;
        const CalcWork& work = run.work(item);
        EXPECT_EQ(work.RowHit[0], c.score > 0 ? 1 : 0) << after;
        for (int d = 0; d < ward.periodLength(1); ++d) {
            const int column = run.column(ward.periodDay(d));
            EXPECT_EQ(work.Marks[0][column], d < c.dayDuties ? c.listedMark : c.unlistedMark)
                << after << ", day " << d;
        }
    };
    run.evaluate();
    expectMarks("full evaluation");
    // The same roster reached by a change: the last day from rest to a day duty and back.
    const int last = run.column(ward.periodDay(ward.periodLength(1) - 1));
    run.change(0, last, run.dutyIndex(kDay));
    run.change(0, last, run.dutyIndex(kRest));
    expectMarks("change");
}

INSTANTIATE_TEST_SUITE_P(Limits, CountMarks, testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(DutyCountLimits, DayKindsOfThePeriod)
{
    // 28 days from Monday 1 April: four Saturdays and four Sundays; the 6th (a Saturday) and
    // the 10th are holidays.
    FakeWard ward(CoDate(2024, 3, 25), 7, 28, 7);
    ward.holiday(ward.periodDay(5)).holiday(ward.periodDay(9));
    CoItemPtr<DutyCountItem> item(new DutyCountItem(&ward));
    struct Case
    {
        int week, days;
    };
    for (const Case& c : {Case{0, 0}, Case{DutyCountItem::WeekSaturday, 4}, Case{DutyCountItem::WeekSunday, 4},
                          Case{DutyCountItem::WeekHoliday, 2},
                          Case{DutyCountItem::WeekSaturday | DutyCountItem::WeekHoliday, 5},
                          Case{7, 9}}) {
        EXPECT_EQ(item->CountWeekDays(c.week), c.days) << c.week;
        item->SetAllRecord({.Kind = DutyCountItem::SCK_WEEKDAYS, .Week = c.week});
        item->RenewLimits(true);
        EXPECT_EQ(item->GetAllRecord().Min, c.days);
        EXPECT_EQ(item->GetAllRecord().Max, c.days);
    }
    // Renewing every policy: the given counts come into force, no limit and averages none.
    item->SetAllStaffs(0);
    item->SetRecords({given(10, 2, 3), {.Staff = 11, .Kind = DutyCountItem::SCK_NOLIMIT, .Min = 4, .Max = 4},
                      {.Staff = 12, .Kind = DutyCountItem::SCK_AVERAGE, .Min = 1, .Max = 1},
                      {.Staff = 13, .Kind = DutyCountItem::SCK_GIVEN, .SetMin = 5, .SetMax = -1}});
    item->RenewLimits(false);
    const auto& records = item->GetRecords();
    EXPECT_EQ(std::pair(records[0].Min, records[0].Max), std::pair(2, 3));
    EXPECT_EQ(std::pair(records[1].Min, records[1].Max), std::pair(-1, -1));
    EXPECT_EQ(std::pair(records[2].Min, records[2].Max), std::pair(-1, -1));
    EXPECT_EQ(std::pair(records[3].Min, records[3].Max), std::pair(5, -1));
}

// Condition sets of a ward's templates, made without the modules.
class LocalConditionSets : public CoConditionSets
{
  public:
    using CoConditionSets::CoConditionSets;

  protected:
    CoItem* CreateKind(int kind) override
    {
        CoConditionSet* set = nullptr;
        if (kind == DutyHeadcount)
            set = new DutyHeadcountSet;
        else if (kind == DutyCount)
            set = new DutyCountSet;
        if (set) {
            set->SetParent(this);
            set->SetOwner(m_owner);
        }
        return set;
    }
};

// Three people over 14 days from Monday 1 April, head-count conditions of the day duty and
// the night duty, and a duty count item in a set of the same collection.
class Averages : public testing::Test
{
  protected:
    void SetUp() override
    {
        countDuties(ward);
        ward.staff(10, u"山田").staff(11, u"佐藤").blankLine().staff(12, u"鈴木");
        sets.reset(new LocalConditionSets(&ward));
        CoItem* added = nullptr;
        ASSERT_TRUE(sets->AddKind(DutyHeadcount, &added));
        heads = static_cast<CoConditionSet*>(added);
        ASSERT_TRUE(sets->AddKind(DutyCount, &added));
        ASSERT_TRUE(static_cast<CoConditionSet*>(added)->AddNew(&added));
        item = static_cast<DutyCountItem*>(added);
        item->SetDuties({kDay});
        item->SetAllRecord({.Kind = DutyCountItem::SCK_AVERAGE});
        item->SetLevel(1);
    }
    // A head-count template: per weekday entry (Sunday first) its minimum and maximum.
    DutyHeadcountItem* head(Ids duties, std::vector<DutyHeadcountItem::Limits> week, int level = 1)
    {
        CoItem* added = nullptr;
        heads->AddNew(&added);
        auto* h = static_cast<DutyHeadcountItem*>(added);
        h->SetDuties(duties);
        for (int entry = 0; entry < 8; ++entry)
            h->SetPattern(entry, week[std::size_t(entry % week.size())].first, week[std::size_t(entry % week.size())].second);
        h->SetLevel(level);
        return h;
    }

    FakeWard ward;
    CoItemPtr<LocalConditionSets> sets;
    CoConditionSet* heads = nullptr;
    DutyCountItem* item = nullptr;
};

TEST_F(Averages, TheStrictestOfTwoListsWins)
{
    // Three people share the totals over two weeks: minimum 2 x (4 x 1 + 2) = 12 (Monday to
    // Thursday one, Friday two), maximum 14 x 2 = 28 -> 4..10; the second list minimum
    // 2 x 5 x 2 = 20 (Monday to Friday two), maximum 14 x 3 = 42 -> 6..14.
    head({kDay}, {{0, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {2, 2}, {0, 2}, {0, 2}});
    head({kDay}, {{0, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {0, 3}, {0, 3}});
    head({kNight}, {{5, 5}}); // another duty
    head({kDay}, {{9, 9}}, 2); // less strict than the item
    item->ApplyTemplate(0);
    EXPECT_EQ(item->GetAllStaffs(), 1);
    EXPECT_EQ(item->GetAllRecord().Min, 6);
    EXPECT_EQ(item->GetAllRecord().Max, 10);
    EXPECT_EQ(item->GetIsTemplate(), 0);
    EXPECT_EQ(item->GetSettingProblem(), QString());
}

TEST_F(Averages, PeopleWithTheirOwnLimitsTakeTheirShareOff)
{
    head({kDay}, {{2, 3}});                         // 28 .. 42
    item->SetAllStaffs(0);
    item->SetRecords({{.Staff = 10, .Kind = DutyCountItem::SCK_AVERAGE}, given(11, 4, 6),
                      {.Staff = 12, .Kind = DutyCountItem::SCK_AVERAGE}});
    item->ApplyTemplate(0);
    const auto& records = item->GetRecords();
    ASSERT_EQ(records.size(), 3u);
    // (28 - 6) / 2 = 11 and (42 - 4) / 2 = 19.
    EXPECT_EQ(std::pair(records[0].Min, records[0].Max), std::pair(11, 19));
    EXPECT_EQ(std::pair(records[1].Min, records[1].Max), std::pair(4, 6));
    EXPECT_EQ(std::pair(records[2].Min, records[2].Max), std::pair(11, 19));
}

TEST_F(Averages, AHeadCountOfPartOfTheStaffSwitchesToIndividualSettings)
{
    DutyHeadcountItem* h = head({kDay}, {{1, 1}}); // 14 .. 14
    h->SetAllStaffs(0);
    h->SetStaffTarget(10, CoConditionItem::TargetIncluded);
    h->SetStaffTarget(12, CoConditionItem::TargetIncluded);
    h->SetStaffTarget(11, CoConditionItem::TargetExcluded);
    item->ApplyTemplate(0);
    EXPECT_EQ(item->GetAllStaffs(), 0);
    const auto& records = item->GetRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Staff, 10);
    EXPECT_EQ(records[1].Staff, 12);
    EXPECT_EQ(std::pair(records[1].Min, records[1].Max), std::pair(7, 7));
    EXPECT_EQ(item->GetStaffTarget(11), 0);
}

TEST_F(Averages, CombinedDutiesAndHalvedHalfDays)
{
    // Day and half-day duties counted together, half days as one half: one item per duty.
    item->SetDuties({kDay, kHalf});
    item->SetHalfCount(1);
    head({kDay}, {{1, 1}});      // 14 .. 14
    head({kHalf}, {{1, 2}});     // 14 .. 28, halved to 7 .. 14
    head({kDay, kHalf}, {{9, 9}}); // a single match is not looked for with half days
    item->ApplyTemplate(0);
    // (14 + 7) / 3 = 7, (14 + 14) / 3 rounded up = 10.
    EXPECT_EQ(item->GetAllRecord().Min, 7);
    EXPECT_EQ(item->GetAllRecord().Max, 10);
}

TEST_F(Averages, NoTotalsLeaveTheLimitsUnset)
{
    head({kNight}, {{1, 1}});
    item->SetAllRecord({.Kind = DutyCountItem::SCK_AVERAGE, .Min = 3, .Max = 4});
    item->ApplyTemplate(0);
    EXPECT_EQ(item->GetAllRecord().Min, -1);
    EXPECT_EQ(item->GetAllRecord().Max, -1);
    EXPECT_EQ(item->GetSettingProblem(), u"平均化回数が未設定です"_qs);
}

// Asked from the dialog, totals found but not used say what the user can change.
TEST_F(Averages, TotalsFoundButNotUsedSayWhatToChange)
{
    const struct
    {
        const char* what;
        bool averaged;
        DutyHeadcountItem::Limits limits;
        const char* told;
    } cases[] = {
        {"nobody averaged", false, {1, 2}, "「平均化する」にしてから"},
        {"days without limits", true, {-1, -1}, "全ての日に人数を設定してから"},
    };
    // The messages name no window: any handle the item hands on will do.
    const auto window = reinterpret_cast<plat::HWND>(&ward);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        while (heads->GetCount() > 0)
            heads->Remove(0);
        head({kDay}, {c.limits})->ApplyTemplate(0);
        item->SetAllRecord(c.averaged ? StaffCountRecord{.Kind = DutyCountItem::SCK_AVERAGE}
                                      : given(0, 1, 3));
        ward.messages.clear();
        item->ComputeAverages(window);
        ASSERT_EQ(ward.messages.size(), 1u);
        EXPECT_TRUE(
            ward.messages[0].text.startsWith(QStringLiteral("対応する縦計はありましたが\n対象外でした")));
        EXPECT_TRUE(ward.messages[0].text.contains(QString::fromUtf8(c.told)))
            << ward.messages[0].text.toStdString();
    }
}

TEST(DutyCountSetting, PeopleWhoJoinWithinThePeriodNeedTheirOwnSetting)
{
    FakeWard ward;
    ward.staff(10, u"山田").staff(11, u"佐藤");
    CoItemPtr<DutyCountItem> item(new DutyCountItem(&ward));
    item->SetAllRecord(given(0, 1, 2));
    EXPECT_EQ(item->GetSettingProblem(), QString());
    ward.away(11, ward.periodDay(0), ward.periodDay(3));
    EXPECT_EQ(item->GetSettingProblem(), u"中途の人は個別に設定して下さい"_qs);
    item->SetAllRecord({.Kind = DutyCountItem::SCK_NOLIMIT});
    EXPECT_EQ(item->GetSettingProblem(), QString());
    // Individually, an averaged person without limits who works in the period.
    item->SetAllStaffs(0);
    item->SetRecords({{.Staff = 11, .Kind = DutyCountItem::SCK_AVERAGE}});
    EXPECT_EQ(item->GetSettingProblem(), u"平均化回数が未設定です"_qs);
    ward.away(11, ward.periodDay(0), ward.periodDay(13));
    EXPECT_EQ(item->GetSettingProblem(), QString());
}

struct PropertyCase
{
    const char* what;
    int level;
    BOOL hint;
    BOOL halfCount;
    BOOL allStaffs;
    friend void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.what; }
};

const PropertyCase kPropertyCases[] = {
    {"Level1", 1, 0, 0, 1}, {"Level1HalfDays", 1, 0, 1, 0}, {"Level2", 2, 0, 1, 1},
    {"Hint", 1, 1, 0, 0},   {"AbsoluteHint", 0, 1, 1, 1},
};

class DutyCountProperty : public testing::TestWithParam<PropertyCase>
{};

TEST_P(DutyCountProperty, KeepsUpWithAFullEvaluation)
{
    FakeWard ward;
    buildWard(ward);
    static_cast<CoDuty*>(ward.dutyList()->GetByID(kNight))->SetShiftClasses(0x80000000u | DutyCountItem::kHalfDay);
    CoItemPtr<DutyCountItem> item(new DutyCountItem(&ward));
    item->SetDuties({kDay, kNight, kCourse});
    item->SetLevel(GetParam().level);
    item->SetIsHint(GetParam().hint);
    item->SetHalfCount(GetParam().halfCount);
    item->SetAllStaffs(GetParam().allStaffs);
    item->SetAllRecord(given(0, 4, 6));
    // 11's minimum above its maximum, as a stored file may hold, breaks both at some counts.
    item->SetRecords({given(10, 3, 3), given(11, 6, 2), given(12, 5, -1), given(14, -1, 2), given(15, 0, 0)});
    expectKeepsUp(ward, *item, {51, 52});
}

INSTANTIATE_TEST_SUITE_P(Levels, DutyCountProperty, testing::ValuesIn(kPropertyCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(DutyCountRestrict, IsSoundAndRefusesWhatCannotBeMet)
{
    struct Case
    {
        int min, max;
        MiniRun::StartResult result;
    };
    // Two people over four days, 10 with a fixed day duty on the first.
    for (const Case& c : {Case{0, 0, MiniRun::Refused}, Case{1, 1, MiniRun::Started}, Case{2, 3, MiniRun::Started},
                          Case{4, 4, MiniRun::Started}, Case{5, -1, MiniRun::Refused}, Case{-1, 1, MiniRun::Started}}) {
        FakeWard ward(CoDate(2024, 3, 29), 1, 4, 1);
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        ward.staff(10, u"山田").staff(11, u"佐藤");
        ward.cell(ward.periodDay(0), 10, kDay, FakeWard::Fixed);
        CoItemPtr<DutyCountItem> item(new DutyCountItem(&ward));
        item->SetDuties({kDay});
        item->SetAllRecord(given(0, c.min, c.max));
        MiniRun run(ward);
        run.add(item.get());
        ASSERT_EQ(run.start(), c.result) << c.min << ".." << c.max;
        EXPECT_TRUE(vtest::restrictIsSound(run)) << c.min << ".." << c.max;
    }
}

TEST(DutyCountValues, StoredLoadedAndNamed)
{
    vtest::TempFolder folder;
    FakeWard ward;
    countDuties(ward);
    CoItemPtr<DutyCountItem> item(new DutyCountItem(&ward));
    EXPECT_EQ(item->GetName(), u"新しい勤務回数"_qs);
    item->SetDuties({kDay, kHalf});
    item->SetHalfCount(1);
    item->SetAllStaffs(0);
    item->SetRecords({given(10, 1, 2), {.Staff = 11, .Kind = 1, .Week = 3, .Min = 8, .Max = 8}, given(12, 0, 5)});
    ASSERT_TRUE(vtest::storeObject(*item, folder.path(), u"c.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    // Taking one person's setting away leaves no trace of it.
    item->SetRecords({given(10, 1, 2)});
    ASSERT_TRUE(vtest::storeObject(*item, folder.path(), u"c.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    CoItemPtr<DutyCountItem> back(new DutyCountItem(&ward));
    ASSERT_TRUE(vtest::loadObject(*back, folder.path(), u"c.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    EXPECT_EQ(back->GetDuties(), (Ids{kDay, kHalf}));
    EXPECT_EQ(back->GetHalfCount(), 1);
    EXPECT_EQ(back->GetAllStaffs(), 0);
    EXPECT_EQ(back->GetRecords(), std::vector<StaffCountRecord>{given(10, 1, 2)});
    EXPECT_EQ(back->GetStaffTarget(10), 1);
    EXPECT_EQ(back->GetStaffTarget(11), 0);
    EXPECT_EQ(back->SetStaffTarget(11, 1), 0);
    EXPECT_EQ(back->GetDuty(2), 0);
    // With everybody under one setting only that record is stored.
    item->SetAllStaffs(1);
    item->SetAllRecord({.Kind = 1, .Week = 2, .Min = 4, .Max = 4});
    ASSERT_TRUE(vtest::storeObject(*item, folder.path(), u"c.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    ASSERT_TRUE(vtest::loadObject(*back, folder.path(), u"c.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    EXPECT_EQ(back->GetAllStaffs(), 1);
    EXPECT_EQ(back->GetAllRecord(), (StaffCountRecord{.Kind = 1, .Week = 2, .Min = 4, .Max = 4}));
    EXPECT_TRUE(back->GetRecords().empty());

    back->BuildName();
    EXPECT_EQ(ward.FormatMarkup(back->GetName(), 0), u"日勤＋半日の回数"_qs);
    back->BuildMemo();
    EXPECT_EQ(back->GetMemo(), u"半日設定があります"_qs);
    CoItemPtr<DutyCountSet> set(new DutyCountSet);
    EXPECT_EQ(set->GetName(), u"勤務回数"_qs);
    CoItem* added = nullptr;
    ASSERT_TRUE(set->AddNew(&added));
    EXPECT_EQ(static_cast<CoConditionItem*>(added)->GetName(), u"新しい勤務回数"_qs);
}

} // namespace

} // namespace dutycounttest
