// The duty head-count kind's extraction page: its buttons by the pages around it, the duties to
// analyse, the proposals the analysis makes from the roster and how it judges kept items, and
// the set the page's OK rebuilds through the extraction frame.
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "plugins/conditions/DayTotal/DutyHeadcountDialogs.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/DayTotal/DutyHeadcountSet.h"
#include "plugins/conditions/common/ProposalGrid.h"
#include "plugins/conditions/tests/dialogs/ConditionDialogFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutyheadcountextracttest {

namespace {

using namespace plat;
using namespace ctest;
using Page = daytotal::CoExtractDlg;

constexpr int kDay = 3, kNight = 4, kCourse = 9;
constexpr int kGone = 8; // a duty the ward does not have

class DutyHeadcountExtractTest : public ConditionDialogTest
{
  protected:
    // Nine people; the current period is 14 days from Monday 1 April 2024. The day duty is worked
    // by two people on Mondays, by one on the other weekdays and by nobody on Sundays.
    void SetUp() override
    {
        ConditionDialogTest::SetUp();
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kCourse, u"研修", u"研");
        for (int id = 10; id < 19; ++id)
            ward.staff(id, u"職員");
        for (int d = 0; d < ward.periodLength(1); ++d) {
            const int weekday = (1 + d) % 7;
            if (weekday == 0)
                continue;
            ward.cell(ward.periodDay(d), 10, kDay);
            if (weekday == 1)
                ward.cell(ward.periodDay(d), 11, kDay);
        }
        ward.cell(ward.periodDay(3), 12, kCourse);
        set->SetOwner(&ward);
        // A kept item whose duty the ward does not have.
        CoItem* made = nullptr;
        set->AddNew(&made);
        kept = static_cast<DutyHeadcountItem*>(made);
        kept->SetDuties({kGone});
        kept->BuildName();
        set->SetModified(0);
    }
    int extract(int flags, std::initializer_list<uitest::Step> steps)
    {
        return int(run([&] { return set->Extract(nullptr, flags); }, steps));
    }
    static std::vector<QString> row(HWND page, int r)
    {
        std::vector<QString> cells;
        for (int c = 5; c <= 13; ++c)
            cells.push_back(dtest::gridCell(page, Page::IDC_PROPOSALS, r, c));
        return cells;
    }

    CoItemPtr<DutyHeadcountSet> set{new DutyHeadcountSet};
    DutyHeadcountItem* kept = nullptr;
};

TEST_F(DutyHeadcountExtractTest, TheButtonsFollowThePagesAroundIt)
{
    EXPECT_EQ(extract(0, {[&](HWND page) {
                          EXPECT_EQ(textOf(page, IDOK), QStringLiteral("完了"));
                          EXPECT_FALSE(shown(page, cond::IDC_BACK));
                          clickItem(page, cond::IDC_HELP);
                          clickItem(page, IDCANCEL);
                      }}),
              2);
    EXPECT_EQ(extract(3, {[&](HWND page) {
                          EXPECT_EQ(textOf(page, IDOK), QStringLiteral("次へ"));
                          EXPECT_TRUE(shown(page, cond::IDC_BACK));
                          clickItem(page, cond::IDC_BACK);
                      }}),
              3);
    EXPECT_EQ(set->IsModified(), 0);
    EXPECT_EQ(ward.helps, (std::vector<std::tuple<int, int, int>>{{18, 1, 103}}));
}

TEST_F(DutyHeadcountExtractTest, TheAnalysisProposesLimitsFromTheRosterAndOkRebuildsTheSet)
{
    // A setting name of its own, as the ward's template items carry: the name reads longer.
    static_cast<CoConditionItem*>(set->GetItem(0))->SetSubName(QStringLiteral("夜勤の人数の基本"));
    EXPECT_EQ(extract(0, {[&](HWND page) {
                          HWND duties = GetDlgItem(page, Page::IDC_DUTIES);
                          // The duties worked in the period, in use: marked.
                          ASSERT_EQ(SendMessage(duties, GRM_GETROWCOUNT), 2);
                          EXPECT_EQ(SendMessage(duties, GRM_GETMARK, 0), 1);
                          EXPECT_EQ(SendMessage(duties, GRM_GETMARK, 1), 1);
                          SendMessage(duties, GRM_SETMARK, 1, 0);
                          ASSERT_EQ(SendDlgItemMessage(page, Page::IDC_PROPOSALS, GRM_GETROWCOUNT, 0, 0), 1);
                          EXPECT_EQ(row(page, 0).back(), QStringLiteral("存在しない勤務が含まれています"));
                          clickItem(page, Page::IDC_ANALYSE);
                          ASSERT_EQ(SendDlgItemMessage(page, Page::IDC_PROPOSALS, GRM_GETROWCOUNT, 0, 0), 2);
                          EXPECT_EQ(row(page, 1),
                                    (std::vector<QString>{QStringLiteral(" 0"), QStringLiteral(" 2"),
                                                          QStringLiteral(" 1"), QStringLiteral(" 1"),
                                                          QStringLiteral(" 1"), QStringLiteral(" 1"),
                                                          QStringLiteral(" 1"), QString(), QString()}));
                          EXPECT_EQ(dtest::clippedLabels(page), std::vector<QString>{});
                          const QImage shot = picture(page, QStringLiteral("duty-headcount-extract"));
                          // Each proposal's name ends short of its cell's right edge, not cut by it.
                          HWND proposals = GetDlgItem(page, Page::IDC_PROPOSALS);
                          for (int r = 0; r < 2; ++r) {
                              RECT cell{};
                              SendMessage(proposals, GRM_GETCELLRECT, MAKEWPARAM(WORD(r), WORD(cond::kConditionColumn)),
                                          reinterpret_cast<LPARAM>(&cell));
                              const COLORREF back = pixel(shot, page, Page::IDC_PROPOSALS, {cell.right - 2, cell.top + 1});
                              int inkRight = cell.left;
                              for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
                                  for (int x = cell.left; x < cell.right - 1; ++x)
                                      if (pixel(shot, page, Page::IDC_PROPOSALS, {x, y}) != back)
                                          inkRight = std::max(inkRight, x);
                              EXPECT_LT(inkRight, cell.right - 3) << "row " << r;
                          }
                          // The button's face, and its dark lower edge.
                          RECT r{};
                          GetClientRect(GetDlgItem(page, Page::IDC_ANALYSE), &r);
                          EXPECT_EQ(pixel(shot, page, Page::IDC_ANALYSE, {4, r.bottom / 2 + 3}),
                                    GetSysColor(COLOR_3DFACE));
                          EXPECT_NE(pixel(shot, page, Page::IDC_ANALYSE, {r.right / 2, r.bottom - 1}),
                                    GetSysColor(COLOR_3DFACE));
                          // A second analysis replaces its own proposals and keeps the set's items.
                          clickItem(page, Page::IDC_ANALYSE);
                          EXPECT_EQ(SendDlgItemMessage(page, Page::IDC_PROPOSALS, GRM_GETROWCOUNT, 0, 0), 2);
                          clickItem(page, IDOK);
                      }}),
              1);
    EXPECT_EQ(set->IsModified(), 1);
    ASSERT_EQ(set->GetCount(), 2);
    const auto* made = static_cast<const DutyHeadcountItem*>(set->GetItem(1));
    EXPECT_EQ(made->GetDuties(), std::vector<std::int32_t>{kDay});
    // Sundays: nobody, so no minimum and a maximum of 0; holidays as Sundays in a period
    // without one; Mondays two, at most a third of nine.
    EXPECT_EQ(made->GetPattern(0), (DutyHeadcountItem::Limits{-1, 0}));
    EXPECT_EQ(made->GetPattern(1), (DutyHeadcountItem::Limits{2, 2}));
    EXPECT_EQ(made->GetPattern(2), (DutyHeadcountItem::Limits{1, 1}));
    EXPECT_EQ(made->GetPattern(7), (DutyHeadcountItem::Limits{-1, 0}));
    EXPECT_EQ(static_cast<const DutyHeadcountItem*>(set->GetItem(0))->GetDuties(),
              std::vector<std::int32_t>{kGone});
}

TEST_F(DutyHeadcountExtractTest, AKeptItemTheRosterBreaksIsMarkedAndAnUnusedProposalIsLeftOut)
{
    kept->SetDuties({kDay});
    kept->SetPattern(1, 1, 1); // Mondays see two
    kept->BuildName();
    EXPECT_EQ(extract(0, {[&](HWND page) {
                          clickItem(page, Page::IDC_ANALYSE);
                          // The day duty is listed by the kept item: only the course gets a proposal.
                          ASSERT_EQ(SendDlgItemMessage(page, Page::IDC_PROPOSALS, GRM_GETROWCOUNT, 0, 0), 2);
                          EXPECT_EQ(row(page, 0).back(), QStringLiteral("再考の余地があります"));
                          EXPECT_EQ(row(page, 1).back(), QString());
                          // Switching the proposal off leaves it out of the set.
                          CoGridNotify nm;
                          HWND grid = GetDlgItem(page, Page::IDC_PROPOSALS);
                          nm.hdr = {grid, UINT_PTR(Page::IDC_PROPOSALS), GRN_CHECKED};
                          nm.Row = 1;
                          nm.Column = 0;
                          SendMessage(page, WM_NOTIFY, WPARAM(Page::IDC_PROPOSALS),
                                      reinterpret_cast<LPARAM>(&nm));
                          clickItem(page, IDOK);
                      }}),
              1);
    ASSERT_EQ(set->GetCount(), 1);
    EXPECT_EQ(static_cast<const DutyHeadcountItem*>(set->GetItem(0))->GetPattern(1),
              (DutyHeadcountItem::Limits{1, 1}));
}

// A proposal opens its item's dialog on a double click and from "条件設定"; what the dialog's
// OK changes is judged again, what its Cancel leaves is not.
TEST_F(DutyHeadcountExtractTest, AProposalIsEditedFromTheGridAndTheSettingButton)
{
    const auto info = [](HWND page) { return row(page, 0).back(); };
    const auto doubleClick = [](HWND page, int r) {
        CoGridNotify nm;
        nm.hdr = {GetDlgItem(page, Page::IDC_PROPOSALS), UINT_PTR(Page::IDC_PROPOSALS), GRN_DBLCLK};
        nm.Row = r;
        nm.Column = 4;
        SendMessage(page, WM_NOTIFY, WPARAM(Page::IDC_PROPOSALS), reinterpret_cast<LPARAM>(&nm));
    };
    int edits = 0;
    EXPECT_EQ(extract(0, {[&](HWND page) {
                              const QString unknown = QStringLiteral("存在しない勤務が含まれています");
                              ASSERT_EQ(info(page), unknown);
                              // Cancelled: the finding stays; a row past the end opens nothing.
                              doubleClick(page, 0);
                              doubleClick(page, 1);
                              EXPECT_EQ(info(page), unknown);
                              clickItem(page, Page::IDC_SETTING);
                              EXPECT_EQ(info(page), QStringLiteral("既存の条件"));
                              clickItem(page, IDOK);
                          },
                          [&](HWND dlg) {
                              ++edits;
                              EXPECT_EQ(windowText(dlg), QStringLiteral("勤務人数 - Version 1.0"));
                              clickItem(dlg, IDCANCEL);
                          },
                          [&](HWND dlg) {
                              ++edits;
                              SendDlgItemMessage(dlg, daytotal::CoModifyDlg::IDC_DUTY, DLM_RESETLIST, 0, 0);
                              SendDlgItemMessage(dlg, daytotal::CoModifyDlg::IDC_DUTY, DLM_ADDDUTY, kDay, 0);
                              clickItem(dlg, IDOK);
                          }}),
              1);
    EXPECT_EQ(edits, 2);
    ASSERT_EQ(set->GetCount(), 1);
    EXPECT_EQ(static_cast<const DutyHeadcountItem*>(set->GetItem(0))->GetDuties(),
              std::vector<std::int32_t>{kDay});
}

// The widest observed pair ("10-11") keeps a quarter digit of room on both sides of its cell,
// so that the pairs of neighbouring days do not read as one number.
TEST_F(DutyHeadcountExtractTest, AnObservedPairKeepsRoomBetweenItAndTheNextDay)
{
    for (int id = 19; id < 29; ++id)
        ward.staff(id, u"職員");
    // Ten on the first Tuesday, eleven on the second.
    int last = 27;
    for (int d = 0; d < ward.periodLength(1); ++d) {
        if ((1 + d) % 7 != 2)
            continue;
        for (int id = 19; id <= last; ++id)
            ward.cell(ward.periodDay(d), id, kDay);
        ++last;
    }
    EXPECT_EQ(extract(0, {[&](HWND page) {
                          clickItem(page, Page::IDC_ANALYSE);
                          HWND grid = GetDlgItem(page, Page::IDC_PROPOSALS);
                          ASSERT_EQ(dtest::gridCell(page, Page::IDC_PROPOSALS, 1, 7), QStringLiteral("10-11"));
                          const QImage shot = picture(page, QStringLiteral("duty-headcount-extract-wide"));
                          const int room = std::max(
                              1, int(SendMessage(grid, GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(u"0"))) / 4);
                          for (int column = 5; column <= 11; ++column) {
                              SCOPED_TRACE(column);
                              RECT cell{};
                              ASSERT_TRUE(SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(1, column),
                                                      reinterpret_cast<LPARAM>(&cell)));
                              int first = cell.right, last = cell.left - 1;
                              for (int x = cell.left; x < cell.right; ++x)
                                  for (int y = cell.top; y < cell.bottom; ++y) {
                                      const COLORREF c = pixel(shot, page, Page::IDC_PROPOSALS, {x, y});
                                      if (GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96) {
                                          first = std::min(first, x);
                                          last = std::max(last, x);
                                      }
                                  }
                              ASSERT_LE(first, last) << "a pair is written";
                              EXPECT_GE(first - cell.left, room);
                              EXPECT_GE(cell.right - 1 - last, room);
                          }
                          clickItem(page, IDCANCEL);
                      }}),
              2);
}

} // namespace

} // namespace dutyheadcountextracttest
