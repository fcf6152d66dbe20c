#pragma once
// The splash window: the program's picture in a topmost popup, centred on the screen, that
// destroys itself a while after it was made. Start-up waits until it is gone.
#include "platform/graphics/Gdi.h"
#include "platform/windows/Window.h"

class CoSplashWnd
{
  public:
    static constexpr char16_t kClassName[] = u"Mesk5Splash";
    static constexpr plat::UINT kDefaultMillis = 2000;

    CoSplashWnd();
    ~CoSplashWnd();
    CoSplashWnd(const CoSplashWnd&) = delete;
    CoSplashWnd& operator=(const CoSplashWnd&) = delete;

    // Registers the class, makes the window shown and painted; false when it cannot be made.
    bool Create(plat::UINT millis = kDefaultMillis);
    plat::HWND hwnd() const { return m_hwnd; }
    bool exists() const { return m_hwnd && plat::IsWindow(m_hwnd); }

  private:
    static plat::LRESULT proc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void onCreate();

    plat::Bitmap m_picture;
    int m_cxPixels = 0;
    int m_cyPixels = 0;
    plat::UINT m_millis = kDefaultMillis;
    plat::HWND m_hwnd = nullptr;
};
