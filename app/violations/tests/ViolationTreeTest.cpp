// The violation window's tree: the pruning, the hint items dropped, the counts per level, the
// rows with their flags, and the expansion of sets and items.
#include "app/violations/ViolationTree.h"
#include "app/violations/tests/ViolationFixture.h"
#include "testing/FakeWard.h"

#include <gtest/gtest.h>

#include <string>

// A namespace of its own: the test files of an area compile together as one unit.
namespace violationtreetest {

namespace {

using violtest::ListBuilder;

class ViolationTreeTest : public ::testing::Test
{
  protected:
    // Set A: an item of level 0 with two violations (one allowed), an empty item, a hint item
    // and an item of level 1. Set B: empty items only. Set C: a hint item only. Set D: an item
    // whose condition item is gone, and one of level 2 with an allowed violation.
    void SetUp() override
    {
        CoWarningSet* a = list.set(QStringLiteral("A"));
        list.warnings(list.item(a, QStringLiteral("a0"), 0), {0, 3});
        list.item(a, QStringLiteral("empty"), 1);
        list.warnings(list.item(a, QStringLiteral("hint"), 2, true), {2});
        list.warnings(list.item(a, QStringLiteral("a1"), 1), {1});
        CoWarningSet* b = list.set(QStringLiteral("B"));
        list.item(b, QStringLiteral("b0"), 0);
        list.item(b, QString());
        CoWarningSet* c = list.set(QStringLiteral("C"));
        list.warnings(list.item(c, QStringLiteral("hint"), 0, true), {0, 0});
        CoWarningSet* d = list.set(QStringLiteral("D"));
        list.warnings(list.item(d, QString()), {1});
        list.warnings(list.item(d, QStringLiteral("d2"), 2), {3});
        tree.Update(list.list());
    }
    // The visible rows as text: kind and name, flags of position and expansion.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        ViolationRow row;
        for (int r = 0; tree.Locate(r, &row); ++r) {
            std::string s;
            if (row.flags & VRF_SET)
                s = "set " + row.set->GetConditionSet()->GetName().toStdString();
            else if (row.flags & VRF_ITEM)
                s = "item " + (row.item->GetConditionItem()
                                   ? row.item->GetConditionItem()->GetName().toStdString()
                                   : std::string("-"));
            else
                s = "warning " + row.warning->GetName().toStdString();
            s += (row.flags & VRF_FIRST ? " first" : "");
            s += (row.flags & VRF_LAST ? " last" : "");
            s += (row.flags & VRF_EXPANDED ? " open" : "");
            s += (row.flags & VRF_COLLAPSED ? " closed" : "");
            s += (row.flags & VRF_EMPTY ? " empty" : "");
            s += (row.flags & VRF_PARENTHASNEXT ? " next" : "");
            out.push_back(s);
        }
        return out;
    }

    vtest::FakeWard ward;
    ListBuilder list{&ward};
    ViolationTree tree;
};

TEST_F(ViolationTreeTest, PrunesEmptyEntriesAndHintItemsAndKeepsTheRest)
{
    const std::vector<std::string> expected{
        "set A first open",
        "item a0 first open",
        "warning 違反1 first next",
        "warning 違反2 last next",
        "item a1 last open",
        "warning 違反1 first last",
        "set C open empty", // its only item was a hint item
        "set D last open",
        "item - first open", // the condition item is gone
        "warning 違反1 first last next",
        "item d2 last open",
        "warning 違反1 first last",
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(tree.VisibleRowCount(), int(expected.size()));
    // The list itself is pruned, which is what the paper prints later.
    ASSERT_EQ(list.list()->GetCount(), 3);
    EXPECT_EQ(static_cast<CoCollection*>(list.list()->GetItem(0))->GetCount(), 2);
    EXPECT_EQ(static_cast<CoCollection*>(list.list()->GetItem(1))->GetCount(), 0);
}

// Allowed violations count apart; an item without its condition counts at level 0.
TEST_F(ViolationTreeTest, CountsPerLevelKeepTheAllowedApart)
{
    struct Case
    {
        int level, shown, allowed;
    } cases[] = {{0, 2, 1}, {1, 1, 0}, {2, 0, 1}, {3, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(tree.Shown(c.level), c.shown) << c.level;
        EXPECT_EQ(tree.Allowed(c.level), c.allowed) << c.level;
    }
}

TEST_F(ViolationTreeTest, CollapsingHidesTheChildrenAndKeepsTheirOwnState)
{
    ASSERT_EQ(tree.VisibleRowCount(), 12);
    EXPECT_FALSE(tree.Toggle(2)) << "a violation row";
    EXPECT_FALSE(tree.Toggle(12)) << "past the last row";
    EXPECT_FALSE(tree.Toggle(-1));
    ASSERT_TRUE(tree.Toggle(1)); // item a0
    EXPECT_EQ(tree.VisibleRowCount(), 10);
    EXPECT_EQ(tree.FullIndex(2), 4) << "item a1 after the hidden violations";
    ASSERT_TRUE(tree.Toggle(0)); // set A
    EXPECT_EQ(tree.VisibleRowCount(), 7);
    EXPECT_EQ(rows()[0], "set A first closed");
    EXPECT_EQ(tree.FullIndex(1), 6);
    ViolationRow row;
    ASSERT_TRUE(tree.NodeOfRow(tree.FullIndex(1), &row));
    EXPECT_EQ(row.set->GetConditionSet()->GetName(), QStringLiteral("C"));
    ASSERT_TRUE(tree.Toggle(0));
    EXPECT_EQ(tree.VisibleRowCount(), 10);
    EXPECT_EQ(rows()[1], "item a0 first closed") << "the item kept its own state";
    // An empty set toggles without a visible change.
    ASSERT_TRUE(tree.Toggle(4));
    EXPECT_EQ(rows()[4], "set C closed empty");
    EXPECT_EQ(tree.VisibleRowCount(), 10);
    // The last row, then none.
    EXPECT_EQ(tree.FullIndex(9), 11);
    EXPECT_EQ(tree.FullIndex(10), -1);
    EXPECT_FALSE(tree.Locate(10, &row));
    EXPECT_FALSE(tree.NodeOfRow(12, &row));
    EXPECT_FALSE(tree.NodeOfRow(-1, &row));
}

TEST_F(ViolationTreeTest, AnUpdateRebuildsEverythingExpandedAndANullListEmptiesIt)
{
    tree.Toggle(0);
    tree.Toggle(1);
    // The set that held only a hint item is empty now, and goes with the pruning.
    tree.Update(list.list());
    EXPECT_EQ(tree.VisibleRowCount(), 11);
    EXPECT_EQ(rows()[0], "set A first open");
    tree.Update(nullptr);
    EXPECT_EQ(tree.VisibleRowCount(), 0);
    EXPECT_EQ(tree.Shown(0), 0);
    EXPECT_EQ(tree.Allowed(0), 0);
    ViolationRow row;
    EXPECT_FALSE(tree.Locate(0, &row));
}

} // namespace

} // namespace violationtreetest
