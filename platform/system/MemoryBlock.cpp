/*
 * Keeps resizable memory blocks behind a handle that points to a record of the bytes, flags and
 * lock count. GlobalLock hands out the data address and counts up, GlobalUnlock counts down. A
 * resize may move the bytes while the handle stays the same, so the address has to be fetched
 * again afterwards.
 */
#include "platform/system/MemoryBlock.h"

#include "platform/system/SysError.h"

#include <cstring>
#include <new>
#include <vector>

namespace plat {

struct MemoryBlock
{
    std::vector<unsigned char> bytes;
    UINT flags = 0;
    UINT locks = 0;
};

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes)
{
    auto* block = new (std::nothrow) MemoryBlock;
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try {
        block->bytes.assign(bytes, 0); // always zeroed: never hand out stale heap contents
    } catch (const std::bad_alloc&) {
        delete block;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block->flags = flags;
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT flags)
{
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    try {
        block->bytes.resize(bytes, 0);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Set only after the resize succeeded, so a failure leaves the old flags too.
    block->flags = flags;
    return block;
}

void* GlobalLock(HGLOBAL block)
{
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    // A locked empty block still gets an address that is distinct from failure.
    static unsigned char emptyBlock[1];
    return block->bytes.empty() ? emptyBlock : block->bytes.data();
}

// FALSE has two meanings that the error code tells apart: ERROR_SUCCESS for a block now unlocked,
// ERROR_INVALID_HANDLE for null. After two locks the first unlock gives TRUE, the second FALSE.
BOOL GlobalUnlock(HGLOBAL block)
{
    if (!block || block->locks == 0) {
        SetLastError(block ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --block->locks;
    if (block->locks == 0)
        SetLastError(ERROR_SUCCESS);
    return block->locks != 0;
}

std::size_t GlobalSize(HGLOBAL block)
{
    return block ? block->bytes.size() : 0;
}

UINT GlobalFlags(HGLOBAL block)
{
    return block ? (block->locks & 0xFF) : 0;
}

// Null is accepted, and the lock count is not consulted.
HGLOBAL GlobalFree(HGLOBAL block)
{
    delete block;
    return nullptr;
}

} // namespace plat
