/*
 * Checks the distortion effect by feeding it ramps, impulses, noise and silence and comparing the
 * output with formulas worked out here. The path these formulas assume is a tone filter, then the
 * drive gain, a cubic shaper that clips at full scale, the output level and last the mix with the
 * dry input. The fixture sets a sample rate and full Mix, but Out starts at 0, so a test that
 * wants to hear the shaper must raise Out itself. Setting the rate again clears the filter and
 * serves as the reset between passes.
 */
#include "sampler/dsp/FX_Distort.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace effecttest;

// The denormal offset, driven by up to 992 and scaled by at most 0.5, leaves a floor below 1e-5.
constexpr float kOffsetFloor = 1e-5f;

class FX_DistortTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.setSampleRate(kRate);
        fx.setParameter(0, 1.0f);
    }
    // The shaper on an already filtered and driven sample.
    static float shaped(float s, float shape, float level) {
        // At s = 1 the cubic below gives exactly level for whatever shape, so the clip joins it
        // without a step. With shape 1 the cubes cancel and the result is s times level.
        if (s > 1.0f) return level;
        if (s < -1.0f) return -level;
        return (s * s * s + (s - s * s * s) * shape) * level;
    }
    FX_Distort fx;
};

TEST_F(FX_DistortTest, ParameterTable) {
    // The defaults have to be read from a new effect, because SetUp has already moved Mix on fx to
    // 1.
    FX_Distort fresh;
    struct Row {
        int32 index;
        const char* name;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", 0.5f, "50 %"}, {1, "", 0.0f, "0 %"},        {2, "Drive", 0.5f, "50 %"}, {3, "Bias", 0.5f, "+0 %"},
        {4, "Out", 0.0f, "0 %"},  {5, "Tone", 0.0f, "-100 %"}, {6, "", 0.0f, "0 %"},       {11, "", 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    // Bias and Tone read as a signed distance from the middle: 0.8 gives (0.8 - 0.5) x 200 = +60
    // %, and 0 gives -100 %.
    fresh.setParameter(3, 0.0f);
    fresh.setParameter(5, 0.8f);
    EXPECT_EQ(displayOf(fresh, 3), "-100 %");
    EXPECT_EQ(displayOf(fresh, 5), "+60 %");
}

TEST_F(FX_DistortTest, ToneSelectsFilterAndMode) {
    struct Case {
        float tone;
        bool high;
        float hz;
    };
    // Low tones use 300000 t^3 + 500, so 0.3 gives 8600. High tones use 50000 (t - 0.51)^3 + 50,
    // so 0.75 gives about 741. From 0.49 to 0.51 the filter is open, which the table marks with 0.
    const Case cases[] = {{0.0f, false, 500.0f},
                          {0.3f, false, 300000.0f * 0.027f + 500.0f},
                          {0.49f, false, 0.0f},
                          {0.5f, false, 0.0f},
                          {0.51f, false, 0.0f},
                          {0.75f, true, 50000.0f * 0.24f * 0.24f * 0.24f + 50.0f},
                          {1.0f, true, 50000.0f * 0.49f * 0.49f * 0.49f + 50.0f}};
    for (const Case& c : cases) {
        fx.setParameter(5, c.tone);
        // An open filter has the coefficient 1, so its output equals its input. The other cases
        // use the one-pole form, in which a higher frequency brings the coefficient closer to 1.
        const float expected = c.hz == 0.0f ? 1.0f : 1.0f - std::exp(-c.hz / kRate);
        EXPECT_NEAR(fx.getToneCoefficient(), expected, 1e-6f) << c.tone;
        EXPECT_EQ(fx.isToneHigh(), c.high) << c.tone;
    }
}

TEST_F(FX_DistortTest, StaticCurveWithTheFilterOpen) {
    fx.setParameter(5, 0.5f);
    for (float drive : {0.0f, 0.2f, 0.5f}) {
        for (float bias : {0.0f, 0.3f, 1.0f}) {
            for (float mix : {0.4f, 1.0f}) {
                // The effect is reused for all combinations, so its state is cleared before each
                // one.
                fx.setSampleRate(kRate);
                fx.setParameter(0, mix);
                fx.setParameter(2, drive);
                fx.setParameter(3, bias);
                fx.setParameter(4, 0.8f);
                Stereo audio(64);
                for (size_t i = 0; i < audio.size(); i++) {
                    // The ramp runs from -1.5 to 1.5, so both clip branches are reached even at
                    // drive 0, where the gain is 1. The right side is its mirror image and meets
                    // them in the opposite order.
                    audio.left[i] = -1.5f + 3.0f * float(i) / 63.0f;
                    audio.right[i] = -audio.left[i];
                }
                const Stereo input = audio;
                render(fx, audio, 17);
                const float gain = std::exp(6.9f * drive);
                for (size_t i = 0; i < audio.size(); i++) {
                    for (int ch = 0; ch < 2; ch++) {
                        const float x = ch == 0 ? input.left[i] : input.right[i];
                        // The shape runs from -1 at bias 0 to 3 at bias 1. Out enters squared and
                        // halved, so 0.8 becomes 0.5 x 0.64 = 0.32.
                        const float wet = shaped(x * gain, 4.0f * bias - 1.0f, 0.5f * 0.64f);
                        const float expected = x + (wet - x) * mix;
                        EXPECT_NEAR(ch == 0 ? audio.left[i] : audio.right[i], expected, 2e-5f)
                            << drive << " " << bias << " " << x;
                    }
                }
            }
        }
    }
}

TEST_F(FX_DistortTest, LowAndHighToneShapeTheFilteredInput) {
    // Bias 0.5 makes the shaper linear inside full scale, so the output shows the filter.
    fx.setParameter(2, 0.0f);
    fx.setParameter(3, 0.5f);
    fx.setParameter(4, 1.0f);
    for (float tone : {0.0f, 1.0f}) {
        fx.setSampleRate(kRate);
        fx.setParameter(5, tone);
        const float c = fx.getToneCoefficient();
        const Stereo response = impulseResponse(fx, 400, 64);
        for (size_t n = 0; n < response.size(); n++) {
            // A one-pole low-pass answers a unit impulse with c (1 - c)^n, and the 0.5 is the
            // level at full Out.
            float expected = 0.5f * c * std::pow(1.0f - c, float(n));
            // The high side is the low-pass minus the input, so the impulse itself shows up once,
            // negated, in the first frame.
            if (tone == 1.0f && n == 0) expected -= 0.5f;
            EXPECT_NEAR(response.left[n], expected, 1e-6f) << tone << " " << n;
            EXPECT_NEAR(response.right[n], 0.0f, kOffsetFloor);
        }
    }
}

TEST_F(FX_DistortTest, OutAtZeroLeavesTheDryPart) {
    // Out is still at its default of 0, which mutes the wet part and leaves 1 - 0.3 = 0.7 of the
    // input.
    fx.setParameter(0, 0.3f);
    Stereo audio = noise(3000, 3);
    const Stereo input = audio;
    render(fx, audio);
    for (size_t i = 0; i < audio.size(); i++)
        ASSERT_NEAR(audio.left[i], 0.7f * input.left[i], 1e-6f);
}

TEST_F(FX_DistortTest, MixZeroAndSilence) {
    fx.setParameter(0, 0.0f);
    fx.setParameter(4, 1.0f);
    Stereo audio = noise(2000, 5);
    const Stereo input = audio;
    render(fx, audio);
    // The comparison is exact, so at Mix 0 not even the denormal offset may reach the output.
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);

    fx.setParameter(0, 1.0f);
    Stereo silence{size_t(kRate)};
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, kOffsetFloor)));
    EXPECT_EQ(countSubnormals(silence), 0u);
}

TEST_F(FX_DistortTest, BoundedUnderAnyParameters) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 4, 9, 4.0f);
    for (size_t start = 0; start < audio.size(); start += 100) {
        // Nearly a third of the changes jump to exactly 0 or 1, since a uniform draw would hardly
        // ever land on the ends of the range. The fixed seed makes a failure repeatable.
        for (int32 i = 0; i < FX::kParameterCount; i++)
            if (unit(rng) < 0.3f) fx.setParameter(i, unit(rng) < 0.3f ? float(rng() % 2) : unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(100, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    // The wet part never leaves +-0.5; the dry part is at most the input.
    EXPECT_LE(peakOf(audio), 4.5f + 1e-5f);
}

TEST_F(FX_DistortTest, NewRateClearsTheFilterAndKeepsTheParameters) {
    fx.setParameter(5, 0.2f);
    fx.setParameter(4, 1.0f);
    Stereo audio = noise(3000, 11);
    render(fx, audio);
    fx.setSampleRate(48000.0f);
    EXPECT_EQ(fx.getParameter(5), 0.2f);
    // Tone 0.2 gives 300000 x 0.008 + 500 = 2900. The coefficient must be worked out anew for
    // 48000, although Tone was not set again.
    EXPECT_NEAR(fx.getToneCoefficient(), 1.0f - std::exp(-(300000.0f * 0.008f + 500.0f) / 48000.0f), 1e-6f);
    Stereo silence(100);
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, kOffsetFloor)));

    // Mix and Out are both at 1 here, so a block that was processed after all would differ from
    // its input. The NaN case matters because a plain comparison such as rate <= 0 would let it
    // through.
    for (float rate : {0.0f, -44100.0f, NAN}) {
        fx.setSampleRate(rate);
        EXPECT_FALSE(fx.isActive());
        Stereo bypassed = noise(256, 13);
        const Stereo input = bypassed;
        render(fx, bypassed);
        EXPECT_EQ(bypassed.left, input.left) << rate;
    }
}

} // namespace
