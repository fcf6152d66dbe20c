#pragma once
// The styles dialog templates are made of, so that every dialog takes the same frame and its
// labels, fields and lists the same look.
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/windows/WindowStyles.h"

namespace plat {

// A modal dialog in the template's font, centred over its owner.
inline constexpr DWORD kDlgModal =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
// A dialog set into another: a property page or a tab's page.
inline constexpr DWORD kDlgPage = WS_CHILD | DS_SETFONT | DS_CONTROL;
inline constexpr DWORD kDlgTab = WS_VISIBLE | WS_TABSTOP;
inline constexpr DWORD kDlgLabel = WS_VISIBLE | SS_LEFT;
inline constexpr DWORD kDlgField = kDlgTab | WS_BORDER | ES_AUTOHSCROLL;
inline constexpr DWORD kDlgDropList = kDlgTab | CBS_DROPDOWNLIST | WS_VSCROLL;

} // namespace plat
