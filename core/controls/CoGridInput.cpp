// Mouse and keyboard: selection by click and key, check cells, sortable headers, column borders,
// footer buttons, double clicks, the wheel and the context menu.
#include "core/controls/CoGrid.h"

#include "core/model/CoItem.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"

#include <algorithm>
#include <cstdlib>

namespace grid {

void CoGrid::setTracking(const Tracking& tracking)
{
    const Hit old = m_track.hit;
    m_track = tracking;
    // The old part is repainted even if the hit is the same, since its state may have gone from
    // hover to pressed. The new state is stored first.
    invalidatePart(old);
    if (!(old == tracking.hit))
        invalidatePart(tracking.hit);
}

void CoGrid::leftDown(POINT p, WPARAM keys)
{
    // Changing the focus runs other message handlers, so the window is checked afterwards. Holding
    // the capture already means a press is in progress.
    SetFocus(hwnd());
    if (!IsWindow(hwnd()) || GetCapture() == hwnd())
        return;
    int column = -1, row = -1;
    hitTest(p.x, p.y, column, row);
    if (validRow(row)) {
        if (m_multiSelect) {
            // Shift keeps the anchor, so ranges pivot on it: with anchor 3, a click on row 7 marks
            // 3 to 7, and a next one on row 1 marks 1 to 3.
            if (keys & MK_SHIFT) {
                if (m_anchor < 0)
                    m_anchor = m_current >= 0 ? m_current : row;
                markRange(m_anchor, row);
            } else if (keys & MK_CONTROL) {
                BYTE& mark = m_marks[std::size_t(row)];
                // A grey mark counts as set and is turned off.
                mark = mark ? 0 : 1;
                m_anchor = row;
                invalidateRow(row);
                invalidateFooter();
            } else {
                markRange(row, row);
                m_anchor = row;
                invalidateFooter();
            }
        }
        if (!setCurrent(row, Notify::Yes) || !IsWindow(hwnd()))
            return;
    }
    // The capture brings the moves and the release here even when the pointer leaves the window.
    // leftUp gives it back.
    SetCapture(hwnd());
    Hit hit = partAt(p);
    // A read-only grid does not ask the parent. A refused check becomes an empty hit, so nothing
    // looks pressed and leftUp toggles nothing, though the capture stays until then.
    if (hit.part == Part::Check && (m_readOnly || !notify(GRN_CHECKING, hit.row, hit.index) || !IsWindow(hwnd())))
        hit = {};
    if (!IsWindow(hwnd()))
        return;
    Tracking tracking;
    tracking.hit = hit;
    if (hit.part == Part::Border) {
        tracking.state = TrackState::Resizing;
        tracking.dragX = p.x;
    } else if (hit.part != Part::None) {
        tracking.state = TrackState::Pressed;
        tracking.inside = true;
    }
    setTracking(tracking);
    // Each press is compared with the one before, so a third quick press is a double click too.
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 5 is 21
    // ms.
    const bool twice = now - m_lastPressTime < m_doubleClickTime &&
                       std::abs(p.x - m_lastPress.x) <= m_doubleClickCx &&
                       std::abs(p.y - m_lastPress.y) <= m_doubleClickCy;
    m_lastPress = p;
    m_lastPressTime = now;
    // Comes last, so no state is touched after the parent's code has run. Row and column are those
    // found when the press began.
    if (twice)
        notify(GRN_DBLCLK, row, column);
}

void CoGrid::mouseMove(POINT p, WPARAM keys)
{
    if (GetCapture() == hwnd()) {
        if (!(keys & MK_LBUTTON))
            return;
        // The column is checked at each step, as the set of columns may have changed during the
        // drag.
        if (m_track.state == TrackState::Resizing && validColumn(m_track.hit.index)) {
            CoGridColumn& rec = m_columns[std::size_t(m_track.hit.index)].rec;
            // Each step adds the movement since the last one: width 80, dragX 200 and pointer 215
            // give width 95 and dragX 215.
            const int width = rec.Width + p.x - m_track.dragX;
            // Leaves dragX alone too, so the border waits for the pointer. With width 10 at dragX
            // 100, x = 80 is ignored and x = 95 gives width 5.
            if (width < 0)
                return;
            rec.Width = width;
            m_track.dragX = p.x;
            layout();
            InvalidateRect(hwnd(), nullptr, TRUE);
        } else if (m_track.state == TrackState::Pressed) {
            // The pressed part stays remembered while the pointer is off it; only its look
            // changes, and returning presses it again.
            const bool inside = partAt(p) == m_track.hit;
            if (inside != m_track.inside) {
                m_track.inside = inside;
                invalidatePart(m_track.hit);
            }
        }
        return;
    }
    const Hit hit = partAt(p);
    if (hit == m_track.hit && m_track.state == TrackState::Hover)
        return;
    if (hit.part == Part::None) {
        setTracking({});
        return;
    }
    Tracking tracking;
    tracking.hit = hit;
    tracking.state = TrackState::Hover;
    setTracking(tracking);
    // A leave request is used up once it is delivered, so it is made anew for each newly hovered
    // part.
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = hwnd();
    TrackMouseEvent(&tme);
}

void CoGrid::mouseLeave()
{
    // A press or resize under capture outlives the pointer leaving; leftUp ends it.
    if (GetCapture() != hwnd() && m_track.state == TrackState::Hover)
        setTracking({});
}

void CoGrid::leftUp(POINT p)
{
    if (GetCapture() != hwnd())
        return;
    // Copied first, because setTracking clears m_track and releasing the capture sends a message
    // of its own.
    const Tracking tracking = m_track;
    ReleaseCapture();
    setTracking({});
    // mouseMove has already applied the width, so only repainting can remain.
    if (tracking.state == TrackState::Resizing) {
        RECT client{0, 0, m_clientWidth, m_clientHeight};
        if (!PtInRect(&client, p))
            InvalidateRect(hwnd(), nullptr, TRUE);
        return;
    }
    // The release must be on the part that was pressed; dragging off it cancels the press.
    if (tracking.state != TrackState::Pressed || !(partAt(p) == tracking.hit))
        return;
    switch (tracking.hit.part) {
    case Part::Button:
        runAction(Action(tracking.hit.index));
        break;
    case Part::Check:
        // The parent's consent was obtained in leftDown, before the part became pressed.
        toggleCheck(tracking.hit.row, tracking.hit.index, By::Mouse);
        break;
    // Staff-group mode sorts its own rows; otherwise the parent is told, with -1 as there is no
    // row.
    case Part::Header:
        if (m_staffMode)
            sortStaff(tracking.hit.index);
        else
            notify(GRN_HEADERCLICK, -1, tracking.hit.index);
        break;
    default:
        break;
    }
}

void CoGrid::rightDown(POINT p, WPARAM keys)
{
    if (GetCapture() == hwnd())
        return;
    int column = -1, row = -1;
    hitTest(p.x, p.y, column, row);
    if (!validRow(row))
        return;
    if (!m_multiSelect) {
        if (row != m_current)
            setCurrent(row, Notify::Yes);
        return;
    }
    if (keys & MK_SHIFT) {
        markRange(row, row);
        invalidateFooter();
        return;
    }
    // A right click on a marked row keeps the whole selection, so that a menu can follow without
    // losing it.
    if ((keys & MK_CONTROL) || m_marks[std::size_t(row)])
        return;
    // Marks change only after the parent has accepted the new current row.
    if (!setCurrent(row, Notify::Yes) || !IsWindow(hwnd()))
        return;
    markRange(row, row);
    m_anchor = row;
    invalidateFooter();
}

void CoGrid::contextMenu(POINT p)
{
    if (m_footerMode != FooterMode::Buttons || GetCapture() == hwnd())
        return;
    // The record carries the point in place of a cell, y as row and x as column, and no item. A
    // zero result suppresses the grid's own menu.
    if (!notifyWith(GRN_CONTEXTMENU, p.y, p.x, nullptr) || !IsWindow(hwnd()) || !validRow(m_current))
        return;
    // A negative coordinate stands for no usable point, as when the keyboard asks for the menu.
    // The menu then opens at half the client width, in the middle of the current row.
    if (p.x < 0 || p.y < 0)
        p = POINT{m_clientWidth / 2, rowTop(m_current) + rowHeight() / 2};
    if (!m_menu || GetMenuItemCount(m_menu) == 0)
        return;
    if (m_isUseColumn >= 0) {
        const CoItem* item = rowItem(m_current);
        CheckMenuItem(m_menu, kMenuUse, item && item->GetIsUse() ? MF_CHECKED : MF_UNCHECKED);
        const bool allowed = !m_readOnly && notify(GRN_CHECKING, m_current, m_isUseColumn) != 0;
        // GRN_CHECKING ran the parent's code, so the window and the current row are tested again
        // before going on.
        if (!IsWindow(hwnd()) || !validRow(m_current))
            return;
        EnableMenuItem(m_menu, kMenuUse, allowed ? MF_ENABLED : MF_GRAYED);
    }
    for (int a = 0; a < 6; ++a)
        EnableMenuItem(m_menu, UINT(kMenuToTop + a), actionEnabled(Action(a)) ? MF_ENABLED : MF_GRAYED);
    ClientToScreen(hwnd(), &p);
    // TPM_RETURNCMD gives back the chosen id, or 0 when the menu is dismissed, which matches
    // neither branch below. Messages are handled while the menu is open, hence the checks after
    // it.
    const UINT command =
        TrackPopupMenu(m_menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.x, p.y, 0, hwnd(), nullptr);
    if (!IsWindow(hwnd()) || !validRow(m_current))
        return;
    // Consent was asked before the menu opened, when the entry was enabled or greyed.
    if (command == kMenuUse) {
        if (CoItem* item = rowItem(m_current))
            item->SetIsUse(!item->GetIsUse());
        notify(GRN_CHECKED, m_current, m_isUseColumn);
        if (IsWindow(hwnd()))
            invalidateRow(m_current);
    } else if (command >= kMenuToTop && command <= kMenuDelete) {
        // For example, kMenuAdd (6) less kMenuToTop (2) is 4, Action::Add.
        runAction(Action(command - kMenuToTop));
    }
}

void CoGrid::navigate(int target, bool shift, bool ctrl)
{
    if (m_rowCount == 0)
        return;
    // Callers may pass targets outside the rows: with 10 rows, row 8 and a page of 5, 13 becomes
    // 9. The empty grid has returned above, so the upper bound is not below 0.
    target = std::clamp(target, 0, m_rowCount - 1);
    if (m_multiSelect) {
        if (shift) {
            if (m_anchor < 0)
                m_anchor = m_current >= 0 ? m_current : target;
            // Shift extends from the anchor, Ctrl alone moves the current row and leaves the
            // marks, and a plain key marks just the target. There is no early return for an
            // unchanged row here, since the marks may still change.
            markRange(m_anchor, target);
        } else if (!ctrl) {
            markRange(target, target);
            m_anchor = target;
        }
        invalidateFooter();
    } else if (target == m_current) {
        return;
    }
    // Asks for the grid line too, unlike a click, as no pointer rests on the rows.
    ensureVisible(target, true);
    setCurrent(target, Notify::Yes);
}

void CoGrid::spaceKey(bool shift, bool ctrl)
{
    if (!validRow(m_current))
        return;
    const int row = m_current;
    if (m_multiSelect) {
        BYTE& mark = m_marks[std::size_t(row)];
        if (ctrl && shift) {
            markRange(row, row);
            m_anchor = row;
        } else if (ctrl) {
            mark = mark ? 0 : 1;
            m_anchor = row;
            invalidateRow(row);
        } else if (shift) {
            // Without an anchor only the current row is marked, and the anchor stays unset.
            markRange(m_anchor >= 0 ? m_anchor : row, row);
        } else if (!mark) {
            // A plain space only adds a mark; a row already on or grey keeps its value.
            mark = 1;
            invalidateRow(row);
        }
        invalidateFooter();
        return;
    }
    // In single selection, space works on the first check column only, and the search ends there
    // even if the toggle is refused.
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (!isCheckKind(kind(c)))
            continue;
        if (!m_readOnly && notify(GRN_CHECKING, row, c) && IsWindow(hwnd()))
            toggleCheck(row, c, By::Key);
        return;
    }
}

void CoGrid::keyDown(UINT vk)
{
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    const int last = m_rowCount - 1;
    switch (vk) {
    case VK_LEFT:
        // A step is half the text height, so it grows with the font: 8 pixels for a height of 16.
        scrollPixelsTo(ctrl ? 0 : m_hpos - m_textHeight / 2);
        return;
    case VK_RIGHT:
        scrollPixelsTo(ctrl ? m_totalWidth : m_hpos + m_textHeight / 2);
        return;
    case VK_UP:
        // Ctrl jumps to the first row only in single selection; with multiple selection it means
        // moving without marking.
        navigate(ctrl && !m_multiSelect ? 0 : m_current - 1, shift, ctrl);
        return;
    case VK_DOWN:
        navigate(ctrl && !m_multiSelect ? last : m_current + 1, shift, ctrl);
        return;
    case VK_PRIOR:
        // A data area too low for one whole row has a page of 0, and the key would then not move
        // at all.
        navigate(m_current - std::max(1, m_page), shift, ctrl);
        return;
    case VK_NEXT:
        navigate(m_current + std::max(1, m_page), shift, ctrl);
        return;
    case VK_HOME:
        navigate(0, shift, ctrl);
        return;
    case VK_END:
        navigate(last, shift, ctrl);
        return;
    case VK_SPACE:
        spaceKey(shift, ctrl);
        return;
    default:
        return;
    }
}

// Runs the four moves from the keyboard, only while the button footer is in use and not hidden.
// The result tells whether the key was taken.
bool CoGrid::sysKeyDown(UINT vk)
{
    if (m_footerMode != FooterMode::Buttons || m_barHidden)
        return false;
    Action action;
    switch (vk) {
    case VK_HOME:
        action = Action::ToTop;
        break;
    case VK_UP:
        action = Action::Up;
        break;
    case VK_DOWN:
        action = Action::Down;
        break;
    case VK_END:
        action = Action::ToBottom;
        break;
    default:
        return false;
    }
    if (actionEnabled(action))
        runAction(action);
    // A disabled action still counts as taken.
    return true;
}

void CoGrid::wheel(int delta)
{
    if (m_wheelDisabled || delta == 0)
        return;
    // Only the sign matters: a delta of 120 or 360 scrolls by one row.
    scrollRowsTo(delta > 0 ? m_top - 1 : m_top + 1);
}

} // namespace grid
