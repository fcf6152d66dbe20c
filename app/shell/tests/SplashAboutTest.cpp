// The splash window while the program starts, and the About box with its credits.
#include "Mesk5Fixture.h"

#include "app/shell/AboutDlg.h"
#include "app/shell/Pictures.h"
#include "app/shell/SplashWnd.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>

// A namespace of its own: the test files of an area compile together as one unit.
namespace splashabouttest {

using namespace mesk5test;
using namespace mesk5;

namespace {

bool near(QRgb pixel, COLORREF colour, int tolerance = 8)
{
    const QRgb c = toQRgb(colour);
    return std::abs(qRed(pixel) - qRed(c)) <= tolerance && std::abs(qGreen(pixel) - qGreen(c)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(c)) <= tolerance;
}

TEST(Splash, ATopmostPictureCentredOnTheScreenThatGoesByItself)
{
    CoSplashWnd splash;
    // Long enough that a loaded machine still finds it before its timer ends it.
    ASSERT_TRUE(splash.Create(1000));
    const HWND hwnd = splash.hwnd();
    ASSERT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(windowText(hwnd), QStringLiteral("Dorvane"));
    RECT r;
    GetWindowRect(hwnd, &r);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kSplashWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kSplashHeight) / 2;
    EXPECT_EQ(r, (RECT{x, y, x + kSplashWidth, y + kSplashHeight}));

    const QImage image = uitest::screenImage(hwnd);
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts/mesk5_splash.png"));
    EXPECT_TRUE(near(image.pixel(2, 2), kSplashTop));
    EXPECT_TRUE(near(image.pixel(kSplashWidth - 3, kSplashHeight - 3), kSplashBottom, 12));
    // The title is white on the blue.
    int white = 0;
    for (int px = 24; px < 200; ++px)
        for (int py = 24; py < 68; ++py)
            white += near(image.pixel(px, py), RGB(255, 255, 255), 30) ? 1 : 0;
    EXPECT_GT(white, 100);

    // It stays until its timer ends it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(splash.exists());
    while (splash.exists())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Mesk5Test, TheMainWindowComesOnlyOnceTheSplashHasGone)
{
    writeKey(dataFolder);
    ASSERT_TRUE(start());
    // The splash was made, and start-up waited for its end before making the frame.
    ASSERT_NE(app->m_pSplash, nullptr);
    EXPECT_FALSE(app->m_pSplash->exists());
    EXPECT_TRUE(IsWindowVisible(app->mainFrame()->hwnd()));
}

class AboutTest : public ::testing::Test
{
  protected:
    // Runs the About box; `step` acts on it while it is up, then OK closes it.
    void run(const std::function<void(HWND)>& step)
    {
        uitest::ModalScript script;
        script.then([&](HWND dialog) {
            step(dialog);
            uitest::click(GetDlgItem(dialog, IDOK), 5, 5);
        });
        CoAboutDlg about;
        EXPECT_EQ(about.DoModal(nullptr), IDOK);
        EXPECT_EQ(script.pending(), 0u);
    }
    static void doubleClickTrigger(HWND dialog)
    {
        uitest::doubleClick(GetDlgItem(dialog, IDC_TRIGGER), 2, 2);
    }
};

TEST_F(AboutTest, TheBoxShowsNameVersionIconAndNotice)
{
    run([](HWND dialog) {
        EXPECT_EQ(windowText(dialog), QStringLiteral("バージョン情報 Dorvane"));
        EXPECT_EQ(windowText(GetDlgItem(dialog, 1001)), QStringLiteral("Version ") + programVersion());
        EXPECT_EQ(
            windowText(GetDlgItem(dialog, IDC_NOTICE)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
            CoAboutDlg::noticeText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTICE)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_CREDITS)));
        const QImage image = uitest::screenImage(dialog);
        image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts/mesk5_about.png"));
        // The icon: the blue of the program icon at the icon control.
        RECT icon, box;
        GetWindowRect(GetDlgItem(dialog, IDC_ABOUT_ICON), &icon);
        GetWindowRect(dialog, &box);
        EXPECT_TRUE(near(image.pixel(icon.left - box.left + 1, icon.top - box.top + 1), kIconBack));
    });
}

// The box opens over the window it belongs to; its notice fills the first line before it
// breaks; the trigger picture shows nothing but the face of the box.
TEST_F(AboutTest, TheBoxOpensOverItsOwnerWithTheNoticeFillingItsLinesAndNoStrayPicture)
{
    uitest::ParentSpy owner(700, 500);
    SetWindowPos(owner, nullptr, 150, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT o;
    GetWindowRect(owner, &o);
    uitest::ModalScript script;
    script.then([&](HWND dialog) {
        RECT box;
        GetWindowRect(dialog, &box);
        EXPECT_NEAR((box.left + box.right) / 2, (o.left + o.right) / 2, 1);
        EXPECT_NEAR((box.top + box.bottom) / 2, (o.top + o.bottom) / 2, 1);
        HWND notice = GetDlgItem(dialog, IDC_NOTICE);
        EXPECT_GT(SendMessage(notice, EM_LINELENGTH, 0), LRESULT(QStringLiteral("Dorvane ").size()))
            << "the first line ends after the product's name";
        const QImage image = uitest::screenImage(dialog);
        image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts/mesk5_about_over_owner.png"));
        RECT trigger;
        GetWindowRect(GetDlgItem(dialog, IDC_TRIGGER), &trigger);
        int other = 0;
        for (int y = trigger.top; y < trigger.bottom; ++y)
            for (int x = trigger.left; x < trigger.right; ++x)
                other += near(image.pixel(x - box.left, y - box.top), GetSysColor(COLOR_BTNFACE), 2) ? 0 : 1;
        EXPECT_EQ(other, 0) << "pixels of a picture at the trigger";
        uitest::click(GetDlgItem(dialog, IDOK), 5, 5);
    });
    CoAboutDlg about;
    EXPECT_EQ(about.DoModal(owner), IDOK);
}

TEST_F(AboutTest, ADoubleClickOnThePictureWithoutCtrlDoesNothing)
{
    run([](HWND dialog) {
        doubleClickTrigger(dialog);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTICE)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_CREDITS)));
        EXPECT_EQ(CoCreditsWnd::fromWindow(GetDlgItem(dialog, IDC_CREDITS))->lineCount(), 0);
    });
}

TEST_F(AboutTest, WithCtrlTheNoticeMakesWayForCreditsScrollingUpAndStartingAgain)
{
    run([](HWND dialog) {
        uitest::withKey(VK_CONTROL, [&] { doubleClickTrigger(dialog); });
        const HWND creditsWindow = GetDlgItem(dialog, IDC_CREDITS);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTICE)));
        ASSERT_TRUE(IsWindowVisible(creditsWindow));
        CoCreditsWnd* credits = CoCreditsWnd::fromWindow(creditsWindow);
        ASSERT_NE(credits, nullptr);
        EXPECT_GT(credits->lineCount(), 0);
        EXPECT_EQ(credits->speed(), 1);
        RECT client;
        GetClientRect(creditsWindow, &client);
        // One pixel per frame, up.
        const int before = credits->offset();
        credits->renderFrame();
        EXPECT_EQ(credits->offset(), before - 1);
        // White text appears once the first line is inside.
        while (credits->offset() > client.bottom / 2)
            credits->renderFrame();
        SendMessage(creditsWindow, WM_TIMER, 1, 0);
        QCoreApplication::processEvents();
        const QImage image = uitest::screenImage(dialog);
        RECT box, area;
        GetWindowRect(dialog, &box);
        GetWindowRect(creditsWindow, &area);
        int white = 0, black = 0;
        for (int y = area.top - box.top + 2; y < area.bottom - box.top - 2; ++y)
            for (int x = area.left - box.left + 2; x < area.right - box.left - 2; ++x) {
                white += near(image.pixel(x, y), RGB(255, 255, 255), 40) ? 1 : 0;
                black += near(image.pixel(x, y), RGB(0, 0, 0), 8) ? 1 : 0;
            }
        EXPECT_GT(white, 20);
        EXPECT_GT(black, white);
        // After the last line has left the top the credits start from the bottom again.
        int frames = 0;
        int last = credits->offset();
        while (credits->offset() <= last && frames < 100000) {
            last = credits->offset();
            credits->renderFrame();
            ++frames;
        }
        EXPECT_EQ(credits->offset(), client.bottom - 1);
    });
}

} // namespace

} // namespace splashabouttest
