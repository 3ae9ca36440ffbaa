/*
 * Walks a multi-point envelope segment by segment and writes its level per sample. A trigger sets
 * the segment, position and level, renderSegments moves them on block by block, and release
 * redirects the run through a segment built from the level reached. When a block ends inside a
 * straight segment, its length and slope are kept so that the next block can skip the walk.
 * Whatever changes the state, rate or time factors must therefore drop that shortcut through
 * endStraightRun first.
 */
#include "sampler/dsp/MPEProcessor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The last table position, for a segment position at or past its end.
constexpr double kLastTablePosition = MultiPointEnvelope::kCurveTableSize * 0.999999999999;
// A fast release before its time factor.
constexpr double kFastReleaseDuration = 2.0 * MultiPointEnvelope::kMinDuration;

// Needs count >= 0; renderSegments sets it to 0 for a null buffer, which makes the range empty.
void fill(float* out, int count, float value) {
    std::fill(out, out + count, value);
}

} // namespace

MPEProcessor::MPEProcessor(double sampleRate) : mSampleRate(sampleRate) {}

MPEProcessor::~MPEProcessor() = default;

// Also resets both time factors, so modulation has to be applied after loading. Position and level
// keep their old values, but the idle state keeps them from being played until a trigger.
void MPEProcessor::load(const MultiPointEnvelope& envelope) {
    mEnvelope.copyPlayed(envelope);
    mAttackFactor = 1.0f;
    mReleaseFactor = 1.0f;
    mState = kIdle;
    mKeepState = false;
    endStraightRun();
}

// The keep flag is set before the self check, so copying from itself still holds off trigger.
// Trigger does not clear the flag; load, release and getValueAt do. The straight-run shortcut is
// not copied, and the first block's walk sets it up again.
void MPEProcessor::copyState(const MPEProcessor& other) {
    mKeepState = true;
    if (&other == this) return;
    endStraightRun();
    mEnvelope.copy(other.mEnvelope);
    mReleaseSegment = other.mReleaseSegment;
    mSampleRate = other.mSampleRate;
    mTimeUnit = other.mTimeUnit;
    mTempo = other.mTempo;
    mPosition = other.mPosition;
    mCurrent = other.mCurrent;
    mIndex = other.mIndex;
    mSegmentStart = other.mSegmentStart;
    mState = other.mState;
    mReleaseActive = other.mReleaseActive;
    mInLoop = other.mInLoop;
    mAttackFactor = other.mAttackFactor;
    mReleaseFactor = other.mReleaseFactor;
}

void MPEProcessor::setAttackTimeScale(float scale) {
    // A value of -0.25 becomes the factor 0.75, which shortens the first segment by a quarter.
    if (scale < 0.0f) scale += 1.0f;
    if (scale != mAttackFactor) endStraightRun();
    mAttackFactor = scale;
}

void MPEProcessor::setReleaseTimeScale(float scale) {
    if (scale < 0.0f) scale += 1.0f;
    // Near -1 the sum can leave a tiny remainder; as an exact 0 it gives segments of no length,
    // which are passed at once.
    if (scale < 1e-7f) scale = 0.0f;
    if (scale != mReleaseFactor) endStraightRun();
    mReleaseFactor = scale;
}

// The current segment counts in full however far the run is into it, and the tempo plays no part.
// An index of -1 counts from the first point.
double MPEProcessor::getReleaseTime() const {
    const int count = mEnvelope.mCount;
    double sum = 0.0;
    for (int i = mIndex < 0 ? 0 : mIndex; i < count; i++)
        sum += mReleaseFactor * mEnvelope.mPoints[i].duration * mTimeUnit;
    return sum > 0.0 ? sum : kFastReleaseDuration;
}

// At 44100 Hz and a time unit of 10 this is 441000 samples per unit. With sync on, a tempo of 60
// doubles it to 882000; a tempo of 0 or less is ignored, which also avoids the division by zero.
double MPEProcessor::unitRate() const {
    double rate = mSampleRate * mTimeUnit;
    if ((mEnvelope.mFlags & MultiPointEnvelope::kSync) && mTempo > 0.0) rate *= 120.0 / mTempo;
    return rate;
}

// With 441000 samples per unit, a duration of 0.01 and a factor of 0.5 give 2205 samples. Segments
// between the first and the sustain point are not scaled.
double MPEProcessor::segmentLength(double rate, int index, double duration) const {
    // Segments from the sustain point on are released ones, segment 0 included when the
    // envelope sustains at once.
    double factor = 1.0;
    if (index >= mEnvelope.mSustain)
        factor = mReleaseFactor;
    else if (index == 0)
        factor = mAttackFactor;
    double length = rate * duration * factor;
    return length == length ? length : 0.0; // a NaN from stored values or rates plays as nothing
}

// Mixes a straight line and a table curve by the size of the bend. With level 0, delta 1 and bend
// 0.25, the middle gives 0.25 x the table value + 0.75 x 0.5.
double MPEProcessor::valueInSegment(const MpPoint& segment, double length, double x) {
    double slope = length > 0.0 ? segment.delta / length : 0.0;
    // Past this line the slope is not zero, so length is above 0 and the division below is
    // defined.
    if (segment.bend == 0.0 || slope == 0.0) return segment.level + slope * x;
    double m = std::fabs(segment.bend);
    const float* table = MultiPointEnvelope::getCurveTable(segment.bend);
    double ratio = x / length;
    double p = ratio >= 1.0 ? kLastTablePosition : (ratio > 0.0 ? ratio * MultiPointEnvelope::kCurveTableSize : 0.0);
    return segment.level + m * segment.delta * table[static_cast<int>(p)] + (1.0 - m) * slope * x;
}

void MPEProcessor::trigger(int offset) {
    const int count = mEnvelope.mCount;
    // A legato run taken over by copyState goes on untouched.
    if (count <= 0 || mKeepState) return;
    const MpPoint* points = mEnvelope.mPoints;
    const int sustain = mEnvelope.mSustain;
    endStraightRun();
    mState = kIdle;
    mReleaseActive = false;
    mInLoop = false;
    mPosition = offset > 0 ? offset : 0;
    mSegmentStart = 0.0;
    mIndex = -1;
    mCurrent = points[0].level;
    if (offset <= 0) {
        mIndex = 0;
        mState = sustain == 0 ? kSustaining : kRunning;
        return;
    }
    // Fast-forward adds up whole segments until one contains the offset. With lengths of 100 and
    // 50, offset 120 lands 20 samples into the second. Loops are not followed here.
    const double rate = unitRate();
    mPosition = 0.0;
    mState = kRunning;
    for (int i = 0; i < count; i++) {
        mSegmentStart = mPosition;
        mIndex = i;
        if (i == sustain) {
            mState = kSustaining;
            mCurrent = points[i].level;
            // Position 0 tells release that nothing has played yet, so a sustain reached through
            // segments of no length is moved off it.
            if (mPosition == 0.0) mPosition = 1.0;
            return;
        }
        double length = segmentLength(rate, i, points[i].duration);
        // The strict test puts an offset exactly on a boundary into the next segment.
        if (mPosition + length > offset) {
            mPosition = offset;
            mCurrent = valueInSegment(points[i], length, offset - mSegmentStart);
            return;
        }
        mPosition += length;
    }
    mCurrent = points[0].level;
}

// Runs a real trigger on this object, so any run in progress is lost. Afterwards only the position
// goes back to 0; the state and index stay where the offset led.
double MPEProcessor::getValueAt(int offset) {
    if (mEnvelope.mCount <= 0) return 0.0;
    mKeepState = false;
    trigger(offset);
    double value = mCurrent;
    mPosition = 0.0;
    return value;
}

void MPEProcessor::release(bool fast) {
    mKeepState = false;
    const int count = mEnvelope.mCount;
    // An envelope that has ended (or never started) stays silent.
    if (count <= 0 || mState == kIdle) return;
    // A second normal release would start the release over from the current level; a fast one may
    // still cut it short.
    if (!fast && mState == kReleasing) return;
    const MpPoint* points = mEnvelope.mPoints;
    const int sustain = mEnvelope.mSustain;
    endStraightRun();
    // Nothing has been rendered since the trigger, so the release starts from the sustain level
    // and not from the first point's.
    if (mPosition == 0.0) mCurrent = points[sustain].level;
    mState = kReleasing;
    mIndex = sustain;
    mPosition = 0.0;
    mSegmentStart = 0.0;
    mReleaseActive = true;
    // The release needs its own segment because it starts at the level reached, not at the one
    // stored in the envelope. From 0.8 towards a next point at 0.2, the delta is -0.6.
    mReleaseSegment.duration = points[sustain].duration;
    mReleaseSegment.bend = points[sustain].bend;
    if (fast) {
        mReleaseSegment.duration = kFastReleaseDuration;
        // On the last index there is no next point, so the target below is 0 and the run ends once
        // this segment is done.
        mIndex = count - 1;
    }
    mReleaseSegment.level = mCurrent;
    mReleaseSegment.delta = 0.0;
    if (mReleaseSegment.duration != 0.0)
        mReleaseSegment.delta = (mIndex < count - 1 ? points[mIndex + 1].level : 0.0) - mCurrent;
}

void MPEProcessor::holdLevelFor(int count) {
    // The walk's test falls once as the position grows (each rounding keeps the order), so the
    // last position passing it is found by halving the doubles, ordered as unsigned integers,
    // between bounds that widen from where the exact test falls, a few doubles off. The held
    // level, base + k x step at a zero step, stays the same across the stretch.
    constexpr uint64_t kSign = uint64_t(1) << 63;
    // Negative values have all their bits flipped and the others gain the top bit, so integer
    // order follows numeric order: -1.0 becomes 0x400F... and 1.0 becomes 0xBFF0...
    const auto key = [](double p) {
        const uint64_t bits = std::bit_cast<uint64_t>(p);
        return bits & kSign ? ~bits : bits | kSign;
    };
    const auto position = [](uint64_t k) { return std::bit_cast<double>(k & kSign ? k ^ kSign : ~k); };
    const auto passes = [&](uint64_t k) { return mStraightLength - (position(k) - mSegmentStart) > count; };
    const double infinity = std::numeric_limits<double>::infinity();
    const uint64_t lowest = key(-infinity), highest = key(infinity);
    mLevelCount = count;
    // Repeats the sum straightRamp does at a zero step, so that even a level of -0.0 comes out the
    // same.
    mHeldLevel = static_cast<float>(mCurrent) + 0.0f * static_cast<float>(mStraightSlope);
    if (!passes(lowest)) {
        // No comparison with NaN is true, so levelHolds refuses every position at this count.
        mLevelLast = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    if (passes(highest)) {
        mLevelLast = infinity;
        return;
    }
    // A guess at an end, or no number, leaves the whole range.
    uint64_t low = lowest, high = highest;
    // With a start of 100, a length of 1000 and a count of 64 the guess is 1036. There exactly 64
    // samples remain, which is not more than the count, so the search goes down and ends on the
    // double just below.
    const uint64_t guess = key(mSegmentStart + (mStraightLength - count));
    if (guess > lowest && guess < highest) {
        const bool guessPasses = passes(guess);
        (guessPasses ? low : high) = guess;
        // The step doubles until the test changes its answer. Comparing it with the distance left
        // first keeps the unsigned sum from wrapping.
        for (uint64_t step = 1;; step *= 2) {
            if (guessPasses) {
                const uint64_t next = step >= highest - low ? highest : low + step;
                if (!passes(next)) {
                    high = next;
                    break;
                }
                low = next;
            } else {
                const uint64_t next = step >= high - lowest ? lowest : high - step;
                if (passes(next)) {
                    low = next;
                    break;
                }
                high = next;
            }
        }
    }
    // Throughout, low passes and high fails, so once they are neighbours low is the last position
    // that holds.
    while (high - low > 1) {
        const uint64_t middle = low + (high - low) / 2;
        (passes(middle) ? low : high) = middle;
    }
    mLevelLast = position(low);
}

void MPEProcessor::endRun(float* out, int from, int count) {
    endStraightRun();
    mState = kIdle;
    mIndex = -1;
    mReleaseActive = false;
    fill(out + from, count - from, 0.0f);
}

// Returns true for a block in which the envelope reaches its end normally, since that block may
// still hold its tail; the next call finds the idle state and returns false.
bool MPEProcessor::renderSegments(float* out, int count) {
    endStraightRun();
    if (!out || count < 0) count = 0;
    const int points = mEnvelope.mCount;
    if (mIndex < 0 || mState == kIdle || points <= 0 || mIndex >= MultiPointEnvelope::kMaxPoints) {
        fill(out, count, 0.0f);
        return false;
    }
    if (mState == kSustaining) {
        fill(out, count, static_cast<float>(mCurrent));
        return true;
    }
    const MultiPointEnvelope& envelope = mEnvelope;
    const double rate = unitRate();
    const MpPoint* segment = mReleaseActive ? &mReleaseSegment : &envelope.mPoints[mIndex];
    double length = segmentLength(rate, mIndex, segment->duration);
    double slope = length > 0.0 ? segment->delta / length : 0.0;
    int written = 0;
    // Samples written when the loop last jumped back in this block; a pass that writes none is
    // shorter than a sample and would spin for ever.
    int writtenAtJump = -1;

    while (written < count) {
        double elapsed = mPosition - mSegmentStart;
        double remaining = length - elapsed;
        if (remaining < 0.0) {
            // A time factor shrank the segment below the time already spent in it.
            endRun(out, written, count);
            return false;
        }
        int left = count - written;
        bool toEnd = remaining <= left;
        int n = left;
        if (toEnd) {
            // Counts the whole sample positions crossed, so fractional lengths do not drift: two
            // segments of 10.5 write 10 and then 11 samples, 21 in all.
            double whole = std::floor(mPosition + remaining) - std::floor(mPosition);
            n = whole <= 0.0 ? 0 : (whole >= left ? left : static_cast<int>(whole));
        }
        float* dest = out + written;
        if (n > 0) {
            if (segment->bend == 0.0 || slope == 0.0) {
                straightRamp(dest, n, mCurrent, slope);
                mCurrent += n * slope;
            } else {
                const double m = std::fabs(segment->bend);
                const double curveScale = m * segment->delta;
                const double linearScale = 1.0 - m;
                const float* table = MultiPointEnvelope::getCurveTable(segment->bend);
                const double step = MultiPointEnvelope::kCurveTableSize / length;
                double p = elapsed / length * MultiPointEnvelope::kCurveTableSize;
                // Written as a negated test so that NaN also becomes 0 before it is turned into an
                // index.
                if (!(p > 0.0)) p = 0.0;
                double linear = slope * elapsed;
                double value = mCurrent;
                for (int k = 0; k < n; k++) {
                    // The position grows by repeated addition and may round up to the table size,
                    // so the index is capped at the last entry.
                    int t = p >= MultiPointEnvelope::kCurveTableSize ? MultiPointEnvelope::kCurveTableSize - 1
                                                                     : static_cast<int>(p);
                    value = segment->level + curveScale * table[t] + linearScale * linear;
                    dest[k] = static_cast<float>(value);
                    p += step;
                    linear += slope;
                }
                mCurrent = value;
            }
            written += n;
        }
        if (!toEnd) {
            mPosition += left;
            // Only a block ending inside a straight segment turns the shortcut on; curves go
            // through the full walk each time.
            mStraightRun = segment->bend == 0.0 || slope == 0.0;
            mStraightLength = length;
            mStraightSlope = slope;
            if (slope == 0.0) holdLevelFor(count);
            break;
        }
        // The segment is finished.
        mPosition = mSegmentStart + length;
        int next = mIndex + 1;
        bool jumped = false;
        // The loop is entered when the run would reach the sustain point, and from then on wraps
        // at the loop end. A releasing run skips this and plays on to the end.
        if (mState == kRunning && (envelope.mFlags & MultiPointEnvelope::kLoop)) {
            if (mInLoop) {
                if (next == envelope.mLoopEnd) {
                    next = envelope.mLoopStart;
                    jumped = true;
                }
            } else if (next >= envelope.mSustain) {
                next = envelope.mLoopStart;
                mInLoop = true;
            }
        }
        mReleaseActive = false;
        // The last point only marks the end: with 4 points, segments 0 to 2 play and reaching
        // index 3 stops the run.
        if (next >= points - 1 || next < 0) {
            endRun(out, written, count);
            return true;
        }
        mSegmentStart = mPosition;
        mIndex = next;
        if (mState != kReleasing && mIndex >= envelope.mSustain) {
            mState = kSustaining;
            mCurrent = envelope.mPoints[mIndex].level;
            fill(out + written, count - written, static_cast<float>(mCurrent));
            return true;
        }
        if (jumped) {
            if (writtenAtJump == written) {
                // A loop shorter than a sample holds its level.
                mState = kSustaining;
                fill(out + written, count - written, static_cast<float>(mCurrent));
                return true;
            }
            writtenAtJump = written;
        }
        segment = &envelope.mPoints[mIndex];
        length = segmentLength(rate, mIndex, segment->duration);
        slope = length > 0.0 ? segment->delta / length : 0.0;
        // Starting from the stored level drops any rounding gathered in the segment before.
        mCurrent = segment->level;
    }
    return true;
}
