#pragma once

#include "framework/foundation/FTypes.h"

#include <memory>
#include <vector>

class CPresetObject;

// One stored preset: its display name and the preset object, which may be missing.
struct PresetStoreEntry {
    static constexpr int32 kNameSize = 256;
    char name[kNameSize] = {};
    CPresetObject* preset = nullptr;
};

// The editor's presets by kind (0..19), in store order. Owns the preset objects.
class PresetStore {
public:
    static constexpr int32 kKindCount = 20;
    static constexpr int32 kEffectsKind = 4;

    PresetStore() = default;
    ~PresetStore();
    PresetStore(const PresetStore&) = delete;
    PresetStore& operator=(const PresetStore&) = delete;

    // 0 for a kind outside 0..19.
    int32 getPresetCount(int32 kind) const;
    // Null outside 0..count-1.
    PresetStoreEntry* getPresetEntry(int32 kind, int32 index);
    // Appends an entry that takes over preset (null for none); false for a kind outside 0..19.
    bool addPreset(int32 kind, const char* name, CPresetObject* preset);

private:
    static bool isKind(int32 kind) { return kind >= 0 && kind < kKindCount; }
    std::vector<std::unique_ptr<PresetStoreEntry>> kinds[kKindCount];
};
