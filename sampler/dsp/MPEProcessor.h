#pragma once

#include "sampler/dsp/MultiPointEnvelope.h"

// Plays one multi-point envelope for one voice on the audio thread: its own copy of the
// envelope, the playing state and the attack and release time factors that modulation sets.
// Final, so that a voice's calls bind directly and a block inside a straight segment is rendered
// inline.
class MPEProcessor final {
public:
    enum State { kIdle = 0, kRunning = 1, kSustaining = 2, kReleasing = 3 };

    explicit MPEProcessor(double sampleRate = 44100.0);
    virtual ~MPEProcessor();

    // Starts a run; an offset above 0 fast-forwards that many samples.
    virtual void trigger(int offset);
    // The level offset samples into a run.
    virtual double getValueAt(int offset);
    // Note-off (fast: the 10 ms fade of a stolen voice).
    virtual void release(bool fast);
    // Writes count values; false once the envelope has ended.
    inline bool render(float* out, int count);
    virtual bool isIdle() const { return mState == kIdle; }

    void load(const MultiPointEnvelope& envelope);
    // Continues another processor's run (legato); the next trigger is then skipped.
    void copyState(const MPEProcessor& other);
    // Modulation values arrive as -1..1: a negative value counts from 1.
    void setAttackTimeScale(float scale);
    void setReleaseTimeScale(float scale);
    // Seconds from the current point to the end at the release factor.
    double getReleaseTime() const;

    // Stored by the render routines before each block.
    void setSampleRate(double sampleRate) {
        if (sampleRate != mSampleRate) mStraightRun = false;
        mSampleRate = sampleRate;
    }
    void setTempo(double tempo) {
        if (tempo != mTempo) mStraightRun = false;
        mTempo = tempo;
    }

    double getSampleRate() const { return mSampleRate; }
    double getTempo() const { return mTempo; }
    double getCurrent() const { return mCurrent; }
    double getPosition() const { return mPosition; }
    int getIndex() const { return mIndex; }
    int getState() const { return mState; }
    float getAttackFactor() const { return mAttackFactor; }
    float getReleaseFactor() const { return mReleaseFactor; }
    const MultiPointEnvelope& getEnvelope() const { return mEnvelope; }

private:
    // Samples per duration unit at the current rate and tempo.
    double unitRate() const;
    double segmentLength(double rate, int index, double duration) const;
    static double valueInSegment(const MpPoint& segment, double length, double x);
    void endRun(float* out, int from, int count);
    bool renderSegments(float* out, int count);
    // A straight line from the level reached, in float within the block (no carried add, so it
    // vectorises), continued in double across blocks.
    static void straightRamp(float* out, int count, double current, double slope) {
        const float base = static_cast<float>(current);
        const float step = static_cast<float>(slope);
        for (int k = 0; k < count; k++)
            out[k] = base + static_cast<float>(k) * step;
    }

    double mCurrent = 0.0;
    double mSampleRate = 44100.0;
    double mTimeUnit = 10.0;
    double mTempo = 120.0;
    double mPosition = 0.0;
    double mSegmentStart = 0.0;
    float mAttackFactor = 1.0f;
    float mReleaseFactor = 1.0f;
    // The playing state before the envelope's points, beside the levels: a block reads them all.
    int mIndex = -1;
    int mState = kIdle;
    bool mReleaseActive = false;
    bool mInLoop = false;
    bool mKeepState = false;
    // Set while the run is inside a straight segment whose length and slope below still hold:
    // a block that ends before the segment does then skips the full state walk. Every change to
    // the state, the envelope, the rate, the tempo or a time factor clears it.
    bool mStraightRun = false;
    double mStraightLength = 0.0;
    double mStraightSlope = 0.0;
    MpPoint mReleaseSegment;
    MultiPointEnvelope mEnvelope;
};

bool MPEProcessor::render(float* out, int count) {
    if (mStraightRun && out && count > 0) {
        // The same arithmetic as the full walk for a block inside a straight segment.
        const double remaining = mStraightLength - (mPosition - mSegmentStart);
        if (remaining > count) {
            straightRamp(out, count, mCurrent, mStraightSlope);
            mCurrent += count * mStraightSlope;
            mPosition += count;
            return true;
        }
    }
    return renderSegments(out, count);
}
