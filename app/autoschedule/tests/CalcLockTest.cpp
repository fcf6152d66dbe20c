// While the automatic-scheduling window holds the ward (a run, or results neither applied nor
// given up) what would change the ward is locked, and every lock says what to close: a dialog by
// a line beneath its controls (a property sheet beneath its buttons), the condition and roster
// windows by their status bars, as the answer to a key of a disabled command. A run started from
// the condition window shows in front of it.
#include "CalcFixture.h"

#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/conditions/ConditionFrame.h"
#include "app/conditions/ConditionView.h"
#include "app/roster/CoTotals.h"
#include "app/roster/Mesk5View.h"
#include "app/shell/Commands.h"
#include "core/interfaces/CalcLock.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "platform/controls/ListView.h"
#include "platform/framework/StatusBar.h"
#include "platform/graphics/Dc.h"
#include "platform/system/Beep.h"
#include "testing/ViewOnlyCheck.h"

#include <functional>
#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace calclocktest {

using namespace calctest;
using namespace calcdlg;
using namespace plat;

namespace {

// What a dialog showed: its caption, whether the control the hold disables took a press, its line
// about the lock, and where that line falls short (empty when it lies in the dialog, clear of the
// other controls, its text whole).
struct Seen
{
    std::string caption;
    bool lockedEnabled = false;
    std::string line;
    std::string flaw;
};

Seen look(HWND dialog, int lockedId)
{
    Seen seen;
    seen.caption = windowText(dialog).toStdString();
    const HWND locked = lockedId ? GetDlgItem(dialog, lockedId) : nullptr;
    seen.lockedEnabled = locked && IsWindowEnabled(locked);
    const HWND line = GetDlgItem(dialog, calclock::kLineId);
    if (!line || !IsWindowVisible(line))
        return seen;
    seen.line = windowText(line).toStdString();
    RECT client{};
    GetClientRect(dialog, &client);
    const RECT at = windowRectIn(line, dialog);
    if (at.left < client.left || at.top < client.top || at.right > client.right || at.bottom > client.bottom)
        seen.flaw += "outside the dialog; ";
    EnumChildWindows(dialog, [&](HWND child) {
        RECT common{};
        const RECT other = windowRectIn(child, dialog);
        if (child != line && GetParent(child) == dialog && IsWindowVisible(child) &&
            IntersectRect(&common, &at, &other))
            seen.flaw += "over control " + std::to_string(GetDlgCtrlID(child)) + "; ";
        return TRUE;
    });
    Dc dc;
    if (const auto font = reinterpret_cast<HFONT>(SendMessage(line, WM_GETFONT, 0, 0)))
        dc.selectFont(*font);
    RECT needed{0, 0, at.right - at.left, 0};
    dc.drawText(windowText(line), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (rectHeight(needed) > rectHeight(at))
        seen.flaw += "text cut off; ";
    return seen;
}

// A key, with the modifier held while it is pressed.
struct Key
{
    const char* what;
    UINT vk;
    UINT modifier = 0;
};

// The keys of the condition window's commands the hold disables.
const Key kConditionEditKeys[] = {
    {"Delete (削除)", VK_DELETE},           {"Insert (追加)", VK_INSERT},
    {"Ctrl+X (切り取り)", 'X', VK_CONTROL}, {"Ctrl+V (貼り付け)", 'V', VK_CONTROL},
    {"Alt+Up (上へ)", VK_UP, VK_MENU},      {"Alt+Down (下へ)", VK_DOWN, VK_MENU},
    {"Ctrl+1 (絶対！)", '1', VK_CONTROL},
};

// The roster window's keys the hold refuses: the input modes, the edits, a duty typed.
const Key kRosterEditKeys[] = {
    {"F2 (予定入力)", VK_F1 + 1},
    {"F3 (確定入力)", VK_F1 + 2},
    {"F4 (実績入力)", VK_F1 + 3},
    {"Delete (クリア)", VK_DELETE},
    {"Ctrl+X (切り取り)", 'X', VK_CONTROL},
    {"Shift+Delete (切り取り)", VK_DELETE, VK_SHIFT},
    {"Ctrl+V (貼り付け)", 'V', VK_CONTROL},
    {"Shift+Insert (貼り付け)", VK_INSERT, VK_SHIFT},
    {"Ctrl+Z (元に戻す)", 'Z', VK_CONTROL},
    {"Backspace (元に戻す)", VK_BACK},
    {"a duty typed", '1'},
};

class CalcLockTest : public CalcTest
{
  protected:
    CConditionFrame* condFrame() const { return static_cast<CConditionFrame*>(app->m_pConditionFrame); }
    CConditionView* condView() const
    {
        CConditionDocument* d = app->conditionDocument();
        return d ? dynamic_cast<CConditionView*>(d->firstView()) : nullptr;
    }
    HWND condList() const { return condView()->listWindow(); }
    void openConditions()
    {
        if (!condFrame())
            frame()->runCommand(mesk5::ID_CONDITION_SETTINGS);
        ASSERT_NE(condView(), nullptr);
        app->runIdle();
    }
    void selectRow(int row)
    {
        LVITEM state;
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = 0;
        SendMessage(condList(), LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
        state.state = state.stateMask;
        SendMessage(condList(), LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
        app->runIdle();
    }
    // The first item of the first set that holds one, wishes aside, expanded by its key and
    // chosen; the number of items in its set.
    int chooseFirstItem()
    {
        CoConditionSets* sets = condView()->collection();
        for (int group = 0; sets && group < sets->GetCount(); ++group) {
            const int count = static_cast<CoCollection*>(sets->GetItem(group))->GetCount();
            if (count == 0 || sets->GetItem(group) == doc()->m_pRequestSet)
                continue;
            const ConditionRowModel& rows = condView()->rowModel();
            selectRow(rows.RowOf(CRF_SET, group, 0));
            typeKey(condList(), VK_RIGHT);
            selectRow(rows.RowOf(CRF_ITEM, group, 0));
            return count;
        }
        ADD_FAILURE() << "no condition item in the period";
        return 0;
    }
    int chosenSetCount() const
    {
        const std::vector<int> rows = condView()->selectedRows();
        CoConditionSet* set = rows.empty() ? nullptr : condView()->setOfRow(rows.front());
        return set ? static_cast<CoCollection*>(set)->GetCount() : -1;
    }
    // The apply tool's command: the condition window lies over the tool here.
    void applyShown() { SendMessage(calc()->hwnd(), WM_COMMAND, CMD_APPLY, 0); }
    QString conditionStatus()
    {
        app->runIdle();
        return condFrame()->statusBarControl()->paneText(0);
    }
    // A dialog the hold locks: how it opens, and its caption; where `through` is given, the dialog
    // checked is the one the live button so captioned opens from the first.
    struct Opening
    {
        const char* what;
        QString caption;
        std::function<void()> open;
        QString through = QString();
        int lockedId = IDOK;        // a control the hold disables; 0 where the dialog keeps OK live
        bool whileSearching = true; // its command stays enabled while a run searches
    };
    // The dialog as it first shows.
    Seen seenIn(const Opening& dialog)
    {
        Seen seen;
        uitest::ModalScript script;
        const auto lookAt = [&](HWND shown) {
            seen = look(shown, dialog.lockedId);
            EndDialog(shown, IDCANCEL);
        };
        if (dialog.through.isEmpty()) {
            script.then(lookAt);
        } else {
            script.then([&](HWND first) {
                const int id = vtest::buttonCaptioned(first, dialog.through);
                ASSERT_NE(id, 0) << "no button " << dialog.through.toStdString();
                const HWND button = GetDlgItem(first, id);
                RECT r{};
                GetClientRect(button, &r);
                uitest::click(button, r.right / 2, r.bottom / 2);
                EndDialog(first, IDCANCEL);
            });
            script.then(lookAt);
        }
        dialog.open();
        EXPECT_EQ(script.dialogsSeen(), dialog.through.isEmpty() ? 1 : 2);
        EXPECT_EQ(seen.caption, dialog.caption.toStdString());
        return seen;
    }
    void command(UINT id) { frame()->runCommand(id); }
    // A wish of the first staff member on the period's fourth day, chosen in the roster; made once.
    void chooseWishedCell()
    {
        CoStaff* staff = service()->GetStaff(0);
        ASSERT_NE(staff, nullptr);
        const int day = service()->GetPeriodInfo(SPQ_FIRST) + 3;
        if (!wished) {
            ASSERT_NO_FATAL_FAILURE(addWish(staff, service()->GetDayDate(day), dutyA));
            wished = true;
            // The condition window lists it, as after the wish dialog.
            if (CConditionDocument* conditions = app->conditionDocument())
                conditions->updateAllViews(nullptr, HINT_CONDITIONS);
        }
        const int row = view()->rowOfStaff(staff->GetID());
        view()->SetSelection(day, row, day, row);
        app->runIdle();
    }
    bool wished = false;
    // The totals of `held` hold one at least, so that the dialog starts on it.
    void keepATotal(CoCollection* held)
    {
        ASSERT_NE(held, nullptr);
        CoItem* added = nullptr;
        if (held->GetCount() == 0) {
            ASSERT_TRUE(held->AddNew(&added));
        }
    }
    std::vector<Opening> lockedDialogs()
    {
        using namespace mesk5;
        const QString advanced = QStringLiteral("高度な設定");
        return {
            {"a condition item's dialog (条件アイテムの修正)", QStringLiteral("勤務人数 - Version 1.0"),
             [this] {
                 ASSERT_NO_FATAL_FAILURE(openConditions());
                 chooseFirstItem();
                 condFrame()->runCommand(conditions::ID_COND_MODIFY);
             }},
            {"作成 > エンジンの選択", QStringLiteral("スケジュール作成エンジンの選択"),
             [this] { command(ID_SELECT_ENGINE); }, QString(), IDOK, false},
            {"作成 > ＧＡの高度な設定", QStringLiteral("Bellocの設定"),
             [this] { command(ID_ENGINE_SETTINGS); }, QString(), IDOK, false},
            {"希望の入力 on a wished cell", QStringLiteral("希望勤務 - Version 1.0"),
             [this] {
                 ASSERT_NO_FATAL_FAILURE(chooseWishedCell());
                 command(ID_WISH);
             }},
            {"表示 > 表示オプション", QStringLiteral("表示オプション"),
             [this] { command(ID_DISPLAY_OPTIONS); }},
            {"編集 > カレンダー", QStringLiteral("カレンダーの設定"), [this] { command(ID_CALENDAR); }},
            {"カレンダー > 高度な設定", QStringLiteral("カレンダーの設定（高度な設定）"),
             [this] { command(ID_CALENDAR); }, advanced, 0},
            {"設定 > 勤務の設定", QStringLiteral("勤務の設定"), [this] { command(ID_WARD_DUTIES); }},
            {"勤務の設定 > 高度な設定", QStringLiteral("勤務の高度な設定"),
             [this] { command(ID_WARD_DUTIES); }, advanced, 0},
            {"設定 > グループの設定", QStringLiteral("グループの設定"), [this] { command(ID_WARD_GROUPS); }},
            {"設定 > スタッフの設定", QStringLiteral("スタッフの設定"),
             [this] { command(ID_STAFF_SETTINGS); }},
            {"スタッフの設定 > 高度な設定 (from a staff name)",
             QStringLiteral("スタッフの設定（高度な設定）"),
             [this] { doc()->EditStaff(service()->GetStaff(0)->GetID()); }, advanced, 0},
            {"設定 > スタッフの異動", QStringLiteral("スタッフの異動"),
             [this] { command(ID_STAFF_TRANSFERS); }},
            {"設定 > スタッフとグループの設定", QStringLiteral("スタッフとグループの設定"),
             [this] { command(ID_STAFF_GROUPS); }},
            {"編集 > スタッフの表示順", QStringLiteral("スタッフの表示順"),
             [this] { command(ID_STAFF_ORDER); }},
            {"表示 > 縦計の設定", QStringLiteral("縦計の設定"), [this] { command(ID_EDIT_DAY_TOTALS); }},
            {"縦計の設定 > 高度な設定", QStringLiteral("縦計の設定（高度な設定）"),
             [this] {
                 ASSERT_NO_FATAL_FAILURE(keepATotal(doc()->m_pDayTotals));
                 command(ID_EDIT_DAY_TOTALS);
             },
             advanced, 0},
            {"表示 > 横計の設定", QStringLiteral("横計の設定"), [this] { command(ID_EDIT_STAFF_TOTALS); }},
            {"横計の設定 > 高度な設定", QStringLiteral("横計の設定（高度な設定）"),
             [this] {
                 ASSERT_NO_FATAL_FAILURE(keepATotal(doc()->m_pStaffTotals));
                 command(ID_EDIT_STAFF_TOTALS);
             },
             advanced, 0},
            {"ファイル > 帳票の設定", QStringLiteral("予実勤務表の設定"),
             [this] { command(ID_PAPER_SETTINGS); }, QString(), IDOK, false},
            {"ツール > ログ出力", QStringLiteral("ログ出力の設定"), [this] { command(ID_TOOL_FIRST); }},
            {"ツール > CSV出力", QStringLiteral("標準CSV出力 - Version 1.0"),
             [this] { command(ID_TOOL_FIRST + 1); }, QString(), 0},
            {"CSV出力 > 設定", QStringLiteral("標準CSV出力の設定"), [this] { command(ID_TOOL_FIRST + 1); },
             QStringLiteral("設定")},
            {"条件設定 > 帳票の設定", QStringLiteral("条件一覧の印刷設定"),
             [this] {
                 ASSERT_NO_FATAL_FAILURE(openConditions());
                 condFrame()->runCommand(conditions::ID_COND_PAPER_SETTINGS);
             }},
        };
    }
    // Each dialog says nothing before a run, the line while the run searches and while its results
    // are on show, and nothing again once one is applied.
    void expectTheLineOnlyWhileHeld(const std::vector<Opening>& dialogs)
    {
        const std::string lockText = calclock::text().toStdString();
        for (const Opening& dialog : dialogs) {
            SCOPED_TRACE(dialog.what);
            const Seen free = seenIn(dialog);
            EXPECT_TRUE(free.lockedEnabled || !dialog.lockedId);
            EXPECT_EQ(free.line, "") << "nothing holds the ward";
        }
        const auto expectHeld = [&](const Opening& dialog) {
            const Seen held = seenIn(dialog);
            EXPECT_FALSE(held.lockedEnabled);
            EXPECT_EQ(held.line, lockText);
            EXPECT_EQ(held.flaw, "");
        };
        pressF5();
        ASSERT_TRUE(engine.running);
        for (const Opening& dialog : dialogs) {
            SCOPED_TRACE(std::string("searching: ") + dialog.what);
            if (dialog.whileSearching)
                expectHeld(dialog);
        }
        {
            uitest::ModalScript end;
            end.pressKey(VK_RETURN);
            engine.finish(threeResults());
            ASSERT_TRUE(pumpUntil([&] { return end.dialogsSeen() == 1; }));
        }
        for (const Opening& dialog : dialogs) {
            SCOPED_TRACE(std::string("results on show: ") + dialog.what);
            expectHeld(dialog);
        }
        applyShown();
        ASSERT_TRUE(calc()->resultApplied());
        for (const Opening& dialog : dialogs) {
            SCOPED_TRACE(dialog.what);
            const Seen applied = seenIn(dialog);
            EXPECT_TRUE(applied.lockedEnabled || !dialog.lockedId);
            EXPECT_EQ(applied.line, "") << "an applied result holds nothing";
        }
    }
    // The roster window's status line after a key typed into the roster (with `modifier` held),
    // and the beeps it gave.
    QString afterRosterKey(UINT vk, UINT modifier = 0)
    {
        frame()->setMessageText(QString());
        clearBeeps();
        SetActiveWindow(frame()->hwnd());
        uitest::ModalScript none;
        typeKey(view()->hwnd(), vk, modifier);
        EXPECT_EQ(none.dialogsSeen(), 0);
        return frame()->statusBarControl()->paneText(0);
    }
};

TEST_F(CalcLockTest, EveryDialogTheWindowLocksSaysWhatToClose)
{
    expectTheLineOnlyWhileHeld(lockedDialogs());
}

TEST_F(CalcLockTest, TheConditionWindowSaysWhatToCloseWhileTheWindowHoldsTheWard)
{
    const QString ready = QStringLiteral("レディ");
    ASSERT_NO_FATAL_FAILURE(openConditions());
    const int items = chooseFirstItem();
    ASSERT_GT(items, 0);
    EXPECT_EQ(conditionStatus(), ready);
    // A key of a command the hold disables answers with a beep and the line, and changes nothing.
    const auto refusedKeys = [&] {
        for (const Key& key : kConditionEditKeys) {
            SCOPED_TRACE(key.what);
            const std::vector<int> chosen = condView()->selectedRows();
            condFrame()->setMessageText(QStringLiteral("他の案内"));
            clearBeeps();
            uitest::ModalScript none;
            typeKey(condList(), key.vk, key.modifier);
            EXPECT_EQ(none.dialogsSeen(), 0);
            EXPECT_EQ(beeps().size(), 1u);
            EXPECT_EQ(chosenSetCount(), items);
            EXPECT_EQ(condView()->selectedRows(), chosen) << "the item stays where it was";
            EXPECT_EQ(condFrame()->statusBarControl()->paneText(0).toStdString(),
                      calclock::text().toStdString());
        }
    };
    {
        SCOPED_TRACE("searching");
        pressF5();
        ASSERT_TRUE(engine.running);
        EXPECT_EQ(conditionStatus(), calclock::text());
        refusedKeys();
    }
    {
        SCOPED_TRACE("results not applied");
        uitest::ModalScript end;
        end.pressKey(VK_RETURN);
        engine.finish(threeResults());
        ASSERT_TRUE(pumpUntil([&] { return end.dialogsSeen() == 1; }));
        condFrame()->setMessageText(QString());
        EXPECT_EQ(conditionStatus(), calclock::text());
        refusedKeys();
    }
    {
        SCOPED_TRACE("applied");
        applyShown();
        ASSERT_TRUE(calc()->resultApplied());
        condFrame()->setMessageText(QString());
        EXPECT_EQ(conditionStatus(), ready);
    }
}

// A ward without a staff master: its staff are added to and removed from the roster directly.
class CalcLockDirectWardTest : public CalcLockTest
{
  protected:
    void SetUp() override
    {
        CalcLockTest::SetUp();
        CoSections* sections = nullptr;
        ASSERT_TRUE(service()->GetSections(&sections));
        for (int i = 0; i < sections->GetCount(); ++i)
            if (sections->GetItem(i)->GetID() == wardId)
                static_cast<CoSection*>(sections->GetItem(i))->SetIsNormal(0);
        ASSERT_TRUE(service()->SaveSections(sections));
        doc()->UpdateStaffMenu(doc()->currentSection());
        ASSERT_GT(service()->GetStaffCount(), 0);
    }
};

TEST_F(CalcLockDirectWardTest, TheStaffDialogsOfTheRosterSayWhatToClose)
{
    using namespace mesk5;
    // The add dialog still searches while held; only its add button, enabled by a found row, is
    // refused.
    expectTheLineOnlyWhileHeld({
        {"編集 > スタッフの追加", QStringLiteral("スタッフの追加"), [this] { command(ID_ADD_STAFF); },
         QString(), 0},
        {"編集 > スタッフの削除", QStringLiteral("スタッフの削除"), [this] { command(ID_DELETE_STAFF); }},
    });
}

// A key of an editing command the hold disables, and a duty typed into the roster, answer with a
// beep and the line in the roster window's status bar; once the result is applied they work.
TEST_F(CalcLockTest, TheRosterWindowAnswersAKeyTheHoldRefusesWithWhatToClose)
{
    const QString lockText = calclock::text();
    ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
    const int shown = firstFreeDuty();
    for (const Key& key : kRosterEditKeys) {
        SCOPED_TRACE(key.what);
        EXPECT_EQ(afterRosterKey(key.vk, key.modifier).toStdString(), lockText.toStdString());
        EXPECT_EQ(beeps().size(), 1u);
        EXPECT_EQ(firstFreeDuty(), shown);
    }
    applyShown();
    ASSERT_TRUE(calc()->resultApplied());
    EXPECT_NE(afterRosterKey('1'), lockText) << "no input mode is what stops a duty now";
    EXPECT_NE(afterRosterKey(VK_F1 + 1), lockText);
    EXPECT_TRUE(beeps().empty()) << "F2 starts planned input";
}

class CalcLockReferenceTest : public CalcLockTest
{
  protected:
    CalcLockReferenceTest() { forReference = true; }
};

// A ward opened for reference is locked by its holder, not by the window: nothing names the
// window there.
TEST_F(CalcLockReferenceTest, AWardOpenedForReferenceNamesNoWindowToClose)
{
    ASSERT_TRUE(service()->IsReferenceMode());
    ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
    for (const Opening& dialog : lockedDialogs()) {
        SCOPED_TRACE(dialog.what);
        const Seen seen = seenIn(dialog);
        EXPECT_FALSE(seen.lockedEnabled);
        EXPECT_EQ(seen.line, "");
    }
    EXPECT_EQ(conditionStatus(), QStringLiteral("レディ"));
    for (const UINT vk : {UINT(VK_F1 + 1), UINT('1')}) {
        SCOPED_TRACE(vk);
        EXPECT_NE(afterRosterKey(vk), calclock::text());
    }
}

TEST_F(CalcLockTest, ARunStartedFromTheConditionWindowComesToTheFront)
{
    ASSERT_NO_FATAL_FAILURE(openConditions());
    SetActiveWindow(condFrame()->hwnd());
    const HWND bar = condFrame()->toolBar()->barWindow();
    RECT r{};
    ASSERT_TRUE(
        SendMessage(bar, TB_GETRECT, conditions::ID_COND_AUTO_SCHEDULE, reinterpret_cast<LPARAM>(&r)));
    uitest::click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(engine.running);
    EXPECT_TRUE(IsWindowVisible(calc()->hwnd()));
    EXPECT_EQ(GetActiveWindow(), calc()->hwnd());
}

} // namespace

} // namespace calclocktest
