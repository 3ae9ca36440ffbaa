/*
 * Checks MultiModeFilter by running the same signal through its per-sample, block and run forms
 * and by comparing its coefficients and gain with formulas worked out here. makeFilter gives a
 * snapped filter, which the tests copy before processing, so that two forms start from identical
 * state. For the frequency response, svf and expectedResponse turn the coefficients a filter
 * reports into a predicted gain, slowestPole tells how long the transient lasts, and measureGain
 * drives the filter with a sine and fits its output. Coefficients are computed when a sample is
 * processed, so a test runs at least one sample before it reads them.
 */
#include "sampler/dsp/MultiModeFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;
// Must equal the rate a new filter has: makeFilter does not set one, and the probe frequencies are
// turned into radians per sample with this constant.
constexpr double kRate = 44100.0;

MultiModeFilter makeFilter(int32 type, int32 variant, float cutoff, float resonance) {
    MultiModeFilter filter;
    filter.setType(type);
    filter.setVariant(variant);
    filter.setResonance(resonance);
    filter.setCutoff(cutoff);
    // setCutoff moves the target alone, and f would then glide towards it. Snapping afterwards
    // puts f at the target, so the tests that follow measure a filter whose coefficients stand
    // still.
    filter.snapCutoff();
    return filter;
}

// The values depend on the seed, count and level alone, so two calls with the same arguments give
// the same signal and a failure repeats. Different seeds give the two channels of a stereo test
// unrelated input.
std::vector<float> noise(size_t count, unsigned seed, float level = 1.0f) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-level, level);
    std::vector<float> values(count);
    for (float& v : values)
        v = dist(rng);
    return values;
}

// Filters the buffer in place, so a caller that needs the input again keeps a copy. The filter's
// state carries over from one call to the next.
void run(MultiModeFilter& filter, std::vector<float>& buffer, bool block) {
    if (!block) {
        for (float& v : buffer)
            filter.processSample(&v);
        return;
    }
    // Pieces that do not line up with the coefficient updates.
    size_t done = 0;
    // The sizes go 7, 22, 67, 101, 1, 4, 13 and so on, within 1 to 101. The + 1 matters: a piece
    // of 0 samples would make no progress and the loop would not end.
    for (uint32 piece = 7; done < buffer.size(); piece = piece * 3 % 101 + 1) {
        const uint32 n = uint32(std::min<size_t>(piece, buffer.size() - done));
        filter.processBlock(buffer.data() + done, n);
        done += n;
    }
}

// The outputs of a state-variable stage driven by e: hp = e - z^-1 lp - q z^-1 bp, bp += f hp,
// lp += f bp.
struct SvfResponse {
    Complex hp, bp, lp;
};

SvfResponse svf(Complex e, double f, double q, Complex zi) {
    // An accumulator x += u has the response u / (1 - z^-1), so a is what both integrators divide
    // by. It is zero at w = 0, so this cannot be evaluated at DC; the lowest probe is 40 Hz.
    const Complex a = 1.0 - zi;
    // Putting bp = f hp / a and lp = f^2 hp / a^2 into the equation for hp leaves hp on both
    // sides; collecting it gives this divisor.
    const Complex hp = e / (1.0 + zi * (f * f / (a * a) + q * f / a));
    const Complex bp = f * hp / a;
    return {hp, bp, f * bp / a};
}

// H(e^jw) of the filter's difference equations, from the coefficients the filter computed.
Complex expectedResponse(const MultiModeFilter& m, bool block, double w) {
    // One sample of delay at w radians per sample. The polynomials in zi below are the
    // feed-forward taps of the difference equations.
    const Complex zi = std::polar(1.0, -w);
    const double f = m.getF(), q = m.getQ(), ig = m.getInputGain(), gain = m.getGain();
    const double k = m.getK(), tmk = m.getTwoMinusK();
    Complex v;
    switch (m.getType()) {
    case MultiModeFilter::kLowPass:
        v = svf(ig * (1.0 + 2.0 * zi + zi * zi), f, q, zi).lp;
        break;
    case MultiModeFilter::kHighPass:
        v = svf(ig, f, q, zi).hp;
        break;
    case MultiModeFilter::kBandPass:
        v = svf(ig * (1.0 + zi), f, q, zi).bp;
        break;
    default: {
        // The float literals are widened on purpose: double(0.36f) keeps the rounding of the float
        // constant, where a plain 0.36 would be a slightly different number.
        const double u = double(0.36f);
        // The gain scales the first tap alone; the delayed taps are fixed at a half and a quarter
        // of 0.36. With an input gain of 0.36 times the gain, the two forms describe the same
        // input up to rounding.
        const Complex e =
            block ? gain * u + 0.5 * u * zi + 0.25 * u * zi * zi : ig + double(0.18f) * zi + double(0.09f) * zi * zi;
        const SvfResponse r = svf(e, f, q, zi);
        v = r.hp + r.lp;
    }
    }
    if (m.getVariant() == 0) return v;

    const double a1 = m.getA1(), a2 = m.getA2(), b0 = m.getB0(), b1 = m.getB1(), b2 = m.getB2();
    // The minus signs follow from a recurrence that adds a1 and a2 times the past outputs. With a1
    // = 2(1 - k) and a2 = -(1 - k)^2 this is (1 - (1 - k) z^-1)^2, a double pole at 1 - k.
    const Complex biquadPoles = 1.0 - a1 * zi - a2 * zi * zi;
    switch (m.getType()) {
    case MultiModeFilter::kLowPass:
        // Both forms have the same response on paper. A stage with f = k and q = 2 - k has that
        // same double pole, and its low-pass numerator k^2 gain (1 + z^-1)^2 equals b0, b1, b2 =
        // f^2/2, f^2, f^2/2 when the gain is 0.5 and k = f. They are kept apart because the
        // arithmetic differs.
        if (block) return v * svf(gain * (1.0 + 2.0 * zi + zi * zi), k, tmk, zi).lp;
        return v * (b0 + b1 * zi + b2 * zi * zi) / biquadPoles;
    case MultiModeFilter::kHighPass:
        return v * svf(gain, k, tmk, zi).hp;
    case MultiModeFilter::kBandPass:
        if (block) return v * svf(gain * (1.0 + zi), k, tmk, zi).bp;
        // There is no b1 term: (1 + z^-1) from the input times (1 - z^-1) from the band-pass
        // output is 1 - z^-2.
        return v * (b0 + b2 * zi * zi) / biquadPoles;
    default: {
        const SvfResponse r = svf(gain + 0.5 * zi + 0.25 * zi * zi, k, tmk, zi);
        return v * (r.hp + r.lp);
    }
    }
}

// The larger pole radius of z^2 + b z + c.
double poleRadius(double b, double c) {
    const double disc = b * b - 4.0 * c;
    // A negative discriminant means a complex pair. Its product is c, so both poles lie at radius
    // sqrt(c), and c is positive here. For b = -1 and c = 0.5 the discriminant is -1 and the
    // radius about 0.707.
    if (disc < 0) return std::sqrt(c);
    return std::max(std::fabs((-b + std::sqrt(disc)) / 2.0), std::fabs((-b - std::sqrt(disc)) / 2.0));
}

double slowestPole(const MultiModeFilter& m, bool block) {
    const double f = m.getF(), q = m.getQ(), k = m.getK(), tmk = m.getTwoMinusK();
    // The divisor in svf, multiplied out and written in z, is z^2 + (f^2 + q f - 2) z + (1 - q f).
    // With q = 0 the last term is 1 and the poles sit on the unit circle, so a transient would not
    // die away.
    double r = poleRadius(f * f + q * f - 2.0, 1.0 - q * f);
    if (m.getVariant() == 1) {
        // Must pick the same second stage as expectedResponse, where the per-sample low-pass and
        // band-pass use the biquad and the other cases a state-variable stage.
        const bool biquad =
            !block && (m.getType() == MultiModeFilter::kLowPass || m.getType() == MultiModeFilter::kBandPass);
        // The biquad's polynomial is z^2 - a1 z - a2, hence the negated arguments.
        r = std::max(r, biquad ? poleRadius(-m.getA1(), -m.getA2()) : poleRadius(k * k + tmk * k - 2.0, 1.0 - tmk * k));
    }
    return r;
}

// Steady-state gain for a sine of w radians per sample: the least-squares fit of a sine and a
// cosine to the output once the transient has died away.
double measureGain(MultiModeFilter& filter, bool block, double w, size_t settle) {
    // The band-pass state is clipped at 1, and a clipped output no longer follows the linear
    // equations. A small sine keeps the measurement in the range where the prediction holds.
    constexpr double amplitude = 1e-3;
    constexpr size_t window = 4096;
    std::vector<float> buffer(settle + window);
    for (size_t n = 0; n < buffer.size(); n++)
        buffer[n] = float(amplitude * std::sin(w * double(n)));
    run(filter, buffer, block);
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    // n runs on from the start of the buffer, so the sine and cosine have the phase of the input.
    for (size_t n = settle; n < buffer.size(); n++) {
        const double s = std::sin(w * double(n)), c = std::cos(w * double(n)), y = buffer[n];
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y * s;
        yc += y * c;
    }
    // Solves the two normal equations. The cross term sc is needed because the window rarely holds
    // a whole number of periods: at 40 Hz a period is 1102.5 samples and 4096 samples hold about
    // 3.7 of them. det would vanish at w = 0.
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return std::hypot(a, b) / amplitude;
}

bool isSubnormal(float v) {
    return std::fpclassify(v) == FP_SUBNORMAL;
}

bool anySubnormal(const MultiModeFilter::ChannelState& s) {
    for (float v : {s.s0, s.s1, s.s2, s.s3, s.s4, s.s5, s.s6, s.s7})
        if (isSubnormal(v)) return true;
    return false;
}

// A comparison by value, so a negative zero counts as zero too.
bool allZero(const MultiModeFilter::ChannelState& s) {
    for (float v : {s.s0, s.s1, s.s2, s.s3, s.s4, s.s5, s.s6, s.s7})
        if (v != 0.0f) return false;
    return true;
}

std::string caseName(int32 type, int32 variant, bool block) {
    return "type " + std::to_string(type) + " variant " + std::to_string(variant) + (block ? " block" : " sample");
}

} // namespace

TEST(MultiModeFilterTest, ConstructionAndParameterLimits) {
    MultiModeFilter filter;
    EXPECT_EQ(filter.getSampleRate(), 44100.0f);
    // 0.142355 is 2 sin(pi x 1000 / 44100): a new filter stands at 1000 Hz, with f already on its
    // target.
    EXPECT_NEAR(filter.getTarget(), 0.142355, 1e-6);
    EXPECT_EQ(filter.getF(), filter.getTarget());
    EXPECT_FLOAT_EQ(filter.getGlide(), 0.008f);
    EXPECT_EQ(filter.getResonance(), 0.0f);
    EXPECT_EQ(filter.getDamping(), 1.0f);
    EXPECT_EQ(filter.getType(), MultiModeFilter::kLowPass);
    EXPECT_EQ(filter.getVariant(), 0);
    EXPECT_EQ(filter.getCountdown(), 0);
    EXPECT_FALSE(filter.areCoefficientsValid());

    // Cutoffs are held to 0 .. 0.41 x rate (18081 Hz at 44100 Hz).
    struct Cutoff {
        float rate, hz, expectedHz;
    };
    for (const Cutoff& c :
         {Cutoff{44100, 1e6f, 18081}, Cutoff{44100, -50, 0}, Cutoff{44100, std::numeric_limits<float>::quiet_NaN(), 0},
          Cutoff{96000, 50000, 39360}, Cutoff{96000, 5000, 5000}}) {
        MultiModeFilter m;
        m.setSampleRate(c.rate, 1.0f / c.rate);
        m.setCutoff(c.hz);
        EXPECT_NEAR(m.getTarget(), 2.0 * std::sin(kPi * c.expectedHz / c.rate), 2e-6) << c.rate << " " << c.hz;
    }

    // The glide grows with the square of the jump.
    filter.setCutoff(8000);
    // The jump is measured from the previous target. From 1000 to 8000 Hz it is about 0.142 -
    // 1.079 = -0.937, so the glide is 0.1 x 0.877 + 0.008, about 0.096. Squaring drops the sign,
    // so the direction does not matter.
    const float jump = 0.142355f - filter.getTarget();
    EXPECT_NEAR(filter.getGlide(), 0.1f * jump * jump + 0.008f, 1e-6);

    struct Resonance {
        float r, stored, damping;
    };
    // The damping is (1 - r)^4 after r is held to 0 .. 1: r = 0.5 gives 0.0625, which a float
    // holds exactly, so the exact comparison is fair. NaN ends up as 0, full damping.
    for (const Resonance& c : {Resonance{1.5f, 1, 0}, Resonance{-1, 0, 1}, Resonance{0.5f, 0.5f, 0.0625f},
                               Resonance{std::numeric_limits<float>::quiet_NaN(), 0, 1}}) {
        filter.setResonance(c.r);
        EXPECT_EQ(filter.getResonance(), c.stored) << c.r;
        EXPECT_EQ(filter.getDamping(), c.damping) << c.r;
    }
}

TEST(MultiModeFilterTest, CoefficientsByTypeAndVariant) {
    // 10 kHz puts f above 1, where the second stage of high-pass and notch is held at k = 1.
    for (float cutoff : {1000.0f, 10000.0f})
        for (int32 variant = 0; variant < 2; variant++)
            for (int32 type = 0; type < 4; type++) {
                SCOPED_TRACE(caseName(type, variant, false) + " at " + std::to_string(cutoff));
                MultiModeFilter m = makeFilter(type, variant, cutoff, 0.3f);
                // Makes the filter compute its coefficients; before a first sample they are not
                // valid.
                float x = 0;
                m.processSample(&x);
                const float f = m.getF();
                ASSERT_EQ(f, m.getTarget());
                EXPECT_FLOAT_EQ(m.getQ(), (2 - f) * 0.7f * 0.7f * 0.7f * 0.7f);
                float gain = 0.5f;
                if (type == MultiModeFilter::kHighPass || type == MultiModeFilter::kNotch) {
                    gain = (4 - f * f) / 4;
                    if (variant == 1) gain *= gain;
                } else if (type == MultiModeFilter::kBandPass) {
                    gain = (2 - f) / 2;
                }
                EXPECT_FLOAT_EQ(m.getGain(), gain);
                EXPECT_FLOAT_EQ(m.getInputGain(), 0.36f * gain);
                if (type == MultiModeFilter::kLowPass) {
                    EXPECT_FLOAT_EQ(m.getB0(), f * f / 2);
                    EXPECT_FLOAT_EQ(m.getB1(), f * f);
                    EXPECT_FLOAT_EQ(m.getB2(), f * f / 2);
                } else if (type == MultiModeFilter::kHighPass) {
                    EXPECT_FLOAT_EQ(m.getB0(), gain);
                    EXPECT_FLOAT_EQ(m.getB1(), -2 * gain);
                    EXPECT_FLOAT_EQ(m.getB2(), gain);
                } else if (type == MultiModeFilter::kBandPass) {
                    EXPECT_FLOAT_EQ(m.getB0(), gain * f);
                    EXPECT_FLOAT_EQ(m.getB2(), -gain * f);
                }
                // At 10 kHz f is about 1.307. When held, k = 1 leaves open = 0 and so a1 = a2 = 0.
                // Low-pass and band-pass keep k = f, where open is about -0.307, a1 about -0.615
                // and a2 about -0.094.
                const bool held = variant == 1 && f > 1 && (type == 1 || type == 3);
                EXPECT_EQ(m.getK(), held ? 1.0f : f);
                EXPECT_EQ(m.getTwoMinusK(), held ? 1.0f : 2 - f);
                const float open = 1 - m.getK();
                EXPECT_FLOAT_EQ(m.getA1(), 2 * open);
                EXPECT_FLOAT_EQ(m.getA2(), -open * open);
            }
}

TEST(MultiModeFilterTest, CoefficientsUpdateEvery32SamplesAndGlide) {
    for (bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "sample");
        MultiModeFilter m;
        m.snapCutoff();
        float x = 0;
        // The first sample recomputes the coefficients before it is filtered.
        if (block)
            m.processBlock(&x, 1);
        else
            m.processSample(&x);
        EXPECT_TRUE(m.areCoefficientsValid());
        const float f0 = m.getF();
        EXPECT_EQ(f0, m.getTarget());

        m.setCutoff(5000);
        const float target = m.getTarget(), glide = m.getGlide();
        // With the sample above these make 32 on the old coefficients. The 33rd is where the new
        // target first takes effect.
        std::vector<float> silence(31);
        if (block)
            m.processBlock(silence.data(), 31);
        else
            for (float& v : silence)
                m.processSample(&v);
        EXPECT_EQ(m.getF(), f0) << "no update before the 33rd sample";
        if (block)
            m.processBlock(&x, 1);
        else
            m.processSample(&x);
        // An update closes the fraction glide of the gap. Here that is about 0.142 + 0.555 x
        // 0.0388 = 0.164. The comparison is exact, so this expression has to keep the order of
        // operations that gives the filter's rounding.
        EXPECT_EQ(m.getF(), f0 + (target - f0) * glide);

        // The glide converges; once within 0.0001 of the target the coefficients stay.
        std::vector<float> more(32 * 4000);
        run(m, more, block);
        const float settled = m.getF();
        EXPECT_NEAR(settled, target, 1e-4);
        // The glide comes from below: a slightly lower cutoff moves the target towards f.
        m.setCutoff(4999.8f);
        ASSERT_NE(m.getTarget(), target);
        // 0.2 Hz moves the target by about 0.000027. Moved down it narrows the gap; moved up it
        // could take the gap past 0.0001 and start the glide again, and the check for an unchanged
        // f would fail.
        ASSERT_LT(std::fabs(m.getTarget() - settled), 1e-4);
        run(m, more, block);
        EXPECT_EQ(m.getF(), settled);

        // A snap jumps to the target at the next sample, without gliding.
        m.setCutoff(300);
        m.snapCutoff();
        EXPECT_EQ(m.getF(), m.getTarget());
        m.processSample(&x);
        EXPECT_EQ(m.getF(), m.getTarget());
        // The snap starts a new 32-sample period at the next sample instead of waiting for the old
        // one to run out.
        EXPECT_EQ(m.getCountdown(), 32);
    }
}

TEST(MultiModeFilterTest, BlockAndSampleFormsUpdateOnTheSameSamples) {
    MultiModeFilter a = makeFilter(MultiModeFilter::kBandPass, 0, 400, 0.4f);
    MultiModeFilter b = a;
    std::vector<float> input = noise(4000, 7, 0.5f), viaSamples = input, viaBlocks = input;
    size_t done = 0;
    float cutoff = 400;
    for (uint32 piece = 5; done < input.size(); piece = piece * 7 % 97 + 1) {
        const uint32 n = uint32(std::min<size_t>(piece, input.size() - done));
        // The cutoff changes between pieces of uneven length, so the changes land at varying
        // places in the 32-sample period. f stays equal after each piece if both forms count
        // samples alike, however the block form is cut up.
        for (uint32 i = 0; i < n; i++)
            a.processSample(&viaSamples[done + i]);
        b.processBlock(&viaBlocks[done], n);
        done += n;
        ASSERT_EQ(a.getF(), b.getF()) << done;
        cutoff = cutoff > 6000 ? 300 : cutoff * 1.5f;
        a.setCutoff(cutoff);
        b.setCutoff(cutoff);
    }
    // Variant 0 band-pass runs the same recurrence in both forms.
    EXPECT_EQ(viaSamples, viaBlocks);
}

TEST(MultiModeFilterTest, SampleRunMatchesThePerSampleCall) {
    for (int32 variant = 0; variant < 2; variant++)
        for (int32 type = 0; type < 4; type++) {
            SCOPED_TRACE(caseName(type, variant, false));
            MultiModeFilter viaCalls = makeFilter(type, variant, 900, 0.8f), viaRuns = viaCalls;
            // Loud noise that drives the band-pass clip, then a decay into the flushed range.
            std::vector<float> input = noise(3000, 11, 4.0f);
            for (size_t i = 2000; i < input.size(); i++)
                input[i] = input[i - 1] * 0.95f;
            std::vector<float> a = input, b = input;
            size_t done = 0;
            float cutoff = 900;
            for (uint32 piece = 3; done < input.size(); piece = piece * 5 % 89 + 1) {
                const size_t n = std::min<size_t>(piece, input.size() - done);
                for (size_t i = done; i < done + n; i++) {
                    if (i % 45 == 0) viaCalls.setResonance(float(i % 7) / 7.0f);
                    viaCalls.processSample(&a[i]);
                }
                {
                    // The inner braces end the run before setCutoff below is called on the filter
                    // and before its countdown, f and state are read.
                    MultiModeFilter::SampleRun run(viaRuns);
                    for (size_t i = done; i < done + n; i++) {
                        // A cutoff or resonance given during a run takes effect as in the call form.
                        if (i % 45 == 0) viaRuns.setResonance(float(i % 7) / 7.0f);
                        b[i] = run(b[i]);
                    }
                }
                done += n;
                cutoff = cutoff > 9000 ? 200 : cutoff * 1.7f;
                viaCalls.setCutoff(cutoff);
                viaRuns.setCutoff(cutoff);
            }
            // Float by float and without tolerance, so a different order of operations in the run
            // form would show. A NaN fails as well, since it does not equal itself.
            ASSERT_EQ(a, b);
            EXPECT_EQ(viaCalls.getCountdown(), viaRuns.getCountdown());
            EXPECT_EQ(viaCalls.getF(), viaRuns.getF());
            const MultiModeFilter::ChannelState &x = viaCalls.getState(0), &y = viaRuns.getState(0);
            EXPECT_EQ(std::vector<float>({x.s0, x.s1, x.s2, x.s3, x.s4, x.s5, x.s6, x.s7}),
                      std::vector<float>({y.s0, y.s1, y.s2, y.s3, y.s4, y.s5, y.s6, y.s7}));
        }
}

// The render loop's use: one run per block, a new cutoff and resonance every 33 samples, mostly
// snapped, given through the run; mono and stereo against the per-sample calls.
TEST(MultiModeFilterTest, SampleRunTakesControlChangesAndSnapsLikeThePerSampleCalls) {
    const auto sameState = [](const MultiModeFilter& x, const MultiModeFilter& y, int32 channel) {
        const MultiModeFilter::ChannelState &a = x.getState(channel), &b = y.getState(channel);
        return std::vector<float>({a.s0, a.s1, a.s2, a.s3, a.s4, a.s5, a.s6, a.s7}) ==
               std::vector<float>({b.s0, b.s1, b.s2, b.s3, b.s4, b.s5, b.s6, b.s7});
    };
    for (int32 variant = 0; variant < 2; variant++)
        for (int32 type = 0; type < 4; type++)
            for (bool stereo : {false, true}) {
                SCOPED_TRACE(caseName(type, variant, false) + (stereo ? " stereo" : " mono"));
                MultiModeFilter viaCalls = makeFilter(type, variant, 700, 0.9f), viaRuns = viaCalls;
                // Loud noise that drives the band-pass clip, then a decay into the flushed range.
                std::vector<float> left = noise(4000, 21, 4.0f), right = noise(4000, 22, 3.0f);
                for (size_t i = 3000; i < left.size(); i++) {
                    left[i] = left[i - 1] * 0.9f;
                    right[i] = right[i - 1] * 0.93f;
                }
                std::vector<float> l = left, r = right, rl = left, rr = right;
                // The control values of sample i, if it has any: a cutoff sweeping past the
                // filter's limit, NaN once, and a snap on all but every fourth step.
                const auto control = [](size_t i, float& hz, float& resonance, bool& snap) {
                    // Steps are 33 samples apart and updates 32. After a snap at sample i the next
                    // update is at i + 32, so a step without a snap at i + 33 comes one sample
                    // late and has to wait until i + 64.
                    if (i % 33 != 5) return false;
                    const size_t step = i / 33;
                    // Gives 60 to 23059 Hz, past the limit of 18081 Hz at this rate: step 7 gives
                    // 19037. Step 17, at sample 566, is the NaN.
                    hz = step == 17 ? std::numeric_limits<float>::quiet_NaN() : float(60 + (step * 2711) % 23000);
                    resonance = float(step % 9) / 8.0f;
                    snap = step % 4 != 3;
                    return true;
                };
                float hz = 0, resonance = 0;
                bool snap = false;
                for (size_t i = 0; i < l.size(); i++) {
                    if (control(i, hz, resonance, snap)) {
                        viaCalls.setCutoff(hz);
                        viaCalls.setResonance(resonance);
                        if (snap) viaCalls.snapCutoff();
                    }
                    if (stereo)
                        viaCalls.processSampleStereo(&l[i], &r[i]);
                    else
                        viaCalls.processSample(&l[i]);
                }
                // Blocks of uneven lengths, one run each.
                size_t done = 0;
                for (size_t piece = 1; done < rl.size(); piece = piece * 7 % 257 + 1) {
                    const size_t end = std::min(rl.size(), done + piece);
                    // Both run types go through this one body, so mono and stereo get their
                    // control values before the same samples as in the call form above. It reads
                    // done and end by reference, and so works on the current block.
                    const auto block = [&](auto& run, auto&& sample) {
                        for (size_t i = done; i < end; i++) {
                            if (control(i, hz, resonance, snap)) {
                                run.setCutoff(hz);
                                run.setResonance(resonance);
                                if (snap) run.snapCutoff();
                            }
                            sample(run, i);
                        }
                    };
                    if (stereo) {
                        MultiModeFilter::StereoSampleRun run(viaRuns);
                        block(run, [&](auto& x, size_t i) { x(rl[i], rr[i]); });
                    } else {
                        MultiModeFilter::SampleRun run(viaRuns);
                        block(run, [&](auto& x, size_t i) { rl[i] = x(rl[i]); });
                    }
                    done = end;
                }
                ASSERT_EQ(l, rl);
                ASSERT_EQ(r, rr);
                EXPECT_EQ(viaCalls.getCountdown(), viaRuns.getCountdown());
                EXPECT_EQ(viaCalls.getF(), viaRuns.getF());
                EXPECT_EQ(viaCalls.getTarget(), viaRuns.getTarget());
                EXPECT_TRUE(sameState(viaCalls, viaRuns, 0));
                // Checked for mono too: there a run on the first channel must leave the second as
                // the plain calls leave it.
                EXPECT_TRUE(sameState(viaCalls, viaRuns, 1));
            }
}

TEST(MultiModeFilterTest, StereoChannelsAreIndependent) {
    for (int32 variant = 0; variant < 2; variant++)
        for (int32 type = 0; type < 4; type++) {
            SCOPED_TRACE(caseName(type, variant, false));
            // Two different signals, so that a leak between the channels or a swap of them breaks
            // the exact match with the mono filters.
            const std::vector<float> left = noise(1000, 1), right = noise(1000, 2);
            MultiModeFilter stereo = makeFilter(type, variant, 2500, 0.6f), blockStereo = stereo;
            MultiModeFilter monoLeft = stereo, monoRight = stereo, blockLeft = stereo, blockRight = stereo;
            std::vector<float> l = left, r = right, ml = left, mr = right;
            for (size_t i = 0; i < l.size(); i++) {
                stereo.processSampleStereo(&l[i], &r[i]);
                monoLeft.processSample(&ml[i]);
                monoRight.processSample(&mr[i]);
            }
            EXPECT_EQ(l, ml);
            EXPECT_EQ(r, mr);

            std::vector<float> bl = left, br = right, bml = left, bmr = right;
            blockStereo.processBlockStereo(bl.data(), br.data(), 1000);
            blockLeft.processBlock(bml.data(), 1000);
            blockRight.processBlock(bmr.data(), 1000);
            EXPECT_EQ(bl, bml);
            EXPECT_EQ(br, bmr);
        }
}

TEST(MultiModeFilterTest, MagnitudeMatchesTheDifferenceEquations) {
    const std::vector<double> probes = {40, 110, 300, 700, 1500, 3000, 5000, 8000, 12000, 16000, 19000};
    for (int32 variant = 0; variant < 2; variant++)
        for (int32 type = 0; type < 4; type++)
            for (bool block : {false, true})
                for (float cutoff : {200.0f, 2000.0f, 10000.0f})
                    for (float resonance : {0.0f, 0.6f}) {
                        SCOPED_TRACE(caseName(type, variant, block) + " cutoff " + std::to_string(cutoff) +
                                     " resonance " + std::to_string(resonance));
                        MultiModeFilter probe = makeFilter(type, variant, cutoff, resonance);
                        float x = 0;
                        probe.processSample(&x);
                        const double radius = slowestPole(probe, block);
                        ASSERT_LT(radius, 1.0);
                        // The slowest pole has decayed by e^-18, about 1.5e-8, after this many
                        // samples, and 2000 more are added as a margin. A radius of 0.999 gives
                        // about 18000 + 2000. The radius has to be below 1, or the logarithm is
                        // not negative and the count makes no sense.
                        const size_t settle = size_t(-18.0 / std::log(radius)) + 2000;
                        ASSERT_LT(settle, 400000u);
                        std::vector<double> frequencies = probes;
                        frequencies.push_back(cutoff);
                        int compared = 0;
                        for (double hz : frequencies) {
                            const double w = 2 * kPi * hz / kRate;
                            // A new filter for each probe, so that the tail of the previous sine
                            // is not part of the next measurement.
                            MultiModeFilter m = makeFilter(type, variant, cutoff, resonance);
                            const double measured = measureGain(m, block, w, settle);
                            // Has to come after measureGain: the coefficients it reads are those
                            // computed while the sine ran.
                            const double expected = std::abs(expectedResponse(m, block, w));
                            // Far in a stop band the float arithmetic's noise is comparable to the signal.
                            if (expected < 1e-3) continue;
                            compared++;
                            // 0.1 dB is a ratio of about 1.012.
                            EXPECT_NEAR(20 * std::log10(measured / expected), 0.0, 0.1) << hz << " Hz";
                        }
                        // Keeps a case from passing because nearly all of its probes were skipped.
                        EXPECT_GE(compared, 4);
                    }
}

TEST(MultiModeFilterTest, BoundedAtFullResonance) {
    for (int32 variant = 0; variant < 2; variant++)
        for (int32 type = 0; type < 4; type++)
            for (bool block : {false, true})
                for (float cutoff : {100.0f, 1000.0f, 8000.0f, 18000.0f}) {
                    SCOPED_TRACE(caseName(type, variant, block) + " cutoff " + std::to_string(cutoff));
                    MultiModeFilter m = makeFilter(type, variant, cutoff, 1.0f);
                    ASSERT_EQ(m.getDamping(), 0.0f);
                    // Full-scale drive at the undamped resonance, then noise.
                    std::vector<float> buffer(60000);
                    // With q = 0 the first stage's poles lie on the unit circle at the angle where
                    // f = 2 sin(w / 2), which is the cutoff itself. A linear filter driven there
                    // would grow without end, so a bounded peak depends on the limit checked on s3
                    // below.
                    for (size_t n = 0; n < 30000; n++)
                        buffer[n] = float(std::sin(2 * kPi * cutoff / kRate * double(n)));
                    const std::vector<float> tail = noise(30000, 3);
                    std::copy(tail.begin(), tail.end(), buffer.begin() + 30000);
                    run(m, buffer, block);
                    float peak = 0;
                    for (float y : buffer) {
                        ASSERT_TRUE(std::isfinite(y));
                        peak = std::max(peak, std::fabs(y));
                    }
                    EXPECT_LT(peak, 100.0f);
                    EXPECT_LE(std::fabs(m.getState(0).s3), 1.0f);
                }
}

TEST(MultiModeFilterTest, BandPassStateIsHeldAtOne) {
    MultiModeFilter m = makeFilter(MultiModeFilter::kBandPass, 0, 1000, 0.9f);
    float maxState = 0, minState = 0;
    for (int n = 0; n < 5000; n++) {
        // A square wave of 100 with a period of 200 samples pushes the state hard against both
        // limits. The exact comparisons below ask that the limit be reached and not passed.
        float x = n % 200 < 100 ? 100.0f : -100.0f;
        m.processSample(&x);
        maxState = std::max(maxState, m.getState(0).s3);
        minState = std::min(minState, m.getState(0).s3);
    }
    EXPECT_EQ(maxState, 1.0f);
    EXPECT_EQ(minState, -1.0f);
}

TEST(MultiModeFilterTest, LongSilenceEndsInExactZeros) {
    for (int32 variant = 0; variant < 2; variant++)
        for (int32 type = 0; type < 4; type++)
            for (bool block : {false, true}) {
                SCOPED_TRACE(caseName(type, variant, block));
                // A slowly decaying filter passes every magnitude on its way down.
                MultiModeFilter m = makeFilter(type, variant, 200, 0.5f);
                std::vector<float> buffer = noise(2000, 4);
                buffer.resize(150000, 0.0f);
                run(m, buffer, block);
                size_t subnormal = 0;
                for (float y : buffer)
                    subnormal += isSubnormal(y);
                EXPECT_EQ(subnormal, 0u);
                // Being small is not enough: a decaying float recurrence can linger at tiny
                // values, so reaching exact zeros shows that they are flushed.
                EXPECT_TRUE(allZero(m.getState(0)));

                // Denormal input counts as silence.
                std::vector<float> tiny(5000, 1e-40f);
                run(m, tiny, block);
                for (float y : tiny)
                    ASSERT_EQ(y, 0.0f);
                EXPECT_FALSE(anySubnormal(m.getState(0)));
            }
}

TEST(MultiModeFilterTest, TypeAndVariantChangesReset) {
    const std::vector<float> input = noise(300, 5);
    MultiModeFilter lowPass = makeFilter(MultiModeFilter::kLowPass, 0, 1500, 0.2f);
    std::vector<float> reference = input;
    run(lowPass, reference, false);

    MultiModeFilter m = makeFilter(MultiModeFilter::kLowPass, 0, 1500, 0.2f);
    std::vector<float> scratch = input;
    run(m, scratch, false);
    ASSERT_FALSE(allZero(m.getState(0)));
    // An unknown type keeps the low-pass routines (and their coefficients) but still resets.
    m.setType(5);
    EXPECT_EQ(m.getType(), MultiModeFilter::kLowPass);
    EXPECT_TRUE(allZero(m.getState(0)));
    EXPECT_FALSE(m.areCoefficientsValid());
    // Matching the output of a new filter shows that the reset removed the signal history but kept
    // the cutoff and resonance, and that the recomputed coefficients do not glide.
    std::vector<float> again = input;
    run(m, again, false);
    EXPECT_EQ(again, reference);

    // A variant outside 0 and 1 is refused, yet it clears the state that the run above left
    // behind, as an unknown type does.
    m.setVariant(3);
    EXPECT_EQ(m.getVariant(), 0);
    EXPECT_TRUE(allZero(m.getState(0)));
    m.setVariant(1);
    EXPECT_EQ(m.getVariant(), 1);
    m.setType(MultiModeFilter::kNotch);
    EXPECT_EQ(m.getType(), MultiModeFilter::kNotch);
}
