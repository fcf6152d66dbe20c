#pragma once
// Stored window rectangles are moved onto the screen before they are applied: a screen that
// shrank, or a second screen that is gone, must not leave a window where nobody can reach it.
#include "platform/graphics/Geometry.h"
#include "platform/system/Types.h"

// Cuts `rect` to the size of the work area (workArea true) or of the whole desktop, then
// moves it inside, left and top edges first; returns it.
plat::RECT& FitRectToWorkArea(plat::RECT& rect, plat::BOOL workArea);

namespace mesk5 {
// The same against a given area.
plat::RECT& fitRectInto(plat::RECT& rect, const plat::RECT& area);
} // namespace mesk5
