#include "sampler/dsp/CountedMemory.h"

#include "sampler/plugin/VstPlugObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>

// A refused allocation must come back as null here, not as a sanitizer report: under every
// sanitizer that replaces the allocator (each runtime reads its own hook; unused otherwise).
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
extern "C" const char* __tsan_default_options() {
    return "allocator_may_return_null=1";
}

TEST(CountedMemoryTest, SampleBuffers) {
    EXPECT_EQ(allocSampleBuffer(0), nullptr);
    EXPECT_EQ(allocSampleBuffer(-5), nullptr);
    freeSampleBuffer(nullptr);
    float* buffer = allocSampleBuffer(1000);
    ASSERT_NE(buffer, nullptr);
    buffer[999] = 1.0f;
    freeSampleBuffer(buffer);
    // A byte size past what the address space holds is an exhausted heap, never a short buffer.
    EXPECT_THROW(allocSampleBuffer(INT64_MAX), std::bad_alloc);
}

TEST(CountedMemoryTest, FailedNoThrowAllocationsAreReportedOnce) {
    EXPECT_FALSE(takeAllocFailure());
    void* block = allocNoThrow(64);
    ASSERT_NE(block, nullptr);
    freeNoThrow(block);
    EXPECT_FALSE(takeAllocFailure());
    EXPECT_EQ(allocNoThrow(SIZE_MAX - 4096), nullptr);
    EXPECT_EQ(allocNoThrow(SIZE_MAX - 4096), nullptr);
    EXPECT_TRUE(takeAllocFailure());
    EXPECT_FALSE(takeAllocFailure());
}

TEST(CountedMemoryTest, MemoryFigures) {
    VsMemoryStatistics stats;
    ASSERT_TRUE(readMemoryStatistics(stats));
    EXPECT_GT(stats.pageSize, 0u);
    EXPECT_GT(stats.physicalBytes, 0u);
    EXPECT_LE(getFreeMemory(), stats.physicalBytes);
    EXPECT_FALSE(isMemoryLow());
}

TEST(CountedMemoryTest, EngineObjectsComeFromTheCountedPair) {
    VstPlugObject* object = new VstPlugObject;
    EXPECT_TRUE(object->isKindOf("CmObject"));
    EXPECT_TRUE(object->isTypeOf("VstPlugObject"));
    object->release();
}

TEST(CountedMemoryTest, ABulkBlockPlacesZeroedAlignedRoomUntilItIsFull) {
    BulkBlock* block = BulkBlock::create(3 * 64 + 100);
    auto* first = static_cast<unsigned char*>(block->place(10));
    auto* second = static_cast<unsigned char*>(block->place(64));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 64, 0u);
    EXPECT_EQ(second - first, 64);
    EXPECT_TRUE(std::all_of(second, second + 64, [](unsigned char byte) { return byte == 0; }));
    // The block is whole huge pages: what is left past the asked room is still placed, then no more.
    size_t placed = 0;
    EXPECT_THROW(
        for (;;) {
            block->place(size_t(1) << 20);
            placed++;
        },
        std::bad_alloc);
    EXPECT_GE(placed, 1u);
    block->release();
}

TEST(CountedMemoryTest, ABulkBlockLastsUntilItsMakerAndEveryObjectLetGo) {
    BulkBlock* block = BulkBlock::create(4 * bulkRoomFor(sizeof(double)));
    auto* a = static_cast<double*>(bulkNew(*block, sizeof(double)));
    auto* b = static_cast<double*>(bulkNew(*block, sizeof(double)));
    *a = 1.5;
    *b = 2.5;
    block->release();
    // Unmapped pages would fault here.
    EXPECT_EQ(*a + *b, 4.0);
    bulkDelete(a);
    EXPECT_EQ(*b, 2.5);
    bulkDelete(b);
    bulkDelete(nullptr);
}
