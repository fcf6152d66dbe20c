#pragma once
// The pictures of the automatic-scheduling window and its results list, drawn by the program
// itself: the three level pictures (filled with the level's colour, which the graph takes from
// their top-left pixel), the toolbar strips (magenta where the bar shows through) and the four
// frames of the notification-area icon.
#include "platform/graphics/Gdi.h"

#include <array>

namespace calcpictures {

constexpr plat::COLORREF kSeeThrough = plat::RGB(255, 0, 255);

// Level 0 (絶対！), 1 (できれば) or 2 (可能なら…), 16 x 16.
plat::Bitmap levelBitmap(int level);
// Nine pictures of 16 x 15: start, stop, previous, list, next, apply, reduce, enlarge, pause.
plat::Bitmap calcToolStrip();
// Four pictures of 16 x 15: only the marked, all, apply, close.
plat::Bitmap listToolStrip();
// The notification-area icon's frames, 16 x 16.
std::array<plat::Icon, 4> trayIcons();

} // namespace calcpictures
