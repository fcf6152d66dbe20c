#pragma once
// Internal: the menu objects, shared by the item functions and the open menu.
#include "platform/menus/Menu.h"

#include <QString>

#include <utility>
#include <vector>

namespace plat {

struct MenuItem
{
    UINT flags = 0; // MF_ bits and MFS_DEFAULT
    UINT id = 0;
    HMENU sub = nullptr;
    QString text;
    std::uintptr_t data = 0;
    HBITMAP bitmap = nullptr; // MF_BITMAP items
    HBITMAP checkedMark = nullptr;
    HBITMAP uncheckedMark = nullptr;
};

struct Menu
{
    std::vector<MenuItem> items;
};

namespace detail {

Menu* liveMenu(HMENU m);
// The menu and index of an item, by command id through submenus or by position.
std::pair<Menu*, int> findItem(HMENU menu, UINT item, UINT flags);

// The open menu hears of every change to the menus it shows.
void menuChanged(HMENU menu);
void menuItemRemoved(HMENU menu, int index);
bool menuItemHot(HMENU menu, int index);

} // namespace detail

} // namespace plat
