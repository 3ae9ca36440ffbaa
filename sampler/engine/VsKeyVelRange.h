#pragma once

#include "framework/foundation/FTypes.h"

#include <algorithm>

// A key or velocity number kept within 0..127.
inline int32 limitToMidiRange(int64 value) {
    return int32(std::clamp<int64>(value, 0, 127));
}

// A rectangle on the key and velocity plane, both ranges inclusive, as a zone covers them: the
// part channel tests zones for overlap with it, the key-zone editor and the importers move and
// copy ranges with it.
struct VsKeyVelRange {
    int32 loKey = -1;
    int32 hiKey = -1;
    int32 loVel = 0;
    int32 hiVel = 127;

    VsKeyVelRange() = default;
    VsKeyVelRange(int32 lowKey, int32 highKey, int32 lowVelocity, int32 highVelocity)
        : loKey(lowKey), hiKey(highKey), loVel(lowVelocity), hiVel(highVelocity) {}

    // Unchecked.
    void set(int32 lowKey, int32 highKey, int32 lowVelocity, int32 highVelocity);
    void setKey(int32 key) { loKey = hiKey = key; }
    // Mode 0 moves the key range by semitones within 0..127; mode 1 makes it the single next white
    // key above loKey, any other mode the next black key (never beyond 127).
    void transpose(int32 semitones, int32 mode);
    // Both velocities moved, each kept within 0..127.
    void shiftVelocity(int32 amount);
    // At least one key and one velocity in common.
    bool overlaps(const VsKeyVelRange& other) const;
};
