// The group head-count kind's dialogs driven as a user drives them: the limits and the checks
// that refuse a setting, the roster's head-count of the setting on screen, the advice, read-only
// mode, the weekday mask of the advanced dialog with the memo OK writes, and the pictures.
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "plugins/conditions/Jelvan/GroupHeadcountDialogs.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/tests/dialogs/ConditionDialogFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace groupheadcountdialogtest {

namespace {

using namespace plat;
using namespace ctest;
using Dlg = jelvan::CoModifyDlg;

// The teams' set has the ID 6, while the teams inside it are groups 1 and 2. A group is therefore
// named by two numbers, the set's and its own.
constexpr int kDay = 3, kNight = 4, kTeams = 6;
const QString kNotEntered = QStringLiteral("未入力です");

// The tests share one stored item, at least one and at most two of team A on the day duty, and
// open its dialog through edit. Each step of a script acts on one dialog: the first on the item
// dialog, the second on the advanced dialog opened from it. What was saved is checked on the item
// after edit has returned, because the dialog works on a copy until OK.
class GroupHeadcountDialogTest : public ConditionDialogTest
{
  protected:
    void SetUp() override
    {
        ConditionDialogTest::SetUp();
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"鈴木");
        ward.groupSet(kTeams, u"チーム", {{1, u"A"}, {2, u"B"}});
        // Staff 10 and 11 are in team A and staff 12 alone in team B, so a count that mixes up the
        // teams gives a different number.
        ward.member(10, kTeams, 1).member(11, kTeams, 1).member(12, kTeams, 2);
        item->SetDuties({kDay});
        item->SetGroupSet(kTeams);
        item->SetGroupItems({1});
        item->SetLimits(1, 2);
        item->BuildName();
        // The setters come first and the flag is cleared last, so an IsModified of 1 seen later
        // stems from the dialog and not from this preparation.
        item->SetModified(0);
    }
    // Returns what Edit returns, which the tests expect to be 1 after an accepted OK and 0 after
    // Cancel or Esc.
    BOOL edit(std::initializer_list<uitest::Step> steps, bool readOnly = false)
    {
        return run([&] { return item->Edit(nullptr, 1, readOnly); }, steps);
    }
    static std::vector<QString> balloons(HWND dlg) { return dtest::balloonTexts(dlg, Dlg::IDC_INFO); }

    CoItemPtr<GroupHeadcountItem> item{new GroupHeadcountItem(&ward)};
};

TEST_F(GroupHeadcountDialogTest, AMaximumAloneIsASettingOfItsOwn)
{
    EXPECT_EQ(edit({[&](HWND dlg) {
                  EXPECT_EQ(textOf(dlg, Dlg::IDC_MIN), QStringLiteral("1"));
                  EXPECT_EQ(textOf(dlg, Dlg::IDC_MAX), QStringLiteral("2"));
                  // Two characters at most, so 99 is the highest limit that can be typed.
                  EXPECT_EQ(SendDlgItemMessage(dlg, Dlg::IDC_MIN, EM_GETLIMITTEXT, 0, 0), 2);
                  typeInto(dlg, Dlg::IDC_MIN, QString());
                  typeInto(dlg, Dlg::IDC_MAX, QStringLiteral("3"));
                  EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
                  const QImage shot = picture(dlg, QStringLiteral("group-headcount-edit"));
                  // The advice box is read-only and looks like the dialog; the check box's square is
                  // a white field.
                  EXPECT_EQ(pixel(shot, dlg, Dlg::IDC_ADVICE, {4, 4}), GetSysColor(COLOR_3DFACE));
                  RECT box{};
                  GetClientRect(GetDlgItem(dlg, Dlg::IDC_USE), &box);
                  // Five pixels in from the left and halfway down falls inside the square whatever
                  // the height of the control.
                  EXPECT_EQ(pixel(shot, dlg, Dlg::IDC_USE, {5, box.bottom / 2}), GetSysColor(COLOR_WINDOW));
                  EXPECT_FALSE(enabled(dlg, Dlg::IDC_ALLSTAFF));
                  clickItem(dlg, IDOK);
              }}),
              1);
    // An emptied field is stored as -1, no limit, and not as 0.
    EXPECT_EQ(item->GetMin(), -1);
    EXPECT_EQ(item->GetMax(), 3);
    // The leading space is part of the check: a name with 13人以下 would not match.
    EXPECT_TRUE(item->GetName().contains(QStringLiteral(" 3人以下"))) << item->GetName().toStdString();
    EXPECT_EQ(item->IsModified(), 1);
}

TEST_F(GroupHeadcountDialogTest, ReversedOrMissingLimitsDutiesGroupsOrStaffAreRefused)
{
    // An empty list of balloons stands for a setting that OK accepts, and the expected result of
    // edit is derived from it. Equal limits are allowed: 2 and 2 means exactly two.
    const struct
    {
        const char* what;
        QString min, max;
        std::vector<QString> shown;
    } cases[] = {
        {"reversed", QStringLiteral("4"), QStringLiteral("2"), {QStringLiteral("最小 > 最大です")}},
        {"none", QString(), QString(), {kNotEntered}},
        {"equal", QStringLiteral("2"), QStringLiteral("2"), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(edit({[&](HWND dlg) {
                      typeInto(dlg, Dlg::IDC_MIN, c.min);
                      typeInto(dlg, Dlg::IDC_MAX, c.max);
                      clickItem(dlg, IDOK);
                      EXPECT_EQ(balloons(dlg), c.shown) << c.what;
                      // A refused OK leaves the dialog open, and edit would not return until it
                      // closes. The typed limits count as a change, so the answer to Cancel's
                      // question is set before the click.
                      if (!dialogEnded(dlg)) {
                          ward.messageAnswer = IDOK;
                          clickItem(dlg, IDCANCEL);
                      }
                  }}),
                  c.shown.empty() ? 1 : 0)
            << c.what;
    }
    // The last case above was accepted and left the limits at 2 and 2. They raise no balloon here,
    // so the three expected below belong to the duties, the groups and the staff. A refused case
    // placed last would leave 1 and 2, which are valid too.
    item->SetDuties({});
    item->SetGroupItems({});
    item->SetAllStaffs(0);
    for (int id = 10; id <= 12; ++id)
        item->SetStaffTarget(id, CoConditionItem::TargetUnlisted);
    EXPECT_EQ(edit({[&](HWND dlg) {
                  EXPECT_TRUE(checked(dlg, Dlg::IDC_PERSTAFF));
                  // No row is marked, yet the grid still lists all three people: unlisted staff
                  // can be chosen, they just are not chosen yet.
                  EXPECT_EQ(SendDlgItemMessage(dlg, Dlg::IDC_STAFFGRID, GRM_COUNTMARKS, 1, 0), 0);
                  EXPECT_EQ(SendDlgItemMessage(dlg, Dlg::IDC_STAFFGRID, GRM_GETROWCOUNT, 0, 0), 3);
                  clickItem(dlg, IDOK);
                  EXPECT_EQ(balloons(dlg),
                            (std::vector<QString>{kNotEntered, kNotEntered,
                                                  QStringLiteral("スタッフが選択されていません")}));
                  clickItem(dlg, IDCANCEL);
              }}),
              0);
}

TEST_F(GroupHeadcountDialogTest, TheCountsShownAreThoseOfTheDutiesOnScreen)
{
    // Team A on the day duty: both on the first day, one on the second, none after.
    ward.cell(ward.periodDay(0), 10, kDay)
        .cell(ward.periodDay(0), 11, kDay)
        .cell(ward.periodDay(1), 10, kDay);
    // Neither cell may add to the day count of team A: the first belongs to team B, the second is
    // a night. That night is the only one in the roster, which gives the range 0 to 1 below.
    ward.cell(ward.periodDay(0), 12, kDay).cell(ward.periodDay(2), 10, kNight);
    EXPECT_EQ(edit({[&](HWND dlg) {
                  // The list is emptied before the night is added; otherwise the stored day duty
                  // would stay selected beside it.
                  SendDlgItemMessage(dlg, Dlg::IDC_DUTY, DLM_RESETLIST, 0, 0);
                  SendDlgItemMessage(dlg, Dlg::IDC_DUTY, DLM_ADDDUTY, kNight, 0);
                  clickItem(dlg, Dlg::IDC_SHOW);
                  // Team A's one night, not its two on the day duty the dialog opened with.
                  EXPECT_EQ(balloons(dlg), std::vector<QString>{QStringLiteral(
                                               "この勤務でこのグループの人数は 0 人から 1 人です。")});
                  clickItem(dlg, IDCANCEL);
              }}),
              0);
}

TEST_F(GroupHeadcountDialogTest, AdviceSpeaksOfTheSettingOnScreenWithoutChangingTheCopy)
{
    // adviceText needs no dialog, so its wordings are checked directly with chosen numbers.
    EXPECT_EQ(Dlg::adviceText(0, 0, 0, 3).split(QStringLiteral("\r\n"))[0],
              QStringLiteral("この設定は不要ではないでしょうか？"));
    EXPECT_EQ(Dlg::adviceText(5, 0, 0, 3), QStringLiteral("この設定は適しています\r\n\r\n\r\n"));
    EXPECT_TRUE(
        Dlg::adviceText(5, 2, 1, 3).endsWith(QStringLiteral("この設定が必要か検討する必要があります\r\n")));
    // These two calls differ only in the second number. With 4 the change of the head-count is
    // suggestion 4, with 3 it is suggestion 1, and the wording differs slightly as well.
    EXPECT_TRUE(Dlg::adviceText(5, 4, 0, 3).contains(QStringLiteral("お勧めの設定４：人数設定を変更する")));
    EXPECT_TRUE(Dlg::adviceText(5, 3, 0, 3).contains(QStringLiteral("お勧めの設定１：人数の設定を変更する")));

    // A roster begun, with team B's one night: the advice has duties to read.
    ward.cell(ward.periodDay(0), 12, kNight);
    // Days that are holidays by their own rule: the period has none.
    item->SetWeeks(0x10000);
    item->SetModified(0);
    EXPECT_EQ(edit({[&](HWND dlg) {
                        // No day of the period matches the stored mask, so there is nothing to
                        // judge and the advice calls the setting unnecessary.
                        clickItem(dlg, Dlg::IDC_ADVISE);
                        EXPECT_TRUE(textOf(dlg, Dlg::IDC_ADVICE)
                                        .startsWith(QStringLiteral("この設定は不要ではないでしょうか？")));
                        // Every day of the period, with nobody of team A on the day duty: each day
                        // falls short of the minimum typed, not of the stored one.
                        SendDlgItemMessage(dlg, Dlg::IDC_ADVANCED, BM_CLICK, 0, 0);
                        typeInto(dlg, Dlg::IDC_MIN, QStringLiteral("3"));
                        typeInto(dlg, Dlg::IDC_MAX, QString());
                        clickItem(dlg, Dlg::IDC_ADVISE);
                        // 14 is the whole period: with the new mask every day is judged, and each
                        // has 0 of team A against a minimum of 3.
                        EXPECT_TRUE(textOf(dlg, Dlg::IDC_ADVICE)
                                        .startsWith(QStringLiteral("条件を満たさない日は14日でした。")))
                            << textOf(dlg, Dlg::IDC_ADVICE).toStdString();
                        ward.messageAnswer = IDOK;
                        clickItem(dlg, IDCANCEL);
                    },
                    [&](HWND adv) {
                        // This step runs inside the click on the advanced button, while the first
                        // step waits. The mask is therefore already in the dialog's copy when the
                        // minimum is typed and the advice is asked for again.
                        SendDlgItemMessage(adv, jelvan::CoModifyAdvDlg::IDC_WEEKS, WBM_SETMASK, 0x7F7F, 0);
                        clickItem(adv, IDOK);
                    }}),
              0);
    // Cancel drops both changes, the 3 typed in the item dialog and the mask set in the advanced
    // one.
    EXPECT_EQ(item->GetMin(), 1);
    EXPECT_EQ(item->GetWeeks(), 0x10000u);
}

TEST_F(GroupHeadcountDialogTest, ReadOnlyHasNoOkAndCancellingAChangeNeverAsks)
{
    EXPECT_EQ(edit({[&](HWND dlg) {
                       EXPECT_FALSE(enabled(dlg, IDOK));
                       typeInto(dlg, Dlg::IDC_MAX, QStringLiteral("9"));
                       // The button is disabled, so the click must do nothing; the dialog is left
                       // with Esc instead.
                       clickItem(dlg, IDOK);
                       EXPECT_FALSE(dialogEnded(dlg));
                       uitest::pressKey(VK_ESCAPE);
                   }},
                   true),
              0);
    // Not even the typed 9 may lead to a question, since a read-only dialog has nothing to save.
    EXPECT_TRUE(ward.messages.empty());
    EXPECT_EQ(item->GetMax(), 2);
}

TEST_F(GroupHeadcountDialogTest, TheWeekdayMaskSetsTheIconAndOkWritesItsMemo)
{
    EXPECT_EQ(edit({[&](HWND dlg) {
                        // The icon is hidden while no advanced setting is made and appears as soon
                        // as the advanced dialog has returned, before anything is saved.
                        EXPECT_FALSE(shown(dlg, Dlg::IDC_HIGHICON));
                        clickItem(dlg, Dlg::IDC_ADVANCED);
                        EXPECT_TRUE(shown(dlg, Dlg::IDC_HIGHICON));
                        EXPECT_EQ(item->GetMemo(), QString()) << "the stored item waits for OK";
                        clickItem(dlg, IDOK);
                    },
                    [&](HWND adv) {
                        EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
                        picture(adv, QStringLiteral("group-headcount-advanced"));
                        SendDlgItemMessage(adv, jelvan::CoModifyAdvDlg::IDC_WEEKS, WBM_SETMASK, 0x7F3E, 0);
                        // Esc does not discard the mask here: the weeks checked at the end are
                        // those set just before it.
                        uitest::pressKey(VK_ESCAPE);
                    }}),
              1);
    EXPECT_EQ(item->GetWeeks(), 0x7F3Eu);
    EXPECT_EQ(item->GetIsHigh(), 1);
    EXPECT_EQ(item->GetIsHint(), 0);
    EXPECT_EQ(item->GetMemo(), QStringLiteral("曜日の指定があります"));
}

} // namespace

} // namespace groupheadcountdialogtest
