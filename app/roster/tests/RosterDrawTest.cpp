// Pictures of the roster window as the screen shows them, checked at key pixels: duties in
// their planned, fixed and actual styles, non-member days, weekend hatching, period lines,
// totals with their formats, violation marks, and the highlight of the row and column under
// the mouse. One full picture is kept as an artefact.
#include "RosterFixture.h"

#include "app/roster/CoTotals.h"
#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "core/interfaces/CoRequestSetInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDuty.h"
#include "core/model/CoStaff.h"
#include "core/model/CoWarning.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Input.h"
#include "plugins/conditions/Request/CoRequestItem.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QDir>

// A namespace of its own: the test files of an area compile together as one unit.
namespace rosterdrawtest {

using namespace rostertest;

namespace {

// COLORREF keeps red in its lowest byte while QRgb keeps blue there, so the channels are taken
// apart and put together again. qRgb also sets alpha to 255, which lets the result be compared
// with ==  against pixels of an opaque picture.
QRgb rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The helpers share one coordinate path: cellBox() gives client coordinates of the view, and at()
// turns those into pixel positions in the picture of the whole frame. Tests change the model
// first, then take a picture, then read pixels.
class RosterDrawTest : public RosterTest
{
  protected:
    void SetUp() override
    {
        RosterTest::SetUp();
        startWithWard();
        RECT r{};
        GetWindowRect(frame()->hwnd(), &r);
        // A fixed frame size keeps the number of visible rows and day columns from depending on
        // the start-up size. Idle processing follows so that the view has settled before a test
        // reads its layout fields.
        MoveWindow(frame()->hwnd(), r.left, r.top, 1100, 700, TRUE);
        app->runIdle();
        ASSERT_TRUE(service()->GetDuties(&duties, 0));
        // Items 1 and 2 are read next, so the list needs at least three entries.
        ASSERT_GE(duties->GetCount(), 3);
        dutyA = static_cast<CoDuty*>(duties->GetItem(1));
        dutyB = static_cast<CoDuty*>(duties->GetItem(2));
        // colour() dereferences the colour set without a check and relies on this assertion.
        ASSERT_NE(doc()->m_pOptions->GetColorSet(), nullptr);
    }
    // Repaints the view and takes the picture after idle processing, so model changes made just
    // before the call are in it. The picture covers the frame, not just the view.
    QImage shot()
    {
        InvalidateRect(view()->hwnd(), nullptr, TRUE);
        app->runIdle();
        return uitest::screenImage(frame()->hwnd());
    }
    // A pixel of the view's client area in the picture of the frame.
    QRgb at(const QImage& image, int x, int y) const
    {
        // Goes from client to screen coordinates and then subtracts the frame's corner. With the
        // view's client origin at screen (108, 150) and the frame at (100, 100), client point (5,
        // 5) becomes picture pixel (13, 55). The point must lie inside the picture, as
        // QImage::pixel has no valid result outside it.
        POINT p{x, y};
        ClientToScreen(view()->hwnd(), &p);
        RECT w{};
        GetWindowRect(frame()->hwnd(), &w);
        return image.pixel(p.x - w.left, p.y - w.top);
    }
    // The client rectangle of the cell of day column c and display row r (both visible).
    RECT cellBox(int c, int r) const
    {
        // A separating line comes before each cell, so one column step is L plus the column width.
        // With a name width of 100, L = 1, columns 20 wide and a scroll position of 3, column 5
        // starts at 100 + 1 + 2 * 21 = 143 and ends before 163. Right and bottom are exclusive,
        // and the line to the left of a cell starts at left - L.
        const CMesk5View* v = view();
        const int L = v->m_nLineWidth;
        const int a = c - v->scrollPos(2), d = r - v->scrollPos(1);
        const int x = v->m_nNameWidth + L + a * (L + v->m_nColumnWidth);
        const int y = v->m_nHeaderHeight + L + d * (L + v->m_nRowHeight);
        return RECT{x, y, x + v->m_nColumnWidth, y + v->m_nRowHeight};
    }
    // Counts exact matches, each comparison adding 0 or 1. A box of 20 by 16 pixels filled with
    // one colour gives 320.
    int countColour(const QImage& image, const RECT& box, QRgb colour) const
    {
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                n += at(image, x, y) == colour;
        return n;
    }
    // The first display row of a staff member that is a member on every visible day.
    int memberRow() const
    {
        // Rows with staffId 0 are passed over, and one missing or non-member cell among the
        // visible columns rules a row out. Days scrolled out of view are not looked at.
        const CMesk5View* v = view();
        for (int r = 0; r < v->m_nVisibleRows; ++r) {
            const RosterRow& row = v->m_rows[std::size_t(r)];
            bool all = row.staffId != 0;
            for (int c = v->scrollPos(2); all && c < v->scrollPos(2) + v->m_nVisibleColumns; ++c) {
                CoRosterCell* cell = service()->GetCell(c, row.position);
                all = cell && !cell->GetNonMember();
            }
            if (all)
                return r;
        }
        // Callers must assert that the result is not negative before they use it as an index.
        return -1;
    }
    // A visible day of the current period with that weekday.
    int dayWithWeekday(int weekday, int after = -1) const
    {
        // The search begins after the given day but not before the period: with m_nFirstDay = 7,
        // the default starts at 7 and after = 7 starts at 8. Weekdays run from 0 for Sunday to 6
        // for Saturday. The result is -1 if no visible day fits.
        const CMesk5View* v = view();
        for (int c = std::max(v->m_nFirstDay, after + 1); c < v->scrollPos(2) + v->m_nVisibleColumns; ++c)
            if (service()->GetDay(c)->GetWeekday() == weekday)
                return c;
        return -1;
    }
    CoRosterCell* cell(int c, int r) const
    {
        // Display rows and the service's staff positions are separate numberings; the view's row
        // table translates between them.
        return service()->GetCell(c, view()->m_rows[std::size_t(r)].position);
    }
    COLORREF colour(ColorSet::Role role) const { return doc()->m_pOptions->GetColorSet()->GetColor(role); }

    // Set anew in SetUp() for each test; the fixture uses these pointers but does not delete them.
    CoDuties* duties = nullptr;
    CoDuty* dutyA = nullptr;
    CoDuty* dutyB = nullptr;
};

TEST_F(RosterDrawTest, CellsShowTheirDutyStyleAndDayColours)
{
    const int r = memberRow();
    ASSERT_GE(r, 0);
    // Days after the first one, whose cell holds the selection frame.
    const int after = view()->m_nFirstDay;
    const int monday = dayWithWeekday(1, after), tuesday = dayWithWeekday(2, after),
              wednesday = dayWithWeekday(3, after);
    const int sunday = dayWithWeekday(0, after), thursday = dayWithWeekday(4, after);
    // Five different weekdays are needed after the first day. Seven visible days following it are
    // enough to contain them, whatever weekday the period starts on.
    ASSERT_TRUE(monday >= 0 && tuesday >= 0 && wednesday >= 0 && sunday >= 0 && thursday >= 0);
    cell(monday, r)->SetDuty(dutyA->GetID());
    cell(tuesday, r)->SetDuty(dutyB->GetID());
    cell(tuesday, r)->SetFixed(1);
    cell(wednesday, r)->SetDuty(dutyB->GetID());
    // Planned and actual duty differ on purpose: the expected colour is that of duty A in style 2,
    // so drawing the planned duty B instead would fail the check.
    cell(wednesday, r)->SetActual(dutyA->GetID());
    cell(sunday, r)->SetDuty(0);
    cell(thursday, r)->SetDuty(0);
    // A colour set for this day could replace the plain plan back that the Thursday case expects,
    // so another value is overwritten first.
    CoDateInfo* info = service()->GetDayInfo(thursday);
    if (info && info->GetColor() != 0xFFFFFFFF)
        info->SetColor(0xFFFFFFFF);
    const QImage image = shot();
    const CMesk5View* v = view();
    struct Case
    {
        const char* what;
        int column;
        QRgb corner;
    };
    const Case cases[] = {
        {"planned", monday, rgb(dutyA->GetBackColor(0))},
        {"fixed", tuesday, rgb(dutyB->GetBackColor(1))},
        {"actual over planned", wednesday, rgb(dutyA->GetBackColor(2))},
        {"empty weekday", thursday, rgb(v->m_crPlanBack)},
    };
    for (const Case& c : cases) {
        // The corner pixel shows the back of the cell, which keeps the comparison independent of
        // the font and the duty's text.
        const RECT box = cellBox(c.column, r);
        EXPECT_EQ(at(image, box.left, box.top), c.corner) << c.what;
    }
    // The empty Sunday is hatched in the Sunday colour over the plan back.
    const RECT sundayBox = cellBox(sunday, r);
    // Hatching leaves part of the back visible, so both colours must occur, in whatever amounts.
    // The empty Thursday is the counter-check that the Sunday colour comes from the weekday and
    // not from the cell being empty.
    EXPECT_GT(countColour(image, sundayBox, rgb(colour(ColorSet::Sunday))), 0);
    EXPECT_GT(countColour(image, sundayBox, rgb(v->m_crPlanBack)), 0);
    EXPECT_EQ(countColour(image, cellBox(thursday, r), rgb(colour(ColorSet::Sunday))), 0);

    // The line before the period's first day is a frame line, the others day lines.
    const int L = v->m_nLineWidth;
    // cellBox() starts just after the separating line, so left - L is that line's first pixel.
    const RECT first = cellBox(v->m_nFirstDay, r);
    EXPECT_EQ(at(image, first.left - L, first.top + 2), rgb(colour(ColorSet::Line)));
    const RECT second = cellBox(v->m_nFirstDay + 1, r);
    EXPECT_EQ(at(image, second.left - L, second.top + 2), rgb(colour(ColorSet::VertLine)));

    // QImage::save does not create folders, so the path is made first. The picture is for viewing
    // and takes no part in the test's verdict.
    QDir().mkpath(QStringLiteral(VANTOR_ARTEFACTS));
    image.save(QStringLiteral(VANTOR_ARTEFACTS) + QStringLiteral("/roster_window.png"));
}

TEST_F(RosterDrawTest, DaysOutsideTheWardAreBlankWithoutTheirDuty)
{
    // A staff member leaves the ward ten days into the period.
    const int r = memberRow();
    ASSERT_GE(r, 0);
    const int leave = view()->m_nFirstDay + 10;
    cell(leave + 1, r)->SetDuty(dutyA->GetID());
    CoStaff* staff = view()->m_rows[std::size_t(r)].staff;
    // Kept as a number because the ward is closed and opened again below; the staff pointer is not
    // used after that.
    const int staffId = staff->GetID();
    CoItem* entry = nullptr;
    staff->AddNew(&entry);
    auto* history = static_cast<CoStaffHistory*>(entry);
    history->SetName(staff->GetNameAt(0));
    // Any section other than the opened ward ends the membership from the entry's date on.
    history->SetSection(wardId + 1000);
    history->SetDate(service()->GetDayDate(leave));
    CoStaffs* staffs = nullptr;
    ASSERT_TRUE(service()->GetStaffs(&staffs));
    // The new history entry has to be saved before the ward is closed, since the reopened ward is
    // where the changed membership is checked.
    ASSERT_TRUE(service()->SaveStaffs(staffs));
    service()->CloseWard();
    ASSERT_TRUE(doc()->OpenStartupWard(wardId, today(), 0));
    app->runIdle();
    // Position and display row are looked up again from the staff number, as the values from
    // before the reload may no longer apply.
    const int position = service()->GetStaffPosition(staffId);
    ASSERT_GE(position, 0);
    int row = -1;
    for (std::size_t i = 0; i < view()->m_rows.size(); ++i)
        if (view()->m_rows[i].position == position)
            row = int(i);
    ASSERT_GE(row, 0);
    CoRosterCell* after = service()->GetCell(leave + 1, position);
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after->GetNonMember(), 0) << "the day after leaving is not a member day";
    const QImage image = shot();
    // Weekend days are skipped because their hatching would break the check for one single colour.
    // If the day after leaving is a Saturday, c moves on two days to Monday.
    int c = leave + 1;
    while (service()->GetDay(c)->GetWeekday() == 0 || service()->GetDay(c)->GetWeekday() == 6)
        ++c;
    const RECT box = cellBox(c, row);
    // The count must equal the full area, so one pixel of text, hatching or duty colour is enough
    // to fail.
    EXPECT_EQ(countColour(image, box, rgb(colour(ColorSet::Blank))),
              (box.right - box.left) * (box.bottom - box.top));
}

TEST_F(RosterDrawTest, StaffTotalsShowHalfDaysAndHours)
{
    const int r = memberRow();
    ASSERT_GE(r, 0);
    CMesk5View* v = view();
    // The row's period emptied, then five half days and one 7:30 duty.
    for (int c = v->m_nFirstDay; c <= v->m_nLastDay; ++c)
        if (CoRosterCell* x = cell(c, r)) {
            // The actual duty is cleared as well, since it takes precedence over the planned one.
            x->SetActual(0);
            x->SetDuty(0);
        }
    // The bit is added to the classes duty A already has. Five such days then give 5 * 0.5 = 2.5
    // in the half-day count, while the plain count stays 5.
    dutyA->SetShiftClasses(dutyA->GetShiftClasses() | 0x8000);
    // The time is in minutes: 450 = 7 * 60 + 30, shown as 7:30.
    dutyB->SetTime(450);
    for (int k = 0; k < 5; ++k)
        cell(v->m_nFirstDay + k, r)->SetDuty(dutyA->GetID());
    cell(v->m_nFirstDay + 5, r)->SetDuty(dutyB->GetID());
    struct Case
    {
        const char* what;
        int type;
        int duty;
        QString text;
    };
    const Case cases[] = {
        {"half days", CoStaffTotal::CountHalfDays, dutyA->GetID(), QStringLiteral("2.5")},
        {"hours", CoStaffTotal::WorkingHours, dutyB->GetID(), QStringLiteral("7:30")},
        {"count", CoStaffTotal::CountDuties, dutyA->GetID(), QStringLiteral("5")},
        {"nothing counted shows the zero text", CoStaffTotal::CountDuties,
         duties->GetItem(0)->GetID() == 1 ? 999 : 999, QStringLiteral("-")},
    };
    for (const Case& c : cases) {
        // The totals made here stay in the document, and the check of the pane on screen further
        // down uses them.
        CoItem* item = nullptr;
        doc()->m_pStaffTotals->AddNew(&item);
        auto* total = static_cast<CoStaffTotal*>(item);
        total->SetName(QString::fromUtf8(c.what));
        total->SetCountType(c.type);
        total->AddDuty(c.duty);
        total->SetZero(QStringLiteral("-"));
        EXPECT_EQ(v->StaffTotalText(*total, r), c.text) << c.what;
    }
    // A blank duty (empty cells) counts for a staff total that lists it, never for a day total.
    CoItem* item = nullptr;
    doc()->m_pStaffTotals->AddNew(&item);
    auto* blanks = static_cast<CoStaffTotal*>(item);
    blanks->AddDuty(1);
    // Six days hold a duty and the rest of the period is empty, so a 28-day period gives 28 - 6 =
    // 22. Cells set to duty 0 are counted under duty 1 here.
    EXPECT_EQ(v->StaffTotalSum(*blanks, r), v->m_nLastDay - v->m_nFirstDay + 1 - 6);
    doc()->m_pDayTotals->AddNew(&item);
    auto* dayBlanks = static_cast<CoDayTotal*>(item);
    dayBlanks->AddDuty(1);
    // Day offsets 0 to 5 were filled above, so offset 6 is the first day on which this row is
    // empty, yet the day total stays 0.
    EXPECT_EQ(v->CountDayTotal(*dayBlanks, v->m_nFirstDay + 6), 0);

    // On screen: the totals pane shows the first total's text in the row.
    doc()->UpdateAllViews(HINT_STAFFTOTALS);
    // The count is written straight into the view, so PlaceScrollBars() has to lay out the panes
    // before m_nSplitX is read for the box.
    v->m_nShownStaffTotals = 2;
    v->PlaceScrollBars();
    const QImage image = shot();
    const int L = v->m_nLineWidth;
    const int y = v->m_nHeaderHeight + L + (r - v->scrollPos(1)) * (L + v->m_nRowHeight);
    const RECT box{v->m_nSplitX + v->m_nSplitterWidth, y,
                   v->m_nSplitX + v->m_nSplitterWidth + v->m_nStaffTotalWidth, y + v->m_nRowHeight};
    // The wording was checked through StaffTotalText(); here it is enough that text is drawn. The
    // threshold keeps a few stray pixels from passing as text.
    int ink = 0;
    for (int yy = box.top; yy < box.bottom; ++yy)
        for (int xx = box.left; xx < box.right; ++xx)
            ink += uitest::isInk(at(image, xx, yy), rgb(colour(ColorSet::Text)), rgb(colour(ColorSet::Back)));
    EXPECT_GT(ink, 5);
}

TEST_F(RosterDrawTest, DayTotalsCountMemberCellsOfTheirDuties)
{
    CMesk5View* v = view();
    const int c = v->m_nFirstDay + 3;
    int expected = 0;
    for (std::size_t i = 0; i < v->m_rows.size(); ++i) {
        CoRosterCell* x = service()->GetCell(c, v->m_rows[i].position);
        // Such cells are neither changed nor expected in the count.
        if (!x || x->GetNonMember())
            continue;
        x->SetActual(0);
        // Odd rows get duty A and even rows duty B. With five member rows, rows 1 and 3 hold duty
        // A and expected becomes 2.
        x->SetDuty(i % 2 ? dutyA->GetID() : dutyB->GetID());
        expected += i % 2 ? 1 : 0;
    }
    CoItem* item = nullptr;
    doc()->m_pDayTotals->AddNew(&item);
    auto* total = static_cast<CoDayTotal*>(item);
    total->AddDuty(dutyA->GetID());
    EXPECT_EQ(v->CountDayTotal(*total, c), expected);
    // The first staff member with that duty left out.
    for (const RosterRow& row : v->m_rows)
        if (row.staffId && service()->GetCell(c, row.position)->GetDuty() == dutyA->GetID()) {
            // Exactly one person is excepted before the loop ends, which is why the second count
            // must be lower by one.
            total->AddExcept(row.staffId);
            break;
        }
    EXPECT_EQ(v->CountDayTotal(*total, c), expected - 1);
}

TEST_F(RosterDrawTest, TotalMarksShowTheMostSevereLevelOfTheirDuties)
{
    CMesk5View* v = view();
    const int r = memberRow();
    ASSERT_GE(r, 0);
    // The warnings below name staff by position, not by staff number.
    const int position = v->m_rows[std::size_t(r)].position;
    const int c = v->m_nFirstDay + 2;
    CoItem* item = nullptr;
    doc()->m_pStaffTotals->AddNew(&item);
    auto* staffTotal = static_cast<CoStaffTotal*>(item);
    staffTotal->SetName(QStringLiteral("計"));
    // Both duties go into the same total, so that marks of different levels compete for one box.
    staffTotal->AddDuty(dutyA->GetID());
    staffTotal->AddDuty(dutyB->GetID());
    doc()->m_pDayTotals->AddNew(&item);
    auto* dayTotal = static_cast<CoDayTotal*>(item);
    dayTotal->SetName(QStringLiteral("計"));
    dayTotal->AddDuty(dutyA->GetID());
    dayTotal->AddDuty(dutyB->GetID());
    doc()->UpdateAllViews(HINT_STAFFTOTALS);
    doc()->UpdateAllViews(HINT_DAYTOTALS);
    v->m_nShownStaffTotals = 1;
    v->m_nShownDayTotals = 1;
    v->PlaceScrollBars();
    // Makes sure that the layout kept the requested counts; without a visible total the boxes
    // below would lie outside the panes.
    ASSERT_EQ(v->m_nShownStaffTotals, 1);
    ASSERT_EQ(v->m_nShownDayTotals, 1);
    // Level 0 for one duty, level 2 for the other, in both totals; level 1 on a cell.
    CoWarningSets* list = service()->CreateWarningList();
    // A date of -1 addresses the staff total and a staff of -1 the day total. The cell mark gives
    // both and has duty 0.
    const auto add = [&](int level, int staff, int date, int duty) {
        addWarning(list, level, {{staff, date, duty}});
    };
    add(2, position, -1, dutyA->GetID());
    add(0, position, -1, dutyB->GetID());
    add(2, -1, c, dutyA->GetID());
    add(0, -1, c, dutyB->GetID());
    add(1, position, c, 0);
    doc()->m_violations.Build(list);
    doc()->UpdateAllViews(HINT_VIOLATIONS);
    // The switches are set before shot(), whose repaint then draws the marks.
    doc()->m_pOptions->WarningView = doc()->m_pOptions->WarningVert = doc()->m_pOptions->WarningHorz = 1;
    const QImage image = shot();
    // A lower level is more severe, so level 0 must win over level 2. The colours are written out
    // because they are not read from the colour set.
    const QRgb level0 = qRgb(255, 51, 0), level1 = qRgb(255, 204, 51), level2 = qRgb(204, 255, 204);
    const int L = v->m_nLineWidth, S = v->m_nSplitterWidth;
    const int y = v->m_nHeaderHeight + L + (r - v->scrollPos(1)) * (L + v->m_nRowHeight);
    const RECT staffBox{v->m_nSplitX + S, y, v->m_nSplitX + S + v->m_nStaffTotalWidth, y + v->m_nRowHeight};
    EXPECT_GT(countColour(image, staffBox, level0), 0);
    // No pixel of level 2 may remain: the more severe mark replaces the other instead of being
    // drawn beside it.
    EXPECT_EQ(countColour(image, staffBox, level2), 0);
    const int x = cellBox(c, r).left;
    // The day totals begin below the horizontal splitter, and the first one is m_nSymbolHeight
    // high. Its horizontal position is that of the day column.
    const RECT dayBox{x, v->m_nSplitY + S, x + v->m_nColumnWidth, v->m_nSplitY + S + v->m_nSymbolHeight};
    EXPECT_GT(countColour(image, dayBox, level0), 0);
    EXPECT_EQ(countColour(image, dayBox, level2), 0);
    EXPECT_GT(countColour(image, cellBox(c, r), level1), 0);
    // Holding Escape hides every mark.
    uitest::keyDown(VK_ESCAPE);
    const QImage hidden = shot();
    uitest::keyUp(VK_ESCAPE);
    EXPECT_EQ(countColour(hidden, staffBox, level0), 0);
    EXPECT_EQ(countColour(hidden, dayBox, level0), 0);
    EXPECT_EQ(countColour(hidden, cellBox(c, r), level1), 0);
}

TEST_F(RosterDrawTest, TheRowAndColumnUnderTheMouseAreHighlightedButNotItsCell)
{
    CMesk5View* v = view();
    const int r = memberRow();
    ASSERT_GE(r, 0);
    ASSERT_GE(v->m_nVisibleRows, 3);
    const int c = dayWithWeekday(1, v->m_nFirstDay);
    ASSERT_GE(c, 0);
    // Every cell of that column and row holds duty A, planned.
    for (int d = 0; d < v->m_nVisibleRows; ++d)
        if (CoRosterCell* x = cell(c, d); x && !x->GetNonMember()) {
            // The loop runs down column c, so the cell under the mouse and the one compared with
            // it have the same colour before any highlight.
            x->SetActual(0);
            x->SetDuty(dutyA->GetID());
        }
    // The picture is not needed; the call paints the new duties before the mouse moves.
    shot();
    const RECT under = cellBox(c, r);
    uitest::mouseMove(v->hwnd(), under.left + 2, under.top + 2);
    app->runIdle();
    // Taken without shot(), so no repaint is forced and the highlight must come from the view's
    // own reaction to the mouse.
    const QImage image = uitest::screenImage(frame()->hwnd());
    const QRgb plain = rgb(dutyA->GetBackColor(0));
    const QRgb lit = rgb(BlendColor(dutyA->GetBackColor(0), colour(ColorSet::Cross), 127));
    // If the blend gave the same colour, the comparisons below could not tell a highlighted cell
    // from a plain one.
    ASSERT_NE(plain, lit);
    EXPECT_EQ(at(image, under.left, under.top), plain) << "the cell under the mouse";
    // Any row but r will do. For r = 0 this is the row below, otherwise the top row.
    const int other = r == 0 ? 1 : 0;
    if (!cell(c, other)->GetNonMember()) {
        const RECT above = cellBox(c, other);
        EXPECT_EQ(at(image, above.left, above.top), lit) << "its column";
    }
    // The day header of the column is highlighted too.
    const int L = v->m_nLineWidth;
    EXPECT_EQ(at(image, under.left, L + v->m_nSymbolHeight),
              rgb(BlendColor(colour(ColorSet::Back), colour(ColorSet::Cross), 127)));
    // Leaving the cells takes the highlight away.
    uitest::mouseMove(v->hwnd(), 2, 2);
    app->runIdle();
    const QImage after = uitest::screenImage(frame()->hwnd());
    if (!cell(c, other)->GetNonMember()) {
        const RECT above = cellBox(c, other);
        EXPECT_EQ(at(after, above.left, above.top), plain);
    }
}

TEST_F(RosterDrawTest, AWishMarksItsCellWithABlackSquareAtTheTopLeft)
{
    CMesk5View* v = view();
    // The request set must be found first, as both the interface and the AddNew() calls below
    // depend on it.
    doc()->FindRequestSet();
    CoRequestSetInterface* wishes = doc()->RequestWishes();
    ASSERT_NE(wishes, nullptr) << "the requested-duty module is in use";
    const int r = memberRow();
    ASSERT_GE(r, 0);
    const int other = r == 0 ? 1 : 0;
    const int c = dayWithWeekday(2, v->m_nFirstDay), plainDay = dayWithWeekday(3, v->m_nFirstDay);
    ASSERT_TRUE(c >= 0 && plainDay >= 0);
    for (int day : {c, plainDay})
        for (int row : {r, other}) {
            // Both days get the same planned duty, so the wish is what tells the two columns
            // apart.
            cell(day, row)->SetActual(0);
            cell(day, row)->SetDuty(dutyA->GetID());
        }
    // memberRow() has vouched for row r, but not for the neighbouring row.
    ASSERT_FALSE(cell(c, other)->GetNonMember());
    // A wish of each of the two staff members for that day.
    for (int row : {r, other}) {
        const int staffId = v->m_rows[std::size_t(row)].staffId;
        const PackedDate date = service()->GetDayDate(c);
        CoItem* added = nullptr;
        ASSERT_TRUE(doc()->m_pRequestSet->AddNew(&added));
        auto* wish = static_cast<CoRequestItem*>(added);
        wish->SetStaff(staffId);
        wish->SetDates({date});
        // The wished duty B differs from the planned duty A, so the mark is expected although the
        // wish is not met.
        wish->SetList(0, {dutyB->GetID()});
        ASSERT_TRUE(wishes->HasWish(staffId, date));
        ASSERT_FALSE(wishes->HasWish(staffId, service()->GetDayDate(plainDay)));
    }
    const QRgb black = qRgb(0, 0, 0), back = rgb(dutyA->GetBackColor(0));
    const QImage image = shot();
    for (int row : {r, other}) {
        const RECT box = cellBox(c, row);
        // The right and bottom edges are exclusive, so the box covers offsets 0 to 4 and all 5 * 5
        // = 25 pixels must be black. The two checks after it look at offset 5 to limit the size.
        EXPECT_EQ(countColour(image, RECT{box.left, box.top, box.left + 5, box.top + 5}, black), 25) << row;
        EXPECT_NE(at(image, box.left + 5, box.top + 1), black) << "five pixels wide";
        EXPECT_NE(at(image, box.left + 1, box.top + 5), black) << "five pixels high";
        const RECT none = cellBox(plainDay, row);
        EXPECT_EQ(at(image, none.left, none.top), back) << "a cell without a wish";
    }
    // In the highlighted row the mark is mixed with the highlight colour like the rest of the row.
    const RECT under = cellBox(plainDay, other);
    uitest::mouseMove(v->hwnd(), under.left + 2, under.top + 2);
    app->runIdle();
    const QImage lit = uitest::screenImage(frame()->hwnd());
    const RECT marked = cellBox(c, other);
    EXPECT_EQ(at(lit, marked.left + 1, marked.top + 1),
              rgb(BlendColor(RGB(0, 0, 0), colour(ColorSet::Cross), 127)));
    // This cell shares neither row nor column with the mouse, so its mark keeps the pure black.
    EXPECT_EQ(at(lit, cellBox(c, r).left + 1, cellBox(c, r).top + 1), black);
}

} // namespace

} // namespace rosterdrawtest
