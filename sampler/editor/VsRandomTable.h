#pragma once

#include "framework/foundation/FTypes.h"

// A read position over one process-wide table of random values in -1..1 and its smoothed
// companion. The tables are filled once, at the first construction, so that reading them never
// allocates or waits; a position reads downwards from the last entry and turns round at each end.
class VsRandomTable {
public:
    static constexpr int32 kSize = 16384;

    VsRandomTable();

    // The next raw value, then the position moves on.
    float getNext();
    // The next smoothed value, then the position moves on.
    float getNextSmoothed();
    // Back to the first entry read by a new position.
    void rewind();
    // The table index the next read takes.
    int32 getIndex() const { return backwards ? kSize - 1 - counter : counter; }

    static const float* getTable();
    static const float* getSmoothedTable();

private:
    void advance();

    const float* raw;
    const float* smoothed;
    // Counts down from the last entry; on every other pass the index runs the other way.
    int32 counter = kSize - 1;
    bool backwards = false;
};
