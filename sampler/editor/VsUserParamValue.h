#pragma once

#include "sampler/editor/VstSamplerParameter.h"
#include "sampler/model/VsUserParamSet.h"

class VstSample;
class VstSamplerPatch;

// The zone a quick-control slot reads: the first zone of the slot's patch, else of the program.
VstSample* findSlotZone(VstSamplerPatch* program, int32 slot);
// The slot's curve, none when the slot has none; the program's set is made on demand.
const VsParamCurve* findSlotCurve(VstSamplerPatch* program, int32 slot);

// Marks a quick-control value that was changed through it.
class VsParamChanged {
public:
    virtual ~VsParamChanged() = default;
    virtual bool hasChanged() const { return changedFlag; }
    void markChanged() { changedFlag = true; }

protected:
    bool changedFlag = false;
};

// The value behind a quick-control slot on a zone parameter: it shows the slot's zone through
// the slot's curve and moves the plug-in object's quick control 10000 + slot, which applies the
// curve, the switch threshold and the relative mode.
class VsUserParamValue : public VstSamplerParameter, public VsUserParamSet::Dependent, public VsParamChanged {
    CM_DECLARE_CLASS(VsUserParamValue, VstSamplerParameter)
public:
    static constexpr int32 kQuickControlId = 10000;

    // index is the plug-in parameter (zone parameter + 128).
    VsUserParamValue(VstSampler* plugIn, int32 slot, VstSamplerPatch* program, int32 index);
    // Registers with the program's set like a new value.
    VsUserParamValue(const VsUserParamValue& other);
    ~VsUserParamValue() override;
    CmObject* clone() const override { return new VsUserParamValue(*this); }

    void setProgram(VstSamplerPatch* patch);
    int32 getSlot() const { return slot; }
    int32 getZoneParameter() const { return getTag() - kFirstZoneIndex; }
    // The first zone of the slot's patch, else of the program.
    VstSample* getZone() const;

    float getNormalized() const override;
    void beginEdit() override;
    void endEdit() override;
    void toString(FTypes::String& out) const override;
    void fromString(const char* text) override;
    void setParameterAutomated(float x) override;
    void userParamChanged(VsUserParamSet* set, int32 index) override;

private:
    const VsParamCurve* getCurve() const;

    int32 slot;
    VstSamplerPatch* program;
};
