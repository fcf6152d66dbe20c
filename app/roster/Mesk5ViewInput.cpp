// The roster view's input: the three input modes and their idle end, the one editing operation
// every duty pick goes through, the undo stack, the palette keys, and the Edit and View menu
// commands of the view.
#include "app/roster/CoDutyList.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "core/interfaces/CalcLock.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Beep.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"

#include <algorithm>

using namespace mesk5;
using namespace plat;

void CMesk5View::registerInputCommands()
{
    // These tests are copied into the handlers below, which outlive this function; capturing them
    // by reference would leave dangling references.
    const auto ward = [this] { return wardOpen(); };
    const auto rows = [this] { return wardOpen() && m_nRows > 0; };
    const auto writable = [this] {
        return wardOpen() && !schedule()->IsReadOnly() && !GetDocument()->IsCalculating();
    };
    const auto inputting = [this, rows] { return rows() && m_nInputMode != 0; };
    // One pair of handlers serves the three modes; the check mark follows m_nInputMode, so at most
    // one of them is ticked.
    const auto modeCommand = [this, writable](UINT id, int mode) {
        onCommand(id, [this, mode] { toggleInputMode(mode); });
        CmdTarget::onUpdate(id, [this, writable, mode](CmdUI& ui) {
            ui.enable(writable());
            ui.setCheck(m_nInputMode == mode);
        });
    };
    modeCommand(ID_INPUT_PLANNED, 1);
    modeCommand(ID_INPUT_FIXED, 2);
    modeCommand(ID_INPUT_ACTUAL, 3);
    onCommand(ID_EDIT_UNDO, [this] { OnUndo(); });
    CmdTarget::onUpdate(ID_EDIT_UNDO,
                        [this, inputting](CmdUI& ui) { ui.enable(inputting() && !m_undo.empty()); });
    onCommand(ID_EDIT_CLEAR, [this] { OnEditClear(); });
    CmdTarget::onUpdate(ID_EDIT_CLEAR, [inputting](CmdUI& ui) { ui.enable(inputting()); });
    onCommand(ID_EDIT_SELECT_ALL, [this] { OnSelectAll(); });
    CmdTarget::onUpdate(ID_EDIT_SELECT_ALL, [rows](CmdUI& ui) { ui.enable(rows()); });
    onCommand(ID_TWO_LINES, [this] { OnTwoLine(); });
    CmdTarget::onUpdate(ID_TWO_LINES, [this, ward](CmdUI& ui) {
        ui.enable(ward());
        // The text names the layout the command switches to, not the current one.
        ui.setText(m_bTwoLine ? QStringLiteral("１行表示へ切り替え(&L)")
                              : QStringLiteral("２行表示へ切り替え(&L)"));
    });
    onCommand(ID_DAY_TOTALS, [this] { OnDayTotals(); });
    CmdTarget::onUpdate(ID_DAY_TOTALS, [this, ward](CmdUI& ui) {
        ui.enable(ward() && m_nDayTotalCount > 0);
        ui.setCheck(m_nShownDayTotals > 0);
    });
    onCommand(ID_STAFF_TOTALS, [this] { OnStaffTotals(); });
    CmdTarget::onUpdate(ID_STAFF_TOTALS, [this, ward](CmdUI& ui) {
        ui.enable(ward() && m_nStaffTotalCount > 0);
        ui.setCheck(m_nShownStaffTotals > 0);
    });
    // Menu ids map to palette entries by their distance from the first: kPaletteMenuFirst + 3
    // picks entry 3. Each handler keeps its own copy of id.
    for (UINT id = kPaletteMenuFirst; id <= kPaletteMenuLast; ++id) {
        onCommand(id, [this, id] {
            // Tested again when the command runs. With no mode active it returns silently, whereas
            // EditSelection would show a refusal.
            if (!wardOpen() || schedule()->IsReadOnly() || GetDocument()->IsCalculating() ||
                m_nInputMode == 0)
                return;
            if (CoDutyList* list = CMesk5App::currentPalette()) {
                const int duty = list->GetDutyAt(int(id - kPaletteMenuFirst));
                if (duty >= 0)
                    EditSelection(duty);
            }
        });
        CmdTarget::onUpdate(id, [inputting, writable](CmdUI& ui) { ui.enable(inputting() && writable()); });
    }
    onCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    CmdTarget::onUpdate(ID_EDIT_COPY, [rows](CmdUI& ui) { ui.enable(rows()); });
    onCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    CmdTarget::onUpdate(ID_EDIT_CUT, [inputting](CmdUI& ui) { ui.enable(inputting()); });
    onCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    CmdTarget::onUpdate(ID_EDIT_PASTE,
                        [this, inputting](CmdUI& ui) { ui.enable(inputting() && canPaste()); });
}

// Choosing the active mode again ends it, and choosing another switches directly: from mode 1,
// asking for 3 gives 3 and asking for 1 gives 0.
void CMesk5View::toggleInputMode(int mode)
{
    if (!wardOpen() || schedule()->IsReadOnly() || GetDocument()->IsCalculating())
        return;
    setInputMode(m_nInputMode == mode ? 0 : mode);
}

void CMesk5View::setInputMode(int mode)
{
    m_nInputMode = mode;
    // Restarts the idle period; otherwise the next timer tick could end the new mode at once
    // because of an old time.
    m_dwLastInput = GetTickCount();
    if (CoDutyList* list = CMesk5App::currentPalette())
        list->SetInputMode(mode);
    // Once a mode starts, the message that none is active no longer holds.
    if (auto* main = dynamic_cast<CMainFrame*>(frame()); main && mode != 0)
        main->WithdrawRefusal(QString::fromUtf16(kNoInputModeText));
    OnInputModeChanged();
}

void CMesk5View::OnInputModeChanged()
{
    if (m_nInputMode == 0)
        m_wndTool.Hide();
    else
        m_wndTool.Refresh();
    BuildPaletteMenu();
}

// Ends the input mode after m_nCancelTime milliseconds without input, if that option is on.
// Editing, undo and a mode change each restart the period.
void CMesk5View::onInputTimer()
{
    if (!m_bInputCancel || m_nInputMode == 0)
        return;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. A negative limit is raised to 0, as the cast would make it huge.
    if (GetTickCount() - m_dwLastInput > DWORD(std::max(0, m_nCancelTime))) {
        m_nInputMode = 0;
        if (CoDutyList* list = CMesk5App::currentPalette())
            list->SetInputMode(0);
        OnInputModeChanged();
    }
}

// Finds the current row of a staff member, or -1. The id 0 marks rows without staff and so
// identifies none.
int CMesk5View::rowOfStaff(int staffId) const
{
    if (staffId == 0)
        return -1;
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].staffId == staffId)
            return int(r);
    return -1;
}

// Writes one duty into every selected cell the current mode allows and returns true if at least
// one took it. The old values become a single undo step; a duty of 0 clears.
bool CMesk5View::EditSelection(int dutyId)
{
    CoScheduleInterface* service = schedule();
    if (!wardOpen() || m_nRows == 0)
        return false;
    m_dwLastInput = GetTickCount();
    RECT s{};
    GetSelection(&s, false);
    UndoStep step{m_nAnchorColumn, m_nAnchorRow, m_nEndColumn, m_nEndRow, 0, 0, {}};
    const auto staffAt = [this](int row) {
        return row >= 0 && row < m_nRows ? m_rows[std::size_t(row)].staffId : 0;
    };
    // Staff ids are kept beside the raw indices so that OnUndo can restore the selection after
    // rows have been reordered.
    step.anchorStaff = staffAt(m_nAnchorRow);
    step.endStaff = staffAt(m_nEndRow);
    bool written = false;
    // The selection is inclusive and may reach past the roster, so both ends are clamped.
    for (int r = std::max(0, int(s.top)); r <= std::min(int(s.bottom), m_nRows - 1); ++r) {
        const RosterRow& row = m_rows[std::size_t(r)];
        for (int c = std::max(0, int(s.left)); c <= std::min(int(s.right), m_nColumns - 1); ++c) {
            CoRosterCell* cell = service->GetCell(c, row.position);
            if (!cell)
                continue;
            // Saved before writeByMode can change the cell. Cells that refuse the duty are in the
            // step as well, with the values they keep.
            step.cells.push_back({row.staffId, c, cell->GetDuty(), cell->GetActual(), cell->GetFixed()});
            if (cell->GetNonMember() == 0 && writeByMode(cell, dutyId, m_bTwoLine))
                written = true;
        }
    }
    // Without a write no step is pushed, so an undo never uses up a step that changed nothing.
    if (!written) {
        if (m_nInputMode == 0)
            refuseWithoutInputMode();
        else
            MessageBeep(0);
        return false;
    }
    m_undo.push_back(std::move(step));
    clearMarksAfterEdit();
    invalidateBlock(s);
    return true;
}

// Explains why a pick did nothing in mode 0; without a main frame to show the message, only the
// beep is left.
void CMesk5View::refuseWithoutInputMode()
{
    // A read-only ward or a running calculation starts no mode: F2 would do nothing. Where the
    // automatic-scheduling window holds the ward, closing it is what the user can do.
    const bool startable = wardOpen() && !schedule()->IsReadOnly() && !GetDocument()->IsCalculating();
    auto* main = dynamic_cast<CMainFrame*>(frame());
    if (startable && main)
        main->ShowRefusal(QString::fromUtf16(kNoInputModeText));
    else if (main && calclock::holds(schedule()))
        main->ShowRefusal(calclock::text());
    else
        MessageBeep(0);
}

// Applies the rules of the active mode to one cell; on false the cell is unchanged. With two
// lines, an actual duty does not block planned input; with one line it does.
bool CMesk5View::writeByMode(CoRosterCell* cell, int dutyId, bool twoLine) const
{
    const bool fixed = cell->GetFixed() != 0, hasActual = cell->HasActual() != 0;
    switch (m_nInputMode) {
    case 1:
        if (fixed || (!twoLine && hasActual))
            return false;
        cell->SetDuty(dutyId);
        return true;
    // Unlike mode 1 this overwrites a fixed cell, and it leaves the cell fixed, so mode 1 refuses
    // it afterwards.
    case 2:
        if (!twoLine && hasActual)
            return false;
        cell->SetDuty(dutyId);
        cell->SetFixed(1);
        return true;
    // An actual duty is accepted even where the planned one is fixed.
    case 3:
        cell->SetActual(dutyId);
        return true;
    default:
        return false;
    }
}

// An edit makes the found violations stale. Their marks can be anywhere in the view, so all of it
// is repainted, but only if there were some.
void CMesk5View::clearMarksAfterEdit()
{
    CMesk5Doc* doc = GetDocument();
    if (doc && doc->m_violations.HasAny()) {
        doc->m_violations.Clear();
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
}

// Turns inclusive roster indices into pixels, including the lines on both sides. With a name width
// of 100, L = 1, columns 20 wide and a scroll position of 5, columns 7 to 8 give 142 to 185.
void CMesk5View::invalidateBlock(const RECT& cells)
{
    const int L = m_nLineWidth, P = L + m_nColumnWidth, Q = L + m_nRowHeight;
    const int days = scrollPos(2), rows = scrollPos(1);
    const int left = m_nNameWidth + (int(cells.left) - days) * P,
              right = m_nNameWidth + (int(cells.right) - days + 1) * P + L;
    const int top = m_nHeaderHeight + (int(cells.top) - rows) * Q,
              bottom = m_nHeaderHeight + (int(cells.bottom) - rows + 1) * Q + L;
    // Clamped to the cell area, so scrolled-out cells do not invalidate headers or names.
    const RECT block{std::max(left, m_nNameWidth), std::max(top, m_nHeaderHeight), std::min(right, m_nSplitX),
                     std::min(bottom, m_nSplitY)};
    InvalidateRect(hwnd(), &block, FALSE);
    // The totals beside the changed rows and below the changed columns are counted from these
    // cells and must be repainted with them.
    const RECT staffTotals{m_nSplitX + m_nSplitterWidth, block.top, m_rcClient.right, block.bottom};
    InvalidateRect(hwnd(), &staffTotals, FALSE);
    const RECT dayTotals{block.left, m_nSplitY + m_nSplitterWidth, block.right, m_rcClient.bottom};
    InvalidateRect(hwnd(), &dayTotals, FALSE);
}

// Saves the whole roster as one undo step, for changes that are not limited to the selection. It
// reads the present values, so it has to run before the change.
void CMesk5View::RecordRosterUndo()
{
    CoScheduleInterface* service = schedule();
    if (!wardOpen() || m_nRows == 0)
        return;
    UndoStep step{m_nAnchorColumn, m_nAnchorRow, m_nEndColumn, m_nEndRow, 0, 0, {}};
    const auto staffAt = [this](int row) {
        return row >= 0 && row < m_nRows ? m_rows[std::size_t(row)].staffId : 0;
    };
    step.anchorStaff = staffAt(m_nAnchorRow);
    step.endStaff = staffAt(m_nEndRow);
    for (const RosterRow& row : m_rows) {
        // OnUndo finds rows by staff id; a saved 0 would not be found and would empty the whole
        // undo stack.
        if (row.staffId == 0)
            continue;
        for (int c = 0; c < m_nColumns; ++c)
            if (CoRosterCell* cell = service->GetCell(c, row.position))
                step.cells.push_back({row.staffId, c, cell->GetDuty(), cell->GetActual(), cell->GetFixed()});
    }
    if (!step.cells.empty())
        m_undo.push_back(std::move(step));
}

// Works in two passes: all rows are found before any cell is written, so a step that cannot be
// applied changes nothing in the roster.
void CMesk5View::OnUndo()
{
    CoScheduleInterface* service = schedule();
    if (!wardOpen() || m_nRows == 0 || m_nInputMode == 0 || m_undo.empty())
        return;
    m_dwLastInput = GetTickCount();
    // A copy, since popping the stack or clearing it below destroys the stored step.
    const UndoStep step = m_undo.back();
    m_undo.pop_back();
    // Rows are rebuilt when staff, order, groups or options change: each cell is found again by
    // its staff member, and a step whose staff member is gone takes the older steps with it.
    std::vector<int> rowsOf;
    rowsOf.reserve(step.cells.size());
    for (const UndoCell& saved : step.cells) {
        const int row = rowOfStaff(saved.staffId);
        if (row < 0) {
            m_undo.clear();
            MessageBeep(0);
            return;
        }
        rowsOf.push_back(row);
    }
    // Negative indices pass unchanged. If the staff member is gone, the old index is clamped: 12
    // in a roster of 10 rows becomes 9.
    const auto rowAgain = [this](int raw, int staffId) {
        if (raw < 0)
            return raw;
        const int row = rowOfStaff(staffId);
        return row >= 0 ? row : std::clamp(raw, 0, std::max(0, m_nRows - 1));
    };
    const auto column = [this](int raw) {
        return raw < 0 ? raw : std::clamp(raw, 0, std::max(0, m_nColumns - 1));
    };
    SetSelection(column(step.anchorColumn), rowAgain(step.anchorRow, step.anchorStaff),
                 column(step.endColumn), rowAgain(step.endRow, step.endStaff));
    CMesk5Doc* doc = GetDocument();
    // Starts inside out so that the first restored cell sets all four sides; a right side still at
    // -1 means that none was restored.
    RECT changed{m_nColumns, m_nRows, -1, -1};
    for (std::size_t i = 0; i < step.cells.size(); ++i) {
        const UndoCell& saved = step.cells[i];
        const RosterRow& row = m_rows[std::size_t(rowsOf[i])];
        CoRosterCell* cell = service->GetCell(saved.column, row.position);
        if (!cell)
            continue;
        // Written directly and not by writeByMode, so the saved values return whichever mode is
        // active, also in fixed cells.
        cell->SetActual(saved.actual);
        cell->SetDuty(saved.planned);
        cell->SetFixed(saved.fixed);
        // A mark belongs to the values the undo took away.
        if (doc)
            doc->m_violations.ClearCell(row.position, saved.column);
        changed.left = std::min<LONG>(changed.left, saved.column);
        changed.right = std::max<LONG>(changed.right, saved.column);
        changed.top = std::min<LONG>(changed.top, rowsOf[i]);
        changed.bottom = std::max<LONG>(changed.bottom, rowsOf[i]);
    }
    if (changed.right < 0)
        return;
    invalidateBlock(changed);
    bringIntoView(changed);
}

// Scrolls each axis only when the block sticks out, and just far enough. With position 5 and 10
// visible columns, a right edge of 17 scrolls to 8, showing 8 to 17. A block that begins before
// the window is aligned at its start.
void CMesk5View::bringIntoView(const RECT& cells)
{
    const int days = scrollPos(2), rows = scrollPos(1);
    if (cells.left < days)
        Scroll(2, SB_THUMBPOSITION, int(cells.left));
    else if (cells.right >= days + m_nVisibleColumns)
        Scroll(2, SB_THUMBPOSITION, int(cells.right) - m_nVisibleColumns + 1);
    if (cells.top < rows)
        Scroll(1, SB_THUMBPOSITION, int(cells.top));
    else if (cells.bottom >= rows + m_nVisibleRows)
        Scroll(1, SB_THUMBPOSITION, int(cells.bottom) - m_nVisibleRows + 1);
}

// Clearing is an edit with duty 0, so the mode's rules and the undo step apply to it too.
void CMesk5View::OnEditClear()
{
    if (wardOpen() && m_nRows > 0 && m_nInputMode != 0)
        EditSelection(0);
}

void CMesk5View::OnSelectAll()
{
    if (wardOpen() && m_nRows > 0)
        SetSelection(m_nFirstDay, 0, m_nLastDay, m_nRows - 1);
}

void CMesk5View::OnTwoLine()
{
    if (!wardOpen())
        return;
    // The flag changes more than the layout: writeByMode also reads it to decide whether an actual
    // duty blocks planned input.
    m_bTwoLine = !m_bTwoLine;
    relayout();
}

void CMesk5View::OnDayTotals()
{
    if (!wardOpen() || m_nDayTotalCount == 0)
        return;
    // Switches between none and all: with 3 of 5 totals shown, the first call hides them and the
    // next shows 5.
    m_nShownDayTotals = m_nShownDayTotals > 0 ? 0 : m_nDayTotalCount;
    RecalcLayout();
    relayout();
}

void CMesk5View::OnStaffTotals()
{
    if (!wardOpen() || m_nStaffTotalCount == 0)
        return;
    // The same switch as for the day totals; a partly shown pane is hidden first and then returns
    // in full.
    m_nShownStaffTotals = m_nShownStaffTotals > 0 ? 0 : m_nStaffTotalCount;
    RecalcLayout();
    relayout();
}

// Turns a key into a palette entry and enters its duty. The result tells whether the key was used
// up; with Ctrl or Shift held it is left to others.
bool CMesk5View::onPaletteKey(UINT vk)
{
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0)
        return false;
    int entry = -1;
    // Digits of both key blocks give entries 0 to 9 and letters follow from 10, so C is entry 12;
    // the space bar equals 0.
    if (vk >= '0' && vk <= '9')
        entry = int(vk - '0');
    else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        entry = int(vk - VK_NUMPAD0);
    else if (vk >= 'A' && vk <= 'Z')
        entry = 10 + int(vk - 'A');
    else if (vk == VK_SPACE)
        entry = 0;
    if (entry < 0)
        return false;
    CoDutyList* list = CMesk5App::currentPalette();
    const int duty = list ? list->GetDutyAt(entry) : -1;
    // A palette key without a duty behind it still counts as handled, so nothing else reacts to
    // it.
    if (duty < 0)
        return true;
    RECT s{};
    // Only a single cell moves the selection on, and only after a successful write, so a row can
    // be typed day by day; a block stays selected for another pick.
    const bool oneCell = GetSelection(&s, false) && s.left == s.right && s.top == s.bottom;
    if (EditSelection(duty) && oneCell)
        MoveByKey(VK_RIGHT, false, false);
    return true;
}

void CMesk5View::fillPalette()
{
    CoDutyList* list = CMesk5App::currentPalette();
    if (!list)
        return;
    // With no ward open the list stays null and is passed on as such, and the palette is then not
    // read-only.
    CoDuties* duties = nullptr;
    if (wardOpen())
        schedule()->GetDuties(&duties, 0);
    list->SetDuties(duties);
    list->SetReadOnly(wardOpen() && schedule()->IsReadOnly());
    BuildPaletteMenu();
}

void CMesk5View::onTimer(UINT_PTR id)
{
    if (id == 1)
        onInputTimer();
    else if (id == 2)
        onSelectTimer();
}
