/*
 * Fits a window rectangle into an area by plain edge arithmetic; the global function only chooses
 * the area, in screen coordinates, and leaves the rest to fitRectInto.
 */
#include "app/shell/ScreenFit.h"

#include "platform/graphics/SysColors.h"
#include "platform/windows/Window.h"

namespace mesk5 {

plat::RECT& fitRectInto(plat::RECT& rect, const plat::RECT& area)
{
    const auto areaWidth = area.right - area.left;
    const auto areaHeight = area.bottom - area.top;
    // The size is cut before any move: once the rectangle is no larger than the area, pulling one
    // edge inside cannot push the opposite one out.
    if (rect.right - rect.left > areaWidth)
        rect.right = rect.left + areaWidth;
    if (rect.bottom - rect.top > areaHeight)
        rect.bottom = rect.top + areaHeight;
    // Both edges move by the same amount, which keeps the width: in an area from 0, -50..250
    // becomes 0..300.
    if (rect.left < area.left) {
        rect.right += area.left - rect.left;
        rect.left = area.left;
    }
    if (rect.top < area.top) {
        rect.bottom += area.top - rect.top;
        rect.top = area.top;
    }
    if (rect.right > area.right) {
        rect.left -= rect.right - area.right;
        rect.right = area.right;
    }
    if (rect.bottom > area.bottom) {
        rect.top -= rect.bottom - area.bottom;
        rect.bottom = area.bottom;
    }
    return rect;
}

} // namespace mesk5

plat::RECT& FitRectToWorkArea(plat::RECT& rect, plat::BOOL workArea)
{
    plat::RECT area{};
    if (workArea)
        plat::SystemParametersInfo(plat::SPI_GETWORKAREA, 0, &area, 0);
    else
        plat::GetWindowRect(plat::GetDesktopWindow(), &area);
    return mesk5::fitRectInto(rect, area);
}
