// The default window procedure: what a window does with a message its own procedure leaves.
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/windows/WindowImpl.h"
#include "platform/windows/WindowWidget.h"

namespace plat {

using detail::live;

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = live(hwnd);
    if (!w)
        return 0;
    // Messages sent below may destroy windows while `w` is still in use.
    const detail::KeepWindows keep; // a caller outside any procedure may come here
    bool handled = false;
    // Painting is asked first, then the frame, then the switch below. `handled` carries the
    // decision because 0 is a valid result of a handled message.
    const LRESULT painted = detail::defaultPaintMessage(w, msg, wParam, lParam, handled);
    if (handled)
        return painted;
    const LRESULT framed = detail::defaultFrameMessage(w, msg, wParam, lParam, handled);
    if (handled)
        return framed;
    switch (msg) {
    // A null name leaves the text as it is, whereas WM_SETTEXT with null clears it.
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName)
            w->text = QString::fromUtf16(cs->lpszName);
        if (!w->parent && w->widget)
            w->widget->setWindowTitle(w->text);
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString();
        if (!w->parent && w->widget)
            w->widget->setWindowTitle(w->text); // for the desktop's task list
        // WS_CAPTION is made of more than one bit, so a plain nonzero test would also accept a
        // window with just a border.
        if ((w->style & WS_CAPTION) == WS_CAPTION)
            RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return TRUE;
    case WM_GETTEXT:
        return copyOut(w->text, reinterpret_cast<LPWSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH:
        return w->text.size();
    // The record is adjusted in place, so the sender sees the limited size when this returns.
    case WM_WINDOWPOSCHANGING:
        if (auto* wp = reinterpret_cast<WINDOWPOS*>(lParam))
            detail::keepTrackingSize(w, *wp);
        return 0;
    // WM_MOVE and WM_SIZE are derived here: a procedure that keeps WM_WINDOWPOSCHANGED to itself
    // does not get them from this step. WM_MOVE carries the client area's origin, not the
    // window's.
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (wp && !(wp->flags & SWP_NOMOVE)) {
            const QPoint o = detail::clientOriginInParent(w);
            SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(o.x()), WORD(o.y())));
        }
        // The WM_MOVE handler may have destroyed the window, so it is looked up again. A size that
        // changed despite SWP_NOSIZE is still reported, through sizeChangedInPos.
        if (wp && live(hwnd) && (!(wp->flags & SWP_NOSIZE) || w->sizeChangedInPos))
            SendMessage(hwnd, WM_SIZE, (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                        MAKELPARAM(WORD(w->client.width()), WORD(w->client.height())));
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    // A child passes the request to its parent, so it climbs until some procedure deals with it or
    // a window that is no child ends it with 0.
    case WM_CONTEXTMENU:
        if ((w->style & WS_CHILD) && w->parent)
            return SendMessage(w->parent->handle, msg, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent)
            if (const LRESULT r = SendMessage(w->parent->handle, msg, wParam, lParam))
                return r;
        return (live(GetAncestor(hwnd, GA_ROOT))->exStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    // The parent is asked before the class cursor is set, so a parent that returns nonzero
    // overrides its children's cursors. Outside the client area the class cursor is not used and
    // the answer is FALSE.
    case WM_SETCURSOR:
        if ((w->style & WS_CHILD) && w->parent && SendMessage(w->parent->handle, msg, wParam, lParam))
            return TRUE;
        if (LOWORD(std::uintptr_t(lParam)) == HTCLIENT && w->cls->cursor) {
            SetCursor(w->cls->cursor);
            return TRUE;
        }
        return FALSE;
    case WM_MOUSEWHEEL:
        if ((w->style & WS_CHILD) && w->parent)
            return SendMessage(w->parent->handle, msg, wParam, lParam);
        return 0;
    // The button message holds client coordinates while WM_CONTEXTMENU expects screen ones, hence
    // the conversion.
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &p);
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(WORD(p.x), WORD(p.y)));
        return 0;
    }
    case WM_KEYDOWN:
        // An lParam of -1 tells the handler that the request came from the keyboard and has no
        // mouse position.
        if (wParam == VK_APPS)
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000))
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            SetFocus(hwnd);
        return 0;
    case WM_DRAWITEM: {
        // Items of menus are the window's own; those of a control go back to it.
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The test against `hwnd` keeps a window from reflecting an item that names the window
        // itself.
        HWND control = item && item->CtlType != ODT_MENU ? static_cast<HWND>(item->hwndItem) : nullptr;
        return control && control != hwnd && live(control)
                   ? SendMessage(control, OCM_DRAWITEM, wParam, lParam)
                   : 0;
    }
    case WM_MEASUREITEM: {
        const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        // Unlike the draw record, this one carries no window handle, so the control is found by
        // its id among the dialog's items.
        HWND control = item && item->CtlType != ODT_MENU ? GetDlgItem(hwnd, int(item->CtlID)) : nullptr;
        return control ? SendMessage(control, OCM_MEASUREITEM, wParam, lParam) : 0;
    }
    // Only a direct child gets its command back as OCM_COMMAND; for any other lParam the answer is
    // 0.
    case WM_COMMAND: {
        Window* control = live(reinterpret_cast<HWND>(lParam));
        return control && control->parent == w ? SendMessage(control->handle, OCM_COMMAND, wParam, lParam)
                                               : 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR: {
        // Edit and list box fields get the window colour, the rest the face colour. The text
        // background and the returned brush use the same colour, so text does not stand out in a
        // box of its own.
        const bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        if (auto* dc = reinterpret_cast<HDC>(wParam)) {
            dc->setTextColor(GetSysColor(COLOR_WINDOWTEXT));
            dc->setBkColor(GetSysColor(field ? COLOR_WINDOW : COLOR_3DFACE));
        }
        return reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_3DFACE));
    }
    default:
        return 0;
    }
}

} // namespace plat
