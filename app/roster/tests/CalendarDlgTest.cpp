// The calendar dialog of the roster window, opened by its command and by a double click on a
// day's header, driven by clicks and keys: the day's values shown, written on OK and dropped on
// Cancel, edits of several days kept until OK, the real-holiday icon and flag, the read-only
// ward; pictures checked at key pixels.
#include "LabelFit.h"
#include "RosterFixture.h"

#include "app/roster/CalendarDlg.h"
#include "app/roster/Mesk5View.h"
#include "app/shell/Commands.h"
#include "core/interfaces/CoColorProtocol.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "core/model/CoCalendarDay.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"
#include "testing/ViewOnlyCheck.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace calendardlgtest {

using namespace rostertest;
using namespace mesk5;

namespace {

using C = CoCalendarDlg;

// Fixture for the calendar dialog's tests: each starts with a ward open. A dialog's call comes
// back only when the dialog has ended, so a test hands run() its steps beforehand, one for each
// dialog in the order they open, and checks the stored days after run() returns.
class CalendarDlgTest : public RosterTest
{
  protected:
    void SetUp() override
    {
        RosterTest::SetUp();
        startWithWard();
    }
    // The script has to hold its steps before open() runs, since the modal call inside it leaves
    // no later chance to act on the dialog. The answer is the count of dialogs met, which lets a
    // test tell that one really opened.
    int run(const std::function<void()>& open, std::vector<uitest::Step> steps)
    {
        uitest::ModalScript script;
        for (auto& s : steps)
            script.then(std::move(s));
        open();
        return script.dialogsSeen();
    }
    // Looks the day up by date on every call; null when the date has no index or the index no day.
    // The tests also change the stored day through this pointer to set up what the dialog should
    // show.
    CoDateInfo* info(PackedDate date) const
    {
        const int index = service()->GetDayIndex(date);
        CoCalendarDay* day = index >= 0 ? service()->GetDay(index) : nullptr;
        return day ? day->GetDateInfo() : nullptr;
    }
    static PackedDate shown(HWND dlg)
    {
        return PackedDate(SendDlgItemMessage(dlg, C::IDC_DATE, DEM_GETDATE, 0, 0));
    }
    static bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
    // Clicks at half height, 6 pixels from the left edge or at the middle if that comes first: a
    // control 100 wide is hit at 6, one 8 wide at 4, so the point stays inside narrow controls.
    static void clickControl(HWND dlg, int id)
    {
        HWND control = GetDlgItem(dlg, id);
        RECT r{};
        GetClientRect(control, &r);
        uitest::click(control, std::min(6, r.right / 2), r.bottom / 2);
    }
    // One day on in the date field, as the user steps its day part with the arrow key.
    static void nextDay(HWND dlg)
    {
        // Two steps right bring the field to its day part; there Down goes one day on and Up one
        // day back. The keys reach whatever has the focus, so the focus is set first.
        SetFocus(GetDlgItem(dlg, C::IDC_DATE));
        uitest::pressKey(VK_RIGHT);
        uitest::pressKey(VK_RIGHT);
        uitest::pressKey(VK_DOWN);
    }
    static void replaceText(HWND dlg, int id, const QString& text)
    {
        // The typed keys go to the focused field, and selecting from 0 to -1 covers its whole
        // text, so the typing replaces the old text instead of adding to it.
        SetFocus(GetDlgItem(dlg, id));
        SendDlgItemMessage(dlg, id, EM_SETSEL, 0, -1);
        uitest::typeText(text);
    }
    static bool iconShown(HWND dlg) { return IsWindowVisible(GetDlgItem(dlg, C::IDC_HIGHICON)); }
    static void keep(const QImage& shot, const QString& name)
    {
        QDir().mkpath(QStringLiteral(VANTOR_ARTEFACTS));
        shot.save(QDir(QStringLiteral(VANTOR_ARTEFACTS)).filePath(name + QStringLiteral(".png")));
    }
    // Pixels of exactly that colour inside a control, as the screen shows the dialog.
    static int pixelsIn(HWND dlg, const QImage& shot, int id, QRgb colour)
    {
        // Both rectangles are in screen coordinates while the picture starts at the dialog's top
        // left corner, so the dialog's corner is taken off: with the dialog at x = 100, a control
        // at x = 130 is read from picture column 30.
        RECT w{}, r{};
        GetWindowRect(dlg, &w);
        GetWindowRect(GetDlgItem(dlg, id), &r);
        int n = 0;
        // Right and bottom lie outside a RECT, hence the strict comparisons. The mask drops the
        // alpha byte, so only red, green and blue have to match.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += (shot.pixel(x - w.left, y - w.top) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    }
    // Gives the roster one warning mark, so that a test can see whether closing the dialog removed
    // the marks or left them.
    void markSomething()
    {
        doc()->m_violations.Build(warnings(service(), 0, {{0, service()->GetPeriodInfo(5), 0}}));
    }
};

TEST_F(CalendarDlgTest, TheCommandOpensTheSelectionsFirstDayAndOkWritesTheDay)
{
    const int day = service()->GetPeriodInfo(5) + 3;
    // The selection runs backwards, from day + 2 to day, so the dialog must pick the earlier day
    // and not the one named first.
    view()->SetSelection(day + 2, 1, day, 0);
    const PackedDate date = service()->GetDayDate(day);
    CoDateInfo* before = info(date);
    ASSERT_NE(before, nullptr);
    // Kind 1 is an ordinary day, shown as a cleared holiday box; the one click below marks it, and
    // OK must then store kind 0.
    before->SetKind(1);
    before->SetInfo(QStringLiteral("旧"));
    markSomething();
    const int seen = run([&] { frame()->runCommand(ID_CALENDAR); }, {[&](HWND dlg) {
                             EXPECT_EQ(windowText(dlg), QStringLiteral("カレンダーの設定"));
                             EXPECT_EQ(clippedLabels(dlg), std::vector<QString>{});
                             EXPECT_EQ(shown(dlg), date);
                             EXPECT_EQ(windowText(GetDlgItem(dlg, C::IDC_INFO)), QStringLiteral("旧"));
                             EXPECT_FALSE(checked(dlg, C::IDC_HOLIDAY));
                             HWND dateField = GetDlgItem(dlg, C::IDC_DATE);
                             EXPECT_EQ(SendMessage(dateField, DEM_GETMINDATE), service()->GetPeriodInfo(10));
                             EXPECT_EQ(SendMessage(dateField, DEM_GETMAXDATE), service()->GetPeriodInfo(15));
                             clickControl(dlg, C::IDC_HOLIDAY);
                             replaceText(dlg, C::IDC_INFO, QStringLiteral("病棟の休日"));
                             // The colour is set by a message to the control, without a colour
                             // dialog, which would count as a second dialog and need a step of its
                             // own.
                             SendDlgItemMessage(dlg, C::IDC_COLOR, CLRM_SETCOLOR, RGB(0, 0, 255), 1);
                             const QImage shot = uitest::screenImage(dlg);
                             keep(shot, QStringLiteral("calendar-edited"));
                             EXPECT_GT(pixelsIn(dlg, shot, C::IDC_COLOR, qRgb(0, 0, 255)), 20)
                                 << "the colour shows";
                             // The text field holds no pure blue, so the blue counted above
                             // belongs to the colour control alone.
                             EXPECT_EQ(pixelsIn(dlg, shot, C::IDC_INFO, qRgb(0, 0, 255)), 0);
                             clickControl(dlg, IDOK);
                             EXPECT_TRUE(dialogEnded(dlg));
                         }});
    EXPECT_EQ(seen, 1);
    CoDateInfo* after = info(date);
    EXPECT_EQ(after->GetKind(), 0u);
    EXPECT_EQ(after->GetInfo(), QStringLiteral("病棟の休日"));
    EXPECT_EQ(after->GetColor(), RGB(0, 0, 255));
    EXPECT_FALSE(doc()->m_violations.HasAny()) << "the marks went with the change";
}

TEST_F(CalendarDlgTest, OkWithoutAChangeWritesNothingAndKeepsTheMarks)
{
    markSomething();
    // Read after the marks are built, so that only the dialog could make the later value differ.
    const int modified = service()->GetPeriodModified(1);
    run([&] { doc()->EditCalendar(0); }, {[&](HWND dlg) {
            EXPECT_EQ(shown(dlg), PackedDate(service()->GetPeriodInfo(11)))
                << "date 0: the period's first day";
            clickControl(dlg, IDOK);
            EXPECT_TRUE(dialogEnded(dlg));
        }});
    EXPECT_EQ(service()->GetPeriodModified(1), modified);
    EXPECT_TRUE(doc()->m_violations.HasAny());
}

TEST_F(CalendarDlgTest, EditsOfEveryDayVisitedAreKeptUntilOk)
{
    const PackedDate first = PackedDate(service()->GetPeriodInfo(11));
    // The step goes through CoDate, so the next day is right at a month's end too.
    const PackedDate second = CoDate::FromPacked(first).NextDay().Pack();
    ASSERT_NE(info(second), nullptr);
    const QString secondInfo = info(second)->GetInfo();
    run([&] { doc()->EditCalendar(first); }, {[&](HWND dlg) {
            replaceText(dlg, C::IDC_INFO, QStringLiteral("一日目"));
            nextDay(dlg);
            ASSERT_EQ(shown(dlg), second);
            EXPECT_EQ(windowText(GetDlgItem(dlg, C::IDC_INFO)), secondInfo) << "the next day's own values";
            EXPECT_NE(info(first)->GetInfo(), QStringLiteral("一日目")) << "nothing written yet";
            replaceText(dlg, C::IDC_INFO, QStringLiteral("二日目"));
            // No Right keys this time: the field still stands on its day part from nextDay(), so a
            // single Up returns to the first day.
            SetFocus(GetDlgItem(dlg, C::IDC_DATE));
            uitest::pressKey(VK_UP);
            ASSERT_EQ(shown(dlg), first);
            EXPECT_EQ(windowText(GetDlgItem(dlg, C::IDC_INFO)), QStringLiteral("一日目"))
                << "the edit was kept";
            // OK is clicked with the first day showing, so the second day's text is stored only if
            // the dialog writes the days visited earlier as well.
            clickControl(dlg, IDOK);
        }});
    EXPECT_EQ(info(first)->GetInfo(), QStringLiteral("一日目"));
    EXPECT_EQ(info(second)->GetInfo(), QStringLiteral("二日目"));

    // Cancel drops every day's edits.
    run([&] { doc()->EditCalendar(first); }, {[&](HWND dlg) {
            replaceText(dlg, C::IDC_INFO, QStringLiteral("取り消し"));
            nextDay(dlg);
            clickControl(dlg, IDCANCEL);
        }});
    EXPECT_EQ(info(first)->GetInfo(), QStringLiteral("一日目"));
}

TEST_F(CalendarDlgTest, TheIconTellsOfARealHolidayNoLongerMarkedAndTheAdvancedDialogSetsTheFlag)
{
    const PackedDate date = PackedDate(service()->GetPeriodInfo(11));
    CoDateInfo* day = info(date);
    // The icon needs both the real-holiday flag and a cleared holiday box. The test walks through
    // it: flag 1 with the box marked hides it, flag 1 with the box cleared shows it, flag 0 with
    // the box cleared hides it again.
    day->SetKind(0);
    day->SetTrue(1);
    run([&] { doc()->EditCalendar(date); },
        {[&](HWND dlg) {
             EXPECT_TRUE(checked(dlg, C::IDC_HOLIDAY));
             EXPECT_FALSE(iconShown(dlg)) << "a holiday that is marked";
             clickControl(dlg, C::IDC_HOLIDAY);
             EXPECT_TRUE(iconShown(dlg));
             keep(uitest::screenImage(dlg), QStringLiteral("calendar-icon"));
             clickControl(dlg, C::IDC_ADVANCED); // clears the flag in the advanced dialog
             EXPECT_FALSE(iconShown(dlg));
             clickControl(dlg, IDOK);
         },
         [&](HWND adv) {
             EXPECT_EQ(windowText(adv), QStringLiteral("カレンダーの設定（高度な設定）"));
             EXPECT_EQ(clippedLabels(adv), std::vector<QString>{});
             EXPECT_TRUE(checked(adv, CoCalendarAdvDlg::IDC_TRUE));
             // The box starts checked, so one click clears the flag. This step runs inside the
             // first dialog's click on the advanced button, which is why that step can check the
             // icon right after its click.
             clickControl(adv, CoCalendarAdvDlg::IDC_TRUE);
             clickControl(adv, IDOK);
             EXPECT_TRUE(dialogEnded(adv));
         }});
    EXPECT_EQ(day->GetKind(), 1u) << "cleared box: an ordinary day";
    EXPECT_EQ(day->GetTrue(), 0);
}

TEST_F(CalendarDlgTest, AReadOnlyWardShowsTheValuesWithOkDisabled)
{
    // SetUp() has already started with a writable ward; that run has to end before the start with
    // a read-only one.
    finish();
    startWithWard(true);
    const PackedDate date = PackedDate(service()->GetPeriodInfo(11));
    const QString before = info(date)->GetInfo();
    run([&] { doc()->EditCalendar(date); },
        {[&](HWND dlg) {
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
             // Other days and the advanced settings may be looked at; nothing takes a change.
             vtest::expectLocked(dlg, {IDCANCEL, C::IDC_HELP, C::IDC_DATE, C::IDC_ADVANCED});
             clickControl(dlg, C::IDC_ADVANCED);
             replaceText(dlg, C::IDC_INFO, QStringLiteral("書けない"));
             // Sent straight to the dialog, the command gets past the disabled button, so the
             // dialog itself has to refuse OK and stay open.
             SendMessage(dlg, WM_COMMAND, IDOK, 0);
             EXPECT_FALSE(dialogEnded(dlg));
             clickControl(dlg, IDCANCEL);
         },
         [&](HWND adv) {
             // OK stays live here because it only leads back; in the outer dialog it would write
             // the days.
             vtest::expectLocked(adv, {IDOK, CoCalendarAdvDlg::IDC_HELP});
             clickControl(adv, IDOK);
         }});
    EXPECT_EQ(info(date)->GetInfo(), before);
}

TEST_F(CalendarDlgTest, ADoubleClickOnADaysHeaderOpensThatDay)
{
    CMesk5View* v = view();
    const int column = 4;
    // The middle of the column: the name column, then four columns with their lines, then half a
    // column. With widths of 80, 1 and 20 that is 80 + 21 * 4 + 10 = 174.
    const int x = v->m_nNameWidth + (v->m_nLineWidth + v->m_nColumnWidth) * column + v->m_nColumnWidth / 2;
    const int y = v->m_nHeaderHeight / 2;
    // Asking the view first makes sure that the point lies on a day's header, and the expected
    // date below comes from the column it answers, not from the one assumed here.
    const RosterHit hit = v->HitTest(x, y);
    ASSERT_EQ(hit.area, RH_DAYHEADER);
    PackedDate seenDate = 0;
    const int seen = run([&] { uitest::doubleClick(v->hwnd(), x, y); }, {[&](HWND dlg) {
                             seenDate = shown(dlg);
                             keep(uitest::screenImage(dlg), QStringLiteral("calendar-from-header"));
                             clickControl(dlg, IDCANCEL);
                         }});
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(seenDate, service()->GetDayDate(hit.column));
}

} // namespace

} // namespace calendardlgtest
