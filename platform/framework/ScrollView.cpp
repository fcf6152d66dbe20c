/*
 * Keeps a scroll position over a document and matches it with the window's own bars and its
 * drawing origin. Bar and wheel messages are turned into a wanted position and end in
 * scrollToPosition, which cuts it, moves the bars and shifts the pixels already shown. A change of
 * document or window size goes through updateBars instead, where the bars do the cutting and
 * position_ follows them. onPrepareDC then applies position_ to the drawing.
 */
#include "platform/framework/ScrollView.h"

#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/ScrollBar.h"

#include <algorithm>

namespace plat {

namespace {
constexpr int kWheelDelta = 120;
constexpr int kViewWheelLines = 3;
} // namespace

void ScrollView::setScrollSizes(SIZE total, SIZE page, SIZE line)
{
    total_ = {std::max(0, int(total.cx)), std::max(0, int(total.cy))};
    page_ = page;
    line_ = line;
    updateBars();
}

void ScrollView::updateBars()
{
    // Setting a bar can show or hide it, which resizes the client area and brings WM_SIZE back
    // here; the flag stops that nested call.
    if (updating_ || !hwnd())
        return;
    updating_ = true;
    // Showing one bar narrows the other's page; a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
        RECT before;
        GetClientRect(hwnd(), &before);
        SCROLLINFO v;
        v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range is inclusive, hence the - 1. A height of 500 in a window of 200 gives 0 to 499
        // with a page of 200, so the highest position is 499 - 199 = 300, the same limit as in
        // scrollToPosition.
        v.nMax = total_.cy - 1;
        v.nPage = UINT(before.bottom);
        v.nPos = position_.y;
        SetScrollInfo(hwnd(), SB_VERT, &v, TRUE);
        RECT middle;
        // Measured again, because the vertical bar may just have taken or given back some width.
        GetClientRect(hwnd(), &middle);
        SCROLLINFO h;
        h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        h.nMax = total_.cx - 1;
        h.nPage = UINT(middle.right);
        h.nPos = position_.x;
        SetScrollInfo(hwnd(), SB_HORZ, &h, TRUE);
        RECT after;
        GetClientRect(hwnd(), &after);
        if (after == before)
            break;
    }
    updating_ = false;
    // The bars cut the position to what the new sizes allow.
    const POINT now{GetScrollPos(hwnd(), SB_HORZ), GetScrollPos(hwnd(), SB_VERT)};
    if (now.x != position_.x || now.y != position_.y) {
        position_ = now;
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
}

void ScrollView::scrollToPosition(POINT p)
{
    if (!hwnd())
        return;
    RECT client;
    GetClientRect(hwnd(), &client);
    // The inner max keeps the upper bound at 0 when the document is smaller than the window, as
    // clamp needs bounds in order.
    p.x = std::clamp(int(p.x), 0, std::max(0, int(total_.cx) - int(client.right)));
    p.y = std::clamp(int(p.y), 0, std::max(0, int(total_.cy) - int(client.bottom)));
    if (p.x == position_.x && p.y == position_.y)
        return;
    // Scrolling down from 100 to 130 gives dy = -30: the content moves up, and the strip uncovered
    // at the bottom is invalidated for painting.
    const int dx = position_.x - p.x;
    const int dy = position_.y - p.y;
    position_ = p;
    SetScrollPos(hwnd(), SB_HORZ, p.x, TRUE);
    SetScrollPos(hwnd(), SB_VERT, p.y, TRUE);
    ScrollWindowEx(hwnd(), dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}

int ScrollView::step(int bar, bool page) const
{
    RECT client;
    GetClientRect(hwnd(), &client);
    const int extent = bar == SB_VERT ? client.bottom : client.right;
    const int given = page ? (bar == SB_VERT ? page_.cy : page_.cx) : (bar == SB_VERT ? line_.cy : line_.cx);
    if (given > 0)
        return given;
    // Without a given step, a window 300 high pages by 300 and lines by 30. The minimum of 1 keeps
    // a tiny window scrolling.
    return page ? std::max(1, extent) : std::max(1, extent / 10);
}

void ScrollView::onScroll(int bar, WORD code)
{
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd(), bar, &info);
    int pos = bar == SB_VERT ? position_.y : position_.x;
    switch (code) {
    case SB_LINEUP:
        pos -= step(bar, false);
        break;
    case SB_LINEDOWN:
        pos += step(bar, false);
        break;
    case SB_PAGEUP:
        pos -= step(bar, true);
        break;
    case SB_PAGEDOWN:
        pos += step(bar, true);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The full track position is read from the bar, as the message itself carries just 16 bits
        // of it.
        pos = info.nTrackPos;
        break;
    case SB_TOP:
        pos = info.nMin;
        break;
    case SB_BOTTOM:
        // Beyond the last position whenever the page is larger than 1; scrollToPosition cuts it.
        pos = info.nMax;
        break;
    default:
        return;
    }
    POINT p = position_;
    (bar == SB_VERT ? p.y : p.x) = pos;
    scrollToPosition(p);
}

void ScrollView::onPrepareDC(HDC dc)
{
    // At position 300 the document's row 300 lands on the window's row 0.
    dc->setViewportOrg(-position_.x, -position_.y);
}

bool ScrollView::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_SIZE:
        updateBars();
        return false;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lParam != 0)
            return false; // a scroll bar control of the view's own
        onScroll(msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        result = 0;
        return true;
    case WM_MOUSEWHEEL: {
        // The delta is signed, positive when the wheel turns away from the user. A delta of -240
        // is -2 notches, which with a line step of 16 adds 2 * 3 * 16 = 96 to the position.
        const int notches = short(HIWORD(wParam)) / kWheelDelta;
        POINT p = position_;
        RECT client;
        GetClientRect(hwnd(), &client);
        // Up and down while the document is taller than the window, otherwise sideways.
        if (total_.cy > client.bottom)
            p.y -= notches * kViewWheelLines * step(SB_VERT, false);
        else
            p.x -= notches * kViewWheelLines * step(SB_HORZ, false);
        scrollToPosition(p);
        result = 0;
        return true;
    }
    default:
        return false;
    }
}

} // namespace plat
