#include "sampler/editor/VsRandomTable.h"

#include <cstdlib>

namespace {
struct RandomTables {
    float raw[VsRandomTable::kSize];
    float smoothed[VsRandomTable::kSize];

    RandomTables() {
        double previous = 0.0;
        for (int32 i = 0; i < VsRandomTable::kSize; i++) {
            double value = static_cast<double>(std::rand()) * 2.0 / 2147483648.0 - 1.0;
            raw[i] = static_cast<float>(value);
            previous = previous * 0.75 + value * 0.45;
            smoothed[i] = static_cast<float>(previous);
        }
    }
};

// Built on first use, under the language's guard, so concurrent first constructions are safe.
const RandomTables& tables() {
    static const RandomTables instance;
    return instance;
}
} // namespace

VsRandomTable::VsRandomTable() : raw(tables().raw), smoothed(tables().smoothed) {}

const float* VsRandomTable::getTable() {
    return tables().raw;
}

const float* VsRandomTable::getSmoothedTable() {
    return tables().smoothed;
}

float VsRandomTable::getNext() {
    float value = raw[getIndex()];
    advance();
    return value;
}

float VsRandomTable::getNextSmoothed() {
    float value = smoothed[getIndex()];
    advance();
    return value;
}

void VsRandomTable::rewind() {
    counter = kSize - 1;
    backwards = false;
}

void VsRandomTable::advance() {
    if (--counter < 0) {
        counter = kSize - 1;
        backwards = !backwards;
    }
}
