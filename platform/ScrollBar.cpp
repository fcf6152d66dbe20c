/*
 * Keeps the range, page and position of a window's two frame scroll bars, and moves client pixels
 * when content scrolls. The setters for position and range go through SetScrollInfo, which brings
 * the values into line with each other and then decides whether the bar shows. Showing or hiding
 * goes through setShown, which keeps the window style in step and has the frame recalculated.
 * ScrollWindowEx is separate from the bar state: it works on the window's surface and its pending
 * update region.
 */
#include "platform/ScrollBar.h"

#include "platform/Paint.h"
#include "platform/WindowImpl.h"
#include "platform/WindowWidget.h"

#include <QPainter>

#include <algorithm>

namespace plat {

using detail::live;

namespace {

// Null for a dead window and for SB_CTL or SB_BOTH, so the callers need a single test for all of
// these.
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
    // With a range of 0 to 99, a page of 100 fits and needs no bar, while a page of 99 does.
    return si.nPage <= UINT(si.nMax - si.nMin);
}

// Shows or hides bars, applies the new frame and sends WM_SIZE when the client area changed.
void setShown(Window* w, int bar, bool show)
{
    bool changed = false;
    auto apply = [&](detail::ScrollState& s, DWORD flag) {
        // A bar already in the wanted state causes no frame change. As the state is stored before
        // SetWindowPos runs, a WM_SIZE handler that sets the same scroll values again does not
        // start another round.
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
    // One call covers both bars, and only the frame is recalculated: size, place, order and
    // activation stay as they are.
    if (changed)
        SetWindowPos(w, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

} // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw)
{
    Window* w = live(hwnd);
    detail::ScrollState* s = barOf(w, bar);
    if (!s || !info)
        return 0;
    SCROLLINFO& si = s->info;
    if (info->fMask & SIF_RANGE) {
        si.nMin = info->nMin;
        // A reversed range collapses to the single value nMin.
        si.nMax = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE)
        si.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        si.nPos = info->nPos;
    // The span counts both ends and is computed in 64 bits so the subtraction cannot overflow. For
    // 0 to 99 it is 100, and a page of 120 is cut to 100.
    const UINT span = UINT(std::int64_t(si.nMax) - si.nMin + 1);
    si.nPage = std::min(si.nPage, span);
    // With 0 to 99 and a page of 10 the last position is 99 - 9 = 90, so a request for 95 gives
    // 90. Pages of 0 and 1 both allow 99. The limits apply on every call, so a smaller range or
    // larger page can move the position by itself.
    const int maxPos = si.nMax - std::max(int(si.nPage) - 1, 0);
    si.nPos = std::clamp(si.nPos, si.nMin, std::max(si.nMin, maxPos));

    // A change of position alone never shows or hides the bar.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        if (needed(si)) {
            s->disabled = false;
            setShown(w, bar, true);
        } else if (info->fMask & SIF_DISABLENOSCROLL) {
            s->disabled = true;
            setShown(w, bar, true);
        } else {
            setShown(w, bar, false);
        }
    }
    // Changing the frame sends messages whose handlers may destroy the window, so the handle is
    // looked up again before the window is marked for redrawing.
    if (Window* still = live(hwnd); still && redraw) {
        still->frameDirty = true;
        detail::schedulePaint();
    }
    return si.nPos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    detail::ScrollState* s = barOf(live(hwnd), bar);
    if (!s || !info)
        return FALSE;
    const UINT mask = info->fMask;
    if (mask & SIF_RANGE) {
        info->nMin = s->info.nMin;
        info->nMax = s->info.nMax;
    }
    if (mask & SIF_PAGE)
        info->nPage = s->info.nPage;
    if (mask & SIF_POS)
        info->nPos = s->info.nPos;
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = s->info.nTrackPos;
    // Succeeds only if at least one value was asked for.
    return (mask & SIF_ALL) ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    detail::ScrollState* s = barOf(live(hwnd), bar);
    if (!s)
        return 0;
    // Read first, because SetScrollInfo overwrites it, possibly with a limited value rather than
    // pos.
    const int old = s->info.nPos;
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    detail::ScrollState* s = barOf(live(hwnd), bar);
    return s ? s->info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw)
{
    if (!barOf(live(hwnd), bar))
        return FALSE;
    // The page is left out of the mask and keeps its value, but it can still be cut to the new
    // range, and the position and visibility follow.
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = min;
    si.nMax = max;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max)
{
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
    Window* w = live(hwnd);
    if (!w || (bar != SB_VERT && bar != SB_HORZ && bar != SB_BOTH))
        return FALSE;
    // The range is untouched, so the next SetScrollInfo with a range or page decides visibility
    // afresh.
    setShown(w, bar, show);
    return TRUE;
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
    // Only pixels that land inside the limit are taken. In a client area 100 high with dy = -10
    // and no rectangles, rows 10 to 99 are the source and land on rows 0 to 89.
    const QRect source = dest.translated(-dx, -dy) & area;
    // Source and destination usually overlap, so the pixels are copied out first. The surface
    // includes the frame, hence the shift by the client origin.
    const QImage before = w->surface->copy(source.translated(w->client.topLeft()));
    {
        QPainter p(w->surface.get());
        p.drawImage(source.translated(w->client.topLeft() + QPoint(dx, dy)), before);
    }
    // What the moved pixels do not cover: rows 90 to 99 in the example above.
    QRegion exposed = QRegion(area & limit) - QRegion(source.translated(dx, dy) & limit);
    // Pixels under pending invalidations move with the content.
    if (!w->update.isEmpty())
        w->update = (w->update - QRegion(area & limit)) | ((w->update & area).translated(dx, dy) & limit);
    if (update)
        *update = Region(exposed);
    if (updateRect)
        *updateRect = fromQRect(exposed.boundingRect());
    // Without this flag the uncovered part is only reported, and repainting it is left to the
    // caller.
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
