/*
 * Sends a progress bar a running sequence of messages and checks each return value and the
 * position read back after it. The cases share one control, so each starts from the position,
 * range and step that the earlier ones left, and their order matters. Then it checks that a click
 * makes the bar report nothing to its parent, and which colours are painted.
 */
#include "platform/controls/Progress.h"
#include "platform/controls/Button.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace progresstest {

using namespace plat;

TEST(ProgressTest, PositionStaysInRangeStepsWrapAndNothingNotifies)
{
    registerStandardControls();
    uitest::ParentSpy spy;
    HWND p = CreateWindowEx(0, PROGRESS_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 102, 20, spy,
                            idAsMenu(9), nullptr, nullptr);
    ASSERT_TRUE(p);
    struct Case
    {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT result;
        int posAfter;
    };
    const Case cases[] = {
        {PBM_SETPOS, 30, 0, 0, 30},
        {PBM_DELTAPOS, 15, 0, 30, 45},
        {PBM_SETPOS, 500, 0, 45, 100},
        {PBM_SETPOS, WPARAM(-5), 0, 100, 0},
        {PBM_SETRANGE32, 10, 50, MAKELRESULT(0, 100), 10},
        {PBM_SETSTEP, 25, 0, 10, 10},
        {PBM_STEPIT, 0, 0, 10, 35},
        {PBM_STEPIT, 0, 0, 35, 20}, // 60 wraps to 10 + 10
        {PBM_SETPOS, 25, 0, 20, 25},
        {PBM_STEPIT, 0, 0, 25, 50}, // the end itself is reached, not wrapped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessage(p, c.msg, c.w, c.l), c.result) << c.msg;
        EXPECT_EQ(SendMessage(p, PBM_GETPOS), c.posAfter) << c.msg;
    }
    EXPECT_EQ(SendMessage(p, PBM_GETRANGE, TRUE), 10);
    EXPECT_EQ(SendMessage(p, PBM_GETRANGE, FALSE), 50);
    uitest::click(p, 5, 5);
    EXPECT_TRUE(spy.reports().empty());

    // Half way fills half the bar.
    SendMessage(p, PBM_SETPOS, 30);
    // Position 30 in the range 10 to 50 is (30 - 10) / 40, one half. The bar is 102 wide, so the
    // fill ends near x = 51, between the two pixels read.
    UpdateWindow(p);
    EXPECT_EQ(surfacePixel(p, 40, 10), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(surfacePixel(p, 60, 10), GetSysColor(COLOR_3DFACE));
}

} // namespace progresstest
