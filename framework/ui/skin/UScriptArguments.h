#pragma once

#include "framework/foundation/FScriptObject.h"
#include "framework/ui/drawing/UColor.h"

#include <cstring>

// The number rules the script classes share: an int64 (by way of a double) or a double truncated
// toward zero into 32 bits, saturating at the ends; any other value, and NaN, counts as 0.
inline int32 scriptInt32(const FTaggedValue* value) {
    if (!value) return 0;
    double number = 0.0;
    switch (value->getType() & 0xF) {
    case FTaggedValue::kInteger:
        number = double(value->getInt());
        break;
    case FTaggedValue::kFloat:
        number = value->getFloat();
        break;
    default:
        return 0;
    }
    if (!(number == number)) return 0;
    if (number >= 2147483647.0) return INT32_MAX;
    if (number <= -2147483648.0) return INT32_MIN;
    return int32(number);
}

inline bool isScriptNumber(const FTaggedValue* value) {
    const int32 type = value ? value->getType() & 0xF : 0;
    return type == FTaggedValue::kInteger || type == FTaggedValue::kFloat;
}

// The text of a text value, else null.
inline const char* scriptText(const FTaggedValue* value) {
    return value && (value->getType() & 0xF) == FTaggedValue::kString ? value->getString() : nullptr;
}

inline bool hasScriptText(const FTaggedValue* value) {
    const char* text = scriptText(value);
    return text && text[0];
}

// The object of a value whose script class has that name, as its implementing class; else null.
template <class T> T* scriptObjectOf(const FTaggedValue* value, const char* className) {
    if (!value || (value->getType() & 0xF) != FTaggedValue::kObject || !value->getObject()) return nullptr;
    void* asked = nullptr;
    if (value->getObject()->queryInterface(IScriptObject::iid.getData(), &asked) != kResultOk || !asked) return nullptr;
    auto* object = static_cast<IScriptObject*>(asked);
    object->release(); // the value keeps it alive
    const FScriptClass* record = object->getScriptClass();
    if (!record || std::strncmp(record->name, className, sizeof(record->name)) != 0) return nullptr;
    return static_cast<T*>(object);
}

// Colours cross as 0x00BBGGRR, each byte the high byte of its 16-bit component.
inline int64 scriptColor(const UColor& color) {
    return int64((uint32(color.red) >> 8) | (uint32(color.green) & 0xFF00u) | ((uint32(color.blue) & 0xFF00u) << 8));
}

inline UColor colorFromScript(int64 value) {
    const uint32 v = uint32(uint64(value));
    return UColor(uint16((v & 0xFFu) << 8), uint16(v & 0xFF00u), uint16((v & 0xFF0000u) >> 8));
}
