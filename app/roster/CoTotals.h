#pragma once
// The definitions of the roster's total rows per day (縦計) and total columns per staff member
// (横計): which duties they add up, which staff a day total leaves out, on which kinds of day a
// staff total counts and how, and the text shown for a total of 0. Kept per ward in
// DayTotals.xml and StaffTotals.xml.
#include "core/model/CoCollectionOf.h"
#include "core/model/CoItem.h"

#include <QString>

#include <cstdint>
#include <vector>

class CoScheduleInterface;

enum : int {
    COT_STAFFTOTAL = 9,
    COT_DAYTOTAL = 10,
    COT_STAFFTOTALS = 55,
    COT_DAYTOTALS = 56,
};

// File kinds and root elements of the two files.
inline constexpr std::int32_t kDayTotalsFileKind = 0x10006;
inline constexpr std::int32_t kStaffTotalsFileKind = 0x10007;

class CoDayTotal : public CoItem
{
  public:
    explicit CoDayTotal(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual int GetDutyCount() const;
    virtual int GetDuty(int index) const; // 0 outside the list
    virtual BOOL SetDuty(int index, int dutyId);
    virtual QString GetName() const;
    virtual BOOL SetName(const QString& name);
    virtual QString GetZero() const;
    virtual BOOL SetZero(const QString& zero);
    virtual BOOL ClearDuties();
    virtual BOOL AddDuty(int dutyId);
    virtual int GetExceptCount() const;
    virtual int GetExcept(int index) const; // 0 outside the list
    virtual BOOL ClearExcepts();
    virtual BOOL AddExcept(int staffId);

    void Assign(const CoDayTotal& source);
    // Markup text: "<Duty>1</Duty>＋<Duty>2</Duty>を集計（<Staff>7</Staff>さん は対象外）".
    QString Describe() const;
    bool HasDuty(int dutyId) const;
    bool IsExcepted(int staffId) const;

  protected:
    ~CoDayTotal() override;

  private:
    std::vector<std::int32_t> m_duties;
    std::vector<std::int32_t> m_excepts;
    QString m_name;
    QString m_zero;
};

class CoStaffTotal : public CoItem
{
  public:
    enum : int {
        CountDuties = 0,
        CountHalfDays = 1,
        WorkingHours = 2,
        NightHours = 3,
    };
    static constexpr DWORD kEveryDay = 0x7F7F;

    explicit CoStaffTotal(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual int GetDutyCount() const;
    virtual int GetDuty(int index) const;
    virtual BOOL SetDuty(int index, int dutyId);
    virtual QString GetName() const;
    virtual BOOL SetName(const QString& name);
    virtual QString GetZero() const;
    virtual BOOL SetZero(const QString& zero);
    virtual BOOL ClearDuties();
    virtual BOOL AddDuty(int dutyId);
    virtual DWORD GetWeeks() const;
    virtual BOOL SetWeeks(DWORD weeks);
    int GetCountType() const { return m_type; }
    BOOL SetCountType(int type);

    void Assign(const CoStaffTotal& source);
    // Markup text; the week mask's description (from the owner) in "（" and "）".
    QString Describe() const;
    bool HasDuty(int dutyId) const;

  protected:
    ~CoStaffTotal() override;

  private:
    std::vector<std::int32_t> m_duties;
    QString m_name;
    DWORD m_weeks = kEveryDay;
    // Stored as "Zero", as the day totals keep theirs: what the user sets survives a new open.
    QString m_zero;
    std::int32_t m_type = CountDuties;
};

class DayTotals : public CoCollectionOf<DayTotals, CoDayTotal>
{
  public:
    explicit DayTotals(CoScheduleInterface* owner);
    int GetType() const override;

  protected:
    ~DayTotals() override;
};

class StaffTotals : public CoCollectionOf<StaffTotals, CoStaffTotal>
{
  public:
    explicit StaffTotals(CoScheduleInterface* owner);
    int GetType() const override;

  protected:
    ~StaffTotals() override;
};

// The count a day total shows for day `day` (an index of the service's day array): the staff
// of the current order whose cell that day is a member cell, who are not excepted, and whose
// shown duty (the actual one when there is one, else the planned one) is one of its duties.
int CountDayTotal(CoScheduleInterface* schedule, const CoDayTotal& total, int day);

// The sum a staff total shows for the staff member at staff-order position `position`, over the
// current period's member cells on the kinds of day its week mask takes, in the unit of its
// counting type: duties for type 0, half days for type 1, minutes for types 2 and 3. An empty
// cell is the blank duty (id 1) here.
int CountStaffTotal(CoScheduleInterface* schedule, const CoStaffTotal& total, int position);
// The text of such a sum: the zero text below 1, "2.5" for type 1, "7:30" for types 2 and 3,
// else the count.
QString StaffTotalText(const CoStaffTotal& total, int sum);
