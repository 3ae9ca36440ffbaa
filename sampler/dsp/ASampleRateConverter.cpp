#include "sampler/dsp/ASampleRateConverter.h"

#include <climits>
#include <cmath>

void ASampleRateConverter::updateRatio() {
    step = 0.0;
    if (inputRate != 0.0 && outputRate != 0.0) {
        const double ratio = inputRate / outputRate;
        if (ratio >= kMinRatio && ratio <= kMaxRatio) step = ratio;
    }
    phase = 0.0;
    lastSample = 0.0f;
    lastValid = false;
}

int ASampleRateConverter::maxOutputCount(int inputCount) const {
    if (!(step > 0.0) || inputCount <= 0) return 0;
    // Positions from -1 up to (not including) inputCount - 1.
    const double room = std::floor(inputCount / step) + 1.0;
    return room < INT_MAX ? static_cast<int>(room) : INT_MAX;
}

int ASampleRateConverter::process(const float* input, float* output, int inputCount) {
    if (!(step > 0.0) || !input || !output || inputCount <= 0) return 0;
    // A block whose outputs could not be counted is refused.
    if (inputCount / step + 1.0 >= INT_MAX) return 0;
    // The first block of a stream has no sample before it and starts at its own first sample.
    double position = lastValid || phase >= 0.0 ? phase : 0.0;
    const double end = inputCount - 1;
    int written = 0;
    while (position < end) {
        const double whole = std::floor(position);
        const int index = static_cast<int>(whole);
        const double fraction = position - whole;
        const float left = index < 0 ? lastSample : input[index];
        const float right = input[index + 1];
        output[written++] = static_cast<float>((1.0 - fraction) * left + fraction * right);
        position += step;
    }
    phase = position - inputCount;
    lastSample = input[inputCount - 1];
    lastValid = true;
    return written;
}
