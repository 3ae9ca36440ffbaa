/*
 * Checks a stereo effect that delays the sum or the difference of the channels, splits it into
 * three weighted bands and mixes it back in one of four modes. The main check compares the output
 * with a separate double-precision model, and simpler cases choose settings for which the answer
 * is a plain identity. Parameter sets travel as one struct through the fixture's helper, which
 * writes them all and then sets the rate to empty the delay line. Rendering overwrites its buffer,
 * so the model must run on it, or a copy be taken, beforehand.
 */
#include "sampler/dsp/FX_Stereo.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace effecttest;

// The denormal offset in the delay line leaves a floor far below this under a silent input.
constexpr float kOffsetFloor = 1e-6f;

// Holds the parameters in index order without the unused index 1. The initialiser lists below are
// positional, so the field order must not change.
struct Settings {
    float output;
    float delay;
    float width;
    float low;
    float mid;
    float high;
    float mode;
};

// The effect's formulas in double precision (the denormal offset left out).
Stereo reference(const Settings& p, const Stereo& input, double sr = kRate) {
    // The gain goes from 1/8 to 2 and is about 0.5 in the middle. That is shown as 0 dB, because
    // the output is built on left plus right, which doubles a mono signal.
    const double g = std::exp(2.77588 * p.output - 2.07944);
    const size_t delay = size_t(0.016 * sr * p.delay * p.delay);
    // Scaling by 3.9 keeps the top setting at mode 3: 0.3 gives 1.17 and mode 1, 0.6 gives 2.34
    // and mode 2, 1.0 gives 3.9 and mode 3.
    const int mode = int(3.9 * p.mode);
    const double k = mode == 1 ? -4.0 * p.width : 4.0 * p.width;
    const double kLow = 1.0 - std::exp(-2000.0 / sr);
    const double kHigh = 1.0 - std::exp(-15000.0 / sr);
    std::vector<double> source(input.size());
    Stereo out(input.size());
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < input.size(); i++) {
        const double l = input.left[i], r = input.right[i];
        const double m = l + r;
        source[i] = mode >= 2 ? m : l - r;
        // A delay of zero reads the sample stored just above, so the source must be written first.
        const double x = i >= delay ? source[i - delay] : 0.0;
        // The second low-pass is fed by the first one's new value, so the order matters. High is x
        // - s1, mid is s1 - s2 and low is s2. They add up to x, so equal weights leave the
        // spectrum unchanged.
        s1 += (x - s1) * kHigh;
        s2 += (s1 - s2) * kLow;
        const double shaped = (x - s1) * k * p.high + (s1 - s2) * k * p.mid + s2 * k * p.low;
        // Modes 0 to 2 add the shaped signal on the left and subtract it on the right. Mode 3
        // keeps the undelayed sum on the left and sends the shaped signal alone to the right.
        out.left[i] = float(mode == 3 ? g * m : (shaped + m) * g);
        out.right[i] = float(mode == 3 ? g * shaped : (m - shaped) * g);
    }
    return out;
}

class FX_StereoTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    // Writes a complete parameter set, with a zero at the unused index 1, and starts the effect
    // from silence. The rate comes last because setting it clears the line and keeps the
    // parameters.
    void apply(const Settings& p) {
        const float values[] = {p.output, 0.0f, p.delay, p.width, p.low, p.mid, p.high, p.mode};
        for (int32 i = 0; i < 8; i++)
            fx.setParameter(i, values[i]);
        fx.setSampleRate(kRate);
    }
    FX_Stereo fx;
};

TEST_F(FX_StereoTest, ParameterTable) {
    FX_Stereo fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Output", FX::kKindMix, 0.5f, "+0.0 dB"},  {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Delay", FX::kKindRate, 0.5f, "4.000 ms"}, {3, "Width", FX::kKindDepth, 0.5f, "100 %"},
        {4, "Low", FX::kKindNone, 0.0f, "0 %"},        {5, "Mid", FX::kKindNone, 0.0f, "0 %"},
        {6, "High", FX::kKindNone, 0.0f, "0 %"},       {7, "Mode", FX::kKindNone, 0.0f, "Adjust"},
        {8, "", FX::kKindNone, 0.0f, "0 %"},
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
    } texts[] = {
        {0, 0.0f, "-12.0 dB"}, {0, 1.0f, "+12.0 dB"}, {0, 0.25f, "-6.0 dB"}, {2, 1.0f, "16.000 ms"}, {3, 1.0f, "200 %"},
        {6, 0.5f, "100 %"},    {7, 0.3f, "Swap"},     {7, 0.6f, "Comb"},     {7, 1.0f, "Haas"},
    };
    for (const auto& t : texts) {
        fresh.setParameter(t.index, t.value);
        EXPECT_EQ(displayOf(fresh, t.index), t.display) << t.index << " " << t.value;
    }
}

TEST_F(FX_StereoTest, DelayAndLineFollowTheRate) {
    // The line holds 20 ms, 0.02 x 44100 = 882, while the longest delay is 16 ms, so the delay
    // always fits.
    EXPECT_EQ(fx.getLineLength(), 882);
    EXPECT_EQ(fx.getDelay(), 176); // 0.016 x 44100 x 0.25
    fx.setParameter(2, 1.0f);
    EXPECT_EQ(fx.getDelay(), 705); // 16 ms, which the display shows
    fx.setSampleRate(96000.0f);
    EXPECT_EQ(fx.getLineLength(), 1920);
    EXPECT_EQ(fx.getDelay(), 1536);
    EXPECT_EQ(fx.getParameter(2), 1.0f);
}

TEST_F(FX_StereoTest, DefaultsGiveTheMonoSum) {
    EXPECT_NEAR(fx.getOutputGain(), 0.5f, 0.001f);
    Stereo audio = noise(5000, 3);
    const Stereo input = audio;
    render(fx, audio);
    for (size_t i = 0; i < audio.size(); i++) {
        // All three band weights default to zero, so nothing of the delayed signal remains. Using
        // the effect's own gain makes an exact comparison possible.
        const float mono = fx.getOutputGain() * (input.left[i] + input.right[i]);
        ASSERT_EQ(audio.left[i], mono) << i;
        ASSERT_EQ(audio.right[i], mono) << i;
    }
}

// Width 1 (k = 1) with every band weight 1 passes the delayed source whole: the modes reduce to
// plain identities of the inputs.
TEST_F(FX_StereoTest, FullWeightsGiveTheModesIdentities) {
    const float g = std::exp(2.77588f * 0.5f - 2.07944f);
    const size_t d = 176;
    for (int mode = 0; mode < 4; mode++) {
        // The width setting is 0.25 here, which is what makes k = 4 x 0.25 = 1. The mode settings
        // 0, 1/3, 2/3 and 1 scale to 0, 1.3, 2.6 and 3.9, one for each mode.
        apply({0.5f, 0.5f, 0.25f, 1.0f, 1.0f, 1.0f, float(mode) / 3.0f});
        ASSERT_EQ(fx.getMode(), mode);
        Stereo audio = noise(3000, 11);
        const Stereo in = audio;
        render(fx, audio, 100);
        for (size_t i = 0; i < audio.size(); i++) {
            const float m = in.left[i] + in.right[i];
            const float late =
                i >= d ? (mode >= 2 ? in.left[i - d] + in.right[i - d] : in.left[i - d] - in.right[i - d]) : 0.0f;
            // Mode 1 negates the delayed difference, which exchanges the sides it is added to and
            // subtracted from.
            const float shaped = mode == 1 ? -late : late;
            const float left = mode == 3 ? g * m : g * (m + shaped);
            const float right = mode == 3 ? g * shaped : g * (m - shaped);
            ASSERT_NEAR(audio.left[i], left, 1e-5f) << mode << " " << i;
            ASSERT_NEAR(audio.right[i], right, 1e-5f) << mode << " " << i;
        }
    }
}

TEST_F(FX_StereoTest, BandWeightsFollowTheTwoOnePoles) {
    // The sets reach all four modes and both ends of the delay range, including a delay of zero,
    // and some switch single bands off.
    const Settings cases[] = {
        {0.6f, 0.5f, 0.7f, 0.3f, 0.6f, 0.9f, 0.0f}, {0.4f, 0.8f, 0.2f, 1.0f, 0.0f, 0.5f, 0.3f},
        {0.5f, 0.3f, 1.0f, 0.0f, 1.0f, 0.0f, 0.6f}, {0.9f, 0.0f, 0.5f, 0.7f, 0.2f, 0.4f, 1.0f},
        {0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const Settings& p : cases) {
        apply(p);
        Stereo audio = noise(6000, 17);
        audio.left[0] = 1.0f;
        const Stereo expected = reference(p, audio);
        render(fx, audio, 100);
        EXPECT_LT(maxDifference(audio, expected), 1e-5f) << p.mode << " " << p.delay;
    }
}

TEST_F(FX_StereoTest, HaasModePutsTheDelayedSumOnTheRight) {
    apply({0.5f, 0.5f, 0.25f, 1.0f, 1.0f, 1.0f, 1.0f});
    const Stereo audio = impulseResponse(fx, 1000);
    const float g = fx.getOutputGain();
    EXPECT_NEAR(audio.left[0], g, 1e-6f);
    for (size_t i = 1; i < audio.size(); i++)
        ASSERT_NEAR(audio.left[i], 0.0f, kOffsetFloor) << i;
    // With k = 1 and full weights the bands add up again, so the right side carries one echo of
    // the impulse at the output gain, 176 samples late.
    for (size_t i = 0; i < audio.size(); i++)
        ASSERT_NEAR(audio.right[i], i == 176 ? g : 0.0f, 1e-5f) << i;
}

TEST_F(FX_StereoTest, SilenceStaysAtTheFloor) {
    // The loudest setting for an offset in the line: k = 4 times an output gain of about 2 raises
    // it roughly eightfold.
    apply({1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f});
    // The braces matter: with parentheses this would declare a function that takes a size_t named
    // kRate.
    Stereo audio{size_t(kRate)};
    render(fx, audio);
    EXPECT_TRUE(isSilent(flushed(audio, kOffsetFloor)));
    EXPECT_EQ(countSubnormals(audio), 0u);
}

TEST_F(FX_StereoTest, ExtremeAndChangingParametersStayBounded) {
    for (float v : {0.0f, 1.0f}) {
        apply({v, v, v, v, v, v, v});
        Stereo audio = noise(20000, 23);
        render(fx, audio);
        EXPECT_TRUE(allFinite(audio));
        // For inputs within plus or minus 1, equal full weights give at most (4 x 2 + 2) x 2 = 20.
        // The limit leaves double that for uneven weights.
        EXPECT_LT(peakOf(audio), 40.0f);
    }
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 3, 31);
    for (size_t start = 0; start < audio.size(); start += 128) {
        for (int32 i = 0; i < 8; i++)
            if (unit(rng) < 0.2f) fx.setParameter(i, unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        // The 132300 samples are not a multiple of 128, so the last block is cut to the 76 that
        // remain.
        fx.process(channels, int32(std::min<size_t>(128, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    EXPECT_LT(peakOf(audio), 40.0f);
}

TEST_F(FX_StereoTest, NewRateClearsTheLine) {
    apply({0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    Stereo audio = noise(5000, 37);
    render(fx, audio);
    fx.setSampleRate(kRate);
    // Longer than the 705-sample delay, so anything still in the line would come out within it.
    Stereo silence(2000);
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, kOffsetFloor)));
}

TEST_F(FX_StereoTest, LeavesTheAudioAloneWithoutItsLine) {
    FX_Stereo fresh;
    EXPECT_FALSE(fresh.isReady());
    for (float rate : {-1.0f, 0.0f, 1e9f, std::nanf("")}) {
        // The value -1 marks the pass that sets no rate at all, to test the newly built state. NaN
        // compares unequal to it and is therefore handed to the effect.
        if (rate != -1.0f) fresh.setSampleRate(rate);
        EXPECT_FALSE(fresh.isReady()) << rate;
        Stereo audio = noise(1000, 41);
        const Stereo input = audio;
        render(fresh, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
        EXPECT_EQ(audio.right, input.right) << rate;
    }
}

} // namespace
