/*
 * Keeps an envelope as a list of points in fixed storage, edits it and carries it to and from
 * binary streams and preset elements. A point holds the duration up to the next point, a level and
 * a bend; its delta, the step to the next level, is derived from the levels by updateDeltas. The
 * sustain and loop positions are indices into the same list, so inserting or removing a point can
 * shift them. The binary readers fill a copy and assign it once the needed fields have arrived,
 * whereas the preset restore builds the envelope in place, one element per call.
 */
#include "sampler/dsp/MultiPointEnvelope.h"

#include "sampler/files/VstFileStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kVersion1Points = 8;
// Goes into the capacity field of a version 2 block; readBinary reads that field only to get past
// it.
constexpr int kStoredCapacity = 32;

struct CurveTables {
    float rise[MultiPointEnvelope::kCurveTableSize];
    float mirrored[MultiPointEnvelope::kCurveTableSize];

    CurveTables() {
        const int n = MultiPointEnvelope::kCurveTableSize;
        for (int i = 0; i < n; i++)
            rise[i] = static_cast<float>(std::pow(static_cast<double>(i) / n, 5.0));
        // The rise turned by half a turn: a slow start and steep end become a steep start and slow
        // end. With n = 4, rise would be 0, 0.001, 0.031, 0.237 and mirrored 0.763, 0.969, 0.999,
        // 1. Dividing by n rather than n - 1 leaves rise just short of 1 and starts mirrored just
        // above 0.
        for (int i = 0; i < n; i++)
            mirrored[i] = 1.0f - rise[n - 1 - i];
    }
};

// Filled once, by the first envelope constructed.
const CurveTables& curveTables() {
    static const CurveTables tables;
    return tables;
}

double clampValue(double value, double low, double high) {
    if (!(value >= low)) // also a NaN
        return low;
    return value > high ? high : value;
}


double restoreValue(IPresetRestoreCallback* callback, const char* name, double low, double high) {
    double value = 0.0;
    CPresetObject::parseDouble(callback->getAttribute(name), value);
    return clampValue(value, low, high);
}

} // namespace

MultiPointEnvelope::MultiPointEnvelope(int maxPoints) {
    // The points live in fixed storage: the capacity never passes it.
    mMaxPoints = maxPoints < 1 ? 1 : (maxPoints > kMaxPoints ? kMaxPoints : maxPoints);
    // Computes the shared tables now, so that a later getCurveTable call only picks one.
    buildCurveTables();
    reset();
}

MultiPointEnvelope::~MultiPointEnvelope() = default;

const char* MultiPointEnvelope::getPresetClassName() const {
    return "MultiPointEnvelope";
}

void MultiPointEnvelope::buildCurveTables() {
    curveTables();
}

const float* MultiPointEnvelope::getCurveTable(double curve) {
    const CurveTables& tables = curveTables();
    // Only the sign of the bend counts here; its size plays no part in the choice.
    return curve >= 0.0 ? tables.rise : tables.mirrored;
}

void MultiPointEnvelope::reset() {
    static const double kDefaults[4][3] = {{0.0, 0.0, -0.5}, {0.25, 1.0, -0.5}, {0.0, 1.0, 0.0}, {0.0, 0.0, 0.5}};
    mCount = 0;
    for (int i = 0; i < 4; i++) {
        int index = insertPoint(-1);
        mPoints[index].duration = kDefaults[i][0];
        mPoints[index].level = kDefaults[i][1];
        mPoints[index].bend = kDefaults[i][2];
    }
    // Assigned after the inserts, because insertPoint moves the sustain index and a loop end equal
    // to it.
    mSustain = 2;
    mLoopStart = 1;
    mLoopEnd = 2;
    // The inserts computed deltas before the levels were filled in; this gives 1, 0 and -1 for the
    // first three points and raises the third's zero duration to kMinDuration.
    update();
}

// A negative index, or one past the end, appends. A full envelope is left unchanged and 0 is
// returned, which is also the index of a valid insertion at the front.
int MultiPointEnvelope::insertPoint(int index) {
    if (mCount >= mMaxPoints) return 0;
    if (index < 0 || index > mCount) index = mCount;
    for (int i = mCount; i > index; i--)
        mPoints[i] = mPoints[i - 1];
    mPoints[index] = MpPoint();
    mCount++;
    // The sustain stays with its point when that point moves up, and a loop end on the same point
    // goes along. With both at 2, an insertion at 1 makes both 3, while an insertion at 3 leaves
    // them.
    if (mSustain >= index && mSustain < kMaxPoints - 1) {
        if (mLoopEnd == mSustain) mLoopEnd++;
        mSustain++;
    }
    // Not update(): that would raise the duration of the point before the last while points are
    // still being appended one by one.
    updateDeltas();
    return index;
}

void MultiPointEnvelope::removePoint(int index) {
    // The last point cannot be removed, so an envelope never becomes empty this way.
    if (index < 0 || index >= mCount - 1) return;
    for (int i = index; i < mCount - 1; i++)
        mPoints[i] = mPoints[i + 1];
    mPoints[mCount - 1] = MpPoint();
    mCount--;
    // The sustain index names a point: it never goes below the first.
    if (index <= mSustain && mSustain > 0) {
        // Compared before the sustain moves, or the two would no longer match. Removing the
        // sustain point itself hands the role to the point before it: from 2 to 1.
        if (mLoopEnd == mSustain) mLoopEnd--;
        mSustain--;
    }
    update();
}

void MultiPointEnvelope::setPoint(int index, const MpPoint* point) {
    if (!point || index < 0 || index >= mCount) return;
    mPoints[index] = *point;
    update();
}

// An index out of range answers the first point, so the reference always refers to real storage.
const MpPoint& MultiPointEnvelope::getPoint(int index) const {
    if (index < 0 || index >= mCount) return mPoints[0];
    return mPoints[index];
}

// Writing through the pointer bypasses update(), so the deltas keep their old values until that is
// called.
MpPoint* MultiPointEnvelope::getPointStorage(int index) {
    if (index < 0 || index >= mCount) return nullptr;
    return &mPoints[index];
}

double MultiPointEnvelope::getTotalDuration() const {
    // The last point's duration is left out, as no segment follows it. An empty envelope passes -1
    // and gets 0.
    return getDuration(mCount - 1);
}

// The time at which point n is reached: the sum of the durations before it. With the default
// points, n = 2 gives 0 + 0.25.
double MultiPointEnvelope::getDuration(int n) const {
    if (n > mCount) n = mCount;
    double sum = 0.0;
    for (int i = 0; i < n; i++)
        sum += mPoints[i].duration;
    return sum;
}

void MultiPointEnvelope::update() {
    if (mCount < 2) return;
    // Has to come before the deltas, since the step into the last point depends on this level.
    if (mLastLevelZero) mPoints[mCount - 1].level = 0.0;
    MpPoint& beforeLast = mPoints[mCount - 2];
    // Written as a negated comparison so that a NaN duration is replaced too.
    if (!(beforeLast.duration >= kMinDuration)) beforeLast.duration = kMinDuration;
    updateDeltas();
}

void MultiPointEnvelope::updateDeltas() {
    // The last point has no successor; its delta is left as it was.
    for (int i = 0; i < mCount - 1; i++)
        mPoints[i].delta = mPoints[i + 1].level - mPoints[i].level;
}

void MultiPointEnvelope::copy(const MultiPointEnvelope& other) {
    copyFirst(other, kMaxPoints);
}

void MultiPointEnvelope::copyPlayed(const MultiPointEnvelope& other) {
    // The sustain index may lie beyond the count, as setSustainPoint allows any place in the
    // storage. With 3 points and sustain 5, six points are copied; with 4 points and sustain 2,
    // four.
    copyFirst(other, std::max(other.mCount, other.mSustain + 1));
}

// The capacity and mLastLevelZero remain this envelope's own, so the update at the end may zero a
// last level that the source keeps. Points past the copied ones stay as they were.
void MultiPointEnvelope::copyFirst(const MultiPointEnvelope& other, int points) {
    if (&other != this) {
        mCount = other.mCount;
        mSustain = other.mSustain;
        mLoopStart = other.mLoopStart;
        mLoopEnd = other.mLoopEnd;
        mFlags = other.mFlags;
        const int n = std::clamp(points, 0, int(kMaxPoints));
        std::copy(other.mPoints, other.mPoints + n, mPoints);
    }
    update();
}

void MultiPointEnvelope::copyCurves(const MultiPointEnvelope& other) {
    // Bends can be matched point by point only between equal counts; otherwise the whole envelope
    // is taken over.
    if (other.mCount != mCount) {
        copy(other);
        return;
    }
    for (int i = 0; i < mCount; i++)
        mPoints[i].bend = other.mPoints[i].bend;
    update();
}

void MultiPointEnvelope::setSustainPoint(int index) {
    // Kept within the point storage: the processor reads the sustain point.
    mSustain = index < 0 ? 0 : (index >= kMaxPoints ? kMaxPoints - 1 : index);
}

// Limits to 1 .. sustain: with sustain 3, a value of 0 becomes 1, 2 stays and 9 becomes 3. The
// setters use the sustain of the moment, so set the sustain before the loop points.
int MultiPointEnvelope::limitLoopPoint(int value, int sustain) {
    if (value <= 0) return 1;
    return value < sustain ? value : sustain;
}

void MultiPointEnvelope::setLoopStart(int16_t index) {
    mLoopStart = static_cast<int16_t>(limitLoopPoint(index, mSustain));
}

void MultiPointEnvelope::setLoopEnd(int16_t index) {
    mLoopEnd = static_cast<int16_t>(limitLoopPoint(index, mSustain));
}

// Accepts any place in the storage, even beyond the count. Deltas depend on levels alone and need
// no renewal.
void MultiPointEnvelope::setCurve(int index, double curve) {
    if (index < 0 || index >= kMaxPoints) return;
    mPoints[index].bend = curve;
}

// The field order is a contract with readBinary. Deltas are not written, as the reader derives
// them again.
bool MultiPointEnvelope::writeBinary(VstFileStream& stream) const {
    stream.writeInt32(2);
    stream.writeInt32(kStoredCapacity);
    stream.writeInt32(mCount);
    for (int i = 0; i < mCount; i++) {
        stream.writeDouble(mPoints[i].duration);
        stream.writeDouble(mPoints[i].level);
        stream.writeDouble(mPoints[i].bend);
    }
    stream.writeInt32(mSustain);
    stream.writeInt32(mFlags);
    stream.writeInt16(mLoopStart);
    stream.writeInt16(mLoopEnd);
    stream.writeInt32(-1);
    return true;
}

bool MultiPointEnvelope::readBinary(VstFileStream& stream) {
    int32_t version = 0;
    if (!stream.readInt32(version) || version < 0) return false;
    if (version < 2) {
        // Steps back over the version number, which readVersion1 reads again itself.
        stream.seek(-4, 1);
        readVersion1(stream);
        return false;
    }
    // Read into a copy: a block that ends early or holds an impossible count changes nothing.
    MultiPointEnvelope read(*this);
    int32_t capacity = 0;
    int32_t stored = 0;
    if (!stream.readInt32(capacity) || !stream.readInt32(stored) || stored < 0) return false;
    read.mCount = stored < mMaxPoints ? stored : mMaxPoints;
    // Points beyond the capacity are still read, then dropped, so that the stream stands at the
    // sustain field afterwards. With room for 8 and 10 stored, the last two are passed over.
    for (int32_t i = 0; i < stored; i++) {
        double values[3];
        for (double& value : values)
            if (!stream.readDouble(value)) return false;
        if (i < read.mCount) {
            read.mPoints[i].duration = values[0];
            read.mPoints[i].level = values[1];
            read.mPoints[i].bend = values[2];
        }
    }
    int32_t sustain = 0;
    int32_t flags = 0;
    int16_t loopStart = 0;
    int16_t loopEnd = 0;
    if (!stream.readInt32(sustain) || !stream.readInt32(flags) || !stream.readInt16(loopStart) ||
        !stream.readInt16(loopEnd))
        return false;
    int32_t endMark = 0;
    // The result is not checked: a block that ends right before the mark still loads.
    stream.readInt32(endMark);
    // Settled before the loop points, which are limited against it.
    read.mSustain = sustain >= mMaxPoints || sustain < 0 ? 2 : sustain;
    read.mFlags = flags;
    read.mLoopStart = static_cast<int16_t>(limitLoopPoint(loopStart, read.mSustain));
    read.mLoopEnd = static_cast<int16_t>(limitLoopPoint(loopEnd, read.mSustain));
    read.update();
    *this = read;
    return true;
}

bool MultiPointEnvelope::writeVersion1(VstFileStream& stream) const {
    bool ok = stream.writeInt32(1);
    // The write stands left of && so that it is carried out even after an earlier one has failed.
    ok = stream.writeInt32(mCount) && ok;
    ok = stream.writeInt32(mMaxPoints) && ok;
    ok = stream.writeInt32(kVersion1Points) && ok;
    // Eight points are written whatever the count, which gives the block a fixed length. Bends
    // have no place in it.
    for (int i = 0; i < kVersion1Points; i++) {
        ok = stream.writeDouble(mPoints[i].duration) && ok;
        ok = stream.writeDouble(mPoints[i].level) && ok;
    }
    ok = stream.writeInt32(mSustain) && ok;
    for (int i = 0; i < 3; i++)
        ok = stream.writeInt32(0) && ok;
    return ok;
}

bool MultiPointEnvelope::readVersion1(VstFileStream& stream) {
    // Bends, flags and loop points are absent from this format, so the copy hands on the
    // envelope's present ones.
    MultiPointEnvelope read(*this);
    int32_t version = 0;
    int32_t count = 0;
    int32_t maxPoints = 0;
    int32_t stored = 0;
    if (!stream.readInt32(version) || !stream.readInt32(count) || !stream.readInt32(maxPoints) ||
        !stream.readInt32(stored) || count < 0 || stored < 0)
        return false;
    read.mCount = count > kVersion1Points ? kVersion1Points : count;
    read.mMaxPoints = kMaxPoints;
    for (int32_t i = 0; i < stored; i++) {
        double duration = 0.0;
        double level = 0.0;
        if (!stream.readDouble(duration) || !stream.readDouble(level)) return false;
        if (i < kMaxPoints) {
            read.mPoints[i].duration = duration;
            read.mPoints[i].level = level;
        }
    }
    int32_t sustain = 0;
    if (!stream.readInt32(sustain)) return false;
    for (int i = 0; i < 3; i++) {
        int32_t unused = 0;
        stream.readInt32(unused);
    }
    // An impossible sustain falls back to the first point here, whereas version 2 falls back to
    // index 2.
    read.mSustain = sustain > kMaxPoints - 1 || sustain < 0 ? 0 : sustain;
    read.update();
    *this = read;
    return true;
}

bool MultiPointEnvelope::store(IPresetStoreCallback* callback) {
    if (!callback) return false;
    static const char* const kPointNames[3] = {"duration", "level", "bend"};
    char texts[3][kNumberTextSize];
    for (int i = 0; i < mCount; i++) {
        formatDouble(texts[0], kNumberTextSize, mPoints[i].duration);
        formatDouble(texts[1], kNumberTextSize, mPoints[i].level);
        formatDouble(texts[2], kNumberTextSize, mPoints[i].bend);
        const char* values[3] = {texts[0], texts[1], texts[2]};
        // The element's name alone marks the sustain point; no index is written.
        callback->writeElement(i == mSustain ? "Sustain" : "MpPoint", 3, kPointNames, values);
    }
    // Sync, triplet and loop together give "synctloop", nine characters and the terminator, which
    // fits.
    char mode[16] = "";
    if (mFlags & kSync) std::strcat(mode, "sync");
    if (mFlags & kTriplet) std::strcat(mode, "t");
    if (mFlags & kLoop) std::strcat(mode, "loop");
    static const char* const kParamNames[3] = {"mode", "loopS", "loopE"};
    formatInt(texts[1], kNumberTextSize, mLoopStart);
    formatInt(texts[2], kNumberTextSize, mLoopEnd);
    const char* values[3] = {mode, texts[1], texts[2]};
    // Written after the points, because restore limits the loop points against the sustain found
    // by then.
    callback->writeElement("Params", 3, kParamNames, values);
    return true;
}

bool MultiPointEnvelope::restore(IPresetRestoreCallback* callback) {
    if (!callback) return true;
    // Called once per element; the first one clears what the envelope held before.
    if (callback->getElementIndex() == 0) {
        mCount = 0;
        mSustain = 0;
        mLoopStart = 1;
        mLoopEnd = 0;
        mFlags = 0;
    }
    const char* name = callback->getElementName();
    if (!name) return true;
    bool sustain = std::strcmp(name, "Sustain") == 0;
    if (sustain || std::strcmp(name, "MpPoint") == 0) {
        int index = insertPoint(-1);
        MpPoint& point = mPoints[index];
        point.duration = restoreValue(callback, "duration", 0.0, 1.0);
        point.level = restoreValue(callback, "level", 0.0, 1.0);
        point.bend = restoreValue(callback, "bend", -1.0, 1.0);
        if (sustain) {
            mSustain = index;
            if (mLoopEnd == 0) mLoopEnd = static_cast<int16_t>(index);
        }
    } else if (std::strcmp(name, "Params") == 0) {
        // Loop points from a file are held to what the setters allow: the processor jumps to them.
        int16_t limit = INT16_MAX;
        int loopStart = callback->getIntAttribute("loopS", -limit, limit);
        int loopEnd = callback->getIntAttribute("loopE", -limit, limit);
        mLoopStart = static_cast<int16_t>(limitLoopPoint(loopStart, mSustain));
        mLoopEnd = static_cast<int16_t>(limitLoopPoint(loopEnd, mSustain));
        const char* mode = callback->getAttribute("mode");
        if (mode) {
            if (std::strstr(mode, "sync")) mFlags |= kSync;
            // Neither "sync" nor "loop" contains a t, so the single letter is enough. A triplet
            // also switches sync on, even if the text holds only "t".
            if (std::strchr(mode, 't')) mFlags |= kSync | kTriplet;
            if (std::strstr(mode, "loop")) mFlags |= kLoop;
        }
    }
    return true;
}
