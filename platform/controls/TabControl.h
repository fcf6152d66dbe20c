#pragma once
// The standard tab control: one row of tabs over a raised panel. The user's changes of tab ask
// the parent first (TCN_SELCHANGING, non-zero refuses) and then report (TCN_SELCHANGE); a change
// by message reports nothing.
#include "platform/windows/Window.h"

namespace plat {

inline constexpr const char16_t* WC_TABCONTROL = u"SysTabControl32";

constexpr DWORD TCS_FOCUSNEVER = 0x8000; // a click does not take the focus

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10; // wParam index, lParam RECT*
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12; // returns the previous selection
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;   // lParam TCHITTESTINFO*
// wParam TRUE: display rectangle to window rectangle; FALSE: the other way.
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_GETITEM = TCM_FIRST + 60;
constexpr UINT TCM_SETITEM = TCM_FIRST + 61;
constexpr UINT TCM_INSERTITEM = TCM_FIRST + 62;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_PARAM = 0x0008;

struct TCITEM
{
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
struct TCHITTESTINFO
{
    POINT pt{};
    UINT flags = 0;
};

constexpr UINT TCN_FIRST = UINT(-550);
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

void registerTabControlClass();

} // namespace plat
