/*
 * Checks a cache that keeps returned blocks of one size up to a maximum and hands them out again,
 * the last returned first. The tests compare addresses to tell a reused block from a new one,
 * which works while the older blocks are still held.
 */
#include "framework/foundation/FBlockCache.h"

#include "framework/foundation/tests/FAllocatorTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>

TEST(FBlockCacheTest, KeepsUpToItsMaximumAndHandsTheLastPutOutFirst) {
    FBlockCache cache(2, 64);
    void* blocks[3] = {cache.get(), cache.get(), cache.get()};
    for (void* block : blocks) {
        ASSERT_NE(block, nullptr);
        // Writes all 64 bytes, so the whole size asked for is put to use.
        stamp(block, 64, 1);
    }
    EXPECT_NE(blocks[0], blocks[1]);
    for (void* block : blocks)
        cache.put(block);
    EXPECT_EQ(cache.countKept(), 2) << "the third block went back to the system";
    // Blocks 0 and 1 were kept in that order, so 1 comes back first.
    EXPECT_EQ(cache.get(), blocks[1]);
    EXPECT_EQ(cache.get(), blocks[0]);
    EXPECT_EQ(cache.countKept(), 0);
    // Both kept blocks are out again, so this one must be new.
    void* fresh = cache.get();
    EXPECT_NE(fresh, blocks[0]);
    EXPECT_NE(fresh, blocks[1]);
    // Null is not kept, so the count stays 0.
    cache.put(nullptr);
    EXPECT_EQ(cache.countKept(), 0);
    for (void* block : {blocks[0], blocks[1], fresh})
        cache.put(block);
    EXPECT_EQ(cache.countKept(), 2);
}

// A kept block holds the link to the next: blocks smaller than a pointer would be overrun.
TEST(FBlockCacheTest, BlocksAreAtLeastAPointerWideAndAlignedForAnyType) {
    for (int32 size : {0, 1, 7, 8, 13, 100}) {
        FBlockCache cache(4, size);
        EXPECT_GE(cache.getBlockSize(), int32(sizeof(void*))) << size;
        void* a = cache.get();
        void* b = cache.get();
        EXPECT_TRUE(alignedTo(a, alignof(std::max_align_t))) << size;
        EXPECT_TRUE(alignedTo(b, alignof(std::max_align_t))) << size;
        cache.put(a);
        cache.put(b);
        EXPECT_EQ(cache.get(), b);
        EXPECT_EQ(cache.get(), a);
        cache.put(a);
        cache.put(b);
    }
}

TEST(FBlockCacheTest, AMaximumOfZeroKeepsNothing) {
    FBlockCache cache(0, 32);
    cache.put(cache.get());
    EXPECT_EQ(cache.countKept(), 0);
}
