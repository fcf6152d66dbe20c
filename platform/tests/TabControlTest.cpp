/*
 * Drives the tab control through window messages, clicks and key presses, and checks its
 * selection, texts, geometry and pixels. The fixture gives each test a fresh control with four
 * tabs under a ParentSpy, which records the notifications sent to the parent and can answer them.
 * A click or an arrow key that would change the selection sends TCN_SELCHANGING first, and
 * TCN_SELCHANGE follows if the parent answered 0 and the tab still exists; changes by message send
 * neither. Tests therefore set their starting state by message and then look at what the spy
 * recorded.
 */
#include "platform/controls/TabControl.h"
#include "platform/controls/Button.h"
#include "platform/windows/Input.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the test files of an area compile together as one unit.
namespace tabcontroltest {

using namespace plat;
using uitest::notify;
using uitest::ParentSpy;
using uitest::Report;

namespace {

class TabControlTest : public ::testing::Test
{
  public:
    // The classes are registered before CreateWindowEx looks up WC_TABCONTROL, and a mouse capture
    // left by an earlier test is let go.
    void SetUp() override
    {
        registerStandardControls();
        ReleaseCapture();
        spy = std::make_unique<ParentSpy>(400, 200);
        tab = CreateWindowEx(0, WC_TABCONTROL, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 300, 150,
                             *spy, idAsMenu(2087), nullptr, nullptr);
        ASSERT_TRUE(tab);
        for (const char16_t* text : {u"エンジン", u"条件", u"帳票", u"ツール"})
            insert(int(SendMessage(tab, TCM_GETITEMCOUNT)), text);
    }
    // Answers the index the tab got, which is not `at` when that lies past the end: with five
    // tabs, insert(99, ...) gives 5.
    int insert(int at, const char16_t* text, LPARAM param = 0)
    {
        TCITEM item;
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<LPWSTR>(text);
        item.lParam = param;
        return int(SendMessage(tab, TCM_INSERTITEM, WPARAM(at), reinterpret_cast<LPARAM>(&item)));
    }
    RECT itemRect(int i) const
    {
        RECT r{};
        SendMessage(tab, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    POINT middle(int i) const
    {
        const RECT r = itemRect(i);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    int cur() const { return int(SendMessage(tab, TCM_GETCURSEL)); }
    std::vector<Report> tabReports() const { return spy->reportsOf({TCN_SELCHANGING, TCN_SELCHANGE}); }

    std::unique_ptr<ParentSpy> spy;
    HWND tab = nullptr;
};

// The order matters: the parent is asked before it is told.
const std::vector<Report> kAskedAndChanged{notify(2087, TCN_SELCHANGING), notify(2087, TCN_SELCHANGE)};
const std::vector<Report> kAskedOnly{notify(2087, TCN_SELCHANGING)};

} // namespace

TEST_F(TabControlTest, UserChangesAskTheParentFirstAndMessagesChangeSilently)
{
    struct Case
    {
        const char* what;
        std::function<void(TabControlTest&)> act;
        int startAt;
        LRESULT answer; // to TCN_SELCHANGING
        int expectedSel;
        std::vector<Report> expected;
    };
    // i is captured by value because the returned action runs after clickOn has returned; the
    // tab's middle is worked out only then.
    const auto clickOn = [](int i) {
        return [i](TabControlTest& t) { uitest::click(t.tab, t.middle(i).x, t.middle(i).y); };
    };
    const auto key = [](UINT vk) {
        return [vk](TabControlTest& t) {
            SetFocus(t.tab);
            uitest::pressKey(vk);
        };
    };
    // An answer of 1 refuses the change, and the selection stays. Clicks on the selected tab or
    // the panel and arrows beyond either end send nothing, so the parent isn't even asked.
    const Case cases[] = {
        {"click on another tab", clickOn(2), 0, 0, 2, kAskedAndChanged},
        {"click refused", clickOn(2), 0, 1, 0, kAskedOnly},
        {"click on the selected tab", clickOn(1), 1, 0, 1, {}},
        {"click on the panel", [](TabControlTest& t) { uitest::click(t.tab, 150, 100); }, 1, 0, 1, {}},
        {"right arrow", key(VK_RIGHT), 1, 0, 2, kAskedAndChanged},
        {"left arrow", key(VK_LEFT), 1, 0, 0, kAskedAndChanged},
        {"left arrow refused", key(VK_LEFT), 1, 1, 1, kAskedOnly},
        {"left arrow on the first tab", key(VK_LEFT), 0, 0, 0, {}},
        {"right arrow on the last tab", key(VK_RIGHT), 3, 0, 3, {}},
        {"TCM_SETCURSEL", [](TabControlTest& t) { SendMessage(t.tab, TCM_SETCURSEL, 3); }, 0, 0, 3, {}},
    };
    for (const Case& c : cases) {
        SendMessage(tab, TCM_SETCURSEL, WPARAM(c.startAt));
        spy->answer(TCN_SELCHANGING, c.answer);
        // -2 is neither a tab nor the -1 of no selection, so a TCN_SELCHANGE that never came can't
        // pass for a right value.
        int selSeenAtChange = -2;
        spy->answer(TCN_SELCHANGE, [&](NMHDR*) {
            selSeenAtChange = cur();
            return LRESULT(0);
        });
        // Cleared after the setup and just before the action, so that only the action's reports
        // are compared.
        spy->clear();
        c.act(*this);
        EXPECT_EQ(cur(), c.expectedSel) << c.what;
        EXPECT_EQ(tabReports(), c.expected) << c.what;
        if (c.expected == kAskedAndChanged) {
            EXPECT_EQ(selSeenAtChange, c.expectedSel) << c.what; // the change is in place when reported
        }
    }
    // Tells a dialog to leave the arrow keys to the control instead of moving the focus with them.
    EXPECT_EQ(SendMessage(tab, WM_GETDLGCODE) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(TabControlTest, ItemsAreInsertedReadChangedAndDeleted)
{
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT), 4);
    EXPECT_EQ(cur(), 0); // the first tab inserted was selected
    SendMessage(tab, TCM_SETCURSEL, 1);

    // Inserting before the selected tab keeps the same tab selected; past the end appends.
    EXPECT_EQ(insert(0, u"先頭", 7), 0);
    EXPECT_EQ(cur(), 2);
    EXPECT_EQ(insert(99, u"末尾"), 5);

    WCHAR buf[4]{};
    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = buf;
    // The size counts the terminator: 4 leaves room for three characters of エンジン, which is now at
    // index 1 behind the inserted tab.
    item.cchTextMax = 4;
    ASSERT_TRUE(SendMessage(tab, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(QString::fromUtf16(buf), QString::fromUtf16(u"エンジ")); // cut to the buffer
    SendMessage(tab, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.lParam, 7);

    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(u"今４週の例");
    SendMessage(tab, TCM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
    WCHAR longer[16]{};
    item.pszText = longer;
    item.cchTextMax = 16;
    SendMessage(tab, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(QString::fromUtf16(longer), QString::fromUtf16(u"今４週の例"));
    EXPECT_FALSE(SendMessage(tab, TCM_GETITEM, 6, reinterpret_cast<LPARAM>(&item)));

    struct Case
    {
        int deleteAt;
        int selBefore;
        int selAfter;
        int countAfter;
    };
    // The cases build on each other and start with six tabs. Deleting 0 with 2 selected moves the
    // selection to 1; deleting 3 behind tab 1 leaves it; deleting the selected tab 1 gives -1. The
    // last three indexes name no tab, so three tabs remain.
    const Case cases[] = {{0, 2, 1, 5}, {3, 1, 1, 4}, {1, 1, -1, 3},
                          {9, 0, 0, 3}, {3, 0, 0, 3}, {-1, 0, 0, 3}};
    for (const Case& c : cases) {
        SendMessage(tab, TCM_SETCURSEL, WPARAM(c.selBefore));
        SendMessage(tab, TCM_DELETEITEM, WPARAM(c.deleteAt));
        EXPECT_EQ(cur(), c.selAfter) << c.deleteAt;
        EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT), c.countAfter) << c.deleteAt;
    }
    // Three tabs are left, so 3 is the first index outside; each failed call answers -1 and keeps
    // tab 0 selected.
    for (WPARAM outside : {WPARAM(3), WPARAM(5), WPARAM(-1)}) {
        EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, outside), -1) << int(outside) << ": no such tab";
        EXPECT_EQ(cur(), 0);
    }
    RECT r{};
    EXPECT_FALSE(SendMessage(tab, TCM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)))
        << "one past the last tab";
    EXPECT_TRUE(SendMessage(tab, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r))) << "the last tab";
    SendMessage(tab, TCM_DELETEALLITEMS);
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT), 0);
    EXPECT_EQ(cur(), -1);
    // Nothing in this test came from the user, so no notification may have been sent, not even for
    // deleting the selected tab.
    EXPECT_TRUE(spy->reports().empty());
}

TEST_F(TabControlTest, IndexesAtTheEndsOfTheTabs)
{
    // A selection by message answers the one before; -1 and the count select nothing.
    EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 2), 0);
    EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 3), 2);
    EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, WPARAM(-1)), -1);
    EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 4), -1);
    EXPECT_EQ(cur(), 3);
    // A tab inserted at the selected tab's place pushes it on.
    EXPECT_EQ(insert(3, u"間"), 3);
    EXPECT_EQ(cur(), 4);
    RECT r{};
    EXPECT_TRUE(SendMessage(tab, TCM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r)));
    EXPECT_FALSE(SendMessage(tab, TCM_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r)));
    EXPECT_FALSE(SendMessage(tab, TCM_DELETEITEM, 5));
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT), 5);
    EXPECT_TRUE(SendMessage(tab, TCM_DELETEITEM, 4));
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT), 4);
    EXPECT_EQ(cur(), -1);
    EXPECT_TRUE(spy->reports().empty());
}

TEST_F(TabControlTest, GeometryHitTestsAndTheDisplayArea)
{
    const RECT r0 = itemRect(0), r1 = itemRect(1);
    EXPECT_EQ(r0.top, r1.top);
    EXPECT_EQ(r0.right, r1.left); // side by side in one row
    EXPECT_GT(rectWidth(r1), 0);

    struct Case
    {
        POINT pt;
        int index;
        UINT flags;
    };
    // The last case lies 5 pixels right of the last tab, still at the height of the strip, and
    // counts as nowhere just like the panel.
    const Case cases[] = {
        {middle(0), 0, TCHT_ONITEMLABEL},
        {middle(3), 3, TCHT_ONITEMLABEL},
        {POINT{150, 100}, -1, TCHT_NOWHERE},
        {POINT{itemRect(3).right + 5, middle(3).y}, -1, TCHT_NOWHERE},
    };
    for (const Case& c : cases) {
        TCHITTESTINFO info;
        info.pt = c.pt;
        EXPECT_EQ(SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.index) << c.pt.x;
        EXPECT_EQ(info.flags, c.flags) << c.pt.x;
    }

    // The display area lies inside the panel below the strip; converting back gives the window.
    RECT rc{0, 0, 300, 150};
    // FALSE turns a window rectangle into the display area, TRUE a display area into the window
    // rectangle that would hold it; the round trip must lose no pixel.
    SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rc));
    EXPECT_GT(rc.top, r0.bottom);
    EXPECT_GT(rc.left, 0);
    EXPECT_LT(rc.right, 300);
    EXPECT_LT(rc.bottom, 150);
    SendMessage(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&rc));
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 300);
    EXPECT_EQ(rc.bottom, 150);
}

TEST_F(TabControlTest, TheSelectedTabIsRaisedAndJoinsThePanel)
{
    SendMessage(tab, TCM_SETCURSEL, 1);
    const RECT r0 = itemRect(0), r1 = itemRect(1);
    const int x0 = (r0.left + r0.right) / 2, x1 = (r1.left + r1.right) / 2;
    const COLORREF face = GetSysColor(COLOR_3DFACE), light = GetSysColor(COLOR_3DHILIGHT);
    struct Case
    {
        const char* what;
        int x, y;
        COLORREF colour;
    };
    // The selected tab is drawn one pixel above its reported rectangle: r1.top - 1 is light while
    // r0.top - 1 is still face. Below the strip it is the other way round, since the panel's light
    // edge is broken under the selected tab.
    const Case cases[] = {
        {"selected tab's top edge, raised above the others", x1, r1.top - 1, light},
        {"above an unselected tab", x0, r0.top - 1, face},
        {"unselected tab's top edge", x0, r0.top + 1, light},
        {"panel edge under an unselected tab", x0, r0.bottom + 1, light},
        {"no panel edge under the selected tab", x1, r1.bottom + 1, face},
        {"panel's left edge", 1, 100, light},
        {"panel's inside", 150, 100, face},
    };
    // Finishes the pending paint, since the pixels are read from the drawn surface.
    UpdateWindow(tab);
    for (const Case& c : cases)
        EXPECT_EQ(surfacePixel(tab, c.x, c.y), c.colour) << c.what;

    // The parent can have the panel printed into a DC of its own, as transparent labels do.
    Bitmap bmp(300, 150);
    Dc mem;
    mem.selectBitmap(bmp);
    // The fill shows whether printing drew at all: an untouched pixel would still read RGB(1, 2,
    // 3).
    mem.fillRect(RECT{0, 0, 300, 150}, RGB(1, 2, 3));
    SendMessage(tab, WM_PRINT, reinterpret_cast<WPARAM>(&mem), PRF_CLIENT);
    EXPECT_EQ(mem.getPixel(x1, r1.top - 1), light);
    EXPECT_EQ(mem.getPixel(150, 100), face);
}

TEST_F(TabControlTest, TabsDeletedWhileTheParentIsAskedAreNotSelected)
{
    struct Case
    {
        const char* what;
        int clicked;
        int deleted; // -1: every tab
        int expectedSel;
    };
    const Case cases[] = {
        {"the clicked tab deleted", 3, 3, 0},
        {"every tab deleted", 2, -1, -1},
    };
    for (const Case& c : cases) {
        // The previous case deleted tabs, so each one starts again from four with the first
        // selected.
        SendMessage(tab, TCM_DELETEALLITEMS);
        for (const char16_t* text : {u"エンジン", u"条件", u"帳票", u"ツール"})
            insert(int(SendMessage(tab, TCM_GETITEMCOUNT)), text);
        SendMessage(tab, TCM_SETCURSEL, 0);
        const POINT at = middle(c.clicked);
        // Deletes tabs in the middle of the click and then answers 0, which allows the change; the
        // control has to look at its tabs again before it selects.
        spy->answer(TCN_SELCHANGING, [&](NMHDR*) {
            if (c.deleted < 0)
                SendMessage(tab, TCM_DELETEALLITEMS);
            else
                SendMessage(tab, TCM_DELETEITEM, WPARAM(c.deleted));
            return LRESULT(0);
        });
        spy->clear();
        uitest::click(tab, at.x, at.y);
        EXPECT_EQ(cur(), c.expectedSel) << c.what;
        EXPECT_LT(cur(), SendMessage(tab, TCM_GETITEMCOUNT)) << c.what;
        // The change was allowed but could not happen, so TCN_SELCHANGE must not follow.
        EXPECT_EQ(tabReports(), kAskedOnly) << c.what;
        // Paints the control with the tabs it has left, none at all in the second case.
        UpdateWindow(tab);
    }
}

} // namespace tabcontroltest
