#include "platform/PlatVolume.h"

#include <sys/statvfs.h>

namespace plat {

bool getVolumeFreeBytes(const char* path, std::uint64_t& out) {
    struct statvfs volume {};
    if (!path || !path[0] || statvfs(path, &volume) != 0) return false;
    const std::uint64_t unit = volume.f_frsize ? volume.f_frsize : volume.f_bsize;
    const std::uint64_t blocks = volume.f_bavail;
    out = unit && blocks > UINT64_MAX / unit ? UINT64_MAX : blocks * unit;
    return true;
}

} // namespace plat
