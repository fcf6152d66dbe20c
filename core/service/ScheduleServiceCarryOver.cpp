// After a ward's period kind changed, the cells of the new periods are filled from the period
// files written with the old kind.
#include "core/model/CoRoster.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaffOrder.h"
#include "core/service/PeriodCalendar.h"
#include "core/service/ScheduleService.h"

#include <QDir>

namespace svc {

// Fills empty cells of the held periods from roster files in the ward folder when no loaded period
// has the ward's range as its kind yet. It first sets that range on the held periods, then picks
// files by name around the current begin date and reads each into a scratch period. Staff and
// dates of the file are then mapped to positions and days of the held cells.
void ScheduleService::carryOverCells(CoSection* section, const QString& wardFolder)
{
    if (!section)
        return;
    const int range = int(section->GetRange());
    bool sameKind = false;
    // Each kind is compared before it is overwritten. All held periods get the new range, even
    // when one match ends the work below.
    for (const auto& held : m_periods) {
        if (held->m_loaded && held->m_periodKind == range)
            sameKind = true;
        held->m_periodKind = range;
    }
    if (sameKind)
        return;

    const CoDate begin = CoDate::FromPacked(m_currentBegin);
    const QString low = CoPeriodData::MainFileName(addMonths(begin, -3));
    const QString high = CoPeriodData::MainFileName(addMonths(begin, 3));
    QStringList names = QDir(wardFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString lower = name.toLower();
        if (!lower.endsWith(u".xml") || lower < low || lower > high)
            continue;
        CoPeriodData scratch(this);
        scratch.m_sectionId = section->GetID();
        if (!scratch.Read(wardFolder, name, PPM_ROSTER, 0) || scratch.GetFound() != CoPeriodData::Found::Read)
            continue;
        const CoRoster& roster = *scratch.GetRoster();
        // Rows are placed by their staff's position in the order, so an empty order is first
        // filled from the file.
        if (!section->GetIsNormal() && currentStaffOrder()->GetCount() == 0) {
            for (int row = 0; row < roster.GetStaffNum(); ++row)
                AddStaffToOrder(int(roster.GetRowStaff(row)));
        }
        const CoDate first = CoDate::FromPacked(roster.GetBeginDate());
        for (int row = 0; row < roster.GetStaffNum(); ++row) {
            const int position = GetStaffPosition(int(roster.GetRowStaff(row)));
            if (position < 0)
                continue;
            for (int column = 0; column < roster.GetDateNum(); ++column) {
                // Days are matched by date, not by column: if the file begins on the 16th, its
                // column 3 is the 19th, whatever index that day has here.
                const int day = GetDayIndex(addDays(first, column).Pack());
                CoRosterCell* cell = day >= 0 ? GetCell(day, position) : nullptr;
                // A cell with a duty or an actual is kept, so where two files fill the same cell,
                // the first in name order wins.
                if (!cell || cell->GetDuty() || cell->GetActual())
                    continue;
                cell->SetDuty(roster.GetDuty(row, column));
                cell->SetActual(roster.GetActual(row, column));
                cell->SetFixed(roster.GetFixed(row, column));
            }
        }
    }
}

} // namespace svc
