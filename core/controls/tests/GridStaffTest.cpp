// Staff-group mode: the open period's staff with their groups, the staff selection of the
// condition items through the marks, and sorting by a column.
#include "core/controls/tests/GridFixture.h"

#include "core/model/CoMissingCondition.h"
#include "core/model/CoStaff.h"
#include "platform/graphics/SysColors.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace gridstafftest {

using namespace gridtest;

namespace {

class GridStaffTest : public GridTest
{
  protected:
    void SetUp() override
    {
        GridTest::SetUp();
        RECT frame{};
        GetWindowRect(*spy, &frame);
        MoveWindow(*spy, frame.left, frame.top, 640, 360, TRUE);
        ward.staff(10, u"山田花子")
            .staff(11, u"佐藤一郎")
            .blankLine()
            .staff(12, u"鈴木次郎")
            .staff(13, u"高橋三郎");
        ward.groupSet(1, u"資格", {{1, u"看護師"}, {2, u"准看護師"}}, true)
            .groupSet(2, u"職位", {{1, u"師長"}, {2, u"主任"}}, true)
            .groupSet(5, u"チーム", {{1, u"Aチーム"}, {2, u"Bチーム"}})
            .groupSet(6, u"夜勤", {{1, u"可"}});
        ward.member(10, 1, 1).member(10, 5, 2).member(11, 1, 2).member(11, 2, 2).member(11, 5, 1);
        ward.member(12, 1, 1).member(13, 5, 1).member(13, 1, 2);
        // Staff member 13 has lost every history entry: no name, no common groups.
        CoStaffs* staffs = nullptr;
        ward.GetStaffs(&staffs);
        auto* lost = static_cast<CoStaff*>(staffs->GetByID(13));
        while (lost->GetCount() > 0)
            lost->Remove(0);
        font = std::make_unique<Font>(makeLogFont(defaultFaceName(), 14));
    }
    HWND makeStaffGrid(int width = 420)
    {
        makeGrid(10, 10, width, 180);
        send(WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), 1);
        EXPECT_EQ(send(GRM_STAFFGROUPMODE), 1);
        log.clear();
        return grid;
    }
    std::vector<int> rowIds()
    {
        std::vector<int> ids;
        for (int r = 0; r < rows(); ++r)
            ids.push_back(int(send(GRM_GETROWID, WPARAM(r))));
        return ids;
    }
    void clickHeader(int column)
    {
        later();
        const RECT c = cell(0, column);
        uitest::click(grid, (c.left + c.right) / 2, 3);
    }
    std::unique_ptr<Font> font;
};

} // namespace

TEST_F(GridStaffTest, OneColumnPerGroupSetAndOneRowPerStaffMember)
{
    makeStaffGrid();
    const int cross = int(send(GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(u"×")));
    const int textHeight = GridTest::textHeight();
    // A column is at least as wide as its header and the room either side of it.
    const auto fit = [&](const char16_t* text, int width) {
        return std::max(width, int(send(GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(text))) + 8);
    };
    struct Column
    {
        DWORD flags;
        const char16_t* text;
        int width;
        int id;
    };
    const DWORD group = GRCF_TEXT | GRCF_HDRCENTER | GRCF_SORTABLE | GRCF_SIZABLE;
    const Column expected[] = {{GRCF_MARK | GRCF_RIGHT | GRCF_HDRCENTER, u"×", 2 * textHeight, 0},
                               {group, u"スタッフ", fit(u"スタッフ", 6 * cross), 0},
                               {group, u"資格", fit(u"資格", 5 * cross), 1},
                               {group, u"職位", fit(u"職位", 5 * cross), 2},
                               {group, u"チーム", fit(u"チーム", 5 * cross), 5},
                               {group, u"夜勤", fit(u"夜勤", 5 * cross), 6}};
    ASSERT_EQ(send(GRM_GETCOLUMNCOUNT), 6);
    for (int c = 0; c < 6; ++c) {
        CoGridColumn col;
        send(GRM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&col));
        EXPECT_EQ(col.Flags, expected[c].flags) << c;
        EXPECT_EQ(QString::fromUtf16(col.Text), QString::fromUtf16(expected[c].text)) << c;
        EXPECT_EQ(col.Width, expected[c].width) << c;
        EXPECT_EQ(col.Id, expected[c].id) << c;
    }
    // The staff of the staff order, blank lines left out; each row's item is the staff member.
    EXPECT_EQ(rowIds(), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(send(GRM_GETUSEDONLY), 1);
    EXPECT_EQ(reinterpret_cast<CoItem*>(send(GRM_GETROWITEM, 1)), ward.GetStaff(1));
    EXPECT_EQ(send(GRM_GETROWITEM, 4), 0);
    EXPECT_EQ(send(GRM_SETMARKBYID, 12, 1), 2);
    EXPECT_EQ(send(GRM_GETMARKEDID, 2, 1), 12);
    // Two frozen columns; group-set columns are found by the set's id.
    EXPECT_EQ(send(GRM_SCROLLTOCOLUMN, 1), 0);
    EXPECT_EQ(send(GRM_SCROLLTOCOLUMNID, 0), 0);
    EXPECT_EQ(send(GRM_SCROLLTOCOLUMNID, 99), 0);
    EXPECT_EQ(send(GRM_SCROLLTOCOLUMNID, 6), 1);
}

TEST_F(GridStaffTest, TheCellsShowNamesAndGroupItems)
{
    makeStaffGrid(500);
    const QImage image = uitest::screenImage(*spy);
    if (const QByteArray folder = qgetenv("VANTOR_SHOTS"); !folder.isEmpty())
        image.save(QString::fromLocal8Bit(folder) + "/grid-staff.png");
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), window = GetSysColor(COLOR_WINDOW);
    struct Case
    {
        int row, column;
        const char16_t* shown;
    };
    const Case cases[] = {
        {0, 1, u"山田花子"},
        {0, 2, u"看護師"},
        {0, 3, u""},
        {0, 4, u"Bチーム"},
        {0, 5, u""},
        {1, 1, u"佐藤一郎"},
        {1, 2, u"准看護師"},
        {1, 3, u"主任"},
        {1, 4, u"Aチーム"},
        {2, 4, u""},
        // No history entry: no name and no common groups, the ward's groups all the same.
        {3, 1, u""},
        {3, 2, u""},
        {3, 3, u""},
        {3, 4, u"Aチーム"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(showsText(image, cell(c.row, c.column), QString::fromUtf16(c.shown), *font, text, window))
            << c.row << " " << c.column;
    // The footer counts the staff selected, in its own words.
    send(GRM_SETMARK, 0, 1);
    send(GRM_REDRAWCELL, 0, WPARAM(-1));
    RECT client{};
    GetClientRect(grid, &client);
    const int footer = std::max(19, GridTest::textHeight() + 3);
    const RECT counter{0, client.bottom - footer + 3, client.right, client.bottom};
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const auto footerShows = [&](const char16_t* words) {
        return showsText(uitest::screenImage(*spy), counter, QString::fromUtf16(words), *font, RGB(0, 0, 0),
                         face, 0, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    };
    EXPECT_TRUE(footerShows(u"4人 中 1人"));
    send(GRM_CLEARMARKS);
    EXPECT_TRUE(footerShows(u"全員対象外"));
    for (int r = 0; r < 4; ++r)
        send(GRM_SETMARK, WPARAM(r), 1);
    send(GRM_REDRAWCELL, 0, WPARAM(-1));
    EXPECT_TRUE(footerShows(u"全員対象"));
}

TEST_F(GridStaffTest, SortingByAColumnKeepsMarksCurrentRowAndAnchorWithTheirStaff)
{
    makeStaffGrid();
    send(GRM_SETMULTISELECT, 1);
    SetFocus(grid);
    clickCell(3, 1); // 高橋 (13): current and anchor
    send(GRM_CLEARMARKS);
    send(GRM_SETMARKBYID, 10, 1);
    send(GRM_SETMARKBYID, 12, 2);
    log.clear();
    struct Step
    {
        const char* what;
        int column;
        std::vector<int> ids;
        std::vector<int> marks;
    };
    const Step steps[] = {
        // Staff without an item of the set first, then by the items' order, ties in staff order.
        {"by team", 4, {12, 11, 13, 10}, {2, 0, 0, 1}},
        {"by qualification", 2, {13, 10, 12, 11}, {0, 1, 2, 0}},
        {"by name restores the staff order", 1, {10, 11, 12, 13}, {1, 0, 2, 0}},
        {"by team again", 4, {12, 11, 13, 10}, {2, 0, 0, 1}},
    };
    for (const Step& s : steps) {
        clickHeader(s.column);
        EXPECT_EQ(rowIds(), s.ids) << s.what;
        EXPECT_EQ(marks(), s.marks) << s.what;
        EXPECT_EQ(send(GRM_GETROWID, WPARAM(-1)), 13) << s.what;
    }
    // The parent hears no header click: the grid sorts by itself.
    EXPECT_EQ(log, Log{});
    // The anchor followed 高橋 too: Shift+Down marks from 高橋 to the row below (山田).
    uitest::withKey(VK_SHIFT, [] { uitest::pressKey(VK_DOWN); });
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(send(GRM_GETROWID, WPARAM(-1)), 10);
}

TEST_F(GridStaffTest, ConditionItemsShowAndReadTheirSelectionThroughTheMarks)
{
    makeStaffGrid();
    CoItemPtr<CoMissingConditionItem> item(new CoMissingConditionItem(&ward));
    ASSERT_EQ(item->LoadStaffGrid(grid), 1);
    EXPECT_EQ(marks(), (std::vector<int>{1, 1, 1, 1})) << "every staff member";
    item->SetAllStaffs(0);
    item->SetStaffTarget(10, CoConditionItem::TargetIncluded);
    item->SetStaffTarget(12, CoConditionItem::TargetExcluded);
    ASSERT_EQ(item->LoadStaffGrid(grid), 1);
    EXPECT_EQ(marks(), (std::vector<int>{1, 2, 0, 2}));
    // The user includes 佐藤 with the mouse (grey turns on) and excludes 高橋 with Space (grey
    // turns off).
    SetFocus(grid);
    clickCell(1, 0);
    send(GRM_SETCURROW, 3, 0);
    uitest::pressKey(VK_SPACE);
    EXPECT_EQ(marks(), (std::vector<int>{1, 1, 0, 0}));
    ASSERT_EQ(item->SaveStaffGrid(grid), 1);
    EXPECT_EQ(item->GetStaffList(), (std::vector<std::int32_t>{10, 11}));
    EXPECT_EQ(item->GetExceptList(), (std::vector<std::int32_t>{12, 13}));
    // No window, nothing read or written.
    EXPECT_EQ(item->LoadStaffGrid(HWND(nullptr)), 0);
    EXPECT_EQ(item->SaveStaffGrid(HWND(nullptr)), 0);
    DestroyWindow(grid);
    EXPECT_EQ(item->SaveStaffGrid(grid), 0);
    EXPECT_EQ(item->GetStaffList(), (std::vector<std::int32_t>{10, 11}));
}

TEST_F(GridStaffTest, StaffGroupModeNeedsAnOpenWard)
{
    vtest::FakeSchedule noWard;
    ctl::setControlService(&noWard);
    makeGrid();
    ctl::setControlService(&ward);
    EXPECT_EQ(send(GRM_STAFFGROUPMODE), 0);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(send(GRM_GETCOLUMNCOUNT), 0);
    EXPECT_EQ(send(GRM_GETUSEDONLY), 0);
}

} // namespace gridstafftest
