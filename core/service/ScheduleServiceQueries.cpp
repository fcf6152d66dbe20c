// What the roster window, the papers, the conditions and the engines ask of the open ward: days
// by index, staff by position in the current staff order, cells, periods and groups. Without a
// ward every answer is that of an empty ward unless a query answers from the last open.
#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoGroup.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoRoster.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoStaffOrder.h"
#include "core/service/ScheduleService.h"

namespace svc {
namespace {

// Place of the current period in m_periods and m_firstIndex; the period before it sits at 0 and
// the one after it at 2.
constexpr int kCurrent = 1;

} // namespace

// Every staff position in these queries is an index into this list, so a position goes stale once
// an entry is added or removed; hold on to the staff id instead. The current period must already
// exist, because nothing is checked here.
CoStaffOrders* ScheduleService::currentStaffOrder() const
{
    return m_periods[kCurrent]->GetStaffOrders();
}

int ScheduleService::GetSectionId() const
{
    return m_openSectionId;
}

PackedDate ScheduleService::GetBeginDate() const
{
    return m_currentBegin;
}

// A shown preview or a running calculation blocks editing even when the ward was opened for
// writing. IsReferenceMode looks at m_readOnly alone, so WritePeriodFile is not stopped by a
// preview.
BOOL ScheduleService::IsReadOnly() const
{
    return m_readOnly || m_previewRoster || m_calculating;
}

BOOL ScheduleService::IsReferenceMode() const
{
    return m_openSectionId != 0 && m_readOnly ? 1 : 0;
}

BOOL ScheduleService::IsWardOpen() const
{
    return m_openSectionId != 0;
}

// The neighbouring periods count too, because a save also writes them when they have changed.
BOOL ScheduleService::IsModified() const
{
    if (!m_openSectionId)
        return 0;
    for (const auto& held : m_periods) {
        if (held->IsModified())
            return 1;
    }
    return 0;
}

// The answer is a set of bits: 1 roster, 2 date infos, 4 conditions, 8 staff orders. A changed
// roster with a changed staff order gives 1 | 8 = 9. A closed ward or an index outside 0 to 2
// gives 0, the same as an unchanged period.
int ScheduleService::GetPeriodModified(int index)
{
    const CoPeriodData* held = m_openSectionId ? period(index) : nullptr;
    if (!held)
        return 0;
    return (held->GetRoster()->IsModified() ? 1 : 0) | (held->GetDateInfos()->IsModified() ? 2 : 0) |
           (held->GetConditions()->IsModified() ? 4 : 0) | (held->GetStaffOrders()->IsModified() ? 8 : 0);
}

// Subtracting the first code of a group yields the period index, so the codes of each group must
// stay consecutive in the order previous, current, next. A closed ward answers -1 and an unknown
// code 0.
int ScheduleService::GetPeriodInfo(int code)
{
    if (!m_openSectionId)
        return -1;
    const auto days = [this](int p) { return m_periods[std::size_t(p)]->m_dayCount; };
    const auto first = [this](int p) { return int(m_periods[std::size_t(p)]->m_first.Pack()); };
    const auto last = [this](int p) { return int(m_periods[std::size_t(p)]->m_last.Pack()); };
    switch (code) {
    case SPQ_PREVDAYS:
    case SPQ_DAYS:
    case SPQ_NEXTDAYS:
        return days(code - SPQ_PREVDAYS);
    case SPQ_PREVFIRST:
    case SPQ_FIRST:
    case SPQ_NEXTFIRST:
        return m_firstIndex[code - SPQ_PREVFIRST];
    case SPQ_PREVLAST:
    case SPQ_LAST:
        // A period ends on the day before the following one starts. With first indexes 0, 28 and
        // 56, SPQ_LAST reads entry 2 and gives 56 - 1 = 55.
        return m_firstIndex[code - SPQ_PREVLAST + 1] - 1;
    case SPQ_NEXTLAST:
        // No further period follows this one in m_firstIndex, so the end of the day array marks
        // its last day.
        return int(m_days.size()) - 1;
    case SPQ_PREVBEGIN:
    case SPQ_BEGIN:
    case SPQ_NEXTBEGIN:
        return first(code - SPQ_PREVBEGIN);
    case SPQ_PREVEND:
    case SPQ_END:
    case SPQ_NEXTEND:
        return last(code - SPQ_PREVEND);
    default:
        return 0;
    }
}

int ScheduleService::GetDayCount() const
{
    return m_openSectionId ? int(m_days.size()) : 0;
}

int ScheduleService::GetStaffCount() const
{
    return m_openSectionId ? currentStaffOrder()->GetCount() : 0;
}

// Day indexes run through all three periods, starting with 0 on the first day of the previous one.
// The pointer leads into m_days and must not be kept past the next openPeriods, which fills that
// array anew.
CoCalendarDay* ScheduleService::GetDay(int day)
{
    if (!m_openSectionId || day < 0 || day >= int(m_days.size()))
        return nullptr;
    return &m_days[std::size_t(day)];
}

CoDateInfo* ScheduleService::GetDayInfo(int day)
{
    const CoCalendarDay* found = GetDay(day);
    return found ? found->GetDateInfo() : nullptr;
}

PackedDate ScheduleService::GetDayDate(int day)
{
    const CoCalendarDay* found = GetDay(day);
    return found ? found->GetDate() : 0;
}

// Searches m_days without asking whether a ward is open, so after CloseWard it still answers from
// the last open. A date of 0 means no date and gives -1, as does a date outside the three periods.
int ScheduleService::GetDayIndex(PackedDate date)
{
    if (date == 0)
        return -1;
    const PackedDate valid = CoDate::FromPacked(date).Pack();
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        if (m_days[i].GetDate() == valid)
            return int(i);
    }
    return -1;
}

BOOL ScheduleService::MatchesWeekMask(int day, DWORD weekMask)
{
    const CoDateInfo* info = GetDayInfo(day);
    return info ? info->MatchesWeekMask(weekMask) : 0;
}

// Goes from the position to the order entry, then from the entry's id to the staff list. Null
// therefore also means an entry with id 0 or an id the staff list does not know.
CoStaff* ScheduleService::GetStaff(int position)
{
    if (!m_openSectionId || position < 0 || position >= currentStaffOrder()->GetCount())
        return nullptr;
    const DWORD id = static_cast<CoStaffOrder*>(currentStaffOrder()->GetItem(position))->GetStaff();
    return id ? static_cast<CoStaff*>(m_staffs->GetByID(int(id))) : nullptr;
}

int ScheduleService::GetStaffId(int position)
{
    const CoStaff* staff = GetStaff(position);
    return staff ? staff->GetID() : 0;
}

// Gives the first match, or -1. Like GetDayIndex it does not ask whether a ward is open.
int ScheduleService::GetStaffPosition(int staffId)
{
    const CoStaffOrders& orders = *currentStaffOrder();
    for (int i = 0; i < orders.GetCount(); ++i) {
        if (static_cast<const CoStaffOrder*>(orders.GetItem(i))->GetStaff() == DWORD(staffId))
            return i;
    }
    return -1;
}

// Turns a day index into a period and a column within it by taking off the days of the earlier
// periods. With 28 days in each period, day 30 of period 1 gives column 30 - 28 = 2. The caller
// must pass a valid day; -1 means the day's period or column does not fit.
int ScheduleService::periodOfDay(int day, int* column) const
{
    const int p = m_days[std::size_t(day)].GetPeriodIndex();
    if (p < 0 || p > 2)
        return -1;
    int before = 0;
    for (int q = 0; q < p; ++q)
        before += m_periods[std::size_t(q)]->m_dayCount;
    *column = day - before;
    return *column >= 0 && *column < m_periods[std::size_t(p)]->m_dayCount ? p : -1;
}

// Fills and returns the one shared m_cell, so the next call overwrites what an earlier pointer
// shows. Read what you need from a cell before asking for another.
CoRosterCell* ScheduleService::GetCell(int day, int position)
{
    if (!m_openSectionId || day < 0 || day >= int(m_days.size()) || position < 0 ||
        position >= currentStaffOrder()->GetCount())
        return nullptr;
    int column = 0;
    const int p = periodOfDay(day, &column);
    if (p < 0)
        return nullptr;
    const DWORD id = static_cast<CoStaffOrder*>(currentStaffOrder()->GetItem(position))->GetStaff();
    // The checks ask for every cell of the ward many times over: the searches by id are skipped
    // while the hints still hold.
    if (m_staffHint.size() <= std::size_t(position)) {
        // The hints are kept by position, with -1 for not yet searched. A changed staff order can
        // leave them pointing at someone else, which is why both are checked against the id before
        // use.
        m_staffHint.resize(std::size_t(position) + 1, -1);
        m_rowHint.resize(std::size_t(position) + 1, -1);
    }
    int& staffAt = m_staffHint[std::size_t(position)];
    CoStaff* staff = nullptr;
    if (id) {
        // The remembered index counts only while it lies inside the list and the item there still
        // carries this id. Otherwise a search replaces it, and a failed search leaves -1, so the
        // next call searches again.
        if (staffAt < 0 || staffAt >= m_staffs->GetCount() || m_staffs->GetItem(staffAt)->GetID() != int(id))
            staffAt = m_staffs->IndexOfID(int(id));
        staff = staffAt >= 0 ? static_cast<CoStaff*>(m_staffs->GetItem(staffAt)) : nullptr;
    }
    const CoPeriodData& held = *m_periods[std::size_t(p)];
    // A preview stands in for the current period only; days of the neighbouring periods still come
    // from their own rosters.
    CoRoster* roster = p == kCurrent && m_previewRoster ? m_previewRoster : held.GetRoster();
    auto* info = column < held.GetDateInfos()->GetCount()
                     ? static_cast<CoDateInfo*>(held.GetDateInfos()->GetItem(column))
                     : nullptr;
    int& rowAt = m_rowHint[std::size_t(position)];
    // One row hint serves all three periods and the preview, whose rosters may order their rows
    // differently. The row's owner is therefore compared with the id on each call.
    if (!id || roster->GetRowStaff(rowAt) != id)
        rowAt = roster->RowOfStaff(id);
    m_cell.Set(staff, &m_days[std::size_t(day)], info, column, rowAt, roster);
    return &m_cell;
}

// A non-zero GetActual wins over GetDuty: duty 3 with actual 5 gives 5, and with actual 0 gives 3.
// Days on which the person is no member give 0, like a missing cell.
int ScheduleService::GetCellDuty(int day, int position)
{
    const CoRosterCell* cell = GetCell(day, position);
    if (!cell || cell->GetNonMember())
        return 0;
    return cell->GetActual() ? cell->GetActual() : cell->GetDuty();
}

// Compares each day of the current period with the day before. Values 0, 0, 1 return 1 on the
// third day; -1 in seen marks that no day has been read yet.
BOOL ScheduleService::HasMembershipChange(int position)
{
    if (!m_openSectionId)
        return 0;
    const int first = m_firstIndex[kCurrent];
    const int end = first + m_periods[kCurrent]->m_dayCount;
    int seen = -1;
    for (int day = first; day < end; ++day) {
        const CoRosterCell* cell = GetCell(day, position);
        if (!cell)
            return 0;
        const int nonMember = cell->GetNonMember();
        if (seen >= 0 && nonMember != seen)
            return 1;
        seen = nonMember;
    }
    return 0;
}

// A single member day is enough. The search gives up at the first cell without a staff object.
BOOL ScheduleService::IsMemberInPeriod(int position, int index)
{
    const CoPeriodData* held = m_openSectionId ? period(index) : nullptr;
    if (!held)
        return 0;
    const int first = m_firstIndex[index];
    for (int day = first; day < first + held->m_dayCount; ++day) {
        const CoRosterCell* cell = GetCell(day, position);
        if (!cell || !cell->GetStaff())
            return 0;
        if (!cell->GetNonMember())
            return 1;
    }
    return 0;
}

// The common sets are asked first and need no open ward. A set found there settles the answer: if
// it lacks the item, the ward's sets are not tried.
CoGroupItem* ScheduleService::FindGroupItem(int groupSetId, int groupItemId)
{
    const auto* set = static_cast<const CoGroupSet*>(m_commonGroups->GetByID(groupSetId));
    if (!set && m_openSectionId)
        set = static_cast<const CoGroupSet*>(m_wardGroups->GetByID(groupSetId));
    return set ? static_cast<CoGroupItem*>(set->GetByID(groupItemId)) : nullptr;
}

// Sets known to the common groups are answered from the staff member's history, other sets from
// the ward's staff groups. Date 0 stands for the start of the current period and so needs an open
// ward.
int ScheduleService::GetStaffGroupItem(int staffId, int groupSetId, PackedDate date)
{
    if (date == 0) {
        if (!m_openSectionId)
            return 0;
        date = m_currentBegin;
    }
    if (m_commonGroups->GetByID(groupSetId)) {
        const auto* staff = static_cast<const CoStaff*>(m_staffs->GetByID(staffId));
        if (!staff || staff->GetCount() == 0)
            return 0;
        const CoStaffHistory* entry = staff->GetHistoryAt(date);
        // Without an entry for the date the first history entry answers, so a person with any
        // history still gets a group.
        if (!entry)
            entry = static_cast<const CoStaffHistory*>(staff->GetItem(0));
        return entry->GetGroupItem(groupSetId);
    }
    if (!m_openSectionId)
        return 0;
    const auto* group = static_cast<const CoStaffGroup*>(m_staffGroups->GetByID(staffId));
    return group ? group->GetGroupItemAt(groupSetId, date) : 0;
}

// Builds a separate list that the caller must free. Entries without staff are left out, so
// positions can differ from the current order: ids 7, 0, 9 become 7, 9, and 9 moves from position
// 2 to 1.
CoStaffOrders* ScheduleService::CreateStaffOrderList()
{
    if (!m_openSectionId)
        return nullptr;
    auto* list = new CoStaffOrders(this);
    const CoStaffOrders& orders = *currentStaffOrder();
    for (int i = 0; i < orders.GetCount(); ++i) {
        const auto* entry = static_cast<const CoStaffOrder*>(orders.GetItem(i));
        CoItem* added = nullptr;
        if (entry->GetStaff() != 0 && list->AddNew(&added))
            added->CopyFrom(entry);
    }
    return list;
}

// Copies the stored roster, not a preview that is being shown. The caller owns the copy and can
// hand it to SetPreviewRoster.
CoRoster* ScheduleService::CreateRoster()
{
    auto* roster = new CoRoster(this);
    roster->CopyFrom(m_periods[kCurrent]->GetRoster());
    return roster;
}

// Only the pointer is kept, so the roster must outlive the preview. While it is set, GetCell reads
// it and IsReadOnly blocks editing; null ends the preview.
BOOL ScheduleService::SetPreviewRoster(CoRoster* roster)
{
    m_previewRoster = roster;
    return 1;
}

// Copies the preview into the stored roster and forgets the pointer without deleting the object,
// which stays with its owner.
BOOL ScheduleService::ApplyPreviewRoster()
{
    if (m_previewRoster) {
        CoRoster* roster = m_periods[kCurrent]->GetRoster();
        roster->CopyFrom(m_previewRoster);
        roster->MarkModified();
    }
    m_previewRoster = nullptr;
    return 0;
}

// Works only in sections whose GetIsNormal is 0. A listener can refuse at SES_BEGIN, and a person
// already in the order is not added twice.
BOOL ScheduleService::AddStaffToOrder(int staffId)
{
    const CoSection* section = GetCurrentSection();
    if (!m_openSectionId || IsReadOnly() || !section || section->GetIsNormal())
        return 0;
    if (!Notify(SEV_STAFFADD, SES_BEGIN))
        return 0;
    CoStaffOrders& orders = *currentStaffOrder();
    if (FindStaffOrder(&orders, DWORD(staffId)))
        return 0;
    CoItem* added = nullptr;
    if (!orders.AddNew(&added))
        return 0;
    static_cast<CoStaffOrder*>(added)->SetStaff(DWORD(staffId));
    // The current and the next roster need a row for the new person; the previous one is left
    // alone. A roster with 12 rows grows to 13 and the person gets row 12, while an existing row
    // is kept with its contents.
    for (int p : {kCurrent, 2}) {
        CoRoster& roster = *m_periods[std::size_t(p)]->GetRoster();
        if (roster.RowOfStaff(DWORD(staffId)) < 0) {
            const int row = roster.GetStaffNum();
            roster.SetStaffNum(row + 1);
            roster.SetRowStaff(row, DWORD(staffId));
        }
    }
    Notify(SEV_STAFFADD, SES_END);
    return 1;
}

// Takes out the order entry only. The roster rows stay, so AddStaffToOrder finds them again if the
// person returns.
BOOL ScheduleService::RemoveStaffFromOrder(int staffId)
{
    const CoSection* section = GetCurrentSection();
    if (!m_openSectionId || IsReadOnly() || !section || section->GetIsNormal())
        return 0;
    if (!Notify(SEV_STAFFREMOVE, SES_BEGIN))
        return 0;
    CoStaffOrders& orders = *currentStaffOrder();
    for (int i = 0; i < orders.GetCount(); ++i) {
        if (static_cast<const CoStaffOrder*>(orders.GetItem(i))->GetStaff() == DWORD(staffId)) {
            orders.Remove(i);
            Notify(SEV_STAFFREMOVE, SES_END);
            return 1;
        }
    }
    return 0;
}

COLORREF ScheduleService::GetDayColor(int index)
{
    return index >= 0 && index < 3 ? m_dayColors[index] : 0;
}

BOOL ScheduleService::SetDayColor(int index, COLORREF color)
{
    if (index < 0 || index >= 3)
        return 0;
    m_dayColors[index] = color;
    return 1;
}

BOOL ScheduleService::IsCalculating() const
{
    return m_calculating;
}

// While this is set IsReadOnly answers yes, which also stops changes to the staff order. OpenWard
// resets it.
BOOL ScheduleService::SetCalculating(BOOL calculating)
{
    m_calculating = calculating;
    return 1;
}

} // namespace svc
