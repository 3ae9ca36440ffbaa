/*
 * Checks the gain law of FX_Limiter against a model in doubles. The input is multiplied by a
 * drive, one follower tracks the driven peak of both sides, and the gain is the output level,
 * divided by the follower once that is above 1. Test signals of constant magnitude give the
 * follower a steady target, so its path can be computed. setSampleRate clears the follower and
 * keeps the parameters, which is how tests start again from a known state.
 */
#include "sampler/dsp/FX_Limiter.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace effecttest;

class FX_LimiterTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }

    // The sign flips each frame while the magnitude stays, so the follower sees a constant peak
    // and tests compare absolute values.
    static Stereo constant(size_t frames, float left, float right) {
        Stereo audio(frames);
        for (size_t i = 0; i < frames; i++) {
            audio.left[i] = (i & 1) ? -left : left;
            audio.right[i] = (i & 1) ? -right : right;
        }
        return audio;
    }

    FX_Limiter fx;
};

TEST_F(FX_LimiterTest, ParameterTable) {
    FX_Limiter fresh;
    struct Row {
        int32 index;
        const char* name;
        float value;
        const char* display;
    };
    // The displayed dB leave out fixed factors. Drive 0.5 shows +15.0 dB, a factor of 5.62, while
    // the gain applied is twice that, 11.2; Output 0.5 shows +0.0 dB but scales by 0.498. Together
    // the two fixed factors come to nearly 1.
    const Row rows[] = {
        {0, "Output", 0.5f, "+0.0 dB"}, {1, "", 0.0f, "0 %"},        {2, "Drive", 0.5f, "+15.0 dB"},
        {3, "Attack", 0.5f, "50 %"},    {4, "Release", 0.0f, "0 %"}, {5, "", 0.0f, "0 %"},
        {11, "", 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    EXPECT_EQ(fresh.getParameterKind(1), FX::kKindNone);
    const struct {
        int32 index;
        float value;
        const char* display;
    } texts[] = {{0, 0.0f, "-20.0 dB"}, {0, 1.0f, "+20.0 dB"}, {0, 0.25f, "-10.0 dB"},
                 {2, 0.0f, "+0.0 dB"},  {2, 1.0f, "+30.0 dB"}, {4, 0.37f, "37 %"}};
    for (const auto& t : texts) {
        fresh.setParameter(t.index, t.value);
        EXPECT_EQ(displayOf(fresh, t.index), t.display) << t.index << " " << t.value;
    }
}

TEST_F(FX_LimiterTest, SteadyLoudInputSettlesAtTheOutputLevel) {
    // Drive 11.2 at 0.5: every level here drives past 1.
    for (float level : {0.1f, 0.5f, 1.0f}) {
        fx.setSampleRate(kRate);
        Stereo audio = constant(20000, level, level);
        render(fx, audio);
        const Stereo tail = slice(audio, 19000, 20000);
        // Once the follower has reached the driven peak, dividing by it cancels the level, so all
        // three inputs end at the same output, exp(-0.6974) = 0.4979.
        EXPECT_NEAR(peakOf(tail), std::exp(4.6052 * 0.5 - 3.0), 1e-4) << level;
        EXPECT_NEAR(peakOf(tail), 0.4979f, 1e-4f) << level;
    }
}

TEST_F(FX_LimiterTest, QuietInputIsOnlyDrivenAndScaled) {
    fx.setParameter(2, 0.0f); // drive 2
    fx.setParameter(0, 0.75f);
    const double gain = 2.0 * std::exp(4.6052 * 0.75 - 3.0);
    // Driven by 2, a peak of 0.45 gives 0.9. The follower can't get past 1, so the gain stays
    // constant at 2 x 1.574 = 3.149 from the first frame on.
    Stereo audio = noise(5000, 3, 0.45f);
    const Stereo input = audio;
    render(fx, audio);
    for (size_t i = 0; i < audio.size(); i++) {
        ASSERT_NEAR(audio.left[i], input.left[i] * gain, 1e-6) << i;
        ASSERT_NEAR(audio.right[i], input.right[i] * gain, 1e-6) << i;
    }
}

TEST_F(FX_LimiterTest, AttackFollowsTheEnvelopeAndBothSidesShareTheGain) {
    // Left at a loud level, right a quarter of it: the follower takes the left peak each frame.
    const float level = 0.5f;
    Stereo audio = constant(400, level, 0.25f * level);
    render(fx, audio);
    const double drive = 2.0 * std::exp(3.4539 * 0.5);
    const double out = std::exp(4.6052 * 0.5 - 3.0);
    const double attack = 1.0 - std::exp(-(50000.0 * 0.125 + 100.0) / kRate);
    const double peak = drive * level;
    double env = 0.0;
    for (size_t i = 0; i < audio.size(); i++) {
        // The follower moves before the gain is taken from it. With a peak of 5.62 and an attack
        // of 0.134 it reaches 0.754 on the first frame, where the gain is still the plain output
        // level, and 1.407 on the second, where limiting starts.
        env += (peak - env) * attack;
        const double g = env > 1.0 ? out / env : out;
        ASSERT_NEAR(std::fabs(audio.left[i]), peak * g, 1e-4 * peak * g) << i;
        // Signed and tied to the left output: a gain of its own for the quieter right side would
        // break the ratio of 0.25.
        ASSERT_NEAR(audio.right[i], 0.25f * audio.left[i], 1e-6) << i;
    }
}

TEST_F(FX_LimiterTest, ReleaseLetsTheGainRecoverSlowly) {
    Stereo audio = constant(30000, 0.5f, 0.5f);
    for (size_t i = 10000; i < audio.size(); i++)
        audio.left[i] = audio.right[i] = (i & 1) ? -0.01f : 0.01f;
    render(fx, audio);
    // Just after the drop the gain is still that of the loud part, later it is back near outGain.
    const double out = std::exp(4.6052 * 0.5 - 3.0);
    const double drive = 2.0 * std::exp(3.4539 * 0.5);
    // Without limiting the quiet part would come out at 0.01 x 11.2 x 0.498 = 0.056. The follower
    // is still near 5.6, so the sample must lie below half of that.
    EXPECT_LT(std::fabs(audio.left[10001]), 0.01 * drive * out * 0.5);
    double previous = 0.0;
    for (size_t i = 10000; i < audio.size(); i += 1000) {
        // Equality is allowed because the gain stops rising once the follower is under 1. The step
        // of 1000 lands on even frames only, and the last one compared is 29000.
        EXPECT_GE(std::fabs(audio.left[i]), previous) << i;
        previous = std::fabs(audio.left[i]);
    }
    EXPECT_NEAR(previous, 0.01 * drive * out, 1e-4);
}

TEST_F(FX_LimiterTest, SilenceStaysSilent) {
    Stereo loud = constant(5000, 1.0f, 1.0f);
    render(fx, loud);
    Stereo audio(size_t(kRate) * 4);
    render(fx, audio);
    // No flushed floor is granted here, although the follower starts high from the loud render.
    EXPECT_TRUE(isSilent(audio));
}

TEST_F(FX_LimiterTest, ExtremeAndChangingParametersStayBounded) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 4, 9, 1.0f);
    for (size_t start = 0; start < audio.size(); start += 64) {
        // Nearly a third of the changes jump to exactly 0 or 1, so the ends of the ranges are hit
        // as well as values between them.
        for (int32 i = 0; i < 5; i++)
            if (unit(rng) < 0.2f) fx.setParameter(i, unit(rng) < 0.3f ? float(rng() & 1) : unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(64, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    // At most the full output gain on a driven level just under 1, or the attack's overshoot.
    const float most = std::exp(4.6052f - 3.0f) * 2.0f * std::exp(3.4539f);
    EXPECT_LE(peakOf(audio), most);
}

TEST_F(FX_LimiterTest, NewRateClearsTheEnvelopeAndKeepsTheParameters) {
    fx.setParameter(3, 1.0f); // the slowest attack
    fx.setParameter(0, 0.3f);
    Stereo loud = constant(20000, 1.0f, 1.0f);
    render(fx, loud);
    // The loud render leaves the follower near 11.2. If that survived the new rate, the first
    // frame below would come out about eleven times too quiet.
    fx.setSampleRate(48000.0f);
    EXPECT_EQ(fx.getParameter(0), 0.3f);
    EXPECT_EQ(fx.getParameter(3), 1.0f);
    Stereo audio = constant(1, 0.5f, 0.5f);
    render(fx, audio);
    // A cleared follower has not reached 1 after one frame: the gain is still outGain.
    const double drive = 2.0 * std::exp(3.4539 * 0.5);
    EXPECT_NEAR(audio.left[0], 0.5 * drive * std::exp(4.6052 * 0.3 - 3.0), 1e-5);
}

TEST_F(FX_LimiterTest, RatesThatAreNoNumberLeaveTheAudioAlone) {
    for (float rate :
         {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        fx.setSampleRate(rate);
        EXPECT_FALSE(fx.isActive()) << rate;
        Stereo audio = noise(512, 19);
        const Stereo input = audio;
        render(fx, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
        EXPECT_EQ(audio.right, input.right) << rate;
    }
    fx.setSampleRate(kRate);
    EXPECT_TRUE(fx.isActive());
    // A NaN kept in the follower or its factors would spread to later frames, so being active
    // isn't enough: the limiter must settle at its usual level again.
    Stereo audio = constant(20000, 0.5f, 0.5f);
    render(fx, audio);
    EXPECT_NEAR(peakOf(slice(audio, 19000, 20000)), 0.4979f, 1e-4f);
}

} // namespace
