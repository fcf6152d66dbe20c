// Selecting in the roster as a user does: presses on cells, names and headers, Shift presses and
// drags; the navigation keys with Ctrl and Shift across the period borders; the Tab stops; the
// right click and the context menu with its duty list, from the mouse and from the keyboard; the
// double clicks on the totals' names and the drag that scrolls by its timer.
#include "InputFixture.h"

#include "app/roster/CoTotals.h"
#include "app/roster/Options.h"
#include "app/roster/TotalsDlg.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDuty.h"
#include "platform/graphics/Paint.h"
#include "platform/menus/Menu.h"
#include "testing/PixelDiff.h"
#include "testing/UiScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <optional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace rosterselecttest {

using namespace rostertest;

namespace {

class RosterSelectTest : public InputTest
{
  protected:
    void expectSelection(const char* what, int l, int t, int r, int b)
    {
        const RECT s = selection();
        EXPECT_EQ(s.left, l) << what;
        EXPECT_EQ(s.top, t) << what;
        EXPECT_EQ(s.right, r) << what;
        EXPECT_EQ(s.bottom, b) << what;
    }
    void pressWith(std::initializer_list<UINT> modifiers, UINT vk)
    {
        std::function<void()> act = [vk] { uitest::pressKey(vk); };
        for (UINT m : modifiers)
            act = [m, act] { uitest::withKey(m, act); };
        act();
        app->runIdle();
    }
};

TEST_F(RosterSelectTest, PressesSelectCellsWholeRowsAndWholeColumns)
{
    CMesk5View* v = view();
    const int F = first(), Z = v->m_nLastDay, last = v->m_nRows - 1;
    clickCell(F + 2, 3);
    expectSelection("a cell", F + 2, 3, F + 2, 3);
    shiftClick(F + 5, 1);
    expectSelection("Shift moves the end only", F + 2, 1, F + 5, 3);
    EXPECT_EQ(v->m_nAnchorColumn, F + 2);
    EXPECT_EQ(v->m_nAnchorRow, 3);
    const POINT name = cellPoint(F, 4);
    uitest::click(v->hwnd(), 5, name.y);
    app->runIdle();
    expectSelection("a name selects the row over this period", F, 4, Z, 4);
    const POINT header = cellPoint(F + 1, 0);
    uitest::click(v->hwnd(), header.x, 5);
    app->runIdle();
    expectSelection("a header selects the column over all rows", F + 1, 0, F + 1, last);
    // A drag extends from the cell pressed.
    const POINT from = cellPoint(F + 1, 1), to = cellPoint(F + 3, 2);
    uitest::mouseDown(v->hwnd(), from.x, from.y);
    uitest::mouseMove(v->hwnd(), to.x, to.y);
    EXPECT_EQ(v->m_nDragMode, 1);
    uitest::mouseUp(v->hwnd(), to.x, to.y);
    app->runIdle();
    expectSelection("a drag", F + 1, 1, F + 3, 2);
    EXPECT_EQ(v->m_nDragMode, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    command(mesk5::ID_EDIT_SELECT_ALL);
    expectSelection("select all", F, 0, Z, last);
}

TEST_F(RosterSelectTest, TheSelectionFrameIsDrawnWhereTheSelectionIs)
{
    const int F = first();
    clickCell(F + 1, 1);
    InvalidateRect(view()->hwnd(), nullptr, TRUE);
    const QImage image = shot();
    CMesk5View* v = view();
    const int L = v->m_nLineWidth;
    const POINT c = cellPoint(F + 1, 1);
    // The frame's left edge lies inside the cell's first pixel column; the cell beside has none.
    const POINT edge{v->m_nNameWidth + L + (F + 1 - v->scrollPos(2)) * (L + v->m_nColumnWidth), c.y};
    const QRgb frameColour =
        qRgb(GetRValue(v->m_crSelect), GetGValue(v->m_crSelect), GetBValue(v->m_crSelect));
    const QRgb beside = at(image, POINT{edge.x - L - 1, c.y});
    EXPECT_NE(at(image, edge), beside);
    (void)frameColour;
    clickCell(F + 3, 1);
    const QImage moved = shot();
    EXPECT_EQ(at(moved, edge), at(moved, POINT{edge.x + 2 * (L + v->m_nColumnWidth), c.y - v->m_nRowHeight}))
        << "the old frame is gone";
}

TEST_F(RosterSelectTest, NavigationKeysMoveTheBlockOrItsEnd)
{
    CoScheduleInterface* s = service();
    const int F = first(), Z = view()->m_nLastDay, last = view()->m_nRows - 1;
    const int PF = s->GetPeriodInfo(4), NF = s->GetPeriodInfo(6), PZ = s->GetPeriodInfo(7),
              NZ = s->GetPeriodInfo(9);
    const int lastColumn = view()->m_nColumns - 1;
    struct Case
    {
        const char* what;
        int from[4]; // anchor column, anchor row, end column, end row
        std::initializer_list<UINT> modifiers;
        UINT vk;
        int to[4];
    };
    const Case cases[] = {
        {"Left", {F + 3, 2, F + 3, 2}, {}, VK_LEFT, {F + 2, 2, F + 2, 2}},
        {"Left at the first column", {0, 2, 1, 2}, {}, VK_LEFT, {0, 2, 1, 2}},
        {"Right at the last column",
         {lastColumn, 1, lastColumn, 1},
         {},
         VK_RIGHT,
         {lastColumn, 1, lastColumn, 1}},
        {"Up from row 0 stays", {F, 0, F, 0}, {}, VK_UP, {F, 0, F, 0}},
        {"Down moves a block", {F, 1, F + 1, 2}, {}, VK_DOWN, {F, 2, F + 1, 3}},
        {"Down at the last row stays", {F, last, F, last}, {}, VK_DOWN, {F, last, F, last}},
        {"Ctrl+Left to the period's first day", {F + 5, 1, F + 5, 1}, {VK_CONTROL}, VK_LEFT, {F, 1, F, 1}},
        {"Ctrl+Left from the first day to the previous period",
         {F, 1, F, 1},
         {VK_CONTROL},
         VK_LEFT,
         {PF, 1, PF, 1}},
        {"Ctrl+Left from the next period", {NF + 2, 1, NF + 2, 1}, {VK_CONTROL}, VK_LEFT, {NF, 1, NF, 1}},
        {"Ctrl+Right to the period's last day", {F + 2, 1, F + 2, 1}, {VK_CONTROL}, VK_RIGHT, {Z, 1, Z, 1}},
        {"Ctrl+Right from the previous period", {PF, 1, PF, 1}, {VK_CONTROL}, VK_RIGHT, {PZ, 1, PZ, 1}},
        {"Ctrl+Right from the last day", {Z, 1, Z, 1}, {VK_CONTROL}, VK_RIGHT, {NZ, 1, NZ, 1}},
        {"Ctrl+Up", {F, 3, F + 1, 4}, {VK_CONTROL}, VK_UP, {F, 0, F + 1, 1}},
        {"Ctrl+Down", {F, 3, F + 1, 4}, {VK_CONTROL}, VK_DOWN, {F, last - 1, F + 1, last}},
        {"Shift+Right", {F, 1, F, 1}, {VK_SHIFT}, VK_RIGHT, {F, 1, F + 1, 1}},
        {"Shift+Up", {F, 1, F, 1}, {VK_SHIFT}, VK_UP, {F, 1, F, 0}},
        {"Ctrl+Shift+Left", {F + 4, 1, F + 4, 1}, {VK_CONTROL, VK_SHIFT}, VK_LEFT, {F + 4, 1, F, 1}},
        {"Ctrl+Shift+Down", {F, 1, F, 1}, {VK_CONTROL, VK_SHIFT}, VK_DOWN, {F, 1, F, last}},
        {"Home", {F + 6, 2, F + 7, 2}, {}, VK_HOME, {F, 2, F + 1, 2}},
        {"Ctrl+Home", {F + 6, 2, F + 7, 3}, {VK_CONTROL}, VK_HOME, {F, 0, F + 1, 1}},
        {"Shift+End", {F + 2, 2, F + 2, 2}, {VK_SHIFT}, VK_END, {F + 2, 2, Z, 2}},
        {"Ctrl+End", {F + 2, 2, F + 2, 2}, {VK_CONTROL}, VK_END, {Z, last, Z, last}},
        {"Enter goes to the next row's first day", {F + 6, 2, F + 6, 2}, {}, VK_RETURN, {F, 3, F, 3}},
        {"Enter on the last row stays",
         {F + 6, last, F + 6, last},
         {},
         VK_RETURN,
         {F + 6, last, F + 6, last}},
        {"Ctrl+Enter collapses the block",
         {F + 6, 4, F + 3, 2},
         {VK_CONTROL},
         VK_RETURN,
         {F + 3, 2, F + 3, 2}},
    };
    for (const Case& c : cases) {
        view()->SetSelection(c.from[0], c.from[1], c.from[2], c.from[3]);
        pressWith(c.modifiers, c.vk);
        EXPECT_EQ(view()->m_nAnchorColumn, c.to[0]) << c.what;
        EXPECT_EQ(view()->m_nAnchorRow, c.to[1]) << c.what;
        EXPECT_EQ(view()->m_nEndColumn, c.to[2]) << c.what;
        EXPECT_EQ(view()->m_nEndRow, c.to[3]) << c.what;
    }
    // A move beyond the visible days scrolls them along.
    view()->SetSelection(F, 0, F, 0);
    view()->Scroll(2, SB_THUMBPOSITION, 0);
    ASSERT_LT(view()->m_nVisibleColumns - 1, Z);
    pressWith({VK_CONTROL}, VK_RIGHT);
    EXPECT_EQ(view()->scrollPos(2) + view()->m_nVisibleColumns - 1, Z);
}

TEST_F(RosterSelectTest, TabGoesFromStopToStopAndBeepsAtTheEnds)
{
    Options* o = doc()->m_pOptions;
    o->TabStopType = 1;
    o->TabStopDays = 7;
    o->TabStopBefore = 0;
    const int F = first(), Z = view()->m_nLastDay, last = view()->m_nRows - 1;
    view()->SetSelection(F, 0, F, 0);
    press(VK_TAB);
    expectSelection("the next stop", F + 7, 0, F + 7, 0);
    const int lastStop = F + (Z - F) / 7 * 7;
    view()->SetSelection(lastStop, 0, lastStop, 0);
    press(VK_TAB);
    expectSelection("on to the next row's first stop", F, 1, F, 1);
    pressWith({VK_SHIFT}, VK_TAB);
    expectSelection("Shift+Tab goes back to the row above", lastStop, 0, lastStop, 0);
    // A taller selection keeps its height.
    view()->SetSelection(F + 1, 1, F + 2, 2);
    press(VK_TAB);
    expectSelection("a block moves by the rows passed", F + 7, 1, F + 7, 2);
    clearBeeps();
    view()->SetSelection(lastStop, last, lastStop, last);
    press(VK_TAB);
    expectSelection("no stop after the last one", lastStop, last, lastStop, last);
    EXPECT_EQ(beeps().size(), 1u);
    view()->SetSelection(F, 0, F, 0);
    pressWith({VK_SHIFT}, VK_TAB);
    expectSelection("no stop before the first one", F, 0, F, 0);
    EXPECT_EQ(beeps().size(), 2u);
    // By weekday and by duty sequence.
    o->TabStopType = 0;
    o->TabStopWeek = service()->GetDay(F + 3)->GetWeekday();
    EXPECT_TRUE(view()->IsTabStop(0, F + 3));
    EXPECT_FALSE(view()->IsTabStop(0, F + 4));
    o->TabStopType = 2;
    setCell(F + 2, 0, {dutyA, 0, 0});
    setCell(F + 3, 0, {dutyB, 0, 0});
    o->TabStopDuty = {std::vector<std::int32_t>{dutyA}, std::vector<std::int32_t>{dutyB, dutyC}, {}, {}, {}};
    EXPECT_TRUE(view()->IsTabStop(0, F + 2));
    EXPECT_FALSE(view()->IsTabStop(0, F + 3));
    o->TabStopType = 9;
    EXPECT_FALSE(view()->IsTabStop(0, F + 2));
}

TEST_F(RosterSelectTest, RightClickSelectsOutsideAndTheMenuEntersItsDuty)
{
    const int F = first();
    setCell(F + 1, 1, {});
    setCell(F + 2, 1, {});
    clickCell(F + 1, 1);
    shiftClick(F + 2, 1);
    press(VK_F1 + 1);
    HMENU seen = nullptr;
    uitest::MenuScript menus;
    // Inside the selection the block stays, and the menu's duty entry writes both cells.
    menus.then([&](HMENU menu, HWND window) {
        seen = menu;
        HMENU list = GetSubMenu(menu, 4);
        ASSERT_TRUE(list != nullptr);
        EXPECT_EQ(menuString(menu, 4, MF_BYPOSITION), QStringLiteral("勤務"));
        EXPECT_EQ(GetMenuItemCount(list), palette()->GetRowCount());
        EXPECT_EQ(GetMenuDefaultItem(list, FALSE, 0), CMesk5View::kPaletteMenuFirst);
        auto* duty = static_cast<CoDuty*>(duties->GetByID(dutyB));
        EXPECT_EQ(menuString(list, CMesk5View::kPaletteMenuFirst + 2, MF_BYCOMMAND), duty->GetName());
        // The user points at "勤務", opens it with Right and picks its third entry.
        RECT r{};
        ASSERT_TRUE(GetMenuItemRect(window, menu, 4, &r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(window, &p);
        uitest::mouseMove(window, p.x, p.y);
        for (UINT vk : {VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN})
            uitest::pressKey(vk);
    });
    const POINT inside = cellPoint(F + 2, 1);
    uitest::click(view()->hwnd(), inside.x, inside.y, uitest::MouseButton::Right);
    // The pick arrives as a posted command.
    QCoreApplication::processEvents();
    app->runIdle();
    EXPECT_TRUE(seen != nullptr);
    expectSelection("a right click inside keeps the block", F + 1, 1, F + 2, 1);
    EXPECT_EQ(values(F + 1, 1).planned, dutyB);
    EXPECT_EQ(values(F + 2, 1).planned, dutyB);
    // Outside it selects that one cell first.
    menus.cancel();
    const POINT outside = cellPoint(F + 4, 3);
    uitest::click(view()->hwnd(), outside.x, outside.y, uitest::MouseButton::Right);
    app->runIdle();
    expectSelection("a right click outside", F + 4, 3, F + 4, 3);
    EXPECT_EQ(menus.menusSeen(), 2);
    // On the names no menu opens.
    uitest::click(view()->hwnd(), 3, outside.y, uitest::MouseButton::Right);
    app->runIdle();
    EXPECT_EQ(menus.menusSeen(), 2);
}

TEST_F(RosterSelectTest, TheKeyboardsMenuOpensAtTheSelectionsCornerWithTheCurrentDuty)
{
    const int F = first();
    view()->SetSelection(F + 1, 1, F + 2, 3);
    SendMessage(palette()->grid(), GRM_SETCURROW, 3, 0);
    RECT where{};
    uitest::MenuScript menus;
    menus.then([&](HMENU menu, HWND window) {
        GetWindowRect(window, &where);
        EXPECT_EQ(GetMenuDefaultItem(GetSubMenu(menu, 4), FALSE, 0), CMesk5View::kPaletteMenuFirst + 3);
        EndMenu();
    });
    press(VK_APPS);
    ASSERT_EQ(menus.menusSeen(), 1);
    CMesk5View* v = view();
    const int L = v->m_nLineWidth;
    POINT corner{v->m_nNameWidth + (L + v->m_nColumnWidth) * (F + 2 - v->scrollPos(2) + 1),
                 v->m_nHeaderHeight + (L + v->m_nRowHeight) * (3 + 1)};
    ClientToScreen(v->hwnd(), &corner);
    EXPECT_EQ(where.left, corner.x);
    EXPECT_EQ(where.top, corner.y);
}

// Command numbers from 1101 belong to the papers' print commands: a long duty list stops before.
TEST_F(RosterSelectTest, TheMenusDutyListStopsBeforeThePrintCommands)
{
    for (int i = 0; i < 110; ++i) {
        CoItem* item = nullptr;
        duties->AddNew(&item);
        auto* duty = static_cast<CoDuty*>(item);
        duty->SetName(QStringLiteral("勤務%1").arg(i));
        duty->SetIsUse(TRUE);
    }
    doc()->UpdateAllViews(HINT_DUTIES);
    app->runIdle();
    ASSERT_GT(palette()->GetRowCount(), 100);
    press(VK_F1 + 1);
    int count = -1;
    UINT lastId = 0;
    uitest::MenuScript menus;
    menus.then([&](HMENU menu, HWND) {
        HMENU list = GetSubMenu(menu, 4);
        count = GetMenuItemCount(list);
        lastId = GetMenuItemID(list, count - 1);
        EndMenu();
    });
    press(VK_APPS);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(lastId, 1100u);
}

} // namespace

namespace {

// A point of the view whose hit is `area` at that column or row of its pane.
std::optional<POINT> pointOf(const CMesk5View* v, int area, int column, int row)
{
    RECT client{};
    GetClientRect(v->hwnd(), &client);
    for (int y = 0; y < client.bottom; y += 2)
        for (int x = 0; x < client.right; x += 2) {
            const RosterHit hit = v->HitTest(x, y);
            if (hit.area == area && (column == -9 || hit.column == column) && (row == -9 || hit.row == row))
                return POINT{x, y};
        }
    return std::nullopt;
}

TEST_F(RosterSelectTest, DoubleClicksOnATotalsNameOpenItsDialogAtThatTotal)
{
    CMesk5View* v = view();
    // As the ward's files hold them: numbered and unchanged.
    const auto addTotals = [&](CoCollection* list, const QStringList& names) {
        for (const QString& name : names) {
            CoItem* item = nullptr;
            list->AddNew(&item);
            item->SetID(700 + list->GetCount());
            if (auto* day = dynamic_cast<CoDayTotal*>(item))
                day->SetName(name), day->AddDuty(dutyA);
            else if (auto* staff = dynamic_cast<CoStaffTotal*>(item))
                staff->SetName(name), staff->AddDuty(dutyA);
            item->SetModified(0);
        }
        list->SetModified(0);
    };
    addTotals(doc()->m_pDayTotals, {QStringLiteral("日勤計"), QStringLiteral("夜勤計")});
    addTotals(doc()->m_pStaffTotals, {QStringLiteral("公休数"), QStringLiteral("深夜数")});
    doc()->UpdateAllViews(HINT_DAYTOTALS);
    doc()->UpdateAllViews(HINT_STAFFTOTALS);
    app->runIdle();
    // Each pane command opens all of its totals.
    v->m_nShownDayTotals = 0;
    v->m_nShownStaffTotals = 0;
    command(mesk5::ID_DAY_TOTALS);
    command(mesk5::ID_STAFF_TOTALS);
    ASSERT_GE(v->m_nShownDayTotals, 2);
    ASSERT_GE(v->m_nShownStaffTotals, 2);
    struct Case
    {
        const char* what;
        int area, column, row;
        const char16_t *caption, *title;
    };
    const Case cases[] = {
        {"first day total", RH_DAYTOTALNAME, -9, 0, u"縦計の設定", u"日勤計"},
        {"last day total", RH_DAYTOTALNAME, -9, 1, u"縦計の設定", u"夜勤計"},
        {"first staff total", RH_STAFFTOTALHEADER, 0, -9, u"横計の設定", u"公休数"},
        {"last staff total", RH_STAFFTOTALHEADER, 1, -9, u"横計の設定", u"深夜数"},
    };
    for (const Case& c : cases) {
        const std::optional<POINT> p = pointOf(v, c.area, c.column, c.row);
        ASSERT_TRUE(p) << c.what;
        QString caption, title;
        uitest::ModalScript script;
        script.then([&](HWND dlg) {
            caption = windowText(dlg);
            title = windowText(GetDlgItem(dlg, totalsdlg::IDC_TITLE));
            uitest::pressKey(VK_ESCAPE);
        });
        uitest::doubleClick(v->hwnd(), p->x, p->y);
        app->runIdle();
        EXPECT_EQ(script.dialogsSeen(), 1) << c.what;
        EXPECT_EQ(caption, QString::fromUtf16(c.caption)) << c.what;
        EXPECT_EQ(title, QString::fromUtf16(c.title)) << c.what;
    }
    // A total's own cells open nothing.
    const std::optional<POINT> cellOfTotal = pointOf(v, RH_DAYTOTAL, -9, 0);
    ASSERT_TRUE(cellOfTotal);
    uitest::ModalScript none;
    uitest::doubleClick(v->hwnd(), cellOfTotal->x, cellOfTotal->y);
    app->runIdle();
    EXPECT_EQ(none.dialogsSeen(), 0);
}

TEST_F(RosterSelectTest, ADragHeldBeyondTheDaysScrollsThemByTheTimer)
{
    CMesk5View* v = view();
    RECT r{};
    GetWindowRect(frame()->hwnd(), &r);
    MoveWindow(frame()->hwnd(), r.left, r.top, 900, 360, TRUE);
    app->runIdle();
    ASSERT_GT(v->m_nColumns, v->m_nVisibleColumns) << "the days must not all fit";
    ASSERT_GT(v->m_nRows, v->m_nVisibleRows) << "nor the rows";
    const int F = first();
    const POINT from = cellPoint(F + 1, 1);
    uitest::mouseDown(v->hwnd(), from.x, from.y);
    const int days = v->scrollPos(2);
    RECT s = selection();
    const int endBefore = s.right;
    // Held to the right of the days: the timer scrolls on its own.
    uitest::mouseMove(v->hwnd(), v->m_nSplitX + 5, from.y);
    QElapsedTimer waited;
    waited.start();
    while (v->scrollPos(2) == days && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(v->scrollPos(2), days + 1);
    s = selection();
    EXPECT_GT(s.right, endBefore) << "the selection's end follows";

    struct Step
    {
        const char* what;
        int x, y;
        int dDays, dRows;
    };
    const Step steps[] = {
        {"right of the days", v->m_nSplitX + 5, from.y, 1, 0},
        {"left of the days", v->m_nNameWidth - 3, from.y, -1, 0},
        {"below the rows", from.x, v->m_nSplitY + 3, 0, 1},
        {"back among the cells", from.x, from.y, 0, 0},
    };
    for (const Step& step : steps) {
        uitest::mouseMove(v->hwnd(), step.x, step.y);
        const int d = v->scrollPos(2), r = v->scrollPos(1);
        SendMessage(v->hwnd(), WM_TIMER, 2, 0);
        EXPECT_EQ(v->scrollPos(2) - d, step.dDays) << step.what;
        EXPECT_EQ(v->scrollPos(1) - r, step.dRows) << step.what;
    }
    uitest::mouseUp(v->hwnd(), from.x, from.y);
    app->runIdle();
    // Once the mouse is let go, a late tick scrolls nothing.
    uitest::mouseMove(v->hwnd(), v->m_nSplitX + 5, from.y);
    const int d = v->scrollPos(2);
    SendMessage(v->hwnd(), WM_TIMER, 2, 0);
    EXPECT_EQ(v->scrollPos(2), d);
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace

namespace {

// The view's part of the frame's picture.
QImage viewPart(const QImage& shot, HWND frameWindow, HWND viewWindow)
{
    RECT frameRect{}, viewRect{};
    GetWindowRect(frameWindow, &frameRect);
    GetWindowRect(viewWindow, &viewRect);
    return shot.copy(QRect(viewRect.left - frameRect.left, viewRect.top - frameRect.top, rectWidth(viewRect),
                           rectHeight(viewRect)));
}

// A block selected, the mouse moved across its edges, then a click elsewhere: what the screen
// shows is what a repaint of the whole view draws, with no trace of the old frame.
TEST_F(RosterSelectTest, NoTraceIsLeftWhereTheFrameAndTheHighlightWere)
{
    const int F = first();
    const auto moveTo = [&](int c, int r) {
        const POINT p = cellPoint(c, r);
        uitest::mouseMove(view()->hwnd(), p.x, p.y);
        app->runIdle();
    };
    // What the view's surface holds, against what a repaint of the whole view draws there.
    const auto traces = [&] {
        app->runIdle();
        return uitest::repaintDifference(view()->hwnd());
    };
    // The pointer rests on the block's corner while Shift and a press make the block: the row and
    // column lit there cross the new frame's edges.
    InvalidateRect(view()->hwnd(), nullptr, TRUE);
    UpdateWindow(view()->hwnd());
    clickCell(F + 1, 1);
    moveTo(F + 4, 3);
    shiftClick(F + 4, 3);
    moveTo(F + 7, 6);
    EXPECT_EQ(traces(), 0) << "after the block was made";
    // Keys change the block under a lit row and column; then a press elsewhere.
    moveTo(F + 1, 2);
    pressWith({VK_SHIFT}, VK_RIGHT);
    moveTo(F + 8, 6);
    clickCell(F + 9, 7);
    EXPECT_EQ(traces(), 0) << "after a press elsewhere";
}

// The row and column highlight goes with the pointer when it leaves the window.
TEST_F(RosterSelectTest, TheHighlightGoesWhenThePointerLeavesTheWindow)
{
    const int F = first();
    clickCell(F + 2, 2);
    uitest::mouseExit();
    app->runIdle();
    const QImage plain = viewPart(shot(), frame()->hwnd(), view()->hwnd());
    const POINT p = cellPoint(F + 4, 1);
    uitest::mouseMove(view()->hwnd(), p.x, p.y);
    app->runIdle();
    const QImage lit = viewPart(shot(), frame()->hwnd(), view()->hwnd());
    ASSERT_GT(uitest::differingPixels(lit, plain), 100) << "the highlight shows";
    uitest::mouseExit();
    app->runIdle();
    const QImage left = viewPart(shot(), frame()->hwnd(), view()->hwnd());
    EXPECT_EQ(uitest::differingPixels(left, plain), 0);
    EXPECT_EQ(view()->m_nHoverColumn, -1);
    EXPECT_EQ(view()->m_nHoverRow, -1);
}

// The selected cell is the one under the pointer, which then leaves the roster: out of every
// window or over another window of the program. The view then shows what a whole repaint draws:
// the frame where it was, the row and column plain.
TEST_F(RosterSelectTest, TheFrameUnderThePointerStaysWholeWhenThePointerLeaves)
{
    const int F = first();
    // What the view's surface holds, against what a repaint of the whole view draws there.
    const auto traces = [&] {
        app->runIdle();
        return uitest::repaintDifference(view()->hwnd());
    };
    ASSERT_TRUE(palette()->hwnd() && IsWindowVisible(palette()->hwnd()));
    const struct
    {
        const char* where;
        std::function<void()> leave;
    } cases[] = {
        {"out of every window", [] { uitest::mouseExit(); }},
        {"over the palette",
         [&] {
             RECT r{};
             GetClientRect(palette()->hwnd(), &r);
             uitest::mouseMove(palette()->hwnd(), r.right / 2, r.bottom / 2);
         }},
    };
    int column = F + 2;
    for (const auto& c : cases) {
        const POINT p = cellPoint(column, 2);
        uitest::mouseMove(view()->hwnd(), p.x, p.y);
        app->runIdle();
        uitest::mouseDown(view()->hwnd(), p.x, p.y);
        uitest::mouseUp(view()->hwnd(), p.x, p.y);
        app->runIdle();
        ASSERT_EQ(view()->m_nHoverColumn, column - view()->scrollPos(2)) << c.where;
        expectSelection(c.where, column, 2, column, 2);
        EXPECT_EQ(traces(), 0) << c.where << ": with the pointer on the frame";
        c.leave();
        EXPECT_EQ(view()->m_nHoverColumn, -1) << c.where;
        EXPECT_EQ(traces(), 0) << c.where << ": after the pointer left";
        column += 3;
    }
}

// Over the cells the wheel picks in the palette; over the rows' scroll bar it scrolls the rows.
TEST_F(RosterSelectTest, TheWheelOverTheRowsScrollBarScrollsTheRows)
{
    RECT r{};
    GetWindowRect(frame()->hwnd(), &r);
    MoveWindow(frame()->hwnd(), r.left, r.top, rectWidth(r), 320, TRUE);
    app->runIdle();
    CMesk5View* v = view();
    const HWND bar = v->scrollBar(1);
    ASSERT_TRUE(bar && IsWindowVisible(bar));
    ASSERT_LT(v->m_nVisibleRows, v->m_nRows);
    const int before = v->scrollPos(1);
    RECT barRect{};
    GetClientRect(bar, &barRect);
    SetFocus(v->hwnd());
    uitest::wheel(bar, barRect.right / 2, barRect.bottom / 2, -120);
    app->runIdle();
    EXPECT_EQ(v->scrollPos(1), before + 1);
    uitest::wheel(bar, barRect.right / 2, barRect.bottom / 2, 120);
    app->runIdle();
    EXPECT_EQ(v->scrollPos(1), before);
}

} // namespace

} // namespace rosterselecttest
