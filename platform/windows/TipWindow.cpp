/*
 * Ties a TipWindow object to the window it creates. createTip() passes the object as the creation
 * parameter, tipWindowProc() stores it as a window property at WM_NCCREATE, and later messages
 * find it there and go to its virtual windowProc(). `hwnd_` is set and cleared by the procedure,
 * so it follows the window's life whichever of the two goes first.
 */
#include "platform/windows/TipWindow.h"

#include "platform/windows/Animate.h"
#include "platform/windows/Input.h"

#include <QWidget>

namespace plat {

namespace {

constexpr const char16_t* kObjectProp = u"plat.TipWindow";

TipWindow* objectOf(HWND hwnd)
{
    return static_cast<TipWindow*>(GetProp(hwnd, kObjectProp));
}

// Whatever the creator asked: above everything, never activated, and out of the window
// system's hands, so that it neither frames, moves nor focuses the tip on screen.
void makeTip(HWND hwnd)
{
    SetWindowLong(hwnd, GWL_EXSTYLE,
                  GetWindowLong(hwnd, GWL_EXSTYLE) |
                      LONG(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE));
    if (QWidget* w = windowWidget(hwnd)) {
        // Qt hides a widget whose window flags change. At WM_CREATE that does no harm, since
        // CreateWindowEx shows a window only after this message.
        w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
    }
}

} // namespace

LRESULT tipWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (auto* object = cs ? static_cast<TipWindow*>(cs->lpCreateParams) : nullptr) {
            SetProp(hwnd, kObjectProp, object);
            object->hwnd_ = hwnd;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    TipWindow* object = objectOf(hwnd);
    if (msg == WM_NCDESTROY) {
        RemoveProp(hwnd, kObjectProp);
        // The window may go before its object, for instance with its owner; clearing `hwnd_` here
        // turns later calls on the object into no-ops.
        if (object)
            object->hwnd_ = nullptr;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_CREATE)
        makeTip(hwnd);
    return object ? object->windowProc(msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

TipWindow::~TipWindow()
{
    if (!hwnd_)
        return;
    // The window's last messages must not reach an object that is going.
    const HWND hwnd = hwnd_;
    RemoveProp(hwnd, kObjectProp);
    hwnd_ = nullptr;
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
}

bool TipWindow::createTip(LPCWSTR className, HWND owner, SIZE size)
{
    const auto cls = findWindowClass(QString::fromUtf16(className));
    // With another procedure nobody would store the object or set `hwnd_`, and the new window
    // would be left without an object to destroy it.
    if (hwnd_ || !cls || cls->proc != tipWindowProc)
        return false;
    const HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, className, u"", WS_POPUP, 0, 0, size.cx, size.cy, root,
                   nullptr, nullptr, this);
    // A window refused or destroyed during creation has had WM_NCDESTROY, which reset `hwnd_`, so
    // the field tells the outcome without the returned handle.
    return hwnd_ != nullptr;
}

bool TipWindow::isShown() const
{
    return hwnd_ && IsWindowVisible(hwnd_);
}

void TipWindow::placeTip(const RECT& screen)
{
    if (!hwnd_)
        return;
    SetWindowPos(hwnd_, HWND_TOPMOST, screen.left, screen.top, rectWidth(screen), rectHeight(screen),
                 SWP_NOACTIVATE);
}

void TipWindow::showTip(UINT fadeMillis)
{
    if (!hwnd_ || isShown())
        return;
    if (fadeMillis > 0)
        AnimateWindow(hwnd_, fadeMillis, AW_BLEND);
    else
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
}

void TipWindow::hideTip()
{
    if (isShown())
        ShowWindow(hwnd_, SW_HIDE);
}

LRESULT TipWindow::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd_, msg, wParam, lParam);
}

} // namespace plat
