// The weekday balance kind's dialogs driven as a user drives them: the bounds and their checks,
// the generated name, the question on cancel, the counts found in the roster and the advice.
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "plugins/conditions/Pardine/WeekdayBalanceDialogs.h"
#include "plugins/conditions/Pardine/WeekdayBalanceItem.h"
#include "plugins/conditions/tests/dialogs/ConditionDialogFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace weekdaybalancedialogtest {

namespace {

using namespace plat;
using Dlg = pardine::CoModifyDlg;

constexpr int kNight = 4;

class WeekdayBalanceDialogTest : public ctest::ConditionDialogTest
{
  protected:
    // The current period: 14 days from Monday 1 April 2024.
    void SetUp() override
    {
        ConditionDialogTest::SetUp();
        ward.duty(kNight, u"夜勤", u"夜");
        ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"鈴木");
        item->SetDuties({kNight});
        item->SetCounts(1, 2);
        item->BuildName();
        item->SetModified(0);
    }
    BOOL edit(std::initializer_list<uitest::Step> steps, bool readOnly = false)
    {
        return run([&] { return INT_PTR(item->Edit(nullptr, FALSE, readOnly)); }, steps) != 0;
    }
    static std::vector<QString> balloons(HWND dlg) { return dtest::balloonTexts(dlg, Dlg::IDC_INFO); }

    CoItemPtr<WeekdayBalanceItem> item{new WeekdayBalanceItem(&ward)};
};

TEST_F(WeekdayBalanceDialogTest, ASecondBoundBelowTheFirstIsRefusedAndEqualBoundsPass)
{
    item->SetWeeks(0x43); // Sunday, Monday, Saturday
    item->SetModified(0);
    EXPECT_TRUE(edit({[&](HWND dlg) {
        EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_BEGIN), QStringLiteral("1"));
        ctest::typeInto(dlg, Dlg::IDC_BEGIN, QStringLiteral("3"));
        ctest::typeInto(dlg, Dlg::IDC_END, QStringLiteral("2"));
        ctest::clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg));
        EXPECT_EQ(balloons(dlg),
                  (std::vector<QString>{QStringLiteral(
                      "後から指定する勤務回数は、\n最初に指定した勤務回数よりも大きくして下さい。")}));
        ctest::typeInto(dlg, Dlg::IDC_BEGIN, QString());
        SendDlgItemMessage(dlg, Dlg::IDC_DUTY, DLM_RESETLIST, 0, 0);
        ctest::clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg));
        EXPECT_EQ(balloons(dlg),
                  (std::vector<QString>{QStringLiteral("未入力です"), QStringLiteral("未選択です")}));
        ctest::typeInto(dlg, Dlg::IDC_BEGIN, QStringLiteral("2"));
        SendDlgItemMessage(dlg, Dlg::IDC_DUTY, DLM_ADDDUTY, kNight, 0);
        ctest::clickItem(dlg, IDOK);
    }}));
    EXPECT_EQ(item->GetCountBegin(), 2);
    EXPECT_EQ(item->GetCountEnd(), 2);
    EXPECT_EQ(item->GetName(),
              QStringLiteral("月曜日と土曜日と日曜日の<Duty>4</Duty>を 2回から 2回までとする"));
}

TEST_F(WeekdayBalanceDialogTest, CancellingAsksOnlyAfterANumberReallyChanged)
{
    EXPECT_FALSE(edit({[&](HWND dlg) {
        ctest::typeInto(dlg, Dlg::IDC_BEGIN, QStringLiteral("1"));
        ctest::typeInto(dlg, Dlg::IDC_END, QStringLiteral("2"));
        ctest::clickItem(dlg, IDCANCEL);
    }}));
    EXPECT_TRUE(ward.messages.empty()) << "the same numbers typed again";
    EXPECT_FALSE(edit({[&](HWND dlg) {
        ctest::typeInto(dlg, Dlg::IDC_END, QStringLiteral("3"));
        ward.messageAnswer = IDCANCEL;
        ctest::clickItem(dlg, IDCANCEL);
        EXPECT_FALSE(dialogEnded(dlg)) << "the question was answered no";
        ward.messageAnswer = IDOK;
        ctest::clickItem(dlg, IDCANCEL);
    }}));
    EXPECT_EQ(ward.messages.size(), 2u);
    EXPECT_EQ(item->GetCountEnd(), 2);
    EXPECT_FALSE(edit({[&](HWND dlg) {
                          EXPECT_FALSE(ctest::enabled(dlg, IDOK));
                          ctest::typeInto(dlg, Dlg::IDC_END, QStringLiteral("5"));
                          ctest::clickItem(dlg, IDCANCEL);
                      }},
                      true));
    EXPECT_EQ(ward.messages.size(), 2u) << "read-only never asks";
}

TEST(WeekdayBalanceExtractionTest, TheTextShowsTheRangeAndAnAverageOnlyWithSomebodyTargeted)
{
    const QString head = QStringLiteral("この勤務でスケジュールから抽出される勤務回数は、\r\n");
    EXPECT_EQ(Dlg::extractionText({2, 4, 3}),
              head + QStringLiteral("         2回から4回です。\r\n平均は、3回です。"));
    EXPECT_EQ(Dlg::extractionText({1, 2}),
              head + QStringLiteral("         1回から2回です。\r\n平均は、1回から2回です。"));
    EXPECT_EQ(Dlg::extractionText({}), head + QStringLiteral("         99回から0回です。\r\n"));
}

// A ward's staff list: more people than it has rows, a column per group set (qualification and
// post); every column shows whole beside the scroll bar, so no sideways bar covers the last row.
TEST_F(WeekdayBalanceDialogTest, TheStaffListShowsEveryColumnBesideItsScrollBar)
{
    ward.groupSet(1, u"資格", {{1, u"准看護師"}}).groupSet(2, u"職制", {{2, u"看護師長"}});
    for (int id = 20; id < 50; ++id) {
        ward.staff(id, u"佐々木 美奈子").member(id, 1, 1).member(id, 2, 2);
    }
    EXPECT_FALSE(edit({[&](HWND dlg) {
        ctest::picture(dlg, QStringLiteral("weekday-balance-staff"));
        EXPECT_EQ(uitest::columnsPastEdge(dlg), std::vector<QString>{});
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        ctest::clickItem(dlg, IDCANCEL);
    }}));
}

TEST_F(WeekdayBalanceDialogTest, ExtractionCountsTheRosterAndAdviceJudgesTheSetting)
{
    // Two nights for 山田 and one for 佐藤 on the period's days; 鈴木 has none and no open day
    // left to reach the lower bound of 1 on Mondays only... every day counts here.
    ward.cell(ward.periodDay(0), 10, kNight)
        .cell(ward.periodDay(1), 10, kNight)
        .cell(ward.periodDay(2), 11, kNight);
    EXPECT_FALSE(edit({[&](HWND dlg) {
        const QImage shot = ctest::picture(dlg, QStringLiteral("weekday-balance-edit"));
        EXPECT_EQ(windowText(dlg), QStringLiteral("勤務曜日の平均化 - Version 1.0"));
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        // The buttons below the day mask are not covered by it.
        EXPECT_EQ(ctest::pixel(shot, dlg, Dlg::IDC_ADVICETEXT, {20, 10}), GetSysColor(COLOR_3DFACE))
            << "the read-only advice field";
        for (const int id : {int(Dlg::IDC_EXTRACT), int(Dlg::IDC_ADVICE)}) {
            RECT r{};
            GetWindowRect(GetDlgItem(dlg, id), &r);
            EXPECT_EQ(WindowFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2}), GetDlgItem(dlg, id))
                << id;
        }
        ctest::clickItem(dlg, Dlg::IDC_EXTRACT);
        const std::vector<QString> shown = balloons(dlg);
        ASSERT_EQ(shown.size(), 1u);
        // 鈴木's open days bring him up to the lower bound.
        EXPECT_EQ(shown[0], Dlg::extractionText({2, 1, 1}));
        ctest::typeInto(dlg, Dlg::IDC_END, QStringLiteral("1"));
        ctest::clickItem(dlg, Dlg::IDC_ADVICE);
        EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_ADVICETEXT),
                  QStringLiteral("平均化されていないスタッフは1人でした。\r\n") +
                      QStringLiteral("この設定が本当に必要か十分に検討する必要があります\r\n") +
                      QStringLiteral("お勧めの設定１：条件レベルを「絶対！」以外で使用する\r\n") +
                      QStringLiteral("お勧めの設定２：「使用する」のチェックをはずす\r\n") +
                      QStringLiteral("お勧めの設定３：この条件を削除する\r\n"));
        ctest::typeInto(dlg, Dlg::IDC_END, QStringLiteral("2"));
        ctest::clickItem(dlg, Dlg::IDC_ADVICE);
        EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_ADVICETEXT),
                  QStringLiteral("この設定は適しています\r\n\r\n\r\n"));
        ward.messageAnswer = IDOK;
        ctest::clickItem(dlg, IDCANCEL);
    }}));
    EXPECT_EQ(item->GetCountEnd(), 2);
}

TEST_F(WeekdayBalanceDialogTest, ExtractionReadsTheRosterForTheDutyAndBoundsJustChosen)
{
    // A new item: no duty and bounds 0 until the user chooses them in the dialog. Over the 14
    // days: 山田 three nights (3); 佐藤 one night and 13 empty days, filled up to the lower
    // bound of 2 (2); 鈴木 day duties on every day, nothing open (0). Sum 5 over 3 people.
    constexpr int kDay = 3;
    ward.duty(kDay, u"日勤", u"日");
    for (const int d : {0, 1, 5})
        ward.cell(ward.periodDay(d), 10, kNight);
    ward.cell(ward.periodDay(2), 11, kNight);
    for (int d = 0; d < 14; ++d)
        ward.cell(ward.periodDay(d), 12, kDay);
    CoItemPtr<WeekdayBalanceItem> fresh{new WeekdayBalanceItem(&ward)};
    item = std::move(fresh);
    EXPECT_FALSE(edit({[&](HWND dlg) {
        const auto extracted = [&] {
            ctest::clickItem(dlg, Dlg::IDC_EXTRACT);
            return balloons(dlg);
        };
        ctest::pickDuties(dlg, Dlg::IDC_DUTY, {kNight});
        ctest::typeInto(dlg, Dlg::IDC_BEGIN, QStringLiteral("2"));
        ctest::typeInto(dlg, Dlg::IDC_END, QStringLiteral("5"));
        EXPECT_EQ(extracted(), std::vector<QString>{Dlg::extractionText({3, 2, 0})});
        // Per person with only 山田 and 佐藤 marked: 3 and 2; then nobody marked.
        ctest::clickItem(dlg, Dlg::IDC_PERSTAFF);
        ctest::clickItem(dlg, Dlg::IDC_NOSTAFF);
        HWND grid = GetDlgItem(dlg, Dlg::IDC_GRID);
        for (const int row : {0, 1})
            SendMessage(grid, GRM_SETMARK, WPARAM(row), 1);
        EXPECT_EQ(extracted(), std::vector<QString>{Dlg::extractionText({3, 2})});
        ctest::clickItem(dlg, Dlg::IDC_NOSTAFF);
        EXPECT_EQ(extracted(), std::vector<QString>{Dlg::extractionText({})});
        ward.messageAnswer = IDOK;
        ctest::clickItem(dlg, IDCANCEL);
    }}));
    EXPECT_TRUE(item->GetDuties().empty()) << "the analysis changed nothing";
}

} // namespace

} // namespace weekdaybalancedialogtest
