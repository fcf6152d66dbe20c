// The roster window under a real window manager, with the user's mouse: maximised by its caption's
// own button (it then fills the screen, and the window manager lifts a window that fills the screen
// above every window it does not own), maximised by the window manager, or restored, the duty
// palette and a dialog's input-check balloon show above it. Runs on a virtual X display with
// openbox.
#include "RosterFixture.h"

#include "app/roster/CoDutyList.h"
#include "app/shell/CoWindowPlacement.h"
#include "app/shell/Commands.h"
#include "core/controls/CoErrorInfo.h"
#include "core/dialogs/CoDutiesDlg.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Registry.h"
#include "platform/tests/screen/ScreenCompare.h"
#include "testing/RealInput.h"
#include "testing/UiScript.h"

#include <QDir>
#include <QScreen>

using namespace plat;
using realinput::stackedAbove;
using realinput::waitFor;

namespace {

enum class Way { CaptionButton, AtTheStart, WindowManager, Restored };

struct WayCase
{
    const char* what;
    Way way;
};

const WayCase kWays[] = {
    {"maximised by its caption's button", Way::CaptionButton},
    {"maximised at the start, as it ended", Way::AtTheStart},
    {"maximised by the window manager", Way::WindowManager},
    {"restored", Way::Restored},
};

// The maximise box of the window's caption, by the window's own hit test; empty when none.
QRect maximiseBox(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    QRect box;
    for (int y = r.top; y < r.top + 40; ++y)
        for (int x = r.right - 100; x < r.right; ++x)
            if (SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(WORD(x), WORD(y))) == HTMAXBUTTON)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The screen, kept for the record.
void keepScreen(const QString& name)
{
    const QString folder = QStringLiteral(VANTOR_ARTEFACTS);
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name + QStringLiteral(".png"));
}

// Whether the screen shows `hwnd` over its owner: stacked above it by the window manager and its
// picture on the screen (only `part` of it, for a shaped window).
bool showsAbove(HWND hwnd, HWND owner, const QRect& part = {})
{
    QImage shot;
    return waitFor([&] {
        return realinput::shown(hwnd) && stackedAbove(hwnd, owner) &&
               screentest::compare(hwnd, {}, &shot, part).good();
    });
}

class RosterUnderWindowManager : public rostertest::RosterTest
{
  protected:
    void SetUp() override
    {
        if (!realinput::available())
            GTEST_SKIP() << "needs an X display, xdotool and xprop";
        RosterTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(useSampleData(QStringLiteral(VANTOR_SETUP_FOLDER)));
        ASSERT_NO_FATAL_FAILURE(startWithWard());
        ASSERT_TRUE(waitFor([&] { return realinput::shown(frame()->hwnd()); }));
    }
    // The roster window put into the state the user chose, by the way the user chose.
    void putInto(Way way)
    {
        HWND main = frame()->hwnd();
        ShowWindow(main, SW_RESTORE);
        if (windowWidget(main)->isMaximized())
            windowWidget(main)->showNormal(); // the window manager's maximised state too
        ASSERT_TRUE(waitFor(
            [&] { return !IsZoomed(main) && !windowWidget(main)->isMaximized() && realinput::shown(main); }));
        switch (way) {
        case Way::CaptionButton: {
            SetActiveWindow(main);
            const QRect box = maximiseBox(main);
            ASSERT_FALSE(box.isEmpty()) << "the caption has no maximise box";
            realinput::clickAt(box.center());
            break;
        }
        case Way::AtTheStart: {
            finish();
            writeKey(dataFolder, DWORD(wardId), DWORD(today()));
            RECT work{};
            SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
            const CoWindowPlacement stored{work.left + 40, work.top + 50, 800, 600, 1};
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, mesk5test::kKey, 0, KEY_ALL_ACCESS, &key),
                      ERROR_SUCCESS);
            RegSetValueEx(key, u"MainFramePos", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&stored),
                          sizeof stored);
            RegCloseKey(key);
            ASSERT_TRUE(start());
            app->runIdle();
            break;
        }
        case Way::WindowManager:
            // The window manager is asked, as its own menu or keys would.
            windowWidget(main)->showMaximized();
            break;
        case Way::Restored:
            return;
        }
        // The window manager's state, or the window's own: the one the way set.
        main = frame()->hwnd();
        ASSERT_TRUE(waitFor([&] {
            return way == Way::WindowManager ? windowWidget(main)->isMaximized() : IsZoomed(main);
        })) << "the roster window was not maximised";
    }
};

// The palette stands beside the roster the user clicks in, and the name of 勤務の設定 emptied and
// confirmed with OK shows 「未入力です」 at the name: both on the screen above the roster window.
TEST_F(RosterUnderWindowManager, PaletteAndDialogBalloonShowAboveTheRosterWindowMaximisedOrNot)
{
    for (const WayCase& c : kWays) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(putInto(c.way));
        const HWND main = frame()->hwnd();
        const HWND palette = app->m_pDutyList->hwnd();
        const QString name = QStringLiteral("roster_") +
                             QString::fromLatin1(c.way == Way::CaptionButton   ? "caption_maximised"
                                                 : c.way == Way::AtTheStart    ? "started_maximised"
                                                 : c.way == Way::WindowManager ? "manager_maximised"
                                                                               : "restored");
        // The user works in the roster.
        RECT sheet{};
        GetWindowRect(view()->hwnd(), &sheet);
        realinput::clickAt(QPoint(sheet.left + 150, sheet.top + 150));
        const bool paletteShown = showsAbove(palette, main);
        if (!paletteShown)
            keepScreen(name + QStringLiteral("_palette"));
        EXPECT_TRUE(paletteShown) << "the palette lies beneath the roster window";

        bool balloonOut = false, balloonShown = false;
        uitest::ModalScript script;
        script.then([&](HWND dlg) {
            EXPECT_TRUE(waitFor([&] { return realinput::shown(dlg); }));
            HWND field = GetDlgItem(dlg, CoDutiesDlg::IDC_NAME);
            SetFocus(field);
            SendMessage(field, EM_SETSEL, 0, -1);
            realinput::xdotool({"key", "Delete"});
            EXPECT_TRUE(waitFor([&] { return GetWindowTextLength(field) == 0; }));
            RECT ok{};
            GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
            realinput::clickAt(QPoint((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2));
            auto* info = windowObjectOf<CoErrorInfo>(GetDlgItem(dlg, CoDutiesDlg::IDC_INFO));
            balloonOut = info && waitFor([&] { return info->balloonsOut().size() == 1; });
            if (balloonOut) {
                const HWND balloon = info->balloonsOut().front();
                EXPECT_EQ(windowText(balloon), QStringLiteral("未入力です"));
                RECT body{};
                GetClientRect(balloon, &body);
                // The middle of its body, clear of the rounded corners and the pointer.
                const QRect middle(12, 12, std::max(1, int(body.right) - 24),
                                   std::max(1, int(body.bottom) - 24));
                balloonShown = showsAbove(balloon, main, middle) && stackedAbove(balloon, dlg);
            }
            keepScreen(name + QStringLiteral("_balloon"));
            EndDialog(dlg, IDCANCEL);
        });
        frame()->runCommand(mesk5::ID_WARD_DUTIES);
        EXPECT_EQ(script.dialogsSeen(), 1);
        EXPECT_TRUE(balloonOut) << "OK with an empty name put out no balloon";
        EXPECT_TRUE(balloonShown) << "the balloon lies beneath the roster window";
    }
}

} // namespace
