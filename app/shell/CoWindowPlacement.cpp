/*
 * Moves a frame window to a stored placement and reads one back; both ways use the normal
 * rectangle, so a maximised frame keeps the size it returns to.
 */
#include "app/shell/CoWindowPlacement.h"

#include "app/shell/ScreenFit.h"
#include "platform/framework/Frame.h"

#include <algorithm>

using namespace plat;

BOOL CoWindowPlacement::IsEqual(const CoWindowPlacement& other) const
{
    return XPos == other.XPos && YPos == other.YPos && Width == other.Width && Height == other.Height &&
           Maximize == other.Maximize;
}

void CoWindowPlacement::ApplyTo(Frame& frame) const
{
    // A placement still at its defaults of -1 stops here and leaves the frame alone.
    if (Width < 0 || Height < 0)
        return;
    // 64 bits: a damaged file may hold values whose sum leaves the int range.
    const auto clampSum = [](std::int64_t a, std::int64_t b) {
        // With XPos 2147483000 and Width 1000 the right edge becomes 2147483647.
        return LONG(std::clamp<std::int64_t>(a + b, INT32_MIN, INT32_MAX));
    };
    RECT r{XPos, YPos, clampSum(XPos, Width), clampSum(YPos, Height)};
    FitRectToWorkArea(r, TRUE);
    const HWND hwnd = frame.hwnd();
    // Moving a maximised or minimised window would not set the rectangle it restores to, so it is
    // restored first.
    if (IsZoomed(hwnd) || IsIconic(hwnd))
        ShowWindow(hwnd, SW_RESTORE);
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    if (Maximize)
        ShowWindow(hwnd, SW_MAXIMIZE);
}

void CoWindowPlacement::CaptureFrom(const Frame& frame)
{
    const RECT r = frame.normalRect();
    XPos = r.left;
    YPos = r.top;
    Width = r.right - r.left;
    Height = r.bottom - r.top;
    Maximize = IsZoomed(frame.hwnd()) ? 1 : 0;
}
