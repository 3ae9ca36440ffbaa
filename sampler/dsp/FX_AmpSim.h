#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Amp Simulator": a driven pre-amplifier (an asymmetric clipper inside a state-variable
// high-pass), a cabinet of a two-tap comb and two resonant low-pass sections tuned by one of eight
// models, a treble control and a weak feedback from the cabinet back into the pre-amplifier. Runs
// two chains in stereo or one on the channel average in mono. Rates below 18 kHz run as 18 kHz;
// until setSampleRate has sized its lines (or above the highest rate) it leaves the audio alone.
class FX_AmpSim : public FX {
public:
    FX_AmpSim();
    ~FX_AmpSim() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    static constexpr int32 kModelCount = 8;
    static constexpr float kLowestRate = 18000.0f;

    // The constants of one cabinet model; times in seconds, frequencies in Hz.
    struct Model {
        const char* name;
        float cabShape;
        float cabHz;
        float cabDamp;
        float preHz;
        float preDamp;
        double tap1Time;
        float tap1Gain;
        double tap2Time;
        float tap2Gain;
    };
    static const Model kModels[kModelCount];
    // The row "Model" v selects: int(7.9 v), limited to the table.
    static int32 modelRow(float v);

    bool isReady() const { return ready; }
    int32 getModel() const { return model.load(std::memory_order_relaxed); }
    // The cabinet comb's period and the feedback line's period, in frames.
    int32 getCabinetLength() const { return cabinetPeriod; }
    int32 getFeedbackLength() const { return feedbackPeriod; }
    // The comb taps of a model at the current rate, in frames.
    int32 getTap1(int32 row) const { return tuning[row].tap1; }
    int32 getTap2(int32 row) const { return tuning[row].tap2; }

private:
    void applyParameter(int32 index);
    void clearState();
    void tune();

    struct Chain {
        float preBand = 0.0f;
        float preLow = 0.0f;
        float c1 = 0.0f;
        float c2 = 0.0f;
        float previous = 0.0f;
        float c3 = 0.0f;
        float c4 = 0.0f;
    };
    // A model's rate-dependent values; written only by setSampleRate.
    struct Tuning {
        float preF = 0.0f;
        float cabF = 0.0f;
        int32 tap1 = 0;
        int32 tap2 = 0;
    };

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> mix{0.0f};
    std::atomic<int32> model{0};
    std::atomic<float> drive{0.0f};
    std::atomic<float> fbAmount{0.0f};
    std::atomic<float> treble{0.0f};
    std::atomic<bool> stereo{false};

    Tuning tuning[kModelCount];
    Chain chain[2];
    float* cabinet[2] = {};
    int32 cabinetLength[2] = {};
    float* feedback = nullptr;
    int32 feedbackLength = 0;
    // Every position on the cabinet and feedback lines wraps by these periods.
    int32 cabinetPeriod = 0;
    int32 feedbackPeriod = 0;
    int32 cabinetWrite = 0;
    int32 feedbackWrite = 0;
    int32 feedbackDistance = 1;
    float fbLp = 0.0f;
    float fbLpCoef = 0.0f;
    bool ready = false;
};
