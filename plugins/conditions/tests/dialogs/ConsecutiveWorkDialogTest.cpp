// The consecutive-working-days dialogs run through Edit: the limit and the day off shown beside
// it, their checks, Cancel's comparison of the typed limit, the name text, the longest run and
// the advice on rosters worked out by hand, and the advanced dialog without weekdays.
#include "SequenceDialogFixture.h"

#include "plugins/conditions/Tenwick/ConsecutiveWorkDlg.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkSet.h"

#include <algorithm>

namespace seqtest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace consecutiveworkdialogtest {
namespace {

using D = ConsecutiveWorkDlg;
constexpr int kKind = 10;

// Each test starts from a saved limit of 6 days with off as the only rest duty and the modified
// flag down, so a question at Cancel comes from what the test did in the dialog.
class ConsecutiveWorkDialogTest : public SequenceDialogTest
{
  protected:
    void SetUp() override
    {
        SequenceDialogTest::SetUp();
        set = makeSet<ConsecutiveWorkSet>();
        set->SetID(kKind);
        item = static_cast<ConsecutiveWorkItem*>(set->GetItem(0));
        setItem(6, {off});
    }
    void setItem(int days, std::vector<std::int32_t> rest)
    {
        item->SetDays(days);
        item->SetRestDuties(rest);
        item->UpdateName();
        item->SetModified(0);
    }
    // Blanks 30 days of the first three rows. The roster outlives each round of a case loop, so
    // without this a long run of the previous case would be found again by the next.
    void clearRows()
    {
        for (int n = 0; n < 3; ++n)
            writeRow(n, QStringLiteral("・").repeated(30));
    }

    CoItemPtr<ConsecutiveWorkSet> set;
    ConsecutiveWorkItem* item = nullptr;
};

TEST_F(ConsecutiveWorkDialogTest, TheLimitShowsTheDayOffBesideItAndOkSavesWithTheNameText)
{
    const BOOL result = edit(*item, false, {[&](HWND dlg) {
        EXPECT_EQ(text(dlg, D::IDC_DAYS), QStringLiteral("6"));
        // The day off is the day after the limit: 6 + 1 = 7.
        EXPECT_EQ(text(dlg, D::IDC_DAYOFF), QStringLiteral("（ 7日目には休みを入れる）"));
        EXPECT_EQ(dutiesOf(dlg, D::IDC_DUTY), std::vector<int>{off});
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        uitest::screenImage(dlg);
        const QImage shot = uitest::screenImage(dlg);
        dtest::keepPicture(shot, QStringLiteral("consecutive-work-item"));
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
        EXPECT_GT(inkIn(shot, dlg, D::IDC_LONGEST, ink, face), 0);
        EXPECT_GT(inkIn(shot, dlg, D::IDC_DAYS, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)), 0);
        EXPECT_EQ(inkIn(shot, dlg, 3001, ink, face), 0);
        // An emptied box counts as zero, so the day off becomes 0 + 1 = 1; typing 12 then gives
        // 13. The label must follow the typing without waiting for OK.
        typeInto(dlg, D::IDC_DAYS, QString());
        EXPECT_EQ(text(dlg, D::IDC_DAYOFF), QStringLiteral("（ 1日目には休みを入れる）"));
        typeInto(dlg, D::IDC_DAYS, QStringLiteral("12"));
        EXPECT_EQ(text(dlg, D::IDC_DAYOFF), QStringLiteral("（ 13日目には休みを入れる）"));
        chooseDuties(dlg, D::IDC_DUTY, {off, evening});
        clickItem(dlg, IDOK);
    }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(item->GetDays(), 12);
    EXPECT_EQ(item->GetRestDuties(), (ConsecutiveWorkItem::Ids{off, evening}));
    // No step here rebuilds the name, so OK must have done it from the new limit and duties. arg
    // fills the lowest numbered marker first: off goes to %1 and evening to %2.
    EXPECT_EQ(item->GetName(),
              QStringLiteral("<Duty>%1</Duty>、<Duty>%2</Duty>以外の連続勤務を12日間までとする")
                  .arg(off)
                  .arg(evening));
}

TEST_F(ConsecutiveWorkDialogTest, AZeroLimitLoadsEmptyAndOkChecksTheRange)
{
    setItem(0, {off});
    edit(*item, false, {[&](HWND dlg) {
        EXPECT_EQ(text(dlg, D::IDC_DAYS), QString());
        EXPECT_EQ(text(dlg, D::IDC_DAYOFF), QStringLiteral("（ 1日目には休みを入れる）"));
        clickItem(dlg, IDCANCEL);
    }});
    struct Case
    {
        const char* what;
        QString days;
        bool rest;
        // The balloons wanted after OK. An empty list also means that OK is accepted, which
        // decides the expected result and stored limit below.
        std::vector<QString> expected;
    };
    const QString range = QStringLiteral("連続勤務日数の範囲は１日～２８日です。");
    // 1 and 28 are the accepted ends, 0 and 29 their refused neighbours. A typed 0 gets the range
    // text while an empty box gets the text for a missing entry, so the two must be told apart.
    const Case cases[] = {
        {"one", QStringLiteral("1"), true, {}},
        {"twenty-eight", QStringLiteral("28"), true, {}},
        {"zero", QStringLiteral("0"), true, {range}},
        {"twenty-nine", QStringLiteral("29"), true, {range}},
        {"empty", QString(), true, {QStringLiteral("未入力です")}},
        {"no rest duty", QStringLiteral("5"), false, {QStringLiteral("未選択です")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset per case, because an accepted case stores its limit: after twenty-eight the
        // refused cases would find 28 where they expect 6.
        setItem(6, {off});
        std::vector<QString> shown;
        const BOOL result = edit(*item, false, {[&](HWND dlg) {
            typeInto(dlg, D::IDC_DAYS, c.days);
            if (!c.rest)
                chooseDuties(dlg, D::IDC_DUTY, {});
            clickItem(dlg, IDOK);
            shown = dtest::balloonTexts(dlg, D::IDC_INFO);
            // A refused OK leaves the modal dialog open, and edit returns only once it ends.
            // Cancel closes it, with IDOK ready for the question about the changed copy.
            if (!dialogEnded(dlg)) {
                messages.answer = IDOK;
                clickItem(dlg, IDCANCEL);
            }
        }});
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(result, c.expected.empty() ? 1 : 0);
        EXPECT_EQ(item->GetDays(), c.expected.empty() ? c.days.toInt() : 6);
    }
}

TEST_F(ConsecutiveWorkDialogTest, CancelAsksWhenOnlyTheLimitChanged)
{
    struct Case
    {
        const char* what;
        QString typed;
        std::size_t questions;
    };
    // Typing 6 over 6 must count as unchanged, so the comparison is by value and not by whether
    // the box was touched. Clearing it counts as a change.
    const Case cases[] = {
        {"unchanged", QStringLiteral("6"), 0},
        {"changed", QStringLiteral("7"), 1},
        {"cleared", QString(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        setItem(6, {off});
        bool stayed = false;
        edit(*item, false, {[&](HWND dlg) {
            typeInto(dlg, D::IDC_DAYS, c.typed);
            // Answering IDCANCEL turns the closing down, so a dialog that asked stays open and one
            // that did not ask is gone.
            messages.answer = IDCANCEL;
            clickItem(dlg, IDCANCEL);
            stayed = !dialogEnded(dlg);
            if (stayed) {
                messages.answer = IDOK;
                clickItem(dlg, IDCANCEL);
            }
        }});
        EXPECT_EQ(stayed, c.questions > 0);
        // A changed limit is asked about at both Cancel clicks, so one expected question per click
        // makes 1 * 2 = 2 entries; an unchanged one makes none.
        EXPECT_EQ(messages.shown.size(), c.questions * 2);
        EXPECT_EQ(item->GetDays(), 6);
    }
}

TEST_F(ConsecutiveWorkDialogTest, ExtractShowsTheLongestRunOfThePeriod)
{
    struct Case
    {
        const char* what;
        std::vector<QString> rows;
        int expected;
    };
    // One character is one day of one person. 日日日休日日 has runs of 3 and 2, giving 3; 日準深・日日 shows
    // that different working duties join into one run of 3; with two people the runs 2 and 5 give
    // 5, not their sum.
    const Case cases[] = {
        {"nothing worked", {QStringLiteral("休休休")}, 0},
        {"a run broken by a day off", {QStringLiteral("日日日休日日")}, 3},
        {"an empty day ends a run", {QStringLiteral("日準深・日日")}, 3},
        {"longest over the staff", {QStringLiteral("日日休"), QStringLiteral("深深深深深休")}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearRows();
        for (std::size_t n = 0; n < c.rows.size(); ++n)
            writeRow(int(n), c.rows[n]);
        std::vector<QString> shown;
        edit(*item, false, {[&](HWND dlg) {
            // The limit on screen reaches days before the period, which hold nothing here.
            typeInto(dlg, D::IDC_DAYS, QStringLiteral("2"));
            clickItem(dlg, D::IDC_LONGEST);
            shown = dtest::balloonTexts(dlg, D::IDC_INFO);
            // The typed 2 differs from the stored 6, so Cancel asks and needs this answer to
            // close.
            messages.answer = IDOK;
            clickItem(dlg, IDCANCEL);
        }});
        EXPECT_EQ(shown, std::vector<QString>{
                             QStringLiteral("期間内の最高連続勤務日数は %1 日です。").arg(c.expected)});
    }
}

TEST_F(ConsecutiveWorkDialogTest, TheAdviceWeighsDaysAgainstLongRuns)
{
    // With a limit of 2, 日日休 fits and 日日日休 breaks the condition at one place.
    setItem(2, {off});
    const QString absolute = QStringLiteral("この設定が本当に必要か十分に検討する必要があります\r\n");
    struct Case
    {
        const char* what;
        int level;
        std::vector<QString> rows;
        QString expected;
    };
    // The same long run is judged at level 0 and at level 1: the place count stays 1, but the
    // stronger wording and the four suggestions belong to level 0 alone.
    const Case cases[] = {
        {"short runs", 0, {QStringLiteral("日日休")}, QStringLiteral("この設定は適しています\r\n\r\n\r\n")},
        {"one long run",
         0,
         {QStringLiteral("日日日休")},
         QStringLiteral("条件に適合しない箇所は1箇所でした。\r\n") + absolute +
             QStringLiteral("お勧めの設定１：連続勤務日数を大きく設定する\r\n"
                            "お勧めの設定２：高度な設定で違反許容回数を設定する\r\n"
                            "お勧めの設定３：条件レベルを「絶対！」以外で使用する\r\n"
                            "お勧めの設定４：「使用する」のチェックをはずす\r\n")},
        {"not absolute",
         1,
         {QStringLiteral("日日日休")},
         QStringLiteral("条件に適合しない箇所は1箇所でした。\r\nこの設定が必要か検討する必要があります\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearRows();
        for (std::size_t n = 0; n < c.rows.size(); ++n)
            writeRow(int(n), c.rows[n]);
        item->SetLevel(c.level);
        item->SetModified(0);
        QString advice;
        edit(*item, false, {[&](HWND dlg) {
            clickItem(dlg, D::IDC_ADVICE);
            advice = text(dlg, D::IDC_ADVICETEXT);
            clickItem(dlg, IDCANCEL);
        }});
        EXPECT_EQ(advice, c.expected);
    }
}

TEST_F(ConsecutiveWorkDialogTest, TheAdvancedDialogHasNoWeekdaysAndWritesTheAllowanceMemo)
{
    const seqdlg::AdvancedIds& a = kWorkAdvancedIds;
    // A mask this dialog cannot show, set so that the check after the first run proves that OK on
    // a dialog without a week box leaves it as it was.
    item->SetWeeks(0x3E3E);
    item->SetModified(0);
    edit(*item, false,
         {[&](HWND dlg) {
              clickItem(dlg, D::IDC_ADVANCED);
              clickItem(dlg, IDOK);
          },
          [&](HWND adv) {
              EXPECT_EQ(text(adv, 3014), QStringLiteral("1"));
              typeInto(adv, a.staffPermit, QStringLiteral("2"));
              // 2 per person with 1 in total is refused, and 4 in total is accepted.
              typeInto(adv, a.totalPermit, QStringLiteral("1"));
              clickItem(adv, IDOK);
              EXPECT_EQ(
                  dtest::balloonTexts(adv, a.info),
                  std::vector<QString>{QStringLiteral("全体の回数は、\n一人当たりより大きくして下さい")});
              EXPECT_FALSE(dialogEnded(adv));
              typeInto(adv, a.totalPermit, QStringLiteral("4"));
              typeInto(adv, a.name, QStringLiteral("連勤"));
              EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
              dtest::keepPicture(uitest::screenImage(adv), QStringLiteral("consecutive-work-advanced"));
              clickItem(adv, IDOK);
          }});
    EXPECT_EQ(item->GetStaffPermit(), 2);
    EXPECT_EQ(item->GetTotalPermit(), 4);
    EXPECT_EQ(item->GetSubName(), QStringLiteral("連勤"));
    EXPECT_EQ(item->GetWeeks(), 0x3E3Eu);
    EXPECT_EQ(item->GetIsHigh(), 1);
    EXPECT_EQ(item->GetMemo(), QStringLiteral("許容回数があります"));
    // Only the total allowed: high, without the Memo.
    edit(*item, false,
         {[&](HWND dlg) {
              clickItem(dlg, D::IDC_ADVANCED);
              clickItem(dlg, IDOK);
          },
          [&](HWND adv) {
              // The total keeps the 4 stored by the first run, so only the per-person allowance
              // goes. The 4 alone still makes the item high, while the memo empties.
              typeInto(adv, a.staffPermit, QStringLiteral("0"));
              clickItem(adv, IDOK);
          }});
    EXPECT_EQ(item->GetIsHigh(), 1);
    EXPECT_EQ(item->GetMemo(), QString());
}

} // namespace
} // namespace consecutiveworkdialogtest
} // namespace seqtest
