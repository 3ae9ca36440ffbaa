#include "sampler/plugin/VstPlugServices.h"

#include "platform/PlatClock.h"

#include <cmath>

int32 getTickMilliseconds() {
    return int32(plat::tickMilliseconds());
}

int32 normalizedToRange(float value, int32 min, int32 max) {
    if (value >= 1.0f) return max;
    // Below 0 the formula would leave the range; a NaN has no integer at all.
    if (!(value > 0.0f)) return min;
    // For 0 < value < 1 the result lies between min and max, whichever way round they are.
    return int32(double(min) + std::floor(double(value) * (double(max) - double(min)) + 0.99999));
}

float rangeToNormalized(int32 value, int32 min, int32 max) {
    if (value < min) return 0.0f;
    if (value >= max) return 1.0f;
    return float((double(value) - double(min)) / (double(max) - double(min)));
}
