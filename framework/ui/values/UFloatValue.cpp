/*
 * Keeps a float between a minimum and a maximum and offers it as a number, a normalized position,
 * text and stored data. The setters here end in setFloat, which bounds the number and tells the
 * dependents only when it really changed. setFloatAndNotify adds the controller, which is told
 * even when nothing changed; loading, stepping, copying and typed text take that path. The format
 * methods borrow the value briefly and then put it back.
 */
#include "framework/ui/values/UFloatValue.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/ui/values/URationalValue.h"

#include <charconv>
#include <cmath>
#include <cstring>

CM_IMPLEMENT_CLASS(UFloatValue, UValue, 0)
CM_IMPLEMENT_CLASS(UFloatDefValue, UFloatValue, 0)

UFloatValue::UFloatValue(float minimum, float maximum) : value(minimum), minimum(minimum), maximum(maximum) {
    flags = kEnabled | 2;
}

float UFloatValue::getNormalized() const {
    const float range = maximum - minimum;
    // An empty range would divide by zero, so its position counts as 0.
    if (range == 0.f) return 0.f;
    return (value - minimum) / range;
}

void UFloatValue::setNormalized(float x) {
    setFloat(minimum + (maximum - minimum) * x);
}

float UFloatValue::stepFor(int32 precision) {
    // One decimal steps by 0.1, two decimals or a negative precision by 0.01, any other precision
    // by a whole unit.
    if (precision == 1) return 0.1f;
    if (precision == 2 || precision < 0) return 0.01f;
    return 1.f;
}

int32 UFloatValue::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IFloatValue)
    return UValue::queryInterface(iid, obj);
}

bool UFloatValue::read(FArchive& archive) {
    float x = 0.f;
    if (FStream* stream = archive.getStream()) stream->readFloat(&x);
    setFloatAndNotify(x);
    return true;
}

bool UFloatValue::write(FArchive& archive) {
    if (FStream* stream = archive.getStream()) stream->writeFloat(value);
    return archive.getStatus() == FArchive::kStatusOk;
}

bool UFloatValue::storeAttributes(FAttributes& attributes) {
    attributes.setFloat(kValueAttribute, value);
    return true;
}

bool UFloatValue::loadAttributes(FAttributes& attributes) {
    float x = 0.f;
    // A missing attribute keeps the current value and tells nobody.
    if (attributes.getFloat(kValueAttribute, x)) setFloatAndNotify(x);
    return true;
}

void UFloatValue::decrement() {
    setFloatAndNotify(value - stepFor(precision));
}

void UFloatValue::increment() {
    setFloatAndNotify(value + stepFor(precision));
}

void UFloatValue::copyFrom(UValue* other) {
    if (!other) return;
    if (other->isKindOf("UFloatValue"))
        setFloatAndNotify(static_cast<UFloatValue*>(other)->getFloat());
    else if (other->isKindOf("URationalValue")) {
        auto* fraction = static_cast<URationalValue*>(other);
        // Dividing as doubles keeps the fraction, so 1 and 4 give 0.25, and rounds to float only
        // once.
        setFloatAndNotify(float(double(fraction->getNumerator()) / double(fraction->getDenominator())));
    } else
        setAndNotify(other->getValue());
}

bool UFloatValue::resetToDefault() {
    float target = 0.f;
    if (!getFloatDefault(target)) return false;
    if (value == target) return true;
    const bool bracket = isEditBracketing();
    if (bracket) {
        beginEdit();
        // The value does not change here, but the controller hears the starting value inside the
        // edit before the target arrives.
        setFloatAndNotify(value);
    }
    setFloatAndNotify(target);
    if (bracket) {
        endEdit();
        setFloatAndNotify(target);
    }
    return true;
}

bool UFloatValue::getDefault(int32& out) const {
    float target = 0.f;
    if (!getFloatDefault(target)) return false;
    out = toInt32(target);
    return true;
}

void UFloatValue::formatFloat(float x, int32 precision, FTypes::String& out) {
    // Enough for the widest float in fixed notation with the widest precision allowed here.
    enum : int32 { kMaxDigits = 300 };
    char text[64 + kMaxDigits];
    const int32 digits = precision < 0 ? 2 : (precision > kMaxDigits ? kMaxDigits : precision);
    // to_chars writes no terminating zero, so one byte is held back for it.
    const auto result = std::to_chars(text, text + sizeof text - 1, double(x), std::chars_format::fixed, digits);
    if (result.ec != std::errc()) {
        out.assign("");
        return;
    }
    char* end = result.ptr;
    *end = 0;
    // With a negative precision 1.50 becomes 1.5 and 2.00 becomes 2. The two decimals guarantee a
    // point, which stops the loop before it reaches the whole digits.
    if (precision < 0 && digits > 0) {
        // Up to two decimals: trailing zeros go, and the point with them.
        while (end[-1] == '0')
            *--end = 0;
        if (end[-1] == '.') *--end = 0;
    }
    // A small negative number can round to nothing but zeros; -0.001 with two decimals gives
    // -0.00, which is shown as 0.00.
    if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1)) {
        out.assign(text + 1);
        return;
    }
    out.assign(text);
}

void UFloatValue::toString(FTypes::String& out) const {
    formatFloat(value, precision, out);
}

void UFloatValue::formatValue(int32 newValue, FTypes::String& out) {
    // Notifications come back on only if they were on at entry, so a caller that had turned them
    // off keeps them off.
    const bool wasOn = !(flags & kNotificationsOff);
    if (wasOn) enableNotifications(false);
    const float remembered = value;
    setValue(newValue);
    toString(out);
    setFloat(remembered);
    if (wasOn) enableNotifications(true);
}

void UFloatValue::formatNormalized(float x, FTypes::String& out) {
    const bool wasOn = !(flags & kNotificationsOff);
    if (wasOn) enableNotifications(false);
    const float remembered = value;
    // Going through setNormalized makes a subclass's own mapping count, and the result is bounded
    // like any other value.
    setNormalized(x);
    toString(out);
    setFloat(remembered);
    if (wasOn) enableNotifications(true);
}

void UFloatValue::fromString(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    // A trailing operator applies the number to the current value: at 10, a 5 followed by + gives
    // 15, by - gives 5, by * gives 50 and by / gives 2. Dividing by 0 keeps the value.
    const char op = length ? text[length - 1] : 0;
    float f = 0.f;
    readNumber(text, f);
    float result = 0.f;
    switch (op) {
    case '*':
        result = value * f;
        break;
    case '+':
        result = value + f;
        break;
    case '-':
        result = value - f;
        break;
    case '/':
        result = f != 0.f ? value / f : value;
        break;
    default:
        result = f;
        break;
    }
    setFloatAndNotify(result);
}

void UFloatValue::setFloatValue(float x, bool notify) {
    setFloat(x);
    if (notify) notifyController();
}

void UFloatValue::setFloatMin(float x) {
    if (x == minimum) return;
    minimum = x;
    // The maximum is pushed up with the minimum: with 0..1 and a value of 0.5, a minimum of 2
    // makes all three 2. The dependents hear of it once, from setFloat if the value moves,
    // otherwise from here.
    if (maximum < x) maximum = x;
    if (value < x)
        setFloat(x);
    else
        changed(kChanged);
}

void UFloatValue::setFloatMax(float x) {
    if (x == maximum) return;
    maximum = x;
    if (value > x)
        setFloat(x);
    else
        changed(kChanged);
}

void UFloatValue::setFloat(float x) {
    x = boundFloat(x);
    if (x == value) return;
    value = x;
    changed(kChanged);
}

float UFloatValue::boundFloat(float x) const {
    // NaN fails both comparisons below and would pass through unbounded; stored, it would never
    // equal itself, so setFloat would report a change every time.
    if (std::isnan(x)) return minimum;
    if (x < minimum) x = minimum;
    if (x > maximum) x = maximum;
    return x;
}

void UFloatValue::setFloatAndNotify(float x) {
    setFloat(x);
    notifyController();
}
