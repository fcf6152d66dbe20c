// Block transfers, raster operations and gradients of the device context.
#include "platform/graphics/Dc.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// A ternary raster operation on 24-bit colours: bit (p*4 + s*2 + d) of the code gives the result.
inline QRgb applyRop3(unsigned code, QRgb p, QRgb s, QRgb d)
{
    // The three codes that only pass one operand through skip the bit loop below.
    switch (code) {
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0xAA:
        return d;
    default:
        break;
    }
    // Each set bit i of the code stands for one combination of the operands, and adds the colour
    // bits where pattern, source and destination match it. For 0x5A the bits 1, 3, 4 and 6 are
    // set, which together make p ^ d. The complements also fill the top byte, so the caller masks
    // the result.
    QRgb r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1))
            continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

// Compares the code's bits in pairs whose index differs only in the source bit, two places apart;
// if a pair differs, the result depends on the source. 0xCC leaves 0x33 after the mask and needs a
// source; 0x5A leaves 0 and does not.
inline bool ropUsesSource(unsigned code)
{
    return (((code >> 2) ^ code) & 0x33) != 0;
}

// The source or the destination as it is.
inline bool maskedCopy(unsigned code)
{
    return code == 0xCC || code == 0xAA;
}

} // namespace

// The common core of the blits. It returns false before drawing anything if an extent is not
// positive, there is no target, or a needed source is missing; a blit clipped away entirely still
// returns true. Unscaled copies between surfaces of the same kind, with or without a mask, have
// their own loops; everything else is worked out pixel by pixel at the end.
bool Dc::ropBlit(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh, DWORD rop,
                 const Bitmap* mask, int mx, int my, DWORD backRop, bool transparent, COLORREF key)
{
    if (w <= 0 || h <= 0)
        return false;
    QImage* dst = target();
    if (!dst)
        return false;
    // The operation's code sits in bits 16 to 23; the lower word is not looked at.
    const unsigned foreCode = (rop >> 16) & 0xFF;
    const unsigned backCode = (backRop >> 16) & 0xFF;
    const bool needSource = ropUsesSource(foreCode) || (mask && ropUsesSource(backCode)) || transparent;
    const QImage* srcImg = src ? src->target() : nullptr;
    if (needSource && !srcImg)
        return false;
    // A source size that is not positive means no scaling; patBlt relies on this by passing zeros.
    if (sw <= 0 || sh <= 0) {
        sw = w;
        sh = h;
    }

    const QPoint d0 = toSurface(x, y);
    const QPoint s0 = src ? src->toSurface(sx, sy) : QPoint();
    const bool srcMono = src && src->memory_ && src->bitmap_.isMonochrome();
    const bool dstMono = memory_ && bitmap_.isMonochrome();
    // Colours for monochrome conversion: a monochrome source takes the text and background colours
    // of this context, while a colour source is compared with the background colour of its own
    // context.
    const QRgb monoFore = deviceColor(s_.textColor) & 0xFFFFFF;
    const QRgb monoBack = deviceColor(s_.bkColor) & 0xFFFFFF;
    const QRgb srcBack = src ? toQRgb(src->s_.bkColor) & 0xFFFFFF : 0;
    const QRgb keyRgb = toQRgb(key) & 0xFFFFFF;

    const QRegion area = effectiveClip() & QRect(d0, QSize(w, h));
    // Both sides must be monochrome or both colour, because this path converts nothing. Code 0xCC
    // needs a source, so srcImg has been checked by now.
    if (foreCode == 0xCC && !mask && !transparent && sw == w && sh == h && srcMono == dstMono) {
        // Plain copies, the bulk of all blits, go row by row.
        const QRect srcBounds = srcImg->rect().translated(d0 - s0);
        for (const QRect& r0 : area) {
            // srcBounds is the source image moved into destination coordinates: with d0.x 10 and
            // s0.x 2, source column 0 lies at x 8. Destination pixels with no source pixel stay as
            // they are, and an empty intersection runs no rows.
            const QRect r = r0 & srcBounds;
            for (int Y = r.top(); Y <= r.bottom(); ++Y) {
                auto* out = reinterpret_cast<QRgb*>(dst->scanLine(Y)) + r.left();
                auto* in = reinterpret_cast<const QRgb*>(srcImg->constScanLine(Y - d0.y() + s0.y())) +
                           r.left() - d0.x() + s0.x();
                // Within one surface the two spans of a row can overlap, which memcpy does not
                // allow.
                if (srcImg == dst)
                    std::memmove(out, in, std::size_t(r.width()) * sizeof(QRgb));
                else
                    std::memcpy(out, in, std::size_t(r.width()) * sizeof(QRgb));
            }
        }
        return true;
    }
    // Neither code reads the brush, so this loop needs no pattern pixels.
    if (mask && !transparent && sw == w && sh == h && srcMono == dstMono && maskedCopy(foreCode) &&
        maskedCopy(backCode)) {
        // A mask choosing between source and destination, as marks over cells are drawn.
        const QImage& bits = mask->image();
        const QRect srcBounds = srcImg->rect().translated(d0 - s0);
        const QRect maskBounds = bits.rect().translated(d0 - QPoint(mx, my));
        const bool wide = bits.depth() == 32;
        for (const QRect& r0 : area) {
            const QRect r = r0 & srcBounds;
            for (int Y = r.top(); Y <= r.bottom(); ++Y) {
                auto* out = reinterpret_cast<QRgb*>(dst->scanLine(Y));
                const auto* in = reinterpret_cast<const QRgb*>(srcImg->constScanLine(Y - d0.y() + s0.y()));
                const int maskY = Y - d0.y() + my;
                const bool maskRow = maskY >= 0 && maskY < bits.height();
                const auto* maskLine =
                    maskRow && wide ? reinterpret_cast<const QRgb*>(bits.constScanLine(maskY)) : nullptr;
                for (int X = r.left(); X <= r.right(); ++X) {
                    // Pixels beyond the mask's edges count as white and take the foreground
                    // operation, as in the general loop.
                    bool white = true;
                    if (maskBounds.contains(X, Y)) {
                        const int maskX = X - d0.x() + mx;
                        white = ((maskLine ? maskLine[maskX] : bits.pixel(maskX, maskY)) & 0xFFFFFF) != 0;
                    }
                    const QRgb kept =
                        (white ? foreCode : backCode) == 0xCC ? in[X - d0.x() + s0.x()] : out[X];
                    out[X] = 0xFF000000 | (kept & 0xFFFFFF);
                }
            }
        }
        return true;
    }
    for (const QRect& r : area) {
        for (int Y = r.top(); Y <= r.bottom(); ++Y) {
            auto* line = reinterpret_cast<QRgb*>(dst->scanLine(Y));
            const int j = Y - d0.y();
            for (int X = r.left(); X <= r.right(); ++X) {
                const int i = X - d0.x();
                QRgb S = 0;
                if (needSource) {
                    // Nearest-pixel scaling that rounds down: stretching 2 source pixels to 8, i 0
                    // to 3 read pixel 0 and i 4 to 7 read pixel 1. The 64-bit product cannot
                    // overflow.
                    const int si = sw == w ? i : int(qint64(i) * sw / w);
                    const int sj = sh == h ? j : int(qint64(j) * sh / h);
                    const QPoint sp(s0.x() + si, s0.y() + sj);
                    if (!srcImg->rect().contains(sp))
                        continue;
                    S = srcImg->pixel(sp) & 0xFFFFFF;
                    // The key is compared before any monochrome conversion, so it must be given in
                    // the source's own colours.
                    if (transparent) {
                        if (S == keyRgb)
                            continue;
                    }
                    // Going to colour, black becomes the text colour and any other value the
                    // background colour. Going to monochrome, only the source's background colour
                    // becomes white.
                    if (srcMono && !dstMono)
                        S = S ? monoBack : monoFore;
                    else if (!srcMono && dstMono)
                        S = S == srcBack ? 0xFFFFFF : 0;
                }
                unsigned code = foreCode;
                if (mask) {
                    const QPoint mp(mx + i, my + j);
                    const bool white =
                        !mask->image().rect().contains(mp) || (mask->image().pixel(mp) & 0xFFFFFF) != 0;
                    code = white ? foreCode : backCode;
                }
                bool drawPattern = true;
                QRgb P = patternPixel(s_.brush, X, Y, drawPattern) & 0xFFFFFF;
                // The operation needs a pattern value even where the brush leaves a gap, so the
                // background colour is used there, whatever the background mode.
                if (!drawPattern)
                    P = monoBack;
                const QRgb D = line[X] & 0xFFFFFF;
                line[X] = 0xFF000000 | (applyRop3(code, P, S, D) & 0xFFFFFF);
            }
        }
    }
    return true;
}

bool Dc::patBlt(int x, int y, int w, int h, DWORD rop)
{
    // Negative extents count from the other side, as the platform allows.
    if (w < 0) {
        // With x 10 and w -5 this gives x 5 and w 5, columns 5 to 9.
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    // Operations that read a source are refused, since none is passed on.
    if (ropUsesSource((rop >> 16) & 0xFF))
        return false;
    return ropBlit(x, y, w, h, nullptr, 0, 0, 0, 0, rop, nullptr, 0, 0, 0, false, 0);
}

bool Dc::bitBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, DWORD rop)
{
    // Unlike patBlt, negative extents are not turned round here; ropBlit refuses them.
    return ropBlit(x, y, w, h, src, sx, sy, w, h, rop, nullptr, 0, 0, 0, false, 0);
}

bool Dc::stretchBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh, DWORD rop)
{
    // Must be refused here, as ropBlit would take such a size to mean no scaling.
    if (sw <= 0 || sh <= 0)
        return false;
    return ropBlit(x, y, w, h, src, sx, sy, sw, sh, rop, nullptr, 0, 0, 0, false, 0);
}

bool Dc::maskBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, const Bitmap& mask, int mx,
                 int my, DWORD rop4)
{
    const DWORD fore = rop4 & 0x00FFFFFF;
    // The background code moves from the top byte to bits 16 to 23, where ropBlit reads it.
    // MAKEROP4(SRCCOPY, DSTCOPY) is 0xAACC0020, which splits into 0x00CC0020 and 0x00AA0000.
    const DWORD back = (rop4 >> 8) & 0x00FF0000;
    // Without a mask the foreground operation applies everywhere.
    if (mask.isNull())
        return ropBlit(x, y, w, h, src, sx, sy, w, h, fore, nullptr, 0, 0, 0, false, 0);
    if (!mask.isMonochrome())
        return false;
    return ropBlit(x, y, w, h, src, sx, sy, w, h, fore, &mask, mx, my, back, false, 0);
}

bool Dc::transparentBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh,
                        COLORREF transparent)
{
    if (!src || sw <= 0 || sh <= 0)
        return false;
    // The transparent flag keeps SRCCOPY out of the row copy, so each pixel is tested against the
    // key.
    return ropBlit(x, y, w, h, src, sx, sy, sw, sh, SRCCOPY, nullptr, 0, 0, 0, true, transparent);
}

bool Dc::gradientFill(const TRIVERTEX* vertices, DWORD count, const GRADIENT_RECT* rects, DWORD rectCount,
                      DWORD mode)
{
    if (!vertices || !rects || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
        return false;
    for (DWORD k = 0; k < rectCount; ++k) {
        // Indexes are checked rectangle by rectangle, so those before a bad one have already been
        // painted when this returns false.
        if (rects[k].UpperLeft >= count || rects[k].LowerRight >= count)
            return false;
        // Copies, so the swap below leaves the caller's vertices alone.
        TRIVERTEX a = vertices[rects[k].UpperLeft], b = vertices[rects[k].LowerRight];
        const bool horizontal = mode == GRADIENT_FILL_RECT_H;
        // Colours run from the vertex with the smaller coordinate to the other one.
        if ((horizontal && b.x < a.x) || (!horizontal && b.y < a.y))
            std::swap(a, b);
        const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        const int from = horizontal ? left : top, to = horizontal ? right : bottom;
        const int span = to - from;
        for (int v = from; v < to; ++v) {
            // Channels are mixed at 16 bits and then cut to 8: from 0 to 0xFF00 over 4 pixels
            // gives 0, 63, 127 and 191, so the end colour itself is not reached. An empty span
            // never enters the loop, so there is no division by zero.
            auto mix = [&](int c0, int c1) { return (c0 + qint64(c1 - c0) * (v - from) / span) >> 8; };
            const COLORREF c =
                RGB(int(mix(a.Red, b.Red)), int(mix(a.Green, b.Green)), int(mix(a.Blue, b.Blue)));
            const RECT band = horizontal ? RECT{v, top, v + 1, bottom} : RECT{left, v, right, v + 1};
            fillRect(band, Brush(c));
        }
    }
    return true;
}

bool Dc::drawImage(int x, int y, const QImage& image)
{
    if (image.isNull())
        return false;
    QPainter p;
    // If no painter can be started, nothing is drawn but the call still reports success.
    if (!beginPainter(p))
        return true;
    p.drawImage(QPoint(x, y), image);
    return true;
}

bool Dc::drawIcon(int x, int y, const Icon& icon, int cx, int cy)
{
    if (icon.isNull())
        return false;
    // A size that is not positive keeps the icon's own on that axis: a 32 by 32 icon with cx 16
    // and cy 0 is drawn 16 by 32, without keeping its proportions.
    if ((cx <= 0 || cx == icon.image().width()) && (cy <= 0 || cy == icon.image().height()))
        return drawImage(x, y, icon.image());
    return drawImage(
        x, y, icon.image().scaled(cx > 0 ? cx : icon.image().width(), cy > 0 ? cy : icon.image().height()));
}

} // namespace plat
