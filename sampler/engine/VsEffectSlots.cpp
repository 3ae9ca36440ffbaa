#include "sampler/engine/VsEffectSlots.h"

VsEffectSlots::VsEffectSlots(int32 count, int32 second)
    : slotCount(count > 0 ? count : 0), secondCount(second), slots(new Slot[size_t(slotCount > 0 ? slotCount : 1)]) {}

VsEffectSlots::~VsEffectSlots() {
    removeAll();
    delete[] slots;
}

VsEffect* VsEffectSlots::getEffect(int32 slot) const {
    const Slot* s = slotAt(slot);
    return s ? s->effect : nullptr;
}

bool VsEffectSlots::setEffect(int32 slot, VsEffect* effect) {
    Slot* s = slotAt(slot);
    if (!s) return false;
    if (s->effect != effect) delete s->effect;
    s->effect = effect;
    if (effect) effect->setSampleRateAndBlockSize(sampleRate, blockSize);
    updateActive();
    return true;
}

void VsEffectSlots::removeAll() {
    for (int32 i = 0; i < slotCount; i++) {
        delete slots[i].effect;
        slots[i].effect = nullptr;
    }
    anyActive = false;
}

float VsEffectSlots::getSendLevel(int32 slot, int32 send) const {
    const Slot* s = slotAt(slot);
    return s && send >= 0 && send < kPerSlotValues ? s->sends[send] : 0.0f;
}

void VsEffectSlots::setSendLevel(int32 slot, int32 send, float level) {
    Slot* s = slotAt(slot);
    if (s && send >= 0 && send < kPerSlotValues) s->sends[send] = level;
}

float VsEffectSlots::getValue(int32 slot, int32 index) const {
    const Slot* s = slotAt(slot);
    return s && index >= 0 && index < kPerSlotValues ? s->values[index] : kUnsetValue;
}

void VsEffectSlots::setValue(int32 slot, int32 index, float value) {
    Slot* s = slotAt(slot);
    if (s && index >= 0 && index < kPerSlotValues) s->values[index] = value;
}

void VsEffectSlots::setSampleRateAndBlockSize(float rate, int32 size) {
    if (rate == sampleRate && size == blockSize) return;
    sampleRate = rate;
    blockSize = size;
    for (int32 i = 0; i < slotCount; i++)
        if (slots[i].effect) slots[i].effect->setSampleRateAndBlockSize(rate, size);
}

void VsEffectSlots::updateActive() {
    anyActive = false;
    for (int32 i = 0; i < slotCount; i++)
        anyActive = anyActive || (slots[i].effect && slots[i].effect->isActive());
}
