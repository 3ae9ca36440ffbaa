#pragma once

#include "framework/foundation/FTypes.h"

#include <atomic>

class Voicer;

// One queued event: type 0 note on, 1 note off, 2 controller change, 3 pitch bend, 4 modulation wheel.
struct VsKeyQueueEvent {
    uint16 type = 0;
    int16 channel = 0;
    int16 data1 = 0; // key, controller number or the bend's low 7 bits
    int16 data2 = 0; // velocity, controller value or the bend's high 7 bits
};

// The sampler's hand-over from the editor and the quick controls to the audio thread: up to 128
// key and controller events and one pedal request, applied at the start of the next block. Any
// number of threads may write; the audio thread alone applies. Slots are claimed by a counter and
// published one by one, so an append never races the reader's emptying of the queue, and the
// pedal request travels as one word, so it is never read half-written.
class VsKeyQueue {
public:
    static constexpr int32 kCapacity = 128;

    VsKeyQueue() = default;
    VsKeyQueue(const VsKeyQueue&) = delete;
    VsKeyQueue& operator=(const VsKeyQueue&) = delete;

    // Keys, velocities (1..127), controllers and values are clamped; with 128 events pending the
    // event is dropped.
    void queueNote(int32 channel, int32 key, int32 velocity, bool on);
    void queueController(int32 channel, int32 controller, int32 value);
    // The 14-bit bend, clamped to 0..16383.
    void queuePitchBend(int32 channel, int32 bend);
    void queueModulationWheel(int32 channel, int32 value);
    // Kind 0 sustain, 1 sostenuto, 2 soft; replaces a request not yet applied.
    void requestPedal(int32 channel, int32 pedal, bool down);
    // Audio thread: the pedal request, then the events in order; the queue is empty afterwards.
    void apply(Voicer& voicer);
    // Drops every pending event without playing it.
    void clear();
    // Pending events (published or not).
    int32 getCount() const;
    // A pending event by its position from the oldest; null outside the published ones.
    const VsKeyQueueEvent* peek(int32 index) const;

private:
    void append(uint16 type, int32 channel, int32 data1, int32 data2);

    struct Slot {
        VsKeyQueueEvent event;
        // The claim number + 1 once the event is complete.
        std::atomic<uint32> published{0};
    };
    Slot slots[kCapacity];
    std::atomic<uint32> head{0}; // claims so far
    std::atomic<uint32> tail{0}; // events applied or dropped so far
    // Bit 63 pending, bit 48 down, bits 32..47 the channel, bits 0..31 the kind.
    std::atomic<uint64> pedal{0};
};

// Marks the editor busy for the lifetime of a guarded operation and restores the state it found.
class VsEditorBusyGuard {
public:
    explicit VsEditorBusyGuard(class IVsEditor* editor);
    ~VsEditorBusyGuard();
    VsEditorBusyGuard(const VsEditorBusyGuard&) = delete;
    VsEditorBusyGuard& operator=(const VsEditorBusyGuard&) = delete;

private:
    IVsEditor* editor;
    bool savedBusy = false;
};
