// The group combination items: the engine's column values and the report against hand-worked
// days, the property checks of the protocol, the restriction's soundness, storage and names.
#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoWarning.h"
#include "plugins/conditions/Ambrot/GroupCombinationItem.h"
#include "plugins/conditions/Ambrot/GroupCombinationSet.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationItem.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationSet.h"
#include "plugins/conditions/tests/ConditionTestWard.h"
#include "testing/ConditionCheck.h"
#include "testing/FakeWard.h"
#include "testing/MiniRun.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace grouppairtest {

namespace {

using namespace conditiontest;
using vtest::FakeWard;
using vtest::MiniRun;
using Ids = std::vector<std::int32_t>;

constexpr int kA = 1, kB = 2;

// Six people: 10, 11 and 13 in team A, 12, 14 and 15 in team B; everybody rests on the tested
// day unless the case says otherwise (0: an empty cell).
struct DayCase
{
    const char* what;
    Ids list1, list2;
    // With 0 only people of list 1 need a partner, with 1 people of both lists do. The forbidden
    // cases carry the value without using it.
    int join;
    std::vector<std::pair<int, int>> cells; // staff id, duty id
    std::vector<int> away;                  // not members of the ward that day
    int column;                             // the engine's value of the day
    std::vector<QString> warnings;
    friend void PrintTo(const DayCase& c, std::ostream* os) { *os << c.what; }
};

// Ward in which a single day decides the result, so the score of a whole run can be read as the
// value of that day's column. judge then takes an item through both ways of counting, the engine's
// run and the report, over the same cells.
class PairDay
{
  public:
    explicit PairDay(const DayCase& c)
    {
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kRest, u"休み", u"休");
        for (const int id : {10, 11, 12, 13, 14, 15})
            ward.staff(id, u"人");
        ward.groupSet(kTeams, u"チーム", {{kA, u"A"}, {kB, u"B"}});
        for (const int id : {10, 11, 13})
            ward.member(id, kTeams, kA);
        for (const int id : {12, 14, 15})
            ward.member(id, kTeams, kB);
        // Filled with rest and not left empty: the report can take an empty cell for a possible
        // partner, and a listed duty on another day would add to the score that stands for one
        // column.
        for (int d = 0; d < ward.periodLength(1); ++d) {
            for (const int id : {10, 11, 12, 13, 14, 15})
                ward.cell(ward.periodDay(d), id, kRest);
        }
        for (const auto& [id, duty] : c.cells)
            ward.cell(day, id, duty);
        // Emptying the cell alone would make the person a possible partner for the report, as in
        // PartnerWithAnEmptyCell. Ending the membership for this one day rules that out.
        for (const int id : c.away)
            ward.cell(day, id, 0).away(id, day, day);
    }
    // The engine's score and the report's warning texts of the item.
    template <class Item> std::pair<int, std::vector<QString>> judge(Item& item)
    {
        // Overrides a level set by the caller. A hint set beforehand stays in effect.
        item.SetLevel(1);
        MiniRun run(ward);
        run.add(&item);
        // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void.
        EXPECT_EQ(run.start(), MiniRun::Started);
        run.evaluate();
        const int score = run.score(&item);
        run.finish();
        // The report works on the ward's cells and needs nothing from the run, which is already
        // finished here.
        CoItemPtr<CoWarningSet> warnings(new CoWarningSet(&ward));
        item.CountViolations(warnings.get());
        std::vector<QString> texts;
        auto* into = static_cast<CoWarningItem*>(warnings->GetItem(0));
        for (int k = 0; into && k < into->GetCount(); ++k)
            texts.push_back(static_cast<CoWarning*>(into->GetItem(k))->GetName());
        return {score, texts};
    }

    // Has to stay declared before day, whose initialiser calls into it: members are initialised in
    // the order of their declaration.
    FakeWard ward;
    const int day = ward.periodDay(3);
};

// The first person comes from list 1, the second is the partner from list 2. The day is a constant
// because the cases all use PairDay::day.
QString pair(int first, int second)
{
    return QStringLiteral("<Staff>%1</Staff>さんと<Staff>%2</Staff>さんを組み合わせることは出来ません(%3日)")
        .arg(first)
        .arg(second)
        .arg(QStringLiteral("4"));
}

QString alone(int id)
{
    return QStringLiteral("<Staff>%1</Staff>さんは組み合わせられていません（4日）").arg(id);
}

// The column value counts people and the report counts pairs: 10 and 11 with 12 are three people
// in two pairs, so 3 stands beside two texts. With the same list on both sides a person still
// counts once, which makes two people of team A worth 2. Without somebody of list 1 on a listed
// duty the value is 0.
const DayCase kForbiddenDays[] = {
    {"TwoOfList1AndOneOfList2", {kA}, {kB}, 0, {{10, kDay}, {11, kDay}, {12, kDay}}, {}, 3, {pair(10, 12), pair(11, 12)}},
    {"SameListBothSides", {kA}, {kA}, 0, {{10, kDay}, {11, kDay}}, {}, 2, {pair(10, 11)}},
    {"PartnerOnAnUnlistedDuty", {kA}, {kB}, 0, {{10, kDay}, {12, kNight}}, {}, 0, {}},
    {"List2AloneNeverFirst", {kA}, {kB}, 0, {{12, kDay}, {14, kDay}}, {}, 0, {}},
    {"OnePairOfEach", {kA}, {kB}, 0, {{13, kDay}, {15, kDay}}, {}, 2, {pair(13, 15)}},
};

class ForbiddenDay : public testing::TestWithParam<DayCase>
{};

TEST_P(ForbiddenDay, ColumnValueAndReport)
{
    // Declared before the item, which points to this ward and is therefore destroyed first.
    PairDay day(GetParam());
    CoItemPtr<ForbiddenGroupCombinationItem> item(new ForbiddenGroupCombinationItem(&day.ward));
    item->SetDuties({kDay});
    item->SetGroupSet(kTeams);
    item->SetGroupLists(GetParam().list1, GetParam().list2);
    const auto [score, texts] = day.judge(*item);
    EXPECT_EQ(score, GetParam().column);
    EXPECT_EQ(texts, GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(Days, ForbiddenDay, testing::ValuesIn(kForbiddenDays),
                         [](const auto& info) { return std::string(info.param.what); });

// The column value is 1 for a day with somebody unpartnered, however many they are, while the
// report writes one text per person: ThreeWithoutPartner has 1 beside three texts. Person 12 alone
// is fine without join and a violation with it. When both lists are the same, the partner has to
// be another person, so 10 alone still fails.
const DayCase kRequiredDays[] = {
    {"List1Alone", {kA}, {kB}, 0, {{10, kDay}}, {}, 1, {alone(10)}},
    {"List2AloneWithoutJoin", {kA}, {kB}, 0, {{12, kDay}}, {}, 0, {}},
    {"List2AloneWithJoin", {kA}, {kB}, 1, {{12, kDay}}, {}, 1, {alone(12)}},
    {"Partnered", {kA}, {kB}, 1, {{10, kDay}, {12, kDay}}, {}, 0, {}},
    {"SameListOneAlone", {kA}, {kA}, 0, {{10, kDay}}, {}, 1, {alone(10)}},
    {"SameListTwo", {kA}, {kA}, 0, {{10, kDay}, {11, kDay}}, {}, 0, {}},
    {"ThreeWithoutPartner", {kA}, {kB}, 0, {{10, kDay}, {11, kDay}, {13, kDay}}, {}, 1,
     {alone(10), alone(11), alone(13)}},
    // An empty cell may still take a listed duty: the report counts it, the engine does not.
    {"PartnerWithAnEmptyCell", {kA}, {kB}, 0, {{10, kDay}, {14, 0}}, {}, 1, {}},
    // ...but not on a day the person is not a member of the ward.
    {"PartnerAwayThatDay", {kA}, {kB}, 0, {{10, kDay}}, {14}, 1, {alone(10)}},
    {"PartnerOnAnUnlistedDuty", {kA}, {kB}, 0, {{10, kDay}, {14, kNight}}, {}, 1, {alone(10)}},
};

class RequiredDay : public testing::TestWithParam<DayCase>
{};

TEST_P(RequiredDay, ColumnValueAndReport)
{
    PairDay day(GetParam());
    CoItemPtr<GroupCombinationItem> item(new GroupCombinationItem(&day.ward));
    item->SetDuties({kDay});
    item->SetGroupSet(kTeams);
    item->SetGroupLists(GetParam().list1, GetParam().list2);
    item->SetJoin(GetParam().join);
    const auto [score, texts] = day.judge(*item);
    EXPECT_EQ(score, GetParam().column);
    EXPECT_EQ(texts, GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(Days, RequiredDay, testing::ValuesIn(kRequiredDays),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(GroupPairReport, GroupOnTheDayNamesThePartnersAndLevelFollowsHint)
{
    PairDay day(DayCase{"", {}, {}, 0, {{10, kDay}, {11, kDay}}, {}, 0, {}});
    // From the tested day on, 11 is in team B for the report; the engine keeps the team at the
    // period's beginning.
    day.ward.memberFrom(11, kTeams, kB, day.day);
    CoItemPtr<ForbiddenGroupCombinationItem> item(new ForbiddenGroupCombinationItem(&day.ward));
    item->SetDuties({kDay});
    item->SetGroupSet(kTeams);
    item->SetGroupLists({kA}, {kB});
    // judge changes only the level, so the hint lasts: it takes the score to 0 while the pair is
    // still listed.
    item->SetIsHint(1);
    const auto [score, texts] = day.judge(*item);
    EXPECT_EQ(score, 0); // a hint
    EXPECT_EQ(texts, std::vector<QString>{pair(10, 11)});
    CoItemPtr<CoWarningSet> warnings(new CoWarningSet(&day.ward));
    EXPECT_EQ(item->CountViolations(warnings.get()), 1);
    auto* warning = static_cast<CoWarning*>(static_cast<CoWarningItem*>(warnings->GetItem(0))->GetItem(0));
    // Hints are listed at level 4, although judge has set the item's own level to 1.
    EXPECT_EQ(warning->GetLevel(), 4);
    EXPECT_EQ(warning->GetWarningType(), CoWarning::TypeCells);
    ASSERT_EQ(warning->GetCount(), 2);
    const auto* second = static_cast<CoWarningPos*>(warning->GetItem(1));
    EXPECT_EQ(second->GetStaff(), day.ward.GetStaffPosition(11));
    EXPECT_EQ(second->GetDate(), day.day);
    // CountPairs goes by the team on the day as the report does: with 11 still in team A there
    // would be no partner from list 2 and no pair.
    const auto counts = item->CountPairs();
    EXPECT_EQ(counts.pairs, 1);
    EXPECT_EQ(counts.balance, 0);
}

TEST(GroupPairReport, DaysWithoutDayInformationOrOutsideTheWeekMaskAreLeftOut)
{
    for (const bool noInfo : {true, false}) {
        PairDay day(DayCase{"", {}, {}, 0, {{10, kDay}, {12, kDay}}, {}, 0, {}});
        CoItemPtr<ForbiddenGroupCombinationItem> forbidden(new ForbiddenGroupCombinationItem(&day.ward));
        CoItemPtr<GroupCombinationItem> required(new GroupCombinationItem(&day.ward));
        for (GroupPairItem* item : {static_cast<GroupPairItem*>(forbidden.get()), static_cast<GroupPairItem*>(required.get())}) {
            item->SetDuties({kDay});
            item->SetGroupSet(kTeams);
            // Team A on both sides lets one ward serve both kinds: 10 and 11 together break the
            // forbidden one, 10 alone breaks the required one. 12 is in team B and plays no part.
            item->SetGroupLists({kA}, {kA});
        }
        // Clears the bit of the tested day's weekday in the low byte: for weekday 3 the mask
        // becomes 0x7F77.
        const DWORD weeks = 0x7F7F & ~(1u << day.ward.GetDay(day.day)->GetWeekday());
        if (noInfo) {
            day.ward.GetDay(day.day)->SetDateInfo(nullptr);
        } else {
            forbidden->SetWeeks(weeks);
            required->SetWeeks(weeks);
        }
        day.ward.cell(day.day, 11, kDay); // one A pair, for the forbidden kind
        // On a day that counts, this pair would give 2 and one text, as in SameListBothSides.
        EXPECT_EQ(day.judge(*forbidden), (std::pair<int, std::vector<QString>>{0, {}})) << noInfo;
        day.ward.cell(day.day, 11, kRest); // 10 alone, for the required kind
        // On a day that counts, 10 alone would give 1 and one text, as in SameListOneAlone.
        EXPECT_EQ(day.judge(*required), (std::pair<int, std::vector<QString>>{0, {}})) << noInfo;
    }
}

// The protocol on the shared ward, at every level.
struct PropertyCase
{
    const char* what;
    int level;
    BOOL hint;
    BOOL allStaffs;
    int join;
    friend void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.what; }
};

// Not all combinations are listed, but each switch occurs with both of its values, and level 0 is
// run with and without the hint.
const PropertyCase kPropertyCases[] = {
    {"Absolute", 0, 0, 1, 0}, {"AbsoluteJoin", 0, 0, 0, 1}, {"Level1", 1, 0, 1, 1},
    {"Level2", 2, 0, 0, 0},   {"Hint", 1, 1, 0, 1},         {"AbsoluteHint", 0, 1, 1, 0},
};

class GroupPairProperty : public testing::TestWithParam<PropertyCase>
{
  protected:
    // Sets up either kind through the common base class; join is left to the caller because only
    // the required kind is given one. Uses seed and seed + 1, so callers keep their seeds two
    // apart: 11 and 13, 21 and 23.
    void keepsUp(GroupPairItem& item, Ids list1, Ids list2, std::uint32_t seed)
    {
        item.SetDuties({kDay, kCourse});
        item.SetGroupSet(kTeams);
        item.SetGroupLists(list1, list2);
        // The low byte lacks bits 0 and 6 of the 0x7F used elsewhere, so some days are left out
        // and changes on them are checked too.
        item.SetWeeks(0x7F3E | 0x10000);
        item.SetLevel(GetParam().level);
        item.SetIsHint(GetParam().hint);
        item.SetAllStaffs(GetParam().allStaffs);
        item.SetStaffTarget(11, CoConditionItem::TargetExcluded);
        expectKeepsUp(ward, item, {seed, seed + 1});
    }

    void SetUp() override { buildWard(ward); }
    FakeWard ward;
};

TEST_P(GroupPairProperty, ForbiddenKeepsUpWithAFullEvaluation)
{
    CoItemPtr<ForbiddenGroupCombinationItem> item(new ForbiddenGroupCombinationItem(&ward));
    keepsUp(*item, {1}, {2}, 11);
    // Group 1 stands on both sides and group 2 only in list 1, so a person of group 1 can be
    // either half of a pair.
    CoItemPtr<ForbiddenGroupCombinationItem> same(new ForbiddenGroupCombinationItem(&ward));
    keepsUp(*same, {1, 2}, {1}, 13);
}

TEST_P(GroupPairProperty, RequiredKeepsUpWithAFullEvaluation)
{
    CoItemPtr<GroupCombinationItem> item(new GroupCombinationItem(&ward));
    item->SetJoin(GetParam().join);
    keepsUp(*item, {1}, {2}, 21);
    // With equal lists a person must not become their own partner while changes are applied.
    CoItemPtr<GroupCombinationItem> same(new GroupCombinationItem(&ward));
    same->SetJoin(GetParam().join);
    keepsUp(*same, {2}, {2}, 23);
}

INSTANTIATE_TEST_SUITE_P(Levels, GroupPairProperty, testing::ValuesIn(kPropertyCases),
                         [](const auto& info) { return std::string(info.param.what); });

// Three people over three days with two duties to choose from, a fixed cell each.
class SmallPairWard
{
  public:
    SmallPairWard()
    {
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"鈴木");
        ward.groupSet(kTeams, u"チーム", {{kA, u"A"}, {kB, u"B"}});
        ward.member(10, kTeams, kA).member(11, kTeams, kB).member(12, kTeams, kA);
        // Gives the restriction a fixed day duty of team A on day 0 and one of team B on day 2 to
        // work from. 12 has no fixed cell and stays free on all three days.
        ward.cell(ward.periodDay(0), 10, kDay, FakeWard::Fixed).cell(ward.periodDay(2), 11, kDay, FakeWard::Fixed);
    }
    FakeWard ward{CoDate(2024, 3, 29), 1, 3, 1};
};

TEST(GroupPairRestrict, ForbiddenIsSound)
{
    // With both teams in list 2 the lists overlap: 12, in team A like 10, becomes a forbidden
    // partner of 10 as well.
    for (const Ids& list2 : {Ids{kB}, Ids{kA, kB}}) {
        SmallPairWard small;
        CoItemPtr<ForbiddenGroupCombinationItem> item(new ForbiddenGroupCombinationItem(&small.ward));
        item->SetDuties({kDay});
        item->SetGroupSet(kTeams);
        item->SetGroupLists({kA}, list2);
        MiniRun run(small.ward);
        run.add(item.get());
        // The restriction is already in force once start returns, so forbidden can be asked
        // without an evaluation.
        ASSERT_EQ(run.start(), MiniRun::Started);
        // The fixed day duty of 10 rules out 11's day duty on that day.
        EXPECT_TRUE(run.forbidden(run.row(11), run.column(small.ward.periodDay(0)), run.dutyIndex(kDay)));
        EXPECT_TRUE(vtest::restrictIsSound(run));
    }
}

TEST(GroupPairRestrict, RequiredIsSound)
{
    for (const int join : {0, 1}) {
        // Team B leaves 11 as the only possible partner. With team A on both sides, 10 and 12 have
        // only each other.
        for (const Ids& list2 : {Ids{kB}, Ids{kA}}) {
            SmallPairWard small;
            // Takes the only member of team B off the day duty on day 1, which the check for team
            // B below rests on.
            small.ward.cell(small.ward.periodDay(1), 11, kNight, FakeWard::Fixed);
            CoItemPtr<GroupCombinationItem> item(new GroupCombinationItem(&small.ward));
            item->SetDuties({kDay});
            item->SetGroupSet(kTeams);
            item->SetGroupLists({kA}, list2);
            // With join set and team B in list 2, 11's fixed day duty on day 2 needs somebody of
            // team A, so partners are required in both directions.
            item->SetJoin(join);
            MiniRun run(small.ward);
            run.add(item.get());
            ASSERT_EQ(run.start(), MiniRun::Started) << join;
            // Nobody of team B can take a day duty on the second day.
            if (list2 == Ids{kB}) {
                // 10 would be left without a partner. With team A in list 2 nothing is asserted
                // here, since 12 could still take the day duty.
                EXPECT_TRUE(run.forbidden(run.row(10), run.column(small.ward.periodDay(1)), run.dutyIndex(kDay)));
            }
            EXPECT_TRUE(vtest::restrictIsSound(run)) << join;
        }
    }
}

TEST(GroupPairEvaluation, ChangesAfterThePeriodAnswerZero)
{
    FakeWard ward;
    buildWard(ward);
    // In the run for its look past the period: the changes below need a column behind the period's
    // last one.
    CoItemPtr<DutyHeadcountItem> ahead(new LookAhead(&ward));
    CoItemPtr<ForbiddenGroupCombinationItem> forbidden(new ForbiddenGroupCombinationItem(&ward));
    CoItemPtr<GroupCombinationItem> required(new GroupCombinationItem(&ward));
    for (GroupPairItem* item : {static_cast<GroupPairItem*>(forbidden.get()), static_cast<GroupPairItem*>(required.get())}) {
        item->SetDuties({kDay});
        item->SetGroupSet(kTeams);
        item->SetGroupLists({kA}, {kA});
        item->SetLevel(1);
    }
    MiniRun run(ward);
    run.add(forbidden.get()).add(required.get()).add(ahead.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    // Kept from before the changes, because the answer alone would not show an update that slipped
    // into the total.
    const int forbiddenScore = run.score(forbidden.get());
    const int requiredScore = run.score(required.get());
    // Both pair items count days of the period only, so a day duty in this column must leave them
    // as they were.
    const int after = run.context().PeriodLastColumn + 1;
    for (const int staff : {10, 13}) {
        run.change(run.row(staff), after, run.dutyIndex(kDay));
        EXPECT_EQ(run.entry(forbidden.get()).lastAnswer, CALC_UNCHANGED);
        EXPECT_EQ(run.entry(required.get()).lastAnswer, CALC_UNCHANGED);
    }
    EXPECT_EQ(run.score(forbidden.get()), forbiddenScore);
    EXPECT_EQ(run.score(required.get()), requiredScore);
}

TEST(GroupPairItemValues, StoredAndLoadedBack)
{
    vtest::TempFolder folder;
    // Storing needs no ward, and the duty and group ids used below do not have to exist anywhere;
    // they only have to come back unchanged.
    vtest::TestOwner owner;
    CoItemPtr<GroupCombinationItem> item(new GroupCombinationItem(&owner));
    item->SetDuties({3, 5});
    item->SetGroupSet(7);
    item->SetGroupLists({101}, {102, 103});
    item->SetJoin(1);
    item->SetLevel(2);
    ASSERT_TRUE(vtest::storeObject(*item, folder.path(), u"pair.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    // A shorter list must not leave the old entries behind.
    item->SetGroupLists({}, {104});
    item->SetDuties({});
    // Overwrites the file that holds two duties and three group entries. A leftover of these would
    // turn up in the new item loaded next.
    ASSERT_TRUE(vtest::storeObject(*item, folder.path(), u"pair.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    CoItemPtr<GroupCombinationItem> back(new GroupCombinationItem(&owner));
    ASSERT_TRUE(vtest::loadObject(*back, folder.path(), u"pair.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    EXPECT_EQ(back->GetDuties(), Ids{});
    EXPECT_EQ(back->GetGroupSet(), 7);
    EXPECT_EQ(back->GetGroupList1(), Ids{});
    EXPECT_EQ(back->GetGroupList2(), Ids{104});
    EXPECT_EQ(back->GetJoin(), 1);
    EXPECT_EQ(back->GetLevel(), 2);

    CoItemPtr<ForbiddenGroupCombinationItem> forbidden(new ForbiddenGroupCombinationItem(&owner));
    forbidden->SetDuties({4});
    forbidden->SetGroupSet(6);
    forbidden->SetGroupLists({1, 2}, {});
    ASSERT_TRUE(vtest::storeObject(*forbidden, folder.path(), u"nolsen.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    CoItemPtr<ForbiddenGroupCombinationItem> loaded(new ForbiddenGroupCombinationItem(&owner));
    ASSERT_TRUE(vtest::loadObject(*loaded, folder.path(), u"nolsen.dat"_qs, DFK_CONDITIONS, u"ConditionItem"));
    EXPECT_EQ(loaded->GetDuties(), Ids{4});
    EXPECT_EQ(loaded->GetGroupSet(), 6);
    EXPECT_EQ(loaded->GetGroupList1(), (Ids{1, 2}));
    EXPECT_EQ(loaded->GetGroupList2(), Ids{});
    // Clones are of the item's own class and carry every value.
    CoItem* copy = nullptr;
    ASSERT_TRUE(loaded->Clone(&copy));
    // Takes over the raw pointer that Clone hands out. The cast holds because a clone has the
    // class of its source.
    CoItemPtr<ForbiddenGroupCombinationItem> clone(static_cast<ForbiddenGroupCombinationItem*>(copy));
    EXPECT_EQ(clone->GetGroupList1(), (Ids{1, 2}));
    // Copying across kinds is refused, although both share a base class: item is of the required
    // kind.
    EXPECT_FALSE(clone->CopyFrom(item.get()));
}

TEST(GroupPairItemValues, DutiesGroupsAndNames)
{
    FakeWard ward;
    buildWard(ward);
    CoItemPtr<ForbiddenGroupCombinationItem> forbidden(new ForbiddenGroupCombinationItem(&ward));
    EXPECT_EQ(forbidden->GetName(), u"新しい禁止グループ組合せ"_qs);
    forbidden->SetDuties({kDay, kNight});
    EXPECT_EQ(forbidden->GetDuty(1), kNight);
    // Two duties make 0 and 1 the valid indices; one step outside on either side answers 0.
    for (const int outside : {-1, 2})
        EXPECT_EQ(forbidden->GetDuty(outside), 0) << outside;
    struct GroupCase
    {
        int set;
        Ids list1, list2;
        BOOL ok;
    };
    // A known set passes even with empty lists, while set 0 and the unknown 99 fail. A group the
    // set lacks, here 3, fails the check from either list.
    for (const GroupCase& c : {GroupCase{kTeams, {1}, {2}, 1}, GroupCase{kTeams, {}, {}, 1},
                               GroupCase{0, {}, {}, 0}, GroupCase{99, {}, {}, 0}, GroupCase{kTeams, {1}, {3}, 0},
                               GroupCase{kTeams, {3}, {}, 0}}) {
        forbidden->SetGroupSet(c.set);
        forbidden->SetGroupLists(c.list1, c.list2);
        EXPECT_EQ(forbidden->CheckGroups(), c.ok) << c.set;
        // Depends on the set id alone and stays true for the cases whose groups are wrong.
        EXPECT_EQ(forbidden->UsesGroupSet(kTeams), c.set == kTeams);
    }
    forbidden->SetGroupSet(kTeams);
    forbidden->SetGroupLists({1}, {2});
    // The built name holds ids in markup, and FormatMarkup replaces them by the ward's names. It
    // describes the values of this moment, so it has to be built after the lists are set.
    forbidden->BuildName();
    EXPECT_EQ(forbidden->GetName(), u"<Duty>3</Duty>、<Duty>4</Duty>は、<GroupSet>6</GroupSet>"
                                    u"<GroupItem>1</GroupItem>と<GroupItem>2</GroupItem>を組み合わせない"_qs);
    EXPECT_EQ(ward.FormatMarkup(forbidden->GetName(), 0), u"日勤、夜勤は、チーム：AとBを組み合わせない"_qs);

    CoItemPtr<GroupCombinationItem> required(new GroupCombinationItem(&ward));
    EXPECT_EQ(required->GetName(), u"新しいグループ組み合わせ"_qs);
    required->SetDuties({kDay});
    required->SetGroupSet(kTeams);
    struct NameCase
    {
        Ids list1, list2;
        int join;
        const char16_t* name;
    };
    // join picks the text between the two groups: one word for 0, another for 1 and a hyphen for a
    // value outside both, here 5. When one list is empty, the other's group stands alone without a
    // joining word.
    for (const NameCase& c : {NameCase{{1}, {2}, 0, u"日勤は、チーム：AにはBを組み合わせる"},
                              NameCase{{1}, {2}, 1, u"日勤は、チーム：AとBを組み合わせる"},
                              NameCase{{1}, {2}, 5, u"日勤は、チーム：A-Bを組み合わせる"},
                              NameCase{{}, {2}, 1, u"日勤は、チーム：Bを組み合わせる"},
                              NameCase{{1}, {}, 0, u"日勤は、チーム：Aを組み合わせる"}}) {
        required->SetGroupLists(c.list1, c.list2);
        required->SetJoin(c.join);
        required->BuildName();
        EXPECT_EQ(ward.FormatMarkup(required->GetName(), 0), QString::fromUtf16(c.name));
    }
}

TEST(GroupPairModules, SetsMakeTheirOwnItems)
{
    CoItemPtr<ForbiddenGroupCombinationSet> forbidden(new ForbiddenGroupCombinationSet);
    CoItemPtr<GroupCombinationSet> required(new GroupCombinationSet);
    EXPECT_EQ(forbidden->GetName(), u"禁止グループ組み合わせ"_qs);
    EXPECT_EQ(required->GetName(), u"グループ組み合わせ"_qs);
    for (CoConditionSet* set : {static_cast<CoConditionSet*>(forbidden.get()), static_cast<CoConditionSet*>(required.get())}) {
        EXPECT_EQ(set->IsSupported(1), 0);
        EXPECT_EQ(set->IsSupported(2), 1);
        // The set keeps the new item. It is fetched by index below, where its starting name tells
        // which kind was made.
        CoItem* added = nullptr;
        ASSERT_TRUE(set->AddNew(&added));
    }
    EXPECT_EQ(static_cast<CoConditionItem*>(forbidden->GetItem(0))->GetName(), u"新しい禁止グループ組合せ"_qs);
    EXPECT_EQ(static_cast<CoConditionItem*>(required->GetItem(0))->GetName(), u"新しいグループ組み合わせ"_qs);
}

} // namespace

} // namespace grouppairtest
