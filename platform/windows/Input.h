#pragma once
// Input: virtual keys, key state, focus, activation, mouse capture, leave tracking, cursor and
// caret, and the routing that turns mouse and keyboard input into window messages. Qt events
// and the test helpers both go through the route* functions.
#include "platform/windows/Window.h"

#include <QString>

namespace plat {

constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_HELP = 0x0053;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// Virtual keys.
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_MINUS = 0xBD;

// Mouse message wParam flags.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// High bit: down; low bit: toggled.
short GetKeyState(int vk);

HWND SetFocus(HWND hwnd); // returns the window that had the focus
HWND GetFocus();
// Deactivates the previous active window and activates `hwnd`'s top-level window.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT
{
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};
// TME_LEAVE arms one WM_MOUSELEAVE for a window the cursor is over; a window the cursor is not
// over gets its WM_MOUSELEAVE posted at once. TME_HOVER arms one WM_MOUSEHOVER, sent when the
// cursor has rested for the hover time (HOVER_DEFAULT: SPI_GETMOUSEHOVERTIME) inside the hover
// rectangle (SPI_GETMOUSEHOVERWIDTH x HEIGHT around where it came to rest) on the test-drivable
// clock; leaving the window cancels it. TME_QUERY answers what is armed.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);

BOOL GetCursorPos(POINT* p);
BOOL SetCursorPos(int x, int y); // moves the recorded cursor only; no messages
// The deepest visible, enabled window at a screen point (null: none of ours).
HWND WindowFromPoint(POINT p);

// Stock cursors, as LoadCursor(nullptr, IDC_...) hands them out.
struct Cursor
{
    int shape; // a Qt::CursorShape
};
LPCWSTR cursorId(int id);
inline const LPCWSTR IDC_ARROW = cursorId(32512);
inline const LPCWSTR IDC_IBEAM = cursorId(32513);
inline const LPCWSTR IDC_WAIT = cursorId(32514);
inline const LPCWSTR IDC_CROSS = cursorId(32515);
inline const LPCWSTR IDC_SIZEWE = cursorId(32644);
inline const LPCWSTR IDC_SIZENS = cursorId(32645);
inline const LPCWSTR IDC_SIZEALL = cursorId(32646);
inline const LPCWSTR IDC_NO = cursorId(32648);
inline const LPCWSTR IDC_HAND = cursorId(32649);
HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR id);
HCURSOR SetCursor(HCURSOR cursor); // returns the previous one
HCURSOR GetCursor();

// One caret for the process, owned by a window.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* p);
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
struct CaretState
{
    HWND owner = nullptr;
    QRect rect; // owner client coordinates
    int hideCount = 1;
};
CaretState caretState();

// ---- routing ----

enum class MouseButton { None, Left, Right, Middle };
enum class MouseAction { Move, Press, Release, DoubleClick };

// A mouse event at a screen point inside the top-level window `root` (null: find it).
// The capture window, when there is one, gets the message whatever the point.
void routeMouse(HWND root, MouseAction action, MouseButton button, POINT screen);
// The cursor left every window of ours.
void routeMouseExit();
// Wheel rotation in WHEEL_DELTA units, to the focus window.
void routeWheel(POINT screen, int delta);
// Key down or up of a virtual key; `text` is the character(s) a key-down types (WM_CHAR).
void routeKey(UINT vk, bool down, const QString& text = {});
// Characters without a key (input methods).
void routeChars(const QString& text);

} // namespace plat
