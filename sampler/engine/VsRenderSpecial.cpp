// The eight special routines: raw play, one volume row, and a filter with at most two rows. Each
// runs a reduced set of the family's stages and tests the channel count once per block.
#include "sampler/engine/VsRenderFamily.h"

#include "sampler/engine/VsLaneGroup.h"
#include "sampler/engine/VsLaneWidths.h"

#include <immintrin.h>

#include <array>
#include <atomic>
#include <bit>
#include <limits>
#include <new>

using namespace vslanes;

namespace {

enum : int32 { kStageRaw, kStageVolumeRow, kStageFewRows };
enum : int32 { kSendsNever, kSendsAlways, kSendsByFlag };

struct SpecialRoutine {
    int32 stage, kind, sends;
};

enum : int32 {
    kRaw,
    kRawSends,
    kVolumeRow,
    kVolumeRowSends,
    kFewRowsSvf,
    kFewRowsSvfSends,
    kFewRows24dB,
    kFewRowsMultiMode,
};

constexpr SpecialRoutine kSpecialRoutines[] = {
    {kStageRaw, vsrender::kKindNone, kSendsNever},
    {kStageRaw, vsrender::kKindNone, kSendsAlways},
    {kStageVolumeRow, vsrender::kKindNone, kSendsNever},
    {kStageVolumeRow, vsrender::kKindNone, kSendsAlways},
    {kStageFewRows, vsrender::kKindStateVariable, kSendsNever},
    {kStageFewRows, vsrender::kKindStateVariable, kSendsAlways},
    {kStageFewRows, vsrender::kKindLadder, kSendsByFlag},
    {kStageFewRows, vsrender::kKindMultiMode, kSendsByFlag},
};

// The pitch wheel's reach in the raw and volume-row routines: a sixth of an octave.
constexpr float kWheelOctaves = 1.0f / 6.0f;
// The mono four-point formula at given read positions, four frames at a time; then the denormal
// offset.
template <class Sum>
inline void fourPointFrames(const float* window, const int32* index, const float* fraction, float* out, int32 count,
                            float offset) {
    const __m128 offsets = _mm_set1_ps(offset);
    int32 k = 0;
    for (; k + 4 <= count; k += 4) {
        __m128 s0 = _mm_loadu_ps(window + index[k]);
        __m128 s1 = _mm_loadu_ps(window + index[k + 1]);
        __m128 s2 = _mm_loadu_ps(window + index[k + 2]);
        __m128 s3 = _mm_loadu_ps(window + index[k + 3]);
        _MM_TRANSPOSE4_PS(s0, s1, s2, s3);
        _mm_storeu_ps(out + k, _mm_add_ps(fourPoint<Sum>(_mm_loadu_ps(fraction + k), s0, s1, s2, s3), offsets));
    }
    for (; k < count; k++)
        out[k] = vsrender::interpolate<1, true>(window + index[k], 2, vsrender::weightsOf(fraction[k])) + offset;
}

__attribute__((flatten)) void fourPointFramesSse(const float* window, const int32* index, const float* fraction,
                                                 float* out, int32 count, float offset) {
    fourPointFrames<FourPointSse>(window, index, fraction, out, count, offset);
}

__attribute__((target("avx"), flatten)) void fourPointFramesAvx(const float* window, const int32* index,
                                                                const float* fraction, float* out, int32 count,
                                                                float offset) {
    fourPointFrames<FourPointAvx>(window, index, fraction, out, count, offset);
    FourPointAvx::leave();
}

std::atomic<bool> avxAllowed{true};
std::atomic<bool> avx512Allowed{true};

bool useAvx() {
    return kProcessorHasAvx && avxAllowed.load(std::memory_order_relaxed);
}

bool useAvx2() {
    return kProcessorHasAvx2 && avxAllowed.load(std::memory_order_relaxed);
}

bool useAvx512() {
    return kProcessorHasAvx512 && avxAllowed.load(std::memory_order_relaxed) &&
           avx512Allowed.load(std::memory_order_relaxed);
}

void interpolateFourPoint(const float* window, const int32* index, const float* fraction, float* out, int32 count,
                          float offset) {
    if (useAvx())
        fourPointFramesAvx(window, index, fraction, out, count, offset);
    else
        fourPointFramesSse(window, index, fraction, out, count, offset);
}

} // namespace

void VstSamplerVoice::renderRaw(float** outputs, int32 frames) {
    renderSpecial<kRaw>(outputs, frames);
}

void VstSamplerVoice::renderRawSends(float** outputs, int32 frames) {
    renderSpecial<kRawSends>(outputs, frames);
}

void VstSamplerVoice::renderVolumeRow(float** outputs, int32 frames) {
    renderSpecial<kVolumeRow>(outputs, frames);
}

void VstSamplerVoice::renderVolumeRowSends(float** outputs, int32 frames) {
    renderSpecial<kVolumeRowSends>(outputs, frames);
}

void VstSamplerVoice::renderFewRowsSvf(float** outputs, int32 frames) {
    renderSpecial<kFewRowsSvf>(outputs, frames);
}

void VstSamplerVoice::renderFewRowsSvfSends(float** outputs, int32 frames) {
    renderSpecial<kFewRowsSvfSends>(outputs, frames);
}

void VstSamplerVoice::renderFewRows24dB(float** outputs, int32 frames) {
    renderSpecial<kFewRows24dB>(outputs, frames);
}

void VstSamplerVoice::renderFewRowsMultiMode(float** outputs, int32 frames) {
    renderSpecial<kFewRowsMultiMode>(outputs, frames);
}

// Inline: at short blocks its call and frame were a share of a group's work per voice.
template <int32 Routine, bool Rowless>
[[gnu::always_inline]] inline bool VstSamplerVoice::prepareSpecialBlock(int32 frames, bool mayHold,
                                                                        float* const* ampRun, float* const* filterRun) {
    constexpr SpecialRoutine r = kSpecialRoutines[Routine];
    // A plain block's values hold while no edit came since they were worked out: the stored
    // frames' reader plays without a pitch offset, and the voice's own inputs (its gains, the
    // stored frames left) forget them. A held sustain holds alike until a release or a start: the
    // key is 0 from a start to its first block's end and from a release to its block, which the
    // generation (never 0) is not, and a voice with a filter envelope keeps none.
    const bool plain = r.stage == kStageFewRows && (Rowless || modRowCount == 0) && mayHold;
    const uint64 edits = VstSampleParameters::editGeneration();
    if (plain && plainBlockHolds(edits)) [[likely]]
        return true;
    if constexpr (Rowless) {
        ampEnvelopeRun = *ampRun;
        filterEnvelopeRun = *filterRun;
    }
    // A level stretch held alike while it lasts: ampEnvelopeBlock would find nothing else to do.
    if (plain && stretchBlockHolds(edits) && ampEnvelopeRun && frames > 0) {
        float level;
        if (ampEnvelope->holdsLevel(frames, level)) {
            modValues[kSlotDcaEnvelope] = level;
            return true;
        }
    }
    VstSamplerVoices& vr = *voices;
    const VstSample& z = *zone;
    const bool rows = r.stage == kStageFewRows && !Rowless && modRowCount > 0;
    const bool needsTempo = (voiceFlags & (flagFilterEnvelope | flagAmpEnvelope)) ||
                            (rows && (modFlags & (VstSample::kFeatureLfo1 | VstSample::kFeatureStepEnvelope)));
    const double tempo = needsTempo ? getTempo() : 0.0;
    if (r.stage == kStageFewRows && (voiceFlags & flagFilterEnvelope)) renderFilterEnvelope(tempo, frames);
    const bool held =
        (voiceFlags & flagAmpEnvelope) && ampEnvelopeBlock(tempo, frames, r.stage != kStageFewRows, mayHold);
    // A hold is a sustain's or a level stretch's. The voicer forgets the key where the tempo's or
    // rate's bits move; a stretch's, which setTempo and setSampleRate end where their values
    // differ, is kept only while they are numbers, so that the same bits are the same values.
    if (plain && held) {
        const bool numbers = ampEnvelope->getTempo() == ampEnvelope->getTempo() &&
                             ampEnvelope->getSampleRate() == ampEnvelope->getSampleRate();
        sustainKey = !vr.blockTempoKnown || (voiceFlags & flagFilterEnvelope) ? 0
                     : ampEnvelope->sustains()                                ? edits
                     : numbers                                                ? edits | kStretchKey
                                                                              : 0;
    }
    if (plain && blockEdits == edits) [[likely]]
        return held;
    baseGains();
    if (r.stage == kStageVolumeRow || rows) refreshAmounts();
    if (rows && (modFlags & VstSample::kFeatureLfo1))
        renderLfo(lfo1, z.lfo1Frequency, z.lfo1Sync, 30.0, tempo, vr.modulationBuffers + frames, frames);
    if (rows && (modFlags & VstSample::kFeatureStepEnvelope)) renderStepEnvelope(tempo, frames);
    const double offset = stream->getReaderPitchOffset(streamReader);
    double p = double(pitch) + vr.masterTune + offset;
    if constexpr (r.stage != kStageFewRows) p += double(kWheelOctaves) * pitchBend;
    blockPitch = float(p);
    rateFactor = float(vr.speedFactor * z.getRateRatio());
    blockIncrement();
    if constexpr (r.stage == kStageFewRows) {
        const float rateComp = float(vr.cutoffRateComp);
        // In single precision: 2x - 1 of a float is exact in double, so both round it once alike.
        const float envelopeAmount = 2.0f * z.dcfAmount - 1.0f;
        // A voice with rows keeps no plain lane's controls until its next note, which forgets them.
        if (rows) {
            filterRateComp = rateComp;
            filterEnvAmount = envelopeAmount;
        } else {
            setFilterAmounts(rateComp, envelopeAmount);
        }
    }
    blockEdits = plain && window16 && std::bit_cast<uint64>(offset) == 0 ? edits : 0;
    return held;
}

// The block stages, then the frame loop for the block's channel count and the voice's rows.
template <int32 Routine> void VstSamplerVoice::renderSpecial(float** outputs, int32 frames) {
    constexpr SpecialRoutine r = kSpecialRoutines[Routine];
    prepareSpecialBlock<Routine>(frames);
    const int32 n = sampleChannels();
    const auto run = [&]<int32 Channels>() {
        if constexpr (r.stage == kStageRaw) {
            renderSpecialFrames<Routine, Channels, 0>(outputs, frames, n);
        } else if constexpr (r.stage == kStageVolumeRow) {
            renderSpecialFrames<Routine, Channels, 1>(outputs, frames, n);
        } else if (modRowCount == 0) {
            renderSpecialFrames<Routine, Channels, 0>(outputs, frames, n);
        } else if (modRowCount == 1) {
            renderSpecialFrames<Routine, Channels, 1>(outputs, frames, n);
        } else {
            renderSpecialFrames<Routine, Channels, 2>(outputs, frames, n);
        }
    };
    if (n == 2)
        run.template operator()<2>();
    else if (n == 1)
        run.template operator()<1>();
    else
        run.template operator()<0>();
    endOfBlock();
}

template <int32 Routine, int32 Channels, int32 Rows>
void VstSamplerVoice::startSpecialBlock(int32 frames, int32 multiModeCount) {
    using namespace vsrender;
    constexpr SpecialRoutine r = kSpecialRoutines[Routine];
    constexpr bool filtered = r.stage == kStageFewRows;
    constexpr int32 Kind = r.kind;
    if (!(voiceFlags & flagFirstBlock)) return;
    VstSamplerVoices& vr = *voices;
    const float* lfo1Run = vr.modulationBuffers ? vr.modulationBuffers + frames : nullptr;
    const bool lfo1On = (modFlags & VstSample::kFeatureLfo1) != 0;
    const bool stepOn = (modFlags & VstSample::kFeatureStepEnvelope) != 0;
    const float* filterRun = voiceFlags & flagFilterEnvelope ? filterEnvelopeRun : nullptr;
    leaveFirstBlock();
    if constexpr (filtered) {
        // Row forms of the first block: the state-variable routines per sample, the others per block.
        const auto applyRows = [this] {
            if constexpr (Kind == kKindStateVariable)
                applyRowsPerSample<Rows>();
            else
                applyRowsBlock();
        };
        modValues[kSlotLfo1] = Rows > 0 && lfo1On && frames > 0 ? lfo1Run[0] : 0.0f;
        if (filterRun && frames > 0) modValues[kSlotDcfEnvelope] = filterRun[0];
        if (Rows > 0 && stepOn && frames > 0) modValues[kSlotStepEnvelope] = vr.stepEnvelopeBuffer[0];
        modValues[kSlotVolume2] = 0.0f;
        modValues[kSlotVolume] = 0.0f;
        applyRows();
        if (startAmpEnvelope(frames)) applyRows();
        volumeAndPan();
        modValues[kSlotGainLeft] = gainLeftNow;
        modValues[kSlotGainRight] = gainRightNow;
        controlCounter = 0;
        refreshFilter<Kind>(true, multiModeCount);
    } else {
        gainLeftNow = modValues[kSlotGainLeft] = baseGainLeft;
        gainRightNow = modValues[kSlotGainRight] = baseGainRight;
    }
}

// Channels 1 or 2, or 0 for any other count n: then every channel takes the left gain into its
// own bus, and channels 0 and 1 alone feed the sends' left and right.
template <int32 Routine, int32 Channels, int32 Rows>
void VstSamplerVoice::renderSpecialFrames(float** outputs, int32 frames, int32 n) {
    using namespace vsrender;
    constexpr SpecialRoutine r = kSpecialRoutines[Routine];
    constexpr bool filtered = r.stage == kStageFewRows;
    constexpr int32 Kind = r.kind;
    VstSamplerVoices& vr = *voices;
    const VstSample& z = *zone;
    const int32 channels = Channels > 0 ? Channels : n;
    // Channels from the seventh on have no multimode filter of their own and play unfiltered.
    const int32 multiModeCount = Channels > 0 ? 1 : std::min(channels, int32(kMultiModeFilterCount));
    const float* lfo1Run = vr.modulationBuffers ? vr.modulationBuffers + frames : nullptr;
    const bool lfo1On = (modFlags & VstSample::kFeatureLfo1) != 0;
    const bool stepOn = (modFlags & VstSample::kFeatureStepEnvelope) != 0;
    const float* ampRun = voiceFlags & flagAmpEnvelope ? ampEnvelopeRun : nullptr;
    const float* filterRun = voiceFlags & flagFilterEnvelope ? filterEnvelopeRun : nullptr;

    startSpecialBlock<Routine, Channels, Rows>(frames, multiModeCount);

    const int32 quality = vr.resamplingQuality;
    const int32 overlap = windowOverlap(vr.interpolationMode, quality);
    const bool sends =
        r.sends == kSendsAlways || (r.sends == kSendsByFlag && (modFlags & VstSample::kFeatureAuxSends) != 0);
    float auxLevels[VstSample::kAuxSendCount];
    for (int32 k = 0; k < VstSample::kAuxSendCount; k++)
        auxLevels[k] = z.getAuxSend(k);
    const auto send = [&](int32 j, int32 side, float value) {
        for (int32 k = 0; k < VstSample::kAuxSendCount; k++)
            if (float* bus = auxBuffers[2 * k + side]) bus[j] += auxLevels[k] * value;
    };
    if constexpr (Kind == kKindStateVariable && Channels > 0 && Rows == 0) {
        const int32 tap = svfTapOf(0);
        if (!sends && (Channels == 1 || svfTapOf(1) == tap)) {
            switch (tap) {
            case 0:
                return renderSvfFrames<Channels, 0>(outputs, frames, quality, overlap, ampRun, filterRun);
            case 1:
                return renderSvfFrames<Channels, 1>(outputs, frames, quality, overlap, ampRun, filterRun);
            case 2:
                return renderSvfFrames<Channels, 2>(outputs, frames, quality, overlap, ampRun, filterRun);
            case 3:
                return renderSvfFrames<Channels, 3>(outputs, frames, quality, overlap, ampRun, filterRun);
            default:
                break;
            }
        }
    }
    const float* window = windowFront;
    float* left = outputs[outputIndex[0]];
    float* right = outputs[outputIndex[1]];
    float position = readPosition;

    // The runs end, giving their states back to the filters, before the end of the block.
    MultiModeRuns<filtered ? Kind : kKindNone, Channels, Channels == 0> runs(multiModeFilters);
    for (int32 j = 0; j < frames; j++) {
        // The next window where the read passes this one.
        if (position >= windowLength) {
            refillWindow(position, channels, overlap);
            window = windowFront;
        }
        const int32 i = int32(position);
        const float x = position - float(i);
        // Gains of the sample; the right side runs only for one or two channels.
        if constexpr (filtered) {
            if (filterRun) modValues[kSlotDcfEnvelope] = filterRun[j];
            if (ampRun) modValues[kSlotDcaEnvelope] = ampRun[j];
            modValues[kSlotVolume2] = 0.0f;
            modValues[kSlotVolume] = 0.0f;
            if constexpr (Rows > 0) {
                modValues[kSlotLfo1] = lfo1On ? lfo1Run[j] : 0.0f;
                if (stepOn) modValues[kSlotStepEnvelope] = vr.stepEnvelopeBuffer[j];
                applyRowsPerSample<Rows>();
            }
            volumeAndPan();
        } else if constexpr (r.stage == kStageVolumeRow) {
            modValues[kSlotDcaEnvelope] = ampRun ? ampRun[j] : 1.0f;
            modValues[kSlotVolume2] = 0.0f;
            modValues[kSlotVolume] = 0.0f;
            applyRowsPerSample<1>();
            modValues[kSlotVolume] = slotValue(modValues[kSlotVolume]) + 1.0f;
            modValues[kSlotVolume2] = slotValue(modValues[kSlotVolume2]) + 1.0f;
            volumeProduct = modValues[kSlotVolume2] * modValues[kSlotVolume];
            gainLeftNow = volumeProduct * baseGainLeft;
            gainRightNow = volumeProduct * baseGainRight;
        } else {
            gainLeftNow = baseGainLeft;
            gainRightNow = baseGainRight;
        }
        const float envelope = r.stage == kStageRaw ? (ampRun ? ampRun[j] : 1.0f) : modValues[kSlotDcaEnvelope];
        gainLeftNow = slewGain(gainLeftNow, modValues[kSlotGainLeft], gainSlewRate) * envelope;
        if constexpr (Channels > 0)
            gainRightNow = slewGain(gainRightNow, modValues[kSlotGainRight], gainSlewRate) * envelope;
        // The interpolated frame.
        const Weights w = weightsOf(x);
        float v[Channels > 0 ? Channels : kMaxChannels] = {};
        for (int32 c = 0; c < channels; c++)
            v[c] =
                interpolate<Channels, Channels == 1>(window + i * channels + c, quality, w, channels) + denormalOffset;
        // Control stage and filter.
        if constexpr (filtered) {
            if (controlCounter > 31) {
                controlCounter = 0;
                refreshFilterIn<Kind>(runs, multiModeCount);
            } else {
                controlCounter++;
            }
            if constexpr (Kind == kKindMultiMode) {
                if constexpr (Channels == 2)
                    runs.run[0](v[0], v[1]);
                else if constexpr (Channels == 1)
                    v[0] = runs.run[0](v[0]);
                else
                    for (int32 c = 0; c < multiModeCount; c++)
                        v[c] = runs.run[c](v[c]);
            } else {
                for (int32 c = 0; c < channels; c++)
                    v[c] = Kind == kKindLadder ? ladderSample(c, v[c]) : svfSample(c, v[c]);
            }
        }
        if constexpr (r.stage != kStageRaw) modValues[kSlotOutput] = v[channels - 1];
        // Output, peak and sends.
        if constexpr (Channels > 0) {
            const float outLeft = v[0] * gainLeftNow;
            const float outRight = v[Channels - 1] * gainRightNow;
            bool measure;
            if constexpr (filtered) {
                measure = controlCounter == 0;
            } else {
                measure = controlCounter++ > 31;
                if (measure) controlCounter = 0;
            }
            if (measure) amplitude = std::max({amplitude, double(outLeft), double(outRight)});
            left[j] += outLeft;
            right[j] += outRight;
            if (sends) {
                send(j, 0, outLeft);
                send(j, 1, outRight);
            }
        } else {
            for (int32 c = 0; c < channels; c++) {
                const float out = v[c] * gainLeftNow;
                amplitude = std::max(amplitude, double(out));
                outputs[outputIndex[c]][j] += out;
                if (sends && c < 2) send(j, c, out);
            }
        }
        // The read moves on by the frame's step.
        if (filtered && (modFlags & VstSample::kFeaturePitch))
            position += stepAtPitch(blockPitch + modValues[kSlotPitch]);
        else
            position += increment;
    }
    readPosition = position;
}

int32 VstSamplerVoice::svfTapOf(int32 c) const {
    const float* p = filterOutput[c];
    const SvfChannel& s = svfState[c];
    return p == &s.lowPass ? 0 : p == &s.highPass ? 1 : p == &s.bandPass ? 2 : p == &s.notch ? 3 : -1;
}

template <int32 Channels, bool FourPoint>
inline __attribute__((always_inline)) void
VstSamplerVoice::interpolateFrames(float* input, int32 count, float& position, float step, int32 quality, int32 overlap,
                                   float offset) {
    using namespace vsrender;
    constexpr int32 kChunk = 32;
    const float* window = windowFront;
    if constexpr (FourPoint && Channels == 1) {
        // Read positions first; the frames before a refill are interpolated before it moves the window.
        int32 index[kChunk];
        float fraction[kChunk];
        int32 done = 0;
        for (int32 k = 0; k < count; k++) {
            if (position >= windowLength) {
                interpolateFourPoint(window, index + done, fraction + done, input + done, k - done, offset);
                done = k;
                refillWindow(position, Channels, overlap);
                window = windowFront;
            }
            index[k] = int32(position);
            fraction[k] = position - float(index[k]);
            position += step;
        }
        interpolateFourPoint(window, index + done, fraction + done, input + done, count - done, offset);
        return;
    }
    for (int32 k = 0; k < count; k++) {
        if (position >= windowLength) {
            refillWindow(position, Channels, overlap);
            window = windowFront;
        }
        const int32 i = int32(position);
        const float x = position - float(i);
        const Weights w = weightsOf(x);
        for (int32 c = 0; c < Channels; c++)
            input[k * Channels + c] =
                interpolate<Channels, Channels == 1>(window + i * Channels + c, FourPoint ? 2 : quality, w, Channels) +
                offset;
        position += step;
    }
}

// The same operations in the same order as the general loop, so the output is bit for bit the
// same: without rows nothing inside the block moves the gains' targets, the step or the filter's
// base values, and nothing reads the slots the loop would write until the block ends.
template <int32 Channels, int32 Tap>
void VstSamplerVoice::renderSvfFrames(float** outputs, int32 frames, int32 quality, int32 overlap, const float* ampRun,
                                      const float* filterRun) {
    using namespace vsrender;
    if (frames <= 0) return;
    // volumeAndPan with both volumes at 1.
    const float pan = modValues[kSlotPan];
    const float targetLeft = float(double(baseGainLeft) * (1.0 - double(pan)));
    const float targetRight = float(double(baseGainRight) * (1.0 + double(pan)));
    const float rate = gainSlewRate;
    const float step = blockStep();
    const float offset = denormalOffset;
    // A held envelope value reads as a run of stride 0.
    const float heldEnvelope = modValues[kSlotDcaEnvelope];
    const float* envelopeRun = ampRun ? ampRun : &heldEnvelope;
    const int32 envelopeStride = ampRun ? 1 : 0;
    const float heldDcf = modValues[kSlotDcfEnvelope];
    const SvfControls filterControls = svfControls();
    float slewLeft = modValues[kSlotGainLeft];
    float slewRight = modValues[kSlotGainRight];
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
    float cutoff = cutoffCoeff;
    float damping = dampingCoeff;
    int32 counter = controlCounter;
    double peak = amplitude;
    float notch[Channels], highPass[Channels], bandPass[Channels], lowPass[Channels];
    for (int32 c = 0; c < Channels; c++) {
        notch[c] = svfState[c].notch;
        highPass[c] = svfState[c].highPass;
        bandPass[c] = svfState[c].bandPass;
        lowPass[c] = svfState[c].lowPass;
    }
    float v[Channels] = {};
    float* left = outputs[outputIndex[0]];
    float* right = outputs[outputIndex[1]];
    float position = readPosition;

    // The loop runs in chunks of two passes: the interpolated input of the chunk first, then the
    // filter and the gains. The input's long but independent computation then no longer sits in
    // the filter's recurrence, so the processor overlaps it across frames.
    constexpr int32 kChunk = 32;
    float input[kChunk * Channels];
    const auto interpolateChunk = [&]<bool FourPoint>(int32 count) __attribute__((always_inline)) {
        interpolateFrames<Channels, FourPoint>(input, count, position, step, quality, overlap, offset);
    };
    // One frame; Refresh is the control stage's frame, which also measures the peak. A settled
    // slew leaves each gain at its target (slewGain returns its input when it equals the slew).
    const auto frame = [&]<bool Refresh, bool Settled>(int32 j, const float* in) __attribute__((always_inline)) {
        const float envelope = envelopeRun[j * envelopeStride];
        if constexpr (Settled) {
            gainLeft = targetLeft * envelope;
            gainRight = targetRight * envelope;
        } else {
            gainLeft = slewGain(targetLeft, slewLeft, rate) * envelope;
            gainRight = slewGain(targetRight, slewRight, rate) * envelope;
        }
        if constexpr (Refresh) filterControls.coefficients(filterRun ? filterRun[j] : heldDcf, cutoff, damping);
        for (int32 c = 0; c < Channels; c++) {
            svfStep(in[c], damping, cutoff, notch[c], highPass[c], bandPass[c], lowPass[c]);
            v[c] = Tap == 0 ? lowPass[c] : Tap == 1 ? highPass[c] : Tap == 2 ? bandPass[c] : notch[c];
        }
        const float outLeft = v[0] * gainLeft;
        const float outRight = v[Channels - 1] * gainRight;
        if constexpr (Refresh) peak = std::max({peak, double(outLeft), double(outRight)});
        left[j] += outLeft;
        right[j] += outRight;
    };
    // The control stage runs at every 33rd frame: the one that finds the counter past 31.
    const auto filterChunk = [&]<bool Settled>(int32 from, int32 to) __attribute__((always_inline)) {
        for (int32 j = from; j < to;) {
            if (counter > 31) {
                counter = 0;
                frame.template operator()<true, Settled>(j, input + (j - from) * Channels);
            } else {
                counter++;
                frame.template operator()<false, Settled>(j, input + (j - from) * Channels);
            }
            j++;
            const int32 plain = std::min(to - j, std::max(0, 32 - counter));
            for (const int32 end = j + plain; j < end; j++)
                frame.template operator()<false, Settled>(j, input + (j - from) * Channels);
            counter += plain;
        }
    };
    const bool settled = slewLeft == targetLeft && slewRight == targetRight;
    for (int32 from = 0; from < frames; from += kChunk) {
        const int32 count = std::min(kChunk, frames - from);
        if (quality == 2)
            interpolateChunk.template operator()<true>(count);
        else
            interpolateChunk.template operator()<false>(count);
        if (settled)
            filterChunk.template operator()<true>(from, from + count);
        else
            filterChunk.template operator()<false>(from, from + count);
    }

    for (int32 c = 0; c < Channels; c++) {
        svfState[c].notch = notch[c];
        svfState[c].highPass = highPass[c];
        svfState[c].bandPass = bandPass[c];
        svfState[c].lowPass = lowPass[c];
    }
    if (filterRun) modValues[kSlotDcfEnvelope] = filterRun[frames - 1];
    if (ampRun) modValues[kSlotDcaEnvelope] = ampRun[frames - 1];
    modValues[kSlotVolume2] = 1.0f;
    modValues[kSlotVolume] = 1.0f;
    volumeProduct = 1.0f;
    modValues[kSlotGainLeft] = slewLeft;
    modValues[kSlotGainRight] = slewRight;
    gainLeftNow = gainLeft;
    gainRightNow = gainRight;
    modValues[kSlotOutput] = v[Channels - 1];
    cutoffCoeff = cutoff;
    dampingCoeff = damping;
    controlCounter = uint8(counter);
    amplitude = peak;
    readPosition = position;
}

void VstSamplerVoice::allowAvx(bool allowed) {
    avxAllowed.store(allowed, std::memory_order_relaxed);
    laneSettings.fetch_add(1, std::memory_order_relaxed);
}

void VstSamplerVoice::allowAvx512(bool allowed) {
    avx512Allowed.store(allowed, std::memory_order_relaxed);
    laneSettings.fetch_add(1, std::memory_order_relaxed);
}

int32 VstSamplerVoice::findLaneAnswer() const {
    if (!streamReader || !zone) {
        forgetLaneAnswer();
        return kLaneAlone;
    }
    LaneAnswer& a = laneAnswer;
    const int32 channels = sampleChannels();
    // Read before the width, so that a change between the two is seen at the next block.
    const uint32 settings = laneSettings.load(std::memory_order_relaxed);
    if (voices) voices->walkChanged();
    a = {modRowCount, channels, laneWidth(), settings, findLaneKind()};
    a.groupWidth = a.kind == kLaneAlone ? 0 : groupWidth(a.kind, channels);
    a.key = laneGroupKey(a.kind, channels, a.groupWidth);
    a.zoneChannels = zone->channelCount;
    a.found = true;
    a.taps[0] = int8(svfTapOf(0));
    a.taps[1] = int8(channels > 1 ? svfTapOf(1) : -1);
    using V = VstSamplerVoice;
    const RenderRoutine routine = renderRoutine;
    a.raw = routine == &V::renderRaw || routine == &V::renderRawSends;
    a.sendsByRoutine = a.raw || routine == &V::renderFewRowsSvf || routine == &V::renderFewRowsSvfSends ||
                       routine == &V::renderVolumeRow || routine == &V::renderVolumeRowSends;
    a.routineSends =
        routine == &V::renderFewRowsSvfSends || routine == &V::renderRawSends || routine == &V::renderVolumeRowSends;
    a.writesOutput = !a.raw;
    a.member = memberLaneFilter();
    a.mark = a.member >= 0 ? a.member : a.rows == 0 ? -1 : -2;
    return a.kind;
}

[[gnu::always_inline]] inline int32 VstSamplerVoice::laneTap(int32 c) const {
    return c < 2 && laneAnswer.rows >= 0 ? laneAnswer.taps[c] : svfTapOf(c);
}

int32 VstSamplerVoice::findLaneKind() const {
    if (modRowCount > 0 && rowsReadOutput()) return kLaneAlone;
    const int32 channels = sampleChannels();
    // The multimode filter's lanes share its routine. Asked only of a voice with that filter: the
    // filter lies apart from the state every block reads.
    const auto multiMode = [this] {
        return kLaneMultiMode + multiModeFilters[0].getVariant() * 4 + multiModeFilters[0].getType();
    };
    if (channels > 2) {
        // The multichannel members and the state-variable, 24 dB and multimode routines, a channel a
        // lane, where a group holds all of a voice's channels.
        if (channels > laneWidth()) return kLaneAlone;
        const bool fewRowsSvf = renderRoutine == &VstSamplerVoice::renderFewRowsSvf ||
                                renderRoutine == &VstSamplerVoice::renderFewRowsSvfSends;
        if (renderRoutine == &VstSamplerVoice::renderFewRows24dB) return modRowCount <= 2 ? kLaneLadder : kLaneAlone;
        if (renderRoutine == &VstSamplerVoice::renderFewRowsMultiMode)
            return modRowCount <= 2 ? multiMode() : kLaneAlone;
        if (plainSpecial()) return kLaneUnfiltered;
        // Without rows that routine's own loop is as fast as the lanes, whose frames are read one
        // voice at a time.
        switch (fewRowsSvf ? (modRowCount >= 1 && modRowCount <= 2 ? vsrender::kKindStateVariable : -1)
                           : memberLaneFilter()) {
        case vsrender::kKindNone:
            return kLaneUnfiltered;
        case vsrender::kKindStateVariable:
            for (int32 c = 0; c < channels; c++)
                if (svfTapOf(c) < 0) return kLaneAlone;
            return kLaneStateVariable;
        case vsrender::kKindLadder:
            return kLaneLadder;
        case vsrender::kKindMultiMode:
            return multiMode();
        default:
            return kLaneAlone;
        }
    }
    if (channels != 1 && channels != 2) return kLaneAlone;
    const bool svfTaps = svfTapOf(0) >= 0 && (channels == 1 || svfTapOf(1) == svfTapOf(0));
    if (renderRoutine == &VstSamplerVoice::renderFewRowsSvf || renderRoutine == &VstSamplerVoice::renderFewRowsSvfSends)
        return modRowCount <= 2 && svfTaps ? kLaneStateVariable : kLaneAlone;
    if (renderRoutine == &VstSamplerVoice::renderFewRows24dB) return modRowCount <= 2 ? kLaneLadder : kLaneAlone;
    if (renderRoutine == &VstSamplerVoice::renderFewRowsMultiMode) return modRowCount <= 2 ? multiMode() : kLaneAlone;
    if (plainSpecial()) return kLaneUnfiltered;
    switch (memberLaneFilter()) {
    case vsrender::kKindNone:
        return kLaneUnfiltered;
    case vsrender::kKindStateVariable:
        return svfTaps ? kLaneStateVariable : kLaneAlone;
    case vsrender::kKindLadder:
        return kLaneLadder;
    case vsrender::kKindMultiMode:
        return multiMode();
    default:
        return kLaneAlone;
    }
}

bool VstSamplerVoice::plainSpecial() const {
    return renderRoutine == &VstSamplerVoice::renderRaw || renderRoutine == &VstSamplerVoice::renderRawSends ||
           ((renderRoutine == &VstSamplerVoice::renderVolumeRow ||
             renderRoutine == &VstSamplerVoice::renderVolumeRowSends) &&
            modRowCount == 1);
}

int32 VstSamplerVoice::findMemberLaneFilter() const {
    const int32 channels = sampleChannels();
    if (channels < 1 || channels > kMaxChannels || modRowCount >= kRowCounts || !zone ||
        renderRoutine == &VstSamplerVoice::renderNotBuilt)
        return -1;
    // The table is fixed: the same routine, rows and channels find the same entry.
    MemberAnswer& a = memberAnswer;
    a = {renderRoutine, modRowCount, channels, -1};
    const int32 layout = std::min(channels - 1, 2);
    for (const int32 kind :
         {vsrender::kKindNone, vsrender::kKindStateVariable, vsrender::kKindLadder, vsrender::kKindMultiMode})
        if (renderRoutine == renderTable[(layout * 4 + kind) * kRowCounts + modRowCount]) return a.kind = kind;
    return -1;
}

bool VstSamplerVoice::rowsReadOutput() const {
    for (int32 r = 0; r < modRowCount; r++)
        if (modSource[r] == &modValues[kSlotOutput] || modAmount[r] == &modValues[kSlotOutput]) return true;
    return false;
}

// renderSpecialFrames's gain stages of the raw and volume-row routines, frame by frame, and their
// count that paces the peak; no refresh has values.
template <int32 Routine> void VstSamplerVoice::plainLaneControls(int32 frames, float* runs, bool multi) {
    using namespace vsrender;
    constexpr bool raw = kSpecialRoutines[Routine].stage == kStageRaw;
    float* gainsLeft = runs;
    float* gainsRight = runs + frames;
    float* steps = runs + 2 * frames;
    const float* ampRun = voiceFlags & flagAmpEnvelope ? ampEnvelopeRun : nullptr;
    for (int32 j = 0; j < frames; j++) {
        float left = baseGainLeft, right = baseGainRight;
        if constexpr (!raw) {
            modValues[kSlotDcaEnvelope] = ampRun ? ampRun[j] : 1.0f;
            modValues[kSlotVolume2] = 0.0f;
            modValues[kSlotVolume] = 0.0f;
            applyRowsPerSample<1>();
            modValues[kSlotVolume] = slotValue(modValues[kSlotVolume]) + 1.0f;
            modValues[kSlotVolume2] = slotValue(modValues[kSlotVolume2]) + 1.0f;
            volumeProduct = modValues[kSlotVolume2] * modValues[kSlotVolume];
            left = volumeProduct * baseGainLeft;
            right = volumeProduct * baseGainRight;
        }
        const float envelope = raw ? (ampRun ? ampRun[j] : 1.0f) : slotValue(modValues[kSlotDcaEnvelope]);
        left = slewGain(left, modValues[kSlotGainLeft], gainSlewRate) * envelope;
        // More than two channels all play at the left gain, and no count paces their peak.
        if (!multi) right = slewGain(right, modValues[kSlotGainRight], gainSlewRate) * envelope;
        gainLeftNow = left;
        gainRightNow = right;
        gainsLeft[j] = left;
        gainsRight[j] = right;
        if (!multi && controlCounter++ > 31) controlCounter = 0;
        steps[j] = increment;
        runs[3 * frames + j] = runs[4 * frames + j] = runs[5 * frames + j] = 0.0f;
    }
}

// renderSpecialFrames's control stages for the state-variable and 24 dB routines, frame by frame in
// the same order, without the signal: what they give the signal is kept in runs.
template <int32 Kind, int32 Rows> void VstSamplerVoice::laneControls(int32 frames, float* runs) {
    using namespace vsrender;
    if (memberColumnControls(frames, runs, 1, Kind, true)) return;
    VstSamplerVoices& vr = *voices;
    float* gainsLeft = runs;
    float* gainsRight = runs + frames;
    float* steps = runs + 2 * frames;
    float* cutoffs = runs + 3 * frames;
    float* dampings = runs + 4 * frames;
    float* feedbacks = runs + 5 * frames;
    const float* lfo1Run = vr.modulationBuffers ? vr.modulationBuffers + frames : nullptr;
    const bool lfo1On = (modFlags & VstSample::kFeatureLfo1) != 0;
    const bool stepOn = (modFlags & VstSample::kFeatureStepEnvelope) != 0;
    const bool pitchOn = (modFlags & VstSample::kFeaturePitch) != 0;
    const float* ampRun = voiceFlags & flagAmpEnvelope ? ampEnvelopeRun : nullptr;
    const float* filterRun = voiceFlags & flagFilterEnvelope ? filterEnvelopeRun : nullptr;
    for (int32 j = 0; j < frames; j++) {
        if (filterRun) modValues[kSlotDcfEnvelope] = filterRun[j];
        if (ampRun) modValues[kSlotDcaEnvelope] = ampRun[j];
        modValues[kSlotVolume2] = 0.0f;
        modValues[kSlotVolume] = 0.0f;
        if constexpr (Rows > 0) {
            modValues[kSlotLfo1] = lfo1On ? lfo1Run[j] : 0.0f;
            if (stepOn) modValues[kSlotStepEnvelope] = vr.stepEnvelopeBuffer[j];
            applyRowsPerSample<Rows>();
        }
        volumeAndPan();
        // Gains through locals: read back from the voice, they would wait on the stores to it.
        const float envelope = modValues[kSlotDcaEnvelope];
        const float gainLeft = slewGain(gainLeftNow, modValues[kSlotGainLeft], gainSlewRate) * envelope;
        const float gainRight = slewGain(gainRightNow, modValues[kSlotGainRight], gainSlewRate) * envelope;
        gainLeftNow = gainLeft;
        gainRightNow = gainRight;
        gainsLeft[j] = gainLeft;
        gainsRight[j] = gainRight;
        if (controlCounter > 31) {
            controlCounter = 0;
            laneRefreshFilter<Kind>();
            laneCoefficients<Kind>(j, cutoffs, dampings, feedbacks);
        } else {
            controlCounter++;
        }
        steps[j] = pitchOn ? stepAtPitch(blockPitch + modValues[kSlotPitch]) : increment;
    }
}

// The general loop's stages of a member of one or two channels, frame by frame in its order,
// without the signal, where memberColumnControls does not serve.
template <int32 Channels, int32 Kind, int32 Rows> void VstSamplerVoice::memberLaneControls(int32 frames, float* runs) {
    using namespace vsrender;
    VstSamplerVoices& vr = *voices;
    float* gainsLeft = runs;
    float* gainsRight = runs + frames;
    float* steps = runs + 2 * frames;
    const float* noiseRun = vr.modulationBuffers;
    const float* lfo1Run = noiseRun ? noiseRun + frames : nullptr;
    const float* lfo2Run = noiseRun ? noiseRun + 2 * frames : nullptr;
    const bool pitchOn = (modFlags & VstSample::kFeaturePitch) != 0;
    for (int32 j = 0; j < frames; j++) {
        loadSources(j, noiseRun, lfo1Run, lfo2Run);
        modValues[kSlotVolume2] = 0.0f;
        modValues[kSlotVolume] = 0.0f;
        modValues[kSlotPitch] = 0.0f;
        applyRowsPerSample<Rows>();
        glideAndGains();
        const float slewLeft = slewGain(gainLeftNow, modValues[kSlotGainLeft], gainSlewRate);
        const float slewRight = slewGain(gainRightNow, modValues[kSlotGainRight], gainSlewRate);
        const float envelope = slotValue(modValues[kSlotDcaEnvelope]);
        const float gainLeft = slewLeft * envelope;
        const float gainRight = slewRight * envelope;
        gainLeftNow = gainLeft;
        gainRightNow = gainRight;
        gainsLeft[j] = gainLeft;
        gainsRight[j] = gainRight;
        if constexpr (Kind == kKindNone) {
            // Without a filter the counter paces the mono peak alone, and no refresh has values.
            if (Channels == 1 && controlCounter++ > 31) controlCounter = 0;
            runs[3 * frames + j] = runs[4 * frames + j] = runs[5 * frames + j] = 0.0f;
        } else if (controlCounter > 31) {
            controlCounter = 0;
            laneRefreshFilter<Kind>();
            laneCoefficients<Kind>(j, runs + 3 * frames, runs + 4 * frames, runs + 5 * frames);
        } else {
            controlCounter++;
        }
        steps[j] = pitchOn ? stepAtPitch(blockPitch + modValues[kSlotPitch]) : increment;
    }
}

namespace {

// The block values of renderSvfFrames, from the voice after its block stages; the group's
// channel count, resampling quality and window overlap are its voices'. A lane with controls
// takes its gains and coefficients from their runs: beginPlainLane's values are neither set nor
// read for it. The ladder's lanes start from its coefficients.
[[gnu::always_inline]] inline void beginLane(SvfLane& l, VstSamplerVoice& v, float** target, int32 channels,
                                             int32 quality, int32 overlap, bool member, bool controlled, bool sends,
                                             bool writesOutput, bool ladder) {
    l.voice = &v;
    l.left = target[v.outputIndex[0]];
    l.right = target[v.outputIndex[1]];
    l.cutoff = ladder ? v.lp24Pole : v.cutoffCoeff;
    l.damping = ladder ? v.lp24InputGain : v.dampingCoeff;
    l.feedback = ladder ? v.lp24FeedbackGain : 0.0f;
    l.gainLeft = 0.0f;
    l.gainRight = 0.0f;
    l.counter = v.controlCounter;
    l.channels = channels;
    l.quality = quality;
    l.overlap = overlap;
    l.sends = sends;
    l.writesOutput = writesOutput;
    for (int32 k = 0; l.sends && k < VstSample::kAuxSendCount; k++) {
        l.auxBuffers[2 * k] = v.auxBuffers[2 * k];
        l.auxBuffers[2 * k + 1] = v.auxBuffers[2 * k + 1];
        l.auxLevels[k] = v.zone->getAuxSend(k);
    }
    l.peak = 0.0;
    l.member = member;
    l.controlled = controlled;
}

// beginLane's values of a lane without controls: its envelopes, targets, slews and filter
// controls. A held amp envelope wrote no run: its level in "DCA Envelope" serves every frame.
[[gnu::always_inline]] inline void beginPlainLane(SvfLane& l, VstSamplerVoice& v, bool held) {
    using V = VstSamplerVoice;
    const float* const ampRun = v.ampEnvelopeRun;
    const bool runs = (v.voiceFlags & V::flagAmpEnvelope) && !held && ampRun;
    l.ampRun = runs ? ampRun : nullptr;
    l.envelopeRun = runs ? ampRun : &l.heldEnvelope;
    l.envelopeStride = runs;
    l.filterRun = v.voiceFlags & V::flagFilterEnvelope ? v.filterEnvelopeRun : nullptr;
    // The targets and controls as they were while their slots read the same:
    // compared bit for bit, so that a value that is no number is worked out again too.
    V::PlainKept& kept = v.plainKept;
    const float pan = v.modValues[V::kSlotPan];
    const float cutoff = v.modValues[V::kSlotCutoff];
    const float resonance = v.modValues[V::kSlotResonance];
    const auto bits = [](float x) { return std::bit_cast<uint32>(x); };
    const uint32 moved =
        (bits(pan) ^ bits(kept.pan)) | (bits(cutoff) ^ bits(kept.cutoff)) | (bits(resonance) ^ bits(kept.resonance));
    if (moved != 0 || !kept.known) [[unlikely]] {
        kept.pan = pan;
        kept.cutoff = cutoff;
        kept.resonance = resonance;
        kept.known = true;
        kept.laneKept = false;
        kept.controls = v.svfControls();
        kept.targetLeft = kept.slewLeft = float(double(v.baseGainLeft) * (1.0 - double(pan)));
        kept.targetRight = kept.slewRight = float(double(v.baseGainRight) * (1.0 + double(pan)));
    }
    l.rate = v.gainSlewRate;
    l.heldEnvelope = v.modValues[V::kSlotDcaEnvelope];
    l.heldDcf = v.modValues[V::kSlotDcfEnvelope];
    l.filterControls = kept.controls;
    // The slews and targets, left and right, as pairs: copied and compared (as floats) at once.
    static_assert(V::kSlotGainRight == V::kSlotGainLeft + 1);
    const auto pair = [](const float* p) {
        return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    };
    const __m128 slews = pair(&v.modValues[V::kSlotGainLeft]);
    const __m128 targets = pair(&kept.targetLeft);
    _mm_storel_pi(reinterpret_cast<__m64*>(&l.slewLeft), slews);
    _mm_storel_pi(reinterpret_cast<__m64*>(&l.targetLeft), targets);
    l.settled = (_mm_movemask_ps(_mm_cmpeq_ps(slews, targets)) & 3) == 3;
}

// What moved of a plain lane's kept controls and targets at this block, zero where they hold: kept,
// and its pan, cutoff, resonance and gain slots as they were kept, each pair of slots one word.
[[gnu::always_inline]] inline uint64 keptControlsMoved(const VstSamplerVoice& v) {
    using V = VstSamplerVoice;
    const V::PlainKept& kept = v.plainKept;
    const auto bits = [](float x) { return std::bit_cast<uint32>(x); };
    const auto word = [](const void* p) {
        uint64 w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    static_assert(V::kSlotResonance == V::kSlotCutoff + 1 &&
                  offsetof(V::PlainKept, resonance) == offsetof(V::PlainKept, cutoff) + sizeof(float));
    // laneKept is set only where known is.
    return (bits(v.modValues[V::kSlotPan]) ^ bits(kept.pan)) |
           (word(&v.modValues[V::kSlotCutoff]) ^ word(&kept.cutoff)) |
           (word(&v.modValues[V::kSlotGainLeft]) ^ word(&kept.targetLeft)) | (uint64(kept.laneKept) ^ 1);
}

// Whether a plain lane's kept controls and targets hold at this block.
[[gnu::always_inline]] inline bool keptControlsHold(const VstSamplerVoice& v) {
    return keptControlsMoved(v) == 0;
}

// A kept lane's own values, past its tests (keptControlsHold): the voice's kept and block values,
// and the gains and peak, which a block moves. beginKeptLane gives a lane the frame's fields
// besides; a kept group's rows (keptLaneRows) hold them already (takeKeptLane).
[[gnu::always_inline]] inline void keptLaneValues(SvfLane& l, VstSamplerVoice& v, float* left, float* right) {
    using V = VstSamplerVoice;
    const V::PlainKept& kept = v.plainKept;
    static_assert(offsetof(SvfLane, gainRight) == offsetof(SvfLane, gainLeft) + sizeof(float));
    l.voice = &v;
    std::memcpy(&l.filterControls, &kept.controls, 32);
    std::memset(&l.gainLeft, 0, 2 * sizeof(float));
    l.peak = 0.0;
    l.left = left;
    l.right = right;
    static_assert(V::kSlotDcaEnvelope == V::kSlotDcfEnvelope + 1 &&
                  offsetof(SvfLane, heldEnvelope) == offsetof(SvfLane, heldDcf) + sizeof(float));
    std::memcpy(&l.heldDcf, &v.modValues[V::kSlotDcfEnvelope], 2 * sizeof(float));
    // The voice declares gainSlewRate to controlCounter as the lane does.
    static_assert(offsetof(SvfLane, cutoff) == offsetof(SvfLane, rate) + 4 &&
                  offsetof(SvfLane, damping) == offsetof(SvfLane, rate) + 8 &&
                  offsetof(SvfLane, counter) == offsetof(SvfLane, rate) + 12);
    std::memcpy(&l.rate, &v.gainSlewRate, 16);
}

// keptLaneValues where the lane's kept controls hold, in a lane that holds the frame's fields
// already (a kept group's rows).
[[gnu::always_inline]] inline bool takeKeptLane(SvfLane& l, VstSamplerVoice& v, float* left, float* right) {
    if (!keptControlsHold(v)) return false;
    keptLaneValues(l, v, left, right);
    return true;
}

// A held, settled plain lane's record where its voice's kept controls and targets hold: the
// group's values every such lane takes alike from frame (keptFrame), the kept ones from the voice,
// and the block values that move from block to block (outputs, envelope levels, rate,
// coefficients, counter). It holds while the controls do (beginPlainLane's test), the envelope
// holds and the slews read as the kept targets, which they reached when keepLane found it.
[[gnu::always_inline]] inline bool beginKeptLane(SvfLane& l, VstSamplerVoice& v, float** target, bool held,
                                                 const SvfLane& frame) {
    using V = VstSamplerVoice;
    if (!keptControlsHold(v) || !held) return false;
    // The frame's runs, settings and gains, then the kept controls, targets and slews, then the
    // frame's peak and flags.
    static_assert(offsetof(SvfLane, filterRun) == 16 && offsetof(SvfLane, filterControls) == 48 &&
                  offsetof(SvfLane, targetLeft) == 64 && offsetof(SvfLane, slewLeft) == 72 &&
                  offsetof(SvfLane, peak) == 80 && offsetof(SvfLane, sends) < 96);
    static_assert(offsetof(V::PlainKept, targetLeft) == offsetof(V::PlainKept, controls) + 16 &&
                  offsetof(V::PlainKept, slewLeft) == offsetof(V::PlainKept, controls) + 24 &&
                  offsetof(V::PlainKept, slewRight) == offsetof(V::PlainKept, controls) + 28 &&
                  offsetof(SvfLane, slewRight) == offsetof(SvfLane, filterControls) + 28);
    l.ampRun = nullptr;
    std::memcpy(&l.filterRun, &frame.filterRun, 32);
    std::memcpy(&l.peak, &frame.peak, 16);
    l.envelopeRun = &l.heldEnvelope;
    l.feedback = 0.0f;
    keptLaneValues(l, v, target[v.outputIndex[0]], target[v.outputIndex[1]]);
    return true;
}

// Whether a lane holds what beginKeptLane gives it from frame and of its own, up to the voice's
// values, which takeKeptLane gives.
inline bool holdsKeptFrame(const SvfLane& l, const SvfLane& frame) {
    return l.ampRun == nullptr && l.envelopeRun == &l.heldEnvelope && std::bit_cast<uint32>(l.feedback) == 0 &&
           std::memcmp(&l.filterRun, &frame.filterRun,
                       offsetof(SvfLane, filterControls) - offsetof(SvfLane, filterRun)) == 0 &&
           std::memcmp(&l.settled, &frame.settled, offsetof(SvfLane, envelopeRun) - offsetof(SvfLane, settled)) == 0;
}

// What beginKeptLane gives every held lane of a plain group alike: no runs, the group's channels,
// quality and overlap, no gains and peak yet, settled, writing "Output" and no sends.
inline void makeKeptFrame(SvfLane& frame, int32 channels, int32 quality, int32 overlap) {
    frame.filterRun = nullptr;
    frame.channels = channels;
    frame.quality = quality;
    frame.overlap = overlap;
    frame.envelopeStride = 0;
    frame.gainLeft = frame.gainRight = 0.0f;
    frame.peak = 0.0;
    frame.settled = true;
    frame.controlled = frame.stepMoves = frame.gainsHeld = frame.member = false;
    frame.writesOutput = true;
    frame.sends = false;
    // The padding too: the lanes take the frame's bytes whole.
    std::memset(&frame.sends + 1, 0, offsetof(SvfLane, envelopeRun) - offsetof(SvfLane, sends) - 1);
}

// Whether beginKeptLane may take a plain lane at the voice's next block: its envelope held, it
// settled with its slews at the targets bit for bit, it reads no runs of its place in the group,
// writes "Output" and sends nothing (as its note started). Working its controls out again forgets
// it. With its part and taps (bits of the group's sets), which its note holds too.
[[gnu::always_inline]] inline void keepLane(const SvfLane& l, VstSamplerVoice& v, bool held, uint32 part, uint32 taps) {
    VstSamplerVoice::PlainKept& kept = v.plainKept;
    kept.partBit = part;
    kept.tapBits = taps;
    kept.laneKept = held && l.settled && !l.filterRun && !l.sends && l.writesOutput && kept.known &&
                    std::bit_cast<uint64>(std::array{l.slewLeft, l.slewRight}) ==
                        std::bit_cast<uint64>(std::array{kept.targetLeft, kept.targetRight});
}

// The chunk's control refreshes: every 33rd frame, the one that finds the counter past 31; a
// refresh that changes the coefficients is a change for the filter pass. Controlled: every lane
// of the group has controls. Inline: out of line its call was a share of a short block's work.
template <bool Controlled> [[gnu::always_inline]] inline void laneRefreshes(SvfLane& l, int32 from, int32 count) {
    l.refreshCount = 0;
    // laneChanges tests both flags at once.
    l.refreshChanges[0] = l.refreshChanges[1] = false;
    const int32 first = VstSamplerVoice::firstRefresh(l.counter);
    // Most chunks of a short block have none.
    if (first >= count) {
        l.counter += count;
        return;
    }
    int32 last = -1;
    for (int32 k = first; k < count; k += VstSamplerVoice::kRefreshEvery) {
        float c = 0.0f, d = 0.0f, g = 0.0f;
        if (Controlled || l.controlled) {
            c = l.controls[3 * l.controlFrames + from + k];
            d = l.controls[4 * l.controlFrames + from + k];
            g = l.controls[5 * l.controlFrames + from + k];
        } else {
            l.filterControls.coefficients(l.filterRun ? l.filterRun[from + k] : l.heldDcf, c, d);
        }
        const int32 r = l.refreshCount++;
        l.refreshAt[r] = k;
        l.refreshChanges[r] = std::bit_cast<uint32>(c) != std::bit_cast<uint32>(l.cutoff) ||
                              std::bit_cast<uint32>(d) != std::bit_cast<uint32>(l.damping) ||
                              std::bit_cast<uint32>(g) != std::bit_cast<uint32>(l.feedback);
        l.refreshCutoff[r] = l.cutoff = c;
        l.refreshDamping[r] = l.damping = d;
        l.refreshFeedback[r] = l.feedback = g;
        last = k;
    }
    l.counter = last >= 0 ? count - 1 - last : l.counter + count;
}

// The coefficients of a chunk's refreshes that moved them.
using MovedCoefficients = float[MultiModeLanes::kCoefficients];

// Refreshes a filter can have in a chunk: two control refreshes and their countdowns'. A filter
// serves one lane or more.
constexpr int32 kMultiModeRefreshes = 8;

void coefficientsOf(const MultiModeFilter& f, float* to) {
    using M = MultiModeLanes;
    to[M::kF] = f.getF();
    to[M::kQ] = f.getQ();
    to[M::kInputGain] = f.getInputGain();
    to[M::kGain] = f.getGain();
    to[M::kK] = f.getK();
    to[M::kTwoMinusK] = f.getTwoMinusK();
    to[M::kA1] = f.getA1();
    to[M::kA2] = f.getA2();
    to[M::kB0] = f.getB0();
    to[M::kB1] = f.getB1();
    to[M::kB2] = f.getB2();
}

// f.operator()<W>() with a group's width as the constant W, so that copies of that size stay inline.
template <class F> void atLaneWidth(int32 width, const F& f) {
    if (width == 4)
        f.template operator()<4>();
    else if (width == 8)
        f.template operator()<8>();
    else if (width == 16)
        f.template operator()<16>();
    else
        f.template operator()<VstSamplerVoice::kLanes>();
}

// The chunk's refreshes of the voices' multimode filters, in frame order: each filter steered at
// its voice's control refreshes (cutoff and resonance controls in refreshCutoff and
// refreshDamping) and counted down frame by frame, as the voice's runs would be. A voice of one or
// two channels has one filter; one of more has a filter for each of its first channels.
int32 multiModeRefreshes(const SvfLane* lanes, int32 count, int32 channels, int32 frames, MultiModeRefresh* refreshes,
                         MovedCoefficients* moves) {
    static_assert(kLanes <= 32 && kLaneChunk <= 64);
    const bool multi = channels > 2;
    const int32 filters = multi ? std::min(channels, int32(VstSamplerVoice::kMultiModeFilterCount)) : 1;
    const uint32 filterSlots = multi ? 1u : (1u << channels) - 1u;
    // The slots each frame's refreshes flush alone, and the refreshes that move coefficients, in
    // lane order. The lanes of a group mostly refresh at the same frames: a frame's slots then go
    // to the kernels as one refresh of a range of them, not one a lane; the kernels take a frame's
    // refreshes in any order.
    uint32 flushed[kLaneChunk];
    uint64 refreshedFrames = 0, movedFrames = 0;
    MultiModeRefresh moved[kLanes * kMultiModeRefreshes];
    int32 movedCount = 0;
    for (int32 l = 0; l < count; l++) {
        const SvfLane& lane = lanes[l];
        for (int32 filter = 0; filter < filters; filter++) {
            MultiModeFilter& f = lane.voice->multiModeFilters[filter];
            const int32 slot = l * channels + filter;
            int32 r = 0;
            for (int32 k = 0; k < frames;) {
                bool refreshed = false, coefficientsMoved = false;
                if (r < lane.refreshCount && lane.refreshAt[r] == k &&
                    f.steersAtRest(lane.refreshCutoff[r], lane.refreshDamping[r])) {
                    // Mostly the controls hold: the steer's refresh comes at once and moves nothing.
                    f.steerAtRest();
                    r++;
                    k++;
                    refreshed = true;
                } else {
                    if (r < lane.refreshCount && lane.refreshAt[r] == k) {
                        f.setCutoff(lane.refreshCutoff[r]);
                        f.setResonance(lane.refreshDamping[r]);
                        f.snapCutoff();
                        r++;
                    }
                    const int32 until = r < lane.refreshCount ? lane.refreshAt[r] : frames;
                    k += f.countSamples(until - k, refreshed, coefficientsMoved);
                    if (!refreshed) continue;
                }
                const int32 at = k - 1;
                const uint64 bit = uint64(1) << at;
                if (!(refreshedFrames & bit)) flushed[at] = 0;
                refreshedFrames |= bit;
                if (!coefficientsMoved) {
                    flushed[at] |= filterSlots << slot;
                    continue;
                }
                coefficientsOf(f, moves[movedCount]);
                moved[movedCount] = {at, int16(slot), int16(multi ? 1 : channels), moves[movedCount]};
                movedCount++;
                movedFrames |= bit;
            }
        }
    }
    int32 n = 0;
    for (uint64 frameSet = refreshedFrames; frameSet; frameSet &= frameSet - 1) {
        const int32 at = std::countr_zero(frameSet);
        // Each run of neighbouring slots.
        for (uint32 m = flushed[at]; m;) {
            const int32 first = std::countr_zero(m);
            const int32 run = std::countr_one(m >> first);
            refreshes[n++] = {at, int16(first), int16(run), nullptr};
            m &= run == 32 ? 0u : ~(((1u << run) - 1u) << first);
        }
        if (movedFrames & (uint64(1) << at))
            for (int32 i = 0; i < movedCount; i++)
                if (moved[i].at == at) refreshes[n++] = moved[i];
    }
    return n;
}

// The kernels of a group of width lanes: sixteen with AVX-512; eight with AVX2, their
// double-precision parts in AVX-512 registers where allowed; four with AVX or SSE2.
const LaneKernels& laneKernels(int32 width, bool avx) {
    if (width == 16) return kLanes16;
    if (width == 8) return useAvx512() ? kLanesAvx512 : kLanesAvx2;
    return avx ? kLanesAvx : kLanesSse;
}

// The chunk routine of a group of width lanes, at its quality, tap (0..3, or each lane its own)
// and channels (mono or stereo voices).
LaneChunk laneChunkFor(int32 width, bool avx, int32 quality, int32 tap, int32 channels) {
    if (width == 32) return kLanePairs16.laneChunk(quality, tap, channels);
    if (width == 16 && !useAvx512()) return kLanePairsAvx2.laneChunk(quality, tap, channels);
    return laneKernels(width, avx).laneChunk(quality, tap, channels);
}

PlainChunk plainChunkFor(int32 width, bool avx, int32 quality, int32 channels) {
    return laneKernels(width, avx).plainChunk(quality, channels);
}

// The ladder also runs thirty-two lanes with AVX-512, and sixteen with AVX2 alone.
LadderChunk ladderChunkFor(int32 width, bool avx, int32 quality, int32 channels) {
    if (width == 32) return kLadders32.ladderChunk(quality, channels);
    if (width == 16 && !useAvx512()) return kLaddersAvx2.ladderChunk(quality, channels);
    return laneKernels(width, avx).ladderChunk(quality, channels);
}

// The multimode chunk routine of a group: its width, quality, filter routine (variant x 4 + type)
// and channels.
MultiModeChunk multiModeChunkFor(int32 width, bool avx, int32 quality, int32 routine, int32 channels) {
    if (width == 16 && !useAvx512()) return kLanePairsAvx2.multiModeChunk(quality, routine, channels);
    return laneKernels(width, avx).multiModeChunk(quality, routine, channels);
}

// The filters on given input: the state-variable and multimode ones have no double-precision
// parts, so eight lanes take AVX2's and four SSE2's.
SvfGiven svfGivenFor(int32 width, int32 tap) {
    return (width == 16 ? kLanes16 : width == 8 ? kLanesAvx2 : kLanesSse).svfGiven(tap);
}

LadderGiven ladderGivenFor(int32 width, bool avx) {
    return laneKernels(width, avx).ladderGiven();
}

MultiModeGiven multiModeGivenFor(int32 width, int32 routine) {
    return (width == 16 ? kLanes16 : width == 8 ? kLanesAvx2 : kLanesSse).multiModeGiven(routine);
}

// The shaper of the family's members on a chunk's interpolated input, lane by lane and frame by
// frame as renderMember shapes it; lanes of voices without it keep their input.
void shapeLanes(LaneRun y, const SvfLane* lanes, const bool* shaped, int32 count, int32 channels, int32 frames) {
    for (int32 l = 0; l < count; l++) {
        if (!shaped[l]) continue;
        VstSamplerVoice& v = *lanes[l].voice;
        const float* shaper = v.zone->getShaperTable();
        const float smooth = v.shaperSmoothGain, direct = v.shaperDirectGain;
        const float dry = v.shaperDryGain, wet = v.shaperWetGain;
        for (int32 c = 0; c < channels; c++) {
            const int32 s = l * channels + c;
            float state = v.shaperState[c];
            for (int32 k = 0; k < frames; k++) {
                const float x = y[k][s];
                const float t = shaper[vsrender::shaperIndex(x)];
                state = float(double(t) + double(state) * 0.996);
                const float u = smooth * state + direct * t;
                y[k][s] = dry * x + wet * u;
            }
            v.shaperState[c] = state;
        }
    }
}

// The frames of a multichannel voice: read position, refills and formula (renderMember's, or
// renderSpecialFrames's, which sums in single precision and adds the offset to the rounded value),
// into its lanes of y; position holds the voice's read position at its first lane.
void multiChannelInput(const SvfLane& l, int32 lane, int32 channels, int32 from, int32 frames, float* position,
                       LaneRun y) {
    VstSamplerVoice& v = *l.voice;
    const float* window = v.windowFront;
    // A held step is one value, read at stride 0.
    const float* steps = l.stepMoves ? l.controls + 2 * l.controlFrames + from : &l.step;
    const int32 stride = l.stepMoves ? 1 : 0;
    float p = position[lane * channels];
    for (int32 k = 0; k < frames; k++) {
        if (p >= v.windowLength) {
            v.refillWindow(p, channels, l.overlap);
            window = v.windowFront;
        }
        const int32 i = int32(p);
        const vsrender::Weights w = vsrender::weightsOf(p - float(i));
        for (int32 c = 0; c < channels; c++)
            y[k][lane * channels + c] =
                l.member ? vsrender::interpolate<vsrender::kChannelsOfSample, true>(
                               window + i * channels + c, l.quality, w, channels, v.denormalOffset)
                         : vsrender::interpolate<vsrender::kChannelsOfSample, false>(window + i * channels + c,
                                                                                     l.quality, w, channels) +
                               v.denormalOffset;
        p += steps[k * stride];
    }
    position[lane * channels] = p;
}

// A held lane's gain runs made whole from their first frames, for the readers other than mixGiven.
void fillHeldGains(SvfLane& l) {
    if (!l.gainsHeld) [[likely]]
        return;
    l.gainsHeld = false;
    float* left = l.controls;
    float* right = l.controls + l.controlFrames;
    std::fill(left + VstSamplerVoice::kHeldGains, left + l.controlFrames, left[0]);
    std::fill(right + VstSamplerVoice::kHeldGains, right + l.controlFrames, right[0]);
}

// The output stage of a multichannel voice: each channel at the left gain into its own bus, its
// peak at every frame, channels 0 and 1 into the sends' sides.
void multiChannelOutput(const LaneRun y, SvfLane& l, float** target, int32 lane, int32 channels, int32 from,
                        int32 frames) {
    const VstSamplerVoice& v = *l.voice;
    const float* gains = l.controls + from;
    double peak = l.peak;
    for (int32 c = 0; c < channels; c++) {
        float* bus = target[v.outputIndex[c]] + from;
        const int32 s = lane * channels + c;
        for (int32 k = 0; k < frames; k++) {
            const float out = y[k][s] * gains[k];
            peak = std::max(peak, double(out));
            bus[k] += out;
            if (l.sends && c < 2) {
                for (int32 i = 0; i < VstSample::kAuxSendCount; i++)
                    if (float* aux = l.auxBuffers[2 * i + c]) aux[from + k] += l.auxLevels[i] * out;
            }
        }
    }
    l.peak = peak;
}

// laneOutput's frames with given gains eight at a time in AVX registers, left before right as in
// four; answers the frames it took.
__attribute__((target("avx2"))) int32 givenEights(const float* output, const float* second, const float* givenLeft,
                                                  const float* givenRight, float* left, float* right, int32 count) {
    int32 k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256 outLeft = _mm256_mul_ps(_mm256_loadu_ps(output + k), _mm256_loadu_ps(givenLeft + k));
        const __m256 outRight = _mm256_mul_ps(_mm256_loadu_ps(second + k), _mm256_loadu_ps(givenRight + k));
        _mm256_storeu_ps(left + k, _mm256_add_ps(_mm256_loadu_ps(left + k), outLeft));
        _mm256_storeu_ps(right + k, _mm256_add_ps(_mm256_loadu_ps(right + k), outRight));
    }
    _mm256_zeroupper();
    return k;
}

// The gains, the outputs, the sends and the peak of a chunk: renderSvfFrames's frame after the
// filter, and the general loop's sends. A settled slew without sends makes every frame
// independent, so four run at a time, unless the two outputs overlap without being the same
// (adding left, then right, would then interleave differently).
// Given gains are a controlled lane's, which has no envelope, targets or slews.
template <bool Settled, bool Given = false> void laneOutput(SvfLane& l, int32 from, int32 count) {
    const float* envelope = Given ? nullptr : l.envelopeRun;
    const int32 stride = Given ? 0 : l.envelopeStride;
    const float targetLeft = Given ? 0.0f : l.targetLeft, targetRight = Given ? 0.0f : l.targetRight;
    const float rate = Given ? 0.0f : l.rate;
    float slewLeft = Given ? 0.0f : l.slewLeft, slewRight = Given ? 0.0f : l.slewRight;
    float gainLeft = l.gainLeft, gainRight = l.gainRight;
    double peak = l.peak;
    float* left = l.left + from;
    float* right = l.right + from;
    const float* second = l.rightOutput();
    int32 k = 0;
    if constexpr (Settled && !Given) {
        if (!l.sends && (left == right || left + count <= right || right + count <= left)) {
            const __m128 tl = _mm_set1_ps(targetLeft), tr = _mm_set1_ps(targetRight);
            const float* e = envelope + from * stride;
            for (; k + 4 <= count; k += 4) {
                const __m128 env = stride ? _mm_loadu_ps(e + k) : _mm_set1_ps(e[0]);
                const __m128 outLeft = _mm_mul_ps(_mm_load_ps(l.output + k), _mm_mul_ps(tl, env));
                const __m128 outRight = _mm_mul_ps(_mm_load_ps(second + k), _mm_mul_ps(tr, env));
                _mm_storeu_ps(left + k, _mm_add_ps(_mm_loadu_ps(left + k), outLeft));
                _mm_storeu_ps(right + k, _mm_add_ps(_mm_loadu_ps(right + k), outRight));
            }
            if (k > 0) {
                gainLeft = targetLeft * e[(k - 1) * stride];
                gainRight = targetRight * e[(k - 1) * stride];
            }
            for (int32 r = 0; r < l.refreshCount && l.refreshAt[r] < k; r++) {
                const float g = e[l.refreshAt[r] * stride];
                const int32 at = l.refreshAt[r];
                peak =
                    std::max({peak, double(l.output[at] * (targetLeft * g)), double(second[at] * (targetRight * g))});
            }
        }
    }
    if constexpr (Given) {
        // The given gains make every frame independent: four at a time, then the peaks in order.
        if (!l.sends && (left == right || left + count <= right || right + count <= left)) {
            const float* givenLeft = l.controls + from;
            const float* givenRight = l.controls + l.controlFrames + from;
            if (useAvx2()) k = givenEights(l.output, second, givenLeft, givenRight, left, right, count);
            for (; k + 4 <= count; k += 4) {
                const __m128 outLeft = _mm_mul_ps(_mm_load_ps(l.output + k), _mm_loadu_ps(givenLeft + k));
                const __m128 outRight = _mm_mul_ps(_mm_load_ps(second + k), _mm_loadu_ps(givenRight + k));
                _mm_storeu_ps(left + k, _mm_add_ps(_mm_loadu_ps(left + k), outLeft));
                _mm_storeu_ps(right + k, _mm_add_ps(_mm_loadu_ps(right + k), outRight));
            }
            if (k > 0) {
                gainLeft = givenLeft[k - 1];
                gainRight = givenRight[k - 1];
            }
            const auto measure = [&](int32 j) {
                peak = std::max({peak, double(l.output[j] * givenLeft[j]), double(second[j] * givenRight[j])});
            };
            if (l.member && l.channels == 2) {
                for (int32 j = 0; j < k; j++)
                    measure(j);
            } else {
                for (int32 r = 0; r < l.refreshCount && l.refreshAt[r] < k; r++)
                    measure(l.refreshAt[r]);
            }
        }
    }
    int32 r = 0;
    while (r < l.refreshCount && l.refreshAt[r] < k)
        r++;
    int32 measure = r < l.refreshCount ? l.refreshAt[r] : -1;
    for (; k < count; k++) {
        if constexpr (Given) {
            // The rows' gains from laneControls.
            gainLeft = l.controls[from + k];
            gainRight = l.controls[l.controlFrames + from + k];
        } else if constexpr (Settled) {
            const float e = envelope[(from + k) * stride];
            gainLeft = targetLeft * e;
            gainRight = targetRight * e;
        } else {
            const float e = envelope[(from + k) * stride];
            gainLeft = vsrender::slewGain(targetLeft, slewLeft, rate) * e;
            gainRight = vsrender::slewGain(targetRight, slewRight, rate) * e;
        }
        const float outLeft = l.output[k] * gainLeft;
        const float outRight = second[k] * gainRight;
        const bool refresh = k == measure;
        if (refresh) measure = ++r < l.refreshCount ? l.refreshAt[r] : -1;
        if (refresh || (l.member && l.channels == 2)) peak = std::max({peak, double(outLeft), double(outRight)});
        left[k] += outLeft;
        right[k] += outRight;
        if (l.sends) {
            for (int32 s = 0; s < VstSample::kAuxSendCount; s++)
                if (float* bus = l.auxBuffers[2 * s]) bus[from + k] += l.auxLevels[s] * outLeft;
            for (int32 s = 0; s < VstSample::kAuxSendCount; s++)
                if (float* bus = l.auxBuffers[2 * s + 1]) bus[from + k] += l.auxLevels[s] * outRight;
        }
    }
    if constexpr (!Given) {
        l.slewLeft = slewLeft;
        l.slewRight = slewRight;
    }
    l.gainLeft = gainLeft;
    l.gainRight = gainRight;
    l.peak = peak;
}

// spreadLanes's frames eight at a time in AVX registers, of width lanes (a multiple of eight);
// answers the frames it took.
__attribute__((target("avx2"))) int32 spreadEights(const LaneRun y, float* const* out, int32 width, int32 frames) {
    int32 k = 0;
    for (; k + 8 <= frames; k += 8) {
        for (int32 h = 0; h < width; h += 8) {
            __m256 r[8];
            for (int32 i = 0; i < 8; i++)
                r[i] = _mm256_load_ps(y[k + i] + h);
            VsSimd8::transpose(r);
            for (int32 j = 0; j < 8; j++)
                _mm256_storeu_ps(out[h + j] + k, r[j]);
        }
    }
    _mm256_zeroupper();
    return k;
}

// Each lane's filter output of a chunk into its voice's run of that channel.
void spreadLanes(const LaneRun y, SvfLane* lanes, int32 count, int32 channels, int32 frames) {
    alignas(32) float unused[kLaneChunk];
    float* out[kLanes];
    const int32 used = count * channels;
    // Whole quarters of four lanes, or eighths with AVX2, the unused ones into scratch.
    const int32 width = (used + 3) & ~3;
    const int32 eighths = (used + 7) & ~7;
    for (int32 l = 0; l < count; l++)
        for (int32 c = 0; c < channels; c++)
            out[l * channels + c] = c ? lanes[l].outputRight : lanes[l].output;
    for (int32 s = used; s < eighths; s++)
        out[s] = unused;
    int32 k = useAvx2() ? spreadEights(y, out, eighths, frames) : 0;
    for (; k + 4 <= frames; k += 4) {
        for (int32 h = 0; h < width; h += 4) {
            __m128 y0 = _mm_load_ps(y[k] + h), y1 = _mm_load_ps(y[k + 1] + h);
            __m128 y2 = _mm_load_ps(y[k + 2] + h), y3 = _mm_load_ps(y[k + 3] + h);
            _MM_TRANSPOSE4_PS(y0, y1, y2, y3);
            _mm_store_ps(out[h] + k, y0);
            _mm_store_ps(out[h + 1] + k, y1);
            _mm_store_ps(out[h + 2] + k, y2);
            _mm_store_ps(out[h + 3] + k, y3);
        }
    }
    for (; k < frames; k++)
        for (int32 s = 0; s < used; s++)
            out[s][k] = y[k][s];
}

// Whether mixLanes can take the chunk: every lane settled, without sends and adding into the same
// two outputs (lanesMix, which holds through the block), which are one or do not overlap.
bool mixable(bool lanesMix, const SvfLane* lanes, int32 from, int32 frames) {
    if (!lanesMix) return false;
    const float* left = lanes[0].left + from;
    const float* right = lanes[0].right + from;
    return left == right || left + frames <= right || right + frames <= left;
}

// mixLanes's frames eight at a time in AVX registers, the whole eights of frames; answers the
// frames it took. Each frame's sums run voice after voice and left before right, as in four.
__attribute__((target("avx2"))) int32 mixEights(const LaneRun y, const SvfLane* lanes, const float* const* e,
                                                const bool* held, int32 count, int32 channels, float* left,
                                                float* right, int32 frames) {
    const bool one = left == right;
    const int32 used = count * channels;
    int32 k = 0;
    for (; k + 8 <= frames; k += 8) {
        __m256 v[kLanes];
        // Lane h + j's eight frames.
        for (int32 h = 0; h < used; h += 8) {
            for (int32 i = 0; i < 8; i++)
                v[h + i] = _mm256_load_ps(y[k + i] + h);
            VsSimd8::transpose(v + h);
        }
        __m256 sumLeft = _mm256_loadu_ps(left + k);
        __m256 sumRight = one ? sumLeft : _mm256_loadu_ps(right + k);
        for (int32 l = 0; l < count; l++) {
            const __m256 env = held[l] ? _mm256_set1_ps(e[l][0]) : _mm256_loadu_ps(e[l] + k);
            const __m256 outLeft =
                _mm256_mul_ps(v[l * channels], _mm256_mul_ps(_mm256_set1_ps(lanes[l].targetLeft), env));
            const __m256 outRight =
                _mm256_mul_ps(v[l * channels + channels - 1], _mm256_mul_ps(_mm256_set1_ps(lanes[l].targetRight), env));
            if (one) {
                sumLeft = _mm256_add_ps(_mm256_add_ps(sumLeft, outLeft), outRight);
            } else {
                sumLeft = _mm256_add_ps(sumLeft, outLeft);
                sumRight = _mm256_add_ps(sumRight, outRight);
            }
        }
        _mm256_storeu_ps(left + k, sumLeft);
        if (!one) _mm256_storeu_ps(right + k, sumRight);
    }
    _mm256_zeroupper();
    return k;
}

// The eight frames from k of lanes h.. (8 / C voices, the first n of them where not Whole) added
// into the outputs, each voice's frames by its gains gl[j] and gr[j]: voice after voice, left
// before right, as every mix adds.
template <int32 C, bool One, bool Whole>
__attribute__((target("avx2"), always_inline)) inline void mixEightFrames(const LaneRun y, int32 k, int32 h, int32 n,
                                                                          const __m256* gl, const __m256* gr,
                                                                          float* left, float* right) {
    __m256 v[8];
    for (int32 i = 0; i < 8; i++)
        v[i] = _mm256_load_ps(y[k + i] + h);
    VsSimd8::transpose(v);
    __m256 sumLeft = _mm256_loadu_ps(left + k);
    __m256 sumRight = One ? sumLeft : _mm256_loadu_ps(right + k);
#pragma GCC unroll 8
    for (int32 j = 0; j < 8 / C; j++) {
        if (!Whole && j >= n) break;
        const __m256 outLeft = _mm256_mul_ps(v[j * C], gl[j]);
        const __m256 outRight = _mm256_mul_ps(v[j * C + C - 1], gr[j]);
        if (One) {
            sumLeft = _mm256_add_ps(_mm256_add_ps(sumLeft, outLeft), outRight);
        } else {
            sumLeft = _mm256_add_ps(sumLeft, outLeft);
            sumRight = _mm256_add_ps(sumRight, outRight);
        }
    }
    _mm256_storeu_ps(left + k, sumLeft);
    if (!One) _mm256_storeu_ps(right + k, sumRight);
}

// mixEights for voices of C channels, 1 or 2, eight lanes over every frame before the next eight:
// their targets set out in registers once, the outputs keep each frame's sum between the eights,
// so it still adds voice after voice, left before right.
template <int32 C, bool One>
__attribute__((target("avx2"))) int32 mixRunEights(const LaneRun y, const SvfLane* lanes, const float* const* e,
                                                   const bool* held, int32 count, float* left, float* right,
                                                   int32 frames) {
    const int32 used = count * C;
    const int32 whole = frames & ~7;
    for (int32 h = 0; h < used; h += 8) {
        const int32 n = std::min(used - h, 8) / C;
        const int32 first = h / C;
        __m256 tl[8 / C], tr[8 / C];
#pragma GCC unroll 8
        for (int32 j = 0; j < 8 / C; j++) {
            tl[j] = _mm256_set1_ps(j < n ? lanes[first + j].targetLeft : 0.0f);
            tr[j] = _mm256_set1_ps(j < n ? lanes[first + j].targetRight : 0.0f);
        }
        // The lanes past the group's take no gains: they are never read.
        __m256 gl[8 / C] = {}, gr[8 / C] = {};
        for (int32 k = 0; k < whole; k += 8) {
#pragma GCC unroll 8
            for (int32 j = 0; j < 8 / C; j++) {
                if (j >= n) break;
                const int32 l = first + j;
                const __m256 env = held[l] ? _mm256_set1_ps(e[l][0]) : _mm256_loadu_ps(e[l] + k);
                gl[j] = _mm256_mul_ps(tl[j], env);
                gr[j] = _mm256_mul_ps(tr[j], env);
            }
            mixEightFrames<C, One, false>(y, k, h, n, gl, gr, left, right);
        }
    }
    _mm256_zeroupper();
    return whole;
}

// mixRunEights for voices of one or two channels, mixEights for more; answers the frames done.
inline int32 mixRun(const LaneRun y, const SvfLane* lanes, const float* const* e, const bool* held, int32 count,
                    int32 channels, bool one, float* left, float* right, int32 frames) {
    if (channels == 1)
        return one ? mixRunEights<1, true>(y, lanes, e, held, count, left, right, frames)
                   : mixRunEights<1, false>(y, lanes, e, held, count, left, right, frames);
    if (channels == 2)
        return one ? mixRunEights<2, true>(y, lanes, e, held, count, left, right, frames)
                   : mixRunEights<2, false>(y, lanes, e, held, count, left, right, frames);
    return mixEights(y, lanes, e, held, count, channels, left, right, frames);
}

// The frames of lanes h.. of mixHeldEights, whole eights of them, into the outputs: n lanes,
// every one of the eight where Whole, each of their gains set out in registers once.
template <int32 C, bool One, bool Whole>
__attribute__((target("avx2"), always_inline)) inline void mixHeldRows(const LaneRun y, int32 h, int32 n,
                                                                       const float* gainLeft, const float* gainRight,
                                                                       float* left, float* right, int32 whole) {
    __m256 gl[8 / C], gr[8 / C];
#pragma GCC unroll 8
    for (int32 j = 0; j < 8 / C; j++) {
        gl[j] = _mm256_set1_ps(Whole || j < n ? gainLeft[j] : 0.0f);
        gr[j] = _mm256_set1_ps(Whole || j < n ? gainRight[j] : 0.0f);
    }
    for (int32 k = 0; k < whole; k += 8)
        mixEightFrames<C, One, Whole>(y, k, h, n, gl, gr, left, right);
}

// mixEights where every lane's envelope holds: each lane's gains are the same at every frame, so
// they are multiplied out once (the same products the frames would take). Each eight lanes are
// summed as they are transposed, in registers, over all the frames before the next eight: the
// outputs keep each frame's sum between the eights, so it still adds voice after voice, left
// before right. C is the voices' channel count, 1 or 2.
template <int32 C, bool One>
__attribute__((target("avx2"))) int32 mixHeldEights(const LaneRun y, const float* gainLeft, const float* gainRight,
                                                    int32 count, float* left, float* right, int32 frames) {
    const int32 used = count * C;
    const int32 whole = frames & ~7;
    for (int32 h = 0; h < used; h += 8) {
        const int32 n = std::min(used - h, 8) / C;
        if (n == 8 / C)
            mixHeldRows<C, One, true>(y, h, n, gainLeft + h / C, gainRight + h / C, left, right, whole);
        else
            mixHeldRows<C, One, false>(y, h, n, gainLeft + h / C, gainRight + h / C, left, right, whole);
    }
    _mm256_zeroupper();
    return whole;
}

// mixHeldEights for voices of one or two channels into one output or two; answers the frames done.
[[gnu::always_inline]] inline int32 mixHeld(const LaneRun y, const float* gl, const float* gr, int32 count,
                                            int32 channels, bool one, float* left, float* right, int32 frames) {
    if (channels == 1)
        return one ? mixHeldEights<1, true>(y, gl, gr, count, left, right, frames)
                   : mixHeldEights<1, false>(y, gl, gr, count, left, right, frames);
    return one ? mixHeldEights<2, true>(y, gl, gr, count, left, right, frames)
               : mixHeldEights<2, false>(y, gl, gr, count, left, right, frames);
}

// A held lane's gains after the chunk, and its peak at the chunk's refreshes.
[[gnu::always_inline]] inline void endHeldLane(const LaneRun y, SvfLane& lane, int32 l, int32 channels, float gl,
                                               float gr) {
    lane.gainLeft = gl;
    lane.gainRight = gr;
    for (int32 r = 0; r < lane.refreshCount; r++) {
        const float* v = y[lane.refreshAt[r]];
        lane.peak = std::max({lane.peak, double(v[l * channels] * gl), double(v[l * channels + channels - 1] * gr)});
    }
}

// quietLanes' differences of each lane, as one word: its runs, its envelope's stride and its
// coefficient pair's bits against the held filter envelope's.
[[gnu::always_inline]] inline uintptr_t laneMoves(const SvfLane& lane) {
    const auto bits = [](float x) { return std::bit_cast<uint32>(x); };
    float c, d;
    lane.filterControls.coefficients(lane.heldDcf, c, d);
    return reinterpret_cast<uintptr_t>(lane.filterRun) | uint32(lane.envelopeStride) | (bits(c) ^ bits(lane.cutoff)) |
           (bits(d) ^ bits(lane.damping));
}

// Two floats that lie side by side in each of eight lanes' records, from first on, set out across
// the lanes: the firsts into a, the seconds into b. Two lanes a half as pairs, then apart.
__attribute__((target("avx2"), always_inline)) inline void lanePairs(const SvfLane* e, float SvfLane::*first, __m256& a,
                                                                     __m256& b) {
    const auto two = [&](int32 j) __attribute__((target("avx2"), always_inline)) {
        const __m128 p = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&(e[j].*first)));
        return _mm_loadh_pi(p, reinterpret_cast<const __m64*>(&(e[j + 1].*first)));
    };
    const __m256 even = _mm256_insertf128_ps(_mm256_castps128_ps256(two(0)), two(4), 1);
    const __m256 odd = _mm256_insertf128_ps(_mm256_castps128_ps256(two(2)), two(6), 1);
    a = _mm256_shuffle_ps(even, odd, 0x88);
    b = _mm256_shuffle_ps(even, odd, 0xDD);
}

// laneMoves of every lane, eight at a time in AVX registers, the lanes past the eights one by one:
// any lane's differences in one word. Each eight's controls, coefficient pairs and filter levels are
// set out across the lanes, the pairs worked out as coefficients works them out.
__attribute__((target("avx2"))) uintptr_t laneMovesOf(const SvfLane* lanes, int32 count) {
    uintptr_t moved = 0;
    __m256i differ = _mm256_setzero_si256(), runs = _mm256_setzero_si256();
    int32 l = 0;
    for (; l + 8 <= count; l += 8) {
        const SvfLane* const e = lanes + l;
        // Lane j's controls beside lane j + 4's, then four by four across the lanes.
        static_assert(sizeof(VstSamplerVoice::SvfControls) == 4 * sizeof(float));
        __m256 row[4];
        for (int32 j = 0; j < 4; j++)
            row[j] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(&e[j].filterControls.base)),
                                          _mm_loadu_ps(&e[j + 4].filterControls.base), 1);
        const __m256d low01 = _mm256_castps_pd(_mm256_unpacklo_ps(row[0], row[1]));
        const __m256d high01 = _mm256_castps_pd(_mm256_unpackhi_ps(row[0], row[1]));
        const __m256d low23 = _mm256_castps_pd(_mm256_unpacklo_ps(row[2], row[3]));
        const __m256d high23 = _mm256_castps_pd(_mm256_unpackhi_ps(row[2], row[3]));
        const __m256 base = _mm256_castpd_ps(_mm256_unpacklo_pd(low01, low23));
        const __m256 amount = _mm256_castpd_ps(_mm256_unpackhi_pd(low01, low23));
        const __m256 rateComp = _mm256_castpd_ps(_mm256_unpacklo_pd(high01, high23));
        const __m256 damping = _mm256_castpd_ps(_mm256_unpackhi_pd(high01, high23));
        static_assert(offsetof(SvfLane, damping) == offsetof(SvfLane, cutoff) + sizeof(float));
        __m256 cutoff, laneDamping;
        lanePairs(e, &SvfLane::cutoff, cutoff, laneDamping);
        const __m256 dcf = _mm256_setr_ps(e[0].heldDcf, e[1].heldDcf, e[2].heldDcf, e[3].heldDcf, e[4].heldDcf,
                                          e[5].heldDcf, e[6].heldDcf, e[7].heldDcf);
        const __m256 f = _mm256_mul_ps(_mm256_add_ps(base, _mm256_mul_ps(amount, dcf)), rateComp);
        const __m256 c = _mm256_min_ps(_mm256_max_ps(f, _mm256_setzero_ps()), _mm256_set1_ps(1.2f));
        differ = _mm256_or_si256(
            differ, _mm256_castps_si256(_mm256_or_ps(_mm256_xor_ps(c, cutoff), _mm256_xor_ps(damping, laneDamping))));
        // The words from the runs on, of every lane at once: the runs and stride are kept below.
#pragma GCC unroll 8
        for (int32 j = 0; j < 8; j++)
            runs = _mm256_or_si256(runs, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&e[j].filterRun)));
    }
    for (; l < count; l++)
        moved |= laneMoves(lanes[l]);
    // The run's two words and the stride's word of the eight words from filterRun.
    static_assert(offsetof(SvfLane, envelopeStride) == offsetof(SvfLane, filterRun) + 5 * sizeof(int32) &&
                  sizeof(SvfLane::filterRun) == 2 * sizeof(int32));
    const __m256i kept = _mm256_setr_epi32(-1, -1, 0, 0, 0, -1, 0, 0);
    moved |= uintptr_t(!_mm256_testz_si256(differ, differ)) | uintptr_t(!_mm256_testz_si256(runs, kept));
    _mm256_zeroupper();
    return moved;
}

// Whether a lean group's refreshes can change nothing through the block: every lane plain, its
// envelope held, no filter envelope running, and the held one giving the coefficient pair the lane
// has (the feedback of a lean lane is 0, as every refresh's). Its chunks then need no refresh
// records: endQuietLane ends each lane after the filter. Eight lanes at a time where AVX2 is.
[[gnu::always_inline]] inline bool quietLanes(const SvfLane* lanes, int32 count) {
    if (useAvx2()) return laneMovesOf(lanes, count) == 0;
    // Every difference in one word, tested once.
    uintptr_t moved = 0;
    for (int32 l = 0; l < count; l++)
        moved |= laneMoves(lanes[l]);
    return moved == 0;
}

// laneRefreshes, the last output and endHeldLane of a mono lane of a quiet group in one pass
// after the filter: its refreshes only pace its counter and its peak. Its gains go to gl and gr for
// mixHeld.
[[gnu::always_inline]] inline void endQuietLane(const LaneRun y, SvfLane& lane, int32 l, int32 frames, float& gl,
                                                float& gr) {
    gl = lane.targetLeft * lane.heldEnvelope;
    gr = lane.targetRight * lane.heldEnvelope;
    lane.gainLeft = gl;
    lane.gainRight = gr;
    lane.lastOutput = y[frames - 1][l];
    // A chunk has two refreshes at most.
    static_assert(kLaneChunk <= 2 * VstSamplerVoice::kRefreshEvery);
    const auto measure = [&](int32 k) {
        lane.peak = std::max({lane.peak, double(y[k][l] * gl), double(y[k][l] * gr)});
    };
    int32 k = VstSamplerVoice::firstRefresh(lane.counter);
    if (k >= frames) {
        lane.counter += frames;
        return;
    }
    measure(k);
    if (k + VstSamplerVoice::kRefreshEvery < frames) {
        k += VstSamplerVoice::kRefreshEvery;
        measure(k);
    }
    lane.counter = frames - 1 - k;
}

// endQuietLane of a lane of a quiet kept group's rows (QuietRows), whose gains are made: its
// counter and peak move as endQuietLane moves a lane's, from zero at the block's first chunk.
template <bool FromZero>
[[gnu::always_inline]] inline void endQuietRow(const LaneRun y, QuietRows& r, int32 l, int32 frames) {
    const float gl = r.gainLeft[l];
    const float gr = r.gainRight[l];
    double peak = FromZero ? 0.0 : r.peak[l];
    const auto measure = [&](int32 k) { peak = std::max({peak, double(y[k][l] * gl), double(y[k][l] * gr)}); };
    int32 k = VstSamplerVoice::firstRefresh(r.counter[l]);
    if (k >= frames) {
        r.counter[l] += frames;
    } else {
        measure(k);
        if (k + VstSamplerVoice::kRefreshEvery < frames) {
            k += VstSamplerVoice::kRefreshEvery;
            measure(k);
        }
        r.counter[l] = frames - 1 - k;
    }
    r.peak[l] = peak;
}

// endQuietLane of every lane of a quiet group, eight lanes at a time in AVX registers: their
// fields are taken across the lanes' records once, each refresh's outputs gathered from y, and the
// results written back; the lanes past the eights one by one. Each lane's values are the products,
// maxima and counts endQuietLane makes. A kept group's chunks leave the eights' last outputs to the
// record (Outputs false), and its first chunk's peaks start from the zero its lanes take
// (FromZero). A quiet kept group's rows (Rows) stand for its lanes: their gains are made, and
// their counters and peaks move in the rows.
template <bool Outputs, bool FromZero, bool Rows = false>
__attribute__((target("avx2"))) void endQuietLanes(const LaneRun y, SvfLane* lanes, int32 count, int32 frames,
                                                   float* gl, float* gr, QuietRows* rows = nullptr) {
    static_assert(!(Rows && Outputs));
    constexpr int32 kEvery = VstSamplerVoice::kRefreshEvery;
    static_assert(kLaneChunk <= 2 * kEvery && sizeof(y[0]) == kLanes * sizeof(float));
    const __m256i n = _mm256_set1_epi32(frames);
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int32 l = 0;
    for (; l + 8 <= count; l += 8) {
        SvfLane* const e = lanes + l;
        const auto floats = [e](float SvfLane::*f) __attribute__((target("avx2"), always_inline)) {
            return _mm256_setr_ps(e[0].*f, e[1].*f, e[2].*f, e[3].*f, e[4].*f, e[5].*f, e[6].*f, e[7].*f);
        };
        const auto peaks = [e](int32 j) __attribute__((target("avx2"), always_inline)) {
            return _mm256_setr_pd(e[j].peak, e[j + 1].peak, e[j + 2].peak, e[j + 3].peak);
        };
        static_assert(offsetof(SvfLane, targetRight) == offsetof(SvfLane, targetLeft) + sizeof(float));
        __m256 left, right;
        __m256i counter;
        if constexpr (Rows) {
            left = _mm256_load_ps(rows->gainLeft + l);
            right = _mm256_load_ps(rows->gainRight + l);
            counter = _mm256_load_si256(reinterpret_cast<const __m256i*>(rows->counter + l));
        } else {
            __m256 targetLeft, targetRight;
            lanePairs(e, &SvfLane::targetLeft, targetLeft, targetRight);
            const __m256 held = floats(&SvfLane::heldEnvelope);
            left = _mm256_mul_ps(targetLeft, held);
            right = _mm256_mul_ps(targetRight, held);
            _mm256_storeu_ps(gl + l, left);
            _mm256_storeu_ps(gr + l, right);
            counter = _mm256_setr_epi32(e[0].counter, e[1].counter, e[2].counter, e[3].counter, e[4].counter,
                                        e[5].counter, e[6].counter, e[7].counter);
        }
        // firstRefresh of each counter, and the lanes it falls in the chunk for.
        static_assert(VstSamplerVoice::firstRefresh(32) == 0 && VstSamplerVoice::firstRefresh(31) == 1);
        __m256i k = _mm256_max_epi32(_mm256_sub_epi32(_mm256_set1_epi32(32), counter), _mm256_setzero_si256());
        const __m256i first = _mm256_cmpgt_epi32(n, k);
        __m256d peakLow = _mm256_setzero_pd();
        __m256d peakHigh = _mm256_setzero_pd();
        if constexpr (!FromZero && Rows) {
            peakLow = _mm256_load_pd(rows->peak + l);
            peakHigh = _mm256_load_pd(rows->peak + l + 4);
        } else if constexpr (!FromZero) {
            peakLow = peaks(0);
            peakHigh = peaks(4);
        }
        const auto measure = [&](__m256i at, __m256i mask) __attribute__((target("avx2"), always_inline)) {
            const __m256i index =
                _mm256_add_epi32(_mm256_slli_epi32(at, 5), _mm256_add_epi32(iota, _mm256_set1_epi32(l)));
            const __m256 v =
                _mm256_mask_i32gather_ps(_mm256_setzero_ps(), y[0], index, _mm256_castsi256_ps(mask), sizeof(float));
            const __m256 a = _mm256_mul_ps(v, left);
            const __m256 b = _mm256_mul_ps(v, right);
            // std::max({peak, a, b}): each taken where above what came before it.
            const auto half = [&](__m256d peak, __m128 ha, __m128 hb, __m128i hm)
                __attribute__((target("avx2"), always_inline)) {
                const __m256d m = _mm256_max_pd(_mm256_cvtps_pd(hb), _mm256_max_pd(_mm256_cvtps_pd(ha), peak));
                return _mm256_blendv_pd(peak, m, _mm256_castsi256_pd(_mm256_cvtepi32_epi64(hm)));
            };
            peakLow = half(peakLow, _mm256_castps256_ps128(a), _mm256_castps256_ps128(b), _mm256_castsi256_si128(mask));
            peakHigh = half(peakHigh, _mm256_extractf128_ps(a, 1), _mm256_extractf128_ps(b, 1),
                            _mm256_extracti128_si256(mask, 1));
        };
        measure(k, first);
        if (frames > kEvery) {
            const __m256i next = _mm256_add_epi32(k, _mm256_set1_epi32(kEvery));
            const __m256i second = _mm256_cmpgt_epi32(n, next);
            measure(next, second);
            k = _mm256_blendv_epi8(k, next, second);
        }
        const __m256i counted = _mm256_blendv_epi8(
            _mm256_add_epi32(counter, n), _mm256_sub_epi32(_mm256_sub_epi32(n, _mm256_set1_epi32(1)), k), first);
        if constexpr (Rows) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(rows->counter + l), counted);
            _mm256_store_pd(rows->peak + l, peakLow);
            _mm256_store_pd(rows->peak + l + 4, peakHigh);
            continue;
        }
        // Each lane's gains side by side, as its record has them.
        const __m256 pairsLow = _mm256_unpacklo_ps(left, right);
        const __m256 pairsHigh = _mm256_unpackhi_ps(left, right);
        const __m256 last = _mm256_load_ps(y[frames - 1] + l);
        // Each half's four lanes, stored by lane: their values taken from the registers.
        const auto store = [&]<int32 J>() __attribute__((target("avx2"), always_inline)) {
            const int32 h = J & 4;
            const __m128 pairs = h ? _mm256_extractf128_ps(J & 2 ? pairsHigh : pairsLow, 1)
                                   : _mm256_castps256_ps128(J & 2 ? pairsHigh : pairsLow);
            if (J & 1)
                _mm_storeh_pi(reinterpret_cast<__m64*>(&e[J].gainLeft), pairs);
            else
                _mm_storel_pi(reinterpret_cast<__m64*>(&e[J].gainLeft), pairs);
            if constexpr (Outputs) {
                const __m128 outputs = h ? _mm256_extractf128_ps(last, 1) : _mm256_castps256_ps128(last);
                const int32 output = _mm_extract_ps(outputs, J & 3);
                std::memcpy(&e[J].lastOutput, &output, sizeof output);
            }
            const __m128i counts = h ? _mm256_extracti128_si256(counted, 1) : _mm256_castsi256_si128(counted);
            e[J].counter = _mm_extract_epi32(counts, J & 3);
            const __m128d peak2 = J & 2 ? _mm256_extractf128_pd(h ? peakHigh : peakLow, 1)
                                        : _mm256_castpd256_pd128(h ? peakHigh : peakLow);
            if (J & 1)
                _mm_storeh_pd(&e[J].peak, peak2);
            else
                _mm_storel_pd(&e[J].peak, peak2);
        };
        [&]<int32... J>(std::integer_sequence<int32, J...>) __attribute__((target("avx2"), always_inline)) {
            (store.template operator()<J>(), ...);
        }
        (std::make_integer_sequence<int32, 8>{});
    }
    for (; l < count; l++) {
        if constexpr (Rows)
            endQuietRow<FromZero>(y, *rows, l, frames);
        else
            endQuietLane(y, lanes[l], l, frames, gl[l], gr[l]);
    }
    _mm256_zeroupper();
}

// A quiet chunk of a lean group's whole eights of frames into left and right from frame from: the
// filter, with no lane's refreshes to read, then each lane's end and the held mix. A kept group's
// (Kept) lanes take zero peaks and leave their last outputs to the record; a quiet kept group's
// rows (rows, not null) stand for its lanes, whose gains they hold.
template <bool Kept = false>
[[gnu::always_inline]] inline void renderQuietChunk(LaneChunk chunk, LaneFilter& f, LaneReads& reads, SvfLane* lanes,
                                                    int32 count, int32 from, int32 n, LaneRun y, float* left,
                                                    float* right, QuietRows* rows = nullptr) {
    chunk(f, reads, lanes, 0, n, y);
    float gl[kLanes], gr[kLanes];
    const float* gainLeft = gl;
    const float* gainRight = gr;
    if (!Kept) {
        endQuietLanes<true, false>(y, lanes, count, n, gl, gr);
    } else if (rows) {
        gainLeft = rows->gainLeft;
        gainRight = rows->gainRight;
        if (from == 0)
            endQuietLanes<false, true, true>(y, lanes, count, n, nullptr, nullptr, rows);
        else
            endQuietLanes<false, false, true>(y, lanes, count, n, nullptr, nullptr, rows);
    } else if (from == 0) {
        endQuietLanes<false, true>(y, lanes, count, n, gl, gr);
    } else {
        endQuietLanes<false, false>(y, lanes, count, n, gl, gr);
    }
    mixHeld(y, gainLeft, gainRight, count, 1, left == right, left + from, right + from, n);
}

// laneOutput<true> of every voice at once, straight from the chunk's filter output: four frames
// of the voices' outputs are summed in registers, voice after voice and left before right, as the
// voices one after another would add them into the outputs. A voice's left side reads its first
// lane, its right side its last.
void mixLanes(const LaneRun y, SvfLane* lanes, int32 count, int32 channels, int32 from, int32 frames) {
    float* left = lanes[0].left + from;
    float* right = lanes[0].right + from;
    const bool one = left == right;
    // A held lane's gains: the products each of its frames takes.
    float gl[kLanes], gr[kLanes];
    // Whole eights of held lanes need neither runs nor the frames past them: their gains are
    // taken as the held ones are asked, and read only where every lane holds. Where eights may
    // take the chunk, a held lane ends in the same loop: no mix reads its gains or its peak.
    const bool eights = (frames & 7) == 0 && useAvx2();
    bool lanesHeld = true;
    for (int32 l = 0; l < count; l++) {
        const bool held = lanes[l].envelopeStride == 0;
        lanesHeld &= held;
        gl[l] = lanes[l].targetLeft * lanes[l].heldEnvelope;
        gr[l] = lanes[l].targetRight * lanes[l].heldEnvelope;
        if (held && eights) endHeldLane(y, lanes[l], l, channels, gl[l], gr[l]);
    }
    if (lanesHeld && eights) {
        mixHeld(y, gl, gr, count, channels, one, left, right, frames);
        return;
    }
    const float* e[kLanes];
    bool held[kLanes];
    bool allHeld = true;
    for (int32 l = 0; l < count; l++) {
        e[l] = lanes[l].envelopeRun + from * lanes[l].envelopeStride;
        held[l] = lanes[l].envelopeStride == 0;
        allHeld = allHeld && held[l];
        gl[l] = lanes[l].targetLeft * e[l][0];
        gr[l] = lanes[l].targetRight * e[l][0];
    }
    const int32 used = count * channels;
    int32 k = 0;
    if (useAvx2() && allHeld && channels <= 2)
        k = mixHeld(y, gl, gr, count, channels, one, left, right, frames);
    else if (useAvx2())
        k = mixRun(y, lanes, e, held, count, channels, one, left, right, frames);
    if (k + 4 <= frames) {
        __m128 tl[kLanes], tr[kLanes];
        for (int32 l = 0; l < count; l++) {
            tl[l] = _mm_set1_ps(lanes[l].targetLeft);
            tr[l] = _mm_set1_ps(lanes[l].targetRight);
        }
        for (; k + 4 <= frames; k += 4) {
            __m128 v[kLanes];
            for (int32 h = 0; h < used; h += 4) {
                v[h] = _mm_load_ps(y[k] + h);
                v[h + 1] = _mm_load_ps(y[k + 1] + h);
                v[h + 2] = _mm_load_ps(y[k + 2] + h);
                v[h + 3] = _mm_load_ps(y[k + 3] + h);
                _MM_TRANSPOSE4_PS(v[h], v[h + 1], v[h + 2], v[h + 3]);
            }
            __m128 sumLeft = _mm_loadu_ps(left + k);
            __m128 sumRight = one ? sumLeft : _mm_loadu_ps(right + k);
            for (int32 l = 0; l < count; l++) {
                const __m128 env = held[l] ? _mm_set1_ps(e[l][0]) : _mm_loadu_ps(e[l] + k);
                const __m128 outLeft = _mm_mul_ps(v[l * channels], _mm_mul_ps(tl[l], env));
                const __m128 outRight = _mm_mul_ps(v[l * channels + channels - 1], _mm_mul_ps(tr[l], env));
                if (one) {
                    sumLeft = _mm_add_ps(_mm_add_ps(sumLeft, outLeft), outRight);
                } else {
                    sumLeft = _mm_add_ps(sumLeft, outLeft);
                    sumRight = _mm_add_ps(sumRight, outRight);
                }
            }
            _mm_storeu_ps(left + k, sumLeft);
            if (!one) _mm_storeu_ps(right + k, sumRight);
        }
    }
    for (; k < frames; k++) {
        for (int32 l = 0; l < count; l++) {
            const float g = e[l][held[l] ? 0 : k];
            left[k] += y[k][l * channels] * (lanes[l].targetLeft * g);
            right[k] += y[k][l * channels + channels - 1] * (lanes[l].targetRight * g);
        }
    }
    for (int32 l = 0; l < count; l++) {
        SvfLane& lane = lanes[l];
        if (held[l]) {
            if (!eights) endHeldLane(y, lane, l, channels, gl[l], gr[l]);
            continue;
        }
        const float last = e[l][frames - 1];
        lane.gainLeft = lane.targetLeft * last;
        lane.gainRight = lane.targetRight * last;
        for (int32 r = 0; r < lane.refreshCount; r++) {
            const float g = e[l][lane.refreshAt[r]];
            const float* v = y[lane.refreshAt[r]];
            lane.peak = std::max({lane.peak, double(v[l * channels] * (lane.targetLeft * g)),
                                  double(v[l * channels + channels - 1] * (lane.targetRight * g))});
        }
    }
}

// Whether mixGiven can take the chunk: every lane with given gains, without sends and adding into
// the same two outputs (givenMix, which holds through the block), which are one or do not overlap.
bool mixableGiven(bool givenMix, const SvfLane* lanes, int32 from, int32 frames) {
    if (!givenMix) return false;
    const float* left = lanes[0].left + from;
    const float* right = lanes[0].right + from;
    return left == right || left + frames <= right || right + frames <= left;
}

// mixGiven's frames eight at a time in AVX registers, the whole eights of frames; answers the
// frames it took. Held: every lane's gains hold, in its runs' first frames.
template <bool Held>
__attribute__((target("avx2"))) int32 mixGivenEights(const LaneRun y, const float* const* givenLeft,
                                                     const float* const* givenRight, int32 count, int32 channels,
                                                     float* left, float* right, int32 frames) {
    const bool one = left == right;
    const int32 used = count * channels;
    int32 k = 0;
    for (; k + 8 <= frames; k += 8) {
        __m256 v[kLanes];
        for (int32 h = 0; h < used; h += 8) {
            for (int32 i = 0; i < 8; i++)
                v[h + i] = _mm256_load_ps(y[k + i] + h);
            VsSimd8::transpose(v + h);
        }
        __m256 sumLeft = _mm256_loadu_ps(left + k);
        __m256 sumRight = one ? sumLeft : _mm256_loadu_ps(right + k);
        const int32 g = Held ? 0 : k;
        for (int32 l = 0; l < count; l++) {
            const __m256 outLeft = _mm256_mul_ps(v[l * channels], _mm256_loadu_ps(givenLeft[l] + g));
            const __m256 outRight = _mm256_mul_ps(v[l * channels + channels - 1], _mm256_loadu_ps(givenRight[l] + g));
            if (one) {
                sumLeft = _mm256_add_ps(_mm256_add_ps(sumLeft, outLeft), outRight);
            } else {
                sumLeft = _mm256_add_ps(sumLeft, outLeft);
                sumRight = _mm256_add_ps(sumRight, outRight);
            }
        }
        _mm256_storeu_ps(left + k, sumLeft);
        if (!one) _mm256_storeu_ps(right + k, sumRight);
    }
    _mm256_zeroupper();
    return k;
}

template <bool Held>
void mixGivenFrames(const LaneRun y, SvfLane* lanes, int32 count, int32 channels, int32 from, int32 frames) {
    float* left = lanes[0].left + from;
    float* right = lanes[0].right + from;
    const float* givenLeft[kLanes];
    const float* givenRight[kLanes];
    const int32 at = Held ? 0 : from;
    for (int32 l = 0; l < count; l++) {
        givenLeft[l] = lanes[l].controls + at;
        givenRight[l] = lanes[l].controls + lanes[l].controlFrames + at;
    }
    int32 k = useAvx2() ? mixGivenEights<Held>(y, givenLeft, givenRight, count, channels, left, right, frames) : 0;
    for (; k < frames; k++) {
        for (int32 l = 0; l < count; l++) {
            left[k] += y[k][l * channels] * givenLeft[l][Held ? 0 : k];
            right[k] += y[k][l * channels + channels - 1] * givenRight[l][Held ? 0 : k];
        }
    }
    // The peaks alone: nothing reads a controlled lane's last gains.
    for (int32 l = 0; l < count; l++) {
        SvfLane& lane = lanes[l];
        const float* gl = givenLeft[l];
        const float* gr = givenRight[l];
        const auto measure = [&](int32 j) {
            const float* v = y[j];
            const int32 g = Held ? 0 : j;
            lane.peak =
                std::max({lane.peak, double(v[l * channels] * gl[g]), double(v[l * channels + channels - 1] * gr[g])});
        };
        if (lane.member && lane.channels == 2) {
            for (int32 j = 0; j < frames; j++)
                measure(j);
        } else {
            for (int32 r = 0; r < lane.refreshCount; r++)
                measure(lane.refreshAt[r]);
        }
    }
}

// laneOutput<false, true> of every voice at once, straight from the chunk's filter output, as
// mixLanes for settled voices: each frame's sums run voice after voice and left before right;
// where every lane's gains hold, from their runs' first frames. Out of line: inlined into
// renderLanes's chunk loop it cost more than its call.
__attribute__((noinline)) void mixGiven(const LaneRun y, SvfLane* lanes, int32 count, int32 channels, int32 from,
                                        int32 frames) {
    bool held = true;
    for (int32 l = 0; l < count; l++)
        held = held && lanes[l].gainsHeld;
    if (held) {
        mixGivenFrames<true>(y, lanes, count, channels, from, frames);
        return;
    }
    for (int32 l = 0; l < count; l++)
        fillHeldGains(lanes[l]);
    mixGivenFrames<false>(y, lanes, count, channels, from, frames);
}

// laneSteps's eight lanes from h, eight frames at a time in AVX registers; answers the frames it
// took.
__attribute__((target("avx2"))) int32 stepEights(LaneReads& reads, const float* const* in, int32 h, int32 n) {
    int32 k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256 r[8];
        for (int32 i = 0; i < 8; i++)
            r[i] = _mm256_loadu_ps(in[i] + k);
        VsSimd8::transpose(r);
        for (int32 j = 0; j < 8; j++)
            _mm256_store_ps(reads.step[k + j] + h, r[j]);
    }
    _mm256_zeroupper();
    return k;
}

// The moving steps of the lanes' chunk from their control runs into the frame rows the
// kernels read, four lanes by four frames at a time where four neighbours all have runs.
void laneSteps(LaneReads& reads, const SvfLane* lanes, int32 count, int32 channels, int32 frames, int32 from, int32 n) {
    const int32 used = count * channels;
    const int32 width = (used + 3) & ~3;
    // Read up to the width only.
    const float* in[kLanes];
    std::fill(in, in + width, nullptr);
    forLanes(
        count, channels, [&](int32 l, int32 s) __attribute__((always_inline)) {
            if (lanes[l].stepMoves) in[s] = lanes[l].controls + 2 * frames + from;
        });
    // The frames each quarter has: eight lanes by eight frames at a time with AVX2, where eight
    // neighbours all have runs.
    int32 done[kLanes / 4] = {};
    for (int32 h = 0; useAvx2() && h + 8 <= width; h += 8) {
        if (std::all_of(in + h, in + h + 8, [](const float* run) { return run != nullptr; }))
            done[h / 4] = done[h / 4 + 1] = stepEights(reads, in + h, h, n);
    }
    for (int32 h = 0; h < width; h += 4) {
        int32 k = done[h / 4];
        if (in[h] && in[h + 1] && in[h + 2] && in[h + 3]) {
            for (; k + 4 <= n; k += 4) {
                __m128 a = _mm_loadu_ps(in[h] + k), b = _mm_loadu_ps(in[h + 1] + k);
                __m128 c = _mm_loadu_ps(in[h + 2] + k), d = _mm_loadu_ps(in[h + 3] + k);
                _MM_TRANSPOSE4_PS(a, b, c, d);
                _mm_store_ps(reads.step[k] + h, a);
                _mm_store_ps(reads.step[k + 1] + h, b);
                _mm_store_ps(reads.step[k + 2] + h, c);
                _mm_store_ps(reads.step[k + 3] + h, d);
            }
        }
        // Mostly the eights took every frame.
        if (k == n) continue;
        for (int32 s = h; s < h + 4; s++)
            for (int32 j = k; in[s] && j < n; j++)
                reads.step[j][s] = in[s][j];
    }
}

// The state renderSvfFrames writes back at the end of its block, with the read position its lane
// reached; with control runs their stages have left all but the output and the read position.
// Plain: no lane of the group has them.
template <bool Plain> [[gnu::always_inline]] inline void endLane(SvfLane& l, int32 frames, float position) {
    using V = VstSamplerVoice;
    V& v = *l.voice;
    if (!Plain && l.controlled) {
        if (l.writesOutput) v.modValues[V::kSlotOutput] = l.lastOutput;
        v.readPosition = position;
        return;
    }
    // Mostly neither: a held amp envelope, no filter envelope.
    if ((reinterpret_cast<uintptr_t>(l.filterRun) | reinterpret_cast<uintptr_t>(l.ampRun)) != 0) [[unlikely]] {
        if (l.filterRun) v.modValues[V::kSlotDcfEnvelope] = l.filterRun[frames - 1];
        if (l.ampRun) v.modValues[V::kSlotDcaEnvelope] = l.ampRun[frames - 1];
    }
    // The pairs that lie side by side in both records as one word each: every voice of every block.
    // The voice's gainLeftNow and gainRightNow are declared as a pair.
    static_assert(V::kSlotVolume2 == V::kSlotVolume + 1 && V::kSlotGainRight == V::kSlotGainLeft + 1);
    static_assert(offsetof(SvfLane, slewRight) == offsetof(SvfLane, slewLeft) + sizeof(float) &&
                  offsetof(SvfLane, gainRight) == offsetof(SvfLane, gainLeft) + sizeof(float));
    constexpr float kUnity[2] = {1.0f, 1.0f};
    // volumeProduct is left as it was: each of its readers works it out first.
    std::memcpy(&v.modValues[V::kSlotVolume], kUnity, sizeof kUnity);
    std::memcpy(&v.modValues[V::kSlotGainLeft], &l.slewLeft, 2 * sizeof(float));
    std::memcpy(&v.gainLeftNow, &l.gainLeft, 2 * sizeof(float));
    v.modValues[V::kSlotOutput] = l.lastOutput;
    // The rate as the lane took it, the coefficients and the counter (0..32, as it came) at once
    // (beginKeptLane's layout).
    std::memcpy(&v.gainSlewRate, &l.rate, 16);
    v.readPosition = position;
}

// Lanes l..l + 3 of four rows from floats h..h + 3 of four voices' records, as a transpose; and
// back.
inline void rowsFromRecords(float (*rows)[kLanes], int32 l, const float* const* records, int32 h) {
    __m128 r0 = _mm_loadu_ps(records[0] + h), r1 = _mm_loadu_ps(records[1] + h);
    __m128 r2 = _mm_loadu_ps(records[2] + h), r3 = _mm_loadu_ps(records[3] + h);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_store_ps(rows[0] + l, r0);
    _mm_store_ps(rows[1] + l, r1);
    _mm_store_ps(rows[2] + l, r2);
    _mm_store_ps(rows[3] + l, r3);
}

inline void recordsFromRows(float* const* records, int32 h, const float (*rows)[kLanes], int32 l) {
    __m128 r0 = _mm_load_ps(rows[0] + l), r1 = _mm_load_ps(rows[1] + l);
    __m128 r2 = _mm_load_ps(rows[2] + l), r3 = _mm_load_ps(rows[3] + l);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(records[0] + h, r0);
    _mm_storeu_ps(records[1] + h, r1);
    _mm_storeu_ps(records[2] + h, r2);
    _mm_storeu_ps(records[3] + h, r3);
}

// The transpose of _MM_TRANSPOSE4_PS in each half of four AVX registers.
__attribute__((target("avx2"))) inline void transposeHalves(__m256& r0, __m256& r1, __m256& r2, __m256& r3) {
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
    const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
    r0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    r1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    r2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    r3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

// svfStateIn's voices eight at a time in AVX registers, voices l and l + 4 in the halves of one;
// answers the voices it took.
__attribute__((target("avx2"))) int32 svfStateInEights(LaneFilter& f, VstSamplerVoice* const* group, int32 count) {
    int32 l = 0;
    for (; l + 8 <= count; l += 8) {
        __m256 r[4];
        for (int32 i = 0; i < 4; i++)
            r[i] = _mm256_loadu2_m128(&group[l + i + 4]->svfState[0].notch, &group[l + i]->svfState[0].notch);
        transposeHalves(r[0], r[1], r[2], r[3]);
        for (int32 k = 0; k < 4; k++)
            _mm256_storeu_ps(f.state[k] + l, r[k]);
    }
    _mm256_zeroupper();
    return l;
}

__attribute__((target("avx2"))) int32 svfStateOutEights(const LaneFilter& f, VstSamplerVoice* const* group,
                                                        int32 count) {
    int32 l = 0;
    for (; l + 8 <= count; l += 8) {
        __m256 r[4];
        for (int32 k = 0; k < 4; k++)
            r[k] = _mm256_loadu_ps(f.state[k] + l);
        transposeHalves(r[0], r[1], r[2], r[3]);
        for (int32 i = 0; i < 4; i++)
            _mm256_storeu2_m128(&group[l + i + 4]->svfState[0].notch, &group[l + i]->svfState[0].notch, r[i]);
    }
    _mm256_zeroupper();
    return l;
}

// The state-variable filters' state of mono voices between their records and the group's rows,
// eight or four voices at a time as transposes; the rest one by one.
void svfStateIn(LaneFilter& f, VstSamplerVoice* const* group, int32 count) {
    int32 l = useAvx2() ? svfStateInEights(f, group, count) : 0;
    for (; l + 4 <= count; l += 4) {
        const float* s[4];
        for (int32 i = 0; i < 4; i++)
            s[i] = &group[l + i]->svfState[0].notch;
        rowsFromRecords(f.state, l, s, 0);
    }
    for (; l < count; l++) {
        const VstSamplerVoice::SvfChannel& s = group[l]->svfState[0];
        f.state[0][l] = s.notch;
        f.state[1][l] = s.highPass;
        f.state[2][l] = s.bandPass;
        f.state[3][l] = s.lowPass;
    }
}

// svfCoefficientsIn's lanes eight at a time in AVX registers, lanes l and l + 4 in the halves of
// one; answers the lanes it took.
__attribute__((target("avx2"))) int32 svfCoefficientsInEights(LaneFilter& f, const SvfLane* lanes, int32 count) {
    int32 l = 0;
    for (; l + 8 <= count; l += 8) {
        __m256 r[4];
        for (int32 i = 0; i < 4; i++)
            r[i] = _mm256_loadu2_m128(&lanes[l + i + 4].rate, &lanes[l + i].rate);
        transposeHalves(r[0], r[1], r[2], r[3]);
        _mm256_storeu_ps(f.cutoff + l, r[1]);
        _mm256_storeu_ps(f.damping + l, r[2]);
    }
    _mm256_zeroupper();
    return l;
}

// The state-variable filter's coefficients of mono lanes into the group's rows, eight or four
// lanes at a time from their rate-to-counter records: the voices' as beginLane and beginKeptLane
// took them.
void svfCoefficientsIn(LaneFilter& f, const SvfLane* lanes, int32 count) {
    static_assert(offsetof(SvfLane, cutoff) == offsetof(SvfLane, rate) + 4 &&
                  offsetof(SvfLane, damping) == offsetof(SvfLane, rate) + 8 && offsetof(SvfLane, rate) % 16 == 0);
    int32 l = useAvx2() ? svfCoefficientsInEights(f, lanes, count) : 0;
    for (; l + 4 <= count; l += 4) {
        const __m128 r0 = _mm_load_ps(&lanes[l].rate), r1 = _mm_load_ps(&lanes[l + 1].rate);
        const __m128 r2 = _mm_load_ps(&lanes[l + 2].rate), r3 = _mm_load_ps(&lanes[l + 3].rate);
        const __m128 t0 = _mm_unpacklo_ps(r0, r1), t1 = _mm_unpackhi_ps(r0, r1);
        const __m128 t2 = _mm_unpacklo_ps(r2, r3), t3 = _mm_unpackhi_ps(r2, r3);
        _mm_store_ps(f.cutoff + l, _mm_movehl_ps(t2, t0));
        _mm_store_ps(f.damping + l, _mm_movelh_ps(t1, t3));
    }
    for (; l < count; l++) {
        f.cutoff[l] = lanes[l].cutoff;
        f.damping[l] = lanes[l].damping;
    }
}

// One channel's filter state from lane s of the group's rows.
inline void svfChannelOut(VstSamplerVoice::SvfChannel& c, const LaneFilter& f, int32 s) {
    c.notch = f.state[0][s];
    c.highPass = f.state[1][s];
    c.bandPass = f.state[2][s];
    c.lowPass = f.state[3][s];
}

void svfStateOut(const LaneFilter& f, VstSamplerVoice* const* group, int32 count) {
    int32 l = useAvx2() ? svfStateOutEights(f, group, count) : 0;
    for (; l + 4 <= count; l += 4) {
        float* s[4];
        for (int32 i = 0; i < 4; i++)
            s[i] = &group[l + i]->svfState[0].notch;
        recordsFromRows(s, 0, f.state, l);
    }
    for (; l < count; l++)
        svfChannelOut(group[l]->svfState[0], f, l);
}

// ladderStateIn's voices eight at a time in AVX registers; answers the voices it took.
__attribute__((target("avx2"))) int32 ladderStateInEights(LadderFilter& f, VstSamplerVoice* const* group, int32 count) {
    int32 l = 0;
    for (; l + 8 <= count; l += 8) {
        const float* s[8];
        __m256 r[8];
        for (int32 i = 0; i < 8; i++) {
            s[i] = &group[l + i]->lp24State[0].prevIn1;
            r[i] = _mm256_loadu_ps(s[i]);
        }
        VsSimd8::transpose(r);
        for (int32 k = 0; k < 8; k++)
            _mm256_store_ps(f.state[k] + l, r[k]);
        for (int32 i = 0; i < 8; i++) {
            f.state[8][l + i] = s[i][8];
            f.state[9][l + i] = s[i][9];
        }
    }
    _mm256_zeroupper();
    return l;
}

__attribute__((target("avx2"))) int32 ladderStateOutEights(const LadderFilter& f, VstSamplerVoice* const* group,
                                                           int32 count) {
    int32 l = 0;
    for (; l + 8 <= count; l += 8) {
        __m256 r[8];
        for (int32 k = 0; k < 8; k++)
            r[k] = _mm256_load_ps(f.state[k] + l);
        VsSimd8::transpose(r);
        for (int32 i = 0; i < 8; i++) {
            float* s = &group[l + i]->lp24State[0].prevIn1;
            _mm256_storeu_ps(s, r[i]);
            s[8] = f.state[8][l + i];
            s[9] = f.state[9][l + i];
        }
    }
    _mm256_zeroupper();
    return l;
}

// The ladders' state of mono voices between their records and the group's rows: the first eight
// values eight or four voices at a time as transposes, the last two and the rest one by one.
void ladderStateIn(LadderFilter& f, VstSamplerVoice* const* group, int32 count) {
    static_assert(sizeof(VstSamplerVoice::LadderChannel) == 10 * sizeof(float));
    int32 l = useAvx2() ? ladderStateInEights(f, group, count) : 0;
    for (; l + 4 <= count; l += 4) {
        const float* s[4];
        for (int32 i = 0; i < 4; i++)
            s[i] = &group[l + i]->lp24State[0].prevIn1;
        for (int32 h = 0; h < 8; h += 4)
            rowsFromRecords(f.state + h, l, s, h);
        for (int32 i = 0; i < 4; i++) {
            f.state[8][l + i] = s[i][8];
            f.state[9][l + i] = s[i][9];
        }
    }
    for (; l < count; l++) {
        const float* s = &group[l]->lp24State[0].prevIn1;
        for (int32 k = 0; k < 10; k++)
            f.state[k][l] = s[k];
    }
}

void ladderStateOut(const LadderFilter& f, VstSamplerVoice* const* group, int32 count) {
    int32 l = useAvx2() ? ladderStateOutEights(f, group, count) : 0;
    for (; l + 4 <= count; l += 4) {
        float* s[4];
        for (int32 i = 0; i < 4; i++)
            s[i] = &group[l + i]->lp24State[0].prevIn1;
        for (int32 h = 0; h < 8; h += 4)
            recordsFromRows(s, h, f.state + h, l);
        for (int32 i = 0; i < 4; i++) {
            s[i][8] = f.state[8][l + i];
            s[i][9] = f.state[9][l + i];
        }
    }
    for (; l < count; l++) {
        float* s = &group[l]->lp24State[0].prevIn1;
        for (int32 k = 0; k < 10; k++)
            s[k] = f.state[k][l];
    }
}

} // namespace

int32 VstSamplerVoice::laneWidth() {
    return useAvx512() ? 16 : useAvx2() ? 8 : 4;
}

int32 VstSamplerVoice::groupWidth(int32 kind, int32 channels) {
    // The state-variable and multimode filters' sixteen lanes are AVX2's two halves; AVX-512
    // takes them in one, and mono voices' state-variable filters in two halves of sixteen.
    if (kind == kLaneStateVariable && channels == 1 && useAvx512()) return 32;
    if ((kind == kLaneStateVariable || kind >= kLaneMultiMode) && channels <= 2 && useAvx2() && !useAvx512()) return 16;
    return kind == kLaneLadder && channels <= 2 && useAvx2() ? 2 * laneWidth() : laneWidth();
}

namespace {

// The members and shaped flags of a group that plays no family member.
constexpr auto kNoMembers = [] {
    std::array<int32, VstSamplerVoice::kLanes> a{};
    a.fill(-1);
    return a;
}();
constexpr std::array<bool, VstSamplerVoice::kLanes> kNoShapes{};

// renderMember's test of the shaper, for a family member.
bool shapedMember(const VstSamplerVoice& v, int32 member) {
    if (member < 0) return false;
    const VstSample& z = *v.zone;
    return z.fatness > 0.001f && !(z.flags & VstSampleParameters::kFlagDcfBypass) && z.getShaperTable();
}

} // namespace

void VstSamplerVoice::renderLanes(VstSamplerVoice* const* group, int32 count, int32 kind, int32 channels,
                                  float** outputs, int32 frames, float* const* ampRuns, float* const* filterRuns,
                                  float* const* controlRuns, bool anyMembers, bool rowless) {
    if (count <= 0 || frames <= 0) return;
    // A group's voices share their channel count; a stereo voice takes two lanes.
    const int32 used = count * channels;
    if (used > kLanes) return;
    const bool ladder = kind == kLaneLadder;
    // The caller has asked each voice its lane kind this block, so its lane answer holds.
    int32 memberOf[kLanes];
    const int32* members = kNoMembers.data();
    bool anyMember = false;
    // The family's members with the shaper: their chunks are interpolated, shaped, then filtered.
    // renderMember's test, at every block.
    bool shapedOf[kLanes];
    const bool* shaped = kNoShapes.data();
    bool shaping = false;
    if (anyMembers) {
        std::memset(shapedOf, 0, sizeof shapedOf);
        for (int32 l = 0; l < count; l++) {
            memberOf[l] = group[l]->laneAnswer.member;
            if (memberOf[l] < 0) continue;
            anyMember = true;
            shapedOf[l] = shapedMember(*group[l], memberOf[l]);
            shaping = shaping || shapedOf[l];
        }
        members = memberOf;
        shaped = shapedOf;
    }
    // The filters' own chunks take groupWidth's lanes: of one or two channels, without the
    // shaper.
    const bool wide = (ladder || kind == kLaneStateVariable || kind >= kLaneMultiMode) && channels <= 2 && !shaping;
    // A group wider than the lanes in use renders its first lanes, then the rest, in the same
    // order.
    const int32 widest = wide ? groupWidth(kind, channels) : laneWidth();
    if (used > widest) {
        const int32 half = widest / channels;
        renderLanes(group, half, kind, channels, outputs, frames, ampRuns, filterRuns, controlRuns, anyMember, rowless);
        renderLanes(group + half, count - half, kind, channels, outputs, frames, ampRuns + half, filterRuns + half,
                    controlRuns + half, anyMember, rowless);
        return;
    }
    const auto form = [&]<int32 Form>() {
        if constexpr (Form == kLaneStateVariable) {
            // Its own body where no voice has rows: the general one's tests and spills stay out.
            if (rowless && channels == 1) {
                renderLaneGroup<Form, 1, true>(group, count, kind, channels, outputs, frames, ampRuns, filterRuns,
                                               controlRuns, members, shaped, false, false);
                return;
            }
        }
        if (channels == 1)
            renderLaneGroup<Form, 1>(group, count, kind, channels, outputs, frames, ampRuns, filterRuns, controlRuns,
                                     members, shaped, anyMember, shaping);
        else if (channels == 2)
            renderLaneGroup<Form, 2>(group, count, kind, channels, outputs, frames, ampRuns, filterRuns, controlRuns,
                                     members, shaped, anyMember, shaping);
        else
            renderLaneGroup<Form, 0>(group, count, kind, channels, outputs, frames, ampRuns, filterRuns, controlRuns,
                                     members, shaped, anyMember, shaping);
    };
    if (ladder)
        form.template operator()<kLaneLadder>();
    else if (kind >= kLaneMultiMode)
        form.template operator()<kLaneMultiMode>();
    else if (kind == kLaneUnfiltered)
        form.template operator()<kLaneUnfiltered>();
    else
        form.template operator()<kLaneStateVariable>();
}

template <int32 Form, int32 Channels, bool Lean>
void VstSamplerVoice::renderPlainLaneGroup(VstSamplerVoice* const* group, int32 count, int32 kind, int32 channels,
                                           float** outputs, int32 frames, float* const* ampRuns,
                                           float* const* filterRuns, float* const* controlRuns) {
    renderLaneGroup<Form, Channels, Lean>(group, count, kind, channels, outputs, frames, ampRuns, filterRuns,
                                          controlRuns, kNoMembers.data(), kNoShapes.data(), false, false);
}

VstSamplerVoice::PlainLaneGroup VstSamplerVoice::plainLaneGroup(int32 count, int32 kind, int32 channels, bool rowless) {
    // renderLanes's choices for a group without members, and so without the shaper.
    const int32 used = count * channels;
    if (count <= 0 || used > kLanes) return nullptr;
    const bool ladder = kind == kLaneLadder;
    const bool wide = (ladder || kind == kLaneStateVariable || kind >= kLaneMultiMode) && channels <= 2;
    if (used > (wide ? groupWidth(kind, channels) : laneWidth())) return nullptr;
    const auto form = [&]<int32 Form>() -> PlainLaneGroup {
        if constexpr (Form == kLaneStateVariable) {
            if (rowless && channels == 1) return &renderPlainLaneGroup<Form, 1, true>;
        }
        if (channels == 1) return &renderPlainLaneGroup<Form, 1, false>;
        if (channels == 2) return &renderPlainLaneGroup<Form, 2, false>;
        return &renderPlainLaneGroup<Form, 0, false>;
    };
    if (ladder) return form.template operator()<kLaneLadder>();
    if (kind >= kLaneMultiMode) return form.template operator()<kLaneMultiMode>();
    if (kind == kLaneUnfiltered) return form.template operator()<kLaneUnfiltered>();
    return form.template operator()<kLaneStateVariable>();
}

// The one tap of a group's set of taps, which picks its chunks; -1 where they differ. A single bit as
// a bit trick: without the population count instruction, has_single_bit is a library call.
inline int32 groupTap(uint32 taps) {
    return taps != 0 && (taps & (taps - 1)) == 0 ? std::countr_zero(taps) : -1;
}

// The parts and the tap of a group of kept plain lanes, from their voices' kept bits.
inline int32 keptPartsAndTap(VstSamplerVoice* const* group, int32 count, uint32& parts) {
    uint32 taps = 0;
    parts = 0;
    for (int32 l = 0; l < count; l++) {
        parts |= group[l]->plainKept.partBit;
        taps |= group[l]->plainKept.tapBits;
    }
    return groupTap(taps);
}

template <int32 Form, int32 Channels, bool Lean>
void VstSamplerVoice::renderLaneGroup(VstSamplerVoice* const* group, int32 count, int32 kind, int32 groupChannels,
                                      float** outputs, int32 frames, float* const* ampRuns, float* const* filterRuns,
                                      float* const* controlRuns, const int32* members, const bool* shaped,
                                      bool anyMember, bool shaping) {
    static_assert(!Lean || (Form == kLaneStateVariable && Channels == 1));
    if constexpr (Lean) {
        anyMember = false;
        shaping = false;
    }
    const int32 channels = Channels > 0 ? Channels : groupChannels;
    const int32 used = count * channels;
    constexpr bool ladder = Form == kLaneLadder;
    const int32 width = used > 16 ? 32 : used > 8 ? 16 : used > 4 ? 8 : 4;
    // The group's voices are in process from here to the end (beginLaneRender), and their reads of
    // stored frames marked (startLaneWindows).
    std::atomic<bool>& inProcess = group[0]->voices->lanesInProcess;
    inProcess.store(true, std::memory_order_relaxed);
    const uint32 csr = _mm_getcsr();
    _mm_setcsr(csr | kFlushDenormals);
    // Only the group's lanes are made, at every block, by beginLane: lanes past them read silence
    // and are never looked at.
    SvfLane lanes[kLanes];
    constexpr bool unfiltered = Form == kLaneUnfiltered;
    constexpr bool multiMode = Form == kLaneMultiMode;
    // Only the filter in use is cleared (lanes past the group's voices run on zeros): clearing
    // all three every block was a tenth of the group's set-up.
    LaneFilter f;
    LadderFilter ladders;
    MultiModeLanes multiModes;
    // Of each filter's rows only the lanes the chunks read, in copies of a fixed size: all 32 took
    // a string store, and at short blocks a share of the group's time. A full group's voices write
    // every lane of their rows but the taps.
    const bool full = used == width;
    if (ladder) {
        const auto clear = [&]<int32 W>() {
            for (float* row : ladders.state)
                std::memset(row, 0, W * sizeof(float));
            for (float* row : {ladders.pole, ladders.inputGain, ladders.feedbackGain})
                std::memset(row, 0, W * sizeof(float));
        };
        if (!full) atLaneWidth(width, clear);
    } else if (multiMode) {
        const auto clear = [&]<int32 W>() {
            for (float* row : multiModes.state)
                std::memset(row, 0, W * sizeof(float));
            for (float* row : multiModes.coefficient)
                std::memset(row, 0, W * sizeof(float));
        };
        atLaneWidth(width, clear);
    } else if (!unfiltered && !full) {
        // The taps' masks only where the lanes' taps differ, after the voices' loop.
        const auto clear = [&]<int32 W>() {
            for (float* row : f.state)
                std::memset(row, 0, W * sizeof(float));
            for (float* row : {f.cutoff, f.damping})
                std::memset(row, 0, W * sizeof(float));
        };
        atLaneWidth(width, clear);
    }
    // The family's multichannel members: a lane a channel, each channel into its own bus.
    const bool multi = channels > 2;
    // Set for each of the group's voices below, and read for no other lane.
    float** targets[kLanes];
    // A multichannel voice's multimode filters, one for each of its first channels.
    const int32 filters = multi ? std::min(channels, int32(kMultiModeFilterCount)) : 1;
    int32 tap = -2;
    // The set of the lanes' taps of the state-variable filter; where they differ, the lanes' masks
    // are asked of their voices again after the loop.
    uint32 tapSet = 0;
    // The members' LFOs run first, the whole group's side by side, each voice's into its lane's
    // sources, which its stages then read as the voicer's own.
    VstSamplerVoices& vr = *group[0]->voices;
    float* const sharedSources = vr.modulationBuffers;
    const int32 quality = vr.resamplingQuality;
    const int32 overlap = vsrender::windowOverlap(vr.interpolationMode, quality);
    bool ahead[kLanes] = {};
    // What the plain voices' kept lanes take alike.
    SvfLane keptFrame;
    makeKeptFrame(keptFrame, channels, quality, overlap);
    // Every lane of these kinds and layouts runs its controls.
    const bool groupControlled = ladder || unfiltered || multiMode || multi;
    // Only the members run LFOs ahead; without any, every voice reads the voicer's own sources.
    bool anyAhead = false;
    if (anyMember && sharedSources) {
        VsLFO* lfos[2 * kLanes];
        float* runs[2 * kLanes];
        int32 n = 0;
        for (int32 l = 0; l < count; l++) {
            VstSamplerVoice& v = *group[l];
            float* sources = vr.laneSourceRuns[l];
            if (!sources || members[l] < 0) continue;
            ahead[l] = v.blockLfos(lfos, runs, n, sources, frames);
            anyAhead = anyAhead || ahead[l];
        }
        // Runs that kept their frames or stepped evenly ran in blockLfos: mostly none are left.
        if (n > 0) VsLFO::processMany(lfos, runs, n, frames, laneWidth());
    }
    vr.lfosAhead = nullptr;
    vr.amountsZone = nullptr;
    // The lanes' parts in the low half and their taps in the high one, as PlainKept holds them: a
    // kept lane's one word.
    static_assert(offsetof(PlainKept, tapBits) == offsetof(PlainKept, partBit) + sizeof(uint32));
    uint64 partTaps = 0;
    // Whether every lane is one mixLanes takes, as mixable asks, or one mixGiven takes: the lanes'
    // outputs and sends as one word of differences from the first lane's, tested once after the
    // loop, and whether every lane is plain and settled or every lane controlled.
    uintptr_t outputsDiffer = 0;
    bool plainSettled = true, allControlled = true;
    // Each lane's step for each of its channels, made here while its voice is at hand; where no
    // lane's step moves every frame steps as the block's first (below). Asked of each lane alike.
    bool anyMoves = false, stepsFromRuns = used == width;
    alignas(64) float stepStore[kLaneChunk * kLanes];
    // Whether every voice can store (startLaneWindows), asked of each voice in turn (storesWith).
    bool storing = true;
    const AFileStream* asked = nullptr;
    // Read once for the group: an edit that comes during the loop is taken at the next block.
    const uint64 edits = VstSampleParameters::editGeneration();
    // A voice of no member and no rows, in a group whose kind and layout run no controls, takes
    // the body with those answers fixed: the tests and the controls' paths drop out of its lane.
    const auto voiceLane = [&]<bool Plain>(int32 l) __attribute__((always_inline)) {
        VstSamplerVoice& v = *group[l];
        if (!Plain && anyAhead) {
            vr.modulationBuffers = ahead[l] ? vr.laneSourceRuns[l] : sharedSources;
            vr.lfosAhead = ahead[l] ? &v : nullptr;
        }
        // A plain lane's sends are set where it is not kept (below).
        float** target = Plain ? v.laneOutputs(outputs) : v.beginLaneRender(outputs, 0, ampRuns[l], filterRuns[l]);
        storing = v.storesWith(storing, asked);
        targets[l] = target;
        const int32 member = Plain ? -1 : members[l];
        const int32 rows = Plain ? 0 : v.modRowCount;
        const bool raw = v.laneAnswer.raw;
        const bool controlled = !Plain && (groupControlled || member >= 0 || rows > 0);
        // A lane without controls reads its envelope in the lane alone: a sustaining one holds.
        bool held = false;
        // A held plain block (prepareSpecialBlock's first test) starts nothing: a kept lane is
        // made at once. A raw voice never holds there: its routine's choice and each of its blocks
        // zero its blockEdits.
        const bool holds = Plain && v.plainBlockHolds(edits);
        // Without branches: the lanes' answers are alike, and each test's branch would be its cost.
        const auto address = [](const float* p) { return reinterpret_cast<uintptr_t>(p); };
        const auto outputsOf = [&] {
            return (address(lanes[l].left) ^ address(lanes[0].left)) |
                   (address(lanes[l].right) ^ address(lanes[0].right));
        };
        // A kept lane in the group's sets, where beginKeptLane took it: kept only where it settled,
        // plainSettled stands. A kept lane has no sends.
        const auto takeKept = [&]() __attribute__((always_inline)) {
            outputsDiffer |= outputsOf();
            allControlled = false;
            uint64 keptTaps;
            std::memcpy(&keptTaps, &v.plainKept.partBit, sizeof keptTaps);
            partTaps |= keptTaps;
        };
        const bool keptNow = holds && beginKeptLane(lanes[l], v, target, true, keptFrame);
        if (keptNow) {
            held = true;
            takeKept();
        } else if (member >= 0) {
            const auto stages = [&]<int32 C>() {
                if (member == vsrender::kKindLadder)
                    v.memberBlockStages<C, vsrender::kKindLadder>(frames, filters, shaped[l], true);
                else if (member == vsrender::kKindMultiMode)
                    v.memberBlockStages<C, vsrender::kKindMultiMode>(frames, filters, shaped[l], true);
                else if (member == vsrender::kKindStateVariable)
                    v.memberBlockStages<C, vsrender::kKindStateVariable>(frames, filters, shaped[l], true);
                else
                    v.memberBlockStages<C, vsrender::kKindNone>(frames, filters, shaped[l], true);
            };
            if (multi)
                stages.template operator()<vsrender::kChannelsOfSample>();
            else if (channels == 2)
                stages.template operator()<2>();
            else
                stages.template operator()<1>();
        } else {
            const auto start = [&]<int32 Routine>() __attribute__((always_inline)) {
                // Controls that held last block most likely hold again: their envelope may hold
                // too, and the column controls fill its run where they do not.
                const bool columns = controlled && !unfiltered;
                held = v.template prepareSpecialBlock<Routine, Plain>(
                    frames, !controlled || (columns && v.columnPlan.allHeld), ampRuns + l, filterRuns + l);
                if (columns) v.columnPlan.envelopeHeld = held;
                const auto in = [&]<int32 C>() {
                    if (rows == 0)
                        v.startSpecialBlock<Routine, C, 0>(frames, filters);
                    else if (rows == 1)
                        v.startSpecialBlock<Routine, C, 1>(frames, filters);
                    else
                        v.startSpecialBlock<Routine, C, 2>(frames, filters);
                };
                // Only a note's first block starts anything: the test stays out of the call. A
                // few-rows block that holds is none (its envelope holds no first block).
                constexpr bool fewRows = kSpecialRoutines[Routine].stage == kStageFewRows;
                if ((fewRows && held) || !(v.voiceFlags & flagFirstBlock)) return;
                if (multi)
                    in.template operator()<0>();
                else if (channels == 2)
                    in.template operator()<2>();
                else
                    in.template operator()<1>();
            };
            if (ladder)
                start.template operator()<kFewRows24dB>();
            else if (multiMode)
                start.template operator()<kFewRowsMultiMode>();
            else if (raw)
                start.template operator()<kRaw>();
            else if (unfiltered)
                start.template operator()<kVolumeRow>();
            else
                start.template operator()<kFewRowsSvf>();
        }
        // The state-variable, raw and volume-row routines choose their sends by routine, the
        // others by the zone's flag.
        const LaneAnswer& answer = v.laneAnswer;
        // A block that held at once changed nothing beginKeptLane reads: a lane it did not take is
        // not asked again.
        if (keptNow) {
            // Taken above, with its record.
        } else if (Plain && !holds && beginKeptLane(lanes[l], v, target, held, keptFrame)) {
            takeKept();
        } else {
            if (Plain) v.laneSends(0);
            const uint32 part = 1u << (v.channel & 31);
            // The voice's lane answer holds this block (renderLanes).
            uint32 taps = 0;
            if (!ladder && !multiMode && !unfiltered)
                forChannels(
                    channels, [&](int32 c) __attribute__((always_inline)) { taps |= 1u << v.heldLaneTap(c); });
            partTaps |= part | uint64(taps) << 32;
            beginLane(lanes[l], v, target, channels, quality, overlap, member >= 0, controlled,
                      answer.sendsByRoutine ? answer.routineSends : (v.modFlags & VstSample::kFeatureAuxSends) != 0,
                      answer.writesOutput, ladder);
            if (!controlled) {
                // A kept lane takes these from the group's frame.
                lanes[l].stepMoves = lanes[l].gainsHeld = false;
                beginPlainLane(lanes[l], v, held);
                if (Plain) keepLane(lanes[l], v, held, part, taps);
                plainSettled &= lanes[l].settled;
                allControlled = false;
            } else {
                plainSettled = false;
            }
            outputsDiffer |= outputsOf() | uintptr_t(lanes[l].sends);
        }
        // Each channel's filter state into its lane: the loop of the group's filter alone.
        if (multiMode) {
            for (int32 c = 0; c < channels; c++) {
                const int32 s = l * channels + c;
                // Channels past a multichannel voice's filters play unfiltered.
                if (c >= kMultiModeFilterCount) continue;
                const MultiModeFilter& mm = v.multiModeFilters[multi ? c : 0];
                const MultiModeFilter::ChannelState state = mm.getState(multi ? 0 : c);
                const float values[8] = {state.s0, state.s1, state.s2, state.s3,
                                         state.s4, state.s5, state.s6, state.s7};
                for (int32 i = 0; i < 8; i++)
                    multiModes.state[i][s] = values[i];
                float coefficients[MultiModeLanes::kCoefficients];
                coefficientsOf(mm, coefficients);
                for (int32 i = 0; i < MultiModeLanes::kCoefficients; i++)
                    multiModes.coefficient[i][s] = coefficients[i];
            }
        } else if (ladder) {
            forChannels(
                channels, [&](int32 c) __attribute__((always_inline)) {
                    const int32 s = l * channels + c;
                    using L = LadderFilter;
                    ladders.pole[s] = v.lp24Pole;
                    ladders.inputGain[s] = v.lp24InputGain;
                    ladders.feedbackGain[s] = v.lp24FeedbackGain;
                    // Mono voices' state goes in after the loop, as transposes.
                    if (Channels == 1) return;
                    ladders.state[L::kPrevIn1][s] = v.lp24State[c].prevIn1;
                    ladders.state[L::kPrevIn2][s] = v.lp24State[c].prevIn2;
                    ladders.state[L::kPrevIn3][s] = v.lp24State[c].prevIn3;
                    ladders.state[L::kPrevIn4][s] = v.lp24State[c].prevIn4;
                    ladders.state[L::kInput][s] = v.lp24State[c].input;
                    ladders.state[L::kStage1][s] = v.lp24State[c].stage1;
                    ladders.state[L::kStage2][s] = v.lp24State[c].stage2;
                    ladders.state[L::kStage3][s] = v.lp24State[c].stage3;
                    ladders.state[L::kStage4][s] = v.lp24State[c].stage4;
                    ladders.state[L::kFeedback][s] = v.lp24State[c].feedback;
                });
        } else if (!unfiltered) {
            forChannels(
                channels, [&](int32 c) __attribute__((always_inline)) {
                    const int32 s = l * channels + c;
                    // Mono voices' state goes in after the loop, as transposes.
                    if (Channels != 1) {
                        f.state[0][s] = v.svfState[c].notch;
                        f.state[1][s] = v.svfState[c].highPass;
                        f.state[2][s] = v.svfState[c].bandPass;
                        f.state[3][s] = v.svfState[c].lowPass;
                    }
                    // Mono lanes' coefficients go in after the loop too, from their lanes: the
                    // controls that run below may move the voice's.
                    if (Channels == 1) return;
                    f.cutoff[s] = v.cutoffCoeff;
                    f.damping[s] = v.dampingCoeff;
                });
        }
        // The controls run now, while the voicer's shared runs hold this voice's sources. A
        // multimode filter takes their control values from the runs, steered by the chunks frame
        // by frame: the filter starts the chunks as it starts the block. A voice without controls
        // leaves its flag untouched, and its line out of the cache.
        float step;
        if (controlled) {
            float* runs = controlRuns[l];
            const auto controls = [&] {
                if (member >= 0) {
                    using Controls = void (VstSamplerVoice::*)(int32, float*);
                    const auto table = []<int32 C, int32 K, int32... R>(std::integer_sequence<int32, R...>) {
                        return std::array<Controls, kRowCounts>{&VstSamplerVoice::memberLaneControls<C, K, R>...};
                    };
                    using Rows = std::make_integer_sequence<int32, kRowCounts>;
                    // By layout (one, two or the sample's channels) and filter kind (none, state-variable,
                    // ladder, multimode).
                    static constexpr std::array<Controls, kRowCounts> kControls[3][4] = {
                        {table.template operator()<1, vsrender::kKindNone>(Rows{}),
                         table.template operator()<1, vsrender::kKindStateVariable>(Rows{}),
                         table.template operator()<1, vsrender::kKindLadder>(Rows{}),
                         table.template operator()<1, vsrender::kKindMultiMode>(Rows{})},
                        {table.template operator()<2, vsrender::kKindNone>(Rows{}),
                         table.template operator()<2, vsrender::kKindStateVariable>(Rows{}),
                         table.template operator()<2, vsrender::kKindLadder>(Rows{}),
                         table.template operator()<2, vsrender::kKindMultiMode>(Rows{})},
                        {table.template operator()<vsrender::kChannelsOfSample, vsrender::kKindNone>(Rows{}),
                         table.template operator()<vsrender::kChannelsOfSample, vsrender::kKindStateVariable>(Rows{}),
                         table.template operator()<vsrender::kChannelsOfSample, vsrender::kKindLadder>(Rows{}),
                         table.template operator()<vsrender::kChannelsOfSample, vsrender::kKindMultiMode>(Rows{})}};
                    // The columns serve almost every block: the table's frame loops are the exception.
                    const int32 layout = std::min(channels, 3) - 1;
                    if (!v.memberColumnControls(frames, runs, layout < 2 ? channels : vsrender::kChannelsOfSample,
                                                member))
                        (v.*kControls[layout][member][rows])(frames, runs);
                } else if (unfiltered) {
                    if (raw)
                        v.plainLaneControls<kRaw>(frames, runs, multi);
                    else
                        v.plainLaneControls<kVolumeRow>(frames, runs, multi);
                } else if (ladder || multiMode || multi || rows > 0) {
                    const auto byKind = [&]<int32 K>() {
                        if (rows == 0)
                            v.laneControls<K, 0>(frames, runs);
                        else if (rows == 1)
                            v.laneControls<K, 1>(frames, runs);
                        else
                            v.laneControls<K, 2>(frames, runs);
                    };
                    if (ladder)
                        byKind.template operator()<vsrender::kKindLadder>();
                    else if (multiMode)
                        byKind.template operator()<vsrender::kKindMultiMode>();
                    else
                        byKind.template operator()<vsrender::kKindStateVariable>();
                }
            };
            v.columnPlan.stepHeld = false;
            v.columnPlan.gainsHeld = false;
            controls();
            lanes[l].gainsHeld = v.columnPlan.gainsHeld;
            lanes[l].stepMoves = !v.columnPlan.stepHeld;
            // A moving step is read from the runs alone.
            lanes[l].step = v.columnPlan.stepHeld ? v.columnPlan.step : 0.0f;
            step = lanes[l].step;
            lanes[l].controls = runs;
            lanes[l].controlFrames = frames;
            anyMoves |= lanes[l].stepMoves;
            stepsFromRuns &= lanes[l].stepMoves;
        } else {
            // Read from the steps' row alone: only a controlled lane's step is read from its lane.
            step = v.blockStep();
            stepsFromRuns = false;
        }
        forChannels(
            channels, [&](int32 c) __attribute__((always_inline)) { stepStore[l * channels + c] = step; });
    };
    const bool plainGroup = !groupControlled && !anyMember;
    for (int32 l = 0; l < count; l++) {
        if (Lean || (plainGroup && group[l]->modRowCount == 0))
            voiceLane.template operator()<true>(l);
        else
            voiceLane.template operator()<false>(l);
    }
    const uint32 parts = uint32(partTaps);
    tapSet = uint32(partTaps >> 32);
    const bool lanesMix = outputsDiffer == 0 && plainSettled;
    const bool givenMix = !Lean && outputsDiffer == 0 && allControlled;
    if (!ladder && !multiMode && !unfiltered) {
        // One tap for the group picks its chunks, which read no masks; else each lane's mask.
        tap = groupTap(tapSet);
        if (tap < 0) {
            const auto masks = [&]<int32 W>() {
                for (float* row : f.taps)
                    std::memset(row, 0, W * sizeof(float));
            };
            atLaneWidth(width, masks);
            for (int32 l = 0; l < count; l++) {
                const VstSamplerVoice& v = *group[l];
                for (int32 c = 0; c < channels; c++) {
                    std::memset(&f.taps[v.heldLaneTap(c)][l * channels + c], 0xFF, sizeof(float));
                }
            }
        }
    }
    if (Channels == 1 && !ladder && !multiMode && !unfiltered) {
        svfStateIn(f, group, count);
        svfCoefficientsIn(f, lanes, count);
    }
    if (Channels == 1 && ladder) ladderStateIn(ladders, group, count);
    vr.modulationBuffers = sharedSources;
    vr.lfosAhead = nullptr;
    vr.blockParts |= parts;
    vr.blockRenders += count;
    // Every field is written here: left uninitialised, as the group's scratch. Lanes past the
    // group's read the first frames (of any channel count) of silence; the chunks read the first
    // width lanes.
    LaneReads reads;
    // Where no lane's step moves every frame steps as the block's first: one row serves them all.
    // Else laneSteps writes the moving steps into each frame's row before a chunk reads it, and the
    // others' rows take the block's steps; where every lane's step moves, those would go unread.
    startLaneWindows(
        reads, lanes, count, channels, used, width, storing, [&](int32 l, int32 s) __attribute__((always_inline)) {
            const VstSamplerVoice& v = *lanes[l].voice;
            reads.position[s] = v.readPosition;
            reads.offset[s] = v.denormalOffset;
        });
    for (int32 s = used; s < width; s++) {
        reads.position[s] = 0.0f;
        reads.offset[s] = 0.0f;
        stepStore[s] = 0.0f;
    }
    reads.step = {stepStore, anyMoves ? width : 0};
    // A chunk reads the steps of its own frames only: a block shorter than a chunk copies its
    // frames'; a copy of a fixed size stays inline.
    const int32 stepRows = std::min(frames, kLaneChunk);
    const auto copySteps = [&]<int32 W>() {
        for (int32 k = 1; k < stepRows; k++)
            std::memcpy(stepStore + k * W, stepStore, W * sizeof(float));
    };
    if (anyMoves && !stepsFromRuns) atLaneWidth(width, copySteps);
    const LaneChunk chunk =
        ladder || unfiltered || multiMode ? nullptr : laneChunkFor(width, useAvx(), lanes[0].quality, tap, channels);
    const MultiModeChunk multiModeChunk =
        multiMode ? multiModeChunkFor(width, useAvx(), lanes[0].quality, kind - kLaneMultiMode, channels) : nullptr;
    MultiModeRefresh refreshes[kLanes * kMultiModeRefreshes];
    MovedCoefficients moves[kLanes * kMultiModeRefreshes];
    const LadderChunk ladderChunk = ladder ? ladderChunkFor(width, useAvx(), lanes[0].quality, channels) : nullptr;
    const PlainChunk plainChunk =
        unfiltered || shaping ? plainChunkFor(width, useAvx(), lanes[0].quality, channels) : nullptr;
    const bool svf = !ladder && !multiMode && !unfiltered;
    const SvfGiven svfGiven = (shaping || multi) && svf ? svfGivenFor(width, tap) : nullptr;
    const LadderGiven ladderGiven = (shaping || multi) && ladder ? ladderGivenFor(width, useAvx()) : nullptr;
    const MultiModeGiven multiModeGiven =
        (shaping || multi) && multiMode ? multiModeGivenFor(width, kind - kLaneMultiMode) : nullptr;
    alignas(64) float y[kLaneChunk][kLanes];
    // A quiet chunk's mix is mixLanes' where every lane holds.
    const bool quiet = Lean && lanesMix && useAvx2() && quietLanes(lanes, count);
    for (int32 from = 0; from < frames; from += kLaneChunk) {
        const int32 n = std::min(kLaneChunk, frames - from);
        const bool quietChunk = quiet && (n & 7) == 0 && mixable(true, lanes, from, n);
        for (int32 l = 0; !quietChunk && l < count; l++) {
            laneRefreshes<ladder || unfiltered || multiMode>(lanes[l], from, n);
        }
        // The group's filter on the chunk's input in y.
        const auto filterGiven = [&] {
            if (ladder)
                ladderGiven(ladders, lanes, count, channels, n, y);
            else if (multiMode)
                multiModeGiven(multiModes, refreshes, multiModeRefreshes(lanes, count, channels, n, refreshes, moves),
                               n, y);
            else if (svf)
                svfGiven(f, lanes, count, channels, n, y);
        };
        if (multi) {
            // Each voice's frames by its own formula, then the group's filter, then each channel
            // into its bus.
            for (int32 l = 0; l < count; l++)
                multiChannelInput(lanes[l], l, channels, from, n, reads.position, y);
            if (shaping) shapeLanes(y, lanes, shaped, count, channels, n);
            // The channels past a voice's multimode filters keep their input.
            const int32 past = multiMode ? channels - filters : 0;
            float through[kLanes][kLaneChunk];
            for (int32 l = 0; l < count && past > 0; l++)
                for (int32 k = 0; k < n; k++)
                    for (int32 c = 0; c < past; c++)
                        through[l * past + c][k] = y[k][l * channels + filters + c];
            filterGiven();
            for (int32 l = 0; l < count && past > 0; l++)
                for (int32 k = 0; k < n; k++)
                    for (int32 c = 0; c < past; c++)
                        y[k][l * channels + filters + c] = through[l * past + c][k];
            for (int32 l = 0; l < count; l++) {
                lanes[l].lastOutput = y[n - 1][l * channels + channels - 1];
                fillHeldGains(lanes[l]);
                multiChannelOutput(y, lanes[l], targets[l], l, channels, from, n);
            }
            continue;
        }
        if (anyMoves) laneSteps(reads, lanes, count, channels, frames, from, n);
        if (quietChunk) {
            renderQuietChunk(chunk, f, reads, lanes, count, from, n, y, lanes[0].left, lanes[0].right);
            continue;
        }
        if (shaping) {
            plainChunk(reads, lanes, n, y);
            shapeLanes(y, lanes, shaped, count, channels, n);
            filterGiven();
        } else if (ladder)
            ladderChunk(ladders, reads, lanes, count, n, y);
        else if (multiMode)
            multiModeChunk(multiModes, reads, lanes, refreshes,
                           multiModeRefreshes(lanes, count, channels, n, refreshes, moves), n, y);
        else if (unfiltered)
            plainChunk(reads, lanes, n, y);
        else
            chunk(f, reads, lanes, count, n, y);
        if (channels == 1) {
            for (int32 l = 0; l < count; l++)
                lanes[l].lastOutput = y[n - 1][l];
        } else {
            for (int32 l = 0; l < count; l++)
                lanes[l].lastOutput = y[n - 1][l * channels + (lanes[l].member ? 0 : channels - 1)];
        }
        if (mixable(lanesMix, lanes, from, n)) {
            mixLanes(y, lanes, count, channels, from, n);
            continue;
        }
        if (mixableGiven(givenMix, lanes, from, n)) {
            mixGiven(y, lanes, count, channels, from, n);
            continue;
        }
        spreadLanes(y, lanes, count, channels, n);
        for (int32 l = 0; l < count; l++) {
            fillHeldGains(lanes[l]);
            if (!Lean && lanes[l].controlled)
                laneOutput<false, true>(lanes[l], from, n);
            else if (lanes[l].settled)
                laneOutput<true>(lanes[l], from, n);
            else
                laneOutput<false>(lanes[l], from, n);
        }
    }
    if (Channels == 1 && !ladder && !multiMode && !unfiltered) svfStateOut(f, group, count);
    if (Channels == 1 && ladder) ladderStateOut(ladders, group, count);
    // The outputs each voice of one or two channels feeds, both as one word, marked where they
    // differ from the last voice's (marking one again changes nothing).
    uint64 marked = ~uint64(0);
    // The voices' lanes' moves, before anything reads their windows again: a voice's first lane
    // tells.
    uint32 moved = 0;
    atLaneWidth(width, [&]<int32 W>() { moved = movedLanes<W>(reads); });
    if (channels == 2) moved &= 0x55555555u;
    for (; moved; moved &= moved - 1) {
        const int32 s = std::countr_zero(moved);
        if (s % channels == 0) settleLaneWindow(group[s / channels], reads, s, channels, false);
    }
    // A plain lane's amp run is bound wherever its envelope did not hold (beginPlainLane), where
    // the voicer has runs at all: a Lean lane without one held its envelope. A loop for each
    // answer keeps the test out of the voices'.
    const auto endVoices = [&]<bool RunsBound>() __attribute__((always_inline)) {
        for (int32 l = 0; l < count; l++) {
            VstSamplerVoice& v = *lanes[l].voice;
            if (multiMode) {
                for (int32 c = 0; c < channels && c < kMultiModeFilterCount; c++) {
                    const int32 s = l * channels + c;
                    MultiModeFilter::ChannelState state;
                    float* values[8] = {&state.s0, &state.s1, &state.s2, &state.s3,
                                        &state.s4, &state.s5, &state.s6, &state.s7};
                    for (int32 i = 0; i < 8; i++)
                        *values[i] = multiModes.state[i][s];
                    v.multiModeFilters[multi ? c : 0].setState(multi ? 0 : c, state);
                }
            } else if (ladder && Channels != 1) {
                forChannels(
                    channels, [&](int32 c) __attribute__((always_inline)) {
                        const int32 s = l * channels + c;
                        using L = LadderFilter;
                        v.lp24State[c].prevIn1 = ladders.state[L::kPrevIn1][s];
                        v.lp24State[c].prevIn2 = ladders.state[L::kPrevIn2][s];
                        v.lp24State[c].prevIn3 = ladders.state[L::kPrevIn3][s];
                        v.lp24State[c].prevIn4 = ladders.state[L::kPrevIn4][s];
                        v.lp24State[c].input = ladders.state[L::kInput][s];
                        v.lp24State[c].stage1 = ladders.state[L::kStage1][s];
                        v.lp24State[c].stage2 = ladders.state[L::kStage2][s];
                        v.lp24State[c].stage3 = ladders.state[L::kStage3][s];
                        v.lp24State[c].stage4 = ladders.state[L::kStage4][s];
                        v.lp24State[c].feedback = ladders.state[L::kFeedback][s];
                    });
            } else if (!unfiltered && Channels != 1) {
                forChannels(
                    channels, [&](int32 c) __attribute__((always_inline)) {
                        svfChannelOut(v.svfState[c], f, l * channels + c);
                    });
            }
            // Read before endLane's stores to the voice, which might be the lane's to the compiler.
            const bool envelopeRan = !RunsBound || lanes[l].ampRun != nullptr;
            const double peak = lanes[l].peak;
            endLane<Lean>(lanes[l], frames, reads.position[l * channels]);
            v.amplitude = peak;
            v.endOfLaneBlock(envelopeRan);
            if (channels < 3) {
                uint64 feeds;
                std::memcpy(&feeds, v.outputIndex, sizeof feeds);
                if (feeds != marked) {
                    marked = feeds;
                    vr.markOutputUsed(v.outputIndex[0]);
                    vr.markOutputUsed(v.outputIndex[1]);
                }
                v.endLaneRender(frames);
            } else {
                v.endRenderOf(frames, channels);
            }
        }
    };
    if (Lean && ampRuns[0])
        endVoices.template operator()<Lean>();
    else
        endVoices.template operator()<false>();
    inProcess.store(false, std::memory_order_release);
    _mm_setcsr(csr);
}

VstSamplerVoice::PlainLaneGroup VstSamplerVoice::leanLaneGroup() {
    return &renderPlainLaneGroup<kLaneStateVariable, 1, true>;
}

namespace {
// renderKeptLanes's test mode and its counts.
std::atomic<bool> keptLanesChecked{false};
std::atomic<int64> keptLanesTakenCount{0};
std::atomic<int64> keptLanesDifferingCount{0};

// The differences of a taken record from what a block that does not take it works out.
int64 keptLanesDiffer(const LaneFilter& f, const LaneReads& reads, VstSamplerVoice* const* group, SvfLane* lanes,
                      int32 count, int32 width, bool windows, uint32 parts, int32 tap, LaneChunk chunk,
                      const VstSamplerVoice::KeptLanes& kept) {
    const auto bits = [](float x) { return std::bit_cast<uint32>(x); };
    int64 differ = 0;
    // The filter state is the record's alone, which its voices point to; past them it is zero.
    for (int32 k = 0; k < 4; k++)
        for (int32 s = count; s < width; s++)
            differ += bits(f.state[k][s]) != 0;
    differ += !kept.deferred || kept.count != count;
    for (int32 l = 0; l < count; l++)
        differ += (kept.voices[l] != group[l]) + (group[l]->keptIn != &kept);
    uint32 p = 0;
    const int32 t = keptPartsAndTap(group, count, p);
    for (int32 l = 0; l < count; l++) {
        differ += bits(reads.position[l]) != bits(group[l]->readPosition);
        // The offset turns in the record alone: the voice's stands from the block that made it.
        differ += (bits(reads.offset[l]) ^ bits(group[l]->denormalOffset)) != (kept.turned ? 0x80000000u : 0u);
        uint64 feeds;
        std::memcpy(&feeds, group[l]->outputIndex, sizeof feeds);
        differ += kept.feedsAlike && feeds != kept.feeds;
        // The group's end writes back no envelope levels.
        differ += (lanes[l].ampRun != nullptr) + (lanes[l].filterRun != nullptr);
    }
    for (int32 l = 0; l < count; l++)
        differ += (bits(f.cutoff[l]) != bits(lanes[l].cutoff)) + (bits(f.damping[l]) != bits(lanes[l].damping));
    for (int32 s = count; s < width; s++)
        differ += (bits(reads.position[s]) | bits(reads.offset[s]) | bits(f.cutoff[s]) | bits(f.damping[s])) != 0;
    differ += (p != parts) + (t != tap) + (laneChunkFor(width, useAvx(), lanes[0].quality, t, 1) != chunk);
    if (!windows) return differ;
    LaneReads r;
    startLaneWindows(r, lanes, count, 1, count, width, reads.storing, [](int32, int32) {});
    differ += (r.stored != reads.stored) + (r.converted != reads.converted) + (r.used != reads.used);
    // Past the voices each instance of startLaneWindows reads silence of its own.
    for (int32 s = 0; s < width; s++) {
        if (s < count) differ += (r.window[s] != reads.window[s]) + (r.window16[s] != reads.window16[s]);
        differ += (bits(r.length[s]) != bits(reads.length[s])) + (bits(r.limit[s]) != bits(reads.limit[s]));
    }
    return differ;
}
} // namespace

void VstSamplerVoice::checkKeptLanes(bool on) {
    keptLanesChecked.store(on, std::memory_order_relaxed);
}

int64 VstSamplerVoice::keptLanesTaken() {
    return keptLanesTakenCount.load(std::memory_order_relaxed);
}

int64 VstSamplerVoice::keptLanesDiffering() {
    return keptLanesDifferingCount.load(std::memory_order_relaxed);
}

void VstSamplerVoice::flushKeptLanes(KeptLanes& kept) {
    kept.made = false;
    if (!kept.deferred) return;
    kept.deferred = false;
    constexpr float kUnity[2] = {1.0f, 1.0f};
    for (int32 l = 0; l < kept.count; l++) {
        VstSamplerVoice& v = *kept.voices[l];
        // A voice started or flushed since holds its own.
        if (v.keptIn != &kept) continue;
        v.keptIn = nullptr;
        // A kept lane's gains: its targets at its held envelope, the voice's kept values since.
        const float envelope = v.modValues[kSlotDcaEnvelope];
        v.gainLeftNow = v.plainKept.targetLeft * envelope;
        v.gainRightNow = v.plainKept.targetRight * envelope;
        // volumeProduct is left as it was: each of its readers works it out first.
        std::memcpy(&v.modValues[kSlotVolume], kUnity, sizeof kUnity);
        v.modValues[kSlotOutput] = kept.outputs[l];
        v.denormalOffset = kept.reads.offset[l];
        svfChannelOut(v.svfState[0], kept.f, l);
    }
}

void VstSamplerVoice::renderKeptLanes(VstSamplerVoice* const* group, int32 count, float** outputs, int32 frames,
                                      float* const* ampRuns, float* const* filterRuns, float* const* controlRuns,
                                      KeptLanes& kept) {
    VstSamplerVoices& vr = *group[0]->voices;
    const int32 quality = vr.resamplingQuality;
    const int32 width = count > 16 ? 32 : count > 8 ? 16 : count > 4 ? 8 : 4;
    // The test mode, read once for the block.
    const bool checking = keptLanesChecked.load(std::memory_order_relaxed);
    // In process and marked from here to the end, as renderLaneGroup's voices.
    std::atomic<bool>& inProcess = vr.lanesInProcess;
    inProcess.store(true, std::memory_order_relaxed);
    const uint32 csr = _mm_getcsr();
    _mm_setcsr(csr | kFlushDenormals);
    // The frame's fields, the runs' and the feedback stand in the rows while their quality and
    // overlap do, which the quality and the interpolation give: each group's lanes write only the
    // voices' values over them.
    SvfLane* const lanes = vr.keptLaneRows.get();
    const uint64 frameKey = uint64(uint32(quality)) | uint64(uint32(vr.interpolationMode)) << 32;
    if (vr.keptRowsFrame != frameKey) [[unlikely]] {
        const int32 overlap = vsrender::windowOverlap(vr.interpolationMode, quality);
        for (int32 s = 0; s < kLanes; s++) {
            SvfLane& l = lanes[s];
            makeKeptFrame(l, 1, quality, overlap);
            l.ampRun = nullptr;
            l.envelopeRun = &l.heldEnvelope;
            l.feedback = 0.0f;
        }
        vr.keptRowsFrame = frameKey;
    }
    // The block renders in the record's rows: what the last block left there stands where it is
    // taken, and the block leaves them for the next.
    LaneFilter& f = kept.f;
    LaneReads& reads = kept.reads;
    reads.voices = group;
    const uint32 settings = laneSettingsNow();
    const bool taking = kept.made && kept.quality == quality && kept.settings == settings;
    // A block that makes the record again reads the voices, which take what it kept first.
    if (!taking) flushKeptLanes(kept);
    // Rows past the group's lanes read zero, which a record of another group may not hold.
    if (!taking && count < width) {
        atLaneWidth(width, [&]<int32 W>() {
            for (float* row : f.state)
                std::memset(row, 0, W * sizeof(float));
            for (float* row : {f.cutoff, f.damping})
                std::memset(row, 0, W * sizeof(float));
        });
    }
    alignas(64) float stepStore[kLanes];
    // Read once for the group, as renderLaneGroup reads it.
    const uint64 edits = VstSampleParameters::editGeneration();
    bool storing = true;
    const AFileStream* asked = nullptr;
    uintptr_t outputsDiffer = 0;
    const auto address = [](const float* p) { return reinterpret_cast<uintptr_t>(p); };
    // The lanes whose level stretch holds for the block (prepareSpecialBlock's second test): their
    // envelopes move after the loop, where no lane can send the group to the lean group any more,
    // which would move them again. The kept walk renders blocks of frames with the voicer's runs
    // bound, which that test asks besides.
    uint32 stretches = 0;
    // The tests each kept lane takes at every block; a lane that fails one leaves the whole group
    // to the lean group, which has read nothing of it yet. Where the last block found every lane
    // feeding one pair of the outputs and none sending, that pair stands for them all: what a voice
    // feeds is set at its note's start, which makes the record again.
    const bool direct = taking && kept.feedsAlike && kept.direct;
    float* left = nullptr;
    float* right = nullptr;
    if (direct) {
        int32 pair[2];
        std::memcpy(pair, &kept.feeds, sizeof pair);
        left = outputs[pair[0]];
        right = outputs[pair[1]];
    }
    // Whether the lanes' filter envelope levels are those the last block's quiet test took.
    uint32 dcfMoved = 0;
    const auto takeLanes = [&]<bool Direct>() __attribute__((always_inline)) {
        for (int32 l = 0; l < count; l++) {
            VstSamplerVoice& v = *group[l];
            bool holds = v.plainBlockHolds(edits);
            if (!holds) [[unlikely]] {
                holds = v.stretchBlockHolds(edits) && v.ampEnvelope->levelHolds(frames);
                if (holds) stretches |= uint32(1) << l;
            }
            if constexpr (Direct) {
                if (!holds || !takeKeptLane(lanes[l], v, left, right)) [[unlikely]]
                    return false;
            } else {
                float** target = v.laneOutputs(outputs);
                if (!holds || !takeKeptLane(lanes[l], v, target[v.outputIndex[0]], target[v.outputIndex[1]]))
                    [[unlikely]]
                    return false;
                outputsDiffer |= (address(lanes[l].left) ^ address(lanes[0].left)) |
                                 (address(lanes[l].right) ^ address(lanes[0].right));
            }
            dcfMoved |= std::bit_cast<uint32>(lanes[l].heldDcf) ^ std::bit_cast<uint32>(kept.dcf[l]);
            storing = v.storesWith(storing, asked);
            stepStore[l] = v.blockStep();
        }
        return true;
    };
    // A quiet record's block of whole eights into one pair (mixable over the block) renders from
    // its rows where its lanes take their tests and their filter envelope levels hold: the lanes'
    // records hold nothing of the group, whose refills read the voices from the reads. A lane that
    // fails leaves the block to the lanes' records, which take the tests again.
    bool fromRows = direct && kept.rowsMade && kept.quiet && (frames & 7) == 0 && useAvx2() &&
                    (left == right || left + frames <= right || right + frames <= left);
    if (fromRows) {
        // The loop calls nothing and branches on nothing, so that its values stay in registers:
        // what moved is gathered over the lanes, and the rare lanes whose plain test fails or
        // whose step needs the look-up take those after it.
        uint64 unheld = 0, moved = 0;
        bool stepsHeld = true;
        for (int32 l = 0; l < count; l++) {
            VstSamplerVoice& v = *group[l];
            unheld |= (v.blockEdits ^ edits) | (v.sustainKey ^ edits);
            moved |= keptControlsMoved(v) |
                     (std::bit_cast<uint32>(v.modValues[kSlotDcfEnvelope]) ^ std::bit_cast<uint32>(kept.dcf[l]));
            storing = v.storesWith(storing, asked);
            stepsHeld &= v.heldBlockStep(stepStore[l]);
        }
        fromRows = moved == 0;
        for (int32 l = 0; fromRows && unheld != 0 && l < count; l++) {
            VstSamplerVoice& v = *group[l];
            if (v.plainBlockHolds(edits)) continue;
            fromRows = v.stretchBlockHolds(edits) && v.ampEnvelope->levelHolds(frames);
            stretches |= uint32(1) << l;
        }
        for (int32 l = 0; fromRows && !stepsHeld && l < count; l++)
            stepStore[l] = group[l]->blockStep();
        if (!fromRows) [[unlikely]] {
            // The lanes' block asks these again.
            stretches = 0;
            storing = true;
            asked = nullptr;
        } else if (checking) [[unlikely]] {
            // The lanes' records as the lanes' block would give them, for the checks.
            for (int32 l = 0; l < count; l++)
                keptLaneValues(lanes[l], *group[l], left, right);
        }
    }
    if (!fromRows && !(direct ? takeLanes.template operator()<true>() : takeLanes.template operator()<false>()))
        [[unlikely]] {
        flushKeptLanes(kept);
        renderPlainLaneGroup<kLaneStateVariable, 1, true>(group, count, kLaneStateVariable, 1, outputs, frames, ampRuns,
                                                          filterRuns, controlRuns);
        _mm_setcsr(csr);
        return;
    }
    // As prepareSpecialBlock takes a stretch's level: its lane takes it in place of the last one.
    for (; stretches; stretches &= stretches - 1) {
        const int32 l = std::countr_zero(stretches);
        VstSamplerVoice& v = *group[l];
        v.ampEnvelopeRun = ampRuns[l];
        v.filterEnvelopeRun = filterRuns[l];
        const float level = v.ampEnvelope->takeHeldLevel(frames);
        v.modValues[kSlotDcaEnvelope] = level;
        lanes[l].heldEnvelope = level;
        // The lane's gains as a quiet chunk makes them: its kept targets at the level.
        kept.rows.gainLeft[l] = v.plainKept.targetLeft * level;
        kept.rows.gainRight[l] = v.plainKept.targetRight * level;
    }
    vr.lfosAhead = nullptr;
    vr.amountsZone = nullptr;
    uint32 parts = 0;
    int32 tap = -1;
    LaneChunk chunk = nullptr;
    if (taking) {
        parts = kept.parts;
        tap = kept.tap;
        chunk = reinterpret_cast<LaneChunk>(kept.chunk);
    } else {
        tap = keptPartsAndTap(group, count, parts);
        chunk = laneChunkFor(width, useAvx(), quality, tap, 1);
        svfStateIn(f, group, count);
        // A taken record's coefficients are those its lanes' refreshes left, which their voices
        // took (endLane).
        for (int32 l = 0; l < count; l++) {
            f.cutoff[l] = lanes[l].cutoff;
            f.damping[l] = lanes[l].damping;
        }
    }
    if (tap < 0) {
        atLaneWidth(width, [&]<int32 W>() {
            for (float* row : f.taps)
                std::memset(row, 0, W * sizeof(float));
        });
        for (int32 l = 0; l < count; l++)
            std::memset(&f.taps[group[l]->heldLaneTap(0)][l], 0xFF, sizeof(float));
    }
    vr.blockParts |= parts;
    vr.blockRenders += count;
    for (int32 s = count; s < width; s++)
        stepStore[s] = 0.0f;
    // The windows the last block left where no hold began since: after the fence that orders the
    // group's mark before the look at the holds, as startLaneWindows looks.
    bool windowsTaken = taking && kept.windowsHeld && storing;
    if (windowsTaken) {
        plat::lightFence();
        windowsTaken = AFileStream::holdsBegun() == kept.holds;
    }
    // The windows stand for the next block where every voice took the count of holds read before
    // them (a hold begun meanwhile leaves them to be read again).
    bool windowsKept = windowsTaken;
    if (windowsTaken) {
        // No lane has moved on from its window yet.
        for (int32 s = 0; s < width; s += 4)
            _mm_store_ps(reads.shift + s, _mm_setzero_ps());
    } else {
        // The windows are the voices' again, which the lanes' records give (a block from the rows
        // left them without).
        for (int32 l = 0; fromRows && l < count; l++)
            lanes[l].voice = group[l];
        const uint32 holds = AFileStream::holdsBegun();
        startLaneWindows(
            reads, lanes, count, 1, count, width, storing, [&](int32 l, int32 s) __attribute__((always_inline)) {
                const VstSamplerVoice& v = *lanes[l].voice;
                reads.position[s] = v.readPosition;
                // A taken record's offsets are its own (flushKeptLanes).
                if (!taking) reads.offset[s] = v.denormalOffset;
            });
        for (int32 s = count; s < width; s++) {
            reads.position[s] = 0.0f;
            reads.offset[s] = 0.0f;
        }
        windowsKept = storing;
        for (int32 l = 0; l < count; l++)
            windowsKept &= group[l]->storedHolds == holds;
        kept.holds = holds;
    }
    if (checking) [[unlikely]] {
        // The rows' kept fields at every block, as beginKeptLane would write them.
        SvfLane frame;
        makeKeptFrame(frame, 1, quality, vsrender::windowOverlap(vr.interpolationMode, quality));
        int64 differ = 0;
        for (int32 l = 0; l < count; l++)
            differ += !holdsKeptFrame(lanes[l], frame);
        if (taking) {
            keptLanesTakenCount.fetch_add(1, std::memory_order_relaxed);
            differ += keptLanesDiffer(f, reads, group, lanes, count, width, windowsTaken, parts, tap, chunk, kept);
        }
        keptLanesDifferingCount.fetch_add(differ, std::memory_order_relaxed);
    }
    reads.step = {stepStore, 0};
    const bool lanesMix = outputsDiffer == 0;
    alignas(64) float y[kLaneChunk][kLanes];
    // renderLaneGroup's lean chunks: every lane plain, settled and held. A taken record's lanes keep
    // their controls and coefficients (a quiet chunk refreshes none), so where the last block found
    // them quiet, they are again while their filter envelope levels hold.
    bool quiet = fromRows || (lanesMix && useAvx2());
    if (quiet && !(taking && kept.quiet && dcfMoved == 0)) {
        quiet = quietLanes(lanes, count);
        for (int32 l = 0; l < count; l++)
            kept.dcf[l] = lanes[l].heldDcf;
    } else if (quiet && checking) [[unlikely]] {
        keptLanesDifferingCount.fetch_add(!quietLanes(lanes, count), std::memory_order_relaxed);
    }
    if (direct && checking) [[unlikely]] {
        // The pair stands for every lane's own outputs.
        int64 differ = 0;
        for (int32 l = 0; l < count; l++) {
            VstSamplerVoice& v = *group[l];
            float** target = v.laneOutputs(outputs);
            differ += (lanes[l].left != target[v.outputIndex[0]]) + (lanes[l].right != target[v.outputIndex[1]]);
        }
        keptLanesDifferingCount.fetch_add(differ, std::memory_order_relaxed);
    }
    // Whether every chunk was quiet, so that the lanes leave the rows their gains and counters.
    bool chunksQuiet = true;
    for (int32 from = 0; fromRows && from < frames; from += kLaneChunk)
        renderQuietChunk<true>(chunk, f, reads, lanes, count, from, std::min(kLaneChunk, frames - from), y, left, right,
                               &kept.rows);
    for (int32 from = 0; !fromRows && from < frames; from += kLaneChunk) {
        const int32 n = std::min(kLaneChunk, frames - from);
        const bool quietChunk = quiet && (n & 7) == 0 && mixable(true, lanes, from, n);
        chunksQuiet &= quietChunk;
        if (quietChunk) {
            renderQuietChunk<true>(chunk, f, reads, lanes, count, from, n, y, lanes[0].left, lanes[0].right);
            continue;
        }
        for (int32 l = 0; l < count; l++)
            laneRefreshes<false>(lanes[l], from, n);
        // The lanes' last outputs are the record's, from the last chunk's last row.
        chunk(f, reads, lanes, count, n, y);
        if (mixable(lanesMix, lanes, from, n)) {
            mixLanes(y, lanes, count, 1, from, n);
            continue;
        }
        spreadLanes(y, lanes, count, 1, n);
        for (int32 l = 0; l < count; l++) {
            fillHeldGains(lanes[l]);
            laneOutput<true>(lanes[l], from, n);
        }
    }
    // The filter state stays in f; each lane's last output is the last chunk's last row.
    const int32 last = frames - 1 - (frames - 1) / kLaneChunk * kLaneChunk;
    atLaneWidth(width, [&]<int32 W>() { std::memcpy(kept.outputs, y[last], W * sizeof(float)); });
    uint32 moved = 0;
    atLaneWidth(width, [&]<int32 W>() { moved = movedLanes<W>(reads); });
    // The lanes refilled to their voices' windows; a lane that moved on takes its voice's again,
    // as startLaneWindows would.
    for (; moved; moved &= moved - 1) {
        const int32 s = std::countr_zero(moved);
        VstSamplerVoice* voice = group[s];
        settleLaneWindow(voice, reads, s, 1, false);
        reads.window[s] = voice->windowFront;
        reads.window16[s] = voice->window16;
        reads.limit[s] = float(voice->windowAhead + 1) * windowLength;
    }
    if (checking) [[unlikely]] {
        // The slews endLane leaves where they are, and the gains flushKeptLanes works out.
        const auto bits = [](float x) { return std::bit_cast<uint32>(x); };
        int64 differ = 0;
        for (int32 l = 0; l < count; l++) {
            const VstSamplerVoice& v = *group[l];
            const float envelope = v.modValues[kSlotDcaEnvelope];
            // A block from the rows leaves the gains there.
            const float gainLeft = fromRows ? kept.rows.gainLeft[l] : lanes[l].gainLeft;
            const float gainRight = fromRows ? kept.rows.gainRight[l] : lanes[l].gainRight;
            differ += std::memcmp(&lanes[l].slewLeft, &v.modValues[kSlotGainLeft], 2 * sizeof(float)) != 0;
            differ += (bits(gainLeft) != bits(v.plainKept.targetLeft * envelope)) +
                      (bits(gainRight) != bits(v.plainKept.targetRight * envelope));
        }
        keptLanesDifferingCount.fetch_add(differ, std::memory_order_relaxed);
    }
    // renderLaneGroup's end of a lean group whose lanes all held their envelopes (beginKeptLane's
    // lanes read no runs). The outputs a voice feeds are set at its note's start, which makes the
    // record again: where the last block found one pair for every voice, it is marked once.
    const bool marksKept = taking && kept.feedsAlike;
    if (marksKept) {
        int32 pair[2];
        std::memcpy(pair, &kept.feeds, sizeof pair);
        vr.markOutputUsed(pair[0]);
        vr.markOutputUsed(pair[1]);
    }
    uint64 marked = ~uint64(0);
    int32 pairs = 0;
    uintptr_t sending = 0;
    const auto endLanes = [&]<bool EnvelopeRan, bool MarksKept, bool Rows = false>() __attribute__((always_inline)) {
        for (int32 l = 0; l < count; l++) {
            // The lane's voice, group[l], read once. endLane of a kept lane, which reads no envelope
            // runs and whose slews, settled, are its voice's gain slots bit for bit. The rate to
            // counter back as beginKeptLane's layout has them: the next block takes them from the
            // voice, as cheaply as it would from the record. A block from the rows refreshed no
            // coefficient: its counters and peaks are the rows'.
            VstSamplerVoice& v = *group[l];
            if constexpr (Rows) {
                v.controlCounter = kept.rows.counter[l];
                v.amplitude = kept.rows.peak[l];
            } else {
                std::memcpy(&v.gainSlewRate, &lanes[l].rate, 16);
                v.amplitude = lanes[l].peak;
            }
            v.readPosition = reads.position[l];
            v.endOfLaneBlock(EnvelopeRan);
            if constexpr (!MarksKept) {
                uint64 feeds;
                std::memcpy(&feeds, v.outputIndex, sizeof feeds);
                if (feeds != marked) {
                    marked = feeds;
                    pairs++;
                    vr.markOutputUsed(v.outputIndex[0]);
                    vr.markOutputUsed(v.outputIndex[1]);
                }
                sending |= address(v.sendBus[0]);
            }
            // endLaneRender's count; the offset turns in the record alone.
            v.renderedFrames += frames;
        }
    };
    if (fromRows) {
        // Taken into one pair: marked once.
        if (ampRuns[0] == nullptr)
            endLanes.template operator()<true, true, true>();
        else
            endLanes.template operator()<false, true, true>();
    } else if (ampRuns[0] == nullptr) {
        if (marksKept)
            endLanes.template operator()<true, true>();
        else
            endLanes.template operator()<true, false>();
    } else if (marksKept) {
        endLanes.template operator()<false, true>();
    } else {
        endLanes.template operator()<false, false>();
    }
    if (!marksKept) {
        kept.feeds = marked;
        kept.feedsAlike = pairs == 1;
        kept.direct = sending == 0;
    }
    // The lanes' offsets turned as endLaneRender turns a voice's; past the lanes they stay zero.
    // A group mostly fills its width, where every row turns.
    const __m128 sign = _mm_set1_ps(-0.0f);
    atLaneWidth(width, [&]<int32 W>() {
        if (count == W) {
            for (int32 s = 0; s < W; s += 4)
                _mm_store_ps(reads.offset + s, _mm_xor_ps(_mm_load_ps(reads.offset + s), sign));
            return;
        }
        const __m128 lanesTo = _mm_set1_ps(float(count));
        for (int32 s = 0; s < W; s += 4) {
            const __m128 turn = _mm_and_ps(sign, _mm_cmplt_ps(_mm_load_ps(kLaneNumbers + s), lanesTo));
            _mm_store_ps(reads.offset + s, _mm_xor_ps(_mm_load_ps(reads.offset + s), turn));
        }
    });
    // The voices a block that made the record ended point to it from then on.
    if (!taking) {
        for (int32 l = 0; l < count; l++) {
            kept.voices[l] = group[l];
            group[l]->keptIn = &kept;
        }
        kept.count = count;
    }
    kept.deferred = true;
    kept.turned = !(taking && kept.turned);
    // A taken record holds its parts, tap, chunk, quality and settings already.
    if (!taking) {
        kept.parts = parts;
        kept.tap = tap;
        kept.chunk = reinterpret_cast<void (*)()>(chunk);
        kept.quality = quality;
        kept.settings = settings;
    }
    // A block whose every chunk was quiet leaves its lanes' gains and counters for the rows.
    if (!fromRows) {
        kept.rowsMade = quiet && chunksQuiet;
        for (int32 l = 0; kept.rowsMade && l < count; l++) {
            kept.rows.gainLeft[l] = lanes[l].gainLeft;
            kept.rows.gainRight[l] = lanes[l].gainRight;
            kept.rows.counter[l] = lanes[l].counter;
        }
    }
    kept.windowsHeld = windowsKept;
    kept.quiet = quiet;
    kept.made = true;
    inProcess.store(false, std::memory_order_release);
    _mm_setcsr(csr);
}

VstSamplerVoice::RenderRoutine VstSamplerVoice::chooseRenderRoutine(int32 channels) {
    const VstSample& z = *zone;
    // "Raw gains": the slew starts at its target.
    const auto rawGains = [this] {
        baseGains();
        modValues[kSlotGainLeft] = baseGainLeft;
        modValues[kSlotGainRight] = baseGainRight;
        // The voicer may still set levelFactor after the start.
        gainsStale = true;
        blockEdits = 0;
    };
    const bool sends = (modFlags & VstSample::kFeatureAuxSends) != 0;
    if (voiceFlags & flagRawPlay) {
        rawGains();
        return z.isOneShot() && sends ? &VstSamplerVoice::renderRawSends : &VstSamplerVoice::renderRaw;
    }
    constexpr uint32 kFewRowsExcluded =
        VstSample::kFeatureLfo2 | VstSample::kFeatureNoise | VstSample::kFeatureShaper | VstSample::kFeatureGlide;
    if (modRowCount <= 2 && (modFlags & VstSample::kFeatureFilter) && !(modFlags & kFewRowsExcluded)) {
        if (z.filterVendor == 1) return &VstSamplerVoice::renderFewRowsMultiMode;
        if (z.isFilter24dB()) return &VstSamplerVoice::renderFewRows24dB;
        return sends ? &VstSamplerVoice::renderFewRowsSvfSends : &VstSamplerVoice::renderFewRowsSvf;
    }
    constexpr uint32 kVolumeRowExcluded =
        kFewRowsExcluded | VstSample::kFeatureLfo1 | VstSample::kFeatureFilter | VstSample::kFeatureStepEnvelope;
    const int32 destination = z.activeDestinations[0];
    if (modRowCount == 1 &&
        (destination == VstSampleParameters::kDestinationVolume ||
         destination == VstSampleParameters::kDestinationVolume2) &&
        !(voiceFlags & flagFilterEnvelope) && !(modFlags & kVolumeRowExcluded)) {
        rawGains();
        ampEnvelope->trigger(0);
        sustainKey = 0;
        return sends ? &VstSamplerVoice::renderVolumeRowSends : &VstSamplerVoice::renderVolumeRow;
    }
    const int32 layout = channels == 1 ? 0 : channels == 2 ? 1 : 2;
    const int32 kind = !(voiceFlags & flagFilterOn)         ? vsrender::kKindNone
                       : (voiceFlags & flagMultiModeFilter) ? vsrender::kKindMultiMode
                       : (voiceFlags & flagFilter24dB)      ? vsrender::kKindLadder
                                                            : vsrender::kKindStateVariable;
    return renderTable[(layout * 4 + kind) * kRowCounts + modRowCount];
}
