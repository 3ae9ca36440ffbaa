#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/editor/CPresetObject.h"

class PresetStore;
struct PresetEntry;
class VsEffect;
class VstFileStream;

// An effect's name and up to 32 parameter values: the record an effect chain's chunk stores, and
// a preset of the "Effects" kind in the preset files.
class VsEffectPreset : public CPresetObject {
public:
    static constexpr int32 kNameSize = 128;
    static constexpr int32 kMaxValues = 32;
    static constexpr uint32 kRecordTag = 0x50727374; // "Prst"

    explicit VsEffectPreset(const char* name = nullptr, int32 count = 0);

    const char* getPresetClassName() const override { return "VsEffectPreset"; }
    bool restore(IPresetRestoreCallback* callback) override;
    bool store(IPresetStoreCallback* callback) override;

    bool isEqual(const VsEffectPreset& other) const;
    void setName(const char* text);

    // The binary record: tag, name, value count, values. Reading keeps the first kMaxValues
    // values and fails on another tag, a name without end or values past end (a stream position).
    bool writeRecord(VstFileStream& stream) const;
    bool readRecord(VstFileStream& stream, int64 end);

    int32 count = 0;
    char name[kNameSize] = {};
    float values[kMaxValues] = {};
};

// The factory the "Effects" preset kind makes its presets with.
CPresetObject* newVsEffectPreset();

// Lists the stored presets that belong to one effect, in store order.
class VsEffectPresetIterator {
public:
    explicit VsEffectPresetIterator(const char* effectName) : effectName(effectName) {}

    void rewind() { index = -1; }
    // The next entry whose preset is of the effect, or that has no preset; null at the end.
    PresetEntry* next();
    VsEffectPreset* nextPreset();
    int32 count();
    PresetEntry* at(int32 n);
    VsEffectPreset* presetAt(int32 n);
    int32 storeIndexOf(int32 n);

    const char* effectName;
    int32 index = -1;

private:
    // Walks from the start to the n-th entry and puts index back.
    PresetEntry* walkTo(int32 n, int32* storeIndex);
};

// The position, in nextPreset order, of the first preset of the effect that equals its current
// values; -1 when none does or an entry without preset comes first.
int32 findMatchingPreset(VsEffect* effect);
