// The date control's procedure: its messages, the keys and buttons that step the date within its
// limits, focus and caret, and the registration of its class.
#include "core/controls/DateEdit.h"

#include "core/controls/ControlClass.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Beep.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"

#include <QLoggingCategory>

#include <memory>

// The threshold is warning, so the debug line about unknown messages stays silent unless the
// category is switched on.
Q_LOGGING_CATEGORY(lcDateEdit, "dorvane.dateedit", QtWarningMsg)

namespace date {

namespace {

// Null before create has stored the block and after destroy has cleared it.
DateEditState* stateOf(HWND hwnd)
{
    return reinterpret_cast<DateEditState*>(GetWindowLongPtr(hwnd, 0));
}

CoDate given(LPARAM lParam)
{
    return CoDate::FromPacked(PackedDate(lParam));
}

// An empty limit does not restrict anything on its side.
bool outsideLimits(const DateEditState& s, const CoDate& d)
{
    return (!s.maxDate.IsEmpty() && d.IsAfter(s.maxDate)) || (!s.minDate.IsEmpty() && d.IsBefore(s.minDate));
}

// The parent handles the report before this returns and may destroy the control, which frees the
// state. Callers that go on afterwards test IsWindow first.
void report(HWND hwnd, WORD code)
{
    if (GetParent(hwnd))
        sendCommand(hwnd, code);
}

// The caret is a block covering the current part's digits, so it is made anew whenever the part,
// font or layout changes. Without focus or when locked nothing happens, which lets callers call
// this freely.
void placeCaret(HWND hwnd, const DateEditState& s)
{
    if (!s.focused || locked(s))
        return;
    const RECT r = digitsRect(s, s.part);
    DestroyCaret();
    CreateCaret(hwnd, nullptr, rectWidth(r), rectHeight(r));
    SetCaretPos(r.left, r.top);
    ShowCaret(hwnd);
}

void invalidate(HWND hwnd, const RECT& r)
{
    InvalidateRect(hwnd, &r, TRUE);
}

// One step of the current part; back for Up and the minus button.
void step(HWND hwnd, DateEditState& s, bool forward)
{
    const CoDate old = s.date;
    CoDate next;
    switch (s.part) {
    case Year:
        next = forward ? old.NextYear() : old.PrevYear();
        break;
    case Month:
        next = forward ? old.NextMonth() : old.PrevMonth();
        break;
    default:
        next = forward ? old.NextDay() : old.PrevDay();
        break;
    }
    // A step past a limit is refused, not shortened: with a maximum of 1 January 2025, a year step
    // from 20 May 2024 would give 20 May 2025, so it beeps and the date stays.
    if (outsideLimits(s, next)) {
        MessageBeep(0);
        return;
    }
    if (next == old)
        return; // an empty date stays empty
    // Stored before the first report, so a parent that asks for the date while handling DEN_UPDATE
    // gets the new one, though the window still shows the old.
    s.date = next;
    const bool notify = s.style & DES_NOTIFY;
    if (notify)
        report(hwnd, DEN_UPDATE);
    if (!IsWindow(hwnd))
        return;
    // Only the areas whose value changed are redrawn: a day step from 31 January to 1 February
    // touches month, day and weekday but not the year.
    if (next.Year != old.Year)
        invalidate(hwnd, partRect(s, Year));
    if (next.Month != old.Month)
        invalidate(hwnd, partRect(s, Month));
    if (next.Day != old.Day)
        invalidate(hwnd, partRect(s, Day));
    if (next.GetWeekday() != old.GetWeekday() || old.IsEmpty())
        invalidate(hwnd, weekdayRect(s));
    UpdateWindow(hwnd);
    if (!notify)
        return;
    report(hwnd, DEN_CHANGE);
    // Both tables are indexed by the part, so their order must follow Year, Month, Day. A forward
    // step of the day sends DEN_DAYNEXT, a backward one DEN_DAYSPIN.
    static constexpr WORD kNext[] = {DEN_YEARNEXT, DEN_MONTHNEXT, DEN_DAYNEXT};
    static constexpr WORD kBack[] = {DEN_YEARSPIN, DEN_MONTHSPIN, DEN_DAYSPIN};
    if (IsWindow(hwnd))
        report(hwnd, forward ? kNext[s.part] : kBack[s.part]);
}

// A part that cannot be selected leaves the selection where it is. The arrow keys therefore stop
// in front of a fixed month and do not jump from day to year.
void selectPart(HWND hwnd, DateEditState& s, int part)
{
    if (part == s.part || !selectable(s.style, part))
        return;
    s.part = part;
    placeCaret(hwnd, s);
}

void keyDown(HWND hwnd, DateEditState& s, UINT vk)
{
    switch (vk) {
    case VK_LEFT:
        if (s.part > Year)
            selectPart(hwnd, s, s.part - 1);
        break;
    case VK_RIGHT:
        if (s.part < Day)
            selectPart(hwnd, s, s.part + 1);
        break;
    case VK_DOWN:
        step(hwnd, s, true);
        break;
    case VK_UP:
        step(hwnd, s, false);
        break;
    default:
        break;
    }
}

void setButtonPressed(HWND hwnd, DateEditState& s, int which, bool pressed)
{
    bool& flag = which == Plus ? s.plusPressed : s.minusPressed;
    if (flag == pressed)
        return;
    flag = pressed;
    invalidate(hwnd, which == Plus ? s.plus : s.minus);
}

// Ends the hold of a button: capture, pictures and timer.
void release(HWND hwnd, DateEditState& s)
{
    // Remembered because held is cleared first. ReleaseCapture brings WM_CAPTURECHANGED back into
    // the procedure at once, and with held already None that message does not start a second
    // release.
    const bool holding = s.held != None;
    s.held = None;
    if (s.timer != NoTimer)
        KillTimer(hwnd, std::exchange(s.timer, NoTimer));
    setButtonPressed(hwnd, s, Plus, false);
    setButtonPressed(hwnd, s, Minus, false);
    if (holding && GetCapture() == hwnd)
        ReleaseCapture();
}

void leftDown(HWND hwnd, DateEditState& s, POINT p)
{
    // Taking the focus reports to the parent, which may destroy the window.
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
        if (!IsWindow(hwnd))
            return;
    }
    // Tests a run of neighbouring areas, relying on the order of the Area values: DayDigits to
    // Weekday also covers the day mark, so a click on the weekday selects the day.
    const auto inside = [&](int from, int to) {
        for (int a = from; a <= to; ++a)
            if (PtInRect(&s.areas[a], p))
                return true;
        return false;
    };
    if (inside(DayDigits, Weekday)) {
        selectPart(hwnd, s, Day);
        return;
    }
    if (inside(MonthDigits, MonthMark)) {
        selectPart(hwnd, s, Month);
        return;
    }
    if (inside(Prefix, YearMark)) {
        selectPart(hwnd, s, Year);
        return;
    }
    if (locked(s))
        return;
    const int which = PtInRect(&s.plus, p) ? Plus : PtInRect(&s.minus, p) ? Minus : None;
    if (which == None)
        return;
    // With the mouse captured, the button-up arrives even if the pointer has left the control, and
    // the hold can end.
    SetCapture(hwnd);
    s.held = which;
    setButtonPressed(hwnd, s, which, true);
    UpdateWindow(hwnd);
    step(hwnd, s, which == Plus);
    // The step's reports may have destroyed the window or ended the hold, for example when the
    // parent took the mouse. Starting the timer then would leave it running with no button held.
    if (IsWindow(hwnd) && s.held == which) {
        s.timer = FirstDelay;
        SetTimer(hwnd, FirstDelay, kFirstDelay);
    }
}

void mouseMove(HWND hwnd, DateEditState& s, POINT p)
{
    if (s.held == None)
        return;
    const RECT& r = s.held == Plus ? s.plus : s.minus;
    // The hold survives leaving the button; only the pressed picture follows the pointer, and with
    // it the repeats.
    setButtonPressed(hwnd, s, s.held, PtInRect(&r, p) != 0);
}

void timer(HWND hwnd, DateEditState& s, UINT_PTR id)
{
    if (id != FirstDelay && id != Repeat)
        return;
    // The long first wait gives way to the shorter interval. With 1000 and 500 ms, a button held
    // for 2.2 seconds steps at the press and after 1.0, 1.5 and 2.0 seconds. The timers change
    // over before the step, because the step may destroy the window.
    if (id == FirstDelay) {
        KillTimer(hwnd, FirstDelay);
        s.timer = Repeat;
        SetTimer(hwnd, Repeat, kRepeatDelay);
    }
    // A held button that the pointer left pauses the repeats.
    if (s.held == Plus ? s.plusPressed : s.held == Minus ? s.minusPressed : false)
        step(hwnd, s, s.held == Plus);
}

void focus(HWND hwnd, DateEditState& s, bool gained)
{
    if (gained) {
        // The parent hears of the focus before the state changes, so the window must be checked
        // before the state is touched.
        report(hwnd, DEN_SETFOCUS);
        if (!IsWindow(hwnd))
            return;
        s.focused = true;
        placeCaret(hwnd, s);
        return;
    }
    // The hold and caret are cleaned up before the report, since the state may be gone once the
    // parent has handled it.
    s.focused = false;
    release(hwnd, s);
    if (!locked(s))
        DestroyCaret();
    report(hwnd, DEN_KILLFOCUS);
}

LRESULT setStyle(HWND hwnd, DateEditState& s, DWORD low)
{
    // Taken under the old style, because afterwards it can no longer be told whether there is a
    // caret to destroy.
    const bool hadCaret = s.focused && !locked(s);
    s.style = (s.style & 0xFFFF0000u) | (low & 0xFFFFu);
    // The new style may have fixed or hidden the current part, so the selection starts over; this
    // may also add DES_LOCKED, which the caret test below must see.
    resetPart(s);
    layout(hwnd, s);
    if (s.focused && !locked(s))
        placeCaret(hwnd, s);
    else if (hadCaret)
        DestroyCaret();
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

// The limit is a reference to the state's minDate or maxDate. A date beyond the new limit moves
// onto it without a report: 3 March becomes 10 March when 10 March is set as the minimum. An empty
// value removes the limit and leaves the date alone.
LRESULT setLimit(HWND hwnd, DateEditState& s, CoDate& limit, const CoDate& value, bool isMin)
{
    limit = value;
    if (!s.date.IsEmpty() && !value.IsEmpty() && (isMin ? s.date.IsBefore(value) : s.date.IsAfter(value))) {
        s.date = value;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return 1;
}

LRESULT idealSize(const DateEditState& s)
{
    RECT all = s.areas[0];
    for (const RECT& r : s.areas)
        UnionRect(&all, &all, &r);
    // A button without width is not shown and does not count towards the size.
    if (rectWidth(s.plus) > 0)
        UnionRect(&all, &all, &s.plus);
    if (rectWidth(s.minus) > 0)
        UnionRect(&all, &all, &s.minus);
    // Adds a margin of half a character at each side and a quarter of the height above and below.
    // With characters of 8 x 16, contents of 100 x 16 give 108 x 24, returned with the width in
    // the low word.
    InflateRect(&all, s.charWidth / 2, s.charHeight / 4);
    return LRESULT(MAKELONG(WORD(rectWidth(all)), WORD(rectHeight(all))));
}

void eraseBackground(HWND hwnd, Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The parent chooses the brush; if it returns null, nothing is filled. The class brush serves
    // only a window without a parent.
    HBRUSH brush = nullptr;
    if (HWND parent = GetParent(hwnd))
        brush = reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&dc),
                                                     reinterpret_cast<LPARAM>(hwnd)));
    else if (WNDCLASS wc; GetClassInfo(nullptr, kDateEditClassName, &wc))
        brush = wc.hbrBackground;
    if (brush)
        dc.fillRect(rc, *brush);
}

LRESULT create(HWND hwnd, const CREATESTRUCT* cs)
{
    auto state = std::make_unique<DateEditState>();
    // Only the low half holds the control's own style bits; the high half holds general window
    // styles.
    state->style = DWORD(cs ? cs->style : GetWindowLong(hwnd, GWL_STYLE)) & 0xFFFFu;
    state->font = stockFont(SYSTEM_FONT);
    resetPart(*state);
    OpenControlTheme(state->editTheme, hwnd, u"edit");
    OpenControlTheme(state->scrollTheme, hwnd, u"SCROLLBAR");
    // From here the window's extra bytes own the block, until destroy takes it back.
    DateEditState* s = state.release();
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
    layout(hwnd, *s);
    return 0;
}

void destroy(HWND hwnd)
{
    std::unique_ptr<DateEditState> state(stateOf(hwnd));
    // Cleared before the capture is released, so messages sent during the clean-up find no state
    // and go to DefWindowProc. The block itself lives until this function returns.
    SetWindowLongPtr(hwnd, 0, 0);
    if (!state)
        return;
    if (state->timer != NoTimer)
        KillTimer(hwnd, state->timer);
    if (state->held != None && GetCapture() == hwnd)
        ReleaseCapture();
    CloseControlTheme(state->editTheme);
    CloseControlTheme(state->scrollTheme);
}

} // namespace

bool selectable(DWORD style, int part)
{
    static constexpr DWORD kFixed[] = {DES_FIXYEAR, DES_FIXMONTH, DES_FIXDAY};
    static constexpr DWORD kHidden[] = {DES_NOYEAR, DES_NOMONTH, DES_NODAY};
    // The range test comes first because it guards the indexing of the two tables.
    return part >= Year && part <= Day && !(style & (kFixed[part] | kHidden[part]));
}

// Prefers the day, then the month. The year is the fallback even when it cannot be selected, so
// the part stays a valid index.
void resetPart(DateEditState& s)
{
    if (selectable(s.style, Day)) {
        s.part = Day;
    } else if (selectable(s.style, Month)) {
        s.part = Month;
    } else {
        s.part = Year;
        if (!selectable(s.style, Year))
            s.style |= DES_LOCKED;
    }
}

bool locked(const DateEditState& s)
{
    return s.style & DES_LOCKED;
}

} // namespace date

plat::LRESULT DateEditWndProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam)
{
    using namespace date;
    if (msg == WM_CREATE)
        return create(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    // Messages before WM_CREATE and after WM_DESTROY find no block and get the default handling.
    DateEditState* s = stateOf(hwnd);
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Worked out for every message, but meaningful only for the mouse messages that use it.
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case DEM_GETIDEALSIZE:
        return idealSize(*s);
    case DEM_GETDATE:
        return LRESULT(s->date.Pack());
    case DEM_SETDATE: {
        const CoDate d = given(lParam);
        // An empty date is accepted whatever the limits. A refused date returns 0 and leaves the
        // old one; neither outcome is reported to the parent.
        if (!d.IsEmpty() && outsideLimits(*s, d))
            return 0;
        s->date = d;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 1;
    }
    case DEM_SETMINDATE:
        return setLimit(hwnd, *s, s->minDate, given(lParam), true);
    case DEM_SETMAXDATE:
        return setLimit(hwnd, *s, s->maxDate, given(lParam), false);
    case DEM_GETMINDATE:
        return LRESULT(s->minDate.Pack());
    case DEM_GETMAXDATE:
        return LRESULT(s->maxDate.Pack());
    case DEM_SETSTYLE:
        return setStyle(hwnd, *s, DWORD(lParam));
    case DEM_GETSTYLE:
        return LRESULT(s->style);
    case WM_DESTROY:
        destroy(hwnd);
        return 0;
    case WM_SETFONT:
        // The font is borrowed: destroy does not delete it, so the sender must keep it alive. A
        // null handle brings back the system font.
        s->font = wParam ? reinterpret_cast<HFONT>(wParam) : stockFont(SYSTEM_FONT);
        layout(hwnd, *s);
        // The layout may have moved or resized the digits the caret covers.
        placeCaret(hwnd, *s);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_MOUSEACTIVATE:
        SetFocus(hwnd);
        return MA_ACTIVATE;
    case WM_SIZE:
        layout(hwnd, *s);
        placeCaret(hwnd, *s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        if (auto* dc = reinterpret_cast<HDC>(wParam))
            eraseBackground(hwnd, *dc);
        return 1;
    case WM_PAINT: {
        PaintDc pdc(hwnd);
        if (pdc.dc())
            paint(hwnd, *s, *pdc.dc(), pdc.ps().rcPaint);
        return 0;
    }
    case WM_PRINTCLIENT:
        if (auto* dc = reinterpret_cast<HDC>(wParam)) {
            // Printing has no update region, so the background and the whole client area are drawn
            // into the given context.
            RECT rc;
            GetClientRect(hwnd, &rc);
            eraseBackground(hwnd, *dc);
            paint(hwnd, *s, *dc, rc);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focus(hwnd, *s, msg == WM_SETFOCUS);
        return 0;
    case WM_KEYDOWN:
        keyDown(hwnd, *s, UINT(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        leftDown(hwnd, *s, p);
        return 0;
    case WM_MOUSEMOVE:
        mouseMove(hwnd, *s, p);
        return 0;
    case WM_LBUTTONUP:
        release(hwnd, *s);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the hold ends as a release would end it.
        if (s->held != None && reinterpret_cast<HWND>(lParam) != hwnd)
            release(hwnd, *s);
        return 0;
    case WM_TIMER:
        timer(hwnd, *s, UINT_PTR(wParam));
        return 0;
    default:
        if (msg >= WM_USER && msg < WM_USER + 0x100)
            qCDebug(lcDateEdit) << "unknown date control message" << Qt::hex << msg;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

BOOL RegisterDateEditClass()
{
    using namespace plat;
    const HINSTANCE instance = ctl::coreInstance();
    WNDCLASS existing;
    // A registration left under this name would make the new one fail.
    if (GetClassInfo(instance, kDateEditClassName, &existing))
        UnregisterClass(kDateEditClassName, instance);
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DateEditWndProc;
    // Room for the one pointer that stateOf reads at offset 0. The bytes start as zero, which is
    // how a window without a state block is recognised.
    wc.cbWndExtra = int(sizeof(void*));
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = kDateEditClassName;
    return RegisterClass(&wc) != 0 ? 1 : 0;
}
