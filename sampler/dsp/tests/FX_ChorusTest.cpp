/*
 * Checks the chorus effect from outside: parameter defaults and texts, the coefficients derived
 * from them, and rendered audio against values worked out by hand. The fixture supplies an effect
 * that already has a sample rate, while tests of the initial state build their own. Parameters set
 * the coefficients, rendering then moves two readers over a delay line, and getters show where the
 * readers stand. Line and LFO phases carry over between calls, so runs that are to be compared
 * need a setSampleRate in between.
 */
#include "sampler/dsp/FX_Chorus.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace effecttest;

// Maps the Rate parameter to Hz on an exponential scale: 0 gives about 0.05 Hz, 0.5 gives 1 Hz and
// 1 gives 20 Hz.
double rateOf(double v) {
    return std::exp(5.991464 * v - 2.995732);
}

class FX_ChorusTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    FX_Chorus fx;
};

TEST_F(FX_ChorusTest, ParameterTable) {
    FX_Chorus fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},         {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Rate", FX::kKindRate, 0.5f, "1.00 s"},     {3, "Depth", FX::kKindDepth, 0.5f, "50 %"},
        {4, "Pre Del", FX::kKindNone, 0.0f, " 0.0 ms"}, {5, "", FX::kKindNone, 0.0f, "0 %"},
        {11, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    fresh.setParameter(4, 0.5f);
    EXPECT_EQ(displayOf(fresh, 4), "12.0 ms");
    fresh.setParameter(4, 1.0f);
    EXPECT_EQ(displayOf(fresh, 4), "24.0 ms");
    // The Rate text changes its unit: 0.5 reads as a period, 1.00 s, while 1.0 reads as a
    // frequency.
    fresh.setParameter(2, 1.0f);
    EXPECT_EQ(displayOf(fresh, 2), "20.00 Hz");
}

TEST_F(FX_ChorusTest, CoefficientsFollowRateDepthAndPreDelay) {
    // Swing 2 x depth: 0.024 s up to 0.83 Hz, 0.02 / rate seconds above.
    struct Case {
        float rate, depth, preDel;
    };
    // Rate 0.47 gives about 0.836 Hz, just past the corner at 0.02 / 0.024 = 0.833 Hz, so the
    // swing limit is tested close to where its two branches meet.
    for (const Case& c :
         {Case{0.0f, 1.0f, 0.0f}, Case{0.5f, 0.5f, 0.5f}, Case{0.47f, 1.0f, 1.0f}, Case{1.0f, 1.0f, 0.25f}}) {
        fx.setParameter(2, c.rate);
        fx.setParameter(3, c.depth);
        fx.setParameter(4, c.preDel);
        const double rate = rateOf(c.rate);
        EXPECT_NEAR(fx.getRate(), rate, rate * 1e-5);
        EXPECT_NEAR(fx.getIncrement(), 677.2988 * rate / kRate, 1e-6 * rate);
        // At Rate 1 the swing is 0.02 / 20 = 0.001 s or 44.1 samples; half of it times the squared
        // depth is the LFO amplitude, 22.05 samples.
        const double swing = std::min(0.024, 0.02 / rate);
        EXPECT_NEAR(fx.getDepth(), swing * kRate * 0.5 * c.depth * c.depth, 1e-3) << c.rate;
        EXPECT_NEAR(fx.getPreDelay(), 0.024 * kRate * c.preDel + 1.0, 1e-3);
    }
}

TEST_F(FX_ChorusTest, LeavesTheAudioAloneWithoutALine) {
    FX_Chorus fresh;
    EXPECT_FALSE(fresh.isReady());
    // The value -1 marks the first round, which runs before any setSampleRate.
    for (float rate : {-1.0f, 0.0f, 100.0f, 1e9f}) {
        if (rate != -1.0f) fresh.setSampleRate(rate);
        EXPECT_FALSE(fresh.isReady()) << rate;
        Stereo audio = noise(1000, 3);
        const Stereo input = audio;
        render(fresh, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
        EXPECT_EQ(audio.right, input.right) << rate;
    }
    fresh.setSampleRate(kRate);
    EXPECT_TRUE(fresh.isReady());
    EXPECT_EQ(fresh.getLineLength(), int32(0.05f * kRate));
}

TEST_F(FX_ChorusTest, SilenceStaysSilentAndMixZeroPassesTheInput) {
    Stereo silence(20000);
    render(fx, silence);
    EXPECT_TRUE(isSilent(silence));

    fx.setParameter(0, 0.0f);
    Stereo audio = noise(20000, 5);
    const Stereo input = audio;
    render(fx, audio);
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);
}

TEST_F(FX_ChorusTest, NoDepthAndNoPreDelaySettleAtOneSample) {
    fx.setParameter(3, 0.0f);
    fx.setParameter(4, 0.0f);
    const float m = 0.7f;
    fx.setParameter(0, m);
    Stereo audio = noise(4000, 7);
    const Stereo input = audio;
    render(fx, audio);
    EXPECT_NEAR(fx.getReaderDelay(0), 1.0f, 1e-4f);
    EXPECT_NEAR(fx.getReaderDelay(1), 1.0f, 1e-4f);
    // For m = 0.7 the gains are 0.51 dry and (1.4 - 0.49) / 2 = 0.455 wet. The wet gain applies to
    // the sum of both inputs, so both sides receive the same echo.
    const float dry = 1.0f - m * m;
    const float wet = (2.0f * m - m * m) * 0.5f;
    // After a reset the reader stands at delay 0 and glides to one sample, so the first update
    // period is left out.
    for (size_t i = FX_Chorus::kUpdatePeriod; i < audio.size(); i++) {
        const float previous = input.left[i - 1] + input.right[i - 1];
        ASSERT_NEAR(audio.left[i], dry * input.left[i] + wet * previous, 1e-5f) << i;
        ASSERT_NEAR(audio.right[i], dry * input.right[i] + wet * previous, 1e-5f) << i;
    }
}

TEST_F(FX_ChorusTest, PreDelayPlacesTheEchoBetweenTwoSamples) {
    fx.setParameter(0, 1.0f);
    fx.setParameter(3, 0.0f);
    fx.setParameter(4, 0.5f);
    const float delay = 0.024f * kRate * 0.5f + 1.0f; // 530.2 samples
    // Linear interpolation splits the impulse between 530 and 531 samples: 0.5 x 0.8 = 0.4 at
    // frame 2578 and 0.5 x 0.2 = 0.1 at frame 2579.
    const size_t whole = size_t(delay);
    const float fraction = delay - float(whole);
    Stereo audio(4096);
    const size_t start = 2048; // the reader glides there at no more than one sample per sample
    audio.right[start] = 1.0f;
    render(fx, audio);
    EXPECT_NEAR(fx.getReaderDelay(0), delay, 1e-3f);
    for (size_t i = 0; i < audio.size(); i++) {
        const float expected = i == start + whole       ? 0.5f * (1.0f - fraction)
                               : i == start + whole + 1 ? 0.5f * fraction
                                                        : 0.0f;
        ASSERT_NEAR(audio.left[i], expected, 1e-4f) << i;
        ASSERT_NEAR(audio.right[i], expected, 1e-4f) << i;
    }
}

// One render of kUpdatePeriod frames advances the LFOs by one step, so after j renders the left
// phase is j x inc. The audio itself does not matter; only the reader positions are compared.
TEST_F(FX_ChorusTest, TapsFollowTheirLfos) {
    fx.setParameter(4, 0.0f);
    fx.setParameter(2, 0.75f);
    fx.setParameter(3, 0.8f);
    const double inc = fx.getIncrement();
    const double depth = fx.getDepth();
    Stereo audio = noise(FX_Chorus::kUpdatePeriod, 9);
    // Past one full cycle of the left LFO, so that both phases wrap.
    const int32 updates = int32(2.0 * 6.2831853 / inc) + 10;
    for (int32 j = 1; j <= updates; j++) {
        render(fx, audio);
        // The sine spans -1 to 1, so a tap moves between 1 and 2 x depth + 1 samples. The right
        // LFO runs 1.41 times as fast and starts as a cosine.
        const double left = (std::sin(std::fmod(j * inc, 6.2831853)) + 1.0) * depth + 1.0;
        const double right = (std::cos(std::fmod(j * 1.41 * inc, 6.2831853)) + 1.0) * depth + 1.0;
        ASSERT_NEAR(fx.getReaderDelay(0), left, 0.02) << j;
        ASSERT_NEAR(fx.getReaderDelay(1), right, 0.02) << j;
    }
}

TEST_F(FX_ChorusTest, BlockSizeDoesNotChangeTheSound) {
    Stereo reference = noise(30000, 11);
    render(fx, reference, 256);
    for (int32 block : {1, 37, 4096}) {
        // Restarts the line and the LFOs; otherwise this run would begin at other phases and the
        // exact comparison would fail.
        fx.setSampleRate(kRate);
        Stereo audio = noise(30000, 11);
        render(fx, audio, block);
        EXPECT_EQ(audio.left, reference.left) << block;
        EXPECT_EQ(audio.right, reference.right) << block;
    }
}

TEST_F(FX_ChorusTest, ParameterChangesWhileRunningStayBounded) {
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 10, 15);
    for (size_t start = 0; start < audio.size(); start += 100) {
        for (int32 i = 0; i < FX::kParameterCount; i++)
            if (unit(rng) < 0.1f) fx.setParameter(i, unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(100, audio.size() - start)), 0.0);
        ASSERT_LE(fx.getReaderDelay(0), float(fx.getLineLength()));
    }
    EXPECT_TRUE(allFinite(audio));
    // Two inputs of at most 0.5 summed, plus the dry part.
    EXPECT_LE(peakOf(audio), 1.5f + 1e-5f);
}

TEST_F(FX_ChorusTest, OutOfRangeValuesKeepTheTapsInTheLine) {
    // NaN fails every ordered comparison, so it can slip past a limit that the large values do
    // not.
    for (float value : {-1e30f, 40.0f, 1e30f, std::nanf("")}) {
        fx.setSampleRate(kRate);
        fx.setParameter(3, value);
        fx.setParameter(4, value);
        fx.setParameter(0, 0.5f);
        Stereo audio = noise(5000, 17);
        render(fx, audio);
        EXPECT_TRUE(allFinite(audio)) << value;
        EXPECT_GE(fx.getReaderDelay(0), 0.0f) << value;
        // Interpolation also reads the sample after the whole delay, so the reader has to stop
        // short of the end: at 2203 in a line of 2205 samples.
        EXPECT_LE(fx.getReaderDelay(0), float(fx.getLineLength() - 2) + 1e-3f) << value;
    }
}

TEST_F(FX_ChorusTest, NewRateClearsTheLineAndKeepsTheParameters) {
    fx.setParameter(0, 1.0f);
    fx.setParameter(4, 0.7f);
    Stereo audio = noise(20000, 19);
    render(fx, audio);
    // The first round sets the same rate again, so the line must be cleared even when nothing
    // changes. At 48000 Hz the line holds 2400 samples and the pre-delay is 0.024 x 48000 x 0.7 +
    // 1 = 807.4.
    for (float rate : {kRate, 48000.0f}) {
        fx.setSampleRate(rate);
        EXPECT_EQ(fx.getParameter(4), 0.7f);
        EXPECT_EQ(fx.getLineLength(), int32(0.05f * rate));
        EXPECT_NEAR(fx.getPreDelay(), 0.024f * rate * 0.7f + 1.0f, 1e-3f);
        EXPECT_EQ(fx.getReaderDelay(0), 0.0f);
        Stereo silence(4000);
        render(fx, silence);
        EXPECT_TRUE(isSilent(silence)) << rate;
    }
}

} // namespace
