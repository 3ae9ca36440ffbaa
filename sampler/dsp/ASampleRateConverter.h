#pragma once

#include "framework/foundation/FTypes.h"

// Converts a mono float stream from one rate to another by linear interpolation, block by block:
// the read position and the previous block's last sample carry over, so consecutive blocks join
// as if they were one.
class ASampleRateConverter {
public:
    static constexpr double kMinRatio = 0.25;
    static constexpr double kMaxRatio = 4.0;

    ASampleRateConverter() = default;
    virtual ~ASampleRateConverter() = default;

    // Consumes inputCount samples and writes one output for every read position inside the block
    // (at most maxOutputCount(inputCount)); the count written. Nothing while conversion is off, or
    // for a block so long that its outputs could not be counted.
    virtual int process(const float* input, float* output, int inputCount);

    void setInputRate(double rate) { inputRate = rate; }
    void setOutputRate(double rate) { outputRate = rate; }
    // The step from the rates, 0 (off) for a zero rate or a ratio outside 0.25..4; starts the
    // stream afresh.
    void updateRatio();
    // Room the output of a block of inputCount samples needs.
    int maxOutputCount(int inputCount) const;

    double getInputRate() const { return inputRate; }
    double getOutputRate() const { return outputRate; }
    double getStep() const { return step; }
    double getPhase() const { return phase; }
    float getLastSample() const { return lastSample; }
    bool isLastValid() const { return lastValid; }

private:
    double inputRate = 0.0;
    double outputRate = 0.0;
    // Input samples per output sample.
    double step = 0.0;
    // The next read position, counted from the next block's first sample; -1..0 reads between the
    // previous block's last sample and the next block's first.
    double phase = 0.0;
    float lastSample = 0.0f;
    bool lastValid = false;
};
