// The duty head-count kind's dialogs driven as a user drives them: the limit boxes and what
// they store or refuse, the pages of the current and next period laid out on the calendar, the
// roster's head-counts, the picture, and the extraction page's proposals and the set its OK
// rebuilds.
#include "core/controls/CoErrorInfo.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/controls/Edit.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "plugins/conditions/DayTotal/DutyHeadcountDialogs.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/DayTotal/DutyHeadcountSet.h"
#include "plugins/conditions/common/ExtractSupport.h"
#include "plugins/conditions/tests/dialogs/ConditionDialogFixture.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutyheadcountdialogtest {

namespace {

using namespace plat;
using Dlg = daytotal::CoModifyDlg;

// The codes are what the item stores as its duties. They come back as they are in its built name,
// where day and night together read "<Duty>3</Duty>＋<Duty>4</Duty>の人数".
constexpr int kDay = 3, kNight = 4;
// A COLORREF keeps red in its low byte and blue in its third, so 0x0000FF is red and 0xFF0000 is
// blue. The pixel count in the calendar test relies on this order.
constexpr COLORREF kSundayColor = 0x0000FF, kSaturdayColor = 0xFF0000;

// Checks the parser by itself, without a window. Each row names the range that must come back even
// when the text is refused, since the parser returns what it read together with its error.
TEST(RangeTextTest, BoxTextsReadAsTheirLimitsOrAreRefused)
{
    const QString invalid = QStringLiteral("無効な入力です"), reversed = QStringLiteral("最小 > 最大です"),
                  tooMany = QStringLiteral("0 以上 99 以下の数を入力して下さい。");
    const struct
    {
        // Stored as narrow UTF-8 so that full-width digits and signs can stand in the table. The
        // loop turns it into a QString before parsing.
        const char* text;
        // A limit of -1 means that this side is open: "3-" is at least 3, "-2" is at most 2, and
        // "-" or an empty text has no limit at all.
        cond::Range range;
        // A null string means the text is accepted. A text with two possible faults gets one
        // error: "100-x" is called invalid, not too large.
        QString error;
    } cases[] = {
        {"5", {5, 5}, {}},
        {"3-", {3, -1}, {}},
        {"-2", {-1, 2}, {}},
        {"-", {-1, -1}, {}},
        {"", {-1, -1}, {}},
        {" 7 ", {7, 7}, {}},
        {"3-0", {3, 0}, {}},
        {"0-3", {0, 3}, {}},
        {"4-2", {4, 2}, reversed},
        {"a", {-1, -1}, invalid},
        {"1-2-3", {1, -1}, invalid},
        {"+1", {-1, -1}, invalid},
        {"1 -2", {-1, 2}, invalid},
        // What the IME types by default.
        {"３", {3, 3}, {}},
        {"１２－", {12, -1}, {}},
        {"　－５", {-1, 5}, {}},
        {"４－２", {4, 2}, reversed},
        // Ten must not become one.
        {"１０", {10, 10}, {}},
        {"０－１０", {0, 10}, {}},
        // Two digits at most, as every count of the condition dialogs.
        {"99", {99, 99}, {}},
        {"0-99", {0, 99}, {}},
        {"100", {100, 100}, tooMany},
        {"99999", {99999, 99999}, tooMany},
        {"3-100", {3, 100}, tooMany},
        {"100-", {100, -1}, tooMany},
        {"１００", {100, 100}, tooMany},
        {"100-x", {100, -1}, invalid},
    };
    // The range is compared for refused rows too: "4-2" must still give {4, 2} beside its error,
    // and "1-2-3" stops at {1, -1}.
    for (const auto& c : cases) {
        const cond::ParsedRange parsed = cond::parseRange(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.range, c.range) << c.text;
        EXPECT_EQ(parsed.error, c.error) << c.text;
        // Accepted ranges must survive being written out and read again, because a box is filled
        // from stored limits and parsed later. The ranges are compared, not the texts, since " 7 "
        // comes back as "7".
        if (c.error.isNull()) {
            EXPECT_EQ(cond::parseRange(cond::rangeText(c.range.min, c.range.max)).range, c.range) << c.text;
        }
    }
    // Equal limits are written as one number, which parses back to the same pair, so 3 and 3
    // become "3" and not "3-3".
    EXPECT_EQ(cond::rangeText(3, 3), QStringLiteral("3"));
    EXPECT_EQ(cond::rangeText(2, 4), QStringLiteral("2-4"));
}

// Gives the ward two day colours that are easy to tell apart in a picture, so a test can find a
// day number by its hue alone.
class ColourWard : public ctest::HelpWard
{
  public:
    using HelpWard::HelpWard;
    COLORREF GetDayColor(int index) override { return index == 0 ? kSundayColor : kSaturdayColor; }
};

// Shared ground for the dialog tests: a ward with two duties and three staff, and an item that
// counts the day duty. The item starts without limits and unmodified, so what a test finds in it
// afterwards comes from that test.
class DutyHeadcountDialogTest : public ::testing::Test
{
  protected:
    // The current period: 28 days from Saturday 1 June 2024, the next one 28 days too.
    void SetUp() override
    {
        testClock();
        // Mouse capture belongs to the thread and could outlast an earlier test. The tabs are
        // driven by mouse clicks, so it is let go before a dialog opens.
        ReleaseCapture();
        ctl::registerSharedControls(&ward);
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"鈴木");
        // The name is built from the duties, so it comes after them. The modified flag is cleared
        // last, so that a later IsModified() tells only of what the test did.
        item->SetDuties({kDay});
        item->BuildName();
        item->SetModified(0);
    }
    // The ward given to the controls in SetUp is a member and is destroyed with the fixture, so
    // the service pointer is cleared while the ward still exists.
    void TearDown() override { ctl::setControlService(nullptr); }

    // Opens the item's dialog and returns what Edit returns: 1 after OK, 0 after Cancel. Each step
    // serves one dialog, in the order they open, so a second step is for a dialog opened out of
    // the first.
    BOOL edit(bool isTemplate, std::initializer_list<uitest::Step> steps, bool readOnly = false)
    {
        // The steps have to be queued before Edit, which is modal and returns only when the dialog
        // has ended. The script is a local, so it lives until then.
        uitest::ModalScript script;
        for (const uitest::Step& step : steps)
            script.then(step);
        return item->Edit(nullptr, isTemplate, readOnly);
    }
    // Clicks the middle of the tab as a user would, so that leaving a page runs its checks.
    // Setting the selection by message would send no change notifications. The click can be
    // refused, so callers that depend on the page check currentTab afterwards.
    static void clickTab(HWND dlg, int page)
    {
        HWND tab = GetDlgItem(dlg, Dlg::IDC_TAB);
        RECT r{};
        SendMessage(tab, TCM_GETITEMRECT, WPARAM(page), reinterpret_cast<LPARAM>(&r));
        uitest::click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Page 0 holds the weekday pattern, page 1 the days of the current period and page 2 those of
    // the next.
    static int currentTab(HWND dlg)
    {
        return int(SendDlgItemMessage(dlg, Dlg::IDC_TAB, TCM_GETCURSEL, 0, 0));
    }
    static std::vector<QString> balloons(HWND dlg) { return dtest::balloonTexts(dlg, Dlg::IDC_INFO); }

    // The roster begins on 25 May with 7 days ahead of the current period, which puts its first
    // day on 1 June. After 28 days the next period begins on 29 June.
    ColourWard ward{CoDate(2024, 5, 25), 7, 28, 28};
    // Declared after the ward because members are destroyed in reverse order: the item keeps
    // working with the ward it was given and so must go first.
    CoItemPtr<DutyHeadcountItem> item{new DutyHeadcountItem(&ward)};
};

// Boxes 0 to 6 are Sunday to Saturday and map to the same pattern index, while the holiday box is
// stored as index 7. A box left alone must store no limits, as index 2 shows.
TEST_F(DutyHeadcountDialogTest, ATemplateItemShowsTheWeekdayPageAloneAndStoresItsBoxes)
{
    EXPECT_EQ(edit(true, {[&](HWND dlg) {
                       EXPECT_EQ(SendDlgItemMessage(dlg, Dlg::IDC_TAB, TCM_GETITEMCOUNT, 0, 0), 1);
                       EXPECT_FALSE(ctest::shown(dlg, Dlg::IDC_EXPAND));
                       EXPECT_TRUE(ctest::shown(dlg, Dlg::IDC_HOLIDAYBOX));
                       // Box 7 is the first one beyond the seven weekdays, so it belongs to the
                       // calendar pages, which a template does not have.
                       EXPECT_FALSE(ctest::shown(dlg, Dlg::IDC_BOX + 7));
                       ctest::typeInto(dlg, Dlg::IDC_BOX + 0, QStringLiteral("2-"));
                       ctest::typeInto(dlg, Dlg::IDC_BOX + 1, QStringLiteral("3-5"));
                       ctest::typeInto(dlg, Dlg::IDC_BOX + 6, QStringLiteral("4"));
                       // The leading sign leaves the minimum open and is not a minus: "-1" is
                       // stored as {-1, 1}, at most one person.
                       ctest::typeInto(dlg, Dlg::IDC_HOLIDAYBOX, QStringLiteral("-1"));
                       // The list already shows the item's day duty, so adding the night duty must
                       // give both, in that order.
                       SendDlgItemMessage(dlg, Dlg::IDC_DUTY, DLM_ADDDUTY, kNight, 0);
                       ctest::clickItem(dlg, IDOK);
                   }}),
              1);
    EXPECT_EQ(item->GetPattern(0), (DutyHeadcountItem::Limits{2, -1}));
    EXPECT_EQ(item->GetPattern(1), (DutyHeadcountItem::Limits{3, 5}));
    EXPECT_EQ(item->GetPattern(2), (DutyHeadcountItem::Limits{-1, -1}));
    EXPECT_EQ(item->GetPattern(6), (DutyHeadcountItem::Limits{4, 4}));
    EXPECT_EQ(item->GetPattern(7), (DutyHeadcountItem::Limits{-1, 1}));
    EXPECT_EQ(item->GetDuties(), (std::vector<std::int32_t>{kDay, kNight}));
    // Nothing here calls BuildName, so the new name shows that OK rebuilds it from the changed
    // duty list.
    EXPECT_EQ(item->GetName(), QStringLiteral("<Duty>3</Duty>＋<Duty>4</Duty>の人数"));
    EXPECT_EQ(item->IsModified(), 1);
}

// OK checks everything before it stores anything. Two faulty boxes are reported together, in box
// order, and once they are mended the empty duty list is reported in its turn.
TEST_F(DutyHeadcountDialogTest, AFaultyBoxOrAnEmptyDutyListKeepsTheDialogOpen)
{
    EXPECT_EQ(edit(true, {[&](HWND dlg) {
                       ctest::typeInto(dlg, Dlg::IDC_BOX + 1, QStringLiteral("4-2"));
                       ctest::typeInto(dlg, Dlg::IDC_BOX + 2, QStringLiteral("x"));
                       ctest::clickItem(dlg, IDOK);
                       EXPECT_FALSE(dialogEnded(dlg));
                       EXPECT_EQ(balloons(dlg), (std::vector<QString>{QStringLiteral("最小 > 最大です"),
                                                                      QStringLiteral("無効な入力です")}));
                       ctest::typeInto(dlg, Dlg::IDC_BOX + 1, QStringLiteral("2-4"));
                       // An emptied weekday box is accepted and means no limits. After this the
                       // duty list is the one fault left, so a single balloon is expected.
                       ctest::typeInto(dlg, Dlg::IDC_BOX + 2, QString());
                       SetFocus(GetDlgItem(dlg, Dlg::IDC_DUTY));
                       SendDlgItemMessage(dlg, Dlg::IDC_DUTY, DLM_RESETLIST, 0, 0);
                       ctest::clickItem(dlg, IDOK);
                       EXPECT_FALSE(dialogEnded(dlg));
                       EXPECT_EQ(balloons(dlg), (std::vector<QString>{QStringLiteral("未設定です")}));
                       // The boxes were changed, so Cancel asks a question before it closes. The
                       // answer has to be in place before the click, because the question is put
                       // and answered inside it.
                       ward.messageAnswer = IDOK;
                       ctest::clickItem(dlg, IDCANCEL);
                   }}),
              0);
    EXPECT_EQ(item->GetPattern(1), (DutyHeadcountItem::Limits{-1, -1})) << "the copy was dropped";
}

// Faults on day boxes stacked in one column: each box's balloon is on the screen when the focus
// goes to it, and no balloon lies over a faulty box or over another balloon.
TEST_F(DutyHeadcountDialogTest, FaultyBoxesInOneColumnGetTheirBalloonsClearOfTheBoxes)
{
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       clickTab(dlg, 1);
                       ASSERT_EQ(currentTab(dlg), 1);
                       // The boxes lie 7 apart and so share one column, the Mondays 3, 10 and 17
                       // June. That leaves the balloons the least room beside one another.
                       const struct
                       {
                           int box;
                           QString typed, refused;
                       } faults[] = {{8, QStringLiteral("9-1"), QStringLiteral("最小 > 最大です")},
                                     {15, QStringLiteral("y"), QStringLiteral("無効な入力です")},
                                     {22, QStringLiteral("5-2"), QStringLiteral("最小 > 最大です")}};
                       for (const auto& f : faults)
                           ctest::typeInto(dlg, Dlg::IDC_BOX + f.box, f.typed);
                       ctest::clickItem(dlg, IDOK);
                       EXPECT_FALSE(dialogEnded(dlg));
                       EXPECT_EQ(balloons(dlg), (std::vector<QString>{faults[0].refused, faults[1].refused,
                                                                      faults[2].refused}));
                       // The texts alone do not say where a balloon lies, so the control behind
                       // the window is asked for the balloon windows themselves.
                       auto* info = windowObjectOf<CoErrorInfo>(GetDlgItem(dlg, Dlg::IDC_INFO));
                       ASSERT_NE(info, nullptr);
                       // Fault i is matched with balloon i. This holds because the texts were just
                       // found to be in the order of the faults.
                       for (std::size_t i = 0; i < std::size(faults); ++i) {
                           SCOPED_TRACE(faults[i].box);
                           SetFocus(GetDlgItem(dlg, Dlg::IDC_BOX + faults[i].box));
                           const std::vector<HWND> all = info->balloons();
                           ASSERT_EQ(all.size(), std::size(faults));
                           EXPECT_TRUE(IsWindowVisible(all[i]));
                           EXPECT_EQ(windowText(all[i]), faults[i].refused);
                           for (HWND b : all) {
                               // Only the balloon of the focused box has to be visible. A hidden
                               // one covers nothing, so its rectangle is not tested.
                               if (!IsWindowVisible(b))
                                   continue;
                               // Both rectangles come from GetWindowRect in screen coordinates, so
                               // they can be compared directly. IntersectRect returns zero when
                               // they share no area.
                               RECT balloon{}, box{}, common{};
                               GetWindowRect(b, &balloon);
                               for (const auto& f : faults) {
                                   GetWindowRect(GetDlgItem(dlg, Dlg::IDC_BOX + f.box), &box);
                                   EXPECT_FALSE(IntersectRect(&common, &balloon, &box))
                                       << "over box " << f.box;
                               }
                           }
                           balloons(dlg); // which holds that no two lie on one another
                       }
                       ward.messageAnswer = IDOK;
                       ctest::clickItem(dlg, IDCANCEL);
                   }}),
              0);
}

TEST_F(DutyHeadcountDialogTest, APeriodOfTwentyEightDaysFromSaturdayFillsTheCalendarFromItsSeventhBox)
{
    // Only Saturdays get limits, so on the calendar a filled box must be a Saturday of the period
    // and the others stay empty.
    item->SetPattern(6, 2, 3); // Saturdays
    item->SetModified(0);
    EXPECT_EQ(
        edit(false, {[&](HWND dlg) {
                 EXPECT_EQ(SendDlgItemMessage(dlg, Dlg::IDC_TAB, TCM_GETITEMCOUNT, 0, 0), 3);
                 EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_EXPAND),
                           QStringLiteral("現在の曜日毎の設定で、今月・翌月の設定に展開する"));
                 clickTab(dlg, 1);
                 ASSERT_EQ(currentTab(dlg), 1);
                 // The columns run from Sunday to Saturday, so a Saturday start takes box 6, and
                 // 28 days end at box 6 + 27 = 33. The boxes before and after belong to no day of
                 // the period and are disabled.
                 for (int k = 0; k < Dlg::kBoxes; ++k)
                     EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, Dlg::IDC_BOX + k)) != 0, k >= 6 && k <= 33)
                         << k;
                 EXPECT_FALSE(ctest::shown(dlg, Dlg::IDC_HOLIDAYBOX));
                 // 1 June, the first Saturday, and the Saturday after it.
                 EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_BOX + 6), QStringLiteral("2-3"));
                 EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_BOX + 13), QStringLiteral("2-3"));
                 EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_BOX + 7), QString());
                 // Box 34 is in the Saturday column as well, but one past the period's last box,
                 // 33, so the pattern must not fill it.
                 EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_BOX + 34), QString());
                 // A faulty box keeps the page; a good one is stored as the page is left.
                 ctest::typeInto(dlg, Dlg::IDC_BOX + 8, QStringLiteral("5-1"));
                 // Leaving a page parses its boxes first. "5-1" is refused, so the click on the
                 // next tab must leave page 1 in front.
                 clickTab(dlg, 2);
                 EXPECT_EQ(currentTab(dlg), 1);
                 EXPECT_EQ(balloons(dlg), (std::vector<QString>{QStringLiteral("最小 > 最大です")}));
                 ctest::typeInto(dlg, Dlg::IDC_BOX + 8, QStringLiteral("1-5"));
                 clickTab(dlg, 2);
                 EXPECT_EQ(currentTab(dlg), 2);
                 // The next period begins on Saturday 29 June.
                 EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_BOX + 6), QStringLiteral("2-3"));
                 // The picture is taken while page 2 is in front, so the pixel checks below are
                 // about the next period's boxes.
                 const QImage shot = ctest::picture(dlg, QStringLiteral("duty-headcount-edit"));
                 EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
                 // Enabled boxes are white past the day number, the others grey; Saturday's
                 // number is in the Saturday colour.
                 HWND saturday = GetDlgItem(dlg, Dlg::IDC_BOX + 6);
                 RECT r{};
                 GetClientRect(saturday, &r);
                 // EM_GETMARGINS returns the left margin in its low word. The day number is
                 // painted in that strip, and a margin of 0 would put the typed text on top of it.
                 const int margin = LOWORD(SendMessage(saturday, EM_GETMARGINS));
                 EXPECT_GT(margin, 0);
                 // The longest text a box takes fits beside the day number.
                 {
                     WindowDc wdc(saturday);
                     // A fresh device context does not carry the box's font, so the font is
                     // selected before measuring. Otherwise the width would be that of another
                     // font.
                     wdc.dc()->selectFont(*reinterpret_cast<HFONT>(SendMessage(saturday, WM_GETFONT)));
                     EXPECT_LE(wdc.dc()->textExtent(QStringLiteral("10-14")).cx + margin + 2, r.right);
                 }
                 // A point 3 pixels in from the lower right corner is clear of the frame and of
                 // the short text, so it shows the plain background. Box 40 lies past the period's
                 // last box and is disabled.
                 EXPECT_EQ(ctest::pixel(shot, dlg, Dlg::IDC_BOX + 6, {r.right - 3, r.bottom - 3}),
                           GetSysColor(COLOR_WINDOW));
                 EXPECT_EQ(ctest::pixel(shot, dlg, Dlg::IDC_BOX + 40, {r.right - 3, r.bottom - 3}),
                           GetSysColor(COLOR_3DFACE));
                 // Counts pixels in the margin with little red and much blue. White has both at
                 // 0xFF and black has both at 0, so neither counts, while 0xFF0000 does.
                 // Thresholds are used because smoothed digits have mixed shades.
                 int inked = 0;
                 for (int y = 1; y < r.bottom - 1; ++y)
                     for (int x = 1; x <= margin; ++x) {
                         const COLORREF c = ctest::pixel(shot, dlg, Dlg::IDC_BOX + 6, {x, y});
                         inked += (c & 0xFF) < 0x80 && ((c >> 16) & 0xFF) > 0x80 ? 1 : 0;
                     }
                 EXPECT_GT(inked, 3) << "a blue day number";
                 ward.messageAnswer = IDOK;
                 ctest::clickItem(dlg, IDCANCEL);
             }}),
        0);
    // The good "1-5" was stored in the dialog's copy when page 1 was left, so Cancel must ask
    // once. The item itself still has no day ranges.
    ASSERT_EQ(ward.messages.size(), 1u) << "the copy changed: it asks";
    EXPECT_EQ(item->GetRanges().size(), 0u);
}

// A day box refuses a count above two digits, as the weekday boxes do, and a box emptied of its
// limits or left with blanks only: a lone "-" takes them off, and a day without limits may then
// stay empty.
TEST_F(DutyHeadcountDialogTest, ADayBoxRefusesTooManyAndAnEmptiedLimit)
{
    item->SetPattern(6, 2, 3); // Saturdays: boxes 6, 13, 20 and 27 of the current period's page
    item->SetModified(0);
    const std::vector<QString> tooMany{QStringLiteral("0 以上 99 以下の数を入力して下さい。")},
        notEntered{QStringLiteral("未入力です")};
    // The weekday page comes first, in a dialog of its own that is cancelled. The check of pattern
    // 1 at the end shows that the refused 99999 left nothing behind.
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       ctest::typeInto(dlg, Dlg::IDC_BOX + 1, QStringLiteral("99999"));
                       ctest::clickItem(dlg, IDOK);
                       EXPECT_FALSE(dialogEnded(dlg));
                       EXPECT_EQ(balloons(dlg), tooMany) << "on the weekday page";
                       ward.messageAnswer = IDOK;
                       ctest::clickItem(dlg, IDCANCEL);
                   }}),
              0);
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       clickTab(dlg, 1);
                       ASSERT_EQ(currentTab(dlg), 1);
                       // The rows share one open dialog, so their order matters. The last row is
                       // the one that is accepted and ends the dialog; a row placed after it would
                       // have no dialog to type into.
                       const struct
                       {
                           const char* what;
                           int box;
                           QString typed;
                           std::vector<QString> refused;
                       } cases[] = {
                           {"too many", 6, QStringLiteral("99999"), tooMany},
                           {"too many as a maximum", 13, QStringLiteral("2-100"), tooMany},
                           {"a limit emptied", 20, QString(), notEntered},
                           {"a limit overwritten with a space", 27, QStringLiteral(" "), notEntered},
                           {"a limit overwritten with a wide space", 27, QStringLiteral("　"), notEntered},
                           {"a day without limits left empty", 7, QString(), {}},
                       };
                       for (const auto& c : cases) {
                           SCOPED_TRACE(c.what);
                           ctest::typeInto(dlg, Dlg::IDC_BOX + c.box, c.typed);
                           ctest::clickItem(dlg, IDOK);
                           // An empty list marks the row that must pass. OK has ended the dialog
                           // by then, so the step returns instead of typing again.
                           if (c.refused.empty()) {
                               EXPECT_TRUE(balloons(dlg).empty());
                               return;
                           }
                           EXPECT_FALSE(dialogEnded(dlg));
                           EXPECT_EQ(balloons(dlg), c.refused);
                           // Mends the box so that the next row meets only its own fault. Box 20
                           // gets the lone "-" and keeps it until the final OK, while the others
                           // go back to 2-3.
                           ctest::typeInto(dlg, Dlg::IDC_BOX + c.box,
                                           c.box == 20 ? QStringLiteral("-") : QStringLiteral("2-3"));
                       }
                   }}),
              1);
    // Two periods of 28 days give 56 entries. An entry is the box less 6, so boxes 6, 13, 20 and
    // 27 are entries 0, 7, 14 and 21.
    ASSERT_EQ(item->GetRanges().size(), 56u);
    EXPECT_EQ(item->GetRanges()[0], (DutyHeadcountItem::Limits{2, 3}));
    EXPECT_EQ(item->GetRanges()[7], (DutyHeadcountItem::Limits{2, 3}));
    EXPECT_EQ(item->GetRanges()[14], (DutyHeadcountItem::Limits{-1, -1})) << "taken off by a lone -";
    EXPECT_EQ(item->GetRanges()[21], (DutyHeadcountItem::Limits{2, 3}));
    EXPECT_EQ(item->GetPattern(1), (DutyHeadcountItem::Limits{-1, -1})) << "the refused copy was dropped";

    // Opened again, the day taken off shows empty and passes as it is.
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       // The Saturday pattern is still 2-3, yet 22 June... must not be filled from
                       // it again: the day was stored as having no limits, and an empty box is
                       // then allowed.
                       clickTab(dlg, 1);
                       EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_BOX + 20), QString());
                       ctest::clickItem(dlg, IDOK);
                   }}),
              1);
    EXPECT_EQ(item->GetRanges()[14], (DutyHeadcountItem::Limits{-1, -1}));
}

// Box 7 is Sunday 2 June, entry 1, and box 14 is the Sunday after it, entry 8. The first is
// overwritten by expanding; the second is typed after expanding and so must survive OK.
TEST_F(DutyHeadcountDialogTest, ExpandingCopiesThePatternIntoTheDaysAndOkKeepsThem)
{
    item->SetPattern(0, 1, 1);
    item->SetModified(0);
    // Expanding will ask because a day was typed, and IDYES lets it replace that day.
    ward.messageAnswer = IDYES;
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       clickTab(dlg, 1);
                       ctest::typeInto(dlg, Dlg::IDC_BOX + 7, QStringLiteral("9"));
                       ctest::clickItem(dlg, Dlg::IDC_EXPAND);
                       EXPECT_EQ(ward.messages.size(), 1u) << "a day set by hand: it asks first";
                       EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_BOX + 7), QStringLiteral("1"))
                           << "the pattern replaces the day's own";
                       ctest::typeInto(dlg, Dlg::IDC_BOX + 14, QStringLiteral("0-2"));
                       ctest::clickItem(dlg, IDOK);
                   }}),
              1);
    ASSERT_EQ(item->GetRanges().size(), 56u);
    EXPECT_EQ(item->GetRanges()[1], (DutyHeadcountItem::Limits{1, 1}));
    EXPECT_EQ(item->GetRanges()[8], (DutyHeadcountItem::Limits{0, 2}));
    EXPECT_EQ(item->GetIsTemplate(), 0);
}

// A weekday changed on the pattern page reaches the days that still hold what the pattern gave
// them, as the day pages show and OK keeps; a day set by hand keeps its own limits. Expanding
// replaces every day, and asks first when that replaces days set by hand.
TEST_F(DutyHeadcountDialogTest, APatternChangeReachesTheDaysNotSetByHand)
{
    // The pattern counts weekdays from Sunday as 0, so Friday is 5. Its calendar column is the
    // same: entry 6 lies in box 6 + 6 = 12, and 12 modulo 7 is 5.
    constexpr int kFriday = 5;
    // Range entries from Saturday 1 June: Fridays 7, 14 and 21 June; Monday 24 June.
    constexpr int kFirstFriday = 6, kOwnFriday = 13, kLastFriday = 20, kOwnMonday = 23;
    constexpr int kFirstBox = 6; // 1 June is a Saturday
    using L = DutyHeadcountItem::Limits;
    // The Friday pattern goes from "15-" to "14-", and the days set by hand hold "8-", which
    // equals neither. Each value therefore tells where a day got its limits.
    const L before{15, -1}, after{14, -1}, own{8, -1}, none{-1, -1};
    const struct
    {
        const char* what;
        bool byHand;
        bool expand;
        int answer;
        // What the two days set by hand must hold after OK. When expanding replaces them, Friday
        // takes the new pattern, but Monday has no pattern and ends without limits.
        L ownFriday, ownMonday;
        std::size_t questions;
    } cases[] = {
        {"OK keeps the days set by hand", true, false, IDYES, own, own, 0},
        {"expanding asks, the user keeps them", true, true, IDNO, own, own, 1},
        {"expanding asks, the user replaces them", true, true, IDYES, after, none, 1},
        {"expanding without days set by hand asks nothing", false, true, IDNO, after, none, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one item, and the one before left the Friday pattern at "14-", so it is
        // put back to "15-" first.
        item->SetPattern(kFriday, before.first, before.second);
        // Fills the day ranges from the pattern. It has to run before the ranges are read and
        // indexed below, since an item that was never filled has none.
        item->ApplyTemplate(0);
        if (c.byHand) {
            std::vector<L> ranges = item->GetRanges();
            ranges[kOwnFriday] = own;
            ranges[kOwnMonday] = own;
            item->SetRanges(ranges);
        }
        item->SetModified(0);
        // The ward collects messages across all cases, so they are cleared to let the count below
        // stand for this case alone.
        ward.messages.clear();
        ward.messageAnswer = c.answer;
        EXPECT_EQ(edit(false, {[&](HWND dlg) {
                           // The weekday page says which days its changes reach.
                           EXPECT_TRUE(ctest::shown(dlg, Dlg::IDC_PATTERNNOTE));
                           EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
                           // Typed on the weekday page and not yet stored. Changing the tab takes
                           // it over, and the Fridays on page 1 must then show it without an
                           // expand.
                           ctest::typeInto(dlg, Dlg::IDC_BOX + kFriday, QStringLiteral("14-"));
                           clickTab(dlg, 1);
                           EXPECT_FALSE(ctest::shown(dlg, Dlg::IDC_PATTERNNOTE));
                           ASSERT_EQ(currentTab(dlg), 1);
                           EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_BOX + kFirstBox + kFirstFriday),
                                     QStringLiteral("14-"));
                           EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_BOX + kFirstBox + kOwnFriday),
                                     c.byHand ? QStringLiteral("8-") : QStringLiteral("14-"));
                           if (c.expand)
                               ctest::clickItem(dlg, Dlg::IDC_EXPAND);
                           ctest::clickItem(dlg, IDOK);
                       }}),
                  1);
        ASSERT_EQ(item->GetRanges().size(), 56u);
        EXPECT_EQ(item->GetPattern(kFriday), after);
        EXPECT_EQ(item->GetRanges()[kFirstFriday], after);
        EXPECT_EQ(item->GetRanges()[kLastFriday], after);
        // An entry 28 further on is the same weekday of the next period: entry 34 is Friday 5
        // July.
        EXPECT_EQ(item->GetRanges()[kFirstFriday + 28], after) << "the next month";
        EXPECT_EQ(item->GetRanges()[kOwnFriday], c.byHand ? c.ownFriday : after);
        EXPECT_EQ(item->GetRanges()[kOwnMonday], c.byHand ? c.ownMonday : none);
        ASSERT_EQ(ward.messages.size(), c.questions);
        if (c.questions) {
            EXPECT_TRUE(ward.messages[0].text.contains(QStringLiteral("今月・翌月")))
                << ward.messages[0].text.toStdString();
            // The question names how many days would be replaced: the one Friday and the one
            // Monday set by hand make 2.
            EXPECT_TRUE(ward.messages[0].text.contains(QStringLiteral("2日")))
                << ward.messages[0].text.toStdString();
        }
    }
}

// A day the user typed keeps its value through every later change of its weekday, also one that
// made the pattern equal to it for a while, from one opening of the dialog to the next.
TEST_F(DutyHeadcountDialogTest, ADayTypedKeepsItsValueWhateverThePatternBecomesLater)
{
    constexpr int kFriday = 5;
    constexpr int kFirstBox = 6;            // 1 June is a Saturday
    constexpr int kTyped = 13, kOther = 20; // range entries: Fridays 14 and 21 June
    item->SetPattern(kFriday, 10, 14);
    item->ApplyTemplate(0);
    item->SetModified(0);
    // Each call is a whole opening of the dialog that ends in OK. What marks a day as typed must
    // therefore be kept by the item, since the dialog is gone between calls.
    const auto changeFriday = [&](const QString& to) {
        ASSERT_EQ(edit(false, {[&](HWND dlg) {
                           ctest::typeInto(dlg, Dlg::IDC_BOX + kFriday, to);
                           ctest::clickItem(dlg, IDOK);
                       }}),
                  1);
    };
    ASSERT_EQ(edit(false, {[&](HWND dlg) {
                       clickTab(dlg, 1);
                       // The typed "14-" is {14, -1} and differs from the pattern {10, 14}, so the
                       // day starts out as the user's own.
                       ctest::typeInto(dlg, Dlg::IDC_BOX + kFirstBox + kTyped, QStringLiteral("14-"));
                       ctest::clickItem(dlg, IDOK);
                   }}),
              1);
    using L = DutyHeadcountItem::Limits;
    ASSERT_EQ(item->GetRanges()[kTyped], L(14, -1));
    // Now the pattern equals the typed day, and comparing values could no longer tell the two
    // apart. The change to "12-" is the real trial: 21 June follows it and 14 June must not.
    changeFriday(QStringLiteral("14-"));
    EXPECT_EQ(item->GetRanges()[kOther], L(14, -1));
    changeFriday(QStringLiteral("12-"));
    EXPECT_EQ(item->GetRanges()[kOther], L(12, -1));
    EXPECT_EQ(item->GetRanges()[kTyped], L(14, -1)) << "set by hand";
    // A last opening shows that the pages read the same two values back, and that looking at them
    // leaves nothing for Cancel to ask about.
    ASSERT_EQ(
        edit(false, {[&](HWND dlg) {
                 clickTab(dlg, 1);
                 EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_BOX + kFirstBox + kTyped), QStringLiteral("14-"));
                 EXPECT_EQ(ctest::textOf(dlg, Dlg::IDC_BOX + kFirstBox + kOther), QStringLiteral("12-"));
                 ctest::clickItem(dlg, IDCANCEL);
             }}),
        0);
    EXPECT_TRUE(ward.messages.empty());
}

// 展開する where every day holds the pattern already changes nothing: Cancel then asks nothing
// and the item stays as it was.
TEST_F(DutyHeadcountDialogTest, ExpandingThatChangesNothingIsNoChange)
{
    item->SetPattern(0, 1, 1);
    item->ApplyTemplate(0);
    item->SetModified(0);
    // Expanding is tried from the weekday page and from a day page, as the button can be used on
    // either. The item is unmodified on both rounds, since Cancel stores nothing.
    for (const int page : {0, 1}) {
        SCOPED_TRACE(page);
        ward.messages.clear();
        EXPECT_EQ(edit(false, {[&](HWND dlg) {
                           clickTab(dlg, page);
                           ctest::clickItem(dlg, Dlg::IDC_EXPAND);
                           ctest::clickItem(dlg, IDCANCEL);
                           // Checked inside the step, right after the click. If Cancel had put a
                           // question or found a change to keep, the dialog or the message list
                           // would show it.
                           EXPECT_TRUE(dialogEnded(dlg)) << "nothing to ask about";
                       }}),
                  0);
        EXPECT_TRUE(ward.messages.empty());
        EXPECT_EQ(item->IsModified(), 0);
    }
}

// Looking at the day pages fills the days from the pattern, which is no change of the user's:
// leaving asks nothing and the item stays as it was.
TEST_F(DutyHeadcountDialogTest, PagesOnlyLookedAtLeaveTheItemUnchanged)
{
    item->SetPattern(0, 1, 1);
    item->SetModified(0);
    // The item must start without day ranges, otherwise the pages would have nothing to fill in
    // and the test would prove nothing.
    ASSERT_TRUE(item->GetRanges().empty());
    EXPECT_EQ(edit(false, {[&](HWND dlg) {
                       clickTab(dlg, 1);
                       clickTab(dlg, 2);
                       clickTab(dlg, 0);
                       ASSERT_EQ(currentTab(dlg), 0);
                       SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                   }}),
              0);
    EXPECT_TRUE(ward.messages.empty()) << "no question before leaving";
    EXPECT_EQ(item->IsModified(), 0);
    // Still empty, so the days filled in for display went into the dialog's copy and not into the
    // item.
    EXPECT_TRUE(item->GetRanges().empty());
}

// A roster without duties has no counts to show: 抽出 says so instead of "99 人から 0 人".
TEST_F(DutyHeadcountDialogTest, AnEmptyRosterHasNothingToExtract)
{
    // The ward has staff and duties but no cell was set, so no one is on any duty. Extracting must
    // give the single balloon and leave the dialog open.
    EXPECT_EQ(edit(true, {[&](HWND dlg) {
                       ctest::clickItem(dlg, Dlg::IDC_EXTRACT);
                       EXPECT_EQ(balloons(dlg), std::vector<QString>{cond::nothingToRead()});
                       ctest::clickItem(dlg, IDCANCEL);
                   }}),
              0);
}

TEST_F(DutyHeadcountDialogTest, TheRostersCountsShowPerWeekdayAndHolidaysAsSundaysWithoutAHoliday)
{
    // Two on the day duty on Sunday 2 June, one on Monday 3 June.
    ward.cell(ward.periodDay(1), 10, kDay)
        .cell(ward.periodDay(1), 11, kDay)
        .cell(ward.periodDay(2), 12, kDay);
    EXPECT_EQ(edit(true, {[&](HWND dlg) {
                       ctest::clickItem(dlg, Dlg::IDC_EXTRACT);
                       const std::vector<QString> shown = balloons(dlg);
                       ASSERT_EQ(shown.size(), 1u);
                       const QString text = shown[0];
                       EXPECT_TRUE(text.startsWith(
                           QStringLiteral("この勤務でスケジュールから抽出される勤務人数は、")));
                       // The range runs over all Sundays of the roster. The others have nobody on
                       // the duty, which makes the minimum 0, and 2 June makes the maximum 2.
                       EXPECT_TRUE(text.contains(QStringLiteral("日曜日は、 0 人から 2 人です。")))
                           << text.toStdString();
                       EXPECT_TRUE(text.contains(QStringLiteral("月曜日は、 0 人から 1 人です。")));
                       // No day of this roster is a holiday, so the holiday line repeats the
                       // Sunday figures, 0 to 2.
                       EXPECT_TRUE(text.contains(QStringLiteral("　祝日は、 0 人から 2 人です。")));
                       ctest::clickItem(dlg, IDCANCEL);
                   }}),
              0);
    // Extracting only reads the roster and shows the counts. The boxes are unchanged, so Cancel
    // has nothing to ask.
    EXPECT_TRUE(ward.messages.empty());
}

TEST_F(DutyHeadcountDialogTest, TheAdvancedDialogSetsTheIconFromTheHintAloneAndWritesNoMemo)
{
    item->SetMemo(QStringLiteral("前から"));
    item->SetModified(0);
    // The second step runs while the first is still inside its click on the advanced button. The
    // first goes on when the advanced dialog has closed, which is why it can check the icon then.
    EXPECT_EQ(edit(true, {[&](HWND dlg) {
                              ctest::clickItem(dlg, Dlg::IDC_ADVANCED);
                              EXPECT_TRUE(ctest::shown(dlg, Dlg::IDC_HIGHICON));
                              ctest::clickItem(dlg, IDOK);
                          },
                          [&](HWND adv) {
                              EXPECT_EQ(ctest::textOf(adv, IDOK), QStringLiteral("戻る"));
                              EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
                              ctest::picture(adv, QStringLiteral("duty-headcount-advanced"));
                              // This one click is enough to turn on both the hint and the high
                              // flag checked below. They reach the item only after OK in both
                              // dialogs.
                              ctest::clickItem(adv, 5011);
                              ctest::clickItem(adv, cond::IDC_HELP);
                              ctest::clickItem(adv, IDOK);
                          }}),
              1);
    EXPECT_EQ(item->GetIsHint(), 1);
    EXPECT_EQ(item->GetIsHigh(), 1);
    // The memo set at the start must come through both OKs unchanged, as the advanced dialog does
    // not write it.
    EXPECT_EQ(item->GetMemo(), QStringLiteral("前から"));
    // The help button was pressed once and must give exactly one request to the ward, with these
    // three numbers.
    EXPECT_EQ(ward.helps, (std::vector<std::tuple<int, int, int>>{{18, 1, 102}}));
}

} // namespace

} // namespace dutyheadcountdialogtest
