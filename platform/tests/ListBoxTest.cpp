/*
 * Sends messages, keys and clicks to list boxes and checks results, selection, scrolling, painted
 * pixels and what the parent is told. Each box is a child of a spy window that records
 * notifications, so a test can show that the user's actions are reported and changes made by
 * message are not. Where the parent has to measure or draw items, the test puts a callback into
 * the spy to answer for it. Many tables of cases run against one box in sequence, so a row can
 * depend on what the rows before it left behind.
 */
#include "platform/controls/ListBox.h"
#include "platform/controls/Button.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/windows/ScrollBar.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace listboxtest {

using namespace plat;
using uitest::command;
using uitest::ParentSpy;
using uitest::Report;

namespace {

// All boxes made here get this id; it comes back in the notifications and in the measuring
// requests.
constexpr int kId = 7;

class ListBoxTest : public ::testing::Test
{
  protected:
    // Focus and capture belong to the whole program, not to one test, so a previous test's state
    // is dropped before any box is made.
    void SetUp() override
    {
        registerStandardControls();
        SetFocus(nullptr);
        ReleaseCapture();
    }
    // The x argument lets a test put a second box beside the first, so that clicks on one do not
    // land on the other.
    static HWND make(HWND parent, DWORD style, int height = 100, int x = 10)
    {
        return CreateWindowEx(0, WC_LISTBOX, nullptr, WS_CHILD | WS_VISIBLE | style, x, 10, 120, height,
                              parent, idAsMenu(kId), nullptr, nullptr);
    }
    // Goes through LB_ADDSTRING, so a box with LBS_SORT puts each text in its sorted place, while
    // others append it.
    static void add(HWND lb, std::initializer_list<const char16_t*> texts)
    {
        for (const char16_t* t : texts)
            SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    }
    static std::u16string text(HWND lb, int i)
    {
        // An error result of LB_GETTEXTLEN is negative and is raised to 0 before it becomes a
        // length; otherwise the cast would ask for a huge string.
        std::u16string s(std::size_t(std::max<LRESULT>(0, SendMessage(lb, LB_GETTEXTLEN, WPARAM(i)))), u'\0');
        // One place more than the length, for the terminator. The '#' filling means that the end
        // of the text has to come from the box, not from zeros that were there already.
        std::vector<char16_t> buf(s.size() + 1, u'#');
        SendMessage(lb, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf.data()));
        return std::u16string(buf.data());
    }
    static std::vector<std::u16string> texts(HWND lb)
    {
        std::vector<std::u16string> out;
        for (int i = 0; i < SendMessage(lb, LB_GETCOUNT); ++i)
            out.push_back(text(lb, i));
        return out;
    }
    static int itemHeight(HWND lb) { return int(SendMessage(lb, LB_GETITEMHEIGHT)); }
    // A click in the middle of item i (which must be visible).
    static void clickItem(HWND lb, int i)
    {
        RECT r;
        // The assertion needs a function without a result, and its failure ends only this helper,
        // not the test that called it.
        ASSERT_NE(SendMessage(lb, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)), LB_ERR);
        // The middle of the row is used, so that the click hits item i whatever the font's height.
        uitest::click(lb, 20, (r.top + r.bottom) / 2);
    }
};

} // namespace

TEST_F(ListBoxTest, SortedAndInsertionOrderAndTheErrorResults)
{
    ParentSpy spy;
    HWND sorted = make(spy, LBS_SORT);
    add(sorted, {u"日勤", u"beta", u"Alpha", u"alpha", u"Gamma"});
    // Case does not order; equal keys keep the order they came in.
    EXPECT_EQ(texts(sorted), (std::vector<std::u16string>{u"Alpha", u"alpha", u"beta", u"Gamma", u"日勤"}));
    // "b" sorts before "beta" and after the two forms of "alpha" at 0 and 1, which gives 2.
    EXPECT_EQ(SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"b")), 2);
    // LB_INSERTSTRING ignores the sorting; -1 appends; past the end fails.
    HWND plain = make(spy, 0);
    add(plain, {u"c", u"a"});
    // The list grows from c, a to c, b, a and then, with the append, to c, b, a, z. Index 9 is
    // past the count of 4.
    EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"b")), 1);
    EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"z")), 3);
    EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
    EXPECT_EQ(texts(plain), (std::vector<std::u16string>{u"c", u"b", u"a", u"z"}));

    struct Case
    {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT result;
    };
    // The rows run in order on c, b, a, z. Data 55 is put on b and a is selected at 2; deleting c
    // leaves 3 items, with b and its data at 0 and a at 1. Deleting a then drops the selection and
    // leaves 2.
    const Case cases[] = {
        {LB_GETTEXTLEN, 4, 0, LB_ERR},
        {LB_GETTEXTLEN, WPARAM(-1), 0, LB_ERR},
        {LB_GETITEMDATA, 4, 0, LB_ERR},
        {LB_SETITEMDATA, 4, 5, LB_ERR},
        {LB_SETITEMDATA, 1, 55, 1},
        {LB_GETITEMDATA, 1, 0, 55},
        {LB_DELETESTRING, 7, 0, LB_ERR},
        {LB_SETCURSEL, 2, 0, 2},
        {LB_GETCURSEL, 0, 0, 2},
        {LB_DELETESTRING, 0, 0, 3}, // the count left; the selection follows its item
        {LB_GETCURSEL, 0, 0, 1},
        {LB_GETITEMDATA, 0, 0, 55},
        {LB_DELETESTRING, 1, 0, 2}, // deleting the selected item drops the selection
        {LB_GETCURSEL, 0, 0, LB_ERR},
        {LB_SETCURSEL, 5, 0, LB_ERR},
        {LB_GETSELCOUNT, 0, 0, LB_ERR}, // single selection
        {LB_SETSEL, TRUE, 0, LB_ERR},
        {LB_RESETCONTENT, 0, 0, 0},
        {LB_GETCOUNT, 0, 0, 0},
        {LB_GETCURSEL, 0, 0, LB_ERR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(plain, c.msg, c.w, c.l), c.result) << std::hex << c.msg << " " << c.w;
    EXPECT_TRUE(spy.reports().empty()); // nothing of this was the user's doing
}

TEST_F(ListBoxTest, FindingAndSelectingByText)
{
    ParentSpy spy;
    HWND lb = make(spy, LBS_NOTIFY);
    add(lb, {u"早番", u"遅番", u"夜勤", u"Day", u"day off", u"Night"});
    auto p = [](const char16_t* s) { return reinterpret_cast<LPARAM>(s); };
    struct Case
    {
        UINT msg;
        WPARAM start;
        const char16_t* what;
        LRESULT result;
    };
    // The start is the item before the first one examined, and -1 means from the top. With six
    // items, a search from 4 looks at 5, goes round to 0, 1 and 2, and finds "Day" at 3. The exact
    // search compares whole texts, so "da" fails there although it is a prefix.
    const Case cases[] = {
        {LB_FINDSTRING, WPARAM(-1), u"DAY", 3}, // a prefix, without regard to case
        {LB_FINDSTRING, 3, u"day", 4},          // searching starts after `start`
        {LB_FINDSTRING, 4, u"day", 3},          // and goes around
        {LB_FINDSTRINGEXACT, WPARAM(-1), u"DAY OFF", 4},
        {LB_FINDSTRINGEXACT, WPARAM(-1), u"da", LB_ERR},
        {LB_FINDSTRING, WPARAM(-1), u"夜", 2},
        {LB_FINDSTRING, WPARAM(-1), u"日勤", LB_ERR},
        {LB_SELECTSTRING, WPARAM(-1), u"n", 5},
        {LB_SELECTSTRING, WPARAM(-1), u"xyz", LB_ERR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(lb, c.msg, c.start, p(c.what)), c.result) << std::hex << c.msg;
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL), 5); // a failed LB_SELECTSTRING leaves the selection
    EXPECT_TRUE(spy.reports().empty());
}

TEST_F(ListBoxTest, KeysAndClicksSelectAndNotifyInOrder)
{
    ParentSpy spy;
    // Room for four rows of 13 pixels with 4 left over. LBS_NOINTEGRALHEIGHT keeps this height
    // instead of cutting it to whole rows, so the page size is known.
    HWND lb = make(spy, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 4 * 13 + 4);
    SendMessage(lb, LB_SETITEMHEIGHT, 0, 13);
    add(lb, {u"a1", u"a2", u"b1", u"b2", u"c1", u"c2", u"c3", u"d1", u"e1", u"e2"});
    SetFocus(lb);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(kId, LBN_SETFOCUS)}));
    spy.clear();
    struct Case
    {
        UINT vk;
        LRESULT sel;
        bool notifies;
    };
    // Each row starts from the selection the one before it left. Page keys move by one row less
    // than the page of 4: from 0 to 3, to 6 and back to 3. A key that cannot move further, such as
    // Up at 0 or End at 9, changes nothing and reports nothing.
    const Case cases[] = {
        {VK_DOWN, 0, true}, {VK_DOWN, 1, true},  {VK_UP, 0, true},   {VK_UP, 0, false},
        {VK_END, 9, true},  {VK_END, 9, false},  {VK_HOME, 0, true}, {VK_NEXT, 3, true}, // a page of 4
        {VK_NEXT, 6, true}, {VK_PRIOR, 3, true},
    };
    for (const Case& c : cases) {
        uitest::pressKey(c.vk);
        EXPECT_EQ(SendMessage(lb, LB_GETCURSEL), c.sel) << c.vk;
        EXPECT_EQ(spy.reports(),
                  c.notifies ? std::vector<Report>{command(kId, LBN_SELCHANGE)} : std::vector<Report>{})
            << c.vk;
        spy.clear();
    }
    // Type-ahead picks the next item that begins with the letter.
    uitest::typeText(QStringLiteral("c"));
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL), 4);
    uitest::typeText(QStringLiteral("c"));
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL), 5);
    spy.clear();

    // The keys above scrolled the list; going back to the top makes items 1 and 2 visible, as the
    // clicks need.
    SendMessage(lb, LB_SETTOPINDEX, 0);
    clickItem(lb, 2);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL), 2);
    clickItem(lb, 2); // the same item again: no change, no report
    RECT r;
    SendMessage(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    uitest::doubleClick(lb, 20, r.top + 3);
    // The first change is the click on item 2, the second the first press on item 1; the double
    // click report follows its change of selection.
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(kId, LBN_SELCHANGE), command(kId, LBN_SELCHANGE),
                                                  command(kId, LBN_DBLCLK)}));
    spy.clear();
    // By message: no reports.
    SendMessage(lb, LB_SETCURSEL, 8);
    // Item 8 has to be on show and four rows fit, so the top item cannot be before 5.
    EXPECT_GE(SendMessage(lb, LB_GETTOPINDEX), 5); // scrolled into view
    SetFocus(nullptr);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(kId, LBN_KILLFOCUS)}));

    // Without LBS_NOTIFY the parent hears nothing.
    ParentSpy quiet;
    HWND q = make(quiet, 0);
    add(q, {u"x", u"y"});
    SetFocus(q);
    clickItem(q, 1);
    uitest::pressKey(VK_UP);
    // The click and the key still worked, from item 1 up to 0; only the telling is switched off.
    EXPECT_EQ(SendMessage(q, LB_GETCURSEL), 0);
    EXPECT_TRUE(quiet.reports().empty());
}

TEST_F(ListBoxTest, MultipleAndExtendedSelection)
{
    ParentSpy spy;
    HWND multi = make(spy, LBS_NOTIFY | LBS_MULTIPLESEL, 200);
    add(multi, {u"0", u"1", u"2", u"3", u"4"});
    // Returns the selected indexes in ascending order. Eight places are more than any list in this
    // test needs, a negative result gives an empty vector, and each use also checks that
    // LB_GETSELCOUNT agrees.
    auto selected = [](HWND lb) {
        std::vector<int> items(8, -1);
        const LRESULT n =
            SendMessage(lb, LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
        items.resize(std::size_t(std::max<LRESULT>(0, n)));
        EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT), n);
        return items;
    };
    clickItem(multi, 1);
    clickItem(multi, 3);
    EXPECT_EQ(selected(multi), (std::vector<int>{1, 3}));
    clickItem(multi, 1); // toggles off
    EXPECT_EQ(selected(multi), (std::vector<int>{3}));
    // The spy is not cleared in this part, so the counts add up: three clicks make three reports,
    // the one that deselects included.
    EXPECT_EQ(spy.reportsOf({LBN_SELCHANGE}).size(), 3u);
    // The last click left the caret on item 1, so Down takes it to 2, and Space then selects that
    // item beside 3.
    uitest::pressKey(VK_DOWN); // moves the caret only
    EXPECT_EQ(selected(multi), (std::vector<int>{3}));
    uitest::pressKey(VK_SPACE);
    EXPECT_EQ(selected(multi), (std::vector<int>{2, 3}));
    EXPECT_EQ(spy.reportsOf({LBN_SELCHANGE}).size(), 4u); // Space told like a click
    // LB_SETCURSEL belongs to single selection and fails here. LB_SETSEL is the message to use,
    // with -1 for all items.
    EXPECT_EQ(SendMessage(multi, LB_SETCURSEL, 1), LB_ERR);
    SendMessage(multi, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(selected(multi), (std::vector<int>{0, 1, 2, 3, 4}));
    SendMessage(multi, LB_SETSEL, FALSE, 2);
    EXPECT_EQ(SendMessage(multi, LB_GETSEL, 2), 0);
    EXPECT_EQ(SendMessage(multi, LB_GETSEL, 9), LB_ERR);

    HWND ext = make(spy, LBS_NOTIFY | LBS_EXTENDEDSEL, 200, 200);
    add(ext, {u"0", u"1", u"2", u"3", u"4", u"5"});
    clickItem(ext, 1);
    // The plain click on 1 set the anchor, and Shift selects everything from there to the clicked
    // item.
    uitest::withKey(VK_SHIFT, [&] { clickItem(ext, 3); });
    EXPECT_EQ(selected(ext), (std::vector<int>{1, 2, 3}));
    uitest::withKey(VK_CONTROL, [&] { clickItem(ext, 5); });
    EXPECT_EQ(selected(ext), (std::vector<int>{1, 2, 3, 5}));
    clickItem(ext, 4); // a plain click selects that one alone
    EXPECT_EQ(selected(ext), (std::vector<int>{4}));
    // The anchor is now item 4. Two steps up with Shift stretch the range over 3 and 2 while the
    // anchor stays.
    uitest::withKey(VK_SHIFT, [&] { uitest::pressKey(VK_UP); });
    uitest::withKey(VK_SHIFT, [&] { uitest::pressKey(VK_UP); });
    EXPECT_EQ(selected(ext), (std::vector<int>{2, 3, 4}));
    // The caret stood at 2, the moving end of the range. Down without Shift goes to 3 and selects
    // it alone.
    uitest::pressKey(VK_DOWN);
    EXPECT_EQ(selected(ext), (std::vector<int>{3}));
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheParent)
{
    ParentSpy spy;
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    spy.other = [&](UINT msg, WPARAM, LPARAM lParam, LRESULT& r) {
        if (msg == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // The height depends on the item's data, so a height read back shows which data the
            // parent was asked about: data 7 gives 27, data 0 gives 20.
            mis->itemHeight = 20 + UINT(mis->itemData % 10);
            measured.push_back(*mis);
            r = TRUE;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            r = TRUE;
            return true;
        }
        return false;
    };
    // Fixed: measured once at creation.
    HWND fixed = make(spy, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT);
    // The one request came from creating the box, before it had any item. Adding items below must
    // not cause another, since all rows share one height.
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_EQ(measured[0].CtlType, ODT_LISTBOX);
    EXPECT_EQ(measured[0].CtlID, UINT(kId));
    EXPECT_EQ(SendMessage(fixed, LB_GETITEMHEIGHT), 20);
    add(fixed, {u"甲", u"乙"});
    EXPECT_EQ(measured.size(), 1u);
    EXPECT_EQ(text(fixed, 1), u"乙");
    SendMessage(fixed, LB_SETITEMDATA, 1, 0x55);
    SendMessage(fixed, LB_SETCURSEL, 1);
    SetFocus(fixed);
    // The box is painted here for the first time, so each of the two items is drawn once and
    // already shows the data, selection and focus set above.
    UpdateWindow(fixed);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].CtlType, ODT_LISTBOX);
    EXPECT_EQ(drawn[0].itemID, 0u);
    EXPECT_EQ(drawn[0].itemState, 0u);
    EXPECT_EQ(drawn[1].itemID, 1u);
    EXPECT_EQ(drawn[1].itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(drawn[1].itemState, ODS_SELECTED | ODS_FOCUS);
    EXPECT_EQ(drawn[1].itemData, 0x55u);
    EXPECT_EQ(drawn[1].hwndItem, fixed);
    EXPECT_EQ(drawn[1].rcItem.top, 20);
    EXPECT_EQ(drawn[1].rcItem.bottom, 40);

    // Variable: each item measured as it comes, with its data; without strings the data is the item.
    measured.clear();
    HWND var = make(spy, LBS_OWNERDRAWVARIABLE);
    EXPECT_TRUE(measured.empty());
    // Without LBS_HASSTRINGS the value passed is kept as the item's data and not read as a pointer
    // to text.
    for (LPARAM d : {3, 7, 1})
        SendMessage(var, LB_ADDSTRING, 0, d);
    ASSERT_EQ(measured.size(), 3u);
    EXPECT_EQ(measured[1].itemID, 1u);
    EXPECT_EQ(measured[1].itemData, 7u);
    EXPECT_EQ(SendMessage(var, LB_GETITEMHEIGHT, 1), 27);
    EXPECT_EQ(SendMessage(var, LB_GETITEMDATA, 2), 1);
    EXPECT_EQ(SendMessage(var, LB_FINDSTRING, WPARAM(-1), 7), 1); // by data
    RECT r;
    SendMessage(var, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // The heights are 20 plus the data: 23, 27 and 21. Item 2 therefore starts at 50, and the
    // point at y 30 falls into item 1, which covers 23 to 49.
    EXPECT_EQ(r.top, 23 + 27);
    EXPECT_EQ(SendMessage(var, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 30)), MAKELRESULT(1, 0));
}

TEST_F(ListBoxTest, IntegralHeightScrollingAndHitTesting)
{
    ParentSpy spy;
    HWND lb = make(spy, WS_VSCROLL | WS_BORDER, 100);
    const int h = itemHeight(lb);
    ASSERT_GT(h, 0);
    RECT c;
    GetClientRect(lb, &c);
    EXPECT_EQ(rectHeight(c) % h, 0); // whole items only
    const int visible = rectHeight(c) / h;
    // The items run from 0 to visible + 4. With a page of visible rows, the last top index that
    // still fills the box is 5.
    for (int i = 0; i < visible + 5; ++i)
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(QString::number(i).utf16()));
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
    EXPECT_EQ(si.nMax, visible + 4);
    EXPECT_EQ(si.nPage, UINT(visible));

    SendMessage(lb, LB_SETTOPINDEX, 100 - 99); // 1
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX), 1);
    SendMessage(lb, LB_SETTOPINDEX, visible + 4); // past the last page: cut
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX), 5);
    EXPECT_EQ(GetScrollPos(lb, SB_VERT), 5);
    SendMessage(lb, WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX), 4);
    SendMessage(lb, WM_VSCROLL, SB_TOP);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX), 0);
    // The wanted position travels in the high word of wParam, beside the scroll code.
    SendMessage(lb, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3));
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX), 3);
    RECT r;
    SendMessage(lb, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r));
    // Item 3 is at the top, so item 4 is the second row and starts one row height down.
    EXPECT_EQ(r.top, h);
    EXPECT_EQ(SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, WORD(h + 1))), MAKELRESULT(4, 0));
    SendMessage(lb, LB_SETTOPINDEX, 5);
    // A point below the client area gives the nearest item, here the last, and sets the high word
    // to 1 to say that it lies outside.
    EXPECT_EQ(SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 500)), MAKELRESULT(WORD(visible + 4), 1));
    SetFocus(lb);
    uitest::pressKey(VK_HOME);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX), 0);
}

TEST_F(ListBoxTest, PaintsTheSelectedRowHighlighted)
{
    ParentSpy spy;
    HWND lb = make(spy, LBS_NOINTEGRALHEIGHT);
    add(lb, {u"一", u"二", u"三"});
    SendMessage(lb, LB_SETCURSEL, 1);
    UpdateWindow(lb);
    const int h = itemHeight(lb);
    RECT c;
    GetClientRect(lb, &c);
    const int x = rectWidth(c) - 3; // right of any text
    EXPECT_EQ(surfacePixel(lb, x, h / 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(surfacePixel(lb, x, h + h / 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(surfacePixel(lb, x, 2 * h + h / 2), GetSysColor(COLOR_WINDOW));
    // Some text of the selected row is drawn in the highlight text colour.
    bool sawText = false;
    // The scan covers the selected row only and stops at the first match. One pixel of the exact
    // text colour is enough, since the edges of letters may be blended.
    for (int px = 0; px < rectWidth(c) && !sawText; ++px)
        for (int py = h; py < 2 * h && !sawText; ++py)
            sawText = surfacePixel(lb, px, py) == GetSysColor(COLOR_HIGHLIGHTTEXT);
    EXPECT_TRUE(sawText);
    // An index of -1 clears the selection, and the row must then be painted in the window colour
    // again.
    SendMessage(lb, LB_SETCURSEL, WPARAM(-1));
    UpdateWindow(lb);
    EXPECT_EQ(surfacePixel(lb, x, h + h / 2), GetSysColor(COLOR_WINDOW));
}

TEST_F(ListBoxTest, AParentThatEmptiesTheListWhileMeasuringLeavesTheNewItemInPlace)
{
    ParentSpy spy;
    HWND lb = make(spy, LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_SORT);
    add(lb, {u"a", u"b", u"c"});
    bool emptying = true;
    spy.other = [&](UINT msg, WPARAM, LPARAM lParam, LRESULT& r) {
        if (msg != WM_MEASUREITEM)
            return false;
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 21;
        // The exchange makes this happen once. The list is emptied from inside LB_ADDSTRING, while
        // the box waits for the height of the new item and has already worked out its place.
        if (std::exchange(emptying, false))
            SendMessage(lb, LB_RESETCONTENT);
        r = TRUE;
        return true;
    };
    // In the sorted list a, b, c the new item would have gone to 3. After the emptying the only
    // valid place is 0, and the height answered must still reach the item.
    EXPECT_EQ(SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"d")), 0);
    EXPECT_EQ(texts(lb), std::vector<std::u16string>{u"d"});
    EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0), 21);

    // Asking for the selected items without a buffer is an error, not a write through nothing.
    HWND multi = make(spy, LBS_MULTIPLESEL | LBS_HASSTRINGS);
    add(multi, {u"x"});
    SendMessage(multi, LB_SETSEL, TRUE, 0);
    EXPECT_EQ(SendMessage(multi, LB_GETSELITEMS, 4, 0), LB_ERR);
}

TEST_F(ListBoxTest, RowsTakeTheirFontsHeightWithAPixelAboveAndBelowSoJapaneseRowsDoNotTouch)
{
    ParentSpy spy;
    // The expected heights come from each font's own metrics and not from fixed numbers, so they
    // hold whatever face the system supplies for a name.
    const Font system;
    const Font small(makeLogFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    const Font large(makeLogFont(QStringLiteral("IPAGothic"), 20));
    struct Case
    {
        const char* what;
        const Font* font; // null: none set
        int height;
    };
    const Case cases[] = {
        {"the system font", nullptr, int(system.metrics().tmHeight) + 2},
        {"a stored face at 12 pixels", &small, int(small.metrics().tmHeight) + 2},
        {"a face at 20 pixels", &large, int(large.metrics().tmHeight) + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND lb = make(spy, LBS_NOINTEGRALHEIGHT, 100);
        // The box is given a pointer to the Font. The fonts are declared outside the loop, so they
        // live longer than each box that uses them.
        if (c.font)
            SendMessage(lb, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), TRUE);
        add(lb, {u"勤務表", u"曜日番号", u"勤務表"});
        EXPECT_EQ(itemHeight(lb), c.height);
        RECT second;
        SendMessage(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
        EXPECT_EQ(second.top, c.height);
        // Between the ink of one row and the next lies a line of background.
        UpdateWindow(lb);
        const QImage img = uitest::renderToImage(lb);
        // Collects the pixel rows from top to bottom that hold at least one dark pixel in the
        // first 100 columns. Nothing is selected in the box, so dark means text. The inner loop
        // stops at the first hit, so a row is listed once.
        const auto inkRows = [&](int top, int bottom) {
            std::vector<int> rows;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < 100; ++x)
                    if (qGray(img.pixel(x, y)) < 160) {
                        rows.push_back(y);
                        break;
                    }
            return rows;
        };
        const std::vector<int> first = inkRows(0, c.height), next = inkRows(c.height, 2 * c.height);
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(next.empty());
        // Needs at least one empty row between: ink that ends at 14 passes if the next starts at
        // 16 and fails if it starts at 15.
        EXPECT_LT(first.back() + 1, next.front()) << "the rows' ink touches";
        DestroyWindow(lb);
    }
}

TEST_F(ListBoxTest, IndexesSizesAndPointsAtTheEndsOfTheirRanges)
{
    ParentSpy spy;
    HWND lb = make(spy, 0);
    auto p = [](const char16_t* s) { return reinterpret_cast<LPARAM>(s); };
    EXPECT_EQ(SendMessage(lb, LB_GETCARETINDEX), LB_ERR); // an empty list has no caret
    add(lb, {u"a1", u"a2", u"b"});
    // Inserting at the count appends; one past it fails and inserts nothing.
    EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 3, p(u"c")), 3);
    EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 5, p(u"x")), LB_ERR);
    EXPECT_EQ(texts(lb), (std::vector<std::u16string>{u"a1", u"a2", u"b", u"c"}));

    // The selection stays on its item when one comes in at its place or goes just before it.
    SendMessage(lb, LB_SETCURSEL, 2);
    // The new item takes place 2 and pushes "b" to 3, with the selection on it. The deletion that
    // follows brings both back to 2.
    SendMessage(lb, LB_INSERTSTRING, 2, p(u"n"));
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL), 3);
    SendMessage(lb, LB_DELETESTRING, 2);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL), 2);
    EXPECT_EQ(text(lb, 2), u"b");

    RECT client;
    GetClientRect(lb, &client);
    RECT r;
    struct Case
    {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT result;
    };
    // The list is a1, a2, b, c here. The height rows depend on their order: 255 is the largest
    // accepted, 256 is refused and leaves 255 in place, and 20 is set for the two point tests. The
    // client area ends before client.right, so that column counts as outside while the one before
    // it is inside.
    const Case cases[] = {
        {LB_FINDSTRING, 4, p(u"a"), 0}, // a start at the count searches from the top
        {LB_FINDSTRING, 3, p(u"a"), 0}, // from the last item it goes around
        {LB_FINDSTRING, 0, p(u"a"), 1},
        {LB_GETITEMRECT, 3, LPARAM(&r), 1},
        {LB_GETITEMRECT, 4, LPARAM(&r), LB_ERR},
        {LB_SETTOPINDEX, 4, 0, LB_ERR},
        {LB_GETTOPINDEX, 0, 0, 0},
        {LB_SETITEMHEIGHT, 0, 0, LB_ERR},
        {LB_SETITEMHEIGHT, 0, 255, LB_OKAY},
        {LB_SETITEMHEIGHT, 0, 256, LB_ERR},
        {LB_GETITEMHEIGHT, 0, 0, 255},
        {LB_SETITEMHEIGHT, 0, 20, LB_OKAY},
        {LB_ITEMFROMPOINT, 0, MAKELPARAM(WORD(client.right - 1), 5), MAKELRESULT(0, 0)},
        {LB_ITEMFROMPOINT, 0, MAKELPARAM(WORD(client.right), 5), MAKELRESULT(0, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(lb, c.msg, c.w, c.l), c.result) << std::hex << c.msg << " " << std::dec << c.w;

    // LB_GETSELITEMS writes no more indexes than it was given room for.
    HWND multi = make(spy, LBS_MULTIPLESEL, 100, 200);
    add(multi, {u"0", u"1", u"2"});
    SendMessage(multi, LB_SETSEL, TRUE, -1);
    int out[3] = {-1, -1, -1};
    // Three items are selected but there is room for two. The result is the number written, and
    // the last slot keeps its -1.
    EXPECT_EQ(SendMessage(multi, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(out)), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], -1);
    EXPECT_TRUE(spy.reports().empty());
}

} // namespace listboxtest
