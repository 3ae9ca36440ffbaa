#pragma once

#include "sampler/editor/CPresetObject.h"

#include <cstdint>

class VstFileStream;

// The crossfade curve of a zone over the 128 values of a MIDI key, velocity or controller: a
// fade-in from point 0 to point 1, a plateau to point 2 and a fade-out to point 3, the fades bent
// by "curveIn" and "curveOut". Zones play it from a table of 128 levels.
class XFadeEnvelope : public CPresetObject {
public:
    static constexpr int kMaxPoints = 4;
    static constexpr int kTableSize = 128;
    static constexpr int kMaxPosition = 127;
    static constexpr int kMaxLevel = 65535;

    // A curve of 1..4 points in preset shape 0.
    explicit XFadeEnvelope(int pointCount = kMaxPoints);
    // Copies every field, the point count included.
    XFadeEnvelope(const XFadeEnvelope& other) = default;
    // Takes as many points as this curve's own point count, and both curve values.
    XFadeEnvelope& operator=(const XFadeEnvelope& other);
    bool operator==(const XFadeEnvelope& other) const;
    bool operator!=(const XFadeEnvelope& other) const { return !(*this == other); }
    ~XFadeEnvelope() override;

    const char* getPresetClassName() const override;
    bool restore(IPresetRestoreCallback* callback) override;
    bool store(IPresetStoreCallback* callback) override;
    // Sets a point (a level below 0 keeps the level); with push the neighbours make way and the
    // plateau stays flat.
    virtual void setPoint(int index, int position, int level, bool push);
    // The stream form of the zone chunk.
    virtual bool write(VstFileStream& stream) const;
    // False (nothing changed) when the block ends early.
    virtual bool read(VstFileStream& stream);

    // The XML form under another element name, with an index.
    void storeAs(IPresetStoreCallback* callback, const char* name, int index) const;
    // One of the preset shapes 0..10; any other value gives shape 11.
    void setShape(int shape);
    // The level of the fade-in (or fade-out) at t in 0..1.
    int curveValue(bool fadeIn, float t) const;
    void toTable16(uint16_t values[kTableSize]) const;
    // Levels / 512 (0..127).
    void toTable8(uint8_t values[kTableSize]) const;

    int getPointCount() const { return mPointCount; }
    int getPosition(int index) const;
    int getLevel(int index) const;
    float getCurveIn() const { return mCurveIn; }
    float getCurveOut() const { return mCurveOut; }
    void setCurveIn(float curve) { mCurveIn = curve; }
    void setCurveOut(float curve) { mCurveOut = curve; }

private:
    template <typename T> void fillTable(T* values, int shift) const;

    uint8_t mPositions[kMaxPoints] = {0, 0, 0, kMaxPosition};
    uint16_t mLevels[kMaxPoints] = {0, 0, 0, kMaxLevel};
    float mCurveIn = 0.0f;
    float mCurveOut = 0.0f;
    int32_t mPointCount = kMaxPoints;
};
