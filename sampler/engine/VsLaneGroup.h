#pragma once

// What a group's kernels share with the group's render: a group renders the channels of up to
// kLanes voices side by side, one lane each, a chunk of frames at a time; its voices' records,
// filters, reads and refreshes are laid out here. The kernels of each instruction set are built in
// a unit of their own (VsLanesSse.cpp, VsLanesAvx.cpp, VsLanesAvx2.cpp, VsLanesAvx512.cpp) and
// reached through its LaneKernels.

#include "sampler/engine/VsRenderFamily.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>
#include <emmintrin.h>

namespace vslanes {

constexpr int32 kLanes = VstSamplerVoice::kLanes;
// Frames a group renders per pass; the control stage refreshes at most twice in them.
constexpr int32 kLaneChunk = 64;

// One voice of a group: the values renderSvfFrames keeps in locals, and the current chunk's
// filter output and control refreshes. Made at every block, where the group writes each field
// before it reads it: nothing is cleared first. Its size a power of two, a lane's address is a
// shift of its number.
struct alignas(1024) SvfLane {
    // Up to envelopeRun, what a held, settled plain lane takes from its group's kept frame and its
    // voice's kept controls and targets (beginKeptLane), in whole words.
    VstSamplerVoice* voice;
    const float* ampRun;
    const float* filterRun;
    // 1 or 2: a stereo voice takes two lanes, its right channel filtered into outputRight.
    int32 channels;
    int32 quality;
    int32 overlap;
    int32 envelopeStride;
    float gainLeft;
    float gainRight;
    // The filter's controls of a lane without rows, taken at block start.
    VstSamplerVoice::SvfControls filterControls;
    float targetLeft;
    float targetRight;
    float slewLeft;
    float slewRight;
    double peak;
    bool settled;
    // With rows, the 24 dB routine and the family's members: the runs of laneControls or
    // memberLaneControls (gains, steps, refreshes' coefficients).
    bool controlled;
    // A controlled lane whose step is not the same at every frame of the block.
    bool stepMoves;
    // A controlled lane whose gain runs hold their gains in their first frames alone
    // (ColumnPlan::gainsHeld): mixGiven reads those, fillHeldGains makes the runs whole.
    bool gainsHeld;
    // A family member: its peak at every frame for two channels, and the first channel's output
    // left in "Output".
    bool member;
    // The raw routines leave "Output" as it was.
    bool writesOutput;
    // The sends routine's buses (left and right of each send) and levels: set and read only where
    // sends is.
    bool sends;
    const float* envelopeRun;
    float* left;
    float* right;
    // As the voice's "DCF Envelope" and "DCA Envelope" lie.
    float heldDcf;
    float heldEnvelope;
    // The slews' rate, the filter's coefficients (cutoff and damping, or the ladder's pole and
    // input gain) and the control counter, as the voice's gainSlewRate to controlCounter lie.
    float rate;
    float cutoff;
    float damping;
    int32 counter;
    float step;
    // The ladder's feedback gain; 0 for the state-variable filter.
    float feedback;
    float* controls;
    int32 controlFrames;
    float* auxBuffers[2 * VstSample::kAuxSendCount];
    float auxLevels[VstSample::kAuxSendCount];
    float lastOutput;
    int32 refreshCount;
    int32 refreshAt[2];
    bool refreshChanges[2];
    float refreshCutoff[2];
    float refreshDamping[2];
    float refreshFeedback[2];
    alignas(16) float output[kLaneChunk];
    alignas(16) float outputRight[kLaneChunk];
    // The filter output that feeds the right side: the right channel's, or the one channel's.
    const float* rightOutput() const { return channels == 2 ? outputRight : output; }
};

// The filters of a group, one lane each, and the tap each lane reads (an all-ones mask in one of
// the four rows); kept in memory between chunks, in registers through one.
struct LaneFilter {
    alignas(64) float state[4][kLanes]; // notch, high-pass, band-pass, low-pass
    alignas(64) float taps[4][kLanes];
    alignas(64) float cutoff[kLanes];
    alignas(64) float damping[kLanes];
};

// A chunk's filter output of a group, frame by frame, one lane each.
using LaneRun = float (*)[kLanes];

// What a group's frame loop reads of its lanes: their windows, read positions and steps, window
// lengths and denormal offsets, one lane each; lanes past the group's voices up to its width read silence.
struct LaneReads {
    const float* window[kLanes];
    // A lane reading its voice's stored 16-bit frames in place reads them here (window16), null
    // where it reads floats; a group of both kinds reads each lane by its own. The lanes of each
    // kind, the lanes past the voices counting as neither, and the lanes of the voices.
    const int16* window16[kLanes];
    int32 stored;
    int32 converted;
    int32 used;
    // Whether lanes may start reading in place: every voice of the group can.
    bool storing;
    // The group's voices, one for each C lanes, where a refill takes them from here instead of the
    // lanes' records (a kept group's rows need not hold them).
    VstSamplerVoice* const* voices = nullptr;
    alignas(64) float position[kLanes];
    // Each frame's steps of the chunk, rows of the group's width; where no lane's step moves in
    // the block every frame reads one row (stride 0), which nothing copies and stays in cache.
    struct StepRows {
        float* first;
        int32 stride;
        float* operator[](int32 k) const { return first + k * stride; }
    } step;
    alignas(64) float length[kLanes];
    alignas(64) float offset[kLanes];
    // The frames each lane reads past its window's pointer: the whole windows it moved on to in
    // memory after that window, which its voice takes at the lane's next refill or at the block's
    // end (settleLaneWindow). A lane refills where its shift reaches its limit: past the windows
    // held after its window, (windows ahead + 1) x length.
    alignas(64) float shift[kLanes];
    alignas(64) float limit[kLanes];
};

// A quiet kept group's lanes as rows: their gains (the kept targets at the held levels), control
// counters and peaks, which its quiet blocks render from without the lanes' records.
struct QuietRows {
    alignas(64) float gainLeft[kLanes];
    alignas(64) float gainRight[kLanes];
    alignas(64) int32 counter[kLanes];
    alignas(64) double peak[kLanes];
};

} // namespace vslanes

// A kept lean group's filter rows and reads, which its blocks render in: as the last block left
// them, its lanes' filter state, read positions, windows and denormal offsets, and the group's
// parts, tap and chunk. Past the group's lanes the rows read zero state and silence. The voices
// keep the read positions and windows too; what only a render reads (the filter state, denormal
// offsets, gains, "Output" and the volume slots) stays here while the record is taken, and
// flushKeptLanes writes it into the voices that still point here (keptIn) before any other reader
// comes.
struct VstSamplerVoice::KeptLanes {
    vslanes::LaneFilter f;
    vslanes::LaneReads reads;
    // Each lane's last filter output at the last block's end, and its voice. Its gains are its
    // voice's kept targets at its held envelope.
    alignas(64) float outputs[vslanes::kLanes];
    VstSamplerVoice* voices[vslanes::kLanes];
    int32 count = 0;
    // Whether the voices' render state is here, not in them; whether the offsets are the voices'
    // turned (each block turns them here alone).
    bool deferred = false;
    bool turned = false;
    // The count of holds begun the voices' reads were last asked at.
    uint32 holds = 0;
    uint32 parts = 0;
    int32 tap = 0;
    int32 quality = 0;
    // The lane settings (laneSettingsNow) the chunk was chosen at.
    uint32 settings = 0;
    void (*chunk)() = nullptr;
    // The output pair (outputIndex[0..1]) the voices fed at the last block, where all fed one.
    uint64 feeds = 0;
    bool feedsAlike = false;
    // Whether none of them sends (sendBus), so that the pair stands for every lane's outputs.
    bool direct = false;
    // Whether the last block's lanes were quiet (quietLanes), at these filter envelope levels.
    bool quiet = false;
    alignas(64) float dcf[kLanes] = {};
    // Where every chunk of the last block was quiet, its lanes' gains and counters as it left
    // them (rowsMade): a quiet block into one pair renders from them.
    vslanes::QuietRows rows;
    bool rowsMade = false;
    // Whether the record stands for the group's last block, and its windows too.
    bool made = false;
    bool windowsHeld = false;
};

namespace vslanes {

// The coefficient changes of a chunk's refreshes, in frame order.
struct LaneChange {
    int32 at, lane;
    float cutoff, damping, feedback;
};

// A change's coefficients into the lanes of its voice.
template <int32 C> inline void applyChange(LaneFilter& f, const LaneChange& change) {
    for (int32 c = 0; c < C; c++) {
        f.cutoff[change.lane * C + c] = change.cutoff;
        f.damping[change.lane * C + c] = change.damping;
    }
}

// The ladders of a group, one lane each, kept as LaneFilter is.
struct LadderFilter {
    enum : int32 { kPrevIn1, kPrevIn2, kPrevIn3, kPrevIn4, kInput, kStage1, kStage2, kStage3, kStage4, kFeedback };
    alignas(64) float state[10][kLanes];
    alignas(64) float pole[kLanes];
    alignas(64) float inputGain[kLanes];
    alignas(64) float feedbackGain[kLanes];
};

template <int32 C> inline void applyChange(LadderFilter& f, const LaneChange& change) {
    for (int32 c = 0; c < C; c++) {
        f.pole[change.lane * C + c] = change.cutoff;
        f.inputGain[change.lane * C + c] = change.damping;
        f.feedbackGain[change.lane * C + c] = change.feedback;
    }
}

// applyChange for voices of a channel count known only at run time.
inline void applyChangeTo(LaneFilter& f, const LaneChange& change, int32 channels) {
    for (int32 c = 0; c < channels; c++) {
        f.cutoff[change.lane * channels + c] = change.cutoff;
        f.damping[change.lane * channels + c] = change.damping;
    }
}

inline void applyChangeTo(LadderFilter& f, const LaneChange& change, int32 channels) {
    for (int32 c = 0; c < channels; c++) {
        f.pole[change.lane * channels + c] = change.cutoff;
        f.inputGain[change.lane * channels + c] = change.damping;
        f.feedbackGain[change.lane * channels + c] = change.feedback;
    }
}

// The multimode filters of a group, one lane each: the channel states s0..s7 and the coefficients
// the per-sample routines read, kept as LaneFilter is.
struct MultiModeLanes {
    enum : int32 { kF, kQ, kInputGain, kGain, kK, kTwoMinusK, kA1, kA2, kB0, kB1, kB2, kCoefficients };
    alignas(64) float state[8][kLanes];
    alignas(64) float coefficient[kCoefficients][kLanes];
};

// A refresh of one of a voice's multimode filters in a chunk: at frame at, before its sample, for
// its lanes from slot on.
struct MultiModeRefresh {
    int32 at;
    int16 slot, slots;
    // The refreshed coefficients, in the chunk's list of them; null where the refresh left the
    // coefficients as the lanes hold them: the states are flushed alone. Kept apart, the records
    // stay small for the sort into frame order.
    const float* coefficient;
};
static_assert(sizeof(MultiModeRefresh) == 16);

// Each lane's number, for masks of lanes in registers of any width.
alignas(64) inline constexpr float kLaneNumbers[VstSamplerVoice::kLanes] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                                            11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                                                            22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// The windows a voice's lanes moved on to past its window (its first lane's shift), less the last
// where that one is not held, into its window, frame and windows ahead.
inline void settleLaneWindow(VstSamplerVoice* voice, LaneReads& r, int32 s, int32 channels, bool refilling) {
    const int32 shift = int32(r.shift[s]);
    // Mostly the lane is still in its window: then no division.
    if (shift < voice->windowFrames) return;
    const int32 moved = shift / voice->windowFrames - int32(refilling);
    if (moved <= 0) return;
    voice->windowAhead -= moved;
    voice->streamFrame += moved * voice->windowFrames;
    const int32 samples = moved * voice->windowFrames * channels;
    if (voice->window16)
        voice->window16 += samples;
    else
        voice->windowFront += samples;
}

// The lanes of W whose shift reached their window's length, one bit each: settleLaneWindow's
// test for a whole group at once (lanes past the voices never move). Mostly none.
template <int32 W> inline uint32 movedLanes(const LaneReads& r) {
    uint32 moved = 0;
    for (int32 s = 0; s < W; s += 4)
        moved |= uint32(_mm_movemask_ps(_mm_cmpge_ps(_mm_load_ps(r.shift + s), _mm_load_ps(r.length + s)))) << s;
    return moved;
}

// f(l, s) for each lane s of each of count voices of channels lanes, voice after voice: a division
// by the channel count at every lane costs more than most lanes' work.
template <class F> [[gnu::always_inline]] inline void forLanes(int32 count, int32 channels, const F& f) {
    if (channels == 1) {
        for (int32 l = 0; l < count; l++)
            f(l, l);
    } else if (channels == 2) {
        for (int32 l = 0; l < count; l++) {
            f(l, 2 * l);
            f(l, 2 * l + 1);
        }
    } else {
        for (int32 l = 0, s = 0; l < count; l++)
            for (int32 c = 0; c < channels; c++, s++)
                f(l, s);
    }
}

// f(c) for each of a voice's channels, the one and two channels without a loop.
template <class F> [[gnu::always_inline]] inline void forChannels(int32 channels, const F& f) {
    if (channels == 1) {
        f(0);
    } else if (channels == 2) {
        f(0);
        f(1);
    } else {
        for (int32 c = 0; c < channels; c++)
            f(c);
    }
}

// A lane's window from its voice, with no shift.
inline void takeLaneWindow(LaneReads& r, int32 s, const VstSamplerVoice* voice) {
    r.window[s] = voice->windowFront;
    r.window16[s] = voice->window16;
    r.shift[s] = 0.0f;
    r.limit[s] = float(voice->windowAhead + 1) * voice->windowLength;
}

// The lanes of full that moved past the windows held in memory refill them, as each voice on its
// own would at this frame (their windows may move); out of the frame loop. A voice of C channels
// refills once, at its first lane.
template <int32 C> [[gnu::noinline]] void refillLanes(SvfLane* lanes, LaneReads& r, uint32 full) {
    for (; full; full &= full - 1) {
        const int32 s = std::countr_zero(full);
        VstSamplerVoice* voice = r.voices ? r.voices[s / C] : lanes[s / C].voice;
        if (s % C == 0) {
            settleLaneWindow(voice, r, s, C, true);
            float moved = 0.0f;
            voice->refillLaneWindow(moved, C, lanes[s / C].overlap, r.storing);
        }
        const bool was = r.window16[s] != nullptr;
        takeLaneWindow(r, s, voice);
        if (const int32 change = int32(voice->window16 != nullptr) - int32(was)) {
            r.stored += change;
            r.converted -= change;
        }
    }
}

// The lanes' windows at a block's start: used lanes their voices', the rest of the width's
// silence of both kinds; f(l, s) sets up each used lane s of voice l beside its window. The group's
// mark is set (lanesInProcess) and its voices answered storing (storesWith): one fence here orders
// the mark before every voice's look, and one count of the holds begun serves every voice.
template <class F>
[[gnu::always_inline]] inline void startLaneWindows(LaneReads& r, SvfLane* lanes, int32 count, int32 channels,
                                                    int32 used, int32 width, bool storing, const F& f) {
    alignas(16) static const float silence[8] = {};
    alignas(16) static const int16 silence16[8] = {};
    r.storing = storing;
    if (storing) {
        plat::lightFence();
    } else {
        for (int32 l = 0; l < count; l++)
            if (lanes[l].voice->window16) lanes[l].voice->leaveStoredFrames(channels);
    }
    // Mostly no hold began since the group's voices last asked.
    const uint32 holds = AFileStream::holdsBegun();
    int32 stored = 0;
    alignas(16) int32 ahead[kLanes];
    for (int32 l = 0; l < count; l++) {
        VstSamplerVoice* voice = lanes[l].voice;
        if (voice->storedHolds != holds) [[unlikely]]
            voice->beginLaneReads(holds);
        forChannels(
            channels, [&](int32 c) __attribute__((always_inline)) {
                const int32 s = l * channels + c;
                r.window[s] = voice->windowFront;
                r.window16[s] = voice->window16;
                ahead[s] = voice->windowAhead;
                stored += voice->window16 != nullptr;
                f(l, s);
            });
    }
    // The lengths and takeLaneWindow's limits, four lanes at a time.
    constexpr float kLength = VstSamplerVoice::windowLength;
    int32 s = 0;
    for (; s + 4 <= used; s += 4) {
        const __m128i windows =
            _mm_add_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(ahead + s)), _mm_set1_epi32(1));
        _mm_store_ps(r.length + s, _mm_set1_ps(kLength));
        _mm_store_ps(r.limit + s, _mm_mul_ps(_mm_cvtepi32_ps(windows), _mm_set1_ps(kLength)));
    }
    for (; s < used; s++) {
        r.length[s] = kLength;
        r.limit[s] = float(ahead[s] + 1) * kLength;
    }
    r.stored = stored;
    r.converted = used - stored;
    r.used = used;
    // No lane has moved on from its window yet; the width is whole fours of lanes.
    for (s = 0; s < width; s += 4)
        _mm_store_ps(r.shift + s, _mm_setzero_ps());
    for (s = used; s < width; s++) {
        r.window[s] = silence;
        r.window16[s] = silence16;
        r.length[s] = std::numeric_limits<float>::infinity();
        r.limit[s] = std::numeric_limits<float>::infinity();
    }
}

// The coefficient changes of a chunk's refreshes, in frame order; answers their count.
inline int32 laneChanges(const SvfLane* lanes, int32 count, LaneChange* changes) {
    int32 changeCount = 0;
    for (int32 l = 0; l < count; l++) {
        // Mostly no refresh changes a lane's coefficients: both flags in one test (a chunk's
        // refreshes clear those past theirs).
        static_assert(sizeof(SvfLane::refreshChanges) == sizeof(uint16));
        uint16 changed;
        std::memcpy(&changed, lanes[l].refreshChanges, sizeof changed);
        if (!changed) continue;
        for (int32 c = 0; c < lanes[l].refreshCount; c++) {
            if (!lanes[l].refreshChanges[c]) continue;
            LaneChange change{lanes[l].refreshAt[c], l, lanes[l].refreshCutoff[c], lanes[l].refreshDamping[c],
                              lanes[l].refreshFeedback[c]};
            int32 i = changeCount++;
            for (; i > 0 && changes[i - 1].at > change.at; i--)
                changes[i] = changes[i - 1];
            changes[i] = change;
        }
    }
    return changeCount;
}

// A group's chunk routines: interpolation and a filter (state-variable, ladder or multimode), or
// interpolation alone, into y.
using LaneChunk = void (*)(LaneFilter&, LaneReads&, SvfLane*, int32, int32, LaneRun);
using PlainChunk = void (*)(LaneReads&, SvfLane*, int32, LaneRun);
using LadderChunk = void (*)(LadderFilter&, LaneReads&, SvfLane*, int32, int32, LaneRun);
using MultiModeChunk = void (*)(MultiModeLanes&, LaneReads&, SvfLane*, const MultiModeRefresh*, int32, int32, LaneRun);
// The filters on a chunk's given input in y, for voices of any channel count.
using SvfGiven = void (*)(LaneFilter&, SvfLane*, int32, int32, int32, LaneRun);
using LadderGiven = void (*)(LadderFilter&, SvfLane*, int32, int32, int32, LaneRun);
using MultiModeGiven = void (*)(MultiModeLanes&, const MultiModeRefresh*, int32, int32, LaneRun);

// The kernels of one instruction set and width, each chosen by its constant arguments: quality 0,
// 2 or any other, tap 0..3 or any other for each lane its own, 1 or 2 channels, the multimode
// routine (variant x 4 + type). Null where the set has no such kernel.
struct LaneKernels {
    LaneChunk (*laneChunk)(int32 quality, int32 tap, int32 channels);
    PlainChunk (*plainChunk)(int32 quality, int32 channels);
    LadderChunk (*ladderChunk)(int32 quality, int32 channels);
    MultiModeChunk (*multiModeChunk)(int32 quality, int32 routine, int32 channels);
    SvfGiven (*svfGiven)(int32 tap);
    LadderGiven (*ladderGiven)();
    MultiModeGiven (*multiModeGiven)(int32 routine);
};

// Four lanes in SSE2 registers.
extern const LaneKernels kLanesSse;
// Four lanes, the double-precision parts in AVX registers.
extern const LaneKernels kLanesAvx;
// Eight lanes in AVX2 registers.
extern const LaneKernels kLanesAvx2;
// Sixteen lanes of the ladder, as four parts of four, with AVX2.
extern const LaneKernels kLaddersAvx2;
// Sixteen lanes of the state-variable and multimode filters, as two halves of eight, with AVX2.
extern const LaneKernels kLanePairsAvx2;
// Eight lanes, the double-precision parts in AVX-512 registers.
extern const LaneKernels kLanesAvx512;
// Sixteen lanes in AVX-512 registers.
extern const LaneKernels kLanes16;
// Thirty-two lanes of the ladder, as four parts of eight, with AVX-512.
extern const LaneKernels kLadders32;
// Thirty-two lanes of the state-variable filter, as two halves of sixteen, with AVX-512.
extern const LaneKernels kLanePairs16;

// E's entry points (LaneEntries of VsLaneEntries.h) at the constant arguments given at run time.
template <class E> LaneChunk pickLaneChunk(int32 quality, int32 tap, int32 channels) {
    const auto pick = [&]<int32 Q>() -> LaneChunk {
        const auto of = [&]<int32 T>() -> LaneChunk {
            return channels == 2 ? &E::template laneChunk<Q, T, 2> : &E::template laneChunk<Q, T, 1>;
        };
        switch (tap) {
        case 0:
            return of.template operator()<0>();
        case 1:
            return of.template operator()<1>();
        case 2:
            return of.template operator()<2>();
        case 3:
            return of.template operator()<3>();
        default:
            return of.template operator()<-1>();
        }
    };
    if (quality == 0) return pick.template operator()<0>();
    if (quality == 2) return pick.template operator()<2>();
    return pick.template operator()<1>();
}

template <class E> PlainChunk pickPlainChunk(int32 quality, int32 channels) {
    const auto pick = [&]<int32 Q>() -> PlainChunk {
        return channels == 2 ? &E::template plainChunk<Q, 2> : &E::template plainChunk<Q, 1>;
    };
    if (quality == 0) return pick.template operator()<0>();
    if (quality == 2) return pick.template operator()<2>();
    return pick.template operator()<1>();
}

template <class E> LadderChunk pickLadderChunk(int32 quality, int32 channels) {
    const auto pick = [&]<int32 Q>() -> LadderChunk {
        return channels == 2 ? &E::template ladderChunk<Q, 2> : &E::template ladderChunk<Q, 1>;
    };
    if (quality == 0) return pick.template operator()<0>();
    if (quality == 2) return pick.template operator()<2>();
    return pick.template operator()<1>();
}

template <class E> MultiModeChunk pickMultiModeChunk(int32 quality, int32 routine, int32 channels) {
    const auto pick = [&]<int32 Q>() -> MultiModeChunk {
        const auto of = [&]<int32 R>() -> MultiModeChunk {
            return channels == 2 ? &E::template multiModeChunk<Q, R, 2> : &E::template multiModeChunk<Q, R, 1>;
        };
        return [&]<int32... R>(std::integer_sequence<int32, R...>) {
            MultiModeChunk chunk = nullptr;
            ((chunk = routine == R ? of.template operator()<R>() : chunk), ...);
            return chunk;
        }
        (std::make_integer_sequence<int32, 8>{});
    };
    if (quality == 0) return pick.template operator()<0>();
    if (quality == 2) return pick.template operator()<2>();
    return pick.template operator()<1>();
}

template <class E> SvfGiven pickSvfGiven(int32 tap) {
    switch (tap) {
    case 0:
        return &E::template svfGiven<0>;
    case 1:
        return &E::template svfGiven<1>;
    case 2:
        return &E::template svfGiven<2>;
    case 3:
        return &E::template svfGiven<3>;
    default:
        return &E::template svfGiven<-1>;
    }
}

template <class E> LadderGiven pickLadderGiven() {
    return &E::ladderGiven;
}

template <class E> MultiModeGiven pickMultiModeGiven(int32 routine) {
    return [&]<int32... R>(std::integer_sequence<int32, R...>) {
        MultiModeGiven given = nullptr;
        ((given = routine == R ? &E::template multiModeGiven<R> : given), ...);
        return given;
    }
    (std::make_integer_sequence<int32, 8>{});
}

// Every kernel of one set of entries.
template <class E> constexpr LaneKernels allLaneKernels() {
    return {&pickLaneChunk<E>, &pickPlainChunk<E>,  &pickLadderChunk<E>,   &pickMultiModeChunk<E>,
            &pickSvfGiven<E>,  &pickLadderGiven<E>, &pickMultiModeGiven<E>};
}

} // namespace vslanes
