#pragma once

// The one member template of the render-routine family: every (channel layout, filter kind, row
// count) triple is its own routine, rows unrolled at compile time, no per-sample test of the
// filter kind. Only the render units include this header; each instantiates its share of the
// table.

#include "sampler/dsp/MPEProcessor.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/engine/VsRateTables.h"
#include "sampler/engine/VstSamplerVoice.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/AFileStream.h"
#include "sampler/model/VstSample.h"
#include "sampler/plugin/VstSampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include <xmmintrin.h>

namespace vsrender {

// Filter kinds of a member.
enum : int32 { kKindNone = 0, kKindStateVariable = 1, kKindLadder = 2, kKindMultiMode = 3 };

// The channel layout of the members that play the sample's own channel count, each channel into a
// bus of its own at the left gain.
inline constexpr int32 kChannelsOfSample = 0;

// Frames a formula reads past frame i: linear one, four-point three, the rest three-point two.
inline int32 lookAhead(int32 quality) {
    return quality == 0 ? 1 : quality == 2 ? 3 : 2;
}

// The window keeps at least the frames the interpolation reads ahead, so a window without overlap
// frames (interpolation mode 0 or below) never reads frames that were not streamed.
inline int32 windowOverlap(int32 interpolationMode, int32 quality) {
    return std::clamp(std::max(interpolationMode, lookAhead(quality)), 0, 3);
}

// A playback step of a window or more per sample would carry the read position past the one
// refill a sample gets.
inline float limitStep(float step) {
    return step < 127.0f ? step : 127.0f;
}

// A slot's value read on its own: the compiler would otherwise read neighbouring slots in one
// wide load, which waits until the rows' separate narrow stores to them have left the store buffer.
[[gnu::always_inline]] inline float slotValue(const float& slot) {
    float v = slot;
    asm("" : "+x"(v));
    return v;
}

// Gain slew limiter: moves gain towards the smoothed value s by at most 0.1 per sample.
inline float slewGain(float gain, float& s, float rate) {
    if (gain == s) return gain;
    if (gain > s + rate) {
        const float d = gain - s;
        gain = double(d) > 1.2857 ? float(double(s) + 0.1) : float(double(s) + double(d) * ((4.5 - 3.5 * d) * rate));
    } else if (gain < s - rate) {
        const float d = s - gain;
        gain = double(d) > 1.2857 ? float(double(s) - 0.1) : float(double(s) - double(d) * ((4.5 - 3.5 * d) * rate));
    }
    s = gain;
    return gain;
}

// One sample of the state-variable filter into its four taps.
inline void svfStep(float x, float damping, float cutoff, float& notch, float& highPass, float& bandPass,
                    float& lowPass) {
    notch = x - bandPass;
    highPass = notch * damping - lowPass;
    bandPass = highPass * cutoff + bandPass;
    lowPass = bandPass * cutoff + lowPass;
}

// Shaper table index of v; a value too large for an index, infinite or no number reads entry 0.
inline int32 shaperIndex(float v) {
    const float q = float((double(v) + 1.0) * 2046.0 + 1.0);
    return q > -2.0e9f && q < 2.0e9f ? int32(q) & 0xfff : 0;
}

// Interpolation weights of one sample, shared by the channels of a frame.
struct Weights {
    float x, a, b, c, e, g;
};

inline Weights weightsOf(float x) {
    Weights w{};
    w.x = x;
    w.a = (x - 1.0f) * 0.5f;
    w.b = x - 2.0f;
    w.c = x - 3.0f;
    w.e = float(double(w.a * w.b) * (1.0 / 3.0));
    w.g = x * w.c;
    return w;
}

// One channel of a frame at a stride; mono members sum the four-point terms in double precision,
// the stereo layout in single precision. A loop over any channel count gives its stride. The
// multichannel layout passes its offset, which joins the double sum before the one rounding;
// the other layouts add theirs to the rounded value.
template <int32 Stride, bool DoubleSum>
inline float interpolate(const float* s, int32 quality, const Weights& w, int32 stride = Stride, float offset = 0.0f) {
    const float s0 = s[0], s1 = s[stride];
    if (quality == 0) return s0 + (s1 - s0) * w.x + offset;
    const float s2 = s[2 * stride];
    if (quality == 2) {
        const float s3 = s[3 * stride];
        if constexpr (DoubleSum)
            return float(double(w.g * w.b) * 0.5 * s1 - double(w.e * w.c * s0) - double(w.g * w.a * s2) +
                         double(w.e * w.x * s3) + double(offset));
        else
            return w.g * w.b * 0.5f * s1 - w.e * w.c * s0 - w.g * w.a * s2 + w.e * w.x * s3 + offset;
    }
    return w.b * w.a * s0 + (w.a * s2 - w.b * s1) * w.x + offset;
}

// The render loop's multimode filters for one block: runs of the first N filters, which keep
// their states and coefficients in registers; they go back to the filters when the runs end.
template <class Run, int32 N> struct FilterRuns {
    explicit FilterRuns(MultiModeFilter* filters) : FilterRuns(filters, std::make_integer_sequence<int32, N>{}) {}
    template <int32... I>
    FilterRuns(MultiModeFilter* filters, std::integer_sequence<int32, I...>) : run{Run(filters[I])...} {}
    Run run[N];
};

// The stand-in for members without a multimode filter.
struct NoFilterRuns {
    explicit NoFilterRuns(MultiModeFilter*) {}
};

// A render loop's runs of the multimode filters: one stereo run for two channels, one mono run for
// one, one per filter for the multichannel layout; none for the other kinds.
template <int32 Kind, int32 Channels, bool Multi>
using MultiModeRuns = std::conditional_t<
    Kind == kKindMultiMode,
    FilterRuns<std::conditional_t<Channels == 2, MultiModeFilter::StereoSampleRun, MultiModeFilter::SampleRun>,
               Multi ? VstSamplerVoice::kMultiModeFilterCount : 1>,
    NoFilterRuns>;

// The ladder's state and coefficients of one or two channels for a block: held in locals, out of
// reach of the rows' destination pointers, so the cascade stays in registers; the arithmetic is
// the voice's ladderSample, step for step.
template <int32 Channels> struct LadderRun {
    float pole, inputGain, feedbackGain;
    float prevIn1[Channels], prevIn2[Channels], prevIn3[Channels], prevIn4[Channels];
    float input[Channels], stage1[Channels], stage2[Channels], stage3[Channels], stage4[Channels];
    float feedback[Channels];

    [[gnu::always_inline]] float sample(int32 ch, float x) {
        const float a = pole;
        const double g = double(inputGain);
        const auto stage = [a, g](float& out, float& prevIn, float in) {
            out = float(double(a * out) + g * (double(in) + 0.3 * double(prevIn)));
            prevIn = in;
            return out;
        };
        const float in = x - feedbackGain * feedback[ch];
        input[ch] = in;
        const float s1 = stage(stage1[ch], prevIn1[ch], in);
        const float s2 = stage(stage2[ch], prevIn2[ch], s1);
        const float s3 = stage(stage3[ch], prevIn3[ch], s2);
        feedback[ch] = stage4[ch];
        const float y = stage(stage4[ch], prevIn4[ch], s3);
        feedback[ch] = feedback[ch] > 1.0f ? 1.0f : feedback[ch] < -1.0f ? -1.0f : feedback[ch];
        return y;
    }
};

} // namespace vsrender

template <int32 Rows> void VstSamplerVoice::applyRowsPerSample() {
    if constexpr (Rows > 0) {
        [this]<int32... R>(std::integer_sequence<int32, R...>) {
            ((*modDest[R + 1] = 0.0f), ...);
            *modDest[0] = (2.0f * *modAmount[0] - 1.0f) * *modSource[0];
            ((*modDest[R + 1] += (2.0f * *modAmount[R + 1] - 1.0f) * *modSource[R + 1]), ...);
        }
        (std::make_integer_sequence<int32, Rows - 1>{});
    }
}

template <int32 Channels, int32 Kind, int32 Rows> void VstSamplerVoice::renderMember(float** outputs, int32 frames) {
    using namespace vsrender;
    constexpr bool filtered = Kind != kKindNone;
    constexpr bool multi = Channels == kChannelsOfSample;
    VstSamplerVoices& vr = *voices;
    const VstSample& z = *zone;
    // Frames of n floats; the multichannel layout never addresses more channels than the voice holds.
    const int32 n = multi ? std::clamp(z.channelCount, 0, int32(kMaxChannels)) : Channels;
    const int32 filters = multi ? std::min(n, int32(kMultiModeFilterCount)) : 1;

    const float* shaper = z.getShaperTable();
    const bool shaperOn = z.fatness > 0.001f && !(z.flags & VstSampleParameters::kFlagDcfBypass) && shaper;
    memberBlockStages<Channels, Kind>(frames, filters, shaperOn);
    float position = readPosition;
    float* left = outputs[outputIndex[0]];
    float* right = outputs[outputIndex[1]];
    float* bus[multi ? kMaxChannels : 1] = {};
    if constexpr (multi) {
        for (int32 c = 0; c < n; c++)
            bus[c] = outputs[outputIndex[c]];
    }
    const float* noiseRun = vr.modulationBuffers;
    const float* lfo1Run = noiseRun ? noiseRun + frames : nullptr;
    const float* lfo2Run = noiseRun ? noiseRun + 2 * frames : nullptr;

    const int32 quality = vr.resamplingQuality;
    const int32 overlap = windowOverlap(vr.interpolationMode, quality);
    const bool auxOn = (modFlags & VstSample::kFeatureAuxSends) != 0;
    float auxLevels[VstSample::kAuxSendCount];
    for (int32 k = 0; k < VstSample::kAuxSendCount; k++)
        auxLevels[k] = z.getAuxSend(k);
    const float* window = windowFront;
    constexpr bool localLadder = Kind == kKindLadder && !multi;
    LadderRun<localLadder ? Channels : 1> ladder;
    const auto ladderCoefficients = [&] {
        ladder.pole = lp24Pole;
        ladder.inputGain = lp24InputGain;
        ladder.feedbackGain = lp24FeedbackGain;
    };
    if constexpr (localLadder) {
        ladderCoefficients();
        for (int32 c = 0; c < Channels; c++) {
            ladder.prevIn1[c] = lp24State[c].prevIn1;
            ladder.prevIn2[c] = lp24State[c].prevIn2;
            ladder.prevIn3[c] = lp24State[c].prevIn3;
            ladder.prevIn4[c] = lp24State[c].prevIn4;
            ladder.input[c] = lp24State[c].input;
            ladder.stage1[c] = lp24State[c].stage1;
            ladder.stage2[c] = lp24State[c].stage2;
            ladder.stage3[c] = lp24State[c].stage3;
            ladder.stage4[c] = lp24State[c].stage4;
            ladder.feedback[c] = lp24State[c].feedback;
        }
    }
    // The runs end, giving their states back to the filters, before the end of the block.
    {
        MultiModeRuns<Kind, Channels, multi> runs(multiModeFilters);
        for (int32 j = 0; j < frames; j++) {
            // The next window where the read passes this one.
            if (position >= windowLength) {
                refillWindow(position, n, overlap);
                window = windowFront;
            }
            const int32 i = int32(position);
            const float x = position - float(i);
            // The sources into their slots, the rows, glide and gains.
            loadSources(j, noiseRun, lfo1Run, lfo2Run);
            modValues[kSlotVolume2] = 0.0f;
            modValues[kSlotVolume] = 0.0f;
            modValues[kSlotPitch] = 0.0f;
            applyRowsPerSample<Rows>();
            glideAndGains();
            gainLeftNow = slewGain(gainLeftNow, modValues[kSlotGainLeft], gainSlewRate);
            gainRightNow = slewGain(gainRightNow, modValues[kSlotGainRight], gainSlewRate);
            const float envelope = slotValue(modValues[kSlotDcaEnvelope]);
            gainLeftNow *= envelope;
            gainRightNow *= envelope;
            if constexpr (filtered) {
                if (controlCounter > 31) {
                    controlCounter = 0;
                    refreshFilterIn<Kind>(runs, filters);
                    if constexpr (localLadder) ladderCoefficients();
                } else {
                    controlCounter++;
                }
            }
            // The interpolated frame, then the filter.
            const Weights w = weightsOf(x);
            float v[multi ? 1 : Channels];
            for (int32 c = 0; c < n; c++) {
                float s;
                if constexpr (multi)
                    s = interpolate<Channels, true>(window + i * n + c, quality, w, n, denormalOffset);
                else
                    s = interpolate<Channels, Channels == 1>(window + i * Channels + c, quality, w) + denormalOffset;
                if (shaperOn) {
                    const float t = shaper[shaperIndex(s)];
                    shaperState[c] = float(double(t) + double(shaperState[c]) * 0.996);
                    const float u = shaperSmoothGain * shaperState[c] + shaperDirectGain * t;
                    s = shaperDryGain * s + shaperWetGain * u;
                }
                if constexpr (localLadder) {
                    s = ladder.sample(c, s);
                } else if constexpr (Kind == kKindLadder) {
                    s = ladderSample(c, s);
                } else if constexpr (Kind == kKindStateVariable) {
                    s = svfSample(c, s);
                } else if constexpr (Kind == kKindMultiMode && multi) {
                    // Channels past the voice's filters play unfiltered.
                    if (c < kMultiModeFilterCount) s = runs.run[c](s);
                }
                if constexpr (multi) {
                    // Each channel's output at the left gain; channels 0 and 1 feed the sends' sides.
                    modValues[kSlotOutput] = s;
                    const float out = s * gainLeftNow;
                    amplitude = std::max(amplitude, double(out));
                    bus[c][j] += out;
                    if (auxOn && c < 2) {
                        for (int32 k = 0; k < VstSample::kAuxSendCount; k++)
                            if (auxBuffers[2 * k + c]) auxBuffers[2 * k + c][j] += auxLevels[k] * out;
                    }
                } else {
                    v[c] = s;
                }
            }
            if constexpr (!multi) {
                if constexpr (Kind == kKindMultiMode) {
                    if constexpr (Channels == 1)
                        v[0] = runs.run[0](v[0]);
                    else
                        runs.run[0](v[0], v[1]);
                }
                // The output, its gains and sends.
                modValues[kSlotOutput] = v[0];
                const float outLeft = v[0] * gainLeftNow;
                const float outRight = v[Channels - 1] * gainRightNow;
                if constexpr (Channels == 1) {
                    if constexpr (filtered) {
                        if (controlCounter == 0) amplitude = std::max({amplitude, double(outLeft), double(outRight)});
                    } else {
                        if (controlCounter++ > 31) {
                            controlCounter = 0;
                            amplitude = std::max({amplitude, double(outLeft), double(outRight)});
                        }
                    }
                } else {
                    amplitude = std::max({amplitude, double(outLeft), double(outRight)});
                }
                left[j] += outLeft;
                right[j] += outRight;
                if (auxOn) {
                    for (int32 k = 0; k < VstSample::kAuxSendCount; k++) {
                        if (auxBuffers[2 * k]) auxBuffers[2 * k][j] += auxLevels[k] * outLeft;
                        if (auxBuffers[2 * k + 1]) auxBuffers[2 * k + 1][j] += auxLevels[k] * outRight;
                    }
                }
            }
            // The read moves on by the frame's step.
            if (modFlags & VstSample::kFeaturePitch)
                position += stepAtPitch(blockPitch + modValues[kSlotPitch]);
            else
                position += increment;
        }
    }
    if constexpr (localLadder) {
        for (int32 c = 0; c < Channels; c++) {
            lp24State[c].prevIn1 = ladder.prevIn1[c];
            lp24State[c].prevIn2 = ladder.prevIn2[c];
            lp24State[c].prevIn3 = ladder.prevIn3[c];
            lp24State[c].prevIn4 = ladder.prevIn4[c];
            lp24State[c].input = ladder.input[c];
            lp24State[c].stage1 = ladder.stage1[c];
            lp24State[c].stage2 = ladder.stage2[c];
            lp24State[c].stage3 = ladder.stage3[c];
            lp24State[c].stage4 = ladder.stage4[c];
            lp24State[c].feedback = ladder.feedback[c];
        }
    }
    readPosition = position;
    endOfBlock();
}

// A member's block stages before its frame loop.
template <int32 Channels, int32 Kind>
inline void VstSamplerVoice::memberBlockStages(int32 frames, int32 filters, bool shaperOn, bool columns) {
    using namespace vsrender;
    constexpr bool filtered = Kind != kKindNone;
    constexpr bool multi = Channels == kChannelsOfSample;
    VstSamplerVoices& vr = *voices;
    const VstSample& z = *zone;
    // Pitch, rate, increment, and the filter's and shaper's block values. A group's member keeps
    // the pitch, the rate and the filter amounts while no edit comes, as a plain block does: the
    // stored frames' reader plays without a pitch offset, and the voice's own inputs forget them.
    const uint64 edits = VstSampleParameters::editGeneration() | kMemberEdits;
    if (!columns || blockEdits != edits) [[unlikely]] {
        const double offset = stream->getReaderPitchOffset(streamReader);
        blockPitch = float(double(pitch) + vr.masterTune + offset);
        rateFactor = float(vr.speedFactor * z.getRateRatio());
        if constexpr (filtered) {
            filterRateComp = float(vr.cutoffRateComp);
            filterEnvAmount = float(2.0 * z.dcfAmount - 1.0);
        }
        // An unfiltered member sets no filter amounts, which a filter set up later would read.
        blockEdits = columns && filtered && window16 && std::bit_cast<uint64>(offset) == 0 ? edits : 0;
    }
    // A member whose pitch moves reads no increment but through stepAtPitch, which tests its pitch.
    if (!(modFlags & VstSample::kFeaturePitch)) blockIncrement();
    // A member reads no plain lane's controls: one store forgets them, cheaper than a test.
    if constexpr (filtered) plainKept.forget();
    if (shaperOn) {
        const float a = z.fatness;
        if constexpr (multi) {
            shaperSmoothGain = float(double(a) * 0.025);
            shaperDryGain = 1.0f - a;
            shaperDirectGain = shaperDryGain + 0.5f;
        } else {
            shaperSmoothGain = 0.025f * a;
            shaperDryGain = 1.0f - a;
            shaperDirectGain = 1.5f - a;
        }
        shaperWetGain = 0.5f * a;
    }
    // The sources and envelopes.
    modValues[kSlotDcfEnvelope] = 0.0f;
    modValues[kSlotDcaEnvelope] = 1.0f;
    renderBlockSources(frames, columns);
    // The base gains and the zone's amounts.
    blockGains(columns);
    // A note's first block.
    if (voiceFlags & flagFirstBlock) {
        firstBlock(frames);
        if constexpr (filtered) {
            controlCounter = 0;
            refreshFilter<Kind>(true, filters);
        }
    }
}

// The filter control of a kind, from the values of the current sample.
template <int32 Kind> void VstSamplerVoice::refreshFilter(bool first, int32 multiModeCount) {
    if constexpr (Kind == vsrender::kKindLadder)
        updateLadderControl(first);
    else if constexpr (Kind == vsrender::kKindMultiMode)
        updateMultiModeControl(first, multiModeCount);
    else
        updateFilterCoefficients();
}

template <int32 Kind>
inline void VstSamplerVoice::laneCoefficients(int32 j, float* first, float* second, float* third) const {
    if constexpr (Kind == vsrender::kKindLadder) {
        first[j] = lp24Pole;
        second[j] = lp24InputGain;
        third[j] = lp24FeedbackGain;
    } else if constexpr (Kind == vsrender::kKindMultiMode) {
        first[j] = cutoffControl;
        second[j] = resonanceControl;
        third[j] = 0.0f;
    } else {
        first[j] = cutoffCoeff;
        second[j] = dampingCoeff;
        third[j] = 0.0f;
    }
}

template <int32 Kind, class Runs> void VstSamplerVoice::refreshFilterIn(Runs& runs, int32 multiModeCount) {
    if constexpr (Kind == vsrender::kKindMultiMode)
        steerMultiMode(runs.run, multiModeCount);
    else
        refreshFilter<Kind>(false, multiModeCount);
}

// The members of one table group, rows 0..12, into entries group x 13 + r.
template <int32 Channels, int32 Kind> void fillRenderGroup(VstSamplerVoice::RenderRoutine* table, int32 group) {
    [&]<int32... R>(std::integer_sequence<int32, R...>) {
        ((table[group * VstSamplerVoice::kRowCounts + R] = &VstSamplerVoice::renderMember<Channels, Kind, R>), ...);
    }
    (std::make_integer_sequence<int32, VstSamplerVoice::kRowCounts>{});
}

// The per-block tests inline, the work apart: most blocks of a held note end at the tests.
[[gnu::always_inline]] inline bool VstSamplerVoice::ampEnvelopeBlock(double tempo, int32 frames, bool raw,
                                                                     bool mayHold) {
    VstSamplerVoices& vr = *voices;
    // A held sustain without a release or a start to play takes the tempo and rate untested.
    if (mayHold && !(voiceFlags & (flagReleasePending | flagFirstBlock)) &&
        ampEnvelope->sustainsAt(tempo, vr.sampleRate * vr.activeRenderRate)) {
        modValues[kSlotDcaEnvelope] = ampEnvelope->sustainLevel();
        return true;
    }
    sustainKey = 0;
    ampEnvelope->setTempo(tempo);
    ampEnvelope->setSampleRate(vr.sampleRate * vr.activeRenderRate);
    if (voiceFlags & flagReleasePending) releaseAmpEnvelope(raw);
    if (!raw && (voiceFlags & flagFirstBlock)) return false;
    if (mayHold && ampEnvelope->sustains()) {
        modValues[kSlotDcaEnvelope] = ampEnvelope->sustainLevel();
        return true;
    }
    // A level stretch (the default envelope's decay to a full sustain) holds as a sustain does.
    float level;
    if (mayHold && ampEnvelopeRun && frames > 0 && ampEnvelope->holdsLevel(frames, level)) {
        modValues[kSlotDcaEnvelope] = level;
        return true;
    }
    ampEnvelope->render(ampEnvelopeRun, frames);
    return false;
}

// The sources' tests inline, the work of those a held member rarely runs apart: its group ran
// its LFOs, and its envelopes mostly sustain.
[[gnu::always_inline]] inline void VstSamplerVoice::renderBlockSources(int32 frames, bool columns) {
    const bool needsTempo =
        (modFlags & (VstSample::kFeatureLfo1 | VstSample::kFeatureLfo2 | VstSample::kFeatureStepEnvelope)) ||
        (voiceFlags & (flagFilterEnvelope | flagAmpEnvelope));
    const double tempo = needsTempo ? getTempo() : 0.0;
    constexpr uint32 kLfos = VstSample::kFeatureLfo1 | VstSample::kFeatureLfo2;
    if ((modFlags & (VstSample::kFeatureNoise | VstSample::kFeatureStepEnvelope)) ||
        ((modFlags & kLfos) && voices->lfosAhead != this))
        renderOtherSources(tempo, frames);
    // Where the plan is not the block's after all, memberColumnControls writes the run whole.
    if (voiceFlags & flagFilterEnvelope) {
        if (columns && columnPlan.keptEnvelope && !(voiceFlags & flagFirstBlock))
            keptFilterEnvelope(tempo, frames);
        else
            renderFilterEnvelope(tempo, frames);
    }
    // A plan whose held controls read the envelope in its slot takes a sustaining one's level.
    if (voiceFlags & flagAmpEnvelope)
        columnPlan.envelopeHeld = ampEnvelopeBlock(tempo, frames, false, columns && columnPlan.envelopeHolds);
}

[[gnu::always_inline]] inline void VstSamplerVoice::keptFilterEnvelope(double tempo, int32 frames) {
    // What render writes of a sustaining run, at those frames alone. The sustain reads neither the
    // tempo nor the rate, and every render of the envelope sets them first.
    if (filterEnvelopeRun && frames > 0 && filterEnvelope->sustains()) {
        const float level = filterEnvelope->sustainLevel();
        for (int32 k = firstRefresh(controlCounter); k < frames; k += kRefreshEvery)
            filterEnvelopeRun[k] = level;
        filterEnvelopeRun[frames - 1] = level;
        columnPlan.envelopeKept = true;
        return;
    }
    keptFilterRamp(tempo, frames);
}

[[gnu::always_inline]] inline void VstSamplerVoice::blockGains(bool grouped) {
    if (!grouped) {
        baseGains();
        refreshAmounts();
        return;
    }
    VstSamplerVoices& vr = *voices;
    if (vr.amountsZone != zone) takeZoneInputs();
    // The generation holds the zone's gain inputs too: gains that took it found them as they are.
    if (gainsStale || gainsCopied != vr.amountsGeneration) {
        baseGains();
        gainsCopied = vr.amountsGeneration;
    }
    groupAmounts();
}

[[gnu::always_inline]] inline void VstSamplerVoice::groupAmounts() {
    constexpr int32 kAmounts = VstSampleParameters::kModValueCount;
    const int32 count = amountRefreshCount;
    if (count == 0) return;
    VstSamplerVoices& vr = *voices;
    // The slots hold the generation they took where no row writes an amount slot: the plan's
    // written slots are its rows' destinations, which only a start changes.
    const bool kept = columnPlan.amountsKept;
    if (kept && amountsCopied == vr.amountsGeneration) return;
    amountsCopied = kept ? vr.amountsGeneration : 0;
    for (int32 n = 0; n < count; n++) {
        int32 k = amountRefreshList[n];
        if (__builtin_expect(k >= kAmounts, 0)) k %= kAmounts;
        modValues[k] = vr.zoneAmounts[k];
    }
}

[[gnu::always_inline]] inline void VstSamplerVoice::baseGains() {
    const VstSample& z = *zone;
    const double master = sampler->masterVolume;
    // Bit for bit, so that a value that is no number is worked out again too; one test, not a
    // branch an input.
    if (!gainsStale) [[likely]] {
        const uint64 moved =
            uint64(std::bit_cast<uint32>(z.effectiveGain) ^ std::bit_cast<uint32>(gainSource.gain)) |
            uint64(std::bit_cast<uint32>(z.velocityAmount) ^ std::bit_cast<uint32>(gainSource.velocityAmount)) |
            (std::bit_cast<uint64>(z.pan) ^ std::bit_cast<uint64>(gainSource.pan)) |
            (std::bit_cast<uint64>(master) ^ std::bit_cast<uint64>(gainSource.master));
        if (moved == 0) [[likely]]
            return;
    }
    workOutBaseGains({z.effectiveGain, z.velocityAmount, z.pan, master});
}

[[gnu::always_inline]] inline float** VstSamplerVoice::beginRender(float** outputs, int32 startFrame, float* ampRun,
                                                                   float* filterRun) {
    voices->blockParts |= 1u << (channel & 31);
    voices->blockRenders++;
    amplitude = 0.0;
    // Only the audio thread writes the flags; reset on another thread reads this one. A store, not
    // a locked read-modify-write.
    std::atomic_ref<uint32>(voiceFlags).store(voiceFlags | flagRendering | flagInProcess, std::memory_order_release);
    return beginLaneRender(outputs, startFrame, ampRun, filterRun);
}

[[gnu::always_inline]] inline float** VstSamplerVoice::beginLaneRender(float** outputs, int32 startFrame, float* ampRun,
                                                                       float* filterRun) {
    // A lane group's voices are in process while the voicer's lanesInProcess is set; the flag that
    // the voice has rendered is set as its first block begins (leaveFirstBlock).
    ampEnvelopeRun = ampRun;
    filterEnvelopeRun = filterRun;
    laneSends(startFrame);
    if (startFrame == 0) return laneOutputs(outputs);
    if (!sendBus[0]) return outputs;
    sendOut[0] = sendBus[0] + startFrame;
    sendOut[1] = sendBus[1] + startFrame;
    return sendOut;
}

[[gnu::always_inline]] inline void VstSamplerVoice::laneSends(int32 startFrame) {
    if (modFlags & VstSample::kFeatureAuxSends) {
        for (int32 i = 0; i < 8; i++)
            auxBuffers[i] = auxBase[i] ? auxBase[i] + startFrame : nullptr;
    }
}

[[gnu::always_inline]] inline void VstSamplerVoice::endLaneRender(int32 frames) {
    renderedFrames += frames;
    // -denormalOffset as its sign bit flipped in place: one instruction where the negation took three.
    uint32 offset;
    std::memcpy(&offset, &denormalOffset, sizeof offset);
    offset ^= 0x80000000u;
    std::memcpy(&denormalOffset, &offset, sizeof offset);
}

[[gnu::always_inline]] inline void VstSamplerVoice::endRenderOf(int32 frames, int32 channels) {
    endLaneRender(frames);
    std::atomic_ref<uint32>(voiceFlags).store(voiceFlags & ~uint32(flagInProcess), std::memory_order_release);
    const int32 fed = channels < 3 ? 2 : channels;
    for (int32 c = 0; c < fed && c < kMaxChannels; c++)
        voices->markOutputUsed(outputIndex[c]);
}

// Asked by every voice at every block: inline, with the finish apart.
[[gnu::always_inline]] inline void VstSamplerVoice::endOfBlock() {
    if (stream->hasEnded(streamReader) || ((voiceFlags & flagAmpEnvelope) && ampEnvelope->isIdle())) finish();
}

// Stored frames are read through a reader, whose stream has not ended. Only an amp envelope that
// ran in the block (envelopeRan) can have gone idle in it: a held one sustains or holds a level.
[[gnu::always_inline]] inline void VstSamplerVoice::endOfLaneBlock(bool envelopeRan) {
    const bool idle = envelopeRan && (voiceFlags & flagAmpEnvelope) && ampEnvelope->isIdle();
    if (window16) {
        if (idle) finish();
    } else if (stream->hasEnded(streamReader) || idle) {
        finish();
    }
}

// The block's tempo, which the voicer asks once for all its voices; else the engine's now.
[[gnu::always_inline]] inline double VstSamplerVoice::getTempo() const {
    return voices->blockTempoKnown ? voices->blockTempo : sampler->getTempo(nullptr);
}

// The held pitch's test inline, the look-up apart: most blocks end at the test.
[[gnu::always_inline]] inline void VstSamplerVoice::blockIncrement() {
    // A block mostly holds both, where a moving pitch mostly moves the first: one test of the two
    // here, incrementHolds' tests one by one for the frames.
    const uint32 moved = (std::bit_cast<uint32>(blockPitch) ^ std::bit_cast<uint32>(incrementPitch)) |
                         (std::bit_cast<uint32>(rateFactor) ^ std::bit_cast<uint32>(incrementRate));
    if (moved != 0 || !incrementKnown) lookUpIncrement();
}

[[gnu::always_inline]] inline bool VstSamplerVoice::incrementHolds(float atPitch) const {
    return incrementKnown && std::bit_cast<uint32>(atPitch) == std::bit_cast<uint32>(incrementPitch) &&
           std::bit_cast<uint32>(rateFactor) == std::bit_cast<uint32>(incrementRate);
}

[[gnu::always_inline]] inline float VstSamplerVoice::stepAtPitch(float modulatedPitch) const {
    return incrementHolds(modulatedPitch) ? increment
                                          : vsrender::limitStep(voices->pitchToRate(modulatedPitch) * rateFactor);
}

[[gnu::always_inline]] inline bool VstSamplerVoice::heldBlockStep(float& step) const {
    step = increment;
    return !(modFlags & VstSample::kFeaturePitch) || incrementHolds(blockPitch + modValues[kSlotPitch]);
}

// The held pitch's test inline and the look-up apart, so that a block mostly ends at the test.
[[gnu::always_inline]] inline float VstSamplerVoice::blockStep() const {
    float step;
    if (!heldBlockStep(step)) [[unlikely]]
        step = stepAtPitch(blockPitch + modValues[kSlotPitch]);
    return step;
}

// The window after the current one; where the room holds none, the overlap frames to its
// front and the windows of frames after them.
inline void VstSamplerVoice::refillWindow(float& position, int32 channels, int32 overlap) {
    streamFrame += windowFrames;
    position -= windowLength;
    if (windowAhead > 0) {
        windowAhead--;
        windowFront += windowFrames * channels;
        return;
    }
    std::memmove(sampleWindow, windowFront + windowFrames * channels, sizeof(float) * size_t(overlap * channels));
    windowFront = sampleWindow;
    const int32 room = kWindowFloats / channels - overlap;
    windowAhead = stream->readWindow(streamReader, sampleWindow + overlap * channels, streamFrame, windowFrames, room) /
                      windowFrames -
                  1;
}

inline bool VstSamplerVoice::canStoreWindow() const {
    return stream && stream->storesInMemory16();
}

inline bool VstSamplerVoice::storesWith(bool storing, const AFileStream*& asked) {
    if (stream == asked) return storing;
    asked = stream;
    return storing && canStoreWindow();
}

inline void VstSamplerVoice::refillLaneWindow(float& position, int32 channels, int32 overlap, bool storing) {
    if (!window16 && (!storing || windowAhead > 0)) {
        refillWindow(position, channels, overlap);
        return;
    }
    if (window16 && windowAhead > 0) {
        streamFrame += windowFrames;
        position -= windowLength;
        windowAhead--;
        window16 += windowFrames * channels;
        return;
    }
    refillStored(position, channels, overlap, storing);
}

// The per-block runs of the used sources into their slots; a source not loaded keeps its value.
inline void VstSamplerVoice::loadSources(int32 j, const float* noiseRun, const float* lfo1Run, const float* lfo2Run) {
    if (modFlags & VstSample::kFeatureNoise) modValues[kSlotNoise] = noiseRun[j];
    modValues[kSlotLfo1] = modFlags & VstSample::kFeatureLfo1 ? lfo1Run[j] : 0.0f;
    modValues[kSlotLfo2] = modFlags & VstSample::kFeatureLfo2 ? lfo2Run[j] : 0.0f;
    if (voiceFlags & flagFilterEnvelope) modValues[kSlotDcfEnvelope] = filterEnvelopeRun[j];
    if (voiceFlags & flagAmpEnvelope) modValues[kSlotDcaEnvelope] = ampEnvelopeRun[j];
    if (modFlags & VstSample::kFeatureStepEnvelope) modValues[kSlotStepEnvelope] = voices->stepEnvelopeBuffer[j];
}

// Glide into "Pitch", then the volume and pan destinations into the gains of the sample.
inline void VstSamplerVoice::glideAndGains() {
    if (modValues[kSlotGlideStep] != 0.0f) {
        if (modValues[kSlotGlideTarget] > modValues[kSlotGlide]) modValues[kSlotGlide] += modValues[kSlotGlideStep];
        modValues[kSlotPitch] += modValues[kSlotGlide] * modValues[kSlotGlideDirection];
    }
    volumeAndPan();
}

inline void VstSamplerVoice::volumeAndPan() {
    modValues[kSlotVolume] = vsrender::slotValue(modValues[kSlotVolume]) + 1.0f;
    modValues[kSlotVolume2] = vsrender::slotValue(modValues[kSlotVolume2]) + 1.0f;
    volumeProduct = modValues[kSlotVolume2] * modValues[kSlotVolume];
    gainLeftNow = float(double(volumeProduct * baseGainLeft) * (1.0 - double(modValues[kSlotPan])));
    gainRightNow = float(double(volumeProduct * baseGainRight) * (1.0 + double(modValues[kSlotPan])));
}

// The state-variable filter's coefficient pair from the base values, the destinations and the
// filter envelope; the clamps let no number that is not one through.
inline void VstSamplerVoice::updateFilterCoefficients() {
    svfControls().coefficients(modValues[kSlotDcfEnvelope], cutoffCoeff, dampingCoeff);
}

inline VstSamplerVoice::SvfControls VstSamplerVoice::svfControls() const {
    const float d = 1.0f - (filterResonance + modValues[kSlotResonance]);
    return {filterCutoff + modValues[kSlotCutoff], filterEnvAmount, filterRateComp,
            d > 0.0f ? (d < 1.0f ? d : 1.0f) : 0.0f};
}

[[gnu::always_inline]] inline void VstSamplerVoice::setFilterAmounts(float rateComp, float envelopeAmount) {
    // Bit for bit, so that a value that is no number forgets them too.
    const uint32 moved = (std::bit_cast<uint32>(rateComp) ^ std::bit_cast<uint32>(filterRateComp)) |
                         (std::bit_cast<uint32>(envelopeAmount) ^ std::bit_cast<uint32>(filterEnvAmount));
    if (moved != 0) plainKept.forget();
    filterRateComp = rateComp;
    filterEnvAmount = envelopeAmount;
}

inline void VstSamplerVoice::SvfControls::coefficients(float dcf, float& cutoff, float& d) const {
    const float f = (base + envelopeAmount * dcf) * rateComp;
    // f > 0 ? (f < 1.2 ? f : 1.2) : 0 without branches: maxss answers its second operand where
    // the first is no number or not above it, minss where not below it.
    cutoff = _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(_mm_set_ss(f), _mm_setzero_ps()), _mm_set_ss(1.2f)));
    d = damping;
}

inline float VstSamplerVoice::svfSample(int32 c, float x) {
    vsrender::svfStep(x, dampingCoeff, cutoffCoeff, svfState[c].notch, svfState[c].highPass, svfState[c].bandPass,
                      svfState[c].lowPass);
    return *filterOutput[c];
}

// Ladder control values; a clamp takes a value that is no number to its lower bound, so no NaN
// reaches the coefficients, the cascade or the shared buses.
template <bool Apart> inline void VstSamplerVoice::updateLadderControl(bool force) {
    float c = (filterCutoff + modValues[kSlotCutoff] + filterEnvAmount * modValues[kSlotDcfEnvelope]) * filterRateComp;
    c = c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f;
    float r = filterResonance + modValues[kSlotResonance];
    r = r > 0.0f ? (r < 0.875f ? r : 0.875f) : 0.0f;
    cutoffCoeff = c;
    dampingCoeff = r;
    if (force || c != lp24LastCutoff || r != lp24LastResonance) {
        lp24LastCutoff = c;
        lp24LastResonance = r;
        if constexpr (Apart)
            computeLadderCoefficientsApart(c, r);
        else
            computeLadderCoefficients(c, r);
    }
}

inline void VstSamplerVoice::computeLadderCoefficients(float c, float r) {
    const float p = float(double(c) * 0.7246376811594204);
    const float q = p * p * p * p;
    const float p5 = p * q;
    const float k = float(double(r) * (6.75 / (double(c) + 1.0) - 2.25) - double(p5));
    lp24FeedbackGain = k < 0.0f ? 0.0f : k;
    lp24Pole = float(1.0 - 1.4 * double(c));
    lp24InputGain = float((1.0 - double(lp24Pole)) * 0.7692307692307692);
}

// Each stage: the pole times its old output in single precision, the feed-forward sum and the
// gain in double, rounded once. The feedback lags the output by two samples and only it is clipped.
inline float VstSamplerVoice::ladderSample(int32 ch, float x) {
    const float a = lp24Pole;
    const double g = double(lp24InputGain);
    const auto stage = [a, g](float& out, float& prevIn, float in) {
        out = float(double(a * out) + g * (double(in) + 0.3 * double(prevIn)));
        prevIn = in;
        return out;
    };
    const float in = x - lp24FeedbackGain * lp24State[ch].feedback;
    lp24State[ch].input = in;
    const float s1 = stage(lp24State[ch].stage1, lp24State[ch].prevIn1, in);
    const float s2 = stage(lp24State[ch].stage2, lp24State[ch].prevIn2, s1);
    const float s3 = stage(lp24State[ch].stage3, lp24State[ch].prevIn3, s2);
    lp24State[ch].feedback = lp24State[ch].stage4;
    const float y = stage(lp24State[ch].stage4, lp24State[ch].prevIn4, s3);
    lp24State[ch].feedback = lp24State[ch].feedback > 1.0f    ? 1.0f
                             : lp24State[ch].feedback < -1.0f ? -1.0f
                                                              : lp24State[ch].feedback;
    return y;
}

inline void VstSamplerVoice::multiModeControls() {
    const float c =
        (filterCutoff + modValues[kSlotCutoff] + filterEnvAmount * modValues[kSlotDcfEnvelope]) * filterRateComp;
    cutoffControl = c * 18000.0f * c * c;
    resonanceControl = filterResonance + modValues[kSlotResonance];
}

template <int32 Kind> void VstSamplerVoice::laneRefreshFilter() {
    if constexpr (Kind == vsrender::kKindMultiMode)
        multiModeControls();
    else
        refreshFilter<Kind>(false);
}

template <class Filter> void VstSamplerVoice::steerMultiMode(Filter* filters, int32 count) {
    multiModeControls();
    for (int32 k = 0; k < count && k < kMultiModeFilterCount; k++) {
        Filter& f = filters[k];
        f.setCutoff(cutoffControl);
        f.setResonance(resonanceControl);
        f.snapCutoff();
    }
}

inline void VstSamplerVoice::updateMultiModeControl(bool first, int32 count) {
    steerMultiMode(multiModeFilters, count);
    // A reset does all a snap does and clears the states.
    for (int32 k = 0; first && k < count && k < kMultiModeFilterCount; k++)
        multiModeFilters[k].reset();
}
