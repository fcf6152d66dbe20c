#pragma once
// The pictures of the main frame's toolbars, drawn by the program itself in the classic style:
// small, flat, a few clear colours, magenta (RGB 255, 0, 255) where the bar shows through.
#include "platform/graphics/Gdi.h"

#include <QString>

#include <span>

namespace mesk5 {

// The colours the program's toolbar pictures are drawn in.
inline constexpr plat::COLORREF kToolSeeThrough = plat::RGB(255, 0, 255);
inline constexpr plat::COLORREF kToolInk = plat::RGB(0, 0, 0);
inline constexpr plat::COLORREF kToolPaper = plat::RGB(255, 255, 255);
inline constexpr plat::COLORREF kToolGrey = plat::RGB(128, 128, 128);
inline constexpr plat::COLORREF kToolFolder = plat::RGB(255, 204, 51);
inline constexpr plat::COLORREF kToolBlue = plat::RGB(0, 0, 160);
inline constexpr plat::COLORREF kToolRed = plat::RGB(192, 0, 0);
inline constexpr plat::COLORREF kToolGreen = plat::RGB(0, 128, 0);

// One picture of `size` (16 or 32) pixels per command, side by side in the order given; a
// separator (0) takes no picture.
plat::Bitmap drawToolImages(std::span<const plat::UINT> commands, int size);
// Pictures of another window's commands: `sameAs` names the roster command whose picture a
// command shares (the command itself or 0 for none), `letterOf` the letter the others show.
plat::Bitmap drawToolImages(std::span<const plat::UINT> commands, int size, plat::UINT (*sameAs)(plat::UINT),
                            QString (*letterOf)(plat::UINT));

} // namespace mesk5
