#pragma once

#include "sampler/editor/CPresetObject.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

// Reading the numbers of preset attributes, in the C locale whatever the host has set. A missing
// or unreadable attribute leaves the field as it was.
namespace presetnumbers {

// "%d": the leading decimal integer, saturated to the 32-bit range.
inline bool parseInt(const char* text, int32_t& value) {
    if (!text) return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text) return false;
    value = parsed < INT32_MIN ? INT32_MIN : parsed > INT32_MAX ? INT32_MAX : int32_t(parsed);
    return true;
}

inline bool readInt(const IPresetRestoreCallback* callback, const char* name, int32_t& field) {
    return parseInt(callback->getAttribute(name), field);
}

inline bool readFloat(const IPresetRestoreCallback* callback, const char* name, float& field) {
    double value = 0;
    if (!CPresetObject::parseDouble(callback->getAttribute(name), value)) return false;
    field = float(value);
    return true;
}

} // namespace presetnumbers
