#pragma once
// MessageBeep: the display's bell, as the desktop sounds it; each beep is also recorded so that
// tests can count them.
#include "platform/system/Types.h"

#include <vector>

namespace plat {

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;

BOOL MessageBeep(UINT type);
// The beeps so far, by type, oldest first.
const std::vector<UINT>& beeps();
void clearBeeps();

} // namespace plat
