// The automatic-scheduling window under a real window manager, with the user's mouse and keys: a
// click aimed at pause that the end of a short run overtakes, its button still held when the end
// box opens, starts no run, whether it is let go while the box is open or once it is answered;
// the close box and the program's end during a run keep its results after every Cancel; a run
// started from the condition window shows in front of it; a box that stops a run before it starts
// keeps the keyboard over the window; the end of a run holds the roster window; the window's boxes
// hold every other window of the program, and the check's boxes hold this window and the palette;
// a ward opened in each state of a run while the windows blend. Runs on a virtual X display with
// openbox.
#include "CalcOpenWard.h"
#include "screen/HeldClicks.h"

#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionFrame.h"
#include "app/roster/CoDutyList.h"
#include "app/shell/Commands.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoWarning.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/Frame.h"
#include "platform/menus/Menu.h"
#include "platform/tests/screen/ScreenCompare.h"
#include "testing/RealInput.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QTimer>

using namespace plat;
using namespace calctest;
using namespace calcdlg;
using realinput::waitFor;
using realinput::xdotool;

namespace {

class CalcUnderWindowManager : public CalcTest
{
  protected:
    void SetUp() override
    {
        if (!realinput::available())
            GTEST_SKIP() << "needs an X display, xdotool and xprop";
        CalcTest::SetUp();
    }
    long starts() const { return std::count(engine.calls.begin(), engine.calls.end(), "start"); }
    // The windows as a user keeps them beside the roster window, each with a part of its own on the
    // screen: the condition window below it, the violation window at its right under the palette,
    // the automatic-scheduling window at its lower right corner.
    void keepBesideTheRoster()
    {
        RECT r{};
        GetWindowRect(frame()->hwnd(), &r);
        ASSERT_TRUE(app->m_pConditionFrame);
        ASSERT_NO_FATAL_FAILURE(rosterscreen::putAt(app->m_pConditionFrame->hwnd(),
                                                    QRect(int(r.left) - 20, int(r.bottom) - 180, 700, 320)));
        if (app->m_pViolationFrame) {
            ASSERT_NO_FATAL_FAILURE(rosterscreen::putAt(app->m_pViolationFrame->hwnd(),
                                                        QRect(int(r.right) + 5, int(r.top) + 310, 230, 240)));
        }
        RECT c{};
        GetWindowRect(calc()->hwnd(), &c);
        ASSERT_NO_FATAL_FAILURE(
            rosterscreen::putAt(calc()->hwnd(), QRect(int(r.right) - 80, int(r.bottom) - 140,
                                                      int(c.right - c.left), int(c.bottom - c.top))));
    }
    QPoint toolOnScreen(UINT command)
    {
        RECT r{};
        SendMessage(toolbar(), TB_GETRECT, command, reinterpret_cast<LPARAM>(&r));
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(toolbar(), &centre);
        return QPoint(centre.x, centre.y);
    }
    // The user lets go of the button; true once the program has taken the release.
    static bool release()
    {
        xdotool({"mouseup", "1"});
        return waitFor([] { return !(GetKeyState(VK_LBUTTON) & 0x8000); });
    }
};

TEST_F(CalcUnderWindowManager, APauseClickThatARunsEndOvertakesStartsNothing)
{
    for (const bool releasedInTheBox : {true, false}) {
        SCOPED_TRACE(releasedInTheBox ? "let go while the end box is open" : "let go once it is answered");
        {
            uitest::ModalScript discard;
            if (engine.run > 0)
                discard.pressKey(VK_RETURN);
            pressF5();
        }
        ASSERT_TRUE(engine.running);
        ASSERT_TRUE(waitFor([&] { return realinput::shown(calc()->hwnd()); }));
        const long before = starts();
        realinput::moveTo(toolOnScreen(CMD_START));
        xdotool({"mousedown", "1"});
        ASSERT_TRUE(waitFor([&] { return GetCapture() == toolbar(); })) << "the press reached pause";
        bool released = !releasedInTheBox;
        uitest::ModalScript script;
        script.then([&](HWND box) {
            if (releasedInTheBox)
                released = release();
            EndDialog(box, IDOK);
        });
        engine.finish(threeResults());
        ASSERT_TRUE(waitFor([&] { return script.dialogsSeen() >= 1; }));
        if (!releasedInTheBox)
            released = release();
        EXPECT_TRUE(released);
        EXPECT_EQ(script.dialogsSeen(), 1) << "one end box";
        EXPECT_EQ(starts(), before) << "the click aimed at pause started a run";
        EXPECT_FALSE(engine.running);
        EXPECT_EQ(calc()->commandImage(CMD_START), IMG_START);
    }
}

// The close box (×) of the window's caption, by the window's own hit test; empty when none.
QRect closeBox(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    QRect box;
    for (int y = r.top; y < r.top + 40; ++y)
        for (int x = r.right - 60; x < r.right; ++x)
            if (SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(WORD(x), WORD(y))) == HTCLOSE)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The user answers a question box with a key, once it has the keyboard.
void answerWithKey(HWND box, const char* key)
{
    ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(box); }))
        << "the question did not take the keyboard";
    xdotool({"key", key});
    ASSERT_TRUE(waitFor([&] { return !IsWindow(box) || dialogEnded(box); })) << key << " did not answer it";
}

// The screen as the user sees it, kept for the record once it shows what the roster and the
// calculation window drew (a box just answered gone, the preview painted).
void keepScreen(const char* name, HWND roster, HWND calcWindow, HWND palette)
{
    QImage shot;
    const bool settled = waitFor([&] {
        return screentest::compare(roster, {calcWindow, palette}, &shot).good() &&
               screentest::compare(calcWindow, {}, &shot).good();
    });
    const QString file =
        QStringLiteral(VANTOR_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png");
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    EXPECT_TRUE(settled) << "the screen does not show what the windows drew: " << file.toStdString();
}

// The close box of the calculation window and the program's end from the File menu, by the user's
// mouse and keys while a run searches: each asks to stop, then to give up the results (and the
// end asks to save); a Cancel leaves the stopped run's results in the window to apply.
TEST_F(CalcUnderWindowManager, ClosingDuringARunKeepsTheResultsAfterEachCancel)
{
    changeOneCell();
    const int best = firstFreeDuty() == dutyA ? dutyB : dutyA;
    const auto searching = [&] {
        pressF5();
        ASSERT_TRUE(engine.running);
        engine.results = threeResults();
        engine.results[0].duty = best;
        ASSERT_TRUE(waitFor([&] { return realinput::shown(calc()->hwnd()); }));
    };
    std::vector<std::string> asked;
    const auto answer = [&](const char* key) {
        return [&asked, key](HWND box) {
            if (const MessageBoxParams* params = messageBoxParams(box))
                asked.push_back(params->text.toStdString());
            answerWithKey(box, key);
        };
    };
    const auto kept = [&](const char* name) {
        EXPECT_FALSE(engine.running);
        EXPECT_NE(app->mainFrame(), nullptr);
        EXPECT_TRUE(IsWindowVisible(calc()->hwnd()));
        EXPECT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("1/3"));
        EXPECT_TRUE(calc()->commandEnabled(CMD_APPLY));
        EXPECT_EQ(firstFreeDuty(), best) << "the best result is previewed";
        keepScreen(name, frame()->hwnd(), calc()->hwnd(), app->m_pDutyList->hwnd());
    };
    const std::string stop = "自動計算を中止しますか", discard = "計算結果を破棄しますか";

    // What `act` asks, the first question answered with Return and the second with Escape.
    const auto twoQuestions = [&](const std::function<void()>& act) {
        asked.clear();
        uitest::ModalScript script;
        script.then(answer("Return")).then(answer("Escape"));
        act();
        ASSERT_TRUE(waitFor([&] { return script.dialogsSeen() == 2; }))
            << "questions seen: " << script.dialogsSeen();
    };

    ASSERT_NO_FATAL_FAILURE(searching());
    {
        SCOPED_TRACE("×, then Cancel at the results");
        ASSERT_NO_FATAL_FAILURE(twoQuestions([&] {
            const QRect box = closeBox(calc()->hwnd());
            ASSERT_FALSE(box.isEmpty()) << "the caption has no close box";
            realinput::clickAt(box.center());
        }));
        EXPECT_EQ(asked, (std::vector<std::string>{stop, discard}));
        kept("calc_close_box_cancelled");
    }
    {
        uitest::ModalScript script;
        script.then(answer("Return"));
        ASSERT_NO_FATAL_FAILURE(searching());
    }
    // The File menu by its keys, in the roster window: Alt+F, then the item's letter X.
    const auto quit = [&] {
        SetActiveWindow(frame()->hwnd());
        ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(frame()->hwnd()); }));
        uitest::MenuScript menus;
        menus.then([](HMENU, HWND menuWindow) {
            xdotool({"key", "x"});
            EXPECT_TRUE(waitFor([&] { return openMenuWindow() != menuWindow; })) << "X did not pick the item";
        });
        xdotool({"key", "alt+f"});
        ASSERT_TRUE(waitFor([&] { return menus.menusSeen() == 1; })) << "Alt+F did not open the File menu";
    };
    {
        SCOPED_TRACE("the program's end, then Cancel at the results");
        ASSERT_NO_FATAL_FAILURE(twoQuestions(quit));
        EXPECT_EQ(asked, (std::vector<std::string>{stop, discard}));
        kept("calc_quit_cancelled_at_results");
    }
    {
        SCOPED_TRACE("the program's end, then Cancel at the save question");
        ASSERT_NO_FATAL_FAILURE(twoQuestions(quit));
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0], discard);
        EXPECT_TRUE(QString::fromStdString(asked[1]).endsWith(QStringLiteral("保存しますか？"))) << asked[1];
        kept("calc_quit_cancelled_at_save");
    }
}

// The condition window's ▶, clicked by the user: the run's window shows in front of it, also when
// it already showed an earlier run's results beneath the condition window.
TEST_F(CalcUnderWindowManager, ARunStartedFromTheConditionWindowShowsInFrontOfIt)
{
    frame()->runCommand(mesk5::ID_CONDITION_SETTINGS);
    auto* conditions = static_cast<CConditionFrame*>(app->m_pConditionFrame);
    ASSERT_NE(conditions, nullptr);
    const HWND condition = conditions->hwnd();
    ASSERT_TRUE(waitFor([&] { return realinput::shown(condition); }));
    // The condition window over the roster window's lower right, where the run's window opens.
    RECT main{};
    GetWindowRect(frame()->hwnd(), &main);
    RECT before{};
    GetWindowRect(condition, &before);
    const QPoint shownBefore = realinput::shownAt(condition);
    SetWindowPos(condition, nullptr, main.right - 700, main.bottom - 450, 680, 430, SWP_NOZORDER);
    // A busy window manager moves it in its own time; a click before that lands on the roster.
    const QPoint moved = shownBefore + QPoint(main.right - 700 - before.left, main.bottom - 450 - before.top);
    ASSERT_TRUE(waitFor([&] { return realinput::shownAt(condition) == moved; }))
        << "the condition window was not moved";
    const auto clickStart = [&] {
        // The toolbar's states follow the program's at idle.
        app->runIdle();
        const HWND bar = conditions->toolBar()->barWindow();
        RECT tool{};
        ASSERT_TRUE(
            SendMessage(bar, TB_GETRECT, conditions::ID_COND_AUTO_SCHEDULE, reinterpret_cast<LPARAM>(&tool)));
        POINT centre{(tool.left + tool.right) / 2, (tool.top + tool.bottom) / 2};
        ClientToScreen(bar, &centre);
        realinput::clickAt(QPoint(centre.x, centre.y));
    };
    const auto expectInFront = [&](const char* name) {
        QImage shot;
        const bool inFront = waitFor([&] {
            return realinput::shown(calc()->hwnd()) && realinput::stackedAbove(calc()->hwnd(), condition) &&
                   screentest::compare(calc()->hwnd(), {}, &shot).good();
        });
        const QString file =
            QStringLiteral(VANTOR_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png");
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
        EXPECT_TRUE(inFront) << "the run's window lies behind the condition window: " << file.toStdString();
    };
    {
        SCOPED_TRACE("the first run");
        ASSERT_NO_FATAL_FAILURE(clickStart());
        ASSERT_TRUE(waitFor([&] { return engine.running; })) << "▶ started no run";
        expectInFront("calc_first_run_from_conditions");
    }
    {
        SCOPED_TRACE("a run over the results of the last");
        uitest::ModalScript end;
        end.then([](HWND box) { answerWithKey(box, "Return"); });
        engine.finish(threeResults());
        ASSERT_TRUE(waitFor([&] { return end.dialogsSeen() == 1; }));
        // The user works in the condition window, which comes over the results.
        RECT caption{};
        GetWindowRect(condition, &caption);
        realinput::clickAt(QPoint(caption.left + 200, caption.top + 8));
        ASSERT_TRUE(waitFor([&] { return realinput::stackedAbove(condition, calc()->hwnd()); }));
        uitest::ModalScript discard;
        discard.then([](HWND box) { answerWithKey(box, "Return"); });
        ASSERT_NO_FATAL_FAILURE(clickStart());
        ASSERT_TRUE(waitFor([&] { return engine.running; })) << "▶ started no run";
        expectInFront("calc_next_run_from_conditions");
    }
}

// ☰ puts the results list in the calculation window's place, which hides meanwhile: a click on the
// roster window leaves the list above it, on the screen, as the calculation window stays.
TEST_F(CalcUnderWindowManager, ResultsListStaysAboveTheRosterWindowItsClicksGoTo)
{
    ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
    const HWND main = frame()->hwnd();
    ASSERT_TRUE(waitFor([&] { return realinput::shown(calc()->hwnd()); }));
    realinput::clickAt(toolOnScreen(CMD_LIST));
    ASSERT_NE(calc()->resultsList(), nullptr);
    const HWND list = calc()->resultsList()->hwnd();
    ASSERT_TRUE(waitFor([&] { return realinput::shown(list) && !IsWindowVisible(calc()->hwnd()); }))
        << "☰ did not show the list in the calculation window's place";
    // The user clicks a cell of the roster clear of the list and the palette.
    RECT sheet{};
    GetWindowRect(view()->hwnd(), &sheet);
    realinput::clickAt(QPoint(sheet.left + 150, sheet.top + 150));
    ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(main); })) << "the roster window took no click";
    QImage shot;
    const bool above = waitFor(
        [&] { return realinput::stackedAbove(list, main) && screentest::compare(list, {}, &shot).good(); });
    const QString file = QStringLiteral(VANTOR_ARTEFACTS "/calc_list_after_roster_click.png");
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    EXPECT_TRUE(above) << "the list slipped behind the roster window: " << file.toStdString();
}

// A point of `window`, well inside it, that `box` leaves uncovered; the lowest found.
std::optional<QPoint> besideTheBox(HWND window, HWND box)
{
    RECT w{}, b{};
    GetWindowRect(window, &w);
    GetWindowRect(box, &b);
    const QRect covered(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
    for (int y = w.bottom - 12; y > w.top + 12; y -= 8)
        for (int x = w.left + 12; x < w.right - 12; x += 8)
            if (!covered.adjusted(-4, -4, 4, 4).contains(QPoint(x, y)))
                return QPoint(x, y);
    return std::nullopt;
}

// F5 stopped by a box before the run starts, and ▶ clicked as soon as the window shows: one box,
// which keeps the keyboard and stays above the calculation window when the user clicks there.
TEST_F(CalcUnderWindowManager, ABoxThatStopsARunShowsOnceAndKeepsTheKeyboardOverTheWindow)
{
    calc()->useEngine(nullptr);
    const int wishDay = service()->GetPeriodInfo(SPQ_FIRST) + 25;
    const struct
    {
        const char* what;
        std::function<void()> stop;
        QString says; // the start of the box's text
    } cases[] = {
        {"a wish no run can meet",
         [&] {
             const int annual = dutyNamed(service(), QStringLiteral("年休"));
             ASSERT_NE(annual, 0) << "the sample's leave";
             ASSERT_NO_FATAL_FAILURE(
                 addWish(service()->GetStaff(0), service()->GetDayDate(wishDay), annual, 0));
         },
         longDate(service()->GetDayDate(wishDay))},
        {"no condition in use",
         [&] {
             CoConditionSets* sets = nullptr;
             ASSERT_TRUE(service()->GetPeriodConditions(&sets, 1) && sets);
             for (int i = 0; i < sets->GetCount(); ++i) {
                 auto* set = static_cast<CoConditionSet*>(sets->GetItem(i));
                 for (int k = 0; k < set->GetCount(); ++k)
                     set->GetItem(k)->SetIsUse(0);
             }
         },
         QStringLiteral("条件がありません")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.stop());
        // A first F5 places the window, so that ▶ can be aimed at before it shows again.
        if (&c == &cases[0]) {
            uitest::ModalScript first;
            first.then([](HWND box) { answerWithKey(box, "Return"); });
            pressF5();
            ASSERT_TRUE(
                waitFor([&] { return first.dialogsSeen() == 1 && !IsWindowVisible(calc()->hwnd()); }));
        }
        const QPoint start = toolOnScreen(CMD_START);
        // The user clicks ▶ once the window is on the screen, whatever the program is doing.
        bool clicked = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (clicked || !realinput::shown(calc()->hwnd()))
                return;
            clicked = true;
            xdotool({"mousemove", QString::number(start.x()), QString::number(start.y()), "click", "1"});
        });
        user.start(5);
        bool keptKeyboard = false, keptAbove = false;
        uitest::ModalScript script;
        script.then([&](HWND box) {
            ASSERT_TRUE(waitFor([&] { return clicked && realinput::hasKeyboard(box); }));
            // Then on the window where the box leaves it bare.
            const std::optional<QPoint> bare = besideTheBox(calc()->hwnd(), box);
            ASSERT_TRUE(bare) << "the box covers the whole window";
            realinput::clickAt(*bare);
            // The window manager and the program take the click.
            realinput::settle(500);
            keptKeyboard = realinput::hasKeyboard(box);
            keptAbove = realinput::stackedAbove(box, calc()->hwnd());
            const QString file = QStringLiteral(VANTOR_ARTEFACTS "/calc_box_after_click_") +
                                 QString::number(&c - cases) + QStringLiteral(".png");
            QGuiApplication::primaryScreen()->grabWindow(0).save(file);
            answerWithKey(box, "Return");
        });
        SetActiveWindow(frame()->hwnd());
        ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(frame()->hwnd()); }));
        xdotool({"key", "F5"});
        ASSERT_TRUE(waitFor([&] { return script.dialogsSeen() >= 1 && !IsWindowVisible(calc()->hwnd()); }));
        user.stop();
        EXPECT_EQ(script.dialogsSeen(), 1) << "the box came once for F5 and once for ▶";
        ASSERT_FALSE(script.messageBoxes().empty());
        EXPECT_TRUE(script.messageBoxes()[0].text.startsWith(c.says))
            << script.messageBoxes()[0].text.toStdString();
        EXPECT_TRUE(keptKeyboard) << "a click on the calculation window took the keyboard from the box";
        EXPECT_TRUE(keptAbove) << "a click on the calculation window covered the box";
        EXPECT_FALSE(calc()->IsRunning());
    }
}

// While the box that ends a run shows, the roster window waits: the user's click on it and Ctrl+O
// open nothing under the box, which keeps the keyboard.
TEST_F(CalcUnderWindowManager, TheEndOfARunHoldsTheRosterWindowWhileItsBoxShows)
{
    pressF5();
    ASSERT_TRUE(engine.running);
    ASSERT_TRUE(waitFor([&] { return realinput::shown(calc()->hwnd()); }));
    bool kept = false;
    uitest::ModalScript script;
    script.then([&](HWND box) {
        ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(box); }));
        // A cell of the roster clear of the box and the calculation window.
        RECT sheet{};
        GetWindowRect(view()->hwnd(), &sheet);
        realinput::clickAt(QPoint(sheet.left + 150, sheet.top + 150));
        xdotool({"key", "ctrl+o"});
        // The window manager and the program take the click and the keys.
        realinput::settle(500);
        kept = realinput::hasKeyboard(box);
        answerWithKey(box, "Return");
    });
    engine.finish(threeResults());
    ASSERT_TRUE(waitFor([&] {
        return script.dialogsSeen() >= 1 && script.pending() == 0 && IsWindowEnabled(frame()->hwnd());
    }));
    realinput::settle(300);
    EXPECT_EQ(script.dialogsSeen(), 1) << "Ctrl+O opened something under the end of the run";
    EXPECT_TRUE(kept) << "a click on the roster window took the keyboard from the box";
    EXPECT_TRUE(calc()->calculationActive()) << "the run's results went";
    EXPECT_TRUE(IsWindowVisible(calc()->hwnd()));
}

// The window's own boxes while the condition and violation windows are open, the run started from
// the condition window's ▶: the question of × while it searches, the run's end and the question
// before the next run. The user's clicks on the menu bars of the roster, condition and violation
// windows open nothing, one on the palette chooses nothing, and each box stays above them all with
// the keys.
TEST_F(CalcUnderWindowManager, TheWindowsBoxesHoldEveryOtherWindowOfTheProgram)
{
    frame()->runCommand(mesk5::ID_CONDITION_SETTINGS);
    {
        uitest::ModalScript none; // the sample ward's roster breaks conditions: the list opens
        frame()->runCommand(mesk5::ID_CHECK);
    }
    ASSERT_TRUE(app->m_pConditionFrame && app->m_pViolationFrame);
    const HWND roster = frame()->hwnd(), condition = app->m_pConditionFrame->hwnd(),
               violation = app->m_pViolationFrame->hwnd(), palette = app->m_pDutyList->hwnd();
    ASSERT_TRUE(waitFor([&] {
        return realinput::shown(condition) && realinput::shown(violation) && realinput::shown(palette);
    }));
    SetActiveWindow(condition);
    ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(condition); }));
    ASSERT_TRUE(Frame::fromWindow(condition)->runCommand(conditions::ID_COND_AUTO_SCHEDULE));
    ASSERT_TRUE(engine.running);
    ASSERT_TRUE(waitFor([&] { return realinput::shown(calc()->hwnd()); }));
    ASSERT_NO_FATAL_FAILURE(keepBesideTheRoster());
    const struct
    {
        const char* what;
        std::function<void()> ask;
        QString says;
        const char* answer; // keeps the run and its results
    } cases[] = {
        {"× while the run searches", [&] { PostMessage(calc()->hwnd(), WM_CLOSE); },
         QStringLiteral("自動計算を中止しますか"), "Escape"},
        {"the run's end", [&] { engine.finish(threeResults()); }, QStringLiteral("計算終了"), "Return"},
        {"▶ over results not applied", [&] { PostMessage(calc()->hwnd(), WM_COMMAND, CMD_START); },
         QStringLiteral("計算結果を破棄しますか"), "Escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shot = QStringLiteral("calc_box_holds_%1").arg(&c - cases);
        uitest::ModalScript script;
        script.then([&](HWND box) {
            ASSERT_TRUE(waitFor([&] { return realinput::shown(box) && realinput::hasKeyboard(box); }))
                << "the box did not show with the keys";
            const std::vector<HWND> others{box, calc()->hwnd(), roster, condition, violation, palette};
            rosterscreen::clickMenuBarsUnder(box, {roster, condition, violation}, others, shot);
            rosterscreen::clickPaletteUnder(box, *app->m_pDutyList, others, shot);
            answerWithKey(box, c.answer);
        });
        c.ask();
        ASSERT_TRUE(waitFor([&] { return script.dialogsSeen() == 1 && script.pending() == 0; }))
            << "no box came";
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_TRUE(script.messageBoxes()[0].text.startsWith(c.says))
            << script.messageBoxes()[0].text.toStdString();
        for (HWND w : {roster, condition, violation, palette, calc()->hwnd()})
            EXPECT_TRUE(IsWindowEnabled(w)) << "「" << windowText(w).toStdString() << "」 stays disabled";
    }
    EXPECT_EQ(starts(), 1) << "a box let a run start";
    EXPECT_TRUE(calc()->calculationActive()) << "the run's results went";
}

// F7's boxes, from the roster window and from the condition window, hold the automatic-scheduling
// window left open after a run whose result was applied, and the palette: ▶ starts no run, the
// palette chooses nothing, and the box stays above them with the keys.
TEST_F(CalcUnderWindowManager, TheChecksBoxesHoldTheCalculationWindowAndThePalette)
{
    constexpr int kRequestSet = 4; // the staff's wishes, which alone give the check nothing to count
    ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
    calc()->OnCommand(CMD_APPLY);
    ASSERT_TRUE(calc()->resultApplied());
    frame()->runCommand(mesk5::ID_CONDITION_SETTINGS);
    ASSERT_TRUE(app->m_pConditionFrame);
    const HWND roster = frame()->hwnd(), condition = app->m_pConditionFrame->hwnd();
    ASSERT_TRUE(waitFor([&] {
        return realinput::shown(condition) && realinput::shown(calc()->hwnd()) &&
               realinput::shown(app->m_pDutyList->hwnd());
    }));
    ASSERT_NO_FATAL_FAILURE(keepBesideTheRoster());
    CoConditionSets* sets = nullptr;
    ASSERT_TRUE(service()->GetPeriodConditions(&sets, 1) && sets);
    const auto items = [&] {
        std::vector<CoConditionItem*> all;
        for (int i = 0; i < sets->GetCount(); ++i) {
            auto* set = static_cast<CoConditionSet*>(sets->GetItem(i));
            for (int k = 0; set->GetVersionMajor() != 0 && set->GetID() != kRequestSet && k < set->GetCount();
                 ++k)
                all.push_back(static_cast<CoConditionItem*>(set->GetItem(k)));
        }
        return all;
    };
    const auto violations = [&] {
        CoWarningSets* list = service()->CreateWarningList();
        int total = 0;
        for (int i = 0; i < sets->GetCount(); ++i)
            total += static_cast<CoConditionSet*>(sets->GetItem(i))->CountViolations(list);
        list->Delete();
        return total;
    };
    const struct
    {
        const char* what;
        std::function<void()> arrange;
        HWND from;
        QString says; // the start of the box's text
        int answer;
    } cases[] = {
        {"a condition set for no staff",
         [&] {
             ASSERT_FALSE(items().empty());
             items().front()->SetIsUse(1);
             items().front()->SetAllStaffs(0);
         },
         roster, QStringLiteral("条件設定されていないスタッフがいます"), IDNO},
        {"no condition in use",
         [&] {
             for (int i = 0; i < sets->GetCount(); ++i) {
                 auto* set = static_cast<CoConditionSet*>(sets->GetItem(i));
                 for (int k = 0; k < set->GetCount(); ++k)
                     set->GetItem(k)->SetIsUse(0);
             }
         },
         condition, QStringLiteral("条件がありません"), IDOK},
        {"no violation",
         [&] {
             // The one condition in use is one the roster keeps.
             for (CoConditionItem* item : items()) {
                 item->SetIsUse(1);
                 if (item->GetAllStaffs() && violations() == 0)
                     return;
                 item->SetIsUse(0);
             }
             FAIL() << "no condition of the sample ward holds on the roster alone";
         },
         condition, QStringLiteral("違反はありません"), IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.arrange());
        const QString shot = QStringLiteral("check_box_holds_%1").arg(&c - cases);
        uitest::ModalScript script;
        script.then([&](HWND box) {
            ASSERT_TRUE(waitFor([&] { return realinput::shown(box) && realinput::hasKeyboard(box); }))
                << "the box did not show with the keys";
            const std::vector<HWND> others{box, roster, condition};
            rosterscreen::clickStartUnder(box, *calc(), engine, others, shot);
            rosterscreen::clickPaletteUnder(box, *app->m_pDutyList, others, shot);
            EndDialog(box, c.answer);
        });
        // The user works in the window the check is asked from; the roster is clicked, as the
        // condition window it owns has the keyboard.
        if (c.from == roster)
            ASSERT_NO_FATAL_FAILURE(rosterscreen::clickBareOf(
                view()->hwnd(), {condition, calc()->hwnd(), app->m_pDutyList->hwnd()}));
        else
            SetActiveWindow(c.from);
        ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(c.from); }));
        Frame::fromWindow(c.from)->runCommand(c.from == roster ? UINT(mesk5::ID_CHECK)
                                                               : UINT(conditions::ID_COND_CHECK));
        ASSERT_TRUE(waitFor([&] { return script.dialogsSeen() == 1 && script.pending() == 0; }))
            << "no box came";
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_TRUE(script.messageBoxes()[0].text.startsWith(c.says))
            << script.messageBoxes()[0].text.toStdString();
        for (HWND w : {calc()->hwnd(), app->m_pDutyList->hwnd()})
            EXPECT_TRUE(IsWindowEnabled(w)) << "「" << windowText(w).toStdString() << "」 stays disabled";
    }
}

// A ward opened with the window in each state of a run (CalcOpenWard.h), where the palette and the
// window blend in and out: no blend draws the old ward or answers anything for it meanwhile.
class CalcOpenWardUnderWindowManager : public CalcOpenWardTest
{
  protected:
    void SetUp() override
    {
        if (!realinput::available())
            GTEST_SKIP() << "needs an X display, xdotool and xprop";
        CalcOpenWardTest::SetUp();
    }
};

TEST_F(CalcOpenWardUnderWindowManager, OpeningAWardInEachStateOfTheWindowDrawsNothingOfTheWardGone)
{
    for (const Open how : {Open::Straight, Open::StoppingAtAMessage}) {
        SCOPED_TRACE(how == Open::Straight ? "straight" : "stopping at a message");
        ASSERT_NO_FATAL_FAILURE(openInEachState(how));
    }
}

} // namespace
