// The control stages of a family member in a group, run a column of frames at a time: each stage
// over every frame of the column before the next stage, so the rows, the gains and the steps run
// eight (AVX2) or four frames wide in vector registers instead of through the voice's slots frame
// by frame.

#include "sampler/engine/VsRenderFamily.h"

#include "sampler/engine/VsColumnChunk.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

using namespace vscolumns;

namespace {

// The control counter after count frames that each step it, back to 0 on the frame that finds it
// past 31.
int32 nextCounter(int32 counter, int32 count) {
    const int32 first = VstSamplerVoice::firstRefresh(counter);
    if (first >= count) return counter + count;
    return (count - 1 - first) % VstSamplerVoice::kRefreshEvery;
}

// The sparse rows of a column at its frames at[0 .. count-1] (each once), in their order, as
// columnChunk runs a row: the frames side by side, so that their chains of rows overlap.
inline void sparseRowsAt(const ColumnChunk& c, const int32* at, int32 count) {
    const uint64_t program = c.program;
    for (uint32 m = c.sparse; m; m &= m - 1) {
        const int32 r = std::countr_zero(m);
        const bool once = rowHas(program, kRowOnce, r);
        const float* a = c.in[c.amount[r]];
        const float* x = c.in[c.source[r]];
        const bool aSame = once || rowHas(program, kRowAmountSame, r);
        const bool xSame = once || rowHas(program, kRowSourceSame, r);
        const bool cleared = rowHas(program, kRowCleared, r);
        float* d = c.column[c.destination[r]];
        for (int32 i = 0; i < count; i++) {
            const int32 k = at[i];
            const float t = (2.0f * a[aSame ? 0 : k] - 1.0f) * x[xSame ? 0 : k];
            d[k] = r == 0 ? t : (cleared ? 0.0f : d[k]) + t;
        }
    }
}

} // namespace

uint64_t vscolumns::rowProgram(int32 rows, const int8* source, const int8* amount, const int8* destination,
                               SlotMask loaded, SlotMask uniform, SlotMask clearedSame) {
    using V = VstSamplerVoice;
    uint64_t program = 0;
    const auto set = [&](RowField field, int32 r) { program |= uint64_t(1) << (int32(field) + r); };
    // The slots whose columns hold one value in every frame: the held ones, and those the frames
    // clear until a row makes them vary.
    SlotMask same = uniform | clearedSame;
    // The cleared slots that no row has written yet.
    SlotMask zero = clearedSame & ~uniform;
    // The destinations that rows run once filled and no later row has made vary.
    SlotMask filled = 0;
    for (int32 r = 0; r < rows; r++) {
        const SlotMask to = bitOf(destination[r]);
        const SlotMask reads = bitOf(amount[r]) | bitOf(source[r]) | (r == 0 ? 0 : to);
        if (r > 0 && (zero & to)) set(kRowCleared, r);
        zero &= ~to;
        if ((same & reads) == reads) {
            set(kRowOnce, r);
            filled |= to;
            continue;
        }
        same &= ~to;
        filled &= ~to;
        if (loaded & (bitOf(amount[r]) | bitOf(source[r]))) set(kRowLoadedEnd, r);
        if (same & bitOf(amount[r])) set(kRowAmountSame, r);
        if (same & bitOf(source[r])) set(kRowSourceSame, r);
    }
    if ((same | filled) & bitOf(V::kSlotPitch)) program |= uint64_t(1) << kRowPitchHeld;
    const SlotMask gains = bitOf(V::kSlotVolume) | bitOf(V::kSlotVolume2) | bitOf(V::kSlotPan);
    const bool gainsSame = (same & gains) == gains;
    if (gainsSame) program |= uint64_t(1) << kRowGainsSame;
    const uint64_t once = (uint64_t(1) << rows) - 1;
    if (gainsSame && ((program >> kRowPitchHeld) & 1) && (program & once) == once)
        program |= uint64_t(1) << kRowAllHeld;
    // The slots read frame by frame past the rows: the refreshes', the steps', the gains' (those
    // of volume and pan only where they vary).
    const SlotMask everyFrame = bitOf(V::kSlotCutoff) | bitOf(V::kSlotResonance) | bitOf(V::kSlotDcfEnvelope) |
                                bitOf(V::kSlotPitch) | bitOf(V::kSlotDcaEnvelope) | (gainsSame ? 0 : gains);
    // A row run once leaves one value that later rows read as their first frame, unless a later
    // row that moves frame by frame adds to it; the voice keeps its last frame.
    SlotMask movedLater = 0;
    for (int32 r = rows - 1; r >= 0; r--) {
        const SlotMask to = bitOf(destination[r]);
        if (!rowHas(program, kRowOnce, r)) {
            movedLater |= to;
        } else if (!((everyFrame | movedLater) & to)) {
            program |= uint64_t(1) << (kRowFirstLast + r);
        }
    }
    return program;
}

void VstSamplerVoice::makeColumnPlan(bool fewRows, bool noiseRuns) {
    using namespace vsrender;
    ColumnPlan& p = columnPlan;
    p.usable = false;
    p.runsAsKept = false;
    p.keptEnvelope = false;
    p.allHeld = false;
    p.pitchMoves = false;
    p.heldControls = false;
    p.pitchSteps = false;
    p.envelopeHolds = false;
    p.heldCount = -1;
    p.keptLfos = 0;
    p.amountsKept = false;
    const int32 rows = modRowCount;
    struct Loaded {
        int32 slot;
        int32 run;
    };
    Loaded loads[6];
    int32 loadCount = 0;
    // The few-rows routines load LFO 1 and the step envelope only for their rows, and no LFO 2 or
    // noise.
    const bool sourcesOn = !fewRows || rows > 0;
    if (sourcesOn) loads[loadCount++] = {kSlotLfo1, modFlags & VstSample::kFeatureLfo1 && noiseRuns ? 2 : 0};
    if (!fewRows) loads[loadCount++] = {kSlotLfo2, modFlags & VstSample::kFeatureLfo2 && noiseRuns ? 3 : 0};
    if (!fewRows && (modFlags & VstSample::kFeatureNoise)) loads[loadCount++] = {kSlotNoise, noiseRuns ? 1 : 0};
    // A run that is missing holds 0; the key says which are.
    if (voiceFlags & flagFilterEnvelope) loads[loadCount++] = {kSlotDcfEnvelope, filterEnvelopeRun ? 4 : 0};
    if (voiceFlags & flagAmpEnvelope) loads[loadCount++] = {kSlotDcaEnvelope, ampEnvelopeRun ? 5 : 0};
    if (sourcesOn && (modFlags & VstSample::kFeatureStepEnvelope))
        loads[loadCount++] = {kSlotStepEnvelope, voices->stepEnvelopeBuffer ? 6 : 0};
    SlotMask loaded = 0;
    for (int32 i = 0; i < loadCount; i++) {
        loaded |= bitOf(loads[i].slot);
        p.loadSlot[i] = int8(loads[i].slot);
        p.loadRun[i] = int8(loads[i].run);
    }
    p.loadCount = int8(loadCount);
    // The members clear "Pitch" every frame; the few-rows routines leave it to their rows.
    const SlotMask cleared = bitOf(kSlotVolume) | bitOf(kSlotVolume2) | (fewRows ? 0 : bitOf(kSlotPitch));
    int32 source[12], amount[12], destination[12];
    SlotMask destinations = 0;
    const auto slotOf = [this](const float* q) {
        const std::ptrdiff_t s = q - modValues;
        return s >= 0 && s < kModValueCount ? int32(s) : -1;
    };
    for (int32 r = 0; r < rows; r++) {
        source[r] = slotOf(modSource[r]);
        amount[r] = slotOf(modAmount[r]);
        destination[r] = slotOf(modDest[r]);
        if (source[r] < 0 || amount[r] < 0 || destination[r] < 0) return;
        destinations |= bitOf(destination[r]);
        p.source[r] = int8(source[r]);
        p.amount[r] = int8(amount[r]);
        p.destination[r] = int8(destination[r]);
    }
    if (destinations & (loaded | bitOf(kSlotGainLeft) | bitOf(kSlotGainRight))) return;
    // Each frame writes these; a row that reads one before the frame has written it reads the
    // last frame's value, which only the frame-by-frame order gives.
    const SlotMask written = loaded | cleared | destinations;
    SlotMask defined = loaded | cleared;
    for (int32 r = 1; r < rows; r++)
        defined |= bitOf(destination[r]);
    for (int32 r = 0; r < rows; r++) {
        if ((written & ~defined) & (bitOf(source[r]) | bitOf(amount[r]))) return;
        defined |= bitOf(destination[r]);
    }
    SlotMask read = bitOf(kSlotPan) | bitOf(kSlotDcaEnvelope) | bitOf(kSlotCutoff) | bitOf(kSlotResonance) |
                    bitOf(kSlotDcfEnvelope) | bitOf(kSlotPitch);
    for (int32 r = 0; r < rows; r++)
        read |= bitOf(source[r]) | bitOf(amount[r]);
    // The rows read a held column as its first frame; pan, the amplitude envelope and pitch are
    // read frame by frame.
    const SlotMask filled = bitOf(kSlotPan) | bitOf(kSlotDcaEnvelope) | bitOf(kSlotPitch);
    const SlotMask held = read & ~written;
    p.loaded = loaded;
    p.written = written;
    p.heldFilled = held & filled;
    p.heldFirst = held & ~filled;
    // The cleared slots. One that a row writes before any row reads it needs no clearing: its
    // first row writes every frame that is read without reading the column.
    SlotMask open = cleared;
    for (int32 r = 1; r < rows; r++)
        open |= bitOf(destination[r]);
    const SlotMask clearedSame = open;
    SlotMask clear = 0;
    for (int32 r = 0; r < rows; r++) {
        clear |= open & (bitOf(amount[r]) | bitOf(source[r]));
        open &= ~(clear | bitOf(destination[r]));
    }
    p.cleared = clear | open;
    // The loads without a run hold 0.
    SlotMask uniform = held;
    for (int32 i = 0; i < loadCount; i++)
        if (loads[i].run == 0) uniform |= bitOf(loads[i].slot);
    p.program = rowProgram(rows, p.source, p.amount, p.destination, loaded, uniform, clearedSame);
    // Where volume, "Volume 2" and pan hold through the block, the gains read pan once.
    if ((p.program >> kRowGainsSame) & 1) {
        p.heldFirst |= p.heldFilled & bitOf(kSlotPan);
        p.heldFilled &= ~bitOf(kSlotPan);
    }
    // At a refresh the filter reads these slots from the voice.
    p.refreshed = written & (bitOf(kSlotCutoff) | bitOf(kSlotResonance) | bitOf(kSlotDcfEnvelope));
    // The destinations no row reads and no stage reads frame by frame: only the refreshes and the
    // block's last frame read them. Their rows run at those frames alone, after the others, so
    // none may read a slot that a later row writes.
    SlotMask rowsRead = 0;
    for (int32 r = 0; r < rows; r++)
        rowsRead |= bitOf(source[r]) | bitOf(amount[r]);
    SlotMask sparse = destinations & ~rowsRead & ~(filled | bitOf(kSlotVolume) | bitOf(kSlotVolume2));
    for (int32 r = 0; r < rows; r++)
        for (int32 j = r + 1; j < rows; j++)
            if (bitOf(destination[j]) & (bitOf(source[r]) | bitOf(amount[r]))) sparse &= ~bitOf(destination[r]);
    p.sparseRows = 0;
    for (int32 r = 0; r < rows; r++)
        if (sparse & bitOf(destination[r])) p.sparseRows |= 1u << r;
    // An LFO's run that only sparse rows read is read at their frames and the last alone.
    SlotMask denseRead = 0;
    for (int32 r = 0; r < rows; r++)
        if (!(p.sparseRows & (1u << r))) denseRead |= bitOf(source[r]) | bitOf(amount[r]);
    p.keptLfos = uint8((denseRead & bitOf(kSlotLfo1) ? 0 : 1) | (denseRead & bitOf(kSlotLfo2) ? 0 : 2));
    p.keptEnvelope = !(denseRead & bitOf(kSlotDcfEnvelope));
    p.allHeld = (p.program >> kRowAllHeld) & 1;
    // The rows that move, where each is sparse or moves pitch alone, which no row reads, and
    // volume and pan hold: the held controls run them.
    if (!p.allHeld && ((p.program >> kRowGainsSame) & 1) && !(rowsRead & bitOf(kSlotPitch)) &&
        (modFlags & VstSample::kFeaturePitch)) {
        int32 moving = 0;
        bool pitchAlone = true;
        SlotMask movingRead = 0;
        for (int32 r = 0; r < rows; r++) {
            if (rowHas(p.program, kRowOnce, r)) continue;
            moving++;
            movingRead |= bitOf(source[r]) | bitOf(amount[r]);
            if (!(p.sparseRows & (1u << r)) && destination[r] != kSlotPitch) pitchAlone = false;
        }
        p.pitchMoves = pitchAlone && moving <= ColumnPlan::kMoving;
        p.envelopeHolds = p.pitchMoves && !(movingRead & bitOf(kSlotDcaEnvelope));
    }
    p.envelopeHolds |= p.allHeld;
    p.heldControls = p.allHeld || p.pitchMoves;
    p.pitchSteps = p.pitchMoves && !((p.program >> kRowPitchHeld) & 1);
    // Of the held slots, the stages read in the voice those the rows read, pan, the envelope and
    // pitch; the refreshes read the others there themselves.
    int32 reads = 0;
    for (SlotMask m = p.heldFirst & (rowsRead | bitOf(kSlotPan) | bitOf(kSlotDcaEnvelope) | bitOf(kSlotPitch)); m;
         m &= m - 1)
        p.readSlot[reads++] = int8(std::countr_zero(m));
    p.voiceReads = int8(reads);
    p.zeroLoads = 0;
    p.runReads = 0;
    for (int32 i = 0; i < loadCount; i++) {
        if (loads[i].run == 0) {
            p.zeroLoads |= bitOf(loads[i].slot);
        } else {
            p.runReadSlot[p.runReads] = int8(loads[i].slot);
            p.runReadRun[p.runReads++] = int8(loads[i].run);
        }
    }
    for (SlotMask m = (written & ~loaded) | p.zeroLoads; m; m &= m - 1)
        p.readSlot[reads++] = int8(std::countr_zero(m));
    p.columnReads = int8(reads);
    p.amountsKept = !(written & ((uint64(1) << VstSampleParameters::kModValueCount) - 1));
    p.usable = true;
    p.runsAsKept = p.keptEnvelope && p.envelopeHolds;
}

bool VstSamplerVoice::memberColumnControls(int32 frames, float* runs, int32 channels, int32 kind, bool fewRows) {
    using namespace vsrender;
    static_assert(kModValueCount <= 64);
    ColumnPlan& plan = columnPlan;
    // A held envelope's run is written only where the controls read it.
    const bool envelopeHeld = std::exchange(plan.envelopeHeld, false);
    const auto fillEnvelope = [&] {
        if (envelopeHeld && ampEnvelopeRun)
            std::fill(ampEnvelopeRun, ampEnvelopeRun + frames, modValues[kSlotDcaEnvelope]);
    };
    VstSamplerVoices& vr = *voices;
    // The runs of the slots loadSources writes every frame.
    const float* noiseRun = vr.modulationBuffers;
    // The runs of the group's LFOs that kept only the frames the plan reads, written whole where
    // these stages read them otherwise.
    const auto whole = [&](uint32 kept) {
        if (vr.lfosAhead != this) return;
        if (lfo1.keptFrames() && !(kept & 1)) lfo1.wholeRun(vr.modulationBuffers + frames, frames);
        if (lfo2.keptFrames() && !(kept & 2)) lfo2.wholeRun(vr.modulationBuffers + 2 * frames, frames);
    };
    // A filter envelope's run that kept only the plan's frames, written whole where these stages
    // read it otherwise.
    const bool envelopeKept = std::exchange(plan.envelopeKept, false);
    // A sustaining envelope's run is its level; one kept inside a straight segment, which then
    // does not sustain, is the line keptFilterRamp kept.
    const auto wholeEnvelope = [&] {
        if (!envelopeKept) return;
        if (filterEnvelope->sustains()) {
            std::fill(filterEnvelopeRun, filterEnvelopeRun + frames, filterEnvelope->sustainLevel());
            return;
        }
        for (int32 k = 0; k < frames; k++)
            filterEnvelopeRun[k] = plan.rampBase + float(k) * plan.rampStep;
    };
    // A glide moves its slot frame by frame, and the rows read that slot before it moves.
    if (frames <= 0 || modValues[kSlotGlideStep] != 0.0f) [[unlikely]] {
        whole(0);
        wholeEnvelope();
        fillEnvelope();
        return false;
    }
    // The rows, the features and the envelopes the plan is made of change only at a start, or at a
    // release or a steal that turns the amplitude envelope on: each forgets the plan. The key holds
    // the rest, which a block may change.
    // The runs are mostly all there: their bits are then known without a bit made of each.
    const uint32 runsOn = noiseRun && filterEnvelopeRun && ampEnvelopeRun && vr.stepEnvelopeBuffer
                              ? 0xFu
                              : uint32(noiseRun != nullptr) | uint32(filterEnvelopeRun != nullptr) << 1 |
                                    uint32(ampEnvelopeRun != nullptr) << 2 |
                                    uint32(vr.stepEnvelopeBuffer != nullptr) << 3;
    const uint32 planKey = 1u | uint32(fewRows) << 1 | runsOn << 2;
    if (plan.key != planKey) [[unlikely]] {
        makeColumnPlan(fewRows, noiseRun != nullptr);
        plan.key = planKey;
    }
    if (!plan.runsAsKept) [[unlikely]] {
        if (!plan.usable || !plan.keptEnvelope) wholeEnvelope();
        if (!plan.usable || !plan.envelopeHolds) fillEnvelope();
        if (!plan.usable) {
            whole(0);
            return false;
        }
    }
    whole(plan.keptLfos);
    const float* const lfo1Run = noiseRun ? noiseRun + frames : nullptr;
    const float* const lfo2Run = noiseRun ? noiseRun + 2 * frames : nullptr;
    // The held controls read a held envelope from its slot.
    const float* const runOf[7] = {nullptr,
                                   noiseRun,
                                   lfo1Run,
                                   lfo2Run,
                                   filterEnvelopeRun,
                                   envelopeHeld && plan.envelopeHolds ? nullptr : ampEnvelopeRun,
                                   vr.stepEnvelopeBuffer};
    if (plan.heldControls)
        heldColumnControls(frames, runs, channels, kind, runOf);
    else
        columnControls(frames, runs, channels, kind, runOf);
    return true;
}

void VstSamplerVoice::columnControls(int32 frames, float* runs, int32 channels, int32 kind, const float* const* runOf) {
    using namespace vsrender;
    VstSamplerVoices& vr = *voices;
    const int32 rows = modRowCount;
    const ColumnPlan& plan = columnPlan;
    // Each slot's column of the frames: a held value's, a loaded run's, or one the frames write.
    alignas(64) float column[kModValueCount][kColumn];
    // Set below for every slot the stages read or write, and never read elsewhere: left
    // uninitialised, as the column is.
    const float* in[kModValueCount];
    // As far as the widest vectors of the block's columns reach: a short block fills no more.
    const int32 heldFrames = std::min(kColumn, (frames + 15) & ~15);
    for (SlotMask m = plan.heldFilled; m; m &= m - 1) {
        const int32 s = std::countr_zero(m);
        fillSse(column[s], modValues[s], heldFrames);
        in[s] = column[s];
    }
    // Read as their first frame, and written by no stage of the block: read in the voice.
    int32 i = 0;
    for (; i < plan.voiceReads; i++)
        in[plan.readSlot[i]] = modValues + plan.readSlot[i];
    // Those the frames write.
    for (; i < plan.columnReads; i++)
        in[plan.readSlot[i]] = column[plan.readSlot[i]];
    for (SlotMask m = plan.zeroLoads; m; m &= m - 1)
        fillSse(column[std::countr_zero(m)], 0.0f, heldFrames);
    // A load with a run is read from the column's frames of it: the key has it there.
    for (i = 0; i < plan.runReads; i++)
        in[plan.runReadSlot[i]] = runOf[plan.runReadRun[i]];
    const SlotMask refreshed = plan.refreshed;
    const bool pitchOn = (modFlags & VstSample::kFeaturePitch) != 0;
    // Sixteen frames at a time where the groups take sixteen lanes, eight where they take eight.
    const int32 width = laneWidth();
    const float rate = gainSlewRate;
    float slewLeft = modValues[kSlotGainLeft], slewRight = modValues[kSlotGainRight];
    float* gainsLeft = runs;
    float* gainsRight = runs + frames;
    float* steps = runs + 2 * frames;
    alignas(64) float product[kColumn], targetLeft[kColumn], targetRight[kColumn];
    // Every member set one by one: zeroing the whole first took a string store, slow to start, at
    // every block. Those of a column are set with it.
    ColumnChunk c;
    c.column = column;
    c.in = in;
    c.rows = rows;
    c.source = plan.source;
    c.amount = plan.amount;
    c.destination = plan.destination;
    c.program = plan.program;
    c.cleared = plan.cleared;
    c.sparse = plan.sparseRows;
    c.baseLeft = baseGainLeft;
    c.baseRight = baseGainRight;
    c.product = product;
    c.targetLeft = targetLeft;
    c.targetRight = targetRight;
    c.voices = &vr;
    c.blockPitch = blockPitch;
    c.factor = rateFactor;
    c.near = nullptr;
    bool pitchHeld = false;
    c.pitchHeld = &pitchHeld;
    int32 counter = controlCounter;
    int32 n = 0;
    for (int32 from = 0; from < frames; from += n) {
        n = std::min(kColumn, frames - from);
        // The first column reads the runs from their start, as set above.
        for (i = 0; from > 0 && i < plan.runReads; i++)
            in[plan.runReadSlot[i]] = runOf[plan.runReadRun[i]] + from;
        c.count = n;
        c.slewLeft = slewLeft;
        c.slewRight = slewRight;
        c.left = gainsLeft + from;
        c.right = gainsRight + from;
        c.steps = steps + from;
        if (!(width == 16 ? chunkAvx512(c) : width == 8 ? chunkAvx2(c) : chunkSse(c))) {
            // A moving slew, frame by frame, then the envelope.
            const float* envelope = in[kSlotDcaEnvelope];
            for (int32 k = 0; k < n; k++) {
                c.left[k] = slewGain(targetLeft[k], slewLeft, rate) * envelope[k];
                c.right[k] = slewGain(targetRight[k], slewRight, rate) * envelope[k];
            }
        }
        // The frames the refreshes and the block's end read of the sparse rows.
        if (c.sparse) {
            int32 at[4];
            int32 reads = 0;
            if (kind != kKindNone)
                for (int32 k = firstRefresh(counter); k < n; k += kRefreshEvery)
                    at[reads++] = k;
            if (from + n == frames && !(reads > 0 && at[reads - 1] == n - 1)) at[reads++] = n - 1;
            sparseRowsAt(c, at, reads);
        }
        // The control refreshes: every 33rd frame, the one that finds the counter past 31.
        if (kind == kKindNone) {
            // Without a filter the counter paces the mono peak alone, and no refresh has values.
            if (channels == 1) counter = nextCounter(counter, n);
            for (int32 t = 3; t < 6; t++)
                std::fill(runs + t * frames + from, runs + t * frames + from + n, 0.0f);
        } else {
            for (int32 k = firstRefresh(counter); k < n; k += kRefreshEvery) {
                for (SlotMask m = refreshed; m; m &= m - 1) {
                    const int32 s = std::countr_zero(m);
                    modValues[s] = in[s][k];
                }
                float* first = runs + 3 * frames;
                float* second = runs + 4 * frames;
                float* third = runs + 5 * frames;
                if (kind == kKindLadder) {
                    laneRefreshFilter<kKindLadder>();
                    laneCoefficients<kKindLadder>(from + k, first, second, third);
                } else if (kind == kKindMultiMode) {
                    laneRefreshFilter<kKindMultiMode>();
                    laneCoefficients<kKindMultiMode>(from + k, first, second, third);
                } else {
                    laneRefreshFilter<kKindStateVariable>();
                    laneCoefficients<kKindStateVariable>(from + k, first, second, third);
                }
            }
            counter = nextCounter(counter, n);
        }
        if (pitchOn)
            width == 16  ? stepsAvx512(c, in[kSlotPitch], pitchHeld)
            : width == 8 ? stepsAvx2(c, in[kSlotPitch], pitchHeld)
                         : stepsSse(c, in[kSlotPitch], pitchHeld);
        else
            std::fill(steps + from, steps + from + n, increment);
    }
    // The voice's slots and values as the last frame leaves them.
    for (SlotMask m = plan.written; m; m &= m - 1) {
        const int32 s = std::countr_zero(m);
        modValues[s] = in[s][n - 1];
    }
    volumeProduct = product[n - 1];
    gainLeftNow = gainsLeft[frames - 1];
    gainRightNow = gainsRight[frames - 1];
    modValues[kSlotGainLeft] = slewLeft;
    modValues[kSlotGainRight] = slewRight;
    controlCounter = uint8(counter);
}

void VstSamplerVoice::makeHeldAnswer() {
    using namespace vsrender;
    ColumnPlan& a = columnPlan;
    const uint64_t program = a.program;
    // Each slot's value through the block, as the columns hold it. The slots the frames clear, and
    // the loads without a run, hold 0; a loaded slot with a run is read from it. Only these and
    // the held slots and the rows' destinations are set: no stage reads any other.
    float value[kModValueCount];
    int8 runOf[kModValueCount];
    SlotMask running = 0;
    for (int32 i = 0; i < a.loadCount; i++) {
        if (a.loadRun[i]) {
            runOf[a.loadSlot[i]] = a.loadRun[i];
            running |= bitOf(a.loadSlot[i]);
        }
    }
    const SlotMask cleared =
        a.cleared | (a.loaded & ~running) | bitOf(kSlotVolume) | bitOf(kSlotVolume2) | bitOf(kSlotPitch);
    for (SlotMask m = cleared; m; m &= m - 1)
        value[std::countr_zero(m)] = 0.0f;
    const SlotMask held = a.heldFilled | a.heldFirst;
    for (SlotMask m = held; m; m &= m - 1) {
        const int32 s = std::countr_zero(m);
        value[s] = modValues[s];
    }
    // The held slots the answer is of: those the rows read, pan, the envelope and pitch. The
    // refreshes read the others from the voice.
    SlotMask reads = bitOf(kSlotPan) | bitOf(kSlotDcaEnvelope) | bitOf(kSlotPitch);
    for (int32 r = 0; r < modRowCount; r++)
        reads |= bitOf(a.source[r]) | bitOf(a.amount[r]);
    const SlotMask compared = held & reads;
    a.heldCount = std::popcount(compared) <= ColumnPlan::kCompared ? 0 : -1;
    for (SlotMask m = a.heldCount == 0 ? compared : 0; m; m &= m - 1) {
        const int32 s = std::countr_zero(m);
        a.heldSlot[a.heldCount] = int8(s);
        a.heldBits[a.heldCount++] = std::bit_cast<uint32>(modValues[s]);
    }
    // The entries past the count repeat the first, so that the check runs all of them unbranched.
    for (int32 i = std::max<int32>(a.heldCount, 1); a.heldCount > 0 && i < ColumnPlan::kCompared; i++) {
        a.heldSlot[i] = a.heldSlot[0];
        a.heldBits[i] = a.heldBits[0];
    }
    // The rows as the columns run them once. Those that move (a pitchMoves plan's) read a run or
    // a value that holds by now: no later row writes what they read. The sparse ones first, those
    // into the slots a refresh rewrites before the others, each set in its order.
    a.movingCount = 0;
    a.movingSparse = 0;
    a.movingRefreshed = 0;
    for (int32 r = 0; r < modRowCount; r++) {
        if (rowHas(program, kRowOnce, r) || a.destination[r] == kSlotPitch) continue;
        a.movingSparse++;
        if (a.refreshed & bitOf(a.destination[r])) a.movingRefreshed++;
    }
    int32 refreshedAt = 0;
    int32 sparseAt = a.movingRefreshed;
    int32 pitchAt = a.movingSparse;
    for (int32 r = 0; r < modRowCount; r++) {
        if (!rowHas(program, kRowOnce, r)) {
            const int32 i = a.destination[r] == kSlotPitch          ? pitchAt++
                            : a.refreshed & bitOf(a.destination[r]) ? refreshedAt++
                                                                    : sparseAt++;
            a.movingCount++;
            const int32 amount = a.amount[r], source = a.source[r];
            a.movingDestination[i] = a.destination[r];
            a.movingWrites[i] = int8(r == 0 ? 0 : rowHas(program, kRowCleared, r) ? 1 : 2);
            a.movingAmountRun[i] = running & bitOf(amount) ? runOf[amount] : int8(0);
            a.movingSourceRun[i] = running & bitOf(source) ? runOf[source] : int8(0);
            a.movingAmount[i] = running & bitOf(amount) ? 0.0f : value[amount];
            a.movingScale[i] = 2.0f * a.movingAmount[i] - 1.0f;
            a.movingSource[i] = running & bitOf(source) ? 0.0f : value[source];
            continue;
        }
        const float t = (2.0f * value[a.amount[r]] - 1.0f) * value[a.source[r]];
        float& d = value[a.destination[r]];
        d = r == 0 ? t : (rowHas(program, kRowCleared, r) ? 0.0f : d) + t;
    }
    a.cutoffRows = a.movingRefreshed > 0;
    for (int32 i = 0; i < a.movingRefreshed; i++)
        a.cutoffRows = a.cutoffRows && a.movingDestination[i] == kSlotCutoff && a.movingAmountRun[i] == 0 &&
                       a.movingSourceRun[i] != 0;
    a.cutoffSum = a.cutoffRows && a.movingWrites[0] != 2;
    for (int32 i = 1; i < a.movingRefreshed; i++)
        a.cutoffSum = a.cutoffSum && a.movingWrites[i] == 2;
    const int32 first = a.movingSparse;
    a.pitchRow = a.movingCount - first == 1 && a.movingWrites[first] != 2 && a.movingAmountRun[first] == 0 &&
                 a.movingSourceRun[first] != 0;
    // volumeAndPan once, but for the base gains, which the block reads.
    const float v = value[kSlotVolume] + 1.0f;
    const float v2 = value[kSlotVolume2] + 1.0f;
    a.product = v2 * v;
    a.pan = value[kSlotPan];
    value[kSlotVolume] = v;
    value[kSlotVolume2] = v2;
    a.envelopeRun = running & bitOf(kSlotDcaEnvelope) ? runOf[kSlotDcaEnvelope] : int8(0);
    a.envelope = value[kSlotDcaEnvelope];
    // The step is of the pitch too.
    if (std::bit_cast<uint32>(value[kSlotPitch]) != std::bit_cast<uint32>(a.pitch)) a.stepKnown = false;
    a.pitch = value[kSlotPitch];
    // The slots that the block's end and its refreshes leave to the rows that move: a sparse one
    // whose first row there writes it without reading it, and a moving pitch.
    SlotMask overwritten = a.pitchSteps ? bitOf(kSlotPitch) : 0;
    SlotMask seen = 0;
    for (int32 i = 0; i < a.movingSparse; i++) {
        const SlotMask to = bitOf(a.movingDestination[i]);
        if (!(seen & to) && a.movingWrites[i] != 2) overwritten |= to;
        seen |= to;
    }
    a.keptCount = 0;
    a.runCount = 0;
    for (SlotMask m = a.written; m; m &= m - 1) {
        const int32 s = std::countr_zero(m);
        if (overwritten & bitOf(s)) continue;
        if (running & bitOf(s)) {
            // The block's end reads the amplitude envelope's run where the block has one.
            if (s == kSlotDcaEnvelope) continue;
            a.runSlot[a.runCount] = int8(s);
            a.runIndex[a.runCount++] = runOf[s];
        } else {
            a.keptSlot[a.keptCount] = int8(s);
            a.keptValue[a.keptCount++] = value[s];
        }
    }
    a.refreshCount = 0;
    for (SlotMask m = a.refreshed & ~overwritten; m; m &= m - 1) {
        const int32 s = std::countr_zero(m);
        const int32 i = a.refreshCount++;
        a.refreshSlot[i] = int8(s);
        a.refreshRun[i] = running & bitOf(s) ? runOf[s] : int8(0);
        a.refreshKept[i] = int8(std::find(a.keptSlot, a.keptSlot + a.keptCount, int8(s)) - a.keptSlot);
    }
    // The block's end copies the first kKeptCopies and kRunCopies entries unbranched: the places
    // past the counts repeat the last entry, or write the left gain's slot, which the block's end
    // writes after them.
    for (int32 i = a.keptCount; i < ColumnPlan::kKeptCopies; i++) {
        a.keptSlot[i] = i > 0 ? a.keptSlot[i - 1] : int8(kSlotGainLeft);
        a.keptValue[i] = i > 0 ? a.keptValue[i - 1] : 0.0f;
    }
    for (int32 i = a.runCount; i > 0 && i < ColumnPlan::kRunCopies; i++) {
        a.runSlot[i] = a.runSlot[i - 1];
        a.runIndex[i] = a.runIndex[i - 1];
    }
    a.envelopeRefresh = a.refreshCount == 1 && a.refreshSlot[0] == kSlotDcfEnvelope && a.refreshRun[0] != 0;
    a.usualRefresh = a.envelopeRefresh && a.cutoffSum && a.movingRefreshed == 2;
    a.cutoffZero = a.movingWrites[0] == 0 ? -0.0f : 0.0f;
}

void VstSamplerVoice::computeLadderCoefficientsApart(float c, float r) {
    computeLadderCoefficients(c, r);
}

[[gnu::always_inline]] inline void VstSamplerVoice::movingRowsAt(int32 k, const float* const* runOf, int32 from,
                                                                 int32 to) {
    using namespace vsrender;
    const ColumnPlan& a = columnPlan;
    // Each destination holds what the rows run once left in it.
    for (int32 i = from; i < to; i++) {
        const int32 s = a.movingDestination[i];
        const float* amount = runOf[a.movingAmountRun[i]];
        const float* source = runOf[a.movingSourceRun[i]];
        const float t =
            (amount ? 2.0f * amount[k] - 1.0f : a.movingScale[i]) * (source ? source[k] : a.movingSource[i]);
        const int32 writes = a.movingWrites[i];
        modValues[s] = writes == 0 ? t : (writes == 1 ? 0.0f : modValues[s]) + t;
    }
}

[[gnu::always_inline]] inline void VstSamplerVoice::refreshRowsAt(int32 k, const float* const* runOf) {
    using namespace vsrender;
    const ColumnPlan& a = columnPlan;
    if (!a.cutoffRows) {
        movingRowsAt(k, runOf, 0, a.movingRefreshed);
        return;
    }
    // The filter's refresh reads the sum next: through the slot, each row would wait on the
    // last one's store.
    if (a.cutoffSum) {
        // The first row sets the sum or adds to a cleared 0, the others add to it, unbranched:
        // t + -0 is t, bit for bit, and t + 0 is 0 + t.
        float c = a.movingScale[0] * runOf[a.movingSourceRun[0]][k] + (a.movingWrites[0] == 0 ? -0.0f : 0.0f);
        for (int32 i = 1; i < a.movingRefreshed; i++)
            c += a.movingScale[i] * runOf[a.movingSourceRun[i]][k];
        modValues[kSlotCutoff] = c;
        return;
    }
    float c = modValues[kSlotCutoff];
    for (int32 i = 0; i < a.movingRefreshed; i++) {
        const float t = a.movingScale[i] * runOf[a.movingSourceRun[i]][k];
        const int32 writes = a.movingWrites[i];
        c = writes == 0 ? t : (writes == 1 ? 0.0f : c) + t;
    }
    modValues[kSlotCutoff] = c;
}

[[gnu::always_inline]] inline void VstSamplerVoice::heldColumnControls(int32 frames, float* runs, int32 channels,
                                                                       int32 kind, const float* const* runOf) {
    using namespace vsrender;
    ColumnPlan& a = columnPlan;
    // The answer is of the rows alone, and the rows of the held slots: it is made again only
    // where one of them has moved since.
    bool holds = a.heldCount >= 0;
    if (a.heldCount > 0) {
        uint32 moved = 0;
        for (int32 i = 0; i < ColumnPlan::kCompared; i++)
            moved |= std::bit_cast<uint32>(modValues[a.heldSlot[i]]) ^ a.heldBits[i];
        holds = moved == 0;
    }
    if (!holds) [[unlikely]]
        makeHeldAnswer();
    const float product = a.product;
    // The targets hold with the answer and the base gains.
    const uint32 baseLeft = std::bit_cast<uint32>(baseGainLeft), baseRight = std::bit_cast<uint32>(baseGainRight);
    if (!holds || baseLeft != a.gainsOf[0] || baseRight != a.gainsOf[1]) [[unlikely]] {
        a.heldLeft = float(double(product * baseGainLeft) * (1.0 - double(a.pan)));
        a.heldRight = float(double(product * baseGainRight) * (1.0 + double(a.pan)));
        a.gainsOf[0] = baseLeft;
        a.gainsOf[1] = baseRight;
    }
    const float left = a.heldLeft, right = a.heldRight;
    float* gainsLeft = runs;
    float* gainsRight = runs + frames;
    // An envelope with a run that holds is its level in its slot.
    const float* envelope = runOf[a.envelopeRun];
    const float heldEnvelope = a.envelopeRun ? modValues[kSlotDcaEnvelope] : a.envelope;
    const float rate = gainSlewRate;
    float slewLeft = modValues[kSlotGainLeft], slewRight = modValues[kSlotGainRight];
    int32 k = 0;
    // Frame by frame while a slew moves; one at its target stays there. A held note's slews are
    // mostly there already: the test stays out of the loop, and so do its constants.
    if (!(left == slewLeft && right == slewRight)) [[unlikely]] {
        for (; k < frames && !(left == slewLeft && right == slewRight); k++) {
            const float e = envelope ? envelope[k] : heldEnvelope;
            gainsLeft[k] = slewGain(left, slewLeft, rate) * e;
            gainsRight[k] = slewGain(right, slewRight, rate) * e;
        }
    }
    // Sixteen frames at a time where the groups take sixteen lanes, eight where they take eight:
    // the width the group's lane answer holds, which spares a call. Every width gives the same bits.
    const int32 width = laneAnswer.width;
    if (envelope) {
        const auto gains = width == 16 ? heldGainsAvx512 : width == 8 ? heldGainsAvx2 : heldGainsSse;
        gains(left, right, envelope + k, gainsLeft + k, gainsRight + k, frames - k);
    } else if (k == 0 && frames >= kHeldGains) {
        // The group's mix reads these alone; any other reader fills the rest first.
        a.gainsHeld = true;
        std::fill_n(gainsLeft, kHeldGains, left * heldEnvelope);
        std::fill_n(gainsRight, kHeldGains, right * heldEnvelope);
    } else {
        const auto fills = width == 16 ? fillRunsAvx512 : width == 8 ? fillRunsAvx2 : fillRunsSse;
        fills(gainsLeft + k, left * heldEnvelope, gainsRight + k, right * heldEnvelope, frames - k);
    }
    // The control refreshes: every 33rd frame, the one that finds the counter past 31.
    int32 counter = controlCounter;
    if (kind == kKindNone) {
        // Without a filter the counter paces the mono peak alone, and no refresh has values.
        if (channels == 1) counter = nextCounter(counter, frames);
        (width == 16 ? fillRunAvx512 : width == 8 ? fillRunAvx2 : fillRunSse)(runs + 3 * frames, 0.0f, 3 * frames);
    } else {
        float* first = runs + 3 * frames;
        float* second = runs + 4 * frames;
        float* third = runs + 5 * frames;
        // The counter runs on from the last refresh, where the block has one.
        int32 last = -1;
        const auto refreshes = [&]<int32 K>() __attribute__((always_inline)) {
            const auto filterAt = [&](int32 j) __attribute__((always_inline)) {
                if constexpr (K == kKindLadder)
                    updateLadderControl<true>(false);
                else
                    laneRefreshFilter<K>();
                laneCoefficients<K>(j, first, second, third);
            };
            // The usual refresh, the filter envelope from its run and two rows into cutoff: what
            // it reads of the plan read once, not again after each refresh's stores.
            if (a.usualRefresh) {
                const float* dcf = runOf[a.refreshRun[0]];
                const float* x0 = runOf[a.movingSourceRun[0]];
                const float* x1 = runOf[a.movingSourceRun[1]];
                const float s0 = a.movingScale[0], s1 = a.movingScale[1];
                const float z0 = a.cutoffZero;
                for (int32 j = firstRefresh(counter); j < frames; j += kRefreshEvery) {
                    last = j;
                    modValues[kSlotDcfEnvelope] = dcf[j];
                    modValues[kSlotCutoff] = (s0 * x0[j] + z0) + s1 * x1[j];
                    filterAt(j);
                }
                return;
            }
            for (int32 j = firstRefresh(counter); j < frames; j += kRefreshEvery) {
                last = j;
                // The filter envelope alone, from its run, as the filter reads it next.
                if (a.envelopeRefresh) {
                    modValues[kSlotDcfEnvelope] = runOf[a.refreshRun[0]][j];
                } else {
                    for (int32 i = 0; i < a.refreshCount; i++) {
                        const float* run = runOf[a.refreshRun[i]];
                        modValues[a.refreshSlot[i]] = run ? run[j] : a.keptValue[a.refreshKept[i]];
                    }
                }
                refreshRowsAt(j, runOf);
                filterAt(j);
            }
        };
        if (kind == kKindLadder)
            refreshes.template operator()<kKindLadder>();
        else if (kind == kKindMultiMode)
            refreshes.template operator()<kKindMultiMode>();
        else
            refreshes.template operator()<kKindStateVariable>();
        counter = last < 0 ? counter + frames : frames - 1 - last;
    }
    // The voice's slots and values as the last frame leaves them, but for a moving pitch: before
    // the steps' call, which then keeps none of them.
    for (int32 i = 0; i < ColumnPlan::kKeptCopies; i++)
        modValues[a.keptSlot[i]] = a.keptValue[i];
    for (int32 i = ColumnPlan::kKeptCopies; i < a.keptCount; i++)
        modValues[a.keptSlot[i]] = a.keptValue[i];
    // The key keeps every other run there.
    if (a.runCount > 0)
        for (int32 i = 0; i < ColumnPlan::kRunCopies; i++)
            modValues[a.runSlot[i]] = runOf[a.runIndex[i]][frames - 1];
    for (int32 i = ColumnPlan::kRunCopies; i < a.runCount; i++)
        modValues[a.runSlot[i]] = runOf[a.runIndex[i]][frames - 1];
    if (envelope) modValues[kSlotDcaEnvelope] = envelope[frames - 1];
    // The slots a refresh rewrites are read at the refreshes alone, each after its own rewrite:
    // the last frame's values of those are never read.
    movingRowsAt(frames - 1, runOf, a.movingRefreshed, a.movingSparse);
    volumeProduct = product;
    gainLeftNow = gainsLeft[a.gainsHeld ? 0 : frames - 1];
    gainRightNow = gainsRight[a.gainsHeld ? 0 : frames - 1];
    modValues[kSlotGainLeft] = slewLeft;
    modValues[kSlotGainRight] = slewRight;
    controlCounter = uint8(counter);
    // Rows that move pitch step every frame by its own step.
    const bool pitchMoves = a.pitchSteps;
    float lastPitch = 0.0f;
    if (pitchMoves) {
        const int32 sparse = a.movingSparse;
        ColumnChunk c;
        c.voices = voices;
        c.blockPitch = blockPitch;
        c.factor = rateFactor;
        c.count = frames;
        c.steps = runs + 2 * frames;
        c.near = &a.nearEntries;
        // The usual row on a block of one column of whole vectors takes a call of its own.
        // The answer's width is 4, 8 or 16.
        const bool one = a.pitchRow && width >= 8 && frames <= kColumn && (frames & (width - 1)) == 0;
        const auto row = width == 16 ? pitchRowStepsAvx512 : pitchRowStepsAvx2;
        const float* x = runOf[a.movingSourceRun[sparse]];
        if (!one || !row(c, x, a.movingAmount[sparse], a.movingWrites[sparse] != 0, lastPitch)) {
            PitchRows p;
            p.rows = a.movingCount - sparse;
            p.amountRun = a.movingAmountRun + sparse;
            p.sourceRun = a.movingSourceRun + sparse;
            p.amount = a.movingAmount + sparse;
            p.source = a.movingSource + sparse;
            p.writes = a.movingWrites + sparse;
            p.runOf = runOf;
            p.base = a.pitch;
            p.usual = a.pitchRow;
            p.nearTried = one;
            lastPitch = (width == 16 ? pitchStepsAvx512 : width == 8 ? pitchStepsAvx2 : pitchStepsSse)(c, p);
        }
        a.stepKnown = false;
    } else if (modFlags & VstSample::kFeaturePitch) {
        const uint32 of[2] = {std::bit_cast<uint32>(blockPitch), std::bit_cast<uint32>(rateFactor)};
        // The step is a function of these and the answer's pitch alone: a held note's blocks
        // mostly find it known.
        if (!a.stepKnown || of[0] != a.stepOf[0] || of[1] != a.stepOf[1]) {
            ColumnChunk c;
            c.voices = voices;
            c.blockPitch = blockPitch;
            c.factor = rateFactor;
            c.near = nullptr;
            a.step = width == 16  ? heldStepAvx512(c, a.pitch)
                     : width == 8 ? heldStepAvx2(c, a.pitch)
                                  : heldStepSse(c, a.pitch);
            std::copy(of, of + 2, a.stepOf);
            a.stepKnown = true;
        }
    } else {
        a.step = increment;
        a.stepKnown = false;
    }
    a.stepHeld = !pitchMoves;
    if (pitchMoves) modValues[kSlotPitch] = lastPitch;
}
