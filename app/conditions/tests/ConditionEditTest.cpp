// The condition list's editing commands on a real ward, driven by the window's keys and clicks:
// add through the kind's dialog, modify, delete, move, level and use, expansion and read-only.
#include "ConditionWindowFixture.h"
#include "app/lists/tests/ListTabFixture.h"

#include "core/model/CoConditionSet.h"

namespace condwintest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace conditionedittest {
namespace {

// Looks up the fake kind's set by kind, which still finds it after it has moved and gives null
// once it was deleted. The tests build on this: most fill that set with numbered items, open the
// window in the template mode, send clicks and keys, and compare the collection, the row model and
// the list. Dialogs are answered by the fake kind's script or, for real kinds, by a modal script
// queued beforehand.
CoCollection* fakeSet(CoConditionSets* sets)
{
    return static_cast<CoCollection*>(sets->GetByID(kFakeKind));
}

// The fake kind's set in the template holding `count` items named 1, 2, ...
void fillFake(int count)
{
    CoConditionSets* sets = nullptr;
    GetScheduleInterface()->GetConditions(&sets);
    CoCollection* target = fakeSet(sets);
    for (int i = 0; i < count; ++i) {
        CoItem* made = nullptr;
        ASSERT_TRUE(target->AddNew(&made));
        // The names record the order of making, so a later list of names shows how items were
        // moved, removed or added.
        static_cast<CoConditionItem*>(made)->SetName(QString::number(i + 1));
    }
}

// Lists the names in the collection's own order, not by the order numbers.
QStringList names(CoCollection* set)
{
    QStringList out;
    for (int i = 0; i < set->GetCount(); ++i)
        out << static_cast<CoConditionItem*>(set->GetItem(i))->GetName();
    return out;
}

class EditTest : public ConditionTest
{
  protected:
    // Kind and items are put in before the window opens, so its first build of the rows already
    // has them. The mode is set explicitly because the items lie in the template.
    void open(int fakeItems)
    {
        startWithWard();
        addFakeKind();
        fillFake(fakeItems);
        openWindow();
        doc()->SetMode(CConditionDocument::ModeTemplate);
    }
};

// Runs each case on a ward of its own and checks that an accepted item becomes the last row, while
// a cancelled one leaves names, row count and set as they were.
TEST_F(EditTest, AddRunsTheKindsDialogAndKeepsTheItemOnlyWhenAccepted)
{
    struct Case
    {
        const char* what;
        // What the fake dialog returns: 1 accepts, 0 cancels.
        int answer;
        bool collapsed;
    } cases[] = {
        {"accepted into an expanded set", 1, false},
        {"accepted into a collapsed set", 1, true},
        {"cancelled", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(2);
        // The counters in the script add up over the cases, so it is reset before each; otherwise
        // the single edit expected below would fail in the second case.
        fake() = FakeScript{};
        fake().editAnswer = c.answer;
        clickRow(setRow(kFakeKind));
        if (c.collapsed)
            key(VK_LEFT);
        // Taken after the folding, so it is the number of rows the key starts from.
        const int rowsBefore = rowCount();
        key(VK_INSERT);
        EXPECT_EQ(fake().edits, 1);
        ASSERT_EQ(fake().editReadOnly.size(), 1u);
        EXPECT_EQ(fake().editReadOnly[0], FALSE);
        CoCollection* set = fakeSet(templates());
        if (c.answer == 1) {
            EXPECT_EQ(names(set), (QStringList{"1", "2", "追加した条件"}));
            // A folded set must have opened, or the new row would not be visible.
            EXPECT_TRUE(view()->rowModel().IsExpanded(groupOf(kFakeKind)));
            // The new row is the set's last, selected alone.
            EXPECT_EQ(selected(), std::vector<int>{itemRow(kFakeKind, 2)});
            EXPECT_EQ(rowCount(), view()->rowModel().RowCount());
        } else {
            EXPECT_EQ(names(set), (QStringList{"1", "2"}));
            EXPECT_EQ(rowCount(), rowsBefore);
            // The cancelled item stood at index 2, so the selection falls back to index 1, the row
            // above it.
            EXPECT_EQ(selected(), std::vector<int>{itemRow(kFakeKind, 1)});
        }
        finish();
    }
}

// Uses a real kind, so the dialog itself has to answer Escape as a cancel.
TEST_F(EditTest, AKindsDialogLeftByEscapeAddsNothing)
{
    startWithWard();
    openWindow();
    doc()->SetMode(CConditionDocument::ModeTemplate);
    auto* set = static_cast<CoCollection*>(templates()->GetByID(DutyCount));
    ASSERT_NE(set, nullptr);
    // Compared with the count before, since the test does not rely on the ward's set being empty.
    const int before = set->GetCount();
    uitest::ModalScript script;
    script.pressKey(VK_ESCAPE);
    clickRow(setRow(DutyCount));
    key(VK_INSERT);
    // Nothing pending means the key was used, so a dialog did open; without this the test would
    // also pass if Insert did nothing.
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(set->GetCount(), before);
    EXPECT_EQ(rowCount(), view()->rowModel().RowCount());
}

// Goes through the same dialog twice with the same entries, first cancelled and then accepted, so
// the one difference is the closing button.
TEST_F(EditTest, ADutyHeadcountItemIsAddedThroughItsDialog)
{
    startWithWard();
    openWindow();
    doc()->SetMode(CConditionDocument::ModeTemplate);
    auto* set = static_cast<CoCollection*>(templates()->GetByID(DutyHeadcount));
    ASSERT_NE(set, nullptr);
    const int before = set->GetCount();
    for (const bool accept : {false, true}) {
        uitest::ModalScript script;
        script.then([&](HWND dlg) {
            EXPECT_EQ(windowText(dlg), QStringLiteral("勤務人数 - Version 1.0"));
            HWND sunday = GetDlgItem(dlg, 5021);
            SetFocus(sunday);
            uitest::typeText(QStringLiteral("2-4"));
            SendDlgItemMessage(dlg, 5001, 0x403 /* DLM_ADDDUTY */, WPARAM(3), 0);
            // The click closes the dialog from within the script; the key that opened it returns
            // only after that.
            uitest::click(GetDlgItem(dlg, accept ? IDOK : IDCANCEL), 4, 4);
        });
        if (!accept)
            script.pressKey(VK_RETURN); // the question before the changes are dropped: OK
        clickRow(setRow(DutyHeadcount));
        key(VK_INSERT);
        EXPECT_EQ(script.pending(), 0u);
        // The count before is not renewed between the passes: the cancelled one must add 0 and the
        // accepted one 1.
        EXPECT_EQ(set->GetCount(), before + (accept ? 1 : 0));
        EXPECT_EQ(rowCount(), view()->rowModel().RowCount());
    }
    // The accepted item was added last, so it is the set's last one.
    const auto* added = static_cast<const CoConditionItem*>(set->GetItem(set->GetCount() - 1));
    EXPECT_TRUE(added->GetName().endsWith(QStringLiteral("の人数"))) << added->GetName().toStdString();
}

// Dialogs only opened and left, to add or to change, leave the conditions unchanged: the window
// closes without asking to save, for the count kinds and the sequence kinds alike.
TEST_F(EditTest, DialogsOpenedAndCancelledLeaveTheConditionsUnchanged)
{
    const int kinds[] = {DutyHeadcount,        DutyCount,           GroupHeadcount, DutySpread,
                         WeekdayBalance,       GroupCombination,    ForbiddenGroupCombination,
                         ForbiddenDutyPattern, ConsecutiveWorkDays, DutyInterval,   DutyPattern,
                         ConsecutiveHolidays};
    // The template and the period are separate collections with their own modified state, so both
    // are gone through.
    for (const bool onTemplate : {true, false}) {
        SCOPED_TRACE(onTemplate ? "template" : "period");
        startWithWard();
        CoConditionSets* sets = onTemplate ? templates() : schedule();
        // Every kind holds an item to change.
        for (const int kind : kinds) {
            auto* set = static_cast<CoCollection*>(sets->GetByID(kind));
            // A ward may lack a kind, so a missing set is made, and an empty one gets an item for
            // the change dialog to open.
            if (!set) {
                CoItem* made = nullptr;
                ASSERT_TRUE(sets->AddKind(kind, &made));
                set = static_cast<CoCollection*>(made);
            }
            CoItem* made = nullptr;
            if (set->GetCount() == 0) {
                ASSERT_TRUE(set->AddNew(&made));
            }
        }
        // Cleared after the preparation, which itself changes the sets; from here a mark can come
        // only from the dialogs.
        sets->SetModified(0);
        openWindow();
        doc()->SetMode(onTemplate ? CConditionDocument::ModeTemplate : CConditionDocument::ModeSchedule);
        app->runIdle();
        for (const int kind : kinds) {
            SCOPED_TRACE(kind);
            auto* set = static_cast<CoCollection*>(sets->GetByID(kind));
            const int count = set->GetCount();
            {
                // The block ends the script before the next one begins, so each counts its own
                // dialogs.
                uitest::ModalScript script;
                script.pressKey(VK_ESCAPE);
                clickRow(setRow(kind));
                key(VK_INSERT);
                EXPECT_EQ(script.dialogsSeen(), 1);
            }
            EXPECT_EQ(set->GetCount(), count);
            // Holds because AddItem clears the set's mark again when the set was unmodified before
            // the add.
            EXPECT_FALSE(sets->IsModified()) << "after an add cancelled";
            {
                uitest::ModalScript script;
                script.pressKey(VK_ESCAPE);
                clickRow(itemRow(kind, 0));
                key(VK_RETURN);
                EXPECT_EQ(script.dialogsSeen(), 1);
            }
            EXPECT_FALSE(sets->IsModified()) << "after a change cancelled";
        }
        EXPECT_FALSE(doc()->IsModified());
        // A script without steps, there to count: a question to save would appear as one dialog
        // seen.
        uitest::ModalScript none;
        EXPECT_TRUE(doc()->SaveModified());
        EXPECT_EQ(none.dialogsSeen(), 0);
        finish();
    }
}

// Checks that Enter runs one dialog per selected item and that a double click on a set row adds
// instead of modifying.
TEST_F(EditTest, DoubleClickAddsOnASetRowAndModifiesOnItemRows)
{
    open(2);
    fake().editAnswer = 1;
    fake().editedName = QStringLiteral("直した");
    // Enter on two selected items opens one dialog after the other.
    clickRow(itemRow(kFakeKind, 0));
    // The second argument extends the selection instead of replacing it.
    clickRow(itemRow(kFakeKind, 1), true);
    key(VK_RETURN);
    EXPECT_EQ(fake().edits, 2);
    EXPECT_EQ(names(fakeSet(templates())), (QStringList{"直した", "直した"}));

    RECT r{};
    // The message reads the wanted part of the row from the left field and then overwrites the
    // whole rectangle.
    r.left = LVIR_BOUNDS;
    SendMessage(list(), LVM_GETITEMRECT, WPARAM(setRow(kFakeKind)), reinterpret_cast<LPARAM>(&r));
    clickRow(setRow(kFakeKind));
    uitest::doubleClick(list(), 300, (r.top + r.bottom) / 2);
    app->runIdle();
    // Two edits from Enter and one from the added item.
    EXPECT_EQ(fake().edits, 3);
    EXPECT_EQ(fakeSet(templates())->GetCount(), 3);
}

// Covers both ways of DeleteSelection: items out of a mixed selection, and a set row alone, which
// goes only when it is not in use.
TEST_F(EditTest, DeleteRemovesItemsOrAWholeSetNotInUse)
{
    open(4);
    // Items: the last two rows of the set; the row after them takes the selection.
    clickRow(itemRow(kFakeKind, 2));
    clickRow(itemRow(kFakeKind, 3), true);
    // The set row joins the selection to show that it does not stop the deletion of the items and
    // is not deleted itself.
    clickRow(setRow(kFakeKind), true);
    EXPECT_TRUE(enabled(ID_COND_DELETE));
    key(VK_DELETE);
    EXPECT_EQ(names(fakeSet(templates())), (QStringList{"1", "2"}));
    ASSERT_NE(fakeSet(templates()), nullptr);
    EXPECT_EQ(rowCount(), view()->rowModel().RowCount());
    ASSERT_EQ(selected().size(), 1u);
    // The place of the third item takes the selection if a row has moved there, otherwise the
    // list's last row.
    EXPECT_EQ(selected()[0], std::min(itemRow(kFakeKind, 2), rowCount() - 1));

    // A set row alone: only a set that is not in use can go.
    clickRow(setRow(kFakeKind));
    EXPECT_FALSE(enabled(ID_COND_DELETE));
    // The key is sent although the entry is off, to show that the set survives it.
    key(VK_DELETE);
    ASSERT_NE(fakeSet(templates()), nullptr);
    templates()->SetIsUseAt(groupOf(kFakeKind), FALSE);
    EXPECT_TRUE(enabled(ID_COND_DELETE));
    // The count is taken before the key, as exactly one set may go.
    const int sets = templates()->GetCount();
    key(VK_DELETE);
    EXPECT_EQ(templates()->GetCount(), sets - 1);
    EXPECT_EQ(fakeSet(templates()), nullptr);
    EXPECT_EQ(rowCount(), view()->rowModel().RowCount());
}

TEST_F(EditTest, DeletingTheLastRowsSelectsTheNewLastRow)
{
    open(3);
    const int last = rowCount() - 1;
    // The test needs the fake set's last item to be the list's last row, so this is made sure of
    // first.
    ASSERT_EQ(last, itemRow(kFakeKind, 2));
    clickRow(last);
    key(VK_DELETE);
    EXPECT_EQ(selected(), std::vector<int>{last - 1});
    EXPECT_EQ(names(fakeSet(templates())), (QStringList{"1", "2"}));
}

// Follows item 1 from the top to the bottom, one step per key, and then moves the whole set over
// its neighbour.
TEST_F(EditTest, MoveUpAndDownExchangeOrdersAndStopAtTheEnds)
{
    open(3);
    clickRow(itemRow(kFakeKind, 0));
    EXPECT_FALSE(enabled(ID_COND_UP));
    key(VK_UP, VK_MENU); // nothing past the top
    EXPECT_EQ(names(fakeSet(templates())), (QStringList{"1", "2", "3"}));
    key(VK_DOWN, VK_MENU);
    // Item 1 has taken order 2 and its neighbour order 1; the selection goes with the moved item.
    EXPECT_EQ(names(fakeSet(templates())), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(selected(), std::vector<int>{itemRow(kFakeKind, 1)});
    key(VK_DOWN, VK_MENU);
    EXPECT_EQ(names(fakeSet(templates())), (QStringList{"2", "3", "1"}));
    EXPECT_FALSE(enabled(ID_COND_DOWN));
    key(VK_DOWN, VK_MENU);
    EXPECT_EQ(names(fakeSet(templates())), (QStringList{"2", "3", "1"}));
    // Exchanging orders must leave them as 1, 2, 3 without gaps or doubles, as the end checks in
    // MoveSelection rely on it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fakeSet(templates())->GetItem(i)->GetOrder(), i + 1);

    // The fake set is the last: up takes it over its neighbour with its rows and state.
    const int group = groupOf(kFakeKind);
    // The set stands last, so down must be off for it and up has a neighbour to pass.
    ASSERT_EQ(group, templates()->GetCount() - 1);
    const int neighbourKind = templates()->GetItem(group - 1)->GetID();
    clickRow(setRow(kFakeKind));
    // Folded before the move, so that the fold state can be seen to travel with the set.
    key(VK_LEFT);
    EXPECT_FALSE(enabled(ID_COND_DOWN));
    key(VK_UP, VK_MENU);
    EXPECT_EQ(groupOf(kFakeKind), group - 1);
    EXPECT_EQ(templates()->GetItem(group)->GetID(), neighbourKind);
    // Kind, fold state and item count are checked in the model as well, since sorting the
    // collection alone would leave them with the neighbour.
    EXPECT_EQ(view()->rowModel().KindOf(group - 1), kFakeKind);
    EXPECT_FALSE(view()->rowModel().IsExpanded(group - 1));
    EXPECT_EQ(view()->rowModel().ItemCountOf(group - 1), 3);
    EXPECT_EQ(selected(), std::vector<int>{setRow(kFakeKind)});
    EXPECT_EQ(rowCount(), view()->rowModel().RowCount());
}

// Checks levels on one item, then on a mixed selection, and the use flag on items in different
// states.
TEST_F(EditTest, LevelKeysAndTheUseCommandChangeEachSelectedItem)
{
    open(3);
    // Fetches the item from the collection at each call, so the checks read the stored state.
    auto item = [](int i) { return static_cast<CoConditionItem*>(fakeSet(templates())->GetItem(i)); };
    item(1)->SetIsUse(FALSE);
    clickRow(itemRow(kFakeKind, 0));
    // The key's digit is one above the level: Ctrl+3 sets level 2. Going down from 3 makes each
    // key change something.
    for (const auto& [vk, level] : {std::pair{'3', 2}, std::pair{'2', 1}, std::pair{'1', 0}}) {
        key(UINT(vk), VK_CONTROL);
        EXPECT_EQ(item(0)->GetLevel(), level);
        // All three entries are asked, so a mark left behind on the old level would show.
        for (int l = 0; l < 3; ++l)
            EXPECT_EQ(checked(ID_COND_LEVEL0 + UINT(l)), l == level) << l;
    }
    EXPECT_TRUE(checked(ID_COND_USE));
    clickRow(itemRow(kFakeKind, 1), true);
    clickRow(setRow(kFakeKind), true);
    key('3', VK_CONTROL);
    EXPECT_EQ(item(0)->GetLevel(), 2);
    EXPECT_EQ(item(1)->GetLevel(), 2);
    // The third item is not selected and keeps level 0.
    EXPECT_EQ(item(2)->GetLevel(), 0);
    // Several selected: no radio mark; the use flag flips item by item.
    EXPECT_FALSE(checked(ID_COND_LEVEL2));
    run(ID_COND_USE);
    // Item 0 was in use and item 1 was not, so one flip exchanges them; item 2 is untouched.
    EXPECT_FALSE(item(0)->GetIsUse());
    EXPECT_TRUE(item(1)->GetIsUse());
    EXPECT_TRUE(item(2)->GetIsUse());
    // Only set rows: the entries are off.
    clickRow(setRow(kFakeKind));
    EXPECT_FALSE(enabled(ID_COND_LEVEL0));
    EXPECT_FALSE(enabled(ID_COND_USE));
}

// Goes through selections and compares the entries' texts and marks with what the commands would
// do to them.
TEST_F(EditTest, TheDeleteAndUseEntriesNameWhatTheyWouldDo)
{
    open(3);
    static_cast<CoConditionItem*>(fakeSet(templates())->GetItem(1))->SetIsUse(FALSE);
    const QString useOff = QStringLiteral("使用しない(&U)"), useOn = QStringLiteral("使用する(&U)"),
                  flip = QStringLiteral("使用有無の反転");
    const QString items = QStringLiteral("条件アイテムの削除\tDelete");
    struct Case {
        std::vector<int> rows; // items of the fake set; -1 is its set row
        QString use;
        bool useChecked;
    };
    // The last case selects the set row with one item in use. The set row is not counted, so the
    // entry reads and is marked as for the item alone.
    const Case cases[] = {{{0}, useOff, true},     {{1}, useOn, false},     {{0, 1}, flip, false},
                          {{1, 2}, flip, false}, {{-1, 0}, useOff, true}};
    for (const Case& c : cases) {
        bool first = true;
        for (int i : c.rows) {
            // The first click replaces the selection left by the case before; the later ones
            // extend it.
            clickRow(i < 0 ? setRow(kFakeKind) : itemRow(kFakeKind, i), !first);
            first = false;
        }
        EXPECT_EQ(menuText(ID_COND_USE), c.use) << c.rows.size() << " " << c.rows.back();
        EXPECT_EQ(checked(ID_COND_USE), c.useChecked) << c.rows.back();
        EXPECT_EQ(menuText(ID_COND_DELETE), items);
    }
    // A set row alone names the set once its module is gone.
    clickRow(setRow(kFakeKind));
    EXPECT_FALSE(enabled(ID_COND_DELETE));
    templates()->SetIsUseAt(groupOf(kFakeKind), FALSE);
    EXPECT_TRUE(enabled(ID_COND_DELETE));
    EXPECT_EQ(menuText(ID_COND_DELETE), QStringLiteral("条件セットの削除\tDelete"));
}

// Compares the entry with its expected text and with the roster's own, before, during and after a
// calculation.
TEST_F(EditTest, TheAutomaticSchedulingEntrySaysStopWhileACalculationRuns)
{
    open(1);
    const auto rosterText = [this] {
        return frame()->commandState(mesk5::ID_AUTO_SCHEDULE).text().value_or(QString());
    };
    EXPECT_EQ(menuText(ID_COND_AUTO_SCHEDULE), QStringLiteral("自動スケジュール(&A)\tF5"));
    EXPECT_EQ(menuText(ID_COND_AUTO_SCHEDULE), rosterText());
    // Sets only the state the entries ask for; no calculation is started.
    service()->SetCalculating(TRUE);
    EXPECT_EQ(menuText(ID_COND_AUTO_SCHEDULE), QStringLiteral("停止(&A)\tF5"));
    EXPECT_EQ(menuText(ID_COND_AUTO_SCHEDULE), rosterText());
    EXPECT_EQ(enabled(ID_COND_AUTO_SCHEDULE), frame()->commandState(mesk5::ID_AUTO_SCHEDULE).enabled());
    service()->SetCalculating(FALSE);
    EXPECT_EQ(menuText(ID_COND_AUTO_SCHEDULE), QStringLiteral("自動スケジュール(&A)\tF5"));
    EXPECT_EQ(menuText(ID_COND_AUTO_SCHEDULE), rosterText());
}

// Checks that a click inside the box and the arrow keys fold the set, while a click beside the box
// does not.
TEST_F(EditTest, ClickOnTheExpandBoxAndKeysFoldASet)
{
    open(2);
    const int row = setRow(kFakeKind);
    const int rows = rowCount();
    clickRow(row);
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessage(list(), LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
    const int side = view()->rowHeight();
    // The box begins at the left edge of column 4 and is as wide as a row is high, so half a side
    // in each direction hits its middle.
    const int boxX = r.left + ConditionRowPainter::defaultColumns()[4].left + side / 2, boxY = r.top + side / 2;
    uitest::click(list(), boxX, boxY);
    app->runIdle();
    // Folding hides the set's two items, so the list is shorter by two rows.
    EXPECT_EQ(rowCount(), rows - 2);
    uitest::click(list(), boxX, boxY);
    app->runIdle();
    EXPECT_EQ(rowCount(), rows);
    // A click beside the box leaves the set as it is.
    uitest::click(list(), boxX + side, boxY);
    app->runIdle();
    EXPECT_EQ(rowCount(), rows);
    key(VK_LEFT);
    EXPECT_EQ(rowCount(), rows - 2);
    key(VK_RIGHT);
    EXPECT_EQ(rowCount(), rows);
    // Typed letters and Ctrl+A: every row selected, letters move nothing.
    key('A', VK_CONTROL);
    EXPECT_EQ(int(selected().size()), rows);
    clickRow(row);
    // Sent straight to the list, whose own type-ahead would otherwise look for a row beginning
    // with the letter.
    SendMessage(list(), WM_CHAR, 'x', 0);
    EXPECT_EQ(selected(), std::vector<int>{row});
}

TEST_F(EditTest, OnlyTheTextAndMemoColumnsCanBeResized)
{
    open(0);
    // The header asks through this notification before a column is dragged, and a nonzero answer
    // refuses. Columns 0 to 3 must therefore answer 1, and 4 and 5 answer 0.
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(listtabtest::headerAnswer(*view(), HDN_BEGINTRACK, column), column >= 4 ? 0 : 1) << column;
}

// Takes the plain fixture, since open() in the other one starts a ward that can be written to. The
// item is added straight to the collection, not through the window.
TEST_F(ConditionTest, ReadOnlyWardOffersNoChangeAndOpensEditorsReadOnly)
{
    startWithWard(true);
    ASSERT_TRUE(service()->IsReadOnly());
    addFakeKind();
    CoItem* made = nullptr;
    static_cast<CoCollection*>(templates()->GetByID(kFakeKind))->AddNew(&made);
    openWindow();
    doc()->SetMode(CConditionDocument::ModeTemplate);
    clickRow(itemRow(kFakeKind, 0));
    for (UINT id : {ID_COND_ADD, ID_COND_DELETE, ID_COND_CUT, ID_COND_PASTE, ID_COND_UP, ID_COND_DOWN,
                    ID_COND_LEVEL0, ID_COND_USE, ID_COND_APPLY_TEMPLATE, ID_COND_EXTRACT})
        EXPECT_FALSE(enabled(id)) << id;
    // Modify and copy stay on, as they can be used without changing the ward.
    EXPECT_TRUE(enabled(ID_COND_MODIFY));
    EXPECT_TRUE(enabled(ID_COND_COPY));
    const int count = rowCount();
    // The keys are sent although their entries are off, and row count and level must not change.
    key(VK_DELETE);
    key('3', VK_CONTROL);
    key(VK_INSERT);
    EXPECT_EQ(rowCount(), count);
    EXPECT_EQ(static_cast<CoConditionItem*>(made)->GetLevel(), 0);
    fake().editAnswer = 1;
    // Enter still opens the dialog, and it has to be told that the ward is read-only.
    key(VK_RETURN);
    ASSERT_EQ(fake().editReadOnly.size(), 1u);
    EXPECT_EQ(fake().editReadOnly[0], TRUE);
}

// A level key changes the row's level picture on screen at once: the row as the screen shows
// it after the key is the row a full repaint of the list draws.
TEST_F(EditTest, ALevelKeyRedrawsTheRowOfItsItem)
{
    open(3);
    static_cast<CoConditionItem*>(fakeSet(templates())->GetItem(0))->SetLevel(0);
    // The level was set behind the list's back, so the row is repainted before the first picture.
    InvalidateRect(list(), nullptr, TRUE);
    const int row = itemRow(kFakeKind, 0);
    clickRow(row);
    // Lets pending painting finish, takes the window's picture from the screen and cuts out the
    // row.
    const auto rowPicture = [&] {
        app->runIdle();
        const QImage shot = uitest::screenImage(condFrame()->hwnd());
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessage(list(), LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
        POINT corner{r.left, r.top};
        // The row's corner goes from list coordinates to the screen and then relative to the
        // frame's corner, where the picture starts.
        ClientToScreen(list(), &corner);
        RECT w{};
        GetWindowRect(condFrame()->hwnd(), &w);
        return shot.copy(corner.x - w.left, corner.y - w.top, r.right - r.left, r.bottom - r.top);
    };
    QImage last = rowPicture();
    for (const auto& [vk, level] : {std::pair{'3', 2}, std::pair{'2', 1}, std::pair{'1', 0}}) {
        SCOPED_TRACE(level);
        key(UINT(vk), VK_CONTROL);
        ASSERT_EQ(static_cast<CoConditionItem*>(fakeSet(templates())->GetItem(0))->GetLevel(), level);
        // Taken before the list is invalidated, so it shows what the key alone has redrawn.
        const QImage keyed = rowPicture();
        InvalidateRect(list(), nullptr, TRUE);
        const QImage repainted = rowPicture();
        // If two levels looked alike, the comparison below would hold even without a redraw, so
        // the pictures must first differ.
        EXPECT_NE(repainted, last) << "another level, another picture";
        EXPECT_EQ(keyed, repainted);
        last = repainted;
    }
}

} // namespace
} // namespace conditionedittest
} // namespace condwintest
