#include "framework/files/FBufferedStream.h"

#include "framework/object/CmBufferPool.h"
#include "framework/ui/values/UProgressHook.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

CM_IMPLEMENT_CLASS(FBufferedStream, FStream, 0)

FBufferedStream::FBufferedStream(FStream* newStream, int32 blockSize, bool writeMode, CmBufferPool* pool)
    : writeMode(writeMode), pool(pool) {
    if (blockSize > 0) {
        if (pool)
            pool->acquire(block, uint32(blockSize));
        else
            block.setSize(uint32(blockSize));
    }
    setStream(newStream);
}

FBufferedStream::~FBufferedStream() {
    setStream(nullptr);
    if (pool) pool->recycle(block);
}

void FBufferedStream::setStream(FStream* newStream) {
    flush();
    if (newStream) newStream->addRef();
    releaseObject(stream);
    stream = newStream;
    position = 0;
    if (stream) {
        swap = stream->swap;
        position = std::max<int64>(stream->tell(), 0);
    }
    blockIndex = block.getSize() > 0 ? position / int64(block.getSize()) : 0;
    block.clear();
    dirty = false;
    dirtyStart = 0;
}

void FBufferedStream::flush() {
    if (!writeMode || !dirty || !isUsable()) return;
    int64 fill = block.getFillSize();
    if (dirtyStart < fill) {
        int64 at = blockStart() + dirtyStart;
        if (stream->seek(at, 0) == at) stream->write(block.getData() + dirtyStart, fill - dirtyStart);
    }
    dirty = false;
    dirtyStart = 0;
    block.clear();
    stream->seek(position, 0);
}

void FBufferedStream::moveTo(int64 target) {
    position = target;
    if (progress) progress->setPosition(progress->toPosition(position));
    int64 newIndex = position < 0 ? -1 : position / int64(block.getSize());
    if (newIndex == blockIndex) return;
    if (writeMode)
        flush();
    else
        block.clear();
    blockIndex = newIndex;
}

int64 FBufferedStream::endOfData() {
    int64 end = stream->seek(0, 2);
    if (end < 0) return -1;
    if (writeMode && dirty) end = std::max(end, blockStart() + int64(block.getFillSize()));
    return end;
}

int64 FBufferedStream::seek(int64 offset, int32 mode) {
    if (!isUsable()) return 0;
    int64 target = position;
    switch (mode) {
    case 0:
        target = offset;
        break;
    case 1:
        if (__builtin_add_overflow(position, offset, &target)) return -1;
        break;
    case 2: {
        int64 end = endOfData();
        if (end < 0 || __builtin_add_overflow(end, offset, &target)) return -1;
        break;
    }
    default:
        break;
    }
    moveTo(target);
    return position;
}

bool FBufferedStream::loadBlock() {
    int64 at = blockStart();
    if (stream->seek(at, 0) != at) return false;
    int64 size = block.getSize();
    int64 got = stream->read(block.getData(), size);
    block.setFillSize(uint32(std::clamp<int64>(got, 0, size)));
    return block.getFillSize() > 0;
}

void FBufferedStream::followStream(int64 transferred) {
    int64 after = stream->tell();
    if (after < 0) after = position + std::max<int64>(transferred, 0);
    moveTo(after);
}

int64 FBufferedStream::read(void* buffer, int64 count) {
    if (!isUsable() || !buffer || count <= 0 || position < 0) return 0;
    auto* out = static_cast<uint8*>(buffer);
    int64 size = block.getSize();
    if (writeMode || count > size) {
        flush();
        if (stream->seek(position, 0) != position) return 0;
        int64 result = stream->read(out, count);
        followStream(result);
        return result;
    }
    int64 total = 0;
    while (count > 0) {
        if (block.getFillSize() == 0 && !loadBlock()) break;
        int64 offset = position - blockStart();
        int64 fill = block.getFillSize();
        if (offset >= fill) break;
        int64 n = std::min(fill - offset, count);
        std::memcpy(out + total, block.getData() + offset, size_t(n));
        moveTo(position + n);
        total += n;
        count -= n;
    }
    return total;
}

int64 FBufferedStream::write(const void* data, int64 count) {
    if (!writeMode || !isUsable() || !data || count <= 0 || position < 0 || position > INT64_MAX - count) return 0;
    auto* in = static_cast<const uint8*>(data);
    int64 size = block.getSize();
    if (count > size) {
        flush();
        if (stream->seek(position, 0) != position) return 0;
        int64 result = stream->write(in, count);
        followStream(result);
        return result;
    }
    int64 total = 0;
    while (count > 0) {
        int64 offset = position - blockStart();
        int64 n = std::min(size - offset, count);
        // The block holds one run of bytes: one that would leave a gap, before or behind it, goes
        // out first, so that a flush never writes bytes nobody wrote.
        if (dirty && (offset > int64(block.getFillSize()) || offset + n < dirtyStart)) flush();
        if (!dirty || offset < dirtyStart) dirtyStart = offset;
        std::memcpy(block.getData() + offset, in + total, size_t(n));
        dirty = true;
        if (offset + n > int64(block.getFillSize())) block.setFillSize(uint32(offset + n));
        moveTo(position + n);
        total += n;
        count -= n;
    }
    return total;
}
