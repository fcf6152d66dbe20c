// The consecutive-days-off dialogs run through Edit: what they show and save, their checks, the
// question Cancel asks even when read-only, the advanced dialog's free section, and the lowest
// counts and the advice on a roster worked out by hand.
#include "SequenceDialogFixture.h"

#include "platform/windows/Timer.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysDlg.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysSet.h"

namespace seqtest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace holidaysdialogtest {
namespace {

using D = ConsecutiveHolidaysDlg;
using A = ConsecutiveHolidaysAdvDlg;
// Given to the set as its ID in SetUp; the help test expects to get it back as the kind.
constexpr int kKind = 8;

// Each test starts from a set with one item that asks for two runs of days off, with the duty off
// as the only one that counts. Tests change the item through its settings, run the dialog with
// edit, and then read the item again. Those that need a roster call writeMonth first, whose three
// rows give counts that can be checked by hand.
class HolidaysDialogTest : public SequenceDialogTest
{
  protected:
    void SetUp() override
    {
        SequenceDialogTest::SetUp();
        set = makeSet<ConsecutiveHolidaysSet>();
        set->SetID(kKind);
        // A plain pointer into the set, which must outlive it.
        item = static_cast<ConsecutiveHolidaysItem*>(set->GetItem(0));
        ConsecutiveHolidaysItem::Settings s;
        s.duty = {off};
        s.holidaysCount = 2;
        item->SetSettings(s);
        // Cleared after the settings are written, so that the preparation is not taken for a
        // change made in the dialog.
        item->SetModified(0);
    }
    // April 2026 begins on a Wednesday: the 4th and 11th are Saturdays.
    void writeMonth()
    {
        // One character stands for one day, 30 for April. Positions count from 0, so position 3 is
        // the 4th. Each replacement puts two characters in place of two, which keeps every later
        // day where it was.
        const QString days = QStringLiteral("日").repeated(30);
        QString a = days, b = days, c = days;
        a.replace(3, 2, QStringLiteral("休休"));  // 4-5: a weekend pair
        b.replace(10, 2, QStringLiteral("休休")); // 11-12: a weekend pair
        b.replace(19, 2, QStringLiteral("休休")); // 20-21
        c.replace(7, 2, QStringLiteral("休休"));  // 8-9
        writeRow(0, a);
        writeRow(1, b);
        // The rows now hold 1, 2 and 1 pairs, of which 1, 1 and 0 fall on a weekend. The tests of
        // the counts and of the advice build on these numbers.
        writeRow(2, c);
    }
    // Runs the dialog once: act makes the changes, OK is clicked and the balloons are read. An
    // empty result means that OK was accepted, and then the item keeps the new values for the next
    // call. After a refusal the dialog is closed with Cancel, whose question is answered in
    // advance, and the item stays as it was.
    std::vector<QString> balloonsOnOk(const std::function<void(HWND)>& act)
    {
        std::vector<QString> shown;
        edit(*item, false, {[&](HWND dlg) {
            act(dlg);
            clickItem(dlg, IDOK);
            shown = dtest::balloonTexts(dlg, D::IDC_INFO);
            if (!dialogEnded(dlg)) {
                messages.answer = IDOK;
                clickItem(dlg, IDCANCEL);
            }
        }});
        return shown;
    }

    CoItemPtr<ConsecutiveHolidaysSet> set;
    ConsecutiveHolidaysItem* item = nullptr;
};

TEST_F(HolidaysDialogTest, TheCountsAndDutiesAreShownAndSaved)
{
    ConsecutiveHolidaysItem::Settings s = item->settings();
    s.weekEndHolidays = 1;
    s.weekEndHolidaysCount = 1;
    item->SetSettings(s);
    item->SetModified(0);
    const BOOL result = edit(*item, false, {[&](HWND dlg) {
        EXPECT_EQ(text(dlg, D::IDC_COUNT), QStringLiteral("2"));
        EXPECT_TRUE(isOn(dlg, D::IDC_WEEKEND));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, D::IDC_WEEKENDCOUNT)));
        // The label repeats the count: at most two weekend runs can be asked for out of two.
        EXPECT_EQ(text(dlg, D::IDC_WEEKENDOF), QStringLiteral("2回のうち"));
        EXPECT_EQ(dutiesOf(dlg, D::IDC_DUTY), std::vector<int>{off});
        // The weekend count follows the typed count at once.
        typeInto(dlg, D::IDC_COUNT, QStringLiteral("3"));
        EXPECT_EQ(text(dlg, D::IDC_WEEKENDOF), QStringLiteral("3回のうち"));
        typeInto(dlg, D::IDC_WEEKENDCOUNT, QStringLiteral("2"));
        chooseDuties(dlg, D::IDC_DUTY, {off, evening});
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("holidays-item"));
        clickItem(dlg, IDOK);
    }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(item->settings().holidaysCount, 3);
    EXPECT_EQ(item->settings().weekEndHolidaysCount, 2);
    EXPECT_EQ(item->settings().duty, (ConsecutiveHolidaysItem::Ids{off, evening}));
    // The name is built from the saved numbers, 3 runs of which 2 on weekends.
    EXPECT_EQ(item->GetName(), QStringLiteral("3回連休をつける、但しそのうち2回は土日の連休にする"));
    EXPECT_EQ(item->GetIsHigh(), 0);
    // Unchecking the weekend box disables its fields.
    edit(*item, false, {[&](HWND dlg) {
        // The first run saved the box ticked, so one click unticks it.
        clickItem(dlg, D::IDC_WEEKEND);
        for (const int id : {int(D::IDC_WEEKENDCOUNT), int(D::IDC_WEEKENDOF), int(D::IDC_WEEKENDLABEL)})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        clickItem(dlg, IDOK);
    }});
    EXPECT_EQ(item->settings().weekEndHolidays, 0);
    EXPECT_EQ(item->settings().weekEndHolidaysCount, 2); // kept whatever the box says
}

TEST_F(HolidaysDialogTest, FaultyCountsAndAnEmptyDutyListAreReported)
{
    struct Case
    {
        const char* what;
        QString count;
        bool weekend;
        QString weekendCount;
        bool noDuty;
        // The balloons in the order they are read; an empty list means that OK closes the dialog.
        std::vector<QString> expected;
    };
    // The upper bound in the weekend message is the typed count, 3 in these cases, so 4 and 0 get
    // the same text. Full-width digits are read as numbers: ３ with ２ is a valid pair.
    const Case cases[] = {
        {"no duty", QStringLiteral("2"), false, QString(), true, {QStringLiteral("未選択です")}},
        {"no count", QString(), false, QString(), false, {QStringLiteral("未入力です")}},
        {"count 0",
         QStringLiteral("0"),
         false,
         QString(),
         false,
         {QStringLiteral("１以上の数を入力して下さい。")}},
        {"weekend count missing",
         QStringLiteral("3"),
         true,
         QString(),
         false,
         {QStringLiteral("未入力です")}},
        {"weekend count above the count",
         QStringLiteral("3"),
         true,
         QStringLiteral("4"),
         false,
         {QStringLiteral("1 以上 3 以下の数を入力して下さい。")}},
        {"weekend count 0",
         QStringLiteral("3"),
         true,
         QStringLiteral("0"),
         false,
         {QStringLiteral("1 以上 3 以下の数を入力して下さい。")}},
        {"weekend count unchecked", QStringLiteral("3"), false, QStringLiteral("9"), false, {}},
        // The count's balloon alone: the weekend count has no range to be in.
        {"count 0 with the weekend",
         QStringLiteral("0"),
         true,
         QStringLiteral("1"),
         false,
         {QStringLiteral("１以上の数を入力して下さい。")}},
        {"full-width digits", QStringLiteral("３"), true, QStringLiteral("２"), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shown = balloonsOnOk([&](HWND dlg) {
            typeInto(dlg, D::IDC_COUNT, c.count);
            // The click toggles the box, so it ticks it only if the item starts with it off.
            // Refused cases leave the item alone, and the accepted one before the last has the box
            // off. The last case saves it ticked; a case added after it would have to allow for
            // that.
            if (c.weekend)
                clickItem(dlg, D::IDC_WEEKEND);
            // The text is set directly because the field is disabled while the weekend box is off,
            // and the unchecked case still needs a 9 in it. That 9 must raise no balloon.
            SetWindowText(GetDlgItem(dlg, D::IDC_WEEKENDCOUNT),
                          reinterpret_cast<LPCWSTR>(c.weekendCount.utf16()));
            if (c.noDuty)
                chooseDuties(dlg, D::IDC_DUTY, {});
        });
        EXPECT_EQ(shown, c.expected);
    }
}

TEST_F(HolidaysDialogTest, CancelAsksEvenWhenReadOnlyButThePerStaffBoxIsNoChange)
{
    EXPECT_EQ(edit(*item, false, {[&](HWND dlg) {
                  // Switching to the view per person enables control 1006 but alters no setting,
                  // so the Cancel that follows must close without a question.
                  clickItem(dlg, 5011);
                  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 1006)));
                  clickItem(dlg, IDCANCEL);
              }}),
              0);
    EXPECT_TRUE(messages.shown.empty());
    messages.answer = IDOK;
    EXPECT_EQ(edit(*item, true, {[&](HWND dlg) {
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
                  // Read-only the field takes no typing; a change that reaches the item anyway
                  // still makes Cancel ask.
                  typeInto(dlg, D::IDC_COUNT, QStringLiteral("5"));
                  EXPECT_EQ(text(dlg, D::IDC_COUNT), QStringLiteral("2"));
                  // Setting the text directly gets past the read-only state that stopped the
                  // typing, and the dialog takes the 5 as a change.
                  SetDlgItemText(dlg, D::IDC_COUNT, u"5");
                  clickItem(dlg, IDCANCEL);
              }}),
              0);
    // An assertion that ends the test, since the next line reads the first message.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));
    // The question was answered with OK, so the dialog closed and the 5 was dropped.
    EXPECT_EQ(item->settings().holidaysCount, 2);
}

// Looking at the advanced settings is no change: only a change made there makes Cancel ask.
TEST_F(HolidaysDialogTest, TheAdvancedDialogLeftWithoutAChangeLetsCancelCloseSilently)
{
    // The number of questions is 1 only where something was really changed in the advanced dialog.
    const struct
    {
        const char* what;
        bool perStaff;
        bool tickHint;
        std::size_t questions;
    } cases[] = {
        {"everybody, looked at", false, false, 0},
        {"one nurse, looked at", true, false, 0},
        {"everybody, the hint ticked", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in both directions, because the item is shared by the cases and the third must count
        // everybody again after the second did not.
        item->SetAllStaffs(c.perStaff ? 0 : 1);
        if (c.perStaff)
            item->SetStaffTarget(nurses[0], CoConditionItem::TargetIncluded);
        item->SetModified(0);
        // Messages pile up from case to case; without this the count at the end would include
        // earlier questions.
        messages.shown.clear();
        messages.answer = IDOK;
        EXPECT_EQ(edit(*item, false,
                       {[&](HWND dlg) {
                            // Opens the advanced dialog and comes back only when the second step
                            // has closed it, so the Cancel below meets whatever that step handed
                            // over.
                            clickItem(dlg, 1004);
                            clickItem(dlg, IDCANCEL);
                            EXPECT_TRUE(dialogEnded(dlg));
                        },
                        [&](HWND adv) {
                            if (c.tickHint)
                                clickItem(adv, A::IDC_HINT);
                            // Left by OK on purpose: the advanced settings are taken over even if
                            // nobody touched them, and that alone must not count as a change.
                            clickItem(adv, IDOK);
                        }}),
                  0);
        EXPECT_EQ(messages.shown.size(), c.questions);
        // The tick reached only the dialog's copy, so Cancel leaves the item without the hint in
        // the third case too.
        EXPECT_EQ(item->GetIsHint(), 0);
    }
}

TEST_F(HolidaysDialogTest, TheAdvancedDialogKeepsTheFreeSectionAndTheBorderRule)
{
    edit(*item, false,
         {[&](HWND dlg) {
              // Typed but not yet saved. The advanced dialog has to work with this 3 and not with
              // the stored 2.
              typeInto(dlg, D::IDC_COUNT, QStringLiteral("3"));
              clickItem(dlg, 1004);
              // Checked after the advanced dialog has returned: the settings made there show the
              // icon at once.
              EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, 5020)));
              clickItem(dlg, IDOK);
          },
          [&](HWND adv) {
              EXPECT_FALSE(isOn(adv, A::IDC_FREE));
              EXPECT_FALSE(IsWindowEnabled(GetDlgItem(adv, A::IDC_FREECOUNT)));
              EXPECT_TRUE(isOn(adv, A::IDC_COUNTBORDER));
              // The count was carried over from the item dialog: spreading is possible.
              EXPECT_TRUE(IsWindowEnabled(GetDlgItem(adv, A::IDC_SPREAD)));
              clickItem(adv, A::IDC_FREE);
              EXPECT_TRUE(IsWindowEnabled(GetDlgItem(adv, A::IDC_BEFORE)));
              // One more than the 3 runs there are, to provoke the range message.
              typeInto(adv, A::IDC_FREECOUNT, QStringLiteral("4"));
              clickItem(adv, IDOK);
              // The first balloon is for the 4, outside 1 to 3; the other two are for duties not
              // chosen yet.
              std::vector<QString> expected{QStringLiteral("1 以上 3 以下の数を入力して下さい。"),
                                            QStringLiteral("未選択です"), QStringLiteral("未選択です")};
              EXPECT_EQ(dtest::balloonTexts(adv, A::IDC_INFO), expected);
              // Esc does what OK does.
              uitest::pressKey(VK_ESCAPE);
              // Esc ran the same checks and was refused as well, so the dialog is still open for
              // the corrections.
              EXPECT_FALSE(dialogEnded(adv));
              typeInto(adv, A::IDC_FREECOUNT, QStringLiteral("2"));
              chooseDuties(adv, A::IDC_BEFORE, {night});
              // The refusal's balloons, which stand together over the dialog, are gone by then.
              testClock().advance(5000);
              // The border rule was on when the dialog opened; this choice turns it off and is
              // saved as a countBorder of 0.
              clickItem(adv, A::IDC_NOBORDER);
              EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
              dtest::keepPicture(uitest::screenImage(adv), QStringLiteral("holidays-advanced"));
              clickItem(adv, IDOK);
          }});
    const ConsecutiveHolidaysItem::Settings& s = item->settings();
    // OK in the advanced dialog and then in the item dialog brought all of it to the item, the
    // count from the one and the free section from the other.
    EXPECT_EQ(s.holidaysCount, 3);
    EXPECT_EQ(s.freeHolidayCount, 2);
    EXPECT_EQ(s.forbidDuty1, ConsecutiveHolidaysItem::Ids{night});
    EXPECT_EQ(s.countBorder, 0);
    EXPECT_EQ(item->GetIsHigh(), 1);
    // The memo is made from the free count of 2, and the item is now marked as having advanced
    // settings.
    EXPECT_EQ(item->GetMemo(), QStringLiteral("2回フリー連休をつける"));

    // Unchecking the free section resets it; a count of 1 cannot spread.
    edit(*item, false,
         {[&](HWND dlg) {
              // With a single run there is nothing to spread over the period, which is why the
              // spread box is disabled further down.
              typeInto(dlg, D::IDC_COUNT, QStringLiteral("1"));
              clickItem(dlg, 1004);
              clickItem(dlg, IDOK);
          },
          [&](HWND adv) {
              EXPECT_TRUE(isOn(adv, A::IDC_FREE));
              EXPECT_FALSE(IsWindowEnabled(GetDlgItem(adv, A::IDC_SPREAD)));
              clickItem(adv, A::IDC_FREE);
              // Unticking puts the field back to 1 and empties the duties at once, but what gets
              // saved is a free count of 0, as checked below.
              EXPECT_EQ(text(adv, A::IDC_FREECOUNT), QStringLiteral("1"));
              EXPECT_TRUE(dutiesOf(adv, A::IDC_BEFORE).empty());
              // Puts the border rule back as well, so that no advanced setting is left and the
              // mark on the item goes away.
              clickItem(adv, A::IDC_COUNTBORDER);
              clickItem(adv, IDOK);
          }});
    EXPECT_EQ(item->settings().freeHolidayCount, 0);
    EXPECT_TRUE(item->settings().forbidDuty1.empty());
    EXPECT_EQ(item->GetIsHigh(), 0);
}

TEST_F(HolidaysDialogTest, ShowGivesTheLowestCountsOfTheRoster)
{
    writeMonth();
    std::vector<QString> shown;
    edit(*item, false, {[&](HWND dlg) {
        clickItem(dlg, D::IDC_SHOW);
        shown = dtest::balloonTexts(dlg, D::IDC_INFO);
        clickItem(dlg, IDCANCEL);
    }});
    // The wide spaces at the line ends and the line breaks belong to the text, since the balloon
    // is compared as a whole.
    const QString lowest = QStringLiteral(
        "期間内の最低連休回数は %1 回です。　　　\r\n期間内の最低土日連休回数は %2 回です。　\r\n"
        "期間内の最低フリー連休回数は %3 回です。");
    // Each number is the lowest over the three nurses: pairs 1, 2, 1 give 1, weekend pairs 1, 1, 0
    // give 0. The free count comes to 1 here too.
    EXPECT_EQ(shown, std::vector<QString>{lowest.arg(1).arg(0).arg(1)});
    // One nurse without a pair: nothing anywhere.
    writeRow(2, QStringLiteral("日").repeated(30));
    edit(*item, false, {[&](HWND dlg) {
        clickItem(dlg, D::IDC_SHOW);
        shown = dtest::balloonTexts(dlg, D::IDC_INFO);
        clickItem(dlg, IDCANCEL);
    }});
    // The third row has no day off any more, so its 0 pulls down every lowest count, whatever the
    // other two have.
    EXPECT_EQ(shown, std::vector<QString>{lowest.arg(0).arg(0).arg(0)});
}

// Without a duty there is nothing to count: 表示 says what is missing, as the other kinds' 表示
// and OK do, instead of counts of 0.
TEST_F(HolidaysDialogTest, ShowWithoutADutySaysWhatIsMissing)
{
    // The roster does have pairs, so the message below comes from the empty duty list and not from
    // an empty roster.
    writeMonth();
    std::vector<QString> shown;
    edit(*item, false, {[&](HWND dlg) {
        SendDlgItemMessage(dlg, D::IDC_DUTY, DLM_RESETLIST, 0, 0);
        clickItem(dlg, D::IDC_SHOW);
        shown = dtest::balloonTexts(dlg, D::IDC_INFO);
        // Emptying the duty list is a change, so Cancel asks and needs an answer to close.
        messages.answer = IDOK;
        clickItem(dlg, IDCANCEL);
    }});
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("未選択です")});
}

// 表示, the advice and the check count the same people: a nurse the item leaves out does not
// bring the lowest count below what everyone it counts meets.
TEST_F(HolidaysDialogTest, ShowAndTheAdviceCountTheStaffTheCheckCounts)
{
    writeMonth(); // pairs: 1, 2, 1
    // Only the second nurse is counted, the one with two pairs. With the other two included the
    // lowest count would be 1 and the advice would report people who fall short.
    item->SetAllStaffs(0);
    item->SetStaffTarget(nurses[0], CoConditionItem::TargetExcluded);
    item->SetStaffTarget(nurses[1], CoConditionItem::TargetIncluded);
    item->SetStaffTarget(nurses[2], CoConditionItem::TargetExcluded);
    std::vector<QString> shown;
    QString advice;
    edit(*item, false, {[&](HWND dlg) {
        typeInto(dlg, D::IDC_COUNT, QStringLiteral("2"));
        clickItem(dlg, D::IDC_SHOW);
        shown = dtest::balloonTexts(dlg, D::IDC_INFO);
        // The advice button; its text is read from control 5030 and not from a balloon.
        clickItem(dlg, 5023);
        advice = text(dlg, 5030);
        messages.answer = IDOK;
        clickItem(dlg, IDCANCEL);
    }});
    ASSERT_EQ(shown.size(), 1u);
    // Only the first line is compared, as this test is about the count of pairs.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("期間内の最低連休回数は 2 回です。")))
        << shown[0].toStdString();
    // Two pairs against a count of 2: the one nurse who counts meets the setting.
    EXPECT_EQ(advice, QStringLiteral("この設定は適しています\r\n\r\n\r\n"));
}

TEST_F(HolidaysDialogTest, TheAdviceCountsTheStaffWithoutEnoughPairs)
{
    writeMonth(); // pairs: 1, 2, 1
    struct Case
    {
        const char* what;
        int count;
        int level;
        QString expected;
    };
    // The rows have 1, 2 and 1 pairs. A count of 1 is met by all, 3 by nobody, and 2 is missed by
    // the first and third nurse, hence the 2名. Level 0 is the absolute one: it brings the stronger
    // wording and the four suggestions, while level 2 gets only the mild sentence.
    const Case cases[] = {
        {"everyone has one", 1, 0, QStringLiteral("この設定は適しています\r\n\r\n\r\n")},
        {"nobody has three", 3, 0, QString()},
        {"two lack the second", 2, 0,
         QStringLiteral(
             "条件に適合しないスタッフは2名でした。\r\nこの設定が本当に必要か十分に検討する必要があります\r\n"
             "お勧めの設定１：連休の回数を少なくする\r\nお勧めの設定２：条件レベルを「絶対！」以外で使用する"
             "\r\n"
             "お勧めの設定３：「使用する」のチェックをはずす\r\nお勧めの設定４：この条件を削除する\r\n")},
        {"two lack the second, not absolute", 2, 2,
         QStringLiteral(
             "条件に適合しないスタッフは2名でした。\r\nこの設定が必要か検討する必要があります\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString advice;
        edit(*item, false, {[&](HWND dlg) {
            typeInto(dlg, D::IDC_COUNT, QString::number(c.count));
            // The level is set on the control, so the advice must read it from the screen; the
            // stored item keeps its own.
            SendDlgItemMessage(dlg, 1005, LCBM_SETLEVEL, WPARAM(c.level), 0);
            clickItem(dlg, 5023);
            advice = text(dlg, 5030);
            messages.answer = IDOK;
            // Cancel discards the typed count and the level, so each case starts from the same
            // stored item.
            clickItem(dlg, IDCANCEL);
        }});
        EXPECT_EQ(advice, c.expected);
    }
}

TEST_F(HolidaysDialogTest, HelpNamesTheKindAndTopic102)
{
    edit(*item, false, {[&](HWND dlg) {
        clickItem(dlg, seqdlg::kHelpButton);
        clickItem(dlg, IDCANCEL);
    }});
    // Exactly one call for help, with the set's ID in the middle and the topic last.
    EXPECT_EQ(helps, (std::vector<std::tuple<int, int, int>>{{18, kKind, 102}}));
}

} // namespace
} // namespace holidaysdialogtest
} // namespace seqtest
