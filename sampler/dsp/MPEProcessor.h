#pragma once

#include "sampler/dsp/MultiPointEnvelope.h"

#include <limits>

// Plays one multi-point envelope for one voice on the audio thread: its own copy of the
// envelope, the playing state and the attack and release time factors that modulation sets.
// Final and without virtual calls, so that a voice's calls bind directly, a block inside a
// straight segment or the sustain is rendered inline, and what a block reads lies in one line.
class MPEProcessor final {
public:
    enum State { kIdle = 0, kRunning = 1, kSustaining = 2, kReleasing = 3 };

    explicit MPEProcessor(double sampleRate = 44100.0);
    ~MPEProcessor();

    // Starts a run; an offset above 0 fast-forwards that many samples.
    void trigger(int offset);
    // The level offset samples into a run.
    double getValueAt(int offset);
    // Note-off (fast: the 10 ms fade of a stolen voice).
    void release(bool fast);
    // Writes count values; false once the envelope has ended.
    inline bool render(float* out, int count);
    // render's block inside a straight segment at frames first, first + every, ... and the last
    // alone (first >= 0, every > 0), the state moved on as render moves it; base and step take the
    // block's line: frame k's value is base + k x step. False, writing nothing, where render
    // would do more than a straight line.
    bool renderStraightAt(float* out, int count, int first, int every, float& base, float& step) {
        if (!out || count <= 0 || !mStraightRun || !(mStraightLength - (mPosition - mSegmentStart) > count))
            return false;
        base = static_cast<float>(mCurrent);
        step = static_cast<float>(mStraightSlope);
        for (int k = first; k < count; k += every)
            out[k] = base + static_cast<float>(k) * step;
        out[count - 1] = base + static_cast<float>(count - 1) * step;
        mCurrent += count * mStraightSlope;
        mPosition += count;
        return true;
    }
    // render's block inside a straight segment that stays level, without the run: the state moved
    // on as render moves it, level the value render would write at every frame (count > 0). False,
    // moving nothing, where render would write anything else.
    [[gnu::always_inline]] bool holdsLevel(int count, float& level) {
        if (!levelHolds(count)) return false;
        level = takeHeldLevel(count);
        return true;
    }
    // holdsLevel's test, moving nothing: one compare at the count the stretch began with, the
    // walk's at any other.
    [[gnu::always_inline]] bool levelHolds(int count) const {
        if (count == mLevelCount) [[likely]]
            return mPosition <= mLevelLast;
        return levelHoldsWalking(count);
    }
    // levelHolds worked out from the segment's length and the position, at any count.
    bool levelHoldsWalking(int count) const {
        return mStraightRun && mStraightSlope == 0.0 && mStraightLength - (mPosition - mSegmentStart) > count;
    }
    // holdsLevel's move where levelHolds(count) holds: the held level, the state moved on. A zero
    // slope adds itself whatever count multiplies it.
    [[gnu::always_inline]] float takeHeldLevel(int count) {
        mCurrent += mStraightSlope;
        mPosition += count;
        return mHeldLevel;
    }
    bool isIdle() const { return mState == kIdle; }
    // Whether render would fill a block with the sustain level alone, leaving the state as it is.
    [[gnu::always_inline]] bool sustains() const {
        return !mStraightRun && mState == kSustaining && mIndex >= 0 && mIndex < MultiPointEnvelope::kMaxPoints;
    }
    float sustainLevel() const { return static_cast<float>(mCurrent); }
    // sustains(), and then setTempo and setSampleRate of the block, which a sustain clears nothing
    // of.
    [[gnu::always_inline]] bool sustainsAt(double tempo, double sampleRate) {
        if (!sustains()) return false;
        mTempo = tempo;
        mSampleRate = sampleRate;
        return true;
    }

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
        if (sampleRate != mSampleRate) endStraightRun();
        mSampleRate = sampleRate;
    }
    void setTempo(double tempo) {
        if (tempo != mTempo) endStraightRun();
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
    void endStraightRun() {
        mStraightRun = false;
        mLevelCount = 0;
        mLevelLast = std::numeric_limits<double>::quiet_NaN();
    }
    // Where a block ends inside a level stretch: levelHolds's answers at count from here on.
    void holdLevelFor(int count);
    bool renderSegments(float* out, int count);
    // A straight line from the level reached, in float within the block (no carried add, so it
    // vectorises), continued in double across blocks.
    static void straightRamp(float* out, int count, double current, double slope) {
        const float base = static_cast<float>(current);
        const float step = static_cast<float>(slope);
        for (int k = 0; k < count; k++)
            out[k] = base + static_cast<float>(k) * step;
    }

    // What a block in a straight segment or the sustain reads, and the rate and tempo set before
    // it, first: one cache line.
    double mCurrent = 0.0;
    double mPosition = 0.0;
    double mSegmentStart = 0.0;
    double mStraightLength = 0.0;
    double mStraightSlope = 0.0;
    double mSampleRate = 44100.0;
    double mTempo = 120.0;
    int16_t mIndex = -1;
    int8_t mState = kIdle;
    // Set while the run is inside a straight segment whose length and slope above still hold:
    // a block that ends before the segment does then skips the full state walk. Every change to
    // the state, the envelope, the rate, the tempo or a time factor clears it.
    bool mStraightRun = false;
    bool mReleaseActive = false;
    bool mInLoop = false;
    bool mKeepState = false;
    // Inside a level stretch, the count levelHolds last worked out (0 elsewhere), the last position
    // at which a block of that count still holds (NaN where none does or outside a stretch) and the
    // level it holds.
    int mLevelCount = 0;
    float mHeldLevel = 0.0f;
    double mLevelLast = std::numeric_limits<double>::quiet_NaN();
    double mTimeUnit = 10.0;
    float mAttackFactor = 1.0f;
    float mReleaseFactor = 1.0f;
    MpPoint mReleaseSegment;
    MultiPointEnvelope mEnvelope;
};

bool MPEProcessor::render(float* out, int count) {
    if (!out || count <= 0) return renderSegments(out, count);
    if (mStraightRun) {
        // The same arithmetic as the full walk for a block inside a straight segment.
        const double remaining = mStraightLength - (mPosition - mSegmentStart);
        if (remaining > count) {
            straightRamp(out, count, mCurrent, mStraightSlope);
            mCurrent += count * mStraightSlope;
            mPosition += count;
            return true;
        }
    } else if (sustains()) {
        // A sustaining run has points: only load and copyState change them, and load stops it.
        const float level = sustainLevel();
        for (int k = 0; k < count; k++)
            out[k] = level;
        return true;
    }
    return renderSegments(out, count);
}
