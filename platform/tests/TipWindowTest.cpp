// Tip windows: made hidden and owned by their owner's top-level window, placed and shown above
// every window without taking the activation or the keyboard, served by their object, and gone
// cleanly whichever of window and object goes first.
#include "TestWindows.h"

#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/TipWindow.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace tipwindowtest {

using namespace plat;
using namespace testwin;

namespace {

constexpr const char16_t* kTipClass = u"TestTip";
constexpr COLORREF kInk = RGB(200, 40, 90);

// Paints itself in one colour and logs what it was sent.
class PaintedTip : public TipWindow
{
  public:
    std::vector<UINT> seen;

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        seen.push_back(msg);
        if (msg != WM_PAINT)
            return TipWindow::windowProc(msg, wParam, lParam);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd(), &ps);
        RECT client;
        GetClientRect(hwnd(), &client);
        dc->fillRect(client, kInk);
        EndPaint(hwnd(), &ps);
        return 0;
    }
};

class TipWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        WNDCLASS wc;
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = tipWindowProc;
        wc.hbrBackground = GetSysColorBrush(COLOR_INFOBK);
        wc.lpszClassName = kTipClass;
        ASSERT_TRUE(RegisterClass(&wc));
        owner = std::make_unique<Owned>(makeTopLevel(300, 200));
        child = makeChild(*owner, 7, 10, 10, 200, 150);
        SetActiveWindow(*owner);
        SetFocus(child);
        uitest::mouseExit();
    }
    void TearDown() override { uitest::mouseExit(); }
    QRect rectOf(HWND hwnd) const
    {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return QRect(r.left, r.top, rectWidth(r), rectHeight(r));
    }
    std::unique_ptr<Owned> owner;
    HWND child = nullptr;
};

TEST_F(TipWindowTest, IsMadeHiddenAndOwnedByTheTopLevelWindowOfItsOwner)
{
    PaintedTip tip;
    ASSERT_TRUE(tip.createTip(kTipClass, child, SIZE{10, 10}));
    EXPECT_FALSE(tip.isShown());
    EXPECT_EQ(GetParent(tip.hwnd()), owner->hwnd) << "a popup is owned by a top-level window";
    EXPECT_EQ(rectOf(tip.hwnd()).size(), QSize(10, 10));
    const DWORD ex = DWORD(GetWindowLong(tip.hwnd(), GWL_EXSTYLE));
    EXPECT_EQ(ex & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE),
              WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    EXPECT_EQ(windowWidget(tip.hwnd())->windowType(), Qt::ToolTip) << "the window system leaves it alone";
    EXPECT_FALSE(tip.createTip(kTipClass, child, SIZE{10, 10})) << "one window per object";
}

TEST_F(TipWindowTest, RefusesAClassThatIsNoTipClass)
{
    registerLogClass(u"TestLog");
    PaintedTip tip;
    EXPECT_FALSE(tip.createTip(u"TestLog", *owner, SIZE{10, 10}));
    EXPECT_FALSE(tip.createTip(u"NoSuchClass", *owner, SIZE{10, 10}));
    EXPECT_EQ(tip.hwnd(), nullptr);
}

TEST_F(TipWindowTest, ShowsWherePlacedAboveLaterWindowsWithoutTakingTheActivationOrTheKeyboard)
{
    PaintedTip tip;
    ASSERT_TRUE(tip.createTip(kTipClass, child, SIZE{10, 10}));
    // A window made later, which would otherwise lie above the tip.
    Owned later(makeTopLevel(300, 200));
    SetActiveWindow(*owner);
    SetFocus(child);
    const QRect owned = rectOf(*owner);
    const RECT place{owned.left() + 40, owned.top() + 30, owned.left() + 140, owned.top() + 70};
    tip.placeTip(place);
    EXPECT_FALSE(tip.isShown()) << "placing does not show";
    tip.showTip();
    ASSERT_TRUE(tip.isShown());
    EXPECT_EQ(rectOf(tip.hwnd()), QRect(place.left, place.top, 100, 40));
    EXPECT_EQ(GetActiveWindow(), owner->hwnd);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(WindowFromPoint(POINT{place.left + 5, place.top + 5}), tip.hwnd());
    // Its own painting shows.
    const QImage image = uitest::screenImage(tip.hwnd());
    EXPECT_EQ(image.pixel(50, 20) & 0xFFFFFF, qRgb(200, 40, 90) & 0xFFFFFF);
    // A click on it leaves the activation and the keyboard where they were.
    uitest::click(tip.hwnd(), 50, 20);
    EXPECT_EQ(GetActiveWindow(), owner->hwnd);
    EXPECT_EQ(GetFocus(), child);
    // Moving it while shown keeps it shown and on top.
    tip.placeTip(RECT{place.left + 10, place.top, place.right + 30, place.bottom});
    EXPECT_TRUE(tip.isShown());
    EXPECT_EQ(rectOf(tip.hwnd()).width(), 120);
    EXPECT_EQ(WindowFromPoint(POINT{place.left + 15, place.top + 5}), tip.hwnd());
    tip.hideTip();
    EXPECT_FALSE(tip.isShown());
    EXPECT_NE(WindowFromPoint(POINT{place.left + 15, place.top + 5}), tip.hwnd());
}

TEST_F(TipWindowTest, TheWindowGoesWithItsObjectAndTheObjectLearnsWhenTheWindowGoesFirst)
{
    HWND made = nullptr;
    {
        PaintedTip tip;
        ASSERT_TRUE(tip.createTip(kTipClass, *owner, SIZE{10, 10}));
        made = tip.hwnd();
        EXPECT_NE(std::find(tip.seen.begin(), tip.seen.end(), UINT(WM_CREATE)), tip.seen.end())
            << "the object serves the window from its creation";
    }
    EXPECT_FALSE(IsWindow(made));

    PaintedTip tip;
    ASSERT_TRUE(tip.createTip(kTipClass, *owner, SIZE{10, 10}));
    made = tip.hwnd();
    DestroyWindow(*owner);
    EXPECT_FALSE(IsWindow(made)) << "owned windows go with their owner";
    EXPECT_EQ(tip.hwnd(), nullptr);
    tip.showTip();
    tip.placeTip(RECT{0, 0, 5, 5});
    EXPECT_FALSE(tip.isShown());
    // A new window for the same object.
    Owned other(makeTopLevel(100, 100));
    EXPECT_TRUE(tip.createTip(kTipClass, other, SIZE{10, 10}));
}

} // namespace

} // namespace tipwindowtest
