#pragma once
// What the common dialogs (colour, font, folder) share: the hook procedure and the error a
// dialog that failed leaves behind.
#include "platform/windows/Window.h"

namespace plat {

// A hook sees each message of a common dialog before the dialog does; nonzero keeps it from the
// dialog. WM_INITDIALOG reaches the hook after the dialog is filled, with the caller's record.
using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCFHOOKPROC = LPCCHOOKPROC;

// The Help button of the common dialogs.
constexpr int pshHelp = 0x040E;

constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CFERR_NOFONTS = 0x2001;
constexpr DWORD CFERR_MAXLESSTHANMIN = 0x2002;

// The failure of the last common dialog; 0 when it ended by the user (OK or Cancel).
DWORD CommDlgExtendedError();

namespace detail {
void setCommDlgError(DWORD code);
} // namespace detail

} // namespace plat
