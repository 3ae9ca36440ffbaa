#include "sampler/plugin/VstPlugServices.h"

#include <cmath>
#include <ctime>

int32 getTickMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64 ticks = uint64(now.tv_sec) * 60 + uint64(now.tv_nsec) * 60 / 1000000000;
    return int32(uint32(ticks * 1000 / 60));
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
