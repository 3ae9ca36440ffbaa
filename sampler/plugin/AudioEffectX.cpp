/*
 * Carries requests both ways between the host and the plug-in. Incoming calls reach dispatcher,
 * which turns an opcode and its untyped index, value, ptr and opt into a typed virtual call and
 * hands the result back as an integer. Outgoing calls pack their arguments into the same slots for
 * callHost and turn its integer answer into a bool, a number or a pointer; updateSampleRate and
 * updateBlockSize also store it. The last part creates, frees and copies speaker arrangements,
 * heap records whose length depends on the channel count and which are reached through a caller's
 * pointer.
 */
#include "sampler/plugin/AudioEffectX.h"

#include "sampler/plugin/AEffEditor.h"

#include <cstdlib>
#include <cstring>

// A bool result becomes 1 or 0 on return, so an override answers yes simply with true.
VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // Both ends of the range belong to this class; an opcode outside it goes to the base class
    // with its arguments untouched.
    if (opcode < effProcessEvents || opcode > effGetNumMidiOutputChannels)
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    // This has to run before the switch, because cases such as effGetEffectName cast ptr and pass
    // it on untested. When the check returns true, the value it left in refused is the answer.
    VstIntPtr refused = 0;
    if (refusedWithoutPointer(opcode, ptr, refused)) return refused;
    switch (opcode) {
    case effProcessEvents:
        return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
        return canParameterBeAutomated(index);
    case effString2Parameter:
        return string2parameter(index, static_cast<char*>(ptr));
    // The slots arrive in the other order here: value holds the category and index the program.
    case effGetProgramNameIndexed:
        return getProgramNameIndexed(VstInt32(value), index, static_cast<char*>(ptr));
    case effGetInputProperties:
        return getInputProperties(index, static_cast<VstPinProperties*>(ptr));
    case effGetOutputProperties:
        return getOutputProperties(index, static_cast<VstPinProperties*>(ptr));
    case effGetPlugCategory:
        return getPlugCategory();
    // The file count comes in value, and index serves as the start flag, with any nonzero number
    // meaning start.
    case effOfflineNotify:
        return offlineNotify(static_cast<VstAudioFile*>(ptr), VstInt32(value), index != 0);
    case effOfflinePrepare:
        return offlinePrepare(static_cast<VstOfflineTask*>(ptr), VstInt32(value));
    case effOfflineRun:
        return offlineRun(static_cast<VstOfflineTask*>(ptr), VstInt32(value));
    case effProcessVarIo:
        return processVariableIo(static_cast<VstVariableIo*>(ptr));
    case effSetSpeakerArrangement:
        // Two records arrive in one request: the input arrangement as an address in value, the
        // output arrangement in ptr. The check above sees only ptr, so value is tested here before
        // it is cast to a pointer.
        if (value == 0 || !ptr) return 0;
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr));
    case effSetBypass:
        return setBypass(value != 0);
    case effGetEffectName:
        return getEffectName(static_cast<char*>(ptr));
    case effGetVendorString:
        return getVendorString(static_cast<char*>(ptr));
    case effGetProductString:
        return getProductString(static_cast<char*>(ptr));
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return canDo(static_cast<char*>(ptr));
    case effGetTailSize:
        return getGetTailSize();
    case effIdle:
        return fxIdle();
    case effGetParameterProperties:
        return getParameterProperties(index, static_cast<VstParameterProperties*>(ptr));
    case effGetVstVersion:
        return getVstVersion();
    // A key press is spread over three slots, with opt carrying a small integer as a float. The
    // second and third parts are cut to their low 8 bits, so a value of 0x101 arrives as 1.
    // Without an editor the answer is 0, meaning the key was not used.
    case effEditKeyDown:
    case effEditKeyUp: {
        if (!editor) return 0;
        VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(truncateToInt(opt))};
        return opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
    }
    case effSetEditKnobMode:
        return editor ? editor->setKnobMode(VstInt32(value)) : 0;
    case effGetMidiProgramName:
        return getMidiProgramName(index, static_cast<MidiProgramName*>(ptr));
    case effGetCurrentMidiProgram:
        return getCurrentMidiProgram(index, static_cast<MidiProgramName*>(ptr));
    case effGetMidiProgramCategory:
        return getMidiProgramCategory(index, static_cast<MidiProgramCategory*>(ptr));
    case effHasMidiProgramsChanged:
        return midiProgramsChanged(index);
    case effGetMidiKeyName:
        return getMidiKeyName(index, static_cast<MidiKeyName*>(ptr));
    case effBeginSetProgram:
        return beginSetProgram();
    case effEndSetProgram:
        return endSetProgram();
    // Here value is the address of a pointer and is passed on even when it is 0, so an override
    // must test input before writing through it, as the default does.
    case effGetSpeakerArrangement:
        return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                     static_cast<VstSpeakerArrangement**>(ptr));
    case effShellGetNextPlugin:
        return getNextShellPlugin(static_cast<char*>(ptr));
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetTotalSampleToProcess:
        return setTotalSampleToProcess(VstInt32(value));
    case effSetPanLaw:
        return setPanLaw(VstInt32(value), opt);
    case effBeginLoadBank:
        return beginLoadBank(static_cast<VstPatchChunkInfo*>(ptr));
    case effBeginLoadProgram:
        return beginLoadProgram(static_cast<VstPatchChunkInfo*>(ptr));
    case effSetProcessPrecision:
        return setProcessPrecision(VstInt32(value));
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    default:
        // The requests the interface has given up.
        return 0;
    }
}

// The synth flag settles the question first, so canDo is asked only for plug-ins without it. Just
// an answer of 1 counts: 0 and -1 both leave the events unrequested. The text sits in a local
// array because canDo takes a writable char pointer, which a string literal does not convert to.
void AudioEffectX::resume() {
    char midiEvents[] = "receiveVstMidiEvent";
    if ((cEffect.flags & effFlagsIsSynth) || canDo(midiEvents) == 1) wantEvents(1);
}

// Follows the flag that isSynth sets, so a plug-in that is neither a synth nor overrides this
// reports an unknown category.
VstPlugCategory AudioEffectX::getPlugCategory() {
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

// Each pointer is tested on its own, since the host may ask for one side only. The nulls tell a
// caller that ignores the false result that there is no arrangement to read.
bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) {
    if (input) *input = nullptr;
    if (output) *output = nullptr;
    return false;
}

// Comparing one byte more than the known length takes in its terminator, which makes the match
// exact. With known "abc" four bytes are compared, so "abcd" fails on the fourth and "ab" on the
// third. A null on either side is no match.
bool AudioEffectX::isSameText(const char* text, const char* known) {
    return text && known && std::strncmp(text, known, std::strlen(known) + 1) == 0;
}

// Requests to the host --------------------------------------------------------------------------

bool AudioEffectX::beginEdit(VstInt32 index) {
    return callHost(audioMasterBeginEdit, index) != 0;
}
bool AudioEffectX::endEdit(VstInt32 index) {
    return callHost(audioMasterEndEdit, index) != 0;
}
bool AudioEffectX::ioChanged() {
    return callHost(audioMasterIOChanged) != 0;
}

// The answer is an integer, so a fractional part of the rate cannot come through this call. An
// answer of 0 or less leaves the stored rate as it was.
double AudioEffectX::updateSampleRate() {
    const VstIntPtr rate = callHost(audioMasterGetSampleRate);
    if (rate > 0) sampleRate = float(rate);
    return sampleRate;
}

// The upper bound is tested before narrowing to 32 bits. Without it an answer of 0x100000200 would
// be cut to 0x200 and stored as a block size of 512. A refused answer keeps the stored size.
VstInt32 AudioEffectX::updateBlockSize() {
    const VstIntPtr size = callHost(audioMasterGetBlockSize);
    if (size > 0 && size <= 0x7fffffff) blockSize = VstInt32(size);
    return blockSize;
}

VstInt32 AudioEffectX::getInputLatency() {
    return VstInt32(callHost(audioMasterGetInputLatency));
}
VstInt32 AudioEffectX::getOutputLatency() {
    return VstInt32(callHost(audioMasterGetOutputLatency));
}

// The filter travels in the value slot, and the answer is an address in integer form; 0 becomes a
// null pointer, which callers must test for.
VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

VstInt32 AudioEffectX::getCurrentProcessLevel() {
    return VstInt32(callHost(audioMasterGetCurrentProcessLevel));
}
VstInt32 AudioEffectX::getAutomationState() {
    return VstInt32(callHost(audioMasterGetAutomationState));
}

bool AudioEffectX::getHostVendorString(char* text) {
    return callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}
bool AudioEffectX::getHostProductString(char* text) {
    return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}
VstInt32 AudioEffectX::getHostVendorVersion() {
    return VstInt32(callHost(audioMasterGetVendorVersion));
}

VstIntPtr AudioEffectX::hostVendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return callHost(audioMasterVendorSpecific, index, value, ptr, opt);
}

bool AudioEffectX::canHostDo(const char* text) {
    return callHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)) != 0;
}

VstInt32 AudioEffectX::getHostLanguage() {
    return VstInt32(callHost(audioMasterGetLanguage));
}
void* AudioEffectX::getDirectory() {
    return reinterpret_cast<void*>(callHost(audioMasterGetDirectory));
}
bool AudioEffectX::updateDisplay() {
    return callHost(audioMasterUpdateDisplay) != 0;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::openFileSelector(VstFileSelect* select) {
    return select && callHost(audioMasterOpenFileSelector, 0, 0, select) != 0;
}

bool AudioEffectX::closeFileSelector(VstFileSelect* select) {
    return select && callHost(audioMasterCloseFileSelector, 0, 0, select) != 0;
}

// The flag goes in index and the option in value, so the record can take ptr.
bool AudioEffectX::offlineRead(VstOfflineTask* offline, VstOfflineOption option, bool readSource) {
    return callHost(audioMasterOfflineRead, readSource, option, offline) != 0;
}

bool AudioEffectX::offlineWrite(VstOfflineTask* offline, VstOfflineOption option) {
    return callHost(audioMasterOfflineWrite, 0, option, offline) != 0;
}

// The counts are passed in the reverse of the parameter order: new files in index, all files in
// value.
bool AudioEffectX::offlineStart(VstAudioFile* files, VstInt32 numAudioFiles, VstInt32 numNewAudioFiles) {
    return callHost(audioMasterOfflineStart, numNewAudioFiles, numAudioFiles, files) != 0;
}

VstInt32 AudioEffectX::offlineGetCurrentPass() {
    return callHost(audioMasterOfflineGetCurrentPass) != 0 ? 1 : 0;
}
VstInt32 AudioEffectX::offlineGetCurrentMetaPass() {
    return callHost(audioMasterOfflineGetCurrentMetaPass) != 0 ? 1 : 0;
}

void AudioEffectX::wantEvents(VstInt32 filter) {
    callHost(audioMasterWantMidi, 0, filter);
}
VstInt32 AudioEffectX::tempoAt(VstInt32 position) {
    return VstInt32(callHost(audioMasterTempoAt, 0, position));
}
VstInt32 AudioEffectX::getNumAutomatableParameters() {
    return VstInt32(callHost(audioMasterGetNumAutomatableParameters));
}
VstInt32 AudioEffectX::getParameterQuantization() {
    return VstInt32(callHost(audioMasterGetParameterQuantization));
}
bool AudioEffectX::needIdle() {
    return callHost(audioMasterNeedIdle) != 0;
}

// The host is not told which pin: the published request has no argument for it.
AEffect* AudioEffectX::getPreviousPlug(VstInt32 input) {
    return reinterpret_cast<AEffect*>(callHost(audioMasterGetPreviousPlug));
}
AEffect* AudioEffectX::getNextPlug(VstInt32 output) {
    return reinterpret_cast<AEffect*>(callHost(audioMasterGetNextPlug));
}

VstInt32 AudioEffectX::willProcessReplacing() {
    return VstInt32(callHost(audioMasterWillReplaceOrAccumulate));
}
// The rate uses the opt slot, the one float among the arguments, so the slots before it are filled
// with zeros.
void AudioEffectX::setOutputSamplerate(float rate) {
    callHost(audioMasterSetOutputSampleRate, 0, 0, nullptr, rate);
}

VstSpeakerArrangement* AudioEffectX::getInputSpeakerArrangement() {
    return reinterpret_cast<VstSpeakerArrangement*>(callHost(audioMasterGetInputSpeakerArrangement));
}
VstSpeakerArrangement* AudioEffectX::getOutputSpeakerArrangement() {
    return reinterpret_cast<VstSpeakerArrangement*>(callHost(audioMasterGetOutputSpeakerArrangement));
}

void* AudioEffectX::openWindow(void* window) {
    return reinterpret_cast<void*>(callHost(audioMasterOpenWindow, 0, 0, window));
}
bool AudioEffectX::closeWindow(void* window) {
    return callHost(audioMasterCloseWindow, 0, 0, window) != 0;
}

bool AudioEffectX::getChunkFile(void* nativePath) {
    return nativePath && callHost(audioMasterGetChunkFile, 0, 0, nativePath) != 0;
}

// Only an answer of exactly 1 counts as taken, unlike the wrappers above that accept any nonzero
// answer.
bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
    return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

// Speaker arrangements --------------------------------------------------------------------------

namespace {
// The bytes ahead of the speaker array. sizeof of the whole struct would also count the array it
// declares, and the record size is worked out from the real channel count instead.
constexpr size_t kArrangementHead = offsetof(VstSpeakerArrangement, speakers);
// Caps a request at 1048576 channels, so a nonsensical count is refused before any size is
// computed from it.
constexpr VstInt32 kMaxChannels = 1 << 20;
} // namespace

// Bad arguments are refused before the old record is touched. Once they pass, the old record is
// freed first, so a failed allocation leaves the caller with null and not with the old data. On
// entry the pointer must be null or come from this allocator, as it is given to free.
bool AudioEffectX::allocateArrangement(VstSpeakerArrangement** arrangement, VstInt32 numChannels) {
    if (!arrangement || numChannels < 0 || numChannels > kMaxChannels) return false;
    deallocateArrangement(arrangement);
    // For 2 channels this is the head plus two speakers, which is less than the declared struct.
    // Code must therefore touch only the first numChannels speakers and never copy such a record
    // as a whole struct.
    const size_t bytes = kArrangementHead + sizeof(VstSpeakerProperties) * size_t(numChannels);
    auto* record = static_cast<VstSpeakerArrangement*>(std::calloc(1, bytes));
    if (!record) return false;
    record->numChannels = numChannels;
    *arrangement = record;
    return true;
}

// Setting the pointer to null makes a repeated call harmless, since free accepts null. The result
// is true even when there was nothing to free.
bool AudioEffectX::deallocateArrangement(VstSpeakerArrangement** arrangement) {
    if (!arrangement) return false;
    std::free(*arrangement);
    *arrangement = nullptr;
    return true;
}

bool AudioEffectX::copySpeaker(VstSpeakerProperties* to, VstSpeakerProperties* from) {
    if (!to || !from) return false;
    // The name may lack its terminator: copy at most 63 bytes and end it.
    const size_t length = strnlen(from->name, sizeof(to->name) - 1);
    std::memcpy(to->name, from->name, length);
    // A source name that fills all 64 bytes gives a length of 63, so this lands on the last byte
    // of the field.
    to->name[length] = 0;
    to->type = from->type;
    to->azimuth = from->azimuth;
    to->elevation = from->elevation;
    to->radius = from->radius;
    to->reserved = from->reserved;
    std::memcpy(to->future, from->future, sizeof(to->future));
    return true;
}

// The record behind to is freed before from is read, so from must be a different record. If the
// allocation fails, to is left null.
bool AudioEffectX::matchArrangement(VstSpeakerArrangement** to, VstSpeakerArrangement* from) {
    if (!to || !from) return false;
    // Freeing here as well covers a channel count that allocateArrangement refuses: with -1 it
    // would return early and leave the old record in place.
    if (!deallocateArrangement(to) || !allocateArrangement(to, from->numChannels)) return false;
    (*to)->type = from->type;
    // Records of more than eight speakers run on past the declared array.
    VstSpeakerProperties* target = (*to)->speakers;
    VstSpeakerProperties* source = from->speakers;
    // The bound is the same count the new record was sized for, so target stays within its
    // allocation.
    for (VstInt32 i = 0; i < from->numChannels; ++i)
        if (!copySpeaker(target + i, source + i)) return false;
    return true;
}
