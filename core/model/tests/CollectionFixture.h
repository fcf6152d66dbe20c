/*
 * Gives collection tests a temporary folder, an owner and helpers that make, store and load a
 * probe collection in one fixed file. SetUp notes how many probe items exist and TearDown expects
 * the same number, so a test must have released its collections by the end of its body. writeFile
 * and writeOrders put hand-made children into a freshly stored file for load to read, and
 * failingStore runs a save whose close fails.
 */
#pragma once
// A probe collection saved to and loaded from a scratch data folder, with a check that every
// test frees exactly the children it made.
#include "ProbeItems.h"
#include "testing/FileFaults.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <vector>

using vtest::TestOwner;

// A save whose file cannot be written: the archive is filled, the close fails.
inline BOOL failingStore(CoItem& item, const QString& folder, const QString& file, std::int32_t kind,
                         const char16_t* element)
{
    // Returns -1 if the archive cannot even be opened, so that a test can tell this from the
    // result of Close. EndStore is not called in that case.
    CoArchive archive;
    if (!archive.OpenFile(folder, QString(), file, kind, 0, ARF_TEXT, nullptr))
        return -1;
    std::int32_t itemId = 1;
    archive.BeginElement(element, item.GetType(), &itemId);
    item.Serialize(&archive);
    archive.EndElement();
    BOOL ok;
    {
        // The block limits the fault to Close: the archive is filled before it, and EndStore runs
        // after it has ended.
        vtest::NoFileWrites full;
        ok = archive.Close();
    }
    // The item has to hear how the close went, since EndStore is where it learns whether its
    // changes reached the file.
    item.EndStore(ok);
    return ok;
}

inline constexpr const char16_t* kElement = u"Probes";
inline const QString kFile = QStringLiteral("Probes.xml");

class CollectionTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ProbeItem::stores = 0;
        // The counter is static and shared by all tests, so the check needs the value found at the
        // start and cannot expect zero.
        liveBefore = ProbeItem::live;
    }
    void TearDown() override { EXPECT_EQ(ProbeItem::live, liveBefore) << "children leaked or freed twice"; }

    CoItemPtr<ProbeItems> make() { return CoItemPtr<ProbeItems>(new ProbeItems(&owner)); }
    BOOL store(CoItem& items)
    {
        // The store must report no error code, whatever its result; judging the result is left to
        // the caller.
        DWORD error = 0;
        const BOOL ok = vtest::storeObject(items, folder.path(), kFile, ProbeItems::kFileKind, kElement,
                                           ARF_TEXT, &error);
        EXPECT_EQ(error, 0u);
        return ok;
    }
    CoItemPtr<ProbeItems> load()
    {
        auto items = make();
        EXPECT_EQ(vtest::loadObject(*items, folder.path(), kFile, ProbeItems::kFileKind, kElement), 1);
        return items;
    }
    static std::vector<int> ids(const CoCollection& items)
    {
        std::vector<int> result;
        for (int i = 0; i < items.GetCount(); ++i)
            result.push_back(items.GetItem(i)->GetID());
        return result;
    }
    static std::vector<int> orders(const CoCollection& items)
    {
        std::vector<int> result;
        for (int i = 0; i < items.GetCount(); ++i)
            result.push_back(items.GetItem(i)->GetOrder());
        return result;
    }
    // A file whose children carry the given Order leaves, ItemIDs 101 upwards.
    void writeOrders(const std::vector<int>& fileOrders)
    {
        // The position in the list decides the ItemID, and Value repeats it. Orders 3 and 1 give
        // item 101 with Order 3 and item 102 with Order 1, so a test can follow each child after
        // sorting.
        QString children;
        for (size_t i = 0; i < fileOrders.size(); ++i)
            children += QStringLiteral("<Probe DataID=\"99\" ItemID=\"%1\">\r\n"
                                       "<Order DataID=\"-1\" ItemID=\"1\">%2</Order>\r\n"
                                       "<IsUse DataID=\"-1\" ItemID=\"1\">1</IsUse>\r\n"
                                       "<Value DataID=\"-1\" ItemID=\"1\">%1</Value>\r\n"
                                       "</Probe>\r\n")
                            .arg(101 + int(i))
                            .arg(fileOrders[i]);
        writeFile(children);
    }
    void writeFile(const QString& children)
    {
        // The header of a fresh save, with the children put in by hand.
        auto empty = make();
        empty->MarkModified();
        ASSERT_EQ(store(*empty), 1);
        QString text = vtest::readText(folder.filePath(kFile));
        const QString open = QStringLiteral("<Probes DataID=\"98\" ItemID=\"1\">\r\n");
        const qsizetype at = text.indexOf(open);
        // The opening tag must match exactly, line break included. If it is not found, the test
        // stops here instead of inserting the children at a wrong place.
        ASSERT_GE(at, 0);
        // The children go right behind the opening tag, which makes them direct children of the
        // root element.
        text.insert(at + open.size(), children);
        ASSERT_TRUE(vtest::writeText(folder.filePath(kFile), text));
    }

    TestOwner owner;
    vtest::TempFolder folder;
    int liveBefore = 0;
};
