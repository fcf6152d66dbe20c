#pragma once
// Painting: invalidation, WM_PAINT and device contexts of windows.
#include "platform/graphics/Dc.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Window.h"

#include <QImage>

namespace plat {

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase); // client coordinates; null = all
BOOL InvalidateRgn(HWND hwnd, const Region* region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sends WM_NCPAINT when the frame needs it and WM_PAINT when the update region is not empty.
BOOL UpdateWindow(HWND hwnd);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;
BOOL RedrawWindow(HWND hwnd, const RECT* rect, const Region* region, UINT flags);

// The update region becomes the DC's clipping and is validated; WM_ERASEBKGND is sent when the
// invalidation asked for erasing (fErase tells whether the window still has to erase).
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A DC of the client area (GetDC) or of the whole window (GetWindowDC); null window = screen.
// Drawing through it persists in the window's surface.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// RAII forms of the above.
class PaintDc
{
  public:
    explicit PaintDc(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_)) {}
    ~PaintDc() { EndPaint(hwnd_, &ps_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC dc() const { return dc_; }
    const PAINTSTRUCT& ps() const { return ps_; }

  private:
    HWND hwnd_;
    PAINTSTRUCT ps_;
    HDC dc_;
};

class WindowDc
{
  public:
    explicit WindowDc(HWND hwnd, bool wholeWindow = false)
        : hwnd_(hwnd), dc_(wholeWindow ? GetWindowDC(hwnd) : GetDC(hwnd))
    {
    }
    ~WindowDc() { ReleaseDC(hwnd_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC dc() const { return dc_; }

  private:
    HWND hwnd_;
    HDC dc_;
};

// The part of a window's client area (client coordinates) that the screen shows beneath the
// window's siblings, so the windows it frames show through: a group box's interior, a tab
// control's display area. Null: none.
void setSeeThroughRect(HWND hwnd, const RECT* rect);

// The window's own surface (frame and client area; not its children), as painted so far.
QImage windowSurface(HWND hwnd);
// The window with its visible children composed over it, as the screen would show it.
QImage renderWindow(HWND hwnd);
COLORREF surfacePixel(HWND hwnd, int clientX, int clientY);

} // namespace plat
