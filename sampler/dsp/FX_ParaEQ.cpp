/*
 * Filters two channels in place through up to two peaking sections followed by an output gain.
 * setParameter stores the value and bumps a counter; process compares that counter with the last
 * one applied and, when they differ, has computeCoefficients rebuild the gains, dampings and table
 * coefficients before any sample is touched. Filter memories and applied gains are plain members,
 * so setSampleRate must not overlap process.
 */
#include "sampler/dsp/FX_ParaEQ.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32 kColumns = 9;
constexpr int32 kRows = 8;

// Rows by width, columns by 20 f / sr.
constexpr float kTable[kRows][kColumns] = {
    {0, 0.312f, 0.609f, 0.892f, 1.151f, 1.388f, 1.583f, 1.730f, 1.849f},
    {0, 0.310f, 0.603f, 0.885f, 1.132f, 1.355f, 1.545f, 1.686f, 1.795f},
    {0, 0.308f, 0.591f, 0.860f, 1.092f, 1.301f, 1.472f, 1.597f, 1.691f},
    {0, 0.300f, 0.568f, 0.817f, 1.016f, 1.192f, 1.327f, 1.426f, 1.508f},
    {0, 0.292f, 0.527f, 0.727f, 0.878f, 1.003f, 1.095f, 1.158f, 1.201f},
    {0, 0.269f, 0.455f, 0.587f, 0.672f, 0.734f, 0.772f, 0.800f, 0.810f},
    {0, 0.230f, 0.343f, 0.402f, 0.433f, 0.450f, 0.459f, 0.465f, 0.460f},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Row 1..8, column 0..8; indexes past the table's end, which only ever carry a weight of 0, read
// its last entry.
float entry(int32 row, int32 column) {
    return kTable[std::clamp(row, 1, kRows) - 1][std::clamp(column, 0, kColumns - 1)];
}

// Interpolates along the frequency axis; coefficientOf blends two such results along the width
// axis.
float rowValue(int32 row, int32 column, float fraction) {
    const float a = entry(row, column);
    return a + (entry(row, column + 1) - a) * fraction;
}

float gainDisplay(float v) {
    return 40.0f * v - 20.0f;
}

} // namespace

FX_ParaEQ::FX_ParaEQ() {
    setKind(1, kKindNone, 0.0f);
    computeCoefficients();
}

FX_ParaEQ::~FX_ParaEQ() = default;

// Exponential, from about 31 Hz at v = 0 to about 16 kHz at v = 1.
float FX_ParaEQ::frequencyOf(float v) {
    return std::exp(6.2383f * v + 3.442f);
}

// The applied gains go to 0 along with the memories, so a restarted section begins as a plain
// pass-through and its empty filter is faded in.
void FX_ParaEQ::clearFilters() {
    for (Band& band : bands) {
        band.applied = 0.0f;
        for (int32 ch = 0; ch < 2; ch++)
            band.band[ch] = band.low[ch] = band.previous[ch] = 0.0f;
    }
}

void FX_ParaEQ::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    // Needed here because computeCoefficients clears the filters only when the mode changes, which
    // a new rate alone need not cause.
    clearFilters();
    changeCounter.store(1, std::memory_order_relaxed);
    appliedChange = 0;
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
    computeCoefficients();
}

void FX_ParaEQ::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    // Index 1 feeds no coefficient, so changing it triggers no recomputation.
    if (index == 0 || (index >= 2 && index <= 7)) changeCounter.fetch_add(1, std::memory_order_relaxed);
}

float FX_ParaEQ::coefficientOf(float gainValue, float frequencyValue, float widthValue, float& damping) const {
    const float g = std::exp(4.6052f * gainValue - 2.3026f);
    const float c = -0.5f * (g - 1.0f);
    float d = 20.0f * frequencyOf(frequencyValue) * invSampleRate;
    // The negated test also catches NaN, which must not reach the integer conversion below. The
    // upper bound of 8 is the table's last column, a frequency of 0.4 times the sample rate.
    if (!(d >= 0.0f)) d = 0.0f;
    if (d > 8.0f) d = 8.0f;
    const int32 column = int32(d);
    const float columnFraction = d - float(column);
    int32 baseRow;
    // A negative c is a boost: rows 1 to 4 with damping from 1/16 to 1/2. Cuts and flat gains use
    // rows 4 to 7 with damping from 1/2 to 4. At full width the fraction is 0, so the row after
    // the last one has no weight.
    if (c < 0.0f) {
        baseRow = 1;
        damping = std::exp(2.07944f * widthValue - 2.7726f);
    } else {
        baseRow = 4;
        damping = std::exp(2.07944f * widthValue - 0.69315f);
    }
    float w = 3.0f * widthValue;
    if (!(w >= 0.0f)) w = 0.0f;
    if (w > 3.0f) w = 3.0f;
    const int32 row = baseRow + int32(w);
    const float rowFraction = w - float(int32(w));
    const float upper = rowValue(row, column, columnFraction);
    // For a boost at 4410 Hz, 44100 Hz and width 0.5, d = 2 and w = 1.5: rows 2 and 3 give 0.603
    // and 0.591 in column 2, and halfway between them lies 0.597.
    return upper + (rowValue(row + 1, column, columnFraction) - upper) * rowFraction;
}

void FX_ParaEQ::computeCoefficients() {
    // Loaded before the parameters are read: an increment that lands later leaves the counters
    // different, so the next block recomputes.
    appliedChange = changeCounter.load(std::memory_order_relaxed);
    outputGain = std::exp(4.6052f * paramValue[0] - 2.3026f);
    float targets[2], dampings[2], ks[2];
    for (int32 b = 0; b < 2; b++) {
        const float gainValue = paramValue[2 + 3 * b];
        // At a low centre frequency the section's band settles near -2x, so this factor makes the
        // total gain g there. For +20 dB, g = 10 and the target is -4.5: x + (-4.5)(-2x) = 10x.
        targets[b] = -0.5f * (std::exp(4.6052f * gainValue - 2.3026f) - 1.0f);
        ks[b] = coefficientOf(gainValue, paramValue[3 + 3 * b], paramValue[4 + 3 * b], dampings[b]);
    }
    int32 newMode = 0;
    for (int32 b = 0; b < 2; b++) {
        bands[b].target = targets[b];
        bands[b].damping = dampings[b];
        bands[b].k = ks[b];
    }
    // A band counts as flat while its gain factor is within 0.02 of 1, roughly 0.17 dB either way.
    if (std::fabs(targets[0]) > 0.01f) newMode = 1;
    if (std::fabs(targets[1]) > 0.01f) {
        if (newMode == 1) {
            newMode = 2;
        } else {
            // When only the second band is active it moves into slot 0, since process runs that
            // slot alone in mode 1.
            newMode = 1;
            bands[0].target = targets[1];
            bands[0].damping = dampings[1];
            bands[0].k = ks[1];
        }
    }
    // With both bands flat, one section still runs if the output gain differs from unity, because
    // mode 0 skips the output multiplication too.
    if (newMode == 0 && std::fabs(outputGain - 1.0f) > 0.01f) newMode = 1;
    if (newMode != mode) {
        mode = newMode;
        clearFilters();
    }
}

void FX_ParaEQ::getParameterName(int32 index, char* text) {
    if (!text) return;
    static const char* const names[] = {"Output", "", "Gain 1", "Freq 1", "Width 1", "Gain 2", "Freq 2", "Width 2"};
    if (index >= 0 && index < 8)
        copyText(text, names[index]);
    else
        FX::getParameterName(index, text);
}

void FX_ParaEQ::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 0:
    case 2:
    case 5:
        formatSigned(text, gainDisplay(paramValue[index]), 1, " dB");
        break;
    case 3:
    case 6: {
        const float f = frequencyOf(paramValue[index]);
        if (f > 1000.0f)
            formatNumber(text, f / 1000.0f, 2, " kHz");
        else
            formatNumber(text, f, 0, " Hz");
        break;
    }
    case 4:
    case 7:
        // Spans 0.25 to 2 octaves, the same factor of 8 that the damping covers.
        formatNumber(text, std::exp(2.0794f * paramValue[index] - 1.3863f), 2, " oct");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

namespace {

// One peaking section on x: its band output, scaled by gain, added to the input.
inline float section(float x, float gain, float k, float q, float& band, float& low, float& previous) {
    // Adding the previous input doubles slow signals and cancels those at half the sample rate.
    // low must be updated after band, as it integrates the new value.
    band -= ((x + band + previous) * q + low) * k;
    low += band * k;
    previous = x;
    return x + gain * band;
}

// Called once per block, so a fade's length counts in blocks, not in time: from 0 towards -4.5 the
// steps give -0.45, then -0.855. The snap ends the otherwise endless approach.
inline void approach(float& applied, float target) {
    applied += 0.1f * (target - applied);
    if (std::fabs(target - applied) < 0.001f) applied = target;
}

} // namespace

void FX_ParaEQ::process(float* channels[2], int32 frames, double) {
    if (!channels || !channels[0] || !channels[1]) return;
    if (changeCounter.load(std::memory_order_relaxed) != appliedChange) computeCoefficients();
    if (mode == 0) return;
    Band& one = bands[0];
    Band& two = bands[1];
    approach(one.applied, one.target);
    if (mode == 1)
        two.applied = two.target;
    else
        approach(two.applied, two.target);
    const float offset = denormalOffset;
    for (int32 ch = 0; ch < 2; ch++) {
        float* samples = channels[ch];
        for (int32 s = 0; s < frames; s++) {
            float y = section(samples[s] + offset, one.applied, one.k, one.damping, one.band[ch], one.low[ch],
                              one.previous[ch]);
            if (mode == 2) y = section(y, two.applied, two.k, two.damping, two.band[ch], two.low[ch], two.previous[ch]);
            samples[s] = y * outputGain;
        }
    }
    flipDenormalOffset();
}
