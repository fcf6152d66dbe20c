/*
 * Drives the report-style list view control and its header with scripted mouse, key and message
 * input, and checks what the parent hears, what state results and what is painted. The fixture
 * owns a spy parent window whose answers write notifications to a log; make() builds a list with
 * known rows under it, and the tests compare the log, the selection and pixel colours with
 * expected values. Many tests run a table of cases on one list, so each case starts from the state
 * the one before it left, and reordering the cases changes their expected logs. States in the log
 * are sums of LVIS_FOCUSED (1) and LVIS_SELECTED (2). Tests that install answers capturing local
 * variables replace them again where the list or spy goes on being used afterwards.
 */
#include "platform/controls/ListView.h"
#include "platform/controls/Button.h"
#include "platform/controls/Header.h"
#include "platform/windows/Input.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/ScrollBar.h"
#include "platform/graphics/SysColors.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <functional>
#include <memory>
#include <string>

// A namespace of its own: the test files of an area compile together as one unit.
namespace listviewtest {

using namespace plat;
using uitest::ParentSpy;
using Log = std::vector<std::string>;

namespace {

// A parent that writes every list notification into one log, in order:
// "changing 2 0>3" (item, old>new state), "changed ...", "click 2", "dblclk 2", "rclick 2",
// "activate 2", "key 40", "column 1", "menu". The focused list reports every key going down, the
// modifiers as well.
class ListViewTest : public ::testing::Test
{
  public:
    // Runs before each test and creates the parent only; a test calls make() or creates its own
    // list, so it can change the spy's answers before the list exists.
    void SetUp() override
    {
        registerStandardControls();
        // The mouse capture outlives a single test, so one that ended with a button down would
        // otherwise send this test's clicks to the wrong window.
        ReleaseCapture();
        spy = std::make_unique<ParentSpy>(400, 300);
        // Both codes share one answer. The code is captured by value because the loop variable is
        // gone by the time a notification arrives.
        for (UINT code : {LVN_ITEMCHANGING, LVN_ITEMCHANGED})
            spy->answer(code, [this, code](NMHDR* h) {
                const auto* nm = reinterpret_cast<NMLISTVIEW*>(h);
                log.push_back((code == LVN_ITEMCHANGING ? "changing " : "changed ") +
                              std::to_string(nm->iItem) + " " + std::to_string(nm->uOldState) + ">" +
                              std::to_string(nm->uNewState));
                // A nonzero answer to LVN_ITEMCHANGING vetoes the change. The flag is read at each
                // notification, so a test can set it after the list is built; LVN_ITEMCHANGED
                // always gets 0.
                return code == LVN_ITEMCHANGING && refuse ? LRESULT(1) : LRESULT(0);
            });
        const std::pair<UINT, const char*> clicks[] = {{NM_CLICK, "click "},
                                                       {NM_DBLCLK, "dblclk "},
                                                       {NM_RCLICK, "rclick "},
                                                       {LVN_ITEMACTIVATE, "activate "}};
        // Each answer keeps its own copy of the word, so it does not depend on the loop's
        // variables.
        for (const auto& [code, word] : clicks)
            spy->answer(code, [this, w = std::string(word)](NMHDR* h) {
                log.push_back(w + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(h)->iItem));
                return LRESULT(0);
            });
        spy->answer(LVN_KEYDOWN, [this](NMHDR* h) {
            log.push_back("key " + std::to_string(reinterpret_cast<NMLVKEYDOWN*>(h)->wVKey));
            return LRESULT(0);
        });
        spy->answer(LVN_COLUMNCLICK, [this](NMHDR* h) {
            log.push_back("column " + std::to_string(reinterpret_cast<NMLISTVIEW*>(h)->iSubItem));
            return LRESULT(0);
        });
        // The hook takes only the context menu message; returning false leaves the others
        // unhandled here. A test that replaces the hook loses the "menu" entry unless it calls the
        // old one.
        spy->other = [this](UINT msg, WPARAM, LPARAM, LRESULT& r) {
            if (msg != WM_CONTEXTMENU)
                return false;
            log.push_back("menu");
            r = 0;
            return true;
        };
    }
    // Creates a list as child 1 of the spy, with a left-aligned column of 100 pixels and a
    // right-aligned one of 80, and fills it. Row i has the lParam 100 + i and "88" in its second
    // column. It neither destroys an earlier list nor resets the spy, so a test that calls it in a
    // loop must see to both.
    HWND make(DWORD style, DWORD exStyle = LVS_EX_FULLROWSELECT, int rows = 5, int height = 200)
    {
        list = CreateWindowEx(0, WC_LISTVIEW, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 10, 10,
                              300, height, *spy, idAsMenu(1), nullptr, nullptr);
        // A mask of 0 in wParam replaces the whole extended style; a nonzero mask would change
        // just the bits it names.
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(exStyle));
        addColumn(0, u"名前", 100, LVCFMT_LEFT);
        addColumn(1, u"参考", 80, LVCFMT_RIGHT);
        for (int i = 0; i < rows; ++i) {
            std::u16string name = u"行";
            // The digit repeats after ten rows: row 12 is named like row 2, so names identify a
            // row only in lists of up to ten.
            name += char16_t(u'0' + i % 10);
            LVITEM item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            item.pszText = const_cast<LPWSTR>(name.c_str());
            item.lParam = 100 + i;
            SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
            // The same structure is reused for the second column. LVM_SETITEMTEXT takes the row
            // from wParam and only the sub-item and text from the structure.
            item.iSubItem = 1;
            item.pszText = const_cast<LPWSTR>(u"88");
            SendMessage(list, LVM_SETITEMTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        }
        // Drops whatever building the list reported, so a test's log starts with its own actions.
        log.clear();
        return list;
    }
    // Inserts a column at the given index; columns from that index on move one to the right.
    void addColumn(int at, const char16_t* text, int width, int fmt)
    {
        LVCOLUMN col;
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.pszText = const_cast<LPWSTR>(text);
        col.cx = width;
        col.fmt = fmt;
        SendMessage(list, LVM_INSERTCOLUMN, WPARAM(at), reinterpret_cast<LPARAM>(&col));
    }
    // Returns the bounds of row i in the list's client coordinates, allowing for scrolling: a row
    // scrolled off the top has a smaller top than the first row shown.
    RECT rowRect(int i) const
    {
        RECT r{};
        // The left field carries the kind of rectangle wanted into the call, and is overwritten
        // with the result.
        r.left = LVIR_BOUNDS;
        SendMessage(list, LVM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // The vertical middle of the row, in the client coordinates the click helpers take; a click
    // there stays clear of the rows above and below.
    int rowY(int i) const { return (rowRect(i).top + rowRect(i).bottom) / 2; }
    // Gives 0 to 3, the same numbers the log shows: 1 is focused, 2 selected, 3 both.
    UINT state(int i) const
    {
        return UINT(SendMessage(list, LVM_GETITEMSTATE, WPARAM(i), LVIS_SELECTED | LVIS_FOCUSED));
    }
    // Changes only the bits in mask: setState(3, LVIS_SELECTED, LVIS_SELECTED) selects row 3 and
    // leaves its focus bit alone. Row -1 addresses all rows at once.
    void setState(int i, UINT s, UINT mask)
    {
        LVITEM item;
        item.state = s;
        item.stateMask = mask;
        SendMessage(list, LVM_SETITEMSTATE, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
    // Walks the selected rows in ascending order. The search begins after the index given, so -1
    // starts at row 0 and passing the last hit finds the next one; a result of -1 ends the walk.
    std::vector<int> selected() const
    {
        std::vector<int> out;
        for (int i = int(SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); i >= 0;
             i = int(SendMessage(list, LVM_GETNEXTITEM, WPARAM(i), LVNI_SELECTED)))
            out.push_back(i);
        return out;
    }

    // Owns the parent window. The answers given to it capture the fixture, so they may use the log
    // and the flag below for as long as a test runs.
    std::unique_ptr<ParentSpy> spy;
    // The list under test, a child of the spy. After a DestroyWindow this still holds the old
    // handle until a new list is assigned.
    HWND list = nullptr;
    Log log;
    // When set, the parent vetoes each change the list asks about; see the answer in SetUp().
    bool refuse = false;
};

// Has the value 3, the "3" in log entries such as "changing 2 0>3".
constexpr UINT SF = LVIS_SELECTED | LVIS_FOCUSED;

} // namespace

TEST_F(ListViewTest, MouseSelectionNotifiesEachChangeInOrder)
{
    make(0);
    struct Case
    {
        const char* what;
        std::function<void(ListViewTest&)> act;
        Log expected;
        std::vector<int> selectedAfter;
    };
    // At x = 150 the click falls in the second column (100 to 180), so it reaches the row only
    // because make() turns on full-row selection.
    const auto clickRow = [](int row, int x = 150) {
        return [row, x](ListViewTest& t) { uitest::click(t.list, x, t.rowY(row)); };
    };
    // The old row is cleared before the new one is set, and the click is reported last. Ctrl+click
    // on row 1 makes it the anchor, so shift+click on row 3 selects 1 to 3: row 4 drops out, 2 and
    // 3 come in, and only then does the focus move from 1 (3>2) to 3 (2>3). The click below the
    // rows takes the selection from row 3 but leaves it the focus (3>1).
    const Case cases[] = {
        {"click", clickRow(2), {"changing 2 0>3", "changed 2 0>3", "click 2"}, {2}},
        {"click another row",
         clickRow(4),
         {"changing 2 3>0", "changed 2 3>0", "changing 4 0>3", "changed 4 0>3", "click 4"},
         {4}},
        {"ctrl+click adds, the focus moves",
         [](ListViewTest& t) { uitest::withKey(VK_CONTROL, [&] { uitest::click(t.list, 20, t.rowY(1)); }); },
         {"key 17", "changing 4 3>2", "changed 4 3>2", "changing 1 0>3", "changed 1 0>3", "click 1"},
         {1, 4}},
        {"shift+click selects from the anchor",
         [](ListViewTest& t) { uitest::withKey(VK_SHIFT, [&] { uitest::click(t.list, 20, t.rowY(3)); }); },
         {"key 16", "changing 4 2>0", "changed 4 2>0", "changing 2 0>2", "changed 2 0>2", "changing 3 0>2",
          "changed 3 0>2", "changing 1 3>2", "changed 1 3>2", "changing 3 2>3", "changed 3 2>3", "click 3"},
         {1, 2, 3}},
        {"click below the rows clears the selection",
         [](ListViewTest& t) { uitest::click(t.list, 20, 180); },
         {"changing 1 2>0", "changed 1 2>0", "changing 2 2>0", "changed 2 2>0", "changing 3 3>1",
          "changed 3 3>1", "click -1"},
         {}},
    };
    for (const Case& c : cases) {
        // Only the log starts afresh; selection, focus and anchor carry over from the case before.
        log.clear();
        c.act(*this);
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_EQ(selected(), c.selectedAfter) << c.what;
    }
    EXPECT_EQ(GetFocus(), list);
}

// A veto stops the change, so no "changed" entry follows, but the click itself is still reported.
// A change made by message obeys the same veto.
TEST_F(ListViewTest, TheParentCanRefuseAChange)
{
    make(0);
    refuse = true;
    uitest::click(list, 20, rowY(1));
    EXPECT_EQ(log, (Log{"changing 1 0>3", "click 1"}));
    EXPECT_EQ(state(1), 0u);
    setState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(state(2), 0u);
}

TEST_F(ListViewTest, KeysMoveTheSelectionAfterReportingTheKey)
{
    make(0);
    SetFocus(list);
    // Row 1 gets selection and focus as the starting point for the first key; what this reports is
    // cleared at the top of the loop.
    setState(1, SF, SF);
    struct Case
    {
        const char* what;
        UINT modifier; // 0: none
        UINT vk;
        Log expected;
        std::vector<int> selectedAfter;
        int focusAfter;
    };
    // The key is reported before it acts, and a modifier is reported as a key of its own first (16
    // is shift, 17 control). Shift+down selects row 3 before the focus leaves row 2, and ctrl+up
    // moves the focus back without touching the selection. Down on the last row has nowhere to go,
    // so the key is all the parent hears.
    const Case cases[] = {
        {"down",
         0,
         VK_DOWN,
         {"key 40", "changing 1 3>0", "changed 1 3>0", "changing 2 0>3", "changed 2 0>3"},
         {2},
         2},
        {"shift+down extends",
         VK_SHIFT,
         VK_DOWN,
         {"key 16", "key 40", "changing 3 0>2", "changed 3 0>2", "changing 2 3>2", "changed 2 3>2",
          "changing 3 2>3", "changed 3 2>3"},
         {2, 3},
         3},
        {"ctrl+up moves the focus only",
         VK_CONTROL,
         VK_UP,
         {"key 17", "key 38", "changing 3 3>2", "changed 3 3>2", "changing 2 2>3", "changed 2 2>3"},
         {2, 3},
         2},
        {"end",
         0,
         VK_END,
         {"key 35", "changing 2 3>0", "changed 2 3>0", "changing 3 2>0", "changed 3 2>0", "changing 4 0>3",
          "changed 4 0>3"},
         {4},
         4},
        {"down on the last row", 0, VK_DOWN, {"key 40"}, {4}, 4},
        {"enter activates", 0, VK_RETURN, {"key 13", "activate 4"}, {4}, 4},
        {"an unused key is only reported", 0, 'A', {"key 65"}, {4}, 4},
    };
    for (const Case& c : cases) {
        log.clear();
        // The key must go down and up while the modifier is held, so it is pressed inside the
        // helper's callback.
        if (c.modifier)
            uitest::withKey(c.modifier, [&] { uitest::pressKey(c.vk); });
        else
            uitest::pressKey(c.vk);
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_EQ(selected(), c.selectedAfter) << c.what;
        // The focused row is looked up separately because it can differ from the selected ones, as
        // after ctrl+up.
        EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), c.focusAfter) << c.what;
    }
}

TEST_F(ListViewTest, DoubleAndRightClicks)
{
    make(0);
    uitest::doubleClick(list, 20, rowY(2));
    // The first press selects and reports a click; the second adds the double click and then the
    // activation, without changing the state again.
    EXPECT_EQ(log, (Log{"changing 2 0>3", "changed 2 0>3", "click 2", "dblclk 2", "activate 2"}));

    // A right click inside the selection keeps it; the parent gets the context menu when
    // NM_RCLICK is not answered.
    setState(3, LVIS_SELECTED, LVIS_SELECTED);
    log.clear();
    uitest::click(list, 20, rowY(3), MouseButton::Right);
    // Row 2 still has the focus from the double click and row 3 was only selected, so the right
    // click just moves the focus between them: 3>2 and 2>3. Both stay selected.
    EXPECT_EQ(
        log, (Log{"changing 2 3>2", "changed 2 3>2", "changing 3 2>3", "changed 3 2>3", "rclick 3", "menu"}));
    EXPECT_EQ(selected(), (std::vector<int>{2, 3}));
    log.clear();
    // A fixed answer of 1 replaces the logging one, so "rclick" can no longer appear in the log.
    // Being nonzero, it also says that the parent has dealt with the click, and no "menu" follows.
    spy->answer(NM_RCLICK, 1);
    uitest::click(list, 20, rowY(0), MouseButton::Right);
    // Row 0 lies outside the selection, so the right click clears rows 2 and 3 and selects row 0,
    // as a left click would.
    EXPECT_EQ(log, (Log{"changing 2 2>0", "changed 2 2>0", "changing 3 3>0", "changed 3 3>0",
                        "changing 0 0>3", "changed 0 0>3"}));
}

TEST_F(ListViewTest, SingleSelectionAndChangesByMessage)
{
    make(LVS_SINGLESEL);
    // By message the parent hears of every change as well, as the platform's list does.
    setState(1, LVIS_SELECTED, LVIS_SELECTED);
    setState(3, LVIS_SELECTED, LVIS_SELECTED);
    // Selecting row 3 first takes the selection from row 1, so a single-selection list never has
    // two rows selected, even between the reports.
    EXPECT_EQ(log, (Log{"changing 1 0>2", "changed 1 0>2", "changing 1 2>0", "changed 1 2>0",
                        "changing 3 0>2", "changed 3 0>2"}));
    EXPECT_EQ(selected(), std::vector<int>{3});
    // Ctrl would add a row in a list with multiple selection; here it replaces row 3 with row 0.
    uitest::withKey(VK_CONTROL, [&] { uitest::click(list, 20, rowY(0)); });
    EXPECT_EQ(selected(), std::vector<int>{0});
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT), 1);
    // An index is the low 32 bits of the word, whatever stands above them.
    EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, WPARAM((std::uint64_t(1) << 40) | 0), LVIS_SELECTED),
              LRESULT(LVIS_SELECTED));

    // Without full-row selection only the first column hits.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, 0);
    log.clear();
    uitest::click(list, 150, rowY(2));
    // x = 150 is in the second column, so the click now hits no row: it is reported as -1 and
    // clears the selection, while row 0 keeps the focus (3>1).
    EXPECT_EQ(log, (Log{"changing 0 3>1", "changed 0 3>1", "click -1"}));
}

TEST_F(ListViewTest, ItemsAndColumnsByMessage)
{
    make(0, LVS_EX_FULLROWSELECT, 5);
    WCHAR buf[8]{};
    LVITEM item;
    item.iSubItem = 1;
    item.pszText = buf;
    item.cchTextMax = 8;
    // The result is the number of characters copied, without the terminating null: 2 for "88".
    EXPECT_EQ(SendMessage(list, LVM_GETITEMTEXT, 2, reinterpret_cast<LPARAM>(&item)), 2);
    EXPECT_EQ(QString::fromUtf16(buf), QString::fromUtf16(u"88"));

    struct Find
    {
        UINT flags;
        const char16_t* text;
        LPARAM param;
        int start;
        int found;
    };
    // The search starts after the given row: a prefix search from 1 finds row 2, and looking for
    // 104 from row 4 fails because row 4 itself is skipped. Without LVFI_PARTIAL the whole text
    // must match, so the bare prefix finds nothing.
    const Find finds[] = {
        {LVFI_STRING, u"行3", 0, -1, 3},   {LVFI_STRING, u"行", 0, -1, -1},   {LVFI_PARTIAL, u"行", 0, 1, 2},
        {LVFI_PARAM, nullptr, 104, -1, 4}, {LVFI_PARAM, nullptr, 104, 4, -1},
    };
    for (const Find& f : finds) {
        LVFINDINFO info;
        info.flags = f.flags;
        info.psz = f.text;
        info.lParam = f.param;
        EXPECT_EQ(SendMessage(list, LVM_FINDITEM, WPARAM(f.start), reinterpret_cast<LPARAM>(&info)), f.found)
            << f.flags << " " << f.start;
    }

    // Inserting in the middle moves the rows below; deleting closes the gap.
    item = LVITEM{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 1;
    item.pszText = const_cast<LPWSTR>(u"新");
    item.lParam = 7;
    // The result is the index the new row took.
    EXPECT_EQ(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), 1);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT), 6);
    LVITEM got;
    got.mask = LVIF_PARAM;
    got.iItem = 2;
    SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&got));
    // The row that was at index 1, with lParam 101, has moved to index 2.
    EXPECT_EQ(got.lParam, 101);
    SendMessage(list, LVM_DELETEITEM, 0);
    got.iItem = 0;
    SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&got));
    // With row 0 deleted, the row inserted at index 1 is now the first.
    EXPECT_EQ(got.lParam, 7);

    // Columns: width, text and order; a click on a title reports the column.
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1), 80);
    SendMessage(list, LVM_SETCOLUMNWIDTH, 1, 120);
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1), 120);
    addColumn(0, u"L", 25, LVCFMT_CENTER);
    // The new column at index 0 pushed the old first column, 100 wide, to index 1.
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1), 100);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER));
    ASSERT_TRUE(header);
    RECT title{};
    SendMessage(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&title));
    // The widths are now 25, 100 and 120, so the third title starts at 25 + 100 = 125.
    EXPECT_EQ(title.left, 125);
    log.clear();
    // Twenty pixels into the title keeps the press away from the divider, where it would start a
    // resize instead of a column click.
    uitest::click(header, title.left + 20, 5);
    EXPECT_EQ(log, Log{"column 2"});
    SendMessage(list, LVM_DELETECOLUMN, 0);
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0), 100);
    SendMessage(list, LVM_DELETEALLITEMS);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT), 0);
}

TEST_F(ListViewTest, IndexesAtTheEndsOfTheRowsAndColumns)
{
    make(0, LVS_EX_FULLROWSELECT, 3);
    // Setting the extended styles answers those before.
    EXPECT_EQ(SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT),
              LRESULT(LVS_EX_FULLROWSELECT));
    EXPECT_EQ(SendMessage(list, LVM_GETEXTENDEDLISTVIEWSTYLE),
              LRESULT(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
    LVITEM got;
    got.mask = LVIF_PARAM;
    got.iSubItem = 0;
    got.iItem = 2;
    // Index 2 is the last of three rows and must be found; index 3, one past it, must fail.
    EXPECT_TRUE(SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(got.lParam, 102);
    got.iItem = 3;
    EXPECT_FALSE(SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1), 80);
    // A column that does not exist has the width 0.
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 2), 0);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER));
    ASSERT_TRUE(header);
    HDITEM hdi;
    hdi.mask = HDI_WIDTH;
    // A value unlike the real width, so the check for 80 shows that the call filled the field in.
    hdi.cxy = 50;
    EXPECT_TRUE(SendMessage(header, HDM_GETITEM, 1, reinterpret_cast<LPARAM>(&hdi)));
    EXPECT_EQ(hdi.cxy, 80);
    EXPECT_FALSE(SendMessage(header, HDM_GETITEM, 2, reinterpret_cast<LPARAM>(&hdi)));
    // Index 2 is one past the last column: reading, writing and deleting there must all fail, and
    // the count stays 2.
    hdi.cxy = 33;
    EXPECT_FALSE(SendMessage(header, HDM_SETITEM, 2, reinterpret_cast<LPARAM>(&hdi)));
    EXPECT_FALSE(SendMessage(header, HDM_DELETEITEM, 2));
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT), 2);

    // Rows the owner keeps and then shortens: a range from the old anchor stays inside them.
    DestroyWindow(list);
    list = CreateWindowEx(0, WC_LISTVIEW, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 10, 10,
                          300, 200, *spy, idAsMenu(1), nullptr, nullptr);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    addColumn(0, u"名前", 200, LVCFMT_LEFT);
    SendMessage(list, LVM_SETITEMCOUNT, 8);
    // The plain click makes row 6 the anchor for a later shift+click.
    uitest::click(list, 20, rowY(6));
    EXPECT_EQ(selected(), std::vector<int>{6});
    // The anchor, row 6, now lies past the end of the three rows that are left.
    SendMessage(list, LVM_SETITEMCOUNT, 3);
    uitest::withKey(VK_SHIFT, [&] { uitest::click(list, 20, rowY(0)); });
    // The range from row 0 towards the old anchor ends at the last row, so it selects 0 to 2
    // rather than 0 to 6.
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ListViewTest, SubItemsOnlyOfTheColumnsTakeText)
{
    make(0, LVS_EX_FULLROWSELECT, 2);
    struct Case
    {
        UINT msg;
        int subItem;
        LRESULT result;
    };
    // The list has two columns, so only the sub-items 0 and 1 may take text. The largest int is
    // included because adding 1 to it for a bounds check or a resize would overflow.
    const Case cases[] = {
        {LVM_SETITEMTEXT, 1, TRUE},           {LVM_SETITEM, 1, TRUE},           {LVM_SETITEMTEXT, 0, TRUE},
        {LVM_SETITEMTEXT, 2, FALSE},          {LVM_SETITEM, 2, FALSE},          {LVM_SETITEMTEXT, -1, FALSE},
        {LVM_SETITEMTEXT, 0x7FFFFFFF, FALSE}, {LVM_SETITEM, 0x7FFFFFFF, FALSE},
    };
    for (const Case& c : cases) {
        LVITEM item;
        item.mask = LVIF_TEXT;
        // LVM_SETITEM reads the row from here and LVM_SETITEMTEXT from wParam; both are 1, so one
        // call in the loop serves both messages.
        item.iItem = 1;
        item.iSubItem = c.subItem;
        item.pszText = const_cast<LPWSTR>(u"夜勤");
        EXPECT_EQ(SendMessage(list, c.msg, 1, reinterpret_cast<LPARAM>(&item)), c.result) << c.subItem;
        // Zeroed for each case, so text left from another case cannot pass for a result.
        WCHAR buf[8]{};
        item.pszText = buf;
        item.cchTextMax = 8;
        SendMessage(list, LVM_GETITEMTEXT, 1, reinterpret_cast<LPARAM>(&item));
        // A refused sub-item must also read back as empty: the text is asked for with the same
        // out-of-range index.
        EXPECT_EQ(QString::fromUtf16(buf), c.result ? QString::fromUtf16(u"夜勤") : QString()) << c.subItem;
    }
}

TEST_F(ListViewTest, SearchesFromAnyStartStayInTheList)
{
    make(0, LVS_EX_FULLROWSELECT, 5);
    setState(1, LVIS_SELECTED, LVIS_SELECTED);
    setState(3, LVIS_SELECTED, LVIS_SELECTED);
    // The smallest int is built by subtraction because its digits alone do not fit an int before
    // the minus sign is applied.
    constexpr int kMax = 0x7FFFFFFF, kMin = -kMax - 1;
    struct Case
    {
        UINT msg;
        int start;
        UINT flags; // LVNI_ for LVM_GETNEXTITEM, LVFI_ for LVM_FINDITEM
        int found;
    };
    // Rows 1 and 3 are selected, and row 2 has the lParam 102 being searched for. Only -1 means
    // "from the beginning": the smallest int finds nothing in either direction. From the largest
    // int, stepping to the next row would overflow, and the search must simply fail.
    const Case cases[] = {
        {LVM_GETNEXTITEM, -1, LVNI_SELECTED, 1},
        {LVM_GETNEXTITEM, 3, LVNI_SELECTED, -1},
        {LVM_GETNEXTITEM, 4, LVNI_SELECTED | LVNI_ABOVE, 3},
        {LVM_GETNEXTITEM, kMax, LVNI_ALL, -1},
        {LVM_GETNEXTITEM, kMin, LVNI_ABOVE, -1},
        {LVM_GETNEXTITEM, kMin, LVNI_ALL, -1},
        {LVM_FINDITEM, -1, LVFI_PARAM, 2},
        {LVM_FINDITEM, kMax, LVFI_PARAM, -1},
        {LVM_FINDITEM, kMin, LVFI_PARAM, -1},
    };
    for (const Case& c : cases) {
        LVFINDINFO info;
        info.flags = c.flags;
        info.lParam = 102;
        // The last argument differs by message: a pointer to the search structure for
        // LVM_FINDITEM, the flags themselves for LVM_GETNEXTITEM.
        const LPARAM l = c.msg == LVM_FINDITEM ? reinterpret_cast<LPARAM>(&info) : LPARAM(c.flags);
        EXPECT_EQ(SendMessage(list, c.msg, WPARAM(c.start), l), c.found) << c.msg << " from " << c.start;
    }
}

TEST_F(ListViewTest, RowsTheParentDeletesAsAPressTakesTheFocusAreNotClicked)
{
    make(0, LVS_EX_FULLROWSELECT, 5);
    // BS_NOTIFY makes the button report losing the focus, which is the moment this test needs.
    HWND field = CreateWindowEx(0, WC_BUTTON, u"更新", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_NOTIFY, 320,
                                10, 60, 20, *spy, idAsMenu(9), nullptr, nullptr);
    SetFocus(field);
    // Taken while row 3 still exists, because the click must land where the row used to be.
    const int y = rowY(3);
    // The parent cuts the list down to two rows when the field loses the focus.
    const auto previous = spy->other;
    // Deleting index 2 again and again leaves rows 0 and 1. The message then goes on to the
    // earlier hook, so the rest of the parent's behaviour is unchanged.
    spy->other = [&](UINT msg, WPARAM w, LPARAM l, LRESULT& r) {
        if (msg == WM_COMMAND && HIWORD(w) == BN_KILLFOCUS)
            while (SendMessage(list, LVM_GETITEMCOUNT) > 2)
                SendMessage(list, LVM_DELETEITEM, 2);
        return previous(msg, w, l, r);
    };
    log.clear();
    uitest::click(list, 50, y);
    // The hook refers to variables of this test, so it is taken out before they go.
    spy->other = previous;
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT), 2);
    // The press moves the focus first, and the rows shrink during that move. The row hit must be
    // worked out from what is left, so the click is on none and no state change is reported.
    EXPECT_EQ(log, Log{"click -1"});
}

TEST_F(ListViewTest, APressWhoseChangeTheParentAnswersWithAMessageBoxLeavesNoCapture)
{
    make(0, LVS_EX_FULLROWSELECT, 5);
    bool asked = false;
    // This replaces the logging answer. The flag is set before the box opens, so further changes,
    // including any that arrive while it is up, do not open a second one.
    spy->answer(LVN_ITEMCHANGED, [&](NMHDR*) {
        if (!std::exchange(asked, true))
            messageBox(*spy, QStringLiteral("保存しますか"), QStringLiteral("確認"), MB_OK);
        return LRESULT(0);
    });
    uitest::ModalScript script;
    // The box is modal and would hold up the test, so the button to press in it is arranged before
    // the mouse goes down.
    script.clickButton(IDOK);
    // Only the press is sent, with no matching release to the list.
    uitest::mouseDown(list, 50, rowY(2));
    EXPECT_TRUE(asked);
    EXPECT_EQ(script.dialogsSeen(), 1);
    // The button went up in the box: the list must not keep the mouse.
    EXPECT_NE(GetCapture(), list);
    EXPECT_EQ(selected(), std::vector<int>{2});
}

// After a report in which the parent destroys the list, the list must not scroll, select or report
// further. Each case picks an action that would have more to do after its report.
TEST_F(ListViewTest, AListItsParentDestroysOnAChangeDoesNothingMore)
{
    struct Case
    {
        const char* what;
        UINT code; // the report on which the parent destroys the list
        std::function<void(ListViewTest&)> act;
    };
    const auto key = [](UINT vk) {
        return [vk](ListViewTest& t) {
            SetFocus(t.list);
            uitest::pressKey(vk);
        };
    };
    // Twenty rows in a list 130 pixels high do not fit, so End and Page Down have to scroll after
    // the change. LVN_ITEMCHANGING is used too, so that destruction in the middle of a change is
    // covered as well as after it.
    const Case cases[] = {
        {"End to a row out of view, on the change", LVN_ITEMCHANGED, key(VK_END)},
        {"Down past the page, on the change", LVN_ITEMCHANGING, key(VK_NEXT)},
        {"a click on the row cut by the bottom", LVN_ITEMCHANGED,
         [](ListViewTest& t) {
             // Counting from the top row 0, the index equal to the number of whole rows is the
             // first row that does not fit completely.
             const RECT cut = t.rowRect(int(SendMessage(t.list, LVM_GETCOUNTPERPAGE)));
             RECT client;
             GetClientRect(t.list, &client);
             // At least part of that row must show, or the click would miss it and prove nothing.
             ASSERT_LT(cut.top + 1, client.bottom);
             uitest::click(t.list, 50, cut.top + 1);
         }},
        {"a message", LVN_ITEMCHANGED, [](ListViewTest& t) { t.setState(15, LVIS_SELECTED, LVIS_SELECTED); }},
    };
    for (const Case& c : cases) {
        make(0, LVS_EX_FULLROWSELECT, 20, 130);
        // Gives the keys a known row to start from. This must come before the destroying answer is
        // installed, because it reports a change itself.
        setState(0, LVIS_FOCUSED, LVIS_FOCUSED);
        HWND victim = list;
        spy->answer(c.code, [&](NMHDR*) {
            DestroyWindow(victim);
            return LRESULT(0);
        });
        // Forgets the reports from the set-up, so the last one left comes from the action.
        spy->clear();
        c.act(*this);
        EXPECT_FALSE(IsWindow(victim)) << c.what;
        // Nothing after the report that destroyed it.
        ASSERT_FALSE(spy->reports().empty()) << c.what;
        // The report that destroyed the list must be the last one, so neither a click nor another
        // change may follow it.
        EXPECT_EQ(spy->reports().back().code, c.code) << c.what;
        // Without this the next list would be destroyed while its starting focus is being set,
        // through a reference to a variable of the finished pass.
        spy->answer(c.code, 0);
    }
}

TEST_F(ListViewTest, HeaderDragsAskTheListsParentAndResizeColumns)
{
    make(LVS_NOSORTHEADER);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER));
    RECT first{};
    SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    // Neither a column index nor -1, so the later check for 0 shows that the report arrived.
    int refusedItem = -2;
    // The spy is the list's parent, not the header's, so being asked here shows that the list
    // passes the header's report on. The answer 1 refuses the drag.
    spy->answer(HDN_BEGINTRACK, [&](NMHDR* h) {
        refusedItem = reinterpret_cast<NMHEADER*>(h)->iItem;
        return LRESULT(1);
    });
    // The right edge of the first title is its divider, which is where a resize starts.
    uitest::mouseDown(header, first.right, 5);
    uitest::mouseMove(header, first.right + 30, 5);
    uitest::mouseUp(header, first.right + 30, 5);
    EXPECT_EQ(refusedItem, 0);
    // The drag of 30 pixels was refused, so the width stays at 100.
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0), 100);

    spy->answer(HDN_BEGINTRACK, 0);
    uitest::mouseDown(header, first.right, 5);
    uitest::mouseMove(header, first.right + 30, 5);
    uitest::mouseUp(header, first.right + 30, 5);
    // Allowed this time, the same drag widens the column from 100 to 130.
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0), 130);
    // The divider has moved with the drag, so the double click aims 30 pixels further right.
    uitest::doubleClick(header, first.right + 30, 5);
    EXPECT_EQ(spy->reportsOf({HDN_DIVIDERDBLCLICK}).size(), 1u);

    // Without sort headers a click on a title reports nothing.
    log.clear();
    uitest::click(header, 50, 5);
    EXPECT_TRUE(log.empty());
}

// The parent deletes the dragged column from inside a header report. The header must then end the
// drag, release the mouse and report no item it no longer has.
TEST_F(ListViewTest, AColumnDeletedWhileItsDividerIsDraggedEndsTheDrag)
{
    struct Case
    {
        const char* what;
        UINT deleteOn; // the header report on which the parent deletes the dragged column
    };
    const Case cases[] = {{"deleted when the drag begins", HDN_BEGINTRACK},
                          {"deleted during the drag", HDN_ITEMCHANGED}};
    for (const Case& c : cases) {
        // make() would otherwise put a second list beside the first.
        if (list)
            DestroyWindow(list);
        make(LVS_NOSORTHEADER);
        HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER));
        RECT second{};
        SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
        std::vector<int> pastTheEnd; // items reported that the header no longer has
        bool deleted = false;
        for (UINT code : {HDN_BEGINTRACK, HDN_ITEMCHANGING, HDN_ITEMCHANGED, HDN_ENDTRACK})
            spy->answer(code, [&, code](NMHDR* h) {
                const int item = reinterpret_cast<NMHEADER*>(h)->iItem;
                // The count is read at each report, so an index that was valid before the deletion
                // is caught once it is stale: after it only item 0 exists.
                if (item >= SendMessage(header, HDM_GETITEMCOUNT))
                    pastTheEnd.push_back(item);
                // Deletes once only, since HDN_ITEMCHANGED can come again for later changes.
                if (code == c.deleteOn && !deleted) {
                    deleted = true;
                    SendMessage(list, LVM_DELETECOLUMN, 1);
                }
                return LRESULT(0);
            });
        uitest::mouseDown(header, second.right, 5);
        uitest::mouseMove(header, second.right + 20, 5);
        // The second move comes after the deletion in both cases, and would resize a missing
        // column if the drag were still running.
        uitest::mouseMove(header, second.right + 40, 5);
        // Checked before the button goes up, because the release would end the capture anyway.
        EXPECT_NE(GetCapture(), header) << c.what;
        uitest::mouseUp(header, second.right + 40, 5);
        EXPECT_TRUE(deleted) << c.what;
        EXPECT_TRUE(pastTheEnd.empty()) << c.what;
        EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT), 1) << c.what;
        EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0), 100) << c.what;
        // The answers refer to variables of this pass, so they are replaced before the next list
        // is made.
        for (UINT code : {HDN_BEGINTRACK, HDN_ITEMCHANGING, HDN_ITEMCHANGED, HDN_ENDTRACK})
            spy->answer(code, 0);
    }
}

TEST_F(ListViewTest, ScrollingKeepsHitTestsAndItemRectanglesInStep)
{
    make(0, LVS_EX_FULLROWSELECT, 30, 120);
    const int page = int(SendMessage(list, LVM_GETCOUNTPERPAGE));
    // With more than two rows to a page but fewer than the 30 in the list, the cases below have
    // room to scroll.
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 30);
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);

    struct Case
    {
        const char* what;
        std::function<void(ListViewTest&)> act;
        int top;
    };
    // Each case scrolls on from the last. The lowest top index is 30 - page, where the last page
    // is full. Row 3 is above the view after "bottom", so making it visible puts it at the top; a
    // notch up from there stops at 0.
    const Case cases[] = {
        {"line down", [](ListViewTest& t) { SendMessage(t.list, WM_VSCROLL, SB_LINEDOWN); }, 1},
        {"page down", [](ListViewTest& t) { SendMessage(t.list, WM_VSCROLL, SB_PAGEDOWN); }, 1 + page},
        {"bottom", [](ListViewTest& t) { SendMessage(t.list, WM_VSCROLL, SB_BOTTOM); }, 30 - page},
        {"ensure row 3 visible", [](ListViewTest& t) { SendMessage(t.list, LVM_ENSUREVISIBLE, 3); }, 3},
        {"wheel up a notch",
         [](ListViewTest& t) { SendMessage(t.list, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA)); }, 0},
        {"End key",
         [](ListViewTest& t) {
             SetFocus(t.list);
             uitest::pressKey(VK_END);
         },
         30 - page},
    };
    for (const Case& c : cases) {
        c.act(*this);
        EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX), c.top) << c.what;
        EXPECT_EQ(GetScrollPos(list, SB_VERT), c.top) << c.what;
        // The first row shown sits right under the header and is the one a click there hits.
        LVHITTESTINFO info;
        info.pt = POINT{20, rowY(c.top)};
        EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.top) << c.what;
        EXPECT_EQ(info.flags, LVHT_ONITEMLABEL) << c.what;
        // Rows are evenly spaced even when scrolled out: with row 3 on top, its top is three row
        // heights below that of row 0, which then lies above the view.
        EXPECT_EQ(rowRect(c.top).top, rowRect(0).top + (c.top) * (rowRect(1).top - rowRect(0).top)) << c.what;
    }
}

TEST_F(ListViewTest, SelectedRowsAndColumnTextAreDrawnWhereTheyBelong)
{
    make(LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    SetFocus(list);
    setState(1, SF, SF);
    // Paints now, so that the pixels read below show the state just set.
    UpdateWindow(list);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), window = GetSysColor(COLOR_WINDOW);
    const RECT r1 = rowRect(1), r2 = rowRect(2);
    struct Case
    {
        const char* what;
        int x, y;
        COLORREF colour;
    };
    // The columns span 0 to 100 and 100 to 180, so x = 99 is the last pixel of the first column,
    // 170 is inside the second and 250 is past both. The samples 2 or 3 pixels below a row's top
    // stay above its text.
    const Case cases[] = {
        {"selected row, first column", 60, r1.top + 2, highlight},
        {"selected row, second column", 170, r1.top + 2, highlight},
        {"other row", 170, r2.top + 2, window},
        {"right of the columns", 250, r2.top + 2, window},
        {"grid line under a row", 250 - 100, r2.bottom - 1, GetSysColor(COLOR_3DFACE)},
        {"grid line right of the first column", 99, r2.top + 3, GetSysColor(COLOR_3DFACE)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(surfacePixel(list, c.x, c.y), c.colour) << c.what;

    // Text pixels: the first column's at its left, the right-aligned column's near its right edge.
    const auto ink = [&](int from, int to, int row) {
        int n = 0;
        for (int x = from; x < to; ++x)
            for (int y = rowRect(row).top; y < rowRect(row).bottom; ++y)
                n += uitest::isInk(toQRgb(surfacePixel(list, x, y)), toQRgb(GetSysColor(COLOR_WINDOWTEXT)),
                                   toQRgb(window));
        return n;
    };
    // Together the four counts bound the text: at the left of the first column, then empty to its
    // edge; empty at the left of the second column, then ink near its right edge at 180.
    EXPECT_GT(ink(2, 40, 2), 0);
    EXPECT_EQ(ink(40, 99, 2), 0);
    EXPECT_EQ(ink(101, 140, 2), 0);
    EXPECT_GT(ink(140, 174, 2), 0);

    // Shown selection without the focus: the face colour; and none at all without the style.
    SetFocus(nullptr);
    UpdateWindow(list);
    EXPECT_EQ(surfacePixel(list, 170, r1.top + 2), GetSysColor(COLOR_3DFACE));
    SetWindowLong(list, GWL_STYLE, GetWindowLong(list, GWL_STYLE) & ~LONG(LVS_SHOWSELALWAYS));
    // Asks for a full repaint, so the next pixel shows the list drawn without the style rather
    // than the earlier picture.
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    EXPECT_EQ(surfacePixel(list, 170, r1.top + 2), window);
}

TEST_F(ListViewTest, RowsKeepRoomAboveAndBelowTheirText)
{
    // Kanji fill their character cell: without room they touch the grid lines.
    make(0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const Font font;
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    UpdateWindow(list);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts");
    QDir().mkpath(folder);
    // Keeps a picture for a person to look at; no check depends on it.
    uitest::screenImage(*spy).save(folder + QStringLiteral("/list-rows-with-room.png"));
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const RECT r = rowRect(row);
        // The 5 pixels beyond the font's height are two above the text, two below it and one for
        // the grid line.
        EXPECT_GE(rectHeight(r), int(font.metrics().tmHeight) + 5);
        // The grid line is the row's last pixel row; the text's ink keeps two rows from it and
        // from the line above.
        EXPECT_EQ(surfacePixel(list, 60, r.bottom - 1), GetSysColor(COLOR_3DFACE));
        // Starts as an empty span, top below bottom. If no ink is found it stays that way, and the
        // assertion after the scan fails instead of passing on meaningless distances.
        int top = r.bottom, bottom = r.top;
        for (int y = r.top; y < r.bottom - 1; ++y)
            for (int x = 2; x < 40; ++x)
                if (surfacePixel(list, x, y) != window) {
                    top = std::min(top, y);
                    // One past the lowest ink row, so the distance to the grid line is a plain
                    // subtraction: with the line at 19 and the last ink at 16, bottom is 17 and
                    // the gap is 2.
                    bottom = std::max(bottom, y + 1);
                }
        ASSERT_LT(top, bottom);
        EXPECT_GE(top - r.top, 2);
        EXPECT_GE(r.bottom - 1 - bottom, 2);
    }
}

TEST_F(ListViewTest, OwnerDrawnRowsOfOwnerData)
{
    std::vector<std::pair<UINT, RECT>> drawn;
    // Installed before the list is created, so it is there when the list asks for its row height.
    // It takes the place of the hook from SetUp(), so context menus are not logged here.
    spy->other = [&](UINT msg, WPARAM, LPARAM l, LRESULT& r) {
        if (msg == WM_MEASUREITEM) {
            reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = 22;
            r = TRUE;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            const auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
            EXPECT_EQ(dis->CtlType, ODT_LISTVIEW);
            // Packs the row into the low 16 bits and its draw state into the high 16, so one
            // comparison checks both.
            drawn.emplace_back(dis->itemID | (dis->itemState << 16), dis->rcItem);
            r = TRUE;
            return true;
        }
        return false;
    };
    list = CreateWindowEx(0, WC_LISTVIEW, nullptr,
                          WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_OWNERDATA, 10, 10,
                          300, 200, *spy, idAsMenu(1), nullptr, nullptr);
    addColumn(0, u"条件/アイテム", 600, LVCFMT_LEFT);
    // A null item is turned down with a negative result and adds no row.
    EXPECT_FALSE(SendMessage(list, LVM_INSERTITEM, 0, 0) >= 0);
    SendMessage(list, LVM_SETITEMCOUNT, 50);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT), 50);
    setState(2, SF, SF);
    SetFocus(list);
    // Keeps only what the next paint draws, so that the entries can be matched to rows by
    // position.
    drawn.clear();
    UpdateWindow(list);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front().first, 0u);
    for (const auto& [id, rc] : drawn)
        EXPECT_EQ(rectHeight(rc), 22) << (id & 0xFFFF);
    // Row 2 is selected and the list has the focus, so it alone is expected here with both draw
    // states.
    EXPECT_EQ(drawn[2].first, 2u | ((ODS_SELECTED | ODS_FOCUS) << 16));
    EXPECT_EQ(drawn[1].second.top, drawn[0].second.bottom);
    // The row is as wide as its column, 600 pixels, although the window is only 300 wide.
    EXPECT_EQ(rectWidth(drawn[0].second), 600);
    RECT client;
    GetClientRect(list, &client);
    // The first row's top is the height of the header, so what lies below it, divided by 22 and
    // rounded down, is the number of whole rows.
    EXPECT_EQ(SendMessage(list, LVM_GETCOUNTPERPAGE), (client.bottom - drawn[0].second.top) / 22);

    // Owner data changes together: one report for item -1.
    const std::size_t before = spy->reportsOf({LVN_ITEMCHANGED}).size();
    setState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(spy->reportsOf({LVN_ITEMCHANGED}).size(), before + 1);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT), 50);
}

TEST_F(ListViewTest, InsertsAndDeletesRepaintOnlyTheRowsThatMovedAndLayNothingElseOut)
{
    make(0, LVS_EX_FULLROWSELECT, 30, 200);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER));
    int headerMoves = 0;
    // Watches the header itself. A list that laid itself out again would move or size the header,
    // which shows as WM_WINDOWPOSCHANGED.
    ParentSpy headerSpy(header);
    headerSpy.other = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        headerMoves += msg == WM_WINDOWPOSCHANGED;
        return false;
    };
    RECT client;
    GetClientRect(list, &client);
    const int page = int(SendMessage(list, LVM_GETCOUNTPERPAGE));
    // Makes sure that index 30, used below, is well past the rows on show.
    ASSERT_LT(page, 20);
    const auto insertAt = [&](int at) {
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = at;
        item.pszText = const_cast<LPWSTR>(u"新");
        return SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    };
    struct Case
    {
        const char* what;
        std::function<void()> act;
        int rows;        // in the list afterwards
        int repaintFrom; // the first row repainted down to the bottom; -1: nothing
    };
    // The rows run 30, 31, 32, 31, 30, 29 through the cases, so index 30 is the last row when it
    // is deleted. Changes below the view repaint nothing. The last case deletes index page, the
    // row cut off by the bottom edge, which still shows in part.
    const Case cases[] = {
        {"a row past the page", [&] { insertAt(30); }, 31, -1},
        {"a row on the page", [&] { insertAt(3); }, 32, 3},
        {"the first row deleted", [&] { SendMessage(list, LVM_DELETEITEM, 0); }, 31, 0},
        {"the last row deleted", [&] { SendMessage(list, LVM_DELETEITEM, 30); }, 30, -1},
        {"the last row shown deleted", [&] { SendMessage(list, LVM_DELETEITEM, WPARAM(page)); }, 29, page},
    };
    for (const Case& c : cases) {
        // Empties the update region, so what is found after the action was made dirty by that
        // action alone.
        UpdateWindow(list);
        headerMoves = 0;
        c.act();
        EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT), c.rows) << c.what;
        SCROLLINFO si;
        si.fMask = SIF_RANGE;
        GetScrollInfo(list, SB_VERT, &si);
        // The scroll range counts from 0, so 31 rows give a maximum of 30. It must follow the row
        // count even when nothing is repainted.
        EXPECT_EQ(si.nMax, c.rows - 1) << c.what;
        EXPECT_EQ(headerMoves, 0) << c.what;
        RECT dirty;
        EXPECT_EQ(GetUpdateRect(list, &dirty, FALSE) != FALSE, c.repaintFrom >= 0) << c.what;
        if (c.repaintFrom >= 0) {
            // The dirty area covers the full width from the first moved row to the bottom; the
            // header and the rows above it stay out.
            EXPECT_EQ(dirty, (RECT{0, rowRect(c.repaintFrom).top, client.right, client.bottom})) << c.what;
        }
    }
}

TEST_F(ListViewTest, WhileRedrawIsOffRowsChangeButNothingIsLaidOutOrRepainted)
{
    make(LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT, 3, 200);
    UpdateWindow(list);
    const QImage before = uitest::renderToImage(list);
    // Three rows fit, so a scroll bar seen later can only come from the rows added below.
    ASSERT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    // Each row goes in at the top, so each insertion shifts all the rows before it.
    for (int i = 0; i < 40; ++i) {
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = 0;
        item.pszText = const_cast<LPWSTR>(u"夜勤");
        EXPECT_EQ(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), 0);
    }
    setState(0, SF, SF);
    SendMessage(list, LVM_DELETEITEM, 1);
    // Three rows, 40 inserted and one deleted make 42; the data changes at once even though
    // nothing is shown.
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT), 42);
    EXPECT_FALSE(GetUpdateRect(list, nullptr, FALSE));
    EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    UpdateWindow(list);
    // An explicit update must leave the old picture standing while redraw is off.
    EXPECT_EQ(uitest::renderToImage(list), before);

    // Turning redraw on makes up for what was held back: the scroll bar appears, the range is set
    // for 42 rows and the whole client area becomes dirty.
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    GetScrollInfo(list, SB_VERT, &si);
    EXPECT_EQ(si.nMax, 41);
    RECT client, dirty;
    GetClientRect(list, &client);
    ASSERT_TRUE(GetUpdateRect(list, &dirty, FALSE));
    EXPECT_EQ(dirty, client);
    UpdateWindow(list);
    EXPECT_EQ(surfacePixel(list, 150, rowY(0)), GetSysColor(COLOR_3DFACE)); // the selection, unfocused
}

// The list stores no text for such rows, but it keeps their states, and these must travel with the
// rows as others are inserted or deleted above them.
TEST_F(ListViewTest, RowsTheOwnerKeepsAreInsertedAndDeletedInPlaceWithTheirStates)
{
    list = CreateWindowEx(0, WC_LISTVIEW, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 10, 10,
                          300, 200, *spy, idAsMenu(1), nullptr, nullptr);
    addColumn(0, u"条件/アイテム", 200, LVCFMT_LEFT);
    SendMessage(list, LVM_SETITEMCOUNT, 5);
    setState(3, SF, SF);
    LVITEM item;
    item.iItem = 1;
    EXPECT_EQ(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), 1);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT), 6);
    // Row 3 moved down to 4 when a row went in at 1; the new row starts with no state.
    EXPECT_EQ(selected(), std::vector<int>{4});
    EXPECT_EQ(state(1), 0u);
    // An index past the end is cut back to the row count, so the row lands at 6, not 99.
    item.iItem = 99;
    EXPECT_EQ(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), 6); // at the end
    EXPECT_TRUE(SendMessage(list, LVM_DELETEITEM, 0));
    // Seven rows less one leaves 0 to 5, so index 6 no longer exists and the count stays at 6.
    EXPECT_FALSE(SendMessage(list, LVM_DELETEITEM, 6));
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT), 6);
    EXPECT_EQ(selected(), std::vector<int>{3});
    // The focus moved with the selection: from 3 to 4 by the insertion, and back to 3 by the
    // deletion of row 0.
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 3);
}

TEST_F(ListViewTest, AChangeOfEveryRowAsksTheParentAndARefusalChangesNone)
{
    const std::string sel = std::to_string(LVIS_SELECTED);
    struct Case
    {
        const char* what;
        DWORD style;
        bool refused;
        Log heard;
        int selectedAfter;
    };
    // A list that holds its own rows asks and reports row by row, so a refusal is heard three
    // times. With LVS_OWNERDATA a single question for item -1 stands for all the rows, and one
    // refusal stops them all.
    const Case cases[] = {
        {"rows of the list, each asked", 0, false,
         Log{"changing 0 0>" + sel, "changed 0 0>" + sel, "changing 1 0>" + sel, "changed 1 0>" + sel,
             "changing 2 0>" + sel, "changed 2 0>" + sel},
         3},
        {"rows of the list, each refusing", 0, true,
         Log{"changing 0 0>" + sel, "changing 1 0>" + sel, "changing 2 0>" + sel}, 0},
        {"rows the owner keeps, asked once", LVS_OWNERDATA, false,
         Log{"changing -1 0>" + sel, "changed -1 0>" + sel}, 3},
        {"rows the owner keeps, refused once", LVS_OWNERDATA, true, Log{"changing -1 0>" + sel}, 0},
    };
    for (const Case& c : cases) {
        list = CreateWindowEx(0, WC_LISTVIEW, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT | c.style, 10, 10,
                              300, 200, *spy, idAsMenu(1), nullptr, nullptr);
        addColumn(0, u"名前", 100, LVCFMT_LEFT);
        if (c.style & LVS_OWNERDATA) {
            // Owner data has only a count to set; the other kind needs real rows inserted.
            SendMessage(list, LVM_SETITEMCOUNT, 3);
        } else {
            for (int i = 0; i < 3; ++i) {
                LVITEM item;
                item.iItem = i;
                SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
            }
        }
        // Set once the rows are in place, so the answer under test applies to the change below.
        refuse = c.refused;
        log.clear();
        setState(-1, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_EQ(log, c.heard) << c.what;
        EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT), c.selectedAfter) << c.what;
        DestroyWindow(list);
    }
}

} // namespace listviewtest
