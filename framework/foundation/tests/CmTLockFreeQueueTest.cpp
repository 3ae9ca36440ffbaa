/*
 * Checks the lock-free ring and the queues built on it, first on one thread for capacity limits,
 * index wrapping and disposal, then with one producer and one consumer thread for order and
 * visibility. The disposal tests share a global list that a callback fills, so they clear it
 * before use. In the threaded tests the main thread consumes, and both sides yield and retry when
 * the small queue is full or empty.
 */
#include "framework/foundation/CmTLockFreeQueue.h"
#include "framework/foundation/FLockFreeQueue.h"

#include "framework/foundation/tests/FThreadTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Global because the callback is a plain function that receives nothing but the item.
std::vector<void*> disposed;
void recordDisposal(void* item) {
    disposed.push_back(item);
}
// Makes a fake pointer from a number; it is compared and stored but must not be dereferenced.
void* item(std::intptr_t n) {
    return reinterpret_cast<void*>(n);
}

} // namespace

TEST(FLockFreeQueueTest, CapacityZeroOrLessHasNoSlots) {
    disposed.clear();
    // A negative capacity is reported as 0, and such a queue is empty and full at once.
    for (int32 capacity : {0, -5}) {
        FLockFreeQueue queue(capacity, recordDisposal);
        EXPECT_EQ(queue.getCapacity(), 0);
        EXPECT_TRUE(queue.isEmpty());
        EXPECT_TRUE(queue.isFull());
        EXPECT_FALSE(queue.append(item(1)));
        void* taken = item(9);
        EXPECT_FALSE(queue.takeFirst(taken));
    }
    EXPECT_TRUE(disposed.empty());
}

TEST(FLockFreeQueueTest, DestroyingDisposesOfWhatIsLeftUpToTheFirstNull) {
    struct Case {
        std::vector<void*> items;
        std::vector<void*> disposed;
    };
    // In the second case item 3 was queued behind a null, so it never reaches the callback.
    const Case cases[] = {
        {{item(1), item(2), item(3)}, {item(1), item(2), item(3)}},
        {{item(1), nullptr, item(3)}, {item(1)}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        disposed.clear();
        {
            // The inner block destroys the queue before the comparison, since disposal happens in
            // the destructor.
            FLockFreeQueue queue(8, recordDisposal);
            for (void* p : c.items)
                ASSERT_TRUE(queue.append(p));
        }
        EXPECT_EQ(disposed, c.disposed);
    }
    // Without a callback the items are simply dropped.
    FLockFreeQueue quiet(4, nullptr);
    EXPECT_TRUE(quiet.append(item(1)));
}

TEST(FLockFreeQueueTest, HoldsOneLessThanItsCapacityAndWraps) {
    // With 4 slots, three puts move the write index to 3; one more step would meet the read index
    // at 0, so the ring counts as full.
    CmTRingBuffer<int32> ring(4);
    for (int32 i = 0; i < 3; ++i)
        EXPECT_TRUE(ring.put(i));
    EXPECT_TRUE(ring.isFull());
    EXPECT_FALSE(ring.put(99)) << "a full ring keeps one slot free, else full would look empty";
    int32 value = -1;
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_TRUE(ring.get(value));
        EXPECT_EQ(value, i);
    }
    EXPECT_EQ(ring.getReadIndex(), 3);
    EXPECT_TRUE(ring.put(3));
    EXPECT_EQ(ring.getWriteIndex(), 0) << "the write index wraps from capacity - 1 to 0";
    EXPECT_TRUE(ring.get(value));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(ring.getReadIndex(), 0) << "the read index wraps from capacity - 1 to 0";
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_FALSE(ring.get(value));
}

TEST(FLockFreeQueueTest, ARingOverCallerSlotsLeavesThemToTheCaller) {
    // Declared outside the block so that the slots can still be read after the ring is gone.
    int32 slots[3] = {};
    {
        CmTRingBuffer<int32> ring(slots, 3);
        EXPECT_EQ(ring.getCapacity(), 3);
        EXPECT_TRUE(ring.put(7));
    }
    EXPECT_EQ(slots[0], 7);
}

// One producer and one consumer thread; a small ring so that it runs full and empty often.
TEST(CmTLockFreeQueueThreadTest, CarriesAMillionItemsInOrder) {
    TestWatchdog watchdog(240);
    constexpr uint64 kItems = 1000000;
    CmTLockFreeQueue<uint64> queue(64);
    std::thread producer([&] {
        for (uint64 i = 1; i <= kItems; ++i)
            while (!queue.append(i))
                std::this_thread::yield();
    });
    // Items start at 1, so a take that succeeds without storing anything leaves 0 and counts as
    // disorder.
    uint64 expected = 1;
    uint64 disorder = 0;
    while (expected <= kItems) {
        uint64 value = 0;
        if (!queue.takeFirst(value)) {
            std::this_thread::yield();
            continue;
        }
        disorder += value != expected;
        // Resumes from the value received, so one gap counts once: if 5 is lost, 6 adds one and 7
        // is expected next.
        expected = value + 1;
    }
    producer.join();
    EXPECT_EQ(disorder, 0u);
    EXPECT_TRUE(queue.isEmpty());
}

// Items are pointers to data the producer wrote just before: the consumer must see that data.
TEST(CmTLockFreeQueueThreadTest, PublishesWhatAnItemPointsTo) {
    TestWatchdog watchdog(120);
    constexpr int kItems = 20000;
    struct Payload {
        int value;
        int check;
    };
    // Sized up front, so the addresses passed to the consumer stay valid while the producer fills
    // later elements.
    std::vector<Payload> payloads(kItems);
    FLockFreeQueue queue(16, nullptr);
    std::thread producer([&] {
        for (int i = 0; i < kItems; ++i) {
            payloads[size_t(i)] = Payload{i, ~i};
            while (!queue.append(&payloads[size_t(i)]))
                std::this_thread::yield();
        }
    });
    int mismatches = 0;
    for (int taken = 0; taken < kItems;) {
        void* next = nullptr;
        if (!queue.takeFirst(next)) {
            std::this_thread::yield();
            continue;
        }
        auto* payload = static_cast<Payload*>(next);
        // The complement exposes unwritten data: a payload 0 still all zero would match on value,
        // but its check would be 0 instead of -1.
        mismatches += payload->value != taken || payload->check != ~taken;
        ++taken;
    }
    producer.join();
    EXPECT_EQ(mismatches, 0);
}
