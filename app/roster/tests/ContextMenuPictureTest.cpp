// The duty list of the roster's context menu shows each duty's picture beside its name, drawn as
// the roster draws the duty, and greyed its marks in grey; an entry without a duty shows none.
// Greyed, a picture's ground stays clear: its paper, and a duty's background.
#include "InputFixture.h"

#include "app/menus/CoMenuDrawer.h"
#include "app/roster/CoDutyList.h"
#include "app/roster/Mesk5View.h"
#include "app/shell/Commands.h"
#include "core/model/CoDuty.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/menus/OwnerDrawnItems.h"
#include "testing/UiScript.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>

// A namespace of its own: the test files of an area compile together as one unit.
namespace contextmenupicturetest {

using namespace rostertest;

namespace {

// The menu's item as the menu draws it, on white, into the 200 x 22 picture `dc` holds.
void drawItem(Dc& dc, HMENU menu, UINT id, UINT state, HWND frameWindow)
{
    dc.fillRect(RECT{0, 0, 200, 22}, RGB(255, 255, 255));
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_MENU;
    dis.itemID = ownerDrawItemId(id, nullptr);
    dis.itemState = state;
    dis.hwndItem = menu;
    dis.hDC = &dc;
    dis.rcItem = RECT{0, 0, 200, 22};
    dis.itemData = (80u << 16) | 22u;
    EXPECT_TRUE(CoMenuDrawer::DrawItem(&dis, frameWindow));
}

class ContextMenuTest : public InputTest
{
  protected:
    // The menu a right click on a cell opens and its duty list, made ready to draw as the
    // window manager would show them.
    void openContextMenu(HMENU& context, HMENU& duties)
    {
        uitest::MenuScript menus;
        menus.then([&](HMENU menu, HWND) {
            context = menu;
            duties = GetSubMenu(menu, 4);
            EndMenu();
        });
        const POINT cell = cellPoint(first() + 1, 1);
        uitest::click(view()->hwnd(), cell.x, cell.y, uitest::MouseButton::Right);
        ASSERT_TRUE(duties != nullptr);
        CoMenuDrawer::PreparePopup(frame()->hwnd(), context, TRUE, FALSE);
        CoMenuDrawer::PreparePopup(frame()->hwnd(), duties, TRUE, FALSE);
    }
};

TEST_F(ContextMenuTest, TheContextMenusDutiesShowTheirPictures)
{
    HMENU context = nullptr, duties = nullptr;
    ASSERT_NO_FATAL_FAILURE(openContextMenu(context, duties));
    ASSERT_GT(GetMenuItemCount(duties), 2);
    HWND frameWindow = frame()->hwnd();

    const COLORREF column = CoMenuDrawer::AdjustColor(GetSysColor(COLOR_BTNFACE), 20, 0);
    const COLORREF grey = CoMenuDrawer::AdjustColor(GetSysColor(COLOR_BTNFACE), -27, 0);
    // The item as the menu draws it, into a picture of its own: the colours of its picture's
    // place and how many of its pixels are in the greyed picture's grey.
    Bitmap picture(200, 22);
    Dc dc;
    dc.selectBitmap(picture);
    struct Drawn
    {
        std::set<COLORREF> colours;
        int painted = 0, inGrey = 0;
        QRect greyBox; // around the pixels in the grey
    };
    const auto draw = [&](HMENU menu, UINT id, UINT state) {
        drawItem(dc, menu, id, state, frameWindow);
        Drawn d;
        for (int y = 3; y < 18; ++y)
            for (int x = 3; x < 19; ++x) {
                const COLORREF c = dc.getPixel(x, y);
                d.painted += c != column;
                if (c == grey) {
                    ++d.inGrey;
                    d.greyBox |= QRect(x, y, 1, 1);
                }
                d.colours.insert(c);
            }
        return d;
    };

    CoDuties* wardDuties = nullptr;
    service()->GetDuties(&wardDuties, 0);
    for (int i = 0; i < GetMenuItemCount(duties); ++i) {
        const UINT id = GetMenuItemID(duties, i);
        const Drawn shown = draw(duties, id, 0);
        const auto* duty = static_cast<CoDuty*>(wardDuties->GetByID(palette()->GetDutyAt(i)));
        if (duty && !duty->GetName().isEmpty()) {
            EXPECT_GT(shown.painted, 10) << "a picture beside " << duty->GetName().toStdString();
        }
        EXPECT_EQ(dc.getPixel(1, 20), column) << "the column stays light below the picture";
    }
    // Greyed, a picture's own marks show in the grey, not a square of it: the duties' pictures and
    // the commands'.
    int greyed = 0;
    for (HMENU menu : {duties, context})
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const UINT id = GetMenuItemID(menu, i);
            if (id == 0 || id == UINT(-1) || draw(menu, id, 0).colours.size() < 3)
                continue; // a separator, a submenu or an item without a picture
            const Drawn d = draw(menu, id, ODS_GRAYED);
            EXPECT_GT(d.inGrey, 0) << "a greyed picture beside command " << id;
            EXPECT_LT(d.inGrey, d.greyBox.width() * d.greyBox.height())
                << "a grey square beside command " << id;
            ++greyed;
        }
    EXPECT_GT(greyed, 4);
}

TEST_F(ContextMenuTest, AGreyedPictureShowsItsMarksInGreyAndItsGroundClear)
{
    const COLORREF yellow = RGB(255, 255, 160), red = RGB(192, 0, 0), navy = RGB(0, 0, 96),
                   white = RGB(255, 255, 255);
    for (auto [id, back, text] : {std::tuple{dutyA, yellow, red}, std::tuple{dutyB, navy, white}}) {
        auto* duty = static_cast<CoDuty*>(duties->GetByID(id));
        ASSERT_NE(duty, nullptr);
        for (int style = 0; style < 3; ++style) {
            duty->SetBackColor(style, back);
            duty->SetTextColor(style, text);
        }
    }
    HMENU context = nullptr, dutyMenu = nullptr;
    ASSERT_NO_FATAL_FAILURE(openContextMenu(context, dutyMenu));
    HWND frameWindow = frame()->hwnd();

    const COLORREF column = CoMenuDrawer::AdjustColor(GetSysColor(COLOR_BTNFACE), 20, 0);
    const COLORREF grey = CoMenuDrawer::AdjustColor(GetSysColor(COLOR_BTNFACE), -27, 0);
    Bitmap bitmap(200, 22);
    Dc dc;
    dc.selectBitmap(bitmap);
    const auto draw = [&](HMENU menu, UINT id, UINT state) {
        drawItem(dc, menu, id, state, frameWindow);
        return bitmap.image().copy(0, 0, 22, 22);
    };
    const UINT entryA = CMesk5View::kPaletteMenuFirst + 1, entryB = entryA + 1; // as the palette lists them
    struct Case
    {
        const char* what;
        HMENU menu;
        UINT id;
        COLORREF ground; // shown clear when greyed
        COLORREF mark;   // shown grey when greyed
    } cases[] = {
        {"貼り付け: a page outlined in black", context, mesk5::ID_EDIT_PASTE, RGB(255, 255, 255),
         RGB(0, 0, 0)},
        {"予定入力: a page framed in blue", context, mesk5::ID_INPUT_PLANNED, RGB(255, 255, 255),
         RGB(0, 0, 160)},
        {"a duty on a yellow ground", dutyMenu, entryA, yellow, red},
        {"a duty in white on navy", dutyMenu, entryB, navy, white},
    };
    int edges = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage shown = draw(c.menu, c.id, 0);
        const QImage greyed = draw(c.menu, c.id, ODS_GRAYED);
        // How far a colour lies from the ground, 1 being as far as the mark: an antialiased
        // letter's edges lie between.
        const auto apart = [](COLORREF a, COLORREF b) {
            return std::max({std::abs(int(GetRValue(a)) - int(GetRValue(b))),
                             std::abs(int(GetGValue(a)) - int(GetGValue(b))),
                             std::abs(int(GetBValue(a)) - int(GetBValue(b)))});
        };
        int grounds = 0, marks = 0;
        for (int y = 3; y < 19; ++y)
            for (int x = 3; x < 19; ++x) {
                const COLORREF was = fromQRgb(shown.pixel(x, y)), now = fromQRgb(greyed.pixel(x, y));
                if (was == column)
                    continue; // beside the picture or seen through it
                const double from = double(apart(was, c.ground)) / apart(c.mark, c.ground);
                if (from <= 0.25) {
                    ++(from == 0 ? grounds : edges);
                    EXPECT_EQ(now, column) << "ground at " << x << ", " << y;
                } else if (from >= 0.75) {
                    ++marks;
                    EXPECT_EQ(now, grey) << "mark at " << x << ", " << y;
                }
            }
        EXPECT_GT(grounds, 10);
        EXPECT_GT(marks, 10);
    }
    EXPECT_GT(edges, 0) << "a letter's light edges";
}

} // namespace

} // namespace contextmenupicturetest
