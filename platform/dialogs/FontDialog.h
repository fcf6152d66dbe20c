#pragma once
// The font dialog: a face from the screen's fonts, a style and a size in points, and with
// effects strike-out, underline and a colour. A hook may hide parts, such as the colour.
#include "platform/dialogs/CommonDialog.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/LogFont.h"

namespace plat {

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;

constexpr WORD BOLD_FONTTYPE = 0x0100;
constexpr WORD ITALIC_FONTTYPE = 0x0200;
constexpr WORD REGULAR_FONTTYPE = 0x0400;
constexpr WORD SCREEN_FONTTYPE = 0x2000;

struct CHOOSEFONT
{
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner = nullptr;
    LogFont* lpLogFont = nullptr; // in with CF_INITTOLOGFONTSTRUCT; out on OK (fields not shown kept)
    int iPointSize = 0;           // out: tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0; // in and out with CF_EFFECTS
    LPARAM lCustData = 0;
    LPCFHOOKPROC lpfnHook = nullptr;
    LPCWSTR lpTemplateName = nullptr;
    HINSTANCE hInstance = nullptr;
    WORD nFontType = 0; // out: *_FONTTYPE
    int nSizeMin = 0;   // with CF_LIMITSIZE, in points
    int nSizeMax = 0;
};

// TRUE when the user chose a font with OK; FALSE on Cancel or failure (CommDlgExtendedError).
BOOL ChooseFont(CHOOSEFONT* cf);

// Control ids: each list has a field above it, in which typing finds the item.
constexpr int chx1 = 0x0410; // strike-out
constexpr int chx2 = 0x0411; // underline
constexpr int grp1 = 0x0430; // effects
constexpr int grp2 = 0x0431; // sample
constexpr int stc1 = 0x0440;
constexpr int stc2 = 0x0441;
constexpr int stc3 = 0x0442;
constexpr int stc4 = 0x0443; // the colour's label
constexpr int stc5 = 0x0444; // the sample text
constexpr int lst1 = 0x0460; // faces
constexpr int lst2 = 0x0461; // styles
constexpr int lst3 = 0x0462; // sizes
constexpr int cmb4 = 0x0473; // colours
constexpr int edt1 = 0x0480;
constexpr int edt2 = 0x0481;
constexpr int edt3 = 0x0482;

// The sample's window class, for templates: WM_SETFONT-like FSM_SETFONT with a LogFont*.
inline constexpr const char16_t* kFontSampleClass = u"FontSample";
constexpr UINT FSM_SETFONT = WM_USER + 1;  // lParam const LogFont*
constexpr UINT FSM_SETCOLOR = WM_USER + 2; // wParam colour

} // namespace plat
