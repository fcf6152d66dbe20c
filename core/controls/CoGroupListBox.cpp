// The group list: a header row with the chosen set, one row per chosen item and an empty row
// that adds one; the drop-down's placing, the mouse and keys, painting, the dialog-loop hook and
// the registration of the list and its drop-down.
#include "core/controls/CoGroupList.h"

#include "core/controls/ControlReports.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "platform/controls/Button.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Timer.h"

#include <algorithm>

namespace grp {

namespace {

// The list whose drop-down is open, for the dialog-loop hook.
struct OpenDrop
{
    // Set once by RegisterGroupListClasses and put back to null by UnhookGroupListHook, so
    // registering twice does not stack a second hook.
    HHOOK hook = nullptr;
    // Null while no drop-down is open. A list clears it only if it still names that list, so one
    // list closing cannot drop another's entry.
    CoGroupListBox* list = nullptr;
    HWND window = nullptr;
} g_drop;

// A dialog's message loop shows each message to this filter before it turns Enter into the default
// button and Escape into Cancel. While a drop-down is visible, Enter picks its hot entry and
// Escape closes it.
LRESULT groupDropKeyHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* m = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && m && m->message == WM_KEYDOWN && g_drop.list && IsWindow(g_drop.window) &&
        IsWindowVisible(g_drop.window) && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE)) {
        CoGroupListBox* list = g_drop.list;
        auto* drop = windowObjectOf<CoGroupComboList>(g_drop.window);
        if (m->wParam == VK_RETURN && drop)
            drop->pick(drop->hot());
        else
            list->closeDropDown();
        // A nonzero result marks the message as handled, so the dialog neither presses its default
        // button nor closes.
        return 1;
    }
    return CallNextHookEx(g_drop.hook, code, wParam, lParam);
}

// One full-width space before each item name, which sets the items in from the set's name in the
// header.
const QString kGroupIndent = QStringLiteral("\u3000");

} // namespace

CoGroupListBox::CoGroupListBox() = default;

// The hook's record goes first, so that a key pressed later cannot reach a list that is gone. The
// IsWindow test covers a drop-down window that was already destroyed.
CoGroupListBox::~CoGroupListBox()
{
    if (g_drop.list == this)
        g_drop.list = nullptr, g_drop.window = nullptr;
    if (IsWindow(m_dropDown))
        DestroyWindow(m_dropDown);
    CloseControlTheme(m_theme);
}

void CoGroupListBox::adjustStyles(DWORD& style, DWORD& exStyle)
{
    // Keeps the list's own painting off its child scroll bar.
    style |= WS_CLIPCHILDREN;
    exStyle |= WS_EX_CLIENTEDGE;
}

bool CoGroupListBox::dropped() const
{
    // The popup's visibility is the only record of being open, so no flag can disagree with it.
    return m_dropDown && IsWindowVisible(m_dropDown);
}

LRESULT CoGroupListBox::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_CREATE:
        return create(wParam, lParam);
    case WM_SETFONT: {
        m_font = reinterpret_cast<HFONT>(wParam);
        if (m_font) {
            // Rows are the text height plus 2. The window is then made lower by the remainder, so
            // the client area ends on a whole row: with rows of 20 and a client height of 105, it
            // loses 5.
            m_rowHeight = int(m_font->metrics().tmHeight) + 2;
            RECT client, window;
            GetClientRect(hwnd(), &client);
            GetWindowRect(hwnd(), &window);
            const int cut = client.bottom % m_rowHeight;
            if (cut)
                SetWindowPos(hwnd(), nullptr, 0, 0, rectWidth(window), rectHeight(window) - cut,
                             SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
            // Called directly because a window whose height needed no cut gets no WM_SIZE, yet its
            // row height may have changed.
            layout();
        }
        return defaultProc(msg, wParam, lParam);
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_SIZE:
        layout();
        return 0;
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == m_scrollBar)
            scrollRequest(LOWORD(wParam));
        return 0;
    case WM_NCPAINT:
        DrawThemedClientEdge(hwnd(), m_theme, EdgeKeeps::ClientArea);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The open drop-down depends on the list holding the mouse capture and the keys, so it
        // cannot outlive the focus. The repaint below swaps the focused and unfocused selection
        // colours.
        if (msg == WM_KILLFOCUS)
            closeDropDown();
        defaultProc(msg, wParam, lParam);
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_CANCELMODE:
        closeDropDown();
        return 0;
    case WM_GETDLGCODE:
        // Leaves the arrow keys to the list; otherwise the dialog would use them to move between
        // controls. Enter and Escape are not claimed, which is why the hook is needed.
        return DLGC_WANTARROWS;
    case WM_MOUSEMOVE:
        mouseMove(p);
        return 0;
    case WM_MOUSELEAVE:
        setHover(0);
        return 0;
    case WM_LBUTTONDOWN:
        leftDown(p);
        return 0;
    case WM_LBUTTONUP:
        leftUp(p);
        return 0;
    case WM_KEYDOWN:
        return keyDown(UINT(wParam)) ? 0 : defaultProc(msg, wParam, lParam);
    case WM_SYSKEYDOWN:
        // Alt+Up and Alt+Down open and close the drop-down, as F4 does.
        if (wParam == VK_UP || wParam == VK_DOWN) {
            if (dropped())
                closeDropDown();
            else
                dropKey();
        }
        return 0;
    case GLBM_SETGROUPSET:
        setGroupSet(int(wParam), lParam != 0);
        return 1;
    case GLBM_GETGROUPSET:
        return m_setId;
    case GLBM_ADDITEM:
        return addItem(int(wParam), lParam != 0);
    case GLBM_GETITEMCOUNT:
        return LRESULT(m_items.size());
    case GLBM_GETITEM: {
        // An index outside the list, including that of the empty adding row, answers 0.
        const auto i = std::intptr_t(wParam);
        return i >= 0 && i < std::intptr_t(m_items.size()) ? m_items[std::size_t(i)] : 0;
    }
    default:
        return selfDrawnDefault(msg, wParam, lParam);
    }
}

LRESULT CoGroupListBox::create(WPARAM wParam, LPARAM lParam)
{
    if (defaultProc(WM_CREATE, wParam, lParam) == -1)
        return -1;
    OpenControlTheme(m_theme, hwnd(), u"COMBOBOX");
    // One width serves the scroll bar, the header button and the row buttons, so they line up in
    // columns. The system metric stands in when no theme is open.
    m_buttonWidth = m_theme.theme && themeApi().GetThemeSysSize
                        ? themeApi().GetThemeSysSize(m_theme.theme, SM_CXVSCROLL)
                        : GetSystemMetrics(SM_CXVSCROLL);
    m_scrollBar = CreateWindowEx(0, WC_SCROLLBAR, u"", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, m_buttonWidth,
                                 10, hwnd(), idAsMenu(kScrollId), nullptr, nullptr);
    if (CoScheduleInterface* service = ctl::controlService()) {
        // Common sets come first, then the others, and the set chooser lists them in this order. A
        // failed fetch skips only its own kind.
        for (BOOL common : {TRUE, FALSE}) {
            CoGroupSets* sets = nullptr;
            if (!service->GetGroups(&sets, common) || !sets)
                continue;
            for (int i = 0; i < sets->GetCount(); ++i)
                if (auto* set = static_cast<CoGroupSet*>(sets->GetItem(i)))
                    m_sets.push_back(set);
        }
    }
    m_dropDown = ctl::createPopup(
        std::make_unique<CoGroupComboList>(this), WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
        kGroupComboListClassName, QString(), WS_POPUP | WS_BORDER | WS_VSCROLL, 0, 0, 10, 10, hwnd());
    layout();
    return 0;
}

// Null means either no set or an ID that matches none. Painting, the mouse and the item chooser
// all take null as a sign that there are no usable rows.
CoGroupSet* CoGroupListBox::chosenSet() const
{
    if (m_missing)
        return nullptr;
    for (CoGroupSet* set : m_sets)
        if (set->GetID() == m_setId)
            return set;
    return nullptr;
}

// Item IDs mean something only within their set, so any call empties the list, even one with the
// same set ID, and selects row 0, which is then the adding row. An unknown ID is still kept and
// answered by GLBM_GETGROUPSET, but m_missing makes chosenSet return null.
void CoGroupListBox::setGroupSet(int setId, bool notify)
{
    m_setId = setId;
    m_items.clear();
    m_selected = 0;
    m_missing = std::none_of(m_sets.begin(), m_sets.end(),
                             [setId](const CoGroupSet* s) { return s->GetID() == setId; });
    m_scroll = 0;
    updateScroll();
    // Sent after the state is complete, so a parent that queries the list while handling it gets
    // the new set and a count of 0.
    if (notify)
        plat::notifyParent(hwnd(), GLBN_SETCHANGED);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

LRESULT CoGroupListBox::addItem(int itemId, bool notify)
{
    // Without a set ID there is nothing for the item to belong to, so the call is refused with 0.
    // The item ID itself is not looked up here; painting deals with one that the set does not
    // know.
    if (m_setId == 0)
        return 0;
    m_items.push_back(itemId);
    updateScroll();
    if (notify)
        plat::notifyParent(hwnd(), GLBN_ITEMSCHANGED);
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 1;
}

// ---- geometry and scrolling ----

void CoGroupListBox::layout()
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    m_clientWidth = rc.right;
    m_clientHeight = rc.bottom;
    // The header takes the first row and the list gets the rest. With a client height of 105 and
    // rows of 20, 85 pixels remain and 4 whole rows count as visible.
    const int listHeight = std::max(0, m_clientHeight - m_rowHeight);
    // The row height can still be zero before a font is set, and dividing by it would crash.
    if (m_rowHeight > 0)
        m_visibleRows = listHeight / m_rowHeight;
    if (m_scrollBar)
        SetWindowPos(m_scrollBar, nullptr, m_clientWidth - m_buttonWidth, m_rowHeight, m_buttonWidth,
                     listHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    updateScroll();
}

// Fits the scroll bar and m_scroll to the item count. It must run after every change to m_items or
// m_visibleRows, since a deletion can leave m_scroll beyond the new end.
void CoGroupListBox::updateScroll()
{
    if (m_visibleRows < 1 || !m_scrollBar)
        return;
    const int count = int(m_items.size());
    const int old = m_scroll;
    // The adding row counts as one more row than there are items. If all fit, the bar stays in
    // place but is disabled, so the columns do not shift.
    if (count + 1 <= m_visibleRows) {
        m_scroll = 0;
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMax = count;
        si.nPage = UINT(m_visibleRows);
        SetScrollInfo(m_scrollBar, SB_CTL, &si, TRUE);
        EnableScrollBar(m_scrollBar, SB_CTL, ESB_DISABLE_BOTH);
    } else {
        // The last position shows the adding row at the bottom: 10 items make 11 rows, so with 4
        // visible the limit is 7 and rows 7 to 10 are shown.
        m_scroll = std::clamp(m_scroll, 0, count - m_visibleRows + 1);
        EnableScrollBar(m_scrollBar, SB_CTL, ESB_ENABLE_BOTH);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMax = count;
        si.nPage = UINT(m_visibleRows);
        si.nPos = m_scroll;
        SetScrollInfo(m_scrollBar, SB_CTL, &si, TRUE);
    }
    if (old != m_scroll)
        InvalidateRect(hwnd(), nullptr, TRUE);
}

void CoGroupListBox::scrollTo(int pos)
{
    const int count = int(m_items.size());
    // The inner max keeps the upper bound from falling below the lower one when the rows do not
    // fill the list, which std::clamp does not allow.
    pos = std::clamp(pos, 0, std::max(0, count - m_visibleRows + 1));
    if (pos == m_scroll)
        return;
    // Moving to a higher position shifts the picture up: from 2 to 5 with rows of 20 gives -60.
    const int dy = (m_scroll - pos) * m_rowHeight;
    m_scroll = pos;
    SetScrollPos(m_scrollBar, SB_CTL, pos, TRUE);
    // Leaves out the header row and the scroll bar column, which must stay still while the rows
    // move.
    const RECT area{0, m_rowHeight, m_clientWidth - m_buttonWidth, m_clientHeight};
    ScrollWindowEx(hwnd(), 0, dy, &area, &area, nullptr, nullptr, SW_INVALIDATE);
    InvalidateRect(hwnd(), &area, TRUE);
}

void CoGroupListBox::scrollRequest(WORD request)
{
    // At least one row, so paging still moves when no whole row fits.
    const int page = std::max(1, m_visibleRows);
    switch (request) {
    case SB_LINEUP:
        scrollTo(m_scroll - 1);
        break;
    case SB_LINEDOWN:
        scrollTo(m_scroll + 1);
        break;
    case SB_PAGEUP:
        scrollTo(m_scroll - page);
        break;
    case SB_PAGEDOWN:
        scrollTo(m_scroll + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si;
        // The thumb position is read from the bar because the message carries only 16 bits of it,
        // and this method receives just the request code.
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(m_scrollBar, SB_CTL, &si);
        scrollTo(si.nTrackPos);
        break;
    }
    case SB_TOP:
        scrollTo(0);
        break;
    case SB_BOTTOM:
        // One past the last position on purpose; scrollTo clamps it.
        scrollTo(int(m_items.size()));
        break;
    default:
        break;
    }
}

// Scrolls by the smallest amount that shows the row. With 4 visible rows from position 0, row 5
// leads to position 2, which puts it at the bottom.
void CoGroupListBox::ensureVisible(int row)
{
    if (row < m_scroll)
        scrollTo(row);
    else if (m_visibleRows > 0 && row >= m_scroll + m_visibleRows)
        scrollTo(row - m_visibleRows + 1);
}

RECT CoGroupListBox::rowRect(int row) const
{
    // The added 1 steps over the header: at scroll 3, row 3 starts one row height down. A row
    // scrolled out above gets a rectangle that overlaps the header or lies above the window.
    const int top = (row - m_scroll + 1) * m_rowHeight;
    return {0, top, m_clientWidth - m_buttonWidth, top + m_rowHeight};
}

RECT CoGroupListBox::headerButton() const
{
    return {m_clientWidth - m_buttonWidth, 0, m_clientWidth, m_rowHeight};
}

RECT CoGroupListBox::rowButton(int row) const
{
    const RECT r = rowRect(row);
    // The row's button lies inside the row at its right end, directly left of the scroll bar
    // column.
    return {m_clientWidth - 2 * m_buttonWidth, r.top, m_clientWidth - m_buttonWidth, r.bottom};
}

// ---- painting ----

void CoGroupListBox::paint(Dc& dc)
{
    DrawThemedDropButton(m_theme, &dc, headerButton(), 0);
    const bool focused = GetFocus() == hwnd();
    RECT header{0, 0, m_clientWidth - m_buttonWidth, m_rowHeight};
    const RECT list{0, m_rowHeight, m_clientWidth - m_buttonWidth, m_clientHeight};
    CoGroupSet* set = chosenSet();
    // With no usable set there is no name and no row to draw. The header still changes colour with
    // the focus, so the user can see where the keys go.
    if (!set) {
        dc.fillRect(header, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        dc.fillRect(list, GetSysColor(COLOR_WINDOW));
        return;
    }
    dc.fillRect(header, GetSysColor(COLOR_WINDOW));
    if (m_font)
        dc.selectFont(*m_font);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.drawText(set->GetFullName(), &header, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // One row more than the whole visible ones, to cover a partly visible row at the bottom;
    // paintRow blanks rows beyond the adding row.
    for (int i = 0; i <= m_visibleRows; ++i)
        paintRow(dc, m_scroll + i);
}

// Rows below the item count are items, the row equal to it is the empty adding row, and later ones
// are blank. The selected row also gets a button.
void CoGroupListBox::paintRow(Dc& dc, int row) const
{
    RECT r = rowRect(row);
    const int count = int(m_items.size());
    if (row > count) {
        dc.fillRect(r, GetSysColor(COLOR_WINDOW));
        return;
    }
    const bool focused = GetFocus() == hwnd();
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    if (row == m_selected) {
        RECT fill = r;
        // The highlight stops short of the button, whose background is cleared to the window
        // colour first.
        fill.right -= m_buttonWidth;
        dc.fillRect(r, GetSysColor(COLOR_WINDOW));
        dc.fillRect(fill, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        ink = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        UINT state = m_hover == 2 ? DFCS_HOT : 0;
        if (m_missing)
            state = DFCS_INACTIVE;
        DrawThemedDropButton(m_theme, &dc, rowButton(row), state);
        r.right -= m_buttonWidth;
    } else {
        dc.fillRect(r, GetSysColor(COLOR_WINDOW));
    }
    if (row < count) {
        const CoGroupSet* set = chosenSet();
        // The list stores only IDs, so the name is looked up at each painting. An ID that the set
        // no longer has is shown with a fixed text instead of leaving the row blank.
        const auto* item =
            set ? static_cast<const CoGroupItem*>(set->GetByID(m_items[std::size_t(row)])) : nullptr;
        if (m_font)
            dc.selectFont(*m_font);
        dc.setBkMode(TRANSPARENT);
        dc.setTextColor(ink);
        dc.drawText(kGroupIndent + (item ? item->GetFullName() : QStringLiteral("#不明#")), &r,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else if (row != m_selected) {
        DrawFocusRect(&dc, &r);
    }
}

// Draws a button at once, outside WM_PAINT. Part 0 is none, 1 the header's button and 2 the
// selected row's, so setHover can pass its old and new part without testing them.
void CoGroupListBox::drawButton(int part, UINT state)
{
    if (part == 0 || m_rowHeight <= 0)
        return;
    WindowDc wdc(hwnd());
    if (part == 1) {
        DrawThemedDropButton(m_theme, wdc.dc(), headerButton(), state);
    } else if (!m_missing && m_selected >= 0 && chosenSet()) {
        DrawThemedDropButton(m_theme, wdc.dc(), rowButton(m_selected), m_missing ? DFCS_INACTIVE : state);
    }
}

// ---- mouse ----

void CoGroupListBox::setHover(int part)
{
    // Mouse moves within the same part end here, which saves redrawing the button and renewing the
    // tracking each time.
    if (part == m_hover)
        return;
    drawButton(m_hover, 0);
    m_hover = part;
    drawButton(m_hover, DFCS_HOT);
    TRACKMOUSEEVENT tme;
    // Leave tracking ends once it has reported, so it is requested again when a part is entered
    // and cancelled when none is hovered.
    tme.dwFlags = part ? TME_LEAVE : TME_LEAVE | TME_CANCEL;
    tme.hwndTrack = hwnd();
    TrackMouseEvent(&tme);
}

void CoGroupListBox::mouseMove(POINT p)
{
    // The list holds the capture while the drop-down is open, so the popup gets no mouse moves of
    // its own. They are passed on in its client coordinates to keep its hot entry following the
    // pointer.
    if (GetCapture() == hwnd()) {
        if (dropped()) {
            MapWindowPoints(hwnd(), m_dropDown, &p, 1);
            SendMessage(m_dropDown, WM_MOUSEMOVE, 0, MAKELPARAM(WORD(p.x), WORD(p.y)));
        }
        return;
    }
    int part = 0;
    // The whole header row and the whole selected row count as their buttons, matching leftDown,
    // which opens a chooser from a click anywhere in them.
    if (p.y >= 0 && p.y < m_rowHeight)
        part = 1;
    else if (chosenSet() && m_selected >= 0 && m_rowHeight > 0 && p.y >= rowRect(m_selected).top &&
             p.y < rowRect(m_selected).bottom && p.y >= m_rowHeight)
        part = 2;
    setHover(part);
}

void CoGroupListBox::leftDown(POINT p)
{
    // With the drop-down open, the capture brings clicks outside the list here too. One on the
    // popup's scroll bar is replayed there, one outside the popup closes it, and one on an entry
    // waits for leftUp to pick it.
    if (GetCapture() == hwnd() && dropped()) {
        POINT screen = p;
        ClientToScreen(hwnd(), &screen);
        const LRESULT hit =
            SendMessage(m_dropDown, WM_NCHITTEST, 0, MAKELPARAM(WORD(screen.x), WORD(screen.y)));
        RECT drop;
        GetWindowRect(m_dropDown, &drop);
        if (hit == HTVSCROLL)
            SendMessage(m_dropDown, WM_NCLBUTTONDOWN, WPARAM(HTVSCROLL),
                        MAKELPARAM(WORD(screen.x), WORD(screen.y)));
        else if (!PtInRect(&drop, screen))
            closeDropDown();
        return;
    }
    // Setting the focus runs other windows' handlers, which may destroy this list. The handle is
    // copied so that it can be tested before any member is read again.
    const HWND self = hwnd();
    SetFocus(self);
    if (!IsWindow(self) || m_rowHeight <= 0)
        return;
    if (p.y < m_rowHeight) {
        drawButton(1, DFCS_PUSHED);
        setHover(0);
        openSetChooser();
        showDropDown();
        return;
    }
    if (!chosenSet() || p.x >= m_clientWidth - m_buttonWidth)
        return;
    // Takes off the header row: with rows of 20, scroll 3 and y 45, this is 3 + 2 - 1 = row 4.
    const int row = m_scroll + p.y / m_rowHeight - 1;
    // A row equal to the item count is let through, because it is the adding row.
    if (row > int(m_items.size()))
        return;
    // The selection must change first: both the button drawn next and the item chooser work on
    // m_selected.
    selectRow(row);
    drawButton(2, DFCS_PUSHED);
    setHover(0);
    openItemChooser();
    showDropDown();
}

// Ends the press that opened the drop-down as well as later ones. Released over an entry it picks,
// so press, drag and release works in one go; released elsewhere it leaves the drop-down open.
void CoGroupListBox::leftUp(POINT p)
{
    if (GetCapture() != hwnd())
        return;
    drawButton(1, 0);
    drawButton(2, 0);
    if (!dropped())
        return;
    POINT at = p;
    MapWindowPoints(hwnd(), m_dropDown, &at, 1);
    RECT client;
    GetClientRect(m_dropDown, &client);
    if (PtInRect(&client, at))
        if (auto* drop = windowObjectOf<CoGroupComboList>(m_dropDown))
            drop->pick(drop->entryAt(at));
}

// ---- keys ----

bool CoGroupListBox::keyDown(UINT vk)
{
    // An open drop-down gets all keys except F4, and true is returned so that none of them moves
    // the selection behind it.
    if (dropped()) {
        if (vk == VK_F4)
            closeDropDown();
        else if (auto* drop = windowObjectOf<CoGroupComboList>(m_dropDown))
            drop->keyDown(vk);
        return true;
    }
    switch (vk) {
    case VK_UP:
    case VK_DOWN: {
        if (m_selected < 0)
            return true;
        // The upper bound is the item count, so the arrows can reach the adding row.
        const int row = std::clamp(m_selected + (vk == VK_UP ? -1 : 1), 0, int(m_items.size()));
        selectRow(row);
        ensureVisible(row);
        return true;
    }
    case VK_DELETE:
        // ID 0 stands for no item and removes the row.
        replaceSelected(0);
        return true;
    case VK_F4:
        dropKey();
        return true;
    default:
        return false;
    }
}

void CoGroupListBox::dropKey()
{
    // With no items yet, the key offers the sets; after that it offers the items for the selected
    // row. The header stays the way to change the set with the mouse.
    const bool chooseSetFirst = m_items.empty();
    if (!chooseSetFirst && !chosenSet())
        return;
    drawButton(chooseSetFirst ? 1 : 2, DFCS_PUSHED);
    if (chooseSetFirst)
        openSetChooser();
    else
        openItemChooser();
    showDropDown();
    drawButton(chooseSetFirst ? 1 : 2, 0);
}

// ---- the drop-down ----

void CoGroupListBox::openSetChooser()
{
    auto* drop = windowObjectOf<CoGroupComboList>(m_dropDown);
    if (!drop)
        return;
    std::vector<CoGroupComboList::Entry> entries;
    // Stays -1, no hot entry, if the current ID matches no set.
    int hot = -1;
    for (CoGroupSet* set : m_sets) {
        if (!m_missing && set->GetID() == m_setId)
            hot = int(entries.size());
        entries.push_back({false, set, nullptr, set->GetID()});
    }
    RECT window;
    GetWindowRect(hwnd(), &window);
    POINT top{0, m_rowHeight};
    ClientToScreen(hwnd(), &top);
    // Placed under the header at the list's full outer width. The height is always kChooserRows
    // rows plus the popup's two border lines.
    SetWindowPos(m_dropDown, HWND_TOPMOST, window.left, top.y, rectWidth(window),
                 kChooserRows * m_rowHeight + 2 * GetSystemMetrics(SM_CYBORDER), SWP_NOACTIVATE);
    drop->open(CoGroupComboList::Mode::Sets, std::move(entries), hot);
}

void CoGroupListBox::openItemChooser()
{
    auto* drop = windowObjectOf<CoGroupComboList>(m_dropDown);
    CoGroupSet* set = chosenSet();
    if (!drop || !set)
        return;
    // Starts with one blank entry, which is hot unless the row's own item turns up. With rows
    // holding 5 and 7 and the second selected, 5 is left out and 7 is offered as the hot entry.
    std::vector<CoGroupComboList::Entry> entries{{}};
    int hot = 0;
    const int own =
        m_selected >= 0 && m_selected < int(m_items.size()) ? m_items[std::size_t(m_selected)] : 0;
    for (int i = 0; i < set->GetCount(); ++i) {
        auto* item = static_cast<CoGroupItem*>(set->GetItem(i));
        const int id = item->GetID();
        // An item listed in another row is not offered again; the row's own item is.
        bool elsewhere = false;
        for (std::size_t r = 0; r < m_items.size(); ++r)
            if (m_items[r] == id && int(r) != m_selected)
                elsewhere = true;
        if (elsewhere)
            continue;
        if (id == own)
            hot = int(entries.size());
        entries.push_back({false, nullptr, item, m_setId});
    }
    // The lower edge of the selected row: the header, the rows from m_scroll on and the row
    // itself. Row 4 at scroll 3 gives 3 row heights.
    POINT at{0, (m_selected - m_scroll + 2) * m_rowHeight};
    ClientToScreen(hwnd(), &at);
    const int rows = std::min(int(entries.size()), kChooserRows);
    SetWindowPos(m_dropDown, HWND_TOPMOST, at.x, at.y, m_clientWidth - m_buttonWidth,
                 rows * m_rowHeight + 2 * GetSystemMetrics(SM_CYBORDER), SWP_NOACTIVATE);
    drop->open(CoGroupComboList::Mode::Items, std::move(entries), hot);
}

// Shown without activation, so the focus stays on the list, whose loss of focus would close it
// again. The capture is what brings clicks outside the popup to leftDown.
void CoGroupListBox::showDropDown()
{
    if (!m_dropDown)
        return;
    g_drop.list = this;
    g_drop.window = m_dropDown;
    ShowWindow(m_dropDown, SW_SHOWNA);
    UpdateWindow(m_dropDown);
    SetCapture(hwnd());
}

// Each step tests its own state, so this can be called when nothing is open or from several paths
// for one closing. The capture is released only if this list holds it.
void CoGroupListBox::closeDropDown()
{
    if (g_drop.list == this)
        g_drop.list = nullptr, g_drop.window = nullptr;
    if (GetCapture() == hwnd())
        ReleaseCapture();
    if (dropped()) {
        KillTimer(m_dropDown, kHoverTimer);
        ShowWindow(m_dropDown, SW_HIDE);
    }
}

// Dragging the popup's scroll bar moves the capture away from the list. This restores it, but not
// after the drop-down has closed, when the mouse would stay trapped.
void CoGroupListBox::takeCaptureBack()
{
    if (dropped())
        SetCapture(hwnd());
}

void CoGroupListBox::selectRow(int row)
{
    if (row == m_selected)
        return;
    const int old = m_selected;
    m_selected = row;
    RECT r = rowRect(old);
    InvalidateRect(hwnd(), &r, TRUE);
    r = rowRect(row);
    InvalidateRect(hwnd(), &r, TRUE);
    // Paints now, because leftDown draws the pushed button next and a later WM_PAINT would cover
    // it.
    UpdateWindow(hwnd());
}

// An ID replaces the item of the selected row or, on the adding row, is appended; 0 erases the
// row. m_selected keeps its number: with 3 items and row 3 selected, the appended item becomes row
// 3 and is thus selected.
void CoGroupListBox::replaceSelected(int itemId)
{
    if (m_selected < 0)
        return;
    const auto row = std::size_t(m_selected);
    if (row < m_items.size()) {
        if (itemId)
            m_items[row] = itemId;
        else
            m_items.erase(m_items.begin() + std::ptrdiff_t(row));
    } else if (itemId) {
        m_items.push_back(itemId);
    }
    updateScroll();
    plat::notifyParent(hwnd(), GLBN_ITEMSCHANGED);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void CoGroupListBox::chooseSet(int setId)
{
    setGroupSet(setId, true);
}

void CoGroupListBox::chooseItem(int itemId)
{
    replaceSelected(itemId);
}

void CoGroupListBox::chooseSetAndItem(int setId, int itemId)
{
    // Must come first, since it empties the list; the item then becomes its only one. The parent
    // gets both notifications, in this order.
    setGroupSet(setId, true);
    addItem(itemId, true);
}

} // namespace grp

BOOL RegisterGroupListClasses()
{
    using namespace plat;
    registerStandardControls();
    // Thread 0 covers every thread of the desktop, and such a hook needs the module that holds its
    // procedure.
    if (!grp::g_drop.hook)
        grp::g_drop.hook = SetWindowsHookEx(WH_SYSMSGFILTER, grp::groupDropKeyHook, ctl::coreInstance(), 0);
    if (!ctl::ControlClass<grp::CoGroupListBox>::registerClass({kGroupListClassName, nullptr, COLOR_WINDOW}))
        return 0;
    WNDCLASS existing;
    // Registering a name twice fails, so a class left from an earlier call is removed first.
    if (GetClassInfo(ctl::coreInstance(), kGroupComboListClassName, &existing))
        UnregisterClass(kGroupComboListClassName, ctl::coreInstance());
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ctl::popupProc;
    wc.hInstance = ctl::coreInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = kGroupComboListClassName;
    return RegisterClass(&wc) != 0 ? 1 : 0;
}

BOOL UnhookGroupListHook()
{
    if (!grp::g_drop.hook)
        return 0;
    const BOOL done = plat::UnhookWindowsHookEx(grp::g_drop.hook);
    // Cleared whatever the result, so a later registration installs the hook anew.
    grp::g_drop.hook = nullptr;
    return done;
}
