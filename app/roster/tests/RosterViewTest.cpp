// The roster view on a ward of the default data: its layout by the documented formulas, the
// hit-test of every area at the period borders and splitters, layouts of monthly and
// four-week wards, scrolling by the bars and the wheel, the splitter drag, and a small window.
#include "RosterFixture.h"

#include "app/roster/CoTotals.h"
#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "core/model/CoSection.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/AtomTable.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Timer.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QCoreApplication>

// A namespace of its own: the test files of an area compile together as one unit.
namespace rosterviewtest {

using namespace rostertest;

namespace {

// Adds two helpers to the roster fixture: one gives the ward totals, the other brings the view to
// an exact client size. The tests then compare the view's layout fields, scroll positions and
// hit-test results with values worked out from the line, column and row sizes, so they do not
// depend on a certain font.
class RosterViewTest : public RosterTest
{
  protected:
    // Adds `count` day totals and staff totals over the ward's first working duty.
    void addTotals(int dayTotals, int staffTotals)
    {
        CoDuties* duties = nullptr;
        ASSERT_TRUE(service()->GetDuties(&duties, 0));
        // Item 0 is passed over and the duty at index 1 is counted, so the list must hold at least
        // two duties.
        const int duty = duties->GetItem(1)->GetID();
        for (int i = 0; i < dayTotals; ++i) {
            CoItem* item = nullptr;
            doc()->m_pDayTotals->AddNew(&item);
            auto* total = static_cast<CoDayTotal*>(item);
            // The index in the name keeps the totals apart: three day totals are called 日0, 日1 and
            // 日2.
            total->SetName(QStringLiteral("日%1").arg(i));
            total->AddDuty(duty);
        }
        for (int i = 0; i < staffTotals; ++i) {
            CoItem* item = nullptr;
            doc()->m_pStaffTotals->AddNew(&item);
            auto* total = static_cast<CoStaffTotal*>(item);
            total->SetName(QStringLiteral("横%1").arg(i));
            total->AddDuty(duty);
        }
        // Each list has its own hint. The idle run after them lets the layout settle, so callers
        // can read the fields at once.
        doc()->UpdateAllViews(HINT_DAYTOTALS);
        doc()->UpdateAllViews(HINT_STAFFTOTALS);
        app->runIdle();
    }
    void resizeView(int width, int height)
    {
        // The frame is resized and the view follows, so the frame gets the wanted size plus
        // whatever surrounds the view. For a frame 1000 wide with a view of 960, asking for 900
        // gives 1000 + 900 - 960 = 940. Sizes below the view's minimum cannot be reached this way.
        RECT r{};
        GetWindowRect(frame()->hwnd(), &r);
        RECT client{};
        GetClientRect(view()->hwnd(), &client);
        MoveWindow(frame()->hwnd(), r.left, r.top, r.right - r.left + width - client.right,
                   r.bottom - r.top + height - client.bottom, TRUE);
        app->runIdle();
    }
};

TEST_F(RosterViewTest, OpenScrollsToTheLastDayBeforeThePeriodAndSelectsItsFirstDay)
{
    startWithWard();
    CMesk5View* v = view();
    ASSERT_NE(v, nullptr);
    // Period values 5 and 8 are the columns of the period's first and last day, counted from the
    // first loaded day.
    EXPECT_EQ(v->m_nFirstDay, service()->GetPeriodInfo(5));
    EXPECT_EQ(v->m_nLastDay, service()->GetPeriodInfo(8));
    EXPECT_EQ(v->m_nColumns, service()->GetDayCount());
    // Bar 2 scrolls the days and bar 1 the rows. One day before the period stays in sight at the
    // left, while the selection below starts on the period's first day.
    EXPECT_EQ(v->scrollPos(2), v->m_nFirstDay - 1);
    EXPECT_EQ(v->scrollPos(1), 0);
    RECT s{};
    ASSERT_TRUE(v->GetSelection(&s, false));
    EXPECT_EQ(s.left, v->m_nFirstDay);
    EXPECT_EQ(s.right, v->m_nFirstDay);
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.bottom, 0);
    // One row per staff-order entry, numbered over staff members only.
    ASSERT_EQ(v->m_nRows, service()->GetStaffCount());
    // The counter grows only for rows with a staff member, and other rows carry 0. Staff IDs 7, 0
    // and 9 would thus be numbered 1, 0 and 2.
    int line = 0;
    for (const RosterRow& row : v->m_rows)
        EXPECT_EQ(row.lineNumber, row.staffId ? ++line : 0);
}

TEST_F(RosterViewTest, LayoutShowsWholeColumnsAndRowsAndGivesTheRestToTheTotals)
{
    startWithWard();
    addTotals(3, 2);
    // The shown counts are set before the resizing, since the layout made for the new size
    // reserves the panes by them.
    view()->m_nShownStaffTotals = 2;
    view()->m_nShownDayTotals = 1;
    for (const auto& [width, height] : {std::pair{900, 600}, std::pair{1203, 517}, std::pair{640, 480}}) {
        resizeView(width, height);
        CMesk5View* v = view();
        // P and Q are the steps from one column or row to the next, each a line and a cell. The
        // checks below count in these steps.
        const int L = v->m_nLineWidth, P = L + v->m_nColumnWidth, Q = L + v->m_nRowHeight;
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        EXPECT_EQ(v->m_rcClient.right, width);
        // The split must fall on a column's edge. With names 120 wide and a step of 21, thirty
        // columns put it at 120 + 630 = 750; a remainder would mean a column cut in half.
        EXPECT_EQ((v->m_nSplitX - v->m_nNameWidth) % P, 0);
        EXPECT_EQ((v->m_nSplitY - v->m_nHeaderHeight) % Q, 0);
        EXPECT_EQ(v->m_nVisibleColumns, (v->m_nSplitX - v->m_nNameWidth) / P);
        // A tall window can have room for more rows than the ward has, so the visible rows are
        // capped by the row count. The split itself still stands on a whole step.
        EXPECT_EQ(v->m_nVisibleRows, std::min(v->m_nRows, (v->m_nSplitY - v->m_nHeaderHeight) / Q));
        EXPECT_EQ(v->m_nDrawColumns, v->m_nVisibleColumns);
        EXPECT_EQ(v->m_nHeaderHeight, L + 3 * v->m_nSymbolHeight);
        // Since the columns are rounded down, the totals panes get the pixels left over, but they
        // must still end inside the window.
        EXPECT_LE(v->m_nSplitX + v->m_nStaffTotalPaneWidth, width);
        EXPECT_LE(v->m_nSplitY + v->m_nDayTotalPaneHeight, height);
        // Less than one more day column would fit beside the staff totals.
        EXPECT_GT(v->m_nSplitX + P + v->m_nStaffTotalPaneWidth, width);
        // The layout could make room by dropping totals, so the counts asked for are checked to
        // have survived each size.
        EXPECT_EQ(v->m_nShownStaffTotals, 2);
        EXPECT_EQ(v->m_nShownDayTotals, 1);
        // One line is taken off because the first total needs none before it beyond the splitter.
        // Two totals 30 wide with lines of 1 and a splitter of 4 give 62 + 4 - 1 = 65.
        EXPECT_EQ(v->m_nStaffTotalExtent,
                  (L + v->m_nStaffTotalWidth) * v->m_nShownStaffTotals + v->m_nSplitterWidth - L);
    }
}

TEST_F(RosterViewTest, HitTestNamesEveryAreaAtItsEdges)
{
    startWithWard();
    addTotals(2, 2);
    view()->m_nShownStaffTotals = 2;
    view()->m_nShownDayTotals = 2;
    resizeView(900, 600);
    CMesk5View* v = view();
    // The table below points at the second total of each kind, so both must really be shown at
    // this size.
    ASSERT_EQ(v->m_nShownStaffTotals, 2);
    ASSERT_EQ(v->m_nShownDayTotals, 2);
    const int L = v->m_nLineWidth, S = v->m_nSplitterWidth, P = L + v->m_nColumnWidth,
              Q = L + v->m_nRowHeight;
    // HitTest() reports columns and rows of the whole roster, not of the window, so the expected
    // values start from the scroll positions.
    const int days = v->scrollPos(2), rows = v->scrollPos(1);
    const int nameW = v->m_nNameWidth, headH = v->m_nHeaderHeight, sx = v->m_nSplitX, sy = v->m_nSplitY;
    // The column where the current period begins, seen from the scrolled days.
    const int border = v->m_nFirstDay - days;
    // The period's first day must not be scrolled out to the left, or the points around its border
    // would fall into the names.
    ASSERT_GE(border, 0);
    struct Case
    {
        const char* what;
        int x, y;
        int area, column, row;
    };
    // The points sit on both sides of the edges, since an area owns its first pixel and ends
    // before the next one's. With names 120 wide, a step of 21 and the period one column in, x =
    // 141 is its first day and x = 140 still the day before. In column and row, -1 stands for none
    // and -2 for a place on a splitter; where the splitters cross, the vertical one wins.
    const Case cases[] = {
        {"corner origin", 0, 0, RH_CORNER, -1, -1},
        {"corner's last pixel", nameW - 1, headH - 1, RH_CORNER, -1, -1},
        {"header of the first visible day", nameW, 0, RH_DAYHEADER, days, -1},
        {"header where the period begins", nameW + border * P, headH - 1, RH_DAYHEADER, v->m_nFirstDay, -1},
        {"last pixel before the period's line", nameW + border * P - 1, headH, RH_CELL, v->m_nFirstDay - 1,
         rows},
        {"first cell of the period", nameW + border * P, headH, RH_CELL, v->m_nFirstDay, rows},
        {"second row", nameW + border * P + L, headH + Q, RH_CELL, v->m_nFirstDay, rows + 1},
        {"last visible cell", sx - 1, sy - 1, RH_CELL, days + v->m_nVisibleColumns - 1,
         rows + v->m_nVisibleRows - 1},
        {"name of the first row", 0, headH, RH_NAME, -1, rows},
        {"name of the last visible row", nameW - 1, sy - 1, RH_NAME, -1, rows + v->m_nVisibleRows - 1},
        {"vertical splitter", sx, headH, RH_VSPLITTER, -2, rows},
        {"vertical splitter's last pixel", sx + S - 1, 0, RH_VSPLITTER, -2, -1},
        {"first staff-total header", sx + S, 0, RH_STAFFTOTALHEADER, 0, -1},
        {"second staff total", sx + S + L + v->m_nStaffTotalWidth, headH, RH_STAFFTOTAL, 1, rows},
        {"horizontal splitter", nameW, sy, RH_HSPLITTER, days, -2},
        {"splitters cross", sx, sy, RH_VSPLITTER, -2, -2},
        {"first day-total name", 0, sy + S, RH_DAYTOTALNAME, -1, 0},
        {"second day total", nameW, sy + S + L + v->m_nSymbolHeight, RH_DAYTOTAL, days, 1},
        {"totals corner", sx + S, sy + S, RH_TOTALSCORNER, 0, 0},
        {"right of the staff totals", sx + v->m_nStaffTotalExtent, headH, RH_NONE, -1, rows},
        {"below the day totals", nameW, sy + v->m_nDayTotalExtent, RH_NONE, days, -1},
        {"outside the window", -1, 10, RH_NONE, -1, -1},
    };
    // Column and row are checked along with the area, as a right area with a wrong index would
    // still act on the wrong cell.
    for (const Case& c : cases) {
        const RosterHit hit = v->HitTest(c.x, c.y);
        EXPECT_EQ(hit.area, c.area) << c.what;
        EXPECT_EQ(hit.column, c.column) << c.what;
        EXPECT_EQ(hit.row, c.row) << c.what;
    }
    // Without totals the splitters are no splitters.
    doc()->m_pDayTotals->RemoveAll();
    // The view takes the emptied list in through the hint. The split positions still exist
    // afterwards, but a point on them must no longer start a drag.
    doc()->UpdateAllViews(HINT_DAYTOTALS);
    doc()->m_pStaffTotals->RemoveAll();
    doc()->UpdateAllViews(HINT_STAFFTOTALS);
    EXPECT_EQ(v->HitTest(v->m_nSplitX, v->m_nHeaderHeight).area, RH_NONE);
    EXPECT_EQ(v->HitTest(v->m_nNameWidth, v->m_nSplitY).area, RH_NONE);
    // No ward: nothing anywhere.
    doc()->OnFileClose();
    // After closing, even a point that lies in the corner area of an open ward gives RH_NONE.
    EXPECT_EQ(v->HitTest(10, 10).area, RH_NONE);
}

TEST_F(RosterViewTest, MonthAndFourWeekWardsLayTheirPeriodsOut)
{
    writeKey(dataFolder);
    ASSERT_TRUE(start());
    struct Case
    {
        const char* what;
        DWORD range;
    };
    for (const Case& c :
         {Case{"month", CoSection::RangeMonth}, Case{"four weeks", CoSection::RangeFourWeeks}}) {
        // The sections are fetched anew in each pass, so the change is made on the current list
        // and the ward is found in it by its ID.
        CoSections* sections = nullptr;
        ASSERT_TRUE(service()->GetSections(&sections));
        auto* section = static_cast<CoSection*>(sections->GetByID(wardId));
        ASSERT_NE(section, nullptr);
        section->SetRange(c.range);
        section->SetFourWeekStart(CoDate(2020, 1, 6).Pack());
        // The range has to be saved before the ward is opened, because the opened period follows
        // from the stored section.
        ASSERT_TRUE(service()->SaveSections(sections));
        ASSERT_TRUE(doc()->OpenStartupWard(wardId, today(), 0)) << c.what;
        CMesk5View* v = view();
        // Period value 2 is the number of days in the period, while 1 and 3 are the days loaded
        // before and after it. Together they make up the view's columns.
        const int days = service()->GetPeriodInfo(2);
        if (c.range == CoSection::RangeFourWeeks) {
            EXPECT_EQ(days, 28) << c.what;
            EXPECT_TRUE(caption().endsWith(u'日')) << c.what;
        } else {
            // A month has 28 to 31 days depending on today's date, so only the lower bound can be
            // checked, while the other range gives exactly 28.
            EXPECT_GE(days, 28) << c.what;
            EXPECT_TRUE(caption().endsWith(u'月')) << c.what;
        }
        EXPECT_EQ(v->m_nLastDay - v->m_nFirstDay + 1, days) << c.what;
        EXPECT_EQ(v->m_nColumns, service()->GetPeriodInfo(1) + days + service()->GetPeriodInfo(3)) << c.what;
        // The x is the names' width plus the columns between the scroll position and the period's
        // start, each a line and a cell wide. The hit must be the period's first day under both
        // ranges.
        const RosterHit first = v->HitTest(v->m_nNameWidth + (v->m_nFirstDay - v->scrollPos(2)) *
                                                                 (v->m_nLineWidth + v->m_nColumnWidth),
                                           v->m_nHeaderHeight);
        EXPECT_EQ(first.column, v->m_nFirstDay) << c.what;
        // The ward is closed so that the next pass can change its section and open it again with
        // the other range.
        service()->CloseWard();
    }
}

TEST_F(RosterViewTest, BarsAndWheelScrollByLinesAndPages)
{
    startWithWard();
    addTotals(1, 1);
    view()->m_nShownStaffTotals = 1;
    view()->m_nShownDayTotals = 1;
    // The height is chosen too small for the ward's rows; without hidden rows the bar could not
    // move and the steps below would prove nothing.
    resizeView(700, 300);
    CMesk5View* v = view();
    ASSERT_LT(v->m_nVisibleRows, v->m_nRows) << "the window must not show every row";
    // This position is kept for the whole test: the click moves one day on, and the wheel over the
    // header must bring it back here.
    const int days = v->scrollPos(2);
    // The days bar's right arrow, clicked as a user would.
    HWND daysBar = v->scrollBar(2);
    RECT bar{};
    GetClientRect(daysBar, &bar);
    // Three pixels in from the right edge lies within the bar's arrow button, at half its height.
    uitest::click(daysBar, bar.right - 3, bar.bottom / 2);
    app->runIdle();
    EXPECT_EQ(v->scrollPos(2), days + 1);
    // A page down on the rows bar: one screen of rows.
    v->Scroll(1, SB_PAGEDOWN);
    EXPECT_EQ(v->scrollPos(1), v->m_nVisibleRows);
    v->Scroll(1, SB_BOTTOM);
    // The last position is the one where the last row is the lowest visible. With 20 rows and 8
    // visible it is 12, and one more line down must stay at 12.
    EXPECT_EQ(v->scrollPos(1), v->m_nRows - v->m_nVisibleRows);
    v->Scroll(1, SB_LINEDOWN);
    EXPECT_EQ(v->scrollPos(1), v->m_nRows - v->m_nVisibleRows) << "no further than the last page";
    v->Scroll(1, SB_TOP);
    EXPECT_EQ(v->scrollPos(1), 0);
    // The wheel over the names scrolls the rows, over the day header the days.
    POINT names{2, v->m_nHeaderHeight + 2};
    ClientToScreen(v->hwnd(), &names);
    // A delta of -120 is one notch towards the user and moves the rows on by one.
    uitest::wheel(v->hwnd(), 2, v->m_nHeaderHeight + 2, -120);
    app->runIdle();
    EXPECT_EQ(v->scrollPos(1), 1);
    // A notch the other way over the header takes back the day that the click on the arrow added.
    uitest::wheel(v->hwnd(), v->m_nNameWidth + 2, 2, 120);
    app->runIdle();
    EXPECT_EQ(v->scrollPos(2), days);
    // Over the cells the wheel belongs to the duty palette: nothing scrolls, the palette gets the turn.
    std::vector<int> turns;
    uitest::wheel(v->hwnd(), v->m_nNameWidth + 2, v->m_nHeaderHeight + 2, -120);
    app->runIdle();
    // From here on the turns over the cells are recorded. The one before this line checks that
    // such a turn scrolls nothing when no recorder is set, and so it is missing from the list
    // below.
    v->m_wheelToPalette = [&](UINT, int delta) { turns.push_back(delta); };
    uitest::wheel(v->hwnd(), v->m_nNameWidth + 2, v->m_nHeaderHeight + 2, -120);
    uitest::wheel(v->hwnd(), v->m_nNameWidth + 2, v->m_nHeaderHeight + 2, 240);
    uitest::wheel(v->hwnd(), 2, v->m_nHeaderHeight + 2, 120); // the names scroll, as before
    app->runIdle();
    // The deltas arrive unchanged, so a turn of two notches is one entry of 240 and not two of
    // 120. The turn over the names is not passed on.
    EXPECT_EQ(turns, (std::vector<int>{-120, 240}));
    EXPECT_EQ(v->scrollPos(1), 0);
    EXPECT_EQ(v->scrollPos(2), days);
    // The function refers to the local vector, so it must be taken out before the vector goes
    // away.
    v->m_wheelToPalette = nullptr;
}

TEST_F(RosterViewTest, AnEnginesEndMessageSaysTheCalculationEnded)
{
    startWithWard();
    // Windows gives the same number to everyone who registers the same text, which is how the test
    // reaches the view's handler without sharing a constant with it.
    const UINT message = RegisterWindowMessage(u"Vantor Engine Message");
    // Only wParam 1 may bring up the box; 0 and 2 are sent to show that the handler looks at the
    // value and not just at the message.
    for (const auto& [wParam, boxes] :
         {std::pair{WPARAM(1), 1u}, std::pair{WPARAM(0), 0u}, std::pair{WPARAM(2), 0u}}) {
        uitest::ModalScript script;
        // The box is modal and would hold the run, so the script is told beforehand to close it
        // with Return. Where no box is expected, no step is queued.
        if (boxes)
            script.then([](HWND) { uitest::pressKey(VK_RETURN); });
        // The message is posted, not sent, so it is handled when the event loop runs in the next
        // line.
        PostMessage(view()->hwnd(), message, wParam, 7);
        QCoreApplication::processEvents();
        ASSERT_EQ(script.messageBoxes().size(), boxes) << wParam;
        if (boxes) {
            EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("計算終了"));
            // The mask 0xF0 keeps the icon bits of the box type and drops the button bits, which
            // are not checked here.
            EXPECT_EQ(script.messageBoxes()[0].type & 0xF0, UINT(MB_ICONEXCLAMATION));
        }
    }
}

TEST_F(RosterViewTest, TheIdleTimerRunsFromTheViewsCreation)
{
    startWithoutWard();
    const HWND v = view()->hwnd();
    // The timer exists: killing it succeeds once; it is made again for the rest of the run.
    EXPECT_TRUE(KillTimer(v, 1));
    EXPECT_FALSE(KillTimer(v, 1));
    // The test has removed the view's own timer, so it is set again with 500 milliseconds for
    // whatever runs afterwards.
    SetTimer(v, 1, 500);
}

TEST_F(RosterViewTest, DraggingTheVerticalSplitterShowsAnotherStaffTotal)
{
    startWithWard();
    addTotals(1, 3);
    resizeView(900, 500);
    CMesk5View* v = view();
    v->m_nShownStaffTotals = 1;
    // The count is set by hand, so the layout has to be made anew before the splitter's position
    // is read.
    v->PlaceScrollBars();
    ASSERT_EQ(v->m_nShownStaffTotals, 1);
    const int y = v->m_nHeaderHeight + 5;
    // One pixel inside the splitter, which begins at m_nSplitX. The y lies in the first row, away
    // from the crossing with the horizontal splitter.
    const int from = v->m_nSplitX + 1;
    uitest::mouseDown(v->hwnd(), from, y);
    // Drag mode 2 is the vertical splitter's. It must be set on the press and be back at 0 after
    // the release.
    EXPECT_EQ(v->m_nDragMode, 2);
    // Moving left widens the totals pane. One total's width is enough for a second total to
    // appear, while the third must stay hidden.
    uitest::mouseMove(v->hwnd(), from - v->m_nStaffTotalWidth, y);
    uitest::mouseUp(v->hwnd(), from - v->m_nStaffTotalWidth, y);
    app->runIdle();
    EXPECT_EQ(v->m_nDragMode, 0);
    EXPECT_EQ(v->m_nShownStaffTotals, 2);
    EXPECT_EQ(doc()->m_pOptions->StaffTotalNum, 2) << "the shown count is kept in the options";
}

TEST_F(RosterViewTest, ASmallWindowKeepsTheSplittersAtTheNamesAndNoCountNegative)
{
    startWithWard();
    addTotals(2, 2);
    // The sizes include a single pixel and one that is narrow but tall, so width and height run
    // short separately as well as together.
    for (const auto& [width, height] : {std::pair{40, 30}, std::pair{1, 1}, std::pair{120, 400}}) {
        // The frame keeps the view above its minimum: the view alone is made that small.
        MoveWindow(view()->hwnd(), 0, 0, width, height, TRUE);
        app->runIdle();
        CMesk5View* v = view();
        ASSERT_EQ(v->m_rcClient.right, width);
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        // The splits may not move into the names or the header, even though they then lie outside
        // the window. Subtracting from a smaller split would give the negative counts that are
        // ruled out below.
        EXPECT_GE(v->m_nSplitX, v->m_nNameWidth);
        EXPECT_GE(v->m_nSplitY, v->m_nHeaderHeight);
        EXPECT_GE(v->m_nVisibleColumns, 0);
        EXPECT_GE(v->m_nVisibleRows, 0);
        EXPECT_GE(v->m_nDrawColumns, 0);
        EXPECT_GE(v->m_nDrawRows, 0);
        EXPECT_GE(v->m_nShownStaffTotals, 0);
        EXPECT_GE(v->m_nShownDayTotals, 0);
        // This is the pixel where the first cell would begin. At these sizes no cell may be
        // reported there, since a click on it would select a day that is not drawn.
        const RosterHit hit = v->HitTest(v->m_nNameWidth, v->m_nHeaderHeight);
        EXPECT_NE(hit.area, RH_CELL);
    }
}

} // namespace

namespace {

TEST_F(RosterViewTest, TheFrameKeepsTheViewAtLeastAtItsPublishedMinimum)
{
    // The minimum is tested both with and without a ward, as only an open ward has a layout to
    // derive it from. Each pass starts the program and ends it with finish().
    for (bool ward : {false, true}) {
        SCOPED_TRACE(ward ? "a ward open" : "no ward");
        if (ward) {
            startWithWard();
            addTotals(2, 2);
        } else {
            startWithoutWard();
        }
        CMesk5View* v = view();
        const SIZE least = v->minimumSize();
        ASSERT_GT(least.cx, 0);
        ASSERT_GT(least.cy, 0);
        if (ward) {
            // The layout's minimum: the names, one column, the totals pane, one row and the header.
            EXPECT_EQ(least.cx,
                      v->m_nNameWidth + v->m_nColumnWidth + v->m_nStaffTotalPaneWidth + v->m_nLineWidth);
            EXPECT_EQ(least.cy,
                      v->m_nRowHeight + v->m_nDayTotalPaneHeight + v->m_nHeaderHeight + v->m_nLineWidth);
        }
        RECT r{};
        GetWindowRect(frame()->hwnd(), &r);
        // The 10 by 10 asked for is far below the minimum, so the size the view ends up with is
        // the frame's limit.
        MoveWindow(frame()->hwnd(), r.left, r.top, 10, 10, TRUE);
        app->runIdle();
        RECT client{};
        GetClientRect(v->hwnd(), &client);
        // The limit is measured on the view's client area, not on the frame, and must be met
        // exactly: a larger view would mean that the frame stops too early.
        EXPECT_EQ(client.right, least.cx);
        EXPECT_EQ(client.bottom, least.cy);

        // A user dragging the bottom right corner inwards stops there too.
        MoveWindow(frame()->hwnd(), r.left, r.top, least.cx + 400, least.cy + 300, TRUE);
        app->runIdle();
        GetWindowRect(frame()->hwnd(), &r);
        // The minimum is read again after the enlargement, because the pane sizes it is made of
        // may differ in the new layout. The drag has to stop at the value valid when the button
        // goes down.
        const SIZE atPress = v->minimumSize();
        // Two pixels inside the frame's outer corner, where a press takes hold of the border for
        // sizing in both directions.
        const POINT corner{r.right - 2, r.bottom - 2};
        routeMouse(nullptr, MouseAction::Press, MouseButton::Left, corner);
        // The move goes 1000 pixels inwards, further than the 400 by 300 of room given above, so
        // the limit must stop it and not the end of the drag.
        routeMouse(nullptr, MouseAction::Move, MouseButton::None, POINT{corner.x - 1000, corner.y - 1000});
        routeMouse(nullptr, MouseAction::Release, MouseButton::Left, POINT{corner.x - 1000, corner.y - 1000});
        app->runIdle();
        GetClientRect(v->hwnd(), &client);
        EXPECT_EQ(client.right, atPress.cx);
        EXPECT_EQ(client.bottom, atPress.cy);
        // The program is ended inside the loop, so that the pass with a ward does not start on top
        // of the one without.
        finish();
    }
}

} // namespace

} // namespace rosterviewtest
