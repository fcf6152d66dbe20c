// Geometry and scrolling: the layout values, the rectangles that painting, hit testing and the
// rectangle queries share, and the scroll bars.
#include "core/controls/CoGrid.h"

#include "platform/controls/Tooltip.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/ScrollBar.h"

#include <algorithm>
#include <cstdlib>

namespace grid {

namespace {
constexpr int kBorderReach = 3; // pixels either side of a column border that grab it
} // namespace

// The last top row that still fills the page: 10 rows on a page of 4 give 6. It is 0 when the rows
// fit, so nothing scrolls then.
int CoGrid::lastTop() const
{
    return std::max(0, m_rowCount - m_page);
}

// Text height comes from the font selected here, or from the context's own font when none is set.
// Header height, row geometry and forced column widths build on it, so a font change needs this
// before the next layout.
void CoGrid::measure()
{
    WindowDc wdc(hwnd());
    if (m_font)
        wdc.dc()->selectFont(*m_font);
    m_textHeight = wdc.dc()->textMetrics().tmHeight;
    m_headerHeight = m_textHeight + 3;
}

// Derives the geometry from the client size, columns and scroll position without touching the
// window, so painting and scrolling may call it freely.
void CoGrid::computeLayout()
{
    RECT rc{};
    GetClientRect(hwnd(), &rc);
    m_clientWidth = rc.right;
    m_clientHeight = rc.bottom;
    m_footerHeight = m_barHidden ? 0 : std::max(m_imageHeight + 4, m_textHeight + 3);
    int x = 0;
    m_frozenWidth = 0;
    for (int c = 0; c < int(m_columns.size()); ++c) {
        Column& column = m_columns[std::size_t(c)];
        // A hidden column gets a position too but takes no room, so the next shown column starts
        // at the same x.
        column.x = x;
        if (isHidden(c))
            continue;
        // The extra pixel holds the grid line right of the column. Widths 50 and 30 with the first
        // frozen give positions 0 and 51, a frozen width of 51 and a total of 82.
        x += column.rec.Width + 1;
        if (isFrozen(c))
            m_frozenWidth = x;
    }
    m_totalWidth = x;
    // Both data edges stop at the client area or footer, so a short grid ends where its last
    // column and row end.
    m_dataRight = std::min(m_totalWidth - m_hpos, m_clientWidth);
    m_dataBottom = std::min(m_headerHeight + (m_rowCount - m_top) * pitch(), footerTop());
    // Whole rows only: 80 pixels at a pitch of 18 make a page of 4. A window too low for the
    // header gives 0, not a negative page.
    m_page = std::max(0, (footerTop() - m_headerHeight) / pitch());
}

void CoGrid::updateScrollBars()
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = m_rowCount - 1;
    si.nPage = UINT(m_page);
    si.nPos = m_top;
    SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
    // The frozen part is left out of both range and page. With a total of 500, 100 frozen and a
    // client width of 300, the range ends at 399 and the page is 200, so the bar stops at 200, the
    // same limit as total minus client width.
    si.nMax = m_totalWidth - m_frozenWidth - 1;
    si.nPage = UINT(std::max(0, m_clientWidth - m_frozenWidth));
    si.nPos = m_hpos;
    SetScrollInfo(hwnd(), SB_HORZ, &si, TRUE);
}

void CoGrid::layout()
{
    // A bar that shows or hides resizes the client area and sends WM_SIZE, which comes back here.
    if (m_inLayout || !IsWindow(hwnd()))
        return;
    m_inLayout = true;
    // Twice: each bar's page depends on whether the other bar shows.
    for (int pass = 0; pass < 2; ++pass) {
        computeLayout();
        updateScrollBars();
    }
    // The second pass may have changed the client size once more, so the geometry is read again
    // before the scroll position is checked against it.
    computeLayout();
    // After a resize or the loss of rows the old position may lie past the new end. It is pulled
    // back, and the whole window repaints because everything shifts.
    const int top = std::clamp(m_top, 0, lastTop());
    const int hpos = std::clamp(m_hpos, 0, std::max(0, m_totalWidth - m_clientWidth));
    if (top != m_top || hpos != m_hpos) {
        m_top = top;
        m_hpos = hpos;
        computeLayout();
        SetScrollPos(hwnd(), SB_VERT, m_top, TRUE);
        SetScrollPos(hwnd(), SB_HORZ, m_hpos, TRUE);
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
    moveTools();
    m_inLayout = false;
}

// The rectangle leaves out the grid line to the right and is not cut at the frozen columns;
// shownPart does that.
RECT CoGrid::cellRect(int row, int c) const
{
    const Column& column = m_columns[std::size_t(c)];
    const int left = column.x - shiftOf(c);
    const int top = rowTop(row);
    return RECT{left, top, left + column.rec.Width, top + rowHeight()};
}

RECT CoGrid::headerRect(int c) const
{
    const Column& column = m_columns[std::size_t(c)];
    const int left = column.x - shiftOf(c);
    // One pixel wider than the cell, so the header covers the grid line's column and neighbouring
    // headers meet without a gap.
    return RECT{left, 0, left + column.rec.Width + 1, m_headerHeight};
}

// Cuts off what lies under the frozen columns. A column wholly under them comes back empty, with
// left equal to right: with 100 frozen, 40 to 90 becomes 100 to 100.
RECT CoGrid::shownPart(RECT r, int c) const
{
    if (!isFrozen(c))
        r.left = std::max<LONG>(r.left, m_frozenWidth);
    if (r.right < r.left)
        r.right = r.left;
    return r;
}

RECT CoGrid::rowRect(int row) const
{
    const int top = rowTop(row);
    return RECT{0, top, m_dataRight, top + rowHeight()};
}

RECT CoGrid::footerRect() const
{
    return RECT{0, footerTop(), m_clientWidth, m_clientHeight};
}

RECT CoGrid::buttonRect(int i) const
{
    const int width = m_imageWidth + 4;
    return RECT{i * width, footerTop(), (i + 1) * width, m_clientHeight};
}

// Row and column are found separately, so a point right of the last column still has a row, with
// column -1. With a header of 20, a pitch of 18 and top row 5, y 60 gives 40 / 18 = 2, hence row
// 7.
void CoGrid::hitTest(int x, int y, int& column, int& row) const
{
    if (y < 0)
        row = GRHT_ABOVE;
    else if (y < m_headerHeight)
        row = GRHT_HEADER;
    else if (y < m_dataBottom)
        row = (y - m_headerHeight) / pitch() + m_top;
    else
        row = GRHT_BELOW;
    column = -1;
    // Frozen columns come first, so a column scrolled under them is never the one hit.
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (isHidden(c))
            continue;
        const int left = m_columns[std::size_t(c)].x - shiftOf(c);
        if (x >= left && x <= left + m_columns[std::size_t(c)].rec.Width + 1) {
            column = c;
            return;
        }
    }
}

bool CoGrid::overBorder(POINT p) const
{
    return partAt(p).part == Part::Border;
}

CoGrid::Hit CoGrid::partAt(POINT p) const
{
    if (p.y >= 0 && p.y <= m_headerHeight) {
        // Borders are tried before headers because their reach overlaps them. Going from the
        // right, the later column wins when two borders are close, so a very narrow column can
        // still be caught and widened.
        for (int c = int(m_columns.size()) - 1; c >= 0; --c) {
            const CoGridColumn& rec = m_columns[std::size_t(c)].rec;
            if (isHidden(c) || !(rec.Flags & GRCF_SIZABLE))
                continue;
            const int edge = m_columns[std::size_t(c)].x - shiftOf(c) + rec.Width;
            // A scrolled column's border counts only while it is clear of the frozen columns.
            if ((isFrozen(c) || edge >= m_frozenWidth) && std::abs(p.x - edge) <= kBorderReach)
                return {Part::Border, c, GRHT_HEADER};
        }
    }
    int column = -1, row = -1;
    hitTest(p.x, p.y, column, row);
    if (column >= 0) {
        if (row == GRHT_HEADER && (m_columns[std::size_t(column)].rec.Flags & GRCF_SORTABLE))
            return {Part::Header, column, GRHT_HEADER};
        if (validRow(row) && isCheckKind(kind(column)))
            return {Part::Check, column, row};
    }
    if (m_footerMode == FooterMode::Buttons && m_footerHeight) {
        for (int i = 0; i < m_buttonCount; ++i) {
            const RECT r = buttonRect(i);
            // A disabled button gives no hit, so it cannot be tracked or pressed through this
            // path.
            if (PtInRect(&r, p) && actionEnabled(Action(i)))
                return {Part::Button, i, -1};
        }
    }
    return {};
}

// A row above the view becomes the top row. For one below, the top moves down a row at a time
// until the row's bottom clears the footer; it stops at the row itself, so a window lower than one
// row still ends the loop.
void CoGrid::ensureVisible(int row, bool withLine)
{
    if (!validRow(row))
        return;
    int top = m_top;
    if (row < top) {
        top = row;
    } else {
        const int height = withLine ? pitch() : rowHeight();
        while (top < row && top < m_rowCount - 1 &&
               m_headerHeight + (row - top) * pitch() + height > footerTop())
            ++top;
    }
    scrollRowsTo(top);
}

void CoGrid::scrollRowsTo(int top)
{
    top = std::clamp(top, 0, lastTop());
    if (top == m_top)
        return;
    // Moving the top from 5 to 8 at a pitch of 18 gives -54: the picture moves up and only the
    // uncovered band is invalidated. Header and footer lie outside the scrolled area.
    const int dy = (m_top - top) * pitch();
    m_top = top;
    computeLayout();
    const RECT area{0, m_headerHeight, m_clientWidth, footerTop()};
    ScrollWindowEx(hwnd(), 0, dy, &area, &area, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    SetScrollPos(hwnd(), SB_VERT, m_top, TRUE);
}

void CoGrid::scrollPixelsTo(int hpos)
{
    hpos = std::clamp(hpos, 0, std::max(0, m_totalWidth - m_clientWidth));
    if (hpos == m_hpos)
        return;
    const int dx = m_hpos - hpos;
    m_hpos = hpos;
    computeLayout();
    // The area starts right of the frozen columns, which stay put, and at 0 so that the header
    // moves with its columns.
    const RECT area{m_frozenWidth, 0, m_clientWidth, footerTop()};
    ScrollWindowEx(hwnd(), dx, 0, &area, &area, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    SetScrollPos(hwnd(), SB_HORZ, m_hpos, TRUE);
}

void CoGrid::scrollMessage(int bar, WORD code)
{
    const bool vertical = bar == SB_VERT;
    const int pos = vertical ? m_top : m_hpos;
    // The vertical bar counts rows and the horizontal one pixels. Steps are at least 1, so a tiny
    // window can still scroll.
    const int line = vertical ? 1 : std::max(1, m_textHeight / 2);
    const int page = vertical ? std::max(1, m_page) : std::max(1, m_clientWidth - m_frozenWidth);
    int thumb = pos;
    // The thumb position is read from the bar because the scroll message carries just 16 bits of
    // it.
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd(), bar, &si);
        thumb = si.nTrackPos;
    }
    const std::optional<int> asked =
        scrollRequest(code, pos, line, page, thumb, vertical ? m_rowCount : m_totalWidth);
    if (!asked)
        return;
    const int to = *asked;
    if (vertical)
        scrollRowsTo(to);
    else
        scrollPixelsTo(to);
}

LRESULT CoGrid::fitColumn(int c)
{
    if (!validColumn(c))
        return 0;
    // One pixel goes to the column's own grid line. With a client width of 300, a 17 pixel bar
    // still to come and other columns using 182, the column gets 299 - 17 - 182 = 100.
    int available = m_clientWidth - 1;
    // Room is kept for a vertical bar that may still come.
    if (!(GetWindowLong(hwnd(), GWL_STYLE) & WS_VSCROLL))
        available -= GetSystemMetrics(SM_CXVSCROLL);
    int used = 0;
    for (int k = 0; k < int(m_columns.size()); ++k)
        if (k != c)
            used += m_columns[std::size_t(k)].rec.Width + 1;
    if (used > available)
        return 0;
    m_columns[std::size_t(c)].rec.Width = available - used;
    layout();
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 1;
}

// An invalid row, such as -1, redraws the whole grid; a valid row with an invalid column redraws
// that row and the footer.
LRESULT CoGrid::redrawCell(int row, int c)
{
    if (!validRow(row)) {
        InvalidateRect(hwnd(), nullptr, TRUE);
    } else if (!validColumn(c)) {
        invalidateRow(row);
        invalidateFooter();
    } else {
        const RECT r = shownPart(cellRect(row, c), c);
        InvalidateRect(hwnd(), &r, TRUE);
    }
    return 1;
}

void CoGrid::invalidateRow(int row)
{
    if (!validRow(row) || row < m_top)
        return;
    const int top = rowTop(row);
    if (top >= footerTop())
        return;
    // Uses the pitch rather than the row height so the line under the row is redrawn too, and
    // stops at the footer.
    const RECT r{0, top, m_clientWidth, std::min(top + pitch(), footerTop())};
    InvalidateRect(hwnd(), &r, TRUE);
}

void CoGrid::invalidateFooter()
{
    if (m_footerHeight) {
        const RECT r = footerRect();
        InvalidateRect(hwnd(), &r, TRUE);
    }
}

void CoGrid::invalidatePart(const Hit& hit)
{
    RECT r{};
    switch (hit.part) {
    case Part::None:
        return;
    case Part::Border:
    case Part::Header:
        // A remembered hit can outlast its column or row, so the indexes are checked before they
        // reach the column table.
        if (!validColumn(hit.index))
            return;
        r = shownPart(headerRect(hit.index), hit.index);
        break;
    case Part::Check:
        if (!validColumn(hit.index) || !validRow(hit.row))
            return;
        r = shownPart(cellRect(hit.row, hit.index), hit.index);
        break;
    case Part::Button:
        r = buttonRect(hit.index);
        break;
    }
    InvalidateRect(hwnd(), &r, TRUE);
}

} // namespace grid
