/*
 * Generates a looping sequence of step levels as a control signal, and stores and restores it in
 * binary and preset form. updateStepLength turns tempo or frequency, sample rate and step count
 * into a step length, a cycle length and a slew per sample; process then plays from the stored
 * position and softens each edge with that slew. Position and last output carry over between
 * blocks. The tempo and sample rate setters refresh the timing themselves, while reading data or
 * changing the count or denominator leaves that to updateStepLength.
 */
#include "sampler/dsp/StepEnvelope.h"

#include "sampler/files/VstFileStream.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Longest step in samples (about 12 minutes at 44.1 kHz): a whole cycle then stays far inside
// the 32-bit position.
constexpr double kMaxStepLength = 33554432.0;

// Zero and one are allowed here, unlike in setStepCount; process answers them with zeros.
int clampStepCount(int count) {
    return count < 0 ? 0 : (count > StepEnvelope::kMaxSteps ? StepEnvelope::kMaxSteps : count);
}


} // namespace

double noteFrequency(double octaves) {
    // Zero octaves gives the constant itself, and 5.75 octaves gives about 440 Hz.
    return 8.1757982601 * std::pow(2.0, octaves);
}

StepEnvelope::StepEnvelope(int stepCount, int flags) : mStepCount(clampStepCount(stepCount)), mFlags(flags) {
    // A level of 0.5 comes out as 0 in bipolar mode (2 * 0.5 - 1) and as 0.5 in unipolar mode.
    for (double& level : mLevels)
        level = 0.5;
}

StepEnvelope::StepEnvelope(const StepEnvelope* source, double sampleRate, double tempo) : StepEnvelope(16, 3) {
    // Rate and tempo are not part of copyData, so they are set separately, and before
    // updateStepLength, which needs them.
    mSampleRate = sampleRate;
    mTempo = tempo;
    if (source) copyData(*source);
    updateStepLength();
}

StepEnvelope::~StepEnvelope() = default;

const char* StepEnvelope::getPresetClassName() const {
    return "StepEnvelope";
}

// Takes the pattern and its settings; rate, tempo, position and output stay this object's own.
void StepEnvelope::copyData(const StepEnvelope& source) {
    mStepCount = source.mStepCount;
    std::memcpy(mLevels, source.mLevels, sizeof mLevels);
    mFlags = source.mFlags;
    mFrequency = source.mFrequency;
    mDenominator = source.mDenominator;
}

// Even a null source or the object itself leads to a recalculation, which with two steps or more
// also resets the output to the first level.
void StepEnvelope::copy(const StepEnvelope* source) {
    if (source && source != this) copyData(*source);
    updateStepLength();
}

// The last output is kept, so the first step is approached by the slew instead of a jump.
void StepEnvelope::restart() {
    mPosition = 0;
    mCounters[0] = 0;
    mCounters[1] = 0;
}

void StepEnvelope::setStepCount(int count) {
    mStepCount = count < 2 ? 2 : (count > kMaxSteps ? kMaxSteps : count);
}

void StepEnvelope::setDenominator(int denominator) {
    mDenominator = denominator < 1 ? 1 : denominator;
}

double* StepEnvelope::getLevel(int index) {
    // The bound is the number of steps in use, not the array size; levels above it are kept but
    // cannot be reached here.
    if (index < 0 || index >= mStepCount) return nullptr;
    return &mLevels[index];
}

void StepEnvelope::setTempo(double bpm) {
    // updateStepLength also puts the output back to the first level, so repeating the same tempo
    // must not reach it.
    if (bpm != mTempo) {
        mTempo = bpm;
        updateStepLength();
    }
}

void StepEnvelope::setSampleRate(double sampleRate) {
    if (sampleRate != mSampleRate) {
        mSampleRate = sampleRate;
        updateStepLength();
    }
}

void StepEnvelope::updateStepLength() {
    if (mStepCount < 2) return;
    double cycle;
    // At 120 bpm and 44100 Hz a beat is 22050 samples; a denominator of 16 gives 0.25 beats or
    // 5512.5 samples a step, and triplets shorten that to 3675.
    if ((mFlags & kSync) && mTempo > 0.0) {
        double samplesPerBeat = mSampleRate / (mTempo / 60.0);
        double noteBeats = 4.0 / (mDenominator > 1 ? mDenominator : 1);
        if (mFlags & kTriplet) noteBeats /= 1.5;
        cycle = noteBeats * samplesPerBeat * mStepCount;
    } else {
        // This rate is for the whole cycle, not one step: a frequency of 0 gives 0.01 Hz, and 1
        // gives 30 Hz.
        cycle = mSampleRate / (29.99 * mFrequency + 0.01);
    }
    // Extreme tempos, note values, rates or stored frequencies give steps of at least one sample
    // and cycles that the position can hold.
    double step = cycle / mStepCount;
    // The test is negated so that a NaN step also ends up at one sample.
    if (!(step >= 1.0)) {
        step = 1.0;
        cycle = mStepCount;
    } else if (step > kMaxStepLength) {
        step = kMaxStepLength;
        cycle = step * mStepCount;
    }
    mCycleLength = cycle;
    // Only the step is cut to whole samples: 5512.5 becomes 5512, while the cycle of 16 steps
    // stays 88200.
    mStepLength = static_cast<int32_t>(step);

    const bool unipolar = mFlags & kUnipolar;
    const double span = unipolar ? 1.0 : 2.0;
    const double offset = unipolar ? 0.0 : 1.0;
    // The full range takes 5 ms: at 44100 Hz a unipolar edge moves 1 / 220.5, about 0.0045, per
    // sample.
    double slew = span / (0.005 * mSampleRate);
    if (!(slew > 0.0)) // no usable rate: edges jump
        slew = HUGE_VAL;
    mSlew = static_cast<float>(slew);
    mOutput = static_cast<float>(span * mLevels[0] - offset);
}

void StepEnvelope::process(float* out, int count) {
    if (!out || count <= 0) return;
    if (mStepCount < 2) {
        std::memset(out, 0, sizeof(float) * count);
        return;
    }
    // Covers a call before the timing was first computed; the step length is a divisor below.
    if (mStepLength < 1 || mCycleLength < 1.0) updateStepLength();
    const bool unipolar = mFlags & kUnipolar;
    const double span = unipolar ? 1.0 : 2.0;
    const double offset = unipolar ? 0.0 : 1.0;
    const int stepLength = mStepLength;
    const int steps = mStepCount;
    // The truncated steps can add up to less than the cycle: position 88195 / 5512 gives 16, which
    // the modulo turns into step 0 of 16.
    int index = (mPosition / stepLength) % steps;
    int left = stepLength - mPosition % stepLength;
    const float slew = mSlew;
    float output = mOutput;
    int written = 0;
    while (written < count) {
        // A run ends at the step or the block, whichever comes first, so the target is constant in
        // the inner loop.
        int run = count - written < left ? count - written : left;
        const float target = static_cast<float>(span * mLevels[index] - offset);
        float* dest = out + written;
        for (int k = 0; k < run; k++) {
            // Within one slew of the target the last branch lands on it exactly, so the output
            // does not swing around it.
            if (target > output + slew)
                output += slew;
            else if (target < output - slew)
                output -= slew;
            else
                output = target;
            dest[k] = output;
        }
        written += run;
        left -= run;
        if (left == 0) {
            index = index + 1 == steps ? 0 : index + 1;
            left = stepLength;
        }
    }
    mOutput = output;

    // The sum is taken in 64 bits because a position near the 32-bit limit plus the block could
    // overflow.
    int64_t position = static_cast<int64_t>(mPosition) + count;
    const double cycle = mCycleLength;
    const double limit = std::trunc(cycle);
    if (position > limit + cycle) // many cycles at once (a block longer than the cycle, a shorter cycle)
        position = static_cast<int64_t>(std::fmod(static_cast<double>(position), cycle));
    // A whole number above the truncated cycle is also above the cycle itself, so the subtraction
    // cannot go negative.
    while (position > limit)
        position = static_cast<int64_t>(static_cast<double>(position) - cycle);
    mPosition = static_cast<int32_t>(position);
}

bool StepEnvelope::writeBinary(VstFileStream& stream) const {
    if (!stream.writeInt32(1)) return false;
    stream.writeInt32(mFlags);
    stream.writeInt32(mDenominator);
    stream.writeDouble(mFrequency);
    stream.writeInt32(mStepCount);
    for (int i = 0; i < mStepCount; i++)
        stream.writeDouble(mLevels[i]);
    stream.writeInt32(-1);
    return true;
}

bool StepEnvelope::readBinary(VstFileStream& stream) {
    int32_t version = 0;
    int32_t flags = 0;
    int32_t denominator = 0;
    double frequency = 0.0;
    int32_t stored = 0;
    // Values go into locals first, so a refused or short block leaves the envelope as it was.
    if (!stream.readInt32(version) || !stream.readInt32(flags) || !stream.readInt32(denominator) ||
        !stream.readDouble(frequency) || !stream.readInt32(stored) || stored < 0)
        return false;
    double levels[kMaxSteps];
    std::memcpy(levels, mLevels, sizeof levels);
    for (int32_t i = 0; i < stored; i++) {
        double level = 0.0;
        if (!stream.readDouble(level)) return false;
        // Steps beyond the capacity are still read, which brings the stream to the end mark, but
        // are dropped.
        if (i < kMaxSteps) levels[i] = level;
    }
    int32_t endMark = 0;
    stream.readInt32(endMark);
    mFlags = flags;
    setDenominator(denominator);
    mFrequency = frequency;
    mStepCount = stored < kMaxSteps ? stored : kMaxSteps;
    std::memcpy(mLevels, levels, sizeof levels);
    return true;
}

bool StepEnvelope::store(IPresetStoreCallback* callback) {
    if (!callback) return false;
    char text[kNumberTextSize];
    static const char* const kStepNames[1] = {"level"};
    for (int i = 0; i < mStepCount; i++) {
        const char* values[1] = {formatDouble(text, kNumberTextSize, mLevels[i])};
        callback->writeElement("Step", 1, kStepNames, values);
    }
    // Sync with triplets gives "synct"; the longest text, "abssynct", fits the buffer.
    char mode[16] = "";
    if (mFlags & kUnipolar) std::strcat(mode, "abs");
    if (mFlags & kSync) std::strcat(mode, "sync");
    if (mFlags & kTriplet) std::strcat(mode, "t");
    // This number needs its own buffer because text still holds the frequency when the element is
    // written.
    char denominator[kNumberTextSize];
    static const char* const kParamNames[3] = {"mode", "frequency", "denom"};
    const char* values[3] = {mode, formatDouble(text, kNumberTextSize, mFrequency),
                             formatInt(denominator, kNumberTextSize, mDenominator)};
    callback->writeElement("Params", 3, kParamNames, values);
    return true;
}

bool StepEnvelope::restore(IPresetRestoreCallback* callback) {
    if (!callback) return true;
    const int element = callback->getElementIndex();
    // restore runs once per element; the first clears count and flags, so they are rebuilt instead
    // of added to the old ones.
    if (element == 0) {
        mStepCount = 0;
        mFlags = 0;
    }
    const char* name = callback->getElementName();
    if (!name) return true;
    if (std::strcmp(name, "Step") == 0) {
        // The element index is also the level's slot, so one outside the array is refused.
        if (element > kMaxSteps - 1 || element < 0) return false;
        double level = 0.5;
        parseDouble(callback->getAttribute("level"), level);
        mLevels[element] = level;
        if (mStepCount < kMaxSteps) mStepCount++;
    } else if (std::strcmp(name, "Params") == 0) {
        const char* mode = callback->getAttribute("mode");
        if (mode) {
            if (std::strstr(mode, "abs")) mFlags |= kUnipolar;
            if (std::strstr(mode, "sync")) mFlags |= kSync;
            // Neither "abs" nor "sync" contains a t, so the single letter is enough. Triplets also
            // switch sync on.
            if (std::strchr(mode, 't')) mFlags |= kSync | kTriplet;
        }
        parseDouble(callback->getAttribute("frequency"), mFrequency);
        setDenominator(callback->getIntAttribute("denom", 1, INT_MAX));
    }
    return true;
}
