/*
 * Keeps the scroll bars of a window's frame in the window's own two bar states and passes calls
 * for SB_CTL on to the control, mostly as SBM_ messages. Position and range setters funnel into
 * SetScrollInfo, which cuts the values, decides whether the bar shows and marks the frame for
 * repainting. Showing or hiding a bar re-enters the window's own code, so window and bar pointers
 * must be looked up again afterwards. ScrollWindowEx is separate: it shifts pixels already drawn
 * and works out what has to be repainted.
 */
#include "platform/windows/ScrollBar.h"

#include "platform/graphics/Paint.h"
#include "platform/windows/WindowImpl.h"
#include "platform/windows/WindowWidget.h"

#include <QPainter>

#include <algorithm>

namespace plat {

using detail::live;

namespace {

// Null covers a dead window as well as SB_BOTH and SB_CTL, so callers that read or set one bar
// refuse those with a single check.
detail::ScrollState* barOf(Window* w, int bar)
{
    if (!w)
        return nullptr;
    if (bar == SB_VERT)
        return &w->vscroll;
    if (bar == SB_HORZ)
        return &w->hscroll;
    return nullptr;
}

bool needed(const SCROLLINFO& si)
{
    // The platform's rule: a bar is needed while its range is larger than its page.
    if (si.nMin >= si.nMax)
        return false;
    // With a range of 0 to 100, a page of 100 still leaves one step and needs the bar, while a
    // page of 101 covers all 101 positions and does not. The subtraction is done in 64 bits
    // because a range from INT_MIN to INT_MAX overflows an int.
    return si.nPage <= std::int64_t(si.nMax) - si.nMin;
}

// Shows or hides bars, applies the new frame and sends WM_SIZE when the client area changed.
void setShown(Window* w, int bar, bool show)
{
    // Both bars are switched before the one SetWindowPos call, so SB_BOTH recomputes the frame
    // once, and a call that changes nothing does not touch the window.
    bool changed = false;
    auto apply = [&](detail::ScrollState& s, DWORD flag) {
        if (s.shown == show)
            return;
        s.shown = show;
        if (show)
            w->style |= flag;
        else
            w->style &= ~flag;
        changed = true;
    };
    if (bar == SB_VERT || bar == SB_BOTH)
        apply(w->vscroll, WS_VSCROLL);
    if (bar == SB_HORZ || bar == SB_BOTH)
        apply(w->hscroll, WS_HSCROLL);
    if (changed)
        SetWindowPos(w->handle, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

} // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw)
{
    if (bar == SB_CTL)
        return info
                   ? int(SendMessage(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(info)))
                   : 0;
    Window* w = live(hwnd);
    detail::ScrollState* s = barOf(w, bar);
    if (!s || !info)
        return 0;
    SCROLLINFO& si = s->info;
    // The values are stored before visibility is decided, so code that runs on WM_SIZE already
    // reads the new range, page and position.
    detail::applyScrollInfo(si, *info);
    // Kept for the return value in case the window does not survive the resize below.
    const int pos = si.nPos;
    // Showing or hiding the bar sends WM_SIZE, which may destroy the window: `si` is not read
    // again unless the window is still there.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        if (needed(si)) {
            s->disabled = false;
            setShown(w, bar, true);
        } else if (info->fMask & SIF_DISABLENOSCROLL) {
            // The bar stays in the frame but inactive, so the client area keeps its width or
            // height when the content shrinks to fit.
            s->disabled = true;
            setShown(w, bar, true);
        } else {
            setShown(w, bar, false);
        }
    }
    Window* still = live(hwnd);
    if (still && redraw) {
        still->frameDirty = true;
        detail::schedulePaint();
    }
    // The position is read afresh because a WM_SIZE handler may have set a new range or position
    // in the meantime.
    return still ? barOf(still, bar)->info.nPos : pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    if (bar == SB_CTL)
        return BOOL(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    detail::ScrollState* s = barOf(live(hwnd), bar);
    return s ? detail::readScrollInfo(s->info, info) : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    if (bar == SB_CTL)
        return int(SendMessage(hwnd, SBM_SETPOS, WPARAM(pos), redraw));
    detail::ScrollState* s = barOf(live(hwnd), bar);
    if (!s)
        return 0;
    // Must be read before SetScrollInfo, which overwrites it and may end with the window
    // destroyed.
    const int old = s->info.nPos;
    SCROLLINFO si;
    // With SIF_POS alone the position is still cut to the range, but the bar is neither shown nor
    // hidden.
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    if (bar == SB_CTL)
        return int(SendMessage(hwnd, SBM_GETPOS));
    detail::ScrollState* s = barOf(live(hwnd), bar);
    return s ? s->info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw)
{
    if (bar == SB_CTL) {
        if (!live(hwnd))
            return FALSE;
        SendMessage(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(min), max);
        return TRUE;
    }
    if (!barOf(live(hwnd), bar))
        return FALSE;
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = min;
    si.nMax = max;
    // The stored page and position are cut to the new range here too, and the bar may appear or
    // vanish as a result.
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max)
{
    if (bar == SB_CTL) {
        if (!live(hwnd))
            return FALSE;
        SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(min), reinterpret_cast<LPARAM>(max));
        return TRUE;
    }
    detail::ScrollState* s = barOf(live(hwnd), bar);
    if (!s)
        return FALSE;
    if (min)
        *min = s->info.nMin;
    if (max)
        *max = s->info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    if (bar == SB_CTL)
        return live(hwnd) ? (ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE) : FALSE;
    Window* w = live(hwnd);
    if (!w || (bar != SB_VERT && bar != SB_HORZ && bar != SB_BOTH))
        return FALSE;
    setShown(w, bar, show);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows)
{
    if (bar == SB_CTL)
        return BOOL(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows));
    Window* w = live(hwnd);
    if (!w || (bar != SB_VERT && bar != SB_HORZ && bar != SB_BOTH))
        return FALSE;
    bool changed = false;
    // SB_BOTH passes both tests and visits both bars; SB_VERT and SB_HORZ leave a null in the
    // other slot, which the loop skips.
    for (detail::ScrollState* s :
         {bar != SB_HORZ ? &w->vscroll : nullptr, bar != SB_VERT ? &w->hscroll : nullptr})
        if (s && s->arrows != (arrows & ESB_DISABLE_BOTH)) {
            s->arrows = arrows & ESB_DISABLE_BOTH;
            changed = true;
        }
    if (changed) {
        w->frameDirty = true;
        detail::schedulePaint();
    }
    return changed ? TRUE : FALSE;
}

std::optional<int> scrollRequest(WORD code, int pos, int line, int page, int thumb, int end)
{
    // The horizontal codes have the same values as the vertical ones (SB_LINELEFT is SB_LINEUP),
    // so these cases serve both directions.
    switch (code) {
    case SB_LINEUP:
        return pos - line;
    case SB_LINEDOWN:
        return pos + line;
    case SB_PAGEUP:
        return pos - page;
    case SB_PAGEDOWN:
        return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return thumb;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return end;
    default:
        return std::nullopt;
    }
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, Region* update,
                   RECT* updateRect, UINT flags)
{
    Window* w = live(hwnd);
    if (!w || !w->surface)
        return RGN_ERROR;
    const QRect all(QPoint(0, 0), w->client.size());
    QRect area = scroll ? (toQRect(*scroll) & all) : all;
    const QRect limit = clip ? (toQRect(*clip) & all) : all;
    const QRect moved = area.translated(dx, dy) & limit & area.united(area.translated(dx, dy));
    // Pixels are copied from where they were; whatever they leave behind is to be repainted.
    const QRect dest = moved & area.translated(dx, dy);
    // Only pixels that land inside the limit are read. Scrolling a 100-pixel-high client by dy =
    // -10 gives destination rows 0 to 89 and source rows 10 to 99.
    const QRect source = dest.translated(-dx, -dy) & area;
    // Source and destination usually overlap, so the pixels are copied out first. The surface
    // holds the frame as well, hence the offset by the client's top-left corner.
    const QImage before = w->surface->copy(source.translated(w->client.topLeft()));
    {
        QPainter p(w->surface.get());
        p.drawImage(source.translated(w->client.topLeft() + QPoint(dx, dy)), before);
    }
    // In the example above this leaves rows 90 to 99, the strip that received no pixels.
    QRegion exposed = QRegion(area & limit) - QRegion(source.translated(dx, dy) & limit);
    // Pixels under pending invalidations move with the content.
    if (!w->update.isEmpty())
        w->update = (w->update - QRegion(area & limit)) | ((w->update & area).translated(dx, dy) & limit);
    if (update)
        *update = Region(exposed);
    if (updateRect)
        *updateRect = fromQRect(exposed.boundingRect());
    // Without this flag nothing is invalidated, and the caller has to repaint from the region or
    // rectangle handed back.
    if (flags & SW_INVALIDATE) {
        w->update |= exposed;
        w->erase = w->erase || (flags & SW_ERASE);
        detail::schedulePaint();
    }
    if (w->widget)
        w->widget->update();
    return Region(exposed).kind();
}

} // namespace plat
