#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/dsp/LfoTables.h"
#include "sampler/engine/VsLaneSimd.h"
#include "sampler/plugin/VstPlugObject.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>

// One low-frequency oscillator of a voice: reads one of the shared wave tables at a phase that runs
// free (cycles per second) or synced to a tempo (a fraction of the sync table), with an optional
// fade-in or fade-out after each trigger. Output values lie in 0..1.
class alignas(64) VsLFO : public VstPlugObject {
public:
    CM_DECLARE_CLASS(VsLFO, VstPlugObject)

    static constexpr int32 kSyncFactorCount = 14;
    // Cycles per beat of the synced rates.
    static const double lfoSyncFactors[kSyncFactorCount];

    // Free running at 3 Hz against 44100 Hz with the "Sine" table, no fade.
    VsLFO();
    ~VsLFO() override;
    VsLFO(const VsLFO&) = default;
    VsLFO& operator=(const VsLFO&) = default;
    CmObject* clone() const override { return new VsLFO(*this); }

    // Start of a note: phase reset (with retrigger) and fade set-up.
    virtual void trigger();
    // Stores the rate only; the step keeps its unit until the next setRate with a rate.
    virtual void setSampleRate(double rate) { sampleRate = rate; }
    // A tempo of 0 runs free at rate cycles per second; above 0 the rate (0..1) picks a synced
    // factor, whose index is answered; a negative tempo and a sampleRate of 0 keep the stored ones.
    virtual int32 setRate(double rate, double tempo, double sampleRate);
    // setRate of an oscillator that is a VsLFO itself (a voice's own), its test of a call that
    // changes nothing inline: the voices set the rates at every block, mostly as they were.
    int32 setPlainRate(double newRate, double newTempo, double newSampleRate) {
        return rateHolds(newRate, newTempo, newSampleRate) ? rateIndex
                                                           : VsLFO::setRate(newRate, newTempo, newSampleRate);
    }
    // The edit generation (VstSampleParameters::editGeneration) at which a voice found this
    // oscillator's free rate as its zone sets it, which it then keeps while none comes; 0 where it
    // found none, or a rate was set since.
    uint64_t keptRateEdits() const { return rateEdits; }
    void keepRate(uint64_t edits) { rateEdits = edits; }
    virtual double getRate() const { return rate; }
    // 0..9, others limited to it.
    virtual void setWaveform(int32 index);
    virtual int32 getWaveform() const { return waveform; }
    // 0..1, 0.5 no fade; takes effect at the next trigger.
    virtual void setFade(double value);
    virtual double getFade() const { return fade; }
    virtual void setTempo(double value) { setRate(rate, value, 0.0); }
    virtual void setRetrigger(bool on) { retrigger = on; }
    // Writes count values and advances the phase.
    virtual void process(float* out, int32 count);
    // a.process(outA, count) and b.process(outB, count), the two phases side by side when neither
    // fades, so neither waits on the other's additions.
    static void processPair(VsLFO& a, float* outA, VsLFO& b, float* outB, int32 count);
    // lfos[i]->process(outs[i], count) for each of n oscillators (of different voices, say), the
    // plain runs eight side by side: a phase is a chain of additions that no oscillator can
    // shorten, so only running several at once keeps the adder busy. Width 16: eight in AVX-512
    // registers where the processor has them, else as width 8: eight in AVX2 ones where it has
    // those; narrower, in scalar registers.
    static void processMany(VsLFO* const* lfos, float* const* outs, int32 n, int32 count, int32 width = 4);
    // Asks processMany's next run of this oscillator for frames first, first + every, ... and the
    // last alone (first < every <= 127; a negative first asks for every frame); its phase still
    // advances over every frame. After that
    // run, keptFrames answers whether it wrote only those, and wholeRun writes every frame of it
    // again (a reader that wants them all after all).
    void keepFrames(int32 first, int32 every) {
        keepFirst = int8(first);
        keepEvery = int8(every);
    }
    bool keptFrames() const { return keepFirst >= 0; }
    void wholeRun(float* out, int32 count);
    // processMany's run of an oscillator that is a VsLFO itself (a voice's own), on its own where
    // its phase steps evenly over the run, which it answers; otherwise it leaves the run to
    // processMany. A whole run takes AVX2 or AVX-512 registers as width allows (8 or 16), and only
    // a step of at most one entry a frame. A voice runs its two parts apart (plainPart, then
    // evenRun once its other work of the block is done), as it sets the rate, so the run needs no
    // batch.
    bool plainRun(float* out, int32 count, int32 width) {
        switch (plainPart(out, count, width >= 8 && kProcessorHasAvx2)) {
        case kPlainDone:
            return true;
        case kPlainWhole:
            return evenRun(out, count, width >= 16 && kProcessorHasAvx512);
        default:
            return false;
        }
    }
    enum PlainPart : int32 { kPlainMany, kPlainDone, kPlainWhole };
    // plainRun but a whole run (where a kernel takes it), which it leaves to evenRun, its phase
    // already moved on: a voice runs its kernels once its other work of the block is done.
    PlainPart plainPart(float* out, int32 count, bool kernel) {
        return count <= 0 ? kPlainMany : keptPart(out, count, kernel, keepFirst, keepEvery);
    }
    // keepFrames(first, every), then plainPart of a run of count > 0 frames: the kept frames
    // taken in registers, not back from the object.
    PlainPart keptPart(float* out, int32 count, bool kernel, int32 first, int32 every) {
        keepFrames(first, every);
        const double at = phase;
        double d = evenStep;
        double end = at + double(count) * d;
        bool whole = evenWhole;
        // A held rate's step mostly finds the binade of the last block: only the run's end is new.
        // The run lies in it from a start at or above evenLow to an end below twice it (the kept
        // step is at least 0); the kept answer is none once the step or the fade changes.
        if (!(at >= evenLow && end < evenLow + evenLow)) {
            if (fadeCount != 0 || fadedOut || !evenSteps(at, phaseStep, count, d)) return kPlainMany;
            // At most one entry a frame, and within int32's range: the run ends in the binade it
            // starts in.
            whole = d <= 1.0 && d >= 0.0 && ((std::bit_cast<uint64_t>(at) >> 52) & 0x7FF) < 1023 + 31;
            keepEven(at, d, whole);
            end = at + double(count) * d;
        }
        runFrom = at;
        if (first >= 0) {
            evenKeptRun(out, count, d, first, every);
            return kPlainDone;
        }
        if (!whole || !kernel) return kPlainMany;
        phase = end;
        return kPlainWhole;
    }
    // The whole run plainPart left, in AVX-512 registers where wide, else in AVX2 ones.
    bool evenRun(float* out, int32 count, bool wide) const {
        return wide ? evenRunWide(waveTable, runFrom, evenStep, out, count)
                    : evenRunAvx2(waveTable, runFrom, evenStep, out, count);
    }
    // Asks for the table's line the next run starts at.
    void prefetchRun() const {
        __builtin_prefetch(waveTable + (_mm_cvttsd_si32(_mm_set_sd(phase)) & (kLfoTableSize - 1)));
    }

    double getPhase() const { return phase; }
    double getPhaseStep() const { return phaseStep; }
    double getStepUnit() const { return stepUnit; }
    double getSampleRate() const { return sampleRate; }
    double getTempo() const { return tempo; }
    double getFadeLevel() const { return fadeLevel; }
    int32 getFadeCount() const { return fadeCount; }
    bool getRetrigger() const { return retrigger; }

private:
    bool rateHolds(double newRate, double newTempo, double newSampleRate) const {
        const auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
        // A free-running call's tempo (+0) asks only the flag, in the line every block reads.
        const bool tempoHolds =
            newTempo < 0.0 || (std::bit_cast<uint64_t>(newTempo) == 0 ? runsFree : same(newTempo, tempo));
        return same(newRate, rate) && tempoHolds && (newSampleRate == 0.0 || newSampleRate == sampleRate);
    }
    // The table entry at phase at; the phase is kept as a double that is never wrapped in normal
    // use, so the index is taken in 64 bits and the phase folded only when it grows beyond what a
    // double counts exactly.
    static float valueAt(const float* table, double& at);
    // Whether count steps from at stay well below valueAt's fold limit, so that no value of the
    // run needs its check; false for a phase or step that is no finite number.
    static bool staysUnfolded(double at, double step, int32 count) {
        return std::fabs(at) + double(count + 1) * std::fabs(step) < 2251799813685248.0;
    }
    // Whether count steps from at all stay within at's binade, none of them a tie: the grid of
    // doubles there is the multiples of one unit, so each step then adds the same multiple d of it
    // exactly, and the phase after k steps is at + k x d, each product and sum exact. Only below
    // 2^49, where such a run stays unfolded as well: |at|, count x |d| and |d| then lie below
    // 2^49, 2^48 and 2^48, and step within half a unit of d.
    static bool evenSteps(double at, double step, int32 count, double& d) {
        const uint64_t bits = std::bit_cast<uint64_t>(at);
        const int32 e = int32((bits >> 52) & 0x7FF);
        if (e <= 52 || e > 1023 + 48) return false;
        const double unit = std::bit_cast<double>(uint64_t(e - 52) << 52);
        d = (at + step) - at;
        // Exact: d lies within half a unit of step.
        if (std::fabs(step - d) == 0.5 * unit) return false;
        return (std::bit_cast<uint64_t>(at + double(count) * d) >> 52) == (bits >> 52);
    }
    // evenSteps's answer d at phase at, for evenRun and the next runs of the same step from the
    // same binade: only a step of at least 0 from a phase above 0, where it holds for any phase of
    // the binade whose run ends in it too.
    void keepEven(double at, double d, bool whole) {
        evenStep = d;
        evenWhole = whole;
        evenLow = phaseStep >= 0.0 && at > 0.0
                      ? std::bit_cast<double>(std::bit_cast<uint64_t>(at) & (uint64_t(0x7FF) << 52))
                      : HUGE_VAL;
    }
    // No kept answer: no phase lies at or above infinity.
    void dropEven() { evenLow = HUGE_VAL; }
    // The kept frames of a run whose steps are even by d, read at their phases at + f x d.
    void evenKeptRun(float* out, int32 count, double d, int32 first, int32 every) {
        const double at = phase;
        const float* table = waveTable;
        for (int32 f = first; f < count; f += every)
            out[f] = table[int64(at + double(f) * d) & (kLfoTableSize - 1)];
        out[count - 1] = table[int64(at + double(count - 1) * d) & (kLfoTableSize - 1)];
        phase = at + double(count) * d;
    }

    // plainRun's whole runs, in AVX2 registers and in AVX-512 ones where the processor has them
    // (asked at the call: a static copy of the answer could be made before the answer is). They
    // answer true, so that plainRun ends in the call: a void kernel and a return after it took
    // more instructions a block.
    __attribute__((target("avx2"))) static bool evenRunAvx2(const float* table, double at, double d, float* out,
                                                            int32 count);
    __attribute__((target("avx2,avx512f,avx512vl"))) static bool evenRunWide(const float* table, double at, double d,
                                                                             float* out, int32 count);

    // What every block's rate and run read fills the object's first line, which its alignment
    // makes a line of its own, its flags in the base's tail: a voice's two oscillators are read at
    // each block, and each line of them is one more that the block waits for.
    // Whether tempo is +0.
    bool runsFree = true;
    // keepFrames's: -1 when the last run wrote every frame.
    int8 keepFirst = -1;
    int8 keepEvery = 0;
    // Whether a whole run may take keepEven's answer.
    bool evenWhole = false;
    double phase = 0.0;
    const float* waveTable = nullptr;
    uint64_t rateEdits = 0;
    // keepEven's answer: the step of a run from the binade at evenLow (none yet).
    double evenStep = 0.0;
    double evenLow = HUGE_VAL;
    // The phase the last plain run started at, for wholeRun and evenRun.
    double runFrom = 0.0;
    double rate = 0.0;
    // fade < 0.48: once its count has run, a fade-out leaves the output at 0.
    bool fadedOut = false;
    int32 fadeCount = 0;
    double phaseStep = 0.0;
    // Then a synced rate's inputs.
    double tempo = 0.0;
    double sampleRate = 0.0;
    double stepUnit = 0.0;
    double fade = 0.5;
    double fadeStep = 0.0;
    double fadeLevel = 1.0;
    int32 waveform = 0;
    bool retrigger = true;
    // What the last setRate answered (-1..13), for a call that changes nothing.
    int8 rateIndex = -1;
};
