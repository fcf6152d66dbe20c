#pragma once
// The standard rebar control: bands side by side in rows, each holding a child window (a
// toolbar). Bands flow left to right and a band with RBBS_BREAK starts a new row; the last band
// of a row takes what the row leaves. Unless CCS_NORESIZE is set, the rebar is as tall as its
// rows and tells its parent with RBN_HEIGHTCHANGE when that changes. WM_COMMAND and WM_NOTIFY
// from the children go on to the parent.
#include "platform/controls/Toolbar.h"

namespace plat {

inline constexpr const char16_t* REBARCLASSNAME = u"ReBarWindow32";

constexpr DWORD RBS_VARHEIGHT = 0x0200;
constexpr DWORD RBS_BANDBORDERS = 0x0400; // etched lines between bands and rows
constexpr DWORD RBS_AUTOSIZE = 0x2000;

constexpr UINT RBBS_BREAK = 0x0001;
constexpr UINT RBBS_FIXEDSIZE = 0x0002;
constexpr UINT RBBS_CHILDEDGE = 0x0004; // a margin above and below the child
constexpr UINT RBBS_HIDDEN = 0x0008;
constexpr UINT RBBS_FIXEDBMP = 0x0020;
constexpr UINT RBBS_GRIPPERALWAYS = 0x0080;
constexpr UINT RBBS_NOGRIPPER = 0x0100;

constexpr UINT RBBIM_STYLE = 0x0001;
constexpr UINT RBBIM_COLORS = 0x0002;
constexpr UINT RBBIM_TEXT = 0x0004;
constexpr UINT RBBIM_IMAGE = 0x0008;
constexpr UINT RBBIM_CHILD = 0x0010;
constexpr UINT RBBIM_CHILDSIZE = 0x0020;
constexpr UINT RBBIM_SIZE = 0x0040;
constexpr UINT RBBIM_BACKGROUND = 0x0080;
constexpr UINT RBBIM_ID = 0x0100;
constexpr UINT RBBIM_IDEALSIZE = 0x0200;
constexpr UINT RBBIM_LPARAM = 0x0400;

struct REBARBANDINFO
{
    UINT cbSize = sizeof(REBARBANDINFO);
    UINT fMask = 0;
    UINT fStyle = 0;
    COLORREF clrFore = 0;
    COLORREF clrBack = 0;
    LPWSTR lpText = nullptr;
    UINT cch = 0;
    int iImage = -1;
    HWND hwndChild = nullptr;
    UINT cxMinChild = 0;
    UINT cyMinChild = 0;
    UINT cx = 0; // the band's width; 0: as wide as its child needs
    HBITMAP hbmBack = nullptr;
    UINT wID = 0;
    UINT cyChild = 0;
    UINT cyMaxChild = 0;
    UINT cyIntegral = 0;
    UINT cxIdeal = 0;
    LPARAM lParam = 0;
    UINT cxHeader = 0;
};

constexpr UINT RB_DELETEBAND = WM_USER + 2;  // wParam: index
constexpr UINT RB_GETRECT = WM_USER + 9;     // wParam: index, lParam: RECT* of the band
constexpr UINT RB_INSERTBAND = WM_USER + 10; // wParam: index (-1: last), lParam: REBARBANDINFO*
constexpr UINT RB_SETBANDINFO = WM_USER + 11;
constexpr UINT RB_GETBANDCOUNT = WM_USER + 12;
constexpr UINT RB_GETROWCOUNT = WM_USER + 13;
constexpr UINT RB_GETROWHEIGHT = WM_USER + 14; // wParam: band index; the height of its row
constexpr UINT RB_IDTOINDEX = WM_USER + 16;    // wParam: band id; -1 for none
constexpr UINT RB_GETBARHEIGHT = WM_USER + 27;
constexpr UINT RB_GETBANDINFO = WM_USER + 28;
constexpr UINT RB_SHOWBAND = WM_USER + 35; // wParam: index, lParam: show

constexpr UINT RBN_FIRST = UINT(-831);
constexpr UINT RBN_HEIGHTCHANGE = RBN_FIRST - 0;

void registerRebarClass();

} // namespace plat
