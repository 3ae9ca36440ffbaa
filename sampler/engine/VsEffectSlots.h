#pragma once

#include "framework/foundation/FTypes.h"

#include <memory>

class VstFileStream;

// The effect in a chain slot.
class VsEffect {
public:
    static constexpr int32 kParameterNameSize = 100;
    virtual ~VsEffect() = default;
    virtual int32 getParameterCount() const = 0;
    // text holds kParameterNameSize bytes, zero-filled by the caller.
    virtual void getParameterName(int32 index, char* text) const = 0;
    virtual const char* getName() const = 0;
    virtual void setParameter(int32 index, float value) = 0;
    virtual void setActive(bool on) = 0;
    virtual bool isActive() const = 0;
    virtual void setSampleRateAndBlockSize(float rate, int32 blockSize) {}
};

// An effect chain: slots of effects, each with four send levels and four values (the first is
// the slot's output bus), and the chain's send levels to the global send buses.
class VsEffectSlots {
public:
    static constexpr int32 kPerSlotValues = 4;
    static constexpr int32 kMaxSlots = 4;
    static constexpr float kUnsetValue = -9999.0f;
    static constexpr int32 kChunkTag = 0x56734678;  // "VsFx"
    static constexpr int32 kPresetTag = 0x50727374; // "Prst"
    static constexpr int32 kChunkVersion = 1;
    static constexpr int32 kStoredNameSize = 128;
    static constexpr int32 kMaxPresetValues = 32;

    VsEffectSlots(int32 slotCount, int32 secondCount);
    ~VsEffectSlots();
    VsEffectSlots(const VsEffectSlots&) = delete;
    VsEffectSlots& operator=(const VsEffectSlots&) = delete;

    int32 getSlotCount() const { return slotCount; }
    int32 getSecondCount() const { return secondCount; }
    VsEffect* getEffect(int32 slot) const;
    // Puts an effect (owned from now on) into a slot, deleting the one there; false outside the slots.
    bool setEffect(int32 slot, VsEffect* effect);
    void removeAll();
    float getSendLevel(int32 slot, int32 send) const;
    void setSendLevel(int32 slot, int32 send, float level);
    float getValue(int32 slot, int32 index) const;
    void setValue(int32 slot, int32 index, float value);
    void setSampleRateAndBlockSize(float rate, int32 size);
    float getSampleRate() const { return sampleRate; }
    int32 getBlockSize() const { return blockSize; }
    // Whether some slot's effect is active, as last recomputed.
    bool isAnyActive() const { return anyActive; }
    void updateActive();
    int32 getSendCount() const { return secondCount; }
    float getBusSendLevel(int32 send) const { return send >= 0 && send < kMaxSlots ? busSends[send] : 0.0f; }
    void setBusSendLevel(int32 send, float value) {
        if (send >= 0 && send < kMaxSlots) busSends[send] = value;
    }
    // The slot's output bus, -9999 when none is assigned.
    int32 getSlotOutput(int32 slot) const { return int32(getValue(slot, 0)); }
    // Whether the slot holds an effect that came from a chunk and is kept as it was stored.
    bool hasStoredEffect(int32 slot) const;

    // The "VsFx" chunk. Slots that hold stored effects are written back as they were read.
    bool writeToStream(VstFileStream& stream) const;
    // Empties the chain first; false for another tag, a wrong preset tag, counts that do not fit
    // in the chunk or a chunk cut short.
    bool readFromStream(VstFileStream& stream);

private:
    // An effect as a chunk stores it: its registry name, switch and preset record.
    struct StoredEffect {
        char name[kStoredNameSize + 1] = {};
        char presetName[kStoredNameSize + 1] = {};
        int32 active = 0;
        int32 valueCount = 0;
        float values[kMaxPresetValues] = {};
    };
    struct Slot {
        VsEffect* effect = nullptr;
        std::unique_ptr<StoredEffect> stored;
        float sends[kPerSlotValues] = {};
        float values[kPerSlotValues] = {kUnsetValue, kUnsetValue, kUnsetValue, kUnsetValue};
    };
    const Slot* slotAt(int32 slot) const { return slot >= 0 && slot < slotCount ? &slots[slot] : nullptr; }
    Slot* slotAt(int32 slot) { return slot >= 0 && slot < slotCount ? &slots[slot] : nullptr; }

    int32 slotCount;
    int32 secondCount;
    Slot* slots;
    float sampleRate = 44100.0f;
    int32 blockSize = 1024;
    int32 reserved = 0;
    float busSends[kMaxSlots] = {};
    bool anyActive = false;
};
