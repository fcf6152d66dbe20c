/*
 * Draws bevelled edges, button faces, glyphs, etched text and the focus rectangle on a device
 * context, taking its colours from GetSysColor. DrawFrameControl picks a painter from the type and
 * state bits. The check box, push button and scroll button painters get their borders from
 * DrawEdge, which nests up to two rings made by drawRing, and the caption button starts from a
 * scroll button's face. Painting runs from back to front, so later fills cover earlier ones. The
 * one thing kept between calls is the dither brush of the mixed check box.
 */
#include "platform/graphics/Edges.h"

#include "platform/graphics/SysColors.h"

#include <algorithm>

namespace plat {

namespace {

// Covers x0 up to but not including x1; an empty or reversed span draws nothing, so callers can
// pass computed ends without checking them.
void hline(Dc& dc, int x0, int x1, int y, COLORREF c)
{
    if (x1 > x0)
        dc.fillRect(RECT{x0, y, x1, y + 1}, c);
}

void vline(Dc& dc, int x, int y0, int y1, COLORREF c)
{
    if (y1 > y0)
        dc.fillRect(RECT{x, y0, x + 1, y1}, c);
}

// One border ring inside `r` on the chosen sides; returns the rectangle inside it.
RECT drawRing(Dc& dc, RECT r, UINT flags, COLORREF topLeft, COLORREF bottomRight)
{
    // A ring that used up the rectangle leaves a width or height of zero or less, and the next
    // ring then stops here.
    if (rectWidth(r) <= 0 || rectHeight(r) <= 0)
        return r;
    const bool left = flags & BF_LEFT, top = flags & BF_TOP, right = flags & BF_RIGHT,
               bottom = flags & BF_BOTTOM;
    // The bottom and right lines run the full length and the top and left ones stop short of them.
    // For {0, 0, 10, 10} with four sides, the bottom covers x 0 to 9 at y 9, the top covers x 0 to
    // 8 at y 0, and {1, 1, 9, 9} is returned.
    if (bottom)
        hline(dc, r.left, r.right, r.bottom - 1, bottomRight);
    if (right)
        vline(dc, r.right - 1, r.top, r.bottom, bottomRight);
    // Without a right side there is no corner pixel to leave free, so the top line runs to the
    // end.
    if (top)
        hline(dc, r.left, right ? r.right - 1 : r.right, r.top, topLeft);
    if (left)
        vline(dc, r.left, r.top, bottom ? r.bottom - 1 : r.bottom, topLeft);
    // Sides that were not drawn keep their coordinate, so the next ring or the fill reaches the
    // outer edge there.
    if (left)
        ++r.left;
    if (top)
        ++r.top;
    if (right)
        --r.right;
    if (bottom)
        --r.bottom;
    return r;
}

} // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags)
{
    if (!dc || !rect)
        return FALSE;
    // Work on a copy, because the caller's rectangle may change only with BF_ADJUST.
    RECT r = *rect;
    const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
    COLORREF outerTL = 0, outerBR = 0, innerTL = 0, innerBR = 0;
    // BF_MONO wins over BF_FLAT, and both win over BF_SOFT, which matters only for the shaded
    // colours.
    if (flags & BF_MONO) {
        outerTL = outerBR = GetSysColor(COLOR_WINDOWFRAME);
        innerTL = innerBR = GetSysColor(COLOR_WINDOW);
    } else if (flags & BF_FLAT) {
        outerTL = outerBR = GetSysColor(COLOR_3DSHADOW);
        innerTL = innerBR = GetSysColor(COLOR_3DFACE);
    } else {
        const bool soft = flags & BF_SOFT;
        // The raised bit is tested first, so a ring given both raised and sunken bits is drawn
        // raised.
        if (outer & BDR_RAISEDOUTER) {
            outerTL = GetSysColor(soft ? COLOR_3DHILIGHT : COLOR_3DLIGHT);
            outerBR = GetSysColor(COLOR_3DDKSHADOW);
        } else {
            outerTL = GetSysColor(soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW);
            outerBR = GetSysColor(COLOR_3DHILIGHT);
        }
        if (inner & BDR_RAISEDINNER) {
            innerTL = GetSysColor(soft ? COLOR_3DLIGHT : COLOR_3DHILIGHT);
            innerBR = GetSysColor(COLOR_3DSHADOW);
        } else {
            innerTL = GetSysColor(soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW);
            innerBR = GetSysColor(COLOR_3DLIGHT);
        }
    }
    // The inner ring goes inside what the outer one left; without an outer ring it lies on the
    // rectangle's own border.
    if (outer)
        r = drawRing(*dc, r, flags, outerTL, outerBR);
    if (inner)
        r = drawRing(*dc, r, flags, innerTL, innerBR);
    // The fill comes after the rings and covers just the space they left, so it cannot overwrite
    // them.
    if (flags & BF_MIDDLE)
        dc->fillRect(r, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

namespace {

// The check mark: seven columns of three pixels, down for three columns and up for four.
void drawCheckMark(Dc& dc, int x, int y, COLORREF c)
{
    // Top offset of each column. Column 2 covers rows 4 to 6 and column 6 covers rows 0 to 2, so
    // the mark fills a square of 7 by 7 pixels, the 7 that drawCheckBox centres with.
    static const int tops[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i)
        vline(dc, x + i, y + tops[i], y + tops[i] + 3, c);
}

void drawCheckBox(Dc& dc, const RECT& rc, UINT state)
{
    // The box shrinks to fit a small rectangle but never grows past kCheckBoxSize. A side of 4
    // would be used up by the two rings of the sunken edge, so nothing is drawn from there down.
    const int side = std::min({kCheckBoxSize, int(rectWidth(rc)), int(rectHeight(rc))});
    if (side <= 4)
        return;
    // Centred with the odd pixel going right and below: in a 20 by 16 rectangle a box of 13 starts
    // 3 from the left and 1 from the top.
    RECT box{rc.left + (rectWidth(rc) - side) / 2, rc.top + (rectHeight(rc) - side) / 2, 0, 0};
    box.right = box.left + side;
    box.bottom = box.top + side;
    const bool mixed = state & DFCS_BUTTON3STATE;
    // BF_ADJUST leaves `box` as the interior for the face and the mark. A side of 13 becomes 11
    // after the single mono ring and 9 after the two sunken ones.
    if (state & (DFCS_FLAT | DFCS_MONO))
        DrawEdge(&dc, &box, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | BF_MONO);
    else
        DrawEdge(&dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (mixed) {
        // The mixed state: a dithered face with a grey mark.
        static const Brush dither = [] {
            Bitmap b(2, 2);
            b.image().setPixel(0, 0, toQRgb(GetSysColor(COLOR_3DHILIGHT)));
            b.image().setPixel(1, 1, toQRgb(GetSysColor(COLOR_3DHILIGHT)));
            b.image().setPixel(1, 0, toQRgb(GetSysColor(COLOR_3DFACE)));
            b.image().setPixel(0, 1, toQRgb(GetSysColor(COLOR_3DFACE)));
            return Brush::pattern(b);
        }();
        dc.fillRect(box, dither);
    } else {
        const bool face = state & (DFCS_PUSHED | DFCS_INACTIVE);
        dc.fillRect(box, GetSysColor(face ? COLOR_3DFACE : COLOR_WINDOW));
    }
    if ((state & DFCS_CHECKED) || mixed) {
        const COLORREF c =
            (mixed || (state & DFCS_INACTIVE)) ? GetSysColor(COLOR_3DSHADOW) : GetSysColor(COLOR_WINDOWTEXT);
        drawCheckMark(dc, box.left + (rectWidth(box) - 7) / 2, box.top + (rectHeight(box) - 7) / 2, c);
    }
}

void drawRadio(Dc& dc, const RECT& rc, UINT state)
{
    // One pixel smaller than a check box, so 12 where there is room.
    const int side = std::min({kCheckBoxSize - 1, int(rectWidth(rc)), int(rectHeight(rc))});
    if (side <= 4)
        return;
    const int l = rc.left + (rectWidth(rc) - side) / 2, t = rc.top + (rectHeight(rc) - side) / 2;
    Dc& d = dc;
    // The null pen keeps outlines out of the way, so the rim comes from the overlapping fills
    // alone. The old pen and brush are held to be put back at the end.
    const Pen oldPen = d.selectPen(Pen(PS_NULL, 1, 0));
    const Brush oldBrush = d.selectBrush(Brush(GetSysColor(COLOR_3DSHADOW)));
    d.ellipse(l, t, l + side + 1, t + side + 1);
    d.selectBrush(Brush(GetSysColor(COLOR_3DHILIGHT)));
    // The highlight disc starts one pixel further right and down, which leaves a shadow crescent
    // at the top left. The face disc after it leaves a highlight crescent at the bottom right.
    d.ellipse(l + 1, t + 1, l + side + 1, t + side + 1);
    const bool face = state & (DFCS_PUSHED | DFCS_INACTIVE);
    d.selectBrush(Brush(GetSysColor(face ? COLOR_3DFACE : COLOR_WINDOW)));
    d.ellipse(l + 1, t + 1, l + side, t + side);
    if (state & DFCS_CHECKED) {
        d.selectBrush(Brush(GetSysColor((state & DFCS_INACTIVE) ? COLOR_3DSHADOW : COLOR_WINDOWTEXT)));
        // The dot's bounds are five units wide around the middle: with a side of 12, c is 6 and
        // they run from 4 to 9.
        const int c = side / 2;
        d.ellipse(l + c - 2, t + c - 2, l + c + 3, t + c + 3);
    }
    d.selectBrush(oldBrush);
    d.selectPen(oldPen);
}

void drawPushButton(Dc& dc, RECT rc, UINT state)
{
    // `rc` is a copy, so shrinking it for the inner line does not reach the caller.
    if (state & DFCS_PUSHED) {
        // Pressed: a dark frame around a flat shadow line, as a pressed default button looks.
        dc.frameRect(rc, Brush(GetSysColor(COLOR_WINDOWFRAME)));
        InflateRect(&rc, -1, -1);
        DrawEdge(&dc, &rc, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE);
    } else {
        DrawEdge(&dc, &rc, EDGE_RAISED, BF_RECT | BF_MIDDLE | ((state & DFCS_FLAT) ? BF_FLAT : 0));
    }
}

// A filled triangle pointing in one of four directions, centred in the rectangle.
void drawArrow(Dc& dc, const RECT& r, UINT kind, COLORREF c)
{
    const int side = std::min(rectWidth(r), rectHeight(r));
    // A 16 by 16 button gives k = 3, so four rows with a base 7 wide. The minimum of 1 keeps a
    // two-row arrow in very small buttons.
    const int k = std::max(1, (side - 4) / 4); // rows after the tip; the base is 2k+1 wide
    const int cx = r.left + (rectWidth(r) - 1) / 2, cy = r.top + (rectHeight(r) - 1) / 2;
    for (int i = 0; i <= k; ++i) {
        const int half = k - i; // row i from the base
        switch (kind) {
        // Here i = 0 is the base, placed lowest, and the rows rise to the tip. With k = 3 the base
        // is at cy + 2 and the tip at cy - 1; the down arrow runs the other way.
        case DFCS_SCROLLUP:
            hline(dc, cx - half, cx + half + 1, cy - k / 2 + (k - i), c);
            break;
        case DFCS_SCROLLDOWN:
        case DFCS_SCROLLCOMBOBOX:
            hline(dc, cx - half, cx + half + 1, cy - k / 2 + i, c);
            break;
        case DFCS_SCROLLLEFT:
            vline(dc, cx - k / 2 + (k - i), cy - half, cy + half + 1, c);
            break;
        case DFCS_SCROLLRIGHT:
            vline(dc, cx - k / 2 + i, cy - half, cy + half + 1, c);
            break;
        default:
            break;
        }
    }
}

void drawScrollButton(Dc& dc, RECT rc, UINT state)
{
    // The low byte holds the arrow kind and the higher bits the state. An unknown kind draws
    // nothing, not even the face.
    const UINT kind = state & 0xFF;
    if (kind != DFCS_SCROLLUP && kind != DFCS_SCROLLDOWN && kind != DFCS_SCROLLLEFT &&
        kind != DFCS_SCROLLRIGHT && kind != DFCS_SCROLLCOMBOBOX)
        return;
    if (state & DFCS_PUSHED)
        DrawEdge(&dc, &rc, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE);
    else
        DrawEdge(&dc, &rc, EDGE_RAISED, BF_RECT | BF_MIDDLE | ((state & DFCS_FLAT) ? BF_FLAT : 0));
    RECT glyph = rc;
    if (state & DFCS_PUSHED)
        OffsetRect(&glyph, 1, 1);
    // The highlight copy must come first, so that the shadow copy one pixel up and left covers it
    // and the arrow looks etched.
    if (state & DFCS_INACTIVE) {
        RECT shadow = glyph;
        OffsetRect(&shadow, 1, 1);
        drawArrow(dc, shadow, kind, GetSysColor(COLOR_3DHILIGHT));
        drawArrow(dc, glyph, kind, GetSysColor(COLOR_3DSHADOW));
    } else {
        drawArrow(dc, glyph, kind, GetSysColor(COLOR_BTNTEXT));
    }
}

// The glyph of a caption button in a square of side `s` at (x, y).
void drawCaptionGlyph(Dc& dc, int x, int y, int s, UINT kind, COLORREF c)
{
    auto fill = [&](int l, int t, int w, int h) { dc.fillRect(RECT{x + l, y + t, x + l + w, y + t + h}, c); };
    auto window = [&](int l, int t, int w, int h) {
        fill(l, t, w, 2); // the thick top is the window's caption
        fill(l, t, 1, h);
        fill(l + w - 1, t, 1, h);
        fill(l, t + h - 1, w, 1);
    };
    switch (kind) {
    case DFCS_CAPTIONCLOSE:
        // Two strokes of two-pixel runs cross in the middle. For s = 8, row 0 covers columns 0 to
        // 1 and 6 to 7, and in row 3 both runs fall on columns 3 to 4.
        for (int k = 0; k < s; ++k) {
            fill(k, k, 2, 1);
            fill(s - 2 - k, k, 2, 1);
        }
        break;
    case DFCS_CAPTIONMIN:
        fill(1, s - 2, s - 3, 2);
        break;
    case DFCS_CAPTIONMAX:
        window(0, 0, s, s);
        break;
    default: // DFCS_CAPTIONRESTORE: a window in front of another
        window(2, 0, s - 2, s - 3);
        // Clear the front window's area first, or the lines of the one behind would show through
        // it.
        dc.fillRect(RECT{x, y + 3, x + s - 2, y + s}, GetSysColor(COLOR_3DFACE));
        window(0, 3, s - 2, s - 3);
        break;
    }
}

void drawCaptionButton(Dc& dc, RECT rc, UINT state)
{
    const UINT kind = state & 0xFF;
    if (kind > DFCS_CAPTIONRESTORE)
        return;
    // Just the pushed bit is passed on, because the caption kind shares the low byte with the
    // arrow kinds and would select a different arrow.
    drawScrollButton(dc, rc, DFCS_SCROLLUP | (state & DFCS_PUSHED)); // the raised or pushed face
    // The glyph leaves about three pixels on each side: a 16 by 14 button gives s = 8, starting 4
    // from the left and 3 from the top.
    const int s = std::max(4, std::min(rectWidth(rc), rectHeight(rc)) - 6);
    int x = rc.left + (rectWidth(rc) - s) / 2, y = rc.top + (rectHeight(rc) - s) / 2;
    if (state & DFCS_PUSHED) {
        ++x;
        ++y;
    }
    // Repaint the face over the arrow the scroll button drew.
    dc.fillRect(RECT{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2}, GetSysColor(COLOR_3DFACE));
    if (state & DFCS_INACTIVE) {
        drawCaptionGlyph(dc, x + 1, y + 1, s, kind, GetSysColor(COLOR_3DHILIGHT));
        drawCaptionGlyph(dc, x, y, s, kind, GetSysColor(COLOR_3DSHADOW));
    } else {
        drawCaptionGlyph(dc, x, y, s, kind, GetSysColor(COLOR_BTNTEXT));
    }
}

} // namespace

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state)
{
    if (!dc || !rect)
        return FALSE;
    switch (type) {
    case DFC_BUTTON:
        // The push bit is tested before the radio bits, and a state with neither falls through to
        // the check box.
        if (state & DFCS_BUTTONPUSH)
            drawPushButton(*dc, *rect, state);
        else if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE))
            drawRadio(*dc, *rect, state);
        else
            drawCheckBox(*dc, *rect, state);
        // Two pixels per side is the depth of the two rings of EDGE_RAISED, so the caller gets the
        // area inside the border. The other button kinds leave the rectangle alone.
        if ((state & DFCS_ADJUSTRECT) && (state & DFCS_BUTTONPUSH))
            InflateRect(rect, -2, -2);
        return TRUE;
    case DFC_SCROLL:
        // The result is TRUE even when the painter finds an unknown kind and draws nothing.
        drawScrollButton(*dc, *rect, state);
        return TRUE;
    case DFC_CAPTION:
        drawCaptionButton(*dc, *rect, state);
        return TRUE;
    default:
        return FALSE;
    }
}

int drawDisabledText(HDC dc, const QString& text, RECT* rect, UINT format)
{
    if (!dc || !rect)
        return 0;
    // With an opaque background the second copy would wipe out the highlight under it.
    const int mode = dc->setBkMode(TRANSPARENT);
    const COLORREF color = dc->setTextColor(GetSysColor(COLOR_3DHILIGHT));
    // The highlight gets its own shifted rectangle, so the caller's is passed on unshifted to the
    // second call alone, whose height is returned.
    RECT below = *rect;
    OffsetRect(&below, 1, 1);
    dc->drawText(text, &below, format);
    dc->setTextColor(GetSysColor(COLOR_3DSHADOW));
    const int height = dc->drawText(text, rect, format);
    dc->setTextColor(color);
    dc->setBkMode(mode);
    return height;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    if (!dc || !rect || IsRectEmpty(rect))
        return FALSE;
    const RECT& r = *rect;
    // A 50 % pattern aligned to the device origin, inverted along the border.
    auto dot = [&](int x, int y) {
        // Parity is taken in device coordinates, so the pattern does not depend on where the
        // rectangle starts. Removing it needs the same rectangle and the same mapping as drawing
        // it.
        const POINT d = dc->lpToDp({x, y});
        if (((d.x + d.y) & 1) == 0) {
            const COLORREF c = dc->getPixel(x, y);
            // The mask keeps the top byte of the colour zero: white 0xFFFFFF becomes 0, and
            // inverting again gives white back.
            if (c != CLR_INVALID)
                dc->setPixel(x, y, ~c & 0xFFFFFF);
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // A pixel visited twice would be inverted back. So a rectangle one row high skips its
        // bottom line, and the vertical loop leaves out the corner rows done here.
        if (r.bottom - 1 > r.top)
            dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left)
            dot(r.right - 1, y);
    }
    return TRUE;
}

} // namespace plat
