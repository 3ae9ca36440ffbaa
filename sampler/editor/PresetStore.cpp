#include "sampler/editor/PresetStore.h"

#include "sampler/editor/CPresetObject.h"

#include <cstring>

PresetStore::~PresetStore() {
    for (auto& entries : kinds)
        for (auto& entry : entries)
            delete entry->preset;
}

int32 PresetStore::getPresetCount(int32 kind) const {
    return isKind(kind) ? int32(kinds[kind].size()) : 0;
}

PresetStoreEntry* PresetStore::getPresetEntry(int32 kind, int32 index) {
    return index >= 0 && index < getPresetCount(kind) ? kinds[kind][size_t(index)].get() : nullptr;
}

bool PresetStore::addPreset(int32 kind, const char* name, CPresetObject* preset) {
    if (!isKind(kind)) return false;
    auto entry = std::make_unique<PresetStoreEntry>();
    if (name) std::strncpy(entry->name, name, PresetStoreEntry::kNameSize - 1);
    entry->preset = preset;
    kinds[kind].push_back(std::move(entry));
    return true;
}
