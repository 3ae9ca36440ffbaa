/*
 * Compares the crossfader's output with a chain of fades worked out separately. makeBuffer fills
 * buffers with values that tell buffer and position apart, fill hands them to a fader, play pulls
 * audio through process in blocks, and expected computes the same frames from a list of index
 * pairs. The fader keeps its position between process calls, so the gains and indexes a test reads
 * depend on how many frames it has already played.
 */
#include "sampler/dsp/BufferCrossfader.h"

#include "sampler/dsp/CountedMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int32 kSegment = 5;
constexpr int32 kSteps = 4;

// Sample i of buffer k.
float sampleOf(int32 k, int32 i) {
    // Buffer 0 holds 100 to 104 and buffer 2 holds 300 to 304, so a wrong buffer or a shifted
    // position shows in the value.
    return float((k + 1) * 100 + i);
}

float* makeBuffer(int32 k, int32 frames = kSegment) {
    float* buffer = allocSampleBuffer(frames);
    for (int32 i = 0; i < frames; ++i)
        buffer[i] = sampleOf(k, i);
    return buffer;
}

// An accepted buffer is left to the fader and not freed here. A failed ASSERT_TRUE returns from
// fill alone; the calling test runs on.
void fill(BufferCrossfader& fader, int32 count) {
    for (int32 k = 0; k < count; ++k)
        ASSERT_TRUE(fader.addBuffer(makeBuffer(k), kSegment, kSteps));
}

// What a chain of fades plays: each fade repeats the segment kSteps times with linear gains.
std::vector<float> expected(const std::vector<std::pair<int32, int32>>& fades, int32 firstStep = 0) {
    std::vector<float> out;
    for (size_t f = 0; f < fades.size(); ++f)
        for (int32 step = f == 0 ? firstStep : 0; step < kSteps; ++step) {
            // The gain ends at 0.75, and the next fade opens with the target at full level. Step 1
            // of fade {0, 1} begins with 100 * 0.75 + 200 * 0.25 = 125.
            float gainB = float(step) / kSteps;
            for (int32 i = 0; i < kSegment; ++i)
                out.push_back(sampleOf(fades[f].first, i) * (1 - gainB) + sampleOf(fades[f].second, i) * gainB);
        }
    return out;
}

std::vector<float> play(BufferCrossfader& fader, size_t frames, int32 blockSize) {
    std::vector<float> out(frames);
    for (size_t at = 0; at < frames; at += size_t(blockSize))
        EXPECT_TRUE(fader.process(out.data() + at, int32(std::min(frames - at, size_t(blockSize)))));
    return out;
}

void expectNear(const std::vector<float>& got, const std::vector<float>& want) {
    // A size mismatch has to stop here, because the loop indexes want by the size of got.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], want[i], 1e-3f) << "frame " << i;
}

TEST(BufferCrossfaderTest, RunsUpAndDownTheList) {
    // A fade lasts 4 * 5 = 20 frames: blocks of 1 and 3 split segments, while 64 crosses several
    // fades in one call. The 120 frames then play as 64 + 56.
    for (int32 blockSize : {1, 3, kSegment, 64}) {
        SCOPED_TRACE(blockSize);
        BufferCrossfader fader;
        fill(fader, 3);
        auto want = expected({{0, 1}, {1, 2}, {2, 1}, {1, 0}, {0, 1}, {1, 2}});
        expectNear(play(fader, want.size(), blockSize), want);
    }
    // Two buffers swing between each other.
    BufferCrossfader pair;
    fill(pair, 2);
    auto want = expected({{0, 1}, {1, 0}, {0, 1}});
    expectNear(play(pair, want.size(), 7), want);
}

TEST(BufferCrossfaderTest, LinearGainsAtStartMiddleAndEnd) {
    BufferCrossfader fader;
    fill(fader, 3);
    EXPECT_EQ(fader.getGainA(), 1.0f);
    EXPECT_EQ(fader.getGainB(), 0.0f);
    std::vector<float> out(kSegment);
    const float atStep[kSteps][2] = {{1, 0}, {0.75f, 0.25f}, {0.5f, 0.5f}, {0.25f, 0.75f}};
    for (int32 fade = 0; fade < 3; ++fade)
        for (int32 step = 0; step < kSteps; ++step) {
            // Each process call below plays one whole segment and so moves on one step; the gains
            // must be read before it.
            EXPECT_EQ(fader.getStepCount(), step);
            EXPECT_NEAR(fader.getGainA(), atStep[step][0], 1e-6f);
            EXPECT_NEAR(fader.getGainB(), atStep[step][1], 1e-6f);
            EXPECT_NEAR(fader.getGainA() + fader.getGainB(), 1.0f, 1e-6f);
            fader.process(out.data(), kSegment);
        }
    // Three fades: 0 -> 1, 1 -> 2, 2 -> 1; now from 1 down to 0.
    EXPECT_EQ(fader.getCurrentIndex(), 1);
    EXPECT_EQ(fader.getTargetIndex(), 0);
    EXPECT_TRUE(fader.isBackwards());
}

TEST(BufferCrossfaderTest, StartPicksFadeAndStep) {
    // With three buffers, index 2 has no following buffer and falls back to 0. Steps are held
    // between 0 and kSteps - 2, so 9 and 3 both become 2.
    struct Case {
        int32 index, step;
        int32 wantIndex, wantStep;
    } cases[] = {{1, 1, 1, 1}, {2, 0, 0, 0}, {7, 9, 0, 2}, {0, 3, 0, 2}, {-4, -2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.step);
        BufferCrossfader fader;
        fill(fader, 3);
        EXPECT_TRUE(fader.start(c.index, c.step));
        EXPECT_EQ(fader.getCurrentIndex(), c.wantIndex);
        EXPECT_EQ(fader.getStepCount(), c.wantStep);
        EXPECT_FALSE(fader.isBackwards());
        EXPECT_EQ(fader.getRemaining(), kSegment);
        auto want = expected({{c.wantIndex, c.wantIndex + 1}}, c.wantStep);
        expectNear(play(fader, want.size(), 4), want);
    }
}

TEST(BufferCrossfaderTest, RefusesWhatItCannotPlay) {
    BufferCrossfader fader;
    float out[4] = {7, 7, 7, 7};
    EXPECT_FALSE(fader.process(out, 4));
    EXPECT_FALSE(fader.start(0, 0));
    fill(fader, 1);
    EXPECT_FALSE(fader.process(out, 4));
    EXPECT_EQ(out[0], 7.0f);

    // Ten frames long, so it really can back the 2 * kSegment request below. Refused buffers stay
    // with the test, which frees this one itself.
    float* spare = makeBuffer(9, 2 * kSegment);
    EXPECT_FALSE(fader.addBuffer(nullptr, kSegment, kSteps));
    EXPECT_FALSE(fader.addBuffer(spare, 0, kSteps));
    EXPECT_FALSE(fader.addBuffer(spare, kSegment, 0));
    EXPECT_FALSE(fader.addBuffer(spare, 2 * kSegment, kSteps)); // the held buffer is shorter
    EXPECT_EQ(fader.getBufferCount(), 1);

    for (int32 k = 1; k < BufferCrossfader::kMaxBuffers; ++k)
        ASSERT_TRUE(fader.addBuffer(makeBuffer(k), kSegment, kSteps)) << k;
    EXPECT_EQ(fader.getBufferCount(), 255);
    EXPECT_FALSE(fader.addBuffer(spare, kSegment, kSteps));
    freeSampleBuffer(spare);
    // The refused calls have not moved the position: step 0 plays buffer 0 at full gain, and
    // out[3] is 103.
    EXPECT_TRUE(fader.process(out, 4));
    EXPECT_EQ(out[3], sampleOf(0, 3));
}

} // namespace
