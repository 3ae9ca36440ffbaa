#pragma once

#include "framework/foundation/FTypes.h"

// An attack-decay-sustain-release envelope with curved segments; parameters 0..1 map to times of
// 0 to 10 s. It renders into a buffer of its own, one block of a note at a time.
class ADSR {
public:
    static constexpr int32 kCurveSize = 4096;

    ADSR(int bufferSize, double sampleRate);
    ADSR(const ADSR&) = delete;
    ADSR& operator=(const ADSR&) = delete;
    virtual ~ADSR();

    // Parameters 0..1; decay and release are never shorter than the time of 0.2.
    virtual void setAttack(float value);
    virtual void setDecay(float value);
    virtual void setSustain(float value);
    virtual void setRelease(float value);
    virtual void setGain(float value) { gain = value; }
    virtual void setAttackScale(double scale);
    virtual void setDecayScale(double scale);
    virtual void setReleaseScale(double scale);
    virtual float getAttack() const { return attackParameter; }
    virtual float getDecay() const { return decayParameter; }
    virtual float getSustain() const { return sustain; }
    virtual float getRelease() const { return releaseParameter; }
    virtual float getGain() const { return gain; }
    virtual void setSampleRate(double rate);
    // Allocates only when the buffer holds fewer than n values; size 0 when that fails.
    virtual void setBufferSize(int n);
    virtual int getBufferSize() const { return bufferSize; }
    virtual int getAttackSamples() const { return attackSamples; }
    virtual int getDecaySamples() const { return decaySamples; }
    virtual int getReleaseSamples() const { return releaseSamples; }
    // Fills the shared curve table once per process.
    static void buildTables();
    // x * 10^(ln x + 1) seconds, 0 below 0.001.
    static float timeForParameter(float x);
    // Segment lengths and steps from the times; reset recomputes every step.
    virtual void updateLengths(bool reset);
    // Writes count values (at most the buffer size) for the note from position on. A block that
    // starts before the end of the decay plays attack, decay and sustain; one that starts after it
    // plays the release from level. Answers the last value before gain, which is also kept as the
    // last level.
    virtual double render(int position, int count, double level);

    // The value before gain at a position inside attack and decay (sustain after them).
    double levelAt(int position) const;
    int getAttackDecaySamples() const { return attackDecaySamples; }
    int getTotalSamples() const { return totalSamples; }
    double getLastLevel() const { return lastLevel; }
    float* getBuffer() const { return buffer; }
    double getSampleRate() const { return sampleRate; }

private:
    double sampleRate;
    double attackScale = 1.0;
    double decayScale = 1.0;
    double releaseScale = 1.0;
    double attackStep = 0.0;
    double decayStep = 0.0;
    double releaseStep = 0.0;
    double lastLevel = 0.0;
    float attackTime = 0.0f;
    float decayTime = 0.0f;
    float sustain = 1.0f;
    float releaseTime = 0.0f;
    float gain = 1.0f;
    float attackParameter = -1.0f;
    float decayParameter = -1.0f;
    float releaseParameter = -1.0f;
    float* buffer = nullptr;
    int32 bufferSize;
    int32 capacity = 0;
    int32 attackSamples = 0;
    int32 decaySamples = 0;
    int32 releaseSamples = 0;
    int32 attackDecaySamples = 0;
    int32 totalSamples = 0;
    // The shared rise curve, 0 to 1 over kCurveSize + 1 values.
    const float* rise;
};

// Plays one ADSR for one note: trigger, process block by block, release (also fast).
class ADSRProcessor {
public:
    enum State : int32 { kIdle = 0, kAttackDecay = 1, kSustain = 2, kRelease = 3 };

    ADSRProcessor() = default;
    virtual ~ADSRProcessor() = default;

    virtual void setEnvelope(ADSR* newEnvelope) { envelope = newEnvelope; }
    virtual ADSR* getEnvelope() const { return envelope; }
    virtual int32 getState() const { return state; }
    virtual void trigger();
    // Releases from the level reached, whatever the stage. A fast release of a note already
    // releasing restarts the release, fast, from the level reached; a normal one leaves it running.
    virtual void release(bool fast);
    // True with the envelope's buffer holding count values (at most its buffer size) while the
    // level moves; false for a constant level (with fill, the buffer filled with it) or without an
    // envelope or buffer. level receives the last value, gain applied.
    virtual bool process(float** buffer, float* level, int count, bool fill);

    int32 getPosition() const { return position; }
    bool isFast() const { return fast; }

private:
    // The level before gain reached so far; a release starts from it.
    double level = 0.0;
    // The level the running release started from.
    double releaseLevel = 0.0;
    double fastReleaseParameter = 0.2;
    ADSR* envelope = nullptr;
    int32 state = kIdle;
    int32 position = 0;
    bool fast = false;
};
