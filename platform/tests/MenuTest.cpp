/*
 * Opens popup menus through Windows-style menu calls and checks item lookup, picking by mouse and
 * key, owner drawing and cascading submenus. A test queues steps in a uitest::MenuScript before it
 * calls TrackPopupMenu; the steps run while that call is tracking the menu, so their checks come
 * before the one on its return value. Messages to the test windows are gathered in the shared
 * log(), and its handler lets a test act as the owner and change or destroy a menu in the middle
 * of a message. Both log and handler outlive a test, so the fixture resets them around each one.
 */
#include "TestWindows.h"

#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/menus/OwnerDrawnItems.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <map>

// A namespace of its own: the test files of an area compile together as one unit.
namespace menucases {

using namespace plat;
using namespace testwin;

namespace {

// Supplies a popup of four items: two plain ones at positions 0 and 1, a separator at 2 and a
// grayed item at 3. Tests that append an item count on finding it at position 4.
class MenuTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The log is shared by the tests, so entries left from an earlier one would upset the
        // message counts checked here.
        log().clear();
        log().handler = nullptr;
        registerLogClass(u"TestLog");
        menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 0x10001, u"切り取り(&T)");
        AppendMenu(menu, MF_STRING, 0x10002, u"コピー(&C)");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING | MF_GRAYED, 0x10003, u"貼り付け(&P)");
    }
    void TearDown() override
    {
        // Destroys attached submenus along with the menu. A test whose menu is already destroyed
        // sets the member to null first, so that no stale handle is destroyed a second time.
        DestroyMenu(menu);
        // Handlers capture locals of a test body by reference and must not be called once that
        // body has returned.
        log().handler = nullptr;
    }
    HMENU menu = nullptr;
};

} // namespace

// Edits one menu step by step, so each position expected below depends on the insertions and
// deletions before it. Adding a step in the middle shifts the numbers that follow.
TEST_F(MenuTest, ItemsByCommandAndByPosition)
{
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetMenuItemID(menu, 1), 0x10002u); // full 32-bit ids
    // By command, the new item goes in front of the item named: 0x10004 takes position 1 and
    // 0x10002 moves to 2.
    EXPECT_TRUE(InsertMenu(menu, 0x10002, MF_BYCOMMAND | MF_STRING, 0x10004, u"複写"));
    EXPECT_EQ(GetMenuItemID(menu, 1), 0x10004u);
    EXPECT_TRUE(InsertMenu(menu, 99, MF_BYPOSITION | MF_STRING, 0x10005, u"末尾")); // past the end appends
    EXPECT_EQ(GetMenuItemID(menu, GetMenuItemCount(menu) - 1), 0x10005u);
    // An unknown command id has no such fallback to the end: the insertion fails.
    EXPECT_FALSE(InsertMenu(menu, 0x7777, MF_BYCOMMAND, 1, u"x"));

    // The call answers the state before the change, so the first reports unchecked and the second
    // reports the check mark that the first one set.
    EXPECT_EQ(CheckMenuItem(menu, 0x10002, MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 0x10002, MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(menu, 0x10003, MF_ENABLED), UINT(MF_GRAYED));
    // An item that is not there answers UINT(-1), which cannot be confused with MF_ENABLED, whose
    // value is 0.
    EXPECT_EQ(EnableMenuItem(menu, 0x7777, MF_GRAYED), UINT(-1));
    EXPECT_TRUE(SetMenuDefaultItem(menu, 0x10001, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 0x10001u);
    // The second argument chooses the form of the answer: FALSE gives the id 0x10001, TRUE gives
    // its position, which is 0.
    EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 0u);
    EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MFS_DEFAULT);
    // The separator began at position 2 and was pushed to 3 by the insertion of 0x10004 before it.
    EXPECT_TRUE(GetMenuState(menu, 3, MF_BYPOSITION) & MF_SEPARATOR);

    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 0x20001, u"下位");
    // With MF_POPUP the id argument carries the submenu's handle, and from here on the submenu
    // belongs to the menu.
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"その他");
    EXPECT_EQ(GetSubMenu(menu, GetMenuItemCount(menu) - 1), sub);
    // A popup item has no command id of its own to report, so the answer is UINT(-1), the same as
    // for a missing item.
    EXPECT_EQ(GetMenuItemID(menu, GetMenuItemCount(menu) - 1), UINT(-1));
    EXPECT_EQ(menuString(menu, 0x20001, MF_BYCOMMAND), u"下位"); // found through the submenu
    // A popup item's state tells how many items its submenu has; the default is the menu's own.
    EXPECT_EQ((GetMenuState(menu, UINT(GetMenuItemCount(menu) - 1), MF_BYPOSITION) >> 8) & 0xFF, 1u);
    // Lookup by command reaches into the submenu, but setting a default does not: the call fails
    // and the earlier default 0x10001 stays.
    EXPECT_FALSE(SetMenuDefaultItem(menu, 0x20001, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 0x10001u);
    EXPECT_TRUE(DeleteMenu(menu, GetMenuItemCount(menu) - 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub)); // deleting a submenu item destroys the submenu
    // The handle is dead by now; asking for its count must report failure as -1 and not 0, which
    // would mean an empty menu.
    EXPECT_EQ(GetMenuItemCount(sub), -1);
    EXPECT_TRUE(DeleteMenu(menu, 0x10004, MF_BYCOMMAND));
    // With 0x10004 gone the menu is 0x10001, 0x10002, the separator, 0x10003 and 0x10005, five
    // items in all.
    EXPECT_EQ(GetMenuItemID(menu, 1), 0x10002u);

    // Positions run from 0 to the count less one; the count itself names no item.
    EXPECT_TRUE(InsertMenu(menu, 1, MF_BYPOSITION | MF_STRING, 0x10006, u"中"));
    EXPECT_EQ(GetMenuItemID(menu, 1), 0x10006u);
    EXPECT_EQ(GetMenuItemID(menu, 2), 0x10002u);
    // The insertion at 1 makes six items, so n is 6: position 5 is the last valid one and position
    // 6 must fail in each call below.
    const UINT n = UINT(GetMenuItemCount(menu));
    EXPECT_EQ(GetMenuItemID(menu, int(n) - 1), 0x10005u);
    EXPECT_EQ(GetMenuItemID(menu, int(n)), UINT(-1));
    EXPECT_EQ(GetSubMenu(menu, int(n)), nullptr);
    EXPECT_EQ(GetMenuState(menu, n, MF_BYPOSITION), UINT(-1));
    EXPECT_EQ(EnableMenuItem(menu, n, MF_BYPOSITION | MF_GRAYED), UINT(-1));
    EXPECT_FALSE(DeleteMenu(menu, n, MF_BYPOSITION));
    // The refused calls must not have changed the menu either, so the count is still 6.
    EXPECT_EQ(GetMenuItemCount(menu), int(n));
    // The place of an item just deleted from the end names nothing either.
    EXPECT_TRUE(DeleteMenu(menu, n - 1, MF_BYPOSITION));
    // Five items are left, so position 5, valid a moment ago, is now one past the end.
    EXPECT_EQ(GetMenuItemID(menu, int(n) - 1), UINT(-1));
}

// Opens the same menu four times, and each opening uses up one queued step: a click on item 1, a
// cancel, a try at the grayed item, and an access key.
TEST_F(MenuTest, ReturnCommandFormAnswersThePickedIdAndSendsNoCommand)
{
    Owned owner(makeTopLevel(200, 200));
    uitest::MenuScript script;
    script.clickItem(1).cancel();
    // A grayed item cannot be picked: the menu stays open.
    script.then([](HMENU m, HWND window) {
        RECT r;
        // Item rectangles are in screen coordinates while clicks are given in client coordinates,
        // hence the conversion before the click.
        ASSERT_TRUE(GetMenuItemRect(window, m, 3, &r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(window, &p);
        uitest::click(window, p.x, p.y);
        EXPECT_EQ(openMenuWindow(), window);
        // The menu is still open after the refused click, so the step has to end it; otherwise the
        // tracking call would not return. Ended this way, it answers 0.
        EndMenu();
    });
    script.then([](HMENU, HWND) { uitest::pressKey('T'); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0x10002u);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0u);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0u);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0x10001u); // mnemonic
    // Lets posted messages arrive before the log is read, so the check below covers a posted
    // WM_COMMAND as well as a sent one.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log().messages(owner, {WM_COMMAND}).empty());
    // Four openings with three messages each make 12: a cancelled menu notifies its owner just as
    // a picked one does.
    EXPECT_EQ(log().messages(owner, {WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP}).size(), 12u);
}

// The appended item at position 4 has the same access key as the one at position 1, so a press can
// only choose between them and Enter has to confirm.
TEST_F(MenuTest, AnAccessKeySeveralItemsShareMovesTheHighlightAmongThemAndRunsNone)
{
    Owned owner(makeTopLevel(200, 200));
    AppendMenu(menu, MF_STRING, 0x10004, u"チェック(&C)"); // shares C with コピー(&C)
    uitest::MenuScript script;
    script.then([&](HMENU, HWND window) {
        uitest::pressKey('C');
        EXPECT_EQ(openMenuWindow(), window) << "a shared key runs nothing";
        EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_HILITE);
        uitest::pressKey('C');
        EXPECT_TRUE(GetMenuState(menu, 4, MF_BYPOSITION) & MF_HILITE);
        EXPECT_FALSE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_HILITE);
        uitest::pressKey('C'); // round again to the first
        EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_HILITE);
        // The fourth press: the highlight has gone 1, 4, 1 and now 4, so Enter picks 0x10004, the
        // item at position 4.
        uitest::pressKey('C');
        uitest::pressKey(VK_RETURN);
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0x10004u);
}

// Without TPM_RETURNCMD the choice reaches the owner as a message. The test also checks that keys
// and clicks in the menu leave the owner active.
TEST_F(MenuTest, CommandFormPostsTheCommandAndMenusNeverTakeActivation)
{
    Owned owner(makeTopLevel(200, 200));
    SetActiveWindow(owner);
    uitest::MenuScript script;
    script.then([&](HMENU, HWND window) {
        // Nothing is highlighted when the menu opens: the first Down lights position 0 and the
        // second position 1.
        uitest::pressKey(VK_DOWN);
        uitest::pressKey(VK_DOWN);
        EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_HILITE);
        EXPECT_EQ(GetActiveWindow(), owner.hwnd);
        RECT r;
        GetMenuItemRect(window, menu, 0, &r);
        uitest::click(window, 2, 2 + (r.bottom - r.top)); // a click on the menu keeps it active
        EXPECT_EQ(GetActiveWindow(), owner.hwnd);
        uitest::pressKey(VK_RETURN);
    });
    // In this form the return value only tells success; the id of the picked item is found in the
    // WM_COMMAND message.
    EXPECT_EQ(TrackPopupMenu(menu, 0, 50, 50, 0, owner, nullptr), UINT(TRUE));
    EXPECT_TRUE(log().messages(owner, {WM_COMMAND}).empty()); // posted, not sent
    QCoreApplication::processEvents();
    ASSERT_EQ(log().messages(owner, {WM_COMMAND}).size(), 1u);
    for (const Entry& e : log().entries) {
        if (e.hwnd == owner.hwnd && e.msg == WM_COMMAND) {
            // This compares the low word only, which is 2 for 0x10002. That the upper bits arrive
            // too is checked with the submenu's command further down.
            EXPECT_EQ(LOWORD(e.wParam), WORD(0x10002 & 0xFFFF));
        }
    }
}

TEST_F(MenuTest, ChangesWhileOpenShowAtOnceAndAPressOutsideCancels)
{
    Owned owner(makeTopLevel(200, 200));
    // The handler adds an item and still returns false, so the message goes on to its usual
    // handling.
    log().handler = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT&) {
        if (h == owner.hwnd && m == WM_INITMENUPOPUP)
            AppendMenu(reinterpret_cast<HMENU>(w), MF_STRING, 0x10009, u"追加"); // built as it opens
        return false;
    };
    uitest::MenuScript script;
    script.then([&](HMENU m, HWND window) {
        // Four items from the fixture and the one the owner added while the popup was being
        // prepared.
        EXPECT_EQ(GetMenuItemCount(m), 5);
        RECT before;
        GetWindowRect(window, &before);
        AppendMenu(m, MF_STRING, 0x1000A, u"もう一つ");
        RECT after;
        GetWindowRect(window, &after);
        // The window is measured again without any repaint or pause in between, so it must have
        // grown within the AppendMenu call.
        EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
        RECT item;
        // Position 5 is the item just appended; it must have a place on the screen, not only an
        // entry in the menu.
        ASSERT_TRUE(GetMenuItemRect(window, m, 5, &item));
        // An insertion by position shows at once too.
        InsertMenu(m, 1, MF_BYPOSITION | MF_STRING, 0x1000B, u"挿入");
        RECT inserted;
        GetWindowRect(window, &inserted);
        EXPECT_GT(inserted.bottom - inserted.top, after.bottom - after.top);
        // The highlighted item taken away leaves nothing highlighted, even one put in its place.
        uitest::pressKey(VK_UP);
        // Finds the highlighted position, or -1 if there is none. The loop stays below the count
        // because a missing item answers UINT(-1), in which the MF_HILITE bit is set too.
        const auto hot = [&] {
            for (int i = 0; i < GetMenuItemCount(m); ++i)
                if (GetMenuState(m, UINT(i), MF_BYPOSITION) & MF_HILITE)
                    return i;
            return -1;
        };
        const int was = hot();
        // Up with nothing highlighted goes to the last item: position 6 of the seven there are
        // now.
        ASSERT_EQ(was, GetMenuItemCount(m) - 1);
        EXPECT_TRUE(DeleteMenu(m, UINT(was), MF_BYPOSITION));
        AppendMenu(m, MF_STRING, 0x1000C, u"代わり");
        // Deleting position 6 leaves six items, so the appended one lands at position 6 again. It
        // must not inherit the highlight of the item it replaces.
        EXPECT_EQ(hot(), -1);
        uitest::click(owner, 190, 190); // outside the menu
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0u);
    EXPECT_EQ(openMenuWindow(), nullptr);
}

// An item the owner draws from now on keeps its text and access key; the draw record names a
// submenu's item by the submenu, the default item by its state.
TEST_F(MenuTest, ItemsMadeOwnerDrawnKeepTheirTextAndTellTheirSubmenuAndDefault)
{
    // The owner's handler records what it is asked to draw under the item data, 7 for the
    // submenu's item and 8 for the command, so the two can be told apart afterwards.
    Owned owner(makeTopLevel(200, 200));
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 0x10031, u"中");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"サブ(&S)");
    AppendMenu(menu, MF_STRING, 0x10030, u"実行(&R)");
    // The two appended items make six, so sub is 4 and run is 5.
    const int sub = GetMenuItemCount(menu) - 2, run = sub + 1;
    // With MF_OWNERDRAW the last argument is item data and not a string. The number 7 is never to
    // be read as a pointer, and the item's former text has to survive the change.
    ASSERT_TRUE(ModifyMenu(menu, UINT(sub), MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP,
                           reinterpret_cast<UINT_PTR>(popup), reinterpret_cast<LPCWSTR>(std::uintptr_t(7))));
    ASSERT_TRUE(ModifyMenu(menu, UINT(run), MF_BYPOSITION | MF_OWNERDRAW, 0x10030,
                           reinterpret_cast<LPCWSTR>(std::uintptr_t(8))));
    SetMenuDefaultItem(menu, 0x10030, FALSE);
    EXPECT_EQ(menuString(menu, UINT(sub), MF_BYPOSITION), QStringLiteral("サブ(&S)"));
    // This text is looked up by command and the one above by position, so both ways of finding an
    // item are shown to return the kept text.
    EXPECT_EQ(menuString(menu, 0x10030, MF_BYCOMMAND), QStringLiteral("実行(&R)"));
    std::map<std::uintptr_t, std::pair<UINT, UINT>> drawn; // item data: item id, state
    log().handler = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT& r) {
        if (h != owner.hwnd || (m != WM_DRAWITEM && m != WM_MEASUREITEM))
            return false;
        if (m == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            // The owner has to fill in the size, since an item it draws has no width or height
            // that the menu could work out from text.
            mis->itemWidth = 80;
            mis->itemHeight = 20;
        } else {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
            // A repeated draw overwrites the entry, so the checks below see the last state drawn,
            // however many times the menu painted.
            drawn[dis->itemData] = {dis->itemID, dis->itemState};
        }
        // The result goes back through r, and returning true marks the message as handled.
        r = TRUE;
        return true;
    };
    uitest::MenuScript script;
    script.then([&](HMENU, HWND window) {
        // Forces the paint now. The key in the next line closes the menu, and the items might not
        // have been drawn by then.
        UpdateWindow(window);
        uitest::pressKey('R'); // the kept access key runs the item
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0x10030u);
    ASSERT_EQ(drawn.count(7), 1u);
    ASSERT_EQ(drawn.count(8), 1u);
    // The submenu's item has no command id, so its draw record carries the id that ownerDrawItemId
    // makes from the submenu's handle.
    EXPECT_EQ(drawn[7].first, ownerDrawItemId(0, popup));
    EXPECT_EQ(drawn[8].first, 0x10030u);
    EXPECT_TRUE(drawn[8].second & ODS_DEFAULT);
    EXPECT_FALSE(drawn[7].second & ODS_DEFAULT);
}

// Follows one value, 0xABC, from AppendMenu to both owner messages, and checks that the size and
// the pixels the owner gives are the ones shown.
TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner)
{
    Owned owner(makeTopLevel(200, 200));
    AppendMenu(menu, MF_OWNERDRAW, 0x10020, reinterpret_cast<LPCWSTR>(std::uintptr_t(0xABC)));
    std::uintptr_t measured = 0, drawn = 0;
    log().handler = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT& r) {
        if (h != owner.hwnd)
            return false;
        if (m == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            measured = mis->itemData;
            mis->itemWidth = 120;
            // A height of 30 is looked for again in the item's rectangle on the screen.
            mis->itemHeight = 30;
            r = TRUE;
            return true;
        }
        if (m == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
            drawn = dis->itemData;
            // A solid fill, so that the one pixel read at the item's centre is enough to prove the
            // owner's drawing reached the window.
            dis->hDC->fillRect(dis->rcItem, RGB(0, 128, 0));
            r = TRUE;
            return true;
        }
        return false;
    };
    uitest::MenuScript script;
    script.then([&](HMENU m, HWND window) {
        UpdateWindow(window);
        RECT item;
        // The owner-drawn item was appended after the fixture's four, so it is at position 4.
        ASSERT_TRUE(GetMenuItemRect(window, m, 4, &item));
        EXPECT_EQ(item.bottom - item.top, 30);
        POINT c{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ScreenToClient(window, &c);
        EXPECT_EQ(surfacePixel(window, c.x, c.y), RGB(0, 128, 0));
        EndMenu();
    });
    TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr);
    EXPECT_EQ(measured, 0xABCu);
    EXPECT_EQ(drawn, 0xABCu);
}

// Runs twice, destroying the menu once while an item is measured and once while it is drawn. In
// both cases tracking has to go on without the menu's items until it is told to stop.
TEST_F(MenuTest, TheOwnerMayDestroyTheMenuWhileMeasuringOrDrawingOneOfItsItems)
{
    for (UINT during : {WM_MEASUREITEM, WM_DRAWITEM}) {
        // The first pass uses the fixture's menu, destroys it and leaves the member null, so the
        // second pass has to build one of its own.
        if (!menu) {
            menu = CreatePopupMenu();
            AppendMenu(menu, MF_STRING, 0x10001, u"切り取り(&T)");
        }
        Owned owner(makeTopLevel(200, 200));
        AppendMenu(menu, MF_OWNERDRAW, 0x10020, reinterpret_cast<LPCWSTR>(std::uintptr_t(0xABC)));
        AppendMenu(menu, MF_STRING, 0x10021, u"削除(&D)");
        int asked = 0;
        log().handler = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT& r) {
            if (h != owner.hwnd || (m != WM_MEASUREITEM && m != WM_DRAWITEM))
                return false;
            // The width is set in both passes, since the pass that destroys the menu while drawing
            // must first get through measuring.
            if (m == WM_MEASUREITEM)
                reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemWidth = 60;
            if (m == during) {
                // Counts how often the chosen message arrives. One is expected, because a
                // destroyed menu has no items left to ask about.
                ++asked;
                DestroyMenu(menu);
            }
            r = TRUE;
            return true;
        };
        uitest::MenuScript script;
        script.then([&](HMENU, HWND window) {
            UpdateWindow(window);
            // The popup's window outlasts the menu it was showing. Escape then closes it, and the
            // tracking call answers 0.
            EXPECT_NE(openMenuWindow(), nullptr);
            uitest::pressKey(VK_ESCAPE);
        });
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0u) << during;
        EXPECT_EQ(asked, 1) << during;
        EXPECT_FALSE(IsMenu(menu)) << during;
        // The handler refers to owner, asked and during, which end with this pass, so it is
        // removed before they go.
        log().handler = nullptr;
        // The handle is dead; null makes the next pass build a new menu and keeps TearDown from
        // destroying this one again.
        menu = nullptr;
    }
}

TEST_F(MenuTest, AMenuTheOwnerDestroysAsItIsPreparedDoesNotOpen)
{
    Owned owner(makeTopLevel(200, 200));
    // The wParam of WM_INITMENUPOPUP is the handle of the menu about to open, so the owner
    // destroys the very menu being tracked.
    log().handler = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT&) {
        if (h == owner.hwnd && m == WM_INITMENUPOPUP)
            DestroyMenu(reinterpret_cast<HMENU>(w));
        return false;
    };
    uitest::MenuScript script; // no step: no menu may show
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0u);
    EXPECT_EQ(script.menusSeen(), 0);
    // Tracking takes the mouse capture; a menu that never opened must not leave it held.
    EXPECT_EQ(GetCapture(), nullptr);
    std::vector<UINT> loop;
    for (const Entry& e : log().entries)
        if (e.hwnd == owner.hwnd && (e.msg == WM_ENTERMENULOOP || e.msg == WM_EXITMENULOOP))
            loop.push_back(e.msg);
    // The owner hears of the loop's end even though nothing was shown. An enter without an exit
    // would leave it believing that a menu is still running.
    EXPECT_EQ(loop, (std::vector<UINT>{WM_ENTERMENULOOP, WM_EXITMENULOOP}));
    log().handler = nullptr;
    menu = nullptr;
}

namespace {

// A popup whose last item opens a submenu, for the cascading tests.
class SubmenuTest : public MenuTest
{
  protected:
    void SetUp() override
    {
        // The base goes first: it creates the menu that the submenu is attached to, and it clears
        // the log of messages from the owner's creation.
        MenuTest::SetUp();
        sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, 0x30001, u"設定(&S)");
        AppendMenu(sub, MF_STRING, 0x30002, u"表示(&V)");
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"ツール(&L)"); // position 4
        testClock();
        // The delay is read from the system setting, so the tests follow it and do not assume a
        // number. It must exceed 1 for delay - 1 to be a real wait just short of it.
        SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
        ASSERT_GT(delay, 1u);
        SetActiveWindow(owner);
    }

    // Mouse input at the centre of an item of any open level; the popup's window has the capture.
    static POINT centreOf(HWND window, HMENU m, UINT position)
    {
        RECT r{};
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one
        // to return. The rectangle starts zeroed so that a failed lookup still gives a defined
        // point.
        EXPECT_TRUE(GetMenuItemRect(window, m, position, &r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // The point is relative to the top popup's window even for an item of the submenu, so it
        // can lie outside that window's client area.
        ScreenToClient(window, &p);
        return p;
    }
    static void hoverItem(HWND window, HMENU m, UINT position)
    {
        const POINT p = centreOf(window, m, position);
        uitest::mouseMove(window, p.x, p.y);
    }
    static void clickItem(HWND window, HMENU m, UINT position)
    {
        const POINT p = centreOf(window, m, position);
        uitest::mouseMove(window, p.x, p.y);
        uitest::click(window, p.x, p.y);
    }
    // The submenu counts as open while its first item has a place on the screen; for a menu that
    // is not shown the lookup fails.
    bool subOpen() const
    {
        RECT r;
        return GetMenuItemRect(nullptr, sub, 0, &r);
    }
    // The position must exist: a missing item answers UINT(-1), which would pass for a lit one.
    bool lit(HMENU m, UINT position) const { return GetMenuState(m, position, MF_BYPOSITION) & MF_HILITE; }

    // Being a member, the owner exists before SetUp runs and is still there in TearDown.
    Owned owner{makeTopLevel(200, 200)};
    HMENU sub = nullptr;
    UINT delay = 0;
};

} // namespace

TEST_F(SubmenuTest, HoverOpensTheSubmenuBesideAfterTheDelayAndAPickThereEndsTheWholeMenu)
{
    HWND subWindow = nullptr;
    uitest::MenuScript script;
    script.then([&](HMENU m, HWND window) {
        hoverItem(window, m, 4);
        // One tick short of the delay the submenu must still be closed, and the last tick opens
        // it. This pins the delay exactly, without any real waiting.
        testClock().advance(delay - 1);
        EXPECT_FALSE(subOpen());
        testClock().advance(1);
        ASSERT_TRUE(subOpen());
        // Beside its item, in a window of its own that takes no activation, the item still lit.
        RECT item, first;
        GetMenuItemRect(window, m, 4, &item);
        GetMenuItemRect(window, sub, 0, &first);
        EXPECT_GE(first.left, item.right);
        // The tops need not agree to the pixel; a difference of up to 6 leaves room for the
        // popup's frame.
        EXPECT_NEAR(first.top, item.top, 6);
        POINT c{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
        // The window under the submenu's first item is kept, so that after the pick it can be
        // checked to be gone.
        subWindow = WindowFromPoint(c);
        EXPECT_NE(subWindow, window);
        EXPECT_EQ(className(subWindow), className(window));
        EXPECT_TRUE(lit(m, 4));
        hoverItem(window, sub, 1);
        EXPECT_TRUE(lit(sub, 1));
        // The parent item stays lit while the pointer is inside the submenu and marks the way
        // there.
        EXPECT_TRUE(lit(m, 4));
        clickItem(window, sub, 1);
        EXPECT_EQ(GetActiveWindow(), owner.hwnd);
        // One pick closes both levels, not just the submenu it was made in.
        EXPECT_EQ(openMenuWindow(), nullptr);
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0x30002u);
    EXPECT_FALSE(IsWindow(subWindow));
    // The owner prepared each popup as it opened: the submenu with its position.
    std::vector<std::pair<WPARAM, LPARAM>> inits;
    for (const Entry& e : log().entries)
        if (e.hwnd == owner.hwnd && e.msg == WM_INITMENUPOPUP)
            inits.emplace_back(e.wParam, e.lParam);
    // The low word of lParam is the position of the item that opens the popup: 0 for the top menu,
    // 4 for the submenu.
    EXPECT_EQ(inits, (std::vector<std::pair<WPARAM, LPARAM>>{
                         {reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE)},
                         {reinterpret_cast<WPARAM>(sub), MAKELPARAM(4, FALSE)}}));
}

TEST_F(SubmenuTest, KeysOpenAndCloseOneLevelAndThePickIsPostedToTheOwner)
{
    uitest::MenuScript script;
    script.then([&](HMENU m, HWND) {
        struct Step
        {
            UINT key;
            bool open;    // the submenu is shown afterwards
            int litInSub; // -1: none
        };
        // Each row starts from the state the row before it left, so the order matters. After the
        // last row the second item of the submenu is lit, and the Enter below picks 0x30002.
        const Step steps[] = {
            {VK_UP, false, -1},   // onto the submenu item, from the end
            {VK_RIGHT, true, 0},  // opens it, its first item lit
            {VK_LEFT, false, -1}, // closes one level only
            {VK_RETURN, true, 0}, {VK_ESCAPE, false, -1}, {VK_RIGHT, true, 0}, {VK_DOWN, true, 1},
        };
        for (const Step& s : steps) {
            uitest::pressKey(s.key);
            // ASSERT, because once the menu has closed the remaining keys would go elsewhere and
            // their checks would mean nothing.
            ASSERT_NE(openMenuWindow(), nullptr) << s.key;
            EXPECT_EQ(subOpen(), s.open) << s.key;
            EXPECT_TRUE(lit(m, 4)) << s.key;
            // The submenu's highlight is checked only in rows where it is open; the rows with -1
            // skip this loop.
            for (UINT i = 0; s.open && i < 2; ++i)
                EXPECT_EQ(lit(sub, i), int(i) == s.litInSub) << s.key;
        }
        uitest::pressKey(VK_RETURN);
    });
    EXPECT_EQ(TrackPopupMenu(menu, 0, 50, 50, 0, owner, nullptr), UINT(TRUE));
    QCoreApplication::processEvents();
    std::vector<WPARAM> commands;
    for (const Entry& e : log().entries)
        if (e.hwnd == owner.hwnd && e.msg == WM_COMMAND)
            commands.push_back(e.wParam);
    // The whole id: controls number entries past 16 bits.
    EXPECT_EQ(commands, std::vector<WPARAM>{WPARAM(0x30002)});
}

TEST_F(SubmenuTest, AnotherItemClosesTheSubmenuAfterTheDelayUnlessThePointerComesBack)
{
    uitest::MenuScript script;
    script.then([&](HMENU m, HWND window) {
        clickItem(window, m, 4); // a click opens at once
        ASSERT_TRUE(subOpen());
        hoverItem(window, m, 1);
        hoverItem(window, m, 4); // back before the delay: nothing changes
        // A full delay passes after the pointer's return. If the close started by item 1 were
        // still pending, it would take effect here.
        testClock().advance(delay);
        EXPECT_TRUE(subOpen());
        hoverItem(window, m, 1);
        testClock().advance(delay - 1);
        EXPECT_TRUE(subOpen());
        // One tick before the close is due the pointer enters the submenu, which must call the
        // close off and light the parent item again.
        hoverItem(window, sub, 0); // on into the submenu: it stays, its item lit again
        testClock().advance(delay);
        EXPECT_TRUE(subOpen());
        EXPECT_TRUE(lit(m, 4));
        hoverItem(window, m, 0);
        testClock().advance(delay);
        EXPECT_FALSE(subOpen());
        EXPECT_TRUE(lit(m, 0));
        // A grayed submenu item opens nothing.
        EnableMenuItem(m, 4, MF_BYPOSITION | MF_GRAYED);
        hoverItem(window, m, 4);
        testClock().advance(delay);
        // Neither hovering for the full delay nor the Right key may open the submenu of a grayed
        // item.
        uitest::pressKey(VK_RIGHT);
        EXPECT_FALSE(subOpen());
        uitest::pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0u);
}

TEST_F(SubmenuTest, AtTheRightEdgeOfTheScreenTheSubmenuOpensToTheLeft)
{
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    uitest::MenuScript script;
    script.then([&](HMENU m, HWND window) {
        // From no highlight, Up lands on the last item, which is the one with the submenu.
        uitest::pressKey(VK_UP);
        uitest::pressKey(VK_RIGHT);
        ASSERT_TRUE(subOpen());
        RECT item, first;
        GetMenuItemRect(window, m, 4, &item);
        GetMenuItemRect(window, sub, 0, &first);
        EXPECT_LE(first.right, item.left);
        EXPECT_LE(first.right, work.right);
        // Its item shows the arrow of an item that opens a submenu.
        UpdateWindow(window);
        // The point is 12 pixels in from the item's right edge at half its height. It must have
        // the highlighted text's colour, and 3 pixels further left the background must show again.
        POINT arrow{item.right - 12, (item.top + item.bottom) / 2};
        ScreenToClient(window, &arrow);
        EXPECT_EQ(surfacePixel(window, arrow.x, arrow.y), GetSysColor(COLOR_HIGHLIGHTTEXT));
        EXPECT_EQ(surfacePixel(window, arrow.x - 3, arrow.y), GetSysColor(COLOR_HIGHLIGHT));
        // The key goes to the innermost open level, where S belongs to the first item, 0x30001.
        uitest::pressKey('S');
    });
    // TPM_RIGHTALIGN puts the menu's right edge at the x given, 2 pixels short of the work area's
    // edge, so there is no room for a submenu on its right.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTALIGN, work.right - 2, 50, 0, owner, nullptr),
              0x30001u);
}

// The owner changes the parent menu during the message that announces the submenu. The item at
// position 4 may then be gone or may have moved to 3, so the position noted before the message no
// longer leads to it.
TEST_F(SubmenuTest, ASubmenuWhoseItemTheOwnerTakesAwayAsItOpensStaysClosed)
{
    struct Case
    {
        const char* what;
        std::function<void(HMENU)> change; // on WM_INITMENUPOPUP of the submenu
    };
    const Case cases[] = {
        {"its item removed", [](HMENU m) { RemoveMenu(m, 4, MF_BYPOSITION); }},
        {"its item deleted with it", [](HMENU m) { DeleteMenu(m, 4, MF_BYPOSITION); }},
        {"an item before it removed", [](HMENU m) { RemoveMenu(m, 0, MF_BYPOSITION); }},
    };
    for (const Case& c : cases) {
        log().handler = [&](HWND h, UINT msg, WPARAM w, LPARAM, LRESULT&) {
            // The handle is compared so that the change is made when the submenu opens and not
            // when the top menu does.
            if (h == owner.hwnd && msg == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(w) == sub)
                c.change(menu);
            return false;
        };
        uitest::MenuScript script;
        script.then([&](HMENU, HWND) {
            uitest::pressKey(VK_UP); // onto the submenu's item, the last
            uitest::pressKey(VK_RIGHT);
            // Only the submenu fails to open; the top menu goes on running and needs an Escape of
            // its own.
            EXPECT_NE(openMenuWindow(), nullptr) << c.what;
            EXPECT_FALSE(subOpen()) << c.what;
            uitest::pressKey(VK_ESCAPE);
        });
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0u) << c.what;
        EXPECT_EQ(script.menusSeen(), 1) << c.what;
        // The next case starts from the whole menu again.
        log().handler = nullptr;
        DestroyMenu(menu);
        // RemoveMenu detaches a submenu without destroying it, so in the first case destroying the
        // menu does not reach it.
        DestroyMenu(sub);
        // The base version is called by name: it rebuilds the four items and clears the log, and
        // the submenu is then added by hand at position 4 as before.
        MenuTest::SetUp();
        sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, 0x30001, u"設定(&S)");
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"ツール(&L)");
    }
}

} // namespace menucases
