/*
 * Keeps one block from the C allocator together with its size and write position, with setSize
 * doing the allocating and resizing. Appends first make room, then check that the room is really
 * there, and store last, so a failed allocation shows as false. Two rules hold between calls: the
 * size is 0 exactly when there is no block, and the fill size does not exceed the size. Sums of
 * sizes are worked out in 64 bits and held to the 32-bit limit before they reach setSize.
 */
#include "framework/attributes/FTypesBuffer.h"

#include "framework/foundation/FTypesString.h"

#include <cstdlib>
#include <cstring>

namespace FTypes {

namespace {

constexpr uint64 kMaxSize = 0xFFFFFFFFu;

// Per thread, so that buffers used on different threads never race on it.
thread_local uint8 spareByte = 0;

} // namespace

Buffer::Buffer(uint32 n) {
    setSize(n);
}

Buffer::Buffer(uint32 n, uint8 value) {
    setSize(n);
    fill(value);
}

Buffer::Buffer(const void* data, uint32 n) {
    setSize(n);
    if (memory) {
        if (data)
            std::memcpy(memory, data, size);
        else
            std::memset(memory, 0, size);
    }
}

Buffer::Buffer(const Buffer& other) : delta(other.delta) {
    setSize(other.size);
    // The fill size is taken over only along with the bytes; after a failed allocation the new
    // buffer is empty with fill size 0.
    if (memory && size == other.size) {
        std::memcpy(memory, other.memory, size);
        fillSize = other.fillSize;
    }
}

Buffer& Buffer::operator=(const Buffer& other) {
    if (this == &other) return *this;
    setSize(other.size);
    delta = other.delta;
    if (memory && size == other.size) {
        std::memcpy(memory, other.memory, size);
        fillSize = other.fillSize;
    } else {
        fillSize = 0;
    }
    return *this;
}

Buffer::~Buffer() {
    std::free(memory);
}

void Buffer::setSize(uint32 n) {
    if (n == size) return;
    if (!memory) {
        memory = n ? static_cast<uint8*>(std::malloc(n)) : nullptr;
    } else if (n == 0) {
        std::free(memory);
        memory = nullptr;
    } else {
        auto* grown = static_cast<uint8*>(std::realloc(memory, n));
        if (!grown) {
            // Some allocators refuse to resize in place yet still have a fresh block.
            grown = static_cast<uint8*>(std::malloc(n));
            if (grown) std::memcpy(grown, memory, size < n ? size : n);
            // A failed realloc leaves the old block allocated, so it is freed here whether or not
            // the second try gave a new one.
            std::free(memory);
        }
        memory = grown;
    }
    // Without a block the size drops to 0, which is how callers recognise a failed allocation; the
    // fill size follows it down.
    size = memory ? n : 0;
    if (fillSize > size) fillSize = size;
}

void Buffer::grow(uint32 n) {
    if (n > size) setSize(n);
}

void Buffer::setSizeAndFill(uint32 n, uint8 value, bool wholeBlock) {
    uint32 oldSize = size;
    setSize(n);
    if (!memory) return;
    if (wholeBlock)
        std::memset(memory, value, size);
    else if (size > oldSize)
        std::memset(memory + oldSize, value, size - oldSize);
}

bool Buffer::setFillSize(uint32 n) {
    if (n > size) return false;
    fillSize = n;
    return true;
}

void Buffer::fill(uint8 value) {
    if (memory) std::memset(memory, value, size);
}

void Buffer::fillRest(uint8 value) {
    if (memory && fillSize < size) std::memset(memory + fillSize, value, size - fillSize);
}

void Buffer::append(const void* data, uint32 count) {
    if (count) std::memcpy(memory + fillSize, data, count);
    fillSize += count;
}

bool Buffer::put(const void* data, uint32 count) {
    if (!data) return false;
    uint64 end = uint64(fillSize) + count;
    if (end > kMaxSize) return false;
    if (end > size) {
        // Room for the whole count plus delta is added to the present size: an empty buffer with
        // delta 4096 that takes 10 bytes grows to 4106. Near the limit the block is capped at
        // kMaxSize.
        int64 wanted = int64(size) + int64(count) + delta;
        uint64 target = wanted > int64(end) ? uint64(wanted) : end;
        setSize(uint32(target > kMaxSize ? kMaxSize : target));
    }
    // setSize may have lost the block, so end is compared with the size there is now.
    if (!memory || end > size) return false;
    append(data, count);
    return true;
}

bool Buffer::put(uint8 value) {
    if (fillSize >= size) {
        int64 wanted = int64(size) + (delta > 0 ? delta : 1);
        setSize(uint32(uint64(wanted) > kMaxSize ? kMaxSize : uint64(wanted)));
    }
    if (!memory || fillSize >= size) return false;
    memory[fillSize++] = value;
    return true;
}

bool Buffer::put(const char* text) {
    if (!text) return false;
    size_t length = std::strlen(text);
    if (length > kMaxSize) return false;
    return put(text, uint32(length));
}

bool Buffer::put(const String& text) {
    const char* chars = text.str();
    size_t length = std::strlen(chars);
    // The test is >= because the terminator adds one more byte, and length + 1 must still fit 32
    // bits.
    if (length >= kMaxSize) return false;
    return put(chars, uint32(length + 1));
}

bool Buffer::prependSpace(uint32 count, bool zero) {
    uint64 target = uint64(size) + count;
    if (target > kMaxSize) return false;
    uint32 oldSize = size;
    setSize(uint32(target));
    if (!memory || size != target) return false;
    // Size 10, fill size 4 and count 2 give size 12 and fill size 6, with old bytes 0 to 9 now at
    // 2 to 11. The ranges can overlap, hence memmove.
    std::memmove(memory + count, memory, oldSize);
    if (zero) std::memset(memory, 0, count);
    fillSize += count;
    return true;
}

bool Buffer::prepend(uint8 value) {
    if (!prependSpace(1, false)) return false;
    memory[0] = value;
    return true;
}

bool Buffer::prepend(const char* text) {
    if (!text || !*text) return false;
    size_t length = std::strlen(text);
    if (length > kMaxSize || !prependSpace(uint32(length), false)) return false;
    std::memcpy(memory, text, length);
    return true;
}

uint8* Buffer::at(uint32 index) const {
    if (memory && index < size) return memory + index;
    spareByte = 0;
    return &spareByte;
}

bool Buffer::copyWithin(uint32 from, uint32 to, uint32 count) {
    // The sum is taken in 64 bits so that a large from cannot wrap round and pass the test.
    if (count == 0 || uint64(from) + count > size) return false;
    uint64 end = uint64(to) + count;
    if (end > kMaxSize) return false;
    if (end > size) {
        setSize(uint32(end));
        if (!memory || size != end) return false;
    }
    std::memmove(memory + to, memory + from, count);
    return true;
}

void Buffer::take(Buffer& other) {
    if (this == &other) return;
    std::free(memory);
    memory = other.memory;
    size = other.size;
    // The delta is not taken over; each buffer keeps its own.
    fillSize = other.fillSize;
    other.memory = nullptr;
    other.size = 0;
    other.fillSize = 0;
}

uint8* Buffer::pass() {
    uint8* block = memory;
    memory = nullptr;
    size = 0;
    fillSize = 0;
    return block;
}

bool Buffer::operator==(const Buffer& other) const {
    if (this == &other) return true;
    if (size != other.size) return false;
    // Two empty buffers have null blocks, which must not be passed to memcmp, so size 0 is
    // answered first.
    return size == 0 || std::memcmp(memory, other.memory, size) == 0;
}

} // namespace FTypes
