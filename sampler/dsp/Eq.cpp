/*
 * Turns frequency, gain, width and type into the five coefficients of a second-order filter
 * section. A setter that changes a value goes through recompute, which picks the design for the
 * type; that design ends in store, storeDirect or setFlat, which write the float and double
 * coefficients together. Gains are designed as boosts, and a cut swaps numerator and denominator,
 * so it is the inverse of the equal boost. Filter memory is cleared only on a type change or when
 * the band is switched on or off.
 */
#include "sampler/dsp/Eq.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The bilinear transform's pre-warped analog frequency of x Hz.
double prewarp(double x, double rate) {
    // Cancels the frequency squeeze of the bilinear transform: 4000 Hz at 44100 Hz becomes about
    // 25836 rad/s instead of 25133. The tangent grows without bound towards half the sample rate.
    return 2.0 * rate * std::tan(kPi * x / rate);
}

// 10^(dB / 20), taken as a boost: a cut gives the reciprocal.
double boostOf(double dB) {
    // For -6 dB the power is about 0.501 and the result about 1.995, the same as for +6 dB.
    double g = std::pow(10.0, dB / 20.0);
    return dB < 0 ? 1.0 / g : g;
}

} // namespace

Eq::Eq() {
    // The coefficients start as zeros, which would mute the band; the default bell at gain 0 turns
    // them into a pass-through.
    recompute();
}

Eq::~Eq() = default;

float Eq::setFrequency(float hz) {
    if (hz != frequency) {
        frequency = hz;
        recompute();
    }
    return frequency;
}

float Eq::setGain(float value) {
    if (value != gain) {
        gain = value;
        recompute();
    }
    return gain;
}

float Eq::setWidth(float value) {
    if (value != width) {
        width = value;
        recompute();
    }
    return width;
}

void Eq::setType(int32 value) {
    type = value;
    recompute();
    // The remembered samples belong to the previous filter, and the types do not even share one
    // difference equation.
    clearState();
}

void Eq::setRange(float low, float high) {
    if (low != rangeLow || high != rangeHigh) {
        rangeLow = low;
        rangeHigh = high;
        recompute();
    }
}

void Eq::setSampleRate(double rate) {
    // The comparison with 0 also turns away NaN, so the designs always divide by a positive rate.
    if (rate > 0 && rate != sampleRate) {
        sampleRate = rate;
        recompute();
    }
}

void Eq::setEnabled(bool on) {
    if (on != enabled) {
        // Cleared in both directions, so a band switched back on does not start from samples of
        // its earlier run.
        clearState();
        enabled = on;
        enabledCopy = on;
    }
}

void Eq::getCoefficients(double out[5]) const {
    for (int32 i = 0; i < 5; ++i)
        out[i] = coefficients[i];
}

void Eq::clearState() {
    state = State{};
}

void Eq::recompute() {
    // The stored type itself is corrected, so getType reports the bell afterwards.
    if (type < 0 || type >= kTypeCount || type == 7) type = kBell;
    switch (type) {
    case kResonator:
        designResonator();
        break;
    case kBell:
        designBell(6.0 * gain);
        break;
    case kCutBell: {
        double dB = 6.0 * gain;
        // Forces a cut whatever the sign of the gain: 2 and -2 both give -12 dB.
        designBell(dB > 0 ? -dB : dB);
        break;
    }
    case kHighShelf:
        designShelf(false);
        break;
    case kLowShelf:
        designShelf(true);
        break;
    case kHighPass:
        designPass(false);
        break;
    case kLowPass:
        designPass(true);
        break;
    case kResonantLowPass:
        designResonantLowPass();
        break;
    default:
        break;
    }
}

void Eq::designResonator() {
    const double fs = sampleRate;
    // r is the product of the two poles, and the closer it is to 1 the narrower the peak. Width 0
    // takes half the extent of the range as bandwidth, width 1 only 0.0075 of it.
    double r = std::exp(-2.0 * kPi * (double(rangeHigh) - double(rangeLow)) * (0.5 - 0.4925 * width) / fs);
    double c = std::cos(2.0 * kPi * frequency / fs);
    double a1 = 4.0 * r * c / (1.0 + r);
    double a2 = -r;
    double g = (1.0 - r) * std::sqrt(1.0 - a1 * a1 / (4.0 * r));
    // The opposite outer terms put zeros at 0 Hz and at half the sample rate, so both ends are
    // blocked.
    storeDirect(g, 0.0, -g, a1, a2);
    // Taken from the stored floats, so they read 1, 0, 0 if the design fell back to flat. Other
    // types leave them as they were.
    resonatorGain = coefficientsFloat[0];
    resonatorA1 = coefficientsFloat[3];
    resonatorA2 = coefficientsFloat[4];
}

void Eq::designBell(double dB) {
    // Besides skipping inaudibly small gains, this keeps GB above 1 for the square root below: at
    // 0.8 dB, G is about 1.096 and GB about 1.042.
    if (dB > -0.8 && dB < 0.8) {
        setFlat();
        return;
    }
    const double fs = sampleRate;
    const double T = 1.0 / fs;
    double Q = std::max(0.0001, 36.0 * double(width));
    double G = boostOf(dB);
    double GB = 0.95 * G;
    double omega = prewarp(frequency, fs);
    // The lower band edge, where the gain has dropped to GB. Width 0.25 gives Q 9, which puts the
    // edge of a 4000 Hz band near 3795 Hz.
    double omegaB = prewarp(frequency / std::sqrt(1.0 / Q + 1.0), fs);
    double W =
        omega * omegaB * std::sqrt(G * G - GB * GB) / ((omega * omega - omegaB * omegaB) * std::sqrt(GB * GB - 1));
    // W / r is the gain at the centre frequency, while the terms with W * r match in both
    // polynomials and give unity gain far from it.
    double r = W / G;
    double A = omega * omega * T * T;
    double o = 2.0 * omega * T;
    double num[3] = {W * (o + r * (A + 4)), 2 * W * r * (A - 4), W * (r * (A + 4) - o)};
    double den[3] = {r * (o + W * (A + 4)), 2 * W * r * (A - 4), r * (W * (A + 4) - o)};
    if (dB < 0)
        store(den, num);
    else
        store(num, den);
}

void Eq::designShelf(bool low) {
    double dB = 6.0 * gain;
    // Near 0 dB the corner target below would fall to 1 or less; at 0.3 dB, 0.98 * G is still
    // about 1.014.
    if (dB > -0.3 && dB < 0.3) {
        setFlat();
        return;
    }
    const double fs = sampleRate;
    const double T = 1.0 / fs;
    double f = low ? std::max(double(frequency), 50.0) : double(frequency);
    double G = boostOf(dB);
    // The squared gain wanted at the corner has to lie between 1 and m. Beyond 3 dB it is fixed at
    // about 2.9 dB; below that it follows the gain, so a 2 dB shelf aims at 0.98 of its full gain.
    double F = (dB < -3 || dB > 3) ? 1.402 * 1.402 : (0.98 * G) * (0.98 * G);
    double m = G * G;
    double omega = prewarp(f, fs);
    double o2 = omega * omega;
    double o4 = o2 * o2;
    double h = low ? 0.1 * omega : 30.0 * omega;
    double h2 = h * h;
    double l = 2.0 * h * T;
    double A = h2 * T * T;
    // X makes the squared gain at the corner frequency F. Both shelves share the middle term's
    // form (2G + m - 1) F - 2G^3; only then does the low shelf meet F at its corner.
    double X = low ? (F - m) * h2 * o2 /
                         ((1 - F) * m * o4 + h2 * o2 * ((2 * G + m - 1) * F - 2 * G * G * G) + (m - F) * m * h2 * h2)
                   : (F - m) * h2 * o2 /
                         ((m - F) * m * o4 + h2 * o2 * ((2 * G + m - 1) * F - 2 * G * G * G) - (F - 1) * m * h2 * h2);
    double s = std::sqrt(X);
    double M = std::sqrt(m / ((G - 1) * (G - 1) + 1 / X));
    double num[3];
    if (low) {
        double r = (G * A + 4) * s;
        num[0] = M * (l + r);
        num[1] = 2 * M * s * (G * A - 4);
        num[2] = M * (r - l);
    } else {
        double r = (4 * G + A) * s;
        num[0] = M * (l + r);
        num[1] = 2 * M * s * (A - 4 * G);
        num[2] = M * (r - l);
    }
    double t = (A + 4) * M;
    double den[3] = {s * (l + t), 2 * M * s * (A - 4), s * (t - l)};
    if (dB < 0)
        store(den, num);
    else
        store(num, den);
}

void Eq::designPass(bool low) {
    const double fs = sampleRate;
    double dB = 6.0 * gain;
    // The gain acts as a slope control through the band's half-width.
    double d = 7600.0 + 0.1378684807 * (fs - 44100.0) - 3000.0 * ((dB + 24.0) / 48.0 - 0.5);
    // Staying 50 Hz below half the rate keeps w under pi, where the sine that alpha divides by
    // would vanish.
    double top = fs / 2 - 50;
    double centre;
    if (low) {
        centre = std::clamp(double(frequency), minFrequency, maxFrequency);
        if (frequency > top) centre = top;
    } else {
        centre = std::min(std::max(double(frequency), minFrequency), top);
    }
    double e1 = centre - d;
    double e2 = centre + d;
    double w = kPi * (e1 + e2) / fs;
    double delta = 2.0 * kPi * (e2 - e1) / fs;
    double sw = std::sin(w);
    double cw = std::cos(w);
    double alpha = sw * std::sinh(std::log(2.0) * delta * w / (2.0 * sw));
    double den[3] = {1 + alpha, -2 * cw, 1 - alpha};
    double num[3];
    if (low) {
        // These weights give unity gain at 0 Hz; those of the high-pass give it at half the sample
        // rate.
        num[0] = (1 - cw) / 2;
        num[1] = 1 - cw;
        num[2] = (1 - cw) / 2;
    } else {
        num[0] = (1 + cw) / 2;
        num[1] = -(1 + cw);
        num[2] = (1 + cw) / 2;
    }
    store(num, den);
}

void Eq::designResonantLowPass() {
    const double fs = sampleRate;
    const double f = frequency;
    const double w = width;
    double k = 0.14965985715389252 * fs / f;
    // A width of 0 divides by zero here; the non-finite results make storeDirect choose the flat
    // response.
    double e = k * (1 + std::exp(f / 11000.0)) / w - 1;
    double F = e + 1 + k * k;
    // The gain at 0 Hz works out to 1 / sqrt(w + 1), about 0.894 for width 0.25, which offsets
    // part of the resonance.
    storeDirect(1.0 / (std::sqrt(w + 1) * F), 0.0, 0.0, (e + 2 * k * k) / F, k * k / F);
}

void Eq::store(const double num[3], const double den[3]) {
    double d0 = den[0];
    storeDirect(num[0] / d0, num[1] / d0, num[2] / d0, den[1] / d0, den[2] / d0);
}

void Eq::storeDirect(double b0, double b1, double b2, double a1, double a2) {
    const double values[5] = {b0, b1, b2, a1, a2};
    // All five are checked before any is written, so the section never holds a mixture of two
    // designs.
    for (double v : values) {
        // Frequencies at or past half the sample rate and other degenerate settings design
        // nothing usable; the band passes its input unchanged then.
        if (!std::isfinite(v) || !std::isfinite(float(v))) {
            setFlat();
            return;
        }
    }
    for (int32 i = 0; i < 5; ++i) {
        coefficientsFloat[i] = float(values[i]);
        // Copied from the float, not from the design value, so both precisions describe exactly
        // the same filter.
        coefficients[i] = coefficientsFloat[i];
    }
}

void Eq::setFlat() {
    const double flat[5] = {1, 0, 0, 0, 0};
    for (int32 i = 0; i < 5; ++i) {
        coefficients[i] = flat[i];
        coefficientsFloat[i] = float(flat[i]);
    }
}

PrecalcEq::PrecalcEq(int32 bandType) {
    // Named with its class because this class's own setType does nothing; here the type is set for
    // good.
    Eq::setType(bandType);
}

PrecalcEq::~PrecalcEq() = default;
