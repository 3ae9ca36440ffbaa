/*
 * Checks the bit and rate reduction effect against a frame by frame model of its three steps: hold
 * an input sample, clear low bits of its float pattern, and approach the result with a limited
 * slope. Separate tests pin down the mask, hold length and slew limit that the parameters select;
 * the model then takes the mask and limit from the effect, so the sound test concerns the
 * processing alone. The hold counter and held value survive between calls until setSampleRate
 * resets them.
 */
#include "sampler/dsp/FX_Degrade.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

namespace {

using namespace effecttest;

// The hold, quantise and slew steps on one channel, straight from their definitions.
std::vector<float> reference(const std::vector<float>& input, int32 hold, uint32 mask, bool compand, float limit,
                             float mix) {
    // For inputs from about -4.5 to 3.5 the sum stays between 8 and 16, where floats share one
    // exponent, so clearing mantissa bits gives equal steps. The extra 0.0001 lifts the sum just
    // above a step before truncation: 2.0 becomes 14.5001, then 14.5, then 2.0 again. Compand mode
    // masks the input directly, so its steps grow with the level.
    const float add = compand ? 0.0f : 12.5001f;
    const float subtract = compand ? 0.0f : 12.5f;
    std::vector<float> out(input.size());
    // Starting at 1 makes the very first frame take a sample.
    int32 counter = 1;
    float held = 0.0f;
    float slope = 0.0f;
    for (size_t n = 0; n < input.size(); n++) {
        if (counter-- == 1) {
            counter = hold;
            const float q = std::bit_cast<float>(std::bit_cast<uint32>(input[n] + add) & mask) - subtract;
            // Over a whole hold the slope covers 1.5 times the distance, so without the limit a
            // steady input is overshot and the error changes sign and halves at each sample.
            slope = std::clamp((q - held) * (1.5f / float(hold)), -limit, limit);
            // Lets the held value come to rest instead of creeping on in ever smaller steps.
            if (std::fabs(slope) < 1e-8f) slope = 0.0f;
        }
        held += slope;
        out[n] = input[n] + (held - input[n]) * mix;
    }
    return out;
}

class FX_DegradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.setSampleRate(kRate);
        // Mix 1 leaves only the processed signal; this parameter blends linearly.
        fx.setParameter(0, 1.0f);
    }
    FX_Degrade fx;
};

TEST_F(FX_DegradeTest, ParameterTable) {
    FX_Degrade fresh;
    struct Row {
        int32 index;
        const char* name;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", 0.5f, "50 %"},
        {1, "", 0.0f, "0 %"},
        {2, "Rate", 0.5f, "9450 Hz"},
        {3, "Depth", 0.5f, "11 bit"},
        {4, "Slew Rate", 0.0f, "5.000 ms"},
        {5, "Mode", 0.0f, "Linear"},
        {6, "", 0.0f, "0 %"},
        {11, "", 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    struct Display {
        int32 index;
        float value;
        const char* text;
    };
    // Rate 0.5: 44100 / 7000 -> 7 frames, 1.5 / 7 of 44100.
    const Display displays[] = {{2, 1.0f, "66150 Hz"}, {2, 0.0f, "1470 Hz"},  {3, 1.0f, "6 bit"},
                                {3, 0.0f, "16 bit"},   {4, 1.0f, "0.050 ms"}, {5, 0.51f, "Compand"}};
    for (const Display& d : displays) {
        fresh.setParameter(d.index, d.value);
        EXPECT_EQ(displayOf(fresh, d.index), d.text) << d.index << " " << d.value;
    }
}

TEST_F(FX_DegradeTest, DepthAndModeSelectTheMask) {
    struct Case {
        float depth;
        float mode;
        int32 cleared;
    };
    // Depth up to 0.1 clears nothing, and just above it the count starts at 7, giving a mask of
    // ~127. At 0.5 and 1.0 Compand clears 8 bits more than Linear.
    const Case cases[] = {{0.0f, 0.0f, 0},  {0.1f, 0.0f, 0},  {0.1f, 1.0f, 0},  {0.11f, 0.0f, 7},
                          {0.5f, 0.0f, 11}, {0.5f, 1.0f, 19}, {1.0f, 0.0f, 16}, {1.0f, 1.0f, 24}};
    for (const Case& c : cases) {
        fx.setParameter(3, c.depth);
        fx.setParameter(5, c.mode);
        EXPECT_EQ(fx.getMask(), ~((1u << c.cleared) - 1u)) << c.depth << " " << c.mode;
        EXPECT_EQ(fx.isCompand(), c.mode > 0.5f);
    }
}

TEST_F(FX_DegradeTest, HoldQuantiseAndSlewMatchTheirDefinitions) {
    struct Case {
        float rate, depth, slew, mode, mix;
    };
    const Case cases[] = {{1.0f, 0.0f, 1.0f, 0.0f, 1.0f},
                          {0.0f, 0.0f, 1.0f, 1.0f, 1.0f},
                          {0.5f, 0.5f, 0.0f, 0.0f, 0.6f},
                          {0.3f, 1.0f, 0.5f, 1.0f, 1.0f},
                          {0.8f, 0.7f, 0.96f, 0.0f, 1.0f}};
    const Stereo input = noise(5000, 17, 0.9f);
    for (const Case& c : cases) {
        FX_Degrade effect;
        effect.setSampleRate(kRate);
        effect.setParameter(0, c.mix);
        effect.setParameter(2, c.rate);
        effect.setParameter(3, c.depth);
        effect.setParameter(4, c.slew);
        effect.setParameter(5, c.mode);
        // Rate 0 gives 44100 / 1000 = 44.1, so 45 frames; Rate 0.5 gives 6.3, so 7; Rate 1 gives
        // 0.9, so 1.
        const int32 hold = int32(kRate / (48000.0f * c.rate * c.rate * c.rate + 1000.0f)) + 1;
        EXPECT_EQ(effect.getHoldFrames(), hold);
        // Above 0.95 the limit of 10 practically switches slew limiting off; at Slew 0 it is 200 /
        // 44100 = 0.0045 per frame.
        const float limit = c.slew > 0.95f ? 10.0f : (19800.0f * c.slew * c.slew * c.slew + 200.0f) / kRate;
        EXPECT_NEAR(effect.getSlewLimit(), limit, 1e-7f);
        Stereo audio = input;
        // Blocks of 37 frames do not line up with holds of 7, 20 or 45, so the counter and slope
        // have to carry over between calls.
        render(effect, audio, 37);
        const std::vector<float> left =
            reference(input.left, hold, effect.getMask(), c.mode > 0.5f, effect.getSlewLimit(), c.mix);
        const std::vector<float> right =
            reference(input.right, hold, effect.getMask(), c.mode > 0.5f, effect.getSlewLimit(), c.mix);
        for (size_t n = 0; n < input.size(); n++) {
            ASSERT_NEAR(audio.left[n], left[n], 1e-5f) << c.rate << " " << n;
            ASSERT_NEAR(audio.right[n], right[n], 1e-5f) << c.rate << " " << n;
        }
    }
}

TEST_F(FX_DegradeTest, StepsAreEvenInLinearModeAndRelativeInCompandMode) {
    // Hold 1 frame, fastest slew: a held input settles on its quantised value.
    fx.setParameter(2, 1.0f);
    fx.setParameter(4, 1.0f);
    fx.setParameter(3, 1.0f);
    struct Case {
        float mode;
        float x;
        float q;
    };
    // Linear, 16 bits cleared: steps of 1/16 from -12.5. Compand, 24 bits: the whole mantissa and
    // the lowest exponent bit, so only even powers of two stay (0.25 falls to 0.125).
    const Case cases[] = {{0.0f, 0.3f, 0.25f}, {0.0f, -0.3f, -0.3125f}, {0.0f, 2.0f, 2.0f},       {0.0f, -4.0f, -4.0f},
                          {1.0f, 0.7f, 0.5f},  {1.0f, -0.3f, -0.125f},  {1.0f, 0.01f, 0.0078125f}};
    for (const Case& c : cases) {
        fx.setSampleRate(kRate);
        fx.setParameter(5, c.mode);
        // With a hold of 1 the error halves each frame, so 200 frames are ample for settling.
        Stereo audio(200);
        std::fill(audio.left.begin(), audio.left.end(), c.x);
        render(fx, audio);
        EXPECT_NEAR(audio.left.back(), c.q, 1e-5f) << c.mode << " " << c.x;
    }
}

TEST_F(FX_DegradeTest, MixZeroAndSilence) {
    fx.setParameter(0, 0.0f);
    Stereo audio = noise(2000, 5);
    const Stereo input = audio;
    render(fx, audio);
    EXPECT_EQ(audio.left, input.left);

    fx.setParameter(0, 1.0f);
    for (float mode : {0.0f, 1.0f}) {
        fx.setParameter(5, mode);
        Stereo silence(5000);
        render(fx, silence);
        EXPECT_TRUE(isSilent(silence)) << mode;
    }
}

TEST_F(FX_DegradeTest, BoundedUnderAnyParameters) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 2, 23, 1.0f);
    for (size_t start = 0; start < audio.size(); start += 64) {
        for (int32 i = 0; i < FX::kParameterCount; i++)
            if (unit(rng) < 0.3f) fx.setParameter(i, unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(64, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    // Following the model, a full hold ends at 1.5 x q - 0.5 x held. With q near 1 at most, the
    // held value cannot grow much past 3.
    EXPECT_LT(peakOf(audio), 4.0f);
}

TEST_F(FX_DegradeTest, NewRateClearsTheHeldValue) {
    fx.setParameter(2, 1.0f);
    fx.setParameter(4, 1.0f);
    Stereo audio(500);
    std::fill(audio.left.begin(), audio.left.end(), 0.8f);
    render(fx, audio);
    fx.setSampleRate(88200.0f);
    // 88200 / 49000 = 1.8 gives 2 frames, and 1.5 / 2 of 88200 is again 66150 Hz.
    EXPECT_EQ(fx.getHoldFrames(), 2);
    EXPECT_EQ(displayOf(fx, 2), "66150 Hz");
    Stereo silence(100);
    render(fx, silence);
    EXPECT_TRUE(isSilent(silence));

    // Mix is still 1, so an unchanged signal here means that the effect is bypassed, not that it
    // plays the dry part.
    fx.setSampleRate(NAN);
    Stereo bypassed = noise(256, 13);
    const Stereo input = bypassed;
    render(fx, bypassed);
    EXPECT_EQ(bypassed.left, input.left);
}

} // namespace
