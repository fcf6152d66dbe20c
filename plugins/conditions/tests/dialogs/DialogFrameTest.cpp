// The frame every count condition's dialogs share, on a dialog of the test's own: help for the
// kind's topic, the working copy taken back only on OK, the question before a changed copy is
// dropped, read-only mode, the staff block's buttons, change reports by control, and the
// advanced dialog with a weekday mask and its memo.
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/windows/WindowStyles.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/common/AdvancedDialog.h"
#include "plugins/conditions/common/ItemEditDialog.h"
#include "plugins/conditions/tests/dialogs/ConditionDialogFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace dialogframetest {

namespace {

using namespace plat;
using namespace ctest;
using Edit = cond::ItemEditDialog;

constexpr int kKind = 7;

// Ids from Edit are the ones the shared frame works with, so the template must carry them; 5001 is
// the duty list that Probe fills itself.
const DialogItem kEditItems[] = {
    {kConditionNameClass, u"", Edit::IDC_NAME, 7, 7, 200, 14, WS_VISIBLE},
    {WC_BUTTON, u"スタッフ毎に設定する(&P)", Edit::IDC_PERSTAFF, 7, 26, 120, 10, kDlgTab | BS_AUTOCHECKBOX},
    {kGridClassName, u"", Edit::IDC_STAFFGRID, 7, 40, 200, 80, kDlgTab},
    {WC_BUTTON, u"全員対象(&A)", Edit::IDC_ALLSTAFF, 7, 124, 60, 14, kDlgTab},
    {WC_BUTTON, u"全員対象外(&N)", Edit::IDC_NOSTAFF, 72, 124, 60, 14, kDlgTab},
    {WC_BUTTON, u"この条件を使用する(&U)", Edit::IDC_USE, 7, 144, 110, 10, kDlgTab | BS_AUTOCHECKBOX},
    {kLevelClass, u"", Edit::IDC_LEVEL, 130, 142, 70, 80, kDlgTab | 0x0003 /* CBS_DROPDOWNLIST */},
    {kDutyListClassName, u"", 5001, 7, 160, 200, 14, kDlgTab},
    {kInfoClass, u"", Edit::IDC_INFO, 0, 0, 0, 0, 0},
    {kHighIconClass, u"", Edit::IDC_HIGHICON, 7, 180, 10, 10, WS_VISIBLE},
    {WC_BUTTON, u"高度な設定(&H)...", Edit::IDC_ADVANCED, 20, 178, 80, 14, kDlgTab},
    {WC_BUTTON, u"OK", IDOK, 50, 200, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 105, 200, 50, 14, kDlgTab},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 160, 200, 50, 14, kDlgTab},
};
// The tests address these controls by number: 5011 is the hint box, 5012 the name and 5017 the
// week box, which must match the weekBoxId that Advanced passes on. Labels and the group frame
// take -1, as nothing here looks them up.
const DialogItem kAdvancedItems[] = {
    {WC_BUTTON, u"この条件をヒントとする（違反一覧に載せない）(&H)", 5011, 7, 7, 304, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"この設定の名前(N):", -1, 7, 26, 80, 8, WS_VISIBLE},
    {WC_EDIT, u"", 5012, 88, 24, 223, 13, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"対象とする曜日(&W)", -1, 7, 44, 304, 130, WS_VISIBLE | BS_GROUPBOX},
    {kWeekBoxClassName, u"", 5017, 11, 57, 296, 108, kDlgTab},
    {WC_BUTTON, u"戻る", IDOK, 206, 180, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 261, 180, 50, 14, kDlgTab},
};
const DialogTemplate kEdit{1, kDlgModal, 0, 0, 0, 214, 221, u"枠 - Version 1.0", u"MS UI Gothic",
                           9, kEditItems};
const DialogTemplate kAdvanced{
    2, kDlgModal, 0, 0, 0, 318, 201, u"枠（高度な設定） - Version 1.0", u"MS UI Gothic", 9, kAdvancedItems};

// Adds nothing to the shared dialog but its settings. memoEnd is the tail of the memo: with a
// weekday choice stored, the memo reads 曜日の指定 + があります.
class Advanced : public cond::AdvancedDialog
{
  public:
    explicit Advanced(CoConditionItem& item)
        : AdvancedDialog(kAdvanced, item, kKind, {.weekBoxId = 5017, .memoEnd = QStringLiteral("があります")})
    {
    }
};

// A bare edit dialog that shows the frame alone. It works on the copy that editWorkingCopy hands
// over, and so must end before that copy goes.
class Probe : public cond::ItemEditDialog
{
  public:
    Probe(CoConditionItem& copy, bool readOnly) : ItemEditDialog(kEdit, copy, kKind, readOnly) {}
    int applied = 0;

  protected:
    void initDialog() override
    {
        initCommon();
        // Filling the duty list is not a change by the user: a dialog closed untouched must end
        // without a question. The guard therefore has to be in place before the message is sent.
        const Loading loading(*this);
        SendDlgItemMessage(m_dlg, 5001, DLM_ADDDUTY, 3, 0);
    }
    void apply() override { ++applied; }
    // Opens on m_copy and not on the stored item, so what the advanced dialog stores is still
    // dropped when the edit dialog is cancelled.
    void runAdvanced() override { Advanced(m_copy).DoModal(m_dlg); }
};

class DialogFrameTest : public ConditionDialogTest
{
  protected:
    void SetUp() override
    {
        ConditionDialogTest::SetUp();
        ward.duty(3, u"日勤", u"日").duty(4, u"夜勤", u"夜");
        ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"鈴木");
        item->SetDuties({3});
        item->SetModified(0);
    }
    // The item's edit through the frame with the probe dialog.
    BOOL edit(bool readOnly, std::initializer_list<uitest::Step> steps)
    {
        return run(
            [&] {
                // The stored item is written only after the callback reports OK. Until then the
                // probe and its advanced dialog see nothing but copy, and the result is 1 for OK
                // and 0 for Cancel.
                return cond::editWorkingCopy(*item, readOnly, [&](CoConditionItem& copy) {
                    Probe probe(copy, readOnly);
                    return probe.DoModal(nullptr);
                });
            },
            steps);
    }

    CoItemPtr<DutyHeadcountItem> item{new DutyHeadcountItem(&ward)};
};

TEST_F(DialogFrameTest, HelpAsksForTheKindsEditTopicFromTheButtonAndF1)
{
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       clickItem(dlg, cond::IDC_HELP);
                       // F1 goes to the window with the focus, so one of the dialog's controls
                       // takes it first.
                       SetFocus(GetDlgItem(dlg, Edit::IDC_USE));
                       uitest::pressKey(VK_F1);
                       clickItem(dlg, IDCANCEL);
                   }}),
              0);
    EXPECT_EQ(ward.helps, (std::vector<std::tuple<int, int, int>>{{18, kKind, 102}, {18, kKind, 102}}));
}

TEST_F(DialogFrameTest, OkTakesTheWorkingCopyBackAndCancelLeavesTheItem)
{
    // A level other than the starting 0, so that the combo proves it shows the stored value and
    // not a default.
    item->SetLevel(1);
    item->SetModified(0);
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       EXPECT_EQ(SendDlgItemMessage(dlg, Edit::IDC_LEVEL, LCBM_GETLEVEL, 0, 0), 1);
                       EXPECT_TRUE(checked(dlg, Edit::IDC_USE));
                       clickItem(dlg, Edit::IDC_USE);
                       EXPECT_EQ(item->GetIsUse(), 1) << "the stored item waits for OK";
                       // IDOK lets the changes go, so the dialog ends with 0; the question must
                       // have been put exactly once.
                       ward.messageAnswer = IDOK;
                       clickItem(dlg, IDCANCEL);
                   }}),
              0);
    EXPECT_EQ(item->GetIsUse(), 1);
    EXPECT_EQ(item->IsModified(), 0);
    ASSERT_EQ(ward.messages.size(), 1u);
    EXPECT_EQ(ward.messages[0].text, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));
    EXPECT_EQ(ward.messages[0].style, 0x31u);

    // The same click followed by OK: now the untick reaches the item and marks it modified.
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       clickItem(dlg, Edit::IDC_USE);
                       clickItem(dlg, IDOK);
                   }}),
              1);
    EXPECT_EQ(item->GetIsUse(), 0);
    EXPECT_EQ(item->GetName(), QStringLiteral("新しい条件"));
    EXPECT_EQ(item->IsModified(), 1);
}

TEST_F(DialogFrameTest, OkKeepsAnItemModifiedThatWasSoBeforeTheDialog)
{
    item->SetModified(1);
    // Gives the item the name that OK leaves in the test above, so that OK finds nothing to
    // change.
    item->SetName(QStringLiteral("新しい条件"));
    item->SetModified(1);
    // Nothing changes in the dialog, yet the flag raised earlier stands for unsaved work and has
    // to survive the copy back. The second run proves the reverse: a lowered flag is not raised by
    // OK alone.
    EXPECT_EQ(edit(false, {[&](HWND dlg) { clickItem(dlg, IDOK); }}), 1);
    EXPECT_EQ(item->IsModified(), 1);
    item->SetModified(0);
    EXPECT_EQ(edit(false, {[&](HWND dlg) { clickItem(dlg, IDOK); }}), 1);
    EXPECT_EQ(item->IsModified(), 0) << "nothing changed in the dialog";
}

TEST_F(DialogFrameTest, CancellingAsksOnlyAfterAChangeAndACancelledQuestionKeepsTheDialog)
{
    EXPECT_EQ(edit(false, {[&](HWND dlg) { uitest::pressKey(VK_ESCAPE); }}), 0);
    EXPECT_TRUE(ward.messages.empty());
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       // A level picked by the user reaches the frame as the combo's change report.
                       HWND level = GetDlgItem(dlg, Edit::IDC_LEVEL);
                       SetFocus(level);
                       uitest::pressKey(VK_DOWN);
                       // The same changed dialog is closed twice: IDCANCEL keeps it open, IDOK
                       // lets it go. Each attempt asks, which makes the 2 messages counted below.
                       ward.messageAnswer = IDCANCEL;
                       uitest::pressKey(VK_ESCAPE);
                       EXPECT_FALSE(dialogEnded(dlg));
                       ward.messageAnswer = IDOK;
                       clickItem(dlg, IDCANCEL);
                       EXPECT_TRUE(dialogEnded(dlg));
                   }}),
              0);
    EXPECT_EQ(ward.messages.size(), 2u);
    EXPECT_EQ(item->GetLevel(), 0);
}

TEST_F(DialogFrameTest, ReadOnlyDisablesOkTakesNothingAndCancellingNeverAsks)
{
    EXPECT_EQ(edit(true, {[&](HWND dlg) {
                       EXPECT_FALSE(enabled(dlg, IDOK));
                       clickItem(dlg, Edit::IDC_USE);
                       SetFocus(GetDlgItem(dlg, Edit::IDC_USE));
                       // Enter works the default button, which is OK; since OK is disabled the
                       // dialog must stay open.
                       uitest::pressKey(VK_RETURN);
                       EXPECT_FALSE(dialogEnded(dlg));
                       // Esc closes at once although the use box was clicked: there is nothing to
                       // save, so nothing to ask.
                       uitest::pressKey(VK_ESCAPE);
                   }}),
              0);
    EXPECT_TRUE(ward.messages.empty());
    EXPECT_EQ(item->GetIsUse(), 1);
}

TEST_F(DialogFrameTest, TheStaffButtonsMarkTheCopyModifiedOnlyWhenAMarkChanges)
{
    // Per-person mode with all three marked, so the first run's all button changes no mark and the
    // second run's none button changes three.
    item->SetAllStaffs(0);
    item->SetStaffTarget(10, CoConditionItem::TargetIncluded);
    item->SetStaffTarget(11, CoConditionItem::TargetIncluded);
    item->SetStaffTarget(12, CoConditionItem::TargetIncluded);
    item->SetModified(0);
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       EXPECT_TRUE(checked(dlg, Edit::IDC_PERSTAFF));
                       EXPECT_TRUE(enabled(dlg, Edit::IDC_ALLSTAFF));
                       HWND grid = GetDlgItem(dlg, Edit::IDC_STAFFGRID);
                       ASSERT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 3);
                       clickItem(dlg, Edit::IDC_ALLSTAFF);
                       // Every mark was set: nothing to ask.
                       uitest::pressKey(VK_ESCAPE);
                       EXPECT_TRUE(dialogEnded(dlg));
                   }}),
              0);
    EXPECT_TRUE(ward.messages.empty());
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       HWND grid = GetDlgItem(dlg, Edit::IDC_STAFFGRID);
                       clickItem(dlg, Edit::IDC_NOSTAFF);
                       for (int r = 0; r < 3; ++r)
                           EXPECT_EQ(SendMessage(grid, GRM_GETMARK, WPARAM(r)), 0);
                       clickItem(dlg, IDOK);
                   }}),
              1);
    EXPECT_TRUE(ward.messages.empty());
    // The cleared marks become stored exclusions while per-person mode stays on.
    EXPECT_EQ(item->GetStaffTarget(11), CoConditionItem::TargetExcluded);
    EXPECT_EQ(item->GetAllStaffs(), 0);
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       // Unticking returns to the whole staff, so the two mark buttons lose their
                       // use and AllStaffs is 1 after OK.
                       clickItem(dlg, Edit::IDC_PERSTAFF);
                       EXPECT_FALSE(enabled(dlg, Edit::IDC_ALLSTAFF));
                       EXPECT_FALSE(enabled(dlg, Edit::IDC_NOSTAFF));
                       clickItem(dlg, IDOK);
                   }}),
              1);
    EXPECT_EQ(item->GetAllStaffs(), 1);
}

TEST_F(DialogFrameTest, TheAdvancedDialogStoresOnEscAndTheIconFollows)
{
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                               EXPECT_FALSE(shown(dlg, Edit::IDC_HIGHICON));
                               clickItem(dlg, Edit::IDC_ADVANCED);
                               // Checked before OK: the click returns only once the advanced
                               // dialog has closed, and the icon follows the copy at that moment.
                               EXPECT_TRUE(shown(dlg, Edit::IDC_HIGHICON));
                               clickItem(dlg, IDOK);
                           },
                           [&](HWND adv) {
                               EXPECT_EQ(textOf(adv, 5012), QString());
                               clickItem(adv, 5011);
                               typeInto(adv, 5012, QStringLiteral("ABC"));
                               // Esc here stores the fields, unlike in the edit dialog where it
                               // cancels. The OK of the edit dialog then carries them to the item.
                               uitest::pressKey(VK_ESCAPE);
                           }}),
              1);
    EXPECT_EQ(item->GetIsHint(), 1);
    EXPECT_EQ(item->GetSubName(), QStringLiteral("ABC"));
    EXPECT_EQ(item->GetIsHigh(), 1) << "the hint alone, every day";
    // The memo speaks of weekdays, and none were chosen.
    EXPECT_EQ(item->GetMemo(), QString());
}

TEST_F(DialogFrameTest, TheAdvancedWeekBoxMarksModifiedOnlyWhenItsMaskChanges)
{
    // Runs the advanced dialog straight on the item, with no working copy in between. The flag is
    // lowered before each run, so it tells of that run alone.
    const auto runAdvanced = [&](const std::function<void(HWND)>& step) {
        item->SetModified(0);
        uitest::ModalScript script;
        script.then(step);
        return Advanced(*item).DoModal(nullptr);
    };
    EXPECT_EQ(runAdvanced([&](HWND adv) {
                  // 0x7F7F equals the item's starting mask, so setting it is no change and the
                  // item is not high.
                  SendDlgItemMessage(adv, 5017, WBM_SETMASK, 0x7F7F, 0);
                  clickItem(adv, IDOK);
              }),
              IDOK);
    EXPECT_EQ(item->IsModified(), 0);
    EXPECT_EQ(item->GetIsHigh(), 0);
    EXPECT_EQ(runAdvanced([&](HWND adv) {
                  SendDlgItemMessage(adv, 5017, WBM_SETMASK, 0x7F3E, 0);
                  // Setting the mask sends nothing to the item; the dialog compares at closing,
                  // and only then raises the flag.
                  EXPECT_EQ(item->IsModified(), 0) << "found only at closing";
                  clickItem(adv, IDOK);
              }),
              IDOK);
    EXPECT_EQ(item->IsModified(), 1);
    EXPECT_EQ(item->GetWeeks(), 0x7F3Eu);
    EXPECT_EQ(item->GetIsHigh(), 1);
    EXPECT_EQ(item->GetMemo(), QStringLiteral("曜日の指定があります"));
    EXPECT_EQ(ward.helps, (std::vector<std::tuple<int, int, int>>{}));
    EXPECT_EQ(runAdvanced([&](HWND adv) {
                  // The box is left with the 0x7F3E stored by the run before, so the comparison
                  // finds no difference. Help asks for the same topic as from the edit dialog.
                  clickItem(adv, cond::IDC_HELP);
                  EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
                  clickItem(adv, IDOK);
              }),
              IDOK);
    EXPECT_EQ(item->IsModified(), 0) << "the same mask again";
    EXPECT_EQ(ward.helps, (std::vector<std::tuple<int, int, int>>{{18, kKind, 102}}));
}

} // namespace

} // namespace dialogframetest
