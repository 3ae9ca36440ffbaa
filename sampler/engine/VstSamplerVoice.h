#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/dsp/MultiModeFilter.h"
#include "sampler/dsp/Voice.h"
#include "sampler/engine/VsLFO.h"
#include "sampler/engine/VsNoise.h"
#include "sampler/model/VstSample.h"
#include "sampler/plugin/VstPlugObject.h"

#include <atomic>
#include <cstddef>

class AFileStream;
class AFsStream;
class MPEProcessor;
class StepEnvelope;
class VsVoiceGroup;
class VstSample;
class VstSampler;
class VstSamplerPatch;
class BulkBlock;
class VstSamplerVoices;
struct VsVoiceGroupNode;

// One voice of the sampler: plays one zone for one note through a render routine chosen at the
// start, out of a table of 156 members (12 filter modes x 0..12 modulation rows) or a special
// routine. The fields form the data model every render routine reads and writes, so they are
// public; the voice lives as long as its voicer and allocates nothing after construction.
class VstSamplerVoice : public Voice, public VstPlugObject {
public:
    CM_DECLARE_CLASS(VstSamplerVoice, VstPlugObject)

    using RenderRoutine = void (VstSamplerVoice::*)(float** outputs, int32 frames);

    static constexpr int32 kRenderTableSize = 156;
    static constexpr int32 kRowCounts = 13;
    static constexpr int32 kModValueCount = 49;
    static constexpr int32 kMaxChannels = 8;
    // The sample window's room: 128 frames of eight channels and three frames of overlap; a voice
    // of fewer channels holds the windows that follow its current one there too.
    static constexpr int32 kWindowFloats = (128 + 3) * kMaxChannels;
    static constexpr int32 kMultiModeFilterCount = 6;
    static constexpr int32 kEmptySlot = 12;
    // MXCSR's flush-to-zero and denormals-are-zero bits, set while a routine runs.
    static constexpr uint32 kFlushDenormals = 0x8040;
    // Lanes of the widest group that renders side by side, one voice's channel each: thirty-two of
    // the ladder and sixteen of the others in AVX-512 registers; sixteen of the ladder and eight of
    // the others in AVX2 ones, four in SSE ones where the processor has neither (see laneWidth and
    // groupWidth).
    static constexpr int32 kLanes = 32;

    // Modulation value slots.
    enum : int32 {
        kSlotLfo1 = 13,
        kSlotLfo2 = 14,
        kSlotAftertouch = 18,
        kSlotController1 = 19,
        kSlotDcaEnvelope = 25,
        kSlotNoteOffVelocity = 27,
        kSlotPitchWheel = 16,
        kSlotModWheel = 17,
        kSlotVelocity = 15,
        kSlotNote = 26,
        kSlotNote2 = 30,
        kSlotVelocity2 = 31,
        kSlotPitchWheel2 = 32,
        kSlotModWheel2 = 33,
        kSlotStepEnvelope = 34,
        kSlotGainLeft = 47,
        kSlotGainRight = 48,
        kSlotOutput = 23,
        kSlotDcfEnvelope = 24,
        kSlotGlide = 28,
        kSlotNoise = 29,
        kSlotPitch = 35,
        kSlotCutoff = 36,
        kSlotResonance = 37,
        kSlotVolume = 38,
        kSlotVolume2 = 39,
        kSlotPan = 40,
        kSlotEnvelopeAttack = 41,
        kSlotEnvelopeRelease = 42,
        kSlotGlideTarget = 44,
        kSlotGlideStep = 45,
        kSlotGlideDirection = 46,
    };
    // voiceFlags.
    enum : uint32 {
        flagRendering = 0x1,
        flagStopping = 0x2,
        flagInProcess = 0x4,
        flagFilter24dB = 0x8,
        flagMultiModeFilter = 0x10,
        flagRawPlay = 0x20,
        flagFilterOn = 0x40,
        flagFilterEnvelope = 0x80,
        flagAmpEnvelope = 0x100,
        flagFirstBlock = 0x200,
        flagReleasePending = 0x400,
    };
    // Loop modes of the zone's selected loop.
    enum : int32 { kLoopOff = 0, kLoopUntilRelease = 1, kLoopOnce = 2, kPlayUntilEnd = 3, kPlayReverse = 4 };

    // The render-table group of a filter mode 0..11 (4 x channel layout + filter kind).
    static int32 groupOfFilterMode(int32 filterMode);

    // A voice, its sample window and its envelopes lie in its voicer's block, one after another.
    VstSamplerVoice(VstSampler* sampler, VstSamplerVoices* voices, BulkBlock& block);
    ~VstSamplerVoice() override;
    static void* operator new(size_t bytes, BulkBlock& block);
    static void operator delete(void* object, BulkBlock& block);
    static void operator delete(void* object);
    // Room one voice takes in the block.
    static size_t blockBytes();

    // --- Voice operations
    void process(float** inputs, float** outputs, int32 frames, int32 startFrame) override;
    // Binds the zone of the voicer's current key-map node: reference, per-key count, a reader of
    // its stream and a place in its voice group. A zone that cannot play ends the voice.
    void noteOn(int32 noteKey, double velocityLevel) override;
    bool noteOff() override;
    bool steal() override;
    void reset() override;
    void setVolume(double value) override;
    void setPan(double value) override;
    void setPitchBend(double value) override;
    void setModulation(double value) override;
    void controlChange(int32 controller, int32 value) override;
    void setPressure(double value) override;

    // The bookkeeping around a routine's run: beginRender marks the voice as rendering, points
    // its sends at startFrame and its envelopes at the block buffers they render into (the
    // voicer's shared ones, or a lane's own while a group renders side by side), and answers the
    // outputs the routine writes; endRender counts the frames and marks the outputs used.
    float** beginRender(float** outputs, int32 startFrame, float* ampRun, float* filterRun);
    // beginRender without the voicer's counts of parts and renders, which a group adds at once, and
    // without clearing the block's peak, which a group keeps in the lane.
    float** beginLaneRender(float** outputs, int32 startFrame, float* ampRun, float* filterRun);
    // Of beginLaneRender, for a plain lane whose block values may hold (prepareSpecialBlock points
    // its envelopes' runs, only where they do not): the aux sends' buffers from startFrame, which a
    // kept lane, sending nothing, leaves; and the buses of a lane group's block, which starts at 0,
    // by one select, without a branch.
    void laneSends(int32 startFrame);
    float** laneOutputs(float** outputs) { return sendBus[0] ? sendBus : outputs; }
    void endRender(int32 frames);
    // endRender for a voice of channels sample channels, inline where a group ends its voices.
    void endRenderOf(int32 frames, int32 channels);
    // endRenderOf without marking the outputs, which a group marks once for the voices that share them.
    void endLaneRender(int32 frames);
    // Routines use AVX where the processor has it (the default); off keeps them on SSE2. Either
    // way the output is the same, bit for bit.
    static void allowAvx(bool allowed);
    // Groups of sixteen lanes, and eight-lane groups' double-precision parts, in AVX-512 registers
    // where the processor has them (the default); off keeps groups at eight lanes in AVX2 ones,
    // with the same output.
    static void allowAvx512(bool allowed);
    // The lanes a group fills, chosen from the processor, allowAvx and allowAvx512: 16, 8 or 4.
    static int32 laneWidth();
    // The lanes a group of a lane kind and channel count fills: laneWidth, or for the ladder on one
    // or two channels twice that (thirty-two with AVX-512, sixteen with AVX2), whose cascade of
    // dependent steps leaves laneWidth lanes mostly waiting (a group with the shaper renders
    // laneWidth at a time).
    static int32 groupWidth(int32 kind, int32 channels);
    // Whether the voice can join a group that renders side by side, on a sample of one to eight
    // channels: the state-variable routine of at most two rows, with or without sends, at one of
    // the filter's four taps (on more than two channels only with rows); the 24 dB, multimode, raw
    // and volume-row routines; the family's members without a filter, with the state-variable
    // filter at one tap, with the ladder or with the multimode filter, with any rows, with or
    // without the shaper. A voice of more channels than a group's lanes, and rows that read the
    // filter output, keep a voice alone.
    bool canRenderInLanes() const { return laneKind() != kLaneAlone; }
    // The filter a voice's lanes run, which the voices of a group share: the multimode filter's
    // kinds follow kLaneMultiMode, one per filter routine (variant x 4 + type).
    enum : int32 { kLaneAlone = 0, kLaneStateVariable = 1, kLaneLadder = 2, kLaneUnfiltered = 3, kLaneMultiMode = 4 };
    // Asked of every voice at every block: the answer is kept while what it was found from holds.
    int32 laneKind() const { return laneAnswerHolds() ? laneAnswer.kind : findLaneAnswer(); }
    // Whether the kept lane answer still holds: the routine, rows, reader and zone it was found
    // with change only where the answer is forgotten (note-on, setupFilter, giveBack); the zone's
    // channels and the settings can change at any time. The zone's own count, not
    // sampleChannels: the same count answers the same channels.
    bool laneAnswerHolds() const {
        const LaneAnswer& a = laneAnswer;
        return a.found && zone->channelCount == a.zoneChannels &&
               laneSettings.load(std::memory_order_relaxed) == a.settings;
    }
    // laneKind, with the voice's sample channels and its group's width (groupWidth) where it has one.
    int32 laneGroup(int32& channels, int32& width) const {
        const int32 kind = laneKind();
        channels = laneAnswer.channels;
        width = laneAnswer.groupWidth;
        return kind;
    }
    // The kept answer's group key (laneGroupKey) where it holds, without asking again: else 0.
    // The walk's, which leaves the settings and the zone's channels to the voicer's looks once a
    // block (laneSettingsNow, and forgetMovedZone where the edit generation moved): a forgotten
    // answer's key is 0.
    uint32 keptLaneKey() const { return laneAnswer.key; }
    // What allowAvx and allowAvx512 last set.
    static uint32 laneSettingsNow() { return laneSettings.load(std::memory_order_relaxed); }
    // The voicer's walk kept from the last block (walkChanged) is of the answers: forgetting one
    // tells it.
    void forgetLaneAnswer() const;
    // Forgets the lane answer where the zone's channel count is no longer the one it was found with.
    void forgetMovedZone() {
        if (laneAnswer.found && zone->channelCount != laneAnswer.zoneChannels) forgetLaneAnswer();
    }
    // A lane kind, channel count and group width as one word, which voices that can share a group
    // share; 0 for kLaneAlone.
    static constexpr uint32 laneGroupKey(int32 kind, int32 channels, int32 width) {
        return kind == kLaneAlone ? 0 : uint32(kind) | uint32(channels) << 8 | uint32(width) << 16;
    }
    // The kept answer's memberLaneFilter where it holds and the voice plays a member; else -1
    // without rows and -2 with them, so that a group's marks and-ed tell both.
    int32 keptLaneMark() const { return laneAnswer.mark; }
    // The sample channels of the playing zone, 1 without one.
    int32 sampleChannels() const { return zone && zone->channelCount > 0 ? zone->channelCount : 1; }
    // Renders the block of count such voices of one channel count side by side, one lane per
    // channel (count x channels <= kLanes), each bit for bit as its own routine would and adding
    // into the outputs in the order given. The caller sets the denormal mode; ampRuns and
    // filterRuns are each voice's envelope buffers, controlRuns each voice's kLaneControlBlocks
    // blocks of scratch. kind and channels are the voices' laneKind and sampleChannels, which the
    // caller has asked them this block. Without anyMembers the caller knows that none plays a
    // family member, with rowless that none has rows either (keptLaneMark).
    static void renderLanes(VstSamplerVoice* const* group, int32 count, int32 kind, int32 channels, float** outputs,
                            int32 frames, float* const* ampRuns, float* const* filterRuns, float* const* controlRuns,
                            bool anyMembers = true, bool rowless = false);
    // renderLanes's group within the lanes, for its filter (Form: kLaneStateVariable, kLaneLadder,
    // kLaneUnfiltered, or kLaneMultiMode for every multimode kind) and Channels (1, 2, or 0 for
    // more): the tests of the group's kind and channels stay out of its voices' loops. members and
    // shaped are each voice's, as renderLanes found them. Lean: a mono state-variable group of
    // voices without members or rows, whose lanes run no controls.
    template <int32 Form, int32 Channels, bool Lean = false>
    static void renderLaneGroup(VstSamplerVoice* const* group, int32 count, int32 kind, int32 channels, float** outputs,
                                int32 frames, float* const* ampRuns, float* const* filterRuns,
                                float* const* controlRuns, const int32* members, const bool* shaped, bool anyMember,
                                bool shaping);
    // renderLanes's group of voices of which none plays a family member (rowless: none has rows
    // either), by the routine renderLanes takes for it, which depends on nothing but these: found
    // once for the groups the voicer keeps from block to block. Null where renderLanes renders the
    // group in parts.
    using PlainLaneGroup = void (*)(VstSamplerVoice* const* group, int32 count, int32 kind, int32 channels,
                                    float** outputs, int32 frames, float* const* ampRuns, float* const* filterRuns,
                                    float* const* controlRuns);
    static PlainLaneGroup plainLaneGroup(int32 count, int32 kind, int32 channels, bool rowless);
    template <int32 Form, int32 Channels, bool Lean>
    static void renderPlainLaneGroup(VstSamplerVoice* const* group, int32 count, int32 kind, int32 channels,
                                     float** outputs, int32 frames, float* const* ampRuns, float* const* filterRuns,
                                     float* const* controlRuns);
    // The lean group's routine (plainLaneGroup for mono state-variable voices without rows).
    static PlainLaneGroup leanLaneGroup();
    // What a kept lean group takes from its last block while every lane stays held, settled and
    // kept (VsLaneGroup.h).
    struct KeptLanes;
    // renderPlainLaneGroup's lean group of the voicer's kept walk, with its record: taken where
    // every lane passes the tests a kept lane takes at every block, else rendered by the lean group
    // and made again at the next block.
    static void renderKeptLanes(VstSamplerVoice* const* group, int32 count, float** outputs, int32 frames,
                                float* const* ampRuns, float* const* filterRuns, float* const* controlRuns,
                                KeptLanes& kept);
    // The render state a record keeps in place of its voices into those still marked as its
    // (keptIn); the record is made again at its next block.
    static void flushKeptLanes(KeptLanes& kept);
    // flushKeptLanes of the record that keeps this voice's render state, if one does: before
    // anything but the record's blocks reads or writes that state.
    void flushKept() {
        if (keptIn) [[unlikely]]
            flushKeptLanes(*keptIn);
    }
    // Test mode: each block that takes a record also works out what it stands for and counts each
    // difference; answers the blocks that took one.
    static void checkKeptLanes(bool on);
    static int64 keptLanesTaken();
    static int64 keptLanesDiffering();
    // Scratch blocks a voice of a group needs for its controls (controlRuns[l]).
    static constexpr int32 kLaneControlBlocks = 6;
    // The control refreshes come every kRefreshEvery frames, first at the frame that finds the
    // counter past 31.
    static constexpr int32 kRefreshEvery = 33;
    // The frames of held gains a controlled lane's runs hold (ColumnPlan::gainsHeld).
    static constexpr int32 kHeldGains = 8;
    static constexpr int32 firstRefresh(int32 counter) { return counter > 31 ? 0 : 32 - counter; }

    // Ask for the lines a block of the voice reads, ahead of it, so that after the caches were
    // emptied their misses overlap instead of queueing: its own fields, then what they point at
    // (filter state, envelopes, reader), then the reader's accessor and the stored frames it plays.
    void prefetchFields() const;
    void prefetchTargets() const;
    void prefetchStream() const;
    // Ends the sound: state finished, the reader and the group entry given back; the zone and its
    // per-key count stay until reset.
    void finish();
    // The note's pitch in octaves from key, root, tuning and octave, within -10 .. 10.
    void computePitch();
    // A control value through a zone's input shaping: a user curve of 128 levels when given, else
    // the curve function & 15, scaled by range and moved by offset; 0 when that is not finite.
    float shapeModInput(float x, int32 function, float offset, float range, const uint16* curve) const;
    // Points the four aux sends at the voicer's buses, each right channel rightOffset floats on.
    void setAuxBuffers(int32 rightOffset);
    double getTempo() const;
    double getMasterVolume() const;

    // --- the voicer's bookkeeping, which the base keeps to its own friends
    void markNoteOffReceived(double velocity, int32 offset);
    void setReleaseVelocityValue(double value) { releaseVelocity = value; }
    void clearSostenutoHeld() { heldBySostenuto = false; }

    // --- render routines
    // Every member of the table that is not built yet: it ends the voice.
    void renderNotBuilt(float** outputs, int32 frames);
    // The special routines: each reads the sample's channel count at every block and runs its loop
    // for two, one or any other count of channels.
    // Raw play: the sample, the block gains, the amplitude envelope and the pitch wheel (a sixth of
    // an octave at full throw); the Sends form always feeds the aux sends.
    void renderRaw(float** outputs, int32 frames);
    void renderRawSends(float** outputs, int32 frames);
    // One row into "Volume" or "Volume (2)" and nothing else modulated.
    void renderVolumeRow(float** outputs, int32 frames);
    void renderVolumeRowSends(float** outputs, int32 frames);
    // A filter, at most two rows, LFO 1 and the step envelope as the only per-block sources.
    void renderFewRowsSvf(float** outputs, int32 frames);
    void renderFewRowsSvfSends(float** outputs, int32 frames);
    void renderFewRows24dB(float** outputs, int32 frames);
    void renderFewRowsMultiMode(float** outputs, int32 frames);
    template <int32 Routine> void renderSpecial(float** outputs, int32 frames);
    // The block stages of a special routine before its frame loop: envelopes, gains, pitch. With
    // mayHold, a sustaining amp envelope writes no run: true then, with its level in its slot.
    // Rowless: the caller knows the voice has no rows, and points the envelopes at *ampRun and
    // *filterRun here, where a held block leaves them as they were (a held envelope writes no run):
    // where they are, so that a held block does not even read them.
    template <int32 Routine, bool Rowless = false>
    bool prepareSpecialBlock(int32 frames, bool mayHold = false, float* const* ampRun = nullptr,
                             float* const* filterRun = nullptr);
    // Whether a plain block's values and its held sustain stand at edit generation edits:
    // prepareSpecialBlock's first test, which a lane group asks with the generation it read once.
    bool plainBlockHolds(uint64 edits) const { return ((blockEdits ^ edits) | (sustainKey ^ edits)) == 0; }
    // Whether a plain block's values hold and its envelope last held a level stretch (kStretchKey).
    bool stretchBlockHolds(uint64 edits) const {
        return ((blockEdits ^ edits) | (sustainKey ^ (edits | kStretchKey))) == 0;
    }
    // The first block's start of the envelopes, gains and filter, before the frame loop.
    template <int32 Routine, int32 Channels, int32 Rows> void startSpecialBlock(int32 frames, int32 multiModeCount);
    // count frames of the sample at the read position into input, channel after channel, moving
    // the position by step and refilling the window where it runs out.
    template <int32 Channels, bool FourPoint>
    void interpolateFrames(float* input, int32 count, float& position, float step, int32 quality, int32 overlap,
                           float offset);
    template <int32 Routine, int32 Channels, int32 Rows>
    void renderSpecialFrames(float** outputs, int32 frames, int32 channels);
    // The control stages of the state-variable or 24 dB routine's frame loop, for a voice in a
    // group: into runs, each of frames floats, each frame's left and right gain and step, and at
    // each control refresh's frame the cutoff and damping coefficients (the ladder's pole, input
    // gain and feedback gain). The voice's values end as the loop would leave them.
    template <int32 Kind, int32 Rows> void laneControls(int32 frames, float* runs);
    // The same for the family's members of one or two channels: their frame loop's stages
    // without the signal, into the same runs, where memberColumnControls does not serve.
    template <int32 Channels, int32 Kind, int32 Rows> void memberLaneControls(int32 frames, float* runs);
    // memberLaneControls for channels and a filter kind (none, state-variable, ladder or
    // multimode), or with fewRows laneControls, a column of frames at a time, when every row reads
    // slots the frame has written before it or that hold through the block, and no glide moves;
    // false, with nothing changed, otherwise.
    bool memberColumnControls(int32 frames, float* runs, int32 channels, int32 kind, bool fewRows = false);
    // memberColumnControls where the plan's rows all run once: every value but the loaded runs
    // holds through the block, so only the gains, the refreshes and the steps are per frame; or
    // where only sparse rows and rows into pitch move (ColumnPlan::pitchMoves). runOf gives the
    // plan's runs.
    void heldColumnControls(int32 frames, float* runs, int32 channels, int32 kind, const float* const* runOf);
    // The held controls' answer for the plan and the voice's held values, into columnPlan.held.
    void makeHeldAnswer();
    // A pitchMoves plan's sparse moving rows from .. to - 1, as frame k leaves their slots.
    void movingRowsAt(int32 k, const float* const* runOf, int32 from, int32 to);
    // movingRowsAt of a refresh's rows, those into cutoff alone summed in a register.
    void refreshRowsAt(int32 k, const float* const* runOf);
    // memberColumnControls for any other plan, a column at a time; out of line, so that the held
    // controls' callers need no room for its columns.
    [[gnu::noinline]] void columnControls(int32 frames, float* runs, int32 channels, int32 kind,
                                          const float* const* runOf);
    // The same for the raw and volume-row routines; multi for their loop of more than two channels.
    template <int32 Routine> void plainLaneControls(int32 frames, float* runs, bool multi = false);
    // Whether the voice plays the raw or the volume-row routine.
    bool plainSpecial() const;
    // A refresh's coefficients at frame j of the control runs: cutoff and damping, the ladder's
    // pole, input gain and feedback gain, or the multimode filter's cutoff and resonance controls.
    template <int32 Kind> void laneCoefficients(int32 j, float* first, float* second, float* third) const;
    // Whether a row reads the filter output, which the control stages cannot know ahead.
    bool rowsReadOutput() const;
    // The state-variable routines' frame loop for one or two channels and no rows, where volume,
    // pan, pitch, cutoff base and resonance hold for the block: state in locals, written back once.
    // Tap is the filter output (0 low, 1 high, 2 band pass, 3 notch).
    template <int32 Channels, int32 Tap>
    void renderSvfFrames(float** outputs, int32 frames, int32 quality, int32 overlap, const float* ampRun,
                         const float* filterRun);
    // The tap filterOutput[c] reads, or -1 when it is none of the state-variable filter's.
    int32 svfTapOf(int32 c) const;
    // The routine step 18 of the start picks for the voice's flags, rows and channels.
    RenderRoutine chooseRenderRoutine(int32 channels);
    // The family's member for a channel layout (1, 2, or 0 for the sample's own channel count), a
    // filter kind and a row count.
    template <int32 Channels, int32 Kind, int32 Rows> void renderMember(float** outputs, int32 frames);
    // A member's block stages before its frame loop: pitch, shaper gains, sources, gains and the
    // first block's start. columns: the column controls follow, and may be given a kept run.
    template <int32 Channels, int32 Kind>
    void memberBlockStages(int32 frames, int32 filters, bool shaperOn, bool columns = false);
    // The filter kind (vsrender's) of the family member the voice plays, whose stages can run ahead
    // of the signal; else -1.
    int32 memberLaneFilter() const {
        const MemberAnswer& a = memberAnswer;
        if (renderRoutine == a.routine && modRowCount == a.rows && zone && sampleChannels() == a.channels)
            return a.kind;
        return findMemberLaneFilter();
    }
    // Turns the zone's cutoff, resonance, velocity and filter type into the filter's base values,
    // the output tap and the gain compensation.
    void setupFilter();
    // Fills the family's built entries of renderTable.
    static void fillRenderFamily(RenderRoutine* table);
    // The table filled once for the process: members not built end a start of theirs.
    static const RenderRoutine* sharedRenderTable();

    // Stages the members share.
    template <int32 Rows> void applyRowsPerSample();
    void applyRowsBlock();
    void renderBlockSources(int32 frames, bool columns = false);
    // renderBlockSources's noise, LFOs (where no group ran them) and step envelope.
    void renderOtherSources(double tempo, int32 frames);
    // The LFOs renderBlockSources runs, their rates set for the block, into lfos and their runs
    // in sources (noise, LFO 1, LFO 2 of frames each) into outs from entry n on, n counting them;
    // a run of kept frames runs here instead where it can. Answers whether the voice has LFOs.
    bool blockLfos(VsLFO** lfos, float** outs, int32& n, float* sources, int32 frames);
    void renderLfo(VsLFO& lfo, float frequency, float sync, double freeScale, double tempo, float* run, int32 frames);
    // The LFO's rate for the block: free in Hz, or synced to the tempo, which only a synced rate
    // asks tempo() for.
    template <class Tempo> void lfoRate(VsLFO& lfo, float frequency, float sync, double freeScale, Tempo tempo);
    // lfoRate where no edit came since the oscillator's free rate was last set (edits, the
    // generation now): a held note's rates mostly hold, and its block asks one word for them.
    template <class Tempo>
    void keptLfoRate(VsLFO& lfo, float frequency, float sync, double freeScale, Tempo tempo, uint64 edits);
    void renderStepEnvelope(double tempo, int32 frames);
    void renderFilterEnvelope(double tempo, int32 frames);
    // renderFilterEnvelope where the column plan reads only the refreshes' and the last frame of
    // its run: a sustaining envelope writes those alone, and memberColumnControls the rest where
    // it reads them after all.
    void keptFilterEnvelope(double tempo, int32 frames);
    // keptFilterEnvelope of an envelope that does not sustain: a block inside a straight segment
    // writes those frames alone too, its line kept in the plan for the rest.
    void keptFilterRamp(double tempo, int32 frames);
    // Tempo and rate, a pending release, then the block. A raw voice scales no release time and
    // renders its first block too: its start triggered the envelope. With mayHold a sustaining
    // envelope's block is its level in its slot, and no run: answers whether it held.
    bool ampEnvelopeBlock(double tempo, int32 frames, bool raw, bool mayHold = false);
    // Its pending release: the rows' release time, the release and the gains' slew.
    void releaseAmpEnvelope(bool raw);
    // The base gains and the zone's amounts; a group's voices take the amounts of their zone from
    // the voicer.
    void blockGains(bool grouped = false);
    void baseGains();
    void refreshAmounts();
    void groupAmounts();
    // The zone's amounts and gain inputs into the voicer's, for the group's voices that play it.
    void takeZoneInputs();
    void firstBlock(int32 frames);
    // Leaves a note's first block, which any routine renders first: the voice has rendered from
    // then on (steal asks), so a lane group's blocks after it set nothing.
    void leaveFirstBlock() {
        std::atomic_ref<uint32>(voiceFlags)
            .store((voiceFlags & ~uint32(flagFirstBlock)) | flagRendering, std::memory_order_relaxed);
    }
    // A first block's amplitude envelope, when the voice has one: time scales, trigger unless releasing, the
    // first block and its first value into "DCA Envelope". True when it ran.
    bool startAmpEnvelope(int32 frames);
    // The next window of frames from windowFront: the one already held after it, or else a read
    // of as many as the room holds.
    void refillWindow(float& position, int32 channels, int32 overlap);
    // refillWindow for a voice of a group: where storing and the stream holds the next frames in
    // memory as 16-bit samples, the window is read in place (window16) rather than converted into
    // the room. A group reads so only where each of its voices can: one lane reading floats makes
    // every lane read floats.
    void refillLaneWindow(float& position, int32 channels, int32 overlap, bool storing);
    // Whether the voice can read its window in place, at any step: 16-bit frames the stream holds
    // in memory. A block then reads half the bytes of a float window and converts nothing ahead,
    // which counts most where the caches are cold at each block.
    bool canStoreWindow() const;
    // Around a group's block: the group's mark (the voicer's lanesInProcess) stands for every
    // voice's reads of stored frames, before one light fence for the group; where they may be gone
    // a voice takes silence in their place, and where the group is not storing, it takes its window
    // back into the room. storesWith answers whether the group stores still, given storing for the
    // voices before: each stream is asked once while neighbours play it (asked, the last one asked).
    bool storesWith(bool storing, const AFileStream*& asked);
    // For a voice whose storedHolds is not the group's count of holds begun (holds): its stored
    // frames asked again, or, without any, the count taken as its own.
    void beginLaneReads(uint32 holds);
    // The window back in the room as floats, before a routine of the voice's own reads it.
    void leaveStoredFrames(int32 channels);
    // refillLaneWindow past the stored windows it holds: the next stored ones where they carry on
    // the frames the window ends with, else a read into the room.
    void refillStored(float& position, int32 channels, int32 overlap, bool storing);
    // The stored frames given up as a read after a hold gives them: silence.
    void storedFramesGone();
    // beginLaneReads where a hold began since (holds, the count asked): the stored frames kept
    // where they still hold, else gone.
    void askStoredFrames(uint32 holds);
    // The stored window's frames, and the three a read may take past it, converted into the room.
    void copyStoredWindow(int32 channels);
    // "increment" from "blockPitch" and "rateFactor": a look-up in the large rate tables, which a
    // held pitch does again only when one of them changed.
    void blockIncrement();
    void lookUpIncrement();
    // Whether "increment" is the step at the pitch and the current rate factor.
    bool incrementHolds(float atPitch) const;
    // The step at a modulated pitch: "increment" where the modulation left the block's pitch as it
    // was (a centred wheel), which spares a look-up that misses the cache.
    float stepAtPitch(float modulatedPitch) const;
    // A block's step: stepAtPitch of the block's pitch and its modulation where the voice's pitch
    // is modulated, else "increment".
    float blockStep() const;
    // The held increment as step where blockStep needs no look-up (most blocks); false where it does.
    bool heldBlockStep(float& step) const;
    void loadSources(int32 j, const float* noiseRun, const float* lfo1Run, const float* lfo2Run);
    void glideAndGains();
    void volumeAndPan();
    void updateFilterCoefficients();
    // The values the state-variable filter's coefficient pair is made of, taken at once: without
    // rows they hold through a block, and the pair then moves only with the filter envelope.
    struct SvfControls {
        float base, envelopeAmount, rateComp, damping;
        // The pair at filter envelope value dcf.
        void coefficients(float dcf, float& cutoff, float& d) const;
    };
    SvfControls svfControls() const;
    // The filter envelope's amount and the rate compensation, which forget a plain lane's kept
    // controls where they change: a held lane then need not compare them at every block.
    void setFilterAmounts(float rateComp, float envelopeAmount);
    // One sample of channel c through the state-variable filter, read at the voice's tap.
    float svfSample(int32 c, float x);
    template <int32 Kind> void refreshFilter(bool firstBlock, int32 multiModeCount = 1);
    // The same inside a render loop, where the multimode filters' runs take the control values.
    template <int32 Kind, class Runs> void refreshFilterIn(Runs& runs, int32 multiModeCount);
    // The ladder's control values from the base values, the destinations and the filter envelope;
    // the coefficients are recomputed when forced or when a control value changed, out of line
    // where Apart: a caller whose controls mostly hold then keeps no registers for their constants.
    template <bool Apart = false> void updateLadderControl(bool force);
    // Cutoff c (0..1) and resonance r (0..0.875) to the pole, input gain and feedback gain.
    void computeLadderCoefficients(float c, float r);
    [[gnu::noinline]] void computeLadderCoefficientsApart(float c, float r);
    // One sample of one channel through the four-stage cascade; the result is stage 4's output.
    float ladderSample(int32 channel, float x);
    // The multimode filter's cutoff (18000 Hz x c cubed) and resonance, unclamped: the filter
    // limits both; given to the first count filters. The first block resets them, every refresh
    // snaps their cutoff.
    void updateMultiModeControl(bool firstBlock, int32 count = 1);
    // The same control values given to the first count filters, or to the render loop's runs of
    // them, each snapped.
    template <class Filter> void steerMultiMode(Filter* filters, int32 count);
    // The control values alone.
    void multiModeControls();
    // A control refresh of the lane controls: the filters of a group's lanes are steered by the
    // group's chunks, so the multimode controls only take their values.
    template <int32 Kind> void laneRefreshFilter();
    void endOfBlock();
    // endOfBlock for a voice of a group: a reader still giving stored frames has not ended.
    void endOfLaneBlock(bool envelopeRan);

    // --- data model
    // The state a block reads or writes comes first, in as few cache lines as it fits: a block of
    // hundreds of voices touches every one of them, and what other work on the machine took from
    // the caches between two blocks is fetched again.
    uint32 voiceFlags = 0;
    uint32 modFlags = 0;
    // The windows' length, in frames and as the read position counts them.
    static constexpr int32 windowFrames = 128;
    static constexpr float windowLength = float(windowFrames);
    int32 streamFrame = 0;
    int32 renderedFrames = 0;
    int32 loopMode = kLoopOff;
    uint8 amountRefreshCount = 0;
    uint8 modRowCount = 0;
    uint8 pitchKey = 36;
    float readPosition = 0.0f;
    float pitch = 0.0f;
    float increment = 0.0f;
    float rateFactor = 0.0f;
    float blockPitch = 0.0f;
    float filterCutoff = 0.0f;
    float filterResonance = 0.0f;
    float baseGainLeft = 0.0f;
    float baseGainRight = 0.0f;
    float gainLeftNow = 0.0f;
    float gainRightNow = 0.0f;
    float volumeProduct = 0.0f;
    float filterEnvAmount = 0.0f;
    float filterRateComp = 0.0f;
    float cutoffControl = 0.0f;
    float resonanceControl = 0.0f;
    // As a group's lane holds them (SvfLane's rate to counter): a plain lane takes the four and
    // gives them back as one move. The counter stays within 0..32.
    float gainSlewRate = 0.0f;
    float cutoffCoeff = 0.0f;
    float dampingCoeff = 0.0f;
    int32 controlCounter = 0;
    float denormalOffset = 1e-9f;
    float sampleEnd = 0.0f;
    // What "increment" was last looked up from (blockIncrement).
    float incrementPitch = 0.0f;
    float incrementRate = 0.0f;
    bool incrementKnown = false;
    RenderRoutine renderRoutine = nullptr;
    float* sampleWindow = nullptr;
    // The current window in sampleWindow's room, and how many whole windows follow it there.
    float* windowFront = nullptr;
    int32 windowAhead = 0;
    // Where a group reads the window in place: the stream's stored 16-bit frames of it, which
    // windowAhead whole windows follow; null while the window is the room's floats.
    const int16* window16 = nullptr;
    // The holds begun (holdsBegun) when window16's frames were last found there: while the count
    // stays they still are, unless the reader read, switched or closed since. A voice without
    // stored frames keeps the count its last group asked, so that a group calls nothing for it.
    uint32 storedHolds = 0;
    // The block buffers the envelopes render into (see beginRender).
    float* ampEnvelopeRun = nullptr;
    float* filterEnvelopeRun = nullptr;
    // The part's stage or bus buffers the voice renders into, left and right; null for the outputs.
    // A pair, so that a block rendered from its first frame takes them as its targets as they are.
    float* sendBus[2] = {};
    VstSample* zone = nullptr;
    VstSampler* sampler;
    VstSamplerVoices* voices;
    AFileStream* stream = nullptr;
    AFsStream* streamReader = nullptr;
    MPEProcessor* filterEnvelope = nullptr;
    MPEProcessor* ampEnvelope = nullptr;
    uint8 amountRefreshList[24] = {};
    // Set by the writers of noteLevel, levelFactor, panLeft and panRight (and a note's start, for
    // its velocity): the base gains are worked out again at the next block. The zone's gain,
    // velocity amount and pan and the master volume, which edits change, are compared instead.
    bool gainsStale = true;
    // The voicer's generation of zone amounts that the amount slots hold (groupAmounts), 0 where
    // anything else may have written them since.
    uint32 amountsCopied = 0;
    // The generation whose gain inputs the base gains were last found to be of; 0 after they
    // were worked out elsewhere.
    uint32 gainsCopied = 0;
    struct GainSource {
        float gain, velocityAmount;
        double pan, master;
    };
    GainSource gainSource{};
    // baseGains' work when one of its inputs changed.
    void workOutBaseGains(const GainSource& in);
    // A plain lane's gain targets and filter controls (beginPlainLane) and the slots they were
    // worked out from. Their other inputs, the base gains, the filter's base values and its amounts,
    // change only where the base gains are worked out again, the filter is set up or its amounts
    // move (setFilterAmounts), and each forgets them. laneKept: the lane held and settled at them,
    // and may be made from them alone while they hold (beginKeptLane).
    struct PlainKept {
        // Cutoff and resonance side by side, as their slots.
        float cutoff = 0.0f, resonance = 0.0f, pan = 0.0f;
        // laneKept only where known: forget clears both.
        bool known = false;
        bool laneKept = false;
        // The controls, targets and the slews a kept lane starts from (its targets), as the lane
        // holds them: one copy.
        alignas(16) SvfControls controls{};
        float targetLeft = 0.0f, targetRight = 0.0f;
        float slewLeft = 0.0f, slewRight = 0.0f;
        // The lane's part and filter taps as bits of a group's sets, which its note holds.
        uint32 partBit = 0, tapBits = 0;
        void forget() { known = laneKept = false; }
    };
    PlainKept plainKept;
    // The kept group's record that holds this voice's render state (KeptLanes), or null.
    KeptLanes* keptIn = nullptr;
    // The edit generation (VstSampleParameters::editGeneration) at which a plain block's values
    // were worked out: base gains, pitch, rate, increment and filter amounts. 0 where they were
    // not, or where an input of the voice's own (its pitch, a start, gainsStale set, window16
    // left) changed since. A member's block values (pitch, rate, filter amounts) carry
    // kMemberEdits besides, so that a plain block never takes them for its own, nor a member a
    // plain block's.
    uint64 blockEdits = 0;
    static constexpr uint64 kMemberEdits = uint64(1) << 63;
    // The edit generation at which a plain lane's amp envelope last held its sustain: its state,
    // the tempo and rate it took and the level in its slot stand while no edit came. 0 where a
    // block did more, or where a note-off, a steal, a start or the voicer's tempo or rate may have
    // moved the envelope since; always 0 with a filter envelope, whose block runs. With kStretchKey
    // besides, the hold was a level stretch's (MPEProcessor::holdsLevel), which goes on while the
    // stretch lasts.
    uint64 sustainKey = 0;
    static constexpr uint64 kStretchKey = uint64(1) << 62;

private:
    // memberLaneFilter's last answer and what it read, which a voice keeps through its note: the
    // groups ask it at every block.
    struct MemberAnswer {
        RenderRoutine routine = nullptr;
        int32 rows = -1;
        int32 channels = 0;
        int32 kind = -1;
    };
    mutable MemberAnswer memberAnswer;
    // laneKind's last answer and the values it was found from; the rest it reads is set at note-on
    // or by setupFilter, which both forget it.
    struct LaneAnswer {
        int32 rows = -1;
        int32 channels = 0;
        int32 width = 0;
        uint32 settings = 0;
        int32 kind = 0;
        int32 groupWidth = 0;
        // laneGroupKey of kind, channels and groupWidth; the zone's channelCount it was found from.
        uint32 key = 0;
        int32 zoneChannels = 0;
        // Found with a reader and a zone, and not forgotten since.
        bool found = false;
        // svfTapOf of the first two channels, which only setupFilter changes: the filter outputs
        // lie apart from the state a block reads.
        int8 taps[2] = {-1, -1};
        // What a group's block asks of the routine: raw play; sends chosen by the routine (the
        // state-variable, raw and volume-row ones) and then whether it sends; "Output" written.
        bool raw = false;
        bool sendsByRoutine = false;
        bool routineSends = false;
        bool writesOutput = false;
        // memberLaneFilter, which the same routine, rows and channels answer; keptLaneMark's.
        int32 member = -1;
        int32 mark = -1;
    };
    mutable LaneAnswer laneAnswer;
    // Grows whenever allowAvx or allowAvx512 changes what laneWidth answers.
    static inline std::atomic<uint32> laneSettings{1};
    int32 findLaneAnswer() const;
    int32 findMemberLaneFilter() const;
    int32 laneTap(int32 c) const;
    // laneTap where the lane answer holds (renderLanes): the first two taps without its test.
    int32 heldLaneTap(int32 c) const { return c < 2 ? laneAnswer.taps[c] : laneTap(c); }
    int32 findLaneKind() const;

public:
    // Values a block leaves alone (the gains' inputs, the single-voice ladder's last controls) and
    // the shaper's, placed so that the slots a block reads and writes, "Output" to "Gain Right",
    // fill two lines, the second with the first output indices.
    alignas(64) float levelFactor = 1.0f;
    float panLeft = 0.0f;
    float panRight = 0.0f;
    float noteLevel = 1.0f;
    float filterGainComp = 1.0f;
    float lp24LastCutoff = 0.0f;
    float lp24LastResonance = 0.0f;
    float shaperSmoothGain = 0.0f;
    float shaperWetGain = 0.0f;
    float modValues[kModValueCount] = {};
    int32 outputIndex[kMaxChannels] = {};
    float shaperDryGain = 0.0f;
    float shaperDirectGain = 0.0f;
    float shaperState[kMaxChannels] = {};
    // The filters' state, one record per channel, so that a block of a mono voice reads and
    // writes one line of it (a stereo voice's state-variable filter too): the state-variable
    // filter's outputs, then the ladder's coefficients before its channels.
    struct SvfChannel {
        float notch, highPass, bandPass, lowPass;
    };
    struct LadderChannel {
        float prevIn1, prevIn2, prevIn3, prevIn4, input, stage1, stage2, stage3, stage4, feedback;
    };
    alignas(64) SvfChannel svfState[kMaxChannels] = {};
    float lp24Pole = 0.0f;
    float lp24InputGain = 0.0f;
    float lp24FeedbackGain = 0.0f;
    LadderChannel lp24State[kMaxChannels] = {};
    // What only some routines or the start read.
    float* filterOutput[kMaxChannels] = {};
    float* modSource[12] = {};
    float* modAmount[12] = {};
    float* modDest[12] = {};
    // The stored window whose floats the room holds (copyStoredWindow), or null.
    const int16* copiedFrom = nullptr;
    StepEnvelope* stepEnvelope = nullptr;
    VsLFO lfo1;
    VsLFO lfo2;
    VsNoise noise;
    float scratch = 0.0f;
    float velocity4 = 0.5f;
    float currentSample = 0.0f;
    float interpolationScratch[4] = {};
    float* sendOut[2] = {};
    float* auxBase[8] = {};
    float* auxBuffers[8] = {};
    VsVoiceGroup* voiceGroup = nullptr;
    VsVoiceGroupNode* groupEntry = nullptr;
    const float* modCurves[16] = {};
    float* sourceSlots[35] = {};
    float* destSlots[22] = {};
    // The routine table of the render families, one for every voice.
    const RenderRoutine* renderTable = nullptr;
    // Last: only a voice of the multimode filter reads them, and they are as large as the rest of
    // the filters' state together.
    MultiModeFilter multiModeFilters[kMultiModeFilterCount];

private:
    // What memberColumnControls makes of the rows and the sources a voice plays, kept through its
    // note: the slots each row reads and writes and the slot sets the stages take, made again when
    // the key (the routine's kind, the runs there) changes or the plan is forgotten (a start, an
    // amplitude envelope a release or a steal turns on). A key of 0 is never made. A held
    // plan's block reads its first line alone, and its second where the rows write slots.
    struct alignas(64) ColumnPlan {
        static constexpr int32 kCompared = 6;
        // Written slots: at most six loads, volume, "Volume 2", pitch and twelve destinations.
        static constexpr int32 kWritten = 21;
        // The kept values and runs the block's end copies whatever their counts (makeHeldAnswer).
        static constexpr int32 kKeptCopies = 2, kRunCopies = 3;
        uint32 key = 0;
        bool usable = false;
        // Usable, and the envelopes' runs as the block stages left them serve it (keptEnvelope,
        // envelopeHolds).
        bool runsAsKept = false;
        // Every row runs once (vscolumns::kRowAllHeld): the block takes heldColumnControls.
        bool allHeld = false;
        bool stepKnown = false;
        // Set by heldColumnControls, cleared by the group before the controls run: every frame of
        // the block steps by step, so the group's kernels may read it from one row.
        bool stepHeld = false;
        // Set by the group's block stages before the controls: the sustaining amplitude
        // envelope wrote no run, its level is in its slot. memberColumnControls takes it.
        bool envelopeHeld = false;
        // What heldColumnControls makes of the rows (makeHeldAnswer) holds while the heldCount
        // slots it read keep the bits it read; a count of -1 (none made since the plan, or more
        // slots than it compares) makes it at the next block.
        int8 heldCount = -1;
        // The runOf index of the amplitude envelope's run, 0 where it holds at envelope.
        int8 envelopeRun = 0;
        int8 keptCount = 0, runCount = 0;
        int8 heldSlot[kCompared] = {};
        uint32 heldBits[kCompared] = {};
        // The held answer: volume's product and pan (and the envelope where it holds, below).
        float product = 0.0f, pan = 0.0f;
        // The held controls' step, and the bits of the block pitch and rate factor it is of at
        // the answer's pitch; without pitch, the increment.
        float step = 0.0f;
        uint32 stepOf[2] = {};
        // The refreshed slots, each from its run (runOf index) or at its kept value; the written
        // slots the block's end leaves at their run's last frame, and those left at a value.
        int8 refreshSlot[3] = {}, refreshRun[3] = {}, refreshKept[3] = {};
        int8 refreshCount = 0;
        int8 runSlot[6] = {}, runIndex[6] = {};
        int8 keptSlot[kWritten] = {};
        float keptValue[kWritten] = {};
        // Past the kept values, what the held controls read at every block, in the two lines
        // after them; what makes the plan and its answer, after those.
        float pitch = 0.0f, envelope = 0.0f;
        // How the columns run the rows (vscolumns::rowProgram).
        uint64 program = 0;
        // The LFOs (bit 0 LFO 1, bit 1 LFO 2) whose runs only the refreshes and the block's last
        // frame read; none but in a usable plan.
        uint8 keptLfos = 0;
        // Whether the slots keep the zone's amounts they took: no row writes an amount slot.
        bool amountsKept = false;
        // Whether only those frames read the filter envelope's run; and whether this block's run
        // holds only them, at the sustain level.
        bool keptEnvelope = false;
        bool envelopeKept = false;
        // Where the rows that move are sparse ones or add to pitch alone, and volume and pan hold
        // (pitchMoves), heldColumnControls takes the block: the answer holds the rest, these rows
        // run where they are read, and pitch (the answer's, before them) moves the steps. Each
        // row's destination, how it writes (0 the first row, 1 into a cleared slot, 2 adding), and
        // its amount's and source's run (runOf index), or 0 where that holds at the value here.
        static constexpr int32 kMoving = 4;
        bool pitchMoves = false;
        // The block takes heldColumnControls (allHeld or pitchMoves); and its rows move pitch
        // (pitchMoves, pitch not held), which then steps frame by frame.
        bool heldControls = false;
        bool pitchSteps = false;
        // The held controls read a sustaining amplitude envelope from its slot: the plan is
        // allHeld, or pitchMoves with no moving row reading the envelope.
        bool envelopeHolds = false;
        int8 movingCount = 0, movingSparse = 0;
        // The pitch rows are the usual one: it sets pitch or adds to a cleared 0, its amount
        // holds and its source is a run.
        bool pitchRow = false;
        // The sparse rows into the slots a refresh rewrites, which come first; the block's end runs
        // the others.
        int8 movingRefreshed = 0;
        // Every one of those rows writes cutoff, its amount held and its source a run; and the
        // first sets it or adds to a cleared 0, the others add to it.
        bool cutoffRows = false;
        bool cutoffSum = false;
        // The refreshes rewrite the filter envelope alone, from its run; and with it two cutoffSum
        // rows write cutoff (the usual refresh).
        bool envelopeRefresh = false;
        bool usualRefresh = false;
        // Set by heldColumnControls, cleared with stepHeld: the gains hold through the block, and
        // their runs hold them in their first kHeldGains frames alone.
        bool gainsHeld = false;
        int8 movingDestination[kMoving] = {}, movingWrites[kMoving] = {};
        int8 movingAmountRun[kMoving] = {}, movingSourceRun[kMoving] = {};
        float movingAmount[kMoving] = {}, movingSource[kMoving] = {};
        // Each moving row's 2 amount - 1, where its amount holds.
        float movingScale[kMoving] = {};
        // What the cutoffSum rows add their first to: -0 where it sets cutoff (t + -0 is t), else 0.
        float cutoffZero = 0.0f;
        // Where the moving pitch's rate entries are guessed to lie next (ColumnChunk::near).
        int32 nearEntries = 0;
        // The held controls' gain targets, and the bits of the base gains they are of.
        float heldLeft = 0.0f, heldRight = 0.0f;
        uint32 gainsOf[2] = {};
        int8 loadCount = 0;
        // Each load's slot and run: 0 none (a held 0), 1 noise, 2 LFO 1, 3 LFO 2, 4 the filter
        // envelope, 5 the amplitude envelope, 6 the step envelope.
        int8 loadSlot[6] = {};
        int8 loadRun[6] = {};
        int8 source[12] = {};
        int8 amount[12] = {};
        int8 destination[12] = {};
        uint64 loaded = 0, written = 0, refreshed = 0;
        // The slots the columns fill with 0 first.
        uint64 cleared = 0;
        // The held slots read frame by frame, filled, and those read as their first frame.
        uint64 heldFilled = 0, heldFirst = 0;
        // The rows (bits) whose destinations only the refreshes and the block's last frame read:
        // worked out at those frames alone.
        uint32 sparseRows = 0;
        // The slots the column stages read in the voice, then those of the block's columns; the
        // loads read from their runs (slot and runOf index), and those without a run, which hold 0.
        static constexpr int32 kReads = 42;
        int8 voiceReads = 0, columnReads = 0, runReads = 0;
        int8 readSlot[kReads] = {};
        int8 runReadSlot[6] = {}, runReadRun[6] = {};
        uint64 zeroLoads = 0;
        // The line of a filter envelope's kept run that does not sustain (keptFilterRamp).
        float rampBase = 0.0f, rampStep = 0.0f;
        // No plan: the next block makes one, and nothing reads this one's answers meanwhile.
        void forget() {
            key = 0;
            keptLfos = 0;
            amountsKept = false;
        }
    };
    // The first line, and the first kept values in the second.
    static_assert(offsetof(ColumnPlan, stepOf) + sizeof(ColumnPlan::stepOf) == 64 &&
                  offsetof(ColumnPlan, refreshSlot) == 64 && offsetof(ColumnPlan, keptValue) < 64 + 48);
    // The held controls' lines: the first five.
    static constexpr size_t kHeldPlanBytes = 5 * 64;
    static_assert(offsetof(ColumnPlan, gainsOf) + sizeof(ColumnPlan::gainsOf) <= kHeldPlanBytes);
    ColumnPlan columnPlan;
    // columnPlan for the voice's rows and sources; not usable when the columns cannot run them.
    void makeColumnPlan(bool fewRows, bool noiseRuns);
    // The key the start counted: the voicer writes the next note's key into a voice it takes over
    // before that voice is reset.
    uint8 countedKey = 0;
    // The zone's user curve of a shaper source (0..8) or controller (9..12), or null.
    const uint16* userCurve(int32 slot) const;
    // The wheels and controllers move the slots while the note is held, or with "Ctrl in Release".
    bool followsControls() const;
    // x through the zone's shaper (a ShaperSource) and its user curve.
    float shapeBy(int32 shaper, float x) const;
    void setPitchWheelSources(float x);
    void setModWheelSources(float x);
    // Controller j (0..3) of the zone shaped from a stored value 0..127.
    float controllerSource(int32 j, int32 value) const;
    // Output pairs for a part output p (negative: channel 0), and for a zone "Output" that names
    // an effect input: an active insert stage, the program bus, or the chain's output.
    void routeToOutputs(int32 p);
    void routeToEffects(VstSamplerPatch* program, int32 channels);
    // Gives the reader and the group entry back.
    void giveBack();
};
