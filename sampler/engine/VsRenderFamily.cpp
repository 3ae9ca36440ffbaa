#include "sampler/engine/VsRenderFamily.h"

#include "sampler/dsp/CountedMemory.h"

#include "sampler/plugin/VstSampler.h"

#include <memory>

void fillRenderGroupsMono(VstSamplerVoice::RenderRoutine* table);
void fillRenderGroupsStereo(VstSamplerVoice::RenderRoutine* table);
void fillRenderGroupsMulti(VstSamplerVoice::RenderRoutine* table);

void VstSamplerVoice::fillRenderFamily(RenderRoutine* table) {
    fillRenderGroupsMono(table);
    fillRenderGroupsStereo(table);
    fillRenderGroupsMulti(table);
}

void VstSamplerVoice::applyRowsBlock() {
    for (int32 r = 0; r < modRowCount; r++)
        *modDest[r] = 0.0f;
    for (int32 r = 0; r < modRowCount; r++)
        *modDest[r] += (2.0f * *modAmount[r] - 1.0f) * *modSource[r];
}

// Inline in its callers: most blocks end at the test of a rate that holds.
template <class Tempo>
[[gnu::always_inline]] inline void VstSamplerVoice::lfoRate(VsLFO& lfo, float frequency, float sync, double freeScale,
                                                            Tempo tempo) {
    VstSamplerVoices& vr = *voices;
    // The voice's LFOs are VsLFOs themselves. A sync of -0 or +0 runs free.
    if (std::bit_cast<uint32>(sync) << 1 != 0)
        lfo.setPlainRate(1.0 - frequency, tempo(), vr.sampleRate * vr.activeRenderRate);
    else
        lfo.setPlainRate(frequency * freeScale * vr.speedFactor, 0.0, 0.0);
}

template <class Tempo>
[[gnu::always_inline]] inline void VstSamplerVoice::keptLfoRate(VsLFO& lfo, float frequency, float sync,
                                                                double freeScale, Tempo tempo, uint64 edits) {
    if (lfo.keptRateEdits() == edits) [[likely]]
        return;
    lfoRate(lfo, frequency, sync, freeScale, tempo);
    // A synced rate reads the tempo, which the host moves at any time: it is set at every block.
    lfo.keepRate(std::bit_cast<uint32>(sync) << 1 == 0 ? edits : 0);
}

void VstSamplerVoice::renderOtherSources(double tempo, int32 frames) {
    VstSamplerVoices& vr = *voices;
    const VstSample& z = *zone;
    float* runs = vr.modulationBuffers;
    if (modFlags & VstSample::kFeatureNoise) noise.process(runs, frames);
    constexpr uint32 kBothLfos = VstSample::kFeatureLfo1 | VstSample::kFeatureLfo2;
    if (vr.lfosAhead == this) {
        // A group ran them, with other voices' LFOs.
    } else if ((modFlags & kBothLfos) == kBothLfos) {
        lfoRate(lfo1, z.lfo1Frequency, z.lfo1Sync, 30.0, [tempo] { return tempo; });
        lfoRate(lfo2, z.lfo2Frequency, z.lfo2Sync, 10.0, [tempo] { return tempo; });
        VsLFO::processPair(lfo1, runs + frames, lfo2, runs + 2 * frames, frames);
    } else if (modFlags & VstSample::kFeatureLfo1) {
        renderLfo(lfo1, z.lfo1Frequency, z.lfo1Sync, 30.0, tempo, runs + frames, frames);
    } else if (modFlags & VstSample::kFeatureLfo2) {
        renderLfo(lfo2, z.lfo2Frequency, z.lfo2Sync, 10.0, tempo, runs + 2 * frames, frames);
    }
    if (modFlags & VstSample::kFeatureStepEnvelope) renderStepEnvelope(tempo, frames);
}

bool VstSamplerVoice::blockLfos(VsLFO** lfos, float** outs, int32& n, float* sources, int32 frames) {
    // The group asks each voice for its LFOs before any voice's stages run: the lines of the slots
    // and of the column plan that the controls read are asked for now, to come meanwhile.
    // Both start at a fixed place in a line, which the alignment of their lines tells the walks:
    // their counts are then known, and unrolled.
    const char* slotsLine = static_cast<const char*>(std::assume_aligned<64>(static_cast<const void*>(&levelFactor)));
    prefetchForWrite(slotsLine +
                         (reinterpret_cast<const char*>(modValues) - reinterpret_cast<const char*>(&levelFactor)),
                     sizeof modValues);
    prefetchForWrite(std::assume_aligned<64>(&columnPlan), kHeldPlanBytes);
    const VstSample& z = *zone;
    if (!(modFlags & (VstSample::kFeatureLfo1 | VstSample::kFeatureLfo2))) return false;
    // renderBlockSources's tempo, which only a synced rate reads.
    const auto tempo = [this] { return getTempo(); };
    if (frames <= 0) [[unlikely]] {
        // processMany's run of no frames keeps none.
        if (modFlags & VstSample::kFeatureLfo1) {
            lfoRate(lfo1, z.lfo1Frequency, z.lfo1Sync, 30.0, tempo);
            lfo1.keepFrames(-1, kRefreshEvery);
        }
        if (modFlags & VstSample::kFeatureLfo2) {
            lfoRate(lfo2, z.lfo2Frequency, z.lfo2Sync, 10.0, tempo);
            lfo2.keepFrames(-1, kRefreshEvery);
        }
        return true;
    }
    // Where the voice's plan reads an LFO's run only at the refreshes and the last frame, the run
    // keeps those frames alone: memberColumnControls writes it whole when the block takes another
    // way. A first block starts the refreshes' count again, and reads the first frame.
    const ColumnPlan& plan = columnPlan;
    // A glide step of -0 or +0 glides nothing.
    const uint32 kept = !(voiceFlags & flagFirstBlock) && std::bit_cast<uint32>(modValues[kSlotGlideStep]) << 1 == 0
                            ? plan.keptLfos
                            : 0;
    const int32 first = firstRefresh(controlCounter);
    // A run mostly needs no batch: it runs here, where the rate was just read, as wide as the
    // member's lanes (its lane answer holds their width, 8 or 16 only where the processor has
    // AVX2 or AVX-512). The whole runs go last, with nothing else of the voice left to keep across
    // their calls.
    const int32 width = laneAnswer.width;
    const bool kernel = width >= 8;
    bool whole1 = false;
    bool whole2 = false;
    const uint64 edits = VstSampleParameters::editGeneration();
    if (modFlags & VstSample::kFeatureLfo1) {
        keptLfoRate(lfo1, z.lfo1Frequency, z.lfo1Sync, 30.0, tempo, edits);
        const VsLFO::PlainPart part =
            lfo1.keptPart(sources + frames, frames, kernel, kept & 1 ? first : -1, kRefreshEvery);
        if (part == VsLFO::kPlainMany) {
            lfos[n] = &lfo1;
            outs[n++] = sources + frames;
        }
        whole1 = part == VsLFO::kPlainWhole;
    }
    if (modFlags & VstSample::kFeatureLfo2) {
        keptLfoRate(lfo2, z.lfo2Frequency, z.lfo2Sync, 10.0, tempo, edits);
        const VsLFO::PlainPart part =
            lfo2.keptPart(sources + 2 * frames, frames, kernel, kept & 2 ? first : -1, kRefreshEvery);
        if (part == VsLFO::kPlainMany) {
            lfos[n] = &lfo2;
            outs[n++] = sources + 2 * frames;
        }
        whole2 = part == VsLFO::kPlainWhole;
    }
    const bool wide = width >= 16;
    if (whole2) lfo2.evenRun(sources + 2 * frames, frames, wide);
    return !whole1 || lfo1.evenRun(sources + frames, frames, wide);
}

void VstSamplerVoice::renderLfo(VsLFO& lfo, float frequency, float sync, double freeScale, double tempo, float* run,
                                int32 frames) {
    lfoRate(lfo, frequency, sync, freeScale, [tempo] { return tempo; });
    lfo.process(run, frames);
}

void VstSamplerVoice::renderStepEnvelope(double tempo, int32 frames) {
    stepEnvelope->setTempo(tempo);
    stepEnvelope->setSampleRate(voices->sampleRate * voices->activeRenderRate);
    stepEnvelope->process(voices->stepEnvelopeBuffer, frames);
}

void VstSamplerVoice::renderFilterEnvelope(double tempo, int32 frames) {
    filterEnvelope->setTempo(tempo);
    filterEnvelope->setSampleRate(voices->sampleRate * voices->activeRenderRate);
    filterEnvelope->render(filterEnvelopeRun, frames);
}

void VstSamplerVoice::keptFilterRamp(double tempo, int32 frames) {
    filterEnvelope->setTempo(tempo);
    filterEnvelope->setSampleRate(voices->sampleRate * voices->activeRenderRate);
    ColumnPlan& plan = columnPlan;
    if (filterEnvelope->renderStraightAt(filterEnvelopeRun, frames, firstRefresh(controlCounter), kRefreshEvery,
                                         plan.rampBase, plan.rampStep)) {
        plan.envelopeKept = true;
        return;
    }
    filterEnvelope->render(filterEnvelopeRun, frames);
}

void VstSamplerVoice::releaseAmpEnvelope(bool raw) {
    VstSamplerVoices& vr = *voices;
    voiceFlags &= ~uint32(flagReleasePending);
    if (!raw && (modFlags & VstSample::kFeatureEnvelopeRelease)) {
        applyRowsBlock();
        ampEnvelope->setReleaseTimeScale(modValues[kSlotEnvelopeRelease]);
    }
    // A note-off before the first block finds the envelope not yet started, and a release of an
    // idle envelope does nothing: start it here so the first block plays the release instead of a
    // note that never ends.
    if ((voiceFlags & flagFirstBlock) && ampEnvelope->isIdle()) ampEnvelope->trigger(0);
    ampEnvelope->release(false);
    gainSlewRate =
        1.0f / (std::min(float(ampEnvelope->getReleaseTime()), vr.smoothVolumeTime.load()) * float(vr.sampleRate));
}

void VstSamplerVoice::lookUpIncrement() {
    increment = vsrender::limitStep(voices->pitchToRate(blockPitch) * rateFactor);
    incrementPitch = blockPitch;
    incrementRate = rateFactor;
    incrementKnown = true;
}

namespace {

// The zone's amount k between its low and high; one that is no finite number takes the neutral
// setting rather than reach the outputs.
inline float zoneAmount(const VstSample& z, int32 k) {
    const float value = z.modLows[k] + (z.modHighs[k] - z.modLows[k]) * z.modValues[k];
    return std::isfinite(value) ? value : 0.5f;
}

} // namespace

void VstSamplerVoice::takeZoneInputs() {
    constexpr int32 kAmounts = VstSampleParameters::kModValueCount;
    static_assert(sizeof VstSamplerVoices::zoneAmounts == kAmounts * sizeof(float));
    VstSamplerVoices& vr = *voices;
    const VstSample& z = *zone;
    // All of the zone's amounts side by side.
    float amounts[kAmounts];
    for (int32 k = 0; k < kAmounts; k++)
        amounts[k] = zoneAmount(z, k);
    const GainSource gains{z.effectiveGain, z.velocityAmount, z.pan, sampler->masterVolume};
    if (&z != vr.lastAmountsZone || std::memcmp(amounts, vr.zoneAmounts, sizeof amounts) != 0 ||
        std::memcmp(&gains, &vr.zoneGains, sizeof gains) != 0) {
        std::memcpy(vr.zoneAmounts, amounts, sizeof amounts);
        vr.zoneGains = gains;
        vr.lastAmountsZone = &z;
        vr.amountsGeneration = vr.amountsGeneration + 1 ? vr.amountsGeneration + 1 : 1;
    }
    vr.amountsZone = &z;
}

void VstSamplerVoice::workOutBaseGains(const GainSource& in) {
    const VstSample& z = *zone;
    gainsCopied = 0;
    gainSource = in;
    gainsStale = false;
    plainKept.forget();
    float g = float(double(noteLevel) * in.master * double(z.effectiveGain)) * levelFactor;
    g = float(double(g) * (1.0 - double(z.velocityAmount) * (1.0 - velocityValue * velocityValue)));
    baseGainLeft = float(double(g * panLeft) * (1.0 - z.pan));
    baseGainRight = float(double(panRight * g) * z.pan);
}

void VstSamplerVoice::refreshAmounts() {
    const VstSample& z = *zone;
    amountsCopied = 0;
    for (int32 n = 0; n < amountRefreshCount; n++) {
        // The zone's list holds amounts below the count: the fold of any other stays out of the way.
        int32 k = amountRefreshList[n];
        if (__builtin_expect(k >= VstSampleParameters::kModValueCount, 0)) k %= VstSampleParameters::kModValueCount;
        modValues[k] = zoneAmount(z, k);
    }
}

void VstSamplerVoice::firstBlock(int32 frames) {
    VstSamplerVoices& vr = *voices;
    leaveFirstBlock();
    const float* runs = vr.modulationBuffers;
    if (frames > 0 && runs) {
        const float dca = modValues[kSlotDcaEnvelope];
        loadSources(0, runs, runs + frames, runs + 2 * frames);
        modValues[kSlotDcaEnvelope] = dca;
    } else {
        modValues[kSlotLfo1] = 0.0f;
        modValues[kSlotLfo2] = 0.0f;
    }
    modValues[kSlotVolume2] = 0.0f;
    modValues[kSlotVolume] = 0.0f;
    applyRowsBlock();
    if (startAmpEnvelope(frames)) applyRowsBlock();
    volumeAndPan();
    modValues[kSlotGainLeft] = gainLeftNow;
    modValues[kSlotGainRight] = gainRightNow;
}

bool VstSamplerVoice::startAmpEnvelope(int32 frames) {
    if (!(voiceFlags & flagAmpEnvelope)) return false;
    if (modFlags & VstSample::kFeatureEnvelopeAttack) ampEnvelope->setAttackTimeScale(modValues[kSlotEnvelopeAttack]);
    if (modFlags & VstSample::kFeatureEnvelopeRelease)
        ampEnvelope->setReleaseTimeScale(modValues[kSlotEnvelopeRelease]);
    if (ampEnvelope->getState() != MPEProcessor::kReleasing) ampEnvelope->trigger(0);
    ampEnvelope->render(ampEnvelopeRun, frames);
    if (frames > 0) modValues[kSlotDcaEnvelope] = ampEnvelopeRun[0];
    return true;
}

void VstSamplerVoice::setupFilter() {
    forgetLaneAnswer();
    plainKept.forget();
    if (!zone) return;
    const VstSample& z = *zone;
    using Tap = float SvfChannel::*;
    constexpr Tap taps[4] = {&SvfChannel::lowPass, &SvfChannel::highPass, &SvfChannel::bandPass, &SvfChannel::notch};
    const Tap tap = taps[z.filterType >= 1 && z.filterType <= 3 ? z.filterType : 0];
    const int32 channels = sampleChannels();
    if (channels > 2) {
        for (int32 c = 0; c < channels && c < kMaxChannels; c++) {
            if ((voiceFlags & flagFilterOn) && !(voiceFlags & flagMultiModeFilter))
                filterOutput[c] = voiceFlags & flagFilter24dB ? &lp24State[c].stage4 : &(svfState[c].*tap);
            shaperState[c] = 0.0f;
        }
        if (!(voiceFlags & flagFilterOn)) return;
    } else {
        if (!(voiceFlags & flagFilterOn)) return;
        if (channels == 2) {
            if (!(voiceFlags & (flagFilter24dB | flagMultiModeFilter))) {
                filterOutput[0] = &(svfState[0].*tap);
                filterOutput[1] = &(svfState[1].*tap);
            }
        } else if (!(voiceFlags & flagMultiModeFilter)) {
            filterOutput[0] = voiceFlags & flagFilter24dB ? &lp24State[0].stage4 : &(svfState[0].*tap);
        }
    }
    filterResonance = z.resonance;
    filterGainComp = 1.0f;
    const float d = z.cutoff == 0.0f
                        ? 0.0f
                        : float(double(z.cutoff) - double(z.dcfVelocity) * (1.0 - velocityValue) / double(z.cutoff));
    if (voiceFlags & flagMultiModeFilter) {
        filterCutoff = d < 0.0f ? 0.0f : d;
    } else {
        if (z.filterType == 0 && d > 0.99999f) {
            filterCutoff = 1.0f;
        } else {
            const float x = float(7.8 * d + 3.833333333333334);
            filterCutoff = float(double(voices->pitchToRate(x)) * 8.1757982601 * voices->cutoffPerHz);
        }
        if (!(voiceFlags & flagFilter24dB)) {
            double r = z.resonance;
            if (r > 0.66) r = (r - 0.66) * 3.0 * 0.04075 + 0.66;
            const float rf = float(r);
            filterResonance = 2.0f * rf * rf;
            const float R = z.resonance;
            if (z.filterType != 3 && R >= 0.5f) filterGainComp = 8.0f * R * R * R;
        }
    }
    panLeft = float(filterGainComp * leftGain);
    panRight = float(filterGainComp * rightGain);
    gainsStale = true;
    blockEdits = 0;
}
