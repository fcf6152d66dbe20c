/*
 * Decides whether a calendar day falls under a holiday rule and keeps the list of such rules. A
 * rule narrows by year and month, then by its pattern: a day of the month, or a weekday with an
 * optional position in the month. IsHoliday asks MatchesDate about the day itself and, for a
 * Monday, about the Sunday before it. The rest copies, serializes and edits the rule's fields, and
 * the collection creates rules with its own owner and itself as parent.
 */
#include "core/model/CoHoliday.h"

#include "core/model/CoArchive.h"
#include "core/model/CoDate.h"
#include "core/model/CoItemFields.h"

CoHoliday::CoHoliday(CoScheduleInterface* owner) : m_name(QStringLiteral("新しい祝日"))
{
    m_owner = owner;
}

CoHoliday::~CoHoliday() = default;

int CoHoliday::GetType() const
{
    return COT_HOLIDAY;
}

// Clone and CopyFrom both copy through here, so a field left out would be lost in either.
// CopyFields comes along for the base state, such as the ID and the modified flag.
void CoHoliday::Assign(const CoHoliday& source)
{
    m_name = source.m_name;
    m_pattern = source.m_pattern;
    m_year = source.m_year;
    m_month = source.m_month;
    m_day = source.m_day;
    m_thWeek = source.m_thWeek;
    m_week = source.m_week;
    m_kind = source.m_kind;
    m_sundayNext = source.m_sundayNext;
    m_color = source.m_color;
    m_memo = source.m_memo;
    CopyFields(source);
}

BOOL CoHoliday::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoHoliday;
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoHoliday::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoHoliday*>(source));
    return 1;
}

BOOL CoHoliday::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"Name", m_name);
    archive->ExchangeDword(u"Pattern", &m_pattern);
    archive->ExchangeInt(u"Year", &m_year);
    archive->ExchangeInt(u"Month", &m_month);
    archive->ExchangeInt(u"Day", &m_day);
    archive->ExchangeInt(u"ThWeek", &m_thWeek);
    archive->ExchangeInt(u"Week", &m_week);
    archive->ExchangeDword(u"Kind", &m_kind);
    archive->ExchangeInt(u"SundayNext", &m_sundayNext);
    archive->ExchangeHex(u"Color", &m_color);
    coitem::exchangeText(archive, u"Memo", m_memo);
    return FinishSerialize(archive);
}

BOOL CoHoliday::MatchesDate(PackedDate packed) const
{
    const CoDate date = CoDate::FromPacked(packed);
    if (date.IsEmpty())
        return 0; // no day is no holiday, whatever the rule's wildcards say
    // Year and month are tested before the pattern, so they restrict both kinds of rule; 0 lets
    // the test pass.
    if (m_year != 0 && m_year != date.Year)
        return 0;
    if (m_month != 0 && m_month != date.Month)
        return 0;
    switch (m_pattern) {
    case PatternDay:
        // With -1 the rule matches 30 April but not 30 May, as May has 31 days. A day the month
        // does not have, such as 31 in April, matches nothing there.
        return m_day == 0 || m_day == date.Day || (m_day == -1 && date.Day == date.GetMonthLength());
    case PatternWeekday: {
        const int weekday = date.GetWeekday();
        if (m_week != weekday)
            return 0;
        // Counts blocks of seven days from the 1st: day 15 gives 14 / 7 + 1 = 3, the third such
        // weekday. Days 29 to 31 give 5.
        if (m_thWeek > 0)
            return m_thWeek == (date.Day - 1) / 7 + 1;
        if (m_thWeek < 0) {
            // Rows start on Sunday, so the weekday of the 1st shifts the count. In a month
            // starting on Wednesday (3), Saturday the 4th gives 6 / 7 + 1 = row 1 and Sunday the
            // 5th gives 7 / 7 + 1 = row 2, although it is the first Sunday.
            const int firstWeekday = CoDate(date.Year, date.Month, 1).GetWeekday();
            return -m_thWeek == (date.Day + firstWeekday - 1) / 7 + 1;
        }
        return 1;
    }
    // An unknown pattern value matches no day.
    default:
        return 0;
    }
}

BOOL CoHoliday::IsHoliday(PackedDate packed) const
{
    if (MatchesDate(packed))
        return 1;
    const CoDate date = CoDate::FromPacked(packed);
    // Asks MatchesDate and not IsHoliday about the Sunday, so a day is moved on once at most. The
    // Sunday is tested with its own month and year: Monday 1 January 2024 is a holiday under a
    // rule for the last day of December. The empty check comes before any weekday or previous day
    // is computed.
    return m_sundayNext && !date.IsEmpty() && date.GetWeekday() == 1 && MatchesDate(date.PrevDay().Pack());
}

QString CoHoliday::GetName() const
{
    return m_name;
}
BOOL CoHoliday::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}
DWORD CoHoliday::GetPattern() const
{
    return m_pattern;
}
BOOL CoHoliday::SetPattern(DWORD pattern)
{
    return coitem::setField(this, m_pattern, pattern);
}
int CoHoliday::GetYear() const
{
    return m_year;
}
BOOL CoHoliday::SetYear(int year)
{
    return coitem::setField(this, m_year, year);
}
int CoHoliday::GetMonth() const
{
    return m_month;
}
BOOL CoHoliday::SetMonth(int month)
{
    return coitem::setField(this, m_month, month);
}
int CoHoliday::GetDay() const
{
    return m_day;
}
BOOL CoHoliday::SetDay(int day)
{
    return coitem::setField(this, m_day, day);
}
int CoHoliday::GetThWeek() const
{
    return m_thWeek;
}
BOOL CoHoliday::SetThWeek(int thWeek)
{
    return coitem::setField(this, m_thWeek, thWeek);
}
int CoHoliday::GetWeek() const
{
    return m_week;
}
BOOL CoHoliday::SetWeek(int weekday)
{
    return coitem::setField(this, m_week, weekday);
}
DWORD CoHoliday::GetKind() const
{
    return m_kind;
}
BOOL CoHoliday::SetKind(DWORD kind)
{
    return coitem::setField(this, m_kind, kind);
}
BOOL CoHoliday::GetSundayNext() const
{
    return m_sundayNext;
}
BOOL CoHoliday::SetSundayNext(BOOL sundayNext)
{
    return coitem::setField(this, m_sundayNext, sundayNext);
}
COLORREF CoHoliday::GetColor() const
{
    return m_color;
}
BOOL CoHoliday::SetColor(COLORREF color)
{
    return coitem::setField(this, m_color, color);
}
QString CoHoliday::GetMemo() const
{
    return m_memo;
}
BOOL CoHoliday::SetMemo(const QString& memo)
{
    return coitem::setField(this, m_memo, memo);
}

CoHolidays::CoHolidays(CoScheduleInterface* owner) : CoCollection(owner, u"Holiday", COT_HOLIDAY) {}

CoHolidays::~CoHolidays() = default;

int CoHolidays::GetType() const
{
    return COT_HOLIDAYS;
}

CoItem* CoHolidays::CreateItem()
{
    auto* holiday = new CoHoliday(m_owner);
    holiday->SetParent(this);
    return holiday;
}

BOOL CoHolidays::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoHolidays(m_owner);
    copy->CopyItems(*this);
    *out = copy;
    return 1;
}

BOOL CoHolidays::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    // Copying a collection onto itself succeeds without a call to CopyItems.
    if (source != this)
        CopyItems(*static_cast<const CoHolidays*>(source));
    return 1;
}
