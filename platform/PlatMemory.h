#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// The machine's memory figures, in the units the virtual-memory statistics count.
struct MemoryStatistics {
    uint64_t pageSize = 0;
    uint64_t physicalBytes = 0;
    uint64_t freePages = 0;
    uint64_t activePages = 0;
    uint64_t inactivePages = 0;
    // Pages the kernel will not page out (unevictable, locked).
    uint64_t wiredPages = 0;
};

// Fills the page size and the physical size (first) and the page counts (second).
bool readMemoryBasics(MemoryStatistics& stats);
bool readMemoryPages(MemoryStatistics& stats);
// The page counts from a text in the form of /proc/meminfo (needs pageSize set); false, counts
// untouched, when "MemFree" is missing or the page size is 0.
bool parseMemoryPages(const char* text, MemoryStatistics& stats);

// Gives the whole free pages inside the heap back to the system (they stay mapped and read as
// zero when used again); for after a large set of objects has been replaced. Not for the audio
// thread: it takes the allocator's lock.
void releaseFreeHeap();

// Zeroed pages for a large block made once and freed once (an engine's voices), on a 2 MB
// boundary and asked for as huge pages where the system allows: touching them the first time
// costs one fault per 2 MB instead of one per 4 KB. Null when there is no memory. bytes is rounded
// up to whole 2 MB; unmapHugePages takes the same count.
void* mapHugePages(size_t bytes);
void unmapHugePages(void* pages, size_t bytes);
size_t hugePageBytes(size_t bytes);

} // namespace plat
