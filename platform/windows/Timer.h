#pragma once
// Timers and the tick count, on a clock that tests can drive.
#include "platform/system/Types.h"
#include "platform/windows/Messages.h"

namespace plat {

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
constexpr UINT USER_TIMER_MINIMUM = 10;

// Setting an id that runs already restarts it. With a null window the id is chosen and
// returned, and the procedure is required. Intervals below USER_TIMER_MINIMUM are raised to it.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
DWORD GetTickCount();
// The interval of the window's timer `id`, 0 when it does not run: for tests, whose program runs
// on the real clock.
UINT timerInterval(HWND hwnd, UINT_PTR id);

// The manual clock. Taking it switches the process to it until release(): time stands still until
// advance() moves it, which delivers every due WM_TIMER in order of due time (then of setting).
class TestClock
{
  public:
    void advance(DWORD ms);
    DWORD now() const;
    // The real clock again, going on from the time reached: due timers fire from the loop.
    void release();
};
TestClock& testClock();

} // namespace plat
