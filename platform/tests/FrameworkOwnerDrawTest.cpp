// Owner-drawn menu items of a frame: the titles of its menu bar and the items of the popups
// they open are measured and drawn by the frame, with the states the items are in.
#include "platform/framework/Frame.h"
#include "platform/framework/MenuBar.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"
#include "platform/windows/Input.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace frameworkownerdrawtest {

using namespace plat;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr COLORREF kPlain = RGB(20, 120, 220);
constexpr COLORREF kSelected = RGB(230, 140, 20);
constexpr std::uintptr_t kTitleData = 1000; // the first title's item data
constexpr std::uintptr_t kItemData = 2000;  // + position, the items of its popup

const MenuEntry kMenu[] = {
    {0, 0, u"ファイル(&F)"}, {1, 301, u"開く"}, {1, 302, u"保存"}, {0, 0, u"表示(&V)"}, {1, 303, u"表"},
};

struct Drawn
{
    std::uintptr_t data;
    UINT state;
    bool operator==(const Drawn&) const = default;
};

class DrawingFrame : public Frame
{
  public:
    std::vector<std::uintptr_t> measured;
    std::vector<Drawn> drawn;
    std::vector<UINT> ran;
    std::vector<char16_t> asked; // characters of WM_MENUCHAR
    DrawingFrame()
    {
        // 302 has no handler: the routing grays it.
        for (UINT id : {301u, 303u})
            onCommand(id, [this, id] { ran.push_back(id); });
    }

  protected:
    bool handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measured.push_back(m->itemData);
            m->itemWidth = m->itemData == kTitleData ? 60 : 120;
            m->itemHeight = 24;
            result = TRUE;
            return true;
        }
        if (msg == WM_MENUCHAR) {
            // O runs the first item, C closes the menu, anything else is ignored.
            const char16_t c = char16_t(LOWORD(wParam));
            asked.push_back(c);
            result = c == u'O' ? MAKELRESULT(0, MNC_EXECUTE) : c == u'C' ? MAKELRESULT(0, MNC_CLOSE) : 0;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (d->CtlType != ODT_MENU)
                return false;
            drawn.push_back({d->itemData, d->itemState & (ODS_SELECTED | ODS_GRAYED)});
            d->hDC->fillRect(d->rcItem, (d->itemState & ODS_SELECTED) ? kSelected : kPlain);
            result = TRUE;
            return true;
        }
        return false;
    }
};

} // namespace

class FrameworkOwnerDrawTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        uitest::mouseExit();
        frame = new DrawingFrame;
        ASSERT_TRUE(frame->create(u"描画"_s, WS_OVERLAPPEDWINDOW | WS_VISIBLE, {60, 60, 460, 360}));
        frame->setMenu(kMenu);
        HMENU menu = frame->menu();
        HMENU file = GetSubMenu(menu, 0);
        // The first title and its popup's items are the frame's to measure and draw.
        ASSERT_TRUE(ModifyMenu(menu, 0, MF_BYPOSITION | MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(file),
                               reinterpret_cast<LPCWSTR>(kTitleData)));
        for (UINT i = 0; i < 2; ++i)
            ASSERT_TRUE(ModifyMenu(file, i, MF_BYPOSITION | MF_OWNERDRAW, 301 + i,
                                   reinterpret_cast<LPCWSTR>(kItemData + i)));
        InvalidateRect(frame->menuBar(), nullptr, TRUE);
        SetActiveWindow(frame->hwnd());
        hwnd = frame->hwnd();
    }
    void TearDown() override
    {
        uitest::mouseExit();
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        QCoreApplication::processEvents();
    }
    COLORREF barPixel(int x, int y)
    {
        POINT p{x, y};
        MapWindowPoints(frame->menuBar(), nullptr, &p, 1);
        RECT w;
        GetWindowRect(hwnd, &w);
        return fromQRgb(uitest::screenImage(hwnd).pixel(p.x - w.left, p.y - w.top));
    }

    DrawingFrame* frame = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(FrameworkOwnerDrawTest, MenuBarTitleIsMeasuredAndDrawnByTheFrame)
{
    const RECT first = menuBarTitleRect(frame->menuBar(), 0);
    const RECT second = menuBarTitleRect(frame->menuBar(), 1);
    EXPECT_EQ(first.right - first.left, 60);
    EXPECT_EQ(second.left, 60);
    EXPECT_EQ(barPixel(30, 10), kPlain);
    EXPECT_EQ(barPixel(second.right + 20, 10), GetSysColor(COLOR_MENU)); // the rest as before
    ASSERT_FALSE(frame->drawn.empty());
    EXPECT_EQ(frame->drawn.back(), (Drawn{kTitleData, 0}));
}

TEST_F(FrameworkOwnerDrawTest, PopupItemsAreMeasuredAndDrawnByTheFrameWithTheirStates)
{
    std::vector<Drawn> opened, whileOpen;
    COLORREF hotPixel = 0;
    uitest::MenuScript script;
    script.then([&](HMENU menu, HWND window) {
        RECT item;
        ASSERT_TRUE(GetMenuItemRect(window, menu, 0, &item));
        EXPECT_EQ(item.bottom - item.top, 24);
        POINT p{item.left + 10, (item.top + item.bottom) / 2};
        ScreenToClient(window, &p);
        uitest::screenImage(window); // the painting under way done
        opened = frame->drawn;
        frame->drawn.clear();
        uitest::mouseMove(window, p.x, p.y);
        const QImage shot = uitest::screenImage(window);
        hotPixel = fromQRgb(shot.pixel(p.x, p.y));
        whileOpen = frame->drawn;
        uitest::click(window, p.x, p.y);
    });
    frame->drawn.clear();
    const RECT title = menuBarTitleRect(frame->menuBar(), 0);
    uitest::click(frame->menuBar(), title.left + 5, title.top + 5);
    EXPECT_EQ(script.menusSeen(), 1);

    // Both items measured with their data; the title was drawn open while its popup showed.
    EXPECT_NE(std::find(frame->measured.begin(), frame->measured.end(), kItemData), frame->measured.end());
    EXPECT_NE(std::find(frame->measured.begin(), frame->measured.end(), kItemData + 1), frame->measured.end());
    // The item under the mouse drawn selected, the grayed one grayed.
    EXPECT_EQ(hotPixel, kSelected);
    EXPECT_NE(std::find(whileOpen.begin(), whileOpen.end(), Drawn{kItemData, ODS_SELECTED}), whileOpen.end());
    EXPECT_NE(std::find(opened.begin(), opened.end(), Drawn{kItemData, 0}), opened.end());
    EXPECT_NE(std::find(opened.begin(), opened.end(), Drawn{kItemData + 1, ODS_GRAYED}), opened.end());
    EXPECT_EQ(frame->ran, std::vector<UINT>{301});
    // Closed again, the title is drawn plain.
    EXPECT_EQ(barPixel(30, 10), kPlain);
}

TEST_F(FrameworkOwnerDrawTest, TitleIsDrawnOpenWhileItsPopupShows)
{
    std::vector<Drawn> titleStates;
    COLORREF openPixel = 0;
    uitest::MenuScript script;
    script.then([&](HMENU, HWND) {
        for (const Drawn& d : frame->drawn)
            if (d.data == kTitleData)
                titleStates.push_back(d);
        openPixel = barPixel(30, 10);
        EndMenu();
    });
    frame->drawn.clear();
    const RECT title = menuBarTitleRect(frame->menuBar(), 0);
    uitest::click(frame->menuBar(), title.left + 5, title.top + 5);
    ASSERT_FALSE(titleStates.empty());
    EXPECT_TRUE(titleStates.back().state & ODS_SELECTED);
    EXPECT_EQ(openPixel, kSelected);
}

TEST_F(FrameworkOwnerDrawTest, ACharacterNoItemMarksIsLeftToTheFrame)
{
    const RECT title = menuBarTitleRect(frame->menuBar(), 0);
    uitest::MenuScript script;
    script.then([](HMENU, HWND window) {
        uitest::pressKey('X'); // ignored: the menu stays
        EXPECT_EQ(openMenuWindow(), window);
        uitest::pressKey('O');
    });
    script.then([](HMENU, HWND) { uitest::pressKey('C'); });
    uitest::click(frame->menuBar(), title.left + 5, title.top + 5);
    EXPECT_EQ(frame->asked, (std::vector<char16_t>{u'X', u'O'}));
    EXPECT_EQ(frame->ran, std::vector<UINT>{301});
    uitest::click(frame->menuBar(), title.left + 5, title.top + 5);
    EXPECT_EQ(script.menusSeen(), 2);
    EXPECT_EQ(frame->ran, std::vector<UINT>{301}); // closed, nothing run
    EXPECT_EQ(frame->asked.back(), u'C');
}

TEST_F(FrameworkOwnerDrawTest, AltWithAKeyTheFrameKnowsOpensAnOwnerDrawnTitle)
{
    std::vector<HMENU> seen;
    uitest::MenuScript script;
    script.then([&](HMENU menu, HWND) {
        seen.push_back(menu);
        EndMenu();
    });
    uitest::withKey(VK_MENU, [] { uitest::pressKey('O'); });
    EXPECT_EQ(seen, std::vector<HMENU>{GetSubMenu(frame->menu(), 0)});
    ASSERT_FALSE(frame->asked.empty());
    EXPECT_EQ(frame->asked.front(), u'O');
    // The frame knows no other key: nothing opens.
    uitest::withKey(VK_MENU, [] { uitest::pressKey('X'); });
    EXPECT_EQ(script.menusSeen(), 1);
}

} // namespace frameworkownerdrawtest
