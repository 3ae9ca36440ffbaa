/*
 * Renders voices through the engine's specialised render routines and compares them, sample for
 * sample, with a plain scalar model of the same arithmetic. The fixture starts a voice, overwrites
 * its state with seeded random values and copies them into the model; both then render the same
 * blocks, the model taking its per-block inputs from the voice. Because equality is exact, the
 * model's order of operations and its float and double steps matter as much as its formulas. The
 * remaining tests pin down single stages against worked values: gain slewing, shaping,
 * interpolation, filter set-up, ladder and multimode control, pitch, glide and envelopes.
 */
#include "sampler/engine/tests/EngineTestSupport.h"

#include "sampler/engine/VsRenderFamily.h"
#include "sampler/files/tests/StreamTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// A plain reference of the members without envelopes and modulation sources: a loop over the rows,
// a switch on the filter kind, the whole sample in one array. Written apart from the template.
struct ReferenceVoice {
    int32 channels = 1;
    // The layout of the sample's own channel count: a bus per channel, a filter object per channel.
    bool multi = false;
    // Used by the multichannel layout alone; the fixture then replaces it with random buses, so
    // several channels may add into one.
    int32 bus[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    bool filtered = false;
    bool ladder = false;
    bool multiMode = false;
    // Six at most: in the multichannel layout channels 6 and 7 pass through unfiltered. Mono and
    // stereo use the first object alone, which takes both stereo channels together.
    MultiModeFilter filters[6];
    // Ladder: stage outputs and previous inputs per channel, the two-sample feedback, coefficients.
    float stage[8][4] = {}, previous[8][4] = {}, feedback[8] = {};
    float lastC = 0.0f, lastR = 0.0f, k = 0.0f, pole = 0.0f, gain = 0.0f;
    int32 rowCount = 0;
    int32 rowSource[12] = {}, rowAmount[12] = {}, rowDest[12] = {};
    // The model's copy of the voice's modulation slots, by the same indices. Rows read and write
    // it, so one row's destination can be another row's source or amount.
    float m[VstSamplerVoice::kModValueCount] = {};
    std::vector<float> data; // interleaved frames from stream frame 0
    int32 overlap = 2;
    float position = 0.0f;
    int32 streamFrame = 0;
    float shaper[8] = {}, notch[8] = {}, high[8] = {}, band[8] = {}, low[8] = {};
    int32 tap = 0; // 0 low, 1 high, 2 band, 3 notch
    float cutoff = 0.0f, damping = 0.0f, baseCutoff = 0.0f, baseResonance = 0.0f;
    float envAmount = 0.0f, rateComp = 1.0f;
    // Counts samples between filter updates and, for an unfiltered mono voice, between peak
    // measurements.
    uint8 counter = 0;
    double peak = 0.0;
    bool first = true;
    bool pitchModulated = false;
    float denormalOffset = 0.0f;

    // Frames before the sample or past its data read as silence. The negative ones matter at the
    // start, where the window holds zeros ahead of stream frame 0.
    float frame(int32 f, int32 c) const {
        const size_t k = size_t(f) * size_t(channels) + size_t(c);
        return f >= 0 && k < data.size() ? data[k] : 0.0f;
    }
    // Octaves to rate by truncated lookup, upward in table 0 and downward in table 1. The range is
    // tested before the conversion to an integer, so infinities end at entry 65535.
    static float rate(const VstSamplerVoices& vr, float p) {
        if (std::isnan(p)) return 1.0f;
        const float k = float(65536.0 / 12.0);
        if (p >= 0.0f) {
            const float q = p * k;
            return q >= 65536.0f ? vr.rateTables[0][65535] : vr.rateTables[0][int32(q)];
        }
        const float q = -k * p;
        return q >= 65536.0f ? vr.rateTables[1][65535] : vr.rateTables[1][int32(q)];
    }
    // With block set, all destinations are cleared and every row adds. Per sample, row 0 assigns
    // instead and its destination is not cleared first, so a row 0 that reads its own destination
    // sees the value of the sample before.
    void rows(bool block) {
        for (int32 r = 0; r < rowCount; r++)
            if (block || r > 0) m[rowDest[r]] = 0.0f;
        for (int32 r = 0; r < rowCount; r++) {
            // The amount 0..1 becomes a depth of -1..1: 0.5 gives 0 and 0.75 gives 0.5.
            const float v = (2.0f * m[rowAmount[r]] - 1.0f) * m[rowSource[r]];
            if (!block && r == 0)
                m[rowDest[r]] = v;
            else
                m[rowDest[r]] += v;
        }
    }
    // Slots 38 and 39 each scale the volume by one plus their value, and slot 40 shifts the
    // balance: 0.25 gives 0.75 on the left and 1.25 on the right. The volume product is rounded to
    // float before the balance is applied in double.
    void gains(float gl, float gr, float& nl, float& nr) const {
        const float vp = (m[39] + 1.0f) * (m[38] + 1.0f);
        nl = float(double(vp * gl) * (1.0 - double(m[40])));
        nr = float(double(vp * gr) * (1.0 + double(m[40])));
    }
    void ladderCoefficients(bool force) {
        float c = ((baseCutoff + m[36]) + envAmount * m[24]) * rateComp;
        // The comparison is written so that no number fails it and becomes 0; the resonance below
        // is limited the same way, to 0.875.
        c = c > 0.0f ? std::min(c, 1.0f) : 0.0f;
        float r = baseResonance + m[37];
        r = r > 0.0f ? std::min(r, 0.875f) : 0.0f;
        // Unchanged controls keep the old coefficients. The first block forces the calculation
        // because the stored values do not yet belong to this voice.
        if (!force && c == lastC && r == lastR) return;
        lastC = c;
        lastR = r;
        const float p = float(c / 1.38);
        const float p5 = p * (p * p * p * p);
        // For c 0.5 and r 0.875 this is 0.875 x (4.5 - 2.25) - 0.0062 = 1.9625. The lower bound
        // keeps the feedback from turning positive when r is 0.
        k = std::max(0.0f, float(r * (6.75 / (1.0 + c) - 2.25) - p5));
        pole = float(1.0 - 1.4 * c);
        // Each stage weighs its input by 1 and its previous input by 0.3, so dividing by 1.3 makes
        // the gain of a stage 1 for a constant signal.
        gain = float((1.0 - pole) / 1.3);
    }
    // Four one-pole stages in a row, each fed by the output of the one before. The sum is formed
    // in double and rounded once per stage.
    float ladderStep(int32 c, float x) {
        float in = x - k * feedback[c];
        // Taken before the stages run, so what is stored as feedback below is the previous output.
        // The next sample uses it, which makes the loop delay two samples.
        const float old4 = stage[c][3];
        for (int32 n = 0; n < 4; n++) {
            const float out = float(double(pole * stage[c][n]) + double(gain) * (in + 0.3 * previous[c][n]));
            previous[c][n] = in;
            stage[c][n] = out;
            in = out;
        }
        // Only the feedback is clipped; the returned output may exceed 1.
        feedback[c] = std::clamp(old4, -1.0f, 1.0f);
        return stage[c][3];
    }
    // The control is cubed into a frequency: 0.5 gives 18000 x 0.125 = 2250 Hz. The
    // multiplications keep this grouping because another one could round differently.
    void multiModeControl(bool firstBlock) {
        const float c = ((baseCutoff + m[36]) + envAmount * m[24]) * rateComp;
        for (int32 k = 0; k < (multi ? std::min(channels, 6) : 1); k++) {
            filters[k].setCutoff(((c * 18000.0f) * c) * c);
            filters[k].setResonance(baseResonance + m[37]);
            // The first block starts the filter from a cleared state; later updates call
            // snapCutoff in its place, so the running filter keeps going.
            if (firstBlock)
                filters[k].reset();
            else
                filters[k].snapCutoff();
        }
    }
    // Runs the control update for the filter kind in use. The state-variable filter's cutoff is
    // held to 0..1.2 and its damping, one minus the resonance, to 0..1.
    void coefficients() {
        if (ladder) return ladderCoefficients(false);
        if (multiMode) return multiModeControl(false);
        float f = (baseCutoff + m[36] + envAmount * m[24]) * rateComp;
        cutoff = f < 0.0f ? 0.0f : f > 1.2f ? 1.2f : f;
        float d = 1.0f - (baseResonance + m[37]);
        damping = d < 0.0f ? 0.0f : d > 1.0f ? 1.0f : d;
    }
    // Moves the previous gain s towards the target g and stores the result back in s. A gap no
    // larger than the rate is closed at once.
    static float slew(float g, float& s, float rate) {
        if (g > s + rate) {
            const float d = g - s;
            // A gap of 0.5 moves by 0.5 x (4.5 - 1.75) x rate. The bracket falls to zero near 9/7,
            // or 1.2857, so wider gaps take a fixed step of 0.1 instead.
            g = d > 1.2857 ? float(s + 0.1) : float(s + d * ((4.5 - 3.5 * d) * rate));
        } else if (g < s - rate) {
            const float d = s - g;
            g = d > 1.2857 ? float(s - 0.1) : float(s - d * ((4.5 - 3.5 * d) * rate));
        }
        s = g;
        return g;
    }
    // With the offset d: the multichannel layout sums the four-point terms and d in double.
    float interpolate(int32 i, int32 c, float x, int32 quality, float d) const {
        const float s0 = frame(i, c), s1 = frame(i + 1, c), s2 = frame(i + 2, c), s3 = frame(i + 3, c);
        // The factors of the Lagrange weights for points at 0, 1, 2 and 3. At x = 0 the four-point
        // form leaves s0 alone, since g and x are both 0.
        const float a = (x - 1.0f) * 0.5f, b = x - 2.0f, cc = x - 3.0f;
        const float e = float(double(a * b) * (1.0 / 3.0)), g = x * cc;
        switch (quality) {
        case 0:
            return s0 + (s1 - s0) * x + d;
        case 2:
            // The three layouts use the same polynomial with different rounding: multichannel sums
            // the terms and d in double, mono rounds to float before adding d, and stereo stays in
            // float. Merging them would break the exact comparison.
            if (multi)
                return float(0.5 * double(g * b) * s1 - double(e * cc * s0) - double(g * a * s2) + double(e * x * s3) +
                             double(d));
            if (channels == 1)
                return float(0.5 * double(g * b) * s1 - double(e * cc * s0) - double(g * a * s2) + double(e * x * s3)) +
                       d;
            return g * b * 0.5f * s1 - e * cc * s0 - g * a * s2 + e * x * s3 + d;
        // Qualities other than 0 and 2 take the parabola through the first three points.
        default:
            return b * a * s0 + (a * s2 - b * s1) * x + d;
        }
    }

    // One block; the window start is the stream frame of window index 0.
    void render(const VstSamplerVoice& v, const VstSample& z, const VstSamplerVoices& vr, float* const* outs,
                int32 frames, int32 quality) {
        float* left = outs[0];
        float* right = outs[1];
        const float* table = z.getShaperTable();
        // Both conditions are needed: at a fatness of 0.001 or less the signal bypasses the
        // shaper, and without a table there is nothing to look up.
        const bool shaperOn = z.fatness > 0.001f && table;
        const float blockPitch = float(double(v.pitch) + vr.masterTune);
        const float rateFactor = float(vr.speedFactor * z.getRateRatio());
        float inc = rate(vr, blockPitch) * rateFactor;
        // With at most 127 frames a step, a position below 128 stays below 255, so moving the
        // window by 128 once per sample is enough. No number also ends up as 127.
        inc = inc < 127.0f ? inc : 127.0f;
        const float a = z.fatness;
        // The multichannel layout multiplies by a double 0.025 and rounds afterwards; the others
        // multiply in float. The curve gain is regrouped for the same reason.
        const float sumGain = multi ? float(a * 0.025) : 0.025f * a;
        const float curveGain = multi ? (1.0f - a) + 0.5f : 1.5f - a;
        if (filtered) {
            rateComp = float(vr.cutoffRateComp);
            envAmount = float(2.0 * z.dcfAmount - 1.0);
        }
        // The envelope slot stays at 0, so the envelope amount adds nothing to the cutoff in these
        // comparisons.
        m[24] = 0.0f;
        m[25] = 1.0f;
        float g = float(double(v.noteLevel) * v.getMasterVolume() * z.effectiveGain) * v.levelFactor;
        g = float(g * (1.0 - z.velocityAmount * (1.0 - 0.25)));
        // The zone's pan weighs the left side by 1 - pan and the right by pan, so 0.5 halves both.
        const float gl = float(double(g * v.panLeft) * (1.0 - z.pan));
        const float gr = float(double(v.panRight * g) * z.pan);
        // Puts the target gains straight into slots 47 and 48, so that the first sample does not
        // slide in from whatever they held. The rows must run before the gains and the filter
        // controls that read their results.
        if (first) {
            first = false;
            m[13] = m[14] = m[38] = m[39] = 0.0f;
            rows(true);
            gains(gl, gr, m[47], m[48]);
            if (filtered) {
                // Starting from 0, sample 32 is the first to find the counter above 31, and
                // updates follow every 33 samples from there.
                counter = 0;
                if (ladder)
                    ladderCoefficients(true);
                else if (multiMode)
                    multiModeControl(true);
                else
                    coefficients();
            }
        }
        for (int32 j = 0; j < frames; j++) {
            // The window moves on by 128 frames and the position goes back by as many, so their
            // sum, the place in the stream, does not change.
            if (position >= 128.0f) {
                streamFrame += 128;
                position -= 128.0f;
            }
            const int32 i = int32(position);
            const float x = position - float(i);
            // These destinations are emptied for every sample even when no row writes them; a
            // later row would otherwise add to the previous sample's sum.
            m[13] = m[14] = 0.0f;
            m[38] = m[39] = m[35] = 0.0f;
            rows(false);
            float nl, nr;
            gains(gl, gr, nl, nr);
            // An equal gain skips the slewing. Otherwise the slot takes the gain actually reached,
            // which the next sample starts from.
            if (nl != m[47]) nl = slew(nl, m[47], v.gainSlewRate);
            if (nr != m[48]) nr = slew(nr, m[48], v.gainSlewRate);
            if (filtered) {
                if (counter > 31) {
                    counter = 0;
                    coefficients();
                } else {
                    counter++;
                }
            }
            float out[2] = {};
            for (int32 c = 0; c < channels; c++) {
                // The position starts at the overlap, so subtracting it maps the first position to
                // stream frame 0.
                float s = interpolate(streamFrame - overlap + i, c, x, quality, denormalOffset);
                if (shaperOn) {
                    // Maps -1..1 to entries 1..4093; the mask wraps larger values round the table
                    // of 4096.
                    const float q = float((s + 1.0) * 2046.0 + 1.0);
                    const float t = table[int32(q) & 0xfff];
                    // A leaky sum of the table's values: a constant t would settle at t / 0.004,
                    // or 250 t, hence the small gain of 0.025 on it.
                    shaper[c] = float(t + shaper[c] * 0.996);
                    s = (1.0f - a) * s + (0.5f * a) * (sumGain * shaper[c] + curveGain * t);
                }
                if (ladder) {
                    s = ladderStep(c, s);
                } else if (multiMode) {
                    // Only the multichannel layout filters here. Mono and stereo wait for emit,
                    // where the two channels can go through the filter together.
                    if (multi && c < 6) filters[c].processSample(&s);
                } else if (filtered) {
                    // The order is part of the filter: notch and high-pass use the band and low
                    // values of the sample before, then band takes the new high-pass and low the
                    // new band.
                    notch[c] = s - band[c];
                    high[c] = notch[c] * damping - low[c];
                    band[c] = band[c] + cutoff * high[c];
                    low[c] = low[c] + cutoff * band[c];
                    const float taps[4] = {low[c], high[c], band[c], notch[c]};
                    s = taps[tap];
                }
                if (multi) {
                    // Every channel at the left gain into its own bus, measured on every value.
                    m[23] = s;
                    const float o = s * nl;
                    // No absolute value is taken, so negative samples leave the peak as it was.
                    peak = std::max(peak, double(o));
                    outs[bus[c]][j] += o;
                } else {
                    out[c] = s;
                }
            }
            if (!multi) emit(out, nl, nr, left[j], right[j]);
            // Slot 35 is added to the pitch before the lookup, so a modulated voice looks up its
            // rate for every sample. An unmodulated one keeps the block's step.
            const float step = pitchModulated ? rate(vr, blockPitch + m[35]) * rateFactor : inc;
            position += step < 127.0f ? step : 127.0f;
        }
    }
    // The one- and two-channel output of a sample.
    void emit(float* out, float nl, float nr, float& left, float& right) {
        if (multiMode) {
            if (channels == 1)
                filters[0].processSample(&out[0]);
            else
                filters[0].processSampleStereo(&out[0], &out[1]);
        }
        m[23] = out[0];
        // In mono, channels - 1 is 0, so both sides play the same value at their own gains.
        const float ol = out[0] * nl, orr = out[channels - 1] * nr;
        bool measure;
        // Stereo measures every sample. Filtered mono measures when its coefficients have just
        // been updated, and unfiltered mono counts for itself, which also gives one sample in 33.
        if (channels == 2) {
            measure = true;
        } else if (filtered) {
            measure = counter == 0;
        } else {
            measure = counter > 31;
            counter = measure ? 0 : counter + 1;
        }
        if (measure) peak = std::max(peak, double(std::max(ol, orr)));
        left += ol;
        right += orr;
    }
};

// The fixture whose voices are put into a known random state and bound by hand to the render
// routine under test.
class VsRenderFamilyTest : public EngineTest {
protected:
    // A voice started on a zone of the given channels, its window filled from stream frame 0 as
    // voice start leaves it, and the reference set to the same state.
    VstSamplerVoice* prepare(VstSample* zone, int32 group, int32 rows, std::mt19937& random, ReferenceVoice& ref) {
        VstSamplerVoice* v = start(0, 60, zone);
        if (!v || !v->streamReader) return nullptr;
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // Groups 0 to 3 are mono, 4 to 7 stereo and 8 to 11 multichannel. Within each four come no
        // filter, state-variable, ladder and multimode, so group 6 is the stereo ladder.
        const int32 channels = group >= 8 ? zone->channelCount : group >= 4 ? 2 : 1;
        ref.channels = channels;
        ref.multi = group >= 8;
        ref.ladder = group % 4 == 2;
        ref.multiMode = group % 4 == 3;
        ref.filtered = group % 4 != 0;
        ref.overlap = vsrender::windowOverlap(voices->interpolationMode, voices->resamplingQuality);
        // The reference's copy of the sample, read by its own reader.
        AFileStream* stream = zone->getStream();
        AFsStream* reader = stream->openReader();
        std::vector<float> chunk(size_t(128 * channels));
        // Reads in steps of the window's 128 frames and stops after the block that reports no
        // more. That block is still appended before the loop ends.
        for (int32 p = 0; p < 40000; p += 128) {
            const bool more = stream->read(reader, chunk.data(), p, 128);
            ref.data.insert(ref.data.end(), chunk.begin(), chunk.end());
            if (!more) break;
        }
        stream->closeReader(reader);
        // 131 frames: a position in the last of 128 frames reads three further ones for four-point
        // interpolation. The zeros before the overlap match the silence the model returns for
        // negative frames.
        std::fill(v->sampleWindow, v->sampleWindow + 131 * 8, 0.0f);
        stream->read(v->streamReader, v->sampleWindow + ref.overlap * channels, 0, 128);
        v->streamFrame = 0;
        v->readPosition = ref.position = float(ref.overlap);
        // Up to 1.5 octaves either way.
        v->pitch = (unit(random) - 0.5f) * 3.0f;
        v->modFlags = unit(random) < 0.5f ? uint32(VstSample::kFeaturePitch) : 0u;
        ref.pitchModulated = v->modFlags != 0;
        v->voiceFlags = VstSamplerVoice::flagFirstBlock;
        v->panLeft = 0.7f + unit(random);
        v->panRight = 0.6f + unit(random);
        v->gainSlewRate = 1.0f / 2205.0f;
        // Any phase from 0 to 32, so an unfiltered mono voice may take its first peak measurement
        // at a different sample in each case.
        v->controlCounter = uint8(random() % 33);
        ref.counter = v->controlCounter;
        v->modRowCount = uint8(rows);
        ref.rowCount = rows;
        // Sources: the amount slots, velocity-like constants; destinations the ones the family reads.
        static constexpr int32 kSources[] = {0, 1, 2, 3, 15, 16, 17, 18, 19};
        static constexpr int32 kDestinations[] = {0, 1, 35, 36, 37, 38, 39, 40};
        // Sources get values from -0.25 to 0.75; slot 24 and above, which include gains and most
        // destinations, start at 0 on both sides.
        for (int32 k = 0; k < VstSamplerVoice::kModValueCount; k++)
            v->modValues[k] = ref.m[k] = k < 24 ? unit(random) - 0.25f : 0.0f;
        for (int32 r = 0; r < rows; r++) {
            ref.rowSource[r] = kSources[random() % std::size(kSources)];
            // Amounts come from slots 0 to 3. Since 0 and 1 are also destinations, some rows
            // change the depth of others, which tests the order of evaluation.
            ref.rowAmount[r] = kSources[random() % 4];
            ref.rowDest[r] = kDestinations[random() % std::size(kDestinations)];
            // A row onto pitch gets a source ten times smaller, so that the read speed stays
            // moderate.
            if (ref.rowDest[r] == 35) ref.m[ref.rowSource[r]] *= 0.1f;
            // Copied after the scaling, because the voice and the model must hold the same value.
            // The voice reaches it by pointer, the model by index.
            v->modValues[ref.rowSource[r]] = ref.m[ref.rowSource[r]];
            v->modSource[r] = &v->modValues[ref.rowSource[r]];
            v->modAmount[r] = &v->modValues[ref.rowAmount[r]];
            v->modDest[r] = &v->modValues[ref.rowDest[r]];
        }
        v->amountRefreshCount = 0;
        for (int32 c = 0; c < VstSamplerVoice::kMaxChannels; c++) {
            v->shaperState[c] = v->svfState[c].notch = v->svfState[c].highPass = v->svfState[c].bandPass =
                v->svfState[c].lowPass = 0.0f;
            v->lp24State[c] = {};
            // Mono and stereo ladders start with a feedback of one third, multichannel ones with
            // 0. The model must start alike, as its first input subtracts this value.
            v->lp24State[c].feedback = ref.feedback[c] = ref.multi ? 0.0f : 1.0f / 3.0f;
            if (ref.multi) v->outputIndex[c] = ref.bus[c] = int32(random() % 4);
        }
        if (ref.filtered) {
            v->voiceFlags |= VstSamplerVoice::flagFilterOn;
            // Must follow the filter flag and precede the copies below, which take the cutoff and
            // resonance it works out from the zone.
            v->setupFilter();
            ref.tap = zone->filterType >= 1 && zone->filterType <= 3 ? zone->filterType : 0;
            ref.baseCutoff = v->filterCutoff;
            ref.baseResonance = v->filterResonance;
            ref.rateComp = 1.0f;
        }
        if (ref.multiMode) {
            const int32 type = int32(random() % 4), variant = int32(random() % 2);
            for (int32 k = 0; k < (ref.multi ? std::min(channels, 6) : 1); k++) {
                // The voice's filter and the model's are separate objects set up alike, so neither
                // disturbs the other's running state.
                for (MultiModeFilter* f : {&v->multiModeFilters[k], &ref.filters[k]}) {
                    f->setSampleRate(44100.0f, float(1.0 / 44100.0));
                    f->setType(type);
                    f->setVariant(variant);
                }
            }
        }
        // Selects the routine under test directly, whatever the start chose: the table holds one
        // run of row counts per group.
        v->renderRoutine = v->renderTable[group * VstSamplerVoice::kRowCounts + rows];
        return v;
    }
};

// Covers 12 groups with 0 to 12 rows, 156 cases. The fixed seed makes a failing case come back on
// the next run, but adding a random draw changes all cases after it.
TEST_F(VsRenderFamilyTest, EveryBuiltMemberAgreesBitForBitWithThePlainReference) {
    std::mt19937 random(21);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // One, two, four, six and (from an AIFF file) eight channels.
    VstSample* zones[6] = {loadedZone(6000, 1), loadedZone(6000, 2),
                           loadedZone(6000, 1), loadedZone(6000, 4),
                           loadedZone(6000, 6), loadedZone(streamtest::writeRamp(root, {16, false, 8}, 6000))};
    ASSERT_EQ(zones[5]->channelCount, 8);
    // One mono and one multichannel zone use the shaper, so both ways of rounding its gains are
    // compared.
    zones[2]->setFatness(0.4f);
    zones[4]->setFatness(0.3f);
    for (VstSample* z : zones) {
        z->effectiveGain = 0.8f;
        z->velocityAmount = 0.0f;
    }
    double energy = 0.0;
    for (int32 group = 0; group < 12; group++) {
        for (int32 rows = 0; rows <= 12; rows++) {
            const int32 quality = int32(random() % 5);
            // Set before the voice is prepared, because the overlap of its window is worked out
            // from both settings.
            voices->resamplingQuality = quality;
            voices->interpolationMode = int32(random() % 4);
            VstSample* zone = group >= 8   ? zones[3 + random() % 3]
                              : group >= 4 ? zones[1]
                                           : zones[random() % 2 == 0 ? 0 : 2];
            // These too must be set before the preparation, where the filter set-up reads them.
            zone->pan = unit(random);
            zone->cutoff = unit(random);
            zone->resonance = unit(random);
            zone->filterType = int32(random() % 4);
            zone->dcfAmount = unit(random);
            ReferenceVoice ref;
            VstSamplerVoice* v = prepare(zone, group, rows, random, ref);
            ASSERT_NE(v, nullptr);
            SCOPED_TRACE(testing::Message() << "group " << group << " rows " << rows << " quality " << quality
                                            << " channels " << ref.channels);
            std::vector<std::vector<float>> buses(4, std::vector<float>(512)), refBuses = buses;
            for (int32 block = 0; block < 6 && v->getState() == Voice::kPlaying; block++) {
                // Blocks of 0 to 199 frames put the block edges at different phases of the filter
                // counter and the 128-frame window.
                const int32 frames = int32(random() % 200);
                float* outs[4];
                float* refOuts[4];
                for (int32 b = 0; b < 4; b++) {
                    std::fill(buses[b].begin(), buses[b].end(), 0.0f);
                    std::fill(refBuses[b].begin(), refBuses[b].end(), 0.0f);
                    outs[b] = buses[b].data();
                    refOuts[b] = refBuses[b].data();
                }
                // Read before the voice renders, so that the model uses the value this block began
                // with even if processing changes it.
                const float offset = v->denormalOffset;
                v->process(nullptr, outs, frames, 0);
                ref.denormalOffset = offset;
                ref.render(*v, *zone, *voices, refOuts, frames, quality);
                for (int32 b = 0; b < 4; b++) {
                    for (int32 j = 0; j < frames; j++) {
                        // Exact equality on purpose: a tolerance would hide a changed order of
                        // operations. The first difference ends the test, since later samples
                        // depend on it.
                        ASSERT_EQ(buses[b][size_t(j)], refBuses[b][size_t(j)])
                            << "block " << block << " bus " << b << " frame " << j;
                        energy += std::fabs(buses[b][size_t(j)]);
                    }
                }
                EXPECT_EQ(v->getAmplitude(), ref.peak);
                // The amplitude is compared block by block, so the model's peak starts again at 0.
                ref.peak = 0.0;
            }
            v->finish();
        }
    }
    // Guards against a pass in which both sides were silent.
    EXPECT_GT(energy, 10.0);
}

TEST(VsRenderStagesTest, SlewLimiterClosesSmallGapsProportionallyAndLargeOnesByATenth) {
    const float rate = 1.0f / 2205.0f;
    float s = 0.5f;
    // The gap of 0.5 gives 0.5 x 2.75 / 2205 = 0.00062358.
    EXPECT_NEAR(vsrender::slewGain(1.0f, s, rate), 0.50062358f, 1e-7f);
    s = 0.0f;
    float g = 0.0f;
    // At 0.7 the gap is still 1.3, above 1.2857, so the eighth step is the last of 0.1.
    for (int32 n = 1; n <= 8; n++) {
        g = vsrender::slewGain(2.0f, s, rate);
        EXPECT_NEAR(g, 0.1f * float(n), 1e-6f);
    }
    // The gap is now 1.2, which leaves 1.2 x (4.5 - 4.2) / 2205 = 0.000163.
    EXPECT_NEAR(vsrender::slewGain(2.0f, s, rate), 0.80016333f, 1e-6f);
    s = 0.3f;
    // Half a rate away, the target is taken over exactly.
    EXPECT_EQ(vsrender::slewGain(0.3f + rate * 0.5f, s, rate), 0.3f + rate * 0.5f);
}

TEST(VsRenderStagesTest, ShaperIndexWrapsAndReadsEntryZeroForNoNumber) {
    // (-1 + 1) x 2046 + 1 is 1, and (1 + 1) x 2046 + 1 is 4093.
    EXPECT_EQ(vsrender::shaperIndex(-1.0f), 1);
    EXPECT_EQ(vsrender::shaperIndex(1.0f), 4093);
    // Values no integer index can represent must still give a valid entry, and they give 0.
    EXPECT_EQ(vsrender::shaperIndex(std::nanf("")), 0);
    EXPECT_EQ(vsrender::shaperIndex(INFINITY), 0);
    EXPECT_EQ(vsrender::shaperIndex(1e30f), 0);
    EXPECT_EQ(vsrender::limitStep(500.0f), 127.0f);
}

TEST(VsRenderStagesTest, FourPointInterpolationReproducesACubic) {
    float s[8];
    auto cubic = [](float t) { return 0.01f * t * t * t - 0.1f * t * t + 0.3f * t - 0.2f; };
    for (int32 k = 0; k < 8; k++)
        s[k] = cubic(float(k));
    // Four points determine a cubic, so quality 2 must return the curve itself between s[2] and
    // s[3], while quality 0 returns the straight line.
    for (float x : {0.0f, 0.25f, 0.5f, 0.9f}) {
        const vsrender::Weights w = vsrender::weightsOf(x);
        EXPECT_NEAR((vsrender::interpolate<1, true>(s + 2, 2, w)), cubic(2.0f + x), 1e-6f) << x;
        EXPECT_NEAR((vsrender::interpolate<1, true>(s + 2, 0, w)), s[2] + (s[3] - s[2]) * x, 1e-7f);
    }
    // Qualities 1, 3 and 4 share the three-point form.
    const vsrender::Weights w = vsrender::weightsOf(0.3f);
    const float three = vsrender::interpolate<1, true>(s, 1, w);
    EXPECT_EQ((vsrender::interpolate<1, true>(s, 3, w)), three);
    EXPECT_EQ((vsrender::interpolate<1, true>(s, 4, w)), three);
    // The cubic term makes the parabola miss the curve, so the two forms cannot agree here.
    EXPECT_NE((vsrender::interpolate<1, true>(s, 2, w)), three);
}

TEST_F(VsRenderFamilyTest, SetupFilterGivesTheCutoffResonanceAndCompensationValues) {
    VstSample* zone = loadedZone(2000);
    zone->flags &= ~uint32(VstSampleParameters::kFlagRawPlay);
    VstSamplerVoice* v = start(0, 60, zone);
    ASSERT_NE(v, nullptr);
    v->voiceFlags = VstSamplerVoice::flagFilterOn;
    // A negative expected cutoff or resonance means the value is not checked in that case. The
    // compensation follows 8 r^3 for the resonant low- and high-pass cases, 3.375 at 0.75, and is
    // 1 for band-pass and notch.
    struct Case {
        float cutoff, resonance;
        int32 type;
        float filterCutoff, filterResonance, gainComp;
    } cases[] = {
        {0.0f, 0.0f, 1, 0.004151f, 0.0f, 1.0f},  {1.0f, 0.66f, 1, 0.92505f, 0.8712f, 8.0f * 0.66f * 0.66f * 0.66f},
        {1.0f, 1.0f, 0, 1.0f, 0.984387f, 8.0f},  {1.0f, 0.5f, 2, 0.92505f, 0.5f, 1.0f},
        {0.5f, 1.0f, 3, -1.0f, 0.984387f, 1.0f}, {0.5f, 0.75f, 0, -1.0f, -1.0f, 8.0f * 0.75f * 0.75f * 0.75f},
    };
    // In the order of the filter type, so the type can index the output the voice should point at.
    float* taps[4] = {&v->svfState[0].lowPass, &v->svfState[0].highPass, &v->svfState[0].bandPass,
                      &v->svfState[0].notch};
    for (const Case& c : cases) {
        zone->cutoff = c.cutoff;
        zone->resonance = c.resonance;
        zone->filterType = c.type;
        v->setupFilter();
        if (c.filterCutoff >= 0.0f) {
            EXPECT_NEAR(v->filterCutoff, c.filterCutoff, 2e-6f) << c.cutoff;
        }
        // The fully open low-pass must be exactly 1, where types 1 and 2 stop at 0.92505.
        if (c.type == 0 && c.cutoff == 1.0f) {
            EXPECT_EQ(v->filterCutoff, 1.0f);
        }
        if (c.filterResonance >= 0.0f) {
            EXPECT_NEAR(v->filterResonance, c.filterResonance, 2e-6f);
        }
        EXPECT_FLOAT_EQ(v->filterGainComp, c.gainComp);
        EXPECT_EQ(v->filterOutput[0], taps[c.type]);
    }
    v->finish();
}

TEST_F(VsRenderFamilyTest, NeutralRowsRenderBitIdenticallyToNoRows) {
    VstSample* zone = loadedZone(6000, 2);
    zone->effectiveGain = 1.0f;
    zone->pan = 0.5;
    std::vector<float> reference;
    for (int32 rows = 0; rows <= 12; rows++) {
        // Seeded afresh and prepared with no rows on every pass, so the same numbers are drawn and
        // the rows added by hand are the only difference.
        std::mt19937 random(7);
        ReferenceVoice ref;
        VstSamplerVoice* v = prepare(zone, 5, 0, random, ref);
        ASSERT_NE(v, nullptr);
        // Every row adds 0 x source into "Amount 12", which nothing reads.
        v->modValues[4] = 0.5f;
        for (int32 r = 0; r < rows; r++) {
            v->modSource[r] = &v->modValues[1];
            v->modAmount[r] = &v->modValues[4];
            v->modDest[r] = &v->modValues[11];
        }
        v->modRowCount = uint8(rows);
        v->denormalOffset = 1e-9f;
        v->renderRoutine = v->renderTable[5 * VstSamplerVoice::kRowCounts + rows];
        std::vector<float> left(300), right(300);
        float* outs[2] = {left.data(), right.data()};
        v->process(nullptr, outs, 300, 0);
        // Both sides go into one vector, so a single comparison covers them; the pass without rows
        // supplies the reference.
        left.insert(left.end(), right.begin(), right.end());
        if (rows == 0)
            reference = left;
        else
            EXPECT_EQ(left, reference) << rows;
        v->finish();
    }
}

TEST_F(VsRenderFamilyTest, AStartedNotePlaysAtTheKeysRate) {
    VstSample* zone = loadedZone(20000);
    // Together with the fine tuning of 0.5 these are the neutral settings: key 60 plays at pitch
    // 0.
    zone->rootKey = 60;
    zone->octave = 5;
    zone->tuneFine = 0.5f;
    zone->flags &= ~uint32(VstSampleParameters::kFlagRawPlay);
    zone->filterVendor = 0;
    zone->updatePlaybackFeatures();
    for (int32 key : {36, 48, 60, 67, 84}) {
        VstSamplerVoice* v = start(0, key, zone);
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->getState(), Voice::kPlaying);
        EXPECT_EQ(v->readPosition, 0.0f);
        std::vector<float> left(64), right(64);
        float* outs[2] = {left.data(), right.data()};
        const int32 firstFrame = v->streamFrame;
        v->process(nullptr, outs, 64, 0);
        // The read position advanced by 64 x 2^((key - root) / 12), within 12/65536 octave.
        const double expected = 64.0 * std::exp2((key - 60) / 12.0);
        // The position alone is not enough: at key 84 the voice reads 256 frames, so the window
        // has moved and its share is in the stream frame.
        const double advanced = v->readPosition + double(v->streamFrame - firstFrame);
        // One table step is 12/65536 octave, the most that truncating the index can lose.
        EXPECT_NEAR(std::log2(advanced / expected), 0.0, 12.0 / 65536.0) << key;
        v->finish();
    }
}

TEST_F(VsRenderFamilyTest, GlideStartsAtThePreviousKeyAndRefusalsLeaveNothingBehind) {
    VstSample* zone = loadedZone(20000);
    zone->glide = 0.2f;
    // The glide begins at the channel's last key, so this must be set before the start.
    voices->lastKey[0] = 60;
    VstSamplerVoice* v = start(0, 72, zone);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->pitchKey, 60);
    // From 60 up to 72 is one octave, so the target is 1 and the direction positive.
    EXPECT_FLOAT_EQ(v->modValues[VstSamplerVoice::kSlotGlideTarget], 1.0f);
    EXPECT_EQ(v->modValues[VstSamplerVoice::kSlotGlideDirection], 1.0f);
    // A glide of 0.2 at 44100 Hz would give a step of 1/26460 per sample.
    EXPECT_FLOAT_EQ(v->modValues[VstSamplerVoice::kSlotGlideStep], float(1.0 / (0.2 * voices->sampleRate * 3.0)));
    v->finish();
    zone->glide = 0.0f;
    v = start(0, 72, zone);
    EXPECT_EQ(v->pitchKey, 72);
    EXPECT_EQ(v->modValues[VstSamplerVoice::kSlotGlideStep], 0.0f);
    v->finish();

    // A muted zone still gets a voice object back, but it must not be playing, hold a reader or
    // group entry, or have changed the key's voice count.
    const int32 before = zone->keyVoiceCounter(64).load();
    zone->setMuted(true);
    v = start(0, 64, zone);
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->getState(), Voice::kPlaying);
    EXPECT_EQ(v->streamReader, nullptr);
    EXPECT_EQ(v->groupEntry, nullptr);
    EXPECT_EQ(zone->keyVoiceCounter(64).load(), before);
}

TEST_F(VsRenderFamilyTest, FatnessAboveAThousandthSwitchesTheShaperOn) {
    VstSample* zone = loadedZone(6000, 2);
    zone->setFatness(0.5f);
    zone->effectiveGain = 1.0f;
    zone->pan = 0.5;
    // The seed and the offset are the same in every call, so a difference in the output can come
    // only from the fatness.
    auto render = [&](float fatness, int32 group) {
        zone->fatness = fatness;
        std::mt19937 random(3);
        ReferenceVoice ref;
        VstSamplerVoice* v = prepare(zone, group, 0, random, ref);
        v->denormalOffset = 1e-9f;
        std::vector<float> left(200), right(200);
        float* outs[2] = {left.data(), right.data()};
        v->process(nullptr, outs, 200, 0);
        v->finish();
        left.insert(left.end(), right.begin(), right.end());
        return left;
    };
    const std::vector<float> plain = render(0.0f, 4);
    // The threshold itself still counts as off; the next line goes just above it.
    EXPECT_EQ(render(0.001f, 4), plain);
    EXPECT_NE(render(0.0011f, 4), plain);
}

TEST_F(VsRenderFamilyTest, PitchStaysWithinTenOctavesAndAStartBeforeTheSampleReadsFromFrameZero) {
    VstSample* zone = loadedZone(2000);
    struct Case {
        int32 octave, coarse;
        float fine;
        float pitch;
    } cases[] = {{100, 11, 1.0f, 10.0f}, {-100, -11, 0.0f, -10.0f}, {5, 0, std::nanf(""), 0.0f}, {5, 0, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        zone->rootKey = 60;
        zone->octave = c.octave;
        zone->tuneCoarse = c.coarse;
        zone->tuneFine = c.fine;
        zone->sampleStart = -500.0;
        VstSamplerVoice* v = start(0, 60, zone);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->pitch, c.pitch) << c.octave << " " << c.coarse;
        const int32 overlap = vsrender::windowOverlap(voices->interpolationMode, voices->resamplingQuality);
        // The stream frame belongs to the window index at the overlap, so this value puts the
        // window's first entry at frame 0 despite the negative start.
        EXPECT_EQ(v->streamFrame, overlap);
        v->finish();
    }
}

TEST_F(VsRenderFamilyTest, ModulationThatIsNoNumberNeverReachesTheOutputs) {
    using P = VstSampleParameters;
    VstSample* zone = levelZone(8000);
    // Volume and Volume (2) from amount slots, Pan (4) from the shaped pitch wheel (4).
    zone->setRow(0, P::kSourceAmount1 + 1, 0.5f, P::kSourceAmount1 + 2, 0.5f, P::kDestinationVolume);
    zone->setRow(1, P::kSourceAmount1 + 3, 0.5f, P::kSourceAmount1 + 4, 0.5f, P::kDestinationVolume2);
    zone->setRow(2, 4, 0.0f, P::kSourceAmount1 + 5, 0.9f, 4);
    // What no reader lets in any more, written behind their backs.
    zone->modLows[1] = NAN;
    zone->modHighs[2] = INFINITY;
    zone->modValues[3] = NAN;
    zone->modLows[4] = -INFINITY;
    zone->modHighs[4] = INFINITY;
    zone->shaperOffsets[P::kShaperPitch] = NAN;
    // Rows and shaper values were written into the zone directly, so they are bound again before a
    // voice starts on them.
    rebind();
    VstSamplerVoice* v = start(0, 60, zone);
    ASSERT_EQ(v->getState(), Voice::kPlaying);
    // Moves the wheel, so that the row with the damaged shaper has a source to work on.
    voices->pitchBend(0, 0, 0x60);
    render(2048);
    float peak = 0.0f;
    for (const std::vector<float>& channel : scratch)
        for (const float s : channel) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
    // Finite output alone would also be met by silence.
    EXPECT_GT(peak, 0.0f);
}

TEST_F(VsRenderFamilyTest, FilterCoefficientsUpdateAtSamples32_65_98AcrossBlocks) {
    VstSample* zone = loadedZone(6000, 1);
    zone->cutoff = 0.3f;
    std::mt19937 random(5);
    ReferenceVoice ref;
    VstSamplerVoice* v = prepare(zone, 1, 0, random, ref);
    ASSERT_NE(v, nullptr);
    std::vector<int32> updates;
    float left = 0.0f, right = 0.0f;
    float* outs[2] = {&left, &right};
    // A value outside the coefficient's range, so that the update in the very first sample shows
    // as a change.
    v->cutoffCoeff = -1.0f;
    for (int32 j = 0; j < 120; j++) {
        // A cutoff that moves every sample shows each sample the coefficients are taken at.
        v->modValues[VstSamplerVoice::kSlotCutoff] = 0.0001f * float(j + 1);
        const float before = v->cutoffCoeff;
        // One-sample blocks: the counter has to carry over from call to call for the updates to
        // fall where they should.
        v->process(nullptr, outs, 1, 0);
        if (v->cutoffCoeff != before) updates.push_back(j);
    }
    // The first block updates and leaves the counter at 1 after sample 0. It reaches 32 after
    // sample 31, so sample 32 updates and restarts it at 0, and the next updates are 33 samples
    // apart.
    EXPECT_EQ(updates, (std::vector<int32>{0, 32, 65, 98}));
}

TEST_F(VsRenderFamilyTest, StereoChannelsNeverMix) {
    VstSample* zone = loadedZone(6000, 2);
    zone->cutoff = 0.4f;
    zone->resonance = 0.7f;
    for (int32 group : {4, 5}) {
        auto render = [&](bool noisyLeft) {
            std::mt19937 random(11);
            ReferenceVoice ref;
            VstSamplerVoice* v = prepare(zone, group, 0, random, ref);
            // At the sample's own rate the 100 frames come from the window already filled, so no
            // refill replaces the noise written below.
            v->pitch = 0.0f;
            v->modFlags = 0;
            v->outputIndex[0] = 0;
            v->outputIndex[1] = 1;
            v->denormalOffset = 1e-9f;
            // A generator of its own, so the voice is prepared from the same random numbers with
            // and without noise.
            std::mt19937 noise(1);
            if (noisyLeft)
                for (int32 f = 0; f < 131; f++)
                    v->sampleWindow[2 * f] = float(noise() % 2001) / 1000.0f - 1.0f;
            std::vector<float> out(200, 0.0f);
            float* outs[2] = {out.data(), out.data() + 100};
            v->process(nullptr, outs, 100, 0);
            v->finish();
            return out;
        };
        const std::vector<float> plain = render(false), noisy = render(true);
        // The right half must be identical, while the left must differ, which proves that the
        // noise was really played.
        EXPECT_TRUE(std::equal(plain.begin() + 100, plain.end(), noisy.begin() + 100)) << group;
        EXPECT_FALSE(std::equal(plain.begin(), plain.begin() + 100, noisy.begin())) << group;
    }
}

TEST_F(VsRenderFamilyTest, AmplitudeFollowsTheEnvelopeWithNoSlewOnTheFirstSample) {
    VstSample* zone = loadedZone(6000, 1);
    zone->effectiveGain = 1.0f;
    zone->pan = 0.5;
    // A rise from 0.2 to 1 over 10 ms, held there.
    MultiPointEnvelope attack;
    const MpPoint points[4] = {{0.001, 0.2, 0, 0}, {0.0005, 1.0, 0, 0}, {0.0005, 1.0, 0, 0}, {0.0, 0.0, 0, 0}};
    // Brings the envelope down to one point whatever it began with, then up to four, before the
    // points are overwritten in place.
    while (attack.getCount() > 1)
        attack.removePoint(0);
    for (int32 i = 1; i < 4; i++)
        attack.insertPoint(-1);
    for (int32 i = 0; i < 4; i++)
        *attack.getPointStorage(i) = points[i];
    attack.setSustainPoint(2);
    attack.setLoopStart(1);
    attack.setLoopEnd(2);
    // Comes after the points, sustain and loop are set, so that it works on the finished shape.
    attack.update();
    const MultiPointEnvelope* shape = &attack;
    auto render = [&](bool enveloped, std::vector<float>& envelope) {
        std::mt19937 random(8);
        ReferenceVoice ref;
        VstSamplerVoice* v = prepare(zone, 0, 0, random, ref);
        v->pitch = 0.0f;
        v->modFlags = 0;
        v->denormalOffset = 0.0f;
        if (enveloped) {
            v->ampEnvelope->load(*shape);
            v->voiceFlags |= VstSamplerVoice::flagAmpEnvelope;
        }
        std::vector<float> out(128, 0.0f);
        float* outs[2] = {out.data(), out.data() + 64};
        v->process(nullptr, outs, 64, 0);
        // Copied at once, because the buffer belongs to the shared voices and not to this voice.
        if (enveloped) envelope.assign(voices->ampEnvelopeBuffer, voices->ampEnvelopeBuffer + 64);
        // The first sample plays at the target gain: nothing to slew from.
        EXPECT_EQ(v->modValues[VstSamplerVoice::kSlotGainLeft], v->baseGainLeft);
        v->finish();
        return out;
    };
    std::vector<float> envelope;
    const std::vector<float> plain = render(false, envelope), shaped = render(true, envelope);
    ASSERT_EQ(envelope.size(), 64u);
    EXPECT_LT(envelope[0], envelope[63]);
    // The envelope has to multiply the output directly. If it went through the gain slewing, the
    // shaped samples would lag behind this product.
    for (int32 j = 0; j < 64; j++)
        EXPECT_NEAR(shaped[j], plain[j] * envelope[j], 1e-6f * std::abs(plain[j]) + 1e-12f) << j;
}

TEST_F(VsRenderFamilyTest, AnLfoRowOnPitchGivesTheVibratoDepthOfItsAmount) {
    VstSample* zone = loadedZone(20000, 1);
    zone->lfo1Frequency = 0.2f; // 6 Hz: 7350 samples a cycle
    zone->lfo1Delay = 0.5f;
    std::mt19937 random(4);
    ReferenceVoice ref;
    // Prepared with one row to get the matching routine; its random source, amount and destination
    // are then replaced.
    VstSamplerVoice* v = prepare(zone, 0, 1, random, ref);
    ASSERT_NE(v, nullptr);
    v->pitch = 0.0f;
    v->modFlags = VstSample::kFeatureLfo1 | VstSample::kFeaturePitch;
    v->modSource[0] = &v->modValues[VstSamplerVoice::kSlotLfo1];
    v->modAmount[0] = &v->modValues[0];
    v->modDest[0] = &v->modValues[VstSamplerVoice::kSlotPitch];
    v->modValues[0] = 0.75f; // depth 2 x 0.75 - 1 = half an octave
    float left = 0.0f, right = 0.0f;
    float* outs[2] = {&left, &right};
    double lowest = 1e9, highest = -1e9;
    double at = double(v->streamFrame) + v->readPosition;
    // A little more than one cycle of 7350 samples, so both extremes are met.
    for (int32 j = 0; j < 7400; j++) {
        v->process(nullptr, outs, 1, 0);
        const double now = double(v->streamFrame) + v->readPosition;
        // The distance covered in one sample is the rate, and its logarithm the pitch in octaves.
        // The stream frame is included, so a window move does not look like a jump.
        const double octaves = std::log2(now - at);
        at = now;
        lowest = std::min(lowest, octaves);
        highest = std::max(highest, octaves);
    }
    // The pitch swings between the note and half an octave above it, so this source runs from 0 to
    // 1 and not around 0.
    EXPECT_NEAR(lowest, 0.0, 2e-3);
    EXPECT_NEAR(highest, 0.5, 2e-3);
}

} // namespace

TEST_F(VsRenderFamilyTest, LadderCoefficientsKeepUnityGainAtDcAndTheirLimits) {
    VstSamplerVoice* v = start(0, 60, loadedZone(6000, 1));
    ASSERT_NE(v, nullptr);
    struct Case {
        float c, r, pole, gain, feedback;
    };
    // At c 1 the pole is 1 - 1.4 = -0.4 and the gain 1.4 / 1.3 = 1.0769. With r 0 the feedback
    // formula goes below zero and is held at 0.
    const Case cases[] = {
        {0.0f, 0.5f, 1.0f, 0.0f, 0.5f * 4.5f},         {1.0f, 0.0f, -0.4f, 1.0769231f, 0.0f},
        {0.5f, 0.875f, 0.3f, 0.53846157f, 1.9625062f}, {0.3f, 0.0f, 0.58f, 0.32307693f, 0.0f},
        {0.0f, 0.875f, 1.0f, 0.0f, 3.9375f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "c " << k.c << " r " << k.r);
        v->computeLadderCoefficients(k.c, k.r);
        EXPECT_FLOAT_EQ(v->lp24Pole, k.pole);
        EXPECT_FLOAT_EQ(v->lp24InputGain, k.gain);
        EXPECT_FLOAT_EQ(v->lp24FeedbackGain, k.feedback);
        // Each stage has gain 1 at DC: g x 1.3 = 1 - a.
        EXPECT_NEAR(double(v->lp24InputGain) * 1.3, 1.0 - double(v->lp24Pole), 1e-6);
    }
}

// A group's block gathers and scatters a mono voice's ladder (its coefficients and channel 0) and
// a stereo voice's state-variable filter from one cache line each.
TEST_F(VsRenderFamilyTest, AMonoLaddersAndAStereoFiltersBlockStateShareOneLine) {
    VstSamplerVoice* v = start(0, 60, loadedZone(6000, 1));
    ASSERT_NE(v, nullptr);
    // Addresses with the same quotient lie in the same 64-byte line.
    const auto line = [](const void* p) { return reinterpret_cast<uintptr_t>(p) / 64; };
    EXPECT_EQ(line(&v->lp24Pole), line(&v->lp24State[0].feedback));
    EXPECT_EQ(line(&v->lp24Pole), line(&v->lp24FeedbackGain));
    EXPECT_EQ(line(&v->svfState[0].notch), line(&v->svfState[1].lowPass));
}

TEST_F(VsRenderFamilyTest, LadderFeedbackStartsAtAThirdAndReturnsTwoSamplesLate) {
    VstSamplerVoice* v = start(0, 60, loadedZone(6000, 1));
    ASSERT_NE(v, nullptr);
    const auto clear = [v] {
        v->lp24State[0] = {};
        v->lp24State[0].feedback = 1.0f / 3.0f;
    };
    clear();
    v->computeLadderCoefficients(0.5f, 0.875f);
    const float k = v->lp24FeedbackGain;
    v->ladderSample(0, 0.25f);
    EXPECT_EQ(v->lp24State[0].input, 0.25f - k * (1.0f / 3.0f));
    v->ladderSample(0, 0.25f);
    EXPECT_EQ(v->lp24State[0].input, 0.25f); // the cleared stage 4
    // An impulse: its output at sample 0 comes back into the input at sample 2.
    clear();
    // Without this the initial third would add to the impulse's response.
    v->lp24State[0].feedback = 0.0f;
    const float y0 = v->ladderSample(0, 1.0f);
    v->ladderSample(0, 0.0f);
    EXPECT_EQ(v->lp24State[0].input, 0.0f);
    v->ladderSample(0, 0.0f);
    // y0 is the input gain to the fourth power, about 0.084, so the clipping at 1 does not touch
    // it.
    EXPECT_EQ(v->lp24State[0].input, -k * y0);
    // A closed filter holds its output; only the feedback path is clipped.
    v->lp24State[0].stage4 = 5.0f;
    v->computeLadderCoefficients(0.0f, 0.0f);
    // At c 0 the pole is 1 and the gain 0, so the stages keep their values whatever comes in.
    EXPECT_EQ(v->ladderSample(0, 0.7f), 5.0f);
    EXPECT_EQ(v->ladderSample(0, -0.3f), 5.0f);
    EXPECT_EQ(v->lp24State[0].feedback, 1.0f);
}

TEST_F(VsRenderFamilyTest, LadderControlTakesNoNumberToTheLowerBoundAndRecomputesOnlyOnChange) {
    VstSample* zone = loadedZone(6000, 1);
    zone->cutoff = 0.4f;
    zone->resonance = 0.9f;
    std::mt19937 random(9);
    ReferenceVoice ref;
    VstSamplerVoice* v = prepare(zone, 2, 0, random, ref);
    ASSERT_NE(v, nullptr);
    // With these two neutral and the slots at 0, the control value is the voice's own cutoff plus
    // whatever the test writes into the slot.
    v->filterRateComp = 1.0f;
    v->filterEnvAmount = 0.0f;
    v->modValues[VstSamplerVoice::kSlotCutoff] = 0.0f;
    v->modValues[VstSamplerVoice::kSlotResonance] = 0.0f;
    v->updateLadderControl(true);
    EXPECT_EQ(v->lp24LastResonance, 0.875f);
    // Unchanged control values leave the coefficients alone.
    v->lp24Pole = -7.0f;
    v->updateLadderControl(false);
    EXPECT_EQ(v->lp24Pole, -7.0f);
    const float bad[] = {std::nanf(""), -INFINITY, -50.0f};
    // The first pass replaces the marker pole. The others land on the same limited controls and
    // must find the coefficients still right.
    for (float b : bad) {
        v->modValues[VstSamplerVoice::kSlotCutoff] = b;
        v->modValues[VstSamplerVoice::kSlotResonance] = b;
        v->updateLadderControl(false);
        EXPECT_EQ(v->lp24LastCutoff, 0.0f) << b;
        EXPECT_EQ(v->lp24LastResonance, 0.0f) << b;
        EXPECT_EQ(v->lp24Pole, 1.0f) << b;
        EXPECT_EQ(v->lp24FeedbackGain, 0.0f) << b;
    }
    v->modValues[VstSamplerVoice::kSlotCutoff] = INFINITY;
    v->modValues[VstSamplerVoice::kSlotResonance] = INFINITY;
    v->updateLadderControl(false);
    EXPECT_EQ(v->lp24LastCutoff, 1.0f);
    EXPECT_EQ(v->lp24LastResonance, 0.875f);
}

TEST_F(VsRenderFamilyTest, LadderAtFullResonanceStaysBoundedOnWhiteNoise) {
    VstSamplerVoice* v = start(0, 60, loadedZone(6000, 1));
    ASSERT_NE(v, nullptr);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    // Clipped feedback keeps the ladder's input within 1 + k, below 5 at this resonance, so the
    // output should stay well under the limit of 20 at any of these cutoffs.
    for (float c : {0.05f, 0.3f, 0.7f, 1.0f}) {
        v->lp24State[0] = {};
        v->computeLadderCoefficients(c, 0.875f);
        float largest = 0.0f;
        for (int32 j = 0; j < 200000; j++)
            largest = std::max(largest, std::fabs(v->ladderSample(0, noise(random))));
        EXPECT_TRUE(std::isfinite(largest)) << c;
        EXPECT_LT(largest, 20.0f) << c;
    }
}

TEST_F(VsRenderFamilyTest, MultiModeCutoffIsTheCubeOfTheControlLimitedByTheFilter) {
    VstSamplerVoice* v = start(0, 60, loadedZone(6000, 1));
    ASSERT_NE(v, nullptr);
    MultiModeFilter& f = v->multiModeFilters[0];
    // The cutoff limit and the target both depend on the sample rate, so it is set before any
    // control update.
    f.setSampleRate(44100.0f, float(1.0 / 44100.0));
    v->filterRateComp = 1.0f;
    v->filterEnvAmount = 0.0f;
    v->filterResonance = 0.25f;
    v->modValues[VstSamplerVoice::kSlotCutoff] = 0.0f;
    // hz is the control as passed on and limited what the filter makes of it: -0.2 cubes to -144
    // Hz and becomes 0, and 18108.2 stops at 18081, which is 0.41 of 44100.
    const struct {
        float c, hz, limited;
    } cases[] = {{0.5f, 2250.0f, 2250.0f},
                 {1.0f, 18000.0f, 18000.0f},
                 {-0.2f, -144.0f, 0.0f},
                 {1.002f, 18108.2f, 18081.0f},
                 {std::nanf(""), std::nanf(""), 0.0f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.c);
        v->filterCutoff = k.c;
        v->updateMultiModeControl(false);
        // No number compares unequal even to itself, so it needs its own check.
        if (std::isnan(k.hz))
            EXPECT_TRUE(std::isnan(v->cutoffControl));
        else
            EXPECT_NEAR(v->cutoffControl, k.hz, 0.1f);
        // The filter's target is the coefficient of the limited cutoff.
        EXPECT_NEAR(f.getTarget(), 2.0 * std::sin(3.141592653589793 * double(k.limited) / 44100.0), 1e-5);
    }
    // The resonance reaches the filter unclamped, which limits it to 0..1.
    for (float r : {-3.0f, 7.0f}) {
        v->modValues[VstSamplerVoice::kSlotResonance] = r;
        v->updateMultiModeControl(false);
        // The base of 0.25 plus -3 or 7 is stored as it is, so the limiting seen on the next line
        // is the filter's.
        EXPECT_EQ(v->resonanceControl, 0.25f + r);
        EXPECT_EQ(f.getResonance(), r < 0.0f ? 0.0f : 1.0f);
    }
}
