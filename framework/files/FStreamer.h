#pragma once

#include "framework/foundation/FTypes.h"

class IBStream;

// Typed binary reading and writing on four raw operations. Values are stored in the processor's
// own byte order (least significant byte first here); a non-zero swap flag reverses the bytes of
// every multi-byte value on both write and read. Reads store 0 in the target when the data ends
// early (the 8-bit reads leave it untouched) and answer false.
class FStreamer {
public:
    FStreamer() = default;
    FStreamer(const FStreamer&) = default;
    FStreamer& operator=(const FStreamer&) = default;
    virtual ~FStreamer() = default;

    // Bytes actually read: 0 at the end of the data, fewer than count when it ends early.
    virtual int64 read(void* buffer, int64 count) = 0;
    virtual int64 write(const void* data, int64 count) = 0;
    // Modes 0 from the start, 1 from the current position, 2 from the end; the new position,
    // -1 on failure.
    virtual int64 seek(int64 position, int32 mode) = 0;
    virtual int64 tell() = 0;

    bool writeInt8(int8 value);
    bool writeInt8u(uint8 value);
    bool writeChar(char value) { return writeInt8(int8(value)); }
    bool writeInt16(int16 value);
    bool writeInt16u(uint16 value);
    bool writeInt32(int32 value);
    bool writeInt32u(uint32 value);
    bool writeInt64(int64 value);
    bool writeInt64u(uint64 value);
    bool writeFloat(float value);
    bool writeDouble(double value);
    // A 16-bit 0 or 1.
    bool writeBool(bool value);

    bool readInt8(int8* value);
    bool readInt8u(uint8* value);
    bool readChar(char* value);
    bool readInt16(int16* value);
    bool readInt16u(uint16* value);
    bool readInt32(int32* value);
    bool readInt32u(uint32* value);
    bool readInt64(int64* value);
    bool readInt64u(uint64* value);
    bool readFloat(float* value);
    bool readDouble(double* value);
    // True for any non-zero 16-bit value.
    bool readBool(bool* value);

    // One element at a time; a count of 0 or less does nothing and answers true. Writing stops at
    // the first element not written completely; reading stops at the first element not read
    // completely, stores 0 there and leaves the rest untouched.
    bool writeInt16Array(const int16* values, int32 count);
    bool writeInt16uArray(const uint16* values, int32 count);
    bool writeInt32Array(const int32* values, int32 count);
    bool writeInt32uArray(const uint32* values, int32 count);
    bool writeInt64Array(const int64* values, int32 count);
    bool writeInt64uArray(const uint64* values, int32 count);
    bool writeFloatArray(const float* values, int32 count);
    bool writeDoubleArray(const double* values, int32 count);
    bool readInt16Array(int16* values, int32 count);
    bool readInt16uArray(uint16* values, int32 count);
    bool readInt32Array(int32* values, int32 count);
    bool readInt32uArray(uint32* values, int32 count);
    bool readInt64Array(int64* values, int32 count);
    bool readInt64uArray(uint64* values, int32 count);
    bool readFloatArray(float* values, int32 count);
    bool readDoubleArray(double* values, int32 count);

    // Users set it directly, e.g. around a chunk stored most significant byte first.
    int16 swap = 0;

private:
    template <class T> bool writeValue(T value);
    template <class T> bool readValue(T* value);
    template <class T> bool writeArray(const T* values, int32 count);
    template <class T> bool readArray(T* values, int32 count);
};

// A length-prefixed block: an int32 length in the streamer's byte order, then that many bytes.
// Writing puts a placeholder first and fills in the length at the end; reading remembers where
// the block ends so that the reader can skip what it leaves unread.
class FStreamSizeMark {
public:
    explicit FStreamSizeMark(FStreamer* streamer) : streamer(streamer) {}
    explicit FStreamSizeMark(FStreamer& streamer) : streamer(&streamer) {}

    // Writes the placeholder; answers the raw write's result.
    int64 beginWrite();
    // Stores the length of what was written since beginWrite and stands behind it again; answers
    // the length, 0 without a mark, -1 when the placeholder or the length could not be written.
    int32 endWrite();
    // Reads the length (0 on a short read) and answers it.
    int32 beginRead();
    // Seeks behind the block.
    void endRead();

private:
    FStreamer* streamer;
    int64 mark = -1;
    bool placeholderWritten = false;
};

// An FStreamer on a foreign byte-stream interface; holds no reference on it.
class IBStreamer : public FStreamer {
public:
    explicit IBStreamer(IBStream* stream) : stream(stream) {}

    // Counts beyond 31 bits are limited to the largest the interface can pass.
    int64 read(void* buffer, int64 count) override;
    int64 write(const void* data, int64 count) override;
    int64 seek(int64 position, int32 mode) override;
    int64 tell() override;

    IBStream* getStream() const { return stream; }

private:
    IBStream* stream;
};
