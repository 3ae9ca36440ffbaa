#pragma once

#include "framework/foundation/FTypes.h"

class PresetStore;
class VsEffect;

// Makes a new effect for the registry entry of that name, or null.
using VsEffectFactory = VsEffect* (*)(const char* name);

// The effects a chain can hold, by name or index, filled once per process with the built-in
// effects, and the preset store that holds their presets.
struct VsEffectRegistry {
    static constexpr int32 kMaxEntries = 100;
    static constexpr int32 kNameSize = 128;

    struct Entry {
        char name[kNameSize];
        VsEffectFactory factory;
        int32 category;
        int32 builtInIndex;
    };

    // False for a null factory or a full registry; names are cut to 127 characters.
    bool registerEffect(const char* name, VsEffectFactory factory, int32 builtInIndex, int32 category);
    // An empty text outside the entries.
    const char* getName(int32 index) const;
    // -1 outside the entries.
    int32 getCategory(int32 index) const;
    // A new effect whose name points at the entry's name; null outside the entries.
    VsEffect* createEffect(int32 index) const;
    // The first entry of exactly that name; null for a null, empty or unknown name.
    VsEffect* createEffectByName(const char* name) const;
    // The entry a factory was handed the name of (by that pointer or by an equal text), or null.
    const Entry* findEntry(const char* name) const;
    void setPresetStore(PresetStore* store, int32 kind);
    void reset();

    int32 entryCount = 0;
    Entry entries[kMaxEntries] = {};
    PresetStore* presetStore = nullptr;
    int32 presetKind = -1;
};

extern VsEffectRegistry effectRegistry;

// Registers every built-in effect once per process, in index order.
void registerBuiltInEffects();
