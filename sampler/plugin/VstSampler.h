#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/plugin/AudioEffectX.h"
#include "sampler/plugin/VsKeyQueue.h"

#include <atomic>

class IVsEditor;
class VstSamplerVoices;
class VsEffectSlots;
class VsVoiceGroupPool;
class VstSample;
class VstSamplerClipboard;
class VstSamplerPatch;
class Voicer;
class VstPath;
struct ProcessTimer;
class VstSamplesPool;
struct VstZoneRanges;

// The sampler object: it owns the program tree (the root "ROOT PATCH" and its 128 programs), the
// samples pool, the voice-group node pool and the current zone, and it is what the tree and the
// pool tell about selection, content and name changes. It is the plug-in the host sees, and it
// owns the voice engine and the settings the engine reads.
class VstSampler : public AudioEffectX {
public:
    static constexpr int32 kProgramCount = 128;
    static constexpr int32 kVoiceGroupCount = 16;
    static constexpr int32 kPartCount = 16;
    static constexpr int32 kEngineVoiceCount = 512;
    static constexpr int32 kMaxOutputChannels = 512;
    static constexpr int32 kControllerCount = 128;

    explicit VstSampler(audioMasterCallback audioMaster = nullptr);
    virtual ~VstSampler();
    VstSampler(const VstSampler&) = delete;
    VstSampler& operator=(const VstSampler&) = delete;

    // Builds the voice-group node pool, the tree, the samples pool (with the host's rate and
    // block size), one scratch zone, the LFO tables and the voicer with its voices; nothing when
    // the engine exists.
    void createEngine();
    // Releases the voicer, the tree, then the pool.
    void releaseEngine();
    VstSamplerVoices* getVoices() const { return voices; }
    // Renders the engine's block over cleared outputs.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;

    VstSamplerPatch* getRootPatch() const { return root; }
    // The host's current program number stays reachable beside the program objects.
    using AudioEffect::getProgram;
    VstSamplerPatch* getProgram(int32 index) const;
    VstSamplesPool* getSamplesPool() const { return pool; }
    VstSamplerClipboard* getClipboard() const { return clipboard; }
    VsVoiceGroupPool* getVoiceGroupPool() const { return voiceGroupPool; }
    VstSample* getCurrentSample() const { return currentSample; }
    // The zone without owner that parameters are pasted through.
    VstSample* getScratchSample() const { return scratchSample; }
    bool isCopyInProgress() const { return copyInProgress; }
    void setCopyInProgress(bool on) { copyInProgress = on; }
    // Also tells the process timer, which measures load against the block's real time.
    void setSampleRate(float rate) override;
    // 1 mono, 2 stereo, 6 5.1 outputs; 0 the total channel count; anything else 0.
    int32 getOutputCount(int32 channelsPerOutput) const;
    void setOutputCounts(int32 mono, int32 stereo, int32 surround);
    IVsEditor* getSamplerEditor() const { return editor; }
    void setSamplerEditor(IVsEditor* attached) { editor = attached; }
    // The global send chain: four slots, each on one aux send, into the output its slot names.
    VsEffectSlots* getGlobalSendEffects() const { return globalSendEffects; }
    // Every program's program and insert chain and the global send chain take the rate (the
    // plug-in's own rate for one not above 0).
    void setEffectsSampleRate(double rate);
    // Mono flag of an output channel; false outside the channels.
    bool isOutputMono(int32 channel) const;
    void setOutputMono(int32 channel, bool mono);
    // The host's tempo and position while it gives a tempo above 0 and the own tempo is not forced,
    // else the own tempo and position 0.
    double getTempo(double* position) const;
    // A copy of the host's time record for the next blocks; null forgets it.
    void setHostTimeInfo(const VstTimeInfo* info);
    const VstTimeInfo* getHostTimeInfo() const { return hasHostTime ? &hostTime : nullptr; }
    // A MIDI controller assigned to a part parameter reached it; the plug-in applies the value.
    virtual void controllerChanged(int32 part, int32 parameter, float value) {}

    // --- settings the voice engine reads, per part where indexed
    double masterVolume = 1.0;
    float volumeSensitivity = 0.0f;
    float ownTempo = 120.0f;
    bool tempoOverride = false;
    int32 partProgram[kPartCount];
    float partVolume[kPartCount];
    float partPan[kPartCount];
    int32 partOutput[kPartCount];
    int32 currentEditPart = 0;
    bool receiveMidiController = true;
    bool midiLearn = false;
    bool fullQualityExport = false;
    bool noteOffVelocityFromNoteOn = false;
    bool partEffectsUsed = false;
    bool insertEffectsUsed = false;
    bool sendEffectsUsed = false;
    // Assigned part parameter per controller number, -1 for none; busy while a change it caused runs.
    int32 controllerMap[kControllerCount];
    bool controllerMapBusy = false;
    // Written by the voices of a block, cleared by the plug-in at every block.
    std::atomic<uint32> activeParts{0};
    std::atomic<int32> renderedVoices{0};

    // --- what the tree and the pool call
    // Sets or clears the zone's selected flag; whether it changed.
    virtual bool selectSample(VstSample* zone, bool select, bool notify);
    virtual void setCurrentSample(VstSample* zone);
    // Every channel that plays the node's program stops its voices.
    virtual void silenceProgram(VstSamplerPatch* node);
    // After a program's content changed.
    virtual void patchChanged(VstSamplerPatch* node, bool reload);
    virtual void setPatchName(VstSamplerPatch* node, const char* name);
    virtual void setSampleName(VstSample* zone, const char* name);
    virtual void editorBusyTick();
    // When the current zone is outside the program being edited, one of that program's zones.
    virtual void updateCurrentZone() {}

    // --- the loaders of files that are not audio; false for a file that is not theirs
    virtual bool loadProgramFile(const VstPath* path, VstSamplerPatch* target, bool addToContent) { return false; }
    // With a null target into the sampler's programs.
    virtual bool loadBankFile(const VstPath* path, VstSamplerPatch* target) { return false; }
    virtual bool importScript(const VstPath* path, VstSamplerPatch* target, bool addToContent) { return false; }
    // A REX or RX2 loop into the node.
    virtual bool importRexFile(const VstPath* path, VstSamplerPatch* target, const VstZoneRanges& placement,
                               bool addToContent) {
        return false;
    }
    // The sample search below path; an empty path searches the missing samples.
    virtual void searchSamples(const VstPath* path) {}
    // Whether program and bank files with this identifier are the sampler's.
    virtual bool isPluginID(int32 id) const { return false; }

    // --- the hand-over to the audio thread
    void queueKeyEvent(int32 channel, int32 key, int32 velocity, bool noteOn) {
        keyQueue.queueKeyEvent(channel, key, velocity, noteOn);
    }
    void queueControllerEvent(int32 channel, int32 controller, int32 value) {
        keyQueue.queueControllerEvent(channel, controller, value);
    }
    void requestPedal(int32 channel, int32 pedal, bool down) { keyQueue.requestPedal(channel, pedal, down); }
    // At the start of every block, before the voicer renders: the pedal request, then the queue.
    void applyEngineRequests(Voicer& voicer) { keyQueue.apply(voicer); }
    VsKeyQueue& getKeyQueue() { return keyQueue; }
    // The process timer's peak load, reset to 0; 0 without a timer.
    double takePerformancePeak();
    // Owned from now on; null removes it.
    void setProcessTimer(ProcessTimer* timer);

private:
    VstSamplerPatch* root = nullptr;
    VstSamplesPool* pool = nullptr;
    VsVoiceGroupPool* voiceGroupPool = nullptr;
    VstSample* currentSample = nullptr;
    VstSample* scratchSample = nullptr;
    VstSamplerClipboard* clipboard = nullptr;
    IVsEditor* editor = nullptr;
    VstSamplerVoices* voices = nullptr;
    VsEffectSlots* globalSendEffects = nullptr;
    VstTimeInfo hostTime{};
    bool hasHostTime = false;
    uint8 outputMono[kMaxOutputChannels] = {};
    int32 monoOutputs = 4;
    int32 stereoOutputs = 4;
    int32 surroundOutputs = 0;
    bool copyInProgress = false;
    VsKeyQueue keyQueue;
    ProcessTimer* processTimer = nullptr;
};
