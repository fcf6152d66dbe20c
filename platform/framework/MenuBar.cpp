#include "platform/framework/MenuBar.h"

#include "platform/graphics/Dc.h"
#include "platform/menus/Menu.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"

namespace plat {

namespace {

constexpr const char16_t* kClass = u"DorvaneMenuBar";
constexpr int kPadding = 6; // each side of a title
constexpr int kHeight = 20;

HMENU barMenu(HWND bar)
{
    return reinterpret_cast<HMENU>(GetWindowLongPtr(bar, 0));
}

Font menuFont()
{
    return *stockFont(DEFAULT_GUI_FONT);
}

// Text widths need a context; the bar's own paints with the same font.
int titleWidth(HWND bar, const QString& title)
{
    HDC dc = GetDC(bar);
    dc->selectFont(menuFont());
    RECT r{0, 0, 0, 0};
    dc->drawText(title, &r, DT_SINGLELINE | DT_CALCRECT);
    ReleaseDC(bar, dc);
    return r.right - r.left + 2 * kPadding;
}

void paint(HWND bar)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    RECT client;
    GetClientRect(bar, &client);
    dc->fillRect(client, GetSysColor(COLOR_MENU));
    dc->selectFont(menuFont());
    dc->setBkMode(TRANSPARENT);
    HMENU menu = barMenu(bar);
    const int count = IsMenu(menu) ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        RECT r = menuBarTitleRect(bar, i);
        const bool grayed = GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_GRAYED;
        dc->setTextColor(GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
        dc->drawText(menuString(menu, UINT(i), MF_BYPOSITION), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    EndPaint(bar, &ps);
}

int titleAt(HWND bar, POINT p)
{
    HMENU menu = barMenu(bar);
    const int count = IsMenu(menu) ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        const RECT r = menuBarTitleRect(bar, i);
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return i;
    }
    return -1;
}

LRESULT proc(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        paint(bar);
        return 0;
    case WM_LBUTTONDOWN:
        if (const int i = titleAt(bar, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); i >= 0)
            openMenuBarTitle(bar, i);
        return 0;
    default:
        return DefWindowProc(bar, msg, wParam, lParam);
    }
}

void registerOnce()
{
    static const bool done = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = proc;
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.lpszClassName = kClass;
        return RegisterClass(&wc) != 0;
    }();
    (void)done;
}

} // namespace

HWND createMenuBar(HWND frame, HMENU menu)
{
    registerOnce();
    RECT client;
    GetClientRect(frame, &client);
    HWND bar = CreateWindowEx(0, kClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, kHeight, frame, nullptr,
                              nullptr, nullptr);
    if (bar)
        SetWindowLongPtr(bar, 0, reinterpret_cast<LONG_PTR>(menu));
    return bar;
}

RECT menuBarTitleRect(HWND bar, int index)
{
    HMENU menu = barMenu(bar);
    RECT client;
    GetClientRect(bar, &client);
    int x = 0;
    for (int i = 0; IsMenu(menu) && i < GetMenuItemCount(menu); ++i) {
        const int w = titleWidth(bar, menuString(menu, UINT(i), MF_BYPOSITION));
        if (i == index)
            return {x, 0, x + w, client.bottom};
        x += w;
    }
    return {0, 0, 0, 0};
}

UINT openMenuBarTitle(HWND bar, int index)
{
    HMENU menu = barMenu(bar);
    HMENU sub = IsMenu(menu) ? GetSubMenu(menu, index) : nullptr;
    if (!sub || (GetMenuState(menu, UINT(index), MF_BYPOSITION) & MF_GRAYED))
        return 0;
    RECT r = menuBarTitleRect(bar, index);
    POINT below{r.left, r.bottom};
    ClientToScreen(bar, &below);
    HWND frame = GetParent(bar);
    const UINT cmd = TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_RETURNCMD, below.x, below.y, 0, frame, nullptr);
    if (cmd != 0)
        SendMessage(frame, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
    return cmd;
}

} // namespace plat
