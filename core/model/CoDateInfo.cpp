/*
 * Holds what is known about one day: its date, text, colour and holiday marks, with a collection
 * for the days of a period. Kind and True are separate marks: Kind 0 makes the day count as a
 * holiday, while True tells whether a rule hits the date itself. MatchesWeekMask combines both
 * with the weekday to decide whether a condition's day selection covers the day. Clone and
 * CopyFrom both go through Assign.
 */
#include "core/model/CoDateInfo.h"

#include "core/model/CoArchive.h"
#include "core/model/CoDate.h"
#include "core/model/CoItemFields.h"

CoDateInfo::CoDateInfo(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoDateInfo::~CoDateInfo() = default;

int CoDateInfo::GetType() const
{
    return COT_DATEINFO;
}

// A new member has to be added here as well as in Serialize, or it is lost in clones and copies.
void CoDateInfo::Assign(const CoDateInfo& source)
{
    m_date = source.m_date;
    m_info = source.m_info;
    m_color = source.m_color;
    m_kind = source.m_kind;
    m_true = source.m_true;
    CopyFields(source);
}

BOOL CoDateInfo::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoDateInfo;
    copy->Assign(*this);
    *out = copy;
    return 1;
}

// The type check has to precede the cast, which does not check anything itself.
BOOL CoDateInfo::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoDateInfo*>(source));
    return 1;
}

// The same calls serve loading and storing, so the key names are part of the stored format.
BOOL CoDateInfo::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    archive->ExchangeDate(u"Date", &m_date);
    archive->ExchangeDword(u"Kind", &m_kind);
    archive->ExchangeHex(u"Color", &m_color);
    archive->ExchangeInt(u"True", &m_true);
    coitem::exchangeText(archive, u"Info", m_info);
    return FinishSerialize(archive);
}

PackedDate CoDateInfo::GetDate() const
{
    return m_date;
}
BOOL CoDateInfo::SetDate(PackedDate date)
{
    return coitem::setField(this, m_date, date);
}
COLORREF CoDateInfo::GetColor() const
{
    return m_color;
}
BOOL CoDateInfo::SetColor(COLORREF color)
{
    return coitem::setField(this, m_color, color);
}
QString CoDateInfo::GetInfo() const
{
    return m_info;
}
BOOL CoDateInfo::SetInfo(const QString& info)
{
    return coitem::setField(this, m_info, info);
}
DWORD CoDateInfo::GetKind() const
{
    return m_kind;
}
BOOL CoDateInfo::SetKind(DWORD kind)
{
    return coitem::setField(this, m_kind, kind);
}
int CoDateInfo::GetTrue() const
{
    return m_true;
}
BOOL CoDateInfo::SetTrue(int isTrue)
{
    return coitem::setField(this, m_true, isTrue);
}
BOOL CoDateInfo::IsHoliday() const
{
    return m_kind == 0 ? 1 : 0;
}
int CoDateInfo::GetTrue2() const
{
    return m_true;
}

// The two special bits are tested first and need no date; with both set, each day matches.
// Otherwise the weekday picks the bit, moved up by 8 on holidays. Monday 1 January 2024 tests bit
// 1 (0x2) as an ordinary day and bit 9 (0x200) as a holiday. A day without a date then matches
// nothing.
BOOL CoDateInfo::MatchesWeekMask(WeekMask mask) const
{
    if ((mask & weekmask::kRuleHoliday) && m_true != 0)
        return 1;
    if ((mask & weekmask::kOtherDays) && m_true == 0)
        return 1;
    const CoDate date = CoDate::FromPacked(m_date);
    if (date.IsEmpty())
        return 0;
    const int bit = date.GetWeekday() + (m_kind == 0 ? weekmask::kHolidayShift : 0);
    return (mask >> bit) & 1 ? 1 : 0;
}

CoDateInfos::CoDateInfos(CoScheduleInterface* owner) : CoCollectionOf(owner, u"DateInfo", COT_DATEINFO) {}

CoDateInfos::~CoDateInfos() = default;

int CoDateInfos::GetType() const
{
    return COT_DATEINFOS;
}
