#pragma once
// The messages of the information balloon control "Vantor Info", for modules that create it by
// its class name in their dialogs (the core library registers the class).
//   EIM_ADD (control or 0, text, core string id below 0x10000 or null) -> 1.
//   EIM_CLEAR -> 1: every balloon goes.
//   EIM_SHOW -> 1 when a message was added (shown, the focus on the first control), else 0.
#include "platform/system/Types.h"

enum : plat::UINT {
    EIM_ADD = 0x400,
    EIM_CLEAR = 0x401,
    EIM_SHOW = 0x402,
    EIM_PARENTMOVED = 0x403,
};

inline constexpr const char16_t* kInfoClass = u"Vantor Info";
