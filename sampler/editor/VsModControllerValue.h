#pragma once

#include "framework/ui/values/UFloatValue.h"
#include "sampler/editor/VsUserParamValue.h"

class VstSampler;
class VstSamplerPatch;

// The value behind a quick-control slot on one of the zone's four assignable MIDI controllers:
// on each idle step it shows what that controller last sent on the current part (through the
// slot's curve, 0..32767), and a move or typed number sends the slot's quick control 10000 + slot.
class VsModControllerValue : public UFloatValue, public VsParamChanged {
    CM_DECLARE_CLASS(VsModControllerValue, UFloatValue)
public:
    static constexpr int32 kFirstTarget = 413;
    static constexpr float kFullScale = 32767.0f;

    VsModControllerValue(VstSampler* plugIn, int32 slot, VstSamplerPatch* program);
    // Its own controller and an idle receiver like a new value.
    VsModControllerValue(const VsModControllerValue& other);
    ~VsModControllerValue() override;
    CmObject* clone() const override { return new VsModControllerValue(*this); }

    int32 getSlot() const { return slot; }
    int32 getLastControllerValue() const { return lastControllerValue; }
    // The controller the slot's zone assigns to the slot's target; -1 without zone or when the
    // assignment is no MIDI controller.
    int32 getAssignedController() const;

    // Its own change sends the quick control.
    void update(CmObject* sender, int32 message) override;
    // "Idle" follows the controller; other messages as a value.
    int32 notify(FMessage* message) override;
    void toString(FTypes::String& out) const override;
    void fromString(const char* text) override;

private:
    void attach();
    void send(float position);

    VstSampler* sampler;
    VstSamplerPatch* program;
    int32 slot;
    int32 lastControllerValue = 0;
};
