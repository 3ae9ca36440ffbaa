/*
 * Links a quick-control value to the MIDI controller that drives it, in both directions. Idle
 * messages pull the controller's last value into the position, while the value's own changes and
 * typed text go out through send. The object acts as its own controller, which is how a move
 * arrives in update with itself as sender.
 */
#include "sampler/editor/VsModControllerValue.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>
#include <cstring>

VsModControllerValue::VsModControllerValue(VstSampler* plugIn, int32 slotIndex, VstSamplerPatch* patch)
    : UFloatValue(0.0f, kFullScale), sampler(plugIn), program(patch), slot(slotIndex) {
    attach();
}

VsModControllerValue::VsModControllerValue(const VsModControllerValue& other)
    : UFloatValue(other), VsParamChanged(other), sampler(other.sampler), program(other.program), slot(other.slot),
      lastControllerValue(other.lastControllerValue) {
    attach();
}

void VsModControllerValue::attach() {
    setController(this, 0, false);
    if (UController* controller = UController::getController()) controller->addIdleReceiver(this);
}

VsModControllerValue::~VsModControllerValue() {
    // Both links made in attach are undone, or the idle loop would call a dead object.
    if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
    setController(nullptr, 0, false);
}

int32 VsModControllerValue::getAssignedController() const {
    const VstSample* zone = findSlotZone(program, slot);
    VsUserParamSet* set = program ? program->getUserParamSet(false) : nullptr;
    const VsUserParamSet::Entry* entry = set ? set->getEntry(slot) : nullptr;
    if (!zone || !entry) return -1;
    // Target 415 gives index 2, the third controller entry of the zone.
    const int32 assignment = entry->target - kFirstTarget;
    if (assignment < 0 || assignment >= VstSampleParameters::kControllerCount) return -1;
    // The zone's table holds other sources beyond the MIDI controllers.
    const int32 controller = zone->controllers[assignment];
    return controller < VstSampler::kControllerCount ? controller : -1;
}

int32 VsModControllerValue::notify(FMessage* message) {
    if (!message || std::strcmp(message->getName().str(), "Idle") != 0) return UFloatValue::notify(message);
    const int32 controller = getAssignedController();
    if (controller < 0 || !sampler) return 1;
    const int32 received = sampler->getControllerValue(sampler->getCurrentPart(), controller);
    // The text shows the raw controller value, so dependents are told even when the position is
    // held, as during an edit.
    if (received != lastControllerValue) {
        lastControllerValue = received;
        changed(kChanged);
    }
    // A move in progress wins over the incoming position.
    if (isEditing()) return 1;
    float position = float(received) / 127.0f;
    // The curve is run backwards, from controller value to position. Without one, a received 32
    // becomes 32 / 127 * 32767, stored as 8256.
    if (const VsParamCurve* curve = findSlotCurve(program, slot)) position = curve->invert(position);
    setValue(int32(position * kFullScale + 0.5f));
    return 1;
}

void VsModControllerValue::send(float position) {
    if (sampler)
        sampler->setControllerParameter(sampler->getCurrentPart(), VstSampler::kQuickControlId + slot, position, false);
    changedFlag = true;
}

void VsModControllerValue::update(CmObject* sender, int32 message) {
    if (sender == this) {
        send(getNormalized());
        return;
    }
    UFloatValue::update(sender, message);
}

void VsModControllerValue::toString(FTypes::String& out) const {
    out.format("%d", int(lastControllerValue));
}

void VsModControllerValue::fromString(const char* text) {
    int n = 0;
    // Text without a leading number is ignored. Others are limited to 0..127, so 200 acts as 127.
    // The shown position is not set here; an idle step brings it up to date.
    if (!text || std::sscanf(text, "%d", &n) != 1) return;
    float position = float(n) / 127.0f;
    position = position < 0.0f ? 0.0f : position > 1.0f ? 1.0f : position;
    if (const VsParamCurve* curve = findSlotCurve(program, slot)) position = curve->invert(position);
    send(position);
}
