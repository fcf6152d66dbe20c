/*
 * Queues a callback in a menu script, clicks the middle of title 0 so that the menu opens, and
 * lets the callback inspect the popup while it is on screen and then end it. The callback shares
 * the column colour and the item counter with the function by reference, and the last two checks
 * fail if no command was examined or the script did not see exactly one menu.
 */
#pragma once
// Opens a frame's first menu by a click on its title and checks it at key pixels: each command
// with a button on the frame's toolbar shows its picture in the light picture column, the others
// (unless checked) show none.
#include "app/menus/CoMenuDrawer.h"
#include "platform/controls/Toolbar.h"
#include "platform/framework/MenuBar.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace menutest {

inline void expectToolbarPictures(plat::HWND menuBar, plat::HWND toolbar)
{
    using namespace plat;
    const COLORREF column = CoMenuDrawer::AdjustColor(GetSysColor(COLOR_BTNFACE), 20, 0);
    int checked = 0;
    uitest::MenuScript script;
    script.then([&](HMENU menu, HWND shown) {
        EXPECT_TRUE(CoMenuDrawer::IsOwnerDrawnMenu(menu));
        const QImage shot = uitest::screenImage(shown);
        RECT w{};
        GetWindowRect(shown, &w);
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            // A separator has the id 0 and an item that opens a submenu has UINT(-1); neither is a
            // command to look up on the toolbar.
            const UINT id = GetMenuItemID(menu, i);
            if (id == 0 || id == UINT(-1))
                continue;
            TBBUTTONINFO info;
            info.dwMask = TBIF_IMAGE | TBIF_COMMAND;
            const bool hasButton =
                SendMessage(toolbar, TB_GETBUTTONINFO, id, reinterpret_cast<LPARAM>(&info)) >= 0;
            RECT r{};
            GetMenuItemRect(shown, menu, UINT(i), &r);
            // The item rectangle is in screen coordinates but the image starts at the popup's
            // corner: with the popup at x 200, an item at 203 is found at 3.
            OffsetRect(&r, -w.left, -w.top);
            int painted = 0;
            for (int y = r.top + 3; y < r.top + 19 && y < r.bottom; ++y)
                for (int x = r.left + 3; x < r.left + 19; ++x) {
                    const QRgb p = shot.pixel(x, y);
                    // QRgb keeps red in the high colour byte and COLORREF in the low one, so the
                    // pixel is rebuilt before it is compared.
                    painted += COLORREF(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16) != column;
                }
            if (hasButton) {
                // The sampled square holds at most 16 x 16 = 256 pixels, and more than 20 of them
                // must differ from the column colour.
                EXPECT_GT(painted, 20) << "a picture beside command " << id;
            } else if (!(GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_CHECKED)) {
                EXPECT_EQ(painted, 0) << "no picture beside command " << id;
            }
            ++checked;
        }
        EndMenu();
    });
    const RECT title = menuBarTitleRect(menuBar, 0);
    uitest::click(menuBar, (title.left + title.right) / 2, (title.top + title.bottom) / 2);
    QCoreApplication::processEvents();
    EXPECT_GT(checked, 0);
    EXPECT_EQ(script.menusSeen(), 1);
}

} // namespace menutest
