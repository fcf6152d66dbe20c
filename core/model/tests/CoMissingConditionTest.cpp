#include "ConditionFixture.h"

#include "core/model/CoMissingCondition.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleManager.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace comissingconditiontest {

namespace {

constexpr int kKind = ConsecutiveWorkDays;
// The kind uses a staff selection and allowances but no day mask.
constexpr int kKindCapabilities = CoConditionItem::CapStaff | CoConditionItem::CapPermits;

// The module of kind 5, there or not.
class MissingModuleTest : public ConditionTest
{
  protected:
    void SetUp() override
    {
        ConditionTest::SetUp();
        CoItem* item = nullptr;
        present->AddNew(&item);
        auto* entry = static_cast<CoConditionModule*>(item);
        entry->SetNo(0);
        entry->SetContentID(kKind);
        entry->SetInterface(&module);
    }

    // The manager has to be set before anything is added or loaded, because it decides which class
    // is created for a kind.
    CoItemPtr<CoConditionSets> makeSets(CoModuleManager* manager)
    {
        CoItemPtr<CoConditionSets> sets(new CoConditionSets(&owner));
        sets->SetManager(manager);
        return sets;
    }
    CoItemPtr<CoConditionSets> loadSets(CoModuleManager* manager, const QString& file)
    {
        auto sets = makeSets(manager);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_EQ(load(*sets, file), 1);
        return sets;
    }

    // Templates of kind 5 written while the module was there: two items with values of the
    // kind's own, the second not in use.
    void writeTemplates()
    {
        auto sets = makeSets(present.get());
        CoItem* added = nullptr;
        ASSERT_EQ(sets->AddKind(kKind, &added), 1);
        auto* set = static_cast<ProbeConditionSet*>(added);
        ProbeConditionItem* first = set->add();
        first->setCapabilities(kKindCapabilities);
        first->days = 6;
        first->note = QStringLiteral("連続6日まで");
        first->pattern = {3, 3, 4};
        first->SetSubName(QStringLiteral("日勤"));
        first->SetLevel(1);
        // The staff selection has one member switched on and one switched off, so that both states
        // are followed through the file.
        first->SetAllStaffs(0);
        first->SetStaffTarget(12, 1);
        first->SetStaffTarget(14, 0);
        first->SetTotalPermit(2);
        ProbeConditionItem* second = set->add();
        second->setCapabilities(kKindCapabilities);
        second->days = 3;
        second->SetIsUse(0);
        ASSERT_EQ(store(*sets), 1);
    }

    // What the module reads back: everything it wrote, and the period flag.
    void expectAsWritten(const CoConditionSets& sets, BOOL isTemplate)
    {
        // The sets must have been loaded with the manager that has the module, since the casts
        // below rely on its classes. A failed ASSERT leaves this helper alone, not the test that
        // called it.
        ASSERT_EQ(sets.GetCount(), 1);
        auto* set = static_cast<ProbeConditionSet*>(sets.GetItem(0));
        ASSERT_NE(set->GetIsUse(), 0) << "the module's set, in use as it was written";
        ASSERT_EQ(set->GetCount(), 2);
        ProbeConditionItem* first = set->at(0);
        EXPECT_EQ(first->days, 6);
        EXPECT_EQ(first->note, QStringLiteral("連続6日まで"));
        EXPECT_EQ(first->pattern, (std::vector<std::int32_t>{3, 3, 4}));
        EXPECT_EQ(first->GetSubName(), QStringLiteral("日勤"));
        EXPECT_EQ(first->GetLevel(), 1);
        EXPECT_EQ(first->GetStaffTarget(12), 1);
        EXPECT_EQ(first->GetStaffTarget(14), 0);
        EXPECT_EQ(first->GetTotalPermit(), 2);
        EXPECT_EQ(first->GetIsTemplate(), isTemplate);
        EXPECT_EQ(first->GetIsUse(), 1);
        EXPECT_EQ(set->at(1)->days, 3);
        EXPECT_EQ(set->at(1)->GetIsUse(), 0);
    }

    // Declared before the managers and so destroyed after them, because one of them is given its
    // address.
    ProbeModule module{{kKind}};
    CoItemPtr<CoModuleManager> present{new CoModuleManager(&owner)};
    CoItemPtr<CoModuleManager> absent{new CoModuleManager(&owner)};
};

} // namespace

// The set keeps its ID and its name, and the generic values of an item can be read as usual. The
// set reports itself as not in use, which is how it is passed over.
TEST_F(MissingModuleTest, LoadsAsAStandInThatIsPassedOverAndCannotBeEdited)
{
    writeTemplates();
    auto sets = loadSets(absent.get(), QStringLiteral("Conditions.xml"));
    ASSERT_EQ(sets->GetCount(), 1);
    auto* set = static_cast<CoConditionSet*>(sets->GetItem(0));
    EXPECT_EQ(set->GetID(), kKind);
    EXPECT_EQ(set->GetIsUse(), 0);
    EXPECT_EQ(set->GetName(), QString::fromUtf16(ProbeConditionSet::kName));
    ASSERT_EQ(set->GetCount(), 2);

    auto* item = static_cast<CoConditionItem*>(set->GetItem(0));
    EXPECT_EQ(item->GetSubName(), QStringLiteral("日勤"));
    EXPECT_EQ(item->GetStaffTarget(14), 0);
    // Cleared first, so that the check at the end can show that the refused edit left no mark.
    item->SetModified(0);
    EXPECT_EQ(item->Edit(nullptr, 1, 0), 0);
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].text, QStringLiteral("条件モジュールが存在しません"));
    EXPECT_EQ(owner.messages[0].style, 0x30u) << "exclamation icon, OK button";
    EXPECT_EQ(item->IsModified(), 0);
}

TEST_F(MissingModuleTest, StoringInPlaceAfterAChangeLosesNothing)
{
    writeTemplates();
    {
        auto sets = loadSets(absent.get(), QStringLiteral("Conditions.xml"));
        auto* set = static_cast<CoConditionSet*>(sets->GetItem(0));
        // Everything is written again: the set, both items.
        set->MarkModified();
        ASSERT_EQ(store(*sets), 1);
    }
    auto back = loadSets(present.get(), QStringLiteral("Conditions.xml"));
    expectAsWritten(*back, 1);
}

TEST_F(MissingModuleTest, CopyIntoAPeriodWritesTheWholeConditionIntoTheNewFile)
{
    writeTemplates();
    {
        auto templates = loadSets(absent.get(), QStringLiteral("Conditions.xml"));
        CoItem* copied = nullptr;
        ASSERT_EQ(templates->Clone(&copied), 1);
        CoItemPtr<CoConditionSets> period(static_cast<CoConditionSets*>(copied));
        auto* set = static_cast<CoConditionSet*>(period->GetItem(0));
        EXPECT_EQ(set->GetIsUse(), 0) << "the copy is a stand-in too";
        // Turns the copied templates into conditions of a period, which is why the template flag
        // is expected to be 0 after loading.
        set->ApplyTemplate(0x07E80401);
        period->MarkModified();
        ASSERT_EQ(store(*period, QStringLiteral("Period.xml")), 1);
    }
    auto back = loadSets(present.get(), QStringLiteral("Period.xml"));
    expectAsWritten(*back, 0);
    // The kind's day mask was never stored, so none appears.
    EXPECT_FALSE(text(QStringLiteral("Period.xml")).contains(u"<Weeks "));
}

TEST_F(MissingModuleTest, CopiesOfStandInsCarryTheKeptValues)
{
    writeTemplates();
    auto templates = loadSets(absent.get(), QStringLiteral("Conditions.xml"));
    auto* set = static_cast<CoConditionSet*>(templates->GetItem(0));

    // A set copied over another stand-in, and an item copied over a fresh one.
    CoItemPtr<CoConditionSets> period(new CoConditionSets(&owner));
    period->SetManager(absent.get());
    CoItem* added = nullptr;
    ASSERT_EQ(period->AddKind(kKind, &added), 1);
    auto* target = static_cast<CoConditionSet*>(added);
    ASSERT_EQ(target->CopyFrom(set), 1);
    target->SetID(kKind);
    // A single item outside any set can take the values as well.
    CoItemPtr<CoMissingConditionItem> loose(new CoMissingConditionItem(&owner));
    ASSERT_EQ(loose->CopyFrom(set->GetItem(0)), 1);
    EXPECT_EQ(loose->GetSubName(), QStringLiteral("日勤"));

    period->MarkModified();
    ASSERT_EQ(store(*period, QStringLiteral("Period.xml")), 1);
    auto back = loadSets(present.get(), QStringLiteral("Period.xml"));
    expectAsWritten(*back, 1);
}

TEST_F(MissingModuleTest, AStandInFromAModulesItemTakesOnlyTheGenericValues)
{
    CoItemPtr<ProbeConditionItem> moduleItem(new ProbeConditionItem(&owner));
    moduleItem->days = 9;
    moduleItem->SetSubName(QStringLiteral("夜勤"));
    CoItemPtr<CoMissingConditionItem> standIn(new CoMissingConditionItem(&owner));
    ASSERT_EQ(standIn->CopyFrom(moduleItem.get()), 1);
    EXPECT_EQ(standIn->GetSubName(), QStringLiteral("夜勤"));
    ASSERT_EQ(store(*standIn), 1);
    EXPECT_FALSE(text().contains(u"<Days ")) << "nothing was kept from another class";
}

// What a stand-in did not read it does not write, so that the module, once back, reads its own
// defaults there: the name of a set made in place of a missing module, and the values an item's
// element lacked.
TEST_F(MissingModuleTest, AStandInWritesOnlyWhatItRead)
{
    {
        // This set was made by AddKind and not read from a file, so it has no stored name to pass
        // on.
        auto sets = makeSets(absent.get());
        // A null pointer is accepted when the caller does not need the new set.
        ASSERT_EQ(sets->AddKind(kKind, nullptr), 1);
        ASSERT_EQ(store(*sets), 1);
    }
    EXPECT_FALSE(text().contains(u"<Name ")) << text();
    {
        auto back = loadSets(present.get(), QStringLiteral("Conditions.xml"));
        ASSERT_EQ(back->GetCount(), 1);
        // With no name in the file, the set keeps the one its module gives it.
        EXPECT_EQ(static_cast<CoConditionSet*>(back->GetItem(0))->GetName(),
                  QString::fromUtf16(ProbeConditionSet::kName));
    }

    // Replaces the file of the first part with the full templates, from which the older form is
    // then cut.
    writeTemplates();
    // Items written before they had a name or a level.
    QString older = text();
    // The text must match the written line exactly, with its attributes and its CR LF, as remove
    // does nothing when it finds no match.
    older.remove(QStringLiteral("<Name DataID=\"-2\" ItemID=\"1\">見本の条件</Name>\r\n"));
    older.remove(QStringLiteral("<Level DataID=\"-1\" ItemID=\"1\">1</Level>\r\n"));
    // Guards against that: if the name were still there, the rest of the test would prove nothing.
    ASSERT_FALSE(older.contains(u"見本の条件"));
    ASSERT_TRUE(vtest::writeText(folder.filePath(QStringLiteral("Conditions.xml")), older));
    {
        auto sets = loadSets(absent.get(), QStringLiteral("Conditions.xml"));
        // Marks the sets as changed, so that the store below really writes them again.
        sets->MarkModified();
        ASSERT_EQ(store(*sets), 1);
    }
    // Equal counts show both that the missing leaves were not filled in with defaults and that
    // those still present were not dropped.
    EXPECT_EQ(text().count(u"<Name "), older.count(u"<Name "));
    EXPECT_EQ(text().count(u"<Level "), older.count(u"<Level "));
    auto back = loadSets(present.get(), QStringLiteral("Conditions.xml"));
    ASSERT_EQ(back->GetCount(), 1);
    auto* set = static_cast<ProbeConditionSet*>(back->GetItem(0));
    ASSERT_EQ(set->GetCount(), 2);
    // A fresh item supplies the expected default, so the test does not repeat the number and stays
    // right if the default changes.
    const CoItemPtr<ProbeConditionItem> fresh(new ProbeConditionItem(&owner));
    EXPECT_EQ(set->at(0)->GetLevel(), fresh->GetLevel());
    EXPECT_EQ(set->at(0)->days, 6) << "the module's own values are kept all the same";
    EXPECT_EQ(set->at(0)->GetSubName(), QStringLiteral("日勤"));
}

} // namespace comissingconditiontest
