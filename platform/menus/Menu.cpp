// The open menu: a popup and the submenus that cascade from it, each in a window of its own.
#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/MenuImpl.h"
#include "platform/menus/OwnerDrawnItems.h"
#include "platform/system/SysError.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"
#include "platform/windows/WindowImpl.h"

#include <QEventLoop>

#include <algorithm>
#include <vector>

namespace plat {

using detail::liveMenu;

namespace {

// One shown menu: the popup itself, or a submenu opened from an item of the level before it.
struct Level
{
    // The handle is looked up again through liveMenu at each use, because the owner can destroy
    // the menu while it is shown.
    HMENU menu = nullptr;
    // Null while the level is being laid out; layoutMenu resizes a window only once there is one.
    HWND window = nullptr;
    // Index of the lit item, or -1 for none. It may be a separator under the pointer, which
    // paintMenu leaves unlit.
    int hot = -1;
    int opener = -1;          // the item of the level before that opened this one
    // One rectangle per item, in the same order as the menu's items, so an index found here is
    // also an item index.
    std::vector<QRect> rects; // client coordinates
    int shortcutAt = 0;       // where the shortcut column starts, from an item's left
};

// State of the one menu being tracked. It lives on TrackPopupMenu's stack, and the rest of the
// code reaches it through the tracking pointer. The last level is the deepest submenu, and keys
// act on that one.
struct Tracking
{
    std::vector<Level> levels;
    HWND owner = nullptr;
    UINT flags = 0;
    // Set once by finish. The levels stay in place after that until TrackPopupMenu takes them
    // down, so code that resumes after a message to the owner tests this as well as the pointer.
    bool done = false;
    bool picked = false;
    UINT command = 0;
    // Null until the event loop is about to run; finish can be called before that.
    QEventLoop* loop = nullptr;
    Font font;
    Font bold;
    std::function<int(POINT)> titleAt; // a menu-bar popup's titles; empty otherwise
    // The title this popup belongs to; pointing at it does not count as moving to another title.
    int ownTitle = -1;
};

// Null when no menu is open. Messages sent to the owner can end the menu, so this is tested again
// after such calls.
Tracking* tracking = nullptr;
// Kept outside Tracking because it is read after TrackPopupMenu has returned and its state is
// gone.
MenuBarExit barExit; // how the last menu-bar popup was left
// Handed over by setMenuBarTitles and taken by the next TrackPopupMenu call, whether or not that
// call opens a menu.
std::function<int(POINT)> nextTitleAt;
int nextOwnTitle = -1;

MenuHook& menuHook()
{
    // Built on first use, so a hook can be set even while other static objects are still being
    // initialised.
    static MenuHook h;
    return h;
}

// Kept free at both sides of an item's text: on the left for the check mark, on the right for the
// submenu arrow.
constexpr int kCheckColumn = 20;
constexpr int kShortcutGap = 12; // between the widest label and the shortcut column
constexpr int kSeparatorHeight = 8;
constexpr UINT_PTR kSubmenuTimer = 1;
// The class name Windows itself uses for its menu windows.
constexpr const char16_t* kMenuClass = u"#32768";

// Gives -1 when no menu is tracked and for a window that has already left the levels, which is how
// late messages to a closing window are recognised.
int levelOfWindow(HWND hwnd)
{
    for (std::size_t i = 0; tracking && i < tracking->levels.size(); ++i)
        if (tracking->levels[i].window == hwnd)
            return int(i);
    return -1;
}

// The deepest level that shows `menu`.
int levelOfMenu(HMENU menu)
{
    // Searches from the end because the same menu handle may be shown at more than one level.
    for (int i = tracking ? int(tracking->levels.size()) - 1 : -1; i >= 0; --i)
        if (tracking->levels[std::size_t(i)].menu == menu)
            return i;
    return -1;
}

Level* deepest()
{
    return tracking && !tracking->levels.empty() ? &tracking->levels.back() : nullptr;
}

// The level must exist if it is not negative; the index may be anything. The pointer leads into
// the menu's own item list, so it must not be used after a message to the owner, who may change
// that list.
const MenuItem* itemOf(int level, int index)
{
    if (level < 0 || index < 0)
        return nullptr;
    Menu* m = liveMenu(tracking->levels[std::size_t(level)].menu);
    return m && index < int(m->items.size()) ? &m->items[std::size_t(index)] : nullptr;
}

bool enabled(const MenuItem& it)
{
    // Separators count as disabled here, so pick ignores them without a test of its own.
    return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

bool opensSubmenu(const MenuItem* it)
{
    // Accepts null, so the result of itemOf can be passed straight in, even for index -1. A grayed
    // item keeps its arrow but does not open.
    return it && it->sub && enabled(*it);
}

// An item's text is its label, then after a tab its shortcut.
QString labelOf(const MenuItem& it)
{
    return it.text.section(u'\t', 0, 0);
}

QString shortcutOf(const MenuItem& it)
{
    // Everything after the first tab, further tabs included; text without a tab gives an empty
    // string.
    return it.text.section(u'\t', 1);
}

// Measures the items, then stacks their rectangles from y = 3, leaving a border of 3 pixels on
// each side. It needs tracking to be set, for the fonts and for the owner that measures
// owner-drawn items. A dead menu leaves the level with no rectangles.
void layoutMenu(Level& level)
{
    Tracking& t = *tracking;
    Menu* m = liveMenu(level.menu);
    level.rects.clear();
    if (!m)
        return;
    std::vector<QSize> sizes;
    int width = 80, labels = 0, shortcuts = 0;
    // A font 16 pixels high gives rows of 20; one of 13 gives the minimum of 18.
    const int textHeight = std::max<int>(18, t.font.metrics().tmHeight + 4);
    for (const MenuItem& it : m->items) {
        QSize s(0, textHeight);
        if (it.flags & MF_SEPARATOR) {
            s = QSize(0, kSeparatorHeight);
        } else if (it.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_MENU;
            mis.itemID = ownerDrawItemId(it.id, it.sub);
            mis.itemData = it.data;
            // Offered as the default height, so an owner that sets only the width still gets a
            // normal row.
            mis.itemHeight = UINT(textHeight);
            SendMessage(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            if (!liveMenu(level.menu))
                return; // destroyed by the owner as it measured
            // The owner's width does not include the check column, so it is added here.
            s = QSize(int(mis.itemWidth) + kCheckColumn, int(mis.itemHeight));
        } else if (it.flags & MF_BITMAP) {
            if (it.bitmap)
                s = QSize(it.bitmap->width() + kCheckColumn, std::max(textHeight, it.bitmap->height() + 2));
        } else {
            // Measured in the item's own font: a bold default item is wider.
            const Font& f = (it.flags & MFS_DEFAULT) ? t.bold : t.font;
            // Ampersands mark mnemonics and take no room when drawn, so they are removed before
            // measuring. Labels and shortcuts are maximised apart, because each has its own
            // column.
            labels = std::max(labels, f.textWidth(labelOf(it).remove(u'&')));
            shortcuts = std::max(shortcuts, f.textWidth(shortcutOf(it).remove(u'&')));
        }
        width = std::max(width, s.width());
        sizes.push_back(s);
    }
    level.shortcutAt = kCheckColumn + labels + kShortcutGap;
    // With labels up to 100 pixels and shortcuts up to 40, the shortcut column starts at 20 + 100
    // + 12 = 132 and the width is 132 + 40 + 20 = 192. Without shortcuts the gap goes too, and the
    // width is 140.
    width =
        std::max(width, kCheckColumn + labels + (shortcuts ? kShortcutGap + shortcuts : 0) + kCheckColumn);
    int y = 3;
    for (const QSize& s : sizes) {
        level.rects.emplace_back(3, y, width, s.height());
        y += s.height();
    }
    // True when an open menu is changed: its window keeps its place and takes the new size.
    if (level.window) {
        SetWindowPos(level.window, nullptr, 0, 0, width + 6, y + 3,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(level.window, nullptr, TRUE);
    }
}

// Gives the size layoutMenu would set, for a level that has no window yet.
QSize windowSize(const Level& level)
{
    int width = 86, height = 6;
    for (const QRect& r : level.rects) {
        width = std::max(width, r.width() + 6);
        // QRect's bottom is the last row inside it, hence 4 and not 3. One item of 18 at y = 3 has
        // bottom 20, so the height is 24: the item and two borders. A menu without items gives 86
        // by 6.
        height = std::max(height, r.bottom() + 4);
    }
    return {width, height};
}

// Ends tracking but destroys nothing: TrackPopupMenu cleans up once its loop returns. The first
// call decides the result, so a capture loss that follows a pick cannot undo the pick.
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

void setHot(int level, int i)
{
    Level& l = tracking->levels[std::size_t(level)];
    if (l.hot == i)
        return;
    // Items are lit only by painting, so the window is redrawn whenever this changes.
    l.hot = i;
    InvalidateRect(l.window, nullptr, FALSE);
}

// Closes the submenus from `level` on.
void closeFrom(int level)
{
    // The root level stays, even for level 0, because TrackPopupMenu owns its window and its end.
    while (tracking && int(tracking->levels.size()) > std::max(level, 1)) {
        HWND w = tracking->levels.back().window;
        // Removed before its window is destroyed, so messages sent during the destruction find no
        // level for that window.
        tracking->levels.pop_back();
        DestroyWindow(w);
    }
    // A timer still running on the level that is now deepest could open again what was just
    // closed.
    if (Level* d = deepest())
        KillTimer(d->window, kSubmenuTimer);
}

void moveHot(int level, int step);

// Opens the submenu of an item beside it, on the right unless the screen ends there.
void openSubmenu(int level, int index, bool selectFirst)
{
    // Leaves this level as the deepest one, which the check after the message below relies on.
    closeFrom(level + 1);
    const MenuItem* it = itemOf(level, index);
    if (!opensSubmenu(it))
        return;
    // Copied now, because the item may be gone once the owner has handled the message.
    HMENU sub = it->sub;
    KillTimer(tracking->levels[std::size_t(level)].window, kSubmenuTimer);
    setHot(level, index);
    if (!(tracking->flags & TPM_NONOTIFY))
        SendMessage(tracking->owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                    MAKELPARAM(index, FALSE));
    // The owner may have taken the item away meanwhile, or the submenu with it.
    if (!tracking || tracking->done || !liveMenu(sub) || int(tracking->levels.size()) != level + 1)
        return;
    // Fetched afresh: the owner may have rebuilt the item list, leaving the earlier pointer
    // dangling or another item at this index.
    if (const MenuItem* now = itemOf(level, index); !now || now->sub != sub)
        return;
    Level next;
    next.menu = sub;
    next.opener = index;
    layoutMenu(next);
    const QSize size = windowSize(next);
    const Level& from = tracking->levels[std::size_t(level)];
    RECT parent, work;
    GetWindowRect(from.window, &parent);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    POINT item{0, from.rects[std::size_t(index)].top()};
    ClientToScreen(from.window, &item);
    // Overlaps the parent by its 3 pixel border. With a parent from 200 to 350, a submenu 120 wide
    // and a work area ending at 400, x = 347 would reach 467, so it flips to 203 - 120 = 83.
    int x = parent.right - 3;
    if (x + size.width() > work.right)
        x = parent.left + 3 - size.width();
    // Three pixels up, so that the submenu's first item lines up with its opener. The top limit is
    // applied last, so a submenu taller than the work area starts at the top and runs off the
    // bottom.
    const int y = std::max(int(work.top), std::min(int(item.y) - 3, int(work.bottom) - size.height()));
    next.window =
        CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kMenuClass, nullptr, WS_POPUP, x,
                       y, size.width(), size.height(), tracking->owner, nullptr, nullptr, nullptr);
    if (!next.window)
        return;
    // Added only now that the window exists, so a failed creation leaves the levels as they were.
    tracking->levels.push_back(std::move(next));
    ShowWindow(tracking->levels.back().window, SW_SHOWNA);
    if (selectFirst)
        moveHot(level + 1, 1);
}

// A click or Enter on an item: a command ends the whole menu, a submenu opens at once (by key
// with its first item lit).
void pick(int level, int index, bool byKey)
{
    const MenuItem* it = itemOf(level, index);
    if (opensSubmenu(it)) {
        // A submenu already open from this item is kept, so a click on its opener neither closes
        // nor rebuilds it.
        const bool open = level + 1 < int(tracking->levels.size()) &&
                          tracking->levels[std::size_t(level) + 1].opener == index;
        if (!open)
            openSubmenu(level, index, byKey);
        else if (byKey && tracking->levels.back().hot < 0)
            moveHot(level + 1, 1);
    } else if (it && enabled(*it) && !it->sub) {
        // Disabled items and separators reach neither branch: the menu stays open and nothing is
        // reported.
        finish(true, it->id);
    }
}

// The level and item under a screen point, the deepest level first.
std::pair<int, int> hit(POINT screen)
{
    // Submenus overlap the level before them, so the deepest window must be asked first.
    for (int l = int(tracking->levels.size()) - 1; l >= 0; --l) {
        const Level& level = tracking->levels[std::size_t(l)];
        RECT r;
        GetWindowRect(level.window, &r);
        if (!PtInRect(&r, screen))
            continue;
        POINT c = screen;
        ScreenToClient(level.window, &c);
        for (std::size_t i = 0; i < level.rects.size(); ++i)
            if (level.rects[i].contains(QPoint(c.x, c.y)))
                return {l, int(i)};
        // Inside the window but on its border: still part of the menu, so a press there does not
        // close it.
        return {l, -1};
    }
    return {-1, -1};
}

UINT menuShowDelay()
{
    UINT delay = 0;
    SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
    return delay;
}

// The pointer came to rest on an item: after the menu delay its submenu opens, and a submenu
// of another item closes.
void hover(int level, int index)
{
    // Over a submenu, the items that lead to it stay lit and nothing waits to close it.
    for (int l = 0; l < level; ++l) {
        // Puts the highlight back on the opener if the pointer crossed other items on its way to
        // the submenu.
        setHot(l, tracking->levels[std::size_t(l) + 1].opener);
        KillTimer(tracking->levels[std::size_t(l)].window, kSubmenuTimer);
    }
    const Level& here = tracking->levels[std::size_t(level)];
    if (here.hot == index)
        return;
    // Lit at once; only the opening and closing wait. The timer handler reads the lit item when it
    // fires, so a timer started for one item acts on whichever is lit by then.
    setHot(level, index);
    const bool openOne = level + 1 < int(tracking->levels.size());
    if (openOne && tracking->levels[std::size_t(level) + 1].opener == index)
        KillTimer(here.window, kSubmenuTimer);
    else if (openOne || opensSubmenu(itemOf(level, index)))
        SetTimer(here.window, kSubmenuTimer, menuShowDelay());
}

void delayEnded(int level)
{
    Level& here = tracking->levels[std::size_t(level)];
    // Window timers repeat, so it is stopped before acting to make it fire once.
    KillTimer(here.window, kSubmenuTimer);
    // The pointer came back to the opener before the delay ran out, so its submenu stays.
    if (level + 1 < int(tracking->levels.size()) &&
        tracking->levels[std::size_t(level) + 1].opener == here.hot)
        return;
    closeFrom(level + 1);
    if (opensSubmenu(itemOf(level, here.hot)))
        openSubmenu(level, here.hot, false);
}

void drawSubmenuArrow(Dc& dc, const RECT& r, COLORREF color)
{
    dc.selectPen(Pen(PS_SOLID, 1, color));
    const int x = r.right - 12, cy = r.top + rectHeight(r) / 2;
    // Four upright lines, each shorter than the one before. As GDI lines leave out their end
    // point, they cover 7, 5, 3 and 1 rows around cy and form a triangle pointing right.
    for (int k = 0; k < 4; ++k) {
        dc.moveTo(x + k, cy - 3 + k);
        dc.lineTo(x + k, cy + 4 - k);
    }
}

void paintMenu(HWND hwnd, Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Covers the whole client area, which is why the window procedure can skip erasing.
    dc.fillRect(rc, GetSysColor(COLOR_MENU));
    DrawEdge(&dc, &rc, EDGE_RAISED, BF_RECT);
    const int l = levelOfWindow(hwnd);
    if (l < 0)
        return;
    const Level& level = tracking->levels[std::size_t(l)];
    Menu* m = liveMenu(level.menu);
    if (!m)
        return;
    dc.setBkMode(TRANSPARENT);
    // Bounded by both lists, as the rectangles may be fewer than the items when a layout was cut
    // short.
    for (std::size_t i = 0; i < m->items.size() && i < level.rects.size(); ++i) {
        const MenuItem& it = m->items[i];
        const QRect q = level.rects[i];
        // QRect's right and bottom lie inside the rectangle while RECT's lie just outside, hence
        // the added 1.
        RECT r{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
        const bool hot = int(i) == level.hot && !(it.flags & MF_SEPARATOR);
        const bool grayed = it.flags & (MF_GRAYED | MF_DISABLED);
        if (it.flags & MF_SEPARATOR) {
            RECT line{r.left + 1, r.top + 3, r.right - 1, r.top + 5};
            DrawEdge(&dc, &line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        if (it.flags & MF_OWNERDRAW) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_MENU;
            // The same id as in WM_MEASUREITEM, so the owner can match the two messages.
            dis.itemID = ownerDrawItemId(it.id, it.sub);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (hot ? ODS_SELECTED : 0) | (grayed ? ODS_GRAYED : 0) |
                            ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0) |
                            ((it.flags & MFS_DEFAULT) ? ODS_DEFAULT : 0);
            // For a menu this field carries the menu handle, not a window, as in Windows.
            dis.hwndItem = level.menu;
            dis.hDC = &dc;
            dis.rcItem = r;
            dis.itemData = it.data;
            SendMessage(tracking->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            if (!liveMenu(level.menu))
                return; // destroyed by the owner as it drew
            // The menu marks an item that opens a submenu, whoever draws the item.
            if (it.sub)
                drawSubmenuArrow(dc, r,
                                 GetSysColor(grayed ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
            continue;
        }
        if (hot)
            dc.fillRect(r, GetSysColor(COLOR_HIGHLIGHT));
        const COLORREF text = GetSysColor(grayed ? COLOR_GRAYTEXT
                                          : hot  ? COLOR_HIGHLIGHTTEXT
                                                 : COLOR_MENUTEXT);
        dc.setTextColor(text);
        dc.selectPen(Pen(PS_SOLID, 1, text));
        // An item may have its own bitmap for either state, so an unchecked item can show a mark
        // as well.
        HBITMAP mark = (it.flags & MF_CHECKED) ? it.checkedMark : it.uncheckedMark;
        if (mark) {
            Dc mem;
            mem.selectBitmap(*mark);
            dc.bitBlt(r.left + 2, r.top + (rectHeight(r) - mark->height()) / 2, mark->width(), mark->height(),
                      &mem, 0, 0, SRCCOPY);
        } else if (it.flags & MF_CHECKED) {
            const int cx = r.left + 6, cy = r.top + rectHeight(r) / 2;
            // The same tick drawn three times, each one row lower, to make its strokes thicker.
            for (int k = 0; k < 3; ++k) {
                dc.moveTo(cx, cy - 1 + k);
                dc.lineTo(cx + 2, cy + 1 + k);
                dc.lineTo(cx + 7, cy - 4 + k);
            }
        }
        if (it.sub)
            drawSubmenuArrow(dc, r, text);
        if ((it.flags & MF_BITMAP) && it.bitmap) {
            Dc mem;
            mem.selectBitmap(*it.bitmap);
            dc.bitBlt(r.left + kCheckColumn, r.top + 1, it.bitmap->width(), it.bitmap->height(), &mem, 0, 0,
                      SRCCOPY);
            // A bitmap takes the place of the text, so no label or shortcut is drawn.
            continue;
        }
        dc.selectFont((it.flags & MFS_DEFAULT) ? tracking->bold : tracking->font);
        // A grayed item is etched into the menu, unless lit, where it stays flat.
        auto draw = [&](const QString& t, RECT* at, UINT format) {
            if (grayed && !hot)
                drawDisabledText(&dc, t, at, format);
            else
                dc.drawText(t, at, format);
        };
        RECT label{r.left + kCheckColumn, r.top, r.right - 4, r.bottom};
        // Ampersands are left in here, since the text drawing turns them into underlines.
        draw(labelOf(it), &label, DT_SINGLELINE | DT_VCENTER);
        RECT shortcut{r.left + level.shortcutAt, r.top, r.right - 4, r.bottom};
        // A mnemonic may follow the shortcut, as in "Ctrl+P(&P)": underlined like the label's.
        draw(shortcutOf(it), &shortcut, DT_SINGLELINE | DT_VCENTER);
    }
}

// The popup's window holds the capture: every mouse message of every level arrives here.
void menuMouse(HWND hwnd, UINT msg, LPARAM lParam)
{
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The point is relative to the window that got the message, but it may lie over any level, so
    // it is compared in screen coordinates.
    ClientToScreen(hwnd, &p);
    const auto [level, index] = hit(p);
    // Outside the menu, a menu-bar popup gives way to the title under the pointer.
    const int title = level < 0 && tracking->titleAt ? tracking->titleAt(p) : -1;
    switch (msg) {
    case WM_MOUSEMOVE:
        if (level >= 0) {
            hover(level, index);
        } else if (title >= 0 && title != tracking->ownTitle) {
            barExit.title = title;
            finish(false, 0);
        } else {
            // Only the deepest level loses its highlight; the levels above keep their openers lit.
            setHot(int(tracking->levels.size()) - 1, -1);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (level < 0) {
            // A press outside closes the menu; on another title, that title opens.
            if (title >= 0 && title != tracking->ownTitle)
                barExit.title = title;
            finish(false, 0);
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // A release outside is ignored, so letting go of the button that opened the popup does not
        // close it. The right button picks only if the caller asked for that.
        if (level >= 0 && (msg == WM_LBUTTONUP || (tracking->flags & TPM_RIGHTBUTTON)))
            pick(level, index, false);
        break;
    default:
        break;
    }
}

LRESULT menuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_MOUSEACTIVATE:
        // Clicks must not activate the menu, so the owner's window stays the active one.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (tracking && !tracking->levels.empty())
            menuMouse(hwnd, msg, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == kSubmenuTimer && levelOfWindow(hwnd) >= 0)
            delayEnded(levelOfWindow(hwnd));
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse, so presses outside would no longer be seen, and the menu
        // closes. Only the root matters, because it holds the capture.
        if (tracking && levelOfWindow(hwnd) == 0 && reinterpret_cast<HWND>(lParam) != hwnd)
            finish(false, 0);
        return 0;
    case WM_ERASEBKGND:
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

// Moves the highlight by step, which is 1 or -1, wrapping at the ends and skipping separators.
// Grayed items are not skipped: they can be lit but not picked.
void moveHot(int level, int step)
{
    Menu* m = liveMenu(tracking->levels[std::size_t(level)].menu);
    const int n = m ? int(m->items.size()) : 0;
    const int hot = tracking->levels[std::size_t(level)].hot;
    // With nothing lit, it starts just outside the list, so down reaches item 0 and up reaches
    // item n - 1.
    const int start = hot >= 0 ? hot : step > 0 ? -1 : n;
    for (int k = 1; k <= n; ++k) {
        // The second modulo handles negative values: with 3 items, going up from item 0 gives -1,
        // then 2. A menu of separators alone ends after n steps with nothing changed.
        const int i = ((start + step * k) % n + n) % n;
        if (!(m->items[std::size_t(i)].flags & MF_SEPARATOR)) {
            setHot(level, i);
            return;
        }
    }
}

// Tries a character against the mnemonics of the deepest level, then asks the owner. True means
// the character was used, even if the one matching item is disabled and nothing runs.
bool mnemonicPick(QChar c)
{
    const int level = int(tracking->levels.size()) - 1;
    Menu* m = liveMenu(tracking->levels.back().menu);
    const QChar ch = c.toCaseFolded();
    std::vector<int> matches;
    for (std::size_t i = 0; m && i < m->items.size(); ++i) {
        const QString& t = m->items[i].text;
        const qsizetype amp = t.indexOf(u'&');
        if (amp >= 0 && amp + 1 < t.size() && t[amp + 1].toCaseFolded() == ch)
            matches.push_back(int(i));
    }
    if (matches.size() == 1) {
        pick(level, matches.front(), true);
        return true;
    }
    if (!matches.empty()) {
        // A key several items share only moves the highlight to the next of them, so that none
        // runs by surprise; Enter runs the one highlighted.
        const int hot = tracking->levels.back().hot;
        // The matches are in rising order. With matches 1, 4 and 6, a highlight on 4 moves to 6,
        // on 6 it wraps to 1, and with none (-1) it goes to 1.
        const auto next = std::upper_bound(matches.begin(), matches.end(), hot);
        setHot(level, next == matches.end() ? matches.front() : *next);
        return true;
    }
    // No mnemonic of its own (owner-drawn items have no text): the owner may know one.
    HMENU menu = tracking->levels.back().menu;
    const LRESULT answer = SendMessage(tracking->owner, WM_MENUCHAR, MAKEWPARAM(c.unicode(), MF_POPUP),
                                       reinterpret_cast<LPARAM>(menu));
    // The owner may have ended the menu, changed its levels or destroyed it while answering; the
    // answer then no longer applies.
    if (!tracking || tracking->done || int(tracking->levels.size()) - 1 != level || !(m = liveMenu(menu)))
        return false;
    // The low word of the answer is an item index and the high word says what to do with it. The
    // index comes from the owner, so it is checked before use.
    const int index = LOWORD(std::uintptr_t(answer));
    const bool valid = index < int(m->items.size()) && !(m->items[std::size_t(index)].flags & MF_SEPARATOR);
    switch (HIWORD(std::uintptr_t(answer))) {
    case MNC_EXECUTE:
        if (valid)
            pick(level, index, true);
        return valid;
    case MNC_SELECT:
        if (valid)
            setHot(level, index);
        return valid;
    case MNC_CLOSE:
        finish(false, 0);
        return true;
    default:
        return false;
    }
}

// Keys act on the deepest open level.
bool menuKeys(MSG& msg)
{
    if (!tracking || tracking->levels.empty())
        return false;
    // Message hooks see the key first and may take it, in which case the menu does nothing with
    // it.
    if (CallMsgFilter(&msg, MSGF_MENU))
        return true;
    const int level = int(tracking->levels.size()) - 1;
    const int hot = tracking->levels.back().hot;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        switch (msg.wParam) {
        case VK_DOWN:
            moveHot(level, 1);
            break;
        case VK_UP:
            moveHot(level, -1);
            break;
        case VK_RIGHT:
            if (opensSubmenu(itemOf(level, hot))) {
                openSubmenu(level, hot, true);
            } else if (tracking->flags & TPM_MENUBARPOPUP) {
                // Right on an item without a submenu leaves for the next title, from a nested
                // level too. Left does so only at the root, because deeper down it closes one
                // level.
                barExit.step = 1;
                finish(false, 0);
            }
            break;
        case VK_LEFT:
            if (level == 0 && (tracking->flags & TPM_MENUBARPOPUP)) {
                barExit.step = -1;
                finish(false, 0);
            } else {
                // At the root of a popup without a menu bar this closes nothing.
                closeFrom(level);
            }
            break;
        case VK_RETURN:
            pick(level, hot, true);
            break;
        case VK_ESCAPE:
            if (level > 0) {
                closeFrom(level);
            } else {
                // Lets the menu bar tell Escape from the other ways of closing.
                barExit.escaped = true;
                finish(false, 0);
            }
            break;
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

namespace detail {

// Lays out each level showing this menu again, which also resizes and repaints its window.
void menuChanged(HMENU menu)
{
    for (std::size_t i = 0; tracking && i < tracking->levels.size(); ++i)
        if (tracking->levels[i].menu == menu)
            layoutMenu(tracking->levels[i]);
}

void menuItemRemoved(HMENU menu, int)
{
    for (std::size_t i = 0; tracking && i < tracking->levels.size(); ++i) {
        Level& l = tracking->levels[i];
        Menu* m = liveMenu(menu);
        // Keeps the highlight within the shortened list; -1 means that nothing is lit.
        if (l.menu == menu && m && l.hot >= int(m->items.size()))
            l.hot = -1;
    }
}

bool menuItemHot(HMENU menu, int index)
{
    const int l = levelOfMenu(menu);
    return l >= 0 && tracking->levels[std::size_t(l)].hot == index;
}

} // namespace detail

void setMenuHook(MenuHook hook)
{
    menuHook() = std::move(hook);
}

HWND openMenuWindow()
{
    // Null as soon as the menu has been told to end, even though its windows may still exist for a
    // moment.
    return tracking && !tracking->done && !tracking->levels.empty() ? tracking->levels.front().window
                                                                    : nullptr;
}

MenuBarExit menuBarExit()
{
    // Describes the latest TrackPopupMenu call, which resets it at its start, so it should be read
    // before another popup opens.
    return barExit;
}

void setMenuBarTitles(std::function<int(POINT)> titleAt, int ownTitle)
{
    // Must be called just before TrackPopupMenu, which uses the titles only if it is given
    // TPM_MENUBARPOPUP.
    nextTitleAt = std::move(titleAt);
    nextOwnTitle = ownTitle;
}

// Only asks the menu to close: its windows go when TrackPopupMenu's loop returns, and nothing
// counts as picked.
BOOL EndMenu()
{
    if (!tracking)
        return FALSE;
    finish(false, 0);
    return TRUE;
}

BOOL GetMenuItemRect(HWND, HMENU menu, UINT position, RECT* rect)
{
    const int l = levelOfMenu(menu);
    // Succeeds only for a menu that is on screen now, since the rectangles belong to an open
    // level.
    if (l < 0 || !rect || position >= tracking->levels[std::size_t(l)].rects.size())
        return FALSE;
    const Level& level = tracking->levels[std::size_t(l)];
    const QRect q = level.rects[position];
    POINT tl{q.left(), q.top()};
    ClientToScreen(level.window, &tl);
    *rect = RECT{tl.x, tl.y, tl.x + q.width(), tl.y + q.height()};
    return TRUE;
}

// Shows the popup and does not return until it closes, running its own event loop meanwhile. The
// result is the picked id with TPM_RETURNCMD, otherwise TRUE for a pick; 0 means nothing was
// picked or the menu failed to open.
UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    // Taken at once: a popup that fails to open must not leave them to the next.
    auto titleAt = std::exchange(nextTitleAt, nullptr);
    const int ownTitle = std::exchange(nextOwnTitle, -1);
    barExit = MenuBarExit();
    // Only one menu can be tracked at a time, so a call made while another is open is refused.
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
        wc.lpszClassName = kMenuClass;
        RegisterClass(&wc);
    }
    const bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
        // The high word tells the owner's own system menu from its other menus.
        const Window* w = detail::live(owner);
        const bool systemMenu = w && w->systemMenu == menu;
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, systemMenu));
        // The owner may destroy the menu, or itself, as it prepares it: nothing opens then.
        if (!liveMenu(menu) || !IsWindow(owner)) {
            // The owner was told that the loop began, so it is also told that it ended, if it
            // still exists.
            if (IsWindow(owner))
                SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    Tracking t;
    t.owner = owner;
    t.flags = flags;
    if (flags & TPM_MENUBARPOPUP) {
        t.titleAt = std::move(titleAt);
        t.ownTitle = ownTitle;
    }
    LogFont bold = t.font.logFont();
    // Default items use the menu font at bold weight, both for measuring and for drawing.
    bold.lfWeight = 700;
    t.bold = Font(bold);
    Level root;
    root.menu = menu;
    t.levels.push_back(std::move(root));
    // Must come before layoutMenu, which reads the fonts and the owner through this pointer.
    tracking = &t;
    // Lasts until this function returns, slightly longer than tracking is set; menuKeys declines
    // keys once the pointer is null.
    TranslatorScope keys(menuKeys);
    layoutMenu(t.levels.front());
    const QSize size = windowSize(t.levels.front());
    // With x = 500 and a menu 100 wide, right alignment starts it at 400 and centring at 450.
    if (flags & TPM_RIGHTALIGN)
        x -= size.width();
    else if (flags & TPM_CENTERALIGN)
        x -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= size.height();
    else if (flags & TPM_VCENTERALIGN)
        y -= size.height() / 2;
    HWND window =
        CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kMenuClass, nullptr, WS_POPUP, x,
                       y, size.width(), size.height(), owner, nullptr, nullptr, nullptr);
    t.levels.front().window = window;
    if (window) {
        ShowWindow(window, SW_SHOWNA);
        SetCapture(window);
        if (flags & TPM_SELECTFIRST)
            moveHot(0, 1);
        if (menuHook())
            menuHook()(menu, window);
        // The hook, or a loss of capture, may already have ended the menu. There was no loop to
        // quit then, so entering one now would leave it waiting.
        if (!t.done) {
            QEventLoop loop;
            t.loop = &loop;
            loop.exec();
            t.loop = nullptr;
        }
        closeFrom(1);
        // Emptied before the capture is released and the window destroyed, so the messages these
        // cause find no level to act on.
        t.levels.clear();
        if (GetCapture() == window)
            ReleaseCapture();
        DestroyWindow(window);
    }
    // Cleared before the owner hears that the loop ended, so it can open another popup from that
    // message. It also must not outlive t, to which it points.
    tracking = nullptr;
    if (notify && IsWindow(owner))
        SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    if (!t.picked)
        return 0;
    // The caller gets the id directly, and no WM_COMMAND is posted.
    if (flags & TPM_RETURNCMD)
        return t.command;
    // The whole id: controls number entries past 16 bits.
    PostMessage(owner, WM_COMMAND, WPARAM(t.command), 0);
    return TRUE;
}

} // namespace plat
