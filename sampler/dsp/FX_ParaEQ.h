#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Parametric EQ": two peaking bands, each a state-variable section whose band output is added to
// its input; the section's frequency coefficient comes from a table by frequency and width. Only the
// bands that boost or cut run; coefficients follow parameter changes at the next block, and a change
// in the number of running bands restarts the filters with their gains faded in.
class FX_ParaEQ : public FX {
public:
    FX_ParaEQ();
    ~FX_ParaEQ() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    // Number of bands running (0, 1 or 2).
    int32 getMode() const { return mode; }
    float getOutputGain() const { return outputGain; }
    // Of the running band 0 or 1: target gain, applied gain, damping and frequency coefficient.
    float getBandGain(int32 band) const { return bands[band & 1].target; }
    float getAppliedGain(int32 band) const { return bands[band & 1].applied; }
    float getDamping(int32 band) const { return bands[band & 1].damping; }
    float getFrequencyCoefficient(int32 band) const { return bands[band & 1].k; }
    // The centre frequency in Hz that a Freq value selects.
    static float frequencyOf(float v);
    // The table's coefficient for a Gain, Freq and Width value at the rate; damping receives q.
    float coefficientOf(float gainValue, float frequencyValue, float widthValue, float& damping) const;

private:
    struct Band {
        float target = 0.0f;
        float applied = 0.0f;
        float damping = 0.0f;
        float k = 0.0f;
        float band[2] = {};
        float low[2] = {};
        float previous[2] = {};
    };

    void computeCoefficients();
    void clearFilters();

    Band bands[2];
    float outputGain = 1.0f;
    int32 mode = 0;
    int32 appliedChange = 0;
    // Counts parameter changes; the coefficients follow when it differs from appliedChange.
    std::atomic<int32> changeCounter{1};
};
