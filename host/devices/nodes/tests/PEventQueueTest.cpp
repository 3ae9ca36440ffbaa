/*
 * Tests the event list and its guarded variant, which real-time style readers and writers share
 * without waiting for each other. Events enter in order of start time, and the queue takes its own
 * reference, so the tests release theirs after inserting. Ramps are read window by window and
 * leave the queue once they are used up. The last test holds one thread inside an operation to see
 * what the others do meanwhile.
 */
#include "host/devices/nodes/PEventQueue.h"

#include "host/devices/nodes/PEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

#include <vector>

namespace {

// The caller owns the one reference of the returned event; the mark in valueA identifies it later.
PEvent* eventAt(double start, int32 mark) {
    auto* event = new PEvent;
    event->setStart(start);
    event->valueA = mark;
    return event;
}

TEST(PEventQueueTest, InsertsByStartKeepingTheOrderOfEqualStarts) {
    PEventQueue queue;
    // An event goes behind those with the same start. The marks develop as 1, then 2 1, then 2 1
    // 3, then 4 2 1 3.
    for (auto [start, mark] : {std::pair{2.0, 1}, {1.0, 2}, {2.0, 3}, {0.5, 4}}) {
        PEvent* event = eventAt(start, mark);
        EXPECT_TRUE(queue.insertSorted(event));
        event->release();
    }
    std::vector<int32> marks;
    for (CmIDLink* link = queue.getHead(); link; link = link->getNext())
        marks.push_back(static_cast<PEvent*>(link)->valueA);
    EXPECT_EQ(marks, (std::vector<int32>{4, 2, 1, 3}));

    PEvent* stray = eventAt(0, 9);
    // The general list calls are refused here, even for the head link, which is in the queue. A
    // refused add takes no reference, so the count of stray stays at 1.
    EXPECT_FALSE(queue.add(stray));
    EXPECT_FALSE(queue.contains(queue.getHead()));
    EXPECT_EQ(queue.find(queue.getHead()), nullptr);
    EXPECT_FALSE(queue.remove(queue.getHead()));
    EXPECT_EQ(queue.getCount(), 4);
    EXPECT_EQ(stray->getRefCount(), 1);
    stray->release();

    PEventQueue copy(queue);
    EXPECT_EQ(copy.getCount(), 4);
    // The copy holds events of its own, not links shared with the first queue.
    EXPECT_NE(copy.getHead(), queue.getHead());
    EXPECT_EQ(static_cast<PEvent*>(copy.getTail())->valueA, 3);
}

TEST(PEventQueueTest, EventTimesAndCopies) {
    PEvent event;
    event.setStart(1.0);
    event.setEnd(3.0);
    EXPECT_EQ(event.getLength(), 2.0);
    // An end before the start gives length 0, not a negative length.
    event.setEnd(0.5);
    EXPECT_EQ(event.getLength(), 0.0);
    event.setLength(2.0);
    // Moving the start keeps the end: 1.0 to 3.0 becomes 1.5 to 3.0, and the offset grows by the
    // same 0.5.
    event.moveStart(0.5);
    EXPECT_EQ(event.getStart(), 1.5);
    EXPECT_EQ(event.getEnd(), 3.0);
    EXPECT_EQ(event.getOffset(), 0.5);
    event.shortenBy(5.0);
    EXPECT_EQ(event.getLength(), 0.0);

    auto* attachment = new CmObject;
    event.setAttachment(attachment);
    event.valueB = 7;
    event.valueC = 8;
    auto* copy = static_cast<PEvent*>(event.clone());
    // One reference each for the creator, the event and its clone: the attachment is shared, not
    // copied.
    EXPECT_EQ(attachment->getRefCount(), 3);
    EXPECT_EQ(copy->valueB, 0) << "a copy starts value B at 0";
    EXPECT_EQ(copy->valueC, 8);
    copy->release();
    event.setAttachment(nullptr);
    EXPECT_EQ(attachment->getRefCount(), 1);
    attachment->release();
}

// One read window and what it should give; the two values count only when found is true.
struct RampRead {
    double from, to;
    bool found;
    float startValue, endValue;
};

TEST(PEventQueueTest, RampReaderConsumesRampsAlongTheirLine) {
    struct Case {
        const char* what;
        double start, length;
        std::vector<RampRead> reads;
        int32 left;
    };
    // Values follow the line from 0 to 100, so a window from 0.25 to 0.5 on a ramp from 0 to 1
    // reads 25 to 50. Reading up to the end does not remove the ramp: it goes with the next read,
    // whose window starts at 1.0. A ramp still ahead stays queued, one already passed is dropped,
    // and one of zero length is found once.
    const std::vector<Case> cases = {
        {"inner window", 0.0, 1.0, {{0.25, 0.5, true, 25.f, 50.f}}, 1},
        {"two halves", 0.0, 1.0, {{0.0, 0.5, true, 0.f, 50.f}, {0.5, 1.0, true, 50.f, 100.f}}, 1},
        {"consumed ramp goes",
         0.0,
         1.0,
         {{0.0, 0.5, true, 0.f, 50.f}, {0.5, 1.0, true, 50.f, 100.f}, {1.0, 1.5, false, 0.f, 0.f}},
         0},
        {"window before the ramp", 2.0, 1.0, {{0.0, 1.0, false, 0.f, 0.f}}, 1},
        {"window after the ramp", 0.0, 1.0, {{2.0, 3.0, false, 0.f, 0.f}}, 0},
        {"zero length", 0.5, 0.0, {{0.0, 1.0, true, 0.f, 0.f}, {0.0, 1.0, false, 0.f, 0.f}}, 0},
    };
    for (const Case& c : cases) {
        PEventQueueLocked queue;
        auto* ramp = new PRampEvent(5, c.start, c.length, 0.f, 100.f);
        EXPECT_TRUE(queue.insert(ramp));
        ramp->release();
        for (const RampRead& read : c.reads) {
            double from = read.from, to = read.to;
            // Starting at -1, outside the ramp's range, makes a value that was not filled in stand
            // out.
            float startValue = -1, endValue = -1;
            int32 key = 0;
            const bool found = queue.readRamp(from, to, startValue, endValue, key);
            EXPECT_EQ(found, read.found) << c.what << " [" << read.from << ", " << read.to << "]";
            if (!found || !read.found) continue;
            EXPECT_EQ(key, 5) << c.what;
            EXPECT_FLOAT_EQ(startValue, read.startValue) << c.what;
            EXPECT_FLOAT_EQ(endValue, read.endValue) << c.what;
        }
        EXPECT_EQ(queue.getCount(), c.left) << c.what;
    }
}

TEST(PEventQueueTest, KeyRemovalTakesOnlyThatKey) {
    PEventQueueLocked queue;
    for (int32 key : {1, 2, 1}) {
        // The key also serves as the start time, so the two ramps with key 1 lie ahead of the one
        // with key 2.
        auto* ramp = new PRampEvent(key, key, 1.0, 0.f, 1.f);
        queue.insert(ramp);
        ramp->release();
    }
    queue.removeKey(1);
    ASSERT_EQ(queue.getCount(), 1);
    EXPECT_EQ(static_cast<PRampEvent*>(queue.getHead())->key, 2);
}

// Holds the first guarded operation inside until the other thread has tried its own.
struct Gate {
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<int> calls{0};
    // Runs inside the queue's operation. The first call reports that it is inside and spins until
    // released; later calls return at once.
    static void hold(void* data) {
        auto* gate = static_cast<Gate*>(data);
        if (gate->calls.fetch_add(1) > 0) return;
        gate->inside.store(true);
        while (!gate->release.load())
            std::this_thread::yield();
    }
};

TEST(PEventQueueTest, BusyQueueDropsInsertsAndDefersClears) {
    for (bool clear : {true, false}) {
        PEventQueueLocked queue;
        Gate gate;
        queue.setInsideHook(Gate::hold, &gate);
        auto* held = new PRampEvent(0, 1.0, 1.0, 0.f, 1.f);
        std::thread producer([&] { EXPECT_TRUE(queue.insert(held)); });
        // Without this wait the insert below could get in before the producer and succeed.
        while (!gate.inside.load())
            std::this_thread::yield();

        PEvent* dropped = eventAt(2.0, 2);
        EXPECT_FALSE(queue.insert(dropped)) << "another operation is inside";
        double from = 0, to = 10;
        float a = 0, b = 0;
        int32 key = 0;
        EXPECT_FALSE(queue.readRamp(from, to, a, b, key));
        // Neither call waits for the producer; the request is noted and carried out later. Key 0
        // is the key of the held ramp.
        if (clear)
            queue.removeAll();
        else
            queue.removeKey(0);
        // The producer spins until this is set, so joining first would never return.
        gate.release.store(true);
        producer.join();
        // The gate is destroyed before the queue, so the queue must not keep a pointer to it.
        queue.setInsideHook(nullptr, nullptr);
        EXPECT_EQ(queue.getCount(), 1) << "the deferred work waits for the next operation";

        auto* ramp = new PRampEvent(9, 3.0, 1.0, 0.f, 1.f);
        // This insert first carries out the noted request, which removes held, and then adds its
        // own ramp. A clear done after the insert would take the new ramp too and leave 0.
        EXPECT_TRUE(queue.insert(ramp));
        ASSERT_EQ(queue.getCount(), 1) << (clear ? "the clear" : "the key removal") << " came first";
        EXPECT_EQ(queue.getHead(), ramp);
        ramp->release();
        dropped->release();
        held->release();
    }
}

} // namespace
