#pragma once

#include "framework/ui/values/UIntValue.h"

// The value of a progress bar: every change keeps the user interface alive while the long
// operation that moves it runs on the main thread.
class UProgressIntValue : public UIntValue {
    CM_DECLARE_CLASS(UProgressIntValue, UIntValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UProgressIntValue)
public:
    UProgressIntValue() = default;
    UProgressIntValue(int32 minimum, int32 maximum) : UIntValue(minimum, maximum) {}
    UProgressIntValue(const UProgressIntValue& other) = default;
    UProgressIntValue& operator=(const UProgressIntValue&) = delete;

    // The base's, then one refresh of the progress windows.
    void setValue(int32 newValue) override;
};
