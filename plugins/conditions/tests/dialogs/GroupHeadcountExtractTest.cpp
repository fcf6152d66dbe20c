// The group head-count kind's extraction page: the groups it offers, the proposals for groups
// that worked a duty on every day, the findings on kept items, and the set its OK rebuilds.
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoGroup.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/Jelvan/GroupHeadcountDialogs.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountSet.h"
#include "plugins/conditions/tests/dialogs/ConditionDialogFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace groupheadcountextracttest {

namespace {

using namespace plat;
using namespace ctest;
using Page = jelvan::CoExtractDlg;

constexpr int kDay = 3, kTeams = 101, kJobs = 2;

class GroupHeadcountExtractTest : public ConditionDialogTest
{
  protected:
    // Team A has six people, two of them on the day duty every day; team B has one, on the day
    // duty every day but one. Nobody is in team C.
    void SetUp() override
    {
        ConditionDialogTest::SetUp();
        ward.duty(kDay, u"日勤", u"日");
        ward.groupSet(kTeams, u"チーム", {{1, u"A"}, {2, u"B"}, {3, u"C"}});
        // A built-in set: offered, but not analysed unless the user ticks it.
        ward.groupSet(kJobs, u"職種", {{1, u"看護師"}});
        for (int id = 10; id <= 16; ++id)
            ward.staff(id, u"職員").member(id, kTeams, id < 16 ? 1 : 2);
        ward.member(10, kJobs, 1);
        for (int d = 0; d < ward.periodLength(1); ++d) {
            ward.cell(ward.periodDay(d), 10, kDay).cell(ward.periodDay(d), 11, kDay);
            if (d != 5)
                ward.cell(ward.periodDay(d), 16, kDay);
        }
        set->SetOwner(&ward);
        CoItem* made = nullptr;
        set->AddNew(&made);
        kept = static_cast<GroupHeadcountItem*>(made);
        kept->SetDuties({kDay});
        kept->SetGroupSet(kTeams);
        kept->SetGroupItems({3});
        kept->SetLimits(1, -1);
        kept->BuildName();
        set->SetModified(0);
    }
    int extract(std::initializer_list<uitest::Step> steps)
    {
        return int(run([&] { return set->Extract(nullptr, 0); }, steps));
    }
    static QString cell(HWND page, int r, int c) { return dtest::gridCell(page, Page::IDC_PROPOSALS, r, c); }

    CoItemPtr<GroupHeadcountSet> set{new GroupHeadcountSet};
    GroupHeadcountItem* kept = nullptr;
};

TEST_F(GroupHeadcountExtractTest, OnlyGroupsThatWorkedTheDutyEveryDayGetAProposal)
{
    EXPECT_EQ(extract({[&](HWND page) {
                  EXPECT_EQ(textOf(page, IDOK), QStringLiteral("完了"));
                  ASSERT_EQ(SendDlgItemMessage(page, Page::IDC_PROPOSALS, GRM_GETROWCOUNT, 0, 0), 1);
                  EXPECT_EQ(cell(page, 0, 6), QStringLiteral("存在しないグループが指定されています"));
                  clickItem(page, Page::IDC_ANALYSE);
                  ASSERT_EQ(SendDlgItemMessage(page, Page::IDC_PROPOSALS, GRM_GETROWCOUNT, 0, 0), 2);
                  EXPECT_EQ(cell(page, 1, 5), QStringLiteral("2"));
                  EXPECT_EQ(cell(page, 1, 6), QString());
                  EXPECT_EQ(cell(page, 0, 5), QStringLiteral("0")) << "team C, observed again";
                  EXPECT_EQ(cell(page, 0, 6), QStringLiteral("存在しないグループが指定されています"));
                  EXPECT_EQ(dtest::clippedLabels(page), std::vector<QString>{});
                  picture(page, QStringLiteral("group-headcount-extract"));
                  clickItem(page, IDOK);
              }}),
              1);
    ASSERT_EQ(set->GetCount(), 2);
    const auto* made = static_cast<const GroupHeadcountItem*>(set->GetItem(1));
    EXPECT_EQ(made->GetGroupItems(), std::vector<std::int32_t>{1});
    EXPECT_EQ(made->GetMin(), 2) << "a third of six";
    EXPECT_EQ(made->GetMax(), 2);
    EXPECT_EQ(set->IsModified(), 1);
}

TEST_F(GroupHeadcountExtractTest, TheGroupTreeHoldsOnlyWhatTheStaffHold)
{
    EXPECT_EQ(extract({[&](HWND page) { clickItem(page, IDCANCEL); }}), 2);
    Page page(*set, 0);
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        CoGroupSets* groups = page.groupTree();
        ASSERT_NE(groups, nullptr);
        ASSERT_EQ(groups->GetCount(), 2);
        const auto* jobs = static_cast<const CoGroupSet*>(groups->GetByID(kJobs));
        ASSERT_NE(jobs, nullptr);
        EXPECT_EQ(jobs->GetIsUse(), 0);
        const auto* teams = static_cast<const CoGroupSet*>(groups->GetByID(kTeams));
        ASSERT_NE(teams, nullptr);
        EXPECT_EQ(teams->GetIsUse(), 1);
        ASSERT_EQ(teams->GetCount(), 2);
        EXPECT_EQ(teams->GetItem(0)->GetID(), 1);
        EXPECT_EQ(teams->GetItem(1)->GetID(), 2);
        clickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(page.DoModal(nullptr), 2);
    EXPECT_EQ(set->GetCount(), 1);
}

} // namespace

} // namespace groupheadcountextracttest
