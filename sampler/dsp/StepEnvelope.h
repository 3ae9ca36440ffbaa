#pragma once

#include "sampler/editor/CPresetObject.h"

#include <cstdint>

class VstFileStream;

// The frequency of MIDI key 0 raised by that many octaves.
double noteFrequency(double octaves);

// A step sequencer used as a modulation source: up to 32 levels played in a repeating cycle, at a
// free rate or in note values of the tempo, with a slew limit on the edges. The zone holds the
// data; each voice plays a copy.
class StepEnvelope : public CPresetObject {
public:
    static constexpr int kMaxSteps = 32;

    enum Flags {
        kUnipolar = 1, // "abs": output 0..1, else -1..1
        kSync = 2,     // steps in note values of the tempo
        kTriplet = 4,  // triplet note values
    };

    StepEnvelope(int stepCount = 16, int flags = kUnipolar | kSync);
    // The playing copy of a voice.
    StepEnvelope(const StepEnvelope* source, double sampleRate, double tempo);
    StepEnvelope(const StepEnvelope& other) = default;
    StepEnvelope& operator=(const StepEnvelope& other) = default;
    ~StepEnvelope() override;

    const char* getPresetClassName() const override;
    bool restore(IPresetRestoreCallback* callback) override;
    bool store(IPresetStoreCallback* callback) override;

    // Copies the data fields and recomputes; a null source only recomputes.
    void copy(const StepEnvelope* source);
    void copyData(const StepEnvelope& source);
    void restart();

    void setStepCount(int count);
    void setDenominator(int denominator);
    void setFlags(int flags) { mFlags = flags; }
    void setFrequency(double frequency) { mFrequency = frequency; }
    // The level's storage; null outside 0..step count-1.
    double* getLevel(int index);
    void setTempo(double bpm);
    void setSampleRate(double sampleRate);

    // Recomputes cycle and step length, slew and the output (back to step 0's level).
    void updateStepLength();
    void process(float* out, int count);

    bool writeBinary(VstFileStream& stream) const;
    // False (nothing changed) for a block that ends early or holds a negative step count.
    bool readBinary(VstFileStream& stream);

    int getStepCount() const { return mStepCount; }
    int getFlags() const { return mFlags; }
    int getDenominator() const { return mDenominator; }
    double getFrequency() const { return mFrequency; }
    double getSampleRate() const { return mSampleRate; }
    double getTempo() const { return mTempo; }
    double getCycleLength() const { return mCycleLength; }
    int getStepLength() const { return mStepLength; }
    float getSlew() const { return mSlew; }
    float getOutput() const { return mOutput; }
    int getPosition() const { return mPosition; }

private:
    double mLevels[kMaxSteps];
    int32_t mStepCount = 16;
    int32_t mFlags = kUnipolar | kSync;
    int32_t mDenominator = 1;
    double mFrequency = 0.0;
    double mSampleRate = 44100.0;
    double mTempo = 120.0;
    int32_t mCounters[2] = {0, 0};
    double mCycleLength = -1.0;
    int32_t mStepLength = -1;
    float mSlew = 0.0f;
    float mOutput = 0.0f;
    int32_t mPosition = 0;
};
