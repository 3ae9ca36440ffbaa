#include "framework/ui/controls/UControl.h"

#include "framework/ui/values/UValue.h"

UControl::UControl(const URect& rect, UValue* v, const char* text) : UView(rect, text), value(v) {
    flags |= kWantsFocus;
    if (value) value->addRef();
}

UControl::UControl(const UControl& other) : UView(other), value(other.value), defaultButton(other.defaultButton) {
    if (value) value->addRef();
}

UControl::~UControl() {
    if (value) value->release();
}

void UControl::enable(bool state) {
    if (value) value->setEnabled(state);
    setEnabled(state);
}

int32 UControl::getTag() const {
    return value ? value->getTag() : 0;
}

int32 UControl::getIntValue() const {
    return value ? value->getValue() : 0;
}

void UControl::setController(CmObject* controller, int32 tag) {
    if (value) value->setController(controller, tag, false);
}

void UControl::setValue(UValue* newValue) {
    if (newValue == value) return;
    if (newValue) newValue->addRef();
    if (value) value->release();
    value = newValue;
    invalidateAll();
}

void UControl::setIntValue(int32 v) {
    if (value) value->setValue(v);
}

void UControl::setDefault(bool state) {
    if (state == defaultButton) return;
    defaultButton = state;
    invalidateAll();
}
