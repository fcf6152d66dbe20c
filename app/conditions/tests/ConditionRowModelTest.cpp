/*
 * Checks the model that turns a flat row number into a group and item, and back again. A group
 * takes one row for itself and, while expanded, one more for each of its items. Groups are
 * addressed by index, while the kind is a separate value stored with each. Most tests start from
 * their own copy of the same four groups, so changes in one never reach another.
 */
#include "app/conditions/ConditionRowModel.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace conditionrowmodeltest {

namespace {

// Groups: 0 expanded with 2 items, 1 collapsed with 3 items, 2 expanded and empty, 3 expanded with 1.
ConditionRowModel sample()
{
    ConditionRowModel m;
    // The arguments are index, kind, expanded and item count. Kinds differ from indexes, so mixing
    // up the two shows.
    m.Append(0, 1, 1, 2);
    m.Append(1, 2, 0, 3);
    m.Append(2, 3, 1, 0);
    m.Append(3, 5, 1, 1);
    return m;
}

TEST(ConditionRowModel, LocatesEveryRowWithItsFlags)
{
    const ConditionRowModel m = sample();
    struct Case
    {
        int row;
        bool found;
        int flags, group, item;
    } cases[] = {
        {-1, false, 0, 0, 0},
        {0, true, CRF_SET | CRF_EXPANDED, 0, 0},
        {1, true, CRF_ITEM | CRF_FIRST, 0, 0},
        {2, true, CRF_ITEM | CRF_LAST, 0, 1},
        {3, true, CRF_SET | CRF_COLLAPSED, 1, 0},
        {4, true, CRF_SET | CRF_EXPANDED | CRF_EMPTY, 2, 0},
        {5, true, CRF_SET | CRF_EXPANDED, 3, 0},
        {6, true, CRF_ITEM | CRF_FIRST | CRF_LAST, 3, 0},
        {7, false, 0, 0, 0},
    };
    // 3 + 1 + 1 + 2 rows; the three items of collapsed group 1 are left out.
    EXPECT_EQ(m.RowCount(), 7);
    for (const Case& c : cases) {
        ConditionRowModel::Place p;
        ASSERT_EQ(m.Locate(c.row, &p), c.found) << "row " << c.row;
        if (!c.found)
            continue;
        EXPECT_EQ(p.flags, c.flags) << "row " << c.row;
        EXPECT_EQ(p.group, c.group) << "row " << c.row;
        EXPECT_EQ(p.item, c.item) << "row " << c.row;
        // The way back: the place just found must lead to the same row.
        EXPECT_EQ(m.RowOf(p.flags, p.group, p.item), c.row) << "row " << c.row;
    }
}

TEST(ConditionRowModel, EmptyModelHasNoRows)
{
    ConditionRowModel m;
    EXPECT_EQ(m.RowCount(), 0);
    // A null place is accepted here, as there is no row to report.
    EXPECT_FALSE(m.Locate(0, nullptr));
    EXPECT_EQ(m.RowOf(CRF_SET, 0, 0), 0);
}

TEST(ConditionRowModel, AppendSkipsAGroupAlreadyListed)
{
    ConditionRowModel m = sample();
    // Index 2 is taken, so its kind stays 3 and the result is still four groups.
    EXPECT_EQ(m.Append(2, 9, 1, 4), 4);
    EXPECT_EQ(m.KindOf(2), 3);
    EXPECT_EQ(m.Append(4, 9, 0, 4), 5);
    // The new group is collapsed, so its four items add only one row to the seven.
    EXPECT_EQ(m.RowCount(), 8);
}

TEST(ConditionRowModel, CountsFollowAddsRemovesAndExpansion)
{
    ConditionRowModel m = sample();
    m.AddItem(1);
    EXPECT_EQ(m.ItemCountOf(1), 4);
    EXPECT_EQ(m.RowCount(), 7); // collapsed: its items are not rows
    m.Expand(1);
    // Group 1 now shows its four items: 7 + 4.
    EXPECT_EQ(m.RowCount(), 11);
    m.RemoveItem(2); // never below 0
    EXPECT_EQ(m.ItemCountOf(2), 0);
    m.Collapse(0);
    // Group 0 hides its two items: 11 - 2.
    EXPECT_EQ(m.RowCount(), 9);
    m.Expand(7); // outside: nothing
    m.AddItem(-1);
    EXPECT_EQ(m.RowCount(), 9);
}

TEST(ConditionRowModel, AddItemOfKindCountsIntoTheFirstEntryOrAppends)
{
    ConditionRowModel m = sample();
    // Takes a kind, not an index: kind 5 sits at index 3.
    m.AddItemOfKind(5);
    EXPECT_EQ(m.ItemCountOf(3), 2);
    // No group has kind 12, so one is added at the end, expanded and already holding the item.
    m.AddItemOfKind(12);
    ASSERT_EQ(m.GroupCount(), 5);
    EXPECT_EQ(m.KindOf(4), 12);
    EXPECT_EQ(m.ItemCountOf(4), 1);
    EXPECT_TRUE(m.IsExpanded(4));
}

TEST(ConditionRowModel, SwapAndRemoveMoveWholeEntries)
{
    ConditionRowModel m = sample();
    m.SwapGroups(0, 1);
    EXPECT_EQ(m.KindOf(0), 2);
    EXPECT_FALSE(m.IsExpanded(0));
    EXPECT_EQ(m.ItemCountOf(0), 3);
    EXPECT_EQ(m.KindOf(1), 1);
    EXPECT_TRUE(m.IsExpanded(1));
    EXPECT_EQ(m.ItemCountOf(1), 2);
    m.SwapGroups(0, 9); // outside: nothing
    EXPECT_EQ(m.KindOf(0), 2);
    m.RemoveGroup(0);
    EXPECT_EQ(m.GroupCount(), 3);
    EXPECT_EQ(m.KindOf(0), 1);
    // The removed group was the collapsed one, a single row, so 7 - 1; the groups after it move
    // down one index.
    EXPECT_EQ(m.RowCount(), 6);
}

} // namespace

} // namespace conditionrowmodeltest
