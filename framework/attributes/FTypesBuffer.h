#pragma once

#include "framework/foundation/FTypes.h"

namespace FTypes {

class String;

// A growable block of raw bytes from the C allocator. The fill size is the write position of the
// appends; the delta is the extra room an append adds when it has to grow the block, so filling a
// buffer byte by byte reallocates once per delta bytes. A plain value: it owns its memory.
class Buffer {
public:
    static constexpr int32 kDefaultDelta = 4096;

    Buffer() = default;
    // Memory of that size, contents undefined; 0 allocates nothing.
    explicit Buffer(uint32 size);
    Buffer(uint32 size, uint8 value);
    // A copy of the data; the copy is not counted as used (fill size 0).
    Buffer(const void* data, uint32 size);
    // A copy of the whole block, with fill size and delta.
    Buffer(const Buffer& other);
    Buffer& operator=(const Buffer& other);
    ~Buffer();

    uint8* getData() const { return memory; }
    uint32 getSize() const { return size; }
    uint32 getFillSize() const { return fillSize; }
    int32 getDelta() const { return delta; }
    void setDelta(int32 n) { delta = n > 0 ? n : 1; }

    // Makes the block exactly n bytes, keeping the contents up to the smaller size; the fill size
    // is cut to the new size. A failed allocation leaves no memory.
    void setSize(uint32 n);
    // setSize only when n is larger than the size.
    void grow(uint32 n);
    // setSize, then sets the whole block, or only the bytes the growth added, to value.
    void setSizeAndFill(uint32 n, uint8 value, bool wholeBlock);
    // False (unchanged) when n is larger than the size.
    bool setFillSize(uint32 n);
    void clear() { fillSize = 0; }
    void fill(uint8 value);
    void fillRest(uint8 value);

    // Appends at the fill size, growing by at least delta bytes; each answers whether the bytes
    // were stored.
    bool put(const void* data, uint32 count);
    bool put(uint8 value);
    // The text without its terminator.
    bool put(const char* text);
    // The string's text with its terminator (a single zero for an empty string).
    bool put(const String& text);

    // Insert at the front: the whole block moves up, the fill size grows by the count.
    bool prependSpace(uint32 count, bool zero);
    bool prepend(uint8 value);
    bool prepend(const char* text);

    // The byte's address, or a spare byte reset to 0 on every call outside the block.
    uint8* at(uint32 index) const;
    // Copies inside the block (overlap allowed), growing it when the target ends behind it.
    bool copyWithin(uint32 from, uint32 to, uint32 count);
    // Frees the own memory and takes over the other's memory, size and fill size.
    void take(Buffer& other);
    // Hands the memory to the caller, who frees it with free().
    uint8* pass();

    // Same object, or equal sizes and equal whole blocks (fill sizes not compared).
    bool operator==(const Buffer& other) const;
    bool operator!=(const Buffer& other) const { return !(*this == other); }

private:
    // Assumes the block has at least count bytes of room behind the fill size.
    void append(const void* data, uint32 count);

    uint8* memory = nullptr;
    uint32 size = 0;
    uint32 fillSize = 0;
    int32 delta = kDefaultDelta;
};

} // namespace FTypes
