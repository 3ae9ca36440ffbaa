#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/engine/VsBlockBoundary.h"
#include "sampler/engine/VsRelaxed.h"
#include "sampler/plugin/VsKeyQueue.h"
#include "sampler/plugin/VstPlugObject.h"

#include "sampler/plugin/PlugInHostBase.h"

#include <algorithm>
#include <atomic>

class IVsEditor;
class MultiPointEnvelope;
class PlugSettings;
class VsEffectSlots;
class VstFileStream;
class VstMemoryStream;
class VstSamplerVoices;
class VsEffectSlots;
class VsVoiceGroupPool;
class VstSample;
class VstSamplerClipboard;
class VstSamplerPatch;
class Voicer;
class VstPath;
class VstProgressDialog;
class XFadeEnvelope;
struct ProcessTimer;
class VstSamplesPool;
struct VstZoneRanges;

// The sampler object: it owns the program tree (the root "ROOT PATCH" and its 128 program slots),
// the 16 parts that each play one slot on one MIDI channel, the samples pool, the voice-group node
// pool, the voicer, the send-effect chain and the current selection, and it is what the tree and
// the pool tell about selection, content and name changes. It is the plug-in the host sees.
//
// The audio side and the main thread meet in the key-event queue, the pedal request, the preview
// player, the key maps the parts publish, relaxed settings, and the block boundary where the main
// thread hands over what replaces state the audio side reads (restored programs). MIDI program
// changes seen on the audio thread are applied at the plug-in's idle, on the main thread.
class VstSampler : public PlugInHostBase, public VstPlugObject {
public:
    CM_DECLARE_CLASS(VstSampler, VstPlugObject)

    static constexpr int32 kProgramCount = 128;
    static constexpr int32 kVoiceGroupCount = 16;
    static constexpr int32 kPartCount = 16;
    static constexpr int32 kEngineVoiceCount = 512;
    static constexpr int32 kMaxOutputChannels = 512;
    static constexpr int32 kControllerCount = 128;
    static constexpr int32 kNameSize = 64;
    static constexpr int32 kKeyCount = 128;
    static constexpr int32 kSendSlots = 4;
    // The longest zone preview, in seconds.
    static constexpr int32 kPreviewSeconds = 10;
    static constexpr int32 kProcessLevelOffline = 4;
    static constexpr VstInt32 kVendorVersion = 30302459;
    static constexpr int32 kComponentVersion = 0x00030302;
    static constexpr const char* kEffectName = "KorvelPlayer";
    static constexpr const char* kVendorName = "Morvantic";

    explicit VstSampler(PlugInHostContext host = nullptr, VstInt32 numPrograms = 1, VstInt32 numParams = 0);
    ~VstSampler() override;
    VstSampler(const VstSampler&) = delete;
    VstSampler& operator=(const VstSampler&) = delete;
    // A plug-in object is never copied.
    CmObject* clone() const override { return nullptr; }

    // --- life cycle
    void open() override;
    void suspend() override;
    void resume() override;
    // The output counts from the settings (stored there when missing), the host's output count
    // and the channel flags; before the engine is built; 1.
    virtual int32 setupOutputs();
    virtual bool hasConfigurableOutputs() const { return true; }
    // Settings, engine, then suspended; 1.
    virtual int32 initSampler();
    // False when the settings object exists already.
    virtual bool initSettings();
    // Builds the voice-group node pool, the scratch envelope, the tree of 128 programs, the samples
    // pool (with the host's rate and block size), the default zone, the send chain and the voicer,
    // then binds every part. An engine built before is destroyed first.
    virtual void createEngine();
    virtual void destroyEngine();
    bool isFirstOpen() const { return firstOpen; }

    // A non-positive or non-number rate is ignored.
    void setSampleRate(float rate) override;
    // The largest block the engine prepares its buffers for: four times the 4096 frames hosts play
    // in at most, twice the 8192 some render offline in. Longer host blocks still play, in pieces
    // of the prepared size.
    static constexpr VstInt32 kMaxBlockSize = 16384;
    // A block size below 1 or above kMaxBlockSize is ignored: the size before stays.
    void setBlockSize(VstInt32 size) override;

    // --- identity
    void setProgram(VstInt32 program) override;
    // At most 63 characters are kept.
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool setBypass(bool onOff) override;
    bool isBypassed() const { return bypass; }
    bool getEffectName(char* name) override;
    bool getProductString(char* text) override;
    bool getVendorString(char* text) override;
    VstInt32 getVendorVersion() override { return kVendorVersion; }
    // The process-level override while it is set ("Mixdown" sets 4), else the host's answer.
    VstInt32 getCurrentProcessLevel() override;
    // The vendor-specific requests 'mvCA' (editor wheel, about and help) and 'mvCa' (FUID, output
    // bus enable and disable); 0 for anything else.
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    // Asks the host to edit the text's description of a sample; 1 when a host callback exists.
    int32 editFile(char* text);
    void setProcessLevel(int32 level) { processLevel = level; }
    VstInt32 getNumMidiInputChannels() override { return kPartCount; }
    // The Contents folder above the running module, with a trailing '/'; null when unknown.
    void* getDirectory() override;
    bool beginEdit(VstInt32 index) override;
    bool endEdit(VstInt32 index) override;
    VstInt32 beginLoadBank(VstPatchChunkInfo* info) override { return beginLoadProgram(info); }
    VstInt32 beginLoadProgram(VstPatchChunkInfo* info) override;
    virtual bool acceptFUID(void* pointer) { return false; }
    // The programs-changed flag, cleared.
    virtual bool hasProgramChanged();
    // The key's tuning offset in octaves; 0 outside the keys.
    virtual double getKeyTuning(int32 key) const;
    virtual void userParameterChanged() {}

    // --- audio (audio thread)
    VstInt32 processEvents(VstEvents* events) override;
    // Clears the outputs, then process.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    // Adds the block into the outputs.
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;

    VstSamplerVoices* getVoices() const { return voices; }
    VstSamplerPatch* getRootPatch() const { return root; }
    // The host's current program number stays reachable beside the program objects.
    using PlugInHostBase::getProgram;
    // The program of a slot; null outside 0..127 or without an engine.
    VstSamplerPatch* getProgram(int32 slot) const;
    // Clears the zone and folder selection of all 128 programs, without notification.
    void deselectAllPrograms();
    VstSamplesPool* getSamplesPool() const { return pool; }
    VstSamplerClipboard* getClipboard() const { return clipboard; }
    VsVoiceGroupPool* getVoiceGroupPool() const { return voiceGroupPool; }
    MultiPointEnvelope* getScratchEnvelope() const { return scratchEnvelope; }
    PlugSettings* getSettings() const { return settings; }
    VstPath* getRememberedFile() const { return rememberedFile; }
    VstSample* getCurrentSample() const { return currentSample; }
    VstSamplerPatch* getCurrentProgram() const { return currentProgram; }
    int32 getCurrentPart() const { return currentEditPart; }
    // The part being told to the editor, -1 outside those announcements.
    int32 getAnnouncedPart() const { return announcedPart; }
    // The zone without owner that names and texts of zone parameters are taken from.
    VstSample* getDefaultZone() const { return defaultZone; }
    bool isCopyInProgress() const { return copyInProgress; }
    void setCopyInProgress(bool on) { copyInProgress = on; }
    // 1 mono, 2 stereo, 6 5.1 outputs; 0 the total channel count; anything else 0.
    int32 getOutputCount(int32 channelsPerOutput) const;
    void setOutputCounts(int32 mono, int32 stereo, int32 surround);
    virtual IVsEditor* getSamplerEditor() const { return editor; }
    void setSamplerEditor(IVsEditor* attached) { editor = attached; }
    // The global send chain: four slots, each on one aux send, into the output its slot names.
    VsEffectSlots* getGlobalSendEffects() const { return globalSendEffects; }
    // Mono flag of an output channel; false outside the channels.
    bool isOutputMono(int32 channel) const;
    void setOutputMono(int32 channel, bool mono);
    // The host's tempo and position while it gives a tempo above 0 and the own tempo is not forced,
    // else the own tempo and position 0.
    double getTempo(double* position) const;
    // A copy of the host's time record for the next blocks; null forgets it.
    void setHostTimeInfo(const VstTimeInfo* info);
    const VstTimeInfo* getHostTimeInfo() const { return hasHostTime ? &hostTime : nullptr; }
    // The voices' controller handler: a controller assigned in the module's controller map drives
    // its parameter; the id it reached, or -1 (unassigned, or while a dispatch runs).
    int32 dispatchMappedController(int32 part, int32 controller, float value);
    // The voicer's render-rate factor (0.05..1) and interpolation setting (-1..4).
    double getRenderRateFactor() const;
    void setRenderRateFactor(double factor);
    int32 getInterpolation() const;
    void setInterpolation(int32 quality);
    // The host sample rate times the render-rate factor: what the effect chains run at.
    double getRenderRate() const;

    // --- settings the voice engine reads, per part where indexed; those the audio thread reads
    // while the main thread sets them are relaxed atomics
    VsRelaxed<double> masterVolume{1.0};
    VsRelaxed<float> volumeSensitivity{0.0f};
    float ownTempo = 120.0f;
    bool tempoOverride = false;
    int32 partProgram[kPartCount];
    VsRelaxed<float> partVolume[kPartCount];
    VsRelaxed<float> partPan[kPartCount];
    VsRelaxed<int32> partOutput[kPartCount];
    int32 partReportedProgram[kPartCount];
    int32 currentEditPart = 0;
    int32 partsCount = kPartCount;
    VsRelaxed<bool> receiveMidiController{true};
    bool midiLearn = false;
    // The last value each controller of each part sent, written by the audio thread for the
    // editor's idle reads; 0 before any.
    void noteControllerValue(int32 part, int32 controller, int32 value) {
        if (part >= 0 && part < kPartCount && controller >= 0 && controller < kControllerCount)
            receivedControllers[part][controller].store(int8(std::clamp(value, 0, 127)), std::memory_order_relaxed);
    }
    // 0 outside the parts and controllers.
    int32 getControllerValue(int32 part, int32 controller) const {
        if (part < 0 || part >= kPartCount || controller < 0 || controller >= kControllerCount) return 0;
        return receivedControllers[part][controller].load(std::memory_order_relaxed);
    }
    VsRelaxed<bool> fullQualityExport{false};
    VsRelaxed<bool> noteOffVelocityFromNoteOn{false};
    VsRelaxed<bool> partEffectsUsed{false};
    VsRelaxed<bool> insertEffectsUsed{false};
    VsRelaxed<bool> sendEffectsUsed{false};
    // Flags of loads and edits.
    bool loading = false;
    bool bulkLoad = false;
    bool programChunkLoad = false;
    bool editSelectedZonesOnly = true;
    bool relativeEditEnabled = false;
    bool relativeEditActive = false;
    bool editBeginPending = false;
    bool envelopeRelativeEdit = false;
    bool outputsChangedByUser = false;
    // Options of the editor's pages that the engine keeps for them.
    bool keyActivatesSample = false;
    bool moveOnlyWithShift = false;
    // 3 the cubic MIDI volume curve, 1 the linear one.
    int32 midiVolumeCurve = 3;
    // The voice stealing's split key and key count.
    int16 stealModeKeySplit = 60;
    int16 stealModeKeyCount = 3;
    bool optionFlags[6] = {};
    // Written by the voices of a block, cleared by the plug-in at every block.
    std::atomic<uint32> activeParts{0};
    std::atomic<int32> renderedVoices{0};

    // --- parts, programs and the current selection (main thread)
    // Binds the slot's program to the part; answers the part-effects state.
    virtual bool setPartProgram(int32 part, int32 slot, bool force, bool selectAll);
    virtual void refreshAllParts();
    virtual void setCurrentPart(int32 part);
    virtual void setCurrentProgram(VstSamplerPatch* patch);
    // Sets or clears the zone's selected flag; whether it changed.
    virtual bool selectSample(VstSample* zone, bool select, bool notify);
    // Whether the current zone changed.
    virtual bool setCurrentSample(VstSample* zone);
    // Brings the current part, program and zone in line with each other.
    void syncSelection();
    // The emptied last program moves to slot and the programs from there one slot up; the program
    // now at slot, null above 127.
    virtual VstSamplerPatch* insertProgram(int32 slot);
    // The root's child at slot becomes the slot's program; every part that plays it is bound again.
    virtual void replaceProgramSlot(int32 slot, bool selectAll);
    virtual void setProgramSlotName(int32 slot, const char* name);
    virtual void setPartOutput(int32 part, int32 output);
    virtual void invalidatePartKeyMaps(VstSamplerPatch* patch);
    // 128, or with usedOnly one more than the highest slot whose program has content.
    virtual int32 getNumPrograms(bool usedOnly) const;
    virtual void clearPrograms(int32 first);
    // The plug-in's idle, on the main thread: frees the last chunk and applies the MIDI program
    // changes the audio side saw. Run from the host's idle call (fxIdle) and from every idle step
    // of the toolkit, through the editor, so that program changes take effect with or without an
    // editor; 1.
    virtual int32 idle();
    // The program slot (from 1) that the parts listening to the MIDI channel play when none of
    // them has anything to sound, so that a host can say why the channel's notes are silent; 0
    // when a part sounds or none listens.
    int32 getSilentProgramOnChannel(int32 midiChannel);
    // The host's idle call; resume asks the host for it.
    VstInt32 fxIdle() override { return idle(); }
    // Releases the samples of programs no part plays (unless kept loaded), loads the others. A
    // program whose voices still sound keeps its samples until they have ended (see idle).
    virtual void loadPartSamples();
    virtual bool updateSendEffectsState();
    virtual bool updatePartEffectsState();
    virtual void setInsertEffectActive(bool active);
    // Every program's effect chains and the send chain get the rate (the host's when not above 0).
    virtual void setEffectsSampleRate(double rate);
    // The memory stream the last chunk was written into; owned, freed at the next idle.
    void setChunkStream(VstMemoryStream* stream);
    VstMemoryStream* getChunkStream() const { return chunkStream; }
    // Tree queries.
    static bool isZoneInPatch(const VstSample* zone, const VstSamplerPatch* patch);
    static bool isPatchInside(const VstSamplerPatch* patch, const VstSamplerPatch* outer);
    static VstSample* findFirstSelectedZone(const VstSamplerPatch* patch);
    // The slot of a program, -1 when no slot holds it.
    int32 getSlotOf(const VstSamplerPatch* program) const;

    // --- what the tree and the pool call
    // Every channel that plays the node's program stops its voices.
    virtual void silenceProgram(VstSamplerPatch* node);
    // After a program's content changed.
    virtual void patchChanged(VstSamplerPatch* node, bool reload);
    virtual void setPatchName(VstSamplerPatch* node, const char* name);
    virtual void setSampleName(VstSample* zone, const char* name);
    // Lets the editor update its activity display during long operations.
    virtual void editorBusyTick();
    void editorTick() { editorBusyTick(); }
    // When the current zone is outside the program being edited, one of that program's zones.
    virtual void updateCurrentZone() {}

    // --- chunks: the bank "Korv" (global settings "KoGl" and every program), the program chunk
    static constexpr int32 kBankMagic = 0x4B6F7276;   // "Korv"
    static constexpr int32 kGlobalMagic = 0x4B6F476C; // "KoGl"
    static constexpr int32 kPathMagic = 0x4B6F7270;   // "Korp"
    static constexpr int32 kChunkVersion = 4120;
    static constexpr int32 kGlobalChunkSize = 32768;
    // The chunk's size and a buffer the plug-in keeps until the next call or idle; 0 on failure.
    VstInt32 getChunk(void** data, bool isPreset) override;
    // 1 when the chunk was read (also when the user applied its outputs and stopped), else 0.
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    // With a list of 128 slots its non-null programs, else programs 0..N-1 (N the used count).
    virtual bool writeBankChunk(VstFileStream* stream, VstSamplerPatch* const* programs);
    // Into the program slots, or with a target as new folders of it (parts and options stay).
    virtual bool readBankChunk(VstFileStream* stream, VstSamplerPatch* target);
    // True also for a null program (nothing written).
    bool writeProgramChunk(VstFileStream* stream, VstSamplerPatch* program);
    // 1 when the chunk was read; a null program reads nothing and answers 1.
    virtual int32 readProgramChunk(VstFileStream* stream, VstSamplerPatch* program, bool merge);
    bool writeGlobalChunk(VstFileStream* stream);
    bool readGlobalChunk(VstFileStream* stream, bool skip);
    // Whether the last global settings read stopped because the user applied their outputs.
    bool wasStoppedByOutputs() const { return stoppedByOutputs; }
    const char* getProgramNameText() const { return programName; }
    // Asks the host for the file name of the chunk it saves or loads; false when it names none.
    bool askChunkFile(char* out, int32 size);

    // --- fxp and fxb files
    bool saveProgramFile(const VstPath* file, VstSamplerPatch* program);
    bool saveBankFile(const VstPath* file, VstSamplerPatch* const* programs);
    // "korveldef.fxb" in the user's data folder (never inside the installed bundle).
    bool saveDefaultBank();
    // 1 when the default bank was found and loaded: the user's, else the bundle's.
    virtual int32 loadDefaultBank();
    // The default bank the bundle brings; false without a directory.
    virtual bool getDefaultBankPath(VstPath& out);
    // The default bank the user saved: "KorvelPlayer/korveldef.fxb" in the user's data folder,
    // which create makes; false without that folder.
    static bool getUserDefaultBankPath(VstPath& out, bool create);
    // The host's display refresh after a bank file's load and a part's new program; nothing here.
    virtual void displayChanged();
    // The loaders of files that are not audio; false for a file that is not theirs.
    virtual bool loadProgramFile(const VstPath* path, VstSamplerPatch* target, bool addToContent);
    // Only the reading of a program file into target: no busy state, no sample check, with or
    // without an editor.
    bool readProgramFile(const VstPath* path, VstSamplerPatch* target, bool addToContent);
    // With a null target into the sampler's programs; true when the file's chunk was read.
    virtual bool loadBankFile(const VstPath* path, VstSamplerPatch* target);
    // Whether the file is one of the sampler's bank (or program) files with a whole chunk, without
    // changing anything: what a caller checks before it clears what the load would replace.
    bool isReadableFile(const VstPath* path, bool bank);
    // A drum-kit script: one zone per sound into the node (merge adds them to what it holds);
    // false when no zone came in.
    virtual bool importScript(const VstPath* path, VstSamplerPatch* target, bool merge);
    // The zones imported from the script; 0 when it is unreadable or not a kit script.
    int32 importScriptZones(const VstPath* path, VstSamplerPatch* target, bool merge);
    // A REX or RX2 loop into the node.
    // One zone per slice, named after the loop and the slice number; merge adds them to what the
    // node holds. False when the file is no sliced loop or no zone came in.
    virtual bool importRexFile(const VstPath* path, VstSamplerPatch* target, const VstZoneRanges& placement,
                               bool merge);
    // The zones imported from the loop.
    int32 importRexZones(const VstPath* path, VstSamplerPatch* target, const VstZoneRanges& placement, bool merge);
    // Looks for the missing samples of the file just loaded: relative to the remembered file, in
    // folders beside the file, then in the content browser's results (an empty path: only
    // there). Answers the pool's missing-samples flag, set at the end.
    virtual bool searchSamples(const VstPath* file, bool flag, VstProgressDialog* progress);
    // Whether program and bank files and chunk records with this identifier are the sampler's,
    // and whether a bank chunk's magic is one the sampler reads.
    virtual bool isPluginID(int32 id) const;
    virtual bool isCompatibleID(int32 id) const;

    // --- parameters: 0..127 global, then 237 zone parameters for each of the 16 parts
    static constexpr int32 kGlobalParameterCount = 128;
    static constexpr int32 kZoneParameterCount = 237;
    static constexpr int32 kParameterCount = kGlobalParameterCount + kPartCount * kZoneParameterCount;
    static constexpr int32 kQuickControlId = 10000;
    static constexpr int32 kQuickControlCount = 8;
    float getParameter(VstInt32 index) override;
    void setParameter(VstInt32 index, float value) override;
    // Only reports the change to the host: every caller applies the value itself.
    void setParameterAutomated(VstInt32 index, float value) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    bool getParameterProperties(VstInt32 index, VstParameterProperties* properties) override { return false; }
    VstInt32 canDo(char* text) override;
    VstInt32 getMidiProgramName(VstInt32 channel, MidiProgramName* name) override;
    VstInt32 getCurrentMidiProgram(VstInt32 channel, MidiProgramName* current) override;
    VstInt32 getMidiProgramCategory(VstInt32 channel, MidiProgramCategory* category) override { return 0; }
    bool midiProgramsChanged(VstInt32 channel) override;
    bool getMidiKeyName(VstInt32 channel, MidiKeyName* keyName) override;
    // Hz shown for the master tune while above 0.
    float getTuningReference() const { return tuningReference; }
    void setTuningReference(float hz) { tuningReference = hz; }
    virtual void setParameterEditing(int32 index, bool begin);
    // A quick control (10000..10007) of the part's program; 1 when it reached a target, else 0.
    virtual int32 setControllerParameter(int32 channel, int32 id, float value, bool immediate);

    // --- zone-parameter editing (zone parameters 0..256)
    // On the current program's edited zones, relative while an edit runs; needs a current zone.
    virtual void setSampleParameter(int32 z, float value, bool noAutomation);
    virtual float getSampleParameter(int32 z) const;
    // Every zone of the patch and its folders, whatever is selected.
    virtual void setPatchParameter(VstSamplerPatch* patch, int32 z, float value, bool relative);
    // Absolute, on every zone of the part's program.
    virtual void setChannelSampleParameter(int32 part, int32 z, float value, bool relative);
    // The starting values of a relative edit of z; a null patch stands for the current program.
    virtual void captureParameterBase(int32 z, VstSamplerPatch* patch);
    virtual void applyZoneParameter(VstSamplerPatch* patch, int32 z, float x);
    virtual void setOneShot(VstSamplerPatch* patch, bool on);
    // kind 0 and 1 copy into the first or second envelope, 2 and 3 copy only the curves.
    virtual void copyEnvelopeToSelection(const MultiPointEnvelope* envelope, int32 kind);
    // The modulation rows, controllers and their values of source.
    virtual void copyModulationToSelection(const VstSample* source);
    // Crossfade slot index takes a copy of curve and value as its table switch (above 0: on).
    virtual void copyCrossfadeToSelection(const XFadeEnvelope* curve, int32 index, int32 value);
    double getParameterBase() const { return parameterBase; }

    // --- outputs
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override { return false; }
    // The unit's component version, 3.3.2.
    plat::ComponentResult Version() override { return kComponentVersion; }
    // Two channel configurations: no inputs with 16 outputs, and with 2.
    uint32 SupportedNumChannels(const plat::AUChannelInfo** outInfo) override;
    // No input channels; at most 16 output channels.
    bool ValidFormat(plat::AudioUnitScope scope, plat::AudioUnitElement element,
                     const plat::AudioStreamBasicDescription& format) override;
    // -10868 for a format ValidFormat refuses.
    plat::ComponentResult ChangeStreamFormat(plat::AudioUnitScope scope, plat::AudioUnitElement element,
                                             const plat::AudioStreamBasicDescription& oldFormat,
                                             const plat::AudioStreamBasicDescription& newFormat) override;
    int32 getOutputChannelFlagCount() const { return outputFlagCount; }
    // One byte per bus (stereo, mono, 5.1), all on after each configuration.
    bool isOutputBusEnabled(int32 bus) const;
    void setOutputBusEnabled(int32 bus, bool on);

    // --- the hand-over to the audio thread
    // Main thread: the work runs at the next block boundary, or here once no audio call has come
    // for a few blocks (see VsBlockBoundary); it allocates nothing, takes no lock, does not wait.
    template <class F> void runAtBlockBoundary(const F& work) {
        struct Work : VsBlockBoundary::Job {
            const F& f;
            explicit Work(const F& g) : f(g) {}
            void run() override { f(); }
        } job(work);
        runJobAtBlockBoundary(job);
    }
    // Main thread: each target node takes the content of its built node (read aside, outside the
    // tree) at a block boundary; the built nodes are released with the content they got back. The
    // voices that play the targets' zones stop there, the parts that play the targets find no
    // zones until they are bound again after it, and the samples of what will play are loaded
    // before. Nothing the audio side may still read is freed until the boundary has passed.
    void replaceContent(VstSamplerPatch* const* targets, VstSamplerPatch* const* built, int32 count);
    void queueNote(int32 channel, int32 key, int32 velocity, bool on) {
        keyQueue.queueNote(channel, key, velocity, on);
    }
    void queueController(int32 channel, int32 controller, int32 value) {
        keyQueue.queueController(channel, controller, value);
    }
    void requestPedal(int32 channel, int32 pedal, bool down) { keyQueue.requestPedal(channel, pedal, down); }
    // At the start of every block, before the voicer renders: the pedal request, then the queue.
    void applyEngineRequests(Voicer& voicer) { keyQueue.apply(voicer); }
    VsKeyQueue& getKeyQueue() { return keyQueue; }
    // The process timer's peak load, reset to 0; 0 without a timer.
    double takePerformancePeak();
    // Owned from now on; null removes it.
    void setProcessTimer(ProcessTimer* timer);

    // --- the preview player (main thread); it mixes into outputs 0 and 1
    void stopPreview();
    // Stops without freeing the playing buffer, then frees the editing buffer.
    void releasePreviewBuffer();
    // A new editing buffer of frames stereo frames for the caller to fill; null when none.
    float* allocatePreviewBuffer(int32 frames);
    // Plays the editing buffer; nothing without one.
    void playPreviewBuffer(int32 channels, int32 startFrame, int32 loopStart, int32 loopEnd);
    // 1 when it plays a copy of the samples times gain.
    int32 previewSamples(const float* samples, int32 channels, int32 loopStart, int32 loopEnd, int32 frames, float gain,
                         bool loop);
    // 1 when it plays the first seconds of the zone's sample.
    int32 previewZone(VstSample* zone, float gain, bool loop);
    bool isPreviewPlaying() const { return preview.playing.load(std::memory_order_acquire) != nullptr; }
    int32 getPreviewPosition() const { return preview.position.load(std::memory_order_acquire); }

private:
    void runJobAtBlockBoundary(VsBlockBoundary::Job& job);
    // setPartProgram; a MIDI program change keeps the notes the part sounds (resetVoices false).
    bool bindPartProgram(int32 part, int32 slot, bool force, bool selectAll, bool resetVoices);
    // The two halves of loadPartSamples: what will play loads before the parts are bound to it,
    // what no longer plays releases after, once no voice sounds it.
    void loadPlayedSamples();
    void releaseUnplayedSamples();
    bool isPlayedByPart(const VstSamplerPatch* program) const;
    // Programs no part plays whose voices sounded at the last look: released once silent.
    VstSamplerPatch* fading[kProgramCount] = {};
    int32 fadingCount = 0;
    // The voicer's count of ended voices when they were looked at.
    uint32 fadingEnds = 0;
    struct PreviewPlayer {
        std::atomic<float*> playing{nullptr};
        float* editing = nullptr;
        int32 editingFrames = 0;
        // Whether stopping the playing buffer frees it (it is not the editing buffer).
        bool owned = false;
        std::atomic<int32> position{0};
        int32 length = 0;
        int32 loopStart = 0;
        int32 loopEnd = 0;
        int32 channels = 1;
        bool loop = false;
        // Odd while the audio thread mixes.
        std::atomic<uint32> mixEpoch{0};
    };
    // Clears the playing pointer and waits until no block mixes from it; answers the buffer that
    // played (null when none) and whether it may be freed.
    float* takePlayingPreview(bool& owned);
    void freeEditingBuffer();
    void startPreview(float* buffer, bool owned, int32 channels, int32 frames, int32 startFrame, int32 loopStart,
                      int32 loopEnd, bool loop);
    void mixPreview(float** outputs, int32 frames);
    // A program node outside the tree, beside the slots, for content read aside.
    VstSamplerPatch* newProgramAside(const char* name);
    // Whether the node's program will play: a part plays it or it is kept loaded.
    bool willPlay(VstSamplerPatch* node);
    // Audio thread: the MIDI events of calls the block boundary kept out, then forgotten.
    void replayDeferredEvents();
    void deferEvents(const VstEvents* events);
    void tellEditor(int32 what);
    void resetParts();
    void zoneParameterApplied(VstSample* zone, int32 z);
    void rebuildOutputFlags();
    // At most 63 characters of the text become the name shown to the host.
    void copyProgramName(const char* text);
    // The file's name before its last '.'; with fxOnly only when the extension starts with 'f' or
    // 'F'. False when nothing was taken.
    static bool getBankFileName(const VstPath& file, char* out, bool fxOnly);
    // The bank file's header up to its chunk; false (nothing changed) when it is not ours.
    bool readFileHeader(VstFileStream& stream, bool bank);

    VstSamplerPatch* root = nullptr;
    VstSamplerPatch* programSlots[kProgramCount] = {};
    VstSamplerPatch* currentProgram = nullptr;
    VstSamplesPool* pool = nullptr;
    VsVoiceGroupPool* voiceGroupPool = nullptr;
    MultiPointEnvelope* scratchEnvelope = nullptr;
    VstMemoryStream* chunkStream = nullptr;
    PlugSettings* settings = nullptr;
    VstPath* rememberedFile = nullptr;
    char* partNameBuffers[kPartCount] = {};
    std::atomic<int8> receivedControllers[kPartCount][kControllerCount] = {};
    VstSample* currentSample = nullptr;
    VstSample* defaultZone = nullptr;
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
    int32 announcedPart = -1;
    int32 processLevel = 0;
    double keyTuning[kKeyCount] = {};
    char programName[kNameSize] = {};
    bool firstOpen = true;
    bool programsChanged = false;
    bool bypass = false;
    bool copyInProgress = false;
    VsKeyQueue keyQueue;
    PreviewPlayer preview;
    ProcessTimer* processTimer = nullptr;
    float tuningReference = 0.0f;
    // The parameter being reported to an Audio Unit host, -1 when none.
    int32 automationGuard = -1;
    double parameterBase = 0.0;
    int32 outputFlagCount = 0;
    bool stoppedByOutputs = false;
    // While the default bank loads: its output counts are taken without asking.
    bool loadingDefaultBank = false;
    uint8 outputBusEnabled[kMaxOutputChannels] = {};
    VsBlockBoundary boundary;
    // MIDI events that came while the main thread held the engine (audio thread), laid out as a
    // host's event list.
    static constexpr int32 kDeferredEvents = 256;
    struct DeferredEvents {
        VstInt32 numEvents = 0;
        VstIntPtr reserved = 0;
        VstEvent* events[kDeferredEvents] = {};
        VstMidiEvent midi[kDeferredEvents] = {};
    };
    DeferredEvents deferred;
};
