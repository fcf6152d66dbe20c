#pragma once
// Tip windows: small popups that describe what lies under the mouse. A tip floats above its
// owner and every other window, and is placed, shown and clicked without ever taking the
// activation or the keyboard; the window system neither frames, places nor focuses it.
// A class whose windows are tips registers tipWindowProc as its procedure (with the styles,
// cursor and background it likes); each window is made and served by a TipWindow object, which
// it does not own: the object destroys its window when it goes, and learns when the window goes
// first (destroyed with its owner).
#include "platform/windows/Window.h"

namespace plat {

LRESULT tipWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class TipWindow
{
  public:
    TipWindow() = default;
    virtual ~TipWindow();
    TipWindow(const TipWindow&) = delete;
    TipWindow& operator=(const TipWindow&) = delete;

    // A hidden popup of the registered class `className` (whose procedure must be
    // tipWindowProc), `size` pixels at the screen's origin, owned by the top-level window of
    // `owner`. False when the class is unknown or the window cannot be made.
    bool createTip(LPCWSTR className, HWND owner, SIZE size);
    // Null before createTip and after the window went.
    HWND hwnd() const { return hwnd_; }
    bool isShown() const;
    // Moves and sizes it to `screen` above every window, without activating it; a hidden tip
    // stays hidden.
    void placeTip(const RECT& screen);
    // Shows it without activating it, blended in over `fadeMillis` where the screen can blend
    // (0: at once). Returns when it is shown.
    void showTip(UINT fadeMillis = 0);
    void hideTip();

  protected:
    // Every message of the window; unhandled ones get the default handling. The window is gone
    // after WM_NCDESTROY, which never reaches here.
    virtual LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    friend LRESULT tipWindowProc(HWND, UINT, WPARAM, LPARAM);
    HWND hwnd_ = nullptr;
};

} // namespace plat
