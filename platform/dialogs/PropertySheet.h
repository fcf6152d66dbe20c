#pragma once
// Property sheets: pages made from dialog templates over a tab control, with OK, Cancel, Apply
// and Help, run modally.
//
// A page is a child dialog, made when it is first shown. It hears the sheet as WM_NOTIFY with a
// PSHNOTIFY record from the sheet and answers through DWLP_MSGRESULT:
// - PSN_SETACTIVE as it is shown;
// - PSN_KILLACTIVE before it is left (another tab, OK, Apply): TRUE keeps it;
// - PSN_APPLY to every page made, on OK (lParam TRUE) or Apply (FALSE): PSNRET_INVALID keeps the
//   sheet open, PSNRET_INVALID_NOCHANGEPAGE also shows that page;
// - PSN_QUERYCANCEL to the shown page on Cancel, Esc or the close box: TRUE keeps the sheet;
// - PSN_RESET to every page made as the sheet is cancelled;
// - PSN_HELP on the Help button; F1 reaches the shown page as WM_HELP.
// A page reports PSM_CHANGED / PSM_UNCHANGED to the sheet (its parent); Apply is enabled while
// any page has changes.
#include "platform/dialogs/Dialog.h"

namespace plat {

constexpr int kSheetTabId = 0x3020;
constexpr int IDHELP = 9;
constexpr int ID_APPLY_NOW = 0x3021;

// Page flags.
constexpr DWORD PSP_DLGINDIRECT = 0x0001; // pResource instead of pszTemplate
constexpr DWORD PSP_USETITLE = 0x0008;    // pszTitle instead of the template's caption
constexpr DWORD PSP_HASHELP = 0x0020;     // Help is enabled while the page shows

struct PROPSHEETPAGE
{
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = 0;
    HINSTANCE hInstance = nullptr;
    LPCWSTR pszTemplate = nullptr; // a name or MAKEINTRESOURCE id of hInstance's templates
    const DialogTemplate* pResource = nullptr;
    LPCWSTR pszTitle = nullptr;
    DLGPROC pfnDlgProc = nullptr;
    LPARAM lParam = 0; // the page's WM_INITDIALOG gets a pointer to its copy of this record
};

// Sheet flags.
constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr DWORD PSH_USECALLBACK = 0x0100;
constexpr DWORD PSH_HASHELP = 0x0200;

// The callback: PSCB_PRECREATE with lParam = the sheet's DialogTemplate* (changeable, such as its
// font) before the sheet is made; PSCB_INITIALIZED with the sheet once it and its first page are.
constexpr int PSCB_INITIALIZED = 1;
constexpr int PSCB_PRECREATE = 2;
using PFNPROPSHEETCALLBACK = int (*)(HWND sheet, UINT msg, LPARAM lParam);

struct PROPSHEETHEADER
{
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = PSH_PROPSHEETPAGE;
    HWND hwndParent = nullptr;
    HINSTANCE hInstance = nullptr;
    LPCWSTR pszCaption = nullptr;
    UINT nPages = 0;
    UINT nStartPage = 0;
    const PROPSHEETPAGE* ppsp = nullptr;
    PFNPROPSHEETCALLBACK pfnCallback = nullptr;
};

// Runs the sheet modally: IDOK when OK ended it, IDCANCEL when it was cancelled, -1 when it could
// not be made (no pages, a page template missing).
INT_PTR PropertySheet(const PROPSHEETHEADER* header);

// Messages to the sheet.
constexpr UINT PSM_SETCURSEL = WM_USER + 101;     // wParam index; the page shown; FALSE when refused
constexpr UINT PSM_CHANGED = WM_USER + 104;       // wParam the page
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;   // wParam PSBTN_
constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108; // to every page made until one answers nonzero
constexpr UINT PSM_UNCHANGED = WM_USER + 109;     // wParam the page
constexpr UINT PSM_APPLY = WM_USER + 110;         // as the Apply button; TRUE when applied
constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr UINT PSM_HWNDTOINDEX = WM_USER + 129; // wParam the page; -1 when not one
constexpr UINT PSM_INDEXTOHWND = WM_USER + 130; // null for a page not made yet

constexpr int PSBTN_OK = 1;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_HELP = 6;

// Notifications to the pages.
constexpr UINT PSN_FIRST = UINT(-200);
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr UINT PSN_HELP = PSN_FIRST - 5;
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;

constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

struct PSHNOTIFY
{
    NMHDR hdr;
    LPARAM lParam = 0; // PSN_APPLY: TRUE for OK
};

} // namespace plat
