// Block render of the voicer: the voices at full or reduced render rate, each program's insert and
// program effects, the part sends, the global send effects and the resampling of a reduced block.
#include "sampler/dsp/CountedMemory.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/engine/VsLaneGroup.h"
#include "sampler/engine/VstSamplerChannel.h"
#include "sampler/engine/VstSamplerVoice.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <x86intrin.h>

namespace {
// Time-stamp ticks beyond a load from any cache (a few tens) and short of one from memory
// (several hundred).
constexpr uint64 kColdTicks = 200;
// Set by tests that count what warm blocks do: the ticks only guess at the caches, and a
// sanitizer's build or a busy machine fools the guess.
std::atomic<bool> cachesTakenWarm{false};

void addInto(float* to, const float* from, int32 frames) {
    for (int32 i = 0; i < frames; i++)
        to[i] += from[i];
}
} // namespace

void VstSamplerVoices::process(float** inputs, float** outputs, int32 frames) {
    applyQueuedEdits();
    playHeldEvents(frames > 0 ? frames : 0);
    // Without the scratch blocks nothing can be rendered.
    if (frames <= 0 || !outputs || !scratchBuffer) return;
    // A host block longer than the blocks the buffers hold renders in pieces.
    for (int32 done = 0; done < frames;) {
        const int32 piece = std::min(frames - done, blockSize);
        float** out = outputs;
        if (done > 0) {
            for (int32 j = 0; j < outputChannels; j++)
                pieceOutputs[j] = outputs[j] ? outputs[j] + done : nullptr;
            out = pieceOutputs;
        }
        renderBlock(inputs, out, piece);
        done += piece;
    }
}

void VstSamplerVoices::renderBlock(float** inputs, float** outputs, int32 frames) {
    const size_t b = size_t(blockSize);
    if (renderRate != activeRenderRate) {
        activeRenderRate = renderRate;
        cutoffRateComp = renderRateInverse;
        VstSampleParameters::noteEdit();
        if (activeRenderRate < 1.0 && resampleBuffer) {
            for (int32 j = 0; j < outputChannels; j++)
                resampleHistory[j][0] = 0.0f;
        }
    }
    if (processLevel == 4) {
        if (sampler && sampler->getSamplesPool())
            sampler->getSamplesPool()->waitForStreamer(int32(1000.0 * samplePeriod * frames) + 1);
        if (sampler && sampler->fullQualityExport) {
            activeRenderRate = 1.0;
            // Asked at every block: a change alone moves the voices' block values.
            if (cutoffRateComp != 1.0) VstSampleParameters::noteEdit();
            cutoffRateComp = 1.0;
            if (effectsRenderRate != 1.0) {
                sampler->setEffectsSampleRate(sampleRate);
                effectsRenderRate = 1.0;
            }
        }
    }
    const bool partEffects = sampler && sampler->partEffectsUsed;
    const bool insertEffects = sampler && sampler->insertEffectsUsed;
    const bool sendEffects = sampler && sampler->sendEffectsUsed;
    if (partEffects || sendEffects) {
        std::memset(auxSendBuffers[0], 0, sizeof(float) * b * kBusBlocks);
        if (insertEffects && partStageBuffer) std::memset(partStageBuffer, 0, sizeof(float) * b * kStageBlocks);
    }
    if (activeRenderRate != effectsRenderRate) {
        // The effects take the new rate; this block renders nothing.
        if (sampler) sampler->setEffectsSampleRate(activeRenderRate * sampleRate);
        effectsRenderRate = activeRenderRate;
        return;
    }

    float** target = outputs;
    int32 rendered = frames;
    bool reduced = false;
    if (activeRenderRate < 1.0 && resampleBuffer) {
        const int32 m = int32(activeRenderRate * frames);
        if (m > 4 && m < frames - 4) {
            reduced = true;
            rendered = m;
            target = resampleTarget;
            for (int32 j = 0; j < outputChannels; j++) {
                std::memset(target[j], 0, sizeof(float) * size_t(m));
                outputUsed[j] = 0;
            }
            const double step = double(m) / double(frames);
            if (speedFactor != 1.0 / step) VstSampleParameters::noteEdit();
            speedFactor = 1.0 / step;
            for (Voice* voice = playingHead; voice; voice = voice->getNext()) {
                if (voice->getStartOffset() != 0) voice->setStartOffset(int32(voice->getStartOffset() * step));
                if (voice->getReleaseOffset() != 0) voice->setReleaseOffset(int32(voice->getReleaseOffset() * step));
            }
        }
    }
    // A held sustain keeps the tempo and rate it took (sustainKey) until these move.
    const double tempo = sampler ? sampler->getTempo(nullptr) : 120.0;
    const double envelopeRate = sampleRate * activeRenderRate;
    if (((std::bit_cast<uint64>(tempo) ^ std::bit_cast<uint64>(blockTempo)) |
         (std::bit_cast<uint64>(envelopeRate) ^ std::bit_cast<uint64>(blockEnvelopeRate))) != 0) [[unlikely]] {
        blockEnvelopeRate = envelopeRate;
        for (Voice* voice = playingHead; voice; voice = voice->getNext())
            static_cast<VstSamplerVoice*>(voice)->sustainKey = 0;
    }
    blockTempo = tempo;
    blockTempoKnown = true;
    prefetchPlaying();
    // The lane settings once a block, before the walk, for its joins (keptLaneKey).
    if (const uint32 settings = VstSamplerVoice::laneSettingsNow(); settings != laneSettingsSeen) [[unlikely]] {
        laneSettingsSeen = settings;
        for (Voice* voice = playingHead; voice; voice = voice->getNext())
            static_cast<VstSamplerVoice*>(voice)->forgetLaneAnswer();
    }
    // A zone's channel count moves only with an edit, which moves the generation after it: the
    // walk's joins then need not read the zones.
    if (const uint64 edits = VstSampleParameters::editGeneration(); edits != laneZonesSeen) [[unlikely]] {
        laneZonesSeen = edits;
        for (Voice* voice = playingHead; voice; voice = voice->getNext())
            static_cast<VstSamplerVoice*>(voice)->forgetMovedZone();
    }
    Voicer::process(inputs, target, rendered);
    coldBlock = false;
    blockTempoKnown = false;
    if (partEffects || sendEffects) renderEffects(target, rendered);
    if (reduced) resampleInto(outputs, frames, rendered);
}

void VstSamplerVoices::takeCachesAsWarm(bool on) {
    cachesTakenWarm.store(on, std::memory_order_relaxed);
}

void VstSamplerVoices::prefetchPlaying() {
    coldBlock = false;
    const Voice* oldest = getPlayingTail();
    if (!oldest) return;
    // The oldest voice's first line, which little but a block reads, tells. Where the lines are at
    // hand, asking for them would cost more than it gives.
    _mm_lfence();
    const uint64 from = __rdtsc();
    _mm_lfence();
    asm volatile("" : : "r"(oldest->getState()));
    // rdtsc after a fence rather than rdtscp, which some virtual machines do not offer.
    _mm_lfence();
    if (__rdtsc() - from < kColdTicks || cachesTakenWarm.load(std::memory_order_relaxed)) return;
    // By address, so that the walks of the playing list do not wait for one voice's line after
    // another.
    const size_t span = VstSamplerVoice::blockBytes();
    for (int32 i = 0; i < voiceTotal; i++)
        prefetchForWrite(firstVoice + size_t(i) * span, 1);
    coldBlock = true;
    fieldsAhead = targetsAhead = streamAhead = getPlayingHead();
    fieldsLead = targetsLead = streamLead = 0;
}

inline void VstSamplerVoices::prefetchAhead() {
    for (fieldsLead--; fieldsAhead && fieldsLead < kFieldsAhead; fieldsLead++) {
        static_cast<const VstSamplerVoice*>(fieldsAhead)->prefetchFields();
        fieldsAhead = fieldsAhead->getNext();
    }
    for (targetsLead--; targetsAhead && targetsLead < kTargetsAhead; targetsLead++) {
        static_cast<const VstSamplerVoice*>(targetsAhead)->prefetchTargets();
        targetsAhead = targetsAhead->getNext();
    }
    for (streamLead--; streamAhead && streamLead < kStreamAhead; streamLead++) {
        static_cast<const VstSamplerVoice*>(streamAhead)->prefetchStream();
        streamAhead = streamAhead->getNext();
    }
}

[[gnu::always_inline]] inline void VstSamplerVoices::joinOrHold(VstSamplerVoice* v, float** inputs, float** outputs,
                                                                int32 frames) {
    // A group's voices share their channel count and filter; each channel takes a lane. Mostly the
    // voice's kept answer holds and it joins the held group: that takes no call, and so no frame,
    // but where it fills the group. Without lane rendering no group is held for it to join.
    const uint32 key = v->keptLaneKey();
    if (key == heldKey) {
        heldVoices[heldCount++] = v;
        heldMembers &= v->keptLaneMark();
        // A group without room for one more renders.
        if (heldCount > heldRoomAt) renderHeldVoices(inputs, outputs, frames);
        return;
    }
    holdOrRender(v, inputs, outputs, frames);
}

void VstSamplerVoices::renderWholeBlock(Voice* voice, float** inputs, float** outputs, int32 frames) {
    auto* v = static_cast<VstSamplerVoice*>(voice);
    // A voice in its release, after its note-off: where it joins the held group.
    if (walkRecording) keptAskers[keptAskerCount++] = keptVoiceCount + heldCount;
    // The walk ahead apart: its calls here would cost every voice's test the saving of its arguments.
    if (coldBlock) [[unlikely]] {
        renderColdVoice(v, inputs, outputs, frames);
        return;
    }
    joinOrHold(v, inputs, outputs, frames);
}

Voice* VstSamplerVoices::renderWholeRun(Voice* voice, float** inputs, float** outputs, int32 frames) {
    // One loop over the run: a call through the table for each voice cost it the group's state
    // read again from memory. A cold block's walk ahead in a loop of its own, which its voices'
    // tests stay out of.
    if (coldBlock) [[unlikely]] {
        do {
            Voice* next = voice->getNext();
            renderColdVoice(static_cast<VstSamplerVoice*>(voice), inputs, outputs, frames);
            voice = next;
        } while (voice && voice->rendersWholeBlock());
        return voice;
    }
    do {
        Voice* next = voice->getNext();
        joinOrHold(static_cast<VstSamplerVoice*>(voice), inputs, outputs, frames);
        voice = next;
    } while (voice && voice->rendersWholeBlock());
    return voice;
}

[[gnu::noinline]] void VstSamplerVoices::renderColdVoice(VstSamplerVoice* v, float** inputs, float** outputs,
                                                         int32 frames) {
    prefetchAhead();
    joinOrHold(v, inputs, outputs, frames);
}

[[gnu::noinline]] void VstSamplerVoices::holdOrRender(VstSamplerVoice* v, float** inputs, float** outputs,
                                                      int32 frames) {
    int32 lanes = 0;
    int32 width = 0;
    const int32 kind = laneRendering ? v->laneGroup(lanes, width) : VstSamplerVoice::kLaneAlone;
    if (kind == VstSamplerVoice::kLaneAlone) {
        renderHeldVoices(inputs, outputs, frames);
        // A walk with a voice alone is not kept.
        walkRecording = false;
        Voicer::renderWholeBlock(v, inputs, outputs, frames);
        return;
    }
    if (heldCount > 0 && (heldChannels != lanes || heldKind != kind || (heldCount + 1) * lanes > width))
        renderHeldVoices(inputs, outputs, frames);
    if (heldCount == 0) {
        // Never past the room, which a walk of every voice once fills at most.
        if (keptVoiceCount + width / lanes > keptRoom) [[unlikely]] {
            keptVoiceCount = 0;
            heldVoices = keptVoices.get();
            walkRecording = false;
        }
        heldKind = kind;
        heldChannels = lanes;
        heldKey = VstSamplerVoice::laneGroupKey(kind, lanes, width);
        // A voice takes a place while (heldCount + 1) * lanes <= width.
        heldRoomAt = width / lanes - 1;
    }
    heldVoices[heldCount++] = v;
    heldMembers &= v->keptLaneMark();
    if ((heldCount + 1) * lanes > width) renderHeldVoices(inputs, outputs, frames);
}

void VstSamplerVoices::renderHeldVoices(float** /*inputs*/, float** outputs, int32 frames) {
    if (heldCount == 0) return;
    VstSamplerVoice::renderLanes(heldVoices, heldCount, heldKind, heldChannels, outputs, frames, laneAmpRuns,
                                 laneFilterRuns, laneControlRuns, heldMembers >= 0, heldMembers == -1);
    if (walkRecording)
        keptGroups[keptGroupCount++] = {keptVoiceCount, heldCount,  heldKind, heldChannels, heldMembers,
                                        heldKey,        heldRoomAt, nullptr,  nullptr};
    keptVoiceCount += heldCount;
    heldVoices += heldCount;
    heldCount = 0;
    heldKey = kNoHeldKey;
    heldRoomAt = -1;
    heldMembers = -1;
}

Voice* VstSamplerVoices::renderKeptWalk(float** inputs, float** outputs, int32 frames) {
    // A cold block walks for its walk ahead.
    if (walkKept && walkChanges == keptChanges && laneRendering == keptLanes && !coldBlock) [[likely]] {
        VstSamplerVoice** voices = keptVoices.get();
        int32 a = 0;
        for (int32 g = 0; g < keptGroupCount; g++) {
            const KeptGroup& k = keptGroups[g];
            // The group's voices in their release ask their note-off again, as the walk does: a
            // voice's own change, which the group's render then takes.
            for (; a < keptAskerCount && keptAskers[a] < k.first + k.count; a++) {
                VstSamplerVoice* v = voices[keptAskers[a]];
                Voice* next = v->getNext();
                const bool plays = applyNoteOff(v);
                if (!plays || walkChanges != keptChanges) [[unlikely]]
                    return leaveKeptWalk(g, keptAskers[a] - k.first, plays ? v : nullptr, next, inputs, outputs,
                                         frames);
            }
            if (k.lanes)
                VstSamplerVoice::renderKeptLanes(voices + k.first, k.count, outputs, frames, laneAmpRuns,
                                                 laneFilterRuns, laneControlRuns, *k.lanes);
            else if (k.plain)
                k.plain(voices + k.first, k.count, k.kind, k.channels, outputs, frames, laneAmpRuns, laneFilterRuns,
                        laneControlRuns);
            else
                VstSamplerVoice::renderLanes(voices + k.first, k.count, k.kind, k.channels, outputs, frames,
                                             laneAmpRuns, laneFilterRuns, laneControlRuns, k.members >= 0,
                                             k.members == -1);
            if (walkChanges != keptChanges) [[unlikely]] {
                // A voice that ended, say: the voices after the group walk as they would have.
                walkKept = false;
                walkRecording = false;
                keptVoiceCount = 0;
                heldVoices = voices;
                flushKeptRecords();
                return g + 1 < keptGroupCount ? voices[keptGroups[g + 1].first] : nullptr;
            }
        }
        return nullptr;
    }
    flushKeptRecords();
    walkKept = false;
    walkRecording = true;
    keptVoiceCount = 0;
    keptGroupCount = 0;
    keptAskerCount = 0;
    heldVoices = keptVoices.get();
    return playingHead;
}

Voice* VstSamplerVoices::leaveKeptWalk(int32 g, int32 joined, VstSamplerVoice* asked, Voice* next, float** inputs,
                                       float** outputs, int32 frames) {
    flushKeptRecords();
    walkKept = false;
    walkRecording = false;
    const KeptGroup& k = keptGroups[g];
    keptVoiceCount = k.first;
    heldVoices = keptVoices.get() + k.first;
    if (joined > 0) {
        heldCount = joined;
        heldKind = k.kind;
        heldChannels = k.channels;
        heldKey = k.key;
        heldRoomAt = k.roomAt;
        heldMembers = -1;
        for (int32 i = 0; i < joined; i++)
            heldMembers &= heldVoices[i]->keptLaneMark();
    }
    if (asked) joinOrHold(asked, inputs, outputs, frames);
    return next;
}

void VstSamplerVoices::flushKeptRecords() {
    for (int32 g = 0; g < keptGroupCount; g++)
        if (VstSamplerVoice::KeptLanes* record = keptGroups[g].lanes) VstSamplerVoice::flushKeptLanes(*record);
}

void VstSamplerVoices::walkEnded(bool whole) {
    if (!walkRecording) return;
    walkRecording = false;
    walkKept = whole && keptGroupCount > 0;
    keptChanges = walkChanges;
    keptLanes = laneRendering;
    for (int32 g = 0; walkKept && g < keptGroupCount; g++) {
        KeptGroup& k = keptGroups[g];
        if (k.members < 0) k.plain = VstSamplerVoice::plainLaneGroup(k.count, k.kind, k.channels, k.members == -1);
        // A new walk's groups make their records again at their first block.
        k.lanes = k.plain && k.plain == VstSamplerVoice::leanLaneGroup() ? &laneRecords[g] : nullptr;
        if (k.lanes) k.lanes->made = false;
    }
}

int32 VstSamplerVoices::outputChannelOf(int32 channel) const {
    return channel < 0 ? 0 : channel % outputChannels;
}

void VstSamplerVoices::renderEffects(float** target, int32 frames) {
    double position = 0.0;
    const double tempo = sampler->getTempo(&position);
    const bool insertEffects = sampler->insertEffectsUsed;
    const size_t b = size_t(blockSize);
    // The output pair of channel c: the next channel for the right side, c itself when mono.
    auto outputPair = [&](int32 c, float** pair) {
        markOutputUsed(c);
        pair[0] = target[c];
        if (sampler->isOutputMono(c)) {
            pair[1] = pair[0];
        } else {
            const int32 right = outputChannelOf(c + 1);
            markOutputUsed(right);
            pair[1] = target[right];
        }
        return pair[0] && pair[1];
    };
    VstSamplerPatch* done[kParts] = {};
    for (int32 p = 0; p < kParts; p++) {
        VstSamplerPatch* program = channels[p]->getProgram();
        if (!program || std::find(done, done + p, program) != done + p) continue;
        done[p] = program;
        const int32 o = programOwner[p] & (kParts - 1);
        VsEffectSlots* programChain = program->getProgramEffects(false, false);
        if (!programChain) continue;
        VsEffectSlots* insertChain = program->getInsertEffects(false);
        const bool inserts = insertChain && insertEffects && insertChain->getEffectCount() > 0;
        const bool active = programChain->isAnyActive();
        const bool sends = programChain->isAnySend();
        int32 c = sampler->partOutput[p];
        if (c < 0) c = programChain->getSlotCount() > 0 ? programChain->getSlotOutput(0) : VsEffectSlots::kNoOutput;
        c = outputChannelOf(c);
        float* pair[2];
        if (!active && !sends) {
            if (!inserts || !outputPair(c, pair)) continue;
        } else {
            pair[0] = partBusBuffers[2 * o];
            pair[1] = partBusBuffers[2 * o + 1];
        }
        if (inserts) {
            if (float* stage = getPartStageBuffer(o, 0, false)) {
                for (int32 s = 0; s < VsEffectSlots::kMaxSlots; s++) {
                    float* io[2] = {stage + 2 * s * b, stage + (2 * s + 1) * b};
                    insertChain->processSlot(s, io, pair, frames, tempo, position);
                }
            }
        }
        if (!active && !sends) continue;
        if (active) programChain->process(pair, nullptr, frames, tempo, position);
        if (sends) {
            for (int32 k = 0; k < 4; k++) {
                const float g = programChain->getBusSendLevel(k);
                if (g == 0.0f) continue;
                float* left = auxSendBuffers[2 * k];
                float* right = auxSendBuffers[2 * k + 1];
                for (int32 i = 0; i < frames; i++) {
                    left[i] += g * pair[0][i];
                    right[i] += g * pair[1][i];
                }
            }
        }
        float* out[2];
        if (!outputPair(c, out)) continue;
        addInto(out[0], pair[0], frames);
        addInto(out[1], pair[1], frames);
    }
    VsEffectSlots* global = sampler->getGlobalSendEffects();
    if (!sampler->sendEffectsUsed || !global) return;
    for (int32 k = 0; k < 4; k++) {
        const int32 c =
            outputChannelOf(k < global->getSlotCount() ? global->getSlotOutput(k) : VsEffectSlots::kNoOutput);
        float* mix[2];
        if (!outputPair(c, mix)) continue;
        float* io[2] = {auxSendBuffers[2 * k], auxSendBuffers[2 * k + 1]};
        global->processSlot(k, io, mix, frames, tempo, position);
    }
}

void VstSamplerVoices::resampleInto(float** outputs, int32 frames, int32 rendered) {
    if (speedFactor != 1.0) VstSampleParameters::noteEdit();
    speedFactor = 1.0;
    const double step = double(rendered) / double(frames);
    for (int32 j = 0; j < outputChannels; j++) {
        if (!outputUsed[j] || !outputs[j]) continue;
        float* h = resampleHistory[j];
        float* out = outputs[j];
        double pos = 0.0;
        for (int32 i = 0; i < frames; i++) {
            const int32 k = int32(pos);
            out[i] += float(h[k] + (pos - k) * (double(h[k + 1]) - double(h[k])));
            pos += step;
        }
        h[0] = h[rendered];
    }
}

void VstSamplerVoices::setQuality(double factor) {
    // A factor that is no number asks for the full rate.
    double x = std::isnan(factor) ? 1.0 : factor;
    qualityRequest = x;
    if (x < 0.05) {
        x = 0.05;
        if (!resampleBuffer) allocateResampleBuffers();
    } else if (x >= 0.95) {
        renderRateInverse = 1.0;
        renderRate = 1.0;
        return;
    } else if (!resampleBuffer) {
        allocateResampleBuffers();
    }
    renderRateInverse = 1.0 / x;
    renderRate = x;
}

void VstSamplerVoices::setOutputChannelCount(int32 count) {
    const int32 n = std::clamp(count, 1, VstSampler::kMaxOutputChannels);
    if (n == outputChannels) return;
    delete[] resampleHistory;
    delete[] resampleTarget;
    delete[] outputUsed;
    delete[] pieceOutputs;
    outputChannels = n;
    setChannelCounts(0, n);
    resampleHistory = new float*[size_t(n)]();
    resampleTarget = new float*[size_t(n)]();
    outputUsed = new uint8[size_t(n)]();
    pieceOutputs = new float*[size_t(n)]();
    if (resampleBuffer) allocateResampleBuffers();
}
