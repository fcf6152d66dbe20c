// The forbidden group combination kind's extraction page: the groups it offers, the pairs of
// group items it proposes because their members never worked a duty together, the findings on
// the kept items that cover a pair, the edit of a proposal, and the set its OK rebuilds.
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoGroup.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationDialogs.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationItem.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationSet.h"
#include "plugins/conditions/tests/dialogs/ConditionDialogFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace forbiddengroupextracttest {

namespace {

using namespace plat;
using namespace ctest;
using Page = nolsen::CoExtractDlg;
using Lists = std::vector<std::int32_t>;

constexpr int kDay = 3, kNight = 4, kCourse = 9, kSkill = 6, kTeam = 7, kUnknownSet = 99;
constexpr int kJunior = 1, kSenior = 2, kChief = 3, kNewcomer = 4;
enum Column : int { kUse = 0, kCount = 5, kInfo = 6 };

const QString kKept = QStringLiteral("既存の条件");
const QString kRethink = QStringLiteral("再考の余地があります");
const QString kIdle = QStringLiteral("勤務していないグループが含まれています");
const QString kNoDuty = QStringLiteral("存在しない勤務が含まれています");
const QString kNoGroup = QStringLiteral("存在しないグループが指定されています");
const QString kAnd = QStringLiteral("、"); // between the findings of one row

class ForbiddenGroupExtractTest : public ConditionDialogTest
{
  protected:
    // Two juniors (10, 11), a senior (12) and a chief (13). Nights: junior 10 with the senior,
    // the senior with the chief, junior 11 with the chief; the two juniors share one day duty and
    // the senior works a day alone. Nobody is a newcomer or in a team.
    //
    // By hand, on the night: J-S, S-C and J-C met once each; J-J, S-S and C-C never met though
    // every one of them worked nights in a pair. On the day: J-J met; nobody else worked a day
    // with a partner. So the analysis may propose J-J, S-S and C-C on the night.
    void SetUp() override
    {
        ConditionDialogTest::SetUp();
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"鈴木").staff(13, u"田中");
        ward.groupSet(kSkill, u"経験", {{kJunior, u"若手"}, {kSenior, u"先輩"}, {kChief, u"主任"}, {kNewcomer, u"新人"}});
        ward.groupSet(kTeam, u"チーム", {{1, u"A"}});
        ward.member(10, kSkill, kJunior).member(11, kSkill, kJunior);
        ward.member(12, kSkill, kSenior).member(13, kSkill, kChief);
        ward.cell(ward.periodDay(0), 10, kNight).cell(ward.periodDay(0), 12, kNight);
        ward.cell(ward.periodDay(1), 12, kNight).cell(ward.periodDay(1), 13, kNight);
        ward.cell(ward.periodDay(2), 11, kNight).cell(ward.periodDay(2), 13, kNight);
        ward.cell(ward.periodDay(3), 10, kDay).cell(ward.periodDay(3), 11, kDay);
        ward.cell(ward.periodDay(4), 12, kDay);
        set->SetOwner(&ward);
        // Covers J-S, J-C, S-C (three meetings) and C-C on the night, but not J-J: junior is in
        // list 1 and not in list 2.
        add(kSkill, {kJunior, kChief}, {kSenior, kChief}, {kNight});
        // The chief never works a day.
        add(kSkill, {kChief}, {kChief}, {kDay});
        // Nothing of it exists in the period; not in use, but kept.
        add(kUnknownSet, {1}, {1}, {kCourse})->SetIsUse(0);
        set->SetModified(0);
    }
    ForbiddenGroupCombinationItem* add(int groupSet, const Lists& list1, const Lists& list2, const Lists& duties)
    {
        CoItem* made = nullptr;
        set->AddNew(&made);
        auto* item = static_cast<ForbiddenGroupCombinationItem*>(made);
        item->SetGroupSet(groupSet);
        item->SetGroupLists(list1, list2);
        item->SetDuties(duties);
        item->BuildName();
        return item;
    }
    int extract(std::initializer_list<uitest::Step> steps)
    {
        return int(run([&] { return set->Extract(nullptr, 0); }, steps));
    }
    static QString cell(HWND page, int r, int c) { return dtest::gridCell(page, Page::IDC_PROPOSALS, r, c); }
    static int rows(HWND page)
    {
        return int(SendDlgItemMessage(page, Page::IDC_PROPOSALS, GRM_GETROWCOUNT, 0, 0));
    }
    // A click in the middle of a grid's cell, as the user makes it.
    static void clickCell(HWND page, int gridId, int row, int column)
    {
        HWND grid = GetDlgItem(page, gridId);
        RECT r{};
        ASSERT_TRUE(
            SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(column)), reinterpret_cast<LPARAM>(&r)));
        uitest::click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static void clickUse(HWND page, int row) { clickCell(page, Page::IDC_PROPOSALS, row, kUse); }
    const ForbiddenGroupCombinationItem& itemAt(int i) const
    {
        return *static_cast<const ForbiddenGroupCombinationItem*>(set->GetItem(i));
    }

    CoItemPtr<ForbiddenGroupCombinationSet> set{new ForbiddenGroupCombinationSet};
};

TEST_F(ForbiddenGroupExtractTest, TheAnalysisProposesPairsThatNeverMetAndMarksTheKeptItemsItCovers)
{
    EXPECT_EQ(extract({[&](HWND page) {
                  EXPECT_EQ(textOf(page, IDOK), QStringLiteral("完了"));
                  EXPECT_FALSE(shown(page, cond::IDC_BACK));
                  HWND duties = GetDlgItem(page, Page::IDC_DUTIES);
                  ASSERT_EQ(SendMessage(duties, GRM_GETROWCOUNT), 2);
                  EXPECT_EQ(SendMessage(duties, GRM_GETMARK, 0), 1);
                  EXPECT_EQ(SendMessage(duties, GRM_GETMARK, 1), 1);
                  // The kept items, checked before any analysis.
                  ASSERT_EQ(rows(page), 3);
                  EXPECT_EQ(cell(page, 0, kInfo), kKept);
                  EXPECT_EQ(cell(page, 1, kInfo), kKept + kAnd + kIdle);
                  EXPECT_EQ(cell(page, 2, kInfo), kKept + kAnd + kIdle + kAnd + kNoDuty + kAnd + kNoGroup);
                  // The column holds the row's four findings whole.
                  {
                      HWND grid = GetDlgItem(page, Page::IDC_PROPOSALS);
                      RECT r{};
                      ASSERT_TRUE(SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(WORD(2), WORD(kInfo)),
                                              reinterpret_cast<LPARAM>(&r)));
                      const QString longest = cell(page, 2, kInfo);
                      EXPECT_LT(
                          SendMessage(grid, GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(longest.utf16())),
                          r.right - r.left);
                  }
                  clickItem(page, Page::IDC_ANALYSE);
                  ASSERT_EQ(rows(page), 5);
                  EXPECT_EQ(cell(page, 0, kCount), QStringLiteral("3"));
                  EXPECT_EQ(cell(page, 0, kInfo), kKept + kAnd + kRethink);
                  EXPECT_EQ(cell(page, 1, kCount), QString());
                  EXPECT_EQ(cell(page, 1, kInfo), kKept + kAnd + kIdle);
                  EXPECT_EQ(cell(page, 3, kInfo), QString());
                  EXPECT_EQ(cell(page, 3, kCount), QString());
                  EXPECT_EQ(dtest::clippedLabels(page), std::vector<QString>{});
                  const QImage shot = picture(page, QStringLiteral("forbidden-group-extract"));
                  // The button's face and its dark lower edge.
                  RECT r{};
                  GetClientRect(GetDlgItem(page, Page::IDC_ANALYSE), &r);
                  EXPECT_EQ(pixel(shot, page, Page::IDC_ANALYSE, {4, r.bottom / 2 + 3}), GetSysColor(COLOR_3DFACE));
                  EXPECT_NE(pixel(shot, page, Page::IDC_ANALYSE, {r.right / 2, r.bottom - 1}),
                            GetSysColor(COLOR_3DFACE));
                  // The ticked box of an item in use shows its mark; the kept item out of use does not.
                  HWND grid = GetDlgItem(page, Page::IDC_PROPOSALS);
                  RECT on{}, off{};
                  SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(0, kUse), reinterpret_cast<LPARAM>(&on));
                  SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(2, kUse), reinterpret_cast<LPARAM>(&off));
                  const auto centre = [](const RECT& c) { return POINT{(c.left + c.right) / 2, (c.top + c.bottom) / 2}; };
                  EXPECT_NE(pixel(shot, page, Page::IDC_PROPOSALS, centre(on)),
                            pixel(shot, page, Page::IDC_PROPOSALS, centre(off)));
                  // A second analysis replaces its own proposals and counts again from 0.
                  clickItem(page, Page::IDC_ANALYSE);
                  ASSERT_EQ(rows(page), 5);
                  EXPECT_EQ(cell(page, 0, kCount), QStringLiteral("3"));
                  // S-S is not wanted.
                  clickUse(page, 4);
                  clickItem(page, IDOK);
              }}),
              1);
    EXPECT_EQ(set->IsModified(), 1);
    // Every kept item, in use or not, and J-J; S-S was switched off.
    ASSERT_EQ(set->GetCount(), 4);
    EXPECT_EQ(itemAt(0).GetGroupList1(), (Lists{kJunior, kChief}));
    EXPECT_EQ(itemAt(2).GetGroupSet(), kUnknownSet);
    EXPECT_EQ(itemAt(2).GetIsUse(), 0);
    const ForbiddenGroupCombinationItem& made = itemAt(3);
    EXPECT_EQ(made.GetGroupSet(), kSkill);
    EXPECT_EQ(made.GetGroupList1(), Lists{kJunior});
    EXPECT_EQ(made.GetGroupList2(), Lists{kJunior});
    EXPECT_EQ(made.GetDuties(), Lists{kNight});
    EXPECT_EQ(made.GetID(), 0) << "an ID comes when the set is stored";
    EXPECT_TRUE(made.GetName().contains(QStringLiteral("を組み合わせない")));
}

TEST_F(ForbiddenGroupExtractTest, OnlyTheTickedDutiesAndGroupsAreAnalysed)
{
    Page page(*set, 2);
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        EXPECT_EQ(textOf(dlg, IDOK), QStringLiteral("完了"));
        EXPECT_TRUE(shown(dlg, cond::IDC_BACK));
        // Only the skill set, without the newcomer nobody is.
        CoGroupSets* groups = page.groupTree();
        ASSERT_EQ(groups->GetCount(), 1);
        auto* skill = static_cast<CoGroupSet*>(groups->GetItem(0));
        EXPECT_EQ(skill->GetID(), kSkill);
        ASSERT_EQ(skill->GetCount(), 3);
        EXPECT_EQ(skill->GetItem(2)->GetID(), kChief);
        // Without the night, J-J met on the day: nothing to propose.
        HWND duties = GetDlgItem(dlg, Page::IDC_DUTIES);
        SendMessage(duties, GRM_SETMARK, 1, 0);
        clickItem(dlg, Page::IDC_ANALYSE);
        EXPECT_EQ(rows(dlg), 3);
        EXPECT_EQ(cell(dlg, 0, kInfo), kKept) << "nothing met on the night as the user asked";
        // With the night but without the senior: C-C is covered by the first item, J-J is new.
        SendMessage(duties, GRM_SETMARK, 1, 1);
        skill->GetItem(1)->SetIsUse(0);
        clickItem(dlg, Page::IDC_ANALYSE);
        ASSERT_EQ(rows(dlg), 4);
        EXPECT_EQ(page.proposals()[3].item->GetGroupList1(), Lists{kJunior});
        EXPECT_EQ(cell(dlg, 0, kCount), QStringLiteral("1")) << "J-C only";
        // Without the set, nothing at all.
        skill->SetIsUse(0);
        clickItem(dlg, Page::IDC_ANALYSE);
        EXPECT_EQ(rows(dlg), 3);
        EXPECT_EQ(cell(dlg, 0, kCount), QString());
        EXPECT_EQ(cell(dlg, 0, kInfo), kKept) << "a finding of an earlier analysis does not stay";
        // No duty ticked: the analysis is not offered.
        clickCell(dlg, Page::IDC_DUTIES, 0, 0);
        EXPECT_TRUE(enabled(dlg, Page::IDC_ANALYSE)) << "the night is still ticked";
        clickCell(dlg, Page::IDC_DUTIES, 1, 0);
        EXPECT_FALSE(enabled(dlg, Page::IDC_ANALYSE));
        clickItem(dlg, cond::IDC_BACK);
    });
    EXPECT_EQ(page.DoModal(nullptr), 3);
    EXPECT_EQ(set->GetCount(), 3);
}

TEST_F(ForbiddenGroupExtractTest, AnEditedProposalIsCheckedAgainAndCancelKeepsTheSet)
{
    EXPECT_EQ(extract({[&](HWND page) {
                           // The chief's day item moves to the night in its edit dialog.
                           SendDlgItemMessage(page, Page::IDC_PROPOSALS, GRM_SETCURROW, 1, 1);
                           EXPECT_EQ(cell(page, 1, kInfo), kKept + kAnd + kIdle);
                           clickItem(page, Page::IDC_SETTING);
                           EXPECT_EQ(cell(page, 1, kInfo), kKept);
                           clickItem(page, cond::IDC_HELP);
                           clickItem(page, IDCANCEL);
                       },
                       [&](HWND edit) {
                           SendDlgItemMessage(edit, cond::GroupPairDialog::IDC_DUTY, DLM_RESETLIST, 0, 0);
                           SendDlgItemMessage(edit, cond::GroupPairDialog::IDC_DUTY, DLM_ADDDUTY, kNight, 0);
                           clickItem(edit, IDOK);
                       }}),
              2);
    EXPECT_EQ(set->IsModified(), 0);
    EXPECT_EQ(itemAt(1).GetDuties(), Lists{kDay});
    EXPECT_EQ(ward.helps, (std::vector<std::tuple<int, int, int>>{{18, nolsen::kKind, 103}}));
}

} // namespace

} // namespace forbiddengroupextracttest
