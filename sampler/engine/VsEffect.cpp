/*
 * Supplies the behaviour an effect has until a subclass overrides it: no parameters, and therefore
 * no names or display texts. Presets travel through the virtual parameter calls, so a subclass
 * that overrides those gets getPreset and applyPreset without further code. Lifetime runs through
 * the reference count, and release performs the delete.
 */
#include "sampler/engine/VsEffect.h"

#include "sampler/editor/IVsEffectEditor.h"
#include "sampler/engine/VsEffectPreset.h"

#include <cstdio>
#include <cstring>

int32 VsEffect::getNumParameters() {
    return 0;
}

float VsEffect::getParameter(int32) {
    return 0.0f;
}

void VsEffect::setParameter(int32, float) {}

void VsEffect::getParameterName(int32 index, char* text) {
    // The shown number starts at 1, so index 0 gives "Parameter 1".
    if (text && index >= 0 && index < getNumParameters())
        std::snprintf(text, kParameterNameSize, "Parameter %d", int(index + 1));
}

void VsEffect::getParameterDisplay(int32 index, char* text) {
    // A value of 0.25 is shown as "25".
    if (text && index >= 0 && index < getNumParameters())
        std::snprintf(text, kParameterNameSize, "%.0f", double(getParameter(index)) * 100.0);
}

bool VsEffect::string2parameter(int32, char*) {
    return false;
}

void VsEffect::setSampleRateAndBlockSize(float rate, int32 size) {
    sampleRate = rate;
    blockSize = size;
}

void VsEffect::setActive(bool on) {
    // Repeating the current state returns here, so an effect that is already on is not prepared
    // again.
    if (on == isActive()) return;
    if (on) setSampleRateAndBlockSize(sampleRate, blockSize);
    active.store(on, std::memory_order_relaxed);
}

bool VsEffect::setSpeakerArrangement(int32, int32) {
    return false;
}

void VsEffect::release() {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

bool VsEffect::getPreset(VsEffectPreset& record) {
    record.setName(name);
    const int32 count = getNumParameters();
    record.count = count < 0 ? 0 : count > VsEffectPreset::kMaxValues ? VsEffectPreset::kMaxValues : count;
    for (int32 i = 0; i < record.count; i++)
        record.values[i] = getParameter(i);
    return true;
}

bool VsEffect::applyPreset(const VsEffectPreset& record) {
    // Both tests come before the first setParameter, so a refused record changes nothing.
    if (std::strcmp(record.name, getName()) != 0 || record.count != getNumParameters()) return false;
    for (int32 i = 0; i < record.count; i++)
        setParameter(i, record.values[i]);
    if (editor) editor->effectChanged(this, IVsEffectEditor::kPresetApplied);
    return true;
}
