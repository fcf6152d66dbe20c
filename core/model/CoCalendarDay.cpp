/*
 * Answers questions about one calendar day from a stored date and from marks set from outside.
 * Init sets the date and works out the weekday once; the names, texts and month limits are derived
 * at each call, while period and four-week limits are handed back as they were set.
 */
#include "core/model/CoCalendarDay.h"

#include <QDate>
#include <QLocale>

namespace {

// An empty date gives an empty text instead of being passed to QDate.
QString dateText(const CoDate& date, QLocale::FormatType format)
{
    if (date.IsEmpty())
        return QString();
    return QLocale().toString(QDate(date.Year, date.Month, date.Day), format);
}

} // namespace

// Clears the period marks, so SetPeriodMarks has to come after it. The four-week marks, the period
// index and the date info keep their values when a day is initialised again.
void CoCalendarDay::Init(const CoDate& date)
{
    m_date = date;
    m_weekday = date.IsEmpty() ? 0 : date.GetWeekday();
    m_periodStart = 0;
    m_periodEnd = 0;
}

void CoCalendarDay::SetPeriodMarks(BOOL start, BOOL end)
{
    m_periodStart = start ? 1 : 0;
    m_periodEnd = end ? 1 : 0;
}

void CoCalendarDay::SetFourWeekMarks(BOOL start, BOOL end)
{
    m_fourWeekStart = start ? 1 : 0;
    m_fourWeekEnd = end ? 1 : 0;
}

PackedDate CoCalendarDay::GetDate() const
{
    return m_date.Pack();
}

int CoCalendarDay::GetYear() const
{
    return m_date.Year;
}

int CoCalendarDay::GetMonth() const
{
    return m_date.Month;
}

int CoCalendarDay::GetDay() const
{
    return m_date.Day;
}

int CoCalendarDay::GetWeekday() const
{
    return m_weekday;
}

int CoCalendarDay::GetPeriodIndex() const
{
    return m_periodIndex;
}

int CoCalendarDay::Reserved() const
{
    return 0;
}

QString CoCalendarDay::GetShortWeekdayName() const
{
    // The weekday is used directly as the index, so an empty date, whose weekday is 0, gets the
    // name of entry 0.
    return GetCalendarNames().AbbrevDay[m_weekday];
}

QString CoCalendarDay::GetLongWeekdayName() const
{
    return GetCalendarNames().Day[m_weekday];
}

QString CoCalendarDay::GetShortMonthName() const
{
    // Months count from 1 and the names from 0, so March reads entry 2; a month outside 1 to 12
    // gives an empty text.
    return m_date.Month >= 1 && m_date.Month <= 12 ? GetCalendarNames().AbbrevMonth[m_date.Month - 1]
                                                   : QString();
}

QString CoCalendarDay::GetLongMonthName() const
{
    return m_date.Month >= 1 && m_date.Month <= 12 ? GetCalendarNames().Month[m_date.Month - 1] : QString();
}

QString CoCalendarDay::GetDayText() const
{
    return QString::number(m_date.Day);
}

QString CoCalendarDay::GetShortDateText() const
{
    return dateText(m_date, QLocale::ShortFormat);
}

QString CoCalendarDay::GetLongDateText() const
{
    return dateText(m_date, QLocale::LongFormat);
}

CoDateInfo* CoCalendarDay::GetDateInfo() const
{
    // The day does not own this object and does not delete it.
    return m_dateInfo;
}

BOOL CoCalendarDay::IsMonthStart() const
{
    return m_date.Day == 1 ? 1 : 0;
}

BOOL CoCalendarDay::IsMonthEnd() const
{
    // Asking for the next day's month covers leap years: 28 February 2023 is followed by March and
    // counts as the end, 28 February 2024 is not.
    return !m_date.IsEmpty() && m_date.NextDay().Month != m_date.Month ? 1 : 0;
}

BOOL CoCalendarDay::IsPeriodStart() const
{
    return m_periodStart;
}

BOOL CoCalendarDay::IsPeriodEnd() const
{
    return m_periodEnd;
}

BOOL CoCalendarDay::IsFourWeekStart() const
{
    return m_fourWeekStart;
}

BOOL CoCalendarDay::IsFourWeekEnd() const
{
    return m_fourWeekEnd;
}
