// Invalidation, WM_PAINT, device contexts of windows and the default frame.
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/WindowImpl.h"
#include "platform/windows/WindowWidget.h"

#include <QPainter>

#include <algorithm>

namespace plat {

using detail::live;

namespace detail {

// Keeps the surface as large as the window. The old picture is copied to the top left corner, what
// is cut off is lost and new space starts white.
void resizeSurface(Window* w)
{
    // A window of 0 by 0 still gets a 1 by 1 image, since a QImage without pixels is null and
    // cannot be painted on.
    const QSize size = w->rect.size().expandedTo(QSize(1, 1));
    if (w->surface && w->surface->size() == size)
        return;
    auto img = std::make_shared<QImage>(size, QImage::Format_RGB32);
    img->fill(0xFFFFFFFF);
    if (w->surface) {
        QPainter p(img.get());
        p.drawImage(0, 0, *w->surface);
    }
    w->surface = std::move(img);
}

// Cheap to call for every change: the dispatcher merges requests until the pending paint event
// arrives.
void schedulePaint()
{
    Dispatcher::instance().requestPaint();
}

// Replaces the update region with the whole client area and marks the frame too. An erase asked
// for earlier stays asked for.
void invalidateAll(Window* w, bool erase)
{
    w->update = QRegion(QRect(QPoint(0, 0), w->client.size()));
    w->erase = w->erase || erase;
    w->frameDirty = true;
    schedulePaint();
}

void paintPendingWindows()
{
    const KeepWindows keep;
    // Painting runs window procedures, which may destroy windows later in the list, so each handle
    // is checked when its turn comes.
    for (Window* w : liveWindows())
        if (live(w->handle) && (w->frameDirty || !w->update.isEmpty()))
            UpdateWindow(w->handle);
}

// The bars lie just outside the client area, in window coordinates. With a client at (4, 23) of
// 200 by 100 and a bar width of 16, the vertical bar spans x 204 to 220 and y 23 to 123.
RECT frameScrollBarRect(const Window* w, int bar)
{
    const QRect& c = w->client;
    if (bar == SB_VERT)
        return RECT{c.left() + c.width(), c.top(), c.left() + c.width() + GetSystemMetrics(SM_CXVSCROLL),
                    c.top() + c.height()};
    return RECT{c.left(), c.top() + c.height(), c.left() + c.width(),
                c.top() + c.height() + GetSystemMetrics(SM_CYHSCROLL)};
}

// Works from the outside in: each border, the caption and the inner edges shrink rc, so that what
// remains beyond the client area at the end is the room for scroll bars.
void drawNonClient(Window* w, Dc& dc)
{
    RECT rc{0, 0, w->rect.width(), w->rect.height()};
    const Brush face(GetSysColor(COLOR_3DFACE));
    if (w->style & WS_THICKFRAME) {
        DrawEdge(&dc, &rc, EDGE_RAISED, BF_RECT | BF_ADJUST);
        // The raised edge already took two pixels, so a frame width of 4 adds two rings in the
        // face colour.
        for (int i = 2; i < GetSystemMetrics(SM_CXFRAME); ++i) {
            dc.frameRect(rc, face);
            InflateRect(&rc, -1, -1);
        }
    } else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
        DrawEdge(&dc, &rc, EDGE_RAISED, BF_RECT | BF_ADJUST);
        dc.frameRect(rc, face);
        InflateRect(&rc, -1, -1);
    } else if (w->style & WS_BORDER) {
        dc.frameRect(rc, Brush(GetSysColor(COLOR_WINDOWFRAME)));
        InflateRect(&rc, -1, -1);
    }
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Testing for a nonzero result
    // would give a caption to windows with just a border.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        drawCaption(w, dc);
        rc.top += GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    }
    if (w->exStyle & WS_EX_CLIENTEDGE)
        DrawEdge(&dc, &rc, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (w->exStyle & WS_EX_STATICEDGE)
        DrawEdge(&dc, &rc, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    const QRect& c = w->client;
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    // A bar is painted only if the client area left room for it: with rc 220 wide and a bar of 16,
    // a client of 204 passes and one of 210 does not.
    const bool v = w->vscroll.shown && rectWidth(rc) - c.width() >= cx;
    const bool h = w->hscroll.shown && rectHeight(rc) - c.height() >= cy;
    if (v)
        paintScrollBar(dc, frameScrollBarRect(w, SB_VERT), true, w->vscroll);
    if (h)
        paintScrollBar(dc, frameScrollBarRect(w, SB_HORZ), false, w->hscroll);
    if (v && h)
        dc.fillRect(RECT{c.left() + c.width(), c.top() + c.height(), c.left() + c.width() + cx,
                         c.top() + c.height() + cy},
                    face);
}

namespace {

// The area is in window coordinates, and the window's shape is applied to it without any shift.
QRegion visibleArea(Window* w, const QRect& area)
{
    QRegion r(area);
    if (w->shape)
        r &= w->shape->qregion();
    return r;
}

// The window owns the new context through its dcs list; the caller's raw pointer is good until
// ReleaseDC removes it. clientClip is not used for a whole-window context.
Dc* makeDc(Window* w, bool wholeWindow, const QRegion& clientClip)
{
    if (!w->surface)
        resizeSurface(w);
    std::unique_ptr<Dc> dc;
    if (wholeWindow) {
        dc = std::make_unique<Dc>(w->surface, QPoint(0, 0),
                                  visibleArea(w, QRect(QPoint(0, 0), w->rect.size())), w->handle);
    } else {
        // The clip moves from client to window coordinates. visibleArea takes a rectangle, so it
        // gets the bounding one, and the second intersection restores the exact region.
        const QRegion area = clientClip.translated(w->client.topLeft()) & w->client;
        dc = std::make_unique<Dc>(w->surface, w->client.topLeft(), visibleArea(w, area.boundingRect()) & area,
                                  w->handle);
    }
    Dc* raw = dc.get();
    w->dcs.push_back(std::move(dc));
    return raw;
}

void repaintWidget(Window* w)
{
    updateOnScreen(w, QRect(QPoint(0, 0), w->rect.size()));
}

} // namespace

// Sets handled for every message listed here, even where nothing is drawn, so a result of 0 alone
// does not mean the message was unknown.
LRESULT defaultPaintMessage(Window* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = true;
    switch (msg) {
    case WM_PAINT: {
        PaintDc dc(w->handle);
        return 0;
    }
    case WM_NCPAINT: {
        WindowDc dc(w->handle, true);
        if (dc.dc()) {
            const QRect& c = w->client;
            // The context covers the whole window, so the client area is cut out to keep the
            // frame's drawing off it.
            dc.dc()->excludeClipRect(c.left(), c.top(), c.left() + c.width(), c.top() + c.height());
            drawNonClient(w, *dc.dc());
        }
        return 0;
    }
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<HDC>(wParam);
        // The 0 reaches BeginPaint as "not erased" and turns into fErase being TRUE.
        if (!dc || !w->cls->hasBackground)
            return 0;
        dc->fillRect(RECT{0, 0, w->client.width(), w->client.height()}, w->cls->background);
        return 1;
    }
    case WM_PRINTCLIENT:
        return 0;
    case WM_PRINT: {
        auto* dc = reinterpret_cast<HDC>(wParam);
        if (!dc || ((lParam & PRF_CHECKVISIBLE) && !IsWindowVisible(w->handle)))
            return 0;
        const int saved = dc->save();
        if (lParam & PRF_NONCLIENT) {
            drawNonClient(w, *dc);
            // The frame is drawn from the window's corner, the rest from the client's. Without
            // PRF_NONCLIENT the origin passed in is taken as the client's corner already.
            dc->offsetViewportOrg(w->client.left(), w->client.top());
        }
        dc->intersectClipRect(0, 0, w->client.width(), w->client.height());
        if (lParam & PRF_ERASEBKGND)
            SendMessage(w->handle, WM_ERASEBKGND, wParam, 0);
        // Each message sent may destroy the window, hence the new check before each further step.
        if ((lParam & PRF_CLIENT) && live(w->handle))
            SendMessage(w->handle, WM_PRINTCLIENT, wParam, lParam);
        if ((lParam & PRF_CHILDREN) && live(w->handle)) {
            const std::vector<HWND> kids = childHandles(w);
            // Goes backwards, so the first child in the list is printed last and covers the
            // others.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                Window* c = live(*it);
                if (!c || !(c->style & WS_VISIBLE))
                    continue;
                const int s = dc->save();
                dc->offsetViewportOrg(c->rect.left(), c->rect.top());
                // PRF_NONCLIENT is added for children because the origin was set to the child's
                // outer corner; its own WM_PRINT then moves on to its client area.
                SendMessage(c->handle, WM_PRINT, wParam, lParam | PRF_NONCLIENT);
                dc->restore(s);
            }
        }
        dc->restore(saved);
        return 0;
    }
    default:
        handled = false;
        return 0;
    }
}

} // namespace detail

// Adds to the update region, clipped to the client area; null means all of it. In a client of 100
// by 50, the rectangle (80, 40, 120, 60) adds (80, 40, 100, 50).
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    Window* w = live(hwnd);
    if (!w)
        return FALSE;
    const QRect all(QPoint(0, 0), w->client.size());
    w->update |= rect ? (toQRect(*rect) & all) : all;
    w->erase = w->erase || erase;
    detail::schedulePaint();
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, const Region* region, BOOL erase)
{
    Window* w = live(hwnd);
    if (!w)
        return FALSE;
    const QRect all(QPoint(0, 0), w->client.size());
    w->update |= region ? (region->qregion() & all) : QRegion(all);
    w->erase = w->erase || erase;
    detail::schedulePaint();
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    Window* w = live(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        w->update -= toQRect(*rect);
    else
        w->update = QRegion();
    // The erase flag belongs to the whole region, so it is dropped only when nothing is left to
    // paint.
    if (w->update.isEmpty())
        w->erase = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL)
{
    Window* w = live(hwnd);
    if (!w)
        return FALSE;
    // The bounding box may be larger than the region: two small spots in opposite corners give the
    // whole client area.
    if (rect)
        *rect = fromQRect(w->update.boundingRect());
    return !w->update.isEmpty();
}

// Paints the frame first, then the client area, without waiting for the paint event. A window that
// is not visible keeps its pending region and still answers TRUE.
BOOL UpdateWindow(HWND hwnd)
{
    Window* w = live(hwnd);
    if (!w)
        return FALSE;
    if (!IsWindowVisible(hwnd))
        return TRUE;
    if (w->frameDirty) {
        // Cleared before the message is sent, so a frame marked again during the handling stays
        // marked.
        w->frameDirty = false;
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
    }
    if (live(hwnd) && !w->update.isEmpty()) {
        const QRegion asked = w->update;
        SendMessage(hwnd, WM_PAINT, 0, 0);
        // A procedure that neither validates nor calls the default would be asked forever; what
        // was invalidated after the painting validated (a window moved while it paints) stays.
        if (Window* still = live(hwnd); still && still->update == asked) {
            still->update = QRegion();
            still->erase = false;
        }
    }
    if (Window* still = live(hwnd))
        detail::repaintWidget(still);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, const Region* region, UINT flags)
{
    Window* w = live(hwnd);
    if (!w)
        return FALSE;
    if (flags & RDW_INVALIDATE) {
        if (region)
            InvalidateRgn(hwnd, region, flags & RDW_ERASE);
        else
            InvalidateRect(hwnd, rect, flags & RDW_ERASE);
        if (flags & RDW_FRAME)
            w->frameDirty = true;
    }
    if (flags & RDW_VALIDATE) {
        ValidateRect(hwnd, rect);
        if (flags & RDW_NOFRAME)
            w->frameDirty = false;
    }
    // The rectangle or region applies to this window alone; children are marked as a whole.
    // RDW_UPDATENOW is removed so that it does not paint them while the tree is still being
    // marked.
    if ((flags & RDW_ALLCHILDREN) && (flags & (RDW_INVALIDATE | RDW_VALIDATE)))
        for (HWND c : detail::childHandles(w))
            RedrawWindow(c, nullptr, nullptr, flags & ~RDW_UPDATENOW);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        UpdateWindow(hwnd);
        if (flags & RDW_ALLCHILDREN)
            for (HWND c : live(hwnd) ? detail::childHandles(w) : std::vector<HWND>{})
                UpdateWindow(c);
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    Window* w = live(hwnd);
    if (!w || !ps)
        return nullptr;
    const QRegion area = w->update.isEmpty() ? QRegion() : w->update;
    const bool erase = w->erase;
    // The region is taken and cleared before the erase message, so whatever the procedure
    // invalidates from here on stays pending for the next WM_PAINT. The context is clipped to the
    // region taken.
    w->update = QRegion();
    w->erase = false;
    Dc* dc = detail::makeDc(w, false, area);
    ps->hdc = dc;
    ps->rcPaint = fromQRect(area.boundingRect());
    ps->fErase = FALSE;
    // The message answers nonzero when it erased, and fErase tells the painter the opposite: TRUE
    // means the background is still to be drawn.
    if (erase)
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    return ps && ReleaseDC(hwnd, ps->hdc);
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd)
        hwnd = GetDesktopWindow();
    Window* w = live(hwnd);
    // The clip is the whole client area, not the update region, and nothing is validated.
    return w ? detail::makeDc(w, false, QRegion(QRect(QPoint(0, 0), w->client.size()))) : nullptr;
}

HDC GetWindowDC(HWND hwnd)
{
    if (!hwnd)
        hwnd = GetDesktopWindow();
    Window* w = live(hwnd);
    return w ? detail::makeDc(w, true, QRegion()) : nullptr;
}

// Deletes the context and brings the drawing to the screen. The window must be the one the context
// was made for; otherwise it is not found, stays as it is, and the answer is 0.
int ReleaseDC(HWND hwnd, HDC dc)
{
    if (!hwnd)
        hwnd = GetDesktopWindow();
    Window* w = live(hwnd);
    if (!w || !dc)
        return 0;
    auto it = std::find_if(w->dcs.begin(), w->dcs.end(), [dc](const auto& p) { return p.get() == dc; });
    if (it == w->dcs.end())
        return 0;
    w->dcs.erase(it);
    detail::repaintWidget(w);
    return 1;
}

QImage windowSurface(HWND hwnd)
{
    Window* w = live(hwnd);
    // A deep copy, so later drawing in the window does not change it; a null image when there is
    // no window or surface.
    return w && w->surface ? w->surface->copy() : QImage();
}

COLORREF surfacePixel(HWND hwnd, int clientX, int clientY)
{
    Window* w = live(hwnd);
    if (!w || !w->surface)
        return CLR_INVALID;
    // With the client at (4, 23), client point (10, 5) reads surface pixel (14, 28). Negative
    // coordinates can reach the frame; CLR_INVALID is for points off the surface.
    const QPoint p = w->client.topLeft() + QPoint(clientX, clientY);
    return w->surface->rect().contains(p) ? fromQRgb(w->surface->pixel(p)) : CLR_INVALID;
}

} // namespace plat
