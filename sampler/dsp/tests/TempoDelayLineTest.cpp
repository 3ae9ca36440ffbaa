/*
 * Feeds impulses and steady signals through TempoDelayLine and checks on which frame and at what
 * level they come back. The line mixes both inputs into one delayed signal, and pan spreads that
 * signal over the two outputs. Position, buffer content and smoothed gains carry over from block
 * to block, so the helpers render long inputs in pieces and the results must not depend on the
 * piece size. Other tests change the settings during processing, suspend it with beginUpdate and
 * endUpdate, or shrink the buffer to almost nothing.
 */
#include "sampler/dsp/TempoDelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr double kRate = 44100.0;

// A stereo signal in two channels.
struct Stereo {
    explicit Stereo(size_t frames, float value = 0) : left(frames, value), right(frames, value) {}
    std::vector<float> left, right;
};

// Runs the whole input through the line in blocks of blockSize frames.
Stereo render(TempoDelayLine& line, const Stereo& input, int32 blockSize, double tempo, bool adding = false,
              float initial = 0) {
    Stereo output(input.left.size(), initial);
    for (size_t start = 0; start < input.left.size(); start += size_t(blockSize)) {
        // The last block is shorter when blockSize does not divide the input, so nothing is read
        // beyond the vectors.
        int32 n = int32(std::min(input.left.size() - start, size_t(blockSize)));
        const float* in[2] = {input.left.data() + start, input.right.data() + start};
        float* out[2] = {output.left.data() + start, output.right.data() + start};
        if (adding)
            line.processAdding(in, out, n, tempo);
        else
            line.process(in, out, n, tempo);
    }
    return output;
}

// The frames of a channel whose level stands out of the anti-denormal floor.
std::vector<size_t> peaks(const std::vector<float>& channel) {
    std::vector<size_t> at;
    for (size_t i = 0; i < channel.size(); ++i)
        if (std::fabs(channel[i]) > 1e-6f) at.push_back(i);
    return at;
}

TEST(TempoDelayLineTest, BufferLengthAndTime) {
    TempoDelayLine line;
    EXPECT_EQ(line.getMaxDelay(), 2000);
    EXPECT_EQ(line.getBufferLength(), 88200);
    line.setTime(1.0f);
    // The longest delay is two frames less than the buffer, 88200 - 2. Below that limit the time
    // is a fraction of the full length: 0.25 * 88200 = 22050.
    EXPECT_EQ(line.getDelaySamples(), 88198);
    // setTime also picks the sync factor from the same 0..1 value, so 1 selects the longest note
    // value, 4 beats.
    EXPECT_EQ(line.getSyncFactor(), 4.0);
    line.setTime(0.25f);
    EXPECT_EQ(line.getDelaySamples(), 22050);
    EXPECT_EQ(line.getWriteIndex(), line.getReadIndex() + 22050);
    // A negative time counts as 0, which gives no delay and the shortest note value.
    line.setTime(-3.0f);
    EXPECT_EQ(line.getDelaySamples(), 0);
    EXPECT_EQ(line.getSyncFactor(), 1.0 / 8);

    line.setTime(1.0f);
    // A new sample rate resizes the buffer and works out the delay again from the time already
    // set: 2 s at 48000 are 96000 frames, less 2.
    line.setSampleRate(48000);
    EXPECT_EQ(line.getBufferLength(), 96000);
    EXPECT_EQ(line.getDelaySamples(), 95998);

    // Tempo sync at 120 bpm, one beat: half a second.
    TempoDelayLine synced;
    synced.setTempoSync(true);
    synced.setSyncFactor(1.0);
    // The tempo arrives with a block, so the synced delay is known only after something has been
    // processed.
    render(synced, Stereo(64), 64, 120);
    EXPECT_EQ(synced.getDelaySamples(), 22050);

    TempoDelayLine shorter(500);
    EXPECT_EQ(shorter.getBufferLength(), 22050);

    // Positions deep in a long buffer move into a shorter one.
    shorter.setTime(0.9f);
    // With a delay of 0.9 * 22050 = 19845 frames, this run carries the positions far beyond the
    // 441 frames left after the buffer shrinks.
    render(shorter, Stereo(20000), 512, 0);
    shorter.setMaxDelay(10);
    EXPECT_EQ(shorter.getBufferLength(), 441);
    EXPECT_LT(shorter.getReadIndex(), 441);
    // The write position may equal the length between blocks, while the read position must lie
    // below it.
    EXPECT_LE(shorter.getWriteIndex(), 441);
    render(shorter, Stereo(1000), 64, 0);
}

// The buffer is replaced and the time moved from another thread while blocks run.
TEST(TempoDelayLineTest, ChangesFromAnotherThreadKeepProcessingInside) {
    TempoDelayLine line(200);
    line.setTempoSync(true);
    std::atomic<bool> done{false};
    // Each pass swaps the buffer between 5 ms and 200 ms, that is 220 and 8820 frames, so a
    // position valid for one is often outside the other.
    std::thread control([&] {
        for (int32 i = 0; i < 200; ++i) {
            line.setMaxDelay(i % 2 ? 5 : 200);
            line.setTime(float(i % 7) / 7);
            line.setSyncFactor(i % 3 ? 0.25 : 4.0);
            line.clear();
        }
        done = true;
    });
    Stereo input(64, 0.5f);
    Stereo output(64);
    const float* in[2] = {input.left.data(), input.right.data()};
    float* out[2] = {output.left.data(), output.right.data()};
    int32 blocks = 0;
    // Runs for as long as the control thread makes changes, and for at least 100 blocks if that
    // thread finishes early.
    while (!done || blocks < 100) {
        line.process(in, out, 64, blocks % 2 ? 0.0 : 140.0);
        ++blocks;
    }
    // Joining first ensures that no change is in progress while the positions and the length are
    // compared.
    control.join();
    EXPECT_LT(line.getReadIndex(), line.getBufferLength());
    EXPECT_LE(line.getWriteIndex(), line.getBufferLength());
}

// The 0..1 range is divided into 14 equal slots. Testing the middle of each, such as 8.5 / 14 for
// 1 beat, keeps rounding at the slot edges out of the result.
TEST(TempoDelayLineTest, SyncFactorTable) {
    const double expected[14] = {1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 3.0 / 8, 1.0 / 2, 2.0 / 3,
                                 3.0 / 4, 1.0,     4.0 / 3, 3.0 / 2, 2.0,     3.0,     4.0};
    for (int32 i = 0; i < 14; ++i)
        EXPECT_EQ(TempoDelayLine::syncFactorFor((i + 0.5) / 14.0), expected[i]) << i;
    EXPECT_EQ(TempoDelayLine::syncFactorFor(-1), 1.0 / 8);
    EXPECT_EQ(TempoDelayLine::syncFactorFor(1.0), 4.0);
    // C++ leaves the conversion of NaN to an integer undefined, so it needs an answer of its own:
    // the first entry.
    EXPECT_EQ(TempoDelayLine::syncFactorFor(std::nan("")), 1.0 / 8);
}

// An impulse on the left input comes back after exactly the delay the tempo gives, wherever the
// read and write positions wrap.
TEST(TempoDelayLineTest, TempoSyncedImpulseLandsOnItsSample) {
    struct Case {
        double tempo;
        double beats;
        int32 blockSize;
        int32 maxDelayMs;
    } cases[] = {
        {120, 1.0, 512, 1000},     // 22050 samples
        {100, 1.0 / 3, 977, 1000}, // a triplet note value
        {133, 3.0 / 8, 64, 700},
        {30, 4.0, 1000, 1000}, // longer than the buffer: the longest the buffer holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tempo << " bpm, " << c.beats << " beats");
        TempoDelayLine line(c.maxDelayMs);
        line.setTempoSync(true);
        line.setSyncFactor(c.beats);
        const int32 length = line.getBufferLength();
        // Frames per beat times beats, cut to whole frames: 133 bpm gives about 19894.7 a beat and
        // 7460 for 3/8. At 30 bpm four beats would need 352800 frames, so the limit of 44100 - 2
        // applies.
        const int32 delay = std::min(int32(kRate / (c.tempo / 60) * c.beats), length - 2);

        Stereo input(size_t(length) * 3);
        // One impulse near the start, one written just before the buffer's end and one after.
        const size_t impulses[] = {3, size_t(length - 1), size_t(length) + size_t(length) / 2 + 7};
        for (size_t at : impulses)
            input.left[at] = 1.0f;
        Stereo output = render(line, input, c.blockSize, c.tempo);

        std::vector<size_t> expected;
        // Only echoes due within the rendered frames can be expected. Three buffer lengths are
        // enough for all of them: the latest one in the 30 bpm case falls on frame 110255 of
        // 132300.
        for (size_t at : impulses)
            if (at + size_t(delay) < input.left.size()) expected.push_back(at + size_t(delay));
        // Comparing the whole list also proves that nothing else sounds: no dry signal and no
        // repeats with the default settings.
        EXPECT_EQ(peaks(output.left), expected);
        EXPECT_EQ(peaks(output.right), expected);
        for (size_t at : expected) {
            // Input gain 0.5, then half of the wet signal on each side.
            EXPECT_NEAR(output.left[at], 0.25f, 1e-6f);
            EXPECT_NEAR(output.right[at], 0.25f, 1e-6f);
        }
    }
}

TEST(TempoDelayLineTest, FreeDelayFollowsTheTime) {
    TempoDelayLine line(100);
    line.setTime(0.5f);
    const int32 delay = line.getDelaySamples();
    ASSERT_EQ(delay, 2205);
    Stereo input(20000);
    input.right[100] = 1.0f;
    input.right[9000] = 1.0f;
    // Without tempo sync the tempo is ignored.
    Stereo output = render(line, input, 333, 120);
    // The impulses enter on the right and are looked for on the left, which shows that the delayed
    // signal is a mix of both inputs.
    EXPECT_EQ(peaks(output.left), (std::vector<size_t>{100 + 2205, 9000 + 2205}));
}

TEST(TempoDelayLineTest, FeedbackDampingPanAndDry) {
    TempoDelayLine line(100);
    line.setTime(0.25f);
    const size_t delay = size_t(line.getDelaySamples());
    line.setFeedback(0.5f);
    line.setPan(1.0f);
    line.setDry(0.5f);
    line.setWetGain(2.0f);
    line.setLevel(0.5f);
    line.clear(); // the feedback starts at its target
    Stereo input(delay * 4);
    input.left[10] = 1.0f;
    Stereo output = render(line, input, 256, 0);

    // Pan 1: everything wet goes right; the dry signal stays on its side.
    EXPECT_EQ(peaks(output.left), (std::vector<size_t>{10}));
    // The dry path takes the input times 0.5 alone; the input gain, wet gain and level do not
    // touch it.
    EXPECT_NEAR(output.left[10], 0.5f, 1e-6f);
    EXPECT_EQ(peaks(output.right), (std::vector<size_t>{10 + delay, 10 + 2 * delay, 10 + 3 * delay}));
    // Input gain 0.5 * wet gain 2 * level 0.5 * full right pan = 0.5. Each further pass through
    // the feedback halves it, and a fourth echo would fall after the end of the input.
    EXPECT_NEAR(output.right[10 + delay], 0.5f, 1e-6f);
    EXPECT_NEAR(output.right[10 + 2 * delay], 0.25f, 1e-6f);
    EXPECT_NEAR(output.right[10 + 3 * delay], 0.125f, 1e-6f);

    // Damping: a one-pole low-pass on what is read back.
    TempoDelayLine damped(100);
    damped.setTime(0.25f);
    damped.setDamping(0.75f);
    Stereo pulse(delay * 2);
    pulse.left[0] = 1.0f;
    Stereo echo = render(damped, pulse, 128, 0);
    // The filter takes 1 - 0.75 of the new sample and keeps 0.75 of its last output. The first
    // echo is thus a quarter of the undamped 0.25, and the tail shrinks by 0.75 per frame.
    EXPECT_NEAR(echo.left[delay], 0.25f * 0.25f, 1e-6f);
    EXPECT_NEAR(echo.left[delay + 1], 0.25f * 0.25f * 0.75f, 1e-6f);
    EXPECT_NEAR(echo.left[delay + 2], 0.25f * 0.25f * 0.75f * 0.75f, 1e-6f);
}

TEST(TempoDelayLineTest, InputGainsRampOverOneBlock) {
    TempoDelayLine line(10);
    line.setTime(0.5f);
    const size_t delay = size_t(line.getDelaySamples());
    line.setInputGains(1.0f, 0.0f);
    Stereo input(delay + 200);
    std::fill(input.left.begin(), input.left.end(), 1.0f);
    std::fill(input.right.begin(), input.right.end(), 1.0f);
    Stereo output = render(line, input, 64, 0);
    // Left gain 0.5 -> 1 and right gain 0.5 -> 0 in steps of 1/128 across the first block.
    for (size_t i = 0; i < 128; ++i) {
        float gl = i < 64 ? 0.5f + 0.5f * float(i) / 64 : 1.0f;
        float gr = i < 64 ? 0.5f - 0.5f * float(i) / 64 : 0.0f;
        // The two gains add up to 1 at every frame of the ramp, so with equal inputs the expected
        // output stays at 0.5.
        EXPECT_NEAR(output.left[delay + i], 0.5f * (gl + gr), 1e-5f) << i;
    }
    Stereo leftOnly(delay + 200);
    std::fill(leftOnly.left.begin(), leftOnly.left.end(), 1.0f);
    Stereo settled = render(line, leftOnly, 64, 0);
    // With the left input alone, 0.5 means its gain has settled at 1. Reading past the delay skips
    // what the first run left in the buffer.
    EXPECT_NEAR(settled.left[delay + 10], 0.5f, 1e-5f);
}

TEST(TempoDelayLineTest, ProcessAddingAddsToTheOutputs) {
    TempoDelayLine line(50);
    line.setTime(0.1f);
    const size_t delay = size_t(line.getDelaySamples());
    Stereo input(delay * 2);
    input.left[0] = 1.0f;
    Stereo output = render(line, input, 100, 0, true, 1.0f);
    // The output buffer starts at 1, so the echo of 0.25 comes on top of it, and frames without an
    // echo keep the 1.
    EXPECT_NEAR(output.left[delay], 1.25f, 1e-6f);
    EXPECT_NEAR(output.right[0], 1.0f, 1e-6f);
}

// Updates nest: processing resumes only when each beginUpdate has had its endUpdate. Until then
// outputs and positions stay untouched, which the fill value 7 makes visible.
TEST(TempoDelayLineTest, NothingHappensWhileUpdatingOrWithoutBuffer) {
    TempoDelayLine line(100);
    line.setTime(0.1f);
    Stereo input(256, 1.0f);
    line.beginUpdate();
    line.beginUpdate();
    line.endUpdate();
    EXPECT_TRUE(line.isUpdating());
    Stereo untouched = render(line, input, 256, 120, false, 7.0f);
    EXPECT_EQ(untouched.left, std::vector<float>(256, 7.0f));
    EXPECT_EQ(untouched.right, std::vector<float>(256, 7.0f));
    EXPECT_EQ(line.getReadIndex(), 0);
    line.endUpdate();
    line.endUpdate(); // unbalanced: stays at rest
    EXPECT_FALSE(line.isUpdating());
    Stereo processed = render(line, input, 256, 120, false, 7.0f);
    EXPECT_NE(processed.left[0], 7.0f);
    EXPECT_EQ(line.getReadIndex(), 256);

    line.setMaxDelay(0);
    EXPECT_EQ(line.getBufferLength(), 0);
    Stereo none = render(line, input, 256, 120, false, 7.0f);
    // With a buffer of length 0 the outputs are again left alone rather than silenced.
    EXPECT_EQ(none.left, std::vector<float>(256, 7.0f));

    // The smallest buffers keep every position inside.
    for (int32 ms : {1, 2, 3}) {
        TempoDelayLine tiny(ms);
        // At 1000 Hz a millisecond is one frame, so the buffers hold 1, 2 and 3 frames. The usual
        // limit of length - 2 would be -1, 0 and 1 here, and the positions must stay inside
        // regardless.
        tiny.setSampleRate(1000);
        tiny.setTime(1.0f);
        tiny.setTempoSync(ms == 2);
        Stereo signal(50, 1.0f);
        render(tiny, signal, 7, 240);
        EXPECT_LE(tiny.getReadIndex(), tiny.getBufferLength());
        EXPECT_LE(tiny.getWriteIndex(), tiny.getBufferLength());
    }
}

TEST(TempoDelayLineTest, Parameters) {
    TempoDelayLine line;
    line.setTime(0.5f);
    line.setFeedback(0.1f);
    line.setDamping(0.2f);
    line.setPan(0.3f);
    line.setWetGain(0.4f);
    line.setLevel(0.6f);
    line.setTempoSync(true);
    const float expected[] = {0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 1.0f, 0.0f, 0.0f};
    // The sync switch at index 6 reads as 1.0. The ninth round asks for index -1, which like the
    // unassigned index 7 gives 0.
    for (int32 i = 0; i < 9; ++i)
        EXPECT_EQ(line.getParameter(i == 8 ? -1 : i), expected[i]) << i;
}

} // namespace
