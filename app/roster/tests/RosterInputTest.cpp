// Typing duties into the roster as a user does: the duty palette with its keys, headers, double
// clicks and wheel; the planned, fixed and actual input modes with their skip rules in one- and
// two-line display; Delete; the idle end of a mode; undo of single cells and blocks, also after
// the rows were rebuilt, and the violation marks an edit and an undo take away.
#include "InputFixture.h"

#include "platform/framework/StatusBar.h"
#include "platform/menus/Menu.h"

#include "app/roster/CoTotals.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/windows/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// A namespace of its own: the test files of an area compile together as one unit.
namespace rosterinputtest {

using namespace rostertest;

namespace {

class RosterInputTest : public InputTest
{
};

// The key text the palette's grid shows in its first column for a row.
QString keyText(HWND paletteWindow, HWND grid, int row)
{
    CoGridNotify nm;
    nm.hdr.hwndFrom = grid;
    nm.hdr.idFrom = CoDutyList::kGridId;
    nm.hdr.code = GRN_GETCELLVALUE;
    nm.Row = row;
    nm.Column = 0;
    const LRESULT r =
        SendMessage(paletteWindow, WM_NOTIFY, CoDutyList::kGridId, reinterpret_cast<LPARAM>(&nm));
    return r ? QString::fromUtf16(reinterpret_cast<const char16_t*>(r)) : QString();
}

TEST_F(RosterInputTest, PaletteListsTheWardsDutiesInUseWithTheirKeys)
{
    CoDutyList* p = palette();
    int inUse = 0;
    for (int i = 0; i < duties->GetCount(); ++i)
        inUse += static_cast<CoDuty*>(duties->GetItem(i))->GetIsUse() ? 1 : 0;
    EXPECT_EQ(p->GetRowCount(), inUse);
    EXPECT_EQ(p->GetCurrentRow(), 0);
    EXPECT_EQ(windowText(p->hwnd()), QStringLiteral("勤務ボックス"));
    EXPECT_TRUE(GetWindowLong(p->hwnd(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(p->GetDutyAt(-1), -1);
    EXPECT_EQ(p->GetDutyAt(p->GetRowCount()), -1);
    const struct
    {
        int row;
        const char16_t* text;
    } keys[] = {{0, u"0"}, {9, u"9"}, {10, u"a"}, {35, u"z"}, {36, u""}, {-1, u""}};
    for (const auto& k : keys)
        EXPECT_EQ(keyText(p->hwnd(), p->grid(), k.row), QString::fromUtf16(k.text)) << k.row;
    // Without a ward the palette is empty, and a wheel turn over it selects nothing.
    doc()->OnFileClose();
    EXPECT_EQ(p->GetRowCount(), 0);
    p->OnMouseWheel(0, -120, POINT{-1, -1});
    EXPECT_EQ(p->GetDutyAt(p->GetCurrentRow()), -1);
}

TEST_F(RosterInputTest, PaletteHeadersSwitchTheInputModeAndShowItPressed)
{
    CoDutyList* p = palette();
    ShowWindow(p->hwnd(), SW_SHOWNOACTIVATE);
    app->runIdle();
    const auto pressed = [p](int c) {
        CoGridColumn column;
        SendMessage(p->grid(), GRM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&column));
        return (column.Flags & GRCF_PRESSED) != 0;
    };
    const auto clickHeader = [&](int c) {
        CoGridHitTest hit{0, 0};
        for (int x = 0; x < 200; ++x) {
            hit = {x, 2};
            SendMessage(p->grid(), GRM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.xOrColumn == c) {
                uitest::click(p->grid(), x + 3, 3);
                app->runIdle();
                return;
            }
        }
        ADD_FAILURE() << "no header " << c;
    };
    struct Step
    {
        const char* what;
        int header;
        int mode;
    };
    const Step steps[] = {{"予 sets planned input", 1, 1},
                          {"固 switches to fixed input", 2, 2},
                          {"実 switches to actual input", 3, 3},
                          {"実 again ends input", 3, 0},
                          {"予 once more", 1, 1}};
    for (const Step& s : steps) {
        clickHeader(s.header);
        EXPECT_EQ(view()->m_nInputMode, s.mode) << s.what;
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(pressed(c), c == s.mode) << s.what << " header " << c;
    }
    // The keyboard's F3 moves the palette's headers along.
    // The palette hands the keyboard back to the roster half a second after it was clicked.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 700)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    app->runIdle();
    EXPECT_EQ(GetActiveWindow(), frame()->hwnd());
    press(VK_F1 + 2);
    EXPECT_EQ(view()->m_nInputMode, 2);
    EXPECT_TRUE(pressed(2));
    EXPECT_FALSE(pressed(1));
    // A read-only palette has plain headers: a click changes nothing.
    p->SetReadOnly(TRUE);
    clickHeader(1);
    EXPECT_EQ(view()->m_nInputMode, 2);
}

TEST_F(RosterInputTest, PaletteDoubleClickAndWheelPickDuties)
{
    CoDutyList* p = palette();
    ShowWindow(p->hwnd(), SW_SHOWNOACTIVATE);
    app->runIdle();
    const int row = 0, column = first() + 2;
    setCell(column, row, {});
    clickCell(column, row);
    press(VK_F1 + 1);
    ASSERT_EQ(view()->m_nInputMode, 1);
    RECT r{};
    SendMessage(p->grid(), GRM_GETCELLRECT, MAKEWPARAM(WORD(2), WORD(4)), reinterpret_cast<LPARAM>(&r));
    uitest::doubleClick(p->grid(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    app->runIdle();
    EXPECT_EQ(values(column, row).planned, p->GetDutyAt(2));
    // The wheel: towards the user the next row, away the previous one, wrapping at both ends.
    const int count = p->GetRowCount();
    SendMessage(p->grid(), GRM_SETCURROW, 0, 0);
    struct Turn
    {
        int delta;
        int row;
    };
    for (const Turn& t : {Turn{-120, 1}, Turn{120, 0}, Turn{120, count - 1}, Turn{-120, 0}, Turn{0, 0}}) {
        p->OnMouseWheel(0, t.delta, POINT{-1, -1});
        EXPECT_EQ(p->GetCurrentRow(), t.row) << t.delta;
    }
    // A double click on a roster cell enters the palette's current duty.
    SendMessage(p->grid(), GRM_SETCURROW, 3, 0);
    const POINT c = cellPoint(column + 1, row);
    setCell(column + 1, row, {});
    uitest::doubleClick(view()->hwnd(), c.x, c.y);
    app->runIdle();
    EXPECT_EQ(values(column + 1, row).planned, p->GetDutyAt(3));
}

TEST_F(RosterInputTest, ClosingThePaletteOnlyHidesIt)
{
    CoDutyList* p = palette();
    p->ShowPalette();
    app->runIdle();
    EXPECT_TRUE(IsWindowVisible(p->hwnd()));
    EXPECT_TRUE(p->isShown());
    SendMessage(p->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    app->runIdle();
    EXPECT_TRUE(IsWindow(p->hwnd()));
    EXPECT_FALSE(IsWindowVisible(p->hwnd()));
    EXPECT_FALSE(p->isShown());
    p->ShowPalette();
    SendMessage(p->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(p->hwnd()));
    EXPECT_FALSE(IsWindowVisible(p->hwnd()));
}

TEST_F(RosterInputTest, PaletteFollowsTheMainWindow)
{
    CoDutyList* p = palette();
    RECT main{}, before{}, after{};
    GetWindowRect(frame()->hwnd(), &main);
    SetWindowPos(p->hwnd(), nullptr, main.right, main.top, 200, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    app->runIdle();
    EXPECT_TRUE(p->m_bRight);
    GetWindowRect(p->hwnd(), &before);
    // Moved by (30, 20) and 50 pixels wider: a palette on the right keeps its distance to the right edge.
    MoveWindow(frame()->hwnd(), main.left + 30, main.top + 20, main.right - main.left + 50,
               main.bottom - main.top, TRUE);
    app->runIdle();
    GetWindowRect(p->hwnd(), &after);
    EXPECT_EQ(after.left - before.left, 80);
    EXPECT_EQ(after.top - before.top, 20);
    EXPECT_TRUE(p->m_bRight);
    // A palette nearer the left edge follows the offset only.
    GetWindowRect(frame()->hwnd(), &main);
    SetWindowPos(p->hwnd(), nullptr, main.left - 200, main.top, 200, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    app->runIdle();
    EXPECT_FALSE(p->m_bRight);
    GetWindowRect(p->hwnd(), &before);
    MoveWindow(frame()->hwnd(), main.left, main.top, main.right - main.left - 40, main.bottom - main.top,
               TRUE);
    app->runIdle();
    GetWindowRect(p->hwnd(), &after);
    EXPECT_EQ(after.left, before.left);
}

// Each mode against each kind of cell, in one- and two-line display, by a palette key.
TEST_F(RosterInputTest, InputModesSkipTheCellsTheirRulesKeep)
{
    const int row = 0, column = first() + 3;
    const CellValues plain{dutyB, 0, 0}, fixed{dutyB, 0, 1}, actual{dutyB, dutyC, 0},
        fixedActual{dutyB, dutyC, 1};
    struct Case
    {
        const char* what;
        UINT modeKey;
        bool twoLine;
        CellValues before;
        bool nonMember;
        CellValues after;
    };
    const UINT F2 = VK_F1 + 1, F3 = VK_F1 + 2, F4 = VK_F1 + 3;
    const Case cases[] = {
        {"planned on a plain cell", F2, false, plain, false, {dutyA, 0, 0}},
        {"planned skips a fixed cell", F2, false, fixed, false, fixed},
        {"planned skips an actual cell in one line", F2, false, actual, false, actual},
        {"planned writes an actual cell in two lines", F2, true, actual, false, {dutyA, dutyC, 0}},
        {"planned skips a fixed cell in two lines", F2, true, fixed, false, fixed},
        {"planned skips a non-member", F2, false, {}, true, {}},
        {"fixed overwrites a fixed cell", F3, false, fixed, false, {dutyA, 0, 1}},
        {"fixed fixes a plain cell", F3, false, plain, false, {dutyA, 0, 1}},
        {"fixed skips an actual cell in one line", F3, false, actual, false, actual},
        {"fixed writes an actual cell in two lines", F3, true, actual, false, {dutyA, dutyC, 1}},
        {"fixed skips a non-member", F3, false, plain, true, plain},
        {"actual writes a fixed cell", F4, false, fixedActual, false, {dutyB, dutyA, 1}},
        {"actual writes a plain cell", F4, true, plain, false, {dutyB, dutyA, 0}},
        {"actual skips a non-member", F4, false, plain, true, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setNonMember(column, row, 0);
        setCell(column, row, c.before);
        setNonMember(column, row, c.nonMember ? 1 : 0);
        view()->m_bTwoLine = c.twoLine;
        clickCell(column, row);
        press(c.modeKey);
        const std::size_t steps = view()->m_undo.size();
        clearBeeps();
        press('1');
        EXPECT_EQ(values(column, row), c.after);
        const bool written = !(c.after == c.before) || c.before.planned == dutyA;
        EXPECT_EQ(view()->m_undo.size(), steps + (written ? 1 : 0));
        EXPECT_EQ(beeps().size(), written ? 0u : 1u);
        // On one cell a written key moves on one day; a skipped one stays.
        EXPECT_EQ(selection().left, written ? column + 1 : column);
        press(c.modeKey);
        EXPECT_EQ(view()->m_nInputMode, 0);
    }
    setNonMember(column, row, 0);
}

TEST_F(RosterInputTest, DeleteAndKeysWithoutAModeOrAnEntry)
{
    const int row = 1, column = first() + 4;
    setCell(column, row, {dutyB, 0, 1});
    clickCell(column, row);
    // No mode: a key writes nothing and beeps; Delete is disabled.
    press('1');
    EXPECT_EQ(values(column, row), (CellValues{dutyB, 0, 1}));
    EXPECT_EQ(beeps().size(), 1u);
    EXPECT_FALSE(enabled(mesk5::ID_EDIT_CLEAR));
    // Fixed mode: Delete clears the planned duty and with it the fixed mark.
    press(VK_F1 + 2);
    EXPECT_TRUE(enabled(mesk5::ID_EDIT_CLEAR));
    press(VK_DELETE);
    EXPECT_EQ(values(column, row), (CellValues{}));
    EXPECT_EQ(selection().left, column) << "Delete leaves the cursor";
    // A key without a palette entry does nothing at all.
    clearBeeps();
    const std::size_t steps = view()->m_undo.size();
    press('Z');
    EXPECT_EQ(view()->m_undo.size(), steps);
    EXPECT_EQ(values(column, row), (CellValues{}));
}

// A duty picked with no input mode on, at the start or after the idle time ended the mode, writes
// nothing; the beep sounds and the status line says so and how to start a mode, until one starts.
// A cell a mode's rules keep only beeps.
TEST_F(RosterInputTest, ADutyPickedWithoutAnInputModeSaysHowToStartOne)
{
    CMesk5View* v = view();
    CoDutyList* p = palette();
    ShowWindow(p->hwnd(), SW_SHOWNOACTIVATE);
    app->runIdle();
    StatusBar* status = frame()->statusBarControl();
    ASSERT_NE(status, nullptr);
    const QString ready = status->paneText(0), word = QString::fromUtf16(CMesk5View::kNoInputModeText);
    ASSERT_NE(ready, word);
    const int row = 1, column = first() + 4;
    setCell(column, row, {});
    clickCell(column, row);
    std::size_t steps = 0; // the undo steps so far
    const auto refused = [&](const char* what) {
        EXPECT_EQ(values(column, row), CellValues{}) << what;
        EXPECT_EQ(selection().left, column) << what << ": the cursor stays";
        EXPECT_EQ(beeps(), std::vector<UINT>{0}) << what;
        EXPECT_EQ(status->paneText(0), word) << what;
        EXPECT_EQ(v->m_undo.size(), steps) << what;
        clearBeeps();
    };

    ASSERT_EQ(v->m_nInputMode, 0);
    press('1');
    refused("a key at the start");

    // F2 starts planned input, as the word says, and the word goes.
    press(VK_F1 + 1);
    EXPECT_EQ(status->paneText(0), ready);
    press('1');
    EXPECT_EQ(values(column, row).planned, dutyA);
    EXPECT_TRUE(beeps().empty());
    steps = v->m_undo.size();

    // The idle time ends the mode; the next key meets none.
    v->m_bInputCancel = true;
    v->m_dwLastInput = GetTickCount() - DWORD(v->m_nCancelTime) - 1000;
    SendMessage(v->hwnd(), WM_TIMER, 1, 0);
    ASSERT_EQ(v->m_nInputMode, 0);
    setCell(column, row, {});
    clickCell(column, row);
    press('2');
    refused("a key after the idle end");

    // The palette's double click and a double click on the cell meet no mode either.
    RECT r{};
    SendMessage(p->grid(), GRM_GETCELLRECT, MAKEWPARAM(WORD(2), WORD(4)), reinterpret_cast<LPARAM>(&r));
    uitest::doubleClick(p->grid(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    app->runIdle();
    refused("the palette's double click");
    const POINT c = cellPoint(column, row);
    uitest::doubleClick(view()->hwnd(), c.x, c.y);
    app->runIdle();
    refused("a double click on the cell");

    // Planned input keeps a fixed cell: the beep alone.
    press(VK_F1 + 1);
    setCell(column, row, {dutyB, 0, 1});
    press('1');
    EXPECT_EQ(values(column, row), (CellValues{dutyB, 0, 1}));
    EXPECT_EQ(beeps(), std::vector<UINT>{0});
    EXPECT_EQ(status->paneText(0), ready);
}

// A ward open for reference starts no input mode: a duty key only beeps, as F2 would do nothing.
TEST_F(RosterInputTest, ADutyKeyInAWardOpenForReferenceOnlyBeeps)
{
    finish();
    startWithWard(true);
    ASSERT_TRUE(service()->IsReadOnly());
    ASSERT_FALSE(enabled(mesk5::ID_INPUT_PLANNED));
    SetFocus(view()->hwnd());
    const QString ready = frame()->statusBarControl()->paneText(0);
    clearBeeps();
    press('1');
    EXPECT_EQ(beeps(), std::vector<UINT>{0});
    EXPECT_EQ(frame()->statusBarControl()->paneText(0), ready);
}

TEST_F(RosterInputTest, TypingIntoABlockWritesEveryCellAndStays)
{
    const int column = first() + 1;
    for (int r = 0; r < 3; ++r)
        for (int c = column; c < column + 2; ++c)
            setCell(c, r, {});
    clickCell(column, 0);
    shiftClick(column + 1, 2);
    press(VK_F1 + 1);
    press('2');
    for (int r = 0; r < 3; ++r)
        for (int c = column; c < column + 2; ++c)
            EXPECT_EQ(values(c, r).planned, dutyB) << c << "," << r;
    const RECT s = selection();
    EXPECT_EQ(s.left, column);
    EXPECT_EQ(s.right, column + 1);
    EXPECT_EQ(s.bottom, 2);
}

TEST_F(RosterInputTest, UndoRestoresBlocksInTheirOrderAndBringsThemIntoView)
{
    const int column = first() + 2;
    // A fixed cell the planned edit skips, and an actual one.
    setCell(column, 0, {dutyC, 0, 1});
    setCell(column + 1, 0, {dutyB, dutyC, 0});
    setCell(column, 1, {});
    setCell(column + 1, 1, {dutyB, 0, 0});
    clickCell(column, 0);
    shiftClick(column + 1, 1);
    press(VK_F1 + 3);
    press('1');
    EXPECT_EQ(values(column, 0), (CellValues{dutyC, dutyA, 1}));
    setCell(column, 2, {});
    clickCell(column, 2);
    press(VK_F1 + 3);
    press(VK_F1 + 1);
    press('2');
    EXPECT_EQ(values(column, 2).planned, dutyB);
    ASSERT_EQ(view()->m_undo.size(), 2u);
    // Scrolled away, the undo brings the cells back into view and selects them.
    view()->Scroll(2, SB_THUMBPOSITION, 0);
    view()->Scroll(2, SB_THUMBPOSITION, column + 10);
    app->runIdle();
    press(VK_BACK);
    EXPECT_EQ(values(column, 2), (CellValues{}));
    EXPECT_EQ(selection().left, column);
    EXPECT_EQ(selection().top, 2);
    EXPECT_EQ(view()->scrollPos(2), column);
    command(mesk5::ID_EDIT_UNDO);
    EXPECT_EQ(values(column, 0), (CellValues{dutyC, 0, 1}));
    EXPECT_EQ(values(column + 1, 0), (CellValues{dutyB, dutyC, 0}));
    EXPECT_EQ(values(column + 1, 1), (CellValues{dutyB, 0, 0}));
    EXPECT_EQ(selection().right, column + 1);
    EXPECT_EQ(selection().bottom, 1);
    EXPECT_TRUE(view()->m_undo.empty());
    EXPECT_FALSE(enabled(mesk5::ID_EDIT_UNDO));
    // Opening the ward again empties the stack.
    press('1');
    EXPECT_EQ(view()->m_undo.size(), 1u);
    ASSERT_TRUE(doc()->OpenStartupWard(wardId, today(), 0));
    EXPECT_TRUE(view()->m_undo.empty());
    EXPECT_EQ(view()->m_nInputMode, 0);
}

// Undo steps find their cells by staff member: rows rebuilt after the order changed never take
// another member's values, and a step whose member left the order goes with the whole stack.
TEST_F(RosterInputTest, UndoAfterTheRowsWereRebuiltWritesTheSameStaffMember)
{
    const int column = first() + 5;
    int victim = -1;
    for (int r = 3; r < view()->m_nRows && victim < 0; ++r)
        if (view()->m_rows[std::size_t(r)].staffId != 0 && cell(column, r) &&
            !cell(column, r)->GetNonMember())
            victim = r;
    ASSERT_GE(victim, 3);
    const int staffId = view()->m_rows[std::size_t(victim)].staffId;
    const int neighbour = view()->m_rows[std::size_t(victim + 1)].staffId;
    setCell(column, victim, {dutyB, 0, 0});
    setCell(column, victim + 1, {dutyC, 0, 0});
    clickCell(column, victim);
    press(VK_F1 + 1);
    press('1');
    ASSERT_EQ(values(column, victim).planned, dutyA);
    // The first staff member leaves the order of this ward, which keeps its own staff: every
    // row below moves up by one.
    doc()->currentSection()->SetIsNormal(FALSE);
    const int leaving = view()->m_rows[0].staffId;
    ASSERT_TRUE(service()->RemoveStaffFromOrder(leaving));
    doc()->UpdateAllViews(HINT_STAFF);
    app->runIdle();
    ASSERT_EQ(view()->m_rows[std::size_t(victim - 1)].staffId, staffId);
    ASSERT_EQ(view()->m_rows[std::size_t(victim)].staffId, neighbour);
    press(VK_BACK);
    EXPECT_EQ(values(column, victim - 1).planned, dutyB) << "the member's own cell is restored";
    EXPECT_EQ(values(column, victim).planned, dutyC) << "the member now in the old row keeps the value";
    EXPECT_EQ(selection().top, victim - 1);
    // A step whose member is no longer shown is dropped, and the older steps with it.
    press('1');
    clickCell(column, victim + 1);
    press('2');
    ASSERT_EQ(view()->m_undo.size(), 2u);
    const int other = view()->m_rows[std::size_t(victim + 1)].staffId;
    const CellValues kept = values(column, victim + 2); // of the member who moves up into that row
    ASSERT_TRUE(service()->RemoveStaffFromOrder(other));
    doc()->UpdateAllViews(HINT_STAFF);
    app->runIdle();
    clearBeeps();
    press(VK_BACK);
    EXPECT_TRUE(view()->m_undo.empty());
    EXPECT_EQ(beeps().size(), 1u);
    EXPECT_EQ(values(column, victim - 1).planned, dutyA) << "the older step went with the stack";
    EXPECT_EQ(values(column, victim + 1), kept) << "nor is any other row written";
}

TEST_F(RosterInputTest, AnEditClearsAllMarksAndAnUndoTheMarksOfItsCells)
{
    const int column = first() + 6, row = 2;
    setCell(column, row, {dutyB, 0, 0});
    clickCell(column, row);
    press(VK_F1 + 1);
    press('1');
    // Marks on the edited cell and on another one, as a check after the edit would leave them.
    const int here = position(row), there = position(row + 1);
    doc()->m_violations.Build(warnings(service(), 0, {{here, column, 0}, {there, column + 3, 0}}));
    ASSERT_EQ(doc()->m_violations.GetCellLevel(here, column), 0);
    press(VK_BACK);
    EXPECT_EQ(values(column, row).planned, dutyB);
    EXPECT_EQ(doc()->m_violations.GetCellLevel(here, column), -1) << "the undone cell's mark is gone";
    EXPECT_EQ(doc()->m_violations.GetCellLevel(there, column + 3), 0) << "other cells keep theirs";
    // An edit takes every mark away.
    clickCell(column, row);
    press('2');
    EXPECT_FALSE(doc()->m_violations.HasAny());
}

TEST_F(RosterInputTest, TheInputModeEndsAfterTheIdleTime)
{
    CMesk5View* v = view();
    v->m_nCancelTime = 5000;
    v->m_bInputCancel = true;
    press(VK_F1 + 1);
    ASSERT_EQ(v->m_nInputMode, 1);
    // Timer 1 looks at the time since the last input: 5000 ms exactly is not yet more.
    const auto idleFor = [&](DWORD ms) {
        v->m_dwLastInput = GetTickCount() - ms;
        SendMessage(v->hwnd(), WM_TIMER, 1, 0);
    };
    idleFor(4000);
    EXPECT_EQ(v->m_nInputMode, 1);
    idleFor(5000);
    EXPECT_EQ(v->m_nInputMode, 1);
    // Any key counts as input.
    v->m_dwLastInput = GetTickCount() - 60000;
    press(VK_RIGHT);
    SendMessage(v->hwnd(), WM_TIMER, 1, 0);
    EXPECT_EQ(v->m_nInputMode, 1);
    idleFor(5001 + 100);
    EXPECT_EQ(v->m_nInputMode, 0);
    CoGridColumn column;
    SendMessage(palette()->grid(), GRM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&column));
    EXPECT_FALSE(column.Flags & GRCF_PRESSED);
    // Without the option the mode stays.
    v->m_bInputCancel = false;
    press(VK_F1 + 3);
    idleFor(60000);
    EXPECT_EQ(v->m_nInputMode, 3);
}

TEST_F(RosterInputTest, ViewCommandsSwitchTwoLinesAndTheTotalsPanes)
{
    CMesk5View* v = view();
    const int oneLine = v->m_nRowHeight;
    // The View menu names the display the command switches to, as it opens.
    HMENU viewMenu = nullptr;
    for (int i = 0; i < GetMenuItemCount(frame()->menu()) && !viewMenu; ++i)
        if (HMENU sub = GetSubMenu(frame()->menu(), i);
            sub && GetMenuState(sub, mesk5::ID_TWO_LINES, MF_BYCOMMAND) != UINT(-1))
            viewMenu = sub;
    ASSERT_NE(viewMenu, nullptr);
    const auto itemText = [&] {
        SendMessage(frame()->hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(viewMenu), 0);
        return menuString(viewMenu, mesk5::ID_TWO_LINES, MF_BYCOMMAND);
    };
    EXPECT_EQ(itemText(), QStringLiteral("２行表示へ切り替え(&L)"));
    command(mesk5::ID_TWO_LINES);
    EXPECT_TRUE(v->m_bTwoLine);
    EXPECT_GT(v->m_nRowHeight, oneLine);
    EXPECT_EQ(itemText(), QStringLiteral("１行表示へ切り替え(&L)"));
    command(mesk5::ID_TWO_LINES);
    EXPECT_FALSE(v->m_bTwoLine);
    EXPECT_EQ(v->m_nRowHeight, oneLine);
    EXPECT_EQ(itemText(), QStringLiteral("２行表示へ切り替え(&L)"));
    // Without totals the pane commands are disabled; with them each opens all and closes again.
    if (v->m_nDayTotalCount == 0) {
        EXPECT_FALSE(enabled(mesk5::ID_DAY_TOTALS));
    }
    CoItem* item = nullptr;
    doc()->m_pDayTotals->AddNew(&item);
    static_cast<CoDayTotal*>(item)->AddDuty(dutyA);
    doc()->m_pStaffTotals->AddNew(&item);
    static_cast<CoStaffTotal*>(item)->AddDuty(dutyA);
    doc()->UpdateAllViews(HINT_DAYTOTALS);
    doc()->UpdateAllViews(HINT_STAFFTOTALS);
    app->runIdle();
    v->m_nShownDayTotals = 0;
    v->m_nShownStaffTotals = 0;
    for (const auto& [id, shown, count] :
         {std::tuple{mesk5::ID_DAY_TOTALS, &v->m_nShownDayTotals, &v->m_nDayTotalCount},
          std::tuple{mesk5::ID_STAFF_TOTALS, &v->m_nShownStaffTotals, &v->m_nStaffTotalCount}}) {
        ASSERT_TRUE(enabled(id));
        command(id);
        EXPECT_EQ(*shown, *count) << id;
        EXPECT_TRUE(frame()->commandState(id).checked()) << id;
        command(id);
        EXPECT_EQ(*shown, 0) << id;
    }
}

} // namespace

// Fixed input changes duties and fixed marks together; its undo gives every cell of the block
// back both, the cell that was fixed before and the one the input fixed.
TEST_F(RosterInputTest, UndoOfFixedInputRestoresTheFixedMarksWithTheDuties)
{
    const int column = first() + 4;
    const CellValues before[] = {{dutyB, 0, 0}, {dutyB, 0, 1}, {dutyC, 0, 1}, {}};
    for (int r = 0; r < 4; ++r)
        setCell(column, r, before[r]);
    clickCell(column, 0);
    shiftClick(column, 3);
    press(VK_F1 + 2);
    press('1');
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(values(column, r), (CellValues{dutyA, 0, 1})) << r;
    command(mesk5::ID_EDIT_UNDO);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(values(column, r), before[r]) << r;
}

// A typed duty changes its row's staff totals: the pane beside the cells shows the new figures
// at once, as a full repaint of the window would.
TEST_F(RosterInputTest, TypingADutyRepaintsTheStaffTotalsOfItsRow)
{
    CMesk5View* v = view();
    CoItem* item = nullptr;
    doc()->m_pStaffTotals->AddNew(&item);
    auto* total = static_cast<CoStaffTotal*>(item);
    total->SetName(QStringLiteral("数"));
    total->SetCountType(CoStaffTotal::CountDuties);
    total->AddDuty(dutyA);
    doc()->UpdateAllViews(HINT_STAFFTOTALS);
    v->m_nShownStaffTotals = 1;
    v->PlaceScrollBars();
    InvalidateRect(v->hwnd(), nullptr, TRUE);
    const int column = first() + 5;
    for (int c = first(); c <= v->m_nLastDay; ++c)
        setCell(c, 0, {dutyB, 0, 0});
    setCell(column, 0, {});
    const int totalIndex = v->m_nShownStaffTotals - 1;
    ASSERT_GE(totalIndex, 0);
    clickCell(column, 0);
    // The totals pane of row 0, in the picture of the frame.
    const auto pane = [&](const QImage& image) {
        const int L = v->m_nLineWidth;
        POINT from{v->m_nSplitX + v->m_nSplitterWidth, v->m_nHeaderHeight + L};
        ClientToScreen(v->hwnd(), &from);
        RECT w{};
        GetWindowRect(frame()->hwnd(), &w);
        return image.copy(from.x - w.left, from.y - w.top, v->m_nStaffTotalWidth, v->m_nRowHeight);
    };
    const QImage before = pane(shot());
    press(VK_F1 + 1);
    press('1');
    ASSERT_EQ(values(column, 0).planned, dutyA);
    press(VK_F1 + 1);
    const QImage typed = pane(shot());
    InvalidateRect(frame()->hwnd(), nullptr, TRUE);
    InvalidateRect(v->hwnd(), nullptr, TRUE);
    const QImage repainted = pane(shot());
    EXPECT_NE(repainted, before) << "the count went from none to one";
    EXPECT_EQ(typed, repainted) << "the pane was repainted with the cell";
}

} // namespace rosterinputtest
