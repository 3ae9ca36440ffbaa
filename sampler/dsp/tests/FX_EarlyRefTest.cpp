/*
 * Checks the early reflection effect through its parameter table, its five stage delays and the
 * tail it leaves after impulses, noise and silence. No reference output exists here: the tests
 * instead rely on properties such as a tail that lengthens with Time, equal output for an impulse
 * on either side, and a bounded peak. The fixture sets a rate and full Mix. Until a supported rate
 * is set the effect is not ready and passes audio through, and setting a rate again empties the
 * lines but keeps the parameters.
 */
#include "sampler/dsp/FX_EarlyRef.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace effecttest;

// The denormal offset leaves a floor of about -120 dB under a silent input.
constexpr float kOffsetFloor = 1e-5f;

class FX_EarlyRefTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.setSampleRate(kRate);
        fx.setParameter(0, 1.0f);
    }
    FX_EarlyRef fx;
};

TEST_F(FX_EarlyRefTest, ParameterTable) {
    FX_EarlyRef fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    // High EQ reads backwards, so the stored 0.75 is displayed as 1 - 0.75 = 25 %.
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},         {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Time", FX::kKindRate, 0.5f, "62 ms"},      {3, "Low EQ", FX::kKindDepth, 0.5f, "50 %"},
        {4, "High EQ", FX::kKindHFDamp, 0.75f, "25 %"}, {5, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    // Both Time readings fit a square law: 250 x 0.5 x 0.5 = 62.5, shown as 62, and 250 at the
    // top.
    fresh.setParameter(2, 1.0f);
    EXPECT_EQ(displayOf(fresh, 2), "250 ms");
}

TEST_F(FX_EarlyRefTest, StageDelaysFollowTime) {
    int32 delays[FX_EarlyRef::kStageCount];
    fx.setParameter(2, 0.0f);
    fx.getStageDelays(delays);
    // At Time 0 the base length d is just its fixed part of 10 samples. The fourth stage uses d in
    // full and the others a share of it, so no stage falls to a zero delay.
    const int32 shortest[] = {3, 2, 7, 10, 9};
    for (int32 i = 0; i < FX_EarlyRef::kStageCount; i++)
        EXPECT_EQ(delays[i], shortest[i]) << i;
    // d = floor(0.025 x 44100) + 10 = 1112 at the longest.
    fx.setParameter(2, 1.0f);
    fx.getStageDelays(delays);
    const int32 longest[] = {416, 313, 812, 1112, 1015};
    for (int32 i = 0; i < FX_EarlyRef::kStageCount; i++)
        EXPECT_EQ(delays[i], longest[i]) << i;
}

TEST_F(FX_EarlyRefTest, LeavesTheAudioAloneUntilItHasARate) {
    FX_EarlyRef fresh;
    EXPECT_FALSE(fresh.isReady());
    Stereo audio = noise(1000, 3);
    const Stereo input = audio;
    render(fresh, audio);
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);
}

TEST_F(FX_EarlyRefTest, SilenceStaysSilent) {
    Stereo audio(size_t(kRate) * 3);
    render(fx, audio);
    EXPECT_TRUE(isSilent(flushed(audio, kOffsetFloor)));
    EXPECT_EQ(countSubnormals(audio), 0u);
}

TEST_F(FX_EarlyRefTest, ImpulseTailDecaysAndFollowsTime) {
    // At 44100 this is a window of 10 ms.
    const size_t window = 441;
    size_t previous = 0;
    for (float time : {0.0f, 0.5f, 1.0f}) {
        // This drops the tail of the previous Time, which would otherwise add to the decay
        // measured next.
        fx.setSampleRate(kRate);
        fx.setParameter(2, time);
        const Stereo tail = impulseResponse(fx, size_t(kRate) * 2);
        EXPECT_TRUE(allFinite(tail));
        EXPECT_LT(peakOf(tail), 1.0f);
        EXPECT_EQ(countSubnormals(tail), 0u);
        const size_t decay = decayWindows(tail, window, 1e-4);
        // The times are visited in rising order, so each count has to beat the one before it. It
        // must also stay below 88200 / 441 = 200, the number of windows rendered.
        EXPECT_GT(decay, previous) << time;
        EXPECT_LT(decay, tail.size() / window) << time;
        // The last second is down at the floor.
        EXPECT_TRUE(isSilent(flushed(slice(tail, size_t(kRate), tail.size()), kOffsetFloor))) << time;
        previous = decay;
    }
}

TEST_F(FX_EarlyRefTest, SumsTheInputsAndSpreadsTheTailOverBothSides) {
    Stereo fromLeft(10000), fromRight(10000);
    fromLeft.left[0] = 1.0f;
    fromRight.right[0] = 1.0f;
    // A second, equally fresh effect: the denormal offset's sign is part of the state.
    FX_EarlyRef other;
    other.setSampleRate(kRate);
    other.setParameter(0, 1.0f);
    render(fx, fromLeft);
    render(other, fromRight);
    // Equal up to the rounding of the dry part.
    EXPECT_LT(maxDifference(fromLeft, fromRight), 1e-6f);
    // Absolute differences are added up so that deviations of opposite sign cannot cancel.
    double difference = 0.0;
    for (size_t i = 0; i < fromLeft.size(); i++)
        difference += std::fabs(fromLeft.left[i] - fromLeft.right[i]);
    EXPECT_GT(difference, 0.1);
}

TEST_F(FX_EarlyRefTest, MixZeroPassesTheInput) {
    Stereo audio = noise(20000, 5);
    const Stereo input = audio;
    fx.setParameter(0, 0.0f);
    render(fx, audio);
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);
}

TEST_F(FX_EarlyRefTest, ParameterChangesWhileRunningStayBounded) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 10, 13);
    // The parameters move between blocks while the tail is still sounding, so the stage delays
    // jump over a filled line. The 441000 frames do not divide by 128, and the last block holds
    // the remaining 40.
    for (size_t start = 0; start < audio.size(); start += 128) {
        for (int32 i = 0; i < FX::kParameterCount; i++)
            if (unit(rng) < 0.2f) fx.setParameter(i, unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(128, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    EXPECT_LT(peakOf(audio), 8.0f);
}

TEST_F(FX_EarlyRefTest, NewRateClearsTheTailAndKeepsTheParameters) {
    fx.setParameter(2, 1.0f);
    Stereo audio = noise(20000, 17);
    render(fx, audio);
    // The rate is the same as before, yet setting it must still clear the lines. Time is at its
    // maximum to make leftovers last longest.
    fx.setSampleRate(kRate);
    EXPECT_EQ(fx.getParameter(2), 1.0f);
    Stereo silence(size_t(kRate) / 2);
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, kOffsetFloor)));
}

TEST_F(FX_EarlyRefTest, UnsupportedRatesBypass) {
    // Zero and 100 are refused as too low and 1e9 as too high. A refused rate has to take the
    // effect out of use even though it was ready before.
    for (float rate : {0.0f, 100.0f, 1e9f}) {
        fx.setSampleRate(rate);
        EXPECT_FALSE(fx.isReady()) << rate;
        Stereo audio = noise(512, 19);
        const Stereo input = audio;
        render(fx, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
    }
    // The same object must recover from the refused rates. Its line then holds 0.2 s, which is 0.2
    // x 96000 = 19200 samples.
    fx.setSampleRate(96000.0f);
    EXPECT_TRUE(fx.isReady());
    EXPECT_EQ(fx.getLineLength(), 19200);
}

} // namespace
