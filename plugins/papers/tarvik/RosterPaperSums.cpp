// The roster sheet's totals: staff sums per row over the days, day sums per day over the staff,
// and the grand totals where a day sum and a staff sum name each other.
#include "plugins/papers/tarvik/RosterPaper.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoStaff.h"

#include <algorithm>

namespace {

// The duty number an empty plan is counted under, so an item can list it to count blank days.
constexpr int kSumsBlankDuty = 1;
constexpr DWORD kHalfDay = 0x8000;

// The unit one counted duty adds: tenths of a day when the item counts half days.
int unitOf(const CoDuty* duty, const CoPrtDaySum& item)
{
    if (!item.HarfDay)
        return 1;
    // Tenths keep the counters whole numbers: a full day and a half day add up to 15, which
    // SumText() prints as 1.5. A duty that cannot be found counts as a full day.
    return duty && (duty->GetShiftClasses() & kHalfDay) ? 5 : 10;
}

bool listed(const CoPrtDaySum& item, int dutyId)
{
    return std::find(item.Duty.begin(), item.Duty.end(), dutyId) != item.Duty.end();
}

} // namespace

// ALLSTAFF overrides the list of exceptions. Each exception is looked up through the owner, so a
// number that leads to no staff excludes nobody.
BOOL CoRosterPaper::IsStaffExcluded(int staffId, const CoPrtDaySum& item)
{
    if (item.ALLSTAFF || !m_owner)
        return 0;
    for (const int except : item.Except) {
        const CoStaff* staff = m_owner->GetStaff(m_owner->GetStaffPosition(except));
        if (staff && staff->GetID() == staffId)
            return 1;
    }
    return 0;
}

// Adds one cell to the caller's counters, which the caller must have set to 0 before the first
// cell. A non-member cell returns 1 without adding anything; 0 means there was no cell to count or
// its staff is left out.
BOOL CoRosterPaper::CountCell(int day, int position, int* planned, int* actual, int* time,
                              const CoPrtDaySum& item)
{
    if (!m_owner)
        return 0;
    CoRosterCell* cell = m_owner->GetCell(day, position);
    if (!cell)
        return 0;
    if (cell->GetNonMember())
        return 1;
    const CoStaff* staff = cell->GetStaff();
    // Staff without a row on the sheet are left out here, so callers can run over every position
    // of the ward and still get totals that match the printed rows.
    if (!staff || rowOfStaff(staff->GetID()) < 0 || IsStaffExcluded(staff->GetID(), item))
        return 0;
    // An empty plan is the blank duty; a cell without an actual duty is taken as planned. Each
    // half counts once, whatever the order of the item's duties.
    const int p = cell->GetDuty() != 0 ? cell->GetDuty() : kSumsBlankDuty;
    const int a = cell->GetActual() != 0 ? cell->GetActual() : p;
    CoDuties* duties = nullptr;
    m_owner->GetDuties(&duties, 0);
    const auto dutyOf = [duties](int id) {
        return duties ? static_cast<const CoDuty*>(duties->GetByID(id)) : nullptr;
    };
    // For a cell planned as duty 5 and worked as duty 7, an item listing only 7 gets nothing in
    // planned and one unit in actual. With no actual duty entered, both counters would go by duty
    // 5.
    if (listed(item, p))
        *planned += unitOf(dutyOf(p), item);
    if (listed(item, a)) {
        // Time is added from the actual half alone, so a planned duty that was changed to an
        // unlisted one brings no time.
        const CoDuty* duty = dutyOf(a);
        if (duty && duty->GetTime() > 0)
            *time += duty->GetTime();
        *actual += unitOf(duty, item);
    }
    return 1;
}

// Turns a counter into text in the unit CountCell() used for the same item. A divisor of 0
// switches averaging off, even for an item that asks for it, and a value of 0 prints the item's
// own zero text in every format.
QString CoRosterPaper::SumText(int value, int divisor, const CoPrtDaySum& item, bool timeTotal)
{
    if (value == 0)
        return item.Zero;
    const bool average = item.Ave && divisor > 0;
    if (timeTotal) {
        if (item.inMinutes())
            return average ? QString::asprintf("%2.1f", double(value) / divisor) : QString::number(value);
        // The average is cut to whole minutes: 500 minutes over 3 is 166, printed as 2:46 with a
        // leading space.
        const int minutes = average ? value / divisor : value;
        return QString::asprintf("%2d:%02d", minutes / 60, minutes % 60);
    }
    if (item.HarfDay) {
        // The counter holds tenths of a day here, so 60 over a divisor of 4 prints as 1.5.
        double days = value * 0.1;
        if (average)
            days /= divisor;
        return QString::asprintf("%2.1f", days);
    }
    return average ? QString::asprintf("%2.1f", double(value) / divisor) : QString::number(value);
}

// Produces the text of the staff sum columns for one page: headings, one figure or two per staff
// row, and on the last page the grand totals. Nothing is returned unless a ward is open.
std::vector<CoRosterPaper::SumEntry> CoRosterPaper::StaffSumEntries(int pageIndex, bool lastPage)
{
    std::vector<SumEntry> entries;
    CoScheduleInterface* service = m_owner;
    if (!service || !service->IsWardOpen())
        return entries;
    const std::vector<const CoPrtStaffSum*> sums = sumsInUse(*m_staffSums);
    const std::vector<const CoPrtStaffSum*> daySums = sumsInUse(*m_daySums);
    const std::vector<int> shown = PageRows(pageIndex);
    for (int c = 0; c < int(sums.size()); ++c) {
        const CoPrtStaffSum& item = *sums[size_t(c)];
        entries.push_back({0, Place::StaffSum, c, Half::Whole, item.Name});
        for (size_t k = 0; k < shown.size(); ++k) {
            const CoPrtStaff* row = m_rows->at(shown[k]);
            // An excluded staff member gets no entry at all, so the place stays empty and does not
            // show the zero text.
            if (row->IsBlank || IsStaffExcluded(row->GetID(), item))
                continue;
            const int position = service->GetStaffPosition(row->GetID());
            int planned = 0, actual = 0, time = 0;
            for (int d = m_layout.firstDay; d <= m_layout.lastDay; ++d)
                CountCell(d, position, &planned, &actual, &time, item);
            const int line = int(k) + 1;
            int upper = planned;
            bool lowerShown = false;
            int lower = 0;
            // Decides which counter goes above and whether a second one goes below. With 5 planned
            // and 5 actual, PlannedAndChangedActual prints only the 5, while PlannedAndActual
            // prints it twice. An actual count of 0 is not shown below in either case.
            switch (item.Count) {
            case CoPrtDaySum::PlannedAndChangedActual:
                lowerShown = actual != 0 && actual != planned;
                lower = actual;
                break;
            case CoPrtDaySum::ActualOnly:
                upper = actual;
                break;
            case CoPrtDaySum::PlannedAndActual:
                lowerShown = actual != 0;
                lower = actual;
                break;
            default:
                break;
            }
            entries.push_back({line, Place::StaffSum, c, Half::Upper, SumText(upper, 0, item, false)});
            // A time total takes the lower half, so an item that adds time never prints its lower
            // count. A time of 0 leaves the half empty.
            if (item.addsTime()) {
                if (time != 0)
                    entries.push_back({line, Place::StaffSum, c, Half::Lower, SumText(time, 0, item, true)});
            } else if (lowerShown) {
                entries.push_back({line, Place::StaffSum, c, Half::Lower, SumText(lower, 0, item, false)});
            }
        }
        // The grand total is built from the actual count, so an item that prints only the plan has
        // none.
        if (!lastPage || item.Count == CoPrtDaySum::PlannedOnly)
            continue;
        int q = -1;
        // The item names its day sum by text; the first one in use with that name gives the line,
        // and no match means no grand total.
        for (size_t j = 0; j < daySums.size(); ++j) {
            if (daySums[j]->Name == item.SumItem) {
                q = int(j);
                break;
            }
        }
        if (q < 0)
            continue;
        int planned = 0, actual = 0, time = 0;
        // Runs over the whole ward and not just this page's rows, since the total stands for the
        // complete sheet.
        for (int d = m_layout.firstDay; d <= m_layout.lastDay; ++d)
            for (int p = 0; p < service->GetStaffCount(); ++p)
                CountCell(d, p, &planned, &actual, &time, item);
        // The average is over the staff rows on the sheet this item counts.
        int divisor = 0;
        for (int r = 0; r < m_rows->GetCount(); ++r) {
            const CoPrtStaff* row = m_rows->at(r);
            if (!row->IsBlank && !IsStaffExcluded(row->GetID(), item))
                ++divisor;
        }
        // Written to the upper half of the crossing; DaySumEntries() uses the lower half, so the
        // two totals can share one place.
        entries.push_back(
            {m_layout.daySumLine(q), Place::StaffSum, c, Half::Upper, SumText(actual, divisor, item, false)});
    }
    return entries;
}

// Goes through the day sums line by line and counts the whole ward for each day, whichever page
// the staff are on.
std::vector<CoRosterPaper::SumEntry> CoRosterPaper::DaySumEntries()
{
    std::vector<SumEntry> entries;
    CoScheduleInterface* service = m_owner;
    if (!service || !service->IsWardOpen())
        return entries;
    const std::vector<const CoPrtStaffSum*> daySums = sumsInUse(*m_daySums);
    const std::vector<const CoPrtStaffSum*> staffSums = sumsInUse(*m_staffSums);
    for (size_t q = 0; q < daySums.size(); ++q) {
        const CoPrtStaffSum& item = *daySums[q];
        const int line = m_layout.daySumLine(int(q));
        entries.push_back({line, Place::Name, 0, Half::Whole, item.Name + QStringLiteral(" ")});
        int actualSum = 0;
        // Here d is the column, counted from 0, and firstDay + d is the day asked for.
        for (int d = 0; d < m_layout.dayCount; ++d) {
            int planned = 0, actual = 0, time = 0;
            for (int p = 0; p < service->GetStaffCount(); ++p)
                CountCell(m_layout.firstDay + d, p, &planned, &actual, &time, item);
            actualSum += actual;
            switch (item.Count) {
            case CoPrtDaySum::PlannedAndChangedActual:
                entries.push_back({line, Place::Day, d, Half::Upper, SumText(planned, 0, item, false)});
                if (actual != 0 && actual != planned)
                    entries.push_back({line, Place::Day, d, Half::Lower, SumText(actual, 0, item, false)});
                break;
            case CoPrtDaySum::PlannedOnly:
                entries.push_back({line, Place::Day, d, Half::Upper, SumText(planned, 0, item, false)});
                break;
            case CoPrtDaySum::ActualOnly:
                entries.push_back({line, Place::Day, d, Half::Upper, SumText(actual, 0, item, false)});
                break;
            // Reached by PlannedAndActual: the actual count is shown below even when it equals the
            // plan, unlike in the first case.
            default:
                entries.push_back({line, Place::Day, d, Half::Upper, SumText(planned, 0, item, false)});
                if (actual != 0)
                    entries.push_back({line, Place::Day, d, Half::Lower, SumText(actual, 0, item, false)});
                break;
            }
        }
        if (item.Count == CoPrtDaySum::ActualOnly)
            continue;
        for (int c = 0; c < int(staffSums.size()); ++c) {
            if (staffSums[size_t(c)]->Name != item.SumItem)
                continue;
            // The total goes under the first staff sum the item names. An averaged item is divided
            // by the days of the range: 62 over 31 days prints as 2.0.
            entries.push_back(
                {line, Place::StaffSum, c, Half::Lower, SumText(actualSum, m_layout.dayCount, item, false)});
            break;
        }
    }
    return entries;
}
