// While the automatic-scheduling window holds the ward (a run, or results neither applied nor
// given up) what would change the ward is locked, and every lock says what to close: a dialog by
// a line beneath its controls, the condition window by its status bar and the answer to a key of
// a disabled command. A run started from the condition window shows in front of it.
#include "CalcFixture.h"

#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/conditions/ConditionFrame.h"
#include "app/conditions/ConditionView.h"
#include "app/shell/Commands.h"
#include "core/interfaces/CalcLock.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "platform/controls/ListView.h"
#include "platform/framework/StatusBar.h"
#include "platform/graphics/Dc.h"
#include "platform/system/Beep.h"

#include <functional>
#include <string>

// A namespace of its own: the test files of an area compile together as one unit.
namespace calclocktest {

using namespace calctest;
using namespace calcdlg;
using namespace plat;

namespace {

// What a dialog showed: whether OK took a press, its line about the lock, and where that line
// falls short (empty when it lies in the dialog, clear of the other controls, its text whole).
struct Seen
{
    bool okEnabled = false;
    std::string line;
    std::string flaw;
};

RECT rectInDialog(HWND dialog, HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, dialog, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

Seen look(HWND dialog)
{
    Seen seen;
    const HWND ok = GetDlgItem(dialog, IDOK);
    seen.okEnabled = ok && IsWindowEnabled(ok);
    const HWND line = GetDlgItem(dialog, calclock::kLineId);
    if (!line || !IsWindowVisible(line))
        return seen;
    seen.line = windowText(line).toStdString();
    RECT client{};
    GetClientRect(dialog, &client);
    const RECT at = rectInDialog(dialog, line);
    if (at.left < client.left || at.top < client.top || at.right > client.right || at.bottom > client.bottom)
        seen.flaw += "outside the dialog; ";
    EnumChildWindows(dialog, [&](HWND child) {
        RECT common{};
        const RECT other = rectInDialog(dialog, child);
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
    // The first item of the first set that holds one, expanded by its key and chosen; the number
    // of items in its set.
    int chooseFirstItem()
    {
        CoConditionSets* sets = condView()->collection();
        for (int group = 0; sets && group < sets->GetCount(); ++group) {
            const int count = static_cast<CoCollection*>(sets->GetItem(group))->GetCount();
            if (count == 0)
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
    // The dialog `open` shows, as it first shows.
    Seen seenIn(const std::function<void()>& open)
    {
        Seen seen;
        uitest::ModalScript script;
        script.then([&](HWND dialog) {
            seen = look(dialog);
            EndDialog(dialog, IDCANCEL);
        });
        open();
        EXPECT_EQ(script.dialogsSeen(), 1);
        return seen;
    }
    struct Opening
    {
        const char* what;
        std::function<void()> open;
    };
    std::vector<Opening> lockedDialogs()
    {
        return {
            {"a condition item's dialog (条件アイテムの修正)",
             [this] {
                 ASSERT_NO_FATAL_FAILURE(openConditions());
                 chooseFirstItem();
                 condFrame()->runCommand(conditions::ID_COND_MODIFY);
             }},
            {"作成 > エンジンの選択", [this] { frame()->runCommand(mesk5::ID_SELECT_ENGINE); }},
            {"作成 > ＧＡの高度な設定", [this] { frame()->runCommand(mesk5::ID_ENGINE_SETTINGS); }},
        };
    }
};

TEST_F(CalcLockTest, EveryDialogTheWindowLocksSaysWhatToClose)
{
    const std::string lockText = calclock::text().toStdString();
    for (const Opening& dialog : lockedDialogs()) {
        SCOPED_TRACE(dialog.what);
        const Seen free = seenIn(dialog.open);
        EXPECT_TRUE(free.okEnabled);
        EXPECT_EQ(free.line, "") << "nothing holds the ward";
    }
    ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
    for (const Opening& dialog : lockedDialogs()) {
        SCOPED_TRACE(dialog.what);
        const Seen held = seenIn(dialog.open);
        EXPECT_FALSE(held.okEnabled);
        EXPECT_EQ(held.line, lockText);
        EXPECT_EQ(held.flaw, "");
    }
    applyShown();
    ASSERT_TRUE(calc()->resultApplied());
    for (const Opening& dialog : lockedDialogs()) {
        SCOPED_TRACE(dialog.what);
        const Seen applied = seenIn(dialog.open);
        EXPECT_TRUE(applied.okEnabled);
        EXPECT_EQ(applied.line, "") << "an applied result holds nothing";
    }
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
        for (const UINT vk : {UINT(VK_DELETE), UINT(VK_INSERT)}) {
            SCOPED_TRACE(vk);
            condFrame()->setMessageText(QStringLiteral("他の案内"));
            clearBeeps();
            uitest::ModalScript none;
            typeKey(condList(), vk);
            EXPECT_EQ(none.dialogsSeen(), 0);
            EXPECT_EQ(beeps().size(), 1u);
            EXPECT_EQ(chosenSetCount(), items);
            EXPECT_EQ(condFrame()->statusBarControl()->paneText(0), calclock::text());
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
    const Seen seen = seenIn(lockedDialogs().front().open);
    EXPECT_FALSE(seen.okEnabled);
    EXPECT_EQ(seen.line, "");
    EXPECT_EQ(conditionStatus(), QStringLiteral("レディ"));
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
