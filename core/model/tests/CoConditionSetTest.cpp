/*
 * Checks what a condition set does for the items it holds: counting violations into warning sets,
 * handing down the engine, keeping order and use through a store, and answering for kinds that add
 * nothing of their own. Items are added through the set and then used through plain pointers, even
 * after their removal. The engines are made-up addresses that are only compared. The last two
 * tests pin the default answers that a kind without its own evaluation relies on.
 */
#include "ConditionFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace coconditionsettest {

namespace {

using Set = CoItemPtr<ProbeConditionSet>;

// Engines are only kept and handed on by the conditions; any address will do.
CoEngine* engineAt(std::uintptr_t address)
{
    return reinterpret_cast<CoEngine*>(address);
}

} // namespace

// Four items cover the cases: one without violations, one with two, one not in use and one
// removed. Only the first two may appear in the warnings.
TEST_F(ConditionTest, CountViolationsAddsOneWarningItemPerLiveItemInUse)
{
    Set set(new ProbeConditionSet(&owner));
    set->SetID(5);
    ProbeConditionItem* quiet = set->add();
    ProbeConditionItem* noisy = set->add();
    noisy->violations = 2;
    ProbeConditionItem* unused = set->add();
    unused->violations = 1;
    unused->SetIsUse(0);
    ProbeConditionItem* removed = set->add();
    removed->violations = 1;
    quiet->SetID(101);
    noisy->SetID(102);
    // Index 3 is the fourth item added. It and the unused item hold one violation each, so
    // counting them as well would give 4 instead of 2.
    set->Remove(3);

    CoItemPtr<CoWarningSets> list(new CoWarningSets(&owner));
    EXPECT_EQ(set->CountViolations(list.get()), 2);
    // The total is that of this check alone, not a running sum over the list, which by now holds
    // two warning sets.
    EXPECT_EQ(set->CountViolations(list.get()), 2) << "a second check adds a second warning set";

    ASSERT_EQ(list->GetCount(), 2);
    auto* warnings = static_cast<CoWarningSet*>(list->GetItem(0));
    EXPECT_EQ(warnings->GetConditionSetID(), 5);
    // The warning set points back to its condition set both by ID and by pointer, and its items do
    // the same for the condition items.
    EXPECT_EQ(warnings->GetConditionSet(), set.get());
    ASSERT_EQ(warnings->GetCount(), 2);
    auto* first = static_cast<CoWarningItem*>(warnings->GetItem(0));
    auto* second = static_cast<CoWarningItem*>(warnings->GetItem(1));
    EXPECT_EQ(first->GetConditionItemID(), 101);
    EXPECT_EQ(first->GetConditionItem(), quiet);
    EXPECT_EQ(first->GetCount(), 0) << "an item without violations still has its warning item";
    EXPECT_EQ(second->GetConditionItem(), noisy);
    EXPECT_EQ(second->GetCount(), 2);
    EXPECT_EQ(second->GetParent(), warnings);
}

TEST_F(ConditionTest, TheEngineReachesEveryItemRemovedOrAddedLaterOrLoaded)
{
    Set set(new ProbeConditionSet(&owner));
    ProbeConditionItem* kept = set->add();
    ProbeConditionItem* removed = set->add();
    set->Remove(1);

    set->SetEngine(engineAt(0x1000));
    EXPECT_EQ(kept->GetEngine(), engineAt(0x1000));
    EXPECT_EQ(removed->GetEngine(), engineAt(0x1000)) << "removed, not yet stored";
    // An item added after SetEngine must take the engine from its set, since nobody sets it again.
    EXPECT_EQ(set->add()->GetEngine(), engineAt(0x1000));

    set->SetID(3);
    ASSERT_EQ(store(*set), 1);
    Set loaded(new ProbeConditionSet(&owner));
    // Set before the load, so items created while reading must pick it up as they are made.
    loaded->SetEngine(engineAt(0x2000));
    ASSERT_EQ(load(*loaded), 1);
    // Two items are live: the kept one and the one added after SetEngine. The removed one was not
    // written.
    ASSERT_EQ(loaded->GetCount(), 2);
    for (int i = 0; i < loaded->GetCount(); ++i)
        EXPECT_EQ(loaded->at(i)->GetEngine(), engineAt(0x2000));

    // A copy keeps its own engine: the source's is not copied.
    Set copy(new ProbeConditionSet(&owner));
    // The source set has the engine 0x1000. Its items, once copied, must belong to the engine of
    // their new set.
    copy->SetEngine(engineAt(0x3000));
    copy->CopyFrom(set.get());
    EXPECT_EQ(copy->GetEngine(), engineAt(0x3000));
    EXPECT_EQ(copy->at(0)->GetEngine(), engineAt(0x3000));
}

TEST_F(ConditionTest, SetRoundTripKeepsNameOrderUseAndItemValues)
{
    Set set(new ProbeConditionSet(&owner));
    ProbeConditionItem* a = set->add();
    a->days = 1;
    ProbeConditionItem* b = set->add();
    b->days = 2;
    b->SetIsUse(0);
    // Puts b in front of a, so the file must follow the current order (days 2, then 1) and not the
    // order of adding.
    set->Move(1, 0);
    ASSERT_EQ(store(*set), 1);
    EXPECT_TRUE(text().contains(QStringLiteral("<Name DataID=\"-2\" ItemID=\"1\">見本の種類</Name>")));

    Set loaded(new ProbeConditionSet(&owner));
    ASSERT_EQ(load(*loaded), 1);
    EXPECT_EQ(loaded->GetName(), QString::fromUtf16(ProbeConditionSet::kName));
    ASSERT_EQ(loaded->GetCount(), 2);
    EXPECT_EQ(loaded->at(0)->days, 2);
    // An item that is not in use is still stored along with its flag, unlike a removed one.
    EXPECT_EQ(loaded->at(0)->GetIsUse(), 0);
    EXPECT_EQ(loaded->at(1)->days, 1);
    // Items read from the file must point to the set that loaded them.
    EXPECT_EQ(loaded->at(0)->GetParent(), loaded.get());
}

TEST_F(ConditionTest, BaseSetAnswersWhatAModuleWithoutExtrasAnswers)
{
    Set set(new ProbeConditionSet(&owner));
    // The two calls differ only in the feature asked for, so the base set does not give one answer
    // to everything.
    EXPECT_EQ(set->IsSupported(2), 1);
    EXPECT_EQ(set->IsSupported(CoConditionSet::FeatureExtract), 0);
    // Without a wizard of its own a set lets the host go on to the next page.
    EXPECT_EQ(set->Extract(nullptr, 3), 1);
    EXPECT_EQ(set->ShowAbout(0, 0), 0);
    EXPECT_EQ(set->HoldsItems(), 1);
    EXPECT_EQ(set->GetInterfaceVersion(), 3);
    EXPECT_EQ(set->GetVersionMajor(), 1);
    EXPECT_EQ(set->GetVersionMinor(), 0);
}

TEST_F(ConditionTest, EngineHooksOfTheBasesLetAKindWithoutEvaluationPass)
{
    Set set(new ProbeConditionSet(&owner));
    ProbeConditionItem* item = set->add();
    // Prepare and Restrict succeed, scores are zero, the item scores staff rows.
    EXPECT_EQ(item->Prepare(nullptr), 1);
    EXPECT_EQ(item->Restrict(nullptr), 1);
    EXPECT_EQ(item->Evaluate(nullptr, nullptr), 0);
    EXPECT_EQ(item->EvaluateChange(nullptr, nullptr), 0);
    EXPECT_EQ(item->FinishReserved(nullptr), 1);
    EXPECT_EQ(item->GetAxis(), 1);
    EXPECT_EQ(item->GetWorkSize(10, 31, 5), 0);
    EXPECT_TRUE(item->GetSettingProblem().isNull());
    EXPECT_EQ(item->Edit(nullptr, 1, 0), 0);
    // The indexed twins of a set that drives its items one by one.
    EXPECT_EQ(set->GetEntryCount(), 0);
    EXPECT_EQ(set->PrepareAt(0, nullptr), 1);
    // Answers 0 where the item's own Restrict answers 1, so the two defaults must not be assumed
    // to agree.
    EXPECT_EQ(set->RestrictAt(0, nullptr), 0);
    EXPECT_EQ(set->GetLevelAt(0), 2);
    EXPECT_EQ(set->GetAxisAt(0), 1);
    EXPECT_EQ(set->FinishReservedAt(0, nullptr), 1);
}

} // namespace coconditionsettest
