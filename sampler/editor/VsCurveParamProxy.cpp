/*
 * Stands in for a value of another page, turning knob positions into target values on writing and
 * back on reading. A change goes from setNormalized to the target and its controller, then to the
 * sampler; a change made elsewhere comes in through update and is passed on to this proxy's own
 * dependents.
 */
#include "sampler/editor/VsCurveParamProxy.h"

#include "framework/ui/values/UValue.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

VsCurveParamProxy::VsCurveParamProxy(VstSampler* plugIn, int32 slotIndex, VstSamplerPatch* patch, UValue* value)
    : VSTParameterProxy(plugIn, 0), sampler(plugIn), slot(slotIndex), program(patch), target(value) {
    attach();
}

VsCurveParamProxy::VsCurveParamProxy(const VsCurveParamProxy& other)
    : VSTParameterProxy(other), VsParamChanged(other), sampler(other.sampler), slot(other.slot), program(other.program),
      target(other.target) {
    attach();
}

void VsCurveParamProxy::attach() {
    if (!target) return;
    target->addRef();
    target->addDependent(this);
}

VsCurveParamProxy::~VsCurveParamProxy() {
    if (target) {
        // Listening ends before the reference is given back, since that release may delete the
        // target.
        target->removeDependent(this);
        target->release();
    }
}

const VsParamCurve* VsCurveParamProxy::getKnobCurve() const {
    VsUserParamSet* set = program ? program->getUserParamSet(true) : nullptr;
    const VsUserParamSet::Entry* entry = set ? set->getEntry(slot) : nullptr;
    // Null means the value passes unbent: for a switch, a slot without an entry, or no program.
    if (!entry || (uint16(entry->type) & 0xFF) == VsUserParamSet::kControlSwitch) return nullptr;
    return set->getCurve(slot, false);
}

void VsCurveParamProxy::update(CmObject* sender, int32 message) {
    if (sender != target || message != kChanged) return;
    changedFlag = true;
    changed(kChanged);
}

float VsCurveParamProxy::getNormalized() const {
    if (!target) return 0.0f;
    const float value = target->getNormalized();
    // Undoes the curve that setNormalized applies: if it maps 0.5 to 0.25, a knob at 0.5 stores
    // 0.25 and reads 0.5 again.
    const VsParamCurve* curve = getKnobCurve();
    return curve ? curve->invert(value) : value;
}

void VsCurveParamProxy::setNormalized(float x) {
    if (!target) return;
    if (const VsParamCurve* curve = getKnobCurve()) x = curve->getValue(x);
    target->setNormalized(x);
    target->notifyController();
    if (sampler) sampler->userParameterChanged();
    changedFlag = true;
}

void VsCurveParamProxy::beginEdit() {
    UValue::beginEdit();
    if (sampler) sampler->setParameterEditing(slot, true);
}

void VsCurveParamProxy::endEdit() {
    UValue::endEdit();
    if (sampler) sampler->setParameterEditing(slot, false);
}

void VsCurveParamProxy::toString(FTypes::String& out) const {
    if (target) target->toString(out);
}

void VsCurveParamProxy::fromString(const char* text) {
    if (!target) return;
    // The text is read as the target's own value, so no curve is applied.
    target->fromString(text);
    changedFlag = true;
}
