#pragma once

#include "framework/foundation/FTypes.h"
#include "platform/PlatAudioUnit.h"
#include "platform/PlatVst2.h"

#include <string>

class PluginGUIEditor;

// The Audio Unit host binding of the plug-in object: every Audio Unit call of the host becomes the
// VST-style operation the plug-in object answers, and the plug-in's host queries are answered from
// what an Audio Unit host offers.
class CPlugIn : public plat::MusicDeviceBase {
public:
    static constexpr plat::AudioUnitPropertyID kEditorProperty = 64000;
    static constexpr plat::AudioUnitPropertyID kPlugInProperty = 64001;
    static constexpr const char* kPatchChunkInfoKey = "VstPatchChunkInfoKey";
    static constexpr const char* kChunkInfoKey = "VstChunkInfoKey";

    // Compares dotted version texts numerically, part by part (a missing part counts 0);
    // below 0, 0 or above 0.
    static int compareVersions(const char* a, const char* b);

    CPlugIn(plat::ComponentInstance instance, int32 numPrograms, int32 numParams);
    ~CPlugIn() override;

    // --- Audio Unit operations
    plat::ComponentResult Version() override { return getVendorVersion(); }
    plat::ComponentResult Initialize() override;
    plat::ComponentResult Reset(plat::AudioUnitScope scope, plat::AudioUnitElement element) override;
    plat::ComponentResult SetParameter(plat::AudioUnitParameterID id, plat::AudioUnitScope scope,
                                       plat::AudioUnitElement element, float value, uint32 bufferOffset) override;
    plat::OSStatus Render(plat::AudioUnitRenderActionFlags& flags, const plat::AudioTimeStamp& timeStamp,
                          uint32 frames) override;
    plat::ComponentResult GetParameterInfo(plat::AudioUnitScope scope, plat::AudioUnitParameterID id,
                                           plat::AudioUnitParameterInfo& info) override;
    plat::ComponentResult ChangeStreamFormat(plat::AudioUnitScope scope, plat::AudioUnitElement element,
                                             const plat::AudioStreamBasicDescription& oldFormat,
                                             const plat::AudioStreamBasicDescription& newFormat) override;
    plat::ComponentResult SetProperty(plat::AudioUnitPropertyID id, plat::AudioUnitScope scope,
                                      plat::AudioUnitElement element, const void* inData,
                                      uint32 inDataSize) override;
    plat::ComponentResult SaveState(plat::PropertyListRef* outData) override;
    plat::ComponentResult RestoreState(const plat::PropertyListRef& inData) override;
    virtual int32 GetNumCustomUIComponents() { return 1; }
    // The view's description: 'auvw' with the subtype and maker of the bundle's component resource;
    // false, and nothing filled, without the bundle or the resource.
    virtual bool GetUIComponentDescs(plat::ComponentDescription* descriptions);
    // The resources folder of the plug-in's bundle, module-wide; the module start-up sets it.
    static void setPlugInBundle(const std::string& resourcesFolder);
    virtual bool CanScheduleParameters() const { return true; }
    // The channel configurations the unit declares, and how many; none here.
    virtual uint32 SupportedNumChannels(const plat::AUChannelInfo** outInfo) {
        if (outInfo) *outInfo = nullptr;
        return 0;
    }
    plat::ComponentResult GetPropertyInfo(plat::AudioUnitPropertyID id, plat::AudioUnitScope scope,
                                          plat::AudioUnitElement element, uint32& outDataSize,
                                          bool& outWritable) override;
    plat::ComponentResult GetProperty(plat::AudioUnitPropertyID id, plat::AudioUnitScope scope,
                                      plat::AudioUnitElement element, void* outData) override;
    plat::ComponentResult StartNote(plat::MusicDeviceInstrumentID instrument, plat::MusicDeviceGroupID group,
                                    plat::NoteInstanceID* outNoteID, uint32 offset,
                                    const plat::MusicDeviceNoteParams& params) override;
    plat::ComponentResult StopNote(plat::MusicDeviceGroupID group, plat::NoteInstanceID noteID,
                                   uint32 offset) override;
    plat::ComponentResult GetInstrumentCount(uint32& count) const override {
        count = 1;
        return 0;
    }
    plat::OSStatus HandleMidiEvent(uint8 status, uint8 channel, uint8 data1, uint8 data2,
                                   uint32 startFrame) override;

    // --- VST-style operations
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void canProcessReplacing(bool state = true) {}
    virtual void setUniqueID(VstInt32 id) { uniqueID = id; }
    virtual void setNumInputs(VstInt32 inputs) { declaredInputs = inputs; }
    virtual void setNumOutputs(VstInt32 outputs) {
        declaredOutputs = outputs;
        if (!IsInitialized()) prepareBuffers();
    }
    virtual bool isInputConnected(VstInt32 index) { return numInputs == -1 || index < numInputs; }
    virtual bool isOutputConnected(VstInt32 index) { return numOutputs == -1 || index < numOutputs; }
    virtual void process(float** inputs, float** outputs, VstInt32 frames) {}
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 frames) {}
    virtual void getParameterLabel(VstInt32 index, char* text) { *text = 0; }
    virtual void getParameterDisplay(VstInt32 index, char* text) { *text = 0; }
    virtual void getParameterName(VstInt32 index, char* text) { *text = 0; }
    virtual void setParameter(VstInt32 index, float value) {}
    virtual float getParameter(VstInt32 index) { return 0.0f; }
    // The editor reports a change: it goes to the unit as a host's set would.
    virtual void setParameterAutomated(VstInt32 index, float value);
    virtual bool getParameterProperties(VstInt32 index, VstParameterProperties* properties) { return false; }
    virtual void setProgram(VstInt32 program) {}
    virtual VstInt32 getProgram() { return 0; }
    virtual VstInt32 getChunk(void** data, bool isPreset = false) { return 0; }
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false) { return 0; }
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }
    virtual double updateSampleRate();
    virtual VstInt32 updateBlockSize() { return VstInt32(GetMaxFramesPerSlice()); }
    virtual bool getChunkFile(void* nativePath) { return false; }
    virtual VstInt32 getMasterVersion() { return 2300; }
    virtual void* getDirectory() { return nullptr; }
    // Edit gestures: the linked view's event listener hears the begin and the end; true.
    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);
    virtual VstInt32 canHostDo(const char* text) { return 0; }
    virtual void masterIdle() {}
    // Eight characters of precision, as every host binding writes them.
    virtual void float2string(float value, char* text, VstInt32 maxLen);
    virtual bool string2parameter(VstInt32 index, char* text) { return false; }
    virtual VstInt32 processEvents(VstEvents* events) { return 0; }
    virtual VstInt32 getCurrentProcessLevel() { return 0; }
    virtual VstInt32 beginLoadProgram(VstPatchChunkInfo* info) { return 0; }
    virtual void wantEvents(VstInt32 filter = 1) {}
    virtual void isSynth(bool state = true) {}
    virtual void programsAreChunks(bool state = true) {
        flags = state ? flags | uint32(effFlagsProgramChunks) : flags & ~uint32(effFlagsProgramChunks);
    }
    virtual bool getEffectName(char* name) { return false; }
    virtual bool getHostVendorString(char* text) { return false; }
    // The host application's bundle identifier, at most 64 bytes with the terminator.
    virtual bool getHostProductString(char* text);
    virtual VstInt32 getHostVendorVersion();
    // This instance's time record, filled from the host's callbacks.
    virtual VstTimeInfo* getTimeInfo(VstInt32 filter = 0);
    virtual VstInt32 getVendorVersion() { return 0; }

    PluginGUIEditor* getEditor() const { return editor; }
    // The editor's owner attaches it; the caller frees an editor it replaces.
    void setEditor(PluginGUIEditor* newEditor) { editor = newEditor; }
    // The fields the plug-in classes read alike in either host binding.
    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }
    VstInt32 getNumOutputs() const { return declaredOutputs; }
    VstInt32 getUniqueID() const { return uniqueID; }
    VstInt32 getVersion() const { return version; }
    void setVersion(VstInt32 newVersion) { version = newVersion; }
    VstInt32 getFlags() const { return VstInt32(flags); }
    void setFlags(VstInt32 newFlags) { flags = uint32(newFlags); }
    plat::ComponentInstance getHostContext() const { return GetComponentInstance(); }
    // Set by the view that shows the unit, cleared when it goes.
    void setViewLink(plat::AUCarbonViewBase* view) { viewLink = view; }
    plat::AUCarbonViewBase* getViewLink() const { return viewLink; }
    // The scratch buffer behind a declared output the host gave no buffer for; null when unused.
    const float* scratchBuffer(int32 slot) const;
    int32 scratchFrames() const { return scratchSize; }

protected:
    PluginGUIEditor* editor = nullptr;
    // The view showing this unit, whose event listener hears the edit gestures; null without one.
    plat::AUCarbonViewBase* viewLink = nullptr;
    int32 numPrograms;
    int32 numParams;
    int32 curProgram = 0;
    float sampleRate = 44100.0f;
    // The unit's maximum frames per slice once initialized; what the plug-in renders at most.
    int32 blockSize = int32(plat::kDefaultMaxFramesPerSlice);
    int32 numInputs = -1;
    int32 numOutputs = -1;
    float** inputs = nullptr;
    float** outputs = nullptr;
    int32 inputsCapacity = 0;
    int32 outputsCapacity = 0;
    int32 chunkParams;
    int32 declaredInputs = 2;
    int32 declaredOutputs = 2;
    uint32 flags = 0;
    int32 uniqueID = 0;
    // Written where the VST build writes its version.
    int32 version = 1;

private:
    // Sizes the channel arrays and scratch buffers for the format, the maximum frames and the
    // declared outputs, off the render thread.
    void prepareBuffers();
    // Tells the linked view's event listener of a gesture on the parameter.
    void sendGesture(VstInt32 index, uint32 event);

    // One per instance: instances may render on different threads.
    VstTimeInfo timeInfo{};
    // The scratch buffers: one block of scratchSlots × scratchSize samples.
    float* scratch = nullptr;
    int32 scratchSlots = 0;
    int32 scratchSize = 0;
};
