/*
 * Runs each sample through a clipper inside a high-pass, a two-tap comb and two low-pass sections,
 * then blends the result with the dry input and feeds a filtered trace of it into the next sample.
 * Controls reach the audio loop through atomics that process loads once per block. setSampleRate
 * sizes the lines, derives the tunings and sets ready; all of these are plain members, so it must
 * not overlap process. Ring positions move downwards, so an entry k places ahead of the write
 * position is k samples old.
 */
#include "sampler/dsp/FX_AmpSim.h"

#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// One place back on a ring of the given period.
inline int32 back(int32 position, int32 period) {
    return position == 0 ? period - 1 : position - 1;
}

// position + k on a ring of the given period, for 0 <= k < period.
inline int32 ahead(int32 position, int32 k, int32 period) {
    const int32 p = position + k;
    return p >= period ? p - period : p;
}

} // namespace

// A tap time of 0 reads the entry written in the same sample, so the first tap of Dark1 only
// scales the signal, to h + 1.52 h. The longest time, 0.0018 s, gives 32 frames at 18 kHz, inside
// the comb's period of 90 there.
const FX_AmpSim::Model FX_AmpSim::kModels[kModelCount] = {
    {"AC", 0.5f, 22000.0f, 0.8f, 628.0f, 1.0f, 0.00034, 1.41f, 0.00056, 1.03f},
    {"Vint", 1.0f, 17200.0f, 0.84f, 208.0f, 0.38f, 0.0004, 1.57f, 0.00036, -0.18f},
    {"2x12", 0.42f, 22000.0f, 0.48f, 424.0f, 0.55f, 0.0004, 0.952f, 0.00036, 0.952f},
    {"4x12", 0.5f, 22000.0f, 0.5f, 126.0f, 0.28f, 0.00088, 0.76f, 0.00048, 1.41f},
    {"Axis", 1.0f, 15000.0f, 0.43f, 628.0f, 0.22f, 0.0018, 0.8f, 0.001, 0.4f},
    {"Dark1", 0.25f, 20200.0f, 0.53f, 1500.0f, 0.83f, 0.0, 1.52f, 0.0, 0.0f},
    {"Dark2", 0.33f, 22000.0f, 0.73f, 733.0f, 0.44f, 0.0011, 0.8f, 0.00008, 1.0f},
    {"Radio", 1.0f, 17200.0f, 0.74f, 5600.0f, 0.54f, 0.00072, 0.0f, 0.00048, -1.0f},
};

int32 FX_AmpSim::modelRow(float v) {
    // v = 0.5 gives 3.95 and so row 3, "4x12"; v = 1 gives 7.9 and row 7. The negated comparison
    // below also sends a value that is not a number to row 0.
    const float scaled = 7.9f * v;
    if (!(scaled > 0.0f)) return 0;
    return scaled >= float(kModelCount - 1) ? kModelCount - 1 : int32(scaled);
}

FX_AmpSim::FX_AmpSim() {
    setKind(1, kKindNone, 0.0f);
    tune();
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_AmpSim::~FX_AmpSim() {
    releaseBuffer(cabinet[0], cabinetLength[0]);
    releaseBuffer(cabinet[1], cabinetLength[1]);
    releaseBuffer(feedback, feedbackLength);
}

// The order matters: the periods must be set before tune, which limits the taps by them, and the
// rate before both. The negated comparison also turns a rate that is not a number into 18 kHz.
void FX_AmpSim::setSampleRate(float rate) {
    // The cabinet sections are only stable from 18 kHz up.
    if (!(rate >= kLowestRate)) rate = kLowestRate;
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    clearState();
    fbLpCoef = 2000.0f * invSampleRate;
    const bool supported = rate <= kHighestSampleRate;
    // In double, so that int(0.005 x 18000) is 90 and not 89.
    const int32 n1 = supported ? int32(0.005 * double(rate)) : 0;
    const int32 n2 = supported ? int32(0.05 * double(rate)) : 0;
    bool complete = supported;
    // The call stands before "&& complete" so that every buffer is prepared even after an earlier
    // one has failed.
    complete = prepareBuffer(cabinet[0], cabinetLength[0], n1 + 2) && complete;
    complete = prepareBuffer(cabinet[1], cabinetLength[1], n1 + 2) && complete;
    complete = prepareBuffer(feedback, feedbackLength, n2 + 2) && complete;
    cabinetPeriod = complete ? n1 : 0;
    feedbackPeriod = complete ? n2 : 0;
    ready = complete;
    tune();
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

void FX_AmpSim::clearState() {
    chain[0] = Chain();
    chain[1] = Chain();
    cabinetWrite = 0;
    feedbackWrite = 0;
    // With a distance of 1, process reads the entry written one sample earlier, so the feedback
    // loop is one sample long whatever the period of its line.
    feedbackDistance = 1;
    fbLp = 0.0f;
}

// Converts the table's Hz and seconds to per-sample coefficients and whole frames. The constructor
// calls it while cabinetPeriod is still 0, so the taps are not limited until setSampleRate calls
// it again.
void FX_AmpSim::tune() {
    const double rate = sampleRate;
    for (int32 row = 0; row < kModelCount; row++) {
        const Model& m = kModels[row];
        Tuning& t = tuning[row];
        t.preF = m.preHz * invSampleRate;
        t.cabF = m.cabHz * invSampleRate;
        t.tap1 = int32(rate * m.tap1Time);
        t.tap2 = int32(rate * m.tap2Time);
        // Every tap stays inside the comb's period.
        if (cabinetPeriod > 0) {
            if (t.tap1 >= cabinetPeriod) t.tap1 = cabinetPeriod - 1;
            if (t.tap2 >= cabinetPeriod) t.tap2 = cabinetPeriod - 1;
        }
    }
}

void FX_AmpSim::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_AmpSim::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(v, kRelaxed);
        break;
    case 2:
        model.store(modelRow(v), kRelaxed);
        break;
    case 3:
        // The gain grows exponentially: 1 at v = 0, about 20 at 0.5 and about 403 at 1.
        drive.store(std::exp(6.0f * v), kRelaxed);
        break;
    case 4:
        fbAmount.store(0.06f * v * v, kRelaxed);
        break;
    case 5:
        // A square that keeps its sign: 0 at the centre, 0.00625 at v = 0.75, and 0.025 or -0.025
        // at the ends.
        treble.store(0.1f * (v - 0.5f) * std::fabs(v - 0.5f), kRelaxed);
        break;
    case 6:
        stereo.store(v > 0.5f, kRelaxed);
        break;
    default:
        break;
    }
}

void FX_AmpSim::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 2:
        copyText(text, "Model");
        break;
    case 3:
        copyText(text, "Drive");
        break;
    case 4:
        copyText(text, "Feedback");
        break;
    case 5:
        copyText(text, "Treble");
        break;
    case 6:
        copyText(text, "Mode");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_AmpSim::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 2:
        copyText(text, kModels[modelRow(v)].name);
        break;
    case 3:
    case 4:
        formatNumber(text, 100.0f * v, 0, " %");
        break;
    case 5:
        if (v > 0.5f) {
            formatNumber(text, 200.0f * v - 100.0f, 0, " %");
        } else {
            // The four extra bytes leave formatNumber a full kTextSize behind the prefix; copyText
            // then cuts the whole to size. v = 0.25 shows "Inv 50 %".
            char inverted[kTextSize + 4] = "Inv ";
            formatNumber(inverted + 4, 100.0f - 200.0f * v, 0, " %");
            copyText(text, inverted);
        }
        break;
    case 6:
        copyText(text, v > 0.5f ? "Stereo" : "Mono");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_AmpSim::process(float* channels[2], int32 frames, double) {
    if (!ready || !channels || !channels[0] || !channels[1]) return;
    const float m = mix.load(kRelaxed);
    // Fully dry skips the block, so filters and lines keep their old contents and resume from them
    // when the mix rises.
    if (m == 0.0f) return;
    const int32 selected = model.load(kRelaxed);
    const Model& row = kModels[selected];
    const Tuning& t = tuning[selected];
    const float gain = drive.load(kRelaxed);
    const float fbGain = fbAmount.load(kRelaxed);
    const float tr = treble.load(kRelaxed);
    const bool both = stereo.load(kRelaxed);
    const int32 chains = both ? 2 : 1;
    const float d = denormalOffset;
    const float preF = t.preF;
    const float preDamp = row.preDamp;
    const float cabF = t.cabF;
    const float cabDamp = row.cabDamp;
    const float cabShape = row.cabShape;
    const float g1 = row.tap1Gain;
    const float g2 = row.tap2Gain;
    const int32 n1 = cabinetPeriod;
    const int32 n2 = feedbackPeriod;

    float* left = channels[0];
    float* right = channels[1];
    Chain st[2] = {chain[0], chain[1]};
    int32 wp = cabinetWrite;
    int32 fw = feedbackWrite;
    // These offsets stay constant through the block because read and write positions all step back
    // once per sample. ahead needs offsets below the period, which tune ensures for the taps.
    int32 fr = ahead(fw, feedbackDistance, n2);
    int32 p1 = ahead(wp, t.tap1, n1);
    int32 p2 = ahead(wp, t.tap2, n1);
    float lp = fbLp;
    const float lpCoef = fbLpCoef;

    for (int32 s = 0; s < frames; s++) {
        const float inL = left[s];
        const float inR = right[s];
        const float j = feedback[fr];
        // Stereo doubles each channel, while mono takes the plain average; both add the same
        // feedback sample.
        const float in[2] = {both ? 2.0f * inL + j : 0.5f * (inL + inR) + j, 2.0f * inR + j};
        float out[2] = {0.0f, 0.0f};
        for (int32 c = 0; c < chains; c++) {
            Chain& ch = st[c];
            const float u = in[c];
            float k = u * gain;
            // The uneven limits make the clipping asymmetric: at a gain of 20, an input of 0.1
            // reaches 2 and stops at 0.6, while -0.1 stops at -0.3.
            k = k < -0.3f ? -0.3f : (k > 0.6f ? 0.6f : k);
            // The high-pass output with the clipped signal added inside the loop, so the
            // distortion also drives the band and low states. The low state uses the band value
            // just updated.
            const float h = u - ch.preLow - ch.preBand * preDamp + d + k;
            ch.preBand = ch.preBand + h * preF;
            ch.preLow = ch.preLow + ch.preBand * preF;

            float* cab = cabinet[c];
            // Written before the taps are read, since a tap of 0 frames reads this very entry.
            cab[wp] = h;
            const float y = h + g1 * cab[p1] + g2 * cab[p2];
            const float w = ch.c1 * cabDamp + y + ch.c2 + ch.previous + d;
            ch.c1 = both ? ch.c1 - w : ch.c1 - w * cabF;
            ch.c2 = ch.c1 * cabF + ch.c2;
            ch.previous = y;
            // The second section takes c2 as its input. cabShape is not divided by the rate, so
            // this section's corner moves with the sample rate.
            ch.c3 = ch.c3 - (ch.c3 + ch.c2 + ch.c4) * cabShape;
            ch.c4 = ch.c3 * cabShape + ch.c4;
            // The treble control adds or subtracts some of w, the first section's input sum, which
            // is brighter than the low-passed c4.
            out[c] = 0.05f * ch.c4 - w * tr;
        }
        wp = back(wp, n1);

        const float a = both ? 0.5f * (out[0] + out[1]) : out[0];
        // A one-pole low-pass darkens the feedback; its coefficient is about 0.045 at 44.1 kHz and
        // at most 0.111, at 18 kHz.
        lp = lp + (a - lp) * lpCoef;
        feedback[fw] = lp * fbGain;
        fw = back(fw, n2);

        // In mono both sides get the same wet signal, but each keeps its own dry part.
        const float outR = both ? out[1] : out[0];
        left[s] = inL + (out[0] - inL) * m;
        right[s] = inR + (outR - inR) * m;

        fr = back(fr, n2);
        p1 = back(p1, n1);
        p2 = back(p2, n1);
    }

    chain[0] = st[0];
    chain[1] = st[1];
    cabinetWrite = wp;
    feedbackWrite = fw;
    fbLp = lp;
    // Alternating the sign from block to block keeps the offset from acting as a steady bias.
    flipDenormalOffset();
}
