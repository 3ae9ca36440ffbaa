/*
 * Checks a two-band parametric equalizer through its public interface: parameters are written as
 * values from 0 to 1, blocks are rendered in place, and the audio is compared with formulas worked
 * out here from the coefficients the effect reports. The tests lean on each other: the response
 * test takes its coefficients from the lookup that the table test checks, and waits out the fade
 * that the gain test measures. A fresh effect is not neutral, so tests of a single band flatten it
 * first.
 */
#include "sampler/dsp/FX_ParaEQ.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

namespace {

using namespace effecttest;

class FX_ParaEQTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    // Both bands at 0 dB and the output at 0 dB: nothing runs.
    void flat() {
        fx.setParameter(0, 0.5f);
        fx.setParameter(2, 0.5f);
        // Needed even by tests that only touch band 1: position 5 starts at 0.0, which is -20.0
        // dB, so band 2 would otherwise be running too.
        fx.setParameter(5, 0.5f);
    }
    FX_ParaEQ fx;
};

TEST_F(FX_ParaEQTest, ParameterTable) {
    FX_ParaEQ fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Output", FX::kKindMix, 0.5f, "+0.0 dB"},
        {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Gain 1", FX::kKindRate, 0.5f, "+0.0 dB"},
        {3, "Freq 1", FX::kKindDepth, 0.5f, "707 Hz"},
        {4, "Width 1", FX::kKindNone, 0.0f, "0.25 oct"},
        {5, "Gain 2", FX::kKindNone, 0.0f, "-20.0 dB"},
        {6, "Freq 2", FX::kKindNone, 0.0f, "31 Hz"},
        {7, "Width 2", FX::kKindNone, 0.0f, "0.25 oct"},
        {8, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    fresh.setParameter(3, 1.0f);
    fresh.setParameter(7, 1.0f);
    fresh.setParameter(0, 1.0f);
    EXPECT_EQ(displayOf(fresh, 3), "16.00 kHz");
    EXPECT_EQ(displayOf(fresh, 7), "2.00 oct");
    EXPECT_EQ(displayOf(fresh, 0), "+20.0 dB");
}

TEST_F(FX_ParaEQTest, ActiveBandsSelectTheMode) {
    flat();
    Stereo audio = noise(2000, 1);
    const Stereo input = audio;
    // The render overwrites its buffer, so the copy taken above is the reference. With no band
    // running the output has to equal it bit for bit.
    render(fx, audio);
    EXPECT_EQ(fx.getMode(), 0);
    EXPECT_EQ(audio.left, input.left);

    // Output alone: band 1 runs with no gain and only the output gain applies.
    fx.setParameter(0, 0.65f);
    audio = input;
    render(fx, audio);
    EXPECT_EQ(fx.getMode(), 1);
    EXPECT_EQ(fx.getBandGain(0), 0.0f);
    // The value maps exponentially to a factor: 0.5 gives e^0 = 1, and 0.65 gives e^0.691, about
    // 2.0 or +6 dB.
    const float gain = std::exp(4.6052f * 0.65f - 2.3026f);
    for (size_t i = 0; i < audio.size(); i++)
        ASSERT_NEAR(audio.left[i], input.left[i] * gain, 1e-5) << i;

    // Band 2 alone takes band 1's place.
    flat();
    fx.setParameter(5, 0.8f);
    fx.setParameter(6, 0.3f);
    fx.setParameter(7, 0.4f);
    render(fx, audio);
    EXPECT_EQ(fx.getMode(), 1);
    float q = 0.0f;
    // The getters index the running bands, not the parameter groups: with band 1 flat, the
    // settings at positions 5 to 7 show up at index 0. The call also writes the damping to q, so
    // it has to come before the check of q.
    EXPECT_EQ(fx.getFrequencyCoefficient(0), fx.coefficientOf(0.8f, 0.3f, 0.4f, q));
    EXPECT_EQ(fx.getDamping(0), q);
    // With G = e^1.38 = 3.98 the band gain is -0.5 x 2.98 = -1.49.
    EXPECT_NEAR(fx.getBandGain(0), -0.5 * (std::exp(4.6052 * 0.8 - 2.3026) - 1.0), 1e-5);

    fx.setParameter(2, 0.2f);
    render(fx, audio);
    EXPECT_EQ(fx.getMode(), 2);
}

TEST_F(FX_ParaEQTest, CoefficientsInterpolateTheTable) {
    float q = 0.0f;
    // 20 f / sr = 20 x 707 / 44100 = 0.3207: a third of column 0 to 1 in row 1 (boost, width 0).
    const double d = 20.0 * FX_ParaEQ::frequencyOf(0.5f) / kRate;
    // Column 0 counts as 0, so the interpolation reduces to 0.312 x 0.3207 = 0.100.
    EXPECT_NEAR(fx.coefficientOf(1.0f, 0.5f, 0.0f, q), 0.312 * d, 1e-5);
    EXPECT_NEAR(q, std::exp(-2.7726), 1e-6);
    // Cut, width 0.5: row 4 + 1 = 5 with fraction 0.5.
    const double row5 = 0.292 * d, row6 = 0.269 * d;
    // Second interpolation, along the width: halfway between 0.0936 and 0.0863 is 0.0900.
    EXPECT_NEAR(fx.coefficientOf(0.0f, 0.5f, 0.5f, q), row5 + 0.5 * (row6 - row5), 1e-5);
    EXPECT_NEAR(q, std::exp(2.07944 * 0.5 - 0.69315), 1e-5);
    // At and above 0.4 sr the last column; the widest cut ends on row 7 with no overrun.
    FX_ParaEQ low;
    // Freq at 1.0 is 16 kHz, twice this rate, so 20 f / sr = 40 and the column has to be limited.
    low.setSampleRate(8000.0f);
    EXPECT_NEAR(low.coefficientOf(1.0f, 1.0f, 0.0f, q), 1.849, 1e-6);
    EXPECT_NEAR(low.coefficientOf(0.0f, 1.0f, 1.0f, q), 0.460, 1e-6);
    EXPECT_NEAR(low.coefficientOf(1.0f, 1.0f, 1.0f, q), 1.508, 1e-6);
}

// Once the gain has faded in, a single band on a small sine follows the section's transfer function.
TEST_F(FX_ParaEQTest, SineResponseMatchesTheSection) {
    struct Case {
        float gain, freq, width, frequency;
    };
    for (const Case& c : {Case{1.0f, 0.5f, 0.0f, 707.0f}, Case{0.0f, 0.5f, 0.3f, 707.0f},
                          Case{0.8f, 0.7f, 0.6f, 1500.0f}, Case{0.2f, 0.2f, 1.0f, 300.0f}}) {
        // Clears the filter state and the applied gain, so no case starts with the ringing of the
        // one before.
        fx.setSampleRate(kRate);
        flat();
        fx.setParameter(2, c.gain);
        fx.setParameter(3, c.freq);
        fx.setParameter(4, c.width);
        const double w = 2.0 * M_PI * c.frequency / kRate;
        const double amplitude = 0.01;
        const size_t settle = 60000, measured = 8000;
        Stereo audio(settle + measured);
        for (size_t i = 0; i < audio.size(); i++)
            audio.left[i] = audio.right[i] = float(amplitude * std::sin(w * double(i)));
        render(fx, audio);
        ASSERT_EQ(fx.getMode(), 1);
        // The formula below takes g as a constant, so it holds only once the fade has landed on
        // its target.
        ASSERT_EQ(fx.getAppliedGain(0), fx.getBandGain(0));
        const double k = fx.getFrequencyCoefficient(0), q = fx.getDamping(0), g = fx.getBandGain(0);
        const std::complex<double> zi = std::polar(1.0, -w);
        // zi is a delay of one sample. At the band's centre 1 - zi + k * k * zi / (1 - zi)
        // vanishes and the fraction becomes -(1 + zi) / zi, about -2 at low frequencies whatever q
        // is. With g = -0.5 (G - 1) that makes h about G, the gain that was asked for.
        const std::complex<double> bp = -k * q * (1.0 + zi) / (1.0 - zi + k * q * zi + k * k * zi / (1.0 - zi));
        const std::complex<double> h = 1.0 + g * bp;
        double re = 0.0, im = 0.0;
        for (size_t i = settle; i < audio.size(); i++) {
            // Correlating with sine and cosine separates the parts in phase and in quadrature.
            // Sine squared averages 1/2, hence the factor 2 in the scaling.
            re += audio.left[i] * std::sin(w * double(i));
            im += audio.left[i] * std::cos(w * double(i));
        }
        re *= 2.0 / (amplitude * double(measured));
        im *= 2.0 / (amplitude * double(measured));
        EXPECT_NEAR(re, h.real(), 5e-3 * std::abs(h) + 1e-3) << c.gain << " " << c.frequency;
        EXPECT_NEAR(im, h.imag(), 5e-3 * std::abs(h) + 1e-3) << c.gain << " " << c.frequency;
        EXPECT_EQ(audio.left, audio.right);
    }
}

TEST_F(FX_ParaEQTest, GainsFadeInAfterARestart) {
    flat();
    fx.setParameter(2, 0.9f);
    Stereo block(64);
    render(fx, block);
    const float target = fx.getBandGain(0);
    // Each of these renders closes a tenth of the remaining distance: 0.1, then 0.1 + 0.9 x 0.1 =
    // 0.19.
    EXPECT_FLOAT_EQ(fx.getAppliedGain(0), 0.1f * target);
    render(fx, block);
    EXPECT_FLOAT_EQ(fx.getAppliedGain(0), 0.19f * target);
}

TEST_F(FX_ParaEQTest, SilenceAndExtremesStayBounded) {
    fx.setParameter(2, 1.0f);
    fx.setParameter(5, 1.0f);
    Stereo silence(44100);
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, 1e-4f)));
    EXPECT_EQ(countSubnormals(silence), 0u);

    std::mt19937 rng(2);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (float rate : {8000.0f, 44100.0f, 192000.0f}) {
        fx.setSampleRate(rate);
        Stereo audio = noise(60000, 3, 1.0f);
        // 60000 is a multiple of 200, so each block is full and the fixed frame count cannot run
        // past the buffers.
        for (size_t start = 0; start < audio.size(); start += 200) {
            if (unit(rng) < 0.2f) fx.setParameter(int32(unit(rng) * 8.0f), unit(rng) < 0.3f ? 1.0f : unit(rng));
            float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
            fx.process(channels, 200, 0.0);
        }
        EXPECT_TRUE(allFinite(audio)) << rate;
        EXPECT_LT(peakOf(audio), 2000.0f) << rate;
    }
}

TEST_F(FX_ParaEQTest, NewRateClearsTheStateAndKeepsTheParameters) {
    fx.setParameter(2, 1.0f);
    Stereo audio = noise(5000, 4);
    render(fx, audio);
    fx.setSampleRate(48000.0f);
    EXPECT_EQ(fx.getParameter(2), 1.0f);
    // The fade starts over from 0 although the parameter still asks for full boost.
    EXPECT_EQ(fx.getAppliedGain(0), 0.0f);
    Stereo silence(2000);
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, 1e-4f)));
}

} // namespace
