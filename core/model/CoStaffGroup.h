#pragma once
#include "core/model/CoCollectionOf.h"

// From Date on, the staff member holds GroupItem of the group set GroupSet.
class CoGroupHistory : public CoItem
{
  public:
    explicit CoGroupHistory(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual int GetGroupSet() const;
    virtual BOOL SetGroupSet(int groupSet);
    virtual PackedDate GetDate() const;
    virtual BOOL SetDate(PackedDate date);
    // 0: no item.
    virtual int GetGroupItem() const;
    virtual BOOL SetGroupItem(int groupItem);

  protected:
    ~CoGroupHistory() override;
    void Assign(const CoGroupHistory& source);

  private:
    int m_groupSet = 0;
    PackedDate m_date = 0;
    int m_groupItem = 0;
};

// The dated memberships of one staff member in a ward's group sets; its ID is the staff
// member's. Entries of all sets share one list, ordered by group set, then by date.
class CoStaffGroup : public CoCollectionOf<CoStaffGroup, CoGroupHistory>
{
  public:
    explicit CoStaffGroup(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL SortByOrder() override;

    // The first entry of the set dated exactly on the date.
    virtual CoGroupHistory* FindEntry(int groupSet, PackedDate date) const;
    // The latest entry of the set dated on or before the date, else the set's earliest entry;
    // null when the staff member has no entry of the set.
    virtual CoGroupHistory* FindEntryAt(int groupSet, PackedDate date) const;
    virtual int GetGroupItem(int groupSet, PackedDate date) const;
    virtual int GetGroupItemAt(int groupSet, PackedDate date) const;
    virtual BOOL HasGroupSet(int groupSet) const;

    // Sorts the live entries by group set, then date, and numbers them 1..n; marks the staff
    // group modified.
    BOOL SortByDate();

  protected:
    ~CoStaffGroup() override;

  private:
    CoGroupHistory* entry(int index) const { return static_cast<CoGroupHistory*>(m_items[size_t(index)]); }
};

// The staff groups of one ward.
class CoStaffGroups : public CoCollectionOf<CoStaffGroups, CoStaffGroup>
{
  public:
    explicit CoStaffGroups(CoScheduleInterface* owner);
    int GetType() const override;

  protected:
    ~CoStaffGroups() override;
};
