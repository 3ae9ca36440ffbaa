#include "framework/foundation/FBlockAllocator.h"

#include "framework/foundation/tests/FAllocatorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {
std::uint8_t* start(FBlockAllocator& allocator, int32 block) {
    return static_cast<std::uint8_t*>(allocator.getBlock(block).memory);
}
} // namespace

TEST(FBlockAllocatorTest, FillsTheFirstBlockThenDoublesForLargeRequests) {
    FBlockAllocator allocator(1024);
    EXPECT_EQ(allocator.countBlocks(), 0);
    auto* a = static_cast<std::uint8_t*>(allocator.allocate(100));
    ASSERT_EQ(allocator.countBlocks(), 1);
    EXPECT_EQ(allocator.getBlock(0).size, 1024);
    EXPECT_EQ(a, start(allocator, 0) + 8);

    // 104 + 8 + 600 + 8 fit in 1024: the untouched rest of the block serves it.
    auto* b = static_cast<std::uint8_t*>(allocator.allocate(600));
    EXPECT_EQ(allocator.countBlocks(), 1);
    EXPECT_EQ(b, a + 104 + 8);

    void* c = allocator.allocate(2000);
    ASSERT_EQ(allocator.countBlocks(), 2);
    EXPECT_EQ(allocator.getBlock(1).size, 4096);
    EXPECT_EQ(allocator.getNextBlockSize(), 4096);
    EXPECT_EQ(c, start(allocator, 1) + 8);
}

TEST(FBlockAllocatorTest, SplitsALargeFreePieceAndTakesAFittingOneWhole) {
    struct Case {
        int32 second;
        // Where a following 192-byte request lands, from the block start.
        std::ptrdiff_t next;
    };
    // 100 splits the 300-byte piece into 104 and a free 192 right behind it; 200 takes it whole,
    // so the next piece comes from the untouched rest behind the 304 bytes.
    const Case cases[] = {{100, 8 + 104 + 8}, {200, 8 + 304 + 8}};
    for (const Case& c : cases) {
        FBlockAllocator allocator(1024);
        void* piece = allocator.allocate(300);
        allocator.free(piece);
        EXPECT_EQ(allocator.allocate(c.second), piece) << c.second;
        EXPECT_EQ(static_cast<std::uint8_t*>(allocator.allocate(192)), start(allocator, 0) + c.next) << c.second;
        EXPECT_EQ(allocator.countBlocks(), 1);
    }
}

TEST(FBlockAllocatorTest, MergesTwoFreeNeighboursWhenNeitherFitsAlone) {
    FBlockAllocator allocator(1024);
    void* a = allocator.allocate(40);
    void* b = allocator.allocate(40);
    void* c = allocator.allocate(40);
    stamp(c, 40, 3);
    allocator.free(a);
    allocator.free(b);
    EXPECT_EQ(allocator.allocate(88), a) << "40 + 8 + 40 bytes make one piece";
    EXPECT_TRUE(stamped(c, 40, 3));
    EXPECT_EQ(static_cast<std::uint8_t*>(allocator.allocate(8)), static_cast<std::uint8_t*>(c) + 48);
}

// A piece of size 0 would look like the untouched rest of the block and be handed out again;
// an odd size would put every following header out of line.
TEST(FBlockAllocatorTest, TinyAndOddSizesGetPiecesOfTheirOwnAlignedTo8) {
    FBlockAllocator allocator(256);
    LiveRanges live;
    for (int32 size : {0, 0, 1, 3, 0, 13, 7, 0, 9}) {
        void* piece = allocator.allocate(size);
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(alignedTo(piece, 8)) << size;
        EXPECT_TRUE(live.add(piece, size_t(size == 0 ? 1 : size))) << size;
    }
    EXPECT_EQ(allocator.allocate(-1), nullptr);
}

// Doubling the block size for a huge request must neither wrap round nor loop for ever; a first
// block size of 0 must still grow.
TEST(FBlockAllocatorTest, HugeRequestsFailAndZeroFirstBlockSizesGrow) {
    FBlockAllocator allocator(1024);
    EXPECT_EQ(allocator.allocate(INT32_MAX), nullptr);
    EXPECT_EQ(allocator.allocate(INT32_MAX / 2 + 1), nullptr);
    EXPECT_EQ(allocator.allocate(1 << 30), nullptr);
    EXPECT_EQ(allocator.countBlocks(), 0);
    EXPECT_EQ(allocator.getNextBlockSize(), 1024);

    for (int32 first : {0, -8, 1}) {
        FBlockAllocator small(first);
        void* piece = small.allocate(100);
        ASSERT_NE(piece, nullptr) << first;
        EXPECT_GE(small.getBlock(0).size, 108) << first;
    }
}

TEST(FBlockAllocatorTest, NeverHandsOutMemoryInUse) {
    FBlockAllocator allocator(2048);
    std::mt19937 random(11);
    struct Held {
        void* piece;
        size_t size;
        std::uint32_t tag;
    };
    std::vector<Held> held;
    LiveRanges live;
    for (std::uint32_t step = 0; step < 20000; ++step) {
        if (held.empty() || random() % 2 == 0) {
            size_t size = random() % 300;
            void* piece = allocator.allocate(int32(size));
            ASSERT_NE(piece, nullptr);
            ASSERT_TRUE(live.add(piece, size == 0 ? 1 : size)) << step;
            stamp(piece, size, step);
            held.push_back({piece, size, step});
        } else {
            size_t index = random() % held.size();
            ASSERT_TRUE(stamped(held[index].piece, held[index].size, held[index].tag)) << step;
            live.remove(held[index].piece);
            allocator.free(held[index].piece);
            held[index] = held.back();
            held.pop_back();
        }
    }
    for (const Held& h : held)
        EXPECT_TRUE(stamped(h.piece, h.size, h.tag));
}
