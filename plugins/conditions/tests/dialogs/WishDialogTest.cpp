// The wish dialogs run through the set's wish entry and the item's Edit: what they show for a
// new and an existing wish, what OK saves (the main date among its alternatives), the checks,
// which changes make Cancel ask, the advanced dialog's pattern and alternative dates, and their
// pictures.
#include "SequenceDialogFixture.h"

#include "core/interfaces/CoDateEditProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoRosterCell.h"
#include "platform/controls/ListBox.h"
#include "plugins/conditions/Request/CoRequestSet.h"
#include "plugins/conditions/Request/WishDlg.h"
#include "plugins/conditions/Request/WishReach.h"
#include "testing/ModelFiles.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace seqtest {
namespace wishdialogtest {
namespace {

using D = request::CoModifyDlg;
using A = request::CoModifyAdvDlg;
using Dates = std::vector<PackedDate>;
using Ids = std::vector<std::int32_t>;
// The ID freshSet gives the set. The help test at the end expects the same number as the second
// value of every recorded help request.
constexpr int kKind = 4;

// Packs a day of April 2026, the month the tests work in. The first test finds the date control
// limited to april(1) and april(30), so a date outside the period has to be packed by hand.
PackedDate april(int day)
{
    return vtest::packed(2026, 4, day);
}

// Holds one wish set and the helpers that drive its dialogs. A test fills the set, queues what the
// user does as script steps and calls editWish. The steps run while the modal dialogs are open,
// and afterwards the test reads the wish or the set. The nurses, duties, service, recorded
// messages and recorded help requests come from the base fixture.
class WishDialogTest : public SequenceDialogTest
{
  protected:
    void SetUp() override
    {
        // The base goes first because freshSet hands its service to the new set.
        SequenceDialogTest::SetUp();
        freshSet();
    }

    // An empty set of the kind, owned by the service.
    void freshSet()
    {
        // Tests with a case table call this in every round, so no wish or modified flag carries
        // over. A wish pointer belongs to the set it was made in and has to be fetched again after
        // this.
        set.reset(new CoRequestSet);
        set->SetOwner(service.get());
        set->SetID(kKind);
    }

    // A wish of the nurse in the set, saved and unmarked.
    CoRequestItem* addWish(int nurse, Dates dates, std::vector<Ids> lists, BOOL negative = 0)
    {
        CoItem* made = nullptr;
        EXPECT_TRUE(set->AddNew(&made));
        auto* wish = static_cast<CoRequestItem*>(made);
        wish->SetStaff(nurses[std::size_t(nurse)]);
        wish->SetDates(dates);
        // List k holds the duties for day k of the pattern, counted from the wish's date.
        // {{night}, {off}} puts night on the date itself and off on the day after, which the
        // advanced dialog shows in its first and second box.
        for (std::size_t k = 0; k < lists.size(); ++k)
            wish->SetList(int(k), lists[k]);
        wish->SetNegative(negative);
        wish->UpdateName();
        // Both flags are cleared after all the setters, so a later IsModified speaks only of what
        // the dialog did.
        wish->SetModified(0);
        set->SetModified(0);
        return wish;
    }

    // The wish entry of a roster cell with the script's steps, one per dialog that opens.
    BOOL editWish(int nurse, PackedDate date, bool readOnly, std::vector<uitest::Step> steps)
    {
        // The script has to exist before EditWish is called, because that call returns only when
        // the dialogs are closed. The steps are queued in the order in which the dialogs open. A
        // click on the advanced button inside the first step runs the whole second step before it
        // returns, so the lines after that click see the item dialog again.
        uitest::ModalScript script;
        for (auto& s : steps)
            script.then(std::move(s));
        const BOOL result = set->EditWish(owner, nurses[std::size_t(nurse)], date, readOnly ? 1 : 0);
        // A step left over means that a dialog the test counted on never opened, and its checks
        // never ran.
        EXPECT_EQ(script.pending(), 0u);
        return result;
    }

    // The row's ID is the nurse's ID, so the result is compared with an entry of nurses and not
    // with a row number.
    static int currentStaff(HWND dlg)
    {
        HWND grid = GetDlgItem(dlg, D::IDC_STAFF);
        return int(SendMessage(grid, GRM_GETROWID, WPARAM(SendMessage(grid, GRM_GETCURROW))));
    }
    static PackedDate shownDate(HWND dlg, int id)
    {
        return PackedDate(SendDlgItemMessage(dlg, id, DEM_GETDATE, 0, 0));
    }
    // Steps the date control's day as the user does with the arrow keys.
    static void stepDays(HWND dlg, int id, int days)
    {
        // pressKey names no window, so the control needs the focus first. Down moves the date
        // forward and Up moves it back: from the 10th, -2 gives the 8th and 7 gives the 17th.
        SetFocus(GetDlgItem(dlg, id));
        for (int i = 0; i < std::abs(days); ++i)
            uitest::pressKey(days > 0 ? VK_DOWN : VK_UP);
    }
    static void clickStaffRow(HWND dlg, int row)
    {
        HWND grid = GetDlgItem(dlg, D::IDC_STAFF);
        RECT cell{};
        // The low word is the row and the high word the column. Column 1 is the one clicked, since
        // column 0 is the hidden mark column. A failed ASSERT leaves only this helper, not the
        // calling test, which goes on with the failure recorded.
        ASSERT_TRUE(
            SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(WORD(row), 1), reinterpret_cast<LPARAM>(&cell)));
        uitest::click(grid, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    }
    // In the advanced dialog Escape acts as OK does: it runs the check for empty boxes and, if
    // that passes, hands the entries to the item dialog. Two tests below rely on this, so do not
    // use it to discard what was entered.
    static void pressEscape(HWND dlg)
    {
        SetFocus(GetDlgItem(dlg, A::IDC_DATES));
        uitest::pressKey(VK_ESCAPE);
    }
    // The entry counts from zero. As in clickStaffRow, a failed ASSERT ends the helper but not the
    // test.
    static void clickListEntry(HWND dlg, int entry)
    {
        HWND list = GetDlgItem(dlg, A::IDC_DATES);
        RECT r{};
        ASSERT_NE(SendMessage(list, LB_GETITEMRECT, WPARAM(entry), reinterpret_cast<LPARAM>(&r)), LB_ERR);
        uitest::click(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The alternative dates' entries: their dates and texts.
    static Dates listedDates(HWND dlg)
    {
        Dates out;
        HWND list = GetDlgItem(dlg, A::IDC_DATES);
        // Each entry carries its packed date as item data, so the dates are read without parsing
        // the displayed text.
        for (int i = 0; i < int(SendMessage(list, LB_GETCOUNT)); ++i)
            out.push_back(PackedDate(SendMessage(list, LB_GETITEMDATA, WPARAM(i))));
        return out;
    }
    static QString entryText(HWND dlg, int entry)
    {
        // LB_GETTEXT is given no buffer size, so an entry may have at most 127 characters before
        // its terminator. The buffer starts as zeros, so a message that copies nothing yields an
        // empty string.
        char16_t buffer[128] = {};
        SendDlgItemMessage(dlg, A::IDC_DATES, LB_GETTEXT, WPARAM(entry), reinterpret_cast<LPARAM>(buffer));
        return QString::fromUtf16(buffer);
    }
    // The expected text comes from the service's own calendar day, so the tests do not tie
    // themselves to one date format.
    QString longDate(PackedDate date) const
    {
        return service->GetDay(service->GetDayIndex(date))->GetLongDateText();
    }
    // Pixels of the control's whole rectangle in the picture that differ from the face colour.
    static int marked(const QImage& shot, HWND dlg, int id)
    {
        // Both rectangles are in screen coordinates. Subtracting the dialog's corner turns them
        // into picture coordinates, which needs a picture that starts at the dialog's outer
        // corner, frame included.
        RECT r{};
        GetWindowRect(GetDlgItem(dlg, id), &r);
        RECT w{};
        GetWindowRect(dlg, &w);
        // The mask drops the alpha byte here and in the loop, so only red, green and blue are
        // compared.
        const QRgb face = toQRgb(GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF;
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                count += (shot.pixel(x - w.left, y - w.top) & 0xFFFFFF) != face ? 1 : 0;
        return count;
    }

    // Replaced by every freshSet, and by the save and reopen test before it loads from the file.
    CoItemPtr<CoRequestSet> set;
};

TEST_F(WishDialogTest, ANewWishFromACellShowsItsStaffAndDateAndOkKeepsIt)
{
    const BOOL result = editWish(
        1, april(10), false, {[&](HWND dlg) {
            EXPECT_EQ(windowText(dlg), QStringLiteral("希望勤務 - Version 1.0"));
            EXPECT_EQ(currentStaff(dlg), nurses[1]);
            EXPECT_EQ(shownDate(dlg, D::IDC_DATE), april(10));
            // The limits are the first and last day of the open period.
            EXPECT_EQ(SendDlgItemMessage(dlg, D::IDC_DATE, DEM_GETMINDATE, 0, 0), LRESULT(april(1)));
            EXPECT_EQ(SendDlgItemMessage(dlg, D::IDC_DATE, DEM_GETMAXDATE, 0, 0), LRESULT(april(30)));
            EXPECT_EQ(SendDlgItemMessage(dlg, D::IDC_DATE, DEM_GETSTYLE, 0, 0) & 0xFFFF, 0x1803);
            EXPECT_TRUE(isOn(dlg, D::IDC_WANTED));
            EXPECT_FALSE(isOn(dlg, D::IDC_UNWANTED));
            EXPECT_TRUE(isOn(dlg, D::IDC_USE));
            EXPECT_EQ(text(dlg, IDCANCEL), QStringLiteral("キャンセル"));
            EXPECT_EQ(text(dlg, D::IDC_ADVANCED), QStringLiteral("高度な設定(&H)..."));
            EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
            chooseDuties(dlg, D::IDC_DUTY, {night, evening});
            uitest::screenImage(dlg);
            const QImage shot = uitest::screenImage(dlg);
            dtest::keepPicture(shot, QStringLiteral("wish-item"));
            const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
            const COLORREF window = GetSysColor(COLOR_WINDOW);
            EXPECT_GT(inkIn(shot, dlg, D::IDC_DATE, text, window), 0) << "the date is drawn";
            EXPECT_GT(inkIn(shot, dlg, D::IDC_DUTY, text, window), 0) << "the chosen duties are drawn";
            // Only the names show: no mark column, no footer of buttons below the rows.
            HWND grid = GetDlgItem(dlg, D::IDC_STAFF);
            // Column 0 is the mark column. It still exists in the grid and is only flagged hidden,
            // which is why clickStaffRow aims at column 1.
            CoGridColumn mark;
            SendMessage(grid, GRM_GETCOLUMN, 0, reinterpret_cast<LPARAM>(&mark));
            EXPECT_TRUE(mark.Flags & GRCF_HIDDEN);
            // A picture that is not shown leaves its rectangle in the face colour, so a count of
            // zero means that nothing is drawn there, whatever state the control itself reports.
            EXPECT_EQ(marked(shot, dlg, D::IDC_HIGHICON), 0) << "no advanced settings yet";
            clickItem(dlg, IDOK);
        }});
    EXPECT_EQ(result, 1);
    ASSERT_EQ(set->GetCount(), 1);
    auto* wish = static_cast<CoRequestItem*>(set->GetItem(0));
    EXPECT_EQ(wish->GetStaff(), nurses[1]);
    EXPECT_EQ(wish->GetDates(), Dates{april(10)});
    // The duties are kept in the order in which they were chosen, and the name below lists them in
    // that order too.
    EXPECT_EQ(wish->lists().list(0), (Ids{night, evening}));
    EXPECT_EQ(wish->GetNegative(), 0);
    // The stored name holds tagged numbers instead of readable names: the nurse's ID, the index of
    // the day within the service's calendar and the duty IDs.
    EXPECT_EQ(
        wish->GetName(),
        QStringLiteral("<Staff>%1</Staff>さん、<Date>%2</Date>に、<Duty>%3</Duty>か<Duty>%4</Duty>を希望")
            .arg(nurses[1])
            .arg(service->GetDayIndex(april(10)))
            .arg(night)
            .arg(evening));
    EXPECT_EQ(set->HasWish(nurses[1], april(10)), 1);
    EXPECT_EQ(set->HasWish(nurses[0], april(10)), 0);
    EXPECT_TRUE(set->IsModified());
}

// Calls EditPreset on the wish directly instead of going through the set's entry, so the presets
// can disagree with the wish or be absent altogether.
TEST_F(WishDialogTest, AnExistingWishShowsItsOwnStaffAndFirstDateOverThePresets)
{
    struct Case
    {
        const char* what;
        int presetNurse; // -1: none
        PackedDate presetDate;
        bool existing;
        int expectedNurse;
        PackedDate expectedDate;
    };
    // The presets count only for a new wish. 3 May lies beyond 30 April, so that case falls back
    // to 1 April while its nurse is still taken. In the last case nurse 0 and the 12th are
    // offered, but the wish's own nurse 2 and its first date, the 8th, are shown, although the
    // 12th is one of its dates.
    const Case cases[] = {
        {"presets of a new wish", 2, april(20), false, 2, april(20)},
        {"no presets: the first row and the period's first day", -1, 0, false, 0, april(1)},
        {"a preset date outside the period", 1, vtest::packed(2026, 5, 3), false, 1, april(1)},
        {"an existing wish", 0, april(12), true, 2, april(8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSet();
        CoRequestItem* wish = c.existing ? addWish(2, {april(8), april(12)}, {{day}}) : nullptr;
        // AddNew leaves this wish without staff, dates or duties, which is what makes the presets
        // apply.
        if (!wish) {
            CoItem* made = nullptr;
            set->AddNew(&made);
            wish = static_cast<CoRequestItem*>(made);
        }
        // No nurse is passed as 0, just as a missing date is passed as 0.
        const int preset = c.presetNurse < 0 ? 0 : nurses[std::size_t(c.presetNurse)];
        uitest::ModalScript script;
        script.then([&](HWND dlg) {
            EXPECT_EQ(currentStaff(dlg), nurses[std::size_t(c.expectedNurse)]);
            EXPECT_EQ(shownDate(dlg, D::IDC_DATE), c.expectedDate);
            EXPECT_EQ(dutiesOf(dlg, D::IDC_DUTY), c.existing ? std::vector<int>{day} : std::vector<int>{});
            clickItem(dlg, IDCANCEL);
        });
        EXPECT_EQ(wish->EditPreset(owner, preset, c.presetDate, 0), 0);
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(WishDialogTest, TheShownDateReplacesTheFirstAndTheAlternativesStay)
{
    struct Case
    {
        const char* what;
        int steps; // days the user steps the date from the 10th
        Dates expected;
    };
    // The shown date takes the place of the first one, then the dates are in ascending order
    // without duplicates. Seven steps from the 10th give the 17th, which lands between the 15th
    // and the 20th. Five steps give the 15th, which is already an alternative, so two dates remain
    // instead of three.
    const Case cases[] = {
        {"the main date unchanged", 0, {april(10), april(15), april(20)}},
        {"an earlier day", -2, {april(8), april(15), april(20)}},
        {"between the alternatives", 7, {april(15), april(17), april(20)}},
        {"equal to an alternative", 5, {april(15), april(20)}},
        {"after every alternative", 15, {april(15), april(20), april(25)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSet();
        CoRequestItem* wish = addWish(0, {april(10), april(15), april(20)}, {{night}});
        // The nurse already has a wish on the 10th, so EditWish opens that one instead of adding
        // another, and the result can be read from the same pointer.
        const BOOL result = editWish(0, april(10), false, {[&](HWND dlg) {
                                         EXPECT_EQ(shownDate(dlg, D::IDC_DATE), april(10));
                                         stepDays(dlg, D::IDC_DATE, c.steps);
                                         clickItem(dlg, IDOK);
                                     }});
        EXPECT_EQ(result, 1);
        EXPECT_EQ(wish->GetDates(), c.expected);
        // OK returns 1 even when nothing was changed, but the wish is marked only if its dates
        // really differ.
        EXPECT_EQ(wish->IsModified(), c.steps != 0);
    }
}

TEST_F(WishDialogTest, OkChecksTheStaffAndTheDuties)
{
    struct Case
    {
        const char* what;
        bool staff;
        std::vector<int> duties;
        std::vector<QString> expected;
    };
    // The staff check and the duty check both run, so one OK can raise two balloons, as in the
    // last case. 9999 stands for an ID that is not among the ward's duties.
    const Case cases[] = {
        {"all set", true, {night}, {}},
        {"no duty", true, {}, {QStringLiteral("未入力です")}},
        {"a duty the ward has not", true, {night, 9999}, {QStringLiteral("不明な勤務があります")}},
        {"no staff member", false, {night}, {QStringLiteral("未選択です")}},
        {"neither", false, {}, {QStringLiteral("未入力です"), QStringLiteral("未選択です")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSet();
        std::vector<QString> shown;
        const BOOL result =
            editWish(1, april(3), false, {[&](HWND dlg) {
                         HWND duties = GetDlgItem(dlg, D::IDC_DUTY);
                         // Emptied and filled by messages so that the unknown ID can get into the
                         // list as well.
                         SendMessage(duties, DLM_RESETLIST);
                         for (const int d : c.duties)
                             SendMessage(duties, DLM_ADDDUTY, WPARAM(d));
                         if (!c.staff)
                             SendDlgItemMessage(dlg, D::IDC_STAFF, GRM_SETCURROW, WPARAM(-1), 0);
                         clickItem(dlg, IDOK);
                         // Read before the Cancel below, while a refused dialog is still open with
                         // its balloons.
                         shown = dtest::balloonTexts(dlg, D::IDC_INFO);
                         if (!dialogEnded(dlg)) {
                             // A refused dialog has to be closed here, or EditWish would not
                             // return. Cancel may ask because of the changed entries, and IDOK is
                             // the answer that lets it close.
                             messages.answer = IDOK;
                             clickItem(dlg, IDCANCEL);
                         }
                     }});
        // Both lists are sorted, so the order in which the balloons appear does not matter.
        std::sort(shown.begin(), shown.end());
        std::vector<QString> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(result, c.expected.empty() ? 1 : 0);
        EXPECT_EQ(set->GetCount(), c.expected.empty() ? 1 : 0) << "a refused new wish is not kept";
    }
}

TEST_F(WishDialogTest, CancelAsksOnlyAfterAChangeThatMarksTheWish)
{
    struct Case
    {
        const char* what;
        std::function<void(HWND)> change;
        bool asks;
    };
    // Each change differs from the wish set up below, which has nurse 0, the 5th and night, so it
    // is a real change. The use box is the exception among the controls: switching it does not
    // make Cancel ask.
    const Case cases[] = {
        {"nothing", [](HWND) {}, false},
        {"the use box alone", [](HWND dlg) { clickItem(dlg, D::IDC_USE); }, false},
        {"another staff member", [](HWND dlg) { clickStaffRow(dlg, 2); }, true},
        {"unwanted duties", [](HWND dlg) { clickItem(dlg, D::IDC_UNWANTED); }, true},
        {"a duty", [this](HWND dlg) { chooseDuties(dlg, D::IDC_DUTY, {day}); }, true},
        {"the date", [](HWND dlg) { stepDays(dlg, D::IDC_DATE, 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSet();
        CoRequestItem* wish = addWish(0, {april(5)}, {{night}});
        // The recorded messages belong to the fixture and would otherwise add up from case to
        // case.
        messages.shown.clear();
        bool keptOpen = false;
        const BOOL result = editWish(0, april(5), false, {[&](HWND dlg) {
                                         c.change(dlg);
                                         // The first Cancel is answered with IDCANCEL, which keeps
                                         // the dialog open if a question came up. If none did, the
                                         // dialog has already ended and the second Cancel is
                                         // skipped.
                                         messages.answer = IDCANCEL;
                                         clickItem(dlg, IDCANCEL);
                                         keptOpen = !dialogEnded(dlg);
                                         if (keptOpen) {
                                             messages.answer = IDOK;
                                             clickItem(dlg, IDCANCEL);
                                         }
                                     }});
        EXPECT_EQ(result, 0);
        EXPECT_EQ(keptOpen, c.asks);
        // Two when it asks, one for each Cancel. The second is answered with IDOK and closes the
        // dialog.
        EXPECT_EQ(messages.shown.size(), c.asks ? 2u : 0u);
        EXPECT_EQ(wish->GetStaff(), nurses[0]) << "nothing is written back";
        EXPECT_EQ(wish->lists().list(0), Ids{night});
        EXPECT_FALSE(wish->IsModified());
    }
    // A new wish that is cancelled goes again and leaves the set as it was.
    const int count = set->GetCount();
    EXPECT_EQ(editWish(1, april(9), false, {[&](HWND dlg) { clickItem(dlg, IDCANCEL); }}), 0);
    EXPECT_EQ(set->GetCount(), count);
    EXPECT_FALSE(set->IsModified());
}

TEST_F(WishDialogTest, ReadOnlyTheWishShowsButOkIsGreyAndNothingIsKept)
{
    CoRequestItem* wish = addWish(2, {april(6)}, {{off}}, 1);
    const BOOL result = editWish(2, april(6), true, {[&](HWND dlg) {
                                     EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
                                     EXPECT_TRUE(isOn(dlg, D::IDC_UNWANTED));
                                     chooseDuties(dlg, D::IDC_DUTY, {day});
                                     // A disabled button takes no click, so the command is sent
                                     // straight to the dialog to show that its handler refuses it
                                     // too.
                                     SendMessage(dlg, WM_COMMAND, IDOK, 0);
                                     EXPECT_FALSE(dialogEnded(dlg));
                                     clickItem(dlg, IDCANCEL);
                                 }});
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(messages.shown.empty()) << "read-only, Cancel does not ask";
    EXPECT_EQ(wish->lists().list(0), Ids{off});
}

TEST_F(WishDialogTest, TheAdvancedDialogShowsThePatternAndTheAlternativesAndBringsThemBack)
{
    struct Case
    {
        const char* what;
        BOOL negative;
        QString label;
    };
    const Case cases[] = {
        {"wanted", 0, QStringLiteral("希望する勤務のパターン(&P)")},
        {"unwanted", 1, QStringLiteral("希望しない勤務のパターン(&P)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSet();
        // Three dates and a pattern of two days. The dialog is opened from the 12th, an
        // alternative, and still shows the 5th as the main date.
        CoRequestItem* wish = addWish(0, {april(5), april(12), april(19)}, {{night}, {off}}, c.negative);
        const BOOL result = editWish(
            0, april(12), false,
            {[&](HWND dlg) {
                 EXPECT_EQ(shownDate(dlg, D::IDC_DATE), april(5));
                 // The second step runs to its end within this click. The checks after it show
                 // what came back from the advanced dialog.
                 clickItem(dlg, D::IDC_ADVANCED);
                 EXPECT_EQ(shownDate(dlg, D::IDC_DATE), april(5));
                 EXPECT_EQ(dutiesOf(dlg, D::IDC_DUTY), std::vector<int>{night});
                 clickItem(dlg, IDOK);
             },
             [&](HWND adv) {
                 EXPECT_EQ(windowText(adv), QStringLiteral("希望勤務（高度な設定） - Version 1.0"));
                 EXPECT_EQ(text(adv, A::IDC_PATTERN), c.label);
                 EXPECT_EQ(dutiesOf(adv, A::IDC_DUTY1), std::vector<int>{night});
                 EXPECT_EQ(dutiesOf(adv, A::IDC_DUTY1 + 1), std::vector<int>{off});
                 EXPECT_EQ(dutiesOf(adv, A::IDC_DUTY1 + 2), std::vector<int>{});
                 EXPECT_EQ(shownDate(adv, A::IDC_DATE), april(5));
                 // The main date has its own control and is left out of the list, which holds only
                 // the other dates. That is also why Add is enabled below: the 5th shown is not
                 // listed.
                 EXPECT_EQ(listedDates(adv), (Dates{april(12), april(19)}));
                 EXPECT_EQ(entryText(adv, 0), longDate(april(12)));
                 EXPECT_FALSE(entryText(adv, 0).isEmpty());
                 EXPECT_EQ(SendDlgItemMessage(adv, A::IDC_DATES, LB_GETCURSEL, 0, 0), 0);
                 EXPECT_TRUE(IsWindowEnabled(GetDlgItem(adv, A::IDC_REMOVE)));
                 EXPECT_TRUE(IsWindowEnabled(GetDlgItem(adv, A::IDC_ADD)));
                 EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
                 uitest::screenImage(adv);
                 const QImage shot = uitest::screenImage(adv);
                 // The case's text becomes part of the picture's name and is read as Latin-1, so
                 // keep it to plain letters.
                 dtest::keepPicture(shot, QStringLiteral("wish-advanced-") + QString::fromLatin1(c.what));
                 const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
                 const COLORREF ground = GetSysColor(COLOR_WINDOW);
                 EXPECT_GT(inkIn(shot, adv, A::IDC_DUTY1, ink, ground), 0);
                 EXPECT_GT(inkIn(shot, adv, A::IDC_DATE, ink, ground), 0);
                 EXPECT_GT(marked(shot, adv, A::IDC_DATES), 0);
                 clickItem(adv, IDOK);
             }});
        EXPECT_EQ(result, 1);
        EXPECT_EQ(wish->GetDates(), (Dates{april(5), april(12), april(19)}));
        EXPECT_EQ(wish->lists().list(1), Ids{off});
        EXPECT_EQ(wish->GetIsHigh(), 1);
        // The pattern covers the date and the day after it, so it reaches one day past the date.
        EXPECT_EQ(wish->GetDaysAfter(), 1);
        EXPECT_TRUE(wish->GetName().contains(QStringLiteral("から、")));
    }
}

TEST_F(WishDialogTest, TheHighIconShowsOnceTheAdvancedDialogSetsASecondDay)
{
    CoRequestItem* wish = addWish(1, {april(7)}, {{day}});
    editWish(1, april(7), false,
             {[&](HWND dlg) {
                  // Taken before the advanced dialog opens. It is the baseline for the same count
                  // after the second day has been set.
                  EXPECT_EQ(marked(uitest::screenImage(dlg), dlg, D::IDC_HIGHICON), 0);
                  clickItem(dlg, D::IDC_ADVANCED);
                  uitest::screenImage(dlg);
                  EXPECT_GT(marked(uitest::screenImage(dlg), dlg, D::IDC_HIGHICON), 0);
                  dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("wish-item-high"));
                  clickItem(dlg, IDOK);
              },
              [&](HWND adv) {
                  // The second box is the day after the wish's date. Filling it is enough to make
                  // the wish a high one, even with a single date.
                  chooseDuties(adv, A::IDC_DUTY1 + 1, {off});
                  clickItem(adv, IDOK);
              }});
    EXPECT_EQ(wish->lists().list(1), Ids{off});
    EXPECT_EQ(wish->GetIsHigh(), 1);
}

TEST_F(WishDialogTest, ABoxLeftEmptyBeforeAFilledOneKeepsTheAdvancedDialogOpen)
{
    struct Case
    {
        const char* what;
        std::vector<int> filled; // boxes 1 to 5
        std::size_t balloons;
    };
    // Each empty box below the highest filled one gets a balloon. With 1 and 5 filled, boxes 2, 3
    // and 4 are empty, which makes three. With only 2 filled, box 1 is the gap. With nothing
    // filled there is no gap, so the dialog closes.
    const Case cases[] = {
        {"one to three", {1, 2, 3}, 0},
        {"one and three", {1, 3}, 1},
        {"two only", {2}, 1},
        {"one and five", {1, 5}, 3},
        {"none", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSet();
        CoRequestItem* wish = addWish(2, {april(14)}, {{night}});
        std::vector<QString> shown;
        bool open = false;
        editWish(2, april(14), false,
                 {[&](HWND dlg) {
                      clickItem(dlg, D::IDC_ADVANCED);
                      // Set before Cancel because the advanced dialog has changed the duties and
                      // Cancel may ask.
                      messages.answer = IDOK;
                      clickItem(dlg, IDCANCEL);
                  },
                  [&](HWND adv) {
                      for (int k = 1; k <= 5; ++k) {
                          const bool on = std::find(c.filled.begin(), c.filled.end(), k) != c.filled.end();
                          // Unfilled boxes are emptied explicitly, because box 1 opens with the
                          // wish's night in it.
                          chooseDuties(adv, A::IDC_DUTY1 + k - 1,
                                       on ? std::initializer_list<int>{day} : std::initializer_list<int>{});
                      }
                      pressEscape(adv);
                      shown = dtest::balloonTexts(adv, A::IDC_INFO);
                      open = !dialogEnded(adv);
                      if (open) {
                          // Emptying all the boxes removes every gap, so the OK that follows
                          // passes the check and the script can go on to the item dialog.
                          for (int k = 1; k <= 5; ++k)
                              chooseDuties(adv, A::IDC_DUTY1 + k - 1, {});
                          clickItem(adv, IDOK);
                      }
                  }});
        EXPECT_EQ(shown, std::vector<QString>(c.balloons, QStringLiteral("未入力です")));
        EXPECT_EQ(open, c.balloons > 0);
        EXPECT_EQ(wish->lists().list(0), Ids{night}) << "the cancelled item dialog wrote nothing back";
    }
}

TEST_F(WishDialogTest, AddingAnAlternativeKeepsTheMainDateAndRemovingSelectsTheNeighbour)
{
    CoRequestItem* wish = addWish(0, {april(5)}, {{night}});
    const BOOL result =
        editWish(0, april(5), false,
                 {[&](HWND dlg) {
                      clickItem(dlg, D::IDC_ADVANCED);
                      // The advanced dialog closes with an empty list and the 8th in its date
                      // control, so the 8th replaces the 5th as the wish's only date.
                      EXPECT_EQ(shownDate(dlg, D::IDC_DATE), april(8)) << "the wish's first date now";
                      clickItem(dlg, IDOK);
                  },
                  [&](HWND adv) {
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(adv, A::IDC_REMOVE))) << "no alternative yet";
                      EXPECT_EQ(listedDates(adv), Dates{});
                      stepDays(adv, A::IDC_DATE, 3);
                      clickItem(adv, A::IDC_ADD);
                      // Stepping the control from the 5th to the 8th would lose the 5th, so the
                      // first Add enters both dates. The new one is selected, at index 1.
                      EXPECT_EQ(listedDates(adv), (Dates{april(5), april(8)})) << "the main date stays";
                      EXPECT_EQ(SendDlgItemMessage(adv, A::IDC_DATES, LB_GETCURSEL, 0, 0), 1);
                      // Add is off while the shown date is in the list, so no date can be entered
                      // twice.
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(adv, A::IDC_ADD)));
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(adv, A::IDC_REMOVE)));
                      stepDays(adv, A::IDC_DATE, 5);
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(adv, A::IDC_ADD)));
                      clickItem(adv, A::IDC_ADD);
                      // From the 13th back to the 10th. The new date is sorted in between the 8th
                      // and the 13th and is selected there, at index 2.
                      stepDays(adv, A::IDC_DATE, -3);
                      clickItem(adv, A::IDC_ADD);
                      EXPECT_EQ(listedDates(adv), (Dates{april(5), april(8), april(10), april(13)}));
                      EXPECT_EQ(SendDlgItemMessage(adv, A::IDC_DATES, LB_GETCURSEL, 0, 0), 2);
                      stepDays(adv, A::IDC_DATE, -2);
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(adv, A::IDC_ADD))) << "the 8th is listed";
                      // The last entry removed: the one before it is selected.
                      clickListEntry(adv, 3);
                      clickItem(adv, A::IDC_REMOVE);
                      EXPECT_EQ(listedDates(adv), (Dates{april(5), april(8), april(10)}));
                      EXPECT_EQ(SendDlgItemMessage(adv, A::IDC_DATES, LB_GETCURSEL, 0, 0), 2);
                      // The shown date removed: it can be added again.
                      clickListEntry(adv, 1);
                      clickItem(adv, A::IDC_REMOVE);
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(adv, A::IDC_ADD)));
                      // With the 8th gone from the middle, the 10th moves up into its place and is
                      // selected. The two removals that follow take the 10th and then the 5th
                      // without another click.
                      EXPECT_EQ(SendDlgItemMessage(adv, A::IDC_DATES, LB_GETCURSEL, 0, 0), 1);
                      clickItem(adv, A::IDC_REMOVE);
                      clickItem(adv, A::IDC_REMOVE);
                      EXPECT_EQ(listedDates(adv), Dates{});
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(adv, A::IDC_REMOVE))) << "the only entry went";
                      // Back with the shown date not listed: it is the wish's date.
                      clickItem(adv, IDOK);
                  }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(wish->GetDates(), Dates{april(8)});
    // One date and one day of pattern need no advanced settings, so the wish is not marked high.
    EXPECT_EQ(wish->GetIsHigh(), 0);

    struct Case
    {
        const char* what;
        bool add;
        Dates expected;
    };
    // Both cases step the main date from the 5th to the 20th. With Add, the 5th is kept next to
    // the 12th and the 20th. Without it, the 20th takes the place of the 5th.
    const Case cases[] = {
        {"an alternative added", true, {april(5), april(12), april(20)}},
        {"the date changed without adding", false, {april(12), april(20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same wish serves both cases, so its dates are put back before each one.
        wish->SetDates({april(5), april(12)});
        wish->SetModified(0);
        editWish(0, april(5), false,
                 {[&](HWND dlg) {
                      clickItem(dlg, D::IDC_ADVANCED);
                      clickItem(dlg, IDOK);
                  },
                  [&](HWND adv) {
                      stepDays(adv, A::IDC_DATE, 15);
                      if (c.add)
                          clickItem(adv, A::IDC_ADD);
                      pressEscape(adv);
                  }});
        EXPECT_EQ(wish->GetDates(), c.expected);
    }
}

TEST_F(WishDialogTest, AWishEnteredInTheDialogIsKeptAcrossSaveAndReopen)
{
    const BOOL result = editWish(2, april(16), false,
                                 {[&](HWND dlg) {
                                      chooseDuties(dlg, D::IDC_DUTY, {off});
                                      clickItem(dlg, D::IDC_UNWANTED);
                                      clickItem(dlg, D::IDC_ADVANCED);
                                      clickItem(dlg, IDOK);
                                  },
                                  [&](HWND adv) {
                                      // From the 16th to the 18th. Add then lists both days.
                                      stepDays(adv, A::IDC_DATE, 2);
                                      clickItem(adv, A::IDC_ADD);
                                      clickItem(adv, IDOK);
                                  }});
    ASSERT_EQ(result, 1);
    vtest::TempFolder folder;
    ASSERT_TRUE(vtest::storeObject(*set, folder.path(), QStringLiteral("conditions.dat"), DFK_CONDITIONS,
                                   u"ConditionSet"));
    // An empty set, so that whatever it holds after loading can only have come from the file. The
    // name, kind and object name given to the load have to match those of the store above.
    freshSet();
    ASSERT_TRUE(vtest::loadObject(*set, folder.path(), QStringLiteral("conditions.dat"), DFK_CONDITIONS,
                                  u"ConditionSet"));
    ASSERT_EQ(set->GetCount(), 1);
    // The days between and around the two dates are tested as well: the 16th and 18th are single
    // alternatives, not the ends of a range.
    for (const int d : {15, 16, 17, 18, 19})
        EXPECT_EQ(set->HasWish(nurses[2], april(d)), d == 16 || d == 18 ? 1 : 0) << d;
    // Asked for by the 18th, the name still gives both dates, the earlier one first. The unwanted
    // duty appears as anything but that duty.
    EXPECT_EQ(
        set->GetWishName(nurses[2], april(18), 0),
        QStringLiteral("<Staff>%1</Staff>さん、<Date>%2</Date>か<Date>%3</Date>に、<Duty>%4</Duty>以外を希望")
            .arg(nurses[2])
            .arg(service->GetDayIndex(april(16)))
            .arg(service->GetDayIndex(april(18)))
            .arg(off));
    // Reopened from either of its days, the wish shows as it was entered.
    editWish(2, april(18), false, {[&](HWND dlg) {
                 EXPECT_EQ(currentStaff(dlg), nurses[2]);
                 EXPECT_EQ(shownDate(dlg, D::IDC_DATE), april(16));
                 EXPECT_TRUE(isOn(dlg, D::IDC_UNWANTED));
                 EXPECT_EQ(dutiesOf(dlg, D::IDC_DUTY), std::vector<int>{off});
                 clickItem(dlg, IDCANCEL);
             }});
    // The 18th led to the wish already there. Had it not been found, a second one would have been
    // made for the cell.
    EXPECT_EQ(set->GetCount(), 1);
}

// Leave is entered by hand and never placed by a run: a wish for it at 絶対！ stops every run
// unless the roster holds it already, which the dialog says as soon as level and duty meet.
TEST_F(WishDialogTest, AnAbsoluteWishForLeaveNoRunPlacesIsToldAtTheLevel)
{
    // The new duty goes into the common list, the one fetched and saved with TRUE, while the ward
    // is closed. The ward is then opened again and its own list fetched with FALSE, since the
    // duty's ID is looked up there by name.
    ASSERT_EQ(service->CloseWard(), 1);
    CoDuties* common = nullptr;
    service->GetDuties(&common, TRUE);
    CoItem* made = nullptr;
    ASSERT_TRUE(common->AddNew(&made));
    auto* leave = static_cast<CoDuty*>(made);
    leave->SetName(QStringLiteral("年休"));
    leave->SetSymbol(0, QStringLiteral("年"));
    leave->SetShiftClasses(CoDuty::ShiftRest);
    ASSERT_EQ(service->SaveDuties(TRUE, common), 1);
    ASSERT_EQ(service->OpenWard(ward, april(1), QString(), 0), 1);
    CoDuties* duties = nullptr;
    service->GetDuties(&duties, FALSE);
    // Zero means not found, and the assertion after the loop stops the test then. Otherwise the
    // cases would run with no real duty.
    int annual = 0;
    for (int i = 0; i < duties->GetCount(); ++i)
        if (static_cast<const CoDuty*>(duties->GetItem(i))->GetName() == QStringLiteral("年休"))
            annual = duties->GetItem(i)->GetID();
    ASSERT_NE(annual, 0);
    // Built by the same function the plugin offers for this note, so the test does not repeat its
    // wording.
    const QString note = request::neverPlacedNote(QStringLiteral("年休"));
    // Up moves towards 絶対！, the level offered on opening, and Down moves to できれば.
    const auto levelUp = [](HWND dlg) {
        SetFocus(GetDlgItem(dlg, D::IDC_LEVEL));
        uitest::pressKey(VK_UP);
    };
    const auto levelDown = [](HWND dlg) {
        SetFocus(GetDlgItem(dlg, D::IDC_LEVEL));
        uitest::pressKey(VK_DOWN);
    };
    struct Case
    {
        const char* what;
        std::function<void(HWND)> act;
        bool fixedInRoster;
        bool told;
    };
    // The note needs four things at once: the level 絶対！, a wanted wish, only duties that runs do
    // not place, and a roster cell that does not already hold the leave fixed. Each silent case
    // lacks exactly one of them. Leave or rest stays silent because a run can meet the wish with
    // the rest.
    const Case cases[] = {
        {"leave at the level offered", [&](HWND dlg) { chooseDuties(dlg, D::IDC_DUTY, {annual}); }, false,
         true},
        {"rest, which runs place", [&](HWND dlg) { chooseDuties(dlg, D::IDC_DUTY, {off}); }, false, false},
        {"leave or rest",
         [&](HWND dlg) {
             chooseDuties(dlg, D::IDC_DUTY, {annual, off});
         },
         false, false},
        {"leave at できれば",
         [&](HWND dlg) {
             levelDown(dlg);
             chooseDuties(dlg, D::IDC_DUTY, {annual});
         },
         false, false},
        {"leave, then 絶対！ chosen again",
         [&](HWND dlg) {
             levelDown(dlg);
             chooseDuties(dlg, D::IDC_DUTY, {annual});
             // At the lower level the leave alone raises nothing, so the note found afterwards
             // comes from the change of level and not from the choice of duty.
             EXPECT_EQ(dtest::balloonTexts(dlg, D::IDC_INFO), std::vector<QString>{});
             levelUp(dlg);
         },
         false, true},
        {"leave the roster holds fixed", [&](HWND dlg) { chooseDuties(dlg, D::IDC_DUTY, {annual}); }, true,
         false},
        {"leave not wanted",
         [&](HWND dlg) {
             clickItem(dlg, D::IDC_UNWANTED);
             chooseDuties(dlg, D::IDC_DUTY, {annual});
         },
         false, false},
    };
    const int position = service->GetStaffPosition(nurses[1]);
    // From here on this name is the index of 26 April and hides the fixture's duty of the same
    // name.
    const int day = service->GetDayIndex(april(26));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSet();
        CoRosterCell* cell = service->GetCell(day, position);
        ASSERT_NE(cell, nullptr);
        // The roster outlives the case, since only the set is renewed, so both values are written
        // every time. Otherwise the fixed leave would still be there for the case after it.
        cell->SetDuty(c.fixedInRoster ? annual : 0);
        cell->SetFixed(c.fixedInRoster ? 1 : 0);
        std::vector<QString> shown;
        editWish(1, april(26), false, {[&](HWND dlg) {
                     EXPECT_EQ(SendDlgItemMessage(dlg, D::IDC_LEVEL, LCBM_GETLEVEL, 0, 0), 0) << "offered";
                     c.act(dlg);
                     // Read before OK closes the dialog and its balloons.
                     shown = dtest::balloonTexts(dlg, D::IDC_INFO);
                     clickItem(dlg, IDOK);
                 }});
        EXPECT_EQ(shown, c.told ? std::vector<QString>{note} : std::vector<QString>{});
        EXPECT_EQ(set->GetCount(), 1) << "the note keeps nobody from entering the wish";
    }
}

TEST_F(WishDialogTest, HelpOfBothDialogsAsksForTheKindsTopic)
{
    addWish(0, {april(2)}, {{day}});
    editWish(0, april(2), false,
             {[&](HWND dlg) {
                  clickItem(dlg, seqdlg::kHelpButton);
                  // Sent directly as a second way to ask for help, next to the button. Both have
                  // to lead to the same topic.
                  SendMessage(dlg, WM_HELP, 0, 0);
                  clickItem(dlg, D::IDC_ADVANCED);
                  messages.answer = IDOK;
                  clickItem(dlg, IDCANCEL);
              },
              [&](HWND adv) {
                  clickItem(adv, seqdlg::kHelpButton);
                  clickItem(adv, IDOK);
              }});
    // Three equal requests: the item dialog's button, its WM_HELP and the advanced dialog's
    // button. The advanced dialog has no topic of its own.
    EXPECT_EQ(helps, (std::vector<std::tuple<int, int, int>>(3, {18, kKind, 102})));
}

} // namespace
} // namespace wishdialogtest
} // namespace seqtest
