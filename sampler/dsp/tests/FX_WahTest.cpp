/*
 * Drives the wah effect through its public calls and checks it against models written out again in
 * the tests. The fixture hands each test a new effect at one common rate; a test sets parameters
 * by index, processes stereo buffers in place, then reads the audio, the filter coefficient or the
 * LFO angle. The coefficient glides towards its target, so tests that expect a settled value first
 * run enough audio for it to arrive. Changing the sample rate resets that state but keeps the
 * parameters.
 */
#include "sampler/dsp/FX_Wah.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

namespace {

using namespace effecttest;

class FX_WahTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    FX_Wah fx;
};

TEST_F(FX_WahTest, ParameterTable) {
    FX_Wah fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},      {1, "Sync", FX::kKindSync, 0.0f, "OFF"},
        {2, "Rate", FX::kKindRate, 0.5f, "1.00 Hz"}, {3, "Depth", FX::kKindDepth, 0.5f, "   0 %"},
        {4, "Pedal", FX::kKindNone, 0.0f, "0 %"},    {5, "Mode", FX::kKindNone, 0.0f, "Auto Wah"},
        {6, "Reso", FX::kKindNone, 0.0f, "0 %"},     {7, "Tracking", FX::kKindNone, 0.0f, "-100 %"},
        {8, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    // Order matters, since the settings accumulate on one object: Sync goes on just before the
    // last row, so rate 0.5, shown as 1.00 Hz in the table above, now reads 1/4. Depth is centred
    // on 0.5: (0.55 - 0.5) * 200 = 10 %.
    const struct {
        int32 index;
        float value;
        const char* display;
    } texts[] = {{5, 0.4f, "Pedal Wah"}, {5, 1.0f, "Mod Wah"}, {3, 1.0f, " 100 %"}, {3, 0.55f, "  10 %"},
                 {2, 1.0f, "20.00 Hz"},  {2, 0.0f, "0.05 Hz"}, {1, 1.0f, "ON"},     {2, 0.5f, "1/4"}};
    for (const auto& t : texts) {
        fresh.setParameter(t.index, t.value);
        EXPECT_EQ(displayOf(fresh, t.index), t.display) << t.index << " " << t.value;
    }
}

TEST_F(FX_WahTest, PedalModeSweepsBetweenTheBounds) {
    for (float rate : {44100.0f, 96000.0f, 11025.0f, 8000.0f}) {
        for (float pedal : {0.0f, 1.0f, 0.5f}) {
            fx.setSampleRate(rate);
            fx.setParameter(5, 0.5f);
            fx.setParameter(4, pedal);
            fx.setParameter(3, 1.0f);
            Stereo audio = noise(size_t(rate) * 2, 1);
            render(fx, audio);
            const double sr = std::max(rate, 10000.0f);
            // The pedal acts by its square and the sum is capped. At 44100 Hz a pedal of 0.5 gives
            // 0.0385 + 0.25 * 0.2993 = 0.1134; at 10000 Hz a full pedal would give 1.49 and stops
            // at 1.35.
            const double expected = std::min(1700.0 / sr + pedal * pedal * (14900.0 - 1700.0) / sr, 1.35);
            EXPECT_NEAR(fx.getCoefficient(), expected, 1e-5) << rate << " " << pedal;
            EXPECT_TRUE(allFinite(audio));
        }
    }
    // A rate of 8000 is raised to 10000 and the bounds follow the raised rate: 1700 / 10000 = 0.17
    // and 13200 / 10000 = 1.32.
    FX_Wah low;
    low.setSampleRate(8000.0f);
    EXPECT_EQ(low.getSampleRate(), 10000.0f);
    EXPECT_FLOAT_EQ(low.getLowerBound(), 0.17f);
    EXPECT_FLOAT_EQ(low.getRange(), 1.32f);
}

// With the coefficient settled the filter is linear for small signals (the soft limit of its low
// state moves it by its square); compare with the transfer function of the recursion.
TEST_F(FX_WahTest, SineResponseMatchesTheFilter) {
    struct Case {
        float mix, pedal, reso, frequency;
    };
    for (const Case& c : {Case{1.0f, 0.3f, 0.0f, 441.0f}, Case{0.6f, 0.0f, 0.8f, 882.0f},
                          Case{1.0f, 1.0f, 1.0f, 2205.0f}, Case{0.3f, 0.7f, 0.5f, 5512.5f}}) {
        fx.setSampleRate(kRate);
        fx.setParameter(5, 0.5f);
        fx.setParameter(4, c.pedal);
        fx.setParameter(6, c.reso);
        fx.setParameter(0, c.mix);
        // Settle the coefficient on silence first.
        Stereo silence(44100);
        render(fx, silence);
        const double k = fx.getCoefficient();
        const double cIn = 8000.0 / kRate;
        const double q = 0.415 - 0.4 * c.reso;
        const double m = c.mix;
        const double w = 2.0 * M_PI * c.frequency / kRate;
        const std::complex<double> zi = std::polar(1.0, -w);
        const std::complex<double> lp = 0.5 * cIn / (1.0 - (1.0 - cIn) * zi);
        const std::complex<double> x = 0.5 - zi * lp;
        // b and a are the two states of the resonant loop: a[n] = a[n-1] + k * b[n-1], then b[n] =
        // b[n-1] - k * (x[n] + q * b[n-1] + a[n]). Swapping the two updates would move the delays
        // in this formula.
        const std::complex<double> b = -k * x / ((1.0 - zi + q * k * zi) + k * k * zi / (1.0 - zi));
        const std::complex<double> a = k * zi * b / (1.0 - zi);
        // The low-pass joins the wet part with weight 1 - m * m, so at full mix it vanishes and
        // the resonant output, times four, remains alone.
        const std::complex<double> h = 1.0 - m + m * (4.0 * a + (1.0 - m * m) * lp);

        const double amplitude = 1e-5;
        // The first 40000 samples let the start-up ringing decay. The measured stretch should span
        // whole cycles so that the correlation leaves no remainder: at 44100 Hz, 441 Hz repeats
        // every 100 samples, giving 80 cycles.
        const size_t settle = 40000, measured = 8000;
        Stereo audio(settle + measured);
        for (size_t i = 0; i < audio.size(); i++)
            audio.left[i] = audio.right[i] = float(amplitude * std::sin(w * double(i)));
        render(fx, audio);
        double re = 0.0, im = 0.0;
        for (size_t i = settle; i < audio.size(); i++) {
            // Correlating with sine and cosine separates the in-phase and quadrature parts, which
            // are the real and imaginary parts of the response once scaled by 2 / (amplitude *
            // measured).
            re += audio.left[i] * std::sin(w * double(i));
            im += audio.left[i] * std::cos(w * double(i));
        }
        re *= 2.0 / (amplitude * double(measured));
        im *= 2.0 / (amplitude * double(measured));
        const double tolerance = 0.02 * std::max(1.0, std::abs(h));
        EXPECT_NEAR(re, h.real(), tolerance) << c.frequency;
        EXPECT_NEAR(im, h.imag(), tolerance) << c.frequency;
        EXPECT_EQ(audio.left, audio.right);
    }
}

TEST_F(FX_WahTest, ModModeFollowsTheLfo) {
    fx.setParameter(5, 1.0f);
    fx.setParameter(4, 0.25f); // pedal 0.0625
    fx.setParameter(3, 1.0f);  // depth 1.5
    fx.setParameter(2, 0.8f);
    // 201.06194 is 32 * 2 pi. It turns a rate in Hz into the advance per 32-sample block, and
    // wrapping there drops whole turns, which leaves the cosine unchanged. Rate 0.8 is exp(1.797),
    // about 6.03 Hz.
    const double increment = 201.06194 * std::exp(5.991464 * 0.8 - 2.995732) / kRate;
    Stereo audio(32);
    double angle = 0.0;
    double k = 0.1;
    for (int32 j = 0; j < 1500; j++) {
        audio = Stereo(32);
        render(fx, audio);
        angle += increment;
        if (angle > 201.06194) angle -= 201.06194;
        // The cosine is clipped to half height before depth and pedal apply: the top is 0.5 * 1.5
        // + 0.0625 = 0.8125, while the bottom, -0.6875, is held at 0.
        const double f = std::clamp(std::clamp(-std::cos(angle), -0.5, 0.5) * 1.5 + 0.0625, 0.0, 1.0);
        k += (f * 13200.0 / kRate + 1700.0 / kRate - k) * 1500.0 / kRate;
        ASSERT_NEAR(fx.getAngle(), angle, 2e-3) << j;
        ASSERT_NEAR(fx.getCoefficient(), k, 1e-3) << j; // the angle runs in single precision
    }
}

TEST_F(FX_WahTest, SyncedLfoFollowsTheSongPosition) {
    fx.setParameter(1, 1.0f);
    fx.setParameter(2, 0.5f); // 1/4: one cycle per beat
    fx.setParameter(7, 0.5f); // phase offset 4.5
    const float beatsPerSample = 120.0f / (60.0f * kRate);
    fx.setTempo(120.0f, beatsPerSample);
    for (double position : {0.0, 0.25, 3.5, 17.125}) {
        Stereo audio(1);
        float* channels[2] = {audio.left.data(), audio.right.data()};
        fx.process(channels, 1, position);
        // Whole beats drop out: at 17.125 the fraction 0.125 gives 0.785 - 3.142 + 4.5 = 2.144.
        const double expected = std::fmod(position * 2.0 * M_PI, 2.0 * M_PI) - M_PI + 4.5;
        // The first sample of the block may update once and add one increment.
        const double diff = fx.getAngle() - expected;
        EXPECT_TRUE(std::fabs(diff) < 1e-4 || std::fabs(diff - 2.0 * M_PI * 32.0 * beatsPerSample) < 1e-4)
            << position << " " << diff;
    }
}

TEST_F(FX_WahTest, MixZeroPassesTheInput) {
    fx.setParameter(0, 0.0f);
    fx.setParameter(6, 1.0f);
    Stereo audio = noise(4096, 3);
    const Stereo input = audio;
    render(fx, audio);
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);
}

TEST_F(FX_WahTest, SilenceStaysAtTheFloor) {
    fx.setParameter(0, 1.0f);
    fx.setParameter(6, 1.0f);
    Stereo silence(size_t(kRate) * 2);
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, 1e-5f)));
    EXPECT_EQ(countSubnormals(silence), 0u);
}

TEST_F(FX_WahTest, ExtremeAndChangingParametersStayBounded) {
    for (float rate : {10000.0f, 11025.0f, 44100.0f}) {
        fx.setSampleRate(rate);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        Stereo audio = noise(size_t(rate) * 6, 8, 1.0f);
        for (size_t start = 0; start < audio.size(); start += 100) {
            // Every 200 blocks all eight parameters jump at once. About three in ten land on an
            // end of the range, odd indices on 1 and even ones on 0; the fixed seed makes a
            // failure repeatable.
            if (start % 20000 == 0)
                for (int32 i = 0; i < 8; i++)
                    fx.setParameter(i, unit(rng) < 0.3f ? float(i & 1) : unit(rng));
            float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
            fx.process(channels, int32(std::min<size_t>(100, audio.size() - start)), double(start) / rate);
        }
        EXPECT_TRUE(allFinite(audio)) << rate;
        EXPECT_LT(peakOf(audio), 50.0f) << rate;
    }
}

TEST_F(FX_WahTest, NewRateClearsTheStateAndKeepsTheParameters) {
    fx.setParameter(0, 1.0f);
    fx.setParameter(6, 0.9f);
    Stereo audio = noise(20000, 9);
    render(fx, audio);
    fx.setSampleRate(48000.0f);
    EXPECT_EQ(fx.getParameter(6), 0.9f);
    EXPECT_EQ(fx.getCoefficient(), 0.1f);
    EXPECT_EQ(fx.getAngle(), 0.0f);
    Stereo silence(4000);
    render(fx, silence);
    EXPECT_TRUE(isSilent(flushed(silence, 1e-5f)));
}

} // namespace
