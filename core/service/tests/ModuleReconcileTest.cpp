/*
 * Checks how ReconcileManager brings a saved list of condition modules into line with the modules
 * found. Entries whose module is missing go, modules of the wanted type without an entry are
 * added, and the list is put in order of kind id with at most one entry in use per kind. Each test
 * builds module infos around probe interfaces, fills a list through addEntry, reconciles it and
 * reads back the entries. The infos count their Unload calls, which shows which modules were let
 * go.
 */
#include "core/service/ModuleReconcile.h"

#include "core/model/CoModuleManager.h"
#include "core/model/tests/ConditionProbes.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace modulereconciletest {

namespace {

// Unload only counts and reports success, without calling the base class, so a test can tell a
// module unloaded once from one left alone.
class CountingModuleInfo : public ProbeModuleInfo
{
  public:
    CountingModuleInfo(CoModuleInterface* moduleInterface, const QString& file, int type)
        : ProbeModuleInfo(moduleInterface, file, QStringLiteral("/modules"))
    {
        // ReconcileManager is asked for one type at a time; an info of another type must be passed
        // over.
        SetModuleType(type);
    }
    BOOL Unload() override
    {
        ++unloads;
        return 1;
    }
    int unloads = 0;
};

// Entries start with number 0, so the numbers checked later can only come from the reconciling.
// The cast relies on the manager's AddNew making CoConditionModule items.
CoConditionModule* addEntry(CoModuleManager& list, const QString& file, BOOL inUse)
{
    CoItem* item = nullptr;
    list.AddNew(&item);
    auto* entry = static_cast<CoConditionModule*>(item);
    entry->SetFile(file);
    entry->SetPath(QStringLiteral("/modules"));
    entry->SetNo(0);
    entry->SetIsUse(inUse);
    return entry;
}

// B and A share kind 3. B stays in use because its entry comes first in the list, although A comes
// first among the modules passed in. D, of kind 1, has no entry yet and is added in use ahead of
// them.
TEST(ReconcileManager, DropsMissingModulesRenumbersByKindAndKeepsOneInUsePerKind)
{
    // The interfaces are declared before the infos that point to them, and so outlive them.
    ProbeModule sameKindA({3}), sameKindB({3}), newKind({1}), engine({1});
    CoItemPtr<CountingModuleInfo> a(new CountingModuleInfo(&sameKindA, "A.so", 1));
    CoItemPtr<CountingModuleInfo> b(new CountingModuleInfo(&sameKindB, "B.so", 1));
    CoItemPtr<CountingModuleInfo> d(new CountingModuleInfo(&newKind, "D.so", 1));
    CoItemPtr<CountingModuleInfo> e(new CountingModuleInfo(&engine, "E.so", 2));
    CoItemPtr<CoModuleManager> list(new CoModuleManager(nullptr));
    addEntry(*list, "Gone.so", 1);
    addEntry(*list, "B.so", 1);
    addEntry(*list, "A.so", 1);

    EXPECT_EQ(ReconcileManager(list.get(), {a.get(), b.get(), d.get(), e.get()}, 1), 1);

    ASSERT_EQ(list->GetCount(), 3);
    const auto at = [&](int i) { return static_cast<CoConditionModule*>(list->GetItem(i)); };
    EXPECT_EQ(at(0)->GetFile(), "D.so");
    EXPECT_EQ(at(1)->GetFile(), "B.so");
    EXPECT_EQ(at(2)->GetFile(), "A.so");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(i)->GetOrder(), i + 1);
    EXPECT_EQ(at(0)->GetContentID(), 1);
    EXPECT_EQ(at(1)->GetContentID(), 3);
    EXPECT_TRUE(at(0)->GetIsUse());
    EXPECT_TRUE(at(1)->GetIsUse());
    EXPECT_EQ(at(1)->GetInterface(), &sameKindB);
    EXPECT_FALSE(at(2)->GetIsUse());
    // The entry put out of use must not keep a pointer into a module that has been unloaded.
    EXPECT_EQ(at(2)->GetInterface(), nullptr);
    EXPECT_EQ(a->unloads, 1);
    EXPECT_EQ(b->unloads, 0);
    EXPECT_EQ(d->unloads, 0);
    EXPECT_EQ(e->unloads, 0);
    // Reconciling changed the list, yet it must not count as an edit to be saved.
    EXPECT_FALSE(list->IsModified());
}

// Being the only entry of its kind does not switch it on: the entry stays, out of use, and only
// its module goes.
TEST(ReconcileManager, ModuleOfAnEntryOutOfUseIsUnloaded)
{
    ProbeModule kind({5});
    CoItemPtr<CountingModuleInfo> a(new CountingModuleInfo(&kind, "A.so", 4));
    CoItemPtr<CoModuleManager> list(new CoModuleManager(nullptr));
    addEntry(*list, "A.so", 0);

    ReconcileManager(list.get(), {a.get()}, 4);

    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_FALSE(list->GetItem(0)->GetIsUse());
    EXPECT_EQ(a->unloads, 1);
}

} // namespace

// 0x7FFFFFFF is the largest int, so a search for the next higher kind has no value above it to
// stop at. S, of kind 2, still moves ahead of H.
TEST(ReconcileManager, TheLargestKindIdARecordCanReportStillEndsTheRenumbering)
{
    ProbeModule huge({0x7FFFFFFF}), small({2});
    CoItemPtr<CountingModuleInfo> h(new CountingModuleInfo(&huge, "H.so", 1));
    CoItemPtr<CountingModuleInfo> s(new CountingModuleInfo(&small, "S.so", 1));
    CoItemPtr<CoModuleManager> list(new CoModuleManager(nullptr));
    addEntry(*list, "H.so", 1);
    addEntry(*list, "S.so", 1);

    EXPECT_EQ(ReconcileManager(list.get(), {h.get(), s.get()}, 1), 1);

    ASSERT_EQ(list->GetCount(), 2);
    const auto at = [&](int i) { return static_cast<CoConditionModule*>(list->GetItem(i)); };
    EXPECT_EQ(at(0)->GetFile(), "S.so");
    EXPECT_EQ(at(0)->GetOrder(), 1);
    EXPECT_EQ(at(1)->GetFile(), "H.so");
    EXPECT_EQ(at(1)->GetOrder(), 2);
    EXPECT_TRUE(at(0)->GetIsUse());
    EXPECT_TRUE(at(1)->GetIsUse());
}

} // namespace modulereconciletest
