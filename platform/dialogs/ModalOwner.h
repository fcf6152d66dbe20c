#pragma once
// The window a dialog of the program runs over.
#include "platform/windows/Window.h"

namespace plat {

// The top-level window of the one named, or without one the active window, so that no dialog
// opens ownerless behind the program's windows or at the corner of the screen.
HWND modalOwner(HWND owner);

} // namespace plat
