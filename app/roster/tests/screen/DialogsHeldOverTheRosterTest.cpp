// Every dialog the program runs modally holds the windows beneath it while it shows, under a real
// window manager and with the user's own mouse: a click on the roster window's menu bar, and on
// the menu bar of the window the dialog came from, opens nothing; ▶ of the automatic-scheduling
// window left open after a run starts none, and the duty palette takes no click; the dialog stays
// above them all with the keyboard, and the condition or check window it came from above the roster. The
// roster sheet's settings and printer set-up do so in every state of the roster window, and the printer
// set-up run from inside the settings holds them both. Runs on a virtual X display with openbox.
#include "HeldClicks.h"
#include "RosterScreenFixture.h"

#include "app/autoschedule/CoCalcDlg.h"
#include "app/autoschedule/tests/FakeEngine.h"
#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/conditions/ConditionRow.h"
#include "app/conditions/ConditionView.h"
#include "app/roster/CoDutyList.h"
#include "app/roster/Mesk5View.h"
#include "app/shell/Commands.h"
#include "app/violations/ViolationCommands.h"
#include "app/violations/ViolationDoc.h"
#include "app/violations/ViolationTree.h"
#include "app/violations/ViolationView.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoPaper.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/Dialog.h"
#include "platform/framework/Frame.h"
#include "platform/windows/Timer.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <string>
#include <utility>
#include <vector>

using namespace plat;
using namespace rosterscreen;
using realinput::waitFor;

namespace {

enum class Ward { Open, Direct, None }; // Direct: a ward whose staff are added and removed by hand
enum class From { Roster, Conditions, Violations };
// What the command needs chosen in its window's list; a warning row chosen twice is a double click,
// which opens the dialog itself.
enum class Pick { Nothing, Cell, SetRow, ItemRow, TemplateSetRow, WarningTwice };
// Where the palette's delay ends after a click in it, F5 and the run's end: while the end box
// shows, or once it has ended.
enum class Lapse { UnderTheEndBox, AfterTheEndBox };

// The program's clock stood still, until it passes the palette's delay or is let go: the timers then
// run on the real clock again.
class StoppedClock
{
  public:
    StoppedClock() { testClock(); }
    ~StoppedClock() { release(); }
    StoppedClock(const StoppedClock&) = delete;
    StoppedClock& operator=(const StoppedClock&) = delete;
    void pass() { testClock().advance(1000); }
    void release()
    {
        if (std::exchange(stopped_, false))
            testClock().release();
    }

  private:
    bool stopped_ = true;
};

struct HeldCase
{
    const char* what; // the dialog
    Ward ward;
    From from;
    UINT command; // 0: the pick opens it
    Pick pick;
};

// The table keeps the wards' order: the open ward first, then the direct one, then none.
const HeldCase kHeld[] = {
    {"勤務表を開く", Ward::Open, From::Roster, mesk5::ID_FILE_OPEN, Pick::Nothing},
    {"一時保存", Ward::Open, From::Roster, mesk5::ID_TEMPORARY_SAVE, Pick::Nothing},
    {"印刷", Ward::Open, From::Roster, mesk5::ID_FILE_PRINT, Pick::Nothing},
    {"プリンタの設定", Ward::Open, From::Roster, mesk5::ID_FILE_PRINT_SETUP, Pick::Nothing},
    {"予実勤務表の設定", Ward::Open, From::Roster, mesk5::ID_PAPER_SETTINGS, Pick::Nothing},
    {"スタッフの表示順", Ward::Open, From::Roster, mesk5::ID_STAFF_ORDER, Pick::Nothing},
    {"カレンダー", Ward::Open, From::Roster, mesk5::ID_CALENDAR, Pick::Nothing},
    {"希望", Ward::Open, From::Roster, mesk5::ID_WISH, Pick::Cell},
    {"ＧＡの設定", Ward::Open, From::Roster, mesk5::ID_ENGINE_SETTINGS, Pick::Nothing},
    {"グループの設定", Ward::Open, From::Roster, mesk5::ID_WARD_GROUPS, Pick::Nothing},
    {"勤務の設定 (病棟)", Ward::Open, From::Roster, mesk5::ID_WARD_DUTIES, Pick::Nothing},
    {"スタッフの設定", Ward::Open, From::Roster, mesk5::ID_STAFF_SETTINGS, Pick::Nothing},
    {"スタッフの異動", Ward::Open, From::Roster, mesk5::ID_STAFF_TRANSFERS, Pick::Nothing},
    {"スタッフとグループの設定", Ward::Open, From::Roster, mesk5::ID_STAFF_GROUPS, Pick::Nothing},
    {"ツールの一つ目", Ward::Open, From::Roster, mesk5::ID_TOOL_FIRST, Pick::Nothing},
    {"ツールの二つ目", Ward::Open, From::Roster, mesk5::ID_TOOL_FIRST + 1, Pick::Nothing},
    {"縦計の設定", Ward::Open, From::Roster, mesk5::ID_EDIT_DAY_TOTALS, Pick::Nothing},
    {"横計の設定", Ward::Open, From::Roster, mesk5::ID_EDIT_STAFF_TOTALS, Pick::Nothing},
    {"表示オプション", Ward::Open, From::Roster, mesk5::ID_DISPLAY_OPTIONS, Pick::Nothing},
    {"バージョン情報", Ward::Open, From::Roster, mesk5::ID_APP_ABOUT, Pick::Nothing},
    {"条件アイテムの追加", Ward::Open, From::Conditions, conditions::ID_COND_ADD, Pick::SetRow},
    {"条件アイテムの修正", Ward::Open, From::Conditions, conditions::ID_COND_MODIFY, Pick::ItemRow},
    {"条件の自動抽出", Ward::Open, From::Conditions, conditions::ID_COND_EXTRACT, Pick::TemplateSetRow},
    {"条件一覧の印刷", Ward::Open, From::Conditions, conditions::ID_COND_PRINT, Pick::Nothing},
    {"条件一覧のプリンタの設定", Ward::Open, From::Conditions, conditions::ID_COND_PRINT_SETUP,
     Pick::Nothing},
    {"条件一覧の印刷設定", Ward::Open, From::Conditions, conditions::ID_COND_PAPER_SETTINGS, Pick::Nothing},
    {"違反一覧の印刷", Ward::Open, From::Violations, violations::ID_VIOL_PRINT, Pick::Nothing},
    {"違反一覧のプリンタの設定", Ward::Open, From::Violations, violations::ID_VIOL_PRINT_SETUP,
     Pick::Nothing},
    {"違反一覧の印刷設定", Ward::Open, From::Violations, violations::ID_VIOL_PAPER_SETTINGS, Pick::Nothing},
    {"違反から開く条件アイテムの修正", Ward::Open, From::Violations, 0, Pick::WarningTwice},
    {"スタッフの追加", Ward::Direct, From::Roster, mesk5::ID_ADD_STAFF, Pick::Nothing},
    {"スタッフの削除", Ward::Direct, From::Roster, mesk5::ID_DELETE_STAFF, Pick::Nothing},
    {"病院名の設定", Ward::None, From::Roster, mesk5::ID_HOSPITAL, Pick::Nothing},
    {"病棟の設定", Ward::None, From::Roster, mesk5::ID_WARDS, Pick::Nothing},
    {"勤務の設定 (共通)", Ward::None, From::Roster, mesk5::ID_COMMON_DUTIES, Pick::Nothing},
    {"職制・資格の設定", Ward::None, From::Roster, mesk5::ID_COMMON_GROUPS, Pick::Nothing},
    {"祝日の設定", Ward::None, From::Roster, mesk5::ID_HOLIDAYS, Pick::Nothing},
};

class DialogsHeldOverTheRoster : public RosterScreenTest
{
  protected:
    HWND windowOf(From from) const
    {
        const Frame* f = from == From::Roster       ? frame()
                         : from == From::Conditions ? app->m_pConditionFrame
                                                    : app->m_pViolationFrame;
        return f ? f->hwnd() : nullptr;
    }
    void bringTo(Ward ward)
    {
        if (ward == Ward::None) {
            if (service()->IsWardOpen())
                frame()->runCommand(mesk5::ID_FILE_CLOSE);
            ASSERT_FALSE(service()->IsWardOpen());
            return;
        }
        ASSERT_TRUE(service()->IsWardOpen());
        CoSection* section = doc()->currentSection();
        ASSERT_TRUE(section);
        if (bool(section->GetIsNormal()) != (ward == Ward::Open)) {
            section->SetIsNormal(ward == Ward::Open ? 1 : 0);
            doc()->UpdateStaffMenu(section);
        }
    }
    // The window the command comes from, open and worked in by the user.
    void bringUp(From from)
    {
        if (!windowOf(from))
            frame()->runCommand(from == From::Conditions ? mesk5::ID_CONDITION_SETTINGS : mesk5::ID_CHECK);
        const HWND window = windowOf(from);
        ASSERT_TRUE(window) << "the window did not open";
        ASSERT_TRUE(waitFor([&] { return realinput::shown(window); }));
        // The roster the user clicks: one of its own windows may have the keyboard.
        if (from == From::Roster)
            ASSERT_NO_FATAL_FAILURE(
                clickBareOf(view()->hwnd(), {app->m_pDutyList->hwnd(), calc()->hwnd(),
                                             windowOf(From::Conditions), windowOf(From::Violations)}));
        else
            SetActiveWindow(window);
        ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(window); }));
    }
    // A row of the condition list whose flags hold `flag`, chosen as a user clicks it.
    void chooseConditionRow(int flag)
    {
        auto* view = dynamic_cast<CConditionView*>(app->conditionDocument()->firstView());
        ASSERT_TRUE(view);
        for (int row = 0; row < view->rowCount(); ++row) {
            int flags = 0;
            CoConditionSet* set = nullptr;
            CoConditionItem* item = nullptr;
            if (view->locate(row, &flags, &set, &item) && (flags & flag)) {
                clickListRow(view->listWindow(), row);
                return;
            }
        }
        FAIL() << "no condition row of the kind asked for";
    }
    static void clickListRow(HWND list, int row)
    {
        SendMessage(list, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
        RECT r{};
        r.left = LVIR_BOUNDS;
        ASSERT_TRUE(SendMessage(list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r)));
        uitest::click(list, r.left + 200, (r.top + r.bottom) / 2);
    }
    // The screen point of the first warning row of the violation list, every set and item opened.
    QPoint firstWarning()
    {
        auto* view = dynamic_cast<CViolationView*>(app->violationDocument()->firstView());
        EXPECT_TRUE(view);
        if (!view)
            return {};
        ViolationRow row;
        for (int i = 0; view->tree().Locate(i, &row); ++i) {
            if (row.flags & VRF_COLLAPSED) {
                clickListRow(view->listWindow(), i);
                uitest::pressKey(VK_ADD);
            }
            if (row.flags & VRF_WARNING) {
                SendMessage(view->listWindow(), LVM_ENSUREVISIBLE, WPARAM(i), FALSE);
                RECT r{};
                r.left = LVIR_BOUNDS;
                SendMessage(view->listWindow(), LVM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
                POINT p{r.left + 300, (r.top + r.bottom) / 2};
                ClientToScreen(view->listWindow(), &p);
                return QPoint(p.x, p.y);
            }
        }
        ADD_FAILURE() << "the violation list shows no warning";
        return {};
    }
    void pick(Pick what)
    {
        switch (what) {
        case Pick::Nothing:
        case Pick::WarningTwice:
            break;
        case Pick::Cell: {
            const POINT cell = cellCentre(*view(), view()->scrollPos(2) + 1, 0);
            uitest::click(view()->hwnd(), cell.x, cell.y);
            break;
        }
        case Pick::SetRow:
            chooseConditionRow(CRF_SET);
            break;
        case Pick::ItemRow:
            chooseConditionRow(CRF_ITEM);
            break;
        case Pick::TemplateSetRow:
            windowFrame(From::Conditions)->runCommand(conditions::ID_COND_TEMPLATE);
            chooseConditionRow(CRF_SET);
            break;
        }
    }
    Frame* windowFrame(From from) const { return Frame::fromWindow(windowOf(from)); }
    CoCalcDlg* calc() const { return app->m_pCalcDlg.get(); }
    // The user picks a duty in the palette and presses F5 at once; the run and its end box end
    // within the half second after which the palette gives the keyboard back, as on a fast machine:
    // the program's clock stands still from the click until `lapse`, where it passes that half
    // second. Neither the end box nor the window the box hands the keyboard back to loses it to the
    // roster. The run's result is then applied and the ward saved: the window stays open with ▶
    // for the next run, which starts at once.
    void leaveAnAppliedRun(Lapse lapse)
    {
        calc()->useEngine(&engine);
        CoDuties* duties = nullptr;
        service()->GetDuties(&duties, 0);
        ASSERT_TRUE(duties && duties->GetCount() > 1);
        const HWND palette = app->m_pDutyList->hwnd();
        ASSERT_TRUE(waitFor([&] { return realinput::shown(palette); }));
        StoppedClock clock;
        RECT duty{};
        GetWindowRect(palette, &duty);
        realinput::clickAt(QPoint(duty.left + 60, duty.top + 60));
        ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(palette); })) << "the palette took no keys";
        {
            uitest::ModalScript end;
            end.then([&](HWND box) {
                if (lapse == Lapse::UnderTheEndBox) {
                    ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(box); }))
                        << "the end box took no keys";
                    clock.pass();
                    EXPECT_EQ(GetActiveWindow(), box)
                        << "the palette gave the keyboard to the roster the box holds";
                }
                // On a busy machine the window manager may still hand the keyboard about as the
                // box comes up: a Return that lands elsewhere is pressed again once the box has
                // the keys back.
                int presses = 0;
                while (presses < 3 && !dialogEnded(box)) {
                    ASSERT_TRUE(waitFor([&] { return dialogEnded(box) || realinput::hasKeyboard(box); }))
                        << "the end box took no keys";
                    if (dialogEnded(box))
                        break;
                    realinput::xdotool({"key", "Return"});
                    ++presses;
                    waitFor([&] { return dialogEnded(box); }, 3000);
                }
                EXPECT_TRUE(dialogEnded(box))
                    << "Return pressed " << presses << " times did not answer the end box";
            });
            realinput::xdotool({"key", "F5"});
            ASSERT_TRUE(waitFor([&] { return bool(engine.running); })) << "F5 in the palette started no run";
            engine.finish({{100, 1000, {0, 2, 4}, duties->GetItem(1)->GetID()}});
            ASSERT_TRUE(waitFor([&] { return end.dialogsSeen() == 1; })) << "the run's end was not told";
        }
        ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(calc()->hwnd()); }))
            << "the window did not take the keys back from its end box";
        if (lapse == Lapse::AfterTheEndBox) {
            clock.pass();
            EXPECT_EQ(GetActiveWindow(), calc()->hwnd())
                << "the palette took the keyboard back for the roster";
        }
        clock.release();
        ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(calc()->hwnd()); }))
            << "the window lost the keys after the palette's delay";
        calc()->OnCommand(calcdlg::CMD_APPLY);
        ASSERT_TRUE(calc()->resultApplied());
        {
            uitest::ModalScript none;
            ASSERT_TRUE(frame()->runCommand(mesk5::ID_FILE_SAVE));
        }
        ASSERT_FALSE(doc()->IsModified());
        // The user keeps the window at the screen's lower left, clear of the dialogs centred over
        // the roster.
        const HWND window = calc()->hwnd();
        ASSERT_TRUE(waitFor([&] { return realinput::shown(window); }));
        RECT work{}, r{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        GetWindowRect(window, &r);
        const QSize size(int(r.right - r.left), int(r.bottom - r.top));
        ASSERT_NO_FATAL_FAILURE(
            putAt(window, QRect(QPoint(int(work.left), int(work.bottom) - size.height()), size)));
    }
    // Every dialog of the table opened from the roster in that state, in turn.
    void holdEveryDialog(Way way, Lapse lapse);

    calctest::FakeEngine engine;
};

void DialogsHeldOverTheRoster::holdEveryDialog(Way way, Lapse lapse)
{
    ASSERT_NO_FATAL_FAILURE(putInto(way));
    const HWND roster = frame()->hwnd();
    ASSERT_NO_FATAL_FAILURE(leaveAnAppliedRun(lapse));
    for (const HeldCase& c : kHeld) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(bringTo(c.ward));
        ASSERT_NO_FATAL_FAILURE(bringUp(c.from));
        ASSERT_NO_FATAL_FAILURE(pick(c.pick));
        const HWND from = windowOf(c.from);
        std::vector<HWND> clicked{roster};
        if (from != roster)
            clicked.push_back(from);
        QString caption;
        uitest::ModalScript script;
        script.then([&](HWND dialog) {
            caption = windowText(dialog);
            EXPECT_EQ(messageBoxParams(dialog), nullptr) << "a message box: " << caption.toStdString();
            const bool up =
                waitFor([&] { return realinput::shown(dialog) && realinput::hasKeyboard(dialog); });
            EXPECT_TRUE(up) << "the dialog did not show with the keyboard";
            const QString shot = QStringLiteral("held_%1_%2").arg(wayName(way)).arg(&c - kHeld);
            if (up)
                clickMenuBarsUnder(dialog, clicked, {dialog, from}, shot);
            // The window the dialog came from belongs to the roster: the click left it above.
            if (up && from != roster) {
                EXPECT_TRUE(waitFor([&] { return realinput::stackedAbove(from, roster); }))
                    << "「" << windowText(from).toStdString() << "」 went beneath the roster window clicked";
            }
            // ▶ and the palette where they show: the window left after the run, the ward's palette.
            const std::vector<HWND> others{dialog, from, windowOf(From::Conditions),
                                           windowOf(From::Violations)};
            // Both go with the ward: with none open there is nothing to click.
            const bool withWard = c.ward != Ward::None;
            EXPECT_EQ(bool(IsWindowVisible(calc()->hwnd())), withWard) << "the window left after the run";
            EXPECT_EQ(bool(IsWindowVisible(app->m_pDutyList->hwnd())), withWard) << "the palette";
            if (up && withWard) {
                clickStartUnder(dialog, *calc(), engine, others, shot);
                clickPaletteUnder(dialog, *app->m_pDutyList, others, shot);
            }
            EndDialog(dialog, IDCANCEL);
        });
        if (c.command) {
            EXPECT_TRUE(windowFrame(c.from)->runCommand(c.command)) << "the command is not enabled";
        } else {
            const QPoint warning = firstWarning();
            realinput::xdotool({"mousemove", QString::number(warning.x()), QString::number(warning.y()),
                                "click", "--repeat", "2", "1"});
            waitFor([&] { return script.dialogsSeen() > 0; });
        }
        EXPECT_EQ(script.dialogsSeen(), 1) << "caption: " << caption.toStdString();
        clicked.insert(clicked.end(), {calc()->hwnd(), app->m_pDutyList->hwnd()});
        for (HWND w : clicked)
            EXPECT_TRUE(IsWindowEnabled(w)) << "「" << windowText(w).toStdString() << "」 stays disabled";
    }
}

// The roster maximised as ward managers keep it, by its caption's button or by the window
// manager, the palette used before: a click on the roster must not lift it, or a window of its
// own, over a dialog of another window.
TEST_F(DialogsHeldOverTheRoster, EveryModalDialogHoldsTheRosterMaximisedByItsCaptionButton)
{
    holdEveryDialog(Way::CaptionButton, Lapse::UnderTheEndBox);
}

TEST_F(DialogsHeldOverTheRoster, EveryModalDialogHoldsTheRosterMaximisedByTheWindowManager)
{
    holdEveryDialog(Way::WindowManager, Lapse::AfterTheEndBox);
}

// The roster sheet's settings and printer set-up hold the roster maximised either way or not, and
// the printer set-up asked for from inside the settings is modal over them: the settings take no
// click while it shows, and take the keyboard back when it closes.
TEST_F(DialogsHeldOverTheRoster, TheSheetsSettingsAndPrinterSetupHoldTheRosterInEveryState)
{
    for (const WayCase& w : kWays) {
        SCOPED_TRACE(w.what);
        ASSERT_NO_FATAL_FAILURE(putInto(w.way));
        const HWND roster = frame()->hwnd();
        for (const UINT command : {UINT(mesk5::ID_FILE_PRINT_SETUP), UINT(mesk5::ID_PAPER_SETTINGS)}) {
            SCOPED_TRACE(command);
            uitest::ModalScript script;
            script.then([&](HWND dialog) {
                const bool up =
                    waitFor([&] { return realinput::shown(dialog) && realinput::hasKeyboard(dialog); });
                EXPECT_TRUE(up) << "the dialog did not show with the keyboard";
                if (up)
                    clickMenuBarsUnder(dialog, {roster}, {dialog}, QStringLiteral("paper_") + wayName(w.way));
                EndDialog(dialog, IDCANCEL);
            });
            SetActiveWindow(roster);
            EXPECT_TRUE(frame()->runCommand(command));
            EXPECT_EQ(script.dialogsSeen(), 1);
            EXPECT_TRUE(IsWindowEnabled(roster));
        }

        CoPapers* papers = nullptr;
        ASSERT_TRUE(service()->GetPapers(&papers));
        auto* paper = static_cast<CoPaper*>(papers->GetByID(1));
        ASSERT_TRUE(paper);
        HWND settings = nullptr;
        bool settingsLive = false, keysBack = false;
        uitest::ModalScript script;
        script
            .then([&](HWND sheet) {
                settings = sheet;
                const bool up =
                    waitFor([&] { return realinput::shown(sheet) && realinput::hasKeyboard(sheet); });
                EXPECT_TRUE(up) << "the settings did not show with the keyboard";
                if (up)
                    paper->PrinterSetup();
                keysBack = waitFor([&] { return realinput::hasKeyboard(sheet); });
                EndDialog(sheet, IDCANCEL);
            })
            .then([&](HWND printer) {
                EXPECT_EQ(GetWindow(printer, GW_OWNER), settings)
                    << "the printer set-up is not the settings'";
                if (!waitFor([&] { return realinput::shown(printer) && realinput::hasKeyboard(printer); })) {
                    ADD_FAILURE() << "the printer set-up did not show with the keyboard";
                    EndDialog(printer, IDCANCEL);
                    return;
                }
                clickMenuBarsUnder(printer, {roster}, {printer, settings},
                                   QStringLiteral("printer_over_sheet_") + wayName(w.way));
                // The settings' own Cancel, where the printer set-up leaves it to be seen.
                RECT cancel{}, over{};
                GetWindowRect(GetDlgItem(settings, IDCANCEL), &cancel);
                GetWindowRect(printer, &over);
                const POINT at{(cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2};
                EXPECT_FALSE(PtInRect(&over, at)) << "the printer set-up covers the settings' Cancel";
                realinput::clickAt(QPoint(at.x, at.y));
                settingsLive = dialogEnded(settings) || IsWindowEnabled(settings);
                EXPECT_TRUE(waitFor([&] { return realinput::stackedAbove(printer, settings); }))
                    << "the printer set-up went beneath the settings";
                EXPECT_TRUE(waitFor([&] { return realinput::hasKeyboard(printer); }))
                    << "the keyboard went to the settings";
                EndDialog(printer, IDCANCEL);
            });
        SetActiveWindow(roster);
        EXPECT_TRUE(frame()->runCommand(mesk5::ID_PAPER_SETTINGS));
        EXPECT_EQ(script.dialogsSeen(), 2);
        EXPECT_FALSE(settingsLive) << "the settings took a click under the printer set-up";
        EXPECT_TRUE(keysBack) << "the settings did not get the keyboard back";
        EXPECT_TRUE(IsWindowEnabled(roster));
    }
}

} // namespace
