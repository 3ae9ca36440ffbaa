/*
 * Lets one plug-in object serve either a VST host or an Audio Unit host, with isAudioUnit choosing
 * the path in the methods that differ. On the unit side, properties, parameters, notes and render
 * calls are turned into the matching VST-style calls on the same object, and the plug-in's
 * questions about time, rate and host are answered from the unit. prepareBuffers sizes the pointer
 * arrays and scratch memory ahead of time, and Render only checks and uses them. State is saved as
 * a small info record plus the plug-in's own chunk, and restored in that order.
 */
#include "sampler/plugin/CPlugIn.h"

#include "platform/PlatResources.h"
#include "sampler/plugin/PluginGUIEditor.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>
#include <string>

using namespace plat;

namespace {

constexpr uint32 kParameterInfoFlags = kAudioUnitParameterFlag_IsWritable | kAudioUnitParameterFlag_IsReadable |
                                       kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_CFNameRelease |
                                       kAudioUnitParameterFlag_GlobalScope;

constexpr const char* kOutputElementName = "Output";

// The hosts whose transport callback is asked only above a version.
struct TransportGate {
    const char* identifier;
    const char* version;
};
constexpr TransportGate kTransportGates[] = {
    {"info.emagic.Logic", "6.4.1"}, {"de.emagic.Logic", "6.4.1"}, {"com.apple.garageband", "1.0"}};

// The cast to unsigned char is required, because tolower is undefined for negative values and
// plain char may be signed.
bool sameTextIgnoringCase(const std::string& a, const char* b) {
    const std::size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The next number of a dotted version text; 0 once the digits end.
uint64 nextVersionPart(const char*& text) {
    uint64 value = 0;
    while (*text >= '0' && *text <= '9') {
        // The cap keeps a long run of digits from overflowing: even 0xFFFFFFFF times ten plus nine
        // fits easily in 64 bits. Parts above the cap compare as equal.
        value = std::min<uint64>(value * 10 + uint64(*text - '0'), 0xFFFFFFFFull);
        ++text;
    }
    // Anything other than a dot ends the version. "6.4b2" gives 6, then 4, and the "b2" is dropped
    // because text now points at an empty string.
    if (*text == '.')
        ++text;
    else
        text = "";
    return value;
}

// A local static is built on first use, so a call made during static initialization still finds a
// valid string. The setter writes through the returned reference.
std::string& plugInBundle() {
    static std::string folder;
    return folder;
}

constexpr std::int32_t kComponentResourceId = 9000;
constexpr uint32 kViewComponentType = 0x61757677; // 'auvw'

// Each byte is widened before its shift, as a byte of 0x80 or more moved up 24 bits would overflow
// a signed int. The result does not depend on the processor's byte order.
uint32 bigEndianCode(const std::uint8_t* bytes) {
    return uint32(bytes[0]) << 24 | uint32(bytes[1]) << 16 | uint32(bytes[2]) << 8 | uint32(bytes[3]);
}

} // namespace

// Must run before GetUIComponentDescs, which gives false while the folder is empty.
void CPlugIn::setPlugInBundle(const std::string& resourcesFolder) {
    plugInBundle() = resourcesFolder;
}

// Builds the view's description from the plug-in's own component resource, keeping subtype and
// maker but replacing the type. The output is written only once the resource has been found and is
// long enough.
bool CPlugIn::GetUIComponentDescs(ComponentDescription* descriptions) {
    if (!descriptions || plugInBundle().empty()) return false;
    // The current resource file is shared state, so it is remembered here and put back right after
    // the lookup, before the result is tested. That way a missing resource leaves it restored too.
    const std::int16_t previous = currentResourceFile();
    const std::int16_t map = openResourceMap(plugInBundle());
    if (map < 0) return false;
    useResourceFile(map);
    ResourceHandle component = get1Resource("thng", kComponentResourceId);
    useResourceFile(previous);
    // Type, subtype and maker lead the component resource.
    if (!component || component->size() < 12) return false;
    *descriptions = ComponentDescription{};
    descriptions->componentType = kViewComponentType;
    // The first 4 bytes, the component's own type, are skipped; subtype is at 4 and maker at 8,
    // which is why at least 12 bytes are required.
    descriptions->componentSubType = bigEndianCode(component->data() + 4);
    descriptions->componentManufacturer = bigEndianCode(component->data() + 8);
    return true;
}

// Compares part by part as numbers, not as text, so "6.4.1" is below "6.10" because 4 is less than
// 10. A side that has run out supplies zeros, which makes "6.4" equal to "6.4.0". Each pass moves
// both texts on or empties them, so the loop ends.
int CPlugIn::compareVersions(const char* a, const char* b) {
    while (*a || *b) {
        const uint64 left = nextVersionPart(a);
        const uint64 right = nextVersionPart(b);
        if (left != right) return left < right ? -1 : 1;
    }
    return 0;
}

CPlugIn::CPlugIn(PlugInHostContext host, int32 numPrograms, int32 numParams)
    : AudioEffectX(host.master, numPrograms, numParams), MusicDeviceBase(host.instance, 0, 1, 0, 0),
      chunkParams(numParams), context(host) {
    // Under a VST host the base class's setup stands, and the unit's elements and render buffers
    // are not created.
    if (!isAudioUnit()) return;
    // A unit's plug-in object starts as the adapter always had it: two inputs and two outputs
    // declared, no flags and no identifier, slices of the unit's maximum.
    cEffect.numInputs = 2;
    cEffect.flags = 0;
    cEffect.uniqueID = 0;
    blockSize = int32(kDefaultMaxFramesPerSlice);
    // The elements must exist before the lines below: parameters are declared in the global scope,
    // and prepareBuffers reads the format of output bus 0.
    CreateElements();
    for (int32 i = 0; i < numParams; ++i)
        DeclareGlobalParameter(AudioUnitParameterID(i), 0.0f);
    prepareBuffers();
}

CPlugIn::~CPlugIn() {
    // A unit's editor belongs to whoever attached it.
    if (isAudioUnit()) editor = nullptr;
    // Only the pointer arrays and the scratch block are owned here; the host's channel buffers
    // that outputs may point at are not freed.
    delete[] inputs;
    delete[] outputs;
    delete[] scratch;
}

// Null both when no editor is attached and when the attached one is of another type, so callers
// must test the result.
PluginGUIEditor* CPlugIn::getGUIEditor() const {
    return dynamic_cast<PluginGUIEditor*>(editor);
}

// Once the unit is initialized, Render may be using the arrays, so they are not replaced here. If
// the new count no longer fits, Render refuses the slice.
void CPlugIn::setNumOutputs(VstInt32 count) {
    AudioEffectX::setNumOutputs(count);
    if (isAudioUnit() && !IsInitialized()) prepareBuffers();
}

// A value of -1 means connections are not known, and every input counts as connected. Render sets
// it to 0, since a unit gets no input audio here, and from then on no input does.
bool CPlugIn::isInputConnected(VstInt32 index) {
    if (!isAudioUnit()) return AudioEffectX::isInputConnected(index);
    return renderInputs == -1 || index < renderInputs;
}

// After a render with 2 host buffers, outputs 0 and 1 are connected and output 2 is not, even
// though it still gets scratch memory to write to.
bool CPlugIn::isOutputConnected(VstInt32 index) {
    if (!isAudioUnit()) return AudioEffectX::isOutputConnected(index);
    return renderOutputs == -1 || index < renderOutputs;
}

VstInt32 CPlugIn::updateBlockSize() {
    return isAudioUnit() ? VstInt32(GetMaxFramesPerSlice()) : AudioEffectX::updateBlockSize();
}

VstInt32 CPlugIn::getMasterVersion() {
    return isAudioUnit() ? kAudioUnitMasterVersion : AudioEffectX::getMasterVersion();
}

// Arrays grow and never shrink, so a call that needs no more room changes nothing. It frees memory
// that Render reads, so it must not run during a render.
void CPlugIn::prepareBuffers() {
    const AUOutputElement* bus = GetOutput(0);
    const int32 hostChannels = bus ? int32(bus->GetStreamFormat().mChannelsPerFrame) : 0;
    const int32 declaredOutputs = getNumOutputs();
    // The extra entry avoids an empty array when no inputs are declared. The entries start as
    // null, and Render passes them on unchanged.
    const int32 wantInputs = std::max(cEffect.numInputs, 0) + 1;
    if (inputsCapacity < wantInputs) {
        delete[] inputs;
        inputs = new float*[std::size_t(wantInputs)]();
        inputsCapacity = wantInputs;
    }
    // Room for whichever is larger, the host's buffers or the declared outputs.
    const int32 wantOutputs = std::max(std::max(declaredOutputs, 0), hostChannels) + 1;
    if (outputsCapacity < wantOutputs) {
        delete[] outputs;
        outputs = new float*[std::size_t(wantOutputs)]();
        outputsCapacity = wantOutputs;
    }
    // Every declared output can fall to a scratch buffer when the host gives none.
    const int32 wantSlots = std::max(declaredOutputs, 0);
    const auto wantSize = int32(GetMaxFramesPerSlice());
    // Scratch is a single block of slots times frames, so growth in either direction replaces it
    // whole. Taking the larger of old and new for both keeps the other dimension: 2 slots of 512
    // frames asked for 1 slot of 1024 becomes 2 slots of 1024.
    if (scratchSlots < wantSlots || scratchSize < wantSize) {
        delete[] scratch;
        scratchSlots = std::max(scratchSlots, wantSlots);
        scratchSize = std::max(scratchSize, wantSize);
        scratch = new float[std::size_t(scratchSlots) * std::size_t(scratchSize)]();
    }
}

// Null for a slot outside the allocated range; a valid pointer lasts only until prepareBuffers
// replaces the block.
const float* CPlugIn::scratchBuffer(int32 slot) const {
    return slot >= 0 && slot < scratchSlots ? scratch + std::size_t(slot) * std::size_t(scratchSize) : nullptr;
}

ComponentResult CPlugIn::Initialize() {
    const ComponentResult result = MusicDeviceBase::Initialize();
    // The plug-in object renders at the bus's rate and in slices up to the unit's maximum.
    setSampleRate(float(updateSampleRate()));
    // Rate and block size are set before open, so the plug-in finds the unit's values in place
    // when it starts up. The buffers follow because open may declare a different number of
    // outputs.
    setBlockSize(updateBlockSize());
    open();
    prepareBuffers();
    return result;
}

// A suspend and resume pair is how the plug-in object learns that it should drop its running
// state. The unit reports success whatever the base class returned.
ComponentResult CPlugIn::Reset(AudioUnitScope scope, AudioUnitElement element) {
    MusicDeviceBase::Reset(scope, element);
    suspend();
    resume();
    return 0;
}

ComponentResult CPlugIn::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                      float value, uint32 bufferOffset) {
    // The plug-in object hears of a change only once the unit is initialized; before that the
    // value goes to the base class alone.
    if (IsInitialized()) setParameter(VstInt32(id), value);
    return MusicDeviceBase::SetParameter(id, scope, element, value, bufferOffset);
}

ComponentResult CPlugIn::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                            const AudioStreamBasicDescription& oldFormat,
                                            const AudioStreamBasicDescription& newFormat) {
    const ComponentResult result = MusicDeviceBase::ChangeStreamFormat(scope, element, oldFormat, newFormat);
    // The buffers come after the base call, since prepareBuffers reads the channel count from the
    // bus's current format. A refused format leaves them alone.
    if (result == 0) prepareBuffers();
    return result;
}

ComponentResult CPlugIn::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     const void* inData, uint32 inDataSize) {
    const ComponentResult result = MusicDeviceBase::SetProperty(id, scope, element, inData, inDataSize);
    // A larger slice limit needs longer scratch slots, and Render refuses slices that exceed them.
    if (result == 0 && id == kAudioUnitProperty_MaximumFramesPerSlice) prepareBuffers();
    return result;
}

// Hands the host's buffers to the plug-in as its first outputs and sends any further declared
// outputs to scratch. With 4 declared and 2 from the host, outputs 0 and 1 are the host's, while 2
// and 3 use scratch slots 0 and 1. Nothing is allocated here; a slice that does not fit is
// refused.
OSStatus CPlugIn::Render(AudioUnitRenderActionFlags&, const AudioTimeStamp&, uint32 frames) {
    AUOutputElement* bus = GetOutput(0);
    AudioBufferList* list = bus ? bus->GetBufferList() : nullptr;
    const int32 hostBuffers = list ? int32(list->mNumberBuffers) : 0;
    const int32 declaredOutputs = getNumOutputs();
    // Sized off the render thread; outputs declared since then are not rendered into unsized memory.
    if (hostBuffers + 1 > outputsCapacity || declaredOutputs + 1 > outputsCapacity ||
        declaredOutputs - hostBuffers > scratchSlots || int32(frames) > scratchSize)
        return kAudio_ParamError;
    // Set before processReplacing, so isInputConnected and isOutputConnected give answers for this
    // slice while the plug-in renders.
    renderInputs = 0;
    renderOutputs = hostBuffers;
    for (int32 j = 0; j < hostBuffers; ++j) {
        outputs[j] = static_cast<float*>(list->mBuffers[j].mData);
        // The plug-in writes only the outputs it declared; the host's further buffers are silent.
        if (j >= declaredOutputs && outputs[j]) std::fill(outputs[j], outputs[j] + frames, 0.0f);
    }
    // Scratch slots count from the first output the host did not supply, so slot 0 is used
    // whatever hostBuffers is.
    for (int32 k = hostBuffers; k < declaredOutputs; ++k)
        outputs[k] = scratch + std::size_t(k - hostBuffers) * std::size_t(scratchSize);
    processReplacing(inputs, outputs, VstInt32(frames));
    return 0;
}

OSStatus CPlugIn::HandleMidiEvent(uint8 status, uint8 channel, uint8 data1, uint8 data2, uint32 startFrame) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    // The record's size after its type and size fields.
    event.byteSize = VstInt32(sizeof(VstMidiEvent) - 2 * sizeof(VstInt32));
    event.deltaFrames = VstInt32(startFrame);
    // The message kind comes from the high half of status and the channel from the low half of
    // channel: 0x90 on channel 3 gives 0x93. The data bytes are masked to 7 bits, as MIDI
    // requires.
    event.midiData[0] = char((status & 0xF0) | (channel & 0x0F));
    event.midiData[1] = char(data1 & 0x7F);
    event.midiData[2] = char(data2 & 0x7F);
    VstEvents events{};
    events.numEvents = 1;
    // Both records live on this call's stack, so processEvents must copy whatever it needs to keep
    // after returning.
    events.events[0] = reinterpret_cast<VstEvent*>(&event);
    processEvents(&events);
    return 0;
}

ComponentResult CPlugIn::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID group, NoteInstanceID* outNoteID,
                                   uint32 offset, const MusicDeviceNoteParams& params) {
    const float pitch = std::max(params.mPitch, 0.0f);
    const float velocity = std::max(params.mVelocity, 0.0f);
    // The limit is the largest float below 2 to the power 32, so the conversion cannot leave the
    // unsigned 32-bit range. Fractions are dropped: a pitch of 60.7 becomes key 60. The key
    // doubles as the note ID, which is how StopNote knows what to release.
    const auto key = NoteInstanceID(std::min(pitch, 4294967040.0f));
    if (outNoteID) *outNoteID = key;
    return HandleMidiEvent(0x90, uint8(group & 0xFF), uint8(key & 0xFF),
                           uint8(uint32(std::min(velocity, 255.0f)) & 0xFF), offset);
}

// Needs no table of sounding notes, because the ID given out by StartNote is the key itself. The
// release velocity is sent as 0.
ComponentResult CPlugIn::StopNote(MusicDeviceGroupID group, NoteInstanceID noteID, uint32 offset) {
    return HandleMidiEvent(0x80, uint8(group & 0xFF), uint8(noteID & 0xFF), 0, offset);
}

ComponentResult CPlugIn::GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) {
    info.flags = kParameterInfoFlags;
    if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidParameter;
    // The preset text remains when getParameterName writes nothing for this index.
    char name[256] = "Unused";
    getParameterName(VstInt32(id), name);
    // Ends a name that filled the whole array, since the strlen calls below rely on a terminator.
    name[sizeof name - 1] = 0;
    // The copy includes the terminator, and the shared pointer keeps it alive after the local
    // array is gone.
    info.cfNameString = std::make_shared<const std::vector<char>>(name, name + std::strlen(name) + 1);
    const size_t nameLength = std::min(std::strlen(name), sizeof info.name - 1);
    std::memcpy(info.name, name, nameLength);
    info.name[nameLength] = 0;
    info.unit = kAudioUnitParameterUnit_Generic;
    info.minValue = 0.0f;
    info.maxValue = 1.0f;
    VstParameterProperties properties{};
    // A range other than 0 to 1 needs both a true result and the integer flag. A flagged 0 to 127
    // is reported as an indexed parameter with those limits; the base class's default answer of
    // false keeps the generic range.
    if (getParameterProperties(VstInt32(id), &properties) && (properties.flags & kVstParameterUsesIntegerMinMax)) {
        info.unit = kAudioUnitParameterUnit_Indexed;
        info.minValue = float(properties.minInteger);
        info.maxValue = float(properties.maxInteger);
    }
    // Before initialization this is the 0 that the constructor declared for each parameter;
    // afterwards it is the value the plug-in object holds at the time of asking.
    info.defaultValue = IsInitialized() ? getParameter(VstInt32(id)) : 0.0f;
    return 0;
}

void CPlugIn::setParameterAutomated(VstInt32 index, float value) {
    if (!isAudioUnit()) {
        AudioEffectX::setParameterAutomated(index, value);
        return;
    }
    // The change is addressed to this unit's global scope, so it goes through the unit's parameter
    // system and not through a VST host callback.
    const AudioUnitParameter parameter{GetComponentInstance(), AudioUnitParameterID(index), kAudioUnitScope_Global, 0};
    AUParameterSet(nullptr, nullptr, &parameter, value, 0);
}

// For a unit the result is true even when no view is open, because sendGesture simply returns
// without a listener. A begin must be followed by endEdit for the same index.
bool CPlugIn::beginEdit(VstInt32 index) {
    if (!isAudioUnit()) return AudioEffectX::beginEdit(index);
    sendGesture(index, kAudioUnitEvent_BeginParameterChangeGesture);
    return true;
}

bool CPlugIn::endEdit(VstInt32 index) {
    if (!isAudioUnit()) return AudioEffectX::endEdit(index);
    sendGesture(index, kAudioUnitEvent_EndParameterChangeGesture);
    return true;
}

void CPlugIn::sendGesture(VstInt32 index, uint32 event) {
    // viewLink is set by CAUView when it builds its interface, so both it and the listener can be
    // null, and the gesture is then dropped.
    const AUEventListenerProc listener = viewLink ? viewLink->GetEventListener() : nullptr;
    if (!listener) return;
    const AudioUnitParameter parameter{GetComponentInstance(), AudioUnitParameterID(index), kAudioUnitScope_Global, 0};
    listener(viewLink->GetEventListenerUserData(), viewLink->GetComponentInstance(), &parameter, event, nullptr);
}

// On the unit side this only reads the bus's rate and does not store it; Initialize does that
// through setSampleRate. The cast to float gives the same precision as the stored rate.
double CPlugIn::updateSampleRate() {
    if (!isAudioUnit()) return AudioEffectX::updateSampleRate();
    const AUOutputElement* bus = GetOutput(0);
    return bus ? float(bus->GetStreamFormat().mSampleRate) : sampleRate;
}

// Fills one member record and returns its address, so each call overwrites the last answer and the
// caller must not free it. For a unit the filter is not consulted; the flags show which groups of
// fields the host really supplied.
VstTimeInfo* CPlugIn::getTimeInfo(VstInt32 filter) {
    if (!isAudioUnit()) return AudioEffectX::getTimeInfo(filter);
    timeInfo = VstTimeInfo{};
    timeInfo.tempo = 120.0;
    if (CallHostBeatAndTempo(&timeInfo.ppqPos, &timeInfo.tempo) == 0) {
        timeInfo.flags |= kVstPpqPosValid | kVstTempoValid;
        timeInfo.sampleRate = float(updateSampleRate());
    } else {
        // A failed call may have written to either field, so both go back to their defaults, and
        // the valid flags stay off.
        timeInfo.ppqPos = 0.0;
        timeInfo.tempo = 120.0;
    }
    uint32 toNextBeat = 0, denominator = 0;
    float numerator = 0.0f;
    double downBeat = 0.0;
    if (CallHostMusicalTimeLocation(&toNextBeat, &numerator, &denominator, &downBeat) == 0) {
        // Converting a float outside the 32-bit range is undefined, so the range is tested first.
        // 4.0 gives 4; a NaN fails both comparisons and gives 0.
        timeInfo.timeSigNumerator = numerator > -2147483648.0f && numerator < 2147483648.0f ? VstInt32(numerator) : 0;
        timeInfo.timeSigDenominator = VstInt32(denominator);
        timeInfo.samplesToNextClock = VstInt32(toNextBeat);
        timeInfo.barStartPos = downBeat;
        timeInfo.flags |= kVstBarsValid | kVstTimeSigValid | kVstClockValid;
    }
    const HostEnvironment& host = hostEnvironment();
    if (!host.bundleIdentifier.empty() && !host.versionText.empty()) {
        // A listed host at or below its version gets the record as filled so far, without
        // transport data. For the "1.0" entry a host reporting "1.0" stops here, while "1.0.1"
        // goes on to the transport call. Hosts not in the table go on as well.
        for (const TransportGate& gate : kTransportGates)
            if (sameTextIgnoringCase(host.bundleIdentifier, gate.identifier) &&
                compareVersions(host.versionText.c_str(), gate.version) <= 0)
                return &timeInfo;
    }
    bool playing = false, changed = false, cycling = false;
    double sample = 0.0, cycleStart = 0.0, cycleEnd = 0.0;
    if (CallHostTransportState(&playing, &changed, &sample, &cycling, &cycleStart, &cycleEnd) == 0) {
        timeInfo.samplePos = sample;
        if (playing && sample != 0.0) timeInfo.flags |= kVstTransportPlaying;
        if (changed) timeInfo.flags |= kVstTransportChanged;
        if (cycling) timeInfo.flags |= kVstTransportCycleActive;
    }
    return &timeInfo;
}

bool CPlugIn::getHostProductString(char* text) {
    if (!isAudioUnit()) return AudioEffectX::getHostProductString(text);
    const std::string& identifier = hostEnvironment().bundleIdentifier;
    // The limit of 64 bytes includes the terminator, so 63 characters fit and 64 are refused, with
    // text left unwritten.
    if (!text || identifier.empty() || identifier.size() + 1 > 64) return false;
    std::memcpy(text, identifier.c_str(), identifier.size() + 1);
    return true;
}

VstInt32 CPlugIn::getHostVendorVersion() {
    return isAudioUnit() ? VstInt32(hostEnvironment().numericVersion) : AudioEffectX::getHostVendorVersion();
}

ComponentResult CPlugIn::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                         uint32& outDataSize, bool& outWritable) {
    // The editor property exists only while an editor of the right type is attached, and this must
    // agree with GetProperty.
    if (id == kEditorProperty && !getGUIEditor()) return kAudioUnitErr_InvalidProperty;
    if (id == kEditorProperty || id == kPlugInProperty ||
        (id == kAudioUnitProperty_ElementName && scope == kAudioUnitScope_Output)) {
        outDataSize = sizeof(void*);
        outWritable = false;
        return 0;
    }
    return MusicDeviceBase::GetPropertyInfo(id, scope, element, outDataSize, outWritable);
}

// The properties handled here deliver a pointer, so outData must have room for one and the caller
// gets an address, not a copy. The element name points at static text, which stays valid for the
// life of the program.
ComponentResult CPlugIn::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     void* outData) {
    const void* value = nullptr;
    if (id == kEditorProperty) {
        PluginGUIEditor* shown = getGUIEditor();
        value = shown;
        // Without an editor the caller receives both a null pointer and an error.
        std::memcpy(outData, &value, sizeof value);
        return shown ? 0 : kAudioUnitErr_InvalidProperty;
    }
    // With several base classes, the address of one object differs by type. It is stored here as a
    // CPlugIn pointer, so the receiver must read it back as exactly that, as CAUView does.
    if (id == kPlugInProperty)
        value = this;
    else if (id == kAudioUnitProperty_ElementName && scope == kAudioUnitScope_Output)
        value = kOutputElementName;
    else
        return MusicDeviceBase::GetProperty(id, scope, element, outData);
    std::memcpy(outData, &value, sizeof value);
    return 0;
}

// Adds to the base class's dictionary an info record and, for plug-ins that use chunks, the
// plug-in's own data. An empty or null chunk is left out, which RestoreState accepts.
ComponentResult CPlugIn::SaveState(PropertyListRef* outData) {
    const ComponentResult result = MusicDeviceBase::SaveState(outData);
    if (result != 0) return result;
    VstPatchChunkInfo info{};
    info.version = 1;
    info.pluginUniqueID = getUniqueID();
    info.pluginVersion = getVersion();
    // Uses the count given to the constructor.
    info.numElements = chunkParams;
    (*outData)->entries[kPatchChunkInfoKey] = PropertyValue::makeBytes(&info, sizeof info);
    if (getFlags() & effFlagsProgramChunks) {
        void* data = nullptr;
        // The false asks for the whole bank, not a single program; RestoreState passes the same
        // flag to setChunk, and the two must stay alike.
        const VstInt32 size = getChunk(&data, false);
        if (size > 0 && data) (*outData)->entries[kChunkInfoKey] = PropertyValue::makeBytes(data, std::size_t(size));
    }
    return 0;
}

// State without an info record counts as restored once the base class has accepted it. Otherwise
// the plug-in is shown the record through beginLoadProgram before it receives the chunk.
ComponentResult CPlugIn::RestoreState(const PropertyListRef& inData) {
    const ComponentResult result = MusicDeviceBase::RestoreState(inData);
    if (result != 0) return result;
    const PropertyValue* patch = inData->find(kPatchChunkInfoKey, PropertyValue::Kind::Bytes);
    if (!patch) return 0;
    // Checked before the copy, which reads a full record. Longer data is accepted, and only its
    // leading part is used.
    if (patch->bytes.size() < sizeof(VstPatchChunkInfo)) return kAudioUnitErr_InvalidPropertyValue;
    VstPatchChunkInfo info{};
    std::memcpy(&info, patch->bytes.data(), sizeof info);
    beginLoadProgram(&info);
    const PropertyValue* chunk = inData->find(kChunkInfoKey, PropertyValue::Kind::Bytes);
    if (!(getFlags() & effFlagsProgramChunks) || !chunk || chunk->bytes.empty()) return 0;
    // setChunk takes its length as a signed 32-bit number, so a larger chunk would not survive the
    // conversion.
    if (chunk->bytes.size() > 0x7FFFFFFF) return kAudioUnitErr_InvalidPropertyValue;
    // setChunk takes its bytes writable; it gets a copy of the host's.
    std::vector<std::uint8_t> bytes = chunk->bytes;
    // The copy dies when this method returns, so setChunk must take what it needs during the call.
    // An answer of 0 is reported to the host as an invalid value.
    return setChunk(bytes.data(), VstInt32(bytes.size()), false) != 0 ? 0 : kAudioUnitErr_InvalidPropertyValue;
}
