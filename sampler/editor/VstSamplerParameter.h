#pragma once

#include "sampler/plugin/VSTParameterProxy.h"

class VstSampler;

// The editor's value of one plug-in parameter: below 128 a global parameter, from 128 on zone
// parameter index - 128 of the zone being edited. Each zone parameter has its own step count and
// default; the editor hears of every change the user makes.
class VstSamplerParameter : public VSTParameterProxy {
    CM_DECLARE_CLASS(VstSamplerParameter, VSTParameterProxy)
    CM_DECLARE_CLONE(VstSamplerParameter)
public:
    VstSamplerParameter(VstSampler* plugIn, int32 index);
    VstSamplerParameter(const VstSamplerParameter& other) = default;
    VstSamplerParameter& operator=(const VstSamplerParameter&) = delete;
    ~VstSamplerParameter() override = default;

    // A zone parameter reads 0 without a current zone.
    float getNormalized() const override;
    // One gesture each, as the host should see a wheel or key step.
    void decrement() override;
    void increment() override;
    // The key and velocity ranges keep an undo copy of the program before a typed change.
    void fromString(const char* text) override;
    void setParameterAutomated(float x) override;

    VstSampler* getSampler() const { return sampler; }

protected:
    bool isZoneParameter() const { return getTag() >= kFirstZoneIndex; }
    // The undo copy the ranges of a zone keep.
    void storeUndo();
    void tellEditor();

    static constexpr int32 kFirstZoneIndex = 128;
    VstSampler* sampler;
};

// A modulation amount, shown and typed in semitones (-12 .. 12) while its row modulates pitch.
class VstAmountParameter : public VstSamplerParameter {
public:
    using VstSamplerParameter::VstSamplerParameter;

    void toString(FTypes::String& out) const override;
    // A number, clamped to -12 .. 12 (none reads as 0), sets the amount without undo or editor
    // notice.
    void fromString(const char* text) override;

    bool showsSemitones() const { return semitones; }
    void setShowsSemitones(bool state) { semitones = state; }

private:
    bool semitones = false;
};
