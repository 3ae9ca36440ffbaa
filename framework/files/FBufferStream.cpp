#include "framework/files/FBufferStream.h"

#include "framework/object/CmBuffer.h"

#include <cstring>

CM_IMPLEMENT_CLASS(FBufferStream, FStream, 0)

int64 FBufferStream::read(void* data, int64 count) {
    if (!buffer || !data || count <= 0) return 0;
    int64 fill = buffer->getFillSize();
    int64 end = buffer->getSize();
    int64 available = end - fill;
    if (available <= 0) {
        // A read at the end starts the stream over.
        buffer->setFillSize(0);
        return 0;
    }
    int64 n = count < available ? count : available;
    std::memcpy(data, buffer->getData() + fill, size_t(n));
    buffer->setFillSize(uint32(fill + n));
    return n;
}

int64 FBufferStream::write(const void* data, int64 count) {
    if (!buffer || !data || count <= 0 || count > int64(0xFFFFFFFFu)) return 0;
    return buffer->put(data, uint32(count)) ? count : 0;
}

int64 FBufferStream::seek(int64 offset, int32 mode) {
    if (!buffer) return 0;
    int64 fill = buffer->getFillSize();
    int64 target = -1;
    switch (mode) {
    case 0:
        target = offset;
        break;
    case 1:
        if (offset >= -fill && offset <= int64(0xFFFFFFFFu)) target = fill + offset;
        break;
    case 2:
        if (offset >= 0 && offset <= int64(buffer->getSize())) target = int64(buffer->getSize()) - offset;
        break;
    default:
        break;
    }
    // Positions outside 32 bits can never be a fill size.
    if (target >= 0 && target <= int64(0xFFFFFFFFu)) {
        if (mode != 2) buffer->grow(uint32(target));
        buffer->setFillSize(uint32(target));
    }
    return buffer->getFillSize();
}

int64 FBufferStream::tell() {
    return buffer ? int64(buffer->getFillSize()) : 0;
}

void FBufferStream::rewind() {
    if (buffer) buffer->setFillSize(0);
}
