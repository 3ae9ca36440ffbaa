#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Bytes an unprivileged user may still write on the volume that holds the existing item at
// path (a UTF-8 POSIX path); false, out untouched, when the volume cannot be asked.
bool getVolumeFreeBytes(const char* path, std::uint64_t& out);
// Free bytes as above and the volume's whole size; false, both untouched, when it cannot be asked.
bool getVolumeSizes(const char* path, std::uint64_t& free, std::uint64_t& total);

// Kinds of volumes, numbered as the native file system numbers them.
enum VolumeKind : int { kVolumeUnreadable = 0, kVolumeHardDisk = 2, kVolumeRemovable = 4, kVolumeNetwork = 32 };

// One line of the mount table.
struct MountEntry {
    std::string device;
    std::string mountPoint;
    std::string type;
};

// Replaces the mount table file (normally /proc/self/mounts) and the folder of block devices
// (normally /sys/block), so that tests can describe volumes.
constexpr const char* kMountTableVariable = "SAMPLER_MOUNT_TABLE";
constexpr const char* kBlockDevicesVariable = "SAMPLER_BLOCK_DEVICES_DIR";

// The mount table in its own order, octal escapes of the names decoded; empty when it cannot be
// read.
std::vector<MountEntry> readMountTable();
// The mounts that are volumes a user keeps files on: the root, block devices and network file
// systems, each mount point once (the last mount over it wins).
std::vector<MountEntry> listVolumes();
// Network file systems 32, mounts of removable block devices 4, anything else 2.
int classifyVolume(const MountEntry& mount);
// The mount point of the volume holding the existing item at path: the last mount-table entry
// whose mount point is the item's real path or a folder above it. False when the item does not
// exist.
bool findVolume(const char* path, MountEntry& out);

// The user's trash folder after the desktop's rules: $SAMPLER_TRASH_DIR, else
// $XDG_DATA_HOME/Trash, else ~/.local/share/Trash. Empty when there is no home folder.
constexpr const char* kTrashFolderVariable = "SAMPLER_TRASH_DIR";
std::string getTrashFolder();
// Moves the item into the trash: an information record in "info" (the original path and the
// deletion date) and the item in "files", under a name no earlier trashed item holds ("a.txt",
// "a.2.txt", ...). An item on another volume (by the mount table) goes into that volume's own
// trash, "$topdir/.Trash/$uid" or "$topdir/.Trash-$uid", whose record names the path below the
// volume's top folder. False when nothing was moved.
bool moveToTrash(const char* path);

} // namespace plat
