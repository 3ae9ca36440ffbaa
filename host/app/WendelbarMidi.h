#pragma once

#include "framework/foundation/FLock.h"
#include "framework/object/CmObject.h"
#include "host/devices/midi/PMidiEvent.h"
#include "host/devices/midi/PMidiPorts.h"
#include "host/rewire/WendelbarRewireEngine.h"
#include "platform/PlatVst2.h"

#include <atomic>
#include <vector>
#include <cstddef>
#include <memory>

class PMidiInput;
class PPort;

// The program's MIDI collector: takes what the chosen MIDI port sends, keeps it in time order
// until the next audio block and writes it into that block's VstMidiEvent records. A note struck
// again while it sounds is ended first.
//
// The MIDI thread hands events over through a ring of fixed records, so the audio thread's
// collectEvents takes no lock and allocates nothing; what does not fit a block waits for the next.
// Messages read on the audio thread (JACK MIDI) come through a second such ring with the period and
// frame they came in at, and start at that frame when the block is the one of their period.
class WendelbarMidi : public CmObject, public IMidiEventReceiver, public IMidiFrameReceiver, public IRewireMidiSource {
    CM_DECLARE_CLASS(WendelbarMidi, CmObject)
public:
    static constexpr const char* kGroup = "WendelbarMidi";
    static constexpr const char* kPortKey = "MIDI Port";
    static constexpr const char* kInputName = "WendelbarMidiIn";
    // Events received and not yet handed to a block; more are dropped.
    static constexpr std::size_t kMaxPending = std::size_t(1) << 16;
    // Frame messages received and not yet handed to a block; more are dropped.
    static constexpr std::size_t kMaxFramed = std::size_t(1) << 14;

    WendelbarMidi();
    ~WendelbarMidi() override;
    WendelbarMidi(const WendelbarMidi&) = delete;
    WendelbarMidi& operator=(const WendelbarMidi&) = delete;

    static WendelbarMidi* getGlobal() { return global.load(std::memory_order_acquire); }

    // Activates the studio's devices and connects the input to the stored "MIDI Port"; before any
    // was stored, to "All MIDI Inputs", so that a keyboard plays at once.
    void connectStoredPort();
    // Connects the input to the first MIDI port of exactly that name; false when there is none.
    bool connectPort(const char* name);
    // Stores the connected port's name ("" for none) unless told not to, then disconnects the input
    // and deactivates the studio's devices.
    void saveAndDisconnect(bool store = true);

    // On the MIDI thread.
    void receive(int32 tag, PMidiEvent* event) override;
    // On the audio thread, in the period the messages came in (one thread hands them over).
    void receiveFrames(const plat::midi::FrameEvent* events, std::size_t count, std::uint64_t period) override;
    // On the audio thread: the pending events in time order into the block's records, at most
    // capacity of them, at the block's start; then the frame messages, those of the block's
    // period (blockFrames long) at their frames and older ones at the start. numEvents is set to
    // the number written.
    int32 collectEvents(VstEvents* block, int32 capacity, int32 blockFrames = 0, std::uint64_t period = 0);
    // The same for the ReWire-style engine's batches in hybrid mode, into its records at frame 0.
    int32 collect(VstMidiEvent* records, int32 max) override;
    static constexpr int32 kMaxBatchEvents = 1024;
    // "Reset MIDI" through the input.
    void resetMidi();
    // When the audio engine starts and stops.
    void clearNoteCounters();

    PMidiInput* getInput() const { return input; }
    // Dropped because the pending list (or the frame messages' list) was full.
    std::size_t countDropped() const { return dropped.load(std::memory_order_relaxed); }
    // "Idle": says on stderr how many events were lost so far, here or before JACK MIDI read them,
    // when that number grew.
    int32 notify(FMessage* message) override;

private:
    struct Entry {
        double time;
        uint8 status, data1, data2;
        // Place in its run of takeReceived, for a stable order by time.
        uint32 arrival;
    };
    struct FrameEntry {
        std::uint64_t period;
        uint32 frame;
        uint8 status, data1, data2;
        // Place in the list, then frame in the block, for a stable order by frame.
        uint32 arrival;
        int32 delta;
    };
    // Moves what the MIDI thread handed over into the time-ordered pending list: bounded by the
    // list's size, n log n in the events taken plus a linear merge when they go before pending ones.
    void takeReceived();
    // Moves the frame messages behind those left over and orders them all by their frame in the
    // block; n log n, in place.
    void takeFramed(int32 blockFrames, std::uint64_t period);

    // Single consumer ring; producers are serialised by the receive lock.
    std::unique_ptr<Entry[]> ring;
    std::atomic<std::size_t> ringHead{0}, ringTail{0};
    FLock receiveLock{"WendelbarMidi"};
    // Owned by the audio thread.
    std::unique_ptr<Entry[]> pending;
    std::size_t pendingCount = 0;
    // Where takeReceived merges into; swapped with pending.
    std::unique_ptr<Entry[]> merged;
    // Single producer (the thread of the frame reads), single consumer.
    std::unique_ptr<FrameEntry[]> frameRing;
    std::atomic<std::size_t> frameHead{0}, frameTail{0};
    // Owned by the audio thread.
    std::unique_ptr<FrameEntry[]> framed;
    std::size_t framedCount = 0;
    int32 noteOns[16][128] = {};
    std::atomic<std::size_t> dropped{0};
    std::uint64_t reportedLost = 0;
    PMidiInput* input = nullptr;
    // A block header with kMaxBatchEvents pointers, aimed at the batch's records on each call.
    std::vector<uint64> batchBlock;

    static inline std::atomic<WendelbarMidi*> global{nullptr};
};
