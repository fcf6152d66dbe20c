// The calendar check box: the open ward's period (one month or four weeks from its begin date)
// on a six-week calendar, the days a WeekMask takes framed and in bold. Display only.
#include "core/controls/CoWeekBox.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoSection.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Ime.h"

#include <algorithm>

namespace week {

namespace {

// Six weeks hold every period: a month of 31 days that starts in the last column ends within 6 +
// 31 = 37 cells, more than five rows (35) and fewer than six (42).
constexpr int kRows = 6;
// All bits set. An RGB colour has a zero top byte, so no real colour equals it.
constexpr COLORREF kNoColor = COLORREF(-1);

// Steps a copy of the first date forward until it reaches the second. The result is 0 when the
// first date is not earlier, and the limit of 400 ends the loop for dates far apart.
int daysBetween(CoDate from, const CoDate& to)
{
    int n = 0;
    while (from.IsBefore(to) && n < 400) {
        from.Increment();
        ++n;
    }
    return n;
}

// One of the two loops runs at most: the first for a positive n, the second for a negative one.
// With n = 0 the date comes back unchanged.
CoDate addDays(CoDate d, int n)
{
    for (int i = 0; i < n; ++i)
        d.Increment();
    for (int i = 0; i > n; --i)
        d.Decrement();
    return d;
}

} // namespace

// The end is exclusive, and cells count from 0 at the top left. A month from 1 May 2024, a
// Wednesday (weekday 3 with Sunday as 0), gets firstCell 3, firstShown 28 April, end 1 June and
// endCell 3 + 31 = 34. An empty start returns the default period.
CalendarPeriod calendarPeriod(CoDate start, bool fourWeeks)
{
    CalendarPeriod p;
    if (start.IsEmpty())
        return p;
    p.start = start;
    p.month = !fourWeeks;
    if (fourWeeks) {
        p.end = addDays(start, 28);
    } else {
        // December runs on into January of the next year. The day is cut to the length of the next
        // month, so a period from 31 January 2024 ends at 29 February.
        const int year = start.Month == 12 ? start.Year + 1 : start.Year;
        const int month = start.Month == 12 ? 1 : start.Month + 1;
        p.end = CoDate(year, month, std::min(int(start.Day), CoDate::GetMonthLength(year, month)));
    }
    p.firstCell = start.GetWeekday();
    p.firstShown = addDays(start, -p.firstCell);
    p.endCell = p.firstCell + daysBetween(start, p.end);
    return p;
}

CoCalendarCheckBox::CoCalendarCheckBox() = default;

CoCalendarCheckBox::~CoCalendarCheckBox()
{
    CloseControlTheme(m_theme);
}

void CoCalendarCheckBox::adjustStyles(DWORD&, DWORD& exStyle)
{
    // The edge lies outside the client area, so setFont has to add its width when it sizes the
    // window, and WM_NCPAINT draws it.
    exStyle |= WS_EX_CLIENTEDGE;
}

LRESULT CoCalendarCheckBox::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        // The default handling comes first, and its -1 is passed on so that the creation of the
        // window fails.
        if (defaultProc(msg, wParam, lParam) == -1)
            return -1;
        create();
        return 0;
    case WM_SETFONT:
        setFont(reinterpret_cast<HFONT>(wParam));
        return defaultProc(msg, wParam, lParam);
    case CALM_SETWEEKMASK:
        setWeekMask(WeekMask(wParam));
        return 0;
    // Keeps a dialog from taking the arrow keys to move the focus.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_NCPAINT:
        DrawThemedClientEdge(hwnd(), m_theme, EdgeKeeps::InnerWindow);
        return 0;
    case WM_THEMECHANGED:
        // A theme handle is outdated once the theme changes, so the old one is closed before a new
        // one is opened.
        CloseControlTheme(m_theme);
        OpenControlTheme(m_theme, hwnd(), u"COMBOBOX");
        return 0;
    default:
        return selfDrawnDefault(msg, wParam, lParam);
    }
}

// The period is read here once, when the window is created. Without an open ward m_period keeps
// its default value.
void CoCalendarCheckBox::create()
{
    ImmAssociateContext(hwnd(), nullptr);
    OpenControlTheme(m_theme, hwnd(), u"COMBOBOX");
    CoScheduleInterface* service = ctl::controlService();
    if (!service || !service->IsWardOpen())
        return;
    const CoSection* section = service->GetCurrentSection();
    const bool fourWeeks = section && section->GetRange() == CoSection::RangeFourWeeks;
    m_period = calendarPeriod(CoDate::FromPacked(service->GetBeginDate()), fourWeeks);
}

// The control sizes itself from the font: a cell is four digits wide and the text height plus 2
// high. With digits of 6 x 12 pixels a cell is 24 x 14, and the client area 7 * 24 + 1 by 7 * 14 +
// 1, so 169 x 99. The extra pixel holds the last grid line.
void CoCalendarCheckBox::setFont(HFONT font)
{
    if (!font)
        return;
    const SIZE zero{LONG(font->textWidth(QStringLiteral("0"))), font->metrics().tmHeight};
    m_cellWidth = 4 * int(zero.cx);
    m_cellHeight = int(zero.cy) + 2;
    LogFont lf = font->logFont();
    lf.lfWeight = FW_THIN;
    m_thin = Font(lf);
    lf.lfWeight = FW_BOLD;
    m_bold = Font(lf);
    m_fonts = true;
    RECT outer{0, 0, 7 * m_cellWidth + 1, (kRows + 1) * m_cellHeight + 1};
    // Turns the wanted client size into a window size, using the styles the window has now.
    AdjustWindowRectEx(&outer, DWORD(GetWindowLong(hwnd(), GWL_STYLE)), FALSE,
                       DWORD(GetWindowLong(hwnd(), GWL_EXSTYLE)));
    SetWindowPos(hwnd(), nullptr, 0, 0, rectWidth(outer), rectHeight(outer),
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

// Bit n of m_marks stands for the day n days after the first of the period, so a match on the
// third day sets bit 2, value 4.
void CoCalendarCheckBox::setWeekMask(WeekMask mask)
{
    // Cleared first, so the marks of an earlier mask disappear even when no ward is open.
    m_marks = 0;
    CoScheduleInterface* service = ctl::controlService();
    if (service && service->IsWardOpen()) {
        const int first = service->GetPeriodInfo(SPQ_FIRST);
        const int last = service->GetPeriodInfo(SPQ_LAST);
        // The limit of 32 keeps the shift within the 32 bits of m_marks; a larger shift would be
        // undefined.
        for (int day = first; day <= last && day - first < 32; ++day)
            if (const CoDateInfo* info = service->GetDayInfo(day); info && info->MatchesWeekMask(mask))
                m_marks |= std::uint32_t(1) << (day - first);
    }
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// The order of the tests sets the priority: grey outside the period, then the day's own colour,
// then the colour of column 0 or of a day of kind 0, then that of column 6, and last the normal
// text colour.
COLORREF CoCalendarCheckBox::dayColor(int cell, bool& inside) const
{
    inside = !m_period.start.IsEmpty() && cell >= m_period.firstCell && cell < m_period.endCell;
    if (!inside)
        return GetSysColor(COLOR_GRAYTEXT);
    CoScheduleInterface* service = ctl::controlService();
    const int column = cell % 7;
    // Turns the cell into a day index of the service: firstCell maps to the first day of the
    // period, the next cell to the day after it.
    const CoDateInfo* info =
        service ? service->GetDayInfo(service->GetPeriodInfo(SPQ_FIRST) + cell - m_period.firstCell)
                : nullptr;
    if (info && info->GetColor() != kNoColor)
        return info->GetColor();
    if (service && (column == 0 || (info && info->GetKind() == 0)))
        return service->GetDayColor(0);
    if (service && column == 6)
        return service->GetDayColor(1);
    return GetSysColor(COLOR_WINDOWTEXT);
}

void CoCalendarCheckBox::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    dc.fillRect(rc, GetSysColor(COLOR_WINDOW));
    const int w = m_cellWidth;
    const int h = m_cellHeight;
    const Pen grid(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    const Pen oldPen = dc.selectPen(grid);
    // One loop draws both directions because the calendar has seven columns and seven rows, the
    // heading and six weeks. A change of kRows needs separate loops.
    for (int k = 0; k <= 7; ++k) {
        dc.moveTo(k * w, 0);
        dc.lineTo(k * w, 7 * h);
        dc.moveTo(0, k * h);
        dc.lineTo(7 * w, k * h);
    }
    dc.selectPen(oldPen);
    dc.setBkMode(TRANSPARENT);
    const Font* thin = m_fonts ? &m_thin : nullptr;
    const Font* bold = m_fonts ? &m_bold : nullptr;
    CoScheduleInterface* service = ctl::controlService();
    for (int k = 0; k < 7; ++k) {
        RECT head{k * w, 0, k * w + w, h};
        COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
        if (service && k == 0)
            ink = service->GetDayColor(0);
        else if (service && k == 6)
            ink = service->GetDayColor(1);
        if (thin)
            dc.selectFont(*thin);
        dc.setTextColor(ink);
        dc.drawText(CoDate::WeekdayName(k, 0), &head, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Moves on one day with every cell, also outside the period, so the days before and after it
    // show their numbers in grey.
    CoDate date = m_period.firstShown;
    for (int o = 0; o < kRows * 7; ++o) {
        const int row = o / 7;
        const int column = o % 7;
        // Leaves out the grid lines: with cells 24 wide, column 0 covers the pixels 1 to 23
        // between the lines at 0 and 24.
        RECT cell{column * w + 1, (row + 1) * h + 1, column * w + w, (row + 1) * h + h};
        bool inside = false;
        const COLORREF ink = dayColor(o, inside);
        // The test of inside comes first, as it rules out a negative shift for the cells before
        // the period.
        const bool marked =
            inside && (o - m_period.firstCell) < 32 && (m_marks >> (o - m_period.firstCell) & 1u) != 0;
        if (marked) {
            // The cell is filled with the ink and then, one pixel smaller on each side, with the
            // window colour, which leaves a frame one pixel wide.
            dc.fillRect(cell, ink);
            InflateRect(&cell, -1, -1);
        }
        dc.fillRect(cell, GetSysColor(COLOR_WINDOW));
        if (!date.IsEmpty()) {
            if (const Font* f = marked ? bold : thin)
                dc.selectFont(*f);
            dc.setTextColor(ink);
            dc.drawText(QString::number(date.Day), &cell,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            date.Increment();
        }
    }
}

} // namespace week
