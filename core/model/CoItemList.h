#pragma once
#include "core/model/CoCollection.h"

// A temporary selection of objects that belong to someone else: the list never frees, stores
// or changes them, and freeing the list leaves them alive.
class CoItemList : public CoCollection
{
  public:
    explicit CoItemList(CoScheduleInterface* owner);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;
    BOOL EndStore(BOOL written) override;
    BOOL SortByOrder() override;
    BOOL AddNew(CoItem** out) override;
    BOOL Remove(int index) override;
    BOOL CreateDetached(CoItem** out) override;
    BOOL RemoveAll() override;

    // 0 for a null item.
    virtual BOOL Add(CoItem* item);
    virtual BOOL RemoveAt(int index);
    virtual BOOL Clear();

  protected:
    ~CoItemList() override;
};
