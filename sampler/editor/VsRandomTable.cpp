#include "sampler/editor/VsRandomTable.h"

#include <cstdint>

namespace {

// The tables come from a generator of their own: drawing from the C library's would move the
// host's own random sequence. Park and Miller's minimal standard, 1 .. 2^31 - 2.
class TableGenerator {
public:
    static constexpr double kRange = 2147483647.0;
    uint32_t next() {
        state = uint32_t((uint64_t(state) * 16807u) % 2147483647u);
        return state;
    }

private:
    uint32_t state = 1;
};

struct RandomTables {
    float raw[VsRandomTable::kSize];
    float smoothed[VsRandomTable::kSize];

    RandomTables() {
        TableGenerator generator;
        float previous = 0.0f;
        for (int32 i = 0; i < VsRandomTable::kSize; i++) {
            raw[i] = float(double(generator.next()) * 2.0 / TableGenerator::kRange - 1.0);
            previous = previous * 0.75f + raw[i] * 0.45f;
            smoothed[i] = previous;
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
