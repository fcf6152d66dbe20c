#pragma once
// Showing and hiding a top-level window with a blend, where the screen can show a window's
// opacity; elsewhere it is shown or hidden at once. A blend handles nothing of the program's
// queue, neither for its window nor for any other: what waits is handled once the program's loop
// runs again.
#include "platform/system/Types.h"
#include "platform/windows/Messages.h"

namespace plat {

constexpr DWORD AW_HIDE = 0x00010000;
constexpr DWORD AW_ACTIVATE = 0x00020000;
constexpr DWORD AW_BLEND = 0x00080000;

// FALSE, changing nothing, for a window that is no window, is already shown (showing) or
// already hidden (hiding). Without AW_ACTIVATE a shown window is not activated. Hiding returns
// once the window has faded out and is hidden. Showing returns with the window shown; its blend
// runs on from the program's loop and ends at once when the window is hidden or goes.
BOOL AnimateWindow(HWND hwnd, DWORD time, DWORD flags);
// Whether the screen shows window opacity, so that AW_BLEND blends.
bool blendOffered();

} // namespace plat
