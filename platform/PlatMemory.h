#pragma once

#include <cstdint>

namespace plat {

// The machine's memory figures, in the units the virtual-memory statistics count.
struct MemoryStatistics {
    uint64_t pageSize = 0;
    uint64_t physicalBytes = 0;
    uint64_t freePages = 0;
    uint64_t activePages = 0;
    uint64_t inactivePages = 0;
};

// Fills the page size and the physical size (first) and the page counts (second).
bool readMemoryBasics(MemoryStatistics& stats);
bool readMemoryPages(MemoryStatistics& stats);

} // namespace plat
