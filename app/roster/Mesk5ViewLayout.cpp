// The roster view's geometry: layout, scroll bars, scrolling, the wheel, the splitters, size
// changes and hit-testing.
#include "app/roster/CoTotals.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "core/model/CoDuty.h"
#include "core/model/CoItemList.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"

#include <algorithm>

using namespace plat;

namespace {

// A minus sign counts as a character too, and 0 gives 1; 31 gives 2.
int digits(int value)
{
    return int(QString::number(value).size());
}

} // namespace

// Gives null when no list is set. The index goes to the list as it is, so callers keep it below
// GetCount().
CoDayTotal* CMesk5View::dayTotal(int index) const
{
    return m_pDayTotalList ? static_cast<CoDayTotal*>(m_pDayTotalList->GetItem(index)) : nullptr;
}

CoStaffTotal* CMesk5View::staffTotal(int index) const
{
    return m_pStaffTotalList ? static_cast<CoStaffTotal*>(m_pStaffTotalList->GetItem(index)) : nullptr;
}

// Fills one text width for each staff total and keeps the largest in m_nStaffTotalWidth, the
// shared width of the total columns. The old results are dropped first, so an early return leaves
// an empty list and width 0. RecalcLayout calls this before it works out the panes.
void CMesk5View::MeasureStaffTotalColumns()
{
    m_arrStaffTotalTextWidth.clear();
    m_nStaffTotalWidth = 0;
    CoScheduleInterface* service = schedule();
    CoDuties* duties = nullptr;
    if (!service || !m_pStaffTotalList || !service->GetDuties(&duties, 0) || !duties)
        return;
    // The widest digit stands for them all, so a column has room for whichever digits a total
    // comes to show.
    int d = 0;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        d = std::max(d, m_fontNumber.textWidth(QString(QChar(c))));
    const int days = service->GetPeriodInfo(2);
    for (int i = 0; i < m_pStaffTotalList->GetCount(); ++i) {
        const CoStaffTotal* total = staffTotal(i);
        // A plain count can't exceed the number of days, so a period of 31 days needs two digits.
        int width = digits(days) * d;
        const int type = total->GetCountType();
        if (type == CoStaffTotal::CountHalfDays) {
            // Half days add a decimal point and one more digit: with 31 days there is room for a
            // text such as 30.5.
            width = m_fontNumber.textWidth(QStringLiteral(".")) + (digits(days) + 1) * d;
        } else if (type == CoStaffTotal::WorkingHours || type == CoStaffTotal::NightHours) {
            int longest = 0;
            for (int k = 0; k < total->GetDutyCount(); ++k)
                if (auto* duty = static_cast<CoDuty*>(duties->GetByID(total->GetDuty(k))))
                    longest = std::max(longest, type == CoStaffTotal::WorkingHours ? duty->GetTime()
                                                                                   : duty->GetNightTime());
            // The upper bound is the longest duty worked on every day of the period, turned from
            // minutes into hours. With 600 minutes and 31 days that is 18600 / 60 = 310, so three
            // digits, a colon and two digits for the minutes.
            width = m_fontNumber.textWidth(QStringLiteral(":")) + (digits(longest * days / 60) + 2) * d;
        }
        m_arrStaffTotalTextWidth.push_back(width);
        m_nStaffTotalWidth = std::max(m_nStaffTotalWidth, width);
    }
}

// Works out the whole geometry from the client size, the font measures and the wanted numbers of
// totals. Painting rectangles, hit-testing and bar placement read the members set here, so it has
// to run after a change to one of its inputs. With no ward open the old values stay as they are.
void CMesk5View::RecalcLayout()
{
    CoScheduleInterface* service = schedule();
    if (!wardOpen())
        return;
    m_nRows = int(m_rows.size());
    m_nColumns = service->GetDayCount();
    // The highlight indexes count from the first visible row and column. One past the new size is
    // dropped, as there is nothing left to highlight.
    if (m_nHoverRow >= m_nRows)
        m_nHoverRow = -1;
    if (m_nHoverColumn >= m_nColumns)
        m_nHoverColumn = -1;
    // An anchor past the new end moves to the last column. With no columns the limit is -1, which
    // CellFromPoint takes as no anchor.
    for (int* column : {&m_nAnchorColumn, &m_nEndColumn})
        *column = std::min(*column, m_nColumns - 1);
    for (int* row : {&m_nAnchorRow, &m_nEndRow})
        *row = std::min(*row, m_nRows - 1);

    UpdateNameAreaWidth();
    MeasureStaffTotalColumns();

    // The counts are clamped to the lists here and fitted to the window further down, so the order
    // matters: the later steps rely on a count between 0 and the list size.
    m_nStaffTotalCount = m_pStaffTotalList ? m_pStaffTotalList->GetCount() : 0;
    m_nDayTotalCount = m_pDayTotalList ? m_pDayTotalList->GetCount() : 0;
    m_nShownStaffTotals = std::clamp(m_nShownStaffTotals, 0, m_nStaffTotalCount);
    m_nShownDayTotals = std::clamp(m_nShownDayTotals, 0, m_nDayTotalCount);
    const int shownDayBefore = m_nShownDayTotals, shownStaffBefore = m_nShownStaffTotals;
    // The options get the counts before the window cuts or extends them. What this pass changes
    // below reaches them at the next pass.
    if (m_pOptions) {
        m_pOptions->SetValue(m_pOptions->StaffTotalNum, m_nShownStaffTotals);
        m_pOptions->SetValue(m_pOptions->DayTotalNum, m_nShownDayTotals);
    }

    m_nFirstDay = service->GetPeriodInfo(5);
    m_nLastDay = service->GetPeriodInfo(8);
    m_cxVScroll = GetSystemMetrics(SM_CXVSCROLL);
    m_cyHScroll = GetSystemMetrics(SM_CYHSCROLL);
    m_nRowHeight = m_bTwoLine ? 2 * m_nSymbolHeight + m_nTwoLineGap : m_nSymbolHeight;
    m_nHeaderHeight = m_nLineWidth + 3 * m_nSymbolHeight;
    GetClientRect(hwnd(), &m_rcClient);

    const int L = m_nLineWidth, S = m_nSplitterWidth;
    const int P = L + m_nColumnWidth, Q = L + m_nRowHeight;
    const int clientWidth = m_rcClient.right - m_rcClient.left;
    const int clientHeight = m_rcClient.bottom - m_rcClient.top;
    const int m = (clientWidth + L - S - m_nNameWidth - m_cxVScroll) / std::max(1, P);
    if (m_nShownStaffTotals >= m)
        m_nShownStaffTotals = std::max(0, m - 1);
    const int u = (clientHeight + L - m_nHeaderHeight - m_cyHScroll - S) / std::max(1, Q);
    if (m_nShownDayTotals >= u)
        m_nShownDayTotals = std::max(0, u - 1);

    int W = (L + m_nStaffTotalWidth) * m_nShownStaffTotals + S - L;
    int H = S + (L + m_nSymbolHeight) * m_nShownDayTotals - L;
    m_nStaffTotalExtent = W;
    m_nDayTotalExtent = H;
    // The bars take their room either from the name and header areas or from the totals panes. The
    // extents were stored above, so they leave the bar thickness out in both cases. The header
    // height is computed anew in each pass, so this addition does not pile up.
    if (m_bLeftScrollBar) {
        m_nNameWidth += m_cxVScroll;
        m_nHeaderHeight += m_cyHScroll;
    } else {
        W += m_cxVScroll;
        H += m_cyHScroll;
    }

    // Whole columns and rows only; a window too small for the names and headers leaves the
    // splitters at their edge rather than left of them.
    m_nSplitX = m_nNameWidth + P * std::max(0, (m_rcClient.right - W - m_nNameWidth) / std::max(1, P));
    // The split stops after the last day. With names 150, step 30, right edge 1000 and W 103, 747
    // / 30 = 24 columns fit and the split is at 870; a period of 20 days pulls it back to 750.
    m_nSplitX = std::min(m_nSplitX, m_nNameWidth + m_nColumns * P);
    m_nSplitY = m_nHeaderHeight + Q * std::max(0, (m_rcClient.bottom - H - m_nHeaderHeight) / std::max(1, Q));
    m_nSplitY = std::min(m_nSplitY, m_nHeaderHeight + m_nRows * Q);

    // Room left below the rows goes to further day totals, until the next one would no longer fit
    // or the list is used up. H and the stored extent grow together, so they keep differing by the
    // bar thickness alone.
    while (m_nRowHeight + H + L + m_nSplitY < m_rcClient.bottom && m_nShownDayTotals < m_nDayTotalCount) {
        ++m_nShownDayTotals;
        H += L + m_nRowHeight;
        m_nDayTotalExtent += L + m_nRowHeight;
    }
    while (m_nColumnWidth + W + L + m_nSplitX < m_rcClient.right &&
           m_nShownStaffTotals < m_nStaffTotalCount) {
        ++m_nShownStaffTotals;
        W += L + m_nStaffTotalWidth;
        m_nStaffTotalExtent += L + m_nStaffTotalWidth;
    }
    m_nStaffTotalPaneWidth = W;
    m_nDayTotalPaneHeight = H;

    // The visible counts take whole cells, the draw counts add one that is partly in view. Both
    // splits were set at whole steps above, so the two agree here. The visible counts also serve
    // as the page sizes of the bars.
    const int spanX = m_nSplitX - m_nNameWidth, spanY = m_nSplitY - m_nHeaderHeight;
    m_nVisibleColumns = std::max(0, spanX / std::max(1, P));
    m_nDrawColumns = m_nVisibleColumns + (spanX > 0 && spanX % std::max(1, P) ? 1 : 0);
    m_nVisibleRows = std::max(0, spanY / std::max(1, Q));
    m_nDrawRows = m_nVisibleRows + (spanY > 0 && spanY % std::max(1, Q) ? 1 : 0);

    // The smallest useful window still shows one day column and one row beside the present totals.
    publishMinimumSize(m_nNameWidth + m_nColumnWidth + m_nStaffTotalPaneWidth + L,
                       m_nRowHeight + m_nDayTotalPaneHeight + m_nHeaderHeight + L);
    // Only a real change repaints: a count cut and grown back again is no change.
    if (m_nShownDayTotals > shownDayBefore) {
        const RECT below{0, m_nSplitY + L, m_rcClient.right, m_rcClient.bottom};
        InvalidateRect(hwnd(), &below, FALSE);
    }
    if (m_nShownStaffTotals > shownStaffBefore) {
        const RECT right{m_nSplitX + L, 0, m_rcClient.right, m_rcClient.bottom};
        InvalidateRect(hwnd(), &right, FALSE);
    }
}

void CMesk5View::publishMinimumSize(int width, int height)
{
    m_minSize = SIZE{width, height};
}

// Brings the four bars in line with the layout: where they stand, their ranges and their
// positions. It runs RecalcLayout itself, so callers need not do so first. Before the bar windows
// exist it does nothing.
void CMesk5View::PlaceScrollBars()
{
    ScrollBarCtrl* bars[] = {&m_barRows, &m_barDays, &m_barDayTotals, &m_barStaffTotals};
    if (!m_barRows.hwnd())
        return;
    if (!wardOpen()) {
        for (ScrollBarCtrl* bar : bars)
            ShowWindow(bar->hwnd(), SW_HIDE);
        // Clearing the flag makes the next open ward read the saved positions of the totals bars
        // again.
        m_barsShown = false;
        return;
    }
    if (!m_barsShown) {
        m_barsShown = true;
        // The saved positions may come from longer lists; the range step below clamps them to what
        // exists now.
        m_barDayTotals.setScrollPos(m_pOptions ? m_pOptions->DayTotalPos : 0, false);
        m_barStaffTotals.setScrollPos(m_pOptions ? m_pOptions->StaffTotalPos : 0, false);
        for (ScrollBarCtrl* bar : bars)
            ShowWindow(bar->hwnd(), SW_SHOWNA);
    }
    RecalcLayout();
    const int L = m_nLineWidth, S = m_nSplitterWidth;
    // E is the right edge of the vertical bars and F the bottom edge of the horizontal ones. With
    // the bars on the left these are the inner edges of the name and header areas, which
    // RecalcLayout has widened for them.
    const int E = m_bLeftScrollBar ? m_nNameWidth : m_rcClient.right;
    const int F = m_bLeftScrollBar ? m_nHeaderHeight : m_rcClient.bottom;
    const int extra = m_bLeftScrollBar ? S : 0;
    const auto place = [](ScrollBarCtrl& bar, int left, int top, int right, int bottom) {
        // A window too small for a bar would give a negative size, so it is held at 0.
        MoveWindow(bar.hwnd(), left, top, std::max(0, right - left), std::max(0, bottom - top), TRUE);
    };
    place(m_barRows, E - m_cxVScroll, L + m_nHeaderHeight, E, m_nSplitY);
    place(m_barDays, m_nNameWidth + L, F - m_cyHScroll, m_nSplitX, F);
    place(m_barDayTotals, E - m_cxVScroll, m_nSplitY + S, E, m_nSplitY + m_nDayTotalExtent - 2 * L + extra);
    place(m_barStaffTotals, m_nSplitX + S, F - m_cyHScroll, m_nSplitX + m_nStaffTotalExtent - 2 * L + extra,
          F);

    bool moved = false;
    // Sets a bar's range and page and clamps its position. With 31 days and 24 visible the
    // positions run from 0 to 7, so an old position of 10 becomes 7 and counts as moved. When
    // everything fits the position is 0 and the bar stays in place, disabled. A kept value of 0 or
    // more replaces the bar's own position.
    const auto range = [&moved](ScrollBarCtrl& bar, int count, int page, int kept = -1) {
        const int old = kept >= 0 ? kept : bar.scrollPos();
        SCROLLINFO info;
        info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        info.nMax = std::max(0, count - 1);
        info.nPage = UINT(std::max(0, page));
        info.nPos = count - page < 1 ? 0 : std::clamp(old, 0, count - page);
        bar.setScrollInfo(info, true);
        bar.enableScrollBar(count - page < 1 ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
        moved = moved || bar.scrollPos() != old;
    };
    // Rows and days can be held at m_previewPlace; its -1 leaves the bar's own position in force.
    range(m_barRows, m_nRows, m_nVisibleRows, m_previewPlace.y);
    range(m_barDays, m_nColumns, m_nVisibleColumns, m_previewPlace.x);
    range(m_barDayTotals, m_nDayTotalCount, m_nShownDayTotals);
    range(m_barStaffTotals, m_nStaffTotalCount, m_nShownStaffTotals);
    // The pixels on screen belong to the old position, so a clamped bar calls for a full repaint.
    if (moved)
        InvalidateRect(hwnd(), nullptr, TRUE);
    if (m_pOptions) {
        m_pOptions->SetValue(m_pOptions->DayTotalPos, m_barDayTotals.scrollPos());
        m_pOptions->SetValue(m_pOptions->StaffTotalPos, m_barStaffTotals.scrollPos());
    }
}

// Moves one bar and shifts the pixels it governs instead of repainting the view. The ids are 1 for
// rows, 2 for days, 3 for day totals and 4 for staff totals, the same as in onMouseWheel and
// HitTest.
void CMesk5View::Scroll(int barId, WORD code, int thumb)
{
    const HWND barWindow = scrollBar(barId);
    if (!barWindow || !wardOpen())
        return;
    // The kept place has to go before the bar moves, or the next PlaceScrollBars would put the bar
    // back there.
    m_previewPlace = POINT{-1, -1};
    auto* bar = ScrollBarCtrl::fromWindow(barWindow);
    const SCROLLINFO info = bar->scrollInfo();
    const std::optional<int> asked = scrollRequest(code, info.nPos, 1, int(info.nPage), thumb, info.nMax);
    if (!asked)
        return;
    // The last position still fills the page: a maximum of 30 with a page of 24 gives 7. A page
    // larger than the range would give a negative limit, which is raised to the minimum because
    // clamp needs ordered bounds.
    const int limit = std::max(info.nMin, info.nMax - int(info.nPage) + 1);
    const int pos = std::clamp(*asked, info.nMin, limit);
    if (pos == info.nPos)
        return;
    const int L = m_nLineWidth, S = m_nSplitterWidth;
    const int old = info.nPos;
    bar->setScrollPos(pos);
    RecalcLayout();
    RECT band{};
    int dx = 0, dy = 0;
    // Each band takes in the panes that move together: rows carry their names and staff totals,
    // days their headers and day totals. Moving from row 3 to row 5 with a step of 17 gives dy =
    // -34, so the content goes up.
    switch (barId) {
    case 1:
        band = RECT{0, m_nHeaderHeight + L, m_rcClient.right, m_nSplitY};
        dy = (old - pos) * (L + m_nRowHeight);
        break;
    case 2:
        band = RECT{m_nNameWidth + L, 0, m_nSplitX, m_rcClient.bottom};
        dx = (old - pos) * (L + m_nColumnWidth);
        break;
    case 3:
        band = RECT{0, m_nSplitY + S, m_rcClient.right, m_nSplitY + m_nDayTotalExtent};
        dy = (old - pos) * (L + m_nSymbolHeight);
        if (m_pOptions)
            m_pOptions->SetValue(m_pOptions->DayTotalPos, pos);
        break;
    case 4:
        band = RECT{m_nSplitX + S, 0, m_nSplitX + m_nStaffTotalExtent, m_rcClient.bottom};
        dx = (old - pos) * (L + m_nStaffTotalWidth);
        if (m_pOptions)
            m_pOptions->SetValue(m_pOptions->StaffTotalPos, pos);
        break;
    default:
        return;
    }
    // The band is also the clip, so nothing outside it is touched, and the uncovered strip is
    // invalidated for painting.
    ScrollWindowEx(hwnd(), dx, dy, &band, &band, nullptr, nullptr, SW_INVALIDATE);
    // The highlight moved with the pixels: its old and new places are drawn again.
    const int P = L + m_nColumnWidth, Q = L + m_nRowHeight;
    if (m_nHoverColumn >= 0 && dx != 0 && barId == 2) {
        // The highlight index is a place in the view, so it stays while the pixels move. With the
        // highlight at 4 and a scroll from 3 to 5, the old pixels land at 4 - 2 = 2, so columns 4
        // and 2 are both redrawn.
        for (int column : {m_nHoverColumn, m_nHoverColumn + (old - pos)}) {
            const RECT strip{m_nNameWidth + column * P, 0, m_nNameWidth + (column + 1) * P + L,
                             m_rcClient.bottom};
            InvalidateRect(hwnd(), &strip, FALSE);
        }
    }
    if (m_nHoverRow >= 0 && dy != 0 && barId == 1) {
        for (int row : {m_nHoverRow, m_nHoverRow + (old - pos)}) {
            const RECT strip{0, m_nHeaderHeight + row * Q, m_rcClient.right,
                             m_nHeaderHeight + (row + 1) * Q + L};
            InvalidateRect(hwnd(), &strip, FALSE);
        }
    }
    if (m_nHoverColumn >= 0 && barId == 1) {
        const RECT strip{m_nNameWidth + m_nHoverColumn * P, 0, m_nNameWidth + (m_nHoverColumn + 1) * P + L,
                         m_rcClient.bottom};
        InvalidateRect(hwnd(), &strip, FALSE);
    }
    if (m_nHoverRow >= 0 && barId == 2) {
        const RECT strip{0, m_nHeaderHeight + m_nHoverRow * Q, m_rcClient.right,
                         m_nHeaderHeight + (m_nHoverRow + 1) * Q + L};
        InvalidateRect(hwnd(), &strip, FALSE);
    }
    // The overview shows the visible range, the month line the months of the visible days.
    const RECT corner{0, 0, m_nNameWidth, m_nHeaderHeight};
    InvalidateRect(hwnd(), &corner, FALSE);
    if (dx != 0 && barId == 2) {
        const RECT months{m_nNameWidth, 0, m_nSplitX, m_nSymbolHeight + L};
        InvalidateRect(hwnd(), &months, FALSE);
    }
}

void CMesk5View::onMouseWheel(int x, int y, UINT keys, int delta)
{
    // Over a scroll bar the wheel moves that bar, whatever lies behind it.
    POINT screen{x, y};
    // GetWindowRect answers in screen coordinates, so the point has to be converted before the
    // comparison.
    ClientToScreen(hwnd(), &screen);
    for (int id : {1, 2, 3, 4}) {
        const HWND bar = scrollBar(id);
        RECT r{};
        if (bar && IsWindowVisible(bar) && GetWindowRect(bar, &r) && PtInRect(&r, screen)) {
            // Only the sign of delta counts: a message moves the bar by one line however large its
            // delta. A zero delta over a bar is swallowed.
            if (delta != 0)
                Scroll(id, delta > 0 ? SB_LINEUP : SB_LINEDOWN);
            return;
        }
    }
    const RosterHit hit = HitTest(x, y);
    int barId = 0;
    // The bar follows from what the pane has in common with it: names and staff totals move by
    // rows, day headers and day totals by days. The names of the day totals and the headers of the
    // staff totals move their own lists. Cells and the remaining areas go to the palette callback.
    switch (hit.area) {
    case RH_DAYHEADER:
    case RH_DAYTOTAL:
        barId = 2;
        break;
    case RH_STAFFTOTALHEADER:
        barId = 4;
        break;
    case RH_STAFFTOTAL:
    case RH_NAME:
        barId = 1;
        break;
    case RH_DAYTOTALNAME:
        barId = 3;
        break;
    default:
        if (m_wheelToPalette)
            m_wheelToPalette(keys, delta);
        // The tip shows the palette's current duty.
        if (hit.area == RH_CELL)
            m_wndTool.Refresh();
        return;
    }
    if (delta != 0)
        Scroll(barId, delta > 0 ? SB_LINEUP : SB_LINEDOWN);
}

void CMesk5View::onSize()
{
    // RecalcLayout leaves the client rectangle alone while no ward is open, so it is read here as
    // well.
    GetClientRect(hwnd(), &m_rcClient);
    if (!wardOpen()) {
        InvalidateRect(hwnd(), nullptr, TRUE);
        return;
    }
    PlaceScrollBars();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// Splits the point into a horizontal and a vertical zone, then joins the two into an area. Row and
// column are given both as places in the view and as positions with the scroll offset added.
// Outside the client area or without a ward the default hit comes back.
RosterHit CMesk5View::HitTest(int x, int y) const
{
    RosterHit hit;
    if (!wardOpen() || x < m_rcClient.left || y < m_rcClient.top || x >= m_rcClient.right ||
        y >= m_rcClient.bottom)
        return hit;
    hit.x = x;
    hit.y = y;
    const int L = m_nLineWidth, S = m_nSplitterWidth;
    // Zones are 0 for names, 1 for days, 3 for the splitter, 2 for totals and -1 beyond them. With
    // names 150, split 870, splitter 5 and extent 86, x = 872 is on the splitter, 880 in the
    // totals and 960 beyond.
    const int h = x < m_nNameWidth                      ? 0
                  : x < m_nSplitX                       ? 1
                  : x < m_nSplitX + S                   ? 3
                  : x < m_nSplitX + m_nStaffTotalExtent ? 2
                                                        : -1;
    const int v = y < m_nHeaderHeight                 ? 0
                  : y < m_nSplitY                     ? 1
                  : y < m_nSplitY + S                 ? 3
                  : y < m_nSplitY + m_nDayTotalExtent ? 2
                                                      : -1;
    switch (h) {
    case 0:
        hit.visibleColumn = hit.column = -1;
        break;
    case 1:
        // With names 150 and step 30, x = 215 gives 65 / 30 = 2; scrolled by 7 days that is column
        // 9. The grid line in front of a cell counts as part of that cell.
        hit.visibleColumn = (x - m_nNameWidth) / std::max(1, L + m_nColumnWidth);
        hit.column = hit.visibleColumn + scrollPos(2);
        break;
    case 2:
        hit.visibleColumn = (x - m_nSplitX - S) / std::max(1, L + m_nStaffTotalWidth);
        hit.column = hit.visibleColumn + scrollPos(4);
        break;
    case 3:
        // -2 marks the splitter, to keep it apart from the -1 of names and headers.
        hit.visibleColumn = hit.column = -2;
        break;
    default:
        break;
    }
    switch (v) {
    case 0:
        hit.visibleRow = hit.row = -1;
        break;
    case 1:
        hit.visibleRow = (y - m_nHeaderHeight) / std::max(1, L + m_nRowHeight);
        hit.row = hit.visibleRow + scrollPos(1);
        break;
    case 2:
        hit.visibleRow = (y - m_nSplitY - S) / std::max(1, L + m_nSymbolHeight);
        hit.row = hit.visibleRow + scrollPos(3);
        break;
    case 3:
        hit.visibleRow = hit.row = -2;
        break;
    default:
        break;
    }
    // Indexed by horizontal zone, then vertical zone. The values 3 and -1 lie outside the table
    // and must be sorted out first, as the tests below do. Where the splitters cross, the vertical
    // one wins.
    static constexpr int kAreas[3][3] = {{RH_CORNER, RH_NAME, RH_DAYTOTALNAME},
                                         {RH_DAYHEADER, RH_CELL, RH_DAYTOTAL},
                                         {RH_STAFFTOTALHEADER, RH_STAFFTOTAL, RH_TOTALSCORNER}};
    if (h < 0 || v < 0)
        hit.area = RH_NONE;
    else if (h == 3)
        hit.area = m_nStaffTotalCount > 0 ? RH_VSPLITTER : RH_NONE;
    else if (v == 3)
        hit.area = m_nDayTotalCount > 0 ? RH_HSPLITTER : RH_NONE;
    else
        hit.area = kAreas[h][v];
    return hit;
}

// Gives -1 before the first cell and -2 past the last whole one, separately for x and y.
// CellFromPoint depends on the difference between the two.
POINT CMesk5View::VisibleCellFromPoint(int x, int y) const
{
    const auto along = [](int at, int start, int step, int count) {
        if (at < start)
            return -1;
        const int index = (at - start) / std::max(1, step);
        return index < count ? index : -2;
    };
    return POINT{along(x, m_nNameWidth, m_nLineWidth + m_nColumnWidth, m_nVisibleColumns),
                 along(y, m_nHeaderHeight, m_nLineWidth + m_nRowHeight, m_nVisibleRows)};
}

// Adds the scroll offsets to a visible cell. Normally the negative marks pass through, so callers
// must check for them.
POINT CMesk5View::CellFromPoint(int x, int y) const
{
    POINT p = VisibleCellFromPoint(x, y);
    const int days = scrollPos(2), rows = scrollPos(1);
    const bool selecting = m_nDragMode == 1 && GetCapture() == hwnd();
    if (p.x >= 0)
        p.x += days;
    else if (selecting && m_nAnchorColumn >= 0)
        p.x = p.x == -1 ? std::max(0, days - 1) : std::min(days + m_nVisibleColumns, m_nColumns - 1);
    if (p.y >= 0)
        p.y += rows;
    else if (selecting && m_nAnchorRow >= 0)
        p.y = p.y == -1 ? std::max(0, rows - 1) : std::min(rows + m_nVisibleRows, m_nRows - 1);
    return p;
}

// True means the cursor has been set here. The splitter tests match those of onSplitterPress, so
// the cursor shows where a press will start a drag.
bool CMesk5View::onSetCursor()
{
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(hwnd(), &p);
    if (!wardOpen())
        return false;
    if (m_nStaffTotalCount > 0 && p.x > m_nSplitX && p.x <= m_nSplitX + m_nSplitterWidth) {
        SetCursor(m_hcurVSplit);
        return true;
    }
    if (m_nDayTotalCount > 0 && p.y > m_nSplitY && p.y <= m_nSplitY + m_nSplitterWidth) {
        SetCursor(m_hcurHSplit);
        return true;
    }
    return false;
}

// Starts a splitter drag and reports whether the press was taken. Drag mode 2 is the vertical
// splitter, 3 the horizontal one; 1 is the cell selection. The drag place is stored before the
// line is drawn, since the drawing call is given no position.
bool CMesk5View::onSplitterPress(int x, int y)
{
    const int S = m_nSplitterWidth;
    if (m_nStaffTotalCount > 0 && x > m_nSplitX && x <= m_nSplitX + S) {
        SetCapture(hwnd());
        m_nDragMode = 2;
        m_nSplitDragX = x;
        WindowDc dc(hwnd());
        DrawVSplitterLine(dc.dc());
        return true;
    }
    if (m_nDayTotalCount > 0 && y > m_nSplitY && y <= m_nSplitY + S) {
        SetCapture(hwnd());
        m_nDragMode = 3;
        m_nSplitDragY = y;
        WindowDc dc(hwnd());
        DrawHSplitterLine(dc.dc());
        return true;
    }
    return false;
}

void CMesk5View::onMouseMove(int x, int y)
{
    if (!wardOpen())
        return;
    // While this window holds the capture for a drag, the tip is left alone.
    if (GetCapture() != hwnd())
        m_wndTool.Track(POINT{x, y}, HitTest(x, y), FALSE);
    if (m_nDragMode == 2) {
        dragVerticalSplitter(x);
        return;
    }
    if (m_nDragMode == 3) {
        dragHorizontalSplitter(y);
        return;
    }
    if (m_nDragMode == 1) {
        if (GetCapture() == hwnd())
            dragSelection(x, y);
        return;
    }
    // The highlight goes with the pointer when it leaves the view, over another window too.
    if (!m_bLeaveTracked) {
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = hwnd();
        m_bLeaveTracked = TrackMouseEvent(&tme) != 0;
    }
    const POINT cell = VisibleCellFromPoint(x, y);
    const int column = x < m_nSplitX ? cell.x : -1, row = y < m_nSplitY ? cell.y : -1;
    if (column == m_nHoverColumn && row == m_nHoverRow)
        return;
    WindowDc dc(hwnd());
    // The first call needs the old indexes and the second the new ones, so the members change
    // between the two. In the first, an axis that stays the same is left out.
    DrawCrossHighlight(dc.dc(), column != m_nHoverColumn, row != m_nHoverRow, false);
    m_nHoverColumn = column;
    m_nHoverRow = row;
    DrawCrossHighlight(dc.dc(), true, true, true);
}

void CMesk5View::onMouseLeave()
{
    m_bLeaveTracked = false;
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(hwnd(), &at);
    m_wndTool.Track(at, RosterHit{}, TRUE);
    // During a drag the highlight indexes are kept; onLButtonUp draws the highlight again when a
    // splitter drag ends.
    if (!wardOpen() || m_nDragMode != 0 || (m_nHoverColumn < 0 && m_nHoverRow < 0))
        return;
    {
        WindowDc dc(hwnd());
        DrawCrossHighlight(dc.dc(), true, true, false);
    }
    m_nHoverColumn = -1;
    m_nHoverRow = -1;
}

// Turns the pointer's distance from the split into a change in the number of staff totals. The
// line is drawn once at its old place before anything moves and once at the new place at the end,
// which pairs with the draws at press and release.
void CMesk5View::dragVerticalSplitter(int x)
{
    {
        WindowDc dc(hwnd());
        DrawVSplitterLine(dc.dc());
    }
    const int width = std::max(1, m_nStaffTotalWidth);
    // Half a column is added in the direction of the drag, so the split jumps once the pointer is
    // past the middle. With split 870 and width 40, x = 840 gives 50 / 40 = 1 more total, 855
    // gives 0 and 900 gives -1.
    const int half = x > m_nSplitX ? -width / 2 : width / 2;
    const int k = (m_nSplitX + half - x) / width;
    int drawAt = x;
    // Going left must leave a day column in view, and going right makes sense while some days are
    // still hidden.
    if ((k > 0 && m_nVisibleColumns > 1) || (k < 0 && m_nVisibleColumns < m_nColumns)) {
        const int shown = m_nShownStaffTotals + k;
        if (shown >= 0 && shown <= m_nStaffTotalCount) {
            const int oldSplit = m_nSplitX;
            m_nShownStaffTotals = shown;
            RecalcLayout();
            // The layout may settle at another place than the pointer's. Putting the pointer on
            // the new split keeps the next move from counting the same distance again.
            POINT p{m_nSplitX, 0};
            ClientToScreen(hwnd(), &p);
            POINT now{};
            GetCursorPos(&now);
            SetCursorPos(p.x, now.y);
            PlaceScrollBars();
            const RECT changed{std::min(oldSplit, m_nSplitX), 0, m_rcClient.right, m_rcClient.bottom};
            InvalidateRect(hwnd(), &changed, TRUE);
            const RECT top{0, 0, m_nSplitX, m_nHeaderHeight};
            InvalidateRect(hwnd(), &top, FALSE);
            // The pending paint is done at once, so that it can't cover the line drawn at the end.
            UpdateWindow(hwnd());
            drawAt = m_nSplitX;
        }
    }
    m_nSplitDragX = drawAt;
    WindowDc dc(hwnd());
    DrawVSplitterLine(dc.dc());
}

void CMesk5View::dragHorizontalSplitter(int y)
{
    {
        WindowDc dc(hwnd());
        DrawHSplitterLine(dc.dc());
    }
    const int height = std::max(1, m_nRowHeight);
    const int half = y > m_nSplitY ? -height / 2 : height / 2;
    const int k = (m_nSplitY + half - y) / height;
    int drawAt = y;
    if ((k > 0 && m_nVisibleRows > 1) || (k < 0 && m_nVisibleRows < m_nRows)) {
        // A row in two-line mode is about two totals high, so one step changes the count by two.
        // With split 500, height 34 and y = 480, (500 + 17 - 480) / 34 = 1 step. The clamp lets
        // the last single total of an odd count be reached.
        const int shown = std::clamp(m_nShownDayTotals + (m_bTwoLine ? 2 * k : k), 0, m_nDayTotalCount);
        if (shown != m_nShownDayTotals) {
            const int oldSplit = m_nSplitY;
            m_nShownDayTotals = shown;
            RecalcLayout();
            // When the split has not moved, the pointer is left where the user holds it.
            if (m_nSplitY != oldSplit) {
                POINT p{0, m_nSplitY};
                ClientToScreen(hwnd(), &p);
                POINT now{};
                GetCursorPos(&now);
                SetCursorPos(now.x, p.y);
            }
            PlaceScrollBars();
            const RECT changed{0, std::min(oldSplit, m_nSplitY), m_rcClient.right, m_rcClient.bottom};
            InvalidateRect(hwnd(), &changed, TRUE);
            const RECT corner{0, 0, m_nNameWidth, m_nHeaderHeight};
            InvalidateRect(hwnd(), &corner, FALSE);
            UpdateWindow(hwnd());
            drawAt = m_nSplitY;
        }
    }
    m_nSplitDragY = drawAt;
    WindowDc dc(hwnd());
    DrawHSplitterLine(dc.dc());
}

// Ends whichever drag is running. A splitter has taken its new place during the moves, so what
// remains is to release the mouse, draw the line a last time, and bring the highlight back once
// the mode is 0.
void CMesk5View::onLButtonUp()
{
    if (m_nDragMode == 1 && GetCapture() == hwnd()) {
        endSelecting();
        return;
    }
    if (m_nDragMode != 2 && m_nDragMode != 3)
        return;
    ReleaseCapture();
    {
        WindowDc dc(hwnd());
        if (m_nDragMode == 2)
            DrawVSplitterLine(dc.dc());
        else
            DrawHSplitterLine(dc.dc());
    }
    m_nDragMode = 0;
    WindowDc dc(hwnd());
    DrawCrossHighlight(dc.dc(), true, true, true);
}
