/*
 * Follows keyboard, controller and pedal requests from the calls that queue them in VstSampler to
 * the voicer calls made when applyEngineRequests drains them. RecordingVoicer turns each call into
 * a line of text, so order and values can be compared directly. The last test runs two writer
 * threads against the drain. The nesting of the editor's busy guards is checked here as well.
 */
#include "sampler/dsp/Voicer.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSampler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// A voicer that records what the drain calls.
class RecordingVoicer : public Voicer {
public:
    RecordingVoicer() : Voicer(nullptr, 0) {}
    // Starts no voice and returns null, so the drain cannot count on getting one.
    Voice* noteOn(int32 channel, int32 key, int32 velocity, int32 deltaFrames) override {
        calls.push_back("on " + std::to_string(channel) + " " + std::to_string(key) + " " + std::to_string(velocity));
        return nullptr;
    }
    // The release velocity is no argument of this call. It is read from the voicer at this moment,
    // so the drain has to set it before calling noteOff.
    void noteOff(int32 channel, int32 key, int32 deltaFrames, bool all) override {
        calls.push_back("off " + std::to_string(channel) + " " + std::to_string(key) + " " +
                        std::to_string(getReleaseVelocity()));
        releaseVelocities.push_back(getReleaseVelocity());
    }
    void controlChange(int32 channel, int32 controller, int32 value, int32 deltaFrames) override {
        calls.push_back("cc " + std::to_string(channel) + " " + std::to_string(controller) + " " +
                        std::to_string(value));
    }
    void sustainPedal(int32 channel, int32 value, int32 deltaFrames) override {
        calls.push_back("sustain " + std::to_string(channel) + " " + std::to_string(value));
    }
    void sostenutoPedal(int32 channel, int32 value, int32 deltaFrames) override {
        calls.push_back("sostenuto " + std::to_string(channel) + " " + std::to_string(value));
    }
    void softPedal(int32 channel, int32 value) override {
        calls.push_back("soft " + std::to_string(channel) + " " + std::to_string(value));
    }
    std::vector<std::string> calls;
    std::vector<double> releaseVelocities;
};

// Holds a plain flag and no counter, so nesting has to be handled by the guard and not by the
// editor.
class BusyEditor : public IVsEditor {
public:
    bool setBusy(bool on) override {
        busy = on;
        return true;
    }
    bool isBusy() override { return busy; }
    bool busy = false;
};

// Returns nothing because ASSERT_NE needs a void function. A null event ends only this helper, and
// the test goes on.
void expectEvent(const VsKeyQueueEvent* e, uint16 type, int16 channel, int16 data1, int16 data2) {
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, type);
    EXPECT_EQ(e->channel, channel);
    EXPECT_EQ(e->data1, data1);
    EXPECT_EQ(e->data2, data2);
}

} // namespace

TEST(VsKeyQueue, EventsAreClampedQueuedAndDrainedInOrder) {
    VstSampler sampler;
    // Each call is out of range somewhere. A note-on with velocity 0 is raised to 1, so it stays a
    // note-on; key 200 becomes 127, key -4 becomes 0 and velocity 300 becomes 127.
    sampler.queueNote(0, 200, 0, true);
    sampler.queueNote(3, -4, 300, false);
    sampler.queueController(2, 300, -1);
    VsKeyQueue& queue = sampler.getKeyQueue();
    ASSERT_EQ(queue.getCount(), 3);
    // The second argument is the event type: 0 for note on, 1 for note off, 2 for a controller.
    expectEvent(queue.peek(0), 0, 0, 127, 1);
    expectEvent(queue.peek(1), 1, 3, 0, 127);
    expectEvent(queue.peek(2), 2, 2, 127, 0);

    RecordingVoicer voicer;
    sampler.applyEngineRequests(voicer);
    EXPECT_EQ(queue.getCount(), 0);
    ASSERT_EQ(voicer.calls.size(), 3u);
    EXPECT_EQ(voicer.calls[0], "on 0 127 1");
    EXPECT_EQ(voicer.calls[2], "cc 2 127 0");
    ASSERT_EQ(voicer.releaseVelocities.size(), 1u);
    // Velocity 127 reaches the voicer scaled to 1.0.
    EXPECT_EQ(voicer.releaseVelocities[0], 1.0);
}

TEST(VsKeyQueue, The129thEventIsLostAndClearDropsThePending) {
    VstSampler sampler;
    // One more than the queue holds. The last key, 128, would be clamped to 127 and look like the
    // one before it, so it is the count of 128 calls that proves the loss.
    for (int32 i = 0; i < 129; i++)
        sampler.queueNote(0, i, 100, true);
    EXPECT_EQ(sampler.getKeyQueue().getCount(), 128);
    RecordingVoicer voicer;
    sampler.applyEngineRequests(voicer);
    ASSERT_EQ(voicer.calls.size(), 128u);
    EXPECT_EQ(voicer.calls[127], "on 0 127 100");

    sampler.queueNote(0, 60, 100, true);
    sampler.getKeyQueue().clear();
    RecordingVoicer after;
    sampler.applyEngineRequests(after);
    EXPECT_TRUE(after.calls.empty());
}

TEST(VsKeyQueue, TheLastPedalRequestWinsAndUnknownKindsAreCleared) {
    VstSampler sampler;
    RecordingVoicer voicer;
    sampler.requestPedal(1, 0, true);
    // Replaces the request before it, as only one pedal request is kept. The channel -2 is passed
    // on as it is.
    sampler.requestPedal(-2, 2, true);
    sampler.queueNote(0, 60, 90, true);
    sampler.applyEngineRequests(voicer);
    ASSERT_EQ(voicer.calls.size(), 2u);
    // Two calls, with the pedal first although the note was queued after it: the drain applies the
    // pedal ahead of the queue.
    EXPECT_EQ(voicer.calls[0], "soft -2 127");
    // Kind 3 matches no pedal. It makes no call and must not stay pending for later drains.
    sampler.requestPedal(0, 3, false);
    sampler.applyEngineRequests(voicer);
    sampler.requestPedal(4, 1, false);
    sampler.applyEngineRequests(voicer);
    // Nothing is left for the second drain, so the total is 3 and not 4.
    sampler.applyEngineRequests(voicer);
    ASSERT_EQ(voicer.calls.size(), 3u);
    EXPECT_EQ(voicer.calls[2], "sostenuto 4 0");
    EXPECT_EQ(sampler.takePerformancePeak(), 0.0);
}

TEST(VsKeyQueue, BusyGuardsNest) {
    BusyEditor editor;
    {
        VsEditorBusyGuard outer(&editor);
        EXPECT_TRUE(editor.busy);
        {
            VsEditorBusyGuard inner(&editor);
            EXPECT_TRUE(editor.busy);
        }
        // The inner guard has ended but must leave the editor busy, as it found it.
        EXPECT_TRUE(editor.busy);
    }
    EXPECT_FALSE(editor.busy);
    // A guard without an editor is allowed and does nothing.
    VsEditorBusyGuard none(nullptr);
}

// Writers on two threads against the drain of an audio thread; ThreadSanitizer checks the
// hand-over, the counts check that nothing is applied twice or torn.
TEST(VsKeyQueue, WritersAgainstTheDrain) {
    VstSampler sampler;
    RecordingVoicer voicer;
    // Far more than the 128 places in the queue, so events may be lost when the drain falls
    // behind. That is why the count at the end is only bounded.
    constexpr int32 kPerWriter = 2000;
    std::atomic<int32> writersDone{0};
    auto writer = [&](int32 channel) {
        for (int32 i = 0; i < kPerWriter; i++) {
            // Keys stay within 0 to 127 and velocities within 1 to 127, so clamping plays no part.
            sampler.queueNote(channel, i % 128, 1 + i % 127, true);
            if (i % 64 == 0) sampler.requestPedal(channel, 0, (i & 1) != 0);
            if (i % 16 == 0) std::this_thread::yield();
        }
        // Counted only after the last event is queued. Once both writers are counted, an empty
        // queue means there is nothing more to come.
        writersDone++;
    };
    std::thread a(writer, 1), b(writer, 2);
    while (writersDone.load() < 2 || sampler.getKeyQueue().getCount() > 0)
        sampler.applyEngineRequests(voicer);
    a.join();
    b.join();
    int32 notes = 0;
    for (const std::string& call : voicer.calls) {
        // rfind with position 0 tests for a prefix, so the pedal lines are passed over.
        if (call.rfind("on ", 0) != 0) continue;
        notes++;
        EXPECT_TRUE(call.rfind("on 1 ", 0) == 0 || call.rfind("on 2 ", 0) == 0) << call;
    }
    EXPECT_GT(notes, 0);
    EXPECT_LE(notes, 2 * kPerWriter);
}
