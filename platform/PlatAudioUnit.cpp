/*
 * Turns calls a host makes on a component instance into method calls on the object behind it, and
 * supplies the base behaviour those objects inherit. Opening an instance runs a factory and stores
 * the resulting component in it; the entry functions then find that component by dynamic_cast and
 * answer kAudio_ParamError when it is of the wrong kind. A unit is configured through properties
 * first, then initialized, which sizes its output buffers, and only then rendered. The stream
 * format and the slice limit are locked while it is initialized, because those buffers depend on
 * both. Closing cleans the unit up before deleting it.
 */
#include "platform/PlatAudioUnit.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace plat {

// The samples are non-interleaved, so the byte counts describe a single channel: a frame is 4
// bytes whether there is one channel or eight.
AudioStreamBasicDescription canonicalFormat(double sampleRate, std::uint32_t channels) {
    AudioStreamBasicDescription format;
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsNonInterleaved;
    format.mBytesPerPacket = sizeof(float);
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = sizeof(float);
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}

// Reserves the header and the buffer entries in one block of 64-bit words, which keeps the
// pointers inside the list aligned. The byte count is rounded up to whole words, so 57 bytes would
// take (57 + 7) / 8 = 8 words. Room for one entry is kept even when the count is 0.
AudioBufferListHolder::AudioBufferListHolder(std::uint32_t buffers)
    : storage((sizeof(AudioBufferList) + sizeof(AudioBuffer) * std::max<std::uint32_t>(buffers, 1) +
               sizeof(std::uint64_t) - 1) /
              sizeof(std::uint64_t)) {
    list().mNumberBuffers = buffers;
}

// A new bus is stereo at 44100 Hz and has no sample memory until allocate runs.
AUOutputElement::AUOutputElement() : format(canonicalFormat(44100.0, 2)) {}

// Gives the bus its own silent buffers, for hosts that pass none. All channels share one block,
// with channel c starting at c * frames: 2 channels of 512 frames make 1024 floats, channel 1
// starts at float 512, and each buffer is 2048 bytes. The list holds raw pointers into that block,
// so it is rebuilt after the block is resized, and pointers handed out earlier must not be used
// after another call.
void AUOutputElement::allocate(std::uint32_t frames) {
    const std::uint32_t channels = format.mChannelsPerFrame;
    ownSamples.assign(std::size_t(channels) * frames, 0.0f);
    own = std::make_unique<AudioBufferListHolder>(channels);
    for (std::uint32_t c = 0; c < channels; ++c) {
        own->list().mBuffers[c].mNumberChannels = 1;
        own->list().mBuffers[c].mDataByteSize = frames * sizeof(float);
        own->list().mBuffers[c].mData = ownSamples.data() + std::size_t(c) * frames;
    }
}

namespace {

// Constructed on first use, so it can be reached from other static initializers whatever their
// order.
HostEnvironment& environmentRecord() {
    static HostEnvironment environment;
    return environment;
}

} // namespace

const HostEnvironment& hostEnvironment() { return environmentRecord(); }

// Assigns into the one shared record, so a reference obtained earlier from hostEnvironment shows
// the new values too.
void setHostEnvironment(const HostEnvironment& environment) { environmentRecord() = environment; }

PropertyListRef PropertyValue::makeNumber(double value) {
    auto made = std::make_shared<PropertyValue>();
    made->kind = Kind::Number;
    made->number = value;
    return made;
}

PropertyListRef PropertyValue::makeText(const std::string& value) {
    auto made = std::make_shared<PropertyValue>();
    made->kind = Kind::Text;
    made->text = value;
    return made;
}

// A null pointer gives an empty byte value, whatever the size says.
PropertyListRef PropertyValue::makeBytes(const void* data, std::size_t size) {
    auto made = std::make_shared<PropertyValue>();
    made->kind = Kind::Bytes;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (bytes) made->bytes.assign(bytes, bytes + size);
    return made;
}

// Relies on a default-constructed value being of the Dictionary kind; find and RestoreState turn
// away a value of another kind.
PropertyListRef PropertyValue::makeDictionary() { return std::make_shared<PropertyValue>(); }

// Returns null alike for a value that is not a dictionary, a missing key, an empty reference and
// an entry of another kind, so callers need one check only. The pointer belongs to the entry and
// is valid only while that entry lives.
const PropertyValue* PropertyValue::find(const std::string& key, Kind wanted) const {
    if (kind != Kind::Dictionary) return nullptr;
    auto found = entries.find(key);
    return found != entries.end() && found->second && found->second->kind == wanted ? found->second.get() : nullptr;
}

// Writes just the version that RestoreState insists on and a placeholder name. The caller's
// reference is replaced only once the dictionary is complete.
ComponentResult AUBase::SaveState(PropertyListRef* outData) {
    if (!outData) return kAudio_ParamError;
    PropertyListRef dictionary = PropertyValue::makeDictionary();
    dictionary->entries[kAUPresetVersionKey] = PropertyValue::makeNumber(kAUPresetVersion);
    dictionary->entries[kAUPresetNameKey] = PropertyValue::makeText("Untitled");
    *outData = dictionary;
    return 0;
}

// Checks the dictionary without changing the unit. The version must be present as a number and
// match exactly; the name is not looked at, so a state without one is accepted.
ComponentResult AUBase::RestoreState(const PropertyListRef& inData) {
    if (!inData || inData->kind != PropertyValue::Kind::Dictionary) return kAudioUnitErr_InvalidPropertyValue;
    const PropertyValue* presetVersion = inData->find(kAUPresetVersionKey, PropertyValue::Kind::Number);
    if (!presetVersion || presetVersion->number != kAUPresetVersion) return kAudioUnitErr_InvalidPropertyValue;
    return 0;
}

// The three host queries work alike: without a callback they report that the question cannot be
// answered now and leave the outputs untouched, so callers must check the result before reading
// them. The callbacks come from the HostCallbacks property.
OSStatus AUBase::CallHostBeatAndTempo(double* beat, double* tempo) const {
    if (!hostCallbacks.beatAndTempoProc) return kAudioUnitErr_CannotDoInCurrentContext;
    return hostCallbacks.beatAndTempoProc(hostCallbacks.hostUserData, beat, tempo);
}

OSStatus AUBase::CallHostMusicalTimeLocation(std::uint32_t* offsetToNextBeat, float* numerator,
                                             std::uint32_t* denominator, double* downBeat) const {
    if (!hostCallbacks.musicalTimeLocationProc) return kAudioUnitErr_CannotDoInCurrentContext;
    return hostCallbacks.musicalTimeLocationProc(hostCallbacks.hostUserData, offsetToNextBeat, numerator,
                                                 denominator, downBeat);
}

OSStatus AUBase::CallHostTransportState(bool* playing, bool* changed, double* sample, bool* cycling,
                                        double* cycleStart, double* cycleEnd) const {
    if (!hostCallbacks.transportStateProc) return kAudioUnitErr_CannotDoInCurrentContext;
    return hostCallbacks.transportStateProc(hostCallbacks.hostUserData, playing, changed, sample, cycling,
                                            cycleStart, cycleEnd);
}

// Only the number of inputs is kept, while each output gets a real element with the default
// format. Sample memory waits for DoInitialize.
AUBase::AUBase(ComponentInstance instance, std::uint32_t numInputs, std::uint32_t numOutputs)
    : ComponentBase(instance), numInputBuses(numInputs), outputs(numOutputs) {}

// Null for an index past the last bus, which callers report as an invalid element. The pointer
// refers into the vector of outputs.
AUOutputElement* AUBase::GetOutput(AudioUnitElement element) {
    return element < outputs.size() ? &outputs[element] : nullptr;
}

// The size given here is a contract: AudioUnitGetProperty sizes its scratch buffer by it before
// calling GetProperty. A property added here needs a matching case there that writes no more than
// this size.
ComponentResult AUBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                        std::uint32_t& outDataSize, bool& outWritable) {
    switch (id) {
    case kAudioUnitProperty_StreamFormat:
        if (scope != kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
        if (!GetOutput(element)) return kAudioUnitErr_InvalidElement;
        outDataSize = sizeof(AudioStreamBasicDescription);
        outWritable = true;
        return 0;
    case kAudioUnitProperty_MaximumFramesPerSlice:
        if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(std::uint32_t);
        outWritable = true;
        return 0;
    case kAudioUnitProperty_HostCallbacks:
        if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(HostCallbackInfo);
        outWritable = true;
        return 0;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

// Takes no size, so outData must have room for what GetPropertyInfo declares for the same
// arguments.
ComponentResult AUBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                    void* outData) {
    switch (id) {
    case kAudioUnitProperty_StreamFormat:
        if (scope != kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
        if (!GetOutput(element)) return kAudioUnitErr_InvalidElement;
        std::memcpy(outData, &outputs[element].GetStreamFormat(), sizeof(AudioStreamBasicDescription));
        return 0;
    case kAudioUnitProperty_MaximumFramesPerSlice:
        if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        std::memcpy(outData, &maxFrames, sizeof maxFrames);
        return 0;
    case kAudioUnitProperty_HostCallbacks:
        if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        std::memcpy(outData, &hostCallbacks, sizeof hostCallbacks);
        return 0;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

// Each case checks the size before reading, then copies with memcpy, so inData needs no particular
// alignment. A refused value leaves the old one in place.
ComponentResult AUBase::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                    const void* inData, std::uint32_t inDataSize) {
    switch (id) {
    case kAudioUnitProperty_StreamFormat: {
        if (scope != kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
        AUOutputElement* bus = GetOutput(element);
        if (!bus) return kAudioUnitErr_InvalidElement;
        if (inDataSize != sizeof(AudioStreamBasicDescription)) return kAudioUnitErr_InvalidPropertyValue;
        // The bus buffers were sized from the channel count at initialization; a new count now
        // would no longer match them. The host has to uninitialize first.
        if (initialized) return kAudioUnitErr_Initialized;
        AudioStreamBasicDescription format;
        std::memcpy(&format, inData, sizeof format);
        if (!ValidFormat(scope, element, format)) return kAudioUnitErr_FormatNotSupported;
        return ChangeStreamFormat(scope, element, bus->GetStreamFormat(), format);
    }
    case kAudioUnitProperty_MaximumFramesPerSlice: {
        if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        if (inDataSize != sizeof(std::uint32_t)) return kAudioUnitErr_InvalidPropertyValue;
        if (initialized) return kAudioUnitErr_Initialized;
        std::uint32_t frames = 0;
        std::memcpy(&frames, inData, sizeof frames);
        // A limit of zero would give empty buffers and make DoRender refuse every non-empty slice.
        if (frames == 0) return kAudioUnitErr_InvalidPropertyValue;
        maxFrames = frames;
        return 0;
    }
    // Allowed while initialized, unlike the format and the slice limit, since no buffer depends on
    // the callbacks.
    case kAudioUnitProperty_HostCallbacks:
        if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        if (inDataSize != sizeof(HostCallbackInfo)) return kAudioUnitErr_InvalidPropertyValue;
        std::memcpy(&hostCallbacks, inData, sizeof hostCallbacks);
        return 0;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

// Accepts only ids already present in globals, so a parameter must be registered there before a
// host can set it. The value is stored as given, with no range check, and the unnamed buffer
// offset is ignored: the change takes effect at once rather than partway through a slice. An
// element other than 0 is reported as an invalid scope.
ComponentResult AUBase::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                     float value, std::uint32_t) {
    if (scope != kAudioUnitScope_Global || element != 0) return kAudioUnitErr_InvalidScope;
    auto found = globals.find(id);
    if (found == globals.end()) return kAudioUnitErr_InvalidParameter;
    found->second = value;
    return 0;
}

ComponentResult AUBase::GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                     float& value) {
    if (scope != kAudioUnitScope_Global || element != 0) return kAudioUnitErr_InvalidScope;
    auto found = globals.find(id);
    if (found == globals.end()) return kAudioUnitErr_InvalidParameter;
    value = found->second;
    return 0;
}

// Accepts any sample rate above zero and any channel count from one up, but only 32-bit float with
// one buffer per channel, the layout allocate and DoRender assume. The comparison with 0.0 also
// turns away a NaN rate.
bool AUBase::ValidFormat(AudioUnitScope, AudioUnitElement, const AudioStreamBasicDescription& format) {
    return format.mFormatID == kAudioFormatLinearPCM && (format.mFormatFlags & kAudioFormatFlagIsFloat) &&
           (format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) && format.mBitsPerChannel == 32 &&
           format.mChannelsPerFrame >= 1 && format.mSampleRate > 0.0;
}

// Replaces the description only; the buffers follow at the next DoInitialize.
ComponentResult AUBase::ChangeStreamFormat(AudioUnitScope, AudioUnitElement element,
                                           const AudioStreamBasicDescription&,
                                           const AudioStreamBasicDescription& newFormat) {
    AUOutputElement* bus = GetOutput(element);
    if (!bus) return kAudioUnitErr_InvalidElement;
    bus->SetStreamFormat(newFormat);
    return 0;
}

// Repeated calls succeed without doing anything. Buffers are allocated before Initialize, so they
// already exist when the unit's own setup runs. If that setup fails, the unit stays uninitialized,
// DoCleanup will not call Cleanup for it, and a later attempt allocates again.
ComponentResult AUBase::DoInitialize() {
    if (initialized) return 0;
    for (AUOutputElement& bus : outputs) bus.allocate(maxFrames);
    const ComponentResult result = Initialize();
    if (result == 0) initialized = true;
    return result;
}

// Cleanup runs once for each successful initialization, so calling this twice, or before any
// initialization, is harmless. The bus buffers are kept until the next DoInitialize replaces them.
void AUBase::DoCleanup() {
    if (!initialized) return;
    Cleanup();
    initialized = false;
}

// Checks the request, points the bus at the buffers to fill, and runs Render, which gets no buffer
// argument and so has to reach them through the bus's current list. The initialized check comes
// first because the bus has no list of its own before allocate has run.
OSStatus AUBase::DoRender(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp, AudioUnitElement bus,
                          std::uint32_t frames, AudioBufferList* ioData) {
    if (!initialized) return kAudioUnitErr_Uninitialized;
    AUOutputElement* output = GetOutput(bus);
    if (!output) return kAudioUnitErr_InvalidElement;
    // The unit's own buffers hold maxFrames per channel, so a longer slice would run past their
    // end.
    if (frames > maxFrames) return kAudioUnitErr_TooManyFramesToProcess;
    const std::uint32_t channels = output->GetStreamFormat().mChannelsPerFrame;
    if (!ioData || ioData->mNumberBuffers != channels) return kAudio_ParamError;
    // One null data pointer is enough to switch the whole slice to the unit's buffers; host and
    // unit memory are never mixed. Buffers the host did supply must still be large enough: 512
    // frames need 2048 bytes each.
    bool hostData = true;
    for (std::uint32_t c = 0; c < channels; ++c) {
        const AudioBuffer& buffer = ioData->mBuffers[c];
        if (!buffer.mData) hostData = false;
        else if (buffer.mDataByteSize < frames * sizeof(float)) return kAudio_ParamError;
    }
    output->current = hostData ? ioData : &output->own->list();
    const OSStatus result = Render(flags, timeStamp, frames);
    // The list may be the host's and is good only for this call, so the bus must not keep it.
    output->current = nullptr;
    if (!hostData) {
        // The host asked for the unit's buffers: hand it ours.
        for (std::uint32_t c = 0; c < channels; ++c) {
            // Copies the descriptor, not the samples: the host ends up pointing into the unit's
            // memory, which the next render of this bus may overwrite and the next allocate
            // replaces.
            ioData->mBuffers[c] = output->own->list().mBuffers[c];
            // The copied size covers the full allocation, so it is cut to what was asked for. With
            // a limit of 4096 frames and a slice of 512, the 16384 bytes become 2048. The unit's
            // own list keeps its full size.
            ioData->mBuffers[c].mDataByteSize = frames * sizeof(float);
        }
    }
    return result;
}

// Splits the status byte into message kind and channel: 0x93 becomes kind 0x90 on channel 3. Data
// bytes are masked to the 7 bits MIDI allows.
OSStatus AUMIDIBase::MIDIEvent(std::uint32_t status, std::uint32_t data1, std::uint32_t data2, std::uint32_t offset) {
    const std::uint8_t kind = std::uint8_t(status & 0xF0);
    // System messages have no channel, their low four bits select the message instead, so they are
    // accepted and dropped here. SysEx data has its own path through MusicDeviceSysEx.
    if (kind == 0xF0) return 0;
    return HandleMidiEvent(kind, std::uint8_t(status & 0x0F), std::uint8_t(data1 & 0x7F), std::uint8_t(data2 & 0x7F),
                           offset);
}

void AUCarbonViewBase::SizeControl(std::int32_t width, std::int32_t height) {
    if (!carbonPane) return;
    carbonPane->width = width;
    carbonPane->height = height;
}

// A view starts at position 0, 0; MoveControl shifts it from there. Without a pane, or with a null
// view, nothing is recorded.
void AUCarbonViewBase::EmbedControl(void* view) {
    if (carbonPane && view) carbonPane->embedded.push_back({view, 0, 0});
}

// The distances add up: after moves of (5, 0) and (5, 2) a fresh view is at (10, 2). Each entry
// for the view is moved, so one embedded twice has both entries shifted. An unknown view changes
// nothing.
void AUCarbonViewBase::MoveControl(void* view, std::int32_t dx, std::int32_t dy) {
    if (!carbonPane) return;
    for (CarbonPane::Embedded& embedded : carbonPane->embedded)
        if (embedded.view == view) {
            embedded.x += dx;
            embedded.y += dy;
        }
}

// The pane must be stored before CreateUI runs, because SizeControl, EmbedControl and MoveControl
// silently do nothing without one and the interface would be lost.
OSStatus AUCarbonViewBase::CreateCarbonView(ComponentInstance unit, void* window, CarbonPane* pane, float xOffset,
                                            float yOffset) {
    editAudioUnit = unit;
    carbonWindow = window;
    carbonPane = pane;
    return CreateUI(xOffset, yOffset);
}

// --- the host's side

namespace {

// Null for a null instance, one with no component, and one whose component is not an audio unit,
// such as a view. The entry functions rely on this as their single check of the handle.
AUBase* unitOf(ComponentInstance instance) {
    return instance ? dynamic_cast<AUBase*>(instance->component) : nullptr;
}

// Narrower than unitOf: an audio unit that is not a music device gives null, so note and MIDI
// calls on it are refused.
MusicDeviceBase* deviceOf(ComponentInstance instance) {
    return instance ? dynamic_cast<MusicDeviceBase*>(instance->component) : nullptr;
}

} // namespace

ComponentResult ComponentEntryDispatch(std::int16_t selector, ComponentInstance instance, ComponentFactory factory) {
    if (!instance) return kAudio_ParamError;
    switch (selector) {
    case kComponentOpenSelect:
        // An instance holds one component at a time; opening it again without a close would lose
        // the first one.
        if (instance->component || !factory) return kAudio_ParamError;
        instance->component = factory(instance);
        return instance->component ? 0 : -108;
    case kComponentCloseSelect:
        // Must come before the delete: Cleanup is the unit's own code and needs the whole object
        // alive, which is no longer the case once the base destructor runs. Components that are
        // not units skip this step.
        if (AUBase* unit = unitOf(instance)) unit->DoCleanup();
        delete instance->component;
        // Leaves the instance closed but reusable: a second close finds nothing to delete, and a
        // new open is accepted.
        instance->component = nullptr;
        return 0;
    default:
        return -4; // selector not handled
    }
}

// Returns null when the factory is missing or produces nothing, with the record already freed. On
// success the caller owns the instance and gives it back through CloseComponent.
ComponentInstance OpenComponent(ComponentFactory factory) {
    auto* instance = new ComponentInstanceRecord;
    if (ComponentEntryDispatch(kComponentOpenSelect, instance, factory) != 0) {
        delete instance;
        return nullptr;
    }
    return instance;
}

void CloseComponent(ComponentInstance instance) {
    if (!instance) return;
    ComponentEntryDispatch(kComponentCloseSelect, instance, nullptr);
    delete instance;
}

ComponentResult AudioUnitInitialize(ComponentInstance unit) {
    AUBase* base = unitOf(unit);
    return base ? base->DoInitialize() : kAudio_ParamError;
}

// Succeeds for a valid unit even if it was never initialized.
ComponentResult AudioUnitUninitialize(ComponentInstance unit) {
    AUBase* base = unitOf(unit);
    if (!base) return kAudio_ParamError;
    base->DoCleanup();
    return 0;
}

ComponentResult AudioUnitReset(ComponentInstance unit, AudioUnitScope scope, AudioUnitElement element) {
    AUBase* base = unitOf(unit);
    return base ? base->Reset(scope, element) : kAudio_ParamError;
}

// Either output pointer may be null. They are filled only on success, so a failed query leaves the
// caller's values alone.
ComponentResult AudioUnitGetPropertyInfo(ComponentInstance unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                         AudioUnitElement element, std::uint32_t* outDataSize, bool* outWritable) {
    AUBase* base = unitOf(unit);
    if (!base) return kAudio_ParamError;
    std::uint32_t size = 0;
    bool writable = false;
    const ComponentResult result = base->GetPropertyInfo(id, scope, element, size, writable);
    if (result == 0) {
        if (outDataSize) *outDataSize = size;
        if (outWritable) *outWritable = writable;
    }
    return result;
}

// Works in two modes. With a null outData it only reports the size needed, so a host can ask first
// and allocate afterwards; otherwise ioDataSize carries the capacity in and the number of bytes
// written out.
ComponentResult AudioUnitGetProperty(ComponentInstance unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                     AudioUnitElement element, void* outData, std::uint32_t* ioDataSize) {
    AUBase* base = unitOf(unit);
    if (!base || !ioDataSize) return kAudio_ParamError;
    std::uint32_t size = 0;
    bool writable = false;
    ComponentResult result = base->GetPropertyInfo(id, scope, element, size, writable);
    if (result != 0) return result;
    if (!outData) {
        *ioDataSize = size;
        return 0;
    }
    // A buffer that is too small is refused, never filled partway. A larger one is fine, and only
    // the declared size is written.
    if (*ioDataSize < size) return kAudioUnitErr_InvalidPropertyValue;
    // The unit writes its full answer into a buffer of the size it declared.
    std::vector<std::uint64_t> answer((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t) + 1, 0);
    // The unit writes to the scratch buffer first, so if it fails the host's memory stays
    // untouched. The spare word keeps the buffer non-empty for a size of 0: 40 bytes take 5 words
    // plus 1.
    result = base->GetProperty(id, scope, element, answer.data());
    if (result != 0) return result;
    std::memcpy(outData, answer.data(), size);
    *ioDataSize = size;
    return 0;
}

ComponentResult AudioUnitSetProperty(ComponentInstance unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                     AudioUnitElement element, const void* inData, std::uint32_t inDataSize) {
    AUBase* base = unitOf(unit);
    // Null data is allowed only with a size of 0. The properties AUBase handles then refuse it by
    // size, before any copy.
    if (!base || (!inData && inDataSize)) return kAudio_ParamError;
    return base->SetProperty(id, scope, element, inData, inDataSize);
}

ComponentResult AudioUnitSetParameter(ComponentInstance unit, AudioUnitParameterID id, AudioUnitScope scope,
                                      AudioUnitElement element, float value, std::uint32_t bufferOffset) {
    AUBase* base = unitOf(unit);
    return base ? base->SetParameter(id, scope, element, value, bufferOffset) : kAudio_ParamError;
}

ComponentResult AudioUnitGetParameter(ComponentInstance unit, AudioUnitParameterID id, AudioUnitScope scope,
                                      AudioUnitElement element, float* value) {
    AUBase* base = unitOf(unit);
    if (!base || !value) return kAudio_ParamError;
    return base->GetParameter(id, scope, element, *value);
}

ComponentResult AudioUnitGetParameterInfo(ComponentInstance unit, AudioUnitScope scope, AudioUnitParameterID id,
                                          AudioUnitParameterInfo* info) {
    AUBase* base = unitOf(unit);
    if (!base || !info) return kAudio_ParamError;
    return base->GetParameterInfo(scope, id, *info);
}

// Flags are optional: without them the unit works on a local zero, and whatever it sets there is
// dropped. A time stamp is required because it is passed on by reference. The checks on ioData are
// left to DoRender.
OSStatus AudioUnitRender(ComponentInstance unit, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp,
                         AudioUnitElement bus, std::uint32_t frames, AudioBufferList* ioData) {
    AUBase* base = unitOf(unit);
    if (!base || !timeStamp) return kAudio_ParamError;
    AudioUnitRenderActionFlags none = 0;
    return base->DoRender(flags ? *flags : none, *timeStamp, bus, frames, ioData);
}

OSStatus MusicDeviceMIDIEvent(ComponentInstance unit, std::uint32_t status, std::uint32_t data1,
                              std::uint32_t data2, std::uint32_t offset) {
    MusicDeviceBase* device = deviceOf(unit);
    return device ? device->MIDIEvent(status, data1, data2, offset) : kAudio_ParamError;
}

// An empty message may come with a null pointer; the handler must then not read from it.
OSStatus MusicDeviceSysEx(ComponentInstance unit, const std::uint8_t* data, std::uint32_t length) {
    MusicDeviceBase* device = deviceOf(unit);
    if (!device || (!data && length)) return kAudio_ParamError;
    return device->HandleSysEx(data, length);
}

// The note id is required since StopNote identifies the note by it, and the parameters are
// required because they are passed on by reference.
OSStatus MusicDeviceStartNote(ComponentInstance unit, MusicDeviceInstrumentID instrument, MusicDeviceGroupID group,
                              NoteInstanceID* outNoteID, std::uint32_t offset, const MusicDeviceNoteParams* params) {
    MusicDeviceBase* device = deviceOf(unit);
    if (!device || !outNoteID || !params) return kAudio_ParamError;
    return device->StartNote(instrument, group, outNoteID, offset, *params);
}

OSStatus MusicDeviceStopNote(ComponentInstance unit, MusicDeviceGroupID group, NoteInstanceID noteID,
                             std::uint32_t offset) {
    MusicDeviceBase* device = deviceOf(unit);
    return device ? device->StopNote(group, noteID, offset) : kAudio_ParamError;
}

ComponentResult AudioUnitSaveState(ComponentInstance unit, PropertyListRef* outData) {
    AUBase* base = unitOf(unit);
    return base ? base->SaveState(outData) : kAudio_ParamError;
}

ComponentResult AudioUnitRestoreState(ComponentInstance unit, const PropertyListRef& inData) {
    AUBase* base = unitOf(unit);
    return base ? base->RestoreState(inData) : kAudio_ParamError;
}

// The view and the unit it edits are separate instances. Only the view and the pane are checked
// here; unit and window go through as given, so CreateUI has to cope with a null in either.
OSStatus AudioUnitCarbonViewCreate(ComponentInstance view, ComponentInstance unit, void* window, CarbonPane* pane,
                                   float xOffset, float yOffset) {
    auto* base = view ? dynamic_cast<AUCarbonViewBase*>(view->component) : nullptr;
    if (!base || !pane) return kAudio_ParamError;
    return base->CreateCarbonView(unit, window, pane, xOffset, yOffset);
}

OSStatus AudioUnitCarbonViewSetEventListener(ComponentInstance view, AUEventListenerProc listener, void* userData) {
    auto* base = view ? dynamic_cast<AUCarbonViewBase*>(view->component) : nullptr;
    if (!base) return kAudio_ParamError;
    base->SetEventListener(listener, userData);
    return 0;
}

// The first two arguments are ignored. The value takes the same route as a host's own
// AudioUnitSetParameter call, so a null unit inside the parameter comes back as kAudio_ParamError.
OSStatus AUParameterSet(void*, void*, const AudioUnitParameter* parameter, float value, std::uint32_t bufferOffset) {
    if (!parameter) return kAudio_ParamError;
    return AudioUnitSetParameter(parameter->mAudioUnit, parameter->mParameterID, parameter->mScope,
                                 parameter->mElement, value, bufferOffset);
}

} // namespace plat
