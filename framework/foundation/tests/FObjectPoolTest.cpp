/*
 * Checks a pool that carves equal objects out of chunks and keeps freed ones for reuse. LiveRanges
 * holds the address ranges in use, which is how the tests notice memory handed out twice. The last
 * test mixes allocations and frees at random and stamps the objects to see that their bytes stay
 * untouched.
 */
#include "framework/foundation/FObjectPool.h"

#include "framework/foundation/tests/FAllocatorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

TEST(FObjectPoolTest, CarvesObjectsInAddressOrderFromChunks) {
    FObjectPool pool(4, 16);
    std::vector<std::uint8_t*> objects;
    // A chunk holds four objects, so the fifth opens a second one.
    for (int i = 0; i < 5; ++i)
        objects.push_back(static_cast<std::uint8_t*>(pool.allocate()));
    EXPECT_EQ(pool.countChunks(), 2);
    // Stops at the fourth object, because the fifth lies in another chunk at an unrelated address.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(objects[size_t(i)], objects[0] + 16 * i) << i;
    LiveRanges live;
    for (std::uint8_t* object : objects)
        EXPECT_TRUE(live.add(object, 16));

    // Freed objects come back last freed first, before any new chunk.
    pool.free(objects[1]);
    pool.free(objects[3]);
    EXPECT_EQ(pool.allocate(), objects[3]);
    EXPECT_EQ(pool.allocate(), objects[1]);
    EXPECT_EQ(pool.countChunks(), 2);
    pool.free(nullptr);
}

// Sizes below a pointer, or not a whole number of pointers, are rounded up: a size-0 pool would
// hand out one address again and again, an odd size would put the links out of line.
TEST(FObjectPoolTest, ObjectSizesAreRoundedToWholePointers) {
    struct Case {
        int32 asked;
        int32 size;
    };
    // 12 becomes 16 and 17 becomes 24; zero and negative sizes become one pointer. The figures
    // assume pointers of eight bytes.
    const Case cases[] = {{0, 8}, {-3, 8}, {1, 8}, {8, 8}, {12, 16}, {17, 24}, {40, 40}};
    for (const Case& c : cases) {
        FObjectPool pool(3, c.asked);
        EXPECT_EQ(pool.getObjectSize(), c.size) << c.asked;
        LiveRanges live;
        // Seven objects at three per chunk fill two chunks and start a third, so alignment is
        // checked across chunk borders too.
        for (int i = 0; i < 7; ++i) {
            void* object = pool.allocate();
            ASSERT_NE(object, nullptr);
            EXPECT_TRUE(alignedTo(object, alignof(void*))) << c.asked;
            EXPECT_TRUE(live.add(object, size_t(c.size))) << c.asked;
        }
    }
    EXPECT_EQ(FObjectPool(0, 8).getPerChunk(), 1);
}

TEST(FObjectPoolTest, NeverHandsOutAnObjectInUse) {
    FObjectPool pool(16, 24);
    // The fixed seed makes a failing sequence repeat.
    std::mt19937 random(7);
    struct Held {
        void* object;
        std::uint32_t tag;
    };
    std::vector<Held> held;
    LiveRanges live;
    for (std::uint32_t step = 0; step < 5000; ++step) {
        // About two steps in three allocate, so the number of held objects keeps growing while
        // frees are mixed in.
        if (held.empty() || random() % 3 != 0) {
            void* object = pool.allocate();
            ASSERT_TRUE(live.add(object, 24));
            stamp(object, 24, step);
            held.push_back({object, step});
        } else {
            size_t index = random() % held.size();
            // The stamp has to be checked before the free, since the pool keeps its links inside
            // freed objects.
            ASSERT_TRUE(stamped(held[index].object, 24, held[index].tag));
            live.remove(held[index].object);
            pool.free(held[index].object);
            held.erase(held.begin() + long(index));
        }
    }
}
