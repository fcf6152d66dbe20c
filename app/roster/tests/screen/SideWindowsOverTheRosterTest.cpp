// The condition window 「条件設定」 and the check window belong to the roster window and stay above it
// in every state the user puts the roster in (maximised by its caption's button, at the start, by
// the window manager, or restored): a click on the roster never lifts it over them, also while a
// dialog of theirs is open (勤務の分散化's 高度な設定, the check window's 帳票の設定), where the
// dialog stays above its window. Runs on a virtual X display with openbox.
#include "HeldClicks.h"
#include "RosterScreenFixture.h"

#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/conditions/ConditionRow.h"
#include "app/conditions/ConditionView.h"
#include "app/shell/Commands.h"
#include "app/violations/ViolationCommands.h"
#include "core/model/CoConditionSet.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/Dialog.h"
#include "platform/framework/Frame.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <optional>
#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace sidewindowstest {

using namespace plat;
using namespace rosterscreen;
using realinput::stackedAbove;
using realinput::waitFor;

namespace {

// The 高度な設定 button of 勤務の分散化's item dialog.
constexpr int kSpreadAdvanced = 3007;

enum class Side { Conditions, Violations };

struct DialogCase
{
    const char* what;
    Side side;
};

const DialogCase kDialogs[] = {
    {"勤務の分散化 > 高度な設定", Side::Conditions},
    {"チェック > 帳票の設定", Side::Violations},
};

class SideWindowsOverTheRoster : public RosterScreenTest
{
  protected:
    HWND sideWindow(Side side) const
    {
        const Frame* f = side == Side::Conditions ? app->m_pConditionFrame : app->m_pViolationFrame;
        return f ? f->hwnd() : nullptr;
    }
    // Both windows open side by side over the lower half of the screen, where the roster lies
    // beneath them whatever its state, each larger than the dialogs centred over it.
    void openSideWindows()
    {
        if (!sideWindow(Side::Conditions))
            frame()->runCommand(mesk5::ID_CONDITION_SETTINGS);
        if (!sideWindow(Side::Violations))
            frame()->runCommand(mesk5::ID_CHECK);
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        const int top = int(work.bottom) - 520, width = (rectWidth(work) - 60) / 2;
        int left = int(work.left) + 20;
        for (const Side side : {Side::Conditions, Side::Violations}) {
            const HWND window = sideWindow(side);
            ASSERT_TRUE(window) << "the window did not open";
            ASSERT_TRUE(waitFor([&] { return realinput::shown(window); }));
            ASSERT_NO_FATAL_FAILURE(putAt(window, QRect(left, top, width, 500)));
            left += width + 20;
        }
    }
    // The user clicks a cell of the roster's sheet that none of `over` covers.
    void clickRoster(std::vector<HWND> over)
    {
        over.push_back(app->m_pDutyList->hwnd());
        clickBareOf(view()->hwnd(), over);
    }
    // The window stacked above the roster and whole on the screen, less `above` (its dialogs).
    void expectAboveTheRoster(HWND window, const std::vector<HWND>& above, const QString& shot)
    {
        const HWND roster = frame()->hwnd();
        QImage picture;
        const bool over = waitFor([&] {
            return stackedAbove(window, roster) && screentest::compare(window, above, &picture).good();
        });
        if (!over)
            keepScreen(shot);
        EXPECT_TRUE(over) << "「" << windowText(window).toStdString() << "」 lies beneath the roster window";
    }
    // The set row of the condition list named `name`, chosen as a user clicks it.
    void chooseSet(const QString& name)
    {
        auto* list = dynamic_cast<CConditionView*>(app->conditionDocument()->firstView());
        ASSERT_TRUE(list);
        for (int row = 0; row < list->rowCount(); ++row) {
            int flags = 0;
            CoConditionSet* set = nullptr;
            CoConditionItem* item = nullptr;
            if (list->locate(row, &flags, &set, &item) && (flags & CRF_SET) && set &&
                set->GetName() == name) {
                SendMessage(list->listWindow(), LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
                RECT r{};
                r.left = LVIR_BOUNDS;
                ASSERT_TRUE(SendMessage(list->listWindow(), LVM_GETITEMRECT, WPARAM(row),
                                        reinterpret_cast<LPARAM>(&r)));
                uitest::click(list->listWindow(), r.left + 200, (r.top + r.bottom) / 2);
                return;
            }
        }
        FAIL() << "no condition set " << name.toStdString();
    }
    // The user clicks the roster while `dialog` of `window` shows (over `dialogs`, its own).
    void clickRosterUnder(HWND window, const std::vector<HWND>& dialogs, const QString& shot)
    {
        const HWND dialog = dialogs.back();
        ASSERT_TRUE(waitFor([&] { return realinput::shown(dialog) && realinput::hasKeyboard(dialog); }))
            << "the dialog did not show with the keyboard";
        std::vector<HWND> over = dialogs;
        over.push_back(sideWindow(Side::Conditions));
        over.push_back(sideWindow(Side::Violations));
        ASSERT_NO_FATAL_FAILURE(clickRoster(over));
        expectAboveTheRoster(window, dialogs, shot);
        EXPECT_TRUE(waitFor([&] { return stackedAbove(dialog, window); }))
            << "the dialog went beneath its window";
    }
};

TEST_F(SideWindowsOverTheRoster, TheConditionAndCheckWindowsStayAboveTheRosterInEveryState)
{
    for (const WayCase& w : kWays) {
        SCOPED_TRACE(w.what);
        ASSERT_NO_FATAL_FAILURE(putInto(w.way));
        ASSERT_NO_FATAL_FAILURE(openSideWindows());
        const HWND conditions = sideWindow(Side::Conditions), violations = sideWindow(Side::Violations);
        const QString name = QStringLiteral("side_windows_") + wayName(w.way);

        // The user works in the roster.
        ASSERT_NO_FATAL_FAILURE(clickRoster({conditions, violations}));
        EXPECT_TRUE(waitFor([&] { return realinput::hasKeyboard(frame()->hwnd()); }))
            << "the roster took no click";
        expectAboveTheRoster(conditions, {}, name + QStringLiteral("_conditions"));
        expectAboveTheRoster(violations, {}, name + QStringLiteral("_violations"));

        // And clicks it while a dialog of either window is open.
        for (const DialogCase& c : kDialogs) {
            SCOPED_TRACE(c.what);
            const HWND window = sideWindow(c.side);
            const QString shot = name + (c.side == Side::Conditions ? QStringLiteral("_spread_advanced")
                                                                    : QStringLiteral("_check_paper"));
            SetActiveWindow(window);
            ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(window); }));
            uitest::ModalScript script;
            if (c.side == Side::Conditions) {
                ASSERT_NO_FATAL_FAILURE(chooseSet(QStringLiteral("勤務の分散化")));
                script
                    .then([&](HWND item) {
                        ASSERT_TRUE(waitFor([&] { return realinput::shown(item); }));
                        RECT button{};
                        GetWindowRect(GetDlgItem(item, kSpreadAdvanced), &button);
                        realinput::clickAt(
                            QPoint((button.left + button.right) / 2, (button.top + button.bottom) / 2));
                        EXPECT_TRUE(waitFor([&] { return script.dialogsSeen() == 2; }))
                            << "高度な設定 did not open";
                        EndDialog(item, IDCANCEL);
                    })
                    .then([&](HWND advanced) {
                        clickRosterUnder(window, {GetWindow(advanced, GW_OWNER), advanced}, shot);
                        EndDialog(advanced, IDCANCEL);
                    });
                EXPECT_TRUE(Frame::fromWindow(window)->runCommand(conditions::ID_COND_ADD));
            } else {
                script.then([&](HWND paper) {
                    clickRosterUnder(window, {paper}, shot);
                    EndDialog(paper, IDCANCEL);
                });
                EXPECT_TRUE(Frame::fromWindow(window)->runCommand(violations::ID_VIOL_PAPER_SETTINGS));
            }
            EXPECT_EQ(script.dialogsSeen(), c.side == Side::Conditions ? 2 : 1);
        }
    }
}

} // namespace

} // namespace sidewindowstest
