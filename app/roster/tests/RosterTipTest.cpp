// The roster's hover tip as scripted runs: the pointer moved over cells, day headers and totals,
// the tip's delay, size, place and picture checked, its following and hiding, and the texts the
// message pane shows over total cells.
#include "InputFixture.h"

#include "app/roster/CoTotals.h"
#include "app/roster/Options.h"
#include "core/interfaces/CoRequestSetInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoItemList.h"
#include "core/model/CoStaff.h"
#include "platform/framework/StatusBar.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Timer.h"
#include "plugins/conditions/Request/CoRequestItem.h"

#include <climits>

// A namespace of its own: the test files of an area compile together as one unit.
namespace rostertiptest {

using namespace rostertest;
using namespace mesk5;

namespace {

// COLORREF keeps red in its lowest byte and QRgb keeps blue there, so a system or duty colour has
// to be repacked before it can be compared with an image pixel. The result has full alpha, which
// the comparisons mask away with 0xFFFFFF.
QRgb rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Drives the view with a scripted pointer and reads the tip window back from the system. A test
// first calls hover(), which may start the tip's timer, then rest(), which fires it, and then
// looks at shown(), tipRect() or a picture of the tip. Expected sizes are computed from the view's
// own font and layout fields, so they hold for other fonts and screen scales.
class RosterTipTest : public InputTest
{
  protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // The pointer starts outside the view, so the first hover of a test counts as a fresh
        // arrival and not as a move within an area.
        uitest::mouseExit();
        ASSERT_NE(tip(), nullptr) << "the view makes its tip";
        v = view();
        v->m_wndTool.SetEnabled(TRUE);
        memberRowIndex = memberRow();
        // memberRow() gives -1 when no row qualifies. The run stops here then, because the tests
        // turn the index into a std::size_t, where -1 would become a huge subscript.
        ASSERT_GE(memberRowIndex, 0);
        // One total of each kind, shown.
        CoItem* item = nullptr;
        // AddNew hands the new entry back through a CoItem pointer, so it is cast to the kind of
        // total that the list holds before its name and duties are set.
        doc()->m_pStaffTotals->AddNew(&item);
        auto* staffTotal = static_cast<CoStaffTotal*>(item);
        staffTotal->SetName(QStringLiteral("日勤計"));
        staffTotal->AddDuty(dutyA);
        staffTotal->AddDuty(dutyB);
        doc()->m_pDayTotals->AddNew(&item);
        auto* dayTotal = static_cast<CoDayTotal*>(item);
        dayTotal->SetName(QStringLiteral("勤務者"));
        dayTotal->AddDuty(dutyA);
        dayTotal->AddDuty(dutyB);
        // The two lists have separate hints. Both go out before the shown counts are set, so that
        // the view knows the new totals when it lays out their panes.
        doc()->UpdateAllViews(HINT_STAFFTOTALS);
        doc()->UpdateAllViews(HINT_DAYTOTALS);
        // The counts must be set before PlaceScrollBars(), which places the panes by them. They
        // are checked again after the idle run, since a layout may lower them and the total points
        // used by the tests would then miss.
        v->m_nShownStaffTotals = 1;
        v->m_nShownDayTotals = 1;
        v->PlaceScrollBars();
        InvalidateRect(v->hwnd(), nullptr, TRUE);
        app->runIdle();
        ASSERT_GE(v->m_nShownStaffTotals, 1);
        ASSERT_GE(v->m_nShownDayTotals, 1);
    }
    void TearDown() override
    {
        uitest::mouseExit();
        InputTest::TearDown();
    }
    HWND tip() const { return view()->m_wndTool.hwnd(); }
    bool shown() const { return IsWindowVisible(tip()) != 0; }
    QRect tipRect() const
    {
        // The rectangle is in screen coordinates, as are the points from screenPoint(), so the two
        // can be compared directly.
        RECT r{};
        GetWindowRect(tip(), &r);
        return QRect(r.left, r.top, rectWidth(r), rectHeight(r));
    }
    // The pointer moved to a point of the view, as the user moves it.
    void hover(POINT p) { uitest::mouseMove(v->hwnd(), p.x, p.y); }
    // The pointer rests: the tip's one-second timer runs and fires.
    void rest()
    {
        // The interval proves that the wait was started; the message is then sent by hand, so the
        // test does not spend a real second. A failed ASSERT leaves just this helper, so callers
        // still check shown() or wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(timerInterval(tip(), 1), 1000u) << "the tip waits a second";
        SendMessage(tip(), WM_TIMER, 1, 0);
    }
    // The pointer rests on a point of that area of the focused view.
    void restOn(POINT p, int area)
    {
        // The focus comes first because the timer shows nothing while the view is without it. The
        // hit-test guards against a point that a changed layout has moved into another area.
        SetFocus(v->hwnd());
        ASSERT_EQ(v->HitTest(p.x, p.y).area, area);
        hover(p);
        rest();
    }
    // A line of text in the view's font.
    SIZE textSize(const QString& text) const
    {
        // The same font as the view's is selected, so that the measured extent matches what the
        // tip needs for this text.
        Dc measuring;
        measuring.selectFont(v->m_fontText);
        return measuring.textExtent(text);
    }
    QPoint screenPoint(POINT p) const
    {
        // The point is passed by value, so converting it in place leaves the caller's client
        // coordinates as they were.
        ClientToScreen(v->hwnd(), &p);
        return QPoint(p.x, p.y);
    }
    // The first display row whose staff member is a member on every visible day.
    int memberRow() const
    {
        // Seven days from first() on are looked at, which covers the columns the tests hover, up
        // to first() + 5. A missing cell or a non-member day ends the inner loop and rules the row
        // out, as does a row whose staffId is 0.
        for (int r = 0; r < view()->m_nVisibleRows; ++r) {
            bool all = view()->m_rows[std::size_t(r)].staffId != 0;
            for (int c = first(); all && c < first() + 7; ++c)
                all = cell(c, r) && !cell(c, r)->GetNonMember();
            if (all)
                return r;
        }
        return -1;
    }
    // A wish of the row's staff member for the day, in the requested-duty module's set.
    void addWish(int column, int row, int level, int duty, const QString& name)
    {
        // This call has to come before m_pRequestSet is read; the assertion after it stops the
        // helper if there is still no set to add the wish to.
        doc()->FindRequestSet();
        ASSERT_NE(doc()->m_pRequestSet, nullptr) << "the requested-duty module is in use";
        CoItem* added = nullptr;
        ASSERT_TRUE(doc()->m_pRequestSet->AddNew(&added));
        auto* wish = static_cast<CoRequestItem*>(added);
        wish->SetStaff(v->m_rows[std::size_t(row)].staffId);
        // A wish belongs to a date and not to a column, so the column is translated by the service
        // first.
        wish->SetDates({service()->GetDayDate(column)});
        wish->SetList(0, {duty});
        wish->SetLevel(level);
        wish->SetName(name);
    }
    SIZE markupSize(const QString& markup) const
    {
        Dc dc;
        dc.selectFont(v->m_fontText);
        // The rectangle starts out empty at 0,0 and is read back after the call, so its right and
        // bottom edges are the width and height of the markup.
        RECT r{};
        service()->DrawMarkup(&dc, &r, markup, QString(), TRUE);
        return SIZE{r.right, r.bottom};
    }
    // Pixels of the tip's picture that are not its background, in a band of rows.
    static int inkInRows(const QImage& image, int top, int bottom, int left = 1, int right = -1)
    {
        // Rows and columns are half-open ranges. The defaults, left 1 and right -1, leave out the
        // frame's column on either side: for a picture 100 pixels wide, columns 1 to 98 are
        // counted. Callers choose top and bottom so that the frame's rows stay out as well.
        const QRgb back = rgb(GetSysColor(COLOR_INFOBK));
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < (right < 0 ? image.width() - 1 : right); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) != (back & 0xFFFFFF);
        return n;
    }
    // Points inside the areas of the totals panes.
    POINT staffTotalPoint(int index, int row) const
    {
        // Totals stand side by side behind the splitter, each after a line. With a split at 500, a
        // splitter of 4, lines of 1 and totals 30 wide, index 1 gives 500 + 4 + 1 + 31 + 15 = 551,
        // the middle of the second total.
        const int L = v->m_nLineWidth;
        const int x = v->m_nSplitX + v->m_nSplitterWidth + L + index * (L + v->m_nStaffTotalWidth) +
                      v->m_nStaffTotalWidth / 2;
        // A negative row asks for the header, three pixels above its lower edge; other rows take
        // their height from the cell beside them.
        return POINT{x, row < 0 ? v->m_nHeaderHeight - 3 : cellPoint(first(), row).y};
    }
    POINT dayTotalPoint(int column, int index) const
    {
        // The same sum as for staff totals, turned downwards: a day total is one symbol high and
        // follows a line. A negative column asks for the total's name, in the middle of the name
        // area.
        const int L = v->m_nLineWidth;
        const int y = v->m_nSplitY + v->m_nSplitterWidth + L + index * (L + v->m_nSymbolHeight) +
                      v->m_nSymbolHeight / 2;
        return POINT{column < 0 ? v->m_nNameWidth / 2 : cellPoint(column, 0).x, y};
    }
    QString message() const { return frame()->statusBar()->paneText(0); }
    CoDayTotal* dayTotal(int i) const { return static_cast<CoDayTotal*>(v->m_pDayTotalList->GetItem(i)); }
    CoStaffTotal* staffTotal(int i) const
    {
        return static_cast<CoStaffTotal*>(v->m_pStaffTotalList->GetItem(i));
    }
    static QString weekday(const CoCalendarDay* day)
    {
        // GetWeekday() is used as the index, so 0 must stand for Sunday and the value must lie
        // between 0 and 6.
        static const char16_t* const names[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
        return QString::fromUtf16(names[day->GetWeekday()]);
    }
    QString nameOf(int row) const
    {
        // Names have a history, so the name is asked for at the roster's begin date; the message
        // texts are expected to use the same one.
        return v->m_rows[std::size_t(row)].staff->GetNameAt(service()->GetBeginDate());
    }
    // Day `column` holds the first duty of day total 0 for two staff members it counts, one
    // planned and one actual, and for a third whom the total leaves out: the text the message
    // pane shows over the total's cell.
    QString dayTotalCase(int column)
    {
        // Builds the day and the expected text together. The day is emptied first, so that duties
        // from the ward's data cannot add names, and then exactly three cells are filled. It
        // changes both the cells and the total's exceptions, so a later call for the same total
        // finds one more staff member left out.
        CoDayTotal* total = dayTotal(0);
        const int duty = total->GetDuty(0);
        EXPECT_GT(duty, 0);
        for (int p = 0; p < service()->GetStaffCount(); ++p)
            if (CoRosterCell* c = service()->GetCell(column, p)) {
                // Both the planned and the actual duty are cleared, because the total counts
                // either of them.
                c->SetDuty(0);
                c->SetActual(0);
            }
        std::vector<int> rows;
        // The rows taken are members on that day and not yet excepted. The third must qualify too:
        // its duty is one the total counts, so the exception added below is the one reason for its
        // name to be missing.
        for (int r = 0; r < v->m_nRows && rows.size() < 3; ++r) {
            const RosterRow& row = v->m_rows[std::size_t(r)];
            if (row.staffId && cell(column, r) && !cell(column, r)->GetNonMember() &&
                !total->IsExcepted(row.staffId))
                rows.push_back(r);
        }
        // EXPECT with an early return is used because a fatal assertion needs a function that
        // returns void. The empty text makes the caller's comparison fail as well.
        EXPECT_EQ(rows.size(), 3u);
        if (rows.size() < 3)
            return QString();
        // The first value of a cell is the planned duty and the second the actual one, so these
        // two rows check that both are counted.
        setCell(column, rows[0], {duty, 0, 0});
        setCell(column, rows[1], {0, duty, 0});
        total->AddExcept(v->m_rows[std::size_t(rows[2])].staffId);
        setCell(column, rows[2], {duty, 0, 0});
        // In staff order, which the rows follow.
        const CoCalendarDay* day = service()->GetDay(column);
        // For 6 January 2020 and two counted names A and B the text reads "2020年1月6日(月) 勤務者：Aさん
        // Bさん ". The space after the last name belongs to it, since whole strings are compared.
        return QStringLiteral("%1年%2月%3日(%4) ")
                   .arg(day->GetYear())
                   .arg(day->GetMonth())
                   .arg(day->GetDay())
                   .arg(weekday(day)) +
               total->GetName() + QStringLiteral("：") + nameOf(rows[0]) + QStringLiteral("さん ") +
               nameOf(rows[1]) + QStringLiteral("さん ");
    }

    CMesk5View* v = nullptr;
    int memberRowIndex = -1;
};

TEST_F(RosterTipTest, WithoutAnInputModeOrWishesACellShowsNoTip)
{
    ASSERT_EQ(v->m_nInputMode, 0);
    hover(cellPoint(first() + 1, memberRowIndex));
    // An interval of 0 means that no timer 1 is running, so the tip is not merely late: nothing
    // has been scheduled.
    EXPECT_EQ(timerInterval(tip(), 1), 0u);
    EXPECT_FALSE(shown());
    EXPECT_EQ(message(), QStringLiteral("レディ")) << "a cell has no status text";
}

TEST_F(RosterTipTest, ACellWithTwoWishesShowsTheDutyToEnterAboveTwoWishLines)
{
    const int c = first() + 2, r = memberRowIndex;
    // The two wishes differ in level, duty and length of name. The longer second name makes the
    // tip wider than its box, which the shape checks below need.
    addWish(c, r, 1, dutyA, QStringLiteral("日勤を希望"));
    addWish(c, r, 2, dutyB, QStringLiteral("夜勤は避けたい、できれば休み"));
    command(ID_INPUT_PLANNED);
    ASSERT_EQ(v->m_nInputMode, 1);
    SetFocus(v->hwnd());
    const POINT p = cellPoint(c, r);
    hover(p);
    // The hover alone starts the wait; the tip may appear only after the timer message that rest()
    // sends.
    EXPECT_FALSE(shown()) << "not before the pointer has rested";
    rest();
    ASSERT_TRUE(shown());

    // A box half as big again as a symbol, two lines of the markup's height below it.
    const int boxW = v->m_nSymbolWidth * 3 / 2, boxH = v->m_nSymbolHeight * 3 / 2;
    // The expected line is the wish's level in a Level tag followed by its name. Measuring the
    // same markup that the tip draws keeps the expected size exact.
    const SIZE one = markupSize(QStringLiteral("<Level>1</Level>日勤を希望"));
    const SIZE two = markupSize(QStringLiteral("<Level>2</Level>夜勤は避けたい、できれば休み"));
    const int width = std::max<int>(boxW, std::max(one.cx, two.cx) + 6);
    // Two pixels go with each line and four more with the band. With a box 30 high and lines of 14
    // this gives 30 + 14 + 14 + 4 + 4 = 66.
    const int height = boxH + one.cy + two.cy + 2 * 2 + 4;
    EXPECT_EQ(tipRect().size(), QSize(width, height));
    EXPECT_EQ(tipRect().topLeft(), screenPoint(p) + QPoint(v->m_nColumnWidth, v->m_nRowHeight))
        << "one cell to the right and below the pointer";
    ASSERT_GT(width, boxW) << "the lines are wider than the box";
    Region shape;
    // GetWindowRgn returns RGN_ERROR for a window without a region, so any other result shows that
    // the tip has a shape of its own.
    ASSERT_NE(GetWindowRgn(tip(), &shape), RGN_ERROR) << "the box stands above the band";
    EXPECT_TRUE(shape.contains(0, 0));
    EXPECT_TRUE(shape.contains(width - 1, height - 1));
    // The band overlaps the box by one row: row boxH - 1 is both the box's last row and the band's
    // top line. One row higher, the area to the right of the box is cut away.
    EXPECT_TRUE(shape.contains(width - 1, boxH - 1));
    EXPECT_FALSE(shape.contains(width - 1, boxH - 2));
    EXPECT_FALSE(shape.contains(boxW, 0));

    const QImage image = uitest::screenImage(tip());
    const QRgb black = qRgb(0, 0, 0);
    // The palette's current row leads to a duty ID and that to the duty, whose colours the box
    // must show.
    CoDuty* current = static_cast<CoDuty*>(duties->GetByID(palette()->GetDutyAt(palette()->GetCurrentRow())));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, black & 0xFFFFFF) << "framed";
    EXPECT_EQ(image.pixel(boxW - 1, 2) & 0xFFFFFF, black & 0xFFFFFF) << "the box is framed";
    // The point 2,2 lies just inside the frame near the corner, where the duty's background shows
    // and not its symbol.
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, rgb(current->GetBackColor(0)) & 0xFFFFFF)
        << "the palette's current duty in the planned look";
    EXPECT_EQ(image.pixel(width - 3, boxH - 1) & 0xFFFFFF, black & 0xFFFFFF) << "the band's top line";
    EXPECT_EQ(image.pixel(width - 3, boxH + 1) & 0xFFFFFF, rgb(GetSysColor(COLOR_INFOBK)) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(width - 1, height - 3) & 0xFFFFFF, black & 0xFFFFFF);
    // Each line starts two pixels below what precedes it. With the box 30 high and lines of 14
    // they start at 32 and 48, and the last ends at 62, inside a tip 66 high. From here on the
    // name first means this row and hides the fixture's first().
    const int first = boxH + 2, second = first + one.cy + 2;
    EXPECT_GT(inkInRows(image, first, first + one.cy), 0) << "the first wish line";
    EXPECT_GT(inkInRows(image, second, second + two.cy), 0) << "the second wish line";
    EXPECT_EQ(inkInRows(image, second + two.cy + 1, height - 1), 0) << "nothing below the lines";
    // The picture is saved for looking at by eye; no check depends on it.
    image.save(QStringLiteral(VANTOR_ARTEFACTS "/roster_tip_wishes.png"));
}

TEST_F(RosterTipTest, TheTipFollowsThePointerWhileItShowsAndGoesWhenThePointerLeaves)
{
    command(ID_INPUT_FIXED);
    SetFocus(v->hwnd());
    const int r = memberRowIndex;
    const POINT a = cellPoint(first() + 1, r);
    hover(a);
    rest();
    ASSERT_TRUE(shown());
    const QRect was = tipRect();
    // No wish was added for this cell, so no band hangs below the box and the tip is one and a
    // half symbols each way.
    EXPECT_EQ(was.size(), QSize(v->m_nSymbolWidth * 3 / 2, v->m_nSymbolHeight * 3 / 2)) << "the box alone";
    // Within the same cell nothing changes.
    hover(POINT{a.x + 2, a.y + 1});
    EXPECT_EQ(tipRect(), was);
    // To the next cell it moves along at once.
    const POINT b = cellPoint(first() + 2, r);
    hover(b);
    EXPECT_TRUE(shown());
    // Once the tip shows, a new cell moves it straight away. An interval of 0 tells this apart
    // from a tip that is hidden and waits again.
    EXPECT_EQ(timerInterval(tip(), 1), 0u) << "no second wait";
    EXPECT_EQ(tipRect().topLeft(), screenPoint(b) + QPoint(v->m_nColumnWidth, v->m_nRowHeight));
    // Leaving the view hides it.
    uitest::mouseExit();
    // The tip is looked at after an idle run, so that the work following the pointer's exit has
    // been done.
    app->runIdle();
    EXPECT_FALSE(shown());
    EXPECT_EQ(message(), QStringLiteral("レディ"));
}

TEST_F(RosterTipTest, TheTipHidesWhenTheViewLosesTheFocusOrTheInputModeEnds)
{
    // Gives the view the focus, rests on the day's cell and reports whether the tip came up. Each
    // call uses a different column, so that the hover enters a new cell and starts the wait
    // afresh.
    const auto showAt = [&](int column) {
        SetFocus(v->hwnd());
        hover(cellPoint(column, memberRowIndex));
        rest();
        return shown();
    };
    command(ID_INPUT_ACTUAL);
    ASSERT_TRUE(showAt(first() + 1));
    // A second window is needed to take the focus; the assertion on GetFocus() below confirms that
    // it really left the view.
    uitest::ParentSpy elsewhere(200, 100);
    SetActiveWindow(elsewhere);
    SetFocus(elsewhere);
    ASSERT_NE(GetFocus(), v->hwnd());
    EXPECT_FALSE(shown()) << "the focus went elsewhere";
    // While the view has not the focus the timer shows nothing.
    hover(cellPoint(first() + 2, memberRowIndex));
    // rest() also asserts that the timer was started, so the wait does begin without the focus. It
    // is the firing that must show nothing.
    rest();
    EXPECT_FALSE(shown());
    ASSERT_TRUE(showAt(first() + 3));
    // The same command a second time switches the mode off again, and the tip must go without any
    // move of the pointer.
    command(ID_INPUT_ACTUAL);
    ASSERT_EQ(v->m_nInputMode, 0);
    EXPECT_FALSE(shown()) << "the input mode ended";
}

TEST_F(RosterTipTest, AModeChangeRedrawsTheBoxInTheNewModesLook)
{
    CoDuty* current = static_cast<CoDuty*>(duties->GetByID(palette()->GetDutyAt(palette()->GetCurrentRow())));
    ASSERT_NE(current, nullptr);
    // Slot 0 is the planned look and slot 2 the actual one. They get clearly different colours,
    // because equal ones would let the test pass with a tip that was not redrawn.
    current->SetBackColor(0, RGB(250, 240, 200));
    current->SetBackColor(2, RGB(190, 230, 250));
    command(ID_INPUT_PLANNED);
    SetFocus(v->hwnd());
    hover(cellPoint(first() + 1, memberRowIndex));
    rest();
    ASSERT_TRUE(shown());
    EXPECT_EQ(uitest::screenImage(tip()).pixel(2, 2) & 0xFFFFFF, rgb(current->GetBackColor(0)) & 0xFFFFFF);
    // The mode changes while the pointer rests and the tip shows, so the repaint has to come from
    // the command and not from a new hover.
    command(ID_INPUT_ACTUAL);
    ASSERT_EQ(v->m_nInputMode, 3);
    ASSERT_TRUE(shown());
    EXPECT_EQ(uitest::screenImage(tip()).pixel(2, 2) & 0xFFFFFF, rgb(current->GetBackColor(2)) & 0xFFFFFF);
}

TEST_F(RosterTipTest, AWheelTurnOverTheCellsShowsThePalettesNewDuty)
{
    const int before = palette()->GetCurrentRow();
    ASSERT_GE(before, 0);
    // One more row must follow the current one, or the wheel would have no next duty to pick.
    ASSERT_GT(palette()->GetRowCount(), before + 1);
    auto* now = static_cast<CoDuty*>(duties->GetByID(palette()->GetDutyAt(before)));
    auto* next = static_cast<CoDuty*>(duties->GetByID(palette()->GetDutyAt(before + 1)));
    ASSERT_TRUE(now && next);
    // Both duties are coloured in the planned slot, which is the one the box uses in this mode, so
    // the colour tells which duty is drawn.
    now->SetBackColor(0, RGB(250, 240, 200));
    next->SetBackColor(0, RGB(190, 230, 250));
    command(ID_INPUT_PLANNED);
    SetFocus(v->hwnd());
    const POINT p = cellPoint(first() + 1, memberRowIndex);
    hover(p);
    rest();
    ASSERT_TRUE(shown());
    EXPECT_EQ(uitest::screenImage(tip()).pixel(2, 2) & 0xFFFFFF, qRgb(250, 240, 200) & 0xFFFFFF);
    // A negative delta turns the wheel towards the user and takes the palette one row down.
    uitest::wheel(v->hwnd(), p.x, p.y, -WHEEL_DELTA);
    app->runIdle();
    ASSERT_EQ(palette()->GetCurrentRow(), before + 1) << "the wheel picks the palette's next duty";
    EXPECT_TRUE(shown());
    EXPECT_EQ(uitest::screenImage(tip()).pixel(2, 2) & 0xFFFFFF, qRgb(190, 230, 250) & 0xFFFFFF);
}

TEST_F(RosterTipTest, ADayHeaderShowsTheDaysInformationTextAndADayWithoutOneNothing)
{
    const int c = first() + 4;
    CoDateInfo* info = service()->GetDayInfo(c);
    ASSERT_NE(info, nullptr);
    info->SetInfo(QStringLiteral("病棟の避難訓練"));
    ASSERT_NE(service()->GetDayInfo(c + 1), nullptr);
    // The next day keeps its information object but with an empty text, so the test covers an
    // empty text and not a missing object.
    service()->GetDayInfo(c + 1)->SetInfo(QString());
    const POINT header{cellPoint(c, 0).x, v->m_nHeaderHeight - 3};
    // restOn() holds fatal assertions that would end just the helper; the macro carries such a
    // failure on and stops the test.
    ASSERT_NO_FATAL_FAILURE(restOn(header, RH_DAYHEADER));
    ASSERT_TRUE(shown());
    const SIZE text = textSize(QStringLiteral("病棟の避難訓練"));
    // Three pixels lie on each side of the text, the frame among them, which makes six in both
    // directions.
    EXPECT_EQ(tipRect().size(), QSize(text.cx + 6, text.cy + 6));
    Region shape;
    EXPECT_EQ(GetWindowRgn(tip(), &shape), RGN_ERROR) << "rectangular";
    const QImage image = uitest::screenImage(tip());
    EXPECT_GT(inkInRows(image, 3, text.cy + 3), 0);
    // Row 1 lies between the frame and the text's first row at 3, so ink there would mean that the
    // text is drawn too high.
    EXPECT_EQ(inkInRows(image, 1, 2), 0) << "the text stays inside, centred";
    // The next day has no text: the tip goes and no new one comes.
    hover(POINT{cellPoint(c + 1, 0).x, header.y});
    EXPECT_FALSE(shown());
    EXPECT_EQ(timerInterval(tip(), 1), 0u);
}

// A name of a thousand letters: its column grows no wider than the widest a name column gets, so
// the days keep the screen; the name is cut with an ellipsis, and the resting pointer shows it
// whole, wrapped; a name that fits shows no tip.
TEST_F(RosterTipTest, ALongNameIsCutWithAnEllipsisAndShownWholeInTheTip)
{
    const QString name(1000, u'長');
    const std::size_t r = std::size_t(memberRowIndex);
    CoStaff* staff = v->m_rows[r].staff;
    // The name goes into each entry of the history, so the long name is found whichever date the
    // view asks for.
    for (int i = 0; i < staff->GetCount(); ++i)
        static_cast<CoStaffHistory*>(staff->GetItem(i))->SetName(name);
    doc()->UpdateAllViews(HINT_STAFF);
    app->runIdle();
    std::size_t c = 0;
    // Name columns have kinds, and the one of kind 0 is expected to hold the name; the check of
    // the row's text below confirms it.
    while (c < v->m_nameColumns.size() && v->m_nameColumns[c].kind != 0)
        ++c;
    ASSERT_LT(c, v->m_nameColumns.size());
    ASSERT_EQ(v->m_rows[r].texts[c], name);
    const NameColumn& column = v->m_nameColumns[c];
    // The cap is the width of a fixed count of full-width letters plus four pixels, so it follows
    // the font and does not depend on the name.
    const int widest = v->m_fontText.textWidth(QString(CMesk5View::kWidestNameLetters, u'国'));
    EXPECT_EQ(column.width, widest + 4);
    RECT client{};
    GetClientRect(v->hwnd(), &client);
    EXPECT_LT(v->m_nNameWidth, rectWidth(client) / 2) << "the days keep the screen";
    EXPECT_GE(v->m_nVisibleColumns, 7);

    // The cell's ink: a full letter covers most of the text's height, the ellipsis' dots a thin band.
    InvalidateRect(v->hwnd(), nullptr, TRUE);
    UpdateWindow(v->hwnd());
    const QImage shot = uitest::renderToImage(v->hwnd());
    const POINT centre = cellPoint(first(), memberRowIndex);
    const int dots = v->m_fontText.textWidth(QStringLiteral("…"));
    // Gives the height from the topmost to the lowest pixel that differs from the background,
    // between left and right. Ink from row 10 to row 12 gives 3, and a strip without ink gives 0.
    // The search stays inside the row, so that the lines between rows do not count.
    const auto inkHeight = [&](int left, int right) {
        int top = INT_MAX, bottom = -1;
        // The background is sampled one pixel into the column, before the text begins at 2, so the
        // row's own colour is used whatever it is.
        const QRgb back = shot.pixel(column.x + 1, centre.y);
        for (int y = centre.y - v->m_nRowHeight / 2 + 1; y < centre.y + v->m_nRowHeight / 2; ++y)
            for (int x = left; x < right; ++x)
                if ((shot.pixel(x, y) & 0xFFFFFF) != (back & 0xFFFFFF)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom < 0 ? 0 : bottom - top + 1;
    };
    const int letter = inkHeight(column.x + 2, column.x + 2 + dots);
    // This strip covers the last letters' place, as wide as an ellipsis and a pixel more, up to
    // the column's right edge.
    const int end = inkHeight(column.x + column.width - 2 - dots, column.x + column.width - 1);
    EXPECT_GT(letter, v->m_nRowHeight / 3) << "a letter at the start";
    EXPECT_GT(end, 0) << "the ellipsis at the end";
    // The ink at the end must be less than a third of a letter's height. For a letter 12 high,
    // dots of 3 pass and 4 already fail.
    EXPECT_LT(end * 3, letter) << "the end holds dots, not a cut letter";

    // The whole name in the tip, wrapped into lines of at most kNameLineLetters letters.
    const POINT over{column.x + column.width / 2, centre.y};
    ASSERT_NO_FATAL_FAILURE(restOn(over, RH_NAME));
    ASSERT_TRUE(shown());
    const SIZE line = textSize(QString(CoToolWnd::kNameLineLetters, u'長'));
    // The division rounds up, so that a last line with fewer letters counts as a line. At 30
    // letters a line this would be 1029 / 30 = 34, of which 33 are full.
    const int lines = (1000 + CoToolWnd::kNameLineLetters - 1) / CoToolWnd::kNameLineLetters;
    EXPECT_EQ(tipRect().width(), line.cx + 6);
    EXPECT_EQ(tipRect().height(), lines * line.cy + 6);
    const QImage tipImage = uitest::screenImage(tip());
    // The band ends three pixels above the bottom, where the margin begins. Ink in it shows that
    // the name is drawn to its end and not cut after the earlier lines.
    EXPECT_GT(inkInRows(tipImage, tipImage.height() - 3 - line.cy, tipImage.height() - 3), 0) << "the last line";

    // Another row's name fits its column: no tip.
    const std::size_t other = r == 0 ? 1 : r - 1;
    ASSERT_NE(v->m_rows[other].staffId, 0);
    hover(POINT{over.x, cellPoint(first(), int(other)).y});
    EXPECT_FALSE(shown());
    EXPECT_EQ(timerInterval(tip(), 1), 0u);
}

TEST_F(RosterTipTest, TotalHeadersShowTheTotalsDescriptions)
{
    SetFocus(v->hwnd());
    struct Case
    {
        const char* what;
        POINT at;
        int area;
        QString markup;
    };
    // The points rest on the totals made in SetUp, one of each kind. The expected markup comes
    // from Describe(), so the test checks that the tip shows that text and not how it is worded.
    const Case cases[] = {
        {"a staff total's header", staffTotalPoint(0, -1), RH_STAFFTOTALHEADER, staffTotal(0)->Describe()},
        {"a day total's name", dayTotalPoint(-1, 0), RH_DAYTOTALNAME, dayTotal(0)->Describe()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(v->HitTest(c.at.x, c.at.y).area, c.area);
        ASSERT_FALSE(c.markup.isEmpty());
        hover(c.at);
        rest();
        ASSERT_TRUE(shown());
        const SIZE size = markupSize(c.markup);
        EXPECT_EQ(tipRect().size(), QSize(size.cx + 6, size.cy + 6));
        const QImage image = uitest::screenImage(tip());
        // Columns 1 and 2 must be empty, as right is exclusive. Together with the frame in column
        // 0 this makes the left margin three pixels.
        EXPECT_EQ(inkInRows(image, 1, image.height() - 1, 1, 3), 0) << "two pixels in from the frame";
        EXPECT_GT(inkInRows(image, 1, image.height() - 1, 3), 0);
        // The pointer leaves after each case, so the next one starts hidden and rest() finds a
        // fresh wait of a second.
        uitest::mouseExit();
        app->runIdle();
        EXPECT_FALSE(shown());
    }
}

TEST_F(RosterTipTest, WithTheOptionOffNoTipShowsWhileTheStatusTextsStillChange)
{
    // ApplyOptions() carries the option to the tip and so undoes the enabling done in SetUp.
    doc()->m_pOptions->ShowTool = 0;
    v->ApplyOptions();
    // An input mode is on, in which the cell would otherwise start the wait; the missing timer is
    // then due to the option alone.
    command(ID_INPUT_PLANNED);
    SetFocus(v->hwnd());
    hover(cellPoint(first() + 1, memberRowIndex));
    EXPECT_EQ(timerInterval(tip(), 1), 0u);
    EXPECT_FALSE(shown());
    // The case is built before the pointer moves onto the total, because the message text is made
    // for the hover.
    const QString expected = dayTotalCase(first() + 1);
    hover(dayTotalPoint(first() + 1, 0));
    EXPECT_EQ(message(), expected);
    EXPECT_FALSE(shown());
}

TEST_F(RosterTipTest, OverTotalCellsTheMessagePaneListsWhomAndWhichDaysTheyCount)
{
    // A day total: the staff whose shown duty it counts, each name followed by "さん ".
    const int c = first() + 1;
    // The duties are set before the hover, so the pane must count the cells as they stand when the
    // pointer arrives.
    const QString dayText = dayTotalCase(c);
    const POINT dayCell = dayTotalPoint(c, 0);
    ASSERT_EQ(v->HitTest(dayCell.x, dayCell.y).area, RH_DAYTOTAL);
    hover(dayCell);
    EXPECT_EQ(message(), dayText);
    // Nothing counted: the idle text.
    const int empty = first() + 2;
    // With both duties removed for the whole day the total counts nobody, and the pane must fall
    // back to the idle text and not show the day with an empty list.
    for (int p = 0; p < service()->GetStaffCount(); ++p)
        if (CoRosterCell* cellThere = service()->GetCell(empty, p)) {
            cellThere->SetDuty(0);
            cellThere->SetActual(0);
        }
    hover(dayTotalPoint(empty, 0));
    EXPECT_EQ(message(), QStringLiteral("レディ"));

    // A staff total: the days of the current period it counts, "日(" weekday ") " each.
    const CoStaffTotal* total = staffTotal(0);
    const int r = memberRowIndex;
    const int counted = total->GetDuty(0);
    int other = 0;
    // Looks for a palette duty with an ID above 1 that the total does not count. It fills the
    // other days, so that these are worked days and still stay out of the list.
    for (int i = 0; i < palette()->GetRowCount() && !other; ++i)
        if (const int id = palette()->GetDutyAt(i); id > 1 && !total->HasDuty(id))
            other = id;
    ASSERT_GT(other, 0);
    // The whole period is overwritten first, because duties already in the row could add days to
    // the expected text.
    for (int d = v->m_nFirstDay; d <= v->m_nLastDay; ++d)
        if (CoRosterCell* cellThere = cell(d, r); cellThere && !cellThere->GetNonMember())
            setCell(d, r, {other, 0, 0});
    QString days;
    int marked = 0;
    for (int d = v->m_nFirstDay; d <= v->m_nLastDay && marked < 2; ++d)
        if (cell(d, r) && !cell(d, r)->GetNonMember() && service()->MatchesWeekMask(d, total->GetWeeks())) {
            // The first marked day has the counted duty as planned. The second has another duty
            // planned and the counted one as actual, so it is listed only if the actual duty takes
            // the place of the planned one.
            setCell(d, r, marked == 0 ? CellValues{counted, 0, 0} : CellValues{other, counted, 0});
            days += service()->GetDay(d)->GetDayText() + QStringLiteral("日(") +
                    weekday(service()->GetDay(d)) + QStringLiteral(") ");
            ++marked;
        }
    // Two days must have been found that the total's week mask allows, or one of the two ways of
    // counting would go untested.
    ASSERT_EQ(marked, 2);
    const POINT staffCell = staffTotalPoint(0, r);
    ASSERT_EQ(v->HitTest(staffCell.x, staffCell.y).area, RH_STAFFTOTAL);
    hover(staffCell);
    EXPECT_EQ(message(),
              nameOf(r) + QStringLiteral("さん ") + total->GetName() + QStringLiteral("：") + days);
    // Over a cell again: the idle text.
    hover(cellPoint(first(), r));
    EXPECT_EQ(message(), QStringLiteral("レディ"));
}

} // namespace

} // namespace rostertiptest
