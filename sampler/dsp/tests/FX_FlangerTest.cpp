/*
 * Checks the flanger, a swept delay line with negative feedback whose output is subtracted from
 * the dry signal. With the sweep off, the output is compared with a list of echoes; with it on,
 * the reader delay is compared with a folded sine. The remaining tests cover bounds, bypass and
 * independence from the block size. Setting the rate sizes and clears the line and puts the reader
 * back at zero delay, which the tests use to start afresh. Depth and Pre Del together decide how
 * far back the reader goes.
 */
#include "sampler/dsp/FX_Flanger.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace effecttest;

// The denormal offset circulating through the feedback leaves a floor far below this.
constexpr float kOffsetFloor = 1e-5f;

class FX_FlangerTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    FX_Flanger fx;
};

TEST_F(FX_FlangerTest, ParameterTable) {
    FX_Flanger fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},
        {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Rate", FX::kKindRate, 0.5f, "1.00 s"},
        {3, "Depth", FX::kKindDepth, 0.5f, "6.00 ms"},
        {4, "Feedback", FX::kKindFeedback, 0.75f, "75 %"},
        {5, "Pre Del", FX::kKindNone, 0.5f, "6.00 ms"},
        {6, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    // Depth and Pre Del are linear with 12 ms at the top, so 0.25 gives 3 ms, or 132.3 samples at
    // 44100.
    fresh.setParameter(3, 1.0f);
    fresh.setParameter(5, 0.25f);
    EXPECT_EQ(displayOf(fresh, 3), "12.00 ms");
    EXPECT_EQ(displayOf(fresh, 5), "3.00 ms");
    EXPECT_NEAR(fresh.getDepth(), 0.012 * 44100, 1e-3);
    EXPECT_NEAR(fresh.getPreDelay(), 0.003 * 44100, 1e-3);
    // The feedback is negative and limited to 0.95 in size, which keeps the loop decaying even at
    // the full setting. The default 0.75 gives -0.7125.
    EXPECT_FLOAT_EQ(fresh.getFeedback(), -0.95f * 0.75f);
    EXPECT_NEAR(fresh.getIncrement(), 1608.4955 / 44100, 1e-6);
}

TEST_F(FX_FlangerTest, LeavesTheAudioAloneWithoutALine) {
    FX_Flanger fresh;
    // The value -1 stands for an effect that has not been given a rate; it is not passed to
    // setSampleRate().
    for (float rate : {-1.0f, 0.0f, 1e9f}) {
        if (rate != -1.0f) fresh.setSampleRate(rate);
        EXPECT_FALSE(fresh.isReady()) << rate;
        Stereo audio = noise(1000, 3);
        const Stereo input = audio;
        render(fresh, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
    }
    fresh.setSampleRate(kRate);
    // The line holds 25 ms, just over the 12 + 12 ms that Depth and Pre Del can ask for together.
    EXPECT_EQ(fresh.getLineFrames(), int32(0.025f * kRate));
}

TEST_F(FX_FlangerTest, SilenceStaysAtTheFloorAndMixZeroPassesTheInput) {
    // Full feedback keeps the offset circulating longest and so gives the highest floor.
    fx.setParameter(4, 1.0f);
    Stereo silence{size_t(kRate)};
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, kOffsetFloor)));
    EXPECT_EQ(countSubnormals(silence), 0u);

    fx.setParameter(0, 0.0f);
    Stereo audio = noise(20000, 5);
    const Stereo input = audio;
    render(fx, audio);
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);
}

// With no sweep the line is a fixed delay T whose output is fed back once per T + 1 samples and
// subtracted from the dry signal.
TEST_F(FX_FlangerTest, FixedDelayImpulseWithNegativeFeedback) {
    const float rate = 50000.0f;
    fx.setSampleRate(rate);
    fx.setParameter(0, 1.0f);
    fx.setParameter(3, 0.0f);
    fx.setParameter(4, 0.5f);
    fx.setParameter(5, 0.5f);
    // The rate of 50000 was chosen so that 0.012 x 50000 x 0.5 = 300 is a whole number. Otherwise
    // an echo would be spread over neighbouring samples and the list below would not match; the
    // assertion guards this.
    const float delay = 0.012f * rate * 0.5f;
    ASSERT_NEAR(delay, std::round(delay), 1e-3f);
    const size_t t = size_t(std::round(delay));
    const float fb = -0.95f * 0.5f;
    for (int32 channel = 0; channel < 2; channel++) {
        fx.setSampleRate(rate);
        Stereo audio(4096);
        // The reader starts at zero delay after the rate is set, so the impulse waits until it has
        // settled at T.
        const size_t start = 1024;
        (channel == 0 ? audio.left : audio.right)[start] = 1.0f;
        render(fx, audio);
        EXPECT_NEAR(fx.getReaderDelay(), delay, 1e-3f);
        const std::vector<float>& out = channel == 0 ? audio.left : audio.right;
        const std::vector<float>& other = channel == 0 ? audio.right : audio.left;
        for (size_t i = 0; i < out.size(); i++) {
            // Echo k comes (k + 1) T + k samples after the impulse with the gain fb^k.
            float expected = 0.0f;
            float gain = -0.5f;
            // With T = 300 the echoes fall on frames 1324, 1625 and 1926 with gains of -0.5,
            // 0.2375 and about -0.113. The extra frame per round comes from the feedback being
            // written one sample later.
            for (size_t k = 0; start + (k + 1) * t + k < out.size(); k++, gain *= fb)
                if (i == start + (k + 1) * t + k) expected = gain;
            ASSERT_NEAR(out[i], expected, 1e-4f) << channel << " " << i;
            // The impulse stays on its own side, so the feedback may not cross between the
            // channels.
            ASSERT_NEAR(other[i], 0.0f, 1e-4f) << channel << " " << i;
        }
    }
}

TEST_F(FX_FlangerTest, SweepFoldsAtZeroDelay) {
    // Without a pre-delay the negative half of the sine would ask for samples from the future, so
    // the fold is exercised in every turn.
    fx.setParameter(5, 0.0f);
    fx.setParameter(3, 0.5f);
    fx.setParameter(2, 0.6f);
    const double inc = fx.getIncrement();
    const double depth = fx.getDepth();
    Stereo audio = noise(FX_Flanger::kUpdatePeriod, 7);
    const int32 updates = int32(6.2831853 / inc) + 20;
    for (int32 j = 1; j <= updates; j++) {
        render(fx, audio);
        // The absolute value mirrors the negative half: a sine of -0.5 gives the same delay as
        // 0.5. No warm-up is skipped, because both the sine and the reader start at zero.
        const double expected = std::fabs(std::sin(std::fmod(j * inc, 6.2831853)) * depth);
        ASSERT_GE(fx.getReaderDelay(), 0.0f) << j;
        ASSERT_NEAR(fx.getReaderDelay(), expected, 0.02) << j;
    }
    EXPECT_TRUE(allFinite(audio));
}

TEST_F(FX_FlangerTest, BlockSizeDoesNotChangeTheSound) {
    Stereo reference = noise(30000, 11);
    render(fx, reference, 256);
    for (int32 block : {1, 37, 4096}) {
        // Clearing the line and restarting the sweep gives each block size the same starting point
        // as the reference.
        fx.setSampleRate(kRate);
        Stereo audio = noise(30000, 11);
        render(fx, audio, block);
        // Only the denormal offset's sign follows the blocks.
        EXPECT_LT(maxDifference(audio, reference), 1e-5f) << block;
    }
}

TEST_F(FX_FlangerTest, ExtremeAndChangingParametersStayBounded) {
    fx.setParameter(0, 1.0f);
    fx.setParameter(4, 1.0f);
    fx.setParameter(2, 1.0f);
    fx.setParameter(3, 1.0f);
    fx.setParameter(5, 1.0f);
    Stereo steady = noise(size_t(kRate) * 5, 13);
    render(fx, steady);
    EXPECT_TRUE(allFinite(steady));
    // Feedback 0.95: at most 1 / 0.05 of the input's 0.5.
    EXPECT_LE(peakOf(steady), 10.0f);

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
    // The random run allows the 10 from the feedback plus the dry input of 0.5.
    EXPECT_LE(peakOf(audio), 10.5f);

    // Depth and Pre Del are both pushed far outside their range, so their sum must be limited to
    // the line length minus 2, which is 1100 at 44100. A NaN delay would fail the comparison as
    // well.
    for (float value : {-1e30f, 1e30f, std::nanf("")}) {
        fx.setSampleRate(kRate);
        fx.setParameter(3, value);
        fx.setParameter(5, value);
        Stereo more = noise(3000, 17);
        render(fx, more);
        EXPECT_LE(fx.getReaderDelay(), float(fx.getLineFrames() - 2) + 1e-3f) << value;
    }
}

TEST_F(FX_FlangerTest, NewRateClearsTheLineAndKeepsTheParameters) {
    fx.setParameter(0, 1.0f);
    fx.setParameter(4, 1.0f);
    Stereo audio = noise(20000, 19);
    render(fx, audio);
    for (float rate : {kRate, 48000.0f}) {
        fx.setSampleRate(rate);
        EXPECT_EQ(fx.getParameter(4), 1.0f);
        EXPECT_EQ(fx.getLineFrames(), int32(0.025f * rate));
        // The reader must be back at zero before audio is rendered, not just after the next
        // update.
        EXPECT_EQ(fx.getReaderDelay(), 0.0f);
        Stereo silence(4000);
        render(fx, silence);
        EXPECT_TRUE(isSilent(flushed(silence, kOffsetFloor))) << rate;
    }
}

} // namespace
