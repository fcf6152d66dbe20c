#pragma once
// A lock the owning thread may take again; it is free when every Enter has had its Leave.
#include "platform/system/Types.h"

#include <mutex>

namespace plat {

struct CRITICAL_SECTION
{
    std::recursive_mutex mutex;
};

// The lock is ready once constructed; these two are kept for the callers' shape.
inline void InitializeCriticalSection(CRITICAL_SECTION*) {}
inline void DeleteCriticalSection(CRITICAL_SECTION*) {}

inline void EnterCriticalSection(CRITICAL_SECTION* cs)
{
    cs->mutex.lock();
}

inline BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs)
{
    return cs->mutex.try_lock() ? TRUE : FALSE;
}

inline void LeaveCriticalSection(CRITICAL_SECTION* cs)
{
    cs->mutex.unlock();
}

} // namespace plat
