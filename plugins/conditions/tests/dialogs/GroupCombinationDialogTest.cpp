// The edit dialogs of the forbidden and the required group combination kinds driven as a user
// drives them: the two group lists kept on one set, the checks that refuse an empty or mixed
// combination, the per-person selection, Cancel's question, the roster's analysis, the advice,
// the join and the memo, and the pictures.
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupListProtocol.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "plugins/conditions/Ambrot/GroupCombinationDialogs.h"
#include "plugins/conditions/Ambrot/GroupCombinationItem.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationDialogs.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationItem.h"
#include "plugins/conditions/tests/dialogs/ConditionDialogFixture.h"

#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace groupcombinationdialogtest {

namespace {

using namespace plat;
using namespace ctest;
using Forbid = nolsen::CoModifyDlg;
using Need = ambrot::CoModifyDlg;
using Pair = cond::GroupPairDialog;

// The numbers are IDs that the fixture gives to its own duties and group sets. kSkill and kTeam
// feed the analysis behind IDC_WARD. kQualification, the one set registered with the extra true
// flag, feeds the analysis behind IDC_COMMON.
constexpr int kDay = 3, kNight = 4, kSkill = 6, kTeam = 7, kQualification = 1;
constexpr int kJunior = 1, kSenior = 2, kChief = 3;
// The texts are compared whole with the balloons. kNone appears where no duty or no group set is
// chosen, kNoItem where a list has a set but no item of it, and kMixed where the two lists stand
// on different sets.
const QString kNone = QStringLiteral("未選択です");
const QString kNoItem = QStringLiteral("項目を選択して下さい。");
const QString kMixed = QStringLiteral("組み合わせるグループは同じに設定して下さい。");

int setOf(HWND dlg, int list)
{
    return int(SendDlgItemMessage(dlg, list, GLBM_GETGROUPSET, 0, 0));
}
// Counts the items chosen in the list, not those its group set has to offer: a list freshly moved
// to kTeam gives 0 although the set has three items.
int countOf(HWND dlg, int list)
{
    return int(SendDlgItemMessage(dlg, list, GLBM_GETITEMCOUNT, 0, 0));
}
// A choice in a list as the list reports it.
void chooseSet(HWND dlg, int list, int set)
{
    // The closing 1 makes the list report the change, so the dialog reacts as it does to a user's
    // choice. Tests that need the two lists to stand on different sets send the same message with
    // 0, and the other list then stays where it is.
    SendDlgItemMessage(dlg, list, GLBM_SETGROUPSET, WPARAM(set), 1);
}
void addItem(HWND dlg, int list, int groupItem)
{
    SendDlgItemMessage(dlg, list, GLBM_ADDITEM, WPARAM(groupItem), 1);
}

// Holds one forbidden and one required item over the same small ward, both about junior with
// junior on the night. The tests open the real edit dialogs on them and then read the items back,
// so whatever SetUp stores is what each dialog starts from and what a Cancel must leave.
class GroupCombinationDialogTest : public ConditionDialogTest
{
  protected:
    // The roster is laid out so that each answer can be worked out by hand. On the night 10 meets
    // 12 and 12 meets 13, which gives junior-senior and senior-chief, A-B and B-B in teams, and
    // one pair of each kind in the qualifications. Changing one cell changes the expected texts of
    // the analysis and the advice.
    void SetUp() override
    {
        ConditionDialogTest::SetUp();
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"鈴木").staff(13, u"田中");
        ward.groupSet(kSkill, u"経験", {{kJunior, u"若手"}, {kSenior, u"先輩"}, {kChief, u"主任"}});
        ward.groupSet(kTeam, u"チーム", {{1, u"A"}, {2, u"B"}, {3, u"C"}});
        // The true flag is what parts this set from the other two: its pairs turn up under
        // IDC_COMMON and never in the IDC_WARD text, so both buttons can be told apart by their
        // answers.
        ward.groupSet(kQualification, u"資格", {{1, u"正"}, {2, u"准"}}, true);
        ward.member(10, kSkill, kJunior).member(11, kSkill, kJunior);
        ward.member(12, kSkill, kSenior).member(13, kSkill, kChief);
        // Nobody is in team C.
        ward.member(10, kTeam, 1).member(11, kTeam, 2).member(12, kTeam, 2).member(13, kTeam, 2);
        ward.member(10, kQualification, 1).member(11, kQualification, 2);
        ward.member(12, kQualification, 2).member(13, kQualification, 2);
        // A junior with the senior on the first night, the senior with the chief on the second;
        // the two juniors never share a night.
        ward.cell(ward.periodDay(0), 10, kNight).cell(ward.periodDay(0), 12, kNight);
        ward.cell(ward.periodDay(1), 12, kNight).cell(ward.periodDay(1), 13, kNight);
        // Junior 11 is alone on this night because the chief has the day duty. So junior and chief
        // never meet on the night, and the day duty has a single person in the whole period, which
        // means that no pair ever met on it.
        ward.cell(ward.periodDay(2), 11, kNight).cell(ward.periodDay(2), 13, kDay);
        // Both kinds share GroupPairItem, so one loop gives them the same duty, set and lists. A
        // test that treats them alike can then expect the same balloons from either dialog.
        for (GroupPairItem* item :
             {static_cast<GroupPairItem*>(forbidden.get()), static_cast<GroupPairItem*>(required.get())}) {
            item->SetDuties({kNight});
            item->SetGroupSet(kSkill);
            item->SetGroupLists({kJunior}, {kJunior});
            item->SetLevel(0);
            item->SetModified(0);
        }
        forbidden->BuildName();
        // Only the required item has a join. Starting from 1 means that its dialog opens with
        // IDC_BOTHWAYS checked, which the join test relies on.
        required->SetJoin(1);
        required->BuildName();
        // The flag is cleared again after the last setters and BuildName, so that a later
        // IsModified() speaks only of what a dialog did. The Cancel test expects 0 here and the OK
        // test expects 1.
        forbidden->SetModified(0);
        required->SetModified(0);
    }
    // The steps are taken in the order in which dialogs open: the first gets the edit dialog, a
    // second one gets the advanced dialog that the first step opens. The result is 1 when the
    // dialog ended with OK and 0 when it was cancelled.
    BOOL editForbidden(std::initializer_list<uitest::Step> steps, bool readOnly = false)
    {
        return run([&] { return forbidden->Edit(nullptr, 1, readOnly); }, steps);
    }
    BOOL editRequired(std::initializer_list<uitest::Step> steps)
    {
        return run([&] { return required->Edit(nullptr, 1, 0); }, steps);
    }
    // Reads the balloons currently tied to IDC_PAIRINFO. The checks on OK and the two analysis
    // buttons both answer there, so a test compares the whole vector and also notices a balloon
    // too many.
    static std::vector<QString> balloons(HWND dlg) { return dtest::balloonTexts(dlg, Pair::IDC_PAIRINFO); }

    CoItemPtr<ForbiddenGroupCombinationItem> forbidden{new ForbiddenGroupCombinationItem(&ward)};
    CoItemPtr<GroupCombinationItem> required{new GroupCombinationItem(&ward)};
};

// Follows the lists through one session: skill with one junior, then team with nothing, then item
// 2 in the second list and item 1 in the first. The stored result must be {1} and {2} in that
// order, which shows that the lists are not swapped on OK.
TEST_F(GroupCombinationDialogTest, ChoosingASetInOneListMovesTheOtherAndOkStoresTheLists)
{
    EXPECT_EQ(editForbidden({[&](HWND dlg) {
                  EXPECT_EQ(setOf(dlg, Pair::IDC_LIST2), kSkill);
                  EXPECT_EQ(countOf(dlg, Pair::IDC_LIST2), 1);
                  chooseSet(dlg, Pair::IDC_LIST1, kTeam);
                  EXPECT_EQ(setOf(dlg, Pair::IDC_LIST2), kTeam);
                  EXPECT_EQ(countOf(dlg, Pair::IDC_LIST2), 0) << "the other list starts empty";
                  addItem(dlg, Pair::IDC_LIST2, 2);
                  chooseSet(dlg, Pair::IDC_LIST1, kTeam);
                  EXPECT_EQ(countOf(dlg, Pair::IDC_LIST2), 1) << "the same set again changes nothing";
                  // Only the first list is still empty at this point, hence exactly one kNoItem.
                  // The refusal must leave the dialog open, because the same session goes on to
                  // fill the list and press OK again.
                  clickItem(dlg, IDOK);
                  EXPECT_EQ(balloons(dlg), std::vector<QString>{kNoItem});
                  EXPECT_FALSE(dialogEnded(dlg));
                  addItem(dlg, Pair::IDC_LIST1, 1);
                  clickItem(dlg, IDOK);
              }}),
              1);
    EXPECT_EQ(forbidden->GetGroupSet(), kTeam);
    EXPECT_EQ(forbidden->GetGroupList1(), std::vector<std::int32_t>{1});
    EXPECT_EQ(forbidden->GetGroupList2(), std::vector<std::int32_t>{2});
    EXPECT_TRUE(forbidden->GetName().endsWith(QStringLiteral("を組み合わせない")))
        << forbidden->GetName().toStdString();
    // The counterpart of the Cancel test: an accepted change has to mark the item as modified.
    EXPECT_EQ(forbidden->IsModified(), 1);

    // Only the required kind follows a list whose items changed.
    EXPECT_EQ(editRequired({[&](HWND dlg) {
                  // The 0 keeps the change silent, so the lists now stand on two sets, kSkill and
                  // kTeam. Adding an item does report, and that alone has to bring the first list
                  // over to kTeam with no items in it.
                  SendDlgItemMessage(dlg, Pair::IDC_LIST2, GLBM_SETGROUPSET, kTeam, 0);
                  EXPECT_EQ(setOf(dlg, Pair::IDC_LIST1), kSkill);
                  addItem(dlg, Pair::IDC_LIST2, 1);
                  EXPECT_EQ(setOf(dlg, Pair::IDC_LIST1), kTeam);
                  EXPECT_EQ(countOf(dlg, Pair::IDC_LIST1), 0);
                  // The lists were changed, so Cancel asks first. The answer has to be set before
                  // the click, since the question is raised while the click is being handled.
                  ward.messageAnswer = IDOK;
                  clickItem(dlg, IDCANCEL);
              }}),
              0);
}

TEST_F(GroupCombinationDialogTest, AnEmptyOrMixedCombinationIsRefused)
{
    // Each row names a change made to a valid setting and the balloons that OK must then show, in
    // order. An empty vector stands for a setting that is accepted.
    const struct
    {
        const char* what;
        std::function<void(HWND)> change;
        std::vector<QString> shown;
    } cases[] = {
        {"no duty", [](HWND d) { SendDlgItemMessage(d, Pair::IDC_DUTY, DLM_RESETLIST, 0, 0); }, {kNone}},
        {"no set",
         [](HWND d) {
             // Set 0 means that no set is chosen. Both lists are cleared, so the same text is
             // expected twice, once for each list.
             SendDlgItemMessage(d, Pair::IDC_LIST1, GLBM_SETGROUPSET, 0, 0);
             SendDlgItemMessage(d, Pair::IDC_LIST2, GLBM_SETGROUPSET, 0, 0);
         },
         {kNone, kNone}},
        {"two sets",
         [](HWND d) { SendDlgItemMessage(d, Pair::IDC_LIST2, GLBM_SETGROUPSET, kTeam, 0); },
         {kNoItem, kMixed}},
        {"kept", [](HWND) {}, {}},
    };
    // Every row runs against both kinds, eight dialogs in all, on the same two items. The refused
    // ones are cancelled, so the next row again starts from junior with junior on the night.
    for (const auto& c : cases) {
        for (const bool required : {false, true}) {
            const auto steps = [&](HWND dlg) {
                c.change(dlg);
                clickItem(dlg, IDOK);
                EXPECT_EQ(balloons(dlg), c.shown) << c.what << required;
                // A refused dialog is still open and must be closed here, or the modal run would
                // not come back. The accepted row has already ended through OK and needs no
                // Cancel.
                if (!dialogEnded(dlg)) {
                    ward.messageAnswer = IDOK;
                    clickItem(dlg, IDCANCEL);
                }
            };
            // The balloons and the result are tied together: no balloon means that OK went through
            // and gave 1, while any balloon means that the dialog could only be left by Cancel,
            // with 0.
            EXPECT_EQ(required ? editRequired({steps}) : editForbidden({steps}), c.shown.empty() ? 1 : 0)
                << c.what << required;
        }
    }
}

TEST_F(GroupCombinationDialogTest, CancelAsksAboutAChangeAndKeepsTheItem)
{
    // The same change meets both answers. IDCANCEL to the question returns to the dialog, IDOK
    // lets it close, and the second attempt uses Escape to show that the key takes the same path
    // as the Cancel button.
    EXPECT_EQ(editForbidden({[&](HWND dlg) {
                  addItem(dlg, Pair::IDC_LIST2, kSenior);
                  ward.messageAnswer = IDCANCEL;
                  clickItem(dlg, IDCANCEL);
                  EXPECT_FALSE(dialogEnded(dlg));
                  ward.messageAnswer = IDOK;
                  uitest::pressKey(VK_ESCAPE);
              }}),
              0);
    EXPECT_EQ(ward.messages.size(), 2u);
    EXPECT_EQ(forbidden->GetGroupList2(), std::vector<std::int32_t>{kJunior});
    EXPECT_EQ(forbidden->IsModified(), 0);
    // Unchanged: no question.
    EXPECT_EQ(editForbidden({[&](HWND) { uitest::pressKey(VK_ESCAPE); }}), 0);
    // The messages add up over the whole test, so the count staying at 2 proves that this last
    // dialog closed without asking.
    EXPECT_EQ(ward.messages.size(), 2u);
}

TEST_F(GroupCombinationDialogTest, ThePerPersonCheckChoosesWhoIsCovered)
{
    // The staff controls are disabled until the per-person check is on, so the check has to be
    // clicked before IDC_NOSTAFF. Clearing all marks and then setting row 0 leaves exactly one
    // person, whatever the grid held before. The check's ID is passed in because the required
    // dialog has its own.
    const auto choose = [&](HWND dlg, int perStaff) {
        EXPECT_FALSE(checked(dlg, perStaff));
        EXPECT_FALSE(enabled(dlg, Pair::IDC_ALLSTAFF));
        clickItem(dlg, perStaff);
        EXPECT_TRUE(enabled(dlg, Pair::IDC_ALLSTAFF));
        clickItem(dlg, Pair::IDC_NOSTAFF);
        EXPECT_EQ(SendDlgItemMessage(dlg, Pair::IDC_STAFFGRID, GRM_COUNTMARKS, 1, 0), 0);
        SendDlgItemMessage(dlg, Pair::IDC_STAFFGRID, GRM_SETMARK, 0, 1);
        clickItem(dlg, IDOK);
    };
    EXPECT_EQ(editForbidden({[&](HWND dlg) { choose(dlg, Pair::IDC_PERSTAFF); }}), 1);
    EXPECT_EQ(editRequired({[&](HWND dlg) { choose(dlg, Need::IDC_PERSTAFF_HERE); }}), 1);
    for (GroupPairItem* item :
         {static_cast<GroupPairItem*>(forbidden.get()), static_cast<GroupPairItem*>(required.get())}) {
        EXPECT_EQ(item->GetAllStaffs(), 0);
        // Counts over all four staff members instead of asking for one ID, so the test does not
        // depend on which person stands in row 0.
        int covered = 0;
        for (int id = 10; id <= 13; ++id)
            covered += item->GetStaffTarget(id) == CoConditionItem::TargetIncluded ? 1 : 0;
        EXPECT_EQ(covered, 1);
    }
    // Opening the item again shows that the choice is read back as well as stored: the check is on
    // and one mark is set. Nothing was changed, so Escape closes without a question.
    EXPECT_EQ(editRequired({[&](HWND dlg) {
                  EXPECT_TRUE(checked(dlg, Need::IDC_PERSTAFF_HERE));
                  EXPECT_TRUE(enabled(dlg, Pair::IDC_ALLSTAFF));
                  EXPECT_EQ(SendDlgItemMessage(dlg, Pair::IDC_STAFFGRID, GRM_COUNTMARKS, 1, 0), 1);
                  uitest::pressKey(VK_ESCAPE);
              }}),
              0);
}

// The duties on screen, not those the dialog opened with: with the day duty, which nobody shared,
// every pair of items held on every day is offered.
TEST_F(GroupCombinationDialogTest, TheAnalysisListsPairsOfTheDutiesOnScreen)
{
    const QString forbiddenHead =
        QStringLiteral("このスケジュールから抽出される禁止グループは以下のとおりです。\r\n");
    // A pair is offered when it never met on the duty, and an item is also paired with itself,
    // even if one person holds it, as with the senior. Three skill items give 3 + 2 + 1 = 6 pairs,
    // and the two teams with members give 3.
    EXPECT_EQ(editForbidden({[&](HWND dlg) {
                  SendDlgItemMessage(dlg, Pair::IDC_DUTY, DLM_RESETLIST, 0, 0);
                  SendDlgItemMessage(dlg, Pair::IDC_DUTY, DLM_ADDDUTY, kDay, 0);
                  clickItem(dlg, Forbid::IDC_WARD);
                  // Team C has nobody: none of its pairs is offered.
                  EXPECT_EQ(balloons(dlg),
                            std::vector<QString>{
                                forbiddenHead +
                                QStringLiteral("若手 と 若手、若手 と 先輩、若手 と 主任、先輩 と 先輩、"
                                               "先輩 と 主任、主任 と 主任\r\n"
                                               "A と A、A と B、B と B\r\n")});
                  // One balloon is expected after the second button too, so its answer replaces
                  // the first instead of joining it. The strings are compared exactly, including
                  // the spaces around と, which the IDC_WARD text has and this one has not.
                  clickItem(dlg, Forbid::IDC_COMMON);
                  EXPECT_EQ(balloons(dlg), std::vector<QString>{
                                               forbiddenHead + QStringLiteral("正と正、正と准、准と准\r\n")});
                  ward.messageAnswer = IDOK;
                  clickItem(dlg, IDCANCEL);
              }}),
              0);
    const QString requiredHead =
        QStringLiteral("このスケジュールから抽出されるグループ組み合わせは以下のとおりです。\r\n");
    // The required kind lists the opposite, the pairs that did meet, and here on the stored night.
    // 10 with 12 gives 若手と先輩 and AとB, 12 with 13 gives 先輩と主任 and BとB. The duty list is untouched,
    // so Escape needs no answer prepared.
    EXPECT_EQ(editRequired({[&](HWND dlg) {
                  clickItem(dlg, Need::IDC_WARD);
                  EXPECT_EQ(balloons(dlg),
                            std::vector<QString>{requiredHead +
                                                 QStringLiteral("若手と先輩、先輩と主任\r\nAとB、BとB\r\n")});
                  clickItem(dlg, Need::IDC_COMMON);
                  EXPECT_EQ(balloons(dlg),
                            std::vector<QString>{requiredHead + QStringLiteral("正と准、准と准\r\n")});
                  uitest::pressKey(VK_ESCAPE);
              }}),
              0);
}

// With no duty chosen the analysis has nothing to look for: it says what is missing, as the
// advice does, instead of a heading alone (or, for the forbidden kind, every pair).
TEST_F(GroupCombinationDialogTest, TheAnalysisWithoutADutySaysWhatIsMissing)
{
    const std::vector<QString> missing{QStringLiteral("未選択です")};
    const auto clearDuties = [](HWND dlg) { SendDlgItemMessage(dlg, Pair::IDC_DUTY, DLM_RESETLIST, 0, 0); };
    EXPECT_EQ(editForbidden({[&](HWND dlg) {
                  clearDuties(dlg);
                  // The buttons are pressed one after the other in the same dialog, and each press
                  // must leave a single balloon, so the message may not pile up.
                  for (const int button : {Forbid::IDC_COMMON, Forbid::IDC_WARD}) {
                      clickItem(dlg, button);
                      EXPECT_EQ(balloons(dlg), missing) << button;
                  }
                  ward.messageAnswer = IDOK;
                  clickItem(dlg, IDCANCEL);
              }}),
              0);
    EXPECT_EQ(editRequired({[&](HWND dlg) {
                  clearDuties(dlg);
                  for (const int button : {Need::IDC_COMMON, Need::IDC_WARD}) {
                      clickItem(dlg, button);
                      EXPECT_EQ(balloons(dlg), missing) << button;
                  }
                  ward.messageAnswer = IDOK;
                  clickItem(dlg, IDCANCEL);
              }}),
              0);
}

TEST_F(GroupCombinationDialogTest, AdviceSpeaksOfTheSettingOnScreen)
{
    const QString note = QStringLiteral("注意\r\n");
    // The text is checked directly first, for cases the small roster cannot produce. The first
    // argument is the number of forbidden meetings quoted in the text. With 0 of them, the second
    // argument decides between a setting that looks unnecessary (0) and one that fits (3).
    EXPECT_TRUE(Pair::adviceText(0, 0, 0, 4, note)
                    .startsWith(QStringLiteral("この設定は不要ではないでしょうか？\r\n")));
    EXPECT_EQ(Pair::adviceText(0, 3, 0, 4, note), QStringLiteral("この設定は適しています\r\n\r\n\r\n"));
    EXPECT_EQ(
        Pair::adviceText(2, 0, 1, 4, note),
        QStringLiteral("禁止された組み合わせは2ヵ所でした。\r\nこの設定が必要か検討する必要があります\r\n"));
    // These two calls mark the step between the wordings, with 4 as the fourth argument in both: 5
    // meetings bring the stronger text, the note and the advice to switch the condition off first,
    // while 4 meetings leave the note out and suggest another level first.
    EXPECT_EQ(Pair::adviceText(5, 0, 0, 4, note),
              QStringLiteral(
                  "禁止された組み合わせは5ヵ所でした。\r\nこの設定が本当に必要か十分に検討する必要があります"
                  "。また、注意\r\n"
                  "お勧めの設定１：「使用する」のチェックをはずす\r\nお勧めの設定２：この条件を削除する\r\n"
                  "お勧めの設定３：条件レベルを「絶対！」以外で使用する\r\n"));
    EXPECT_EQ(
        Pair::adviceText(4, 0, 0, 4, note),
        QStringLiteral(
            "禁止された組み合わせは4ヵ所でした。\r\nお勧めの設定１：条件レベルを「絶対！」以外で使用する\r\n"
            "お勧めの設定２：「使用する」のチェックをはずす\r\nお勧めの設定３：この条件を削除する\r\n"));

    EXPECT_EQ(
        editForbidden({[&](HWND dlg) {
            // Switches the use check off, and line by line the advice must follow it: empty while
            // off, and back to the fitting text once it is on again, because no two juniors share
            // a night.
            clickItem(dlg, Pair::IDC_USE);
            clickItem(dlg, Pair::IDC_ADVISE);
            EXPECT_EQ(textOf(dlg, Forbid::IDC_ADVICE), QString()) << "an item not in use gets none";
            clickItem(dlg, Pair::IDC_USE);
            clickItem(dlg, Pair::IDC_ADVISE);
            EXPECT_EQ(textOf(dlg, Forbid::IDC_ADVICE), QStringLiteral("この設定は適しています\r\n\r\n\r\n"));
            // The lists on screen, not the stored ones: a junior with the senior once.
            SendDlgItemMessage(dlg, Pair::IDC_LIST2, GLBM_SETGROUPSET, kSkill, 0);
            // Staff 10 and 12 share the first night and no other junior meets the senior, so the
            // advice must count 1. The stored item would still give the fitting text, which is how
            // the test tells the two sources apart.
            addItem(dlg, Pair::IDC_LIST2, kSenior);
            clickItem(dlg, Pair::IDC_ADVISE);
            EXPECT_TRUE(
                textOf(dlg, Forbid::IDC_ADVICE)
                    .startsWith(QStringLiteral("禁止された組み合わせは1ヵ所でした。\r\nお勧めの設定１")))
                << textOf(dlg, Forbid::IDC_ADVICE).toStdString();
            ward.messageAnswer = IDOK;
            clickItem(dlg, IDCANCEL);
        }}),
        0);
    EXPECT_EQ(forbidden->GetGroupList2(), std::vector<std::int32_t>{kJunior});
}

TEST_F(GroupCombinationDialogTest, TheJoinNamesTheListsAndOkDropsTheAdvancedMemo)
{
    // The click on IDC_ADVANCED runs the second step inside the first one: the checks after it see
    // the edit dialog once the advanced dialog has closed. IDC_ICON_HERE is hidden before that and
    // shown afterwards.
    EXPECT_EQ(editRequired({[&](HWND dlg) {
                                EXPECT_TRUE(checked(dlg, Need::IDC_BOTHWAYS));
                                EXPECT_FALSE(shown(dlg, Need::IDC_ICON_HERE));
                                clickItem(dlg, Pair::IDC_ADVANCED);
                                EXPECT_TRUE(shown(dlg, Need::IDC_ICON_HERE));
                                EXPECT_EQ(required->GetMemo(), QString());
                                clickItem(dlg, Need::IDC_ONEWAY);
                                EXPECT_FALSE(checked(dlg, Need::IDC_BOTHWAYS));
                                clickItem(dlg, IDOK);
                            },
                            [&](HWND adv) {
                                EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
                                picture(adv, QStringLiteral("group-combination-advanced"));
                                SendDlgItemMessage(adv, ambrot::CoModifyAdvDlg::IDC_WEEKS, WBM_SETMASK,
                                                   0x7F3E, 0);
                                // Escape closes the advanced dialog but does not drop the mask:
                                // GetWeeks() is expected to return the same value after OK in the
                                // edit dialog.
                                uitest::pressKey(VK_ESCAPE);
                            }}),
              1);
    // The join and the name have to move together. One way gives 0 and a name with には; going back
    // to both ways below gives 1 and a name without it, so OK must rebuild the name each time.
    EXPECT_EQ(required->GetJoin(), 0);
    EXPECT_TRUE(required->GetName().contains(QStringLiteral("には"))) << required->GetName().toStdString();
    EXPECT_EQ(required->GetWeeks(), 0x7F3Eu);
    EXPECT_EQ(required->GetIsHigh(), 1);
    EXPECT_EQ(required->GetMemo(), QString());

    EXPECT_EQ(editRequired({[&](HWND dlg) {
                  clickItem(dlg, Need::IDC_BOTHWAYS);
                  clickItem(dlg, IDOK);
              }}),
              1);
    EXPECT_EQ(required->GetJoin(), 1);
    EXPECT_FALSE(required->GetName().contains(QStringLiteral("には"))) << required->GetName().toStdString();

    // The forbidden kind keeps the memo the advanced dialog wrote.
    EXPECT_EQ(editForbidden({[&](HWND dlg) {
                                 clickItem(dlg, Pair::IDC_ADVANCED);
                                 clickItem(dlg, IDOK);
                             },
                             [&](HWND adv) {
                                 // The same mask as for the required item, so the difference in
                                 // the memo comes from the kind alone: the required one stays
                                 // empty, this one gets its text about weekdays.
                                 EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
                                 picture(adv, QStringLiteral("forbidden-combination-advanced"));
                                 SendDlgItemMessage(adv, nolsen::CoModifyAdvDlg::IDC_WEEKS, WBM_SETMASK,
                                                    0x7F3E, 0);
                                 uitest::pressKey(VK_ESCAPE);
                             }}),
              1);
    EXPECT_EQ(forbidden->GetMemo(), QStringLiteral("曜日の指定があります"));
}

TEST_F(GroupCombinationDialogTest, PicturesShowEveryLabelWhole)
{
    // Shared by both kinds, which differ in the IDs of the advice field and the per-person check.
    // The pixels are taken from the picture of the dialog as it opened, so nothing may be clicked
    // before this runs.
    const auto look = [&](HWND dlg, int adviceId, int perStaff, const QString& name) {
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{}) << name.toStdString();
        const QImage shot = picture(dlg, name);
        EXPECT_EQ(pixel(shot, dlg, adviceId, {4, 4}), GetSysColor(COLOR_3DFACE));
        // The point lies 5 pixels from the left edge at half height, inside the box of the check.
        // It must show the window colour, which holds because the per-person check is off in a
        // fresh item.
        RECT box{};
        GetClientRect(GetDlgItem(dlg, perStaff), &box);
        EXPECT_EQ(pixel(shot, dlg, perStaff, {5, box.bottom / 2}), GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(pixel(shot, dlg, IDOK, {2, 2}) == GetSysColor(COLOR_3DFACE), false)
            << "the button has its frame";
        // Nothing was changed in the dialog, so it closes without a question and the edit returns
        // 0.
        uitest::pressKey(VK_ESCAPE);
    };
    EXPECT_EQ(
        editForbidden({[&](HWND dlg) {
            EXPECT_EQ(textOf(dlg, Forbid::IDC_LABEL), QStringLiteral("組み合わせを禁止するグループ(&G)"));
            look(dlg, Forbid::IDC_ADVICE, Pair::IDC_PERSTAFF, QStringLiteral("forbidden-combination-edit"));
        }}),
        0);
    EXPECT_EQ(editRequired({[&](HWND dlg) {
                  EXPECT_EQ(textOf(dlg, Need::IDC_LABEL), QStringLiteral("組み合わせるグループ(&G)"));
                  look(dlg, Need::IDC_ADVICE, Need::IDC_PERSTAFF_HERE,
                       QStringLiteral("group-combination-edit"));
              }}),
              0);
}

} // namespace

} // namespace groupcombinationdialogtest
