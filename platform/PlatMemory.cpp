#include "platform/PlatMemory.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace plat {

bool readMemoryBasics(MemoryStatistics& stats) {
    long page = sysconf(_SC_PAGESIZE);
    long pages = sysconf(_SC_PHYS_PAGES);
    if (page <= 0 || pages <= 0) return false;
    stats.pageSize = static_cast<uint64_t>(page);
    stats.physicalBytes = static_cast<uint64_t>(page) * static_cast<uint64_t>(pages);
    return true;
}

bool readMemoryPages(MemoryStatistics& stats) {
    if (stats.pageSize == 0 && !readMemoryBasics(stats)) return false;
    FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file) {
        long pages = sysconf(_SC_AVPHYS_PAGES);
        if (pages <= 0) return false;
        stats.freePages = static_cast<uint64_t>(pages);
        return true;
    }
    char line[256];
    uint64_t freeKb = 0, activeKb = 0, inactiveKb = 0;
    while (std::fgets(line, sizeof line, file)) {
        unsigned long long kb = 0;
        if (std::sscanf(line, "MemFree: %llu", &kb) == 1)
            freeKb = kb;
        else if (std::sscanf(line, "Active: %llu", &kb) == 1)
            activeKb = kb;
        else if (std::sscanf(line, "Inactive: %llu", &kb) == 1)
            inactiveKb = kb;
    }
    std::fclose(file);
    stats.freePages = freeKb * 1024 / stats.pageSize;
    stats.activePages = activeKb * 1024 / stats.pageSize;
    stats.inactivePages = inactiveKb * 1024 / stats.pageSize;
    return true;
}

} // namespace plat
