#pragma once
// WM_GETMINMAXINFO's record: what the system proposes for a top-level window, in screen
// pixels; the window may change it. Sizing by the frame and SetWindowPos keep a sizable window
// (WS_THICKFRAME) within the two tracking sizes.
#include "platform/graphics/Geometry.h"

namespace plat {

struct MINMAXINFO
{
    POINT ptReserved{};
    POINT ptMaxSize{};      // maximised: the work area's size
    POINT ptMaxPosition{};  // maximised: the work area's top-left corner
    POINT ptMinTrackSize{}; // SM_CXMIN x SM_CYMIN
    POINT ptMaxTrackSize{}; // no limit below the largest packed coordinate
};

} // namespace plat
