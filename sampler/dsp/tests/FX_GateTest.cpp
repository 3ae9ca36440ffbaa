#include "sampler/dsp/FX_Gate.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace effecttest;

// A square wave of the given level on both sides over frames [begin, end).
void fill(Stereo& audio, size_t begin, size_t end, float level) {
    for (size_t i = begin; i < std::min(end, audio.size()); i++)
        audio.left[i] = audio.right[i] = (i & 1) ? -level : level;
}

double threshold(double v) {
    return std::exp(4.6 * v - 4.6);
}

class FX_GateTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }

    // The gain of every frame, from a render whose input never is 0.
    static std::vector<double> gains(const Stereo& output, const Stereo& input) {
        std::vector<double> g(output.size());
        for (size_t i = 0; i < g.size(); i++)
            g[i] = output.left[i] / input.left[i];
        return g;
    }

    FX_Gate fx;
};

TEST_F(FX_GateTest, ParameterTable) {
    FX_Gate fresh;
    struct Row {
        int32 index;
        const char* name;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Output", 0.5f, "+0.0 dB"}, {1, "", 0.0f, "0 %"},       {2, "Thresh", 0.5f, "-20.0 dB"},
        {3, "Range", 0.5f, "50 %"},     {4, "Attack", 0.0f, "0 %"}, {5, "Release", 0.0f, "0 %"},
        {6, "", 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    EXPECT_EQ(fresh.getParameterKind(1), FX::kKindNone);
    EXPECT_EQ(fresh.getHoldLength(), 2205);
    fresh.setParameter(2, 0.0f);
    EXPECT_EQ(displayOf(fresh, 2), "-40.0 dB");
    fresh.setParameter(2, 1.0f);
    EXPECT_EQ(displayOf(fresh, 2), "+0.0 dB");
    fresh.setSampleRate(48000.0f);
    EXPECT_EQ(fresh.getHoldLength(), 2400);
}

TEST_F(FX_GateTest, HoldsOpenFor50MillisecondsAfterTheLevelFalls) {
    // A burst far above the threshold, then a steady probe far below 70 % of it.
    const float probe = 0.001f;
    Stereo audio(12000);
    fill(audio, 0, 2000, 0.5f);
    fill(audio, 2000, audio.size(), probe);
    const Stereo input = audio;
    render(fx, audio);

    // The follower falls from the burst by the release factor each frame; find where it passes
    // under 70 % of the threshold, as the gate computes it.
    const float release = 1.0f - std::exp(-(1.0f / kRate) * std::exp(7.0f));
    const float fall = 1.0f - 0.2f * release;
    const float lowThr = 0.7f * std::exp(4.6f * 0.5f - 4.6f);
    // The burst's last frame, odd, lets the follower fall once from the level.
    float env = 0.5f * fall;
    size_t below = 2000;
    while (true) {
        env = env * fall;
        if (env < lowThr) break;
        below++;
    }
    const std::vector<double> g = gains(audio, input);
    // Open (the gain only rises or stays) through the 2204 frames after the first frame below,
    // closing on the 2205th.
    for (size_t i = 1500; i < below + 2204; i++)
        ASSERT_GE(g[i], g[i - 1] * (1.0 - 1e-6)) << i - below;
    EXPECT_NEAR(g[below + 2203], 1.0, 1e-5);
    EXPECT_LT(g[below + 2204], 0.99);
    // Then it settles on the closed gain, open x (1 - range).
    EXPECT_NEAR(g.back(), 0.5, 1e-4);
}

TEST_F(FX_GateTest, BetweenSeventyPercentAndTheThresholdTheStateStays) {
    const float level = float(0.85 * threshold(0.5));
    // Closed: a fresh gate never opens on it.
    Stereo closed{size_t(kRate)};
    fill(closed, 0, closed.size(), level);
    const Stereo input = closed;
    render(fx, closed);
    const std::vector<double> gc = gains(closed, input);
    EXPECT_LE(*std::max_element(gc.begin(), gc.end()), 0.5 + 1e-6);

    // Open: after a burst it stays open for a second, far past the hold time.
    fx.setSampleRate(kRate);
    Stereo open(size_t(kRate) + 1000);
    fill(open, 0, 1000, 0.5f);
    fill(open, 1000, open.size(), level);
    const Stereo openInput = open;
    render(fx, open);
    const std::vector<double> go = gains(open, openInput);
    for (size_t i = 1000; i < go.size(); i++)
        ASSERT_NEAR(go[i], 1.0, 1e-5) << i;
}

TEST_F(FX_GateTest, OpensWithTheAttackTowardsTheOutputGain) {
    fx.setParameter(0, 0.75f);
    fx.setParameter(4, 0.4f);
    Stereo audio(3000);
    fill(audio, 0, audio.size(), 0.3f);
    const Stereo input = audio;
    render(fx, audio);
    const double open = std::exp(4.6 * 0.75 - 2.3);
    const double attack = 1.0 - std::exp(-std::exp(8.0 - 7.0 * 0.4) / kRate);
    double g = 0.0;
    const std::vector<double> measured = gains(audio, input);
    for (size_t i = 0; i < audio.size(); i++) {
        g += (open - g) * attack;
        ASSERT_NEAR(measured[i], g, 1e-4 * open) << i;
    }
}

TEST_F(FX_GateTest, FullRangeClosesToAlmostNothingButNotZero) {
    fx.setParameter(3, 1.0f);
    Stereo audio(size_t(kRate) * 2);
    fill(audio, 0, audio.size(), 0.001f);
    const Stereo input = audio;
    render(fx, audio);
    const double g = audio.left.back() / input.left.back();
    EXPECT_GT(g, 0.0);
    EXPECT_NEAR(g, 1e-10, 1e-11);
}

TEST_F(FX_GateTest, SilenceStaysSilent) {
    Stereo audio(size_t(kRate) * 2);
    fill(audio, 0, 2000, 0.8f);
    fill(audio, 2000, audio.size(), 0.0f);
    render(fx, audio);
    EXPECT_TRUE(isSilent(slice(audio, 2000, audio.size())));
}

TEST_F(FX_GateTest, ExtremeAndChangingParametersStayBounded) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 4, 22, 1.0f);
    for (size_t start = 0; start < audio.size(); start += 64) {
        for (int32 i = 0; i < 6; i++)
            if (unit(rng) < 0.2f) fx.setParameter(i, unit(rng) < 0.3f ? float(rng() & 1) : unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(64, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    EXPECT_LE(peakOf(audio), std::exp(2.3f) * 1.0001f);
}

TEST_F(FX_GateTest, NewRateClosesTheGateAndKeepsTheParameters) {
    fx.setParameter(3, 1.0f);
    Stereo loud(3000);
    fill(loud, 0, loud.size(), 0.5f);
    render(fx, loud);
    fx.setSampleRate(kRate);
    EXPECT_EQ(fx.getParameter(3), 1.0f);
    // The gain starts again from 0 and the hold is gone: a quiet probe stays shut.
    Stereo probe(100);
    fill(probe, 0, probe.size(), 0.001f);
    render(fx, probe);
    EXPECT_LT(peakOf(probe), 1e-12f);
}

TEST_F(FX_GateTest, RatesThatAreNoNumberLeaveTheAudioAlone) {
    for (float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        fx.setSampleRate(rate);
        EXPECT_FALSE(fx.isActive()) << rate;
        Stereo audio = noise(512, 19, 1.0f);
        const Stereo input = audio;
        render(fx, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
    }
    fx.setSampleRate(kRate);
    EXPECT_TRUE(fx.isActive());
    EXPECT_EQ(fx.getHoldLength(), 2205);
}

} // namespace
