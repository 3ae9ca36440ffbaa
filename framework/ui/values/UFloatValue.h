#pragma once

#include "framework/ui/values/IFloatValue.h"
#include "framework/ui/values/UValue.h"

// A bounded 32-bit float with a display precision. The integer operations of the value work on the
// value truncated toward zero; the float operations keep the fraction.
class UFloatValue : public UValue, public IFloatValue {
    CM_DECLARE_CLASS(UFloatValue, UValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UFloatValue)
public:
    enum : int32 { kDefaultPrecision = 4 };

    // 0.0, range 0.0..1.0.
    UFloatValue() : UFloatValue(0.f, 1.f) {}
    // Starts at the minimum, with 4 decimals.
    UFloatValue(float minimum, float maximum);
    UFloatValue(const UFloatValue& other) = default;
    UFloatValue& operator=(const UFloatValue&) = delete;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(UValue)

    // The float as one 32-bit float; reading, like loading "Value", tells the controller. Bounds,
    // precision and default are not stored.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    void setValue(int32 newValue) override { setFloat(float(newValue)); }
    int32 getValue() const override { return toInt32(value); }
    int32 getMin() const override { return toInt32(minimum); }
    int32 getMax() const override { return toInt32(maximum); }
    void setMin(int32 newMinimum) override { setFloatMin(float(newMinimum)); }
    void setMax(int32 newMaximum) override { setFloatMax(float(newMaximum)); }
    // Over the float range, so that the fraction counts.
    float getNormalized() const override;
    void setNormalized(float x) override;
    // One step of the shown precision, bounded.
    void decrement() override;
    void increment() override;
    void copyFrom(UValue* other) override;
    bool resetToDefault() override;
    bool getDefault(int32& out) const override;
    bool setDefault(int32 value) override { return setFloatDefault(float(value)); }
    // Fixed decimals in the C locale; a negative precision shows up to two, dropping trailing
    // zeros. A value that shows as zero shows without a sign.
    void toString(FTypes::String& out) const override;
    // The round trip keeps the fraction of the current value.
    void formatValue(int32 newValue, FTypes::String& out) override;
    void formatNormalized(float x, FTypes::String& out) override;
    // As for integers, in float arithmetic: a number, or a number followed by an operator.
    void fromString(const char* text) override;
    int32 getValueType() const override { return kTypeFloat; }

    float getFloatValue() const override { return value; }
    void setFloatValue(float x, bool notify) override;
    float getFloatMin() const override { return minimum; }
    float getFloatMax() const override { return maximum; }
    // Raises the maximum and the value to the new minimum where they are below it.
    void setFloatMin(float x) override;
    // Lowers the value to the new maximum where it is above it; the minimum stays.
    void setFloatMax(float x) override;
    bool setDefaultFromFloat(float x) override { return setFloatDefault(x); }
    bool getDefaultAsFloat(float* out) const override { return out && getFloatDefault(*out); }

    virtual float getFloat() const { return value; }
    // Bounded; changed(1) only when the stored value differs.
    virtual void setFloat(float x);
    // Raised to the minimum, then lowered to the maximum; NaN becomes the minimum.
    virtual float boundFloat(float x) const;
    // setFloat, then the controller is told, whether or not the value changed.
    virtual void setFloatAndNotify(float x);
    virtual bool getFloatDefault(float& out) const { return false; }
    virtual bool setFloatDefault(float x) { return false; }
    // Nobody is told.
    void setPrecision(int32 digits) override { precision = digits; }
    int32 getPrecision() const override { return precision; }

    // One step of the precision: 0.1 for 1, 0.01 for 2 or any negative one, else 1.
    static float stepFor(int32 precision);
    // The text of x with the given precision, as toString shows it.
    static void formatFloat(float x, int32 precision, FTypes::String& out);

protected:
    float value;
    float minimum;
    float maximum;
    int32 precision = kDefaultPrecision;
};

// A float with a default that resetToDefault returns to.
class UFloatDefValue : public UFloatValue {
    CM_DECLARE_CLASS(UFloatDefValue, UFloatValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UFloatDefValue)
public:
    // 0.0, range 0.0..1.0, default 0.0.
    UFloatDefValue() : UFloatDefValue(0.f, 1.f, 0.f) {}
    UFloatDefValue(float minimum, float maximum, float defaultValue)
        : UFloatValue(minimum, maximum), defaultValue(defaultValue) {}
    UFloatDefValue(const UFloatDefValue& other) = default;
    UFloatDefValue& operator=(const UFloatDefValue&) = delete;

    bool getFloatDefault(float& out) const override {
        out = defaultValue;
        return true;
    }
    // Stored as given; nobody is told.
    bool setFloatDefault(float x) override {
        defaultValue = x;
        return true;
    }

protected:
    float defaultValue;
};
