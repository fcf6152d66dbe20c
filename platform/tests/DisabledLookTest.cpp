// Disabled controls and grayed menu items show their text etched into the face.
#include "TestWindows.h"

#include "platform/controls/Button.h"
#include "platform/menus/Menu.h"
#include "platform/controls/Static.h"
#include "platform/graphics/SysColors.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace disabledlooktest {

using namespace plat;
using namespace testwin;

namespace {

// How many pixels of `area` have the colour.
int count(const QImage& img, const QRect& area, COLORREF colour)
{
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, so the loops
    // run with <=. For QRect(4, 4, 112, 16) they visit columns 4 to 115 and rows 4 to 19.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += fromQRgb(img.pixel(x, y)) == colour;
    return n;
}

} // namespace

TEST(DisabledLookTest, DisabledControlsEtchTheirText)
{
    registerStandardControls();
    struct Case
    {
        const char* what;
        const char16_t* cls;
        DWORD style;
        QRect text; // where only the text may draw, in the control's window
    };
    // The rectangles keep clear of edges and of the check box itself, whose own pixels would spoil
    // the counts. The push button, for instance, is inset by 4 pixels: 4 + 112 + 4 is the window
    // width of 120.
    const Case cases[] = {
        {"push button", WC_BUTTON, BS_PUSHBUTTON, QRect(4, 4, 112, 16)},
        {"check box", WC_BUTTON, BS_CHECKBOX, QRect(17, 0, 103, 24)},
        {"group box caption", WC_BUTTON, BS_GROUPBOX, QRect(9, 0, 30, 12)},
        {"static text", WC_STATIC, SS_LEFT, QRect(0, 0, 120, 24)},
    };
    Owned top(makeTopLevel(200, 100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = CreateWindowEx(0, c.cls, u"勤務表", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 120, 24, top,
                                idAsMenu(7), nullptr, nullptr);
        UpdateWindow(w);
        // The enabled control gives the baseline: with no highlight pixels here, those found after
        // EnableWindow must come from the disabled text.
        EXPECT_EQ(count(renderWindow(w), c.text, GetSysColor(COLOR_3DHILIGHT)), 0);
        EnableWindow(w, FALSE);
        UpdateWindow(w);
        const QImage img = renderWindow(w);
        // Etched text needs both colours, a light copy and a dark one. The bound is loose because
        // glyph shapes depend on the font.
        EXPECT_GT(count(img, c.text, GetSysColor(COLOR_3DHILIGHT)), 4);
        EXPECT_GT(count(img, c.text, GetSysColor(COLOR_3DSHADOW)), 4);
        DestroyWindow(w);
    }
}

TEST(DisabledLookTest, AGrayedMenuItemIsEtchedUnlessLit)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 0x20021, u"切り取り(&T)");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 0x20022, u"貼り付け(&P)");
    Owned owner(makeTopLevel(300, 200));
    uitest::MenuScript script;
    // TrackPopupMenu below runs this step from its own message loop, so the script must be filled
    // in before the menu opens. EndMenu at the end of the step lets that call return.
    script.then([&](HMENU m, HWND window) {
        RECT r;
        ASSERT_TRUE(GetMenuItemRect(window, m, 1, &r));
        // The item rectangle is in screen coordinates, but the surface is indexed from the menu
        // window's client origin.
        POINT tl{r.left, r.top};
        ScreenToClient(window, &tl);
        // This skips 20 pixels on the left and 4 on the right: an item 100 pixels wide is searched
        // in columns 20 to 95.
        const QRect text(tl.x + 20, tl.y, rectWidth(r) - 24, rectHeight(r));
        UpdateWindow(window);
        EXPECT_GT(count(windowSurface(window), text, GetSysColor(COLOR_3DHILIGHT)), 4);
        // Moving the mouse over the grayed item lights it, and its text must then be plain gray
        // without the light copy.
        uitest::mouseMove(window, text.center().x(), text.center().y());
        UpdateWindow(window);
        EXPECT_EQ(count(windowSurface(window), text, GetSysColor(COLOR_3DHILIGHT)), 0);
        EXPECT_GT(count(windowSurface(window), text, GetSysColor(COLOR_GRAYTEXT)), 4);
        EndMenu();
    });
    TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr);
    DestroyMenu(menu);
}

} // namespace disabledlooktest
