// The automatic-scheduling window driven through a run of an engine the test controls: F5,
// progress, pause and resume, stop and close with both answers, paging through the results,
// applying one and undoing it, a failed setup, the notification area and the report's name.
#include "CalcFixture.h"

#include <algorithm>

#include "app/shell/Commands.h"

#include "app/autoschedule/CalcTexts.h"
#include "app/autoschedule/CoCalcGraph.h"
#include "app/conditions/ConditionFrame.h"
#include "app/roster/CoDutyList.h"
#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "app/violations/ViolationFrame.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "platform/tray/TrayIcon.h"

#include <QDir>

#include <functional>
#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace calcwindowtest {

using namespace calctest;
using namespace calcdlg;
using namespace plat;

namespace {

// Walks one run from F5 through its ticks. The engine is the test's own, so the progress it
// reports is set by hand and the window has to fetch it at a tick; no figure reaches the labels by
// another way.
TEST_F(CalcTest, F5StartsTheRunAndEachTickShowsTheProgress)
{
    // Asks the frame anew at each call, because the same command changes its caption with the run.
    // A command without text gives an empty string, which fails the comparison instead of
    // throwing.
    const auto f5Text = [this] {
        return frame()->commandState(mesk5::ID_AUTO_SCHEDULE).text().value_or(QString());
    };
    EXPECT_EQ(f5Text(), QStringLiteral("自動スケジュール(&A)\tF5"));
    pressF5();
    ASSERT_TRUE(engine.running);
    EXPECT_EQ(f5Text(), QStringLiteral("停止(&A)\tF5"));
    EXPECT_TRUE(IsWindowVisible(calc()->hwnd()));
    // The window shows without becoming the active one, so opening it does not by itself draw the
    // keyboard away from the roster.
    EXPECT_NE(GetActiveWindow(), calc()->hwnd());
    // Moved, minimised or closed, never sized.
    const HMENU system = GetSystemMenu(calc()->hwnd(), FALSE);
    // GetMenuState gives UINT(-1) for an item the menu does not have, so this tests presence; a
    // greyed item would still count as there.
    for (UINT command : {UINT(SC_MOVE), UINT(SC_MINIMIZE), UINT(SC_CLOSE)})
        EXPECT_NE(GetMenuState(system, command, MF_BYCOMMAND), UINT(-1)) << command;
    for (UINT command : {UINT(SC_SIZE), UINT(SC_MAXIMIZE), UINT(SC_RESTORE)})
        EXPECT_EQ(GetMenuState(system, command, MF_BYCOMMAND), UINT(-1)) << command;
    EXPECT_TRUE(service()->IsCalculating());
    EXPECT_TRUE(calc()->calculationActive());
    EXPECT_EQ(calc()->commandImage(CMD_START), IMG_PAUSE);
    EXPECT_EQ(calc()->commandTip(CMD_START), QStringLiteral("停止"));
    EXPECT_TRUE(calc()->commandEnabled(CMD_STOP));
    // There is no finished result to page to, list or apply yet. Of the run's tools only pause and
    // stop have something to act on.
    for (UINT id : {CMD_PREVIOUS, CMD_LIST, CMD_NEXT, CMD_APPLY})
        EXPECT_FALSE(calc()->commandEnabled(id)) << id;

    // Steps, elapsed milliseconds, the three levels' amounts and the duty of the best roster so
    // far. Each figure differs from the others, so a label wired to the wrong one fails.
    engine.current = {1234567, 75300, {3, 5, 17}, dutyB};
    // The run's start, then the window's own timer, every 500 ms; on a busy machine a tick may
    // already have come while F5 was handled, before the run had anything to show.
    ASSERT_TRUE(pumpUntil([&] { return calc()->labelText(IDC_STEP) == QStringLiteral("1,234,567"); }));
    EXPECT_EQ(calc()->labelText(IDC_LEVEL0), QStringLiteral("3"));
    EXPECT_EQ(calc()->labelText(IDC_LEVEL1), QStringLiteral("5"));
    EXPECT_EQ(calc()->labelText(IDC_LEVEL2), QStringLiteral("17"));
    EXPECT_EQ(calc()->labelText(IDC_STEP), QStringLiteral("1,234,567"));
    // 75300 ms are 75.3 s, shown as one minute, fifteen seconds and a tenths digit.
    EXPECT_EQ(calc()->labelText(IDC_TIME), QStringLiteral("1:15.3"));
    // No complete roster has been reported so far, and the label then stays empty rather than
    // showing a zero.
    EXPECT_EQ(calc()->labelText(IDC_COUNT), QString());
    // The best roster so far is previewed in the roster window.
    EXPECT_EQ(firstFreeDuty(), dutyB);

    engine.completeWhileRunning = 2;
    // The tick is called by hand rather than waited for, so exactly one more sample can be
    // expected; 1 is the id of the progress timer. The wait above had to use the real timer, where
    // the number of ticks is not fixed.
    const auto samples = calc()->graph()->samples().size();
    calc()->OnTimer(1);
    EXPECT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("完了数 2"));
    EXPECT_EQ(calc()->graph()->samples().size(), samples + 1);
}

// The first tool is one command with three roles: pause while searching, resume while paused,
// start when no run is on. Its picture and tip have to follow the engine's state, since the user
// has nothing else to tell the roles apart.
TEST_F(CalcTest, PauseAndResumeByTheFirstTool)
{
    pressF5();
    // Set before the pause, so that there are two complete rosters to page through once the run
    // stands still.
    engine.completeWhileRunning = 2;
    clickTool(CMD_START);
    EXPECT_TRUE(engine.paused);
    EXPECT_EQ(calc()->commandImage(CMD_START), IMG_START);
    EXPECT_EQ(calc()->commandTip(CMD_START), QStringLiteral("再開"));
    // The label changes its meaning with the state: a running search shows how many rosters are
    // complete, a paused one shows the position among them. Paging starts at the first of the two,
    // hence next is on and previous off.
    EXPECT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("1/2"));
    EXPECT_TRUE(calc()->commandEnabled(CMD_NEXT));
    EXPECT_FALSE(calc()->commandEnabled(CMD_PREVIOUS));
    clickTool(CMD_START);
    EXPECT_FALSE(engine.paused);
    EXPECT_TRUE(engine.running);
    EXPECT_EQ(calc()->commandImage(CMD_START), IMG_PAUSE);
    EXPECT_EQ(calc()->commandTip(CMD_START), QStringLiteral("停止"));
    // The two complete rosters still exist, but paging is for a run that stands still, so resuming
    // takes the tools away again.
    for (UINT id : {CMD_PREVIOUS, CMD_LIST, CMD_NEXT})
        EXPECT_FALSE(calc()->commandEnabled(id)) << id;
}

TEST_F(CalcTest, APauseClickedAsTheRunEndsByItselfStartsNoNewRun)
{
    pressF5();
    uitest::ModalScript script;
    // The answer is laid ready before the run ends. The end box is modal and opens from inside the
    // pump, where the test has no chance to press a key itself.
    script.pressKey(VK_RETURN);
    // The worker has ended and posted its end, which the window has not read yet.
    engine.finish(threeResults());
    // This click arrives before any message is pumped, so the window still believes the run is on
    // and offers a pause. It must not see the stopped engine and take the click for a new start,
    // which would throw away results the user was never shown.
    clickTool(CMD_START);
    // The engine logs its calls by name; the single start is the one from F5.
    EXPECT_EQ(std::count(engine.calls.begin(), engine.calls.end(), "start"), 1);
    EXPECT_FALSE(engine.running);
    ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
    EXPECT_TRUE(script.messageBoxes()[0].text.startsWith(QStringLiteral("計算終了")));
    // Once the end is shown, the same tool starts a new run, once its results may go.
    uitest::ModalScript discard;
    // Return agrees to the question whether the unapplied results may be discarded. The box opens
    // and closes within the click, so its count can be checked right after it without pumping.
    discard.pressKey(VK_RETURN);
    clickTool(CMD_START);
    EXPECT_EQ(discard.dialogsSeen(), 1);
    EXPECT_EQ(std::count(engine.calls.begin(), engine.calls.end(), "start"), 2);
    EXPECT_TRUE(engine.running);
}

// The engine may have left its search loop while the window still shows a run, and then a pause
// does not take hold. The window must go by what the engine did, not by what was clicked: had it
// switched to its paused look, the user would be offered a resume for a run that never stopped.
TEST_F(CalcTest, APauseTheEngineRefusesLeavesTheRunShownAsRunning)
{
    pressF5();
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    engine.current = {10, 500, {0, 1, 2}, dutyA};
    // Makes the test's engine turn the pause down: after the click it is still running and not
    // paused.
    engine.loopEnded = true;
    clickTool(CMD_START);
    ASSERT_TRUE(engine.running);
    EXPECT_FALSE(engine.paused);
    EXPECT_EQ(calc()->commandImage(CMD_START), IMG_PAUSE);
    EXPECT_EQ(calc()->commandTip(CMD_START), QStringLiteral("停止"));
    for (UINT id : {CMD_PREVIOUS, CMD_LIST, CMD_NEXT})
        EXPECT_FALSE(calc()->commandEnabled(id)) << id;
    // The timer still polls: the next tick shows the run.
    const auto samples = calc()->graph()->samples().size();
    // Waits for a real tick instead of calling OnTimer, because the point is that the refused
    // pause has not left the timer stopped. A direct call would add a sample even with a dead
    // timer.
    ASSERT_TRUE(pumpUntil([&] { return calc()->graph()->samples().size() > samples; }, 60000));
    engine.finish(threeResults());
    ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
    EXPECT_TRUE(script.messageBoxes()[0].text.startsWith(QStringLiteral("計算終了")));
    // The refused pause has not turned into a second start on the way to the end box.
    EXPECT_EQ(std::count(engine.calls.begin(), engine.calls.end(), "start"), 1);
}

// The end message and the worker's exit are two separate moments. From the message on, the window
// must go by its own state; if it asked the engine whether it runs, it would show a running count
// over finished results and take the start tool for a pause.
TEST_F(CalcTest, ARunIsOverForTheWindowOnceItsEndMessageCameThoughTheWorkerHasNotExited)
{
    pressF5();
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    engine.finishBeforeTheWorkerExits(threeResults());
    ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
    // The condition the test depends on: the engine still says it runs after the end box has
    // closed. Without it the checks below would pass for the ordinary case and prove nothing.
    ASSERT_TRUE(engine.IsRunning());
    EXPECT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("1/3")) << "paged results, not a running count";
    EXPECT_EQ(calc()->commandImage(CMD_START), IMG_START);
    EXPECT_TRUE(calc()->commandEnabled(CMD_NEXT));
    // Applying first also clears the way for the start below: applied results are not asked about,
    // and no key is laid ready for a question here.
    clickTool(CMD_APPLY);
    EXPECT_TRUE(calc()->resultApplied());
    clickTool(CMD_START);
    EXPECT_EQ(std::count(engine.calls.begin(), engine.calls.end(), "start"), 2)
        << "the start tool starts anew";
}

// Compares screen rectangles. The frame and its bars are measured before F5, the window after it,
// and the end box from inside its own dialog, as it is gone by the time the pump returns.
TEST_F(CalcTest, TheWindowOpensClearOfTheMenusAndItsEndBoxOverIt)
{
    RECT main{}, bar{};
    GetWindowRect(frame()->hwnd(), &main);
    GetWindowRect(frame()->reBar(), &bar);
    pressF5();
    RECT window{};
    GetWindowRect(calc()->hwnd(), &window);
    // The strip from the frame's top edge down to the bottom of its bars, over the full width:
    // title, menu bar and toolbar together.
    const RECT menus{main.left, main.top, main.right, bar.bottom};
    RECT overlap{};
    // IntersectRect returns zero when two rectangles share no area, so false here means clear of
    // the strip, and true below means lying at least partly over the frame.
    EXPECT_FALSE(IntersectRect(&overlap, &window, &menus)) << "menu bar and toolbar stay reachable";
    EXPECT_TRUE(IntersectRect(&overlap, &window, &main)) << "over the roster it works on";

    // Declared outside the step because the step fills it by reference and the check reads it
    // after the dialog has closed.
    RECT box{};
    uitest::ModalScript script;
    script.then([&box](HWND dialog) {
        GetWindowRect(dialog, &box);
        uitest::pressKey(VK_RETURN);
    });
    engine.finish(threeResults());
    ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
    const POINT centre{(window.left + window.right) / 2, (window.top + window.bottom) / 2};
    EXPECT_TRUE(PtInRect(&box, centre)) << "the end box opens over its window";
}

TEST_F(CalcTest, PrintingIsAllowedWhileTheRunIsPaused)
{
    // Answers true just when the four printing commands are enabled together; one disabled command
    // is enough for false. The state is asked anew at each call, as it follows the run.
    const auto printable = [this] {
        for (UINT id : {UINT(mesk5::ID_PAPER_PRINT), UINT(mesk5::ID_PAPER_PREVIEW),
                        UINT(mesk5::ID_PAPER_PRINTSETUP), UINT(mesk5::ID_PAPER_SETTINGS2)})
            if (!frame()->commandState(id).enabled())
                return false;
        return true;
    };
    EXPECT_TRUE(printable());
    pressF5();
    // While the search goes on the roster window shows a preview that changes with the ticks; a
    // paused run holds it still, and printing comes back.
    EXPECT_FALSE(printable()) << "searching";
    clickTool(CMD_START);
    ASSERT_TRUE(engine.paused);
    EXPECT_TRUE(printable()) << "paused";
    clickTool(CMD_START);
    EXPECT_FALSE(printable()) << "searching again";
}

// One run serves both cases in turn. A cancelled stop must leave the engine exactly as it found
// it, so the paused case also catches a stop that resumes the run before it asks.
TEST_F(CalcTest, StopAskedAndCancelledLeavesTheRunAsItWas)
{
    const struct
    {
        const char* what;
        bool pausedBefore;
    } cases[] = {{"searching", false}, {"paused", true}};
    pressF5();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The tool toggles, so it is clicked just when the state differs from the one wanted: not
        // for the first case, where the run is already searching, and once for the second.
        if (c.pausedBefore != engine.paused)
            clickTool(CMD_START);
        ASSERT_EQ(engine.paused, c.pausedBefore);
        uitest::ModalScript script;
        // Escape declines the question, which opens and closes within the click on the stop tool.
        script.pressKey(VK_ESCAPE);
        clickTool(CMD_STOP);
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("自動計算を中止します"));
        EXPECT_TRUE(engine.running);
        EXPECT_EQ(engine.paused, c.pausedBefore);
    }
}

TEST_F(CalcTest, StopAgreedEndsTheSearchAndPagesThroughItsResults)
{
    pressF5();
    // Given to the engine directly rather than through finish, so the run goes on until the stop
    // tool ends it and the window then collects them.
    engine.results = threeResults();
    uitest::ModalScript script;
    // Two answers for two boxes in a row: one agrees to the stop, the other closes the box that
    // tells the outcome.
    script.pressKey(VK_RETURN).pressKey(VK_RETURN);
    clickTool(CMD_STOP);
    // The question, then the word that the best result is worse in the period than the roster
    // before the run: every free cell holding one duty breaks the sample's conditions.
    EXPECT_EQ(script.dialogsSeen(), 2);
    ASSERT_EQ(script.messageBoxes().size(), 2u);
    EXPECT_TRUE(script.messageBoxes()[1].text.contains(QStringLiteral("計算前の勤務表")))
        << script.messageBoxes()[1].text.toStdString();
    EXPECT_FALSE(engine.running);
    // Stop is the last thing asked of the engine; nothing started or resumed it afterwards.
    EXPECT_EQ(engine.calls.back(), "stop");
    EXPECT_FALSE(service()->IsCalculating());
    EXPECT_EQ(calc()->resultCount(), 3);
    EXPECT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("1/3"));
    EXPECT_TRUE(calc()->commandEnabled(CMD_APPLY));
    EXPECT_FALSE(calc()->commandEnabled(CMD_STOP));
}

// Paging moves the labels and the previewed roster together, so each step is checked by both: the
// position and figures in the window, and the duty in the roster's first free cell.
TEST_F(CalcTest, NextAndPreviousPageThroughThreeResults)
{
    finishedRun(threeResults());
    EXPECT_FALSE(service()->IsCalculating());
    EXPECT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("1/3"));
    EXPECT_EQ(calc()->labelText(IDC_LEVEL1), QStringLiteral("2"));
    EXPECT_EQ(firstFreeDuty(), dutyA);
    EXPECT_TRUE(calc()->commandEnabled(CMD_NEXT));
    EXPECT_FALSE(calc()->commandEnabled(CMD_PREVIOUS));
    clickTool(CMD_NEXT);
    EXPECT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("2/3"));
    EXPECT_EQ(firstFreeDuty(), dutyB);
    clickTool(CMD_NEXT);
    EXPECT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("3/3"));
    EXPECT_EQ(calc()->labelText(IDC_LEVEL0), QStringLiteral("1"));
    EXPECT_EQ(calc()->labelText(IDC_STEP), QStringLiteral("300"));
    EXPECT_FALSE(calc()->commandEnabled(CMD_NEXT));
    EXPECT_TRUE(calc()->commandEnabled(CMD_PREVIOUS));
    // The tool is disabled on the last result, and a click on it must not move past the end. The
    // index counts from zero, so 2 is the third of three. The step back proves it again: from an
    // index of 3 it would show 3/3 instead of 2/3.
    clickTool(CMD_NEXT);
    EXPECT_EQ(calc()->shownIndex(), 2);
    clickTool(CMD_PREVIOUS);
    EXPECT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("2/3"));
    EXPECT_EQ(firstFreeDuty(), dutyB);
}

// Follows one free cell from its duty before the run through preview, apply and close to the undo.
// The result's duty has to differ from the first one, or neither the apply nor the undo could be
// seen.
TEST_F(CalcTest, AppliedResultIsOneUndoStepOfTheRoster)
{
    const int before = firstFreeDuty();
    ASSERT_NE(before, dutyB);
    finishedRun(threeResults());
    // Moves to the second result first, so that the test tells applying the shown result from
    // applying the best one.
    clickTool(CMD_NEXT);
    clickTool(CMD_APPLY);
    EXPECT_TRUE(calc()->resultApplied());
    // Applied results are kept, so closing asks nothing.
    uitest::ModalScript none;
    SendMessage(calc()->hwnd(), WM_CLOSE);
    EXPECT_EQ(none.dialogsSeen(), 0);
    EXPECT_FALSE(IsWindowVisible(calc()->hwnd()));
    // The window is closed, so this is no longer a preview: the duty now belongs to the roster.
    EXPECT_EQ(firstFreeDuty(), dutyB);
    EXPECT_TRUE(doc()->IsModified());
    auto* view = static_cast<CMesk5View*>(doc()->firstView());
    view->OnInputPlanned();
    // The undo goes in as a real key press, which needs the frame active and the view focused. The
    // modifier is held around the key so that the program sees Ctrl+Z.
    SetActiveWindow(frame()->hwnd());
    SetFocus(view->hwnd());
    uitest::withKey(VK_CONTROL, [] { uitest::pressKey('Z'); });
    // A single undo brings back the duty from before the run. The previews of the first and second
    // result must not have left undo steps of their own.
    EXPECT_EQ(firstFreeDuty(), before);
}

TEST(CalcTexts, AResultIsWorseByTheFirstLevelThatDiffers)
{
    using calctexts::LevelCounts;
    // The table gives the roster before the run first and the best result second, while worse()
    // takes them the other way round.
    struct Case
    {
        LevelCounts start, best;
        bool worse;
    };
    // Levels are compared from 0 on, and the first that differs decides. From 0,1,0 to 0,0,9 level
    // 1 falls, so the result is not worse although level 2 rises to 9. From 0,0,5 to 1,0,0 level 0
    // rises, so it is worse although level 2 falls to 0. From 2,3,4 to 2,4,0 level 0 ties and
    // level 1 decides. Equal counts are not worse.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, false}, {{0, 0, 0}, {0, 0, 1}, true}, {{0, 1, 0}, {0, 0, 9}, false},
        {{1, 0, 0}, {0, 9, 9}, false}, {{0, 0, 5}, {1, 0, 0}, true}, {{2, 3, 4}, {2, 3, 3}, false},
        {{2, 3, 4}, {2, 4, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(calctexts::levelCounts(c.start).toStdString() + " -> " +
                     calctexts::levelCounts(c.best).toStdString());
        EXPECT_EQ(calctexts::worse(c.best, c.start), c.worse);
        const QString note = calctexts::outcomeNote(c.start, c.best);
        EXPECT_TRUE(note.contains(calctexts::levelCounts(c.best)));
        // Compares presence with the expected verdict, so it fails both ways: when a worse result
        // is not set against the counts before the run, and when a result that is no worse is.
        EXPECT_EQ(note.contains(QStringLiteral("計算前の勤務表（") + calctexts::levelCounts(c.start) + u'）'),
                  c.worse);
        // What the window's own figures count is always said.
        EXPECT_TRUE(note.contains(QStringLiteral("期間の後の日")));
    }
}

// The end of a run gives the best result's violations as the check counts them once it is
// applied, and says when they are worse than the roster's before the run.
TEST_F(CalcTest, TheEndOfARunCountsTheBestResultAsTheCheckDoes)
{
    // Has to be counted before the run, since the roster holds a result's duties afterwards.
    const calctexts::LevelCounts before = doc()->CountPeriodViolations();
    finishedRun(threeResults());
    // Applied and closed, so the second count is taken from the roster itself. The end box was
    // shown before this and had to foresee the same figures; its text is rebuilt here from the two
    // counts and compared whole.
    clickTool(CMD_APPLY);
    ASSERT_TRUE(calc()->resultApplied());
    SendMessage(calc()->hwnd(), WM_CLOSE);
    const calctexts::LevelCounts applied = doc()->CountPeriodViolations();
    EXPECT_EQ(endMessage, QStringLiteral("計算終了\n\n") + calctexts::outcomeNote(before, applied));
    EXPECT_EQ(endMessage.contains(QStringLiteral("計算前の勤務表")), calctexts::worse(applied, before));
    // Every free cell holding one duty breaks what the sample's conditions ask.
    EXPECT_TRUE(calctexts::worse(applied, before)) << endMessage.toStdString();
}

// On a roster with open cells the check counts no shortfall on the days they could still fill,
// so the end box does not weigh the result against it.
TEST_F(CalcTest, TheEndOfARunOnAnUnfilledRosterDoesNotCallTheResultWorse)
{
    // Blanks the cells a run may fill, over the period with both its end days: not those of
    // non-members, fixed cells or cells with an actual duty. A person may have no cell on a day,
    // hence the null test.
    for (int day = service()->GetPeriodInfo(SPQ_FIRST); day <= service()->GetPeriodInfo(SPQ_LAST); ++day)
        for (int p = 0; p < service()->GetStaffCount(); ++p)
            if (CoRosterCell* cell = service()->GetCell(day, p);
                cell && !cell->GetNonMember() && !cell->GetFixed() && !cell->HasActual())
                cell->SetDuty(CoDuties::BlankID);
    // Counted after the blanking, so it is the open roster's count that the result is measured
    // against.
    const calctexts::LevelCounts before = doc()->CountPeriodViolations();
    finishedRun(threeResults());
    // Nothing has been applied here. The first result is previewed in the roster as the run ends,
    // and the count takes it from there.
    const calctexts::LevelCounts best = doc()->CountPeriodViolations();
    // The bare counts must call the result worse, or the missing sentence below would say nothing
    // about the exception for open cells.
    ASSERT_TRUE(calctexts::worse(best, before)) << "what the check alone would say";
    EXPECT_FALSE(endMessage.contains(QStringLiteral("計算前の勤務表"))) << endMessage.toStdString();
    EXPECT_TRUE(endMessage.contains(calctexts::levelCounts(best))) << "the result's own counts";
}

// Escape is pressed twice over the same results, first with the question declined and then with it
// agreed. The preview in the roster has to follow the answer: it stays with the results and goes
// with them.
TEST_F(CalcTest, EscapeAsksBeforeResultsAreThrownAway)
{
    const int before = firstFreeDuty();
    ASSERT_NE(before, dutyB);
    std::vector<FakeResult> results = threeResults();
    // Gives the first result a duty known to differ from the roster's own, so that the preview and
    // its removal both show in the first free cell.
    results[0].duty = dutyB;
    finishedRun(results);
    // Keys go to the active window, and this one does not activate itself when it opens.
    SetActiveWindow(calc()->hwnd());
    {
        uitest::ModalScript script;
        // This key is kept for the question; the press after it is the one that closes the window
        // and so raises it.
        script.pressKey(VK_ESCAPE);
        uitest::pressKey(VK_ESCAPE);
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("計算結果を破棄しますか"));
    }
    EXPECT_TRUE(IsWindowVisible(calc()->hwnd()));
    EXPECT_TRUE(calc()->calculationActive());
    EXPECT_EQ(firstFreeDuty(), dutyB);
    {
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        uitest::pressKey(VK_ESCAPE);
        EXPECT_EQ(script.dialogsSeen(), 1);
    }
    EXPECT_FALSE(IsWindowVisible(calc()->hwnd()));
    EXPECT_FALSE(calc()->calculationActive());
    // Discarding the results takes the preview out and leaves the roster as it was before the run.
    EXPECT_EQ(firstFreeDuty(), before);
}

// A paused engine is resumed before it is told to stop, but not until the user has agreed. The
// first half declines and finds the pause untouched; the second agrees and reads the order of the
// calls.
TEST_F(CalcTest, ClosingWhilePausedResumesThenStops)
{
    pressF5();
    clickTool(CMD_START);
    ASSERT_TRUE(engine.paused);
    {
        uitest::ModalScript script;
        script.pressKey(VK_ESCAPE);
        SendMessage(calc()->hwnd(), WM_CLOSE);
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("自動計算を中止しますか"));
    }
    EXPECT_TRUE(engine.paused);
    EXPECT_TRUE(IsWindowVisible(calc()->hwnd()));
    // Emptied after the declined close, so that the log below holds just what the agreed one does.
    engine.calls.clear();
    {
        uitest::ModalScript script;
        // Two questions follow each other: whether to stop the run, then whether the results it
        // leaves may be discarded.
        script.pressKey(VK_RETURN).pressKey(VK_RETURN);
        SendMessage(calc()->hwnd(), WM_CLOSE);
        ASSERT_EQ(script.messageBoxes().size(), 2u);
        EXPECT_EQ(script.messageBoxes()[1].text, QStringLiteral("計算結果を破棄しますか"));
    }
    // Compares the whole log, so a missing resume, a swapped order or an extra call fails alike.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"resume", "stop"}));
    EXPECT_FALSE(service()->IsCalculating());
    EXPECT_FALSE(IsWindowVisible(calc()->hwnd()));
    // The ward is writable again.
    EXPECT_FALSE(service()->IsReadOnly());
}

TEST_F(CalcTest, SetupFailureNamesDateAndPerson)
{
    const int first = service()->GetPeriodInfo(5);
    CoStaff* staff = service()->GetStaff(0);
    ASSERT_NE(staff, nullptr);
    // Two days past the first, so a message that fell back on the period's first day would not
    // match.
    const PackedDate date = service()->GetDay(first + 2)->GetDate();
    engine.failSetup = true;
    engine.errorDate = date;
    engine.errorStaff = staff->GetID();
    engine.errorText = QStringLiteral("勤務を決められません");
    uitest::ModalScript script;
    // Setup fails while F5 is still being handled, so the box opens inside pressF5 and its answer
    // must be ready beforehand.
    script.pressKey(VK_RETURN);
    pressF5();
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    const QString dateText = longDate(date);
    // Three parts: the date on a line of its own, the person's name as it stood at the period's
    // first day, and the engine's text. Names are kept by date, so the day they are asked for
    // matters.
    EXPECT_EQ(script.messageBoxes()[0].text, dateText + QStringLiteral("\n") +
                                                 staff->GetNameAt(service()->GetBeginDate()) +
                                                 QStringLiteral(" さん\n勤務を決められません"));
    // A failed setup leaves no trace: no window, and the service free for the next F5, which the
    // second half of the test relies on.
    EXPECT_FALSE(IsWindowVisible(calc()->hwnd()));
    EXPECT_FALSE(service()->IsCalculating());
    // Without a date or person only the text remains.
    engine.errorDate = 0;
    // Zero stands for no date and no person. Their lines go entirely, line break included, so the
    // box begins with the engine's text.
    engine.errorStaff = 0;
    uitest::ModalScript again;
    again.pressKey(VK_RETURN);
    pressF5();
    ASSERT_EQ(again.messageBoxes().size(), 1u);
    EXPECT_EQ(again.messageBoxes()[0].text, QStringLiteral("勤務を決められません"));
}

// Hiding and showing are checked for the program's windows as a group: the roster window, this
// window and the two opened beforehand. One left hidden when the tray icon is done could not be
// reached by the user.
TEST_F(CalcTest, TrayModeHidesTheWindowsAndComesBackWhenTheRunEnds)
{
    // Stands in for the notification area and records what is shown there. It has to be in place
    // before F5, since the run goes to the tray as it starts.
    TrayStandInScope tray;
    const TrayShown& shown = tray.shown;
    // The condition and violation windows are open too, and go along.
    CMesk5App* app = CMesk5App::instance();
    frame()->runCommand(mesk5::ID_CONDITION_SETTINGS);
    frame()->runCommand(mesk5::ID_CHECK);
    ASSERT_NE(app->m_pConditionFrame, nullptr);
    ASSERT_NE(app->m_pViolationFrame, nullptr);
    const HWND others[] = {app->m_pConditionFrame->hwnd(), app->m_pViolationFrame->hwnd()};
    // Selects the mode in which a run hides to the tray; the next test uses the same value with no
    // tray at hand.
    doc()->m_pOptions->CalcWindow = 2;
    pressF5();
    EXPECT_TRUE(calc()->inTray());
    EXPECT_TRUE(shown.visible);
    EXPECT_FALSE(IsWindowVisible(frame()->hwnd()));
    EXPECT_FALSE(IsWindowVisible(calc()->hwnd()));
    for (HWND other : others)
        EXPECT_FALSE(IsWindowVisible(other));
    engine.current = {10, 500, {3, 5, 7}, dutyA};
    engine.completeWhileRunning = 1;
    // The tip is refreshed by the tick, which works on while the windows are hidden. It carries
    // the three levels' amounts and the number of complete rosters.
    calc()->OnTimer(1);
    EXPECT_EQ(shown.tip, QStringLiteral("絶対！ 3\nできれば 5\n可能なら… 7\n完成数 1"));
    // A double click brings both back; the system menu's minimise sends them there again.
    ASSERT_TRUE(shown.events && *shown.events);
    (*shown.events)(detail::TrayEvent::DoubleClick);
    // Lets whatever the double click queued run before the windows are looked at.
    QCoreApplication::processEvents();
    EXPECT_FALSE(calc()->inTray());
    EXPECT_TRUE(IsWindowVisible(frame()->hwnd()));
    EXPECT_TRUE(IsWindowVisible(calc()->hwnd()));
    for (HWND other : others)
        EXPECT_TRUE(IsWindowVisible(other));
    SendMessage(calc()->hwnd(), WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_TRUE(calc()->inTray());
    // The second trip to the tray ends by the run's end and not by the user: the windows must be
    // back without a click, as the end box waits for an answer.
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    engine.finish(threeResults());
    ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
    EXPECT_FALSE(calc()->inTray());
    EXPECT_TRUE(IsWindowVisible(frame()->hwnd()));
    EXPECT_TRUE(IsWindowVisible(calc()->hwnd()));
}

TEST_F(CalcTest, WithoutATrayTheWindowsStay)
{
    doc()->m_pOptions->CalcWindow = 2;
    pressF5();
    EXPECT_FALSE(calc()->inTray());
    EXPECT_TRUE(IsWindowVisible(frame()->hwnd()));
    EXPECT_TRUE(IsWindowVisible(calc()->hwnd()));
}

TEST_F(CalcTest, ReportTakesTheNextFreeNumber)
{
    doc()->m_pOptions->OutReport = 1;
    const QString folder = dataFolder + QStringLiteral("/") + service()->GetCurrentSection()->GetFolder() +
                           QStringLiteral("/Report");
    // The folder is made here and number 1 taken by an empty file, so existence alone must be
    // enough to skip a number. A period from 1 April 2024 would have 20240401-1.htm taken and the
    // report go to 20240401-2.htm.
    ASSERT_TRUE(QDir().mkpath(folder));
    const CoDate begin = CoDate::FromPacked(service()->GetBeginDate());
    const QString stem =
        folder + QString::asprintf("/%04d%02d%02d-", int(begin.Year), int(begin.Month), int(begin.Day));
    QFile existing(stem + QStringLiteral("1.htm"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    finishedRun(threeResults());
    // Stops the test if no report was made, before the first entry is read.
    ASSERT_EQ(engine.reports.size(), 1u);
    EXPECT_EQ(engine.reports[0], stem + QStringLiteral("2.htm"));
    // The report is given the period's counts of the best result, as F7 and the end box count.
    const calctexts::LevelCounts shown = doc()->CountPeriodViolations();
    EXPECT_EQ(engine.reportCounts[0], (std::vector<int>{shown[0], shown[1], shown[2]}));
}

// Sets the flag in its constructor, which googletest runs before SetUp, so it already stands when
// the fixture's SetUp can look at it.
class CalcReferenceTest : public CalcTest
{
  protected:
    CalcReferenceTest() { forReference = true; }
};

// A ward open for reference belongs to its holder: a run there writes no report into it.
TEST_F(CalcReferenceTest, ARunWritesNoReportIntoTheWard)
{
    // The report option is on as well, so the reference mode is what has to keep the report away,
    // not a setting.
    ASSERT_TRUE(service()->IsReferenceMode());
    doc()->m_pOptions->OutReport = 1;
    const QString ward = dataFolder + QStringLiteral("/") + service()->GetCurrentSection()->GetFolder();
    finishedRun(threeResults());
    EXPECT_TRUE(engine.reports.empty());
    // Not even an empty folder may be left in a ward held by someone else.
    EXPECT_FALSE(QFileInfo::exists(ward + QStringLiteral("/Report")));
}

// The list takes the window's place while it is open and works on the same results: a row chosen
// there moves the window's index and the preview in the roster.
TEST_F(CalcTest, ResultsListShowsPicksAndFiltersTheResults)
{
    finishedRun(threeResults());
    clickTool(CMD_LIST);
    CoCalcListDlg* list = calc()->resultsList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list->hwnd()));
    EXPECT_FALSE(IsWindowVisible(calc()->hwnd()));
    ASSERT_EQ(list->GetGridRowCount(), 3);
    // Rows count from zero, so row 2 is the third result; column 1 holds its number as the user
    // counts, and the last column read here its time.
    EXPECT_EQ(list->cellText(2, 1), QStringLiteral("3"));
    EXPECT_EQ(list->cellText(2, 4), QStringLiteral("6"));
    EXPECT_EQ(list->cellText(2, 6), QStringLiteral("0:03.0"));
    EXPECT_TRUE(list->commandEnabled(CoCalcListDlg::CMD_APPLY));
    // Choosing a row shows that result and previews it.
    SendMessage(list->grid(), GRM_SETCURROW, 2, 1);
    EXPECT_EQ(calc()->shownIndex(), 2);
    EXPECT_EQ(firstFreeDuty(), dutyC);
    // No row is marked yet, so the filter leaves the list empty. With no row to choose, apply must
    // be off, and showing everything stays on as the way back.
    list->OnCommand(CoCalcListDlg::CMD_MARKED);
    EXPECT_EQ(list->GetGridRowCount(), 0);
    EXPECT_FALSE(list->commandEnabled(CoCalcListDlg::CMD_APPLY));
    EXPECT_TRUE(list->commandEnabled(CoCalcListDlg::CMD_ALL));
    list->OnCommand(CoCalcListDlg::CMD_ALL);
    EXPECT_EQ(list->GetGridRowCount(), 3);
    SendMessage(list->grid(), GRM_SETMARK, 1, 1);
    list->OnCommand(CoCalcListDlg::CMD_MARKED);
    ASSERT_EQ(list->GetGridRowCount(), 1);
    // Row 1 was marked, the second result. It keeps its number 2 when it becomes the single row of
    // the filtered list, so the number names the result and not the row.
    EXPECT_EQ(list->cellText(0, 1), QStringLiteral("2"));
    EXPECT_TRUE(list->commandEnabled(CoCalcListDlg::CMD_APPLY));
    list->OnCommand(CoCalcListDlg::CMD_CLOSE);
    EXPECT_FALSE(IsWindowVisible(list->hwnd()));
    EXPECT_TRUE(IsWindowVisible(calc()->hwnd()));
    EXPECT_TRUE(doc()->m_pOptions->IsModified());
}

// Every modal dialog and box of the program, whichever window it belongs to, holds the window, its
// results list and the palette while it shows (with the roster window, for one of the window's
// own), and lets them go as it ends.
TEST_F(CalcTest, EveryModalDialogHoldsTheWindowItsResultsListAndThePalette)
{
    // A fatal failure inside a helper ends just the helper; this ends the test too, which would
    // otherwise go on without results.
    ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
    clickTool(CMD_LIST);
    ASSERT_NE(calc()->resultsList(), nullptr);
    const HWND list = calc()->resultsList()->hwnd(), palette = app->m_pDutyList->hwnd();
    ASSERT_TRUE(IsWindowVisible(list));
    const struct
    {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"the roster window's About box", [&] { frame()->runCommand(mesk5::ID_APP_ABOUT); }},
        {"the window's question before its results go", [&] { SendMessage(calc()->hwnd(), WM_CLOSE); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> live;
        uitest::ModalScript script;
        script.then([&](HWND dialog) {
            // Collects the windows that would still take input, from inside the dialog. Its owner
            // is passed over, because a modal dialog disables its owner in any case; the others
            // are held by the program's own doing.
            for (HWND w : {frame()->hwnd(), calc()->hwnd(), list, palette})
                if (w != GetWindow(dialog, GW_OWNER) && IsWindowEnabled(w))
                    live.push_back(windowText(w).toStdString());
            // Ends the dialog as cancelled. For the question about the results this means no, so
            // they are still there for the check after the loop.
            EndDialog(dialog, IDCANCEL);
        });
        c.open();
        EXPECT_EQ(script.dialogsSeen(), 1);
        EXPECT_EQ(live, std::vector<std::string>{}) << "windows that took input while it showed";
        // The owner is included this time: once the dialog is gone, none of the four may stay
        // disabled, or it would be dead to the user.
        for (HWND w : {frame()->hwnd(), calc()->hwnd(), list, palette})
            EXPECT_TRUE(IsWindowEnabled(w)) << "「" << windowText(w).toStdString() << "」 stays disabled";
    }
    EXPECT_TRUE(calc()->calculationActive()) << "the results went";
}

// The window, its results list and the palette leave the program's modal state as they go, so that
// no window made later is taken for one of them.
TEST_F(CalcTest, TheWindowsLeaveTheModalStateAsTheyGo)
{
    ASSERT_NE(calc()->resultsList(), nullptr);
    // The handles are copied out now, since the objects cannot be asked for them after the reset.
    // Later they are compared with the registered ones.
    const std::vector<HWND> windows{calc()->hwnd(), calc()->resultsList()->hwnd(), app->m_pDutyList->hwnd()};
    const auto registered = [&](HWND w) {
        return std::find(app->topLevels().begin(), app->topLevels().end(), w) != app->topLevels().end();
    };
    for (HWND w : windows)
        ASSERT_TRUE(registered(w)) << "「" << windowText(w).toStdString() << "」 does not wait under dialogs";
    // Two objects go and three windows must be gone from the registry: the results list belongs to
    // the window and leaves along with it.
    app->m_pCalcDlg.reset();
    app->m_pDutyList.reset();
    for (HWND w : windows)
        EXPECT_FALSE(registered(w)) << "a window gone still takes part in the modal state";
}

// The tool toggles the layout. The height is taken before, between and after, and has to return
// exactly, so that repeated use does not make the window creep in size.
TEST_F(CalcTest, ReducedLayoutHidesTheGraphAndShrinks)
{
    pressF5();
    RECT normal{};
    GetWindowRect(calc()->hwnd(), &normal);
    clickTool(CMD_REDUCE);
    EXPECT_TRUE(calc()->reduced());
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(calc()->hwnd(), IDC_GRAPH)));
    // The tip names what the next click does, so in the reduced layout it offers the enlarging.
    EXPECT_EQ(calc()->commandTip(CMD_REDUCE), QStringLiteral("拡大表示"));
    RECT small{};
    GetWindowRect(calc()->hwnd(), &small);
    EXPECT_LT(small.bottom - small.top, normal.bottom - normal.top);
    clickTool(CMD_REDUCE);
    RECT back{};
    GetWindowRect(calc()->hwnd(), &back);
    EXPECT_EQ(back.bottom - back.top, normal.bottom - normal.top);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(calc()->hwnd(), IDC_GRAPH)));
}

} // namespace

} // namespace calcwindowtest
