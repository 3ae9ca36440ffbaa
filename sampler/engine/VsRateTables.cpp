#include "sampler/engine/VsRateTables.h"

#include <cmath>

void fillRateTables(float* up, float* down) {
    // The exponent is accumulated, as the step 12/65536 is exact in binary.
    double exponent = 0.0;
    for (int32 i = 0; i < kRateTableSize; i++) {
        const double factor = std::pow(2.0, exponent);
        up[i] = float(factor);
        down[i] = float(1.0 / factor);
        exponent += 0.00018310546875;
    }
}

const RateTables& sharedRateTables() {
    static const struct Filled {
        RateTables tables;
        Filled() { fillRateTables(tables[0], tables[1]); }
    } filled;
    return filled.tables;
}
