// The grid under the user's mouse and keys, routed as real input is.
#include "core/controls/tests/ControlPictures.h"
#include "core/controls/tests/GridFixture.h"

#include "platform/controls/Tooltip.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace gridinputtest {

using namespace gridtest;

namespace {

// Drives the grid with simulated mouse and keyboard input and compares what follows: the current
// row, the marks, the scroll positions, the group items and the exact lines the parent logged.
// Tests build a grid with the fixture, clear the log, act, then compare, often through tables
// whose steps run in order and start from the state the step before left behind. Time comes from
// the fixture's test clock, so a press pairs with the last one as a double click unless the clock
// is moved between them. The helpers work out footer and click positions from the live grid, so
// they stay right after a resize or with another font.
class GridInputTest : public GridTest
{
  protected:
    // Rows 一 .. 十 of group items 101 .. 110.
    HWND makeTenRows()
    {
        return makeItemGrid({u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十"});
    }
    void key(UINT vk, UINT with = 0)
    {
        // No window is named here, so the key goes by the keyboard focus: tests call
        // SetFocus(grid) before using it.
        if (with)
            uitest::withKey(with, [vk] { uitest::pressKey(vk); });
        else
            uitest::pressKey(vk);
    }
    int topRow() { return int(send(GRM_GETTOPROW)); }
    RECT client()
    {
        RECT r{};
        GetClientRect(grid, &r);
        return r;
    }
    // The footer's height is the larger of 19 and the text height plus 3: text 12 high gives 19,
    // text 18 high gives 21. It is measured from the client bottom at the time of the call, so it
    // follows MoveWindow and a scroll bar coming or going.
    int footerTop() { return client().bottom - std::max(15 + 4, textHeight() + 3); }
    // The middle of footer button i.
    POINT button(int i) { return {i * 16 + 8, footerTop() + 8}; }
    void clickAt(POINT p, MouseButton b = MouseButton::Left)
    {
        // The clock moves first, so a click at the place of the previous one is not taken for the
        // second half of a double click. Points outside the client area are allowed; the scroll
        // bar steps use them.
        later();
        uitest::click(grid, p.x, p.y, b);
    }
};

// A menu step that notes the entries shown ("text", "-" greyed, "+" checked) and clicks one.
uitest::MenuStep noteAndClick(std::vector<std::vector<QString>>& shown, int position)
{
    // The step runs only when the menu opens and writes through the reference, so the caller's
    // vector has to outlive the script.
    return [&shown, position](HMENU menu, HWND window) {
        std::vector<QString> entries;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
            // A separator has no text and gives an empty entry, so indexes in the noted list are
            // the same as menu positions.
            entries.push_back(menuString(menu, UINT(i), MF_BYPOSITION) + ((state & MF_GRAYED) ? "-" : "") +
                              ((state & MF_CHECKED) ? "+" : ""));
        }
        shown.push_back(entries);
        // A negative position only notes the entries; Escape then closes the menu with nothing
        // chosen.
        if (position < 0) {
            uitest::pressKey(VK_ESCAPE);
            return;
        }
        RECT r;
        // A failed ASSERT leaves only this lambda, not the test that scripted the menu.
        ASSERT_TRUE(GetMenuItemRect(window, menu, UINT(position), &r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // GetMenuItemRect answers in screen coordinates, while the mouse helpers take client
        // coordinates of the window they are given.
        ScreenToClient(window, &p);
        uitest::mouseMove(window, p.x, p.y);
        uitest::click(window, p.x, p.y);
    };
}

// One key press and its outcome. The log is compared whole, so an empty one means the parent must
// hear nothing at all.
struct KeyStep
{
    const char* what;
    UINT vk;
    UINT with; // a modifier held, 0 none
    int currentAfter;
    Log parent;
};

} // namespace

TEST_F(GridInputTest, ClicksAndKeysMoveTheCurrentRow)
{
    makeTenRows();
    MoveWindow(grid, 10, 10, 300, 120, TRUE); // a page of a few rows
    SetFocus(grid);
    // Only rows that fit whole count: 70 pixels at a pitch of 17 make a page of 4.
    const int page = int((footerTop() - cell(0, 0).top) / send(GRM_GETROWPITCH));
    // The bounds keep the steps below meaningful. With a page under 9, paging up from row 9 stops
    // short of row 0, so Home still has a move to report, and paging down from row 0 stops short
    // of row 9, so End has one too.
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 9);
    clickCell(2, 1);
    // The question names the row being left, the report names the row reached; -1 and "#-" stand
    // for no current row.
    EXPECT_EQ(log, (Log{"selchanging -1 #-", "selchanged 2 #103"}));
    EXPECT_EQ(GetFocus(), grid);
    const KeyStep steps[] = {
        {"down", VK_DOWN, 0, 3, {"selchanging 2 #103", "selchanged 3 #104"}},
        {"up", VK_UP, 0, 2, {"selchanging 3 #104", "selchanged 2 #103"}},
        {"to the last with Ctrl", VK_DOWN, VK_CONTROL, 9, {"selchanging 2 #103", "selchanged 9 #110"}},
        {"down at the end stays", VK_DOWN, 0, 9, {}},
        {"a page up",
         VK_PRIOR,
         0,
         9 - page,
         {"selchanging 9 #110",
          "selchanged " + std::to_string(9 - page) + " #" + std::to_string(110 - page)}},
        {"home",
         VK_HOME,
         0,
         0,
         {"selchanging " + std::to_string(9 - page) + " #" + std::to_string(110 - page),
          "selchanged 0 #101"}},
        {"up at the top stays", VK_UP, 0, 0, {}},
        {"a page down",
         VK_NEXT,
         0,
         page,
         {"selchanging 0 #101", "selchanged " + std::to_string(page) + " #" + std::to_string(101 + page)}},
        {"end",
         VK_END,
         0,
         9,
         {"selchanging " + std::to_string(page) + " #" + std::to_string(101 + page), "selchanged 9 #110"}},
        {"to the first with Ctrl", VK_UP, VK_CONTROL, 0, {"selchanging 9 #110", "selchanged 0 #101"}},
    };
    for (const KeyStep& s : steps) {
        // Only the log is reset between steps; the current row carries over, which is why each
        // expected "selchanging" starts at the previous step's row.
        log.clear();
        key(s.vk, s.with);
        EXPECT_EQ(current(), s.currentAfter) << s.what;
        EXPECT_EQ(log, s.parent) << s.what;
    }
    // The row reached by a key is scrolled into view.
    key(VK_END);
    // With 10 rows and a page of 4 the top row is 6, so rows 6 to 9 fill the page.
    EXPECT_EQ(topRow(), 10 - page);
    key(VK_HOME);
    EXPECT_EQ(topRow(), 0);
    // A parent that refuses keeps the row where it is.
    answers[GRN_SELCHANGING] = 0;
    // The 0 in the answers reaches the grid as the notification's result. Both attempts then ask
    // from row 0 and neither is followed by "selchanged".
    log.clear();
    key(VK_DOWN);
    clickCell(4, 1);
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(log, (Log{"selchanging 0 #101", "selchanging 0 #101"}));
}

TEST_F(GridInputTest, CheckCellsToggleOnReleaseOverThemAndOnSpace)
{
    makeItemGrid({u"一", u"二", u"三"});
    SetFocus(grid);
    const POINT box = middle(cell(1, 0));
    // Pressed and released over the box: asked, toggled, reported.
    later();
    uitest::mouseDown(grid, box.x, box.y);
    // The press alone moves the current row and asks about the check; the value changes and
    // "checked" comes only with the release.
    EXPECT_EQ(log, (Log{"selchanging -1 #-", "selchanged 1 #102", "checking 1 0 #102"}));
    log.clear();
    uitest::mouseUp(grid, box.x, box.y);
    EXPECT_EQ(log, (Log{"checked 1 0 #102"}));
    // Items from fillItems start in use, so the first toggle gives 0.
    EXPECT_EQ(items->GetItem(1)->GetIsUse(), 0);
    // Released elsewhere: nothing.
    log.clear();
    later();
    uitest::mouseDown(grid, box.x, box.y);
    uitest::mouseMove(grid, box.x + 100, box.y + 40);
    uitest::mouseUp(grid, box.x + 100, box.y + 40);
    // Row 1 is already current, so the press asks only about the check. The release, 100 pixels
    // right and 40 down, is off the box and drops the toggle.
    EXPECT_EQ(log, (Log{"checking 1 0 #102"}));
    EXPECT_EQ(items->GetItem(1)->GetIsUse(), 0);
    // Space toggles the current row's first check column.
    log.clear();
    key(VK_SPACE);
    EXPECT_EQ(log, (Log{"checking 1 0 #102", "checked 1 0 #102"}));
    EXPECT_EQ(items->GetItem(1)->GetIsUse(), 1);
    // A refusal: no toggle, no report of one, no pressed box.
    answers[GRN_CHECKING] = 0;
    log.clear();
    key(VK_SPACE);
    later();
    uitest::mouseDown(grid, box.x, box.y);
    // The picture has to be taken while the button is still down; after the release a pressed box
    // would be gone anyway.
    const QImage pressed = uitest::screenImage(*spy);
    uitest::mouseUp(grid, box.x, box.y);
    // One question comes from Space and one from the press, with no "checked" after either.
    EXPECT_EQ(log, (Log{"checking 1 0 #102", "checking 1 0 #102"}));
    EXPECT_EQ(items->GetItem(1)->GetIsUse(), 1);
    EXPECT_EQ(screenPixel(pressed, box.x - 3, box.y - 3), GetSysColor(COLOR_WINDOW));
    // Without a current row, Space does nothing.
    answers.clear();
    // The refusal was lifted just before, so the silence that follows can only come from the
    // missing current row.
    send(GRM_SETCURROW, WPARAM(-1), 0);
    log.clear();
    key(VK_SPACE);
    EXPECT_EQ(log, Log{});
}

TEST_F(GridInputTest, MarkAndParentCheckColumnsToggleTheirOwnWay)
{
    fillItems({u"一", u"二"});
    makeGrid();
    setColumns({{GRCF_MARK, u"×", 0, nullptr, 0}, {GRCF_CHECK, u"可", 0, nullptr, 0}});
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    SetFocus(grid);
    // Both rows start from the grey value 2, because the mouse and Space leave it in different
    // directions.
    send(GRM_SETMARK, 0, 2);
    send(GRM_SETMARK, 1, 2);
    // A grey mark turns on under the mouse, off under Space.
    clickCell(0, 0);
    EXPECT_EQ(marks(), (std::vector<int>{1, 2}));
    // Space acts on the current row, so row 1 is made current without a click, which would have
    // toggled its mark.
    send(GRM_SETCURROW, 1, 0);
    key(VK_SPACE);
    // Row 1 goes from 2 to 0 with the first Space and from 0 to 1 with the second; the click after
    // that takes it back to 0. Only the grey value tells the two ways of toggling apart.
    EXPECT_EQ(marks(), (std::vector<int>{1, 0}));
    key(VK_SPACE);
    EXPECT_EQ(marks(), (std::vector<int>{1, 1}));
    clickCell(1, 0);
    EXPECT_EQ(marks(), (std::vector<int>{1, 0}));
    // The parent's check column: only reported; the parent keeps the value.
    log.clear();
    clickCell(1, 1);
    // The earlier click made row 1 current, so no selection lines come before the check lines.
    EXPECT_EQ(log, (Log{"checking 1 1 #102", "checked 1 1 #102"}));
    EXPECT_EQ(marks(), (std::vector<int>{1, 0}));
}

TEST_F(GridInputTest, MultiSelectMarksRowsByShiftCtrlAndPlainClicks)
{
    makeTenRows();
    send(GRM_SETMULTISELECT, 1);
    answers[GRN_CONTEXTMENU] = 0; // right clicks without the menu
    SetFocus(grid);
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<int> marks;
        int current;
    };
    // Turns the marks by row into a list of marked rows: {0, 0, 1, 1} becomes {2, 3}. Any value
    // but 0 counts as marked.
    const auto rowsMarked = [&] {
        std::vector<int> on;
        const std::vector<int> m = marks();
        for (int r = 0; r < int(m.size()); ++r)
            if (m[std::size_t(r)])
                on.push_back(r);
        return on;
    };
    // The anchor explains the expected marks. The plain click puts it on row 2, and both Shift
    // clicks measure from there: 2 to 5, then 1 to 2. Ctrl moves it to row 6 and then back to row
    // 2 while taking that mark off, so Shift+Down to row 3 marks 2 and 3 and drops 1 and 6. Unlike
    // in single-select mode, Ctrl+Down here goes one row down, not to the last. The final right
    // click with Shift marks row 3 but leaves row 8 current.
    const Step steps[] = {
        {"a plain click marks one row", [&] { clickCell(2, 1); }, {2}, 2},
        {"Shift marks from the anchor", [&] { clickCell(5, 1, VK_SHIFT); }, {2, 3, 4, 5}, 5},
        {"Shift again from the same anchor", [&] { clickCell(1, 1, VK_SHIFT); }, {1, 2}, 1},
        {"Ctrl adds a row and moves the anchor", [&] { clickCell(6, 1, VK_CONTROL); }, {1, 2, 6}, 6},
        {"Ctrl takes it off again", [&] { clickCell(2, 1, VK_CONTROL); }, {1, 6}, 2},
        {"Shift+Down marks from the anchor", [&] { key(VK_DOWN, VK_SHIFT); }, {2, 3}, 3},
        {"Ctrl+Down keeps the marks", [&] { key(VK_DOWN, VK_CONTROL); }, {2, 3}, 4},
        {"Ctrl+Space toggles the current row", [&] { key(VK_SPACE, VK_CONTROL); }, {2, 3, 4}, 4},
        {"a plain Down marks only the row reached", [&] { key(VK_DOWN); }, {5}, 5},
        {"a right click on a marked row keeps the marks",
         [&] { clickCell(5, 1, 0, MouseButton::Right); },
         {5},
         5},
        {"a right click elsewhere marks that row alone",
         [&] { clickCell(8, 1, 0, MouseButton::Right); },
         {8},
         8},
        {"Shift with the right button marks only the row clicked",
         [&] { clickCell(3, 1, VK_SHIFT, MouseButton::Right); },
         {3},
         8},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(rowsMarked(), s.marks) << s.what;
        EXPECT_EQ(current(), s.current) << s.what;
    }
    // In multi-select mode every marked row shows as selected.
    const QImage image = uitest::screenImage(*spy);
    // Row 3 is marked while row 8 is current, so the highlight here comes from the mark. The pixel
    // lies in the cell's top right corner, away from the name.
    EXPECT_EQ(screenPixel(image, cell(3, 1).right - 2, cell(3, 1).top + 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(screenPixel(image, cell(4, 1).right - 2, cell(4, 1).top + 1), GetSysColor(COLOR_WINDOW));
}

// Ctrl+Space marks and unmarks the current row without moving it: the row is repainted by the
// toggle itself, so the screen shows each change at once.
TEST_F(GridInputTest, CtrlSpaceRepaintsTheRowWhoseMarkItToggles)
{
    makeTenRows();
    send(GRM_SETMULTISELECT, 1);
    SetFocus(grid);
    clickCell(2, 1);
    // Row 3 becomes current without a mark, and row 2 keeps the one from the click.
    key(VK_DOWN, VK_CONTROL);
    ASSERT_EQ(current(), 3);
    // Takes a fresh picture at each call and reads a pixel near the right edge, clear of the
    // one-character name, so it gives the cell's background.
    const auto shown = [&](int row) {
        const QImage image = uitest::screenImage(*spy);
        return screenPixel(image, cell(row, 1).right - 4, (cell(row, 1).top + cell(row, 1).bottom) / 2);
    };
    // Being current is not enough to highlight a row in multi-select mode.
    EXPECT_EQ(shown(3), GetSysColor(COLOR_WINDOW));
    for (const bool on : {true, false, true}) {
        key(VK_SPACE, VK_CONTROL);
        EXPECT_EQ(marks()[3], on ? 1 : 0);
        EXPECT_EQ(shown(3), GetSysColor(on ? COLOR_HIGHLIGHT : COLOR_WINDOW)) << on;
        EXPECT_EQ(shown(2), GetSysColor(COLOR_HIGHLIGHT)) << "the other mark stays";
    }
}

TEST_F(GridInputTest, FooterButtonsRunTheirActionsWhenReleasedOverThem)
{
    makeItemGrid({u"一", u"二", u"三"});
    send(GRM_SETMOVEONLY, 0);
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get())); // tips for six buttons
    send(GRM_SETCURROW, 0, 0);
    log.clear();
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<int> ids;
        int current;
        Log parent;
    };
    // Buttons 0 to 3 move the item to the top, up, down and to the bottom; 4 adds and 5 deletes.
    // The moved item stays current, and "moved" gives its new row: 101 goes from row 0 to 1, to 2
    // and back to 0. Deleting reports the item that takes over the row without asking
    // "selchanging", while adding asks first, selects the new last row and reports "added" at the
    // end.
    const Step steps[] = {
        {"down", [&] { clickAt(button(2)); }, {102, 101, 103}, 1, {"moved 1 #101"}},
        {"to the bottom", [&] { clickAt(button(3)); }, {102, 103, 101}, 2, {"moved 2 #101"}},
        {"down at the bottom is disabled", [&] { clickAt(button(2)); }, {102, 103, 101}, 2, {}},
        {"to the top", [&] { clickAt(button(0)); }, {101, 102, 103}, 0, {"moved 0 #101"}},
        {"up at the top is disabled", [&] { clickAt(button(1)); }, {101, 102, 103}, 0, {}},
        {"delete pressed and released elsewhere",
         [&] {
             later();
             // Released 60 pixels right and 40 up, the mouse is above the footer, so the pressed
             // button must not act.
             const POINT p = button(5);
             uitest::mouseDown(grid, p.x, p.y);
             uitest::mouseMove(grid, p.x + 60, p.y - 40);
             uitest::mouseUp(grid, p.x + 60, p.y - 40);
         },
         {101, 102, 103},
         0,
         {}},
        {"delete", [&] { clickAt(button(5)); }, {102, 103}, 0, {"deleting 0 #101", "selchanged 0 #102"}},
        {"add",
         [&] { clickAt(button(4)); },
         {102, 103, 0},
         2,
         {"selchanging 0 #102", "selchanged 2 #0", "added 2 #0"}},
    };
    for (const Step& s : steps) {
        log.clear();
        s.act();
        // The ids are read from the group set itself, which shows that the buttons change the
        // collection and not just the grid's view of it.
        std::vector<int> ids;
        for (int i = 0; i < items->GetCount(); ++i)
            ids.push_back(items->GetItem(i)->GetID());
        EXPECT_EQ(ids, s.ids) << s.what;
        EXPECT_EQ(current(), s.current) << s.what;
        EXPECT_EQ(log, s.parent) << s.what;
    }
    // A built-in item cannot be deleted from the bar.
    items->GetItem(0)->SetID(5);
    // Row 0 holds the item that was just given id 5. The empty log below shows that the parent is
    // not even asked about deleting it.
    send(GRM_SETCURROW, 0, 0);
    log.clear();
    clickAt(button(5));
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(items->GetCount(), 3);
}

TEST_F(GridInputTest, AltArrowsMoveTheCurrentRowUnlessTheBarIsHidden)
{
    makeItemGrid({u"一", u"二", u"三", u"四"});
    SetFocus(grid);
    send(GRM_SETCURROW, 1, 0);
    // Item 102 travels from row 1 to 2, to 3, back to 2 and up to 0, and stays current throughout.
    // A key with no room left to move it reports nothing.
    const KeyStep steps[] = {
        {"Alt+Down", VK_DOWN, VK_MENU, 2, {"moved 2 #102"}},
        {"Alt+End", VK_END, VK_MENU, 3, {"moved 3 #102"}},
        {"Alt+Down at the end", VK_DOWN, VK_MENU, 3, {}},
        {"Alt+Up", VK_UP, VK_MENU, 2, {"moved 2 #102"}},
        {"Alt+Home", VK_HOME, VK_MENU, 0, {"moved 0 #102"}},
        {"Alt+Up at the top", VK_UP, VK_MENU, 0, {}},
    };
    for (const KeyStep& s : steps) {
        log.clear();
        key(s.vk, s.with);
        EXPECT_EQ(current(), s.currentAfter) << s.what;
        EXPECT_EQ(log, s.parent) << s.what;
    }
    send(GRM_HIDEBUTTONBAR, 1);
    // The item is on row 0 with rows below it, so only the hidden bar can stop the move. The
    // current row must stay as well: Alt+Down does not fall back to a plain Down.
    log.clear();
    key(VK_DOWN, VK_MENU);
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(current(), 0);
}

TEST_F(GridInputTest, TheWheelAndTheScrollBarsScroll)
{
    for (int i = 0; i < 30; ++i) {
        CoItem* added = nullptr;
        items->AddNew(&added);
        added->SetID(101 + i);
    }
    makeGrid(10, 10, 200, 200);
    setColumns({{GRCF_NUMBER, u"番号", 120, idOf, 0}, {GRCF_TEXT, u"長い列", 200, nullptr, 0}});
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    SetFocus(grid);
    const int pitch = int(send(GRM_GETROWPITCH));
    // Taken once both scroll bars are there. The client area leaves them out, so points just past
    // its right or bottom edge land on a bar.
    const RECT c = client();
    const int page = (footerTop() - cell(0, 0).top) / pitch;
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int top;
        int hpos;
    };
    // The vertical position counts rows, the horizontal one pixels. Each column takes one pixel
    // more than its width, so the contents are 121 + 201 = 322 wide and 322 less the client width
    // is as far right as they scroll. An arrow step sideways is half a text height: 6 pixels for
    // text 12 high.
    const Step steps[] = {
        {"the wheel down a row", [&] { uitest::wheel(grid, 20, 40, -WHEEL_DELTA); }, 1, 0},
        {"and down another", [&] { uitest::wheel(grid, 20, 40, -WHEEL_DELTA); }, 2, 0},
        {"the wheel up a row", [&] { uitest::wheel(grid, 20, 40, WHEEL_DELTA); }, 1, 0},
        {"the down arrow",
         [&] {
             clickAt({c.right + bar / 2, c.bottom - 4});
         },
         2, 0},
        {"the up arrow",
         [&] {
             clickAt({c.right + bar / 2, 4});
         },
         1, 0},
        {"the trough below the thumb",
         [&] {
             // This point is just above the down arrow. With row 1 of 30 on top the thumb is near
             // the upper end, so the click falls in the trough below it and scrolls a page.
             clickAt({c.right + bar / 2, c.bottom - bar - 3});
         },
         1 + page, 0},
        {"the right arrow",
         [&] {
             clickAt({c.right - 4, c.bottom + bar / 2});
         },
         1 + page, textHeight() / 2},
        {"Ctrl+Right to the end", [&] { key(VK_RIGHT, VK_CONTROL); }, 1 + page, 322 - c.right},
        {"Left by half a text height", [&] { key(VK_LEFT); }, 1 + page, 322 - c.right - textHeight() / 2},
        {"the wheel at the top stays",
         [&] {
             // The top row is set first so that the wheel has nowhere left to go; the horizontal
             // position must survive both.
             send(GRM_SETTOPROW, 0);
             uitest::wheel(grid, 20, 40, WHEEL_DELTA);
         },
         0, 322 - c.right - textHeight() / 2},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(topRow(), s.top) << s.what;
        EXPECT_EQ(GetScrollPos(grid, SB_VERT), s.top) << s.what;
        EXPECT_EQ(GetScrollPos(grid, SB_HORZ), s.hpos) << s.what;
    }
    // The rows follow the scroll position: row 5 right under the header.
    send(GRM_SETTOPROW, 5);
    EXPECT_EQ(cell(5, 0).top, textHeight() + 3);
    // A disabled wheel leaves the rows where they are.
    send(GRM_DISABLEWHEEL, 1);
    uitest::wheel(grid, 20, 40, -WHEEL_DELTA);
    EXPECT_EQ(topRow(), 5);
}

TEST_F(GridInputTest, ScrolledToTheEndTheLastRowShowsWhole)
{
    for (int i = 0; i < 40; ++i) {
        CoItem* added = nullptr;
        items->AddNew(&added);
        added->SetID(101 + i);
    }
    struct Case
    {
        const char* what;
        int width;     // of the columns: wider than the grid brings the horizontal bar
        bool barShown; // the footer's buttons
        std::function<void()> toEnd;
    };
    // The ways to the end are tried with and without the horizontal bar and the footer buttons,
    // since both take height from the rows.
    const Case cases[] = {
        {"the bar's bottom", 100, false, [&] { send(WM_VSCROLL, SB_BOTTOM); }},
        {"Ctrl+End", 100, false, [&] { uitest::withKey(VK_CONTROL, [] { uitest::pressKey(VK_END); }); }},
        {"pages down the bar with the horizontal bar shown", 400, false,
         [&] {
             for (int i = 0; i < 10; ++i)
                 send(WM_VSCROLL, SB_PAGEDOWN);
         }},
        {"the wheel with the buttons shown", 400, true,
         [&] {
             // At a row a notch, 45 notches are more than 40 rows can scroll, so the surplus also
             // checks that the grid stops at the end.
             for (int i = 0; i < 45; ++i)
                 uitest::wheel(grid, 20, 40, -WHEEL_DELTA);
         }},
    };
    // The heights differ by one pixel, so the space left under the last row varies: a height that
    // divides evenly into rows is followed by one with a pixel to spare.
    for (const Case& c : cases)
        for (int height = 150; height < 150 + 20; ++height) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(height) + " high");
            // Each round builds a new grid over the same items. The old window has to go first, as
            // TearDown destroys only the one the member names.
            if (IsWindow(grid))
                DestroyWindow(grid);
            makeGrid(10, 10, 250, height);
            setColumns({{GRCF_NUMBER, u"番号", c.width, idOf, 0}, {GRCF_TEXT, u"名前", 60, nullptr, 1}});
            send(GRM_HIDEBUTTONBAR, c.barShown ? 0 : 1);
            send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
            SetFocus(grid);
            c.toEnd();
            const int pitch = int(send(GRM_GETROWPITCH));
            const RECT last = cell(39, 0);
            // With the buttons hidden the rows may use the client area down to its bottom edge.
            const int bottom = c.barShown ? footerTop() : client().bottom;
            // The last row and the line under it stand whole above the bottom, with less than a
            // row left below them.
            EXPECT_LE(last.bottom + 1, bottom);
            EXPECT_LT(bottom - (last.bottom + 1), pitch);
            // The picture is kept only for a height at which the last row ends exactly at the
            // bottom.
            if (bottom == last.bottom + 1 && !c.barShown)
                uitest::screenImage(*spy).save(
                    ctltest::artefactPath(QStringLiteral("grid-scrolled-to-end.png")));
            const int top = int(send(GRM_GETTOPROW));
            // With 130 pixels for rows at a pitch of 18, 7 rows fit and the top row is 33, showing
            // rows 33 to 39.
            EXPECT_EQ(top, 40 - (bottom - cell(top, 0).top) / pitch);
        }
}

TEST_F(GridInputTest, QuickPressesNearEachOtherAreDoubleClicks)
{
    makeItemGrid({u"一", u"二", u"三"});
    // Replaces the name column with a sortable one of the same width, so the cells stay where they
    // were.
    const CoGridColumn sortable{GRCF_TEXT | GRCF_SORTABLE, u"名前", 120, fullNameOf, 1};
    send(GRM_SETCOLUMN, 1, reinterpret_cast<LPARAM>(&sortable));
    const POINT name = middle(cell(1, 1));
    // Presses also log selection changes and header clicks; only the lines that begin with
    // "dblclk" are compared.
    const auto dblclks = [&] {
        Log out;
        for (const std::string& line : log)
            if (line.rfind("dblclk", 0) == 0)
                out.push_back(line);
        return out;
    };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        Log dbl;
    };
    // The third press works only because the step before leaves the clock alone, so it pairs with
    // the second press. The other steps call later() first to start afresh.
    const Step steps[] = {
        {"a double click",
         [&] {
             later();
             uitest::doubleClick(grid, name.x, name.y);
         },
         {"dblclk 1 1"}},
        {"a third quick press", [&] { uitest::click(grid, name.x, name.y); }, {"dblclk 1 1"}},
        {"a press long after",
         [&] {
             later();
             uitest::click(grid, name.x, name.y);
         },
         {}},
        {"a second press too far away",
         [&] {
             later();
             uitest::click(grid, name.x, name.y);
             // One pixel beyond SM_CXDOUBLECLK is too far; the next step shows that the exact
             // distance still counts.
             uitest::click(grid, name.x + GetSystemMetrics(SM_CXDOUBLECLK) + 1, name.y);
         },
         {}},
        {"a second press as far as allowed",
         [&] {
             later();
             uitest::click(grid, name.x, name.y);
             uitest::click(grid, name.x + GetSystemMetrics(SM_CXDOUBLECLK), name.y);
         },
         {"dblclk 1 1"}},
        {"the second press just before the time runs out",
         [&] {
             later();
             uitest::click(grid, name.x, name.y);
             // The time limit excludes its end: one millisecond less than GetDoubleClickTime()
             // pairs the presses, the full time does not.
             testClock().advance(GetDoubleClickTime() - 1);
             uitest::click(grid, name.x, name.y);
         },
         {"dblclk 1 1"}},
        {"the second press when it has",
         [&] {
             later();
             uitest::click(grid, name.x, name.y);
             testClock().advance(GetDoubleClickTime());
             uitest::click(grid, name.x, name.y);
         },
         {}},
        {"on the header",
         [&] {
             later();
             // A point in the header has no row, so the report gives row -1 with the column.
             uitest::doubleClick(grid, name.x, 3);
         },
         {"dblclk -1 1"}},
    };
    for (const Step& s : steps) {
        log.clear();
        s.act();
        EXPECT_EQ(dblclks(), s.dbl) << s.what;
    }
}

TEST_F(GridInputTest, SortableHeadersReportAClickAndBordersResizeTheirColumn)
{
    makeGrid();
    setColumns({{GRCF_TEXT | GRCF_SORTABLE | GRCF_SIZABLE, u"名前", 80, nullptr, 0},
                {GRCF_TEXT, u"備考", 60, nullptr, 0}});
    send(GRM_SETROWCOUNT, 2);
    const int y = 4;
    later();
    uitest::click(grid, 30, y);
    EXPECT_EQ(log, Log{"header 0"});
    // Released off the header, or on a header that is not sortable: nothing.
    log.clear();
    later();
    uitest::mouseDown(grid, 30, y);
    uitest::mouseMove(grid, 30, 60);
    uitest::mouseUp(grid, 30, 60);
    later();
    // The first column ends at x 80, so x 110 is on the second header, which lacks GRCF_SORTABLE.
    uitest::click(grid, 110, y);
    EXPECT_EQ(log, Log{});
    const auto width = [&](int c) {
        CoGridColumn col;
        send(GRM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&col));
        return col.Width;
    };
    // Over the border the cursor is the splitter's, elsewhere the arrow.
    uitest::mouseMove(grid, 82, y);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
    uitest::mouseMove(grid, 70, y);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    // The border at x 80, grabbed from three pixels off, follows the mouse.
    later();
    uitest::mouseDown(grid, 82, y);
    uitest::mouseMove(grid, 100, y);
    // The width changes by the distance from the grab point and not to the mouse itself: 80 + (100
    // - 82) = 98, and at x 92 it is 90.
    EXPECT_EQ(width(0), 98);
    uitest::mouseMove(grid, 92, y);
    uitest::mouseUp(grid, 92, y);
    EXPECT_EQ(width(0), 90);
    // One pixel of line separates the columns: 90 wide, so the next starts at 91.
    EXPECT_EQ(cell(0, 1).left, 91);
    // The column is sortable, yet a press that resizes it must not count as a header click.
    EXPECT_EQ(log, Log{});
    // Far to the left it stops at the last width that stayed above nothing.
    later();
    uitest::mouseDown(grid, 90, y);
    uitest::mouseMove(grid, 50, y);
    uitest::mouseMove(grid, 4, y);
    uitest::mouseMove(grid, -30, y);
    uitest::mouseUp(grid, -30, y);
    // Grabbed at x 90 with width 90, the width equals the mouse's x: 50, then 4. At -30 it would
    // be negative, so 4 stays.
    EXPECT_EQ(width(0), 4);
}

TEST_F(GridInputTest, TheContextMenuRunsTheActionsAndTheInUseEntry)
{
    makeItemGrid({u"一", u"二", u"三"});
    send(GRM_SETMOVEONLY, 0);
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    send(GRM_SETCURROW, 0, 0);
    log.clear();
    // Collects the entries of each menu in turn, so back() is always the latest one.
    std::vector<std::vector<QString>> shown;
    {
        uitest::MenuScript script;
        // Separators count as positions: 0 is the in-use entry, 1 a separator, and 2 to 5 are the
        // moves.
        script.then(noteAndClick(shown, 4)); // 下へ移動
        const POINT p = middle(cell(0, 1));
        clickAt(p, MouseButton::Right);
        EXPECT_EQ(script.menusSeen(), 1);
    }
    const POINT p = middle(cell(0, 1));
    // The menu report carries the click in client coordinates. "checking" is asked before the menu
    // shows, because the answer decides whether the in-use entry is greyed.
    EXPECT_EQ(log, (Log{"menu " + std::to_string(p.x) + " " + std::to_string(p.y), "checking 0 0 #101",
                        "moved 1 #101"}));
    ASSERT_EQ(shown.size(), 1u);
    // Row 0 is current, so the moves to the top and up are greyed.
    EXPECT_EQ(shown[0], (std::vector<QString>{"使用する+", "", "先頭へ移動-", "上へ移動-", "下へ移動",
                                              "末尾へ移動", "", "新規追加", "削除"}));
    // "使用する" on the current row (now 1) switches the item off and says so.
    log.clear();
    {
        uitest::MenuScript script;
        script.then(noteAndClick(shown, 0));
        // Item 101 was moved down by the first menu and is now on row 1.
        clickAt(middle(cell(1, 1)), MouseButton::Right);
    }
    EXPECT_EQ(items->GetItem(1)->GetIsUse(), 0);
    EXPECT_EQ(log.back(), "checked 1 0 #101");
    // Refused by CHECKING, the entry is greyed; the parent may refuse the menu altogether.
    answers[GRN_CHECKING] = 0;
    {
        uitest::MenuScript script;
        script.then(noteAndClick(shown, -1));
        clickAt(middle(cell(1, 1)), MouseButton::Right);
    }
    // There is no "+" any more, since the item was switched off above.
    EXPECT_EQ(shown.back()[0], "使用する-");
    answers[GRN_CONTEXTMENU] = 0;
    {
        uitest::MenuScript script;
        clickAt(middle(cell(1, 1)), MouseButton::Right);
        EXPECT_EQ(script.menusSeen(), 0);
    }
    // The context-menu key asks with (-1, -1) and shows the menu at the current row.
    answers.clear();
    SetFocus(grid);
    log.clear();
    {
        uitest::MenuScript script;
        script.cancel();
        // An lParam of -1 is how Windows marks a context menu asked for by key: both coordinates
        // read as -1, and no mouse position is given.
        SendMessage(grid, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid), -1);
        EXPECT_EQ(script.menusSeen(), 1);
    }
    EXPECT_EQ(log.front(), "menu -1 -1");
    // A footer counting marks has no menu and asks nothing.
    send(GRM_SETBUTTONFOOTER, 0);
    log.clear();
    {
        uitest::MenuScript script;
        clickAt(middle(cell(1, 1)), MouseButton::Right);
        // Nothing is scripted here, so the count of 0 is what shows that no menu opened.
        EXPECT_EQ(script.menusSeen(), 0);
    }
    EXPECT_EQ(log, Log{});
}

TEST_F(GridInputTest, FooterButtonsShowTheirTips)
{
    makeItemGrid({u"一", u"二"});
    HWND tip = nullptr;
    // The window procedure below must be a plain function pointer, so its lambda cannot capture;
    // these statics carry the tip's address and the previous procedure instead.
    static HWND* seen;
    static WNDPROC previous;
    // Set before the subclassing, as a notification may arrive as soon as the new procedure is in
    // place.
    seen = &tip;
    previous = subclassWindow(grid, [](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        // The tip's window is made by the grid and not known to the test; its handle is picked up
        // from the notification it sends when it shows.
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == TTN_SHOW)
            *seen = reinterpret_cast<NMHDR*>(l)->hwndFrom;
        return CallWindowProc(previous, h, msg, w, l);
    });
    const POINT down = button(2);
    uitest::mouseMove(grid, down.x, down.y);
    // Moves the test clock past the tip's delay, so nothing really waits.
    testClock().advance(1000);
    ASSERT_TRUE(IsWindow(tip));
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(windowText(tip), QStringLiteral("下へ移動"));
    uitest::mouseMove(grid, 30, 30);
    testClock().advance(1000);
    EXPECT_FALSE(IsWindowVisible(tip));
    // The tip has to go with its grid. This also ends the notifications that write to the local
    // variable before it goes out of scope, and TearDown copes with a grid already destroyed.
    DestroyWindow(grid);
    EXPECT_FALSE(IsWindow(tip));
}

} // namespace gridinputtest
