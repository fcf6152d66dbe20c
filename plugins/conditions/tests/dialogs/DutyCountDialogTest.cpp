// The duty count per staff member kind's dialogs driven as a user drives them: the policy of
// everybody or of the marked people, the limits in force, the checks that keep the dialog, the
// page or the row, the individual switch, and the picture with its labels on the tab's page.
#include "core/controls/CoErrorInfo.h"
#include "core/controls/ThemeApi.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoStaffOrder.h"
#include "platform/controls/Button.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "plugins/conditions/StaffTotal/DutyCountDialogs.h"
#include "plugins/conditions/StaffTotal/DutyCountItem.h"
#include "plugins/conditions/StaffTotal/TransparentControls.h"
#include "plugins/conditions/tests/dialogs/ConditionDialogFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutycountdialogtest {

namespace {

using namespace plat;
using Dlg = stafftotal::CoModifyDlg;

constexpr int kNight = 4, kDay = 3;

// The ward's staff order as the service hands out a copy of it.
class OrderWard : public ctest::HelpWard
{
  public:
    using HelpWard::HelpWard;
    // Each call builds a fresh list and hands it back as a raw pointer, so what one caller does to
    // the list is not seen by the next.
    CoStaffOrders* CreateStaffOrderList() override
    {
        auto* list = new CoStaffOrders(this);
        for (int p = 0; p < GetStaffCount(); ++p) {
            CoItem* added = nullptr;
            // Places with staff id 0 are left out. The id is tested first, so AddNew makes no
            // entry for them, and added is used only when AddNew succeeded.
            if (GetStaffId(p) != 0 && list->AddNew(&added))
                static_cast<CoStaffOrder*>(added)->SetStaff(DWORD(GetStaffId(p)));
        }
        return list;
    }
};

// Grid rows 0 to 3 are the people 10 to 13 in ward order, which is how the tests below match a
// clicked row with a stored record.
class DutyCountDialogTest : public ctest::ConditionDialogTest
{
  protected:
    // The current period: 28 days from Saturday 1 June 2024.
    void SetUp() override
    {
        ConditionDialogTest::SetUp();
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"鈴木").staff(13, u"高橋");
        item->SetDuties({kNight});
        item->BuildName();
        item->SetModified(0);
    }

    // Calls the item's own Edit, so the tests cover the whole path from the item to its dialogs
    // and back. The script has to be alive while Edit runs, because the steps play inside its
    // modal loops.
    BOOL edit(bool isTemplate, std::initializer_list<uitest::Step> steps, bool readOnly = false)
    {
        uitest::ModalScript script;
        for (const uitest::Step& step : steps)
            script.then(step);
        const BOOL result = item->Edit(nullptr, isTemplate, readOnly);
        // A step left over means that a dialog it was meant for did not open, for example the
        // advanced one.
        EXPECT_EQ(script.pending(), 0u);
        return result;
    }
    static HWND grid(HWND dlg) { return GetDlgItem(dlg, Dlg::IDC_GRID); }
    // Clicks the middle of the row's first cell. Without Ctrl the row becomes the only marked one;
    // with it the row joins those marked already. A failed cell lookup leaves only this helper,
    // and the test goes on.
    static void clickRow(HWND dlg, int row, bool control = false)
    {
        RECT cell{};
        ASSERT_TRUE(SendMessage(grid(dlg), GRM_GETCELLRECT, MAKEWPARAM(WORD(row), 0),
                                reinterpret_cast<LPARAM>(&cell)));
        if (control)
            uitest::keyDown(VK_CONTROL);
        uitest::click(grid(dlg), (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        if (control)
            uitest::keyUp(VK_CONTROL);
    }
    // Uses the mouse, since TCM_SETCURSEL switches without the notice that lets a dialog refuse
    // the page change, and that refusal is what the tests look at.
    static void clickTab(HWND dlg, int page)
    {
        HWND tab = GetDlgItem(dlg, Dlg::IDC_TAB);
        RECT r{};
        SendMessage(tab, TCM_GETITEMRECT, WPARAM(page), reinterpret_cast<LPARAM>(&r));
        uitest::click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static int currentTab(HWND dlg)
    {
        return int(SendDlgItemMessage(dlg, Dlg::IDC_TAB, TCM_GETCURSEL, 0, 0));
    }
    static int currentRow(HWND dlg) { return int(SendMessage(grid(dlg), GRM_GETCURROW)); }
    static std::vector<QString> balloons(HWND dlg) { return dtest::balloonTexts(dlg, Dlg::IDC_INFO); }
    // The one balloon stands on the minimum field, whose text the user can correct at once.
    static bool refusedOnMinimum(HWND dlg)
    {
        auto* info = windowObjectOf<CoErrorInfo>(GetDlgItem(dlg, Dlg::IDC_INFO));
        if (!info || info->balloons().size() != 1)
            return false;
        RECT balloon{}, field{};
        GetWindowRect(info->balloons().front(), &balloon);
        GetWindowRect(GetDlgItem(dlg, Dlg::IDC_MIN), &field);
        // Flush with one of the box's sides, alongside it.
        const bool above = balloon.bottom == field.top || balloon.top == field.bottom;
        const bool beside = balloon.right == field.left || balloon.left == field.right;
        // Touching edges are not enough, the spans must overlap as well. With a field from 100 to
        // 130, a balloon directly above from 120 to 200 passes and one from 140 to 200 fails.
        const bool at = (above && balloon.left < field.right && balloon.right > field.left) ||
                        (beside && balloon.top < field.bottom && balloon.bottom > field.top);
        return at && GetFocus() == GetDlgItem(dlg, Dlg::IDC_MIN);
    }
    // A cell's text as the grid asks the dialog for it.
    static QString cell(HWND dlg, int row, int column)
    {
        // The request is put together by hand and sent to the dialog, so the text comes from the
        // same handler that serves the grid, without waiting for a repaint.
        CoGridNotify nm;
        nm.hdr.hwndFrom = grid(dlg);
        nm.hdr.idFrom = Dlg::IDC_GRID;
        nm.hdr.code = GRN_GETCELLVALUE;
        nm.Row = row;
        nm.Column = column;
        nm.Item = reinterpret_cast<CoItem*>(SendMessage(grid(dlg), GRM_GETROWITEM, WPARAM(row)));
        nm.Result = 0;
        SendMessage(dlg, WM_NOTIFY, Dlg::IDC_GRID, reinterpret_cast<LPARAM>(&nm));
        // fromUtf16 copies the text, so the string stays valid when the dialog changes the buffer
        // it pointed to. No answer becomes an empty string, which is what the tests expect for a
        // blank cell.
        return nm.Result ? QString::fromUtf16(reinterpret_cast<const char16_t*>(nm.Result)) : QString();
    }
    // Null when the person has no record of their own, which is why the callers assert before
    // reading.
    const StaffCountRecord* record(int staffId) const
    {
        for (const StaffCountRecord& r : item->GetRecords())
            if (r.Staff == staffId)
                return &r;
        return nullptr;
    }

    // Declared ahead of item, which takes its address: members go in reverse order, so the test's
    // hold on the item ends before the ward does. The 7 days from 25 May lead to the period's
    // start on 1 June.
    OrderWard ward{CoDate(2024, 5, 25), 7, 28, 28};
    CoItemPtr<DutyCountItem> item{new DutyCountItem(&ward)};
};

TEST_F(DutyCountDialogTest, ATemplateItemShowsTheBasicPageAloneAndItsExampleColumn)
{
    EXPECT_EQ(edit(true, {[&](HWND dlg) {
                       // A template item has one page, an ordinary one has two, as the next test
                       // sees.
                       EXPECT_EQ(SendDlgItemMessage(dlg, Dlg::IDC_TAB, TCM_GETITEMCOUNT, 0, 0), 1);
                       CoGridColumn column;
                       SendMessage(grid(dlg), GRM_GETCOLUMN, 2, reinterpret_cast<LPARAM>(&column));
                       ASSERT_NE(column.Text, nullptr);
                       EXPECT_EQ(QString::fromUtf16(column.Text), QStringLiteral("今月の例"));
                       EXPECT_EQ(SendMessage(grid(dlg), GRM_GETROWCOUNT), 4);
                       EXPECT_EQ(cell(dlg, 0, 0), QStringLiteral("山田"));
                       EXPECT_EQ(cell(dlg, 0, 1), QStringLiteral("平均化")) << "the default policy";
                       EXPECT_TRUE(ctest::checked(dlg, Dlg::IDC_AVERAGED));
                       // Averaging needs neither numbers nor weekdays, so both groups are
                       // disabled.
                       EXPECT_FALSE(ctest::enabled(dlg, Dlg::IDC_MIN));
                       EXPECT_FALSE(ctest::enabled(dlg, Dlg::IDC_SATURDAY));
                       ctest::clickItem(dlg, IDCANCEL);
                   }}),
              0);
    EXPECT_TRUE(ward.messages.empty()) << "nothing changed: no question";
}

TEST_F(DutyCountDialogTest, GivenCountsForEverybodyAreStoredWithTheNameAndMemo)
{
    // Set beforehand, so that OK has a reason to write a memo although the advanced dialog is not
    // opened.
    item->SetHalfCount(1);
    item->SetModified(0);
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       EXPECT_EQ(SendDlgItemMessage(dlg, Dlg::IDC_TAB, TCM_GETITEMCOUNT, 0, 0), 2);
                       ctest::clickItem(dlg, Dlg::IDC_GIVEN);
                       EXPECT_TRUE(ctest::enabled(dlg, Dlg::IDC_MIN));
                       EXPECT_FALSE(ctest::checked(dlg, Dlg::IDC_AVERAGED)) << "one policy at a time";
                       ctest::typeInto(dlg, Dlg::IDC_MIN, QStringLiteral("4"));
                       ctest::typeInto(dlg, Dlg::IDC_MAX, QStringLiteral("123"));
                       EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_MAX), QStringLiteral("12")) << "two digits";
                       // Numbers are padded to two places, so 4 is shown as a space and 4. The
                       // policy column and the column of limits in force agree here because the
                       // numbers were given directly.
                       EXPECT_EQ(cell(dlg, 2, 1), QStringLiteral(" 4～12"));
                       EXPECT_EQ(cell(dlg, 2, 2), QStringLiteral(" 4～12"));
                       // Added after the night duty already in the list; the name keeps this
                       // order, 4 before 3.
                       SendDlgItemMessage(dlg, Dlg::IDC_DUTY, DLM_ADDDUTY, kDay, 0);
                       ctest::clickItem(dlg, IDOK);
                   }}),
              1);
    EXPECT_EQ(item->GetAllStaffs(), 1);
    // The numbers appear twice: 4 and 12 first as typed, then in Min and Max as the limits in
    // force. The 0 between them is the mask of ticked day kinds.
    EXPECT_EQ(item->GetAllRecord(), (StaffCountRecord{0, DutyCountItem::SCK_GIVEN, 4, 12, 0, 4, 12}));
    EXPECT_EQ(item->GetDuties(), (std::vector<std::int32_t>{kNight, kDay}));
    EXPECT_EQ(item->GetName(), QStringLiteral("<Duty>4</Duty>＋<Duty>3</Duty>の回数"));
    EXPECT_EQ(item->GetMemo(), QStringLiteral("半日設定があります"));
}

TEST_F(DutyCountDialogTest, NoLimitOnRowsOneAndThreeChangesThoseRecordsAlone)
{
    StaffCountRecord all{0, DutyCountItem::SCK_GIVEN, 2, 6, 0, 2, 6};
    item->SetAllRecord(all);
    item->SetModified(0);
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       // Switching to individual settings seeds the people with the common policy,
                       // so nobody starts blank.
                       ctest::clickItem(dlg, Dlg::IDC_PERSTAFF);
                       for (int row = 0; row < 4; ++row)
                           EXPECT_EQ(cell(dlg, row, 1), QStringLiteral(" 2～ 6"))
                               << "everybody starts from the common setting";
                       // Rows 1 and 3 are the people 11 and 13. The plain click takes the
                       // selection off row 0, and the Ctrl click adds row 3 without row 2.
                       clickRow(dlg, 1);
                       clickRow(dlg, 3, true);
                       EXPECT_EQ(SendMessage(grid(dlg), GRM_GETMARK, 1), 1);
                       EXPECT_EQ(SendMessage(grid(dlg), GRM_GETMARK, 3), 1);
                       EXPECT_EQ(SendMessage(grid(dlg), GRM_GETMARK, 2), 0);
                       ctest::clickItem(dlg, Dlg::IDC_NOLIMIT);
                       EXPECT_EQ(cell(dlg, 1, 1), QStringLiteral("制限なし"));
                       EXPECT_EQ(cell(dlg, 3, 1), QStringLiteral("制限なし"));
                       EXPECT_EQ(cell(dlg, 3, 2), QString());
                       EXPECT_EQ(cell(dlg, 2, 1), QStringLiteral(" 2～ 6"));
                       ctest::clickItem(dlg, IDOK);
                   }}),
              1);
    EXPECT_EQ(item->GetAllStaffs(), 0);
    ASSERT_NE(record(11), nullptr);
    ASSERT_NE(record(13), nullptr);
    ASSERT_NE(record(12), nullptr);
    EXPECT_EQ(record(11)->Kind, DutyCountItem::SCK_NOLIMIT);
    EXPECT_EQ(record(11)->Min, -1);
    EXPECT_EQ(record(11)->Max, -1);
    // The typed 2 and 6 are kept while Min and Max turn to -1 for no limit. That lets a return to
    // given counts find the old numbers again.
    EXPECT_EQ(*record(13), (StaffCountRecord{13, DutyCountItem::SCK_NOLIMIT, 2, 6, 0, -1, -1}));
    EXPECT_EQ(*record(12), (StaffCountRecord{12, DutyCountItem::SCK_GIVEN, 2, 6, 0, 2, 6}));
    EXPECT_EQ(*record(10), (StaffCountRecord{10, DutyCountItem::SCK_GIVEN, 2, 6, 0, 2, 6}));
}

TEST_F(DutyCountDialogTest, AGivenCountWithNeitherLimitIsRefusedOnItsBox)
{
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       ctest::clickItem(dlg, Dlg::IDC_GIVEN);
                       // Given counts need at least one limit, so OK is refused while both boxes
                       // are empty. The maximum alone is then enough.
                       ctest::clickItem(dlg, IDOK);
                       EXPECT_FALSE(dialogEnded(dlg));
                       EXPECT_EQ(balloons(dlg), std::vector<QString>{QStringLiteral("未入力です")});
                       EXPECT_TRUE(refusedOnMinimum(dlg));
                       // Typed as the IME types by default.
                       ctest::typeInto(dlg, Dlg::IDC_MAX, QStringLiteral("８"));
                       ctest::clickItem(dlg, IDOK);
                   }}),
              1);
    // The full-width digit is read as the plain number 8.
    EXPECT_EQ(item->GetAllRecord().Max, 8);
}

TEST_F(DutyCountDialogTest, AMinimumAboveTheMaximumIsRefusedAtOkThePageAndTheRow)
{
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       ctest::clickItem(dlg, Dlg::IDC_PERSTAFF);
                       // 5 over 3 stays in the boxes while three ways out are tried in turn: OK,
                       // the other page and another row. The numbers belong to row 0, so each has
                       // to be refused until they are put right.
                       ctest::clickItem(dlg, Dlg::IDC_GIVEN);
                       ctest::typeInto(dlg, Dlg::IDC_MIN, QStringLiteral("5"));
                       ctest::typeInto(dlg, Dlg::IDC_MAX, QStringLiteral("3"));
                       const std::vector<QString> refused{QStringLiteral("最小 > 最大です")};
                       ctest::clickItem(dlg, IDOK);
                       EXPECT_FALSE(dialogEnded(dlg));
                       EXPECT_EQ(balloons(dlg), refused);
                       EXPECT_TRUE(refusedOnMinimum(dlg)) << "at OK";
                       clickTab(dlg, 1);
                       EXPECT_EQ(currentTab(dlg), 0);
                       EXPECT_EQ(balloons(dlg), refused);
                       EXPECT_TRUE(refusedOnMinimum(dlg)) << "at the page switch";
                       clickRow(dlg, 2);
                       EXPECT_EQ(currentRow(dlg), 0) << "the row stays";
                       EXPECT_EQ(SendMessage(grid(dlg), GRM_GETMARK, 0), 1) << "and so do its marks";
                       EXPECT_EQ(SendMessage(grid(dlg), GRM_GETMARK, 2), 0);
                       EXPECT_EQ(balloons(dlg), refused);
                       EXPECT_TRUE(refusedOnMinimum(dlg)) << "at the row change";
                       // Equal limits are allowed, so 5 and 5 pass. The cell then shows the single
                       // number in place of a range.
                       ctest::typeInto(dlg, Dlg::IDC_MAX, QStringLiteral("5"));
                       clickRow(dlg, 2);
                       EXPECT_EQ(currentRow(dlg), 2);
                       EXPECT_EQ(cell(dlg, 0, 1), QStringLiteral(" 5"));
                       // The period page checks its own limits too.
                       clickTab(dlg, 1);
                       ASSERT_EQ(currentTab(dlg), 1);
                       // The period page hides the policy button and opens its number boxes
                       // directly, here for the person in row 2.
                       EXPECT_FALSE(ctest::shown(dlg, Dlg::IDC_GIVEN));
                       EXPECT_TRUE(ctest::enabled(dlg, Dlg::IDC_MIN));
                       ctest::typeInto(dlg, Dlg::IDC_MIN, QStringLiteral("7"));
                       ctest::typeInto(dlg, Dlg::IDC_MAX, QStringLiteral("6"));
                       ctest::clickItem(dlg, IDOK);
                       EXPECT_FALSE(dialogEnded(dlg));
                       EXPECT_EQ(balloons(dlg), refused);
                       ward.messageAnswer = IDOK;
                       // Closing is still possible with a bad pair in the boxes, 7 over 6: Cancel
                       // asks once, and the answer drops the records made on the copy.
                       ctest::clickItem(dlg, IDCANCEL);
                   }}),
              0);
    EXPECT_EQ(ward.messages.size(), 1u);
    EXPECT_TRUE(item->GetRecords().empty()) << "the copy was dropped";
}

TEST_F(DutyCountDialogTest, RetypingTheSameNumbersKeepsTheLimitsOnThePeriodPage)
{
    StaffCountRecord all{0, DutyCountItem::SCK_GIVEN, 3, 8, 0, 3, 8};
    item->SetAllRecord(all);
    item->SetModified(0);
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       clickTab(dlg, 1);
                       ASSERT_EQ(currentTab(dlg), 1);
                       EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_MIN), QStringLiteral("3"));
                       EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_MAX), QStringLiteral("8"));
                       // Typing what is already in force must not turn the given policy into
                       // another setting, or the first page would show a different choice and the
                       // record would no longer equal the one it started from.
                       ctest::typeInto(dlg, Dlg::IDC_MIN, QStringLiteral("3"));
                       ctest::typeInto(dlg, Dlg::IDC_MAX, QStringLiteral("8"));
                       clickTab(dlg, 0);
                       ASSERT_EQ(currentTab(dlg), 0);
                       EXPECT_TRUE(ctest::checked(dlg, Dlg::IDC_GIVEN)) << "the policy is kept";
                       EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_MIN), QStringLiteral("3"));
                       ctest::clickItem(dlg, IDOK);
                   }}),
              1);
    EXPECT_EQ(item->GetAllRecord(), all);
}

TEST_F(DutyCountDialogTest, NumbersTypedAgainCancelWithoutAQuestionAndAChangedOneAsks)
{
    const StaffCountRecord all{0, DutyCountItem::SCK_GIVEN, 3, 8, 0, 3, 8};
    item->SetAllRecord(all);
    item->SetModified(0);
    // max holds the values typed one after another into the same dialog, so 12 then 8 ends where
    // it began.
    const auto retypeAndCancel = [&](std::initializer_list<QString> max) {
        return edit(false, {[&](HWND dlg) {
                        ctest::typeInto(dlg, Dlg::IDC_MIN, QStringLiteral("3"));
                        for (const QString& typed : max)
                            ctest::typeInto(dlg, Dlg::IDC_MAX, typed);
                        // Another policy and back: the same limits again.
                        ctest::clickItem(dlg, Dlg::IDC_NOLIMIT);
                        // Going through no limit and back has to restore 3 and 8 from the kept
                        // numbers, or Cancel would see a change.
                        ctest::clickItem(dlg, Dlg::IDC_GIVEN);
                        clickTab(dlg, 1);
                        ctest::typeInto(dlg, Dlg::IDC_MIN, QStringLiteral("3"));
                        // Prepared in each run so that an unexpected question shows up in the
                        // message count, not as a dialog left open.
                        ward.messageAnswer = IDOK;
                        ctest::clickItem(dlg, IDCANCEL);
                    }});
    };
    EXPECT_EQ(retypeAndCancel({QStringLiteral("8")}), 0);
    EXPECT_TRUE(ward.messages.empty()) << "the same numbers typed again";
    EXPECT_EQ(retypeAndCancel({QStringLiteral("12"), QStringLiteral("8")}), 0);
    EXPECT_TRUE(ward.messages.empty()) << "a number changed and typed back";
    EXPECT_EQ(retypeAndCancel({QStringLiteral("9")}), 0);
    // The count runs over all three calls; the first two left it at 0, so this 1 belongs to the
    // typed 9 alone.
    EXPECT_EQ(ward.messages.size(), 1u) << "a number really changed";
    EXPECT_EQ(item->GetAllRecord(), all);
    EXPECT_EQ(item->IsModified(), 0);
}

TEST_F(DutyCountDialogTest, WeekdayCountsFollowTheTickedDayKindsAndShowTheirLetters)
{
    // Saturdays of June 2024 from the 1st over 28 days: 1, 8, 15, 22; the 3rd a holiday.
    ward.holiday(ward.periodDay(2));
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       ctest::clickItem(dlg, Dlg::IDC_WEEKDAYS);
                       EXPECT_TRUE(ctest::enabled(dlg, Dlg::IDC_SATURDAY));
                       // With no day kind ticked yet the cell shows the general word, and after
                       // that the letters of the ticked kinds.
                       EXPECT_EQ(cell(dlg, 0, 1), QStringLiteral("曜日"));
                       ctest::clickItem(dlg, Dlg::IDC_SATURDAY);
                       EXPECT_EQ(cell(dlg, 0, 1), QStringLiteral("土"));
                       EXPECT_EQ(cell(dlg, 0, 2), QStringLiteral(" 4"));
                       ctest::clickItem(dlg, Dlg::IDC_HOLIDAY);
                       EXPECT_EQ(cell(dlg, 0, 1), QStringLiteral("土祝"));
                       // The holiday on the 3rd is a Monday, so it adds to the Saturdays: 4 + 1 =
                       // 5.
                       EXPECT_EQ(cell(dlg, 0, 2), QStringLiteral(" 5"));
                       ctest::clickItem(dlg, IDOK);
                   }}),
              1);
    // No numbers were typed, hence -1 twice; 0x5 holds the two ticked kinds, and the counted 5
    // days become both the minimum and the maximum.
    EXPECT_EQ(item->GetAllRecord(), (StaffCountRecord{0, DutyCountItem::SCK_WEEKDAYS, -1, -1, 0x5, 5, 5}));
}

TEST_F(DutyCountDialogTest, AnEmptyDutyListKeepsTheDialogAndReadOnlyStoresNothing)
{
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       SendDlgItemMessage(dlg, Dlg::IDC_DUTY, DLM_RESETLIST, 0, 0);
                       ctest::clickItem(dlg, IDOK);
                       EXPECT_FALSE(dialogEnded(dlg));
                       EXPECT_EQ(balloons(dlg), (std::vector<QString>{QStringLiteral("未設定です")}));
                       ward.messageAnswer = IDOK;
                       ctest::clickItem(dlg, IDCANCEL);
                   }}),
              0);
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       EXPECT_FALSE(ctest::enabled(dlg, IDOK));
                       // The policy is clicked in read-only mode, yet Cancel ends with 0 and the
                       // stored policy is still the average.
                       ctest::clickItem(dlg, Dlg::IDC_NOLIMIT);
                       ctest::clickItem(dlg, IDCANCEL);
                   }},
                   true),
              0);
    EXPECT_EQ(item->GetAllRecord().Kind, DutyCountItem::SCK_AVERAGE);
}

TEST_F(DutyCountDialogTest, TheAdvancedDialogSetsHalfCountingAndTheIcon)
{
    EXPECT_EQ(edit(true, {[&](HWND dlg) {
                              ctest::clickItem(dlg, Dlg::IDC_ADVANCED);
                              EXPECT_TRUE(ctest::shown(dlg, Dlg::IDC_HIGHICON));
                              ctest::clickItem(dlg, IDOK);
                          },
                          [&](HWND adv) {
                              EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
                              ctest::picture(adv, QStringLiteral("duty-count-advanced"));
                              EXPECT_EQ(windowText(adv),
                                        QStringLiteral("勤務回数（高度な設定） - Version 1.0"));
                              ctest::clickItem(adv, stafftotal::CoModifyAdvDlg::IDC_HALF);
                              ctest::clickItem(adv, IDOK);
                          }}),
              1);
    EXPECT_EQ(item->GetHalfCount(), 1);
    EXPECT_EQ(item->GetIsHint(), 0);
    EXPECT_EQ(item->GetIsHigh(), 1);
    EXPECT_EQ(item->GetMemo(), QStringLiteral("半日設定があります"));
}

TEST_F(DutyCountDialogTest, ThePictureShowsTheLabelsWholeOverTheTabsPage)
{
    EXPECT_EQ(
        edit(false, {[&](HWND dlg) {
                 // Given counts open the minimum box, so its window colour can be checked in the
                 // picture.
                 ctest::clickItem(dlg, Dlg::IDC_GIVEN);
                 const QImage shot = ctest::picture(dlg, QStringLiteral("duty-count-edit"));
                 // The system's own caption, spelt as it has always been.
                 EXPECT_EQ(windowText(dlg), QStringLiteral("勤務回数 - Version 1.0"));
                 EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
                 // The label between the limits: the page's face around ink of the text.
                 HWND from = GetDlgItem(dlg, Dlg::IDC_FROM);
                 RECT r{};
                 GetClientRect(from, &r);
                 int ink = 0, face = 0;
                 for (int y = 0; y < r.bottom; ++y)
                     for (int x = 0; x < r.right; ++x) {
                         // Only exact matches count. Smoothed pixels fall under neither colour, so
                         // the limits below leave room for them: more than 5 pixels of ink, and
                         // more than half of the area as face.
                         const COLORREF c = ctest::pixel(shot, dlg, Dlg::IDC_FROM, {x, y});
                         ink += c == GetSysColor(COLOR_BTNTEXT) ? 1 : 0;
                         face += c == GetSysColor(COLOR_3DFACE) ? 1 : 0;
                     }
                 EXPECT_GT(ink, 5);
                 EXPECT_GT(face, r.right * r.bottom / 2);
                 EXPECT_EQ(ctest::pixel(shot, dlg, Dlg::IDC_MIN, {r.right / 2, 4}), GetSysColor(COLOR_WINDOW))
                     << "the enabled minimum";
                 ward.messageAnswer = IDOK;
                 ctest::clickItem(dlg, IDCANCEL);
             }}),
        0);
}

// The box parts and states a themed button draws with.
TEST(TransparentBoxTest, StatesFollowTheButton)
{
    // Part 3 is the check box and part 2 the option button. The states run in fours of normal,
    // hot, pressed and disabled: unchecked from 1, checked from 5, mixed from 9. Checked and hot
    // is 5 + 1 = 6; pressed wins over hot, 5 + 2 = 7; mixed and disabled is 9 + 3 = 12. An option
    // button has no mixed state and falls back to unchecked, 1.
    const struct
    {
        bool option;
        UINT state;
        bool hot, enabled;
        int part, drawn;
    } cases[] = {
        {false, 0, false, true, 3, 1},
        {false, BST_CHECKED, true, true, 3, 6},
        {false, BST_CHECKED | BST_PUSHED, true, true, 3, 7},
        {false, BST_INDETERMINATE, false, false, 3, 12},
        {true, BST_CHECKED, false, false, 2, 8},
        {true, BST_INDETERMINATE, false, true, 2, 1},
        {true, BST_PUSHED, false, true, 2, 3},
    };
    for (const auto& c : cases) {
        const stafftotal::TransparentBox box =
            stafftotal::transparentBox(c.option, c.state, c.hot, c.enabled);
        EXPECT_EQ(box.part, c.part) << c.option << c.state;
        EXPECT_EQ(box.state, c.drawn) << c.option << c.state;
    }
}

} // namespace

} // namespace dutycountdialogtest
