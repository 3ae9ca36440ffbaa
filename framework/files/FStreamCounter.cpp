/*
 * Counts bytes without storing them: writes and seeks move a position, and the size follows
 * whenever the position passes it.
 */
#include "framework/files/FStreamCounter.h"

#include <cstdint>

CM_IMPLEMENT_CLASS(FStreamCounter, FStream, 0)

int64 FStreamCounter::write(const void* data, int64 count) {
    // Tested before adding, because a signed sum past INT64_MAX is undefined.
    if (count <= 0 || position > INT64_MAX - count) return 0;
    position += count;
    if (position > size) size = position;
    return count;
}

int64 FStreamCounter::seek(int64 offset, int32 mode) {
    int64 target = 0;
    switch (mode) {
    case 0:
        target = offset;
        break;
    case 1:
        if (__builtin_add_overflow(position, offset, &target)) return -1;
        break;
    case 2:
        // With size 100, an offset of 30 leads to 70.
        if (__builtin_sub_overflow(size, offset, &target)) return -1;
        break;
    default:
        return -1;
    }
    position = target < 0 ? 0 : target;
    if (position > size) size = position;
    return position;
}
