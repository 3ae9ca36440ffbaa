#include "framework/ui/menus/UScrollValue.h"

#include "platform/PlatClock.h"

#include <algorithm>

CM_IMPLEMENT_CLASS(UScrollValue, UIntValue, 0)

void UScrollValue::setValue(int32 newValue) {
    if (scrollClient && newValue != value) newValue = scrollClient->snapScrollValue(newValue, 0);
    UIntValue::setValue(newValue);
}

void UScrollValue::setVisibleSize(int32 size) {
    if (size == visibleSize) return;
    visibleSize = size;
    changed(kChanged);
}

int32 UScrollValue::getLineStep() const {
    if (!scrollClient) return lineStep;
    return scrollClient->snapScrollValue(value, 2) - scrollClient->snapScrollValue(value, 1);
}

bool UScrollValue::isAutoScrollDue(double urgency) {
    const uint32 now = plat::tickMilliseconds();
    // Unsigned difference: a wrapped clock still measures the remaining wait.
    if (now <= nextDue && nextDue - now <= interval) return false;
    interval = uint32((1.0 - std::clamp(urgency, 0.0, 1.0)) * 450.0 + 50.0);
    nextDue = now + interval;
    return true;
}
