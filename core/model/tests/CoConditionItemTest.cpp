/*
 * Drives a condition item, through the probe subclass of the fixture, along the paths by which its
 * staff choice and settings change, reach a file and come back. Staff targeting is checked first
 * by direct calls and then through a grid of marks, and both must give the same answers. The store
 * and load tests write one item and read the file into a fresh one, so that a matching value can
 * only have come from the file. Many tests clear the modified flag after their set-up, because the
 * flag is itself one of the results under test.
 */
#include "ConditionFixture.h"

#include "core/interfaces/StaffMarkGrid.h"
#include "core/model/CoDuty.h"

#include <utility>

// A namespace of its own: the test files of an area compile together as one unit.
namespace coconditionitemtest {

namespace {

using Ids = std::vector<std::int32_t>;
using Item = CoItemPtr<ProbeConditionItem>;

// Gives the item all capabilities unless a test narrows them, so most tests can use the staff,
// week and permit values together.
Item makeItem(CoScheduleInterface* owner, int capabilities = CoConditionItem::CapAll)
{
    return Item(new ProbeConditionItem(owner, capabilities));
}

// One row of the targeting table: the state before, the calls made in order, and the state
// expected afterwards. The results column needs one entry per call, since the two vectors are
// compared whole.
struct TargetCase
{
    const char* name;
    Ids staff;
    Ids except;
    BOOL allStaffs;
    int capabilities;
    std::vector<std::pair<int, int>> calls; // staff id, mode
    std::vector<BOOL> results;
    // The answer for staff 7 after the calls: 1 is targeted, 0 is excluded, 2 is on neither list.
    // An id on both lists answers 1, so the staff list wins.
    int targetOf7;
    Ids staffAfter;
    Ids exceptAfter;
    bool modified;
};

constexpr int kAll = CoConditionItem::CapAll;
// Every capability used here except staff selection. Such an item has no staff choice to make, so
// it must answer 1 for anybody and refuse changes.
constexpr int kNoStaff = CoConditionItem::CapWeeks | CoConditionItem::CapPermits;

// A call that contradicts a listing only takes the id off its list; the same call again puts it on
// the other one. In SecondExcludeExcludes, 7 starts on the staff list, the first mode 0 leaves it
// unlisted (answer 2), and the second puts it on the except list (answer 0). In the two refusing
// rows each call returns 0, and 7 answers 1 although it stays on the except list.
const TargetCase kTargetCases[] = {
    {"IncludeUnlisted", {}, {}, 0, kAll, {{7, 1}}, {1}, 1, {7}, {}, true},
    {"ExcludeUnlisted", {}, {}, 0, kAll, {{7, 0}}, {1}, 0, {}, {7}, true},
    {"ExcludingAnIncludedIdOnlyUnlistsIt", {3, 7}, {}, 0, kAll, {{7, 0}}, {1}, 2, {3}, {}, true},
    {"SecondExcludeExcludes", {7}, {}, 0, kAll, {{7, 0}, {7, 0}}, {1, 1}, 0, {}, {7}, true},
    {"IncludingAnExcludedIdOnlyUnlistsIt", {}, {7}, 0, kAll, {{7, 1}}, {1}, 2, {}, {}, true},
    {"SecondIncludeIncludes", {}, {7}, 0, kAll, {{7, 1}, {7, 1}}, {1, 1}, 1, {7}, {}, true},
    {"IncludingAnIncludedIdChangesNothing", {7}, {}, 0, kAll, {{7, 1}}, {1}, 1, {7}, {}, false},
    {"UnlistModeOnUnlistedChangesNothing", {}, {}, 0, kAll, {{7, 2}}, {1}, 2, {}, {}, false},
    {"AnyOtherModeUnlists", {}, {7}, 0, kAll, {{7, 5}}, {1}, 2, {}, {}, true},
    {"IdOnBothListsIsTargeted", {7}, {7}, 0, kAll, {}, {}, 1, {7}, {7}, false},
    {"AllStaffRefusesAndTargetsEveryone", {}, {7}, 1, kAll, {{7, 0}, {8, 1}}, {0, 0}, 1, {}, {7}, false},
    {"NoStaffSelectionRefusesAndTargetsEveryone", {}, {7}, 0, kNoStaff, {{7, 1}}, {0}, 1, {}, {7}, false},
};

class StaffTargeting : public testing::TestWithParam<TargetCase>
{
};

TEST_P(StaffTargeting, FollowsTheListsInOrder)
{
    const TargetCase& c = GetParam();
    vtest::FakeSchedule owner;
    auto item = makeItem(&owner, c.capabilities);
    item->setLists(c.staff, c.except);
    item->SetAllStaffs(c.allStaffs);
    // The set-up can raise the flag too. Clearing it here makes the last column report the effect
    // of the calls alone.
    item->SetModified(0);

    std::vector<BOOL> results;
    for (const auto& [id, mode] : c.calls)
        results.push_back(item->SetStaffTarget(id, mode));

    EXPECT_EQ(results, c.results);
    EXPECT_EQ(item->GetStaffTarget(7), c.targetOf7);
    EXPECT_EQ(item->GetStaffList(), c.staffAfter);
    EXPECT_EQ(item->GetExceptList(), c.exceptAfter);
    // IsModified returns a BOOL, so it is converted before the comparison with the table's bool.
    EXPECT_EQ(bool(item->IsModified()), c.modified);
}

// The row names become part of the test names, so googletest needs them to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(ConditionItem, StaffTargeting, testing::ValuesIn(kTargetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A staff grid of the edit dialogs, one mark per row.
class FakeGrid : public grid::StaffMarkGrid
{
  public:
    // The parameter is moved from first, so marks takes its size from the member and not from the
    // emptied parameter. The start value -1 is none of the marks 0, 1 and 2, which makes a row
    // that was not written stand out.
    explicit FakeGrid(Ids ids) : ids(std::move(ids)), marks(this->ids.size(), -1) {}

    int rowCount() override { return int(ids.size()); }
    // at() throws on a row outside the grid, so a wrong row number fails the test instead of
    // writing past the vector.
    void setMark(int row, int mark) override { marks.at(size_t(row)) = mark; }
    // Returns the row it marked, or -1 when no row shows the id, as for 99 in the load test below.
    // With repeated ids only the first row would be marked.
    int setMarkById(int id, int mark) override
    {
        for (size_t row = 0; row < ids.size(); ++row) {
            if (ids[row] == id) {
                marks[row] = mark;
                return int(row);
            }
        }
        return -1;
    }
    // Zero stands for a row that does not carry the mark, so the ids of a test grid must not be 0.
    int markedId(int row, int mark) override { return marks.at(size_t(row)) == mark ? ids[size_t(row)] : 0; }

    // Must stay declared before marks: members are initialised in declaration order, and marks
    // takes its size from this one.
    Ids ids;
    std::vector<int> marks;
};

} // namespace

TEST_F(ConditionTest, StaffGridShowsTheSelectionAsTheItemAnswersIt)
{
    auto item = makeItem(&owner);
    FakeGrid grid({10, 20, 30, 40, 50});

    // A new item targets all staff, so each row gets mark 1 before any list is filled.
    item->LoadStaffGrid(&grid);
    EXPECT_EQ(grid.marks, (std::vector<int>{1, 1, 1, 1, 1})) << "all staff";

    item->SetAllStaffs(0);
    item->setLists({20, 50, 99}, {30, 50});
    item->LoadStaffGrid(&grid);
    // 99 has no row; 50 is on both lists and is targeted.
    EXPECT_EQ(grid.marks, (std::vector<int>{2, 1, 0, 2, 1}));
    // Compares the grid with the item's own answers, so the two ways of asking cannot drift apart.
    for (size_t row = 0; row < grid.ids.size(); ++row)
        EXPECT_EQ(grid.marks[row], item->GetStaffTarget(grid.ids[row])) << grid.ids[row];
}

// Saving reads mark 1 as targeted, 0 as excluded and 2 as unlisted. The marks 1, 0, 2, 1 on rows
// 10 to 40 therefore give the lists {10, 40} and {20}.
TEST_F(ConditionTest, StaffGridSaveRebuildsBothListsInRowOrder)
{
    auto item = makeItem(&owner);
    item->SetAllStaffs(0);
    // Neither id has a row in the grid. Both must be gone after the save, which shows that the
    // lists are replaced and not merged.
    item->setLists({99}, {98});
    item->SetModified(0);
    FakeGrid grid({10, 20, 30, 40});
    grid.marks = {1, 0, 2, 1};

    ASSERT_EQ(item->SaveStaffGrid(&grid), 1);
    EXPECT_EQ(item->GetStaffList(), (Ids{10, 40}));
    EXPECT_EQ(item->GetExceptList(), (Ids{20}));
    EXPECT_EQ(item->IsModified(), 1);

    // The second save rebuilds the lists it finds, so it must notice that they are equal and leave
    // the flag down.
    item->SetModified(0);
    item->SaveStaffGrid(&grid);
    EXPECT_EQ(item->IsModified(), 0) << "the same marks change nothing";
}

TEST_F(ConditionTest, EveryGenericAndOwnValueSurvivesAStoreAndLoad)
{
    auto item = makeItem(&owner);
    // The name looks like an element of its own and holds non-ASCII text. It comes back unchanged
    // only if the markup characters are escaped on the way out.
    item->SetName(QStringLiteral("<Duty>3</Duty>の人数"));
    item->SetSubName(QStringLiteral("夜勤"));
    item->SetMemo(QStringLiteral("memo"));
    item->SetDetail(QStringLiteral("detail"));
    item->SetLevel(2);
    item->SetIsHint(1);
    item->SetIsTemplate(0);
    // Must come before the SetStaffTarget calls: a new item targets all staff, and in that state
    // it refuses them.
    item->SetAllStaffs(0);
    // 5 is added before 3, so the expected list {5, 3} shows that the order of adding is kept and
    // the ids are not sorted.
    item->SetStaffTarget(5, 1);
    item->SetStaffTarget(3, 1);
    item->SetStaffTarget(8, 0);
    // The value needs more than 16 bits, so a store or load through a narrower type would lose the
    // top one.
    item->SetWeeks(0x10041);
    item->SetStaffPermit(2);
    item->SetTotalPermit(7);
    item->SetPermitPoint(1);
    item->days = 4;
    item->note = QStringLiteral("own");
    // The repeated 3 must survive in its place: the pattern is a sequence, not a set.
    item->pattern = {3, 4, 3};
    ASSERT_EQ(store(*item), 1);
    // A successful store lowers the flag. The load below must not raise it either, although it
    // fills in all the values.
    EXPECT_EQ(item->IsModified(), 0);

    auto loaded = makeItem(&owner);
    ASSERT_EQ(load(*loaded), 1);
    EXPECT_EQ(loaded->IsLoaded(), 1);
    EXPECT_EQ(loaded->IsModified(), 0);
    EXPECT_EQ(loaded->GetName(), item->GetName());
    EXPECT_EQ(loaded->GetSubName(), QStringLiteral("夜勤"));
    EXPECT_EQ(loaded->GetMemo(), QStringLiteral("memo"));
    EXPECT_EQ(loaded->GetDetail(), QStringLiteral("detail"));
    EXPECT_EQ(loaded->GetLevel(), 2);
    EXPECT_EQ(loaded->GetIsHint(), 1);
    EXPECT_EQ(loaded->GetIsTemplate(), 0);
    EXPECT_EQ(loaded->GetAllStaffs(), 0);
    EXPECT_EQ(loaded->GetStaffList(), (Ids{5, 3}));
    EXPECT_EQ(loaded->GetExceptList(), (Ids{8}));
    EXPECT_EQ(loaded->GetWeeks(), 0x10041u);
    EXPECT_EQ(loaded->GetStaffPermit(), 2);
    EXPECT_EQ(loaded->GetTotalPermit(), 7);
    EXPECT_EQ(loaded->GetPermitPoint(), 1);
    EXPECT_EQ(loaded->days, 4);
    EXPECT_EQ(loaded->note, QStringLiteral("own"));
    EXPECT_EQ(loaded->pattern, (Ids{3, 4, 3}));
}

namespace {

// States which groups of values an item with the given capabilities may write and read. The three
// flags follow the staff, weeks and permits bits.
struct CapabilityCase
{
    const char* name;
    int capabilities;
    bool staff;
    bool weeks;
    bool permits;
};

const CapabilityCase kCapabilityCases[] = {
    {"Everything", CoConditionItem::CapAll, true, true, true},
    {"Nothing", 0, false, false, false},
    {"StaffOnly", CoConditionItem::CapStaff, true, false, false},
    {"WeeksOnly", CoConditionItem::CapWeeks, false, true, false},
    {"PermitsOnly", CoConditionItem::CapPermits, false, false, true},
};

// Takes the parameter through WithParamInterface, because ConditionTest already brings the
// googletest base class and TestWithParam would add a second one.
class CapabilityGate : public ConditionTest, public testing::WithParamInterface<CapabilityCase>
{
};

} // namespace

// Checks both directions. The first half calls the setters of all groups and looks for the
// elements in the stored text; the second half lets the limited item read a file that holds every
// group.
TEST_P(CapabilityGate, OnlyTheKindsValuesAreStoredAndRead)
{
    const CapabilityCase& c = GetParam();
    auto item = makeItem(&owner, c.capabilities);
    item->SetAllStaffs(0);
    item->setLists({4}, {6});
    item->SetWeeks(0x0101);
    item->SetStaffPermit(1);
    item->SetTotalPermit(2);
    item->SetPermitPoint(1);
    ASSERT_EQ(store(*item), 1);

    const QString stored = text();
    // The space after each tag name matters: without it, a search for the Staff element would also
    // find StaffPermit.
    EXPECT_EQ(stored.contains(u"<AllStaffs "), c.staff);
    EXPECT_EQ(stored.contains(u"<Staff "), c.staff);
    EXPECT_EQ(stored.contains(u"<Except "), c.staff);
    EXPECT_EQ(stored.contains(u"<Weeks "), c.weeks);
    EXPECT_EQ(stored.contains(u"<StaffPermit "), c.permits);
    EXPECT_EQ(stored.contains(u"<TotalPermit "), c.permits);
    EXPECT_EQ(stored.contains(u"<PermitPoint "), c.permits);
    // The advanced flag belongs to no capability, so it is written even by an item that has none.
    EXPECT_TRUE(stored.contains(u"<IsHigh "));

    // A file holding every value: the item reads only what its kind uses.
    auto full = makeItem(&owner);
    full->SetAllStaffs(0);
    full->setLists({4}, {6});
    full->SetWeeks(0x0101);
    full->SetStaffPermit(1);
    full->SetTotalPermit(2);
    full->SetPermitPoint(1);
    // The file has its own name, given again to the load, so the limited item reads the full
    // values and not the file it wrote itself.
    ASSERT_EQ(store(*full, QStringLiteral("Full.xml")), 1);
    auto loaded = makeItem(&owner, c.capabilities);
    ASSERT_EQ(load(*loaded, QStringLiteral("Full.xml")), 1);
    // A group that is not read keeps its default: all staff, every day, and a permit of 0. With
    // WeeksOnly the item takes the mask 0x0101 from the file but still answers 1 here, though the
    // file says 0.
    EXPECT_EQ(loaded->GetAllStaffs(), c.staff ? 0 : 1);
    EXPECT_EQ(loaded->GetStaffList(), c.staff ? Ids{4} : Ids{});
    EXPECT_EQ(loaded->GetWeeks(), c.weeks ? 0x0101u : DWORD(CoConditionItem::kEveryDay));
    EXPECT_EQ(loaded->GetTotalPermit(), c.permits ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(ConditionItem, CapabilityGate, testing::ValuesIn(kCapabilityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConditionTest, StoringAllStaffDropsListsOfAnEarlierStore)
{
    auto item = makeItem(&owner);
    item->SetAllStaffs(0);
    item->setLists({3, 5, 8}, {9, 10});
    ASSERT_EQ(store(*item), 1);
    // Makes sure the element was there at first; otherwise its absence at the end would prove
    // nothing.
    ASSERT_TRUE(text().contains(u"<Staff "));

    // A shorter list leaves no leaves of the longer one behind.
    item->setLists({2}, {});
    // Marks the item by hand, so the second store meets a modified item whatever setLists does to
    // the flag.
    item->MarkModified();
    ASSERT_EQ(store(*item), 1);
    auto shorter = makeItem(&owner);
    ASSERT_EQ(load(*shorter), 1);
    EXPECT_EQ(shorter->GetStaffList(), (Ids{2}));
    EXPECT_EQ(shorter->GetExceptList(), Ids{});

    // The item still has staff 2 on its list, but with all staff chosen the lists have no meaning
    // and must leave the file.
    item->SetAllStaffs(1);
    ASSERT_EQ(store(*item), 1);
    EXPECT_FALSE(text().contains(u"<Staff "));
    EXPECT_FALSE(text().contains(u"<Except "));
}

namespace {

// A kind that derives the advanced-settings flag from its own values.
class ComputedHighItem : public ProbeConditionItem
{
  public:
    using ProbeConditionItem::ProbeConditionItem;
    // The store has to ask this virtual method for the flag. With days at 3 it answers 1 without
    // any setter having been called.
    BOOL GetIsHigh() const override { return days > 0 ? 1 : 0; }
};

} // namespace

TEST_F(ConditionTest, StoresTheAdvancedFlagTheKindComputes)
{
    CoItemPtr<ComputedHighItem> item(new ComputedHighItem(&owner));
    item->days = 3;
    ASSERT_EQ(store(*item), 1);
    // Loaded into a plain probe item, so the 1 has to come from the file and not from this
    // override.
    auto loaded = makeItem(&owner);
    ASSERT_EQ(load(*loaded), 1);
    EXPECT_EQ(loaded->GetIsHigh(), 1);
}

TEST_F(ConditionTest, SettersOutsideTheirRangeChangeNothing)
{
    auto item = makeItem(&owner);
    item->SetLevel(1);
    item->SetModified(0);
    // A refused value returns 0 and leaves both the level and the flag alone, on either side of
    // the range.
    EXPECT_EQ(item->SetLevel(3), 0);
    EXPECT_EQ(item->SetLevel(-1), 0);
    EXPECT_EQ(item->GetLevel(), 1);
    EXPECT_EQ(item->IsModified(), 0);
    // Setting the current value again counts as a success, yet it is no change and must not mark
    // the item.
    EXPECT_EQ(item->SetLevel(1), 1);
    EXPECT_EQ(item->IsModified(), 0) << "the same value";
}

TEST_F(ConditionTest, ApplyTemplateTurnsTemplatesIntoPeriodItemsAndMarksModified)
{
    auto item = makeItem(&owner);
    item->SetIsTemplate(0);
    item->SetModified(0);
    EXPECT_EQ(item->ApplyTemplate(0x07E80401), 1);
    EXPECT_EQ(item->GetIsTemplate(), 0);
    EXPECT_EQ(item->IsModified(), 1) << "even when it already was a period item";

    CoItemPtr<ProbeConditionSet> empty(new ProbeConditionSet(&owner));
    // Checked before the call, so that the mark seen afterwards is known to come from
    // ApplyTemplate and not from creating the set.
    EXPECT_EQ(empty->IsModified(), 0);
    empty->ApplyTemplate(0x07E80401);
    EXPECT_EQ(empty->IsModified(), 1) << "a set without items";

    CoItemPtr<ProbeConditionSet> set(new ProbeConditionSet(&owner));
    set->add();
    set->add();
    set->SetModified(0);
    set->ApplyTemplate(0x07E80401);
    // One call on the set must reach each item it holds, not only the set itself.
    for (int i = 0; i < set->GetCount(); ++i) {
        EXPECT_EQ(set->at(i)->GetIsTemplate(), 0);
        EXPECT_EQ(set->at(i)->IsModified(), 1);
    }
}

TEST_F(ConditionTest, CheckDutiesFindsEveryDutyAmongTheWardsLiveDuties)
{
    CoItemPtr<CoDuties> duties(new CoDuties(&owner));
    for (int id : {101, 102}) {
        CoItem* duty = nullptr;
        ASSERT_EQ(duties->AddNew(&duty), 1);
        duty->SetID(id);
    }
    auto item = makeItem(&owner);
    EXPECT_EQ(item->CheckDuties(), 1) << "no duties named";
    item->pattern = {101, 102, 101};
    // Naming no duties passes without a list, but named duties cannot pass when the ward has none
    // to look in.
    EXPECT_EQ(item->CheckDuties(), 0) << "no duty list to find them in";

    owner.duties = duties.get();
    EXPECT_EQ(item->CheckDuties(), 1);
    // 101 is found and 103 is not: a single missing duty is enough to fail the whole pattern.
    item->pattern = {101, 103};
    EXPECT_EQ(item->CheckDuties(), 0);
    item->pattern = {102};
    // Remove takes a position, so the id is looked up first. The pattern names only this duty, so
    // the result depends on it alone.
    duties->Remove(duties->IndexOfID(102));
    EXPECT_EQ(item->CheckDuties(), 0) << "a removed duty";

    // The ward's duties are asked for, never the common ones.
    owner.duties = nullptr;
    // The list still holds 101 as a live duty, so falling back to the common duties would give 1
    // here.
    owner.commonDuties = duties.get();
    item->pattern = {101};
    EXPECT_EQ(item->CheckDuties(), 0);
}

} // namespace coconditionitemtest
