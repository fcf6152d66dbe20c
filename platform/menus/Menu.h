#pragma once
// Popup menus built by handle and shown with TrackPopupMenu.
#include "platform/graphics/Gdi.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/windows/Window.h"

#include <functional>

namespace plat {

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MFS_DEFAULT = 0x1000;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
// The popup of a menu-bar title: Left on its own items, Right on an item that opens no submenu,
// Esc, and the pointer moving onto another title or a press on one end it; menuBarExit() then
// tells which way.
constexpr UINT TPM_MENUBARPOPUP = 0x10000000;
// Opened from the keyboard: the first item starts selected.
constexpr UINT TPM_SELECTFIRST = 0x20000000;

// A character no item's mnemonic matches goes to the owner: MAKEWPARAM(character, MF_POPUP),
// the menu in lParam. The answer's high word says what to do with the item in its low word.
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr WORD MNC_IGNORE = 0;
constexpr WORD MNC_CLOSE = 1;
constexpr WORD MNC_EXECUTE = 2;
constexpr WORD MNC_SELECT = 3;

HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu); // and its submenus
BOOL IsMenu(HMENU menu);
// Items are addressed by command id (searched through submenus) or by position. For
// MF_OWNERDRAW the text pointer is the item data.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags); // destroys a submenu it removes
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags); // keeps it
// Return the previous state (MF_GRAYED / MF_CHECKED bits), -1 for no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);  // -1: none
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags); // -1: none
BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position); // -1 for submenus and missing items
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);
QString menuString(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);

// Shows the menu at a screen point and runs until an item is picked or the menu is cancelled.
// TPM_RETURNCMD returns the picked command id (0: none) and sends no WM_COMMAND; otherwise
// the command is posted to the owner and the result says whether one was picked.
UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL EndMenu();
// How the last menu-bar popup ended when nothing was picked.
struct MenuBarExit
{
    int step = 0;         // -1 or +1: Left or Right left it towards a neighbouring title
    int title = -1;       // the title the pointer moved onto or pressed; -1: none
    bool escaped = false; // Esc closed it
};
MenuBarExit menuBarExit();
// For the next menu-bar popup: which title of its bar a screen point is on (-1: none), and the
// title it belongs to. A press on that title closes the popup; on another, it ends towards it.
void setMenuBarTitles(std::function<int(POINT screen)> titleAt, int ownTitle);
// The window of the menu being shown (null when none).
HWND openMenuWindow();
// Runs once the menu window is up; tests pick from here. A menu still open afterwards runs its loop.
using MenuHook = std::function<void(HMENU menu, HWND menuWindow)>;
void setMenuHook(MenuHook hook);
// The item rectangle on the screen while the menu is shown.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect);

} // namespace plat
