/*
 * Checks a stereo delay whose feedback runs from crossed, through none, to straight, together with
 * its tap balance, damping and tempo sync. The fixture turns the mix fully wet and picks a short
 * delay, so impulse responses contain echoes only and stay short. Cases read the tap lengths from
 * the effect, then look for echoes at multiples of them. Setting the rate again between runs
 * restarts the delay without losing the fixture's parameters.
 */
#include "sampler/dsp/FX_StereoDel.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace effecttest;

constexpr float kOffsetFloor = 1e-5f;
constexpr float kTolerance = 1e-6f;

// Lists the frames whose magnitude reaches the floor. Comparing the whole list proves that the
// expected echoes are there and that no others are.
std::vector<size_t> peaksOf(const std::vector<float>& channel) {
    std::vector<size_t> frames;
    for (size_t i = 0; i < channel.size(); i++)
        if (std::fabs(channel[i]) >= kOffsetFloor) frames.push_back(i);
    return frames;
}

class FX_StereoDelTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.setSampleRate(kRate);
        fx.setParameter(0, 1.0f);
        // The delay in samples is (line length - 1) x (0.999 v^2 + 0.001). With v = 0.1 that is
        // 66149 x 0.01099 = 726.98, cut to 726.
        fx.setParameter(2, 0.1f);
    }
    FX_StereoDel fx;
};

TEST_F(FX_StereoDelTest, ParameterTable) {
    FX_StereoDel fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    // The delay text follows the same curve: at 0.5 it is 1.5 s x (0.999 x 0.25 + 0.001) = 0.376
    // s. The feedback text shows |2v - 1| with the direction in front, so 0.75 reads as straight
    // 50 %.
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},
        {1, "Sync", FX::kKindSync, 0.0f, "OFF"},
        {2, "Delay", FX::kKindRate, 0.5f, "0.376 s"},
        {3, "Feedback", FX::kKindFeedback, 0.75f, "L/R 50%"},
        {4, "Balance", FX::kKindNone, 0.5f, "R x 1.00"},
        {5, "HF Damp", FX::kKindHFDamp, 1.0f, "0 %"},
        {6, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    const struct {
        float value;
        const char* display;
    } feedbacks[] = {{0.0f, "R/L 100%"}, {0.25f, "R/L 50%"}, {0.5f, "L/R 0%"}, {1.0f, "L/R 100%"}};
    for (const auto& f : feedbacks) {
        fresh.setParameter(3, f.value);
        EXPECT_EQ(displayOf(fresh, 3), f.display) << f.value;
    }
    fresh.setParameter(2, 1.0f);
    EXPECT_EQ(displayOf(fresh, 2), "1.500 s");
    fresh.setParameter(4, 0.0f);
    EXPECT_EQ(displayOf(fresh, 4), "L x 0.50");
    // Sync has to be on before the last check, since it turns the delay text from seconds into a
    // note length.
    fresh.setParameter(1, 1.0f);
    EXPECT_EQ(displayOf(fresh, 2), "8/4");
}

TEST_F(FX_StereoDelTest, FeedbackRunsFromPingPongThroughNoneToStraight) {
    EXPECT_EQ(fx.getLineLength(), 66150);
    const size_t k = size_t(fx.getLeftDelay());
    ASSERT_EQ(fx.getRightDelay(), int32(k));
    // Feedback is 1.98 v - 0.99, so both ends have magnitude 0.99 and 0.5 gives none. The first
    // echo has full height and each further pass multiplies it by q.
    const float q = 1.98f - 0.99f;
    const struct {
        float value;
        // Where an impulse on the left input comes out, and at what height.
        std::vector<size_t> left, right;
        std::vector<float> leftLevels, rightLevels;
    } cases[] = {
        // No feedback: the outputs are crossed.
        {0.5f, {}, {k}, {}, {1.0f}},
        // Crossed feedback: the echo bounces from side to side.
        {0.0f, {2 * k, 4 * k}, {k, 3 * k}, {q, q * q * q}, {1.0f, q * q}},
        // Straight feedback: it stays on its side.
        {1.0f, {k, 2 * k, 3 * k, 4 * k}, {}, {1.0f, q, q * q, q * q * q}, {}},
    };
    for (const auto& c : cases) {
        // Without this restart, echoes of the previous case would land in the next peak list. The
        // delay k stays valid because rate and delay parameter are unchanged.
        fx.setSampleRate(kRate);
        fx.setParameter(3, c.value);
        EXPECT_NEAR(std::fabs(fx.getCrossFeedback()), c.value == 0.5f ? 0.0f : 0.99f, kTolerance);
        // One frame more than 4k, so that the fourth echo is the last sample.
        const Stereo out = impulseResponse(fx, 4 * k + 1);
        EXPECT_EQ(peaksOf(out.left), c.left) << c.value;
        EXPECT_EQ(peaksOf(out.right), c.right) << c.value;
        for (size_t i = 0; i < c.leftLevels.size(); i++)
            EXPECT_NEAR(out.left[c.left[i]], c.leftLevels[i], kTolerance) << c.value;
        for (size_t i = 0; i < c.rightLevels.size(); i++)
            EXPECT_NEAR(out.right[c.right[i]], c.rightLevels[i], kTolerance) << c.value;
    }
}

TEST_F(FX_StereoDelTest, BalanceShortensOneTapAndMixSplits) {
    const float t = float(fx.getLineLength() - 1) * (0.999f * 0.1f * 0.1f + 0.001f);
    // Below 0.5 the balance scales the left tap by 0.5 + v, above it the right tap by 1.5 - v.
    // With t = 726.98, 0.25 gives 545 on the left and 1.0 gives 363 on the right, while the other
    // tap keeps 726.
    fx.setParameter(3, 1.0f);
    fx.setParameter(4, 0.25f);
    EXPECT_EQ(fx.getLeftDelay(), int32(0.75f * t));
    EXPECT_EQ(fx.getRightDelay(), int32(t));
    fx.setParameter(4, 1.0f);
    EXPECT_EQ(fx.getLeftDelay(), int32(t));
    EXPECT_EQ(fx.getRightDelay(), int32(0.5f * t));

    // Straight: each side's input returns on its own side after its own tap.
    fx.setParameter(0, 0.5f);
    fx.setParameter(3, 1.0f);
    // Ends 10 frames after the first echo, well before the second one at twice the tap.
    Stereo audio(size_t(0.5f * t) + 10);
    audio.right[0] = 1.0f;
    render(fx, audio);
    // At half mix, dry and delayed signal each pass at 0.75, not 0.5.
    EXPECT_NEAR(audio.right[0], 0.75f, kTolerance);
    EXPECT_NEAR(audio.right[size_t(0.5f * t)], 0.75f, kTolerance);
    EXPECT_EQ(peaksOf(audio.right), (std::vector<size_t>{0, size_t(0.5f * t)}));
    EXPECT_TRUE(peaksOf(audio.left).empty());
}

TEST_F(FX_StereoDelTest, DampingLowPassesEveryPass) {
    const float v = 0.3f;
    fx.setParameter(5, v);
    fx.setParameter(3, 1.0f);
    const float d = 1.0f - std::exp(-(95000.0f * v * v * v + 5000.0f) / kRate);
    const size_t k = size_t(fx.getLeftDelay());
    const Stereo out = impulseResponse(fx, k + 10);
    // These are the impulse response samples of a one-pole low-pass. For v = 0.3, d = 1 - e^(-7565
    // / 44100) = 0.158, so the echo starts at 0.158 and continues with 0.133. The window covers
    // just the first pass through the filter.
    for (size_t j = 0; j < 10; j++)
        EXPECT_NEAR(out.left[k + j], d * std::pow(1.0f - d, float(j)), kTolerance) << j;
}

TEST_F(FX_StereoDelTest, SyncedTimesFitTheLine) {
    fx.setParameter(1, 1.0f);
    // A delay that does not fit below the 66150-sample line is halved until it does. At 60 bpm
    // "8/4" is 352800 samples and three halvings give 44100. At 40 bpm a beat is 66150, exactly
    // the line length, and is halved too.
    const struct {
        float bpm;
        float delay;
        int32 samples;
    } cases[] = {{120.0f, 0.5f, 22050}, {60.0f, 1.0f, 44100}, {60.0f, 0.5f, 44100}, {40.0f, 0.5f, 33075}};
    for (const auto& c : cases) {
        fx.setTempo(c.bpm, c.bpm / (60.0f * kRate));
        fx.setParameter(2, c.delay);
        EXPECT_EQ(fx.getLeftDelay(), c.samples) << c.bpm << " " << c.delay;
    }
}

} // namespace
