/*
 * Holds a selection of borrowed items as plain pointers. Add, RemoveAt and Clear edit the vector
 * directly, while the inherited calls that would store, sort, create or remove an item answer 0
 * and change nothing. RemoveAll only empties the selection.
 */
#include "core/model/CoItemList.h"

CoItemList::CoItemList(CoScheduleInterface* owner) : CoCollection(owner, nullptr, COT_ITEMLIST)
{
    m_ownsItems = false;
}

CoItemList::~CoItemList() = default;

int CoItemList::GetType() const
{
    return COT_ITEMLIST;
}

BOOL CoItemList::Serialize(CoArchive*)
{
    return 0;
}

BOOL CoItemList::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* list = new CoItemList(m_owner);
    list->CopyItems(*this);
    *out = list;
    return 1;
}

BOOL CoItemList::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    if (source != this)
        CopyItems(*static_cast<const CoItemList*>(source));
    return 1;
}

BOOL CoItemList::EndStore(BOOL written)
{
    // Goes straight to the item base, so no step of CoCollection runs over the borrowed items.
    return CoItem::EndStore(written);
}

BOOL CoItemList::SortByOrder()
{
    return 0;
}

BOOL CoItemList::AddNew(CoItem** out)
{
    if (out)
        *out = nullptr;
    return 0;
}

BOOL CoItemList::Remove(int)
{
    return 0;
}

BOOL CoItemList::CreateDetached(CoItem** out)
{
    if (out)
        *out = nullptr;
    return 0;
}

BOOL CoItemList::RemoveAll()
{
    return Clear();
}

BOOL CoItemList::Add(CoItem* item)
{
    if (!item)
        return 0;
    // Duplicates are not looked for: an item added twice has two entries, and RemoveAt takes out
    // one of them.
    m_items.push_back(item);
    return 1;
}

BOOL CoItemList::RemoveAt(int index)
{
    if (!liveIndex(index))
        return 0;
    m_items.erase(m_items.begin() + index);
    return 1;
}

BOOL CoItemList::Clear()
{
    m_items.clear();
    m_removedCount = 0;
    return 1;
}
