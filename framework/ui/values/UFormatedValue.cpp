/*
 * Turns numbers into text that names their unit, and seconds into dates, clocks and durations. A
 * value passes its number and type to the static format, which picks the formatter; the buffer
 * overloads build the same text in a string and then copy it out. A date and time keeps unsigned
 * 32-bit seconds in the signed value, so it is cast on the way in and out. Parsing splits by type
 * too: times go through CmTime, the rest through the integer parser.
 */
#include "framework/ui/values/UFormatedValue.h"

#include "framework/object/CmDate.h"
#include "framework/object/CmTime.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Not made by name: a value needs its format type.
CM_IMPLEMENT_ABSTRACT_CLASS(UFormatedValue, UIntValue, 0)

namespace {

const char* const kByteUnits[] = {"Bytes", "KB", "MB", "GB"};
// Singular and plural of hours, minutes and seconds.
const char* const kTimeWords[3][2] = {{"hour", "hours"}, {"minute", "minutes"}, {"second", "seconds"}};
const char* const kTimeLetters[3] = {"h", "m", "s"};
constexpr const char* kCopyWord = "Copy";

// Text that does not fit is cut to size - 1 characters plus the terminator; a null buffer or a
// size below 1 writes nothing.
void copyOut(const FTypes::String& text, char* buffer, int32 size) {
    if (!buffer || size <= 0) return;
    std::snprintf(buffer, size_t(size), "%s", text.str());
}

} // namespace

// The full signed range keeps bounding from altering any seconds pattern. The value starts at
// INT32_MIN, which reads back as 2147483648 seconds.
UFormatedValue::UFormatedValue(int32 type, int32 minimum, int32 maximum)
    : UIntValue(type == kDateTime ? INT32_MIN : minimum, type == kDateTime ? INT32_MAX : maximum), formatType(type) {}

void UFormatedValue::toString(FTypes::String& out) const {
    format(out, value, formatType);
}

void UFormatedValue::fromString(const char* text) {
    if (formatType != kDateTime) {
        UIntValue::fromString(text);
        return;
    }
    // The time is loaded with the current value before it parses the text. Operators such as "3+"
    // belong to the integer parser and are not handled on this path.
    CmTime time;
    time.setSeconds(uint32(value));
    time.fromString(text);
    setAndNotify(int32(time.getSeconds()));
}

bool UFormatedValue::getTime(CmTime& out) const {
    if (formatType != kDateTime) return false;
    out.setSeconds(uint32(value));
    return true;
}

void UFormatedValue::setTime(const CmTime& time) {
    setValue(int32(time.getSeconds()));
}

void UFormatedValue::format(FTypes::String& out, int64 v, int32 type) {
    switch (type) {
    case kPlain:
        out.format("%lld", (long long)v);
        break;
    case kSampleRate:
        out.format("%.3f kHz", double(v) / 1000.0);
        break;
    case kChannels:
        formatChannels(out, v);
        break;
    case kBitDepth:
        if (v == 32)
            out.assign("32 bit float");
        else
            out.format("%d bit", int(v));
        break;
    case kBitRate:
        // Integer division drops the rest: 1411200 gives "1411 kBit/s".
        out.format("%lld kBit/s", (long long)(v / 1000));
        break;
    case kBytes:
        formatBytes(out, double(v));
        break;
    case kDateTime:
        formatDateTime(out, uint32(v));
        break;
    case kDuration:
        CmTime::formatDuration(out, uint32(v), true);
        break;
    default:
        out.assign("");
        break;
    }
}

void UFormatedValue::format(char* buffer, int32 size, int64 v, int32 type) {
    FTypes::String text;
    format(text, v, type);
    copyOut(text, buffer, size);
}

void UFormatedValue::formatNumber(FTypes::String& out, double v, int32 decimals) {
    if (decimals < 0) {
        out.format("%.2lf", v);
        // Only the second decimal decides whether anything is cut: "2.00" becomes "2" and "1.50"
        // becomes "1.5", while "1.05" stays whole.
        const int32 point = out.findChar('.');
        if (point >= 0 && out.length() >= point + 3 && out[point + 2] == '0')
            out.resize(out[point + 1] == '0' ? point : point + 2);
        return;
    }
    // A negative number that would round to zero loses its sign first: -0.04 with one decimal
    // scales to 0.4, below 0.5, and shows "0.0" instead of "-0.0".
    if (v < 0 && std::fabs(v) * std::pow(10.0, decimals) < 0.5) v = 0;
    char pattern[16];
    std::snprintf(pattern, sizeof pattern, "%%.%dlf", int(decimals > 99 ? 99 : decimals));
    // Room for the longest case: the largest double has 309 digits before the point, and the
    // decimals are capped at 99.
    char text[512];
    std::snprintf(text, sizeof text, pattern, v);
    out.assign(text);
}

void UFormatedValue::formatNumber(char* buffer, int32 size, double v, int32 decimals) {
    FTypes::String text;
    formatNumber(text, v, decimals);
    copyOut(text, buffer, size);
}

void UFormatedValue::formatBytes(FTypes::String& out, double bytes) {
    if (bytes <= 1024) {
        out.format("%d %s", int(bytes), kByteUnits[0]);
        return;
    }
    int32 unit = 1;
    bytes /= 1024;
    // Exactly 1024 of a unit stays in that unit, so 1048576 gives "1024.00 KB". GB is the last
    // unit, and larger amounts just grow its number.
    while (bytes > 1024 && unit < 3) {
        bytes /= 1024;
        ++unit;
    }
    out.format("%.2f %s", bytes, kByteUnits[unit]);
}

void UFormatedValue::formatBytes(char* buffer, int32 size, double bytes) {
    FTypes::String text;
    formatBytes(text, bytes);
    copyOut(text, buffer, size);
}

void UFormatedValue::formatChannels(FTypes::String& out, int64 count) {
    if (count == 1)
        out.assign("Mono");
    else if (count == 2)
        out.assign("Stereo");
    else
        out.format("%d %s", int(count), "Channels");
}

void UFormatedValue::formatDateTime(FTypes::String& out, uint32 seconds) {
    CmTime time;
    time.setSeconds(seconds);
    FTypes::String date, clock;
    time.date().formatDate(date, CmDate::kShortStyle);
    time.formatTime(clock, false);
    out.assign(date);
    out.append(" ");
    out.append(clock);
}

// Leading units that are zero are left out: 3661 gives "1:01:01", 125 gives "2:05" and 5 gives
// "5", or "05" with leading zeros.
void UFormatedValue::formatTimeCode(FTypes::String& out, uint32 seconds, bool leadingZeros, int32 unitMode) {
    const uint32 parts[3] = {seconds / 3600, seconds % 3600 / 60, seconds % 60};
    int32 largest = 0;
    if (parts[0]) {
        out.format(leadingZeros ? "%.2d:%.2d:%.2d" : "%d:%.2d:%.2d", int(parts[0]), int(parts[1]), int(parts[2]));
    } else if (parts[1]) {
        largest = 1;
        out.format(leadingZeros ? "%.2d:%.2d" : "%d:%.2d", int(parts[1]), int(parts[2]));
    } else {
        largest = 2;
        out.format(leadingZeros ? "%.2d" : "%d", int(parts[2]));
    }
    if (unitMode == kNoUnit) return;
    out.append(" ");
    // The unit names the largest part shown, and that part alone picks singular or plural: 3725
    // seconds in words gives "1:02:05 hour".
    out.append(unitMode == kUnitWords ? kTimeWords[largest][parts[largest] == 1 ? 0 : 1] : kTimeLetters[largest]);
}

void UFormatedValue::formatClock(FTypes::String& out, uint32 seconds, bool leadingZeros) {
    out.format(leadingZeros ? "%.2d:%.2d:%.2d" : "%d:%.2d:%.2d", int(seconds / 3600), int(seconds % 3600 / 60),
               int(seconds % 60));
}

void UFormatedValue::makeCopyName(FTypes::String& name) {
    const int32 found = name.findLast(kCopyWord, -1, 1);
    if (found < 0) {
        FTypes::String result;
        result.format("%s %s", name.str(), kCopyWord);
        name.assign(result);
        return;
    }
    int32 baseEnd = found;
    while (baseEnd > 0 && name[baseEnd - 1] == ' ')
        --baseEnd;
    // Without a space before the word, the whole name is kept as the base.
    if (baseEnd == found) baseEnd = name.length();
    const char* after = name.str() + found + std::strlen(kCopyWord);
    while (*after == ' ')
        ++after;
    // No number after the word reads as 0 and leads to copy 2; a number of 1 or more counts up,
    // and LONG_MAX restarts at 2 because adding one would overflow.
    const long number = std::strtol(after, nullptr, 10);
    FTypes::String result;
    result.format("%s %s %ld", FTypes::String(name, baseEnd).str(), kCopyWord,
                  number > 0 && number < LONG_MAX ? number + 1 : 2L);
    name.assign(result);
}
