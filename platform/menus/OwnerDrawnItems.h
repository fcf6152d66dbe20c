#pragma once
// Owner-drawn menu items: the item id of their measure and draw records. An item that ModifyMenu
// makes owner-drawn keeps its text, so that GetMenuString and its access key still work.
#include "platform/windows/Window.h"

#include <cstdint>

namespace plat {

// The command id, or for an item that opens a submenu the submenu's handle cut to 32 bits
// (compared with GetSubMenu of the record's menu).
inline UINT ownerDrawItemId(UINT id, HMENU sub)
{
    return sub ? UINT(reinterpret_cast<std::uintptr_t>(sub)) : id;
}

} // namespace plat
