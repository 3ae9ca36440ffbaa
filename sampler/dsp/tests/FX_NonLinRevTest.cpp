/*
 * Tests a gated stereo reverb through its output: noise, impulses or silence are rendered in place
 * and the result is measured, mostly against exact zeros or a copy of the input. The fixture gives
 * the effect a rate and Mix 1, so what comes out is the wet path alone and a dead tail reads as
 * exactly 0. Setting the rate clears the tail and keeps the parameters, so tests also call it as a
 * reset between renders. Time fixes the gate length, from which the tail tests take their
 * measuring windows.
 */
#include "sampler/dsp/FX_NonLinRev.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace effecttest;

class FX_NonLinRevTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.setSampleRate(kRate);
        // The dry gain is 1 - Mix squared, so at Mix 1 an impulse shows only its tail.
        fx.setParameter(0, 1.0f);
    }
    FX_NonLinRev fx;
};

// The frame after the last one that is not exactly zero; 0 for silence.
size_t tailEnd(const Stereo& audio) {
    // The scan covers the whole buffer and does not stop at a zero, since a tail may cross zero
    // and go on. A sample in either channel counts.
    size_t end = 0;
    for (size_t i = 0; i < audio.size(); i++)
        if (audio.left[i] != 0.0f || audio.right[i] != 0.0f) end = i + 1;
    return end;
}

TEST_F(FX_NonLinRevTest, ParameterTable) {
    FX_NonLinRev fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    // Time is shown as 0.45 v + 0.05 seconds: the default 0.5 gives 0.275, rounded to 0.28. High
    // EQ runs the other way round, so 0.75 reads as 25 %.
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},         {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Time", FX::kKindRate, 0.5f, "0.28 s"},     {3, "Low EQ", FX::kKindDepth, 0.5f, "50 %"},
        {4, "High EQ", FX::kKindHFDamp, 0.75f, "25 %"}, {9, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    fresh.setParameter(2, 0.0f);
    EXPECT_EQ(displayOf(fresh, 2), "0.05 s");
    fresh.setParameter(2, 1.0f);
    EXPECT_EQ(displayOf(fresh, 2), "0.50 s");
}

TEST_F(FX_NonLinRevTest, GateLengthFollowsTime) {
    struct Case {
        float time;
        int32 multiplier;
        int32 length;
    };
    // F = int((0.45 v + 0.05) x 44100 / 2520), at least 1, made even from 6 up.
    const Case cases[] = {{0.0f, 1, 2520}, {0.5f, 4, 10080}, {0.8f, 7, 15120}, {1.0f, 8, 20160}};
    for (const Case& c : cases) {
        fx.setParameter(2, c.time);
        // Time 0.8 gives 0.41 x 17.5 = 7.175: the multiplier reads 7, but the length is built from
        // 6, so 6 x 2520 = 15120. Time 0 gives 0.875, cut to 0 and raised to 1.
        EXPECT_EQ(fx.getGateMultiplier(), c.multiplier) << c.time;
        EXPECT_EQ(fx.getGateLength(), c.length) << c.time;
    }
}

TEST_F(FX_NonLinRevTest, LeavesTheAudioAloneUntilItHasARate) {
    FX_NonLinRev fresh;
    EXPECT_FALSE(fresh.isReady());
    Stereo audio = noise(1000, 3);
    const Stereo input = audio;
    render(fresh, audio);
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);
}

TEST_F(FX_NonLinRevTest, SilenceStaysExactlySilent) {
    Stereo audio(size_t(kRate) * 2);
    render(fx, audio);
    // The check is for exact zeros, so the denormal offset kept in the state must not reach the
    // output.
    EXPECT_TRUE(isSilent(audio));
}

TEST_F(FX_NonLinRevTest, ImpulseTailEndsExactlyAndFollowsTime) {
    size_t previous = 0;
    for (float time : {0.0f, 0.5f, 1.0f}) {
        // Resets the effect, so the tail of the previous Time cannot add to this one.
        fx.setSampleRate(kRate);
        fx.setParameter(2, time);
        // Ten seconds is far beyond the longest gate, 20160 frames or about 0.46 s, so a gate that
        // reopened later would show.
        const Stereo tail = impulseResponse(fx, size_t(kRate) * 10);
        EXPECT_TRUE(allFinite(tail));
        EXPECT_LT(peakOf(tail), 1.0f);
        EXPECT_EQ(countSubnormals(tail), 0u);
        // The gate closes for good: after its length plus the diffuser's own decay, every sample
        // is exactly zero, seconds on.
        const size_t end = tailEnd(tail);
        EXPECT_GT(end, size_t(fx.getGateLength())) << time;
        EXPECT_LT(end, size_t(fx.getGateLength()) + size_t(kRate)) << time;
        EXPECT_GT(end, previous) << time;
        previous = end;
    }
}

TEST_F(FX_NonLinRevTest, TailIsFlatWhileTheGateIsOpen) {
    // A gated tail does not fade: the second half of the gate holds about as much energy as the
    // first (a decaying reverb would have lost most of it).
    fx.setParameter(2, 1.0f);
    const Stereo tail = impulseResponse(fx, size_t(kRate));
    // With a gate of 20160 frames the windows are 2000 to 10080, 10080 to 19160 and, after
    // closing, 30160 to 40160. The last one still fits in the one second rendered.
    const size_t gate = size_t(fx.getGateLength());
    const double first = energy(tail, 2000, gate / 2);
    const double second = energy(tail, gate / 2, gate - 1000);
    EXPECT_GT(second, 0.2 * first);
    // ... and drops once it closes.
    EXPECT_LT(energy(tail, gate + 10000, gate + 20000), 0.01 * second);
}

TEST_F(FX_NonLinRevTest, StereoSidesDifferAndInputsAreSummed) {
    Stereo fromLeft(30000), fromRight(30000);
    fromLeft.left[0] = 1.0f;
    fromRight.right[0] = 1.0f;
    // A second, equally fresh effect: the denormal offset's sign is part of the state.
    FX_NonLinRev other;
    other.setSampleRate(kRate);
    other.setParameter(0, 1.0f);
    render(fx, fromLeft);
    render(other, fromRight);
    // The outputs match bit for bit only if the reverb is fed from both inputs with equal weight.
    EXPECT_EQ(fromLeft.left, fromRight.left);
    EXPECT_EQ(fromLeft.right, fromRight.right);
    double difference = 0.0;
    for (size_t i = 0; i < fromLeft.size(); i++)
        difference += std::fabs(fromLeft.left[i] - fromLeft.right[i]);
    EXPECT_GT(difference, 0.1);
}

TEST_F(FX_NonLinRevTest, MixSetsDryAndWetGains) {
    const Stereo input = noise(20000, 5);
    // Mix 1: wet only, at 0.2.
    Stereo wetOnly = input;
    render(fx, wetOnly);
    // Mix 0.5: dry at 1 - 0.25, wet at 0.2 x 0.25.
    fx.setSampleRate(kRate);
    fx.setParameter(0, 0.5f);
    Stereo half = input;
    render(fx, half);
    // Both renders start from a cleared state, so they share one wet signal. wetOnly already
    // carries the 0.2, which leaves a factor of 0.25 here.
    for (size_t i = 0; i < input.size(); i++) {
        ASSERT_NEAR(half.left[i], 0.75f * input.left[i] + 0.25f * wetOnly.left[i], 1e-5f) << i;
        ASSERT_NEAR(half.right[i], 0.75f * input.right[i] + 0.25f * wetOnly.right[i], 1e-5f) << i;
    }
    // Mix 0: the input unchanged.
    fx.setSampleRate(kRate);
    fx.setParameter(0, 0.0f);
    Stereo dry = input;
    render(fx, dry);
    EXPECT_EQ(dry.left, input.left);
    EXPECT_EQ(dry.right, input.right);
}

TEST_F(FX_NonLinRevTest, BlockSizeDoesNotChangeTheSound) {
    Stereo reference = noise(30000, 9);
    render(fx, reference, 256);
    // 37 and 4096 do not divide the gate length of 10080 frames at the default Time, so gate and
    // block edges fall apart.
    for (int32 block : {1, 37, 4096}) {
        fx.setSampleRate(kRate);
        Stereo audio = noise(30000, 9);
        render(fx, audio, block);
        EXPECT_EQ(audio.left, reference.left) << block;
        EXPECT_EQ(audio.right, reference.right) << block;
    }
}

TEST_F(FX_NonLinRevTest, TimeChangeCutsTheTailAtTheNextBlock) {
    Stereo audio = noise(4096, 21);
    render(fx, audio);
    // The multiplier goes from 4 to 6. Only 4096 of the old gate's 10080 frames have run, so
    // without the cut the tail would still sound in the next render.
    fx.setParameter(2, 0.7f);
    Stereo silence(4096);
    render(fx, silence);
    EXPECT_TRUE(isSilent(silence));
}

TEST_F(FX_NonLinRevTest, ParameterChangesWhileRunningStayBounded) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 10, 13);
    for (size_t start = 0; start < audio.size(); start += 128) {
        for (int32 i = 0; i < FX::kParameterCount; i++)
            if (unit(rng) < 0.05f) fx.setParameter(i, unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(128, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    EXPECT_LT(peakOf(audio), 8.0f);
    // Loud input leaves nothing behind either.
    Stereo silence(size_t(kRate) * 2);
    render(fx, silence);
    EXPECT_TRUE(isSilent(slice(silence, size_t(kRate), silence.size())));
}

TEST_F(FX_NonLinRevTest, NewRateClearsTheTailAndKeepsTheParameters) {
    // The longest gate outlasts the 20000 frames of noise, so a tail is still sounding when the
    // rate is set.
    fx.setParameter(2, 1.0f);
    Stereo audio = noise(20000, 17);
    render(fx, audio);
    for (float rate : {kRate, 48000.0f}) {
        fx.setSampleRate(rate);
        EXPECT_EQ(fx.getParameter(2), 1.0f);
        Stereo silence(4096);
        render(fx, silence);
        EXPECT_TRUE(isSilent(silence)) << rate;
    }
}

TEST_F(FX_NonLinRevTest, UnsupportedRatesBypass) {
    for (float rate : {0.0f, 1000.0f, 1e9f}) {
        fx.setSampleRate(rate);
        EXPECT_FALSE(fx.isReady()) << rate;
        Stereo audio = noise(512, 19);
        const Stereo input = audio;
        render(fx, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
    }
    // A refused rate is not final: the next supported one makes the effect ready again.
    fx.setSampleRate(kRate);
    EXPECT_TRUE(fx.isReady());
}

} // namespace
