// The condition window's document and frame: opening on the mode the period needs, one window
// at a time, the mode commands and tabs, the save question on close and what each answer leaves
// on disk, the window's commands that act on the roster window, and its status bar.
#include "ConditionWindowFixture.h"
#include "app/lists/tests/ListTabFixture.h"

#include "app/conditions/ConditionCommands.h"
#include "app/shell/HelpLauncher.h"
#include "app/violations/ViolationCommands.h"
#include "core/model/CoItem.h"
#include "platform/framework/StatusBar.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "testing/ToolTips.h"

#include <QColor>

#include <QCoreApplication>
#include <QRegularExpression>

namespace condwintest {
namespace {

const QString kNotCopied = QStringLiteral(
    "この勤務表を作成する条件が\nテンプレートからコピーされていません。\n内容を確認してコピーしてください");
const QString kSaveQuestion = QStringLiteral("条件テンプレートが変更されました。\n変更を保存しますか？");

void answer(uitest::ModalScript& script, int button)
{
    script.pressKey(button == IDYES ? UINT('Y') : button == IDNO ? UINT('N') : VK_ESCAPE);
}

// The template's first item's name as the ward's file holds it.
QString storedFirstName(CoScheduleInterface* service, int sectionId)
{
    EXPECT_TRUE(service->LoadConditions(sectionId));
    CoConditionSets* sets = nullptr;
    service->GetConditions(&sets);
    auto* set = static_cast<CoCollection*>(sets->GetItem(0));
    return static_cast<CoConditionItem*>(set->GetItem(0))->GetName();
}

TEST_F(ConditionTest, FirstModeFollowsWhatThePeriodHolds)
{
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        int mode;
        bool message;
    } cases[] = {
        {"the period holds conditions",
         [] {
             emptySchedule();
             CoItem* item = nullptr;
             firstScheduleSet()->AddNew(&item);
         },
         CConditionDocument::ModeSchedule, false},
        {"the period holds wishes only", [] { emptySchedule(); }, CConditionDocument::ModeTemplate, true},
        {"the ward has no condition template",
         [] {
             emptySchedule();
             templates()->RemoveAll();
             templates()->SetModified(FALSE);
         },
         CConditionDocument::ModeSchedule, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startWithWard();
        c.arrange();
        openWindow();
        EXPECT_EQ(doc()->GetMode(), c.mode);
        ASSERT_EQ(m_openMessages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(m_openMessages[0].text, kNotCopied);
        }
        // The tab shows the mode: tab 0 the schedule conditions, tab 1 the template.
        EXPECT_EQ(SendMessage(view()->tabWindow(), TCM_GETCURSEL), c.mode == 1 ? 0 : 1);
        EXPECT_EQ(windowText(condFrame()->hwnd()), QStringLiteral("条件設定"));
        // Nothing was changed: closing asks nothing.
        uitest::ModalScript none;
        run(ID_COND_CLOSE);
        EXPECT_EQ(none.dialogsSeen(), 0);
        EXPECT_EQ(doc(), nullptr);
        EXPECT_EQ(app->m_pConditionFrame, nullptr);
        finish();
    }
}

TEST_F(ConditionTest, SecondCommandActivatesTheOpenWindowAndTheCommandNeedsAWard)
{
    startWithoutWard();
    EXPECT_FALSE(frame()->commandState(mesk5::ID_CONDITION_SETTINGS).enabled());
    finish();
    startWithWard();
    EXPECT_TRUE(frame()->commandState(mesk5::ID_CONDITION_SETTINGS).enabled());
    openWindow();
    CConditionDocument* first = doc();
    uitest::ModalScript none;
    frame()->runCommand(mesk5::ID_CONDITION_SETTINGS);
    EXPECT_EQ(none.dialogsSeen(), 0);
    EXPECT_EQ(doc(), first);
    EXPECT_EQ(app->conditionTemplate()->documents().size(), 1u);
}

// F1 in the window: on a menu item the page shows once the menu has closed, elsewhere at once.
TEST_F(ConditionTest, HelpOnAMenuItemWaitsForTheMenuToClose)
{
    startWithWard();
    openWindow();
    QStringList shown;
    mesk5test::HelpRecorder recorder{shown};
    HELPINFO item{};
    item.cbSize = sizeof item;
    item.iContextType = mesk5::HelpLauncher::kMenuItem;
    item.iCtrlId = ID_COND_ADD;
    SendMessage(condFrame()->hwnd(), WM_HELP, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_TRUE(shown.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 1);
    HELPINFO window = item;
    window.iContextType = HELPINFO_WINDOW;
    SendMessage(condFrame()->hwnd(), WM_HELP, 0, reinterpret_cast<LPARAM>(&window));
    EXPECT_EQ(shown.size(), 2);
    SendMessage(condFrame()->hwnd(), WM_HELP, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 2) << "a request without its record shows nothing";
}

TEST_F(ConditionTest, TheListFillsTheTabsPage)
{
    startWithWard();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    for (const SIZE size : {SIZE{1000, 700}, SIZE{300, 200}}) {
        const listtabtest::Layout l = listtabtest::layoutAt(*view(), size);
        EXPECT_EQ(l.tab, l.client) << size.cx;
        EXPECT_EQ(l.list, l.page) << size.cx;
    }
}

TEST_F(ConditionTest, ModeCommandsTabsAndCtrlTabSwitchTheCollection)
{
    startWithWard();
    addFakeKind(true, false);
    openWindow();
    doc()->SetMode(CConditionDocument::ModeTemplate);
    const int templateRows = rowCount();
    EXPECT_EQ(templateRows, view()->rowModel().RowCount());
    EXPECT_TRUE(checked(ID_COND_TEMPLATE));
    EXPECT_FALSE(checked(ID_COND_SCHEDULE));
    // Collapsing a set in the template survives a visit to the schedule conditions.
    clickRow(setRow(kFakeKind));
    key(VK_LEFT);
    EXPECT_FALSE(view()->rowModel().IsExpanded(groupOf(kFakeKind)));

    run(ID_COND_SCHEDULE);
    EXPECT_EQ(doc()->GetMode(), CConditionDocument::ModeSchedule);
    EXPECT_EQ(view()->collection(), schedule());
    EXPECT_TRUE(checked(ID_COND_SCHEDULE));
    key(VK_TAB, VK_CONTROL);
    EXPECT_EQ(doc()->GetMode(), CConditionDocument::ModeTemplate);
    EXPECT_EQ(view()->collection(), templates());
    EXPECT_FALSE(view()->rowModel().IsExpanded(groupOf(kFakeKind)));
    EXPECT_EQ(rowCount(), view()->rowModel().RowCount());

    // A click on the other tab, as a user's.
    RECT tab{};
    SendMessage(view()->tabWindow(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
    uitest::click(view()->tabWindow(), (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    app->runIdle();
    EXPECT_EQ(doc()->GetMode(), CConditionDocument::ModeSchedule);
}

// + and - as the keyboard types them (the + with Shift on the usual layouts) open and close the
// set of the selected row.
TEST_F(ConditionTest, PlusAndMinusTypedOnTheKeyboardExpandAndCollapseTheSet)
{
    startWithWard();
    addFakeKind(true, false);
    openWindow();
    doc()->SetMode(CConditionDocument::ModeTemplate);
    clickRow(setRow(kFakeKind));
    ASSERT_TRUE(view()->rowModel().IsExpanded(groupOf(kFakeKind)));
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool expanded;
    } keys[] = {
        {Qt::Key_Minus, Qt::NoModifier, "-", false},
        {Qt::Key_Plus, Qt::ShiftModifier, "+", true},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.text);
        uitest::toolkitKey(list(), k.key, k.modifiers, QString::fromLatin1(k.text));
        EXPECT_EQ(view()->rowModel().IsExpanded(groupOf(kFakeKind)), k.expanded);
    }
}

TEST_F(ConditionTest, SaveQuestionOnCloseKeepsDiscardsOrStays)
{
    struct Case
    {
        int button;
        bool closes;
        bool onDisk;   // the change is in the ward's file afterwards
        bool inMemory; // the change is in the service's template afterwards
    } cases[] = {
        {IDYES, true, true, true},
        {IDNO, true, false, false},
        {IDCANCEL, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        startWithWard();
        openWindow();
        doc()->SetMode(CConditionDocument::ModeTemplate);
        auto* set = static_cast<CoCollection*>(templates()->GetItem(0));
        auto* item = static_cast<CoConditionItem*>(set->GetItem(0));
        const QString before = item->GetName();
        // A change through the window's own level command.
        clickRow(1);
        const int level = item->GetLevel() == 2 ? 0 : 2;
        key(level == 0 ? '1' : '3', VK_CONTROL);
        const QString changed = QStringLiteral("変えた名前%1").arg(c.button);
        item->SetName(changed);
        ASSERT_TRUE(templates()->IsModified());

        uitest::ModalScript script;
        answer(script, c.button);
        PostMessage(condFrame()->hwnd(), WM_CLOSE);
        app->runIdle();
        QCoreApplication::processEvents();
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].text, kSaveQuestion);
        EXPECT_EQ(doc() == nullptr, c.closes);
        auto* now =
            static_cast<CoConditionItem*>(static_cast<CoCollection*>(templates()->GetItem(0))->GetItem(0));
        EXPECT_EQ(now->GetName() == changed, c.inMemory);
        if (!c.inMemory) {
            EXPECT_EQ(now->GetName(), before);
        }
        if (c.closes) {
            finish();
            EXPECT_EQ(storedFirstName(service(), wardId) == changed, c.onDisk);
        } else {
            // Still open: the next close asks again.
            uitest::ModalScript again;
            answer(again, IDNO);
            run(ID_COND_CLOSE);
            EXPECT_EQ(again.messageBoxes().size(), 1u);
            EXPECT_EQ(doc(), nullptr);
            finish();
        }
        if (service()->IsWardOpen())
            service()->CloseWard();
    }
}

TEST_F(ConditionTest, ScheduleChangesAloneAskNothingOnClose)
{
    startWithWard();
    openWindow();
    doc()->SetMode(CConditionDocument::ModeSchedule);
    addFakeKind(false, true);
    fake().editAnswer = 1;
    run(ID_COND_SCHEDULE);
    clickRow(setRow(kFakeKind));
    key(VK_INSERT);
    ASSERT_EQ(static_cast<CoCollection*>(schedule()->GetByID(kFakeKind))->GetCount(), 1);
    uitest::ModalScript none;
    run(ID_COND_CLOSE);
    EXPECT_EQ(none.dialogsSeen(), 0);
    EXPECT_EQ(doc(), nullptr);
}

TEST_F(ConditionTest, ProgramEndAndWardCloseAskTheConditionWindowFirst)
{
    startWithWard();
    openWindow();
    static_cast<CoItem*>(static_cast<CoCollection*>(templates()->GetItem(0))->GetItem(0))->MarkModified();
    {
        // Cancel keeps the ward open and the window with it.
        uitest::ModalScript script;
        answer(script, IDCANCEL);
        frame()->runCommand(mesk5::ID_FILE_CLOSE);
        ASSERT_GE(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].text, kSaveQuestion);
        EXPECT_TRUE(service()->IsWardOpen());
        EXPECT_NE(doc(), nullptr);
    }
    {
        uitest::ModalScript script;
        answer(script, IDNO);
        frame()->runCommand(mesk5::ID_FILE_CLOSE);
        EXPECT_EQ(script.messageBoxes()[0].text, kSaveQuestion);
        EXPECT_FALSE(service()->IsWardOpen());
        EXPECT_EQ(doc(), nullptr);
    }
}

TEST_F(ConditionTest, CheckCommandRunsTheRosterCheckAndF7DoesNothingHere)
{
    startWithWard();
    openWindow();
    emptySchedule();
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    EXPECT_TRUE(enabled(ID_COND_CHECK));
    key(VK_F1 + 6);
    EXPECT_EQ(script.dialogsSeen(), 0);
    run(ID_COND_CHECK);
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("条件がありません"));
}

TEST_F(ConditionTest, MainWindowCommandActivatesTheRosterWindow)
{
    startWithWard();
    openWindow();
    SetActiveWindow(condFrame()->hwnd());
    run(ID_COND_MAIN_WINDOW);
    EXPECT_EQ(GetActiveWindow(), frame()->hwnd());
}

TEST_F(ConditionTest, TheStatusBarShowsTheMessageAndTheToggleKeysWhileTheyAreOn)
{
    startWithWard();
    openWindow();
    StatusBar* status = condFrame()->statusBarControl();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->paneCount(), 4);
    EXPECT_EQ(status->paneText(0), QStringLiteral("レディ"));
    const std::pair<UINT, QString> keys[] = {{VK_CAPITAL, "CAP"}, {VK_NUMLOCK, "NUM"}, {VK_SCROLL, "SCRL"}};
    for (int i = 0; i < 3; ++i) {
        const auto& [vk, text] = keys[i];
        for (int round = 0; round < 2; ++round) {
            uitest::pressKey(vk);
            app->runIdle();
            const bool on = GetKeyState(int(vk)) & 1;
            EXPECT_EQ(status->paneText(i + 1), on ? text : QString()) << text.toStdString() << " " << on;
        }
    }
}

TEST_F(ConditionTest, EveryToolbarButtonPromptsInTheStatusBarAndTipsItsMenuName)
{
    startWithWard();
    openWindow();
    // Every button enabled: a copied item to paste, one above the chosen one.
    ASSERT_GT(rowCount(), 2);
    clickRow(2);
    run(ID_COND_COPY);
    app->runIdle();
    const std::vector<QString> faults = uitest::toolbarTipFaults(
        *condFrame(), condFrame()->toolBar()->barWindow(), conditionMenu(), [this] { app->runIdle(); });
    for (const QString& f : faults)
        ADD_FAILURE() << f.toStdString();
    // The status bar has its own text back once the mouse leaves.
    EXPECT_EQ(condFrame()->statusBarControl()->paneText(0), QStringLiteral("レディ"));
    EXPECT_EQ(uitest::commandName(conditionMenu(), ID_COND_ADD), QStringLiteral("条件アイテムの追加"));
    EXPECT_EQ(uitest::commandName(conditionMenu(), ID_COND_LEVEL2), QStringLiteral("可能なら..."));
    EXPECT_EQ(uitest::commandName(conditionMenu(), ID_COND_DELETE), QStringLiteral("条件アイテムの削除"));
}

} // namespace
} // namespace condwintest

namespace condwintest {
namespace {

// The composed window: set rows as a face-coloured band, a selected row in the selection colour,
// item rows on the window colour, all inside the tab's page.
TEST_F(ConditionTest, WindowShowsSetBandsItemsAndTheSelection)
{
    startWithWard();
    addFakeKind();
    addFakeItems(2);
    openWindow();
    doc()->SetMode(CConditionDocument::ModeTemplate);
    MoveWindow(condFrame()->hwnd(), 0, 0, 900, 760, TRUE);
    clickRow(itemRow(kFakeKind, 0));
    app->runIdle();
    const QImage image = uitest::screenImage(condFrame()->hwnd());
    RECT frameRect{};
    GetWindowRect(condFrame()->hwnd(), &frameRect);
    RECT client{};
    GetClientRect(list(), &client);
    // A pixel near the right end of a row, where no text reaches.
    const auto rowPixel = [&](int row) {
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessage(list(), LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
        POINT p{std::min<LONG>(r.right, client.right) - 6, (r.top + r.bottom) / 2};
        ClientToScreen(list(), &p);
        return QColor(image.pixel(p.x - frameRect.left, p.y - frameRect.top));
    };
    const auto color = [](int index) {
        const COLORREF c = GetSysColor(index);
        return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    EXPECT_EQ(rowPixel(setRow(kFakeKind)), color(COLOR_BTNFACE));
    EXPECT_EQ(rowPixel(itemRow(kFakeKind, 0)), color(COLOR_HIGHLIGHT));
    EXPECT_EQ(rowPixel(itemRow(kFakeKind, 1)), color(COLOR_WINDOW));
    image.save(QStringLiteral(VANTOR_ARTEFACTS "/condition_window.png"));
}

} // namespace
} // namespace condwintest

namespace {

// Every menu of the condition and violation windows opens by its letter: its title ends in the
// letter in brackets, as the roster window's do.
TEST(ConditionMenus, EveryMenuTitleEndsInItsLetterInBrackets)
{
    const QRegularExpression title(QStringLiteral("^[^&()]+\\(&[A-Z]\\)$"));
    for (const auto& menu : {conditions::conditionMenu(), violations::violationMenu()})
        for (const plat::MenuEntry& entry : menu)
            if (entry.level == 0) {
                const QString text = QString::fromUtf16(entry.text);
                EXPECT_TRUE(title.match(text).hasMatch()) << text.toStdString();
            }
}

} // namespace
