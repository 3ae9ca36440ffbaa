#include "platform/PlatVolumeWatch.h"

#include "platform/PlatFolders.h"
#include "platform/PlatInput.h"
#include "platform/PlatVolume.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace plat {

namespace {

// Reference numbers of the volumes found while running, as the native ones are: negative, and
// never handed out twice in a process.
std::atomic<std::int32_t> nextRefNum{-1000};

constexpr const char* kMountInfo = "/proc/self/mountinfo";

// Reading the file to its end takes the kernel's change mark away until the next change.
void drain(int descriptor) {
    char buffer[4096];
    lseek(descriptor, 0, SEEK_SET);
    while (read(descriptor, buffer, sizeof buffer) > 0) {
    }
}

} // namespace

VolumeWatcher::VolumeWatcher() {
    if (absoluteVariable(kMountTableVariable).empty()) {
        descriptor = open(kMountInfo, O_RDONLY | O_CLOEXEC);
        if (descriptor >= 0) drain(descriptor);
    }
    known = readMountPoints();
}

VolumeWatcher::~VolumeWatcher() {
    if (descriptor >= 0) close(descriptor);
}

std::vector<std::string> VolumeWatcher::readMountPoints() const {
    std::vector<std::string> points;
    for (const MountEntry& volume : listVolumes())
        points.push_back(volume.mountPoint);
    return points;
}

bool VolumeWatcher::tableChanged() {
    if (descriptor < 0) return true;
    pollfd watched{descriptor, POLLPRI, 0};
    if (poll(&watched, 1, 0) <= 0 || !(watched.revents & (POLLPRI | POLLERR))) return false;
    drain(descriptor);
    return true;
}

int VolumeWatcher::check() {
    if (!tableChanged()) return 0;
    const std::vector<std::string> now = readMountPoints();
    int posted = 0;
    for (const std::string& point : known)
        if (std::find(now.begin(), now.end(), point) == now.end()) {
            // The number still answers the root while the event waits; the handler forgets it.
            const auto found = refNums.find(point);
            std::int32_t refNum = 0;
            if (found != refNums.end()) {
                refNum = found->second;
                refNums.erase(found);
            } else {
                refNum = nextRefNum.fetch_sub(1);
                mountVolume(refNum, point);
            }
            inject::volume(false, refNum);
            ++posted;
        }
    for (const std::string& point : now)
        if (std::find(known.begin(), known.end(), point) == known.end()) {
            const std::int32_t refNum = nextRefNum.fetch_sub(1);
            refNums[point] = refNum;
            mountVolume(refNum, point);
            inject::volume(true, refNum);
            ++posted;
        }
    known = now;
    return posted;
}

} // namespace plat
