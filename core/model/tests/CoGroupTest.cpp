/*
 * Checks group sets with their items, and the dated entries that place a staff member in an item
 * of a set. Two list types go through the archive in both forms, and the remaining tests look
 * entries up by set and date. One kind of lookup wants an entry dated exactly on the day, while
 * the other finds the entry in force and has fall-backs. Loading sorts the entries, which must not
 * mark anything as modified.
 */
#include "core/model/CoGroup.h"
#include "RoundTrip.h"
#include "core/model/CoDate.h"
#include "core/model/CoStaffGroup.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace cogrouptest {

namespace {

using vtest::TestOwner;

// Three dates in rising order with gaps between them, so that tests can ask for days before,
// between and after the entries.
const PackedDate kApr = CoDate(2024, 4, 1).Pack();
const PackedDate kJul = CoDate(2024, 7, 1).Pack();
const PackedDate kOct = CoDate(2024, 10, 1).Pack();

// Adds an entry through the group, which goes on holding it, and returns a plain pointer for
// comparing. Entries stand in the order of the calls until the group is sorted.
CoGroupHistory* addEntry(CoStaffGroup& group, int set, PackedDate date, int item)
{
    CoItem* raw = nullptr;
    group.AddNew(&raw);
    auto* entry = static_cast<CoGroupHistory*>(raw);
    entry->SetGroupSet(set);
    entry->SetDate(date);
    entry->SetGroupItem(item);
    return entry;
}

TEST(CoGroup, NewItemsAndSetsCarryDefaultNames)
{
    CoItemPtr<CoGroupSet> set(new CoGroupSet);
    EXPECT_EQ(set->GetType(), COT_GROUPSET);
    EXPECT_EQ(set->GetFullName(), QStringLiteral("新しいユニット"));
    EXPECT_EQ(set->GetName(), QStringLiteral("新ユニット"));
    CoItem* raw = nullptr;
    ASSERT_EQ(set->AddNew(&raw), 1);
    auto* item = static_cast<CoGroupItem*>(raw);
    EXPECT_EQ(item->GetType(), COT_GROUPITEM);
    EXPECT_EQ(item->GetFullName(), QStringLiteral("新しいアイテム"));
    EXPECT_EQ(item->GetName(), QStringLiteral("新アイテム"));
    EXPECT_EQ(item->GetParent(), set.get());
    EXPECT_EQ(item->IsModified(), 0);
    // Writing the name it already has leaves the item unmodified, and only the different name
    // after it sets the flag.
    item->SetName(QStringLiteral("新アイテム"));
    EXPECT_EQ(item->IsModified(), 0);
    item->SetName(QStringLiteral("A"));
    EXPECT_EQ(item->IsModified(), 1);
}

class GroupForm : public testing::TestWithParam<int>
{
};

// Runs two independent round trips. The first covers sets with named, default and no items, and
// the second covers staff groups, whose ID is that of the staff member instead of one given by
// AddNew.
TEST_P(GroupForm, GroupSetsAndStaffGroupsRoundTrip)
{
    TestOwner owner;
    CoItemPtr<CoGroupSets> sets(new CoGroupSets(&owner));
    CoItem* raw = nullptr;
    sets->AddNew(&raw);
    auto* set = static_cast<CoGroupSet*>(raw);
    set->SetFullName(QStringLiteral("チーム"));
    set->SetName(QStringLiteral("チ"));
    set->AddNew(&raw);
    static_cast<CoGroupItem*>(raw)->SetFullName(QStringLiteral("Ａチーム"));
    static_cast<CoGroupItem*>(raw)->SetName(QStringLiteral("Ａ"));
    set->AddNew(&raw);
    sets->AddNew(&raw); // a set with default names and no items

    auto loadedSets = vtest::roundTrip(*sets, new CoGroupSets(&owner), u"Groups", GetParam());
    ASSERT_EQ(loadedSets->GetCount(), 2);
    auto* back = static_cast<CoGroupSet*>(loadedSets->GetItem(0));
    EXPECT_EQ(back->GetFullName(), QStringLiteral("チーム"));
    EXPECT_EQ(back->GetName(), QStringLiteral("チ"));
    ASSERT_EQ(back->GetCount(), 2);
    // The first item of a set gets ID 101, so the numbering starts again within each set.
    auto* item = static_cast<CoGroupItem*>(back->GetByID(101));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetFullName(), QStringLiteral("Ａチーム"));
    EXPECT_EQ(item->GetName(), QStringLiteral("Ａ"));
    EXPECT_EQ(item->GetOwner(), &owner);
    EXPECT_EQ(static_cast<CoGroupItem*>(back->GetItem(1))->GetName(), QStringLiteral("新アイテム"));
    auto* plain = static_cast<CoGroupSet*>(loadedSets->GetItem(1));
    EXPECT_EQ(plain->GetFullName(), QStringLiteral("新しいユニット"));
    EXPECT_EQ(plain->GetCount(), 0);
    EXPECT_EQ(loadedSets->IsModified(), 0);

    CoItemPtr<CoStaffGroups> groups(new CoStaffGroups(&owner));
    groups->AddNew(&raw);
    raw->SetID(4711); // the staff member's ID
    addEntry(*static_cast<CoStaffGroup*>(raw), 101, kApr, 201);
    // Item 0 is stored on purpose: it records that from July on the member has no item in set 102.
    addEntry(*static_cast<CoStaffGroup*>(raw), 102, kJul, 0);
    auto loadedGroups = vtest::roundTrip(*groups, new CoStaffGroups(&owner), u"StaffGroups", GetParam());
    auto* group = static_cast<CoStaffGroup*>(loadedGroups->GetByID(4711));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetType(), COT_STAFFGROUP);
    ASSERT_EQ(group->GetCount(), 2);
    auto* entry = static_cast<CoGroupHistory*>(group->GetItem(0));
    EXPECT_EQ(entry->GetType(), COT_GROUPHISTORY);
    EXPECT_EQ(entry->GetGroupSet(), 101);
    EXPECT_EQ(entry->GetDate(), kApr);
    EXPECT_EQ(entry->GetGroupItem(), 201);
    // The item is 0, yet the set counts as present. Only HasGroupSet tells this entry apart from a
    // set without entries, for which the lookup also gives 0.
    EXPECT_EQ(group->GetGroupItemAt(102, kOct), 0);
    EXPECT_EQ(group->HasGroupSet(102), 1);
    EXPECT_EQ(loadedGroups->IsModified(), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, GroupForm, testing::Values(ARF_TEXT, ARF_BINARY),
                         [](const auto& info) { return info.param == ARF_TEXT ? "Text" : "Binary"; });

TEST(CoStaffGroup, GroupItemByDateWithFallBacks)
{
    CoItemPtr<CoStaffGroup> group(new CoStaffGroup);
    // The later entry of set 1 goes in first, and the sort has to bring April ahead of October
    // before the lookups. The entry of set 2 lies between them in time and must not affect set 1.
    addEntry(*group, 1, kOct, 12);
    addEntry(*group, 2, kJul, 21);
    addEntry(*group, 1, kApr, 11);
    group->SortByDate();
    const struct
    {
        // For set 1 the entry of April holds item 11 and that of October item 12. 30 September
        // still gives 11 and 1 October gives 12, while 1 March lies before both and falls back to
        // the earliest, 11.
        int set;
        CoDate date;
        int at;    // in force, or the set's earliest entry
        int exact; // dated exactly on the day
    } cases[] = {
        {1, CoDate(2024, 3, 1), 11, 0}, // before every entry of the set
        {1, CoDate(2024, 4, 1), 11, 11}, {1, CoDate(2024, 4, 2), 11, 0},
        {1, CoDate(2024, 9, 30), 11, 0}, {1, CoDate(2024, 10, 1), 12, 12},
        {1, CoDate(2030, 1, 1), 12, 0},  {2, CoDate(2024, 1, 1), 21, 0},
        {2, CoDate(2024, 7, 1), 21, 21}, {2, CoDate(2024, 12, 1), 21, 0},
        {3, CoDate(2024, 7, 1), 0, 0}, // no entry of the set
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << std::hex << c.date.Pack());
        EXPECT_EQ(group->GetGroupItemAt(c.set, c.date.Pack()), c.at);
        EXPECT_EQ(group->GetGroupItem(c.set, c.date.Pack()), c.exact);
        // The lookup with fall-backs is null only for set 3, which has no entries, whereas the
        // exact one is null on any day without an entry of its own.
        EXPECT_EQ(group->FindEntryAt(c.set, c.date.Pack()) != nullptr, c.set != 3);
        EXPECT_EQ(group->FindEntry(c.set, c.date.Pack()) != nullptr, c.exact != 0);
    }
    EXPECT_EQ(group->HasGroupSet(1), 1);
    EXPECT_EQ(group->HasGroupSet(3), 0);

    // Removed entries no longer count.
    group->Remove(group->IndexOf(group->FindEntry(2, kJul)));
    EXPECT_EQ(group->HasGroupSet(2), 0);
    EXPECT_EQ(group->GetGroupItemAt(2, kJul), 0);
}

// With two entries on the same date, the one in force is the one added last, but the exact lookup
// returns the one added first.
TEST(CoStaffGroup, TwoEntriesOfASetOnOneDate)
{
    CoItemPtr<CoStaffGroup> group(new CoStaffGroup);
    auto* first = addEntry(*group, 1, kJul, 11);
    auto* second = addEntry(*group, 1, kJul, 12);
    EXPECT_EQ(group->FindEntryAt(1, kJul), second);
    EXPECT_EQ(group->FindEntryAt(1, kOct), second);
    EXPECT_EQ(group->FindEntry(1, kJul), first);
}

TEST(CoStaffGroup, LoadSortsBySetThenDateWithoutMarking)
{
    TestOwner owner;
    CoItemPtr<CoStaffGroups> groups(new CoStaffGroups(&owner));
    CoItem* raw = nullptr;
    groups->AddNew(&raw);
    auto* group = static_cast<CoStaffGroup*>(raw);
    // Neither sets nor dates are in order here, so a sort by only one of the two keys would not
    // give the expected list.
    const std::vector<std::pair<int, PackedDate>> file = {
        {2, kOct}, {1, kJul}, {2, kApr}, {1, kOct}, {1, kApr}, {2, kJul},
    };
    for (const auto& [set, date] : file)
        addEntry(*group, set, date, set * 100);

    auto loaded = vtest::roundTrip(*groups, new CoStaffGroups(&owner), u"StaffGroups", ARF_TEXT);
    auto* back = static_cast<CoStaffGroup*>(loaded->GetItem(0));
    ASSERT_NE(back, nullptr);
    const std::vector<std::pair<int, PackedDate>> sorted = {
        {1, kApr}, {1, kJul}, {1, kOct}, {2, kApr}, {2, kJul}, {2, kOct},
    };
    ASSERT_EQ(back->GetCount(), int(sorted.size()));
    for (int i = 0; i < back->GetCount(); ++i) {
        auto* entry = static_cast<CoGroupHistory*>(back->GetItem(i));
        EXPECT_EQ(entry->GetGroupSet(), sorted[i].first) << i;
        EXPECT_EQ(entry->GetDate(), sorted[i].second) << i;
        // The order numbers are given out again after the sort and match the new positions,
        // starting from 1.
        EXPECT_EQ(entry->GetOrder(), i + 1);
    }
    // Sorting on load moves entries, but neither the group nor the list may look changed to the
    // user because of it.
    EXPECT_EQ(back->IsModified(), 0);
    EXPECT_EQ(loaded->IsModified(), 0);

    // A copy has its own entries.
    CoItem* copy = nullptr;
    ASSERT_EQ(back->Clone(&copy), 1);
    CoItemPtr<CoStaffGroup> clone(static_cast<CoStaffGroup*>(copy));
    ASSERT_EQ(clone->GetCount(), 6);
    // The entries are different objects, so changing one in the copy leaves the source alone.
    EXPECT_NE(clone->GetItem(0), back->GetItem(0));
    EXPECT_EQ(clone->GetGroupItemAt(2, kJul), 200);
}

} // namespace

} // namespace cogrouptest
