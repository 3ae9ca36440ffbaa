/*
 * Carries out file operations on native disk paths with POSIX calls, reads paths inside mounted
 * archives through the archive's own file system, and replaces files by writing a temporary one
 * and renaming it. Disk operations get their text from diskText or diskTextOf, which turn away
 * foreign, mounted and overlong paths, and announce changes through postChange. The constructor
 * makes the object the process-wide file system and the source of FNPath's disk answers; the
 * destructor withdraws both. A written stream has to go back through closeStream, where it is
 * flushed, synced if asked, and announced. FFileReplacement relies on this order: open, write,
 * closeStream, finish.
 */
#include "framework/files/FNFileSystem.h"

#include "framework/files/FArchiveManager.h"
#include "framework/files/FFileIteratorUrlWrapper.h"
#include "framework/files/FFileStream.h"
#include "framework/files/FNFileIterator.h"
#include "framework/files/FNFileSystemMonitor.h"
#include "framework/files/FNPath.h"
#include "framework/files/FRecursiveFileIterator.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/net/FUrl.h"
#include "framework/net/FUrlHandler.h"
#include "framework/object/CmContainer.h"
#include "framework/object/CmTime.h"
#include "framework/ui/application/UTranslator.h"

#include "platform/PlatFolders.h"
#include "platform/PlatLocale.h"
#include "platform/PlatUuid.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

CM_IMPLEMENT_CLASS(FNFileSystem, FFileSystem, 0)

namespace {

// Written with release and read with acquire order, so a thread that sees the pointer also sees
// the object it points to fully built.
std::atomic<FFileSystem*> globalFileSystem{nullptr};
// Set once the static native instance is being destroyed; getGlobal then returns null during
// program exit instead of touching the dead object.
std::atomic<bool> nativeGone{false};

// Either bit marks a stream as written: closeStream tests them to decide on flushing and the
// change report, and the open methods to decide on read and write access.
constexpr int32 kWriteBits = FFileSystem::kModeWrite | FFileSystem::kModeUpdate;

// Guards the static_casts to FNPath in this code; a null path counts as not native.
bool isNative(const FPath* path) {
    return path && path->isKindOf("FNPath");
}

// A separate question from isNative: a path can be an FNPath and still lie inside a mounted
// archive, so disk code has to ask both.
bool isMounted(const FPath* path) {
    return path && FArchiveManager::instance()->isMounted(path);
}

// The caller owns the copy and must release it. Null comes back for a null path and for a copy
// that is not an FPath, which is released here first.
FPath* clonePath(const FPath* path) {
    if (!path) return nullptr;
    CmObject* copy = path->clone();
    if (copy && copy->isKindOf("FPath")) return static_cast<FPath*>(copy);
    releaseObject(copy);
    return nullptr;
}

// Bounds the retries in FFileReplacement::open when the temporary names it picks are already
// taken.
constexpr int kNameAttempts = 100;
// The longest name a folder holds.
constexpr size_t kMaxNameLength = 255;
// "." and the random part before the temporary suffix.
constexpr size_t kRandomPartLength = 9;

// A temporary name of at most room bytes beside the file: its name (cut where it would not fit,
// never inside a UTF-8 sequence), a random part nobody can foresee and the temporary suffix.
std::string temporaryName(const std::string& name, size_t room) {
    static constexpr char kLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static std::atomic<uint32> counter{0};
    uint8 random[16] = {};
    if (!plat::generateUuid(random)) {
        // Still unique within the program; the exclusive open guards against everyone else.
        const uint64 mix = (uint64(getpid()) << 32) ^ counter.fetch_add(1, std::memory_order_relaxed) ^
                           uint64(std::chrono::steady_clock::now().time_since_epoch().count());
        // Fills only the first 8 of the 16 bytes. The loop below pairs byte i with byte 15 - i, so
        // each letter still gets one byte of mix combined with a zero.
        std::memcpy(random, &mix, sizeof mix);
    }
    const size_t added = kRandomPartLength + std::strlen(FFileReplacement::kTemporarySuffix);
    // With a room of 255 and an added part of 13 bytes, at most 242 bytes of the name stay. If the
    // room does not even hold the added part, nothing of the name is kept.
    size_t keep = std::min(name.size(), room > added ? room - added : 0);
    // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back to that
    // character's first byte. For the bytes 61 C3 A9 and keep 2, byte 2 is A9, so keep becomes 1
    // and the whole character goes.
    while (keep > 0 && keep < name.size() && (uint8(name[keep]) & 0xC0) == 0x80)
        keep--;
    std::string result = name.substr(0, keep) + ".";
    // Folds the 16 random bytes into 8 characters out of the 62 letters and digits. With the dot
    // before them they make up the 9 of kRandomPartLength, which isTemporaryName counts on.
    for (size_t i = 0; i + 1 < kRandomPartLength; i++)
        result += kLetters[(random[i] ^ random[15 - i]) % (sizeof kLetters - 1)];
    return result + FFileReplacement::kTemporarySuffix;
}

// Whether name is one of temporaryName's for a file whose name ends with extension (".xml").
bool isTemporaryName(const std::string& name, const std::string& extension) {
    const std::string suffix(FFileReplacement::kTemporarySuffix);
    const size_t tail = kRandomPartLength + suffix.size();
    // The length test comes first because the subtractions below are unsigned and would wrap for a
    // short name. It also demands at least one character before the extension.
    if (name.size() <= tail + extension.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix))
        return false;
    // Position of the dot that temporaryName puts before the random part. In "a.xml.Ab3dE6gH" plus
    // the suffix it is index 5, and the extension must end right before it.
    const size_t dot = name.size() - tail;
    if (name[dot] != '.' || name.compare(dot - extension.size(), extension.size(), extension)) return false;
    for (size_t i = dot + 1; i < name.size() - suffix.size(); i++)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// The path with its folder as the system finds it (no "..", no linked folders); empty when the
// folder is not there.
std::string inRealFolder(const std::string& path) {
    // A path without a slash, or one that ends in a slash, has no file name to carry over and
    // gives the empty result.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 >= path.size()) return std::string();
    // Only the folder is resolved; the last name is appended as it stands, so the file itself need
    // not exist. realpath allocates the text when given no buffer, hence the free below.
    char* folder = realpath(slash == 0 ? "/" : path.substr(0, slash).c_str(), nullptr);
    if (!folder) return std::string();
    std::string real(folder);
    std::free(folder);
    // The root already ends in a slash, so "/" and "x" give "/x" and not "//x".
    if (real.back() != '/') real += '/';
    return real + path.substr(slash + 1);
}

// A symbolic link's last target, followed link by link (relative ones from the link's folder);
// empty when native is no link, the chain does not end or holds a link of another user.
std::string linkedFile(const std::string& native) {
    // Ends link cycles: a chain still unfinished after 40 hops gives the empty result.
    constexpr int kMaxLinks = 40;
    std::string current = native;
    for (int hop = 0; hop < kMaxLinks; hop++) {
        struct stat status {};
        // lstat looks at the link itself. A failure after the first hop means the last target does
        // not exist, and its path is still returned as long as its folder does.
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return hop == 0 ? std::string() : inRealFolder(current);
        // Only links the user (or the system) made are followed, never one planted by another.
        if (status.st_uid != getuid() && status.st_uid != 0) return std::string();
        char buffer[FNPath::kMaxNativePath];
        // readlink writes no terminating zero, so the text is built from the returned length.
        const ssize_t length = readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (length <= 0) return std::string();
        const std::string next(buffer, size_t(length));
        if (next[0] == '/') {
            current = next;
        } else {
            const size_t slash = current.rfind('/');
            // Joins a relative target to the link's folder: "/a/b/link" pointing to "../c"
            // continues as "/a/b/../c". inRealFolder removes the ".." at the end of the chain.
            current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + next;
        }
    }
    return std::string();
}

// Follows links, so a link to a folder counts as a folder here. Code that must tell the two apart
// uses lstat itself.
bool isDirectory(const char* native) {
    struct stat status {};
    return stat(native, &status) == 0 && S_ISDIR(status.st_mode);
}

// The names in a folder without "." and ".."; false (errno kept) when it cannot be read.
bool readNames(const std::string& native, std::vector<std::string>& names) {
    // The whole listing is taken and the folder closed before the caller acts on it, so recursive
    // callers hold no open folder per level and may delete entries without disturbing the listing.
    DIR* folder = opendir(native.c_str());
    if (!folder) return false;
    while (dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    closedir(folder);
    return true;
}

// Adds the slash only where it is absent, so a root folder does not yield a double one.
std::string childText(const std::string& folder, const std::string& name) {
    std::string text = folder;
    if (text.empty() || text.back() != '/') text.push_back('/');
    text.append(name);
    return text;
}

// A path for the change reports of an item found while walking a folder.
FNPath childPath(const FNPath& folder, const std::string& nativeName, int16 kind) {
    // The disk name is converted from native text first, because FNPath takes names in the form
    // the framework uses.
    FString name(nativeName.c_str());
    FNPath::fromNativeText(name);
    return FNPath(name.str(), &folder, kind);
}

} // namespace

// The answers native paths get from the disk, with mounted archives taken into account.
class FNFileSystem::Queries : public FNPath::DiskQueries {
public:
    // Holds a plain reference; the owner keeps this object in its queries member and withdraws it
    // from FNPath in its destructor.
    explicit Queries(FNFileSystem& owner) : fileSystem(owner) {}

    // Any item at the path counts, also a folder or a broken link: the name is taken.
    bool exists(FNPath& path) override {
        // Deliberately differs from FNFileSystem::exists for disk paths: that one follows links
        // and wants the kind to match, while lstat here also finds a broken link.
        if (isMounted(&path)) return fileSystem.exists(&path);
        FString native;
        struct stat status {};
        return fileSystem.diskText(&path, native) && lstat(native.str(), &status) == 0;
    }
    bool folderExists(FNPath& path) override { return fileSystem.folderExists(&path); }
    bool createFolder(FNPath& path) override { return fileSystem.createFolder(&path); }
    bool isAbsolutePath(const FPath& path) override { return fileSystem.isAbsolutePath(const_cast<FPath*>(&path)); }
    bool isRootText(const char* text) override { return fileSystem.isRootText(text); }
    bool makeValidName(FTypes::String& name, char replacement) override {
        return fileSystem.makeValidName(name, replacement);
    }
    bool makeValidFolderText(FTypes::String& folder, char replacement) override {
        return FNFileSystem::makeValidFolderText(folder, replacement);
    }

private:
    FNFileSystem& fileSystem;
};

// Identifies a folder by device and inode, so that two paths to the same folder, for instance
// through a link, compare equal. Used to stop endless walks.
struct FNFileSystem::FolderId {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool known = false;

    static FolderId of(FPath* path) {
        FolderId id;
        char native[FNPath::kMaxNativePath];
        struct stat status {};
        // stat follows links, so a link gets the identity of its target. Paths that are not native
        // or cannot be examined leave known false.
        if (isNative(path) && static_cast<FNPath*>(path)->getNativePath(native) && native[0] &&
            stat(native, &status) == 0) {
            id.device = status.st_dev;
            id.inode = status.st_ino;
            id.known = true;
        }
        return id;
    }
    bool operator==(const FolderId& other) const {
        // An unknown id equals nothing, not even another unknown one; otherwise two unreadable
        // folders would pass for the same.
        return known && other.known && device == other.device && inode == other.inode;
    }
};

// --- the global instance ---

FNFileSystem& FNFileSystem::getNative() {
    // Built on the first call, which C++ makes thread-safe; the constructor registers the object,
    // so this call alone is enough to have a global file system.
    static FNFileSystem native;
    return native;
}

namespace {
// Made as the module loads, so that it is the process-wide file system from then on.
FNFileSystem& moduleInstance = FNFileSystem::getNative();
} // namespace

FFileSystem* FNFileSystem::getGlobal() {
    FFileSystem* fileSystem = globalFileSystem.load(std::memory_order_acquire);
    // getNative registers itself only while it is being constructed. If setGlobal(nullptr) was
    // called after that, the second load finds null again and null is returned.
    if (!fileSystem && !nativeGone.load(std::memory_order_acquire)) {
        getNative();
        fileSystem = globalFileSystem.load(std::memory_order_acquire);
    }
    return fileSystem;
}

// Unlike getGlobal this never yields null: without a registered file system the native one is used
// but not registered.
FFileSystem* FNFileSystem::getGlobalOrNative() {
    FFileSystem* global = getGlobal();
    return global ? global : &getNative();
}

// Stores the pointer only; neither the old nor the new file system is released or retained.
void FNFileSystem::setGlobal(FFileSystem* fileSystem) {
    globalFileSystem.store(fileSystem, std::memory_order_release);
}

FNFileSystem::FNFileSystem() : defaultFolder(new FNPath(FPath::kFile)), queries(new Queries(*this)) {
    // The container holds listeners without owning them, so a receiver has to be taken out with
    // removeListener before it goes away.
    listeners.setOwnership(CmContainer::kNone);
    // Made here so that no two threads make it at their first file operation.
    FArchiveManager::instance();
    makeProcessWide();
}

void FNFileSystem::makeProcessWide() {
    // The latest caller wins: global pointer, path queries and error text provider are replaced
    // without regard to who held them.
    setGlobal(this);
    FNPath::setDiskQueries(queries.get());
    FFileStream::setErrorTextProvider(getErrorText);
}

FNFileSystem::~FNFileSystem() {
    // Set before the pointer is cleared, so a thread that finds the global null does not go on to
    // call getNative for an object on its way out.
    if (this == &moduleInstance) nativeGone.store(true, std::memory_order_release);
    FFileSystem* self = this;
    // Clears the global only if it still is this object. The local copy is needed because a failed
    // exchange writes the current value into its first argument.
    globalFileSystem.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    // Another file system may have installed its own queries since, and those must stay.
    if (&FNPath::getDiskQueries() == queries.get()) FNPath::setDiskQueries(nullptr);
    listeners.removeAll();
    FArchiveManager::releaseInstance();
    releaseObject(defaultFolder);
    defaultFolder = nullptr;
}

// --- helpers ---

bool FNFileSystem::diskText(FPath* path, FTypes::String& out) const {
    // The common gate for disk work: false for null, foreign and mounted paths, for text that does
    // not fit and for empty text. After true, a static_cast of path to FNPath is valid.
    if (!isNative(path) || isMounted(path)) return false;
    return static_cast<FNPath*>(path)->getNativeText(out) && !out.isEmpty();
}

namespace {

// 0 with the native text of a disk path; ENAMETOOLONG when it does not fit; EINVAL otherwise.
int32 diskTextOf(FPath* path, FTypes::String& out) {
    // EINVAL means the path is none of the disk's business, which openWrite answers with null and
    // no error code. An empty text gives ENOENT instead.
    if (!isNative(path) || isMounted(path)) return EINVAL;
    if (!static_cast<FNPath*>(path)->getNativeText(out)) return ENAMETOOLONG;
    return out.isEmpty() ? ENOENT : 0;
}

} // namespace

// --- streams ---

FStream* FNFileSystem::openWrite(FPath* path, int32 mode, int32* error) {
    FString native;
    int32 problem = diskTextOf(path, native);
    if (problem == EINVAL) return nullptr;
    if (problem == 0 && path->isFolder()) problem = EISDIR;
    if (problem != 0) {
        if (error) *error = problem;
        return nullptr;
    }
    // For a file path this creates the folders above it. createFolder leaves its error number in
    // errno, which is why errno can be reported here.
    if (!createFolder(path)) {
        if (error) *error = errno != 0 ? errno : ENOENT;
        return nullptr;
    }
    // A stream made here writes, whatever else the mode says.
    auto* stream = new FFileStream(mode | kModeWrite);
    path->addRef();
    stream->setPath(path);
    stream->setFileType(path->getFileType());

    const bool readToo = (mode & kWriteBits) != 0;
    const int access = O_CLOEXEC | (readToo ? O_RDWR : O_WRONLY);
    if (mode & kModeNew) {
        // Whatever stands at the name (a link, a FIFO, a file) makes the open fail: nothing is
        // followed, truncated or waited for.
        const int fd = ::open(native.str(), access | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (fd >= 0 && (mode & kModeUnbuffered)) {
            stream->setDescriptor(fd);
        } else if (fd >= 0) {
            if (FILE* file = fdopen(fd, readToo ? "wb+" : "wb")) {
                setvbuf(file, nullptr, _IOFBF, kBufferSize);
                stream->setFile(file);
            } else {
                // close and unlink may both overwrite errno, and the error report further down
                // reads it, so the fdopen failure is saved and put back. The unlink drops the
                // empty file that the exclusive open has just made.
                const int failure = errno;
                ::close(fd);
                unlink(native.str());
                errno = failure;
            }
        }
    } else if (mode & kModeUnbuffered) {
        int fd = ::open(native.str(), access | O_CREAT, 0666);
        if (fd >= 0) stream->setDescriptor(fd);
    } else if (FILE* file = std::fopen(native.str(), readToo ? "wb+" : "wb")) {
        setvbuf(file, nullptr, _IOFBF, kBufferSize);
        stream->setFile(file);
    }
    // One exit for failures of all three ways of opening. errno still holds the failed call's
    // number, and it has to be read before release can change it.
    if (!stream->isOpen()) {
        if (error) *error = errno;
        stream->release();
        return nullptr;
    }
    if (creator != kNoCreator) {
        // A path whose type has no Mac type (0) is stamped with kNoCreator as its type; the whole
        // step is skipped while no creator is set.
        int32 type = path->getFileType().getMacType();
        plat::setTypeAndCreator(native.str(), uint32(type ? type : int32(kNoCreator)), creator);
    }
    return stream;
}

FStream* FNFileSystem::openRead(FPath* path, int32 mode, int32* error) {
    if (!path) return nullptr;
    if (isMounted(path)) {
        FArchiveManager* manager = FArchiveManager::instance();
        // The archive knows the item by its path within the archive, so a local path is made for
        // the call. The caller's mode gives way to plain reading, and error stays untouched.
        FFileSystem* archive = manager->getFileSystem(path);
        if (!archive) return nullptr;
        auto* local = new FPath(FArchiveManager::getLocalPath(path));
        FStream* stream = archive->openRead(local, kModeRead | kModeAny, nullptr);
        local->release();
        return stream;
    }
    // A foreign path can still be a URL, which is opened for reading only.
    if (!isNative(path)) {
        if ((mode & kModeRead) && path->isKindOf("FUrl")) return openUrl(static_cast<FUrl*>(path));
        return nullptr;
    }
    // A path marked as a folder is refused before the disk is asked, without an error code. A
    // folder behind a file path is found by fstat below and reported as EISDIR.
    if (path->isFolder()) return nullptr;
    FString native;
    if (int32 problem = diskTextOf(path, native)) {
        if (error) *error = problem;
        return nullptr;
    }
    auto* stream = new FFileStream(mode);
    path->addRef();
    stream->setPath(path);
    stream->setFileType(path->getFileType());

    const bool writeToo = (mode & kWriteBits) != 0;
    // Opened without waiting: a FIFO (or a device) at the name would keep the caller waiting for
    // a writer. Only a regular file is read; anything else is skipped with a message.
    int fd = ::open(native.str(), O_CLOEXEC | O_NONBLOCK | (writeToo ? O_RDWR : O_RDONLY));
    // A non-zero failure makes the following steps skip themselves, so everything runs into the
    // one cleanup below and the first error number is kept.
    int32 failure = fd >= 0 ? 0 : errno;
    struct stat status {};
    if (!failure && fstat(fd, &status) != 0) failure = errno;
    if (!failure && S_ISDIR(status.st_mode)) failure = EISDIR;
    if (!failure && !S_ISREG(status.st_mode)) {
        std::fprintf(stderr, "%s: skipped: not a regular file\n", native.str());
        failure = EINVAL;
    }
    // Waiting was switched off only for the open; reads on the descriptor should block as usual.
    if (!failure) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!failure && (mode & kModeUnbuffered)) {
        stream->setDescriptor(fd);
        stream->avoidCaching();
        // Once the stream holds the descriptor, fd becomes -1 so that the cleanup below does not
        // close it a second time. The buffered branch does the same after setFile.
        fd = -1;
    } else if (!failure) {
        if (FILE* file = fdopen(fd, writeToo ? "rb+" : "rb")) {
            setvbuf(file, nullptr, _IOFBF, kBufferSize);
            stream->setFile(file);
            fd = -1;
        } else {
            failure = errno;
        }
    }
    if (fd >= 0) ::close(fd);
    if (failure) {
        if (error) *error = failure;
        stream->release();
        return nullptr;
    }
    return stream;
}

// Null when the URL has no handler, the handler fails to open, or it offers no stream.
FStream* FNFileSystem::openUrl(FUrl* url) {
    if (!url || !url->findHandler()) return nullptr;
    FUrlHandler* handler = url->getHandler();
    if (!handler || !handler->open()) return nullptr;
    FStream* stream = handler->getStream();
    // The handler keeps its own reference; closeStream gives back the caller's.
    if (stream) stream->addRef();
    return stream;
}

// Takes back the caller's reference in every case but null, also when it returns false, so the
// stream must not be used afterwards. Streams of other classes are merely released.
bool FNFileSystem::closeStream(FStream* stream) {
    if (!stream) return false;
    if (!stream->isKindOf("FFileStream")) {
        stream->release();
        return true;
    }
    auto* file = static_cast<FFileStream*>(stream);
    const bool written = (file->getOpenFlags() & kWriteBits) != 0;
    bool ok = true;
    if (file->isOpen()) {
        if (written) {
            // Buffered bytes have to reach the system before fsync, which can only sync what the
            // system already holds.
            file->flush();
            if (file->getOpenFlags() & kModeSync) {
                // An unbuffered stream has a descriptor of its own; a buffered one reports -1, and
                // its descriptor comes from the FILE.
                int fd = file->getDescriptor() != -1 ? file->getDescriptor() : fileno(file->getFile());
                if (fsync(fd) != 0) file->setError(errno);
            }
        }
        if (!file->close()) ok = false;
    }
    if (written) {
        // Asked after flush, sync and close, so a write that failed at any earlier time also makes
        // the result false. This is what FFileReplacement::write relies on before it renames.
        if (file->hasError()) ok = false;
        // Must come before the release below, since the path is fetched from the stream. The
        // change is posted even when ok is false.
        postChange(kChangeCreated, file->getPath(), nullptr);
    }
    file->release();
    return ok;
}

int64 FNFileSystem::getStreamSize(FStream* stream) {
    if (!stream || !stream->isKindOf("FFileStream")) return 0;
    auto* file = static_cast<FFileStream*>(stream);
    // The size is the one the system knows: bytes still in the FILE buffer are not counted. A
    // failure gives 0, the same as an empty file.
    int fd = file->getDescriptor() != -1 ? file->getDescriptor() : (file->getFile() ? fileno(file->getFile()) : -1);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) return 0;
    return int64(status.st_size);
}

// --- items ---

bool FNFileSystem::remove(FPath* path) {
    // unlink takes files and links but no folders; a link goes and its target stays. Paths in a
    // mounted archive are refused by diskText.
    FString native;
    if (!diskText(path, native) || unlink(native.str()) != 0) return false;
    postChange(kChangeRemoved, path, nullptr);
    return true;
}

bool FNFileSystem::exists(FPath* path) {
    if (!path) return false;
    if (isMounted(path)) {
        // In an archive only file paths are looked up here; folders there are the business of
        // folderExists.
        if (!path->isFile()) return false;
        FFileSystem* archive = FArchiveManager::instance()->getFileSystem(path);
        FPath local = FArchiveManager::getLocalPath(path);
        local.setKind(FPath::kFile);
        return archive && archive->exists(&local);
    }
    FString native;
    struct stat status {};
    if (!diskText(path, native) || stat(native.str(), &status) != 0) return false;
    const bool folderKind = path->isFolder() || path->isPackage();
    // The item must be of the kind the path claims: a file path at which a folder stands gives
    // false, and so does the reverse. stat follows links, so a broken link does not exist either.
    return folderKind == S_ISDIR(status.st_mode);
}

// Syncs the folder holding the item, not the item itself, because that is where a new name or a
// rename is recorded.
bool FNFileSystem::syncFolderOf(FPath* item) {
    FString native;
    if (!diskText(item, native)) return false;
    std::string folder(native.str());
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    // Derives the parent: "/a/b" gives "/a", "/x" gives "/", and a bare "x" gives ".", the current
    // folder.
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool FNFileSystem::folderExists(FPath* path) {
    if (!path) return false;
    if (isMounted(path)) {
        FFileSystem* archive = FArchiveManager::instance()->getFileSystem(path);
        FPath local = FArchiveManager::getLocalPath(path);
        local.setKind(FPath::kFolder);
        return archive && archive->exists(&local);
    }
    FString native;
    if (!diskText(path, native) || !isDirectory(native.str())) return false;
    // A side effect callers should expect: a path found to be a disk folder is turned into folder
    // kind. In the archive branch only the local copy changes.
    path->setKind(FPath::kFolder);
    return true;
}

namespace {

// A rename never replaces an existing item: without kernel support for the exclusive rename, a
// new link is made (which fails on an existing name) and the old one dropped; folders, which
// cannot be linked, are renamed only while the new name is free.
bool renameNoReplace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    // Only these two errors say that the exclusive rename is unsupported. Any other, such as
    // EEXIST, is the real answer and must not reach the fallback.
    if (errno != ENOSYS && errno != EINVAL) return false;
    // link fails with EEXIST when the new name is taken, so the fallback cannot overwrite either.
    if (::link(from, to) == 0) return ::unlink(from) == 0;
    struct stat existing {};
    // EPERM is what link reports for a folder. errno is tested before lstat, which would overwrite
    // it.
    if (errno != EPERM || lstat(to, &existing) == 0) return false;
    return ::rename(from, to) == 0;
}

} // namespace

bool FNFileSystem::rename(FPath* path, const char* newName) {
    return renameItem(path, newName, false);
}

bool FNFileSystem::renameReplacing(FPath* path, const char* newName) {
    return renameItem(path, newName, true);
}

// On success path carries the new name; on failure it gets its old one back. newName must be a
// plain name, so an item never leaves its folder this way.
bool FNFileSystem::renameItem(FPath* path, const char* newName, bool replace) {
    FString from;
    if (!FPath::isPlainName(newName) || !diskText(path, from)) return false;
    FPath* old = clonePath(path);
    FString previous(path->getName());
    // The path is renamed before the disk so that its own text supplies the target of the rename.
    // The clone made above keeps the old name for the change report.
    path->setName(newName);
    FString to;
    const bool moved =
        diskText(path, to) && (replace ? ::rename(from.str(), to.str()) == 0 : renameNoReplace(from.str(), to.str()));
    if (!moved) {
        path->setName(previous.str());
        releaseObject(old);
        return false;
    }
    postChange(kChangeRenamed, path, old);
    releaseObject(old);
    return true;
}

bool FNFileSystem::move(FPath* source, FPath* destination, bool updateSource) {
    FString from, to;
    if (!diskText(source, from) || !diskText(destination, to)) return false;
    struct stat status {};
    // lstat makes even a broken link at the destination stop the move, because rename would
    // silently replace it.
    if (lstat(to.str(), &status) == 0 || !exists(source)) return false;
    if (::rename(from.str(), to.str()) == 0) {
        postChange(kChangeRemoved, source, nullptr);
        postChange(kChangeCreated, destination, nullptr);
    } else {
        // EXDEV means the two places are on different file systems, where only copying and
        // removing works. As copy refuses folders, a folder cannot be moved across.
        if (errno != EXDEV) return false;
        FPath* copied = copy(source, destination, nullptr, nullptr);
        if (!copied) return false;
        // copy returns either the path it was given or a new one the caller owns, so only a
        // different pointer is released.
        if (copied != destination) copied->release();
        remove(source);
    }
    if (updateSource) static_cast<FNPath*>(source)->setNativePath(to.str());
    return true;
}

// Returns destination itself, without an extra reference, or a new path when destination is an
// existing folder: copying "/a/x.txt" to "/b" gives a new "/b/x.txt". Callers compare the pointers
// to know whether to release. Folders are not copied, and the refusals at the start leave error
// untouched.
FPath* FNFileSystem::copy(FPath* source, FPath* destination, UProgressHook* progress, int32* error) {
    if (!source || !destination) return nullptr;
    const bool sourceMounted = isMounted(source);
    const bool destinationMounted = isMounted(destination);
    if ((!sourceMounted && !isNative(source)) || (!destinationMounted && !isNative(destination))) return nullptr;
    if (source->isFolder() || folderExists(source)) return nullptr;

    FPath* target = destination;
    FNPath* made = nullptr;
    if (folderExists(destination)) {
        made = new FNPath(source->getName().str(), destination, FPath::kFile);
        target = made;
    } else if (destination->isFolder()) {
        return nullptr;
    }

    FArchiveManager* manager = FArchiveManager::instance();
    // Each side is served by its own file system, so files can go from an archive to the disk with
    // one call. The archive side gets a local path, the disk side the path itself.
    FFileSystem* sourceSystem = sourceMounted ? manager->getFileSystem(source) : this;
    FFileSystem* destinationSystem = destinationMounted ? manager->getFileSystem(target) : this;
    FPath* sourceLocal = sourceMounted ? new FPath(FArchiveManager::getLocalPath(source)) : nullptr;
    FPath* targetLocal = destinationMounted ? new FPath(FArchiveManager::getLocalPath(target)) : nullptr;

    FPath* result = nullptr;
    if (sourceSystem && destinationSystem)
        result = copyFile(sourceSystem, sourceLocal ? sourceLocal : source, destinationSystem,
                          targetLocal ? targetLocal : target, progress, false, error);
    releaseObject(sourceLocal);
    releaseObject(targetLocal);
    if (!result) {
        releaseObject(made);
        return nullptr;
    }
    copyResourceFork(source, target, progress);
    return target;
}

bool FNFileSystem::copyResourceFork(FPath* source, FPath* destination, UProgressHook* progress) {
    return true;
}

namespace {

// 0 when the folder exists afterwards, else the system error number of the failure.
int32 makeFolders(FNFileSystem& fileSystem, FPath* path) {
    // Works from the top down by recursing to the parent first. For "/a/b/c.txt" with only "/a"
    // present, the file path leads to "/a/b", whose parent is found, and then "/a/b" is made.
    if (!isNative(path) || isMounted(path)) return EINVAL;
    if (path->getFolder().isEmpty()) return ENOENT;
    if (path->isFile()) {
        FNPath holder(*static_cast<FNPath*>(path));
        if (!holder.ascend()) return ENOENT;
        return makeFolders(fileSystem, &holder);
    }
    if (fileSystem.folderExists(path)) return 0;
    // A root that is not there cannot be created, and it also ends the recursion.
    if (path->isRoot()) return ENOENT;
    FNPath parent(*static_cast<FNPath*>(path));
    if (!parent.ascend()) return ENOENT;
    if (int32 problem = makeFolders(fileSystem, &parent)) return problem;
    FString native;
    if (!static_cast<FNPath*>(path)->getNativeText(native)) return ENAMETOOLONG;
    if (mkdir(native.str(), 0777) != 0) {
        int32 problem = errno;
        // Another thread or program may have made the folder since the check above. That counts as
        // success, but without a change report, since this call created nothing.
        if (problem != EEXIST || !isDirectory(native.str())) return problem;
        path->setKind(FPath::kFolder);
        return 0;
    }
    path->setKind(FPath::kFolder);
    fileSystem.postChange(FNFileSystem::kChangeCreated, path, nullptr);
    return 0;
}

} // namespace

bool FNFileSystem::createFolder(FPath* path) {
    int32 problem = makeFolders(*this, path);
    // Set last, because the calls inside makeFolders can change errno. On success it becomes 0,
    // which openWrite takes into account when it reads errno.
    errno = problem;
    return problem == 0;
}

bool FNFileSystem::setCurrentFolder(FPath* path) {
    FString native;
    // The current folder belongs to the whole process, so relative paths in other threads change
    // their meaning too.
    return diskText(path, native) && chdir(native.str()) == 0;
}

// Empties the folder but leaves it standing for the caller to remove. It stops at the first
// failure, and what was deleted until then stays deleted.
bool FNFileSystem::removeTree(FNPath& folder) {
    FString native;
    if (!diskText(&folder, native)) return false;
    std::vector<std::string> names;
    if (!readNames(native.str(), names)) return false;
    for (const std::string& name : names) {
        std::string child = childText(native.str(), name);
        struct stat status {};
        if (lstat(child.c_str(), &status) != 0) return false;
        // Only real folders are entered; a link is removed as it is, whatever it points to.
        if (S_ISDIR(status.st_mode)) {
            FNPath below = childPath(folder, name, FPath::kFolder);
            // rmdir works only on an empty folder, so the contents go first; reports therefore
            // arrive from the deepest items upwards.
            if (!removeTree(below) || rmdir(child.c_str()) != 0) return false;
            postChange(kChangeRemoved, &below, nullptr);
        } else {
            if (unlink(child.c_str()) != 0) return false;
            FNPath item = childPath(folder, name, S_ISLNK(status.st_mode) ? FPath::kLink : FPath::kFile);
            postChange(kChangeRemoved, &item, nullptr);
        }
    }
    return true;
}

bool FNFileSystem::removeFolder(FPath* folder, bool recursive) {
    FString native;
    if (!diskText(folder, native)) return false;
    struct stat status {};
    if (lstat(native.str(), &status) != 0) return false;
    if (S_ISLNK(status.st_mode)) {
        // A link to a folder is no folder of this tree: it goes as a whole, its target stays.
        if (!recursive || unlink(native.str()) != 0) return false;
        postChange(kChangeRemoved, folder, nullptr);
        return true;
    }
    if (!S_ISDIR(status.st_mode)) return false;
    if (recursive) {
        // A copy is marked as a folder so that the caller's path keeps its kind.
        FNPath asFolder(*static_cast<FNPath*>(folder));
        asFolder.setKind(FPath::kFolder);
        if (!removeTree(asFolder)) return false;
    }
    // Without recursive this is the only deletion, and it fails on a folder that still holds
    // something.
    if (rmdir(native.str()) != 0) return false;
    postChange(kChangeRemoved, folder, nullptr);
    return true;
}

bool FNFileSystem::getTimes(FPath* path, CmTime* modified, CmTime* created) {
    FString native;
    plat::ItemTimes times;
    // Either time may be null when the caller does not want it. Nothing is written to them on
    // failure.
    if (!diskText(path, native) || !plat::getItemTimes(native.str(), times)) return false;
    if (modified) modified->fromUTCDateTime(plat::UTCDateTime{times.modified});
    if (created) created->fromUTCDateTime(plat::UTCDateTime{times.created});
    return true;
}

int64 FNFileSystem::getSize(FPath* path) {
    FString native;
    struct stat status {};
    // Follows links and so gives the size of the target. 0 stands for an empty file as well as for
    // a failure.
    if (!diskText(path, native) || stat(native.str(), &status) != 0) return 0;
    return int64(status.st_size);
}

bool FNFileSystem::makeValidName(FTypes::String& name, char replacement) {
    // A DiskQueries of the base class supplies the built-in rules. Asking the installed queries
    // instead would come straight back here through Queries::makeValidName.
    FNPath::DiskQueries builtIn;
    return builtIn.makeValidName(name, replacement);
}

bool FNFileSystem::makeValidFolderText(FTypes::String& folder, char replacement) {
    FNPath::DiskQueries builtIn;
    return builtIn.makeValidFolderText(folder, replacement);
}

// The caller releases the iterator. Null is returned for a path that is neither mounted nor
// native.
FFileIterator* FNFileSystem::newIterator(FPath* folder, bool resolveAliases) {
    if (!folder) return nullptr;
    if (isMounted(folder)) return FArchiveManager::instance()->newIterator(folder);
    if (!isNative(folder)) return nullptr;
    return new FNFileIterator(folder, resolveAliases);
}

// --- folder trees ---

bool FNFileSystem::copyFolderStructure(FNPath* source, FNPath* destination) {
    if (!source || !destination) return false;
    FNPath destinationFolder(*destination);
    destinationFolder.setKind(FPath::kFolder);
    // When the destination lies in the source tree, the walk would come across the folders just
    // created and copy them again, so entries at or below it are passed over.
    const bool destinationInside = destinationFolder.isInside(source) || destinationFolder.isEqual(source);
    source->addRef();
    FRecursiveFileIterator walk(source);
    while (FPath* entry = walk.next()) {
        if (!entry->isFolder() || !isNative(entry)) continue;
        if (destinationInside && (entry->isEqual(&destinationFolder) || entry->isInside(&destinationFolder))) continue;
        std::vector<FString> names;
        FNPath up(*static_cast<FNPath*>(entry));
        // Collects names from the entry up to source, hence in reverse. For source "/s" and entry
        // "/s/a/b" the list is b, a, and the backward loop below builds a, then b, under the
        // destination.
        while (!up.isEqual(source)) {
            if (up.isRoot() || up.getName().isEmpty()) return false;
            names.push_back(up.getName());
            if (!up.ascend()) return false;
        }
        FNPath target(destinationFolder);
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            target.descend(it->str(), FPath::kFolder);
        createFolder(&target);
    }
    return true;
}

void FNFileSystem::copyContents(FPath* source, FNPath* destination, int32 depth, std::vector<FolderId>& chain,
                                const FolderId* top) {
    // chain holds the folders from the start down to the current one, and top is the destination.
    // Meeting one of them again means a loop through a link or a copy into itself, so that folder
    // is left out.
    FFileIterator* it = newIterator(source, true);
    if (!it) return;
    it->rewind();
    while (FPath* entry = it->next()) {
        // A depth of -1 has no limit and 0 copies only the files of this folder. With 1 the direct
        // subfolders are copied too, since they are visited with depth 0.
        if (entry->isFolder() && (depth == -1 || depth >= 1)) {
            FolderId id = FolderId::of(entry);
            bool again = top && id == *top;
            for (const FolderId& on : chain)
                again = again || id == on;
            if (again) continue;
            FPath* below = clonePath(entry);
            if (!below) continue;
            FNPath target(*destination);
            target.descend(entry->getName().str(), FPath::kFolder);
            createFolder(&target);
            chain.push_back(id);
            copyContents(below, &target, depth == -1 ? -1 : depth - 1, chain, top);
            // Only the folders above the current one matter for loops. The id is taken off again,
            // so a folder reached through two sibling links is copied both times.
            chain.pop_back();
            below->release();
        } else if (entry->isFile()) {
            auto* target = new FNPath(*destination);
            target->descend(entry->getName().str(), FPath::kFile);
            FPath* copied = copy(entry, target, nullptr, nullptr);
            // copy hands back another path when a folder already stands at the target, and that
            // one has to be released as well.
            if (copied && copied != target) copied->release();
            target->release();
        }
    }
    it->release();
}

void FNFileSystem::copyFolderContents(FPath* source, FNPath* destination, int32 depth) {
    if (!source || !destination) return;
    // Starting the chain with source itself keeps a link inside the tree that leads back to source
    // from being copied.
    std::vector<FolderId> chain{FolderId::of(source)};
    FNPath destinationFolder(*destination);
    FolderId top = FolderId::of(&destinationFolder);
    copyContents(source, destination, depth, chain, &top);
}

// Returns whether the folder ended up empty; removing it is left to the caller. With an empty
// "a/b" and a file "c/f" below it, b and then a go, c stays, and the result is false.
bool FNFileSystem::removeEmptyBelow(FNPath& folder) {
    FString native;
    std::vector<std::string> names;
    if (!diskText(&folder, native) || !readNames(native.str(), names)) return false;
    bool empty = true;
    for (const std::string& name : names) {
        std::string child = childText(native.str(), name);
        struct stat status {};
        // Files, links and items that cannot be examined count as content and keep the folder, but
        // the remaining names are still searched.
        if (lstat(child.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            empty = false;
            continue;
        }
        FNPath below = childPath(folder, name, FPath::kFolder);
        if (removeEmptyBelow(below) && rmdir(child.c_str()) == 0)
            postChange(kChangeRemoved, &below, nullptr);
        else
            empty = false;
    }
    return empty;
}

// The folder given is never removed itself; true says that nothing is left in it.
bool FNFileSystem::removeEmptyFolders(FPath* folder) {
    if (!isNative(folder)) return false;
    FNPath asFolder(*static_cast<FNPath*>(folder));
    asFolder.setKind(FPath::kFolder);
    return removeEmptyBelow(asFolder);
}

bool FNFileSystem::isEmptyFolder(FPath* folder) {
    if (!folder) return false;
    if (isMounted(folder)) {
        FFileIterator* it = newIterator(folder, false);
        if (!it) return false;
        it->rewind();
        // One entry is enough to know, so the archive listing is not read to its end.
        bool empty = it->next() == nullptr;
        it->release();
        return empty;
    }
    FString native;
    std::vector<std::string> names;
    // A folder that cannot be read counts as not empty.
    return diskText(folder, native) && readNames(native.str(), names) && names.empty();
}

bool FNFileSystem::changeFileType(FPath* path, const FFileType& type) {
    if (!path) return true;
    // The clone keeps the name the disk still has. path takes the new type and extension first,
    // and the clone is then renamed to the result, as rename needs a path that names the existing
    // item.
    FPath* old = clonePath(path);
    path->setFileType(type);
    path->appendExtension(true);
    if (old) {
        FString newName(path->getName());
        rename(old, newName.str());
        old->release();
    }
    return true;
}

// Matches are handed over through results as copies of the entries; the return value is 0 whether
// or not something was found.
int32 FNFileSystem::findFiles(const char* name, FPath* folder, CmContainer* results) {
    if (!name || !folder || !results) return 0;
    std::set<std::pair<unsigned long long, unsigned long long>> searched;
    std::vector<FPath*> pending;
    if (FPath* start = clonePath(folder)) pending.push_back(start);
    // Folders are searched in the order the listings name them, each once (links that lead back
    // up the tree are passed over).
    while (!pending.empty()) {
        FPath* current = pending.front();
        pending.erase(pending.begin());
        FolderId id = FolderId::of(current);
        // insert reports false for a device and inode seen before. Folders without a known id,
        // such as those in archives, are searched without this check.
        if (id.known && !searched.insert({id.device, id.inode}).second) {
            current->release();
            continue;
        }
        std::vector<FPath*> below;
        if (FFileIterator* it = newIterator(current, true)) {
            it->rewind();
            while (FPath* entry = it->next()) {
                if (entry->getName().compare(name) == 0) {
                    FPath* found = clonePath(entry);
                    // A copy the container does not accept would be lost, so it is released here.
                    if (found && !results->add(found)) found->release();
                }
                if (entry->isFolder() && !entry->isLink())
                    if (FPath* queued = clonePath(entry)) below.push_back(queued);
            }
            it->release();
        }
        current->release();
        // Subfolders go to the front, which makes the search depth-first: with a and b pending and
        // a1 found in a, the order becomes a1, b.
        pending.insert(pending.begin(), below.begin(), below.end());
    }
    return 0;
}

bool FNFileSystem::resolveAlias(FPath* path) {
    FString native;
    std::string target;
    if (!diskText(path, native) || !plat::resolveAlias(native.str(), target)) return false;
    // The path object itself is changed to the target; on failure of the lookup it stays as it
    // was.
    return static_cast<FNPath*>(path)->setNativePath(target.c_str());
}

// --- volume listeners, roots ---

bool FNFileSystem::addListener(CmObject* receiver) {
    return receiver && listeners.add(receiver);
}

bool FNFileSystem::removeListener(CmObject* receiver) {
    return receiver && listeners.remove(receiver);
}

bool FNFileSystem::isAbsolutePath(FPath* path) {
    if (!path) return false;
    const FString& folder = path->getFolder();
    // Tested before the mount question, so a folder text like "../x" is relative even when the
    // archive manager knows the path.
    if (folder.length() > 2 && folder[0] == '.' && folder[1] == '.') return false;
    if (isMounted(path)) return true;
    return folder[0] == '/';
}

bool FNFileSystem::isRootText(const char* text) {
    if (!text) return false;
    // The text is wrapped in a folder path because the archive manager answers only for paths. An
    // archive has a root of its own besides the disk's "/".
    FPath path(text, FPath::kFolder);
    if (isMounted(&path)) return FArchiveManager::isArchiveRoot(&path);
    return std::strcmp(text, "/") == 0;
}

void FNFileSystem::restoreDefaultFolder() {
    if (defaultFolder) defaultFolder->restoreDefaultPath(kGlobalDefaultKey);
}

void FNFileSystem::storeDefaultFolder() const {
    if (defaultFolder) defaultFolder->storeDefaultPath(kGlobalDefaultKey);
}

// --- changes and errors ---

void FNFileSystem::postChange(int32 code, FPath* path, FPath* oldPath) {
    FMessenger* messenger = FMessenger::instance;
    // Without a messenger or monitor the change is dropped silently; the file operation itself is
    // already done.
    if (!messenger) return;
    FNFileSystemMonitor* monitor = FNFileSystemMonitor::acquire();
    if (!monitor) return;
    auto* root = new FNPath("/", FPath::kFile);
    // The message is handled apart from this call, and callers go on to alter or release their
    // paths, as renameItem does with old, so the change gets copies. Paths that are not native are
    // passed as null.
    auto* change = new FileSystemChange(code, root, isNative(path) ? clonePath(path) : nullptr,
                                        isNative(oldPath) ? clonePath(oldPath) : nullptr);
    root->release();
    auto* message = new FMessage(FNFileSystemMonitor::kMessageName);
    message->setObject(FNFileSystemMonitor::kChangeKey, change, CmContainer::kOwning);
    messenger->post(monitor, message);
    // When this was the last reference the monitor cancels the message as it goes.
    monitor->release();
}

void FNFileSystem::getErrorText(int32 code, FTypes::String& out) {
    // The built-in texts are US English keys of the translator; an unknown code keeps the
    // system's own description after the translated lead-in.
    static constexpr const char* kUnexpected = "An unexpected error occurred. The system's description is: ";
    FString english;
    FFileStream::describeBuiltInError(code, english);
    const char* translated = UTranslator::translate(english.str());
    // Getting the same pointer back is taken as no translation found. Only an untranslated text
    // that begins with the lead-in goes on to be put together from two parts.
    if (translated != english.str() || std::strncmp(english.str(), kUnexpected, std::strlen(kUnexpected)) != 0) {
        out.assign(translated);
        return;
    }
    out.assign(UTranslator::translate(kUnexpected));
    // Appends what follows the lead-in, so the system's description stays untranslated after a
    // translated sentence.
    out.append(english.str() + std::strlen(kUnexpected));
}

int32 FNFileSystem::getResultCode(int32 errorNumber) {
    return FFileStream::getResultCode(errorNumber);
}

// --- replacing a file ---

FStream* FFileReplacement::open(FFileSystem* fileSystem, FPath* target, FPath*& pending, int32* error) {
    // On success the caller gets the stream and, in pending, the temporary path; both must be
    // passed on, the stream to closeStream and then pending to finish. Otherwise pending stays
    // null.
    pending = nullptr;
    if (!fileSystem) return nullptr;
    int32 failure = 0;
    // A name already taken (by chance, or planted) is passed over for another.
    for (int attempt = 0; attempt < kNameAttempts; attempt++) {
        FPath* temporary = makeTemporaryPath(target);
        if (!temporary) return nullptr;
        failure = 0;
        // kModeNew makes the open fail on a taken name, which drives the retry. kModeSync makes
        // closeStream put the data on the disk before finish renames the file.
        const int32 mode = FFileSystem::kModeWrite | FNFileSystem::kModeSync | FNFileSystem::kModeNew;
        if (FStream* stream = fileSystem->openWrite(temporary, mode, &failure)) {
            pending = temporary;
            return stream;
        }
        temporary->release();
        // Only a taken name is worth another try; a full disk or a lack of rights would fail the
        // same way with any name.
        if (failure != EEXIST) break;
    }
    if (error) *error = failure;
    return nullptr;
}

FPath* FFileReplacement::makeTemporaryPath(const FPath* target) {
    // The temporary file lies in the target's own folder, so the final step is a rename within one
    // file system and not a copy.
    if (!target || target->getName().isEmpty()) return nullptr;
    FPath* temporary = clonePath(target);
    if (!temporary) return nullptr;
    // A path on the disk must stay within its limit as the target's does.
    const std::string name(target->getName().str());
    size_t room = kMaxNameLength;
    FString full;
    if (isNative(target) && target->getFullPath(full) && full.length() >= int32(name.size())) {
        const size_t folderPart = size_t(full.length()) - name.size();
        const size_t limit = size_t(FNPath::kMaxNativePath - 1);
        // The room is the smaller of the name limit and what the path limit leaves. If paths could
        // hold 1000 bytes, a folder part of 900 would leave 100.
        room = std::min(room, folderPart < limit ? limit - folderPart : 0);
    }
    temporary->setName(temporaryName(name, room).c_str());
    return temporary;
}

// Renaming onto a link would replace the link, so this gives the file behind it as a new path the
// caller owns. Null means there is no link to follow or its target cannot be used.
FPath* FFileReplacement::makeLinkTargetPath(const FPath* target) {
    if (!isNative(target) || isMounted(target)) return nullptr;
    FString native;
    if (!static_cast<const FNPath*>(target)->getNativeText(native) || !native.str()[0]) return nullptr;
    const std::string linked = linkedFile(native.str());
    // A target ending in a slash names a folder, and text that reaches the path limit would not
    // fit a native buffer.
    if (linked.empty() || linked.size() >= size_t(FNPath::kMaxNativePath) || linked.back() == '/') return nullptr;
    return new FNPath(linked.c_str(), FPath::kFile);
}

FPath* FFileReplacement::makeBackupPath(const FPath* target) {
    FPath* backup = clonePath(target);
    if (!backup) return nullptr;
    FString base, extension;
    backup->getBaseName(base, false);
    bool hasExtension = backup->getExtension(extension);
    // The suffix goes before the extension, so "doc.xml" becomes "doc", the suffix and ".xml", and
    // the backup keeps its file type.
    base.append(kBackupSuffix);
    if (hasExtension) {
        base.append('.');
        base.append(extension);
    }
    backup->setName(base.str());
    return backup;
}

bool FFileReplacement::finish(FFileSystem* fileSystem, bool success, FPath* target, FPath*& pending, bool replace) {
    // Ownership moves here at once: pending is null from now on and the path is released on each
    // way out, so a second call with the same variable does nothing.
    FPath* temporary = pending;
    pending = nullptr;
    if (!temporary) return false;
    // A failed save only drops the temporary file; the target has not been touched up to this
    // point.
    if (!fileSystem || !target || !success) {
        if (fileSystem) fileSystem->remove(temporary);
        temporary->release();
        return false;
    }
    FString finalName(target->getName());
    // The disk replaces the old file in one step; other file systems never rename over a file,
    // nor does the disk's plain rename.
    auto* native = fileSystem->isKindOf("FNFileSystem") ? static_cast<FNFileSystem*>(fileSystem) : nullptr;
    bool done = native && replace ? native->renameReplacing(temporary, finalName.str())
                                  : fileSystem->rename(temporary, finalName.str());
    // Without replace, a rename that failed, as it does when the target exists, ends the attempt
    // and the old file stays.
    if (!done && !replace) {
        fileSystem->remove(temporary);
    } else if (!done) {
        // The file system does not rename over an existing file: the old one steps aside first
        // and goes only once the new one has its name.
        FPath* current = clonePath(target);
        FPath* backup = makeBackupPath(target);
        if (current && backup) {
            FString backupName(backup->getName());
            // The backup name has to be free, because this rename does not go over an existing
            // file.
            if (fileSystem->exists(backup)) fileSystem->remove(backup);
            const bool hadOld = fileSystem->exists(current);
            // A successful rename also changes the name inside current, which from here on refers
            // to the backup.
            if (!hadOld || fileSystem->rename(current, backupName.str())) {
                done = fileSystem->rename(temporary, finalName.str());
                if (done) {
                    // Removes the backup, not the new file, because current now carries the
                    // backup's name.
                    if (hadOld) fileSystem->remove(current);
                } else if (hadOld) {
                    // The new file did not get its name, so the old one is renamed back from the
                    // backup.
                    fileSystem->rename(current, finalName.str());
                }
            }
        }
        releaseObject(current);
        releaseObject(backup);
        // Whichever step failed, no temporary file is to be left behind.
        if (!done) fileSystem->remove(temporary);
    }
    temporary->release();
    // The rename lives in the folder: without this a crash could still bring back the old file.
    if (done && fileSystem->isKindOf("FNFileSystem")) static_cast<FNFileSystem*>(fileSystem)->syncFolderOf(target);
    return done;
}

int32 FFileReplacement::removeStaleTemporaries(const char* nativeFolder, const char* extension, int64 minimumAge) {
    if (!nativeFolder || !nativeFolder[0] || !extension) return 0;
    DIR* folder = opendir(nativeFolder);
    if (!folder) return 0;
    const std::string base =
        std::string(nativeFolder) + (nativeFolder[std::strlen(nativeFolder) - 1] == '/' ? "" : "/");
    // Taken once, so that all files are measured against the same moment. With now at 1000 and a
    // change at 400, the age is 600 seconds, and a minimum of 600 lets the file go.
    const time_t now = time(nullptr);
    int32 removed = 0;
    while (const dirent* entry = readdir(folder)) {
        const std::string name(entry->d_name);
        if (!isTemporaryName(name, extension)) continue;
        const std::string path = base + name;
        struct stat status {};
        // Only our own plain files, left long enough that no save of a running program writes them.
        if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != getuid() ||
            now - status.st_mtime < minimumAge)
            continue;
        // A file that cannot be deleted is merely not counted, and the search goes on.
        if (unlink(path.c_str()) == 0) removed++;
    }
    closedir(folder);
    return removed;
}

bool FFileReplacement::write(FFileSystem* fileSystem, FPath* target, const void* data, int64 size) {
    // Null data is accepted only with size 0, which writes an empty file.
    if (size < 0 || (size > 0 && !data)) return false;
    FPath* pending = nullptr;
    FStream* stream = open(fileSystem, target, pending, nullptr);
    if (!stream) return false;
    // A short write counts as a failure, so a partly written file never replaces the old one.
    const bool written = size == 0 || stream->write(data, size) == size;
    // Called whatever the write returned, as it also releases the stream. It has to come before
    // finish, because sync and close errors show up only here.
    const bool closed = fileSystem->closeStream(stream);
    return finish(fileSystem, written && closed, target, pending);
}

bool FFileReplacement::write(const char* nativePath, const void* data, int64 size) {
    const char* slash = nativePath ? std::strrchr(nativePath, '/') : nullptr;
    // Demands an absolute path with a name after its last slash; "/a/" and "a/b" are both refused.
    if (!slash || nativePath[0] != '/' || !slash[1]) return false;
    const std::string folder = slash == nativePath ? std::string("/") : std::string(nativePath, slash);
    // The folder must already exist. Without this test openWrite would create the missing folders.
    if (!isDirectory(folder.c_str())) return false;
    FNPath path(nativePath, FPath::kFile);
    // Uses the native file system rather than the global one, which setGlobal may have replaced
    // with another kind.
    return write(&FNFileSystem::getNative(), &path, data, size);
}
