// The duty list of the roster's context menu shows each duty's picture beside its name, drawn as
// the roster draws the duty, and greyed its marks in grey; an entry without a duty shows none.
#include "InputFixture.h"

#include "app/menus/CoMenuDrawer.h"
#include "app/roster/CoDutyList.h"
#include "app/roster/Mesk5View.h"
#include "core/model/CoDuty.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/menus/OwnerDrawnItems.h"
#include "testing/UiScript.h"

#include <set>

// A namespace of its own: the test files of an area compile together as one unit.
namespace contextmenupicturetest {

using namespace rostertest;

namespace {

TEST_F(InputTest, TheContextMenusDutiesShowTheirPictures)
{
    HMENU duties = nullptr;
    uitest::MenuScript menus;
    menus.then([&](HMENU menu, HWND) {
        duties = GetSubMenu(menu, 4);
        EndMenu();
    });
    const POINT cell = cellPoint(first() + 1, 1);
    uitest::click(view()->hwnd(), cell.x, cell.y, uitest::MouseButton::Right);
    ASSERT_TRUE(duties != nullptr);
    ASSERT_GT(GetMenuItemCount(duties), 2);
    HWND frameWindow = frame()->hwnd();
    CoMenuDrawer::PreparePopup(frameWindow, duties, TRUE, FALSE);

    CoDuties* wardDuties = nullptr;
    service()->GetDuties(&wardDuties, 0);
    const COLORREF column = CoMenuDrawer::AdjustColor(GetSysColor(COLOR_BTNFACE), 20, 0);
    for (int i = 0; i < GetMenuItemCount(duties); ++i) {
        const UINT id = GetMenuItemID(duties, i);
        // The item as the menu draws it, into a picture of its own.
        Bitmap picture(200, 22);
        Dc dc;
        dc.selectBitmap(picture);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_MENU;
        dis.itemID = ownerDrawItemId(id, nullptr);
        dis.hwndItem = duties;
        dis.hDC = &dc;
        dis.rcItem = RECT{0, 0, 200, 22};
        dis.itemData = (80u << 16) | 22u;
        ASSERT_TRUE(CoMenuDrawer::DrawItem(&dis, frameWindow));
        int painted = 0;
        std::set<COLORREF> colours;
        for (int y = 3; y < 18; ++y)
            for (int x = 3; x < 19; ++x) {
                painted += dc.getPixel(x, y) != column;
                colours.insert(dc.getPixel(x, y));
            }
        const auto* duty = static_cast<CoDuty*>(wardDuties->GetByID(palette()->GetDutyAt(i)));
        if (duty && !duty->GetName().isEmpty()) {
            EXPECT_GT(painted, 10) << "a picture beside " << duty->GetName().toStdString();
        }
        EXPECT_EQ(dc.getPixel(1, 20), column) << "the column stays light below the picture";
        if (!duty || duty->GetName().isEmpty())
            continue;
        // Greyed, the picture's own marks show in the grey, not a square of it.
        dis.itemState = ODS_GRAYED;
        dc.fillRect(RECT{0, 0, 200, 22}, RGB(255, 255, 255));
        ASSERT_TRUE(CoMenuDrawer::DrawItem(&dis, frameWindow));
        const COLORREF grey = CoMenuDrawer::AdjustColor(GetSysColor(COLOR_BTNFACE), -27, 0);
        int inGrey = 0;
        for (int y = 3; y < 18; ++y)
            for (int x = 3; x < 19; ++x)
                inGrey += dc.getPixel(x, y) == grey;
        if (colours.size() > 1)
            EXPECT_GT(inGrey, 0) << "a greyed picture beside " << duty->GetName().toStdString();
        EXPECT_LT(inGrey, 16 * 15 * 2 / 3) << "a grey square beside " << duty->GetName().toStdString();
    }
}

} // namespace

} // namespace contextmenupicturetest
