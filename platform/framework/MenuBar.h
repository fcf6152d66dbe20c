#pragma once
// The menu bar of a frame: a strip showing the titles of a menu; pressing a title opens its
// submenu below it, owned by the frame, which sets the items' states and gets the command.
#include "platform/windows/Hooks.h"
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

// Keyboard access, fed every key message of the frame by its key translation: Alt pressed and
// released alone, or F10, selects the first title; then Left and Right move the selection,
// Enter, Down or a title's mnemonic opens it, Esc, Alt or F10 leaves (so does a click). Alt with
// a title's mnemonic opens it at once. In a popup opened here, Left and Right go on to the
// neighbouring title. Answers whether the key was the menu bar's. `taken`: the key went to an
// accelerator, and the bar only notes that it was pressed.
bool menuBarKey(HWND bar, const MSG& msg, bool taken = false);
// The title selected from the keyboard, -1 when the bar is not selected.
int menuBarSelection(HWND bar);

} // namespace plat
