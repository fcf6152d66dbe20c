// The duty-pattern dialogs run through Edit: the duty boxes and the links between them as shown
// and saved, every rule of the links' checks, the advanced dialog's Memo, and the advice on a
// roster worked out by hand.
#include "SequenceDialogFixture.h"

#include "core/interfaces/CoConditionControlsProtocol.h"
#include "plugins/conditions/Brevik/CoDutyPatternDlg.h"
#include "plugins/conditions/Brevik/CoDutyPatternSet.h"

#include <algorithm>

namespace seqtest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace dutypatterndialogtest {
namespace {

using D = CoDutyPatternDlg;
constexpr int kKind = 7;
// The values serve twice: as the entry's index in a link's combo box and as the number the item
// keeps through SetCheck and GetCheck. Their order must therefore match the order of the combo box
// entries.
enum : int { kNone, kForward, kBackward, kBoth, kDash };

// Each test starts with a fresh set whose first item is edited. A test gives the item its boxes
// and links through setPattern, drives the dialog through edit, and then reads back from the item
// what was saved.
class DutyPatternDialogTest : public SequenceDialogTest
{
  protected:
    void SetUp() override
    {
        SequenceDialogTest::SetUp();
        set = makeSet<CoDutyPatternSet>();
        // Help calls report this number: the read-only test finds kKind as the second value of the
        // recorded help request.
        set->SetID(kKind);
        item = static_cast<CoDutyPatternItem*>(set->GetItem(0));
    }
    // Fills all five boxes and all four links, whatever the caller passes: a missing list becomes
    // empty and a missing link becomes 0, which is kNone. With {{night}, {off}} and {kForward},
    // boxes 2 to 4 and links 1 to 3 are cleared, so nothing stays from an earlier pattern in the
    // same test.
    void setPattern(std::vector<std::vector<std::int32_t>> lists, std::vector<int> links)
    {
        for (int k = 0; k < 5; ++k)
            item->SetList(k, k < int(lists.size()) ? lists[std::size_t(k)] : FiveDutyLists::List{});
        for (int k = 0; k < 4; ++k)
            item->SetCheck(k, k < int(links.size()) ? links[std::size_t(k)] : 0);
        // The texts are built from the lists and links, so this comes after both loops. The
        // modified mark is reset last, so that the setup itself does not count as a change.
        item->BuildTexts();
        item->SetModified(0);
    }

    CoItemPtr<CoDutyPatternSet> set;
    // Points at the first item of the set above and is usable only as long as that set keeps it.
    CoDutyPatternItem* item = nullptr;
};

TEST_F(DutyPatternDialogTest, TheLinksShowTheirKindAndOkSavesThemWithTheNameText)
{
    // One link of each kind, in the order of the enum, so that combo box k has to show entry k +
    // 1: link 0 shows kForward (1) and link 3 shows kDash (4).
    setPattern({{night}, {off}, {day}, {day}, {off}}, {kForward, kBackward, kBoth, kDash});
    const BOOL result = edit(*item, false, {[&](HWND dlg) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(SendDlgItemMessage(dlg, D::IDC_LINK1 + k, CB_GETCURSEL, 0, 0), k + 1);
        EXPECT_EQ(dtest::selectedText(dlg, D::IDC_LINK1 + 2), QStringLiteral("＝"));
        EXPECT_EQ(dutiesOf(dlg, D::IDC_DUTY1 + 2), std::vector<int>{day});
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("duty-pattern-item"));
        // Boxes 2 to 4 are emptied, so links 1 to 3 have to go back to kNone below: a link beside
        // an empty box is refused, as the rule test shows.
        chooseDuties(dlg, D::IDC_DUTY1 + 2, {});
        chooseDuties(dlg, D::IDC_DUTY1 + 3, {});
        chooseDuties(dlg, D::IDC_DUTY1 + 4, {});
        chooseDuties(dlg, D::IDC_DUTY1 + 1, {off, day});
        chooseEntry(dlg, D::IDC_LINK1, kBoth);
        for (int k = 1; k < 4; ++k)
            chooseEntry(dlg, D::IDC_LINK1 + k, kNone);
        clickItem(dlg, IDOK);
    }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(item->lists().length(), 2);
    EXPECT_EQ(item->GetCheck(0), kBoth);
    EXPECT_EQ(item->GetCheck(1), kNone);
    // The name keeps duties as numbers inside Duty tags, joined by commas within one box, with the
    // link's sign between the boxes.
    EXPECT_EQ(
        item->GetName(),
        QStringLiteral("<Duty>%1</Duty>＝<Duty>%2,%3</Duty>のパターンとする").arg(night).arg(off).arg(day));
}

TEST_F(DutyPatternDialogTest, TheLinksAreCheckedRuleByRule)
{
    struct Case
    {
        const char* what;
        std::vector<int> filled; // boxes 0..4 given a duty
        std::vector<int> links;
        std::vector<QString> expected;
    };
    const QString invalid = QStringLiteral("4:この設定は無効です");
    // Link k joins boxes k and k + 1. With boxes 0 and 2 filled, links 0 and 1 both touch the
    // empty box 1, hence the same message twice. A dash at the start needs a forward link after it
    // and a dash at the end a backward link before it; dashes alone pass with three boxes but not
    // with two.
    const Case cases[] = {
        {"boxes 1 and 3 with links",
         {0, 2},
         {kForward, kForward},
         {QStringLiteral("1:未選択です。"), invalid, invalid}},
        {"only box 1", {0}, {}, {QStringLiteral("2:未選択です。")}},
        {"box 1 empty", {1}, {}, {QStringLiteral("3:選択されていません")}},
        {"two boxes without a link", {0, 1}, {}, {QStringLiteral("5:設定が必要です")}},
        {"dash then forward", {0, 1, 2}, {kDash, kForward}, {}},
        {"dash then backward",
         {0, 1, 2},
         {kDash, kBackward},
         {QStringLiteral("10:\"－\"の後は\"→\"を選択してください")}},
        {"backward then dash", {0, 1, 2}, {kBackward, kDash}, {}},
        {"forward then dash",
         {0, 1, 2},
         {kForward, kDash},
         {QStringLiteral("11:\"－\"の前は\"←\"を選択してください")}},
        {"a dash in the middle",
         {0, 1, 2, 3},
         {kForward, kDash, kForward},
         {QStringLiteral("8:\"－\"は先頭か最後尾から設定する必要があります")}},
        {"dashes apart",
         {0, 1, 2, 3},
         {kDash, kForward, kDash},
         {QStringLiteral("6:\"－\"は連続している必要があります")}},
        {"a dash between two", {0, 1}, {kDash}, {QStringLiteral("7:この位置に\"－\"は設定できません")}},
        {"only dashes", {0, 1, 2}, {kDash, kDash}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted case saves into the shared item, so each case starts again from the same
        // pattern.
        setPattern({{night}, {off}}, {kForward});
        std::vector<QString> shown;
        BOOL closed = FALSE;
        const BOOL result = edit(*item, false, {[&](HWND dlg) {
            // The dialog opens with night and off in its first two boxes; they are emptied so that
            // only the case's own boxes are filled.
            for (int k = 0; k < 5; ++k)
                chooseDuties(dlg, D::IDC_DUTY1 + k, {});
            for (const int k : c.filled)
                chooseDuties(dlg, D::IDC_DUTY1 + k, {night});
            for (int k = 0; k < 4; ++k)
                chooseEntry(dlg, D::IDC_LINK1 + k, k < int(c.links.size()) ? c.links[std::size_t(k)] : kNone);
            clickItem(dlg, IDOK);
            shown = dtest::balloonTexts(dlg, 5018);
            closed = dialogEnded(dlg) ? TRUE : FALSE;
            // A refused OK leaves the dialog open, and edit returns only once it is closed. The
            // answer for a message box has to be set before the Cancel click that may raise one.
            if (!closed) {
                messages.answer = IDOK;
                clickItem(dlg, IDCANCEL);
            }
        }});
        // Both lists are sorted, so the order in which the balloons are found does not matter,
        // while a repeated message still counts.
        std::sort(shown.begin(), shown.end());
        std::vector<QString> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(result, c.expected.empty() ? 1 : 0);
    }
}

TEST_F(DutyPatternDialogTest, TheAdvancedDialogWritesTheMemoAndRefusesATotalBelowThePerStaffNumber)
{
    setPattern({{night}, {off}}, {kForward});
    // The steps follow the order in which the windows open: the second one drives the advanced
    // dialog, which the first one's clicks bring up.
    edit(*item, false,
         {[&](HWND dlg) {
              EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 5020)));
              clickItem(dlg, 5016);
              EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, 5020)));
              clickItem(dlg, IDOK);
          },
          [&](HWND adv) {
              EXPECT_EQ(text(adv, seqdlg::IDC_ADV_STAFFPERMIT), QStringLiteral("0"));
              // Two per person against a total of 1 is refused; the total of 3 typed later is
              // accepted.
              typeInto(adv, seqdlg::IDC_ADV_STAFFPERMIT, QStringLiteral("2"));
              typeInto(adv, seqdlg::IDC_ADV_TOTALPERMIT, QStringLiteral("1"));
              uitest::pressKey(VK_ESCAPE);
              EXPECT_EQ(
                  dtest::balloonTexts(adv, seqdlg::IDC_ADV_INFO),
                  std::vector<QString>{QStringLiteral("全体の回数は、\n一人当たりより大きくして下さい")});
              EXPECT_FALSE(dialogEnded(adv));
              typeInto(adv, seqdlg::IDC_ADV_TOTALPERMIT, QStringLiteral("3"));
              typeInto(adv, seqdlg::IDC_ADV_NAME, QStringLiteral("夜勤明け"));
              // No weekday ticked: the item would never apply.
              SendDlgItemMessage(adv, seqdlg::IDC_ADV_WEEKS, WBM_SETMASK, 0, 0);
              clickItem(adv, IDOK);
              EXPECT_FALSE(dialogEnded(adv));
              EXPECT_EQ(dtest::balloonTexts(adv, seqdlg::IDC_ADV_INFO),
                        std::vector<QString>{QStringLiteral("曜日が選択されていません")});
              SendDlgItemMessage(adv, seqdlg::IDC_ADV_WEEKS, WBM_SETMASK, 0x3E3E, 0);
              EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
              dtest::keepPicture(uitest::screenImage(adv), QStringLiteral("duty-pattern-advanced"));
              clickItem(adv, IDOK);
          }});
    EXPECT_EQ(item->GetStaffPermit(), 2);
    EXPECT_EQ(item->GetTotalPermit(), 3);
    EXPECT_EQ(item->GetSubName(), QStringLiteral("夜勤明け"));
    EXPECT_EQ(item->GetWeeks(), 0x3E3Eu);
    EXPECT_EQ(item->GetIsHigh(), 1);
    // The Memo names the groups that were set, the permitted counts and the weekdays; the name
    // typed in is not mentioned.
    EXPECT_EQ(item->GetMemo(), QStringLiteral("許容回数、曜日の指定があります"));
}

TEST_F(DutyPatternDialogTest, TheAdviceWeighsKeptAgainstBrokenLinks)
{
    setPattern({{night}, {off}}, {kForward});
    struct Case
    {
        const char* what;
        std::vector<QString> rows;
        QString expected;
    };
    const QString absolute = QStringLiteral("この設定が本当に必要か十分に検討する必要があります\r\n"
                                            "このパターンを意識しない場合は削除してかまいません\r\n");
    // The forward link is judged from each night on. 深休深日 holds one night followed by off and one
    // followed by day, so one kept and one broken. In the last case two rows of 深日深日 give four
    // broken and 深休 one kept; the advice to permit some violations then drops out and the
    // remaining ones are numbered from 1 again.
    const Case cases[] = {
        {"no night",
         {QStringLiteral("日休")},
         QStringLiteral(
             "この設定は不要ではないでしょうか？\r\nお勧めの設定１：「使用する」のチェックをはずす\r\n"
             "お勧めの設定２：このアイテムを削除する\r\n")},
        {"kept once", {QStringLiteral("深休")}, QStringLiteral("この設定は適しています\r\n\r\n\r\n")},
        {"broken once", {QStringLiteral("深日")}, QString()},
        {"kept and broken",
         {QStringLiteral("深休深日")},
         QStringLiteral("設定通りのパターンは1ヵ所、パターンになっていないのは1ヵ所でした。\r\n") + absolute +
             QStringLiteral("お勧めの設定１：高度な設定で違反許容回数を設定する\r\n"
                            "お勧めの設定２：条件レベルを「絶対！」以外で使用する\r\n"
                            "お勧めの設定３：「使用する」のチェックをはずす\r\nお勧めの設定４：このアイテムを"
                            "削除する\r\n")},
        {"broken more often than there are nurses",
         {QStringLiteral("深日深日"), QStringLiteral("深日深日"), QStringLiteral("深休")},
         QStringLiteral("設定通りのパターンは1ヵ所、パターンになっていないのは4ヵ所でした。\r\n") + absolute +
             QStringLiteral("お勧めの設定１：条件レベルを「絶対！」以外で使用する\r\n"
                            "お勧めの設定２：「使用する」のチェックをはずす\r\nお勧めの設定３：このアイテムを"
                            "削除する\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three rows are blanked over four days, the length of the longest case row, so that
        // no duty of the previous case is counted.
        for (int n = 0; n < 3; ++n)
            writeRow(n, QStringLiteral("・・・・"));
        for (std::size_t n = 0; n < c.rows.size(); ++n)
            writeRow(int(n), c.rows[n]);
        QString advice;
        edit(*item, false, {[&](HWND dlg) {
            clickItem(dlg, 5023);
            advice = text(dlg, 5030);
            clickItem(dlg, IDCANCEL);
        }});
        EXPECT_EQ(advice, c.expected);
    }
    // Not in use: nothing is written.
    QString advice;
    edit(*item, false, {[&](HWND dlg) {
        // A text of its own tells "left alone" from "cleared": an empty result is also a valid
        // advice, as in the case broken once.
        SetWindowText(GetDlgItem(dlg, 5030), u"前の文");
        clickItem(dlg, 5007);
        clickItem(dlg, 5023);
        advice = text(dlg, 5030);
        messages.answer = IDOK;
        clickItem(dlg, IDCANCEL);
    }});
    EXPECT_EQ(advice, QStringLiteral("前の文"));
}

TEST_F(DutyPatternDialogTest, ReadOnlyNeverSavesAndHelpNamesTopic102)
{
    setPattern({{night}, {off}}, {kForward});
    EXPECT_EQ(edit(*item, true, {[&](HWND dlg) {
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
                  // The link is changed on screen although OK is disabled. Cancel must then close
                  // without asking anything, and the item must still hold kForward.
                  chooseEntry(dlg, D::IDC_LINK1, kBackward);
                  clickItem(dlg, seqdlg::kHelpButton);
                  clickItem(dlg, IDCANCEL);
              }}),
              0);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(item->GetCheck(0), kForward);
    EXPECT_EQ(helps, (std::vector<std::tuple<int, int, int>>{{18, kKind, 102}}));
}

} // namespace
} // namespace dutypatterndialogtest
} // namespace seqtest
