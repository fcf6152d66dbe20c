/*
 * Holds the state common to the persistent objects: ID, order, flags, parent and owner. Setters
 * for order, use, new and deleted mark the object modified only when the value really changes.
 * Storing takes two steps: FinishSerialize notes the flags and clears modified, then EndStore
 * keeps that outcome or reverts it, depending on whether the file was written.
 */
#include "core/model/CoItem.h"

#include "core/model/CoArchive.h"

CoItem::CoItem()
{
    Init();
}

CoItem::~CoItem() = default;

void CoItem::Init()
{
    m_modified = 0;
    m_loaded = 0;
    m_isUse = 1;
    m_order = 0;
    m_id = 0;
    m_new = 1;
    m_parent = nullptr;
    m_owner = nullptr;
    m_embedded = 0;
    m_fileOrder = kNoFileOrder;
    m_store = {};
}

void CoItem::CopyFields(const CoItem& source)
{
    m_modified = source.m_modified;
    m_isUse = source.m_isUse;
    m_loaded = source.m_loaded;
    m_order = source.m_order;
    m_id = source.m_id;
    m_new = source.m_new;
    m_fileOrder = source.m_fileOrder;
    // An object already in a collection stays there when another is copied onto it, while a fresh
    // clone takes over the source's place. The embedded flag and the store state are not copied.
    if (!m_parent)
        m_parent = source.m_parent;
    if (!m_owner)
        m_owner = source.m_owner;
}

int CoItem::GetID() const
{
    return m_id;
}

// Unlike SetOrder, this does not mark the object modified.
BOOL CoItem::SetID(int id)
{
    m_id = id;
    return 1;
}

CoCollection* CoItem::GetParent() const
{
    return m_parent;
}

BOOL CoItem::SetParent(CoCollection* parent)
{
    m_parent = parent;
    return 1;
}

BOOL CoItem::Delete()
{
    if (m_embedded)
        return 0;
    // The object is gone after this, so nothing below may touch a member.
    delete this;
    return 1;
}

int CoItem::GetOrder() const
{
    return m_order;
}

BOOL CoItem::SetOrder(int order)
{
    if (m_order != order) {
        m_order = order;
        m_modified = 1;
    }
    return 1;
}

BOOL CoItem::IsLoaded() const
{
    return m_loaded;
}

BOOL CoItem::IsBuiltIn() const
{
    // Read as unsigned, an ID with the deleted bit is far above 100, so a deleted object does not
    // count as built in.
    const std::uint32_t id = std::uint32_t(m_id);
    return id >= 1 && id <= 100;
}

BOOL CoItem::Reserved1(std::intptr_t)
{
    return 0;
}

BOOL CoItem::Reserved2(std::intptr_t, std::intptr_t)
{
    return 0;
}

BOOL CoItem::Reserved3(std::intptr_t)
{
    return 0;
}

BOOL CoItem::Reserved4(std::intptr_t, std::intptr_t)
{
    return 0;
}

BOOL CoItem::IsModified() const
{
    return m_modified;
}

BOOL CoItem::SetModified(BOOL modified)
{
    m_modified = modified ? 1 : 0;
    return 1;
}

BOOL CoItem::IsDeleted() const
{
    return (std::uint32_t(m_id) & COITEM_DELETED) != 0;
}

BOOL CoItem::SetDeleted(BOOL deleted)
{
    if (bool(IsDeleted()) == bool(deleted))
        return 1;
    // Only bit 31 changes, so the number survives: 5 becomes 0x80000005 and returns to 5 when the
    // mark is removed.
    const std::uint32_t id = std::uint32_t(m_id);
    m_id = int(deleted ? id | COITEM_DELETED : id & ~COITEM_DELETED);
    m_modified = 1;
    return 1;
}

BOOL CoItem::IsNew() const
{
    return m_new;
}

BOOL CoItem::SetNew(BOOL isNew)
{
    isNew = isNew ? 1 : 0;
    if (m_new != isNew) {
        m_new = isNew;
        m_modified = 1;
    }
    return 1;
}

BOOL CoItem::GetIsUse() const
{
    return m_isUse;
}

BOOL CoItem::SetIsUse(BOOL isUse)
{
    isUse = isUse ? 1 : 0;
    if (m_isUse != isUse) {
        m_isUse = isUse;
        m_modified = 1;
    }
    return 1;
}

BOOL CoItem::MarkModified()
{
    m_modified = 1;
    return 1;
}

CoScheduleInterface* CoItem::GetOwner() const
{
    return m_owner;
}

BOOL CoItem::SetOwner(CoScheduleInterface* owner)
{
    m_owner = owner;
    return 1;
}

BOOL CoItem::Reserved5()
{
    return 0;
}

BOOL CoItem::Reserved6(std::intptr_t, std::intptr_t, std::intptr_t)
{
    return 0;
}

void CoItem::beginStore()
{
    if (!m_store.pending) {
        m_store.pending = true;
        m_store.wasModified = m_modified;
        m_store.wasLoaded = m_loaded;
    } else {
        // An earlier store has not been ended: what it cleared must still come back.
        m_store.wasModified = m_store.wasModified || m_modified;
    }
}

BOOL CoItem::FinishSerialize(CoArchive* archive)
{
    // Must come before the two flags change, as beginStore records their old values.
    if (archive && archive->IsStoring())
        beginStore();
    SetModified(0);
    m_loaded = 1;
    return 1;
}

BOOL CoItem::EndStore(BOOL written)
{
    if (!m_store.pending)
        return 1;
    if (written) {
        if (m_store.orderWritten)
            m_fileOrder = m_store.writtenOrder;
    } else {
        // Another user may take the same number for a record of theirs before the next save.
        if (m_store.idGiven)
            m_id = 0;
        // Only ever sets the flag, so an edit made between the store and this call stays marked
        // even when the object was unmodified before.
        if (m_store.wasModified)
            m_modified = 1;
        if (!m_store.wasLoaded)
            m_loaded = 0;
    }
    // Clears pending too, so a second call returns at the top and changes nothing.
    m_store = {};
    return 1;
}
