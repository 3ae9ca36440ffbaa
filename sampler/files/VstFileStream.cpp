/*
 * Carries bytes and typed values between callers and one inner stream, which the global file
 * system supplies on open. The typed and text calls all end in read or write. Reads may be served
 * from the window, while writes, flushes and unbuffered reads first give it up, so that the inner
 * position and the waiting count stay in step. The size holder builds on tell, seek and 32-bit
 * values, and its begin call must precede its end call.
 */
#include "sampler/files/VstFileStream.h"

#include "sampler/files/IVstFileStream.h"
#include "sampler/files/IVstFileSystem.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

void reverseBytes(uint8* bytes, int32 size) {
    std::reverse(bytes, bytes + size);
}

} // namespace

VstFileStream::VstFileStream(const VstPath* initialPath) {
    if (initialPath) path.assign(*initialPath);
}

VstFileStream::~VstFileStream() {
    delete inner;
    inner = nullptr;
}

void VstFileStream::setPath(const VstPath* newPath) {
    if (newPath && newPath != &path) path.assign(*newPath);
}

// The mode counts only when no inner stream exists; one that is already open is kept and the
// answer is still true. This object owns the inner stream and deletes it in close or the
// destructor.
bool VstFileStream::open(int32 mode) {
    if (!inner) {
        waiting = 0;
        inner = IVstFileSystem::getGlobal()->openStream(this, mode);
    }
    return isOpen();
}

void VstFileStream::close() {
    // A stream opened again, perhaps on another file, must not deliver the old window's bytes.
    waiting = 0;
    delete inner;
    inner = nullptr;
}

// Steps the inner stream back over bytes it has read but the caller has not received: at 4196 with
// 100 waiting, it returns to 4096.
void VstFileStream::emptyWindow() {
    if (waiting > 0 && inner) inner->seek(-waiting, 1);
    waiting = 0;
}

int64 VstFileStream::tell() {
    if (!inner) return -1;
    const int64 position = inner->tell();
    return position < 0 ? position : position - waiting;
}

void VstFileStream::rewind() {
    waiting = 0;
    if (inner) inner->rewind();
}

// Stays inside the window when it can, by changing only the waiting count. Only forward moves
// qualify, since delivered bytes are not handed out again.
int64 VstFileStream::seek(int64 offset, int32 mode) {
    if (!inner || mode < 0 || mode > 2) return -1;
    if (waiting > 0) {
        const int64 current = tell();
        // Asks the inner stream directly, because getSize turns a negative, unknown length into 0,
        // which would pass as a valid base.
        const int64 base = mode == 1 ? current : mode == 2 ? inner->getSize() : 0;
        int64 target = 0;
        const bool known = current >= 0 && base >= 0 && !__builtin_add_overflow(base, offset, &target);
        // At position 1000 with 100 bytes waiting, a seek to 1040 leaves 60 waiting. The inner
        // stream stays at 1100, and tell gives 1100 - 60 = 1040.
        if (known && target >= current && target <= current + waiting) {
            waiting -= target - current;
            return target;
        }
        waiting = 0;
        // A relative seek counts from the reported position, but the inner stream stands ahead of
        // it and is put back first. Modes 0 and 2 do not depend on where it stands.
        if (mode == 1) {
            if (current < 0 || inner->seek(current, 0) < 0) return -1;
        }
    }
    return inner->seek(offset, mode);
}

void VstFileStream::flush() {
    emptyWindow();
    if (inner) inner->flush();
}

bool VstFileStream::setSize(int64 size) {
    return inner && inner->setSize(size);
}

int64 VstFileStream::getSize() {
    if (!inner) return 0;
    const int64 size = inner->getSize();
    return size > 0 ? size : 0;
}

int64 VstFileStream::writeString(const char* text, bool withTerminator) {
    if (!text) return 0;
    return write(text, int64(std::strlen(text)) + (withTerminator ? 1 : 0));
}

int64 VstFileStream::writeItems(const void* data, int64 itemSize, int64 count) {
    if (itemSize <= 0 || count <= 0) return 0;
    // Checked by division, since the product itself could overflow. A successful answer counts
    // bytes, not items.
    if (count > INT64_MAX / itemSize) return -1;
    return write(data, itemSize * count);
}

bool VstFileStream::writeBytes(const void* data, int64 size) {
    return size >= 0 && write(data, size) == size;
}

// Swaps a copy, so the caller's value keeps its order. The buffer limits size to 8 bytes; the
// typed calls pass 2, 4 or 8.
bool VstFileStream::writeSwapped(const void* value, int32 size) {
    if (!isOpen()) return false;
    uint8 bytes[8];
    std::memcpy(bytes, value, size_t(size));
    if (byteSwap) reverseBytes(bytes, size);
    return write(bytes, size) == size;
}

bool VstFileStream::readSwapped(void* value, int32 size) {
    if (!isOpen()) return false;
    uint8 bytes[8];
    if (read(bytes, size) != size) return false;
    if (byteSwap) reverseBytes(bytes, size);
    std::memcpy(value, bytes, size_t(size));
    return true;
}

bool VstFileStream::writeInt64(int64 value) {
    return writeSwapped(&value, 8);
}
bool VstFileStream::writeFloat(float value) {
    return writeSwapped(&value, 4);
}
bool VstFileStream::writeInt32(int32 value) {
    return writeSwapped(&value, 4);
}
bool VstFileStream::writeUInt32(uint32 value) {
    return writeSwapped(&value, 4);
}
bool VstFileStream::writeInt16(int16 value) {
    return writeSwapped(&value, 2);
}
bool VstFileStream::writeUInt16(uint16 value) {
    return writeSwapped(&value, 2);
}
bool VstFileStream::readInt64(int64& value) {
    return readSwapped(&value, 8);
}
bool VstFileStream::readFloat(float& value) {
    return readSwapped(&value, 4);
}
bool VstFileStream::readInt32(int32& value) {
    return readSwapped(&value, 4);
}
bool VstFileStream::readUInt32(uint32& value) {
    return readSwapped(&value, 4);
}
bool VstFileStream::readInt16(int16& value) {
    return readSwapped(&value, 2);
}
bool VstFileStream::readUInt16(uint16& value) {
    return readSwapped(&value, 2);
}

// Single bytes are never swapped.
bool VstFileStream::writeInt8(int8 value) {
    return isOpen() && write(&value, 1) == 1;
}
bool VstFileStream::writeUInt8(uint8 value) {
    return isOpen() && write(&value, 1) == 1;
}

bool VstFileStream::readInt8(int8& value) {
    int8 byte = 0;
    if (!isOpen() || read(&byte, 1) != 1) return false;
    value = byte;
    return true;
}

bool VstFileStream::readUInt8(uint8& value) {
    uint8 byte = 0;
    if (!isOpen() || read(&byte, 1) != 1) return false;
    value = byte;
    return true;
}

bool VstFileStream::readChar(char& value) {
    int8 byte = 0;
    if (!readInt8(byte)) return false;
    value = char(byte);
    return true;
}

bool VstFileStream::writeLine(const char* text) {
    if (text && *text) write(text, int64(std::strlen(text)));
    return write("\n", 1) == 1;
}

// Both '\r' and '\n' end a line, so "ab\r\ncd" comes out as "ab", an empty line and "cd". A length
// of 0 therefore does not by itself mean the end of the file.
int64 VstFileStream::readLine(char* buffer, int64 maxLength) {
    if (!buffer || maxLength < 1) return 0;
    int64 stored = 0;
    while (stored < maxLength) {
        char c = 0;
        if (read(&c, 1) != 1 || c == 0 || c == '\n' || c == '\r') break;
        buffer[stored++] = c;
    }
    if (stored == maxLength) --stored;
    buffer[stored] = 0;
    return stored;
}

int64 VstFileStream::readItems(void* buffer, int64 itemSize, int64 count) {
    if (itemSize <= 0 || count <= 0) return 0;
    if (count > INT64_MAX / itemSize) return -1;
    return read(buffer, itemSize * count);
}

bool VstFileStream::readBytes(void* buffer, int64 size) {
    return size >= 0 && read(buffer, size) == size;
}

// Without a window the inner stream's answer is returned unchanged, errors included. With one, the
// loop alternates between handing out waiting bytes and refilling until size is met or a refill
// brings nothing.
int64 VstFileStream::read(void* buffer, int64 size) {
    if (!window) return inner ? inner->read(buffer, size) : -1;
    if (!inner) return 0;
    if (!buffer || size <= 0) return 0;
    auto* out = static_cast<uint8*>(buffer);
    int64 delivered = 0;
    while (size > 0) {
        if (waiting > 0) {
            const int64 n = std::min(size, waiting);
            // The unread bytes end the window, so the count alone gives their start: with 100
            // waiting they begin at 65536 - 100 = 65436.
            std::memcpy(out + delivered, window.get() + (kWindowSize - waiting), size_t(n));
            waiting -= n;
            delivered += n;
            size -= n;
            if (size == 0) break;
        }
        // The window is empty here, so a large rest can go straight to the caller. A request for
        // 70000 with 10 waiting copies 10 and reads 69990 directly; if that read fails, the 10
        // still count.
        if (size > kWindowSize) {
            const int64 direct = inner->read(out + delivered, size);
            return delivered + (direct > 0 ? direct : 0);
        }
        // Refill with as much as the file still holds; a size the inner stream cannot tell
        // asks for a whole window.
        const int64 position = inner->tell();
        const int64 length = inner->getSize();
        int64 n = refillSize;
        if (length >= 0 && position >= 0) n = length > position ? std::min(refillSize, length - position) : 0;
        if (n <= 0) break;
        uint8* start = window.get() + (kWindowSize - n);
        const int64 got = inner->read(start, n);
        if (got <= 0) break;
        // The unread bytes must end the window.
        if (got < n) std::memmove(window.get() + (kWindowSize - got), start, size_t(got));
        waiting = got;
    }
    return delivered;
}

int64 VstFileStream::write(const void* data, int64 size) {
    if (!inner) return -1;
    emptyWindow();
    return inner->write(data, size);
}

// If the allocation fails, window stays null and reads go directly to the inner stream;
// hasReadAhead tells which case applies.
void VstFileStream::setReadAhead(bool on) {
    emptyWindow();
    if (!on) {
        window.reset();
        refillSize = kWindowSize;
        return;
    }
    // Left uninitialised: only the bytes a refill wrote are ever delivered.
    if (!window) window.reset(new (std::nothrow) uint8[kWindowSize]);
}

int64 VstFileStream::readUnbuffered(void* buffer, int64 size) {
    if (!inner) return -1;
    emptyWindow();
    return inner->read(buffer, size);
}

int64 VstFileStream::readAt(int64 offset, void* buffer, int64 size) {
    if (!inner) return -1;
    emptyWindow();
    return inner->readAt(offset, buffer, size);
}

// Both copy calls close this stream at the end, even when it was already open on entry.
bool VstFileStream::copyFrom(VstFileStream* source, IVstCopyProgress* progress) {
    if (!source || source == this) return false;
    if (!open(kModeWrite)) {
        close();
        return false;
    }
    const bool ok = inner->copyFrom(source, progress);
    close();
    return ok;
}

bool VstFileStream::copyTo(VstFileStream* target, IVstCopyProgress* progress) {
    if (!target || target == this) return false;
    if (!open(kModeRead)) {
        close();
        return false;
    }
    const bool ok = inner->copyTo(target, progress);
    close();
    return ok;
}

// --- VstSizeHolder ---

bool VstSizeHolder::beginWrite() {
    position = -1;
    if (!stream) return false;
    const int64 start = stream->tell();
    if (start < 0 || !stream->writeInt32(0)) return false;
    position = start;
    return true;
}

// With the placeholder at 100 and the stream now at 124, the count is 124 - 100 - 4 = 20. It is
// written at 100 and the stream returns to 124. An empty section answers 0 too, so 0 alone does
// not prove failure.
int64 VstSizeHolder::endWrite() {
    if (!stream || position < 0) return 0;
    const int64 placeholder = position;
    position = -1;
    const int64 current = stream->tell();
    const int64 count = current - placeholder - 4;
    if (current < 0 || count < 0 || count > INT32_MAX) return 0;
    if (stream->seek(placeholder, 0) < 0) return 0;
    const bool stored = stream->writeInt32(int32(count));
    if (stream->seek(current, 0) < 0 || !stored) return 0;
    return count;
}

bool VstSizeHolder::beginRead() {
    position = -1;
    if (!stream) return false;
    const int64 start = stream->tell();
    int32 size = 0;
    if (start < 0 || !stream->readInt32(size) || size < 0) return false;
    // Here position is the section's end, not its start as in beginWrite: a length of 20 read at
    // 100 gives 124.
    position = start + 4 + int64(size);
    return true;
}

// The target is absolute, so it does not matter whether the reader stopped early or ran on.
bool VstSizeHolder::endRead() {
    if (!stream || position < 0) return false;
    // A length that claims more than the stream holds stops at the stream's end.
    const int64 length = stream->getSize();
    if (position > length) {
        stream->seek(length, 0);
        return false;
    }
    return stream->seek(position, 0) == position;
}

bool VstFileStream::writeDouble(double value) {
    int64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return writeInt64(bits);
}

bool VstFileStream::readDouble(double& value) {
    int64 bits = 0;
    if (!readInt64(bits)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}
