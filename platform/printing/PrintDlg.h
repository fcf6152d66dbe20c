#pragma once
// The print and printer set-up dialogs: the printer, the page range and copies when printing,
// the paper and orientation when setting up. They read and write the printer settings blocks
// of DevMode.h; a block that is refused is replaced by the default printer's settings.
// Scripts drive them like the other dialogs, by the control ids below.
#include "platform/dialogs/Dialog.h"
#include "platform/printing/DevMode.h"

namespace plat {

class Dc;
using HDC = Dc*;

using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

struct PRINTDLG
{
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;  // in and out; the caller frees it
    HGLOBAL hDevNames = nullptr; // in and out; the caller frees it
    HDC hDC = nullptr;           // out with PD_RETURNDC; the caller deletes it
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 1;
    HINSTANCE hInstance = nullptr;
    LPARAM lCustData = 0;
    LPPRINTHOOKPROC lpfnPrintHook = nullptr; // sees WM_INITDIALOG with the PRINTDLG as lParam
    LPSETUPHOOKPROC lpfnSetupHook = nullptr;
};

// Control ids of both dialogs.
constexpr int kPdPrinter = 0x473;    // combo box of the printers
constexpr int kPdAllPages = 0x420;   // radio: every page
constexpr int kPdSelection = 0x421;  // radio: the selection
constexpr int kPdPageRange = 0x422;  // radio: from ... to
constexpr int kPdFromPage = 0x480;   // edit
constexpr int kPdToPage = 0x481;     // edit
constexpr int kPdCopies = 0x482;     // edit
constexpr int kPdCollate = 0x411;    // check box
constexpr int kPdPaper = 0x471;      // combo box of the paper sizes
constexpr int kPdPortrait = 0x430;   // radio
constexpr int kPdLandscape = 0x431;  // radio

// Shows the print dialog, or with PD_PRINTSETUP the printer set-up dialog, modally over the
// owner. TRUE when the user confirmed: the blocks then hold the chosen printer and settings
// (blocks given are rewritten in place, so other holders of the handles see the change), the
// flags the chosen range, the page fields the range. With PD_RETURNDEFAULT nothing is shown and
// the blocks (which must be null) receive the default printer's. FALSE when cancelled, when
// the dialog could not be made, or for bad arguments.
BOOL PrintDlg(PRINTDLG* pd);

// Puts the settings into the blocks: into the given blocks when there are, else new ones.
void storePrinterBlocks(HGLOBAL& devMode, HGLOBAL& devNames, const DEVMODE& mode, const DEVNAMES& names);
// Makes the blocks hold sound settings of an installed printer: kept when they do, else the
// default printer's (its own settings where the device mode is refused), rewritten in place.
// Answers whether they were kept.
bool repairPrinterBlocks(HGLOBAL& devMode, HGLOBAL& devNames);

} // namespace plat
