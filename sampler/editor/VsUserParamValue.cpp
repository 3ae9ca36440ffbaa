/*
 * Connects a control to a quick-control slot of a program. Reading goes from the slot's zone
 * through the inverse of the slot's curve; writing goes to the sampler's quick control and not to
 * the zone. The value registers with the program's parameter set, which reports slot changes
 * through userParamChanged(), and setProgram() moves that registration when the program changes.
 */
#include "sampler/editor/VsUserParamValue.h"

#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdlib>

namespace {

constexpr int32 kPercentSteps = 32768;

// Plug-in parameters whose edit starts a relative envelope edit, and the zone parameter whose
// base is captured.
struct EnvelopeEdit {
    // The index counts from 128 above the zone parameter: 266 is zone parameter 138. Several
    // indices share one captured base, as 267 and 370 do with 138.
    int32 index;
    int32 base;
};
constexpr EnvelopeEdit kEnvelopeEdits[] = {{266, 138}, {267, 138}, {370, 138}, {282, 154}, {283, 154}, {368, 154}};

} // namespace

VstSample* findSlotZone(VstSamplerPatch* program, int32 slot) {
    if (!program) return nullptr;
    VsUserParamSet* set = program->getUserParamSet(false);
    const VsUserParamSet::Entry* entry = set ? set->getEntry(slot) : nullptr;
    // A slot with a patch of its own does not fall back to the program, even when that patch
    // yields no zone.
    if (entry && entry->patch) return entry->patch->getFirstZone(true);
    return program->getFirstZone(true);
}

const VsParamCurve* findSlotCurve(VstSamplerPatch* program, int32 slot) {
    VsUserParamSet* set = program ? program->getUserParamSet(true) : nullptr;
    return set ? set->getCurve(slot, false) : nullptr;
}

VsUserParamValue::VsUserParamValue(VstSampler* plugIn, int32 slotIndex, VstSamplerPatch* patch, int32 index)
    : VstSamplerParameter(plugIn, index), slot(slotIndex), program(nullptr) {
    setProgram(patch);
}

// The program starts null, so setProgram() registers the copy without first unregistering it from
// anything.
VsUserParamValue::VsUserParamValue(const VsUserParamValue& other)
    : VstSamplerParameter(other), VsUserParamSet::Dependent(), VsParamChanged(other), slot(other.slot),
      program(nullptr) {
    setProgram(other.program);
}

VsUserParamValue::~VsUserParamValue() {
    setProgram(nullptr);
}

void VsUserParamValue::setProgram(VstSamplerPatch* patch) {
    // Asks with false, so that leaving a program does not create a set just to unregister from it.
    if (program)
        if (VsUserParamSet* set = program->getUserParamSet(false)) set->removeDependent(this);
    program = patch;
    if (program)
        if (VsUserParamSet* set = program->getUserParamSet(true)) set->addDependent(this);
}

VstSample* VsUserParamValue::getZone() const {
    return findSlotZone(program, slot);
}

const VsParamCurve* VsUserParamValue::getCurve() const {
    return findSlotCurve(program, slot);
}

float VsUserParamValue::getNormalized() const {
    const VstSample* zone = getZone();
    if (!zone) return 0.0f;
    const float value = zone->getParameter(uint32(getZoneParameter()));
    const VsParamCurve* curve = getCurve();
    return curve ? curve->invert(value) : value;
}

void VsUserParamValue::setParameterAutomated(float x) {
    if (!sampler) return;
    sampler->userParameterChanged();
    sampler->setControllerParameter(sampler->getCurrentPart(), kQuickControlId + slot, x, false);
    changedFlag = true;
}

void VsUserParamValue::beginEdit() {
    UValue::beginEdit();
    if (!sampler) return;
    sampler->setParameterEditing(slot, true);
    for (const EnvelopeEdit& edit : kEnvelopeEdits)
        if (edit.index == getTag()) sampler->captureParameterBase(edit.base, nullptr);
}

void VsUserParamValue::endEdit() {
    UValue::endEdit();
    if (sampler) sampler->setParameterEditing(slot, false);
}

void VsUserParamValue::toString(FTypes::String& out) const {
    const VstSample* zone = getZone();
    if (!zone) return;
    char text[VstSampleParameters::kDisplayTextSize + 1] = {};
    zone->getParameterDisplay(uint32(getZoneParameter()), text);
    // The zone's own display text wins; the number below is used only when that text is empty.
    if (text[0]) {
        out.assign(text);
        return;
    }
    const int32 steps = getMax();
    const bool percent = steps == kPercentSteps;
    // With 32768 steps a normalized 0.5 gives int32(50.5), shown as "50%"; other ranges show the
    // step number itself.
    const double range = percent ? 100.0 : double(steps);
    out.format(percent ? "%d%%" : "%d", int32(range * getNormalized() + 0.5));
}

void VsUserParamValue::fromString(const char* text) {
    const VstSample* zone = getZone();
    if (!zone || !text) return;
    float value = 0.0f;
    if (zone->string2parameter(uint32(getZoneParameter()), text, &value)) {
        setNormalized(value);
    } else {
        // The reverse of toString(): "50" on the percent range becomes 50 / 100 = 0.5. Text
        // without a leading number reads as 0, and results outside 0 to 1 are clamped.
        const int32 steps = getMax() == kPercentSteps ? 100 : getMax();
        const long n = std::strtol(text, nullptr, 10);
        float x = steps > 0 ? float(double(n) / double(steps)) : 0.0f;
        setNormalized(x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x);
    }
    changedFlag = true;
}

void VsUserParamValue::userParamChanged(VsUserParamSet* set, int32 index) {
    if (index == slot) changed(kChanged);
}
