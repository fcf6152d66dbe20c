// The engine commands of the program on a ward of the default data: the engine selection dialog
// and the engine settings dialog opened from the main frame's commands, driven by the user's
// clicks and keys through the modal script; the ward's engines checked afterwards, in memory and
// as saved, and the pictures at key pixels.
#include "Mesk5Fixture.h"

#include "app/shell/Commands.h"
#include "app/shell/HelpLauncher.h"
#include "app/shell/SelectEngineDlg.h"
#include "core/controls/CoErrorInfo.h"
#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoModuleCollection.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowObject.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"
#include "testing/ViewOnlyCheck.h"

#include <QCoreApplication>
#include <QDir>

// A namespace of its own: the test files of an area compile together as one unit.
namespace enginedialogstest {

using namespace mesk5test;
using mesk5::HelpLauncher;

namespace {

// Control ids in the engine settings dialog. They depend on the engine: 4000 is the retry field
// here, but in the dialog of the engine with ID 1 it is the seed field, so the settings test
// chooses by ID.
constexpr int kRetry = 4000, kSeed = 4001, kInfo = 3010;

// Starts the program with a ward open and keeps that ward's engine collection at hand. Tests send
// a menu command with scripted user steps, then compare three views of the in-use marks: the
// collection in memory, the pixels of the grid and the collection loaded again from the file.
class EngineDialogsTest : public Mesk5Test
{
  protected:
    void SetUp() override
    {
        Mesk5Test::SetUp();
        // The key has to be written before start(), and the ward is expected to be open straight
        // after it.
        writeKey(dataFolder, DWORD(wardId), DWORD(today()));
        ASSERT_TRUE(start());
        ASSERT_TRUE(service()->IsWardOpen());
        ASSERT_TRUE(service()->GetEngines(&engines));
        // The tests switch from one engine to another, so they need two rows at least.
        ASSERT_GE(engines->GetCount(), 2) << "the ward has the engines of every module";
    }
    static CoScheduleInterface* service() { return GetScheduleInterface(); }
    HWND frame() const { return app->mainFrame()->hwnd(); }

    // The command as the menu sends it, with the user's steps for the dialogs it opens.
    int command(UINT id, std::vector<uitest::Step> steps)
    {
        // The script must exist before the command is sent. SendMessage returns after the modal
        // dialogs have closed, so the steps run during that call and the results can be read right
        // after it. The count returned includes message boxes as well as dialogs.
        uitest::ModalScript script;
        for (auto& s : steps)
            script.then(std::move(s));
        SendMessage(frame(), WM_COMMAND, id, 0);
        boxes = script.messageBoxes();
        return script.dialogsSeen();
    }
    // Lists the marks in the collection's order, which is also the order of the grid's rows, so
    // one index serves for both.
    std::vector<int> inUse() const
    {
        std::vector<int> out;
        for (int i = 0; i < engines->GetCount(); ++i)
            out.push_back(engines->GetItem(i)->GetIsUse());
        return out;
    }
    // The in-use marks as the ward's file holds them.
    std::vector<int> savedInUse()
    {
        // Loads the engines from the ward's file and points `engines` at the collection the
        // service then gives. Tests therefore check the marks in memory before calling this, and
        // should fetch engine pointers anew after it.
        EXPECT_TRUE(service()->LoadEngines(wardId));
        CoEngines* reloaded = nullptr;
        EXPECT_TRUE(service()->GetEngines(&reloaded));
        engines = reloaded;
        return inUse();
    }
    // The message takes the row in the low word and the column in the high word. The rectangle is
    // in the grid's client coordinates, which is what the click and ClientToScreen expect.
    static RECT cell(HWND grid, int row, int column)
    {
        RECT r{};
        SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(column)), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static void clickCell(HWND grid, int row, int column)
    {
        const RECT r = cell(grid, row, column);
        uitest::click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static void clickControl(HWND dlg, int id)
    {
        HWND control = GetDlgItem(dlg, id);
        RECT r{};
        GetClientRect(control, &r);
        // Clicks near the left end, at half height, but never beyond the middle of a narrow
        // control: a width of 60 gives x = 8, a width of 10 gives x = 5.
        uitest::click(control, std::min(8, r.right / 2), r.bottom / 2);
    }
    static std::vector<QString> balloons(HWND dlg, int infoId)
    {
        std::vector<QString> out;
        // A control that is not a CoErrorInfo yields an empty list, which then fails a comparison
        // with the expected text.
        if (auto* info = windowObjectOf<CoErrorInfo>(GetDlgItem(dlg, infoId)))
            for (HWND b : info->balloonsOut())
                out.push_back(windowText(b));
        return out;
    }
    // Leaves a picture in a folder beside the program's own for looking at by eye; the tests do
    // not compare it with anything.
    static void keep(const QImage& shot, const QString& name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts");
        QDir().mkpath(folder);
        shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    // The marks of the in-use column as the screen shows them: a check is ink in the cell's middle.
    static std::vector<int> shownMarks(HWND dlg, HWND grid, int rows)
    {
        // The picture covers the whole dialog window, frame included. A cell's point therefore
        // goes from grid client to screen coordinates, and the window's top left corner is then
        // taken off to get the pixel.
        const QImage shot = uitest::screenImage(dlg);
        RECT w{};
        GetWindowRect(dlg, &w);
        std::vector<int> out;
        for (int r = 0; r < rows; ++r) {
            const RECT c = cell(grid, r, 0);
            POINT p{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
            int ink = 0;
            // Looks at a square of 7 by 7 pixels around the middle of the cell. One pixel with a
            // grey value below 96 is enough to count as a mark, so a highlight or text colour that
            // dark behind the check would count as well.
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    POINT q{p.x + dx, p.y + dy};
                    ClientToScreen(grid, &q);
                    const QRgb px = shot.pixel(q.x - w.left, q.y - w.top);
                    ink += qGray(px) < 96;
                }
            out.push_back(ink > 0 ? 1 : 0);
        }
        return out;
    }

    CoEngines* engines = nullptr;
    // Must stay declared before the recorder, which is built with a reference to it: members are
    // constructed in the order they are declared and destroyed in reverse.
    QStringList helps;
    HelpRecorder recorder{helps};
    // The message boxes of the latest command(); each call replaces them.
    std::vector<plat::MessageBoxParams> boxes;
};

} // namespace

TEST_F(EngineDialogsTest, CheckingASecondEngineClearsTheFirstAndOkSavesTheChoice)
{
    const std::vector<int> before = inUse();
    // Without an engine in use the search ends at the end of the list, so the index equals the
    // count and the assertion below stops the test. With marks 0, 1, 0 the first is 1, the second
    // becomes 0, and the expected marks are 1, 0, 0.
    const int first = int(std::find(before.begin(), before.end(), 1) - before.begin());
    ASSERT_LT(first, engines->GetCount()) << "one engine is in use";
    const int second = first == 0 ? 1 : 0;
    std::vector<int> expected(before.size(), 0);
    expected[std::size_t(second)] = 1;

    const int seen = command(
        mesk5::ID_SELECT_ENGINE, {[&](HWND dlg) {
            EXPECT_EQ(windowText(dlg), QStringLiteral("スケジュール作成エンジンの選択"));
            HWND grid = GetDlgItem(dlg, CoSelectEngineDlg::IDC_GRID);
            EXPECT_EQ(SendMessage(grid, GRM_GETCOLUMNCOUNT), 2);
            EXPECT_EQ(SendMessage(grid, GRM_GETROWCOUNT), engines->GetCount());
            EXPECT_EQ(SendMessage(grid, GRM_GETCURROW), first) << "the engine in use is the current row";
            std::vector<QString> headers;
            for (int c = 0; c < 2; ++c) {
                CoGridColumn col;
                SendMessage(grid, GRM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&col));
                headers.push_back(QString::fromUtf16(col.Text));
            }
            EXPECT_EQ(headers, (std::vector<QString>{"U", "名称"}));
            // Proves that the pixel reading agrees with the model before the click, so that a
            // difference afterwards comes from the click.
            EXPECT_EQ(shownMarks(dlg, grid, int(before.size())), before);
            clickCell(grid, second, 0);
            const QImage shot = uitest::screenImage(dlg);
            keep(shot, QStringLiteral("engine-selection-second-checked"));
            EXPECT_EQ(shownMarks(dlg, grid, int(before.size())), expected) << "the first one's mark is gone";
            clickControl(dlg, IDOK);
            EXPECT_TRUE(dialogEnded(dlg));
        }});
    EXPECT_EQ(seen, 1);
    // Memory is checked first, because the next line loads the engines from the file again.
    EXPECT_EQ(inUse(), expected) << "the ward's engines took the copy over";
    EXPECT_EQ(savedInUse(), expected) << "and saved it";
}

// The row of the engine in use is repainted by the check itself, not by a move of the current
// row: the second engine's row is made current first, and only then checked.
TEST_F(EngineDialogsTest, CheckingAnotherEngineOnTheCurrentRowClearsTheFirstOnesMarkOnScreen)
{
    const std::vector<int> before = inUse();
    const int first = int(std::find(before.begin(), before.end(), 1) - before.begin());
    ASSERT_LT(first, engines->GetCount()) << "one engine is in use";
    const int second = first == 0 ? 1 : 0;
    std::vector<int> expected(before.size(), 0);
    expected[std::size_t(second)] = 1;
    command(mesk5::ID_SELECT_ENGINE, {[&](HWND dlg) {
                HWND grid = GetDlgItem(dlg, CoSelectEngineDlg::IDC_GRID);
                // Column 1 holds the name. Clicking there moves the current row without touching
                // the marks, so the later click in column 0 involves no row change that could
                // repaint the first engine's row.
                clickCell(grid, second, 1);
                ASSERT_EQ(SendMessage(grid, GRM_GETCURROW), second);
                EXPECT_EQ(shownMarks(dlg, grid, int(before.size())), before) << "a click on the name checks nothing";
                clickCell(grid, second, 0);
                EXPECT_EQ(SendMessage(grid, GRM_GETCURROW), second);
                EXPECT_EQ(shownMarks(dlg, grid, int(before.size())), expected) << "the first one's mark is gone";
                clickControl(dlg, IDCANCEL); // asks; OK drops the change
                EXPECT_TRUE(dialogEnded(dlg));
            },
                                          [](HWND) { uitest::pressKey(VK_RETURN); }});
    EXPECT_EQ(inUse(), before) << "the ward's engines stay";
}

TEST_F(EngineDialogsTest, NoEngineChosenIsRefusedWithABalloonAndCancelAsksBeforeDroppingTheChange)
{
    const std::vector<int> before = inUse();
    const int first = int(std::find(before.begin(), before.end(), 1) - before.begin());
    ASSERT_LT(first, engines->GetCount());
    const int seen =
        command(mesk5::ID_SELECT_ENGINE,
                {[&](HWND dlg) {
                     HWND grid = GetDlgItem(dlg, CoSelectEngineDlg::IDC_GRID);
                     // A click on the mark that is set clears it, which leaves no engine chosen.
                     clickCell(grid, first, 0);
                     EXPECT_EQ(shownMarks(dlg, grid, int(before.size())), std::vector<int>(before.size(), 0));
                     clickControl(dlg, IDOK);
                     EXPECT_FALSE(dialogEnded(dlg));
                     EXPECT_EQ(balloons(dlg, CoSelectEngineDlg::IDC_INFO),
                               std::vector<QString>{QStringLiteral("エンジンを１つ選んで下さい")});
                     keep(uitest::screenImage(dlg), QStringLiteral("engine-selection-none-chosen"));
                     // The question opens while this step is still running, and the next step in
                     // the list answers it: first Escape, then Return for the second question.
                     clickControl(dlg, IDCANCEL); // asks; the box's Cancel keeps the dialog
                     EXPECT_FALSE(dialogEnded(dlg));
                     uitest::pressKey(VK_ESCAPE); // asks again; OK drops the change
                     EXPECT_TRUE(dialogEnded(dlg));
                 },
                 [](HWND) { uitest::pressKey(VK_ESCAPE); }, [](HWND) { uitest::pressKey(VK_RETURN); }});
    // The selection dialog and the two questions.
    EXPECT_EQ(seen, 3);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));
    // The low byte holds the buttons and the icon: 1 for OK and Cancel, 0x30 for the warning sign.
    EXPECT_EQ(boxes[0].type & 0xFF, 0x31u);
    EXPECT_EQ(inUse(), before) << "the ward's engines stay";
}

TEST_F(EngineDialogsTest, ReadOnlyOkIsDisabledAndCancelClosesWithoutAsking)
{
    CoItem* copy = nullptr;
    ASSERT_TRUE(engines->Clone(&copy));
    auto* clone = static_cast<CoEngines*>(copy);
    // Starts the copy as unchanged, so that a question on Cancel could not come from a state the
    // copy brought along.
    clone->SetModified(0);
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        vtest::expectLocked(dlg, {IDCANCEL, CoSelectEngineDlg::IDC_HELP});
        HWND grid = GetDlgItem(dlg, CoSelectEngineDlg::IDC_GRID);
        // Tries to change the choice. That Cancel later closes without a question shows the click
        // changed nothing.
        clickCell(grid, 1, 0);
        clickControl(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg));
        keep(uitest::screenImage(dlg), QStringLiteral("engine-selection-read-only"));
        clickControl(dlg, CoSelectEngineDlg::IDC_HELP);
        // Lets a queued help request reach the recorder while the dialog is still open.
        QCoreApplication::processEvents();
        clickControl(dlg, IDCANCEL);
        EXPECT_TRUE(dialogEnded(dlg));
    });
    // Opened directly instead of by the menu command, so that the test can pass the read-only flag
    // itself.
    CoSelectEngineDlg dialog(service(), clone, TRUE);
    EXPECT_EQ(dialog.DoModal(frame()), IDCANCEL);
    EXPECT_EQ(script.dialogsSeen(), 1) << "no question";
    EXPECT_EQ(helps.size(), 1) << "Help opens the program's help";
    // The copy was made by this test, which deletes it once DoModal has returned.
    clone->Delete();
}

TEST_F(EngineDialogsTest, TheSettingsCommandEditsTheEngineInUseAndSavesTheWardsEngines)
{
    CoEngine* engine = engineInUse(service());
    ASSERT_NE(engine, nullptr);
    const int seen =
        command(mesk5::ID_ENGINE_SETTINGS, {[&](HWND dlg) {
                    EXPECT_EQ(windowText(dlg), engine->GetName() + QStringLiteral("の設定"));
                    HWND seed = GetDlgItem(dlg, engine->GetID() == 1 ? 4000 : kSeed);
                    SetFocus(seed);
                    // Selects the old value so that the typed one replaces it.
                    SendMessage(seed, EM_SETSEL, 0, -1);
                    uitest::typeText(QStringLiteral("4242"));
                    // The engine with ID 1 has no retry step here, since its control 4000 is the
                    // seed field.
                    if (engine->GetID() != 1) {
                        HWND retry = GetDlgItem(dlg, kRetry);
                        SetFocus(retry);
                        SendMessage(retry, EM_SETSEL, 0, -1);
                        // One below the limit is refused and the dialog stays open with the
                        // balloon; 10000 itself, typed next, is accepted, so the bound is
                        // inclusive.
                        uitest::typeText(QStringLiteral("9999"));
                        clickControl(dlg, IDOK);
                        EXPECT_EQ(balloons(dlg, kInfo),
                                  std::vector<QString>{QStringLiteral(" 10000 以上の数を入力して下さい。")});
                        SetFocus(retry);
                        SendMessage(retry, EM_SETSEL, 0, -1);
                        uitest::typeText(QStringLiteral("10000"));
                    }
                    keep(uitest::screenImage(dlg), QStringLiteral("engine-settings-from-the-menu"));
                    clickControl(dlg, IDOK);
                    EXPECT_TRUE(dialogEnded(dlg));
                }});
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(engine->GetSeed(), 4242);
    // Called for the reload alone; the pointer taken at the start is not used after it, and the
    // engine in use is fetched again.
    savedInUse();
    CoEngine* reloaded = engineInUse(service());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetSeed(), 4242) << "the ward's engines were saved";
}

} // namespace enginedialogstest
