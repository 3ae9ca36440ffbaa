#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat {

// Follows the volumes of the mount table (listVolumes) as they come and go. A check compares
// them with those seen before and posts a volume event (inject::volume) to the main queue for
// each one mounted or unmounted, its reference number answering its root folder
// (getVolumeRoot). The kernel marks /proc/self/mountinfo when the table changes, so a check
// reads the table only then; with a replaced mount table (SAMPLER_MOUNT_TABLE) or without the
// mark every check reads it.
class VolumeWatcher {
public:
    // The volumes mounted now are known: only later changes are posted.
    VolumeWatcher();
    VolumeWatcher(const VolumeWatcher&) = delete;
    VolumeWatcher& operator=(const VolumeWatcher&) = delete;
    ~VolumeWatcher();

    // The number of events posted.
    int check();
    // Whether the kernel's change mark is watched.
    bool usesNotification() const { return descriptor >= 0; }

private:
    bool tableChanged();
    std::vector<std::string> readMountPoints() const;

    int descriptor = -1;
    std::vector<std::string> known;
    std::map<std::string, std::int32_t> refNums;
};

} // namespace plat
