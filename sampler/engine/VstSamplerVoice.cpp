#include "sampler/engine/VstSamplerVoice.h"

#include "sampler/dsp/CountedMemory.h"
#include "sampler/dsp/IntFloatConverter.h"
#include "sampler/dsp/LfoTables.h"
#include "sampler/dsp/MPEProcessor.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/dsp/VsVoiceGroup.h"
#include "sampler/engine/VsRenderFamily.h"
#include "sampler/engine/VstSamplerChannel.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/model/VstSample.h"
#include "sampler/plugin/VstPlugServices.h"
#include "sampler/plugin/VstSampler.h"

#include <array>
#include <atomic>
#include <xmmintrin.h>
#include <cmath>
#include <cstring>

namespace {
constexpr size_t kWindowBytes = size_t(VstSamplerVoice::kWindowFloats) * sizeof(float);

// Curve index per "Mod Func" value 0..9; 10..15 read the first.
constexpr int32 kModCurveTables[10] = {kLfoSawtooth, kLfoLogPos,   kLfoLogNeg,  kLfoSine,    kLfoTriangle,
                                       kLfoPulse,    kLfoSawPulse, kLfoPulse15, kLfoPulse30, kLfoSineComplex};

// Filter mode 0..11 to its group (layout x 4 + kind).
constexpr int32 kFilterModeGroups[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 7, 3};
} // namespace

int32 VstSamplerVoice::groupOfFilterMode(int32 filterMode) {
    return filterMode >= 0 && filterMode < 12 ? kFilterModeGroups[filterMode] : 0;
}

void* VstSamplerVoice::operator new(size_t bytes, BulkBlock& block) {
    return bulkNew(block, bytes);
}

void VstSamplerVoice::operator delete(void* object, BulkBlock&) {
    bulkDelete(object);
}

void VstSamplerVoice::operator delete(void* object) {
    bulkDelete(object);
}

size_t VstSamplerVoice::blockBytes() {
    // What the constructor places.
    return bulkRoomFor(sizeof(VstSamplerVoice)) + BulkBlock::roomFor(kWindowBytes) +
           2 * BulkBlock::roomFor(sizeof(MPEProcessor)) + BulkBlock::roomFor(sizeof(StepEnvelope));
}

VstSamplerVoice::VstSamplerVoice(VstSampler* engine, VstSamplerVoices* voicer, BulkBlock& block)
    : Voice(engine, 0), sampler(engine), voices(voicer) {
    noteLevel = 1.0f;
    voiceFlags = flagStopping;
    sampleWindow = static_cast<float*>(block.place(kWindowBytes));
    windowFront = sampleWindow;
    renderRoutine = &VstSamplerVoice::renderRaw;
    lfo2.setRetrigger(false);
    for (int32 c = 0; c < kMaxChannels; c++) {
        filterOutput[c] = &svfState[c].lowPass;
        outputIndex[c] = c;
    }
    for (int32 i = 0; i < 16; i++)
        modCurves[i] = lfoTables[kModCurveTables[i < 10 ? i : 0]];
    filterEnvelope = new (block.place(sizeof(MPEProcessor))) MPEProcessor(44100.0);
    ampEnvelope = new (block.place(sizeof(MPEProcessor))) MPEProcessor(44100.0);
    stepEnvelope = new (block.place(sizeof(StepEnvelope))) StepEnvelope(nullptr, 44100.0, 120.0);
    gain = 1.0;
    setPanOptions(false, true, true);
    for (int32 k = 0; k < 22; k++)
        sourceSlots[k] = &modValues[kEmptySlot + k];
    for (int32 k = 0; k < 12; k++)
        sourceSlots[22 + k] = &modValues[k];
    sourceSlots[34] = &modValues[34];
    static constexpr int32 kDestinationSlots[22] = {12, 36, 37, 38, 40, 35, 0,  1,  2,  3,  4,
                                                    5,  6,  7,  8,  9,  10, 11, 39, 41, 42, 43};
    for (int32 d = 0; d < 22; d++)
        destSlots[d] = &modValues[kDestinationSlots[d]];
    for (int32 r = 0; r < 12; r++)
        modSource[r] = modAmount[r] = modDest[r] = &modValues[kEmptySlot];
    // Touched now, with the rest of the voice, rather than at its first note on the audio thread.
    std::memset(sampleWindow, 0, kWindowBytes);
    renderTable = sharedRenderTable();
}

const VstSamplerVoice::RenderRoutine* VstSamplerVoice::sharedRenderTable() {
    static const std::array<RenderRoutine, kRenderTableSize> table = [] {
        std::array<RenderRoutine, kRenderTableSize> entries;
        entries.fill(&VstSamplerVoice::renderNotBuilt);
        fillRenderFamily(entries.data());
        return entries;
    }();
    return table.data();
}

VstSamplerVoice::~VstSamplerVoice() {
    // Their memory goes with the block.
    filterEnvelope->~MPEProcessor();
    ampEnvelope->~MPEProcessor();
    stepEnvelope->~StepEnvelope();
}

void VstSamplerVoice::prefetchFields() const {
    // The voicer's line of the base (state, offsets, the list), the fields every block reads up to
    // the lane answer, and the slots from "Output" to "Gain Right" with the first output indices.
    prefetchForWrite(static_cast<const Voice*>(this), 1);
    prefetchForWrite(&voiceFlags,
                     size_t(reinterpret_cast<const char*>(&levelFactor) - reinterpret_cast<const char*>(&voiceFlags)));
    prefetchForWrite(&modValues[kSlotOutput], 1);
    prefetchForWrite(&modValues[kSlotGainRight], 1);
}

void VstSamplerVoice::prefetchTargets() const {
    const int32 kind = laneAnswer.kind;
    const int32 channels = std::clamp(laneAnswer.channels, 1, 2);
    if (kind == kLaneLadder)
        prefetchForWrite(&lp24Pole, sizeof(float) * 3 + size_t(channels) * sizeof(LadderChannel));
    else if (kind == kLaneStateVariable)
        prefetchForWrite(svfState, size_t(channels) * sizeof(SvfChannel));
    else if (kind >= kLaneMultiMode)
        prefetchForWrite(multiModeFilters, sizeof(MultiModeFilter));
    // The plan's first line, which every group reads; the whole plan and the slots before
    // "Output" where rows run.
    if (modRowCount > 0) {
        prefetchForWrite(&columnPlan, sizeof columnPlan);
        prefetchForWrite(modValues, sizeof(float) * kSlotOutput);
    } else {
        prefetchForWrite(&columnPlan, 1);
    }
    // An envelope's first line; the LFOs are left out: asking for all their lines cost more than
    // it gave.
    if (voiceFlags & flagAmpEnvelope) prefetchForWrite(ampEnvelope, 1);
    if (voiceFlags & flagFilterEnvelope) prefetchForWrite(filterEnvelope, 1);
    if (streamReader) prefetchForWrite(&streamReader->accessor, 1);
    if (zone) {
        prefetchForWrite(&zone->channelCount, 1);
        prefetchForWrite(&zone->effectiveGain, 1);
    }
}

void VstSamplerVoice::prefetchStream() const {
    if (!streamReader) return;
    // The fields every block reads of the accessor, which need not start a line.
    if (const AFsAccessor* a = streamReader->accessor) {
        prefetchForWrite(&a->state, 1);
        prefetchForWrite(&a->pitchOffset, 1);
    }
    if (window16 && readPosition >= 0.0f && readPosition < windowLength)
        prefetchForWrite(window16 + int32(readPosition) * sampleChannels(), 128);
}

const uint16* VstSamplerVoice::userCurve(int32 slot) const {
    return zone ? zone->getCrossfadeTable(slot) : nullptr;
}

void VstSamplerVoice::process(float** inputs, float** outputs, int32 frames, int32 startFrame) {
    if (!streamReader || !zone) {
        finish();
        return;
    }
    if (window16) leaveStoredFrames(sampleChannels());
    float** target = beginRender(outputs, startFrame, voices->ampEnvelopeBuffer, voices->filterEnvelopeBuffer);
    // Denormals flush to zero inside the routine; the caller's mode comes back after it.
    const uint32 csr = _mm_getcsr();
    _mm_setcsr(csr | kFlushDenormals);
    (this->*renderRoutine)(target, frames);
    _mm_setcsr(csr);
    endRender(frames);
}

void VstSamplerVoice::endRender(int32 frames) {
    endRenderOf(frames, sampleChannels());
}

bool VstSamplerVoice::noteOff() {
    if (!zone) return false;
    const bool ampInUse = zone->isDcaEnvelopeActive();
    if (loopMode == kPlayUntilEnd || (loopMode == kPlayReverse && !ampInUse)) return true;
    modValues[kSlotNoteOffVelocity] = shapeBy(VstSampleParameters::kShaperVelocityOff, float(releaseVelocity));
    sustainKey = 0;
    if (!ampInUse) ampEnvelope->release(true);
    if (!(voiceFlags & flagStopping)) {
        if (!(voiceFlags & flagRawPlay)) filterEnvelope->release(false);
        // The column plan is of the envelopes the note started with.
        if (ampInUse && !(voiceFlags & flagAmpEnvelope)) columnPlan.forget();
        if (ampInUse) voiceFlags |= flagAmpEnvelope | flagReleasePending;
        if (loopMode != kPlayReverse && stream && streamReader) stream->releaseLoop(streamReader);
        gainSlewRate = float(1.0 / (double(0.005f) * voices->sampleRate));
    }
    return true;
}

bool VstSamplerVoice::steal() {
    if (voiceFlags & flagStopping) return true;
    voiceFlags |= flagStopping;
    sustainKey = 0;
    if (voiceFlags & flagRendering) {
        if (!(voiceFlags & flagAmpEnvelope)) columnPlan.forget();
        voiceFlags |= flagAmpEnvelope | flagReleasePending;
        ampEnvelope->release(true);
    } else {
        setState(kFinished);
        voiceFlags &= ~uint32(flagStopping);
    }
    voices->voiceStolen(this);
    return true;
}

void VstSamplerVoice::giveBack() {
    if (window16) {
        AFileStream::endDirect(streamReader);
        window16 = nullptr;
        blockEdits = 0;
    }
    if (stream && streamReader) {
        stream->closeReader(streamReader);
        stream = nullptr;
        streamReader = nullptr;
    }
    // The lane answer was found with the reader (and the zone, which reset gives back after this).
    forgetLaneAnswer();
    if (groupEntry) {
        if (voiceGroup) voiceGroup->removeNode(groupEntry);
        groupEntry = nullptr;
    }
}

void VstSamplerVoice::finish() {
    setState(kFinished);
    voiceFlags &= ~uint32(flagRendering | flagStopping | flagInProcess);
    giveBack();
}

void VstSamplerVoice::reset() {
    const int32 started = getTickMilliseconds();
    while (((std::atomic_ref<uint32>(voiceFlags).load(std::memory_order_acquire) & flagInProcess) ||
            voices->lanesInProcess.load(std::memory_order_acquire)) &&
           getTickMilliseconds() - started < 2000) {
    }
    giveBack();
    if (zone) {
        stream = nullptr;
        // The start counted the note's own key; a glide start moved only pitchKey.
        zone->keyVoiceCounter(countedKey).fetch_sub(1, std::memory_order_acq_rel);
        zone->release();
        zone = nullptr;
    }
}

void VstSamplerVoice::setVolume(double value) {
    double a = pan;
    if (zone) {
        panRandomness = zone->spread;
        if (zone->spread >= 1e-5f && !(zone->flags & VstSampleParameters::kFlagDcaBypass)) {
            const double m = a > 0.5 ? 1.0 - a : a;
            a += m * zone->spread * randomPanValue;
        }
    }
    gain = sampler->partVolume[channel & 15] * value;
    leftGain = (1.0 - a) * 2.0 * gain;
    rightGain = a * 2.0 * gain;
    panLeft = float(filterGainComp * leftGain);
    panRight = float(filterGainComp * rightGain);
    gainsStale = true;
    blockEdits = 0;
}

void VstSamplerVoice::setPan(double value) {
    const float partPan = sampler->partPan[channel & 15];
    pan = partPan == 0.5f ? value : partPan;
    setVolume(voices->getChannelVolume(channel));
}

bool VstSamplerVoice::followsControls() const {
    return zone && (!released || (zone->flags & VstSampleParameters::kFlagCtrlInRelease));
}

float VstSamplerVoice::shapeBy(int32 shaper, float x) const {
    return shapeModInput(x, zone->shaperFunctions[shaper], zone->shaperOffsets[shaper], zone->shaperRanges[shaper],
                         userCurve(shaper));
}

void VstSamplerVoice::setPitchWheelSources(float x) {
    modValues[kSlotPitchWheel] = shapeBy(VstSampleParameters::kShaperPitch, x);
    modValues[kSlotPitchWheel2] = shapeBy(VstSampleParameters::kShaperPitch2, x);
}

void VstSamplerVoice::setModWheelSources(float x) {
    modValues[kSlotModWheel] = shapeBy(VstSampleParameters::kShaperMod, x);
    modValues[kSlotModWheel2] = shapeBy(VstSampleParameters::kShaperMod2, x);
}

float VstSamplerVoice::controllerSource(int32 j, int32 value) const {
    return shapeModInput(float(value * 0.0078125), zone->controllerShaperFunctions[j], zone->controllerShaperOffsets[j],
                         zone->controllerShaperRanges[j], userCurve(VstSampleParameters::kShaperCount + j));
}

void VstSamplerVoice::setPitchBend(double value) {
    if (followsControls()) setPitchWheelSources(float(value));
}

void VstSamplerVoice::setModulation(double value) {
    if (followsControls()) setModWheelSources(float(value));
}

void VstSamplerVoice::controlChange(int32 controller, int32 value) {
    if (!followsControls()) return;
    for (int32 j = 0; j < VstSampleParameters::kControllerCount; j++)
        if (zone->controllers[j] == controller) modValues[kSlotController1 + j] = controllerSource(j, value);
}

void VstSamplerVoice::setPressure(double value) {
    modValues[kSlotAftertouch] = float(value);
}

namespace {

// A shaping whose offset or range is no finite number gives no modulation.
float finiteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

float VstSamplerVoice::shapeModInput(float x, int32 function, float offset, float range, const uint16* curve) const {
    if (curve) {
        // A control value beyond 1 wraps to the first levels; one that is no number reads level 0.
        const float scaled = x * 127.0f;
        const int32 index = scaled > -2.0e9f && scaled < 2.0e9f ? int32(scaled) & 127 : 0;
        return finiteOrZero(float(range * curve[index] * 1.5259021896696422e-05 + 2.0 * offset - 1.0));
    }
    const float* table = modCurves[function & 15];
    const float y = x * range;
    double v;
    if (y >= 1.0f)
        v = range;
    else if (y >= 0.0f)
        v = table[int32(y * 4096.0) & 4095];
    else if (y <= -1.0f)
        v = -range;
    else if (y < 0.0f)
        v = -table[int32(-y * 4096.0) & 4095];
    else
        v = 0.0; // no number
    return finiteOrZero(float(v + (2.0 * offset - 1.0)));
}

void VstSamplerVoice::setAuxBuffers(int32 rightOffset) {
    // The buses are the voicer's, shared by every voice and cleared with its scratch blocks.
    for (int32 k = 0; k < 4; k++) {
        float* bus = voices->auxSendBuffers[2 * k];
        auxBase[2 * k] = bus;
        auxBase[2 * k + 1] = bus ? bus + rightOffset : nullptr;
    }
}

double VstSamplerVoice::getMasterVolume() const {
    return sampler->masterVolume;
}

void VstSamplerVoice::markNoteOffReceived(double velocity, int32 offset) {
    releaseVelocity = velocity;
    noteOffReceived = true;
    releaseOffset = offset;
    if (voices) voices->walkChanged();
}

void VstSamplerVoice::forgetLaneAnswer() const {
    laneAnswer = {};
    if (voices) voices->walkChanged();
}

void VstSamplerVoice::renderNotBuilt(float** outputs, int32 frames) {
    finish();
}

namespace {

// Stored 16-bit samples into floats by the stream's own conversion, which directWindow's frames
// have (it gives none without a converter).
inline void convertStored(const int16* from, float* to, int32 samples) {
    AFileStreamer::getConverter()->int16LEToFloat(from, to, samples, 1.0f);
}

// The few frames a window starts or ends with, converted as directWindow's frames are (as a
// sample of int16 x (1 / 32768)): too few for a call of the converter.
inline void convertFew(const int16* from, float* to, int32 samples) {
    for (int32 i = 0; i < samples; i++)
        to[i] = float(from[i]) * (1.0f / 32768.0f);
}

} // namespace

void VstSamplerVoice::refillStored(float& position, int32 channels, int32 overlap, bool storing) {
    const int32 tail = overlap * channels;
    if ((!window16 && windowAhead > 0) || tail > 6 || !stream || !streamReader) {
        refillWindow(position, channels, overlap);
        return;
    }
    // The frames the next window starts with: the current one's last.
    float held[6];
    if (window16)
        convertFew(window16 + windowFrames * channels, held, tail);
    else
        std::memcpy(held, windowFront + windowFrames * channels, sizeof(float) * size_t(tail));
    const bool wasStored = window16 != nullptr;
    const int32 next = streamFrame + windowFrames;
    const int16* data = nullptr;
    // Taken before the stream is asked, as storedHolds must be.
    const uint32 holds = AFileStream::holdsBegun();
    const int32 given = storing ? stream->directWindow(streamReader, next, windowFrames, overlap, data) : 0;
    // A group's voices only refill, inside its block: its mark stands for the reader's from here.
    if (given > 0) AFileStream::unmarkReading(streamReader);
    bool same = given > 0;
    if (same) {
        float start[6];
        convertFew(data, start, tail);
        same = std::memcmp(start, held, sizeof(float) * size_t(tail)) == 0;
    }
    streamFrame = next;
    position -= windowLength;
    windowFront = sampleWindow;
    if (same) {
        window16 = data;
        storedHolds = holds;
        windowAhead = given / windowFrames - 1;
        return;
    }
    window16 = nullptr;
    blockEdits = 0;
    std::memcpy(sampleWindow, held, sizeof(float) * size_t(tail));
    // Back from stored frames, one window: the next may be stored again.
    const int32 room = wasStored ? windowFrames : kWindowFloats / channels - overlap;
    windowAhead =
        stream->readWindow(streamReader, sampleWindow + tail, streamFrame, windowFrames, room) / windowFrames - 1;
}

void VstSamplerVoice::storedFramesGone() {
    window16 = nullptr;
    blockEdits = 0;
    windowAhead = 0;
    windowFront = sampleWindow;
    std::memset(sampleWindow, 0, kWindowBytes);
}

void VstSamplerVoice::beginLaneReads(uint32 holds) {
    if (window16)
        askStoredFrames(holds);
    else
        storedHolds = holds;
}

void VstSamplerVoice::askStoredFrames(uint32 holds) {
    if (stream->directHolds(streamReader)) {
        storedHolds = holds;
        return;
    }
    AFileStream::endDirect(streamReader);
    storedFramesGone();
}

void VstSamplerVoice::leaveStoredFrames(int32 channels) {
    if (!(stream && stream->resumeDirect(streamReader))) {
        storedFramesGone();
        return;
    }
    copyStoredWindow(channels);
    window16 = nullptr;
    blockEdits = 0;
    windowAhead = 0;
    windowFront = sampleWindow;
    AFileStream::endDirect(streamReader);
}

void VstSamplerVoice::copyStoredWindow(int32 channels) {
    windowFront = sampleWindow;
    convertStored(window16, sampleWindow, (windowFrames + 3) * channels);
}
