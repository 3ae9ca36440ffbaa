/*
 * Stateless maths on single values and sample arrays, apart from one random seed shared by all
 * callers. The three phase routines first pass their value through reduced, then step by whole
 * turns into range. Array routines work element by element in buffers the caller owns. Several
 * accept a null buffer, but the polar conversions need valid ones whenever count is positive.
 */
#include "sampler/files/NumericHelpers.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kTwoPi = float(2 * kPi);

std::atomic<uint32> randomSeed{222222};

// Brings a finite x near [-pi, pi) first, so that the stepping loops stay short whatever x is.
float reduced(float x) {
    // Up to 64 turns, about 402 radians, are left to the callers' loops. Far larger floats are so
    // coarse that subtracting 2 pi may not change them, and such a loop would never end.
    if (std::fabs(x) < 64 * kTwoPi) return x;
    return float(std::remainder(double(x), 2 * kPi));
}

} // namespace

float powFloat(float base, float exponent) {
    return std::pow(base, exponent);
}

double powDouble(double base, double exponent) {
    return std::pow(base, exponent);
}

float nextRandom() {
    // A racing caller may repeat a value; the sequence stays well-defined.
    const uint32 seed = randomSeed.load(std::memory_order_relaxed) * 196314165u + 907633515u;
    randomSeed.store(seed, std::memory_order_relaxed);
    // Dividing by 2^32 - 1 makes both 0 and 1 possible results. The first call gives about 0.524.
    return float(double(seed) / 4294967295.0);
}

float toDecibels(float x) {
    return 20.0f * std::log10(x);
}

float fromDecibels(float dB) {
    return std::pow(10.0f, dB / 20.0f);
}

float degreesToRadians(float degrees) {
    return float(degrees * kPi / 180.0);
}

float radiansToDegrees(float radians) {
    return float(radians * 180.0 / kPi);
}

int32 millisecondsToFrames(float ms, int32 rate) {
    const double frames = double(ms) * 0.001 * double(rate);
    // The negated test also catches NaN, which becomes 0. In range, the fraction is dropped: 1.5
    // ms at 44100 is 66.15, so 66 frames.
    if (!(frames > double(INT32_MIN))) return std::isnan(frames) ? 0 : INT32_MIN;
    if (frames >= double(INT32_MAX)) return INT32_MAX;
    return int32(frames);
}

float framesToMilliseconds(int32 frames, int32 rate) {
    return rate == 0 ? 0.0f : float(double(frames) * 1000.0 / double(rate));
}

float mapRange(float a, float b, float c, float d, float x) {
    // Equal ends would divide by zero. An x outside a..b is not clamped: 15 mapped from 0..10 onto
    // 0..1 gives 1.5.
    if (a == b) return c;
    return c + (x - a) / (b - a) * (d - c);
}

float limitStep(float from, float maxStep, float to) {
    if (to > from + maxStep) return from + maxStep;
    if (to < from - maxStep) return from - maxStep;
    return to;
}

float wrapPhase(float x) {
    if (!std::isfinite(x)) return x;
    x = reduced(x);
    const float pi = float(kPi);
    // The upper end is excluded, so pi itself comes back as -pi.
    while (x >= pi)
        x -= kTwoPi;
    while (x < -pi)
        x += kTwoPi;
    return x;
}

float wrapPhasePositive(float x) {
    // Values of 0 or more are returned untouched, even above 2 pi.
    if (!std::isfinite(x) || x >= 0) return x;
    x = reduced(x);
    while (x < 0)
        x += kTwoPi;
    return x;
}

float phaseDistance(float a, float b) {
    float distance = std::fabs(a - b);
    if (!std::isfinite(distance)) return distance;
    distance = std::fabs(reduced(distance));
    // A distance of 5 steps to about -1.283, which the final fabs turns into 1.283, the shorter
    // way round.
    while (distance >= float(kPi))
        distance -= kTwoPi;
    return std::fabs(distance);
}

float peakLevel(const float* values, int32 count, float floor) {
    float peak = floor;
    // fmax passes over a NaN sample, so the peak so far survives it.
    for (int32 i = 0; values && i < count; ++i)
        peak = std::fmax(peak, std::fabs(values[i]));
    return peak;
}

float rmsLevel(const float* values, int32 count) {
    if (!values || count <= 0) return 0;
    double sum = 0;
    for (int32 i = 0; i < count; ++i)
        sum += double(values[i]) * double(values[i]);
    return float(std::sqrt(sum / count));
}

float meanLevel(const float* values, int32 count) {
    if (!values || count <= 0) return 0;
    double sum = 0;
    for (int32 i = 0; i < count; ++i)
        sum += values[i];
    return float(sum / count);
}

float signOf(float x) {
    return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f);
}

float stereoCorrelation(const float* left, const float* right, int32 count) {
    if (!left || !right || count <= 0) return 0;
    double same = 0;
    for (int32 i = 0; i < count; ++i) {
        const float l = left[i];
        const float r = right[i];
        if (l * r > 0 || (l == 0 && r == 0))
            same += 1;
        else if ((l == 0) != (r == 0))
            same += 0.5;
    }
    // Three agreeing pairs and one opposed give 2 * 3 / 4 - 1 = 0.5. Silence against a signal
    // without zeros scores 0.5 per pair, so 0.
    return float(2 * same / count - 1);
}

void toPolar(const float* re, const float* im, float* magnitude, float* phase, int32 count) {
    for (int32 i = 0; i < count; ++i) {
        // The phase below still reads re and im, so magnitude must not share a buffer with either.
        magnitude[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
        phase[i] = std::atan2(im[i], re[i]);
    }
}

void phaseOf(const float* re, const float* im, float* phase, int32 count) {
    for (int32 i = 0; i < count; ++i)
        phase[i] = std::atan2(im[i], re[i]);
}

void fromPolar(const float* magnitude, const float* phase, float* re, float* im, int32 count) {
    for (int32 i = 0; i < count; ++i) {
        // re is written before magnitude and phase are read again, so it must not share a buffer
        // with them.
        re[i] = magnitude[i] * std::cos(phase[i]);
        im[i] = magnitude[i] * std::sin(phase[i]);
    }
}

void expandSamples(float* const* sources, float* const* destinations, int32 count, int32 factor, int32 channels) {
    if (!sources || !destinations || count <= 0 || factor <= 0) return;
    for (int32 channel = 0; channel < channels; ++channel) {
        const float* source = sources[channel];
        float* destination = destinations[channel];
        if (!source || !destination) continue;
        for (int64 i = int64(count) - 1; i >= 0; --i) {
            // Read before the inner loop, because in place the first sample's own slot is
            // overwritten. With a, b, c and factor 2, c fills slots 4 and 5, b 2 and 3, a 0 and 1.
            const float value = source[i];
            for (int64 k = factor - 1; k >= 0; --k)
                destination[i * factor + k] = value;
        }
    }
}

void sortWithIndex(float* values, int32* indices, int32 count) {
    if (!values || !indices) return;
    for (int32 end = count - 1; end > 0; --end) {
        bool swapped = false;
        for (int32 i = 0; i < end; ++i) {
            // The strict comparison leaves equal values, and their indices, in their original
            // order.
            if (values[i + 1] < values[i]) {
                std::swap(values[i], values[i + 1]);
                std::swap(indices[i], indices[i + 1]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

int32 nextBlockSize(int32 n) {
    int32 size = 256;
    // 128 gives 256 and 129 gives 512. Anything above 2^29 would need 2^31, so it returns 0.
    while (size / 2 < n) {
        if (size > INT32_MAX / 2) return 0;
        size *= 2;
    }
    return size;
}

bool isEven(int32 n) {
    return n % 2 == 0;
}

void clearBuffer(void* buffer, int64 bytes) {
    if (buffer && bytes > 0) std::memset(buffer, 0, size_t(bytes));
}

void copyBuffer(const void* source, void* destination, int64 bytes) {
    if (source && destination && bytes > 0) std::memmove(destination, source, size_t(bytes));
}
