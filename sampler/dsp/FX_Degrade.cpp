/*
 * Lowers the sample rate and the resolution of both channels and joins the coarse values with
 * ramps. The control side turns values into a hold length, a bit mask and a slope limit; process
 * picks these up once per block. One counter serves both channels, so they take new values on the
 * same frame, and the counter, held outputs and slopes carry over between blocks.
 */
#include "sampler/dsp/FX_Degrade.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// Slopes below this are dropped, so that the output comes to rest.
constexpr float kSlopeFloor = 1e-8f;

// int(10.9 v) for v limited to 0..1 (0 for what is not a number).
int32 depthSteps(float v) {
    // Written as a negated comparison so that NaN, which fails every ordered comparison, also ends
    // up here and never reaches the conversion to int.
    if (!(v > 0.0f)) return 0;
    return int32(10.9f * (v > 1.0f ? 1.0f : v));
}

} // namespace

FX_Degrade::FX_Degrade() {
    setKind(1, kKindNone, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Degrade::~FX_Degrade() = default;

int32 FX_Degrade::clearedBits(float depth, bool compandMode) {
    if (!(depth > 0.1f)) return 0;
    // At depth 0.5 this gives 5 + 6 = 11 bits in linear mode and 5 + 14 = 19 in compand mode. The
    // largest result is 10 + 14 = 24, which keeps the shift in updateMask below the 32 bits of the
    // word.
    return depthSteps(depth) + (compandMode ? 14 : 6);
}

int32 FX_Degrade::holdFramesFor(float v) const {
    // The cube gives the low rates more of the control's travel. At 48 kHz and v = 0 the quotient
    // is 48, so the hold is 49 frames. The added 1 keeps a quotient below one frame from giving 0,
    // by which process and the display would divide.
    return toSamples(sampleRate / (48000.0f * v * v * v + 1000.0f)) + 1;
}

void FX_Degrade::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    active = std::isfinite(rate) && rate > 0.0f;
    for (int32 ch = 0; ch < 2; ch++) {
        held[ch] = 0.0f;
        slope[ch] = 0.0f;
    }
    // Hold length and slope limit depend on the rate, so the stored values are sent through
    // setParameter again after the rate fields are set.
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

void FX_Degrade::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Degrade::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(v, kRelaxed);
        break;
    case 2:
        holdFrames.store(holdFramesFor(v), kRelaxed);
        break;
    case 3:
    case 5:
        updateMask();
        break;
    case 4:
        // A limit of 10 per frame is far beyond normal signal steps, so the top of the range in
        // effect switches the limiter off. Below it the limit runs from 200 units per second at v
        // = 0, which is the 5 ms per unit that the display shows.
        slewLimit.store(v > 0.95f ? 10.0f : (19800.0f * v * v * v + 200.0f) * invSampleRate, kRelaxed);
        break;
    default:
        break;
    }
}

// Depth and mode both decide the mask, so a change of either comes here. With n = 11 the mask is
// 0xFFFFF800; with n = 0 it keeps every bit.
void FX_Degrade::updateMask() {
    const bool compandMode = paramValue[5] > 0.5f;
    const int32 n = clearedBits(paramValue[3], compandMode);
    mask.store(~((1u << n) - 1u), kRelaxed);
    compand.store(compandMode, kRelaxed);
}

void FX_Degrade::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 2:
        copyText(text, "Rate");
        break;
    case 3:
        copyText(text, "Depth");
        break;
    case 4:
        copyText(text, "Slew Rate");
        break;
    case 5:
        copyText(text, "Mode");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_Degrade::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 2:
        formatNumber(text, sampleRate * (1.5f / float(holdFramesFor(v))), 0, " Hz");
        break;
    case 3: {
        char number[kTextSize];
        std::snprintf(number, sizeof(number), "%d bit", int(16 - depthSteps(v)));
        copyText(text, number);
        break;
    }
    case 4: {
        const float x = 1.0f - v;
        formatNumber(text, 4.95f * x * x * x + 0.05f, 3, " ms");
        break;
    }
    case 5:
        copyText(text, v > 0.5f ? "Compand" : "Linear");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_Degrade::process(float* channels[2], int32 frames, double) {
    if (!active || !channels || !channels[0] || !channels[1]) return;
    const float m = mix.load(kRelaxed);
    // A dry mix skips the whole block; counter, held values and slopes stay where they were and go
    // on from there later.
    if (m == 0.0f) return;
    const int32 hold = holdFrames.load(kRelaxed);
    const float scale = 1.5f / float(hold);
    const uint32 bits = mask.load(kRelaxed);
    const bool companding = compand.load(kRelaxed);
    const float add = companding ? 0.0f : kLinearAdd;
    const float subtract = companding ? 0.0f : kLinearSubtract;
    const float limit = slewLimit.load(kRelaxed);

    float* const io[2] = {channels[0], channels[1]};
    int32 counter = holdCounter;
    for (int32 s = 0; s < frames; s++) {
        const bool reload = counter <= 1;
        counter = reload ? hold : counter - 1;
        for (int32 ch = 0; ch < 2; ch++) {
            const float x = io[ch][s];
            if (reload) {
                // In linear mode the sum lies between 8 and 16 for inputs from about -4.5 to 3.5,
                // where neighbouring floats are 2^-20 apart; 11 cleared bits then make even steps
                // of 2^-9. The small excess of the added offset keeps silence just above 12.5, so
                // that cutting bits lands on 12.5 and gives 0. In compand mode the step grows with
                // the sample's own exponent.
                const float q = std::bit_cast<float>(std::bit_cast<uint32>(x + add) & bits) - subtract;
                // Over a full hold the ramp covers 1.5 times the distance, and the next reload
                // turns it back. From 0 towards 1 with a hold of 3 the slope is 0.5, the output
                // reaches 1.5, and the next slope is -0.25.
                float step = (q - held[ch]) * scale;
                if (step > limit) step = limit;
                if (step < -limit) step = -limit;
                if (std::fabs(step) < kSlopeFloor) step = 0.0f;
                slope[ch] = step;
            }
            held[ch] = held[ch] + slope[ch];
            io[ch][s] = x + (held[ch] - x) * m;
        }
    }
    holdCounter = counter;
}
