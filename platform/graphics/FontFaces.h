#pragma once
// The font faces the screen offers, as font lists show them.
#include <QString>

#include <vector>

namespace plat {

// Each face once, sorted without regard to case: the installed families (no vertical or private
// ones) and the original desktop's Japanese faces that are drawn by stand-ins of their metrics.
std::vector<QString> screenFontFaces();

} // namespace plat
