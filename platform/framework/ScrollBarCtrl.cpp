/*
 * Ties an object to a native scroll bar control through a window property and a subclass
 * procedure. create hooks the two together, after which proc finds the object for each message and
 * passes it to windowProc, whose default is the control's former procedure in super_. Position,
 * range and page are kept by the control, so the accessors read and write them there. Either side
 * may go first.
 */
#include "platform/framework/ScrollBarCtrl.h"

#include <algorithm>

namespace plat {

namespace {
constexpr const char16_t* kScrollBarObjectProp = u"DorvaneScrollBarCtrl";
} // namespace

ScrollBarCtrl::~ScrollBarCtrl()
{
    if (IsWindow(hwnd_)) {
        // Gone before its window: the control carries on without the object.
        RemoveProp(hwnd_, kScrollBarObjectProp);
        subclassWindow(hwnd_, super_);
        DestroyWindow(hwnd_);
    }
}

bool ScrollBarCtrl::create(DWORD style, const RECT& rect, HWND parent, UINT id)
{
    if (hwnd_)
        return false;
    registerScrollBarClass();
    HWND hwnd =
        CreateWindowEx(0, WC_SCROLLBAR, u"", style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                       rect.bottom - rect.top, parent, idAsMenu(id), nullptr, nullptr);
    if (!hwnd)
        return false;
    hwnd_ = hwnd;
    SetProp(hwnd, kScrollBarObjectProp, this);
    // The property is set before this, since proc finds the object through it. Messages sent while
    // the window was being created have gone to the control's own procedure.
    super_ = subclassWindow(hwnd, proc);
    return true;
}

ScrollBarCtrl* ScrollBarCtrl::fromWindow(HWND hwnd)
{
    return IsWindow(hwnd) ? static_cast<ScrollBarCtrl*>(GetProp(hwnd, kScrollBarObjectProp)) : nullptr;
}

int ScrollBarCtrl::setScrollInfo(const SCROLLINFO& info, bool redraw)
{
    return SetScrollInfo(hwnd_, SB_CTL, &info, redraw);
}

SCROLLINFO ScrollBarCtrl::scrollInfo(UINT mask) const
{
    SCROLLINFO info;
    info.fMask = mask;
    GetScrollInfo(hwnd_, SB_CTL, &info);
    return info;
}

int ScrollBarCtrl::setScrollPos(int pos, bool redraw)
{
    return SetScrollPos(hwnd_, SB_CTL, pos, redraw);
}

int ScrollBarCtrl::scrollPos() const
{
    return GetScrollPos(hwnd_, SB_CTL);
}

void ScrollBarCtrl::setScrollRange(int min, int max, bool redraw)
{
    SetScrollRange(hwnd_, SB_CTL, min, max, redraw);
}

int ScrollBarCtrl::scrollLimit() const
{
    const SCROLLINFO info = scrollInfo(SIF_RANGE | SIF_PAGE);
    // With a range of 0 to 99 and a page of 10 this gives 99 - 9 = 90; a page of 0 gives 99.
    return std::max(info.nMin, info.nMax - std::max(0, int(info.nPage) - 1));
}

bool ScrollBarCtrl::enableScrollBar(UINT arrows)
{
    return EnableScrollBar(hwnd_, SB_CTL, arrows);
}

LRESULT ScrollBarCtrl::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return defaultProc(msg, wParam, lParam);
}

LRESULT ScrollBarCtrl::defaultProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProc(super_, hwnd_, msg, wParam, lParam);
}

LRESULT ScrollBarCtrl::proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ScrollBarCtrl* bar = fromWindow(hwnd);
    if (!bar)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg != WM_NCDESTROY)
        return bar->windowProc(msg, wParam, lParam);
    // WM_NCDESTROY bypasses windowProc. The object is detached first, so its destructor later
    // finds a null handle and leaves the window alone.
    const WNDPROC super = bar->super_;
    RemoveProp(hwnd, kScrollBarObjectProp);
    bar->hwnd_ = nullptr;
    return CallWindowProc(super, hwnd, msg, wParam, lParam);
}

} // namespace plat
