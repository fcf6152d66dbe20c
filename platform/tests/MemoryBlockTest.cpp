/*
 * Checks that a global memory block keeps its handle and contents when resized, and that its locks
 * are counted.
 */
#include "platform/system/MemoryBlock.h"

#include <gtest/gtest.h>

#include <cstring>

// A namespace of its own: the test files of an area compile together as one unit.
namespace memoryblocktest {

using namespace plat;

TEST(MemoryBlock, HandleSurvivesResizingAndNewBytesAreZero)
{
    HGLOBAL block = GlobalAlloc(GHND, 4);
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), "abcd", 4);
    // The lock taken for the memcpy is still held, so the count is 1; the unlock below releases
    // the last lock and so returns false.
    EXPECT_EQ(GlobalFlags(block), 1u);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalReAlloc(block, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
    EXPECT_EQ(GlobalSize(block), 4096u);
    // Locked afresh because resizing may move the bytes, leaving the earlier pointer stale.
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
    for (std::size_t i = 4; i < 4096; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    GlobalUnlock(block);
    EXPECT_EQ(GlobalReAlloc(block, 2, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalSize(block), 2u);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(MemoryBlock, LocksNestAndBadHandlesFail)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
    EXPECT_NE(GlobalLock(block), nullptr); // an empty block still locks
    GlobalLock(block);
    EXPECT_EQ(GlobalFlags(block), 2u);
    // Of two locks, the first unlock leaves one and returns true; the second releases the last,
    // and a surplus one also returns false.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalReAlloc(nullptr, 8, 0), nullptr);
    GlobalFree(block);
}

} // namespace memoryblocktest
