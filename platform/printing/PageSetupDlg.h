#pragma once
// The page-setup dialog: the printer, the paper, the orientation and the margins. Margins are
// shown in millimetres with one decimal and kept in hundredths of a millimetre (or thousandths
// of an inch with PSD_INTHOUSANDTHSOFINCHES); none may be smaller than the minimum margins.
#include "platform/dialogs/Dialog.h"
#include "platform/printing/DevMode.h"

namespace plat {

using LPPAGESETUPHOOK = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD PSD_DEFAULTMINMARGINS = 0x00000000;
constexpr DWORD PSD_MINMARGINS = 0x00000001;
constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_DISABLEMARGINS = 0x00000010;
constexpr DWORD PSD_DISABLEPRINTER = 0x00000020;
constexpr DWORD PSD_DISABLEORIENTATION = 0x00000100;
constexpr DWORD PSD_DISABLEPAPER = 0x00000200;
constexpr DWORD PSD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PSD_ENABLEPAGESETUPHOOK = 0x00002000;

struct PAGESETUPDLG
{
    DWORD lStructSize = sizeof(PAGESETUPDLG);
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;  // in and out; the caller frees it
    HGLOBAL hDevNames = nullptr; // in and out; the caller frees it
    DWORD Flags = 0;
    POINT ptPaperSize{}; // out: the paper as turned
    RECT rtMinMargin{};  // in with PSD_MINMARGINS
    RECT rtMargin{};     // in with PSD_MARGINS; out
    HINSTANCE hInstance = nullptr;
    LPARAM lCustData = 0;
    LPPAGESETUPHOOK lpfnPageSetupHook = nullptr; // sees WM_INITDIALOG with the record as lParam
};

// Control ids besides those of PrintDlg.h (printer, paper, orientation).
constexpr int kPsdMarginLeft = 0x483;
constexpr int kPsdMarginTop = 0x484;
constexpr int kPsdMarginRight = 0x485;
constexpr int kPsdMarginBottom = 0x486;

// TRUE when the user confirmed: the blocks hold the printer, paper and orientation, rtMargin
// the margins and ptPaperSize the paper. The minimum margins are rtMinMargin with
// PSD_MINMARGINS, else the printer's unprintable border; margins given below them are shown
// raised to them. FALSE when cancelled or for bad arguments.
BOOL PageSetupDlg(PAGESETUPDLG* psd);

} // namespace plat
