#include "framework/ui/controls/UMarkerValue.h"

#include "framework/ui/values/UValue.h"

UMarkerValue::UMarkerValue(CmObject* follower, UValue* value) : follower(follower) {
    set(value);
}

UMarkerValue::~UMarkerValue() {
    set(nullptr);
}

void UMarkerValue::set(UValue* marker) {
    if (marker == value) return;
    if (value) value->removeDependent(follower);
    if (marker) marker->addDependent(follower);
    value = marker;
}

float UMarkerValue::getNormalized() const {
    return value ? value->getNormalized() : 0.0f;
}

bool UMarkerValue::changed(CmObject* sender, int32 message) {
    if (!sender || sender != value) return false;
    if (message == kDestroyed) {
        value->removeDependent(follower);
        value = nullptr;
        return false;
    }
    return message == kChanged;
}
