/*
 * Draws in the manner of a GDI device context onto a QImage: the selected bitmap of a memory
 * context, or a shared surface of which a window owns a part. Logical points become device points
 * through the window and viewport origins, and surface pixels by adding origin_. Fills end in
 * fillSurfaceRegion, which writes pixels itself; lines go through a QPainter set up by
 * beginPainter. Both are bounded by effectiveClip and read pen, brush, colors, modes and origins
 * from s_, which save and restore stack.
 */
#include "platform/graphics/Dc.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>

namespace plat {

// A memory context starts with a white monochrome bitmap of one pixel, so a real bitmap must be
// selected before drawing of any size shows.
Dc::Dc() : memory_(true), bitmap_(1, 1, 1)
{
    bitmap_.image().fill(0xFFFFFFFF);
}

Dc::Dc(std::shared_ptr<QImage> surface, QPoint origin, QRegion visible, HWND window)
    : surface_(std::move(surface)), origin_(origin), visible_(std::move(visible)), window_(window)
{
}

Dc::~Dc() = default;

// Null when there is nothing to draw on; the drawing code checks for that and does nothing.
QImage* Dc::target() const
{
    if (memory_)
        return bitmap_.isNull() ? nullptr : const_cast<QImage*>(&bitmap_.image());
    return surface_.get();
}

const QImage* Dc::image() const
{
    return target();
}

Pen Dc::selectPen(const Pen& pen)
{
    return std::exchange(s_.pen, pen);
}
Brush Dc::selectBrush(const Brush& brush)
{
    return std::exchange(s_.brush, brush);
}
Font Dc::selectFont(const Font& font)
{
    return std::exchange(s_.font, font);
}

Bitmap Dc::selectBitmap(const Bitmap& bitmap)
{
    // A refused selection returns a null bitmap and leaves the present one in place.
    if (!memory_ || bitmap.isNull())
        return Bitmap();
    return std::exchange(bitmap_, bitmap);
}

COLORREF Dc::setTextColor(COLORREF c)
{
    // Only the three color bytes are kept: 0x020000FF is stored as 0x0000FF.
    return std::exchange(s_.textColor, c & 0xFFFFFF);
}
COLORREF Dc::setBkColor(COLORREF c)
{
    return std::exchange(s_.bkColor, c & 0xFFFFFF);
}

int Dc::setBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(s_.bkMode, mode);
}

int Dc::setROP2(int rop)
{
    if (rop < R2_BLACK || rop > R2_WHITE)
        return 0;
    return std::exchange(s_.rop2, rop);
}

int Dc::setPolyFillMode(int mode)
{
    return std::exchange(s_.polyFillMode, mode == WINDING ? WINDING : ALTERNATE);
}
UINT Dc::setTextAlign(UINT align)
{
    return std::exchange(s_.textAlign, align);
}

POINT Dc::setViewportOrg(int x, int y)
{
    return std::exchange(s_.viewportOrg, POINT{x, y});
}
POINT Dc::offsetViewportOrg(int dx, int dy)
{
    return setViewportOrg(s_.viewportOrg.x + dx, s_.viewportOrg.y + dy);
}
POINT Dc::setWindowOrg(int x, int y)
{
    return std::exchange(s_.windowOrg, POINT{x, y});
}
POINT Dc::offsetWindowOrg(int dx, int dy)
{
    return setWindowOrg(s_.windowOrg.x + dx, s_.windowOrg.y + dy);
}
POINT Dc::setBrushOrg(int x, int y)
{
    return std::exchange(s_.brushOrg, POINT{x, y});
}

POINT Dc::lpToDp(POINT p) const
{
    // The mapping only shifts and never scales. With the window origin at x 10 and the viewport
    // origin at x 100, logical 15 becomes device 105, and dpToLp takes 105 back to 15.
    return {p.x - s_.windowOrg.x + s_.viewportOrg.x, p.y - s_.windowOrg.y + s_.viewportOrg.y};
}

POINT Dc::dpToLp(POINT p) const
{
    return {p.x + s_.windowOrg.x - s_.viewportOrg.x, p.y + s_.windowOrg.y - s_.viewportOrg.y};
}

QPoint Dc::toSurface(int x, int y) const
{
    POINT d = lpToDp({x, y});
    return {d.x + origin_.x(), d.y + origin_.y()};
}

int Dc::save()
{
    State st = s_;
    // The bitmap in use lives outside s_, so it is copied into the saved state by hand.
    st.bitmap = bitmap_;
    saved_.push_back(std::move(st));
    return int(saved_.size());
}

bool Dc::restore(int level)
{
    const int count = int(saved_.size());
    // Negative levels count back from the newest: with three states saved, -1 means 3 and -3 means
    // 1. Level 0 is refused.
    if (level < 0)
        level = count + 1 + level;
    if (level < 1 || level > count)
        return false;
    s_ = saved_[level - 1];
    if (memory_ && !s_.bitmap.isNull())
        bitmap_ = s_.bitmap;
    // The restored level goes too, along with those above it: restoring level 2 of 3 leaves one
    // state saved.
    saved_.resize(level - 1);
    return true;
}

// ---- clipping ----

QRegion Dc::effectiveClip() const
{
    const QImage* img = target();
    if (!img)
        return {};
    // The result is in surface pixels and never reaches outside the image, which the direct pixel
    // writes in fillSurfaceRegion depend on. The user's clip is kept in device coordinates, hence
    // the shift by origin_.
    QRegion r = memory_ ? QRegion(img->rect()) : visible_.intersected(img->rect());
    if (s_.hasClip)
        r &= s_.clip.translated(origin_);
    return r;
}

int Dc::selectClipRgn(const Region* region)
{
    if (!region) {
        s_.hasClip = false;
        s_.clip = QRegion();
    } else {
        s_.hasClip = true;
        // The region is taken as device coordinates, unlike the rectangles of the functions below,
        // and later changes of the origins do not move it.
        s_.clip = region->qregion();
    }
    return Region(effectiveClip()).kind();
}

int Dc::intersectClipRect(int left, int top, int right, int bottom)
{
    POINT a = lpToDp({left, top}), b = lpToDp({right, bottom});
    QRegion rect(toQRect(RECT{a.x, a.y, b.x, b.y}));
    if (!s_.hasClip) {
        s_.hasClip = true;
        s_.clip = rect;
    } else {
        s_.clip &= rect;
    }
    return Region(effectiveClip()).kind();
}

int Dc::excludeClipRect(int left, int top, int right, int bottom)
{
    POINT a = lpToDp({left, top}), b = lpToDp({right, bottom});
    QRegion rect(toQRect(RECT{a.x, a.y, b.x, b.y}));
    if (!s_.hasClip) {
        const QImage* img = target();
        s_.hasClip = true;
        // With no clip set there is nothing to subtract from, so the whole image, expressed in
        // device coordinates, becomes the starting clip.
        s_.clip = img ? QRegion(img->rect().translated(-origin_)) : QRegion();
    }
    s_.clip -= rect;
    return Region(effectiveClip()).kind();
}

int Dc::clipBox(RECT* box) const
{
    QRegion clip = effectiveClip();
    if (box) {
        QRect b = clip.boundingRect().translated(-origin_);
        // The box is handed back in logical coordinates, and as all zeros when nothing is visible.
        POINT a = dpToLp({b.left(), b.top()});
        *box = clip.isEmpty() ? RECT{} : RECT{a.x, a.y, a.x + b.width(), a.y + b.height()};
    }
    return Region(clip).kind();
}

bool Dc::ptVisible(int x, int y) const
{
    return effectiveClip().contains(toSurface(x, y));
}

bool Dc::rectVisible(const RECT& r) const
{
    QPoint a = toSurface(r.left, r.top);
    return effectiveClip().intersects(QRect(a, QSize(rectWidth(r), rectHeight(r))));
}

// ---- painting helpers ----

QRgb Dc::deviceColor(COLORREF c) const
{
    if (memory_ && bitmap_.isMonochrome()) {
        // Monochrome targets take the nearer of black and white.
        int lum = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
        // The weights add up to 100: pure red gives 76 and turns black, pure green gives 150 and
        // turns white.
        return lum >= 128 ? 0xFFFFFFFF : 0xFF000000;
    }
    return toQRgb(c);
}

// False means nothing can be drawn and the painter was not begun. After true the painter takes
// logical coordinates.
bool Dc::beginPainter(QPainter& p) const
{
    QImage* img = target();
    if (!img)
        return false;
    QRegion clip = effectiveClip();
    if (clip.isEmpty())
        return false;
    p.begin(img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    // The clip is in surface pixels, so it must be set before the translation below, which would
    // otherwise shift it.
    p.setClipRegion(clip);
    switch (s_.rop2) {
    case R2_XORPEN:
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case R2_NOTXORPEN:
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        break;
    case R2_NOT:
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    // R2_BLACK and R2_WHITE need no mode of their own, since penColorFor supplies the fixed color
    // for a plain copy.
    default:
        break;
    }
    const POINT d = lpToDp({0, 0});
    p.translate(d.x + origin_.x(), d.y + origin_.y());
    return true;
}

namespace {

// Cosmetic styles in pixels: on, off, on, off ...
std::vector<int> stylePattern(const Pen& pen)
{
    // An empty pattern means a solid line.
    switch (pen.style()) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE:
        return {1, 1};
    case PS_USERSTYLE: {
        std::vector<int> v;
        for (DWORD d : pen.dashes())
            v.push_back(std::max<int>(1, int(d)));
        // Even entries are dashes and odd ones gaps, so the length must be even or the last dash
        // would run into the first. {4, 2, 5} becomes {4, 2, 5, 5}.
        if (v.size() % 2)
            v.push_back(v.back());
        return v;
    }
    default:
        return {};
    }
}

QColor penColorFor(int rop2, QRgb c)
{
    switch (rop2) {
    case R2_BLACK:
        return QColor(0, 0, 0);
    case R2_WHITE:
        return QColor(255, 255, 255);
    case R2_NOT:
        return QColor(255, 255, 255);
    default:
        return QColor::fromRgb(c);
    }
}

} // namespace

// styleIndex and styleRun belong to the caller and carry on from segment to segment, so a dash
// pattern runs around corners instead of starting anew at each point.
void Dc::plotThinLine(QPainter& p, QPoint a, QPoint b, int& styleIndex, int& styleRun) const
{
    const std::vector<int> pattern = stylePattern(s_.pen);
    const QColor on = penColorFor(s_.rop2, deviceColor(s_.pen.color()));
    const QColor off = QColor::fromRgb(deviceColor(s_.bkColor));
    // Gaps are painted in the background color only in opaque mode and with the plain copy
    // operation; otherwise they leave the target as it is.
    const bool drawGaps = s_.bkMode == OPAQUE && !pattern.empty() && s_.rop2 == R2_COPYPEN;
    // Bresenham, leaving out the end point.
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    std::vector<QPoint> onPts, offPts;
    // From (0,0) to (3,1) this plots (0,0), (1,0) and (2,1). Because the end is left out, a corner
    // shared by two segments is plotted once, which matters with XOR, where a second plot would
    // undo the first. A line of no length plots nothing.
    while (x != b.x() || y != b.y()) {
        bool isOn = true;
        if (!pattern.empty()) {
            isOn = styleIndex % 2 == 0;
            if (++styleRun >= pattern[styleIndex]) {
                styleRun = 0;
                styleIndex = (styleIndex + 1) % int(pattern.size());
            }
        }
        if (isOn)
            onPts.emplace_back(x, y);
        else if (drawGaps)
            offPts.emplace_back(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    if (!onPts.empty()) {
        p.setPen(QPen(on, 1));
        p.drawPoints(onPts.data(), int(onPts.size()));
    }
    if (!offPts.empty()) {
        p.setPen(QPen(off, 1));
        p.drawPoints(offPts.data(), int(offPts.size()));
    }
}

void Dc::drawThinPolyline(const POINT* pts, int count, bool closed)
{
    if (s_.pen.isNull() || count < 2)
        return;
    QPainter p;
    if (!beginPainter(p))
        return;
    int styleIndex = 0, styleRun = 0;
    for (int i = 0; i + 1 < count; ++i)
        plotThinLine(p, {pts[i].x, pts[i].y}, {pts[i + 1].x, pts[i + 1].y}, styleIndex, styleRun);
    if (closed)
        plotThinLine(p, {pts[count - 1].x, pts[count - 1].y}, {pts[0].x, pts[0].y}, styleIndex, styleRun);
}

void Dc::strokeWide(const POINT* pts, int count, bool closed)
{
    if (s_.pen.isNull() || count < 2)
        return;
    QPainter p;
    if (!beginPainter(p))
        return;
    const Pen& pen = s_.pen;
    QPen qp(penColorFor(s_.rop2, deviceColor(pen.color())), pen.width());
    switch (pen.fullStyle() & PS_ENDCAP_MASK) {
    case PS_ENDCAP_FLAT:
        qp.setCapStyle(Qt::FlatCap);
        break;
    case PS_ENDCAP_SQUARE:
        qp.setCapStyle(Qt::SquareCap);
        break;
    default:
        qp.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (pen.fullStyle() & PS_JOIN_MASK) {
    case PS_JOIN_MITER:
        qp.setJoinStyle(Qt::MiterJoin);
        break;
    case PS_JOIN_BEVEL:
        qp.setJoinStyle(Qt::BevelJoin);
        break;
    default:
        qp.setJoinStyle(Qt::RoundJoin);
        break;
    }
    if (pen.style() == PS_USERSTYLE && !pen.dashes().empty()) {
        // Qt measures dashes in pen widths, the platform in logical units.
        QList<qreal> dashes;
        // A dash of 12 with a pen 4 wide becomes 3. The floor keeps a zero entry from becoming an
        // empty dash, and the count is made even below because Qt expects pairs of dash and gap.
        for (DWORD d : pen.dashes())
            dashes << std::max(0.01, double(d) / pen.width());
        if (dashes.size() % 2)
            dashes << dashes.back();
        qp.setDashPattern(dashes);
    }
    p.setPen(qp);
    QPolygonF poly;
    for (int i = 0; i < count; ++i)
        poly << QPointF(pts[i].x, pts[i].y);
    if (closed)
        p.drawPolygon(poly);
    else
        p.drawPolyline(poly);
}

// Gives the color for one surface pixel; draw comes back false where the target must stay
// untouched, as in the gaps of a hatch in transparent mode.
QRgb Dc::patternPixel(const Brush& brush, int sx, int sy, bool& draw) const
{
    draw = true;
    // Patterns are aligned to the device origin plus the brush origin.
    const int px = sx - origin_.x() - s_.brushOrg.x, py = sy - origin_.y() - s_.brushOrg.y;
    switch (brush.kind()) {
    case Brush::Kind::Solid:
        return deviceColor(brush.color());
    case Brush::Kind::Hatched:
        if (hatchBit(brush.hatchStyle(), px, py))
            return deviceColor(brush.color());
        draw = s_.bkMode == OPAQUE;
        return deviceColor(s_.bkColor);
    case Brush::Kind::Pattern: {
        const QImage& img = *brush.patternImage();
        const int w = img.width(), h = img.height();
        // The remainder is negative left of or above the pattern's origin, so the size is added
        // and the remainder taken again: with w 8, px -3 gives 5.
        QRgb c = img.pixel(((px % w) + w) % w, ((py % h) + h) % h);
        // A monochrome pattern has no colors of its own: its black pixels take the text color, the
        // others the background color.
        if (brush.patternIsMono())
            return (c & 0xFFFFFF) ? deviceColor(s_.bkColor) : deviceColor(s_.textColor);
        return deviceColor(fromQRgb(c));
    }
    case Brush::Kind::Null:
        break;
    }
    draw = false;
    return 0;
}

void Dc::fillSurfaceRegion(const QRegion& surfaceArea, const Brush& brush)
{
    if (brush.isNull())
        return;
    QImage* img = target();
    if (!img)
        return;
    // Clipping here is what keeps the row writes below inside the image, as they check no bounds.
    const QRegion area = surfaceArea & effectiveClip();
    if (area.isEmpty())
        return;
    // The common case fills whole runs of a row and needs no color per pixel. QRect's right edge
    // is inclusive, hence the + 1.
    if (brush.kind() == Brush::Kind::Solid && s_.rop2 == R2_COPYPEN) {
        const QRgb c = deviceColor(brush.color());
        for (const QRect& r : area)
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
                std::fill(line + r.left(), line + r.right() + 1, c);
            }
        return;
    }
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                bool draw = false;
                QRgb c = patternPixel(brush, x, y, draw);
                if (!draw)
                    continue;
                QRgb& d = line[x];
                switch (s_.rop2) {
                case R2_XORPEN:
                    // The alpha byte is set anew because XOR of two opaque pixels would clear it.
                    // White over red, 0xFFFF0000, gives 0xFF00FFFF.
                    d = 0xFF000000 | ((d ^ c) & 0xFFFFFF);
                    break;
                case R2_NOTXORPEN:
                    d = 0xFF000000 | (~(d ^ c) & 0xFFFFFF);
                    break;
                case R2_NOT:
                    d = 0xFF000000 | (~d & 0xFFFFFF);
                    break;
                case R2_BLACK:
                    d = 0xFF000000;
                    break;
                case R2_WHITE:
                    d = 0xFFFFFFFF;
                    break;
                case R2_NOP:
                    break;
                default:
                    d = c;
                    break;
                }
            }
        }
}

void Dc::fillShape(const QRegion& logicalArea, const Brush& brush)
{
    // Since the mapping is a pure shift, the image of the logical point (0,0) is the offset for
    // the whole region.
    POINT d = lpToDp({0, 0});
    fillSurfaceRegion(logicalArea.translated(d.x + origin_.x(), d.y + origin_.y()), brush);
}

// ---- lines and shapes ----

POINT Dc::moveTo(int x, int y)
{
    return std::exchange(s_.pos, POINT{x, y});
}

bool Dc::lineTo(int x, int y)
{
    POINT pts[2] = {s_.pos, {x, y}};
    if (s_.pen.isThin())
        drawThinPolyline(pts, 2, false);
    else
        strokeWide(pts, 2, false);
    // The position moves on even if the pen is null and nothing was drawn.
    s_.pos = {x, y};
    return true;
}

bool Dc::polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return false;
    if (s_.pen.isThin())
        drawThinPolyline(points, count, false);
    else
        strokeWide(points, count, false);
    return true;
}

bool Dc::polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return false;
    // The inside is filled first, so that the outline lies on top of it.
    fillShape(Region::polygon(points, count, s_.polyFillMode).qregion(), s_.brush);
    if (s_.pen.isThin())
        drawThinPolyline(points, count, true);
    else
        strokeWide(points, count, true);
    return true;
}

bool Dc::rectangle(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right - left < 2 || bottom - top < 2)
        return true;
    if (s_.pen.isNull()) {
        // Without a pen the platform fills one pixel less to the right and below.
        fillShape(QRegion(left, top, right - left - 1, bottom - top - 1), s_.brush);
        return true;
    }
    // Right and bottom are exclusive. For (0,0,10,5) the outline runs through (9,4) and the fill
    // covers the 8 by 3 pixels inside it, so a thin outline and the fill share no pixel.
    fillShape(QRegion(left + 1, top + 1, right - left - 2, bottom - top - 2), s_.brush);
    POINT pts[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
    if (s_.pen.isThin())
        drawThinPolyline(pts, 4, true);
    else
        strokeWide(pts, 4, true);
    return true;
}

bool Dc::roundRect(int left, int top, int right, int bottom, int w, int h)
{
    // The corners are not swapped here as in rectangle: reversed ones draw nothing.
    if (right - left < 2 || bottom - top < 2)
        return true;
    if (s_.pen.isNull()) {
        // As with rectangles, the fill without a pen stops one pixel short.
        fillShape(Region::roundRect(left, top, right - 1, bottom - 1, w, h).qregion(), s_.brush);
        return true;
    }
    const Region area = Region::roundRect(left, top, right, bottom, w, h);
    fillShape(area.qregion(), s_.brush);
    // The outline is the shape's boundary: its pixels that have a neighbour outside.
    const QRegion& a = area.qregion();
    // Shifting the shape by one pixel and intersecting keeps a pixel only if its neighbour on that
    // side is also inside. After all four shifts only pixels enclosed on every side remain, and
    // the rest of the shape is the outline.
    const QRegion inner = a.intersected(a.translated(1, 0))
                              .intersected(a.translated(-1, 0))
                              .intersected(a.translated(0, 1))
                              .intersected(a.translated(0, -1));
    fillShape(a - inner, Brush(s_.pen.color()));
    return true;
}

bool Dc::ellipse(int left, int top, int right, int bottom)
{
    // An ellipse is a round rectangle whose corner ellipses are as wide and high as the whole
    // shape.
    return roundRect(left, top, right, bottom, right - left, bottom - top);
}

bool Dc::fillRect(const RECT& r, const Brush& brush)
{
    const QRect q = toQRect(r);
    if (q.isEmpty())
        return true;
    // The raster operation of pens does not apply to FillRect.
    const int rop = std::exchange(s_.rop2, R2_COPYPEN);
    fillShape(QRegion(q), brush);
    s_.rop2 = rop;
    return true;
}

bool Dc::frameRect(const RECT& r, const Brush& brush)
{
    const QRect q = toQRect(r);
    if (q.isEmpty())
        return true;
    QRegion frame(q);
    // A 10 by 4 frame loses its inner 8 by 2 pixels. With a side of two pixels or less there is no
    // inside, and the whole rectangle is filled.
    if (q.width() > 2 && q.height() > 2)
        frame -= QRegion(q.adjusted(1, 1, -1, -1));
    const int rop = std::exchange(s_.rop2, R2_COPYPEN);
    fillShape(frame, brush);
    s_.rop2 = rop;
    return true;
}

bool Dc::invertRect(const RECT& r)
{
    return patBlt(r.left, r.top, rectWidth(r), rectHeight(r), DSTINVERT);
}

bool Dc::fillRgn(const Region& region, const Brush& brush)
{
    const int rop = std::exchange(s_.rop2, R2_COPYPEN);
    // The region is in logical coordinates here, while selectClipRgn takes device coordinates.
    fillShape(region.qregion(), brush);
    s_.rop2 = rop;
    return true;
}

COLORREF Dc::setPixel(int x, int y, COLORREF c)
{
    QImage* img = target();
    const QPoint s = toSurface(x, y);
    if (!img || !effectiveClip().contains(s))
        return CLR_INVALID;
    const QRgb d = deviceColor(c);
    img->setPixel(s, d);
    // Returns the color really stored, which on a monochrome bitmap is black or white whatever was
    // asked for.
    return fromQRgb(d);
}

COLORREF Dc::getPixel(int x, int y) const
{
    const QImage* img = target();
    const QPoint s = toSurface(x, y);
    // Reading is bounded by the image only, so a pixel outside the clip can be read though
    // setPixel would refuse it.
    if (!img || !img->rect().contains(s))
        return CLR_INVALID;
    return fromQRgb(img->pixel(s));
}

} // namespace plat
