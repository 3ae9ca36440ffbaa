#include "sampler/engine/VstSamplerChannel.h"

#include "sampler/dsp/CountedMemory.h"
#include "sampler/engine/VsKeyVelRange.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"

#include <algorithm>
#include <memory>
#include <new>
#include <thread>
#include <utility>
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

// The zones of a program in the order the notes look them up: folders before the folder's own
// zones.
void collectZones(VstSamplerPatch* node, std::vector<VstSample*>& zones) {
    for (int32 i = 0; i < node->getChildCount(); i++) {
        if (VstSamplerPatch* child = node->getChild(i)) collectZones(child, zones);
    }
    for (int32 i = 0; i < node->getZoneCount(); i++) {
        if (VstSample* zone = node->getZone(i)) zones.push_back(zone);
    }
}

// One row of heads (a key of the key map or of the pedal map) that a binding files the zones
// into, one row at a time; its chains are handed on or freed with it.
struct FilingRow {
    VsKeyMapNode heads[kRowCells] = {};
    // Per cell the last node filed so far (null while the head is empty), so filing a zone never
    // walks a chain.
    VsKeyMapNode* tails[kRowCells] = {};
    FilingRow() = default;
    FilingRow(const FilingRow&) = delete;
    FilingRow& operator=(const FilingRow&) = delete;
    ~FilingRow() { clear(); }

    void clear() {
        for (VsKeyMapNode& head : heads) {
            deleteChain(head.next);
            head = VsKeyMapNode{};
        }
        std::fill(std::begin(tails), std::end(tails), nullptr);
    }

    // The zones given, in their order.
    void file(const std::vector<VstSample*>& zones) {
        for (VstSample* zone : zones) {
            const int32 velocityFirst = limitToMidiRange(zone->velocityLow),
                        velocityLast = limitToMidiRange(zone->velocityHigh);
            for (int32 velocity = velocityFirst; velocity <= velocityLast; velocity++) {
                VsKeyMapNode* last = tails[velocity];
                VsKeyMapNode* node = &heads[velocity];
                if (last) {
                    node = newNode(zone);
                    last->next = node;
                } else {
                    node->zone = zone;
                }
                tails[velocity] = node;
            }
        }
    }
};

// The zones of the list that sound at the key, on the key map or on the pedal map, in their order.
void zonesAtKey(const std::vector<VstSample*>& zones, int32 key, bool pedal, std::vector<VstSample*>& out) {
    out.clear();
    for (VstSample* zone : zones) {
        if ((zone->triggerConditions[0] == kPlayIfPedalOn) != pedal) continue;
        if (key < limitToMidiRange(zone->keyLow) || key > limitToMidiRange(zone->keyHigh)) continue;
        out.push_back(zone);
    }
}

// The distinct rows met so far, each once with its chains, until they move to the maps; and the
// zones filed into each row met so far, so that a key with the same zones as one before takes
// that key's row without filing it again.
struct DistinctRows {
    std::vector<VsKeyMapNode> heads;
    std::vector<std::pair<std::vector<VstSample*>, int32>> filedZones;
    DistinctRows() = default;
    DistinctRows(const DistinctRows&) = delete;
    DistinctRows& operator=(const DistinctRows&) = delete;
    ~DistinctRows() {
        for (VsKeyMapNode& head : heads)
            deleteChain(head.next);
    }
    int32 count() const { return int32(heads.size() / kRowCells); }
    const VsKeyMapNode* row(int32 d) const { return &heads[size_t(d) * kRowCells]; }
    // Takes the row's heads and chains over; the row is left empty.
    void take(FilingRow& filed) {
        heads.insert(heads.end(), std::begin(filed.heads), std::end(filed.heads));
        for (VsKeyMapNode& head : filed.heads)
            head = VsKeyMapNode{};
        std::fill(std::begin(filed.tails), std::end(filed.tails), nullptr);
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
    std::vector<VstSample*> zones;
    std::unique_ptr<FilingRow> filing;
    DistinctRows distinct;
    try {
        set = std::make_unique<VsKeyMaps>();
        if (!source) return set.release();
        collectZones(source, zones);
        // A program without zones (every slot of a fresh instance) maps every key to the empty row.
        if (zones.empty()) return set.release();
        filing = std::make_unique<FilingRow>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Each distinct non-empty row once, in the order first met: key rows, then pedal rows.
    int32 rowOf[kRows];
    std::fill(std::begin(rowOf), std::end(rowOf), -1);
    try {
        std::vector<VstSample*> atKey;
        for (int32 r = 0; r < kRows; r++) {
            zonesAtKey(zones, r % VsKeyMaps::kKeys, r >= VsKeyMaps::kKeys, atKey);
            if (atKey.empty()) continue;
            bool known = false;
            for (const auto& [filed, d] : distinct.filedZones)
                if (filed == atKey) {
                    rowOf[r] = d;
                    known = true;
                    break;
                }
            if (known) continue;
            filing->file(atKey);
            if (!rowIsEmpty(filing->heads)) {
                for (int32 d = 0; d < distinct.count() && rowOf[r] < 0; d++)
                    if (sameRow(distinct.row(d), filing->heads)) rowOf[r] = d;
                if (rowOf[r] >= 0) {
                    filing->clear();
                } else {
                    rowOf[r] = distinct.count();
                    distinct.take(*filing);
                }
            }
            distinct.filedZones.emplace_back(atKey, rowOf[r]);
        }
    } catch (const std::bad_alloc&) {
        // What fitted is filed; the rest of the zones stay off the map.
    }
    const int32 count = distinct.count();
    if (count > 0) {
        try {
            set->rows = static_cast<VsKeyMapNode*>(countedNew(size_t(count) * kRowCells * sizeof(VsKeyMapNode)));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        set->rowCount = count;
        for (size_t c = 0; c < distinct.heads.size(); c++) {
            new (&set->rows[c]) VsKeyMapNode(distinct.heads[c]);
            // The chain moves to the maps.
            distinct.heads[c].next = nullptr;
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
