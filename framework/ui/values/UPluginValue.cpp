/*
 * Forwards a framework value's calls to a component parameter and turns the parameter's change
 * reports into messages for the value's dependents. attach() takes the one reference, finds the
 * optional further interfaces and subscribes; detach() undoes this in the destructor. Each
 * operation uses the richest interface found and otherwise falls back to the plain parameter, the
 * base class or nothing.
 */
#include "framework/ui/values/UPluginValue.h"

#include "framework/foundation/FPlugDependencies.h"
#include "framework/ui/values/IPlugComponent.h"
#include "framework/ui/values/IValue2.h"

#include <vector>

UPluginValue::UPluginValue(IParameter* parameter, const char* name) : name(name), parameter(parameter) {
    setImmediate(true);
    attach();
}

// The pointers to the further levels are not copied: attach() queries them again and subscribes
// this object under its own address.
UPluginValue::UPluginValue(const UPluginValue& other)
    : IDependent(), IPlugController(), UValue(other), name(other.name), parameter(other.parameter) {
    attach();
}

UPluginValue::~UPluginValue() {
    detach();
}

void UPluginValue::attach() {
    if (!parameter) return;
    parameter->addRef();
    // The further levels live as long as the parameter, which this value holds.
    if (auto* answer = queryPlugInterface<IValue>(parameter)) {
        level = answer;
        answer->release();
    }
    if (auto* answer = queryPlugInterface<IValue2>(parameter)) {
        extended = answer;
        answer->release();
    }
    if (auto* listeners = queryPlugInterface<IParameterListeners>(parameter)) {
        listeners->addListener(static_cast<IPlugController*>(this));
        listeners->release();
    } else {
        // Fallback for parameters without a listener list. Reports then arrive in update() instead
        // of valueChanged().
        FPlugDependencies::instance()->addDependent(parameter, static_cast<IDependent*>(this));
    }
}

// Takes the same branch as attach() and must stay its mirror. Unsubscribing comes before the
// release, which may end the parameter. A second call finds null and does nothing.
void UPluginValue::detach() {
    if (!parameter) return;
    if (auto* listeners = queryPlugInterface<IParameterListeners>(parameter)) {
        listeners->removeListener(static_cast<IPlugController*>(this));
        listeners->release();
    } else if (FPlugDependencies* handler = FPlugDependencies::existing()) {
        handler->removeDependent(parameter, static_cast<IDependent*>(this));
    }
    parameter->release();
    parameter = nullptr;
    level = nullptr;
    extended = nullptr;
}

int32 UPluginValue::queryInterface(const TUID iid, void** obj) {
    // FUnknown is answered with the IDependent part, so asking twice gives the same pointer. No
    // reference is added, as addRef() counts nothing.
    if (FUnknown::iid == iid || IDependent::iid == iid) {
        *obj = static_cast<IDependent*>(this);
        return kResultOk;
    }
    if (IPlugController::iid == iid) {
        *obj = static_cast<IPlugController*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

int32 UPluginValue::getValue() const {
    return parameter ? parameter->getIntValue() : 0;
}

int32 UPluginValue::getMin() const {
    return parameter ? parameter->getIntMin() : 0;
}

int32 UPluginValue::getMax() const {
    return parameter ? parameter->getIntMax() : 0;
}

void UPluginValue::setValue(int32 value) {
    if (!parameter) return;
    // Bounding precedes the comparison: with a maximum of 10 and a current 10, setting 15 becomes
    // 10 and sends nothing.
    value = bound(value);
    if (value == parameter->getIntValue()) return;
    if (extended)
        extended->setValueNotify(value, false);
    else
        parameter->setAndNotify(value);
}

// Neither bounds nor compares, so even the current number is sent to the parameter.
void UPluginValue::setAndNotify(int32 value) {
    if (extended)
        extended->setValueNotify(value, true);
    else if (parameter)
        parameter->setAndNotify(value);
}

// Limits can be changed only through IValue2; a plain parameter ignores the call, as it does in
// setMax.
void UPluginValue::setMin(int32 minimum) {
    if (extended) extended->setIntMin(minimum);
}

void UPluginValue::setMax(int32 maximum) {
    if (extended) extended->setIntMax(maximum);
}

float UPluginValue::getNormalized() const {
    return extended ? extended->getNormalized() : UValue::getNormalized();
}

void UPluginValue::setNormalized(float x) {
    if (extended)
        extended->setNormalizedNotify(x, false);
    else
        UValue::setNormalized(x);
}

void UPluginValue::enableNotifications(bool state) {
    UValue::enableNotifications(state);
    if (level) level->setNotificationsEnabled(state);
    if (auto* options = queryPlugInterface<IParameterOptions>(parameter)) {
        options->setParameterOption(1, state);
        options->release();
    }
}

void UPluginValue::beginEdit() {
    if (level) level->edit(true);
    UValue::beginEdit();
}

void UPluginValue::endEdit() {
    if (level) level->edit(false);
    UValue::endEdit();
}

bool UPluginValue::isEditing() const {
    return level ? level->isInEdit() : UValue::isEditing();
}

// Sets the flag directly and skips the base class's beginEdit and endEdit.
void UPluginValue::setEditingFlag(bool state) {
    if (level) level->edit(state);
    setFlag(kEditing, state);
}

void UPluginValue::toString(FTypes::String& out) const {
    if (!parameter) return;
    if (extended) {
        int32 size = 0;
        // Asks for the size only. The answer is kept within 1 and kMaxTextSize: 0 becomes 1, and
        // 100000 becomes 65536. The buffer has one byte more for the closing zero.
        extended->copyText(nullptr, &size);
        // The size the component answered bounds the copy, whatever it answers the second time.
        if (size < 1) size = 1;
        if (size > kMaxTextSize) size = kMaxTextSize;
        std::vector<char> buffer(size_t(size) + 1, 0);
        int32 room = size;
        extended->copyText(buffer.data(), &room);
        buffer[size_t(size)] = 0;
        out = buffer.data();
        return;
    }
    char buffer[512] = {};
    parameter->getDisplayText(buffer);
    // Ends the text even if the parameter filled all 512 bytes.
    buffer[sizeof(buffer) - 1] = 0;
    out = buffer;
}

void UPluginValue::fromString(const char* text) {
    if (parameter) parameter->fromString(text ? text : "");
}

void UPluginValue::update(FUnknown* changedObject, int32 message) {
    changed(message);
}

// Lets the value act as a controller with one parameter, known by its own name. The pointer
// carries no reference for the caller.
int32 UPluginValue::getParameter(const char* text, FUnknown** out) {
    if (!out) return kInvalidArgument;
    if (text && name.compare(text) == 0) {
        *out = parameter;
        return kResultOk;
    }
    *out = nullptr;
    return kResultFalse;
}

void UPluginValue::valueChanged(IValue2* value, int32 tag) {
    changed(1);
}
