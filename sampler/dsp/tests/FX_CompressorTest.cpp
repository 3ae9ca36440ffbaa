/*
 * Checks the compressor against a small model of its gain curve and of its release, then for
 * silence, bounds and unusable sample rates. The helpers restate the formulas in double precision,
 * and the tests feed square waves, whose peak is constant, so that the follower can settle and the
 * gain can be predicted. The follower keeps its level between calls, and setSampleRate is what
 * clears it, so tests call it before a run that must not inherit an earlier loudness.
 */
#include "sampler/dsp/FX_Compressor.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace effecttest;

// A square wave of the given level on both sides: its peak never changes.
Stereo constant(size_t frames, float level) {
    // The sign alternates from frame to frame, so the last frame of an even length is negative and
    // callers compare its magnitude.
    Stereo audio(frames);
    for (size_t i = 0; i < frames; i++)
        audio.left[i] = audio.right[i] = (i & 1) ? -level : level;
    return audio;
}

// Maps Thresh to a linear level: 0 gives 0.030, 0.5 gives 0.301 and 1 gives 3.0.
double threshold(double v) {
    return std::exp(4.6 * v - 3.5);
}

// Maps Output to a linear gain: 0 gives 0.1, 0.5 gives exactly 1 and 1 gives about 9.97.
double outGain(double v) {
    return std::exp(4.6 * v - 2.3);
}

// The static curve: the gain once the follower has settled on a steady peak.
double staticGain(double peak, double out, double thresh, double ratio) {
    // With peak 1, Thresh 0.5 and Ratio 0.5, ra is 0.15 and the peak is 3.32 times the threshold,
    // so the gain is 1 / (3.32 x 0.15 + 0.85) = 0.742. At the threshold the divisor is 1, so the
    // curve has no jump there.
    const double ra = 1.2 * ratio * ratio * ratio;
    return peak > threshold(thresh) ? outGain(out) / (peak / threshold(thresh) * ra + 1.0 - ra) : outGain(out);
}

class FX_CompressorTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    FX_Compressor fx;
};

TEST_F(FX_CompressorTest, ParameterTable) {
    FX_Compressor fresh;
    struct Row {
        int32 index;
        const char* name;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Output", 0.5f, "+0.0 dB"}, {1, "", 0.0f, "0 %"},       {2, "Thresh", 0.5f, "-10.0 dB"},
        {3, "Ratio", 0.5f, "5.8 : 1"},  {4, "Attack", 0.0f, "0 %"}, {5, "Release", 0.0f, "0 %"},
        {6, "", 0.0f, "0 %"},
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
    } texts[] = {{3, 1.0f, "20.0 : 1"}, {3, 0.0f, "1.0 : 1"},  {2, 0.0f, "-30.0 dB"},
                 {2, 1.0f, "+10.0 dB"}, {0, 0.0f, "-20.0 dB"}, {5, 0.8f, "80 %"}};
    for (const auto& t : texts) {
        fresh.setParameter(t.index, t.value);
        EXPECT_EQ(displayOf(fresh, t.index), t.display) << t.index << " " << t.value;
    }
}

TEST_F(FX_CompressorTest, StaticCurve) {
    struct Case {
        float out, thresh, ratio;
    };
    const Case settings[] = {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 1.0f}, {0.7f, 0.2f, 0.8f}, {0.3f, 0.9f, 1.0f}};
    for (const Case& c : settings) {
        // The levels fall on both sides of the thresholds in use: 0.3 lies just under 0.301 in the
        // first setting, and only 2.0 exceeds the 1.896 of the last.
        for (float level : {0.01f, 0.1f, 0.3f, 0.6f, 1.0f, 2.0f}) {
            // Clears the follower, so a quiet level is not measured while the previous louder one
            // is still being released.
            fx.setSampleRate(kRate);
            fx.setParameter(0, c.out);
            fx.setParameter(2, c.thresh);
            fx.setParameter(3, c.ratio);
            Stereo audio = constant(4000, level);
            render(fx, audio);
            const double expected = level * staticGain(level, c.out, c.thresh, c.ratio);
            EXPECT_NEAR(std::fabs(audio.left.back()), expected, 1e-4 * expected)
                << c.out << " " << c.thresh << " " << c.ratio << " " << level;
            EXPECT_EQ(audio.left.back(), audio.right.back());
        }
    }
}

TEST_F(FX_CompressorTest, BelowTheThresholdOrAtRatioZeroOnlyTheOutputGainApplies) {
    // Output 0.5 is unity: below the threshold the signal passes unchanged.
    Stereo quiet = noise(5000, 1, 0.25f);
    const Stereo input = quiet;
    render(fx, quiet);
    EXPECT_LT(maxDifference(quiet, input), 1e-6f);

    // Ratio 0 makes ra zero and the divisor 1 at any level, which leaves only the output gain,
    // exp(1.38) = 3.97.
    fx.setParameter(3, 0.0f);
    fx.setParameter(0, 0.8f);
    Stereo loud = noise(5000, 2, 1.0f);
    const Stereo loudInput = loud;
    render(fx, loud);
    const double gain = outGain(0.8);
    for (size_t i = 0; i < loud.size(); i++)
        ASSERT_NEAR(loud.left[i], loudInput.left[i] * gain, 1e-5) << i;
}

TEST_F(FX_CompressorTest, ReleaseFallsSlowlyAtFirstAndFasterLater) {
    fx.setParameter(3, 1.0f);
    fx.setParameter(5, 0.3f);
    Stereo audio = constant(6000, 1.0f);
    // A steady probe far under the loud level keeps the follower on its release path.
    for (size_t i = 4000; i < audio.size(); i++)
        audio.left[i] = audio.right[i] = 1e-4f;
    render(fx, audio);

    // About 0.99962 per frame at Release 0.3.
    const double release = std::exp(-std::exp(3.6 - 2.6 * 0.3) / kRate);
    const double thr = threshold(0.5);
    const double ra = 1.2;
    double env = 1.0; // settled on the loud level
    double decay = 1.0;
    for (size_t i = 4000; i < 5500; i++) {
        // The level is multiplied before the factor moves, so the first probe frame still sees
        // 1.0. The factor itself slides from 1 towards release, which makes the fall start slowly:
        // the level is about 0.983 after 500 frames and 0.938 after 1000.
        env *= decay;
        decay += (release - decay) * (1.0 - release);
        const double g = env > thr ? 1.0 / (env / thr * ra + 1.0 - ra) : 1.0;
        // 1 %: the decay factor runs in single precision just under 1, where it moves by few steps.
        ASSERT_NEAR(audio.left[i], 1e-4 * g, 1e-4 * g * 1e-2) << i;
    }
    // Over the first 500 frames the follower has fallen far less than over the next 500.
    const double g1 = audio.left[4500] / audio.left[4000];
    const double g2 = audio.left[5000] / audio.left[4500];
    EXPECT_GT(g2, g1);
}

TEST_F(FX_CompressorTest, SilenceStaysSilent) {
    Stereo loud = constant(5000, 1.0f);
    render(fx, loud);
    Stereo audio(size_t(kRate) * 4);
    render(fx, audio);
    EXPECT_TRUE(isSilent(audio));
}

TEST_F(FX_CompressorTest, ExtremeAndChangingParametersStayBounded) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 4, 6, 2.0f);
    for (size_t start = 0; start < audio.size(); start += 64) {
        // Close to a third of the changes land exactly on 0 or 1, so the ends of the ranges are
        // hit often and not just approached.
        for (int32 i = 0; i < 6; i++)
            if (unit(rng) < 0.2f) fx.setParameter(i, unit(rng) < 0.3f ? float(rng() & 1) : unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(64, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    // Never more than the largest output gain on the input's peak.
    EXPECT_LE(peakOf(audio), 2.0f * std::exp(2.3f) * 1.0001f);
}

TEST_F(FX_CompressorTest, NewRateClearsTheFollowerAndKeepsTheParameters) {
    fx.setParameter(3, 1.0f);
    fx.setParameter(5, 1.0f); // the slowest release
    Stereo loud = constant(5000, 1.0f);
    render(fx, loud);
    fx.setSampleRate(kRate);
    EXPECT_EQ(fx.getParameter(3), 1.0f);
    Stereo quiet = constant(100, 0.1f);
    render(fx, quiet);
    // A follower still holding the loud level would apply a gain near 0.264 and give 0.026 here
    // instead of 0.1.
    EXPECT_NEAR(quiet.left[0], 0.1f, 1e-6f);
}

TEST_F(FX_CompressorTest, RatesThatAreNoNumberLeaveTheAudioAlone) {
    // The fixture has already set a usable rate, so the effect has to go from active to inactive,
    // and back again after the loop.
    for (float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        fx.setSampleRate(rate);
        EXPECT_FALSE(fx.isActive()) << rate;
        Stereo audio = noise(512, 19, 1.0f);
        const Stereo input = audio;
        render(fx, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
    }
    fx.setSampleRate(kRate);
    EXPECT_TRUE(fx.isActive());
}

} // namespace
