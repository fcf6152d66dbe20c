// Closing the automatic-scheduling window, the ward or the program while a run searches, or
// opening another ward: the run stops only when the user agrees, and its results go only once
// every question let the close go on (for an open, once a ward was chosen); any Cancel leaves them
// to apply, as the stop tool leaves them. A run whose window is hidden ends with the ward all the
// same, and a run that ended with no result goes without a question.
#include "CalcFixture.h"

#include "app/roster/Options.h"
#include "app/shell/Commands.h"
#include "core/interfaces/CoScheduleListener.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace calcclosetest {

using namespace calctest;
using namespace calcdlg;
using namespace plat;

namespace {

const std::string kStopQuestion = "自動計算を中止しますか";
const std::string kDiscardQuestion = "計算結果を破棄しますか";

class CalcCloseTest : public CalcTest
{
  protected:
    // A run started by F5 that searches, paused when asked; when stopped it hands back three
    // results, the best writing into every free cell a duty the first of them does not hold.
    void searchingRun(bool paused)
    {
        best = firstFreeDuty() == dutyA ? dutyB : dutyA;
        pressF5();
        ASSERT_TRUE(engine.running);
        engine.results = threeResults();
        engine.results[0].duty = best;
        if (paused)
            clickTool(CMD_START);
        ASSERT_EQ(engine.paused, paused);
    }
    // The questions asked, in order.
    static std::vector<std::string> texts(const uitest::ModalScript& script)
    {
        std::vector<std::string> out;
        for (const MessageBoxParams& box : script.messageBoxes())
            out.push_back(box.text.toStdString());
        return out;
    }
    // The stopped run's results wait in the window to be applied, the best one previewed.
    void expectResultsKept()
    {
        EXPECT_FALSE(engine.running);
        EXPECT_FALSE(service()->IsCalculating());
        EXPECT_TRUE(IsWindowVisible(calc()->hwnd()));
        EXPECT_TRUE(calc()->calculationActive());
        EXPECT_EQ(calc()->resultCount(), 3);
        EXPECT_EQ(calc()->labelText(IDC_COUNT), QStringLiteral("1/3"));
        EXPECT_TRUE(calc()->commandEnabled(CMD_APPLY));
        EXPECT_TRUE(calc()->commandEnabled(CMD_NEXT));
        EXPECT_FALSE(calc()->commandEnabled(CMD_STOP));
        EXPECT_EQ(firstFreeDuty(), best) << "the best result is previewed";
    }

    int best = 0; // the duty the best result writes
};

TEST_F(CalcCloseTest, ClosingTheWindowDuringARunAsksToStopThenToDiscard)
{
    const int before = firstFreeDuty();
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "searching");
        ASSERT_NO_FATAL_FAILURE(searchingRun(paused));
        {
            uitest::ModalScript script;
            script.pressKey(VK_RETURN).pressKey(VK_ESCAPE);
            SendMessage(calc()->hwnd(), WM_CLOSE);
            EXPECT_EQ(texts(script), (std::vector<std::string>{kStopQuestion, kDiscardQuestion}));
        }
        expectResultsKept();
        // Stopped now, the window asks only about its results.
        {
            uitest::ModalScript script;
            script.pressKey(VK_RETURN);
            SendMessage(calc()->hwnd(), WM_CLOSE);
            EXPECT_EQ(texts(script), (std::vector<std::string>{kDiscardQuestion}));
        }
        EXPECT_FALSE(IsWindowVisible(calc()->hwnd()));
        EXPECT_FALSE(calc()->calculationActive());
        EXPECT_EQ(firstFreeDuty(), before);
        EXPECT_FALSE(service()->IsReadOnly());
    }
}

// The ward's close and the program's end ask the window's two questions, then the save
// question; a Cancel at any of them keeps the results, and they go only when every answer lets
// the close go on.
TEST_F(CalcCloseTest, ClosingTheWardOrTheProgramDuringARunKeepsTheResultsUntilEveryAnswerLetsThemGo)
{
    const struct
    {
        const char* what;
        UINT command;
        std::function<bool()> closed;
    } ways[] = {
        {"ファイル > 閉じる", mesk5::ID_FILE_CLOSE, [this] { return !service()->IsWardOpen(); }},
        {"ファイル > アプリケーションの終了", mesk5::ID_APP_EXIT,
         [this] { return app->mainFrame() == nullptr; }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        // Each way on a program started afresh, with a change to save.
        if (&way != &ways[0]) {
            finish();
            ASSERT_NO_FATAL_FAILURE(startWithWard());
            calc()->useEngine(&engine);
        }
        changeOneCell();
        ASSERT_TRUE(doc()->IsModified());
        ASSERT_NO_FATAL_FAILURE(searchingRun(false));
        const auto close = [&](uitest::ModalScript& script) {
            frame()->runCommand(way.command);
            // The program's end comes as the main window's close message.
            QCoreApplication::processEvents();
            return texts(script);
        };
        {
            SCOPED_TRACE("cancelled at the discard question");
            uitest::ModalScript script;
            script.pressKey(VK_RETURN).pressKey(VK_ESCAPE);
            EXPECT_EQ(close(script), (std::vector<std::string>{kStopQuestion, kDiscardQuestion}));
            ASSERT_FALSE(way.closed());
            expectResultsKept();
        }
        {
            SCOPED_TRACE("cancelled at the save question");
            uitest::ModalScript script;
            script.pressKey(VK_RETURN).pressKey(VK_ESCAPE);
            const std::vector<std::string> asked = close(script);
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_EQ(asked[0], kDiscardQuestion);
            EXPECT_TRUE(QString::fromStdString(asked[1]).endsWith(QStringLiteral("保存しますか？")))
                << asked[1];
            ASSERT_FALSE(way.closed());
            expectResultsKept();
            EXPECT_TRUE(doc()->IsModified());
        }
        {
            SCOPED_TRACE("every answer lets it go");
            uitest::ModalScript script;
            script.pressKey(VK_RETURN).pressKey('N');
            EXPECT_EQ(close(script).size(), 2u);
            EXPECT_TRUE(way.closed());
            EXPECT_FALSE(IsWindowVisible(calc()->hwnd()));
            EXPECT_FALSE(calc()->calculationActive());
        }
    }
}

// Another ward opens as the ward closes, except that the run and its results go only once a ward
// was chosen: a Cancel in 勤務表を開く leaves them to apply, as a Cancel at the save question does.
TEST_F(CalcCloseTest, OpeningAnotherWardDuringARunGivesUpTheResultsOnlyOnceAWardIsChosen)
{
    const int before = firstFreeDuty();
    ASSERT_NO_FATAL_FAILURE(searchingRun(false));
    {
        SCOPED_TRACE("勤務表を開く cancelled");
        QString dialog;
        uitest::ModalScript script;
        script.pressKey(VK_RETURN).pressKey(VK_RETURN).then([&](HWND shown) {
            dialog = windowText(shown);
            EndDialog(shown, IDCANCEL);
        });
        frame()->runCommand(mesk5::ID_FILE_OPEN);
        EXPECT_EQ(texts(script), (std::vector<std::string>{kStopQuestion, kDiscardQuestion}));
        EXPECT_EQ(dialog, QStringLiteral("勤務表を開く"));
        ASSERT_TRUE(service()->IsWardOpen());
        expectResultsKept();
    }
    {
        SCOPED_TRACE("the ward and month chosen again");
        // Whether the window still held its run when the chosen ward had opened.
        struct OpenedWatch final : CoScheduleListener
        {
            explicit OpenedWatch(CoCalcDlg* c) : calc(c) {}
            BOOL OnScheduleEvent(int kind, int stage, BOOL, std::intptr_t) override
            {
                if (kind == SEV_OPEN && stage == SES_END)
                    heldWhenOpened = calc->calculationActive();
                return 1;
            }
            CoCalcDlg* calc;
            std::optional<bool> heldWhenOpened;
        } watch(calc());
        service()->AddListener(&watch, 0);
        // The dialog comes with the ward and month open chosen.
        uitest::ModalScript script;
        script.pressKey(VK_RETURN).clickButton(IDOK);
        frame()->runCommand(mesk5::ID_FILE_OPEN);
        service()->RemoveListener(&watch);
        EXPECT_EQ(texts(script), (std::vector<std::string>{kDiscardQuestion}));
        ASSERT_TRUE(service()->IsWardOpen());
        EXPECT_EQ(watch.heldWhenOpened, std::optional<bool>(false)) << "the run ends before the ward opens";
        EXPECT_FALSE(calc()->calculationActive());
        EXPECT_FALSE(IsWindowVisible(calc()->hwnd()));
        EXPECT_EQ(firstFreeDuty(), before);
        EXPECT_FALSE(service()->IsReadOnly());
    }
}

// Hidden in the notification area or behind its results list, the window still ends its run as
// the ward closes: nothing of it stays on screen or holds the next ward.
TEST_F(CalcCloseTest, ARunWhoseWindowIsHiddenEndsWithTheWard)
{
    TrayStandInScope tray;
    const struct
    {
        const char* what;
        std::function<void()> hide;
        std::vector<std::string> asked;
    } cases[] = {
        {"in the notification area",
         [this] {
             doc()->m_pOptions->CalcWindow = 2;
             ASSERT_NO_FATAL_FAILURE(searchingRun(false));
             ASSERT_TRUE(calc()->inTray());
         },
         {kStopQuestion, kDiscardQuestion}},
        {"behind its results list",
         [this] {
             ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
             clickTool(CMD_LIST);
             ASSERT_TRUE(calc()->resultsList() && IsWindowVisible(calc()->resultsList()->hwnd()));
         },
         {kDiscardQuestion}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            finish();
            ASSERT_NO_FATAL_FAILURE(startWithWard());
            calc()->useEngine(&engine);
        }
        ASSERT_NO_FATAL_FAILURE(c.hide());
        ASSERT_FALSE(IsWindowVisible(calc()->hwnd()));
        uitest::ModalScript script;
        for (std::size_t i = 0; i < c.asked.size(); ++i)
            script.pressKey(VK_RETURN);
        frame()->runCommand(mesk5::ID_FILE_CLOSE);
        EXPECT_EQ(texts(script), c.asked);
        ASSERT_FALSE(service()->IsWardOpen());
        EXPECT_FALSE(engine.running);
        EXPECT_FALSE(calc()->calculationActive()) << "the run ended";
        EXPECT_FALSE(calc()->resultsList() && IsWindowVisible(calc()->resultsList()->hwnd()));
    }
}

// A run that ended with no result has nothing to give up: the window's close, the next F5 and the
// ward's close ask nothing.
TEST_F(CalcCloseTest, ARunThatEndedWithNoResultGoesWithoutAskingToDiscard)
{
    engine.answerless = true;
    const struct
    {
        const char* what;
        std::function<void()> leave;
        std::function<bool()> left;
    } ways[] = {
        {"the window closed", [this] { SendMessage(calc()->hwnd(), WM_CLOSE); },
         [this] { return !IsWindowVisible(calc()->hwnd()) && !calc()->calculationActive(); }},
        {"F5 for a new run", [this] { pressF5(); }, [this] { return engine.running; }},
        {"ファイル > 閉じる", [this] { frame()->runCommand(mesk5::ID_FILE_CLOSE); },
         [this] { return !service()->IsWardOpen() && !calc()->calculationActive(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        if (!engine.running)
            pressF5();
        ASSERT_TRUE(engine.running);
        {
            uitest::ModalScript end;
            end.pressKey(VK_RETURN);
            engine.finish({});
            ASSERT_TRUE(pumpUntil([&] { return end.dialogsSeen() == 1; }));
            EXPECT_EQ(texts(end), (std::vector<std::string>{"計算終了"}));
        }
        ASSERT_EQ(calc()->resultCount(), 0);
        uitest::ModalScript none;
        way.leave();
        EXPECT_EQ(texts(none), (std::vector<std::string>{}));
        ASSERT_TRUE(way.left());
    }
}

} // namespace

} // namespace calcclosetest
