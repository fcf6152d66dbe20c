// The roster view's painters around the cells: the overview in the corner, the month, day and
// weekday lines, the name columns, the per-staff and per-day totals with their counts, the
// highlight of the row and column under the mouse, the selection frame and the splitter lines.
#include "app/roster/CoTotals.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoDuty.h"
#include "core/model/CoItemList.h"
#include "core/model/CoRosterCell.h"
#include "platform/graphics/Paint.h"

#include <algorithm>
#include <functional>

using namespace plat;

namespace {

// A date whose info carries this colour has none of its own; DrawDayHeader then falls back to the
// weekday colours.
constexpr COLORREF kHeaderNoColour = 0xFFFFFFFF;
// DT_VCENTER takes effect only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in
// a name from turning into an underline.
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// The most severe (lowest) of the levels of a total's duties, as cells are marked; -1 when none.
int mostSevere(int count, const std::function<int(int)>& levelOf)
{
    // Negative answers are skipped, so a duty without a level does not hide one that has it:
    // answers 3, -1, 1 leave 1, and a count of 0 leaves -1.
    int level = -1;
    for (int k = 0; k < count; ++k)
        if (const int v = levelOf(k); v >= 0 && (level < 0 || v < level))
            level = v;
    return level;
}

// Fills count copies of the first rectangle, each moved by dx and dy from the one before.
// One-pixel copies moved by one pixel join into a solid bar, which is how the splitters get their
// width; a count of 0 paints nothing.
void lines(HDC dc, const RECT& first, int count, int dx, int dy, COLORREF colour)
{
    for (int k = 0; k < count; ++k)
        dc->fillRect(
            RECT{first.left + k * dx, first.top + k * dy, first.right + k * dx, first.bottom + k * dy},
            colour);
}

} // namespace

// Shrinks the text font pixel by pixel until the widest short weekday name fits m_nSymbolWidth.
// The first seven days are enough, as consecutive days cover the whole week. Without a schedule
// nothing is measured and the width stays 0.
void CMesk5View::FitWeekdayFont()
{
    CoScheduleInterface* service = schedule();
    LogFont lf = m_lfText;
    for (;;) {
        const Font font(lf);
        int widest = 0;
        for (int i = 0; service && i < std::min(7, service->GetDayCount()); ++i)
            if (CoCalendarDay* day = service->GetDay(i))
                widest = std::max(widest, font.textWidth(day->GetShortWeekdayName()));
        if (widest <= m_nSymbolWidth) {
            m_fontWeekday = font;
            return;
        }
        // The sign of lfHeight selects character or cell height, so only its size is reduced and
        // the sign is put back below: -12 becomes -11, and 12 becomes 11.
        const LONG height = std::abs(lf.lfHeight) - 1;
        // A height of 0 would ask for the default size instead of a smaller one, so the search
        // ends at one pixel even when the names are still too wide.
        if (height <= 0) {
            lf.lfHeight = -1;
            m_fontWeekday = Font(lf);
            return;
        }
        lf.lfHeight = lf.lfHeight < 0 ? -height : height;
    }
}

// Scales the whole roster into the corner box: column c lies at W * c / N and row r at H * r / M.
// With W = 120, N = 30, 15 visible columns and a scroll position of 10, the window starts at 40
// and is 60 wide.
void CMesk5View::DrawOverview(HDC dc)
{
    CoScheduleInterface* service = schedule();
    // An empty roster has no columns or rows; the minimum of 1 keeps the divisions below defined.
    const int N = std::max(1, m_nColumns), M = std::max(1, m_nRows);
    const int W = m_nNameWidth, H = m_nHeaderHeight;
    dc->fillRect(RECT{0, 0, W, H}, m_crRangeBack);
    const int left = W * scrollPos(2) / N, top = H * scrollPos(1) / M;
    dc->fillRect(RECT{left, top, left + W * m_nVisibleColumns / N, top + H * m_nVisibleRows / M},
                 m_crRangeWindow);
    dc->selectPen(Pen());
    // Both values are taken as column indices and scaled like the window. The lines come after the
    // fills, which would otherwise cover them.
    for (int day : {m_nFirstDay, service->GetPeriodInfo(6)}) {
        dc->moveTo(W * day / N, 0);
        dc->lineTo(W * day / N, H);
    }
    // The selection is asked for in roster indices here, without the scroll position, and its
    // right and bottom are inclusive, hence the + 1: column 3 alone, with W = 120 and N = 30,
    // spans 12 to 16.
    RECT s{};
    if (m_nRows > 0 && GetSelection(&s, false)) {
        dc->frameRect(RECT{W * int(s.left) / N, H * int(s.top) / M, W * (int(s.right) + 1) / N,
                           H * (int(s.bottom) + 1) / M},
                      Brush(m_crSelect));
    }
}

// Gathers neighbouring visible columns of the same month and year into a run and centres the
// month's name over each run.
void CMesk5View::DrawMonthLine(HDC dc)
{
    CoScheduleInterface* service = schedule();
    const int L = m_nLineWidth, P = L + m_nColumnWidth, days = scrollPos(2);
    dc->selectFont(m_fontText);
    dc->setTextColor(m_crText);
    dc->setBkMode(TRANSPARENT);
    int first = 0;
    // The extra round at m_nVisibleColumns has no day, which closes the last run. With 20 visible
    // columns and a new month at column 12, the boxes cover columns 0 to 11 and 12 to 19.
    for (int a = 0; a <= m_nVisibleColumns; ++a) {
        CoCalendarDay* start = service->GetDay(first + days);
        CoCalendarDay* day = a < m_nVisibleColumns ? service->GetDay(a + days) : nullptr;
        if (a < m_nVisibleColumns && day && start && day->GetMonth() == start->GetMonth() &&
            day->GetYear() == start->GetYear())
            continue;
        // The test a > first drops the empty run that arises when no column is visible; a run
        // without a first day has no name to show.
        if (start && a > first) {
            // The box begins after the line of its first column and ends before the line of the
            // next run, so the month lines from DrawDayHeaders stay intact.
            RECT box{m_nNameWidth + L + P * first, 0, m_nNameWidth + P * a, m_nSymbolHeight};
            dc->fillRect(box, m_crBack);
            const int room = box.right - box.left;
            QString name = start->GetLongMonthName();
            // The long name gives way to the short one, and if that is too wide as well the box
            // stays blank rather than showing a cut name.
            if (dc->textExtent(name).cx > room)
                name = start->GetShortMonthName();
            if (dc->textExtent(name).cx <= room)
                dc->drawText(name, &box, kCentred);
        }
        first = a;
    }
}

// Draws the grid lines of the header first and then the day boxes between them. The clip keeps
// columns that reach past m_nSplitX out of the staff totals.
void CMesk5View::DrawDayHeaders(HDC dc)
{
    CoScheduleInterface* service = schedule();
    const int L = m_nLineWidth, P = L + m_nColumnWidth, days = scrollPos(2);
    const int save = dc->save();
    dc->intersectClipRect(m_nNameWidth, 0, m_nSplitX, m_nHeaderHeight);
    lines(dc, RECT{m_nNameWidth, m_nSymbolHeight, m_nSplitX, m_nSymbolHeight + 1}, L, 0, 1, m_crLine);
    for (int a = 0; a < m_nDrawColumns && a + days < m_nColumns; ++a) {
        CoCalendarDay* day = service->GetDay(a + days);
        COLORREF colour = m_bTwoLine ? m_crTwoVertLine : m_crVertLine;
        const bool monthStart = day && day->IsMonthStart();
        // The order of the tests decides when a day is several things at once: the leftmost column
        // gets the plain line even at a four-week start, and a four-week start wins over a month
        // or period start.
        if (a == 0)
            colour = m_crLine;
        else if (day && day->IsFourWeekStart())
            colour = m_crFourWeekLine;
        else if (monthStart || (day && day->IsPeriodStart()))
            colour = m_crLine;
        const int x = m_nNameWidth + a * P;
        // Lines at the left edge and at a month start run from the very top and so part the month
        // names; the others begin below the month line.
        const int top = (a == 0 || monthStart) ? 0 : L + m_nSymbolHeight;
        dc->fillRect(RECT{x, top, x + L, m_nHeaderHeight}, colour);
    }
    for (int a = 0; a < m_nDrawColumns; ++a)
        DrawDayHeader(dc, a, true);
    dc->restore(save);
}

// Paints the day number and weekday of one column, b being counted from the first visible one.
// DrawDayHeaders uses it for all columns and DrawCrossHighlight for a single one, so it must fill
// its own background.
void CMesk5View::DrawDayHeader(HDC dc, int b, bool highlightAllowed)
{
    CoScheduleInterface* service = schedule();
    CoCalendarDay* day = service->GetDay(b + scrollPos(2));
    if (!day)
        return;
    const bool highlight = highlightAllowed && b == m_nHoverColumn;
    const CoDateInfo* info = day->GetDateInfo();
    COLORREF text = m_crText;
    // A colour set for the date wins over the weekend colours, so a Sunday with its own colour is
    // not drawn in m_crSunday.
    if (info && info->GetColor() != kHeaderNoColour)
        text = info->GetColor();
    else if (day->GetWeekday() == 0)
        text = m_crSunday;
    else if (day->GetWeekday() == 6)
        text = m_crSaturday;
    const int L = m_nLineWidth;
    const int x = m_nNameWidth + L + b * (L + m_nColumnWidth);
    // The month name takes the first band of the header, these boxes the second and third. With L
    // = 1 and a symbol height of 14 the number lies at 15 to 29 and the weekday at 29 to 43.
    RECT number{x, L + m_nSymbolHeight, x + m_nColumnWidth, L + 2 * m_nSymbolHeight};
    RECT weekday{x, L + 2 * m_nSymbolHeight, x + m_nColumnWidth, L + 3 * m_nSymbolHeight};
    dc->setTextColor(lit(text, highlight));
    dc->setBkMode(TRANSPARENT);
    dc->fillRect(number, lit(m_crBack, highlight));
    dc->fillRect(weekday, lit(m_crBack, highlight));
    dc->selectFont(m_fontNumber);
    dc->drawText(day->GetDayText(), &number, kCentred);
    dc->selectFont(m_fontWeekday);
    dc->drawText(day->GetShortWeekdayName(), &weekday, kCentred);
}

// Each row owns the line above it and its body starts L below. With a header of 45, L = 1 and a
// row height of 18, row 2 has its line at 83 and its body from 84 to 102, where the line of row 3
// begins.
void CMesk5View::DrawNameArea(HDC dc)
{
    const int L = m_nLineWidth, Q = L + m_nRowHeight, rows = scrollPos(1);
    const int save = dc->save();
    dc->intersectClipRect(0, m_nHeaderHeight, m_nNameWidth, m_nSplitY);
    for (int d = 0; d < m_nDrawRows && d + rows < m_nRows; ++d) {
        const int y = m_nHeaderHeight + d * Q;
        dc->fillRect(RECT{0, y, m_nNameWidth, y + L},
                     d == 0 ? m_crLine : (m_bTwoLine ? m_crTwoHorzLine : m_crHorzLine));
    }
    for (int d = 0; d < m_nDrawRows; ++d)
        DrawNameRow(dc, d, true);
    dc->restore(save);
}

// Takes r relative to the scroll position and ignores rows outside the roster, so callers may pass
// a screen row that has no staff row behind it.
void CMesk5View::DrawNameRow(HDC dc, int r, bool highlightAllowed)
{
    const int index = r + scrollPos(1);
    if (index < 0 || index >= m_nRows)
        return;
    const RosterRow& row = m_rows[std::size_t(index)];
    const bool highlight = highlightAllowed && r == m_nHoverRow;
    const int L = m_nLineWidth;
    const int y = m_nHeaderHeight + L + r * (L + m_nRowHeight);
    // The columns' x values do not include a scroll bar on the left, so its width is added here;
    // DrawDayTotalPane adds the same to its label edge.
    const int offset = m_bLeftScrollBar ? m_cxVScroll : 0;
    dc->fillRect(RECT{0, y, m_nNameWidth, y + m_nRowHeight}, lit(m_crBack, highlight));
    dc->setTextColor(lit(m_crText, highlight));
    dc->setBkMode(TRANSPARENT);
    for (std::size_t c = 0; c < m_nameColumns.size(); ++c) {
        const NameColumn& column = m_nameColumns[c];
        const int x = column.x + offset;
        // The separator lies in the L pixels left of the column and is lit with the row, so the
        // highlight runs through without gaps.
        if (c > 0)
            dc->fillRect(RECT{x - L, y, x, y + m_nRowHeight},
                         lit(m_bTwoLine ? m_crTwoVertLine : m_crVertLine, highlight));
        RECT box{x, y, x + column.width, y + m_nRowHeight};
        // Kind -1 is the line number column and ignores the texts. For the others row.texts is
        // read with the column's own index, so it must have an entry at each such index of
        // m_nameColumns.
        if (column.kind == -1) {
            if (row.lineNumber > 0) {
                dc->selectFont(m_fontNumber);
                dc->drawText(QString::number(row.lineNumber), &box, kCentred);
            }
        } else {
            box.left += 2;
            dc->selectFont(m_fontText);
            dc->drawText(row.texts[c], &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
}

// Takes an index into m_rows but counts by the row's position in the schedule; the two need not
// agree. An index outside the rows counts as 0.
int CMesk5View::StaffTotalSum(const CoStaffTotal& total, int rowIndex) const
{
    if (rowIndex < 0 || rowIndex >= m_nRows)
        return 0;
    return CountStaffTotal(schedule(), total, m_rows[std::size_t(rowIndex)].position);
}

QString CMesk5View::StaffTotalText(const CoStaffTotal& total, int rowIndex) const
{
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function, which does the formatting.
    return ::StaffTotalText(total, StaffTotalSum(total, rowIndex));
}

void CMesk5View::DrawStaffTotalPane(HDC dc)
{
    const int L = m_nLineWidth, S = m_nSplitterWidth, Q = L + m_nRowHeight;
    // The splitter bar is drawn before the clip is set, as it runs the full client height, also
    // past m_nSplitY. With no totals shown it is the only thing painted.
    lines(dc, RECT{m_nSplitX, 0, m_nSplitX + 1, m_rcClient.bottom}, S, 1, 0, m_crSumLine);
    const int save = dc->save();
    dc->intersectClipRect(m_nSplitX, 0, m_rcClient.right, m_nSplitY);
    if (m_nShownStaffTotals > 0) {
        const int rows = scrollPos(1);
        for (int d = 0; d < m_nDrawRows && d + rows < m_nRows; ++d) {
            const int y = m_nHeaderHeight + d * Q;
            dc->fillRect(RECT{m_nSplitX + S, y, m_nSplitX + m_nStaffTotalExtent, y + L},
                         d == 0 ? m_crLine : (m_bTwoLine ? m_crTwoHorzLine : m_crHorzLine));
        }
        dc->selectFont(m_fontText);
        dc->setTextColor(m_crText);
        dc->setBkMode(TRANSPARENT);
        int x = m_nSplitX + S;
        for (int i = 0; i < m_nShownStaffTotals; ++i) {
            // scrollPos(4) is the index of the first shown total; running out of totals ends the
            // loop early.
            const CoStaffTotal* total = staffTotal(i + scrollPos(4));
            if (!total)
                break;
            dc->fillRect(RECT{x, 0, x + m_nStaffTotalWidth, m_nHeaderHeight}, m_crBack);
            // The name downwards, a character a line, as far as the header reaches.
            int y = 0;
            // With a header of 45 and characters 14 high, three fit (42) and the fourth would end
            // at 56, so it is left out.
            for (const QChar ch : total->GetName()) {
                const SIZE size = dc->textExtent(QString(ch));
                if (y + size.cy > m_nHeaderHeight)
                    break;
                RECT box{x, y, x + m_nStaffTotalWidth, y + size.cy};
                dc->drawText(QString(ch), &box, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
                y += size.cy;
            }
            // The step of cell width plus line must match the one in DrawStaffTotalCells, or
            // values and separators drift apart.
            x += m_nStaffTotalWidth;
            dc->fillRect(RECT{x, 0, x + L, m_nSplitY}, m_crLine);
            x += L;
        }
        // While something is being dragged the cells are drawn plain, whatever the hover fields
        // say.
        for (int d = 0; d < m_nVisibleRows; ++d)
            DrawStaffTotalCells(dc, d, m_nDragMode == 0);
    }
    dc->restore(save);
}

// Fills the totals of one staff row, again counted from the first visible row, so that the pane
// and DrawCrossHighlight can share it.
void CMesk5View::DrawStaffTotalCells(HDC dc, int r, bool highlightAllowed)
{
    const int index = r + scrollPos(1);
    if (index < 0 || index >= m_nRows)
        return;
    const bool highlight = highlightAllowed && r == m_nHoverRow;
    const int L = m_nLineWidth, S = m_nSplitterWidth;
    const int y = m_nHeaderHeight + L + r * (L + m_nRowHeight);
    const RosterRow& row = m_rows[std::size_t(index)];
    CMesk5Doc* doc = GetDocument();
    const bool hidden = marksHidden() || !m_pOptions || !m_pOptions->WarningHorz;
    dc->selectFont(m_fontNumber);
    dc->setTextColor(lit(m_crText, highlight));
    dc->setBkMode(TRANSPARENT);
    for (int i = 0; i < m_nShownStaffTotals; ++i) {
        const int t = i + scrollPos(4);
        const CoStaffTotal* total = staffTotal(t);
        if (!total)
            break;
        const int x = m_nSplitX + S + i * (L + m_nStaffTotalWidth);
        RECT box{x, y, x + m_nStaffTotalWidth, y + m_nRowHeight};
        // Counting reads a month of cells: only for boxes the paint reaches.
        if (!dc->rectVisible(box))
            continue;
        // The box is cleared before the test for a row without staff, so such a row shows blank
        // boxes instead of old contents.
        dc->fillRect(box, lit(m_crBack, highlight));
        if (row.staffId == 0)
            continue;
        const QString text = StaffTotalText(*total, index);
        const UINT flags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        if (total->GetCountType() == CoStaffTotal::CountDuties) {
            dc->drawText(text, &box, flags | DT_CENTER);
        } else {
            // Right-aligned in the total's own width, centred in the cell: values line up.
            const int own = t < int(m_arrStaffTotalTextWidth.size())
                                ? m_arrStaffTotalTextWidth[std::size_t(t)]
                                : m_nStaffTotalWidth;
            RECT inner{x + (m_nStaffTotalWidth - own) / 2, y, x + (m_nStaffTotalWidth - own) / 2 + own,
                       y + m_nRowHeight};
            dc->drawText(text, &inner, flags | DT_RIGHT);
        }
        // The mark is placed over the text as a box of one roster column by one symbol height,
        // centred in the wider total cell.
        if (!hidden && doc)
            copyMark(dc, staffTotalMark(*total, row.position), x + (m_nStaffTotalWidth - m_nColumnWidth) / 2,
                     y + (m_nRowHeight - m_nSymbolHeight) / 2);
    }
}

// Looks up the level of each duty in the total at the staff member's schedule position and keeps
// the most severe; without a document there is no mark.
int CMesk5View::staffTotalMark(const CoStaffTotal& total, int position) const
{
    const CMesk5Doc* doc = GetDocument();
    return doc ? mostSevere(
                     total.GetDutyCount(),
                     [&](int k) { return doc->m_violations.GetStaffTotalLevel(position, total.GetDuty(k)); })
               : -1;
}

// Works like staffTotalMark, but by day; the day is a roster column with the scroll position
// already added.
int CMesk5View::dayTotalMark(const CoDayTotal& total, int day) const
{
    const CMesk5Doc* doc = GetDocument();
    return doc ? mostSevere(total.GetDutyCount(),
                            [&](int k) { return doc->m_violations.GetDayTotalLevel(day, total.GetDuty(k)); })
               : -1;
}

// Walks all rows for one day and counts the cells whose effective duty belongs to the total.
// Non-members and staff the total excepts are left out.
int CMesk5View::CountDayTotal(const CoDayTotal& total, int day) const
{
    CoScheduleInterface* service = schedule();
    int count = 0;
    for (const RosterRow& row : m_rows) {
        CoRosterCell* cell = service->GetCell(day, row.position);
        if (!cell || cell->GetNonMember() || total.IsExcepted(row.staffId))
            continue;
        // An actual duty replaces the planned one only when it is flagged and not 0: planned 5
        // with actual 7 counts as 7, planned 5 with an actual of 0 still counts as 5.
        const int shown = cell->HasActual() && cell->GetActual() ? cell->GetActual() : cell->GetDuty();
        if (shown != 0 && total.HasDuty(shown))
            ++count;
    }
    return count;
}

void CMesk5View::DrawDayTotalPane(HDC dc)
{
    CoScheduleInterface* service = schedule();
    const int L = m_nLineWidth, S = m_nSplitterWidth, P = L + m_nColumnWidth;
    // The bar crosses the whole client width, so it too is drawn before the clip that ends at
    // m_nSplitX.
    lines(dc, RECT{0, m_nSplitY, m_rcClient.right, m_nSplitY + 1}, S, 0, 1, m_crSumLine);
    const int save = dc->save();
    dc->intersectClipRect(0, m_nSplitY, m_nSplitX, m_rcClient.bottom);
    if (m_nShownDayTotals > 0) {
        const int days = scrollPos(2);
        for (int a = 0; a < m_nDrawColumns && a + days < m_nColumns; ++a) {
            CoCalendarDay* day = service->GetDay(a + days);
            // Only the left edge and period starts stand out here; month and four-week starts get
            // no colour of their own as they do in the header.
            const COLORREF colour = (a == 0 || (day && day->IsPeriodStart()))
                                        ? m_crLine
                                        : (m_bTwoLine ? m_crTwoVertLine : m_crVertLine);
            const int x = m_nNameWidth + a * P;
            dc->fillRect(RECT{x, m_nSplitY + S, x + L, m_nSplitY + m_nDayTotalExtent}, colour);
        }
        // The labels end where the last name column ends, shifted by a left scroll bar like the
        // columns themselves.
        const int labelRight = m_nameColumns.empty() ? m_nNameWidth
                                                     : m_nameColumns.back().x + m_nameColumns.back().width +
                                                           (m_bLeftScrollBar ? m_cxVScroll : 0);
        dc->selectFont(m_fontText);
        dc->setTextColor(m_crText);
        dc->setBkMode(TRANSPARENT);
        for (int i = 0; i < m_nShownDayTotals; ++i) {
            const CoDayTotal* total = dayTotal(i + scrollPos(3));
            if (!total)
                break;
            const int y = m_nSplitY + S + i * (m_nSymbolHeight + L);
            RECT label{0, y, labelRight, y + m_nSymbolHeight};
            dc->fillRect(label, m_crBack);
            RECT text = label;
            text.right -= 2;
            dc->drawText(total->GetName(), &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            // Drawn after the vertical lines and across them, so each total has an unbroken line
            // beneath it.
            dc->fillRect(RECT{0, y + m_nSymbolHeight, m_nSplitX, y + m_nSymbolHeight + L}, m_crLine);
        }
        for (int a = 0; a < m_nVisibleColumns; ++a)
            DrawDayTotalCells(dc, a, m_nDragMode == 0);
    }
    dc->restore(save);
}

// Paints the totals of one visible column; c is its roster index, while the hover field and the
// pixel position use a.
void CMesk5View::DrawDayTotalCells(HDC dc, int a, bool highlightAllowed)
{
    const int c = a + scrollPos(2);
    if (c < 0 || c >= m_nColumns)
        return;
    const bool highlight = highlightAllowed && a == m_nHoverColumn;
    const int L = m_nLineWidth, S = m_nSplitterWidth;
    CMesk5Doc* doc = GetDocument();
    const bool hidden = marksHidden() || !m_pOptions || !m_pOptions->WarningVert;
    dc->selectFont(m_fontNumber);
    dc->setTextColor(lit(m_crText, highlight));
    dc->setBkMode(TRANSPARENT);
    const int x = m_nNameWidth + L + a * (L + m_nColumnWidth);
    for (int i = 0; i < m_nShownDayTotals; ++i) {
        const CoDayTotal* total = dayTotal(i + scrollPos(3));
        if (!total)
            break;
        const int y = m_nSplitY + S + i * (m_nSymbolHeight + L);
        RECT box{x, y, x + m_nColumnWidth, y + m_nSymbolHeight};
        // Each count reads a cell from every row, so boxes outside the clip are passed over before
        // counting.
        if (!dc->rectVisible(box))
            continue;
        dc->fillRect(box, lit(m_crBack, highlight));
        const int count = CountDayTotal(*total, c);
        // A count of 0 shows the total's own text for zero instead of the digit.
        dc->drawText(count < 1 ? total->GetZero() : QString::number(count), &box, kCentred);
        // The box is as wide as a roster column and one symbol high, so unlike a staff total the
        // mark needs no centring.
        if (!hidden && doc)
            copyMark(dc, dayTotalMark(*total, c), x, y);
    }
}

// Repaints the hovered column and row straight to the screen, lit or plain. Headers and totals
// come first, then the cells under a clip, with the inverted selection frame taken away before
// them and put back after.
void CMesk5View::DrawCrossHighlight(HDC dc, bool column, bool row, bool on)
{
    if (!wardOpen() || m_nDragMode != 0)
        return;
    const bool doColumn = column && m_nHoverColumn >= 0, doRow = row && m_nHoverRow >= 0;
    if (!doColumn && !doRow)
        return;
    // Drawing "off" draws the plain look: the hover fields are read by the painters.
    const int hoverColumn = m_nHoverColumn, hoverRow = m_nHoverRow;
    // No screen index equals -3, so the painters find no match. Only the part being switched off
    // is hidden: when just the column changes, the row keeps its highlight.
    if (!on) {
        m_nHoverColumn = doColumn ? -3 : m_nHoverColumn;
        m_nHoverRow = doRow ? -3 : m_nHoverRow;
    }
    const int saved = dc->save();
    if (doColumn) {
        DrawDayHeader(dc, hoverColumn, true);
        DrawDayTotalCells(dc, hoverColumn, true);
    }
    if (doRow) {
        DrawNameRow(dc, hoverRow, true);
        DrawStaffTotalCells(dc, hoverRow, true);
    }
    // Only the cells of the row and column: the selection frame is drawn again just there.
    const int L = m_nLineWidth, P = L + m_nColumnWidth, Q = L + m_nRowHeight;
    // Row and column are joined into one region, so the cell where they cross is inverted once,
    // not twice.
    Region region;
    if (doColumn)
        region.combine(Region(region),
                       Region(RECT{m_nNameWidth + L + hoverColumn * P, m_nHeaderHeight + L,
                                   m_nNameWidth + (hoverColumn + 1) * P, m_nSplitY}),
                       RGN_OR);
    if (doRow)
        region.combine(Region(region),
                       Region(RECT{m_nNameWidth + L, m_nHeaderHeight + L + hoverRow * Q, m_nSplitX,
                                   m_nHeaderHeight + (hoverRow + 1) * Q}),
                       RGN_OR);
    // Set only after the headers and totals are painted, as they lie outside the region and would
    // be clipped away.
    dc->selectClipRgn(&region);
    // The frame is inverted out of the region first: the cells below repaint their insides but
    // not the grid lines between them, which would otherwise be inverted twice.
    DrawSelectionFrame(dc);
    // The crossing cell is skipped in both loops and drawn once at the end.
    for (int d = 0; doColumn && d < m_nVisibleRows; ++d)
        if (d != hoverRow)
            DrawCell(dc, hoverColumn, d, true);
    for (int a = 0; doRow && a < m_nVisibleColumns; ++a)
        if (a != hoverColumn)
            DrawCell(dc, a, hoverRow, true);
    // The cell under the mouse itself is never highlighted.
    if (hoverColumn >= 0 && hoverRow >= 0) {
        m_nHoverColumn = -3;
        m_nHoverRow = -3;
        DrawCell(dc, hoverColumn, hoverRow, true);
    }
    // The real hover values must be back before returning, since the next call relies on them to
    // find what to switch off.
    m_nHoverColumn = hoverColumn;
    m_nHoverRow = hoverRow;
    DrawSelectionFrame(dc);
    dc->restore(saved);
}

// Inverts the frame instead of painting it: a second call under the same clip and selection
// removes it. Calls must therefore be paired with repaints, or the frame vanishes.
void CMesk5View::DrawSelectionFrame(HDC dc)
{
    RECT s{};
    // Here the selection is asked for relative to the scroll position, so it is turned into pixels
    // without subtracting it.
    if (!GetSelection(&s, true) || m_nRows == 0)
        return;
    const int L = m_nLineWidth, P = L + m_nColumnWidth, Q = L + m_nRowHeight;
    const int saved = dc->save();
    // This narrows the clip already in force rather than replacing it, which lets
    // DrawCrossHighlight limit the frame to its region.
    dc->intersectClipRect(m_nNameWidth + L, m_nHeaderHeight + L, m_nSplitX, m_nSplitY);
    // The pen is inverted so that XOR over white gives the wanted colour: for 0x0000FF the pen is
    // 0xFFFF00, and white XOR that is 0x0000FF again.
    dc->selectPen(Pen(PS_INSIDEFRAME, 2, m_crSelect ^ 0xFFFFFF));
    // Without the null brush the rectangle would fill its inside and cover the cells.
    dc->selectBrush(Brush::null());
    dc->setROP2(R2_XORPEN);
    dc->rectangle(m_nNameWidth + L + P * int(s.left), m_nHeaderHeight + L + Q * int(s.top),
                  m_nNameWidth + L + P * int(s.right) + m_nColumnWidth,
                  m_nHeaderHeight + L + Q * int(s.bottom) + m_nRowHeight);
    dc->restore(saved);
}

// PATINVERT makes the bar its own eraser: the same call with the same m_nSplitDragX removes it.
// The position may only change between erasing and drawing anew.
void CMesk5View::DrawVSplitterLine(HDC dc)
{
    const int saved = dc->save();
    dc->selectBrush(Brush(m_crSumMove ^ 0xFFFFFF));
    dc->patBlt(m_nSplitDragX - 1, 0, m_nSplitterWidth, m_rcClient.bottom, PATINVERT);
    dc->restore(saved);
}

// The horizontal counterpart, undone by a second call while m_nSplitDragY is unchanged.
void CMesk5View::DrawHSplitterLine(HDC dc)
{
    const int saved = dc->save();
    dc->selectBrush(Brush(m_crSumMove ^ 0xFFFFFF));
    dc->patBlt(0, m_nSplitDragY - 1, m_rcClient.right, m_nSplitterWidth, PATINVERT);
    dc->restore(saved);
}
