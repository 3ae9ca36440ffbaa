/*
 * Checks the ensemble effect, in which three voices read a shared delay line at positions moved by
 * a slow oscillator. The tests compare the reader delays with the oscillator formula, the mixed
 * output with a closed form at zero depth, and renders of different block sizes with each other.
 * Delays are updated once per kUpdatePeriod samples, so a test that follows the sweep renders
 * exactly that many per step. Setting the rate allocates and clears the line and restarts the
 * sweep; without a usable rate audio passes unchanged.
 */
#include "sampler/dsp/FX_Ensemble.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace effecttest;

class FX_EnsembleTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    FX_Ensemble fx;
};

TEST_F(FX_EnsembleTest, ParameterTable) {
    FX_Ensemble fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},     {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Rate", FX::kKindRate, 0.5f, "1.00 s"}, {3, "Depth", FX::kKindDepth, 0.5f, "50 %"},
        {4, "Shimmer", FX::kKindNone, 0.0f, "0 %"}, {5, "Width", FX::kKindNone, 0.0f, "0 %"},
        {6, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    fresh.setParameter(2, 0.0f);
    fresh.setParameter(3, 1.0f);
    fresh.setParameter(4, 0.5f);
    fresh.setParameter(5, 0.5f);
    EXPECT_EQ(displayOf(fresh, 2), "20.00 s");
    // Rate 0 means one turn in 20 s, and 0.05 is the reciprocal of that.
    EXPECT_NEAR(fresh.getIncrement(), 169.3247 * 0.05 / kRate, 1e-8);
    // Depth depends on Rate too, so that a faster sweep moves the voices less. Full depth is 0.006
    // x 44100 = 264.6 samples at Rate 0 and about 11 at Rate 1, as the check after the next change
    // shows.
    EXPECT_NEAR(fresh.getDepth(), 0.024 * kRate * 0.25, 1e-3);
    EXPECT_FLOAT_EQ(fresh.getShimmer(), 0.0625f);
    EXPECT_FLOAT_EQ(fresh.getWidth(), 0.6f);
    fresh.setParameter(2, 1.0f);
    EXPECT_NEAR(fresh.getDepth(), 0.001 * kRate * 0.25, 1e-3);
}

TEST_F(FX_EnsembleTest, LeavesTheAudioAloneWithoutALine) {
    FX_Ensemble fresh;
    for (float rate : {-1.0f, 0.0f, 1e9f}) {
        // The value -1 is never passed on; it marks the first pass, in which the effect has not
        // been given a rate at all.
        if (rate != -1.0f) fresh.setSampleRate(rate);
        EXPECT_FALSE(fresh.isReady()) << rate;
        Stereo audio = noise(1000, 3);
        const Stereo input = audio;
        render(fresh, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
    }
    fresh.setSampleRate(kRate);
    EXPECT_EQ(fresh.getLineLength(), int32(0.05f * kRate));
}

TEST_F(FX_EnsembleTest, SilenceStaysSilentAndMixZeroPassesTheInput) {
    Stereo silence(20000);
    render(fx, silence);
    // No flushing is done here, so unlike an effect with a denormal offset this one must return
    // true zeros.
    EXPECT_TRUE(isSilent(silence));

    fx.setParameter(0, 0.0f);
    fx.setParameter(5, 1.0f);
    Stereo audio = noise(20000, 5);
    const Stereo input = audio;
    render(fx, audio);
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);
}

TEST_F(FX_EnsembleTest, NoDepthSumsThreeUndelayedVoices) {
    const float m = 0.6f;
    fx.setParameter(0, m);
    fx.setParameter(3, 0.0f);
    fx.setParameter(5, 1.0f);
    Stereo audio = noise(2000, 7);
    const Stereo input = audio;
    render(fx, audio);
    // Mix follows curves instead of a straight blend. For m = 0.6 the dry gain is 1 - 0.36 = 0.64
    // and the wet gain (1.2 - 0.36) x 0.2 = 0.168.
    const float dry = 1.0f - m * m;
    const float wet = (2.0f * m - m * m) * 0.2f;
    for (size_t i = FX_Ensemble::kUpdatePeriod; i < audio.size(); i++) {
        // Each of the three voices reads the sum of both inputs. Width is at 1, yet both sides get
        // the same wet part, because voices without delay are identical and leave nothing to
        // spread.
        const float sum = 3.0f * (input.left[i] + input.right[i]);
        ASSERT_NEAR(audio.left[i], dry * input.left[i] + wet * sum, 1e-5f) << i;
        ASSERT_NEAR(audio.right[i], dry * input.right[i] + wet * sum, 1e-5f) << i;
    }
}

TEST_F(FX_EnsembleTest, VoicesFollowTheLfoAndShimmer) {
    fx.setParameter(2, 0.6f);
    fx.setParameter(3, 1.0f);
    fx.setParameter(4, 1.0f);
    const double inc = fx.getIncrement();
    const double d = fx.getDepth();
    const double sh = fx.getShimmer();
    Stereo audio = noise(FX_Ensemble::kUpdatePeriod, 9);
    // One full turn of the oscillator plus 50 updates, so the wrap of the phase is covered as
    // well.
    const int32 updates = int32(6.2831853 / inc) + 50;
    for (int32 j = 1; j <= updates; j++) {
        // Each pass advances the oscillator by one step. The buffer is reused with its processed
        // contents, as just the reader positions are examined.
        render(fx, audio);
        // The voices start at no delay and glide out at one sample per sample.
        if (j < 40) continue;
        const double t = std::fmod(j * inc, 6.2831853);
        // The voices are offset by 2 and 4 radians, about a third of a turn, and shimmer adds a
        // faster sine to each. That sine is raised by 1, so it can lengthen a delay but not
        // shorten it. The third voice swings around 1.0 and therefore can come down to zero delay
        // without going below it.
        const double expected[3] = {
            (1.5 + std::sin(t) + (std::sin(9 * t) + 1) * sh) * d,
            (1.5 + std::sin(t + 2) + (std::sin(8 * (t + 2)) + 1) * sh) * d,
            (1.0 + std::sin(t + 4) + (std::sin(7 * (t + 4)) + 1) * sh) * d,
        };
        for (int32 v = 0; v < FX_Ensemble::kVoiceCount; v++)
            ASSERT_NEAR(fx.getReaderDelay(v), expected[v], 0.05) << j << " " << v;
    }
}

TEST_F(FX_EnsembleTest, WidthSpreadsTheFirstTwoVoices) {
    fx.setParameter(0, 1.0f);
    fx.setParameter(3, 1.0f);
    for (float width : {0.0f, 1.0f}) {
        fx.setSampleRate(kRate);
        fx.setParameter(5, width);
        Stereo audio(20000);
        std::mt19937 rng(21);
        std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
        // Both sides get the same noise, so a difference between the outputs can come from Width
        // alone.
        for (size_t i = 0; i < audio.size(); i++)
            audio.left[i] = audio.right[i] = dist(rng);
        render(fx, audio);
        // Comparing the output with a copy whose sides are swapped yields the largest gap between
        // left and right.
        const float difference = maxDifference(slice(audio, 0, audio.size()), [&] {
            Stereo swapped = audio;
            std::swap(swapped.left, swapped.right);
            return swapped;
        }());
        if (width == 0.0f) {
            EXPECT_EQ(difference, 0.0f);
        } else {
            EXPECT_GT(difference, 0.05f);
        }
    }
}

TEST_F(FX_EnsembleTest, BlockSizeDoesNotChangeTheSound) {
    fx.setParameter(4, 0.8f);
    fx.setParameter(5, 0.7f);
    Stereo reference = noise(30000, 11);
    render(fx, reference, 256);
    for (int32 block : {1, 33, 4096}) {
        // The restart has to bring back the oscillator phase and the update counter along with the
        // empty line, or the exact comparison below would fail. It also requires updates to be
        // counted in samples, not in blocks.
        fx.setSampleRate(kRate);
        Stereo audio = noise(30000, 11);
        render(fx, audio, block);
        EXPECT_EQ(audio.left, reference.left) << block;
        EXPECT_EQ(audio.right, reference.right) << block;
    }
}

TEST_F(FX_EnsembleTest, ParameterChangesWhileRunningStayBounded) {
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
    // Dry plus three voices of at most 1 and a spread of at most 1.2.
    EXPECT_LE(peakOf(audio), 0.5f + 0.2f * 4.2f + 1e-5f);

    // Depth and Shimmer both get values far outside 0 to 1. The reader delay must stay within the
    // line length minus 2, which is 2203 at 44100, and a NaN delay would fail the comparison too.
    for (float value : {-1e30f, 1e30f, std::nanf("")}) {
        fx.setSampleRate(kRate);
        fx.setParameter(3, value);
        fx.setParameter(4, value);
        Stereo more = noise(3000, 17);
        render(fx, more);
        for (int32 v = 0; v < FX_Ensemble::kVoiceCount; v++)
            EXPECT_LE(fx.getReaderDelay(v), float(fx.getLineLength() - 2) + 1e-3f) << value;
    }
}

TEST_F(FX_EnsembleTest, NewRateClearsTheLineAndKeepsTheParameters) {
    fx.setParameter(0, 1.0f);
    fx.setParameter(4, 0.3f);
    Stereo audio = noise(20000, 19);
    render(fx, audio);
    for (float rate : {kRate, 96000.0f}) {
        // The first pass repeats the current rate, where the line keeps its length but must still
        // be emptied. The second one also changes the length, to 0.05 x 96000 = 4800.
        fx.setSampleRate(rate);
        EXPECT_EQ(fx.getParameter(4), 0.3f);
        EXPECT_EQ(fx.getLineLength(), int32(0.05f * rate));
        Stereo silence(4000);
        render(fx, silence);
        EXPECT_TRUE(isSilent(silence)) << rate;
    }
}

} // namespace
