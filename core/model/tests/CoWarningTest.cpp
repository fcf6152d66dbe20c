/*
 * Builds a four-level tree of warning results, condition sets holding condition items holding
 * warnings holding positions, and checks it in memory, as a copy and after a round trip through a
 * file. buildTree makes the sample and walk flattens a tree into one string, so that each stage
 * can be compared with the same expected text, kTree. What walk leaves out, the pointers to the
 * condition objects and the names written for readers of the file, is checked separately.
 */
#include "ConditionFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace cowarningtest {

namespace {

// The cast is unchecked: T has to be the class that this parent's AddNew creates. The child
// belongs to the parent, so the pointer returned must not be released.
template <class T> T* addTo(CoCollection& parent)
{
    CoItem* child = nullptr;
    EXPECT_EQ(parent.AddNew(&child), 1);
    return static_cast<T*>(child);
}

// Two condition sets' worth of results: the first with one item of two violations, the second
// with one item without violations.
CoItemPtr<CoWarningSets> buildTree(CoScheduleInterface* owner, CoConditionSet* set, CoConditionItem* item)
{
    // Only the first branch is given the condition objects; the second has bare IDs. The test of
    // the stored names relies on that difference.
    CoItemPtr<CoWarningSets> list(new CoWarningSets(owner));
    auto* first = addTo<CoWarningSet>(*list);
    first->SetConditionSetID(1);
    first->SetConditionSet(set);
    auto* firstItem = addTo<CoWarningItem>(*first);
    firstItem->SetConditionItemID(101);
    firstItem->SetConditionItem(item);
    // Warning v has level v and v + 1 positions: the first has staff 0 at date 10, the second
    // staff 1 at dates 10 and 11. Different counts make a lost or misplaced position visible.
    for (int v = 0; v < 2; ++v) {
        auto* warning = addTo<CoWarning>(*firstItem);
        warning->SetLevel(v);
        // The angle brackets have to be escaped in the file, or the name would be read back as an
        // element.
        warning->SetName(QStringLiteral("<Staff>%1</Staff>の違反").arg(v));
        warning->SetMemo(QStringLiteral("memo %1").arg(v));
        warning->SetWarningType(CoWarning::TypeCells);
        for (int cell = 0; cell < v + 1; ++cell) {
            auto* pos = addTo<CoWarningPos>(*warning);
            pos->SetStaff(v);
            pos->SetDate(10 + cell);
        }
    }
    auto* second = addTo<CoWarningSet>(*list);
    second->SetConditionSetID(2);
    auto* secondItem = addTo<CoWarningItem>(*second);
    secondItem->SetConditionItemID(201);
    return list;
}

// The tree as text: set id, item id, then each warning with its positions.
QString walk(const CoWarningSets& list)
{
    // Walks by index, so the string also fixes the order of the children. Two trees with the same
    // content in another order give different texts.
    QString out;
    for (int s = 0; s < list.GetCount(); ++s) {
        auto* set = static_cast<CoWarningSet*>(list.GetItem(s));
        out += QStringLiteral("S%1[").arg(set->GetConditionSetID());
        for (int i = 0; i < set->GetCount(); ++i) {
            auto* item = static_cast<CoWarningItem*>(set->GetItem(i));
            out += QStringLiteral("I%1[").arg(item->GetConditionItemID());
            for (int w = 0; w < item->GetCount(); ++w) {
                auto* warning = static_cast<CoWarning*>(item->GetItem(w));
                // Each arg call fills the lowest markers still open: the level takes %1, name and
                // memo take %2 and %3 in one step, and the type takes %4.
                out += QStringLiteral("W%1,%2,%3,%4(")
                           .arg(warning->GetLevel())
                           .arg(warning->GetName(), warning->GetMemo())
                           .arg(warning->GetWarningType());
                for (int p = 0; p < warning->GetCount(); ++p) {
                    auto* pos = static_cast<CoWarningPos*>(warning->GetItem(p));
                    // Each position ends with a space, the last one too, which is why kTree has a
                    // space before the closing bracket.
                    out += QStringLiteral("%1/%2/%3 ")
                               .arg(pos->GetStaff())
                               .arg(pos->GetDate())
                               .arg(pos->GetDuty());
                }
                out += u')';
            }
            out += u']';
        }
        out += u']';
    }
    return out;
}

// Positions read staff/date/duty. The duty is 0 throughout because buildTree does not set it, and
// the second item shows as an empty pair of brackets because it has no warnings.
const QString kTree = QStringLiteral("S1[I101[W0,<Staff>0</Staff>の違反,memo 0,2(0/10/0 )"
                                     "W1,<Staff>1</Staff>の違反,memo 1,2(1/10/0 1/11/0 )]]S2[I201[]]");

} // namespace

// A new position has -1 for staff and date, since 0 is a usable staff value, as buildTree shows.
// The owner given to the list reaches down through all levels to the position.
TEST_F(ConditionTest, FreshWarningsAndPositionsHaveTheirDefaults)
{
    CoItemPtr<CoWarningSets> list(new CoWarningSets(&owner));
    auto* warning = addTo<CoWarning>(*addTo<CoWarningItem>(*addTo<CoWarningSet>(*list)));
    EXPECT_EQ(warning->GetLevel(), 1);
    EXPECT_EQ(warning->GetName(), QStringLiteral("新しい違反"));
    EXPECT_TRUE(warning->GetMemo().isEmpty());
    EXPECT_EQ(warning->GetWarningType(), 0);
    EXPECT_EQ(warning->GetCount(), 0);
    auto* pos = addTo<CoWarningPos>(*warning);
    EXPECT_EQ(pos->GetDate(), -1);
    EXPECT_EQ(pos->GetStaff(), -1);
    EXPECT_EQ(pos->GetDuty(), 0);
    EXPECT_EQ(pos->GetParent(), warning);
    EXPECT_EQ(pos->GetOwner(), &owner);
}

// Takes one tree through Clone, CopyFrom and a file in turn. The text must stay the same each
// time, while the links to the condition objects survive copying in memory but not the file.
TEST_F(ConditionTest, WarningTreeIsBuiltWalkedClonedAndStored)
{
    CoItemPtr<ProbeConditionSet> set(new ProbeConditionSet(&owner));
    ProbeConditionItem* item = set->add();
    item->SetSubName(QStringLiteral("早番"));
    auto list = buildTree(&owner, set.get(), item);
    EXPECT_EQ(walk(*list), kTree);

    CoItem* cloned = nullptr;
    ASSERT_EQ(list->Clone(&cloned), 1);
    CoItemPtr<CoWarningSets> clone(static_cast<CoWarningSets*>(cloned));
    EXPECT_EQ(walk(*clone), kTree);
    // The clone points to the same condition set as the original and does not get a copy of it.
    EXPECT_EQ(static_cast<CoWarningSet*>(clone->GetItem(0))->GetConditionSet(), set.get());
    // A copy, as a window or a result keeps it, still names each violation's condition item.
    const auto firstItemOf = [](const CoWarningSets& sets) {
        return static_cast<CoWarningItem*>(static_cast<CoWarningSet*>(sets.GetItem(0))->GetItem(0));
    };
    EXPECT_EQ(firstItemOf(*clone)->GetConditionItem(), item);
    EXPECT_EQ(firstItemOf(*clone)->GetConditionItemID(), 101);
    CoItemPtr<CoWarningSets> copy(new CoWarningSets(&owner));
    // CopyFrom fills a list that already exists, where Clone makes a new one; both have to carry
    // the condition pointers along.
    ASSERT_EQ(copy->CopyFrom(list.get()), 1);
    EXPECT_EQ(walk(*copy), kTree);
    EXPECT_EQ(firstItemOf(*copy)->GetConditionItem(), item);

    ASSERT_EQ(
        vtest::storeObject(*list, folder.path(), QStringLiteral("Warnings.xml"), kFileKind, u"Warnings"), 1);
    CoItemPtr<CoWarningSets> loaded(new CoWarningSets(&owner));
    ASSERT_EQ(
        vtest::loadObject(*loaded, folder.path(), QStringLiteral("Warnings.xml"), kFileKind, u"Warnings"), 1);
    EXPECT_EQ(walk(*loaded), kTree);
    // The condition objects themselves are not stored.
    auto* loadedItem =
        static_cast<CoWarningItem*>(static_cast<CoWarningSet*>(loaded->GetItem(0))->GetItem(0));
    EXPECT_EQ(loadedItem->GetConditionItem(), nullptr);

    // Names are written for readers of the file: with the condition known, and only then.
    const QString stored = vtest::readText(folder.filePath(QStringLiteral("Warnings.xml")));
    const QString known = vtest::elementText(stored, QStringLiteral("WarningItem"), COT_WARNINGITEM, 101);
    EXPECT_TRUE(known.contains(QStringLiteral("<SubName DataID=\"-2\" ItemID=\"1\">早番</SubName>")));
    EXPECT_TRUE(known.contains(QStringLiteral("<Name DataID=\"-2\" ItemID=\"1\">見本の条件</Name>")));
    // The last argument is the element's own ItemID, not the condition set ID: the sets made with
    // condition set IDs 1 and 2 are stored as items 101 and 102.
    const QString knownSet = vtest::elementText(stored, QStringLiteral("WarningSet"), COT_WARNINGSET, 101);
    EXPECT_TRUE(knownSet.contains(QStringLiteral("<Name DataID=\"-2\" ItemID=\"1\">見本の種類</Name>")));
    const QString unknown = vtest::elementText(stored, QStringLiteral("WarningSet"), COT_WARNINGSET, 102);
    // Without this check a missing element would pass the two tests below, because an empty string
    // contains no names either.
    ASSERT_FALSE(unknown.isEmpty());
    EXPECT_FALSE(unknown.contains(u"<Name "));
    EXPECT_FALSE(unknown.contains(u"<SubName "));
}

} // namespace cowarningtest
