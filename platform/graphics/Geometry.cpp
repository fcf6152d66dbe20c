/*
 * Does arithmetic on rectangles whose right and bottom edges lie just outside, and converts them
 * to and from QRect. The functions that write through a pointer refuse null with FALSE before
 * touching anything. The combining ones test emptiness with IsRectEmpty, write an all-zero
 * rectangle when nothing is left, and allow the destination to be one of the sources.
 */
#include "platform/graphics/Geometry.h"

#include <algorithm>

namespace plat {

BOOL SetRect(RECT* r, int left, int top, int right, int bottom)
{
    if (!r)
        return FALSE;
    *r = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* r)
{
    return SetRect(r, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* dst, const RECT* src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* r)
{
    // Null and inverted rectangles count as empty too.
    return !r || r->right <= r->left || r->bottom <= r->top;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && *a == *b;
}

BOOL InflateRect(RECT* r, int dx, int dy)
{
    if (!r)
        return FALSE;
    // Negative amounts shrink and may invert: a width of 4 with dx -3 becomes -2, which
    // IsRectEmpty reports as empty.
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(RECT* r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* r, POINT p)
{
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that only touch share nothing: 0..10 and 10..20 give left 10 and right 10.
    if (IsRectEmpty(&r)) {
        *dst = {};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    // An empty operand is left out, since its coordinates would otherwise stretch the result.
    if (IsRectEmpty(a))
        *dst = *b;
    else if (IsRectEmpty(b))
        *dst = *a;
    else
        *dst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    if (IsRectEmpty(dst)) {
        *dst = {};
        return FALSE;
    }
    return TRUE;
}

BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    RECT r = *a;
    RECT inter;
    if (IntersectRect(&inter, a, b)) {
        // Only a part that leaves a rectangle can be cut off.
        if (inter.top == r.top && inter.bottom == r.bottom) {
            // Taking (6,0,20,10) from (0,0,10,10) meets the right edge and leaves (0,0,6,10); a
            // strip touching neither edge leaves the rectangle whole.
            if (inter.left == r.left)
                r.left = inter.right;
            else if (inter.right == r.right)
                r.right = inter.left;
        } else if (inter.left == r.left && inter.right == r.right) {
            if (inter.top == r.top)
                r.top = inter.bottom;
            else if (inter.bottom == r.bottom)
                r.bottom = inter.top;
        }
    }
    if (IsRectEmpty(&r)) {
        *dst = {};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

QRect toQRect(const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return {};
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

RECT fromQRect(const QRect& r)
{
    if (r.isEmpty())
        return {};
    // QRect::right() is left + width - 1, so the outer edge is rebuilt from the width: 10..30 has
    // right() 29 and comes back as 30.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace plat
