#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/dsp/VsChangeGate.h"
#include "sampler/engine/VsEffect.h"

#include <atomic>

class VstFileStream;

// A chain of up to four effect slots with an output bus per slot and up to four send levels to
// the global send buses. The audio thread runs it with process or processSlot while the editor
// changes it: a change marks the chain and waits until processing has left it, and processing
// skips a marked chain, so no effect is entered while a slot changes.
class VsEffectSlots {
public:
    static constexpr int32 kMaxSlots = 4;
    static constexpr int32 kMaxSends = 4;
    static constexpr int32 kNoOutput = -9999;
    static constexpr uint32 kChunkTag = 0x56734678; // "VsFx"
    static constexpr int32 kChunkVersion = 1;

    VsEffectSlots(int32 slotCount, int32 sendCount);
    virtual ~VsEffectSlots();
    VsEffectSlots(const VsEffectSlots&) = delete;
    VsEffectSlots& operator=(const VsEffectSlots&) = delete;

    // The "VsFx" chunk. Reading empties the chain first and makes the stored effects through the
    // registry; false for another tag, a wrong preset tag, counts that do not fit in the chunk or
    // a chunk cut short (slots read so far are kept).
    virtual bool readFromStream(VstFileStream& stream);
    virtual bool writeToStream(VstFileStream& stream);

    // Takes over the caller's reference; releases the effect the slot held. A slot outside the
    // chain is ignored and the effect keeps its reference.
    void setEffect(int32 slot, VsEffect* effect);
    void removeAll();
    void setSampleRateAndBlockSize(float rate, int32 size);
    void setAllActive(bool on);
    // Switches one slot's effect on or off with processing kept out of the chain, then
    // recomputes whether any effect is on; false for an empty slot.
    bool setSlotActive(int32 slot, bool on);
    void updateActiveFlag();
    void updateSendFlag();

    // Audio thread. channels and mixInto (or null) each hold a left and a right buffer of at least
    // frames floats. process runs the active effects in series on channels; processSlot runs one
    // slot and, unless its effect is switched off, adds channels into mixInto.
    void process(float** channels, float** mixInto, int32 frames, double tempo, double ppqPosition);
    void processSlot(int32 slot, float** channels, float** mixInto, int32 frames, double tempo, double ppqPosition);
    // Audio thread: whether the slot holds a switched-on effect (false while the chain changes).
    bool isSlotActive(int32 slot);

    // Main thread: the effect in a slot, null for an empty slot or one outside the chain.
    VsEffect* getEffect(int32 slot) const;
    int32 getSlotCount() const { return slotCount.load(std::memory_order_relaxed); }
    int32 getEffectCount() const { return effectCount.load(std::memory_order_relaxed); }
    int32 getSendCount() const { return sendCount.load(std::memory_order_relaxed); }
    bool isAnyActive() const { return anyActive.load(std::memory_order_relaxed); }
    bool isAnySend() const { return anySend.load(std::memory_order_relaxed); }
    bool isBusy() const { return gate.isBusy(); }
    // 0 outside 0..3.
    float getBusSendLevel(int32 send) const;
    void setBusSendLevel(int32 send, float level);
    // kNoOutput outside 0..3.
    int32 getSlotOutput(int32 slot) const;
    void setSlotOutput(int32 slot, int32 output);
    float getSampleRate() const { return sampleRate; }
    int32 getBlockSize() const { return blockSize; }
    int32 getReserved() const { return reserved; }

    // Values the editor writes one at a time and the audio thread reads a block later.
    std::atomic<float> sendLevels[kMaxSends];
    std::atomic<int32> slotCount;
    std::atomic<int32> effectCount{0};
    float sampleRate = 44100.0f;
    int32 blockSize = 1024;
    std::atomic<int32> slotOutputs[kMaxSlots];
    std::atomic<int32> sendCount;
    int32 reserved = 0;
    std::atomic<bool> anySend{false};
    std::atomic<bool> anyActive{false};

private:
    // Marks the chain for a change on a thread other than the audio thread and waits until
    // processing has left it; nests.
    class ChangeScope : public VsChangeGate::Scope {
    public:
        explicit ChangeScope(VsEffectSlots& chain) : Scope(chain.gate) {}
    };
    // Entered by the audio thread: false (and busy clear) when a change is under way.
    bool enterProcessing() { return gate.enter(); }
    void leaveProcessing() { gate.leave(); }
    // Empties a slot under a change scope; the caller releases what it returns.
    VsEffect* takeEffect(int32 slot);
    static void mix(float** channels, float** mixInto, int32 frames);

    // Read by the audio thread only between enterProcessing and leaveProcessing.
    VsEffect* effects[kMaxSlots] = {};
    VsChangeGate gate;
};
