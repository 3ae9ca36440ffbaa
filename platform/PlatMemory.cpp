/*
 * Reads the machine's memory figures and hands out large blocks aligned for huge pages. The page
 * size is read first, because the kernel's table counts in kB and the counts are divided by it.
 * Blocks from mapHugePages come straight from mmap, apart from the heap, and go back through
 * unmapHugePages with the same byte count.
 */
#include "platform/PlatMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace plat {

bool readMemoryBasics(MemoryStatistics& stats) {
    long page = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for a value it cannot give, which is why both are tested before the casts
    // to unsigned.
    long pages = sysconf(_SC_PHYS_PAGES);
    if (page <= 0 || pages <= 0) return false;
    stats.pageSize = static_cast<uint64_t>(page);
    stats.physicalBytes = static_cast<uint64_t>(page) * static_cast<uint64_t>(pages);
    return true;
}

bool parseMemoryPages(const char* text, MemoryStatistics& stats) {
    if (!text || stats.pageSize == 0) return false;
    // Figures are gathered in locals so that stats stays as it was when MemFree turns out to be
    // missing.
    uint64_t freeKb = 0, activeKb = 0, inactiveKb = 0, unevictableKb = 0, lockedKb = 0;
    bool hasFree = false;
    // Goes line by line. The colon in each pattern keeps "Active:" apart from lines such as
    // "Active(anon):", and the blank matches any run of spaces.
    for (const char* line = text; line && *line;) {
        unsigned long long kb = 0;
        if (std::sscanf(line, "MemFree: %llu", &kb) == 1) {
            freeKb = kb;
            hasFree = true;
        } else if (std::sscanf(line, "Active: %llu", &kb) == 1) {
            activeKb = kb;
        } else if (std::sscanf(line, "Inactive: %llu", &kb) == 1) {
            inactiveKb = kb;
        } else if (std::sscanf(line, "Unevictable: %llu", &kb) == 1) {
            unevictableKb = kb;
        } else if (std::sscanf(line, "Mlocked: %llu", &kb) == 1) {
            lockedKb = kb;
        }
        line = std::strchr(line, '\n');
        if (line) line++;
    }
    if (!hasFree) return false;
    // With 4096-byte pages, 2048 kB become 2048 * 1024 / 4096 = 512 pages.
    stats.freePages = freeKb * 1024 / stats.pageSize;
    stats.activePages = activeKb * 1024 / stats.pageSize;
    stats.inactivePages = inactiveKb * 1024 / stats.pageSize;
    // Locked pages are counted among the unevictable ones; a kernel without that line still has them.
    stats.wiredPages = (unevictableKb > lockedKb ? unevictableKb : lockedKb) * 1024 / stats.pageSize;
    return true;
}

bool readMemoryPages(MemoryStatistics& stats) {
    if (stats.pageSize == 0 && !readMemoryBasics(stats)) return false;
    // SAMPLER_MEMINFO_FILE stands in for the kernel's table (fixed figures for pictures of the
    // options page).
    const char* given = std::getenv("SAMPLER_MEMINFO_FILE");
    FILE* file = std::fopen(given && *given ? given : "/proc/meminfo", "r");
    if (!file) {
        // Without the table only the free count can be given; the other counts keep their values.
        long pages = sysconf(_SC_AVPHYS_PAGES);
        if (pages <= 0) return false;
        stats.freePages = static_cast<uint64_t>(pages);
        return true;
    }
    std::string text;
    // Read in chunks to the end, since files under /proc do not report their size. Reading stops
    // at about 1 MB.
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && text.size() < (1u << 20))
        text.append(chunk, got);
    std::fclose(file);
    return parseMemoryPages(text.c_str(), stats);
}

void releaseFreeHeap() {
    // The 0 asks for no spare room to be kept at the top of the heap.
    malloc_trim(0);
}

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
} // namespace

// Rounds up to whole huge pages: 3 MB become 4 MB. A count too large to round gives 0, and so does
// 0 itself; mapHugePages answers null for both.
size_t hugePageBytes(size_t bytes) {
    return bytes > SIZE_MAX - kHugePage ? 0 : (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

void* mapHugePages(size_t bytes) {
    const size_t size = hugePageBytes(bytes);
    if (size == 0) return nullptr;
    // One huge page more than asked, so that a 2 MB boundary lies inside; the rest is unmapped.
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    // mmap aligns only to the normal page size. A start of 0x7f0000123000 moves up to
    // 0x7f0000200000; 0xdd000 bytes in front and 0x123000 behind are unmapped, together the one
    // extra huge page.
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = aligned + size;
    if (start + size + kHugePage > end) munmap(reinterpret_cast<void*>(end), start + size + kHugePage - end);
    void* pages = reinterpret_cast<void*>(aligned);
    // Advice only: without transparent huge pages the block is plain pages.
    madvise(pages, size, MADV_HUGEPAGE);
    return pages;
}

// The count is rounded just as in mapHugePages, so it must be the one given there; another could
// unmap too little or reach into neighbouring memory.
void unmapHugePages(void* pages, size_t bytes) {
    if (pages) munmap(pages, hugePageBytes(bytes));
}

} // namespace plat
