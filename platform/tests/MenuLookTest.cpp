// What an open popup menu shows: check marks and the shortcut column.
#include "TestWindows.h"

#include "platform/windows/Input.h"
#include "platform/menus/Menu.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

// A namespace of its own: the test files of an area compile together as one unit.
namespace menulooktest {

using namespace plat;
using namespace testwin;

namespace {

// Runs `look` on the popup's window while the menu is open.
void whileOpen(HMENU menu, const std::function<void(HMENU, HWND)>& look)
{
    Owned owner(makeTopLevel(300, 200));
    uitest::MenuScript script;
    script.then([&](HMENU m, HWND window) {
        look(m, window);
        EndMenu();
    });
    TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr);
}

// An item's rectangle in the popup's client coordinates.
QRect itemRect(HWND window, HMENU m, UINT position)
{
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(window, m, position, &r));
    POINT tl{r.left, r.top};
    ScreenToClient(window, &tl);
    return QRect(tl.x, tl.y, rectWidth(r), rectHeight(r));
}

// The colours in `area` of the image other than `background`.
std::set<COLORREF> inkIn(const QImage& img, const QRect& area, COLORREF background)
{
    std::set<COLORREF> ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const COLORREF c = fromQRgb(img.pixel(x, y)); c != background)
                ink.insert(c);
    return ink;
}

} // namespace

TEST(MenuLookTest, ACheckMarkTakesItsItemsTextColourWhateverWasDrawnBeforeIt)
{
    struct Case
    {
        const char* what;
        UINT before;       // flags of the submenu item above the checked one
        bool hoverChecked; // the pointer rests on the checked item instead
        int colour;        // of the check mark
    };
    const Case cases[] = {
        {"below a lit submenu item", 0, false, COLOR_MENUTEXT},
        {"below a grayed submenu item", MF_GRAYED, false, COLOR_MENUTEXT},
        {"lit itself", 0, true, COLOR_HIGHLIGHTTEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HMENU menu = CreatePopupMenu();
        HMENU sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, 0x20001, u"日勤");
        AppendMenu(menu, MF_POPUP | c.before, reinterpret_cast<UINT_PTR>(sub), u"勤務区分(&K)");
        AppendMenu(menu, MF_STRING | MF_CHECKED, 0x20002, u"夜勤を表示(&N)");
        whileOpen(menu, [&](HMENU m, HWND window) {
            const QRect checked = itemRect(window, m, 1);
            const QRect hovered = itemRect(window, m, c.hoverChecked ? 1 : 0);
            uitest::mouseMove(window, hovered.center().x(), hovered.center().y());
            UpdateWindow(window);
            const COLORREF background = GetSysColor(c.hoverChecked ? COLOR_HIGHLIGHT : COLOR_MENU);
            const QRect markBox(checked.left() + 2, checked.top(), 16, checked.height());
            EXPECT_EQ(inkIn(windowSurface(window), markBox, background),
                      std::set<COLORREF>{GetSysColor(c.colour)});
        });
        DestroyMenu(menu);
    }
}

// An owner-drawn item that opens a submenu carries the menu's arrow over what its owner drew, in
// the colour of the item's state.
TEST(MenuLookTest, AnOwnerDrawnItemOpeningASubmenuShowsTheArrow)
{
    const COLORREF drawn = RGB(200, 230, 255);
    const struct
    {
        const char* what;
        UINT flags;
        int colour;
    } cases[] = {{"enabled", 0, COLOR_MENUTEXT}, {"grayed", MF_GRAYED, COLOR_GRAYTEXT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HMENU menu = CreatePopupMenu();
        HMENU sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, 0x20001, u"日勤");
        AppendMenu(menu, MF_POPUP | MF_OWNERDRAW | c.flags, reinterpret_cast<UINT_PTR>(sub),
                   reinterpret_cast<LPCWSTR>(std::uintptr_t(1)));
        AppendMenu(menu, MF_STRING, 0x20002, u"コピー(&C)");
        log().handler = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT& r) {
            if (m == WM_MEASUREITEM) {
                auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
                mis->itemWidth = 120;
                mis->itemHeight = 20;
            } else if (m == WM_DRAWITEM) {
                const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
                dis->hDC->fillRect(dis->rcItem, drawn);
            } else {
                return false;
            }
            r = TRUE;
            return true;
        };
        whileOpen(menu, [&](HMENU m, HWND window) {
            UpdateWindow(window);
            const QRect item = itemRect(window, m, 0);
            const QRect arrowBox(item.right() - 16, item.top(), 16, item.height());
            EXPECT_EQ(inkIn(windowSurface(window), arrowBox, drawn), std::set<COLORREF>{GetSysColor(c.colour)});
        });
        log().handler = nullptr;
        DestroyMenu(menu);
    }
}

TEST(MenuLookTest, ShortcutsStandInOneMeasuredColumnThatABoldDefaultItemFits)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 0x20011, u"開く(&O)\tCtrl+O");
    AppendMenu(menu, MF_STRING, 0x20012, u"名前を付けて保存(&A)...\tCtrl+Shift+S");
    AppendMenu(menu, MF_STRING, 0x20013, u"印刷(&P)\tCtrl+P");
    AppendMenu(menu, MF_STRING, 0x20014, u"終了(&X)\tAlt+F4");
    SetMenuDefaultItem(menu, 0x20014, FALSE);
    whileOpen(menu, [&](HMENU m, HWND window) {
        UpdateWindow(window);
        const QImage img = windowSurface(window);
        const COLORREF background = GetSysColor(COLOR_MENU);
        RECT client;
        GetClientRect(window, &client);
        std::set<int> shortcutStarts;
        for (UINT i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const QRect r = itemRect(window, m, i);
            // Ink columns of the row; the shortcut is the run after the last wide gap.
            std::vector<int> columns;
            for (int x = r.left(); x <= r.right(); ++x)
                if (!inkIn(img, QRect(x, r.top(), 1, r.height()), background).empty())
                    columns.push_back(x);
            ASSERT_FALSE(columns.empty());
            int start = columns.front();
            for (std::size_t k = 1; k < columns.size(); ++k)
                if (columns[k] - columns[k - 1] > 10)
                    start = columns[k];
            shortcutStarts.insert(start);
            // Whole, with the margin the arrow column keeps, not cut at the edge.
            EXPECT_LT(columns.back(), client.right - 12);
        }
        // One column; glyphs differ in where their ink begins by a pixel or two.
        EXPECT_LE(*shortcutStarts.rbegin() - *shortcutStarts.begin(), 2);
    });
    DestroyMenu(menu);
}

// A mnemonic written after the shortcut, as "Ctrl+P(&P)", shows as the letter underlined, never
// as a literal ampersand.
TEST(MenuLookTest, AMnemonicInTheShortcutShowsUnderlined)
{
    // The ink extent of the shortcut, the run after the row's last wide gap.
    const auto shortcutWidth = [](const QString& text) {
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 0x20021, reinterpret_cast<LPCWSTR>(text.utf16()));
        int width = 0;
        whileOpen(menu, [&](HMENU m, HWND window) {
            UpdateWindow(window);
            const QImage img = windowSurface(window);
            const QRect r = itemRect(window, m, 0);
            std::vector<int> columns;
            for (int x = r.left(); x <= r.right(); ++x)
                if (!inkIn(img, QRect(x, r.top(), 1, r.height()), GetSysColor(COLOR_MENU)).empty())
                    columns.push_back(x);
            ASSERT_FALSE(columns.empty());
            int start = columns.front();
            for (std::size_t k = 1; k < columns.size(); ++k)
                if (columns[k] - columns[k - 1] > 10)
                    start = columns[k];
            width = columns.back() - start + 1;
        });
        DestroyMenu(menu);
        return width;
    };
    const int plain = shortcutWidth(QStringLiteral("印刷...\tCtrl+P(P)"));
    const int marked = shortcutWidth(QStringLiteral("印刷...\tCtrl+P(&P)"));
    const int literal = shortcutWidth(QStringLiteral("印刷...\tCtrl+P(&&P)"));
    ASSERT_GT(plain, 20);
    EXPECT_LE(std::abs(marked - plain), 1);
    EXPECT_GT(literal, plain + 3) << "a doubled ampersand is drawn as one";
}

} // namespace menulooktest
