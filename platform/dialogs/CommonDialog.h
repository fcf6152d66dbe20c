#pragma once
// What the common dialogs (colour, font, folder) share: the hook procedure and the error a
// dialog that failed leaves behind.
#include "platform/dialogs/Dialog.h"

#include <functional>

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

// A common dialog around its caller's hook: `init` fills the dialog, then the hook sees
// WM_INITDIALOG with the caller's record; later messages reach the hook first and, unless it
// takes them, `handle` (FALSE leaves them to the dialog manager).
struct HookedDialog
{
    LPCCHOOKPROC hook = nullptr; // null: none
    LPARAM record = 0;
    std::function<void(HWND)> init;
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handle;
};
// The caller's template when `own`, else the built-in one; null (CDERR_FINDRESFAILURE) when the
// caller's is missing.
const DialogTemplate* commonTemplate(bool own, HINSTANCE instance, LPCWSTR name,
                                     const DialogTemplate* builtIn);
// Runs it modally: how it ended, -1 (CDERR_DIALOGFAILURE) when it could not be made.
INT_PTR runHookedDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, HookedDialog& d);

} // namespace detail

} // namespace plat
