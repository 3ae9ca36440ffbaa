#pragma once

#include "framework/foundation/FTypes.h"

#include <cstdint>

// What the options page shows of the machine's memory: sizes in bytes and the used and active
// parts of the total, from the kernel's page counts. Tests put their own page counts in through
// setPageReader.
struct MemoryStatistics {
    struct Pages {
        uint64_t pageSize = 0;
        uint64_t physicalBytes = 0;
        uint64_t freePages = 0;
        uint64_t activePages = 0;
        uint64_t inactivePages = 0;
        uint64_t wiredPages = 0;
    };
    // Fills the page counts (and, when it can, page size and physical size); false when it cannot.
    using PageReader = bool (*)(Pages& pages);

    uint64_t physicalBytes = 0;
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    // Free plus inactive memory.
    uint64_t availableBytes = 0;
    uint64_t pageSize = 0;
    // The part of the total that is not free.
    float usedFraction = 0.0f;
    // The part of the total that is active or wired.
    float activeFraction = 0.0f;

    // Clears every field; the page size and physical size from the machine.
    void init();
    // A new reading; false (the record as it was) when the counts cannot be read. A total of 0
    // gives fractions of 0.
    bool update();

    // Null puts the machine's reader back.
    static void setPageReader(PageReader reader);
};
