/*
 * Paints the state pictures in code. drawStateBitmap checks the kind, selects a new bitmap into a
 * device context, fills it white and has a helper draw on it; LoadStateBitmap hands the result out
 * on the heap. The helpers use fixed coordinates for a 16-pixel square, so another
 * kStateBitmapSize would not scale them.
 */
#include "core/service/StateBitmaps.h"

#include "core/service/ScheduleService.h"
#include "platform/graphics/Dc.h"

namespace svc {
namespace {

// A COLORREF holds red in its lowest byte: 0x0080FF is red 255 with green 128, an orange.
constexpr COLORREF kBitmapWhite = 0xFFFFFF;
constexpr COLORREF kBitmapBlack = 0x000000;
constexpr COLORREF kFrame = 0x808080;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kOrange = 0x0080FF;
constexpr COLORREF kLightGreen = 0x80FF80;
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kTitle = 0x800000;

// Rising bars, as many as the level is severe (level 0 is the worst).
void drawLevel(plat::Dc& dc, int bars, COLORREF background)
{
    dc.fillRect({1, 1, 15, 15}, background);
    dc.frameRect({1, 1, 15, 15}, plat::Brush(kFrame));
    // Bars share the bottom edge 13. Three bars start at x 3, 7 and 11 with tops 10, 7 and 4, so
    // they are 3, 6 and 9 high; a fourth would fall outside the frame.
    for (int i = 0; i < bars; ++i) {
        const int left = 3 + i * 4;
        const int top = 10 - i * 3;
        dc.fillRect({left, top, left + 3, 13}, kBitmapBlack);
    }
}

void drawWindow(plat::Dc& dc, int left, int top)
{
    const plat::RECT frame{left, top, left + 10, top + 9};
    dc.fillRect(frame, kBitmapWhite);
    dc.fillRect({left, top, left + 10, top + 3}, kTitle);
    // Drawn last, or the title strip would cover the border.
    dc.frameRect(frame, plat::Brush(kBitmapBlack));
}

void drawWarning(plat::Dc& dc)
{
    const plat::POINT triangle[] = {{7, 1}, {8, 1}, {15, 14}, {0, 14}};
    dc.selectPen(plat::Pen(plat::PS_SOLID, 1, kBitmapBlack));
    dc.selectBrush(plat::Brush(kYellow));
    dc.polygon(triangle, 4);
    // The exclamation mark: a stroke, then a dot, with row 10 left yellow between them.
    dc.fillRect({7, 5, 9, 10}, kBitmapBlack);
    dc.fillRect({7, 11, 9, 13}, kBitmapBlack);
}

void drawPerson(plat::Dc& dc)
{
    dc.selectPen(plat::Pen(plat::PS_SOLID, 1, kBitmapBlack));
    dc.selectBrush(plat::Brush(kYellow));
    dc.ellipse(1, 1, 15, 15);
    dc.fillRect({5, 5, 7, 7}, kBitmapBlack);
    dc.fillRect({9, 5, 11, 7}, kBitmapBlack);
    dc.fillRect({5, 10, 11, 11}, kBitmapBlack);
    dc.setPixel(4, 9, kBitmapBlack);
    dc.setPixel(11, 9, kBitmapBlack);
}

} // namespace

plat::Bitmap drawStateBitmap(int kind)
{
    if (kind < 0 || kind >= SBK_COUNT)
        return {};
    plat::Bitmap bitmap(kStateBitmapSize, kStateBitmapSize);
    plat::Dc dc;
    dc.selectBitmap(bitmap);
    dc.fillRect({0, 0, kStateBitmapSize, kStateBitmapSize}, kBitmapWhite);
    switch (kind) {
    case SBK_LEVEL0:
        drawLevel(dc, 3, kRed);
        break;
    case SBK_LEVEL1:
        drawLevel(dc, 2, kOrange);
        break;
    case SBK_LEVEL2:
        drawLevel(dc, 1, kLightGreen);
        break;
    case SBK_LEVEL0PLAIN:
        drawLevel(dc, 3, kBitmapWhite);
        break;
    case SBK_LEVEL1PLAIN:
        drawLevel(dc, 2, kBitmapWhite);
        break;
    case SBK_LEVEL2PLAIN:
        drawLevel(dc, 1, kBitmapWhite);
        break;
    case SBK_WINDOWS:
        drawWindow(dc, 1, 1);
        // Overlaps the first window and must come second to lie in front of it.
        drawWindow(dc, 5, 6);
        break;
    case SBK_WARNING:
        drawWarning(dc);
        break;
    case SBK_PERSON:
        drawPerson(dc);
        break;
    }
    // Puts a one-pixel bitmap in the drawn one's place, so that the context no longer has it
    // selected when it is returned.
    dc.selectBitmap(plat::Bitmap(1, 1, 1));
    return bitmap;
}

// Null for an unknown kind. Nothing here keeps the pointer, so freeing the bitmap falls to the
// caller.
plat::Bitmap* ScheduleService::LoadStateBitmap(int kind)
{
    plat::Bitmap drawn = drawStateBitmap(kind);
    return drawn.isNull() ? nullptr : new plat::Bitmap(std::move(drawn));
}

} // namespace svc
