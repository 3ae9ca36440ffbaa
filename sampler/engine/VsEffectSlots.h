#pragma once

#include "framework/foundation/FTypes.h"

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

// An effect chain: slots of effects, each with four send levels and four values.
class VsEffectSlots {
public:
    static constexpr int32 kPerSlotValues = 4;
    static constexpr float kUnsetValue = -9999.0f;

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

private:
    struct Slot {
        VsEffect* effect = nullptr;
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
    bool anyActive = false;
};
