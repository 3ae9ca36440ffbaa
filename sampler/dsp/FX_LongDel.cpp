#include "sampler/dsp/FX_LongDel.h"

// The longer line is set from the start, so that "Delay" shows its time before the first rate.
FX_LongDel::FX_LongDel() : FX_Delay(kLongMaxTime) {}

FX_LongDel::~FX_LongDel() = default;

void FX_LongDel::setSampleRate(float rate) {
    maxTime = kLongMaxTime;
    FX_Delay::setSampleRate(rate);
}
