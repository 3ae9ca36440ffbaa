#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/plugin/VstPlugObject.h"

#include <atomic>

class VstSample;
class VstSamplerPatch;

// One entry of a key-map cell: the zone to try, the next entry of the same cell, and the level
// factor the voice start applies.
struct VsKeyMapNode {
    VstSample* zone = nullptr;
    VsKeyMapNode* next = nullptr;
    float weight = 1.0f;
};

// Both maps of a part, indexed [key][velocity]: per key a row of 128 head nodes (one per
// velocity), further nodes chained behind; keys whose cells name the same zones share one row, and
// empty keys share one empty row, so a program over all keys costs a few rows instead of the whole
// grid. With them the bound program's key-switch keys, which travel with the maps so that a note
// reads the switch table of the zones it finds.
struct VsKeyMaps {
    static constexpr int32 kKeys = 128;
    static constexpr int32 kVelocities = 128;
    static constexpr int32 kCells = kKeys * kVelocities;
    VsKeyMaps();
    ~VsKeyMaps();
    VsKeyMaps(const VsKeyMaps&) = delete;
    VsKeyMaps& operator=(const VsKeyMaps&) = delete;
    // cell = key * 128 + velocity.
    const VsKeyMapNode* keyCell(int32 cell) const { return &keyRows[cell >> 7][cell & 127]; }
    const VsKeyMapNode* pedalCell(int32 cell) const { return &pedalRows[cell >> 7][cell & 127]; }

    const VsKeyMapNode* keyRows[kKeys];
    const VsKeyMapNode* pedalRows[kKeys];
    // The rows of their own (rowCount x 128 heads, each with its chain), freed with the maps.
    VsKeyMapNode* rows = nullptr;
    int32 rowCount = 0;
    // 1 for the keys the program's zones name as key switches (trigger source 122).
    uint8 keySwitchKeys[kKeys] = {};
    // The lowest of them, 0 without any: the part's key-switch value once the binding is new.
    int32 firstKeySwitch = 0;
    // Counts the part's bindings, so the audio side sees when one is new.
    uint32 binding = 0;
};

// What one part needs for note handling: the bound program and the key maps that turn a key and a
// velocity into the zones to try, the MIDI channel, the key and velocity windows, the transpose,
// the mute flag, and the zones a performance touched.
//
// The maps are bound on the main thread while the audio thread reads them: a binding builds a
// new set aside and publishes it with one atomic swap; the set it replaces is freed only once no
// note event still reads it (acquireMaps / releaseMaps bracket each reading).
class VstSamplerChannel : public VstPlugObject {
public:
    CM_DECLARE_CLASS(VstSamplerChannel, VstPlugObject)

    static constexpr int32 kUsedZoneCapacity = 4096;

    VstSamplerChannel(int32 partIndex, int32 midiChannel);
    ~VstSamplerChannel() override;
    VstSamplerChannel(const VstSamplerChannel&) = delete;
    VstSamplerChannel& operator=(const VstSamplerChannel&) = delete;

    // Main thread: binds the program and rebuilds the maps and the key-switch table; a new binding.
    // A null program reads the shared empty maps and gives the part's own back.
    void setProgram(VstSamplerPatch* program);
    VstSamplerPatch* getProgram() const { return program.load(std::memory_order_acquire); }
    // Main thread: empties every cell and gives the chained nodes back; nothing when already done.
    // The key-switch table and the binding stay.
    void freeKeyMaps();
    bool areKeyMapsFreed() const { return keyMapsFreed; }

    // Audio thread: the maps to read until the matching releaseMaps.
    const VsKeyMaps* acquireMaps();
    void releaseMaps();
    // The head node of a cell of the published maps; for readers that hold no binding race.
    const VsKeyMapNode* keyMap(int32 key, int32 velocity) const;
    const VsKeyMapNode* pedalKeyMap(int32 key, int32 velocity) const;
    // Nodes chained behind the heads of the published maps.
    int32 countChainedNodes() const;

    // Nothing for null or a zone already listed; a full list marks itself overflowed, which keeps
    // every zone loaded at the purge.
    void addUsedZone(VstSample* zone);
    int32 countUsedZones() const { return usedZoneCount.load(std::memory_order_acquire); }
    void clearUsedZones();
    // Unloads (and marks purged) the zones of the bound program that are not in the list; the
    // listed zones the program finds leave the list. True.
    bool purgeUnusedZones();

    // Part settings, written by the voicer's part operations and read by its note handling.
    int16 partIndex;
    int16 midiChannel;
    int16 transpose = 0;
    int16 keyLow = 0;
    int16 keyHigh = 127;
    int16 velocityLow = 0;
    int16 velocityHigh = 127;
    bool muted = false;

private:
    // The maps of every part without a program of its own.
    static VsKeyMaps* emptyMaps();
    // A new set with the program's zones filed (all rows empty for null), or null when out of
    // memory.
    static VsKeyMaps* buildMaps(VstSamplerPatch* program);
    // Publishes built, waits until no reader holds the maps it replaces, and frees those.
    void publish(VsKeyMaps* built);

    std::atomic<VsKeyMaps*> maps{nullptr};
    std::atomic<bool> reading{false};
    std::atomic<VstSamplerPatch*> program{nullptr};
    VstSample* usedZones[kUsedZoneCapacity] = {};
    std::atomic<int32> usedZoneCount{0};
    bool usedZonesOverflowed = false;
    bool keyMapsFreed = true;
    uint32 bindings = 0;
};
