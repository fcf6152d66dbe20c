#pragma once
// The standard tooltip control: tools are rectangles of windows (or whole windows); the owner
// relays its mouse messages, and the tip pops up, never activated, once the mouse has rested on
// a tool for the initial delay. The tip window's text is the text it shows.
#include "platform/windows/Window.h"

namespace plat {

inline constexpr const char16_t* TOOLTIPS_CLASS = u"tooltips_class32";

constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

constexpr UINT TTF_IDISHWND = 0x0001;

// The text of a tool whose owner supplies it on demand (TTN_GETDISPINFO).
inline const LPWSTR LPSTR_TEXTCALLBACK = reinterpret_cast<LPWSTR>(static_cast<std::intptr_t>(-1));

struct TOOLINFO
{
    UINT cbSize = sizeof(TOOLINFO);
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0; // the tool window itself with TTF_IDISHWND
    RECT rect{};      // client coordinates of hwnd
    HINSTANCE hinst = nullptr;
    LPWSTR lpszText = nullptr;
    LPARAM lParam = 0;
};

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7; // lParam: MSG*
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr UINT TTM_ADDTOOL = WM_USER + 50;
constexpr UINT TTM_DELTOOL = WM_USER + 51;
constexpr UINT TTM_NEWTOOLRECT = WM_USER + 52;
constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 57;

// TTM_SETDELAYTIME: which delay; a negative time restores the defaults.
constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

// Notifications, to the tool's window, with the tool's id as idFrom.
constexpr UINT TTN_FIRST = UINT(-520);
constexpr UINT TTN_GETDISPINFO = TTN_FIRST - 10;
constexpr UINT TTN_NEEDTEXT = TTN_GETDISPINFO;
constexpr UINT TTN_SHOW = TTN_FIRST - 1; // non-zero answer: the receiver placed the tip
constexpr UINT TTN_POP = TTN_FIRST - 2;

struct NMTTDISPINFO
{
    NMHDR hdr;
    LPWSTR lpszText = nullptr; // set by the receiver, or points at szText
    WCHAR szText[80]{};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};

void registerTooltipClass();

// Hands a mouse message of the tool window `from` to the tooltip (TTM_RELAYEVENT); nothing when
// the tooltip is gone.
void relayToTooltip(HWND tooltip, HWND from, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace plat
