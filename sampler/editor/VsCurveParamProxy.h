#pragma once

#include "sampler/editor/VsUserParamValue.h"
#include "sampler/plugin/VSTParameterProxy.h"

class VstSampler;
class VstSamplerPatch;
class UValue;

// The value behind a quick-control slot on a value of the effects page (an effect parameter, a
// send level, an effect's on switch): reads and writes that value, through the slot's curve for
// a knob, so the effects page applies the change; follows changes made on that page.
class VsCurveParamProxy : public VSTParameterProxy, public VsParamChanged {
    CM_DECLARE_CLASS(VsCurveParamProxy, VSTParameterProxy)
public:
    VsCurveParamProxy(VstSampler* plugIn, int32 slot, VstSamplerPatch* program, UValue* target);
    // Takes a reference of its own on the target and listens to it.
    VsCurveParamProxy(const VsCurveParamProxy& other);
    ~VsCurveParamProxy() override;
    CmObject* clone() const override { return new VsCurveParamProxy(*this); }

    UValue* getTarget() const { return target; }

    void update(CmObject* sender, int32 message) override;
    float getNormalized() const override;
    void setNormalized(float x) override;
    void beginEdit() override;
    void endEdit() override;
    void toString(FTypes::String& out) const override;
    void fromString(const char* text) override;

private:
    // The slot's curve when it is a knob; switches pass their values unchanged.
    const VsParamCurve* getKnobCurve() const;
    void attach();

    VstSampler* sampler;
    int32 slot;
    VstSamplerPatch* program;
    UValue* target;
};
