#pragma once
// Threads as the engines drive them: created running or suspended, suspended and resumed by
// another thread, waited for, given a priority, and asked for their CPU times. SuspendThread
// returns once the thread has stopped; a thread stopped that way runs no more of its code until
// it is resumed, so it must not be stopped while it holds a lock its suspender needs (the
// memory allocator's among them). Platform calls that take locks of their own (posting a
// message, registering a name, the registry) finish before a suspension takes effect. A handle
// stays valid after its thread has ended, until CloseHandle.
#include "platform/system/File.h"
#include "platform/system/Types.h"

#include <csignal>
#include <cstddef>

namespace plat {

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// security is not used; stackSize 0 takes the default. Null on failure.
HANDLE CreateThread(const void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD flags, DWORD* threadId);
// Stands for the calling thread in GetThreadTimes, and in the other calls on a thread that
// CreateThread made.
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();

// Both answer the suspend count before the call, (DWORD)-1 on failure. A thread runs while its
// count is 0.
DWORD SuspendThread(HANDLE thread);
DWORD ResumeThread(HANDLE thread);

// WAIT_OBJECT_0 once the thread has ended, WAIT_TIMEOUT, or WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE thread, DWORD milliseconds);
// out: exitCode, the start routine's answer, or STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// THREAD_PRIORITY_IDLE runs the thread only when nothing else wants the processor. Raising a
// priority may be refused by the system (ERROR_ACCESS_DENIED).
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread); // THREAD_PRIORITY_ERROR_RETURN for a bad handle

// out: creation and exit (0 while it runs) as points in time, kernel and user as the processor
// time the thread has spent, each when not null.
BOOL GetThreadTimes(HANDLE thread, FileTime* creation, FileTime* exit, FileTime* kernel, FileTime* user);

// Closes a thread handle; the thread itself runs on.
BOOL CloseHandle(HANDLE thread);

namespace detail {

// While it lives, SuspendThread cannot stop the calling thread; a suspension asked meanwhile
// takes effect when it ends. For platform code that holds a lock other threads need.
class SuspensionHold
{
  public:
    SuspensionHold();
    ~SuspensionHold();
    SuspensionHold(const SuspensionHold&) = delete;
    SuspensionHold& operator=(const SuspensionHold&) = delete;

  private:
    sigset_t old_;
};

} // namespace detail

} // namespace plat
