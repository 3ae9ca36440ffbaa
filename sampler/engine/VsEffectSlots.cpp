/*
 * Owns one reference to the effect in each filled slot, runs the effects in place over a channel
 * pair and saves or loads the whole chain. Changes to the slots are made inside a ChangeScope,
 * while processing brackets its work with enterProcessing and leaveProcessing and gives up the
 * block when entry is refused. The active and send flags are summaries derived from the slots and
 * levels, so they have to be recomputed after a change.
 */
#include "sampler/engine/VsEffectSlots.h"

#include "sampler/engine/VsEffectPreset.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/files/VstFileStream.h"

#include <algorithm>

VsEffectSlots::VsEffectSlots(int32 count, int32 sends)
    : slotCount(std::clamp(count, 0, kMaxSlots)), sendCount(std::clamp(sends, 0, kMaxSends)) {
    // The loop covers kMaxSlots and not just slotCount, because readFromStream can raise the count
    // later.
    for (int32 i = 0; i < kMaxSlots; i++) {
        sendLevels[i].store(0.0f, std::memory_order_relaxed);
        slotOutputs[i].store(kNoOutput, std::memory_order_relaxed);
    }
}

VsEffectSlots::~VsEffectSlots() {
    removeAll();
}

// Hands the slot's reference to the caller, who must release it and then refresh the active flag.
// The slot is not checked here and must be in range.
VsEffect* VsEffectSlots::takeEffect(int32 slot) {
    ChangeScope scope(*this);
    VsEffect* old = effects[slot];
    effects[slot] = nullptr;
    if (old) effectCount.fetch_sub(1, std::memory_order_relaxed);
    return old;
}

// Takes over the caller's reference without a retain. For a slot out of range it returns early and
// the reference stays with the caller. A null effect empties the slot.
void VsEffectSlots::setEffect(int32 slot, VsEffect* effect) {
    if (slot < 0 || slot >= getSlotCount()) return;
    // The new effect is prepared before the chain is marked, and the old one is released after,
    // so processing skips the chain only for the exchange itself.
    if (effect) effect->setSampleRateAndBlockSize(sampleRate, blockSize);
    VsEffect* old = nullptr;
    {
        ChangeScope scope(*this);
        old = effects[slot];
        effects[slot] = effect;
        // Filling an empty slot gives 1, emptying a filled one -1, and replacing one effect by
        // another 0.
        const int32 change = (effect ? 1 : 0) - (old ? 1 : 0);
        effectCount.fetch_add(change, std::memory_order_relaxed);
    }
    // Setting the effect a slot already holds must not release it, since the slot still uses it.
    if (old && old != effect) old->release();
    updateActiveFlag();
}

void VsEffectSlots::removeAll() {
    for (int32 i = 0; i < getSlotCount(); i++)
        if (VsEffect* old = takeEffect(i)) old->release();
    updateActiveFlag();
}

void VsEffectSlots::setSampleRateAndBlockSize(float rate, int32 size) {
    if (rate == sampleRate && size == blockSize) return;
    // The scope spans the stored values and all effects, so no block is processed with only some
    // of them on the new rate. Later effects get the stored values in setEffect.
    ChangeScope scope(*this);
    sampleRate = rate;
    blockSize = size;
    for (int32 i = 0; i < getSlotCount(); i++)
        if (effects[i]) effects[i]->setSampleRateAndBlockSize(rate, size);
}

void VsEffectSlots::setAllActive(bool on) {
    for (int32 i = 0; i < getSlotCount(); i++)
        if (effects[i]) effects[i]->setActive(on);
}

bool VsEffectSlots::setSlotActive(int32 slot, bool on) {
    if (slot < 0 || slot >= getSlotCount() || !effects[slot]) return false;
    {
        // Switching on prepares the effect again, which processing must not see half done.
        ChangeScope scope(*this);
        effects[slot]->setActive(on);
    }
    updateActiveFlag();
    return true;
}

void VsEffectSlots::updateActiveFlag() {
    bool any = false;
    for (int32 i = 0; i < getSlotCount(); i++)
        any = any || (effects[i] && effects[i]->isActive());
    anyActive.store(any, std::memory_order_relaxed);
}

// Only sends below the current count matter, and only levels above 0. setBusSendLevel does not
// touch the flag, so this has to run after it, as readFromStream does.
void VsEffectSlots::updateSendFlag() {
    bool any = false;
    for (int32 i = 0; i < getSendCount(); i++)
        any = any || sendLevels[i].load(std::memory_order_relaxed) > 0.0f;
    anySend.store(any, std::memory_order_relaxed);
}

void VsEffectSlots::mix(float** channels, float** mixInto, int32 frames) {
    if (!mixInto) return;
    for (int32 c = 0; c < 2; c++) {
        const float* from = channels[c];
        float* to = mixInto[c];
        // When both pointers name the same buffer the signal is already there, and adding it would
        // double it.
        if (to == from) continue;
        for (int32 k = 0; k < frames; k++)
            to[k] += from[k];
    }
}

void VsEffectSlots::process(float** channels, float** mixInto, int32 frames, double tempo, double ppqPosition) {
    // A refused entry returns without leaveProcessing and leaves the buffers as they were; every
    // successful entry needs exactly one leave.
    if (!enterProcessing()) return;
    const int32 count = getSlotCount();
    for (int32 i = 0; i < count; i++) {
        VsEffect* effect = effects[i];
        // Each effect works on what the slots before it left in channels; inactive ones are
        // skipped, but the mix below still happens.
        if (effect && effect->isActive()) effect->process(channels, frames, tempo, ppqPosition);
    }
    mix(channels, mixInto, frames);
    leaveProcessing();
}

void VsEffectSlots::processSlot(int32 slot, float** channels, float** mixInto, int32 frames, double tempo,
                                double ppqPosition) {
    if (!enterProcessing()) return;
    VsEffect* effect = slot >= 0 && slot < getSlotCount() ? effects[slot] : nullptr;
    // An inactive effect ends the call before the mix, so nothing reaches mixInto. An empty or
    // invalid slot goes on and mixes the channels unchanged.
    if (effect && !effect->isActive()) {
        leaveProcessing();
        return;
    }
    if (effect) effect->process(channels, frames, tempo, ppqPosition);
    mix(channels, mixInto, frames);
    leaveProcessing();
}

bool VsEffectSlots::isSlotActive(int32 slot) {
    // The entry is tried last, so an invalid slot cannot leave it open. While the chain is being
    // changed the answer is false, whatever the slot holds.
    if (slot < 0 || slot >= getSlotCount() || !enterProcessing()) return false;
    const bool on = effects[slot] && effects[slot]->isActive();
    leaveProcessing();
    return on;
}

VsEffect* VsEffectSlots::getEffect(int32 slot) const {
    // No reference is added, so the pointer is borrowed from the slot.
    return slot >= 0 && slot < getSlotCount() ? effects[slot] : nullptr;
}

float VsEffectSlots::getBusSendLevel(int32 send) const {
    return send >= 0 && send < kMaxSends ? sendLevels[send].load(std::memory_order_relaxed) : 0.0f;
}

void VsEffectSlots::setBusSendLevel(int32 send, float level) {
    if (send >= 0 && send < kMaxSends) sendLevels[send].store(level, std::memory_order_relaxed);
}

int32 VsEffectSlots::getSlotOutput(int32 slot) const {
    return slot >= 0 && slot < kMaxSlots ? slotOutputs[slot].load(std::memory_order_relaxed) : kNoOutput;
}

void VsEffectSlots::setSlotOutput(int32 slot, int32 output) {
    if (slot >= 0 && slot < kMaxSlots) slotOutputs[slot].store(output, std::memory_order_relaxed);
}

// Writes the tag, the size, the version and the slots, then the reserved value and the sends. A
// slot is a used flag, the effect data if used, and the output, so an empty slot takes 8 bytes,
// the minimum that reading checks for.
bool VsEffectSlots::writeToStream(VstFileStream& stream) {
    bool ok = stream.writeUInt32(kChunkTag);
    VstSizeHolder size(&stream);
    ok = ok && size.beginWrite();
    const int32 count = getSlotCount();
    ok = ok && stream.writeInt32(kChunkVersion) && stream.writeInt32(count);
    for (int32 i = 0; ok && i < count; i++) {
        VsEffect* effect = effects[i];
        ok = stream.writeInt32(effect ? 1 : 0);
        if (ok && effect) {
            VsEffectPreset record;
            effect->getPreset(record);
            // The name is stored ahead of the record, which holds it too: reading makes the effect
            // from the first and applyPreset checks the second.
            ok = stream.writeString(record.name, true) > 0 && stream.writeInt32(effect->isActive() ? 1 : 0) &&
                 record.writeRecord(stream);
        }
        ok = ok && stream.writeInt32(getSlotOutput(i));
    }
    const int32 sends = getSendCount();
    ok = ok && stream.writeInt32(reserved) && stream.writeInt32(0) && stream.writeInt32(sends);
    for (int32 i = 0; ok && i < sends; i++)
        ok = stream.writeFloat(getBusSendLevel(i)) && stream.writeInt32(0);
    return ok && size.endWrite() > 0;
}

namespace {

// Stored counts drive read loops: each record takes at least recordSize bytes before end.
bool fits(VstFileStream& stream, int64 end, int32 count, int64 recordSize) {
    // A count of 1000 with 8-byte records needs 8000 bytes and is refused if 500 remain. A
    // negative count passes, since the loops then run zero times.
    return count <= 0 || int64(count) * recordSize <= end - stream.tell();
}

} // namespace

bool VsEffectSlots::readFromStream(VstFileStream& stream) {
    // Held for the whole load, so processing does not run a half-built chain. setEffect and
    // removeAll open scopes of their own inside it, so scopes must nest.
    ChangeScope scope(*this);
    // The old effects go while slotCount still covers them; after a smaller count is stored, the
    // loops would miss the upper slots. It also means that a wrong tag leaves the chain empty.
    removeAll();
    uint32 tag = 0;
    if (!stream.readUInt32(tag) || tag != kChunkTag) return false;
    VstSizeHolder size(&stream);
    if (!size.beginRead()) return false;
    const int64 end = size.getPosition();
    // Whatever goes wrong inside the chunk leaves the stream at its end.
    const auto fail = [&] {
        size.endRead();
        return false;
    };
    if (end > stream.getSize()) return fail();
    int32 version = 0;
    int32 count = 0;
    // A slot record holds at least its used flag and its output.
    if (!stream.readInt32(version) || !stream.readInt32(count) || !fits(stream, end, count, 8)) return fail();
    slotCount.store(std::clamp(count, 0, kMaxSlots), std::memory_order_relaxed);
    // Runs over the stored count, so records beyond kMaxSlots are read and dropped and the sends
    // behind them are still found.
    for (int32 i = 0; i < count; i++) {
        int32 used = 0;
        if (!stream.readInt32(used)) return fail();
        if (used != 0) {
            char name[VsEffectPreset::kNameSize] = {};
            int32 active = 0;
            VsEffectPreset record;
            stream.readLine(name, VsEffectPreset::kNameSize);
            if (!stream.readInt32(active) || !record.readRecord(stream, end)) return fail();
            if (i < getSlotCount()) {
                // An unknown name gives null and the slot stays empty. If applyPreset refuses the
                // record, the effect is kept with the values it was made with.
                VsEffect* effect = effectRegistry.createEffectByName(name);
                if (effect) effect->applyPreset(record);
                setEffect(i, effect);
                if (effect) {
                    // Follows setEffect, which hands over the chain's rate and block size;
                    // switching on earlier would prepare the effect with its own stored ones. The
                    // flag is refreshed again because setEffect computed it before this switch.
                    effect->setActive(active != 0);
                    updateActiveFlag();
                }
            }
        }
        int32 output = 0;
        // The name is read without regard to end, so the position is checked after each slot.
        if (!stream.readInt32(output) || stream.tell() > end) return fail();
        if (i < getSlotCount()) setSlotOutput(i, output);
    }
    int32 ignored = 0;
    int32 sends = 0;
    // The reserved value is kept so that writeToStream can write it back.
    if (!stream.readInt32(reserved) || !stream.readInt32(ignored) || !stream.readInt32(sends) ||
        !fits(stream, end, sends, 8))
        return fail();
    sendCount.store(std::clamp(sends, 0, kMaxSends), std::memory_order_relaxed);
    for (int32 i = 0; i < sends; i++) {
        float level = 0.0f;
        if (!stream.readFloat(level) || !stream.readInt32(ignored)) return fail();
        if (i < kMaxSends) setBusSendLevel(i, level);
    }
    updateSendFlag();
    return size.endRead();
}
