// The duty strip's message table, its list, clipboard and drop-down, and its class registration.
#include "core/controls/CoDutyListBox.h"

#include "core/controls/ControlReports.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDuty.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/system/Beep.h"
#include "platform/system/Clipboard.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/windows/ScrollBar.h"

#include <QLoggingCategory>
#include <QtEndian>

#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcDutyList, "dorvane.dutylist", QtWarningMsg)

namespace duty {

namespace {

UINT g_format = 0;
// One menu serves all strips, so contextMenu() sets its items' enabled states again before each
// showing.
HMENU g_menu = nullptr;

// Copies the bytes out because `at` need not be aligned for an int. The caller must have checked
// that at + 4 lies within the bytes.
std::int32_t readInt(std::span<const std::byte> bytes, std::size_t at)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return qFromLittleEndian(value);
}

} // namespace

// The block is a little-endian 32-bit count followed by that many 32-bit IDs. A count of 4 with
// the IDs 5, 1, 5, 9 gives {5, 9, 1}: the inner blank and the second 5 are dropped, and the blank
// goes to the end. One ID of zero or less refuses the whole block, so a partly read list never
// reaches the strip.
std::vector<int> entriesFromBlock(std::span<const std::byte> block)
{
    if (block.size() < 4)
        return {};
    const std::int32_t n = readInt(block, 0);
    // Dividing the size instead of multiplying the count keeps the test from overflowing: 20 bytes
    // hold at most (20 - 4) / 4 = 4 IDs. Bytes beyond the count are ignored, since a global memory
    // block may be larger than was asked for.
    if (n <= 0 || std::size_t(n) > (block.size() - 4) / 4)
        return {};
    std::vector<int> entries;
    for (std::int32_t i = 0; i < n; ++i) {
        const int id = readInt(block, 4 + 4 * std::size_t(i));
        if (id <= 0)
            return {};
        if (id != kBlankId && std::find(entries.begin(), entries.end(), id) == entries.end())
            entries.push_back(id);
    }
    entries.push_back(kBlankId);
    return entries;
}

CoDutyListBox::CoDutyListBox() = default;

CoDutyListBox::~CoDutyListBox()
{
    CloseControlTheme(m_theme);
}

void CoDutyListBox::adjustStyles(DWORD& style, DWORD& exStyle)
{
    style |= WS_VSCROLL;
    exStyle |= WS_EX_CLIENTEDGE;
}

UINT CoDutyListBox::clipboardFormat()
{
    return g_format;
}

LRESULT CoDutyListBox::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case DLM_GETCOUNT:
        // The trailing blank is not counted: {5, 9, 1} gives 2. DLM_GETDUTY keeps the same bound
        // and answers 0 for index 2, not the blank's ID.
        return entryCount() - 1;
    case DLM_GETDUTY: {
        // Signed, so that an index of -1 fails the lower bound instead of turning into a huge
        // position.
        const auto i = std::intptr_t(wParam);
        return i >= 0 && i < entryCount() - 1 ? m_entries[std::size_t(i)] : 0;
    }
    case DLM_RESETLIST:
        replaceEntries({kBlankId}, Notify::No);
        return 1;
    case DLM_ADDDUTY:
        return addDuty(int(wParam));
    case DLM_ISCOMPLETE:
        return isComplete();
    case DLM_HASUNKNOWN:
        return hasUnknown();
    default:
        break;
    }
    if (msg >= WM_USER && msg < WM_USER + 0x100) {
        qCDebug(lcDutyList) << "unknown duty strip message" << Qt::hex << msg;
        return defaultProc(msg, wParam, lParam);
    }
    return windowMessage(msg, wParam, lParam);
}

LRESULT CoDutyListBox::windowMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A position only for the mouse button, mouse move and WM_CONTEXTMENU cases: client
    // coordinates for the mouse, screen coordinates for the menu. The other cases do not use it.
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_CREATE:
        // When the default creation fails, -1 goes back before the combo box and the theme are
        // made, and the window is given up.
        if (defaultProc(msg, wParam, lParam) == -1)
            return -1;
        return create();
    case WM_SIZE:
        layout();
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        // The handle is kept but not owned. The line height comes from the font, so layout() has
        // to run before the next paint.
        m_font = reinterpret_cast<HFONT>(wParam);
        if (m_combo)
            SendMessage(m_combo, WM_SETFONT, wParam, 0);
        layout();
        if (lParam)
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_GETDLGCODE:
        // Without this answer a dialog would take the arrow keys to move between its controls, and
        // keyDown() would not see them.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        invalidateLine(m_current);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_NCPAINT: {
        // The default drawing comes first; the themed edge is laid over it and would be painted
        // out in the other order.
        const LRESULT result = defaultProc(msg, wParam, lParam);
        DrawThemedClientEdge(hwnd(), m_theme, EdgeKeeps::ClientArea);
        return result;
    }
    case WM_VSCROLL:
        scrollRequest(LOWORD(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        leftDown(p);
        return 0;
    case WM_LBUTTONUP:
        // While the list is open the button stays pushed after the mouse is released, and
        // CBN_CLOSEUP lets it up. This covers a press that opened no list.
        if (m_pressed && !dropped()) {
            m_pressed = false;
            invalidateLine(m_current);
        }
        return 0;
    case WM_MOUSEMOVE:
        mouseMove(p);
        return 0;
    case WM_MOUSELEAVE:
        setHot(false);
        return 0;
    case WM_KEYDOWN:
        return keyDown(UINT(wParam)) ? 0 : defaultProc(msg, wParam, lParam);
    case WM_KEYUP:
        return 0;
    case WM_SYSKEYDOWN:
        return sysKeyDown(UINT(wParam)) ? 0 : defaultProc(msg, wParam, lParam);
    case WM_CONTEXTMENU:
        contextMenu(p);
        return 0;
    case WM_COMMAND:
        // Menu commands have an lParam of 0, which would equal a null m_combo; the second test
        // keeps them from being taken for the combo box's notifications.
        if (reinterpret_cast<HWND>(lParam) == m_combo && m_combo) {
            comboCommand(HIWORD(wParam));
            return 0;
        }
        if (!lParam)
            command(UINT(wParam));
        return 0;
    case WM_MEASUREITEM:
        measureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        drawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return selfDrawnDefault(msg, wParam, lParam);
    }
}

LRESULT CoDutyListBox::create()
{
    m_combo = CreateWindowEx(0, WC_COMBOBOX, u"",
                             WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             0, 0, 80, 200, hwnd(), idAsMenu(kComboId), nullptr, nullptr);
    // Disabled except while its list is open: openDropDown() enables it and CBN_CLOSEUP disables
    // it again, so it cannot hold the focus in between.
    if (m_combo)
        EnableWindow(m_combo, FALSE);
    OpenControlTheme(m_theme, hwnd(), u"COMBOBOX");
    // The strip takes keys as commands, not as text, so no input method is to intercept them.
    ImmAssociateContext(hwnd(), nullptr);
    // With no service or no duties m_duties stays null. The strip still works then, but its
    // drop-down offers nothing and DLM_ISCOMPLETE answers 0.
    if (CoScheduleInterface* service = ctl::controlService()) {
        CoDuties* duties = nullptr;
        if (service->GetDuties(&duties, FALSE))
            m_duties = duties;
    }
    layout();
    return 0;
}

bool CoDutyListBox::focused() const
{
    // The combo box has the focus while its list is open, and the current line is to stay
    // highlighted during that time.
    const HWND focus = GetFocus();
    return focus && (focus == hwnd() || focus == m_combo);
}

// ---- the list ----

LRESULT CoDutyListBox::addDuty(int id)
{
    // Refuses what would break the list's order or its distinct IDs. The list always holds at
    // least the blank, so back() below is valid.
    if (id == 0 || id == kBlankId || std::find(m_entries.begin(), m_entries.end(), id) != m_entries.end())
        return 0;
    // The new duty takes the blank's place and a new blank follows: {5, 1} with 9 added becomes
    // {5, 9, 1}. Only those last two lines need repainting.
    m_entries.back() = id;
    m_entries.push_back(kBlankId);
    layout();
    invalidateLine(entryCount() - 2);
    invalidateLine(entryCount() - 1);
    return 1;
}

// Compares two counts, not the IDs themselves. With duties 5 and 9 in use and the strip at {5, 9,
// 1}, both counts are 2 and the answer is 1.
LRESULT CoDutyListBox::isComplete() const
{
    if (!m_duties)
        return 0;
    int inUse = 0;
    for (int i = 0; i < m_duties->GetCount(); ++i) {
        const CoItem* d = m_duties->GetItem(i);
        if (d && d->GetIsUse() && d->GetID() != kBlankId)
            ++inUse;
    }
    // The trailing blank line is no chosen duty, so a full list compares equal.
    const bool countBlanks = m_duties->GetByID(kBlankId) != nullptr;
    int listed = 0;
    for (int i = 0; i < entryCount() - 1; ++i)
        if (m_entries[std::size_t(i)] != kBlankId || countBlanks)
            ++listed;
    return inUse == listed ? 1 : 0;
}

// The trailing blank is looked up like the others. Without an open ward the answer is therefore 1
// even for an empty strip.
LRESULT CoDutyListBox::hasUnknown() const
{
    for (int id : m_entries)
        if (!m_duties || !m_duties->GetByID(id))
            return 1;
    return 0;
}

void CoDutyListBox::replaceEntries(std::vector<int> entries, Notify notify)
{
    // Compared before the move, which gives up the old list. A list that ends up the same, such as
    // clearing an empty strip, is not reported.
    const bool changed = entries != m_entries;
    m_entries = std::move(entries);
    m_current = 0;
    m_top = 0;
    layout();
    InvalidateRect(hwnd(), nullptr, TRUE);
    // Reported last, so a parent that asks for the entries in its handler gets the new ones.
    if (notify == Notify::Yes && changed)
        ctl::reportChanged(hwnd());
}

void CoDutyListBox::setCurrentId(int id)
{
    if (m_current < 0 || m_current >= entryCount())
        return;
    const auto at = std::size_t(m_current);
    if (id == kBlankId) {
        if (!lastLine(m_current)) {
            m_entries.erase(m_entries.begin() + std::ptrdiff_t(at));
            m_current = std::min(m_current, entryCount() - 1);
            layout();
            InvalidateRect(hwnd(), nullptr, TRUE);
        }
    } else if (lastLine(m_current)) {
        m_entries[at] = id;
        m_entries.push_back(kBlankId);
        layout();
        InvalidateRect(hwnd(), nullptr, TRUE);
    } else {
        m_entries[at] = id;
        invalidateLine(m_current);
    }
    // Unlike replaceEntries(), this reports without comparing, so picking the same duty again is
    // reported too.
    ctl::reportChanged(hwnd());
}

// ---- clipboard and context menu ----

bool CoDutyListBox::copy()
{
    if (m_entries.empty() || !OpenClipboard(hwnd())) {
        MessageBeep(0);
        return false;
    }
    // Besides dropping the old contents, this makes the strip the clipboard's owner, which it must
    // be before it sets data.
    EmptyClipboard();
    // The layout entriesFromBlock() reads, blank included: {5, 9, 1} takes 4 + 4 * 3 = 16 bytes, a
    // count of 3 and three IDs.
    const std::size_t bytes = 4 + 4 * m_entries.size();
    bool done = false;
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (auto* data = static_cast<std::byte*>(GlobalLock(block))) {
            const std::int32_t n = qToLittleEndian(std::int32_t(m_entries.size()));
            std::memcpy(data, &n, 4);
            for (std::size_t i = 0; i < m_entries.size(); ++i) {
                const std::int32_t id = qToLittleEndian(std::int32_t(m_entries[i]));
                std::memcpy(data + 4 + 4 * i, &id, 4);
            }
            GlobalUnlock(block);
            done = SetClipboardData(g_format, block) != nullptr;
        }
        // Once SetClipboardData succeeds the block belongs to the system and must not be freed;
        // until then it is still ours.
        if (!done)
            GlobalFree(block);
    }
    CloseClipboard();
    return done;
}

void CoDutyListBox::paste()
{
    if (!g_format || !IsClipboardFormatAvailable(g_format) || !OpenClipboard(hwnd())) {
        MessageBeep(0);
        return;
    }
    std::vector<int> entries;
    if (auto block = static_cast<HGLOBAL>(GetClipboardData(g_format))) {
        if (const auto* data = static_cast<const std::byte*>(GlobalLock(block))) {
            entries = entriesFromBlock({data, GlobalSize(block)});
            GlobalUnlock(block);
        }
    }
    // The IDs are already copied, so the clipboard is closed before replaceEntries() tells the
    // parent, whose handler may want it.
    CloseClipboard();
    // A good block yields at least the blank, so empty means it was refused or could not be read.
    // The present list is then left alone.
    if (entries.empty()) {
        qCDebug(lcDutyList) << "damaged duty list refused";
        MessageBeep(0);
        return;
    }
    replaceEntries(std::move(entries), Notify::Yes);
}

void CoDutyListBox::cut()
{
    // The list is cleared only once its copy is on the clipboard, so a failed copy loses nothing.
    if (copy())
        clear();
}

void CoDutyListBox::clear()
{
    replaceEntries({kBlankId}, Notify::Yes);
}

void CoDutyListBox::contextMenu(POINT screen)
{
    if (!g_menu)
        return;
    // A menu asked for from the keyboard comes with -1, -1 and is put at the middle of the strip.
    if (screen.x == -1 && screen.y == -1) {
        RECT w;
        GetWindowRect(hwnd(), &w);
        screen = {(w.left + w.right) / 2, (w.top + w.bottom) / 2};
    }
    const UINT some = m_entries.empty() ? MF_GRAYED : MF_ENABLED;
    EnableMenuItem(g_menu, kCmdCut, MF_BYCOMMAND | some);
    EnableMenuItem(g_menu, kCmdCopy, MF_BYCOMMAND | some);
    EnableMenuItem(g_menu, kCmdClear, MF_BYCOMMAND | some);
    EnableMenuItem(g_menu, kCmdPaste,
                   MF_BYCOMMAND | (IsClipboardFormatAvailable(g_format) ? MF_ENABLED : MF_GRAYED));
    // The choice comes back as a WM_COMMAND with an lParam of 0 and goes on to command().
    TrackPopupMenu(g_menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd(), nullptr);
}

void CoDutyListBox::command(UINT id)
{
    switch (id) {
    case kCmdCut:
        cut();
        break;
    case kCmdCopy:
        copy();
        break;
    case kCmdPaste:
        paste();
        break;
    case kCmdClear:
        clear();
        break;
    default:
        break;
    }
}

// ---- geometry ----

int CoDutyListBox::visibleLines() const
{
    return std::min(m_clientHeight / std::max(1, m_lineHeight), entryCount());
}

int CoDutyListBox::lastTop() const
{
    // The highest m_top that still fills the window: 10 entries at 12 pixels in a height of 66
    // make a page of 5 and a last top of 5. A window lower than one line counts as a page of 1, so
    // the last entry can still be reached.
    const int page = m_clientHeight / std::max(1, m_lineHeight);
    return std::max(0, entryCount() - std::max(1, page));
}

RECT CoDutyListBox::lineRect(int i) const
{
    // Entries scrolled off above get a negative top. The index is not checked; callers that draw
    // or invalidate keep it in range.
    const int top = (i - m_top) * m_lineHeight;
    return {0, top, m_clientWidth, top + m_lineHeight};
}

RECT CoDutyListBox::buttonRect(int i) const
{
    RECT r = lineRect(i);
    r.left = std::max(r.left, r.right - m_buttonWidth);
    return r;
}

int CoDutyListBox::lineAt(int y) const
{
    // Tested first because division rounds towards zero: at 12 pixels a line, y = -5 would
    // otherwise hit the top line.
    if (y < 0)
        return -1;
    const int i = m_top + y / std::max(1, m_lineHeight);
    return i < entryCount() ? i : -1;
}

// Measures everything the other geometry methods rely on. It has to run after each change of font,
// size or number of entries.
void CoDutyListBox::layout()
{
    if (!hwnd())
        return;
    m_lineHeight = m_font ? int(m_font->metrics().tmHeight) + 2 : 10;
    m_buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
    if (m_theme.theme && themeApi().GetThemeSysSize)
        m_buttonWidth = themeApi().GetThemeSysSize(m_theme.theme, SM_CXVSCROLL);
    RECT rc;
    GetClientRect(hwnd(), &rc);
    m_clientWidth = rectWidth(rc);
    m_clientHeight = rectHeight(rc);
    // Comes after the line and client heights, which lastTop() uses. If the list shrinks from 10
    // to 7 entries with a page of 5, a top of 5 is pulled back to 2.
    m_top = std::clamp(m_top, 0, lastTop());
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The range includes its end. With 10 entries and a page of 5 the bar stops at 9 - 5 + 1 = 5,
    // the same as lastTop().
    si.nMax = entryCount() - 1;
    si.nPage = UINT(std::max(1, m_clientHeight / std::max(1, m_lineHeight)));
    si.nPos = m_top;
    // Kept as the last step, because it can run layout() again from within and the values that
    // inner call stores must stand.
    SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
    // Showing or hiding the bar changed the client area, and WM_SIZE has laid it out again.
}

void CoDutyListBox::scrollTo(int top)
{
    // Callers rely on this clamp: scrollRequest() passes m_top - 1 even at the top.
    top = std::clamp(top, 0, lastTop());
    if (top == m_top)
        return;
    m_top = top;
    SetScrollPos(hwnd(), SB_VERT, m_top, TRUE);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void CoDutyListBox::scrollRequest(WORD request)
{
    const int page = std::max(1, visibleLines());
    switch (request) {
    case SB_LINEUP:
        scrollTo(m_top - 1);
        break;
    case SB_LINEDOWN:
        scrollTo(m_top + 1);
        break;
    case SB_PAGEUP:
        scrollTo(m_top - page);
        break;
    case SB_PAGEDOWN:
        scrollTo(m_top + page);
        break;
    case SB_TOP:
        scrollTo(0);
        break;
    case SB_BOTTOM:
        scrollTo(lastTop());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The tracked position is asked for because the message itself carries only 16 bits of it.
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd(), SB_VERT, &si);
        scrollTo(si.nTrackPos);
        break;
    }
    default:
        break;
    }
}

// Scrolls no further than needed: with top 0 and a page of 5, entry 5 moves the top to 1.
void CoDutyListBox::ensureVisible(int i)
{
    const int page = std::max(1, m_clientHeight / std::max(1, m_lineHeight));
    if (i < m_top)
        scrollTo(i);
    else if (i >= m_top + page)
        scrollTo(i - page + 1);
}

void CoDutyListBox::invalidateLine(int i)
{
    if (i < 0 || i >= entryCount() || !hwnd())
        return;
    const RECT r = lineRect(i);
    InvalidateRect(hwnd(), &r, TRUE);
}

// ---- input ----

void CoDutyListBox::leftDown(POINT p)
{
    const int line = lineAt(p.y);
    if (line < 0)
        return;
    // Moving the focus runs other windows' handlers, which may destroy the strip or shorten its
    // list. The handle is kept in a local and both are checked again before any member is used.
    const HWND self = hwnd();
    SetFocus(self);
    if (!IsWindow(self) || line >= entryCount())
        return;
    invalidateLine(m_current);
    m_current = line;
    // Set before the list opens so that the button is painted pushed while it is out.
    m_pressed = true;
    invalidateLine(m_current);
    openDropDown();
}

void CoDutyListBox::mouseMove(POINT p)
{
    // While a window holds the mouse, as an open list does, the highlight is left as it is.
    if (GetCapture())
        return;
    const RECT r = lineRect(m_current);
    setHot(m_current < entryCount() && PtInRect(&r, p));
}

void CoDutyListBox::setHot(bool hot)
{
    // Leaving early also keeps tracking from being asked for at each mouse move. One request lasts
    // until WM_MOUSELEAVE, which sets hot to false, and the next entry asks again.
    if (hot == m_hot)
        return;
    m_hot = hot;
    if (hot) {
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = hwnd();
        TrackMouseEvent(&tme);
    }
    const RECT b = buttonRect(m_current);
    InvalidateRect(hwnd(), &b, TRUE);
}

bool CoDutyListBox::keyDown(UINT vk)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // Ctrl combinations all count as handled, known or not, so none reaches the default procedure;
    // with Shift held they do nothing.
    if (ctrl) {
        if (shift)
            return true;
        switch (vk) {
        case 'C':
            copy();
            break;
        case 'V':
            paste();
            break;
        case 'X':
            cut();
            break;
        default:
            break;
        }
        return true;
    }
    switch (vk) {
    case VK_UP:
    case VK_DOWN:
        if (dropped()) {
            SendMessage(m_combo, WM_KEYDOWN, vk, 0);
            return true;
        }
        if (const int to = std::clamp(m_current + (vk == VK_UP ? -1 : 1), 0, entryCount() - 1);
            to != m_current) {
            // lineRect() depends on m_top, so the old line is invalidated before ensureVisible()
            // may scroll and the new one after it.
            invalidateLine(m_current);
            m_current = to;
            ensureVisible(m_current);
            invalidateLine(m_current);
        }
        return true;
    case VK_DELETE:
        setCurrentId(kBlankId);
        return true;
    case VK_F4:
        toggleDropDown();
        return true;
    default:
        return false;
    }
}

bool CoDutyListBox::sysKeyDown(UINT vk)
{
    if (vk == VK_UP || vk == VK_DOWN)
        toggleDropDown();
    return true; // other Alt keys are ignored
}

// ---- drop-down ----

bool CoDutyListBox::dropped() const
{
    return m_combo && SendMessage(m_combo, CB_GETDROPPEDSTATE) != 0;
}

void CoDutyListBox::toggleDropDown()
{
    if (dropped())
        SendMessage(m_combo, CB_SHOWDROPDOWN, FALSE);
    else
        openDropDown();
}

void CoDutyListBox::openDropDown()
{
    if (!m_combo || m_current < 0 || m_current >= entryCount())
        return;
    // Filled again at each opening, as the choice depends on the current line and on what the
    // other lines hold.
    SendMessage(m_combo, CB_RESETCONTENT);
    const int currentId = m_entries[std::size_t(m_current)];
    int selected = -1;
    for (int i = 0; m_duties && i < m_duties->GetCount(); ++i) {
        const CoItem* d = m_duties->GetItem(i);
        if (!d || !d->GetIsUse())
            continue;
        const int id = d->GetID();
        bool taken = false;
        for (int e = 0; e < entryCount(); ++e)
            if (e != m_current && m_entries[std::size_t(e)] == id && id != kBlankId)
                taken = true;
        if (taken)
            continue;
        // The text stays empty because drawItem() paints from the ID kept as item data. The
        // returned index is used for what follows, and an item that could not be added is skipped.
        const LRESULT item = SendMessage(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
        if (item < 0)
            continue;
        SendMessage(m_combo, CB_SETITEMDATA, WPARAM(item), LPARAM(id));
        SendMessage(m_combo, CB_SETITEMHEIGHT, WPARAM(item), LPARAM(m_lineHeight));
        if (id == currentId)
            selected = int(item);
    }
    // If the line's ID is not among the items, -1 leaves nothing selected.
    SendMessage(m_combo, CB_SETCURSEL, WPARAM(selected));

    // The list opens under the line when it ends above the bottom of the work area, else the
    // combo box stands on the line and its list opens above.
    const RECT line = lineRect(m_current);
    RECT face;
    GetWindowRect(m_combo, &face);
    const int faceHeight = rectHeight(face);
    RECT dropped{};
    SendMessage(m_combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    // The dropped rectangle includes the box itself, so its height is taken off to get that of the
    // list alone.
    const int listHeight = std::max(0, rectHeight(dropped) - faceHeight);
    POINT lineBottom{0, line.bottom};
    ClientToScreen(hwnd(), &lineBottom);
    // For a line at 24 to 36 and a box 20 high, y is 16 when there is room below: the box ends at
    // 36 and the list starts right under the line. Otherwise y is 24.
    const int y =
        lineBottom.y + listHeight < GetSystemMetrics(SM_CYFULLSCREEN) ? line.bottom - faceHeight : line.top;
    // The height given to a combo box includes its list, so the full dropped height is passed on
    // to keep the list's size.
    SetWindowPos(m_combo, nullptr, 0, y, m_clientWidth, rectHeight(dropped), SWP_NOZORDER | SWP_NOACTIVATE);
    // Must come before SetFocus, since a disabled window cannot take the focus.
    EnableWindow(m_combo, TRUE);
    SetFocus(m_combo);
    SendMessage(m_combo, CB_SHOWDROPDOWN, TRUE);
}

void CoDutyListBox::comboCommand(WORD code)
{
    switch (code) {
    case CBN_SELENDOK: {
        // The pick, also of the item already selected; browsing the open list changes nothing.
        const LRESULT item = SendMessage(m_combo, CB_GETCURSEL);
        if (item >= 0)
            setCurrentId(int(SendMessage(m_combo, CB_GETITEMDATA, WPARAM(item))));
        break;
    }
    case CBN_CLOSEUP: {
        // Read before the box is disabled, which may take the focus from it. If the user has
        // already gone to another control, the focus is not pulled back.
        const bool hadFocus = GetFocus() == m_combo;
        EnableWindow(m_combo, FALSE);
        m_pressed = false;
        if (hadFocus && IsWindow(hwnd()))
            SetFocus(hwnd());
        invalidateLine(m_current);
        break;
    }
    default:
        break;
    }
}

void CoDutyListBox::measureItem(MEASUREITEMSTRUCT* mis) const
{
    // Items get their height again in openDropDown(), as the font may have changed since the combo
    // box asked.
    if (mis)
        mis->itemHeight = UINT(m_lineHeight);
}

} // namespace duty

// Must run before a strip is created or the clipboard is used. The same format name gives the same
// number in each program, so lists can pass between them. On a repeated call the old menu is
// destroyed first.
BOOL RegisterDutyListClass()
{
    using namespace plat;
    registerStandardControls();
    duty::g_format = RegisterClipboardFormat(kDutyListFormatName);
    if (duty::g_menu)
        DestroyMenu(duty::g_menu);
    duty::g_menu = CreatePopupMenu();
    AppendMenu(duty::g_menu, MF_STRING, duty::kCmdCut, u"切り取り");
    AppendMenu(duty::g_menu, MF_STRING, duty::kCmdCopy, u"コピー");
    AppendMenu(duty::g_menu, MF_STRING, duty::kCmdPaste, u"貼り付け");
    AppendMenu(duty::g_menu, MF_STRING, duty::kCmdClear, u"クリア");
    return ctl::ControlClass<duty::CoDutyListBox>::registerClass({kDutyListClassName});
}
