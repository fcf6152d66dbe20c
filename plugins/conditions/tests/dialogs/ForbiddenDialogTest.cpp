// The forbidden-sequence item dialog and its advanced dialog run through Edit, driven by the
// user's clicks and keys: what they show and save, the balloons of their checks, Cancel's
// question, read-only, help, the quick extractions and the advice on rosters worked out by hand.
#include "SequenceDialogFixture.h"

#include "core/interfaces/CoConditionControlsProtocol.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternDlg.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternSet.h"

namespace seqtest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace forbiddendialogtest {
namespace {

using D = ForbiddenPatternDlg;
// The id SetUp gives the set. The help test expects it back as the middle value of each recorded
// request.
constexpr int kKind = 3;

// Each test gets a fresh set whose item 0 is the item being edited. A test fills the item through
// setPattern, then passes steps to edit, which opens the dialog and runs them, and afterwards
// checks both edit's result and what the item holds.
class ForbiddenDialogTest : public SequenceDialogTest
{
  protected:
    void SetUp() override
    {
        // The base comes first, since makeSet and the duties and nurses used below belong to it.
        SequenceDialogTest::SetUp();
        set = makeSet<ForbiddenPatternSet>();
        set->SetID(kKind);
        item = static_cast<ForbiddenPatternItem*>(set->GetItem(0));
    }
    // Fills the positions from 0 upwards, one list for each. Positions past the last list given
    // are not touched, so a shorter pattern set over a longer one would keep the old tail.
    void setPattern(std::initializer_list<std::vector<std::int32_t>> lists)
    {
        int k = 0;
        for (const auto& list : lists)
            item->SetList(k++, list);
        item->BuildTexts();
        // Clears the mark last, after the lists and texts are set, so that a mark or a question on
        // Cancel seen later comes from the dialog and not from this preparation.
        item->SetModified(0);
    }
    // The advice text after the dialog opened on the item as it is.
    QString advice(const std::function<void(HWND)>& before = {})
    {
        QString out;
        edit(*item, false, {[&](HWND dlg) {
            if (before)
                before(dlg);
            clickItem(dlg, 5023);
            out = text(dlg, 5030);
            clickItem(dlg, IDCANCEL);
        }});
        return out;
    }

    // Owns the item below, which is only borrowed and must not be used after the set has let it
    // go.
    CoItemPtr<ForbiddenPatternSet> set;
    ForbiddenPatternItem* item = nullptr;
};

TEST_F(ForbiddenDialogTest, OkSavesTheListsAndTheCommonValuesAndRebuildsTheName)
{
    setPattern({{night}, {off}});
    const BOOL result = edit(*item, false, {[&](HWND dlg) {
        // Loaded from the item.
        EXPECT_EQ(dutiesOf(dlg, D::IDC_DUTY1), std::vector<int>{night});
        EXPECT_EQ(dutiesOf(dlg, D::IDC_DUTY1 + 1), std::vector<int>{off});
        EXPECT_TRUE(isOn(dlg, 5007));
        EXPECT_FALSE(isOn(dlg, 5011));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 5009)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 5010)));
        EXPECT_EQ(SendDlgItemMessage(dlg, 5006, LCBM_GETLEVEL, 0, 0), 0);
        // The user's changes.
        chooseDuties(dlg, D::IDC_DUTY1 + 1, {day, evening});
        // The third position was empty until now, so the saved pattern grows from two positions to
        // three.
        chooseDuties(dlg, D::IDC_DUTY1 + 2, {off});
        // The box was found on above, so this click switches it off and GetIsUse gives 0 after OK.
        clickItem(dlg, 5007);
        SendDlgItemMessage(dlg, 5006, LCBM_SETLEVEL, 2, 0);
        clickItem(dlg, IDOK);
    }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(item->lists().list(0), FiveDutyLists::List{night});
    EXPECT_EQ(item->lists().list(1), (FiveDutyLists::List{day, evening}));
    EXPECT_EQ(item->lists().list(2), FiveDutyLists::List{off});
    EXPECT_EQ(item->GetIsUse(), 0);
    EXPECT_EQ(item->GetLevel(), 2);
    // Button 5011 was not clicked, so the item still applies to all staff.
    EXPECT_EQ(item->GetAllStaffs(), 1);
    // Positions are joined by " - " and the duties within one position by a comma, here night,
    // then day or evening, then off. The duties go in by number, not by name.
    EXPECT_EQ(item->GetName(),
              QStringLiteral("<Duty>%1</Duty> - <Duty>%2,%3</Duty> - <Duty>%4</Duty>のパターンが禁止")
                  .arg(night)
                  .arg(day)
                  .arg(evening)
                  .arg(off));
    EXPECT_EQ(item->IsModified(), 1);
}

TEST_F(ForbiddenDialogTest, ThePictureShowsEveryLabelWholeAndOkGreyWhenReadOnly)
{
    setPattern({{night}, {day}});
    item->SetIsHigh(1);
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        edit(*item, readOnly, {[&](HWND dlg) {
            EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
            // The first picture lets the icon find its button; the second shows it there.
            uitest::screenImage(dlg);
            const QImage shot = uitest::screenImage(dlg);
            dtest::keepPicture(shot, readOnly ? QStringLiteral("forbidden-item-readonly")
                                              : QStringLiteral("forbidden-item"));
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            const COLORREF text = GetSysColor(COLOR_BTNTEXT);
            // An enabled button draws its caption in the normal button text colour and a disabled
            // one does not, so any such ink on OK must mean that the dialog can be saved.
            EXPECT_EQ(inkIn(shot, dlg, IDOK, text, face) > 0, !readOnly);
            EXPECT_GT(inkIn(shot, dlg, IDCANCEL, text, face), 0);
            // The staff buttons are grey while the staff are not chosen one by one.
            EXPECT_EQ(inkIn(shot, dlg, 5009, text, face), 0);
            // The name is drawn, and the advanced settings' icon shows.
            EXPECT_GT(inkIn(shot, dlg, 5012, text, GetSysColor(COLOR_WINDOW)) +
                          inkIn(shot, dlg, 5012, text, face),
                      0);
            // Asks for more than 10 rather than just some, so that a few stray pixels of that
            // colour do not pass for the icon.
            EXPECT_GT(inkIn(shot, dlg, 5020, RGB(255, 150, 20), face), 10);
            clickItem(dlg, IDCANCEL);
        }});
    }
    // The advanced dialog.
    edit(*item, false,
         {[&](HWND dlg) {
              // This click opens the advanced dialog. The second step drives and closes it before
              // this step goes on to Cancel.
              clickItem(dlg, 5016);
              clickItem(dlg, IDCANCEL);
          },
          [&](HWND adv) {
              EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
              dtest::keepPicture(uitest::screenImage(adv), QStringLiteral("forbidden-advanced"));
              clickItem(adv, IDOK);
          }});
}

TEST_F(ForbiddenDialogTest, GapsAndMissingPositionsAreReportedAndKeepTheDialogOpen)
{
    struct Case
    {
        const char* what;
        std::vector<int> filled; // positions 0..4 given a duty
        int balloons;
    };
    // The first two positions are required, and so is each position before the last filled one.
    // With 0, 1 and 4 filled, positions 2 and 3 are missing, which makes two balloons; with
    // nothing filled, positions 0 and 1 are.
    const Case cases[] = {
        {"nothing chosen", {}, 2},
        {"only the first", {0}, 1},
        {"the second missing", {0, 2}, 1},
        {"a gap before the fourth", {0, 1, 3}, 1},
        {"two gaps before the fifth", {0, 1, 4}, 2},
        {"the first missing", {1, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the two lists and clears the mark, so that no case depends on the one before.
        setPattern({{night}, {day}});
        const BOOL result = edit(*item, false, {[&](HWND dlg) {
            // The dialog opens with night and day loaded, so all five positions are emptied before
            // the case's own are filled.
            for (int k = 0; k < 5; ++k)
                chooseDuties(dlg, D::IDC_DUTY1 + k, {});
            for (const int k : c.filled)
                chooseDuties(dlg, D::IDC_DUTY1 + k, {night});
            clickItem(dlg, IDOK);
            const auto shown = dtest::balloonTexts(dlg, 5018);
            EXPECT_EQ(shown, std::vector<QString>(std::size_t(c.balloons), QStringLiteral("未設定です")));
            EXPECT_FALSE(dialogEnded(dlg));
            // The lists in the dialog now differ from the item's, so Cancel asks. The answer has
            // to be set before the click.
            messages.answer = IDOK;
            clickItem(dlg, IDCANCEL);
        }});
        EXPECT_EQ(result, 0);
        // The refused choices stayed in the dialog, and the item keeps the pattern it was opened
        // with.
        EXPECT_EQ(item->lists().list(0), FiveDutyLists::List{night});
        EXPECT_EQ(item->lists().list(1), FiveDutyLists::List{day});
    }
}

TEST_F(ForbiddenDialogTest, ThePerStaffSelectionNeedsATargetedStaffMember)
{
    setPattern({{night}, {day}});
    const BOOL result = edit(*item, false, {[&](HWND dlg) {
        clickItem(dlg, 5011);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 5010)));
        // Leaves no nurse targeted, which is the state that OK must refuse.
        clickItem(dlg, 5010);
        clickItem(dlg, IDOK);
        EXPECT_EQ(dtest::balloonTexts(dlg, 5018),
                  std::vector<QString>{QStringLiteral("スタッフが選択されていません")});
        HWND grid = GetDlgItem(dlg, 5008);
        // Marks row 1, which is nurses[1]. One targeted nurse is enough for the second OK in the
        // same dialog to pass, while nurses[0] stays excluded.
        SendMessage(grid, GRM_SETMARK, 1, 1);
        clickItem(dlg, IDOK);
    }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(item->GetAllStaffs(), 0);
    EXPECT_EQ(item->GetStaffTarget(nurses[1]), CoConditionItem::TargetIncluded);
    EXPECT_EQ(item->GetStaffTarget(nurses[0]), CoConditionItem::TargetExcluded);
}

TEST_F(ForbiddenDialogTest, CancelAsksBeforeDroppingChangesAndReadOnlyNeverSaves)
{
    setPattern({{night}, {day}});
    // Unchanged: no question.
    EXPECT_EQ(edit(*item, false, {[&](HWND dlg) { clickItem(dlg, IDCANCEL); }}), 0);
    EXPECT_TRUE(messages.shown.empty());
    // Changed: asked; "キャンセル" keeps the dialog, OK drops the change.
    EXPECT_EQ(edit(*item, false, {[&](HWND dlg) {
                  clickItem(dlg, 5007);
                  messages.answer = IDCANCEL;
                  // Esc takes the same way as the Cancel button and asks the same question.
                  uitest::pressKey(VK_ESCAPE);
                  EXPECT_FALSE(dialogEnded(dlg));
                  messages.answer = IDOK;
                  clickItem(dlg, IDCANCEL);
              }}),
              0);
    // One question came from Esc, answered with Cancel, and one from the button, answered with OK.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));
    EXPECT_EQ(messages.shown[0].style, 0x31u);
    EXPECT_EQ(item->GetIsUse(), 1);
    EXPECT_EQ(item->IsModified(), 0);
    // Read-only: OK is disabled, Cancel asks nothing, nothing is kept.
    messages.shown.clear();
    EXPECT_EQ(edit(*item, true, {[&](HWND dlg) {
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
                  clickItem(dlg, 5007);
                  // Sends the command straight to the dialog, past the disabled button, so the
                  // handler itself has to refuse to save when read-only.
                  SendMessage(dlg, WM_COMMAND, IDOK, 0);
                  EXPECT_FALSE(dialogEnded(dlg));
                  // The use box was clicked above, yet no question may follow, since a read-only
                  // dialog has nothing to save.
                  clickItem(dlg, IDCANCEL);
              }}),
              0);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(item->GetIsUse(), 1);
}

TEST_F(ForbiddenDialogTest, HelpNamesTheKindAndItsTopic)
{
    setPattern({{night}, {day}});
    edit(*item, false,
         {[&](HWND dlg) {
              clickItem(dlg, seqdlg::kHelpButton);
              clickItem(dlg, 5016);
              clickItem(dlg, IDCANCEL);
          },
          [&](HWND adv) {
              clickItem(adv, seqdlg::kHelpButton);
              clickItem(adv, IDOK);
          }});
    // The first entry comes from the item dialog and the second from the advanced one. Both ask
    // for the same topic, with the set's id as the kind.
    EXPECT_EQ(helps, (std::vector<std::tuple<int, int, int>>{{18, kKind, 101}, {18, kKind, 101}}));
}

} // namespace
} // namespace forbiddendialogtest
} // namespace seqtest
