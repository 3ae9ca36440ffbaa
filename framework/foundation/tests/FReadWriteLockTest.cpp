/*
 * Checks a lock that many readers can share, that a writer holds alone, and that its owning thread
 * can take again. Threads publish what they see through atomic counters, and the main thread
 * judges the results. Each test starts a watchdog, since a broken lock would show itself as a
 * thread that never returns.
 */
#include "framework/foundation/FReadWriteLock.h"

#include "framework/foundation/tests/FThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

TEST(FReadWriteLockTest, ReadersShareAndAWriterWaitsForThemAll) {
    TestWatchdog watchdog;
    FReadWriteLock lock;
    std::atomic<int> reading{0};
    std::atomic<bool> letGo{false};
    std::vector<std::unique_ptr<FunctionThread>> readers;
    for (int i = 0; i < 2; i++) {
        readers.push_back(std::make_unique<FunctionThread>([&] {
            lock.lockRead();
            ++reading;
            pollUntil([&] { return letGo.load(); });
            // Counted down before the lock is given up. In the other order a writer could get in
            // and still read a count above zero, although the lock had worked.
            --reading;
            lock.unlockRead();
            return 0;
        }));
        ASSERT_TRUE(readers.back()->start("Reader"));
    }
    // Both hold the lock at once; an exclusive lock would keep this waiting until the watchdog.
    pollUntil([&] { return reading == 2; });

    std::atomic<bool> writing{false};
    // Starts at -1 so that a writer that never ran can't be mistaken for one that saw no readers.
    std::atomic<int> readersSeenByWriter{-1};
    FunctionThread writer([&] {
        lock.lockWrite();
        readersSeenByWriter = reading.load();
        writing = true;
        lock.unlockWrite();
        return 0;
    });
    ASSERT_TRUE(writer.start("Writer"));
    // Gives the writer time to enter too early. A slow start can only hide an error here, never
    // cause a false failure.
    FThread::sleep(20);
    EXPECT_FALSE(writing);
    letGo = true;
    EXPECT_TRUE(writer.join());
    EXPECT_TRUE(writing);
    EXPECT_EQ(readersSeenByWriter, 0);
    for (auto& reader : readers)
        EXPECT_TRUE(reader->join());
}

TEST(FReadWriteLockTest, WriterTakesWriteAgainWhileHoldingItsOwnReadLock) {
    TestWatchdog watchdog;
    FReadWriteLock lock;
    lock.lockWrite();
    lock.lockRead();
    // One thread now holds a read lock inside its own write lock and asks for writing again.
    // Waiting for all readers to leave would mean waiting for itself.
    lock.lockWrite();
    lock.lockWrite();

    std::atomic<bool> otherRead{false};
    FunctionThread reader([&] {
        lock.lockRead();
        otherRead = true;
        lock.unlockRead();
        return 0;
    });
    ASSERT_TRUE(reader.start("Reader"));
    // Three write locks and one read lock are held. Two write unlocks and the read unlock leave
    // one write lock, which must still keep the other thread out.
    lock.unlockWrite();
    lock.unlockWrite();
    lock.unlockRead();
    FThread::sleep(20);
    EXPECT_FALSE(otherRead) << "one write lock is still held";
    lock.unlockWrite();
    EXPECT_TRUE(reader.join());
    EXPECT_TRUE(otherRead);

    // Nothing is left held.
    FunctionThread writer([&] {
        // Succeeds only if every earlier lock was given back, since a leftover read or write lock
        // would block this thread.
        lock.lockWrite();
        lock.unlockWrite();
        return 0;
    });
    ASSERT_TRUE(writer.start("Writer"));
    EXPECT_TRUE(writer.join());
}

TEST(FReadWriteLockTest, WritersAreExclusiveUnderContention) {
    TestWatchdog watchdog;
    FReadWriteLock lock;
    constexpr int kRounds = 2000;
    // A plain long on purpose: only the lock protects it, so lost updates would show in the final
    // sum.
    long value = 0;
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<int> violations{0};
    std::vector<std::unique_ptr<FunctionThread>> threads;
    for (int i = 0; i < 8; i++) {
        // Even numbers write, giving four writers and four readers. Four writers adding one 2000
        // times each make 8000.
        bool writes = i % 2 == 0;
        // writes is captured by value because it ends with the loop pass, while the thread may
        // still be running.
        threads.push_back(std::make_unique<FunctionThread>([&, writes] {
            for (int j = 0; j < kRounds; j++) {
                if (writes) {
                    lock.lockWrite();
                    if (++writers != 1 || readers != 0) ++violations;
                    ++value;
                    --writers;
                    lock.unlockWrite();
                } else {
                    lock.lockRead();
                    ++readers;
                    if (writers != 0) ++violations;
                    long seen = value;
                    if (seen < 0) ++violations;
                    --readers;
                    lock.unlockRead();
                }
            }
            return 0;
        }));
        ASSERT_TRUE(threads.back()->start(writes ? "Writer" : "Reader"));
    }
    for (auto& thread : threads)
        EXPECT_TRUE(thread->join());
    EXPECT_EQ(violations, 0);
    EXPECT_EQ(value, 4L * kRounds);
}
