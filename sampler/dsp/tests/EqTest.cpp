/*
 * Checks the coefficients of a filter section against levels worked out from the definition of its
 * type. makeEq() sets type, frequency, gain and width, magnitude() evaluates the resulting
 * coefficients at one frequency, and toDb() brings the result to the unit of the tables. Gain is
 * set in units of 6 dB, so 2.0 means 12 dB. makeEq() sets no sample rate, so checks that use kRate
 * or kNyquist count on a default of 44100 Hz. The later tests cover limits, flat settings, the
 * clearing of filter state and a subclass that holds on to its type.
 */
#include "sampler/dsp/Eq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>

namespace {

using Complex = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 44100.0;
constexpr double kNyquist = kRate / 2;

double toDb(double x) {
    return 20.0 * std::log10(x);
}

// |H(e^jw)| of the section as its type's difference equation runs it.
double magnitude(const Eq& eq, double hz) {
    const double* c = eq.getCoefficients();
    // The section's own rate is used here, so the result stays right after a test has changed the
    // rate.
    Complex z1 = std::polar(1.0, -2.0 * kPi * hz / eq.getSampleRate());
    Complex z2 = z1 * z1;
    Complex num = c[0] + c[1] * z1 + c[2] * z2;
    Complex den;
    // The signs of c[3] and c[4] depend on the type: the resonator adds both feedback terms, the
    // resonant low-pass adds the first and subtracts the second, and the others subtract both. In
    // the denominator those signs are reversed. With the wrong branch the poles, and so the whole
    // curve, would be different.
    if (eq.getType() == Eq::kResonator)
        den = 1.0 - c[3] * z1 - c[4] * z2;
    else if (eq.getType() == Eq::kResonantLowPass)
        den = 1.0 - c[3] * z1 + c[4] * z2;
    else
        den = 1.0 + c[3] * z1 + c[4] * z2;
    return std::abs(num / den);
}

std::unique_ptr<Eq> makeEq(int32 type, float hz, float gain, float width) {
    auto eq = std::make_unique<Eq>();
    eq->setType(type);
    eq->setFrequency(hz);
    eq->setGain(gain);
    eq->setWidth(width);
    return eq;
}

// The comparison is exact on purpose: a flat section holds precisely 1, 0, 0, 0, 0, and a design
// that is merely close to flat does not count.
bool isFlat(const Eq& eq) {
    const double* c = eq.getCoefficients();
    return c[0] == 1 && c[1] == 0 && c[2] == 0 && c[3] == 0 && c[4] == 0;
}

// The RBJ band's gain at its centre, sin w / (2 alpha), from its half-width in Hz.
double passCentreDb(double centre, double halfWidth, double rate) {
    double w = 2 * kPi * centre / rate;
    // The full width in radians per sample, twice the half-width times 2 pi / rate.
    double delta = 4 * kPi * halfWidth / rate;
    double alpha = std::sin(w) * std::sinh(std::log(2.0) * delta * w / (2 * std::sin(w)));
    // The sines cancel and leave 1 / (2 sinh(...)). For 4000 Hz and a half-width of 7600 Hz at
    // 44100 Hz the sinh is about 0.878, which gives 0.569 or about -4.9 dB.
    return toDb(std::sin(w) / (2 * alpha));
}

constexpr double kMinusInf = -std::numeric_limits<double>::infinity();
constexpr double kTolerance = 0.01;

// Levels are expected at hz itself, at 0 Hz and at half the rate. For the pass filters gain does
// not set a level but moves the half-width by 62.5 Hz per dB: 4.0 is 24 dB and gives 7600 - 1500 =
// 6100 Hz, while -4.0 gives 9100 Hz.
struct BandCase {
    const char* what;
    int32 type;
    float hz, gain, width;
    double atCentre, atDc, atNyquist; // dB; -inf: a zero of the response
};

// About 2.93 dB, the level at the corner of the shelves with larger gains. The 2 dB shelves use a
// factor of 0.98 instead and stand at 2 - 0.18 = 1.82 dB there.
const double kCornerDb = 20.0 * std::log10(1.402);

const BandCase kBands[] = {
    {"bell boost", Eq::kBell, 1000, 2.0f, 0.25f, 12.0, 0.0, 0.0},
    {"bell cut", Eq::kBell, 6000, -1.5f, 0.05f, -9.0, 0.0, 0.0},
    {"bell narrow high", Eq::kBell, 15000, 3.0f, 0.01f, 18.0, 0.0, 0.0},
    {"type 7 is the bell", 7, 2500, 1.0f, 0.5f, 6.0, 0.0, 0.0},
    {"cut bell turns a boost", Eq::kCutBell, 1000, 2.0f, 0.25f, -12.0, 0.0, 0.0},
    {"cut bell keeps a cut", Eq::kCutBell, 1000, -1.0f, 0.25f, -6.0, 0.0, 0.0},
    {"high shelf boost", Eq::kHighShelf, 4000, 2.0f, 0.25f, kCornerDb, 0.0, 12.0},
    {"high shelf cut", Eq::kHighShelf, 400, -1.5f, 0.25f, -kCornerDb, 0.0, -9.0},
    {"high shelf small", Eq::kHighShelf, 4000, 2.0f / 6, 0.25f, 2.0 + toDb(0.98), 0.0, 2.0},
    {"low shelf boost", Eq::kLowShelf, 2000, 2.0f, 0.25f, kCornerDb, 12.0, 0.0},
    {"low shelf cut", Eq::kLowShelf, 3000, -1.5f, 0.25f, -kCornerDb, -9.0, 0.0},
    {"low shelf small", Eq::kLowShelf, 5000, -2.0f / 6, 0.25f, -2.0 - toDb(0.98), -2.0, 0.0},
    {"high-pass", Eq::kHighPass, 4000, 0.0f, 0.25f, passCentreDb(4000, 7600, kRate), kMinusInf, 0.0},
    {"high-pass steep", Eq::kHighPass, 9000, 4.0f, 0.25f, passCentreDb(9000, 7600 - 62.5 * 24, kRate), kMinusInf, 0.0},
    {"low-pass", Eq::kLowPass, 4000, 0.0f, 0.25f, passCentreDb(4000, 7600, kRate), 0.0, kMinusInf},
    {"low-pass shallow", Eq::kLowPass, 8000, -4.0f, 0.25f, passCentreDb(8000, 7600 + 62.5 * 24, kRate), 0.0, kMinusInf},
};

TEST(EqTest, MagnitudeMatchesTheBandDefinition) {
    for (const BandCase& band : kBands) {
        SCOPED_TRACE(band.what);
        auto eq = makeEq(band.type, band.hz, band.gain, band.width);
        // A flat section would meet the 0 dB expectations at DC and Nyquist without any design
        // having taken place.
        ASSERT_FALSE(isFlat(*eq));
        const double points[3][2] = {{band.hz, band.atCentre}, {0.0, band.atDc}, {kNyquist, band.atNyquist}};
        for (const auto& point : points) {
            SCOPED_TRACE(point[0]);
            double m = magnitude(*eq, point[0]);
            // At a zero, rounding may leave a tiny remainder whose level in dB has no useful
            // value, so the plain magnitude is held under 1e-6, which is -120 dB.
            if (point[1] == kMinusInf)
                EXPECT_LT(m, 1e-6);
            else
                EXPECT_NEAR(toDb(m), point[1], kTolerance);
        }
    }
}

TEST(EqTest, ResonatorPeaksAtItsFrequency) {
    for (float width : {0.25f, 0.9f}) {
        auto eq = makeEq(Eq::kResonator, 3000, 0, width);
        SCOPED_TRACE(width);
        // Zeros at DC and Nyquist.
        EXPECT_LT(magnitude(*eq, 0), 1e-6);
        EXPECT_LT(magnitude(*eq, kNyquist), 1e-6);
        // The pole pair alone is the peak-normalised resonator: 0 dB at the frequency, less beside it.
        auto poles = [&](double hz) {
            Complex z1 = std::polar(1.0, -2.0 * kPi * hz / kRate);
            // Both feedback terms are subtracted, the same signs that magnitude() uses for this
            // type.
            return std::abs(double(eq->getResonatorGain()) /
                            (1.0 - double(eq->getResonatorA1()) * z1 - double(eq->getResonatorA2()) * z1 * z1));
        };
        EXPECT_NEAR(toDb(poles(3000)), 0.0, kTolerance);
        EXPECT_LT(poles(2900), poles(3000));
        EXPECT_LT(poles(3100), poles(3000));
        const double* c = eq->getCoefficients();
        // With b1 at 0 and b2 = -b0 the numerator is b0 (1 - z1 x z1), which vanishes for z1 = 1
        // and z1 = -1. These are the two zeros checked above.
        EXPECT_EQ(c[2], -c[0]);
        EXPECT_EQ(float(c[0]), eq->getResonatorGain());
    }
    // A narrower range narrows the band.
    auto wide = makeEq(Eq::kResonator, 3000, 0, 0.5f);
    auto narrow = makeEq(Eq::kResonator, 3000, 0, 0.5f);
    narrow->setRange(2000, 4000);
    // Dividing by the level at 3000 Hz takes out the overall gain, so the comparison is about
    // bandwidth alone.
    EXPECT_LT(magnitude(*narrow, 6000) / magnitude(*narrow, 3000), magnitude(*wide, 6000) / magnitude(*wide, 3000));
}

TEST(EqTest, ResonatorDoesNotKeepAnotherTypesB1) {
    auto eq = makeEq(Eq::kBell, 1000, 2.0f, 0.25f);
    // The bell has to leave a nonzero b1 behind, or the check after the switch would prove
    // nothing.
    ASSERT_NE(eq->getCoefficients()[1], 0.0);
    eq->setType(Eq::kResonator);
    EXPECT_EQ(eq->getCoefficients()[1], 0.0);
    // At DC the numerator is b0 + b1 - b0 = b1, so a leftover b1 would show up directly as a leak.
    EXPECT_LT(magnitude(*eq, 0), 1e-6);
}

TEST(EqTest, ResonantLowPass) {
    for (float width : {0.1f, 0.5f, 1.0f}) {
        SCOPED_TRACE(width);
        auto eq = makeEq(Eq::kResonantLowPass, 2000, 0, width);
        const double* c = eq->getCoefficients();
        EXPECT_EQ(c[1], 0.0);
        EXPECT_EQ(c[2], 0.0);
        // The level at DC falls with the width: 0.1 gives about -0.41 dB and 1.0 gives about -3.01
        // dB.
        EXPECT_NEAR(toDb(magnitude(*eq, 0)), -10.0 * std::log10(1.0 + width), kTolerance);
        // At Nyquist z1 is -1 and z2 is 1, so the denominator 1 - c[3] z1 + c[4] z2 becomes 1 +
        // c[3] + c[4].
        EXPECT_NEAR(toDb(magnitude(*eq, kNyquist)), toDb(c[0] / (1 + c[3] + c[4])), kTolerance);
        EXPECT_LT(magnitude(*eq, 10000), magnitude(*eq, 0));
    }
    // A wider band is damped less: more of the frequency's level passes, relative to DC.
    auto damped = makeEq(Eq::kResonantLowPass, 2000, 0, 0.1f);
    auto open = makeEq(Eq::kResonantLowPass, 2000, 0, 1.0f);
    // The factor 10 asks for a difference of more than 20 dB between the two relative levels.
    EXPECT_GT(magnitude(*open, 2000) / magnitude(*open, 0), 10.0 * magnitude(*damped, 2000) / magnitude(*damped, 0));
}

// Bells and shelves have different thresholds: 0.5 dB is still flat for a bell but already a real
// curve for a shelf, which is flat at 0.25 dB.
TEST(EqTest, FlatBelowTheGainThresholds) {
    struct Case {
        int32 type;
        float dB;
        bool flat;
    } cases[] = {
        {Eq::kBell, 0.5f, true},      {Eq::kBell, -0.5f, true},       {Eq::kBell, 1.0f, false},
        {Eq::kCutBell, 0.5f, true},   {Eq::kHighShelf, 0.25f, true},  {Eq::kLowShelf, -0.25f, true},
        {Eq::kLowShelf, 0.5f, false}, {Eq::kHighShelf, -0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.dB);
        auto eq = makeEq(c.type, 1000, c.dB / 6.0f, 0.25f);
        EXPECT_EQ(isFlat(*eq), c.flat);
    }
    // A fresh section is a flat bell.
    Eq fresh;
    EXPECT_EQ(fresh.getType(), Eq::kBell);
    EXPECT_TRUE(isFlat(fresh));
}

TEST(EqTest, TypeSevenAndOutOfRangeTypesBecomeTheBell) {
    for (int32 t : {7, 9, 100, -1}) {
        Eq eq;
        eq.setType(t);
        // The type is replaced when it is stored, so code that branches on getType(), such as
        // magnitude(), sees the bell and not the number passed in.
        EXPECT_EQ(eq.getType(), Eq::kBell) << t;
    }
}

TEST(EqTest, CoefficientsAreSinglePrecisionValues) {
    auto eq = makeEq(Eq::kBell, 1234, 1.7f, 0.3f);
    double out[5];
    eq->getCoefficients(out);
    for (int32 i = 0; i < 5; ++i) {
        // A double survives the trip through float unchanged just when it already holds a single
        // precision value.
        EXPECT_EQ(out[i], double(float(out[i])));
        EXPECT_EQ(float(out[i]), eq->getCoefficientsFloat()[i]);
    }
}

TEST(EqTest, PassBandHalfWidthFollowsRateAndGain) {
    // At 44100 Hz and 0 dB the half-width is 7600 Hz: the edges lie 7600 Hz either side.
    auto expected = [](double centre, double halfWidth, double rate, double out[5]) {
        // Works out the low-pass without calling the class. The results are rounded to float at
        // the end because the section's coefficients are single precision too.
        double w = kPi * 2 * centre / rate;
        double delta = 2 * kPi * 2 * halfWidth / rate;
        double alpha = std::sin(w) * std::sinh(std::log(2.0) * delta * w / (2 * std::sin(w)));
        double d0 = 1 + alpha;
        double b = (1 - std::cos(w)) / 2;
        double values[5] = {b / d0, 2 * b / d0, b / d0, -2 * std::cos(w) / d0, (1 - alpha) / d0};
        for (int32 i = 0; i < 5; ++i)
            out[i] = float(values[i]);
    };
    // centre and halfWidth are the values after all limits. At 48000 Hz the half-width grows by
    // 0.1378684807 x 3900 to about 8137.7 Hz, and a gain of 2 (12 dB) shrinks it by 750 Hz to 6850
    // Hz.
    struct Case {
        double rate;
        float hz, gain;
        double centre, halfWidth;
    } cases[] = {
        {44100, 4000, 0, 4000, 7600},
        {48000, 4000, 0, 4000, 7600 + 0.1378684807 * 3900},
        {44100, 4000, 2, 4000, 7600 - 62.5 * 12},
        {44100, 20000, 0, 12000, 7600}, // limited to the highest low-pass centre
        {44100, 23000, 0, 22000, 7600}, // past half the rate less 50 Hz
        {44100, 10, 0, 50, 7600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.hz << " " << c.gain);
        Eq eq;
        eq.setSampleRate(c.rate);
        eq.setType(Eq::kLowPass);
        eq.setFrequency(c.hz);
        eq.setGain(c.gain);
        double want[5];
        expected(c.centre, c.halfWidth, c.rate, want);
        // The tolerance is absolute up to 1 and relative beyond it, since c[3] comes close to -2
        // for the lowest centre.
        for (int32 i = 0; i < 5; ++i)
            EXPECT_NEAR(eq.getCoefficients()[i], want[i], 1e-6 * std::max(1.0, std::fabs(want[i]))) << i;
    }
    // The high-pass centre has no 12 kHz ceiling.
    auto highPass = makeEq(Eq::kHighPass, 16000, 0, 0.25f);
    EXPECT_NEAR(toDb(magnitude(*highPass, 16000)), passCentreDb(16000, 7600, kRate), kTolerance);
}

TEST(EqTest, SettersRedesignOnlyOnChange) {
    Eq eq;
    eq.setType(Eq::kBell);
    // The setters return the value now in force, so a caller can see what was taken over.
    EXPECT_EQ(eq.setGain(2.0f), 2.0f);
    EXPECT_FLOAT_EQ(eq.getGainDb(), 12.0f);
    EXPECT_EQ(eq.setFrequency(500.0f), 500.0f);
    EXPECT_EQ(eq.setWidth(0.5f), 0.5f);
    EXPECT_NEAR(toDb(magnitude(eq, 500)), 12.0, kTolerance);
    // Coefficients belong to one rate. Left as they were, the peak would move from 500 Hz to 500 x
    // 96000 / 44100, about 1088 Hz.
    eq.setSampleRate(96000);
    EXPECT_NEAR(toDb(magnitude(eq, 500)), 12.0, kTolerance);
}

TEST(EqTest, StateClearedByTypeAndEnableChanges) {
    Eq eq;
    // Nonzero marks in the filter memory show which calls wipe it. A call that changes nothing
    // must keep them, because clearing the memory would interrupt a running signal.
    eq.getState().d[2] = 1.0;
    eq.getState().f4[3] = 2.0f;
    eq.setEnabled(false); // no change
    EXPECT_EQ(eq.getState().d[2], 1.0);
    eq.setEnabled(true);
    EXPECT_TRUE(eq.isEnabled());
    EXPECT_EQ(eq.getState().d[2], 0.0);
    EXPECT_EQ(eq.getState().f4[3], 0.0f);
    eq.getState().f2[1] = 3.0f;
    // A history built up under one type does not fit the difference equation of another, so the
    // change has to clear it.
    eq.setType(Eq::kLowShelf);
    EXPECT_EQ(eq.getState().f2[1], 0.0f);
}

TEST(EqTest, PrecalcEqKeepsItsType) {
    PrecalcEq precalc(Eq::kHighShelf);
    precalc.setGain(2.0f);
    precalc.getState().d[0] = 5.0;
    Eq& asEq = precalc;
    double before[5];
    precalc.getCoefficients(before);
    // The call goes through a base reference, as from code that knows just Eq. The refused change
    // must leave the memory and the coefficients alone as well as the type.
    asEq.setType(Eq::kLowPass);
    EXPECT_EQ(precalc.getType(), Eq::kHighShelf);
    EXPECT_EQ(precalc.getState().d[0], 5.0);
    for (int32 i = 0; i < 5; ++i)
        EXPECT_EQ(precalc.getCoefficients()[i], before[i]);
    EXPECT_NEAR(toDb(magnitude(precalc, kNyquist)), 12.0, kTolerance);

    CmObject* copy = precalc.clone();
    EXPECT_TRUE(copy->isKindOf("Eq"));
    EXPECT_EQ(static_cast<PrecalcEq*>(copy)->getType(), Eq::kHighShelf);
    // The clone is handed out with a reference for the caller to give back. Nothing may read copy
    // after this.
    copy->release();
}

TEST(EqTest, DegenerateSettingsGiveFiniteCoefficients) {
    struct Case {
        int32 type;
        float hz, width;
    } cases[] = {
        {Eq::kBell, 22050, 0.25f},       {Eq::kBell, 30000, 0.25f},      {Eq::kBell, 1000, 0.0f},
        {Eq::kLowShelf, 0, 0.25f},       {Eq::kHighShelf, 22050, 0.25f}, {Eq::kResonantLowPass, 1000, 0.0f},
        {Eq::kResonantLowPass, 0, 0.5f}, {Eq::kResonator, 1000, -30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.hz << " " << c.width);
        // A gain of 2.0 keeps the bells and shelves above their flat thresholds. With a flat
        // section the finite check would pass without the critical arithmetic, such as the sine
        // that goes to 0 at 22050 Hz.
        auto eq = makeEq(c.type, c.hz, 2.0f, c.width);
        for (int32 i = 0; i < 5; ++i)
            EXPECT_TRUE(std::isfinite(eq->getCoefficients()[i])) << i;
    }
}

} // namespace
