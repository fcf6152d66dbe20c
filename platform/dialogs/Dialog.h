#pragma once
// Dialogs made from templates: modal and modeless, the dialog manager's keyboard navigation,
// the default button and the dialog procedure protocol.
#include "platform/system/Resources.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Window.h"

#include <functional>

namespace plat {

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOFAILCREATE = 0x10;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// Extra bytes of dialog windows.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = int(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + int(sizeof(DLGPROC));
constexpr int DLGWINDOWEXTRA = DWLP_USER + int(sizeof(LONG_PTR));

// The class name of dialog windows.
inline constexpr const char16_t* kDialogClass = u"#32770";

// A template whose style has WS_CHILD makes a child dialog of `owner` (a page of a sheet): placed
// in the owner's client area, its controls join the owner dialog's tab order and keys.
// Modeless: WM_SETFONT to the dialog and each control, then WM_INITDIALOG; shown when the
// template has WS_VISIBLE. A control whose class is unknown fails the dialog.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                               LPARAM param);
HWND CreateDialogParam(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param);
// Modal: disables the owner, runs until EndDialog, re-enables the owner before the dialog goes;
// the program's other windows wait meanwhile (setModalStateHooks). Returns EndDialog's result,
// -1 when the dialog could not be made.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                               LPARAM param);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Handles the dialog keys of a message for `dialog`, dispatching any other message itself.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The client size in pixels of a dialog made from the template, in the template's font.
SIZE templateClientSize(const DialogTemplate& t);
LONG GetDialogBaseUnits();
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

struct HELPINFO
{
    UINT cbSize = sizeof(HELPINFO);
    int iContextType = 0;
    int iCtrlId = 0;
    HANDLE hItemHandle = nullptr;
    std::uintptr_t dwContextId = 0;
    POINT MousePos{};
};
constexpr int HELPINFO_WINDOW = 1;

// Runs once a modal dialog is up and before its loop; tests drive the dialog from here.
// When the dialog has not ended by the hook's return the loop runs as usual.
using ModalHook = std::function<void(HWND dialog)>;
void setModalHook(ModalHook hook);
// What the whole program does while any modal dialog runs, from before it shows until its loop
// has ended: the application object holds its other windows. `begin` gets the window the dialog
// belongs to; calls nest.
struct ModalStateHooks
{
    std::function<void(HWND owner)> begin;
    std::function<void()> end;
};
void setModalStateHooks(ModalStateHooks hooks);
bool isModalDialog(HWND dialog);
bool dialogEnded(HWND dialog); // EndDialog was called

} // namespace plat
