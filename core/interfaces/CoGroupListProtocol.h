#pragma once
// The wire protocol of the "Vantor GroupList" and "Vantor GroupCombo" controls, for every module
// that places one in a dialog. The group list chooses one group set and a list of its items; it
// reports a changed set and a changed item list with WM_NOTIFY (bare NMHDR). The group combo
// chooses one item of the common group sets and reports a choice by the user with CTLN_CHANGED.
#include "platform/windows/Window.h"

inline constexpr const char16_t* kGroupListClassName = u"Vantor GroupList";
inline constexpr const char16_t* kGroupComboListClassName = u"Vantor GroupComboList";
inline constexpr const char16_t* kGroupComboClassName = u"Vantor GroupCombo";

enum : plat::UINT {
    GLBM_SETGROUPSET = 0x400,  // wParam set ID (0: none), lParam nonzero: report GLBN_SETCHANGED; 1
    GLBM_GETGROUPSET = 0x401,  // the set ID
    GLBM_ADDITEM = 0x402,      // wParam item ID, lParam nonzero: report GLBN_ITEMSCHANGED; 0 without a set
    GLBM_GETITEMCOUNT = 0x403, // the number of listed items
    GLBM_GETITEM = 0x404,      // wParam index; the item ID, 0 outside the list
    GCBM_SETSEL = 0x400,       // wParam set ID, lParam item ID; 0 when either is not found
    GCBM_GETSEL = 0x401,       // MAKELONG(item ID, set ID), each 0 when not chosen
};

enum : plat::UINT {
    GLBN_SETCHANGED = 1,
    GLBN_ITEMSCHANGED = 2,
};
