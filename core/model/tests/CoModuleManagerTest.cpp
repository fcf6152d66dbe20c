/*
 * Checks how a list of condition modules is filled, stored and then used to make condition sets by
 * kind number. A probe module announces its kinds, a record ties it to a file and folder, and
 * BindModule turns the two into list entries or refreshes entries already there. CoConditionSets
 * reaches the modules through the manager given to SetManager, so that call comes before AddKind
 * or a load. Entries are also written by hand, with SetInterface in place of a bind, where a test
 * needs a list that binding would not produce. The managers and the sets are created with the
 * fixture's one owner.
 */
#include "ConditionFixture.h"

#include "core/model/CoMissingCondition.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleManager.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace comodulemanagertest {

namespace {

using Manager = CoItemPtr<CoModuleManager>;

// The cast is unchecked: it holds because the manager's entries are CoConditionModule objects,
// which addEntry relies on as well.
CoConditionModule* entryAt(const CoModuleManager& manager, int index)
{
    return static_cast<CoConditionModule*>(manager.GetItem(index));
}

// Builds an entry as if it had been read from a stored list: file, folder, index and kind are set,
// but no interface. Such an entry already counts as in use, so tests call SetIsUse(0) where they
// need the opposite. The entry is returned so that a caller can chain SetInterface onto it.
CoConditionModule* addEntry(CoModuleManager& manager, const QString& file, const QString& path, int no,
                            int kind)
{
    CoItem* item = nullptr;
    manager.AddNew(&item);
    auto* entry = static_cast<CoConditionModule*>(item);
    entry->SetFile(file);
    entry->SetPath(path);
    entry->SetNo(no);
    entry->SetContentID(kind);
    return entry;
}

class ModuleTest : public ConditionTest
{
  protected:
    Manager makeManager() { return Manager(new CoModuleManager(&owner)); }
    // The folder is fixed, so two records differ by file name and interface alone. A null
    // interface is allowed and stands for a module that offers nothing to bind.
    CoItemPtr<ProbeModuleInfo> record(CoModuleInterface* moduleInterface,
                                      const QString& file = QStringLiteral("Nolsen.so"))
    {
        return CoItemPtr<ProbeModuleInfo>(
            new ProbeModuleInfo(moduleInterface, file, QStringLiteral("/opt/vantor/bin")));
    }
};

} // namespace

// The index passed to the module starts at 0 while the order starts at 1, so kind 11 becomes index
// 0 with order 1 and kind 12 becomes index 1 with order 2.
TEST_F(ModuleTest, BindingListsEachKindOnceAndRebindingAddsNothing)
{
    ProbeModule module({11, 12});
    auto info = record(&module);
    auto manager = makeManager();

    ASSERT_EQ(manager->BindModule(info.get()), 1);
    ASSERT_EQ(manager->GetCount(), 2);
    EXPECT_EQ(manager->IsModified(), 1);
    for (int no = 0; no < 2; ++no) {
        CoConditionModule* entry = entryAt(*manager, no);
        EXPECT_EQ(entry->GetFile(), QStringLiteral("Nolsen.so"));
        EXPECT_EQ(entry->GetPath(), QStringLiteral("/opt/vantor/bin"));
        EXPECT_EQ(entry->GetNo(), no);
        EXPECT_EQ(entry->GetContentID(), 11 + no);
        EXPECT_EQ(entry->GetInterface(), &module);
        EXPECT_EQ(entry->GetModule(), info.get());
        EXPECT_EQ(entry->GetIsUse(), 1);
        EXPECT_EQ(entry->GetOrder(), no + 1);
    }

    // The list as the next session reads it, bound again.
    ASSERT_EQ(store(*manager, QStringLiteral("ConditionManager.xml")), 1);
    auto reread = makeManager();
    ASSERT_EQ(load(*reread, QStringLiteral("ConditionManager.xml")), 1);
    ASSERT_EQ(reread->GetCount(), 2);
    EXPECT_EQ(entryAt(*reread, 1)->GetContentID(), 12);
    EXPECT_EQ(entryAt(*reread, 1)->GetInterface(), nullptr) << "pointers are not stored";
    // The first bind finds the stored entries by file, folder and index and gives them their
    // pointers again; the second finds them already bound. Both report success, and the count
    // staying at 2 shows that neither appended a copy.
    ASSERT_EQ(reread->BindModule(info.get()), 1);
    ASSERT_EQ(reread->BindModule(info.get()), 1);
    EXPECT_EQ(reread->GetCount(), 2);
    EXPECT_EQ(entryAt(*reread, 1)->GetInterface(), &module);
}

// The listed kind takes no part in the match. Two entries carry the outdated kind 0 and are still
// recognised, while one with a valid kind but a differently cased file name is passed over.
TEST_F(ModuleTest, BindingMatchesFileFolderAndIndexExactly)
{
    ProbeModule module({10, 11});
    auto info = record(&module);
    auto manager = makeManager();
    // Index 1 is deliberately listed ahead of index 0. Binding has to go by the stored index and
    // not by list position, so this entry gets kind 11, the second of {10, 11}.
    CoConditionModule* second = addEntry(*manager, info->GetFile(), info->GetPath(), 1, 0);
    CoConditionModule* unused = addEntry(*manager, info->GetFile(), info->GetPath(), 0, 0);
    unused->SetIsUse(0);
    CoConditionModule* otherCase = addEntry(*manager, QStringLiteral("nolsen.so"), info->GetPath(), 0, 11);

    ASSERT_EQ(manager->BindModule(info.get()), 1);
    EXPECT_EQ(manager->GetCount(), 3) << "both kinds were listed";
    EXPECT_EQ(second->GetInterface(), &module);
    EXPECT_EQ(second->GetContentID(), 11);
    // Not in use: no interface, but the kind and the module are brought up to date.
    EXPECT_EQ(unused->GetInterface(), nullptr);
    EXPECT_EQ(unused->GetContentID(), 10);
    EXPECT_EQ(unused->GetModule(), info.get());
    EXPECT_EQ(otherCase->GetModule(), nullptr) << "file names compare case-sensitively";
}

TEST_F(ModuleTest, BindingAddsOnlyTheKindsNotYetListed)
{
    ProbeModule module({10, 11});
    auto info = record(&module);
    auto manager = makeManager();
    // Only index 1 is listed beforehand, so binding appends index 0 behind it. List position and
    // index then disagree: position 1 holds index 0 with kind 10.
    addEntry(*manager, info->GetFile(), info->GetPath(), 1, 11);
    ASSERT_EQ(manager->BindModule(info.get()), 1);
    ASSERT_EQ(manager->GetCount(), 2);
    EXPECT_EQ(entryAt(*manager, 1)->GetNo(), 0);
    EXPECT_EQ(entryAt(*manager, 1)->GetContentID(), 10);
}

TEST_F(ModuleTest, AModuleWithoutInterfaceLeavesTheListAlone)
{
    auto info = record(nullptr);
    auto manager = makeManager();
    addEntry(*manager, info->GetFile(), info->GetPath(), 0, 11);
    // Cleared after the entry is added, so that a set flag further down could only come from
    // BindModule.
    manager->SetModified(0);
    EXPECT_EQ(manager->BindModule(info.get()), 0);
    EXPECT_EQ(manager->GetCount(), 1);
    EXPECT_EQ(manager->IsModified(), 0);
    EXPECT_EQ(entryAt(*manager, 0)->GetModule(), nullptr);
}

TEST_F(ModuleTest, CreateObjectTakesTheFirstEntryInUseWhateverItsOrder)
{
    ProbeModule first({5});
    ProbeModule second({5, 6});
    auto manager = makeManager();
    CoConditionModule* a = addEntry(*manager, QStringLiteral("A.so"), QString(), 0, 5);
    a->SetInterface(&first);
    // This entry comes first in the list and has a working interface, so being out of use is what
    // makes the search for kind 5 go on to the next one.
    a->SetIsUse(0);
    CoConditionModule* b = addEntry(*manager, QStringLiteral("B.so"), QString(), 0, 5);
    b->SetInterface(&second);
    a->SetOrder(2);
    b->SetOrder(1);
    CoConditionModule* unbound = addEntry(*manager, QStringLiteral("C.so"), QString(), 1, 6);

    CoItemPtr<CoItem> made(manager->CreateObject(5));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), COT_CONDITIONSET);
    EXPECT_TRUE(first.created.empty());
    EXPECT_EQ(second.created, std::vector<int>{0});

    // Null is the answer both for an entry without an interface and, further down, for kind 9,
    // which no entry lists. Callers cannot tell the two apart by the result.
    EXPECT_EQ(manager->CreateObject(6), nullptr) << "the entry in use has no interface";
    unbound->SetInterface(&second);
    CoItemPtr<CoItem> six(manager->CreateObject(6));
    EXPECT_NE(six, nullptr);
    EXPECT_EQ(second.created, (std::vector<int>{0, 1}));
    EXPECT_EQ(manager->CreateObject(9), nullptr);
}

TEST_F(ModuleTest, ModuleMadeSetsAreFreedThroughTheirOwnDelete)
{
    ProbeModule module({5, 6});
    auto manager = makeManager();
    addEntry(*manager, QStringLiteral("A.so"), QString(), 0, 5)->SetInterface(&module);
    addEntry(*manager, QStringLiteral("A.so"), QString(), 1, 6)->SetInterface(&module);
    // The live counters are shared by all probe objects, so the test compares against a starting
    // value instead of zero.
    const int before = ProbeConditionSet::live;
    {
        // The inner scope destroys the collection while the manager and the module still exist, so
        // the counts below show what its destruction alone has freed.
        CoItemPtr<CoConditionSets> sets(new CoConditionSets(&owner));
        sets->SetManager(manager.get());
        CoItem* five = nullptr;
        ASSERT_EQ(sets->AddKind(5, &five), 1);
        CoItem* six = nullptr;
        ASSERT_EQ(sets->AddKind(6, &six), 1);
        // One of the two sets gets an item, so the test covers a set with contents as well as an
        // empty one, and the item has to go together with its set.
        static_cast<ProbeConditionSet*>(five)->add();
        EXPECT_EQ(ProbeConditionSet::live, before + 2);
        EXPECT_EQ(ProbeConditionItem::live, itemsBefore + 1);
    }
    EXPECT_EQ(ProbeConditionSet::live, before);
    EXPECT_EQ(ProbeConditionItem::live, itemsBefore);
}

TEST_F(ModuleTest, AddKindGivesTheKindIdAndTheNextOrderAndRefusesDuplicates)
{
    ProbeModule module({5});
    auto manager = makeManager();
    addEntry(*manager, QStringLiteral("A.so"), QString(), 0, 5)->SetInterface(&module);
    CoItemPtr<CoConditionSets> sets(new CoConditionSets(&owner));
    sets->SetManager(manager.get());

    // The pointer starts as a non-null dummy that is never dereferenced. Finding null afterwards
    // proves that AddNew cleared it, which a null start could not show. AddNew refuses because a
    // set cannot be made without knowing its kind.
    CoItem* refused = reinterpret_cast<CoItem*>(1);
    EXPECT_EQ(sets->AddNew(&refused), 0);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(sets->GetCount(), 0);

    CoItem* missing = nullptr;
    // No entry lists kind 7, yet adding it succeeds and takes order 1. That is why the set for
    // kind 5 gets order 2 below.
    ASSERT_EQ(sets->AddKind(7, &missing), 1);
    CoItem* five = nullptr;
    ASSERT_EQ(sets->AddKind(5, &five), 1);
    EXPECT_EQ(five->GetID(), 5);
    EXPECT_EQ(five->GetOrder(), 2);
    // A fresh set is new but not modified; the change is recorded on the collection that received
    // it.
    EXPECT_EQ(five->IsNew(), 1);
    EXPECT_EQ(five->IsModified(), 0);
    EXPECT_EQ(five->GetParent(), sets.get());
    EXPECT_EQ(five->GetOwner(), &owner);
    EXPECT_EQ(sets->IsModified(), 1);
    EXPECT_EQ(static_cast<CoConditionSet*>(five)->GetName(), QString::fromUtf16(ProbeConditionSet::kName));

    CoItem* again = nullptr;
    EXPECT_EQ(sets->AddKind(5, &again), 0) << "one set per kind";
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(sets->GetCount(), 2);
}

TEST_F(ModuleTest, AKindWithoutModuleGetsAStandInThatIsNeverInUse)
{
    auto manager = makeManager();
    CoItemPtr<CoConditionSets> sets(new CoConditionSets(&owner));
    sets->SetManager(manager.get());
    CoItem* added = nullptr;
    // The manager's list is empty here, so the set cannot come from a module. It keeps the
    // requested kind as its ID, which lets the kind stay in the collection, and reports itself as
    // not in use.
    ASSERT_EQ(sets->AddKind(5, &added), 1);
    EXPECT_EQ(added->GetID(), 5);
    EXPECT_EQ(added->GetType(), COT_CONDITIONSET);
    EXPECT_EQ(added->GetIsUse(), 0);
    EXPECT_EQ(static_cast<CoConditionSet*>(added)->ShowAbout(0, 0), 1);

    // The other module collections have no stand-ins.
    CoItemPtr<CoEngines> engines(new CoEngines(&owner));
    engines->SetManager(manager.get());
    EXPECT_EQ(engines->AddKind(2, &added), 0);
}

namespace {

// A module that makes something else than a condition set.
class WrongModule : public ProbeModule
{
  public:
    WrongModule() : ProbeModule({5}) {}
    // The index is ignored, and the object is of a class that must not be cast to a condition set.
    // The type therefore has to be checked before the object enters the collection.
    CoItem* Create(int) override { return new CoWarningPos; }
};

} // namespace

TEST_F(ModuleTest, AnObjectOfTheWrongClassIsNotTakenIntoTheCollection)
{
    WrongModule module;
    auto manager = makeManager();
    addEntry(*manager, QStringLiteral("A.so"), QString(), 0, 5)->SetInterface(&module);
    CoItemPtr<CoConditionSets> sets(new CoConditionSets(&owner));
    sets->SetManager(manager.get());
    CoItem* added = nullptr;
    // AddKind still succeeds: the unsuitable object is replaced, not reported as an error. The
    // type check below would see the CoWarningPos if it had been let in.
    ASSERT_EQ(sets->AddKind(5, &added), 1);
    EXPECT_EQ(added->GetType(), COT_CONDITIONSET);
    EXPECT_EQ(added->GetIsUse(), 0) << "a stand-in, as for a missing module";
}

TEST_F(ModuleTest, LoadingMakesEachSetByItsKind)
{
    ProbeModule module({5});
    auto manager = makeManager();
    addEntry(*manager, QStringLiteral("A.so"), QString(), 0, 5)->SetInterface(&module);
    {
        // A second manager, which also knows kind 8, is used for writing. The one used for reading
        // lists kind 5 alone, as if a module had been taken away between two sessions.
        auto writer = makeManager();
        addEntry(*writer, QStringLiteral("A.so"), QString(), 0, 5)->SetInterface(&module);
        addEntry(*writer, QStringLiteral("B.so"), QString(), 0, 8)->SetInterface(&module);
        CoItemPtr<CoConditionSets> sets(new CoConditionSets(&owner));
        sets->SetManager(writer.get());
        CoItem* added = nullptr;
        // Kind 8 is added before kind 5, and loading has to keep that order: item 0 is the kind
        // without a module and item 1 the one made by the module.
        sets->AddKind(8, &added);
        sets->AddKind(5, &added);
        ASSERT_EQ(store(*sets), 1);
    }
    CoItemPtr<CoConditionSets> sets(new CoConditionSets(&owner));
    sets->SetManager(manager.get());
    ASSERT_EQ(load(*sets), 1);
    ASSERT_EQ(sets->GetCount(), 2);
    EXPECT_EQ(sets->GetItem(0)->GetID(), 8);
    EXPECT_EQ(sets->GetItem(0)->GetIsUse(), 0) << "kind 8 has no module now";
    EXPECT_EQ(sets->GetItem(1)->GetID(), 5);
    EXPECT_EQ(sets->GetItem(1)->GetIsUse(), 1);
    EXPECT_EQ(sets->GetItem(1)->IsNew(), 0);
    EXPECT_EQ(sets->GetItem(1)->GetParent(), sets.get());
}

TEST_F(ModuleTest, AKindRemovedAndAddedAgainBeforeAStoreIsWrittenAfresh)
{
    ProbeModule module({5});
    auto manager = makeManager();
    addEntry(*manager, QStringLiteral("A.so"), QString(), 0, 5)->SetInterface(&module);
    {
        CoItemPtr<CoConditionSets> sets(new CoConditionSets(&owner));
        sets->SetManager(manager.get());
        CoItem* added = nullptr;
        ASSERT_EQ(sets->AddKind(5, &added), 1);
        static_cast<ProbeConditionSet*>(added)->add()->days = 1;
        static_cast<ProbeConditionSet*>(added)->add()->days = 2;
        ASSERT_EQ(store(*sets), 1);
    }
    CoItemPtr<CoConditionSets> sets(new CoConditionSets(&owner));
    sets->SetManager(manager.get());
    ASSERT_EQ(load(*sets), 1);
    // The removed set and the one added next share ID 5, and no store happens in between. Were the
    // store to merge by ID into what was saved earlier, the items with days 1 and 2 would survive
    // beside the new one with 7.
    ASSERT_EQ(sets->Remove(0), 1);
    CoItem* fresh = nullptr;
    ASSERT_EQ(sets->AddKind(5, &fresh), 1);
    static_cast<ProbeConditionSet*>(fresh)->add()->days = 7;
    ASSERT_EQ(store(*sets), 1);

    // A third collection reads the result, so the check sees what was stored and not what the
    // second one still holds in memory.
    CoItemPtr<CoConditionSets> back(new CoConditionSets(&owner));
    back->SetManager(manager.get());
    ASSERT_EQ(load(*back), 1);
    ASSERT_EQ(back->GetCount(), 1);
    auto* set = static_cast<ProbeConditionSet*>(back->GetItem(0));
    ASSERT_EQ(set->GetCount(), 1) << "nothing of the removed set comes back";
    EXPECT_EQ(set->at(0)->days, 7);
}

} // namespace comodulemanagertest
