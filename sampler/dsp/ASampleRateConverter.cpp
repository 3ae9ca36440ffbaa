#include "sampler/dsp/ASampleRateConverter.h"

#include <climits>
#include <cmath>
#include <cstdint>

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
    const double start = lastValid || phase >= 0.0 ? phase : 0.0;
    const double end = inputCount - 1;
    // Output k reads at start + k * step, for every such position before end.
    // The quotient, truncated, then made exact by the positions themselves.
    int count = start < end ? static_cast<int>((end - start) / step) : 0;
    while (count > 0 && start + (count - 1) * step >= end)
        --count;
    while (start + count * step < end)
        ++count;
    // Positions in -1..0 read between the previous block's last sample and this one's first.
    int k = 0;
    for (; k < count && start + k * step < 0.0; k++) {
        const float fraction = static_cast<float>(start + k * step + 1.0);
        output[k] = lastSample + fraction * (input[0] - lastSample);
    }
    // The rest as a 32.32 fixed-point position from the first of them, exact enough over a block
    // (it drifts by less than 2^-33 samples an output) and anchored again at every block.
    if (k < count) {
        constexpr double kOne = 4294967296.0;
        uint64_t position = static_cast<uint64_t>((start + k * step) * kOne);
        const uint64_t increment = static_cast<uint64_t>(step * kOne + 0.5);
        for (; k < count; k++) {
            const uint32_t index = static_cast<uint32_t>(position >> 32);
            const float fraction = static_cast<float>(static_cast<uint32_t>(position)) * (1.0f / 4294967296.0f);
            const float left = input[index];
            output[k] = left + fraction * (input[index + 1] - left);
            position += increment;
        }
    }
    phase = start + count * step - inputCount;
    lastSample = input[inputCount - 1];
    lastValid = true;
    return count;
}
