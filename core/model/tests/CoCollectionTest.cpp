/*
 * Exercises a collection of ordered children in memory and across a save and reload. Tests build
 * children with make() and add(), write them with store(), and read the file into a separate
 * collection with load(), so what was saved is checked apart from what is still held in memory. A
 * child has ID 0 until a successful store numbers it, so tests that look children up by ID store
 * first. Two static counters on ProbeItem reveal what the collection's own methods don't show:
 * stores rises with each child written, and live follows how many child objects exist.
 */
#include "CollectionFixture.h"
#include "core/model/CoSection.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace cocollectiontest {

namespace {

TEST_F(CollectionTest, AddNewPlacesAfterTheHighestOrder)
{
    auto items = make();
    ProbeItem* first = items->add(1);
    EXPECT_EQ(first->GetOrder(), 1);
    EXPECT_EQ(first->IsNew(), 1);
    // Adding sets the new flag on the child and the modified flag on the collection; the child
    // itself counts as modified only after an edit.
    EXPECT_EQ(first->IsModified(), 0);
    EXPECT_EQ(first->GetParent(), items.get());
    EXPECT_EQ(first->GetOwner(), &owner);
    EXPECT_EQ(items->IsModified(), 1);

    // Orders 3 and 7 leave gaps on purpose: the next child must get 7 + 1 = 8, where counting
    // children would give 3.
    first->SetOrder(3);
    items->add(2)->SetOrder(7);
    EXPECT_EQ(items->add(3)->GetOrder(), 8);
    EXPECT_EQ(items->GetCount(), 3);
}

TEST_F(CollectionTest, IndexOutsideTheLiveRangeChangesNothing)
{
    auto items = make();
    items->add(1);
    items->add(2);
    // One live child remains at index 0, so index 1 is the first one out of range although a
    // removed child was there a moment ago.
    items->Remove(1);
    // Clears the flag that the adds and the removal set, so the check at the end can tell whether
    // a refused call marked the collection.
    items->SetModified(0);
    for (int index : {-1, 1, 2, 100}) {
        EXPECT_EQ(items->GetItem(index), nullptr) << index;
        EXPECT_EQ(items->Remove(index), 0) << index;
        EXPECT_EQ(items->GetIsUseAt(index), 0) << index;
        EXPECT_EQ(items->SetIsUseAt(index, 0), 0) << index;
        EXPECT_EQ(items->Move(index, 0), 0) << index;
    }
    // -1 is left out here because Move takes it as the last place.
    for (int to : {1, 2, 100})
        EXPECT_EQ(items->Move(0, to), 0) << to;
    EXPECT_EQ(items->GetCount(), 1);
    EXPECT_EQ(items->IsModified(), 0);
    EXPECT_EQ(items->GetIsUseAt(0), 1);
}

TEST_F(CollectionTest, RemoveHidesTheChildUntilTheStoreDestroysIt)
{
    auto items = make();
    for (int v : {1, 2, 3})
        items->add(v);
    ASSERT_EQ(store(*items), 1);
    // Read before the removal, since index 0 names the next child afterwards.
    const int removedId = items->GetItem(0)->GetID();
    const int liveWithChildren = ProbeItem::live;

    ASSERT_EQ(items->Remove(0), 1);
    EXPECT_EQ(items->GetCount(), 2);
    EXPECT_EQ(items->GetByID(removedId), nullptr);
    EXPECT_EQ(items->IndexOfID(removedId), -1);
    EXPECT_EQ(items->IsModified(), 1);
    // The object outlives its removal: lookups no longer find it, but it stays allocated until a
    // store has dropped its element from the file.
    EXPECT_EQ(ProbeItem::live, liveWithChildren);

    ASSERT_EQ(store(*items), 1);
    EXPECT_EQ(ProbeItem::live, liveWithChildren - 1);
    EXPECT_TRUE(
        vtest::elementText(vtest::readText(folder.filePath(kFile)), "Probe", 99, removedId).isEmpty());
    EXPECT_EQ(ids(*load()), (std::vector<int>{102, 103}));
}

TEST_F(CollectionTest, MoveRenumbersEveryChildAndMarksTheCollection)
{
    auto items = make();
    for (int v : {1, 2, 3})
        items->add(v);
    // Makes the orders 1, 2, 9, so renumbering shows as 1, 2, 3 even when no child changes place.
    items->GetItem(2)->SetOrder(9);
    items->SetModified(0);

    // To the last place: no change of place, but still renumbered.
    ASSERT_EQ(items->Move(2, -1), 1);
    EXPECT_EQ(orders(*items), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(items->probe(2)->value, 3);
    EXPECT_EQ(items->IsModified(), 1);

    // Values 1, 2, 3 become 3, 1, 2, while the orders are handed out again by place and read 1, 2,
    // 3 as before.
    ASSERT_EQ(items->Move(2, 0), 1);
    EXPECT_EQ(items->probe(0)->value, 3);
    EXPECT_EQ(items->probe(1)->value, 1);
    EXPECT_EQ(orders(*items), (std::vector<int>{1, 2, 3}));
}

TEST_F(CollectionTest, LoadSortsByOrderKeepingEqualOrdersInItemIDOrder)
{
    // Children 101, 102 and 103 get orders 2, 1 and 1. Sorting puts 102 and 103 first, tied and so
    // in ID order, then 101; renumbering then turns 1, 1, 2 into 1, 2, 3.
    writeOrders({2, 1, 1});
    auto items = load();
    EXPECT_EQ(ids(*items), (std::vector<int>{102, 103, 101}));
    EXPECT_EQ(orders(*items), (std::vector<int>{1, 2, 3}));
    // Child 101 went from order 2 to 3 during the load, yet that alone does not make the
    // collection count as modified.
    EXPECT_EQ(items->IsModified(), 0);
    for (int i = 0; i < items->GetCount(); ++i) {
        EXPECT_EQ(items->GetItem(i)->IsNew(), 0);
        EXPECT_EQ(items->GetItem(i)->IsLoaded(), 1);
        EXPECT_EQ(items->GetItem(i)->GetOwner(), &owner);
        EXPECT_EQ(items->GetItem(i)->GetParent(), items.get());
    }
    EXPECT_EQ(items->probe(0)->value, 102);
}

TEST_F(CollectionTest, MissingOrderAndIsUseLeavesTakeThePreviousChildsValues)
{
    // The second element has neither Order nor IsUse, so it takes 5 and 0 from the first. The
    // equal orders keep 101 ahead of 102.
    writeFile(QStringLiteral("<Probe DataID=\"99\" ItemID=\"101\">\r\n"
                             "<Order DataID=\"-1\" ItemID=\"1\">5</Order>\r\n"
                             "<IsUse DataID=\"-1\" ItemID=\"1\">0</IsUse>\r\n"
                             "</Probe>\r\n"
                             "<Probe DataID=\"99\" ItemID=\"102\">\r\n"
                             "<Value DataID=\"-1\" ItemID=\"1\">7</Value>\r\n"
                             "</Probe>\r\n"));
    auto items = load();
    ASSERT_EQ(items->GetCount(), 2);
    EXPECT_EQ(items->GetIsUseAt(1), 0);
    EXPECT_EQ(ids(*items), (std::vector<int>{101, 102}));
    EXPECT_EQ(items->probe(1)->value, 7);
}

TEST_F(CollectionTest, StoreWritesOnlyModifiedAndNewChildrenUntilMarkModified)
{
    auto items = make();
    for (int v : {1, 2, 3})
        items->add(v);
    ASSERT_EQ(store(*items), 1);
    EXPECT_EQ(ProbeItem::stores, 3);

    auto loaded = load();
    // The counter adds up over stores, so it is reset before each one whose writes are counted.
    ProbeItem::stores = 0;
    loaded->probe(1)->SetValue(20);
    ASSERT_EQ(store(*loaded), 1);
    EXPECT_EQ(ProbeItem::stores, 1);

    ProbeItem::stores = 0;
    // Unlike SetModified(1), this reaches the children, which makes the next store write all
    // three.
    loaded->MarkModified();
    EXPECT_EQ(loaded->probe(0)->IsModified(), 1);
    ASSERT_EQ(store(*loaded), 1);
    EXPECT_EQ(ProbeItem::stores, 3);
}

TEST_F(CollectionTest, FlagsThroughLoadAndStore)
{
    auto items = make();
    ProbeItem* added = items->add(1);
    ASSERT_EQ(store(*items), 1);
    // A stored new child stays new, so every later store writes it again until a load.
    EXPECT_EQ(added->IsNew(), 1);
    EXPECT_EQ(added->IsModified(), 0);
    EXPECT_EQ(added->IsLoaded(), 1);
    EXPECT_EQ(added->GetID(), 101);
    EXPECT_EQ(items->IsModified(), 0);
    EXPECT_EQ(items->IsLoaded(), 1);
    ProbeItem::stores = 0;
    ASSERT_EQ(store(*items), 1);
    EXPECT_EQ(ProbeItem::stores, 1);

    auto loaded = load();
    EXPECT_EQ(loaded->probe(0)->IsNew(), 0);
    EXPECT_EQ(loaded->probe(0)->IsModified(), 0);
    ProbeItem::stores = 0;
    // After a load no child is new or modified, so the store succeeds without writing a child.
    ASSERT_EQ(store(*loaded), 1);
    EXPECT_EQ(ProbeItem::stores, 0);
}

TEST_F(CollectionTest, ModifiedFlagsOfCollectionAndChildren)
{
    auto items = make();
    items->add(1);
    items->add(2);
    items->SetModified(0);
    EXPECT_EQ(items->IsModified(), 0);

    items->probe(1)->SetValue(5);
    EXPECT_EQ(items->IsModified(), 1);
    // The two values act differently: 1 marks the collection and leaves its children alone, while
    // 0 also clears the edited child.
    items->SetModified(1);
    EXPECT_EQ(items->probe(0)->IsModified(), 0);
    items->SetModified(0);
    EXPECT_EQ(items->probe(1)->IsModified(), 0);
    EXPECT_EQ(items->IsModified(), 0);
}

TEST_F(CollectionTest, SetOwnerReachesRemovedChildrenToo)
{
    auto items = make();
    items->add(1);
    items->add(2);
    // Kept as a pointer because no index or ID leads to the child once it is removed.
    CoItem* removed = items->GetItem(0);
    items->Remove(0);
    TestOwner other;
    items->SetOwner(&other);
    EXPECT_EQ(items->GetOwner(), &other);
    EXPECT_EQ(items->GetItem(0)->GetOwner(), &other);
    EXPECT_EQ(removed->GetOwner(), &other);
}

TEST_F(CollectionTest, CloneCopiesChildrenAndPendingRemovals)
{
    auto items = make();
    for (int v : {1, 2, 3})
        items->add(v);
    ASSERT_EQ(store(*items), 1);
    // Leaves a removal pending, which the clone must carry along for its own store to drop element
    // 102.
    items->Remove(1);

    CoItem* raw = nullptr;
    ASSERT_EQ(items->Clone(&raw), 1);
    CoItemPtr<ProbeItems> copy(static_cast<ProbeItems*>(raw));
    EXPECT_EQ(copy->GetOwner(), &owner);
    EXPECT_EQ(ids(*copy), (std::vector<int>{101, 103}));
    EXPECT_NE(copy->GetItem(0), items->GetItem(0));
    EXPECT_EQ(copy->GetItem(0)->GetParent(), copy.get());
    EXPECT_EQ(copy->IsModified(), 1);

    // The copy is what a settings dialog saves: its removal reaches the file.
    copy->probe(0)->SetValue(10);
    ASSERT_EQ(store(*copy), 1);
    auto loaded = load();
    EXPECT_EQ(ids(*loaded), (std::vector<int>{101, 103}));
    EXPECT_EQ(loaded->probe(0)->value, 10);

    // Destroying the copy must not touch the source, which still has its two children and the
    // value 1 that the copy changed to 10.
    copy.reset();
    EXPECT_EQ(items->GetCount(), 2);
    EXPECT_EQ(items->probe(0)->value, 1);
}

TEST_F(CollectionTest, CopyFromReplacesChildren)
{
    auto source = make();
    source->add(1);
    source->add(2);
    auto target = make();
    target->add(9);
    ASSERT_EQ(target->CopyFrom(source.get()), 1);
    ASSERT_EQ(target->GetCount(), 2);
    EXPECT_EQ(target->probe(1)->value, 2);
    EXPECT_EQ(target->GetItem(1)->GetParent(), target.get());
}

TEST_F(CollectionTest, RemoveAllDeletesEveryChild)
{
    auto items = make();
    items->add(1);
    items->add(2);
    items->Remove(0);
    // Cleared so that the flag seen below can only come from RemoveAll.
    items->SetModified(0);
    ASSERT_EQ(items->RemoveAll(), 1);
    EXPECT_EQ(items->GetCount(), 0);
    EXPECT_EQ(items->IsModified(), 1);
    // The child removed earlier is gone as well, without a store in between.
    EXPECT_EQ(ProbeItem::live, liveBefore);
}

TEST_F(CollectionTest, CreateDetachedIsNotAdded)
{
    auto items = make();
    items->SetModified(0);
    CoItem* raw = nullptr;
    ASSERT_EQ(items->CreateDetached(&raw), 1);
    // The caller owns a detached child, as no collection holds it; it has the collection's owner
    // but no parent.
    CoItemPtr<CoItem> detached(raw);
    EXPECT_EQ(detached->GetParent(), nullptr);
    EXPECT_EQ(detached->GetOwner(), &owner);
    EXPECT_EQ(items->GetCount(), 0);
    EXPECT_EQ(items->IsModified(), 0);
    EXPECT_EQ(items->CreateDetached(nullptr), 0);
}

// A fresh collection hands out IDs from 101 in order of storing.
TEST_F(CollectionTest, FirstStoreHandsOutIDsFrom101)
{
    auto items = make();
    ProbeItem* a = items->add(1);
    ASSERT_EQ(store(*items), 1);
    EXPECT_EQ(a->GetID(), 101);
    ProbeItem* b = items->add(2);
    ProbeItem* c = items->add(3);
    // The first child is still new and is written again here, but uses up no further number, so
    // the other two get 102 and 103.
    ASSERT_EQ(store(*items), 1);
    EXPECT_EQ(b->GetID(), 102);
    EXPECT_EQ(c->GetID(), 103);
}

} // namespace

// A child that was never stored has ID 0, like every other such child: 0 names none of them.
TEST_F(CollectionTest, IDZeroFindsNoChild)
{
    auto items = make();
    items->add(1);
    ASSERT_EQ(store(*items), 1);
    items->add(2);
    // Makes sure a child with ID 0 really is present, otherwise the failed lookups below would
    // prove nothing.
    ASSERT_EQ(items->GetItem(1)->GetID(), 0);
    EXPECT_EQ(items->GetByID(0), nullptr);
    EXPECT_EQ(items->IndexOfID(0), -1);
    EXPECT_EQ(items->GetByID(101), items->GetItem(0));

    // The same rule on a collection that also answers for an ID nobody added: 1 is found, 0 is
    // not.
    CoItemPtr<CoSections> sections(new CoSections(&owner));
    CoItem* unsaved = nullptr;
    sections->AddNew(&unsaved);
    ASSERT_EQ(unsaved->GetID(), 0);
    EXPECT_EQ(sections->GetByID(0), nullptr);
    EXPECT_NE(sections->GetByID(1), nullptr); // the common ward
}

} // namespace cocollectiontest
