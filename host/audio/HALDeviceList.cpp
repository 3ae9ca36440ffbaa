/*
 * Builds the table of devices from which the driver picks by index or by display name. A hardware
 * listener sets an atomic flag and asks for a reset; the table itself changes in rebuild, which
 * callers run when they find the flag set. Entries live in a vector, so a pointer from at or find
 * is good only until the next rebuild.
 */
#include "host/audio/HALDeviceList.h"

#include "host/audio/HALDriver.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A device property that fits the buffer, terminated.
bool readText(AudioDeviceID id, AudioDevicePropertyID property, char* text, UInt32 capacity) {
    UInt32 size = 0;
    Boolean writable = 0;
    if (AudioDeviceGetPropertyInfo(id, 0, 0, property, &size, &writable) != noErr || size == 0 || size > capacity)
        return false;
    if (AudioDeviceGetProperty(id, 0, 0, property, &size, text) != noErr) return false;
    text[capacity - 1] = 0;
    if (size < capacity) text[size] = 0;
    return true;
}

bool isTailCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '(' || c == ')';
}

} // namespace

HALDeviceList::HALDeviceList() {
    AudioHardwareAddPropertyListener(kAudioPropertyWildcardPropertyID, listener, this);
}

HALDeviceList::~HALDeviceList() {
    AudioHardwareRemovePropertyListener(kAudioPropertyWildcardPropertyID, listener);
}

OSStatus HALDeviceList::listener(AudioHardwarePropertyID property, void* client) {
    if (property == kAudioHardwarePropertyDevices) {
        // Set before the reset request, so a host that reloads at once already finds the list
        // dirty.
        static_cast<HALDeviceList*>(client)->dirty.store(true, std::memory_order_release);
        requestReset();
    }
    return noErr;
}

const HALDeviceListEntry* HALDeviceList::at(std::int32_t index) const {
    return index >= 0 && index < getCount() ? &entries[std::size_t(index)] : nullptr;
}

const HALDeviceListEntry* HALDeviceList::find(const char* displayName) const {
    if (!displayName) return nullptr;
    for (const HALDeviceListEntry& entry : entries)
        if (std::strcmp(entry.displayName, displayName) == 0) return &entry;
    return nullptr;
}

void HALDeviceList::makeDisplayName(const char* halName, char* displayName) {
    std::memset(displayName, 0, 32);
    std::memcpy(displayName, halName, strnlen(halName, 31));
    const std::size_t length = std::strlen(halName);
    if (length <= 31) return;
    // A 40-character name ending in " (12)" keeps its first 24 characters: "(12)" lands at 27 to
    // 30, the space ends the scan, and the dots take 24 to 26. The limit of 22 carried characters
    // leaves at least 6 leading ones.
    long at = 30;
    long from = long(length) - 1;
    int carried = 0;
    while (from >= 0 && at >= 9 && carried < 22 && isTailCharacter(halName[from])) {
        displayName[at--] = halName[from--];
        ++carried;
    }
    // Three dots before the carried tail.
    for (int i = 0; i < 3 && at >= 0; ++i)
        displayName[at--] = '.';
}

bool HALDeviceList::rebuild() {
    entries.clear();
    UInt32 size = 0;
    Boolean writable = 0;
    if (AudioHardwareGetPropertyInfo(kAudioHardwarePropertyDevices, &size, &writable) != noErr || size < 4)
        return false;
    std::vector<AudioDeviceID> ids(size / 4);
    size = UInt32(ids.size() * 4);
    if (AudioHardwareGetProperty(kAudioHardwarePropertyDevices, &size, ids.data()) != noErr || size < 4) return false;
    ids.resize(size / 4);
    for (AudioDeviceID id : ids) {
        HALDeviceListEntry entry;
        entry.id = id;
        // A device that fails either read still gets an entry, under a substitute name.
        if (!readText(id, kAudioObjectPropertyName, entry.halName, sizeof entry.halName) ||
            !readText(id, kAudioObjectPropertyManufacturer, entry.manufacturer, sizeof entry.manufacturer))
            std::strcpy(entry.halName, "Invalid Device");
        UInt32 transport = 0;
        UInt32 transportSize = 4;
        if (AudioDeviceGetProperty(id, 0, 0, kAudioDevicePropertyTransportType, &transportSize, &transport) == noErr &&
            transport == kAudioDeviceTransportTypeBuiltIn)
            std::strcpy(entry.halName, "Built-in Audio");
        entries.push_back(entry);
    }
    // Duplicates numbered in list order, from the original names.
    std::vector<std::string> original;
    for (const HALDeviceListEntry& entry : entries)
        original.emplace_back(entry.halName);
    // Walking from the end, the last of a group numbers all its earlier equals. Names A, B, A, A
    // become A (1), B, A (2), A (3); 0 marks a name that stays as it is.
    std::vector<int> number(entries.size(), 0);
    for (std::size_t k = entries.size(); k-- > 0;) {
        if (number[k] != 0) continue;
        int count = 0;
        for (std::size_t j = 0; j < k; ++j)
            if (original[j] == original[k]) number[j] = ++count;
        if (count > 0) number[k] = count + 1;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (number[i] != 0)
            std::snprintf(entries[i].halName, sizeof entries[i].halName, "%.120s (%d)", original[i].c_str(), number[i]);
        makeDisplayName(entries[i].halName, entries[i].displayName);
    }
    // The failing returns above leave the flag alone, so a dirty list is tried again at the next
    // call.
    dirty.store(false, std::memory_order_release);
    return true;
}
