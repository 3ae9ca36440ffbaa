/*
 * Extends an integer value with scrolling rules: positions snapped to stops, a line step derived
 * from those stops, and a limit on how often automatic scrolling may advance.
 */
#include "framework/ui/menus/UScrollValue.h"

#include "platform/PlatClock.h"

#include <algorithm>
#include <cmath>

CM_IMPLEMENT_CLASS(UScrollValue, UIntValue, 0)

void UScrollValue::setValue(int32 newValue) {
    if (snapper && newValue != value) newValue = snapper->snap(newValue, 0);
    UIntValue::setValue(newValue);
}

void UScrollValue::setVisibleSize(int32 size) {
    if (size == visibleSize) return;
    visibleSize = size;
    changed(kChanged);
}

int32 UScrollValue::getLineStep() const {
    if (!snapper) return lineStep;
    return snapper->snap(value, 2) - snapper->snap(value, 1);
}

bool UScrollValue::allowAutoStep(double closeness) {
    // NaN is handled first because clamp would pass it on to the integer conversion below.
    closeness = std::isnan(closeness) ? 0.0 : std::clamp(closeness, 0.0, 1.0);
    const uint32 now = plat::tickMilliseconds();
    // Unsigned: a clock past the stored time, or a stored time implausibly far ahead, lets it through.
    if (now <= nextStepTime && nextStepTime - now <= stepDelay) return false;
    // Closeness 0.5 gives 0.5 * 450 + 50 = 275 ms.
    stepDelay = uint32((1.0 - closeness) * 450.0 + 50.0);
    nextStepTime = now + stepDelay;
    return true;
}
