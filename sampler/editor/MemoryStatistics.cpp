/*
 * Turns page counts into byte sizes and fractions of the total. init() clears the record and takes
 * the machine's basic figures; update() then refreshes it through a replaceable reader, which is
 * shared by all records.
 */
#include "sampler/editor/MemoryStatistics.h"

#include "platform/PlatMemory.h"

namespace {

bool readMachinePages(MemoryStatistics::Pages& pages) {
    plat::MemoryStatistics stats;
    stats.pageSize = pages.pageSize;
    if (!plat::readMemoryPages(stats)) return false;
    pages.pageSize = stats.pageSize;
    if (stats.physicalBytes) pages.physicalBytes = stats.physicalBytes;
    pages.freePages = stats.freePages;
    pages.activePages = stats.activePages;
    pages.inactivePages = stats.inactivePages;
    pages.wiredPages = stats.wiredPages;
    return true;
}

MemoryStatistics::PageReader pageReader = readMachinePages;

} // namespace

void MemoryStatistics::setPageReader(PageReader reader) {
    pageReader = reader ? reader : readMachinePages;
}

void MemoryStatistics::init() {
    *this = MemoryStatistics{};
    plat::MemoryStatistics basics;
    if (plat::readMemoryBasics(basics)) {
        pageSize = basics.pageSize;
        physicalBytes = basics.physicalBytes;
    }
}

bool MemoryStatistics::update() {
    Pages pages;
    pages.pageSize = pageSize;
    // Both failures leave before a field is written, which keeps the previous reading intact.
    if (!pageReader(pages) || pages.pageSize == 0) return false;
    pageSize = pages.pageSize;
    totalBytes = (pages.freePages + pages.activePages + pages.inactivePages + pages.wiredPages) * pageSize;
    physicalBytes = totalBytes;
    freeBytes = pages.freePages * pageSize;
    const uint64_t busy = (pages.activePages + pages.wiredPages) * pageSize;
    // With 10 free, 20 active, 30 inactive and 40 wired pages, the total is 100 and 60 are busy,
    // so 40 are available; usedFraction becomes 0.9 and activeFraction 0.6.
    availableBytes = totalBytes > busy ? totalBytes - busy : 0;
    if (totalBytes == 0) {
        usedFraction = activeFraction = 0.0f;
    } else {
        usedFraction = float(double(totalBytes - freeBytes) / double(totalBytes));
        activeFraction = float(double(totalBytes - availableBytes) / double(totalBytes));
    }
    return true;
}
