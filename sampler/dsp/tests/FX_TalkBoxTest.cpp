/*
 * Checks a formant effect that moves along a closed path of vowels, steered by a position, an LFO
 * and an input envelope. Formants, phase and envelope are updated once per 32 samples, so the
 * cases render matching lengths and predict the values update by update. Parameters 3 and 5 are
 * neutral at 0.5, and cases that isolate one influence set the others there. A new rate resets
 * phase and envelope but keeps the parameters.
 */
#include "sampler/dsp/FX_TalkBox.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace effecttest;

constexpr double kTwoPi = 2.0 * M_PI;

class FX_TalkBoxTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    FX_TalkBox fx;
};

TEST_F(FX_TalkBoxTest, ParameterTable) {
    FX_TalkBox fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    // The rate text follows e^(5.991464 v - 2.995732), which is e^0 = 1 Hz at 0.5. Envelope
    // modulation starts at -100 %, not at zero, so a case that wants none has to set it.
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},      {1, "Sync", FX::kKindSync, 0.0f, "OFF"},
        {2, "Rate", FX::kKindRate, 0.5f, "1.00 Hz"}, {3, "Depth", FX::kKindDepth, 0.5f, "+0 %"},
        {4, "Vowel", FX::kKindNone, 0.0f, "OO"},     {5, "Env Mod", FX::kKindNone, 0.0f, "-100 %"},
        {6, "Env Att", FX::kKindNone, 0.0f, "0 %"},  {7, "Env Rel", FX::kKindNone, 0.0f, "0 %"},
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
    } texts[] = {{4, 1.0f, "OH"},     {4, 0.5f, "EH"}, {3, 1.0f, "+100 %"},
                 {5, 0.25f, "-50 %"}, {1, 1.0f, "ON"}, {2, 1.0f, "1/64"}};
    for (const auto& t : texts) {
        fresh.setParameter(t.index, t.value);
        EXPECT_EQ(displayOf(fresh, t.index), t.display) << t.index << " " << t.value;
    }
    // The value is 2 pi divided by the rate, not its plain inverse, so a frequency times it is an
    // angle per sample.
    EXPECT_NEAR(fresh.getInvSampleRate(), kTwoPi / 44100.0, 1e-9);
}

// No LFO and no envelope modulation: the Vowel position alone picks the point of the path.
TEST_F(FX_TalkBoxTest, VowelPositionSelectsTheFormants) {
    fx.setParameter(3, 0.5f);
    fx.setParameter(5, 0.5f);
    // The position is vowel x 16. At 0.53125 it is 8.5, halfway between points 8 and 9, so the
    // formants are the means 480 and 1885 Hz.
    const struct {
        float vowel;
        double f1, f2;
    } cases[] = {{0.0f, 300, 900},
                 {1.0f, 450, 680},
                 {0.5f, 550, 1750},
                 {0.53125f, 550 + (410 - 550) * 0.5, 1750 + (2020 - 1750) * 0.5}};
    for (const auto& c : cases) {
        fx.setParameter(4, c.vowel);
        // The coefficients change only while audio is processed, and 64 samples are enough for an
        // update.
        Stereo audio = noise(64, 1);
        render(fx, audio);
        EXPECT_NEAR(fx.getCoefficient1(), c.f1 * kTwoPi / kRate, 1e-5) << c.vowel;
        EXPECT_NEAR(fx.getCoefficient2(), c.f2 * kTwoPi / kRate, 1e-5) << c.vowel;
    }
    // Point 18 repeats point 0, so interpolating from point 17 to the next one closes the path
    // without a jump or a special case.
    EXPECT_EQ(FX_TalkBox::formant1(18), FX_TalkBox::formant1(0));
    EXPECT_EQ(FX_TalkBox::formant2(18), FX_TalkBox::formant2(0));
}

// The LFO moves the position by abs(phase) x depth; past the end the path wraps into its start.
TEST_F(FX_TalkBoxTest, LfoDrivesThePathAndWraps) {
    fx.setParameter(5, 0.5f);
    fx.setParameter(4, 1.0f);  // position 16
    fx.setParameter(3, 0.75f); // depth 100 x 0.25^3 = 1.5625
    fx.setParameter(2, 0.6f);
    // The step per update. It is about 0.0026 here, so 2000 updates advance the phase by 5.19 and
    // take it through its wrap from 1 to -1 three times.
    const double increment = 10.0 * std::exp(5.991464 * 0.6 - 2.995732) * kTwoPi / kRate;
    double phase = 0.0;
    for (int32 j = 0; j < 2000; j++) {
        // Exactly one update per pass, which keeps the model in step with the effect.
        Stereo audio(32);
        render(fx, audio);
        phase += increment;
        if (phase > 1.0) phase -= 2.0;
        // The position peaks at 16 + 1.5625 = 17.56. It stays below 18, so what is exercised here
        // is the stretch from point 17 back to the start.
        double p = std::fabs(phase) * 1.5625 + 16.0;
        p = std::fmod(p, 18.0);
        const int32 s = int32(p);
        const double t = p - s;
        const double f1 = FX_TalkBox::formant1(s) + (FX_TalkBox::formant1(s + 1) - FX_TalkBox::formant1(s)) * t;
        ASSERT_NEAR(fx.getPhase(), phase, 1e-3) << j;
        ASSERT_NEAR(fx.getCoefficient1(), f1 * kTwoPi / kRate, 2e-4) << j;
    }
}

TEST_F(FX_TalkBoxTest, SyncedPhaseFollowsTheSongPosition) {
    fx.setParameter(1, 1.0f);
    fx.setParameter(2, 0.5f); // 1/4: two phase units per beat
    fx.setTempo(120.0f, 120.0f / (60.0f * kRate));
    for (double position : {0.0, 0.2, 3.7}) {
        Stereo audio(40);
        float* channels[2] = {audio.left.data(), audio.right.data()};
        fx.process(channels, 40, position);
        // The block's phase starts from the song position: 3.7 beats give 7.4, modulo 2 is 1.4,
        // less 0.5 is 0.9.
        const double expected = std::fmod(position * 2.0, 2.0) - 0.5;
        const double diff = fx.getPhase() - expected;
        // Two phase units per beat x 32 samples x 2 beats per second / 44100, about 0.0029 per
        // update. The count of updates depends on where the earlier blocks left the 32-sample
        // cycle, so it is worked out from the result.
        const double step = 2.0 * 32.0 * (120.0 / 60.0) / kRate;
        // The block of 40 samples holds one or two updates.
        const double updates = std::round(diff / step);
        EXPECT_TRUE(updates >= 1.0 && updates <= 2.0) << position << " " << diff;
        EXPECT_NEAR(diff, updates * step, 1e-5) << position;
    }
}

TEST_F(FX_TalkBoxTest, MixZeroPassesTheInputPlusTheOffset) {
    fx.setParameter(0, 0.0f);
    Stereo audio = noise(1024, 2);
    const Stereo input = audio;
    // Read before processing, because the call flips its sign. A single call also means that one
    // sign applies to the whole buffer.
    const float offset = fx.getDenormalOffset();
    float* channels[2] = {audio.left.data(), audio.right.data()};
    fx.process(channels, 1024, 0.0);
    for (size_t i = 0; i < audio.size(); i++)
        ASSERT_EQ(audio.left[i], input.left[i] + offset) << i;
    EXPECT_EQ(fx.getDenormalOffset(), -offset);
}

TEST_F(FX_TalkBoxTest, EnvelopeFollowsTheLevel) {
    fx.setParameter(6, 1.0f); // attack coefficient 1 - e^(-2 pi / sr)
    Stereo audio(3200);
    for (size_t i = 0; i < audio.size(); i++)
        audio.left[i] = audio.right[i] = 0.25f;
    render(fx, audio);
    const double att = 1.0 - std::exp(-kTwoPi / kRate);
    double env = 0.0, level = 0.0;
    // Each update works with the level gathered over the previous 32 samples, so the first one
    // still sees zero. The level is then 32 x (0.25 + 0.25) = 16, and 99 effective updates bring
    // the envelope to about 0.224.
    for (int32 j = 0; j < 100; j++) {
        env += att * (level - env);
        level = 32.0 * 0.5;
    }
    EXPECT_NEAR(fx.getEnvelope(), env, 1e-3 * env);
}

TEST_F(FX_TalkBoxTest, ExtremeRatesAndParametersStayBounded) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (float rate : {8000.0f, 11025.0f, 44100.0f, 192000.0f}) {
        fx.setSampleRate(rate);
        Stereo audio = noise(60000, 4, 1.0f);
        for (size_t start = 0; start < audio.size(); start += 100) {
            // All eight parameters change together every 5000 samples, some of them to an exact 0
            // or 1 according to their index.
            if (start % 5000 == 0)
                for (int32 i = 0; i < 8; i++)
                    fx.setParameter(i, unit(rng) < 0.3f ? float(i & 1) : unit(rng));
            float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
            fx.process(channels, 100, double(start) / rate);
        }
        EXPECT_TRUE(allFinite(audio)) << rate;
        EXPECT_LT(peakOf(audio), 200.0f) << rate;
    }
}

TEST_F(FX_TalkBoxTest, SilenceAndRestart) {
    fx.setParameter(0, 1.0f);
    Stereo loud = noise(5000, 5);
    render(fx, loud);
    fx.setSampleRate(48000.0f);
    // Checked before any further rendering, which would move both values again.
    EXPECT_EQ(fx.getEnvelope(), 0.0f);
    EXPECT_EQ(fx.getPhase(), 0.0f);
    EXPECT_EQ(fx.getParameter(0), 1.0f);
    Stereo silence(48000);
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, 1e-5f)));
    EXPECT_EQ(countSubnormals(silence), 0u);
}

} // namespace
