// The interval dialogs run through Edit: what they show and save, their checks, which changes
// mark the item, the smallest interval and the advice on rosters worked out by hand, and the
// advanced dialog with its Memo.
#include "SequenceDialogFixture.h"

#include "plugins/conditions/Sorvil/DutyIntervalDlg.h"
#include "plugins/conditions/Sorvil/DutyIntervalSet.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace seqtest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace intervaldialogtest {
namespace {

using D = DutyIntervalDlg;
// SetUp gives the set this ID, and the help requests recorded in the last test must carry the same
// number.
constexpr int kKind = 9;

// Each test starts from one set holding one item: night to night, at least 2 days apart, unmarked.
// The tests change the item through setItem or through the dialog, and the roster through
// clearRows and writeRow.
class IntervalDialogTest : public SequenceDialogTest
{
  protected:
    // The item is taken out of the set as a bare pointer, so the set has to stay alive as long as
    // a test uses the item.
    void SetUp() override
    {
        SequenceDialogTest::SetUp();
        set = makeSet<DutyIntervalSet>();
        set->SetID(kKind);
        item = static_cast<DutyIntervalItem*>(set->GetItem(0));
        setItem({night}, {night}, 2);
    }
    // Puts the item into a known state. The mark is cleared last, after the setters and BuildName,
    // so that a question on Cancel can only come from what was done in the dialog.
    void setItem(std::vector<std::int32_t> from, std::vector<std::int32_t> to, int width)
    {
        item->SetFromDuties(from);
        item->SetToDuties(to);
        item->SetDutyWidth(width);
        item->BuildName();
        item->SetModified(0);
    }
    // Blanks the three rows the cases may use. The string is longer than the longest roster
    // written here, so nothing of an earlier case stays behind in a row or in a second staff
    // member's row.
    void clearRows()
    {
        for (int n = 0; n < 3; ++n)
            writeRow(n, QStringLiteral("・・・・・・・・・"));
    }
    // What 表示 says with these duty lists on the screen.
    std::vector<QString> shownFor(const std::vector<int>& from, const std::vector<int>& to)
    {
        // Filled from inside the dialog step and returned once edit is over, because the balloons
        // have to be read while the dialog is still open.
        std::vector<QString> shown;
        edit(*item, false, {[&](HWND dlg) {
            // The lists are changed on the screen only. The item keeps its own duties, so a result
            // that follows these lists shows that the button reads the dialog and not the item.
            putLists(dlg, from, to);
            clickItem(dlg, D::IDC_SHOW);
            shown = dtest::balloonTexts(dlg, D::IDC_INFO);
            // Cancel may ask about the changed lists; this answer lets the dialog close, so that
            // edit can return.
            messages.answer = IDOK;
            clickItem(dlg, IDCANCEL);
        }});
        return shown;
    }
    // The duty lists of the open dialog hold these duties.
    static void putLists(HWND dlg, const std::vector<int>& from, const std::vector<int>& to)
    {
        // The pairs hold pointers, so the two duty vectors are not copied; they only need to live
        // until the loop ends.
        for (const auto& [id, duties] :
             {std::pair{int(D::IDC_FROM), &from}, std::pair{int(D::IDC_TO), &to}}) {
            HWND list = GetDlgItem(dlg, id);
            // The list already shows the item's duties. Without the reset the new ones would be
            // added to them, and an empty vector could not produce an empty list.
            SendMessage(list, DLM_RESETLIST);
            for (const int d : *duties)
                SendMessage(list, DLM_ADDDUTY, WPARAM(d));
        }
    }

    // Owns the item below.
    CoItemPtr<DutyIntervalSet> set;
    DutyIntervalItem* item = nullptr;
};

TEST_F(IntervalDialogTest, TheListsAndDaysShowAndOkSavesThemWithTheNameText)
{
    // Different duties in the two lists, and a width other than the fixture's 2, so that swapped
    // lists or a stale value would be noticed.
    setItem({night}, {evening}, 3);
    const BOOL result = edit(*item, false, {[&](HWND dlg) {
        EXPECT_EQ(dutiesOf(dlg, D::IDC_FROM), std::vector<int>{night});
        EXPECT_EQ(dutiesOf(dlg, D::IDC_TO), std::vector<int>{evening});
        EXPECT_EQ(text(dlg, D::IDC_WIDTH), QStringLiteral("3"));
        // Two characters at most, so 99 is the largest number of days that can be typed.
        EXPECT_EQ(SendDlgItemMessage(dlg, D::IDC_WIDTH, EM_GETLIMITTEXT, 0, 0), 2);
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        uitest::screenImage(dlg);
        const QImage shot = uitest::screenImage(dlg);
        dtest::keepPicture(shot, QStringLiteral("interval-item"));
        // The system colours are read at run time, so the check follows the colours in force. A
        // live button has its caption in the button text colour; for a grey one no pixel of that
        // colour is expected.
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
        EXPECT_GT(inkIn(shot, dlg, D::IDC_SHOW, ink, face), 0);
        // The days field is an edit box, so it is measured with the window colours instead of the
        // button colours.
        EXPECT_GT(inkIn(shot, dlg, D::IDC_WIDTH, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)), 0);
        // All staff are taken: the staff buttons are grey.
        EXPECT_EQ(inkIn(shot, dlg, 5013, ink, face), 0);
        // All three inputs get values other than those shown, so each expectation after OK proves
        // a value that was really written back.
        chooseDuties(dlg, D::IDC_FROM, {evening});
        chooseDuties(dlg, D::IDC_TO, {night, day});
        typeInto(dlg, D::IDC_WIDTH, QStringLiteral("4"));
        clickItem(dlg, IDOK);
    }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(item->GetFromDuties(), DutyIntervalItem::Ids{evening});
    // The order of choosing is kept: night before day, here and in the name.
    EXPECT_EQ(item->GetToDuties(), (DutyIntervalItem::Ids{night, day}));
    EXPECT_EQ(item->GetDutyWidth(), 4);
    // The name holds the duty IDs inside Duty tags, not their captions. Several duties of one list
    // share a tag, separated by commas, and the new width of 4 follows.
    EXPECT_EQ(item->GetName(), QStringLiteral("<Duty>%1</Duty>と<Duty>%2,%3</Duty>の間隔を 4日あける")
                                   .arg(evening)
                                   .arg(night)
                                   .arg(day));
}

// A refused OK has to leave the dialog open and the item as it was; an accepted one closes the
// dialog and saves.
TEST_F(IntervalDialogTest, OkChecksBothListsAndTheSmallestWidth)
{
    struct Case
    {
        const char* what;
        std::vector<int> from, to;
        // Kept as text, since an empty field has to be typed as well as numbers.
        QString width;
        // The balloons in any order: both sides are sorted before they are compared.
        std::vector<QString> expected;
        // The one control refused, whose neighbours its balloon leaves in sight; 0: none (the
        // days field sits between its labels, the lists and the row below: no place is clear).
        int at;
    };
    const QString notChosen = QStringLiteral("未選択です");
    const QString tooSmall = QStringLiteral("間隔の最小は２日です");
    // The last case breaks all three rules at once and expects three balloons, so the checks must
    // not stop at the first refusal. An emptied days field is refused with the same words as 1 or
    // 0.
    const Case cases[] = {
        {"all set", {night}, {night}, QStringLiteral("2"), {}, 0},
        {"no from duty", {}, {night}, QStringLiteral("2"), {notChosen}, D::IDC_FROM},
        {"no to duty", {night}, {}, QStringLiteral("5"), {notChosen}, D::IDC_TO},
        {"one day", {night}, {night}, QStringLiteral("1"), {tooSmall}, 0},
        {"empty days", {night}, {night}, QString(), {tooSmall}, 0},
        {"nothing", {}, {}, QStringLiteral("0"), {notChosen, notChosen, tooSmall}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No case types 3, so a width of 3 afterwards can only mean that nothing was saved.
        setItem({night}, {night}, 3);
        std::vector<QString> shown, covered;
        const BOOL result = edit(*item, false, {[&](HWND dlg) {
            putLists(dlg, c.from, c.to);
            typeInto(dlg, D::IDC_WIDTH, c.width);
            clickItem(dlg, IDOK);
            shown = dtest::balloonTexts(dlg, D::IDC_INFO);
            // Only the cases that refuse a single list name a control here; for the others the
            // list of covered neighbours stays empty and the check below passes by itself.
            if (c.at)
                covered = dtest::coveredByBalloons(dlg, D::IDC_INFO, c.at);
            // An accepted OK has already ended the dialog. After a refusal it is still open and
            // has to be cancelled, with the question answered, before edit can return.
            if (!dialogEnded(dlg)) {
                messages.answer = IDOK;
                clickItem(dlg, IDCANCEL);
            }
        }});
        std::sort(shown.begin(), shown.end());
        std::vector<QString> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(covered, std::vector<QString>{});
        // edit gives 1 when the dialog was left by OK and 0 when it was cancelled.
        EXPECT_EQ(result, c.expected.empty() ? 1 : 0);
        // For the accepted case this is the typed 2, for the refused ones the 3 set before the
        // dialog opened.
        EXPECT_EQ(item->GetDutyWidth(), c.expected.empty() ? c.width.toInt() : 3);
    }
}

// The two kinds of change differ on Cancel: typed days are dropped without a question, while a
// chosen duty makes the dialog ask first.
TEST_F(IntervalDialogTest, TypingTheDaysAloneLeavesTheItemUnmarkedButAChosenDutyMarksIt)
{
    edit(*item, false, {[&](HWND dlg) {
        typeInto(dlg, D::IDC_WIDTH, QStringLiteral("5"));
        clickItem(dlg, IDCANCEL);
        EXPECT_TRUE(dialogEnded(dlg));
    }});
    // Checked before the second edit, because the messages add up over the whole test.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(item->GetDutyWidth(), 2);
    bool open = false;
    edit(*item, false, {[&](HWND dlg) {
        chooseDuties(dlg, D::IDC_TO, {day});
        // Answering the question with Cancel must keep the dialog open; the same Cancel button is
        // then pressed again with the answer OK, which lets it close.
        messages.answer = IDCANCEL;
        clickItem(dlg, IDCANCEL);
        open = !dialogEnded(dlg);
        messages.answer = IDOK;
        clickItem(dlg, IDCANCEL);
    }});
    EXPECT_TRUE(open);
    // One question for each of the two Cancels in the second dialog, none from the first.
    EXPECT_EQ(messages.shown.size(), 2u);
    // Leaving this way throws the chosen day duty away.
    EXPECT_EQ(item->GetToDuties(), DutyIntervalItem::Ids{night});
}

// The figure is the number of days between a from duty and the next to duty, the smallest over all
// rows. It does not depend on the item's own width.
TEST_F(IntervalDialogTest, ShowGivesTheSmallestIntervalOverAllStaff)
{
    struct Case
    {
        const char* what;
        std::vector<int> from, to;
        std::vector<QString> rows;
        int expected;
    };
    // 深日日深 has two days between the nights and gives 2. In 深・日深 the blank day ends the count, so
    // no interval is left and the figure stays at 99. In 深日・日 the night stands before the first
    // day duty, and 0 is expected. With two staff at 3 and 1, the answer is 1.
    const Case cases[] = {
        {"night to night two days apart", {night}, {night}, {QStringLiteral("深日日深")}, 2},
        {"a to duty before any from duty", {day}, {night}, {QStringLiteral("深日・日")}, 0},
        {"nothing found", {night}, {night}, {QStringLiteral("日日")}, 99},
        {"a day off closes the interval", {night}, {night}, {QStringLiteral("深・日深")}, 99},
        {"evening to night", {evening}, {night}, {QStringLiteral("準日日日深")}, 3},
        {"smallest over the staff",
         {night},
         {night},
         {QStringLiteral("深日日日深"), QStringLiteral("深日深")},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows are cleared for each case, as a shorter interval left from an earlier one would
        // win the minimum.
        clearRows();
        for (std::size_t n = 0; n < c.rows.size(); ++n)
            writeRow(int(n), c.rows[n]);
        const std::vector<QString> shown = shownFor(c.from, c.to);
        // Exactly one balloon is expected, the figure and nothing else.
        EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("期間内の最低勤務間隔は　%1　日です。").arg(c.expected)});
    }
}

// 表示 measures from a duty of one list to a duty of the other: with a list empty it says which,
// as OK does, instead of 99 days (no to duty ever closes an interval) or 0 (every to duty does).
TEST_F(IntervalDialogTest, ShowWithAListEmptySaysWhichIsMissing)
{
    struct Case
    {
        const char* what;
        std::vector<int> from, to;
        std::size_t missing; // lists without a duty
    };
    // Each empty list gets its own balloon with the same words, so only their number tells the
    // cases apart: two for no duty at all, one otherwise.
    const Case cases[] = {
        {"no duty at all", {}, {}, 2},
        {"no to duty", {night}, {}, 1},
        {"no from duty", {}, {night}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearRows();
        // This row does hold a night to night interval of 2, so the refusal comes from the empty
        // list and not from an empty roster.
        writeRow(0, QStringLiteral("深日日深"));
        const std::vector<QString> shown = shownFor(c.from, c.to);
        // The round brackets matter: they build a vector of that many equal texts.
        EXPECT_EQ(shown, std::vector<QString>(c.missing, QStringLiteral("未選択です")));
    }
}

// The advice depends on how many intervals keep the item's 2 days, how many are shorter, and the
// condition level.
TEST_F(IntervalDialogTest, TheAdviceWeighsKeptAgainstShortIntervals)
{
    struct Case
    {
        const char* what;
        int level;
        std::vector<QString> rows;
        QString expected;
    };
    // Expected at level 0 only; the case at level 1 has a milder sentence in its place.
    const QString absolute = QStringLiteral("この設定が本当に必要か十分に検討する必要があります\r\n");
    // Worked with night to night, 2 days. 深日日深日深 has gaps of 2 and 1: one kept, one short, so 1
    // place is reported. 深日日深日深日深 has gaps of 2, 1 and 1, and the second row 深日深日深 has 1 and 1:
    // four short in all, and the order of the suggestions changes.
    const Case cases[] = {
        {"no night",
         0,
         {QStringLiteral("日休")},
         QStringLiteral(
             "この設定は不要ではないでしょうか？\r\nお勧めの設定１：「使用する」のチェックをはずす\r\n"
             "お勧めの設定２：このアイテムを削除する\r\n")},
        {"kept once", 0, {QStringLiteral("深日日深")}, QStringLiteral("この設定は適しています\r\n\r\n\r\n")},
        {"short once", 0, {QStringLiteral("深日深")}, QString()},
        {"kept and short",
         0,
         {QStringLiteral("深日日深日深")},
         QStringLiteral("条件に適合しない箇所は1箇所でした。\r\n") + absolute +
             QStringLiteral("お勧めの設定１：日数を大きくする\r\n"
                            "お勧めの設定２：高度な設定で違反許容回数を設定する\r\n"
                            "お勧めの設定３：条件レベルを「絶対！」以外で使用する\r\n"
                            "お勧めの設定４：「使用する」のチェックをはずす\r\n")},
        {"short more often than there are nurses",
         0,
         {QStringLiteral("深日日深日深日深"), QStringLiteral("深日深日深")},
         QStringLiteral("条件に適合しない箇所は4箇所でした。\r\n") + absolute +
             QStringLiteral("お勧めの設定１：「使用する」のチェックをはずす\r\n"
                            "お勧めの設定２：この条件を削除する\r\n"
                            "お勧めの設定３：条件レベルを「絶対！」以外で使用する\r\n"
                            "お勧めの設定４：高度な設定で違反許容回数を設定する\r\n")},
        {"not absolute",
         1,
         {QStringLiteral("深日日深日深")},
         QStringLiteral("条件に適合しない箇所は1箇所でした。\r\nこの設定が必要か検討する必要があります\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearRows();
        for (std::size_t n = 0; n < c.rows.size(); ++n)
            writeRow(int(n), c.rows[n]);
        item->SetLevel(c.level);
        // Clears any mark left by setting the level, since the Cancel in this loop has no answer
        // prepared for a question.
        item->SetModified(0);
        QString advice;
        edit(*item, false, {[&](HWND dlg) {
            clickItem(dlg, D::IDC_ADVICE);
            advice = text(dlg, D::IDC_ADVICETEXT);
            clickItem(dlg, IDCANCEL);
        }});
        EXPECT_EQ(advice, c.expected);
    }
    // Not in use: nothing is written.
    QString advice;
    // The roster and level of the last case are still in place, and they did produce advice, so an
    // unchanged text shows that the button held back.
    edit(*item, false, {[&](HWND dlg) {
        SetWindowText(GetDlgItem(dlg, D::IDC_ADVICETEXT), u"前の文");
        // Takes the item out of use on the screen; the change is dropped by the Cancel below.
        clickItem(dlg, 5009);
        clickItem(dlg, D::IDC_ADVICE);
        advice = text(dlg, D::IDC_ADVICETEXT);
        messages.answer = IDOK;
        clickItem(dlg, IDCANCEL);
    }});
    EXPECT_EQ(advice, QStringLiteral("前の文"));
}

// An emptied permitted count is refused at its box, instead of being stored as 0 without a word;
// the comparison of the two counts waits until both are there.
TEST_F(IntervalDialogTest, AnEmptiedPermittedCountIsRefusedAtItsBox)
{
    const seqdlg::AdvancedIds& a = kIntervalAdvancedIds;
    const QString notEntered = QStringLiteral("未入力です");
    struct Case
    {
        const char* what;
        QString staff, total;
        std::vector<QString> refused;
    };
    const Case cases[] = {
        {"per staff emptied", QString(), QStringLiteral("3"), {notEntered}},
        {"in all emptied", QStringLiteral("2"), QString(), {notEntered}},
        {"both emptied", QString(), QString(), {notEntered, notEntered}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting counts that differ from the 2 and 5 typed later, so that the final expectations
        // cannot be met by values that were never saved.
        item->SetStaffPermit(1);
        item->SetTotalPermit(4);
        item->SetModified(0);
        std::vector<QString> shown;
        // Starts as true so that the test fails if the advanced dialog never opens and its step
        // never runs.
        bool ended = true;
        // The first step drives the interval dialog, the second the advanced dialog that button
        // 5022 opens.
        edit(*item, false,
             {[&](HWND dlg) {
                  clickItem(dlg, 5022);
                  clickItem(dlg, IDOK);
              },
              [&](HWND adv) {
                  typeInto(adv, a.staffPermit, c.staff);
                  typeInto(adv, a.totalPermit, c.total);
                  clickItem(adv, IDOK);
                  shown = dtest::balloonTexts(adv, a.info);
                  ended = dialogEnded(adv);
                  // If the emptied count was accepted there is no dialog left to type into; the
                  // expectation after edit reports it.
                  if (ended)
                      return;
                  // 2 for each person and 5 in all satisfy the comparison, so this OK closes the
                  // dialog and shows that a refusal can be put right in place.
                  typeInto(adv, a.staffPermit, QStringLiteral("2"));
                  typeInto(adv, a.totalPermit, QStringLiteral("5"));
                  clickItem(adv, IDOK);
              }});
        EXPECT_EQ(shown, c.refused);
        EXPECT_FALSE(ended);
        EXPECT_EQ(item->GetStaffPermit(), 2) << "what was typed after the refusal";
        EXPECT_EQ(item->GetTotalPermit(), 5);
    }
}

// Settings made in the advanced dialog reach the item only through both dialogs: OK there, then OK
// in the interval dialog.
TEST_F(IntervalDialogTest, TheAdvancedDialogSavesWithItsOwnIdsAndWritesTheMemo)
{
    const seqdlg::AdvancedIds& a = kIntervalAdvancedIds;
    edit(*item, false,
         {[&](HWND dlg) {
              clickItem(dlg, 5022);
              EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, 5027)));
              clickItem(dlg, seqdlg::kHelpButton);
              clickItem(dlg, IDOK);
          },
          [&](HWND adv) {
              EXPECT_EQ(text(adv, a.staffPermit), QStringLiteral("0"));
              // 2 for each person against 1 in all breaks the rule that the total may not be the
              // smaller one.
              typeInto(adv, a.staffPermit, QStringLiteral("2"));
              typeInto(adv, a.totalPermit, QStringLiteral("1"));
              // OK has not been clicked yet: Escape alone must bring up the check and leave the
              // dialog open.
              uitest::pressKey(VK_ESCAPE);
              EXPECT_EQ(
                  dtest::balloonTexts(adv, a.info),
                  std::vector<QString>{QStringLiteral("全体の回数は、\n一人当たりより大きくして下さい")});
              EXPECT_FALSE(dialogEnded(adv));
              // 3 in all is more than 2 for each person, so the final OK is accepted.
              typeInto(adv, a.totalPermit, QStringLiteral("3"));
              typeInto(adv, a.name, QStringLiteral("夜勤の間"));
              SendDlgItemMessage(adv, a.weeks, WBM_SETMASK, 0x3E3E, 0);
              clickItem(adv, a.hint);
              EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
              dtest::keepPicture(uitest::screenImage(adv), QStringLiteral("interval-advanced"));
              clickItem(adv, seqdlg::kHelpButton);
              clickItem(adv, IDOK);
          }});
    EXPECT_EQ(item->GetStaffPermit(), 2);
    EXPECT_EQ(item->GetTotalPermit(), 3);
    EXPECT_EQ(item->GetIsHint(), 1);
    EXPECT_EQ(item->GetSubName(), QStringLiteral("夜勤の間"));
    EXPECT_EQ(item->GetWeeks(), 0x3E3Eu);
    // Nothing above sets this directly; it comes with saving the advanced settings.
    EXPECT_EQ(item->GetIsHigh(), 1);
    // The Memo names the permitted counts and the weekdays, the two settings changed here that
    // limit the condition; the sub name and the hint are not mentioned.
    EXPECT_EQ(item->GetMemo(), QStringLiteral("許容回数、曜日の指定があります"));
    // One request from each dialog: Help in the advanced dialog asks for the same page as in the
    // interval dialog.
    EXPECT_EQ(helps, (std::vector<std::tuple<int, int, int>>{{18, kKind, 102}, {18, kKind, 102}}));
}

} // namespace
} // namespace intervaldialogtest
} // namespace seqtest
