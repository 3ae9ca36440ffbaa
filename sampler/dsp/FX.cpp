/*
 * Holds what effects have in common: a table of parameter kinds and values, their names and
 * display texts, tempo-synced note values, noise and buffer handling. The kind stored for a
 * parameter selects both its name and the formula that turns its value into text, so setKind
 * determines how it appears. Sample rate, tempo and processing calls do nothing here and are left
 * to derived classes. Text output is limited to kTextSize bytes including the zero.
 */
#include "sampler/dsp/FX.h"

#include "sampler/dsp/CountedMemory.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// One text per note value, each in a cell of six characters padded with blanks.
constexpr char kSyncNames[] = "8/4   7/4   6/4   5/4   4/4   3/4   4/4T  2/4   1/4D  1/2T  1/4   "
                              "1/8D  1/4T  1/8   1/16D 1/8T  1/16  1/32D 1/16T 1/32  1/64  ";
// Note texts are found by multiplying the index by this, so a text of a different length would
// shift all those behind it.
constexpr int32 kSyncCell = 6;

// Notes per quarter note, in the order of the names: 1/4 is 1, 1/8 is 2, and the dotted 1/8D is
// 1.333.
constexpr float kSyncValues[FX::kSyncNoteCount] = {
    0.125f,    0.142857f, 0.166667f, 0.2f,       0.25f, 0.333333f, 0.375f,     0.5f, 0.666667f, 0.75f, 1.0f,
    1.333333f, 1.5f,      2.0f,      2.6666667f, 3.0f,  4.0f,      5.3333335f, 6.0f, 8.0f,      16.0f};

// The noise generator behind randomBipolar: a 31-bit linear congruential sequence. Racing callers
// may repeat a value, which noise does not mind.
std::atomic<uint32> randomState{1};

} // namespace

FX::FX() {
    for (int32 i = 0; i < kParameterCount; i++) {
        paramKind[i] = kKindNone;
        paramValue[i] = 0.0f;
    }
    setKind(0, kKindMix, 0.5f);
    setKind(1, kKindSync, 0.0f);
    setKind(2, kKindRate, 0.5f);
    setKind(3, kKindDepth, 0.5f);
}

FX::~FX() = default;

void FX::setSampleRate(float) {}

void FX::reserved(int32) {}

void FX::setTempo(float, float) {}

void FX::process(float**, int32, double) {}

void FX::setParameter(int32 index, float value) {
    // The value is stored without limiting it to a range; only a bad index is ignored.
    if (isValidIndex(index)) paramValue[index] = value;
}

float FX::getParameter(int32 index) {
    return isValidIndex(index) ? paramValue[index] : 0.0f;
}

int32 FX::getParameterKind(int32 index) const {
    return isValidIndex(index) ? paramKind[index] : int32(kKindNone);
}

void FX::getParameterName(int32 index, char* text) {
    if (!text) return;
    static const char* const names[] = {"",      "Mix",  "Sync",     "Rate",  "Depth",
                                        "Delay", "Gain", "Feedback", "Phase", "HF Damp"};
    const int32 kind = getParameterKind(index);
    // Names are indexed by kind, so their order has to follow the kind constants.
    copyText(text, kind >= 0 && kind <= kKindHFDamp ? names[kind] : "");
}

void FX::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    if (!isValidIndex(index)) {
        text[0] = 0;
        return;
    }
    const float v = paramValue[index];
    switch (paramKind[index]) {
    case kKindSync:
        copyText(text, v > 0.5f ? "ON" : "OFF");
        break;
    case kKindRate: {
        // The curve mirrors around the middle: 0 shows 20.00 s, 0.5 shows 1.00 s and 1 shows 20.00
        // Hz.
        const float r = std::exp(5.9914646f * std::fabs(v - 0.5f));
        formatNumber(text, r, 2, v > 0.5f ? " Hz" : " s");
        break;
    }
    case kKindDelay:
        // Squared for finer control of short times: 0.5 shows 10.0 ms and 1 shows 40.0 ms.
        formatNumber(text, 40.0f * v * v, 1, " ms");
        break;
    case kKindGain:
        formatNumber(text, 36.0f * v - 18.0f, 1, " dB");
        break;
    case kKindPhase:
        formatNumber(text, 360.0f * v, 0, "°");
        break;
    case kKindHFDamp:
        // Runs against the stored value: 0.25 shows 75 %.
        formatNumber(text, 100.0f * (1.0f - v), 0, " %");
        break;
    default:
        formatNumber(text, 100.0f * v, 0, " %");
        break;
    }
}

int32 FX::syncNote(float x) {
    const float scaled = 20.9f * x;
    // Negative input and NaN both end here, before the conversion to int, which is undefined for
    // NaN. An input of 0.5 scales to 10.45 and selects index 10, the 1/4 note.
    if (!(scaled >= 0.0f)) return 0;
    if (scaled >= float(kSyncNoteCount - 1)) return kSyncNoteCount - 1;
    return int32(scaled);
}

float FX::syncNoteValue(float x) {
    return kSyncValues[syncNote(x)];
}

void FX::syncNoteName(char* text, float x) {
    if (!text) return;
    const char* cell = kSyncNames + syncNote(x) * kSyncCell;
    int32 n = 0;
    // Stops at the padding, so text receives at most six characters and the zero.
    while (n < kSyncCell && cell[n] != ' ' && cell[n] != 0) {
        text[n] = cell[n];
        n++;
    }
    text[n] = 0;
}

float FX::randomBipolar() {
    uint32 state = randomState.load(std::memory_order_relaxed);
    // The mask keeps 31 bits. From the initial state 1 the next is 1103527590, which the scaling
    // below turns into about 0.028; results run from -1 to just under 1.
    state = (state * 1103515245u + 12345u) & 0x7FFFFFFFu;
    randomState.store(state, std::memory_order_relaxed);
    return float(state) * 9.3122576e-10f - 1.0f;
}

void FX::copyText(char* text, const char* source) {
    size_t n = std::strlen(source);
    if (n > size_t(kTextSize - 1)) n = size_t(kTextSize - 1);
    std::memcpy(text, source, n);
    text[n] = 0;
}

void FX::formatSigned(char* text, double value, int32 decimals, const char* suffix) {
    // One byte longer than a text, because formatNumber may fill kTextSize bytes behind the sign.
    char withSign[kTextSize + 1] = "+";
    formatNumber(withSign + 1, value, decimals, suffix);
    // Tests the sign bit, so a negative zero keeps its own minus instead of gaining a plus: 3 dB
    // gives "+3.0 dB".
    copyText(text, std::signbit(value) ? withSign + 1 : withSign);
}

void FX::formatNumber(char* text, double value, int32 decimals, const char* suffix) {
    // Room for the longest fixed form of a double; to_chars is locale-independent.
    char number[400];
    const auto result = std::to_chars(number, number + sizeof(number) - 1, value, std::chars_format::fixed, decimals);
    // If the conversion fails, the text consists of the suffix alone.
    char* end = result.ec == std::errc() ? result.ptr : number;
    const size_t suffixLength = std::strlen(suffix);
    if (size_t(number + sizeof(number) - 1 - end) >= suffixLength) {
        std::memcpy(end, suffix, suffixLength);
        end += suffixLength;
    }
    *end = 0;
    copyText(text, number);
}

bool FX::prepareBuffer(float*& buffer, int32& length, int32 newLength) {
    if (newLength <= 0) {
        releaseBuffer(buffer, length);
        return false;
    }
    // A buffer that already has the right length is kept and only zeroed, so repeated calls with
    // one length do not allocate.
    if (!buffer || length != newLength) {
        releaseBuffer(buffer, length);
        try {
            buffer = allocSampleBuffer(newLength);
        } catch (const std::bad_alloc&) {
            // The exception stops here: the caller gets false, a null buffer and a length of 0,
            // since the old buffer was released first.
            buffer = nullptr;
        }
        if (!buffer) return false;
        length = newLength;
    }
    zeroBuffer(buffer, length);
    return true;
}

void FX::releaseBuffer(float*& buffer, int32& length) {
    // Deleting null does nothing, so releasing twice or before any allocation is harmless.
    freeSampleBuffer(buffer);
    buffer = nullptr;
    length = 0;
}

void FX::zeroBuffer(float* buffer, int32 length) {
    if (buffer && length > 0) std::memset(buffer, 0, size_t(length) * sizeof(float));
}

void FX::setKind(int32 index, int32 kind, float value) {
    if (!isValidIndex(index)) return;
    paramKind[index] = kind;
    paramValue[index] = value;
}
