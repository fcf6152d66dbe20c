/*
 * Shows the splash picture in a window that sizes, centres, times and destroys itself. Create
 * leads to WM_CREATE, where the object's pointer goes into the window's extra bytes, the picture
 * is drawn and the timer starts. Erasing the background then copies the picture, and the timer
 * ends the window, which needs a running message loop. WM_NCDESTROY clears the handle, so exists()
 * turns false and the destructor does not destroy the window again.
 */
#include "app/shell/SplashWnd.h"

#include "app/shell/Pictures.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Timer.h"

using namespace plat;

namespace {
constexpr UINT_PTR kSplashTimer = 1;
}

CoSplashWnd::CoSplashWnd() = default;

CoSplashWnd::~CoSplashWnd()
{
    if (exists())
        DestroyWindow(m_hwnd);
}

bool CoSplashWnd::Create(UINT millis)
{
    // Stored before the window is made, because WM_CREATE arrives inside CreateWindowEx and starts
    // the timer with this value.
    m_millis = millis;
    WNDCLASS wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(kClassName);
    RegisterClass(&wc);
    // Position and size are provisional; onCreate sets the real ones from the picture before the
    // window is shown.
    m_hwnd = CreateWindowEx(WS_EX_TOPMOST, reinterpret_cast<LPCWSTR>(kClassName), u"Dorvane", WS_POPUP, 0, 0,
                            200, 300, nullptr, nullptr, nullptr, this);
    if (!m_hwnd)
        return false;
    ShowWindow(m_hwnd, SW_SHOW);
    UpdateWindow(m_hwnd);
    return true;
}

void CoSplashWnd::onCreate()
{
    m_picture = mesk5::drawSplashPicture();
    m_cxPixels = m_picture.width();
    m_cyPixels = m_picture.height();
    // On a 1920 by 1080 screen the 360 by 240 picture lands at 780, 420.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - m_cxPixels) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - m_cyPixels) / 2;
    SetWindowPos(m_hwnd, nullptr, x, y, m_cxPixels, m_cyPixels, SWP_NOZORDER | SWP_NOACTIVATE);
    SetTimer(m_hwnd, kSplashTimer, m_millis);
}

LRESULT CoSplashWnd::proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CoSplashWnd*>(GetWindowLongPtr(hwnd, 0));
    switch (msg) {
    case WM_CREATE: {
        self = static_cast<CoSplashWnd*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(self));
        // CreateWindowEx has not returned yet, and onCreate already needs the handle to place the
        // window and set the timer.
        self->m_hwnd = hwnd;
        self->onCreate();
        return 0;
    }
    case WM_TIMER:
        if (wParam == kSplashTimer) {
            KillTimer(hwnd, kSplashTimer);
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_ERASEBKGND:
        if (self && !self->m_picture.isNull()) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            Dc source;
            source.selectBitmap(self->m_picture);
            dc->bitBlt(0, 0, self->m_cxPixels, self->m_cyPixels, &source, 0, 0, SRCCOPY);
            // TRUE reports the background as erased, so the default procedure does not paint over
            // the picture.
            return TRUE;
        }
        break;
    case WM_NCDESTROY:
        if (self)
            self->m_hwnd = nullptr;
        SetWindowLongPtr(hwnd, 0, 0);
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
