/*
 * Lays down the data that crosses between a plug-in host and a plug-in: plain records, callback
 * types and numeric codes, with one helper that packs four characters into an integer. The plug-in
 * hands over an AEffect, and the host calls through its function pointers with an AEffectOpcodes
 * value. The plug-in calls back through audioMasterCallback with an AudioMasterOpcodes value. In
 * both directions the opcode decides what index, value, ptr and opt mean, and most other records
 * here travel through ptr. The two sides are built separately, so field order, field width and
 * enumerator position are the contract; the assertions at the end stop a build whose layout has
 * moved.
 */
#pragma once

// The records, opcodes and constants of the version 2.4 plug-in interface that hosts and
// plug-ins exchange, under their published names and in their native 64-bit layouts. Only the
// parts the system's code uses are here; opaque records that only travel by pointer are declared.

#include <cstddef>
#include <cstdint>

using VstInt16 = std::int16_t;
using VstInt32 = std::int32_t;
using VstInt64 = std::int64_t;
using VstIntPtr = std::intptr_t;

// Declared ahead because the callback types take a pointer to the record, while the record itself
// holds pointers of those types.
struct AEffect;

// The host's callback: (effect, opcode, index, value, ptr, opt) -> answer.
using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

namespace plat {
// A four-character code, its first character the most significant byte.
constexpr VstInt32 vstFourCC(const char (&code)[5]) {
    // The cast to an unsigned byte keeps a character above 127 from spreading its sign over the
    // higher bytes, and the shifts are done unsigned. "VstP" gives 0x56, 0x73, 0x74, 0x50, so
    // 0x56737450. The array parameter takes four characters and the terminator; a literal of
    // another length doesn't compile.
    return VstInt32((std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
                    (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3])));
}
} // namespace plat

// The mark in AEffect::magic by which a host knows that the pointer it was given is really such a
// record.
constexpr VstInt32 kEffectMagic = plat::vstFourCC("VstP");
// The interface version times a thousand, as answered to effGetVstVersion and audioMasterVersion.
constexpr VstInt32 kVstVersion = 2400;

// The fxp and fxb records, most significant byte first: "CcnK", byteSize, then the kind (a program
// of parameters, a bank of such programs, or a program or bank as one chunk), version, fxID,
// fxVersion and the count; a program's 28-byte name, a bank's 128 reserved bytes.
constexpr VstInt32 cMagic = plat::vstFourCC("CcnK");
// A file holds the bytes F, x, C, k in this order, but a little-endian machine stores the integer
// 0x4678436B with 6B first. A word read from a file must therefore be put in native order before
// it is compared with these constants.
constexpr VstInt32 fMagic = plat::vstFourCC("FxCk");
constexpr VstInt32 bankMagic = plat::vstFourCC("FxBk");
constexpr VstInt32 chunkPresetMagic = plat::vstFourCC("FPCh");
constexpr VstInt32 chunkBankMagic = plat::vstFourCC("FBCh");
// Wider than kVstMaxProgNameLen (24), which is the limit of the name opcodes: the file field and
// the exchanged string need their own sizes.
constexpr VstInt32 kFxProgramNameBytes = 28;
constexpr VstInt32 kFxBankFutureBytes = 128;

// The record a plug-in hands to its host.
struct AEffect {
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    // The older processing call: it adds its result to what the outputs already hold, whereas
    // processReplacing overwrites them.
    AEffectProcessProc process;
    // Parameter values pass in both directions normalised to the range 0 to 1; effGetParamDisplay
    // gives the text a user reads.
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    // Pointer-wide fields are aligned to eight bytes, so four bytes of padding follow flags at
    // offset 56 and this field starts at 64.
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    // The plug-in's latency in samples, which a host uses to line its output up with other tracks.
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    // The plug-in's own pointer. The callbacks are plain functions, so this is how they get from
    // the record back to the instance.
    void* object;
    void* user;
    // Identifies the plug-in to hosts, and is the fxID that a saved program or bank is matched
    // against.
    VstInt32 uniqueID;
    VstInt32 version;
    // Usable when flags has effFlagsCanReplacing; the double version below it depends on
    // effFlagsCanDoubleReplacing in the same way.
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// Bits 6 and 7 have no name here, so the values are written out: effFlagsIsSynth is bit 8, and
// counting on from effFlagsProgramChunks would misplace it.
enum VstAEffectFlags : VstInt32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    // The state is saved as one opaque block through effGetChunk and effSetChunk, not parameter by
    // parameter; the chunk kinds of the file records belong to it.
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10,
    effFlagsExtHasBuffer = 1 << 11,
    effFlagsCanDoubleReplacing = 1 << 12
};

// Requests of the host to the plug-in, through the record's dispatcher.
enum AEffectOpcodes : VstInt32 {
    // The names after this one take their numbers from their position, up to
    // effGetNumMidiOutputChannels at 79. Inserting, removing or reordering one renumbers those
    // behind it, and the other side would then carry out a different request.
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate,
    effSetBlockSize,
    // Value 1 switches processing on and 0 switches it off; sample rate and block size are set
    // while it is off.
    effMainsChanged,
    // ptr points to an ERect pointer, which the plug-in sets to a record of its own, so that
    // record has to outlive the call.
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop,
    effEditSleep,
    effIdentify,
    // ptr receives the address of memory the plug-in owns, and the answer is its size in bytes.
    // Index 0 asks for the whole bank, 1 for the current program.
    effGetChunk,
    effSetChunk,
    // Sent before the processing call of the block in which the events fall, as their deltaFrames
    // count from that block's start.
    effProcessEvents,
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories,
    effGetProgramNameIndexed,
    effCopyProgram,
    effConnectInput,
    effConnectOutput,
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,
    effGetDestinationBuffer,
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate,
    effSetBypass,
    effGetEffectName,
    effGetErrorText,
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,
    // ptr is the name of an ability; 1 means yes, -1 no and 0 that the plug-in doesn't know.
    effCanDo,
    effGetTailSize,
    effIdle,
    effGetIcon,
    effSetViewPosition,
    effGetParameterProperties,
    effKeysRequired,
    effGetVstVersion,
    effEditKeyDown,
    effEditKeyUp,
    effSetEditKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,
    effSetProcessPrecision,
    effGetNumMidiInputChannels,
    effGetNumMidiOutputChannels
};

// Requests of the plug-in to the host, through the host callback.
enum AudioMasterOpcodes : VstInt32 {
    audioMasterAutomate = 0,
    audioMasterVersion,
    audioMasterCurrentId,
    audioMasterIdle,
    audioMasterPinConnected,
    // Number 5 has no name here, so the count is set again: without the explicit 6,
    // audioMasterGetTime and those after it would each be one too low.
    audioMasterWantMidi = 6,
    // value is a mask of the VstTimeInfoFlags wanted. The answer is the address of a VstTimeInfo
    // or 0, which is one reason why the callback's result is as wide as a pointer.
    audioMasterGetTime,
    audioMasterProcessEvents,
    audioMasterSetTime,
    audioMasterTempoAt,
    audioMasterGetNumAutomatableParameters,
    audioMasterGetParameterQuantization,
    audioMasterIOChanged,
    audioMasterNeedIdle,
    audioMasterSizeWindow,
    audioMasterGetSampleRate,
    audioMasterGetBlockSize,
    audioMasterGetInputLatency,
    audioMasterGetOutputLatency,
    audioMasterGetPreviousPlug,
    audioMasterGetNextPlug,
    audioMasterWillReplaceOrAccumulate,
    audioMasterGetCurrentProcessLevel,
    audioMasterGetAutomationState,
    audioMasterOfflineStart,
    audioMasterOfflineRead,
    audioMasterOfflineWrite,
    audioMasterOfflineGetCurrentPass,
    audioMasterOfflineGetCurrentMetaPass,
    audioMasterSetOutputSampleRate,
    audioMasterGetOutputSpeakerArrangement,
    audioMasterGetVendorString,
    audioMasterGetProductString,
    audioMasterGetVendorVersion,
    audioMasterVendorSpecific,
    audioMasterSetIcon,
    audioMasterCanDo,
    audioMasterGetLanguage,
    audioMasterOpenWindow,
    audioMasterCloseWindow,
    audioMasterGetDirectory,
    audioMasterUpdateDisplay,
    // Begin and end bracket the audioMasterAutomate calls of one gesture, so a host can record a
    // knob turn as a unit.
    audioMasterBeginEdit,
    audioMasterEndEdit,
    audioMasterOpenFileSelector,
    audioMasterCloseFileSelector,
    audioMasterEditFile,
    audioMasterGetChunkFile,
    audioMasterGetInputSpeakerArrangement
};

// Several of these size arrays in the records below, so changing one moves their layouts.
// VstPinProperties, for example, is 64 + 4 + 4 + 8 + 48 = 128 bytes.
enum VstStringConstants : VstInt32 {
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
    kVstMaxNameLen = 64,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen = 100
};

enum VstPlugCategory : VstInt32 {
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator
};

// Answers to audioMasterGetCurrentProcessLevel. Zero means unknown, which is also what a host
// answers that doesn't handle the request.
enum VstProcessLevels : VstInt32 {
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser,
    kVstProcessLevelRealtime,
    kVstProcessLevelPrefetch,
    kVstProcessLevelOffline
};

enum VstAutomationStates : VstInt32 {
    kVstAutomationUnsupported = 0,
    kVstAutomationOff,
    kVstAutomationRead,
    kVstAutomationWrite,
    kVstAutomationReadWrite
};

// Counts from 1, so the zero of a host that doesn't handle audioMasterGetLanguage isn't taken for
// a language.
enum VstHostLanguage : VstInt32 {
    kVstLangEnglish = 1,
    kVstLangGerman,
    kVstLangFrench,
    kVstLangItalian,
    kVstLangSpanish,
    kVstLangJapanese
};

enum VstPanLawType : VstInt32 { kLinearPanLaw = 0, kEqualPowerPanLaw };
enum VstProcessPrecision : VstInt32 { kVstProcessPrecision32 = 0, kVstProcessPrecision64 };

// Events -----------------------------------------------------------------------------------------

enum VstEventTypes : VstInt32 { kVstMidiType = 1, kVstSysExType = 6 };
enum VstMidiEventFlags : VstInt32 { kVstMidiEventIsRealtime = 1 << 0 };

// The common head of every event; the type tells which record it is.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;
    // Sample offset from the start of the block that follows; the same field has the same place in
    // each event record.
    VstInt32 deltaFrames;
    VstInt32 flags;
    // Fills the common head to 32 bytes, the size of VstMidiEvent. A receiver reads type first and
    // then casts the pointer to the record it names.
    char data[16];
};

// One short MIDI message: up to three bytes, the frame inside the block, and a detune in cents.
struct VstMidiEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // Status byte and up to two data bytes; the fourth byte pads the array to a whole word.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A system-exclusive message of dumpBytes bytes.
struct VstMidiSysexEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    // The message is pointed to and not stored in the record, so its memory must last as long as
    // the event is in use.
    char* sysexDump;
    VstIntPtr resvd2;
};

// The events of one block; the sender allocates the pointer array with numEvents entries.
struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;
    // Two entries are only the declared minimum. Room for five events takes 16 + 5 * 8 = 56 bytes,
    // 16 being the offset of this array.
    VstEvent* events[2];
};

// Time --------------------------------------------------------------------------------------------

enum VstTimeInfoFlags : VstInt32 {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15
};

// samplePos and sampleRate hold without a flag; a reader checks the matching valid bit in flags
// before it uses another position or the tempo. Eight doubles and six 32-bit fields make 88 bytes.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    // Counted in quarter notes like ppqPos: in 4/4 from the song's start, a ppqPos of 9.5 has its
    // bar start at 8.
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

// Pins and speakers -------------------------------------------------------------------------------

enum VstPinPropertiesFlags : VstInt32 { kVstPinIsActive = 1, kVstPinIsStereo = 1 << 1, kVstPinUseSpeaker = 1 << 2 };

struct VstPinProperties {
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

// The two special cases are negative, so the real arrangements count from 0 and kNumSpeakerArr,
// 29, counts those alone.
enum VstSpeakerArrangementType : VstInt32 {
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo,
    kSpeakerArrStereoSurround,
    kSpeakerArrStereoCenter,
    kSpeakerArrStereoSide,
    kSpeakerArrStereoCLfe,
    kSpeakerArr30Cine,
    kSpeakerArr30Music,
    kSpeakerArr31Cine,
    kSpeakerArr31Music,
    kSpeakerArr40Cine,
    kSpeakerArr40Music,
    kSpeakerArr41Cine,
    kSpeakerArr41Music,
    kSpeakerArr50,
    kSpeakerArr51,
    kSpeakerArr60Cine,
    kSpeakerArr60Music,
    kSpeakerArr61Cine,
    kSpeakerArr61Music,
    kSpeakerArr70Cine,
    kSpeakerArr70Music,
    kSpeakerArr71Cine,
    kSpeakerArr71Music,
    kSpeakerArr80Cine,
    kSpeakerArr80Music,
    kSpeakerArr81Cine,
    kSpeakerArr81Music,
    kSpeakerArr102,
    kNumSpeakerArr
};

enum VstSpeakerType : VstInt32 {
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM = 0,
    kSpeakerL,
    kSpeakerR,
    kSpeakerC,
    kSpeakerLfe,
    kSpeakerLs,
    kSpeakerRs,
    kSpeakerLc,
    kSpeakerRc,
    kSpeakerS,
    // A second name for number 9. The count goes on from it, so kSpeakerSl is 10 as if the alias
    // weren't there.
    kSpeakerCs = kSpeakerS,
    kSpeakerSl,
    kSpeakerSr,
    kSpeakerTm,
    kSpeakerTfl,
    kSpeakerTfc,
    kSpeakerTfr,
    kSpeakerTrl,
    kSpeakerTrc,
    kSpeakerTrr,
    kSpeakerLfe2
};

struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type;
    char future[28];
};

// A speaker arrangement of numChannels speakers; records of more than eight channels are
// allocated with room for all of them.
struct VstSpeakerArrangement {
    VstInt32 type;
    VstInt32 numChannels;
    // For more than eight channels the record runs on past its declared end: ten speakers need 8 +
    // 10 * 112 = 1128 bytes.
    VstSpeakerProperties speakers[8];
};

// Programs, parameters and MIDI names ----------------------------------------------------------

// What a host tells of a program or bank before it loads it.
struct VstPatchChunkInfo {
    VstInt32 version;
    VstInt32 pluginUniqueID;
    VstInt32 pluginVersion;
    // The number of programs when a bank is to be loaded, of parameters when it is a single
    // program.
    VstInt32 numElements;
    char future[48];
};

enum VstParameterFlags : VstInt32 {
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6
};

// The flags say which of the step, range and display fields carry a meaning; a reader checks them
// before using those fields.
struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    VstInt16 displayIndex;
    VstInt16 category;
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[kVstMaxCategLabelLen];
    char future[16];
};

enum VstMidiProgramNameFlags : VstInt32 { kMidiIsOmni = 1 };

struct MidiProgramName {
    VstInt32 thisProgramIndex;
    char name[kVstMaxNameLen];
    char midiProgram;
    char midiBankMsb;
    char midiBankLsb;
    char reserved;
    VstInt32 parentCategoryIndex;
    VstInt32 flags;
};

struct MidiProgramCategory {
    VstInt32 thisCategoryIndex;
    char name[kVstMaxNameLen];
    VstInt32 parentCategoryIndex;
    VstInt32 flags;
};

struct MidiKeyName {
    VstInt32 thisProgramIndex;
    VstInt32 thisKeyNumber;
    char keyName[kVstMaxNameLen];
    VstInt32 reserved;
    VstInt32 flags;
};

// Processing of variable sizes; offline records only travel by pointer here.
struct VstVariableIo {
    float** inputs;
    float** outputs;
    VstInt32 numSamplesInput;
    VstInt32 numSamplesOutput;
    // One count per channel, written by the plug-in: how much input it used and how much output it
    // made may differ from what was offered.
    VstInt32* numSamplesInputProcessed;
    VstInt32* numSamplesOutputProcessed;
};

struct VstAudioFile;
struct VstOfflineTask;

enum VstOfflineOption : VstInt32 {
    kVstOfflineAudio = 0,
    kVstOfflinePeaks,
    kVstOfflineParameter,
    kVstOfflineMarker,
    kVstOfflineCursor,
    kVstOfflineSelection,
    kVstOfflineQueryFiles
};

// Editor ------------------------------------------------------------------------------------------

struct ERect {
    // Top comes before left, unlike rectangles ordered left, top, right, bottom, so a copy between
    // the two has to go field by field.
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

enum VstModifierKey : unsigned char {
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2,
    MODIFIER_CONTROL = 1 << 3
};

// A key with a character is in character, one without (an arrow, a function key) in virt. Two
// bytes of padding bring the record to 8.
struct VstKeyCode {
    VstInt32 character;
    unsigned char virt;
    unsigned char modifier;
};

// File selection --------------------------------------------------------------------------------

enum VstFileSelectCommand : VstInt32 { kVstFileLoad = 0, kVstFileSave, kVstMultipleFilesLoad, kVstDirectorySelect };
enum VstFileSelectType : VstInt32 { kVstFileType = 0 };

struct VstFileType {
    char name[128];
    char macType[8];
    char dosType[8];
    char unixType[8];
    char mimeType1[128];
    char mimeType2[128];
};

struct VstFileSelect {
    VstInt32 command;
    VstInt32 type;
    VstInt32 macCreator;
    VstInt32 nbFileTypes;
    VstFileType* fileTypes;
    char title[1024];
    char* initialPath;
    char* returnPath;
    VstInt32 sizeReturnPath;
    char** returnMultiplePaths;
    VstInt32 nbReturnPath;
    VstIntPtr reserved;
    char future[116];
};

// The published layout on a 64-bit target.
static_assert(sizeof(AEffect) == 192 && offsetof(AEffect, object) == 96 && offsetof(AEffect, future) == 136);
// The assertions turn a shifted field into a build error. Without them a wrong layout would still
// compile and the other side would read the wrong bytes.
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(sizeof(VstEvent) == 32 && sizeof(VstMidiEvent) == 32 && sizeof(VstMidiSysexEvent) == 48);
static_assert(offsetof(VstEvents, events) == 16);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(sizeof(VstSpeakerProperties) == 112 && offsetof(VstSpeakerArrangement, speakers) == 8);
static_assert(sizeof(VstPatchChunkInfo) == 64);
static_assert(sizeof(VstParameterProperties) == 152);
static_assert(sizeof(MidiProgramName) == 80 && sizeof(MidiProgramCategory) == 76 && sizeof(MidiKeyName) == 80);
static_assert(sizeof(ERect) == 8 && sizeof(VstKeyCode) == 8);
static_assert(sizeof(VstFileType) == 408);
// The offsets catch what a total size can miss: title must follow the pointer at 16, and
// returnMultiplePaths comes after four bytes of padding behind sizeReturnPath.
static_assert(sizeof(VstFileSelect) == 1216 && offsetof(VstFileSelect, title) == 24 &&
              offsetof(VstFileSelect, returnMultiplePaths) == 1072);
