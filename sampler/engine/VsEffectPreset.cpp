/*
 * Keeps an effect's name and values and moves them in two forms: named elements through the preset
 * callbacks, and a binary record through a stream. The iterator filters the registry's preset
 * store down to one effect, with index as its only position. Its counting and lookup calls start
 * from the beginning and then restore that position, so they can be used in the middle of a walk.
 * findMatchingPreset combines the iterator with the effect's live parameters.
 */
#include "sampler/engine/VsEffectPreset.h"

#include "sampler/editor/PresetStore.h"
#include "sampler/engine/VsEffect.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/files/VstFileStream.h"

#include <cmath>
#include <cstring>

// A count of 40 becomes 32 and -1 becomes 0, which keeps every loop over count inside values.
VsEffectPreset::VsEffectPreset(const char* text, int32 values)
    : count(values < 0            ? 0
            : values > kMaxValues ? kMaxValues
                                  : values) {
    setName(text);
}

void VsEffectPreset::setName(const char* text) {
    // Clearing the buffer and copying at most 127 characters guarantees the terminator. The text
    // must not point into name itself, since name is cleared before the copy.
    std::memset(name, 0, sizeof name);
    if (text) std::strncpy(name, text, kNameSize - 1);
}

bool VsEffectPreset::isEqual(const VsEffectPreset& other) const {
    if (std::strcmp(name, other.name) != 0 || count != other.count) return false;
    // Values are compared exactly, without a tolerance, so a NaN makes even a record and its copy
    // unequal.
    for (int32 i = 0; i < count; i++)
        if (values[i] != other.values[i]) return false;
    return true;
}

bool VsEffectPreset::restore(IPresetRestoreCallback* callback) {
    if (!callback) return false;
    const int position = callback->getElementIndex();
    const char* element = callback->getElementName();
    // Position 0 begins a preset, so values counted by an earlier restore into the same object are
    // dropped.
    if (position == 0) count = 0;
    if (!element) return true;
    if (std::strcmp(element, "Param") == 0) {
        // Position p carries value p - 1; all kMaxValues values fit.
        if (position < 1 || position > kMaxValues) return false;
        double value = 0.0;
        // A text without a number, or one no float holds, gives 0.
        if (!CPresetObject::parseDouble(callback->getAttribute("value"), value) || !std::isfinite(float(value)))
            value = 0.0;
        values[position - 1] = float(value);
        // The count grows with each Param element and is not taken from its position; the limit
        // keeps it within the array when elements repeat.
        if (count < kMaxValues) count++;
        return true;
    }
    if (std::strcmp(element, "Effect") == 0) {
        if (const char* text = callback->getAttribute("name")) setName(text);
    }
    // Elements of other names are accepted and ignored.
    return true;
}

bool VsEffectPreset::store(IPresetStoreCallback* callback) {
    if (!callback) return false;
    const char* nameKey[] = {"name"};
    const char* nameValue[] = {name};
    callback->writeElement("Effect", 1, nameKey, nameValue);
    const char* valueKey[] = {"value"};
    for (int32 i = 0; i < count; i++) {
        char text[CPresetObject::kNumberTextSize];
        const char* valueText[] = {CPresetObject::formatDouble(text, sizeof text, double(values[i]))};
        callback->writeElement("Param", 1, valueKey, valueText);
    }
    return true;
}

bool VsEffectPreset::writeRecord(VstFileStream& stream) const {
    bool ok = stream.writeUInt32(kRecordTag) && stream.writeString(name, true) > 0 && stream.writeInt32(count);
    for (int32 i = 0; ok && i < count; i++)
        ok = stream.writeFloat(values[i]);
    return ok;
}

bool VsEffectPreset::readRecord(VstFileStream& stream, int64 end) {
    uint32 tag = 0;
    if (!stream.readUInt32(tag) || tag != kRecordTag) return false;
    std::memset(name, 0, sizeof name);
    stream.readLine(name, kNameSize);
    int32 stored = 0;
    // The product is formed in 64 bits because a large stored count times 4 would overflow 32.
    // With 36 bytes left, a count of 10 needs 40 and is refused before any value is read.
    if (!stream.readInt32(stored) || stored < 0 || int64(stored) * 4 > end - stream.tell()) return false;
    count = stored < kMaxValues ? stored : kMaxValues;
    // The loop runs to stored, not to count: of 40 values the last 8 are read and dropped, which
    // leaves the stream just behind the record. A failing read leaves the values read so far in
    // place.
    for (int32 i = 0; i < stored; i++) {
        float value = 0.0f;
        if (!stream.readFloat(value)) return false;
        if (i < kMaxValues) values[i] = value;
    }
    return true;
}

CPresetObject* newVsEffectPreset() {
    return new VsEffectPreset;
}

// --- the presets of one effect in the registry's store

PresetEntry* VsEffectPresetIterator::next() {
    PresetStore* store = effectRegistry.presetStore;
    const int32 kind = effectRegistry.presetKind;
    const int32 total = store ? store->getPresetCount(kind) : 0;
    while (++index < total) {
        PresetEntry* entry = store->getPreset(kind, index);
        if (!entry) continue;
        if (!entry->preset) return entry;
        // A preset of another class casts to null and is passed over.
        const auto* preset = dynamic_cast<const VsEffectPreset*>(entry->preset);
        if (preset && effectName && std::strcmp(preset->name, effectName) == 0) return entry;
    }
    // Pinning the index stops it from climbing further with each call made after the end.
    index = total;
    return nullptr;
}

VsEffectPreset* VsEffectPresetIterator::nextPreset() {
    // Null also stands for an entry without a preset, so a loop on this call can stop before the
    // end of the store.
    PresetEntry* entry = next();
    return entry ? dynamic_cast<VsEffectPreset*>(entry->preset) : nullptr;
}

PresetEntry* VsEffectPresetIterator::walkTo(int32 n, int32* storeIndex) {
    const int32 kept = index;
    index = -1;
    PresetEntry* entry = nullptr;
    // For n = 2 next runs three times; a null entry ends the walk early when there are fewer.
    for (int32 i = 0; i <= n && (entry = next()); i++) {
    }
    // The store index has to be read before index is put back below.
    if (storeIndex) *storeIndex = entry ? index : -1;
    index = kept;
    return entry;
}

int32 VsEffectPresetIterator::count() {
    const int32 kept = index;
    index = -1;
    int32 total = 0;
    while (next())
        total++;
    index = kept;
    return total;
}

PresetEntry* VsEffectPresetIterator::at(int32 n) {
    return n < 0 ? nullptr : walkTo(n, nullptr);
}

VsEffectPreset* VsEffectPresetIterator::presetAt(int32 n) {
    PresetEntry* entry = at(n);
    return entry ? dynamic_cast<VsEffectPreset*>(entry->preset) : nullptr;
}

int32 VsEffectPresetIterator::storeIndexOf(int32 n) {
    int32 storeIndex = -1;
    if (n >= 0) walkTo(n, &storeIndex);
    return storeIndex;
}

int32 findMatchingPreset(VsEffect* effect) {
    if (!effect) return -1;
    VsEffectPresetIterator presets(effect->getName());
    const int32 parameters = effect->getNumParameters();
    int32 position = 0;
    while (const VsEffectPreset* preset = presets.nextPreset()) {
        // The counts are compared first, so the loop asks the effect only for parameters it has.
        // If the presets hold (0.5, 0.2) and (0.5, 0.3) and the effect stands at (0.5, 0.3), the
        // result is 1.
        bool same = std::strcmp(preset->name, effect->getName()) == 0 && preset->count == parameters;
        for (int32 i = 0; same && i < preset->count; i++)
            same = preset->values[i] == effect->getParameter(i);
        if (same) return position;
        position++;
    }
    return -1;
}
