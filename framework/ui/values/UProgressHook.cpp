/*
 * Forwards progress reports to bound values, dropping text, range and position while no value is
 * set for them. The cancelled state sits in a value the hook creates and releases itself, apart
 * from the external cancel flag. For large totals a divisor from getScaleFor, once set as the
 * scale, lets toPosition fit byte counts into an int32.
 */
#include "framework/ui/values/UProgressHook.h"

#include "framework/ui/values/UValue.h"

#include <cstdint>

UProgressHook::UProgressHook() : cancelValue(new UValue) {}

UProgressHook::~UProgressHook() {
    cancelValue->release();
}

void UProgressHook::setCancelled(bool state) {
    cancelValue->setValue(state ? 1 : 0);
}

bool UProgressHook::isCancelled() {
    return cancelValue->getValue() != 0;
}

void UProgressHook::setText(const char* text) {
    if (textValue) textValue->fromString(text ? text : "");
}

void UProgressHook::setMinimum(int32 minimum) {
    if (progressValue) progressValue->setMin(minimum);
}

void UProgressHook::setMaximum(int32 maximum) {
    if (progressValue) progressValue->setMax(maximum);
}

void UProgressHook::setPosition(int32 position) {
    if (progressValue) progressValue->setValue(position);
}

int32 UProgressHook::getPosition() {
    return progressValue ? progressValue->getValue() : 0;
}

void UProgressHook::advance(int32 step) {
    // The sum is formed in double, because an int32 addition could overflow near the end of the
    // range.
    if (progressValue) progressValue->setValue(UValue::toInt32(double(progressValue->getValue()) + step));
}

int32 UProgressHook::toPosition(int64 bytes) {
    if (bytes <= 0) return 0;
    int32 divisor = getScale();
    int64 steps = divisor > 1 ? bytes / divisor : bytes;
    return steps > INT32_MAX ? INT32_MAX : int32(steps);
}

int32 UProgressHook::getScaleFor(int64 total) {
    int32 result = 1;
    // 10^9 is the largest power of ten an int32 holds; totals beyond 2^31 * 10^9 saturate in toPosition.
    while (result < 1000000000 && total / result > INT32_MAX)
        result *= 10;
    return result;
}
