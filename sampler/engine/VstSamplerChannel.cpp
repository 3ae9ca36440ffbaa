#include "sampler/engine/VstSamplerChannel.h"

#include "sampler/dsp/CountedMemory.h"
#include "sampler/engine/VsKeyVelRange.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"

#include <algorithm>
#include <new>
#include <thread>
#include <vector>

namespace {
constexpr uint8 kPlayIfPedalOn = 3;

int32 cellOf(int32 key, int32 velocity) {
    return limitToMidiRange(key) * 128 + limitToMidiRange(velocity);
}

VsKeyMapNode* newNode(VstSample* zone) {
    return new (countedNew(sizeof(VsKeyMapNode))) VsKeyMapNode{zone, nullptr, 1.0f};
}

void deleteChain(VsKeyMapNode* node) {
    while (node) {
        VsKeyMapNode* next = node->next;
        node->~VsKeyMapNode();
        countedDelete(node);
        node = next;
    }
}
} // namespace

VstSamplerChannel::VstSamplerChannel(int32 part, int32 channel) : partIndex(int16(part)), midiChannel(int16(channel)) {
    maps.store(emptyMaps(), std::memory_order_release);
}

VstSamplerChannel::~VstSamplerChannel() {
    for (VsKeyMaps* set : {maps.load(std::memory_order_acquire), spare}) {
        if (!set || set == emptyMaps()) continue;
        clearMaps(*set, true);
        deleteMaps(set);
    }
    clearUsedZones();
}

VsKeyMaps* VstSamplerChannel::emptyMaps() {
    // Never written: every part without a program reads it, so most parts hold no maps of their own.
    static VsKeyMaps empty;
    return &empty;
}

VsKeyMaps* VstSamplerChannel::newMaps() {
    return new (countedNew(sizeof(VsKeyMaps))) VsKeyMaps;
}

void VstSamplerChannel::deleteMaps(VsKeyMaps* set) {
    set->~VsKeyMaps();
    countedDelete(set);
}

void VstSamplerChannel::clearMaps(VsKeyMaps& set, bool release) {
    for (VsKeyMapNode* cells : {set.keyNodes, set.pedalNodes}) {
        for (int32 c = 0; c < VsKeyMaps::kCells; c++) {
            VsKeyMapNode& head = cells[c];
            head.zone = nullptr;
            head.weight = 1.0f;
            if (release) {
                deleteChain(head.next);
                head.next = nullptr;
            } else {
                for (VsKeyMapNode* n = head.next; n; n = n->next)
                    n->zone = nullptr;
            }
        }
    }
}

void VstSamplerChannel::fileZone(VsKeyMaps& set, VstSample* zone, VsKeyMapNode** tails) {
    const bool pedal = zone->triggerConditions[0] == kPlayIfPedalOn;
    VsKeyMapNode* cells = pedal ? set.pedalNodes : set.keyNodes;
    VsKeyMapNode** cellTails = tails + (pedal ? VsKeyMaps::kCells : 0);
    const int32 keyFirst = limitToMidiRange(zone->keyLow), keyLast = limitToMidiRange(zone->keyHigh);
    const int32 velocityFirst = limitToMidiRange(zone->velocityLow),
                velocityLast = limitToMidiRange(zone->velocityHigh);
    for (int32 key = keyFirst; key <= keyLast; key++) {
        for (int32 velocity = velocityFirst; velocity <= velocityLast; velocity++) {
            const int32 c = key * 128 + velocity;
            VsKeyMapNode* last = cellTails[c];
            // The maps were cleared before filing: nodes after the last filled one are empty.
            VsKeyMapNode* node = last ? last->next : &cells[c];
            if (node) {
                node->zone = zone;
                node->weight = 1.0f;
            } else {
                node = newNode(zone);
                last->next = node;
            }
            cellTails[c] = node;
        }
    }
}

void VstSamplerChannel::fileTree(VsKeyMaps& set, VstSamplerPatch* node, VsKeyMapNode** tails) {
    for (int32 i = 0; i < node->getChildCount(); i++) {
        if (VstSamplerPatch* child = node->getChild(i)) fileTree(set, child, tails);
    }
    for (int32 i = 0; i < node->getZoneCount(); i++) {
        if (VstSample* zone = node->getZone(i)) fileZone(set, zone, tails);
    }
}

void VstSamplerChannel::trimMaps(VsKeyMaps& set) {
    for (VsKeyMapNode* cells : {set.keyNodes, set.pedalNodes}) {
        for (int32 c = 0; c < VsKeyMaps::kCells; c++) {
            // Zones fill a chain from its head on, so the filled nodes come first.
            VsKeyMapNode* last = &cells[c];
            while (last->next && last->next->zone)
                last = last->next;
            deleteChain(last->next);
            last->next = nullptr;
        }
    }
}

VsKeyMaps* VstSamplerChannel::takeSpare() {
    if (!spare) spare = newMaps();
    VsKeyMaps* set = spare;
    spare = nullptr;
    return set;
}

void VstSamplerChannel::publish(VsKeyMaps* built) {
    VsKeyMaps* old = maps.exchange(built, std::memory_order_seq_cst);
    // A reader that raised its flag before the swap may still hold the old set; one that raises it
    // later sees the new one.
    while (reading.load(std::memory_order_seq_cst))
        std::this_thread::yield();
    if (old != emptyMaps()) spare = old;
}

void VstSamplerChannel::setProgram(VstSamplerPatch* newProgram) {
    if (!newProgram) {
        // The shared empty maps serve; the part's own sets go back once no reader holds them.
        program.store(nullptr, std::memory_order_release);
        VsKeyMaps* old = maps.load(std::memory_order_relaxed);
        VsKeyMaps* oldSpare = spare;
        spare = nullptr;
        publish(emptyMaps());
        for (VsKeyMaps* set : {old, oldSpare}) {
            if (!set || set == emptyMaps()) continue;
            clearMaps(*set, true);
            deleteMaps(set);
        }
        spare = nullptr;
        keyMapsFreed = true;
        return;
    }
    VsKeyMaps* set;
    try {
        set = takeSpare();
    } catch (const std::bad_alloc&) {
        // The part keeps what it had; the counted allocation has noted the shortage.
        return;
    }
    keyMapsFreed = false;
    program.store(newProgram, std::memory_order_release);
    clearMaps(*set, false);
    try {
        if (newProgram) {
            std::vector<VsKeyMapNode*> tails(2 * size_t(VsKeyMaps::kCells), nullptr);
            fileTree(*set, newProgram, tails.data());
        }
    } catch (const std::bad_alloc&) {
        // What fitted is filed; the rest of the zones stay off the map.
    }
    trimMaps(*set);
    char keys[VsKeyMaps::kKeys] = {};
    if (newProgram) newProgram->markKeySwitchKeys(keys);
    set->firstKeySwitch = 0;
    for (int32 k = VsKeyMaps::kKeys - 1; k >= 0; k--) {
        set->keySwitchKeys[k] = keys[k] ? 1 : 0;
        if (keys[k]) set->firstKeySwitch = k;
    }
    set->binding = ++bindings;
    publish(set);
}

void VstSamplerChannel::freeKeyMaps() {
    if (keyMapsFreed) return;
    VsKeyMaps* set = takeSpare();
    clearMaps(*set, true);
    const VsKeyMaps* bound = maps.load(std::memory_order_relaxed);
    std::copy(std::begin(bound->keySwitchKeys), std::end(bound->keySwitchKeys), set->keySwitchKeys);
    set->firstKeySwitch = bound->firstKeySwitch;
    set->binding = bound->binding;
    publish(set);
    clearMaps(*spare, true);
    keyMapsFreed = true;
}

const VsKeyMaps* VstSamplerChannel::acquireMaps() {
    reading.store(true, std::memory_order_seq_cst);
    return maps.load(std::memory_order_seq_cst);
}

void VstSamplerChannel::releaseMaps() {
    reading.store(false, std::memory_order_release);
}

const VsKeyMapNode* VstSamplerChannel::keyMap(int32 key, int32 velocity) const {
    return &maps.load(std::memory_order_acquire)->keyNodes[cellOf(key, velocity)];
}

const VsKeyMapNode* VstSamplerChannel::pedalKeyMap(int32 key, int32 velocity) const {
    return &maps.load(std::memory_order_acquire)->pedalNodes[cellOf(key, velocity)];
}

int32 VstSamplerChannel::countChainedNodes() const {
    const VsKeyMaps* set = maps.load(std::memory_order_acquire);
    int32 count = 0;
    for (const VsKeyMapNode* cells : {set->keyNodes, set->pedalNodes}) {
        for (int32 c = 0; c < VsKeyMaps::kCells; c++) {
            for (const VsKeyMapNode* n = cells[c].next; n; n = n->next)
                count++;
        }
    }
    return count;
}

void VstSamplerChannel::addUsedZone(VstSample* zone) {
    if (!zone) return;
    const int32 count = usedZoneCount.load(std::memory_order_relaxed);
    for (int32 i = 0; i < count; i++) {
        if (usedZones[i] == zone) return;
    }
    if (count == kUsedZoneCapacity) {
        usedZonesOverflowed = true;
        return;
    }
    usedZones[count] = zone;
    usedZoneCount.store(count + 1, std::memory_order_release);
}

void VstSamplerChannel::clearUsedZones() {
    usedZoneCount.store(0, std::memory_order_release);
    usedZonesOverflowed = false;
}

bool VstSamplerChannel::purgeUnusedZones() {
    VstSamplerPatch* bound = getProgram();
    // An overflowed list does not know every zone met: purging by it could unload zones in use.
    if (!bound || usedZonesOverflowed) return true;
    VsZoneEntry* list = nullptr;
    const int32 count = countUsedZones();
    for (int32 i = count - 1; i >= 0; i--)
        list = new VsZoneEntry{usedZones[i], list};
    bound->unloadSamplesExcept(list ? &list : nullptr, true, true);
    int32 left = 0;
    while (list) {
        VsZoneEntry* next = list->next;
        usedZones[left++] = list->zone;
        delete list;
        list = next;
    }
    usedZoneCount.store(left, std::memory_order_release);
    return true;
}
