#pragma once
// Windows: creation by class name, messages, properties and geometry. Every window is backed
// by a QWidget and paints into a surface of its own (see Paint.h).
#include "platform/graphics/Geometry.h"
#include "platform/windows/Messages.h"
#include "platform/windows/WindowClass.h"
#include "platform/windows/WindowStyles.h"

#include <QString>

#include <functional>

class QImage;
class QWidget;

namespace plat {

constexpr int CW_USEDEFAULT = int(0x80000000);

// For child windows `menu` carries the control id: idAsMenu(id).
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
inline HMENU idAsMenu(UINT_PTR id)
{
    return reinterpret_cast<HMENU>(id);
}
// WM_DESTROY goes to the window, then its children are destroyed (each with WM_DESTROY and
// WM_NCDESTROY), then WM_NCDESTROY goes to the window. Windows it owns go first.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// Synchronous and re-entrant: a procedure may send messages back while it handles one.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Queued on the Qt event loop; dropped when the window is gone by then.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// GWLP_WNDPROC replaces the procedure (subclassing) and returns the previous one; GWL_STYLE
// and GWL_EXSTYLE send WM_STYLECHANGING and WM_STYLECHANGED; a change of the frame takes
// effect with SetWindowPos(SWP_FRAMECHANGED). Offsets 0 and up address the extra bytes.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
inline WNDPROC subclassWindow(HWND hwnd, WNDPROC proc)
{
    return reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

BOOL SetProp(HWND hwnd, LPCWSTR name, HANDLE data);
HANDLE GetProp(HWND hwnd, LPCWSTR name);
HANDLE RemoveProp(HWND hwnd, LPCWSTR name);

HWND GetParent(HWND hwnd); // the parent of a child window, the owner of a popup
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
HWND GetDesktopWindow();
using WNDENUMPROC = std::function<BOOL(HWND)>;
// Every descendant, depth first in creation order; stops when the callback returns FALSE.
BOOL EnumChildWindows(HWND parent, const WNDENUMPROC& callback);
int GetClassName(HWND hwnd, LPWSTR buffer, int size);
QString className(HWND hwnd);

BOOL SetWindowText(HWND hwnd, LPCWSTR text);
int GetWindowText(HWND hwnd, LPWSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);
QString windowText(HWND hwnd);
// Copies text into a caller's buffer of `size` characters, cut to fit and terminated; returns
// the characters copied.
int copyOut(const QString& text, LPWSTR buffer, int size);

// Also SW_MINIMIZE, SW_MAXIMIZE and SW_RESTORE for top-level windows: a maximised window fills
// the work area and returns to where it was, a minimised one is left to the window system.
BOOL ShowWindow(HWND hwnd, int cmd); // returns whether it was visible
BOOL IsIconic(HWND hwnd);            // minimised
BOOL IsZoomed(HWND hwnd);            // maximised
// The window's system menu, made with the standard commands on first use; removing or graying
// SC_CLOSE there disables the close button and Alt+F4. `revert` drops changes (returns null).
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL IsWindowVisible(HWND hwnd);           // it and all its ancestors
BOOL EnableWindow(HWND hwnd, BOOL enable); // returns whether it was disabled
BOOL IsWindowEnabled(HWND hwnd);

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect); // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* p);
BOOL ScreenToClient(HWND hwnd, POINT* p);
// Null stands for the screen. Returns the offset as MAKELONG(dx, dy).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// A window's rectangle in the client coordinates of `in` (null: the screen).
RECT windowRectIn(HWND window, HWND in);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
// The window's shape; the window keeps a copy. Null restores the rectangle.
int SetWindowRgn(HWND hwnd, const Region* region, BOOL redraw);
int GetWindowRgn(HWND hwnd, Region* region);

// Reports to the parent: WM_NOTIFY with the control's id (the record must begin with NMHDR,
// whose hwndFrom and idFrom are filled in here), and WM_COMMAND with MAKEWPARAM(id, code).
LRESULT sendNotify(HWND control, NMHDR* header);
LRESULT notifyParent(HWND control, UINT code);
LRESULT sendCommand(HWND control, WORD code);

// The Qt widget behind a window, for embedding and tests.
QWidget* windowWidget(HWND hwnd);

} // namespace plat
