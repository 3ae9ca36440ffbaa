/*
 * Keeps an integer within its range and reports changes. Normalized input passes through setValue,
 * which bounds it and stays silent when nothing differs; typed text goes through setAndNotify.
 */
#include "framework/ui/values/UIntValue.h"

#include <cmath>
#include <cstring>

CM_IMPLEMENT_CLASS(UIntValue, UValue, 0)

UIntValue::UIntValue(int32 minimum, int32 maximum) : value(minimum), minimum(minimum), maximum(maximum) {
    flags = kEnabled | 2;
}

void UIntValue::setValue(int32 newValue) {
    newValue = bound(newValue);
    if (newValue == value) return;
    value = newValue;
    changed(kChanged);
}

void UIntValue::setMin(int32 newMinimum) {
    if (newMinimum == minimum) return;
    minimum = newMinimum;
    // The maximum must rise first, or setValue would bound the new minimum by the old maximum.
    if (maximum < newMinimum) maximum = newMinimum;
    if (value < newMinimum)
        setValue(newMinimum);
    else
        changed(kChanged);
}

void UIntValue::setMax(int32 newMaximum) {
    if (newMaximum == maximum) return;
    maximum = newMaximum;
    if (value > newMaximum)
        setValue(newMaximum);
    else
        changed(kChanged);
}

void UIntValue::setNormalized(float x) {
    // The subtraction is done in 64 bits because a full range overflows 32. With range 0..10, 0.26
    // gives 3.1, truncated to 3.
    const float range = float(int64(maximum) - minimum);
    setValue(toInt32(double(minimum) + std::trunc(double(range * x + 0.5f))));
}

void UIntValue::toString(FTypes::String& out) const {
    out.format("%d", int(value));
}

void UIntValue::fromString(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    const char op = length ? text[length - 1] : 0;
    float f = 0.f;
    readNumber(text, f);
    int32 result = 0;
    // The operand is truncated for + and -, but keeps its fraction for * and /: at 10, "1.5+"
    // gives 11 and "1.5*" gives 15. Dividing by zero keeps the value.
    switch (op) {
    case '*':
        result = toInt32(float(value) * f);
        break;
    case '+':
        result = toInt32(double(toInt32(f)) + value);
        break;
    case '-':
        result = toInt32(double(value) - toInt32(f));
        break;
    case '/':
        result = f != 0.f ? toInt32(float(value) / f) : value;
        break;
    default:
        result = toInt32(f);
        break;
    }
    setAndNotify(result);
}
