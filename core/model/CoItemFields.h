#pragma once
// Helpers the data objects share for their own values.
#include "core/model/CoArchive.h"
#include "core/model/CoItem.h"

#include <QString>

#include <vector>

namespace coitem {

// The setter rule: store and mark modified only on a real change.
template <class T> BOOL setField(CoItem* item, T& field, const T& value)
{
    if (!(field == value)) {
        field = value;
        item->SetModified(1);
    }
    return 1;
}

// A text value: loading takes the stored text (missing: empty), storing writes it.
inline void exchangeText(CoArchive* archive, const char16_t* name, QString& text,
                         std::int32_t* itemId = nullptr)
{
    if (archive->IsLoading())
        text = archive->GetText(name, itemId);
    else
        archive->PutString(name, reinterpret_cast<const char16_t*>(text.utf16()), itemId);
}

// Whether the element holds exactly the int leaves name with ItemIDs 1..count.
inline bool hasIntLeaves(CoArchive* archive, const char16_t* name, std::size_t count)
{
    std::size_t seen = 0;
    for (std::int32_t id = archive->NextItemID(name, DID_INT, 0); id != 0;
         id = archive->NextItemID(name, DID_INT, id)) {
        if (++seen > count || id != std::int32_t(seen))
            return false;
    }
    return seen == count;
}

// A list stored as repeated int leaves with ItemIDs 1..n. A list of the length stored before is
// written in place, so an unchanged list leaves its element as it was; otherwise the old leaves
// go, so that none of an earlier, longer list survives behind it.
inline void storeIntList(CoArchive* archive, const char16_t* name, std::vector<std::int32_t>& list)
{
    if (!hasIntLeaves(archive, name, list.size()))
        archive->RemoveAll(name, DID_INT);
    for (size_t i = 0; i < list.size(); ++i) {
        std::int32_t itemId = std::int32_t(i + 1);
        archive->ExchangeInt(name, &list[i], &itemId);
    }
}

// Refills the list from the leaves the element offers, in ItemID order.
inline void loadIntList(CoArchive* archive, const char16_t* name, std::vector<std::int32_t>& list)
{
    list.clear();
    for (std::int32_t id = archive->NextItemID(name, DID_INT, 0); id != 0;
         id = archive->NextItemID(name, DID_INT, id)) {
        std::int32_t itemId = id;
        std::int32_t value = 0;
        if (archive->ExchangeInt(name, &value, &itemId))
            list.push_back(value);
    }
}

inline void exchangeIntList(CoArchive* archive, const char16_t* name, std::vector<std::int32_t>& list)
{
    if (archive->IsStoring())
        storeIntList(archive, name, list);
    else
        loadIntList(archive, name, list);
}

// One int stored as the leaf name with ItemID 1, in place when that is the only leaf of the name
// (other leaves of it go); loading leaves the value as it was when the leaf is missing.
inline void exchangeIntValue(CoArchive* archive, const char16_t* name, int& value)
{
    if (archive->IsStoring() && !hasIntLeaves(archive, name, 1))
        archive->RemoveAll(name, DID_INT);
    std::int32_t itemId = 1;
    std::int32_t stored = value;
    if (archive->ExchangeInt(name, &stored, &itemId) && archive->IsLoading())
        value = stored;
}

} // namespace coitem
