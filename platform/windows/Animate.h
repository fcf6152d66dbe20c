#pragma once
// Showing and hiding a top-level window with a blend, where the screen can show a window's
// opacity; elsewhere it is shown or hidden at once. Either way the call returns when done.
#include "platform/system/Types.h"
#include "platform/windows/Messages.h"

namespace plat {

constexpr DWORD AW_HIDE = 0x00010000;
constexpr DWORD AW_ACTIVATE = 0x00020000;
constexpr DWORD AW_BLEND = 0x00080000;

// FALSE, changing nothing, for a window that is no window, is already shown (showing) or
// already hidden (hiding); FALSE too when the window was destroyed while it faded (the fade
// handles waiting messages). Without AW_ACTIVATE a shown window is not activated.
BOOL AnimateWindow(HWND hwnd, DWORD time, DWORD flags);
// Whether the screen shows window opacity, so that AW_BLEND blends.
bool blendOffered();

} // namespace plat
