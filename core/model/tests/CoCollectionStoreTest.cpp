// Incremental stores: what a store writes, keeps and drops, what survives a failed write, the
// order across loads, and IDs that are never handed out twice.
#include "CollectionFixture.h"
#include "core/model/CoHospital.h"
#include "core/model/CoSection.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace cocollectionstoretest {

namespace {

constexpr std::int32_t kSectionsKind = 0x10002;
const QString kSectionsFile = QStringLiteral("Sections.xml");

CoSection* addSection(CoSections& sections, const QString& name)
{
    CoItem* item = nullptr;
    sections.AddNew(&item);
    auto* section = static_cast<CoSection*>(item);
    section->SetName(name);
    return section;
}

TEST(CollectionStore, KeepsUnchangedElementsDropsRemovedOnesAndNumbersNewOnes)
{
    vtest::TempFolder folder;
    TestOwner owner;
    const QString path = folder.filePath(kSectionsFile);
    {
        CoItemPtr<CoSections> sections(new CoSections(&owner));
        for (const char* name : {"A", "B", "C"})
            addSection(*sections, QString::fromLatin1(name));
        ASSERT_EQ(vtest::storeObject(*sections, folder.path(), kSectionsFile, kSectionsKind, u"Sections"), 1);
    }
    // Ward 102 loses a leaf and gets another one of a kind the ward does not read, so any
    // rewrite of its element shows.
    QString text = vtest::readText(path);
    const QString written = vtest::elementText(text, "Section", 2, 102);
    ASSERT_FALSE(written.isEmpty());
    QString unusual = written;
    unusual.remove(QStringLiteral("<Use4WeekSep DataID=\"-1\" ItemID=\"1\">0</Use4WeekSep>\r\n"));
    unusual.replace(QStringLiteral("<MonthStart DataID=\"-1\" ItemID=\"1\">1</MonthStart>"),
                    QStringLiteral("<MonthStart DataID=\"-3\" ItemID=\"1\">00000010</MonthStart>"));
    ASSERT_FALSE(unusual.contains(QStringLiteral("Use4WeekSep")));
    ASSERT_TRUE(unusual.contains(QStringLiteral("<MonthStart DataID=\"-3\"")));
    text.replace(written, unusual);
    ASSERT_TRUE(vtest::writeText(path, text));

    CoItemPtr<CoSections> sections(new CoSections(&owner));
    ASSERT_EQ(vtest::loadObject(*sections, folder.path(), kSectionsFile, kSectionsKind, u"Sections"), 1);
    ASSERT_EQ(sections->GetCount(), 3);
    auto* b = static_cast<CoSection*>(sections->GetByID(102));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetName(), QStringLiteral("B"));
    EXPECT_EQ(b->GetMonthStart(), 1);

    static_cast<CoSection*>(sections->GetByID(101))->SetName(QStringLiteral("A2"));
    ASSERT_EQ(sections->Remove(sections->IndexOfID(103)), 1);
    CoSection* d = addSection(*sections, QStringLiteral("D"));
    ASSERT_EQ(vtest::storeObject(*sections, folder.path(), kSectionsFile, kSectionsKind, u"Sections"), 1);

    const QString after = vtest::readText(path);
    EXPECT_EQ(vtest::elementText(after, "Section", 2, 102), unusual);
    EXPECT_TRUE(vtest::elementText(after, "Section", 2, 103).isEmpty());
    EXPECT_TRUE(vtest::elementText(after, "Section", 2, 101).contains(QStringLiteral(">A2</Name>")));
    EXPECT_EQ(d->GetID(), 104);
    const QString added = vtest::elementText(after, "Section", 2, 104);
    EXPECT_TRUE(added.contains(QStringLiteral("<Order DataID=\"-1\" ItemID=\"1\">3</Order>"))) << added;
    EXPECT_TRUE(added.contains(QStringLiteral(">D</Name>"))) << added;

    CoItemPtr<CoSections> again(new CoSections(&owner));
    ASSERT_EQ(vtest::loadObject(*again, folder.path(), kSectionsFile, kSectionsKind, u"Sections"), 1);
    ASSERT_EQ(again->GetCount(), 3);
    EXPECT_EQ(again->GetItem(0)->GetID(), 101);
    EXPECT_EQ(again->GetItem(1)->GetID(), 102);
    EXPECT_EQ(again->GetItem(2)->GetID(), 104);
    EXPECT_EQ(static_cast<CoSection*>(again->GetItem(2))->GetName(), QStringLiteral("D"));
}

TEST_F(CollectionTest, IncrementalStoreInTheBinaryForm)
{
    auto storeBinary = [&](CoItem& items) {
        return vtest::storeObject(items, folder.path(), kFile, ProbeItems::kFileKind, kElement, ARF_BINARY);
    };
    auto items = make();
    for (int v : {1, 2, 3})
        items->add(v);
    ASSERT_EQ(storeBinary(*items), 1);
    ASSERT_NE(vtest::readBytes(folder.filePath(kFile)).left(2), QByteArray("\xFF\xFE", 2));

    auto loaded = load();
    ASSERT_EQ(ids(*loaded), (std::vector<int>{101, 102, 103}));
    loaded->probe(2)->SetValue(30);
    loaded->Remove(0);
    loaded->add(4);
    ProbeItem::stores = 0;
    ASSERT_EQ(storeBinary(*loaded), 1);
    EXPECT_EQ(ProbeItem::stores, 2); // the edited one and the new one
    auto again = load();
    EXPECT_EQ(ids(*again), (std::vector<int>{102, 103, 104}));
    EXPECT_EQ(again->probe(1)->value, 30);
    EXPECT_EQ(again->probe(2)->value, 4);
}

// The order a load shows after renumbering is the order the next load shows, even when the
// store in between writes only the child that was edited.
TEST_F(CollectionTest, OrderShownAfterLoadSurvivesAnEditAndStore)
{
    writeOrders({2, 1, 1});
    auto items = load();
    ASSERT_EQ(ids(*items), (std::vector<int>{102, 103, 101}));

    static_cast<ProbeItem*>(items->GetByID(103))->SetValue(30);
    ASSERT_EQ(store(*items), 1);
    EXPECT_EQ(ids(*load()), (std::vector<int>{102, 103, 101}));
}

TEST_F(CollectionTest, OrderAfterMoveSurvivesStoreAndLoad)
{
    auto items = make();
    for (int v : {1, 2, 3, 4})
        items->add(v);
    ASSERT_EQ(store(*items), 1);
    auto loaded = load();
    ASSERT_EQ(loaded->Move(3, 0), 1);
    ASSERT_EQ(loaded->Move(2, 1), 1);
    const std::vector<int> shown = ids(*loaded);
    ASSERT_EQ(store(*loaded), 1);
    EXPECT_EQ(ids(*load()), shown);
}

// A renumbering nobody saved is not written by itself, but joins the next store that happens.
TEST_F(CollectionTest, RenumberedOrderIsWrittenWithTheNextStore)
{
    writeOrders({5, 9, 7});
    auto items = load();
    ASSERT_EQ(ids(*items), (std::vector<int>{101, 103, 102}));
    EXPECT_EQ(items->IsModified(), 0);

    items->probe(0)->SetValue(1);
    ProbeItem::stores = 0;
    ASSERT_EQ(store(*items), 1);
    EXPECT_EQ(ProbeItem::stores, 3); // the edited child and the two whose Order changed
    const QString text = vtest::readText(folder.filePath(kFile));
    EXPECT_TRUE(vtest::elementText(text, "Probe", 99, 102).contains(QStringLiteral(">3</Order>")));
    EXPECT_TRUE(vtest::elementText(text, "Probe", 99, 103).contains(QStringLiteral(">2</Order>")));

    ProbeItem::stores = 0;
    items->probe(0)->SetValue(2);
    ASSERT_EQ(store(*items), 1);
    EXPECT_EQ(ProbeItem::stores, 1); // the file now holds the order
}

TEST_F(CollectionTest, FailedStoreKeepsEditsRemovalsAndNewChildren)
{
    auto items = make();
    for (int v : {1, 2, 3})
        items->add(v);
    ASSERT_EQ(store(*items), 1);
    items.reset();
    const QByteArray before = vtest::readBytes(folder.filePath(kFile));

    auto loaded = load();
    loaded->probe(0)->SetValue(10);
    ASSERT_EQ(loaded->Remove(1), 1);
    ProbeItem* added = loaded->add(4);
    const int liveWithRemoved = ProbeItem::live;

    ASSERT_EQ(failingStore(*loaded, folder.path(), kFile, ProbeItems::kFileKind, kElement), 0);
    EXPECT_EQ(vtest::readBytes(folder.filePath(kFile)), before);
    EXPECT_EQ(loaded->IsModified(), 1);
    EXPECT_EQ(loaded->probe(0)->IsModified(), 1);
    EXPECT_EQ(added->IsNew(), 1);
    EXPECT_EQ(ProbeItem::live, liveWithRemoved); // the removed child waits for the next store
    // The number the failed store gave the new child is not its own until a store succeeds.
    EXPECT_EQ(ids(*loaded), (std::vector<int>{101, 103, 0}));
    EXPECT_EQ(loaded->GetByID(102), nullptr);

    ASSERT_EQ(store(*loaded), 1);
    EXPECT_EQ(ProbeItem::live, liveWithRemoved - 1);
    auto reloaded = load();
    EXPECT_EQ(ids(*reloaded), (std::vector<int>{101, 103, 104}));
    EXPECT_EQ(reloaded->probe(0)->value, 10);
    EXPECT_EQ(reloaded->probe(2)->value, 4);
}

TEST_F(CollectionTest, FailedStoreOfAFreshCollectionLeavesItUnloaded)
{
    auto items = make();
    items->add(1);
    ASSERT_EQ(failingStore(*items, folder.path(), kFile, ProbeItems::kFileKind, kElement), 0);
    EXPECT_EQ(items->IsModified(), 1);
    EXPECT_EQ(items->IsLoaded(), 0);
    EXPECT_EQ(items->GetItem(0)->IsLoaded(), 0);
}

TEST(CollectionStore, FailedStoreOfASingleObjectKeepsItModified)
{
    vtest::TempFolder folder;
    CoItemPtr<CoHospital> hospital(new CoHospital);
    hospital->SetName(QStringLiteral("市民病院"));
    ASSERT_EQ(failingStore(*hospital, folder.path(), QStringLiteral("Hospital.xml"), 0x10001, u"Hospital"),
              0);
    EXPECT_EQ(hospital->IsModified(), 1);
    ASSERT_EQ(
        vtest::storeObject(*hospital, folder.path(), QStringLiteral("Hospital.xml"), 0x10001, u"Hospital"),
        1);
    EXPECT_EQ(hospital->IsModified(), 0);
}

TEST_F(CollectionTest, RemovedIDIsNotHandedOutAgain)
{
    auto items = make();
    ProbeItem* a = items->add(1);
    items->add(2);
    ASSERT_EQ(store(*items), 1);
    ASSERT_EQ(a->GetID(), 101);
    items->Remove(0);
    ASSERT_EQ(store(*items), 1);

    ProbeItem* c = items->add(3);
    ASSERT_EQ(store(*items), 1);
    EXPECT_EQ(c->GetID(), 103);

    // Across a load as well, and also when the removed one was the highest.
    auto loaded = load();
    loaded->Remove(loaded->IndexOfID(103));
    ASSERT_EQ(store(*loaded), 1);
    auto reloaded = load();
    ProbeItem* d = reloaded->add(4);
    ASSERT_EQ(store(*reloaded), 1);
    EXPECT_EQ(d->GetID(), 104);
    EXPECT_EQ(ids(*load()), (std::vector<int>{102, 104}));
}

TEST_F(CollectionTest, FileWithoutLastIDHandsOutAboveItsHighestElement)
{
    // Written before the highest ID was kept: a gap may be an ID that was deleted.
    writeFile(QStringLiteral("<Probe DataID=\"99\" ItemID=\"101\">\r\n</Probe>\r\n"
                             "<Probe DataID=\"99\" ItemID=\"103\">\r\n</Probe>\r\n"));
    auto items = load();
    ProbeItem* added = items->add(9);
    ASSERT_EQ(store(*items), 1);
    EXPECT_EQ(added->GetID(), 104);
    EXPECT_EQ(ids(*load()), (std::vector<int>{101, 103, 104}));
}

} // namespace

} // namespace cocollectionstoretest
