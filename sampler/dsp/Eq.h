#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/plugin/VstPlugObject.h"

// The coefficients of one second-order equaliser section for nine band types, kept in single and
// double precision beside the filter memory of the object that runs the section. The section's
// owner does the filtering; this class only designs it.
//
// Difference equations the coefficients b0, b1, b2, a1, a2 are made for:
//   resonator:          y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2
//   resonant low-pass:  y = b0 x + a1 y1 - a2 y2
//   every other type:   y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2
class Eq : public VstPlugObject {
public:
    CM_DECLARE_CLASS(Eq, VstPlugObject)
    CM_DECLARE_CLONE(Eq)

    enum : int32 {
        kResonator = 0,
        kBell = 1,
        kHighShelf = 2,
        kLowShelf = 3,
        kHighPass = 4,
        kLowPass = 5,
        kResonantLowPass = 6,
        kCutBell = 8,
        kTypeCount = 9
    };

    // The filter memory of the section's owner; Eq only clears it.
    struct State {
        double d[4];
        float f2[2];
        float f4[4];
    };

    Eq();
    Eq(const Eq& other) = default;
    Eq& operator=(const Eq& other) = default;
    ~Eq() override;

    // Each stores a changed value and redesigns; the stored value is returned.
    virtual float setFrequency(float hz);
    // The gain parameter: the band's gain in dB is six times it.
    virtual float setGain(float value);
    // 0..1.
    virtual float setWidth(float value);
    // Redesigns and clears the state memory. Type 7 and types outside 0..8 become the bell.
    virtual void setType(int32 value);

    // The frequency range whose extent sets the resonator's bandwidth.
    void setRange(float low, float high);
    void setSampleRate(double rate);
    // A change clears the state memory.
    void setEnabled(bool on);
    void getCoefficients(double out[5]) const;
    float getGainDb() const { return gain * 6.0f; }

    const double* getCoefficients() const { return coefficients; }
    const float* getCoefficientsFloat() const { return coefficientsFloat; }
    float getResonatorGain() const { return resonatorGain; }
    float getResonatorA1() const { return resonatorA1; }
    float getResonatorA2() const { return resonatorA2; }
    double* getHistory(int32 block) { return history[block < 0 ? 0 : block > 2 ? 2 : block]; }
    State& getState() { return state; }
    const State& getState() const { return state; }
    double getSampleRate() const { return sampleRate; }
    float getFrequency() const { return frequency; }
    float getGain() const { return gain; }
    float getWidth() const { return width; }
    int32 getType() const { return type; }
    bool isEnabled() const { return enabled; }
    double getMinFrequency() const { return minFrequency; }
    double getMaxFrequency() const { return maxFrequency; }

protected:
    void recompute();

private:
    void designResonator();
    void designBell(double dB);
    void designShelf(bool low);
    void designPass(bool low);
    void designResonantLowPass();
    // num and den normalised by den0; b and a from them, each rounded through single precision.
    void store(const double num[3], const double den[3]);
    void storeDirect(double b0, double b1, double b2, double a1, double a2);
    void setFlat();
    void clearState();

    double sampleRate = 44100.0;
    double coefficients[5] = {0, 0, 0, 0, 0};
    float coefficientsFloat[5] = {0, 0, 0, 0, 0};
    float resonatorGain = 0;
    float resonatorA1 = 0;
    float resonatorA2 = 0;
    double history[3][5] = {};
    State state = {};
    float gain = 0;
    double minFrequency = 50.0;
    double maxFrequency = 12000.0;
    float frequency = 4000.0f;
    float width = 0.25f;
    float rangeLow = 20.0f;
    float rangeHigh = 20000.0f;
    int32 type = kBell;
    bool enabled = false;
    bool enabledCopy = false;
};

// An equaliser section whose band type is fixed when it is made.
class PrecalcEq : public Eq {
public:
    CM_DECLARE_CLASS(PrecalcEq, Eq)
    CM_DECLARE_CLONE(PrecalcEq)

    explicit PrecalcEq(int32 bandType = kBell);
    PrecalcEq(const PrecalcEq& other) = default;
    PrecalcEq& operator=(const PrecalcEq& other) = default;
    ~PrecalcEq() override;

    // The type stays; nothing is redesigned or cleared.
    void setType(int32 value) override {}

protected:
    int32 reserved = 0;
};
