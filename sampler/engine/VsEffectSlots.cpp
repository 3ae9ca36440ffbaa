#include "sampler/engine/VsEffectSlots.h"

#include "sampler/files/VstFileStream.h"

#include <algorithm>
#include <cstring>

VsEffectSlots::VsEffectSlots(int32 count, int32 second)
    : slotCount(std::clamp(count, 0, kMaxSlots)), secondCount(std::clamp(second, 0, kMaxSlots)),
      slots(new Slot[kMaxSlots]) {}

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
    s->stored.reset();
    if (effect) effect->setSampleRateAndBlockSize(sampleRate, blockSize);
    updateActive();
    return true;
}

void VsEffectSlots::removeAll() {
    for (int32 i = 0; i < slotCount; i++) {
        delete slots[i].effect;
        slots[i].effect = nullptr;
        slots[i].stored.reset();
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

bool VsEffectSlots::hasStoredEffect(int32 slot) const {
    const Slot* s = slotAt(slot);
    return s && s->stored;
}

bool VsEffectSlots::writeToStream(VstFileStream& stream) const {
    bool ok = stream.writeInt32(kChunkTag);
    VstSizeHolder size(&stream);
    ok = ok && size.beginWrite();
    ok = ok && stream.writeInt32(kChunkVersion) && stream.writeInt32(slotCount);
    for (int32 i = 0; ok && i < slotCount; i++) {
        const StoredEffect* stored = slots[i].stored.get();
        ok = stream.writeInt32(stored ? 1 : 0);
        if (ok && stored) {
            ok = stream.writeString(stored->name, true) > 0 && stream.writeInt32(stored->active) &&
                 stream.writeInt32(kPresetTag) && stream.writeString(stored->presetName, true) > 0 &&
                 stream.writeInt32(stored->valueCount);
            for (int32 v = 0; ok && v < stored->valueCount; v++)
                ok = stream.writeFloat(stored->values[v]);
        }
        ok = ok && stream.writeInt32(getSlotOutput(i));
    }
    ok = ok && stream.writeInt32(reserved) && stream.writeInt32(0) && stream.writeInt32(secondCount);
    for (int32 i = 0; ok && i < secondCount; i++)
        ok = stream.writeFloat(busSends[i]) && stream.writeInt32(0);
    return ok && size.endWrite() > 0;
}

namespace {

// A stored name: ends at a zero byte, a line feed or a carriage return (not kept), or after
// VsEffectSlots::kStoredNameSize bytes; false when the stream ends first.
bool readStoredName(VstFileStream& stream, char* out) {
    int32 length = 0;
    for (int32 i = 0; i < VsEffectSlots::kStoredNameSize; i++) {
        char c = 0;
        if (!stream.readChar(c)) return false;
        if (c == 0 || c == '\n' || c == '\r') break;
        out[length++] = c;
    }
    out[length] = 0;
    return true;
}

} // namespace

bool VsEffectSlots::readFromStream(VstFileStream& stream) {
    removeAll();
    int32 tag = 0;
    if (!stream.readInt32(tag) || tag != kChunkTag) return false;
    VstSizeHolder size(&stream);
    if (!size.beginRead()) return false;
    const int64 end = std::min(size.getPosition(), stream.getSize());
    const auto remaining = [&] { return end - stream.tell(); };
    int32 version = 0;
    int32 count = 0;
    // Every slot record takes at least its used flag and its output.
    if (!stream.readInt32(version) || !stream.readInt32(count) || (count > 0 && int64(count) * 8 > remaining()))
        return false;
    slotCount = std::clamp(count, 0, kMaxSlots);
    for (int32 i = 0; i < count; i++) {
        int32 used = 0;
        if (!stream.readInt32(used)) return false;
        std::unique_ptr<StoredEffect> stored;
        if (used != 0) {
            stored = std::make_unique<StoredEffect>();
            int32 presetTag = 0;
            if (!readStoredName(stream, stored->name) || !stream.readInt32(stored->active) ||
                !stream.readInt32(presetTag))
                return false;
            if (presetTag != kPresetTag) {
                size.endRead();
                return false;
            }
            int32 values = 0;
            if (!readStoredName(stream, stored->presetName) || !stream.readInt32(values) || values < 0 ||
                int64(values) * 4 > remaining())
                return false;
            stored->valueCount = std::min(values, kMaxPresetValues);
            for (int32 v = 0; v < values; v++) {
                float value = 0.0f;
                if (!stream.readFloat(value)) return false;
                if (v < kMaxPresetValues) stored->values[v] = value;
            }
        }
        int32 output = 0;
        if (!stream.readInt32(output)) return false;
        if (i < slotCount) {
            slots[i].stored = std::move(stored);
            slots[i].values[0] = float(output);
        }
    }
    int32 ignored = 0;
    int32 sends = 0;
    if (!stream.readInt32(reserved) || !stream.readInt32(ignored) || !stream.readInt32(sends) ||
        (sends > 0 && int64(sends) * 8 > remaining()))
        return false;
    secondCount = std::clamp(sends, 0, kMaxSlots);
    for (int32 i = 0; i < sends; i++) {
        float level = 0.0f;
        if (!stream.readFloat(level) || !stream.readInt32(ignored)) return false;
        if (i < secondCount) busSends[i] = level;
    }
    return size.endRead();
}
