#pragma once
// The program's own pictures: the splash picture and the program icon, drawn by the program.
#include "platform/graphics/Gdi.h"

#include <QString>

namespace mesk5 {

constexpr int kSplashWidth = 360;
constexpr int kSplashHeight = 240;
// Colours the tests look for.
constexpr plat::COLORREF kSplashTop = plat::RGB(16, 40, 104);
constexpr plat::COLORREF kSplashBottom = plat::RGB(24, 120, 136);
constexpr plat::COLORREF kIconBack = plat::RGB(24, 96, 160);

// The version the splash and the About box show.
QString programVersion();

plat::Bitmap drawSplashPicture();
// A roster sheet on blue: `size` pixels square.
plat::Bitmap drawProgramIcon(int size);

} // namespace mesk5
