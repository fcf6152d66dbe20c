// The program's own menu drawing: the colour rule, the keyboard selection of owner-drawn items,
// and the roster window's menus as the screen shows them, with the toolbar's pictures beside
// their commands, checked at key pixels; a frame without the mark keeps the plain drawing.
#include "Mesk5Fixture.h"

#include "app/menus/CoMenuDrawer.h"
#include "app/shell/Commands.h"
#include "platform/framework/MenuBar.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QCoreApplication>

// A namespace of its own: the test files of an area compile together as one unit.
namespace menudrawertest {

using namespace mesk5test;
using namespace mesk5;

namespace {

// Checks the menu drawing at three depths: the colour rule and the measuring as plain
// calculations, the preparing of popups on menus made for the purpose, and the frame's real menus
// by the pixels they leave on the screen. The fixture starts the program with a ward open, and
// openTitle clicks a title and runs a step while its popup is up. A step takes its picture and
// rectangles there, because the popup is gone once it ends. Expected tints are worked out from the
// system's button colour by the same AdjustColor that the first test checks against fixed values.
TEST(MenuColours, LightnessAndSaturationMoveByTheirPercentages)
{
    struct Case
    {
        const char* what;
        COLORREF in;
        int lightness, saturation;
        COLORREF out;
    } cases[] = {
        {"unchanged", RGB(200, 100, 50), 0, 0, RGB(200, 100, 50)},
        {"all the way up is white", RGB(10, 80, 200), 100, 0, RGB(255, 255, 255)},
        {"all the way down is black", RGB(10, 80, 200), -100, 0, RGB(0, 0, 0)},
        {"no saturation is the grey of its lightness", RGB(255, 0, 0), 0, -100, RGB(128, 128, 128)},
        {"a grey lightened half way", RGB(100, 100, 100), 50, 0, RGB(178, 178, 178)},
    };
    for (const Case& c : cases) {
        // Half way up from 100 is 100 + 155 / 2 = 177.5, so 178. Pure red has a lightness of half
        // of 255, which gives the grey 128 when its saturation is gone.
        const COLORREF got = CoMenuDrawer::AdjustColor(c.in, c.lightness, c.saturation);
        // Compares red, green and blue separately and allows a difference of 1 for rounding.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.out >> shift) & 0xFF), 1) << c.what;
    }
}

class MenuDrawerTest : public Mesk5Test
{
  protected:
    // Every test of the fixture begins with the ward open; the one on access keys needs it, as it
    // sees the close command by the ward going away.
    void SetUp() override
    {
        Mesk5Test::SetUp();
        writeKey(dataFolder, DWORD(wardId), DWORD(today()));
        ASSERT_TRUE(start());
        app->runIdle();
    }
    HWND frame() const { return app->mainFrame()->hwnd(); }
    // Opens a title of the menu bar with a click and runs `step` on the popup shown.
    void openTitle(int title, uitest::MenuStep step)
    {
        // The script is set before the click that opens the popup. The step has to end the menu,
        // by EndMenu or by a key that picks an item. The events and the idle run afterwards let a
        // picked command finish before openTitle returns.
        uitest::MenuScript script;
        script.then(std::move(step));
        const RECT r = menuBarTitleRect(app->mainFrame()->menuBar(), title);
        uitest::click(app->mainFrame()->menuBar(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QCoreApplication::processEvents();
        app->runIdle();
    }
    static int positionOf(HMENU menu, UINT id)
    {
        // Gives -1 for a command the menu does not hold, which the check mark test uses to pass
        // over other titles' commands.
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (GetMenuItemID(menu, i) == id)
                return i;
        return -1;
    }
};

TEST_F(MenuDrawerTest, PopupsShowTheLightColumnAndTheToolbarsPicturesBesideTheirCommands)
{
    ASSERT_TRUE(CoMenuDrawer::IsAttached(frame()));
    const COLORREF column = CoMenuDrawer::AdjustColor(GetSysColor(COLOR_BTNFACE), 20, 0);
    const COLORREF body = CoMenuDrawer::AdjustColor(GetSysColor(COLOR_BTNFACE), 75, 0);
    openTitle(0, [&](HMENU menu, HWND window) {
        EXPECT_TRUE(CoMenuDrawer::IsOwnerDrawnMenu(menu));
        const int open = positionOf(menu, ID_FILE_OPEN);
        const int close = positionOf(menu, ID_FILE_CLOSE);
        ASSERT_GE(open, 0);
        ASSERT_GE(close, 0);
        EXPECT_EQ(menuString(menu, UINT(open), MF_BYPOSITION), QStringLiteral("開く...(&O)\tCtrl+O"))
            << "the text stays readable";
        const QImage shot = uitest::screenImage(window);
        RECT w{};
        GetWindowRect(window, &w);
        // GetMenuItemRect answers in screen coordinates, so the window's corner is taken off to
        // get those of the picture.
        const auto rectOf = [&](int position) {
            RECT r{};
            GetMenuItemRect(window, menu, UINT(position), &r);
            OffsetRect(&r, -w.left, -w.top);
            return r;
        };
        // Builds a COLORREF with red in the low byte, the reverse of QRgb, so that pixels compare
        // directly with system colours.
        const auto px = [&](int x, int y) {
            return COLORREF(qRed(shot.pixel(x, y)) | qGreen(shot.pixel(x, y)) << 8 |
                            qBlue(shot.pixel(x, y)) << 16);
        };
        const RECT o = rectOf(open), c = rectOf(close);
        EXPECT_GE(o.bottom - o.top, 20) << "items are at least 20 pixels high";
        // The icon column and the body in their tints, away from any picture or text.
        EXPECT_EQ(px(c.left + 1, c.bottom - 2), column);
        EXPECT_EQ(px(c.right - 3, c.top + 2), body);
        // The open command has a toolbar button: its picture covers part of the column.
        int painted = 0;
        for (int y = o.top + 3; y < o.top + 19 && y < o.bottom; ++y)
            for (int x = o.left + 3; x < o.left + 19; ++x)
                painted += px(x, y) != column;
        EXPECT_GT(painted, 20) << "a picture beside 開く";
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts");
        QDir().mkpath(folder);
        shot.save(QDir(folder).filePath(QStringLiteral("menu-file.png")));
        EndMenu();
    });
}

// The items that are on (the input mode, the totals, the duty palette) carry the check mark's box
// in the picture column; those that are off show none.
TEST_F(MenuDrawerTest, ItemsThatAreOnCarryTheirCheckMark)
{
    const COLORREF column = CoMenuDrawer::AdjustColor(GetSysColor(COLOR_BTNFACE), 20, 0);
    const UINT commands[] = {ID_INPUT_PLANNED, ID_INPUT_FIXED, ID_INPUT_ACTUAL,
                             ID_DAY_TOTALS,    ID_STAFF_TOTALS, ID_DUTY_PALETTE};
    // Counted over all titles. Without the two checks at the end the test would also pass if none
    // of the commands were found in any menu.
    int on = 0, off = 0;
    for (int title = 0; title < GetMenuItemCount(app->mainFrame()->menu()); ++title)
        openTitle(title, [&](HMENU menu, HWND window) {
            const QImage shot = uitest::screenImage(window);
            RECT w{};
            GetWindowRect(window, &w);
            for (UINT id : commands) {
                const int at = positionOf(menu, id);
                if (at < 0)
                    continue;
                RECT r{};
                GetMenuItemRect(window, menu, UINT(at), &r);
                OffsetRect(&r, -w.left, -w.top);
                // One pixel in from the item's corner lies on the edge of the check mark's box,
                // which has the highlight colour; without a box the column shows there.
                const QRgb p = shot.pixel(r.left + 1, r.top + 1);
                const COLORREF corner = COLORREF(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16);
                // The menu's own state decides which colour is expected, so the test does not
                // depend on which input mode or totals are on at the start.
                if (GetMenuState(menu, UINT(at), MF_BYPOSITION) & MF_CHECKED) {
                    ++on;
                    EXPECT_EQ(corner, GetSysColor(COLOR_HIGHLIGHT)) << "a check mark beside command " << id;
                } else {
                    ++off;
                    EXPECT_EQ(corner, column) << "no check mark beside command " << id;
                }
            }
            EndMenu();
        });
    EXPECT_GE(on, 1) << "an input mode, the totals or the palette is on";
    EXPECT_GE(off, 1);
}

TEST_F(MenuDrawerTest, EveryTitleOfTheMenuBarShowsItsName)
{
    HWND bar = app->mainFrame()->menuBar();
    HMENU menu = app->mainFrame()->menu();
    ASSERT_TRUE(CoMenuDrawer::IsOwnerDrawnMenu(menu));
    UpdateWindow(bar);
    const QImage shot = uitest::renderToImage(bar);
    const int count = GetMenuItemCount(menu);
    ASSERT_GE(count, 6);
    // Holds the right edge of the title before: titles may touch but not overlap, and must run
    // from left to right.
    int right = 0;
    for (int i = 0; i < count; ++i) {
        const RECT r = menuBarTitleRect(bar, i);
        EXPECT_GE(r.left, right) << "title " << i << " after the one before";
        right = r.right;
        // Counts dark pixels, grey below 96, as the title's text; a title left blank would have
        // too few.
        int ink = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ink += qGray(shot.pixel(x, y)) < 96;
        EXPECT_GT(ink, 15) << "title " << i << " " << menuString(menu, UINT(i), MF_BYPOSITION).toStdString();
    }
}

TEST_F(MenuDrawerTest, AccessKeysStillPickTheirItemsAndAnEscapedAmpersandIsNoKey)
{
    HMENU file = GetSubMenu(app->mainFrame()->menu(), 0);
    // No EndMenu is needed here, as the access key picks the item and that closes the popup.
    openTitle(0, [&](HMENU, HWND) { uitest::pressKey('C'); }); // 閉じる(&C)
    EXPECT_FALSE(GetScheduleInterface()->IsWardOpen()) << "the access key ran the close command";

    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 901, u"A&&B");
    AppendMenu(menu, MF_STRING, 902, u"&Bold\tCtrl+B");
    CoMenuDrawer::PreparePopup(frame(), menu, TRUE, FALSE);
    // The answer has the item's position, 1, in the low word and MNC_EXECUTE in the high word.
    // "A&&B" shows a plain ampersand, so its B is no key, and a small b still finds "&Bold".
    EXPECT_EQ(CoMenuDrawer::MenuChar(menu, 'b', MF_POPUP), LRESULT(MAKELONG(1, MNC_EXECUTE)))
        << "the first item's B follows an escaped ampersand";
    // 0 means that no item answers to the letter.
    EXPECT_EQ(CoMenuDrawer::MenuChar(menu, 'x', MF_POPUP), 0);
    DestroyMenu(menu);
    (void)file;
}

TEST_F(MenuDrawerTest, AFrameWithoutTheMarkKeepsThePlainMenus)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 901, u"項目");
    // The third argument alone makes the difference: the same menu stays plain with FALSE and
    // becomes owner-drawn with TRUE further down.
    CoMenuDrawer::PreparePopup(frame(), menu, FALSE, FALSE);
    EXPECT_FALSE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_OWNERDRAW);
    EXPECT_FALSE(CoMenuDrawer::IsOwnerDrawnMenu(menu));
    CoMenuDrawer::PreparePopup(frame(), menu, TRUE, FALSE);
    EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_OWNERDRAW);
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_MENU;
    mis.itemID = 901;
    // Item data: label width << 16 | shortcut width << 8 | height.
    mis.itemData = (40u << 16) | (0u << 8) | 20u;
    CoMenuDrawer::MeasureItem(&mis);
    EXPECT_EQ(mis.itemHeight, 20u);
    EXPECT_EQ(mis.itemWidth, 40u + 0u + 42u);
    // The height byte is 0 here, and the width is then the label's 60 plus 4, without the 42 that
    // an item of a popup gets.
    mis.itemData = 60u << 16; // a title of the menu bar
    CoMenuDrawer::MeasureItem(&mis);
    EXPECT_EQ(mis.itemWidth, 64u);
    DestroyMenu(menu);
}

} // namespace

} // namespace menudrawertest
