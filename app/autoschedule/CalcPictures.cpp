/*
 * Draws the scheduling window's pictures from rectangles and triangles on bitmaps in memory. Both
 * strips come from one template, which clears a row of 16-pixel cells to the see-through colour
 * and calls the given drawing function once per cell with that cell's left edge. Shapes are given
 * relative to their cell and the two shape helpers add the offset. A picture's index is its place
 * in the strip, so the case numbers must stay in step with the counts passed and with the indexes
 * the window uses.
 */
#include "app/autoschedule/CalcPictures.h"

#include "app/shell/ToolImages.h"
#include "platform/graphics/Dc.h"

using namespace plat;

namespace calcpictures {

namespace {

constexpr COLORREF kLevelColors[3] = {RGB(255, 0, 0), RGB(255, 128, 0), RGB(128, 255, 128)};

void triangle(Dc& dc, int x, POINT a, POINT b, POINT c, COLORREF color)
{
    const POINT points[] = {{x + a.x, a.y}, {x + b.x, b.y}, {x + c.x, c.y}};
    dc.selectPen(Pen(PS_SOLID, 1, color));
    dc.selectBrush(Brush(color));
    dc.polygon(points, 3);
}

// Right and bottom are exclusive, as in GDI: {2, 2, 14, 13} covers 12 by 11 pixels. Ink with paper
// one pixel further in therefore leaves a one-pixel frame.
void pictureBox(Dc& dc, int x, RECT r, COLORREF color)
{
    dc.fillRect(RECT{x + r.left, r.top, x + r.right, r.bottom}, color);
}

// Picture `i` of the window's strip, at x.
void drawCalcTool(Dc& dc, int i, int x)
{
    switch (i) {
    case 0: // start
        triangle(dc, x, {4, 2}, {12, 7}, {4, 12}, mesk5::kToolGreen);
        break;
    case 1: // stop
        pictureBox(dc, x, {3, 3, 12, 12}, mesk5::kToolRed);
        break;
    case 2: // previous
        triangle(dc, x, {11, 2}, {4, 7}, {11, 12}, mesk5::kToolBlue);
        break;
    case 3: // list
        pictureBox(dc, x, {2, 2, 14, 13}, mesk5::kToolInk);
        pictureBox(dc, x, {3, 3, 13, 12}, mesk5::kToolPaper);
        for (int y = 4; y < 12; y += 3)
            pictureBox(dc, x, {4, y, 12, y + 1}, mesk5::kToolInk);
        break;
    case 4: // next
        triangle(dc, x, {4, 2}, {11, 7}, {4, 12}, mesk5::kToolBlue);
        break;
    case 5: // apply
        pictureBox(dc, x, {2, 2, 14, 13}, mesk5::kToolInk);
        pictureBox(dc, x, {3, 3, 13, 12}, mesk5::kToolPaper);
        triangle(dc, x, {5, 7}, {8, 10}, {12, 4}, mesk5::kToolGreen);
        break;
    case 6: // reduce
        pictureBox(dc, x, {2, 6, 14, 9}, mesk5::kToolInk);
        break;
    case 7: // enlarge
        pictureBox(dc, x, {2, 2, 14, 13}, mesk5::kToolInk);
        pictureBox(dc, x, {3, 4, 13, 12}, mesk5::kToolPaper);
        break;
    case 8: // pause
        pictureBox(dc, x, {4, 3, 7, 12}, mesk5::kToolBlue);
        pictureBox(dc, x, {9, 3, 12, 12}, mesk5::kToolBlue);
        break;
    default:
        break;
    }
}

void drawListTool(Dc& dc, int i, int x)
{
    switch (i) {
    case 0: // only the marked
        pictureBox(dc, x, {2, 2, 13, 13}, mesk5::kToolInk);
        pictureBox(dc, x, {3, 3, 12, 12}, mesk5::kToolPaper);
        triangle(dc, x, {4, 7}, {7, 10}, {11, 4}, mesk5::kToolInk);
        break;
    case 1: // all
        for (int y = 2; y < 13; y += 4)
            pictureBox(dc, x, {2, y, 14, y + 2}, mesk5::kToolInk);
        break;
    case 2: // apply
        drawCalcTool(dc, 5, x);
        break;
    case 3: // close
        // Two strokes cross: at d = 0 they start at x 3 and 11, at d = 4 both cover x 7 and 8, and
        // by d = 8 they have changed sides.
        for (int d = 0; d < 9; ++d) {
            pictureBox(dc, x, {3 + d, 3 + d, 5 + d, 4 + d}, mesk5::kToolInk);
            pictureBox(dc, x, {11 - d, 3 + d, 13 - d, 4 + d}, mesk5::kToolInk);
        }
        break;
    default:
        break;
    }
}

template <class Draw> Bitmap strip(int count, Draw draw)
{
    Bitmap bitmap(16 * count, 15);
    Dc dc;
    dc.selectBitmap(bitmap);
    dc.fillRect(RECT{0, 0, bitmap.width(), 15}, kSeeThrough);
    for (int i = 0; i < count; ++i)
        draw(dc, i, 16 * i);
    // Unselected before it is returned, so that the Dc no longer holds the finished bitmap.
    dc.selectBitmap(Bitmap());
    return bitmap;
}

} // namespace

// Bars stand at x 3, 7 and 11 with tops at y 10, 7 and 4; level 0 gets all three, level 2 only the
// first. They must stay clear of pixel (0, 0), where CoCalcDlg reads the level's colour.
Bitmap levelBitmap(int level)
{
    if (level < 0 || level > 2)
        return {};
    Bitmap bitmap(16, 16);
    Dc dc;
    dc.selectBitmap(bitmap);
    dc.fillRect(RECT{0, 0, 16, 16}, kLevelColors[level]);
    // Rising bars, as many as the level is severe.
    for (int i = 0; i < 3 - level; ++i)
        dc.fillRect(RECT{3 + i * 4, 10 - i * 3, 6 + i * 4, 14}, mesk5::kToolInk);
    dc.selectBitmap(Bitmap());
    return bitmap;
}

Bitmap calcToolStrip()
{
    return strip(9, drawCalcTool);
}

Bitmap listToolStrip()
{
    return strip(4, drawListTool);
}

std::array<Icon, 4> trayIcons()
{
    std::array<Icon, 4> icons;
    for (int i = 0; i < 4; ++i) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // A quarter of the ring lit, turning a quarter at each frame.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int dx = x - 8, dy = y - 8, r2 = dx * dx + dy * dy;
                if (r2 > 56 || r2 < 12)
                    continue;
                // Quarters run clockwise from the upper right. Pixel (12, 4) gives dx 4, dy -4, r2
                // 32 and quarter 0, so it is green in frame 0 and grey in the others.
                const int quarter = (dx >= 0 ? (dy < 0 ? 0 : 1) : (dy >= 0 ? 2 : 3));
                image.setPixel(x, y, quarter == i ? qRgb(0, 160, 0) : qRgb(128, 128, 128));
            }
        icons[std::size_t(i)] = Icon(image);
    }
    return icons;
}

} // namespace calcpictures
