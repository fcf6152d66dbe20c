// The date control's layout and painting: the text areas side by side in the middle, the minus
// and plus buttons beside them, the weekday in its colour.
#include "core/controls/DateEdit.h"

#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Window.h"

#include <algorithm>

namespace date {

namespace {

// The greys, white and black read the same in either byte order, but a COLORREF keeps red in its
// low byte, so the two weekday colours go through RGB. kLightGrey and kDarkGrey double as keys:
// recolour looks for exactly these values, so buttonImages has to draw with them for the system
// colours to take effect.
constexpr COLORREF kLightGrey = 0xC0C0C0;
constexpr COLORREF kDarkGrey = 0x808080;
constexpr COLORREF kDateWhite = 0xFFFFFF;
constexpr COLORREF kDateBlack = 0x000000;
constexpr COLORREF kSunday = RGB(255, 0, 0);
constexpr COLORREF kSaturday = RGB(0, 0, 255);

// A plus or minus, its middle at (cx, cy).
void drawGlyph(Dc& dc, int cx, int cy, bool plus, COLORREF colour)
{
    // Rectangles exclude their right and bottom edges, so the bar covers nine columns (cx - 4 to
    // cx + 4) and two rows (cy - 1 and cy). The upright bar of the plus is the same shape turned.
    dc.fillRect({cx - 4, cy - 1, cx + 5, cy + 1}, colour);
    if (plus)
        dc.fillRect({cx - 1, cy - 4, cx + 1, cy + 5}, colour);
}

// Swaps the greys of the pictures for the face and shadow colours.
void recolour(Bitmap& images, COLORREF face, COLORREF shadow)
{
    // The pixel is read once and tested against both keys in one chain, so a face colour that
    // happens to equal kDarkGrey is not swapped a second time. White and black pixels stay as
    // drawn.
    for (int y = 0; y < images.height(); ++y) {
        for (int x = 0; x < images.width(); ++x) {
            const COLORREF c = images.pixel(x, y);
            if (c == kLightGrey)
                images.image().setPixel(x, y, toQRgb(face));
            else if (c == kDarkGrey)
                images.image().setPixel(x, y, toQRgb(shadow));
        }
    }
}

// Keeps the two picture strips in the state, tagged with the system colours they were made for,
// and rebuilds them when either colour has changed. The rebuild starts from buttonImages because
// recolour has already replaced the grey keys in the old strips.
void ensureImages(DateEditState& s)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    // Both strips are made together, so testing one for null is enough.
    if (!s.plusImages.isNull() && face == s.face && shadow == s.shadow)
        return;
    s.plusImages = buttonImages(true);
    s.minusImages = buttonImages(false);
    recolour(s.plusImages, face, shadow);
    recolour(s.minusImages, face, shadow);
    s.face = face;
    s.shadow = shadow;
}

// Draws one button either through the theme entries or from the cached strips. The rectangle and
// the pressed flag come from the state, so layout must have run before.
void drawButton(HWND hwnd, DateEditState& s, Dc& dc, int which)
{
    const RECT& r = which == Plus ? s.plus : s.minus;
    // layout gives the buttons zero width under DES_NOSPIN or DES_LOCKED.
    if (rectWidth(r) <= 0)
        return;
    const bool pressed = which == Plus ? s.plusPressed : s.minusPressed;
    const bool enabled = IsWindowEnabled(hwnd);
    // The entry may be unbound, so the pointer is tested before the call.
    if (themeApi().IsThemeActive && themeApi().IsThemeActive()) {
        // In the themed look minus is a left arrow and plus a right arrow. Pressed is tested
        // before disabled, as in the choice of picture below.
        UINT state = which == Plus ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT;
        if (pressed)
            state |= DFCS_PUSHED;
        else if (!enabled)
            state |= DFCS_INACTIVE;
        DrawThemedFrameControl(s.scrollTheme, &dc, r, DFC_SCROLL, state);
        return;
    }
    ensureImages(s);
    // Index into the strip made by buttonImages: 0 raised, 1 pressed, 2 disabled. A disabled
    // button copies from x = 2 * kButtonSize.
    const int image = pressed ? 1 : !enabled ? 2 : 0;
    Dc source;
    source.selectBitmap(which == Plus ? s.plusImages : s.minusImages);
    dc.bitBlt(r.left, r.top, kButtonSize, kButtonSize, &source, image * kButtonSize, 0, SRCCOPY);
}

void drawArea(Dc& dc, const RECT& area, const QString& text, UINT align)
{
    if (rectWidth(area) <= 0)
        return;
    // drawText takes a pointer it may write through, so it gets a copy and the stored area stays
    // as laid out. DT_VCENTER needs DT_SINGLELINE to work, and DT_NOCLIP lets a glyph wider than
    // its area show whole.
    RECT r = area;
    dc.drawText(text, &r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
}

} // namespace

// Draws three square pictures side by side: raised, pressed and disabled. The colours are the
// fixed ones from the top of the file; ensureImages swaps the greys afterwards.
Bitmap buttonImages(bool plus)
{
    Bitmap images(3 * kButtonSize, kButtonSize);
    Dc dc;
    dc.selectBitmap(images);
    for (int i = 0; i < 3; ++i) {
        const int x = i * kButtonSize;
        RECT r{x, 0, x + kButtonSize, kButtonSize};
        dc.fillRect(r, kLightGrey);
        const bool pressed = i == 1;
        // A raised button: white and black outside, light grey and dark grey inside; pressed, a
        // flat dark frame.
        if (pressed) {
            dc.frameRect(r, Brush(kDarkGrey));
        } else {
            // The white lines stop one pixel short, so the top right and bottom left corners
            // belong to the black lines. The dark grey lines lie one pixel further in, along the
            // bottom and right.
            dc.fillRect({r.left, r.top, r.right - 1, r.top + 1}, kDateWhite);
            dc.fillRect({r.left, r.top, r.left + 1, r.bottom - 1}, kDateWhite);
            dc.fillRect({r.left, r.bottom - 1, r.right, r.bottom}, kDateBlack);
            dc.fillRect({r.right - 1, r.top, r.right, r.bottom}, kDateBlack);
            dc.fillRect({r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, kDarkGrey);
            dc.fillRect({r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, kDarkGrey);
        }
        // The pressed glyph moves one pixel right and down, so the button seems to sink.
        const int cx = x + kButtonSize / 2 - 1 + (pressed ? 1 : 0),
                  cy = kButtonSize / 2 - 1 + (pressed ? 1 : 0);
        if (i == 2) {
            // The embossed look of a disabled glyph: a white copy one pixel lower and to the
            // right, then the grey one over it. In the other order the white would cover the grey.
            drawGlyph(dc, cx + 1, cy + 1, plus, kDateWhite);
            drawGlyph(dc, cx, cy, plus, kDarkGrey);
        } else {
            drawGlyph(dc, cx, cy, plus, kDateBlack);
        }
    }
    // Puts another bitmap into the Dc so that the strip is no longer selected when it is returned.
    dc.selectBitmap(Bitmap(1, 1, 1));
    return images;
}

RECT digitsRect(const DateEditState& s, int part)
{
    // Part numbers index this table, so its order is year, month, day. Out-of-range parts are
    // clamped: -1 gives the year digits, 5 the day digits.
    static constexpr Area kDigits[] = {YearDigits, MonthDigits, DayDigits};
    return s.areas[kDigits[std::clamp(part, 0, 2)]];
}

// Joins the areas of a part into one rectangle. A part hidden by its style has zero-width areas,
// so the result is an empty rectangle; a value other than Year or Month is taken as the day.
RECT partRect(const DateEditState& s, int part)
{
    RECT r{};
    switch (part) {
    case Year:
        // The digits count in: with the western year the prefix is empty, and a union with an
        // empty rectangle is the other one alone.
        UnionRect(&r, &s.areas[Prefix], &s.areas[YearDigits]);
        UnionRect(&r, &r, &s.areas[YearMark]);
        break;
    case Month:
        UnionRect(&r, &s.areas[MonthDigits], &s.areas[MonthMark]);
        break;
    default:
        UnionRect(&r, &s.areas[DayDigits], &s.areas[DayMark]);
        break;
    }
    return r;
}

RECT weekdayRect(const DateEditState& s)
{
    return s.areas[Weekday];
}

// Computes the rectangles that paint, partRect, digitsRect and weekdayRect read from the state.
// They depend on the font, the style and the client size, so it has to run again after a change to
// one of these.
void layout(HWND hwnd, DateEditState& s)
{
    Dc measure;
    if (s.font)
        measure.selectFont(*s.font);
    // The width of one "0" is the unit for the whole row, so the areas do not shift with the date
    // shown.
    const SIZE zero = measure.textExtent(QStringLiteral("0"));
    const int w = zero.cx, h = zero.cy;
    s.charWidth = w;
    s.charHeight = h;
    const DWORD st = s.style;
    const bool year = !(st & DES_NOYEAR), month = !(st & DES_NOMONTH), day = !(st & DES_NODAY);
    const bool western = st & DES_WESTERNYEAR;
    // Listed in the order of the area indices, because the loop below uses the position as the
    // index. With everything shown the widths add up to 20 characters, or 18 with the western
    // year, which has no prefix but two more digits.
    const int widths[AreaCount] = {
        year && !western ? 4 * w : 0,
        year ? (western ? 4 : 2) * w : 0,
        year ? 2 * w : 0,
        month ? 2 * w : 0,
        month ? 2 * w : 0,
        day ? 2 * w : 0,
        day ? 2 * w : 0,
        (st & DES_NOWEEKDAY) ? 0 : 4 * w,
    };
    int total = 0;
    for (int width : widths)
        total += width;
    RECT rc{};
    GetClientRect(hwnd, &rc);
    // Centres the row: a total of 160 in a client width of 200 starts at 20. A row wider than the
    // client area starts at a negative x and is cut on both sides.
    int x = (rectWidth(rc) - total) / 2;
    const int top = (rectHeight(rc) - h) / 2;
    for (int a = 0; a < AreaCount; ++a) {
        // Hidden areas get a position too, with zero width. The left of Prefix and the right of
        // Weekday are therefore the ends of the row, whatever the style hides.
        s.areas[a] = {x, top, x + widths[a], top + h};
        x += widths[a];
    }
    const bool buttons = !(st & DES_NOSPIN) && !(st & DES_LOCKED);
    const int bw = buttons ? kButtonSize : 0;
    const int by = (rectHeight(rc) - kButtonSize) / 2;
    // The buttons stand one character width away from the ends of the row. Without buttons bw is 0
    // and both rectangles are empty, which drawButton and the update test in paint rely on.
    const int minusRight = s.areas[Prefix].left - w;
    s.minus = {minusRight - bw, by, minusRight, by + kButtonSize};
    const int plusLeft = s.areas[Weekday].right + w;
    s.plus = {plusLeft, by, plusLeft + bw, by + kButtonSize};
}

void paint(HWND hwnd, DateEditState& s, Dc& dc, const RECT& update)
{
    // The parent gets the Dc before anything is drawn, so the colours it sets there apply to the
    // texts below. The brush it may return is not used.
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(hwnd));
    RECT rc;
    GetClientRect(hwnd, &rc);
    DrawThemedEdge(s.editTheme, &dc, rc);
    if (s.font)
        dc.selectFont(*s.font);
    dc.setBkMode(TRANSPARENT);
    const CoDate& d = s.date;
    // An empty date still shows the year, month and day marks, but no digits and no weekday.
    const bool shown = !d.IsEmpty();
    const DWORD st = s.style;
    if (!(st & DES_NOYEAR)) {
        if ((st & DES_WESTERNYEAR) && shown)
            drawArea(dc, s.areas[YearDigits], QString::asprintf("%4d", int(d.Year)), DT_RIGHT);
        drawArea(dc, s.areas[YearMark], QStringLiteral("年"), DT_CENTER);
    }
    if (!(st & DES_NOMONTH)) {
        // The format pads to two places, so March is " 3" and the right edge stays put between one
        // and two digits.
        if (shown)
            drawArea(dc, s.areas[MonthDigits], QString::asprintf("%2d", int(d.Month)), DT_RIGHT);
        drawArea(dc, s.areas[MonthMark], QStringLiteral("月"), DT_CENTER);
    }
    if (!(st & DES_NODAY)) {
        if (shown)
            drawArea(dc, s.areas[DayDigits], QString::asprintf("%2d", int(d.Day)), DT_RIGHT);
        drawArea(dc, s.areas[DayMark], QStringLiteral("日"), DT_CENTER);
    }
    if (shown) {
        const int weekday = d.GetWeekday();
        // Weekday 0 is Sunday and 6 is Saturday. The colour is set after the other texts are
        // drawn, so it reaches the weekday alone; with DES_NOWEEKCOLOR the weekday keeps the
        // colour of the digits.
        if (!(st & DES_NOWEEKCOLOR))
            dc.setTextColor(weekday == 0 ? kSunday : weekday == 6 ? kSaturday : kDateBlack);
        if (!(st & DES_NOWEEKDAY))
            drawArea(dc, s.areas[Weekday], QStringLiteral("(%1)").arg(CoDate::WeekdayName(weekday, 0)),
                     DT_CENTER);
    }
    if (locked(s))
        return;
    RECT meets;
    // Buttons outside the update rectangle are skipped, and so are empty ones, since an empty
    // rectangle intersects nothing.
    if (IntersectRect(&meets, &update, &s.minus))
        drawButton(hwnd, s, dc, Minus);
    if (IntersectRect(&meets, &update, &s.plus))
        drawButton(hwnd, s, dc, Plus);
}

} // namespace date
