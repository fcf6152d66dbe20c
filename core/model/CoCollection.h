#pragma once
#include "core/model/CoItem.h"

#include <vector>

// An ordered collection of children of one class, stored under one element name and type id.
// It owns its children, keeps removed ones until the next store, and stores incrementally:
// only children that changed, are new or moved are written again; every other child keeps its
// element exactly as the file holds it. A target that holds none of the children (a memory
// block, a new file) gets every live child.
class CoCollection : public CoItem
{
  public:
    BOOL IsModified() const override;
    BOOL SetModified(BOOL modified) override;
    BOOL MarkModified() override;
    BOOL SetOwner(CoScheduleInterface* owner) override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL EndStore(BOOL written) override;

    virtual int GetCount() const;
    virtual CoItem* GetItem(int index) const;
    // The comparison includes the deleted bit; 0, the ID of every child never stored, finds none.
    virtual CoItem* GetByID(int id) const;
    virtual int IndexOfID(int id) const;
    virtual int IndexOf(const CoItem* item) const;
    virtual BOOL SortByOrder();
    // to < 0 means the last position.
    virtual BOOL Move(int from, int to);
    virtual BOOL AddNew(CoItem** out);
    virtual BOOL Remove(int index);
    virtual BOOL GetIsUseAt(int index) const;
    virtual BOOL SetIsUseAt(int index, BOOL isUse);
    // A new child with no parent and this collection's owner; the caller owns it.
    virtual BOOL CreateDetached(CoItem** out);
    // Deletes every child now; the next store that reaches the file takes their elements out.
    virtual BOOL RemoveAll();

    const char16_t* GetElementName() const { return m_elementName; }
    int GetElementType() const { return m_elementType; }

  protected:
    CoCollection(CoScheduleInterface* owner, const char16_t* elementName, int elementType);
    ~CoCollection() override;

    void Init();
    // Replaces the children by clones of the source's, removed ones included.
    void CopyItems(const CoCollection& source);
    // A new child of the collection's class with the collection as parent; null when the
    // collection makes no children of its own.
    virtual CoItem* CreateItem();
    // The child for an element with that ItemID, read at a load; null skips the element.
    virtual CoItem* CreateItemFor(int id);

    int liveCount() const { return int(m_items.size()) - m_removedCount; }
    bool liveIndex(int index) const { return index >= 0 && index < liveCount(); }

    // Live children in order, then the removed ones waiting for the next store.
    std::vector<CoItem*> m_items;
    int m_removedCount = 0;
    const char16_t* m_elementName = nullptr;
    int m_elementType = 0;
    // A non-owning list neither frees nor changes the objects it points to.
    bool m_ownsItems = true;

  private:
    BOOL load(CoArchive* archive);
    BOOL store(CoArchive* archive);
    int nextFreeID(CoArchive* archive, int& highest);
    // Leaves the element of a removed child out of the file.
    void markRemoved(CoArchive* archive, int id);
    void deleteAll();

    // The highest ID handed out or dropped, kept in the file so that no ID is handed out twice.
    int m_lastId = 0;
    // m_lastId before a store that has not been ended, for a store that fails.
    int m_lastIdBeforeStore = 0;
    bool m_storeLastIdPending = false;
    // Removed children a store has dropped; destroyed once the file is written, put back if not.
    std::vector<CoItem*> m_dropped;
    // IDs of the children RemoveAll deleted, whose elements the next written store takes out.
    std::vector<int> m_removedIds;
};
