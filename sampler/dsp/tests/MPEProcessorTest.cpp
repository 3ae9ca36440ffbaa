#include "sampler/dsp/MPEProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kRate = 44100.0;

// Renders in blocks until the processor leaves the given state; the samples it took.
long samplesInState(MPEProcessor& processor, int state, long limit, int block = 64) {
    std::vector<float> out(block);
    long samples = 0;
    while (processor.getState() == state && samples < limit) {
        processor.render(out.data(), block);
        samples += block;
    }
    return samples;
}

// Points given as {duration, level, delta (recomputed), bend}; the loop runs from 1 to the sustain point.
MultiPointEnvelope makeEnvelope(const std::vector<MpPoint>& points, int sustain) {
    MultiPointEnvelope envelope;
    while (envelope.getCount() > 1)
        envelope.removePoint(0);
    for (size_t i = 1; i < points.size(); i++)
        envelope.insertPoint(-1);
    for (size_t i = 0; i < points.size(); i++)
        *envelope.getPointStorage(static_cast<int>(i)) = points[i];
    envelope.setSustainPoint(sustain);
    envelope.setLoopStart(1);
    envelope.setLoopEnd(static_cast<int16_t>(sustain));
    envelope.update();
    return envelope;
}

// Straight segments, one of them bent, looping from 1 to the sustain at 4.
MultiPointEnvelope straightSegments() {
    return makeEnvelope({{0.01, 0.0, 0, 0},
                         {0.003, 1.0, 0, 0.4},
                         {0.002, 0.6, 0, 0},
                         {0.004, 0.8, 0, 0},
                         {0.01, 0.7, 0, 0},
                         {0, 0.0, 0, 0}},
                        4);
}

struct Started {
    MPEProcessor processor{kRate};
    explicit Started(const MultiPointEnvelope& envelope, double tempo = 120.0) {
        processor.load(envelope);
        processor.setTempo(tempo);
        processor.trigger(0);
    }
};

} // namespace

TEST(MPEProcessorTest, DefaultEnvelopeHoldsSustainsAndReleasesIn5ms) {
    Started s{MultiPointEnvelope()};
    MPEProcessor& p = s.processor;
    std::vector<float> out(110250);
    EXPECT_TRUE(p.render(out.data(), 110250));
    EXPECT_EQ(out[0], 1.0f); // segment 0 has no length
    for (float v : out)
        ASSERT_EQ(v, 1.0f);
    EXPECT_EQ(p.getState(), MPEProcessor::kSustaining); // after exactly 2.5 s
    EXPECT_TRUE(p.render(out.data(), 100));
    EXPECT_EQ(out[99], 1.0f);

    p.release(false);
    EXPECT_EQ(p.getState(), MPEProcessor::kReleasing);
    EXPECT_NEAR(p.getReleaseTime(), 0.005, 1e-12);
    std::vector<float> tail(300, -1.0f);
    EXPECT_TRUE(p.render(tail.data(), 300));
    EXPECT_TRUE(p.isIdle());
    EXPECT_NEAR(tail[110], 0.5, 0.01); // 220.5 samples from 1 down to 0
    for (int i = 1; i < 221; i++)
        ASSERT_LT(tail[i], tail[i - 1]);
    for (int i = 221; i < 300; i++)
        ASSERT_EQ(tail[i], 0.0f);
    EXPECT_FALSE(p.render(tail.data(), 10));
}

TEST(MPEProcessorTest, SyncFollowsTempoAndTempoZeroIsNoSync) {
    struct Case {
        int flags;
        double tempo;
        long holdSamples; // the 2.5 s segment
    } cases[] = {
        {0, 60.0, 110250},
        {MultiPointEnvelope::kSync, 120.0, 110250},
        {MultiPointEnvelope::kSync, 60.0, 220500},
        {MultiPointEnvelope::kSync | MultiPointEnvelope::kTriplet, 60.0, 220500},
        {MultiPointEnvelope::kSync, 0.0, 110250},
        {MultiPointEnvelope::kSync, -30.0, 110250},
    };
    for (const Case& c : cases) {
        MultiPointEnvelope envelope;
        envelope.setFlags(c.flags);
        Started s{envelope, c.tempo};
        EXPECT_EQ(samplesInState(s.processor, MPEProcessor::kRunning, 1000000, 50), c.holdSamples)
            << c.flags << " at " << c.tempo;
    }
}

TEST(MPEProcessorTest, LoopNeverSustainsAndRepeatsUntilReleased) {
    // Segment 1 rises from 0.2 to 1 over 100 ms; the loop runs 1..2.
    MultiPointEnvelope envelope =
        makeEnvelope({{0.0, 0.0, 0, 0}, {0.01, 0.2, 0, 0}, {0.0005, 1.0, 0, 0}, {0.0, 0.0, 0, 0}}, 2);
    envelope.setFlags(MultiPointEnvelope::kLoop);
    ASSERT_EQ(envelope.getLoopStart(), 1);
    ASSERT_EQ(envelope.getLoopEnd(), 2);
    Started s{envelope};
    std::vector<float> out(4410 * 5);
    EXPECT_TRUE(s.processor.render(out.data(), static_cast<int>(out.size())));
    EXPECT_EQ(s.processor.getState(), MPEProcessor::kRunning);
    int wraps = 0;
    for (size_t i = 1; i < out.size(); i++)
        if (out[i] < out[i - 1]) wraps++;
    EXPECT_GE(wraps, 4);
    EXPECT_NEAR(out[4410 + 2205], 0.6, 0.01);
    s.processor.release(false);
    EXPECT_LT(samplesInState(s.processor, MPEProcessor::kReleasing, 100000), 100000);
    EXPECT_TRUE(s.processor.isIdle());
}

TEST(MPEProcessorTest, LoopsShorterThanASampleHoldInsteadOfSpinning) {
    struct Case {
        double duration;
        double sampleRate;
        double tempo;
    } cases[] = {
        {0.0, kRate, 120.0},  // a loop of zero length
        {0.25, kRate, 1e9},   // sync at an absurd tempo
        {0.25, 0.0, 120.0},   // no sample rate
        {1e-12, kRate, 120.0} // a loop far below one sample
    };
    for (const Case& c : cases) {
        MultiPointEnvelope envelope =
            makeEnvelope({{0.0, 0.0, 0, 0}, {c.duration, 0.5, 0, 0}, {0.0005, 1.0, 0, 0}, {0.0, 0.0, 0, 0}}, 2);
        envelope.setFlags(MultiPointEnvelope::kLoop | MultiPointEnvelope::kSync);
        MPEProcessor processor(c.sampleRate);
        processor.load(envelope);
        processor.setTempo(c.tempo);
        processor.trigger(0);
        std::vector<float> out(512);
        for (int block = 0; block < 4; block++)
            processor.render(out.data(), 512);
        for (float v : out)
            ASSERT_TRUE(std::isfinite(v));
        processor.release(true);
        processor.render(out.data(), 512);
        processor.render(out.data(), 512);
        EXPECT_TRUE(processor.isIdle()) << c.duration << " " << c.sampleRate << " " << c.tempo;
    }
}

TEST(MPEProcessorTest, SustainAtLastPointEndsAndOnePointSustainsAtOnce) {
    MultiPointEnvelope ends;
    ends.setSustainPoint(3);
    Started a{ends};
    EXPECT_LT(samplesInState(a.processor, MPEProcessor::kRunning, 200000), 200000);
    EXPECT_TRUE(a.processor.isIdle());

    MultiPointEnvelope one = makeEnvelope({{0.001, 0.8, 0, 0}}, 0);
    Started b{one};
    float out[4];
    EXPECT_TRUE(b.processor.render(out, 4));
    EXPECT_EQ(out[3], 0.8f);
    EXPECT_EQ(b.processor.getState(), MPEProcessor::kSustaining);
    b.processor.release(false);
    // 0.001 × 10 s = 441 samples from 0.8 down to 0.
    std::vector<float> tail(500);
    b.processor.render(tail.data(), 500);
    EXPECT_NEAR(tail[220], 0.4, 0.01);
    EXPECT_EQ(tail[441], 0.0f);
    EXPECT_TRUE(b.processor.isIdle());
}

TEST(MPEProcessorTest, TimeScales) {
    MPEProcessor p;
    p.setAttackTimeScale(-0.25f);
    EXPECT_FLOAT_EQ(p.getAttackFactor(), 0.75f);
    p.setReleaseTimeScale(-1.0f);
    EXPECT_EQ(p.getReleaseFactor(), 0.0f);
    p.setReleaseTimeScale(0.5f);
    EXPECT_FLOAT_EQ(p.getReleaseFactor(), 0.5f);
    p.setReleaseTimeScale(5e-8f);
    EXPECT_EQ(p.getReleaseFactor(), 0.0f);
}

TEST(MPEProcessorTest, ShrinkingTheAttackBelowTheTimeSpentEndsTheEnvelope) {
    // A 100 ms attack (4410 samples).
    MultiPointEnvelope envelope =
        makeEnvelope({{0.01, 0.0, 0, 0}, {0.1, 1.0, 0, 0}, {0.0005, 1.0, 0, 0}, {0.0, 0.0, 0, 0}}, 2);
    Started s{envelope};
    std::vector<float> out(1000);
    EXPECT_TRUE(s.processor.render(out.data(), 1000));
    EXPECT_GT(out[999], 0.2f);
    s.processor.setAttackTimeScale(0.1f); // 441 samples, less than the 1000 spent
    std::fill(out.begin(), out.end(), 1.0f);
    EXPECT_FALSE(s.processor.render(out.data(), 1000));
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(s.processor.isIdle());
}

TEST(MPEProcessorTest, ReleaseFactorScalesTheReleaseOfAnEnvelopeSustainingAtOnce) {
    // Sustain at point 0: segment 0 only ever plays as the release.
    MultiPointEnvelope envelope = makeEnvelope({{0.01, 1.0, 0, 0}, {0.0, 0.0, 0, 0}}, 0);
    Started s{envelope};
    s.processor.setAttackTimeScale(0.0f);
    s.processor.setReleaseTimeScale(0.5f);
    float out[8];
    s.processor.render(out, 8);
    s.processor.release(false);
    EXPECT_NEAR(s.processor.getReleaseTime(), 0.05, 1e-9);
    EXPECT_EQ(samplesInState(s.processor, MPEProcessor::kReleasing, 100000, 1), 2205);
}

TEST(MPEProcessorTest, CurvedSegmentsFollowTheCurveTables) {
    // Segment 0 rises 0 -> 1 over 441 samples.
    for (double bend : {0.5, -0.75, 1.0}) {
        MultiPointEnvelope envelope =
            makeEnvelope({{0.001, 0.0, 0, bend}, {0.1, 1.0, 0, 0}, {0.0005, 1.0, 0, 0}, {0.0, 0.0, 0, 0}}, 2);
        Started s{envelope};
        std::vector<float> out(441);
        s.processor.render(out.data(), 441);
        const float* table = MultiPointEnvelope::getCurveTable(bend);
        double m = std::fabs(bend);
        for (int x : {0, 100, 220, 440}) {
            double expected = m * table[static_cast<int>(x / 441.0 * 4096)] + (1 - m) * x / 441.0;
            EXPECT_NEAR(out[x], expected, 1e-6) << bend << " at " << x;
        }
        EXPECT_NEAR(s.processor.getValueAt(220), out[220], 1e-6);
    }
    EXPECT_FLOAT_EQ(MultiPointEnvelope::getCurveTable(0.0)[2048], static_cast<float>(std::pow(0.5, 5)));
    EXPECT_FLOAT_EQ(MultiPointEnvelope::getCurveTable(-0.1)[0], 1.0f - MultiPointEnvelope::getCurveTable(0.1)[4095]);
}

TEST(MPEProcessorTest, FastForwardAndReleaseTime) {
    MultiPointEnvelope envelope; // 2.5 s at 1, sustain at point 2
    MPEProcessor p;
    p.load(envelope);
    EXPECT_EQ(p.getValueAt(1000), 1.0);
    p.trigger(200000); // past the hold: the sustain point
    EXPECT_EQ(p.getState(), MPEProcessor::kSustaining);

    MultiPointEnvelope one = makeEnvelope({{0.0, 0.3, 0, 0}}, 0);
    p.load(one);
    p.trigger(0);
    p.release(false);
    EXPECT_DOUBLE_EQ(p.getReleaseTime(), 0.001); // nothing left to play
}

TEST(MPEProcessorTest, ZeroLengthSegmentsNeverDivideByZero) {
    MultiPointEnvelope envelope = makeEnvelope(
        {{0.0, 0.0, 0, 0.5}, {0.0, 1.0, 0, -0.5}, {0.001, 0.2, 0, 0.3}, {0.0, 0.9, 0, 0}, {0.0, 0.0, 0, 0}}, 3);
    Started s{envelope};
    std::vector<float> out(1000);
    s.processor.render(out.data(), 1000);
    for (float v : out)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(s.processor.getState(), MPEProcessor::kSustaining);
    EXPECT_EQ(out[999], 0.9f);
}

TEST(MPEProcessorTest, ReleaseOfAnEndedOrEmptyProcessorStaysSilent) {
    MPEProcessor p;
    MultiPointEnvelope ends;
    ends.setSustainPoint(3);
    p.load(ends);
    p.release(false); // loaded, never triggered
    EXPECT_TRUE(p.isIdle());
    p.trigger(0);
    samplesInState(p, MPEProcessor::kRunning, 200000);
    ASSERT_TRUE(p.isIdle());
    p.release(false);
    p.release(true);
    float out[16];
    EXPECT_FALSE(p.render(out, 16));
    EXPECT_EQ(out[15], 0.0f);
}

TEST(MPEProcessorTest, CopyStateContinuesTheRunAndSkipsTheNextTrigger) {
    Started s{MultiPointEnvelope()};
    std::vector<float> out(1000);
    s.processor.render(out.data(), 1000);
    MPEProcessor spare;
    spare.copyState(s.processor);
    spare.trigger(0);
    EXPECT_EQ(spare.getPosition(), 1000.0);
    EXPECT_EQ(spare.getState(), MPEProcessor::kRunning);
    spare.release(false);
    EXPECT_EQ(spare.getState(), MPEProcessor::kReleasing);
}

TEST(MPEProcessorTest, SustainPastThePointsPlaysThroughAndEnds) {
    MultiPointEnvelope envelope;
    envelope.setSustainPoint(10);
    Started s{envelope};
    EXPECT_LT(samplesInState(s.processor, MPEProcessor::kRunning, 200000), 200000);
    EXPECT_TRUE(s.processor.isIdle());
    s.processor.trigger(0);
    float out[256];
    s.processor.render(out, 256);
    s.processor.release(false); // releases from beyond the points: straight to the end
    EXPECT_TRUE(s.processor.render(out, 256));
    EXPECT_TRUE(s.processor.isIdle());
}

// A voice's processor is loaded again at every note: what it plays must not depend on the
// envelope it played before, also where the sustain point lies past the points in use.
TEST(MPEProcessorTest, ReloadedProcessorPlaysAsAFreshOne) {
    const MultiPointEnvelope before = makeEnvelope(
        {{0.01, 0.0, 0, 0}, {0.02, 1.0, 0, 0.5}, {0.03, 0.4, 0, 0}, {0.04, 0.9, 0, 0}, {0.05, 0.2, 0, 0},
         {0.3, 0.8, 0, -0.5}, {0.2, 0.6, 0, 0}, {0.0, 0.0, 0, 0}},
        6);
    MultiPointEnvelope next = makeEnvelope({{0.01, 0.0, 0, 0}, {0.02, 0.7, 0, 0}, {0.0, 0.0, 0, 0}}, 1);
    const auto play = [](MPEProcessor& processor) {
        processor.setTempo(120.0);
        processor.trigger(0);
        std::vector<float> out(20000);
        processor.render(out.data(), 2000);
        processor.release(false);
        processor.render(out.data() + 2000, 18000);
        return out;
    };
    for (const int sustain : {1, 5}) {
        next.setSustainPoint(sustain);
        MPEProcessor reused(kRate);
        reused.load(before);
        play(reused);
        reused.load(next);
        MPEProcessor fresh(kRate);
        fresh.load(next);
        const std::vector<float> a = play(reused), b = play(fresh);
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "sustain " << sustain;
    }
}

// A straight segment is the line from its start level, within 1e-6 of it at every sample, over
// a long rise and fall in blocks of the sizes voices use.
TEST(MPEProcessorTest, StraightSegmentsFollowTheirLine) {
    for (int block : {32, 128, 517}) {
        Started run(makeEnvelope({{0.5, 0.1, 0, 0}, {0.3, 0.9, 0, 0}, {0.2, 0.25, 0, 0}, {0, 0.25, 0, 0}}, 3));
        std::vector<float> out(static_cast<size_t>(block));
        const double first = 0.5 * 10.0 * kRate;
        const double second = 0.3 * 10.0 * kRate;
        double worst = 0.0;
        for (long done = 0; done + block < long(first + second); done += block) {
            run.processor.render(out.data(), block);
            for (int k = 0; k < block; k++) {
                const double p = double(done + k);
                const double want = p < first ? 0.1 + 0.8 * p / first : 0.9 - 0.65 * (p - first) / second;
                // The sample where one segment ends and the next begins may take either level.
                if (std::fabs(p - first) < 1.0) continue;
                worst = std::max(worst, std::fabs(out[size_t(k)] - want));
            }
        }
        EXPECT_LT(worst, 1e-6) << block;
    }
}

// A block inside a straight segment skips the full walk; its output and state must be the walk's
// bit for bit, across segment ends, a loop, rate, tempo and time-factor changes and the release.
TEST(MPEProcessorTest, BlocksInsideAStraightSegmentMatchTheFullWalkBitForBit) {
    MultiPointEnvelope envelope = straightSegments();
    envelope.setFlags(MultiPointEnvelope::kLoop | MultiPointEnvelope::kSync);
    for (int block : {1, 7, 32, 128, 517}) {
        Started fast(envelope), walked(envelope);
        std::vector<float> a(static_cast<size_t>(block)), b(static_cast<size_t>(block));
        for (int i = 0; i * block < 40000; i++) {
            const long at = long(i) * block;
            for (MPEProcessor* p : {&fast.processor, &walked.processor}) {
                if (at >= 3000 && at < 3000 + block) p->setSampleRate(48000.0);
                if (at >= 9000 && at < 9000 + block) p->setTempo(100.0);
                if (at >= 15000 && at < 15000 + block) p->setAttackTimeScale(0.5f);
                if (at >= 25000 && at < 25000 + block) p->release(false);
                if (at >= 27000 && at < 27000 + block) p->setReleaseTimeScale(0.75f);
            }
            // An unchanged rate after a changed one leaves nothing cached.
            const double rate = walked.processor.getSampleRate();
            walked.processor.setSampleRate(rate + 1.0);
            walked.processor.setSampleRate(rate);
            const bool going = fast.processor.render(a.data(), block);
            ASSERT_EQ(going, walked.processor.render(b.data(), block)) << block << " at " << at;
            ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float))) << block << " at " << at;
            ASSERT_EQ(fast.processor.getCurrent(), walked.processor.getCurrent());
            ASSERT_EQ(fast.processor.getPosition(), walked.processor.getPosition());
            ASSERT_EQ(fast.processor.getState(), walked.processor.getState());
        }
        EXPECT_TRUE(fast.processor.isIdle()) << block;
    }
}

// A block inside a straight segment written at some frames alone: those frames, the line it
// answers at every frame and the state after it must be render's bit for bit; elsewhere it
// writes nothing and the caller renders.
TEST(MPEProcessorTest, StraightFramesAloneMatchTheRenderedBlock) {
    MultiPointEnvelope envelope = straightSegments();
    constexpr float kUnwritten = -2.0f;
    for (int block : {1, 32, 128, 517}) {
        Started kept(envelope), rendered(envelope);
        std::vector<float> a(static_cast<size_t>(block)), b(static_cast<size_t>(block));
        int straight = 0;
        for (int i = 0; i * block < 40000; i++) {
            if (long(i) * block >= 25000 && long(i - 1) * block < 25000) {
                kept.processor.release(false);
                rendered.processor.release(false);
            }
            const int first = (i * 7) % 40;
            float base = 0.0f, step = 0.0f;
            std::fill(a.begin(), a.end(), kUnwritten);
            const bool alone = kept.processor.renderStraightAt(a.data(), block, first, 33, base, step);
            rendered.processor.render(b.data(), block);
            if (alone) {
                for (int k = 0; k < block; k++) {
                    const float line = base + static_cast<float>(k) * step;
                    ASSERT_EQ(0, std::memcmp(&line, &b[size_t(k)], sizeof(float))) << block << " " << k;
                    const bool asked = k == block - 1 || (k >= first && (k - first) % 33 == 0);
                    ASSERT_EQ(0, std::memcmp(asked ? &b[size_t(k)] : &kUnwritten, &a[size_t(k)], sizeof(float)))
                        << block << " " << k;
                }
            } else {
                ASSERT_TRUE(std::all_of(a.begin(), a.end(), [](float v) { return v == kUnwritten; }));
                kept.processor.render(a.data(), block);
            }
            straight += alone;
            ASSERT_EQ(kept.processor.getCurrent(), rendered.processor.getCurrent());
            ASSERT_EQ(kept.processor.getPosition(), rendered.processor.getPosition());
            ASSERT_EQ(kept.processor.getState(), rendered.processor.getState());
        }
        EXPECT_GT(straight, 0) << block;
    }
}

// A block inside a level stretch held without its run: the level it answers must be every frame
// render writes, and the state after it render's, bit for bit (zeros of either sign included);
// elsewhere it moves nothing and the caller renders.
TEST(MPEProcessorTest, LevelStretchesHeldMatchTheRenderedBlock) {
    const std::vector<std::vector<MpPoint>> shapes = {
        // A rise, a stretch at 0.7, a fall to the sustain.
        {{0.002, 0.0, 0, 0}, {0.004, 0.7, 0, 0.3}, {0.003, 0.7, 0, 0}, {0.01, 0.3, 0, 0}, {0, 0.0, 0, 0}},
        // Stretches at 0 whose slope is -0 and at -0 whose slope is +0.
        {{0.003, 0.0, 0, 0}, {0.004, -0.0, 0, 0}, {0.002, 0.0, 0, 0}, {0.01, 0.5, 0, 0}, {0, 0.0, 0, 0}},
    };
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    for (const std::vector<MpPoint>& shape : shapes) {
        const MultiPointEnvelope envelope = makeEnvelope(shape, 3);
        for (int block : {1, 32, 517}) {
            Started held(envelope), rendered(envelope);
            std::vector<float> a(static_cast<size_t>(block)), b(static_cast<size_t>(block));
            int holds = 0;
            for (int i = 0; i * block < 20000; i++) {
                if (long(i) * block >= 12000 && long(i - 1) * block < 12000) {
                    held.processor.release(false);
                    rendered.processor.release(false);
                }
                float level = -2.0f;
                const bool holding = held.processor.holdsLevel(block, level);
                rendered.processor.render(b.data(), block);
                if (holding) {
                    for (int k = 0; k < block; k++)
                        ASSERT_EQ(0, std::memcmp(&level, &b[size_t(k)], sizeof(float))) << block << " " << k;
                } else {
                    ASSERT_EQ(level, -2.0f);
                    held.processor.render(a.data(), block);
                    ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float))) << block << " at " << i;
                }
                holds += holding;
                ASSERT_EQ(bits(held.processor.getCurrent()), bits(rendered.processor.getCurrent())) << block;
                ASSERT_EQ(bits(held.processor.getPosition()), bits(rendered.processor.getPosition())) << block;
                ASSERT_EQ(held.processor.getState(), rendered.processor.getState());
            }
            EXPECT_GT(holds, 0) << block;
        }
    }
}

// The one-compare test of a level stretch, worked out where the stretch begins, must answer as
// the walk's test at every block: into a stretch, block by block across its end, released inside
// it into a level release, retriggered and released again, at fractional positions that cross
// powers of two and at block counts that change from block to block. Where it holds, render
// writes the taken level and leaves the same state.
TEST(MPEProcessorTest, LevelStretchTestAnswersAsTheWalkAcrossStartsEndsAndReleases) {
    // A rise, a stretch at 0.7, a fall to the sustain at 0.3, a release towards 0.7 and a fall to
    // the end: released in the stretch, the release is level too. Segments of fractional frames,
    // and of whole ones, whose last holding block ends at a frame the blocks reach.
    const double frames[] = {896.98, 3223.75, 2161.47, 2544.87, 1367.1};
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    const std::vector<std::vector<int>> patterns = {{1}, {32}, {517}, {32, 64}, {64, 31, 32}};
    for (bool whole : {false, true}) {
        const auto duration = [&](int i) { return (whole ? std::round(frames[i]) : frames[i]) / (10.0 * kRate); };
        const MultiPointEnvelope envelope = makeEnvelope({{duration(0), 0.0, 0, 0},
                                                          {duration(1), 0.7, 0, 0},
                                                          {duration(2), 0.7, 0, 0},
                                                          {duration(3), 0.3, 0, 0},
                                                          {duration(4), 0.7, 0, 0},
                                                          {0, 0.0, 0, 0}},
                                                         3);
        for (const std::vector<int>& pattern : patterns) {
            for (int offset : {0, 1500}) {
                MPEProcessor held(kRate), rendered(kRate);
                for (MPEProcessor* p : {&held, &rendered}) {
                    p->load(envelope);
                    p->setTempo(120.0);
                    p->trigger(offset);
                }
                std::vector<float> a(517), b(517);
                int heldRunning = 0, heldReleasing = 0, ends = 0;
                bool was = false;
                long at = 0;
                for (int i = 0; at < 20000; i++) {
                    const int block = pattern[size_t(i) % pattern.size()];
                    for (long event : {2500L, 6000L, 14000L}) {
                        if (at > event || at + block <= event) continue;
                        for (MPEProcessor* p : {&held, &rendered})
                            event == 6000 ? p->trigger(0) : p->release(false);
                    }
                    const bool holds = held.levelHolds(block);
                    ASSERT_EQ(holds, held.levelHoldsWalking(block)) << block << " at " << at;
                    rendered.render(b.data(), block);
                    if (holds) {
                        const float level = held.takeHeldLevel(block);
                        for (int k = 0; k < block; k++)
                            ASSERT_EQ(0, std::memcmp(&level, &b[size_t(k)], sizeof(float))) << block << " at " << at;
                        (held.getState() == MPEProcessor::kReleasing ? heldReleasing : heldRunning)++;
                    } else {
                        held.render(a.data(), block);
                        ASSERT_EQ(0, std::memcmp(a.data(), b.data(), size_t(block) * sizeof(float)))
                            << block << " at " << at;
                    }
                    ends += was && !holds;
                    was = holds;
                    ASSERT_EQ(bits(held.getCurrent()), bits(rendered.getCurrent())) << block << " at " << at;
                    ASSERT_EQ(bits(held.getPosition()), bits(rendered.getPosition())) << block << " at " << at;
                    ASSERT_EQ(held.getState(), rendered.getState());
                    at += block;
                }
                // Held in the first stretch and in its level release, and again after the retrigger.
                EXPECT_GT(heldRunning, 0) << pattern[0] << " " << offset;
                EXPECT_GT(heldReleasing, 0) << pattern[0] << " " << offset;
                EXPECT_GE(ends, 3) << pattern[0] << " " << offset;
            }
        }
    }
}
