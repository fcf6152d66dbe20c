#pragma once
#include "core/model/CoCollectionOf.h"

#include <QString>

// Selection of days by weekday and holiday marks, as the conditions store it: bits 0..6 Sunday
// to Saturday on days that are not holidays, bits 8..14 the same on holidays, and two bits that
// split the days by whether a holiday rule marks the day itself.
using WeekMask = DWORD;
namespace weekmask {
constexpr WeekMask kEveryDay = 0x7F7F;
constexpr int kHolidayShift = 8;
constexpr WeekMask kRuleHoliday = 0x10000; // holidays by their own rule, not substitute days
constexpr WeekMask kOtherDays = 0x20000;   // every day that is not such a holiday
} // namespace weekmask

// What one day of a period shows: holiday marks, text colour and text.
class CoDateInfo : public CoItem
{
  public:
    explicit CoDateInfo(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual PackedDate GetDate() const;
    virtual BOOL SetDate(PackedDate date);
    // 0xFFFFFFFF when the day has no colour of its own.
    virtual COLORREF GetColor() const;
    virtual BOOL SetColor(COLORREF color);
    virtual QString GetInfo() const;
    virtual BOOL SetInfo(const QString& info);
    // 0: the day is treated as a holiday.
    virtual DWORD GetKind() const;
    virtual BOOL SetKind(DWORD kind);
    // 1: the day's own date matches the holiday rule that marked it.
    virtual int GetTrue() const;
    virtual BOOL SetTrue(int isTrue);
    virtual BOOL IsHoliday() const;
    virtual int GetTrue2() const;
    virtual BOOL MatchesWeekMask(WeekMask mask) const;

  protected:
    ~CoDateInfo() override;
    void Assign(const CoDateInfo& source);

  private:
    PackedDate m_date = 0;
    QString m_info;
    COLORREF m_color = 0xFFFFFFFF;
    DWORD m_kind = 1;
    int m_true = 0;
};

// The day information of one period, one child per day.
class CoDateInfos : public CoCollectionOf<CoDateInfos, CoDateInfo>
{
  public:
    explicit CoDateInfos(CoScheduleInterface* owner);
    int GetType() const override;

  protected:
    ~CoDateInfos() override;
};
