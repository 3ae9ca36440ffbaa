/*
 * Feeds the FX_HallRev reverb with noise, silence and single impulses and checks its pre-delay,
 * decay, mix and bypass on the rendered samples. The fixture gives it a rate and full Mix, so a
 * render holds no dry signal unless a test turns Mix down. render overwrites its buffer, so the
 * input is copied first where it is compared later. setSampleRate doubles as the reset: it empties
 * the lines and keeps the parameters, and tests that reuse the effect call it so that an old tail
 * can't reach the next measurement.
 */
#include "sampler/dsp/FX_HallRev.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace effecttest;

// The denormal offset leaves a floor of about -140 dB under a silent input.
constexpr float kOffsetFloor = 1e-5f;

class FX_HallRevTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.setSampleRate(kRate);
        // Full wet from the start. Parameters survive setSampleRate, so a test that resets the
        // effect that way doesn't have to set Mix again.
        fx.setParameter(0, 1.0f);
    }
    FX_HallRev fx;
};

TEST_F(FX_HallRevTest, ParameterTable) {
    FX_HallRev fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    // The two kKindHFDamp rows display the complement of their value: 0.75 reads as 25 % and 0 as
    // 100 %.
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},         {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Time", FX::kKindRate, 0.5f, "1.69 s"},     {3, "Pre Del", FX::kKindDepth, 0.5f, "100 ms"},
        {4, "HF Damp", FX::kKindHFDamp, 0.75f, "25 %"}, {5, "Low EQ", FX::kKindNone, 0.0f, "0 %"},
        {6, "Hi EQ", FX::kKindHFDamp, 0.0f, "100 %"},   {7, "", FX::kKindNone, 0.0f, "0 %"},
        {11, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    fresh.setParameter(2, 1.0f);
    fresh.setParameter(3, 1.0f);
    EXPECT_EQ(displayOf(fresh, 2), "10.00 s");
    EXPECT_EQ(displayOf(fresh, 3), "400 ms");
}

TEST_F(FX_HallRevTest, LeavesTheAudioAloneUntilItHasARate) {
    // Built apart from the fixture's effect, because SetUp has already given that one a rate.
    FX_HallRev fresh;
    EXPECT_FALSE(fresh.isReady());
    Stereo audio = noise(1000, 3);
    const Stereo input = audio;
    render(fresh, audio);
    // Exact equality: without a rate not even the denormal offset may be added. Mix is at its
    // default of 0.5 here, so a running reverb would change the samples.
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);
}

TEST_F(FX_HallRevTest, SilenceStaysSilent) {
    Stereo audio(size_t(kRate) * 3);
    render(fx, audio);
    EXPECT_TRUE(isSilent(flushed(audio, kOffsetFloor)));
    EXPECT_EQ(countSubnormals(audio), 0u);
}

TEST_F(FX_HallRevTest, ImpulseTailDecaysAndFollowsTime) {
    const size_t window = size_t(kRate) / 10;
    size_t previous = 0;
    for (float time : {0.0f, 0.5f, 1.0f}) {
        // Empties the lines before the next time is measured; otherwise the tail of the previous
        // round would add to this one.
        fx.setSampleRate(kRate);
        fx.setParameter(2, time);
        const Stereo tail = impulseResponse(fx, size_t(kRate) * 30);
        EXPECT_TRUE(allFinite(tail));
        EXPECT_LT(peakOf(tail), 1.0f);
        EXPECT_EQ(countSubnormals(tail), 0u);
        // Energy falls from second to second until it reaches the offset's floor (about 1e-9).
        for (size_t s = 1; s < 4; s++) {
            const double earlier = energy(tail, (s - 1) * size_t(kRate), s * size_t(kRate));
            if (earlier > 1e-6) {
                EXPECT_LT(energy(tail, s * size_t(kRate), (s + 1) * size_t(kRate)), earlier) << time;
            }
        }
        // 40 dB down takes longer the longer the time.
        const size_t decay = decayWindows(tail, window, 1e-4);
        EXPECT_GT(decay, previous) << time;
        EXPECT_LT(decay, tail.size() / window) << time;
        previous = decay;
    }
}

TEST_F(FX_HallRevTest, SumsTheInputsAndSpreadsTheTailOverBothSides) {
    Stereo fromLeft(20000), fromRight(20000);
    fromLeft.left[0] = 1.0f;
    fromRight.right[0] = 1.0f;
    // A second, equally fresh effect: the denormal offset's sign is part of the state.
    FX_HallRev other;
    other.setSampleRate(kRate);
    other.setParameter(0, 1.0f);
    render(fx, fromLeft);
    render(other, fromRight);
    // Equal up to the rounding of the dry part.
    EXPECT_LT(maxDifference(fromLeft, fromRight), 1e-6f);
    // The odd combs feed the left side, the even ones the right: the two sides differ.
    double difference = 0.0;
    // Summed over all frames, so the sides have to differ along the tail and not just in a
    // rounding error at one sample.
    for (size_t i = 0; i < fromLeft.size(); i++)
        difference += std::fabs(fromLeft.left[i] - fromLeft.right[i]);
    EXPECT_GT(difference, 1.0);
    EXPECT_GT(energy(fromLeft, 0, 20000), 0.0);
}

TEST_F(FX_HallRevTest, MixZeroPassesTheInputAndMixOneOnlyTheReverb) {
    Stereo audio = noise(20000, 5);
    const Stereo input = audio;
    fx.setParameter(0, 0.0f);
    render(fx, audio);
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);

    // With the whole pre-delay, nothing comes out before it: the dry impulse is gone.
    fx.setSampleRate(kRate);
    fx.setParameter(0, 1.0f);
    fx.setParameter(3, 0.5f);
    // At 0.5 the pre-delay is 4398 frames, so 8000 frames cover the gap and the start of the tail.
    // Frame 0 can then hold only the denormal offset, unless the dry impulse leaks through.
    const Stereo tail = impulseResponse(fx, 8000);
    EXPECT_LT(std::fabs(tail.left[0]), kOffsetFloor);
}

TEST_F(FX_HallRevTest, PreDelayStartsTheTail) {
    for (float preDel : {0.0f, 0.5f, 1.0f}) {
        fx.setSampleRate(kRate);
        fx.setParameter(3, preDel);
        // The control is squared: 0.5 gives 0.399 x 44100 x 0.25 = 4398 frames and 1 gives 17595,
        // both cut down to whole frames. The delay must stay strictly below the line's length.
        const int32 expected = int32(0.399f * kRate * preDel * preDel);
        EXPECT_EQ(fx.getPreDelay(), expected);
        ASSERT_LT(expected, fx.getPreDelayLength());
        const Stereo tail = impulseResponse(fx, size_t(expected) + 100);
        // The search limit of 1e-4 lies above the offset's floor of 1e-5, so the offset isn't
        // taken for the tail. If no sample reaches it, first stops at the buffer's end and the
        // comparison fails.
        size_t first = 0;
        while (first < tail.size() && std::fabs(tail.left[first]) < 1e-4f && std::fabs(tail.right[first]) < 1e-4f)
            first++;
        EXPECT_EQ(first, size_t(expected)) << preDel;
    }
}

TEST_F(FX_HallRevTest, BlockSizeDoesNotChangeTheSound) {
    const Stereo reference = [&] {
        Stereo audio = noise(30000, 9);
        render(fx, audio, 256);
        return audio;
    }();
    for (int32 block : {1, 37, 4096}) {
        // Brings the effect back to the state in which the reference was rendered, so the block
        // size is the only thing that differs.
        fx.setSampleRate(kRate);
        Stereo audio = noise(30000, 9);
        render(fx, audio, block);
        for (size_t i = 0; i < audio.size(); i++) {
            ASSERT_NEAR(audio.left[i], reference.left[i], 1e-5f) << block << " " << i;
            ASSERT_NEAR(audio.right[i], reference.right[i], 1e-5f) << block << " " << i;
        }
    }
}

TEST_F(FX_HallRevTest, ParameterChangesWhileRunningStayBounded) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // 20 s are 882000 frames, which leaves a last block of 80 after the blocks of 128; the min in
    // the process call keeps it inside the buffer.
    Stereo audio = noise(size_t(kRate) * 20, 13);
    for (size_t start = 0; start < audio.size(); start += 128) {
        for (int32 i = 0; i < FX::kParameterCount; i++)
            if (unit(rng) < 0.2f) fx.setParameter(i, unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(128, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    EXPECT_LT(peakOf(audio), 8.0f);
}

TEST_F(FX_HallRevTest, NewRateClearsTheTailAndKeepsTheParameters) {
    fx.setParameter(2, 1.0f);
    fx.setParameter(4, 0.3f);
    Stereo audio = noise(20000, 17);
    render(fx, audio);
    // The first rate equals the current one, so the tail has to be cleared even when the rate
    // doesn't change.
    for (float rate : {kRate, 48000.0f}) {
        fx.setSampleRate(rate);
        EXPECT_EQ(fx.getParameter(2), 1.0f);
        EXPECT_EQ(fx.getParameter(4), 0.3f);
        EXPECT_EQ(fx.getLineLength(), int32(0.1f * rate));
        Stereo silence{size_t(rate)};
        render(fx, silence);
        EXPECT_TRUE(isSilent(flushed(silence, kOffsetFloor))) << rate;
    }
}

TEST_F(FX_HallRevTest, UnsupportedRatesBypass) {
    // 100 and 1e9 are positive and finite but still refused, so the effect checks a range and not
    // only the sign.
    for (float rate : {0.0f, -44100.0f, 100.0f, 1e9f}) {
        fx.setSampleRate(rate);
        EXPECT_FALSE(fx.isReady()) << rate;
        Stereo audio = noise(512, 19);
        const Stereo input = audio;
        render(fx, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
    }
    // A refused rate must not be final: the next supported one makes the effect ready again.
    fx.setSampleRate(kRate);
    EXPECT_TRUE(fx.isReady());
}

} // namespace
