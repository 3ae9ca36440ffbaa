/*
 * Holds a fraction as two integers and converts it to and from a packed integer and text. Changes
 * end in set, which normalizes the pair and reports a real difference; setAndNotify adds the call
 * to the controller.
 */
#include "framework/ui/values/URationalValue.h"

#include <cstdlib>
#include <cstring>
#include <string>

CM_IMPLEMENT_CLASS(URationalValue, UValue, 0)

int32 URationalValue::getValue() const {
    // Widened to 64 bits so that negating the smallest int32 cannot overflow. Both -3/4 and 3/-4
    // pack to 0xFFFD0004, which setValue unpacks as -3 and 4.
    int64 n = numerator;
    int64 d = denominator;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return int32((uint32(n) << 16) | (uint32(d) & 0x7FFF));
}

void URationalValue::setValue(int32 packed) {
    set(packed >> 16, packed & 0x7FFF);
}

void URationalValue::copyFrom(UValue* other) {
    if (!other) return;
    if (other->isKindOf(kClassName)) {
        // The parts are copied directly, since the packed form would cut them to 16 and 15 bits.
        auto* fraction = static_cast<URationalValue*>(other);
        setAndNotify(fraction->numerator, fraction->denominator);
    } else {
        UValue::setAndNotify(other->getValue());
    }
}

void URationalValue::toString(FTypes::String& out) const {
    const unsigned long n = (unsigned long)std::llabs(numerator);
    const unsigned long d = (unsigned long)std::llabs(denominator);
    out.format((numerator < 0) != (denominator < 0) ? "-%lu/%lu" : "%lu/%lu", n, d);
}

void URationalValue::fromString(const char* text) {
    const std::string whole(text ? text : "");
    const size_t slash = whole.find('/');
    float part = 0.f;
    // An unreadable numerator counts as 0, which normalize later turns into 1.
    const int32 n = readNumber(whole.substr(0, slash).c_str(), part) ? toInt32(part) : 0;
    int32 d = 1;
    if (slash != std::string::npos && readNumber(whole.c_str() + slash + 1, part)) d = toInt32(part);
    setAndNotify(n, d);
}

void URationalValue::set(int32 n, int32 d) {
    // Normalizing comes before the comparison, so setting 0/4 on a value of 1/4 counts as no
    // change.
    normalize(n, d);
    if (n == numerator && d == denominator) return;
    numerator = n;
    denominator = d;
    changed(kChanged);
}

void URationalValue::setAndNotify(int32 n, int32 d) {
    set(n, d);
    notifyController();
}

void URationalValue::normalize(int32& n, int32& d) const {
    if (d == 0) d = 1;
    if (n == 0) {
        n = 1;
        return;
    }
    if (!(options & kPositiveOnly)) return;
    if (d < 0)
        d = 1;
    else if (n < 0)
        n = 1;
}
