#pragma once
#include "core/model/CoCollection.h"

#include <QString>

// A rule that marks public holidays and other special days of the calendar.
class CoHoliday : public CoItem
{
  public:
    enum : DWORD { PatternDay = 0, PatternWeekday = 1 };

    explicit CoHoliday(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    // The rule matches the day itself, or with SundayNext the day is the Monday after a
    // Sunday it matches.
    virtual BOOL IsHoliday(PackedDate date) const;
    virtual BOOL MatchesDate(PackedDate date) const;
    virtual QString GetName() const;
    virtual BOOL SetName(const QString& name);
    virtual DWORD GetPattern() const;
    virtual BOOL SetPattern(DWORD pattern);
    virtual int GetYear() const;
    virtual BOOL SetYear(int year);
    virtual int GetMonth() const;
    virtual BOOL SetMonth(int month);
    virtual int GetDay() const;
    virtual BOOL SetDay(int day);
    virtual int GetThWeek() const;
    virtual BOOL SetThWeek(int thWeek);
    virtual int GetWeek() const;
    virtual BOOL SetWeek(int weekday);
    virtual DWORD GetKind() const;
    virtual BOOL SetKind(DWORD kind);
    virtual BOOL GetSundayNext() const;
    virtual BOOL SetSundayNext(BOOL sundayNext);
    virtual COLORREF GetColor() const;
    virtual BOOL SetColor(COLORREF color);
    virtual QString GetMemo() const;
    virtual BOOL SetMemo(const QString& memo);

  protected:
    ~CoHoliday() override;
    void Assign(const CoHoliday& source);

  private:
    QString m_name;
    DWORD m_pattern = PatternDay;
    int m_year = 0;  // 0: every year
    int m_month = 0; // 0: every month
    int m_day = 0;   // 0: every day, -1: the last day of the month
    // 1..4 the n-th such weekday of the month, -k the k-th calendar row, 0 every one.
    int m_thWeek = 0;
    int m_week = 0; // 0 Sunday .. 6 Saturday
    DWORD m_kind = 0;
    BOOL m_sundayNext = 1;
    COLORREF m_color = 0x0000FF;
    QString m_memo;
};

// The holiday rules of the hospital.
class CoHolidays : public CoCollection
{
  public:
    explicit CoHolidays(CoScheduleInterface* owner);

    int GetType() const override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

  protected:
    ~CoHolidays() override;
    CoItem* CreateItem() override;
};
