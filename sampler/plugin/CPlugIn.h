#pragma once

#include "framework/foundation/FTypes.h"
#include "platform/PlatAudioUnit.h"
#include "platform/PlatVst2.h"
#include "sampler/plugin/AudioEffectX.h"

#include <cstddef>
#include <string>

class PluginGUIEditor;

// What a plug-in object is made for: a VST 2 host's callback, or the component instance of an Audio
// Unit (even a null one). Made without either, the object serves no host.
struct PlugInHostContext {
    PlugInHostContext(std::nullptr_t = nullptr) {}
    PlugInHostContext(audioMasterCallback master) : master(master) {}
    PlugInHostContext(plat::ComponentInstance instance) : instance(instance), audioUnit(true) {}
    explicit operator bool() const { return master || instance; }

    audioMasterCallback master = nullptr;
    plat::ComponentInstance instance = nullptr;
    bool audioUnit = false;
};

// The host binding of the plug-in object, both at once: the VST 2 base, and the Audio Unit whose
// calls become the VST-style operations the plug-in object answers. Which host it serves is fixed
// when it is made. Made for an Audio Unit, it has no VST host callback, so the VST base's requests
// to the host find none, and the requests an Audio Unit host answers otherwise (automation, edit
// gestures, sample rate, slice size, time, host names) are answered from the unit.
class CPlugIn : public AudioEffectX, public plat::MusicDeviceBase {
public:
    static constexpr plat::AudioUnitPropertyID kEditorProperty = 64000;
    static constexpr plat::AudioUnitPropertyID kPlugInProperty = 64001;
    static constexpr const char* kPatchChunkInfoKey = "VstPatchChunkInfoKey";
    static constexpr const char* kChunkInfoKey = "VstChunkInfoKey";
    // The interface version an Audio Unit's plug-in object reports as its host's.
    static constexpr VstInt32 kAudioUnitMasterVersion = 2300;

    // Compares dotted version texts numerically, part by part (a missing part counts 0);
    // below 0, 0 or above 0.
    static int compareVersions(const char* a, const char* b);

    CPlugIn(PlugInHostContext host, int32 numPrograms, int32 numParams);
    ~CPlugIn() override;

    // Whether the object serves an Audio Unit host.
    bool isAudioUnit() const { return context.audioUnit; }
    // What the object was made for; a copy of the object is made for the same.
    const PlugInHostContext& getHostContext() const { return context; }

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
                                      plat::AudioUnitElement element, const void* inData, uint32 inDataSize) override;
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
    plat::ComponentResult StopNote(plat::MusicDeviceGroupID group, plat::NoteInstanceID noteID, uint32 offset) override;
    plat::ComponentResult GetInstrumentCount(uint32& count) const override {
        count = 1;
        return 0;
    }
    plat::OSStatus HandleMidiEvent(uint8 status, uint8 channel, uint8 data1, uint8 data2, uint32 startFrame) override;

    // --- VST-style operations an Audio Unit answers in its own way
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {}
    // An Audio Unit sizes its buffers for the declared outputs before it is initialized.
    void setNumOutputs(VstInt32 outputs) override;
    // In a render, the host's buffers; outside one, every channel.
    bool isInputConnected(VstInt32 index) override;
    bool isOutputConnected(VstInt32 index) override;
    // The editor reports a change: it goes to the unit as a host's set would.
    void setParameterAutomated(VstInt32 index, float value) override;
    double updateSampleRate() override;
    VstInt32 updateBlockSize() override;
    VstInt32 getMasterVersion() override;
    // Edit gestures: the linked view's event listener hears the begin and the end; true.
    bool beginEdit(VstInt32 index) override;
    bool endEdit(VstInt32 index) override;
    // The host application's bundle identifier, at most 64 bytes with the terminator.
    bool getHostProductString(char* text) override;
    VstInt32 getHostVendorVersion() override;
    // This instance's time record, filled from the host's callbacks.
    VstTimeInfo* getTimeInfo(VstInt32 filter) override;

    // The attached editor when it is one the unit's view can show; null otherwise.
    PluginGUIEditor* getGUIEditor() const;
    // Set by the view that shows the unit, cleared when it goes.
    void setViewLink(plat::AUCarbonViewBase* view) { viewLink = view; }
    plat::AUCarbonViewBase* getViewLink() const { return viewLink; }
    // The scratch buffer behind a declared output the host gave no buffer for; null when unused.
    const float* scratchBuffer(int32 slot) const;
    int32 scratchFrames() const { return scratchSize; }

protected:
    // The view showing this unit, whose event listener hears the edit gestures; null without one.
    plat::AUCarbonViewBase* viewLink = nullptr;
    // The channels of the render in progress; -1 outside a render.
    int32 renderInputs = -1;
    int32 renderOutputs = -1;
    float** inputs = nullptr;
    float** outputs = nullptr;
    int32 inputsCapacity = 0;
    int32 outputsCapacity = 0;
    int32 chunkParams;

private:
    // Sizes the channel arrays and scratch buffers for the format, the maximum frames and the
    // declared outputs, off the render thread.
    void prepareBuffers();
    // Tells the linked view's event listener of a gesture on the parameter.
    void sendGesture(VstInt32 index, uint32 event);

    PlugInHostContext context;
    // One per instance: instances may render on different threads.
    VstTimeInfo timeInfo{};
    // The scratch buffers: one block of scratchSlots × scratchSize samples.
    float* scratch = nullptr;
    int32 scratchSlots = 0;
    int32 scratchSize = 0;
};
