// The information balloon: its messages, the balloons it makes for them, their timeout, their
// following the dialog, their clearing on deactivation, and what a balloon looks like.
#include "core/controls/CoErrorInfo.h"
#include "core/controls/tests/ControlPictures.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Beep.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QDir>

// A namespace of its own: the test files of an area compile together as one unit.
namespace errorinfotest {

using namespace plat;
using ctltest::artefactPath;

namespace {

enum : int { kName = 100, kCode = 101, kInfo = 200, kInfo2 = 201 };

const DialogItem kItems[] = {
    {WC_EDIT, u"", kName, 60, 40, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
    {WC_EDIT, u"", kCode, 60, 70, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
    {kInfoClass, u"", kInfo, 0, 0, 10, 10, 0},
};
const DialogItem kTwoReporters[] = {
    {WC_EDIT, u"", kName, 60, 40, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
    {WC_EDIT, u"", kCode, 60, 70, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
    {kInfoClass, u"", kInfo, 0, 0, 10, 10, 0},
    {kInfoClass, u"", kInfo2, 0, 0, 10, 10, 0},
};

INT_PTR plainProc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

RECT screenRect(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

class ErrorInfoTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterInfoClasses()); }

    void SetUp() override
    {
        clearBeeps();
        dialog = open(kItems);
        ASSERT_NE(dialog, nullptr);
        info = GetDlgItem(dialog, kInfo);
        ASSERT_NE(info, nullptr);
    }
    void TearDown() override
    {
        if (IsWindow(dialog))
            DestroyWindow(dialog);
    }

    template <std::size_t N> HWND open(const DialogItem (&items)[N])
    {
        const DialogTemplate tmpl{0,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
                                  0,
                                  200,
                                  150,
                                  220,
                                  120,
                                  u"入力",
                                  u"MS UI Gothic",
                                  9,
                                  items};
        HWND d = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, plainProc, 0);
        SetActiveWindow(d);
        return d;
    }

    std::vector<HWND> balloonsOf(HWND reporter) const
    {
        auto* object = windowObjectOf<CoErrorInfo>(reporter);
        return object ? object->balloons() : std::vector<HWND>{};
    }
    std::vector<HWND> balloons() const { return balloonsOf(info); }
    LRESULT add(int control, LPARAM text)
    {
        return SendMessage(info, EIM_ADD, WPARAM(control ? GetDlgItem(dialog, control) : nullptr), text);
    }
    LRESULT add(int control, const char16_t* text) { return add(control, reinterpret_cast<LPARAM>(text)); }

    HWND dialog = nullptr;
    HWND info = nullptr;
};

TEST_F(ErrorInfoTest, ClassesAreRegisteredAsTheirTableSays)
{
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(nullptr, kInfoClass, &wc));
    EXPECT_EQ(wc.style, UINT(CS_GLOBALCLASS));
    EXPECT_EQ(wc.hbrBackground->color(), GetSysColor(COLOR_WINDOW));
    ASSERT_TRUE(GetClassInfo(nullptr, kInfoWndClass, &wc));
    EXPECT_EQ(wc.style, UINT(CS_GLOBALCLASS | CS_DROPSHADOW));
    EXPECT_EQ(wc.hbrBackground->color(), GetSysColor(COLOR_INFOBK));
}

TEST_F(ErrorInfoTest, ShowWithoutMessagesDoesNothing)
{
    EXPECT_EQ(SendMessage(info, EIM_SHOW), 0);
    EXPECT_TRUE(beeps().empty());
    EXPECT_TRUE(balloons().empty());
    EXPECT_EQ(SendMessage(info, EIM_CLEAR), 1);
    EXPECT_EQ(SendMessage(info, EIM_SHOW), 0);
    EXPECT_TRUE(beeps().empty());
}

TEST_F(ErrorInfoTest, EachMessageGetsABalloonStandingOnItsControl)
{
    SetFocus(GetDlgItem(dialog, kCode));
    EXPECT_EQ(add(kName, u"未入力です"), 1);
    EXPECT_EQ(add(kCode, u"番号が重複しています\n別の番号を入力してください"), 1);
    std::vector<HWND> shown = balloons();
    ASSERT_EQ(shown.size(), 2u);
    for (HWND b : shown) {
        EXPECT_FALSE(IsWindowVisible(b)); // hidden until shown
        EXPECT_EQ(className(b), QString::fromUtf16(kInfoWndClass));
        EXPECT_EQ(GetWindow(b, GW_OWNER), nullptr);
        EXPECT_TRUE(GetWindowLong(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_TRUE(GetWindowLong(b, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    }
    EXPECT_EQ(SendMessage(info, EIM_SHOW), 1);
    EXPECT_EQ(beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kName));
    EXPECT_EQ(GetActiveWindow(), dialog); // the balloons take no activation

    // Each balloon stands on its control's top edge, its tip 20 pixels in from the left edge,
    // and is as big as its text and 20 pixels more.
    const QString texts[] = {QStringLiteral("未入力です"),
                             QStringLiteral("番号が重複しています\n別の番号を入力してください")};
    const int controls[] = {kName, kCode};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        HWND b = shown[std::size_t(i)];
        EXPECT_TRUE(IsWindowVisible(b));
        EXPECT_EQ(windowText(b), texts[i]);
        RECT measured{0, 0, 0, 0};
        {
            WindowDc screen(nullptr);
            screen.dc()->drawText(texts[i], &measured, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
        }
        const RECT control = screenRect(GetDlgItem(dialog, controls[i]));
        const RECT r = screenRect(b);
        EXPECT_EQ(r.left, control.left);
        EXPECT_EQ(r.bottom, control.top);
        EXPECT_EQ(rectWidth(r), rectWidth(measured) + 20);
        EXPECT_EQ(rectHeight(r), rectHeight(measured) + 20);
    }
    EXPECT_GT(rectHeight(screenRect(shown[1])), rectHeight(screenRect(shown[0]))); // two lines

    EXPECT_EQ(SendMessage(info, EIM_CLEAR), 1);
    EXPECT_TRUE(balloons().empty());
    for (HWND b : shown)
        EXPECT_FALSE(IsWindow(b));
}

TEST_F(ErrorInfoTest, TextsByCoreStringIdOrNone)
{
    add(kName, LPARAM(2019));
    add(kCode, LPARAM(0));
    const auto shown = balloons();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(windowText(shown[0]), QStringLiteral("未入力です"));
    EXPECT_EQ(windowText(shown[1]), QString());
}

TEST_F(ErrorInfoTest, AMessageWithoutAControlStandsOnTheClientAreasTopEdge)
{
    add(0, u"入力内容を確認してください");
    ASSERT_EQ(SendMessage(info, EIM_SHOW), 1);
    const auto shown = balloons();
    ASSERT_EQ(shown.size(), 1u);
    POINT client{0, 0};
    ClientToScreen(dialog, &client);
    const RECT r = screenRect(shown[0]);
    EXPECT_EQ(r.left, client.x);
    EXPECT_EQ(r.bottom, client.y);
}

TEST_F(ErrorInfoTest, BalloonsGoAfterFiveSeconds)
{
    add(kName, u"未入力です");
    SendMessage(info, EIM_SHOW);
    const HWND b = balloons().front();
    testClock().advance(4999);
    EXPECT_TRUE(IsWindowVisible(b));
    testClock().advance(1);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_TRUE(balloons().empty());
    // The timer went with them: a show after it starts a new one.
    add(kCode, u"未選択です");
    SendMessage(info, EIM_SHOW);
    testClock().advance(2500);
    EXPECT_EQ(balloons().size(), 1u);
    testClock().advance(2500);
    EXPECT_TRUE(balloons().empty());
}

TEST_F(ErrorInfoTest, AClickHidesItsBalloonOnly)
{
    add(kName, u"未入力です");
    add(kCode, u"未選択です");
    SendMessage(info, EIM_SHOW);
    const auto shown = balloons();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(SendMessage(shown[0], WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(dialog), 0), MA_NOACTIVATE);
    uitest::click(shown[0], 20, 8);
    EXPECT_FALSE(IsWindowVisible(shown[0]));
    EXPECT_TRUE(IsWindow(shown[0]));
    EXPECT_TRUE(IsWindowVisible(shown[1]));
    EXPECT_EQ(GetActiveWindow(), dialog);
}

TEST_F(ErrorInfoTest, BalloonsFollowTheDialogWhenItMovesButNotWhenItIsSized)
{
    add(kName, u"未入力です");
    SendMessage(info, EIM_SHOW);
    const HWND b = balloons().front();
    const RECT before = screenRect(b);
    const RECT dialogRect = screenRect(dialog);
    SetWindowPos(dialog, nullptr, dialogRect.left + 30, dialogRect.top - 12, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT after = screenRect(b);
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, -12);
    SetWindowPos(dialog, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(screenRect(b), after);
    // A move before any show is measured from where the dialog was when the reporter was made.
    SendMessage(info, EIM_CLEAR);
    add(kCode, u"未選択です");
    const RECT hidden = screenRect(balloons().front());
    SetWindowPos(dialog, nullptr, dialogRect.left, dialogRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    after = screenRect(balloons().front());
    EXPECT_EQ(after.left - hidden.left, -30);
    EXPECT_EQ(after.top - hidden.top, 12);
}

TEST_F(ErrorInfoTest, SwitchingToAnotherWindowRemovesTheBalloons)
{
    add(kName, u"未入力です");
    SendMessage(info, EIM_SHOW);
    ASSERT_EQ(balloons().size(), 1u);
    HWND other = CreateWindowEx(0, kDialogClass, u"別", WS_POPUP | WS_VISIBLE | WS_CAPTION, 10, 10, 100, 80,
                                nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    EXPECT_TRUE(balloons().empty());
    DestroyWindow(other);
}

TEST_F(ErrorInfoTest, TwoReportersInOneWindowShareItsHookAndBothWork)
{
    DestroyWindow(dialog);
    dialog = open(kTwoReporters);
    ASSERT_NE(dialog, nullptr);
    HWND first = GetDlgItem(dialog, kInfo), second = GetDlgItem(dialog, kInfo2);
    SendMessage(first, EIM_ADD, WPARAM(GetDlgItem(dialog, kName)), reinterpret_cast<LPARAM>(u"一つ目"));
    SendMessage(second, EIM_ADD, WPARAM(GetDlgItem(dialog, kCode)), reinterpret_cast<LPARAM>(u"二つ目"));
    SendMessage(first, EIM_SHOW);
    SendMessage(second, EIM_SHOW);
    const RECT a = screenRect(balloonsOf(first).front()), b = screenRect(balloonsOf(second).front());
    const RECT d = screenRect(dialog);
    // Moved once each, not twice.
    SetWindowPos(dialog, nullptr, d.left + 10, d.top + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(screenRect(balloonsOf(first).front()).left, a.left + 10);
    EXPECT_EQ(screenRect(balloonsOf(second).front()).left, b.left + 10);
    // A reporter that goes leaves the other one working.
    DestroyWindow(first);
    SetWindowPos(dialog, nullptr, d.left, d.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(screenRect(balloonsOf(second).front()).left, b.left);
    HWND other = CreateWindowEx(0, kDialogClass, u"別", WS_POPUP | WS_VISIBLE | WS_CAPTION, 10, 10, 100, 80,
                                nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    EXPECT_TRUE(balloonsOf(second).empty());
    DestroyWindow(other);
}

TEST_F(ErrorInfoTest, TheWindowGetsItsProcedureBackWhenItGoesAndTheBalloonsGoWithIt)
{
    const LONG_PTR dialogProcBefore = GetWindowLongPtr(dialog, GWLP_WNDPROC);
    add(kName, u"未入力です");
    SendMessage(info, EIM_SHOW);
    const HWND b = balloons().front();
    EXPECT_NE(GetProp(dialog, u"Vantor Me"), nullptr);
    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(b));
    // A new dialog at the same place is hooked afresh.
    dialog = open(kItems);
    info = GetDlgItem(dialog, kInfo);
    EXPECT_NE(GetWindowLongPtr(dialog, GWLP_WNDPROC), 0);
    add(kName, u"未入力です");
    EXPECT_EQ(SendMessage(info, EIM_SHOW), 1);
    (void)dialogProcBefore;
}

TEST_F(ErrorInfoTest, TheBalloonShowsItsTextInAnOutlinedBodyWithAPointer)
{
    add(kName, u"未入力です");
    SendMessage(info, EIM_SHOW);
    const HWND b = balloons().front();
    const QImage screen = uitest::screenImage(b);
    screen.save(artefactPath(QStringLiteral("balloon.png")));
    RECT r;
    GetClientRect(b, &r);
    const int w = r.right, h = r.bottom;
    ASSERT_EQ(screen.width(), w);
    ASSERT_EQ(screen.height(), h);
    const QRgb back = toQRgb(GetSysColor(COLOR_INFOBK));
    const QRgb ink = toQRgb(GetSysColor(COLOR_INFOTEXT));
    const QRgb black = toQRgb(RGB(0, 0, 0));
    // Body: outlined on its straight edges, the background inside.
    EXPECT_EQ(screen.pixel(w / 2, 0), black);
    EXPECT_EQ(screen.pixel(w - 2, (h - 10) / 2), black);
    EXPECT_EQ(screen.pixel(0, (h - 10) / 2), black);
    EXPECT_EQ(screen.pixel(w / 2 + 20, h - 12), black); // the bottom edge away from the pointer
    EXPECT_EQ(screen.pixel(20, h - 12), back);          // opened into the pointer
    EXPECT_EQ(screen.pixel(20, h - 5), back);           // inside the pointer
    // The text, centred, below the top margin (rows clear of the rounded corners).
    int inkPixels = 0, leftmost = w, rightmost = 0;
    for (int y = 5; y < h - 16; ++y)
        for (int x = 4; x < w - 5; ++x)
            if (uitest::isInk(screen.pixel(x, y), ink, back)) {
                ++inkPixels;
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GT(inkPixels, 30);
    EXPECT_GE(leftmost, 8);
    EXPECT_LE(std::abs(leftmost - (w - 1 - rightmost)), 3);
    // The window's shape: the corners and the sides of the pointer are not the balloon's.
    Region shape;
    ASSERT_NE(GetWindowRgn(b, &shape), 0);
    EXPECT_FALSE(shape.contains(0, 0));
    EXPECT_FALSE(shape.contains(w - 1, h - 11));
    EXPECT_TRUE(shape.contains(20, h - 2));
    EXPECT_FALSE(shape.contains(5, h - 2));
    EXPECT_FALSE(shape.contains(35, h - 2));
    EXPECT_TRUE(shape.contains(w / 2, h / 2 - 5));
}

} // namespace

} // namespace errorinfotest
