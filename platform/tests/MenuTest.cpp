#include "TestWindows.h"

#include "platform/Input.h"
#include "platform/Menu.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace plat;
using namespace testwin;

namespace {

class MenuTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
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
        DestroyMenu(menu);
        log().handler = nullptr;
    }
    HMENU menu = nullptr;
};

} // namespace

TEST_F(MenuTest, ItemsByCommandAndByPosition)
{
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetMenuItemID(menu, 1), 0x10002u); // full 32-bit ids
    EXPECT_TRUE(InsertMenu(menu, 0x10002, MF_BYCOMMAND | MF_STRING, 0x10004, u"複写"));
    EXPECT_EQ(GetMenuItemID(menu, 1), 0x10004u);
    EXPECT_TRUE(InsertMenu(menu, 99, MF_BYPOSITION | MF_STRING, 0x10005, u"末尾")); // past the end appends
    EXPECT_EQ(GetMenuItemID(menu, GetMenuItemCount(menu) - 1), 0x10005u);
    EXPECT_FALSE(InsertMenu(menu, 0x7777, MF_BYCOMMAND, 1, u"x"));

    EXPECT_EQ(CheckMenuItem(menu, 0x10002, MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 0x10002, MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(menu, 0x10003, MF_ENABLED), UINT(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(menu, 0x7777, MF_GRAYED), UINT(-1));
    EXPECT_TRUE(SetMenuDefaultItem(menu, 0x10001, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 0x10001u);
    EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 0u);
    EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MFS_DEFAULT);
    EXPECT_TRUE(GetMenuState(menu, 3, MF_BYPOSITION) & MF_SEPARATOR);

    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 0x20001, u"下位");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"その他");
    EXPECT_EQ(GetSubMenu(menu, GetMenuItemCount(menu) - 1), sub);
    EXPECT_EQ(GetMenuItemID(menu, GetMenuItemCount(menu) - 1), UINT(-1));
    EXPECT_EQ(menuString(menu, 0x20001, MF_BYCOMMAND), u"下位"); // found through the submenu
    EXPECT_TRUE(DeleteMenu(menu, GetMenuItemCount(menu) - 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub)); // deleting a submenu item destroys the submenu
    EXPECT_TRUE(DeleteMenu(menu, 0x10004, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemID(menu, 1), 0x10002u);
}

TEST_F(MenuTest, ReturnCommandFormAnswersThePickedIdAndSendsNoCommand)
{
    Owned owner(makeTopLevel(200, 200));
    uitest::MenuScript script;
    script.clickItem(1).cancel();
    // A grayed item cannot be picked: the menu stays open.
    script.then([](HMENU m, HWND window) {
        RECT r;
        ASSERT_TRUE(GetMenuItemRect(window, m, 3, &r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(window, &p);
        uitest::click(window, p.x, p.y);
        EXPECT_EQ(openMenuWindow(), window);
        EndMenu();
    });
    script.then([](HMENU, HWND) { uitest::pressKey('T'); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0x10002u);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0u);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0u);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0x10001u); // mnemonic
    QCoreApplication::processEvents();
    EXPECT_TRUE(log().messages(owner, {WM_COMMAND}).empty());
    EXPECT_EQ(log().messages(owner, {WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP}).size(), 12u);
}

TEST_F(MenuTest, CommandFormPostsTheCommandAndMenusNeverTakeActivation)
{
    Owned owner(makeTopLevel(200, 200));
    SetActiveWindow(owner);
    uitest::MenuScript script;
    script.then([&](HMENU, HWND window) {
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
    EXPECT_EQ(TrackPopupMenu(menu, 0, 50, 50, 0, owner, nullptr), UINT(TRUE));
    EXPECT_TRUE(log().messages(owner, {WM_COMMAND}).empty()); // posted, not sent
    QCoreApplication::processEvents();
    ASSERT_EQ(log().messages(owner, {WM_COMMAND}).size(), 1u);
    for (const Entry& e : log().entries)
        if (e.hwnd == owner.hwnd && e.msg == WM_COMMAND)
            EXPECT_EQ(LOWORD(e.wParam), WORD(0x10002 & 0xFFFF));
}

TEST_F(MenuTest, ChangesWhileOpenShowAtOnceAndAPressOutsideCancels)
{
    Owned owner(makeTopLevel(200, 200));
    log().handler = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT&) {
        if (h == owner.hwnd && m == WM_INITMENUPOPUP)
            AppendMenu(reinterpret_cast<HMENU>(w), MF_STRING, 0x10009, u"追加"); // built as it opens
        return false;
    };
    uitest::MenuScript script;
    script.then([&](HMENU m, HWND window) {
        EXPECT_EQ(GetMenuItemCount(m), 5);
        RECT before;
        GetWindowRect(window, &before);
        AppendMenu(m, MF_STRING, 0x1000A, u"もう一つ");
        RECT after;
        GetWindowRect(window, &after);
        EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
        RECT item;
        ASSERT_TRUE(GetMenuItemRect(window, m, 5, &item));
        uitest::click(owner, 190, 190); // outside the menu
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0u);
    EXPECT_EQ(openMenuWindow(), nullptr);
}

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
            mis->itemHeight = 30;
            r = TRUE;
            return true;
        }
        if (m == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
            drawn = dis->itemData;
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
