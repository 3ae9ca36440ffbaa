#include "framework/files/FBlockStreamReader.h"

#include <algorithm>
#include <cstring>

CM_IMPLEMENT_CLASS(FBlockStreamReader, FStream, 0)

FBlockStreamReader::FBlockStreamReader(FStream* newStream, int32 blockSize) : stream(newStream) {
    if (stream) {
        stream->addRef();
        swap = stream->swap;
        position = std::max<int64>(stream->tell(), 0);
    }
    if (blockSize > 0) block.setSize(uint32(blockSize));
}

FBlockStreamReader::~FBlockStreamReader() {
    releaseObject(stream);
}

void FBlockStreamReader::flush() {
    if (!stream) return;
    stream->flush();
    dropBlock();
    position = std::max<int64>(stream->tell(), 0);
}

int64 FBlockStreamReader::readBlockInto(uint8* target) {
    int64 size = block.getSize();
    int64 got = stream->read(target, size);
    return std::clamp<int64>(got, 0, size);
}

int64 FBlockStreamReader::read(void* buffer, int64 count) {
    if (!isUsable() || !buffer || count <= 0) return 0;
    auto* out = static_cast<uint8*>(buffer);
    int64 size = block.getSize();
    int64 total = 0;
    if (remaining > 0) {
        int64 n = std::min(count, remaining);
        std::memcpy(out, block.getData() + consumed, size_t(n));
        consumed += n;
        remaining -= n;
        total = n;
    }
    bool ended = false;
    while (count - total >= size) {
        int64 got = readBlockInto(out + total);
        // The block no longer holds the bytes just behind the position.
        dropBlock();
        if (got == 0) {
            ended = true;
            break;
        }
        total += got;
    }
    while (!ended && count - total > 0) {
        int64 got = readBlockInto(block.getData());
        if (got == 0) {
            dropBlock();
            break;
        }
        int64 n = std::min(count - total, got);
        std::memcpy(out + total, block.getData(), size_t(n));
        consumed = n;
        remaining = got - n;
        total += n;
    }
    position += total;
    return total;
}

int64 FBlockStreamReader::seek(int64 offset, int32 mode) {
    if (!isUsable()) return 0;
    int64 target = 0;
    if (mode == 0)
        target = offset;
    else if (mode != 1 || __builtin_add_overflow(position, offset, &target))
        return -1;
    int64 move = 0;
    bool inside =
        !__builtin_sub_overflow(target, position, &move) && (move >= 0 ? move <= remaining : move >= -consumed);
    if (inside) {
        consumed += move;
        remaining -= move;
        position = target;
        return position;
    }
    dropBlock();
    int64 landed = stream->seek(target, 0);
    if (landed != target) {
        // Stay where the wrapped stream stands, so that reads go on from a known place.
        int64 at = stream->tell();
        position = at < 0 ? position : at;
        return -1;
    }
    position = target;
    return position;
}
