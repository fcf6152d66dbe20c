// A window that hides to the notification area, as its user meets it: on a desktop without a
// system tray it stays shown; with a tray (a stand-in here) its icon shows the tip and balloon,
// and a double click or its menu brings it back.
#include "TestWindows.h"

#include "platform/menus/Menu.h"
#include "platform/system/SysError.h"
#include "platform/tray/TrayIcon.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace trayicontest {

using namespace plat;

namespace {

// Sent to the window when something happens to its icon: wParam carries the icon's id, lParam the
// mouse message or balloon code.
constexpr UINT kTrayMessage = WM_APP + 7;
constexpr UINT kShowCommand = 10;

// What the stand-in tray shows of each icon.
struct Shown
{
    bool visible = false;
    QString tip;
    QRgb iconPixel = 0;
    QString balloonTitle, balloonText;
    DWORD balloonKind = 0;
    int balloonTime = -1;
    // Points at the handler inside the living view, and is null when there is none.
    std::function<void(detail::TrayEvent)>* events = nullptr;
    // Views made minus views destroyed, which tells whether an icon really left the tray.
    int alive = 0;
};

class StandInView : public detail::TrayIconView
{
  public:
    explicit StandInView(Shown& s) : s_(s)
    {
        ++s_.alive;
        // Keeps the address, not a copy, so a handler filled in after this constructor has run is
        // still found.
        s_.events = &onEvent;
    }
    ~StandInView() override
    {
        --s_.alive;
        s_.events = nullptr;
    }
    void setIcon(const Icon& icon) override { s_.iconPixel = icon.image().pixel(0, 0); }
    void setTip(const QString& tip) override { s_.tip = tip; }
    void showBalloon(const QString& title, const QString& text, DWORD kind, int ms) override
    {
        s_.balloonTitle = title;
        s_.balloonText = text;
        s_.balloonKind = kind;
        s_.balloonTime = ms;
    }
    void setVisible(bool v) override { s_.visible = v; }

  private:
    Shown& s_;
};

void copyText(char16_t* to, std::size_t size, const QString& text)
{
    copyOut(text, reinterpret_cast<LPWSTR>(to), int(size));
}

// The window of the test: minimising sends it to the tray when there is one.
struct Hider
{
    HWND hwnd = nullptr;
    HMENU menu = CreatePopupMenu();
    Icon icon{[] {
        QImage i(16, 16, QImage::Format_ARGB32);
        i.fill(qRgb(0, 128, 255));
        return i;
    }()};
    std::vector<LPARAM> heard; // the tray's reports
    UINT menuFlags = 0;

    Hider() { AppendMenu(menu, MF_STRING, kShowCommand, u"画面表示"); }
    ~Hider() { DestroyMenu(menu); }

    // The window and uID 1 together name the icon, and the flags say which of the other fields
    // count. hIcon points into this object, so the Hider must outlive the call that uses the data.
    NOTIFYICONDATA data(UINT flags) const
    {
        NOTIFYICONDATA d;
        d.hWnd = hwnd;
        d.uID = 1;
        d.uFlags = flags;
        d.uCallbackMessage = kTrayMessage;
        d.hIcon = &icon;
        copyText(d.szTip, std::size(d.szTip), QStringLiteral("Dorvane"));
        return d;
    }
    // False when there is no tray: the window is left as it is.
    bool hideToTray()
    {
        // The icon is added before the window is hidden: if that fails, the window must stay
        // visible, or the user would have no way back to it.
        const NOTIFYICONDATA d = data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
        if (!Shell_NotifyIcon(NIM_ADD, &d))
            return false;
        ShowWindow(hwnd, SW_HIDE);
        return true;
    }
    void comeBack()
    {
        const NOTIFYICONDATA d = data(0);
        Shell_NotifyIcon(NIM_DELETE, &d);
        ShowWindow(hwnd, SW_SHOW);
    }
    // Answers the two reports that can bring the window back: a double click does so at once, a
    // right button release through the menu. The report is logged first, so heard also shows those
    // that do nothing.
    void report(LPARAM mouse)
    {
        heard.push_back(mouse);
        if (mouse == WM_LBUTTONDBLCLK)
            comeBack();
        if (mouse == WM_RBUTTONUP) {
            POINT p;
            GetCursorPos(&p);
            // Right and bottom alignment put the menu's lower right corner at the cursor.
            // TPM_RETURNCMD makes the call return the chosen id, here 10, or 0 when the menu is
            // closed without a choice.
            menuFlags = TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD;
            if (TrackPopupMenu(menu, menuFlags, p.x, p.y, 0, hwnd, nullptr) == kShowCommand)
                comeBack();
        }
    }
};

// The message handler below captures nothing, so it finds the current test's window through this
// pointer; it is null between tests.
Hider* hider = nullptr;

class TrayIconTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        hider = &h;
        testwin::log().clear();
        testwin::log().handler = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) {
            if (!hider || hwnd != hider->hwnd || msg != kTrayMessage)
                return false;
            EXPECT_EQ(wParam, 1u);
            hider->report(lParam);
            r = 0;
            return true;
        };
        h.hwnd = testwin::makeTopLevel(300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    }
    void TearDown() override
    {
        // The window goes while the handler is still in place. The view maker has to be reset as
        // well, because the one from useStandIn captures this fixture.
        DestroyWindow(h.hwnd);
        testwin::log().handler = nullptr;
        detail::setTrayViewMaker(nullptr);
        hider = nullptr;
    }
    void useStandIn()
    {
        detail::setTrayViewMaker([this] { return std::make_unique<StandInView>(shown); });
    }
    void userDoes(detail::TrayEvent e)
    {
        ASSERT_TRUE(shown.events && *shown.events);
        (*shown.events)(e);
        QCoreApplication::processEvents();
    }

    Hider h;
    Shown shown;
};

} // namespace

TEST_F(TrayIconTest, WithoutASystemTrayTheWindowStaysWhereTheUserCanReachIt)
{
    ASSERT_FALSE(systemTrayAvailable()) << "the headless desktop has no tray";
    SetLastError(0);
    EXPECT_FALSE(h.hideToTray());
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_TRUE(IsWindowVisible(h.hwnd));
    const NOTIFYICONDATA d = h.data(NIF_TIP);
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &d)) << "never added";
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &d));
}

TEST_F(TrayIconTest, TheIconShowsTipIconAndBalloonAndADoubleClickBringsTheWindowBack)
{
    useStandIn();
    ASSERT_TRUE(systemTrayAvailable());
    ASSERT_TRUE(h.hideToTray());
    EXPECT_FALSE(IsWindowVisible(h.hwnd));
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.tip, QStringLiteral("Dorvane"));
    EXPECT_EQ(shown.iconPixel, qRgb(0, 128, 255));

    NOTIFYICONDATA d = h.data(NIF_TIP | NIF_INFO);
    copyText(d.szTip, std::size(d.szTip), QStringLiteral("絶対！ 0\nできれば 3\n可能なら… 12\n完成数 2"));
    copyText(d.szInfo, std::size(d.szInfo), QStringLiteral("計算終了"));
    copyText(d.szInfoTitle, std::size(d.szInfoTitle), QStringLiteral("自動スケジュール"));
    d.dwInfoFlags = NIIF_INFO;
    d.uTimeout = 3000;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &d));
    EXPECT_EQ(shown.tip, QStringLiteral("絶対！ 0\nできれば 3\n可能なら… 12\n完成数 2"));
    EXPECT_EQ(shown.balloonText, QStringLiteral("計算終了"));
    EXPECT_EQ(shown.balloonTitle, QStringLiteral("自動スケジュール"));
    EXPECT_EQ(shown.balloonKind, NIIF_INFO);
    EXPECT_EQ(shown.balloonTime, 3000);
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d)) << "one icon per window and id";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // These two are reported but do not bring the window back; the double click does, and comeBack
    // then deletes the icon, which takes alive from 1 to 0.
    userDoes(detail::TrayEvent::Click);
    userDoes(detail::TrayEvent::BalloonClick);
    EXPECT_FALSE(IsWindowVisible(h.hwnd));
    userDoes(detail::TrayEvent::DoubleClick);
    EXPECT_EQ(h.heard, (std::vector<LPARAM>{WM_LBUTTONUP, NIN_BALLOONUSERCLICK, WM_LBUTTONDBLCLK}));
    EXPECT_TRUE(IsWindowVisible(h.hwnd));
    EXPECT_EQ(shown.alive, 0) << "the icon left the tray";
}

TEST_F(TrayIconTest, TheIconsMenuOpensAtTheCursorAboveAndLeftOfItAndBringsTheWindowBack)
{
    useStandIn();
    ASSERT_TRUE(h.hideToTray());
    uitest::mouseMove(GetDesktopWindow(), 500, 400);
    {
        // The steps are set up beforehand because TrackPopupMenu does not return until its menu
        // closes. The first opening uses up the step that checks the corner and presses Escape,
        // the second clicks item 0.
        uitest::MenuScript script;
        script.then([](HMENU, HWND menuWindow) {
            RECT r;
            GetWindowRect(menuWindow, &r);
            EXPECT_EQ(r.right, 500);
            EXPECT_EQ(r.bottom, 400);
            uitest::pressKey(VK_ESCAPE);
        });
        script.clickItem(0);
        userDoes(detail::TrayEvent::Context);
        EXPECT_FALSE(IsWindowVisible(h.hwnd)) << "the menu was closed without a choice";
        userDoes(detail::TrayEvent::Context);
    }
    EXPECT_TRUE(IsWindowVisible(h.hwnd));
    EXPECT_EQ(shown.alive, 0);
}

TEST_F(TrayIconTest, AWindowThatGoesTakesItsIconAlong)
{
    useStandIn();
    ASSERT_TRUE(h.hideToTray());
    EXPECT_EQ(shown.alive, 1);
    DestroyWindow(h.hwnd);
    testwin::Owned other(testwin::makeTopLevel(10, 10));
    NOTIFYICONDATA d = h.data(NIF_TIP);
    // A second window shares the same Shown, so alive tells the story: 1 for the first icon, 0
    // when its window is destroyed, 1 again for this one. Had the first icon stayed, it would read
    // 2.
    d.hWnd = other;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
    EXPECT_EQ(shown.alive, 1) << "the gone window's icon left, the new one came";
    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
    d.hWnd = h.hwnd;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

} // namespace trayicontest
