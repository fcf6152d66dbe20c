#pragma once
#include "core/model/CoCollectionOf.h"

// One line of the order in which a period shows its staff.
class CoStaffOrder : public CoItem
{
  public:
    explicit CoStaffOrder(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    // 0: a blank line.
    virtual DWORD GetStaff() const;
    virtual BOOL SetStaff(DWORD staff);
    virtual int GetNewPage() const;
    virtual BOOL SetNewPage(int newPage);

  protected:
    ~CoStaffOrder() override;
    void Assign(const CoStaffOrder& source);

  private:
    DWORD m_staff = 0;
    int m_newPage = 0;
};

// The staff order of one period.
class CoStaffOrders : public CoCollectionOf<CoStaffOrders, CoStaffOrder>
{
  public:
    explicit CoStaffOrders(CoScheduleInterface* owner);
    int GetType() const override;

  protected:
    ~CoStaffOrders() override;
};

// The first live line of the staff member; null when none.
CoStaffOrder* FindStaffOrder(const CoCollection* orders, DWORD staff);
