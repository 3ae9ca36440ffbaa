#pragma once

#include "framework/foundation/FTypes.h"

class VstFileStream;

// One loop of a zone: a frame range with a playing mode, a crossfade length and a tuning. A zone
// keeps two sets of a sustain loop and a release loop; its stream plays the active set's loops.
class VstSampleLoop {
public:
    // Modes of a sustain loop; a release loop knows off, 1 (continuous) and 2 (single).
    enum Mode : int32 {
        kModeOff = 0,
        kModeLoopUntilRelease = 1,
        kModeLoopOnce = 2,
        kModePlayUntilEnd = 3,
        kModePlayReverse = 4,
    };
    static constexpr int32 kStreamSize = 48;

    VstSampleLoop() = default;
    VstSampleLoop(const VstSampleLoop& other) = default;
    VstSampleLoop& operator=(const VstSampleLoop& other) = default;
    virtual ~VstSampleLoop();

    bool operator==(const VstSampleLoop& other) const;
    bool operator!=(const VstSampleLoop& other) const { return !(*this == other); }

    // All fields 0.
    virtual void reset();
    virtual int32 getStreamSize() const { return kStreamSize; }
    // The 48-byte record in the stream's byte order; false when a value could not be read, and
    // the loop then stays as it was. Negative (or no-number) start, end and reserved1 and a
    // negative reserved3 read as 0.
    virtual bool read(VstFileStream& stream);
    // False when a value could not be written.
    virtual bool write(VstFileStream& stream) const;

    // Pulls the loop into a sample of the given length as loading does: a start at or beyond
    // frames becomes 0, an end at or beyond frames - 1 becomes frames - 1, an end below the
    // start becomes the start.
    void fitToSample(int64 frames);

    // A counted list as zone chunks hold it: an int16 count, then the records.
    static bool writeList(VstFileStream& stream, const VstSampleLoop* loops, int16 count);
    // Reads the count and min(count, capacity) records into loops, the rest into a scratch loop
    // (a negative count reads nothing); false when the stream ends before the list does.
    static bool readList(VstFileStream& stream, VstSampleLoop* loops, int32 capacity);

    double start = 0.0; // first frame
    double end = 0.0;   // the frame behind the last one
    double tune = 0.0;  // octaves (cents / 1200)
    double reserved1 = 0.0;
    int32 reserved2 = 0;
    int32 reserved3 = 0;
    int32 crossfade = 0; // frames, 0 for none
    int32 mode = kModeOff;
};
