#pragma once

#include "platform/PlatAudio.h"

#include <cstdint>

// One buffer half of one device: the channel buffers of that half and the times of the IOProc
// call that filled it.
struct HALBufferSet {
    float* inputs[128] = {};
    float* outputs[128] = {};
    std::int64_t samplePosition = 0;
    AudioTimeStamp inputTime{};
    AudioTimeStamp outputTime{};
    AudioTimeStamp now{};
};
