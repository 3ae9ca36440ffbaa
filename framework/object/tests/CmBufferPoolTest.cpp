/*
 * Checks a pool that keeps memory blocks for reuse, both as bare memory moved in and out of a
 * caller's buffer (acquire and recycle) and as whole counted buffers (acquireBuffer and
 * releaseBuffer). Both pairs draw on the same list of blocks, searched in the order they came
 * back. The later tests follow the reference through the pool by counting deletions, then let
 * several threads share one pool while another trims it.
 */
#include "framework/object/CmBufferPool.h"

#include "framework/foundation/tests/FThreadTestSupport.h"
#include "framework/object/CmBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// Counts the buffers that are gone.
std::atomic<int> buffersDeleted{0};
// Raises the shared counter when destroyed, so a test can tell a buffer kept in the pool from one
// that was released. The counter spans tests and has to be reset before use.
class CountedBuffer : public CmBuffer {
public:
    explicit CountedBuffer(uint32 size = 0) : CmBuffer(size) {}
    ~CountedBuffer() override { ++buffersDeleted; }
};

// A pool holding blocks of the given sizes, recycled in that order; returns their memory.
std::vector<uint8*> fill(CmBufferPool& pool, std::initializer_list<uint32> sizes) {
    std::vector<uint8*> memory;
    for (uint32 size : sizes) {
        CmBuffer buffer(size);
        // The address is noted before recycle takes the memory away. It serves only to recognise
        // the block later; the pool owns it from then on.
        memory.push_back(buffer.getData());
        pool.recycle(buffer);
        EXPECT_EQ(buffer.getData(), nullptr);
        EXPECT_EQ(buffer.getSize(), 0u);
    }
    return memory;
}

} // namespace

TEST(CmBufferPoolTest, AcquireTakesTheFirstBlockLargeEnoughInRecycleOrder) {
    CmBufferPool pool;
    std::vector<uint8*> memory = fill(pool, {4096, 1024});
    EXPECT_EQ(pool.getCount(), 2);
    CmBuffer buffer;
    pool.acquire(buffer, 1000);
    EXPECT_EQ(buffer.getData(), memory[0]) << "first fit, not best fit";
    EXPECT_EQ(buffer.getSize(), 4096u);
    EXPECT_EQ(pool.getCount(), 1);
    EXPECT_EQ(pool.getBlockSize(0), 1024u);

    // None is large enough: a block of its own, grown to the size.
    CmBuffer large;
    // The block left in the pool has 1024 bytes, too few for 2000, so it stays there and the
    // buffer allocates for itself.
    pool.acquire(large, 2000);
    EXPECT_EQ(large.getSize(), 2000u);
    EXPECT_EQ(pool.getCount(), 1);
}

TEST(CmBufferPoolTest, AcquireLeavesTheBlocksAloneForBuffersWithMemoryOrSizeZero) {
    struct Case {
        uint32 has;
        uint32 asked;
        uint32 size;
    };
    // In the second case the pool's 4096 bytes would do, but a buffer that already has memory
    // grows its own to 800. The last shows that asking for 0 does not shrink a buffer.
    const Case cases[] = {{500, 100, 500}, {500, 800, 800}, {0, 0, 0}, {500, 0, 500}};
    for (const Case& c : cases) {
        CmBufferPool pool;
        fill(pool, {4096});
        CmBuffer buffer(c.has);
        pool.acquire(buffer, c.asked);
        EXPECT_EQ(buffer.getSize(), c.size) << c.has << " " << c.asked;
        EXPECT_EQ(pool.getCount(), 1) << c.has << " " << c.asked;
    }
}

// Pooled blocks are handed out empty, whatever the buffer that gave them held.
TEST(CmBufferPoolTest, RecycledBlocksComeBackEmpty) {
    CmBufferPool pool;
    CmBuffer used(256);
    // Gives the block a fill size of 200, which must not reach the next user along with the
    // memory.
    ASSERT_TRUE(used.setFillSize(200));
    pool.recycle(used);
    CmBuffer empty;
    pool.recycle(empty);
    EXPECT_EQ(pool.getCount(), 1) << "a buffer without memory is left alone";

    CmBuffer buffer;
    pool.acquire(buffer, 10);
    EXPECT_EQ(buffer.getSize(), 256u);
    EXPECT_EQ(buffer.getFillSize(), 0u);
}

TEST(CmBufferPoolTest, TrimReleasesTheLastBlocksDownToTheCount) {
    CmBufferPool pool;
    std::vector<uint8*> memory = fill(pool, {100, 200, 300});
    // A negative count and a count above the current one both leave the pool unchanged. Trimming
    // to 1 then drops the blocks of 300 and 200 and keeps the oldest.
    pool.trim(-1);
    EXPECT_EQ(pool.getCount(), 3);
    pool.trim(5);
    EXPECT_EQ(pool.getCount(), 3);
    pool.trim(1);
    ASSERT_EQ(pool.getCount(), 1);
    EXPECT_EQ(pool.getBlockSize(0), 100u);
    pool.trim(0);
    EXPECT_EQ(pool.getCount(), 0);
    // Still usable, and not owning: a block taken out now is not released by the pool.
    fill(pool, {64});
    CmBuffer* taken = pool.acquireBuffer(64);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->getRefCount(), 1);
    taken->release();
}

TEST(CmBufferPoolTest, AcquireBufferAndReleaseBufferPassTheReference) {
    buffersDeleted = 0;
    {
        CmBufferPool pool;
        auto* pooled = new CountedBuffer(512);
        pool.releaseBuffer(pooled);
        EXPECT_EQ(pool.getCount(), 1);
        EXPECT_EQ(buffersDeleted, 0) << "the pool took over the reference";

        EXPECT_EQ(pool.acquireBuffer(300), pooled) << "taken out without a release";
        EXPECT_EQ(pool.getCount(), 0);
        EXPECT_EQ(pooled->getRefCount(), 1);
        // Hands the reference back, so this pointer must not be released here; the pool does that
        // when it is destroyed.
        pool.releaseBuffer(pooled);

        // The pooled block has 512 bytes, so the pool makes a buffer of its own. That one is no
        // CountedBuffer, and releasing it leaves buffersDeleted at 0.
        CmBuffer* fresh = pool.acquireBuffer(1000);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->getSize(), 1000u) << "none large enough: a new buffer";
        EXPECT_EQ(pool.getCount(), 1);
        fresh->release();

        CmBuffer* none = pool.acquireBuffer(0);
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->getSize(), 0u);
        EXPECT_EQ(pool.getCount(), 1) << "size 0 does not look at the pool";
        none->release();

        pool.releaseBuffer(new CountedBuffer(0));
        EXPECT_EQ(buffersDeleted, 1) << "a buffer without memory is released";
        EXPECT_EQ(pool.getCount(), 1);
        pool.releaseBuffer(nullptr);
    }
    EXPECT_EQ(buffersDeleted, 2) << "the pool releases what it holds when it goes";
}

TEST(CmBufferPoolTest, TheProcessHasOnePool) {
    EXPECT_EQ(&CmBufferPool::getInstance(), &CmBufferPool::getInstance());
    CmBuffer buffer;
    CmBufferPool::getInstance().acquire(buffer, 1024);
    // The pool is shared by the whole process and may hold larger blocks from elsewhere, so only a
    // lower bound is certain.
    EXPECT_GE(buffer.getSize(), 1024u);
    CmBufferPool::getInstance().recycle(buffer);
    // Leaves the shared pool empty for whatever runs next in the process.
    CmBufferPool::getInstance().trim(0);
    EXPECT_EQ(CmBufferPool::getInstance().getCount(), 0);
}

// Threads take blocks, fill them with their own bytes, check them and give them back while one
// thread trims: a block two threads hold at once would show foreign bytes.
TEST(CmBufferPoolThreadTest, ThreadsShareThePoolWithoutSharingABlock) {
    TestWatchdog watchdog(120);
    CmBufferPool pool;
    constexpr int kThreads = 4;
    constexpr int kSteps = 2000;
    std::atomic<int> broken{0};
    std::atomic<bool> running{true};
    std::thread trimmer([&] {
        while (running) {
            pool.trim(4);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random(unsigned(t + 1));
            for (int step = 0; step < kSteps; ++step) {
                const uint32 size = 16 + random() % 2048;
                // Gives each thread its own 64 values: thread 2 at step 70 writes 128 + 6 = 134.
                // Four threads use up all 256 byte values, so a fifth would repeat the marks of
                // thread 0.
                const auto mark = uint8(t * 64 + step % 64);
                if (step % 2 == 0) {
                    CmBuffer buffer;
                    pool.acquire(buffer, size);
                    std::memset(buffer.getData(), mark, size);
                    // Yielding between the fill and the check gives another thread holding the
                    // same block a chance to overwrite it.
                    std::this_thread::yield();
                    for (uint32 i = 0; i < size; ++i)
                        if (buffer.getData()[i] != mark) {
                            ++broken;
                            break;
                        }
                    pool.recycle(buffer);
                } else {
                    // Odd steps use the whole-buffer calls, so both ways of borrowing compete for
                    // the same blocks.
                    CmBuffer* buffer = pool.acquireBuffer(size);
                    std::memset(buffer->getData(), mark, size);
                    std::this_thread::yield();
                    for (uint32 i = 0; i < size; ++i)
                        if (buffer->getData()[i] != mark) {
                            ++broken;
                            break;
                        }
                    pool.releaseBuffer(buffer);
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Cleared only once the workers are done, so trimming goes on for their whole run. It must
    // come before the join, or the trimmer would loop forever.
    running = false;
    trimmer.join();
    EXPECT_EQ(broken, 0);
}
