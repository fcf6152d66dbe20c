/*
 * Keeps popup menus as lists of items and runs one open menu at a time. Handles are raw pointers
 * checked against a registry before use, and most calls go through findItem to reach an item by
 * position or command id. TrackPopupMenu puts a Tracking on its stack, points the shared tracking
 * pointer at it, shows a window and spins a nested event loop. Mouse and key handlers change the
 * hot item or call finish, which stores the result and quits that loop; the result is then
 * returned or posted to the owner. Edits made meanwhile call changed, which lays the open menu out
 * again.
 */
#include "platform/Menu.h"

#include "platform/Dc.h"
#include "platform/Edges.h"
#include "platform/Hooks.h"
#include "platform/Input.h"
#include "platform/Paint.h"
#include "platform/SysColors.h"
#include "platform/SysError.h"
#include "platform/WindowImpl.h"

#include <QEventLoop>

#include <map>
#include <memory>
#include <vector>

namespace plat {

struct MenuItem
{
    UINT flags = 0; // MF_ bits and MFS_DEFAULT
    UINT id = 0;
    // makeItem fills either this or id, so an item that opens a submenu has no command id of its
    // own.
    HMENU sub = nullptr;
    QString text;
    // For owner-drawn items, the text argument's pointer value, handed back to the owner when
    // measuring and drawing.
    std::uintptr_t data = 0;
    HBITMAP bitmap = nullptr; // MF_BITMAP items
    HBITMAP checkedMark = nullptr;
    HBITMAP uncheckedMark = nullptr;
};

struct Menu
{
    std::vector<MenuItem> items;
};

namespace {

// Owns the menus, keyed by their own address. The map is never freed, so handles can still be
// looked up during static destruction.
std::map<Menu*, std::unique_ptr<Menu>>& menus()
{
    static auto* m = new std::map<Menu*, std::unique_ptr<Menu>>;
    return *m;
}

// Only compares the address and never dereferences it, so a handle to a destroyed menu can be
// passed in and gives null.
Menu* liveMenu(HMENU m)
{
    return m && menus().count(m) ? m : nullptr;
}

// The menu and index of an item, by command id through submenus or by position.
std::pair<Menu*, int> findItem(HMENU menu, UINT item, UINT flags)
{
    Menu* m = liveMenu(menu);
    if (!m)
        return {nullptr, -1};
    // Positions count in the given menu only and never reach into submenus.
    if (flags & MF_BYPOSITION)
        return item < m->items.size() ? std::pair{m, int(item)} : std::pair<Menu*, int>{nullptr, -1};
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        // Popups and separators don't match by id; they can be reached by position only. The
        // search goes depth first in item order, so with duplicate ids the first one found wins.
        if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == item)
            return {m, int(i)};
        if (it.sub)
            if (auto r = findItem(it.sub, item, flags); r.first)
                return r;
    }
    return {nullptr, -1};
}

// The text argument has three meanings, picked by the flags: the owner's data, a bitmap handle or
// a string. Owner draw is tested first, so it wins if the bitmap flag is set too.
MenuItem makeItem(UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    MenuItem it;
    // The lookup mode belongs to the call, not to the item, so it isn't stored.
    it.flags = flags & ~(MF_BYPOSITION);
    if (flags & MF_POPUP)
        it.sub = liveMenu(reinterpret_cast<HMENU>(idOrPopup));
    else
        it.id = UINT(idOrPopup);
    if (flags & MF_OWNERDRAW)
        it.data = reinterpret_cast<std::uintptr_t>(text);
    else if (flags & MF_BITMAP)
        it.bitmap = reinterpret_cast<HBITMAP>(const_cast<char16_t*>(text));
    else if (text && !(flags & MF_SEPARATOR))
        it.text = QString::fromUtf16(text);
    return it;
}

// ---- the open menu ----

struct Tracking
{
    HMENU menu = nullptr;
    HWND window = nullptr;
    HWND owner = nullptr;
    UINT flags = 0;
    // Index of the highlighted item, or -1 for none.
    int hot = -1;
    bool done = false;
    bool picked = false;
    UINT command = 0;
    // Null until the nested loop is about to run; a finish before that only sets done.
    QEventLoop* loop = nullptr;
    std::vector<QRect> rects; // client coordinates
    Font font;
    Font bold;
};

// Points into TrackPopupMenu's stack frame and must be null again before that returns. Handlers
// test it to learn whether a menu is open.
Tracking* tracking = nullptr;

MenuHook& menuHook()
{
    static MenuHook h;
    return h;
}

// Left column for check marks. Text items reserve it twice, which leaves the same space on the
// right.
constexpr int kCheckColumn = 20;
constexpr int kSeparatorHeight = 8;

// Measures the items first and places them second, because each row gets the width of the widest.
// Text, separator, text with rows of 18, 8 and 18 start at y 3, 21 and 29 and end at 47; the 3
// pixel border makes the window 50 high.
void layout(Tracking& t)
{
    Menu* m = liveMenu(t.menu);
    t.rects.clear();
    if (!m)
        return;
    std::vector<QSize> sizes;
    int width = 80;
    const int textHeight = std::max<int>(18, t.font.metrics().tmHeight + 4);
    for (const MenuItem& it : m->items) {
        QSize s(0, textHeight);
        if (it.flags & MF_SEPARATOR) {
            s = QSize(0, kSeparatorHeight);
        } else if (it.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_MENU;
            mis.itemID = it.id;
            mis.itemData = it.data;
            // Preset, so an owner that sets only the width gets a normal row height.
            mis.itemHeight = UINT(textHeight);
            SendMessage(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            s = QSize(int(mis.itemWidth) + kCheckColumn, int(mis.itemHeight));
        } else if (it.flags & MF_BITMAP) {
            if (it.bitmap)
                s = QSize(it.bitmap->width() + kCheckColumn, std::max(textHeight, it.bitmap->height() + 2));
        } else {
            const Font& f = (it.flags & MFS_DEFAULT) ? t.bold : t.font;
            // The ampersand marks the mnemonic and must not count towards the width.
            s.setWidth(f.textWidth(QString(it.text).remove(u'&')) + kCheckColumn * 2);
        }
        width = std::max(width, s.width());
        sizes.push_back(s);
    }
    int y = 3;
    for (const QSize& s : sizes) {
        t.rects.emplace_back(3, y, width, s.height());
        y += s.height();
    }
    // The first layout runs before the window exists, and TrackPopupMenu then sizes the window
    // from the rects. Later layouts resize it in place.
    if (t.window) {
        RECT r{0, 0, width + 6, y + 3};
        SetWindowPos(t.window, nullptr, 0, 0, rectWidth(r), rectHeight(r),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(t.window, nullptr, TRUE);
    }
}

// Only the tracked menu is on screen, so edits to other menus, its submenus included, need no
// layout.
void changed(HMENU menu)
{
    if (tracking && tracking->menu == menu)
        layout(*tracking);
}

// Items with a submenu don't count, so picking one leaves the menu open.
bool selectable(const MenuItem& it)
{
    return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) && !it.sub;
}

// The first call decides: once done is set, a later cancel can't overwrite a picked command.
void finish(bool picked, UINT command)
{
    if (!tracking || tracking->done)
        return;
    tracking->done = true;
    tracking->picked = picked;
    tracking->command = command;
    if (tracking->loop)
        tracking->loop->quit();
}

// Takes -1 from itemAt or hot and does nothing. Separators and grayed items are ignored too, and
// the menu stays open.
void pick(int index)
{
    Menu* m = tracking ? liveMenu(tracking->menu) : nullptr;
    if (!m || index < 0 || index >= int(m->items.size()))
        return;
    const MenuItem& it = m->items[std::size_t(index)];
    if (selectable(it))
        finish(true, it.id);
}

int itemAt(const QPoint& client)
{
    for (std::size_t i = 0; i < tracking->rects.size(); ++i)
        if (tracking->rects[i].contains(client))
            return int(i);
    return -1;
}

void setHot(int i)
{
    // Mouse moves within one item end here, without a repaint.
    if (!tracking || tracking->hot == i)
        return;
    tracking->hot = i;
    InvalidateRect(tracking->window, nullptr, FALSE);
}

void paintMenu(HWND hwnd, Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    dc.fillRect(rc, GetSysColor(COLOR_MENU));
    DrawEdge(&dc, &rc, EDGE_RAISED, BF_RECT);
    Menu* m = tracking ? liveMenu(tracking->menu) : nullptr;
    if (!m)
        return;
    dc.setBkMode(TRANSPARENT);
    for (std::size_t i = 0; i < m->items.size() && i < tracking->rects.size(); ++i) {
        const MenuItem& it = m->items[i];
        const QRect q = tracking->rects[i];
        // QRect's right and bottom are inclusive, RECT's are exclusive. A rect at left 3 with
        // width 80 has right() 82, so the RECT ends at 83.
        RECT r{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
        const bool hot = int(i) == tracking->hot && !(it.flags & MF_SEPARATOR);
        const bool grayed = it.flags & (MF_GRAYED | MF_DISABLED);
        if (it.flags & MF_SEPARATOR) {
            RECT line{r.left + 1, r.top + 3, r.right - 1, r.top + 5};
            DrawEdge(&dc, &line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        // The owner paints the whole row, highlight and check mark included, guided by itemState.
        if (it.flags & MF_OWNERDRAW) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_MENU;
            dis.itemID = it.id;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (hot ? ODS_SELECTED : 0) | (grayed ? ODS_GRAYED : 0) |
                            ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0);
            // For menu items this field carries the menu handle, not a window.
            dis.hwndItem = tracking->menu;
            dis.hDC = &dc;
            dis.rcItem = r;
            dis.itemData = it.data;
            SendMessage(tracking->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        if (hot)
            dc.fillRect(r, GetSysColor(COLOR_HIGHLIGHT));
        dc.setTextColor(GetSysColor(grayed ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        // A custom mark can exist for the unchecked state as well; the built-in tick is drawn only
        // for checked items without a bitmap.
        HBITMAP mark = (it.flags & MF_CHECKED) ? it.checkedMark : it.uncheckedMark;
        if (mark) {
            Dc mem;
            mem.selectBitmap(*mark);
            dc.bitBlt(r.left + 2, r.top + (rectHeight(r) - mark->height()) / 2, mark->width(), mark->height(),
                      &mem, 0, 0, SRCCOPY);
        } else if (it.flags & MF_CHECKED) {
            const int cx = r.left + 6, cy = r.top + rectHeight(r) / 2;
            // Three copies of the stroke, each one pixel lower, make the tick thicker.
            for (int k = 0; k < 3; ++k) {
                dc.moveTo(cx, cy - 1 + k);
                dc.lineTo(cx + 2, cy + 1 + k);
                dc.lineTo(cx + 7, cy - 4 + k);
            }
        }
        if ((it.flags & MF_BITMAP) && it.bitmap) {
            Dc mem;
            mem.selectBitmap(*it.bitmap);
            dc.bitBlt(r.left + kCheckColumn, r.top + 1, it.bitmap->width(), it.bitmap->height(), &mem, 0, 0,
                      SRCCOPY);
            continue;
        }
        dc.selectFont((it.flags & MFS_DEFAULT) ? tracking->bold : tracking->font);
        RECT tr{r.left + kCheckColumn, r.top, r.right - 4, r.bottom};
        dc.drawText(it.text, &tr, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS);
    }
}

LRESULT menuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // Clicking the menu must not take activation away from the owner.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        if (tracking && tracking->window == hwnd)
            setHot(itemAt(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // The window holds the capture, so presses elsewhere arrive here too, with client
        // coordinates that may be negative. A press inside does nothing yet; the release picks.
        if (tracking && tracking->window == hwnd) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            if (!PtInRect(&rc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
                finish(false, 0); // a press outside closes the menu
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // The right button picks only if the caller asked for it. A release over no item gives -1,
        // which pick ignores, so letting go of the button that opened the menu doesn't close it.
        if (tracking && tracking->window == hwnd &&
            (msg == WM_LBUTTONUP || (tracking->flags & TPM_RIGHTBUTTON)))
            pick(itemAt(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window cancels the menu, since outside presses would no
        // longer be seen.
        if (tracking && tracking->window == hwnd && reinterpret_cast<HWND>(lParam) != hwnd)
            finish(false, 0);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done, because paintMenu fills the whole client area itself.
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paintMenu(hwnd, *dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Wraps at both ends and skips separators, but stops on grayed items. With 4 items, down from 3
// gives 4 % 4 = 0, and up from 0 gives -1, which the added n turns into 3. With nothing hot, down
// starts at the first item and up at the last. At most n tries, so a menu of separators ends the
// loop unchanged.
void moveHot(int step)
{
    Menu* m = liveMenu(tracking->menu);
    const int n = m ? int(m->items.size()) : 0;
    const int start = tracking->hot >= 0 ? tracking->hot : step > 0 ? -1 : n;
    for (int k = 1; k <= n; ++k) {
        const int i = ((start + step * k) % n + n) % n;
        if (!(m->items[std::size_t(i)].flags & MF_SEPARATOR)) {
            setHot(i);
            return;
        }
    }
}

// Case is ignored and the first item with the letter wins. True means a match was found, even if
// that item is grayed and pick did nothing.
bool mnemonicPick(QChar c)
{
    Menu* m = liveMenu(tracking->menu);
    const QChar ch = c.toCaseFolded();
    for (std::size_t i = 0; m && i < m->items.size(); ++i) {
        const QString& t = m->items[i].text;
        const qsizetype amp = t.indexOf(u'&');
        if (amp >= 0 && amp + 1 < t.size() && t[amp + 1].toCaseFolded() == ch) {
            pick(int(i));
            return true;
        }
    }
    return false;
}

bool menuKeys(MSG& msg)
{
    if (!tracking)
        return false;
    // Message filter hooks see the key first and can swallow it.
    if (CallMsgFilter(&msg, MSGF_MENU))
        return true;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        switch (msg.wParam) {
        case VK_DOWN:
            moveHot(1);
            break;
        case VK_UP:
            moveHot(-1);
            break;
        case VK_RETURN:
            pick(tracking->hot);
            break;
        case VK_ESCAPE:
        case VK_MENU:
            finish(false, 0);
            break;
        default:
            // The loop translates keys itself: letters and digits pick by mnemonic.
            if ((msg.wParam >= 'A' && msg.wParam <= 'Z') || (msg.wParam >= '0' && msg.wParam <= '9'))
                mnemonicPick(QChar(char16_t(msg.wParam)));
            break;
        }
    } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        mnemonicPick(QChar(char16_t(msg.wParam)));
    }
    return true; // the open menu takes every key
}

} // namespace

HMENU CreatePopupMenu()
{
    auto m = std::make_unique<Menu>();
    // The address is taken before the move empties the pointer; it serves as both map key and
    // handle.
    Menu* raw = m.get();
    menus().emplace(raw, std::move(m));
    return raw;
}

BOOL DestroyMenu(HMENU menu)
{
    Menu* m = liveMenu(menu);
    if (!m)
        return FALSE;
    // Submenus go first, while the parent's item list still exists. One destroyed earlier just
    // fails the lookup in the nested call. Erasing other map entries leaves this menu in place.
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
    changed(menu);
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    Menu* m = liveMenu(menu);
    if (!m)
        return FALSE;
    // By position, a position past the end appends; by command, the item must exist.
    Menu* target = m;
    std::size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        if (item < m->items.size())
            at = item;
    } else {
        auto [owner, i] = findItem(menu, item, MF_BYCOMMAND);
        if (!owner)
            return FALSE;
        // The item found by id may sit in a submenu; the new one then goes in front of it there,
        // not into the menu passed in.
        target = owner;
        at = std::size_t(i);
    }
    target->items.insert(target->items.begin() + std::ptrdiff_t(at), makeItem(flags, idOrPopup, text));
    changed(menu);
    changed(target);
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    auto [m, i] = findItem(menu, item, flags);
    if (!m)
        return FALSE;
    MenuItem& it = m->items[std::size_t(i)];
    MenuItem fresh = makeItem(flags, idOrPopup, text);
    // Only the mark bitmaps survive a modify. Text, data and state come from the new arguments, so
    // a checked item loses its check unless the flags repeat it. A replaced submenu isn't
    // destroyed.
    fresh.checkedMark = it.checkedMark;
    fresh.uncheckedMark = it.uncheckedMark;
    it = fresh;
    changed(menu);
    changed(m);
    return TRUE;
}

namespace {

BOOL removeItem(HMENU menu, UINT item, UINT flags, bool destroySub)
{
    auto [m, i] = findItem(menu, item, flags);
    if (!m)
        return FALSE;
    // Read before the erase, which destroys the item.
    HMENU sub = m->items[std::size_t(i)].sub;
    m->items.erase(m->items.begin() + i);
    // DeleteMenu destroys the submenu; RemoveMenu leaves it alive, and the caller has to destroy
    // it or attach it again.
    if (destroySub && sub)
        DestroyMenu(sub);
    // Keeps the hot index inside the shortened list: with the last of 3 items hot, removing one
    // leaves 2 and index 2 is reset.
    if (tracking && tracking->menu == m && tracking->hot >= int(m->items.size()))
        tracking->hot = -1;
    changed(menu);
    changed(m);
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
    // The enable argument holds both the lookup mode and the new state. The previous state is
    // returned, or UINT(-1) if there is no such item.
    auto [m, i] = findItem(menu, item, enable);
    if (!m)
        return UINT(-1);
    MenuItem& it = m->items[std::size_t(i)];
    const UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    changed(m);
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    auto [m, i] = findItem(menu, item, check);
    if (!m)
        return DWORD(-1);
    MenuItem& it = m->items[std::size_t(i)];
    const DWORD old = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
    changed(m);
    return old;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    Menu* m = liveMenu(menu);
    if (!m)
        return FALSE;
    int index = -1;
    // UINT(-1) matches no index, so the loop below clears the default from each item.
    if (item != UINT(-1)) {
        auto [owner, i] = findItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
        // Only direct items can be the default; an id found in a submenu is refused, as is one not
        // found.
        if (owner != m)
            return FALSE;
        index = i;
    }
    for (std::size_t k = 0; k < m->items.size(); ++k)
        m->items[k].flags =
            int(k) == index ? (m->items[k].flags | MFS_DEFAULT) : (m->items[k].flags & ~MFS_DEFAULT);
    changed(m);
    return TRUE;
}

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
    changed(m);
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
    // Popup items have no command id and give the same result as a bad position.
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
    if (tracking && tracking->menu == m && tracking->hot == i)
        state |= MF_HILITE;
    // The submenu's item count goes above the low byte: 3 items add 0x300.
    if (it.sub)
        state |= UINT(GetMenuItemCount(it.sub)) << 8;
    return state;
}

QString menuString(HMENU menu, UINT item, UINT flags)
{
    auto [m, i] = findItem(menu, item, flags);
    return m ? m->items[std::size_t(i)].text : QString();
}

int GetMenuString(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags)
{
    const QString s = menuString(menu, item, flags);
    // Without a usable buffer, returns the full length, not counting the terminator.
    if (!buffer || size <= 0)
        return int(s.size());
    // Leaves room for the terminator: 10 characters into a buffer of 8 copies 7 and puts the zero
    // at index 7.
    const int n = std::min<int>(int(s.size()), size - 1);
    std::copy_n(s.utf16(), n, buffer);
    buffer[n] = 0;
    return n;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    Menu* m = liveMenu(menu);
    if (!m || position < 0 || position >= int(m->items.size()))
        return nullptr;
    return m->items[std::size_t(position)].sub;
}

// The hook runs once per opened menu, after the window is shown and before the loop starts.
void setMenuHook(MenuHook hook)
{
    menuHook() = std::move(hook);
}

HWND openMenuWindow()
{
    return tracking && !tracking->done ? tracking->window : nullptr;
}

BOOL EndMenu()
{
    if (!tracking)
        return FALSE;
    // Only ends the loop; the window is destroyed when TrackPopupMenu gets control back.
    finish(false, 0);
    return TRUE;
}

BOOL GetMenuItemRect(HWND, HMENU menu, UINT position, RECT* rect)
{
    if (!tracking || tracking->menu != menu || !rect || position >= tracking->rects.size())
        return FALSE;
    const QRect q = tracking->rects[position];
    POINT tl{q.left(), q.top()};
    ClientToScreen(tracking->window, &tl);
    *rect = RECT{tl.x, tl.y, tl.x + q.width(), tl.y + q.height()};
    return TRUE;
}

UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    // A second menu can't open while one is tracked, as there is only one tracking pointer.
    if (!liveMenu(menu) || !IsWindow(owner) || tracking) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    static bool registered = false;
    if (!registered) {
        registered = true;
        WNDCLASS wc;
        wc.style = CS_SAVEBITS | CS_DBLCLKS;
        wc.lpfnWndProc = menuWindowProc;
        wc.lpszClassName = u"#32768";
        RegisterClass(&wc);
    }
    const bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
        // Sent before the layout, so items the owner adds or changes in its handler are measured.
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    }
    Tracking t;
    t.menu = menu;
    t.owner = owner;
    t.flags = flags;
    LogFont bold = t.font.logFont();
    bold.lfWeight = 700;
    t.bold = Font(bold);
    // Must be set before the window exists, since its procedure and painting read it.
    tracking = &t;
    TranslatorScope keys(menuKeys);
    layout(t);
    int width = 86, height = 6;
    for (const QRect& r : t.rects) {
        width = std::max(width, r.width() + 6);
        // Agrees with layout: a last row at y 29, 18 high, has bottom() 46, and 46 + 4 gives the
        // same 50.
        height = std::max(height, r.bottom() + 4);
    }
    if (flags & TPM_RIGHTALIGN)
        x -= width;
    else if (flags & TPM_CENTERALIGN)
        x -= width / 2;
    t.window = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"#32768", nullptr,
                              WS_POPUP, x, y, width, height, owner, nullptr, nullptr, nullptr);
    if (t.window) {
        ShowWindow(t.window, SW_SHOWNA);
        SetCapture(t.window);
        if (menuHook())
            menuHook()(menu, t.window);
        // The hook may already have ended the menu. Quitting a loop that isn't running has no
        // effect, so exec would then wait for another event to finish it.
        if (!t.done) {
            QEventLoop loop;
            t.loop = &loop;
            loop.exec();
            t.loop = nullptr;
        }
        HWND w = t.window;
        // Cleared before the capture is released, so the window's own capture change no longer
        // matches and isn't taken for a cancel.
        t.window = nullptr;
        if (GetCapture() == w)
            ReleaseCapture();
        DestroyWindow(w);
    }
    // Cleared before the exit message, so the owner can open another menu from its handler.
    tracking = nullptr;
    // The owner may have been destroyed while the loop ran.
    if (notify && IsWindow(owner))
        SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    if (!t.picked)
        return 0;
    if (flags & TPM_RETURNCMD)
        return t.command;
    // Posted, so the command runs after this call has returned to the caller.
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(t.command), 0), 0);
    return TRUE;
}

} // namespace plat
