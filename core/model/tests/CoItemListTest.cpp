/*
 * Checks a list that refers to items owned by another collection, as a selection does. The fixture
 * fills a collection with three items and a list with the same pointers in reverse. The tests then
 * look items up, move, remove and copy entries, and confirm that the items, their order, flags and
 * owner stay as the collection left them. ProbeItem::live, a count of living items, shows whether
 * a list operation freed or created one.
 */
#include "core/model/CoItemList.h"
#include "CollectionFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace coitemlisttest {

namespace {

class ItemListTest : public CollectionTest
{
  protected:
    void SetUp() override
    {
        CollectionTest::SetUp();
        items = make();
        // The items get the IDs 101, 102 and 103.
        for (int v : {1, 2, 3})
            items->add(v)->SetID(100 + v);
        // Adding items may leave the collection marked, and the move test needs it to start
        // unmodified.
        items->SetModified(0);
        list.reset(new CoItemList(&owner));
        // Reversed, so that list index 0 is collection index 2. A lookup that confused the two
        // positions would fail.
        for (int i = 2; i >= 0; --i)
            list->Add(items->GetItem(i));
    }
    void TearDown() override
    {
        // The list goes first because its pointers refer to items that the collection frees.
        list.reset();
        items.reset();
        CollectionTest::TearDown();
    }

    CoItemPtr<ProbeItems> items;
    CoItemPtr<CoItemList> list;
};

TEST_F(ItemListTest, LooksUpThePointersLikeChildren)
{
    EXPECT_EQ(list->GetType(), COT_ITEMLIST);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetItem(0), items->GetItem(2));
    EXPECT_EQ(list->GetItem(3), nullptr);
    EXPECT_EQ(list->GetByID(102), items->GetItem(1));
    // ID 101 belongs to collection index 0, which is the last of three entries in the list.
    EXPECT_EQ(list->IndexOfID(101), 2);
    EXPECT_EQ(list->IndexOf(items->GetItem(2)), 0);
    EXPECT_EQ(list->Add(nullptr), 0);
    EXPECT_EQ(list->GetCount(), 3);
    // The items still belong to their collection.
    EXPECT_EQ(list->GetItem(0)->GetParent(), items.get());
}

TEST_F(ItemListTest, NeverFreesStoresOrCreatesItems)
{
    const int live = ProbeItem::live;
    EXPECT_EQ(list->RemoveAt(0), 1);
    EXPECT_EQ(list->RemoveAt(5), 0);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->Remove(0), 0);
    EXPECT_EQ(list->SortByOrder(), 0);
    // A non-null start value proves that the refused call itself sets the pointer to null.
    CoItem* made = reinterpret_cast<CoItem*>(1);
    EXPECT_EQ(list->AddNew(&made), 0);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(list->CreateDetached(&made), 0);
    EXPECT_EQ(made, nullptr);

    CoArchiveNode root;
    root.Name = u"Memory";
    root.DataID = DFK_MEMORY;
    root.ItemID = 1;
    CoArchive archive;
    // The second argument 0 opens the tree for storing, so anything the list wrote would appear as
    // a child of root.
    archive.OpenTree(root, 0);
    EXPECT_EQ(list->Serialize(&archive), 0);
    EXPECT_TRUE(root.Children.empty());

    EXPECT_EQ(list->Clear(), 1);
    EXPECT_EQ(list->GetCount(), 0);
    list->Add(items->GetItem(0));
    EXPECT_EQ(list->RemoveAll(), 1);
    EXPECT_EQ(list->GetCount(), 0);
    list.reset();
    EXPECT_EQ(ProbeItem::live, live);
    EXPECT_EQ(items->GetCount(), 3);
}

TEST_F(ItemListTest, MoveKeepsTheItemsOrder)
{
    // Position -1 means the end: the IDs 103, 102, 101 become 102, 101, 103. The item keeps order
    // 3, which is its place in the collection. Position 3 is refused below, as the last index is
    // 2.
    ASSERT_EQ(list->Move(0, -1), 1);
    EXPECT_EQ(list->GetItem(2), items->GetItem(2));
    EXPECT_EQ(items->GetItem(2)->GetOrder(), 3);
    EXPECT_EQ(items->GetItem(0)->GetOrder(), 1);
    EXPECT_EQ(items->IsModified(), 0);
    EXPECT_EQ(list->Move(0, 3), 0);
}

// A selection must not change the flags or owner of objects that belong to a collection,
// or a save of that collection would miss edits.
TEST_F(ItemListTest, ListFlagsAndOwnerStayWithTheList)
{
    items->probe(0)->SetValue(50);
    // Clearing the mark of the list must not reach the edited item, and marking the list must not
    // reach an unedited one.
    list->SetModified(0);
    EXPECT_EQ(items->probe(0)->IsModified(), 1);
    list->MarkModified();
    EXPECT_EQ(items->probe(1)->IsModified(), 0);
    TestOwner other;
    list->SetOwner(&other);
    EXPECT_EQ(list->GetOwner(), &other);
    EXPECT_EQ(items->GetItem(0)->GetOwner(), &owner);
}

TEST_F(ItemListTest, CloneAndCopyShareThePointers)
{
    CoItem* raw = nullptr;
    ASSERT_EQ(list->Clone(&raw), 1);
    CoItemPtr<CoItemList> clone(static_cast<CoItemList*>(raw));
    EXPECT_EQ(clone->GetOwner(), &owner);
    ASSERT_EQ(clone->GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(clone->GetItem(i), list->GetItem(i));

    // Starts without an owner and empty, so the entries and the order 4 found below can come from
    // CopyFrom alone.
    CoItemPtr<CoItemList> copy(new CoItemList(nullptr));
    list->SetOrder(4);
    ASSERT_EQ(copy->CopyFrom(list.get()), 1);
    EXPECT_EQ(copy->GetCount(), 3);
    EXPECT_EQ(copy->GetOrder(), 4);
    EXPECT_EQ(copy->GetItem(1), items->GetItem(1));
    // The source is a collection too, but of another class, so the copy is refused.
    EXPECT_EQ(copy->CopyFrom(items.get()), 0);

    const int live = ProbeItem::live;
    clone.reset();
    copy.reset();
    EXPECT_EQ(ProbeItem::live, live);
}

} // namespace

} // namespace coitemlisttest
