#pragma once

#include "framework/ui/values/UFloatValue.h"

// A level as a float value 0..100 standing for a linear gain of normalised x maximum gain, shown
// and typed in decibels and stepped in dB (coarse near silence, fine near unity).
class VsDbValue : public UFloatDefValue {
    CM_DECLARE_CLASS(VsDbValue, UFloatDefValue)
    CM_DECLARE_CLONE(VsDbValue)
public:
    explicit VsDbValue(float maximumGain) : UFloatDefValue(0.f, 100.f, 50.f), maximumGain(maximumGain) {}
    VsDbValue(const VsDbValue& other) = default;

    void decrement() override;
    void increment() override;
    // "-∞" for silence, "0" at exactly unity, else the signed level with one decimal.
    void toString(FTypes::String& out) const override;
    void fromString(const char* text) override;

    double getGain() const { return double(getNormalized()) * maximumGain; }
    float getMaximumGain() const { return maximumGain; }

private:
    void setGain(double gain);

    float maximumGain;
};

// A pan position as a float value 0..100 (normalised 0 left, 0.5 centre, 1 right), shown and typed
// as left or right amounts of up to 64 around "<C>".
class VsPanValue : public UFloatDefValue {
    CM_DECLARE_CLASS(VsPanValue, UFloatDefValue)
    CM_DECLARE_CLONE(VsPanValue)
public:
    VsPanValue() : UFloatDefValue(0.f, 100.f, 50.f) {}
    VsPanValue(const VsPanValue& other) = default;

    void toString(FTypes::String& out) const override;
    void fromString(const char* text) override;
};
