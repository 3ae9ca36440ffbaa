/*
 * Checks the converters between packed integer or float bytes and float buffers. A table gathers
 * member pointers for each sample format, so one loop can test a property across formats; a row
 * leaves a pointer null where it offers no such form. Other tests compare exact bytes at range
 * edges and follow gain, clearing and clipping. The outputs share a contract: a starting peak goes
 * in, the larger of it and the block's own peak comes back, by return value or pointer, and
 * sources are zeroed only on request.
 */
#include "sampler/dsp/IntFloatConverterGeneric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;
using C = IntFloatConverterGeneric;

// The int32 forms bound to fixed shifts, so that every format fits one table.
class Shifted : public IntFloatConverterGeneric {
public:
    // With shift 8 a sample sits in the low 24 bits of its word, sign-extended on output: 0.5 is
    // 0x00400000, where shift 0 gives 0x40000000.
    static constexpr int32 kShift = 8;
    void le(const void* s, float* d, int32 n, float g) { int32LEToFloat(s, d, n, g, kShift); }
    void be(const void* s, float* d, int32 n, float g) { int32BEToFloat(s, d, n, g, kShift); }
    void le0(const void* s, float* d, int32 n, float g) { int32LEToFloat(s, d, n, g, 0); }
    void be0(const void* s, float* d, int32 n, float g) { int32BEToFloat(s, d, n, g, 0); }
    void sle(const void* s, float* l, float* r, int32 n, float gl, float gr) {
        int32LEStereoToFloat(s, l, r, n, gl, gr, kShift);
    }
    void sbe(const void* s, float* l, float* r, int32 n, float gl, float gr) {
        int32BEStereoToFloat(s, l, r, n, gl, gr, kShift);
    }
    // The output adapters hand on the gain step, starting peak and clear flag unchanged and return
    // the peak. That gives them the signature of the converters without a shift, so they fit the
    // same pointer type.
    float ole(float* s, void* d, int32 n, float g, float st, float p, bool c) {
        return floatToInt32LE(s, d, n, g, st, p, c, kShift);
    }
    float obe(float* s, void* d, int32 n, float g, float st, float p, bool c) {
        return floatToInt32BE(s, d, n, g, st, p, c, kShift);
    }
    float ole0(float* s, void* d, int32 n, float g, float st, float p, bool c) {
        return floatToInt32LE(s, d, n, g, st, p, c, 0);
    }
    float obe0(float* s, void* d, int32 n, float g, float st, float p, bool c) {
        return floatToInt32BE(s, d, n, g, st, p, c, 0);
    }
    float mle(float* a, float* b, void* d1, void* d2, int32 n, float g1, float g2, float s1, float s2, float p,
              bool c) {
        return mixToInt32LE(a, b, d1, d2, n, g1, g2, s1, s2, p, c, kShift);
    }
    float mbe(float* a, float* b, void* d1, void* d2, int32 n, float g1, float g2, float s1, float s2, float p,
              bool c) {
        return mixToInt32BE(a, b, d1, d2, n, g1, g2, s1, s2, p, c, kShift);
    }
};

using MonoIn = void (Shifted::*)(const void*, float*, int32, float);
using StereoIn = void (Shifted::*)(const void*, float*, float*, int32, float, float);
using MonoOut = float (Shifted::*)(float*, void*, int32, float, float, float, bool);
using MixOut = float (Shifted::*)(float*, float*, void*, void*, int32, float, float, float, float, float, bool);
using StereoOut = void (Shifted::*)(float*, float*, void*, int32, float, float, float, float, float*, float*, bool);

// One sample format with every conversion the interface has for it.
struct Format {
    const char* name;
    int bytes;
    MonoIn in;
    // Null on some rows. A row that has stereo must also have this one, because the round trip
    // reads the interleaved bytes back through it without a check of its own.
    StereoIn stereoIn;
    MonoOut out;
    MixOut mix;       // null where the interface has none
    StereoOut stereo; // null where the interface has none
    // Zero marks the float formats, which the round trip compares exactly at every index and the
    // stereo input test masks to finite patterns.
    float step;       // one step of the format's resolution at full scale 1.0
};

// Pointers to Shifted's adapters, called on a Shifted object.
template <class F> F as(auto member) {
    return static_cast<F>(member);
}

// The table is built on the first call and shared read-only afterwards. Pointers to base class
// members convert implicitly to pointers to members of Shifted. The text of the names matters: the
// stereo input test reads the byte order from the eighth character of the float32 names.
const std::vector<Format>& formats() {
    static const std::vector<Format> table = {
        {"int8", 1, &C::int8ToFloat, &C::int8StereoToFloat, &C::floatToInt8, &C::mixToInt8, &C::stereoToInt8,
         1.0f / 128},
        {"uint8", 1, &C::uint8ToFloat, &C::uint8StereoToFloat, &C::floatToUint8, &C::mixToUint8, &C::stereoToUint8,
         1.0f / 128},
        {"int16LE", 2, &C::int16LEToFloat, &C::int16LEStereoToFloat, &C::floatToInt16LE, &C::mixToInt16LE,
         &C::stereoToInt16LE, 1.0f / 32768},
        {"int16BE", 2, &C::int16BEToFloat, &C::int16BEStereoToFloat, &C::floatToInt16BE, &C::mixToInt16BE,
         &C::stereoToInt16BE, 1.0f / 32768},
        {"int24LE", 3, &C::int24LEToFloat, &C::int24LEStereoToFloat, &C::floatToInt24LE, &C::mixToInt24LE,
         &C::stereoToInt24LE, 1.0f / 8388608},
        {"int24BE", 3, &C::int24BEToFloat, &C::int24BEStereoToFloat, &C::floatToInt24BE, &C::mixToInt24BE,
         &C::stereoToInt24BE, 1.0f / 8388608},
        {"float32LE", 4, &C::float32LEToFloat, &C::float32LEStereoToFloat, &C::floatToFloat32LE, &C::mixToFloat32LE,
         &C::stereoToFloat32LE, 0.0f},
        {"float32BE", 4, &C::float32BEToFloat, &C::float32BEStereoToFloat, &C::floatToFloat32BE, &C::mixToFloat32BE,
         &C::stereoToFloat32BE, 0.0f},
        {"float32LEUnclipped", 4, &C::float32LEToFloat, nullptr, &C::floatToFloat32LEUnclipped, nullptr, nullptr, 0.0f},
        {"float32BEUnclipped", 4, &C::float32BEToFloat, nullptr, &C::floatToFloat32BEUnclipped, nullptr, nullptr, 0.0f},
        {"int32LE shift 8", 4, &Shifted::le, &Shifted::sle, &Shifted::ole, &Shifted::mle, nullptr, 1.0f / 8388608},
        {"int32BE shift 8", 4, &Shifted::be, &Shifted::sbe, &Shifted::obe, &Shifted::mbe, nullptr, 1.0f / 8388608},
        {"int32LE shift 0", 4, &Shifted::le0, nullptr, &Shifted::ole0, nullptr, nullptr, 1.0f / 2147483648.0f},
        {"int32BE shift 0", 4, &Shifted::be0, nullptr, &Shifted::obe0, nullptr, nullptr, 1.0f / 2147483648.0f},
    };
    return table;
}

float inMono(MonoIn op, const Bytes& bytes, float gain = 1.0f) {
    Shifted c;
    float out = 99.0f;
    (c.*op)(bytes.data(), &out, 1, gain);
    return out;
}

// Runs a single sample at gain 1 with no ramp, from a starting peak of 0 and without clearing, so
// the returned peak is the magnitude of that sample.
Bytes outMono(MonoOut op, int bytes, float value, float* peak = nullptr) {
    Shifted c;
    // The 0xEE fill makes a byte that the converter fails to write show up in the comparison.
    Bytes out(size_t(bytes), 0xEE);
    float p = (c.*op)(&value, out.data(), 1, 1.0f, 0.0f, 0.0f, false);
    if (peak) *peak = p;
    return out;
}

} // namespace

// The integer ranges are lopsided: the lowest code is exactly -1.0, while the highest stops one
// step short of 1.0, as with int8, where 127 / 128 = 0.9921875. uint8 has the same steps moved up
// by 128, so 0x80 is zero.
TEST(IntFloatConverterGenericTest, InputValuesAtTheEdgesOfEachFormat) {
    struct Case {
        MonoIn op;
        Bytes bytes;
        float expected;
    } cases[] = {
        {&C::int8ToFloat, {0x80}, -1.0f},
        {&C::int8ToFloat, {0x7F}, 0.9921875f},
        {&C::uint8ToFloat, {0x00}, -1.0f},
        {&C::uint8ToFloat, {0x80}, 0.0f},
        {&C::uint8ToFloat, {0xFF}, 0.9921875f},
        {&C::int16LEToFloat, {0x00, 0x80}, -1.0f},
        {&C::int16LEToFloat, {0xFF, 0x7F}, 32767.0f / 32768},
        {&C::int16BEToFloat, {0x80, 0x00}, -1.0f},
        {&C::int16BEToFloat, {0x7F, 0xFF}, 32767.0f / 32768},
        {&C::int24LEToFloat, {0x00, 0x00, 0x80}, -1.0f},
        {&C::int24LEToFloat, {0xFF, 0xFF, 0x7F}, 8388607.0f / 8388608},
        {&C::int24LEToFloat, {0x01, 0x00, 0x00}, 1.0f / 8388608},
        {&C::int24BEToFloat, {0x80, 0x00, 0x00}, -1.0f},
        {&C::int24BEToFloat, {0x00, 0x00, 0x01}, 1.0f / 8388608},
        {&Shifted::le0, {0x00, 0x00, 0x00, 0x40}, 0.5f},
        {&Shifted::le, {0x00, 0x00, 0x40, 0x00}, 0.5f},
        {&Shifted::be0, {0x40, 0x00, 0x00, 0x00}, 0.5f},
        {&Shifted::be, {0x00, 0x40, 0x00, 0x00}, 0.5f},
        {&Shifted::le0, {0x00, 0x00, 0x00, 0x80}, -1.0f},
        {&C::float32LEToFloat, {0x00, 0x00, 0x80, 0x3E}, 0.25f},
        {&C::float32BEToFloat, {0x3E, 0x80, 0x00, 0x00}, 0.25f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inMono(c.op, c.bytes), c.expected);
        // Halving changes only the exponent of these values, so the scaled results can be compared
        // exactly too.
        EXPECT_EQ(inMono(c.op, c.bytes, 0.5f), c.expected * 0.5f);
    }
}

// The byte-shuffle 24-bit readers and the vector 16-bit ones give the scalar readers' floats bit
// for bit, at every length (the groups and the tail) and offset.
TEST(IntFloatConverterGenericTest, VectorAndScalarReadersAgree) {
    if (!IntFloatConverterGeneric::usesShuffles()) GTEST_SKIP() << "no byte shuffles on this processor";
    IntFloatConverterGeneric converter;
    std::mt19937 rng(5);
    // Room for the longest reads: 70 samples of 3 bytes at offset 5 end at byte 215, and 60 stereo
    // frames of 4 bytes at offset 1 end at 241, both below 247.
    std::vector<uint8> bytes(3 * 80 + 7);
    for (uint8& b : bytes)
        b = uint8(rng());
    for (auto read : {&IntFloatConverterGeneric::int24LEToFloat, &IntFloatConverterGeneric::int24BEToFloat,
                      &IntFloatConverterGeneric::int16LEToFloat})
        for (int32 samples = 0; samples <= 70; samples++)
            for (int32 offset : {0, 1, 5})
                for (float gain : {1.0f, 0.3f}) {
                    // The extra element keeps its 7.0 unless a reader writes past its count. It
                    // takes part in the memcmp, so such a write by one path alone fails the test,
                    // even with zero samples.
                    std::vector<float> fast(size_t(samples) + 1, 7.0f), plain(size_t(samples) + 1, 7.0f);
                    (converter.*read)(bytes.data() + offset, fast.data(), samples, gain);
                    // The scalar switch is a static setting that outlasts this converter. It is
                    // turned off again before the assertion, which leaves the test when it fails,
                    // so a failure here does not change the path that later tests take.
                    IntFloatConverterGeneric::forceScalar(true);
                    (converter.*read)(bytes.data() + offset, plain.data(), samples, gain);
                    IntFloatConverterGeneric::forceScalar(false);
                    ASSERT_EQ(0, std::memcmp(fast.data(), plain.data(), fast.size() * sizeof(float)))
                        << samples << " " << offset << " " << gain;
                }
    for (int32 frames = 0; frames <= 60; frames++) {
        // Both channels share one buffer with a spare element after each: left fills 0 to frames -
        // 1 and right starts at frames + 1, so an overrun of either channel lands in an element
        // that is compared.
        std::vector<float> fast(2 * size_t(frames) + 2, 7.0f), plain(2 * size_t(frames) + 2, 7.0f);
        converter.int16LEStereoToFloat(bytes.data() + 1, fast.data(), fast.data() + frames + 1, frames, 1.0f, 0.3f);
        IntFloatConverterGeneric::forceScalar(true);
        converter.int16LEStereoToFloat(bytes.data() + 1, plain.data(), plain.data() + frames + 1, frames, 1.0f, 0.3f);
        IntFloatConverterGeneric::forceScalar(false);
        ASSERT_EQ(0, std::memcmp(fast.data(), plain.data(), fast.size() * sizeof(float))) << frames;
    }
}

TEST(IntFloatConverterGenericTest, StereoInputsSplitPairsWithTheirOwnGains) {
    std::mt19937 random(7);
    for (const Format& f : formats()) {
        if (!f.stereoIn) continue;
        SCOPED_TRACE(f.name);
        Bytes data(size_t(f.bytes) * 2 * 5);
        for (uint8& b : data)
            b = uint8(random());
        // The mask clears the sign and the top exponent bit in the most significant byte, which is
        // byte 3 in little-endian and byte 0 in big-endian samples. What is left is below 2.0 and
        // cannot be not-a-number, which never equals itself and would fail the comparisons.
        if (f.bytes == 4 && f.step == 0.0f) // keep the float patterns finite
            for (size_t i = 0; i < data.size(); i += 4)
                data[f.name[7] == 'L' ? i + 3 : i] &= 0x3F;
        Shifted c;
        float left[5], right[5], all[10];
        (c.*f.stereoIn)(data.data(), left, right, 5, 0.5f, 2.0f);
        (c.*f.in)(data.data(), all, 10, 1.0f);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(left[i], all[2 * i] * 0.5f);
            EXPECT_EQ(right[i], all[2 * i + 1] * 2.0f);
        }
    }
}

// Rounding depends on the format. int16 goes to the nearest step, halves away from zero, whereas
// int8 drops the fraction: -0.004 * 128 = -0.512 gives 0, not -1. At shift 0 the float just below
// 1.0 becomes 0x7FFFFF80, because a float has 24 significant bits; 0x7FFFFFFF comes from clipping.
TEST(IntFloatConverterGenericTest, OutputRoundingAndClipping) {
    struct Case {
        MonoOut op;
        int bytes;
        float value;
        Bytes expected;
    } cases[] = {
        {&C::floatToInt16LE, 2, 0.99999f, {0xFF, 0x7F}},
        {&C::floatToInt16LE, 2, -1.0f, {0x00, 0x80}},
        {&C::floatToInt16LE, 2, -1.5f, {0x00, 0x80}},
        {&C::floatToInt16LE, 2, 0.00001f, {0x00, 0x00}},
        {&C::floatToInt16LE, 2, 1.5f / 32768, {0x02, 0x00}}, // half away from zero
        {&C::floatToInt16LE, 2, -1.5f / 32768, {0xFE, 0xFF}},
        {&C::floatToInt16BE, 2, 2.0f, {0x7F, 0xFF}},
        {&C::floatToInt8, 1, 0.999f, {0x7F}},
        {&C::floatToInt8, 1, -0.004f, {0x00}},
        {&C::floatToInt8, 1, -1.0f, {0x80}},
        {&C::floatToInt8, 1, -3.0f, {0x80}},
        {&C::floatToUint8, 1, -1.0f, {0x00}},
        {&C::floatToUint8, 1, 0.0f, {0x80}},
        {&C::floatToUint8, 1, 1.0f, {0xFF}},
        {&C::floatToInt24LE, 3, 1.0f, {0xFF, 0xFF, 0x7F}},
        {&C::floatToInt24LE, 3, -1.0f, {0x00, 0x00, 0x80}},
        {&C::floatToInt24LE, 3, -7.0f, {0x00, 0x00, 0x80}},
        {&C::floatToInt24BE, 3, 1.0f, {0x7F, 0xFF, 0xFF}},
        {&C::floatToInt24BE, 3, 0.5f, {0x40, 0x00, 0x00}},
        {&Shifted::ole0, 4, 1.0f, {0xFF, 0xFF, 0xFF, 0x7F}},
        {&Shifted::ole0, 4, 0.99999994f, {0x80, 0xFF, 0xFF, 0x7F}},
        {&Shifted::ole0, 4, -1.0f, {0x00, 0x00, 0x00, 0x80}},
        {&Shifted::obe0, 4, 0.5f, {0x40, 0x00, 0x00, 0x00}},
        {&Shifted::ole, 4, 1.0f, {0xFF, 0xFF, 0x7F, 0x00}},
        {&Shifted::ole, 4, -2.0f, {0x00, 0x00, 0x80, 0xFF}},
        {&Shifted::obe, 4, 0.5f, {0x00, 0x40, 0x00, 0x00}},
        {&C::floatToFloat32LE, 4, 1.5f, {0x00, 0x00, 0x80, 0x3F}},
        {&C::floatToFloat32BE, 4, 1.5f, {0x3F, 0x80, 0x00, 0x00}},
        {&C::floatToFloat32BE, 4, -1.5f, {0xBF, 0x80, 0x00, 0x00}},
        {&C::floatToFloat32LEUnclipped, 4, 1.5f, {0x00, 0x00, 0xC0, 0x3F}},
        {&C::floatToFloat32BEUnclipped, 4, 1.5f, {0x3F, 0xC0, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        float peak = 0;
        EXPECT_EQ(outMono(c.op, c.bytes, c.value, &peak), c.expected);
        EXPECT_EQ(peak, std::fabs(c.value)); // the peak is taken before clipping
    }
    // Not-a-number never reaches an integer conversion.
    EXPECT_EQ(outMono(&C::floatToInt16LE, 2, NAN), (Bytes{0, 0}));
    EXPECT_EQ(outMono(&C::floatToInt24LE, 3, NAN), (Bytes{0, 0, 0}));
    // For uint8 the fallback is the offset 128, which is silence in this format; byte 0 would be
    // full negative scale.
    EXPECT_EQ(outMono(&C::floatToUint8, 1, NAN), (Bytes{0x80}));
}

// The gain argument is the one reached on the last sample and the step is added per sample, so the
// first gain is 1.0 - 3 * 0.25 = 0.25. A caller ramping over a block passes the target gain, not
// the starting one.
TEST(IntFloatConverterGenericTest, GainRampEndsAtTheEndGain) {
    C c;
    float src[4] = {1, 1, 1, 1};
    float dst[4] = {};
    float peak = c.floatToFloat32LEUnclipped(src, dst, 4, 1.0f, 0.25f, 0.0f, true);
    EXPECT_EQ(dst[0], 0.25f);
    EXPECT_EQ(dst[1], 0.5f);
    EXPECT_EQ(dst[2], 0.75f);
    EXPECT_EQ(dst[3], 1.0f);
    EXPECT_EQ(peak, 1.0f);
    for (float s : src)
        EXPECT_EQ(s, 0.0f); // cleared

    // The peak passed in is the starting point, and stays when the block is quieter.
    float quiet[2] = {0.1f, -0.2f};
    int16 out[2];
    EXPECT_EQ(c.floatToInt16LE(quiet, out, 2, 1.0f, 0.0f, 0.7f, false), 0.7f);
    EXPECT_EQ(quiet[1], -0.2f); // not cleared
    EXPECT_EQ(c.floatToInt16LE(quiet, out, 2, 1.0f, 0.0f, 0.0f, false), 0.2f);
}

// Gain must act before the offset is added: -1.0 at gain 0.5 becomes 128 - 64 = 64 and 0.5 becomes
// 128 + 32 = 160, while zero stays at 128. Scaling the finished byte instead would move silence.
TEST(IntFloatConverterGenericTest, Uint8KeepsSilenceAtTheOffsetAtEveryGain) {
    C c;
    float src[3] = {0.0f, -1.0f, 0.5f};
    uint8 out[3];
    // The peak is measured after the gain, so the -1.0 sample counts as 0.5.
    float peak = c.floatToUint8(src, out, 3, 0.5f, 0.0f, 0.0f, false);
    EXPECT_EQ(out[0], 128);
    EXPECT_EQ(out[1], 64);
    EXPECT_EQ(out[2], 160);
    // The peak is the largest magnitude, negative excursions included.
    EXPECT_EQ(peak, 0.5f);
    float negative[1] = {-0.9f};
    EXPECT_FLOAT_EQ(c.floatToUint8(negative, out, 1, 1.0f, 0.0f, 0.0f, false), 0.9f);
}

TEST(IntFloatConverterGenericTest, MixWritesTheSumToBothDestinations) {
    C c;
    float a[2] = {0.5f, 0.25f};
    float b[2] = {0.25f, -0.5f};
    int16 d1[2], d2[2];
    // Each source is scaled by its own gain before adding, and the peak is that of the sum: 0.5 +
    // 0.25 * 0.5 = 0.625, then 0.25 - 0.5 * 0.5 = 0. The final true asks for both sources to be
    // zeroed.
    float peak = c.mixToInt16LE(a, b, d1, d2, 2, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, true);
    EXPECT_EQ(d1[0], 20480); // (0.5 + 0.125) * 32768
    EXPECT_EQ(d1[1], 0);
    EXPECT_EQ(d2[0], d1[0]);
    EXPECT_EQ(d2[1], d1[1]);
    EXPECT_EQ(peak, 0.625f);
    EXPECT_EQ(a[0], 0.0f);
    EXPECT_EQ(b[1], 0.0f);

    float x[1] = {2.0f}, y[1] = {1.0f};
    float one[1];
    EXPECT_EQ(c.mixToFloat32LEUnclipped(x, y, one, 1, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false), 3.0f);
    EXPECT_EQ(one[0], 3.0f);
    float clipped[2];
    // The samples are held at 1.0 but the peak still reports 3.0, so a caller can tell that
    // clipping happened.
    EXPECT_EQ(c.mixToFloat32LE(x, y, clipped, clipped + 1, 1, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false), 3.0f);
    EXPECT_EQ(clipped[0], 1.0f);
    EXPECT_EQ(clipped[1], 1.0f);
}

TEST(IntFloatConverterGenericTest, StereoOutputInterleavesAndKeepsPeaksThroughPointers) {
    C c;
    float left[2] = {0.5f, -0.75f};
    float right[2] = {0.25f, 0.125f};
    int16 out[4];
    float peakLeft = 0.1f;
    // The value already behind the pointer, 0.1, is the starting peak, and the larger 0.75
    // replaces it. A null pointer means that no peak is kept for that channel.
    c.stereoToInt16LE(left, right, out, 2, 1.0f, 1.0f, 0.0f, 0.0f, &peakLeft, nullptr, false);
    EXPECT_EQ(out[0], 16384);
    EXPECT_EQ(out[1], 8192);
    EXPECT_EQ(out[2], -24576);
    EXPECT_EQ(out[3], 4096);
    EXPECT_EQ(peakLeft, 0.75f);

    float floats[4];
    float peakRight = 0;
    left[0] = 3.0f;
    // The mix form clips its floats to 1.0; this one does not, so a caller that needs limited
    // floats must limit them separately.
    c.stereoToFloat32LE(left, right, floats, 2, 1.0f, 1.0f, 0.0f, 0.0f, nullptr, &peakRight, true);
    EXPECT_EQ(floats[0], 3.0f); // not clipped
    EXPECT_EQ(peakRight, 0.25f);
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(right[1], 0.0f);
}

// Every format written from floats on its grid reads back to the same floats, in mono, mix and
// stereo form; values off the grid come back within one step.
TEST(IntFloatConverterGenericTest, EveryFormatRoundTrips) {
    std::mt19937 random(42);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    constexpr int kSamples = 257;
    for (const Format& f : formats()) {
        SCOPED_TRACE(f.name);
        Shifted c;
        std::vector<float> source(kSamples), copy(kSamples), back(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            float v = dist(random);
            // Even indices are snapped down to the format's grid, for example 0.3 with int8: 0.3 *
            // 128 = 38.4, floored to 38 / 128 = 0.296875. Odd indices stay off the grid, which
            // exercises the rounding.
            if (f.step > 0 && i % 2 == 0) v = std::floor(v / f.step) * f.step;
            source[i] = v;
        }
        source[0] = -1.0f;
        Bytes bytes(size_t(kSamples) * f.bytes);
        copy = source;
        (c.*f.out)(copy.data(), bytes.data(), kSamples, 1.0f, 0.0f, 0.0f, false);
        (c.*f.in)(bytes.data(), back.data(), kSamples, 1.0f);
        for (int i = 0; i < kSamples; ++i) {
            if (f.step == 0 || i % 2 == 0)
                ASSERT_EQ(back[i], source[i]) << i;
            else
                ASSERT_NEAR(back[i], source[i], f.step) << i;
        }
        // Adding a silent second source at gain 1 must give the mono bytes again, in both
        // destinations.
        if (f.mix) {
            Bytes one(bytes.size()), two(bytes.size());
            std::vector<float> zero(kSamples, 0.0f);
            copy = source;
            (c.*f.mix)(copy.data(), zero.data(), one.data(), two.data(), kSamples, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false);
            EXPECT_EQ(one, bytes);
            EXPECT_EQ(two, bytes);
        }
        if (f.stereo) {
            // The first 128 samples become the left channel and the next 128 the right. What is
            // read back is compared with the mono result, not with the source, since off-grid
            // samples have been rounded; the right channel's mono bytes start at 128 * bytes.
            std::vector<float> left(source.begin(), source.begin() + 128),
                right(source.begin() + 128, source.begin() + 256);
            Bytes interleaved(size_t(256) * f.bytes);
            (c.*f.stereo)(left.data(), right.data(), interleaved.data(), 128, 1.0f, 1.0f, 0.0f, 0.0f, nullptr, nullptr,
                          false);
            std::vector<float> l(128), r(128);
            (c.*f.stereoIn)(interleaved.data(), l.data(), r.data(), 128, 1.0f, 1.0f);
            std::vector<float> lb(128), rb(128);
            (c.*f.in)(bytes.data(), lb.data(), 128, 1.0f);
            (c.*f.in)(bytes.data() + size_t(128) * f.bytes, rb.data(), 128, 1.0f);
            EXPECT_EQ(l, lb);
            EXPECT_EQ(r, rb);
        }
    }
}

TEST(IntFloatConverterGenericTest, EmptyAndNullBlocksAreLeftAlone) {
    C c;
    float value = 0.5f;
    // A null destination or a count of zero returns the starting peak 0.25, and the source keeps
    // its value even though clearing is requested. The readers below treat a negative count as
    // empty too.
    EXPECT_EQ(c.floatToInt16LE(&value, nullptr, 1, 1.0f, 0.0f, 0.25f, true), 0.25f);
    EXPECT_EQ(c.floatToInt16LE(&value, &value, 0, 1.0f, 0.0f, 0.25f, true), 0.25f);
    EXPECT_EQ(value, 0.5f);
    c.int16LEToFloat(nullptr, &value, 4, 1.0f);
    c.int16LEToFloat(&value, &value, -4, 1.0f);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(c.getInfoCode(), 0);
    EXPECT_EQ(c.getOptions(), 0);
}
