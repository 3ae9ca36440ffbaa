/*
 * Describes a crossfade curve by four points: a level up to point 0, a rise to point 1, a plateau
 * to point 2, a fall to point 3 and a level to the end. Points come from a fixed shape, from edits
 * through setPoint, or from a stream or preset, and fillTable turns them into a lookup table. Only
 * pushing edits keep neighbouring positions in order; read and restore take positions as stored,
 * so the table code does not rely on their order.
 */
#include "sampler/editor/XFadeEnvelope.h"

#include "sampler/files/VstFileStream.h"

#include <cmath>
#include <cstdio>

namespace {

struct Shape {
    uint8_t positions[4];
    uint16_t levels[4];
    // Bends the rise from point 0 to 1; curveOut bends the fall from point 2 to 3.
    float curveIn;
    float curveOut;
};

// Shape 5, for example, is silent up to position 20, reaches 32767 at 70, holds it to 74 and is
// back at 0 by 118.
const Shape kShapes[12] = {
    {{0, 0, 0, 127}, {0, 0, 0, 65535}, 0.0f, 0.0f},
    {{0, 0, 0, 127}, {65535, 65535, 65535, 0}, 0.0f, 0.0f},
    {{0, 30, 30, 110}, {32767, 32767, 32767, 0}, 0.0f, 0.1f},
    {{30, 110, 110, 127}, {0, 32767, 32767, 32767}, -0.1f, 0.0f},
    {{0, 30, 30, 70}, {32767, 32767, 32767, 0}, 0.0f, 0.1f},
    {{20, 70, 74, 118}, {0, 32767, 32767, 0}, -0.1f, 0.1f},
    {{60, 118, 118, 127}, {0, 32767, 32767, 32767}, -0.1f, 0.0f},
    {{0, 20, 20, 60}, {32767, 32767, 32767, 0}, 0.0f, 0.1f},
    {{20, 50, 58, 90}, {0, 32767, 32767, 0}, -0.1f, 0.1f},
    {{50, 88, 88, 123}, {0, 32767, 32767, 0}, -0.1f, 0.1f},
    {{80, 118, 118, 127}, {0, 32767, 32767, 32767}, -0.1f, 0.0f},
    {{0, 0, 0, 127}, {0, 0, 0, 65535}, 0.0f, 0.4f},
};

int clampInt(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

} // namespace

XFadeEnvelope::XFadeEnvelope(int pointCount) : mPointCount(clampInt(pointCount, 1, kMaxPoints)) {
    // Fills all the points whatever the count, so those past mPointCount hold defined values too.
    setShape(0);
}

XFadeEnvelope::~XFadeEnvelope() = default;

// The point count stays this object's own: an envelope of two points takes the first two of a
// longer one and keeps the rest of its arrays.
XFadeEnvelope& XFadeEnvelope::operator=(const XFadeEnvelope& other) {
    for (int i = 0; i < mPointCount; i++) {
        mPositions[i] = other.mPositions[i];
        mLevels[i] = other.mLevels[i];
    }
    mCurveIn = other.mCurveIn;
    mCurveOut = other.mCurveOut;
    return *this;
}

// Points past the count are ignored. The curves are compared exactly, so an envelope with a NaN
// curve does not even equal itself.
bool XFadeEnvelope::operator==(const XFadeEnvelope& other) const {
    if (mPointCount != other.mPointCount || mCurveIn != other.mCurveIn || mCurveOut != other.mCurveOut) return false;
    for (int i = 0; i < mPointCount; i++)
        if (mPositions[i] != other.mPositions[i] || mLevels[i] != other.mLevels[i]) return false;
    return true;
}

const char* XFadeEnvelope::getPresetClassName() const {
    return "XFadeEnvelope";
}

// The limit is the array size and not mPointCount, so unused points can be read as well.
int XFadeEnvelope::getPosition(int index) const {
    return index >= 0 && index < kMaxPoints ? mPositions[index] : 0;
}

int XFadeEnvelope::getLevel(int index) const {
    return index >= 0 && index < kMaxPoints ? mLevels[index] : 0;
}

void XFadeEnvelope::setShape(int shape) {
    // Numbers outside 0 .. 10 all select the last row: -1, 11 and 99 give the same shape.
    const Shape& s = kShapes[shape >= 0 && shape <= 10 ? shape : 11];
    for (int i = 0; i < kMaxPoints; i++) {
        mPositions[i] = s.positions[i];
        mLevels[i] = s.levels[i];
    }
    mCurveIn = s.curveIn;
    mCurveOut = s.curveOut;
}

void XFadeEnvelope::setPoint(int index, int position, int level, bool push) {
    if (index < 0 || index >= mPointCount) return;
    position = clampInt(position, 0, kMaxPosition);
    // This point moves first, so pushes always travel away from it and end.
    mPositions[index] = static_cast<uint8_t>(position);
    // A negative level means keep the present one; pushed neighbours are moved that way.
    if (level >= 0) mLevels[index] = static_cast<uint16_t>(clampInt(level, 0, kMaxLevel));
    if (!push) return;
    // With shape 5, moving point 1 to 80 at level 20000 pushes point 2 from 74 to 80. Point 3 at
    // 118 is not reached, so the positions become 20, 80, 80, 118.
    if (index < mPointCount - 1 && position > mPositions[index + 1]) setPoint(index + 1, position, -1, true);
    // Points 1 and 2 bound the plateau, so a level given to one is copied to the other. This
    // happens only with push.
    if (level >= 0) {
        if (index == 1 && mPointCount > 2)
            mLevels[2] = mLevels[1];
        else if (index == 2)
            mLevels[1] = mLevels[2];
    }
    // The same towards the start: point 2 moved from 74 to 60 takes point 1 along from 70 to 60.
    if (index > 0 && position < mPositions[index - 1]) setPoint(index - 1, position, -1, true);
}

int XFadeEnvelope::curveValue(bool fadeIn, float t) const {
    const double c = fadeIn ? mCurveIn : mCurveOut;
    const double from = mLevels[fadeIn ? 0 : 2];
    const double to = mLevels[fadeIn ? 1 : 3];
    double x = t;
    if (!(x >= 0.0)) // also a NaN
        x = 0.0;
    else if (x > 1.0)
        x = 1.0;
    // A curve of 0 gives a straight line. At x = 0.5, 0.1 gives 0.5^1.4, about 0.38, a slow start;
    // -0.1 mirrors it to about 0.62, a fast one.
    double s = c > 0.0 ? std::pow(x, 4.0 * c + 1.0) : 1.0 - std::pow(1.0 - x, 1.0 - 4.0 * c);
    if (!(s >= 0.0)) // a NaN curve value from a file
        s = 0.0;
    else if (s > 1.0)
        s = 1.0;
    // Adding 0.5 rounds to nearest, as the sum is never negative. With s held in 0 .. 1, the
    // result stays between the two levels.
    return static_cast<int>(from + (to - from) * s + 0.5);
}

template <typename T> void XFadeEnvelope::fillTable(T* values, int shift) const {
    // Stored positions are at most 127, but the writes are bounded here as well: the fill walks
    // positions that are not in order for curves read from outside.
    auto put = [&](int index, int level) {
        if (index >= 0 && index < kTableSize) values[index] = static_cast<T>(level >> shift);
    };
    const int p0 = mPositions[0], p1 = mPositions[1], p2 = mPositions[2], p3 = mPositions[3];
    for (int i = 0; i <= p0 && i < kTableSize; i++)
        put(i, mLevels[0]);
    if (p1 != p0) {
        // A rise of one step is handled apart because n - 1 would be 0 in the division below.
        if (p1 == p0 + 1) {
            put(p1, mLevels[1]);
        } else {
            // The rise fills p0 .. p1 - 1 and reaches its full level on the last of these: from 20
            // to 70, n is 50 and k = 49 writes entry 69 with t = 1. If p1 lies below p0, n is
            // negative and nothing is written.
            const int n = p1 - p0;
            for (int k = 0; k < n; k++)
                put(p0 + k, curveValue(true, static_cast<float>(k) / static_cast<float>(n - 1)));
        }
    }
    for (int i = p1; i <= p2 && i < kTableSize; i++)
        put(i, mLevels[1]);
    // With p2 and p3 equal there is no fall, and the last loop overwrites that shared entry with
    // the end level.
    if (p3 != p2) {
        if (p3 == p2 + 1) {
            put(p3, mLevels[3]);
        } else {
            const int n = p3 - p2;
            for (int j = 0; j < n; j++)
                put(p2 + j, curveValue(false, static_cast<float>(j) / static_cast<float>(n - 1)));
        }
    }
    for (int i = p3; i < kTableSize; i++)
        put(i, mLevels[3]);
}

void XFadeEnvelope::toTable16(uint16_t values[kTableSize]) const {
    fillTable(values, 0);
}

void XFadeEnvelope::toTable8(uint8_t values[kTableSize]) const {
    // Dropping nine bits brings 65535 to 127 and 32767 to 63, so the bytes stay within 0 .. 127.
    fillTable(values, 9);
}

// The point count is not stored, so the reading envelope must have the same one. Four points take
// 4 + 4 * 3 + 8 = 24 bytes.
bool XFadeEnvelope::write(VstFileStream& stream) const {
    bool ok = stream.writeInt32(1);
    for (int i = 0; i < mPointCount; i++) {
        // The write stands before "&& ok", so later fields are still written after a failure while
        // the result remains false.
        ok = stream.writeUInt8(mPositions[i]) && ok;
        ok = stream.writeUInt16(mLevels[i]) && ok;
    }
    ok = stream.writeFloat(mCurveIn) && ok;
    ok = stream.writeFloat(mCurveOut) && ok;
    return ok;
}

bool XFadeEnvelope::read(VstFileStream& stream) {
    int32_t count = 0;
    if (!stream.readInt32(count)) return false;
    // Everything is read into locals first; a stream that ends early leaves the envelope as it
    // was.
    uint8_t positions[kMaxPoints];
    uint16_t levels[kMaxPoints];
    for (int i = 0; i < mPointCount; i++)
        if (!stream.readUInt8(positions[i]) || !stream.readUInt16(levels[i])) return false;
    float curveIn = 0.0f;
    float curveOut = 0.0f;
    if (!stream.readFloat(curveIn) || !stream.readFloat(curveOut)) return false;
    for (int i = 0; i < mPointCount; i++) {
        // A stored byte can be as high as 255, so it is limited here before it can serve as a
        // table position.
        mPositions[i] = positions[i] > kMaxPosition ? kMaxPosition : positions[i];
        mLevels[i] = levels[i];
    }
    mCurveIn = curveIn;
    mCurveOut = curveOut;
    return true;
}

void XFadeEnvelope::storeAs(IPresetStoreCallback* callback, const char* name, int index) const {
    if (!callback || !name) return;
    static const char* const kNames[11] = {"idx", "x0", "y0", "x1",      "y1",      "x2",
                                           "y2",  "x3", "y3", "curveIn", "curveOut"};
    char texts[11][kNumberTextSize];
    formatInt(texts[0], kNumberTextSize, index);
    for (int i = 0; i < kMaxPoints; i++) {
        // The text order must match kNames: point 2 fills texts 5 and 6, which are "x2" and "y2".
        formatInt(texts[1 + 2 * i], kNumberTextSize, mPositions[i]);
        formatInt(texts[2 + 2 * i], kNumberTextSize, mLevels[i]);
    }
    formatDouble(texts[9], kNumberTextSize, mCurveIn);
    formatDouble(texts[10], kNumberTextSize, mCurveOut);
    // These pointers refer to the local texts and are valid only during the writeElement call.
    const char* values[11];
    for (int i = 0; i < 11; i++)
        values[i] = texts[i];
    callback->writeElement(name, 11, kNames, values);
}

bool XFadeEnvelope::store(IPresetStoreCallback* callback) {
    storeAs(callback, getPresetClassName(), 0);
    return true;
}

bool XFadeEnvelope::restore(IPresetRestoreCallback* callback) {
    if (!callback) return true;
    char name[16];
    for (int i = 0; i < kMaxPoints; i++) {
        std::snprintf(name, sizeof name, "x%d", i);
        // An absent attribute leaves the point's present value, so a partial preset changes only
        // what it names.
        if (callback->getAttribute(name))
            mPositions[i] = static_cast<uint8_t>(callback->getIntAttribute(name, 0, kMaxPosition));
        std::snprintf(name, sizeof name, "y%d", i);
        if (callback->getAttribute(name))
            mLevels[i] = static_cast<uint16_t>(callback->getIntAttribute(name, 0, kMaxLevel));
    }
    double curve = 0.0;
    // The curve is replaced only when the text parses as a number.
    if (parseDouble(callback->getAttribute("curveIn"), curve)) mCurveIn = static_cast<float>(curve);
    if (parseDouble(callback->getAttribute("curveOut"), curve)) mCurveOut = static_cast<float>(curve);
    return true;
}
