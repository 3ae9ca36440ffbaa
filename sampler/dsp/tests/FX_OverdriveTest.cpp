/*
 * Tests an overdrive that multiplies the input by a drive gain, adds a bias, shapes the sum and
 * subtracts the shaper's output for the bias alone. A follower then removes what DC remains. The
 * fixture sets Mix and Out to 1, so the output is the shaped signal itself and can be compared
 * with formulas. Setting the rate clears the follower and keeps the parameters, which is why tests
 * call it before a render that must start from zero.
 */
#include "sampler/dsp/FX_Overdrive.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace effecttest;

class FX_OverdriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.setSampleRate(kRate);
        fx.setParameter(0, 1.0f);
        fx.setParameter(4, 1.0f);
    }
    FX_Overdrive fx;
};

TEST_F(FX_OverdriveTest, ParameterTable) {
    FX_Overdrive fresh;
    struct Row {
        int32 index;
        const char* name;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", 0.5f, "50 %"}, {1, "", 0.0f, "0 %"}, {2, "Drive", 0.5f, "50 %"}, {3, "Bias", 0.5f, "+0 %"},
        {4, "Out", 0.0f, "0 %"},  {5, "", 0.0f, "0 %"}, {11, "", 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    fresh.setParameter(3, 0.9f);
    // Bias is shown as 2 v - 1 in percent, so 0.9 reads +80 % and the middle reads +0 %.
    EXPECT_EQ(displayOf(fresh, 3), "+80 %");
    // This effect was never given a rate, yet its coefficient is already the one for 44100, about
    // 0.0068.
    EXPECT_NEAR(fresh.getDCCoefficient(), 1.0f - std::exp(-300.0f / 44100.0f), 1e-7f);
}

TEST_F(FX_OverdriveTest, ShaperAndBiasDC) {
    struct Case {
        float b;
        float c;
    };
    // c = b^2 - 0.5; above 0 bent to c - c^2, held at 0.25 beyond 0.5.
    const Case cases[] = {{0.0f, -0.5f}, {0.5f, -0.25f}, {-0.8f, 0.14f - 0.0196f}, {1.0f, 0.25f}, {3.0f, 0.25f}};
    for (const Case& c : cases)
        EXPECT_NEAR(FX_Overdrive::shaper(c.b), c.c, 1e-6f) << c.b;
    for (float bias : {0.0f, 0.3f, 0.8f, 1.0f}) {
        // getBiasDC must follow each change of Bias at once, with no render in between. A stale
        // value would put a constant offset on the output.
        fx.setParameter(3, bias);
        EXPECT_NEAR(fx.getBiasDC(), FX_Overdrive::shaper(bias), 1e-7f) << bias;
    }
    fx.setParameter(3, 0.0f);
    EXPECT_EQ(fx.getBiasDC(), -0.5f);
}

TEST_F(FX_OverdriveTest, FirstSampleFollowsTheStaticCurve) {
    for (float drive : {0.0f, 0.5f, 1.0f}) {
        for (float bias : {0.0f, 0.5f, 0.9f}) {
            for (float x : {-1.0f, -0.4f, 0.1f, 0.6f}) {
                // The follower has to be at zero, or the sample before would shift this result
                // away from the static curve.
                fx.setSampleRate(kRate);
                fx.setParameter(0, 0.7f);
                fx.setParameter(2, drive);
                fx.setParameter(3, bias);
                fx.setParameter(4, 0.6f);
                Stereo audio(1);
                audio.left[0] = x;
                render(fx, audio);
                // Drive is a gain of e^(3.5 v), from 1 to about 33. Out works as its square, so
                // the 0.6 set above becomes the 0.36 below.
                const float c = FX_Overdrive::shaper(x * std::exp(3.5f * drive) + bias) - fx.getBiasDC();
                EXPECT_NEAR(audio.left[0], x + (c * 0.36f - x) * 0.7f, 1e-6f) << drive << " " << bias << " " << x;
                // The right input is 0, so its shaped value equals the bias DC and cancels
                // exactly; nothing may cross over from the left.
                EXPECT_EQ(audio.right[0], 0.0f);
            }
        }
    }
}

TEST_F(FX_OverdriveTest, FollowerTakesAwayTheDC) {
    // A held input: the shaper's constant output decays away by the follower's coefficient.
    fx.setParameter(3, 0.2f);
    Stereo audio(4000);
    std::fill(audio.left.begin(), audio.left.end(), 0.3f);
    // Blocks of 100 frames make the follower carry its state over many calls.
    render(fx, audio, 100);
    const float coef = fx.getDCCoefficient();
    // Drive is still at its default 0.5, hence e^1.75. The shaper gets about 1.93 and is held at
    // 0.25; the bias DC is 0.04 - 0.5 = -0.46, so c0 is 0.71. After 500 samples about 0.024 of it
    // is left.
    const float c0 = FX_Overdrive::shaper(0.3f * std::exp(1.75f) + 0.2f) - fx.getBiasDC();
    for (size_t n : {size_t(0), size_t(10), size_t(500), size_t(3999)})
        EXPECT_NEAR(audio.left[n], c0 * std::pow(1.0f - coef, float(n)), 1e-4f) << n;

    // Silence stays exactly silent, whatever the bias.
    for (float bias : {0.0f, 0.5f, 0.7071f, 1.0f}) {
        fx.setSampleRate(kRate);
        fx.setParameter(3, bias);
        Stereo silence(20000);
        render(fx, silence);
        EXPECT_TRUE(isSilent(silence)) << bias;
    }
}

TEST_F(FX_OverdriveTest, MixZeroLeavesTheAudio) {
    fx.setParameter(0, 0.0f);
    Stereo audio = noise(2000, 5);
    const Stereo input = audio;
    render(fx, audio);
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);
}

TEST_F(FX_OverdriveTest, BoundedAndFreeOfDenormals) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 4, 21, 4.0f);
    for (size_t i = audio.size() / 2; i < audio.size(); i++)
        audio.left[i] = audio.right[i] = 0.0f;
    for (size_t start = 0; start < audio.size(); start += 128) {
        // Parameters change only while there is noise. In the two seconds of zeros the follower
        // decays as e^(-300 t), which would pass below the smallest normal float after about 0.3
        // s, so this half is the one that can show subnormals.
        if (start < audio.size() / 2)
            for (int32 i = 0; i < FX::kParameterCount; i++)
                if (unit(rng) < 0.3f) fx.setParameter(i, unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(128, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    EXPECT_LT(peakOf(audio), 6.0f);
    EXPECT_EQ(countSubnormals(audio), 0u);
}

TEST_F(FX_OverdriveTest, NewRateClearsTheFollower) {
    Stereo audio(2000);
    std::fill(audio.left.begin(), audio.left.end(), 0.5f);
    render(fx, audio);
    // The held 0.5 has charged the follower. If it kept that value, the silence below would come
    // out as a decaying offset.
    fx.setSampleRate(96000.0f);
    EXPECT_EQ(fx.getParameter(4), 1.0f);
    EXPECT_NEAR(fx.getDCCoefficient(), 1.0f - std::exp(-300.0f / 96000.0f), 1e-7f);
    Stereo silence(100);
    render(fx, silence);
    EXPECT_TRUE(isSilent(silence));

    fx.setSampleRate(-1.0f);
    EXPECT_FALSE(fx.isActive());
    Stereo bypassed = noise(256, 13);
    const Stereo input = bypassed;
    render(fx, bypassed);
    EXPECT_EQ(bypassed.left, input.left);
}

} // namespace
