/*
 * Checks a two-shelf equaliser with an output gain and a clip at plus or minus 1: its parameter
 * texts, its transfer function and its behaviour at the limits. The fixture sets the shared test
 * rate before each case, while the table case builds its own effect to see the untouched defaults.
 * Audio is rendered in place, so a case that compares with the input copies it first. Coefficients
 * depend on both the parameters and the rate. A rate change also clears the filter memory but
 * keeps the parameters, so it doubles as a restart.
 */
#include "sampler/dsp/FX_ShelfEQ.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

namespace {

using namespace effecttest;

class FX_ShelfEQTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    FX_ShelfEQ fx;
};

TEST_F(FX_ShelfEQTest, ParameterTable) {
    FX_ShelfEQ fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Output", FX::kKindMix, 0.5f, "+0.0 dB"}, {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Bass", FX::kKindRate, 0.5f, "+0.0 dB"},  {3, "Treble", FX::kKindDepth, 0.5f, "+0.0 dB"},
        {4, "", FX::kKindNone, 0.5f, "50 %"},         {7, "", FX::kKindNone, 0.5f, "50 %"},
        {8, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    // The scale runs 12 dB either way from 0.5. Output 0.0 shows -12 dB, which as a factor is
    // 10^(-12/20) = 0.2512. A shelf gain is added to the dry signal instead: bass 3.0 makes 1 + 3
    // = 4 at the lowest frequencies, the +12 dB on display.
    fresh.setParameter(0, 0.0f);
    fresh.setParameter(2, 1.0f);
    fresh.setParameter(3, 0.25f);
    EXPECT_EQ(displayOf(fresh, 0), "-12.0 dB");
    EXPECT_EQ(displayOf(fresh, 2), "+12.0 dB");
    EXPECT_EQ(displayOf(fresh, 3), "-6.0 dB");
    EXPECT_NEAR(fresh.getOutputGain(), 0.25119, 1e-4);
    EXPECT_NEAR(fresh.getBassCoefficient(), 700.2 / 44100, 1e-7);
    EXPECT_FLOAT_EQ(fresh.getBassGain(), 3.0f);
    EXPECT_NEAR(fresh.getTrebleCoefficient(), 17000.0 / 44100, 1e-6);
    EXPECT_FLOAT_EQ(fresh.getTrebleGain(), -0.45f);
    fresh.setParameter(3, 0.75f);
    EXPECT_FLOAT_EQ(fresh.getTrebleCoefficient(), 67000.0f / 44100.0f);
    // The same setting would now give 67000 / 32000 = 2.09, against 1.52 at 44100 Hz, so the limit
    // takes over. A one-pole filter that moves by a coefficient times the error diverges once that
    // coefficient exceeds 2.
    fresh.setSampleRate(32000.0f);
    EXPECT_EQ(fresh.getTrebleCoefficient(), FX_ShelfEQ::kCoefficientLimit);
}

TEST_F(FX_ShelfEQTest, DefaultsAreUnityUpToTheClip) {
    Stereo audio = noise(5000, 1, 1.5f);
    const Stereo input = audio;
    render(fx, audio);
    for (size_t i = 0; i < audio.size(); i++) {
        ASSERT_NEAR(audio.left[i], std::clamp(input.left[i], -1.0f, 1.0f), 1e-5) << i;
        // The right channel is only held to the clip bound; the sample-by-sample comparison covers
        // the left.
        ASSERT_LE(std::fabs(audio.right[i]), 1.0f);
    }
}

// Small sines against the two one-pole shelves: y = (gb LP + x + (x - z^-1 HF) gt) gain.
TEST_F(FX_ShelfEQTest, SineResponseMatchesTheShelves) {
    struct Case {
        float output, bass, treble, frequency;
    };
    for (const Case& c : {Case{0.5f, 1.0f, 0.5f, 110.25f}, Case{0.5f, 0.0f, 1.0f, 4410.0f},
                          Case{0.3f, 0.8f, 0.2f, 1102.5f}, Case{0.7f, 0.2f, 0.9f, 11025.0f}}) {
        fx.setSampleRate(kRate);
        fx.setParameter(0, c.output);
        fx.setParameter(2, c.bass);
        fx.setParameter(3, c.treble);
        const double bc = fx.getBassCoefficient(), bg = fx.getBassGain();
        const double tc = fx.getTrebleCoefficient(), tg = fx.getTrebleGain();
        const double w = 2.0 * M_PI * c.frequency / kRate;
        // A delay of one sample, evaluated on the unit circle at the test frequency. The treble
        // low-pass carries an extra factor of it, because the effect subtracts the filter state
        // left by the previous sample.
        const std::complex<double> zi = std::polar(1.0, -w);
        const std::complex<double> lp = bc / (1.0 - (1.0 - bc) * zi);
        const std::complex<double> hf = zi * tc / (1.0 - (1.0 - tc) * zi);
        const std::complex<double> h = (bg * lp + 1.0 + (1.0 - hf) * tg) * double(fx.getOutputGain());
        // Small enough that even the fourfold bass boost stays far below the clip, which would
        // bend the sine and spoil the linear comparison.
        const double amplitude = 0.01;
        // The frequencies have periods of 400, 10, 40 and 4 samples, and 8000 is a multiple of
        // each. The window therefore holds whole periods, so the sine and cosine sums separate
        // exactly. A new frequency has to keep this property.
        const size_t settle = 20000, measured = 8000;
        Stereo audio(settle + measured);
        for (size_t i = 0; i < audio.size(); i++)
            audio.left[i] = audio.right[i] = float(amplitude * std::sin(w * double(i)));
        render(fx, audio);
        // Correlating with sine and cosine gives the in-phase and quadrature parts of the output.
        // After scaling by 2 / (amplitude x count) they are the real and imaginary parts of the
        // response, so phase is checked as well as level.
        double re = 0.0, im = 0.0;
        for (size_t i = settle; i < audio.size(); i++) {
            re += audio.left[i] * std::sin(w * double(i));
            im += audio.left[i] * std::cos(w * double(i));
        }
        re *= 2.0 / (amplitude * double(measured));
        im *= 2.0 / (amplitude * double(measured));
        EXPECT_NEAR(re, h.real(), 2e-3 * std::abs(h) + 1e-4) << c.frequency;
        EXPECT_NEAR(im, h.imag(), 2e-3 * std::abs(h) + 1e-4) << c.frequency;
    }
}

TEST_F(FX_ShelfEQTest, SilenceStaysAtTheFloor) {
    fx.setParameter(2, 1.0f);
    fx.setParameter(3, 1.0f);
    fx.setParameter(0, 1.0f);
    Stereo silence(44100);
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, 1e-5f)));
    EXPECT_EQ(countSubnormals(silence), 0u);
}

TEST_F(FX_ShelfEQTest, ExtremeRatesAndParametersStayBounded) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (float rate : {1000.0f, 8000.0f, 44100.0f, 192000.0f}) {
        fx.setSampleRate(rate);
        Stereo audio = noise(40000, 4, 3.0f);
        for (size_t start = 0; start < audio.size(); start += 200) {
            // About one block in five changes a parameter before it is processed, and the unused
            // index 1 is among the targets. Values land on exactly 1.0 more often than chance, to
            // reach the top of the ranges.
            if (unit(rng) < 0.2f) fx.setParameter(int32(unit(rng) * 4.0f), unit(rng) < 0.3f ? 1.0f : unit(rng));
            float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
            fx.process(channels, 200, 0.0);
        }
        EXPECT_TRUE(allFinite(audio)) << rate;
        EXPECT_LE(peakOf(audio), 1.0f) << rate;
    }
    // No usable rate: the audio is left alone.
    fx.setSampleRate(0.0f);
    Stereo audio = noise(100, 5, 3.0f);
    const Stereo input = audio;
    render(fx, audio);
    EXPECT_EQ(audio.left, input.left);
}

TEST_F(FX_ShelfEQTest, NewRateClearsTheStateAndKeepsTheParameters) {
    fx.setParameter(2, 1.0f);
    Stereo audio = noise(5000, 6);
    render(fx, audio);
    fx.setSampleRate(48000.0f);
    EXPECT_EQ(fx.getParameter(2), 1.0f);
    EXPECT_NEAR(fx.getBassCoefficient(), 700.2 / 48000, 1e-7);
    Stereo silence(2000);
    // Anything left in the shelves from the noise would show up in the first samples here.
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, 1e-5f)));
}

} // namespace
