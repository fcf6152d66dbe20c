#pragma once
// Keeping the computer awake while a thread works. On Linux the desktop's inhibit service (the
// login manager on the system bus) is asked to hold off sleep for as long as the thread keeps
// the state; where no such service runs nothing happens, and nothing ever fails the caller.
#include "platform/system/Types.h"

namespace plat {

using EXECUTION_STATE = DWORD;
constexpr EXECUTION_STATE ES_SYSTEM_REQUIRED = 0x00000001;
constexpr EXECUTION_STATE ES_CONTINUOUS = 0x80000000;

// With ES_CONTINUOUS the state lasts until the thread sets another or ends; ES_SYSTEM_REQUIRED
// keeps the system from sleeping. Answers the thread's previous state.
EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE state);

// Whether the calling thread holds a sleep inhibition from the service now (for tests).
bool HoldsSleepInhibitionForTests();

} // namespace plat
