#include "sampler/engine/VsNoise.h"

#include <algorithm>
#include <random>

namespace {
struct NoiseTable {
    float values[VsNoise::kTableSize];
    NoiseTable() {
        // The standard's minimal-standard generator: its sequence is fixed for every library.
        std::minstd_rand generator(1);
        for (float& value : values)
            value = float(double(generator()) * 4.656612875245797e-10);
    }
};
} // namespace

const float* VsNoise::getNoiseTable() {
    static const NoiseTable table;
    return table.values;
}

VsNoise::VsNoise() : table(getNoiseTable()) {}

void VsNoise::process(float* out, int32 count) {
    while (count > 0) {
        const int32 run = std::min(count, kTableSize - position);
        std::copy(table + position, table + position + run, out);
        out += run;
        count -= run;
        position = (position + run) & mask;
    }
}

float VsNoise::nextValue() {
    // Kept inside the table, so a later process never starts past its end.
    position = (position + 1) & mask;
    return table[position];
}
