// The roster view during an automatic run. The run's window hands it a new best roster twice a
// second; repainting the whole window each time kept the program from the user for longer than
// the rest of the run's work, so only what changed is repainted: the cells whose duties or marks
// differ, the per-staff totals of their rows and the per-day totals of their columns.
#include "app/roster/CoTotals.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "core/model/CoRosterCell.h"
#include "platform/graphics/Paint.h"

#include <algorithm>

using namespace plat;

PreviewShot CMesk5View::takePreviewShot() const
{
    PreviewShot shot;
    CoScheduleInterface* service = schedule();
    const CMesk5Doc* doc = GetDocument();
    if (!wardOpen() || !doc)
        return shot;
    shot.rows = std::min(m_nRows, int(m_rows.size()));
    shot.columns = m_nColumns;
    shot.staffTotals = m_nStaffTotalCount;
    shot.dayTotals = m_nDayTotalCount;
    shot.cells.resize(std::size_t(shot.rows) * std::size_t(m_nColumns));
    for (int r = 0; r < shot.rows; ++r) {
        const int position = m_rows[std::size_t(r)].position;
        for (int c = 0; c < m_nColumns; ++c) {
            PreviewShot::Cell& shown = shot.cells[std::size_t(r) * std::size_t(m_nColumns) + std::size_t(c)];
            if (CoRosterCell* cell = service->GetCell(c, position)) {
                shown.planned = cell->GetDuty();
                shown.actual = cell->GetActual();
                shown.fixed = cell->GetFixed();
                shown.member = cell->GetNonMember() == 0;
            }
            shown.mark = doc->m_violations.GetCellLevel(position, c);
        }
    }
    shot.staffMarks.reserve(std::size_t(shot.rows) * std::size_t(shot.staffTotals));
    for (int r = 0; r < shot.rows; ++r)
        for (int t = 0; t < shot.staffTotals; ++t) {
            const CoStaffTotal* total = staffTotal(t);
            shot.staffMarks.push_back(total ? staffTotalMark(*total, m_rows[std::size_t(r)].position) : -1);
        }
    shot.dayMarks.reserve(std::size_t(m_nColumns) * std::size_t(shot.dayTotals));
    for (int c = 0; c < m_nColumns; ++c)
        for (int t = 0; t < shot.dayTotals; ++t) {
            const CoDayTotal* total = dayTotal(t);
            shot.dayMarks.push_back(total ? dayTotalMark(*total, c) : -1);
        }
    return shot;
}

void CMesk5View::repaintPreviewChanges()
{
    PreviewShot now = takePreviewShot();
    const PreviewShot& was = m_previewShot;
    const bool comparable = now.rows > 0 && now.rows == was.rows && now.columns == was.columns &&
                            now.staffTotals == was.staffTotals && now.dayTotals == was.dayTotals;
    if (!comparable) {
        InvalidateRect(hwnd(), nullptr, FALSE);
        m_previewShot = std::move(now);
        return;
    }
    // Rows and columns with a change anywhere: their totals count it, even when scrolled away.
    std::vector<char> rowChanged(std::size_t(now.rows), 0), columnChanged(std::size_t(now.columns), 0);
    const int L = m_nLineWidth, P = L + m_nColumnWidth, Q = L + m_nRowHeight;
    const int days = scrollPos(2), rows = scrollPos(1);
    // One band a row, from its first to its last changed cell in view: a paint clipped to a few
    // large rectangles costs less than one clipped to a rectangle a cell.
    for (int r = 0; r < now.rows; ++r) {
        int first = -1, last = -1;
        for (int c = 0; c < now.columns; ++c) {
            const std::size_t i = std::size_t(r) * std::size_t(now.columns) + std::size_t(c);
            if (now.cells[i] == was.cells[i])
                continue;
            rowChanged[std::size_t(r)] = 1;
            columnChanged[std::size_t(c)] = 1;
            const int a = c - days;
            if (a >= 0 && a < m_nDrawColumns) {
                first = first < 0 ? a : first;
                last = a;
            }
        }
        const int d = r - rows;
        if (first < 0 || d < 0 || d >= m_nDrawRows)
            continue;
        const int y = m_nHeaderHeight + L + d * Q;
        const RECT band{m_nNameWidth + L + first * P, y,
                        std::min(m_nNameWidth + L + last * P + m_nColumnWidth, m_nSplitX),
                        std::min(y + m_nRowHeight, m_nSplitY)};
        InvalidateRect(hwnd(), &band, FALSE);
    }
    for (int r = 0; r < now.rows; ++r)
        for (int t = 0; t < now.staffTotals && !rowChanged[std::size_t(r)]; ++t) {
            const std::size_t i = std::size_t(r) * std::size_t(now.staffTotals) + std::size_t(t);
            rowChanged[std::size_t(r)] = now.staffMarks[i] != was.staffMarks[i];
        }
    for (int c = 0; c < now.columns; ++c)
        for (int t = 0; t < now.dayTotals && !columnChanged[std::size_t(c)]; ++t) {
            const std::size_t i = std::size_t(c) * std::size_t(now.dayTotals) + std::size_t(t);
            columnChanged[std::size_t(c)] = now.dayMarks[i] != was.dayMarks[i];
        }
    // The totals beside them: one block from the first to the last changed row or column.
    int top = -1, bottom = -1;
    for (int d = 0; d < m_nDrawRows && d + rows < now.rows; ++d)
        if (rowChanged[std::size_t(d + rows)]) {
            top = top < 0 ? d : top;
            bottom = d;
        }
    if (top >= 0) {
        const RECT totals{m_nSplitX + m_nSplitterWidth, m_nHeaderHeight + L + top * Q, m_rcClient.right,
                          m_nHeaderHeight + L + bottom * Q + m_nRowHeight};
        InvalidateRect(hwnd(), &totals, FALSE);
    }
    int left = -1, right = -1;
    for (int a = 0; a < m_nDrawColumns && a + days < now.columns; ++a)
        if (columnChanged[std::size_t(a + days)]) {
            left = left < 0 ? a : left;
            right = a;
        }
    if (left >= 0) {
        const RECT totals{m_nNameWidth + L + left * P, m_nSplitY + m_nSplitterWidth,
                          m_nNameWidth + L + right * P + m_nColumnWidth, m_rcClient.bottom};
        InvalidateRect(hwnd(), &totals, FALSE);
    }
    m_previewShot = std::move(now);
}
