#pragma once
// The staff members of the staff list who belong to one ward during a span of days, held
// without owning them. Changes made through the view reach the staff list.
#include "core/model/CoCollection.h"

class CoStaffs;

class CoStaffView : public CoCollection
{
  public:
    CoStaffView(CoStaffs* staffs, int wardId, PackedDate first, PackedDate last);

    int GetType() const override;
    // Stores or loads the whole staff list.
    BOOL Serialize(CoArchive* archive) override;
    BOOL EndStore(BOOL written) override;
    // A store writes the whole staff list, so any change there counts.
    BOOL IsModified() const override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;
    // A new staff member of the staff list, also shown in the view.
    BOOL AddNew(CoItem** out) override;
    // Takes the member out of the view and removes it from the staff list.
    BOOL Remove(int index) override;
    // Both renumber the members' Order 1..n by their place in the view.
    BOOL SortByOrder() override;
    BOOL Move(int from, int to) override;

    CoStaffs* GetStaffs() const { return m_staffs; }
    int GetWardId() const { return m_wardId; }
    PackedDate GetFirstDay() const { return m_first; }
    PackedDate GetLastDay() const { return m_last; }

  protected:
    ~CoStaffView() override;

  private:
    void renumber();

    CoStaffs* m_staffs;
    int m_wardId;
    PackedDate m_first;
    PackedDate m_last;
};
