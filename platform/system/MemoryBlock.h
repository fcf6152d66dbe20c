#pragma once
#include "platform/system/Types.h"

#include <cstddef>

namespace plat {

// Movable memory blocks addressed by a handle that stays the same when the block is resized;
// the data address is valid only while the block is locked.
struct MemoryBlock;
using HGLOBAL = MemoryBlock*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// Resizes the block; the handle stays valid and is returned, or null on failure (the block is
// then unchanged). New bytes are zero when GMEM_ZEROINIT is given.
HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT flags);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block); // nonzero while the block stays locked
std::size_t GlobalSize(HGLOBAL block);
UINT GlobalFlags(HGLOBAL block);   // the lock count in the low byte
HGLOBAL GlobalFree(HGLOBAL block); // null on success

} // namespace plat
