// Menus built by handle: items by command id or by position, their states and submenus.
#include "platform/menus/MenuImpl.h"

#include <map>
#include <memory>

namespace plat {

namespace {

// Owns all menus, keyed by the raw pointer that callers hold as the handle. A handle can thus be
// checked by looking up its address, without reading memory that may already be freed. The map is
// allocated once and not destroyed at exit, so static destructors can still call menu functions.
std::map<Menu*, std::unique_ptr<Menu>>& menus()
{
    static auto* m = new std::map<Menu*, std::unique_ptr<Menu>>;
    return *m;
}

// The flags decide how the two untyped arguments are read. With MF_POPUP the first is a menu
// handle and the id stays 0, otherwise it is the command id.
MenuItem makeItem(UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    MenuItem it;
    // MF_BYPOSITION tells how a call finds its item and is no property of the item, so it is not
    // stored.
    it.flags = flags & ~(MF_BYPOSITION);
    if (flags & MF_POPUP)
        it.sub = detail::liveMenu(reinterpret_cast<HMENU>(idOrPopup));
    else
        it.id = UINT(idOrPopup);
    // The order matters: for owner-drawn and bitmap items the pointer is not a string and must not
    // reach fromUtf16. MF_OWNERDRAW wins when both bits are set, and a separator keeps no text.
    if (flags & MF_OWNERDRAW)
        it.data = reinterpret_cast<std::uintptr_t>(text);
    else if (flags & MF_BITMAP)
        it.bitmap = reinterpret_cast<HBITMAP>(const_cast<char16_t*>(text));
    else if (text && !(flags & MF_SEPARATOR))
        it.text = QString::fromUtf16(text);
    return it;
}

void menuItemsChanged(HMENU menu)
{
    detail::menuChanged(menu);
}

} // namespace

namespace detail {

Menu* liveMenu(HMENU m)
{
    return m && menus().count(m) ? m : nullptr;
}

// The menu returned is the one that holds the item, which for a search by command may be a submenu
// far below the one passed in. The index counts within that menu and holds only until its items
// change.
std::pair<Menu*, int> findItem(HMENU menu, UINT item, UINT flags)
{
    Menu* m = liveMenu(menu);
    if (!m)
        return {nullptr, -1};
    if (flags & MF_BYPOSITION)
        return item < m->items.size() ? std::pair{m, int(item)} : std::pair<Menu*, int>{nullptr, -1};
    // Depth first in item order, so with a duplicate id the first one met wins, even if it lies in
    // a submenu above a direct item. Separators are passed over, so one stored with id 0 does not
    // answer a search for command 0. An item with a submenu is entered but is not itself found by
    // id.
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == item)
            return {m, int(i)};
        if (it.sub)
            if (auto r = findItem(it.sub, item, flags); r.first)
                return r;
    }
    return {nullptr, -1};
}

} // namespace detail

using detail::findItem;
using detail::liveMenu;

HMENU CreatePopupMenu()
{
    auto m = std::make_unique<Menu>();
    Menu* raw = m.get();
    menus().emplace(raw, std::move(m));
    return raw;
}

// Submenus go first, while this menu's item list still exists to name them. Erasing them from the
// registry leaves this menu's entry intact, so the loop stays valid. A submenu that is already
// gone is turned away by liveMenu().
BOOL DestroyMenu(HMENU menu)
{
    Menu* m = liveMenu(menu);
    if (!m)
        return FALSE;
    for (const MenuItem& it : m->items)
        if (it.sub)
            DestroyMenu(it.sub);
    menus().erase(m);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return liveMenu(menu) != nullptr;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    Menu* m = liveMenu(menu);
    if (!m)
        return FALSE;
    m->items.push_back(makeItem(flags, idOrPopup, text));
    menuItemsChanged(menu);
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    Menu* m = liveMenu(menu);
    if (!m)
        return FALSE;
    // By position, a position past the end appends; by command, the item must exist.
    Menu* target = m;
    // With three items, position 1 inserts before the second and position 9 leaves this at 3, the
    // end. By command, the new item goes before the one found, in the menu that holds it.
    std::size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        if (item < m->items.size())
            at = item;
    } else {
        auto [owner, i] = findItem(menu, item, MF_BYCOMMAND);
        if (!owner)
            return FALSE;
        target = owner;
        at = std::size_t(i);
    }
    target->items.insert(target->items.begin() + std::ptrdiff_t(at), makeItem(flags, idOrPopup, text));
    // The menu named by the caller and the one that really changed are both reported. They differ
    // when the command was found in a submenu.
    menuItemsChanged(menu);
    menuItemsChanged(target);
    return TRUE;
}

// The flags both address the item and become its new state, so a check or default bit not passed
// again is lost. Only the two check mark bitmaps are always carried over.
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    auto [m, i] = findItem(menu, item, flags);
    if (!m)
        return FALSE;
    MenuItem& it = m->items[std::size_t(i)];
    MenuItem fresh = makeItem(flags, idOrPopup, text);
    // An item the owner now draws keeps its text for GetMenuString and its access key.
    if ((flags & MF_OWNERDRAW) && fresh.id == it.id && fresh.sub == it.sub)
        fresh.text = it.text;
    fresh.checkedMark = it.checkedMark;
    fresh.uncheckedMark = it.uncheckedMark;
    it = fresh;
    menuItemsChanged(menu);
    menuItemsChanged(m);
    return TRUE;
}

namespace {

// The submenu handle is saved before the erase, and the item leaves the list before its submenu is
// destroyed, so the list does not hold a dead handle. The removal is reported with the old index,
// ahead of the general change notices.
BOOL removeItem(HMENU menu, UINT item, UINT flags, bool destroySub)
{
    auto [m, i] = findItem(menu, item, flags);
    if (!m)
        return FALSE;
    HMENU sub = m->items[std::size_t(i)].sub;
    m->items.erase(m->items.begin() + i);
    if (destroySub && sub)
        DestroyMenu(sub);
    detail::menuItemRemoved(m, i);
    menuItemsChanged(menu);
    menuItemsChanged(m);
    return TRUE;
}

} // namespace

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags)
{
    return removeItem(menu, item, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags)
{
    return removeItem(menu, item, flags, false);
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    auto [m, i] = findItem(menu, item, enable);
    if (!m)
        return UINT(-1);
    MenuItem& it = m->items[std::size_t(i)];
    const UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, and MF_ENABLED, being 0, clears them. Flags of 0x0009
    // (checked and grayed) with MF_DISABLED passed become 0x000A, and the call returns 0x0001.
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    menuItemsChanged(m);
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    // The one argument carries both the addressing and the new state: 0x0408 means by position and
    // checked.
    auto [m, i] = findItem(menu, item, check);
    if (!m)
        return DWORD(-1);
    MenuItem& it = m->items[std::size_t(i)];
    const DWORD old = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
    menuItemsChanged(m);
    return old;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    Menu* m = liveMenu(menu);
    if (!m)
        return FALSE;
    int index = -1;
    // The default must be a direct item of this menu. A command found only in a submenu gives
    // another owner and is refused before any flag changes. An index left at -1 matches no item,
    // so the loop below clears the default everywhere.
    if (item != UINT(-1)) {
        auto [owner, i] = findItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
        if (owner != m)
            return FALSE;
        index = i;
    }
    for (std::size_t k = 0; k < m->items.size(); ++k)
        m->items[k].flags =
            int(k) == index ? (m->items[k].flags | MFS_DEFAULT) : (m->items[k].flags & ~MFS_DEFAULT);
    menuItemsChanged(m);
    return TRUE;
}

// Returns the first item marked as default. One that opens a submenu has no command id and gives 0
// when asked by id.
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT)
{
    Menu* m = liveMenu(menu);
    for (std::size_t k = 0; m && k < m->items.size(); ++k)
        if (m->items[k].flags & MFS_DEFAULT)
            return byPosition ? UINT(k) : m->items[k].id;
    return UINT(-1);
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked)
{
    auto [m, i] = findItem(menu, item, flags);
    if (!m)
        return FALSE;
    m->items[std::size_t(i)].uncheckedMark = unchecked;
    m->items[std::size_t(i)].checkedMark = checked;
    menuItemsChanged(m);
    return TRUE;
}

int GetMenuItemCount(HMENU menu)
{
    Menu* m = liveMenu(menu);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    Menu* m = liveMenu(menu);
    if (!m || position < 0 || position >= int(m->items.size()) || m->items[std::size_t(position)].sub)
        return UINT(-1);
    return m->items[std::size_t(position)].id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    auto [m, i] = findItem(menu, item, flags);
    if (!m)
        return UINT(-1);
    const MenuItem& it = m->items[std::size_t(i)];
    UINT state = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP |
                             MF_POPUP | MFS_DEFAULT);
    // The highlight belongs to the open menu and is not taken from the stored flags, so it is
    // asked for on each call.
    if (detail::menuItemHot(m, i))
        state |= MF_HILITE;
    // The number of submenu entries goes in from bit 8 upwards: a plain popup item with five
    // entries gives 0x0510.
    if (it.sub)
        state |= UINT(GetMenuItemCount(it.sub)) << 8;
    return state;
}

QString menuString(HMENU menu, UINT item, UINT flags)
{
    auto [m, i] = findItem(menu, item, flags);
    return m ? m->items[std::size_t(i)].text : QString();
}

// Without a usable buffer nothing is written and the result is the text length in UTF-16 units,
// without a terminator. A missing item counts as empty text.
int GetMenuString(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags)
{
    const QString s = menuString(menu, item, flags);
    return buffer && size > 0 ? copyOut(s, buffer, size) : int(s.size());
}

HMENU GetSubMenu(HMENU menu, int position)
{
    Menu* m = liveMenu(menu);
    if (!m || position < 0 || position >= int(m->items.size()))
        return nullptr;
    return m->items[std::size_t(position)].sub;
}

} // namespace plat
