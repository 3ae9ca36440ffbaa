/*
 * Keeps a stream's bytes in a vector whose length is the reserved room, while size marks the end
 * of the written data and never exceeds that length. A growing write may move the block, so a
 * pointer from getData does not survive it.
 */
#include "sampler/plugin/VstMemoryStream.h"

#include <cstring>
#include <new>

VstMemoryStream::VstMemoryStream(int64 growSize) : growSize(growSize > 0 ? growSize : kDefaultGrowSize) {}

VstMemoryStream::VstMemoryStream(const void* data, int64 count) : growSize(kDefaultGrowSize) {
    if (data && count > 0) write(data, count);
    position = 0;
}

VstMemoryStream::~VstMemoryStream() = default;

void VstMemoryStream::reset() {
    bytes.clear();
    size = 0;
    position = 0;
}

int64 VstMemoryStream::seek(int64 offset, int32 mode) {
    // An unknown mode gives base -1 and is refused with the position unchanged.
    const int64 base = mode == 0 ? 0 : mode == 1 ? position : mode == 2 ? size : -1;
    int64 target = 0;
    if (base < 0 || __builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    position = target;
    return position;
}

int64 VstMemoryStream::read(void* buffer, int64 count) {
    if (!buffer || count < 0) return -1;
    // A position past the end reads as 0 bytes, not as an error.
    if (position >= size || count == 0) return 0;
    const int64 n = count < size - position ? count : size - position;
    std::memcpy(buffer, bytes.data() + position, size_t(n));
    position += n;
    return n;
}

int64 VstMemoryStream::write(const void* data, int64 count) {
    if (!data || count < 0) return -1;
    if (count == 0) return 0;
    int64 end = 0;
    if (__builtin_add_overflow(position, count, &end)) return -1;
    if (end > int64(bytes.size())) {
        // Grow by whole steps of the grow size.
        int64 capacity = int64(bytes.size());
        const int64 missing = end - capacity;
        // Rounds up: with a grow size of 100, writing 250 bytes to an empty stream takes 3 steps,
        // 300 bytes.
        const int64 steps = (missing + growSize - 1) / growSize;
        if (steps > (INT64_MAX - capacity) / growSize) return -1;
        capacity += steps * growSize;
        try {
            bytes.resize(size_t(capacity), 0);
        } catch (const std::bad_alloc&) {
            return -1;
        } catch (const std::length_error&) {
            return -1;
        }
    }
    std::memcpy(bytes.data() + position, data, size_t(count));
    position = end;
    if (end > size) size = end;
    return count;
}
