#pragma once

// A small Audio Unit kit of our own: a music device with one output bus, its stream format and
// buffers, global parameters, the property dispatch, MIDI split into messages, notes, and the
// host-side calls a test host makes. The operation names are those that unit classes override.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

using OSStatus = std::int32_t;
using ComponentResult = std::int32_t;
using AudioUnitScope = std::uint32_t;
using AudioUnitElement = std::uint32_t;
using AudioUnitParameterID = std::uint32_t;
using AudioUnitPropertyID = std::uint32_t;
using AudioUnitRenderActionFlags = std::uint32_t;
using MusicDeviceInstrumentID = std::uint32_t;
using MusicDeviceGroupID = std::uint32_t;
using NoteInstanceID = std::uint32_t;

enum : AudioUnitScope { kAudioUnitScope_Global = 0, kAudioUnitScope_Input = 1, kAudioUnitScope_Output = 2 };

enum : OSStatus {
    kAudio_ParamError = -50,
    kAudioUnitErr_InvalidProperty = -10879,
    kAudioUnitErr_InvalidParameter = -10878,
    kAudioUnitErr_InvalidElement = -10877,
    kAudioUnitErr_TooManyFramesToProcess = -10874,
    kAudioUnitErr_FormatNotSupported = -10868,
    kAudioUnitErr_Uninitialized = -10867,
    kAudioUnitErr_InvalidScope = -10866,
    kAudioUnitErr_InvalidPropertyValue = -10851,
    kAudioUnitErr_Initialized = -10849
};

enum : AudioUnitPropertyID {
    kAudioUnitProperty_StreamFormat = 8,
    kAudioUnitProperty_MaximumFramesPerSlice = 14,
    kAudioUnitProperty_HostCallbacks = 27,
    kAudioUnitProperty_ElementName = 30
};

constexpr OSStatus kAudioUnitErr_CannotDoInCurrentContext = -10863;

// What the host tells about its musical time; each answers 0 when it filled its results.
using HostCallback_GetBeatAndTempo = OSStatus (*)(void* userData, double* currentBeat, double* currentTempo);
using HostCallback_GetMusicalTimeLocation = OSStatus (*)(void* userData, std::uint32_t* sampleOffsetToNextBeat,
                                                         float* timeSigNumerator, std::uint32_t* timeSigDenominator,
                                                         double* currentMeasureDownBeat);
using HostCallback_GetTransportState = OSStatus (*)(void* userData, bool* isPlaying, bool* transportStateChanged,
                                                    double* currentSampleInTimeLine, bool* isCycling,
                                                    double* cycleStartBeat, double* cycleEndBeat);

struct HostCallbackInfo {
    void* hostUserData = nullptr;
    HostCallback_GetBeatAndTempo beatAndTempoProc = nullptr;
    HostCallback_GetMusicalTimeLocation musicalTimeLocationProc = nullptr;
    HostCallback_GetTransportState transportStateProc = nullptr;
};

// The application the unit runs in: its bundle identifier, version text and numeric version;
// empty until set (a host, or a test, sets them).
struct HostEnvironment {
    std::string bundleIdentifier;
    std::string versionText;
    std::uint32_t numericVersion = 0;
};
const HostEnvironment& hostEnvironment();
void setHostEnvironment(const HostEnvironment& environment);

constexpr std::uint32_t kAudioFormatLinearPCM = 0x6C70636D; // 'lpcm'
constexpr std::uint32_t kAudioFormatFlagIsFloat = 1u << 0;
constexpr std::uint32_t kAudioFormatFlagIsNonInterleaved = 1u << 5;
constexpr std::uint32_t kDefaultMaxFramesPerSlice = 1156;

struct AudioStreamBasicDescription {
    double mSampleRate = 0.0;
    std::uint32_t mFormatID = 0;
    std::uint32_t mFormatFlags = 0;
    std::uint32_t mBytesPerPacket = 0;
    std::uint32_t mFramesPerPacket = 0;
    std::uint32_t mBytesPerFrame = 0;
    std::uint32_t mChannelsPerFrame = 0;
    std::uint32_t mBitsPerChannel = 0;
    std::uint32_t mReserved = 0;
};

// One channel configuration a unit supports: its input and output channel counts.
struct AUChannelInfo {
    std::int16_t inChannels = 0;
    std::int16_t outChannels = 0;
};

// Non-interleaved float at that rate and channel count.
AudioStreamBasicDescription canonicalFormat(double sampleRate, std::uint32_t channels);

struct AudioBuffer {
    std::uint32_t mNumberChannels = 1;
    std::uint32_t mDataByteSize = 0;
    void* mData = nullptr;
};

// A buffer list of any length: a count followed by that many buffers.
struct AudioBufferList {
    std::uint32_t mNumberBuffers = 0;
    AudioBuffer mBuffers[1];
};

// A buffer list with room for a given number of buffers.
class AudioBufferListHolder {
public:
    explicit AudioBufferListHolder(std::uint32_t buffers);
    AudioBufferList& list() { return *reinterpret_cast<AudioBufferList*>(storage.data()); }

private:
    std::vector<std::uint64_t> storage;
};

struct AudioTimeStamp {
    double mSampleTime = 0.0;
    std::uint64_t mHostTime = 0;
    std::uint32_t mFlags = 0;
};

struct MusicDeviceNoteParams {
    std::uint32_t argCount = 2;
    float mPitch = 0.0f;
    float mVelocity = 0.0f;
};

// A component's type, subtype and maker as four-character codes, with its flags.
struct ComponentDescription {
    std::uint32_t componentType = 0;
    std::uint32_t componentSubType = 0;
    std::uint32_t componentManufacturer = 0;
    std::uint32_t componentFlags = 0;
    std::uint32_t componentFlagsMask = 0;
};

struct ComponentInstanceRecord;
using ComponentInstance = ComponentInstanceRecord*;

struct AudioUnitParameter {
    ComponentInstance mAudioUnit = nullptr;
    AudioUnitParameterID mParameterID = 0;
    AudioUnitScope mScope = kAudioUnitScope_Global;
    AudioUnitElement mElement = 0;
};

enum : std::uint32_t {
    kAudioUnitParameterUnit_Generic = 0,
    kAudioUnitParameterUnit_Indexed = 1,
    kAudioUnitParameterFlag_GlobalScope = 1u << 0,
    kAudioUnitParameterFlag_HasCFNameString = 1u << 27,
    kAudioUnitParameterFlag_CFNameRelease = 1u << 4,
    kAudioUnitParameterFlag_IsReadable = 1u << 30,
    kAudioUnitParameterFlag_IsWritable = 1u << 31
};

struct AudioUnitParameterInfo {
    char name[52] = {};
    std::uint32_t unit = kAudioUnitParameterUnit_Generic;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    float defaultValue = 0.0f;
    std::uint32_t flags = 0;
    // The name as a host-owned text.
    std::shared_ptr<const std::vector<char>> cfNameString;
};

// The class-info dictionary and its values: numbers, texts, bytes and dictionaries, shared by
// counted reference.
struct PropertyValue;
using PropertyListRef = std::shared_ptr<PropertyValue>;
struct PropertyValue {
    enum class Kind { Number, Text, Bytes, Dictionary };
    Kind kind = Kind::Dictionary;
    double number = 0.0;
    std::string text;
    std::vector<std::uint8_t> bytes;
    std::map<std::string, PropertyListRef> entries;

    static PropertyListRef makeNumber(double value);
    static PropertyListRef makeText(const std::string& value);
    static PropertyListRef makeBytes(const void* data, std::size_t size);
    static PropertyListRef makeDictionary();
    // The entry of a dictionary when it has that kind; null otherwise.
    const PropertyValue* find(const std::string& key, Kind wanted) const;
};

// The kit's own keys of the class-info dictionary.
constexpr const char* kAUPresetVersionKey = "version";
constexpr const char* kAUPresetNameKey = "name";
constexpr double kAUPresetVersion = 0.0;

// The base of every component: the instance it answers for.
class ComponentBase {
public:
    explicit ComponentBase(ComponentInstance instance) : mComponentInstance(instance) {}
    virtual ~ComponentBase() = default;
    ComponentBase(const ComponentBase&) = delete;
    ComponentBase& operator=(const ComponentBase&) = delete;

    ComponentInstance GetComponentInstance() const { return mComponentInstance; }
    virtual ComponentResult Version() { return 0; }

private:
    ComponentInstance mComponentInstance;
};

// The output bus: its stream format and the buffers of the current render, the host's or the kit's.
class AUOutputElement {
public:
    AUOutputElement();
    const AudioStreamBasicDescription& GetStreamFormat() const { return format; }
    void SetStreamFormat(const AudioStreamBasicDescription& newFormat) { format = newFormat; }
    // The buffer list of the render in progress; null outside one.
    AudioBufferList* GetBufferList() const { return current; }

private:
    friend class AUBase;
    void allocate(std::uint32_t frames);
    AudioStreamBasicDescription format;
    std::vector<float> ownSamples;
    std::unique_ptr<AudioBufferListHolder> own;
    AudioBufferList* current = nullptr;
};

// An Audio Unit: buses, initialization, global parameters and the property dispatch.
class AUBase : public ComponentBase {
public:
    AUBase(ComponentInstance instance, std::uint32_t numInputs, std::uint32_t numOutputs);

    virtual ComponentResult Initialize() { return 0; }
    virtual void Cleanup() {}
    virtual ComponentResult Reset(AudioUnitScope scope, AudioUnitElement element) { return 0; }
    bool IsInitialized() const { return initialized; }

    virtual ComponentResult GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                            std::uint32_t& outDataSize, bool& outWritable);
    virtual ComponentResult GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                        void* outData);
    virtual ComponentResult SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                        const void* inData, std::uint32_t inDataSize);

    virtual ComponentResult GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                                             AudioUnitParameterInfo& info) {
        return kAudioUnitErr_InvalidParameter;
    }
    // Stores the value of a declared global parameter.
    virtual ComponentResult SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                         float value, std::uint32_t bufferOffset);
    virtual ComponentResult GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                         float& value);

    virtual OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp,
                            std::uint32_t frames) {
        return 0;
    }

    virtual bool ValidFormat(AudioUnitScope scope, AudioUnitElement element,
                             const AudioStreamBasicDescription& format);
    virtual ComponentResult ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                               const AudioStreamBasicDescription& oldFormat,
                                               const AudioStreamBasicDescription& newFormat);

    // The class-info dictionary: the kit's keys; a restore takes a dictionary of the kit's version.
    virtual ComponentResult SaveState(PropertyListRef* outData);
    virtual ComponentResult RestoreState(const PropertyListRef& inData);

    // The output bus, or null for an element the unit does not have.
    AUOutputElement* GetOutput(AudioUnitElement element);
    std::uint32_t GetNumberOfInputs() const { return numInputBuses; }
    std::uint32_t GetMaxFramesPerSlice() const { return maxFrames; }
    void CreateElements() {}
    // The host's time callbacks; kAudioUnitErr_CannotDoInCurrentContext when one is not registered.
    OSStatus CallHostBeatAndTempo(double* beat, double* tempo) const;
    OSStatus CallHostMusicalTimeLocation(std::uint32_t* offsetToNextBeat, float* numerator,
                                         std::uint32_t* denominator, double* downBeat) const;
    OSStatus CallHostTransportState(bool* playing, bool* changed, double* sample, bool* cycling,
                                    double* cycleStart, double* cycleEnd) const;
    // Declares a global parameter with its value.
    void DeclareGlobalParameter(AudioUnitParameterID id, float value) { globals[id] = value; }

    // --- what the host calls
    ComponentResult DoInitialize();
    void DoCleanup();
    OSStatus DoRender(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp, AudioUnitElement bus,
                      std::uint32_t frames, AudioBufferList* ioData);

private:
    std::uint32_t numInputBuses;
    std::vector<AUOutputElement> outputs;
    std::map<AudioUnitParameterID, float> globals;
    std::uint32_t maxFrames = kDefaultMaxFramesPerSlice;
    HostCallbackInfo hostCallbacks;
    bool initialized = false;
};

// MIDI in: every message split into status, channel, two data bytes and its frame.
class AUMIDIBase {
public:
    virtual ~AUMIDIBase() = default;
    virtual OSStatus HandleMidiEvent(std::uint8_t status, std::uint8_t channel, std::uint8_t data1,
                                     std::uint8_t data2, std::uint32_t startFrame) {
        return 0;
    }
    // System exclusive messages are dropped.
    virtual OSStatus HandleSysEx(const std::uint8_t* data, std::uint32_t length) { return 0; }
    OSStatus MIDIEvent(std::uint32_t status, std::uint32_t data1, std::uint32_t data2, std::uint32_t offset);
};

// A music device: notes on groups, instruments.
class MusicDeviceBase : public AUBase, public AUMIDIBase {
public:
    MusicDeviceBase(ComponentInstance instance, std::uint32_t numInputs, std::uint32_t numOutputs,
                    std::uint32_t numGroups = 0, std::uint32_t numParts = 0)
        : AUBase(instance, numInputs, numOutputs) {}

    virtual ComponentResult PrepareInstrument(MusicDeviceInstrumentID instrument) { return 0; }
    virtual ComponentResult ReleaseInstrument(MusicDeviceInstrumentID instrument) { return 0; }
    virtual ComponentResult StartNote(MusicDeviceInstrumentID instrument, MusicDeviceGroupID group,
                                      NoteInstanceID* outNoteID, std::uint32_t offset,
                                      const MusicDeviceNoteParams& params) {
        return 0;
    }
    virtual ComponentResult StopNote(MusicDeviceGroupID group, NoteInstanceID noteID, std::uint32_t offset) {
        return 0;
    }
    virtual ComponentResult GetInstrumentCount(std::uint32_t& count) const {
        count = 0;
        return 0;
    }
};

// --- the view side

// The host's pane: its size and the views embedded in it with their places.
struct CarbonPane {
    struct Embedded {
        void* view;
        std::int32_t x, y;
    };
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Embedded> embedded;
};

enum : std::uint32_t { kAudioUnitEvent_BeginParameterChangeGesture = 1, kAudioUnitEvent_EndParameterChangeGesture = 2 };
using AUEventListenerProc = void (*)(void* userData, ComponentInstance view, const AudioUnitParameter* parameter,
                                     std::uint32_t event, const void* eventParameter);

// A unit's view: the edited unit, the host's window and pane, and the host's event listener.
class AUCarbonViewBase : public ComponentBase {
public:
    explicit AUCarbonViewBase(ComponentInstance instance, float notificationInterval = 0.1f)
        : ComponentBase(instance), notificationInterval(notificationInterval) {}

    // The view's hook once the unit, window and pane are known; 0, or -1 on failure.
    virtual OSStatus CreateUI(float xOffset, float yOffset) { return 0; }

    ComponentInstance GetEditAudioUnit() const { return editAudioUnit; }
    void* GetCarbonWindow() const { return carbonWindow; }
    CarbonPane* GetCarbonPane() const { return carbonPane; }
    void SizeControl(std::int32_t width, std::int32_t height);
    // Embeds a view in the pane at its origin.
    void EmbedControl(void* view);
    void MoveControl(void* view, std::int32_t dx, std::int32_t dy);
    void SetEventListener(AUEventListenerProc listener, void* userData) {
        eventListener = listener;
        eventListenerUserData = userData;
    }
    AUEventListenerProc GetEventListener() const { return eventListener; }
    void* GetEventListenerUserData() const { return eventListenerUserData; }
    float GetNotificationInterval() const { return notificationInterval; }

    // What the host calls: records the unit, window and pane, then CreateUI.
    OSStatus CreateCarbonView(ComponentInstance unit, void* window, CarbonPane* pane, float xOffset, float yOffset);

private:
    float notificationInterval;
    ComponentInstance editAudioUnit = nullptr;
    void* carbonWindow = nullptr;
    CarbonPane* carbonPane = nullptr;
    AUEventListenerProc eventListener = nullptr;
    void* eventListenerUserData = nullptr;
};

OSStatus AudioUnitCarbonViewCreate(ComponentInstance view, ComponentInstance unit, void* window, CarbonPane* pane,
                                   float xOffset, float yOffset);
// The host's listener of the view's parameter events (edit gestures); an error for an instance that
// is not a view.
OSStatus AudioUnitCarbonViewSetEventListener(ComponentInstance view, AUEventListenerProc listener, void* userData);

// --- components: opening through an entry's factory, and the host's calls on an instance

using ComponentFactory = ComponentBase* (*)(ComponentInstance instance);

struct ComponentInstanceRecord {
    ComponentBase* component = nullptr;
};

enum : std::int16_t { kComponentOpenSelect = -1, kComponentCloseSelect = -2 };

// The entry's dispatch of the open and close selectors over its factory.
ComponentResult ComponentEntryDispatch(std::int16_t selector, ComponentInstance instance, ComponentFactory factory);

// Opens a new instance through an entry; null when the factory fails.
ComponentInstance OpenComponent(ComponentFactory factory);
void CloseComponent(ComponentInstance instance);

ComponentResult AudioUnitInitialize(ComponentInstance unit);
ComponentResult AudioUnitUninitialize(ComponentInstance unit);
ComponentResult AudioUnitReset(ComponentInstance unit, AudioUnitScope scope, AudioUnitElement element);
ComponentResult AudioUnitGetPropertyInfo(ComponentInstance unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                         AudioUnitElement element, std::uint32_t* outDataSize, bool* outWritable);
ComponentResult AudioUnitGetProperty(ComponentInstance unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                     AudioUnitElement element, void* outData, std::uint32_t* ioDataSize);
ComponentResult AudioUnitSetProperty(ComponentInstance unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                     AudioUnitElement element, const void* inData, std::uint32_t inDataSize);
ComponentResult AudioUnitSetParameter(ComponentInstance unit, AudioUnitParameterID id, AudioUnitScope scope,
                                      AudioUnitElement element, float value, std::uint32_t bufferOffset);
ComponentResult AudioUnitGetParameter(ComponentInstance unit, AudioUnitParameterID id, AudioUnitScope scope,
                                      AudioUnitElement element, float* value);
ComponentResult AudioUnitGetParameterInfo(ComponentInstance unit, AudioUnitScope scope, AudioUnitParameterID id,
                                          AudioUnitParameterInfo* info);
OSStatus AudioUnitRender(ComponentInstance unit, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp,
                         AudioUnitElement bus, std::uint32_t frames, AudioBufferList* ioData);
OSStatus MusicDeviceMIDIEvent(ComponentInstance unit, std::uint32_t status, std::uint32_t data1,
                              std::uint32_t data2, std::uint32_t offset);
OSStatus MusicDeviceSysEx(ComponentInstance unit, const std::uint8_t* data, std::uint32_t length);
OSStatus MusicDeviceStartNote(ComponentInstance unit, MusicDeviceInstrumentID instrument, MusicDeviceGroupID group,
                              NoteInstanceID* outNoteID, std::uint32_t offset, const MusicDeviceNoteParams* params);
OSStatus MusicDeviceStopNote(ComponentInstance unit, MusicDeviceGroupID group, NoteInstanceID noteID,
                             std::uint32_t offset);

ComponentResult AudioUnitSaveState(ComponentInstance unit, PropertyListRef* outData);
ComponentResult AudioUnitRestoreState(ComponentInstance unit, const PropertyListRef& inData);

// The parameter-set service: sets the parameter on its unit; listeners and sender are the host's.
OSStatus AUParameterSet(void* listener, void* sender, const AudioUnitParameter* parameter, float value,
                        std::uint32_t bufferOffset);

} // namespace plat
