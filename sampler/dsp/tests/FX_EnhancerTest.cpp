/*
 * Checks the enhancer by comparing its measured complex gain with one computed from its difference
 * equations, then tests its stability, bypass and reset. A Setting carries the four controls,
 * apply() writes them to the effect, response() predicts the gain at a frequency, and measured()
 * obtains it by rendering a sine. The rate has to be set before the audio is rendered, and below
 * 34 kHz the effect stays disabled. Filter state lasts from one render to the next until the rate
 * is set again.
 */
#include "sampler/dsp/FX_Enhancer.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>

namespace {

using namespace effecttest;
using Complex = std::complex<double>;

// The effect adds an offset of 1e-8 to its input, so silence is judged after values below this
// floor have been flushed.
constexpr float kOffsetFloor = 1e-5f;

struct Setting {
    float hiDepth, hiTune, loDepth, loTune;
};

// Index 1 is skipped because it is not a control; the parameter table below expects kKindNone for
// it.
void apply(FX& fx, const Setting& s) {
    fx.setParameter(0, s.hiDepth);
    fx.setParameter(2, s.hiTune);
    fx.setParameter(3, s.loDepth);
    fx.setParameter(4, s.loTune);
}

// The response to a signal on both sides, from the difference equations: the treble filter's
// h, band and low per frame, plus the two-pole low-pass of the sum delayed by one frame.
Complex response(const Setting& s, double f, double rate, double hz) {
    // Multiplying by u delays a signal by one frame at this frequency, so each recursive filter
    // turns into a fraction in u.
    const Complex u = std::polar(1.0, -2.0 * M_PI * hz / rate);
    const double hiGain = std::exp(double(s.hiDepth)) - 1.0;
    const double x = 1.0 - s.hiTune;
    // A higher tuning lowers the damping, from 1.8 at tuning 0 to 0.6 at tuning 1.
    const double damp = 1.2 * x * x + 0.6;
    const double mix = x;
    const double loGain = std::exp(1.6 * s.loDepth) - 1.0;
    const double c = (1600.0 * s.loTune * s.loTune + 400.0) / rate;

    // This solves h = in - u low - damp u band for h, where in is the current frame plus the
    // previous one. Band and low are running sums scaled by f, hence the divisions by 1 - u.
    const Complex h = (1.0 + u) / (1.0 + u * f * f / ((1.0 - u) * (1.0 - u)) + damp * f * u / (1.0 - u));
    const Complex band = f * h / (1.0 - u);
    const Complex low = f * band / (1.0 - u);
    // The factor 2 stands for left plus right, which are equal in this test signal. A different
    // signal on each side would not follow this formula.
    const Complex lo1 = 2.0 * c / (1.0 - (1.0 - c) * u);
    const Complex lo2 = c * lo1 / (1.0 - (1.0 - c) * u);
    const Complex boost = u * (-0.15 * lo1 + lo2) * loGain;
    // With both depths at 0 the two gains are exp(0) - 1 = 0 and just the dry 1 remains.
    return 1.0 + boost + hiGain * (h + mix * (2.0 - low - h) - 2.0 * mix * band);
}

// The measured response at a frequency with a whole number of cycles in the window.
Complex measured(FX& fx, double rate, double hz) {
    // One second lets the filters forget both the onset of the sine and the previous measurement,
    // as nothing is cleared here. The window is a tenth of a second, so the frequency must be a
    // multiple of 10 Hz: 50 Hz fits 5 cycles into it.
    const size_t settle = size_t(rate);
    const size_t window = size_t(rate / 10.0);
    Stereo audio(settle + window);
    for (size_t i = 0; i < audio.size(); i++)
        audio.left[i] = audio.right[i] = 0.25f * float(std::sin(2.0 * M_PI * hz * double(i) / rate));
    const Stereo input = audio;
    render(fx, audio);
    Complex in = 0.0, out = 0.0;
    for (size_t i = settle; i < audio.size(); i++) {
        // Correlating input and output with the same rotating phasor and dividing the sums removes
        // the amplitude 0.25 and the common phase. What is left is the gain and the phase shift of
        // the effect.
        const Complex e = std::polar(1.0, -2.0 * M_PI * hz * double(i) / rate);
        in += double(input.left[i]) * e;
        out += double(audio.left[i]) * e;
    }
    return out / in;
}

class FX_EnhancerTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    FX_Enhancer fx;
};

TEST_F(FX_EnhancerTest, ParameterTable) {
    FX_Enhancer fresh;
    struct Row {
        int32 index;
        const char* name;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Hi Depth", 0.5f, "+9.0 dB"}, {1, "", 0.0f, "0 %"},          {2, "Hi Tune", 0.5f, "7 kHz"},
        {3, "Lo Depth", 0.5f, "+9.0 dB"}, {4, "Lo Tune", 0.0f, "40 Hz"}, {5, "", 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    EXPECT_EQ(fresh.getParameterKind(1), FX::kKindNone);
    apply(fresh, {1.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(displayOf(fresh, 0), "+18.0 dB");
    EXPECT_EQ(displayOf(fresh, 2), "12 kHz");
    EXPECT_EQ(displayOf(fresh, 3), "+0.0 dB");
    EXPECT_EQ(displayOf(fresh, 4), "120 Hz");
}

TEST_F(FX_EnhancerTest, ResponseFollowsTheDifferenceEquations) {
    const Setting settings[] = {{0.5f, 0.5f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.3f, 0.0f, 0.8f, 0.4f}};
    for (double rate : {44100.0, 48000.0}) {
        for (const Setting& s : settings) {
            fx.setSampleRate(float(rate));
            apply(fx, s);
            // Untouched by the stability limit at these rates.
            const float f = float((45000.0 * s.hiTune + 15000.0) / rate);
            // The tuning is checked on its own first, because the prediction below takes it from
            // the effect. At tuning 1 and 44100 it is 60000 / 44100, about 1.36.
            EXPECT_NEAR(fx.getHighTune(), f, 1e-6f);
            for (double hz : {50.0, 200.0, 1000.0, 5000.0, 12000.0}) {
                const Complex expected = response(s, fx.getHighTune(), rate, hz);
                const Complex got = measured(fx, rate, hz);
                // The distance between the complex values is compared, so a wrong phase fails as
                // much as a wrong level.
                EXPECT_LT(std::abs(got - expected), 1e-3 * std::abs(expected))
                    << rate << " " << s.hiTune << " " << hz << " " << std::abs(got) << " " << std::abs(expected);
            }
        }
    }
    // The treble is lifted at the default setting and the lows by "Lo Depth".
    fx.setSampleRate(kRate);
    EXPECT_GT(std::abs(response({0.5f, 0.5f, 0.0f, 0.0f}, fx.getHighTune(), kRate, 12000.0)), 1.2);
    EXPECT_GT(std::abs(response({0.0f, 0.5f, 1.0f, 0.0f}, fx.getHighTune(), kRate, 30.0)), 2.0);
}

TEST_F(FX_EnhancerTest, NoDepthPassesTheInputPlusTheOffset) {
    apply(fx, {0.0f, 0.3f, 0.0f, 0.7f});
    Stereo audio = noise(4096, 2);
    const Stereo input = audio;
    // The offset changes sign with every process() call, so the blocks are stepped by hand to know
    // which sign applies.
    float offset = 1e-8f;
    for (size_t start = 0; start < audio.size(); start += 256) {
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, 256, 0.0);
        for (size_t i = start; i < start + 256; i++) {
            // The sum must be formed in float as in the effect. Rounding swallows 1e-8 for samples
            // above 0.25 in size, while smaller ones can shift by a step.
            ASSERT_EQ(audio.left[i], input.left[i] + offset) << i;
            ASSERT_EQ(audio.right[i], input.right[i] + offset) << i;
        }
        offset = -offset;
    }
}

TEST_F(FX_EnhancerTest, BelowThirtyFourKilohertzItIsBypassed) {
    for (float rate : {32000.0f, 22050.0f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
        fx.setSampleRate(rate);
        EXPECT_TRUE(fx.isDisabled()) << rate;
        // Full settings make a missing bypass obvious, and writing parameters must not wake a
        // disabled effect.
        apply(fx, {1.0f, 1.0f, 1.0f, 1.0f});
        Stereo audio = noise(2048, 3);
        const Stereo input = audio;
        render(fx, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
        EXPECT_EQ(audio.right, input.right) << rate;
    }
    // The limit itself is included in the working range.
    fx.setSampleRate(34000.0f);
    EXPECT_FALSE(fx.isDisabled());
}

TEST_F(FX_EnhancerTest, HighTuningsStayStableJustAboveThirtyFourKilohertz) {
    // Unlimited, f = 60000 / 34000 at the highest tuning would put a pole outside the unit circle.
    for (float rate : {34000.0f, 36000.0f, 40000.0f}) {
        fx.setSampleRate(rate);
        apply(fx, {1.0f, 1.0f, 1.0f, 1.0f});
        const float f = fx.getHighTune();
        const float damp = fx.getHighDamp();
        EXPECT_LT(f, 60000.0f / rate);
        // The filter is stable while f^2 + 2 f damp stays below 4. With damp 0.6 the unlimited f
        // gives about 5.23 at 34000, 4.78 at 36000 and 4.05 at 40000, so the limit has to act at
        // all three rates. At 44100 the sum is about 3.48 and f is left as it is.
        EXPECT_LT(f * f + 2.0f * f * damp, 4.0f);
        Stereo audio = noise(size_t(rate), 4, 1.0f);
        render(fx, audio);
        EXPECT_TRUE(allFinite(audio)) << rate;
        EXPECT_LT(peakOf(audio), 40.0f) << rate;
        // An unstable filter would grow steadily, so the end of the run may not hold much more
        // energy than its start.
        EXPECT_LT(energy(audio, audio.size() - 1000, audio.size()), energy(audio, 0, 1000) * 4.0) << rate;
    }
}

TEST_F(FX_EnhancerTest, SilenceStaysAtTheFloor) {
    Stereo loud = noise(5000, 5, 1.0f);
    render(fx, loud);
    Stereo audio(size_t(kRate) * 2);
    render(fx, audio);
    // The first second is left out because the filters still ring from the noise. The subnormal
    // count below covers it as well.
    EXPECT_TRUE(isSilent(flushed(slice(audio, size_t(kRate), audio.size()), kOffsetFloor)));
    EXPECT_EQ(countSubnormals(audio), 0u);
}

TEST_F(FX_EnhancerTest, ChangingParametersStayBounded) {
    std::mt19937 rng(41);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (float rate : {34000.0f, kRate, 96000.0f}) {
        fx.setSampleRate(rate);
        Stereo audio = noise(size_t(rate) * 2, 42, 1.0f);
        for (size_t start = 0; start < audio.size(); start += 64) {
            // The tuning jumps while the filter holds energy, often straight to 0 or 1, which
            // tests stability harder than fixed settings.
            for (int32 i = 0; i < 5; i++)
                if (unit(rng) < 0.2f) fx.setParameter(i, unit(rng) < 0.3f ? float(rng() & 1) : unit(rng));
            float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
            fx.process(channels, int32(std::min<size_t>(64, audio.size() - start)), 0.0);
        }
        EXPECT_TRUE(allFinite(audio)) << rate;
        EXPECT_LT(peakOf(audio), 40.0f) << rate;
    }
}

TEST_F(FX_EnhancerTest, NewRateClearsTheFiltersAndKeepsTheParameters) {
    apply(fx, {1.0f, 0.8f, 1.0f, 0.5f});
    Stereo loud = noise(5000, 6, 1.0f);
    render(fx, loud);
    fx.setSampleRate(kRate);
    EXPECT_EQ(fx.getParameter(2), 0.8f);
    // A new effect with the same settings is the reference: whatever the noise left in the filters
    // of fx would show as a difference.
    FX_Enhancer fresh;
    fresh.setSampleRate(kRate);
    apply(fresh, {1.0f, 0.8f, 1.0f, 0.5f});
    // Equal up to the offset, whose sign the two may not share.
    const Stereo a = impulseResponse(fx, 4000);
    const Stereo b = impulseResponse(fresh, 4000);
    EXPECT_LT(maxDifference(a, b), 1e-6f);
}

} // namespace
