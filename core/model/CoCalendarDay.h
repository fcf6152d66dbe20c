#pragma once
// One day of the open ward's day array over the previous, current and next period, as the
// service shows it to the main program, the controls and the plug-ins. Not stored.
#include "core/model/CoDate.h"

#include <QString>

class CoDateInfo;

class CoCalendarDay final
{
  public:
    // Which of the three open periods a day belongs to.
    enum : int { NoPeriod = -1, PreviousPeriod = 0, CurrentPeriod = 1, NextPeriod = 2 };

    CoCalendarDay() = default;
    explicit CoCalendarDay(const CoDate& date) { Init(date); }

    virtual PackedDate GetDate() const;
    virtual int GetYear() const;
    virtual int GetMonth() const;
    virtual int GetDay() const;
    virtual int GetWeekday() const;
    virtual int GetPeriodIndex() const;
    virtual int Reserved() const;
    // The locale's names as last loaded.
    virtual QString GetShortWeekdayName() const;
    virtual QString GetLongWeekdayName() const;
    virtual QString GetShortMonthName() const;
    virtual QString GetLongMonthName() const;
    // The day of the month in decimal.
    virtual QString GetDayText() const;
    // The date in the user's short and long date formats.
    virtual QString GetShortDateText() const;
    virtual QString GetLongDateText() const;
    virtual CoDateInfo* GetDateInfo() const;
    virtual BOOL IsMonthStart() const;
    virtual BOOL IsMonthEnd() const;
    virtual BOOL IsPeriodStart() const;
    virtual BOOL IsPeriodEnd() const;
    virtual BOOL IsFourWeekStart() const;
    virtual BOOL IsFourWeekEnd() const;

    // Set by the service when it lays out the periods.
    void Init(const CoDate& date);
    void SetPeriodIndex(int index) { m_periodIndex = index; }
    void SetPeriodMarks(BOOL start, BOOL end);
    void SetFourWeekMarks(BOOL start, BOOL end);
    void SetDateInfo(CoDateInfo* info) { m_dateInfo = info; }

  private:
    CoDate m_date;
    int m_weekday = 0;
    int m_periodIndex = NoPeriod;
    int m_reserved1 = 0;
    BOOL m_periodStart = 0;
    BOOL m_periodEnd = 0;
    BOOL m_fourWeekStart = 0;
    BOOL m_fourWeekEnd = 0;
    int m_reserved2 = 0;
    CoDateInfo* m_dateInfo = nullptr;
};
