/*
 * Moves a key and velocity rectangle in place and tests two for overlap.
 */
#include "sampler/engine/VsKeyVelRange.h"

#include <algorithm>

void VsKeyVelRange::set(int32 lowKey, int32 highKey, int32 lowVelocity, int32 highVelocity) {
    loKey = lowKey;
    hiKey = highKey;
    loVel = lowVelocity;
    hiVel = highVelocity;
}

void VsKeyVelRange::transpose(int32 semitones, int32 mode) {
    if (mode == 0) {
        // Added in int64 so a large shift cannot overflow before the clamp.
        loKey = limitToMidiRange(int64(loKey) + semitones);
        hiKey = limitToMidiRange(int64(hiKey) + semitones);
        return;
    }
    // Key 64 gives 4, so mode 1 steps by 1 to 65.
    const int32 r = loKey % 12;
    int32 step = 2;
    if (mode == 1 && (r == 4 || r == 11)) step = 1; // E to F, B to C
    if (mode != 1 && (r == 3 || r == 10)) step = 3; // D sharp to F sharp, A sharp to C sharp
    loKey = hiKey = int32(std::min<int64>(int64(loKey) + step, 127));
}

void VsKeyVelRange::shiftVelocity(int32 amount) {
    // Clamping can narrow the range for good: 100..127 moved by 40 becomes 127..127.
    loVel = limitToMidiRange(int64(loVel) + amount);
    hiVel = limitToMidiRange(int64(hiVel) + amount);
}

bool VsKeyVelRange::overlaps(const VsKeyVelRange& other) const {
    // Touching limits count: 0..60 and 60..72 share key 60.
    return std::max(loKey, other.loKey) <= std::min(hiKey, other.hiKey) &&
           std::max(loVel, other.loVel) <= std::min(hiVel, other.hiVel);
}
