#pragma once

#include "framework/ui/values/UValue.h"

// A bounded 32-bit integer, the most used value of all. The stored value stays within the range;
// a maximum set below the minimum wins over it.
class UIntValue : public UValue {
    CM_DECLARE_CLASS(UIntValue, UValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UIntValue)
public:
    // 0, range 0..1.
    UIntValue() : UIntValue(0, 1) {}
    // Starts at the minimum.
    UIntValue(int32 minimum, int32 maximum);
    UIntValue(const UIntValue& other) = default;
    UIntValue& operator=(const UIntValue&) = delete;

    // Bounded; changed(1) only when the stored value differs.
    void setValue(int32 newValue) override;
    int32 getValue() const override { return value; }
    int32 getMin() const override { return minimum; }
    int32 getMax() const override { return maximum; }
    // Raises the maximum and the value to the new minimum where they are below it.
    void setMin(int32 newMinimum) override;
    // Lowers the value to the new maximum where it is above it; the minimum stays.
    void setMax(int32 newMaximum) override;
    // Rounded to the nearest step.
    void setNormalized(float x) override;
    int32 getValueType() const override { return kTypeInteger; }
    // The value in decimal.
    void toString(FTypes::String& out) const override;
    // A number, or a number followed by an operator applied to the value ("3+", "2*", "4/", "10-");
    // the controller is told in every case.
    void fromString(const char* text) override;

protected:
    int32 value;
    int32 minimum;
    int32 maximum;
};
