// The lists of the roster sheet's settings as a user scrolls them: the wheel turns the list under
// the cursor wherever the focus stands, and a sum item chosen shows its first ticked duty.
#include "core/controls/ControlRegistry.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/controls/ComboBox.h"
#include "platform/dialogs/PropertySheet.h"
#include "platform/windows/Input.h"
#include "plugins/papers/tests/SettingsScript.h"
#include "plugins/papers/tests/SheetFixture.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <functional>
#include <string>

// A namespace of its own: the test files of an area compile together as one unit.
namespace settingsliststest {

namespace {

using namespace sheettest;
using R = CoPaperGyou;
using U = CoPrtSumsPage;

// Tab positions count from zero, as clickTab takes them. If the order of the sheet's pages
// changes, these have to follow, or the steps look for their controls on the wrong page.
constexpr int kDaySumsPage = 1;
constexpr int kRowsPage = 3;
// The count has to exceed the rows the duty list can show at once, because a test asserts that the
// last duty starts out of sight. With ids from 3, the last one is 3 + 20 - 1 = 22.
constexpr int kDuties = 20;
constexpr int kFirstDuty = 3, kLastDuty = kFirstDuty + kDuties - 1;

int topRow(HWND grid)
{
    return int(SendMessage(grid, GRM_GETTOPROW));
}

// Whether the user sees the whole of a row of the grid.
// The row of 集計勤務 that holds a duty.
int dutyRow(HWND duties, int dutyId)
{
    for (int r = 0; r < int(SendMessage(duties, GRM_GETROWCOUNT)); ++r) {
        // A row that answers no item is passed over instead of being dereferenced.
        const auto* duty = reinterpret_cast<CoItem*>(SendMessage(duties, GRM_GETROWITEM, WPARAM(r)));
        if (duty && duty->GetID() == dutyId)
            return r;
    }
    // No row is numbered -1, so the caller's assertions stop the test before a missing duty
    // reaches a click or a mark.
    return -1;
}

bool shows(HWND grid, int row)
{
    RECT cell{}, first{}, client{};
    SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(row, 0), reinterpret_cast<LPARAM>(&cell));
    // The upper limit is the top edge of the first scrolled row and not client zero, so whatever
    // the grid draws above its rows does not count as sight of one. A row cut by the lower edge
    // counts as hidden.
    SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(topRow(grid), 0), reinterpret_cast<LPARAM>(&first));
    GetClientRect(grid, &client);
    return cell.top >= first.top && cell.bottom <= client.bottom;
}

// Clicks the middle of the cell in the grid's client coordinates: a cell from 20 to 40 is hit at
// 30. It does not scroll, so the row must already be in sight.
void clickRow(HWND grid, int row, int column)
{
    RECT cell{};
    SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(row, column), reinterpret_cast<LPARAM>(&cell));
    uitest::click(grid, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
}

class SettingsListsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A mouse capture left over from an earlier test would draw this test's clicks to another
        // window.
        ReleaseCapture();
        ctl::registerSharedControls(&ward);
        // The service points at this fixture's own ward, so TearDown has to take it back before
        // the ward is destroyed.
        ctl::setControlService(&ward);
        for (int d = 0; d < kDuties; ++d)
            ward.duty(kFirstDuty + d, QStringLiteral("勤務%1").arg(d + 1), QStringLiteral("%1").arg(d + 1));
        for (int i = 0; i < 40; ++i)
            ward.staff(100 + i, QStringLiteral("職員%1").arg(i + 1));
        // The first day sum counts the first duty, the second the last, the others nothing.
        addSum(paper->daySums(), QStringLiteral("日勤数"), {kFirstDuty}).SetIsUse(1);
        addSum(paper->daySums(), QStringLiteral("最後の勤務"), {kLastDuty}).SetIsUse(1);
        // With the two above this makes 20 items, enough for 縦計一覧 to turn by a notch. They are not
        // in use but still take rows: row 2 is 縦計1, the item without a duty that the tests choose.
        for (int i = 0; i < 18; ++i)
            addSum(paper->daySums(), QStringLiteral("縦計%1").arg(i + 1), {}).SetIsUse(0);
    }
    void TearDown() override { ctl::setControlService(nullptr); }

    // EditSettings returns only once the sheet is closed, so the script is set up first and runs
    // the step from inside the call. An ASSERT that fails in a step leaves just that step; the
    // closing click still follows and the test can't hang on an open sheet.
    void inSheet(const std::function<void(HWND sheet)>& step)
    {
        uitest::ModalScript script;
        script.then([&](HWND sheet) {
            step(sheet);
            // A step may have changed something, for example by ticking a duty, and Cancel then
            // asks whether to drop the changes. OK agrees, so the sheet closes either way.
            ward.messageAnswer = IDOK;
            clickItem(sheet, IDCANCEL);
        });
        paper->EditSettings();
        EXPECT_EQ(script.dialogsSeen(), 1);
    }

    // The paper is built from the ward, so the ward must be declared first; it is then also
    // destroyed last.
    SheetWard ward;
    PaperPtr paper = sheet(ward);
};

struct WheelCase
{
    const char* what;
    int page;
    // Gives the focus where the user left it; answers the window that has it.
    std::function<HWND(HWND sheet, HWND page)> focus;
    int list;  // the list under the cursor
    int stays; // a list that must not move (0: none)
};

class Wheel : public SettingsListsTest, public ::testing::WithParamInterface<WheelCase>
{
};

} // namespace

TEST_P(Wheel, TurnsTheListUnderTheCursorWhereverTheFocusIs)
{
    const WheelCase& c = GetParam();
    SCOPED_TRACE(c.what);
    inSheet([&](HWND sheet) {
        clickTab(sheet, c.page);
        HWND page = shownPage(sheet);
        HWND focus = c.focus(sheet, page);
        // The focus may stand in a child of the window, as with a combo box whose edit field takes
        // it. GetFocus is asked on each call, so the same check serves before and after the wheel.
        const auto focused = [focus] { return GetFocus() == focus || IsChild(focus, GetFocus()); };
        ASSERT_TRUE(focused()) << "the focus where the user left it";
        // A combo box that got the wheel itself would change its selection while keeping the
        // focus; only its text would give that away.
        const QString focusText = windowText(focus);
        HWND list = GetDlgItem(page, c.list);
        HWND other = c.stays ? GetDlgItem(page, c.stays) : nullptr;
        const int otherTop = other ? topRow(other) : 0;
        ASSERT_EQ(topRow(list), 0);
        RECT r{};
        GetClientRect(list, &r);
        // A negative delta turns the list down. One notch moves it by one row, from 0 to 1, and
        // the opposite notch brings it back to 0.
        uitest::wheel(list, r.right / 2, r.bottom / 2, -WHEEL_DELTA);
        EXPECT_EQ(topRow(list), 1) << "the list under the cursor turns down";
        uitest::wheel(list, r.right / 2, r.bottom / 2, WHEEL_DELTA);
        EXPECT_EQ(topRow(list), 0) << "and back";
        if (other) {
            EXPECT_EQ(topRow(other), otherTop) << "the list with the focus stays";
        }
        EXPECT_TRUE(focused()) << "the focus stays";
        EXPECT_EQ(windowText(focus), focusText) << "and what it shows";
    });
}

// The tests are named by index because GoogleTest takes only plain letters and digits in such
// names; the wording in what reaches the log through SCOPED_TRACE instead.
INSTANTIATE_TEST_SUITE_P(
    Settings, Wheel,
    ::testing::Values(WheelCase{"行・頁・余白 after a click on its tab", kRowsPage,
                                [](HWND sheet, HWND) {
                                    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETTABCONTROL));
                                },
                                R::IDC_ROWS, 0},
                      WheelCase{"行・頁・余白 with the focus in the staff count", kRowsPage,
                                [](HWND, HWND page) {
                                    SetFocus(GetDlgItem(page, R::IDC_PAGESTAFFS));
                                    return GetDlgItem(page, R::IDC_PAGESTAFFS);
                                },
                                R::IDC_ROWS, 0},
                      WheelCase{"集計勤務 after a click in 縦計一覧", kDaySumsPage,
                                [](HWND, HWND page) {
                                    HWND items = GetDlgItem(page, U::IDC_ITEMS);
                                    // The click both chooses an item and gives its list the focus,
                                    // so the wheel over 集計勤務 has a focused list that could wrongly
                                    // take it.
                                    clickRow(items, 2, 1);
                                    return items;
                                },
                                U::IDC_DUTIES, U::IDC_ITEMS},
                      WheelCase{"縦計一覧 after a click in 集計勤務", kDaySumsPage,
                                [](HWND, HWND page) {
                                    HWND duties = GetDlgItem(page, U::IDC_DUTIES);
                                    clickRow(duties, 1, 1);
                                    return duties;
                                },
                                U::IDC_ITEMS, U::IDC_DUTIES},
                      WheelCase{"縦計一覧 with the focus on the OK button", kDaySumsPage,
                                [](HWND sheet, HWND) {
                                    SetFocus(GetDlgItem(sheet, IDOK));
                                    return GetDlgItem(sheet, IDOK);
                                },
                                U::IDC_ITEMS, 0},
                      WheelCase{"集計勤務 with the focus in a box of names", kDaySumsPage,
                                [](HWND, HWND page) {
                                    SetFocus(GetDlgItem(page, U::IDC_SUMITEM_DAY));
                                    return GetDlgItem(page, U::IDC_SUMITEM_DAY);
                                },
                                U::IDC_DUTIES, 0}),
    [](const auto& info) { return std::to_string(info.index); });

// Away from any list the wheel does what it did: the list with the focus turns.
TEST_F(SettingsListsTest, AwayFromTheListsTheWheelTurnsTheListWithTheFocus)
{
    inSheet([&](HWND sheet) {
        clickTab(sheet, kDaySumsPage);
        HWND page = shownPage(sheet);
        HWND items = GetDlgItem(page, U::IDC_ITEMS);
        // Row 0 is in sight from the start, so the click gives the focus without moving the list,
        // and the later top row of 1 comes from the wheel alone.
        clickRow(items, 0, 1);
        ASSERT_EQ(GetFocus(), items);
        uitest::wheel(GetDlgItem(page, U::IDC_NAME), 3, 3, -WHEEL_DELTA);
        EXPECT_EQ(topRow(items), 1);
    });
}

// 集計勤務 follows the item chosen in 縦計一覧: its first ticked duty comes into sight, and an
// item without one shows the list from its top.
TEST_F(SettingsListsTest, AnItemChosenShowsItsFirstTickedDuty)
{
    inSheet([&](HWND sheet) {
        clickTab(sheet, kDaySumsPage);
        HWND page = shownPage(sheet);
        HWND items = GetDlgItem(page, U::IDC_ITEMS);
        HWND duties = GetDlgItem(page, U::IDC_DUTIES);
        const int first = dutyRow(duties, kFirstDuty), last = dutyRow(duties, kLastDuty);
        ASSERT_GE(first, 0);
        ASSERT_EQ(last, int(SendMessage(duties, GRM_GETROWCOUNT)) - 1);
        // Without this the later checks would prove nothing: a window tall enough for all duties
        // would show the last one whatever item was chosen.
        ASSERT_FALSE(shows(duties, last)) << "the list is longer than its window";
        EXPECT_TRUE(shows(duties, first)) << "日勤数, shown first, ticks the first duty";
        clickRow(items, 1, 1);
        EXPECT_EQ(SendMessage(duties, GRM_GETMARK, WPARAM(last)), 1);
        EXPECT_TRUE(shows(duties, last)) << "最後の勤務 ticks the last duty";
        clickRow(items, 0, 1);
        EXPECT_TRUE(shows(duties, first)) << "日勤数's 勤務1 comes back into sight";
        // The list is first sent down to the last duty, so that its return to row 0 for the next
        // item is a real move.
        clickRow(items, 1, 1);
        clickRow(items, 2, 1);
        EXPECT_EQ(topRow(duties), 0) << "an item that ticks nothing shows the list from its top";
        // The user's own scrolling stays while the item does.
        uitest::wheel(duties, 5, 30, -WHEEL_DELTA);
        uitest::wheel(duties, 5, 30, -WHEEL_DELTA);
        const int top = topRow(duties);
        EXPECT_GT(top, 0);
        // This duty becomes the item's first ticked one while the item stays chosen. The list may
        // jump only on a change of item, so its top row has to remain where the user scrolled it.
        clickRow(duties, top, 0);
        EXPECT_EQ(SendMessage(duties, GRM_GETMARK, WPARAM(top)), 1) << "ticked";
        EXPECT_EQ(topRow(duties), top);
    });
}

} // namespace settingsliststest
