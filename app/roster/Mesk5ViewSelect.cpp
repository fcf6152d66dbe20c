// The roster view's selection by mouse and keyboard (with the Tab stops of the display options
// and the drag scroll of timer 2), the right click and the context menu with its duty list, and
// what a double click opens in each area.
#include "app/roster/CoDutyList.h"
#include "app/roster/CoTotals.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"

#include "app/menus/CoMenuDrawer.h"
#include "app/roster/Options.h"
#include "app/shell/Commands.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDuty.h"
#include "core/model/CoItemList.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Paint.h"
#include "platform/menus/Menu.h"
#include "platform/system/Beep.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"

#include <algorithm>

using namespace mesk5;
using namespace plat;

namespace {

// Turns mouse and key input into a selection, held as an anchor and an end cell, and opens menus
// and editors from it. A press sets both cells and captures the mouse; dragSelection moves the
// end, a timer scrolls while the pointer is outside, and endSelecting closes the drag. Keys reach
// MoveByKey, which shifts or stretches the selection and scrolls to the moved edge. Changes go
// through SetSelection, which redraws the frame. A column or row of -1 means that this side is
// selected whole, so code that needs real bounds must replace it first.
constexpr UINT_PTR kDragTimer = 2;
// Counts the items ensureContextMenu appends: three input commands and a separator take 0 to 3,
// the duty submenu is 4. An item added before it means changing this number.
constexpr int kDutyListPosition = 4;

} // namespace

// The frame is drawn once before the change and once after it, so the selection members must be
// set inside change and nowhere else. The inner block releases the first device context before
// change runs.
void CMesk5View::redrawSelection(const std::function<void()>& change)
{
    {
        WindowDc dc(hwnd());
        DrawSelectionFrame(dc.dc());
    }
    change();
    WindowDc dc(hwnd());
    DrawSelectionFrame(dc.dc());
    const RECT corner{0, 0, m_nNameWidth, m_nHeaderHeight};
    InvalidateRect(hwnd(), &corner, FALSE);
}

void CMesk5View::SetSelection(int anchorColumn, int anchorRow, int endColumn, int endRow)
{
    redrawSelection([&] {
        m_nAnchorColumn = anchorColumn;
        m_nAnchorRow = anchorRow;
        m_nEndColumn = endColumn;
        m_nEndRow = endRow;
    });
}

// ---- mouse ----

bool CMesk5View::onLButtonDown(int x, int y, WPARAM keys)
{
    m_dwLastInput = GetTickCount();
    if (!wardOpen())
        return false;
    // Exactly Shift and the left button: the anchor stays and the end moves. Other modifiers or
    // buttons are swallowed by the next test without touching the selection.
    if ((keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) == (MK_LBUTTON | MK_SHIFT)) {
        const POINT p = CellFromPoint(x, y);
        if (p.x >= 0 || p.y >= 0)
            SetSelection(m_nAnchorColumn, m_nAnchorRow, p.x, p.y);
        return true;
    }
    if (keys & (MK_SHIFT | MK_CONTROL | MK_RBUTTON | MK_MBUTTON))
        return true;
    {
        WindowDc dc(hwnd());
        DrawCrossHighlight(dc.dc(), true, true, false);
    }
    if (onSplitterPress(x, y))
        return true;
    const POINT p = CellFromPoint(x, y);
    if (p.x < 0 && p.y < 0)
        return true;
    // With the mouse captured, moves and the release reach this window even from outside it.
    // onSelectTimer takes a lost capture as the end of the drag.
    SetCapture(hwnd());
    m_nDragMode = 1;
    // A press on the names selects the row over this period, one on the header the whole column.
    if (p.x < 0)
        SetSelection(-1, p.y, -1, p.y);
    else if (p.y < 0)
        SetSelection(p.x, -1, p.x, -1);
    else
        SetSelection(p.x, p.y, p.x, p.y);
    return true;
}

void CMesk5View::dragSelection(int x, int y)
{
    // The left and upper sides count as outside only while the anchor has a real column or row.
    // With a name width of 120 and the anchor in column 3, x = 20 starts the scroll timer; with
    // anchor column -1 it doesn't.
    const bool beyond = (x > m_nSplitX || (x < m_nNameWidth && m_nAnchorColumn >= 0)) ||
                        (y > m_nSplitY || (y < m_nHeaderHeight && m_nAnchorRow >= 0));
    // The timer is set anew before the test for an unchanged end, so the early return below
    // neither stops the scrolling nor lets it run on once the pointer is back inside.
    KillTimer(hwnd(), kDragTimer);
    if (beyond)
        SetTimer(hwnd(), kDragTimer, 200);
    POINT p = CellFromPoint(x, y);
    // A selection of whole rows or columns keeps that side whole.
    if (m_nAnchorColumn < 0)
        p.x = -1;
    if (m_nAnchorRow < 0)
        p.y = -1;
    if (p.x == m_nEndColumn && p.y == m_nEndRow)
        return;
    SetSelection(m_nAnchorColumn, m_nAnchorRow, p.x, p.y);
}

void CMesk5View::onSelectTimer()
{
    if (GetCapture() != hwnd() || m_nDragMode != 1) {
        KillTimer(hwnd(), kDragTimer);
        return;
    }
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(hwnd(), &p);
    // Sideways comes before up and down: a pointer beyond a corner scrolls the days alone.
    if (p.x > m_nSplitX)
        Scroll(2, SB_LINEDOWN);
    else if (p.x < m_nNameWidth)
        Scroll(2, SB_LINEUP);
    else if (p.y > m_nSplitY)
        Scroll(1, SB_LINEDOWN);
    else if (p.y < m_nHeaderHeight)
        Scroll(1, SB_LINEUP);
    else {
        KillTimer(hwnd(), kDragTimer);
        return;
    }
    // After the scroll another cell lies under the resting pointer, so the end is taken again.
    // This call also starts the timer for the next step.
    dragSelection(p.x, p.y);
}

void CMesk5View::endSelecting()
{
    KillTimer(hwnd(), kDragTimer);
    ReleaseCapture();
    m_nDragMode = 0;
    WindowDc dc(hwnd());
    DrawCrossHighlight(dc.dc(), true, true, true);
}

void CMesk5View::onRButtonUp(int x, int y)
{
    if (!wardOpen())
        return;
    const RosterHit hit = HitTest(x, y);
    if (hit.area != RH_CELL)
        return;
    RECT s{};
    GetSelection(&s, false);
    // A right click inside the selection keeps it, so that a menu command can act on the whole
    // block; outside, the clicked cell becomes the selection.
    if (hit.column < s.left || hit.column > s.right || hit.row < s.top || hit.row > s.bottom)
        SetSelection(hit.column, hit.row, hit.column, hit.row);
}

bool CMesk5View::onLButtonDblClk(int x, int y)
{
    CMesk5Doc* doc = GetDocument();
    if (!wardOpen() || !doc)
        return false;
    const RosterHit hit = HitTest(x, y);
    // A known area counts as handled even when nothing opens, as for a name row with staff id 0.
    switch (hit.area) {
    case RH_CELL:
        if (CoDutyList* list = CMesk5App::currentPalette()) {
            const int duty = list->GetDutyAt(list->GetCurrentRow());
            if (duty >= 0)
                EditSelection(duty);
        }
        return true;
    case RH_NAME:
        if (hit.row >= 0 && hit.row < m_nRows && m_rows[std::size_t(hit.row)].staffId != 0)
            doc->EditStaff(m_rows[std::size_t(hit.row)].staffId);
        return true;
    case RH_STAFFTOTALHEADER:
        if (const CoStaffTotal* total = staffTotal(hit.column))
            doc->EditStaffTotals(total->GetID());
        return true;
    case RH_DAYTOTALNAME:
        if (const CoDayTotal* total = dayTotal(hit.row))
            doc->EditDayTotals(total->GetID());
        return true;
    case RH_DAYHEADER:
        if (hit.column >= 0)
            doc->EditCalendar(schedule()->GetDayDate(hit.column));
        return true;
    default:
        return false;
    }
}

// ---- context menu ----

void CMesk5View::ensureContextMenu()
{
    if (m_menuContext)
        return;
    // The popup hangs as item 0 under an outer menu, which contextPopup relies on. Both are built
    // once; the duty submenu starts empty and is refilled by BuildPaletteMenu.
    m_menuContext = CreatePopupMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenu(m_menuContext, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"");
    AppendMenu(popup, MF_STRING, ID_INPUT_PLANNED, u"予定入力(&S)\tF2");
    AppendMenu(popup, MF_STRING, ID_INPUT_FIXED, u"固定入力(&F)\tF3");
    AppendMenu(popup, MF_STRING, ID_INPUT_ACTUAL, u"実績入力(&J)\tF4");
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), u"勤務");
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_STRING, ID_EDIT_UNDO, u"元に戻す(&U)\tCtrl+Z");
    AppendMenu(popup, MF_STRING, ID_EDIT_CUT, u"切り取り(&T)\tCtrl+X");
    AppendMenu(popup, MF_STRING, ID_EDIT_COPY, u"コピー(&C)\tCtrl+C");
    AppendMenu(popup, MF_STRING, ID_EDIT_PASTE, u"貼り付け(&P)\tCtrl+V");
    AppendMenu(popup, MF_STRING, ID_EDIT_CLEAR, u"クリア\tDelete");
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_STRING, ID_EDIT_SELECT_ALL, u"全て選択(&A)\tCtrl+A");
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_STRING, ID_WISH, u"希望の入力(&R)...");
}

HMENU CMesk5View::contextPopup()
{
    ensureContextMenu();
    return GetSubMenu(m_menuContext, 0);
}

void CMesk5View::BuildPaletteMenu()
{
    if (!wardOpen())
        return;
    HMENU duties = GetSubMenu(contextPopup(), kDutyListPosition);
    if (!duties)
        return;
    while (GetMenuItemCount(duties) > 0)
        DeleteMenu(duties, 0, MF_BYPOSITION);
    CoDutyList* list = CMesk5App::currentPalette();
    CoDuties* ward = nullptr;
    schedule()->GetDuties(&ward, 0);
    // Limited to the command ids reserved for the palette. It can be 0, hence the minimum width of
    // 1 for the bitmap below.
    const int count = list ? std::min(list->GetRowCount(), int(kPaletteMenuLast - kPaletteMenuFirst + 1)) : 0;
    // Each entry's picture is its duty as the roster draws it in the current input mode.
    Bitmap pictures(std::max(1, 16 * count), 15);
    Dc dc;
    dc.selectBitmap(pictures);
    m_imlPaletteMenu = std::make_unique<ImageList>(16, 15, ILC_COLOR32);
    const int style = m_nInputMode == 2 ? 1 : m_nInputMode == 3 ? 2 : 0;
    for (int i = 0; i < count && ward; ++i) {
        auto* duty = static_cast<CoDuty*>(ward->GetByID(list->GetDutyAt(i)));
        const QString name = duty ? duty->GetName() : QString();
        if (duty) {
            const RECT box{16 * i, 0, 16 * i + 16, 15};
            duty->Draw(&dc, &box, style);
        }
        // A duty not found in the ward still gets an entry, with no text, so that i stays the same
        // for the palette row, the command id and the picture.
        AppendMenu(duties, MF_STRING, kPaletteMenuFirst + UINT(i), reinterpret_cast<LPCWSTR>(name.utf16()));
    }
    // The strip leaves the drawing context before the image list takes it, as GDI wants a bitmap
    // to be free for that.
    dc.selectBitmap(Bitmap());
    m_imlPaletteMenu->add(pictures);
    for (int i = 0; i < count; ++i)
        CoMenuDrawer::SetCommandImage(kPaletteMenuFirst + UINT(i), m_imlPaletteMenu.get(), i);
}

void CMesk5View::onContextMenu(int x, int y)
{
    if (!wardOpen())
        return;
    RECT s{};
    int column = 0, row = 0;
    if (x == -1 && y == -1) {
        // From the keyboard: the bottom-right cell of the selection's visible part.
        GetSelection(&s, true);
        // Held within the visible cells; the inner max keeps the range valid when none is visible.
        column = std::clamp(int(s.right), 0, std::max(0, m_nVisibleColumns - 1));
        row = std::clamp(int(s.bottom), 0, std::max(0, m_nVisibleRows - 1));
    } else {
        POINT p{x, y};
        ScreenToClient(hwnd(), &p);
        const RosterHit hit = HitTest(p.x, p.y);
        if (hit.area != RH_CELL)
            return;
        column = hit.visibleColumn;
        row = hit.visibleRow;
    }
    const int L = m_nLineWidth;
    // The cell's lower right corner in window coordinates, which is why the visible column and row
    // are needed and not the scrolled ones. With a name width of 120, a line of 1 and a column
    // width of 24, visible column 2 gives x = 120 + 25 * 3 = 195.
    POINT corner{m_nNameWidth + (L + m_nColumnWidth) * (column + 1),
                 m_nHeaderHeight + (L + m_nRowHeight) * (row + 1)};
    ClientToScreen(hwnd(), &corner);
    HMENU popup = contextPopup();
    BuildPaletteMenu();
    // Has to follow BuildPaletteMenu, which deletes the old entries together with their default
    // mark.
    if (CoDutyList* list = CMesk5App::currentPalette(); list && list->GetCurrentRow() >= 0)
        SetMenuDefaultItem(GetSubMenu(popup, kDutyListPosition),
                           kPaletteMenuFirst + UINT(list->GetCurrentRow()), FALSE);
    HWND owner = frame() ? frame()->hwnd() : hwnd();
    m_wndTool.Hide();
    // TrackPopupMenu returns once the menu has closed, so the flag is set just while it is open.
    m_bContextMenu = true;
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, corner.x, corner.y, 0, owner, nullptr);
    m_bContextMenu = false;
}

// ---- keyboard ----

bool CMesk5View::IsTabStop(int row, int column) const
{
    CoScheduleInterface* service = schedule();
    if (!m_pOptions || !service || row < 0 || row >= m_nRows)
        return false;
    switch (m_pOptions->TabStopType) {
    case 0: {
        CoCalendarDay* day = service->GetDay(column);
        return day && day->GetWeekday() == m_pOptions->TabStopWeek;
    }
    case 1:
        // Counts from m_nFirstDay in both directions: with first day 31 and 7 days the stops are
        // 31, 38, 45 and also 24. The test for a positive number guards the division.
        return m_pOptions->TabStopDays > 0 && (column - m_nFirstDay) % m_pOptions->TabStopDays == 0;
    case 2: {
        const int position = m_rows[std::size_t(row)].position;
        for (int i = 0; i < 5; ++i) {
            const auto& list = m_pOptions->TabStopDuty[std::size_t(i)];
            // The lists describe the duties of up to five days in a row from this column on. The
            // first empty list ends the pattern as a match, so an empty first list makes every day
            // of the row a stop.
            if (list.empty())
                return true;
            const int shown = service->GetCellDuty(column + i, position);
            if (std::find(list.begin(), list.end(), shown) == list.end())
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

bool CMesk5View::MoveByKey(UINT vk, bool ctrl, bool shift)
{
    CoScheduleInterface* service = schedule();
    if (!wardOpen() || m_nRows == 0)
        return false;
    const int F = m_nFirstDay, Z = m_nLastDay, last = m_nRows - 1, lastColumn = m_nColumns - 1;
    // A side selected whole is replaced by the days F to Z or by all rows, so a move leaves real
    // bounds behind. Anchor and end keep their own values here; l, r, t and b are the sorted
    // edges.
    const int ac = m_nAnchorColumn < 0 ? F : m_nAnchorColumn, ar = m_nAnchorRow < 0 ? 0 : m_nAnchorRow;
    const int ec = m_nEndColumn < 0 ? Z : m_nEndColumn, er = m_nEndRow < 0 ? last : m_nEndRow;
    const int l = std::min(ac, ec), r = std::max(ac, ec), t = std::min(ar, er), b = std::max(ar, er);
    const int PF = service->GetPeriodInfo(4), NF = service->GetPeriodInfo(6);
    const int PZ = service->GetPeriodInfo(7), NZ = service->GetPeriodInfo(9);
    // The first of the listed days before (after) the column, or the column itself when none is.
    const auto before = [](int column, std::initializer_list<int> days) {
        // The order of the list matters, as the first fit is taken: from column 40 the list 61,
        // 31, 0 gives 31. Returning the column itself makes the move 0.
        for (int day : days)
            if (day >= 0 && day < column)
                return day;
        return column;
    };
    const auto after = [](int column, std::initializer_list<int> days) {
        for (int day : days)
            if (day >= 0 && day > column)
                return day;
        return column;
    };
    int dac = 0, dar = 0, dec = 0, der = 0;
    // Moves anchor and end alike, so the block keeps its size; the Shift branches change the end
    // alone.
    const auto block = [&](int columns, int rows) {
        dac = dec = columns;
        dar = der = rows;
    };
    switch (vk) {
    case VK_LEFT:
        if (shift)
            dec = ctrl ? before(ec, {NF, F, PF}) - ec : -1;
        else if (ctrl)
            block(before(l, {NF, F, PF}) - l, 0);
        else if (l != 0)
            block(-1, 0);
        break;
    case VK_RIGHT:
        if (shift)
            dec = ctrl ? after(ec, {PZ, Z, NZ}) - ec : 1;
        else if (ctrl)
            block(after(r, {PZ, Z, NZ}) - r, 0);
        else if (r != lastColumn)
            block(1, 0);
        break;
    case VK_UP:
        if (shift)
            der = ctrl ? -er : -1;
        else
            block(0, ctrl ? -t : -1);
        break;
    case VK_DOWN:
        if (shift)
            der = ctrl ? last - er : 1;
        else
            block(0, ctrl ? last - b : 1);
        break;
    case VK_HOME:
        if (shift) {
            dec = F - ec;
            der = ctrl ? -er : 0;
        } else {
            block(F - l, ctrl ? -t : 0);
        }
        break;
    case VK_END:
        if (shift) {
            dec = Z - ec;
            der = ctrl ? last - er : 0;
        } else {
            block(Z - r, ctrl ? last - b : 0);
        }
        break;
    case VK_RETURN:
        if (ctrl) {
            // Ctrl+Enter shrinks the selection to its top left cell, whichever corner the anchor
            // is. With anchor column 5 and end column 2, dac is -3 and dec is 0.
            dac = l - ac;
            dar = t - ar;
            dec = l - ec;
            der = t - er;
        } else {
            block(F - l, 1);
        }
        break;
    case VK_PRIOR:
    case VK_NEXT:
        Scroll(ctrl ? 2 : 1, vk == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN);
        return true;
    case VK_TAB:
        return moveToTabStop(shift, l, t, b);
    default:
        return false;
    }
    // Leaves before SetSelection, so a side selected whole keeps its -1 when nothing moves.
    if (dac == 0 && dar == 0 && dec == 0 && der == 0)
        return true;
    const int nac = ac + dac, nar = ar + dar, nec = ec + dec, ner = er + der;
    const auto inside = [&](int c, int row) { return c >= 0 && c <= lastColumn && row >= 0 && row <= last; };
    // A move that would put either corner outside the grid is dropped, not shortened: with 10 rows
    // and rows 8 and 9 selected, Down does nothing. The key still counts as handled.
    if (!inside(nac, nar) || !inside(nec, ner))
        return true;
    SetSelection(nac, nar, nec, ner);
    showMovedEdges(RECT{l, t, r, b},
                   RECT{std::min(nac, nec), std::min(nar, ner), std::max(nac, nec), std::max(nar, ner)});
    return true;
}

void CMesk5View::showMovedEdges(const RECT& was, const RECT& now)
{
    const int days = scrollPos(2), rows = scrollPos(1);
    // Scrolls just far enough, and only for an edge that moved outwards and out of view. With 14
    // visible columns from day 10, a new right edge of 26 gives 26 - 14 + 1 = 13, so days 13 to 26
    // show.
    if (now.left < was.left && now.left < days)
        Scroll(2, SB_THUMBPOSITION, int(now.left));
    else if (now.right > was.right && now.right >= days + m_nVisibleColumns)
        Scroll(2, SB_THUMBPOSITION, int(now.right) - m_nVisibleColumns + 1);
    if (now.top < was.top && now.top < rows)
        Scroll(1, SB_THUMBPOSITION, int(now.top));
    else if (now.bottom > was.bottom && now.bottom >= rows + m_nVisibleRows)
        Scroll(1, SB_THUMBPOSITION, int(now.bottom) - m_nVisibleRows + 1);
}

bool CMesk5View::moveToTabStop(bool backwards, int l, int t, int b)
{
    const int start = std::max(0, m_nFirstDay - (m_pOptions ? m_pOptions->TabStopBefore : 0));
    int foundRow = -1, foundColumn = -1;
    if (!backwards) {
        // Begins in the bottom row, right of the selection's left edge. Later rows are searched
        // from start on, which can lie TabStopBefore days ahead of m_nFirstDay.
        for (int row = b, from = l + 1; row < m_nRows && foundRow < 0; ++row, from = start)
            for (int c = from; c <= m_nLastDay; ++c)
                if (IsTabStop(row, c)) {
                    foundRow = row;
                    foundColumn = c;
                    break;
                }
    } else {
        // The mirror image: from the top row, left of the selection, then upwards from m_nLastDay
        // back to start.
        for (int row = t, from = l - 1; row >= 0 && foundRow < 0; --row, from = m_nLastDay)
            for (int c = from; c >= start; --c)
                if (IsTabStop(row, c)) {
                    foundRow = row;
                    foundColumn = c;
                    break;
                }
    }
    if (foundRow < 0) {
        MessageBeep(0);
        return true;
    }
    // The rows to shift by. The selection keeps its height but shrinks to one column: rows 2 to 4
    // with a stop found in row 5 move by 1 to rows 3 to 5.
    const int passed = foundRow - (backwards ? t : b);
    const int nar = (m_nAnchorRow < 0 ? 0 : m_nAnchorRow) + passed;
    const int ner = (m_nEndRow < 0 ? m_nRows - 1 : m_nEndRow) + passed;
    if (nar < 0 || nar >= m_nRows || ner < 0 || ner >= m_nRows)
        return true;
    const RECT was{l, t, l, b};
    SetSelection(foundColumn, nar, foundColumn, ner);
    showMovedEdges(was, RECT{foundColumn, std::min(nar, ner), foundColumn, std::max(nar, ner)});
    return true;
}

bool CMesk5View::onKeyDown(UINT vk, LPARAM flags)
{
    m_dwLastInput = GetTickCount();
    if (!wardOpen())
        return false;
    // Bit 30 of the flags marks a repeated key message, so the redraw comes with the first press
    // alone.
    if (vk == VK_ESCAPE) {
        // Holding Escape hides the marks until it is released.
        if (!(flags & (1 << 30)) && GetDocument() && GetDocument()->m_violations.HasAny())
            InvalidateRect(hwnd(), nullptr, FALSE);
        return true;
    }
    // The palette sees the key first; what it takes doesn't reach the movement keys.
    if (onPaletteKey(vk))
        return true;
    return MoveByKey(vk, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0);
}
