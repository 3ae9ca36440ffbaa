/*
 * Maps an integer or text control onto one plug-in parameter in the range 0 to 1. Setters end in
 * setNormalized, which clamps the value, sends it to the plug-in, reads back what the plug-in kept
 * and then notifies dependents. While kNotificationsOff is set, reads and writes stay on
 * cachedValue and the plug-in is not touched. Adding texts redefines the integer range, so that
 * each text stands for one step.
 */
#include "sampler/plugin/VSTParameterProxy.h"

#include "framework/object/CmString.h"
#include "sampler/plugin/PlugInHostBase.h"

#include <cmath>
#include <cstring>
#include <string>

VSTParameterProxy::VSTParameterProxy(PlugInHostBase* plugIn, int32 index) : plugIn(plugIn) {
    flags = kEnabled | 2;
    tag = index;
    texts.setOwnership(CmContainer::kOwning);
}

VSTParameterProxy::VSTParameterProxy(const VSTParameterProxy& other)
    : UValue(other), plugIn(other.plugIn), steps(other.steps), cachedValue(other.cachedValue),
      defaultValue(other.defaultValue), inSet(other.inSet) {
    texts.setOwnership(CmContainer::kOwning);
    texts.addAll(other.texts);
}

// Picks the source for getValue and toString: the cache while notifications are off, since a value
// set then exists nowhere else, otherwise the plug-in's live parameter.
float VSTParameterProxy::currentNormalized() const {
    return (flags & kNotificationsOff) ? cachedValue : getNormalized();
}

int32 VSTParameterProxy::getValue() const {
    // The added half turns the conversion into rounding, so setValue and getValue agree: with 4
    // steps, 3 is sent as 0.75 and comes back from 3.5 as 3.
    return toInt32(double(currentNormalized()) * steps + 0.5);
}

void VSTParameterProxy::setValue(int32 value) {
    if (value < 0) value = 0;
    if (value > steps) value = steps;
    // A range of zero steps, as with a single text, would divide by zero; it maps to 0.
    setNormalized(steps > 0 ? float(value) / float(steps) : 0.0f);
}

void VSTParameterProxy::setMax(int32 maximum) {
    steps = maximum;
    // Integer division: a maximum of 5 gives a default of 2. A default set earlier is overwritten,
    // so setDefault has to come after setMax or addText.
    defaultValue = float(maximum / 2);
}

float VSTParameterProxy::getNormalized() const {
    return plugIn ? plugIn->getParameter(tag) : 0.0f;
}

void VSTParameterProxy::setNormalized(float x) {
    // The plug-in or a dependent may call back into this method while the change is being
    // delivered; the flag ends that recursion.
    if (inSet) return;
    // A value that is no number would reach the host as it is.
    if (std::isnan(x)) return;
    inSet = true;
    if (x < 0.0f) x = 0.0f;
    if (x > 1.0f) x = 1.0f;
    // An unchanged value sends no automation. The initial cache of -1 lies outside the clamped
    // range, so the first call passes here whatever its value.
    if (x != cachedValue) {
        cachedValue = x;
        if (!(flags & kNotificationsOff)) {
            setParameterAutomated(x);
            // The plug-in may have adjusted the value, so the cache takes what it reports before
            // dependents are told.
            cachedValue = getNormalized();
            changed(1);
        }
    }
    inSet = false;
}

void VSTParameterProxy::decrement() {
    if (steps != kDefaultSteps) return UValue::decrement();
    const int32 value = getValue();
    // The step may overshoot the end: 100 - 327 is -227, which setValue clamps to 0. increment
    // relies on the same clamp at the top.
    if (value > getMin()) setValue(value - kCoarseStep);
}

void VSTParameterProxy::increment() {
    if (steps != kDefaultSteps) return UValue::increment();
    const int32 value = getValue();
    if (value < getMax()) setValue(value + kCoarseStep);
}

bool VSTParameterProxy::getDefault(int32& out) const {
    out = toInt32(defaultValue);
    return true;
}

bool VSTParameterProxy::setDefault(int32 value) {
    defaultValue = float(value);
    return true;
}

void VSTParameterProxy::beginEdit() {
    UValue::beginEdit();
    if (plugIn) plugIn->beginEdit(tag);
}

void VSTParameterProxy::endEdit() {
    UValue::endEdit();
    if (plugIn) plugIn->endEdit(tag);
}

void VSTParameterProxy::toString(FTypes::String& out) const {
    if (texts.getCount() == 0) {
        char buffer[100] = {};
        if (plugIn) plugIn->getParameterDisplay(tag, buffer);
        // Ends the text inside the buffer even if the plug-in filled all 100 bytes.
        buffer[sizeof(buffer) - 1] = 0;
        out = buffer;
        return;
    }
    // The same rounding as getValue, used as a list index: three texts give 2 steps, and 0.5
    // becomes 1.5 and so the second text.
    const int32 position = toInt32(double(steps) * currentNormalized() + 0.5);
    if (position >= 0 && position < texts.getCount()) out = *static_cast<CmString*>(texts.at(position));
}

void VSTParameterProxy::fromString(const char* text) {
    if (!plugIn || !text) return;
    // The conversion gets a writable copy, because the caller's text is const.
    std::string copy(text);
    if (plugIn->string2parameter(tag, copy.data())) {
        cachedValue = getNormalized();
        changed(1);
    }
}

void VSTParameterProxy::setParameterAutomated(float x) {
    if (plugIn) plugIn->setParameterAutomated(tag, x);
}

void VSTParameterProxy::addText(const char* text) {
    texts.add(new CmString(text ? text : ""));
    // The last index is the maximum, so the range grows with each text: after three texts it is
    // 0..2 with default 1.
    setMax(texts.getCount() - 1);
    changed(1);
}

void VSTParameterProxy::addTexts(const char** list) {
    if (!list) return;
    for (; *list; ++list)
        addText(*list);
}
