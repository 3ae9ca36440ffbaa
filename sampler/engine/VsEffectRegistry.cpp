/*
 * Keeps the effects in a fixed array filled from the front and makes new ones through each entry's
 * factory. Entries never move, so an effect can point at its entry's name instead of copying it.
 * Lookups scan from index 0, and equal names are not refused.
 */
#include "sampler/engine/VsEffectRegistry.h"

#include "sampler/engine/VsEffect.h"

#include <cstring>

VsEffectRegistry effectRegistry;

bool VsEffectRegistry::registerEffect(const char* name, VsEffectFactory factory, int32 builtInIndex, int32 category) {
    if (!factory || entryCount >= kMaxEntries) return false;
    Entry& entry = entries[entryCount];
    // Clearing the whole entry supplies the terminator for a cut name and removes the text of an
    // entry reused after reset.
    entry = Entry{};
    if (name) std::strncpy(entry.name, name, kNameSize - 1);
    entry.factory = factory;
    entry.category = category;
    entry.builtInIndex = builtInIndex;
    entryCount++;
    return true;
}

const char* VsEffectRegistry::getName(int32 index) const {
    return index >= 0 && index < entryCount ? entries[index].name : "";
}

int32 VsEffectRegistry::getCategory(int32 index) const {
    return index >= 0 && index < entryCount ? entries[index].category : -1;
}

VsEffect* VsEffectRegistry::createEffect(int32 index) const {
    if (index < 0 || index >= entryCount) return nullptr;
    const Entry& entry = entries[index];
    // The factory receives the entry's own text, not a copy, which is what lets findEntry
    // recognise the entry by address.
    VsEffect* effect = entry.factory(entry.name);
    if (effect) effect->name = entry.name;
    return effect;
}

VsEffect* VsEffectRegistry::createEffectByName(const char* name) const {
    if (!name || !*name) return nullptr;
    for (int32 i = 0; i < entryCount; i++)
        if (std::strcmp(entries[i].name, name) == 0) return createEffect(i);
    return nullptr;
}

const VsEffectRegistry::Entry* VsEffectRegistry::findEntry(const char* name) const {
    if (!name) return nullptr;
    // Addresses are tried first because texts can repeat: if entries 3 and 7 share a name, the
    // pointer from entry 7 finds 7, while an equal text held elsewhere finds 3.
    for (int32 i = 0; i < entryCount; i++)
        if (entries[i].name == name) return &entries[i];
    for (int32 i = 0; i < entryCount; i++)
        if (std::strcmp(entries[i].name, name) == 0) return &entries[i];
    return nullptr;
}

void VsEffectRegistry::setPresetStore(PresetStore* store, int32 kind) {
    presetStore = store;
    presetKind = kind;
}

void VsEffectRegistry::reset() {
    entryCount = 0;
    presetStore = nullptr;
    presetKind = -1;
}
