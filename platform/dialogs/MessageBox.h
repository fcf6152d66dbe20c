#pragma once
// The platform's message box: a modal dialog of an icon, a text sized to fit and a row of
// buttons, made by the dialog manager from a template built for each call.
#include "platform/dialogs/Dialog.h"
#include "platform/system/Beep.h"

#include <QString>

namespace plat {

constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

// Control ids of the box's icon and text; the buttons have the ids they answer.
constexpr int kMessageBoxIconId = 0x14;
constexpr int kMessageBoxTextId = 0xFFFF;

// Runs the box modally over `owner`'s top-level window, which stays disabled meanwhile, and
// returns the id of the button that ended it (0 when the box could not be made). Esc and the
// close box answer IDCANCEL only when the box has a Cancel button, IDOK on a box of OK alone.
// A null caption shows "エラー".
int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int messageBox(HWND owner, const QString& text, const QString& caption, UINT type);

// The work area of the screen a message box over owner opens on: the screen that holds the
// owner's centre while the owner shows, else the primary screen.
RECT MessageBoxWorkArea(HWND owner);
// The widest a line of a message box's text may be there: longer lines, such as long paths, wrap,
// so that a box fits its screen with room to spare, whatever the other screens are.
int MessageBoxTextWidth(const RECT& work);

// What a message box that is up shows; null for any other window.
struct MessageBoxParams
{
    QString text;
    QString caption;
    UINT type = 0;
};
const MessageBoxParams* messageBoxParams(HWND dialog);
// A message box of a module's own announces what it shows while it is up; null withdraws it.
void setMessageBoxParams(HWND dialog, const MessageBoxParams* params);

} // namespace plat
