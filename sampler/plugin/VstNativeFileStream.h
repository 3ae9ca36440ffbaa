#pragma once

#include "sampler/files/IVstFileStream.h"

#include <cstdio>

// The inner stream on a file of the disk. Uncached opens (mode bit 0x20) use a POSIX descriptor
// with the system cache advised off, as sample streaming wants; other opens use the buffered C
// file functions.
class VstNativeFileStream : public IVstFileStream {
public:
    enum : int32 { kModeRead = 1, kModeWrite = 2, kModeUncached = 0x20 };

    // A stream on the file at the UTF-8 path, or null when it cannot be opened in that mode.
    static VstNativeFileStream* open(const char* nativePath, int32 mode);

    VstNativeFileStream(const VstNativeFileStream&) = delete;
    VstNativeFileStream& operator=(const VstNativeFileStream&) = delete;
    // Closes the file.
    ~VstNativeFileStream() override;

    bool isNativeFile() override { return true; }
    bool setSize(int64 size) override { return false; }
    int64 getSize() override;
    int64 tell() override;
    void rewind() override;
    int64 seek(int64 offset, int32 mode) override;
    void flush() override;
    int64 write(const void* data, int64 size) override;
    int64 read(void* buffer, int64 size) override;
    // Uncached files read in place with pread, one system call and no seek.
    int64 readAt(int64 offset, void* buffer, int64 size) override;
    bool copyFrom(VstFileStream* source, IVstCopyProgress* progress) override { return false; }
    bool copyTo(VstFileStream* destination, IVstCopyProgress* progress) override { return false; }

    bool isUncached() const { return descriptor >= 0; }

private:
    VstNativeFileStream(FILE* file, int descriptor) : file(file), descriptor(descriptor) {}

    // A buffered file read after a write (or written after a read) must be repositioned first.
    enum class LastTransfer { none, read, write };
    void switchTo(LastTransfer next);

    FILE* file = nullptr;
    int descriptor = -1;
    LastTransfer last = LastTransfer::none;
    // The descriptor's position, which reads and writes use in place.
    int64 position = 0;
    // The size seen at opening, kept while the file is open for reading only: no fstat per ask.
    int64 fixedSize = -1;
};
