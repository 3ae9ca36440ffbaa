/*
 * Carries notes and controllers from any number of producer threads to the one thread that drives
 * the Voicer, without locks. Producers claim a position by advancing head, write the slot and then
 * publish it; apply consumes in order and advances tail. Both counters run on without being reset,
 * and their unsigned difference is the fill level even after they wrap. Pedal requests bypass the
 * ring through a single atomic word in which a newer request replaces one not yet applied.
 */
#include "sampler/plugin/VsKeyQueue.h"

#include "sampler/dsp/Voicer.h"
#include "sampler/plugin/IVsEditor.h"

#include <algorithm>

namespace {

// Marks the word as occupied. Without it, releasing pedal kind 0 on channel 0 would encode as zero
// and look like no request.
constexpr uint64 kPedalPending = uint64(1) << 63;
constexpr uint64 kPedalDown = uint64(1) << 48;

} // namespace

void VsKeyQueue::append(uint16 type, int32 channel, int32 data1, int32 data2) {
    uint32 claim = head.load(std::memory_order_relaxed);
    do {
        // A full ring drops the event instead of waiting. The acquire pairs with the release of
        // tail in apply, so a slot is reused only after its event has been read.
        if (claim - tail.load(std::memory_order_acquire) >= uint32(kCapacity)) return;
    } while (!head.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel, std::memory_order_relaxed));
    Slot& slot = slots[claim % kCapacity];
    slot.event = {type, int16(channel), int16(data1), int16(data2)};
    // Publishing position + 1 tells this lap's event from an older one in the same slot. The
    // release makes the event's fields visible before the number.
    slot.published.store(claim + 1, std::memory_order_release);
}

void VsKeyQueue::queueNote(int32 channel, int32 key, int32 velocity, bool noteOn) {
    // The lower velocity limit is 1 because a MIDI note-on with velocity 0 means note-off.
    append(noteOn ? 0 : 1, channel, std::clamp(key, 0, 127), std::clamp(velocity, 1, 127));
}

void VsKeyQueue::queueController(int32 channel, int32 controller, int32 value) {
    append(2, channel, std::clamp(controller, 0, 127), std::clamp(value, 0, 127));
}

void VsKeyQueue::queuePitchBend(int32 channel, int32 bend) {
    const int32 value = std::clamp(bend, 0, 16383);
    // Splits the 14-bit bend into 7-bit halves, low part first: the centre 8192 becomes 0 and 64.
    append(3, channel, value & 0x7F, value >> 7);
}

void VsKeyQueue::queueModulationWheel(int32 channel, int32 value) {
    append(4, channel, std::clamp(value, 0, 127), 0);
}

void VsKeyQueue::requestPedal(int32 channel, int32 kind, bool down) {
    // Bit 63 is the pending mark, bit 48 the down state, bits 32 to 47 the channel and the low
    // half the kind. Channel 2, kind 1, down gives 0x8001000200000001.
    const uint64 word = kPedalPending | (down ? kPedalDown : 0) | (uint64(uint16(int16(channel))) << 32) | uint32(kind);
    pedal.store(word, std::memory_order_release);
}

void VsKeyQueue::apply(Voicer& voicer) {
    // The exchange takes the request and empties the word in one step, so a request is applied
    // once and one arriving meanwhile is kept for the next call.
    const uint64 word = pedal.exchange(0, std::memory_order_acq_rel);
    if (word & kPedalPending) {
        const int32 channel = int16(uint16(word >> 32));
        const int32 value = (word & kPedalDown) ? 127 : 0;
        switch (int32(uint32(word))) {
        case 0:
            voicer.sustainPedal(channel, value, 0);
            break;
        case 1:
            voicer.sostenutoPedal(channel, value, 0);
            break;
        case 2:
            voicer.softPedal(channel, value);
            break;
        default:
            break;
        }
    }
    uint32 next = tail.load(std::memory_order_relaxed);
    // Read once, so events appended while this loop runs wait for the next call and the loop stays
    // bounded.
    const uint32 end = head.load(std::memory_order_acquire);
    // An event still being written waits for the next block, and so does everything after it.
    while (next != end) {
        const Slot& slot = slots[next % kCapacity];
        if (slot.published.load(std::memory_order_acquire) != next + 1) break;
        const VsKeyQueueEvent& e = slot.event;
        switch (e.type) {
        case 0:
            voicer.noteOn(e.channel, e.data1, e.data2, 0);
            break;
        case 1:
            // Scales 0..127 to 0..1 by 1/127, so 127 gives 1.0. It is set before the note-off so
            // that it is in place when the release starts.
            voicer.setReleaseVelocity(double(e.data2) * 0.007874015748031496);
            voicer.noteOff(e.channel, e.data1, 0, false);
            break;
        case 2:
            voicer.controlChange(e.channel, e.data1, e.data2, 0);
            break;
        case 3:
            voicer.pitchBend(e.channel, e.data1, e.data2);
            break;
        case 4:
            voicer.modulationWheel(e.channel, e.data1);
            break;
        default:
            break;
        }
        next++;
        // Moves only after the event has been used, because e refers into the slot and a producer
        // may overwrite it from here on.
        tail.store(next, std::memory_order_release);
    }
}

// Discards published events without playing them and stops at one still being written. It stores
// tail just as apply does, so both belong on the same consumer thread.
void VsKeyQueue::clear() {
    uint32 next = tail.load(std::memory_order_relaxed);
    const uint32 end = head.load(std::memory_order_acquire);
    while (next != end && slots[next % kCapacity].published.load(std::memory_order_acquire) == next + 1)
        next++;
    tail.store(next, std::memory_order_release);
}

int32 VsKeyQueue::getCount() const {
    // Includes positions that are claimed but not yet published, so peek can return null for an
    // index below this count.
    return int32(head.load(std::memory_order_acquire) - tail.load(std::memory_order_acquire));
}

const VsKeyQueueEvent* VsKeyQueue::peek(int32 index) const {
    const uint32 at = tail.load(std::memory_order_acquire) + uint32(index);
    if (index < 0 || index >= getCount()) return nullptr;
    const Slot& slot = slots[at % kCapacity];
    // The pointer leads into the ring and is good only until the consumer passes this event.
    return slot.published.load(std::memory_order_acquire) == at + 1 ? &slot.event : nullptr;
}

VsEditorBusyGuard::VsEditorBusyGuard(IVsEditor* attached) : editor(attached) {
    if (!editor) return;
    // The previous state is restored at the end instead of false, so an inner guard does not end
    // the busy state of an outer one. The editor must outlive the guard.
    savedBusy = editor->isBusy();
    editor->setBusy(true);
}

VsEditorBusyGuard::~VsEditorBusyGuard() {
    if (editor) editor->setBusy(savedBusy);
}
