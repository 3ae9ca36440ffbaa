/*
 * Checks a phaser by comparing its audio with a closed-form response and its coefficients with a
 * small model of the sweep. The sweep is first frozen, which makes the effect a fixed filter with
 * a known transfer function, and then followed update by update. The remaining tests cover the
 * ends of the ranges: no mix, silence, full feedback, low sample rates and parameters that change
 * between blocks. Setting the sample rate clears the running state but keeps the parameters, and
 * the loops over several cases depend on that.
 */
#include "sampler/dsp/FX_Phaser.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

namespace {

using namespace effecttest;

// Silence does not come out as exact zeros, because the effect adds a tiny offset to its signal.
// This is the level below which output still counts as silent.
constexpr float kOffsetFloor = 1e-5f;

class FX_PhaserTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    FX_Phaser fx;
};

TEST_F(FX_PhaserTest, ParameterTable) {
    FX_Phaser fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},          {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Rate", FX::kKindRate, 0.5f, "1.00 s"},      {3, "Depth", FX::kKindDepth, 0.5f, "50 %"},
        {4, "Feedback", FX::kKindFeedback, 0.0f, "0 %"}, {5, "Stereo", FX::kKindPhase, 0.5f, "180°"},
        {6, "Center", FX::kKindNone, 0.5f, "50 %"},      {7, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    // The phase spans -1 to 1, a distance of 2, so a step of 64 / 44100 = 0.00145 takes about 1378
    // updates for one cycle.
    EXPECT_NEAR(fresh.getIncrement(), 64.0 / 44100, 1e-7);
    EXPECT_NEAR(fresh.getDepth(), 6400.0 / 44100, 1e-6);
    // The centre grows with the cube of the parameter: 14.75 is 29.5 x 0.5, so this is (3209 +
    // 500) / 44100 - 1 = -0.916.
    EXPECT_NEAR(fresh.getCentre(), (std::pow(14.75, 3) + 500) / 44100 - 1, 1e-5);
    // The offset is in phase units, twice the parameter: 1.0 is half of the span of 2, the 180°
    // shown in the table.
    EXPECT_FLOAT_EQ(fresh.getStereoOffset(), 1.0f);
    fresh.setParameter(4, 1.0f);
    // Full feedback stops short of 1, so the loop still decays.
    EXPECT_FLOAT_EQ(fresh.getFeedback(), 0.97f);
}

// With no depth the coefficient rests at the centre and the phaser is a fixed filter: the input plus
// four allpass stages A inside a feedback loop of one sample, H = dry + W A^4 / (1 - fb z^-1 A^4).
TEST_F(FX_PhaserTest, SineResponseMatchesTheAllpassChain) {
    struct Case {
        float mix, feedback, center, frequency;
    };
    for (const Case& k : {Case{1.0f, 0.0f, 0.5f, 1102.5f}, Case{0.5f, 0.0f, 0.8f, 3150.0f},
                          Case{0.7f, 0.6f, 0.3f, 441.0f}, Case{1.0f, 1.0f, 1.0f, 2205.0f}}) {
        // Restarts the effect, so the feedback loop carries nothing over from the previous case.
        fx.setSampleRate(kRate);
        fx.setParameter(0, k.mix);
        fx.setParameter(3, 0.0f);
        fx.setParameter(4, k.feedback);
        fx.setParameter(6, k.center);
        const double c = fx.getCentre();
        const double w = 2.0 * M_PI * k.frequency / kRate;
        const std::complex<double> zInv = std::polar(1.0, -w);
        // For a real c below 1 in size this stage has gain 1 at every frequency and changes only
        // the phase; notches and peaks come from the feedback and from adding the dry signal.
        const std::complex<double> a = (c + zInv) / (1.0 + c * zInv);
        const std::complex<double> a4 = a * a * a * a;
        const double m = k.mix;
        const double fb = 0.97 * k.feedback;
        // Dry falls as 1 - m^2 while wet rises as 2m - m^2: at 0.5 both are 0.75, at 1.0 the dry
        // part is gone and wet is 1.
        const std::complex<double> h = (1.0 - m * m) + (2.0 * m - m * m) * a4 / (1.0 - fb * zInv * a4);

        const size_t settle = 60000, measured = 8000; // a whole number of periods for each frequency
        Stereo audio(settle + measured);
        for (size_t i = 0; i < audio.size(); i++)
            audio.left[i] = audio.right[i] = float(0.25 * std::sin(w * double(i)));
        render(fx, audio);
        EXPECT_NEAR(fx.getCoefficient(0), c, 1e-5);
        double re = 0.0, im = 0.0;
        for (size_t i = settle; i < audio.size(); i++) {
            re += audio.left[i] * std::sin(w * double(i));
            im += audio.left[i] * std::cos(w * double(i));
        }
        re *= 2.0 / (0.25 * double(measured));
        im *= 2.0 / (0.25 * double(measured));
        EXPECT_NEAR(re, h.real(), 2e-3) << k.frequency;
        EXPECT_NEAR(im, h.imag(), 2e-3) << k.frequency;
        EXPECT_EQ(audio.left, audio.right);
    }
}

TEST_F(FX_PhaserTest, CoefficientsFollowTheLfo) {
    for (float stereo : {0.0f, 0.25f, 0.5f, 1.0f}) {
        // The model below starts at phase 0, so the effect's sweep has to be restarted for each
        // stereo setting.
        fx.setSampleRate(kRate);
        fx.setParameter(2, 0.7f);
        fx.setParameter(3, 0.8f);
        fx.setParameter(5, stereo);
        const double inc = fx.getIncrement();
        const double d = fx.getDepth();
        const double c0 = fx.getCentre();
        Stereo audio = noise(FX_Phaser::kUpdatePeriod, 3);
        double phase = 0.0;
        // 2 / inc updates make a full cycle, and 20 more go past it, so the wrap of the phase is
        // covered for both channels.
        const int32 updates = int32(2.0 / inc) + 20;
        for (int32 j = 1; j <= updates; j++) {
            // One period of frames produces one update, which keeps the effect in step with the
            // model's single increment.
            render(fx, audio);
            phase += inc;
            if (phase > 1.0) phase -= 2.0;
            // A stereo value of 1.0 adds 2, a whole cycle, and gives the same sweep as 0.0. Since
            // phase is at most 1, the sum is at most 3 and one subtraction brings it back.
            double right = phase + 2.0 * stereo;
            if (right > 1.0) right -= 2.0;
            // Squaring makes the sweep a parabola with its low point at phase 0. Both ends give
            // the same value, so the jump from 1 to -1 is not heard as a step.
            ASSERT_NEAR(fx.getCoefficient(0), phase * phase * d + c0, 1e-4) << j;
            ASSERT_NEAR(fx.getCoefficient(1), right * right * d + c0, 1e-4) << stereo << " " << j;
        }
    }
}

TEST_F(FX_PhaserTest, StereoZeroKeepsTheChannelsIdentical) {
    fx.setParameter(4, 0.8f);
    for (float stereo : {0.0f, 0.5f}) {
        fx.setSampleRate(kRate);
        fx.setParameter(5, stereo);
        Stereo audio = noise(20000, 5);
        audio.right = audio.left;
        render(fx, audio);
        if (stereo == 0.0f) {
            EXPECT_EQ(audio.left, audio.right);
        } else {
            EXPECT_GT(maxDifference(audio,
                                    [&] {
                                        // Comparing the audio with its mirrored copy yields the
                                        // largest difference between left and right.
                                        Stereo swapped = audio;
                                        std::swap(swapped.left, swapped.right);
                                        return swapped;
                                    }()),
                      0.05f);
        }
    }
}

TEST_F(FX_PhaserTest, MixZeroPassesTheInputPlusTheOffset) {
    fx.setParameter(0, 0.0f);
    fx.setParameter(4, 1.0f);
    Stereo audio = noise(4096, 7);
    const Stereo input = audio;
    for (size_t start = 0; start < audio.size(); start += 256) {
        // Has to be read before processing, because each call flips the sign for the next one.
        const float offset = fx.getDenormalOffset();
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, 256, 0.0);
        for (size_t i = start; i < start + 256; i++) {
            ASSERT_EQ(audio.left[i], input.left[i] + offset) << i;
            ASSERT_EQ(audio.right[i], input.right[i] + offset) << i;
        }
        EXPECT_EQ(fx.getDenormalOffset(), -offset);
    }
}

TEST_F(FX_PhaserTest, SilenceStaysAtTheFloor) {
    fx.setParameter(0, 1.0f);
    // At zero frequency each allpass stage has gain 1, so a constant offset builds up towards 1 /
    // 0.03 = 33 times its size in the loop. Even that has to stay under the floor.
    fx.setParameter(4, 1.0f);
    Stereo silence(size_t(kRate) * 2);
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, kOffsetFloor)));
    EXPECT_EQ(countSubnormals(silence), 0u);
}

TEST_F(FX_PhaserTest, LowRatesComputeAsTwentyKilohertz) {
    FX_Phaser low;
    low.setSampleRate(11025.0f);
    EXPECT_EQ(low.getSampleRate(), 20000.0f);
    EXPECT_EQ(low.getInvSampleRate(), 1.0f / 20000.0f);
    fx.setSampleRate(20000.0f);
    EXPECT_EQ(low.getDepth(), fx.getDepth());
    EXPECT_EQ(low.getCentre(), fx.getCentre());
    // The same seed gives both effects the same input, so the outputs can be compared exactly.
    Stereo a = noise(20000, 9), b = noise(20000, 9);
    render(low, a);
    render(fx, b);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

// At low rates Depth and Center can ask for coefficients above 1, where an allpass stage grows
// without bound; the sweep stops just below.
TEST_F(FX_PhaserTest, ExtremeSweepsAtLowRatesStayBounded) {
    for (float rate : {20000.0f, 22050.0f, 24000.0f}) {
        fx.setSampleRate(rate);
        fx.setParameter(0, 1.0f);
        fx.setParameter(2, 1.0f);
        fx.setParameter(3, 1.0f);
        fx.setParameter(4, 1.0f);
        fx.setParameter(6, 1.0f);
        // Makes sure the case is worth running: unless the unlimited sweep passes 1, the limit is
        // never put to use. At 20 kHz the centre alone is (29.5^3 + 500) / 20000 - 1 = 0.309, and
        // Depth adds the rest.
        ASSERT_GT(fx.getDepth() + fx.getCentre(), 1.0f) << rate;
        Stereo audio = noise(size_t(rate) * 5, 11);
        float highest = -1.0f;
        for (size_t start = 0; start < audio.size(); start += 64) {
            float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
            // The last block can be short: 5 s at 22050 Hz are 110250 frames, which leaves 42
            // after 1722 blocks of 64.
            fx.process(channels, int32(std::min<size_t>(64, audio.size() - start)), 0.0);
            highest = std::max({highest, fx.getCoefficient(0), fx.getCoefficient(1)});
        }
        EXPECT_LE(highest, FX_Phaser::kCoefficientLimit + 1e-4f) << rate;
        // The lower bound shows that the sweep does reach the limit, so the check above does not
        // pass merely because the coefficient stayed low.
        EXPECT_GT(highest, 0.999f) << rate;
        EXPECT_TRUE(allFinite(audio)) << rate;
        // Feedback 0.97 around unit-gain stages: at most 1 / 0.03 of the input's 0.5.
        EXPECT_LT(peakOf(audio), 17.0f) << rate;
    }
}

TEST_F(FX_PhaserTest, ParameterChangesWhileRunningStayBounded) {
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 10, 15);
    for (size_t start = 0; start < audio.size(); start += 100) {
        for (int32 i = 0; i < FX::kParameterCount; i++)
            if (unit(rng) < 0.1f) fx.setParameter(i, unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(100, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    EXPECT_LT(peakOf(audio), 17.0f);
}

TEST_F(FX_PhaserTest, NewRateClearsTheStateAndKeepsTheParameters) {
    fx.setParameter(0, 1.0f);
    fx.setParameter(4, 1.0f);
    fx.setParameter(6, 0.2f);
    Stereo audio = noise(20000, 19);
    render(fx, audio);
    fx.setSampleRate(48000.0f);
    EXPECT_EQ(fx.getParameter(6), 0.2f);
    // The coefficient restarts at 0, not at the centre; the derived centre below is already
    // computed for the new rate: (5.9^3 + 500) / 48000 - 1 = -0.985.
    EXPECT_EQ(fx.getCoefficient(0), 0.0f);
    EXPECT_NEAR(fx.getCentre(), (std::pow(29.5 * 0.2, 3) + 500) / 48000 - 1, 1e-6);
    Stereo silence(8000);
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, kOffsetFloor)));
}

} // namespace
