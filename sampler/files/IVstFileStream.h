#pragma once

#include "framework/foundation/FTypes.h"

class VstFileStream;

// What a chunked copy reports to: the running count of bytes written, and whether to stop.
class IVstCopyProgress {
public:
    virtual ~IVstCopyProgress() = default;
    virtual void setCopiedBytes(int64 total) = 0;
    virtual bool shouldStop() = 0;
};

// The stream a VstFileStream reads and writes through: a native file or an entry of a mounted
// content archive, handed out by the plug-in file system and destroyed by the file stream that
// holds it.
class IVstFileStream {
public:
    virtual ~IVstFileStream() = default;

    virtual bool isNativeFile() = 0;
    virtual bool setSize(int64 size) = 0;
    virtual int64 getSize() = 0;
    virtual int64 tell() = 0;
    virtual void rewind() = 0;
    // Modes 0 from the start, 1 from the current position, 2 from the end; the new position, or
    // a negative value on failure.
    virtual int64 seek(int64 offset, int32 mode) = 0;
    virtual void flush() = 0;
    virtual int64 write(const void* data, int64 size) = 0;
    virtual int64 read(void* buffer, int64 size) = 0;
    // Up to size bytes from offset in one step where the stream can read in place; the count
    // delivered, -1 on failure. The position afterwards is unspecified: callers seek before
    // their next sequential read.
    virtual int64 readAt(int64 offset, void* buffer, int64 size) {
        return seek(offset, 0) < 0 ? -1 : read(buffer, size);
    }
    // Copies the source's content into the file stream that owns this inner stream.
    virtual bool copyFrom(VstFileStream* source, IVstCopyProgress* progress) = 0;
    virtual bool copyTo(VstFileStream* destination, IVstCopyProgress* progress) = 0;
};
