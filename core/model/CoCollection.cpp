#include "core/model/CoCollection.h"

#include "core/model/CoArchive.h"

#include <algorithm>
#include <climits>

namespace {

// Leaf of the collection's own element: the highest ID ever handed out or dropped, so that an
// ID that rosters and conditions of earlier periods may still name is never given again.
constexpr const char16_t* kLastID = u"LastID";

int withoutDeleted(int id)
{
    return int(std::uint32_t(id) & ~COITEM_DELETED);
}

} // namespace

CoCollection::CoCollection(CoScheduleInterface* owner, const char16_t* elementName, int elementType)
{
    Init();
    m_owner = owner;
    m_elementName = elementName;
    m_elementType = elementType;
}

CoCollection::~CoCollection()
{
    deleteAll();
}

void CoCollection::Init()
{
    CoItem::Init();
    m_removedCount = 0;
    m_elementName = nullptr;
    m_elementType = 0;
}

void CoCollection::deleteAll()
{
    if (m_ownsItems) {
        for (CoItem* item : m_items)
            item->Delete();
        for (CoItem* item : m_dropped)
            item->Delete();
    }
    m_items.clear();
    m_dropped.clear();
    m_removedCount = 0;
}

CoItem* CoCollection::CreateItem()
{
    return nullptr;
}

CoItem* CoCollection::CreateItemFor(int)
{
    return CreateItem();
}

void CoCollection::CopyItems(const CoCollection& source)
{
    if (&source == this)
        return;
    deleteAll();
    const int sourceLive = source.liveCount();
    for (int i = 0; i < int(source.m_items.size()); ++i) {
        CoItem* item = source.m_items[i];
        if (m_ownsItems) {
            CoItem* clone = nullptr;
            if (!item->Clone(&clone) || !clone)
                continue;
            clone->SetParent(this);
            clone->SetOwner(m_owner);
            item = clone;
        }
        m_items.push_back(item);
        if (i >= sourceLive)
            ++m_removedCount;
    }
    m_lastId = source.m_lastId;
    m_removedIds = source.m_removedIds;
    CopyFields(source);
}

BOOL CoCollection::IsModified() const
{
    if (m_modified)
        return 1;
    if (!m_ownsItems)
        return 0;
    for (int i = 0; i < liveCount(); ++i) {
        if (m_items[i]->IsModified())
            return 1;
    }
    return 0;
}

BOOL CoCollection::SetModified(BOOL modified)
{
    if (!modified && m_ownsItems) {
        for (int i = 0; i < liveCount(); ++i)
            m_items[i]->SetModified(0);
    }
    m_modified = modified ? 1 : 0;
    return 1;
}

BOOL CoCollection::MarkModified()
{
    if (m_ownsItems) {
        for (int i = 0; i < liveCount(); ++i)
            m_items[i]->MarkModified();
    }
    m_modified = 1;
    return 1;
}

BOOL CoCollection::SetOwner(CoScheduleInterface* owner)
{
    if (m_ownsItems) {
        for (CoItem* item : m_items)
            item->SetOwner(owner);
        for (CoItem* item : m_dropped)
            item->SetOwner(owner);
    }
    m_owner = owner;
    return 1;
}

int CoCollection::GetCount() const
{
    return liveCount();
}

CoItem* CoCollection::GetItem(int index) const
{
    return liveIndex(index) ? m_items[index] : nullptr;
}

CoItem* CoCollection::GetByID(int id) const
{
    const int index = IndexOfID(id);
    return index >= 0 ? m_items[index] : nullptr;
}

int CoCollection::IndexOfID(int id) const
{
    // 0 is the ID of every child that was never stored, so it names none of them.
    if (id == 0)
        return -1;
    for (int i = 0; i < liveCount(); ++i) {
        if (m_items[i]->GetID() == id)
            return i;
    }
    return -1;
}

int CoCollection::IndexOf(const CoItem* item) const
{
    for (int i = 0; i < liveCount(); ++i) {
        if (m_items[i] == item)
            return i;
    }
    return -1;
}

BOOL CoCollection::SortByOrder()
{
    const int count = liveCount();
    bool exchanged = false;
    for (int i = 0; i + 1 < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (m_items[j]->GetOrder() < m_items[i]->GetOrder()) {
                std::swap(m_items[i], m_items[j]);
                exchanged = true;
            }
        }
    }
    for (int k = 0; k < count; ++k)
        m_items[k]->SetOrder(k + 1);
    if (exchanged)
        m_modified = 1;
    return 1;
}

BOOL CoCollection::Move(int from, int to)
{
    if (to < 0)
        to = liveCount() - 1;
    if (!liveIndex(from) || !liveIndex(to))
        return 0;
    CoItem* item = m_items[from];
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, item);
    if (m_ownsItems) {
        for (int k = 0; k < liveCount(); ++k)
            m_items[k]->SetOrder(k + 1);
    }
    m_modified = 1;
    return 1;
}

BOOL CoCollection::AddNew(CoItem** out)
{
    if (out)
        *out = nullptr;
    CoItem* item = CreateItem();
    if (!item)
        return 0;
    int highest = 0;
    for (int i = 0; i < liveCount(); ++i)
        highest = i == 0 ? m_items[i]->GetOrder() : std::max(highest, m_items[i]->GetOrder());
    item->SetOrder(highest + 1);
    item->SetModified(0);
    item->SetParent(this);
    item->SetOwner(m_owner);
    m_items.insert(m_items.begin() + liveCount(), item);
    m_modified = 1;
    if (out)
        *out = item;
    return 1;
}

BOOL CoCollection::Remove(int index)
{
    if (!liveIndex(index))
        return 0;
    CoItem* item = m_items[index];
    m_items.erase(m_items.begin() + index);
    item->SetDeleted(1);
    m_items.push_back(item);
    ++m_removedCount;
    m_modified = 1;
    return 1;
}

BOOL CoCollection::GetIsUseAt(int index) const
{
    return liveIndex(index) ? m_items[index]->GetIsUse() : 0;
}

BOOL CoCollection::SetIsUseAt(int index, BOOL isUse)
{
    return liveIndex(index) ? m_items[index]->SetIsUse(isUse) : 0;
}

BOOL CoCollection::CreateDetached(CoItem** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    CoItem* item = CreateItem();
    if (!item)
        return 0;
    item->SetParent(nullptr);
    item->SetOwner(m_owner);
    *out = item;
    return 1;
}

BOOL CoCollection::RemoveAll()
{
    // The children go now; their elements go at the next store, as those of removed children.
    if (m_ownsItems) {
        for (const std::vector<CoItem*>* list : {&m_items, &m_dropped}) {
            for (const CoItem* item : *list) {
                const int id = withoutDeleted(item->GetID());
                if (id != 0)
                    m_removedIds.push_back(id);
            }
        }
    }
    deleteAll();
    m_modified = 1;
    return 1;
}

BOOL CoCollection::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    if (archive->IsLoading())
        return load(archive);
    if (archive->IsStoring())
        return store(archive);
    return 0;
}

BOOL CoCollection::load(CoArchive* archive)
{
    std::int32_t lastId = 0;
    if (archive->ExchangeInt(kLastID, &lastId))
        m_lastId = std::max(m_lastId, lastId);

    // Not reset between children: a child without one of these leaves takes the value before.
    std::int32_t order = 0;
    std::int32_t isUse = 0;
    for (std::int32_t id = archive->NextItemID(m_elementName, m_elementType, 0); id != 0;
         id = archive->NextItemID(m_elementName, m_elementType, id)) {
        // Such an element could never be entered, and every later one carries the mark too.
        if (std::uint32_t(id) & COITEM_DELETED)
            break;
        CoItem* item = CreateItemFor(id);
        if (!item)
            continue;
        item->SetID(id);
        std::int32_t itemId = id;
        // An element the file marks deleted is no child, even when its number is listed.
        if (!archive->BeginElement(m_elementName, m_elementType, &itemId)) {
            archive->EndElement();
            item->Delete();
            continue;
        }
        const bool hasOrder = archive->ExchangeInt(u"Order", &order);
        archive->ExchangeInt(u"IsUse", &isUse);
        item->Serialize(archive);
        archive->EndElement();
        item->SetIsUse(isUse);
        item->SetOrder(order);
        item->m_new = 0;
        item->SetModified(0);
        item->SetOwner(m_owner);
        item->SetParent(this);
        item->m_fileOrder = hasOrder ? order : kNoFileOrder;
        m_items.insert(m_items.begin() + liveCount(), item);
    }
    SortByOrder();
    return FinishSerialize(archive);
}

int CoCollection::nextFreeID(CoArchive* archive, int& highest)
{
    if (highest < 0) {
        highest = std::max(m_lastId, 100);
        for (std::int32_t id = archive->NextItemID(m_elementName, m_elementType, 0); id != 0;
             id = archive->NextItemID(m_elementName, m_elementType, id))
            highest = std::max(highest, withoutDeleted(id));
        for (const CoItem* item : m_items)
            highest = std::max(highest, withoutDeleted(item->GetID()));
        for (const CoItem* item : m_dropped)
            highest = std::max(highest, withoutDeleted(item->GetID()));
        for (const int id : m_removedIds)
            highest = std::max(highest, id);
    }
    if (highest == INT_MAX)
        return 0; // every number above is taken: the archive picks the smallest free one
    m_lastId = ++highest;
    return highest;
}

void CoCollection::markRemoved(CoArchive* archive, int id)
{
    m_lastId = std::max(m_lastId, id);
    std::int32_t marked = int(std::uint32_t(id) | COITEM_DELETED);
    archive->BeginElement(m_elementName, m_elementType, &marked);
    archive->EndElement();
}

BOOL CoCollection::store(CoArchive* archive)
{
    beginStore();
    if (!m_storeLastIdPending) {
        m_storeLastIdPending = true;
        m_lastIdBeforeStore = m_lastId;
    }
    // A target that holds none of the children (a memory block, a new file) gets every live
    // child; elsewhere an unchanged child keeps the element the target holds for it.
    const bool freshTarget = archive->NextItemID(m_elementName, m_elementType, 0) == 0 &&
                             archive->GetDataSize(kLastID, DID_INT, 1) == 0;
    int highest = -1;
    const int live = liveCount();
    // Removed children take their element out of the file. Those an unended earlier store
    // dropped are marked again, since nobody said that store reached the file. This comes first:
    // a module collection may hold a new child with the ID of a removed one, and that child
    // must get an element of its own instead of the removed one's.
    m_dropped.insert(m_dropped.end(), m_items.begin() + live, m_items.end());
    m_items.resize(size_t(live));
    m_removedCount = 0;
    for (CoItem* item : m_dropped) {
        const int id = withoutDeleted(item->GetID());
        if (id == 0)
            continue; // never stored, so there is nothing to take out
        markRemoved(archive, id);
    }
    for (const int id : m_removedIds)
        markRemoved(archive, id);
    for (int i = 0; i < live; ++i) {
        CoItem* item = m_items[i];
        // A child whose place moved since the file was written is written again, so that the
        // next load shows the order the user sees now.
        const bool moved = item->m_fileOrder != item->GetOrder();
        if (!freshTarget && !item->IsModified() && !item->IsNew() && !moved)
            continue;
        std::int32_t itemId = item->GetID();
        if (itemId == 0)
            itemId = nextFreeID(archive, highest);
        item->beginStore();
        archive->BeginElement(m_elementName, m_elementType, &itemId);
        if (item->GetID() == 0) {
            item->SetID(itemId);
            item->m_store.idGiven = true;
            m_lastId = std::max(m_lastId, withoutDeleted(itemId));
        }
        std::int32_t order = item->GetOrder();
        std::int32_t isUse = item->GetIsUse();
        archive->ExchangeInt(u"Order", &order);
        archive->ExchangeInt(u"IsUse", &isUse);
        item->m_store.orderWritten = true;
        item->m_store.writtenOrder = order;
        item->Serialize(archive);
        archive->EndElement();
    }

    if (m_lastId > 0) {
        std::int32_t lastId = m_lastId;
        archive->ExchangeInt(kLastID, &lastId);
    }
    return FinishSerialize(archive);
}

BOOL CoCollection::EndStore(BOOL written)
{
    // The numbers a failed store handed out are free again.
    if (m_storeLastIdPending && !written)
        m_lastId = m_lastIdBeforeStore;
    m_storeLastIdPending = false;
    if (written)
        m_removedIds.clear();
    if (m_ownsItems) {
        for (CoItem* item : m_items)
            item->EndStore(written);
        if (written) {
            for (CoItem* item : m_dropped)
                item->Delete();
        } else {
            m_items.insert(m_items.end(), m_dropped.begin(), m_dropped.end());
            m_removedCount += int(m_dropped.size());
        }
        m_dropped.clear();
    }
    return CoItem::EndStore(written);
}
