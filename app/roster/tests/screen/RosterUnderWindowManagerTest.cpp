// The roster window under a real window manager, with the user's mouse: maximised by its caption's
// own button (it then fills the screen, and the window manager lifts a window that fills the screen
// above every window it does not own), maximised by the window manager, or restored, the duty
// palette and a dialog's input-check balloon show above it. Runs on a virtual X display with
// openbox.
#include "RosterScreenFixture.h"

#include "app/roster/CoDutyList.h"
#include "app/shell/Commands.h"
#include "core/controls/CoErrorInfo.h"
#include "core/dialogs/CoDutiesDlg.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "testing/UiScript.h"

using namespace plat;
using namespace rosterscreen;
using realinput::stackedAbove;
using realinput::waitFor;

namespace {

class RosterUnderWindowManager : public RosterScreenTest
{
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

} // namespace
