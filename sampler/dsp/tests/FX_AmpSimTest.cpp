/*
 * Compares an amplifier simulation with a second rendering of its chain, and checks its
 * parameters, line lengths and stability. reference() computes the chain frame by frame from the
 * model table, and MatchesTheChainDefinition sends the same noise through it and through the
 * effect. A rate has to be set before any rendering, since the effect passes audio through until
 * its lines exist. The fixture does this and sets the mix in slot 0 to 1, so that fx gives the
 * chain without dry signal.
 */
#include "sampler/dsp/FX_AmpSim.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace effecttest;

// The amplifier chain rendered from its definition, with plain histories in place of rings: the
// comb taps read h tap frames back, J is the feedback value of the frame before.
Stereo reference(const Stereo& input, float rate, int32 row, float driveV, float feedbackV, float trebleV, bool stereo,
                 float mix, int32 blockSize) {
    const FX_AmpSim::Model& m = FX_AmpSim::kModels[row];
    const float inv = 1.0f / rate;
    const float preF = m.preHz * inv;
    const float cabF = m.cabHz * inv;
    // Tap times are cut to whole frames. At 44100 Hz row 3 comes to 38 and 21 frames, the numbers
    // checked through getTap1() and getTap2().
    const size_t tap1 = size_t(double(rate) * m.tap1Time);
    const size_t tap2 = size_t(double(rate) * m.tap2Time);
    // Drive grows exponentially: 0 gives a factor of 1, 0.5 about 20 and 1 about 403.
    const float drive = std::exp(6.0f * driveV);
    const float fbAmount = 0.06f * feedbackV * feedbackV;
    // A square that keeps its sign around the middle: 0 gives -0.025, 0.5 gives 0 and 1 gives
    // 0.025. The negative half is what the display calls "Inv".
    const float treble = 0.1f * (trebleV - 0.5f) * std::fabs(trebleV - 0.5f);
    const float fbLpCoef = 2000.0f * inv;
    struct Chain {
        float preBand = 0, preLow = 0, c1 = 0, c2 = 0, previous = 0, c3 = 0, c4 = 0;
        std::vector<float> h;
    } chain[2];
    float fbLp = 0.0f;
    float j = 0.0f;
    float d = 1e-8f;
    Stereo out(input.size());
    for (size_t n = 0; n < input.size(); n++) {
        // The small offset changes sign at the start of each block after the first, so blockSize
        // must be the one the effect is rendered with.
        if (n > 0 && n % size_t(blockSize) == 0) d = -d;
        const float L = input.left[n];
        const float R = input.right[n];
        float o[2] = {0, 0};
        for (int c = 0; c < (stereo ? 2 : 1); c++) {
            Chain& ch = chain[c];
            // Stereo feeds each chain twice its own side, mono feeds one chain the average of
            // both. The feedback j is added after that and is the same for both chains.
            const float u = stereo ? 2.0f * (c == 0 ? L : R) + j : (L + R) / 2.0f + j;
            // The limits are uneven, so positive peaks may grow to twice the size of negative
            // ones. The clipped part is added to the unclipped signal in h.
            const float k = std::clamp(u * drive, -0.3f, 0.6f);
            // preLow and preBand still hold the values of the frame before. Below, the band is
            // updated first and the low part then uses the new band, an order that shapes the
            // response.
            const float h = u - ch.preLow - ch.preBand * m.preDamp + d + k;
            ch.preBand = ch.preBand + h * preF;
            ch.preLow = ch.preLow + ch.preBand * preF;
            // The value is stored before the taps are read, because a tap of 0 frames, as for row
            // 5, has to read the current frame.
            ch.h.push_back(h);
            // Before the signal has run for t frames the tap gives 0, like a line that was just
            // cleared.
            auto past = [&](size_t t) { return n >= t ? ch.h[n - t] : 0.0f; };
            const float y = h + m.tap1Gain * past(tap1) + m.tap2Gain * past(tap2);
            const float w = ch.c1 * m.cabDamp + y + ch.c2 + ch.previous + d;
            // The two modes differ here: stereo subtracts the whole of w, mono just the share
            // cabF.
            ch.c1 = stereo ? ch.c1 - w : ch.c1 - w * cabF;
            ch.c2 = ch.c1 * cabF + ch.c2;
            ch.previous = y;
            // c3 takes the new c2 but the old c4, and c4 then takes the new c3. Swapping these
            // steps would change the result.
            ch.c3 = ch.c3 - (ch.c3 + ch.c2 + ch.c4) * m.cabShape;
            ch.c4 = ch.c3 * m.cabShape + ch.c4;
            o[c] = 0.05f * ch.c4 - w * treble;
        }
        // The feedback is taken once per frame, after both chains have run, from the mean of their
        // outputs.
        const float a = stereo ? (o[0] + o[1]) / 2.0f : o[0];
        fbLp = fbLp + (a - fbLp) * fbLpCoef;
        // Stays in j until the next frame, which delays the feedback by one frame and avoids a
        // loop within a frame.
        j = fbLp * fbAmount;
        out.left[n] = L + (o[0] - L) * mix;
        // In mono the right side gets the output of the first chain but keeps its own dry signal.
        out.right[n] = R + ((stereo ? o[1] : o[0]) - R) * mix;
    }
    return out;
}

class FX_AmpSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.setSampleRate(kRate);
        fx.setParameter(0, 1.0f);
    }
    FX_AmpSim fx;
};

TEST_F(FX_AmpSimTest, ParameterTable) {
    // A new object is used because the fixture has already changed the mix of fx from its default
    // of 0.5.
    FX_AmpSim fresh;
    struct Row {
        int32 index;
        const char* name;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", 0.5f, "50 %"},   {1, "", 0.0f, "0 %"},         {2, "Model", 0.5f, "4x12"},
        {3, "Drive", 0.5f, "50 %"}, {4, "Feedback", 0.0f, "0 %"}, {5, "Treble", 0.0f, "Inv 100 %"},
        {6, "Mode", 0.0f, "Mono"},  {7, "", 0.0f, "0 %"},         {11, "", 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    // The default of 0.5 gives 0.5 x 7.9 = 3.95, cut to row 3.
    EXPECT_EQ(fresh.getModel(), 3);
    const char* const models[] = {"AC", "Vint", "2x12", "4x12", "Axis", "Dark1", "Dark2", "Radio"};
    for (int32 row = 0; row < FX_AmpSim::kModelCount; row++) {
        // The middle of the row's cell, so rounding cannot select a neighbour. Row 7 gives 7.5 /
        // 7.9, still below 1.
        fresh.setParameter(2, (float(row) + 0.5f) / 7.9f);
        EXPECT_EQ(displayOf(fresh, 2), models[row]);
        EXPECT_EQ(fresh.getModel(), row);
    }
    struct Display {
        int32 index;
        float value;
        const char* text;
    };
    // The treble text is linear, |2v - 1| in percent, even though its effect on the sound is
    // squared. The middle itself still counts as inverted.
    const Display displays[] = {{2, 0.0f, "AC"},    {2, 1.0f, "Radio"},     {5, 0.5f, "Inv 0 %"}, {5, 0.75f, "50 %"},
                                {5, 1.0f, "100 %"}, {5, 0.25f, "Inv 50 %"}, {6, 0.51f, "Stereo"}};
    for (const Display& d : displays) {
        fresh.setParameter(d.index, d.value);
        EXPECT_EQ(displayOf(fresh, d.index), d.text) << d.index << " " << d.value;
    }
}

TEST_F(FX_AmpSimTest, LeavesTheAudioAloneWithoutLinesOrMix) {
    FX_AmpSim fresh;
    EXPECT_FALSE(fresh.isReady());
    Stereo audio = noise(1000, 3);
    const Stereo input = audio;
    render(fresh, audio);
    EXPECT_EQ(audio.left, input.left);

    fx.setParameter(0, 0.0f);
    render(fx, audio);
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);

    // At this rate the lines cannot be set up, and an effect that was ready before must report
    // that it no longer is.
    fx.setSampleRate(1e7f);
    EXPECT_FALSE(fx.isReady());
}

TEST_F(FX_AmpSimTest, LinesFollowTheRateFrom18kHzUp) {
    struct Case {
        float rate;
        int32 cabinet;
        int32 feedback;
    };
    // The lines hold 5 ms and 50 ms, cut to whole frames, at no less than 18000 Hz. So 44100 Hz
    // gives 220 and 2205 frames, while 16000 Hz and even 0 give 90 and 900.
    const Case cases[] = {{16000.0f, 90, 900}, {0.0f, 90, 900}, {18000.0f, 90, 900}, {44100.0f, 220, 2205}};
    for (const Case& c : cases) {
        fx.setSampleRate(c.rate);
        EXPECT_TRUE(fx.isReady());
        EXPECT_EQ(fx.getCabinetLength(), c.cabinet) << c.rate;
        EXPECT_EQ(fx.getFeedbackLength(), c.feedback) << c.rate;
    }
    fx.setSampleRate(44100.0f);
    EXPECT_EQ(fx.getTap1(3), 38);
    EXPECT_EQ(fx.getTap2(3), 21);
    EXPECT_EQ(fx.getTap1(5), 0);

    // 16 kHz runs as 18 kHz.
    FX_AmpSim other;
    fx.setSampleRate(16000.0f);
    other.setSampleRate(18000.0f);
    other.setParameter(0, 1.0f);
    EXPECT_EQ(fx.getSampleRate(), 18000.0f);
    Stereo a = noise(3000, 7), b = a;
    render(fx, a);
    render(other, b);
    EXPECT_EQ(a.left, b.left);
}

TEST_F(FX_AmpSimTest, MatchesTheChainDefinition) {
    struct Case {
        float rate;
        int32 row;
        float drive, feedback, treble;
        bool stereo;
        float mix;
        int32 block;
    };
    // The block sizes include 1, where the offset flips on every frame, and 37, which does not
    // divide the lengths of the lines.
    const Case cases[] = {
        {44100.0f, 3, 0.5f, 0.0f, 0.0f, false, 1.0f, 256}, {44100.0f, 0, 0.2f, 1.0f, 0.8f, true, 0.7f, 100},
        {18000.0f, 4, 1.0f, 0.7f, 0.3f, true, 1.0f, 37},   {48000.0f, 5, 0.6f, 0.5f, 1.0f, false, 1.0f, 512},
        {96000.0f, 7, 0.0f, 1.0f, 0.5f, true, 0.5f, 64},   {22050.0f, 1, 0.8f, 0.3f, 0.1f, false, 1.0f, 1},
    };
    for (const Case& c : cases) {
        FX_AmpSim effect;
        effect.setSampleRate(c.rate);
        effect.setParameter(0, c.mix);
        effect.setParameter(2, (float(c.row) + 0.5f) / 7.9f);
        effect.setParameter(3, c.drive);
        effect.setParameter(4, c.feedback);
        effect.setParameter(5, c.treble);
        effect.setParameter(6, c.stereo ? 1.0f : 0.0f);
        // Long enough for both lines to wrap several times.
        Stereo audio = noise(size_t(c.rate * 0.3f), 29, 0.5f);
        const Stereo expected =
            reference(audio, c.rate, c.row, c.drive, c.feedback, c.treble, c.stereo, c.mix, c.block);
        render(effect, audio, c.block);
        // The error allowed grows with the output, since rounding differences scale with the
        // level, but is never less than 1e-4.
        const float peak = std::max(peakOf(expected), 1.0f);
        for (size_t n = 0; n < audio.size(); n++) {
            ASSERT_NEAR(audio.left[n], expected.left[n], 1e-4f * peak) << c.rate << " " << c.row << " " << n;
            ASSERT_NEAR(audio.right[n], expected.right[n], 1e-4f * peak) << c.rate << " " << c.row << " " << n;
        }
        // Mono: both sides carry the one chain, each mixed with its own dry signal.
        if (!c.stereo && c.mix == 1.0f) {
            // With less than full mix the dry parts would make the sides differ. Even at full mix
            // L + (o - L) may round differently from R + (o - R), so the sides are compared within
            // 1e-6 and not for equality.
            EXPECT_LT(maxDifference(slice(audio, 0, audio.size()),
                                    [&] {
                                        Stereo swapped = audio;
                                        swapped.left.swap(swapped.right);
                                        return swapped;
                                    }()),
                      1e-6f);
        }
    }
}

TEST_F(FX_AmpSimTest, SilenceStaysNearlySilent) {
    Stereo audio(size_t(kRate) * 2);
    render(fx, audio);
    // The offset that circulates in the chain may be heard at most 120 dB below full scale, while
    // the next check makes sure that no output value decays into the subnormal range.
    EXPECT_LT(peakOf(audio), 1e-6f);
    EXPECT_EQ(countSubnormals(audio), 0u);
}

TEST_F(FX_AmpSimTest, BoundedUnderExtremeParameters) {
    for (int32 row = 0; row < FX_AmpSim::kModelCount; row++) {
        for (float mode : {0.0f, 1.0f}) {
            // Setting the rate again clears the chain, so a row starts without the signal left by
            // the one before.
            fx.setSampleRate(kRate);
            fx.setParameter(2, (float(row) + 0.5f) / 7.9f);
            fx.setParameter(3, 1.0f);
            fx.setParameter(4, 1.0f);
            fx.setParameter(5, 1.0f);
            fx.setParameter(6, mode);
            Stereo audio = noise(size_t(kRate), 31, 1.0f);
            render(fx, audio);
            EXPECT_TRUE(allFinite(audio)) << row;
            EXPECT_LT(peakOf(audio), 50.0f) << row << " " << mode;
        }
    }
    // A fixed seed repeats the same series of changes on each run.
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 4, 37, 1.0f);
    for (size_t start = 0; start < audio.size(); start += 128) {
        // All twelve slots take part, including the unused ones. About a fifth of them change
        // before each block, so model and mode switch while the lines still hold signal from the
        // old setting.
        for (int32 i = 0; i < FX::kParameterCount; i++)
            if (unit(rng) < 0.2f) fx.setParameter(i, unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        // process() is called directly because the parameters have to change between blocks. The
        // last block is cut to the frames that remain.
        fx.process(channels, int32(std::min<size_t>(128, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    EXPECT_LT(peakOf(audio), 50.0f);
}

TEST_F(FX_AmpSimTest, NewRateClearsTheChainAndKeepsTheParameters) {
    fx.setParameter(4, 1.0f);
    fx.setParameter(6, 1.0f);
    Stereo audio = noise(20000, 41);
    render(fx, audio);
    // The first rate is the one already set, so even a call that changes nothing in the rate has
    // to clear the chain.
    for (float rate : {kRate, 48000.0f}) {
        fx.setSampleRate(rate);
        EXPECT_EQ(fx.getParameter(4), 1.0f);
        EXPECT_EQ(fx.getParameter(6), 1.0f);
        Stereo silence(200);
        render(fx, silence);
        // With full feedback, a signal left in the chain would come out here although the input is
        // silent.
        EXPECT_LT(peakOf(silence), 1e-6f) << rate;
    }
}

} // namespace
