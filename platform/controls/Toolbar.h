#pragma once
// The standard toolbar control: a row of buttons showing images of an image list, each with a
// command id. A click sends WM_COMMAND (the id, BN_CLICKED) to the parent; with TBSTYLE_TOOLTIPS
// the toolbar keeps a tooltip whose tools are its buttons (id = command id, text asked with
// TTN_GETDISPINFO, which the toolbar passes on to its parent).
#include "platform/graphics/ImageList.h"
#include "platform/windows/Window.h"

namespace plat {

inline constexpr const char16_t* TOOLBARCLASSNAME = u"ToolbarWindow32";

// Control styles.
constexpr DWORD CCS_TOP = 0x0001;
constexpr DWORD CCS_NORESIZE = 0x0004; // keeps the size it was given
constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
constexpr DWORD CCS_NODIVIDER = 0x0040;
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_FLAT = 0x0800; // buttons show their edge only while hot, pressed or checked
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;

// Button states and styles.
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE BTNS_BUTTON = 0x00;
constexpr BYTE BTNS_SEP = 0x01;
constexpr BYTE BTNS_CHECK = 0x02; // a click toggles the check
constexpr BYTE TBSTYLE_BUTTON = BTNS_BUTTON;
constexpr BYTE TBSTYLE_SEP = BTNS_SEP;
constexpr BYTE TBSTYLE_CHECK = BTNS_CHECK;
constexpr int I_IMAGENONE = -2;

struct TBBUTTON
{
    int iBitmap = 0; // image index; for a separator its width (0: the default)
    int idCommand = 0;
    BYTE fsState = TBSTATE_ENABLED;
    BYTE fsStyle = BTNS_BUTTON;
    std::uintptr_t dwData = 0;
    std::intptr_t iString = 0;
};

constexpr DWORD TBIF_IMAGE = 0x00000001;
constexpr DWORD TBIF_TEXT = 0x00000002;
constexpr DWORD TBIF_STATE = 0x00000004;
constexpr DWORD TBIF_STYLE = 0x00000008;
constexpr DWORD TBIF_LPARAM = 0x00000010;
constexpr DWORD TBIF_COMMAND = 0x00000020;
constexpr DWORD TBIF_SIZE = 0x00000040;
constexpr DWORD TBIF_BYINDEX = 0x80000000;

struct TBBUTTONINFO
{
    UINT cbSize = sizeof(TBBUTTONINFO);
    DWORD dwMask = 0;
    int idCommand = 0;
    int iImage = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
    WORD cx = 0;
    std::uintptr_t lParam = 0;
    LPWSTR pszText = nullptr;
    int cchText = 0;
};

// wParam is a command id unless noted; state changes answer TRUE, FALSE for no such button.
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;  // lParam: enable
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;   // lParam: check
constexpr UINT TB_PRESSBUTTON = WM_USER + 3;   // lParam: press
constexpr UINT TB_HIDEBUTTON = WM_USER + 4;    // lParam: hide
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_ISBUTTONPRESSED = WM_USER + 11;
constexpr UINT TB_ISBUTTONHIDDEN = WM_USER + 12;
constexpr UINT TB_SETSTATE = WM_USER + 17; // lParam: TBSTATE_ bits
constexpr UINT TB_GETSTATE = WM_USER + 18; // -1 for no such button
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;    // wParam: index
constexpr UINT TB_GETBUTTON = WM_USER + 23;       // wParam: index, lParam: TBBUTTON*
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;  // -1 for none
constexpr UINT TB_GETITEMRECT = WM_USER + 29;     // wParam: index, lParam: RECT*
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;   // lParam: MAKELONG(cx, cy)
constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;   // lParam: MAKELONG(cx, cy)
constexpr UINT TB_AUTOSIZE = WM_USER + 33;
constexpr UINT TB_GETTOOLTIPS = WM_USER + 35;
constexpr UINT TB_SETTOOLTIPS = WM_USER + 36;
constexpr UINT TB_SETPARENT = WM_USER + 37;       // the window that gets the reports; the previous one
constexpr UINT TB_SETIMAGELIST = WM_USER + 48;    // lParam: HIMAGELIST, not owned; the previous one
constexpr UINT TB_GETIMAGELIST = WM_USER + 49;
constexpr UINT TB_GETRECT = WM_USER + 51;         // wParam: command id, lParam: RECT*
constexpr UINT TB_GETBUTTONSIZE = WM_USER + 58;   // MAKELONG(cx, cy)
constexpr UINT TB_GETBUTTONINFO = WM_USER + 63;   // answers the index, -1 for none
constexpr UINT TB_SETBUTTONINFO = WM_USER + 64;
constexpr UINT TB_HITTEST = WM_USER + 69;         // lParam: POINT*; index, or a negative number
constexpr UINT TB_GETHOTITEM = WM_USER + 71;
constexpr UINT TB_ADDBUTTONS = WM_USER + 68;      // wParam: count, lParam: TBBUTTON*
constexpr UINT TB_GETMAXSIZE = WM_USER + 83;      // lParam: SIZE* of all buttons side by side

// Notifications to the parent.
constexpr UINT TBN_FIRST = UINT(-700);
constexpr UINT TBN_HOTITEMCHANGE = TBN_FIRST - 13;

constexpr DWORD HICF_MOUSE = 0x01;
constexpr DWORD HICF_LEAVING = 0x20;

struct NMTBHOTITEM
{
    NMHDR hdr;
    int idOld = 0; // command ids; 0 for none
    int idNew = 0;
    DWORD dwFlags = 0;
};

void registerToolbarClass();

} // namespace plat
