// The roster window under a real window manager, with the user's mouse: maximised by its caption's
// own button (it then fills the screen, and the window manager lifts a window that fills the screen
// above every window it does not own), maximised by the window manager, or restored, the duty
// palette and a dialog's input-check balloon show above it, and a restore gives back the size it
// had. Runs on a virtual X display with openbox.
#include "RosterScreenFixture.h"

#include "app/roster/CoDutyList.h"
#include "app/shell/CoWindowPlacement.h"
#include "app/shell/Commands.h"
#include "core/controls/CoErrorInfo.h"
#include "core/dialogs/CoDutiesDlg.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Registry.h"
#include "testing/UiScript.h"

#include <optional>
#include <string>
#include <vector>

using namespace plat;
using namespace rosterscreen;
using realinput::stackedAbove;
using realinput::waitFor;

namespace {

class RosterUnderWindowManager : public RosterScreenTest
{
  protected:
    // The placement the program keeps for its next start.
    std::optional<CoWindowPlacement> keptPlacement() const
    {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, mesk5test::kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        CoWindowPlacement kept;
        DWORD type = 0, size = sizeof kept;
        const LONG rc =
            RegQueryValueEx(key, u"MainFramePos", nullptr, &type, reinterpret_cast<BYTE*>(&kept), &size);
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS || type != REG_BINARY || size != sizeof kept)
            return std::nullopt;
        return kept;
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
        const QString name = QStringLiteral("roster_") + wayName(c.way);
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

// However the roster window was maximised (its caption's button, the window manager, at the start
// as it ended, or both ways one after the other), one click on its caption's button, or the window
// manager's own restore, gives back the size it had, and the window manager holds it maximised no
// more; the size the program keeps for its next start is that one too, also while it ends maximised.
TEST_F(RosterUnderWindowManager, ARestoreGivesBackTheRestoredSizeHoweverTheWindowWasMaximised)
{
    enum class By { CaptionButton, WindowManager };
    struct Case
    {
        const char* what;
        std::vector<Way> maximised; // in turn
        bool restarted;             // ended maximised and started again
        bool minimised;             // minimised and brought back by the window manager
        By restoredBy;
        // Sized by the user to the whole work area before it was maximised: the caption's restore
        // then asks the window manager for no new size, and the manager must let go all the same.
        bool filling = false;
    };
    const Case cases[] = {
        {"by its caption's button", {Way::CaptionButton}, false, false, By::CaptionButton},
        {"by the window manager", {Way::WindowManager}, false, false, By::CaptionButton},
        {"by the window manager, then ended and started again",
         {Way::WindowManager},
         true,
         false,
         By::CaptionButton},
        {"at the start, as it ended", {Way::AtTheStart}, false, false, By::CaptionButton},
        {"by the window manager, restored by it", {Way::WindowManager}, false, false, By::WindowManager},
        {"by the window manager, minimised and brought back",
         {Way::WindowManager},
         false,
         true,
         By::CaptionButton},
        {"by its caption's button, then by the window manager",
         {Way::CaptionButton, Way::WindowManager},
         false,
         false,
         By::CaptionButton},
        {"by its caption's button, then by the window manager, restored by it",
         {Way::CaptionButton, Way::WindowManager},
         false,
         false,
         By::WindowManager},
        {"by the window manager from the size of the work area",
         {Way::WindowManager},
         false,
         false,
         By::CaptionButton,
         true},
    };
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // Where putInto's start as it ended places the window too.
    const QRect usual(work.left + 40, work.top + 50, 800, 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect normal =
            c.filling ? QRect(work.left, work.top, rectWidth(work), rectHeight(work)) : usual;
        ASSERT_NO_FATAL_FAILURE(placeAt(normal));
        for (const Way way : c.maximised)
            ASSERT_NO_FATAL_FAILURE(maximise(way));
        HWND main = frame()->hwnd();
        EXPECT_TRUE(waitFor([&] { return maximisedOnScreen(main); }))
            << "the caption's button does not offer to restore";
        if (c.restarted) {
            finish();
            const std::optional<CoWindowPlacement> kept = keptPlacement();
            ASSERT_TRUE(kept.has_value());
            EXPECT_EQ(describe(QRect(kept->XPos, kept->YPos, kept->Width, kept->Height)), describe(normal));
            EXPECT_EQ(kept->Maximize, 1);
            ASSERT_TRUE(start());
            app->runIdle();
            main = frame()->hwnd();
            ASSERT_TRUE(waitFor([&] { return realinput::shown(main) && maximisedOnScreen(main); }));
        }
        if (c.minimised) {
            ShowWindow(main, SW_MINIMIZE);
            ASSERT_TRUE(waitFor([&] { return IsIconic(main) && !realinput::shown(main); }));
            // As a click on its entry in the task bar asks.
            realinput::xdotool({"windowactivate", QString::number(realinput::xid(main))});
            EXPECT_TRUE(waitFor([&] { return !IsIconic(main) && maximisedOnScreen(main); }))
                << "brought back " << describe(windowWidget(main)->geometry())
                << (windowWidget(main)->isMaximized() ? "" : ", no longer maximised by the window manager");
        }
        if (c.restoredBy == By::CaptionButton) {
            SetActiveWindow(main);
            const QRect box = maximiseBox(main);
            ASSERT_FALSE(box.isEmpty()) << "the caption has no maximise box";
            realinput::clickAt(box.center());
        } else {
            windowWidget(main)->showNormal(); // as the window manager's menu or keys ask
        }
        const bool restored = waitFor([&] {
            RECT r{};
            GetWindowRect(main, &r);
            return !IsZoomed(main) && !windowWidget(main)->isMaximized() &&
                   windowWidget(main)->geometry() == normal &&
                   QRect(r.left, r.top, rectWidth(r), rectHeight(r)) == normal;
        });
        EXPECT_TRUE(restored) << "restored to " << describe(windowWidget(main)->geometry())
                              << (IsZoomed(main) ? ", still maximised" : "")
                              << (windowWidget(main)->isMaximized()
                                      ? ", still maximised by the window manager"
                                      : "");
        if (!restored)
            keepScreen(QStringLiteral("roster_restore_failed"));
        // The size kept for the next start.
        finish();
        const std::optional<CoWindowPlacement> kept = keptPlacement();
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(describe(QRect(kept->XPos, kept->YPos, kept->Width, kept->Height)), describe(normal));
        EXPECT_EQ(kept->Maximize, 0);
        ASSERT_NO_FATAL_FAILURE(startWithWard());
        ASSERT_TRUE(waitFor([&] { return realinput::shown(frame()->hwnd()); }));
    }
}

} // namespace
