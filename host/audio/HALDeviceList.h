#pragma once

#include "platform/PlatAudio.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct HALDeviceListEntry {
    AudioDeviceID id = 0;
    char displayName[32] = {};
    char halName[128] = {};
    char manufacturer[128] = {};
};

// The hardware's devices under the names the driver host lists: duplicates numbered, long names
// cut to 31 characters with their number kept.
class HALDeviceList {
public:
    HALDeviceList();
    ~HALDeviceList();
    HALDeviceList(const HALDeviceList&) = delete;
    HALDeviceList& operator=(const HALDeviceList&) = delete;

    bool rebuild();
    std::int32_t getCount() const { return std::int32_t(entries.size()); }
    const HALDeviceListEntry* at(std::int32_t index) const;
    const HALDeviceListEntry* find(const char* displayName) const;
    bool isDirty() const { return dirty.load(std::memory_order_acquire); }

    // The first 31 characters of a name, its trailing number and dots kept for a longer one.
    static void makeDisplayName(const char* halName, char* displayName);

private:
    static OSStatus listener(AudioHardwarePropertyID property, void* client);

    std::vector<HALDeviceListEntry> entries;
    std::atomic<bool> dirty{true};
};
