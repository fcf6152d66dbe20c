/*
 * Defines the plain value types for geometry, the packing of 16-bit halves into message parameters
 * and of colour channels into a COLORREF, and the declarations of the rectangle functions.
 * Coordinates are packed as unsigned words and come back signed through GET_X_LPARAM and
 * GET_Y_LPARAM.
 */
#pragma once
// Points, sizes and rectangles with the platform's conventions: a rectangle's right and bottom
// edges lie outside it.
#include "platform/system/Types.h"

#include <QPoint>
#include <QRect>

namespace plat {

struct POINT
{
    LONG x = 0;
    LONG y = 0;
    bool operator==(const POINT&) const = default;
};

struct SIZE
{
    LONG cx = 0;
    LONG cy = 0;
    bool operator==(const SIZE&) const = default;
};

struct RECT
{
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    // Compares the four edges, so two empty rectangles at different places are unequal.
    bool operator==(const RECT&) const = default;
};

constexpr WORD LOWORD(std::uintptr_t v)
{
    return WORD(v & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t v)
{
    return WORD((v >> 16) & 0xFFFF);
}
constexpr DWORD MAKELONG(WORD lo, WORD hi)
{
    // The high word is widened before the shift; as a promoted int, a set top bit would be shifted
    // into the sign.
    return DWORD(lo) | (DWORD(hi) << 16);
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi)
{
    return WPARAM(MAKELONG(lo, hi));
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi)
{
    return LPARAM(MAKELONG(lo, hi));
}
constexpr LRESULT MAKELRESULT(WORD lo, WORD hi)
{
    return LRESULT(MAKELONG(lo, hi));
}
constexpr int GET_X_LPARAM(LPARAM lp)
{
    // The cast to 16 signed bits restores negative coordinates, which occur left of or above the
    // origin: a low word of 0xFFF6 gives -10, where LOWORD alone would give 65526.
    return int(std::int16_t(LOWORD(std::uintptr_t(lp))));
}
constexpr int GET_Y_LPARAM(LPARAM lp)
{
    return int(std::int16_t(HIWORD(std::uintptr_t(lp))));
}

constexpr COLORREF RGB(int r, int g, int b)
{
    // Red takes the lowest byte, the reverse of Qt's QRgb, so colours must pass through toQRgb
    // before Qt uses them. RGB(10, 36, 106) is 0x6A240A. Channels are cut to 8 bits, not clamped:
    // 256 becomes 0.
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr BYTE GetRValue(COLORREF c)
{
    return BYTE(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c)
{
    return BYTE((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c)
{
    return BYTE((c >> 16) & 0xFF);
}

constexpr LONG rectWidth(const RECT& r)
{
    // Not clamped: an inverted rectangle gives a negative width.
    return r.right - r.left;
}
constexpr LONG rectHeight(const RECT& r)
{
    return r.bottom - r.top;
}

BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* r);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL InflateRect(RECT* r, int dx, int dy);
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL PtInRect(const RECT* r, POINT p);
// Both return FALSE and an empty rectangle when the result is empty.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);

// Conversions to Qt; an empty or inverted rectangle becomes an empty QRect.
QRect toQRect(const RECT& r);
RECT fromQRect(const QRect& r);
inline QPoint toQPoint(POINT p)
{
    return {p.x, p.y};
}
inline POINT fromQPoint(QPoint p)
{
    return {p.x(), p.y()};
}

} // namespace plat
