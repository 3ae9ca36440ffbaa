#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/plugin/VsKeyQueue.h"

class IVsEditor;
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
// pool tell about selection, content and name changes.
class VstSampler {
public:
    static constexpr int32 kProgramCount = 128;
    static constexpr int32 kVoiceGroupCount = 16;

    VstSampler();
    virtual ~VstSampler();
    VstSampler(const VstSampler&) = delete;
    VstSampler& operator=(const VstSampler&) = delete;

    // Builds the voice-group node pool, the tree, the samples pool (with the host's rate and
    // block size) and one scratch zone; nothing when the engine exists.
    void createEngine();
    // Releases the tree, then the pool.
    void releaseEngine();

    VstSamplerPatch* getRootPatch() const { return root; }
    VstSamplerPatch* getProgram(int32 index) const;
    VstSamplesPool* getSamplesPool() const { return pool; }
    VstSamplerClipboard* getClipboard() const { return clipboard; }
    VsVoiceGroupPool* getVoiceGroupPool() const { return voiceGroupPool; }
    VstSample* getCurrentSample() const { return currentSample; }
    // The zone without owner that parameters are pasted through.
    VstSample* getScratchSample() const { return scratchSample; }
    bool isCopyInProgress() const { return copyInProgress; }
    void setCopyInProgress(bool on) { copyInProgress = on; }
    double getSampleRate() const { return sampleRate; }
    int32 getBlockSize() const { return blockSize; }
    void setSampleRate(double rate);
    void setBlockSize(int32 frames) { blockSize = frames; }
    // 1 mono, 2 stereo, 6 5.1 outputs; 0 the total channel count; anything else 0.
    int32 getOutputCount(int32 channelsPerOutput) const;
    void setOutputCounts(int32 mono, int32 stereo, int32 surround);
    IVsEditor* getSamplerEditor() const { return editor; }
    void setSamplerEditor(IVsEditor* attached) { editor = attached; }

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
    double sampleRate = 44100.0;
    int32 blockSize = 1024;
    int32 monoOutputs = 4;
    int32 stereoOutputs = 4;
    int32 surroundOutputs = 0;
    bool copyInProgress = false;
    VsKeyQueue keyQueue;
    ProcessTimer* processTimer = nullptr;
};
