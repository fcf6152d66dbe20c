#pragma once
// Menus and accelerators written as tables.
#include "platform/menus/Menu.h"

#include <span>

namespace plat {

// One row of a menu table. Level 0 rows are the titles of a menu bar, level 1 rows their items,
// deeper rows the items of the submenu the row above them opens. A null text is a separator.
struct MenuEntry
{
    int level = 0;
    UINT id = 0;
    const char16_t* text = nullptr;
};

// A menu whose items are the level 0 rows, each opening a submenu of the rows below it.
// Null for a table that skips a level.
HMENU buildMenu(std::span<const MenuEntry> table);

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// A key (virtual key code) with exactly the modifiers of fVirt gives the command.
struct ACCEL
{
    BYTE fVirt = FVIRTKEY;
    WORD key = 0;
    WORD cmd = 0;
};

// The command a key press gives, 0 for none; the modifiers are read from the key state.
WORD findAccelerator(std::span<const ACCEL> table, UINT vk);

} // namespace plat
