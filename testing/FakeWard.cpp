/*
 * Builds a ward of three consecutive periods in memory and answers the service's queries from it.
 * The constructor lays out the days; the chained setters then add duties, staff, groups and cells.
 * Their order matters: cells, absences and memberships look up a staff member who must already be
 * there, and a group set must exist before its members. Every day's row in m_cells has one column
 * for each entry of m_order, so whatever adds a line must grow both. The queries also pass through
 * noteQuery, which counts those made from a thread other than the constructing one.
 */
#include "testing/FakeWard.h"

#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "core/service/CoMarkupText.h"
#include "core/service/WeekMaskText.h"
#include "platform/graphics/Gdi.h"

#include <stdexcept>

namespace vtest {

namespace {

// Adds a child to the collection, gives it the ID and returns it as T. The cast is unchecked, so T
// must be the type this collection makes. It throws when no child is made, so the setters can use
// the result without testing it.
template <class T> T* added(CoCollection& collection, int id)
{
    CoItem* item = nullptr;
    if (!collection.AddNew(&item))
        throw std::logic_error("a collection refused a child");
    item->SetID(id);
    return static_cast<T*>(item);
}

// Leaves the caller's pointer unwritten when it answers 0.
template <class T> BOOL heldObject(T** out, T* object)
{
    if (!out || !object)
        return 0;
    *out = object;
    return 1;
}

} // namespace

// Day indexes run through all three periods without a break. With lengths 2, 3 and 1 there are six
// days: 0 and 1 are the previous period, 2 to 4 the current one and 5 the next.
FakeWard::FakeWard(CoDate previousBegin, int previousDays, int days, int nextDays)
    : m_thread(std::this_thread::get_id()), m_lengths{previousDays, days, nextDays},
      m_duties(new CoDuties(this)), m_staffs(new CoStaffs(this)), m_commonGroups(new CoGroupSets(this)),
      m_wardGroups(new CoGroupSets(this)), m_staffGroups(new CoStaffGroups(this)),
      m_dayInfos(new CoDateInfos(this))
{
    // The blank duty is there before a test adds any of its own.
    auto* blank = added<CoDuty>(*m_duties, CoDuties::BlankID);
    blank->SetName(QStringLiteral("未定"));
    CoDate date = previousBegin;
    for (int period = 0; period < 3; ++period) {
        for (int i = 0; i < m_lengths[period]; ++i, date.Increment()) {
            // The ID is the day's index plus one, as m_days has not grown yet: the first day's
            // info gets 1.
            auto* info = added<CoDateInfo>(*m_dayInfos, int(m_days.size()) + 1);
            info->SetDate(date.Pack());
            CoCalendarDay& day = m_days.emplace_back(date);
            day.SetPeriodIndex(period);
            // A period of one day gets both marks on that day.
            day.SetPeriodMarks(i == 0, i == m_lengths[period] - 1);
            day.SetDateInfo(info);
        }
    }
    // One row for each day, still without columns; staff and blankLine add those.
    m_cells.resize(m_days.size());
}

FakeWard::~FakeWard() = default;

FakeWard& FakeWard::duty(int id, QStringView name, QStringView symbol, DutyUse use)
{
    auto* duty = added<CoDuty>(*m_duties, id);
    duty->SetName(name.toString());
    duty->SetSymbol(CoDuty::StylePlanned, symbol.toString());
    // Assigned sets the class bit and leaves the duty in use, NotInUse gives neither, and any
    // other use is in use without the bit.
    duty->SetShiftClasses(use == Assigned ? 0x80000000u : 0);
    duty->SetIsUse(use != NotInUse);
    return *this;
}

FakeWard& FakeWard::staff(int id, QStringView name)
{
    auto* staff = added<CoStaff>(*m_staffs, id);
    CoItem* entry = nullptr;
    staff->AddNew(&entry);
    auto* history = static_cast<CoStaffHistory*>(entry);
    // Dated on the ward's first day, so no day of the three periods comes before the entry.
    history->SetDate(m_days.front().GetDate());
    history->SetName(name.toString());
    history->SetSection(kSectionId);
    m_order.push_back(id);
    // The new column has to be added to every day, in step with m_order, or positions would no
    // longer match cells.
    for (auto& day : m_cells)
        day.emplace_back();
    // Everyone starts with item 1 of this set, which is why manual has to come after staff: called
    // earlier, its 2 would be overwritten here.
    m_groupItems[{id, kAutoGroupSet}] = 1;
    return *this;
}

// A line with no one on it, kept as ID 0 in the order. It counts in GetStaffCount, but GetStaff
// and GetCell answer null for it and GetCellDuty answers 0.
FakeWard& FakeWard::blankLine()
{
    m_order.push_back(0);
    for (auto& day : m_cells)
        day.emplace_back();
    return *this;
}

FakeWard& FakeWard::manual(int staffId)
{
    m_groupItems[{staffId, kAutoGroupSet}] = 2;
    return *this;
}

// Both ends are included and count from the ward's first day: 3 to 4 marks two days. Any duty in
// the cell stays stored, but GetCellDuty answers 0 for it. A day outside the ward throws, through
// at().
FakeWard& FakeWard::away(int staffId, int firstDay, int lastDay)
{
    const int position = positionOf(staffId);
    for (int day = firstDay; day <= lastDay; ++day)
        m_cells.at(size_t(day)).at(size_t(position)).member = false;
    return *this;
}

FakeWard& FakeWard::holiday(int day, bool byRule)
{
    CoDateInfo* info = GetDayInfo(day);
    // A wrong day throws here, so the mistake shows up while the ward is being set up.
    if (!info)
        throw std::out_of_range("no such day");
    info->SetKind(0);
    info->SetTrue(byRule ? 1 : 0);
    return *this;
}

FakeWard& FakeWard::groupSet(int id, QStringView fullName,
                             std::initializer_list<std::pair<int, QStringView>> items, bool common)
{
    auto* set = added<CoGroupSet>(common ? *m_commonGroups : *m_wardGroups, id);
    set->SetFullName(fullName.toString());
    set->SetName(fullName.toString());
    for (const auto& [itemId, name] : items) {
        auto* item = added<CoGroupItem>(*set, itemId);
        item->SetName(name.toString());
        item->SetFullName(name.toString());
    }
    return *this;
}

// Keeps the membership in two places: m_groupItems, which GetStaffGroupItem reads, and the model
// objects, for code that reads the staff or staff groups directly. Whether the set is common
// decides which model object is written, so a common set must have been made first.
FakeWard& FakeWard::member(int staffId, int groupSetId, int groupItemId)
{
    // Called only for its throw, so an unknown staff member is refused before anything is stored.
    positionOf(staffId);
    m_groupItems[{staffId, groupSetId}] = groupItemId;
    if (m_commonGroups->GetByID(groupSetId)) {
        auto* staff = static_cast<CoStaff*>(m_staffs->GetByID(staffId));
        for (int i = 0; i < staff->GetCount(); ++i)
            static_cast<CoStaffHistory*>(staff->GetItem(i))->SetGroupItem(groupSetId, groupItemId);
        return *this;
    }
    // The staff member's record for ward sets has the staff ID as its own ID and is made at the
    // first membership.
    auto* own = static_cast<CoStaffGroup*>(m_staffGroups->GetByID(staffId));
    if (!own)
        own = added<CoStaffGroup>(*m_staffGroups, staffId);
    // A second call for the same set changes the entry already there, so a set does not get two
    // entries.
    for (int i = 0; i < own->GetCount(); ++i) {
        auto* entry = static_cast<CoGroupHistory*>(own->GetItem(i));
        if (entry->GetGroupSet() == groupSetId) {
            entry->SetGroupItem(groupItemId);
            return *this;
        }
    }
    CoItem* item = nullptr;
    own->AddNew(&item);
    auto* entry = static_cast<CoGroupHistory*>(item);
    entry->SetGroupSet(groupSetId);
    entry->SetDate(m_days.front().GetDate());
    entry->SetGroupItem(groupItemId);
    return *this;
}

// Changes only what GetStaffGroupItem answers; the model objects keep the item given to member.
// The day is a ward index, and a second change on the same day replaces the first.
FakeWard& FakeWard::memberFrom(int staffId, int groupSetId, int groupItemId, int fromDay)
{
    m_groupChanges[{staffId, groupSetId}][fromDay] = groupItemId;
    return *this;
}

FakeWard& FakeWard::cell(int day, int staffId, int dutyId, CellMark mark)
{
    Cell& cell = m_cells.at(size_t(day)).at(size_t(positionOf(staffId)));
    cell.duty = dutyId;
    cell.mark = mark;
    return *this;
}

// Turns a day of a period into a ward index by adding the lengths of the periods before it. With
// lengths 2, 3 and 1, offset 1 of period 1 is day 3. The offset is not held to the period: -1
// there gives day 1, the last of the previous period.
int FakeWard::periodDay(int offset, int period) const
{
    int day = offset;
    for (int p = 0; p < period; ++p)
        day += m_lengths[p];
    return day;
}

const FakeWard::Cell& FakeWard::cellAt(int day, int position) const
{
    return m_cells.at(size_t(day)).at(size_t(position));
}

// ID 0 is refused, since it would match a blank line and let a setter write to a line without
// staff.
int FakeWard::positionOf(int staffId) const
{
    for (size_t i = 0; i < m_order.size(); ++i) {
        if (m_order[i] == staffId && staffId != 0)
            return int(i);
    }
    throw std::out_of_range("no such staff member in the staff order");
}

// Only counts, so a query from another thread still gets its answer. One call can count more than
// once, as queries use each other: GetCell adds three, its own and those of GetStaff and
// GetDayInfo.
void FakeWard::noteQuery() const
{
    if (std::this_thread::get_id() != m_thread)
        ++m_otherThreads;
}

int FakeWard::GetSectionId() const
{
    noteQuery();
    return kSectionId;
}

// The first day of the current period, not of the ward.
PackedDate FakeWard::GetBeginDate() const
{
    noteQuery();
    return m_days[size_t(m_lengths[0])].GetDate();
}

BOOL FakeWard::GetStaffs(CoStaffs** out)
{
    noteQuery();
    return heldObject(out, m_staffs.get());
}

// The common flag is ignored: one collection serves both requests.
BOOL FakeWard::GetDuties(CoDuties** out, BOOL)
{
    noteQuery();
    return heldObject(out, m_duties.get());
}

BOOL FakeWard::GetStaffGroups(CoStaffGroups** out)
{
    noteQuery();
    return heldObject(out, m_staffGroups.get());
}

BOOL FakeWard::GetGroups(CoGroupSets** out, BOOL common)
{
    noteQuery();
    return heldObject(out, common ? m_commonGroups.get() : m_wardGroups.get());
}

int FakeWard::GetDayCount() const
{
    noteQuery();
    return int(m_days.size());
}

int FakeWard::GetStaffCount() const
{
    noteQuery();
    return int(m_order.size());
}

CoCalendarDay* FakeWard::GetDay(int day)
{
    noteQuery();
    return validDay(day) ? &m_days[size_t(day)] : nullptr;
}

CoDateInfo* FakeWard::GetDayInfo(int day)
{
    noteQuery();
    return validDay(day) ? m_days[size_t(day)].GetDateInfo() : nullptr;
}

CoStaff* FakeWard::GetStaff(int position)
{
    noteQuery();
    if (position < 0 || position >= int(m_order.size()) || m_order[size_t(position)] == 0)
        return nullptr;
    return static_cast<CoStaff*>(m_staffs->GetByID(m_order[size_t(position)]));
}

int FakeWard::GetCellDuty(int day, int position)
{
    noteQuery();
    if (!validDay(day) || position < 0 || position >= int(m_order.size()) || m_order[size_t(position)] == 0)
        return 0;
    const Cell& cell = m_cells[size_t(day)][size_t(position)];
    return cell.member ? cell.duty : 0;
}

// Every call answers with the same cursor over the same one-cell roster, so a pointer from an
// earlier call shows the newest cell. Callers must take what they need before asking for another.
CoRosterCell* FakeWard::GetCell(int day, int position)
{
    noteQuery();
    if (!validDay(day) || position < 0 || position >= int(m_order.size()) || m_order[size_t(position)] == 0)
        return nullptr;
    const Cell& cell = m_cells[size_t(day)][size_t(position)];
    if (!m_cellRoster) {
        m_cellRoster.reset(new CoRoster(this));
        m_cellRoster->SetStaffNum(1);
        m_cellRoster->SetDateNum(1);
        m_cellRoster->SetIsHeader(0);
    }
    CoRoster* roster = m_cellRoster.get();
    // All four values are written each time, as the roster still holds those of the last cell
    // asked for. Unlike GetCellDuty, this passes on a non-member's stored duty, together with the
    // non-member mark.
    roster->SetDuty(0, 0, cell.duty);
    roster->SetFixed(0, 0, cell.mark == Fixed ? 1 : 0);
    roster->SetActual(0, 0, cell.mark == Actual ? cell.duty : 0);
    roster->SetNonMember(0, 0, cell.member ? 0 : 1);
    m_cellCursor.Set(GetStaff(position), &m_days[size_t(day)], GetDayInfo(day), 0, 0, roster);
    return &m_cellCursor;
}

BOOL FakeWard::MatchesWeekMask(int day, DWORD weekMask)
{
    CoDateInfo* info = GetDayInfo(day);
    return info ? info->MatchesWeekMask(weekMask) : 0;
}

// The codes come in threes, for the previous, current and next period: length, first index, last
// index, first date and last date. With lengths 2, 3 and 1, code 2 gives 3, code 5 gives 2 and
// code 8 gives 4. An unknown code gives 0.
int FakeWard::GetPeriodInfo(int code)
{
    noteQuery();
    const int first[3] = {0, m_lengths[0], m_lengths[0] + m_lengths[1]};
    auto last = [&](int p) { return first[p] + m_lengths[p] - 1; };
    switch (code) {
    case 1:
    case 2:
    case 3:
        return m_lengths[code - 1];
    case 4:
    case 5:
    case 6:
        return first[code - 4];
    case 7:
    case 8:
    case 9:
        return last(code - 7);
    case 10:
    case 11:
    case 12:
        return m_days[size_t(first[code - 10])].GetDate();
    case 13:
    case 14:
    case 15:
        return m_days[size_t(last(code - 13))].GetDate();
    default:
        return 0;
    }
}

int FakeWard::GetDayIndex(PackedDate date)
{
    noteQuery();
    if (date == 0)
        return -1;
    CoDate valid = CoDate::FromPacked(date);
    valid.Validate();
    for (size_t i = 0; i < m_days.size(); ++i) {
        if (m_days[i].GetDate() == valid.Pack())
            return int(i);
    }
    return -1;
}

// Unlike positionOf this answers -1 for an unknown ID, and for ID 0 it finds the first blank line.
int FakeWard::GetStaffPosition(int staffId)
{
    noteQuery();
    for (size_t i = 0; i < m_order.size(); ++i) {
        if (m_order[i] == staffId)
            return int(i);
    }
    return -1;
}

int FakeWard::GetStaffId(int position)
{
    CoStaff* staff = GetStaff(position);
    return staff ? staff->GetID() : 0;
}

PackedDate FakeWard::GetDayDate(int day)
{
    noteQuery();
    return validDay(day) ? m_days[size_t(day)].GetDate() : 0;
}

// Common sets are looked up first. If a common and a ward set share an ID, only the common one is
// searched, even when it lacks the item.
CoGroupItem* FakeWard::FindGroupItem(int groupSetId, int groupItemId)
{
    noteQuery();
    CoItem* set = m_commonGroups->GetByID(groupSetId);
    if (!set)
        set = m_wardGroups->GetByID(groupSetId);
    return set ? static_cast<CoGroupItem*>(static_cast<CoGroupSet*>(set)->GetByID(groupItemId)) : nullptr;
}

// Starts from the item given to member and lets the last change reached by the day win, which
// relies on the changes being walked in day order. With item 1, then 2 from day 3 and 4 from day
// 5, day 2 gives 1, day 4 gives 2 and day 6 gives 4. Date 0 stands for the current period's first
// day. A date outside the ward becomes day -1, before any change from day 0 on.
int FakeWard::GetStaffGroupItem(int staffId, int groupSetId, PackedDate date)
{
    noteQuery();
    const auto found = m_groupItems.find({staffId, groupSetId});
    int item = found == m_groupItems.end() ? 0 : found->second;
    const auto changes = m_groupChanges.find({staffId, groupSetId});
    if (changes != m_groupChanges.end()) {
        const int day = date == 0 ? periodDay(0) : GetDayIndex(date);
        for (const auto& [first, changed] : changes->second) {
            if (day >= first)
                item = changed;
        }
    }
    return item;
}

BOOL FakeWard::HasMembershipChange(int position)
{
    noteQuery();
    if (position < 0 || position >= int(m_order.size()) || m_order[size_t(position)] == 0)
        return 0;
    const int first = periodDay(0);
    // Starts at the second day, so a difference from the previous period's last day does not count
    // as a change.
    for (int day = first + 1; day < first + m_lengths[1]; ++day) {
        if (m_cells[size_t(day)][size_t(position)].member !=
            m_cells[size_t(day - 1)][size_t(position)].member)
            return 1;
    }
    return 0;
}

// A single member day in the period is enough.
BOOL FakeWard::IsMemberInPeriod(int position, int period)
{
    noteQuery();
    if (period < 0 || period > 2 || position < 0 || position >= int(m_order.size()) ||
        m_order[size_t(position)] == 0)
        return 0;
    const int first = periodDay(0, period);
    for (int day = first; day < first + m_lengths[period]; ++day) {
        if (m_cells[size_t(day)][size_t(position)].member)
            return 1;
    }
    return 0;
}

QString FakeWard::FormatMarkup(const QString& markup, BOOL html)
{
    noteQuery();
    return CoMarkupText(markup).Format(this, html);
}

BOOL FakeWard::DrawMarkup(plat::Dc* dc, plat::RECT* rect, const QString& markup, const QString& note,
                          BOOL measureOnly)
{
    noteQuery();
    return CoMarkupText(markup).Draw(dc, rect, note, this, measureOnly);
}

QString FakeWard::DescribeWeekMask(DWORD weekMask)
{
    noteQuery();
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::DescribeWeekMask(weekMask);
}

plat::Bitmap* FakeWard::LoadStateBitmap(int kind)
{
    noteQuery();
    if (kind < 0 || kind > 8)
        return nullptr;
    auto* bitmap = new plat::Bitmap(kStateBitmapSize, kStateBitmapSize);
    // Steps of 40 give the nine kinds hues from 0 to 320, all different and below the limit of
    // 360.
    bitmap->image().fill(QColor::fromHsv(kind * 40, 255, 200));
    return bitmap;
}

} // namespace vtest
