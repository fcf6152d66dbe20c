#pragma once
// The wire protocol of the controls every condition dialog shares, for the modules that place
// them in their templates: the level combo, the advanced-settings icon and the condition name
// label, and the change report of every shared control.
#include "platform/windows/Window.h"

// The common change report: a bare NMHDR sent to the parent after a change by the user.
constexpr plat::UINT CTLN_CHANGED = 1;

inline constexpr const char16_t* kLevelClass = u"Vantor Level";
inline constexpr const char16_t* kHighIconClass = u"Vantor HighIcon";
inline constexpr const char16_t* kConditionNameClass = u"Vantor ConditionName";

enum : plat::UINT {
    // Level combo, built on the system combo box: wParam level 0-2 -> the level; the selected
    // level, -1 when none.
    LCBM_SETLEVEL = 0x182,
    LCBM_GETLEVEL = 0x183,
    // Advanced-settings icon, built on the system static: wParam nonzero shows, 0 hides -> 1;
    // wParam the button it stands beside -> 1.
    HIM_SHOW = 0x175,
    HIM_ATTACH = 0x176,
    // Condition name label: wParam markup text or null, lParam note text or null -> 1.
    CNLM_SETTEXT = 0x175,
};
