#include "platform/PlatVolume.h"

#include "platform/PlatFolders.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace plat {

namespace {

std::uint64_t multiplyClamped(std::uint64_t count, std::uint64_t unit) {
    return unit && count > UINT64_MAX / unit ? UINT64_MAX : count * unit;
}

// Names in the mount table escape blanks, tabs, newlines and backslashes as \ooo.
std::string decodeMountName(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const char* digits = text.c_str() + i + 1;
            if (digits[0] >= '0' && digits[0] <= '3' && digits[1] >= '0' && digits[1] <= '7' && digits[2] >= '0' &&
                digits[2] <= '7') {
                out += char((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool isNetworkType(const std::string& type) {
    static const char* const kTypes[] = {"nfs",    "nfs4",       "cifs",       "smb3",  "smbfs",
                                         "ncpfs",  "afs",        "9p",         "ceph",  "glusterfs",
                                         "lustre", "fuse.sshfs", "fuse.davfs", "davfs", "fuse.glusterfs"};
    for (const char* known : kTypes)
        if (type == known) return true;
    return false;
}

std::string blockDevicesFolder() {
    const std::string replaced = absoluteVariable(kBlockDevicesVariable);
    return replaced.empty() ? std::string("/sys/block") : replaced;
}

// The whole-disk name of a partition device ("sdb1" -> "sdb", "mmcblk0p1" -> "mmcblk0") when the
// block-devices folder knows the disk, else the name itself.
std::string diskOf(const std::string& name) {
    const std::string folder = blockDevicesFolder();
    for (size_t cut = name.size(); cut > 0; --cut) {
        const std::string candidate = name.substr(0, cut);
        if (folderExists((folder + "/" + candidate).c_str())) return candidate;
    }
    return name;
}

bool isRemovableDevice(const std::string& device) {
    if (device.rfind("/dev/", 0) != 0) return false;
    std::string name = device.substr(5);
    if (name.empty() || name.find('/') != std::string::npos) return false;
    std::ifstream flag(blockDevicesFolder() + "/" + diskOf(name) + "/removable");
    int value = 0;
    return flag >> value && value == 1;
}

bool isBelow(const std::string& path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path[0] == '/';
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

} // namespace

bool getVolumeFreeBytes(const char* path, std::uint64_t& out) {
    std::uint64_t total = 0;
    return getVolumeSizes(path, out, total);
}

bool getVolumeSizes(const char* path, std::uint64_t& free, std::uint64_t& total) {
    struct statvfs volume {};
    if (!path || !path[0] || statvfs(path, &volume) != 0) return false;
    const std::uint64_t unit = volume.f_frsize ? volume.f_frsize : volume.f_bsize;
    free = multiplyClamped(volume.f_bavail, unit);
    total = multiplyClamped(volume.f_blocks, unit);
    return true;
}

std::vector<MountEntry> readMountTable() {
    std::string file = absoluteVariable(kMountTableVariable);
    if (file.empty()) file = "/proc/self/mounts";
    std::ifstream table(file);
    std::vector<MountEntry> mounts;
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        MountEntry entry;
        if (!(fields >> entry.device >> entry.mountPoint >> entry.type)) continue;
        entry.device = decodeMountName(entry.device);
        entry.mountPoint = decodeMountName(entry.mountPoint);
        if (entry.mountPoint.empty() || entry.mountPoint[0] != '/') continue;
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

std::vector<MountEntry> listVolumes() {
    std::vector<MountEntry> volumes;
    for (MountEntry& mount : readMountTable()) {
        if (mount.mountPoint != "/" && mount.device.rfind("/dev/", 0) != 0 && !isNetworkType(mount.type)) continue;
        for (size_t i = 0; i < volumes.size(); ++i)
            if (volumes[i].mountPoint == mount.mountPoint) {
                volumes.erase(volumes.begin() + long(i));
                break;
            }
        volumes.push_back(std::move(mount));
    }
    return volumes;
}

int classifyVolume(const MountEntry& mount) {
    if (isNetworkType(mount.type)) return kVolumeNetwork;
    if (isRemovableDevice(mount.device)) return kVolumeRemovable;
    return kVolumeHardDisk;
}

bool findVolume(const char* path, MountEntry& out) {
    if (!path || !path[0]) return false;
    char* real = realpath(path, nullptr);
    if (!real) return false;
    const std::string resolved = real;
    std::free(real);
    bool found = false;
    size_t longest = 0;
    for (const MountEntry& mount : readMountTable()) {
        if (!isBelow(resolved, mount.mountPoint) || mount.mountPoint.size() < longest) continue;
        longest = mount.mountPoint.size();
        out = mount;
        found = true;
    }
    if (!found) out = {"", "/", ""};
    return true;
}

std::string getTrashFolder() {
    std::string folder = absoluteVariable(kTrashFolderVariable);
    if (!folder.empty()) return folder;
    folder = absoluteVariable("XDG_DATA_HOME");
    if (!folder.empty()) return folder + "/Trash";
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.local/share/Trash";
}

namespace {

bool makeFolders(const std::string& path) {
    for (size_t slash = 1; slash <= path.size(); ++slash) {
        if (slash != path.size() && path[slash] != '/') continue;
        const std::string part = path.substr(0, slash);
        if (!folderExists(part.c_str()) && makeFolder(part.c_str()) != 0 && !folderExists(part.c_str())) return false;
    }
    return true;
}

// The desktop's trash records escape the path as a URL path.
std::string escapePath(const std::string& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-_.~", c))
            out += char(c);
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A trash folder on another volume than the user's home trash, by the desktop's rules: an
// administrator's "$topdir/.Trash" (sticky, not a link) holding the user's "$uid" folder, else the
// user's own "$topdir/.Trash-$uid". Folders made here are the user's alone (mode 0700). Empty when
// neither can be used.
std::string volumeTrashFolder(const std::string& topdir) {
    const std::string uid = std::to_string(getuid());
    const std::string base = topdir == "/" ? std::string() : topdir;
    auto ownFolder = [](const std::string& folder) {
        struct stat status {};
        if (lstat(folder.c_str(), &status) != 0) {
            if (mkdir(folder.c_str(), 0700) != 0 || lstat(folder.c_str(), &status) != 0) return false;
        }
        return S_ISDIR(status.st_mode) && status.st_uid == getuid();
    };
    struct stat shared {};
    const std::string sharedTrash = base + "/.Trash";
    if (lstat(sharedTrash.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX) &&
        ownFolder(sharedTrash + "/" + uid))
        return sharedTrash + "/" + uid;
    const std::string own = base + "/.Trash-" + uid;
    return ownFolder(own) ? own : std::string();
}

// The folder part of an absolute path without a trailing slash; "/" for a top-level item.
std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// The absolute path of the item a path names, with its folder's links resolved and its own name
// as it is: a link names the link, not what it points to. Empty when the folder cannot be found.
std::string itemPath(const char* path) {
    std::string text = path;
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos) return std::string();
    const std::string name = text.substr(slash + 1);
    char* real = realpath(parentOf(text).c_str(), nullptr);
    if (!real) return std::string();
    std::string folder = real;
    std::free(real);
    if (name.empty() || name == "." || name == "..") return folder;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The trash for an item: the home trash when the item lies on its volume, else the trash of the
// item's own volume. recordPath is what the information record names: the absolute path, or the
// path below the volume's top folder for a volume's own trash.
std::string trashFor(const char* path, std::string& recordPath) {
    recordPath = path;
    const std::string home = getTrashFolder();
    if (!home.empty()) makeFolders(home);
    // The item itself, a link not followed: its folder resolved, its own name kept.
    const std::string resolved = itemPath(path);
    if (resolved.empty()) return std::string();
    MountEntry itemVolume, homeVolume;
    if (!findVolume(parentOf(resolved).c_str(), itemVolume)) return std::string();
    if (!home.empty() && findVolume(home.c_str(), homeVolume) && homeVolume.mountPoint == itemVolume.mountPoint)
        return home;
    const std::string topdir = itemVolume.mountPoint;
    if (topdir != "/" && resolved.compare(0, topdir.size() + 1, topdir + "/") == 0)
        recordPath = resolved.substr(topdir.size() + 1);
    return volumeTrashFolder(topdir);
}

} // namespace

bool moveToTrash(const char* path) {
    struct stat item {};
    if (!path || path[0] != '/' || lstat(path, &item) != 0) return false;
    std::string recordPath;
    const std::string trash = trashFor(path, recordPath);
    if (trash.empty() || !makeFolders(trash + "/files") || !makeFolders(trash + "/info")) return false;

    std::string name = path;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    name = name.substr(name.rfind('/') + 1);
    if (name.empty() || name == "." || name == "..") return false;
    const size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);

    char date[32] = {};
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    std::strftime(date, sizeof(date), "%Y-%m-%dT%H:%M:%S", &local);

    // The information record is made first and exclusively: it reserves the name against other
    // programs trashing an item of the same name at the same time.
    constexpr int kMaxAttempts = 10000;
    for (int number = 1; number <= kMaxAttempts; ++number) {
        const std::string candidate = number == 1 ? name : base + "." + std::to_string(number) + extension;
        const std::string info = trash + "/info/" + candidate + ".trashinfo";
        const std::string target = trash + "/files/" + candidate;
        struct stat existing {};
        if (lstat(target.c_str(), &existing) == 0) continue;
        const int descriptor = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const std::string record =
            "[Trash Info]\nPath=" + escapePath(recordPath) + "\nDeletionDate=" + std::string(date) + "\n";
        const bool written = write(descriptor, record.data(), record.size()) == ssize_t(record.size());
        close(descriptor);
        if (written && ::rename(path, target.c_str()) == 0) return true;
        unlink(info.c_str());
        return false;
    }
    return false;
}

} // namespace plat
