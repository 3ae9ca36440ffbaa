/*
 * Checks a store that hands out elements of one size from blocks and adds a block when the others
 * are full. Freed elements are handed out again, and free answers false for pointers it cannot
 * match to an element.
 */
#include "framework/foundation/FObjectBlockStore.h"

#include "framework/foundation/tests/FAllocatorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FObjectBlockStoreTest, HandsOutElementsAndReusesFreedOnes) {
    FObjectBlockStore store(12);
    EXPECT_EQ(store.countBlocks(), 1) << "made with one block";
    // The 12 bytes asked for are rounded up to 16, a whole number of pointers, which also sets the
    // distance between a and b.
    EXPECT_EQ(store.getElementSize(), 16);
    void* a = store.allocate();
    void* b = store.allocate();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(static_cast<char*>(b), static_cast<char*>(a) + 16);
    EXPECT_TRUE(alignedTo(a, alignof(void*)));
    EXPECT_TRUE(store.free(a));
    EXPECT_EQ(store.allocate(), a);

    int foreign = 0;
    EXPECT_FALSE(store.free(&foreign));
    EXPECT_FALSE(store.free(static_cast<char*>(b) + 1)) << "not the start of an element";
    EXPECT_FALSE(store.free(nullptr));
}

TEST(FObjectBlockStoreTest, AddsABlockWhenAllAreFullAndNeverSharesAnElement) {
    FObjectBlockStore store(8);
    LiveRanges live;
    std::vector<void*> elements;
    // Ten more than one block holds, so the last ten have to come from a second block.
    for (int32 i = 0; i < FObjectBlock::kElements + 10; ++i) {
        void* element = store.allocate();
        ASSERT_NE(element, nullptr) << i;
        ASSERT_TRUE(live.add(element, 8)) << i;
        elements.push_back(element);
    }
    EXPECT_EQ(store.countBlocks(), 2);
    for (void* element : elements)
        EXPECT_TRUE(store.free(element));
    EXPECT_FALSE(store.free(elements[0])) << "every element of the block is free already";
}

TEST(FObjectBlockStoreTest, ElementSizesOutsideSixteenBitsHandOutNothing) {
    // 40000 is beyond 32767, the largest signed 16-bit value, so not even the first block is made;
    // a size of 0 is raised to 8 instead.
    FObjectBlockStore store(40000);
    EXPECT_EQ(store.countBlocks(), 0);
    EXPECT_EQ(store.allocate(), nullptr);
    EXPECT_EQ(FObjectBlockStore(0).getElementSize(), 8);
}
