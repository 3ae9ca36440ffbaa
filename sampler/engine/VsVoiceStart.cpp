// Voice start: everything that stays fixed for the note, and the render routine that plays it.
#include "sampler/dsp/MPEProcessor.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/dsp/VsVoiceGroup.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/engine/VsRenderFamily.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/engine/VstSamplerChannel.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include <atomic>

// Yields octaves relative to the root key, so 1.0 is one octave up. With tuneFine 0.5, tuneCoarse
// 0, octave 5 and no detune, key 72 over root 60 gives 12 / 12 = 1.0.
void VstSamplerVoice::computePitch() {
    const VstSample& z = *zone;
    // The no-transpose flag drops detune along with the key distance; the zone's own tuning and
    // octave still apply.
    const double p = z.flags & VstSampleParameters::kFlagNoTranspose ? 0.0 : (pitchKey - z.rootKey + detune) / 12.0;
    const double v = double(float((((z.tuneFine - 0.5) * 2.0) + z.tuneCoarse) / 12.0)) + p + float(z.octave - 5);
    // A tuning that is no number plays at the root.
    pitch = v >= -10.0 ? (v <= 10.0 ? float(v) : 10.0f) : (v < -10.0 ? -10.0f : 0.0f);
}

void VstSamplerVoice::routeToOutputs(int32 p) {
    // At least 1, because the count is the divisor of the remainders below.
    const int32 n = std::max(1, voices->outputChannels);
    // A chain or zone that names no channel plays on channel 0.
    if (p < 0) p = 0;
    outputIndex[0] = p % n;
    // A mono output takes both sides. Otherwise the right side goes to the next channel and wraps:
    // p = 7 of 8 gives 7 and 0.
    outputIndex[1] = sampler->isOutputMono(outputIndex[0]) ? outputIndex[0] : (p + 1) % n;
}

// Tries three targets in order: the zone's insert stage, the part's bus, then a direct output
// pair. Without both chains the voice stays on outputs 0 and 1 with no send bus.
void VstSamplerVoice::routeToEffects(VstSamplerPatch* program, int32 channels) {
    const VstSample& z = *zone;
    // Negative outputs count upwards from 0, and each pair shares an insert slot: -1 and -2 give
    // slot 0, -3 gives k = 2 and slot 1.
    const int32 k = -1 - z.output;
    outputIndex[0] = 0;
    outputIndex[1] = 1;
    VsEffectSlots* programChain = program ? program->getProgramEffects(false, false) : nullptr;
    VsEffectSlots* insertChain = program ? program->getInsertEffects(false) : nullptr;
    if (programChain && insertChain) {
        const int32 q = voices->programOwner[channel & 15] & 15;
        const bool insertActive = k < 8 && insertChain->isSlotActive(k / 2);
        // A raw-play zone passes the insert stage by unless it is a one-shot.
        float* stage = insertActive && (!(voiceFlags & flagRawPlay) || z.isOneShot())
                           ? voices->getPartStageBuffer(q, k / 2, false)
                           : nullptr;
        if (stage) {
            sendBus[0] = stage;
            // Both sides lie in one buffer, the right one blockSize floats after the left.
            sendBus[1] = stage + voices->blockSize;
        } else if ((programChain->isAnyActive() || programChain->isAnySend()) && voices->partBusBuffers[2 * q]) {
            sendBus[0] = voices->partBusBuffers[2 * q];
            sendBus[1] = sendBus[0] + voices->blockSize;
        } else {
            // The part's own output wins over the first slot's; if neither names one, -1 ends up
            // as channel 0.
            int32 b = sampler->partOutput[channel & 15];
            if (b < 0) b = programChain->getSlotCount() > 0 ? programChain->getSlotOutput(0) : -1;
            routeToOutputs(b);
        }
    }
    // Further channels alternate between the two sides: channel 2 follows the left, channel 3 the
    // right.
    for (int32 i = 2; i < channels && i < kMaxChannels; i++)
        outputIndex[i] = outputIndex[i & 1];
}

// Resets the voice, takes the zone and its stream, then settles flags, routing, modulation and
// start frame before the first window is read. Each failed precondition calls finish() and
// returns, so the later steps can rely on zone, stream and streamReader being set.
void VstSamplerVoice::noteOn(int32 noteKey, double velocityLevel) {
    // The note reads the last one's render state where it does not set it.
    flushKept();
    amplitude = 1.0;
    levelFactor = 1.0f;
    gainsStale = true;
    blockEdits = 0;
    // The note's zone sets the rates.
    lfo1.keepRate(0);
    lfo2.keepRate(0);
    sustainKey = 0;
    renderedFrames = 0;
    forgetLaneAnswer();
    plainKept.forget();
    voiceFlags = (voiceFlags & ~uint32(flagRendering | flagStopping | flagReleasePending)) | flagFirstBlock;
    // Cleared before the first early exit, so that finish() does not meet the last note's
    // pointers.
    stream = nullptr;
    streamReader = nullptr;
    zone = nullptr;
    VstSamplesPool* pool = sampler->getSamplesPool();
    const VsKeyMapNode* node = voices->currentTrigger;
    if ((pool && pool->getPendingDiskRequests() != 0) || !node || !sampleWindow) {
        finish();
        return;
    }
    const float s = sampler->volumeSensitivity;
    // Sensitivity blends between full level and velocity: s = 0 ignores velocity, while s = 0.5
    // with velocity 0.5 gives 0.75 of the node's weight.
    noteLevel = node->weight * float(1.0 - s + s * velocityLevel);
    VstSample* target = node->zone;
    int32 earlier = 0;
    if (target) {
        zone = target;
        zone->addRef();
        countedKey = uint8(key);
        // fetch_add returns the count before this voice, so earlier is the number already counted
        // on this key. countedKey records which counter was raised.
        earlier = zone->keyVoiceCounter(countedKey).fetch_add(1, std::memory_order_acq_rel);
    }
    // The order matters: the stream is assigned here and must be non-null before its reader is
    // opened.
    if (!zone || zone->isMuted() || !(stream = zone->getStream()) || !(streamReader = stream->openReader())) {
        finish();
        return;
    }
    zone->notePlayed();
    // With an overlapCounter of 2, two earlier voices may go on sounding beside this one; a third
    // makes one of them give way.
    if (earlier >= 1 && earlier > zone->overlapCounter) voices->releaseQuietestRepeat(zone, channel, key);
    voiceGroup = zone->getVoiceGroup();
    groupEntry = voiceGroup ? voiceGroup->addVoice(this) : nullptr;
    // Read after the voice has joined its group, so a voice finished by then gets no further
    // set-up.
    if (getState() == kFinished) {
        finish();
        return;
    }
    const VstSample& z = *zone;
    const int32 channels = sampleChannels();
    if (channels > kMaxChannels) {
        // The window and every per-channel array hold eight channels.
        finish();
        return;
    }
    modFlags = uint32(z.getPlaybackFeatures());
    // The note's rows are set below: the column stages make their plan again.
    columnPlan.forget();
    voiceFlags &= ~uint32(flagFilterEnvelope | flagAmpEnvelope | flagRawPlay | flagFilterOn | flagMultiModeFilter |
                          flagFilter24dB);
    if (z.isDcfEnvelopeActive()) voiceFlags |= flagFilterEnvelope;
    if (z.isDcaEnvelopeActive()) voiceFlags |= flagAmpEnvelope;
    if (z.flags & VstSampleParameters::kFlagRawPlay) voiceFlags |= flagRawPlay;
    // Raw play rules the filter out. Of the two flags below at most one is set; a filter with
    // neither uses the state-variable states.
    if (!(voiceFlags & flagRawPlay) && (modFlags & VstSample::kFeatureFilter)) voiceFlags |= flagFilterOn;
    if ((voiceFlags & flagFilterOn) && z.filterVendor == 1) voiceFlags |= flagMultiModeFilter;
    if ((voiceFlags & flagFilterOn) && !(voiceFlags & flagMultiModeFilter) && z.isFilter24dB())
        voiceFlags |= flagFilter24dB;
    // Must come before the routing, which sets the buses in some of its branches only.
    sendBus[0] = sendBus[1] = nullptr;
    int32 p = sampler->partOutput[channel & 15];
    if (p < 0) p = z.output;
    VstSamplerPatch* program = z.getPatch() ? z.getPatch()->getProgram() : nullptr;
    if (program) noteLevel *= program->getLevel();
    // Tests the zone's output, not p: a zone routed to effects goes there even when its part names
    // an output.
    if (z.output < 0) {
        routeToEffects(program, channels);
    } else if (channels < 3) {
        routeToOutputs(p);
    } else {
        // Three or more channels take consecutive outputs and wrap: p = 6 with 8 outputs and four
        // channels gives 6, 7, 0, 1.
        const int32 n = std::max(1, voices->outputChannels);
        for (int32 i = 0; i < channels; i++)
            outputIndex[i] = (std::max(p, 0) + i) % n;
    }
    for (int32 k = 35; k <= 43; k++)
        modValues[k] = 0.0f;
    for (int32 k : {int32(kSlotLfo1), int32(kSlotLfo2), int32(kSlotDcfEnvelope), int32(kSlotNoise),
                    int32(kSlotStepEnvelope), int32(kSlotGainLeft), int32(kSlotGainRight)})
        modValues[k] = 0.0f;
    modValues[kSlotDcaEnvelope] = 1.0f;
    if (z.spread >= 1e-5f && !(z.flags & VstSampleParameters::kFlagDcaBypass))
        randomPanValue = 2.0 * noise.nextValue() - 1.0;
    // The gains carry the filter's compensation: the last note's must not reach this one.
    filterGainComp = 1.0f;
    setVolume(voices->getChannelVolume(channel));
    sampleEnd = float(z.sampleEnd);
    pitchKey = uint8(noteKey & 127);
    // The low bit of loopSet selects entry 0 or entry 2 of the zone's loops.
    loopMode = z.loops[(z.loopSet & 1) * 2].mode;
    double start = z.sampleStart;
    if (!(voiceFlags & flagRawPlay)) {
        // The fourth power makes a steep curve: velocity 0.5 becomes 0.0625.
        velocity4 = float(velocityValue * velocityValue * velocityValue * velocityValue);
        modRowCount = uint8(std::clamp(z.activeRowCount, 0, 12));
        amountRefreshCount = uint8(std::clamp(z.usedModValueCount, 0, 24));
        for (int32 i = 0; i < modRowCount; i++) {
            // Rows are resolved to pointers once, so evaluating them needs no table lookup. The
            // remainders bring sources below 35 and destinations below 22.
            modSource[i] = sourceSlots[z.activeSources[i] % 35];
            modAmount[i] = sourceSlots[z.activeAmounts[i] % 35];
            modDest[i] = destSlots[z.activeDestinations[i] % 22];
            *modDest[i] = 0.0f;
        }
        for (int32 i = 0; i < amountRefreshCount; i++)
            amountRefreshList[i] = z.usedModValues[i];
        for (int32 j = 0; j < VstSampleParameters::kControllerCount; j++)
            modValues[kSlotController1 + j] =
                controllerSource(j, voices->getControllerValue(channel, z.controllers[j]));
        if (voiceFlags & flagFilterOn) {
            if (voiceFlags & flagMultiModeFilter) {
                // Mono and stereo voices set up a single filter object; wider ones set up one per
                // channel, up to kMultiModeFilterCount.
                const int32 used = channels > 2 ? std::min(channels, int32(kMultiModeFilterCount)) : 1;
                // The quarters of the normalized "Filter Type" (0, 1/3, 2/3, 1) are its own numbers.
                const int32 type = std::clamp(z.filterType, 0, 3);
                for (int32 f = 0; f < used; f++) {
                    multiModeFilters[f].setSampleRate(float(voices->sampleRate), float(1.0 / voices->sampleRate));
                    multiModeFilters[f].setType(type);
                    multiModeFilters[f].setVariant(z.filterSlope >= 0.5f);
                }
            }
            for (int32 c = 0; c < channels; c++) {
                if (voiceFlags & flagFilter24dB) {
                    lp24State[c] = {};
                    lp24State[c].feedback = channels > 2 ? 0.0f : 1.0f / 3.0f;
                } else if (!(voiceFlags & flagMultiModeFilter)) {
                    svfState[c].notch = svfState[c].highPass = svfState[c].bandPass = svfState[c].lowPass = 0.0f;
                }
            }
            setupFilter();
        }
        // A non-empty loop until release must not run into the sample's end, so the end moves to
        // 2^31. An empty loop keeps the real end.
        if (loopMode == kLoopUntilRelease && z.loops[(z.loopSet & 1) * 2].end > z.loops[(z.loopSet & 1) * 2].start)
            sampleEnd = 2147483648.0f;
        modValues[kSlotAftertouch] = 0.0f;
        modValues[kSlotPitch] = 0.0f;
        modValues[kSlotNoteOffVelocity] = float(releaseVelocity);
        // Taken before a glide replaces pitchKey, so the note sources follow the key played and
        // not the one the glide starts from.
        const float keyValue = float(pitchKey / 128.0);
        modValues[kSlotNote] = shapeBy(VstSampleParameters::kShaperNote, keyValue);
        modValues[kSlotNote2] = shapeBy(VstSampleParameters::kShaperNote2, keyValue);
        modValues[kSlotVelocity] = shapeBy(VstSampleParameters::kShaperVelo, float(velocityValue));
        modValues[kSlotVelocity2] = shapeBy(VstSampleParameters::kShaperVelo2, velocity4);
        setPitchWheelSources(float(pitchBend));
        setModWheelSources(float(modulation));
        modValues[kSlotGlide] = 0.0f;
        modValues[kSlotGlideDirection] = 0.0f;
        const int32 lastKey = voices->lastKey[channel & 15];
        const int32 d = int32(pitchKey) - lastKey;
        // The glide starts at the last key, with distance and direction kept apart: from 60 to 67
        // the target is 7 / 12 = 0.583 octaves and the direction 1. The test for a non-zero glide
        // also keeps the step's divisor from being 0.
        if (z.glide != 0.0f && d != 0 && voices->isPortamentoOn(channel)) {
            pitchKey = uint8(lastKey & 127);
            modValues[kSlotGlideTarget] = float(std::abs(d) / 12.0);
            modValues[kSlotGlideDirection] = d / 12.0 >= 0.0 ? 1.0f : -1.0f;
            // The distance is spread over glide * 3 seconds of frames: a glide of 0.5 at 48000 Hz
            // gives 72000 steps.
            modValues[kSlotGlideStep] =
                float(modValues[kSlotGlideTarget] / (double(z.glide) * voices->sampleRate * 3.0));
        } else {
            modValues[kSlotGlideTarget] = 0.0f;
            modValues[kSlotGlideStep] = 0.0f;
        }
        lfo1.setWaveform(z.lfo1Waveform);
        lfo1.setFade(z.lfo1Delay);
        lfo2.setWaveform(z.lfo2Waveform);
        lfo2.setFade(z.lfo2Delay);
        lfo1.trigger();
        lfo2.trigger();
        // The points are loaded even when the envelope is inactive; only an active one is
        // triggered.
        if (const MultiPointEnvelope* e = z.getEnvelope(VstSample::kEnvelopeDcf)) filterEnvelope->load(*e);
        if (voiceFlags & flagFilterEnvelope) filterEnvelope->trigger(0);
        if ((modFlags & VstSample::kFeatureStepEnvelope) && z.getStepEnvelope()) {
            stepEnvelope->copy(z.getStepEnvelope());
            stepEnvelope->restart();
        }
        // The start frame is fixed before rendering, so the rows have to be evaluated once here.
        // An amount of 0.5 is neutral, and 0.75 adds half of the source.
        if ((modFlags & VstSample::kFeatureSampleStart) && modRowCount > 0) {
            // The rows read this note's amount values, not the ones the voice's last note left.
            refreshAmounts();
            for (int32 i = 0; i < modRowCount; i++)
                *modDest[i] += (2.0f * *modAmount[i] - 1.0f) * *modSource[i];
            // Slot 43 holds the summed start offset as a fraction of startRange. A negative sum
            // wraps once: -0.25 becomes 0.75, which is 750 frames of a range of 1000.
            float f = modValues[43];
            if (f < 0.0f) f += 1.0f;
            const double v = double(z.startRange) * f;
            if (v > 0.0) start += v;
        } else if ((z.getStatus() & VstSample::kStatusLegatoStart) && z.legatoMode == 2) {
            start += z.startRange;
        }
    }
    if (const MultiPointEnvelope* e = z.getEnvelope(VstSample::kEnvelopeDca)) ampEnvelope->load(*e);
    if ((voiceFlags & flagRawPlay) || !(voiceFlags & flagAmpEnvelope)) ampEnvelope->trigger(0);
    // A start before the sample or that is no number plays from frame 0.
    const double first = std::min(start, double(sampleEnd) - 2.0);
    // The cap at 2.0e9 keeps the conversion within int32.
    const int32 f = first > 0.0 ? int32(std::min(first, 2.0e9)) : 0;
    const int32 overlap = vsrender::windowOverlap(voices->interpolationMode, voices->resamplingQuality);
    readPosition = 0.0f;
    streamFrame = f + overlap;
    // Needs the final pitchKey, which a glide may have changed above.
    computePitch();
    // Reads overlap frames more than a window holds, beginning at the start frame itself, so
    // readPosition 0 is frame f.
    stream->read(streamReader, sampleWindow, f, windowFrames + overlap);
    windowFront = sampleWindow;
    windowAhead = 0;
    window16 = nullptr;
    voiceFlags &= ~uint32(flagStopping);
    // Every channel's shaper sum starts at 0, whether or not the filter set-up runs.
    std::fill(std::begin(shaperState), std::end(shaperState), 0.0f);
    // The reciprocal of the smoothing time in frames: 0.01 s at 48000 Hz gives 1 / 480 per frame.
    gainSlewRate = 1.0f / (voices->smoothVolumeTime * float(voices->sampleRate));
    // Comes last, once the flags, filter and routing of the note are settled.
    renderRoutine = chooseRenderRoutine(channels);
}
