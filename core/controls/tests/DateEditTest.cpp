// The date control: its messages and limits, stepping by keys and by the held buttons across
// month and year ends and leap days, the parts that can be selected, focus and caret, and its
// picture.
#include "ControlFixture.h"

#include "core/controls/DateEdit.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Timer.h"

#include <functional>
#include <string>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dateedittest {

using namespace plat;
using ctltest::Reports;

namespace {

// Goes through CoDate so that the tables hold dates in the control's own packed form without
// knowing its bits. The helper checks nothing: packed(2023, 2, 30) is handed on, and the limits
// test expects the control to hold 28 February.
PackedDate packed(int y, int m, int d)
{
    return CoDate(y, m, d).Pack();
}

// Turns a packed date into unpadded text, so 1 April 2004 reads "2004-4-1", and the packed value 0
// reads "empty". Comparing text lets a failed expectation print a readable date instead of a
// packed number.
std::string text(PackedDate p)
{
    const CoDate d = CoDate::FromPacked(p);
    return d.IsEmpty() ? "empty"
                       : std::to_string(d.Year) + "-" + std::to_string(d.Month) + "-" + std::to_string(d.Day);
}

// Drives one date control by messages, keys, mouse and the test clock. The results come back two
// ways: the date through DEM_GETDATE, and the control's reports through the spy that stands in as
// its parent. The control is not created in SetUp, because the tests need different styles; each
// calls make() first.
class DateEditTest : public ctltest::ControlTest
{
  protected:
    void SetUp() override
    {
        // The base goes first, as it prepares what the control tests share; the class must then be
        // registered before make() can create a window of it. A fatal failure here keeps the test
        // body from running.
        ControlTest::SetUp();
        ASSERT_TRUE(RegisterDateEditClass());
    }

    // Keeps the new window in edit, which the other helpers use, so it must run before them. The
    // default style has DES_NOTIFY, without which steps send no reports.
    HWND make(DWORD style = DES_WESTERNYEAR | DES_NOTIFY, RECT r = {10, 10, 250, 40})
    {
        edit = makeControl(kDateEditClassName, r, WS_TABSTOP | style);
        return edit;
    }
    // These messages carry their value in lParam; wParam is always 0 here.
    LRESULT send(UINT msg, LPARAM lParam = 0) { return SendMessage(edit, msg, 0, lParam); }
    std::string date() { return text(PackedDate(send(DEM_GETDATE))); }
    // The assertion demands that the date is accepted, so dates outside the limits must go through
    // send() instead. A failure leaves only this helper, and the calling test runs on.
    void setDate(int y, int m, int d) { ASSERT_EQ(send(DEM_SETDATE, packed(y, m, d)), 1); }
    // Builds the expected reports in the order given, all under the control's own ID. The
    // comparison is of whole lists, so a missing, extra or swapped report fails.
    static Reports commands(std::initializer_list<WORD> codes)
    {
        Reports out;
        for (WORD c : codes)
            out.push_back(uitest::command(kId, c));
        return out;
    }
    // The layout the control should have, measured in the test font.
    date::DateEditState expected(DWORD style)
    {
        // The layout is worked out on the live window, so make() must have run, and the style
        // passed must match the one the control has at that moment. Otherwise the rectangles would
        // not be where the control draws.
        date::DateEditState s;
        s.style = style;
        s.font = &font;
        date::layout(edit, s);
        return s;
    }
    // Whole-number halves: a rectangle from 10 to 250 across and 10 to 40 down gives the point
    // (130, 25).
    POINT middle(const RECT& r) const { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    void clickAt(const RECT& r)
    {
        const POINT p = middle(r);
        uitest::click(edit, p.x, p.y);
    }

    HWND edit = nullptr;
};

} // namespace

TEST_F(DateEditTest, ClassHoldsItsStateBehindThePointerSizedExtraBytes)
{
    WNDCLASS wc;
    // The name is written in capitals on purpose of lookup: window class names are matched without
    // regard to case.
    ASSERT_TRUE(GetClassInfo(nullptr, u"VANTOR DATE", &wc));
    EXPECT_EQ(wc.style, UINT(CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW));
    // Room for exactly one pointer, which is where the control hangs its state.
    EXPECT_EQ(wc.cbWndExtra, int(sizeof(void*)));
    EXPECT_EQ(wc.lpfnWndProc, &DateEditWndProc);
    ASSERT_NE(wc.hbrBackground, nullptr);
    EXPECT_EQ(wc.hbrBackground->color(), GetSysColor(COLOR_WINDOW));
    make();
    // Slot 0 is filled once the window exists, so the state is attached during creation and not at
    // the first date.
    EXPECT_NE(GetWindowLongPtr(edit, 0), 0);
    // Asking for the arrows keeps a dialog from using them to move the focus, which would take
    // away the keys that step and select.
    EXPECT_EQ(send(WM_GETDLGCODE), DLGC_WANTARROWS);
    // A new control holds no date, and no date is the packed value 0.
    EXPECT_EQ(send(DEM_GETDATE), 0);
    EXPECT_EQ(SendMessage(edit, WM_GETFONT), reinterpret_cast<LRESULT>(&font));
}

TEST_F(DateEditTest, LimitsAndDatesByMessageSendNothing)
{
    make();
    // One message, its expected answer, and the date the control must hold afterwards. Setting a
    // limit can move the date, so the date is checked even where the message does not set it.
    struct Step
    {
        const char* what;
        UINT msg;
        LPARAM lParam;
        LRESULT result;
        std::string after;
    };
    // The steps run in order on one control, and each builds on the limits left by those before.
    // With the minimum at 1 April, for instance, 31 March is refused with 0, whereas lowering the
    // maximum to 20 April pulls the held 30 April down to the 20th.
    const Step steps[] = {
        {"a date", DEM_SETDATE, LPARAM(packed(2004, 4, 10)), 1, "2004-4-10"},
        {"a day past the month's end is cut to it", DEM_SETDATE, LPARAM(packed(2023, 2, 30)), 1, "2023-2-28"},
        {"back", DEM_SETDATE, LPARAM(packed(2004, 4, 10)), 1, "2004-4-10"},
        {"a minimum before the date keeps it", DEM_SETMINDATE, LPARAM(packed(2004, 4, 1)), 1, "2004-4-10"},
        {"a date before the minimum is refused", DEM_SETDATE, LPARAM(packed(2004, 3, 31)), 0, "2004-4-10"},
        {"the minimum itself", DEM_SETDATE, LPARAM(packed(2004, 4, 1)), 1, "2004-4-1"},
        {"a maximum", DEM_SETMAXDATE, LPARAM(packed(2004, 4, 30)), 1, "2004-4-1"},
        {"a date after the maximum is refused", DEM_SETDATE, LPARAM(packed(2004, 5, 1)), 0, "2004-4-1"},
        {"the maximum itself", DEM_SETDATE, LPARAM(packed(2004, 4, 30)), 1, "2004-4-30"},
        {"a lower maximum moves the date to it", DEM_SETMAXDATE, LPARAM(packed(2004, 4, 20)), 1, "2004-4-20"},
        {"a later minimum moves the date to it", DEM_SETMINDATE, LPARAM(packed(2004, 4, 25)), 1, "2004-4-25"},
        {"no date is accepted", DEM_SETDATE, 0, 1, "empty"},
        {"a limit leaves no date alone", DEM_SETMINDATE, LPARAM(packed(2004, 5, 1)), 1, "empty"},
        {"no minimum", DEM_SETMINDATE, 0, 1, "empty"},
        {"an early date again", DEM_SETDATE, LPARAM(packed(1999, 1, 1)), 1, "1999-1-1"},
    };
    for (const Step& s : steps) {
        // Cleared per step so that a stray report is blamed on the message that caused it. The
        // style includes DES_NOTIFY, so the silence comes from the messages and not from the
        // style.
        spy->clear();
        EXPECT_EQ(send(s.msg, s.lParam), s.result) << s.what;
        EXPECT_EQ(date(), s.after) << s.what;
        EXPECT_EQ(spy->reports(), Reports{}) << s.what;
    }
    // The last limit step cleared the minimum, so it reads 0; the maximum still stands at the
    // value from the tenth step.
    EXPECT_EQ(send(DEM_GETMINDATE), 0);
    EXPECT_EQ(text(PackedDate(send(DEM_GETMAXDATE))), "2004-4-20");
}

TEST_F(DateEditTest, StepsCrossMonthAndYearEndsAndLeapDays)
{
    // Each case steps once from a date with a single key, and names both the new date and the full
    // list of reports.
    struct Case
    {
        const char* what;
        PackedDate from;
        DWORD fixed; // parts that cannot be selected, leaving the one to step
        UINT key;
        std::string to;
        Reports reports;
    };
    // The selection starts on the day if it can be selected, else on the month, else on the year.
    // Fixing parts therefore chooses which one the key steps, with no need for Left or Right.
    const DWORD dayPart = 0, monthPart = DES_FIXDAY, yearPart = DES_FIXDAY | DES_FIXMONTH;
    // Down steps forward and Up back. A day step rolls over, so 28 February 2003 gives 1 March; a
    // month or year step keeps the day and cuts it to the new month's end, so 31 January 2004
    // gives 29 February and 29 February 2004 gives 28 February 2005.
    const Case cases[] = {
        {"day into the next month", packed(2004, 1, 31), dayPart, VK_DOWN, "2004-2-1",
         commands({DEN_UPDATE, DEN_CHANGE, DEN_DAYNEXT})},
        {"day onto a leap day", packed(2004, 2, 28), dayPart, VK_DOWN, "2004-2-29",
         commands({DEN_UPDATE, DEN_CHANGE, DEN_DAYNEXT})},
        {"day past February of a common year", packed(2003, 2, 28), dayPart, VK_DOWN, "2003-3-1",
         commands({DEN_UPDATE, DEN_CHANGE, DEN_DAYNEXT})},
        {"day into the next year", packed(2004, 12, 31), dayPart, VK_DOWN, "2005-1-1",
         commands({DEN_UPDATE, DEN_CHANGE, DEN_DAYNEXT})},
        {"day back into the last year", packed(2005, 1, 1), dayPart, VK_UP, "2004-12-31",
         commands({DEN_UPDATE, DEN_CHANGE, DEN_DAYSPIN})},
        {"day back onto a leap day", packed(2004, 3, 1), dayPart, VK_UP, "2004-2-29",
         commands({DEN_UPDATE, DEN_CHANGE, DEN_DAYSPIN})},
        {"month clamps the day to a leap February", packed(2004, 1, 31), monthPart, VK_DOWN, "2004-2-29",
         commands({DEN_UPDATE, DEN_CHANGE, DEN_MONTHNEXT})},
        {"month into the next year", packed(2004, 12, 15), monthPart, VK_DOWN, "2005-1-15",
         commands({DEN_UPDATE, DEN_CHANGE, DEN_MONTHNEXT})},
        {"month back into the last year", packed(2005, 1, 31), monthPart, VK_UP, "2004-12-31",
         commands({DEN_UPDATE, DEN_CHANGE, DEN_MONTHSPIN})},
        {"year from a leap day", packed(2004, 2, 29), yearPart, VK_DOWN, "2005-2-28",
         commands({DEN_UPDATE, DEN_CHANGE, DEN_YEARNEXT})},
        {"year back from a leap day", packed(2004, 2, 29), yearPart, VK_UP, "2003-2-28",
         commands({DEN_UPDATE, DEN_CHANGE, DEN_YEARSPIN})},
        {"no date stays empty", 0, dayPart, VK_DOWN, "empty", {}},
    };
    make();
    SetFocus(edit);
    for (const Case& c : cases) {
        // Setting the style also chooses the starting part anew, so no selection carries over from
        // the case before.
        send(DEM_SETSTYLE, DES_WESTERNYEAR | DES_NOTIFY | c.fixed);
        send(DEM_SETDATE, LPARAM(c.from));
        // The record starts after the style and the date are set and the focus is taken, leaving
        // only what the key causes.
        spy->clear();
        clearBeeps();
        uitest::pressKey(c.key);
        EXPECT_EQ(date(), c.to) << c.what;
        EXPECT_EQ(spy->reports(), c.reports) << c.what;
        // Also holds for the empty date: stepping it does nothing, and does so without a beep.
        EXPECT_TRUE(beeps().empty()) << c.what;
    }
}

TEST_F(DateEditTest, StepsOutsideTheLimitsBeepAndKeepTheDate)
{
    make();
    // The allowed range is 1 April to 31 May 2004, both ends included. It stays in force through
    // all the cases, so each starting date must lie inside it.
    send(DEM_SETMINDATE, packed(2004, 4, 1));
    send(DEM_SETMAXDATE, packed(2004, 5, 31));
    SetFocus(edit);
    struct Case
    {
        const char* what;
        PackedDate from;
        DWORD fixed;
        UINT key;
        std::string to;
        std::size_t beeps;
    };
    // A step that would leave the range is refused whole, not cut to the limit: a month back from
    // 15 April would be 15 March, and the date stays on the 15th instead of moving to 1 April.
    const Case cases[] = {
        {"a day before the minimum", packed(2004, 4, 1), 0, VK_UP, "2004-4-1", 1},
        {"a day after the maximum", packed(2004, 5, 31), 0, VK_DOWN, "2004-5-31", 1},
        {"a month before the minimum", packed(2004, 4, 15), DES_FIXDAY, VK_UP, "2004-4-15", 1},
        {"a year after the maximum", packed(2004, 5, 1), DES_FIXDAY | DES_FIXMONTH, VK_DOWN, "2004-5-1", 1},
        {"the day after the minimum is fine", packed(2004, 4, 1), 0, VK_DOWN, "2004-4-2", 0},
    };
    for (const Case& c : cases) {
        send(DEM_SETSTYLE, DES_WESTERNYEAR | DES_NOTIFY | c.fixed);
        send(DEM_SETDATE, LPARAM(c.from));
        spy->clear();
        clearBeeps();
        uitest::pressKey(c.key);
        EXPECT_EQ(date(), c.to) << c.what;
        EXPECT_EQ(beeps().size(), c.beeps) << c.what;
        // A refused step must not look like a change to the parent. The one case without a beep is
        // a day forward, which is why its reports can be written out here.
        if (c.beeps)
            EXPECT_EQ(spy->reports(), Reports{}) << c.what;
        else
            EXPECT_EQ(spy->reports(), commands({DEN_UPDATE, DEN_CHANGE, DEN_DAYNEXT})) << c.what;
    }
}

TEST_F(DateEditTest, WithoutTheNotifyStyleStepsAreSilent)
{
    // The style lacks DES_NOTIFY; the step itself must still work and move the date to 2 April.
    make(DES_WESTERNYEAR);
    setDate(2004, 4, 1);
    SetFocus(edit);
    // Cleared after the focus is set, so the check speaks of the step alone.
    spy->clear();
    uitest::pressKey(VK_DOWN);
    EXPECT_EQ(date(), "2004-4-2");
    EXPECT_EQ(spy->reports(), Reports{});
}

TEST_F(DateEditTest, TypedDatesAreRefused)
{
    make();
    setDate(2004, 4, 1);
    SetFocus(edit);
    spy->clear();
    // A whole well-formed date, so that digits and separators both reach the control. Backspace
    // and Delete follow, since they must not clear the date either.
    uitest::typeText(QStringLiteral("2025/12/31"));
    uitest::pressKey(VK_BACK);
    uitest::pressKey(VK_DELETE);
    EXPECT_EQ(date(), "2004-4-1");
    EXPECT_EQ(spy->reports(), Reports{});
}

TEST_F(DateEditTest, TheStartingPartFollowsWhatCanBeSelected)
{
    // The part is found by its effect. From 31 January 2004 one Down gives 1 February for the day,
    // 29 February for the month and 31 January 2005 for the year, so the three cannot be confused.
    struct Case
    {
        const char* what;
        DWORD style;
        std::string afterDown; // from 2004-01-31
        bool locked;
    };
    // When nothing can be selected the step falls on the year, even where the year is hidden.
    const Case cases[] = {
        {"the day", 0, "2004-2-1", false},
        {"the month when the day is fixed", DES_FIXDAY, "2004-2-29", false},
        {"the month when the day is hidden", DES_NODAY, "2004-2-29", false},
        {"the year when day and month are fixed", DES_FIXDAY | DES_FIXMONTH, "2005-1-31", false},
        {"locked when nothing can be selected", DES_FIXDAY | DES_FIXMONTH | DES_NOYEAR, "2005-1-31", true},
        {"locked, all fixed", DES_FIXDAY | DES_FIXMONTH | DES_FIXYEAR, "2005-1-31", true},
    };
    make();
    // Focus is taken once and kept through the style changes, so the caret must appear and vanish
    // with the style alone.
    SetFocus(edit);
    for (const Case& c : cases) {
        EXPECT_EQ(send(DEM_SETSTYLE, DES_WESTERNYEAR | c.style), 0) << c.what;
        // No case passes DES_LOCKED; the control adds it to its own style when no part is left to
        // select.
        EXPECT_EQ(bool(send(DEM_GETSTYLE) & DES_LOCKED), c.locked) << c.what;
        setDate(2004, 1, 31);
        uitest::pressKey(VK_DOWN); // a locked control still steps its part
        EXPECT_EQ(date(), c.afterDown) << c.what;
        // A locked control has no caret.
        EXPECT_EQ(caretState().owner == edit, !c.locked) << c.what;
    }
}

TEST_F(DateEditTest, LeftAndRightMoveBetweenPartsWithoutSkipping)
{
    // The keys move the selection, then a single Down shows where it came to rest.
    struct Case
    {
        const char* what;
        DWORD style;
        std::vector<UINT> keys;
        std::string afterDown; // from 2004-01-31
    };
    // A fixed month stops Left: the selection stays on the day, so Down gives 1 February rather
    // than jumping over to the year. At the year, a further Left changes nothing.
    const Case cases[] = {
        {"Left goes to the month", 0, {VK_LEFT}, "2004-2-29"},
        {"Left twice goes to the year", 0, {VK_LEFT, VK_LEFT}, "2005-1-31"},
        {"Left past the year stays", 0, {VK_LEFT, VK_LEFT, VK_LEFT}, "2005-1-31"},
        {"and Right comes back", 0, {VK_LEFT, VK_LEFT, VK_RIGHT}, "2004-2-29"},
        {"a fixed month is not skipped", DES_FIXMONTH, {VK_LEFT}, "2004-2-1"},
        {"with day and month fixed the year stays",
         DES_FIXDAY | DES_FIXMONTH,
         {VK_LEFT, VK_RIGHT},
         "2005-1-31"},
    };
    make();
    SetFocus(edit);
    for (const Case& c : cases) {
        // Puts the selection back on the starting part, so the keys of each case count from there.
        send(DEM_SETSTYLE, DES_WESTERNYEAR | c.style);
        setDate(2004, 1, 31);
        for (UINT k : c.keys)
            uitest::pressKey(k);
        uitest::pressKey(VK_DOWN);
        EXPECT_EQ(date(), c.afterDown) << c.what;
    }
}

TEST_F(DateEditTest, FocusIsReportedAndTheCaretStandsOnThePartsDigits)
{
    make();
    setDate(2004, 4, 1);
    // Leaves the record empty, so the focus report must be the only one.
    spy->clear();
    SetFocus(edit);
    EXPECT_EQ(spy->reports(), commands({DEN_SETFOCUS}));
    // The same style as make() gives by default, or the expected digits would be elsewhere.
    const date::DateEditState s = expected(DES_WESTERNYEAR | DES_NOTIFY);
    CaretState caret = caretState();
    EXPECT_EQ(caret.owner, edit);
    const RECT day = date::digitsRect(s, date::Day);
    // The caret is as large as the digits of the selected part, not a thin bar.
    EXPECT_EQ(caret.rect, QRect(day.left, day.top, rectWidth(day), rectHeight(day)));
    // The caret has to follow the selection while the focus stays where it is.
    uitest::pressKey(VK_LEFT);
    const RECT month = date::digitsRect(s, date::Month);
    EXPECT_EQ(caretState().rect.topLeft(), QPoint(month.left, month.top));
    spy->clear();
    // The caret is shared by all windows, so the control must give it up along with the focus.
    SetFocus(nullptr);
    EXPECT_EQ(spy->reports(), commands({DEN_KILLFOCUS}));
    EXPECT_NE(caretState().owner, edit);
}

TEST_F(DateEditTest, AClickGivesTheFocusAndSelectsThePartUnderIt)
{
    make();
    setDate(2004, 1, 31);
    const date::DateEditState s = expected(DES_WESTERNYEAR | DES_NOTIFY);
    // No SetFocus before this: the click itself must bring the focus. It lands on the month's
    // mark, not its digits, and must select the month all the same.
    clickAt(s.areas[date::MonthMark]);
    EXPECT_EQ(GetFocus(), edit);
    uitest::pressKey(VK_DOWN);
    EXPECT_EQ(date(), "2004-2-29");
    clickAt(s.areas[date::YearDigits]);
    uitest::pressKey(VK_DOWN);
    EXPECT_EQ(date(), "2005-2-28");
    // The weekday belongs to the day, so Up goes from 28 to 27 February.
    clickAt(s.areas[date::Weekday]);
    uitest::pressKey(VK_UP);
    EXPECT_EQ(date(), "2005-2-27");
}

TEST_F(DateEditTest, AHeldButtonStepsAtOnceAfterASecondThenEveryHalfSecond)
{
    // Time moves only by testClock(), so the limits can be tested to the millisecond: nothing at
    // 999, a step at 1000, then nothing at 499 and a step at 500.
    make();
    setDate(2004, 4, 1);
    const date::DateEditState s = expected(DES_WESTERNYEAR | DES_NOTIFY);
    const POINT plus = middle(s.plus);
    // Cleared before the press, because the focus report that the press causes is part of the list
    // expected below.
    spy->clear();
    uitest::mouseDown(edit, plus.x, plus.y);
    EXPECT_EQ(date(), "2004-4-2");
    // The capture lets the control see the pointer leave the button and the release, wherever that
    // happens.
    EXPECT_EQ(GetCapture(), edit);
    testClock().advance(999);
    EXPECT_EQ(date(), "2004-4-2");
    testClock().advance(1);
    EXPECT_EQ(date(), "2004-4-3");
    testClock().advance(499);
    EXPECT_EQ(date(), "2004-4-3");
    testClock().advance(1);
    EXPECT_EQ(date(), "2004-4-4");
    // Off the button the repeats pause, and resume when the pointer comes back.
    uitest::mouseMove(edit, 2, 2);
    // Long enough for two repeats, neither of which may count.
    testClock().advance(1000);
    EXPECT_EQ(date(), "2004-4-4");
    uitest::mouseMove(edit, plus.x, plus.y);
    // One interval gives one step: the repeats missed off the button are not made up.
    testClock().advance(500);
    EXPECT_EQ(date(), "2004-4-5");
    uitest::mouseUp(edit, plus.x, plus.y);
    EXPECT_EQ(GetCapture(), nullptr);
    // Four intervals after the release; a timer left running would show here.
    testClock().advance(2000);
    EXPECT_EQ(date(), "2004-4-5");
    // The press brings the focus first. Then the date goes from 1 to 5 April in four steps, one at
    // the press and three by repeats, each with its own three reports.
    Reports expectedReports{uitest::command(kId, DEN_SETFOCUS)};
    for (int i = 0; i < 4; ++i)
        for (WORD c : {DEN_UPDATE, DEN_CHANGE, DEN_DAYNEXT})
            expectedReports.push_back(uitest::command(kId, c));
    EXPECT_EQ(spy->reports(), expectedReports);

    // The minus button steps back; losing the focus ends the hold.
    const POINT minus = middle(s.minus);
    uitest::mouseDown(edit, minus.x, minus.y);
    EXPECT_EQ(date(), "2004-4-4");
    // The button is still down here, so only the loss of focus can stop the repeats and release
    // the capture.
    SetFocus(nullptr);
    testClock().advance(3000);
    EXPECT_EQ(date(), "2004-4-4");
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DateEditTest, IdealSizeIsThePartsAndButtonsWithAMargin)
{
    struct Case
    {
        const char* what;
        DWORD style;
    };
    const Case cases[] = {{"western year", DES_WESTERNYEAR},
                          {"era prefix", 0},
                          {"no buttons, no weekday", DES_NOSPIN | DES_NOWEEKDAY},
                          {"month only", DES_NOYEAR | DES_NODAY}};
    make();
    for (const Case& c : cases) {
        send(DEM_SETSTYLE, c.style);
        const date::DateEditState s = expected(c.style);
        // Starting from a real part rather than an empty rectangle is harmless to the union, as
        // the loop meets that part again without effect.
        RECT all = s.areas[0];
        for (const RECT& r : s.areas)
            UnionRect(&all, &all, &r);
        // Without the buttons, their rectangles must not enter the sum.
        if (!(c.style & DES_NOSPIN)) {
            UnionRect(&all, &all, &s.plus);
            UnionRect(&all, &all, &s.minus);
        }
        // Half a digit's width is added on each side and a quarter of the line's height above and
        // below. The halves are rounded before they are doubled: a width of 7 gives 6 in all, not
        // 7.
        const int w = font.textWidth(QStringLiteral("0"));
        const LRESULT size = send(DEM_GETIDEALSIZE);
        // The answer packs the width into the low word and the height into the high word.
        EXPECT_EQ(LOWORD(std::uintptr_t(size)), rectWidth(all) + 2 * (w / 2)) << c.what;
        EXPECT_EQ(HIWORD(std::uintptr_t(size)), rectHeight(all) + 2 * (s.charHeight / 4)) << c.what;
    }
}

TEST_F(DateEditTest, PictureShowsTheDateTheWeekdayInItsColourAndTheButtons)
{
    make();
    setDate(2024, 6, 2); // a Sunday
    const date::DateEditState s = expected(DES_WESTERNYEAR | DES_NOTIFY);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    QImage image = screen();
    image.save(QStringLiteral("date_edit.png"));
    const RECT digits = s.areas[date::YearDigits];
    // The alignment flags have to match the control's own drawing, since the text is looked for at
    // its exact place.
    EXPECT_TRUE(showsText(image, edit, digits, QStringLiteral("2024"), GetSysColor(COLOR_WINDOWTEXT), window,
                          0, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
    EXPECT_TRUE(showsText(image, edit, s.areas[date::YearMark], QStringLiteral("年"), 0, window, 0,
                          DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
    // A count of coloured pixels, not an exact shape, is enough to tell the weekday's colour.
    EXPECT_GT(inkPixels(image, edit, s.areas[date::Weekday], RGB(255, 0, 0), window), 10);
    // The minus and plus pictures: the face in their middle area, a raised white edge.
    EXPECT_EQ(pixelAt(image, edit, s.minus.left, s.minus.top), RGB(255, 255, 255));
    EXPECT_EQ(pixelAt(image, edit, s.plus.left + 3, s.plus.top + 3), GetSysColor(COLOR_BTNFACE));
    // The sunken client edge.
    EXPECT_EQ(pixelAt(image, edit, 0, 0), GetSysColor(COLOR_BTNSHADOW));

    setDate(2024, 6, 1); // a Saturday
    image = screen();
    EXPECT_GT(inkPixels(image, edit, s.areas[date::Weekday], RGB(0, 0, 255), window), 10);
    // No red may remain from the Sunday: the old weekday has to be erased before the new one is
    // drawn.
    EXPECT_EQ(inkPixels(image, edit, s.areas[date::Weekday], RGB(255, 0, 0), window), 0);
    setDate(2024, 6, 3); // a Monday
    image = screen();
    EXPECT_GT(inkPixels(image, edit, s.areas[date::Weekday], RGB(0, 0, 0), window), 10);

    // A pressed button shows its pressed picture; a disabled control its disabled pictures.
    const POINT plus = middle(s.plus);
    // The press also steps the date, which does not matter here, as only the button is looked at
    // until the release.
    uitest::mouseDown(edit, plus.x, plus.y);
    image = screen();
    // The corner turns from the light edge to the shadow, so the button looks pushed in.
    EXPECT_EQ(pixelAt(image, edit, s.plus.left, s.plus.top), GetSysColor(COLOR_BTNSHADOW));
    // Released before disabling, so that the hold is over and the pressed picture is gone.
    uitest::mouseUp(edit, plus.x, plus.y);
    EnableWindow(edit, FALSE);
    image = screen();
    EXPECT_GT(inkPixels(image, edit, s.plus, RGB(255, 255, 255), GetSysColor(COLOR_BTNFACE)), 3);
}

TEST_F(DateEditTest, AStepOverTheYearsEndRepaintsTheYear)
{
    make();
    // Taken once with the default style and used for the fixed-day case too.
    const date::DateEditState s = expected(DES_WESTERNYEAR | DES_NOTIFY);
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT), window = GetSysColor(COLOR_WINDOW);
    const UINT format = DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    struct Case
    {
        const char* what;
        PackedDate from;
        DWORD fixed;
        UINT key;
        QString year;
    };
    // Each step changes the year although another part is selected. Repainting just the selected
    // part would leave the old year standing: 31 December 2026 would become 1 January still marked
    // 2026.
    const Case cases[] = {
        {"day forward", packed(2026, 12, 31), 0, VK_DOWN, QStringLiteral("2027")},
        {"day back", packed(2027, 1, 1), 0, VK_UP, QStringLiteral("2026")},
        {"month forward", packed(2026, 12, 15), DES_FIXDAY, VK_DOWN, QStringLiteral("2027")},
    };
    SetFocus(edit);
    for (const Case& c : cases) {
        send(DEM_SETSTYLE, DES_WESTERNYEAR | DES_NOTIFY | c.fixed);
        send(DEM_SETDATE, LPARAM(c.from));
        // What the screen showed before the step stays unless the step repaints it.
        QImage image = screen();
        uitest::pressKey(c.key);
        image = screen();
        EXPECT_TRUE(showsText(image, edit, s.areas[date::YearDigits], c.year, ink, window, 0, format)) << c.what;
    }
}

TEST_F(DateEditTest, WithoutTheWesternYearTheYearAreaIsABlankPrefix)
{
    make(0);
    setDate(2024, 6, 3);
    const date::DateEditState s = expected(0);
    // The area keeps its six character widths, four for the prefix and two for the digits,
    // although nothing is drawn there.
    EXPECT_EQ(rectWidth(s.areas[date::Prefix]), 4 * s.charWidth);
    EXPECT_EQ(rectWidth(s.areas[date::YearDigits]), 2 * s.charWidth);
    const QImage image = screen();
    // Both areas are checked as one, so ink on the seam between them is caught too.
    RECT blank;
    UnionRect(&blank, &s.areas[date::Prefix], &s.areas[date::YearDigits]);
    EXPECT_EQ(inkPixels(image, edit, blank, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)), 0);
    // The mark after the year is still drawn, which shows that the blank comes from the style and
    // not from a control that painted nothing.
    EXPECT_GT(inkPixels(image, edit, s.areas[date::YearMark], GetSysColor(COLOR_WINDOWTEXT),
                        GetSysColor(COLOR_WINDOW)),
              5);
}

} // namespace dateedittest
