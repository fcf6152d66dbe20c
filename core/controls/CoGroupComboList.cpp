// The group list's drop-down: rows of sets or items with a hot entry, a set that opens its items
// after the pointer rested on it, scrolling by rows, and the pick that tells the group list.
#include "core/controls/CoGroupList.h"

#include "core/model/CoGroup.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Timer.h"

#include <algorithm>

namespace grp {

int CoGroupComboList::rowHeight() const
{
    // The owner's row height starts at 0, and this value is used as a divisor, so it is at least
    // 1.
    return std::max(1, m_owner->rowHeight());
}

int CoGroupComboList::visibleRows() const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    // Counts whole rows: a height of 100 with rows of 18 gives 5, although part of a sixth can be
    // seen.
    return std::max(1, rc.bottom / rowHeight());
}

int CoGroupComboList::top() const
{
    return m_top;
}

// Used for each new content; a hover left from the previous entries is dropped first so that it
// cannot toggle an entry of the new ones.
void CoGroupComboList::open(Mode mode, std::vector<Entry> entries, int hot)
{
    KillTimer(hwnd(), kHoverTimer);
    m_mode = mode;
    m_entries = std::move(entries);
    m_hot = hot;
    m_hoverEntry = -1;
    // Forgets the last pointer position, so the first move inside the window counts as one.
    m_last = {-1, -1};
    m_top = 0;
    // The scroll range must fit the new entries before a position is set in it.
    updateScroll();
    if (hot >= 0)
        ensureVisible(hot);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

int CoGroupComboList::entryAt(POINT p) const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    if (!PtInRect(&rc, p))
        return -1;
    // With top row 3 and rows of 18, a point at y 40 hits entry 5. The space below the last entry
    // gives -1.
    const int index = m_top + p.y / rowHeight();
    return index < int(m_entries.size()) ? index : -1;
}

void CoGroupComboList::pick(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return;
    // The entry, owner and window handle are copied because the owner's handling of the choice may
    // replace the entries or destroy this window.
    const Entry e = m_entries[std::size_t(index)];
    CoGroupListBox* owner = m_owner;
    const HWND self = hwnd();
    // In item mode the empty entry reports 0. In set mode an item brings its set along, and an
    // entry with neither just closes the drop-down.
    if (m_mode == Mode::Items)
        owner->chooseItem(e.item ? e.item->GetID() : 0);
    else if (e.item)
        owner->chooseSetAndItem(e.setId, e.item->GetID());
    else if (e.set)
        owner->chooseSet(e.set->GetID());
    // The drop-down is closed only if it still exists after the choice.
    if (IsWindow(self))
        owner->closeDropDown();
}

void CoGroupComboList::setHot(int index)
{
    if (index == m_hot)
        return;
    m_hot = index;
    InvalidateRect(hwnd(), nullptr, FALSE);
}

// Only a set entry gets a timer; on an item or the empty entry the old one is just stopped.
void CoGroupComboList::restartHover()
{
    KillTimer(hwnd(), kHoverTimer);
    m_hoverEntry = -1;
    if (m_hot >= 0 && m_hot < int(m_entries.size()) && m_entries[std::size_t(m_hot)].set &&
        !m_entries[std::size_t(m_hot)].item) {
        m_hoverEntry = m_hot;
        SetTimer(hwnd(), kHoverTimer, kHoverDelay);
    }
}

void CoGroupComboList::toggle(int index)
{
    // Also takes the -1 of a timer message that comes when no entry is being timed.
    if (index < 0 || index >= int(m_entries.size()) || !m_entries[std::size_t(index)].set)
        return;
    Entry& e = m_entries[std::size_t(index)];
    const int setId = e.setId;
    auto after = m_entries.begin() + index + 1;
    if (e.expanded) {
        e.expanded = false;
        // A set's items directly follow it, so the run ends at the first entry that is not an item
        // of this set. For A, a1, a2, B, closing A removes entries 1 and 2.
        auto end = std::find_if(after, m_entries.end(),
                                [setId](const Entry& x) { return !x.item || x.setId != setId; });
        m_entries.erase(after, end);
    } else {
        e.expanded = true;
        CoGroupSet* set = e.set;
        // Inserting can move the vector's storage and make e and the iterator invalid. The items
        // are therefore gathered first and put in at once, after the last use of e.
        std::vector<Entry> items;
        for (int i = 0; i < set->GetCount(); ++i)
            items.push_back({false, nullptr, static_cast<CoGroupItem*>(set->GetItem(i)), setId});
        m_entries.insert(after, items.begin(), items.end());
    }
    updateScroll();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void CoGroupComboList::updateScroll()
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = std::max(0, int(m_entries.size()) - 1);
    si.nPage = UINT(visibleRows());
    si.nPos = m_top;
    // SetScrollInfo returns the position it really set, which corrects m_top after the list got
    // shorter. With 8 rows visible and 15 entries left, a top of 12 becomes 7.
    m_top = SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
}

void CoGroupComboList::scrollTo(int top)
{
    // Callers may pass values out of range, such as the entry count for SB_BOTTOM. With 20 entries
    // and 8 visible rows the highest top is 12.
    top = std::clamp(top, 0, std::max(0, int(m_entries.size()) - visibleRows()));
    if (top == m_top)
        return;
    m_top = top;
    SetScrollPos(hwnd(), SB_VERT, top, TRUE);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// Scrolls no further than needed: from top 0 with 8 visible rows, entry 10 leads to top 3.
void CoGroupComboList::ensureVisible(int index)
{
    if (index < m_top)
        scrollTo(index);
    else if (index >= m_top + visibleRows())
        scrollTo(index - visibleRows() + 1);
}

void CoGroupComboList::keyDown(UINT vk)
{
    if (vk != VK_UP && vk != VK_DOWN)
        return;
    if (m_entries.empty())
        return;
    // Stops at both ends without wrapping. With no hot entry (-1), either key goes to entry 0.
    const int index = std::clamp(m_hot + (vk == VK_UP ? -1 : 1), 0, int(m_entries.size()) - 1);
    setHot(index);
    // Resting on a set with the keys opens it as well, after the same delay.
    restartHover();
    ensureVisible(index);
}

LRESULT CoGroupComboList::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_MOUSEMOVE: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Windows also sends this message without a real movement, for example when the content
        // changes. Without the test, the entry under a still pointer would take the highlight back
        // from the keys.
        if (p.x == m_last.x && p.y == m_last.y)
            return 0;
        m_last = p;
        const int index = entryAt(p);
        if (index < 0) {
            KillTimer(hwnd(), kHoverTimer);
            m_hoverEntry = -1;
            return 0;
        }
        // While the same set is being timed, small movements do not restart the wait. After a
        // toggle m_hoverEntry is -1, so the next movement begins a new one.
        if (index != m_hot || m_hoverEntry < 0) {
            setHot(index);
            restartHover();
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kHoverTimer) {
            // A timer repeats until it is stopped, and one rest should toggle the set once.
            KillTimer(hwnd(), kHoverTimer);
            const int entry = m_hoverEntry;
            m_hoverEntry = -1;
            toggle(entry);
        }
        return 0;
    case WM_LBUTTONUP:
        pick(entryAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        return 0;
    case WM_VSCROLL: {
        const int page = visibleRows();
        switch (LOWORD(wParam)) {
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
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            scrollTo(HIWORD(wParam));
            break;
        case SB_TOP:
            scrollTo(0);
            break;
        case SB_BOTTOM:
            scrollTo(int(m_entries.size()));
            break;
        case SB_ENDSCROLL:
            m_owner->takeCaptureBack();
            break;
        default:
            break;
        }
        return 0;
    }
    // A click does not activate the drop-down, so the keyboard focus stays where it was.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return selfDrawnDefault(msg, wParam, lParam);
    }
}

void CoGroupComboList::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    const int rh = rowHeight();
    if (HFONT font = m_owner->font())
        dc.selectFont(*font);
    dc.setBkMode(TRANSPARENT);
    const QString indent = QStringLiteral("\u3000");
    int y = 0;
    // Runs to the bottom edge, past the last entry if need be, so the rest of the area is filled
    // too.
    for (int i = m_top; y < rc.bottom; ++i, y += rh) {
        RECT row{0, y, rc.right, y + rh};
        if (i >= int(m_entries.size())) {
            dc.fillRect(row, GetSysColor(COLOR_WINDOW));
            continue;
        }
        const bool hot = i == m_hot;
        dc.fillRect(row, GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        dc.setTextColor(GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const Entry& e = m_entries[std::size_t(i)];
        // Remains as it is for the empty entry, which thus shows as a blank row.
        QString text = indent;
        if (e.item)
            text += e.item->GetFullName();
        else if (e.set)
            text = e.set->GetFullName();
        // Moved after the fill, so the highlight covers the full width and only the text is set
        // in.
        row.left += 2;
        dc.drawText(text, &row, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

} // namespace grp
