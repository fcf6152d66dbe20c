/*
 * Draws a strip of menu titles as a child window of the frame and runs its popups by mouse and
 * keyboard. The window's extra bytes hold the menu handle, and the open, hot and keyboard-selected
 * titles live in window properties, so a bar needs no object of its own. Presses come through the
 * window procedure and keys through menuBarKey; both lead to openTitle, which tracks the popup,
 * sends a picked command to the frame and goes on to another title when the tracking ends that
 * way. Title rectangles are measured from the menu when asked for, so painting and hit testing
 * agree.
 */
#include "platform/framework/MenuBar.h"

#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/menus/MenuImpl.h"
#include "platform/menus/OwnerDrawnItems.h"
#include "platform/windows/Input.h"

namespace plat {

namespace {

constexpr const char16_t* kMenuBarClass = u"DorvaneMenuBar";
constexpr int kPadding = 6; // each side of a title
constexpr int kMenuBarHeight = 20;

// Titles shown open and under the mouse, as index + 1 (0: none).
constexpr const char16_t* kOpenProp = u"DorvaneMenuBarOpen";
constexpr const char16_t* kHotProp = u"DorvaneMenuBarHot";
constexpr const char16_t* kSelectedProp = u"DorvaneMenuBarSelected"; // from the keyboard
constexpr const char16_t* kAltProp = u"DorvaneMenuBarAlt";           // Alt is down with no other key yet

// The handle sits at offset 0 of the window's extra bytes, where createMenuBar puts it once the
// window exists; the loops over the titles check it with IsMenu before they count.
HMENU barMenu(HWND bar)
{
    return reinterpret_cast<HMENU>(GetWindowLongPtr(bar, 0));
}

// A property that was not set reads as null, so 0 - 1 gives -1, no title. Title 0 is stored as 1
// and comes back as 0.
int titleMark(HWND bar, LPCWSTR prop)
{
    return int(reinterpret_cast<std::intptr_t>(GetProp(bar, prop))) - 1;
}

void setTitleMark(HWND bar, LPCWSTR prop, int index)
{
    // Each mouse move sets the hot mark, so an unchanged one must not repaint the bar.
    if (titleMark(bar, prop) == index)
        return;
    // Clearing a mark (index -1) stores 0, which titleMark reads the same way as a missing
    // property.
    SetProp(bar, prop, reinterpret_cast<HANDLE>(std::intptr_t(index + 1)));
    InvalidateRect(bar, nullptr, TRUE);
}

// The title's item when the frame draws it (MF_OWNERDRAW), null otherwise.
const MenuItem* ownerDrawn(HMENU menu, int index)
{
    const auto [m, i] = detail::findItem(menu, UINT(index), MF_BYPOSITION);
    if (!m || i < 0 || !(m->items[std::size_t(i)].flags & MF_OWNERDRAW))
        return nullptr;
    // The pointer leads into the menu's own items, so it holds only while they stay as they are.
    // The callers copy what they need from it before they send the frame a message.
    return &m->items[std::size_t(i)];
}

Font menuFont()
{
    return *stockFont(DEFAULT_GUI_FONT);
}

// Text widths need a context; the bar's own paints with the same font. An owner-drawn title
// is as wide as the frame measures it.
int titleWidth(HWND bar, int index)
{
    HMENU menu = barMenu(bar);
    if (const MenuItem* it = ownerDrawn(menu, index)) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_MENU;
        mis.itemID = ownerDrawItemId(it->id, it->sub);
        mis.itemData = it->data;
        SendMessage(GetParent(bar), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        // The frame's width is taken as it stands. Only a text title gets the padding: a text 40
        // wide makes a title of 40 + 2 * 6 = 52.
        return int(mis.itemWidth);
    }
    const QString title = menuString(menu, UINT(index), MF_BYPOSITION);
    HDC dc = GetDC(bar);
    dc->selectFont(menuFont());
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and only sizes r to the text.
    dc->drawText(title, &r, DT_SINGLELINE | DT_CALCRECT);
    ReleaseDC(bar, dc);
    return r.right - r.left + 2 * kPadding;
}

void paint(HWND bar)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    RECT client;
    GetClientRect(bar, &client);
    dc->fillRect(client, GetSysColor(COLOR_MENU));
    dc->selectFont(menuFont());
    dc->setBkMode(TRANSPARENT);
    HMENU menu = barMenu(bar);
    const int count = IsMenu(menu) ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        RECT r = menuBarTitleRect(bar, i);
        const bool grayed = GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_GRAYED;
        if (const MenuItem* it = ownerDrawn(menu, i)) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_MENU;
            dis.itemID = ownerDrawItemId(it->id, it->sub);
            dis.itemAction = ODA_DRAWENTIRE;
            // The mouse mark reaches owner-drawn titles alone; a text title below is lit when it
            // is open or selected, not when the pointer is over it.
            const bool hot = titleMark(bar, kHotProp) == i || titleMark(bar, kSelectedProp) == i;
            dis.itemState = (titleMark(bar, kOpenProp) == i ? ODS_SELECTED : 0) | (hot ? ODS_HOTLIGHT : 0) |
                            (grayed ? ODS_GRAYED : 0);
            dis.hwndItem = menu;
            dis.hDC = dc;
            dis.rcItem = r;
            dis.itemData = it->data;
            // The frame may change font, colours or clipping while it draws. The font and the
            // background mode are set once before the loop, so the titles that follow depend on
            // this restore.
            const int saved = dc->save();
            SendMessage(GetParent(bar), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            dc->restore(saved);
            continue;
        }
        // The title whose popup is open, or that the keyboard selected, is highlighted.
        const bool lit = titleMark(bar, kOpenProp) == i || titleMark(bar, kSelectedProp) == i;
        if (lit)
            dc->fillRect(r, GetSysColor(COLOR_HIGHLIGHT));
        // Gray goes before highlight: a grayed title selected from the keyboard has the highlight
        // behind it but keeps its gray text.
        dc->setTextColor(GetSysColor(grayed ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        dc->drawText(menuString(menu, UINT(i), MF_BYPOSITION), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    EndPaint(bar, &ps);
}

// The right and bottom edges are outside, so neighbours do not overlap: with titles 52 and 40
// wide, x = 52 hits the second. The space after the last title gives -1.
int titleAt(HWND bar, POINT p)
{
    HMENU menu = barMenu(bar);
    const int count = IsMenu(menu) ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        const RECT r = menuBarTitleRect(bar, i);
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return i;
    }
    return -1;
}

int titleCount(HWND bar)
{
    HMENU menu = barMenu(bar);
    return IsMenu(menu) ? GetMenuItemCount(menu) : 0;
}

// The title whose text marks `key` with "&", -1 for none.
int mnemonicTitle(HWND bar, UINT key)
{
    HMENU menu = barMenu(bar);
    // For letters and digits the virtual key code is the character in upper case; folding both
    // sides lets "&f" match the F key too.
    const QChar wanted = QChar(char16_t(key)).toCaseFolded();
    for (int i = 0; i < titleCount(bar); ++i) {
        const QString text = menuString(menu, UINT(i), MF_BYPOSITION);
        // In "A&&B &File" the first mark is at 1 and is followed by another, so the search goes on
        // at 3, finds the mark at 5 and compares F.
        for (qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size();
             at = text.indexOf(u'&', at + 2)) {
            if (text[at + 1] == u'&')
                continue; // "&&" is an ampersand
            if (text[at + 1].toCaseFolded() == wanted)
                return i;
            // Only the first real mnemonic of a title counts; the search goes on with the next
            // title.
            break;
        }
    }
    // Owner-drawn titles have no text: the frame may know the key (WM_MENUCHAR, not a popup).
    const LRESULT answer =
        SendMessage(GetParent(bar), WM_MENUCHAR, MAKEWPARAM(WORD(key), 0), reinterpret_cast<LPARAM>(menu));
    const WORD action = HIWORD(std::uintptr_t(answer));
    const int index = LOWORD(std::uintptr_t(answer));
    // The high word of the answer is the action and the low word the title's position. The frame's
    // handler ran in between, so the window and the index are checked again before use.
    if ((action == MNC_EXECUTE || action == MNC_SELECT) && IsWindow(bar) && index < titleCount(bar))
        return index;
    return -1;
}

void enterKeyboardMode(HWND bar)
{
    if (titleCount(bar) == 0)
        return;
    setTitleMark(bar, kSelectedProp, 0);
    SetCapture(bar);
}

void leaveKeyboardMode(HWND bar)
{
    // The mark goes first; the WM_CAPTURECHANGED that follows the release then finds nothing to
    // change. A capture held by another window is left to it.
    setTitleMark(bar, kSelectedProp, -1);
    if (GetCapture() == bar)
        ReleaseCapture();
}

bool opensPopup(HWND bar, int index)
{
    HMENU menu = barMenu(bar);
    // openTitle relies on this both for the title it is asked to open and for skipping titles
    // while it steps sideways.
    return GetSubMenu(menu, index) && !(GetMenuState(menu, UINT(index), MF_BYPOSITION) & MF_GRAYED);
}

// Opens a title's popup; Left and Right in it go on to the neighbouring titles that open one.
UINT openTitle(HWND bar, int index, bool byKey)
{
    // One pass for each popup shown. index and byKey carry over to the next pass, and the title is
    // tested anew each time because message handlers may have changed the menu while the last
    // popup was up.
    for (;;) {
        if (!opensPopup(bar, index))
            return 0;
        HMENU sub = GetSubMenu(barMenu(bar), index);
        RECT r = menuBarTitleRect(bar, index);
        POINT below{r.left, r.bottom};
        ClientToScreen(bar, &below);
        HWND frame = GetParent(bar);
        setTitleMark(bar, kOpenProp, index);
        // TrackPopupMenu returns only when the popup has closed, so the highlight is painted
        // before it starts.
        UpdateWindow(bar);
        // TPM_RETURNCMD makes the choice the return value, so WM_COMMAND is sent from here, after
        // the open mark is gone.
        const UINT flags = TPM_LEFTALIGN | TPM_RETURNCMD | TPM_MENUBARPOPUP | (byKey ? TPM_SELECTFIRST : 0);
        // While the popup is up, the callback turns screen points into title indexes. It keeps the
        // window handle by value and tests it, since the bar can go during the tracking.
        setMenuBarTitles(
            [bar](POINT screen) {
                if (!IsWindow(bar))
                    return -1;
                ScreenToClient(bar, &screen);
                return titleAt(bar, screen);
            },
            index);
        const UINT cmd = TrackPopupMenu(sub, flags, below.x, below.y, 0, frame, nullptr);
        // Messages were handled during the tracking. If the bar went with them, the function ends
        // with 0, whatever was picked.
        if (!IsWindow(bar))
            return 0;
        // Cleared before the command is sent, so a handler that shows a dialog does not leave the
        // title lit behind it.
        setTitleMark(bar, kOpenProp, -1);
        if (cmd != 0) {
            // The command may close the frame and the bar with it, so the bar is not touched after
            // this.
            SendMessage(frame, WM_COMMAND, MAKEWPARAM(WORD(cmd), 0), 0);
            return cmd;
        }
        const MenuBarExit exit = menuBarExit();
        if (exit.title >= 0 && exit.title < titleCount(bar)) {
            // The pointer took the menu to another title.
            index = exit.title;
            byKey = false;
            continue;
        }
        if (exit.escaped && byKey) {
            // From the keyboard, Esc goes back one step: to the title, selected.
            setTitleMark(bar, kSelectedProp, index);
            SetCapture(bar);
            return 0;
        }
        const int step = exit.step;
        const int count = titleCount(bar);
        if (step == 0 || count == 0)
            return 0;
        int next = index;
        // At most count tries, so the search ends even when no title opens a popup. With steps of
        // 1 or -1 the last try is the starting title itself: if it is the only one that opens, it
        // opens again.
        for (int k = 0; k < count; ++k) {
            // Adding count keeps the index positive: from title 0 of 4 with step -1, (-1 % 4 + 4)
            // % 4 = 3, the last title.
            next = ((next + step) % count + count) % count;
            if (opensPopup(bar, next))
                break;
        }
        index = next;
        // After an arrow the popup counts as opened by key, even if the mouse opened the first
        // one: its first item is selected and Esc goes back to the title.
        byKey = true;
    }
}

LRESULT proc(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        paint(bar);
        return 0;
    case WM_LBUTTONDOWN:
        leaveKeyboardMode(bar); // a click anywhere ends it: the bar holds the capture meanwhile
        if (const int i = titleAt(bar, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); i >= 0)
            openMenuBarTitle(bar, i);
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. Once another has it, the bar no longer sees
        // clicks elsewhere, so the keyboard selection ends.
        if (reinterpret_cast<HWND>(lParam) != bar)
            setTitleMark(bar, kSelectedProp, -1);
        return 0;
    case WM_MOUSEMOVE: {
        // A leave request is used up by one WM_MOUSELEAVE, so each move asks again; without it the
        // hot mark would stay after the pointer has gone.
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = bar;
        TrackMouseEvent(&tme);
        setTitleMark(bar, kHotProp, titleAt(bar, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        return 0;
    }
    case WM_MOUSELEAVE:
        setTitleMark(bar, kHotProp, -1);
        return 0;
    case WM_NCDESTROY:
        // Properties have to be taken off before their window is gone.
        RemoveProp(bar, kOpenProp);
        RemoveProp(bar, kHotProp);
        RemoveProp(bar, kSelectedProp);
        RemoveProp(bar, kAltProp);
        return DefWindowProc(bar, msg, wParam, lParam);
    default:
        return DefWindowProc(bar, msg, wParam, lParam);
    }
}

void registerMenuBarClass()
{
    // The static's initialiser runs once, so later bars find the class already registered.
    static const bool done = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = proc;
        // Room for the one menu handle that barMenu reads.
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.lpszClassName = kMenuBarClass;
        return RegisterClass(&wc) != 0;
    }();
    (void)done;
}

} // namespace

HWND createMenuBar(HWND frame, HMENU menu)
{
    registerMenuBarClass();
    RECT client;
    GetClientRect(frame, &client);
    // The width is the frame's client width at this moment; the window procedure does nothing to
    // follow a later change of the frame's size.
    HWND bar = CreateWindowEx(0, kMenuBarClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                              kMenuBarHeight, frame, nullptr, nullptr, nullptr);
    if (bar)
        SetWindowLongPtr(bar, 0, reinterpret_cast<LONG_PTR>(menu));
    return bar;
}

// Adds up the widths from the left until the index is reached: with widths 52, 40 and 60, title 2
// is 92 to 152. Each call measures again, so the frame gets WM_MEASUREITEM for the owner-drawn
// titles up to this one.
RECT menuBarTitleRect(HWND bar, int index)
{
    HMENU menu = barMenu(bar);
    RECT client;
    GetClientRect(bar, &client);
    int x = 0;
    for (int i = 0; IsMenu(menu) && i < GetMenuItemCount(menu); ++i) {
        const int w = titleWidth(bar, i);
        if (i == index)
            return {x, 0, x + w, client.bottom};
        x += w;
    }
    // An index out of range, or a handle that is no menu, gives an empty rectangle, which titleAt
    // cannot hit.
    return {0, 0, 0, 0};
}

UINT openMenuBarTitle(HWND bar, int index)
{
    return openTitle(bar, index, false);
}

int menuBarSelection(HWND bar)
{
    return IsWindow(bar) ? titleMark(bar, kSelectedProp) : -1;
}

bool menuBarKey(HWND bar, const MSG& msg, bool taken)
{
    // Works in two states. With a title selected, keys act on the selection; otherwise the Alt
    // property is kept up to date and the key may select the bar or open a title.
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    const UINT vk = UINT(msg.wParam);
    const bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    const int selected = menuBarSelection(bar);
    if (selected >= 0) {
        // Selected, the bar takes every key.
        if (!down)
            return true;
        const int count = titleCount(bar);
        switch (vk) {
        // The selection wraps: with 3 titles, Left from 0 gives (-1 % 3 + 3) % 3 = 2.
        case VK_LEFT:
        case VK_RIGHT:
            setTitleMark(bar, kSelectedProp,
                         ((selected + (vk == VK_RIGHT ? 1 : -1)) % count + count) % count);
            break;
        case VK_RETURN:
        case VK_DOWN:
        case VK_UP:
            // The selection and the capture end before the popup starts tracking; openTitle sets
            // both again if Esc closes it.
            leaveKeyboardMode(bar);
            openTitle(bar, selected, true);
            break;
        // This press of Alt does not set the Alt property, so its release finds none and does not
        // select the bar again.
        case VK_ESCAPE:
        case VK_MENU:
        case VK_F10:
            leaveKeyboardMode(bar);
            break;
        default:
            // A letter that fits no title is swallowed and the selection stays.
            if (const int i = letter ? mnemonicTitle(bar, vk) : -1; i >= 0) {
                leaveKeyboardMode(bar);
                openTitle(bar, i, true);
            }
            break;
        }
        return true;
    }
    // Read before the lines below remove it: at the release of Alt it tells whether another key
    // came in between.
    const bool alone = GetProp(bar, kAltProp) != nullptr;
    if (down && vk == VK_MENU) {
        // Bit 30 tells that the key was already down. A repeat must not set the mark again after a
        // combination has cleared it.
        if (!(msg.lParam & (LPARAM(1) << 30))) // not a repeat
            SetProp(bar, kAltProp, reinterpret_cast<HANDLE>(std::intptr_t(1)));
        return false;
    }
    if (up && vk == VK_MENU) {
        RemoveProp(bar, kAltProp);
        if (!alone)
            return false;
        enterKeyboardMode(bar);
        return true;
    }
    // The release of another key leaves the mark alone, so a key held since before Alt does not
    // spoil it.
    if (!down)
        return false;
    RemoveProp(bar, kAltProp); // another key: Alt was part of a combination
    // Tested only after the mark is gone; otherwise letting go of Alt after an accelerator such as
    // Alt+F4 would select the bar.
    if (taken)
        return false;
    // Shift+F10 is the platform's key for context menus, so F10 counts only without Shift and
    // Ctrl.
    if (vk == VK_F10 && !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_CONTROL) & 0x8000)) {
        enterKeyboardMode(bar);
        return true;
    }
    // WM_SYSKEYDOWN also comes without Alt when no window has the focus, so the state of Alt is
    // asked as well.
    if (msg.message == WM_SYSKEYDOWN && letter && (GetKeyState(VK_MENU) & 0x8000)) {
        if (const int i = mnemonicTitle(bar, vk); i >= 0) {
            openTitle(bar, i, true);
            return true;
        }
    }
    return false;
}

} // namespace plat
