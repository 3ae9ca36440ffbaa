/*
 * Tests a tremolo and auto-pan whose LFO sets a new gain target every 256 samples and ramps to it
 * in a straight line, separately for left and right. A constant input of 1 turns the output into
 * the gain curve itself, which is compared with a double precision model or with values worked out
 * by hand. Setting the rate puts phase and gains back to 0 and keeps the parameters, so a render
 * that is compared with the model has to follow such a reset.
 */
#include "sampler/dsp/FX_PanTrem.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace effecttest;

Stereo constant(size_t frames, float value = 1.0f) {
    Stereo audio(frames);
    std::fill(audio.left.begin(), audio.left.end(), value);
    std::fill(audio.right.begin(), audio.right.end(), value);
    return audio;
}

// The fields are in the order of the brace lists below; apply() sends them to parameters 0, 2, 3
// and 4.
struct Settings {
    float mix;
    float rate;
    float phase;
    float shape;
};

// The gains the LFO gives each sample, from the effect's formulas in double precision.
Stereo referenceGains(const Settings& p, size_t frames, double sr = kRate) {
    const double a = p.mix;
    // Shape 0 to 1 gives b from -1.5 to 4.5. A positive b also lowers the start through c: at b =
    // 4.5 the gain factor stays 0 until t = 0.6 and meets its ceiling of 2.0625 at t = 0.875.
    const double b = (p.shape - 0.25) * 6.0;
    const double c = b > 0.0 ? -b : 0.0;
    // The exponential spans 0.05 Hz to 20 Hz, with 1 Hz at 0.5. One cycle is a phase of 2 and an
    // update covers 256 samples, hence the 512.
    const double increment = 512.0 * std::exp(5.991464 * p.rate - 2.995732) / sr;
    const double offset = 2.0 * p.phase;
    // Folds the phase into a triangle t from 0 to 1 and back, then steepens and clips it. Mix
    // scales the distance from unity gain, so at Mix 0 the target is 1.
    const auto target = [&](double phase) {
        const double t = phase <= 1.0 ? phase : 2.0 - phase;
        const double f = std::clamp(t * (std::fabs(b) + 3.0) + c, 0.0, 0.125 * b + 1.5);
        return (f - 1.0) * a + 1.0;
    };
    Stereo gains(frames);
    // The gains start at 0, not at 1, so the first 256 samples are a fade-in.
    double phase = 0.0, gl = 0.0, gr = 0.0, sl = 0.0, sr2 = 0.0;
    for (size_t i = 0; i < frames; i++) {
        // The phase moves before the targets are taken, so the first target belongs to one
        // increment and not to phase 0. Each slope starts from the gain reached so far, which
        // keeps the curve free of jumps.
        if (i % 256 == 0) {
            phase += increment;
            if (phase >= 2.0) phase -= 2.0;
            double right = phase + offset;
            if (right > 2.0) right -= 2.0;
            sl = (target(phase) - gl) / 256.0;
            sr2 = (target(right) - gr) / 256.0;
        }
        gains.left[i] = float(gl);
        gains.right[i] = float(gr);
        gl += sl;
        gr += sr2;
    }
    return gains;
}

class FX_PanTremTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    void apply(const Settings& p) {
        fx.setParameter(0, p.mix);
        fx.setParameter(2, p.rate);
        fx.setParameter(3, p.phase);
        fx.setParameter(4, p.shape);
        // Comes last so that the render starts at phase 0 with zero gains and the new settings, as
        // referenceGains() does.
        fx.setSampleRate(kRate);
    }
    FX_PanTrem fx;
};

TEST_F(FX_PanTremTest, ParameterTable) {
    FX_PanTrem fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},      {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Rate", FX::kKindRate, 0.5f, "1.00 s"},  {3, "Phase", FX::kKindDepth, 0.5f, "180 deg"},
        {4, "Shape", FX::kKindNone, 0.0f, "-100 %"}, {5, "", FX::kKindNone, 0.0f, "0 %"},
        {11, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    fresh.setParameter(2, 1.0f);
    fresh.setParameter(3, 0.25f);
    fresh.setParameter(4, 0.75f);
    EXPECT_EQ(displayOf(fresh, 2), "20.00 Hz");
    EXPECT_EQ(displayOf(fresh, 3), "90 deg");
    EXPECT_EQ(displayOf(fresh, 4), "50 %");
    // 20 Hz: the phase runs 2 per cycle in updates of 256 samples.
    EXPECT_NEAR(fresh.getPhaseIncrement(), 512.0 * 20.0 / kRate, 1e-6);
}

// A constant input shows the gain curve; blocks of 100 frames cut across the 256-sample updates.
TEST_F(FX_PanTremTest, GainCurveFollowsTheShapedTriangle) {
    // The shapes lie below, at and above 0.25, so b takes both signs and 0. Phase 1 offsets the
    // right side by a full cycle, which tests its wrap.
    const Settings cases[] = {
        {1.0f, 1.0f, 0.0f, 0.25f}, {0.5f, 0.8f, 0.5f, 0.0f}, {0.7f, 0.9f, 0.3f, 1.0f},
        {1.0f, 0.6f, 1.0f, 0.6f},  {0.2f, 1.0f, 0.8f, 0.1f},
    };
    for (const Settings& p : cases) {
        apply(p);
        Stereo audio = constant(40000);
        render(fx, audio, 100);
        const Stereo expected = referenceGains(p, audio.size());
        EXPECT_LT(maxDifference(audio, expected), 5e-4f) << p.mix << " " << p.rate << " " << p.phase << " " << p.shape;
    }
}

TEST_F(FX_PanTremTest, ShapeAtAQuarterGivesATrapezoid) {
    // b = 0: the gain runs from 1 - a at the triangle's foot to 1 + a / 2 over its upper half.
    const float a = 0.8f;
    apply({a, 0.2f, 0.0f, 0.25f});
    Stereo audio = constant(size_t(kRate) * 7);
    render(fx, audio);
    // The first 256 samples are left out: the ramp up from 0 would give a minimum below 1 - a =
    // 0.2.
    const auto [low, high] = std::minmax_element(audio.left.begin() + 256, audio.left.end());
    EXPECT_NEAR(*low, 1.0f - a, 0.01f);
    EXPECT_NEAR(*high, 1.0f + 0.5f * a, 1e-4f);
    // Rate 0.2 is about 0.166 Hz, so seven seconds hold some 1.16 cycles. The part cycle at the
    // end lies at the foot and pulls the share down to about 0.43, hence the wide tolerance.
    const size_t plateau = size_t(
        std::count_if(audio.left.begin(), audio.left.end(), [&](float g) { return g > 1.0f + 0.5f * a - 1e-4f; }));
    // Half of each cycle sits on the plateau.
    EXPECT_NEAR(double(plateau) / double(audio.size()), 0.5, 0.1);
}

TEST_F(FX_PanTremTest, PhaseZeroIsATremoloAndHalfACycleAnAutoPan) {
    apply({1.0f, 0.7f, 0.0f, 0.1f});
    Stereo tremolo = constant(50000);
    render(fx, tremolo);
    EXPECT_EQ(tremolo.left, tremolo.right);

    // A rate of eight updates per half cycle: the right gains run 8 x 256 samples ahead.
    const float rate = float((std::log(kRate / (512.0 * 8.0)) + 2.995732) / 5.991464);
    apply({1.0f, rate, 0.5f, 0.1f});
    EXPECT_NEAR(fx.getPhaseIncrement(), 0.125f, 1e-5f);
    Stereo pan = constant(50000);
    render(fx, pan);
    float most = 0.0f;
    // Starts at 256 because the right side's fade-in has no counterpart in the left side 2048
    // samples later.
    for (size_t i = 256; i + 2048 < pan.size(); i++)
        most = std::max(most, std::fabs(pan.right[i] - pan.left[i + 2048]));
    EXPECT_LT(most, 1e-3f);
    // The two sides must also differ at the same instant, which a shifted comparison alone does
    // not show.
    float apart = 0.0f;
    for (size_t i = 0; i < pan.size(); i++)
        apart = std::max(apart, std::fabs(pan.left[i] - pan.right[i]));
    EXPECT_GT(apart, 0.9f);
}

TEST_F(FX_PanTremTest, FadesInAfterAReset) {
    apply({1.0f, 0.5f, 0.0f, 0.25f});
    Stereo audio = constant(512);
    render(fx, audio);
    EXPECT_EQ(audio.left[0], 0.0f);
    EXPECT_EQ(audio.right[0], 0.0f);
    // The first target, at phase 512/44100, lies near 1 - a = 0 plus 3 t.
    const float first = float(3.0 * 512.0 / kRate);
    EXPECT_NEAR(audio.left[128], 0.5f * first, 1e-4f);
    EXPECT_NEAR(audio.left[255], first * 255.0f / 256.0f, 1e-4f);
    // Running on and resetting starts the fade again.
    Stereo more = constant(20000);
    render(fx, more);
    fx.setSampleRate(kRate);
    Stereo again = constant(4);
    render(fx, again);
    EXPECT_EQ(again.left[0], 0.0f);
    EXPECT_EQ(fx.getParameter(0), 1.0f);
}

TEST_F(FX_PanTremTest, MixZeroPassesAndSilenceStaysSilent) {
    Stereo audio = noise(5000, 3);
    const Stereo input = audio;
    fx.setParameter(0, 0.0f);
    render(fx, audio);
    // Equality from the first sample asks for more than a target gain of 1, since a ramp towards
    // it would still begin at 0.
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);

    fx.setParameter(0, 1.0f);
    Stereo silence(20000);
    render(fx, silence);
    EXPECT_TRUE(isSilent(silence));
}

TEST_F(FX_PanTremTest, ParameterChangesWhileRunningStayBounded) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = constant(size_t(kRate) * 5);
    Stereo previous = audio;
    for (size_t start = 0; start < audio.size(); start += 64) {
        for (int32 i = 0; i < 5; i++)
            if (unit(rng) < 0.2f) fx.setParameter(i, unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(64, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    // The highest gain is 1 + (0.125 b + 0.5) a with b at most 4.5; the ramps never jump.
    EXPECT_LE(peakOf(audio), 2.0625f + 1e-4f);
    float largestStep = 0.0f;
    // The input is constant, so a difference between neighbours is a change of gain. The steepest
    // ramp goes from 0 to 2.0625 in 256 samples, just under the limit.
    for (size_t i = 1; i < audio.size(); i++)
        largestStep = std::max(largestStep, std::fabs(audio.left[i] - audio.left[i - 1]));
    EXPECT_LT(largestStep, 2.1f / 256.0f);
}

TEST_F(FX_PanTremTest, UnsupportedRatesBypass) {
    for (float rate : {0.0f, -44100.0f, 1e9f, std::nanf("")}) {
        fx.setSampleRate(rate);
        EXPECT_FALSE(fx.isReady()) << rate;
        Stereo audio = noise(600, 5);
        const Stereo input = audio;
        render(fx, audio);
        EXPECT_EQ(audio.left, input.left) << rate;
    }
    fx.setSampleRate(96000.0f);
    EXPECT_TRUE(fx.isReady());
    // Rate is still at its default 0.5, which is 1 Hz, so the increment is 512 / 96000 after the
    // refused rates.
    EXPECT_NEAR(fx.getPhaseIncrement(), 512.0 / 96000.0, 1e-7);
}

} // namespace
