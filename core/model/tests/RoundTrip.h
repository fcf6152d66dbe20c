#pragma once
// Objects saved and read back through a data file, and element trees built by hand for values
// that no setter would produce.
#include "core/model/CoArchive.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vtest {

inline constexpr std::int32_t kRoundTripKind = 0x10099;

// Stores the object, then loads a fresh one from the file; the fresh object is freed with the
// returned pointer.
template <class T> CoItemPtr<T> roundTrip(CoItem& item, T* fresh, const char16_t* element, int format)
{
    TempFolder folder;
    const QString file = QStringLiteral("RoundTrip.xml");
    EXPECT_EQ(storeObject(item, folder.path(), file, kRoundTripKind, element, format), 1);
    CoItemPtr<T> loaded(fresh);
    EXPECT_EQ(loadObject(*loaded, folder.path(), file, kRoundTripKind, element), 1);
    return loaded;
}

// The text form of the file an object is stored into.
inline QString storedText(CoItem& item, const char16_t* element)
{
    TempFolder folder;
    const QString file = QStringLiteral("Stored.xml");
    EXPECT_EQ(storeObject(item, folder.path(), file, kRoundTripKind, element, ARF_TEXT), 1);
    return readText(folder.filePath(file));
}

// An object's values written into a bare element tree.
inline void storeTree(CoItem& item, CoArchiveNode& root)
{
    CoArchive archive;
    archive.OpenTree(root, 0);
    item.Serialize(&archive);
    archive.Close();
}

// Loads an object from a tree; returns what its Serialize answered.
inline BOOL loadTree(CoItem& item, CoArchiveNode& root)
{
    CoArchive archive;
    archive.OpenTree(root, 1);
    const BOOL result = item.Serialize(&archive);
    archive.Close();
    return result;
}

inline void setLeaf(CoArchiveNode& node, const char16_t* name, std::int32_t dataId, const void* data,
                    size_t size)
{
    CoArchiveNode* leaf = node.FindChild(name, dataId, 1);
    if (!leaf)
        leaf = node.AppendChild(name, dataId, 1);
    leaf->Data.resize(size);
    if (size)
        std::memcpy(leaf->Data.data(), data, size);
}

inline void setIntLeaf(CoArchiveNode& node, const char16_t* name, std::int32_t value)
{
    setLeaf(node, name, DID_INT, &value, 4);
}

} // namespace vtest
