#include "sampler/engine/VsRateTables.h"

#include <cmath>
#include <vector>

void fillRateTables(float* up, float* down) {
    // Entry i is 2^(3i/16384): a whole power of two, which scales exactly, times one of 16384
    // fractional powers; so a quarter of the entries need the power function and every entry is
    // the one pow(2, 3i/16384) gives.
    constexpr int32 kFractions = 16384;
    static_assert(kRateTableSize * 3 / kFractions == 12);
    std::vector<double> fraction(kFractions);
    for (int32 j = 0; j < kFractions; j++)
        fraction[size_t(j)] = std::pow(2.0, double(j) / kFractions);
    for (int32 i = 0; i < kRateTableSize; i++) {
        const int32 steps = 3 * i;
        const double factor = fraction[size_t(steps % kFractions)] * double(1 << (steps / kFractions));
        up[i] = float(factor);
        down[i] = float(1.0 / factor);
    }
}

const RateTables& sharedRateTables() {
    static const struct Filled {
        RateTables tables;
        Filled() { fillRateTables(tables[0], tables[1]); }
    } filled;
    return filled.tables;
}
