/*
 * Checks FX_Mod_L_R, which uses the left input as modulator and the right as carrier and puts the
 * same wet signal on both outputs. Ring and envelope modes are compared frame by frame with a
 * model in doubles that takes its factors from the effect's getters. The vocoder is checked by
 * energy and by what it leaves untouched. Mode, Mix and the other parameters outlive
 * setSampleRate, which clears the envelope, so loops over modes or passes call it first.
 */
#include "sampler/dsp/FX_Mod_L_R.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace effecttest;

class FX_Mod_L_RTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    // Aims at the middle of a mode's step, as the effect picks the mode from 3.9 times the value.
    // Mode 2 gives 2.5 / 3.9 = 0.641; the default 0.5 gives 1.95 and so mode 1, and 1.0 gives 3.9,
    // still mode 3.
    void setMode(int32 mode) { fx.setParameter(2, (float(mode) + 0.5f) / 3.9f); }
    FX_Mod_L_R fx;
};

TEST_F(FX_Mod_L_RTest, ParameterTable) {
    FX_Mod_L_R fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},       {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Mode", FX::kKindRate, 0.5f, "Env Mod"},  {3, "Smooth", FX::kKindDepth, 0.5f, "50 %"},
        {4, "Drive", FX::kKindNone, 0.5f, "+0.0 dB"}, {5, "Thru", FX::kKindNone, 0.5f, "Stereo"},
        {6, "", FX::kKindNone, 0.0f, "0 %"},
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
    } texts[] = {{2, 0.0f, "Ring Mod"}, {2, 0.3f, "Env Mod"},  {2, 1.0f, "Vocoder"}, {5, 0.0f, "Left"},
                 {5, 1.0f, "Right"},    {4, 1.0f, "+20.0 dB"}, {4, 0.0f, "-20.0 dB"}};
    for (const auto& t : texts) {
        fresh.setParameter(t.index, t.value);
        EXPECT_EQ(displayOf(fresh, t.index), t.display) << t.index << " " << t.value;
    }
    // The values set in the loop are still in place here: Mode is at Vocoder and Drive at 0.
    EXPECT_NEAR(fresh.getDrive(), 1.0f, 1e-6);
    fresh.setParameter(3, 0.0f);
    // No rate has been set on this effect, yet its factors must already be those for 44100.
    EXPECT_NEAR(fresh.getFollower(), 1.0 - std::exp(-200200.0 / 44100), 1e-6);
    EXPECT_NEAR(fresh.getAttack(), 1.0 - std::exp(-602.0 / 44100), 1e-6);
    EXPECT_NEAR(fresh.getVocoderEnvelope(), 1.0 - std::exp(-std::exp(8.6) / 44100), 1e-6);
}

// Ring Mod scales the carrier by the smoothed modulator, Env Mod by its followed level, Env Duck by
// the followed inverse of it; the same wet signal lands on both outputs beside the dry inputs.
TEST_F(FX_Mod_L_RTest, RingAndEnvelopeModesFollowTheirFormulas) {
    for (int32 mode : {0, 1, 2}) {
        fx.setSampleRate(kRate);
        setMode(mode);
        fx.setParameter(0, 0.7f);
        fx.setParameter(3, 0.3f);
        fx.setParameter(4, 0.6f);
        Stereo audio = noise(3000, 1);
        const Stereo input = audio;
        // Read before processing, so that the model starts from the same offset as the effect. All
        // frames then go through one process call, because the model uses a single value for them.
        const float offset = fx.getDenormalOffset();
        float* channels[2] = {audio.left.data(), audio.right.data()};
        fx.process(channels, int32(audio.size()), 0.0);
        // The envelope falls at a tenth of the speed at which it rises. With Mix at 0.7 the dry
        // inputs weigh 1 - 0.49 = 0.51 and the wet signal 0.7.
        const double m = 0.7, drive = fx.getDrive(), ks = fx.getFollower(), ka = fx.getAttack(), kr = 0.1 * ka;
        double env = 0.0;
        for (size_t i = 0; i < audio.size(); i++) {
            const double l = input.left[i], r = input.right[i];
            double wet;
            if (mode == 0) {
                env += (l + offset - env) * ks;
                wet = m * drive * env * r;
            } else if (mode == 1) {
                // The choice between rise and fall uses the envelope from before this frame's
                // update.
                env += (std::fabs(l) - env) * (std::fabs(l) > env ? ka : kr);
                wet = m * drive * env * r;
            } else {
                // Drive acts on the detector here and so is missing from the wet product. A driven
                // level of 0.5 gives 1.5 squared, 2.25. A level of 3 gives -1, which must be cut
                // to 0 first, since squaring it would open the gain again.
                double e = 2.0 - std::fabs(l * drive);
                e = e >= 0.0 ? e * e : 0.0;
                env += (e - env) * (e > env ? ka : kr);
                wet = m * env * r;
            }
            ASSERT_NEAR(audio.left[i], (1.0 - m * m) * l + wet, 1e-4) << mode << " " << i;
            ASSERT_NEAR(audio.right[i], (1.0 - m * m) * r + wet, 1e-4) << mode << " " << i;
        }
    }
}

TEST_F(FX_Mod_L_RTest, EnvDuckWithSilentModulatorGivesFourTimesTheCarrier) {
    setMode(2);
    fx.setParameter(0, 1.0f);
    fx.setParameter(3, 0.0f);
    Stereo audio(20000);
    for (size_t i = 0; i < audio.size(); i++)
        audio.right[i] = float(0.1 * std::sin(0.01 * double(i)));
    const Stereo input = audio;
    render(fx, audio);
    // With no modulator the target is 2 squared. The first 15000 frames are skipped below to let
    // the envelope get there. At full Mix the dry weight is 0, so both outputs must be identical.
    EXPECT_NEAR(fx.getEnvelope(), 4.0f, 1e-4);
    for (size_t i = 15000; i < audio.size(); i++) {
        ASSERT_NEAR(audio.right[i], 4.0f * input.right[i], 1e-4) << i;
        ASSERT_EQ(audio.left[i], audio.right[i]) << i;
    }
}

TEST_F(FX_Mod_L_RTest, ThruChoosesTheDryInputs) {
    // In this mode the wet signal is scaled by Mix, so Mix 0 leaves pure dry inputs that can be
    // compared exactly. The vocoder wouldn't do, as it keeps a high term at Mix 0.
    setMode(1);
    fx.setParameter(0, 0.0f);
    const struct {
        float value;
        bool leftFromRight, rightFromLeft;
    } cases[] = {{0.0f, false, true}, {0.5f, false, false}, {1.0f, true, false}};
    for (const auto& c : cases) {
        fx.setParameter(5, c.value);
        Stereo audio = noise(500, 2);
        const Stereo input = audio;
        render(fx, audio);
        EXPECT_EQ(audio.left, c.leftFromRight ? input.right : input.left) << c.value;
        EXPECT_EQ(audio.right, c.rightFromLeft ? input.left : input.right) << c.value;
    }
}

// With Mix 0 the band sum drops out and only the high term of the top band stays.
TEST_F(FX_Mod_L_RTest, VocoderWithMixZeroKeepsTheHighTerm) {
    setMode(3);
    fx.setParameter(0, 0.0f);
    fx.setParameter(4, 0.5f);
    Stereo audio = noise(4000, 3);
    const Stereo input = audio;
    render(fx, audio);
    double highEnergy = 0.0;
    for (size_t i = 0; i < audio.size(); i++) {
        // The dry inputs pass at full weight when Mix is 0, so subtracting them leaves just the
        // high term, which must be the same on both sides.
        const double wet = audio.left[i] - input.left[i];
        ASSERT_NEAR(audio.right[i] - input.right[i], wet, 1e-5) << i;
        highEnergy += wet * wet;
    }
    EXPECT_GT(highEnergy, 1e-3);
    // A silent modulator leaves the envelopes at the floor: the carrier passes dry.
    fx.setSampleRate(kRate);
    Stereo carrier = noise(4000, 4);
    for (float& l : carrier.left)
        l = 0.0f;
    const Stereo carrierInput = carrier;
    render(fx, carrier);
    for (size_t i = 0; i < carrier.size(); i++)
        ASSERT_NEAR(carrier.right[i], carrierInput.right[i], 1e-5) << i;
}

// A modulator and a carrier sharing a band give a wet signal; the bands reach below the top octave.
TEST_F(FX_Mod_L_RTest, VocoderPassesCarrierBandsWhereTheModulatorHasEnergy) {
    setMode(3);
    fx.setParameter(0, 1.0f);
    fx.setParameter(4, 1.0f);
    double energies[2] = {};
    for (int32 pass = 0; pass < 2; pass++) {
        // Clears what the first pass left in the bands, so the second shows the carrier with a
        // truly silent modulator.
        fx.setSampleRate(kRate);
        Stereo audio(44100);
        for (size_t i = 0; i < audio.size(); i++) {
            audio.left[i] = pass == 0 ? float(0.5 * std::sin(2.0 * M_PI * 300.0 * double(i) / kRate)) : 0.0f;
            audio.right[i] = float(0.5 * std::sin(2.0 * M_PI * 300.0 * double(i) / kRate));
        }
        render(fx, audio);
        // Only the second half of the render counts, after the filters and envelopes have had half
        // a second to settle.
        energies[pass] = energy(audio, 22050, 44100);
        EXPECT_TRUE(allFinite(audio));
    }
    EXPECT_GT(energies[0], 1.5 * energies[1]);
}

TEST_F(FX_Mod_L_RTest, ExtremeRatesAndParametersStayBounded) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (float rate : {8000.0f, 22050.0f, 44100.0f, 192000.0f}) {
        fx.setSampleRate(rate);
        Stereo audio = noise(60000, 6, 1.0f);
        for (size_t start = 0; start < audio.size(); start += 100) {
            // New values come every 50 blocks, 12 times per rate, and leave the effect time to
            // build up in between. They carry over to the next rate, so a rate starts with
            // whatever the last one ended on.
            if (start % 5000 == 0)
                for (int32 i = 0; i < 6; i++)
                    fx.setParameter(i, unit(rng) < 0.3f ? 1.0f : unit(rng));
            float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
            fx.process(channels, 100, 0.0);
        }
        EXPECT_TRUE(allFinite(audio)) << rate;
        EXPECT_LT(peakOf(audio), 1000.0f) << rate;
    }
}

TEST_F(FX_Mod_L_RTest, SilenceAndRestart) {
    // Mode 2 isn't run here: on a silent modulator its envelope climbs towards 4 and doesn't rest
    // at 0.
    for (int32 mode : {0, 1, 3}) {
        fx.setSampleRate(kRate);
        setMode(mode);
        fx.setParameter(0, 1.0f);
        Stereo loud = noise(5000, 7);
        render(fx, loud);
        // The change of rate right after loud noise must drop the envelope and whatever the bands
        // still hold, or the second of silence that follows would carry a remainder.
        fx.setSampleRate(48000.0f);
        EXPECT_EQ(fx.getEnvelope(), 0.0f);
        Stereo silence(48000);
        render(fx, silence);
        EXPECT_TRUE(isSilent(flushed(silence, 1e-5f))) << mode;
        EXPECT_EQ(countSubnormals(silence), 0u) << mode;
    }
}

} // namespace
