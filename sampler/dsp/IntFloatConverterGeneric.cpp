/*
 * Converts blocks of raw sample bytes (8, 16, 24 and 32-bit integers and 32-bit floats, in either
 * byte order) to float and back. Each public method picks a small loader or writer functor, folds
 * the format's scale into the gain on the way in, and hands the work to a shared template loop. On
 * the way out, monoOut, mixOut and stereoOut ramp the gain, track the peak before the writer
 * limits the value, and may zero the source afterwards. On x86-64, little-endian 16-bit input and
 * mono 24-bit input have vector forms chosen at run time on each call. The one piece of mutable
 * shared state is the flag that forces the scalar loops.
 */
#include "sampler/dsp/IntFloatConverterGeneric.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Atomic because one thread may set it while others convert. Relaxed access is enough, since the
// flag publishes no other data. It is read once per conversion, so a change takes effect at the
// next call and not in the middle of a block.
std::atomic<bool> scalarForced{false};

bool cpuHasShuffles() {
#if defined(__x86_64__)
    // The processor is asked once, at the first call; the language makes this initialisation
    // thread-safe, and later calls read the stored answer.
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
#else
    return false;
#endif
}

// Reciprocals of powers of two, which float holds exactly, so multiplying by them is an exact
// division. The negative end of a format lands on -1.0 and the positive end just below 1.0: for 16
// bits, -32768 gives -1.0 and 32767 gives about 0.99997.
constexpr float kScale8 = 1.0f / 128.0f;
constexpr float kScale16 = 1.0f / 32768.0f;
constexpr float kScale24 = 1.0f / 8388608.0f;
constexpr float kScale32 = 1.0f / 2147483648.0f;

// Built byte by byte, so p needs no alignment and the result doesn't depend on the host's byte
// order. The widening to uint32 comes before the shifts; a top byte of 0x80 or more shifted by 24
// as a plain int would run into the sign bit.
inline uint32 load32LE(const uint8* p) {
    return uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24;
}
inline uint32 load32BE(const uint8* p) {
    return uint32(p[3]) | uint32(p[2]) << 8 | uint32(p[1]) << 16 | uint32(p[0]) << 24;
}
// The narrowing casts keep the low eight bits of each shifted value, so negative samples passed as
// uint32 come out in two's complement.
inline void store32LE(uint8* p, uint32 v) {
    p[0] = uint8(v);
    p[1] = uint8(v >> 8);
    p[2] = uint8(v >> 16);
    p[3] = uint8(v >> 24);
}
inline void store32BE(uint8* p, uint32 v) {
    p[3] = uint8(v);
    p[2] = uint8(v >> 8);
    p[1] = uint8(v >> 16);
    p[0] = uint8(v >> 24);
}

// Shifts beyond the width of a sample would be undefined; they are held to 0..31.
inline int32 clampShift(int32 shift) {
    // For example, -3 becomes 0 and 40 becomes 31.
    return shift < 0 ? 0 : shift > 31 ? 31 : shift;
}

// Rounds half away from zero; callers have limited the value to the target's range.
inline int64 roundAway(double value) {
    // The cast drops the fraction toward zero, so the half is added away from zero first: 2.5
    // becomes 3.0 and then 3, -2.5 becomes -3, and -2.4 becomes -2.9 and then -2. NaN must be
    // sorted out before the call, as it has no integer value.
    return int64(value >= 0.0 ? value + 0.5 : value - 0.5);
}

// Readers of one stored sample, as a float of its integer value.
struct LoadInt8 {
    // The distance between samples in the loops; it has to equal the number of bytes that
    // operator() reads.
    static constexpr int kBytes = 1;
    float operator()(const uint8* p) const { return float(int8(p[0])); }
};
struct LoadUint8 {
    static constexpr int kBytes = 1;
    // Offset binary with its zero at 128: byte 0 gives -128, 128 gives 0 and 255 gives 127. Taking
    // the offset off here, before any gain, keeps silence at 0.
    float operator()(const uint8* p) const { return float(int32(p[0]) - 128); }
};
struct LoadInt16LE {
    static constexpr int kBytes = 2;
    // The bytes are joined as unsigned and then reinterpreted as int16 to bring in the sign: bytes
    // 00 80 form 0x8000, which is -32768.
    float operator()(const uint8* p) const { return float(int16(uint16(p[0] | p[1] << 8))); }
};
struct LoadInt16BE {
    static constexpr int kBytes = 2;
    float operator()(const uint8* p) const { return float(int16(uint16(p[1] | p[0] << 8))); }
};
struct LoadInt24LE {
    static constexpr int kBytes = 3;
    // Only the top byte is read as signed. Multiplying it by 65536 moves it up 16 bits with its
    // sign, and the lower bytes fill in the rest: FF FF FF gives 65535 | -65536, which is -1.
    // Every 24-bit value fits a float exactly.
    float operator()(const uint8* p) const { return float(int32(p[0]) | int32(p[1]) << 8 | int32(int8(p[2])) * 65536); }
};
struct LoadInt24BE {
    static constexpr int kBytes = 3;
    float operator()(const uint8* p) const { return float(int32(p[2]) | int32(p[1]) << 8 | int32(int8(p[0])) * 65536); }
};
struct LoadInt32LE {
    static constexpr int kBytes = 4;
    // Number of unused high bits above the sample. It must lie in 0..31, which the methods that
    // build this loader ensure with clampShift.
    int32 shift;
    // The shift is done unsigned, dropping the unused high bits and putting the sample's sign in
    // bit 31. One scale then fits all widths: with shift 8, 0x00400000 becomes 0x40000000, which
    // times 2^-31 is 0.5. A float keeps 24 significant bits, so a full 32-bit value is rounded;
    // 0x7FFFFFFF reads as exactly 1.0 at unit gain.
    float operator()(const uint8* p) const { return float(int32(load32LE(p) << shift)); }
};
struct LoadInt32BE {
    static constexpr int kBytes = 4;
    int32 shift;
    float operator()(const uint8* p) const { return float(int32(load32BE(p) << shift)); }
};
struct LoadFloat32LE {
    static constexpr int kBytes = 4;
    // Reinterprets the bits without a numeric conversion, so infinities and NaN in the input reach
    // the output.
    float operator()(const uint8* p) const { return std::bit_cast<float>(load32LE(p)); }
};
struct LoadFloat32BE {
    static constexpr int kBytes = 4;
    float operator()(const uint8* p) const { return std::bit_cast<float>(load32BE(p)); }
};

// The scale already holds both gain and format factor, leaving one multiplication per sample. With
// no samples or a null pointer, dst is left untouched. Byte offsets are computed in 64 bits
// because samples times kBytes can exceed the int32 range.
template <class Load> void toMono(const void* src, float* dst, int32 samples, float scale, Load load) {
    if (samples <= 0 || !src || !dst) return;
    const uint8* in = static_cast<const uint8*>(src);
    for (int32 i = 0; i < samples; ++i)
        dst[i] = load(in + int64(i) * Load::kBytes) * scale;
}

#if defined(__x86_64__)
// Four 24-bit samples at a time: each one's three bytes into the top of a 32-bit lane (order gives
// the byte of each lane, -1 a zero), an arithmetic shift down, then the same conversion and scale
// as the scalar form. A 16-byte load takes 12 bytes, so the last group stays inside the input.
template <class Load>
__attribute__((target("ssse3"))) void shuffle24(const void* src, float* dst, int32 samples, float scale,
                                                __m128i order) {
    const uint8* in = static_cast<const uint8*>(src);
    const __m128 factor = _mm_set1_ps(scale);
    int32 i = 0;
    // The test counts bytes, since each step reads 16 but moves on by 12. Six samples are 18
    // bytes: the group at 0 fits, the next would need 28, and two samples are left to the scalar
    // loop. Five samples are 15 bytes and all go to the scalar loop.
    for (; int64(i) * 3 + 16 <= int64(samples) * 3; i += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + int64(i) * 3));
        // The arithmetic shift copies the sign into the upper bits and pushes out the zero byte
        // below the sample.
        const __m128i values = _mm_srai_epi32(_mm_shuffle_epi8(bytes, order), 8);
        _mm_storeu_ps(dst + i, _mm_mul_ps(_mm_cvtepi32_ps(values), factor));
    }
    // Load must read the same byte order that order describes, or the tail of a block would decode
    // differently from its vector groups.
    const Load load;
    for (; i < samples; ++i)
        dst[i] = load(in + int64(i) * 3) * scale;
}

// 16-bit little-endian samples eight (mono) or four frames (stereo) at a time: each sample
// sign-extended into a 32-bit lane, then the scalar form's conversion and scale.
void int16Mono(const void* src, float* dst, int32 samples, float scale) {
    const uint8* in = static_cast<const uint8*>(src);
    const __m128 factor = _mm_set1_ps(scale);
    int32 i = 0;
    // Eight samples are exactly the 16 bytes loaded, so unlike the 24-bit form this one needs no
    // spare input at the end.
    for (; i + 8 <= samples; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + int64(i) * 2));
        // Interleaving v with itself puts a sample in both halves of a lane; the arithmetic shift
        // keeps the upper copy with its sign. Sample 0xFFFE becomes lane 0xFFFEFFFE and then -2.
        // These instructions belong to the x86-64 baseline, so the function needs no target
        // attribute.
        const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
        const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
        _mm_storeu_ps(dst + i, _mm_mul_ps(_mm_cvtepi32_ps(lo), factor));
        _mm_storeu_ps(dst + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(hi), factor));
    }
    const LoadInt16LE load;
    for (; i < samples; ++i)
        dst[i] = load(in + int64(i) * 2) * scale;
}

// Tested apart from cpuHasShuffles because a processor can have SSSE3 without AVX2; calling
// int16MonoAvx2 on such a one would hit an illegal instruction.
bool cpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// int16Mono sixteen samples a step, for the long runs a voice pitched up converts.
__attribute__((target("avx2"))) void int16MonoAvx2(const void* src, float* dst, int32 samples, float scale) {
    const uint8* in = static_cast<const uint8*>(src);
    const __m256 factor = _mm256_set1_ps(scale);
    int32 i = 0;
    for (; i + 16 <= samples; i += 16) {
        const __m128i* at = reinterpret_cast<const __m128i*>(in + int64(i) * 2);
        // The widening instruction extends the sign by itself, so no interleaving is needed. The
        // second load, at + 1, begins 16 bytes or eight samples further on.
        const __m256i lo = _mm256_cvtepi16_epi32(_mm_loadu_si128(at));
        const __m256i hi = _mm256_cvtepi16_epi32(_mm_loadu_si128(at + 1));
        _mm256_storeu_ps(dst + i, _mm256_mul_ps(_mm256_cvtepi32_ps(lo), factor));
        _mm256_storeu_ps(dst + i + 8, _mm256_mul_ps(_mm256_cvtepi32_ps(hi), factor));
    }
    // Up to fifteen samples remain. Of 30 samples, 16 are done above, int16Mono takes eight in a
    // vector step and its scalar loop does the last six.
    if (i < samples) int16Mono(in + int64(i) * 2, dst + i, samples - i, scale);
}

// Does no checks of its own: the caller has to rule out null pointers and overlapping outputs,
// because four left samples are written before the four right ones of the same frames.
void int16Stereo(const void* src, float* left, float* right, int32 frames, float scaleLeft, float scaleRight) {
    const uint8* in = static_cast<const uint8*>(src);
    const __m128 factorLeft = _mm_set1_ps(scaleLeft);
    const __m128 factorRight = _mm_set1_ps(scaleRight);
    int32 i = 0;
    for (; i + 4 <= frames; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + int64(i) * 4));
        // A frame fills one 32-bit lane, with left in the low half and right in the high half.
        // Left is pushed up and brought back down to extend its sign; right already sits at the
        // top and needs just the downward shift.
        const __m128i l = _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
        const __m128i r = _mm_srai_epi32(v, 16);
        _mm_storeu_ps(left + i, _mm_mul_ps(_mm_cvtepi32_ps(l), factorLeft));
        _mm_storeu_ps(right + i, _mm_mul_ps(_mm_cvtepi32_ps(r), factorRight));
    }
    const LoadInt16LE load;
    for (; i < frames; ++i) {
        // A frame is 4 bytes: left at its start, right 2 bytes later.
        left[i] = load(in + int64(i) * 4) * scaleLeft;
        right[i] = load(in + int64(i) * 4 + 2) * scaleRight;
    }
}
#endif

// A 24-bit mono reader: the shuffle form where it is in use, else the scalar one.
template <class Load> void to24Mono(const void* src, float* dst, int32 samples, float scale, bool bigEndian) {
#if defined(__x86_64__)
    // shuffle24 checks nothing, so the arguments are tested here. A bad argument falls through to
    // toMono, which returns without writing.
    if (samples > 0 && src && dst && IntFloatConverterGeneric::usesShuffles()) {
        // The sample ends up in the upper three bytes of its lane, least significant first.
        // Big-endian bytes 12 34 56 are picked as (zero), 56, 34, 12, making the lane 0x12345600,
        // and the shift by 8 in shuffle24 leaves 0x123456.
        const __m128i order = bigEndian ? _mm_setr_epi8(-1, 2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9)
                                        : _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
        shuffle24<Load>(src, dst, samples, scale, order);
        return;
    }
#endif
    toMono(src, dst, samples, scale, Load());
}

// Splits interleaved frames, left sample first, into two buffers with a factor for each. Both
// outputs are required; if either is null, neither is written. For 24-bit input, frame 3 starts at
// byte 18 and its right sample at byte 21.
template <class Load>
void toStereo(const void* src, float* left, float* right, int32 frames, float scaleLeft, float scaleRight, Load load) {
    if (frames <= 0 || !src || !left || !right) return;
    const uint8* in = static_cast<const uint8*>(src);
    for (int32 i = 0; i < frames; ++i) {
        const uint8* frame = in + int64(i) * 2 * Load::kBytes;
        left[i] = load(frame) * scaleLeft;
        right[i] = load(frame + Load::kBytes) * scaleRight;
    }
}

// Writers of one output sample from its scaled float value.
struct StoreFloat32LE {
    static constexpr int kBytes = 4;
    // True limits the output to -1..1; false stores the value as it is, including anything beyond
    // full scale.
    bool clip;
    void operator()(uint8* p, float v) const {
        // NaN fails both comparisons and is stored unchanged.
        if (clip) v = v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v;
        store32LE(p, std::bit_cast<uint32>(v));
    }
};
struct StoreFloat32BE {
    static constexpr int kBytes = 4;
    bool clip;
    void operator()(uint8* p, float v) const {
        if (clip) v = v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v;
        store32BE(p, std::bit_cast<uint32>(v));
    }
};
struct StoreInt8 {
    static constexpr int kBytes = 1;
    void operator()(uint8* p, float v) const {
        float t = v * 128.0f;
        // Limits come before the cast, since converting an out-of-range float to an integer is
        // undefined. 1.0 scales to 128 and is held to 127, while -1.0 gives -128 exactly. NaN
        // fails the first two tests and then t == t, so it becomes 0. The cast truncates toward
        // zero: -0.64 gives 0.
        int32 s = t >= 127.0f ? 127 : t < -128.0f ? -128 : t == t ? int32(t) : 0;
        p[0] = uint8(s);
    }
};
// Offset binary: the scaled value plus 128, so that silence stays 128 at every gain.
struct StoreUint8 {
    static constexpr int kBytes = 1;
    void operator()(uint8* p, float v) const {
        float t = v * 128.0f + 128.0f;
        // With the offset added first, t isn't negative when it reaches the cast, so truncation
        // always goes downward: a scaled value of -0.64 becomes 127.36 and then 127. NaN is
        // written as 128, the silence value.
        int32 s = t >= 255.0f ? 255 : t < 0.0f ? 0 : t == t ? int32(t) : 128;
        p[0] = uint8(s);
    }
};
// Shared by both 16-bit writers. Unlike the 8-bit writers it rounds to nearest: a scaled value of
// 1.64 becomes 2. Values from 32767 up are held before rounding, so the added half can't push the
// result past the int16 range; NaN becomes 0.
inline uint16 toInt16(float v) {
    float t = v * 32768.0f;
    int32 s = t >= 32767.0f ? 32767 : t < -32768.0f ? -32768 : t == t ? int32(roundAway(t)) : 0;
    return uint16(s);
}
struct StoreInt16LE {
    static constexpr int kBytes = 2;
    void operator()(uint8* p, float v) const {
        uint16 s = toInt16(v);
        p[0] = uint8(s);
        p[1] = uint8(s >> 8);
    }
};
struct StoreInt16BE {
    static constexpr int kBytes = 2;
    void operator()(uint8* p, float v) const {
        uint16 s = toInt16(v);
        p[1] = uint8(s);
        p[0] = uint8(s >> 8);
    }
};
// The value rounded at 32-bit resolution, then its upper 24 bits.
inline uint32 toInt24(float v) {
    // Scaled as for 32 bits, so 0.5 becomes 1073741824 and, after the shift by 8, 0x400000.
    double t = double(v) * 2147483648.0;
    // 2147483392 is 0x7FFFFF00, the smallest 32-bit value whose upper 24 bits are 0x7FFFFF; from
    // there up the result is the maximum anyway, and holding it keeps the cast to int32 in range.
    // The right shift rounds downward, so a small negative such as -215 becomes -1, while 215
    // becomes 0.
    int32 s = t >= 2147483392.0 ? 0x7FFFFF : t < -2147483648.0 ? -0x800000 : t == t ? int32(roundAway(t)) >> 8 : 0;
    return uint32(s);
}
struct StoreInt24LE {
    static constexpr int kBytes = 3;
    void operator()(uint8* p, float v) const {
        // A negative result has its sign repeated in bits 24 to 31; the writers store just the
        // lower three bytes.
        uint32 s = toInt24(v);
        p[0] = uint8(s);
        p[1] = uint8(s >> 8);
        p[2] = uint8(s >> 16);
    }
};
struct StoreInt24BE {
    static constexpr int kBytes = 3;
    void operator()(uint8* p, float v) const {
        uint32 s = toInt24(v);
        p[2] = uint8(s);
        p[1] = uint8(s >> 8);
        p[0] = uint8(s >> 16);
    }
};
// Full scale is 2^(31 - shift): narrower samples right-aligned in 32 bits.
struct Int32Scaler {
    // The mirror of the loaders' shift, clamped here so that callers may pass any value. With
    // shift 8, limit is 8388608, high 8388607 and low -8388608. With shift 31, limit is 1, high 0
    // and low -1.
    explicit Int32Scaler(int32 shift)
        : limit(std::ldexp(1.0, 31 - clampShift(shift))), high(INT32_MAX >> clampShift(shift)),
          low(INT32_MIN >> clampShift(shift)) {}
    uint32 operator()(float v) const {
        double t = double(v) * limit;
        // Infinities and overloads are caught by these two tests and NaN by the third, so
        // roundAway sees just finite values within the limit.
        if (t >= limit) return uint32(high);
        if (t < -limit) return uint32(low);
        if (t != t) return 0;
        int64 r = roundAway(t);
        // Rounding can still step one past the top. With shift 8, the largest float below 1.0
        // scales to 8388607.5, which rounds to 8388608 and is held to 8388607.
        return uint32(int32(r > high ? high : r < low ? low : r));
    }
    double limit;
    int32 high;
    int32 low;
};
struct StoreInt32LE {
    static constexpr int kBytes = 4;
    // Takes the shift unclamped, as Int32Scaler clamps it. The limits are worked out once when the
    // writer is built, not for each sample.
    explicit StoreInt32LE(int32 shift) : scaler(shift) {}
    void operator()(uint8* p, float v) const { store32LE(p, scaler(v)); }
    Int32Scaler scaler;
};
struct StoreInt32BE {
    static constexpr int kBytes = 4;
    explicit StoreInt32BE(int32 shift) : scaler(shift) {}
    void operator()(uint8* p, float v) const { store32BE(p, scaler(v)); }
    Int32Scaler scaler;
};

inline void clear(float* buffer, int32 samples) {
    // Zero bytes are 0.0f in IEEE floats. The count must not be negative, as the cast to size_t
    // would make it huge; the callers return early for counts of zero or less.
    if (buffer) std::memset(buffer, 0, size_t(samples) * sizeof(float));
}

// The gain of sample i is endGain - (samples - 1 - i) * step: it starts one step before the
// first sample and grows by a step before each.
template <class Store>
float monoOut(float* src, void* dst, int32 samples, float endGain, float step, float peak, bool clearSource,
              const Store& store) {
    // Nothing to do means the incoming peak is handed back unchanged, and the source isn't cleared
    // even if that was asked for.
    if (samples <= 0 || !src || !dst) return peak;
    uint8* out = static_cast<uint8*>(dst);
    // With four samples, endGain 1.0 and step 0.25, this starts at 0 and the samples get 0.25,
    // 0.5, 0.75 and 1.0. A step of 0 gives a constant gain.
    float gain = endGain - float(samples) * step;
    for (int32 i = 0; i < samples; ++i) {
        gain += step;
        float v = gain * src[i];
        float a = std::fabs(v);
        // Measured after the gain but before the writer limits the value, so the peak can exceed
        // 1.0 and show an overload. Starting from the caller's peak lets it run on across blocks.
        // NaN fails the comparison and leaves the peak alone.
        if (a > peak) peak = a;
        store(out + int64(i) * Store::kBytes, v);
    }
    // Comes after the loop because the samples must be read first. If dst shared memory with src,
    // this would wipe the output just written.
    if (clearSource) clear(src, samples);
    return peak;
}

// Sums two sources, each with its own gain ramp, and writes the same result to one or two
// destinations. dst2 may be null; both sources and dst1 are required, otherwise the call returns
// the incoming peak and does nothing else.
template <class Store>
float mixOut(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1, float endGain2,
             float step1, float step2, float peak, bool clearSource, const Store& store) {
    if (samples <= 0 || !src1 || !src2 || !dst1) return peak;
    uint8* out1 = static_cast<uint8*>(dst1);
    uint8* out2 = static_cast<uint8*>(dst2);
    float gain1 = endGain1 - float(samples) * step1;
    float gain2 = endGain2 - float(samples) * step2;
    for (int32 i = 0; i < samples; ++i) {
        gain1 += step1;
        gain2 += step2;
        // The sources are added before the peak is taken and the writer limits the value. 0.8 and
        // 0.7 at unit gain report a peak of 1.5, while 0.8 and -0.8 cancel to 0.
        float v = gain1 * src1[i] + gain2 * src2[i];
        float a = std::fabs(v);
        if (a > peak) peak = a;
        store(out1 + int64(i) * Store::kBytes, v);
        if (out2) store(out2 + int64(i) * Store::kBytes, v);
    }
    if (clearSource) {
        clear(src1, samples);
        clear(src2, samples);
    }
    return peak;
}

// Interleaves two buffers into frames, left first, with a separate ramp and peak for each channel.
// On a null buffer or an empty block it returns early, leaving the peaks and the sources as they
// were.
template <class Store>
void stereoOut(float* left, float* right, void* dst, int32 frames, float endGainLeft, float endGainRight,
               float stepLeft, float stepRight, float* peakLeft, float* peakRight, bool clearSource,
               const Store& store) {
    if (frames <= 0 || !left || !right || !dst) return;
    uint8* out = static_cast<uint8*>(dst);
    float gainLeft = endGainLeft - float(frames) * stepLeft;
    float gainRight = endGainRight - float(frames) * stepRight;
    // Either peak pointer may be null. A given one supplies the starting value, so the caller
    // resets it when a new measurement begins.
    float maxLeft = peakLeft ? *peakLeft : 0.0f;
    float maxRight = peakRight ? *peakRight : 0.0f;
    for (int32 i = 0; i < frames; ++i) {
        gainLeft += stepLeft;
        gainRight += stepRight;
        float l = gainLeft * left[i];
        float r = gainRight * right[i];
        float a = std::fabs(l);
        if (a > maxLeft) maxLeft = a;
        a = std::fabs(r);
        if (a > maxRight) maxRight = a;
        uint8* frame = out + int64(i) * 2 * Store::kBytes;
        store(frame, l);
        store(frame + Store::kBytes, r);
    }
    // Both peaks are read before the loop and written after it, so the channels need separate
    // variables; with a shared one, the right channel's result would replace the left's.
    if (peakLeft) *peakLeft = maxLeft;
    if (peakRight) *peakRight = maxRight;
    if (clearSource) {
        clear(left, frames);
        clear(right, frames);
    }
}

} // namespace

// Gates the AVX2 form as well as the 16-bit and 24-bit vector forms, so forcing scalar mode turns
// them all off. The answer can change between two calls.
bool IntFloatConverterGeneric::usesShuffles() {
    return cpuHasShuffles() && !scalarForced.load(std::memory_order_relaxed);
}

// Applies to the whole process, not to one converter or thread. Passing false returns the choice
// to the processor test; it can't switch shuffles on where the processor lacks them.
void IntFloatConverterGeneric::forceScalar(bool on) {
    scalarForced.store(on, std::memory_order_relaxed);
}

void IntFloatConverterGeneric::float32LEToFloat(const void* src, float* dst, int32 samples, float gain) {
    // At unit gain the bytes are copied as they stand, which relies on the host storing floats in
    // little-endian order, as x86-64 does. memmove allows src and dst to overlap.
    if (gain == 1.0f) {
        // The count has to be tested before the cast to size_t, which would turn a negative one
        // into an enormous length.
        if (samples > 0 && src && dst) std::memmove(dst, src, size_t(samples) * sizeof(float));
        return;
    }
    toMono(src, dst, samples, gain, LoadFloat32LE());
}

// No format scale is applied, as float samples are already relative to 1.0. Unit gain has no
// shortcut here, because the interleaved channels must be separated anyway.
void IntFloatConverterGeneric::float32LEStereoToFloat(const void* src, float* left, float* right, int32 frames,
                                                      float gainLeft, float gainRight) {
    toStereo(src, left, right, frames, gainLeft, gainRight, LoadFloat32LE());
}

void IntFloatConverterGeneric::float32BEToFloat(const void* src, float* dst, int32 samples, float gain) {
    // The bytes have to be reordered even at unit gain, so there is no plain copy as in the
    // little-endian method.
    toMono(src, dst, samples, gain, LoadFloat32BE());
}

void IntFloatConverterGeneric::float32BEStereoToFloat(const void* src, float* left, float* right, int32 frames,
                                                      float gainLeft, float gainRight) {
    toStereo(src, left, right, frames, gainLeft, gainRight, LoadFloat32BE());
}

void IntFloatConverterGeneric::int8ToFloat(const void* src, float* dst, int32 samples, float gain) {
    // Gain and format scale become one factor: sample 64 at gain 0.5 is multiplied by 0.00390625
    // and gives 0.25.
    toMono(src, dst, samples, gain * kScale8, LoadInt8());
}

void IntFloatConverterGeneric::int8StereoToFloat(const void* src, float* left, float* right, int32 frames,
                                                 float gainLeft, float gainRight) {
    toStereo(src, left, right, frames, gainLeft * kScale8, gainRight * kScale8, LoadInt8());
}

void IntFloatConverterGeneric::uint8ToFloat(const void* src, float* dst, int32 samples, float gain) {
    // Uses the signed 8-bit scale, as LoadUint8 has already removed the offset: byte 192 becomes
    // 64 and, at unit gain, 0.5.
    toMono(src, dst, samples, gain * kScale8, LoadUint8());
}

void IntFloatConverterGeneric::uint8StereoToFloat(const void* src, float* left, float* right, int32 frames,
                                                  float gainLeft, float gainRight) {
    toStereo(src, left, right, frames, gainLeft * kScale8, gainRight * kScale8, LoadUint8());
}

void IntFloatConverterGeneric::int16LEToFloat(const void* src, float* dst, int32 samples, float gain) {
#if defined(__x86_64__)
    // The vector forms check no arguments, so they are reached only past these tests. AVX2 is used
    // from 16 samples up, below which it would have no full group: ten samples go to int16Mono,
    // which does eight in one step and two singly.
    if (samples > 0 && src && dst && usesShuffles())
        return samples >= 16 && cpuHasAvx2() ? int16MonoAvx2(src, dst, samples, gain * kScale16)
                                             : int16Mono(src, dst, samples, gain * kScale16);
#endif
    toMono(src, dst, samples, gain * kScale16, LoadInt16LE());
}

void IntFloatConverterGeneric::int16LEStereoToFloat(const void* src, float* left, float* right, int32 frames,
                                                    float gainLeft, float gainRight) {
#if defined(__x86_64__)
    // Overlapping outputs must take the scalar loop, since the order of writes then decides the
    // result. With right == left + 1, the scalar loop stores left[1] after right[0] in the same
    // place, while the vector form stores the right group last. Buffers that merely touch, left +
    // frames == right, are accepted.
    if (frames > 0 && src && left && right && (left + frames <= right || right + frames <= left) && usesShuffles())
        return int16Stereo(src, left, right, frames, gainLeft * kScale16, gainRight * kScale16);
#endif
    toStereo(src, left, right, frames, gainLeft * kScale16, gainRight * kScale16, LoadInt16LE());
}

void IntFloatConverterGeneric::int16BEToFloat(const void* src, float* dst, int32 samples, float gain) {
    // Big-endian 16-bit input has no vector form, so it goes through the scalar loop whatever
    // usesShuffles says.
    toMono(src, dst, samples, gain * kScale16, LoadInt16BE());
}

void IntFloatConverterGeneric::int16BEStereoToFloat(const void* src, float* left, float* right, int32 frames,
                                                    float gainLeft, float gainRight) {
    toStereo(src, left, right, frames, gainLeft * kScale16, gainRight * kScale16, LoadInt16BE());
}

void IntFloatConverterGeneric::int24LEToFloat(const void* src, float* dst, int32 samples, float gain) {
    // The flag and the template argument must name the same byte order: the flag picks the shuffle
    // for the vector groups, the loader decodes the tail.
    to24Mono<LoadInt24LE>(src, dst, samples, gain * kScale24, false);
}

void IntFloatConverterGeneric::int24LEStereoToFloat(const void* src, float* left, float* right, int32 frames,
                                                    float gainLeft, float gainRight) {
    // Stereo 24-bit frames always take the scalar loop; the shuffle form handles mono only.
    toStereo(src, left, right, frames, gainLeft * kScale24, gainRight * kScale24, LoadInt24LE());
}

void IntFloatConverterGeneric::int24BEToFloat(const void* src, float* dst, int32 samples, float gain) {
    to24Mono<LoadInt24BE>(src, dst, samples, gain * kScale24, true);
}

void IntFloatConverterGeneric::int24BEStereoToFloat(const void* src, float* left, float* right, int32 frames,
                                                    float gainLeft, float gainRight) {
    toStereo(src, left, right, frames, gainLeft * kScale24, gainRight * kScale24, LoadInt24BE());
}

// shift tells how far the sample sits below the top of its 32-bit word: 0 for full 32-bit data, 8
// for 24-bit data aligned right. The loader moves the sample up, so kScale32 is right for every
// shift.
void IntFloatConverterGeneric::int32LEToFloat(const void* src, float* dst, int32 samples, float gain, int32 shift) {
    toMono(src, dst, samples, gain * kScale32, LoadInt32LE{clampShift(shift)});
}

void IntFloatConverterGeneric::int32LEStereoToFloat(const void* src, float* left, float* right, int32 frames,
                                                    float gainLeft, float gainRight, int32 shift) {
    // The shift belongs to the format and applies to both channels; only the gains differ.
    toStereo(src, left, right, frames, gainLeft * kScale32, gainRight * kScale32, LoadInt32LE{clampShift(shift)});
}

void IntFloatConverterGeneric::int32BEToFloat(const void* src, float* dst, int32 samples, float gain, int32 shift) {
    // The byte order is resolved before the shift, so shift means the same as in the little-endian
    // methods.
    toMono(src, dst, samples, gain * kScale32, LoadInt32BE{clampShift(shift)});
}

void IntFloatConverterGeneric::int32BEStereoToFloat(const void* src, float* left, float* right, int32 frames,
                                                    float gainLeft, float gainRight, int32 shift) {
    toStereo(src, left, right, frames, gainLeft * kScale32, gainRight * kScale32, LoadInt32BE{clampShift(shift)});
}

float IntFloatConverterGeneric::floatToFloat32LE(float* src, void* dst, int32 samples, float endGain, float gainStep,
                                                 float peak, bool clearSource) {
    // The stored samples are limited to -1..1, but the returned peak is the one before limiting,
    // so a result above 1.0 means that clipping took place.
    return monoOut(src, dst, samples, endGain, gainStep, peak, clearSource, StoreFloat32LE{true});
}

float IntFloatConverterGeneric::floatToFloat32BE(float* src, void* dst, int32 samples, float endGain, float gainStep,
                                                 float peak, bool clearSource) {
    return monoOut(src, dst, samples, endGain, gainStep, peak, clearSource, StoreFloat32BE{true});
}

float IntFloatConverterGeneric::floatToInt8(float* src, void* dst, int32 samples, float endGain, float gainStep,
                                            float peak, bool clearSource) {
    return monoOut(src, dst, samples, endGain, gainStep, peak, clearSource, StoreInt8());
}

float IntFloatConverterGeneric::floatToUint8(float* src, void* dst, int32 samples, float endGain, float gainStep,
                                             float peak, bool clearSource) {
    // The offset of 128 is added by the writer after the gain, so a fade to zero ends at 128 and
    // not at byte 0.
    return monoOut(src, dst, samples, endGain, gainStep, peak, clearSource, StoreUint8());
}

float IntFloatConverterGeneric::floatToInt16LE(float* src, void* dst, int32 samples, float endGain, float gainStep,
                                               float peak, bool clearSource) {
    return monoOut(src, dst, samples, endGain, gainStep, peak, clearSource, StoreInt16LE());
}

float IntFloatConverterGeneric::floatToInt16BE(float* src, void* dst, int32 samples, float endGain, float gainStep,
                                               float peak, bool clearSource) {
    return monoOut(src, dst, samples, endGain, gainStep, peak, clearSource, StoreInt16BE());
}

float IntFloatConverterGeneric::floatToInt24LE(float* src, void* dst, int32 samples, float endGain, float gainStep,
                                               float peak, bool clearSource) {
    return monoOut(src, dst, samples, endGain, gainStep, peak, clearSource, StoreInt24LE());
}

float IntFloatConverterGeneric::floatToInt24BE(float* src, void* dst, int32 samples, float endGain, float gainStep,
                                               float peak, bool clearSource) {
    return monoOut(src, dst, samples, endGain, gainStep, peak, clearSource, StoreInt24BE());
}

float IntFloatConverterGeneric::floatToFloat32LEUnclipped(float* src, void* dst, int32 samples, float endGain,
                                                          float gainStep, float peak, bool clearSource) {
    // Values beyond full scale are kept in the output, leaving it to a later stage to lower or
    // limit them.
    return monoOut(src, dst, samples, endGain, gainStep, peak, clearSource, StoreFloat32LE{false});
}

float IntFloatConverterGeneric::floatToFloat32BEUnclipped(float* src, void* dst, int32 samples, float endGain,
                                                          float gainStep, float peak, bool clearSource) {
    return monoOut(src, dst, samples, endGain, gainStep, peak, clearSource, StoreFloat32BE{false});
}

float IntFloatConverterGeneric::floatToInt32LE(float* src, void* dst, int32 samples, float endGain, float gainStep,
                                               float peak, bool clearSource, int32 shift) {
    // The shift passes through as given, and Int32Scaler clamps it. Using the same value as in
    // int32LEToFloat restores the original alignment, with the sign repeated in the unused high
    // bits.
    return monoOut(src, dst, samples, endGain, gainStep, peak, clearSource, StoreInt32LE(shift));
}

float IntFloatConverterGeneric::floatToInt32BE(float* src, void* dst, int32 samples, float endGain, float gainStep,
                                               float peak, bool clearSource, int32 shift) {
    return monoOut(src, dst, samples, endGain, gainStep, peak, clearSource, StoreInt32BE(shift));
}

float IntFloatConverterGeneric::mixToFloat32LE(float* src1, float* src2, void* dst1, void* dst2, int32 samples,
                                               float endGain1, float endGain2, float gainStep1, float gainStep2,
                                               float peak, bool clearSource) {
    // Limiting applies to the sum, so sources that are each below 1.0 can still clip together.
    // dst2 may be null when one output is enough.
    return mixOut(src1, src2, dst1, dst2, samples, endGain1, endGain2, gainStep1, gainStep2, peak, clearSource,
                  StoreFloat32LE{true});
}

float IntFloatConverterGeneric::mixToFloat32BE(float* src1, float* src2, void* dst1, void* dst2, int32 samples,
                                               float endGain1, float endGain2, float gainStep1, float gainStep2,
                                               float peak, bool clearSource) {
    return mixOut(src1, src2, dst1, dst2, samples, endGain1, endGain2, gainStep1, gainStep2, peak, clearSource,
                  StoreFloat32BE{true});
}

float IntFloatConverterGeneric::mixToInt8(float* src1, float* src2, void* dst1, void* dst2, int32 samples,
                                          float endGain1, float endGain2, float gainStep1, float gainStep2, float peak,
                                          bool clearSource) {
    return mixOut(src1, src2, dst1, dst2, samples, endGain1, endGain2, gainStep1, gainStep2, peak, clearSource,
                  StoreInt8());
}

float IntFloatConverterGeneric::mixToUint8(float* src1, float* src2, void* dst1, void* dst2, int32 samples,
                                           float endGain1, float endGain2, float gainStep1, float gainStep2, float peak,
                                           bool clearSource) {
    // The writer adds the offset once, to the finished sum; adding it to each source would shift
    // silence away from 128.
    return mixOut(src1, src2, dst1, dst2, samples, endGain1, endGain2, gainStep1, gainStep2, peak, clearSource,
                  StoreUint8());
}

float IntFloatConverterGeneric::mixToInt16LE(float* src1, float* src2, void* dst1, void* dst2, int32 samples,
                                             float endGain1, float endGain2, float gainStep1, float gainStep2,
                                             float peak, bool clearSource) {
    return mixOut(src1, src2, dst1, dst2, samples, endGain1, endGain2, gainStep1, gainStep2, peak, clearSource,
                  StoreInt16LE());
}

float IntFloatConverterGeneric::mixToInt16BE(float* src1, float* src2, void* dst1, void* dst2, int32 samples,
                                             float endGain1, float endGain2, float gainStep1, float gainStep2,
                                             float peak, bool clearSource) {
    return mixOut(src1, src2, dst1, dst2, samples, endGain1, endGain2, gainStep1, gainStep2, peak, clearSource,
                  StoreInt16BE());
}

float IntFloatConverterGeneric::mixToInt24LE(float* src1, float* src2, void* dst1, void* dst2, int32 samples,
                                             float endGain1, float endGain2, float gainStep1, float gainStep2,
                                             float peak, bool clearSource) {
    // The sum is formed in float and rounded once by the writer, so neither source is quantised on
    // its own before mixing.
    return mixOut(src1, src2, dst1, dst2, samples, endGain1, endGain2, gainStep1, gainStep2, peak, clearSource,
                  StoreInt24LE());
}

float IntFloatConverterGeneric::mixToInt24BE(float* src1, float* src2, void* dst1, void* dst2, int32 samples,
                                             float endGain1, float endGain2, float gainStep1, float gainStep2,
                                             float peak, bool clearSource) {
    return mixOut(src1, src2, dst1, dst2, samples, endGain1, endGain2, gainStep1, gainStep2, peak, clearSource,
                  StoreInt24BE());
}

float IntFloatConverterGeneric::mixToInt32LE(float* src1, float* src2, void* dst1, void* dst2, int32 samples,
                                             float endGain1, float endGain2, float gainStep1, float gainStep2,
                                             float peak, bool clearSource, int32 shift) {
    // One writer serves both destinations, so dst1 and dst2 get the same shift and identical
    // bytes.
    return mixOut(src1, src2, dst1, dst2, samples, endGain1, endGain2, gainStep1, gainStep2, peak, clearSource,
                  StoreInt32LE(shift));
}

float IntFloatConverterGeneric::mixToInt32BE(float* src1, float* src2, void* dst1, void* dst2, int32 samples,
                                             float endGain1, float endGain2, float gainStep1, float gainStep2,
                                             float peak, bool clearSource, int32 shift) {
    return mixOut(src1, src2, dst1, dst2, samples, endGain1, endGain2, gainStep1, gainStep2, peak, clearSource,
                  StoreInt32BE(shift));
}

float IntFloatConverterGeneric::mixToFloat32LEUnclipped(float* src1, float* src2, void* dst, int32 samples,
                                                        float endGain1, float endGain2, float gainStep1,
                                                        float gainStep2, float peak, bool clearSource) {
    // These unclipped mixes have a single destination; the null second one makes mixOut skip its
    // second write.
    return mixOut(src1, src2, dst, nullptr, samples, endGain1, endGain2, gainStep1, gainStep2, peak, clearSource,
                  StoreFloat32LE{false});
}

float IntFloatConverterGeneric::mixToFloat32BEUnclipped(float* src1, float* src2, void* dst, int32 samples,
                                                        float endGain1, float endGain2, float gainStep1,
                                                        float gainStep2, float peak, bool clearSource) {
    return mixOut(src1, src2, dst, nullptr, samples, endGain1, endGain2, gainStep1, gainStep2, peak, clearSource,
                  StoreFloat32BE{false});
}

void IntFloatConverterGeneric::stereoToInt8(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                            float endGainRight, float gainStepLeft, float gainStepRight,
                                            float* peakLeft, float* peakRight, bool clearSource) {
    // Peaks come back through the pointers, one for each channel, instead of as a return value as
    // in the mono and mix methods.
    stereoOut(left, right, dst, frames, endGainLeft, endGainRight, gainStepLeft, gainStepRight, peakLeft, peakRight,
              clearSource, StoreInt8());
}

void IntFloatConverterGeneric::stereoToUint8(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                             float endGainRight, float gainStepLeft, float gainStepRight,
                                             float* peakLeft, float* peakRight, bool clearSource) {
    stereoOut(left, right, dst, frames, endGainLeft, endGainRight, gainStepLeft, gainStepRight, peakLeft, peakRight,
              clearSource, StoreUint8());
}

void IntFloatConverterGeneric::stereoToInt16LE(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                               float endGainRight, float gainStepLeft, float gainStepRight,
                                               float* peakLeft, float* peakRight, bool clearSource) {
    // dst needs room for 4 bytes per frame, twice the size of the mono output for the same count.
    stereoOut(left, right, dst, frames, endGainLeft, endGainRight, gainStepLeft, gainStepRight, peakLeft, peakRight,
              clearSource, StoreInt16LE());
}

void IntFloatConverterGeneric::stereoToInt16BE(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                               float endGainRight, float gainStepLeft, float gainStepRight,
                                               float* peakLeft, float* peakRight, bool clearSource) {
    stereoOut(left, right, dst, frames, endGainLeft, endGainRight, gainStepLeft, gainStepRight, peakLeft, peakRight,
              clearSource, StoreInt16BE());
}

void IntFloatConverterGeneric::stereoToInt24LE(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                               float endGainRight, float gainStepLeft, float gainStepRight,
                                               float* peakLeft, float* peakRight, bool clearSource) {
    // A frame takes 6 bytes with no padding, so the samples after the first are generally not
    // aligned; the writers store single bytes and don't mind.
    stereoOut(left, right, dst, frames, endGainLeft, endGainRight, gainStepLeft, gainStepRight, peakLeft, peakRight,
              clearSource, StoreInt24LE());
}

void IntFloatConverterGeneric::stereoToInt24BE(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                               float endGainRight, float gainStepLeft, float gainStepRight,
                                               float* peakLeft, float* peakRight, bool clearSource) {
    stereoOut(left, right, dst, frames, endGainLeft, endGainRight, gainStepLeft, gainStepRight, peakLeft, peakRight,
              clearSource, StoreInt24BE());
}

void IntFloatConverterGeneric::stereoToFloat32LE(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                                 float endGainRight, float gainStepLeft, float gainStepRight,
                                                 float* peakLeft, float* peakRight, bool clearSource) {
    // Unlike floatToFloat32LE, this stores without limiting, so samples beyond -1..1 appear in the
    // output as well as in the peaks.
    stereoOut(left, right, dst, frames, endGainLeft, endGainRight, gainStepLeft, gainStepRight, peakLeft, peakRight,
              clearSource, StoreFloat32LE{false});
}

void IntFloatConverterGeneric::stereoToFloat32BE(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                                 float endGainRight, float gainStepLeft, float gainStepRight,
                                                 float* peakLeft, float* peakRight, bool clearSource) {
    // Also unlimited, with the bytes of each sample reversed while the left-right order within the
    // frame stays the same.
    stereoOut(left, right, dst, frames, endGainLeft, endGainRight, gainStepLeft, gainStepRight, peakLeft, peakRight,
              clearSource, StoreFloat32BE{false});
}
