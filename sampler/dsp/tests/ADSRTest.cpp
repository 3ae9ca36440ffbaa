/*
 * Checks the envelope and its processor sample by sample, largely against stage curves recomputed
 * here in double precision. A typical test sets the stages on an ADSR, hands it to an
 * ADSRProcessor, triggers, and calls process block by block until the state or sample count it
 * waits for is reached. At the 1 kHz rate used for most notes, a stage's length in samples is its
 * time in milliseconds, rounded down. The block size of 64 is also the size given to the
 * envelope's buffer.
 */
#include "sampler/dsp/ADSR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kRate = 1000.0;
constexpr int kBlock = 64;

// The time in seconds for a parameter x; below 0.001 it is 0, and NaN fails the comparison and
// gives 0 too. For 0.5 it is 0.5 * 10^(ln 0.5 + 1) = 0.5 * 2.027 = 1.0135.
double referenceTime(double x) {
    return x >= 0.001 ? x * std::pow(10.0, std::log(x) + 1.0) : 0.0;
}

// The rising curve from 0 to 1, read in 4096 steps over length samples. At position 0 it is 1 - 10
// / 10 = 0; halfway, k is 2048 and it is 1 - 1.0135 / 10 = 0.899, so the climb is steepest at the
// start.
double referenceRise(double position, int length) {
    const int k = static_cast<int>(position * (4096.0 / length));
    return 1.0 - referenceTime((4096.0 - k) / 4096.0) / 10.0;
}

// Runs the processor for count samples in blocks of block, releasing once releaseAt samples have
// been played; the samples, or the constant level when a block hands none back.
std::vector<float> run(ADSRProcessor& processor, int count, int block, int releaseAt = -1, bool fast = false) {
    std::vector<float> out;
    while (int(out.size()) < count) {
        // Tested only between blocks and for equality, so releaseAt must be a multiple of block to
        // take effect: 384 works for blocks of 1, 16 and 64, and -1 never matches.
        if (int(out.size()) == releaseAt) processor.release(fast);
        float* samples = nullptr;
        float level = -1.0f;
        const int n = std::min(block, count - int(out.size()));
        const bool moving = processor.process(&samples, &level, n, true);
        EXPECT_NE(samples, nullptr);
        if (!samples) break;
        for (int i = 0; i < n; i++)
            out.push_back(samples[i]);
        // A constant level below 1e-9 is filled as silence.
        EXPECT_NEAR(level, out.back(), moving ? 0.0 : 1e-9);
    }
    return out;
}

struct Fixture {
    ADSR envelope{kBlock, kRate};
    ADSRProcessor processor;

    Fixture(float attack, float decay, float sustain, float release) {
        // The buffer is allocated here, not by the constructor; without this call process returns
        // false even after a trigger.
        envelope.setBufferSize(kBlock);
        envelope.setAttack(attack);
        envelope.setDecay(decay);
        envelope.setSustain(sustain);
        envelope.setRelease(release);
        processor.setEnvelope(&envelope);
        processor.trigger();
    }
};

} // namespace

TEST(ADSRTest, TimeMappingAndDefaults) {
    struct Case {
        float x;
        double seconds;
    } cases[] = {
        {0.2f, 0.0492}, {0.5f, 1.0135}, {1.0f, 10.0},        {0.001f, 0.001 * std::pow(10.0, std::log(0.001) + 1)},
        {0.0009f, 0.0}, {-1.0f, 0.0},   {std::nanf(""), 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(ADSR::timeForParameter(c.x), c.seconds, 1e-4) << c.x;

    ADSR envelope(128, 44100.0);
    EXPECT_EQ(envelope.getAttackSamples(), 0);
    // The default 0.2 stands for 0.049158 s, and 0.049158 * 44100 = 2167.9 is cut to 2167.
    EXPECT_EQ(envelope.getDecaySamples(), 2167);
    EXPECT_EQ(envelope.getReleaseSamples(), 2167);
    EXPECT_EQ(envelope.getSustain(), 1.0f);
    EXPECT_EQ(envelope.getGain(), 1.0f);
    EXPECT_EQ(envelope.getRelease(), 0.2f);

    // Decay and release never go below the time of 0.2.
    envelope.setDecay(0.1f);
    EXPECT_EQ(envelope.getDecaySamples(), 2167);
    envelope.setRelease(0.05f);
    EXPECT_EQ(envelope.getReleaseSamples(), 2167);
    envelope.setReleaseScale(2.0);
    // The scale applies before the cut to whole samples: 2 * 2167.86 gives 4335, not twice 2167.
    EXPECT_EQ(envelope.getReleaseSamples(), int(referenceTime(0.2f) * 2 * 44100.0));
    envelope.setSampleRate(22050.0);
    EXPECT_EQ(envelope.getDecaySamples(), int(referenceTime(0.2f) * 22050.0));
}

TEST(ADSRTest, StagesPerSample) {
    Fixture f(0.5f, 0.4f, 0.5f, 0.3f);
    const int attack = f.envelope.getAttackSamples();
    const int decay = f.envelope.getDecaySamples();
    const int release = f.envelope.getReleaseSamples();
    ASSERT_EQ(attack, int(referenceTime(0.5f) * kRate));
    ASSERT_EQ(decay, int(referenceTime(0.4f) * kRate));
    ASSERT_EQ(release, int(referenceTime(0.3f) * kRate));
    ASSERT_GT(release, 0);

    std::vector<float> note;
    // The state changes inside process, so the loop ends with the block that completes the decay;
    // a false return ends the test instead of looping on.
    while (f.processor.getState() == ADSRProcessor::kAttackDecay) {
        float* samples = nullptr;
        float level = 0.0f;
        ASSERT_TRUE(f.processor.process(&samples, &level, kBlock, true));
        note.insert(note.end(), samples, samples + kBlock);
    }
    ASSERT_EQ(f.processor.getState(), ADSRProcessor::kSustain);
    // Whole blocks are counted: 1013 + 485 = 1498 samples need 24 blocks, or 1536, and the last 38
    // samples already hold the sustain level.
    ASSERT_EQ(int(note.size()), (attack + decay + kBlock - 1) / kBlock * kBlock);
    // The decay is the rise turned over and scaled between 1 and the sustain level; halfway
    // through it is 0.5 + (1 - 0.899) * 0.5 = 0.55.
    for (int i = 0; i < int(note.size()); i++) {
        double expected = 0.5;
        if (i < attack)
            expected = referenceRise(i, attack);
        else if (i < attack + decay)
            expected = 0.5 + (1.0 - referenceRise(i - attack, decay)) * 0.5;
        ASSERT_NEAR(note[i], expected, 1e-5) << i;
    }
    EXPECT_EQ(note[0], 0.0f);
    EXPECT_NEAR(note[attack - 1], 1.0, 0.01);
    EXPECT_EQ(note[attack], 1.0f);

    // Sustain is a constant level.
    float* samples = nullptr;
    float level = 0.0f;
    EXPECT_FALSE(f.processor.process(&samples, &level, kBlock, true));
    EXPECT_EQ(level, 0.5f);
    ASSERT_NE(samples, nullptr);
    for (int i = 0; i < kBlock; i++)
        EXPECT_EQ(samples[i], 0.5f);
    // With the last argument false, a constant stage hands back null and the level alone carries
    // the result.
    EXPECT_FALSE(f.processor.process(&samples, &level, kBlock, false));
    EXPECT_EQ(samples, nullptr);

    f.processor.release(false);
    std::vector<float> tail;
    while (f.processor.getState() == ADSRProcessor::kRelease) {
        ASSERT_TRUE(f.processor.process(&samples, &level, kBlock, true));
        tail.insert(tail.end(), samples, samples + kBlock);
    }
    EXPECT_EQ(f.processor.getState(), ADSRProcessor::kIdle);
    ASSERT_EQ(int(tail.size()), (release + kBlock - 1) / kBlock * kBlock);
    for (int i = 0; i < int(tail.size()); i++) {
        const double expected = i < release ? 0.5 * (1.0 - referenceRise(i, release)) : 0.0;
        ASSERT_NEAR(tail[i], expected, 1e-5) << i;
    }
    EXPECT_FALSE(f.processor.process(&samples, &level, kBlock, true));
    EXPECT_EQ(level, 0.0f);
    EXPECT_EQ(samples[0], 0.0f);
}

// Blocks of any size and start, across the stage ends, hold gain x levelAt of each position bit
// for bit, and the release its ramp from the level given.
TEST(ADSRTest, BlocksAcrossStageEndsHoldTheLevelOfEachPosition) {
    ADSR envelope(kBlock, kRate);
    envelope.setBufferSize(kBlock);
    envelope.setAttack(0.4f);
    envelope.setDecay(0.35f);
    envelope.setSustain(0.3f);
    envelope.setRelease(0.3f);
    envelope.setGain(0.7f);
    const int total = envelope.getTotalSamples();
    const int attackDecay = envelope.getAttackDecaySamples();
    ASSERT_GT(envelope.getAttackSamples(), 0);
    for (int size : {1, 7, 33, 64}) {
        for (int position = 0; position < total + 2 * size; position += size) {
            const double level = 0.8;
            const double last = envelope.render(position, size, level);
            const float* out = envelope.getBuffer();
            double value = 0.0;
            for (int j = 0; j < size; j++) {
                const int p = position + j;
                // The stage is chosen by where the block starts, not by each sample: a block that
                // starts in the decay and runs past its end still holds levelAt throughout, and
                // only one that starts at or after that end ramps down from level.
                if (position >= attackDecay) {
                    const int i = p - attackDecay;
                    const int release = envelope.getReleaseSamples();
                    value = i < release ? level * (1.0 - referenceRise(i, release)) : 0.0;
                    ASSERT_NEAR(out[j], 0.7 * value, 1e-6) << size << " " << p;
                    continue;
                }
                value = envelope.levelAt(p);
                // The product is formed in double and rounded to float once; rounding in another
                // order could miss the exact match.
                ASSERT_EQ(out[j], float(0.7f * value)) << size << " " << p;
            }
            // render returns the last level before gain, so it is compared with value itself, not
            // with the buffer.
            if (position < attackDecay) {
                EXPECT_EQ(last, value);
            }
        }
    }
}

TEST(ADSRTest, ReleaseFromAnyStageStartsAtTheLevelReachedWhateverTheBlocks) {
    // Attack 1013, decay 485 samples at 1 kHz: release in the attack, in the decay, in sustain.
    for (int releaseAt : {384, 1216, 1600}) {
        std::vector<std::vector<float>> runs;
        for (int block : {1, 16, 64}) {
            Fixture f(0.5f, 0.4f, 0.7f, 0.3f);
            runs.push_back(run(f.processor, 2048, block, releaseAt));
            EXPECT_EQ(f.processor.getState(), ADSRProcessor::kIdle);
        }
        EXPECT_EQ(runs[0], runs[1]) << releaseAt;
        EXPECT_EQ(runs[0], runs[2]) << releaseAt;
        const std::vector<float>& out = runs[0];
        // The release's first sample repeats the last one before it, then falls to 0.
        EXPECT_EQ(out[releaseAt], out[releaseAt - 1]) << releaseAt;
        // Without this floor, an output of zeros alone would pass the falling check below.
        EXPECT_GT(out[releaseAt], 0.1f) << releaseAt;
        for (int i = releaseAt + 1; i < int(out.size()); i++)
            ASSERT_LE(out[i], out[i - 1]) << releaseAt << " " << i;
        EXPECT_EQ(out.back(), 0.0f);
    }
}

TEST(ADSRTest, FastRelease) {
    // The attack is empty and the decay is held at the time of 0.2, so the note reaches sustain at
    // sample 49; a release of 1.0 lasts 10000 samples, of which the first run plays 256.
    Fixture f(0.0f, 0.0f, 0.8f, 1.0f);
    const int slow = f.envelope.getReleaseSamples();
    ASSERT_EQ(slow, int(10.0 * kRate));
    std::vector<float> out = run(f.processor, 512, 16, 256);
    ASSERT_EQ(f.processor.getState(), ADSRProcessor::kRelease);
    const float before = out.back();

    // A fast release restarts from the level reached and lasts the time of 0.2.
    f.processor.release(true);
    const int fast = int(referenceTime(0.2f) * kRate);
    std::vector<float> tail = run(f.processor, fast + 16, 16);
    EXPECT_EQ(tail[0], before);
    EXPECT_EQ(f.processor.getState(), ADSRProcessor::kIdle);
    EXPECT_EQ(tail[fast], 0.0f);
    EXPECT_GT(tail[fast - 2], 0.0f);
    EXPECT_EQ(f.envelope.getRelease(), 1.0f);
    EXPECT_EQ(f.envelope.getReleaseSamples(), slow);

    // A normal release does not slow down a fast one.
    f.processor.trigger();
    // Stops 16 samples into the fast release, 33 short of its end; 64 more reach idle, while a
    // release of 10000 samples would still be running.
    out = run(f.processor, 272, 16, 256, true);
    ASSERT_EQ(f.processor.getState(), ADSRProcessor::kRelease);
    f.processor.release(false);
    EXPECT_TRUE(f.processor.isFast());
    std::vector<float> rest = run(f.processor, 64, 16);
    EXPECT_LE(rest[0], out.back());
    EXPECT_EQ(f.processor.getState(), ADSRProcessor::kIdle);
}

// Stage lengths of 0, or far too long to count, must still give finite levels from 0 to 1. With
// every length 0 the note starts at the sustain level, 0.6; with only the attack empty it starts
// at the decay's peak, 1; with huge scales it starts at the foot of the attack, 0.
TEST(ADSRTest, EmptyStagesDivideByNothing) {
    struct Case {
        const char* what;
        double rate, attackScale, decayScale, releaseScale;
        float firstSample;
    } cases[] = {
        {"rate 0", 0.0, 1.0, 1.0, 1.0, 0.6f},
        {"negative rate", -kRate, 1.0, 1.0, 1.0, 0.6f},
        {"scales 0", kRate, 0.0, 0.0, 0.0, 0.6f},
        {"NaN scales", kRate, std::nan(""), std::nan(""), std::nan(""), 0.6f},
        {"no attack", kRate, 0.0, 1.0, 1.0, 1.0f},
        {"huge scales", kRate, 1e300, 1e300, 1e300, 0.0f},
    };
    for (const Case& c : cases) {
        Fixture f(0.3f, 0.3f, 0.6f, 0.3f);
        f.envelope.setSampleRate(c.rate);
        f.envelope.setAttackScale(c.attackScale);
        f.envelope.setDecayScale(c.decayScale);
        f.envelope.setReleaseScale(c.releaseScale);
        EXPECT_GE(f.envelope.getAttackSamples(), 0) << c.what;
        EXPECT_GE(f.envelope.getTotalSamples(), f.envelope.getAttackDecaySamples()) << c.what;
        f.processor.trigger();
        std::vector<float> out = run(f.processor, 256, 64, 128);
        EXPECT_EQ(out[0], c.firstSample) << c.what;
        for (float v : out)
            ASSERT_TRUE(std::isfinite(v) && v >= 0.0f && v <= 1.0f) << c.what;
        // A release without samples ends at once, so the note is idle and silent from sample 128.
        if (f.envelope.getTotalSamples() == 0) {
            EXPECT_EQ(f.processor.getState(), ADSRProcessor::kIdle) << c.what;
            EXPECT_EQ(out[128], 0.0f) << c.what;
        }
    }
}

TEST(ADSRTest, SustainOfZeroEndsTheNote) {
    Fixture f(0.0f, 0.2f, 0.0f, 0.2f);
    // Plays the 49 decay samples and one more, enough to reach sustain; the next process call
    // finds the level at 0 and goes idle without a release.
    run(f.processor, f.envelope.getDecaySamples() + 1, kBlock);
    ASSERT_EQ(f.processor.getState(), ADSRProcessor::kSustain);
    float* samples = nullptr;
    float level = 1.0f;
    EXPECT_FALSE(f.processor.process(&samples, &level, kBlock, false));
    EXPECT_EQ(f.processor.getState(), ADSRProcessor::kIdle);
    EXPECT_EQ(level, 0.0f);
}

TEST(ADSRTest, GainScalesOnceAndTinyLevelsFillWithZeros) {
    Fixture f(0.0f, 0.2f, 0.8f, 0.2f);
    f.envelope.setGain(0.5f);
    std::vector<float> out = run(f.processor, 256, kBlock, 128);
    // The peak of 1, the sustain of 0.8 and the start of the release each carry the gain of 0.5
    // once: 0.5, 0.4 and 0.4. Applied again on release, it would make the last one 0.2.
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[127], 0.4f);
    EXPECT_FLOAT_EQ(out[128], 0.4f);

    f.envelope.setSustain(1e-10f);
    f.envelope.setGain(1.0f);
    f.processor.trigger();
    run(f.processor, f.envelope.getAttackDecaySamples() + kBlock, kBlock);
    float* samples = nullptr;
    float level = 0.0f;
    EXPECT_FALSE(f.processor.process(&samples, &level, kBlock, true));
    // A level of 1e-10 is filled as 0 but is still above 0, so the note stays in sustain, unlike
    // one with a sustain of exactly 0.
    EXPECT_EQ(f.processor.getState(), ADSRProcessor::kSustain);
    EXPECT_FLOAT_EQ(level, 1e-10f);
    EXPECT_EQ(samples[0], 0.0f);
}

TEST(ADSRTest, Buffer) {
    ADSR envelope(kBlock, kRate);
    ADSRProcessor processor;
    // Start values that differ from the expected null and 0, so the checks show that process
    // writes both outputs even without an envelope.
    float dummy = 0.0f;
    float* samples = &dummy;
    float level = 1.0f;
    EXPECT_FALSE(processor.process(&samples, &level, kBlock, true));
    EXPECT_EQ(samples, nullptr);
    EXPECT_EQ(level, 0.0f);

    // The constructor only notes the size: the first setBufferSize allocates, even of that size.
    processor.setEnvelope(&envelope);
    processor.trigger();
    EXPECT_EQ(envelope.getBuffer(), nullptr);
    EXPECT_FALSE(processor.process(&samples, &level, kBlock, true));
    envelope.setBufferSize(kBlock);
    float* const held = envelope.getBuffer();
    ASSERT_NE(held, nullptr);
    envelope.setBufferSize(16);
    EXPECT_EQ(envelope.getBuffer(), held);
    EXPECT_EQ(envelope.getBufferSize(), 16);

    // A block longer than the buffer renders what fits.
    EXPECT_TRUE(processor.process(&samples, &level, 1000, true));
    EXPECT_EQ(processor.getPosition(), 16);
    // A negative count renders nothing and null outputs are accepted; the return stays true
    // because the decay is still moving.
    EXPECT_TRUE(processor.process(nullptr, nullptr, -5, true));
    EXPECT_EQ(processor.getPosition(), 16);
    envelope.setBufferSize(4096);
    EXPECT_EQ(envelope.getBufferSize(), 4096);
}
