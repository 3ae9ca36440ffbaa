/*
 * Resolves the application's base folders and answers questions about files, folders, links and
 * file URLs through POSIX calls. getBaseFolder hands a kind to one of three resolvers; each asks
 * its override variable first, then falls back to other environment variables, the password
 * database or the module's own location. The application name is the one value the code keeps
 * between calls. It sits behind a mutex and is read anew whenever the preferences path is built,
 * so it has to be set before that path is asked for. The item queries report failure through their
 * return values.
 */
#include "platform/PlatFolders.h"

#include "platform/PlatLibrary.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

std::mutex& nameLock() {
    static std::mutex lock;
    return lock;
}

std::string& applicationName() {
    static std::string name = "Uninitialized";
    return name;
}

std::string preferencesFolder() {
    std::string folder = absoluteVariable(kPreferencesFolderVariable);
    if (!folder.empty()) return folder;
    std::string config = absoluteVariable("XDG_CONFIG_HOME");
    if (config.empty()) {
        std::string home = homeFolder();
        if (home.empty()) return std::string();
        // "/" is the one folder that keeps its slash, so it is dropped before joining: a home of
        // "/" gives "/.config", not "//.config".
        config = (home == "/" ? std::string() : home) + "/.config";
    }
    return (config == "/" ? std::string() : config) + "/" + getApplicationName();
}

std::string temporaryFolder() {
    std::string folder = absoluteVariable(kTemporaryFolderVariable);
    if (!folder.empty()) return folder;
    folder = absoluteVariable("TMPDIR");
    return folder.empty() ? std::string("/tmp") : folder;
}

std::string contentsFolder() {
    std::string folder = absoluteVariable(kContentsFolderVariable);
    return folder.empty() ? findContentsFolder(getModulePath()) : folder;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string withoutTrailingSlashes(std::string path) {
    // The size test keeps the root and guards back() against empty text: "/a//" becomes "/a",
    // "///" becomes "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string absoluteVariable(const char* variable) {
    const char* value = std::getenv(variable);
    // A relative value counts as unset, so the caller moves on to its next source and no base
    // folder depends on the working directory.
    if (!value || value[0] != '/') return std::string();
    return withoutTrailingSlashes(value);
}

std::string homeFolder() {
    std::string home = absoluteVariable("HOME");
    if (!home.empty()) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry and then leaves found null, so both are
    // tested. pw_dir points into buffer and must be copied before returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return withoutTrailingSlashes(found->pw_dir);
    return std::string();
}

bool setApplicationName(const char* name) {
    // The name becomes a single path component in preferencesFolder; a slash or a dot name would
    // lead to some other folder.
    if (!name || !name[0] || std::strchr(name, '/') || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    std::lock_guard<std::mutex> hold(nameLock());
    applicationName() = name;
    return true;
}

std::string getApplicationName() {
    std::lock_guard<std::mutex> hold(nameLock());
    // The copy is made while the lock is held, so a rename on another thread cannot change the
    // text being read.
    return applicationName();
}

std::string getBaseFolder(int kind) {
    switch (kind) {
    case kPreferencesFolder:
        return preferencesFolder();
    case kTemporaryFolder:
        return temporaryFolder();
    case kContentsFolder:
        return contentsFolder();
    default:
        return std::string();
    }
}

std::string findContentsFolder(const std::string& modulePath) {
    size_t slash = modulePath.rfind('/');
    if (modulePath.empty() || modulePath[0] != '/' || slash == std::string::npos) return std::string();
    std::string own = slash == 0 ? std::string("/") : modulePath.substr(0, slash);
    std::string walk = own;
    // Climbs one component at a time and compares whole names: "/x/Contents/Linux/a.so" tries
    // "/x/Contents/Linux", then returns "/x/Contents". A folder "MyContents" does not match. The
    // walk ends at "/".
    while (walk.size() > 1) {
        size_t last = walk.rfind('/');
        if (walk.compare(last + 1, std::string::npos, "Contents") == 0) return walk;
        walk = last == 0 ? std::string("/") : walk.substr(0, last);
    }
    return own;
}

std::string getModulePath() {
    std::string path;
    if (!getModuleFile(reinterpret_cast<const void*>(&getModulePath), path)) return std::string();
    // Through links, so that a module linked into place still finds the bundle it lies in.
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool itemExists(const char* path) {
    if (!path || !path[0]) return false;
    // Opening asks for permission as well as presence: a file the user may not read answers false,
    // while a readable folder answers true.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

namespace {

void sayNotAFile(const char* path) {
    std::fprintf(stderr, "%s: skipped: not a regular file\n", path);
}

} // namespace

bool isFileToRead(const char* path) {
    struct stat status {};
    if (!path || !path[0] || stat(path, &status) != 0 || S_ISDIR(status.st_mode)) return false;
    if (S_ISREG(status.st_mode)) return true;
    sayNotAFile(path);
    return false;
}

std::FILE* openFileToRead(const char* path) {
    if (!path || !path[0]) return nullptr;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    // Asks the open descriptor rather than the path, so the item tested is the one that will be
    // read even if the path is replaced meanwhile.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (!S_ISDIR(status.st_mode)) sayNotAFile(path);
        close(fd);
        return nullptr;
    }
    // Not blocking mattered only for the open; the flag is cleared so that the stream reads like
    // any other.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    // fdopen takes over the descriptor only on success, after which fclose closes it; on failure
    // it is still ours to close.
    if (!file) close(fd);
    return file;
}

bool folderExists(const char* path) {
    struct stat status {};
    return path && path[0] && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool isSymbolicLink(const char* path) {
    struct stat status {};
    return path && path[0] && lstat(path, &status) == 0 && S_ISLNK(status.st_mode);
}

int makeFolder(const char* path) {
    if (!path || !path[0]) return ENOENT;
    // Parents are not made, and a folder that already exists answers EEXIST.
    return mkdir(path, 0777) == 0 ? 0 : errno;
}

bool listFolder(const char* path, std::vector<std::string>& names) {
    if (!path || !path[0]) return false;
    DIR* folder = opendir(path);
    if (!folder) return false;
    // Cleared only once the folder is open, so a failed call leaves the caller's list as it was.
    names.clear();
    while (dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    closedir(folder);
    return true;
}

std::int64_t readFileStart(const char* path, void* buffer, std::size_t size) {
    if (!path || !path[0] || (!buffer && size > 0)) return -1;
    // Not blocking: a FIFO or a device at the path must not keep the caller waiting.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status {};
    // -1 skips the loop and falls through to the close, so each path past the open releases the
    // descriptor.
    std::int64_t count = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? 0 : -1;
    while (count >= 0 && std::size_t(count) < size) {
        const ssize_t n = read(fd, static_cast<char*>(buffer) + count, size - std::size_t(count));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the end of the file and keeps the count so far; an error discards it and
        // answers -1, even after some bytes arrived.
        if (n <= 0) {
            if (n < 0) count = -1;
            break;
        }
        count += n;
    }
    close(fd);
    return count;
}

bool getItemInfo(const char* path, ItemInfo& info) {
    struct stat status {};
    if (!path || !path[0] || stat(path, &status) != 0) return false;
    // Without this "/a/.b/" would leave an empty name after its last slash and the item would not
    // count as invisible.
    std::string text = withoutTrailingSlashes(path);
    size_t slash = text.rfind('/');
    info = listedItemInfo(text.c_str() + (slash == std::string::npos ? 0 : slash + 1), S_ISDIR(status.st_mode));
    return true;
}

ItemInfo listedItemInfo(const char* name, bool isFolder) {
    ItemInfo info;
    info.isFolder = isFolder;
    info.isInvisible = name && name[0] == '.';
    return info;
}

bool getTypeAndCreator(const char* path, std::uint32_t& type, std::uint32_t& creator) {
    struct stat status {};
    if (!path || !path[0] || stat(path, &status) != 0) return false;
    type = 0;
    creator = 0;
    return true;
}

bool setTypeAndCreator(const char* path, std::uint32_t, std::uint32_t) {
    struct stat status {};
    return path && path[0] && stat(path, &status) == 0;
}

std::int64_t getResourceForkSize(const char*) {
    return 0;
}

bool getItemTimes(const char* path, ItemTimes& times) {
    if (!path || !path[0]) return false;
    struct statx status {};
    // statx marks in stx_mask which times it filled in; a file system may leave out the birth time
    // even when the call succeeds. Should statx itself fail, plain stat below still gives the
    // modification time.
    if (statx(AT_FDCWD, path, 0, STATX_MTIME | STATX_BTIME, &status) == 0 && (status.stx_mask & STATX_MTIME)) {
        times.modified = status.stx_mtime.tv_sec;
        times.created = (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : times.modified;
        return true;
    }
    struct stat plain {};
    if (stat(path, &plain) != 0) return false;
    times.modified = plain.st_mtime;
    times.created = plain.st_mtime;
    return true;
}

bool resolveAlias(const char* path, std::string& target) {
    if (!isSymbolicLink(path)) return false;
    char resolved[PATH_MAX];
    // realpath fails for a broken link or a loop, and target is written only after it succeeds.
    if (!realpath(path, resolved)) return false;
    target = resolved;
    return true;
}

std::string makeFileUrl(const char* path, bool isFolder) {
    if (!path || path[0] != '/') return std::string();
    static const char digits[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char* p = path; *p; p++) {
        // As a signed char a byte above 0x7F would be negative and index outside digits. A space
        // (0x20) becomes "%20", the byte 0xC3 "%C3".
        auto c = static_cast<unsigned char>(*p);
        if (c == '/' || isUnreserved(c)) {
            url += char(c);
        } else {
            url += '%';
            url += digits[c >> 4];
            url += digits[c & 15];
        }
    }
    if (isFolder && url.back() != '/') url += '/';
    return url;
}

bool fileUrlToPath(const char* url, std::string& path) {
    if (!url || strncasecmp(url, "file://", 7) != 0) return false;
    const char* rest = url + 7;
    const char* slash = std::strchr(rest, '/');
    if (!slash) return false;
    std::string host(rest, size_t(slash - rest));
    if (!host.empty() && strcasecmp(host.c_str(), "localhost") != 0) return false;
    std::string decoded;
    // A bare '?' or '#' ends the path; those belonging to a name come escaped, as makeFileUrl
    // writes them (%3F, %23).
    for (const char* p = slash; *p && *p != '?' && *p != '#'; p++) {
        if (*p != '%') {
            decoded += *p;
            continue;
        }
        int high = hexValue(p[1]);
        // hexValue gives -1 for the terminator, so p[2] is read only when p[1] was a digit and a
        // URL ending in "%" is not overrun. "%41" gives 4 * 16 + 1 = 65, 'A'.
        int low = high < 0 ? -1 : hexValue(p[2]);
        if (low < 0 || (high == 0 && low == 0)) return false;
        decoded += char(high * 16 + low);
        p += 2;
    }
    path = decoded;
    return true;
}

} // namespace plat
