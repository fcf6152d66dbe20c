// The group combo: the chosen set and item in two lines, and an owner-drawn menu of the common
// sets in which a set shows its items once the pointer rested on it for half a second.
#include "core/controls/CoGroupList.h"

#include "core/controls/ControlReports.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"

#include <algorithm>

namespace grp {

namespace {

constexpr UINT_PTR kMenuTimer = 1;

} // namespace

CoGroupComboBox::CoGroupComboBox() = default;

CoGroupComboBox::~CoGroupComboBox()
{
    // The menu outlives its display: the last one built is kept until the next opening or until
    // here.
    if (m_menu)
        DestroyMenu(m_menu);
    CloseControlTheme(m_theme);
}

void CoGroupComboBox::adjustStyles(DWORD&, DWORD& exStyle)
{
    exStyle |= WS_EX_CLIENTEDGE;
}

LRESULT CoGroupComboBox::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return create(wParam, lParam);
    case WM_NCPAINT:
        DrawThemedClientEdge(hwnd(), m_theme, EdgeKeeps::ClientArea);
        return 0;
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 1;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    // Keeps a dialog from using the arrow keys to move the focus; Tab still leaves the control.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        // This press has just closed the open menu. Swallowing it once makes a click on the
        // control close the menu instead of opening it again at once.
        if (m_reopenGuard) {
            m_reopenGuard = false;
            return 0;
        }
        SetFocus(hwnd());
        openMenu();
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd())
            ReleaseCapture();
        drawButton(DFCS_HOT);
        return 0;
    case WM_MOUSEMOVE:
        // A tracking request yields a single leave message, so it is made when the pointer enters
        // and again only after WM_MOUSELEAVE has cleared the flag.
        if (!m_hot) {
            m_hot = true;
            drawButton(DFCS_HOT);
            TRACKMOUSEEVENT tme;
            tme.dwFlags = TME_LEAVE;
            tme.hwndTrack = hwnd();
            TrackMouseEvent(&tme);
        }
        return 0;
    case WM_MOUSELEAVE:
        m_hot = false;
        drawButton(0);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F4) {
            openMenu();
            return 0;
        }
        return defaultProc(msg, wParam, lParam);
    case WM_SYSKEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN)
            openMenu();
        return 0;
    case WM_MEASUREITEM:
        measureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        drawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    // The menu's own message loop dispatches timer messages too, so this runs while the menu is
    // open.
    case WM_TIMER:
        if (wParam == kMenuTimer)
            hoverTick();
        return 0;
    case WM_COMMAND:
        // An lParam of 0 marks a menu choice. The wParam is passed on undivided because it holds
        // both set and item.
        if (!lParam)
            choose(UINT(wParam));
        return 0;
    case GCBM_SETSEL:
        return setSel(int(wParam), int(lParam));
    case GCBM_GETSEL:
        return getSel();
    default:
        return selfDrawnDefault(msg, wParam, lParam);
    }
}

LRESULT CoGroupComboBox::create(WPARAM wParam, LPARAM lParam)
{
    if (defaultProc(WM_CREATE, wParam, lParam) == -1)
        return -1;
    OpenControlTheme(m_theme, hwnd(), u"COMBOBOX");
    // The theme's scroll bar width is used if a theme is open and the function is available,
    // otherwise the system's.
    m_buttonWidth = m_theme.theme && themeApi().GetThemeSysSize
                        ? themeApi().GetThemeSysSize(m_theme.theme, SM_CXVSCROLL)
                        : GetSystemMetrics(SM_CXVSCROLL);
    if (CoScheduleInterface* service = ctl::controlService()) {
        CoGroupSets* sets = nullptr;
        if (service->GetGroups(&sets, TRUE) && sets)
            for (int i = 0; i < sets->GetCount(); ++i)
                m_sets.push_back(static_cast<CoGroupSet*>(sets->GetItem(i)));
    }
    m_expanded.assign(m_sets.size(), false);
    // The control takes no text, so the input method is detached from it.
    ImmAssociateContext(hwnd(), nullptr);
    SetWindowLongPtr(hwnd(), 0, reinterpret_cast<LONG_PTR>(this));
    return 0;
}

// Both IDs must be found, otherwise the old choice stays and 0 is returned. The parent gets no
// report, unlike after a choice in the menu.
LRESULT CoGroupComboBox::setSel(int setId, int itemId)
{
    const auto set = std::find_if(m_sets.begin(), m_sets.end(),
                                  [setId](const CoGroupSet* s) { return s->GetID() == setId; });
    if (set == m_sets.end())
        return 0;
    const int item = (*set)->IndexOfID(itemId);
    if (item < 0)
        return 0;
    m_set = int(set - m_sets.begin());
    m_item = item;
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 1;
}

// Set 3 with item 7 gives 0x00030007; without a choice the result is 0. Each ID is cut to 16 bits.
LRESULT CoGroupComboBox::getSel() const
{
    int setId = 0, itemId = 0;
    if (m_set >= 0 && m_set < int(m_sets.size())) {
        setId = m_sets[std::size_t(m_set)]->GetID();
        if (const CoItem* item = m_sets[std::size_t(m_set)]->GetItem(m_item))
            itemId = item->GetID();
    }
    return LRESULT(MAKELONG(WORD(itemId), WORD(setId)));
}

RECT CoGroupComboBox::buttonRect() const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    // In a client area narrower than the button, the button shrinks to fit instead of reaching
    // past the left edge.
    return {std::max(rc.left, rc.right - m_buttonWidth), rc.top, rc.right, rc.bottom};
}

// Draws straight to the window, so a hover change needs no repaint of the two text lines.
void CoGroupComboBox::drawButton(UINT state)
{
    WindowDc wdc(hwnd());
    DrawThemedDropButton(m_theme, wdc.dc(), buttonRect(), state);
}

void CoGroupComboBox::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    const bool focused = GetFocus() == hwnd();
    dc.fillRect(rc, GetThemedSysColor(m_theme, focused ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc.setTextColor(GetThemedSysColor(m_theme, focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc.setBkMode(TRANSPARENT);
    if (m_font)
        dc.selectFont(*m_font);
    RECT text = rc;
    text.right = buttonRect().left;
    RECT upper = text, lower = text;
    // The set gets the upper half and the item the lower one: a height of 41 splits at 20.
    upper.bottom = lower.top = (rc.top + rc.bottom) / 2;
    if (m_set >= 0 && m_set < int(m_sets.size())) {
        const CoGroupSet* set = m_sets[std::size_t(m_set)];
        dc.drawText(set->GetFullName(), &upper, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (const auto* item = static_cast<const CoGroupItem*>(set->GetItem(m_item)))
            dc.drawText(item->GetFullName(), &lower, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    DrawThemedDropButton(m_theme, &dc, buttonRect(), 0);
}

// ---- the menu ----

void CoGroupComboBox::buildMenu()
{
    // Built anew for each opening, so the sets start closed whatever was open last time.
    if (m_menu)
        DestroyMenu(m_menu);
    m_menu = CreatePopupMenu();
    // Set entries are grayed: they can be highlighted, which the hover needs, but a click on them
    // sends no command.
    for (std::size_t i = 0; i < m_sets.size(); ++i)
        AppendMenu(m_menu, MF_OWNERDRAW | MF_GRAYED, setEntryId(int(i)), nullptr);
    m_expanded.assign(m_sets.size(), false);
    m_hoverSet = 0;
}

void CoGroupComboBox::openMenu()
{
    buildMenu();
    RECT window;
    GetWindowRect(hwnd(), &window);
    // TrackPopupMenu returns after the menu has closed, and the control may have been destroyed
    // meanwhile. The handle is copied so that the test below touches no member.
    const HWND self = hwnd();
    TrackPopupMenu(m_menu, TPM_LEFTALIGN, window.left, window.bottom, 0, self, nullptr);
    if (!IsWindow(self))
        return;
    // The menu can close while a set is still being timed, so the timer may be running here.
    KillTimer(self, kMenuTimer);
    m_hoverSet = 0;
    POINT cursor;
    GetCursorPos(&cursor);
    // The button is still down over the control, so that press closed the menu and will arrive as
    // WM_LBUTTONDOWN. The guard makes it pass without effect.
    if (GetKeyState(VK_LBUTTON) < 0 && PtInRect(&window, cursor))
        m_reopenGuard = true;
}

void CoGroupComboBox::measureItem(MEASUREITEMSTRUCT* mis) const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    mis->itemHeight = UINT(m_font ? m_font->metrics().tmHeight : 12);
    // Windows adds the width of a check mark to an owner-drawn entry. Taking it off first brings
    // the menu near the control's width: 200 with a mark of 15 asks for 185.
    mis->itemWidth = UINT(std::max(0, int(rc.right) - GetSystemMetrics(SM_CYMENUCHECK)));
}

// Besides drawing, this detects the hover: a set entry's selected state in the draw request starts
// and stops the timing.
void CoGroupComboBox::drawItem(const DRAWITEMSTRUCT* dis)
{
    if (!dis || !dis->hDC)
        return;
    Dc& dc = *dis->hDC;
    const bool selected = dis->itemState & ODS_SELECTED;
    RECT r = dis->rcItem;
    dc.fillRect(r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    dc.setBkMode(TRANSPARENT);
    if (m_font)
        dc.selectFont(*m_font);
    const UINT id = dis->itemID;
    // Set entries have IDs below 0x10000, namely the index plus 1, so 0 can stand for no hovered
    // set.
    if (id < 0x10000) {
        const int setIndex = int(id) - 1;
        // The highlight filled above remains as a one-pixel frame, and the inside goes back to the
        // menu colour.
        InflateRect(&r, -1, -1);
        dc.fillRect(r, GetSysColor(COLOR_MENU));
        dc.setTextColor(GetSysColor(COLOR_MENUTEXT));
        if (setIndex >= 0 && setIndex < int(m_sets.size()))
            dc.drawText(m_sets[std::size_t(setIndex)]->GetFullName(), &r,
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The clock starts only when the hovered set changes; a redraw of the same entry does not
        // set it back.
        if (selected && m_hoverSet != int(id)) {
            m_hoverSet = int(id);
            m_hoverStart = GetTickCount();
            SetTimer(hwnd(), kMenuTimer, kMenuTimerDelay);
        } else if (!selected && m_hoverSet == int(id)) {
            // The selection left the entry, so a rest that was too short has no effect.
            m_hoverSet = 0;
            KillTimer(hwnd(), kMenuTimer);
        }
        return;
    }
    // ID 0x20003 is item 2 of set 1, both counted from 0.
    const int setIndex = int(id >> 16) - 1;
    const int itemIndex = int(id & 0xFFFF) - 1;
    dc.setTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    if (setIndex >= 0 && setIndex < int(m_sets.size()))
        if (const auto* item =
                static_cast<const CoGroupItem*>(m_sets[std::size_t(setIndex)]->GetItem(itemIndex)))
            dc.drawText(QStringLiteral("\u3000") + item->GetFullName(), &r,
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CoGroupComboBox::hoverTick()
{
    // The timer ticks about every 50 ms, and the set toggles at the first tick past 500 ms. The
    // unsigned difference stays right when the tick count wraps round.
    if (!m_hoverSet || GetTickCount() - m_hoverStart <= kHoverDelay)
        return;
    // m_hoverSet is kept, so the set toggles once per visit; the pointer must leave the entry
    // before it is timed again.
    KillTimer(hwnd(), kMenuTimer);
    toggleSet(m_hoverSet - 1);
}

void CoGroupComboBox::toggleSet(int setIndex)
{
    if (!m_menu || setIndex < 0 || setIndex >= int(m_sets.size()))
        return;
    const UINT setId = setEntryId(setIndex);
    if (m_expanded[std::size_t(setIndex)]) {
        // Goes backwards because a deletion moves the later entries up. Set entries have a high
        // word of 0 and so do not match.
        for (int pos = GetMenuItemCount(m_menu) - 1; pos >= 0; --pos)
            if (const UINT id = GetMenuItemID(m_menu, pos); id != UINT(-1) && (id >> 16) == setId)
                DeleteMenu(m_menu, UINT(pos), MF_BYPOSITION);
        m_expanded[std::size_t(setIndex)] = false;
        return;
    }
    // The position is searched because open sets above push the entry down: if the first set shows
    // 4 items, the second set is at position 5.
    int at = -1;
    for (int pos = 0; pos < GetMenuItemCount(m_menu); ++pos)
        if (GetMenuItemID(m_menu, pos) == setId)
            at = pos;
    if (at < 0)
        return;
    const CoGroupSet* set = m_sets[std::size_t(setIndex)];
    // The growing offset keeps the items in the set's order, directly below their entry.
    for (int i = 0; i < set->GetCount(); ++i)
        InsertMenu(m_menu, UINT(at + 1 + i), MF_BYPOSITION | MF_OWNERDRAW, itemEntryId(setIndex, i), nullptr);
    m_expanded[std::size_t(setIndex)] = true;
}

void CoGroupComboBox::choose(UINT id)
{
    // The whole id: a set index in the high word, the item's in the low word.
    if (id < 0x10000)
        return;
    const int setIndex = int(id >> 16) - 1;
    const int itemIndex = int(id & 0xFFFF) - 1;
    // A command that names no existing set and item changes nothing and is not reported.
    if (setIndex < 0 || setIndex >= int(m_sets.size()) || !m_sets[std::size_t(setIndex)]->GetItem(itemIndex))
        return;
    m_set = setIndex;
    m_item = itemIndex;
    InvalidateRect(hwnd(), nullptr, TRUE);
    // Sent even if the same item was chosen again, since the old choice is not compared.
    ctl::reportChanged(hwnd());
}

} // namespace grp

BOOL RegisterGroupComboClass()
{
    return ctl::ControlClass<grp::CoGroupComboBox>::registerClass({kGroupComboClassName, nullptr, -1, 4});
}
