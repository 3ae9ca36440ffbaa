/*
 * Turns incoming MIDI controller values into parameter changes through a table of 128 entries,
 * where -1 means unassigned. A dispatch looks up the id for a controller number and hands it to a
 * receiver, which passes it to the plug-in either as a zone parameter or as a quick control. The
 * same table is saved as text lines by parameter name and as preset elements by number, so the
 * receiver's name lookups must mirror each other. Changes made through assign or recallPreset
 * raise the modified flag, which a successful write clears.
 */
#include "sampler/plugin/VsMidiControllerMap.h"

#include "framework/files/FNFileSystem.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSpecialFolders.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"
#include "sampler/plugin/VstSampler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32 kQuickControlId = VstSampler::kQuickControlId;
constexpr int32 kZoneParameterCount = VstSampler::kZoneParameterCount;
constexpr int32 kFirstZoneParameter = VstSampler::kGlobalParameterCount;
constexpr int32 kMaxNameLength = 100;

// Preset ids outside what a receiver knows would drive nothing: kept only when they exist.
bool isKnownId(int32 id) {
    return (id >= 0 && id < kZoneParameterCount) || (id >= kQuickControlId && id < kQuickControlId + 8);
}

// "%d:%100[^\n\r]": a decimal number, a colon and up to 100 characters of name.
bool parseLine(const char* line, int32& number, char (&name)[kMaxNameLength + 1]) {
    // Base 10 keeps the zero-padded numbers from writeFile decimal: "016:Volume" gives 16 and
    // "Volume". The colon must follow the digits directly.
    char* end = nullptr;
    const long parsed = std::strtol(line, &end, 10);
    if (end == line || *end != ':') return false;
    const char* text = end + 1;
    // The name ends at either kind of line break, so the '\r' that writeFile puts at the end of a
    // line does not become part of it. An empty name rejects the line.
    size_t length = std::strcspn(text, "\n\r");
    if (length == 0) return false;
    length = std::min<size_t>(length, kMaxNameLength);
    std::memcpy(name, text, length);
    name[length] = 0;
    // Clamped before narrowing: 4294967301 would wrap to controller 5 as an int32, but becomes
    // 1000 here, which readFile refuses.
    number = int32(std::clamp<long>(parsed, -1, 1000));
    return true;
}

} // namespace

// --- receiver

int32 VsMidiControllerReceiver::controllerChanged(int32 channel, int32 id, float value) {
    // A receiver without a plug-in swallows the change and still answers 1.
    if (!plugin) return 1;
    if (id < kQuickControlId)
        plugin->setChannelSampleParameter(channel, id, value, false);
    else
        plugin->setControllerParameter(channel, id, value, true);
    return 1;
}

// Compares zone names first and quick controls second, so a zone parameter wins a name both share,
// and the lowest id wins among equal zone names.
int32 VsMidiControllerReceiver::findParameter(const char* text) {
    if (!text || !plugin) return -1;
    // Filled on the first lookup and kept for the receiver's lifetime; a name changed in the
    // plug-in afterwards is not noticed.
    if (zoneNames.empty()) {
        zoneNames.reserve(size_t(kZoneParameterCount));
        for (int32 id = 0; id < kZoneParameterCount; id++) {
            name[0] = 0;
            plugin->getParameterName(kFirstZoneParameter + id, name);
            zoneNames.emplace_back(name);
        }
    }
    for (int32 id = 0; id < kZoneParameterCount; id++)
        if (zoneNames[size_t(id)] == text) return id;
    for (int32 n = 1; n <= 8; n++) {
        std::snprintf(name, sizeof name, "Quick Control %d", int(n));
        // n counts from 1 and ids from 0: "Quick Control 3" gives kQuickControlId + 2.
        if (std::strcmp(name, text) == 0) return kQuickControlId - 1 + n;
    }
    return -1;
}

// The text lives in the member buffer that findParameter also writes to, so a lookup overwrites it
// too. It is empty when a zone name is asked for without a plug-in.
const char* VsMidiControllerReceiver::getParameterName(int32 id) {
    name[0] = 0;
    if (id < kQuickControlId) {
        if (plugin) plugin->getParameterName(kFirstZoneParameter + id, name);
    } else {
        std::snprintf(name, sizeof name, "Quick Control %d", int(id - kQuickControlId + 1));
    }
    return name;
}

// --- preset

VsMidiControllerPreset::VsMidiControllerPreset() {
    // 0 is a valid parameter id, so empty entries need -1 rather than zeroed memory.
    std::fill(std::begin(assignments), std::end(assignments), -1);
}

bool VsMidiControllerPreset::store(IPresetStoreCallback* callback) {
    if (!callback) return false;
    for (int32 cc = 0; cc < kControllerCount; cc++) {
        // Unassigned controllers leave no element; restore gets them back by clearing the table
        // first.
        if (assignments[cc] == -1) continue;
        char controller[16];
        char parameter[16];
        std::snprintf(controller, sizeof controller, "%03d", int(cc));
        std::snprintf(parameter, sizeof parameter, "%d", int(assignments[cc]));
        const char* const names[] = {"cc", "param"};
        const char* const values[] = {controller, parameter};
        callback->writeElement("Controller", 2, names, values);
    }
    return true;
}

// Handles one element per call. Elements of another name are passed over with true, so they do not
// count as a failure.
bool VsMidiControllerPreset::restore(IPresetRestoreCallback* callback) {
    if (!callback) return false;
    // The first element wipes the table before its name is looked at; later calls must not, or
    // they would erase what earlier elements restored.
    if (callback->getElementIndex() == 0) std::fill(std::begin(assignments), std::end(assignments), -1);
    const char* element = callback->getElementName();
    if (!element || std::strcmp(element, "Controller") != 0) return true;
    const int32 cc = callback->getIntAttribute("cc", 0, kControllerCount - 1);
    const int32 id = callback->getIntAttribute("param", 0, 65535);
    // An id between the two known ranges, such as 5000, leaves the controller unassigned.
    assignments[cc] = isKnownId(id) ? id : -1;
    return true;
}

// --- map

VsMidiControllerMap::VsMidiControllerMap() {
    reset();
}

VsMidiControllerMap& VsMidiControllerMap::getGlobal() {
    static VsMidiControllerMap map;
    return map;
}

// Leaves the modified flag alone, and so does setDefaults; neither gives saveIfModified a reason
// to write.
void VsMidiControllerMap::reset() {
    for (auto& entry : entries)
        entry.store(-1, std::memory_order_relaxed);
}

void VsMidiControllerMap::setDefaults() {
    reset();
    for (int32 q = 0; q < 4; q++) {
        entries[16 + q].store(kQuickControlId + q, std::memory_order_relaxed);
        entries[80 + q].store(kQuickControlId + 4 + q, std::memory_order_relaxed);
    }
}

int32 VsMidiControllerMap::findController(int32 id) const {
    for (int32 cc = 0; cc < kControllerCount; cc++) {
        if (entries[cc].load(std::memory_order_relaxed) == id) return cc;
    }
    return -1;
}

// Keeps an id on one controller at most. From the defaults, assign(kQuickControlId + 1, 7) first
// empties controller 17, then overwrites whatever 7 held. A controller outside 0..127 just removes
// the id.
void VsMidiControllerMap::assign(int32 id, int32 controller) {
    for (auto& entry : entries) {
        if (entry.load(std::memory_order_relaxed) == id) {
            entry.store(-1, std::memory_order_relaxed);
            modified = true;
        }
    }
    if (controller >= 0 && controller < kControllerCount) {
        entries[controller].store(id, std::memory_order_relaxed);
        modified = true;
    }
}

int32 VsMidiControllerMap::getAssignment(int32 controller) const {
    return controller >= 0 && controller < kControllerCount ? entries[controller].load(std::memory_order_relaxed) : -1;
}

bool VsMidiControllerMap::readFile(const VstPath* path, IMidiControllerReceiver& receiver) {
    if (!path) return false;
    // The stream is reference counted and made on the heap, so both ways out after this point
    // release it.
    auto* stream = new VstFileStream(path);
    if (!stream->open(VstFileStream::kModeRead)) {
        stream->release();
        return false;
    }
    bool read = false;
    const int64 size = stream->getSize();
    char line[kLineSize + 1];
    while (stream->tell() >= 0 && stream->tell() < size) {
        const int64 before = stream->tell();
        std::memset(line, 0, sizeof line);
        stream->readLine(line, kLineSize);
        // A readLine that does not advance would repeat this loop forever.
        if (stream->tell() <= before) break;
        if (!line[0]) continue;
        int32 number = -1;
        char name[kMaxNameLength + 1];
        if (!parseLine(line, number, name)) continue;
        const int32 id = receiver.findParameter(name);
        // Lines with an unknown name or a number outside the table are skipped. Unlike assign,
        // this does not take the id away from other controllers, so a file can put one parameter
        // on several.
        if (id != -1 && number >= 0 && number < kControllerCount) {
            entries[number].store(id, std::memory_order_relaxed);
            read = true;
        }
    }
    stream->close();
    stream->release();
    return read;
}

bool VsMidiControllerMap::writeFile(const VstPath* path, IMidiControllerReceiver& receiver) {
    if (!path || path->isEmpty()) return false;
    std::string text;
    for (int32 cc = 0; cc < kControllerCount; cc++) {
        const int32 id = entries[cc].load(std::memory_order_relaxed);
        if (id < 0) continue;
        const char* name = receiver.getParameterName(id);
        char line[kLineSize];
        // The name is cut at 400 characters, so the line needs at most 406 bytes with its
        // terminator and fits the 500.
        std::snprintf(line, sizeof line, "%03d:%.400s\r", int(cc), name && *name ? name : "???");
        text += line;
    }
    const bool ok = FFileReplacement::write(path->getPath(), text.data(), int64(text.size()));
    // After a failed write the flag stays up, so a later saveIfModified tries again.
    if (ok) modified = false;
    return ok;
}

void VsMidiControllerMap::loadOrDefault(const VstPath* path, IMidiControllerReceiver& receiver) {
    if (readFile(path, receiver)) return;
    setDefaults();
    writeFile(path, receiver);
}

bool VsMidiControllerMap::saveIfModified(const VstPath* path, IMidiControllerReceiver& receiver) {
    return modified && path && !path->isEmpty() && writeFile(path, receiver);
}

void VsMidiControllerMap::storePreset(VsMidiControllerPreset& preset) const {
    // Entries are copied one at a time, so a change made meanwhile on another thread may be caught
    // in part.
    for (int32 cc = 0; cc < kControllerCount; cc++)
        preset.assignments[cc] = entries[cc].load(std::memory_order_relaxed);
}

void VsMidiControllerMap::recallPreset(const VsMidiControllerPreset& preset) {
    for (int32 cc = 0; cc < kControllerCount; cc++)
        entries[cc].store(preset.assignments[cc], std::memory_order_relaxed);
    modified = true;
}

int32 VsMidiControllerMap::dispatch(IMidiControllerReceiver& receiver, int32 channel, int32 controller, float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (controller < 0 || controller >= kControllerCount) return -1;
    bool expected = false;
    // A call that finds a delivery running, from inside the receiver or from another thread, drops
    // its value instead of waiting. From here on the flag must be lowered before returning, or
    // later dispatches would be refused.
    if (!busy.compare_exchange_strong(expected, true, std::memory_order_acquire)) return -1;
    const int32 id = entries[controller].load(std::memory_order_relaxed);
    if (id != -1) receiver.controllerChanged(channel, id, value);
    busy.store(false, std::memory_order_release);
    return id;
}

bool VsMidiControllerMap::getFilePath(VstPath& path, const char* applicationName) {
    std::string folder = plat::getSpecialFolder(plat::kApplicationSupportFolder, true);
    if (folder.empty()) return false;
    if (folder.back() != '/') folder += '/';
    folder += applicationName && *applicationName ? applicationName : "KorvelPlayer";
    // makeFolder reports success as 0. An existing folder is not made again.
    if (!plat::folderExists(folder.c_str()) && plat::makeFolder(folder.c_str()) != 0) return false;
    return path.setPath((folder + "/" + kFileName).c_str());
}

// --- the plug-in's side of the dispatch

int32 VstSampler::dispatchMappedController(int32 part, int32 controller, float value) {
    // The constructor just stores the pointer and a delivery does not touch the name table, so
    // making a receiver for each event allocates nothing.
    VsMidiControllerReceiver receiver(this);
    return VsMidiControllerMap::getGlobal().dispatch(receiver, part, controller, value);
}
