// Window rectangles, frames, showing, enabling and coordinate mapping.
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/SysError.h"
#include "platform/windows/InputState.h"
#include "platform/windows/WindowImpl.h"
#include "platform/windows/WindowWidget.h"

#include <algorithm>

namespace plat {

using detail::live;

namespace detail {

// The first matching style wins, so a window with several border styles gets one width, not their
// sum. WS_CAPTION includes WS_DLGFRAME, so a captioned window without WS_THICKFRAME takes the
// dialog frame's width.
int frameBorder(DWORD style, DWORD exStyle)
{
    if (style & WS_THICKFRAME)
        return GetSystemMetrics(SM_CXFRAME);
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER)
        return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

FrameInsets frameInsets(DWORD style, DWORD exStyle)
{
    const int b = frameBorder(style, exStyle);
    FrameInsets f{b, b, b, b};
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; a plain bit
    // test would give a caption to a window that only has a border.
    if ((style & WS_CAPTION) == WS_CAPTION)
        f.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    int e = 0;
    // The edge styles add to the border and to each other, and widen all four sides alike.
    if (exStyle & WS_EX_CLIENTEDGE)
        e += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        e += GetSystemMetrics(SM_CXBORDER);
    f.left += e;
    f.top += e;
    f.right += e;
    f.bottom += e;
    return f;
}

// With a frame of 4, a caption of 20 and no scroll bars, a 200 x 100 window gets a client at (4,
// 24) of 192 x 72. The result tells of a changed size only; a moved origin is dealt with here.
bool recalcClient(Window* w)
{
    const FrameInsets f = frameInsets(w->style, w->exStyle);
    QRect inner(f.left, f.top, std::max(0, w->rect.width() - f.left - f.right),
                std::max(0, w->rect.height() - f.top - f.bottom));
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    // A bar takes room only where it fits, so a tiny window never ends up with a negative client
    // size.
    if (w->vscroll.shown && inner.width() >= cx)
        inner.setWidth(inner.width() - cx);
    if (w->hscroll.shown && inner.height() >= cy)
        inner.setHeight(inner.height() - cy);
    const QRect old = w->client;
    w->client = inner;
    // Children keep their rectangles in client coordinates, but their widgets are placed from the
    // window's corner, so a moved client origin shifts the widgets although no child's `rect`
    // changed.
    if (old.topLeft() != inner.topLeft())
        for (Window* c : w->children)
            syncWidgetGeometry(c);
    return old.size() != inner.size();
}

void syncWidgetGeometry(Window* w)
{
    if (!w->widget)
        return;
    QRect g = w->rect;
    if (w->parent)
        g.translate(w->parent->client.topLeft());
    w->widget->setGeometry(g);
}

// Adds up the offsets through the chain of parents. A child at (10, 10) in a top-level window at
// (100, 50) with client origin (4, 24) lies at (114, 84).
QPoint screenOrigin(const Window* w)
{
    if (!w->parent)
        return w->rect.topLeft();
    return screenOrigin(w->parent) + w->parent->client.topLeft() + w->rect.topLeft();
}

MINMAXINFO minMaxInfo(HWND hwnd)
{
    MINMAXINFO info;
    RECT area{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    info.ptMaxSize = POINT{rectWidth(area), rectHeight(area)};
    info.ptMaxPosition = POINT{area.left, area.top};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
    info.ptMaxTrackSize = POINT{0x7FFF, 0x7FFF};
    // The window may overwrite the proposal in place; a handle that is not live gets the plain
    // defaults.
    if (live(hwnd))
        SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

void keepTrackingSize(Window* w, WINDOWPOS& wp)
{
    // Only sizable top-level windows are held to the limits, and not while minimised or when the
    // size is to stay.
    if (w->parent || !(w->style & WS_THICKFRAME) || (w->style & WS_MINIMIZE) || (wp.flags & SWP_NOSIZE))
        return;
    const MINMAXINFO info = minMaxInfo(w->handle);
    // std::clamp needs its lower bound not to exceed the upper. If a window answers with minimum
    // 200 and maximum 100, the upper bound becomes 200 and the minimum wins.
    wp.cx = std::clamp(wp.cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
    wp.cy = std::clamp(wp.cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
}

QPoint clientOriginInParent(const Window* w)
{
    return w->rect.topLeft() + w->client.topLeft();
}

} // namespace detail

namespace {

// Moves a child to the top or bottom of its siblings, or just beneath one of them.
void restack(Window* w, HWND insertAfter)
{
    // The front of `children` is the top of the stack. An `insertAfter` that is dead, is the
    // window itself or has another parent leaves the order alone.
    auto& sib = w->parent->children;
    Window* after = insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM ? nullptr : live(insertAfter);
    if (after && (after == w || after->parent != w->parent))
        return;
    if (!after && insertAfter != HWND_TOP && insertAfter != HWND_BOTTOM)
        return;
    // Taken out first, so the place is found in a list without `w`: moving A beneath C in [A, B,
    // C] goes through [B, C] to [B, C, A].
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    if (insertAfter == HWND_TOP)
        sib.insert(sib.begin(), w);
    else if (insertAfter == HWND_BOTTOM)
        sib.push_back(w);
    else
        sib.insert(std::find(sib.begin(), sib.end(), after) + 1, w);
    if (w->widget) {
        if (insertAfter == HWND_TOP)
            w->widget->raise();
        else if (insertAfter == HWND_BOTTOM)
            w->widget->lower();
        else if (after->widget)
            w->widget->stackUnder(after->widget);
    }
    detail::updateOnScreen(w, QRect(QPoint(0, 0), w->rect.size()));
}

} // namespace

HWND GetDesktopWindow()
{
    // The initialiser runs once, so later calls return the same handle.
    static HWND desktop = [] {
        auto cls = std::make_shared<WindowClassInfo>();
        cls->name = QStringLiteral("#32769");
        cls->proc = DefWindowProc;
        auto w = std::make_unique<Window>();
        w->cls = cls;
        w->proc = DefWindowProc;
        w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        w->rect = QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        w->client = QRect(QPoint(0, 0), w->rect.size());
        w->surface = std::make_shared<QImage>(w->rect.size(), QImage::Format_RGB32);
        w->surface->fill(toQRgb(GetSysColor(COLOR_BACKGROUND)));
        // The pointer is taken before ownership moves to the window table; the handle is read
        // afterwards because adopt() assigns it.
        Window* raw = w.get();
        detail::adopt(std::move(w));
        // Made on first use, it must not cover the windows made before it.
        detail::placeBeneathAll(raw);
        return raw->handle;
    }();
    return desktop;
}

// Asks the window with WM_WINDOWPOSCHANGING, applies the answer, then reports with
// WM_WINDOWPOSCHANGED. MoveWindow and ShowWindow also come through here.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Window* w = live(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    // Arguments the flags switch off are replaced by the current values, so `wp` holds a complete
    // rectangle for the handler and the code below.
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.x();
        wp.y = w->rect.y();
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rect.width();
        wp.cy = w->rect.height();
    }
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // The handler may have destroyed the window.
    if (!live(hwnd))
        return FALSE;
    // Built from `wp`, not the arguments, so that the handler's changes count. Negative sizes
    // become 0.
    const QRect newRect(wp.x, wp.y, std::max(0, wp.cx), std::max(0, wp.cy));
    const bool sized = newRect.size() != w->rect.size();
    w->rect = newRect;
    bool clientSized = false;
    // The `shown` flags must be set before recalcClient, which reads them to take the bars off the
    // client.
    if (sized || (wp.flags & SWP_FRAMECHANGED)) {
        w->vscroll.shown = w->style & WS_VSCROLL;
        w->hscroll.shown = w->style & WS_HSCROLL;
        clientSized = detail::recalcClient(w);
    }
    if (sized)
        detail::resizeSurface(w);
    detail::syncWidgetGeometry(w);
    bool shown = false;
    if ((wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        w->style |= WS_VISIBLE;
        shown = true;
        if (w->widget)
            w->widget->show();
    } else if ((wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        w->style &= ~WS_VISIBLE;
        if (w->widget)
            w->widget->hide();
    }
    // Only children are restacked here, as a top-level window has no sibling list. A null
    // `hwndInsertAfter` equals HWND_TOP, so callers that want the order kept must pass
    // SWP_NOZORDER.
    if (!(wp.flags & SWP_NOZORDER) && w->parent)
        restack(w, wp.hwndInsertAfter);
    if (!(wp.flags & SWP_NOREDRAW) && (sized || shown || (wp.flags & SWP_FRAMECHANGED)))
        detail::invalidateAll(w, true);
    // Handlers of WM_WINDOWPOSCHANGED may call SetWindowPos again. Each call sets the flag for its
    // own message and puts the former value back, so the outer call's value survives a nested one.
    const bool oldFlag = std::exchange(w->sizeChangedInPos, clientSized);
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (Window* still = live(hwnd))
        still->sizeChangedInPos = oldFlag;
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // SWP_NOZORDER makes the null `insertAfter` meaningless, so the window keeps its place in the
    // stack.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmd)
{
    Window* w = live(hwnd);
    if (!w)
        return FALSE;
    const bool was = w->style & WS_VISIBLE;
    if (detail::showState(w, cmd))
        return was;
    const bool show = cmd != SW_HIDE;
    // No message is sent when the visibility would stay as it is.
    if (show == was)
        return was;
    SendMessage(hwnd, WM_SHOWWINDOW, show, 0);
    if (!show && live(hwnd))
        detail::forgetInputOf(hwnd);
    // WM_SHOWWINDOW may have led to the window's destruction.
    if (!live(hwnd))
        return was;
    // The zeros passed below are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the visibility
    // changes.
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || !show)
        flags |= SWP_NOACTIVATE;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags);
    return was;
}

BOOL IsWindowVisible(HWND hwnd)
{
    // One hidden ancestor is enough to make a window invisible, whatever its own style says.
    for (Window* w = live(hwnd); w; w = w->parent)
        if (!(w->style & WS_VISIBLE))
            return FALSE;
    // The loop also falls through at once for a dead handle, which must not count as visible.
    return live(hwnd) != nullptr;
}

// Returns whether the window was disabled before, so a first disabling call gives FALSE.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = live(hwnd);
    if (!w)
        return FALSE;
    const bool wasDisabled = w->style & WS_DISABLED;
    if (wasDisabled == !enable)
        return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // Sent after the style changed, so a handler that asks IsWindowEnabled gets the new state.
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = live(hwnd);
    // Looks at the window's own style only; a disabled parent does not count, unlike in
    // IsWindowVisible.
    return w && !(w->style & WS_DISABLED);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    Window* w = live(hwnd);
    if (!w || !rect)
        return FALSE;
    const QPoint o = detail::screenOrigin(w);
    *rect = {o.x(), o.y(), o.x() + w->rect.width(), o.y() + w->rect.height()};
    return TRUE;
}

// The client's own coordinates start at (0, 0), so right and bottom are its width and height.
BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    Window* w = live(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = {0, 0, w->client.width(), w->client.height()};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* p)
{
    Window* w = live(hwnd);
    if (!w || !p)
        return FALSE;
    const QPoint o = detail::screenOrigin(w) + w->client.topLeft();
    p->x += o.x();
    p->y += o.y();
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* p)
{
    Window* w = live(hwnd);
    if (!w || !p)
        return FALSE;
    // The same origin as in ClientToScreen, subtracted, so the two calls undo each other.
    const QPoint o = detail::screenOrigin(w) + w->client.topLeft();
    p->x -= o.x();
    p->y -= o.y();
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    // A handle without a live window counts as the screen, with origin (0, 0).
    auto origin = [](HWND h) {
        Window* w = live(h);
        return w ? detail::screenOrigin(w) + w->client.topLeft() : QPoint();
    };
    // With client origins (104, 74) and (54, 24) each point moves by (50, 50).
    const QPoint d = origin(from) - origin(to);
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += d.x();
        points[i].y += d.y();
    }
    // The x offset goes in the low word and y in the high one. Negative offsets are cut to 16
    // bits, so -5 is stored as 0xFFFB and must be read back as signed.
    return int(MAKELONG(WORD(d.x()), WORD(d.y())));
}

RECT windowRectIn(HWND window, HWND in)
{
    RECT r{};
    GetWindowRect(window, &r);
    // A RECT is laid out as two POINTs, top left and bottom right, so both corners are mapped in
    // one call; the null handle stands for the screen.
    MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Goes from a client rectangle to the window around it, leaving scroll bars out. With a frame of 4
// and a caption of 20, {0, 0, 300, 200} becomes {-4, -24, 304, 204}; a menu raises the top
// further.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    const detail::FrameInsets f = detail::frameInsets(style, exStyle);
    rect->left -= f.left;
    rect->top -= f.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    rect->right += f.right;
    rect->bottom += f.bottom;
    return TRUE;
}

int SetWindowRgn(HWND hwnd, const Region* region, BOOL redraw)
{
    Window* w = live(hwnd);
    if (!w)
        return 0;
    // A null region removes the shape. The widget's mask is changed alongside so that both agree.
    if (region)
        w->shape = *region;
    else
        w->shape.reset();
    if (w->widget) {
        if (region)
            w->widget->setMask(region->qregion());
        else
            w->widget->clearMask();
    }
    if (redraw)
        detail::invalidateAll(w, true);
    return 1;
}

int GetWindowRgn(HWND hwnd, Region* region)
{
    Window* w = live(hwnd);
    // A window without a shape gives RGN_ERROR too, and `region` is left untouched.
    if (!w || !w->shape || !region)
        return RGN_ERROR;
    *region = *w->shape;
    return region->kind();
}

} // namespace plat
