/*
 * Turns typed values into bytes and back over the raw read, write, seek and tell of a subclass.
 * Multi-byte values pass through two templates that handle the byte order and treat a partial
 * transfer as failure; arrays call these once per element, and 8-bit values go straight to the raw
 * calls. FStreamSizeMark brackets a length-prefixed block on such a streamer, its begin call
 * before its end call. IBStreamer lets an IBStream serve as the streamer underneath.
 */
#include "framework/files/FStreamer.h"

#include "framework/files/IBStream.h"

#include <algorithm>
#include <cstring>

// The reversal works on a byte copy, so a swapped float or double is never handled as a number. On
// a processor with the least significant byte first, an int32 of 1 goes out as 1, 0, 0, 0, or with
// swap as 0, 0, 0, 1.
template <class T> bool FStreamer::writeValue(T value) {
    uint8 bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (swap) std::reverse(bytes, bytes + sizeof(T));
    return write(bytes, sizeof(T)) == int64(sizeof(T));
}

template <class T> bool FStreamer::readValue(T* value) {
    if (!value) return false;
    uint8 bytes[sizeof(T)];
    // Part of a value is no value: three bytes of an int32 give 0 and false, though the stream has
    // moved past them.
    if (read(bytes, sizeof(T)) != int64(sizeof(T))) {
        *value = T(0);
        return false;
    }
    if (swap) std::reverse(bytes, bytes + sizeof(T));
    // Copied rather than cast, since the byte array need not be aligned for T.
    std::memcpy(value, bytes, sizeof(T));
    return true;
}

template <class T> bool FStreamer::writeArray(const T* values, int32 count) {
    // Comes before the null test, so a null array with nothing to write succeeds.
    if (count <= 0) return true;
    if (!values) return false;
    for (int32 i = 0; i < count; i++)
        if (!writeValue(values[i])) return false;
    return true;
}

template <class T> bool FStreamer::readArray(T* values, int32 count) {
    if (count <= 0) return true;
    if (!values) return false;
    // Elements before the failing one keep the values read, so a false answer can leave the array
    // partly filled.
    for (int32 i = 0; i < count; i++)
        if (!readValue(&values[i])) return false;
    return true;
}

bool FStreamer::writeInt8(int8 value) {
    // One byte has no order to reverse, so the swap flag plays no part.
    return write(&value, 1) == 1;
}
bool FStreamer::writeInt8u(uint8 value) {
    return write(&value, 1) == 1;
}
bool FStreamer::writeInt16(int16 value) {
    return writeValue(value);
}
bool FStreamer::writeInt16u(uint16 value) {
    return writeValue(value);
}
bool FStreamer::writeInt32(int32 value) {
    return writeValue(value);
}
bool FStreamer::writeInt32u(uint32 value) {
    return writeValue(value);
}
bool FStreamer::writeInt64(int64 value) {
    return writeValue(value);
}
bool FStreamer::writeInt64u(uint64 value) {
    return writeValue(value);
}
bool FStreamer::writeFloat(float value) {
    return writeValue(value);
}
bool FStreamer::writeDouble(double value) {
    return writeValue(value);
}
bool FStreamer::writeBool(bool value) {
    // Takes two bytes in the stream and follows the swap flag like any int16.
    return writeValue(int16(value ? 1 : 0));
}

bool FStreamer::readInt8(int8* value) {
    return value && read(value, 1) == 1;
}
bool FStreamer::readInt8u(uint8* value) {
    return value && read(value, 1) == 1;
}
bool FStreamer::readChar(char* value) {
    return value && read(value, 1) == 1;
}
bool FStreamer::readInt16(int16* value) {
    return readValue(value);
}
bool FStreamer::readInt16u(uint16* value) {
    return readValue(value);
}
bool FStreamer::readInt32(int32* value) {
    return readValue(value);
}
bool FStreamer::readInt32u(uint32* value) {
    return readValue(value);
}
bool FStreamer::readInt64(int64* value) {
    return readValue(value);
}
bool FStreamer::readInt64u(uint64* value) {
    return readValue(value);
}
bool FStreamer::readFloat(float* value) {
    return readValue(value);
}
bool FStreamer::readDouble(double* value) {
    return readValue(value);
}

bool FStreamer::readBool(bool* value) {
    if (!value) return false;
    int16 raw = 0;
    // A short read leaves raw at 0, so the caller gets false as the value along with the failure.
    bool ok = readValue(&raw);
    *value = raw != 0;
    return ok;
}

bool FStreamer::writeInt16Array(const int16* values, int32 count) {
    return writeArray(values, count);
}
bool FStreamer::writeInt16uArray(const uint16* values, int32 count) {
    return writeArray(values, count);
}
bool FStreamer::writeInt32Array(const int32* values, int32 count) {
    return writeArray(values, count);
}
bool FStreamer::writeInt32uArray(const uint32* values, int32 count) {
    return writeArray(values, count);
}
bool FStreamer::writeInt64Array(const int64* values, int32 count) {
    return writeArray(values, count);
}
bool FStreamer::writeInt64uArray(const uint64* values, int32 count) {
    return writeArray(values, count);
}
bool FStreamer::writeFloatArray(const float* values, int32 count) {
    return writeArray(values, count);
}
bool FStreamer::writeDoubleArray(const double* values, int32 count) {
    return writeArray(values, count);
}
bool FStreamer::readInt16Array(int16* values, int32 count) {
    return readArray(values, count);
}
bool FStreamer::readInt16uArray(uint16* values, int32 count) {
    return readArray(values, count);
}
bool FStreamer::readInt32Array(int32* values, int32 count) {
    return readArray(values, count);
}
bool FStreamer::readInt32uArray(uint32* values, int32 count) {
    return readArray(values, count);
}
bool FStreamer::readInt64Array(int64* values, int32 count) {
    return readArray(values, count);
}
bool FStreamer::readInt64uArray(uint64* values, int32 count) {
    return readArray(values, count);
}
bool FStreamer::readFloatArray(float* values, int32 count) {
    return readArray(values, count);
}
bool FStreamer::readDoubleArray(double* values, int32 count) {
    return readArray(values, count);
}

// The mark is the position of the length field itself, not of the data behind it. A nested block
// needs an object of its own, since a second begin call would overwrite the mark.
int64 FStreamSizeMark::beginWrite() {
    if (!streamer) return 0;
    mark = streamer->tell();
    const uint8 placeholder[4] = {0, 0, 0, 0};
    const int64 written = streamer->write(placeholder, 4);
    // Kept for endWrite, which would otherwise write a length over bytes that were never reserved.
    placeholderWritten = mark >= 0 && written == 4;
    return written;
}

// With the mark at 100 and the end at 120, the length is 16, as the four bytes of the field do not
// count. The swap flag in force now decides the field's byte order; the placeholder's zeros read
// the same either way.
int32 FStreamSizeMark::endWrite() {
    if (!streamer || mark < 0) return 0;
    const int64 end = streamer->tell();
    // A block whose placeholder or length did not reach the stream is no block.
    if (!placeholderWritten || end < mark + 4 || end - mark - 4 > INT32_MAX) return -1;
    const auto length = int32(end - mark - 4);
    if (streamer->seek(mark, 0) != mark) return -1;
    const bool written = streamer->writeInt32(length);
    // The seek comes first in the test, so the streamer is put back at the end even when writing
    // the length failed.
    if (streamer->seek(end, 0) != end || !written) return -1;
    return length;
}

// Turns the mark from the block's start into its end: a length of 16 read at 100 leaves it at 120,
// where endRead goes.
int32 FStreamSizeMark::beginRead() {
    if (!streamer) return 0;
    mark = streamer->tell();
    int32 length = 0;
    streamer->readInt32(&length);
    if (mark >= 0) {
        // The block's end wraps in 32 bits, as stored lengths are taken unsigned.
        uint64 end = uint64(mark) + uint32(uint32(length) + 4u);
        // An end that no int64 can hold becomes -1, which makes endRead do nothing.
        mark = end > uint64(INT64_MAX) ? -1 : int64(end);
    }
    return length;
}

void FStreamSizeMark::endRead() {
    // An absolute target, so it does not matter how much of the block was read.
    if (streamer && mark >= 0) streamer->seek(mark, 0);
}

int64 IBStreamer::read(void* buffer, int64 count) {
    if (!stream || count <= 0) return 0;
    // Starts at 0 because the result code is not looked at: a call that fails without setting the
    // count answers 0.
    int32 n = 0;
    // One call passes at most 2147483647 bytes, so a larger request comes back short and the
    // caller has to go on from there.
    stream->read(buffer, int32(std::min<int64>(count, INT32_MAX)), &n);
    return n;
}

int64 IBStreamer::write(const void* data, int64 count) {
    if (!stream || count <= 0) return 0;
    int32 n = 0;
    // The same limit holds here, and a larger write shows up as a smaller answer than count.
    stream->write(data, int32(std::min<int64>(count, INT32_MAX)), &n);
    return n;
}

int64 IBStreamer::seek(int64 position, int32 mode) {
    // Stays -1 without a stream or when the call leaves the position unset, which callers take as
    // a failed seek.
    int64 result = -1;
    if (stream) stream->seek(position, mode, &result);
    return result;
}

int64 IBStreamer::tell() {
    // Unlike seek, this falls back to 0, so a missing stream looks like one at its start.
    int64 result = 0;
    if (stream) stream->tell(&result);
    return result;
}
