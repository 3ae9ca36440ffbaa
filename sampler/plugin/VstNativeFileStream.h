#pragma once

#include "sampler/files/IVstFileStream.h"

#include <cstdio>
#include <memory>

// The inner stream on a file of the disk. Read-only opens read in place (pread) through one
// descriptor per file that every stream reading it shares, closed with the last of them: a bank's
// zones often play from one sample file. Uncached opens (mode bit 0x20) advise the system cache
// off, as sample streaming wants; other read-only opens read through a buffer of their own. Opens
// that write use a descriptor of their own (uncached) or the buffered C file functions. Only
// regular files open for reading: a FIFO or a device at the name is skipped with a message,
// without waiting for a writer.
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

    bool isUncached() const { return uncached; }

private:
    struct SharedDescriptor;
    VstNativeFileStream(FILE* file, int descriptor) : file(file), descriptor(descriptor), uncached(descriptor >= 0) {}
    static VstNativeFileStream* openReadOnly(const char* nativePath, bool uncachedRead);

    // A buffered file read after a write (or written after a read) must be repositioned first.
    enum class LastTransfer { none, read, write };
    void switchTo(LastTransfer next);

    FILE* file = nullptr;
    int descriptor = -1;
    LastTransfer last = LastTransfer::none;
    // The descriptor's position, which reads and writes use in place.
    int64 position = 0;
    bool uncached = false;
    // The size seen at opening, kept while the file is open for reading only: no fstat per ask.
    int64 fixedSize = -1;
    // Read-only: the descriptor shared with the file's other readers, and the read buffer of a
    // buffered stream (its bytes from bufferStart on).
    std::shared_ptr<SharedDescriptor> shared;
    std::unique_ptr<char[]> readBuffer;
    int64 bufferStart = 0;
    int64 bufferLength = 0;
};
