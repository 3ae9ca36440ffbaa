/*
 * Runs the sampler as a plug-in: builds and tears down the engine, binds parts to program slots,
 * and carries host events and audio blocks to the voices. The main thread changes programs, zones
 * and streams, while the audio thread renders; they meet at the block boundary, where a job runs
 * with no block or event call in progress. The preview player has its own handshake through an
 * atomic pointer and an epoch counter. New content has its streams opened first, is then bound to
 * a part, and only afterwards are streams that are no longer needed closed. The engine exists from
 * open to destruction, so much of the code checks for null voices, pool or root.
 */
#include "sampler/plugin/VstSampler.h"

#include "framework/foundation/FDefaultPool.h"
#include "platform/PlatFolders.h"
#include "sampler/dsp/CountedMemory.h"
#include "sampler/dsp/LfoTables.h"
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/VsVoiceGroupPool.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/AudioFile.h"
#include "sampler/files/PlugSettings.h"
#include "sampler/files/ProcessTimer.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/AEffEditor.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/PluginGUIEditor.h"
#include "sampler/plugin/VstMemoryStream.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr VstInt32 kUniqueID = plat::vstFourCC("VsS0");
constexpr int32 kMaxNameLength = VstSampler::kNameSize - 1;

// A null source gives an empty name. strncpy leaves no terminator when the source fills the limit,
// so the last byte is set by hand; longer names are cut there.
void copyName(char* to, const char* from) {
    std::strncpy(to, from ? from : "", size_t(kMaxNameLength));
    to[kMaxNameLength] = 0;
}

// Takes the pointer by reference and leaves it null, so a second call on the same member does
// nothing. For counted objects only; plain ones are deleted where they are held.
template <class T> void releaseObject(T*& object) {
    if (object) object->release();
    object = nullptr;
}

// An effect chain feeds the global sends when it is active or any of its bus sends is up.
bool chainUsesSends(const VsEffectSlots* chain) {
    return chain && (chain->isAnyActive() || chain->isAnySend());
}

// A child folder counts as content even when it holds no zones itself, so a program with just an
// empty folder is treated as used.
bool hasContent(const VstSamplerPatch* program) {
    return program && (program->getZoneCount() > 0 || program->getChildCount() > 0);
}

} // namespace

// Only the identity, tempo and outputs are set here; the engine is built by open. The counts 4, 4,
// 0 give 4 + 2 * 4 = 12 output channels.
VstSampler::VstSampler(PlugInHostContext host, VstInt32 numPrograms, VstInt32 numParams)
    : PlugInHostBase(host, numPrograms, numParams) {
    rememberedFile = new VstPath(nullptr);
    copyName(programName, kEffectName);
    resetParts();
    if (host) {
        isSynth();
        canProcessReplacing();
        programsAreChunks(false);
        setUniqueID(kUniqueID);
    }
    ownTempo = 120.0f;
    tempoOverride = false;
    setNumInputs(0);
    setOutputCounts(4, 4, 0);
}

VstSampler::~VstSampler() {
    // The editor goes first: it may still reach into the engine.
    if (auto* attached = getEditor()) {
        setEditor(nullptr);
        delete attached;
    }
    editor = nullptr;
    // Settings, the remembered file and the timer outlive an engine rebuild, so destroyEngine
    // leaves them alone and they go here, after it.
    destroyEngine();
    delete settings;
    settings = nullptr;
    releaseObject(rememberedFile);
    delete processTimer;
}

void VstSampler::resetParts() {
    // Part i plays slot i, at full volume, centred, on its default output.
    for (int32 p = 0; p < kPartCount; p++) {
        partProgram[p] = p;
        partVolume[p] = 1.0f;
        partPan[p] = 0.5f;
        partOutput[p] = -1;
        partReportedProgram[p] = -1;
    }
}

// --- life cycle

void VstSampler::open() {
    setupOutputs();
    initSampler();
    firstOpen = false;
}

// Settings come before the engine, and the final suspend leaves the new voices stopped until the
// host resumes the plug-in. The result is 1 in every case.
int32 VstSampler::initSampler() {
    initSettings();
    createEngine();
    suspend();
    return 1;
}

// Makes the settings once; a later open finds them and returns false, so they are kept across
// engine rebuilds.
bool VstSampler::initSettings() {
    if (settings) return false;
    // The section is named after the bundle the module lies in ("<name>.vst/Contents/").
    std::string name = kEffectName;
    if (const char* directory = static_cast<const char*>(getDirectory())) {
        std::string bundle = plat::withoutTrailingSlashes(directory);
        // For "/Plug/Name.vst/Contents" this leaves "/Plug/Name.vst", the next line takes
        // "Name.vst", and the last cut gives "Name". Without a slash the bundle becomes empty, so
        // the default name stays; a base without a dot is kept whole.
        bundle = bundle.substr(0, bundle.find_last_of('/') == std::string::npos ? 0 : bundle.find_last_of('/'));
        std::string base = bundle.substr(bundle.find_last_of('/') + 1);
        base = base.substr(0, base.find_last_of('.'));
        if (!base.empty()) name = base;
    }
    settings = new PlugSettings(name.c_str());
    return true;
}

// Builds in order of need: the root before the pool that takes it, the programs before the parts
// that play them, and the voices near the end. The closing refresh binds the parts, which needs
// all of these in place.
void VstSampler::createEngine() {
    // A second open builds a fresh engine; the old one goes first so that none leaks.
    if (root) destroyEngine();
    relativeEditEnabled = false;
    receiveMidiController = true;
    midiLearn = false;
    editSelectedZonesOnly = true;
    relativeEditActive = editBeginPending = false;
    // Both flags must be down before the refresh at the end: while bulkLoad is set, neither
    // loading nor releasing of samples does anything, and loading makes patchChanged return at
    // once.
    loading = bulkLoad = false;
    fullQualityExport = true;
    optionFlags[0] = true;
    optionFlags[1] = optionFlags[4] = optionFlags[5] = false;
    programsChanged = false;
    sendEffectsUsed = partEffectsUsed = insertEffectsUsed = false;
    volumeSensitivity = 0.0f;
    masterVolume = 1.0;
    VstSampleParameters::noteEdit();
    hasHostTime = false;
    keyQueue.clear();

    programsAreChunks(true);
    buildLfoTables();
    registerBuiltInEffects();
    currentProgram = nullptr;
    currentSample = nullptr;
    currentEditPart = 0;
    announcedPart = -1;

    voiceGroupPool = new VsVoiceGroupPool;
    scratchEnvelope = new MultiPointEnvelope(32);
    root = new VstSamplerPatch(this, nullptr, "ROOT PATCH");
    pool = new VstSamplesPool(root, this);
    pool->setSampleRate(sampleRate);
    pool->setBlockSize(blockSize);
    clipboard = new VstSamplerClipboard(this);
    for (int32 i = 0; i < kProgramCount; i++) {
        VstSamplerPatch* program = root->addFolder();
        // When the root can give no further folder the loop ends early and the remaining slots
        // stay null. Code that walks programSlots therefore tests each entry.
        if (!program) break;
        program->setParent(root);
        program->setRoot(root);
        char name[32];
        // Names count from 1 while slots count from 0, so slot 0 is called "Program 1".
        std::snprintf(name, sizeof name, "Program %d", int(i + 1));
        program->setName(name);
        programSlots[i] = program;
    }
    currentProgram = programSlots[0];

    // The zone comes from the pool and goes back to it in destroyEngine, which must happen while
    // the pool still exists.
    defaultZone = pool->createSample(nullptr);
    partsCount = kPartCount;
    globalSendEffects = new VsEffectSlots(kSendSlots, 0);
    // The chain starts its slot outputs unset; the global sends play into output 0.
    for (int32 slot = 0; slot < globalSendEffects->getSlotCount(); slot++)
        globalSendEffects->setSlotOutput(slot, 0);
    globalSendEffects->setSampleRateAndBlockSize(sampleRate, blockSize);

    resetParts();

    voices = new VstSamplerVoices(this, kEngineVoiceCount);
    // A VST host calls idle, which binds MIDI program changes; an Audio Unit's comes with an editor.
    if (!isAudioUnit()) voices->programChangesBound(0);
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        int32 curve = 3;
        defaults->getInt("General", "Midi Volume Curve", curve);
        voices->setVolumeCurve(curve);
        int32 ignore = 0;
        defaults->getInt("General", "Ignore Midi Program Change", ignore);
        voices->ignoreProgramChange = ignore != 0;
    }
    // Forces a binding of each part to the program in its slot, since new voices have been given
    // none so far.
    refreshAllParts();
}

void VstSampler::destroyEngine() {
    // The voices hold zone references and readers of the zones' streams.
    delete voices;
    voices = nullptr;
    currentSample = nullptr;
    currentProgram = nullptr;
    // The default zone is handed back before the pool is released further down; the other way
    // round there would be no pool to take it.
    if (pool && defaultZone) pool->releaseSample(defaultZone);
    defaultZone = nullptr;
    // The preview must stop before the editing buffer is freed, because the audio thread may be
    // mixing from that very buffer.
    stopPreview();
    freeEditingBuffer();
    delete clipboard;
    clipboard = nullptr;
    delete scratchEnvelope;
    scratchEnvelope = nullptr;
    releaseObject(root);
    // The slots hold plain pointers to the root's programs and own none of them, so they are
    // cleared without a release once the root has gone.
    std::fill(std::begin(programSlots), std::end(programSlots), nullptr);
    releaseObject(pool);
    releaseObject(voiceGroupPool);
    delete globalSendEffects;
    globalSendEffects = nullptr;
    setChunkStream(nullptr);
    for (char*& buffer : partNameBuffers) {
        delete[] buffer;
        buffer = nullptr;
    }
}

// Voices stop before the stream requests are waited for and reset, so that no sounding voice loses
// its requests midway.
void VstSampler::suspend() {
    if (voices) voices->stopAllVoices();
    tellEditor(IVsEditor::kKeyDisplayCleared);
    if (pool) {
        pool->waitForStreamer(100);
        pool->resetStreamRequests();
    }
}

// Brings the engine to a silent start: voices stop first, then their group nodes, stream requests
// and engine state are reset, and keys queued before the resume are dropped so that they do not
// sound in the first block.
void VstSampler::resume() {
    PlugInHostBase::resume();
    // MIDI program changes are applied at idle, whether or not the editor is open: a VST host is
    // asked for its idle call; an Audio Unit host has none, and the toolkit's idle step runs it.
    if (!isAudioUnit()) needIdle();
    if (voices) voices->stopAllVoices();
    if (voiceGroupPool) voiceGroupPool->resetNodes();
    if (pool) pool->resetStreamRequests();
    if (voices) voices->resetEngine();
    keyQueue.clear();
    setEffectsSampleRate(getRenderRate());
    tellEditor(IVsEditor::kKeyDisplayCleared);
}

void VstSampler::setSampleRate(float rate) {
    // Written as a negation so that a NaN fails too; infinity needs the second test. A rejected
    // rate leaves the engine as it was.
    if (!(rate > 0.0f) || !std::isfinite(rate)) return;
    // The base call comes first, as the lines after it pass on the sampleRate member and not the
    // argument.
    PlugInHostBase::setSampleRate(rate);
    if (processTimer) processTimer->sampleRate = sampleRate;
    if (voices) voices->setSampleRateAndBlockSize(sampleRate, blockSize);
    if (pool) pool->setSampleRate(sampleRate);
    setEffectsSampleRate(sampleRate);
}

void VstSampler::setBlockSize(VstInt32 size) {
    // A size outside 1 to kMaxBlockSize is ignored and the previous one stays in force everywhere.
    if (size < 1 || size > kMaxBlockSize) return;
    PlugInHostBase::setBlockSize(size);
    if (voices) voices->setSampleRateAndBlockSize(sampleRate, blockSize);
    if (pool) pool->setBlockSize(blockSize);
    setEffectsSampleRate(sampleRate);
}

// --- identity

void VstSampler::setProgram(VstInt32 program) {
    curProgram = program;
    programsChanged = true;
}

void VstSampler::setProgramName(char* name) {
    copyName(programName, name);
    programsChanged = true;
}

void VstSampler::getProgramName(char* name) {
    // Only the text and its terminator: hosts size the buffer for the names they expect.
    if (name) std::memcpy(name, programName, std::strlen(programName) + 1);
}

bool VstSampler::setBypass(bool onOff) {
    bypass = onOff;
    return false;
}

bool VstSampler::getEffectName(char* name) {
    // Hosts give 32 bytes here; the name and its zeros fill 16.
    if (!name) return false;
    std::memset(name, 0, 16);
    // Copies no terminator: the cleared bytes supply it, so kEffectName must stay below 16
    // characters.
    std::memcpy(name, kEffectName, std::strlen(kEffectName));
    return true;
}

bool VstSampler::getProductString(char* text) {
    return getEffectName(text);
}

bool VstSampler::getVendorString(char* text) {
    if (!text) return false;
    std::strcpy(text, kVendorName);
    return true;
}

void* VstSampler::getDirectory() {
    // One buffer serves all instances and is rewritten by each call, so callers neither free it
    // nor keep it as a private copy.
    static char directory[VstPath::kBufferSize];
    std::string folder = plat::getBaseFolder(plat::kContentsFolder);
    // The two extra bytes are for a slash that may be added and for the terminator. A folder too
    // long for the buffer gives null, not a cut path.
    if (folder.empty() || folder.size() + 2 > sizeof directory) return nullptr;
    if (folder.back() != '/') folder += '/';
    std::memcpy(directory, folder.c_str(), folder.size() + 1);
    return directory;
}

bool VstSampler::beginEdit(VstInt32 index) {
    editBeginPending = true;
    return PlugInHostBase::beginEdit(index);
}

bool VstSampler::endEdit(VstInt32 index) {
    editBeginPending = false;
    relativeEditActive = false;
    return PlugInHostBase::endEdit(index);
}

VstInt32 VstSampler::beginLoadProgram(VstPatchChunkInfo* info) {
    if (!info) return 0;
    // 1 accepts the data and -1 refuses it; the 0 above, for a missing record, makes no statement
    // either way.
    return isPluginID(info->pluginUniqueID) ? 1 : -1;
}

bool VstSampler::hasProgramChanged() {
    // Reading takes the flag down, so one change, or several in a row, is reported to just one
    // caller.
    const bool changed = programsChanged;
    programsChanged = false;
    return changed;
}

double VstSampler::getKeyTuning(int32 key) const {
    return key >= 0 && key < kKeyCount ? keyTuning[key] : 0.0;
}

double VstSampler::getRenderRateFactor() const {
    return voices ? voices->renderRate.load() : 1.0;
}

void VstSampler::setRenderRateFactor(double factor) {
    if (voices) voices->setQuality(factor);
}

int32 VstSampler::getInterpolation() const {
    return voices ? voices->getRequestedInterpolation() : 1;
}

void VstSampler::setInterpolation(int32 quality) {
    if (voices) voices->setInterpolation(quality);
}

// The rate at which the engine renders, which differs from the host's when a factor is set: 44100
// with a factor of 2 gives 88200.
double VstSampler::getRenderRate() const {
    return double(sampleRate) * getRenderRateFactor();
}

double VstSampler::takePerformancePeak() {
    if (!processTimer) return 0.0;
    // The peak restarts at 0 with each reading, so a caller gets the highest load since the
    // previous reading. A second reader would take values from the first.
    const double peak = processTimer->peakLoad;
    processTimer->peakLoad = 0.0;
    return peak;
}

// Takes ownership of the timer and deletes the former one; null removes it. The early return
// matters: setting the same timer again would otherwise delete it and keep a dead pointer.
void VstSampler::setProcessTimer(ProcessTimer* timer) {
    if (timer == processTimer) return;
    delete processTimer;
    processTimer = timer;
    if (processTimer) processTimer->sampleRate = sampleRate;
}

void VstSampler::deselectAllPrograms() {
    for (int32 slot = 0; slot < kProgramCount; ++slot)
        if (VstSamplerPatch* program = getProgram(slot)) {
            program->deselectAll();
            program->setSelected(false);
        }
}

// Null for a number outside the table. bindPartProgram stores slot numbers unchecked, so looking
// them up through here is what makes a part with a bad number simply play nothing.
VstSamplerPatch* VstSampler::getProgram(int32 slot) const {
    return slot >= 0 && slot < kProgramCount ? programSlots[slot] : nullptr;
}

// With 0 the result is a count of channels, with 1, 2 or 6 a count of outputs of that width. With
// 4 mono, 4 stereo and no surround outputs, 0 gives 12 and 2 gives 4.
int32 VstSampler::getOutputCount(int32 channelsPerOutput) const {
    switch (channelsPerOutput) {
    case 0:
        return monoOutputs + 2 * stereoOutputs + 6 * surroundOutputs;
    case 1:
        return monoOutputs;
    case 2:
        return stereoOutputs;
    case 6:
        return surroundOutputs;
    default:
        return 0;
    }
}

void VstSampler::setOutputCounts(int32 mono, int32 stereo, int32 surround) {
    monoOutputs = mono;
    stereoOutputs = stereo;
    surroundOutputs = surround;
    // The total is computed from the three fields, so they are set first. The voices get the same
    // total, which process compares with the host's output count before it renders.
    setNumOutputs(getOutputCount(0));
    if (voices) voices->setOutputChannelCount(getOutputCount(0));
    rebuildOutputFlags();
}

bool VstSampler::isOutputMono(int32 channel) const {
    return channel >= 0 && channel < kMaxOutputChannels && outputMono[channel] != 0;
}

void VstSampler::setOutputMono(int32 channel, bool mono) {
    if (channel >= 0 && channel < kMaxOutputChannels) outputMono[channel] = mono ? 1 : 0;
}

double VstSampler::getTempo(double* position) const {
    // The host's tempo counts only when it gave time info, no override is set and the tempo is
    // above 0. Otherwise the own tempo applies and the position is 0, not the host's last one.
    if (hasHostTime && !tempoOverride && hostTime.tempo > 0.0) {
        if (position) *position = hostTime.ppqPos;
        return hostTime.tempo;
    }
    if (position) *position = 0.0;
    return ownTempo;
}

void VstSampler::setHostTimeInfo(const VstTimeInfo* info) {
    hasHostTime = info != nullptr;
    // The record is copied, so the host's pointer need not outlive the call. A null info clears
    // only the flag; the old values stay but getTempo no longer reads them.
    if (info) hostTime = *info;
}

void VstSampler::tellEditor(int32 what) {
    if (IVsEditor* e = getSamplerEditor()) e->samplerChanged(what);
}

// --- audio

VstInt32 VstSampler::processEvents(VstEvents* events) {
    // The call object holds the boundary until the function returns, so a job from the main thread
    // cannot run amid the events. If the boundary does not admit the call, the events are kept for
    // later instead of waiting.
    VsBlockBoundary::Call call(boundary);
    if (!call) {
        deferEvents(events);
        return 1;
    }
    AFileStreamer* streamer = pool ? pool->getStreamer() : nullptr;
    if (streamer) streamer->setInCallback(true);
    // The time info is fetched before any event is handled, so notes started here see the current
    // tempo. A null answer switches to the own tempo.
    setHostTimeInfo(getTimeInfo(kVstTempoValid));
    // Events held back earlier go first, which keeps note-ons and note-offs in the order in which
    // they arrived.
    replayDeferredEvents();
    if (voices && events && events->numEvents > 0) voices->processEvents(events);
    if (streamer) streamer->setInCallback(false);
    return 1;
}

// Copies MIDI events into storage of the sampler, as the host's records are good only for the
// duration of its call. Other event types are skipped, and once kDeferredEvents are held further
// ones are dropped; nothing is allocated on the audio thread.
void VstSampler::deferEvents(const VstEvents* events) {
    if (!events) return;
    for (int32 i = 0; i < events->numEvents && deferred.numEvents < kDeferredEvents; i++) {
        const VstEvent* event = events->events[i];
        // The whole VstMidiEvent is copied below, so a record that declares a smaller size must
        // not pass.
        if (!event || event->type != kVstMidiType || event->byteSize < VstInt32(sizeof(VstMidiEvent))) continue;
        VstMidiEvent& copy = deferred.midi[deferred.numEvents];
        copy = *reinterpret_cast<const VstMidiEvent*>(event);
        // The block the offset belonged to is over by the time of the replay, so the event moves
        // to the first frame.
        copy.deltaFrames = 0;
        deferred.events[deferred.numEvents++] = reinterpret_cast<VstEvent*>(&copy);
    }
}

void VstSampler::replayDeferredEvents() {
    if (deferred.numEvents == 0) return;
    // The store is read as a VstEvents, so its leading fields must keep that layout: the count,
    // the reserved field, then the pointers. The count is cleared even without voices, which drops
    // the events.
    if (voices) voices->processEvents(reinterpret_cast<VstEvents*>(&deferred));
    deferred.numEvents = 0;
}

// Returns only when the job is done: callers pass lambdas that capture their locals by reference
// and use the results right after.
void VstSampler::runJobAtBlockBoundary(VsBlockBoundary::Job& job) {
    // A host that renders long blocks comes back later than the usual wait.
    const double blockMilliseconds = sampleRate > 0.0f ? 1000.0 * double(blockSize) / double(sampleRate) : 0.0;
    // Allows two blocks plus a millisecond, or the usual wait if that is longer. 512 frames at
    // 44100 take 11.6 ms, giving 23 + 1 = 24; 48000 frames at 48000 give 2001.
    const int32 stall = std::max(VsBlockBoundary::kStallMilliseconds, int32(2.0 * blockMilliseconds) + 1);
    boundary.runAtBoundary(job, stall);
}

// Makes a program node with the root as its parent but puts it in no slot, so parts cannot reach
// it while it is being filled. The caller owns it until replaceContent takes it over.
VstSamplerPatch* VstSampler::newProgramAside(const char* name) {
    auto* node = new VstSamplerPatch(this, root, name);
    node->setRoot(root);
    return node;
}

// Any node within a program will do, as the question is put to the program above it. An
// always-preload program counts even when no part is bound to it.
bool VstSampler::willPlay(VstSamplerPatch* node) {
    VstSamplerPatch* program = node ? node->getProgram() : nullptr;
    if (!program) return false;
    for (int32 p = 0; p < kPartCount; p++) {
        if (getProgram(partProgram[p]) == program) return true;
    }
    return program->isAlwaysPreload();
}

namespace {

void rebindUserParametersBelow(VstSamplerPatch* node) {
    node->rebindUserParameters();
    for (int32 c = 0; c < node->getChildCount(); c++)
        rebindUserParametersBelow(node->getChild(c));
}

} // namespace

// Swaps the content of each target with that of its built node and keeps the target nodes
// themselves, so slots and part bindings stay valid. The built nodes are consumed: each is
// released here together with the old content it received.
void VstSampler::replaceContent(VstSamplerPatch* const* targets, VstSamplerPatch* const* built, int32 count) {
    if (count <= 0) return;
    // The audio side finds the new zones only once their streams are open.
    for (int32 i = 0; i < count; i++) {
        if (willPlay(targets[i]) || built[i]->isAlwaysPreload()) built[i]->loadSamples(false, false);
    }
    // Checks both directions, because a target may be a folder inside the played program or a node
    // above it; either way the program's zones change.
    auto affected = [&](VstSamplerPatch* program) {
        for (int32 i = 0; program && i < count; i++) {
            if (isPatchInside(targets[i], program) || isPatchInside(program, targets[i])) return true;
        }
        return false;
    };
    bool rebind[kPartCount] = {};
    for (int32 p = 0; voices && p < kPartCount; p++) {
        rebind[p] = affected(voices->getChannelProgram(p));
        // Key maps lead to the old zones, so the affected parts lose theirs before the swap and
        // get new ones at the end. Other parts keep theirs and play on.
        if (rebind[p]) voices->releaseChannelKeyMaps(p);
    }
    // Stopping and swapping share one job. As two jobs, a block between them could start a voice
    // on zones that are about to be removed.
    runAtBlockBoundary([&] {
        if (voices) voices->stopVoicesIn(targets, count);
        for (int32 i = 0; i < count; i++)
            targets[i]->swapContent(*built[i]);
    });
    // The old content now hangs on the built nodes; nothing here may point into it once it goes.
    for (int32 i = 0; i < count; i++) {
        VstSamplerPatch* old = built[i];
        if (currentProgram && isPatchInside(currentProgram, old)) currentProgram = targets[i];
        if (currentSample && isZoneInPatch(currentSample, old)) currentSample = nullptr;
        rebindUserParametersBelow(targets[i]);
        old->release();
    }
    for (int32 p = 0; voices && p < kPartCount; p++) {
        // The part keeps the same program, so the binding must be forced to build its key maps
        // again. It comes after the old content has been released.
        if (rebind[p]) voices->setChannelProgram(p, voices->getChannelProgram(p), true);
    }
}

// The process call adds to what is in the buffers, so they are cleared first. If it returns early,
// for instance while a job holds the boundary, the host gets silence for this block.
void VstSampler::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (!outputs || sampleFrames <= 0) return;
    for (VstInt32 c = 0; c < getNumOutputs(); c++) {
        if (outputs[c]) std::fill(outputs[c], outputs[c] + sampleFrames, 0.0f);
    }
    process(inputs, outputs, sampleFrames);
}

void VstSampler::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    VsBlockBoundary::Call call(boundary);
    if (!call || !voices || !outputs || sampleFrames <= 0) return;
    replayDeferredEvents();
    AFileStreamer* streamer = pool ? pool->getStreamer() : nullptr;
    voices->processLevel = processLevel;
    // Only a real-time block marks the streamer as being in the callback; an offline render leaves
    // the mark down.
    const bool realTime = processLevel != kProcessLevelOffline;
    if (realTime && streamer) streamer->setInCallback(true);
    // Both tallies start anew for the block, and their totals go to the atomics after the render,
    // so other threads read finished numbers and not a count in progress.
    voices->blockParts = 0;
    voices->blockRenders = 0;
    if (getNumOutputs() >= 2 && outputs[0] && outputs[1]) mixPreview(outputs, sampleFrames);
    // The pedal request, then the queued keys, all at the block's first frame.
    keyQueue.apply(*voices);
    // The voicer writes as many channels as it was built for; a host record that lists fewer gets
    // nothing rather than writes past its pointers.
    if (getNumOutputs() >= voices->outputChannels) voices->process(inputs, outputs, sampleFrames);
    activeParts.store(voices->blockParts, std::memory_order_relaxed);
    renderedVoices.store(voices->blockRenders, std::memory_order_relaxed);
    if (realTime && streamer) streamer->setInCallback(false);
}

void VstSampler::mixPreview(float** outputs, int32 frames) {
    PreviewPlayer& p = preview;
    // Odd from here to the end of the mix: a stop waits for it before it frees the buffer.
    p.mixEpoch.fetch_add(1, std::memory_order_seq_cst);
    const float* buffer = p.playing.load(std::memory_order_seq_cst);
    if (buffer) {
        int32 position = p.position.load(std::memory_order_relaxed);
        if (p.loop && position >= p.loopEnd) position = p.loopStart;
        // A one-shot preview that has run past its end mixes nothing more but stays loaded until
        // it is stopped or replaced.
        if (position >= 0 && position < p.length) {
            for (int32 i = 0; i < frames; i++) {
                // Checked for each frame, so that a stop in mid-block ends the mix within a frame
                // and the waiting thread is not held for the rest of the block.
                if (p.playing.load(std::memory_order_seq_cst) != buffer) break;
                // The loop end is exclusive: with a loop from 100 to 300, frame 299 is followed by
                // frame 100.
                if (p.loop && position >= p.loopEnd) position = p.loopStart;
                // Tested again inside the loop because loop points may reach past the buffer. Such
                // frames stay silent while the position moves on to the loop end.
                if (position >= 0 && position < p.length) {
                    if (p.channels == 2) {
                        outputs[0][i] += buffer[2 * position];
                        outputs[1][i] += buffer[2 * position + 1];
                    } else {
                        outputs[0][i] += buffer[position];
                        outputs[1][i] += buffer[position];
                    }
                }
                position++;
            }
        }
        p.position.store(position, std::memory_order_release);
    }
    p.mixEpoch.fetch_add(1, std::memory_order_seq_cst);
}

// --- preview (main thread)

float* VstSampler::takePlayingPreview(bool& owned) {
    // The caller gets the buffer and frees it only when owned is set; the editing buffer is merely
    // lent to the player and must survive. The flag is read here because it is cleared further
    // down.
    owned = preview.owned;
    float* buffer = preview.playing.exchange(nullptr, std::memory_order_seq_cst);
    // A block that loaded the pointer before it was cleared may still read from it: wait for that
    // block to end its mix. Blocks that start later see null.
    const uint32 epoch = preview.mixEpoch.load(std::memory_order_seq_cst);
    if (buffer && (epoch & 1) != 0) {
        // Waits for a change and not for an even number: if epoch 7 moves to 8 and the next block
        // makes it 9, the block that mattered is over and the wait ends.
        while (preview.mixEpoch.load(std::memory_order_seq_cst) == epoch)
            std::this_thread::yield();
    }
    preview.owned = false;
    preview.position.store(0, std::memory_order_relaxed);
    return buffer;
}

void VstSampler::stopPreview() {
    bool owned = false;
    float* buffer = takePlayingPreview(owned);
    if (buffer && owned) freeSampleBuffer(buffer);
}

// Does not stop the player, so callers call stopPreview first in case this buffer is playing.
void VstSampler::freeEditingBuffer() {
    freeSampleBuffer(preview.editing);
    preview.editing = nullptr;
    preview.editingFrames = 0;
}

void VstSampler::releasePreviewBuffer() {
    stopPreview();
    freeEditingBuffer();
}

// Replaces the editing buffer and returns it for the caller to fill; it stays the preview's
// property. Zero frames or a failed allocation give null and leave the length at 0.
float* VstSampler::allocatePreviewBuffer(int32 frames) {
    stopPreview();
    freeEditingBuffer();
    preview.length = 0;
    if (frames <= 0) return nullptr;
    // The editing buffer takes the largest use: two channels.
    preview.editing = allocSampleBuffer(int64(frames) * 2);
    preview.editingFrames = preview.editing ? frames : 0;
    preview.length = preview.editingFrames;
    return preview.editing;
}

// The player must be empty here: these plain fields are read by the audio thread whenever a buffer
// is published. Callers take the old buffer away first.
void VstSampler::startPreview(float* buffer, bool owned, int32 channels, int32 frames, int32 startFrame,
                              int32 loopStart, int32 loopEnd, bool loop) {
    preview.owned = owned;
    preview.channels = channels == 2 ? 2 : 1;
    preview.length = frames;
    preview.loopStart = loopStart;
    preview.loopEnd = loopEnd;
    preview.loop = loop;
    preview.position.store(startFrame, std::memory_order_relaxed);
    // The fields first; the pointer publishes them.
    preview.playing.store(buffer, std::memory_order_seq_cst);
}

void VstSampler::playPreviewBuffer(int32 channels, int32 startFrame, int32 loopStart, int32 loopEnd) {
    if (!preview.editing) return;
    const int32 frames = preview.length;
    bool owned = false;
    float* previous = takePlayingPreview(owned);
    if (previous && owned) freeSampleBuffer(previous);
    // preview.length may stem from another preview played in between, so the smaller count keeps
    // the player inside the buffer: a length of 1000 with 600 editing frames plays 600. The buffer
    // is passed as not owned, so that a stop leaves it to be edited and played again.
    startPreview(preview.editing, false, channels, std::min(frames, preview.editingFrames), startFrame, loopStart,
                 loopEnd, loopStart < loopEnd);
}

int32 VstSampler::previewSamples(const float* samples, int32 channels, int32 loopStart, int32 loopEnd, int32 frames,
                                 float gain, bool loop) {
    stopPreview();
    if (!samples || frames <= 0 || channels < 1 || channels > 2) return 0;
    float* buffer = allocSampleBuffer(int64(frames) * channels);
    if (!buffer) return 0;
    const int64 count = int64(frames) * channels;
    // The samples are copied with the gain applied, so the caller may free or change its own as
    // soon as this returns.
    for (int64 i = 0; i < count; i++)
        buffer[i] = samples[i] * gain;
    // Equal loop points stand for no range given, and the loop becomes the whole buffer.
    if (loopStart == loopEnd) {
        loopStart = 0;
        loopEnd = frames;
    }
    startPreview(buffer, true, channels, frames, 0, loopStart, loopEnd, loop);
    return 1;
}

int32 VstSampler::previewZone(VstSample* zone, float gain, bool loop) {
    // The running preview stops before anything is checked, so a zone that cannot be played leaves
    // silence and not the previous sound.
    stopPreview();
    if (!zone || !zone->getSamplePath()) return 0;
    if (!zone->getStream()) zone->loadSample(false);
    AFileStream* stream = zone->getStream();
    if (!stream) return 0;
    const int32 channels = stream->getChannels();
    if (channels < 1 || channels > 2) return 0;
    const int64 length = stream->getFrameCount();
    // Start and end are limited to the file: a range of 1000 to 90000 in a file of 50000 frames
    // gives 49000, before the cap of kPreviewSeconds. A start at or past the end gives no frames
    // and the call returns 0.
    const int64 start = std::clamp(int64(zone->sampleStart), int64(0), length);
    const int64 end = std::min(int64(zone->sampleEnd), length);
    const int64 limit = int64(kPreviewSeconds * double(sampleRate));
    int64 frames = std::min(end - start, limit);
    if (frames <= 0) return 0;
    float* buffer = allocSampleBuffer(frames * channels);
    if (!buffer) return 0;
    // A file of its own: the stream's reads belong to the audio and streaming threads.
    AudioFile file(zone->getSamplePath());
    // Stays 0 when the file does not open or the seek fails, which the test below treats like an
    // empty read; the buffer is then freed here, as nobody else knows of it.
    int64 got = 0;
    if (file.open(VstFileStream::kModeRead)) {
        if (file.seekFrame(start) >= 0) got = file.readFloat(frames, buffer);
        file.close();
    }
    if (got <= 0) {
        freeSampleBuffer(buffer);
        return 0;
    }
    // The file may hold fewer frames than the zone's range: the preview ends with them.
    frames = got;
    for (int64 i = 0; i < frames * channels; i++)
        buffer[i] *= gain;
    int32 loopStart = 0;
    int32 loopEnd = int32(frames);
    if (VstSampleLoop* sustain = zone->getActiveLoop(0);
        sustain && sustain->mode == VstSampleLoop::kModeLoopUntilRelease && sustain->start != sustain->end) {
        loopStart = int32(sustain->start);
        loopEnd = int32(sustain->end);
    }
    startPreview(buffer, true, channels, int32(frames), 0, loopStart, loopEnd, loop);
    return 1;
}

// --- parts, programs and the current selection

bool VstSampler::setPartProgram(int32 part, int32 slot, bool force, bool selectAll) {
    return bindPartProgram(part, slot, force, selectAll, true);
}

// The common path for binding a part. With resetVoices false, as idle uses it for MIDI program
// changes, notes that sound go on with their old program; force rebinds even when the slot number
// is unchanged, for a slot that holds a new program.
bool VstSampler::bindPartProgram(int32 part, int32 slot, bool force, bool selectAll, bool resetVoices) {
    if (part < 0 || part >= kPartCount) return partEffectsUsed;
    const bool changed = force || slot != partProgram[part];
    if (part == currentEditPart && slot != partProgram[part]) {
        tellEditor(IVsEditor::kSelectionChanged);
        for (VstSamplerPatch* program : programSlots) {
            if (program) program->setSelected(false);
        }
    }
    if (changed && voices && resetVoices) voices->resetPart(part);
    const bool newProgram = slot != partProgram[part];
    partProgram[part] = slot;
    VstSamplerPatch* program = getProgram(slot);
    if (part == currentEditPart) {
        currentProgram = program;
        // The current zone becomes the first selected one directly in the program, looked up
        // before selectAll marks them all. If there is none, syncSelection looks further.
        currentSample = nullptr;
        if (program) {
            for (int32 z = 0; z < program->getZoneCount() && !currentSample; z++) {
                if (program->getZone(z)->isSelected()) currentSample = program->getZone(z);
            }
            if (selectAll) program->selectAllZones();
        }
        syncSelection();
    }
    // Load, bind, release is a fixed order: the audio side must not find zones before their
    // streams are open, and the old program can be let go only when no part is bound to it any
    // more.
    loadPlayedSamples();
    if (pool && program && pool->isProgramMissingSamples(program)) pool->missingSamplesPending = true;
    if (voices) voices->setChannelProgram(part, program, false);
    releaseUnplayedSamples();
    if (IVsEditor* e = getSamplerEditor()) {
        // Set just for the duration of the editor's call, so the editor can tell which part the
        // notice is about; -1 means no notice is under way.
        announcedPart = part;
        e->samplerChanged(IVsEditor::kCurrentProgramChanged);
        announcedPart = -1;
    }
    updateSendEffectsState();
    if (newProgram) displayChanged();
    return updatePartEffectsState();
}

void VstSampler::refreshAllParts() {
    if (!root) return;
    // The slots may hold other programs now: theirs open before the parts find them.
    loadPlayedSamples();
    for (int32 p = 0; p < kPartCount; p++) {
        if (voices) voices->setChannelProgram(p, getProgram(partProgram[p]), true);
    }
    // Same slot and no force, so the part's voices are not reset; the call serves to bring the
    // current program, the selection and the editor in line.
    setPartProgram(currentEditPart, partProgram[currentEditPart], false, true);
    updateSendEffectsState();
    updatePartEffectsState();
    tellEditor(IVsEditor::kCurrentPartChanged);
    tellEditor(IVsEditor::kCurrentProgramChanged);
}

void VstSampler::setCurrentPart(int32 part) {
    if (part < 0 || part >= kPartCount || part == currentEditPart) return;
    for (VstSamplerPatch* program : programSlots) {
        if (program) program->setSelected(false);
    }
    // Set before setCurrentProgram, whose syncSelection may lead back here: the part then already
    // matches and the early return ends the recursion.
    currentEditPart = part;
    setCurrentProgram(getProgram(partProgram[part]));
    tellEditor(IVsEditor::kCurrentPartChanged);
}

void VstSampler::setCurrentProgram(VstSamplerPatch* patch) {
    if (patch == currentProgram) return;
    VsEditorBusyGuard busy(getSamplerEditor());
    currentProgram = patch;
    VstSample* first = nullptr;
    for (int32 z = 0; patch && z < patch->getZoneCount() && !first; z++) {
        if (patch->getZone(z)->isSelected()) first = patch->getZone(z);
    }
    currentSample = first;
    tellEditor(IVsEditor::kCurrentProgramChanged);
    syncSelection();
    if (!currentSample) tellEditor(IVsEditor::kCurrentZoneChanged);
}

// Returns whether the zone differs from the former one; null clears it. syncSelection calls back
// here only while no zone is current, so the two cannot call each other without end.
bool VstSampler::setCurrentSample(VstSample* zone) {
    const bool changed = zone != currentSample;
    currentSample = zone;
    if (zone) {
        // The zone's own patch becomes current when the current program does not hold it.
        if (!isZoneInPatch(zone, currentProgram)) currentProgram = zone->getPatch();
        syncSelection();
    }
    if (changed) tellEditor(IVsEditor::kCurrentZoneChanged);
    return changed;
}

bool VstSampler::selectSample(VstSample* zone, bool select, bool notify) {
    if (!zone || zone->isSelected() == select) return false;
    zone->setSelected(select);
    if (notify) tellEditor(IVsEditor::kSelectionChanged);
    return true;
}

// Restores the rule that the current program lies inside the program of the edited part. It first
// looks for a part that plays it and moves the editing there, then for a slot that holds it and
// binds the edited part to that; failing both, it falls back to the part's own program.
void VstSampler::syncSelection() {
    if (!root) return;
    VstSamplerPatch* partProgramNow = getProgram(partProgram[currentEditPart]);
    if (!currentProgram) currentProgram = partProgramNow;
    if (currentProgram && currentProgram != partProgramNow && !isPatchInside(currentProgram, partProgramNow)) {
        int32 owner = -1;
        for (int32 p = 0; p < kPartCount && owner < 0; p++) {
            if (isPatchInside(currentProgram, getProgram(partProgram[p]))) owner = p;
        }
        if (owner >= 0) {
            // The part changes under the patch and zone that were made current.
            VstSamplerPatch* keepProgram = currentProgram;
            VstSample* keepSample = currentSample;
            setCurrentPart(owner);
            currentProgram = keepProgram;
            currentSample = keepSample;
        } else {
            int32 slot = -1;
            for (int32 s = 0; s < kProgramCount && slot < 0; s++) {
                if (isPatchInside(currentProgram, programSlots[s])) slot = s;
            }
            if (slot >= 0) {
                setPartProgram(currentEditPart, slot, false, true);
                // setPartProgram has run this function itself by now, so the zone is settled
                // already.
                return;
            }
            currentProgram = partProgramNow;
        }
    }
    if (!currentSample && currentProgram) {
        VstSample* zone = findFirstSelectedZone(currentProgram);
        if (!zone) {
            VstSamplerPatch* program = currentProgram->getProgram();
            zone = program ? program->getFirstZone(true) : nullptr;
        }
        if (zone) setCurrentSample(zone);
    }
}

// Makes room by taking the last slot's program, emptying it and putting it at the given slot,
// while those from there on move up by one. What the last slot held is lost. Inserting at 2 moves
// 2 to 3, 3 to 4 and so on.
VstSamplerPatch* VstSampler::insertProgram(int32 slot) {
    if (!root || slot < 0 || slot >= kProgramCount) return nullptr;
    VstSamplerPatch* last = programSlots[kProgramCount - 1];
    if (last) last->removeAll(false);
    // Runs from the top down so that each entry is copied before it is overwritten.
    for (int32 s = kProgramCount - 1; s > slot; s--)
        programSlots[s] = programSlots[s - 1];
    programSlots[slot] = last;
    // The root's child table in the same order: the moved program takes its new place.
    for (int32 s = kProgramCount - 1; s >= slot; s--) {
        if (programSlots[s]) root->replaceChild(s, programSlots[s]);
    }
    // Parts keep their slot numbers, so those at or above the insertion now point to other
    // programs and must be bound again.
    refreshAllParts();
    return programSlots[slot];
}

void VstSampler::replaceProgramSlot(int32 slot, bool selectAll) {
    if (!root || slot < 0 || slot >= kProgramCount) return;
    programSlots[slot] = root->getChild(slot);
    for (int32 p = 0; p < kPartCount; p++) {
        // Forced, because the slot number is the same while the program behind it may be new.
        if (partProgram[p] == slot) setPartProgram(p, slot, true, selectAll);
    }
}

void VstSampler::setProgramSlotName(int32 slot, const char* name) {
    if (VstSamplerPatch* program = getProgram(slot)) program->setName(name);
}

void VstSampler::setPartOutput(int32 part, int32 output) {
    if (part >= 0 && part < kPartCount) partOutput[part] = output;
}

void VstSampler::invalidatePartKeyMaps(VstSamplerPatch* patch) {
    if (!patch || !voices) return;
    // The maps of the whole program go, even when the patch is just a folder within it.
    voices->freeProgramKeyMaps(patch->getProgram());
}

int32 VstSampler::getNumPrograms(bool usedOnly) const {
    if (!usedOnly) return kProgramCount;
    for (int32 s = kProgramCount - 1; s >= 0; s--) {
        // The highest used slot decides and gaps below it count: content in slots 0 and 4 gives 5.
        if (hasContent(programSlots[s])) return s + 1;
    }
    return 0;
}

void VstSampler::clearPrograms(int32 first) {
    // Emptied as if reset, through fresh nodes handed over at a block boundary.
    VstSamplerPatch* targets[kProgramCount] = {};
    VstSamplerPatch* built[kProgramCount] = {};
    int32 count = 0;
    for (int32 s = std::max(first, 0); s < kProgramCount; s++) {
        // Empty slots are passed over, so both arrays fill without gaps and the pair at an index
        // belongs together.
        if (!programSlots[s]) continue;
        targets[count] = programSlots[s];
        built[count++] = newProgramAside(nullptr);
    }
    replaceContent(targets, built, count);
}

int32 VstSampler::idle() {
    // The last chunk's stream is kept until this point and let go at the next idle.
    setChunkStream(nullptr);
    if (!voices) return 1;
    const uint32 mask = voices->takeProgramChanges();
    for (int32 part = 0; part < kPartCount; part++) {
        // One bit for each part, so a mask of 5 means parts 0 and 2. The width of the mask limits
        // the parts to 32.
        if ((mask & (1u << part)) == 0) continue;
        // The notes sounding go on with the program they started with; those behind the change
        // start with the new one.
        const int32 received = voices->getReceivedProgram(part);
        if (received != partProgram[part]) bindPartProgram(part, received, false, true, false);
    }
    voices->programChangesBound(mask);
    // A look at the audio side waits for a block: only once a voice has ended since the last.
    if (fadingCount > 0 && voices->getVoiceEnds() != fadingEnds) releaseUnplayedSamples();
    return 1;
}

// Answers with a program number counted from 1, so that 0 can mean nothing to report. If the parts
// on the channel all play empty programs, the first one's number is returned, 5 for slot 4; a
// single part with content gives 0.
int32 VstSampler::getSilentProgramOnChannel(int32 midiChannel) {
    if (!voices || midiChannel < 0 || midiChannel >= kPartCount) return 0;
    int32 silent = 0;
    for (int32 p = 0; p < kPartCount; p++) {
        if (voices->getPartSettings(p).midiChannel != midiChannel) continue;
        if (hasContent(getProgram(partProgram[p]))) return 0;
        if (!silent) silent = partProgram[p] + 1;
    }
    return silent;
}

void VstSampler::loadPartSamples() {
    loadPlayedSamples();
    releaseUnplayedSamples();
}

bool VstSampler::isPlayedByPart(const VstSamplerPatch* program) const {
    for (int32 p = 0; p < kPartCount; p++) {
        if (getProgram(partProgram[p]) == program) return true;
    }
    return false;
}

void VstSampler::loadPlayedSamples() {
    if (bulkLoad || !root) return;
    for (VstSamplerPatch* program : programSlots) {
        if (program && (isPlayedByPart(program) || program->isAlwaysPreload())) program->loadSamples(false, false);
    }
}

void VstSampler::releaseUnplayedSamples() {
    if (bulkLoad || !root) return;
    // A program that a part played may still have voices sounding its zones (a program change
    // lets them ring): their streams stay open until the audio side says they have ended.
    VstSamplerPatch* open[kProgramCount] = {};
    int32 openCount = 0;
    for (VstSamplerPatch* program : programSlots) {
        if (!program || isPlayedByPart(program) || program->isAlwaysPreload()) continue;
        // Only open streams with an engine running need the audio side's word; the others are
        // unloaded at once, without waiting for a block.
        if (voices && program->hasOpenStreams())
            open[openCount++] = program;
        else
            program->unloadAllSamples(false, false);
    }
    // The list is rebuilt by each call, so a program leaves it when its voices have ended or a
    // part plays it again.
    fadingCount = 0;
    if (openCount == 0) return;
    bool sounding[kProgramCount] = {};
    // Read before the question is put: a voice that ends in between then changes the counter and
    // idle looks again. Read afterwards, that end could be missed and the streams would stay open.
    fadingEnds = voices->getVoiceEnds();
    // The parts are bound already: no note starts on these programs after this boundary.
    runAtBlockBoundary([&] {
        for (int32 i = 0; i < openCount; i++)
            sounding[i] = voices->isPlayingIn(open[i]);
    });
    for (int32 i = 0; i < openCount; i++) {
        if (sounding[i])
            fading[fadingCount++] = open[i];
        else
            open[i]->unloadAllSamples(false, false);
    }
}

// Counts an active global effect, or a program that a part plays and that feeds the sends.
// Programs bound to no part do not matter, so this must run again after bindings change.
bool VstSampler::updateSendEffectsState() {
    bool used = false;
    if (globalSendEffects) {
        used = globalSendEffects->isAnyActive();
        for (int32 p = 0; p < kPartCount && !used; p++) {
            VstSamplerPatch* program = getProgram(partProgram[p]);
            if (!program) continue;
            used = chainUsesSends(program->getProgramEffects(false, false)) || VstSamplerPatch::usesAuxSends(program);
        }
    }
    sendEffectsUsed = used;
    return used;
}

bool VstSampler::updatePartEffectsState() {
    bool insert = false;
    bool used = false;
    for (int32 p = 0; p < kPartCount; p++) {
        VstSamplerPatch* program = getProgram(partProgram[p]);
        if (!program) continue;
        const VsEffectSlots* inserts = program->getInsertEffects(false);
        if (inserts && inserts->isAnyActive()) insert = true;
        if (chainUsesSends(program->getProgramEffects(false, false)) || VstSamplerPatch::usesAuxSends(program))
            used = true;
    }
    // An insert effect alone also makes the part effects count as used.
    if (insert) used = true;
    setInsertEffectActive(insert);
    partEffectsUsed = used;
    return used;
}

void VstSampler::setInsertEffectActive(bool active) {
    insertEffectsUsed = active;
    if (voices) voices->setInsertEffectsUsed(active);
}

void VstSampler::setEffectsSampleRate(double rate) {
    // A rate that is zero, negative or NaN falls back to the host's sample rate.
    const float r = float(rate > 0.0 ? rate : double(sampleRate));
    for (VstSamplerPatch* program : programSlots) {
        if (!program) continue;
        if (VsEffectSlots* chain = program->getProgramEffects(false, true))
            chain->setSampleRateAndBlockSize(r, blockSize);
        if (VsEffectSlots* chain = program->getInsertEffects(false)) chain->setSampleRateAndBlockSize(r, blockSize);
    }
    if (globalSendEffects) globalSendEffects->setSampleRateAndBlockSize(r, blockSize);
}

void VstSampler::setChunkStream(VstMemoryStream* stream) {
    // The sampler takes over the stream and releases the former one. Setting the same stream again
    // must do nothing, as the release would take away the one being kept.
    if (stream == chunkStream) return;
    releaseObject(chunkStream);
    chunkStream = stream;
}

// Climbs from the patch through its parents. A patch counts as inside itself, and null is inside
// nothing.
bool VstSampler::isPatchInside(const VstSamplerPatch* patch, const VstSamplerPatch* outer) {
    if (!patch || !outer) return false;
    for (const VstSamplerPatch* node = patch; node; node = node->getParent()) {
        if (node == outer) return true;
    }
    return false;
}

bool VstSampler::isZoneInPatch(const VstSample* zone, const VstSamplerPatch* patch) {
    return zone && isPatchInside(zone->getPatch(), patch);
}

// A patch's own zones come before those of its children, and each child is searched to the bottom
// before the next.
VstSample* VstSampler::findFirstSelectedZone(const VstSamplerPatch* patch) {
    if (!patch) return nullptr;
    for (int32 z = 0; z < patch->getZoneCount(); z++) {
        if (patch->getZone(z)->isSelected()) return patch->getZone(z);
    }
    for (int32 c = 0; c < patch->getChildCount(); c++) {
        if (VstSample* zone = findFirstSelectedZone(patch->getChild(c))) return zone;
    }
    return nullptr;
}

int32 VstSampler::getSlotOf(const VstSamplerPatch* program) const {
    for (int32 s = 0; s < kProgramCount; s++) {
        // The null test keeps a null program from matching an empty slot.
        if (program && programSlots[s] == program) return s;
    }
    return -1;
}

// --- what the tree and the pool call

void VstSampler::silenceProgram(VstSamplerPatch* node) {
    VstSamplerPatch* program = node ? node->getProgram() : nullptr;
    if (!voices || !program) return;
    bool bound = false;
    for (int32 p = 0; p < kPartCount && !bound; p++)
        bound = voices->getChannelProgram(p) == program;
    // Only a program a part plays or played lately can have voices.
    if (!bound && std::find(fading, fading + fadingCount, program) == fading + fadingCount) return;
    // The parts find none of its zones until it is bound again (patchChanged), and its voices stop
    // before the caller frees or unloads any of them.
    if (bound) voices->freeProgramKeyMaps(program);
    // The address of the local pointer serves as a list of one program. The early return above
    // spares callers the wait for a block when no voice can be involved.
    runAtBlockBoundary([&] { voices->stopVoicesIn(&program, 1); });
}

void VstSampler::patchChanged(VstSamplerPatch* node, bool reload) {
    if (!node || loading) return;
    VstSamplerPatch* program = node->getProgram();
    // A current zone that the program no longer holds is replaced by the program's first zone, so
    // the selection does not stay on a removed one.
    if (program && program == currentProgram && (!currentSample || !isZoneInPatch(currentSample, program))) {
        currentSample = nullptr;
        setCurrentSample(currentProgram->getFirstZone(true));
    }
    if (voices && program) voices->programChanged(program);
    if (reload) loadPartSamples();
    updateSendEffectsState();
    updatePartEffectsState();
}

void VstSampler::setPatchName(VstSamplerPatch* node, const char* name) {
    if (node) node->setName(name);
}

void VstSampler::setSampleName(VstSample* zone, const char* name) {
    if (zone) zone->setName(name);
}

void VstSampler::editorBusyTick() {
    if (IVsEditor* e = getSamplerEditor()) e->updateStatus();
}
