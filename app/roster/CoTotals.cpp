/*
 * Holds the two kinds of roster total, the day total over the staff of one day and the staff total
 * over the days of one person, with their storage, descriptions and counting. Each total keeps a
 * list of duty ids; a day total adds a list of excepted staff, a staff total a weekday mask and a
 * counting type. The counting functions read cells from the schedule and compare their duties with
 * that list. CountStaffTotal returns a sum in units that depend on the counting type, so it has to
 * be turned into text by StaffTotalText with the same total.
 */
#include "app/roster/CoTotals.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoDuty.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoRosterCell.h"

#include <QStringList>

#include <algorithm>

namespace {

// Writes ids as markup elements, not as names, so the text is meant for DrawMarkup. Ids 3 and 5
// become two Duty elements joined by ＋; an empty list gives an empty string.
QString dutyList(const std::vector<std::int32_t>& duties)
{
    QStringList parts;
    for (std::int32_t id : duties)
        parts << QStringLiteral("<Duty>%1</Duty>").arg(id);
    return parts.join(QStringLiteral("＋"));
}

// An index outside the list gives 0, the value that also stands for no duty and no staff member.
int at(const std::vector<std::int32_t>& list, int index)
{
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : 0;
}

// Replaces an existing entry only; an index at or beyond the end returns 0 and does not extend the
// list.
BOOL setAt(CoItem* item, std::vector<std::int32_t>& list, int index, int value)
{
    if (index < 0 || index >= int(list.size()))
        return 0;
    return coitem::setField(item, list[std::size_t(index)], std::int32_t(value));
}

bool contains(const std::vector<std::int32_t>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// Day totals ----------------------------------------------------------------------------------

CoDayTotal::CoDayTotal(CoScheduleInterface* owner) : m_name(QStringLiteral("新しい縦計"))
{
    m_owner = owner;
}

CoDayTotal::~CoDayTotal() = default;

int CoDayTotal::GetType() const
{
    return COT_DAYTOTAL;
}

// Shared by Clone and CopyFrom. A new member has to be added here and in Serialize, or copies and
// stored totals lose it.
void CoDayTotal::Assign(const CoDayTotal& source)
{
    m_name = source.m_name;
    m_zero = source.m_zero;
    m_duties = source.m_duties;
    m_excepts = source.m_excepts;
    CopyFields(source);
}

// The copy is made with the same owner and handed to the caller as a new object. Without a place
// to put it, nothing is created.
BOOL CoDayTotal::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoDayTotal(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoDayTotal::CopyFrom(const CoItem* source)
{
    // The type check is what makes the cast below valid.
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoDayTotal*>(source));
    return 1;
}

// Passes the members by reference under fixed names. These names identify the stored fields, so
// renaming one cuts it off from data stored before.
BOOL CoDayTotal::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"Name", m_name);
    coitem::exchangeText(archive, u"Zero", m_zero);
    coitem::exchangeIntList(archive, u"Duty", m_duties);
    coitem::exchangeIntList(archive, u"Except", m_excepts);
    return FinishSerialize(archive);
}

int CoDayTotal::GetDutyCount() const
{
    return int(m_duties.size());
}
int CoDayTotal::GetDuty(int index) const
{
    return at(m_duties, index);
}
BOOL CoDayTotal::SetDuty(int index, int dutyId)
{
    return setAt(this, m_duties, index, dutyId);
}
QString CoDayTotal::GetName() const
{
    return m_name;
}
BOOL CoDayTotal::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}
QString CoDayTotal::GetZero() const
{
    return m_zero;
}
BOOL CoDayTotal::SetZero(const QString& zero)
{
    return coitem::setField(this, m_zero, zero);
}
// Marks the total as modified even if the list was already empty.
BOOL CoDayTotal::ClearDuties()
{
    m_duties.clear();
    return SetModified(1);
}
// Does not look for duplicates. Counting is unaffected by them, but Describe lists the duty twice.
BOOL CoDayTotal::AddDuty(int dutyId)
{
    m_duties.push_back(dutyId);
    return SetModified(1);
}
int CoDayTotal::GetExceptCount() const
{
    return int(m_excepts.size());
}
int CoDayTotal::GetExcept(int index) const
{
    return at(m_excepts, index);
}
BOOL CoDayTotal::ClearExcepts()
{
    m_excepts.clear();
    return SetModified(1);
}
BOOL CoDayTotal::AddExcept(int staffId)
{
    m_excepts.push_back(staffId);
    return SetModified(1);
}
bool CoDayTotal::HasDuty(int dutyId) const
{
    return contains(m_duties, dutyId);
}
bool CoDayTotal::IsExcepted(int staffId) const
{
    return contains(m_excepts, staffId);
}

// Names the excepted staff while there are at most three; from four on, a general remark keeps the
// tip short. The staff ids go in as markup elements, like the duties.
QString CoDayTotal::Describe() const
{
    QString text = dutyList(m_duties) + QStringLiteral("を集計");
    if (m_excepts.empty())
        return text;
    if (m_excepts.size() > 3)
        return text + QStringLiteral("（一部のスタッフ）");
    QStringList staff;
    for (std::int32_t id : m_excepts)
        staff << QStringLiteral("<Staff>%1</Staff>さん").arg(id);
    return text + QStringLiteral("（") + staff.join(QStringLiteral("、")) + QStringLiteral(" は対象外）");
}

// Staff totals --------------------------------------------------------------------------------

CoStaffTotal::CoStaffTotal(CoScheduleInterface* owner) : m_name(QStringLiteral("新しい横計"))
{
    m_owner = owner;
}

CoStaffTotal::~CoStaffTotal() = default;

int CoStaffTotal::GetType() const
{
    return COT_STAFFTOTAL;
}

// Shared by Clone and CopyFrom, so a new member has to be added here as well as in Serialize.
void CoStaffTotal::Assign(const CoStaffTotal& source)
{
    m_name = source.m_name;
    m_weeks = source.m_weeks;
    m_zero = source.m_zero;
    m_type = source.m_type;
    m_duties = source.m_duties;
    CopyFields(source);
}

BOOL CoStaffTotal::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoStaffTotal(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoStaffTotal::CopyFrom(const CoItem* source)
{
    // Refuses a day total, whose members differ, before the cast.
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoStaffTotal*>(source));
    return 1;
}

BOOL CoStaffTotal::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"Name", m_name);
    coitem::exchangeIntList(archive, u"Duty", m_duties);
    archive->ExchangeDword(u"Weeks", &m_weeks);
    archive->ExchangeInt(u"Type", &m_type);
    coitem::exchangeText(archive, u"Zero", m_zero);
    return FinishSerialize(archive);
}

int CoStaffTotal::GetDutyCount() const
{
    return int(m_duties.size());
}
int CoStaffTotal::GetDuty(int index) const
{
    return at(m_duties, index);
}
BOOL CoStaffTotal::SetDuty(int index, int dutyId)
{
    return setAt(this, m_duties, index, dutyId);
}
QString CoStaffTotal::GetName() const
{
    return m_name;
}
BOOL CoStaffTotal::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}
QString CoStaffTotal::GetZero() const
{
    return m_zero;
}
BOOL CoStaffTotal::SetZero(const QString& zero)
{
    return coitem::setField(this, m_zero, zero);
}
BOOL CoStaffTotal::ClearDuties()
{
    m_duties.clear();
    return SetModified(1);
}
// As for day totals, duplicates are accepted; CountStaffTotal weighs a repeated duty once.
BOOL CoStaffTotal::AddDuty(int dutyId)
{
    m_duties.push_back(dutyId);
    return SetModified(1);
}
DWORD CoStaffTotal::GetWeeks() const
{
    return m_weeks;
}
BOOL CoStaffTotal::SetWeeks(DWORD weeks)
{
    return coitem::setField(this, m_weeks, weeks);
}
BOOL CoStaffTotal::SetCountType(int type)
{
    return coitem::setField(this, m_type, std::int32_t(type));
}
bool CoStaffTotal::HasDuty(int dutyId) const
{
    return contains(m_duties, dutyId);
}

// Counting by half days has no wording of its own and reads like plain counting.
QString CoStaffTotal::Describe() const
{
    QString text = dutyList(m_duties);
    switch (m_type) {
    case WorkingHours:
        text += QStringLiteral("の勤務時間を集計");
        break;
    case NightHours:
        text += QStringLiteral("の夜勤時間を集計");
        break;
    default:
        text += QStringLiteral("を集計");
        break;
    }
    // Turning the weekday mask into words takes the schedule, so a total without an owner is
    // described without its days. An empty answer adds no brackets.
    if (m_owner) {
        const QString days = m_owner->DescribeWeekMask(m_weeks);
        if (!days.isEmpty())
            text += QStringLiteral("（") + days + QStringLiteral("）");
    }
    return text;
}

// Collections ---------------------------------------------------------------------------------

DayTotals::DayTotals(CoScheduleInterface* owner) : CoCollectionOf(owner, u"DayTotal", COT_DAYTOTAL) {}
DayTotals::~DayTotals() = default;
int DayTotals::GetType() const
{
    return COT_DAYTOTALS;
}

StaffTotals::StaffTotals(CoScheduleInterface* owner) : CoCollectionOf(owner, u"StaffTotal", COT_STAFFTOTAL) {}
StaffTotals::~StaffTotals() = default;
int StaffTotals::GetType() const
{
    return COT_STAFFTOTALS;
}

// Counting ------------------------------------------------------------------------------------

int CountDayTotal(CoScheduleInterface* schedule, const CoDayTotal& total, int day)
{
    if (!schedule)
        return 0;
    int count = 0;
    for (int position = 0; position < schedule->GetStaffCount(); ++position) {
        const int staffId = schedule->GetStaffId(position);
        if (staffId == 0 || total.IsExcepted(staffId))
            continue;
        // GetCellDuty answers 0 for a cell that is missing or not a member cell; an empty cell
        // has no duty either, and no total counts "no duty".
        const int duty = schedule->GetCellDuty(day, position);
        // Adds at most one per staff member, even if the total lists the duty twice.
        if (duty != 0 && total.HasDuty(duty))
            ++count;
    }
    return count;
}

namespace {

// A duty with this bit in its shift classes weighs one half day instead of two.
constexpr DWORD kHalfDayClass = 0x8000;

// What one cell of a duty adds to a staff total of the given type. An unset time (below 0) adds
// nothing rather than taking minutes away.
int dutyWeight(CoDuties* duties, int type, int dutyId)
{
    // Returns before the lookup, so plain counting also works for ids without a duty record. The
    // other types need the record and give 0 without it.
    if (type == CoStaffTotal::CountDuties)
        return 1;
    const auto* duty = duties ? static_cast<const CoDuty*>(duties->GetByID(dutyId)) : nullptr;
    // An answer with a different id is treated as not found.
    if (!duty || duty->GetID() != dutyId)
        return 0;
    switch (type) {
    case CoStaffTotal::CountHalfDays:
        // Counted in half days to stay in whole numbers: a full day is 2, a half day 1.
        return duty->GetShiftClasses() & kHalfDayClass ? 1 : 2;
    case CoStaffTotal::WorkingHours:
        return std::max(0, duty->GetTime());
    case CoStaffTotal::NightHours:
        return std::max(0, duty->GetNightTime());
    default:
        return 0;
    }
}

} // namespace

// Returns plain counts, half days or minutes, depending on the counting type. Without a schedule,
// or with a position outside the staff, the sum is 0.
int CountStaffTotal(CoScheduleInterface* schedule, const CoStaffTotal& total, int position)
{
    if (!schedule || position < 0 || position >= schedule->GetStaffCount())
        return 0;
    CoDuties* duties = nullptr;
    schedule->GetDuties(&duties, 0);
    const int type = total.GetCountType();
    // Weighed once per listed duty, before the days are walked.
    std::vector<std::pair<int, int>> weights;
    for (int i = 0; i < total.GetDutyCount(); ++i) {
        const int id = total.GetDuty(i);
        // A repeated duty is weighed once, which saves a second lookup.
        if (std::none_of(weights.begin(), weights.end(), [id](const auto& w) { return w.first == id; }))
            weights.emplace_back(id, dutyWeight(duties, type, id));
    }
    int sum = 0;
    const int last = schedule->GetPeriodInfo(SPQ_LAST);
    // Both ends of the period are included.
    for (int day = schedule->GetPeriodInfo(SPQ_FIRST); day <= last; ++day) {
        if (!schedule->MatchesWeekMask(day, total.GetWeeks()))
            continue;
        const CoRosterCell* cell = schedule->GetCell(day, position);
        if (!cell || cell->GetNonMember())
            continue;
        // The actual duty replaces the planned one, so a day is never counted for both.
        int duty = cell->GetActual() ? cell->GetActual() : cell->GetDuty();
        // An empty cell counts as the blank duty, so a staff total can count days without an
        // entry. CountDayTotal skips such cells.
        if (duty == 0)
            duty = CoDuties::BlankID;
        for (const auto& [id, weight] : weights)
            if (id == duty) {
                sum += weight;
                break;
            }
    }
    return sum;
}

// Formats a sum from CountStaffTotal, so the total must be the one that was counted.
QString StaffTotalText(const CoStaffTotal& total, int sum)
{
    // A zero sum gives the total's own zero text, whatever the counting type; it may be empty.
    if (sum < 1)
        return total.GetZero();
    switch (total.GetCountType()) {
    case CoStaffTotal::CountHalfDays:
        // The sum is in half days: 5 gives 2.5 and 4 gives 2.0.
        return QStringLiteral("%1.%2").arg(sum / 2).arg(sum % 2 ? 5 : 0);
    case CoStaffTotal::WorkingHours:
    case CoStaffTotal::NightHours:
        // The sum is in minutes, with the remainder padded to two digits: 125 gives 2:05.
        return QStringLiteral("%1:%2").arg(sum / 60).arg(sum % 60, 2, 10, QChar(u'0'));
    default:
        return QString::number(sum);
    }
}
