/*
 * Serves plain disk files through POSIX calls and holds the process-wide file system pointer.
 * getGlobal falls back to the native instance while nothing is installed, so callers need no
 * setup. Disk queries made through VstPath look the pointer up on each call, so installing another
 * file system redirects them at once. copyFile wraps copyStreamData with a same-file check and the
 * closing of both streams.
 */
#include "sampler/files/IVstFileSystem.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/object/CmTime.h"
#include "framework/object/FString.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"
#include "sampler/plugin/VstNativeFileStream.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Null stands for the native file system. The release store in setGlobal pairs with the acquire
// load in getGlobal, so a thread that sees the pointer also sees the object built behind it.
// Nothing here deletes it.
std::atomic<IVstFileSystem*> globalFileSystem{nullptr};

// The disk questions of every VstPath go to the process-wide file system, so that archive URLs
// are answered by the archives.
class GlobalDiskQueries final : public VstPath::DiskQueries {
public:
    bool exists(const VstPath& path) override { return IVstFileSystem::getGlobal()->exists(path); }
    bool createFolder(const VstPath& path) override { return IVstFileSystem::getGlobal()->createFolder(path); }
    int64 getModificationTime(const VstPath& path) override {
        return IVstFileSystem::getGlobal()->getModificationTime(path);
    }
};

GlobalDiskQueries& diskQueries() {
    static GlobalDiskQueries queries;
    return queries;
}

const bool diskQueriesInstalled = [] {
    VstPath::setDiskQueries(&diskQueries());
    return true;
}();

const char* textOf(const VstPath& path) {
    const char* text = path.getPath();
    return text ? text : "";
}

} // namespace

IVstFileSystem::~IVstFileSystem() = default;

IVstFileSystem& IVstFileSystem::getNative() {
    static IVstFileSystem native;
    return native;
}

IVstFileSystem* IVstFileSystem::getGlobal() {
    IVstFileSystem* installed = globalFileSystem.load(std::memory_order_acquire);
    return installed ? installed : &getNative();
}

void IVstFileSystem::setGlobal(IVstFileSystem* fileSystem) {
    (void)diskQueriesInstalled;
    globalFileSystem.store(fileSystem == &getNative() ? nullptr : fileSystem, std::memory_order_release);
}

bool IVstFileSystem::exists(const VstPath& path) {
    const char* text = textOf(path);
    if (!*text) return false;
    // Whatever can be opened for reading, as a read-only open answers it, without a buffered file;
    // a FIFO without a writer answers at once rather than keeping the caller waiting.
    const int fd = ::open(text, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A folder opens read-only too, so it counts as existing; a file the process may not read does
    // not.
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool IVstFileSystem::createFolder(const VstPath& path) {
    if (exists(path)) return true;
    const char* text = textOf(path);
    // mkdir makes one level, so the parent must already exist.
    return *text && mkdir(text, 0777) == 0;
}

void IVstFileSystem::getDisplayName(char* out, const VstPath& path) {
    if (!out) return;
    FString text(textOf(path));
    FNPath::fromNativeText(text);
    std::snprintf(out, size_t(kDisplayNameSize), "%s", text.str() ? text.str() : "");
}

bool IVstFileSystem::copyStreamData(VstFileStream* source, VstFileStream* destination, IVstCopyProgress* progress) {
    if (!source || !destination || source == destination) return false;
    // The source opens first: if that fails, the destination is never opened and keeps its
    // content.
    if (!source->open(1) || !destination->open(2)) return false;
    char chunk[kCopyChunkSize];
    int64 total = 0;
    for (;;) {
        const int64 got = source->read(chunk, kCopyChunkSize);
        // Zero is the end of the source and the one successful way out; a negative count is a read
        // error. With full reads, 40000 bytes go as 16384, 16384 and 7232, then a read of 0 ends
        // the copy.
        if (got <= 0) return got == 0;
        const int64 put = destination->write(chunk, got);
        if (put > 0) total += put;
        if (progress) {
            progress->setCopiedBytes(total);
            if (progress->shouldStop()) return false;
        }
        if (put < got) return false;
    }
}

bool IVstFileSystem::copyFile(const VstPath& source, const VstPath& destination, int32 flags,
                              IVstCopyProgress* progress) {
    // Opening the destination for writing would empty the source first.
    struct stat from1 {
    }, to1{};
    // Device and inode also match through symbolic and hard links, which comparing path texts
    // would miss. A destination that does not exist yet fails stat and the copy goes ahead.
    if (stat(textOf(source), &from1) == 0 && stat(textOf(destination), &to1) == 0 && from1.st_dev == to1.st_dev &&
        from1.st_ino == to1.st_ino)
        return false;
    VstFileStream from(&source);
    VstFileStream to(&destination);
    bool ok = copyStreamData(&from, &to, progress);
    from.close();
    to.close();
    return ok;
}

int64 IVstFileSystem::getModificationTime(const VstPath& path) {
    const char* text = textOf(path);
    if (!*text) return 0;
    FNPath native(text, FPath::kFile);
    CmTime modified;
    if (!FNFileSystem::getNative().getTimes(&native, &modified, nullptr)) return 0;
    const int64 seconds = int64(modified.getSeconds()) - kSeconds1901To1904;
    // The result must fit 32 unsigned bits. A CmTime of 94694400 seconds less the 94608000 of 1901
    // to 1903 gives 86400, which is 2 January 1904; times at or before the 1904 epoch give 0.
    return seconds > 0 && seconds <= int64(UINT32_MAX) ? seconds : 0;
}

IVstFileStream* IVstFileSystem::openStream(VstFileStream* owner, int32 mode) {
    if (!owner) return nullptr;
    return VstNativeFileStream::open(owner->getPath().getPath(), mode);
}
