/*
 * Imitates a rotating speaker: the summed input is split into a low part, whose level follows the
 * drum's phase, and a high part, which joins a short modulated delay and runs through an allpass
 * chain per channel steered by the horn's phase. setParameter publishes targets and coefficients
 * through atomics, and process moves the rotor speeds towards those targets at each update. The
 * remaining state, including the delay line, is plain, so setSampleRate must not overlap process.
 * process does nothing while there is no buffer.
 */
#include "sampler/dsp/FX_Rotary.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

// Centre frequency of the "Lo/Hi" and "Tone" filters: 200 Hz to 2600 Hz.
inline float filterHertz(float v) {
    // The square gives low frequencies more of the control's travel: v = 0.5 is 800 Hz.
    return 2400.0f * v * v + 200.0f;
}

// Factor of the speed and acceleration controls, 1 at their centre.
inline float speedFactor(float v) {
    // Ranges from about 0.37 to 2.72, while the acceleration factor below ranges from 0.1 to 10.
    return std::exp((v - 0.5f) * 2.0f);
}

inline float accelerationFactor(float v) {
    return std::exp((v - 0.5f) * 4.6f);
}

// One step of a rotor's speed towards its target.
inline float accelerate(float speed, float target, float step) {
    // There is no settled state: once at the target, the speed alternates around it by up to one
    // step.
    return speed < target ? speed + step : speed - step;
}

// A two-pole state-variable section (band state b, low state l) fed with x; returns the high part.
inline float stateVariable(float x, float& b, float& l, float k) {
    // Both states come out inverted: for a steady input h goes to 0, so l settles at -x. Callers
    // have to allow for that sign.
    const float h = x + b + l;
    b = b - h * k;
    l = l + b * k;
    return h;
}

} // namespace

FX_Rotary::FX_Rotary() {
    setKind(1, kKindNone, 0.0f);
    resetState();
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Rotary::~FX_Rotary() {
    releaseBuffer(buffer, length);
}

// Splits the control into near thirds: 0.3 gives 0.87 and so 0, 0.5 gives 1.45 and so 1. Negative
// and NaN values count as stopped.
int32 FX_Rotary::speedOf(float v) {
    const float scaled = 2.9f * v;
    if (!(scaled >= 0.0f)) return kStop;
    return scaled >= float(kFast) ? kFast : int32(scaled);
}

// Reads sampleRate, so the rate must be set first. A counter of 1 makes the first sample run a
// full update, which also replaces the read position set here.
void FX_Rotary::resetState() {
    counter = 1;
    hornSpeed = 0.0f;
    hornPhase = 0.0f;
    drumSpeed = 0.0f;
    drumPhase = 0.0f;
    crossoverBand = 0.0f;
    crossoverLow = 0.0f;
    toneBand = 0.0f;
    toneLow = 0.0f;
    for (int32 c = 0; c < 2; c++) {
        allpassCoefficient[c] = 0.0f;
        allpassSlope[c] = 0.0f;
        drumGain[c] = 0.0f;
        for (float& s : allpassState[c])
            s = 0.0f;
    }
    // At 44100 Hz the allpass target runs from -0.85 at phase 0 to 0.10 at phase 1 or -1.
    allpassOffset = 6600.0f / sampleRate - 1.0f;
    allpassScale = 42000.0f / sampleRate;
    // Multiplied by a cosine term between 1 and 3, this gives delays of 0.3 to 0.9 ms, which fit
    // the 1 ms line.
    dopplerScale = 0.0003f * sampleRate;
    writePosition = 0;
    readPosition = 0;
    readFraction = 0.0f;
}

void FX_Rotary::setSampleRate(float rate) {
    sampleRate = rate < kLowestRate ? kLowestRate : rate;
    invSampleRate = 1.0f / sampleRate;
    resetState();
    // The guard entries come on top of the 1 ms ring; process subtracts them again to get the
    // ring's length.
    prepareBuffer(buffer, length, isSupportedRate(sampleRate) ? int32(0.001f * sampleRate) + kGuardEntries : 0);
    // Nearly every derived value depends on the rate. Passing through index 1 also arms the
    // restart, so the rotors need no run-up after a rate change.
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

void FX_Rotary::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Rotary::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(0.5f * v, kRelaxed);
        break;
    case 1:
        // Lasts for two process calls, each of which sets the speeds to their targets.
        restart.store(2, kRelaxed);
        break;
    case 2:
    case 6:
    case 7:
        updateTargets();
        break;
    case 3:
        dirt.store(v, kRelaxed);
        break;
    case 4:
        crossover.store(kTwoPi * filterHertz(v) / sampleRate, kRelaxed);
        break;
    case 5:
        width.store(v, kRelaxed);
        break;
    case 8:
        // Divided by the rate twice: speeds are phase per update and shrink with the rate, while
        // updates per second grow with it. At the centre setting and 44100 Hz, the horn takes
        // about 1340 updates from slow to fast and the drum about 2100.
        hornAcceleration.store(14000.0f * accelerationFactor(v) / (sampleRate * sampleRate), kRelaxed);
        break;
    case 9:
        drumAcceleration.store(7000.0f * accelerationFactor(v) / (sampleRate * sampleRate), kRelaxed);
        break;
    case 10:
        tone.store(kTwoPi * filterHertz(v) / sampleRate, kRelaxed);
        break;
    default:
        break;
    }
}

// Serves three parameters, because a rotor's target combines the shared speed switch with its own
// speed control. Choosing stop overrides both speed controls.
void FX_Rotary::updateTargets() {
    const float hs = speedFactor(paramValue[6]) * 64.0f / sampleRate;
    const float ls = speedFactor(paramValue[7]) * 64.0f / sampleRate;
    switch (speedOf(paramValue[2])) {
    case kSlow:
        hornTarget.store(0.85f * hs, kRelaxed);
        drumTarget.store(1.42f * ls, kRelaxed);
        break;
    case kFast:
        hornTarget.store(7.5f * hs, kRelaxed);
        drumTarget.store(6.63f * ls, kRelaxed);
        break;
    default:
        hornTarget.store(0.0f, kRelaxed);
        drumTarget.store(0.0f, kRelaxed);
        break;
    }
}

void FX_Rotary::getParameterName(int32 index, char* text) {
    if (!text) return;
    static const char* const names[] = {"Mix",    "",       "Rate",   "Dirt",   "Lo/Hi", "Width",
                                        "Hi Spd", "Lo Spd", "Hi Acc", "Lo Acc", "Tone"};
    if (index >= 0 && index < int32(sizeof(names) / sizeof(names[0])))
        copyText(text, names[index]);
    else
        FX::getParameterName(index, text);
}

void FX_Rotary::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 2: {
        static const char* const speeds[] = {"Stop", "Slow", "Fast"};
        copyText(text, speeds[speedOf(v)]);
        break;
    }
    case 4:
    case 10:
        formatNumber(text, filterHertz(v), 0, " Hz");
        break;
    case 5:
        // Degrees of the horn's cycle: a width of 1 is half of its 2 phase units.
        formatNumber(text, 180.0f * v, 0, " deg");
        break;
    case 6:
    case 7:
    case 8:
    case 9:
        formatSigned(text, 200.0f * v - 100.0f, 0, " %");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_Rotary::process(float* channels[2], int32 frames, double) {
    if (!buffer || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];

    const float hornGoal = hornTarget.load(kRelaxed);
    const float drumGoal = drumTarget.load(kRelaxed);
    const float hornStep = hornAcceleration.load(kRelaxed);
    const float drumStep = drumAcceleration.load(kRelaxed);
    const float w = width.load(kRelaxed);
    const float d = dirt.load(kRelaxed);
    const float e = mix.load(kRelaxed);
    const float kx = crossover.load(kRelaxed);
    const float kt = tone.load(kRelaxed);

    // The first blocks after a reset start the rotors at their speeds; stopped rotors at rest.
    int32 countdown = restart.load(kRelaxed);
    if (countdown > 0) {
        // If setParameter stores 2 while the last block is counting 1 down to 0, the exchange
        // fails and the new restart survives.
        restart.compare_exchange_strong(countdown, countdown - 1, kRelaxed);
        hornSpeed = hornGoal;
        drumSpeed = drumGoal;
        if (hornGoal == 0.0f) {
            hornPhase = 0.5f * w;
            drumPhase = 0.5f * w;
        }
    }

    // e reaches 0.5 at full mix, so dry falls from 1 to 0.5. Wet then is 0.35 without dirt and 0.2
    // at full dirt.
    const float dry = 1.0f - 2.0f * e * e;
    const float wet = (0.7f - 0.3f * d) * e;
    const float offset = denormalOffset;
    const int32 n = length - kGuardEntries;
    float* const line = buffer;

    int32 count = counter;
    int32 wp = writePosition;
    int32 rp = readPosition;
    float fraction = readFraction;
    float c1 = crossoverBand;
    float c2 = crossoverLow;
    float t1 = toneBand;
    float t2 = toneLow;
    float cl = allpassCoefficient[0];
    float cr = allpassCoefficient[1];
    float slopeL = allpassSlope[0];
    float slopeR = allpassSlope[1];
    float* const stateL = allpassState[0];
    float* const stateR = allpassState[1];

    for (int32 s = 0; s < frames; s++) {
        if (--count <= 0) {
            count = kUpdatePeriod;
            // Phases wrap both ways: a stopped rotor's speed swings around 0 and drifts backwards.
            hornSpeed = accelerate(hornSpeed, hornGoal, hornStep);
            hornPhase += hornSpeed;
            if (hornPhase > 1.0f) hornPhase -= 2.0f;
            if (hornPhase < -1.0f) hornPhase += 2.0f;
            // The right channel hears the same rotor, ahead by the width.
            float hornRight = hornPhase + w;
            if (hornRight > 1.0f) hornRight -= 2.0f;

            // Both channels share one delay line, so its delay follows the phase midway between
            // left and right.
            const float b = (std::cos((hornPhase + 0.5f * w) * kPi) + 2.0f) * dopplerScale;
            // Keeping whole below n means the sum with wp stays below 2n, so one subtraction is
            // enough to wrap it.
            const int32 whole = std::min(toSamples(b), n - 1);
            rp = whole + wp;
            if (rp >= n) rp -= n;
            fraction = b - float(whole);

            drumSpeed = accelerate(drumSpeed, drumGoal, drumStep);
            drumPhase += drumSpeed;
            // The drum's cycle is 4 units long against the horn's 2, so at equal speed values it
            // turns half as fast.
            if (drumPhase > 2.0f) drumPhase -= 4.0f;
            if (drumPhase < -2.0f) drumPhase += 4.0f;
            float drumRight = drumPhase + w;
            if (drumRight > 2.0f) drumRight -= 4.0f;
            // The gain is 0.7 at phase 0 and rises to 2 at a distance of 1.3, where it is held:
            // phase 1 gives 1.7.
            drumGain[0] = std::min(std::fabs(drumPhase) + 0.7f, 2.0f);
            drumGain[1] = std::min(std::fabs(drumRight) + 0.7f, 2.0f);

            // The offset alone stays above -1, so only the top needs a limit. Below 24300 Hz the
            // sum could pass 1, where the allpass stages become unstable.
            const float targetL =
                std::min(hornPhase * hornPhase * allpassScale + allpassOffset, kHighestAllpassCoefficient);
            const float targetR =
                std::min(hornRight * hornRight * allpassScale + allpassOffset, kHighestAllpassCoefficient);
            slopeL = (targetL - cl) * (1.0f / float(kUpdatePeriod));
            slopeR = (targetR - cr) * (1.0f / float(kUpdatePeriod));
        }

        const float l = left[s];
        const float r = right[s];
        const float h = stateVariable(l + r + offset, c1, c2, kx);
        // The clipped band signal saturates at |c1| = 0.1 for any dirt above 0. As it is scaled by
        // d again below, d = 0.5 changes y by at most 0.25.
        const float q = std::max(-d, std::min(d, 10.0f * d * c1));

        line[wp] = l + r;
        // The ring's first entries are repeated behind its end, so the interpolation can read rp +
        // 1 without wrapping.
        if (wp < kGuardEntries) line[wp + n] = l + r;
        // Writing runs downwards, so older samples lie at higher indexes. rp steps down in the
        // same way, which holds the delay constant between updates.
        wp = wp == 0 ? n - 1 : wp - 1;
        float y = line[rp] + fraction * (line[rp + 1] - line[rp]);
        rp = rp == 0 ? n - 1 : rp - 1;
        y -= q * d;

        // Called for its effect on t1, the band state added to the highs below; the returned high
        // part is not needed.
        stateVariable(y, t1, t2, kt);
        const float u = h + t1;
        float xl = u;
        float xr = u;
        for (int32 i = 0; i < kAllpassStages; i++) {
            const float yl = cl * xl + stateL[i];
            stateL[i] = xl - cl * yl;
            xl = yl;
            const float yr = cr * xr + stateR[i];
            stateR[i] = xr - cr * yr;
            xr = yr;
        }
        cl += slopeL;
        cr += slopeR;

        // The low state c2 is inverted, so subtracting the horn signal gives the lows and highs
        // the same sign.
        left[s] = l * dry + (drumGain[0] * c2 - xl) * wet;
        right[s] = r * dry + (drumGain[1] * c2 - xr) * wet;
    }

    counter = count;
    writePosition = wp;
    readPosition = rp;
    readFraction = fraction;
    crossoverBand = c1;
    crossoverLow = c2;
    toneBand = t1;
    toneLow = t2;
    allpassCoefficient[0] = cl;
    allpassCoefficient[1] = cr;
    allpassSlope[0] = slopeL;
    allpassSlope[1] = slopeR;
    flipDenormalOffset();
}
