// The wish command of the roster window: where it is enabled, what it opens the requested-duty
// set's dialog for (the staff member and day of the selection's first cell, read-only in a
// calculation or a read-only ward), the dialog's answer as the module gives it today, and a
// wish entered from the roster kept across a save and a new open.
#include "InputFixture.h"

#include "core/interfaces/CoRequestSetInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoConditionSet.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Timer.h"
#include "testing/UiScript.h"
#include "plugins/conditions/Request/CoRequestItem.h"

#include <map>

// A namespace of its own: the test files of an area compile together as one unit.
namespace rosterwishtest {

using namespace rostertest;
using namespace mesk5;

namespace {

// Wish operations of the test: wishes it was told of, and the dialog's calls and answer.
class FakeWishes : public CoRequestSetInterface
{
  public:
    // Holds the arguments of one EditWish call, so a test can check them after the command has
    // returned.
    struct Call
    {
        HWND parent;
        int staffId;
        PackedDate date;
        BOOL readOnly;
    };
    std::map<std::pair<int, PackedDate>, int> wishes; // count per staff member and date
    std::vector<Call> calls;
    // By default the dialog answers 0, as if it was left without a change. A test that needs more
    // puts its own function here before it sends the command.
    std::function<BOOL(const Call&)> dialog = [](const Call&) { return BOOL(0); };

    BOOL HasWish(int staffId, PackedDate date) const override { return CountWishes(staffId, date) > 0; }
    int GetWishLevel(int staffId, PackedDate date) const override { return HasWish(staffId, date) ? 1 : -1; }
    BOOL EditWish(HWND parent, int staffId, PackedDate date, BOOL readOnly) override
    {
        // The call is recorded before the dialog function runs, so it counts even when the answer
        // is 0.
        calls.push_back({parent, staffId, date, readOnly});
        return dialog(calls.back());
    }
    int CountWishes(int staffId, PackedDate date) const override
    {
        const auto it = wishes.find({staffId, date});
        return it == wishes.end() ? 0 : it->second;
    }
    QString GetWishName(int staffId, PackedDate date, int index) const override
    {
        // The index counts from 0 but the name from 1: with two wishes on a date, index 1 gives
        // 希望2 and index 2 gives an empty string.
        return index < CountWishes(staffId, date) ? QStringLiteral("希望%1").arg(index + 1) : QString();
    }
    int GetWishLevelAt(int staffId, PackedDate date, int index) const override
    {
        return index < CountWishes(staffId, date) ? 1 : -1;
    }
};

class RosterWishTest : public InputTest
{
  protected:
    void SetUp() override
    {
        InputTest::SetUp();
        row = memberRow();
        // A fatal failure in SetUp keeps the test body from running, so the tests can index m_rows
        // with this row without checking it again.
        ASSERT_GE(row, 0);
        staffId = view()->m_rows[std::size_t(row)].staffId;
    }
    void TearDown() override
    {
        // The finder set by useFake points into this fixture, so it has to be cleared while the
        // view still exists. The view is null when setup did not get far enough to make one.
        if (view())
            view()->m_findWishes = nullptr;
        // The service outlives a single test. A calculation flag left on would make the next test
        // start in the read-only state.
        service()->SetCalculating(0);
        InputTest::TearDown();
    }
    int memberRow() const
    {
        // Takes the first visible row that has a staff member and whose first five days of the
        // period are all member cells. The tests select columns first() + 1 to first() + 4 and
        // rely on this. Without such a row the result is -1 and SetUp fails.
        for (int r = 0; r < view()->m_nVisibleRows; ++r) {
            bool all = view()->m_rows[std::size_t(r)].staffId != 0;
            for (int c = first(); all && c < first() + 5; ++c)
                all = cell(c, r) && !cell(c, r)->GetNonMember();
            if (all)
                return r;
        }
        return -1;
    }
    void useFake()
    {
        view()->m_findWishes = [this] { return static_cast<CoRequestSetInterface*>(&fake); };
    }
    void select(int column, int r)
    {
        view()->SetSelection(column, r, column, r);
        // The command's enabled state is read after an idle pass, so each change of selection is
        // followed by one.
        app->runIdle();
    }
    bool wishEnabled() { return enabled(ID_WISH); }

    FakeWishes fake;
    int row = -1;
    int staffId = 0;
};

TEST_F(RosterWishTest, TheCommandIsEnabledOnMemberCellsOfTheCurrentPeriod)
{
    useFake();
    const int c = first() + 1;
    select(c, row);
    EXPECT_TRUE(wishEnabled()) << "a member cell of the current period";
    // The selection's top-left cell decides.
    view()->SetSelection(first() - 1, row, c, row);
    app->runIdle();
    // The selection still contains column c, which was enabled on its own a moment ago. Only the
    // new left column, one day before the period, can have turned the command off.
    EXPECT_FALSE(wishEnabled()) << "a day of the previous period first";
    select(view()->m_nLastDay + 1, row);
    EXPECT_FALSE(wishEnabled()) << "a day of the next period";
    setNonMember(c, row, 1);
    select(c, row);
    EXPECT_FALSE(wishEnabled()) << "a day the staff member is not in the ward";
    setNonMember(c, row, 0);
    select(c, row);
    EXPECT_TRUE(wishEnabled());
    // The finder itself is present but returns null. The selection stays on the cell that was just
    // enabled, so the missing set is the only difference.
    view()->m_findWishes = [] { return static_cast<CoRequestSetInterface*>(nullptr); };
    app->runIdle();
    EXPECT_FALSE(wishEnabled()) << "without the requested-duty set";
}

TEST_F(RosterWishTest, TheContextMenuOffersTheCommandAfterItsEditingCommands)
{
    useFake();
    select(first() + 1, row);
    view()->BuildPaletteMenu();
    HMENU popup = GetSubMenu(view()->m_menuContext, 0);
    ASSERT_NE(popup, nullptr);
    // Menu positions count from 0, so a popup of eight entries has its last one at position 7.
    const int last = GetMenuItemCount(popup) - 1;
    EXPECT_EQ(GetMenuItemID(popup, last), UINT(ID_WISH));
    WCHAR text[64]{};
    GetMenuString(popup, UINT(last), text, 64, MF_BYPOSITION);
    EXPECT_EQ(QString::fromUtf16(text), QStringLiteral("希望の入力(&R)..."));
    // The duty list keeps its place.
    EXPECT_NE(GetSubMenu(popup, 4), nullptr);
}

TEST_F(RosterWishTest, TheDialogOpensForTheStaffMemberAndDayOfTheSelectionsFirstCell)
{
    useFake();
    const int c = first() + 2;
    // The selection is given backwards, from its lower right corner to its upper left. The call
    // must still name column c and this row, so the first cell is the top-left one and not the one
    // where the selection began.
    view()->SetSelection(c + 2, row + 1, c, row);
    app->runIdle();
    // This starts out true, so it proves something only if the dialog function ran. The assertion
    // on the number of calls makes sure of that.
    bool othersEnabledDuringIt = true;
    fake.dialog = [&](const FakeWishes::Call&) {
        othersEnabledDuringIt = IsWindowEnabled(frame()->hwnd()) != 0;
        return BOOL(0);
    };
    command(ID_WISH);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].parent, frame()->hwnd()) << "the main window";
    EXPECT_EQ(fake.calls[0].staffId, staffId);
    EXPECT_EQ(fake.calls[0].date, service()->GetDayDate(c));
    EXPECT_EQ(fake.calls[0].readOnly, 0);
    EXPECT_TRUE(othersEnabledDuringIt) << "the main window stays the dialog's live owner";
}

TEST_F(RosterWishTest, InACalculationOrAReadOnlyWardOnlyAnExistingWishOpensReadOnly)
{
    useFake();
    const int plain = first() + 1, wished = first() + 3;
    // The fake looks wishes up by staff member and date, so the wish belongs to the date behind
    // the column and not to the column number.
    fake.wishes[{staffId, service()->GetDayDate(wished)}] = 1;
    service()->SetCalculating(1);
    select(plain, row);
    EXPECT_FALSE(wishEnabled()) << "no wish to look at";
    // The command is sent although it is disabled, to show that the state is respected on this
    // path and not just displayed.
    command(ID_WISH);
    EXPECT_TRUE(fake.calls.empty()) << "a disabled command does nothing";
    select(wished, row);
    EXPECT_TRUE(wishEnabled());
    command(ID_WISH);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].readOnly, 1);
    service()->SetCalculating(0);
    // With the calculation over, the same cell without a wish opens for editing. Calls add up in
    // the fake, so this one is the second entry.
    select(plain, row);
    EXPECT_TRUE(wishEnabled());
    command(ID_WISH);
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[1].readOnly, 0);
}

TEST_F(RosterWishTest, TheModulesDialogAnsweringCancelLeavesNoWishBehind)
{
    // No fake is set in this test, so the command reaches the module's own dialog. The set is
    // looked up before m_pRequestSet is read.
    doc()->FindRequestSet();
    CoConditionSet* set = doc()->m_pRequestSet;
    ASSERT_NE(set, nullptr) << "the requested-duty module is in use";
    // Count and modified flag are taken before the dialog opens. An item added for editing and
    // left behind on cancel would show in one of them.
    const int count = set->GetCount();
    const BOOL modified = set->IsModified();
    const int c = first() + 1;
    select(c, row);
    ASSERT_TRUE(wishEnabled());
    // The script has to exist before the command is sent, because the command returns only after
    // the modal dialog has closed.
    uitest::ModalScript script;
    QString caption;
    script.then([&](HWND dlg) {
        caption = windowText(dlg);
        uitest::click(GetDlgItem(dlg, IDCANCEL), 3, 3);
    });
    command(ID_WISH);
    EXPECT_EQ(script.dialogsSeen(), 1);
    EXPECT_EQ(caption, QStringLiteral("希望勤務 - Version 1.0"));
    EXPECT_EQ(set->GetCount(), count);
    EXPECT_EQ(set->IsModified(), modified);
    ASSERT_NE(doc()->RequestWishes(), nullptr);
    EXPECT_FALSE(doc()->RequestWishes()->HasWish(staffId, service()->GetDayDate(c)));
}

TEST_F(RosterWishTest, AWishEnteredFromTheRosterIsKeptAcrossASaveAndANewOpen)
{
    const int c = first() + 3;
    const PackedDate date = service()->GetDayDate(c);
    select(c, row);
    // The dialog of the test enters the wish into the module's set, as the real one does on OK.
    FakeWishes dialog;
    dialog.dialog = [&](const FakeWishes::Call& call) {
        doc()->FindRequestSet();
        CoItem* added = nullptr;
        if (!doc()->m_pRequestSet->AddNew(&added))
            return BOOL(0);
        auto* wish = static_cast<CoRequestItem*>(added);
        wish->SetStaff(call.staffId);
        wish->SetDates({call.date});
        wish->SetList(0, {dutyB});
        // Level 2 differs from the 1 that FakeWishes gives for its wishes, so the level read after
        // the reopen can only come from the saved item.
        wish->SetLevel(2);
        wish->UpdateName();
        return BOOL(1);
    };
    view()->m_findWishes = [&] { return static_cast<CoRequestSetInterface*>(&dialog); };
    command(ID_WISH);
    ASSERT_EQ(dialog.calls.size(), 1u);
    // From here on the document's own wishes are used, for the checks as well as for the mark and
    // the tip. The local dialog object must not be reached after this test returns.
    view()->m_findWishes = nullptr;
    ASSERT_TRUE(doc()->RequestWishes()->HasWish(staffId, date));
    ASSERT_TRUE(doc()->OnFileSave());
    // The ward is closed and opened again so that the wish is read back from what was saved and
    // not from the objects still in memory.
    service()->CloseWard();
    ASSERT_TRUE(doc()->OpenStartupWard(wardId, today(), 0));
    app->runIdle();
    doc()->FindRequestSet();
    ASSERT_NE(doc()->RequestWishes(), nullptr);
    EXPECT_TRUE(doc()->RequestWishes()->HasWish(staffId, date));
    EXPECT_EQ(doc()->RequestWishes()->GetWishLevelAt(staffId, date, 0), 2);
    // The roster marks the cell, and the tip over it shows the wish's line.
    const int r = view()->rowOfStaff(staffId);
    ASSERT_GE(r, 0);
    uitest::mouseExit();
    const QImage image = shot();
    const POINT p = cellPoint(c, r);
    // Half a cell back from the centre and one pixel in gives the cell's upper left corner. With a
    // width of 20 and a centre at x = 50, the pixel read is at x = 41.
    const POINT corner{p.x - view()->m_nColumnWidth / 2 + 1, p.y - view()->m_nRowHeight / 2 + 1};
    EXPECT_EQ(at(image, corner) & 0xFFFFFF, qRgb(0, 0, 0) & 0xFFFFFF) << "the wish mark";
    view()->m_wndTool.SetEnabled(TRUE);
    SetFocus(view()->hwnd());
    uitest::mouseExit();
    uitest::mouseMove(view()->hwnd(), p.x, p.y);
    ASSERT_EQ(timerInterval(view()->m_wndTool.hwnd(), 1), 1000u);
    // The tip waits on a timer of 1000 milliseconds. The test checks the interval and then sends
    // the timer message itself instead of waiting a second.
    SendMessage(view()->m_wndTool.hwnd(), WM_TIMER, 1, 0);
    EXPECT_TRUE(IsWindowVisible(view()->m_wndTool.hwnd()));
    EXPECT_EQ(view()->m_wndTool.m_nBoxWidth, 0) << "no input mode";
    EXPECT_GT(view()->m_wndTool.m_nLineHeight, 0) << "one wish line";
    uitest::mouseExit();
}

} // namespace

namespace {

TEST_F(RosterWishTest, AnotherDutyTypedOverAWishIsAViolationOfTheCheck)
{
    const int c = first() + 4;
    const PackedDate date = service()->GetDayDate(c);
    doc()->FindRequestSet();
    CoConditionSet* set = doc()->m_pRequestSet;
    ASSERT_NE(set, nullptr);
    CoItem* added = nullptr;
    ASSERT_TRUE(set->AddNew(&added));
    auto* wish = static_cast<CoRequestItem*>(added);
    wish->SetStaff(staffId);
    wish->SetDates({date});
    wish->SetList(0, {dutyB});
    wish->SetLevel(0);
    wish->UpdateName();
    // The wish asks for dutyB. An empty day does not break it, dutyB fulfils it and dutyA breaks
    // it.
    const struct
    {
        int planned;
        bool broken;
    } cases[] = {{0, false}, {dutyB, false}, {dutyA, true}};
    for (const auto& k : cases) {
        setCell(c, row, {k.planned, 0, 0});
        // The check runs again for each case because the violations describe the roster as it was
        // at the last check. A cell level of 0 or more is a violation, a negative one is none.
        doc()->CheckRoster(FALSE, 0, nullptr);
        EXPECT_EQ(doc()->m_violations.GetCellLevel(position(row), c) >= 0, k.broken) << k.planned;
    }
}

} // namespace

} // namespace rosterwishtest
