#include "sampler/plugin/VstNativeFileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

VstNativeFileStream* VstNativeFileStream::open(const char* nativePath, int32 mode) {
    if (!nativePath || !*nativePath) return nullptr;
    if (mode & kModeUncached) {
        int flags = O_RDONLY;
        if ((mode & kModeWrite) && (mode & kModeRead))
            flags = O_RDWR | O_CREAT;
        else if (mode & kModeWrite)
            flags = O_WRONLY | O_CREAT;
        int fd = ::open(nativePath, flags | O_CLOEXEC, 0666);
        if (fd < 0) return nullptr;
        struct stat info {};
        if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        // Read once, not kept: the kernel reclaims such pages first. Dropping the file's pages
        // here instead would evict what other readers of the file have cached and make every
        // open read from disk again.
        posix_fadvise(fd, 0, 0, POSIX_FADV_NOREUSE);
        auto* stream = new VstNativeFileStream(nullptr, fd);
        if (!(mode & kModeWrite)) stream->fixedSize = int64(info.st_size);
        return stream;
    }
    const char* how = nullptr;
    if ((mode & kModeRead) && (mode & kModeWrite))
        how = "w+";
    else if (mode & kModeWrite)
        how = "w";
    else if (mode & kModeRead)
        how = "r";
    if (!how) return nullptr;
    FILE* file = std::fopen(nativePath, how);
    if (!file) return nullptr;
    // fopen "r" succeeds on folders here; they are no files to stream.
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    auto* stream = new VstNativeFileStream(file, -1);
    if (!(mode & kModeWrite)) stream->fixedSize = int64(info.st_size);
    return stream;
}

VstNativeFileStream::~VstNativeFileStream() {
    if (file) std::fclose(file);
    if (descriptor >= 0) ::close(descriptor);
}

void VstNativeFileStream::switchTo(LastTransfer next) {
    if (file && last != LastTransfer::none && last != next) fseeko(file, 0, SEEK_CUR);
    last = next;
}

int64 VstNativeFileStream::getSize() {
    if (fixedSize >= 0) return fixedSize;
    struct stat info {};
    if (file) {
        std::fflush(file);
        if (fstat(fileno(file), &info) != 0) return 0;
    } else if (fstat(descriptor, &info) != 0) {
        return 0;
    }
    return int64(info.st_size);
}

int64 VstNativeFileStream::tell() {
    if (file) return int64(ftello(file));
    return position;
}

void VstNativeFileStream::rewind() {
    seek(0, 0);
}

int64 VstNativeFileStream::seek(int64 offset, int32 mode) {
    int whence = mode == 1 ? SEEK_CUR : mode == 2 ? SEEK_END : SEEK_SET;
    if (mode < 0 || mode > 2) return -1;
    if (file) {
        last = LastTransfer::none;
        if (fseeko(file, off_t(offset), whence) != 0) return -1;
        return int64(ftello(file));
    }
    // The descriptor's position is kept here: reads and writes go to it with pread and pwrite.
    const int64 base = mode == 1 ? position : mode == 2 ? getSize() : 0;
    int64 target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    position = target;
    return position;
}

void VstNativeFileStream::flush() {
    if (file) std::fflush(file);
}

int64 VstNativeFileStream::write(const void* data, int64 size) {
    if (!data || size <= 0) return size == 0 ? 0 : -1;
    if (file) {
        switchTo(LastTransfer::write);
        return int64(std::fwrite(data, 1, size_t(size), file));
    }
    int64 done = 0;
    auto* bytes = static_cast<const char*>(data);
    while (done < size) {
        ssize_t n = ::pwrite(descriptor, bytes + done, size_t(size - done), off_t(position));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done > 0 ? done : (n < 0 ? -1 : 0);
        done += n;
        position += n;
    }
    return done;
}

int64 VstNativeFileStream::readAt(int64 offset, void* buffer, int64 size) {
    if (file) return IVstFileStream::readAt(offset, buffer, size);
    if (!buffer || size <= 0 || offset < 0) return size == 0 ? 0 : -1;
    int64 done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < size) {
        ssize_t n = ::pread(descriptor, bytes + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done > 0 ? done : (n < 0 ? -1 : 0);
        done += n;
    }
    return done;
}

int64 VstNativeFileStream::read(void* buffer, int64 size) {
    if (!buffer || size <= 0) return size == 0 ? 0 : -1;
    if (file) {
        switchTo(LastTransfer::read);
        return int64(std::fread(buffer, 1, size_t(size), file));
    }
    const int64 done = readAt(position, buffer, size);
    if (done > 0) position += done;
    return done;
}
