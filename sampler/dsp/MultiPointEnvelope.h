#pragma once

#include "sampler/editor/CPresetObject.h"

#include <cstdint>

class VstFileStream;

// One breakpoint: the segment that starts here lasts duration (in units of 10 s) and bends by
// bend (-1..1, 0 straight, positive towards a slow start).
struct MpPoint {
    double duration = 0.0;
    double level = 0.0;
    double delta = 0.0; // next point's level minus this one; kept by updateDeltas
    double bend = 0.0;
};

// The breakpoint envelope of a zone: up to 32 points with a sustain point, an optional loop before
// it and an optional tempo sync; also a preset kind of the preset files.
class MultiPointEnvelope : public CPresetObject {
public:
    static constexpr int kMaxPoints = 32;
    static constexpr int kCurveTableSize = 4096;
    // The segment into the last point is never shorter.
    static constexpr double kMinDuration = 0.0005;

    enum Flags {
        kSync = 1,    // durations follow the host tempo
        kTriplet = 2, // an editor grid option that only goes with kSync
        kLoop = 4,    // loop between loop start and loop end while the key is held
    };

    explicit MultiPointEnvelope(int maxPoints = kMaxPoints);
    MultiPointEnvelope(const MultiPointEnvelope& other) = default;
    MultiPointEnvelope& operator=(const MultiPointEnvelope& other) = default;
    ~MultiPointEnvelope() override;

    const char* getPresetClassName() const override;
    bool restore(IPresetRestoreCallback* callback) override;
    bool store(IPresetStoreCallback* callback) override;

    // Inserts an empty point (an index outside 0..count appends); returns its index, 0 when full.
    virtual int insertPoint(int index);
    // Removes a point; the last point is never removed.
    virtual void removePoint(int index);
    virtual void setPoint(int index, const MpPoint* point);
    // Point 0 for an index outside 0..count-1.
    virtual const MpPoint& getPoint(int index) const;
    // The point's storage for direct edits (call update afterwards); null outside 0..count-1.
    MpPoint* getPointStorage(int index);
    // The played length: the durations of all points but the last.
    virtual double getTotalDuration() const;
    // Sum of the durations of the first n points.
    virtual double getDuration(int n) const;
    // The byte size of the version 1 binary form.
    virtual int getVersion1Size() const { return 160; }
    // Re-establishes the invariants after an edit.
    virtual void update();
    virtual void updateDeltas();
    // The default envelope: full level at once for 2.5 s, sustain at 1, release in 5 ms.
    void reset();

    virtual bool writeBinary(VstFileStream& stream) const;
    // Either binary form; false for a refused block and for a version 1 block (which is read).
    virtual bool readBinary(VstFileStream& stream);
    virtual bool writeVersion1(VstFileStream& stream) const;
    virtual bool readVersion1(VstFileStream& stream);

    // Copies the points and their settings, not the capacity and the last-level-zero flag.
    virtual void copy(const MultiPointEnvelope& other);
    // Only the curves when both have the same count, else a full copy.
    virtual void copyCurves(const MultiPointEnvelope& other);
    // The copy a player needs: only the points it can reach (those in use and the sustain point),
    // so that a voice's note-on writes a few lines instead of all 32 points.
    void copyPlayed(const MultiPointEnvelope& other);

    virtual void setSustainPoint(int index);
    virtual void setLoopStart(int16_t index);
    virtual void setLoopEnd(int16_t index);
    virtual void setCurve(int index, double curve);
    void setFlags(int flags) { mFlags = flags; }
    void setLastLevelZero(bool state) { mLastLevelZero = state; }

    int getCount() const { return mCount; }
    int getMaxPoints() const { return mMaxPoints; }
    int getSustainPoint() const { return mSustain; }
    int16_t getLoopStart() const { return mLoopStart; }
    int16_t getLoopEnd() const { return mLoopEnd; }
    int getFlags() const { return mFlags; }
    bool isLastLevelZero() const { return mLastLevelZero; }

    // The rise table ((i/4096)^5) for a curve of 0 or more, else its mirror.
    static const float* getCurveTable(double curve);
    static void buildCurveTables();

private:
    // The settings and the first points (at most all of them), then update.
    void copyFirst(const MultiPointEnvelope& other, int points);
    friend class MPEProcessor;

    static int limitLoopPoint(int value, int sustain);

    MpPoint mPoints[kMaxPoints];
    int32_t mSustain = 0;
    int32_t mMaxPoints = kMaxPoints;
    int32_t mCount = 0;
    int16_t mLoopStart = 1;
    int16_t mLoopEnd = 0;
    int32_t mFlags = 0;
    bool mLastLevelZero = true;
};
