#pragma once

#include "framework/foundation/CmTLockFreeQueue.h"
#include "framework/foundation/FTypes.h"
#include "platform/PlatVst2.h"
#include "sampler/dsp/MPEProcessor.h"
#include "sampler/dsp/Voicer.h"
#include "sampler/engine/VsRateTables.h"
#include "sampler/engine/VsRelaxed.h"
#include "sampler/engine/VstSamplerVoice.h"
#include "sampler/plugin/VstPlugObject.h"

#include <atomic>
#include <memory>

class BulkBlock;
class IVsEditor;
class VstSample;
class VstSampler;
class VstSamplerChannel;
class VstSamplerPatch;
class VstSamplerVoice;
struct VsKeyMapNode;
struct VsKeyMaps;
namespace vslanes {
struct SvfLane;
}

// The sampler's voicer: the MIDI voice allocator specialised for 16 parts, each with its program,
// part channel and key map. It owns the voices, the part channels, the pitch-rate tables, the
// engine-wide render settings and the block buffers the voices and effects write into.
//
// MIDI, note handling and rendering run on the audio thread. The part filters, solo and the
// interpolation setting come from the main thread: they are queued and applied at the start of
// the next block, so the notes they stop are stopped on the audio thread.
class VstSamplerVoices : public Voicer, public VstPlugObject {
public:
    CM_DECLARE_CLASS(VstSamplerVoices, VstPlugObject)

    static constexpr int32 kParts = 16;
    // Blocks of a lane's own sources (noise, LFO 1, LFO 2), as modulationBuffers holds them.
    static constexpr int32 kLaneSourceBlocks = 3;
    static constexpr int32 kScratchBlocks =
        48 + (2 + VstSamplerVoice::kLaneControlBlocks + kLaneSourceBlocks) * VstSamplerVoice::kLanes;
    static constexpr int32 kStageBlocks = 128;
    static constexpr int32 kBusBlocks = 40;
    static constexpr int32 kEditQueueSize = 1024;
    // Every block taken as warm, whatever the time to a voice's line says: for tests that count
    // what a warm block does.
    static void takeCachesAsWarm(bool on);

    VstSamplerVoices(VstSampler* owner, int32 voiceCount);
    ~VstSamplerVoices() override;

    // --- Voicer operations
    void stopAllVoices() override;
    // Applies the part edits queued so far before the block's events: an edit posted before a
    // note arrived must not stop that note.
    void processEvents(VstEvents* events) override;
    // Applies the queued part edits, then renders the block in pieces of at most blockSize frames:
    // voices, insert and program effects, sends and global send effects, at the render rate.
    void process(float** inputs, float** outputs, int32 frames) override;
    // Hands the event to every part that listens to its MIDI channel, in part order.
    void handleMidiEvent(VstMidiEvent* event, int32 status) override;
    // One voice per zone of the key-map cell whose trigger logic passes (parts >= 16 are part 0).
    Voice* noteOn(int32 channel, int32 key, int32 velocity, int32 deltaFrames) override;
    Voice* startVoice(int32 channel, int32 key, int32 velocity, int32 deltaFrames, bool atHead) override;
    void noteOff(int32 channel, int32 key, int32 deltaFrames, bool all) override;
    void allNotesOff() override;
    void pitchBend(int32 channel, int32 lsb, int32 msb) override;
    void modulationWheel(int32 channel, int32 value) override;
    void channelVolume(int32 channel, int32 value) override;
    void channelPan(int32 channel, int32 value) override;
    void programChange(int32 channel, int32 program) override;
    void sustainPedal(int32 channel, int32 value, int32 deltaFrames) override;
    void sostenutoPedal(int32 channel, int32 value, int32 deltaFrames) override;
    void softPedal(int32 channel, int32 value) override;
    void controlChange(int32 channel, int32 controller, int32 value, int32 deltaFrames) override;
    // A voice taken over while every voice was busy is ended and cleaned up before it is handed out.
    Voice* allocateVoice(int32 channel, int32 key, bool atHead) override;
    void freeVoice(Voice* voice) override;
    // Frame clock back to 1000, notes off, aux sends, part buses and stage buffers cleared.
    virtual void resetEngine();

    float pitchToRate(float pitch) const { return ::pitchToRate(rateTables[0], rateTables[1], pitch); }

    // --- programs and parts (main thread)
    void setChannelProgram(int32 part, VstSamplerPatch* program, bool force);
    void programChanged(VstSamplerPatch* program);
    VstSamplerPatch* getChannelProgram(int32 part) const;
    VstSamplerChannel* getChannel(int32 part) const { return isPart(part) ? channels[part] : nullptr; }
    void freeProgramKeyMaps(VstSamplerPatch* program);
    void releaseChannelKeyMaps(int32 part);
    // At a block boundary: the voices whose zones lie in one of the nodes' subtrees stop at once
    // and let go of their zones.
    void stopVoicesIn(VstSamplerPatch* const* nodes, int32 count);
    // At a block boundary: whether a voice sounds a zone in the node's subtree.
    bool isPlayingIn(const VstSamplerPatch* node) const;
    // How many voices have ended so far (wraps): a main-thread reader sees that some did.
    uint32 getVoiceEnds() const { return voiceEnds.load(std::memory_order_relaxed); }
    // The part settings the main thread has asked for so far, whether or not a block has taken
    // them up: what the editor and saved state read.
    struct PartSettings {
        int16 midiChannel = 0;
        int16 transpose = 0;
        int16 keyLow = 0;
        int16 keyHigh = 127;
        int16 velocityLow = 0;
        int16 velocityHigh = 127;
        bool muted = false;
        int32 velocityCurve = 0;
    };
    // Part 0's outside the parts.
    const PartSettings& getPartSettings(int32 part) const { return requested[partOf(part)]; }
    // By the settings asked for.
    bool isChannelSolo(int32 part) const;
    void toggleSolo(int32 part, bool exclusive);
    void setChannelKeyRange(int32 part, int32 low, int32 high);
    void setChannelVelocityRange(int32 part, int32 low, int32 high);
    void setChannelTranspose(int32 part, int32 semitones);
    void setChannelMidiChannel(int32 part, int32 midiChannel);
    void resetChannelFilters(int32 part);
    // A velocity curve type of Voicer::setVelocityCurve, without a table of its own.
    void setChannelVelocityCurve(int32 part, int32 type);
    // The part's notes are released at the next block; its filters stay.
    void resetPart(int32 part);
    // The parts whose MIDI program changes arrived since the last call (bit i part i), cleared.
    uint32 takeProgramChanges() { return pendingProgramChanges.exchange(0, std::memory_order_acquire); }
    // Main thread, at every idle call that binds program changes, with the parts (bit i part i)
    // whose changes it bound: the events held behind them play from the next block on, in the
    // order they came. Until a first call no event is held: nothing would bind the changes.
    void programChangesBound(uint32 parts);
    // The program the part's last MIDI program change named.
    int32 getReceivedProgram(int32 part) const {
        return isPart(part) ? receivedPrograms[part].load(std::memory_order_relaxed) : 0;
    }
    void setInterpolation(int32 quality);
    // The interpolation setting asked for last (-1..4).
    int32 getRequestedInterpolation() const { return requestedInterpolation; }
    void setNoteOffVelocityFromNoteOn(bool on);
    void setSampleRateAndBlockSize(double rate, int32 size);
    void allocateResampleBuffers();
    void allocatePartStageBuffers();
    // The plug-in's insert-effect switch: on makes the stage buffers when they do not exist.
    void setInsertEffectsUsed(bool used);

    // --- used-zone collection
    void beginUsedZoneCollection();
    int32 countUsedZones();
    bool purgeUnusedZones();
    void clearUsedZones();

    // --- trigger logic (event 1 note on, 2 note off)
    bool evaluateTriggerLogic(VstSample* zone, int32 part, int32 key, int32 event, bool keySounding);
    // Starts the key's release zones; true when a zone passed and a held voice of the key was
    // found and released.
    bool fireReleaseTriggers(int32 part, int32 key, int32 releaseVelocityValue, int32 deltaFrames);

    // --- render rate and outputs (main thread)
    // Quality 0.05..1 of the render rate; from 0.95 on the full rate. Taken up at the next block.
    void setQuality(double factor);
    // The per-output arrays follow the plug-in's output channel count.
    void setOutputChannelCount(int32 count);

    // --- services of the voices
    void voiceStolen(Voice* voice);
    // Of the part's voices on the key and zone that still hold their note, the quietest below a
    // peak of 100000 (the most recently started first among equals) is released.
    void releaseQuietestRepeat(VstSample* zone, int32 part, int32 key);
    // The left block of a part's insert stage 0..3, the right one blockSize floats on; null while
    // the stage blocks do not exist. They are made off the audio thread (setInsertEffectsUsed,
    // setSampleRateAndBlockSize), so a voice that asks first falls back to its other routing.
    float* getPartStageBuffer(int32 part, int32 stage, bool clear);
    // Every voice marks its outputs at every block: inline.
    void markOutputUsed(int32 channel) {
        if (channel >= 0 && channel < outputChannels) outputUsed[channel] = 1;
    }
    // Zone edits reach the sounding voices through these two: pitch and filter set-up again.
    void updateZonePitch(VstSample* zone);
    void updateZoneFilter(VstSample* zone);
    // The part's sounding voices that the pedal held end, with the current release velocity.
    void releaseSustainedVoice(VstSamplerVoice* voice, int32 deltaFrames, bool keepSustained, bool keepHeld);
    int32 getNoteCount(int32 part, int32 key) const;
    VstSampler* getSampler() const { return sampler; }

    // --- engine-wide fields the voices and render routines read (relaxed atomics: those the main
    // thread sets while blocks render)
    // The upward table, then the downward one right after it: one gather reads either.
    const float (*rateTables)[kRateTableSize] = sharedRateTables();
    double sampleRate = 44100.0;
    double samplePeriod = 1.0 / 44100.0;
    double cutoffPerHz = 1.570796327 / 44100.0;
    VsRelaxed<double> masterTune{0.0};
    double speedFactor = 1.0;
    double qualityRequest = 1.0;
    VsRelaxed<double> renderRate{1.0};
    VsRelaxed<double> renderRateInverse{1.0};
    double activeRenderRate = 1.0;
    double effectsRenderRate = 1.0;
    double cutoffRateComp = 1.0;
    VsRelaxed<float> smoothVolumeTime{0.05f};
    int32 interpolationMode = 2;
    int32 resamplingQuality = 1;
    int32 blockSize = 0;
    int32 processLevel = 0;
    float** resampleHistory = nullptr;
    float** resampleTarget = nullptr;
    uint8* outputUsed = nullptr;
    int32 outputChannels = 1;
    float* scratchBuffer = nullptr;
    float* partStageBuffer = nullptr;
    float* resampleBuffer = nullptr;
    float* filterEnvelopeBuffer = nullptr;
    float* ampEnvelopeBuffer = nullptr;
    float* onesBuffer = nullptr;
    float* zerosBuffer = nullptr;
    float* stepEnvelopeBuffer = nullptr;
    float* modulationBuffers = nullptr;
    // Each lane's own envelope buffers while a group of voices renders side by side.
    float* laneAmpRuns[VstSamplerVoice::kLanes] = {};
    float* laneFilterRuns[VstSamplerVoice::kLanes] = {};
    float* laneControlRuns[VstSamplerVoice::kLanes] = {};
    float* laneSourceRuns[VstSamplerVoice::kLanes] = {};
    // The voice whose LFOs have run for the block already, into modulationBuffers.
    const VstSamplerVoice* lfosAhead = nullptr;
    // The amounts and gain inputs of one zone, taken for the first voice of a group that plays it
    // and read by the others: a group clears the zone before its voices' stages run. Their
    // generation moves on where they are another zone's or differ from the last taken.
    const VstSample* amountsZone = nullptr;
    const VstSample* lastAmountsZone = nullptr;
    uint32 amountsGeneration = 0;
    float zoneAmounts[12] = {};
    VstSamplerVoice::GainSource zoneGains{};
    // The tempo the voices' block stages read, asked once while a block renders its voices.
    double blockTempo = 120.0;
    // The envelopes' rate of the last block (sampleRate x activeRenderRate).
    double blockEnvelopeRate = 0.0;
    bool blockTempoKnown = false;
    // Voices that can render side by side do so in groups (off: each voice on its own).
    bool laneRendering = true;
    // The parts that sounded and the voice renders of the block so far (audio thread), which the
    // plug-in publishes once the block is done: one shared update a block, not two a voice.
    uint32 blockParts = 0;
    int32 blockRenders = 0;
    // Set while a lane group renders: for its voices what each voice's flagInProcess is for a voice
    // rendered on its own, which reset on another thread waits for; one store a group, not two a voice.
    // It is their readers' reading mark too (AFileStreamer::addReadingMark), which every hold waits for.
    std::atomic<bool> lanesInProcess{false};
    // The lanes the kept groups with records render in (renderKeptLanes), one group after another:
    // what every such lane holds alike stays in them from group to group while keptRowsFrame
    // (their quality and overlap) stands. Made with the groups.
    std::unique_ptr<vslanes::SvfLane[]> keptLaneRows;
    uint64 keptRowsFrame = ~uint64(0);
    float* partBusBuffers[32] = {};
    float* auxSendBuffers[8] = {};
    float* partStagePointers[kStageBlocks] = {};
    VstSamplerChannel* channels[kParts] = {};
    int16 layerTable[kParts][kParts];
    const VsKeyMapNode* currentTrigger = nullptr;
    MPEProcessor heldAmpEnvelope{44100.0};
    MPEProcessor heldFilterEnvelope{44100.0};
    int32 lastKey[kParts];
    // The part's key-switch value (audio thread); a new binding of the part starts it at the
    // bound program's lowest switch key.
    int32 keySwitchValue[kParts];
    VsRelaxed<int32> programOwner[kParts];
    int32 resetKeySwitchKey = 0;
    int32 noteCount[kParts][kKeys];
    bool programChangeReceived = false;
    bool collectUsedZones = false;
    VsRelaxed<bool> noteOffVelocityFromNoteOn{false};
    bool ignoreProgramChange = false;

private:
    // Where the voices lie; see the constructor.
    BulkBlock* voiceBlock = nullptr;
    // The voices in their block, one voice span apart.
    const char* firstVoice = nullptr;
    int32 voiceTotal = 0;
    // Before the voices render: whether the caches were emptied since the last block, and then
    // every voice's first line asked for at once; the rest of a voice's lines are asked for
    // while the groups before it render (prefetchAhead).
    void prefetchPlaying();
    // At each voice of a cold block, some groups ahead: the fields of the voices kFieldsAhead on,
    // what the fields of those kTargetsAhead on point at, and the reader's accessor and frames of
    // those kStreamAhead on, each from lines asked for before.
    void prefetchAhead();
    static constexpr int32 kFieldsAhead = 48;
    static constexpr int32 kTargetsAhead = 32;
    static constexpr int32 kStreamAhead = 16;
    bool coldBlock = false;
    const Voice* fieldsAhead = nullptr;
    const Voice* targetsAhead = nullptr;
    const Voice* streamAhead = nullptr;
    int32 fieldsLead = 0;
    int32 targetsLead = 0;
    int32 streamLead = 0;
    enum class EditKind : int32 {
        KeyRange,
        VelocityRange,
        Transpose,
        MidiChannel,
        ResetFilters,
        ResetPart,
        Solo,
        Interpolation,
        VelocityCurve
    };
    struct Edit {
        EditKind kind = EditKind::KeyRange;
        int32 part = 0;
        int32 a = 0;
        int32 b = 0;
    };
    static bool isPart(int32 part) { return part >= 0 && part < kParts; }
    static int32 partOf(int32 channel) { return isPart(channel) ? channel : 0; }
    IVsEditor* editor() const;
    // Noted in the settings asked for, then queued for the audio thread; applied at once when
    // nothing drains the queue.
    void postEdit(const Edit& edit);
    void applyEdit(const Edit& edit);
    // The part fields an edit changes, in the parts partAt(index) gives: the audio side's
    // channels or the settings asked for.
    template <class PartAt> static void editParts(const Edit& edit, PartAt partAt);
    void applyQueuedEdits();
    void rebuildLayerTable();
    // The newest (else oldest) playing voice of the part on the key (any key for -1) that still
    // holds its note.
    VstSamplerVoice* findHeldVoice(int32 part, int32 key, bool newest) const;
    // Part windows of a note; the key comes back transposed.
    bool passesWindows(const VstSamplerChannel& chan, int32& key, int32 velocity) const;
    // The part's maps until its releaseMaps, with the key-switch value started afresh when they
    // come from a binding this side has not seen yet.
    const VsKeyMaps* acquirePartMaps(int32 part);
    void applyKeySwitch(int32 part, const VsKeyMaps& maps, int32 key, int32 deltaFrames);
    // One piece of a host block, frames <= blockSize.
    void renderBlock(float** inputs, float** outputs, int32 frames);
    void renderEffects(float** target, int32 frames);
    // A chain's output channel within the outputs: none (negative) is channel 0.
    int32 outputChannelOf(int32 channel) const;
    void resampleInto(float** outputs, int32 frames, int32 rendered);
    void recomputeProgramOwners(VstSamplerPatch* program);
    void bindBuffers();
    void destroy();
    // Voices that can render side by side are held until a group is full.
    void renderWholeBlock(Voice* voice, float** inputs, float** outputs, int32 frames) override;
    Voice* renderWholeRun(Voice* voice, float** inputs, float** outputs, int32 frames) override;
    // renderWholeBlock's voice of a cold block, after the walk ahead.
    void renderColdVoice(VstSamplerVoice* voice, float** inputs, float** outputs, int32 frames);
    // renderWholeBlock's voice into the held group, where its kept answer holds and the group has
    // room; else holdOrRender.
    void joinOrHold(VstSamplerVoice* voice, float** inputs, float** outputs, int32 frames);
    // renderWholeBlock's voice that starts, ends or renders a group, or renders alone.
    void holdOrRender(VstSamplerVoice* voice, float** inputs, float** outputs, int32 frames);
    void renderHeldVoices(float** inputs, float** outputs, int32 frames) override;
    Voice* renderKeptWalk(float** inputs, float** outputs, int32 frames) override;
    // Leaves the kept walk within group g, which holds its first joined voices, and asked (a voice
    // whose note-off was asked and which still plays) joins after them: answers next, where the
    // walk goes on.
    Voice* leaveKeptWalk(int32 g, int32 joined, VstSamplerVoice* asked, Voice* next, float** inputs, float** outputs,
                         int32 frames);
    void walkEnded(bool whole) override;
    // Every kept group's record gives its voices the render state it holds (flushKeptLanes): where
    // the kept walk is left, before any other render reads them.
    void flushKeptRecords();

    VstSampler* sampler;
    // The walk's groups, each in its voices' order, one after another as they rendered: the last
    // block's walk where it was kept (walkKept), renderLanes's arguments for each group beside.
    // Sized for every voice: a walk holds each playing voice once.
    struct KeptGroup {
        int32 first, count, kind, channels, members;
        uint32 key;
        int32 roomAt;
        // Where no voice plays a member, renderLanes's routine for the group, once the walk is kept.
        VstSamplerVoice::PlainLaneGroup plain;
        // Where that is the lean group's, the group's record (laneRecords), which it keeps.
        VstSamplerVoice::KeptLanes* lanes;
    };
    std::unique_ptr<VstSamplerVoice*[]> keptVoices;
    std::unique_ptr<KeptGroup[]> keptGroups;
    // One for each kept group: made with the groups, never on the audio thread.
    std::unique_ptr<VstSamplerVoice::KeptLanes[]> laneRecords;
    // The places in keptVoices of the voices in their release, whose note-off the walk asks again.
    std::unique_ptr<int32[]> keptAskers;
    int32 keptRoom = 0;
    int32 keptVoiceCount = 0;
    int32 keptGroupCount = 0;
    int32 keptAskerCount = 0;
    // The walkChanges and laneRendering the kept walk was made with, and whether the walk now
    // running is made from the head, with every group it renders recorded.
    uint32 keptChanges = 0;
    bool keptLanes = false;
    bool walkKept = false;
    bool walkRecording = false;
    // The held group, in keptVoices after the groups the walk has rendered.
    VstSamplerVoice** heldVoices = nullptr;
    int32 heldCount = 0;
    // The held group's lane kind and channel count, as its first voice answered them.
    int32 heldKind = 0;
    int32 heldChannels = 0;
    // The held group's laneGroupKey, kNoHeldKey (which no voice's key is) while none is held, and
    // the most voices it holds where one more still takes a place in it (-1 while none is held). A
    // held group with no room renders at once: its key alone tells the walk's join.
    static constexpr uint32 kNoHeldKey = ~uint32(0);
    uint32 heldKey = kNoHeldKey;
    int32 heldRoomAt = -1;
    // VstSamplerVoice::laneSettingsNow as the last block found it, and the edit generation at
    // which the playing voices' lane answers last had their zones' channel counts looked at.
    uint32 laneSettingsSeen = 0;
    uint64 laneZonesSeen = 0;
    // The held voices' keptLaneMark, bitwise and-ed: negative while none plays a family member, -1
    // while none has rows either.
    int32 heldMembers = -1;
    // The outputs moved on to the piece of the host block being rendered.
    float** pieceOutputs = nullptr;
    CmTLockFreeQueue<Edit> edits{kEditQueueSize};
    // MIDI program changes from the audio thread for the plug-in's idle on the main thread.
    std::atomic<uint32> pendingProgramChanges{0};
    std::atomic<uint32> voiceEnds{0};
    // Events of a MIDI channel that come after a program change of one of its parts wait until
    // the main thread has bound the new program, so that a note behind the change sounds with it.
    // Held longer than kMaxHoldSeconds (a host that never calls idle), they play as they are.
    static constexpr int32 kHeldEvents = 512;
    static constexpr double kMaxHoldSeconds = 0.5;
    struct HeldEvent {
        VstMidiEvent event;
        int32 midiChannel;
    };
    // The parts whose program change waits for its binding (bit i part i).
    std::atomic<uint32> heldParts{0};
    std::atomic<bool> changesBound{false};
    HeldEvent heldStore[2][kHeldEvents] = {};
    int32 heldSide = 0;
    int32 heldEventCount = 0;
    int32 heldFrames = 0;
    bool isChannelHeld(int32 midiChannel) const;
    // Audio thread: the events whose parts are bound again, handled at the start of the block.
    void playHeldEvents(int32 frames);
    std::atomic<int32> receivedPrograms[kParts] = {};
    // The binding of each part's maps that its key-switch value belongs to (audio thread).
    uint32 seenBindings[kParts] = {};
    // Main thread.
    PartSettings requested[kParts];
    int32 requestedInterpolation = 1;
};
