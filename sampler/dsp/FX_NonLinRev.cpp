/*
 * Builds a reverb tail of fixed length from running sums instead of decaying feedback. In process
 * the mono input is low-passed, loses its lows, passes four allpass stages in one shared line and
 * is converted to integers for the gate. The gate delay and the four sums share one write index,
 * which moves downwards, and one length. The tail ends only because each input is later subtracted
 * at exactly the place where it circulates, so a change of gate length must be followed by
 * clearMemory. setSampleRate allocates the lines and has to succeed before process does anything.
 */
#include "sampler/dsp/FX_NonLinRev.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
// Filter states and allpass values below this are stored as exact zeros, so that the diffuser
// falls silent for good.
constexpr float kFlushLevel = 1e-8f;

// Lines are written towards lower indices, so the value from k samples ago lies k places higher.
// One subtraction is enough while position is below length and k is at most length: in a line of
// 10, position 8 and k 5 give 13, then 3.
inline int32 behind(int32 position, int32 k, int32 length) {
    int32 p = position + k;
    if (p >= length) p -= length;
    return p;
}

inline float flush(float x) {
    return std::fabs(x) < kFlushLevel ? 0.0f : x;
}

constexpr double kFixedScale = 4294967296.0;
constexpr double kFixedStep = 1.0 / kFixedScale;
// Keeps the longest sum (18 inputs) well inside 63 bits.
constexpr float kFixedLimit = 16777216.0f;

inline int64 toFixed(float x) {
    // The negated comparison also catches NaN, which fails both sign tests and becomes 0;
    // infinities become the limit. A value is then at most 2^24 * 2^32 = 2^56 in fixed point.
    if (!(std::fabs(x) <= kFixedLimit)) x = x > 0.0f ? kFixedLimit : (x < 0.0f ? -kFixedLimit : 0.0f);
    return int64(std::llrint(double(x) * kFixedScale));
}

// The gate geometry of a multiplier: from 6 up it is made even and the loops run at half of it.
inline int32 evenGate(int32 f) {
    // An odd multiplier would not halve exactly: 7 would give loops built on 3, and 17640 / 1512
    // is not whole, so the subtraction would miss the circulating input. Made 6, the gate is 15120
    // and that loop fits 10 times.
    return f >= 6 ? (f & ~1) : f;
}

} // namespace

FX_NonLinRev::FX_NonLinRev() {
    setKind(1, kKindNone, 0.0f);
    setKind(2, kKindRate, 0.5f);
    setKind(3, kKindDepth, 0.5f);
    setKind(4, kKindHFDamp, 0.75f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
    // Applying Time raised the flag, although there is nothing to clear yet.
    restart.store(false, kRelaxed);
}

FX_NonLinRev::~FX_NonLinRev() {
    releaseBuffer(allpassBuffer, allpassLength);
    releaseFixed(delayBuffer, delayLength);
    for (int32 i = 0; i < kSumCount; i++)
        releaseFixed(sumBuffer[i], sumLength[i]);
}

bool FX_NonLinRev::prepareFixed(int64*& buffer, int32& length, int32 newLength) {
    if (newLength <= 0) {
        releaseFixed(buffer, length);
        return false;
    }
    // A buffer of the right length is kept and just zeroed. When allocation fails, releaseFixed
    // has already left a null pointer and length 0.
    if (!buffer || length != newLength) {
        releaseFixed(buffer, length);
        buffer = new (std::nothrow) int64[size_t(newLength)];
        if (!buffer) return false;
        length = newLength;
    }
    std::memset(buffer, 0, size_t(length) * sizeof(int64));
    return true;
}

void FX_NonLinRev::releaseFixed(int64*& buffer, int32& length) {
    delete[] buffer;
    buffer = nullptr;
    length = 0;
}

void FX_NonLinRev::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    allpassWrite = 0;
    lineWrite = 0;
    lowPass = 0.0f;
    follower = 0.0f;
    const bool supported = isSupportedRate(rate);
    bool complete = supported;
    // The call stands before && so that it runs even after an earlier failure; with an unsupported
    // rate the length 0 makes prepareFixed release the old lines.
    complete = prepareBuffer(allpassBuffer, allpassLength, supported ? int32(0.5f * rate) : 0) && complete;
    complete = prepareFixed(delayBuffer, delayLength, supported ? int32(rate) : 0) && complete;
    for (int32 i = 0; i < kSumCount; i++)
        complete = prepareFixed(sumBuffer[i], sumLength[i], supported ? int32(rate) : 0) && complete;
    // The smallest gate is one unit of 2520 samples, and process relies on the line holding at
    // least that.
    ready = complete && delayLength >= kGateUnit;
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
    // Everything is clear already.
    restart.store(false, kRelaxed);
}

void FX_NonLinRev::clearMemory() {
    allpassWrite = 0;
    lineWrite = 0;
    lowPass = 0.0f;
    follower = 0.0f;
    zeroBuffer(allpassBuffer, allpassLength);
    if (delayBuffer) std::memset(delayBuffer, 0, size_t(delayLength) * sizeof(int64));
    for (int32 i = 0; i < kSumCount; i++)
        if (sumBuffer[i]) std::memset(sumBuffer[i], 0, size_t(sumLength[i]) * sizeof(int64));
}

void FX_NonLinRev::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_NonLinRev::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        wet.store(v, kRelaxed);
        break;
    case 2: {
        // At 44100 Hz a value of 0.5 gives 0.275 * 44100 / 2520 = 4.81, so F is 4 and the tail
        // 10080 samples. The range test fails for NaN as well and falls back to 1, which keeps the
        // cast within range.
        const float f = (0.45f * v + 0.05f) * sampleRate / float(kGateUnit);
        gateMultiplier.store(f >= 1.0f && f < 1e6f ? int32(f) : 1, kRelaxed);
        allpassBase.store(std::floor(0.05209f * sampleRate * (0.44f * v + 0.1f)), kRelaxed);
        restart.store(true, kRelaxed);
        break;
    }
    // A value of 0 gives a step of 0: the follower then stays at its cleared state and no lows are
    // removed.
    case 3:
        lowCoefficient.store(2000.0f * v / sampleRate, kRelaxed);
        break;
    case 4:
        highCoefficient.store(1.0f - std::exp(-(90000.0f * v * v * v + 10000.0f) / sampleRate), kRelaxed);
        break;
    default:
        break;
    }
}

int32 FX_NonLinRev::getGateLength() const {
    return evenGate(getGateMultiplier()) * kGateUnit;
}

void FX_NonLinRev::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 2:
        copyText(text, "Time");
        break;
    case 3:
        copyText(text, "Low EQ");
        break;
    case 4:
        copyText(text, "High EQ");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_NonLinRev::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    if (index == 2) {
        // Shows the time asked for. The tail is cut to whole gate units, so at 44100 Hz the
        // setting 0.275 s runs for about 0.229 s.
        formatNumber(text, 0.45f * getParameter(index) + 0.05f, 2, " s");
        return;
    }
    FX::getParameterDisplay(index, text);
}

void FX_NonLinRev::process(float* channels[2], int32 frames, double) {
    if (!ready || !channels || !channels[0] || !channels[1]) return;
    // Inputs already in the sums would meet their subtraction at the wrong place under a new gate
    // length and circulate on, so the memory is emptied first. The exchange reads and resets the
    // flag in one step, so a request arriving in between is not lost.
    if (restart.exchange(false, kRelaxed)) clearMemory();
    float* left = channels[0];
    float* right = channels[1];

    const float m = wet.load(kRelaxed);
    const float dryGain = 1.0f - m * m;
    const float wetGain = 0.2f * m * m;
    const float hi = highCoefficient.load(kRelaxed);
    const float lo = lowCoefficient.load(kRelaxed);

    // Allpass delays, each 0.79 of the one before; the chain is kept inside its line.
    int32 k[kAllpassCount];
    float product = allpassBase.load(kRelaxed);
    int32 room = allpassLength;
    for (int32 i = 0; i < kAllpassCount; i++) {
        int32 d = toSamples(product);
        // The four delays lie end to end in one line, so their total must not exceed its length;
        // behind depends on this.
        if (d > room) d = room;
        k[i] = d;
        room -= d;
        product *= 0.79f;
    }

    // Gate geometry; the gate never outgrows the delay line.
    int32 f = evenGate(gateMultiplier.load(kRelaxed));
    // From 6 up this goes down in steps of two, as evenGate(7) is 6. It stops at 1, which fits
    // because ready requires a line of at least one unit.
    while (f > 1 && f * kGateUnit > delayLength)
        f = evenGate(f - 1);
    const int32 g = f >= 6 ? f / 2 : f;
    const int32 gate = f * kGateUnit;
    // 504, 360, 315 and 280 divide 2520 into 5, 7, 8 and 9 parts. For F = 4 the first loop is 2016
    // samples and fits the gate of 10080 five times; from F = 6 the halved g doubles the counts.
    const int32 loop1 = 504 * g;
    const int32 loop2 = 360 * g;
    const int32 loop3 = 315 * g;
    const int32 loop4 = 280 * g;
    const int32 n = delayLength;

    float* const ap = allpassBuffer;
    int64* const line = delayBuffer;
    int64* const sum1 = sumBuffer[0];
    int64* const sum2 = sumBuffer[1];
    int64* const sum3 = sumBuffer[2];
    int64* const sum4 = sumBuffer[3];
    float lp = lowPass;
    float fol = follower;
    int32 aw = allpassWrite;
    int32 wp = lineWrite;
    const int32 an = allpassLength;

    for (int32 s = 0; s < frames; s++) {
        const float inL = left[s];
        const float inR = right[s];
        lp = flush(lp + (inL + inR - lp) * hi);
        fol = flush(fol);
        // The difference is taken before the follower moves, so x is the low-passed input minus
        // its slow average.
        const float x = lp - fol;
        fol = fol + x * lo;

        const int32 q1 = behind(aw, k[0], an);
        // Slot q1 is where the first stage reads and the second stage writes, so it must be read
        // here before it is overwritten below. From an empty line an input of 1 gives y1 = -0.5
        // and stores 0.75.
        const float y1 = ap[q1] - 0.5f * x;
        ap[aw] = flush(x + 0.5f * y1);
        const int32 q2 = behind(q1, k[1], an);
        const float y2 = ap[q2] - 0.5f * y1;
        ap[q1] = flush(y1 + 0.5f * y2);
        const int32 q3 = behind(q2, k[2], an);
        const float y3 = ap[q3] - 0.5f * y2;
        ap[q2] = flush(y2 + 0.5f * y3);
        const int32 q4 = behind(q3, k[3], an);
        const float sig = ap[q4] - 0.5f * y3;
        ap[q3] = flush(y3 + 0.5f * sig);

        const int64 fixed = toFixed(sig);
        // Read before the write below: when the gate equals the line length, both use the same
        // slot.
        const int64 delayed = line[behind(wp, gate, n)];
        line[wp] = fixed;
        const int64 u = fixed - delayed;

        const int64 v1 = sum1[behind(wp, loop1, n)];
        // An input enters once through u and returns every loop1 samples. After a gate length its
        // negative arrives through u just as it comes round again, and the slot goes back to
        // exactly what the other inputs left there.
        sum1[wp] = v1 + u;
        const int64 v2 = sum2[behind(wp, loop2, n)];
        sum2[wp] = v2 + u;
        const int64 v3 = sum3[behind(wp, loop3, n)];
        sum3[wp] = v3 + u;
        const int64 v4 = sum4[behind(wp, loop4, n)];
        sum4[wp] = v4 + u;

        const int64 common = v1 - v2;
        // The channels share the first two sums and differ in the last one, which makes the tail
        // stereo. The sums are combined as integers and converted once.
        left[s] = inL * dryGain + (sig + float(double(common + v4) * kFixedStep)) * wetGain;
        right[s] = inR * dryGain + (sig + float(double(common + v3) * kFixedStep)) * wetGain;

        aw = aw == 0 ? an - 1 : aw - 1;
        wp = wp == 0 ? n - 1 : wp - 1;
    }
    lowPass = lp;
    follower = fol;
    allpassWrite = aw;
    lineWrite = wp;
    flipDenormalOffset();
}
