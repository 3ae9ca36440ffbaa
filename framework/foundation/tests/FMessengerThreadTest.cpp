/*
 * Puts the messenger under real threads. The first test lets several producers post, cancel and
 * toggle flags while the main thread dispatches, then accounts for each message by its number. The
 * second forces one thread to unregister a name while a delivery on another is using names, an
 * order that would hang if the name lock were held during the wait. The last follows a notifying
 * thread, whose entry message arrives on that thread and whose end arrives through the
 * process-wide messenger's dispatch.
 */
#include "framework/foundation/FMessenger.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FNotifiyInThread.h"
#include "framework/foundation/tests/FThreadTestSupport.h"
#include "framework/foundation/tests/MessengerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kProducers = 4;
constexpr int kMessages = 2000;
// The last messages of each producer are never cancelled.
constexpr int kUncancelledTail = 150;

// Declared ahead because the two types need each other: the message keeps a reference to its
// producer, and the producer casts to the message type. The message's constructor and destructor
// are therefore defined after both.
struct Producer;

// Tells its producer when it goes, so that every message is seen released exactly once.
class TrackedMessage : public FMessage {
public:
    TrackedMessage(Producer& producer, int32 seq, const char* name);
    ~TrackedMessage() override;

    Producer& producer;
    int32 seq;
};

// One producer's receiver and what became of its messages. The receiver runs on the main
// thread only; the cancel marks are written by the producer after each cancel has returned.
struct Producer : public CmObject {
    // The vector gets its full size here, one slot per sequence number, because atomics cannot be
    // moved and so the vector could not grow later.
    Producer() : released(kMessages) {}

    int32 notify(FMessage* message) override {
        auto* tracked = static_cast<TrackedMessage*>(message);
        const int32 seq = tracked->seq;
        // The acquire loads pair with the producer's release stores. A mark appears only after the
        // cancel has returned, so a number at or below it arriving now was delivered too late; for
        // this to stay at zero, a cancel must also wait for a delivery already under way.
        if (seq <= cancelledThrough.load(std::memory_order_acquire) ||
            (message->hasName("B") && seq <= cancelledBThrough.load(std::memory_order_acquire)))
            lateDeliveries++;
        delivered.push_back(seq);
        return true;
    }

    std::vector<std::atomic<int>> released;
    // Numbers start at 0, so -1 means that nothing has been cancelled yet.
    std::atomic<int32> cancelledThrough{-1};
    std::atomic<int32> cancelledBThrough{-1};
    std::vector<int32> delivered;
    int lateDeliveries = 0;
};

TrackedMessage::TrackedMessage(Producer& producer, int32 seq, const char* name)
    : FMessage(name), producer(producer), seq(seq) {}

TrackedMessage::~TrackedMessage() {
    // Runs on whichever thread drops the last reference, the producer in a cancel or the main
    // thread in dispatch. Relaxed order is enough because the counts are read only after the
    // threads have been joined.
    producer.released[size_t(seq)].fetch_add(1, std::memory_order_relaxed);
}

} // namespace

TEST(FMessengerThreadTest, ProducersPostAndCancelWhileTheMainThreadDispatches) {
    TestWatchdog watchdog(240);
    FMessenger messenger;
    std::vector<std::unique_ptr<Producer>> producers;
    std::vector<std::unique_ptr<FunctionThread>> threads;
    std::atomic<int> finished{0};
    for (int p = 0; p < kProducers; p++)
        producers.push_back(std::make_unique<Producer>());

    for (int p = 0; p < kProducers; p++) {
        Producer& producer = *producers[size_t(p)];
        // The index is copied because the loop counter moves on while the thread runs. The
        // producer is captured through its reference and so means the object owned by the vector,
        // which outlives the thread.
        threads.push_back(std::make_unique<FunctionThread>([&, p] {
            FMessage byName("B");
            for (int32 seq = 0; seq < kMessages; seq++) {
                messenger.post(&producer, new TrackedMessage(producer, seq, seq % 2 ? "B" : "A"));
                // Numbers 0 to 1849 may be cancelled; 1850 to 1999 have to arrive.
                const bool mayCancel = seq < kMessages - kUncancelledTail;
                if (mayCancel && seq % 97 == 0) {
                    messenger.cancelMessages(&producer, nullptr);
                    // Stored after the cancel and not before it, otherwise a message rightly
                    // delivered in between would be counted as late.
                    producer.cancelledThrough.store(seq, std::memory_order_release);
                }
                if (mayCancel && seq % 61 == 0) {
                    messenger.cancelMessages(&producer, &byName);
                    producer.cancelledBThrough.store(seq, std::memory_order_release);
                }
                if (seq % 31 == 0) messenger.hasPendingMessages(&producer);
                // The flags change under the main thread's dispatch.
                if (p == 0 && seq % 50 == 0) messenger.skipNextDispatch();
                // Only the first producer toggles the flags. It suspends at 0, 300 and so on up to
                // 1800 and resumes ten messages later, so its last change, at 1810, is a resume.
                if (p == 0 && seq % 300 == 0) messenger.suspend(true);
                if (p == 0 && seq % 300 == 10) messenger.suspend(false);
            }
            finished.fetch_add(1);
            return 0;
        }));
        ASSERT_TRUE(threads.back()->start("Producer"));
    }

    while (finished.load() < kProducers)
        messenger.dispatch();
    for (auto& thread : threads)
        EXPECT_TRUE(thread->join());
    // The loop below could not end while the messenger is suspended, since nothing would leave the
    // queue.
    messenger.suspend(false);
    // A skip may still be set.
    while (messenger.hasPendingMessages(nullptr))
        messenger.dispatch();

    for (int p = 0; p < kProducers; p++) {
        Producer& producer = *producers[size_t(p)];
        EXPECT_EQ(producer.lateDeliveries, 0) << "delivered after its cancel, producer " << p;
        // Strictly rising numbers rule out both a changed order and a message delivered twice.
        for (size_t i = 1; i < producer.delivered.size(); i++)
            ASSERT_LT(producer.delivered[i - 1], producer.delivered[i]) << "order or duplicate, producer " << p;
        std::vector<bool> wasDelivered(kMessages, false);
        for (int32 seq : producer.delivered)
            wasDelivered[size_t(seq)] = true;
        const int32 allThrough = producer.cancelledThrough.load();
        const int32 bThrough = producer.cancelledBThrough.load();
        for (int32 seq = 0; seq < kMessages; seq++) {
            ASSERT_EQ(producer.released[size_t(seq)].load(), 1) << "producer " << p << " message " << seq;
            // A cancelled message may still have been delivered before its cancel, so only the
            // others must have arrived. The last full cancel comes at 97 * 19 = 1843 and the last
            // one by name at 61 * 30 = 1830, so 1844 to 1999 are required.
            const bool cancellable = seq <= allThrough || (seq % 2 == 1 && seq <= bThrough);
            if (!cancellable) {
                ASSERT_TRUE(wasDelivered[size_t(seq)]) << "lost: producer " << p << " message " << seq;
            }
        }
    }
}

TEST(FMessengerThreadTest, UnregisteringWhileADeliveryUsesNamesDoesNotDeadlock) {
    TestWatchdog watchdog(60);
    FMessenger messenger;
    DeliveryLog log;
    Recorder local("local", log);
    Recorder remote("remote", log);
    ASSERT_TRUE(messenger.registerName("remote", &remote));
    std::atomic<bool> delivering{false};

    FunctionThread unregisterer([&] {
        pollUntil([&] { return delivering.load(); });
        // Removes the name, then waits for the delivery pass to end before it cancels.
        messenger.unregisterName("remote");
        return 0;
    });
    ASSERT_TRUE(unregisterer.start("Unregister"));

    local.onNotify = [&](FMessage* message) {
        if (!message->hasName("deliver")) return;
        delivering = true;
        // Names stay usable from inside the delivery while the other thread unregisters.
        FMessage probe("probe");
        // Turns 0 once the other thread has removed the name. That thread then waits for this pass
        // to end, so holding the name lock meanwhile would block this very call.
        pollUntil([&] { return messenger.sendByName("remote", &probe, false) == 0; });
        // The other thread's cancel is still to come: it takes this one too.
        messenger.post(&remote, new CountedMessage("pending"));
        EXPECT_TRUE(messenger.registerName("local", &local));
        messenger.postByName("local", new CountedMessage("by name"), false);
        EXPECT_TRUE(messenger.unregisterName("local"));
        const int32 group = messenger.createGroup();
        messenger.joinGroup(group, &local);
        // Posted after the unregistering above, which cancels everything waiting for this
        // receiver; posted earlier, it would be gone too.
        messenger.postToGroup(group, new CountedMessage("by group"));
    };
    messenger.post(&local, new CountedMessage("deliver"));
    messenger.dispatch();
    // The other thread's cancel can finish only after the pass, so the join has to come before the
    // queue is checked.
    EXPECT_TRUE(unregisterer.join());

    EXPECT_FALSE(messenger.hasPendingMessages(&remote));
    for (const Delivery& delivery : log)
        EXPECT_NE(delivery.name, "pending");
    // The by-name post went with the name; the group's stays.
    messenger.dispatch();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().name, "by group");
    for (const Delivery& delivery : log)
        EXPECT_NE(delivery.name, "by name");
    EXPECT_EQ(CountedMessage::live, 0);
}

namespace {

// The target of a notifying thread: what it heard, and on which thread.
class ThreadTarget : public CmObject {
public:
    explicit ThreadTarget(bool releaseDuringEntry = false) : releaseDuringEntry(releaseDuringEntry) {}
    ~ThreadTarget() override { *destroyed = true; }

    int32 notify(FMessage* message) override {
        if (message->hasName("threadEntry")) {
            entryThread = pthread_self();
            entryId = message->getInt("id");
            // Gives up the creator's reference from inside the thread, leaving the object to
            // whoever else still holds one.
            if (releaseDuringEntry) release();
        } else if (message->hasName("threadFinished")) {
            finishedThread = pthread_self();
            finishedId = message->getInt("id");
        }
        return true;
    }

    bool releaseDuringEntry;
    // Shared so that the flag can still be read after the object is gone.
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>>(false);
    pthread_t entryThread{};
    pthread_t finishedThread{};
    int64 entryId = 0;
    int64 finishedId = 0;
};

} // namespace

TEST(FMessengerThreadTest, NotifyingThreadReportsItsEndThroughTheMessenger) {
    TestWatchdog watchdog;
    FMessenger* messenger = FMessenger::instance;
    ASSERT_NE(messenger, nullptr);
    auto* target = new ThreadTarget;
    const int32 threadsBefore = FThread::countThreads();
    new FNotifiyInThread(target, "Notify", 17);
    pollUntil([&] { return messenger->hasPendingMessages(target); });
    pollUntil([&] { return FThread::countThreads() == threadsBefore; });

    EXPECT_EQ(target->entryId, 17);
    EXPECT_FALSE(pthread_equal(target->entryThread, pthread_self()));
    // The end message is already queued, but it is heard only when this thread dispatches.
    EXPECT_EQ(target->finishedId, 0);
    messenger->dispatch();
    EXPECT_EQ(target->finishedId, 17);
    EXPECT_TRUE(pthread_equal(target->finishedThread, pthread_self()));
    EXPECT_EQ(target->getRefCount(), 1);
    target->release();

    // A target nobody else holds any more is not posted to; it dies on the thread.
    auto* orphan = new ThreadTarget(true);
    // Copied before the thread starts, because the target may be deleted at any moment after that.
    auto destroyed = orphan->destroyed;
    new FNotifiyInThread(orphan, "Notify", 18);
    pollUntil([&] { return destroyed->load(); });
    pollUntil([&] { return FThread::countThreads() == threadsBefore; });
    EXPECT_FALSE(messenger->hasPendingMessages(nullptr));
}
