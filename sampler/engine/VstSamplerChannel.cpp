#include "sampler/engine/VstSamplerChannel.h"

#include "sampler/dsp/CountedMemory.h"
#include "sampler/engine/VsKeyVelRange.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"

#include <algorithm>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {
constexpr uint8 kPlayIfPedalOn = 3;
constexpr int32 kRows = 2 * VsKeyMaps::kKeys;
constexpr int32 kRowCells = VsKeyMaps::kVelocities;

int32 cellOf(int32 key, int32 velocity) {
    return limitToMidiRange(key) * 128 + limitToMidiRange(velocity);
}

// The row of every key without zones.
const VsKeyMapNode kEmptyRow[kRowCells] = {};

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

// The whole grid of heads, key map then pedal map, that a binding files its zones into before the
// rows are shared out; its chains are handed on or freed with it.
struct FilingGrid {
    std::vector<VsKeyMapNode> heads = std::vector<VsKeyMapNode>(size_t(kRows) * kRowCells);
    // Per cell the last node filed so far (null while the head is empty), so filing a zone never
    // walks a chain.
    std::vector<VsKeyMapNode*> tails = std::vector<VsKeyMapNode*>(size_t(kRows) * kRowCells, nullptr);
    ~FilingGrid() {
        for (VsKeyMapNode& head : heads)
            deleteChain(head.next);
    }
    VsKeyMapNode* row(int32 r) { return &heads[size_t(r) * kRowCells]; }

    void fileZone(VstSample* zone) {
        const int32 base = zone->triggerConditions[0] == kPlayIfPedalOn ? VsKeyMaps::kCells : 0;
        const int32 keyFirst = limitToMidiRange(zone->keyLow), keyLast = limitToMidiRange(zone->keyHigh);
        const int32 velocityFirst = limitToMidiRange(zone->velocityLow),
                    velocityLast = limitToMidiRange(zone->velocityHigh);
        for (int32 key = keyFirst; key <= keyLast; key++) {
            for (int32 velocity = velocityFirst; velocity <= velocityLast; velocity++) {
                const size_t c = size_t(base + key * 128 + velocity);
                VsKeyMapNode* last = tails[c];
                VsKeyMapNode* node = &heads[c];
                if (last) {
                    node = newNode(zone);
                    last->next = node;
                } else {
                    node->zone = zone;
                }
                tails[c] = node;
            }
        }
    }

    // Folders before the folder's own zones, as the notes look them up.
    void fileTree(VstSamplerPatch* node) {
        for (int32 i = 0; i < node->getChildCount(); i++) {
            if (VstSamplerPatch* child = node->getChild(i)) fileTree(child);
        }
        for (int32 i = 0; i < node->getZoneCount(); i++) {
            if (VstSample* zone = node->getZone(i)) fileZone(zone);
        }
    }
};

bool rowIsEmpty(const VsKeyMapNode* row) {
    for (int32 v = 0; v < kRowCells; v++)
        if (row[v].zone || row[v].next) return false;
    return true;
}

bool sameRow(const VsKeyMapNode* a, const VsKeyMapNode* b) {
    for (int32 v = 0; v < kRowCells; v++) {
        const VsKeyMapNode* x = &a[v];
        const VsKeyMapNode* y = &b[v];
        for (; x && y; x = x->next, y = y->next)
            if (x->zone != y->zone || x->weight != y->weight) return false;
        if (x || y) return false;
    }
    return true;
}
} // namespace

VsKeyMaps::VsKeyMaps() {
    std::fill(std::begin(keyRows), std::end(keyRows), kEmptyRow);
    std::fill(std::begin(pedalRows), std::end(pedalRows), kEmptyRow);
}

VsKeyMaps::~VsKeyMaps() {
    if (!rows) return;
    for (int32 c = 0; c < rowCount * kRowCells; c++)
        deleteChain(rows[c].next);
    countedDelete(rows);
}

VstSamplerChannel::VstSamplerChannel(int32 part, int32 channel) : partIndex(int16(part)), midiChannel(int16(channel)) {
    maps.store(emptyMaps(), std::memory_order_release);
}

VstSamplerChannel::~VstSamplerChannel() {
    VsKeyMaps* set = maps.load(std::memory_order_acquire);
    if (set != emptyMaps()) delete set;
    clearUsedZones();
}

VsKeyMaps* VstSamplerChannel::emptyMaps() {
    // Never written: every part without a program reads it.
    static VsKeyMaps empty;
    return &empty;
}

VsKeyMaps* VstSamplerChannel::buildMaps(VstSamplerPatch* source) {
    std::unique_ptr<VsKeyMaps> set;
    std::unique_ptr<FilingGrid> grid;
    try {
        set = std::make_unique<VsKeyMaps>();
        if (!source) return set.release();
        grid = std::make_unique<FilingGrid>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    try {
        grid->fileTree(source);
    } catch (const std::bad_alloc&) {
        // What fitted is filed; the rest of the zones stay off the map.
    }
    // Each distinct non-empty row once, in the order first met.
    int32 distinct[kRows];
    int32 rowOf[kRows];
    int32 count = 0;
    for (int32 r = 0; r < kRows; r++) {
        rowOf[r] = -1;
        if (rowIsEmpty(grid->row(r))) continue;
        for (int32 d = 0; d < count && rowOf[r] < 0; d++)
            if (sameRow(grid->row(distinct[d]), grid->row(r))) rowOf[r] = d;
        if (rowOf[r] < 0) {
            distinct[count] = r;
            rowOf[r] = count++;
        }
    }
    if (count > 0) {
        try {
            set->rows = static_cast<VsKeyMapNode*>(countedNew(size_t(count) * kRowCells * sizeof(VsKeyMapNode)));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        set->rowCount = count;
        for (int32 d = 0; d < count; d++) {
            VsKeyMapNode* from = grid->row(distinct[d]);
            VsKeyMapNode* to = set->rows + size_t(d) * kRowCells;
            for (int32 v = 0; v < kRowCells; v++) {
                new (&to[v]) VsKeyMapNode(from[v]);
                // The chain moves to the maps.
                from[v].next = nullptr;
            }
        }
    }
    for (int32 r = 0; r < kRows; r++) {
        const VsKeyMapNode* row = rowOf[r] < 0 ? kEmptyRow : set->rows + size_t(rowOf[r]) * kRowCells;
        if (r < VsKeyMaps::kKeys)
            set->keyRows[r] = row;
        else
            set->pedalRows[r - VsKeyMaps::kKeys] = row;
    }
    return set.release();
}

void VstSamplerChannel::publish(VsKeyMaps* built) {
    VsKeyMaps* old = maps.exchange(built, std::memory_order_seq_cst);
    // A reader that raised its flag before the swap may still hold the old set; one that raises it
    // later sees the new one.
    while (reading.load(std::memory_order_seq_cst))
        std::this_thread::yield();
    if (old != emptyMaps()) delete old;
}

void VstSamplerChannel::setProgram(VstSamplerPatch* newProgram) {
    if (!newProgram) {
        // The shared empty maps serve; the part's own set goes.
        program.store(nullptr, std::memory_order_release);
        publish(emptyMaps());
        keyMapsFreed = true;
        return;
    }
    VsKeyMaps* set = buildMaps(newProgram);
    // Out of memory: the part keeps what it had; the counted allocation has noted the shortage.
    if (!set) return;
    keyMapsFreed = false;
    program.store(newProgram, std::memory_order_release);
    char keys[VsKeyMaps::kKeys] = {};
    newProgram->markKeySwitchKeys(keys);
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
    VsKeyMaps* set = buildMaps(nullptr);
    if (!set) return;
    const VsKeyMaps* bound = maps.load(std::memory_order_relaxed);
    std::copy(std::begin(bound->keySwitchKeys), std::end(bound->keySwitchKeys), set->keySwitchKeys);
    set->firstKeySwitch = bound->firstKeySwitch;
    set->binding = bound->binding;
    publish(set);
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
    return maps.load(std::memory_order_acquire)->keyCell(cellOf(key, velocity));
}

const VsKeyMapNode* VstSamplerChannel::pedalKeyMap(int32 key, int32 velocity) const {
    return maps.load(std::memory_order_acquire)->pedalCell(cellOf(key, velocity));
}

int32 VstSamplerChannel::countChainedNodes() const {
    const VsKeyMaps* set = maps.load(std::memory_order_acquire);
    int32 count = 0;
    for (int32 c = 0; c < VsKeyMaps::kCells; c++) {
        for (const VsKeyMapNode* n = set->keyCell(c)->next; n; n = n->next)
            count++;
        for (const VsKeyMapNode* n = set->pedalCell(c)->next; n; n = n->next)
            count++;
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
