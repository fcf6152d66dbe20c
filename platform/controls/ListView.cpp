/*
 * Does the geometry, scrolling, selection and input of a report-style list whose columns live in a
 * child header control. Mouse and keyboard choices go through choose, which turns Shift and Ctrl
 * into setState calls; setState asks the parent before a row changes, tells it afterwards and
 * repaints just that row. Scrolling stores a new top row and horizontal offset, and layout then
 * cuts both to range and places the scroll bars and header. A notification handler may delete rows
 * or destroy the window, so indexes and the window handle are checked again after many
 * notifications.
 */
#include "platform/controls/ListView.h"

#include "platform/controls/Header.h"
#include "platform/graphics/ImageList.h"
#include "platform/windows/Input.h"
#include "platform/controls/ListViewImpl.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/ScrollBar.h"

#include <algorithm>

namespace plat {

namespace detail {

namespace {
constexpr int kRowPadding = 2;
} // namespace

int ListView::columnCount() const
{
    // The header holds the columns; the list asks it each time and keeps no count or widths of its
    // own here.
    return int(SendMessage(header_, HDM_GETITEMCOUNT));
}

int ListView::columnWidth(int c) const
{
    HDITEM hdi;
    hdi.mask = HDI_WIDTH;
    // A column the header does not know counts as 0 wide, so sums over columns stay usable.
    return SendMessage(header_, HDM_GETITEM, WPARAM(c), reinterpret_cast<LPARAM>(&hdi)) ? hdi.cxy : 0;
}

int ListView::columnLeft(int c) const
{
    // Client coordinates, so scrolling right makes it smaller: with widths 100 and 50 and hpos_
    // 30, column 2 starts at -30 + 150 = 120.
    int x = -hpos_;
    for (int k = 0; k < c; ++k)
        x += columnWidth(k);
    return x;
}

int ListView::totalWidth() const
{
    int w = 0;
    for (int c = 0; c < columnCount(); ++c)
        w += columnWidth(c);
    return w;
}

int ListView::perPage() const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    // Counts whole rows only; a row cut off by the bottom edge is not included, which is why the
    // repaint tests elsewhere reach one row further.
    return std::max(0, (rc.bottom - headerHeight_) / rowHeight());
}

int ListView::rowHeight() const
{
    // The height is measured once and cached. A value of 0 or less means it has to be measured
    // again, which in an owner-drawn list sends a message to the parent.
    if (rowHeight_ > 0)
        return rowHeight_;
    WindowDc wdc(hwnd());
    if (font_)
        wdc.dc()->selectFont(*font_);
    // Room above and below the text keeps the letters off the grid lines and the focus frame.
    int h = wdc.dc()->textMetrics().tmHeight + 2 * kRowPadding + 1;
    // The taller of text and image wins: 16-pixel text gives 16 + 4 + 1 = 21, but a 32-pixel image
    // raises the row to 33.
    if (images_)
        h = std::max(h, images_->imageSize().cy + 1);
    if (style() & LVS_OWNERDRAWFIXED) {
        // The parent says how high owner-drawn rows are, once per font.
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_LISTVIEW;
        mis.CtlID = UINT(GetDlgCtrlID(hwnd()));
        // Filled in beforehand, so a parent that leaves the message unanswered keeps the computed
        // height.
        mis.itemHeight = UINT(h);
        if (HWND parent = GetParent(hwnd()))
            SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        h = int(mis.itemHeight);
    }
    // Never below 1, because perPage and hitTest divide by it.
    rowHeight_ = std::max(1, h);
    return rowHeight_;
}

RECT ListView::rowRect(int row) const
{
    // Rows above top_ get a rectangle that starts above the header's lower edge, so callers must
    // clip or skip them.
    const int top = headerHeight_ + (row - top_) * rowHeight();
    return RECT{-hpos_, top, totalWidth() - hpos_, top + rowHeight()};
}

void ListView::layout()
{
    // Showing or hiding a scroll bar resizes the client area and comes back here. A list its
    // parent destroyed in a notification has nothing left to lay out; one that is not to redraw
    // lays out when it is again.
    if (inLayout_ || !IsWindow(hwnd()) || !redraw_)
        return;
    // Set before the first SetScrollInfo, since the resize this can cause would otherwise re-enter
    // here without end.
    inLayout_ = true;
    RECT rc;
    GetClientRect(hwnd(), &rc);
    {
        WindowDc wdc(hwnd());
        if (font_)
            wdc.dc()->selectFont(*font_);
        // Must be known before the passes below, because perPage subtracts it from the client
        // height.
        headerHeight_ = (style() & LVS_NOCOLUMNHEADER) ? 0 : wdc.dc()->textMetrics().tmHeight + 7;
    }
    // Twice: each bar's page depends on whether the other bar shows.
    for (int pass = 0; pass < 2; ++pass) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMax = count() - 1;
        si.nPage = UINT(perPage());
        si.nPos = top_;
        SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
        si.nMax = totalWidth() - 1;
        GetClientRect(hwnd(), &rc);
        si.nPage = UINT(rc.right);
        si.nPos = hpos_;
        SetScrollInfo(hwnd(), SB_HORZ, &si, TRUE);
    }
    // Positions cut to the ranges; the bars may have changed the client area.
    top_ = std::max(0, std::min(top_, count() - perPage()));
    GetClientRect(hwnd(), &rc);
    hpos_ = std::max(0, std::min(hpos_, totalWidth() - rc.right));
    SetScrollPos(hwnd(), SB_VERT, top_, TRUE);
    SetScrollPos(hwnd(), SB_HORZ, hpos_, TRUE);
    // The header is shifted left by the scroll offset and widened to reach the right edge even
    // when the columns end earlier: columns of 200 in a client area of 300 give a header of 300.
    MoveWindow(header_, -hpos_, 0, std::max(rc.right + hpos_, totalWidth()), headerHeight_, TRUE);
    ShowWindow(header_, headerHeight_ ? SW_SHOWNA : SW_HIDE);
    InvalidateRect(hwnd(), nullptr, TRUE);
    inLayout_ = false;
}

// The cheaper alternative to layout after rows are added or removed: it updates the vertical range
// and repaints from the first changed row down, leaving the header and horizontal bar alone.
void ListView::rowsMoved(int from)
{
    if (!redraw_)
        return;
    const int page = perPage();
    if (top_ > std::max(0, count() - page)) {
        layout(); // rows went from under the top
        return;
    }
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMax = count() - 1;
    si.nPage = UINT(page);
    // A bar that shows or hides resizes the client area: WM_SIZE lays out anew.
    SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
    // Row top_ + page may be partly visible, so only changes beyond it need no repaint.
    if (!IsWindow(hwnd()) || from > top_ + page)
        return;
    RECT r;
    GetClientRect(hwnd(), &r);
    // Changes above the top still shift what is shown, so the repaint then begins at top_, and
    // never inside the header.
    r.top = std::max<LONG>(headerHeight_, rowRect(std::max(from, top_)).top);
    InvalidateRect(hwnd(), &r, TRUE);
}

void ListView::scrollTo(int top, int hpos)
{
    if (top == top_ && hpos == hpos_)
        return;
    // Stored uncut; layout brings both into range. While redrawing is off layout returns early,
    // and the values wait as they are.
    top_ = top;
    hpos_ = hpos;
    layout();
}

void ListView::ensureVisible(int row)
{
    if (row < 0 || row >= count())
        return;
    // At least 1, or a window too low for one row would scroll past the very row asked for. With a
    // page of 10 and top_ at 0, row 12 moves the top to 3, showing rows 3 to 12.
    const int page = std::max(1, perPage());
    if (row < top_)
        scrollTo(row, hpos_);
    else if (row >= top_ + page)
        scrollTo(row - page + 1, hpos_);
}

LRESULT ListView::notify(NMHDR& hdr, UINT code)
{
    hdr.code = code;
    return sendNotify(hwnd(), &hdr);
}

// Changes only the bits in mask. Returns true without notifying when nothing would change, and
// false when the index is out of range, the parent refuses, or the row or window vanishes during a
// notification.
bool ListView::setState(int i, UINT state, UINT mask)
{
    if (i < 0 || i >= count())
        return false;
    const UINT old = rows_[std::size_t(i)].state;
    // For a selected and focused row, state 0 with mask LVIS_SELECTED leaves just the focus.
    const UINT now = (old & ~mask) | (state & mask);
    if (now == old)
        return true;
    // One item has the focus; one item is selected in a single-selection list. The others give
    // theirs up first.
    if (now & ~old & LVIS_FOCUSED)
        if (const int f = next(-1, LVNI_FOCUSED); f >= 0 && f != i)
            setState(f, 0, LVIS_FOCUSED);
    if ((now & ~old & LVIS_SELECTED) && (style() & LVS_SINGLESEL))
        for (int k = next(-1, LVNI_SELECTED); k >= 0; k = next(k, LVNI_SELECTED))
            if (k != i)
                setState(k, 0, LVIS_SELECTED);
    // Taking state from the other rows ran the parent's handlers, which may have deleted rows;
    // report indexes rows_ and needs i to be valid.
    if (i >= count())
        return false;
    const auto report = [&](UINT code) {
        NMLISTVIEW nm;
        nm.iItem = i;
        nm.uNewState = now;
        nm.uOldState = old;
        nm.uChanged = LVIF_STATE;
        nm.lParam = rows_[std::size_t(i)].param;
        return notify(nm.hdr, code);
    };
    // A nonzero answer to LVN_ITEMCHANGING refuses the change, so the row is written only after
    // this.
    if (report(LVN_ITEMCHANGING) != 0 || !IsWindow(hwnd()) || i >= count())
        return false;
    rows_[std::size_t(i)].state = now;
    invalidateRow(i);
    report(LVN_ITEMCHANGED);
    return true;
}

bool ListView::setStateOfAll(UINT state, UINT mask)
{
    if (!(style() & LVS_OWNERDATA)) {
        // Each row sends its own notifications and may be refused on its own; the result is true
        // regardless. The count is read anew each time, as handlers can remove rows.
        for (int i = 0; i < count(); ++i)
            setState(i, state, mask);
        return true;
    }
    // Rows the owner keeps change together, in one report for item -1.
    NMLISTVIEW nm;
    nm.iItem = -1;
    nm.uNewState = state & mask;
    nm.uChanged = LVIF_STATE;
    if (notify(nm.hdr, LVN_ITEMCHANGING) != 0 || !IsWindow(hwnd()))
        return false;
    for (Row& r : rows_)
        r.state = (r.state & ~mask) | (state & mask);
    if (redraw_)
        InvalidateRect(hwnd(), nullptr, TRUE);
    notify(nm.hdr, LVN_ITEMCHANGED);
    return true;
}

// Searches strictly after start, or before it with LVNI_ABOVE, so -1 begins at the first row and
// count() upward at the last. A row must have all the wanted bits; with none wanted, the
// neighbouring row matches. Returns -1 when nothing is found.
int ListView::next(int start, UINT flags) const
{
    const bool up = flags & LVNI_ABOVE;
    const UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED);
    const int step = up ? -1 : 1;
    // Wide, so that a start at either end of int does not overflow.
    for (long long i = (long long)start + step; i >= 0 && i < count(); i += step)
        if ((rows_[std::size_t(i)].state & want) == want)
            return int(i);
    return -1;
}

void ListView::selectOnly(int i)
{
    const int f = next(-1, LVNI_FOCUSED);
    for (int k = next(-1, LVNI_SELECTED); k >= 0; k = next(k, LVNI_SELECTED))
        if (k != i)
            setState(k, 0, LVIS_SELECTED | (k == f ? LVIS_FOCUSED : 0));
    if (i >= 0 && i < count()) {
        setState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Later Shift choices extend from this row.
        anchor_ = i;
    }
}

// Selects everything between the anchor and the given row and drops the rest. The anchor stays
// put, so the range pivots: from anchor 5, choosing 2 selects 2 to 5, and then choosing 8 selects
// 5 to 8. Needs at least one row, as the clamp's bounds would otherwise cross.
void ListView::selectRange(int to)
{
    // The anchor may point past the end after rows were deleted, or before any row was chosen.
    const int from = std::clamp(anchor_, 0, count() - 1);
    const int lo = std::min(from, to), hi = std::max(from, to);
    for (int k = next(-1, LVNI_SELECTED); k >= 0; k = next(k, LVNI_SELECTED))
        if (k < lo || k > hi)
            setState(k, 0, LVIS_SELECTED);
    for (int k = lo; k <= hi; ++k)
        setState(k, LVIS_SELECTED, LVIS_SELECTED);
    setState(to, LVIS_FOCUSED, LVIS_FOCUSED);
}

// The user's choice of an item by mouse or key, with Shift and Ctrl as a list selects.
void ListView::choose(int i, bool byKey)
{
    const bool multi = !(style() & LVS_SINGLESEL);
    const bool shift = multi && (GetKeyState(VK_SHIFT) & 0x8000);
    const bool ctrl = multi && (GetKeyState(VK_CONTROL) & 0x8000);
    // A click on no item clears the selection but leaves the focus where it was; with Shift or
    // Ctrl held it changes nothing.
    if (i < 0) {
        if (!shift && !ctrl)
            for (int k = next(-1, LVNI_SELECTED); k >= 0; k = next(k, LVNI_SELECTED))
                setState(k, 0, LVIS_SELECTED);
        return;
    }
    if (shift) {
        selectRange(i);
    } else if (ctrl && byKey) {
        // Ctrl with a movement key carries the focus without selecting; Ctrl+Space in keyDown then
        // toggles the row reached.
        setState(i, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (ctrl) {
        setState(i, (rows_[std::size_t(i)].state ^ LVIS_SELECTED) | LVIS_FOCUSED,
                 LVIS_SELECTED | LVIS_FOCUSED);
        anchor_ = i;
    } else {
        selectOnly(i);
    }
    ensureVisible(i);
}

// The column is reported even where no row is hit. Columns after the first count as part of the
// row only with LVS_EX_FULLROWSELECT. Either output pointer may be null.
int ListView::hitTest(POINT p, UINT* flags, int* column) const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    int col = -1;
    for (int c = 0; c < columnCount(); ++c)
        if (p.x >= columnLeft(c) && p.x < columnLeft(c) + columnWidth(c))
            col = c;
    if (column)
        *column = col;
    UINT f = LVHT_NOWHERE;
    int row = -1;
    if (p.y >= headerHeight_ && p.y < rc.bottom && p.x >= 0) {
        // With a header of 24, rows of 20 and top_ at 5, y = 70 gives 5 + 46 / 20 = row 7.
        const int r = top_ + (p.y - headerHeight_) / rowHeight();
        const bool fullRow = exStyle_ & LVS_EX_FULLROWSELECT;
        if (r < count() && (col == 0 || (col > 0 && fullRow))) {
            row = r;
            const int imageRight = columnLeft(0) + imageWidth();
            f = (col == 0 && p.x < imageRight) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
        }
    }
    if (flags)
        *flags = f;
    return row;
}

int ListView::imageWidth() const
{
    return images_ ? images_->imageSize().cx + 2 : 0;
}

void ListView::invalidateRow(int i)
{
    // The row at top_ + perPage() is included because it may be partly visible.
    if (!redraw_ || i < top_ || i > top_ + perPage())
        return;
    RECT r = rowRect(i);
    RECT rc;
    GetClientRect(hwnd(), &rc);
    // The full client width, not just the columns, so the space to their right is repainted too.
    r.left = 0;
    r.right = rc.right;
    InvalidateRect(hwnd(), &r, TRUE);
}

void ListView::clickNotify(UINT code, int item, int column, POINT p)
{
    NMITEMACTIVATE nm;
    nm.iItem = item;
    nm.iSubItem = std::max(0, column);
    nm.ptAction = p;
    nm.lParam = item >= 0 && item < count() ? rows_[std::size_t(item)].param : 0;
    const LRESULT r = notify(nm.hdr, code);
    // A right click the parent answers with 0 goes on as a context menu request, whose position is
    // in screen coordinates.
    if (code == NM_RCLICK && r == 0 && IsWindow(hwnd())) {
        POINT s = p;
        ClientToScreen(hwnd(), &s);
        SendMessage(hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd()),
                    MAKELPARAM(WORD(s.x), WORD(s.y)));
    }
}

void ListView::keyDown(UINT vk)
{
    NMLVKEYDOWN kd;
    kd.wVKey = WORD(vk);
    // The parent hears of the key first; focus and count are read afterwards because its handler
    // may change them.
    notify(kd.hdr, LVN_KEYDOWN);
    if (!IsWindow(hwnd()) || count() == 0)
        return;
    const int f = next(-1, LVNI_FOCUSED);
    // One row less than a page, so a row of the old page stays in view: with 10 visible rows and
    // focus on 12, Page Down goes to 21.
    const int page = std::max(1, perPage() - 1);
    int to = -1;
    switch (vk) {
    case VK_UP:
        to = f < 0 ? 0 : std::max(0, f - 1);
        break;
    case VK_DOWN:
        to = f < 0 ? 0 : std::min(count() - 1, f + 1);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = count() - 1;
        break;
    case VK_PRIOR:
        to = std::max(0, std::max(f, 0) - page);
        break;
    case VK_NEXT:
        to = std::min(count() - 1, std::max(f, 0) + page);
        break;
    case VK_SPACE:
        if (f >= 0 && (GetKeyState(VK_CONTROL) & 0x8000) && !(style() & LVS_SINGLESEL))
            setState(f, rows_[std::size_t(f)].state ^ LVIS_SELECTED, LVIS_SELECTED);
        else if (f >= 0)
            setState(f, LVIS_SELECTED, LVIS_SELECTED);
        return;
    case VK_RETURN: {
        // Sent with item -1 when no row has the focus.
        NMITEMACTIVATE nm;
        nm.iItem = f;
        notify(nm.hdr, LVN_ITEMACTIVATE);
        return;
    }
    default:
        return;
    }
    choose(to, true);
}

} // namespace detail

void registerHeaderClass();

void registerListViewClass()
{
    // The list depends on a header control for its columns, so that class is registered along with
    // its own.
    registerHeaderClass();
    // Without CS_DBLCLKS the window would receive no double-click messages.
    registerObjectClass<detail::ListView>(WC_LISTVIEW, CS_DBLCLKS);
}

} // namespace plat
