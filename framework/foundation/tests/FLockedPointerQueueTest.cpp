/*
 * Checks a queue of raw pointers that is filled at either end and emptied from the front, first on
 * one thread and then with three producers against one consumer. The items are small numbers
 * turned into pointers, which are compared but not dereferenced.
 */
#include "framework/foundation/FLockedPointerQueue.h"

#include "framework/foundation/tests/FThreadTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {
// Numbers must start at 1, because 0 would become the null pointer that takeFirst returns for an
// empty queue.
void* item(std::intptr_t n) {
    return reinterpret_cast<void*>(n);
}
} // namespace

TEST(FLockedPointerQueueTest, TakesInOrderAndAnswersNullWhenEmpty) {
    FLockedPointerQueue queue;
    EXPECT_EQ(queue.takeFirst(), nullptr);
    // Prepend into an empty queue makes the item head and tail: appending then goes behind it.
    EXPECT_TRUE(queue.prepend(item(2)));
    EXPECT_TRUE(queue.append(item(3)));
    EXPECT_TRUE(queue.prepend(item(1)));
    EXPECT_EQ(queue.getCount(), 3);
    for (std::intptr_t n : {1, 2, 3})
        EXPECT_EQ(queue.takeFirst(), item(n));
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(queue.takeFirst(), nullptr);
    // Emptied, it works from scratch again: the tail went with the last node.
    EXPECT_TRUE(queue.append(item(4)));
    EXPECT_TRUE(queue.prepend(item(5)));
    EXPECT_EQ(queue.takeFirst(), item(5));
    EXPECT_EQ(queue.takeFirst(), item(4));
}

TEST(FLockedPointerQueueTest, TheLockIsRecursive) {
    FLockedPointerQueue queue;
    // Append and take lock the queue again on this thread, so they would block forever if the lock
    // were not recursive.
    queue.getLock().lock();
    EXPECT_TRUE(queue.append(item(1)));
    EXPECT_EQ(queue.takeFirst(), item(1));
    queue.getLock().unlock();
}

TEST(FLockedPointerQueueTest, ThreadsAppendWhileOneTakes) {
    TestWatchdog watchdog;
    constexpr int kThreads = 3;
    constexpr std::intptr_t kEach = 2000;
    FLockedPointerQueue queue;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            // Each producer has its own range of numbers: 1 to 2000, 2001 to 4000, and 4001 to
            // 6000.
            for (std::intptr_t i = 1; i <= kEach; ++i)
                queue.append(item(t * kEach + i));
        });
    std::vector<std::intptr_t> last(kThreads, 0);
    for (int taken = 0; taken < kThreads * kEach;) {
        void* next = queue.takeFirst();
        // Null only means that nothing is queued right now; producers may still be running, so the
        // loop ends by count instead.
        if (!next) {
            std::this_thread::yield();
            continue;
        }
        std::intptr_t n = reinterpret_cast<std::intptr_t>(next);
        // Subtracting 1 keeps the last item of a range with its producer: 2000 gives 0 and 2001
        // gives 1.
        std::intptr_t t = (n - 1) / kEach;
        EXPECT_GT(n, last[t]) << "each producer's items in order";
        last[t] = n;
        ++taken;
    }
    for (std::thread& producer : producers)
        producer.join();
    EXPECT_TRUE(queue.isEmpty());
}
