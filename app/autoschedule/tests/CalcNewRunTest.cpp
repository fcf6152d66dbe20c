// A new run after an ended one: results not applied go only when the user agrees, nothing starts
// while the end of a run is being told, a click aimed at pause never starts a run, a run starts
// from the roster in force, never from a result still only previewed, and the end weighs the best
// result against the roster in force when the run began.
#include "CalcFixture.h"

#include "app/autoschedule/CalcTexts.h"
#include "app/autoschedule/CoCalcGraph.h"
#include "app/shell/Commands.h"
#include "core/model/CoModuleCollection.h"
#include "platform/controls/Button.h"

#include <algorithm>
#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace calcnewruntest {

using namespace calctest;
using namespace calcdlg;
using namespace plat;

namespace {

class CalcNewRunTest : public CalcTest
{
  protected:
    long starts() const { return std::count(engine.calls.begin(), engine.calls.end(), "start"); }
    POINT toolCentre(UINT command)
    {
        RECT r{};
        SendMessage(toolbar(), TB_GETRECT, command, reinterpret_cast<LPARAM>(&r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    bool f5Enabled() { return frame()->commandState(mesk5::ID_AUTO_SCHEDULE).enabled(); }
};

TEST_F(CalcNewRunTest, ANewRunOverResultsNotAppliedAsksFirst)
{
    const struct
    {
        const char* what;
        std::function<void()> start;
    } ways[] = {
        {"F5 in the roster window", [this] { pressF5(); }},
        {"the start tool", [this] { clickTool(CMD_START); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
        const long before = starts();
        {
            uitest::ModalScript script;
            script.pressKey(VK_ESCAPE);
            way.start();
            ASSERT_EQ(script.messageBoxes().size(), 1u);
            EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("計算結果を破棄しますか"));
        }
        EXPECT_EQ(starts(), before) << "kept";
        EXPECT_FALSE(engine.running);
        EXPECT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("1/3"));
        EXPECT_EQ(firstFreeDuty(), dutyA) << "the result is still previewed";
        {
            uitest::ModalScript script;
            script.pressKey(VK_RETURN);
            way.start();
            EXPECT_EQ(script.dialogsSeen(), 1);
        }
        EXPECT_EQ(starts(), before + 1);
        EXPECT_TRUE(engine.running);
        // Ended again for the next way, with its end box answered.
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        engine.finish(threeResults());
        ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
        clickTool(CMD_APPLY);
        uitest::ModalScript none;
        SendMessage(calc()->hwnd(), WM_CLOSE);
        EXPECT_EQ(none.dialogsSeen(), 0) << "applied results are kept";
    }
}

// The start tool takes the pause tool's place as a run ends: a press on pause whose release comes
// after the end, while its box is open or once it is answered, starts nothing, nor does F5 while
// the box is open.
TEST_F(CalcNewRunTest, WhileTheEndIsToldNothingStartsARun)
{
    for (const bool releasedInTheBox : {true, false}) {
        SCOPED_TRACE(releasedInTheBox ? "released while the box is open" : "released after the box");
        if (engine.run > 0) {
            uitest::ModalScript discard;
            discard.pressKey(VK_RETURN);
            pressF5();
        } else {
            pressF5();
        }
        ASSERT_TRUE(engine.running);
        const long before = starts();
        const POINT pause = toolCentre(CMD_START);
        uitest::mouseDown(toolbar(), pause.x, pause.y);
        bool f5WhileOpen = true;
        uitest::ModalScript script;
        script.then([&](HWND box) {
            if (releasedInTheBox)
                uitest::mouseUp(toolbar(), pause.x, pause.y);
            pressF5();
            f5WhileOpen = f5Enabled();
            SetActiveWindow(box);
            uitest::pressKey(VK_RETURN);
        });
        engine.finish(threeResults());
        ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() >= 1; }));
        if (!releasedInTheBox)
            uitest::mouseUp(toolbar(), pause.x, pause.y);
        QCoreApplication::processEvents();
        EXPECT_EQ(script.dialogsSeen(), 1) << "one end box";
        EXPECT_EQ(starts(), before);
        EXPECT_FALSE(engine.running);
        EXPECT_FALSE(f5WhileOpen) << "F5 is greyed while the end box is open";
        EXPECT_TRUE(f5Enabled()) << "and back once it is answered";
        EXPECT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("1/3"));
    }
}

// A second run over a result not applied is weighed against the roster in force, which the end
// says, not against the earlier result that was only previewed.
TEST_F(CalcNewRunTest, TheEndWeighsTheResultAgainstTheRosterInForce)
{
    const calctexts::LevelCounts inForce = doc()->CountPeriodViolations();
    ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
    const calctexts::LevelCounts best = doc()->CountPeriodViolations();
    ASSERT_TRUE(calctexts::worse(best, inForce)) << "the sample ward's conditions break";
    uitest::ModalScript discard;
    discard.pressKey(VK_RETURN);
    pressF5();
    ASSERT_TRUE(engine.running);
    ASSERT_NO_FATAL_FAILURE([&] {
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        engine.finish(threeResults());
        ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
        endMessage = script.messageBoxes()[0].text;
    }());
    EXPECT_TRUE(
        endMessage.contains(QStringLiteral("計算前の勤務表（") + calctexts::levelCounts(inForce) + u'）'))
        << endMessage.toStdString();
    EXPECT_TRUE(endMessage.contains(QStringLiteral("計算を始めたときに使われていた勤務表")));
}

// The end tells that it does not weigh against an earlier result only where there was one the
// user could take for the roster in force: a run begun over results not applied.
TEST_F(CalcNewRunTest, TheEndSpeaksOfAnEarlierResultOnlyWhereOneWasLeftUnapplied)
{
    const QString worse = QStringLiteral("より期間内の違反が多くなっています");
    const QString earlier = QStringLiteral("適用していない前の結果ではありません");
    const struct
    {
        const char* what;
        std::function<void()> before;
        bool speaksOfEarlier;
    } runs[] = {
        {"the first run after the start", [] {}, false},
        {"a run over the results of the last, not applied", [] {}, true},
        {"a run after the window was closed and its results given up",
         [this] {
             uitest::ModalScript script;
             script.pressKey(VK_RETURN);
             SendMessage(calc()->hwnd(), WM_CLOSE);
             ASSERT_EQ(script.dialogsSeen(), 1);
             ASSERT_FALSE(calc()->calculationActive());
         },
         false},
        {"a run after a result of the last was applied",
         [this] {
             {
                 uitest::ModalScript discard;
                 discard.pressKey(VK_RETURN);
                 SendMessage(calc()->hwnd(), WM_CLOSE);
             }
             // A result that breaks less than the next run's best, so that the next end says so.
             ASSERT_NO_FATAL_FAILURE(finishedRun({{100, 1000, {0, 1, 2}, dutyA, 0}}));
             clickTool(CMD_APPLY);
             ASSERT_TRUE(calc()->resultApplied());
         },
         false},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        ASSERT_NO_FATAL_FAILURE(run.before());
        {
            uitest::ModalScript discard;
            if (calc()->calculationActive() && !calc()->resultApplied())
                discard.pressKey(VK_RETURN);
            pressF5();
        }
        ASSERT_TRUE(engine.running);
        uitest::ModalScript end;
        end.pressKey(VK_RETURN);
        engine.finish(threeResults());
        ASSERT_TRUE(pumpUntil([&] { return end.dialogsSeen() == 1; }));
        const QString text = end.messageBoxes()[0].text;
        EXPECT_TRUE(text.contains(worse))
            << "every free cell holding one duty breaks the sample's conditions";
        EXPECT_EQ(text.contains(earlier), run.speaksOfEarlier) << text.toStdString();
    }
}

// A new run after one result was applied and another is previewed starts from the applied roster,
// the one in force: the roster window shows it as the run begins, and the end weighs against it.
TEST_F(CalcNewRunTest, ANewRunAfterAnAppliedResultStartsFromTheRosterInForceNotAnotherPreviewed)
{
    // A small change to apply, another to preview, and a best result of the next run worse than
    // the first, so that the end names the roster it started from.
    const std::vector<FakeResult> first{{100, 1000, {0, 1, 2}, dutyA, 0}, {200, 2000, {0, 3, 5}, dutyB}};
    ASSERT_NO_FATAL_FAILURE(finishedRun(first));
    clickTool(CMD_APPLY);
    const calctexts::LevelCounts inForce = doc()->CountPeriodViolations();
    clickTool(CMD_NEXT);
    ASSERT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("2/2"));
    ASSERT_EQ(firstFreeDuty(), dutyB) << "the second result is previewed";
    ASSERT_NE(doc()->CountPeriodViolations(), inForce) << "the two rosters break the conditions differently";
    // The run's ticks leave the roster window alone.
    CheckDlgButton(calc()->hwnd(), IDC_AUTOVIEW, BST_UNCHECKED);
    {
        uitest::ModalScript none;
        pressF5();
        EXPECT_EQ(none.dialogsSeen(), 0) << "an applied result is kept without asking";
    }
    ASSERT_TRUE(engine.running);
    EXPECT_EQ(doc()->CountPeriodViolations(), inForce) << "the run starts over the roster in force";
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    engine.finish(threeResults());
    ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
    ASSERT_TRUE(calctexts::worse(doc()->CountPeriodViolations(), inForce)) << "the best result is worse";
    const QString text = script.messageBoxes()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("計算前の勤務表（") + calctexts::levelCounts(inForce) + u'）'))
        << text.toStdString();
}

// A start's box (the question over results not applied, the checks' word, the engine's refusal) is
// shown once: F5 or the start tool pressed while it is open, as its loop takes them, starts
// nothing more.
TEST_F(CalcNewRunTest, AStartShowsItsBoxOnceWhateverIsPressedWhileItIsOpen)
{
    const struct
    {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> pressAgain;
        UINT answer; // the key that answers the box
    } cases[] = {
        {"results not applied, F5 again", [this] { ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults())); },
         [this] { pressF5(); }, VK_ESCAPE},
        {"the engine's setup refused (as for a 年休 wish at 絶対！ no run meets), the start tool clicked",
         [this] {
             // The last case's results given up with the window, so that F5 asks nothing.
             uitest::ModalScript discard;
             discard.pressKey(VK_RETURN);
             SendMessage(calc()->hwnd(), WM_CLOSE);
             engine.failSetup = true;
         },
         [this] { clickTool(CMD_START); }, VK_RETURN},
        {"the checks find no condition, the start tool clicked",
         [this] {
             engine.failSetup = false;
             CoConditionSets* sets = nullptr;
             service()->GetPeriodConditions(&sets, 1);
             ASSERT_NE(sets, nullptr);
             for (int i = 0; i < sets->GetCount(); ++i)
                 for (auto* set = static_cast<CoCollection*>(sets->GetItem(i)); set->GetCount() > 0;)
                     set->Remove(0);
         },
         [this] { clickTool(CMD_START); }, VK_RETURN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        const long before = starts();
        bool windowShown = false;
        uitest::ModalScript script;
        script.then([&](HWND box) {
            windowShown = IsWindowVisible(calc()->hwnd());
            c.pressAgain();
            SetActiveWindow(box);
            uitest::pressKey(c.answer);
        });
        pressF5();
        QCoreApplication::processEvents();
        EXPECT_TRUE(windowShown) << "the press has a start tool to click";
        EXPECT_EQ(script.dialogsSeen(), 1);
        EXPECT_LE(starts(), before + 1);
        EXPECT_FALSE(engine.running);
    }
}

TEST_F(CalcNewRunTest, TheResultsListOpensBesideTheWindowClearOfTheToolbar)
{
    ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
    RECT window{}, main{}, bar{};
    GetWindowRect(calc()->hwnd(), &window);
    GetWindowRect(frame()->hwnd(), &main);
    GetWindowRect(frame()->reBar(), &bar);
    clickTool(CMD_LIST);
    CoCalcListDlg* list = calc()->resultsList();
    ASSERT_TRUE(list && IsWindowVisible(list->hwnd()));
    RECT at{}, overlap{};
    GetWindowRect(list->hwnd(), &at);
    EXPECT_EQ(at.right, window.left);
    EXPECT_EQ(at.bottom, window.bottom);
    const RECT menus{main.left, main.top, main.right, bar.bottom};
    EXPECT_FALSE(IntersectRect(&overlap, &at, &menus)) << "menu bar and toolbar stay reachable";
}

TEST_F(CalcNewRunTest, ARunPausedInItsFirstMomentGraphsItsStartAndPause)
{
    engine.current = {10, 100, {3, 5, 7}, dutyA};
    pressF5();
    ASSERT_EQ(calc()->graph()->samples().size(), 1);
    engine.current = {80, 400, {2, 4, 6}, dutyA};
    clickTool(CMD_START);
    ASSERT_TRUE(engine.paused);
    ASSERT_EQ(calc()->graph()->samples().size(), 2);
    EXPECT_EQ(calc()->graph()->samples().at(1).step, 80);
}

// The engine's settings cannot change while the calculation window holds the ward: the dialog
// says so and what to close.
TEST_F(CalcNewRunTest, TheEngineSettingsSayWhyTheyAreLockedWhileTheWindowHoldsResults)
{
    constexpr int kWhy = 3011; // the settings' line that says why they cannot change
    const auto open = [this](bool& okEnabled, QString& why) {
        uitest::ModalScript script;
        script.then([&](HWND dlg) {
            okEnabled = IsWindowEnabled(GetDlgItem(dlg, IDOK));
            const HWND line = GetDlgItem(dlg, kWhy);
            why = line && IsWindowVisible(line) ? windowText(line) : QString();
            uitest::pressKey(VK_ESCAPE);
        });
        SendMessage(frame()->hwnd(), WM_COMMAND, mesk5::ID_ENGINE_SETTINGS, 0);
        EXPECT_EQ(script.dialogsSeen(), 1);
    };
    bool okEnabled = false;
    QString why;
    open(okEnabled, why);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(why, QString()) << "nothing to say";
    ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
    open(okEnabled, why);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(why.contains(QStringLiteral("自動スケジュールの画面を閉じる"))) << why.toStdString();
}

} // namespace

} // namespace calcnewruntest
