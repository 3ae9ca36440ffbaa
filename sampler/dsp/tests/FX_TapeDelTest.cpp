/*
 * Checks a tape echo with four playback heads, feedback, tempo sync and an optional wandering
 * speed. The fixture sets the mix fully wet and the feedback to zero, so outputs hold echoes
 * without the dry signal until a case turns the feedback up. Head positions are fractions of one
 * common delay length, and most cases send impulses and look for echoes at those positions.
 * Setting the rate again empties the tape between runs and keeps the parameters.
 */
#include "sampler/dsp/FX_TapeDel.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace effecttest;

constexpr float kOffsetFloor = 1e-5f;
constexpr float kTolerance = 1e-6f;

class FX_TapeDelTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.setSampleRate(kRate);
        fx.setParameter(0, 1.0f);
        fx.setParameter(3, 0.0f);
    }
    // The record low-pass coefficient at "Vintage" 0.
    static float recordCoefficient() { return 1.0f - std::exp(-57000.0f / kRate); }

    FX_TapeDel fx;
};

TEST_F(FX_TapeDelTest, ParameterTable) {
    FX_TapeDel fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    // The delay text is 2.95 v^2 + 0.05 seconds, 0.7875 at 0.5. Heads show 0.875 v + 0.125, so a
    // head at zero still stands at an eighth of the delay.
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},        {1, "Sync", FX::kKindSync, 0.0f, "OFF"},
        {2, "Delay", FX::kKindDelay, 0.5f, "0.788 s"}, {3, "Feedback", FX::kKindFeedback, 0.5f, "50 %"},
        {4, "Vintage", FX::kKindNone, 0.0f, "0 %"},    {5, "Head 1", FX::kKindNone, 0.0f, "12.5 %"},
        {6, "Head 2", FX::kKindNone, 0.0f, "12.5 %"},  {7, "Head 3", FX::kKindNone, 0.0f, "12.5 %"},
        {8, "Head 4", FX::kKindNone, 0.0f, "12.5 %"},  {9, "Pan 3+4", FX::kKindNone, 0.0f, "0 %"},
        {10, "Vol 3+4", FX::kKindNone, 0.0f, "0 %"},   {11, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    fresh.setParameter(7, 1.0f);
    EXPECT_EQ(displayOf(fresh, 7), "100.0 %");
    fresh.setParameter(2, 1.0f);
    EXPECT_EQ(displayOf(fresh, 2), "3.000 s");
    fresh.setParameter(2, 0.0f);
    EXPECT_EQ(displayOf(fresh, 2), "0.050 s");
    fresh.setParameter(1, 1.0f);
    EXPECT_EQ(displayOf(fresh, 1), "ON");
    EXPECT_EQ(displayOf(fresh, 2), "1/64");
}

TEST_F(FX_TapeDelTest, ByDefaultHeadsOneAndTwoEchoAtAnEighthOfTheDelay) {
    // The tape holds 3.01 s, slightly more than the longest free delay of 3 s.
    EXPECT_EQ(fx.getTapeLength(), 132741);
    EXPECT_FLOAT_EQ(fx.getDelayLength(), 34728.75f);
    for (int32 h = 0; h < FX_TapeDel::kHeadCount; h++)
        EXPECT_EQ(fx.getHeadDelay(h), 4341) << h;
    // Without "Vintage" the resampler does not lag: the recorded low-passed impulse returns at
    // exactly the head delay, on both sides, at a quarter of its height.
    const float k2 = recordCoefficient();
    const size_t start = 777, echo = start + 4341;
    Stereo audio(echo + 400);
    audio.left[start] = 1.0f;
    render(fx, audio);
    // The quiet stretch includes the frame of the impulse itself, so it also proves that no dry
    // signal gets through.
    EXPECT_LT(peakOf(slice(audio, 0, echo)), kOffsetFloor);
    for (size_t j = 0; j < 8; j++) {
        const float expected = 0.25f * k2 * std::pow(1.0f - k2, float(j));
        EXPECT_NEAR(audio.left[echo + j], expected, kTolerance) << j;
        EXPECT_NEAR(audio.right[echo + j], expected, kTolerance) << j;
    }
}

TEST_F(FX_TapeDelTest, HeadsThreeAndFourArePannedAndScaledTogether) {
    fx.setParameter(7, 0.5f);
    fx.setParameter(8, 1.0f);
    fx.setParameter(10, 1.0f);
    // Head 3 stands at 0.875 x 0.5 + 0.125 = 0.5625 of the delay, sample 19534, and head 4 at its
    // full length. The different positions keep the two echoes apart in the output.
    const size_t h1 = 4341, h3 = size_t((0.875f * 0.5f + 0.125f) * 34728.75f), h4 = 34728;
    EXPECT_EQ(fx.getHeadDelay(2), int32(h3));
    EXPECT_EQ(fx.getHeadDelay(3), int32(h4));
    const float echo = 0.25f * recordCoefficient();
    // p is (1 - pan) / 2. At pan 1 each side gets one of the two heads alone. At pan 0 both get
    // equal shares, and at 0.5 the split is one quarter to three quarters.
    const struct {
        float pan;
        float p;
    } cases[] = {{1.0f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.25f}};
    for (const auto& c : cases) {
        // Empties the tape, so that late echoes of the previous pan do not add to this response.
        fx.setSampleRate(kRate);
        fx.setParameter(9, c.pan);
        const Stereo out = impulseResponse(fx, h4 + 10);
        // B = h4 + (h3 - h4) p goes left and h3 + h4 - B right, both at volume 2.
        EXPECT_NEAR(out.left[h1], echo, kTolerance) << c.pan;
        EXPECT_NEAR(out.right[h1], echo, kTolerance) << c.pan;
        EXPECT_NEAR(out.left[h3], 2.0f * c.p * echo, kTolerance) << c.pan;
        EXPECT_NEAR(out.right[h3], 2.0f * (1.0f - c.p) * echo, kTolerance) << c.pan;
        EXPECT_NEAR(out.left[h4], 2.0f * (1.0f - c.p) * echo, kTolerance) << c.pan;
        EXPECT_NEAR(out.right[h4], 2.0f * c.p * echo, kTolerance) << c.pan;
    }
}

TEST_F(FX_TapeDelTest, DelaysLongerThanTheTapeAreHalved) {
    fx.setParameter(5, 1.0f);
    fx.setParameter(2, 1.0f);
    // 3 s x 44100 = 132300 just fits the 132741-sample tape, so head 1 can use the full length.
    EXPECT_FLOAT_EQ(fx.getDelayLength(), 132300.0f);
    EXPECT_EQ(fx.getHeadDelay(0), 132300);
    EXPECT_EQ(fx.getHeadDelay(1), int32(0.125f * 132300.0f));

    // Synced: the tape starts with 22050 samples per beat; "8/4" at 30 bpm is 705600 samples,
    // three halvings fit the 3.01 s tape.
    fx.setParameter(1, 1.0f);
    EXPECT_FLOAT_EQ(fx.getDelayLength(), 8.0f * 22050.0f);
    fx.setTempo(30.0f, 30.0f / (60.0f * kRate));
    // The reported delay length stays unhalved. The shortening shows up in the head positions
    // alone: 705600 becomes 88200 for head 1, and an eighth of that for head 2.
    EXPECT_FLOAT_EQ(fx.getDelayLength(), 705600.0f);
    EXPECT_EQ(fx.getHeadDelay(0), 88200);
    EXPECT_EQ(fx.getHeadDelay(1), 11025);
    EXPECT_EQ(displayOf(fx, 2), "8/4");

    fx.setTempo(120.0f, 120.0f / (60.0f * kRate));
    fx.setParameter(2, 0.5f);
    EXPECT_FLOAT_EQ(fx.getDelayLength(), 22050.0f);
    EXPECT_EQ(fx.getHeadDelay(1), 2756);
    EXPECT_EQ(displayOf(fx, 2), "1/4");
    // Unsynced, a tempo change leaves the delay alone.
    fx.setParameter(1, 0.0f);
    fx.setTempo(60.0f, 60.0f / (60.0f * kRate));
    EXPECT_FLOAT_EQ(fx.getDelayLength(), 34728.75f);
}

TEST_F(FX_TapeDelTest, VintageMakesTheEchoWander) {
    // The spacing is larger than the head delay, so each echo returns before the next impulse is
    // recorded and can be matched to its own.
    const size_t head = 4341, spacing = 5000, count = 40;
    std::set<size_t> lags[2];
    for (float vintage : {0.0f, 1.0f}) {
        fx.setSampleRate(kRate);
        fx.setParameter(4, vintage);
        // The limit depends on the rate and is the same with "Vintage" off; that setting decides
        // whether the drift is applied.
        EXPECT_FLOAT_EQ(fx.getDriftLimit(), 0.0025f * kRate * 0.05f);
        Stereo audio(1000 + spacing * count + head);
        for (size_t n = 0; n < count; n++)
            audio.left[1000 + spacing * n] = 1.0f;
        render(fx, audio);
        EXPECT_TRUE(allFinite(audio));
        for (size_t n = 0; n < count; n++) {
            const size_t echo = 1000 + spacing * n + head;
            // The search starts one frame early so that an echo ahead of its nominal time fails
            // the check below. If no echo is found it stops at a lag of 20, which the upper bound
            // rejects.
            size_t onset = echo - 1;
            while (onset < echo + 20 && std::fabs(audio.right[onset]) < 1e-4f)
                onset++;
            ASSERT_GE(onset, echo) << vintage << " " << n;
            lags[vintage > 0.0f].insert(onset - echo);
        }
    }
    EXPECT_EQ(lags[0], std::set<size_t>{0});
    // The lag wanders between none and the drift limit of about 5.5 samples.
    EXPECT_GE(lags[1].size(), 2u);
    // The drift limit of 5.51 samples, rounded up to a whole frame.
    EXPECT_LE(*lags[1].rbegin(), 6u);
}

TEST_F(FX_TapeDelTest, FeedbackRepeatsThroughHeadsThreeAndFour) {
    // Feedback 1 with "Vintage" 0: u = 0.25 / f x (h3 + h4), recorded twice (in the high-passed
    // sum and on its own) through the record low-pass.
    fx.setParameter(3, 1.0f);
    fx.setParameter(7, 1.0f);
    fx.setParameter(8, 1.0f);
    // The impulse returns from heads 3 and 4 after 34728 samples, is recorded again and is heard
    // at head 1 another 4341 later.
    const size_t first = 4341, loop = 34728;
    const Stereo out = impulseResponse(fx, first + loop + 10);
    // This stretch contains frame 34728, where heads 3 and 4 play the impulse. Their volume is
    // still zero, so they feed the loop without being heard directly.
    EXPECT_LT(peakOf(slice(out, first + 10, first + loop)), kOffsetFloor);
    EXPECT_GT(std::fabs(out.left[first + loop]), 1e-3f);
    EXPECT_LT(std::fabs(out.left[first + loop]), std::fabs(out.left[first]));
}

TEST_F(FX_TapeDelTest, TheLevelFollowerHoldsARunawayLoop) {
    // Full feedback with the "Vintage" boost has a loop gain above 1: an impulse grows into a
    // steady oscillation that the follower holds down. Half feedback dies away.
    fx.setParameter(4, 1.0f);
    for (float feedback : {1.0f, 0.5f}) {
        // Without the restart, the half-feedback run would begin with the oscillation of the
        // full-feedback run on its tape.
        fx.setSampleRate(kRate);
        fx.setParameter(3, feedback);
        const Stereo out = impulseResponse(fx, size_t(kRate) * 30);
        EXPECT_TRUE(allFinite(out));
        EXPECT_LT(peakOf(out), 1.0f) << feedback;
        if (feedback < 1.0f) {
            // The last of the 30 seconds must be down at the floor, which shows that the loop
            // decays rather than settling at a low level.
            EXPECT_LT(peakOf(slice(out, size_t(kRate) * 29, out.size())), kOffsetFloor);
        }
    }
}

TEST_F(FX_TapeDelTest, NewRateSizesTheTapeAndTheDrift) {
    // Returning to the lowest rate at the end checks that the tape is also made shorter again.
    for (float rate : {48000.0f, 96000.0f, kRate}) {
        fx.setSampleRate(rate);
        EXPECT_EQ(fx.getTapeLength(), int32(3.01f * rate)) << rate;
        EXPECT_FLOAT_EQ(fx.getDriftLimit(), 0.0025f * rate * 0.05f) << rate;
        // The delay parameter keeps its default of 0.5 through the changes, so the time stays at
        // 0.7875 s and the length follows the rate: 37800 samples at 48000 Hz.
        EXPECT_FLOAT_EQ(fx.getDelayLength(), (2.95f * 0.25f + 0.05f) * rate) << rate;
    }
}

} // namespace
