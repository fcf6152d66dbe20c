// Stores that meet another writer or a target of their own: numbers a store hands out, copies
// into memory blocks and new files, children removed all at once, and elements a file marks
// deleted.
#include "CollectionFixture.h"
#include "platform/system/MemoryBlock.h"

#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace cocollectioncopiestest {

namespace {

// The copy through a memory block as the service makes it: the store is never the object's save.
BOOL storeToMemory(CoItem& item, plat::HGLOBAL block)
{
    CoArchive archive;
    if (!archive.OpenMemory(block, 0, ARF_TEXT, nullptr))
        return 0;
    archive.BeginElement(kElement, item.GetType(), nullptr);
    item.Serialize(&archive);
    archive.EndElement();
    const BOOL ok = archive.Close();
    item.EndStore(0);
    return ok;
}

BOOL loadFromMemory(CoItem& item, plat::HGLOBAL block)
{
    CoArchive archive;
    if (!archive.OpenMemory(block, 1, ARF_TEXT, nullptr))
        return 0;
    archive.BeginElement(kElement, item.GetType(), nullptr);
    item.Serialize(&archive);
    archive.EndElement();
    return archive.Close();
}

struct Block
{
    plat::HGLOBAL handle = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_SHARE, 0);
    ~Block() { plat::GlobalFree(handle); }
};

std::vector<int> values(const ProbeItems& items)
{
    std::vector<int> result;
    for (int i = 0; i < items.GetCount(); ++i)
        result.push_back(items.probe(i)->value);
    return result;
}

} // namespace

// Two users hold the same three children; one of them stored a new child somewhere that was not
// the file before the other saved a new child of theirs. Both new children reach the file.
TEST_F(CollectionTest, ANumberFromAStoreThatMissedTheFileIsNotKeptAgainstAnotherWriter)
{
    struct Case
    {
        const char* what;
        std::function<BOOL(ProbeItems&)> firstStore;
        BOOL firstResult;
    };
    const Case cases[] = {
        {"copied through a memory block", [](ProbeItems& b) { return storeToMemory(b, Block().handle); }, 1},
        {"first save on a full disk",
         [this](ProbeItems& b) {
             return failingStore(b, folder.path(), kFile, ProbeItems::kFileKind, kElement);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(folder.filePath(kFile));
        auto seed = make();
        for (int v : {1, 2, 3})
            seed->add(v);
        ASSERT_EQ(store(*seed), 1);
        auto a = load();
        auto b = load();

        ProbeItem* mine = b->add(40);
        EXPECT_EQ(c.firstStore(*b), c.firstResult);
        EXPECT_EQ(mine->GetID(), 0);
        EXPECT_EQ(mine->IsModified() || mine->IsNew(), true);

        a->add(30);
        ASSERT_EQ(store(*a), 1);
        ASSERT_EQ(store(*b), 1);
        EXPECT_EQ(mine->GetID(), 105);
        auto after = load();
        EXPECT_EQ(ids(*after), (std::vector<int>{101, 102, 103, 104, 105}));
        EXPECT_EQ(values(*after), (std::vector<int>{1, 2, 3, 30, 40}));
    }
}

// Writing into a target that holds none of the children writes every live child, whether the
// collection was loaded, cloned or edited; an unchanged child is only skipped where the target
// already holds its element.
TEST_F(CollectionTest, ACopyIntoANewTargetHoldsEveryLiveChild)
{
    auto seed = make();
    for (int v : {1, 2, 3})
        seed->add(v);
    ASSERT_EQ(store(*seed), 1);
    auto loaded = load();
    loaded->Remove(1);

    CoItem* raw = nullptr;
    ASSERT_EQ(loaded->Clone(&raw), 1);
    CoItemPtr<ProbeItems> clone(static_cast<ProbeItems*>(raw));

    struct Target
    {
        const char* what;
        std::function<BOOL(ProbeItems&)> store;
        std::function<BOOL(ProbeItems&)> load;
    };
    Block block;
    vtest::TempFolder other;
    const Target targets[] = {
        {"memory block", [&](ProbeItems& i) { return storeToMemory(i, block.handle); },
         [&](ProbeItems& i) { return loadFromMemory(i, block.handle); }},
        {"new file",
         [&](ProbeItems& i) {
             QFile::remove(other.filePath(kFile));
             return vtest::storeObject(i, other.path(), kFile, ProbeItems::kFileKind, kElement);
         },
         [&](ProbeItems& i) {
             return vtest::loadObject(i, other.path(), kFile, ProbeItems::kFileKind, kElement);
         }},
    };
    for (const Target& target : targets) {
        for (ProbeItems* source : {loaded.get(), clone.get()}) {
            SCOPED_TRACE(std::string(target.what) + (source == loaded.get() ? ", loaded" : ", clone"));
            ASSERT_EQ(target.store(*source), 1);
            auto copy = make();
            ASSERT_EQ(target.load(*copy), 1);
            EXPECT_EQ(ids(*copy), (std::vector<int>{101, 103}));
            EXPECT_EQ(values(*copy), (std::vector<int>{1, 3}));
        }
    }
}

TEST_F(CollectionTest, ChildrenRemovedAllAtOnceLeaveTheFile)
{
    auto seed = make();
    for (int v : {1, 2, 3})
        seed->add(v);
    ASSERT_EQ(store(*seed), 1);

    auto loaded = load();
    loaded->Remove(0); // one removed before, waiting for the store
    ASSERT_EQ(loaded->RemoveAll(), 1);
    ProbeItem* added = loaded->add(9);
    // A save that fails keeps the removals for the next one.
    ASSERT_EQ(failingStore(*loaded, folder.path(), kFile, ProbeItems::kFileKind, kElement), 0);
    EXPECT_EQ(ids(*load()), (std::vector<int>{101, 102, 103}));
    ASSERT_EQ(store(*loaded), 1);
    EXPECT_EQ(added->GetID(), 104); // none of the removed numbers comes back

    auto again = load();
    EXPECT_EQ(ids(*again), (std::vector<int>{104}));
    EXPECT_EQ(values(*again), (std::vector<int>{9}));
    // A clone taken after RemoveAll removes the same elements from a file of its own.
    vtest::TempFolder other;
    ASSERT_TRUE(QFile::copy(folder.filePath(kFile), other.filePath(kFile)));
    auto fresh = load();
    fresh->RemoveAll();
    CoItem* raw = nullptr;
    ASSERT_EQ(fresh->Clone(&raw), 1);
    CoItemPtr<ProbeItems> clone(static_cast<ProbeItems*>(raw));
    ASSERT_EQ(vtest::storeObject(*clone, other.path(), kFile, ProbeItems::kFileKind, kElement), 1);
    auto emptied = make();
    ASSERT_EQ(vtest::loadObject(*emptied, other.path(), kFile, ProbeItems::kFileKind, kElement), 1);
    EXPECT_EQ(emptied->GetCount(), 0);
}

// An element whose ItemID carries the deleted mark is no child at a load, and a save does not
// bring it back.
TEST_F(CollectionTest, ElementsMarkedDeletedInTheFileAreNoChildren)
{
    const auto probe = [](const char* itemId, int value) {
        return QStringLiteral("<Probe DataID=\"99\" ItemID=\"%1\">\r\n"
                              "<Order DataID=\"-1\" ItemID=\"1\">%2</Order>\r\n"
                              "<IsUse DataID=\"-1\" ItemID=\"1\">1</IsUse>\r\n"
                              "<Value DataID=\"-1\" ItemID=\"1\">%2</Value>\r\n"
                              "</Probe>\r\n")
            .arg(QString::fromLatin1(itemId))
            .arg(value);
    };
    // -2147483546 is 102 with bit 31 set; -2147483547 is 101 with it, before a live 101.
    writeFile(probe("-2147483547", 7) + probe("101", 1) + probe("-2147483546", 2) + probe("103", 3));
    auto items = load();
    EXPECT_EQ(ids(*items), (std::vector<int>{101, 103}));
    EXPECT_EQ(values(*items), (std::vector<int>{1, 3}));

    items->probe(0)->SetValue(10);
    items->add(4);
    ASSERT_EQ(store(*items), 1);
    auto again = load();
    EXPECT_EQ(ids(*again), (std::vector<int>{101, 103, 104}));
    EXPECT_EQ(values(*again), (std::vector<int>{10, 3, 4}));
}

} // namespace cocollectioncopiestest
