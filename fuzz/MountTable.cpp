// Takes arbitrary bytes as the mount table, beside a folder of block devices with a fixed and a
// removable disk, and lists the volumes as the file system and its dialogs do: every volume once,
// at an absolute mount point, of a kind the file system names.
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/object/CmLinkedList.h"
#include "platform/PlatVolume.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string table = [] {
        FNFileSystem::getNative().makeProcessWide();
        const std::string block = fuzzfolder::root() + "/block";
        for (const char* disk : {"sda", "sdb", "mmcblk0"})
            std::filesystem::create_directories(block + "/" + disk);
        std::ofstream(block + "/sda/removable") << "0\n";
        std::ofstream(block + "/sdb/removable") << "1\n";
        std::ofstream(block + "/mmcblk0/removable") << "1\n";
        const std::string file = fuzzfolder::root() + "/mounts";
        setenv(plat::kMountTableVariable, file.c_str(), 1);
        setenv(plat::kBlockDevicesVariable, block.c_str(), 1);
        return file;
    }();
    if (size > (1u << 20)) return 0;
    fuzzfolder::writeFile(table, data, size);

    for (const plat::MountEntry& mount : plat::readMountTable())
        if (mount.mountPoint.empty() || mount.mountPoint[0] != '/') __builtin_trap();
    std::set<std::string> seen;
    for (const plat::MountEntry& volume : plat::listVolumes()) {
        if (!seen.insert(volume.mountPoint).second) __builtin_trap();
        if (!FNFileSystem::getNative().getVolumeKindName(plat::classifyVolume(volume))) __builtin_trap();
    }
    plat::MountEntry holding;
    plat::findVolume(fuzzfolder::root().c_str(), holding);

    FNFileSystem& disk = FNFileSystem::getNative();
    CmLinkedList volumes;
    volumes.setOwnership(CmContainer::kOwning);
    disk.collectVolumes(&volumes,
                        FNFileSystem::kVolumeHardDisk | FNFileSystem::kVolumeRemovable | FNFileSystem::kVolumeNetwork);
    volumes.removeAll();
    FNPath folder(fuzzfolder::root().c_str(), FPath::kFolder);
    disk.getVolumeKind(&folder);
    releaseObject(disk.getVolumeRoot(&folder));
    FString name;
    disk.getVolumeName(&folder, name);
    fuzzfolder::deliverPosted();
    return 0;
}
