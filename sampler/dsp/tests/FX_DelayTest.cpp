/*
 * Runs four delay effects through one shared set of typed tests, then examines FX_Delay in detail.
 * The shared part covers what holds whatever the tap layout: bypass without a line, silence,
 * bounded feedback, clearing on a new rate and refusal of unusable tempos. The detailed part sends
 * impulses and compares the position and height of the echoes with delays computed from the line
 * length or the tempo. Echoes stay in the line after a render, so a test that measures several
 * impulses calls setSampleRate before each of them.
 */
#include "sampler/dsp/FX_Delay.h"

#include "sampler/dsp/FX_LongDel.h"
#include "sampler/dsp/FX_StereoDel.h"
#include "sampler/dsp/FX_TapeDel.h"
#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <type_traits>

namespace {

using namespace effecttest;

// The denormal offset leaves a floor far below -100 dB under a silent input.
constexpr float kOffsetFloor = 1e-5f;
constexpr float kTolerance = 1e-6f;

// Converts a tempo to the unit setTempo takes; its inverse is the length of a beat in samples,
// 22050 at 120 bpm.
float beatsPerSample(float bpm, float rate = kRate) {
    return bpm / (60.0f * rate);
}

// The frames of one channel whose magnitude reaches threshold.
std::vector<size_t> peaksOf(const std::vector<float>& channel, float threshold) {
    std::vector<size_t> frames;
    for (size_t i = 0; i < channel.size(); i++)
        if (std::fabs(channel[i]) >= threshold) frames.push_back(i);
    return frames;
}

// What the four delay effects share: bypass without a line, silence, bounds, rate changes.
template <class Effect> class DelayFamilyTest : public ::testing::Test {
protected:
    // No sample rate is set here, so the typed tests can also see the effect before its first
    // setSampleRate. They reach this member through this->, as the base class depends on the
    // template parameter.
    Effect fx;
};

using DelayEffects = ::testing::Types<FX_Delay, FX_LongDel, FX_StereoDel, FX_TapeDel>;
TYPED_TEST_SUITE(DelayFamilyTest, DelayEffects);

TYPED_TEST(DelayFamilyTest, LeavesTheAudioAloneWithoutALine) {
    for (float rate : {-1.0f, 0.0f, 100.0f, 1e9f, kRate}) {
        // The first round runs before any setSampleRate.
        if (rate != -1.0f) this->fx.setSampleRate(rate);
        EXPECT_EQ(this->fx.isReady(), rate == kRate) << rate;
        // With a usable rate only readiness is checked, since the effect would now change the
        // audio.
        if (rate == kRate) break;
        Stereo audio = noise(1000, 3);
        const Stereo input = audio;
        render(this->fx, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
        EXPECT_EQ(audio.right, input.right) << rate;
    }
}

TYPED_TEST(DelayFamilyTest, SilenceStaysSilentWhateverTheBlocks) {
    this->fx.setSampleRate(kRate);
    this->fx.setParameter(0, 1.0f);
    this->fx.setParameter(3, 1.0f);
    // Blocks of very different lengths: the offset's alternating sign does not cancel here.
    Stereo audio(size_t(kRate) * 25);
    size_t start = 0;
    for (int32 block = 0; start < audio.size(); block++) {
        // Alternates blocks of 4096 frames and 1 frame; the minimum cuts the last one to what
        // remains.
        const int32 frames = int32(std::min<size_t>(block % 2 ? 1 : 4096, audio.size() - start));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        this->fx.process(channels, frames, 0.0);
        start += size_t(frames);
    }
    EXPECT_TRUE(isSilent(flushed(audio, kOffsetFloor)));
    EXPECT_EQ(countSubnormals(audio), 0u);
}

// No echo chain sums to more than 1 / (1 - 0.995) times the input.
constexpr float kLoopBound = 201.0f;

TYPED_TEST(DelayFamilyTest, ExtremeParametersStayBoundedAndDieAway) {
    this->fx.setSampleRate(kRate);
    for (int32 i = 0; i < FX::kParameterCount; i++)
        this->fx.setParameter(i, 1.0f);
    // The shortest free delay, so that the echoes run through many passes.
    this->fx.setParameter(1, 0.0f);
    // These two follow the loop because they override it: sync off, then the smallest Delay value.
    // In FX_Delay that is 66 samples, so the echo passes more than 10000 times during the silent
    // part.
    this->fx.setParameter(2, 0.0f);
    Stereo audio = noise(size_t(kRate) * 5, 5, 1.0f);
    // Appends 20 s of silence to the 5 s of noise, time for the echoes to die away before the last
    // second is measured.
    audio.left.resize(size_t(kRate) * 25, 0.0f);
    audio.right.resize(size_t(kRate) * 25, 0.0f);
    render(this->fx, audio);
    EXPECT_TRUE(allFinite(audio));
    EXPECT_LT(peakOf(audio), kLoopBound);
    // At full feedback and "Vintage" the tape runs away on purpose (its own test shows the bound).
    if (!std::is_same_v<TypeParam, FX_TapeDel>) {
        EXPECT_LT(peakOf(slice(audio, size_t(kRate) * 24, audio.size())), 1e-3f);
    }
}

TYPED_TEST(DelayFamilyTest, ParameterChangesWhileRunningStayBounded) {
    this->fx.setSampleRate(kRate);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 10, 9);
    for (size_t start = 0; start < audio.size(); start += 97) {
        for (int32 i = 0; i < FX::kParameterCount; i++)
            if (unit(rng) < 0.1f) this->fx.setParameter(i, unit(rng));
        // Tempo jumps between 20 and 320 bpm are mixed in, so delays derived from the tempo change
        // while the line is full.
        if (unit(rng) < 0.05f) this->fx.setTempo(0.0f, beatsPerSample(20.0f + 300.0f * unit(rng)));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        this->fx.process(channels, int32(std::min<size_t>(97, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    EXPECT_LT(peakOf(audio), kLoopBound);
}

TYPED_TEST(DelayFamilyTest, NewRateClearsTheLineAndKeepsTheParameters) {
    this->fx.setSampleRate(kRate);
    this->fx.setParameter(0, 1.0f);
    this->fx.setParameter(2, 0.3f);
    this->fx.setParameter(3, 0.9f);
    Stereo audio = noise(30000, 11);
    render(this->fx, audio);
    // The first round repeats the current rate, which must clear the line just as a new one does.
    for (float rate : {kRate, 48000.0f}) {
        this->fx.setSampleRate(rate);
        EXPECT_EQ(this->fx.getParameter(2), 0.3f);
        EXPECT_EQ(this->fx.getParameter(3), 0.9f);
        // Two seconds outlast the line of FX_Delay, which is 66591 samples or 1.51 s at kRate, so
        // anything left in it would have time to come out.
        Stereo silence{size_t(rate) * 2};
        render(this->fx, silence);
        EXPECT_TRUE(isSilent(flushed(silence, kOffsetFloor))) << rate;
    }
}

TYPED_TEST(DelayFamilyTest, UnusableTemposKeepThePreviousOne) {
    this->fx.setSampleRate(kRate);
    // Sync has to be on, otherwise the tempo would not affect the delay and the comparison would
    // prove nothing.
    this->fx.setParameter(1, 1.0f);
    this->fx.setTempo(120.0f, beatsPerSample(120.0f));
    char before[100] = {};
    this->fx.getParameterDisplay(2, before);
    Stereo reference = impulseResponse(this->fx, 30000);
    // A tempo of 0 would ask for an endless delay, halved for ever to fit the line.
    for (float bps : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e-45f}) {
        this->fx.setTempo(0.0f, bps);
        // Clears the echoes of the previous impulse, so that both responses start from an empty
        // line.
        this->fx.setSampleRate(kRate);
        const Stereo again = impulseResponse(this->fx, 30000);
        EXPECT_LT(maxDifference(again, reference), kTolerance) << bps;
    }
}

// "Delay" itself.
class FX_DelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.setSampleRate(kRate);
        // Full Mix removes the direct signal and zero Feedback leaves a single echo per tap, so a
        // response shows the taps alone. Tests that need more change these again.
        fx.setParameter(0, 1.0f);
        fx.setParameter(3, 0.0f);
    }
    // The free delay time in samples that "Delay" v gives on the line.
    float freeTime(float v) const { return float(fx.getLineLength() - 1) * (0.999f * v * v + 0.001f); }

    FX_Delay fx;
};

TEST_F(FX_DelayTest, ParameterTable) {
    FX_Delay fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},
        {1, "Sync", FX::kKindSync, 0.0f, "OFF"},
        {2, "Delay", FX::kKindRate, 0.5f, "0.379 s"},
        {3, "Feedback", FX::kKindFeedback, 0.5f, "50 %"},
        {4, "Balance", FX::kKindNone, 0.5f, "R x 1.00"},
        {5, "HF Damp", FX::kKindHFDamp, 1.0f, "0 %"},
        {6, "", FX::kKindNone, 0.0f, "0 %"},
        {11, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    const struct {
        int32 index;
        float value;
        const char* display;
    } changes[] = {
        {4, 0.0f, "L x 0.50"}, {4, 0.25f, "L x 0.75"}, {4, 0.75f, "R x 0.75"},
        {4, 1.0f, "R x 0.50"}, {2, 1.0f, "1.510 s"},   {2, 0.0f, "0.002 s"},
    };
    for (const auto& change : changes) {
        fresh.setParameter(change.index, change.value);
        EXPECT_EQ(displayOf(fresh, change.index), change.display) << change.value;
    }
    // Sync is switched on only after the free times have been read, because the Delay parameter
    // then shows note values instead of seconds.
    fresh.setParameter(1, 1.0f);
    EXPECT_EQ(displayOf(fresh, 1), "ON");
    const struct {
        float value;
        const char* note;
    } notes[] = {{0.0f, "1/64"}, {0.5f, "1/4"}, {1.0f, "8/4"}};
    for (const auto& note : notes) {
        fresh.setParameter(2, note.value);
        EXPECT_EQ(displayOf(fresh, 2), note.note) << note.value;
    }
}

TEST_F(FX_DelayTest, TapsFollowDelayAndBalance) {
    EXPECT_EQ(fx.getLineLength(), 66591);
    const struct {
        float balance;
        float leftShare;
        // Below 0.5 Balance shortens the left tap to 0.5 + v of the time, above it the right tap
        // to 1.5 - v; the other side keeps the full time.
        float rightShare;
    } cases[] = {
        {0.0f, 0.5f, 1.0f}, {0.25f, 0.75f, 1.0f}, {0.5f, 1.0f, 1.0f}, {0.75f, 1.0f, 0.75f}, {1.0f, 1.0f, 0.5f}};
    for (const auto& c : cases) {
        // Empties the line, so that the echo of the previous case cannot appear as an extra peak.
        fx.setSampleRate(kRate);
        fx.setParameter(2, 0.2f);
        fx.setParameter(4, c.balance);
        const float t = freeTime(0.2f);
        // The share is applied before rounding down: with 2727.5 samples and Balance 0 the taps
        // are 1363 and 2727.
        const int32 left = int32(t * c.leftShare);
        const int32 right = int32(t * c.rightShare);
        EXPECT_EQ(fx.getLeftDelay(), left) << c.balance;
        EXPECT_EQ(fx.getRightDelay(), right) << c.balance;

        // The line holds the mean of both inputs: an impulse on the left returns at half height
        // on both sides, each at its tap.
        const Stereo out = impulseResponse(fx, size_t(std::max(left, right)) + 100);
        // Comparing the whole list also proves that nothing else in the response rises above the
        // floor.
        EXPECT_EQ(peaksOf(out.left, kOffsetFloor), std::vector<size_t>{size_t(left)}) << c.balance;
        EXPECT_EQ(peaksOf(out.right, kOffsetFloor), std::vector<size_t>{size_t(right)}) << c.balance;
        EXPECT_NEAR(out.left[size_t(left)], 0.5f, kTolerance);
        EXPECT_NEAR(out.right[size_t(right)], 0.5f, kTolerance);
    }
}

TEST_F(FX_DelayTest, MixSplitsDryAndWet) {
    for (float m : {0.0f, 0.3f, 0.5f, 1.0f}) {
        fx.setSampleRate(kRate);
        fx.setParameter(0, m);
        fx.setParameter(2, 0.1f);
        const size_t k = size_t(fx.getLeftDelay());
        const Stereo out = impulseResponse(fx, k + 10);
        // For m = 0.5 the direct impulse keeps 0.75 and the echo has 0.5 x 0.75 = 0.375, the
        // second half coming from the mean of both inputs.
        EXPECT_NEAR(out.left[0], 1.0f - m * m, kTolerance) << m;
        EXPECT_NEAR(out.left[k], 0.5f * (2.0f * m - m * m), kTolerance) << m;
    }
}

TEST_F(FX_DelayTest, TheLongerTapFeedsBackAndEchoesDecay) {
    // Feedback 1 is 0.995 per pass; balance 0 makes the right tap the longer one.
    fx.setParameter(3, 1.0f);
    fx.setParameter(2, 0.1f);
    fx.setParameter(4, 0.0f);
    // The taps are 365 and 731 samples. They are rounded separately, so the longer one is not
    // exactly twice the shorter.
    const size_t kL = size_t(fx.getLeftDelay());
    const size_t kR = size_t(fx.getRightDelay());
    ASSERT_GT(kR, kL);
    const Stereo out = impulseResponse(fx, 6 * kR);
    for (size_t pass = 0; pass < 5; pass++) {
        const float level = 0.5f * std::pow(0.995f, float(pass));
        EXPECT_NEAR(out.right[kR * (pass + 1)], level, kTolerance) << pass;
        // Only the right tap is fed back, so left echoes come at 365, 1096, 1827 and so on: a
        // first offset of kL, then steps of kR.
        EXPECT_NEAR(out.left[kL + kR * pass], level, kTolerance) << pass;
    }
    // The sixth echo would fall on frame 6 x kR, one past the end of the response, so five are
    // expected.
    const std::vector<size_t> expected = {kR, 2 * kR, 3 * kR, 4 * kR, 5 * kR};
    EXPECT_EQ(peaksOf(out.right, kOffsetFloor), expected);
}

TEST_F(FX_DelayTest, HighDampingIsAOnePoleLowPass) {
    const float v = 0.5f;
    fx.setParameter(5, v);
    fx.setParameter(2, 0.1f);
    // At 0.5 the exponent is 16875 / 44100 = 0.383 and k is about 0.318. The echo then starts at
    // 0.5 x 0.318 = 0.159 and shrinks by 0.682 per frame.
    const float k = 1.0f - std::exp(-(95000.0f * v * v * v + 5000.0f) / kRate);
    EXPECT_FLOAT_EQ(FX_Delay::dampingCoefficient(v, kRate), k);
    const size_t tap = size_t(fx.getLeftDelay());
    const Stereo out = impulseResponse(fx, tap + 20);
    for (size_t j = 0; j < 20; j++)
        EXPECT_NEAR(out.left[tap + j], 0.5f * k * std::pow(1.0f - k, float(j)), kTolerance) << j;
    // From 0.98 on the coefficient is 1, which makes the low pass hand its input through
    // unchanged.
    for (float off : {0.98f, 1.0f})
        EXPECT_EQ(FX_Delay::dampingCoefficient(off, kRate), 1.0f);
}

TEST_F(FX_DelayTest, SyncedTimesAreNoteValuesThatFitTheLine) {
    fx.setParameter(1, 1.0f);
    // Balance keeps its default of 0.5, so both taps are given the full note length.
    const struct {
        float bpm;
        float delay;
        int32 samples;
    } cases[] = {
        {120.0f, 0.5f, 22050}, // "1/4"
        {60.0f, 1.0f, 44100},  // "8/4" is 352800, halved three times to fit
        {120.0f, 0.0f, 1378},  // "1/64": 22050 / 16
        {60.0f, 0.45f, 33075}, // "1/8D" (note 11 of 0.55): 44100 / 1.333333
    };
    for (const auto& c : cases) {
        // The tempo is set before the note here and after it further down, so either call on its
        // own must update the taps.
        fx.setTempo(c.bpm, beatsPerSample(c.bpm));
        fx.setParameter(2, c.delay);
        EXPECT_EQ(fx.getLeftDelay(), c.samples) << c.bpm << " " << c.delay;
        EXPECT_EQ(fx.getRightDelay(), c.samples) << c.bpm << " " << c.delay;
    }
    // The tempo moves a synced delay at once; sync off returns to the free time.
    fx.setParameter(2, 0.5f);
    fx.setTempo(90.0f, beatsPerSample(90.0f));
    // One beat at 90 bpm is about 29400 samples.
    EXPECT_EQ(fx.getLeftDelay(), int32(1.0f / beatsPerSample(90.0f)));
    fx.setParameter(1, 0.0f);
    EXPECT_EQ(fx.getLeftDelay(), int32(freeTime(0.5f)));
}

TEST_F(FX_DelayTest, BlockSizeDoesNotChangeTheSound) {
    fx.setParameter(3, 0.7f);
    fx.setParameter(5, 0.4f);
    fx.setParameter(2, 0.05f);
    fx.setParameter(4, 0.3f);
    Stereo reference = noise(20000, 13);
    render(fx, reference, 256);
    for (int32 block : {1, 37, 4096}) {
        // Empties the line and the damping state left by the previous run, while the parameters
        // set above stay.
        fx.setSampleRate(kRate);
        Stereo audio = noise(20000, 13);
        render(fx, audio, block);
        // Unlike an exact comparison, this allows for the small denormal offset, whose sign
        // alternates and so depends on how the audio is divided into blocks.
        EXPECT_LT(maxDifference(audio, reference), 1e-5f) << block;
    }
}

} // namespace
