/*
 * Streams files either through a FILE or through a bare descriptor whose position is kept in the
 * object. Plain reading shares one descriptor among the streams of a file, found by device and
 * inode in a locked registry, and serves small reads from a private buffer unless uncached reading
 * was asked for. Uncached writing uses a descriptor of its own, and other writing goes through
 * stdio. A stream has either a file or a descriptor, and its methods choose their path by that.
 */
#include "sampler/plugin/VstNativeFileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int64 kReadBufferSize = 8192;

// Repeats pread until size bytes are in or the file ends. pread leaves the descriptor's own offset
// alone, so streams sharing it do not disturb each other. An error after some bytes returns those
// bytes; -1 means nothing was read.
int64 readFully(int descriptor, char* bytes, int64 size, int64 offset) {
    int64 done = 0;
    while (done < size) {
        ssize_t n = ::pread(descriptor, bytes + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done > 0 ? done : (n < 0 ? -1 : 0);
        done += n;
    }
    return done;
}

} // namespace

// One read-only descriptor of a file (by device and inode); the last stream that holds it
// closes it.
struct VstNativeFileStream::SharedDescriptor {
    using Key = std::pair<dev_t, ino_t>;
    SharedDescriptor(int fd, Key key) : fd(fd), key(key) {}
    ~SharedDescriptor() { ::close(fd); }
    const int fd;
    const Key key;

    static std::mutex& lock() {
        static std::mutex mutex;
        return mutex;
    }
    // The pointers are weak, so the registry does not keep a file open by itself. Access needs
    // lock().
    static std::map<Key, std::weak_ptr<SharedDescriptor>>& files() {
        static std::map<Key, std::weak_ptr<SharedDescriptor>> all;
        return all;
    }
    // The registry forgets the file, then the descriptor closes.
    static void drop(SharedDescriptor* descriptor) {
        {
            std::lock_guard<std::mutex> guard(lock());
            auto found = files().find(descriptor->key);
            // Between the last release and this lock another thread may have registered a fresh
            // descriptor under the same key; that live entry must stay.
            if (found != files().end() && found->second.expired()) files().erase(found);
        }
        delete descriptor;
    }
};

VstNativeFileStream* VstNativeFileStream::openReadOnly(const char* nativePath, bool uncachedRead) {
    // Asked first without opening anything: a FIFO would keep an open waiting for a writer.
    struct stat info {};
    if (::stat(nativePath, &info) != 0 || S_ISDIR(info.st_mode)) return nullptr;
    if (!S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "%s: skipped: not a regular file\n", nativePath);
        return nullptr;
    }
    // The key names the file and not its path, so two hard links to it share one descriptor.
    const SharedDescriptor::Key key(info.st_dev, info.st_ino);
    std::shared_ptr<SharedDescriptor> held;
    {
        std::lock_guard<std::mutex> guard(SharedDescriptor::lock());
        auto found = SharedDescriptor::files().find(key);
        // lock() gives null when the last holder is just letting go; the file is then opened anew
        // below.
        if (found != SharedDescriptor::files().end()) held = found->second.lock();
    }
    if (!held) {
        // The path may name something else since the stat. O_NONBLOCK keeps the open from hanging
        // should it be a FIFO by now, and the type is checked again on the descriptor.
        const int fd = ::open(nativePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat opened {};
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // Size and key have to describe the file really opened, not the one seen by the first
        // stat.
        info = opened;
        const SharedDescriptor::Key openedKey(opened.st_dev, opened.st_ino);
        // Declared before the guard and so destroyed after it: drop takes the same mutex, which
        // cannot be locked twice by one thread.
        std::shared_ptr<SharedDescriptor> made(new SharedDescriptor(fd, openedKey), SharedDescriptor::drop);
        std::lock_guard<std::mutex> guard(SharedDescriptor::lock());
        std::weak_ptr<SharedDescriptor>& entry = SharedDescriptor::files()[openedKey];
        // Another thread may have opened the file meanwhile: the first descriptor serves.
        held = entry.lock();
        if (!held) {
            entry = made;
            held = made;
        }
        // A descriptor made in vain closes after the guard lets go (made goes last).
    }
    if (uncachedRead) posix_fadvise(held->fd, 0, 0, POSIX_FADV_NOREUSE);
    auto* stream = new VstNativeFileStream(nullptr, held->fd);
    stream->uncached = uncachedRead;
    // The size is fixed at opening; getSize does not notice a file that grows later.
    stream->fixedSize = int64(info.st_size);
    stream->shared = std::move(held);
    if (!uncachedRead) stream->readBuffer = std::make_unique<char[]>(size_t(kReadBufferSize));
    return stream;
}

// Reading alone takes the shared route, uncached or not. Null is returned for an empty path, a
// folder or a failed open.
VstNativeFileStream* VstNativeFileStream::open(const char* nativePath, int32 mode) {
    if (!nativePath || !*nativePath) return nullptr;
    if ((mode & kModeRead) && !(mode & kModeWrite)) return openReadOnly(nativePath, (mode & kModeUncached) != 0);
    if (mode & kModeUncached) {
        int flags = O_RDONLY;
        if ((mode & kModeWrite) && (mode & kModeRead))
            flags = O_RDWR | O_CREAT;
        else if (mode & kModeWrite)
            flags = O_WRONLY | O_CREAT;
        // Without O_TRUNC an existing file keeps its content and is overwritten in place, whereas
        // "w" and "w+" below empty it.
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
    // A shared descriptor may still serve other streams; the last shared pointer closes it.
    if (descriptor >= 0 && !shared) ::close(descriptor);
}

// C requires a repositioning between reading and writing on one FILE. Seeking by 0 satisfies that
// and leaves the position where it was.
void VstNativeFileStream::switchTo(LastTransfer next) {
    if (file && last != LastTransfer::none && last != next) fseeko(file, 0, SEEK_CUR);
    last = next;
}

int64 VstNativeFileStream::getSize() {
    if (fixedSize >= 0) return fixedSize;
    struct stat info {};
    if (file) {
        // Bytes still in the stdio buffer are not yet in the size fstat reports.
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
        // The seek itself permits either direction next, so switchTo need not add one.
        last = LastTransfer::none;
        if (fseeko(file, off_t(offset), whence) != 0) return -1;
        return int64(ftello(file));
    }
    // The descriptor's position is kept here: reads and writes go to it with pread and pwrite.
    const int64 base = mode == 1 ? position : mode == 2 ? getSize() : 0;
    int64 target = 0;
    // A position past the end is accepted; a read from there returns 0.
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
        // pwrite may take part of the data, so the loop goes on from the advanced position. A
        // failure after some bytes returns the number written.
        ssize_t n = ::pwrite(descriptor, bytes + done, size_t(size - done), off_t(position));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done > 0 ? done : (n < 0 ? -1 : 0);
        done += n;
        position += n;
    }
    return done;
}

// On a descriptor this neither moves the position nor touches the read buffer.
int64 VstNativeFileStream::readAt(int64 offset, void* buffer, int64 size) {
    if (file) return IVstFileStream::readAt(offset, buffer, size);
    if (!buffer || size <= 0 || offset < 0) return size == 0 ? 0 : -1;
    return readFully(descriptor, static_cast<char*>(buffer), size, offset);
}

int64 VstNativeFileStream::read(void* buffer, int64 size) {
    if (!buffer || size <= 0) return size == 0 ? 0 : -1;
    if (file) {
        switchTo(LastTransfer::read);
        return int64(std::fread(buffer, 1, size_t(size), file));
    }
    // A request of 8192 bytes or more gains nothing from the buffer and goes straight to the
    // caller's memory. The buffer keeps its content, which still matches its own file range.
    if (!readBuffer || size >= kReadBufferSize) {
        const int64 done = readAt(position, buffer, size);
        if (done > 0) position += done;
        return done;
    }
    // Small reads (a header's values) come out of the buffer.
    auto* bytes = static_cast<char*>(buffer);
    int64 done = 0;
    while (done < size) {
        // Refills from the current position when that lies outside the buffered range. With bytes
        // 0..8191 buffered, reading 4 bytes at 8190 copies 2, refills at 8192 and copies 2 more.
        // Seeking back within the range costs no new read.
        if (position < bufferStart || position >= bufferStart + bufferLength) {
            const int64 got = readFully(descriptor, readBuffer.get(), kReadBufferSize, position);
            // At the end of the file the bytes copied so far are returned; 0 or -1 comes back if
            // there were none.
            if (got <= 0) return done > 0 ? done : got;
            bufferStart = position;
            bufferLength = got;
        }
        const int64 offset = position - bufferStart;
        const int64 count = std::min(size - done, bufferLength - offset);
        std::memcpy(bytes + done, readBuffer.get() + offset, size_t(count));
        done += count;
        position += count;
    }
    return done;
}
