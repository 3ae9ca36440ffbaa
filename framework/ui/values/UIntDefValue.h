#pragma once

#include "framework/ui/values/UIntValue.h"

// A bounded integer with a default that resetToDefault returns to.
class UIntDefValue : public UIntValue {
    CM_DECLARE_CLASS(UIntDefValue, UIntValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UIntDefValue)
public:
    // 0, range 0..1, default 0.
    UIntDefValue() : UIntDefValue(0, 1, 0) {}
    // Starts at the minimum.
    UIntDefValue(int32 minimum, int32 maximum, int32 defaultValue)
        : UIntValue(minimum, maximum), defaultValue(defaultValue) {}
    UIntDefValue(const UIntDefValue& other) = default;
    UIntDefValue& operator=(const UIntDefValue&) = delete;

    bool getDefault(int32& out) const override {
        out = defaultValue;
        return true;
    }
    // Stored as given, not bounded; nobody is told.
    bool setDefault(int32 value) override {
        defaultValue = value;
        return true;
    }

protected:
    int32 defaultValue;
};
