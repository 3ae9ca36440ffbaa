#include "sampler/dsp/FX_MultiBand.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace effecttest;

// The denormal offset, carried through gains of a few, leaves a floor far under -80 dB.
constexpr float kOffsetFloor = 1e-5f;

Stereo sine(size_t frames, double hz, float level, double rate = kRate) {
    Stereo audio(frames);
    for (size_t i = 0; i < frames; i++)
        audio.left[i] = audio.right[i] = level * float(std::sin(2.0 * M_PI * hz * double(i) / rate));
    return audio;
}

class FX_MultiBandTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }

    // Fixed band gains: no drive, so no band is compressed; A = 2 at "Output" 0.5.
    void setBands(float lohi, float mid) {
        fx.setParameter(2, 0.0f);
        fx.setParameter(3, lohi);
        fx.setParameter(4, mid);
    }

    // Energy of the settled second half of a sine's render, relative to the input's.
    double sineGain(double hz) {
        fx.setSampleRate(kRate);
        Stereo audio = sine(20000, hz, 0.25f);
        const Stereo input = audio;
        render(fx, audio);
        return std::sqrt(energy(audio, 10000, 20000) / energy(input, 10000, 20000));
    }

    FX_MultiBand fx;
};

TEST_F(FX_MultiBandTest, ParameterTable) {
    FX_MultiBand fresh;
    struct Row {
        int32 index;
        const char* name;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Output", 0.5f, "+0.0 dB"}, {1, "", 0.0f, "0 %"},    {2, "Drive", 0.5f, "+15.0 dB"},
        {3, "Lo/Hi", 0.5f, "50 : 50"},  {4, "Mid", 0.0f, "0 %"}, {5, "Attack", 0.0f, "0 %"},
        {6, "Release", 0.0f, "0 %"},    {7, "", 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    EXPECT_EQ(fresh.getParameterKind(1), FX::kKindNone);
    const struct {
        float value;
        const char* display;
    } lohi[] = {{0.0f, "100 : 0"}, {0.25f, "75 : 25"}, {1.0f, "0 : 100"}, {0.333f, "67 : 33"}};
    for (const auto& t : lohi) {
        fresh.setParameter(3, t.value);
        EXPECT_EQ(displayOf(fresh, 3), t.display) << t.value;
    }
}

TEST_F(FX_MultiBandTest, EqualBandGainsRebuildTheInput) {
    // Lo/Hi 0.5 and Mid 1 give every band the gain A / 2 = 1: high + mid + low is the input.
    setBands(0.5f, 1.0f);
    Stereo audio = noise(20000, 4);
    const Stereo input = audio;
    render(fx, audio);
    EXPECT_LT(maxDifference(audio, input), 1e-6f);
}

TEST_F(FX_MultiBandTest, LoHiAndMidWeighTheBands) {
    // Lo/Hi 0: only the low band, which passes a steady level at A = 2 and no treble.
    setBands(0.0f, 0.0f);
    EXPECT_LT(sineGain(15000.0), 5e-3); // over 40 dB down
    EXPECT_NEAR(sineGain(5.0), 2.0, 0.05);
    // Lo/Hi 1: only the high band, which passes treble and no steady level.
    setBands(1.0f, 0.0f);
    EXPECT_GT(sineGain(15000.0), 1.0);
    EXPECT_LT(sineGain(5.0), 0.05);
    // Mid 0 takes out the middle band (between the two splits) that Mid 1 restores.
    setBands(0.5f, 0.0f);
    const double without = sineGain(1000.0);
    setBands(0.5f, 1.0f);
    const double with = sineGain(1000.0);
    EXPECT_NEAR(with, 1.0, 1e-3);
    EXPECT_LT(without, 0.5 * with);
}

TEST_F(FX_MultiBandTest, EachBandFollowsItsOwnStaticCurve) {
    // A steady level lies in the low band alone: its follower settles on both channels' sum.
    for (float drive : {0.3f, 0.7f, 1.0f}) {
        for (float level : {0.02f, 0.2f, 0.8f}) {
            fx.setSampleRate(kRate);
            fx.setParameter(2, drive);
            fx.setParameter(0, 0.4f);
            fx.setParameter(3, 0.3f);
            Stereo audio(30000);
            std::fill(audio.left.begin(), audio.left.end(), level);
            std::fill(audio.right.begin(), audio.right.end(), level);
            render(fx, audio);
            const double sensitivity = 30.0 * drive * drive * drive;
            const double a = 2.0 * std::exp(4.6 * 0.4 + 2.4 * drive - 2.3);
            const double lowGain = a - a * 0.3;
            const double expected = level * lowGain / (2.0 * level * sensitivity + 1.0);
            EXPECT_NEAR(audio.left.back(), expected, 1e-4 * expected) << drive << " " << level;
            EXPECT_EQ(audio.left.back(), audio.right.back());
        }
    }
}

TEST_F(FX_MultiBandTest, SilenceStaysAtTheFloor) {
    Stereo loud = noise(5000, 8, 1.0f);
    render(fx, loud);
    Stereo audio(size_t(kRate) * 2);
    render(fx, audio);
    EXPECT_TRUE(isSilent(flushed(slice(audio, size_t(kRate), audio.size()), kOffsetFloor)));
    EXPECT_EQ(countSubnormals(audio), 0u);
}

TEST_F(FX_MultiBandTest, ExtremeAndChangingParametersStayBounded) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 4, 32, 1.0f);
    for (size_t start = 0; start < audio.size(); start += 64) {
        for (int32 i = 0; i < 7; i++)
            if (unit(rng) < 0.2f) fx.setParameter(i, unit(rng) < 0.3f ? float(rng() & 1) : unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(64, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    // The largest band gain, 2 e^4.7, on bands that are never more than twice the input.
    EXPECT_LT(peakOf(audio), 2.0f * 2.0f * std::exp(4.7f) * 2.0f);
}

TEST_F(FX_MultiBandTest, LowRatesRunAsTenKilohertz) {
    FX_MultiBand other;
    fx.setSampleRate(8000.0f);
    other.setSampleRate(10000.0f);
    EXPECT_EQ(fx.getSampleRate(), 10000.0f);
    EXPECT_EQ(fx.getInvSampleRate(), 1.0f / 10000.0f);
    fx.setParameter(5, 0.3f);
    other.setParameter(5, 0.3f);
    Stereo a = noise(8000, 12);
    Stereo b = a;
    render(fx, a);
    render(other, b);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    EXPECT_TRUE(allFinite(a));
    EXPECT_LT(peakOf(a), 20.0f);
    fx.setSampleRate(0.0f);
    EXPECT_EQ(fx.getSampleRate(), 10000.0f);
    EXPECT_TRUE(fx.isActive());
}

TEST_F(FX_MultiBandTest, NewRateClearsTheBandsAndKeepsTheParameters) {
    setBands(0.5f, 1.0f);
    Stereo loud = noise(5000, 14, 1.0f);
    render(fx, loud);
    fx.setSampleRate(kRate);
    EXPECT_EQ(fx.getParameter(4), 1.0f);
    // Cleared splits rebuild an impulse at once, with no leftover of the noise.
    Stereo audio(2000);
    audio.left[0] = 1.0f;
    const Stereo input = audio;
    render(fx, audio);
    EXPECT_LT(maxDifference(audio, input), 1e-6f);
}

TEST_F(FX_MultiBandTest, RatesThatAreNoNumberLeaveTheAudioAlone) {
    for (float rate : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        fx.setSampleRate(rate);
        EXPECT_FALSE(fx.isActive()) << rate;
        Stereo audio = noise(512, 19);
        const Stereo input = audio;
        render(fx, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
    }
    fx.setSampleRate(kRate);
    EXPECT_TRUE(fx.isActive());
}

} // namespace
