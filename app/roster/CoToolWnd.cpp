/*
 * Decides when the roster's hover tip appears, how large it is and what it draws, working from one
 * stored hit, m_hit. Track stores a new hit, measures it and starts the show timer; onShowTimer
 * measures again, asks mayShow, then places and shows the window. Measure leaves its result in the
 * size members that place and Paint read, so it has to run before either of them. The text for the
 * frame's message pane takes a separate path through StatusText and does not depend on the tip
 * being enabled.
 */
#include "app/roster/CoToolWnd.h"

#include "app/roster/CoDutyList.h"
#include "app/roster/CoTotals.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/shell/Mesk5App.h"
#include "app/shell/ScreenFit.h"
#include "core/interfaces/CoRequestSetInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoStaff.h"
#include "platform/framework/Frame.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"

#include <algorithm>

using namespace plat;

namespace {

// Indexed by GetWeekday, so the order has to stay Sunday first: 0 gives 日, 6 gives 土.
constexpr const char16_t* kWeekdays[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};

// A missing day or a weekday outside 0 to 6 gives a null string, so callers can insert the result
// without a check.
QString weekdayOf(const CoCalendarDay* day)
{
    const int w = day ? day->GetWeekday() : -1;
    return w >= 0 && w < 7 ? QString::fromUtf16(kWeekdays[w]) : QString();
}

// The duty a cell shows: the actual one when there is one, else the planned one.
int shownDuty(const CoRosterCell* cell)
{
    return cell->GetActual() ? cell->GetActual() : cell->GetDuty();
}

} // namespace

bool CoToolWnd::RegisterWindowClass()
{
    // RegisterClass fails for a name that is already registered, so an older class goes first. The
    // result is ignored because on a first start there is nothing to unregister.
    UnregisterClass(kClassName, nullptr);
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_SAVEBITS | CS_DROPSHADOW;
    wc.lpfnWndProc = tipWindowProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour brush belongs to the system and is not to be deleted.
    wc.hbrBackground = GetSysColorBrush(COLOR_INFOBK);
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) != 0;
}

bool CoToolWnd::Create(CMesk5View* view)
{
    // Stored before the window exists and kept even if creation fails, which is why Track tests
    // both the view and hwnd().
    m_pView = view;
    return view && createTip(kClassName, view->hwnd(), SIZE{10, 10});
}

// Switching off hides the tip and cancels a pending one. Switching on shows nothing by itself: the
// tip appears after the pointer next reaches a different place.
void CoToolWnd::SetEnabled(BOOL enabled)
{
    m_bEnabled = enabled ? 1 : 0;
    if (!m_bEnabled)
        Hide();
}

// Compares the new hit with the stored one and acts when the place has changed. A first showing
// waits for the timer; a tip that already shows moves on at once.
void CoToolWnd::Track(POINT point, const RosterHit& hit, BOOL leaving)
{
    if (!m_pView || !hwnd())
        return;
    // Windows drops a leave request once it has been delivered, so the next move inside the view
    // has to ask again.
    if (leaving)
        m_bTracking = 0;
    POINT screen = point;
    ClientToScreen(m_pView->hwnd(), &screen);
    if (!m_pView->IsOverScrollBar(screen) && !m_bTracking && !leaving) {
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = m_pView->hwnd();
        TrackMouseEvent(&tme);
        m_bTracking = 1;
    }
    // Stored before the early return below, so a tip still waiting for its timer opens at the
    // latest pointer position and not where the pointer first entered the cell.
    m_ptScreen = screen;
    // While the tip shows, this goes on only if the view is the window under the pointer;
    // otherwise the tip is hidden below.
    if (WindowFromPoint(screen) == m_pView->hwnd() || !isShown()) {
        // Over the names the text under the pointer tells one column from another.
        if (hit.area == m_hit.area && hit.column == m_hit.column && hit.row == m_hit.row &&
            (hit.area != RH_NAME || m_pView->CutNameText(hit) == m_pView->CutNameText(m_hit)))
            return;
        m_hit = hit;
        // A new place starts the full wait again. Moves within the same place returned above, so
        // they do not prolong it.
        KillTimer(hwnd(), kShowTimer);
        UpdateStatusText();
        Measure();
        if (m_nWidth > 0 && m_nHeight > 0) {
            // The hit and the status text are already up to date here, so a disabled tip still
            // feeds the message pane.
            if (!m_bEnabled)
                return;
            if (isShown()) {
                place();
                InvalidateRect(hwnd(), nullptr, TRUE);
            } else {
                SetTimer(hwnd(), kShowTimer, kShowMillis);
            }
            return;
        }
    }
    hideTip();
}

void CoToolWnd::Hide()
{
    // Without a window handle KillTimer would not address this window's timer, so it is called
    // only once the window exists.
    if (hwnd())
        KillTimer(hwnd(), kShowTimer);
    hideTip();
}

void CoToolWnd::Refresh()
{
    // A tip still waiting for its timer needs nothing here, because onShowTimer measures again
    // before showing.
    if (!isShown())
        return;
    Measure();
    if (m_nWidth <= 0 || m_nHeight <= 0) {
        Hide();
        return;
    }
    place();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// The last check before showing, since the state may have changed during the wait. The view must
// hold the focus with no context menu open, and the main frame must be visible and enabled; a
// modal dialog usually disables its owner.
bool CoToolWnd::mayShow() const
{
    if (!m_pView || GetFocus() != m_pView->hwnd() || m_pView->m_bContextMenu)
        return false;
    const Frame* frame = m_pView->frame();
    return frame && IsWindowEnabled(frame->hwnd()) && IsWindowVisible(frame->hwnd());
}

void CoToolWnd::onShowTimer()
{
    // A window timer repeats until it is killed, and the tip is to be shown once.
    KillTimer(hwnd(), kShowTimer);
    // The input mode, current duty or wishes may have changed since Track measured, so the old
    // size is not relied on.
    Measure();
    if (m_nWidth <= 0 || m_nHeight <= 0 || !m_bEnabled || !mayShow())
        return;
    place();
    showTip(kFadeMillis);
    if (hwnd()) {
        InvalidateRect(hwnd(), nullptr, TRUE);
        UpdateWindow(hwnd());
    }
}

// Uses the size from the last Measure. With the pointer at (300, 200), cells of 20 x 18 and a tip
// of 96 x 70, the rectangle is (320, 218, 416, 288) before it is fitted to the work area.
void CoToolWnd::place()
{
    RECT r{m_ptScreen.x + m_pView->m_nColumnWidth, m_ptScreen.y + m_pView->m_nRowHeight, 0, 0};
    r.right = r.left + m_nWidth;
    r.bottom = r.top + m_nHeight;
    FitRectToWorkArea(r, FALSE);
    placeTip(r);
}

// Called by both Measure and paintCell, so the two see the same lines in the same order. The row
// is checked here; the column is not, and Measure checks it before calling.
std::vector<CoToolWnd::WishLine> CoToolWnd::wishLines() const
{
    std::vector<WishLine> lines;
    CoScheduleInterface* service = m_pView ? m_pView->schedule() : nullptr;
    if (!service || m_hit.row < 0 || m_hit.row >= int(m_pView->m_rows.size()))
        return lines;
    // The hit's row indexes the view's rows, and a staff id of 0 there means the row has no staff
    // member to look up.
    const int staffId = m_pView->m_rows[std::size_t(m_hit.row)].staffId;
    CoRequestSetInterface* wishes = m_pView->requestWishes();
    if (!wishes || staffId == 0)
        return lines;
    const PackedDate date = service->GetDayDate(m_hit.column);
    const int count = wishes->CountWishes(staffId, date);
    for (int i = 0; i < count; ++i) {
        WishLine line;
        line.markup = QStringLiteral("<Level>%1</Level>").arg(wishes->GetWishLevelAt(staffId, date, i));
        const QString name = wishes->GetWishName(staffId, date, i);
        // Tests for null, not empty: a wish with an empty but non-null name still counts as named.
        // An unnamed wish stays in the list and keeps its line, but paintCell draws nothing there.
        line.named = !name.isNull();
        line.markup += name;
        lines.push_back(line);
    }
    return lines;
}

// Starts from zero, so each way out that finds no content leaves 0 x 0, which the callers take as
// nothing to show. It also sets the window's region, because a shape left from an earlier cell
// would clip the next tip.
void CoToolWnd::Measure()
{
    m_nWidth = m_nHeight = m_nLineHeight = 0;
    m_nBoxWidth = m_nBoxHeight = 0;
    CoScheduleInterface* service = m_pView ? m_pView->schedule() : nullptr;
    if (!service || !m_pView->wardOpen()) {
        if (hwnd())
            SetWindowRgn(hwnd(), nullptr, TRUE);
        return;
    }
    Dc dc;
    dc.selectFont(m_pView->m_fontText);
    // With TRUE as its last argument DrawMarkup is used for measuring: the size is read back from
    // the rectangle. Paint passes FALSE to draw.
    const auto measureMarkup = [&](const QString& markup) {
        RECT r{};
        service->DrawMarkup(&dc, &r, markup, QString(), TRUE);
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    const bool inColumns = m_hit.column >= 0 && m_hit.column < m_pView->m_nColumns;
    switch (m_hit.area) {
    case RH_NAME: {
        // A name too long for one line of the screen wraps.
        const QString text = m_pView->CutNameText(m_hit);
        if (!text.isEmpty()) {
            // The width is the wrapping limit. DT_CALCRECT then sets the rectangle to the extent
            // of the wrapped text without drawing it.
            RECT r{0, 0, m_pView->m_fontText.textWidth(QString(kNameLineLetters, u'国')), 0};
            dc.drawText(text, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            // The 6 is 3 pixels a side: 1 for the frame and 2 for the gap that Paint leaves. A
            // text of 200 x 16 gives a tip of 206 x 22.
            m_nWidth = rectWidth(r) + 6;
            m_nHeight = rectHeight(r) + 6;
        }
        break;
    }
    case RH_DAYHEADER: {
        CoDateInfo* info = inColumns ? service->GetDayInfo(m_hit.column) : nullptr;
        const QString text = info ? info->GetInfo() : QString();
        if (!text.isEmpty()) {
            const SIZE e = dc.textExtent(text);
            m_nWidth = e.cx + 6;
            m_nHeight = e.cy + 6;
        }
        break;
    }
    case RH_STAFFTOTALHEADER:
    case RH_DAYTOTALNAME: {
        const bool staff = m_hit.area == RH_STAFFTOTALHEADER;
        // Staff totals stand in columns and day totals in rows, so the index comes from a
        // different part of the hit.
        const int index = staff ? m_hit.column : m_hit.row;
        QString markup;
        if (staff && index >= 0 && index < m_pView->m_nStaffTotalCount) {
            if (const CoStaffTotal* total = m_pView->staffTotal(index))
                markup = total->Describe();
        } else if (!staff && index >= 0 && index < m_pView->m_nDayTotalCount) {
            if (const CoDayTotal* total = m_pView->dayTotal(index))
                markup = total->Describe();
        }
        if (!markup.isEmpty()) {
            const SIZE e = measureMarkup(markup);
            m_nWidth = e.cx + 6;
            m_nHeight = e.cy + 6;
        }
        break;
    }
    case RH_CELL: {
        if (!inColumns || m_hit.row < 0 || m_hit.row >= m_pView->m_nRows)
            break;
        if (m_pView->m_nInputMode != 0) {
            // One and a half times a cell's symbol, in whole pixels: 20 gives 30, 15 gives 22.
            m_nBoxWidth = m_pView->m_nSymbolWidth * 3 / 2;
            m_nBoxHeight = m_pView->m_nSymbolHeight * 3 / 2;
        }
        int blockWidth = 0, blockHeight = 0;
        const std::vector<WishLine> lines = wishLines();
        for (const WishLine& line : lines) {
            const SIZE e = measureMarkup(line.markup);
            blockWidth = std::max(blockWidth, int(e.cx));
            blockHeight += e.cy;
            // paintCell steps by this one height, so it holds the height of the line measured
            // last.
            m_nLineHeight = e.cy;
        }
        if (!lines.empty()) {
            blockWidth += 6;
            // Must match the steps in paintCell: 2 pixels between lines plus 4 for the edges. Two
            // lines of 16 give 32 + 4 + 4 = 40.
            blockHeight += 2 * int(lines.size()) + 4;
        }
        m_nWidth = std::max(m_nBoxWidth, blockWidth);
        m_nHeight = m_nBoxHeight + blockHeight;
        if (m_nWidth > 0 && m_nHeight > 0 && m_nBoxWidth > 0 && hwnd()) {
            Region shape;
            // The box and the wider wish band form an L. A 30 x 30 box over a block of 96 x 40
            // gives a 96 x 70 window made of (0, 0, 30, 30) and (0, 29, 96, 70). The shared pixel
            // row holds the line that paintCell draws between them.
            shape.combine(Region(RECT{0, 0, m_nBoxWidth, m_nBoxHeight}),
                          Region(RECT{0, m_nBoxHeight - 1, m_nWidth, m_nHeight}), RGN_OR);
            SetWindowRgn(hwnd(), &shape, TRUE);
            return;
        }
        break;
    }
    default:
        break;
    }
    // Rectangular: a shape is only needed where the duty box stands above a wider text band.
    if (hwnd())
        SetWindowRgn(hwnd(), nullptr, TRUE);
}

// Draws the stored hit into the size Measure found, and serves both WM_PAINT and WM_PRINT.
void CoToolWnd::Paint(HDC dc)
{
    if (!m_pView || !hwnd() || !m_pView->wardOpen())
        return;
    CoScheduleInterface* service = m_pView->schedule();
    // In WM_PRINT the device context belongs to the sender, so the font, pen and text settings
    // chosen here are undone at the end.
    const int saved = dc->save();
    RECT rc{};
    GetClientRect(hwnd(), &rc);
    dc->selectFont(m_pView->m_fontText);
    dc->fillRect(rc, GetSysColor(COLOR_INFOBK));
    dc->selectPen(Pen(PS_SOLID, 1, RGB(0, 0, 0)));
    dc->setBkMode(TRANSPARENT);
    dc->setTextColor(RGB(0, 0, 0));
    dc->frameRect(rc, Brush(RGB(0, 0, 0)));
    // Keeps the contents off the frame line just drawn.
    InflateRect(&rc, -1, -1);
    switch (m_hit.area) {
    case RH_DAYHEADER:
        if (CoDateInfo* info = service->GetDayInfo(m_hit.column))
            dc->drawText(info->GetInfo(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        break;
    case RH_NAME: {
        RECT text{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
        dc->drawText(m_pView->CutNameText(m_hit), &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        break;
    }
    case RH_STAFFTOTALHEADER:
    case RH_DAYTOTALNAME: {
        QString markup;
        if (m_hit.area == RH_STAFFTOTALHEADER) {
            if (const CoStaffTotal* total = m_pView->staffTotal(m_hit.column))
                markup = total->Describe();
        } else if (const CoDayTotal* total = m_pView->dayTotal(m_hit.row)) {
            markup = total->Describe();
        }
        RECT text = rc;
        text.left += 2;
        service->DrawMarkup(dc, &text, markup, QString(), FALSE);
        break;
    }
    case RH_CELL:
        paintCell(*dc, rc);
        break;
    default:
        break;
    }
    dc->restore(saved);
}

void CoToolWnd::paintCell(Dc& dc, const RECT& inner)
{
    CoScheduleInterface* service = m_pView->schedule();
    int y = inner.top + 2;
    if (m_nBoxWidth > 0) {
        // The box is drawn from the window's corner, not from the inner rectangle, so that its
        // frame lies on the edge of the region set in Measure.
        dc.frameRect(RECT{0, 0, m_nBoxWidth, m_nBoxHeight}, Brush(RGB(0, 0, 0)));
        // Drawn across the full width, to close the top of the wish band where it reaches beyond
        // the box.
        dc.moveTo(0, m_nBoxHeight - 1);
        dc.lineTo(m_nWidth, m_nBoxHeight - 1);
        CoDutyList* palette = CMesk5App::currentPalette();
        const int dutyId = palette ? palette->GetDutyAt(palette->GetCurrentRow()) : -1;
        CoDuties* duties = nullptr;
        service->GetDuties(&duties, 0);
        const auto* duty =
            dutyId > 0 && duties ? static_cast<const CoDuty*>(duties->GetByID(dutyId)) : nullptr;
        // Input modes 1 to 3 select drawing variants 0 to 2 of the duty. Another non-zero mode, or
        // no current duty, leaves the box empty.
        if (duty && m_pView->m_nInputMode >= 1 && m_pView->m_nInputMode <= 3) {
            const RECT box{1, 1, m_nBoxWidth - 1, m_nBoxHeight - 1};
            duty->Draw(&dc, &box, m_pView->m_nInputMode - 1);
        }
        y = m_nBoxHeight + 2;
    }
    for (const WishLine& line : wishLines()) {
        if (line.named) {
            RECT band{inner.left + 2, y - 1, inner.left + 2 + rectWidth(inner), y + m_nLineHeight + 1};
            service->DrawMarkup(&dc, &band, line.markup, QString(), FALSE);
        }
        // Advances for unnamed wishes too, since Measure counted their height.
        y += m_nLineHeight + 2;
    }
}

// Lists who or what makes up one total cell, following the same tests as CountDayTotal and
// CountStaffTotal, so a change to the counting rules has to be made here as well.
QString CoToolWnd::StatusText(const RosterHit& hit) const
{
    CoScheduleInterface* service = m_pView ? m_pView->schedule() : nullptr;
    // For a day total the column is a day, for a staff total it is the total's index; below zero
    // neither exists.
    if (!service || !m_pView->wardOpen() || hit.column < 0)
        return QString();
    const PackedDate begin = service->GetBeginDate();
    QString list;
    if (hit.area == RH_DAYTOTAL) {
        const CoDayTotal* total =
            hit.row >= 0 && hit.row < m_pView->m_nDayTotalCount ? m_pView->dayTotal(hit.row) : nullptr;
        if (!total || hit.column >= m_pView->m_nColumns)
            return QString();
        for (int p = 0; p < service->GetStaffCount(); ++p) {
            const CoRosterCell* cell = service->GetCell(hit.column, p);
            if (!cell || cell->GetNonMember())
                continue;
            // An empty cell gives 0 and is left out here, while the staff total branch below turns
            // 0 into the blank duty.
            const int duty = shownDuty(cell);
            CoStaff* staff = service->GetStaff(p);
            if (!staff || total->IsExcepted(staff->GetID()) || duty == 0 || !total->HasDuty(duty))
                continue;
            list += staff->GetNameAt(begin) + QStringLiteral("さん ");
        }
        if (list.isEmpty())
            return QString();
        const CoCalendarDay* day = service->GetDay(hit.column);
        if (!day)
            return QString();
        // The names are appended after the arg calls, so a percent sign in a staff name is not
        // taken for a place marker.
        return QStringLiteral("%1年%2月%3日(%4) %5：")
                   .arg(day->GetYear())
                   .arg(day->GetMonth())
                   .arg(day->GetDay())
                   .arg(weekdayOf(day), total->GetName()) +
               list;
    }
    if (hit.area == RH_STAFFTOTAL) {
        const CoStaffTotal* total =
            hit.column < m_pView->m_nStaffTotalCount ? m_pView->staffTotal(hit.column) : nullptr;
        if (!total || hit.row < 0 || hit.row >= int(m_pView->m_rows.size()))
            return QString();
        const RosterRow& row = m_pView->m_rows[std::size_t(hit.row)];
        if (!row.staff)
            return QString();
        for (int d = m_pView->m_nFirstDay; d <= m_pView->m_nLastDay; ++d) {
            // The schedule is addressed by the row's staff position, which need not equal the
            // row's index in the view.
            const CoRosterCell* cell = service->GetCell(d, row.position);
            if (!cell || cell->GetNonMember())
                continue;
            int duty = shownDuty(cell);
            // Lets a total that lists the blank duty name the days without an entry.
            if (duty == 0)
                duty = CoDuties::BlankID;
            if (!total->HasDuty(duty) || !service->MatchesWeekMask(d, total->GetWeeks()))
                continue;
            const CoCalendarDay* day = service->GetDay(d);
            if (day)
                list += day->GetDayText() + QStringLiteral("日(") + weekdayOf(day) + QStringLiteral(") ");
        }
        if (list.isEmpty())
            return QString();
        return row.staff->GetNameAt(begin) + QStringLiteral("さん ") + total->GetName() +
               QStringLiteral("：") + list;
    }
    return QString();
}

void CoToolWnd::UpdateStatusText()
{
    if (Frame* frame = m_pView ? m_pView->frame() : nullptr)
        frame->setMessageText(StatusText(m_hit));
}

LRESULT CoToolWnd::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd(), &ps);
        Paint(dc);
        EndPaint(hwnd(), &ps);
        return 0;
    }
    case WM_PRINT: {
        // The base class handles the message first and the contents go on top. For WM_PRINT wParam
        // carries the device context to draw into.
        const LRESULT result = TipWindow::windowProc(msg, wParam, lParam);
        if (auto* dc = reinterpret_cast<HDC>(wParam))
            Paint(dc);
        return result;
    }
    case WM_TIMER:
        // Timers with another id go on to the base class.
        if (wParam == kShowTimer) {
            onShowTimer();
            return 0;
        }
        break;
    default:
        break;
    }
    return TipWindow::windowProc(msg, wParam, lParam);
}
