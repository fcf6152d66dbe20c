/*
 * Turns a flat table of levelled rows into nested menus and looks key presses up in an accelerator
 * table. buildMenu makes one pass with a stack of the menus still open; findAccelerator takes the
 * first row that fits the key and the modifiers held.
 */
#include "platform/framework/MenuTable.h"

#include "platform/windows/Input.h"

#include <vector>

namespace plat {

HMENU buildMenu(std::span<const MenuEntry> table)
{
    HMENU root = CreatePopupMenu();
    // The menu each level's rows go into; a row opening a submenu pushes it.
    std::vector<HMENU> open{root};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const MenuEntry& row = table[i];
        const int depth = row.level + 1;
        // A row needs level + 1 open menus. A level 2 row right after a level 0 row needs 3 where
        // 2 are open, so the build fails; destroying the root takes the attached submenus along.
        if (row.level < 0 || depth > int(open.size())) {
            DestroyMenu(root);
            return nullptr;
        }
        open.resize(std::size_t(depth));
        HMENU into = open.back();
        const bool opens = i + 1 < table.size() && table[i + 1].level > row.level;
        // A level 0 row gets a popup even with no rows below it.
        if (opens || row.level == 0) {
            HMENU sub = CreatePopupMenu();
            AppendMenu(into, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), row.text ? row.text : u"");
            open.push_back(sub);
        } else if (row.text == nullptr) {
            AppendMenu(into, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(into, MF_STRING, row.id, row.text);
        }
    }
    return root;
}

WORD findAccelerator(std::span<const ACCEL> table, UINT vk)
{
    const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    BYTE mods = 0;
    if (down(VK_SHIFT))
        mods |= FSHIFT;
    if (down(VK_CONTROL))
        mods |= FCONTROL;
    if (down(VK_MENU))
        mods |= FALT;
    // The modifiers must be equal, not just included: Ctrl+Shift+S does not match a row for
    // Ctrl+S.
    for (const ACCEL& a : table)
        if ((a.fVirt & FVIRTKEY) && a.key == vk && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods)
            return a.cmd;
    return 0;
}

} // namespace plat
