// The spreading kind's dialogs driven as a user drives them: the allowed difference and its
// check, the question on cancel, the largest difference in the roster over every line, the advice
// over the targeted people, and the advanced dialog's permitted violations, icon and memo.
#include "core/interfaces/CoDutyListProtocol.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/Decentralize/DutySpreadDialogs.h"
#include "plugins/conditions/Decentralize/DutySpreadItem.h"
#include "plugins/conditions/tests/dialogs/ConditionDialogFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutyspreaddialogtest {

namespace {

using namespace plat;
using Dlg = decentralize::CoModifyDlg;
using Adv = decentralize::CoModifyAdvDlg;

constexpr int kDay = 3, kNight = 4;

class DutySpreadDialogTest : public ctest::ConditionDialogTest
{
  protected:
    // The current period: 14 days from Monday 1 April 2024, halves of seven days.
    void SetUp() override
    {
        ConditionDialogTest::SetUp();
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        ward.staff(10, u"山田").staff(11, u"佐藤");
        item->SetDuties({kNight});
        item->SetDifference(1);
        item->BuildName();
        item->SetModified(0);
    }
    BOOL edit(std::initializer_list<uitest::Step> steps, bool readOnly = false)
    {
        return run([&] { return INT_PTR(item->Edit(nullptr, FALSE, readOnly)); }, steps) != 0;
    }
    static std::vector<QString> balloons(HWND dlg) { return dtest::balloonTexts(dlg, Dlg::IDC_INFO); }

    CoItemPtr<DutySpreadItem> item{new DutySpreadItem(&ward)};
};

TEST_F(DutySpreadDialogTest, AnEmptyDifferenceIsRefusedAndZeroIsStored)
{
    EXPECT_TRUE(edit({[&](HWND dlg) {
        EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_DIFFERENCE), QStringLiteral("1"));
        ctest::typeInto(dlg, Dlg::IDC_DIFFERENCE, QString());
        SendDlgItemMessage(dlg, Dlg::IDC_DUTY, DLM_RESETLIST, 0, 0);
        ctest::clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg));
        EXPECT_EQ(balloons(dlg),
                  (std::vector<QString>{QStringLiteral("未入力です"), QStringLiteral("未選択です")}));
        ctest::typeInto(dlg, Dlg::IDC_DIFFERENCE, QStringLiteral("0"));
        SendDlgItemMessage(dlg, Dlg::IDC_DUTY, DLM_ADDDUTY, kDay, 0);
        ctest::picture(dlg, QStringLiteral("duty-spread-edit"));
        EXPECT_EQ(windowText(dlg), QStringLiteral("勤務の分散化 - Version 1.0"));
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        ctest::clickItem(dlg, IDOK);
    }}));
    EXPECT_EQ(item->GetDifference(), 0);
    EXPECT_EQ(item->GetDuties(), (std::vector<std::int32_t>{kDay}));
}

// A difference that is no count from 0 to 99 is refused at its box by OK and by the advice alike,
// which then says nothing of a setting that would not be saved; a full-width digit is the digit.
TEST_F(DutySpreadDialogTest, ADifferenceOutsideItsRangeIsRefusedByOkAndTheAdvice)
{
    const std::vector<QString> refused{QStringLiteral("0 以上 99 以下の数を入力して下さい。")};
    ward.cell(ward.periodDay(0), 10, kNight); // a roster the advice can read
    for (const char* typed : {"-3", "-", "x"}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(edit({[&](HWND dlg) {
            ctest::typeInto(dlg, Dlg::IDC_DIFFERENCE, QString::fromUtf8(typed));
            ctest::clickItem(dlg, IDOK);
            EXPECT_FALSE(dialogEnded(dlg));
            EXPECT_EQ(balloons(dlg), refused);
            ctest::clickItem(dlg, Dlg::IDC_ADVICE);
            EXPECT_EQ(balloons(dlg), refused);
            EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_ADVICETEXT), QString());
            ward.messageAnswer = IDOK;
            ctest::clickItem(dlg, IDCANCEL);
        }}));
        EXPECT_EQ(item->GetDifference(), 1);
    }
    EXPECT_TRUE(edit({[&](HWND dlg) {
        ctest::typeInto(dlg, Dlg::IDC_DIFFERENCE, QStringLiteral("１２"));
        ctest::clickItem(dlg, IDOK);
    }}));
    EXPECT_EQ(item->GetDifference(), 12);
}

TEST_F(DutySpreadDialogTest, CancellingAsksOnlyAfterTheDifferenceReallyChanged)
{
    EXPECT_FALSE(edit({[&](HWND dlg) {
        ctest::typeInto(dlg, Dlg::IDC_DIFFERENCE, QStringLiteral("1"));
        ctest::clickItem(dlg, IDCANCEL);
    }}));
    EXPECT_TRUE(ward.messages.empty());
    EXPECT_FALSE(edit({[&](HWND dlg) {
        ctest::typeInto(dlg, Dlg::IDC_DIFFERENCE, QStringLiteral("4"));
        ward.messageAnswer = IDOK;
        ctest::clickItem(dlg, IDCANCEL);
    }}));
    EXPECT_EQ(ward.messages.size(), 1u);
    EXPECT_FALSE(edit({[&](HWND dlg) {
                          EXPECT_FALSE(ctest::enabled(dlg, IDOK));
                          ctest::typeInto(dlg, Dlg::IDC_DIFFERENCE, QStringLiteral("4"));
                          ctest::clickItem(dlg, IDCANCEL);
                      }},
                      true));
    EXPECT_EQ(ward.messages.size(), 1u) << "read-only never asks";
    EXPECT_EQ(item->GetDifference(), 1);
}

TEST_F(DutySpreadDialogTest, TheLargestDifferenceCountsEveryLineWhileTheAdviceCountsTheTargeted)
{
    // 佐藤: three nights in the first half, day duties on every day of the second: 3 apart.
    for (int d = 0; d < 3; ++d)
        ward.cell(ward.periodDay(d), 11, kNight);
    for (int d = 7; d < 14; ++d)
        ward.cell(ward.periodDay(d), 11, kDay);
    item->SetAllStaffs(0);
    item->SetStaffTarget(10, CoConditionItem::TargetIncluded);
    item->SetStaffTarget(11, CoConditionItem::TargetExcluded);
    item->SetModified(0);
    EXPECT_FALSE(edit({[&](HWND dlg) {
        ctest::clickItem(dlg, Dlg::IDC_SHOW);
        EXPECT_EQ(balloons(dlg),
                  (std::vector<QString>{QStringLiteral("期間内の勤務の前半、後半の誤差は 3 回以内です。")}));
        ctest::clickItem(dlg, Dlg::IDC_ADVICE);
        EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_ADVICETEXT),
                  QStringLiteral("この設定は適しています\r\n\r\n\r\n"));
        ctest::clickItem(dlg, Dlg::IDC_ALLSTAFF);
        ctest::clickItem(dlg, Dlg::IDC_ADVICE);
        EXPECT_TRUE(ctest::textOf(dlg, Dlg::IDC_ADVICETEXT)
                        .startsWith(QStringLiteral("分散されていないスタッフは1人でした。\r\n")))
            << ctest::textOf(dlg, Dlg::IDC_ADVICETEXT).toStdString();
        ward.messageAnswer = IDOK;
        ctest::clickItem(dlg, IDCANCEL);
    }}));
}

TEST_F(DutySpreadDialogTest, PermittedViolationsAloneShowTheIconAndOkWritesTheMemo)
{
    item->SetMemo(QStringLiteral("前から"));
    item->SetModified(0);
    EXPECT_TRUE(edit({[&](HWND dlg) {
                          ctest::clickItem(dlg, Dlg::IDC_ADVANCED);
                          EXPECT_TRUE(ctest::shown(dlg, Dlg::IDC_HIGHICON));
                          EXPECT_EQ(item->GetMemo(), QStringLiteral("前から")) << "the original is untouched";
                          ctest::clickItem(dlg, IDOK);
                      },
                      [&](HWND adv) {
                          EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
                          ctest::picture(adv, QStringLiteral("duty-spread-advanced"));
                          EXPECT_EQ(windowText(adv),
                                    QStringLiteral("勤務の分散化（高度な設定） - Version 1.0"));
                          EXPECT_EQ(ctest::textOf(adv, Adv::IDC_PERMIT), QStringLiteral("0"));
                          ctest::typeInto(adv, Adv::IDC_PERMIT, QStringLiteral("2"));
                          ctest::clickItem(adv, IDOK);
                      }}));
    EXPECT_EQ(item->GetTotalPermit(), 2);
    EXPECT_EQ(item->GetIsHint(), 0);
    EXPECT_EQ(item->GetIsHigh(), 1);
    EXPECT_EQ(item->GetMemo(), QStringLiteral("許容回数があります"));
}

TEST_F(DutySpreadDialogTest, ThePermittedCountTakesDigitsOnly)
{
    // A minus sign would be stored as a count the next opening shows as four thousand million.
    EXPECT_TRUE(edit({[&](HWND dlg) {
                          ctest::clickItem(dlg, Dlg::IDC_ADVANCED);
                          ctest::clickItem(dlg, IDOK);
                      },
                      [&](HWND adv) {
                          ctest::typeInto(adv, Adv::IDC_PERMIT, QStringLiteral("-3"));
                          EXPECT_EQ(ctest::textOf(adv, Adv::IDC_PERMIT), QStringLiteral("3"));
                          ctest::clickItem(adv, IDOK);
                      }}));
    EXPECT_EQ(item->GetTotalPermit(), 3);
}

// An emptied permitted count is refused at the box by 戻る and Enter, instead of being stored as 0
// without a word. Esc and the close box cancel, as in every dialog, whatever the boxes hold:
// nothing shown is stored and the item is marked no more than before, so that the edit dialog's
// Cancel asks nothing.
TEST_F(DutySpreadDialogTest, AnEmptiedPermittedCountIsRefusedByOkAndEscCancels)
{
    const std::vector<QString> notEntered{QStringLiteral("未入力です")};
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Esc" : "the close box");
        item->SetTotalPermit(3);
        item->SetModified(0);
        ward.messages.clear();
        EXPECT_FALSE(edit({[&](HWND dlg) {
                               ctest::clickItem(dlg, Dlg::IDC_ADVANCED);
                               ctest::clickItem(dlg, IDCANCEL);
                               EXPECT_TRUE(dialogEnded(dlg)) << "Cancel asked: the item was marked";
                           },
                           [&](HWND adv) {
                               ctest::typeInto(adv, Adv::IDC_PERMIT, QString());
                               ctest::clickItem(adv, Adv::IDC_HINT);
                               ctest::clickItem(adv, IDOK);
                               EXPECT_FALSE(dialogEnded(adv)) << "戻る";
                               uitest::pressKey(VK_RETURN);
                               EXPECT_FALSE(dialogEnded(adv)) << "Enter";
                               EXPECT_EQ(dtest::balloonTexts(adv, Adv::IDC_INFO), notEntered);
                               if (byKey)
                                   uitest::pressKey(VK_ESCAPE);
                               else
                                   SendMessage(adv, WM_SYSCOMMAND, SC_CLOSE, 0);
                               EXPECT_TRUE(dialogEnded(adv));
                           }}));
        EXPECT_TRUE(ward.messages.empty());
        EXPECT_EQ(item->GetTotalPermit(), 3);
        EXPECT_EQ(item->GetIsHint(), 0);
    }
    // A count entered is kept by Enter.
    EXPECT_TRUE(edit({[&](HWND dlg) {
                          ctest::clickItem(dlg, Dlg::IDC_ADVANCED);
                          ctest::clickItem(dlg, IDOK);
                      },
                      [&](HWND adv) {
                          ctest::typeInto(adv, Adv::IDC_PERMIT, QString());
                          uitest::pressKey(VK_RETURN);
                          EXPECT_FALSE(dialogEnded(adv));
                          ctest::typeInto(adv, Adv::IDC_PERMIT, QStringLiteral("1"));
                          uitest::pressKey(VK_RETURN);
                          EXPECT_TRUE(dialogEnded(adv));
                      }}));
    EXPECT_EQ(item->GetTotalPermit(), 1);
    EXPECT_EQ(item->GetIsHigh(), 1);
}

TEST_F(DutySpreadDialogTest, TheLargestDifferenceReadsTheRosterForTheDutyJustChosen)
{
    // A new item without a duty until the user picks nights. 山田: four nights in the first
    // half, day duties on every day of the second: 4 apart. 佐藤: one night in the second half,
    // the first half empty and so able to match it: 0 apart.
    for (int d = 0; d < 4; ++d)
        ward.cell(ward.periodDay(d), 10, kNight);
    for (int d = 7; d < 14; ++d)
        ward.cell(ward.periodDay(d), 10, kDay);
    ward.cell(ward.periodDay(8), 11, kNight);
    CoItemPtr<DutySpreadItem> fresh{new DutySpreadItem(&ward)};
    item = std::move(fresh);
    EXPECT_FALSE(edit({[&](HWND dlg) {
        ctest::clickItem(dlg, Dlg::IDC_SHOW);
        EXPECT_EQ(balloons(dlg), (std::vector<QString>{QStringLiteral("未選択です")}))
            << "no duty chosen yet: what is missing, as the advice says";
        ctest::pickDuties(dlg, Dlg::IDC_DUTY, {kNight});
        ctest::clickItem(dlg, Dlg::IDC_SHOW);
        EXPECT_EQ(balloons(dlg),
                  (std::vector<QString>{QStringLiteral("期間内の勤務の前半、後半の誤差は 4 回以内です。")}));
        // Both duties: 山田's first half holds 4 and three empty days, enough for the second's 7.
        ctest::pickDuties(dlg, Dlg::IDC_DUTY, {kNight, kDay});
        ctest::clickItem(dlg, Dlg::IDC_SHOW);
        EXPECT_EQ(balloons(dlg),
                  (std::vector<QString>{QStringLiteral("期間内の勤務の前半、後半の誤差は 0 回以内です。")}));
        ward.messageAnswer = IDOK;
        ctest::clickItem(dlg, IDCANCEL);
    }}));
    EXPECT_TRUE(item->GetDuties().empty()) << "the analysis changed nothing";
}

} // namespace

} // namespace dutyspreaddialogtest
