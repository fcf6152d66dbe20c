// The group combo: choosing by message, the menu whose sets open their items after a rest of the
// pointer while it is shown, choosing an item of any set with the mouse, and the picture.
#include "ControlFixture.h"

#include "core/controls/CoGroupList.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "testing/UiScript.h"

#include <QCoreApplication>

// A namespace of its own: the test files of an area compile together as one unit.
namespace groupcombotest {

using namespace plat;
using ctltest::Reports;

namespace {

class GroupComboTest : public ctltest::ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ward.groupSet(30, u"資格", {{1, u"看護師"}, {2, u"准看護師"}}, true)
            .groupSet(31, u"チーム", {{11, u"Ａチーム"}, {12, u"Ｂチーム"}}, true)
            .groupSet(70000, u"経験", {{21, u"新人"}, {70001, u"中堅"}, {23, u"ベテラン"}}, true)
            .groupSet(40, u"病棟だけ", {{41, u"夜勤専従"}});
        ASSERT_TRUE(RegisterGroupComboClass());
        combo = makeControl(kGroupComboClassName, {10, 10, 200, 10 + 2 * int(font.metrics().tmHeight) + 8});
        ASSERT_TRUE(combo);
    }
    LRESULT send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessage(combo, msg, wParam, lParam);
    }
    grp::CoGroupComboBox* object() const { return windowObjectOf<grp::CoGroupComboBox>(combo); }
    // Moves the pointer onto the menu item at that position and lets the menu draw it.
    static void hoverItem(HWND menuWindow, HMENU menu, int position)
    {
        RECT r;
        ASSERT_TRUE(GetMenuItemRect(menuWindow, menu, UINT(position), &r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(menuWindow, &p);
        uitest::mouseMove(menuWindow, p.x, p.y);
        UpdateWindow(menuWindow);
    }
    static void clickItem(HWND menuWindow, HMENU menu, int position)
    {
        RECT r;
        ASSERT_TRUE(GetMenuItemRect(menuWindow, menu, UINT(position), &r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(menuWindow, &p);
        uitest::click(menuWindow, p.x, p.y);
    }
    static std::vector<UINT> ids(HMENU menu)
    {
        std::vector<UINT> out;
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            out.push_back(GetMenuItemID(menu, i));
        return out;
    }

    HWND combo = nullptr;
};

TEST_F(GroupComboTest, SetSelChoosesAnItemOfTheCommonSetsAndGetSelReadsIt)
{
    EXPECT_EQ(send(GCBM_GETSEL), 0);
    struct Case
    {
        int set, item;
        LRESULT result;
        LRESULT sel; // after the call
    };
    const Case cases[] = {
        {31, 12, 1, MAKELONG(12, 31)},
        {40, 41, 0, MAKELONG(12, 31)}, // a ward's set is not offered
        {31, 99, 0, MAKELONG(12, 31)},
        {0, 0, 0, MAKELONG(12, 31)},
        {30, 1, 1, MAKELONG(1, 30)},
        {70000, 70001, 1, MAKELONG(WORD(70001), WORD(70000))}, // IDs cut to 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(send(GCBM_SETSEL, WPARAM(c.set), LPARAM(c.item)), c.result);
        EXPECT_EQ(send(GCBM_GETSEL), c.sel);
    }
    EXPECT_EQ(object()->setIndex(), 2);
    EXPECT_EQ(object()->itemIndex(), 1);
    EXPECT_EQ(spy->reports(), Reports{});
}

TEST_F(GroupComboTest, ShowsTheSetAboveTheItem)
{
    send(GCBM_SETSEL, 31, 11);
    const QImage image = screen();
    image.save(QStringLiteral("groupcombo.png"));
    RECT rc;
    GetClientRect(combo, &rc);
    const int bw = GetSystemMetrics(SM_CXVSCROLL);
    const int half = rc.bottom / 2;
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_TRUE(showsText(image, combo, {0, 0, rc.right - bw, half}, QStringLiteral("チーム"), ink, window));
    EXPECT_TRUE(showsText(image, combo, {0, half, rc.right - bw, rc.bottom}, QStringLiteral("Ａチーム"), ink,
                          window));
    SetFocus(combo);
    const QImage focused = screen();
    EXPECT_TRUE(showsText(focused, combo, {0, 0, rc.right - bw, half}, QStringLiteral("チーム"),
                          GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)));
}

// The third set's items carry ids past 16 bits: the choice still reaches the combo whole.
TEST_F(GroupComboTest, RestingOnASetOpensItsItemsWhileTheMenuIsShownAndAClickChoosesOne)
{
    std::vector<UINT> before, opened, closedAgain;
    QImage shown;
    uitest::MenuScript script;
    script.then([&](HMENU menu, HWND menuWindow) {
        before = ids(menu);
        hoverItem(menuWindow, menu, 2);
        testClock().advance(450);
        EXPECT_EQ(GetMenuItemCount(menu), 3);
        testClock().advance(150);
        opened = ids(menu);
        shown = uitest::screenImage(menuWindow);
        // Resting on the set again closes it.
        hoverItem(menuWindow, menu, 3);
        hoverItem(menuWindow, menu, 2);
        testClock().advance(600);
        closedAgain = ids(menu);
        hoverItem(menuWindow, menu, 1);
        hoverItem(menuWindow, menu, 2);
        testClock().advance(600);
        clickItem(menuWindow, menu, 4); // "　中堅"
    });
    uitest::click(combo, 20, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(script.menusSeen(), 1);
    EXPECT_EQ(before, (std::vector<UINT>{1, 2, 3}));
    EXPECT_EQ(opened, (std::vector<UINT>{1, 2, 3, 0x30001, 0x30002, 0x30003}));
    EXPECT_EQ(closedAgain, (std::vector<UINT>{1, 2, 3}));
    EXPECT_EQ(send(GCBM_GETSEL), MAKELONG(WORD(70001), WORD(70000)));
    EXPECT_EQ(object()->setIndex(), 2);
    EXPECT_EQ(object()->itemIndex(), 1);
    EXPECT_EQ(spy->reports(), changed());
    ASSERT_FALSE(shown.isNull());
    shown.save(QStringLiteral("groupcombo-menu.png"));
}

TEST_F(GroupComboTest, KeysOpenTheMenuAndAPressThatClosesItDoesNotReopenIt)
{
    int menus = 0;
    uitest::MenuScript script;
    script.cancel().cancel().then([&](HMENU, HWND menuWindow) {
        ++menus;
        // A press on the combo closes the menu; the same click must not open it again.
        RECT r;
        GetWindowRect(combo, &r);
        POINT p{r.left + 5, r.top + 5};
        ScreenToClient(menuWindow, &p);
        uitest::mouseDown(menuWindow, p.x, p.y);
    });
    SetFocus(combo);
    uitest::pressKey(VK_F4);
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_DOWN); });
    uitest::click(combo, 20, 5);
    EXPECT_EQ(script.menusSeen(), 3);
    uitest::mouseUp(combo, 20, 5);
    uitest::click(combo, 20, 5); // cleared the guard only
    EXPECT_EQ(script.menusSeen(), 3);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(spy->reports(), Reports{});
}

} // namespace

} // namespace groupcombotest
