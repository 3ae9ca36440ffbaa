/*
 * Holds one zone of a program: its sample file, play range, loops, modulation rows and the values
 * derived from them. The pool hands out shared paths and streams and gets them back. Most settings
 * can be changed without an open stream; they are kept, then checked against the real sample and
 * installed by loadSample. Edits that affect playback end by recomputing derived state, which the
 * render code relies on. The zone is saved as a sized chunk driven by one field table, old
 * versions are read by a separate fixed sequence, and copying a zone goes through the same chunk.
 */
#include "sampler/model/VstSample.h"

#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/dsp/VsVoiceGroup.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/AudioFile.h"
#include "sampler/files/IVstFileSystem.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstMemoryStream.h"
#include "sampler/plugin/VstPlugServices.h"
#include "platform/PlatUtf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// Render routine by channel count (mono, stereo, other) and filter: DCF off, 24 dB, the second
// vendor, any other filter.
constexpr int8 kRenderRoutines[3][4] = {{0, 2, 11, 1}, {3, 5, 10, 4}, {6, 8, 9, 7}};

// Copies at most 63 bytes of text into a zone name without cutting a UTF-8 sequence.
void copyName(char* name, const char* text) {
    // One byte is kept for the terminator. The text must not lie inside the target, because the
    // bytes are moved with memcpy.
    const size_t length = plat::utf8PrefixLength(text, std::strlen(text), VstSampleParameters::kNameSize - 1);
    std::memcpy(name, text, length);
    name[length] = 0;
}

// Adds a line behind the text already there, with a line break only between lines. The buffer must
// be terminated on entry; a full one is left alone, and a line that does not fit is cut.
void appendText(char* text, int32 size, const char* line) {
    const size_t used = std::strlen(text);
    if (used + 1 >= size_t(size)) return;
    std::snprintf(text + used, size_t(size) - used, "%s%s", used ? "\n" : "", line);
}

} // namespace

// The three envelopes are created here and live as long as the zone, so the chunk code uses them
// without a null test. No stream is open yet, so setSampleRate leaves the ratio at 1.
VstSample::VstSample(VstSamplesPool* owner, double sampleRate, int32 frames) : pool(owner) {
    setDefaults();
    dcfEnvelope = new MultiPointEnvelope(MultiPointEnvelope::kMaxPoints);
    dcaEnvelope = new MultiPointEnvelope(MultiPointEnvelope::kMaxPoints);
    stepEnvelope = new StepEnvelope(16, StepEnvelope::kUnipolar | StepEnvelope::kSync);
    blockSize = frames;
    setSampleRate(sampleRate);
}

VstSample::~VstSample() {
    // The stream and the path both go back through the pool, so the pool has to outlive its zones.
    closeStream();
    delete dcfEnvelope;
    delete dcaEnvelope;
    delete stepEnvelope;
    delete workingEnvelope;
    releaseSamplePath();
}

// --- identity and binding

void VstSample::setName(const char* text) {
    if (text) copyName(name, text);
}

// The caller's buffer must hold kNameSize bytes, terminator included.
void VstSample::getName(char* text) const {
    if (text) std::strcpy(text, name);
}

// The ratio is file rate over engine rate: a 48000 Hz file in a 96000 Hz engine gives 0.5. Without
// a stream, or with a rate of 0 or less, it is 1. loadSample calls this again because the file's
// rate is known only once the stream is open.
void VstSample::setSampleRate(double rate) {
    engineSampleRate = rate;
    rateRatio = stream && rate > 0.0 ? double(float(stream->getSampleRate())) / rate : 1.0;
    noteEdit();
}

// A negative number means the zone belongs to no group. Otherwise the number is looked up at the
// program node, not at the zone's direct parent.
VsVoiceGroup* VstSample::getVoiceGroup() const {
    if (!program || voiceGroup < 0) return nullptr;
    VstSamplerPatch* node = program->getProgram();
    return node ? node->getVoiceGroup(uint32(voiceGroup)) : nullptr;
}

int32 VstSample::getVoiceCount() const {
    const VsVoiceGroup* group = getVoiceGroup();
    return group ? group->getPolyphony() : 0;
}

// Gives -1 without a pool, which differs from a pool that reports 0 channels.
int32 VstSample::getOutputChannelCount() const {
    return pool ? pool->getOutputChannelCount() : -1;
}

MultiPointEnvelope* VstSample::getEnvelope(int32 which) const {
    return which == kEnvelopeDcf ? dcfEnvelope : which == kEnvelopeDca ? dcaEnvelope : nullptr;
}

// Must mirror acquireSamplePath: a path taken from the pool goes back to it, one made here is
// released directly. For that reason the pool must not change while a path is held.
void VstSample::releaseSamplePath() {
    if (!samplePath) return;
    if (pool)
        pool->releaseFile(samplePath);
    else
        samplePath->release();
    samplePath = nullptr;
}

// The old path is released before the new one is looked at, so the argument must not be the zone's
// own samplePath.
void VstSample::acquireSamplePath(const VstPath* path, bool create) {
    releaseSamplePath();
    if (pool)
        samplePath = pool->acquireFile(path, create);
    else if (path)
        samplePath = new VstPath(*path);
}

// Puts another file into the zone, but does not open its stream; that takes a loadSample call.
// Name, ranges and path have already changed when a file that cannot be opened makes this return
// false.
bool VstSample::setSampleFile(const VstPath* path, const VstZoneRanges& placement, bool keepParameters,
                              bool importFromFile) {
    if (!path) return false;
    // The open stream belongs to the old path and must be closed before that path is released.
    // Unloading with true also sets the purged mark, which the next line takes back because the
    // zone is getting a new file.
    unloadSample(true);
    status &= ~kStatusPurged;
    acquireSamplePath(path, false);
    if (!samplePath) return false;

    char fileName[VstPath::kBufferSize] = {};
    if (!samplePath->getName(fileName)) copyName(fileName, samplePath->getPath() ? samplePath->getPath() : "");
    // Cuts at the last dot only, so "Kick.01.wav" becomes "Kick.01".
    if (char* dot = std::strrchr(fileName, '.')) *dot = 0;
    copyName(name, fileName);

    // A placement with a negative key carries no position: the zone keeps its ranges.
    if (placement.keyLow >= 0) {
        keyLow = std::clamp(placement.keyLow, 0, 127);
        // The upper limit is clamped to start at the lower one: keys 60 to 50 become 60 to 60,
        // never an inverted range.
        keyHigh = std::clamp(placement.keyHigh, keyLow, 127);
        velocityLow = std::clamp(placement.velocityLow, 0, 127);
        velocityHigh = std::clamp(placement.velocityHigh, velocityLow, 127);
    }
    position = 0;
    updatePlaybackFeatures();

    AudioFile file(samplePath);
    if (!file.open(VstFileStream::kModeRead)) return false;
    if (!keepParameters) {
        // Noted before the import, because importInstrument resets the loops and the one-shot test
        // depends on the loop mode.
        const bool oneShot = isOneShot();
        ownRootKey = false;
        // The flag decides about the ranges and the root key together. The loops come from the
        // file in either case.
        importInstrument(importFromFile, importFromFile, &file);
        if (oneShot) setRawPlay(true);
    }
    flags |= kFlagSelected;
    file.close();
    return true;
}

// Exchanges the file and leaves the name and ranges alone. The loaded mark has to be read first,
// since unloadSample clears it.
void VstSample::setSamplePath(const VstPath* path) {
    const bool wasLoaded = (status & kStatusLoaded) != 0;
    unloadSample(true);
    status &= ~kStatusPurged;
    acquireSamplePath(path, false);
    if (wasLoaded) loadSample(false);
}

// Takes over the instrument data stored in the audio file. The loops are reset first, so they are
// cleared even if the file does not open or holds no such data. Without a file argument the zone's
// own path is opened, then closed and released here; a file passed in stays open and remains the
// caller's.
void VstSample::importInstrument(bool withRanges, bool withRootKey, AudioFile* file) {
    for (VstSampleLoop& loop : loops)
        loop.reset();
    AudioFile* own = nullptr;
    if (!file) {
        if (!samplePath) return;
        own = new AudioFile(samplePath);
        if (!own->open(VstFileStream::kModeRead)) {
            own->release();
            return;
        }
        file = own;
    }
    const AudioFileInstrument& record = file->getInstrument();
    if (record.present) {
        // The key range is considered only together with a valid base note.
        if (record.baseNote >= 0) {
            if (withRootKey) {
                rootKey = record.baseNote;
                ownRootKey = true;
            }
            if (withRanges && record.lowNote >= 0 && record.highNote >= record.lowNote) {
                keyLow = record.lowNote;
                keyHigh = record.highNote;
            }
        }
        // Only an ordered pair within 0..126 is taken. A file that gives 20 to 100 sets the zone;
        // one that gives 0 to 127 leaves the zone's velocities as they are.
        if (withRanges && record.lowVelocity >= 0 && record.lowVelocity <= 126 && record.highVelocity >= 0 &&
            record.highVelocity <= 126 && record.lowVelocity < record.highVelocity) {
            velocityLow = record.lowVelocity;
            velocityHigh = record.highVelocity;
        }
        VstSampleLoop& sustain = loops[0];
        VstSampleLoop& release = loops[1];
        if (record.sustainLoopMode == 1) {
            sustain.mode = 1;
            sustain.start = record.sustainLoopStart;
            sustain.end = record.sustainLoopEnd;
        }
        if (record.releaseLoopMode == 1) {
            release.mode = 1;
            release.start = record.releaseLoopStart;
            release.end = record.releaseLoopEnd;
            // A release loop without length borrows the sustain loop: sustain 1000 to 5000 with
            // release 0 to 0 gives a release loop of 1000 to 5000.
            if (!(release.end > release.start) && sustain.mode == 1) {
                release.start = sustain.start;
                release.end = sustain.end;
            }
        } else if (record.sustainLoopMode == 1) {
            // With no release loop in the file, the sustain loop also serves after key-off.
            release.mode = 1;
            release.start = sustain.start;
            release.end = sustain.end;
        }
        // The import fills loops 0 and 1, the pair of set 0, so the stream needs them only while
        // that set is active.
        if (stream && loopSet == 0) {
            installLoop(0);
            installLoop(1);
        }
        // Maps -100..100 to 0..1 with 0.5 as the centre; a detune of 50 gives 0.75.
        if (withRootKey && record.detune >= -100 && record.detune <= 100)
            tuneFine = float(record.detune) / 200.0f + 0.5f;
    }
    if (own) {
        own->close();
        own->release();
    }
}

// --- loading

bool VstSample::loadSample(bool force) {
    // With force, an already open stream is kept and gets the zone's settings again; this is how
    // edits reach it.
    if (stream && !force) return true;
    // Set before anything can fail. A zone that lacks its file thus stays marked as wanted, and
    // setSamplePath loads as soon as it gets a path.
    status |= kStatusLoaded;
    status &= ~kStatusPurged;
    if (!samplePath) return false;
    if (!stream) {
        stream = pool ? pool->openStream(samplePath) : nullptr;
        // A stream that is not open is handed back at once, so a non-null pointer means a usable
        // stream from here on.
        if (stream && !stream->isOpen()) closeStream();
        if (!stream) {
            updatePlaybackFeatures();
            return false;
        }
    }
    channelCount = stream->getChannels();
    const int64 frames = stream->getFrameCount();
    // A sample without frames plays nothing: its range is 0..0, never 0..-1.
    const double last = frames > 0 ? double(frames - 1) : 0.0;
    // The negated comparison also catches a start that is no number.
    if (!(sampleStart >= 0.0) || sampleStart >= last) sampleStart = 0.0;
    if (sampleEnd >= double(frames)) sampleEnd = last;
    // Written so that a range that is no number is reset too.
    if (!(sampleStart < sampleEnd) || !(sampleEnd < double(frames))) {
        // Falls back to the whole sample. With 1000 frames and a stored range of 0 to 0, as
        // resetRangeAndLoops leaves it, the zone plays 0 to 999.
        sampleStart = 0.0;
        sampleEnd = last;
    }
    // Passes the unchanged engine rate only to recompute the ratio for the opened file.
    setSampleRate(engineSampleRate);
    stream->setLoadWhole((status & (kStatusLoadWhole | kStatusAlwaysInRam)) != 0);
    stream->setRange(int32(sampleStart), int32(sampleEnd), startRange, true);
    // The reverse bit is not trusted from before but derived from the mode of the active sustain
    // loop.
    status &= ~kStatusReverse;
    for (VstSampleLoop& loop : loops)
        loop.fitToSample(frames);
    if (loops[2 * loopSet].mode == VstSampleLoop::kModePlayReverse) status |= kStatusReverse;
    // The loops are installed after they were fitted to the sample's length, so the stream sees
    // only corrected bounds.
    installLoop(0);
    installLoop(1);
    updatePlaybackFeatures();
    return true;
}

bool VstSample::reloadSample() {
    return stream ? loadSample(true) : false;
}

// Without purge only the loaded mark goes. The purged mark is written with the zone and stays
// until the next loadSample or a new file clears it.
void VstSample::unloadSample(bool purge) {
    status &= ~kStatusLoaded;
    if (purge) status |= kStatusPurged;
    closeStream();
}

// Returns the stream to where it came from and puts the ratio back to 1, the value for a zone
// without a stream.
void VstSample::closeStream() {
    if (!stream) return;
    if (pool)
        pool->closeStream(stream);
    else
        stream->release();
    stream = nullptr;
    rateRatio = 1.0;
    noteEdit();
}

void VstSample::setLoadWhole(bool on) {
    setStatusBit(kStatusLoadWhole, on);
    // An open stream hears of the new mode through the reload; without one, the bit waits for the
    // next loadSample.
    reloadSample();
}

// Sets or clears in one atomic step, so a bit changed by another thread at the same moment is not
// lost. Relaxed order is enough for the bit itself, and no other data is published with it.
void VstSample::setStatusBit(uint32 bit, bool on) {
    if (on)
        status.fetch_or(bit, std::memory_order_relaxed);
    else
        status.fetch_and(~bit, std::memory_order_relaxed);
}

// --- play range

void VstSample::setSampleRange(double start, double end, int32 range) {
    // Without a stream the values cannot be checked and are stored as given; loadSample corrects
    // them later. An unchanged range also ends here, which spares the reload.
    if ((start == sampleStart && end == sampleEnd && range == startRange) || !stream) {
        sampleStart = start;
        sampleEnd = end;
        startRange = range;
        return;
    }
    const double frames = double(stream->getFrameCount());
    if (end >= frames) end = frames - 1.0;
    // An empty or inverted range selects the whole sample.
    if (start >= end) {
        start = 0.0;
        end = frames - 1.0;
    }
    // The whole frames of the end stored before; a stored end beyond any int (or no number) caps nothing.
    if (sampleEnd < double(INT32_MAX)) range = std::min(range, sampleEnd > 0.0 ? int32(sampleEnd) : 0);
    // Stored only now, because the cap on the start range above uses the end held before this
    // call: with an old end of 500, a start range of 800 becomes 500.
    sampleStart = start;
    sampleEnd = end;
    startRange = range;
    reloadSample();
}

void VstSample::setStartRange(int32 frames) {
    setSampleRange(sampleStart, sampleEnd, std::min(frames, kMaxStartRange));
}

// A range of 0 to 0 is the sign for "not set", which loadSample widens to the whole sample. An
// open stream is not told here.
void VstSample::resetRangeAndLoops() {
    sampleStart = 0.0;
    sampleEnd = 0.0;
    for (VstSampleLoop& loop : loops)
        loop.reset();
}

// --- loops

VstSampleLoop* VstSample::getActiveLoop(int32 a) {
    return a == 0 || a == 1 ? &loops[2 * loopSet + a] : nullptr;
}

// Does nothing without a stream, since loadSample installs both loops when one is opened.
void VstSample::installLoop(int32 a) {
    if (stream && (a == 0 || a == 1)) stream->setLoop(&loops[2 * loopSet + a], uint32(a));
}

void VstSample::setLoopSet(int32 set) {
    if (set != 0 && set != 1) return;
    loopSet = set;
    installLoop(0);
    installLoop(1);
}

// Keeps the edit and its installation together, so that no setter changes a loop without telling
// the stream. An invalid loop number skips both.
template <class F> void VstSample::editActiveLoop(int32 a, F edit) {
    if (VstSampleLoop* loop = getActiveLoop(a)) {
        edit(*loop);
        installLoop(a);
    }
}

void VstSample::setLoopStart(int32 a, double frame) {
    editActiveLoop(a, [&](VstSampleLoop& loop) { loop.start = frame; });
}

void VstSample::setLoopEnd(int32 a, double frame) {
    // The end is inclusive, so the last allowed value is the frame count less one. Without a
    // stream the value is kept uncapped until loadSample fits it.
    if (stream && stream->getFrameCount() > 0) frame = std::min(frame, double(stream->getFrameCount() - 1));
    editActiveLoop(a, [&](VstSampleLoop& loop) { loop.end = frame; });
}

void VstSample::setLoopTune(int32 a, double octaves) {
    editActiveLoop(a, [&](VstSampleLoop& loop) { loop.tune = octaves; });
}

void VstSample::setLoopCrossfade(int32 a, int32 frames) {
    editActiveLoop(a, [&](VstSampleLoop& loop) { loop.crossfade = frames; });
}

void VstSample::setLoopMode(int32 a, int32 mode) {
    VstSampleLoop* loop = getActiveLoop(a);
    if (!loop) return;
    // The mode must be stored before the reload, because loadSample derives the reverse bit from
    // it.
    loop->mode = mode;
    const bool reverse = mode == VstSampleLoop::kModePlayReverse;
    // Changing the direction needs a full reload, which installs both loops as well. Other mode
    // changes, and any change to the release loop, install just that loop.
    if (a == 0 && reverse != ((status & kStatusReverse) != 0)) {
        setStatusBit(kStatusReverse, reverse);
        reloadSample();
    } else {
        installLoop(a);
    }
}

// Sets the flag and the sustain loop's mode together; switching off returns the loop to looping
// until release, whatever mode it had before.
void VstSample::setRawPlay(bool on) {
    flags = on ? flags | kFlagRawPlay : flags & ~kFlagRawPlay;
    setLoopMode(0, on ? VstSampleLoop::kModePlayUntilEnd : VstSampleLoop::kModeLoopUntilRelease);
}

// The flag alone does not suffice, because setLoopMode can change the mode afterwards without
// touching it.
bool VstSample::isOneShot() const {
    return (flags & kFlagRawPlay) && loops[2 * loopSet].mode == VstSampleLoop::kModePlayUntilEnd;
}

namespace {
void copyLoop(const VstSampleLoop& from, VstSampleLoop& to) {
    to.start = from.start;
    to.end = from.end;
    to.tune = from.tune;
    to.crossfade = from.crossfade;
    // Only mode 1 survives the copy; any other mode arrives as 0.
    to.mode = from.mode == 1 ? 1 : 0;
}
} // namespace

void VstSample::copyReleaseToSustainLoop() {
    copyLoop(loops[2 * loopSet + 1], loops[2 * loopSet]);
    installLoop(0);
}

void VstSample::copySustainToReleaseLoop() {
    copyLoop(loops[2 * loopSet], loops[2 * loopSet + 1]);
    installLoop(1);
}

// --- modulation and crossfades

void VstSample::setRowSource(int32 row, int32 value) {
    // A value out of range changes nothing and keeps the row's old source.
    if (row < 0 || row >= kRowCount || value < 0 || value > kMaxSource) return;
    rowSources[row] = uint8(value);
    rebuildActiveRows();
}

void VstSample::setRowAmount(int32 row, int32 value) {
    if (row < 0 || row >= kRowCount) return;
    rowAmounts[row] = uint8(value);
    rebuildActiveRows();
}

void VstSample::setRowDestination(int32 row, int32 value) {
    if (row < 0 || row >= kRowCount || value < 0 || value > kMaxDestination) return;
    rowDestinations[row] = uint8(value);
    rebuildActiveRows();
}

// Goes through the single setters, so a part that its setter refuses is skipped while the others
// still take effect.
void VstSample::setRow(int32 row, int32 source, float sourceValue, int32 amount, float amountValue, int32 destination) {
    setRowSource(row, source);
    setSourceValue(row, sourceValue);
    setRowAmount(row, amount);
    setAmountValue(row, amountValue);
    setRowDestination(row, destination);
}

void VstSample::setAuxSend(int32 index, float level) {
    if (index < 0 || index >= kAuxSendCount) return;
    auxSends[index] = level;
    updatePlaybackFeatures();
}

// A pair counts only when its low end is below its high end, so 0 and 0 means no crossfade. The
// key pair is also ignored while the first trigger condition is 3, so this must run again when
// that condition changes.
void VstSample::updateCrossfadeActive() {
    const bool keys = keyCrossfadeLow < keyCrossfadeHigh && triggerConditions[0] != 3;
    setStatusBit(kStatusCrossfadeActive, keys || velocityCrossfadeLow < velocityCrossfadeHigh);
}

void VstSample::setVelocityCrossfade(int32 low, int32 high) {
    if (low < high) {
        // Limits the window to the zone's own range: 20 to 120 in a zone of 40 to 100 becomes 40
        // to 100. A window wholly outside, such as 110 to 120, becomes 110 to 100 and is treated
        // as inactive by updateCrossfadeActive.
        velocityCrossfadeLow = uint8(std::clamp(std::max(low, velocityLow), 0, 255));
        velocityCrossfadeHigh = uint8(std::clamp(std::min(high, velocityHigh), 0, 255));
    } else {
        velocityCrossfadeLow = velocityCrossfadeHigh = 0;
    }
    updateCrossfadeActive();
}

// Works like the velocity window, but against the zone's key range. The limits are taken when this
// is called; a later change of the key range does not adjust them.
void VstSample::setKeyCrossfade(int32 low, int32 high) {
    if (low < high) {
        keyCrossfadeLow = uint8(std::clamp(std::max(low, keyLow), 0, 255));
        keyCrossfadeHigh = uint8(std::clamp(std::min(high, keyHigh), 0, 255));
    } else {
        keyCrossfadeLow = keyCrossfadeHigh = 0;
    }
    updateCrossfadeActive();
}

// Created at the first request and kept until the zone is destroyed.
MultiPointEnvelope* VstSample::getWorkingEnvelope() {
    if (!workingEnvelope) workingEnvelope = new MultiPointEnvelope(MultiPointEnvelope::kMaxPoints);
    return workingEnvelope;
}

void VstSample::copyToWorkingEnvelope(bool dca) {
    getWorkingEnvelope()->copy(dca ? *dcaEnvelope : *dcfEnvelope);
    // Remembers which envelope the working copy was taken from.
    workingEnvelopeSource = dca ? 1 : 0;
}

// Marks the keys of a trigger window that listens to this controller. The array is not cleared, so
// calls for several zones can collect their keys in one array.
void VstSample::markTriggerKeys(char keys[kKeyCount], int32 controller) const {
    for (int32 window = 0; window < kTriggerWindowCount; window++) {
        if (triggerControllers[window] != controller) continue;
        bool addressed = false;
        // Condition values from 5 upwards address the windows: 5 means window 0 and 6 means window
        // 1. A window that no condition addresses marks nothing.
        for (int32 c = 0; c < kTriggerConditionCount; c++)
            addressed = addressed || triggerConditions[c] == window + 5;
        if (!addressed) continue;
        const int32 low = normalizedToRange(triggerLows[window], 0, 127);
        const int32 high = normalizedToRange(triggerHighs[window], 0, 127);
        // Both ends are inclusive and stay inside the array; a low end above the high end marks no
        // key.
        for (int32 key = std::max(low, 0); key <= high && key < kKeyCount; key++)
            keys[key] = 1;
        // Only the first window that matches is used.
        return;
    }
}

void VstSample::getRanges(VstZoneRanges& ranges) const {
    ranges.keyLow = keyLow;
    ranges.keyHigh = keyHigh;
    ranges.velocityLow = velocityLow;
    ranges.velocityHigh = velocityHigh;
}

// Lifts a high end that lies below its low end, so 60 to 50 becomes 60 to 60. Nothing is clamped
// to 0..127 here, unlike in setSampleFile.
void VstSample::setRanges(const VstZoneRanges& ranges) {
    keyLow = ranges.keyLow;
    keyHigh = std::max(ranges.keyHigh, ranges.keyLow);
    velocityLow = ranges.velocityLow;
    velocityHigh = std::max(ranges.velocityHigh, ranges.velocityLow);
}

// Limits are inclusive: keys 36 to 48 and 48 to 60 meet at 48. The zones overlap only if keys and
// velocities both do.
bool VstSample::overlaps(const VstSample* other) const {
    if (!other) return false;
    return std::min(keyHigh, other->keyHigh) >= std::max(keyLow, other->keyLow) &&
           std::min(velocityHigh, other->velocityHigh) >= std::max(velocityLow, other->velocityLow);
}

void VstSample::setSelected(bool on) {
    flags = on ? flags | kFlagSelected : flags & ~kFlagSelected;
}

void VstSample::setMuted(bool on) {
    state = on ? state | kStateMute : state & ~kStateMute;
}

void VstSample::setLfoBypass(bool on) {
    setStatusBit(kStatusLfoBypass, on);
    // The LFO features depend on this bit, so they have to be worked out again.
    updatePlaybackFeatures();
}

// --- playback features and render routine

void VstSample::updatePlaybackFeatures() {
    int32 features = 0;
    bool envelopeUsed = false;
    for (int32 row = 0; row < kRowCount; row++) {
        // A row without a destination has no effect, so its sources must not switch on an LFO or
        // an envelope.
        if (rowDestinations[row] == 0) continue;
        switch (rowDestinations[row]) {
        case kDestinationPitch:
            features |= kFeaturePitch;
            break;
        case kDestinationEnvelopeAttack:
            features |= kFeatureEnvelopeAttack;
            break;
        case kDestinationEnvelopeRelease:
            features |= kFeatureEnvelopeRelease;
            break;
        case kDestinationSampleStart:
            features |= kFeatureSampleStart;
            break;
        default:
            break;
        }
        // A row's amount is itself a source number, so both columns can require a generator.
        for (const uint8 source : {rowSources[row], rowAmounts[row]}) {
            if (source == kSourceDcfEnvelope) envelopeUsed = true;
            if (source == kSourceLfo1) features |= kFeatureLfo1;
            if (source == kSourceLfo2) features |= kFeatureLfo2;
            if (source == kSourceNoise) features |= kFeatureNoise;
            if (source == kSourceStepEnvelope) features |= kFeatureStepEnvelope;
        }
    }
    // Glide moves the pitch, so it needs the pitch feature even if no row addresses pitch.
    if (glide >= 1e-5f) features |= kFeatureGlide | kFeaturePitch;
    if (fatness > 0.001f) features |= kFeatureShaper;
    const bool filterOn = (flags & kFlagDcfBypass) == 0;
    if (filterOn) features |= kFeatureFilter;
    for (const float send : auxSends)
        if (send > 0.0f) features |= kFeatureAuxSends;
    // The bypass wins over the rows. Otherwise the envelope also runs for the filter's own amount,
    // where 0.5 is neutral: 0.5 needs no envelope, 0.6 does.
    if (flags & kFlagEnv1Bypass)
        envelopeUsed = false;
    else if (filterOn && (dcfAmount < 0.495f || dcfAmount > 0.505f))
        envelopeUsed = true;
    dcfEnvelopeActive = envelopeUsed ? 1 : 0;
    dcaEnvelopeActive = (flags & kFlagEnv2Bypass) ? 0 : 1;
    dcfActive = filterOn ? 1 : 0;
    // Comes after the rows were collected, so that no row can bring a bypassed LFO back.
    if (isLfoBypass()) features &= ~(kFeatureLfo1 | kFeatureLfo2);
    playbackFeatures = features;

    // Without a stream the channel count is unknown, so routine 0 stands in until loadSample calls
    // this again.
    if (!stream) {
        renderRoutine = 0;
        return;
    }
    const int32 channels = stream->getChannels();
    const int32 row = channels == 1 ? 0 : channels == 2 ? 1 : 2;
    // The columns are tested in order, so the 24 dB filter wins over the vendor. Stereo with the
    // 24 dB filter is row 1, column 1, which gives routine 5; mono with the filter off gives 0.
    const int32 column = !filterOn ? 0 : isFilter24dB() ? 1 : filterVendor == 1 ? 2 : 3;
    renderRoutine = kRenderRoutines[row][column];
}

// --- info text

void VstSample::getInfoText(char* text, int32 size, bool withRootKey, bool withFileInfo) const {
    if (!text || size <= 0) return;
    char line[IVstFileSystem::kDisplayNameSize + 64];
    char low[kNoteNameSize];
    char high[kNoteNameSize];
    getNoteName(keyLow, low);
    getNoteName(keyHigh, high);
    if (keyLow == keyHigh)
        std::snprintf(line, sizeof line, "-TKey %s  (%d)", low, int(keyLow));
    else
        std::snprintf(line, sizeof line, "-TLow Key %s  (%d) - High Key %s  (%d)", low, int(keyLow), high,
                      int(keyHigh));
    appendText(text, size, line);
    if (velocityLow == velocityHigh)
        std::snprintf(line, sizeof line, "-TVelocity %d", int(velocityLow));
    else
        std::snprintf(line, sizeof line, "-TLow Velocity %d - High Velocity %d", int(velocityLow), int(velocityHigh));
    appendText(text, size, line);
    if (withRootKey) {
        // The low-key buffer is free again, as its line has already been formatted.
        getNoteName(rootKey, low);
        std::snprintf(line, sizeof line, "-TRoot Key %s  (%d)", low, int(rootKey));
        appendText(text, size, line);
    }
    if (withFileInfo && stream) {
        const int32 kind = stream->getFileKind();
        // Any kind other than 2, 3 and 4 is shown as an Aiff file.
        const char* kindName = kind == 2   ? "Wave File"
                               : kind == 3 ? "SoundDesignerII File"
                               : kind == 4 ? "Rex File"
                                           : "Aiff File";
        const float rate = stream->getSampleRate();
        const int64 frames = stream->getFrameCount();
        char bytes[kByteSizeTextSize];
        // Multiplied as doubles, so the size of a long sample cannot overflow an integer.
        formatByteSize(bytes, double(frames) * double(stream->getBytesPerFrame()));
        std::snprintf(line, sizeof line, "-T%s - %.2f sec - %s", kindName,
                      rate > 0 ? double(float(frames) / rate) : 0.0, bytes);
        appendText(text, size, line);
        const int32 channels = stream->getChannels();
        char channelText[32];
        if (channels == 1)
            std::strcpy(channelText, "Mono");
        else if (channels == 2)
            std::strcpy(channelText, "Stereo");
        else
            std::snprintf(channelText, sizeof channelText, "%d Channels", int(channels));
        const int32 bits = stream->getBitsPerSample();
        // Only at 32 bits can the number alone not tell float from integer samples, so only then
        // is the format added.
        const char* suffix = bits != 32 ? "" : stream->getSampleFormat() == AudioFile::kFloat ? " Float" : " Int";
        std::snprintf(line, sizeof line, "-T%s - %d Hz - %d bits%s", channelText, int(rate), int(bits), suffix);
        appendText(text, size, line);
    }
    if (withFileInfo && samplePath) {
        IVstFileSystem* fileSystem = IVstFileSystem::getGlobal();
        // The native file system answers when no global one is set.
        if (!fileSystem) fileSystem = &IVstFileSystem::getNative();
        char display[IVstFileSystem::kDisplayNameSize] = {};
        fileSystem->getDisplayName(display, *samplePath);
        const size_t length = std::strlen(display);
        // A longer name keeps its first and last 64 bytes: of 200 bytes, those from 136 on follow
        // the dots, so the file's own name at the end stays visible.
        if (length <= 128)
            std::snprintf(line, sizeof line, "-T%s", display);
        else
            std::snprintf(line, sizeof line, "-T%.64s...%s", display, display + length - 64);
        appendText(text, size, line);
    }
}

// --- the zone chunk

// Reads typed values up to a limit (the chunk's end or the stream's, whichever comes first). The
// first value that cannot be read stops it: every later read fails and the target keeps its value.
struct VstSample::ChunkReader {
    VstFileStream& stream;
    // An absolute stream position, not a number of bytes left.
    int64 limit;
    bool ok = true;

    // Asks before a read whether the bytes still fit. Once ok is false it stays false, which is
    // why callers can chain reads and test only at the end.
    bool room(int64 bytes) {
        if (ok) {
            const int64 at = stream.tell();
            ok = at >= 0 && at + bytes <= limit;
        }
        return ok;
    }
    // Reads into a local first, so a failed read leaves the caller's value as it was.
    template <class T, class Read> bool value(T& out, int64 bytes, Read read) {
        T v{};
        if (room(bytes) && (stream.*read)(v)) {
            out = v;
            return true;
        }
        ok = false;
        return false;
    }
    bool i32(int32& out) { return value(out, 4, &VstFileStream::readInt32); }
    bool i16(int16& out) { return value(out, 2, &VstFileStream::readInt16); }
    bool f32(float& out) { return value(out, 4, &VstFileStream::readFloat); }
    bool f64(double& out) { return value(out, 8, &VstFileStream::readDouble); }
    bool u8(uint8& out) { return value(out, 1, &VstFileStream::readUInt8); }
    // An int32 kept in a byte field.
    bool byte(uint8& out) {
        // The stream holds four bytes although the field keeps only the low one; reading a single
        // byte here would shift all that follows.
        int32 v = 0;
        if (!i32(v)) return false;
        out = uint8(v);
        return true;
    }
    bool skip(int64 bytes) {
        if (!room(bytes)) return false;
        const int64 target = stream.tell() + bytes;
        // Counted from the current position and checked, since a seek that lands elsewhere would
        // misplace the next fields.
        ok = stream.seek(target, 0) == target;
        return ok;
    }
    // An embedded object read by its own reader: it must move forward and stay inside the limit.
    template <class Read> bool object(Read read) {
        // A reader that reports failure is still accepted if it moved the stream forward within
        // the limit. One object that could not be used then does not end the zone. No progress, or
        // a position past the limit, stops the chunk.
        if (!ok) return false;
        const int64 before = stream.tell();
        const bool result = read();
        const int64 after = stream.tell();
        ok = after <= limit && (result || after > before);
        return ok;
    }
};

namespace {

// Decides which member pointer of a field is used; a Part goes through the switches in
// writeChunkPart and readChunkPart.
enum class Kind : uint8 { Int32, Float, Double, Flag, Part };

// The composite fields of the chunk.
enum Part : int32 {
    // These numbers never reach the stream. They only connect the field table with the two
    // switches, so a new part needs a case in both.
    kPartState,
    kPartPath,
    kPartName,
    kPartOne,
    kPartMinusOne,
    kPartDcfEnvelope,
    kPartDcaEnvelope,
    kPartStepEnvelope,
    kPartRows,
    kPartModValues,
    kPartControllers,
    kPartShapers,
    kPartLoops,
    kPartSampleRange,
    kPartVoiceGroup,
    kPartGlide,
    kPartOutput,
    kPartCrossfadeRanges,
    kPartTriggerWindows,
    kPartTriggerConditions,
    kPartTriggerBooleans,
    kPartCrossfadeEntries,
    kPartOldTail,
    kPartLoadWhole,
    kPartLfoBypass,
    kPartLegato,
    kPartOverlap,
    kPartVelocityOffShaper,
    kPartAuxSends,
    kPartPurged,
    kPartTriggerLogic,
};

// Describes one step of the chunk. Only the member pointer or flag that fits the kind may be
// relied on; the others stay null or 0.
struct ChunkField {
    int16 number; // the field's number in the chunk's layout
    Kind kind;
    int32 part = -1;
    int32 VstSample::*i32 = nullptr;
    float VstSample::*f32 = nullptr;
    double VstSample::*f64 = nullptr;
    uint32 flag = 0;
    bool keepOwn = false; // read and dropped when only the parameters are read
    // Both limits are inclusive chunk versions. The step exists in the stream only when the
    // version lies between them.
    int32 since = 0;
    int32 until = 0x7FFFFFFF;
};

using P = VstSampleParameters;
// The row order is the byte order in the stream, for writing and reading alike. A field added
// later needs a since value, or older chunks would be read out of step. A version 4112 chunk, for
// example, has the old tail but none of the rows that start at 4113.
constexpr ChunkField kChunkFields[] = {
    {4, Kind::Part, kPartState},
    {5, Kind::Part, kPartPath},
    {6, Kind::Part, kPartName},
    {7, Kind::Double, -1, nullptr, nullptr, &P::volumeGain},
    {8, Kind::Double, -1, nullptr, nullptr, &P::pan},
    {9, Kind::Float, -1, nullptr, &P::spread},
    {10, Kind::Part, kPartOne},
    {11, Kind::Int32, -1, &P::channelCount, nullptr, nullptr, 0, true},
    {12, Kind::Float, -1, nullptr, &P::boost},
    {13, Kind::Part, kPartMinusOne},
    {14, Kind::Int32, -1, &P::rootKey, nullptr, nullptr, 0, true},
    {15, Kind::Int32, -1, &P::octave},
    {16, Kind::Int32, -1, &P::tuneCoarse},
    {17, Kind::Float, -1, nullptr, &P::tuneFine},
    {18, Kind::Flag, -1, nullptr, nullptr, nullptr, P::kFlagNoTranspose},
    {19, Kind::Flag, -1, nullptr, nullptr, nullptr, P::kFlagRawPlay},
    {20, Kind::Part, kPartDcfEnvelope},
    {21, Kind::Float, -1, nullptr, &P::dcfAmount},
    {22, Kind::Flag, -1, nullptr, nullptr, nullptr, P::kFlagEnv1Bypass},
    {23, Kind::Flag, -1, nullptr, nullptr, nullptr, P::kFlagDcfBypass},
    {24, Kind::Float, -1, nullptr, &P::dcfVelocity},
    {25, Kind::Part, kPartDcaEnvelope},
    {26, Kind::Float, -1, nullptr, &P::dcaAmount},
    {27, Kind::Flag, -1, nullptr, nullptr, nullptr, P::kFlagEnv2Bypass},
    {28, Kind::Flag, -1, nullptr, nullptr, nullptr, P::kFlagDcaBypass},
    {29, Kind::Float, -1, nullptr, &P::velocityAmount},
    {30, Kind::Part, kPartStepEnvelope},
    {31, Kind::Part, kPartRows},
    {33, Kind::Part, kPartModValues},
    {35, Kind::Part, kPartControllers},
    {36, Kind::Part, kPartShapers},
    {37, Kind::Float, -1, nullptr, &P::cutoff},
    {38, Kind::Float, -1, nullptr, &P::resonance},
    {39, Kind::Float, -1, nullptr, &P::filterSlope},
    {40, Kind::Int32, -1, &P::filterType},
    {41, Kind::Int32, -1, &P::filterVendor},
    {42, Kind::Float, -1, nullptr, &P::fatness},
    {43, Kind::Part, kPartLoops},
    {45, Kind::Part, kPartSampleRange},
    {48, Kind::Part, kPartVoiceGroup},
    {49, Kind::Part, kPartGlide},
    {50, Kind::Float, -1, nullptr, &P::voicePriority},
    {51, Kind::Part, kPartOutput},
    {52, Kind::Int32, -1, &P::keyLow, nullptr, nullptr, 0, true},
    {53, Kind::Int32, -1, &P::keyHigh, nullptr, nullptr, 0, true},
    {54, Kind::Int32, -1, &P::velocityLow, nullptr, nullptr, 0, true},
    {55, Kind::Int32, -1, &P::velocityHigh, nullptr, nullptr, 0, true},
    {56, Kind::Float, -1, nullptr, &P::lfo1Frequency},
    {57, Kind::Int32, -1, &P::lfo1Waveform},
    {58, Kind::Float, -1, nullptr, &P::lfo1Delay},
    {59, Kind::Float, -1, nullptr, &P::lfo1Sync},
    {60, Kind::Float, -1, nullptr, &P::lfo2Frequency},
    {61, Kind::Int32, -1, &P::lfo2Waveform},
    {62, Kind::Float, -1, nullptr, &P::lfo2Delay},
    {63, Kind::Float, -1, nullptr, &P::lfo2Sync},
    {64, Kind::Part, kPartCrossfadeRanges},
    {65, Kind::Part, kPartTriggerWindows},
    {66, Kind::Part, kPartTriggerConditions},
    {67, Kind::Part, kPartTriggerBooleans},
    {68, Kind::Int32, -1, &P::releaseMode},
    {69, Kind::Float, -1, nullptr, &P::releaseAmount},
    {70, Kind::Float, -1, nullptr, &P::keyOffDecay},
    {71, Kind::Part, kPartCrossfadeEntries},
    {73, Kind::Flag, -1, nullptr, nullptr, nullptr, P::kFlagSelected},
    {74, Kind::Flag, -1, nullptr, nullptr, nullptr, P::kFlagCtrlInRelease},
    {0, Kind::Part, kPartOldTail, nullptr, nullptr, nullptr, 0, false, 0, 4112},
    {75, Kind::Part, kPartLoadWhole, nullptr, nullptr, nullptr, 0, false, 4113},
    {76, Kind::Part, kPartLfoBypass, nullptr, nullptr, nullptr, 0, false, 4113},
    {77, Kind::Part, kPartLegato, nullptr, nullptr, nullptr, 0, false, 4113},
    {78, Kind::Part, kPartOverlap, nullptr, nullptr, nullptr, 0, false, 4113},
    {79, Kind::Part, kPartVelocityOffShaper, nullptr, nullptr, nullptr, 0, false, 4113},
    {82, Kind::Part, kPartAuxSends, nullptr, nullptr, nullptr, 0, false, 4113},
    {84, Kind::Part, kPartPurged, nullptr, nullptr, nullptr, 0, false, 4114},
    {85, Kind::Part, kPartTriggerLogic, nullptr, nullptr, nullptr, 0, false, 4117},
};

// The shapers of field 36 and the legacy fields L28/L29, in their stored order.
constexpr int32 kStoredShapers[8] = {P::kShaperNote,  P::kShaperNote2,  P::kShaperVelo, P::kShaperVelo2,
                                     P::kShaperPitch, P::kShaperPitch2, P::kShaperMod,  P::kShaperMod2};

} // namespace

// Writes the tag, a size, the version and then the table's fields. Each write stands left of "&&
// ok", so it runs even after a failure and the order of the fields is kept.
bool VstSample::writeToStream(VstFileStream* out) {
    if (!out || !out->writeInt32(kTag)) return false;
    VstSizeHolder size(out);
    bool ok = size.beginWrite();
    ok = out->writeInt32(kVersion) && ok;
    for (const ChunkField& field : kChunkFields) {
        if (kVersion < field.since || kVersion > field.until) continue;
        switch (field.kind) {
        case Kind::Int32:
            ok = out->writeInt32(this->*field.i32) && ok;
            break;
        case Kind::Float:
            ok = out->writeFloat(this->*field.f32) && ok;
            break;
        case Kind::Double:
            ok = out->writeDouble(this->*field.f64) && ok;
            break;
        case Kind::Flag:
            ok = out->writeInt32((flags & field.flag) ? 1 : 0) && ok;
            break;
        case Kind::Part:
            ok = writeChunkPart(*out, field.part) && ok;
            break;
        }
    }
    // endWrite is called before ok is looked at, so the size is finished in any case.
    return size.endWrite() > 0 && ok;
}

bool VstSample::writeChunkPart(VstFileStream& out, int32 part) {
    bool ok = true;
    switch (part) {
    case kPartState:
        return out.writeInt32(int32(state));
    case kPartPath: {
        // A zone without a file still writes a path, because the reader expects one at this place.
        if (samplePath) return samplePath->writeToStream(out);
        const VstPath none("C:/");
        return none.writeToStream(out);
    }
    case kPartName:
        // The expected count includes the zero byte, at which readName stops.
        return out.writeString(name, true) == int64(std::strlen(name)) + 1;
    case kPartOne:
        // A constant that fills its place in the layout; the reader takes it and drops it.
        return out.writeFloat(1.0f);
    case kPartMinusOne:
        return out.writeInt32(-1);
    case kPartDcfEnvelope:
        return dcfEnvelope->writeBinary(out);
    case kPartDcaEnvelope:
        return dcaEnvelope->writeBinary(out);
    case kPartStepEnvelope:
        return stepEnvelope->writeBinary(out);
    case kPartRows:
        // The count goes first, so a reader with fewer rows can skip the surplus.
        ok = out.writeInt16(kRowCount);
        for (int32 row = 0; row < kRowCount; row++)
            ok = out.writeInt32(rowSources[row]) && out.writeInt32(rowAmounts[row]) &&
                 out.writeInt32(rowDestinations[row]) && ok;
        return ok;
    case kPartModValues:
        ok = out.writeInt16(kModValueCount);
        for (int32 i = 0; i < kModValueCount; i++)
            ok = out.writeFloat(modValues[i]) && out.writeFloat(modLows[i]) && out.writeFloat(modHighs[i]) && ok;
        return ok;
    case kPartControllers:
        for (int32 i = 0; i < kControllerCount; i++)
            ok = out.writeInt32(controllers[i]) && out.writeFloat(controllerShaperOffsets[i]) &&
                 out.writeFloat(controllerShaperRanges[i]) && out.writeInt32(controllerShaperFunctions[i]) && ok;
        return ok;
    case kPartShapers:
        // The array's stored order is used, not the order of the shaper numbers.
        for (const int32 s : kStoredShapers)
            ok = out.writeFloat(shaperOffsets[s]) && out.writeFloat(shaperRanges[s]) &&
                 out.writeInt32(shaperFunctions[s]) && ok;
        return ok;
    case kPartLoops:
        return VstSampleLoop::writeList(out, loops, kLoopCount);
    case kPartSampleRange:
        return out.writeDouble(sampleStart) && out.writeDouble(sampleEnd) && out.writeInt32(startRange);
    case kPartVoiceGroup:
        return out.writeInt32(voiceGroup);
    case kPartGlide:
        return out.writeFloat(glide);
    case kPartOutput:
        return out.writeInt32(output);
    case kPartCrossfadeRanges:
        return out.writeInt32(keyCrossfadeLow) && out.writeInt32(keyCrossfadeHigh) &&
               out.writeInt32(velocityCrossfadeLow) && out.writeInt32(velocityCrossfadeHigh);
    case kPartTriggerWindows:
        for (int32 i = 0; i < kTriggerWindowCount; i++)
            ok = out.writeFloat(triggerLows[i]) && out.writeFloat(triggerHighs[i]) &&
                 out.writeInt32(triggerControllers[i]) && ok;
        return ok;
    case kPartTriggerConditions:
        for (const uint8 condition : triggerConditions)
            ok = out.writeInt32(condition) && ok;
        return ok;
    case kPartTriggerBooleans:
        for (const uint8 value : triggerBooleans)
            ok = out.writeInt32(value) && ok;
        return ok;
    case kPartCrossfadeEntries: {
        // Counted in a pass of its own because the number precedes the entries. Both passes ask
        // without creating, so writing does not add envelopes to the zone.
        int16 count = 0;
        for (int32 slot = 0; slot < kCrossfadeSlotCount; slot++)
            count = int16(count + (getCrossfadeEnvelope(slot, false) ? 1 : 0));
        ok = out.writeInt16(count);
        for (int32 slot = 0; slot < kCrossfadeSlotCount; slot++)
            if (const XFadeEnvelope* envelope = getCrossfadeEnvelope(slot, false))
                ok = out.writeInt16(int16(slot)) && out.writeInt16(hasCrossfadeTable(slot) ? 1 : 0) &&
                     envelope->write(out) && ok;
        return ok;
    }
    case kPartLoadWhole:
        return out.writeUInt8((status & kStatusLoadWhole) ? 1 : 0);
    case kPartLfoBypass:
        return out.writeUInt8(isLfoBypass() ? 1 : 0);
    case kPartLegato:
        return out.writeInt16(int16(legatoMode));
    case kPartOverlap:
        return out.writeInt32(overlapCounter);
    case kPartVelocityOffShaper:
        return out.writeFloat(shaperOffsets[kShaperVelocityOff]) && out.writeFloat(shaperRanges[kShaperVelocityOff]) &&
               out.writeInt32(shaperFunctions[kShaperVelocityOff]);
    case kPartAuxSends:
        ok = out.writeInt16(kAuxSendCount);
        for (const float send : auxSends)
            ok = out.writeFloat(send) && ok;
        return ok;
    case kPartPurged:
        return out.writeUInt8(isPurged() ? 1 : 0);
    case kPartTriggerLogic:
        return out.writeInt32(triggerLogic);
    default:
        return true;
    }
}

// Reads a chunk of any supported version into this zone. With parametersOnly, the values that
// belong to the sample or its placement are read to move the stream but not stored. Fields read
// before a failure stay changed.
bool VstSample::readFromStream(VstFileStream* in, bool parametersOnly) {
    if (!in) return false;
    const int64 p0 = in->tell();
    int32 tag = 0;
    if (!in->readInt32(tag) || tag != kTag) return false;
    int32 size = 0;
    int32 version = 0;
    if (!in->readInt32(size)) return false;
    const int64 afterSize = in->tell();
    if (!in->readInt32(version) || version < kOldestVersion) return false;
    // A size that points backwards ends the chunk where reading stands; one past the stream's
    // end is cut at it.
    const int64 streamEnd = in->getSize();
    // The size counts from behind itself and includes the version: a chunk at position 0 with size
    // 100 ends at 8 + 100 = 108.
    int64 end = size < 4 ? in->tell() : std::min(afterSize + int64(size), streamEnd);
    // The oldest version takes up a fixed 4096 bytes from its tag, whatever its size field says.
    if (version == kOldestVersion) end = std::min(p0 + 4096, streamEnd);
    ChunkReader reader{*in, end};

    // Up to 4110 the fields follow another order, which the table cannot describe.
    if (version <= 4110) {
        readLegacyBody(reader, version, parametersOnly);
    } else {
        for (const ChunkField& field : kChunkFields) {
            if (version < field.since || version > field.until) continue;
            if (!reader.ok) break;
            // The bytes are consumed either way; only the assignment is left out.
            const bool keep = parametersOnly && field.keepOwn;
            int32 i = 0;
            float f = 0.0f;
            double d = 0.0;
            switch (field.kind) {
            case Kind::Int32:
                if (reader.i32(i) && !keep) this->*field.i32 = i;
                break;
            case Kind::Float:
                if (reader.f32(f) && !keep) this->*field.f32 = f;
                break;
            case Kind::Double:
                if (reader.f64(d) && !keep) this->*field.f64 = d;
                break;
            case Kind::Flag:
                // Stored as an int32, where any value but 0 sets the flag.
                if (reader.i32(i)) flags = i ? flags | field.flag : flags & ~field.flag;
                break;
            case Kind::Part:
                if (!readChunkPart(reader, field.part, version, parametersOnly)) reader.ok = false;
                break;
            }
        }
    }
    // Never backwards: the readers stay inside end.
    if (in->tell() < end) in->seek(end, 0);
    // Needed even after an early stop, because the fields read so far were written directly and
    // the derived values no longer match them.
    finishRead();
    // Tells the kind of layout, not whether each field was read: a body of version 4110 or older
    // is stored in the zone and still gives false.
    return version > 4110;
}

// Ends at a zero byte, a line break or after kNameSize characters. With keep the text is consumed
// but the zone's name stays.
void VstSample::readName(ChunkReader& in, bool keep) {
    char text[kNameSize + 1] = {};
    int32 length = 0;
    uint8 c = 0;
    while (length < kNameSize && in.u8(c) && c != 0 && c != '\r' && c != '\n')
        text[length++] = char(c);
    if (!keep) copyName(name, text);
}

// Wraps an output that does not exist into those that do: with 8 channels, output 10 becomes 2.
// Negative values pass unchanged.
int32 VstSample::reduceOutput(int32 value) const {
    const int32 count = pool ? pool->getOutputChannelCount() : 0;
    // Without outputs to count (no pool, or none configured) the plug-in's 18 channels hold.
    const int32 n = count > 0 ? count : 18;
    return value >= n ? value % n : value;
}

void VstSample::readSampleRange(ChunkReader& in, double start, double end, bool parametersOnly, int32 version) {
    int32 range = 0;
    if (!in.i32(range) || parametersOnly) return;
    storeSampleRange(start, end, range, version <= 4112);
}

// Expects the loops to be in place already: they supply a missing end and are then narrowed to the
// range. A range of 100 to 900 turns a loop of 50 to 1000 into 100 to 900.
void VstSample::storeSampleRange(double start, double end, int32 range, bool legacyRange) {
    if (end == 0.0)
        for (const VstSampleLoop& loop : loops)
            end = std::max(end, loop.end);
    for (VstSampleLoop& loop : loops) {
        loop.start = std::max(loop.start, start);
        loop.end = std::min(loop.end, end);
    }
    // Must come before the range is stored, since it turns a negative value positive.
    if (legacyRange) applyLegacyStartRange(range);
    setSampleRange(start, end, std::min(range, kMaxStartRange));
}

// Older zones tied the start range to velocity directly. Here the same effect is built as a
// modulation row, in the first row with neither amount nor destination; if no row is free, only
// the sign is dealt with.
void VstSample::applyLegacyStartRange(int32& stored) {
    if (stored == 0) return;
    for (int32 row = 0; row < kRowCount; row++) {
        if (rowDestinations[row] != 0 || rowAmounts[row] != 0) continue;
        rowSources[row] = 3;                   // "NoteOn Velocity"
        rowAmounts[row] = kSourceAmount1 + 10; // "Amount 11"
        rowDestinations[row] = kDestinationSampleStart;
        // The sign moves into the amount: a stored -500 gives amount 0 with range 500, a stored
        // 500 gives amount 1 with range 500.
        modValues[row] = stored < 0 ? 0.0f : 1.0f;
        modLows[row] = 0.0f;
        modHighs[row] = 1.0f;
        break;
    }
    // The smallest int has no positive counterpart, so it becomes the largest one instead of
    // overflowing.
    if (stored < 0) stored = stored == INT32_MIN ? INT32_MAX : -stored;
}

// A value that is no number keeps the slot's old one; the rest is clamped to 0..1.
void VstSample::storeModValue(int32 slot, float value) {
    if (!std::isnan(value)) modValues[slot] = std::clamp(value, 0.0f, 1.0f);
}

void VstSample::storeModRange(int32 slot, float low, float high) {
    // A range without width or with an infinite end is replaced by 0 to 1. A low end above the
    // high end is allowed.
    const bool usable = std::isfinite(low) && std::isfinite(high) && low != high;
    modLows[slot] = usable ? low : 0.0f;
    modHighs[slot] = usable ? high : 1.0f;
}

// Each entry names its slot, so slots missing from the stream are not touched. A count of 0 or
// less reads nothing.
void VstSample::readCrossfadeEntries(ChunkReader& in) {
    int16 count = 0;
    if (!in.i16(count)) return;
    for (int32 i = 0; i < count && in.ok; i++) {
        int16 slot = 0;
        int16 on = 0;
        if (!in.i16(slot) || !in.i16(on)) return;
        if (slot >= 0 && slot < kCrossfadeSlotCount) {
            XFadeEnvelope* envelope = getCrossfadeEnvelope(slot, true);
            if (!envelope || !in.object([&] { return envelope->read(in.stream); })) return;
            enableCrossfadeTable(slot, on > 0);
        } else {
            // An envelope for a slot this zone does not have is read and dropped, so the next
            // entry is found.
            XFadeEnvelope scratch(4);
            if (!in.object([&] { return scratch.read(in.stream); })) return;
        }
    }
}

bool VstSample::readChunkPart(ChunkReader& in, int32 part, int32 version, bool parametersOnly) {
    int32 i = 0;
    int16 s = 0;
    float f = 0.0f;
    uint8 b = 0;
    switch (part) {
    case kPartState:
        // Chunks up to version 4112 carry a state that is not taken over; the zone starts with 0.
        if (in.i32(i)) state = version <= 4112 ? 0 : uint32(i);
        return in.ok;
    case kPartPath: {
        VstPath path;
        if (!in.object([&] { return path.readFromStream(in.stream); })) return false;
        if (!parametersOnly) acquireSamplePath(&path, false);
        return true;
    }
    case kPartName:
        readName(in, parametersOnly);
        return in.ok;
    case kPartOne:
        return in.f32(f);
    case kPartMinusOne:
        return in.i32(i);
    case kPartDcfEnvelope:
        return in.object([&] { return dcfEnvelope->readBinary(in.stream); });
    case kPartDcaEnvelope:
        return in.object([&] { return dcaEnvelope->readBinary(in.stream); });
    case kPartStepEnvelope:
        return in.object([&] { return stepEnvelope->readBinary(in.stream); });
    case kPartRows:
        if (!in.i16(s)) return false;
        for (int32 row = 0; row < s && in.ok; row++) {
            if (row < kRowCount)
                in.byte(rowSources[row]) && in.byte(rowAmounts[row]) && in.byte(rowDestinations[row]);
            else
                in.skip(12);
        }
        return in.ok;
    case kPartModValues:
        if (!in.i16(s)) return false;
        for (int32 m = 0; m < s && in.ok; m++) {
            if (m >= kModValueCount) {
                // Three values of four bytes each.
                in.skip(12);
                continue;
            }
            float value = 0.0f;
            float low = 0.0f;
            float high = 0.0f;
            if (!in.f32(value) || !in.f32(low) || !in.f32(high)) break;
            storeModValue(m, value);
            storeModRange(m, low, high);
        }
        return in.ok;
    case kPartControllers:
        for (int32 c = 0; c < kControllerCount && in.ok; c++) {
            in.byte(controllers[c]);
            // Version 4111 holds the controller number alone, so the shaper values keep what the
            // zone had.
            if (version >= 4112)
                in.f32(controllerShaperOffsets[c]) && in.f32(controllerShaperRanges[c]) &&
                    in.byte(controllerShaperFunctions[c]);
        }
        return in.ok;
    case kPartShapers:
        for (const int32 shaper : kStoredShapers)
            in.f32(shaperOffsets[shaper]) && in.f32(shaperRanges[shaper]) && in.byte(shaperFunctions[shaper]);
        return in.ok;
    case kPartLoops: {
        // The records read replace the first loops; a loop that no record replaces stays.
        VstSampleLoop scratch[kLoopCount];
        // Starts from the zone's present loops, and the result is copied back only after the list
        // was read.
        std::copy(std::begin(loops), std::end(loops), std::begin(scratch));
        if (!in.object([&] { return VstSampleLoop::readList(in.stream, scratch, kLoopCount); })) return false;
        if (!parametersOnly)
            for (int32 l = 0; l < kLoopCount; l++)
                loops[l] = scratch[l];
        return true;
    }
    case kPartSampleRange: {
        double start = 0.0;
        double end = 0.0;
        if (!in.f64(start) || !in.f64(end)) return false;
        // The start range still has to be consumed, even when only the parameters are wanted.
        readSampleRange(in, start, end, parametersOnly, version);
        return in.ok;
    }
    case kPartVoiceGroup:
        // An implausibly large number is taken as a damaged chunk and ends the reading. Negative
        // numbers pass and mean no group.
        if (!in.i32(i) || i > 1000000) return false;
        voiceGroup = i;
        return true;
    case kPartGlide:
        if (in.f32(f)) glide = f < 1e-7f ? 0.0f : f;
        return in.ok;
    case kPartOutput:
        if (in.i32(i)) output = reduceOutput(i);
        return in.ok;
    case kPartCrossfadeRanges: {
        int32 r[4] = {};
        if (!in.i32(r[0]) || !in.i32(r[1]) || !in.i32(r[2]) || !in.i32(r[3])) return false;
        // A pair that is empty or inverted is stored as 0 and 0, the form that counts as no
        // crossfade. Whether a crossfade is active is left to finishRead.
        const bool keys = r[1] > r[0];
        const bool velocities = r[3] > r[2];
        keyCrossfadeLow = uint8(keys ? r[0] : 0);
        keyCrossfadeHigh = uint8(keys ? r[1] : 0);
        velocityCrossfadeLow = uint8(velocities ? r[2] : 0);
        velocityCrossfadeHigh = uint8(velocities ? r[3] : 0);
        return true;
    }
    case kPartTriggerWindows:
        for (int32 w = 0; w < kTriggerWindowCount; w++)
            in.f32(triggerLows[w]) && in.f32(triggerHighs[w]) && in.byte(triggerControllers[w]);
        return in.ok;
    case kPartTriggerConditions:
        for (uint8& condition : triggerConditions)
            in.byte(condition);
        return in.ok;
    case kPartTriggerBooleans:
        for (uint8& value : triggerBooleans)
            in.byte(value);
        return in.ok;
    case kPartCrossfadeEntries:
        readCrossfadeEntries(in);
        return in.ok;
    case kPartOldTail:
        return in.skip(8);
    case kPartLoadWhole:
        // Uses the setter rather than the bit alone, so an open stream changes its mode too.
        if (in.u8(b)) setLoadWhole(b != 0);
        return in.ok;
    case kPartLfoBypass:
        if (in.u8(b)) setLfoBypass(b != 0);
        return in.ok;
    case kPartLegato:
        if (in.i16(s)) legatoMode = s;
        return in.ok;
    case kPartOverlap:
        // Only 0 to 9 is accepted; any other value becomes 0.
        if (in.i32(i)) overlapCounter = i >= 0 && i <= 9 ? i : 0;
        return in.ok;
    case kPartVelocityOffShaper:
        in.f32(shaperOffsets[kShaperVelocityOff]) && in.f32(shaperRanges[kShaperVelocityOff]) &&
            in.byte(shaperFunctions[kShaperVelocityOff]);
        return in.ok;
    case kPartAuxSends:
        if (!in.i16(s)) return false;
        for (int32 a = 0; a < s && in.ok; a++) {
            // Sends beyond those the zone has are skipped at four bytes each.
            if (a < kAuxSendCount)
                in.f32(auxSends[a]);
            else
                in.skip(4);
        }
        return in.ok;
    case kPartPurged:
        if (in.u8(b)) setStatusBit(kStatusPurged, b > 0);
        return in.ok;
    case kPartTriggerLogic:
        if (in.i32(i)) triggerLogic = uint8(i);
        return in.ok;
    default:
        return true;
    }
}

// Reads the layouts up to version 4110. The order of the statements is the order in the stream, so
// none may be moved, even where the value is dropped. After a failed read the reader refuses the
// rest, and fields not reached keep their values.
void VstSample::readLegacyBody(ChunkReader& in, int32 version, bool parametersOnly) {
    // Versions before 4109 do not store it, so it must not keep the value of an earlier zone.
    boost = 0.0f;
    int32 i = 0;
    float f = 0.0f;
    double d = 0.0;
    in.i32(i);
    state = 0;

    VstPath path;
    if (version == kOldestVersion) {
        // The oldest version stores the path as a block of fixed size, so the whole block must fit
        // before it is read.
        in.room(VstPath::kBufferSize) && in.object([&] { return path.readBlockFromStream(in.stream); });
    } else {
        in.object([&] { return path.readFromStream(in.stream); });
    }
    if (in.ok && !parametersOnly) acquireSamplePath(&path, false);
    if (version == kOldestVersion) {
        // One byte longer than the stored field, so the text is terminated even if the field is
        // full.
        char text[kNameSize + 1] = {};
        if (in.room(kNameSize) && in.stream.read(text, kNameSize) == kNameSize) {
            if (!parametersOnly) setName(text);
        } else {
            in.ok = false;
        }
    } else {
        readName(in, parametersOnly);
    }
    for (int32 l = 0; l < kLoopCount; l++) {
        VstSampleLoop loop;
        // The record's size is checked ahead of the read. The loop is assigned only when it was
        // read and the sample's own data is wanted.
        if (in.object([&] { return in.room(loop.getStreamSize()) && loop.read(in.stream); }) && !parametersOnly)
            loops[l] = loop;
    }
    in.object([&] { return dcfEnvelope->readBinary(in.stream); });
    in.object([&] { return dcaEnvelope->readBinary(in.stream); });
    auto readRows = [&](int32 first) {
        for (int32 row = first; row < first + 6; row++)
            in.byte(rowSources[row]) && in.byte(rowAmounts[row]) && in.byte(rowDestinations[row]);
    };
    // The rows are stored in two groups: 0 to 5 here, 6 to 11 further down.
    readRows(0);
    in.f64(volumeGain) && in.f64(pan);
    // Three stored values that are read only to move past them.
    in.f32(f) && in.i32(i) && in.f64(d);
    filterVendor = 0;
    float* const l10[] = {&tuneFine, &velocityAmount, &cutoff, &resonance, &dcfAmount, &dcaAmount, &spread, &fatness};
    for (float* target : l10)
        in.f32(*target);
    // Halves the distance from the neutral 0.5: a stored 1.0 becomes 0.75 and 0.0 becomes 0.25.
    if (in.ok) dcfAmount = (dcfAmount - 0.5f) * 0.5f + 0.5f;
    double start = 0.0;
    double end = 0.0;
    in.f64(start) && in.f64(end);
    in.i32(voiceGroup) && in.f32(glide);
    if (in.i32(i) && !parametersOnly) channelCount = i;
    if (in.i32(i)) output = reduceOutput(i);
    int32 formatMark = 0;
    in.i32(formatMark);
    // Read into a copy first, so the four limits change together or not at all.
    int32 ranges[4] = {keyLow, keyHigh, velocityLow, velocityHigh};
    for (int32& r : ranges)
        in.i32(r);
    if (in.ok && !parametersOnly) {
        keyLow = ranges[0];
        keyHigh = ranges[1];
        velocityLow = ranges[2];
        velocityHigh = ranges[3];
    }
    in.i32(octave) && in.i32(filterType);
    if (in.i32(i)) setSelected(i != 0);
    if (in.i32(i) && !parametersOnly) rootKey = i;
    in.f32(lfo1Frequency) && in.f32(lfo2Frequency) && in.i32(lfo1Waveform) && in.i32(lfo2Waveform);
    auto readModValues = [&](int32 first, int32 count) {
        for (int32 m = first; m < first + count; m++)
            if (in.f32(f)) storeModValue(m, f);
    };
    readModValues(0, 4);
    in.f32(lfo1Delay) && in.f32(lfo2Delay) && in.f32(lfo1Sync) && in.f32(lfo2Sync);
    if (in.i32(i)) flags = i ? flags | kFlagNoTranspose : flags & ~kFlagNoTranspose;
    in.f32(filterSlope) && in.i32(tuneCoarse);
    for (uint8& controller : controllers)
        in.byte(controller);
    for (const uint32 flag : {kFlagRawPlay, kFlagEnv1Bypass, kFlagEnv2Bypass, kFlagDcfBypass, kFlagDcaBypass})
        if (in.i32(i)) flags = i ? flags | flag : flags & ~flag;
    // Held back until the end, because storing it may claim a free row and rows 6 to 11 have not
    // been read yet.
    int32 legacyRange = 0;
    in.i32(legacyRange);
    // This part has the same form in the new layout, so its reader is shared.
    readChunkPart(in, kPartCrossfadeRanges, version, parametersOnly);
    for (int32 m = 0; m < kModValueCount; m++) {
        float low = 0.0f;
        float high = 0.0f;
        if (!in.f32(low) || !in.f32(high)) break;
        storeModRange(m, low, high);
    }
    readModValues(4, 8);
    readRows(6);
    in.f32(dcfVelocity);
    for (const int32 shaper : kStoredShapers)
        in.f32(shaperOffsets[shaper]) && in.f32(shaperRanges[shaper]);
    for (const int32 shaper : kStoredShapers)
        in.byte(shaperFunctions[shaper]);
    // The curves stand apart from their envelopes in this layout. They are set after readBinary
    // has filled both, and values are limited to -1..1.
    for (MultiPointEnvelope* envelope : {dcfEnvelope, dcaEnvelope})
        for (int32 point = 0; point < 8; point++)
            if (in.f64(d)) envelope->setCurve(point, std::clamp(d, -1.0, 1.0));
    if (version >= 4107) {
        readChunkPart(in, kPartTriggerWindows, version, parametersOnly);
        for (int32 c = 0; c < 3; c++)
            in.byte(triggerConditions[c]);
        in.byte(triggerBooleans[0]) && in.byte(triggerBooleans[1]);
        if (in.ok) triggerBooleans[2] = 0;
    } else {
        // Before version 4107 there are no trigger settings in the stream. The defaults replace
        // what the zone held, so nothing of its earlier content shows through.
        const VstSampleParameters defaults;
        std::copy(std::begin(defaults.triggerLows), std::end(defaults.triggerLows), triggerLows);
        std::copy(std::begin(defaults.triggerHighs), std::end(defaults.triggerHighs), triggerHighs);
        std::copy(std::begin(defaults.triggerControllers), std::end(defaults.triggerControllers), triggerControllers);
        std::copy(std::begin(defaults.triggerConditions), std::end(defaults.triggerConditions), triggerConditions);
        std::copy(std::begin(defaults.triggerBooleans), std::end(defaults.triggerBooleans), triggerBooleans);
    }
    if (version >= 4109) in.f32(boost) && in.f32(keyOffDecay) && in.f32(voicePriority);
    // Of the layouts read here, only this version has crossfade entries.
    if (version == 4110) readCrossfadeEntries(in);

    // Comes after all rows, modulation values and loops, each of which it uses or changes.
    if (!parametersOnly) storeSampleRange(start, end, legacyRange, true);
    if (formatMark <= 8225) {
        for (const int32 shaper :
             {kShaperNote, kShaperNote2, kShaperVelo, kShaperVelo2, kShaperPitch, kShaperPitch2, kShaperMod})
            if (shaperRanges[shaper] == 0.0f) shaperRanges[shaper] = 1.0f;
        // Converts offsets centred on 0 to the present scale centred on 0.5: -1 becomes 0, 0
        // becomes 0.5 and 1 stays 1.
        for (const int32 shaper : kStoredShapers)
            shaperOffsets[shaper] = shaperOffsets[shaper] * 0.5f + 0.5f;
    }
    // From here on, settings that these layouts do not store get fixed values, so a zone that is
    // read into again does not keep the old ones.
    triggerLogic = 0;
    flags |= kFlagCtrlInRelease;
    status &= ~(kStatusLoadWhole | kStatusLfoBypass);
    // The load mode was changed through the bit alone, so an open stream has to be told.
    reloadSample();
    legatoMode = 0;
    shaperOffsets[kShaperVelocityOff] = 0.5f;
    shaperRanges[kShaperVelocityOff] = 1.0f;
    shaperFunctions[kShaperVelocityOff] = 0;
    std::fill(std::begin(auxSends), std::end(auxSends), 0.0f);
}

// Brings the derived state in line with the fields, which the readers write without their setters.
// It runs for both layouts, after the whole body.
void VstSample::finishRead() {
    // The key crossfade counts only with trigger condition 1, which the body reads after the ranges.
    updateCrossfadeActive();
    updateEffectiveGain();
    setFatness(fatness);
    rebuildActiveRows();
}

// Copies by writing the source to memory and reading it back, so exactly what the chunk holds is
// carried over. With parametersOnly this zone keeps its name, path, root key, key and velocity
// ranges, sample range and loops.
void VstSample::copyFrom(VstSample* source, bool parametersOnly) {
    if (!source) return;
    VstMemoryStream memory;
    source->writeToStream(&memory);
    // The stream stands at its end after writing; reading has to start at the tag.
    memory.rewind();
    readFromStream(&memory, parametersOnly);
}

// New zones come from the pool, so a zone without one cannot be cloned and gives null. The cast is
// needed because writeToStream is not const.
VstSample* VstSample::clone() const {
    VstSample* copy = pool ? pool->createSample(nullptr) : nullptr;
    if (copy) copy->copyFrom(const_cast<VstSample*>(this), false);
    return copy;
}
