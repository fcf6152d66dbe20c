#pragma once
// Internal: the process-wide input state shared by the input sources.
#include "platform/windows/Input.h"

#include <QElapsedTimer>

#include <array>
#include <vector>

namespace plat::detail {

struct InputState
{
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND hover = nullptr;        // the window the cursor is over
    HWND tracked = nullptr;      // armed for WM_MOUSELEAVE
    HWND hoverTracked = nullptr; // armed for WM_MOUSEHOVER
    DWORD hoverTime = 0;
    POINT hoverAnchor{}; // the centre of the hover rectangle
    UINT_PTR hoverTimer = 0;
    HCURSOR cursor = nullptr;
    POINT cursorPos{};
    CaretState caret;
    std::array<std::uint8_t, 256> keys{}; // 0x80 down, 0x01 toggled
    // Top-level windows in the order they were last active, the latest last: where the
    // activation goes when the active window leaves without an owner to take it.
    std::vector<HWND> activated;
    // The modal dialogs whose loops run, the innermost last: what the program waits for.
    std::vector<HWND> modalDialogs;
    // The window the program last asked the desktop to activate, until the desktop answers.
    HWND asked = nullptr;
    QElapsedTimer askedClock;
};

InputState& inputState();
bool realDisplay(); // false on the headless test platform
// Drops focus, capture, tracking and activation held by a window going away or hidden.
void forgetInputOf(HWND hwnd);
void activateByClick(HWND root);
// Asks the desktop to give a top-level window the keyboard.
void askDesktopToActivate(HWND root);
// The desktop gave the keyboard to a top-level window: an enabled one becomes the active window
// (the user chose it in the window manager's switcher), unless the program has since asked for
// another; a disabled one passes it on to the window the program waits for, as a click on it
// would: the innermost modal dialog that shows, else the owned window it waits for.
void desktopActivated(HWND root);
// Sends the armed WM_MOUSELEAVE when the cursor is no longer over the tracked window.
void checkLeave();
// Arms one WM_MOUSEHOVER for a window the cursor is over (a time of HOVER_DEFAULT: the system's).
void armHover(HWND hwnd, DWORD time);
void cancelHover();

} // namespace plat::detail
