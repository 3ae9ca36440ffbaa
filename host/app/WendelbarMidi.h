#pragma once

#include "framework/foundation/FLock.h"
#include "framework/object/CmObject.h"
#include "host/devices/midi/PMidiEvent.h"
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
class WendelbarMidi : public CmObject, public IMidiEventReceiver, public IRewireMidiSource {
    CM_DECLARE_CLASS(WendelbarMidi, CmObject)
public:
    static constexpr const char* kGroup = "WendelbarMidi";
    static constexpr const char* kPortKey = "MIDI Port";
    static constexpr const char* kInputName = "WendelbarMidiIn";
    // Events received and not yet handed to a block; more are dropped.
    static constexpr std::size_t kMaxPending = std::size_t(1) << 16;

    WendelbarMidi();
    ~WendelbarMidi() override;
    WendelbarMidi(const WendelbarMidi&) = delete;
    WendelbarMidi& operator=(const WendelbarMidi&) = delete;

    static WendelbarMidi* getGlobal() { return global.load(std::memory_order_acquire); }

    // Activates the studio's devices and connects the input to the stored "MIDI Port".
    void connectStoredPort();
    // Connects the input to the first MIDI port of exactly that name; false when there is none.
    bool connectPort(const char* name);
    // Stores the connected port's name ("" for none) unless told not to, then disconnects the input
    // and deactivates the studio's devices.
    void saveAndDisconnect(bool store = true);

    // On the MIDI thread.
    void receive(int32 tag, PMidiEvent* event) override;
    // On the audio thread: the pending events in time order into the block's records, at most
    // capacity of them; numEvents is set to the number written.
    int32 collectEvents(VstEvents* block, int32 capacity);
    // The same for the ReWire-style engine's batches in hybrid mode, into its records at frame 0.
    int32 collect(VstMidiEvent* records, int32 max) override;
    static constexpr int32 kMaxBatchEvents = 1024;
    // "Reset MIDI" through the input.
    void resetMidi();
    // When the audio engine starts and stops.
    void clearNoteCounters();

    PMidiInput* getInput() const { return input; }
    // Dropped because the pending list was full.
    std::size_t countDropped() const { return dropped.load(std::memory_order_relaxed); }

private:
    struct Entry {
        double time;
        uint8 status, data1, data2;
        // Place in its run of takeReceived, for a stable order by time.
        uint32 arrival;
    };
    // Moves what the MIDI thread handed over into the time-ordered pending list: bounded by the
    // list's size, n log n in the events taken plus a linear merge when they go before pending ones.
    void takeReceived();

    // Single consumer ring; producers are serialised by the receive lock.
    std::unique_ptr<Entry[]> ring;
    std::atomic<std::size_t> ringHead{0}, ringTail{0};
    FLock receiveLock{"WendelbarMidi"};
    // Owned by the audio thread.
    std::unique_ptr<Entry[]> pending;
    std::size_t pendingCount = 0;
    // Where takeReceived merges into; swapped with pending.
    std::unique_ptr<Entry[]> merged;
    int32 noteOns[16][128] = {};
    std::atomic<std::size_t> dropped{0};
    PMidiInput* input = nullptr;
    // A block header with kMaxBatchEvents pointers, aimed at the batch's records on each call.
    std::vector<uint64> batchBlock;

    static inline std::atomic<WendelbarMidi*> global{nullptr};
};
