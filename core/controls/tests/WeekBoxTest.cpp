// The week box and the calendar check box: masks in and out through the pages, the user's clicks
// and keys, the calendar of a month and of four weeks, and their pictures.
#include "ControlFixture.h"

#include "core/controls/CoWeekBox.h"
#include "core/model/CoSection.h"
#include "platform/controls/Button.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "testing/UiScript.h"

#include <map>

// A namespace of its own: the test files of an area compile together as one unit.
namespace weekboxtest {

using namespace plat;
using ctltest::Reports;

namespace {

constexpr COLORREF kSundayInk = RGB(220, 0, 0);
constexpr COLORREF kSaturdayInk = RGB(0, 0, 200);

// A ward whose section may run in four-week periods, with weekday colours.
class CalendarWard : public vtest::FakeWard
{
  public:
    using FakeWard::FakeWard;
    // The section holds the kind of period, which a test can switch to four weeks before it makes
    // another box.
    CoSection* GetCurrentSection() override { return section.get(); }
    // Index 0 is Sunday; any other index gets the Saturday colour.
    COLORREF GetDayColor(int index) override { return index == 0 ? kSundayInk : kSaturdayInk; }
    CoItemPtr<CoSection> section{new CoSection(nullptr)};
};

// No ward open.
class ClosedSchedule : public vtest::FakeSchedule
{
};

// Gives each test a fresh week box over a ward whose period is April 2024. The helpers reach it as
// a dialog or a user would, by messages and clicks, and find its children by control id: boxes 2
// to 4 are on page 0, 5 to 12 on page 1, 13 to 26 on page 2, 27 and 28 on page 3. Page 4 holds the
// calendar.
class WeekBoxTest : public ctltest::ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The ward is installed before the box is made, so that the calendar inside has a period
        // to show.
        ctl::setControlService(&month);
        // 2024-04-01 is a Monday; 2024-04-29 a holiday by its own rule, 2024-04-30 a substitute one.
        month.holiday(month.periodDay(28)).holiday(month.periodDay(29), false);
        ASSERT_TRUE(RegisterCalendarCheckClass());
        ASSERT_TRUE(RegisterWeekBoxClass());
        box = makeControl(kWeekBoxClassName, {10, 10, 300, 150});
        ASSERT_TRUE(box);
    }
    void TearDown() override { ControlTest::TearDown(); }

    HWND item(int id) const { return GetDlgItem(box, id); }
    HWND tab() const { return item(week::kTabId); }
    int page() const { return int(SendMessage(tab(), TCM_GETCURSEL)); }
    UINT state(int id) const { return UINT(SendMessage(item(id), BM_GETCHECK)); }
    // The states of boxes first..last.
    std::vector<UINT> states(int first, int last) const
    {
        std::vector<UINT> out;
        for (int id = first; id <= last; ++id)
            out.push_back(state(id));
        return out;
    }
    // IsWindowVisible also takes the parents into account, so the list would be empty if the week
    // box itself were hidden.
    std::vector<int> visibleBoxes() const
    {
        std::vector<int> out;
        for (int id = week::kFirstBoxId; id <= week::kLastBoxId; ++id)
            if (IsWindowVisible(item(id)))
                out.push_back(id);
        return out;
    }
    // A failed assertion leaves this helper but not the calling test, which is marked as failed
    // and runs on.
    void setMask(WeekMask mask) { ASSERT_EQ(SendMessage(box, WBM_SETMASK, mask), 1); }
    WeekMask mask() const { return WeekMask(SendMessage(box, WBM_GETMASK)); }
    // Half the height serves as both x and y, which puts the click near the left end, where the
    // check square is, and half-way down.
    void clickBox(int id)
    {
        RECT r;
        GetClientRect(item(id), &r);
        uitest::click(item(id), r.bottom / 2, r.bottom / 2);
    }
    // Asks the tab control for the rectangle, so the click does not depend on how wide the titles
    // are.
    void clickTab(int index)
    {
        RECT r;
        SendMessage(tab(), TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
        uitest::click(tab(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    week::CoCalendarCheckBox* calendar() const
    {
        return windowObjectOf<week::CoCalendarCheckBox>(item(week::kCalendarId));
    }
    // The buffer starts zeroed, so a title that is not delivered reads as an empty string.
    // cchTextMax has to match the 40 characters of the buffer.
    QString tabTitle(int index) const
    {
        char16_t text[40] = {};
        TCITEM ti;
        ti.mask = TCIF_TEXT;
        ti.pszText = reinterpret_cast<LPWSTR>(text);
        ti.cchTextMax = 40;
        SendMessage(tab(), TCM_GETITEM, WPARAM(index), reinterpret_cast<LPARAM>(&ti));
        return QString::fromUtf16(text);
    }

    // March 25 plus 7 lead days makes April 1 the first day of the 30-day period. periodDay counts
    // from there at zero, so periodDay(28) in SetUp is April 29.
    CalendarWard month{CoDate(2024, 3, 25), 7, 30, 7};
    HWND box = nullptr;
};

constexpr UINT U = BST_UNCHECKED;
constexpr UINT C = BST_CHECKED;
constexpr UINT I = BST_INDETERMINATE;

// Bits 0 to 6 of a mask are Sunday to Saturday on ordinary days, bits 8 to 14 the same weekdays
// when they are holidays: 0x003E is Monday to Friday, 0x0200 a Monday that is a holiday. Bits 16
// and 17 belong to the two boxes of page 3. A box that stands for several bits is undecided when
// just some of them are set.
TEST_F(WeekBoxTest, SetMaskChoosesThePageThatShowsItAndGetMaskReadsItBack)
{
    struct Case
    {
        WeekMask mask;
        int page;
        std::vector<UINT> page0; // boxes 2-4
        std::vector<UINT> page1; // boxes 5-12
        WeekMask read;
    };
    // The page chosen is the first one that shows the mask without an undecided box. 0x0041,
    // Saturday and Sunday, leaves box 4 undecided on page 0 because the holidays are missing, so
    // page 1 is taken. 0x0200 is undecided on pages 0 and 1 and goes to page 2. Masks with bit 16
    // or 17 go to page 3.
    const Case cases[] = {
        {0x7F7F, 0, {C, C, C}, {C, C, C, C, C, C, C, C}, 0x7F7F},
        {0x0000, 0, {U, U, U}, {U, U, U, U, U, U, U, U}, 0x0000},
        {0x003E, 0, {C, U, U}, {C, C, C, C, C, U, U, U}, 0x003E},
        {0x7F41, 0, {U, C, C}, {U, U, U, U, U, C, C, C}, 0x7F41},
        {0x0002, 1, {I, U, U}, {C, U, U, U, U, U, U, U}, 0x0002},
        {0x0041, 1, {U, C, I}, {U, U, U, U, U, C, C, U}, 0x0041},
        {0x7F00, 1, {U, U, I}, {U, U, U, U, U, U, U, C}, 0x7F00},
        {0x0200, 2, {U, U, I}, {U, U, U, U, U, U, U, I}, 0x0200},
        {0x7F7E, 1, {C, C, I}, {C, C, C, C, C, C, U, C}, 0x7F7E},
        {0x0303, 2, {I, U, I}, {C, U, U, U, U, U, C, I}, 0x0303},
        {0x30000, 3, {U, U, U}, {U, U, U, U, U, U, U, U}, 0x30000},
        {0x10000, 3, {U, U, U}, {U, U, U, U, U, U, U, U}, 0x10000},
        {0x20000, 3, {U, U, U}, {U, U, U, U, U, U, U, U}, 0x20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        setMask(c.mask);
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(states(2, 4), c.page0);
        EXPECT_EQ(states(5, 12), c.page1);
        EXPECT_EQ(state(27), (c.mask & 0x10000) ? C : U);
        EXPECT_EQ(state(28), (c.mask & 0x20000) ? C : U);
        // Each box of page 2 stands for a single bit, so it is either checked or unchecked.
        for (int id = 13; id <= 26; ++id)
            EXPECT_EQ(state(id), (c.mask & week::maskOfBox(id)) ? C : U) << id;
        EXPECT_EQ(mask(), c.read);
        // Only the chosen page's boxes show.
        for (int id : visibleBoxes())
            EXPECT_EQ(week::pageOfBox(id), c.page) << id;
        // The loop above would also pass if no box were shown at all.
        EXPECT_FALSE(visibleBoxes().empty());
    }
    // Setting the mask by message is silent; the clicks in the tests below are what gets reported.
    EXPECT_EQ(spy->reports(), Reports{});
}

// Mask 0x0002 opens on page 1, so the test turns to page 0 first, where Monday alone leaves box 2
// undecided. The click fills in bits 1 to 5, giving 0x003E, and the other pages and the calendar
// must follow at once.
TEST_F(WeekBoxTest, ClickingTheUndecidedWeekdaysBoxTicksEveryWeekdayOnEveryPage)
{
    setMask(0x0002);
    clickTab(0);
    ASSERT_EQ(page(), 0);
    ASSERT_EQ(state(2), I);
    clickBox(2);
    EXPECT_EQ(state(2), C);
    EXPECT_EQ(states(5, 12), (std::vector<UINT>{C, C, C, C, C, U, U, U}));
    EXPECT_EQ(states(13, 19), (std::vector<UINT>{C, C, C, C, C, U, U}));
    EXPECT_EQ(mask(), WeekMask(0x003E));
    EXPECT_EQ(calendar()->marks() & 0x7Fu, 0x1Fu); // Monday 1 to Friday 5 of April
    EXPECT_EQ(spy->reports(), changed());
    // A checked box clicked again goes off.
    clickBox(2);
    EXPECT_EQ(mask(), WeekMask(0));
    // The count runs on from the first click, so two changes in all; turning the page added none.
    EXPECT_EQ(spy->reports(), changed(2));
}

// A message may set both bits, but a click that switches one box on switches the other off. From
// 0x30000 the first click clears bit 17, the second sets it and clears bit 16, and the third
// leaves neither. The page stays at 3 even for mask 0, which setMask would show on page 0: clicks
// do not choose a page.
TEST_F(WeekBoxTest, TheTrueHolidayBoxesAreAlternativesThatMayBothBeOff)
{
    setMask(0x30000);
    ASSERT_EQ(page(), 3);
    clickBox(28);
    EXPECT_EQ(mask(), WeekMask(0x10000));
    clickBox(28);
    EXPECT_EQ(mask(), WeekMask(0x20000));
    EXPECT_EQ(state(27), U);
    clickBox(28);
    EXPECT_EQ(mask(), WeekMask(0));
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(spy->reports(), changed(3));
}

// Box 26 is bit 8, so 0x7F7F becomes 0x7E7F. Six of the seven holiday bits remain, which makes the
// boxes that cover all holidays, 4 and 12, undecided.
TEST_F(WeekBoxTest, ClickingABoxOfTheHolidayPageRewritesTheOtherPages)
{
    setMask(0x7F7F);
    clickTab(2);
    ASSERT_EQ(page(), 2);
    EXPECT_EQ(visibleBoxes().size(), 14u);
    clickBox(26); // Sunday on holidays off
    EXPECT_EQ(mask(), WeekMask(0x7E7F));
    EXPECT_EQ(states(2, 4), (std::vector<UINT>{C, C, I}));
    EXPECT_EQ(state(12), I); // "祝日"
    EXPECT_EQ(spy->reports(), changed());
}

// Tabs 0 to 3 show check boxes and tab 4 the calendar instead, never both. Turning pages changes
// no mask, so nothing is reported.
TEST_F(WeekBoxTest, TheTabsShowTheirPagesAndTheCalendar)
{
    EXPECT_EQ(tabTitle(0), QStringLiteral("平日／休日"));
    EXPECT_EQ(tabTitle(4), QStringLiteral("今月の例"));
    clickTab(4);
    EXPECT_TRUE(visibleBoxes().empty());
    EXPECT_TRUE(IsWindowVisible(item(week::kCalendarId)));
    clickTab(1);
    EXPECT_EQ(visibleBoxes(), (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_FALSE(IsWindowVisible(item(week::kCalendarId)));
    EXPECT_EQ(spy->reports(), Reports{});
}

TEST_F(WeekBoxTest, TheFontLaysThePagesOutInDialogUnits)
{
    const TEXTMETRIC& tm = font.metrics();
    // A quarter of the average character width and an eighth of the height, both rounded up: a
    // width of 6 gives (6 + 3) / 4 = 2 pixels, a height of 12 gives (12 + 7) / 8 = 2.
    const int ux = (int(tm.tmAveCharWidth) + 3) / 4;
    const int uy = (int(tm.tmHeight) + 7) / 8;
    RECT strip;
    SendMessage(tab(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&strip));
    // Converts a child's screen rectangle to client coordinates of the week box, where the
    // expected places are measured from the bottom of the tab strip.
    auto placeOf = [&](int id) {
        RECT r;
        GetWindowRect(item(id), &r);
        POINT p{r.left, r.top};
        ScreenToClient(box, &p);
        return RECT{p.x, p.y, p.x + rectWidth(r), p.y + rectHeight(r)};
    };
    EXPECT_EQ(placeOf(4), (RECT{9 * ux, strip.bottom + 39 * uy, 93 * ux, strip.bottom + 49 * uy}));
    EXPECT_EQ(placeOf(11), (RECT{42 * ux, strip.bottom + 24 * uy, 75 * ux, strip.bottom + 34 * uy}));
    EXPECT_EQ(placeOf(19), (RECT{186 * ux, strip.bottom + 18 * uy, 213 * ux, strip.bottom + 28 * uy}));
    // The box is as large as its widest and tallest page.
    RECT client;
    GetClientRect(box, &client);
    EXPECT_GE(client.right, 222 * ux);
    EXPECT_GE(client.bottom, strip.bottom + 70 * uy);
    week::CoCalendarCheckBox* cal = calendar();
    ASSERT_TRUE(cal);
    RECT calClient;
    GetClientRect(item(week::kCalendarId), &calClient);
    EXPECT_EQ(cal->cellWidth(), 4 * font.textWidth(QStringLiteral("0")));
    EXPECT_EQ(cal->cellHeight(), int(tm.tmHeight) + 2);
    // Seven columns and one more pixel for the closing grid line. The seven rows below are the
    // weekday header and six weeks, since a 31-day month starting on a Saturday ends at cell 6 +
    // 31 = 37, beyond the 35 cells of five weeks.
    EXPECT_EQ(calClient.right, 7 * cal->cellWidth() + 1);
    EXPECT_EQ(calClient.bottom, 7 * cal->cellHeight() + 1);
}

// Bit n of the marks is day n + 1 of the period. Mask 0x0002 gives bits 0, 7, 14 and 21 but not
// 28, because Monday 29 is a holiday and needs 0x0200. Bit 16 takes just the holiday by its own
// rule, the 29th; bit 17 takes the other 29 days, the substitute holiday on the 30th among them.
TEST_F(WeekBoxTest, TheCalendarMarksTheDaysTheMaskTakes)
{
    struct Case
    {
        WeekMask mask;
        std::uint32_t marks;
    };
    // April 2024: Mondays 1, 8, 15, 22, 29 (a holiday); Sundays 7, 14, 21, 28; 29 and 30 holidays.
    const Case cases[] = {
        {0x0002, (1u << 0) | (1u << 7) | (1u << 14) | (1u << 21)},
        {0x0200, 1u << 28},
        {0x0001, (1u << 6) | (1u << 13) | (1u << 20) | (1u << 27)},
        {0x10000, 1u << 28},
        {0x20000, 0x3FFFFFFFu & ~(1u << 28)},
        {0x7F7F, 0x3FFFFFFFu},
        {0x0000, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        setMask(c.mask);
        EXPECT_EQ(calendar()->marks(), c.marks);
    }
    // The end is exclusive. The grid starts on the Sunday before April 1, so the first day is cell
    // 1 and the cells end at 1 + 30 = 31.
    const week::CalendarPeriod& p = calendar()->period();
    EXPECT_EQ(p.start, CoDate(2024, 4, 1));
    EXPECT_EQ(p.end, CoDate(2024, 5, 1));
    EXPECT_EQ(p.firstShown, CoDate(2024, 3, 31));
    EXPECT_EQ(p.firstCell, 1);
    EXPECT_EQ(p.endCell, 31);
}

// A plain function of start date and kind, so it needs no window or ward. January 31 has no
// counterpart in February 2024, so the end is cut to February 29; being exclusive, it leaves 29
// days. The first cell is the weekday of the start, counted from Sunday as 0: a Wednesday gives 3,
// and the cells end at 3 + 29 = 32.
TEST(CalendarPeriod, AMonthEndsOnTheSameDayOfTheNextMonthCutToItsLength)
{
    struct Case
    {
        CoDate start;
        bool fourWeeks;
        CoDate end;
        int firstCell;
        int endCell;
    };
    const Case cases[] = {
        {CoDate(2024, 1, 31), false, CoDate(2024, 2, 29), 3, 3 + 29},
        {CoDate(2023, 1, 31), false, CoDate(2023, 2, 28), 2, 2 + 28},
        {CoDate(2024, 12, 16), false, CoDate(2025, 1, 16), 1, 1 + 31},
        {CoDate(2024, 2, 26), true, CoDate(2024, 3, 25), 1, 1 + 28},
        {CoDate(2024, 12, 21), true, CoDate(2025, 1, 18), 6, 6 + 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.Pack());
        const week::CalendarPeriod p = week::calendarPeriod(c.start, c.fourWeeks);
        EXPECT_EQ(p.end, c.end);
        EXPECT_EQ(p.firstCell, c.firstCell);
        EXPECT_EQ(p.endCell, c.endCell);
        EXPECT_EQ(p.firstShown.GetWeekday(), 0);
        EXPECT_EQ(p.month, !c.fourWeeks);
    }
    // An empty start date gives an empty period, which is the state of a calendar without a ward.
    EXPECT_TRUE(week::calendarPeriod(CoDate(), false).start.IsEmpty());
}

TEST_F(WeekBoxTest, AFourWeekWardTitlesTheCalendarTabAndShowsTwentyEightDays)
{
    // The range is changed before a second box is made; the fixture's own box was made for a
    // month.
    month.section->SetRange(CoSection::RangeFourWeeks);
    HWND fourWeeks = makeControl(kWeekBoxClassName, {10, 160, 300, 300}, WS_TABSTOP, 62);
    ASSERT_TRUE(fourWeeks);
    char16_t text[40] = {};
    TCITEM ti;
    ti.mask = TCIF_TEXT;
    ti.pszText = reinterpret_cast<LPWSTR>(text);
    ti.cchTextMax = 40;
    SendMessage(GetDlgItem(fourWeeks, week::kTabId), TCM_GETITEM, 4, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(QString::fromUtf16(text), QStringLiteral("今４週の例"));
    auto* cal = windowObjectOf<week::CoCalendarCheckBox>(GetDlgItem(fourWeeks, week::kCalendarId));
    ASSERT_TRUE(cal);
    EXPECT_EQ(cal->period().endCell - cal->period().firstCell, 28);
    // 28 days from April 1, again exclusive: April 28 is the last day shown.
    EXPECT_EQ(cal->period().end, CoDate(2024, 4, 29));
}

// Makes the calendar control on its own, without a week box. Setting a mask then answers 0 and
// marks no day, and painting has to cope with an empty period.
TEST_F(WeekBoxTest, WithNoWardOpenTheCalendarMarksNothing)
{
    ClosedSchedule closed;
    ctl::setControlService(&closed);
    HWND cal = makeControl(kCalendarCheckClassName, {10, 160, 200, 300}, 0, 63);
    ASSERT_TRUE(cal);
    EXPECT_EQ(SendMessage(cal, CALM_SETWEEKMASK, 0x7F7F), 0);
    auto* object = windowObjectOf<week::CoCalendarCheckBox>(cal);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->marks(), 0u);
    EXPECT_TRUE(object->period().start.IsEmpty());
    (void)screen(); // paints without a period
    // The local schedule ends with this test, so the service must not be left pointing at it.
    ctl::setControlService(&month);
}

// Cell numbers equal April dates here, because April 1 is cell 1. Cell 29 is therefore Monday 29,
// in row 29 / 7 + 1 = 5 and column 29 % 7 = 1; row 0 is the header.
TEST_F(WeekBoxTest, TheCalendarFramesMarkedDaysInTheirColour)
{
    setMask(0x0041); // Saturdays and Sundays that are no holidays
    clickTab(4);
    HWND cal = item(week::kCalendarId);
    const int w = calendar()->cellWidth();
    const int h = calendar()->cellHeight();
    const QImage image = screen();
    image.save(QStringLiteral("weekbox-calendar.png"));
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    // Cell o sits in row o / 7 + 1, column o % 7; April 1 is cell 1.
    auto corner = [&](int o) { return pixelAt(image, cal, (o % 7) * w + 1, (o / 7 + 1) * h + 1); };
    // Starts two pixels in, so the frame is left out and just the ink of the number is counted.
    auto middleInk = [&](int o, COLORREF colour) {
        RECT r{(o % 7) * w + 2, (o / 7 + 1) * h + 2, (o % 7) * w + w - 1, (o / 7 + 1) * h + h - 1};
        return inkPixels(image, cal, r, colour, window);
    };
    EXPECT_EQ(corner(7), kSundayInk);   // Sunday 7, marked
    EXPECT_EQ(corner(6), kSaturdayInk); // Saturday 6, marked
    EXPECT_EQ(corner(2), window);       // Tuesday 2, not marked
    EXPECT_EQ(corner(0), window);       // March 31, outside the period
    EXPECT_EQ(corner(29), window);      // Monday 29, a holiday, not marked
    EXPECT_GT(middleInk(2, ink), 0);
    // The colour of the number does not depend on the mark: this holiday is unmarked and still
    // drawn in the Sunday colour.
    EXPECT_GT(middleInk(29, kSundayInk), 0); // a holiday in the Sunday colour
    EXPECT_GT(middleInk(0, GetSysColor(COLOR_GRAYTEXT)), 0);
    // The header: 日 in the Sunday colour, 土 in the Saturday colour, grid lines in the shadow colour.
    EXPECT_GT(inkPixels(image, cal, {1, 1, w, h}, kSundayInk, window), 0);
    EXPECT_GT(inkPixels(image, cal, {6 * w + 1, 1, 7 * w, h}, kSaturdayInk, window), 0);
    EXPECT_EQ(pixelAt(image, cal, w, h / 2), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pixelAt(image, cal, w / 2, h), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(WeekBoxTest, TheFirstPageShowsItsThreeBoxesInTheirStates)
{
    setMask(0x0041); // page 1 chosen; go back to page 0 to see an undecided box
    clickTab(0);
    const QImage image = screen();
    image.save(QStringLiteral("weekbox-page0.png"));
    // Each box shows its 13-pixel square at the left, its mark in the text colour when checked
    // and in the shadow colour when undecided, and its caption beside it.
    auto markPixels = [&](int id, COLORREF colour) {
        RECT r;
        GetClientRect(item(id), &r);
        const int top = (r.bottom - 13) / 2;
        int n = 0;
        for (int y = top + 2; y < top + 11; ++y)
            for (int x = 2; x < 11; ++x)
                n += pixelAt(image, item(id), x, y) == colour;
        return n;
    };
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF grey = GetSysColor(COLOR_3DSHADOW);
    // Mask 0x0041 gives the three boxes three different states: no weekday, Saturday set, and
    // Sunday set without the holidays.
    EXPECT_EQ(markPixels(2, text) + markPixels(2, grey), 0); // unchecked
    EXPECT_GT(markPixels(3, text), 0);                       // checked
    EXPECT_EQ(markPixels(3, grey), 0);
    EXPECT_GT(markPixels(4, grey), 0); // undecided
    EXPECT_EQ(markPixels(4, text), 0);
    RECT r;
    GetClientRect(item(3), &r);
    // The caption is looked for from x = 15, past the 13-pixel square, so the mark cannot be taken
    // for text.
    EXPECT_GT(inkPixels(image, item(3), {15, 0, r.right, r.bottom}, GetSysColor(COLOR_BTNTEXT),
                        GetSysColor(COLOR_BTNFACE)),
              0);
}

// The week box in a dialog: Ctrl+Tab walks the pages, the arrows walk the visible boxes.
TEST_F(WeekBoxTest, InADialogCtrlTabTurnsThePagesAndArrowsWalkTheBoxes)
{
    static const DialogItem items[] = {
        {kWeekBoxClassName, nullptr, 100, 5, 5, 150, 80, WS_VISIBLE | WS_TABSTOP},
        {WC_BUTTON, u"OK", IDOK, 5, 90, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    static const DialogTemplate tmpl{
        0, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 0, 240, 120, u"曜日", u"MS UI Gothic", 9, items};
    std::vector<int> pages;
    std::vector<int> focused;
    WeekMask chosen = 0;
    // The script is prepared first and runs while the modal call below blocks. It collects what it
    // sees, and the checks follow once the dialog has closed.
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        HWND wb = GetDlgItem(dlg, 100);
        HWND t = GetDlgItem(wb, week::kTabId);
        SendMessage(wb, WBM_SETMASK, 0x0002); // page 1
        // Focus given to the week box passes on to the first visible check box, box 5 on page 1.
        SetFocus(wb);
        focused.push_back(GetDlgCtrlID(GetFocus()));
        uitest::pressKey(VK_RIGHT);
        focused.push_back(GetDlgCtrlID(GetFocus()));
        uitest::pressKey(VK_LEFT);
        uitest::pressKey(VK_LEFT); // past the first visible box to the last visible one
        focused.push_back(GetDlgCtrlID(GetFocus()));
        // The holidays box adds 0x7F00 to the Monday already set, which makes 0x7F02.
        uitest::pressKey(VK_SPACE); // "祝日"
        chosen = WeekMask(SendMessage(wb, WBM_GETMASK));
        // Forward from page 1 to 2. The two backward steps after it reach page 0, and the last one
        // wraps round to the calendar, page 4.
        uitest::withKey(VK_CONTROL, [&] { uitest::pressKey(VK_TAB); });
        pages.push_back(int(SendMessage(t, TCM_GETCURSEL)));
        uitest::withKey(VK_CONTROL, [&] { uitest::withKey(VK_SHIFT, [&] { uitest::pressKey(VK_TAB); }); });
        uitest::withKey(VK_CONTROL, [&] { uitest::withKey(VK_SHIFT, [&] { uitest::pressKey(VK_TAB); }); });
        pages.push_back(int(SendMessage(t, TCM_GETCURSEL)));
        uitest::withKey(VK_CONTROL, [&] { uitest::withKey(VK_SHIFT, [&] { uitest::pressKey(VK_TAB); }); });
        pages.push_back(int(SendMessage(t, TCM_GETCURSEL)));
        EndDialog(dlg, 7);
    });
    // The result 7 comes from EndDialog at the end of the script, so it also shows that the script
    // ran through.
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &tmpl, *spy, nullptr, 0), 7);
    EXPECT_EQ(focused, (std::vector<int>{5, 6, 12}));
    EXPECT_EQ(chosen, WeekMask(0x7F02));
    EXPECT_EQ(pages, (std::vector<int>{2, 0, 4}));
}

} // namespace

} // namespace weekboxtest
