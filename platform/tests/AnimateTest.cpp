// Showing and hiding windows with a blend: the state each call leaves and the calls refused.
#include "TestWindows.h"

#include "platform/windows/Animate.h"
#include "platform/windows/Input.h"

#include <gtest/gtest.h>

#include <QWidget>

// A namespace of its own: the test files of an area compile together as one unit.
namespace animatetest {

using namespace plat;
using namespace testwin;

namespace {

struct AnimateCase
{
    const char* name;
    bool startVisible;
    DWORD flags;
    BOOL result;
    bool visibleAfter;
    bool activeAfter;
    // Last and defaulted, so that only the rows about a zero duration spell it out.
    DWORD time = 200;
};

class AnimateTest : public ::testing::TestWithParam<AnimateCase>
{
};

TEST_P(AnimateTest, LeavesTheWindowShownOrHiddenAsAsked)
{
    const AnimateCase& c = GetParam();
    Owned other(makeTopLevel(100, 80));
    SetActiveWindow(other);
    Owned w(
        makeTopLevel(120, 90, WS_POPUP | WS_CAPTION | (c.startVisible ? WS_VISIBLE : 0), WS_EX_TOOLWINDOW));
    // Activated a second time because creating w, visible in some rows, may have moved the
    // activation. The assertion below makes sure activeAfter is measured from a known start.
    SetActiveWindow(other);
    ASSERT_EQ(GetActiveWindow(), other.hwnd);

    EXPECT_EQ(AnimateWindow(w, c.time, c.flags), c.result);
    EXPECT_EQ(IsWindowVisible(w) != 0, c.visibleAfter);
    EXPECT_EQ(GetActiveWindow() == w.hwnd, c.activeAfter);
    // A blend never leaves the window half seen.
    EXPECT_EQ(windowWidget(w)->windowOpacity(), 1.0);
}

// A window already in the state asked for answers FALSE and keeps it, as in ShowShown and
// HideHidden. Showing leaves the other window active unless AW_ACTIVATE is given, and no flags at
// all still shows the window.
const AnimateCase kCases[] = {
    {"ShowBlend", false, AW_BLEND, TRUE, true, false},
    {"ShowBlendActivate", false, AW_BLEND | AW_ACTIVATE, TRUE, true, true},
    {"ShowWithoutBlend", false, 0, TRUE, true, false},
    {"ShowShown", true, AW_BLEND, FALSE, true, false},
    {"HideBlend", true, AW_BLEND | AW_HIDE, TRUE, false, false},
    {"HideHidden", false, AW_BLEND | AW_HIDE, FALSE, false, false},
    {"ShowInNoTime", false, AW_BLEND, TRUE, true, false, 0},
    {"HideInNoTime", true, AW_BLEND | AW_HIDE, TRUE, false, false, 0},
};

// The names become part of the test names, so each must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, AnimateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnimateWindowTest, RefusesWhatIsNoWindow)
{
    // A plain handle instead of Owned, since the test destroys the window itself and then uses the
    // stale handle.
    HWND gone = makeTopLevel(50, 50, WS_POPUP);
    DestroyWindow(gone);
    EXPECT_EQ(AnimateWindow(gone, 200, AW_BLEND), FALSE);
    EXPECT_EQ(AnimateWindow(nullptr, 200, AW_BLEND | AW_HIDE), FALSE);
}

TEST(AnimateWindowTest, AChildIsShownAndHiddenAtOnce)
{
    Owned top(makeTopLevel(200, 150));
    // Created without WS_VISIBLE, so that the first call has something to change and can answer
    // TRUE.
    HWND child = makeChild(top, 7, 10, 10, 50, 40, WS_CHILD);
    EXPECT_EQ(AnimateWindow(child, 200, AW_BLEND), TRUE);
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(AnimateWindow(child, 200, AW_BLEND | AW_HIDE), TRUE);
    EXPECT_FALSE(IsWindowVisible(child));
}

} // namespace

} // namespace animatetest
