/*
 * Gives plain integers a special text form: day numbers as dates, seconds as times of day,
 * booleans as translated words and packed colours as hexadecimal. In each class toString only
 * formats the held number, while fromString parses text and hands the result to setAndNotify.
 * Dates, times and colours ignore text they cannot read, but the boolean takes unknown text as
 * off.
 */
#include "framework/ui/values/USpecialValues.h"

#include "framework/ui/application/UTranslator.h"
#include "framework/object/CmDate.h"
#include "framework/object/CmTime.h"
#include "framework/ui/drawing/UColor.h"

#include <cctype>
#include <cstring>
#include <limits>

CM_IMPLEMENT_CLASS(UDateValue, UIntValue, 0)
CM_IMPLEMENT_CLASS(USecondsValue, UIntValue, 0)
CM_IMPLEMENT_CLASS(UColorValue, UIntValue, 0)

namespace {

// A day number as the value takes it: beyond the integer range means the last day.
int32 dayNumber(uint32 julian) {
    // Checked before the conversion, because a day number above 2,147,483,647 would turn negative
    // as an int32 and land at the wrong end of the date range.
    return julian > uint32(std::numeric_limits<int32>::max()) ? std::numeric_limits<int32>::max() : int32(julian);
}

} // namespace

UDateValue::UDateValue(int32 format) : UIntValue(kFirstDay, kLastDay), format(format) {
    flags = kUnitSteps | kEnabled | 2;
    CmDate today;
    today.setToday();
    // Assigned straight to the field, so the limit to the range is applied here, and no change is
    // reported during construction.
    value = bound(dayNumber(today.getJulian()));
}

void UDateValue::toString(FTypes::String& out) const {
    const int32 style = format == kMediumFormat ? CmDate::kMediumStyle
                        : format == kLongFormat ? CmDate::kLongStyle
                                                : CmDate::kShortStyle;
    if (!CmDate(uint32(value)).formatDate(out, style)) out.assign("");
}

void UDateValue::fromString(const char* text) {
    CmDate date;
    if (text && date.fromString(text)) setAndNotify(dayNumber(date.getJulian()));
}

void UDateValue::setFormat(int32 newFormat) {
    if (newFormat == format) return;
    format = newFormat;
    // The day stays the same but its text differs, so whatever displays the value has to be told.
    changed(kChanged);
}

void UDateValue::setDate(const CmDate& date) {
    setValue(dayNumber(date.getJulian()));
}

void USecondsValue::toString(FTypes::String& out) const {
    // A value of 90061 is one day and 3661 seconds, so it shows the time 1:01:01.
    const int32 ofDay = value % 86400;
    if (!CmTime(ofDay / 3600, ofDay % 3600 / 60, ofDay % 60).formatTime(out, true)) out.assign("");
}

void USecondsValue::fromString(const char* text) {
    CmTime time;
    if (!text || !time.fromString(text)) return;
    // The result is below one day's worth of hours, minutes and seconds: reading a time back drops
    // any whole days the value held before.
    setAndNotify(time.standardHour() * 3600 + time.standardMinute() * 60 + time.second());
}

const char* UYesNoValue::getYesText() {
    return UTranslator::translate("Yes");
}

const char* UYesNoValue::getNoText() {
    return UTranslator::translate("No");
}

void UYesNoValue::toString(FTypes::String& out) const {
    out.assign(getValue() ? getYesText() : getNoText());
}

void UYesNoValue::fromString(const char* text) {
    // The comparison is exact, including case, and uses the translated words, so text written
    // under another language may not be recognized. Null text also means off.
    const bool on = text && (std::strcmp(text, getYesText()) == 0 || std::strcmp(text, getOnText()) == 0);
    setAndNotify(on ? 1 : 0);
}

void UColorValue::toString(FTypes::String& out) const {
    out.format("#%06X", unsigned(value));
}

namespace {

// A whole number in the given base with an optional sign; false when there is no digit or it
// does not fit 32 bits (either sign).
bool readColorNumber(const char* text, int32 base, int64& out) {
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64 number = 0;
    int32 digits = 0;
    for (; *text; ++text, ++digits) {
        const int c = std::tolower(static_cast<unsigned char>(*text));
        int32 digit = std::isdigit(c) ? c - '0' : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        // Reading stops at the first character that is no digit of the base and keeps what came
        // before, so "12px" gives 12.
        if (digit < 0) break;
        number = number * base + digit;
        // Testing after each digit keeps number within 32 bits before the next multiplication, so
        // the 64-bit arithmetic cannot overflow however long the text is.
        if (number > 0xFFFFFFFFll) return false;
    }
    if (!digits) return false;
    out = negative ? -number : number;
    return true;
}

} // namespace

void UColorValue::fromString(const char* text) {
    if (!text || !*text) return;
    const bool hex = *text == '#';
    int64 number = 0;
    if (!readColorNumber(hex ? text + 1 : text, hex ? 16 : 10, number)) return;
    // Hexadecimal reads as the unsigned 32-bit pattern, as "%X" does.
    const int32 packed = hex ? int32(uint32(number)) : int32(number);
    // Decimal text must fit a signed int32, so 3000000000 is refused, while the same bits written
    // as "#B2D05E00" get past this test.
    if (!hex && (number < std::numeric_limits<int32>::min() || number > std::numeric_limits<int32>::max())) return;
    // Both "-1" and "#FFFFFFFF" arrive here as -1 and leave the value alone.
    if (packed == -1) return;
    setAndNotify(packed);
}

void UColorValue::setColor(const UColor& color) {
    setValue(int32(color.getRGB()));
}

bool UColorValue::getColor(UColor& color) const {
    color = UColor(uint32(value));
    return true;
}
