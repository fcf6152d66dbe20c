#pragma once
// The menu bar of a frame: a strip showing the titles of a menu; pressing a title opens its
// submenu below it, owned by the frame, which sets the items' states and gets the command.
#include "platform/windows/Window.h"

namespace plat {

// A child window of `frame` along its top, as tall as the menu font needs. The menu stays
// the caller's.
HWND createMenuBar(HWND frame, HMENU menu);
// The title rectangles in the bar's client coordinates, in the order of the menu.
RECT menuBarTitleRect(HWND bar, int index);
// Opens the submenu of a title as a press on it does; returns the picked command (0: none),
// which has then been sent to the frame.
UINT openMenuBarTitle(HWND bar, int index);

} // namespace plat
