#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/files/VstPath.h"
#include "sampler/plugin/VstPlugObject.h"

#include <memory>

class IVstCopyProgress;
class IVstFileStream;

// The byte stream of the sampler's file layer: a file named by a VstPath, opened through the
// plug-in file system (a native file, or an entry of a mounted content archive), with typed
// values that can be byte-swapped, text lines, and an optional 64 KB read-ahead window for
// streams read in many small steps.
//
// With read-ahead on, the window's unread bytes are always its last `waiting` bytes, and the
// inner stream stands `waiting` bytes ahead of the position the stream reports. Anything that
// empties the window (seeking outside it, flush, writes, switching read-ahead) first puts the
// inner stream back at the reported position, so no byte is skipped or read twice.
class VstFileStream : public VstPlugObject {
public:
    CM_DECLARE_CLASS(VstFileStream, VstPlugObject)

    enum : int32 { kModeRead = 1, kModeWrite = 2, kModeUncached = 0x20 };
    static constexpr int64 kWindowSize = 65536;
    static constexpr int64 kDefaultGrowSize = 16384;

    // Closed, no window, swap off; the path is copied when given.
    explicit VstFileStream(const VstPath* path = nullptr);
    VstFileStream(const VstFileStream&) = delete;
    VstFileStream& operator=(const VstFileStream&) = delete;
    // Releases the inner stream and the window.
    ~VstFileStream() override;
    CmObject* clone() const override { return nullptr; }
    // The object-archive forms keep their names beside the byte transfers.
    using CmObject::read;
    using CmObject::write;

    virtual void setPath(const VstPath* newPath);
    // Asks the plug-in file system for an inner stream unless one is open; true when open.
    virtual bool open(int32 mode);
    // Releases the inner stream; the window's bytes are dropped.
    virtual void close();
    // The position: inner position minus the window's unread bytes; -1 when not open.
    virtual int64 tell();
    virtual void rewind();
    // Modes 0 from the start, 1 from the current position, 2 from the end. The new position,
    // -1 when not open or the seek failed.
    virtual int64 seek(int64 offset, int32 mode);
    virtual void flush();
    virtual bool setSize(int64 size);
    // The file's length; 0 when not open.
    virtual int64 getSize();
    virtual void setByteSwap(bool swap) { byteSwap = swap; }
    virtual bool getByteSwap() const { return byteSwap; }

    virtual int64 writeString(const char* text, bool withTerminator);
    virtual int64 writeItems(const void* data, int64 itemSize, int64 count);
    virtual bool writeBytes(const void* data, int64 size);
    virtual bool writeInt64(int64 value);
    virtual bool writeFloat(float value);
    virtual bool writeInt32(int32 value);
    virtual bool writeUInt32(uint32 value);
    virtual bool writeInt16(int16 value);
    virtual bool writeUInt16(uint16 value);
    // The text without its terminator, then "\n"; true when the line end was written.
    virtual bool writeLine(const char* text);
    // One line into buffer (maxLength bytes): a zero byte, '\n', '\r' or the end of the file ends
    // it and is consumed; at most maxLength - 1 characters are kept. Answers the text's length.
    virtual int64 readLine(char* buffer, int64 maxLength);
    virtual int64 readItems(void* buffer, int64 itemSize, int64 count);
    virtual bool readBytes(void* buffer, int64 size);
    virtual bool writeInt8(int8 value);
    virtual bool readInt8(int8& value);
    virtual bool writeUInt8(uint8 value);
    virtual bool readUInt8(uint8& value);
    virtual bool writeChar(char value) { return writeInt8(int8(value)); }
    virtual bool readChar(char& value);
    virtual bool writeByte(uint8 value) { return writeUInt8(value); }
    virtual bool readByte(uint8& value) { return readUInt8(value); }
    // Typed reads leave value untouched when they fail.
    virtual bool readInt64(int64& value);
    virtual bool readFloat(float& value);
    virtual bool readInt32(int32& value);
    virtual bool readUInt32(uint32& value);
    virtual bool readInt16(int16& value);
    virtual bool readUInt16(uint16& value);
    // A double as the 64 bits of its representation, swapped like every typed value.
    bool writeDouble(double value);
    bool readDouble(double& value);
    virtual bool readLineNotEmpty(char* buffer, int64 maxLength) { return readLine(buffer, maxLength) > 0; }
    // Up to size bytes; the count delivered. Not open: -1, or 0 with read-ahead on.
    virtual int64 read(void* buffer, int64 size);
    // Through the inner stream at the reported position; its count, -1 when not open.
    virtual int64 write(const void* data, int64 size);
    virtual bool isOpen() const { return inner != nullptr; }
    // On allocates the window, off frees it; both empty it.
    virtual void setReadAhead(bool on);
    // The most one refill of the window reads (1 to the window's size, the whole window until
    // read-ahead is next switched off): a walk over a file's headers reads a little at a time.
    void setRefillSize(int64 bytes) { refillSize = bytes < 1 ? 1 : bytes > kWindowSize ? kWindowSize : bytes; }
    virtual void setGrowSize(int64 size) {}
    virtual int64 getGrowSize() const { return kDefaultGrowSize; }

    // Straight from the inner stream at the reported position, never through the window; -1
    // when not open.
    int64 readUnbuffered(void* buffer, int64 size);
    // Up to size bytes from offset, in place through the inner stream when the window is off;
    // the count delivered, -1 when not open or on failure. The position afterwards is
    // unspecified.
    int64 readAt(int64 offset, void* buffer, int64 size);
    // Opens this stream for writing when it is not open, lets the inner stream copy the source in
    // and closes this stream; the inner stream's answer.
    bool copyFrom(VstFileStream* source, IVstCopyProgress* progress);
    // Opens this stream for reading and lets the inner stream copy itself into the target.
    bool copyTo(VstFileStream* target, IVstCopyProgress* progress);

    const VstPath& getPath() const { return path; }
    VstPath& getPath() { return path; }
    bool hasReadAhead() const { return window != nullptr; }
    // The window's bytes not yet delivered.
    int64 getWaiting() const { return waiting; }
    IVstFileStream* getInnerStream() const { return inner; }

private:
    bool writeSwapped(const void* value, int32 size);
    bool readSwapped(void* value, int32 size);
    // Drops the window's bytes and moves the inner stream back to the reported position.
    void emptyWindow();

    IVstFileStream* inner = nullptr;
    std::unique_ptr<uint8[]> window;
    int64 refillSize = kWindowSize;
    int64 waiting = 0;
    bool byteSwap = false;
    VstPath path;
};

// A 32-bit length in front of a section of a stream: written as a placeholder and filled in at
// the section's end, or read to find the section's end whatever its reader consumed.
class VstSizeHolder {
public:
    explicit VstSizeHolder(VstFileStream* stream) : stream(stream) {}

    // Remembers the position and writes a 0 placeholder; false when the placeholder was not
    // written (the holder stays unset then).
    bool beginWrite();
    // Writes the section's byte count into the placeholder and returns to the end; the count,
    // 0 when not begun or the count could not be stored.
    int64 endWrite();
    // Reads the section's length and remembers its end; false (unset) when no length could be
    // read or the length is negative.
    bool beginRead();
    // Seeks to the section's end; false when not begun or the end lies past the stream's end.
    bool endRead();

    int64 getPosition() const { return position; }

private:
    VstFileStream* stream;
    int64 position = -1;
};
