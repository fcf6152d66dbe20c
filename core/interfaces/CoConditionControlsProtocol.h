#pragma once
// The wire protocol of the small controls of the condition dialogs, for every module that places
// them in a dialog: the condition name label, the advanced-settings icon and the level box, and
// the common change report the shared controls send their parents.
//   CNLM_SETTEXT (markup text or null, note text or null) -> 1.
//   HIM_SHOW (nonzero: show, 0: hide) -> 1; HIM_ATTACH (the button) -> 1.
//   LCBM_SETLEVEL (level 0-2, lParam: whether a report may follow) -> the level;
//   LCBM_GETLEVEL -> the selected level, -1 when none.
#include "platform/system/Types.h"

inline constexpr const char16_t* kConditionNameClass = u"Vantor ConditionName";
inline constexpr const char16_t* kHighIconClass = u"Vantor HighIcon";
inline constexpr const char16_t* kLevelClass = u"Vantor Level";

enum : plat::UINT {
    CNLM_SETTEXT = 0x175,
    HIM_SHOW = 0x175,
    HIM_ATTACH = 0x176,
    LCBM_SETLEVEL = 0x182,
    LCBM_GETLEVEL = 0x183,
};

// The common change report (a bare NMHDR in WM_NOTIFY, no result expected), sent after the user
// or a caller asking for it changed a control's value.
constexpr plat::UINT CTLN_CHANGED = 1;
