#pragma once

#include "framework/ui/values/UValue.h"

// A fraction such as a time signature; never reduced, never with numerator 0. Its integer face
// packs the numerator into the high 16 bits and the denominator into the low 15.
class URationalValue : public UValue {
    CM_DECLARE_CLASS(URationalValue, UValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(URationalValue)
public:
    enum : int32 { kPositiveOnly = 1 };

    // 1/1, no options.
    URationalValue() { flags = kEnabled | 2; }
    URationalValue(const URationalValue& other) = default;
    URationalValue& operator=(const URationalValue&) = delete;

    // The sign of a negative denominator moves to the numerator, so that the packed form keeps
    // the fraction's text.
    int32 getValue() const override;
    void setValue(int32 packed) override;
    int32 getMin() const override { return 0; }
    int32 getMax() const override { return 100; }
    void setMin(int32 minimum) override {}
    void setMax(int32 maximum) override {}
    void increment() override { setAndNotify(numerator + 1, denominator); }
    void decrement() override { setAndNotify(numerator - 1, denominator); }
    void copyFrom(UValue* other) override;
    // "3/4", "-3/4" when exactly one part is negative.
    void toString(FTypes::String& out) const override;
    // "n/d" or "n", each part read as a number with "," as a decimal point and truncated.
    void fromString(const char* text) override;
    using UValue::setAndNotify;

    virtual void setNumerator(int32 n) { set(n, denominator); }
    virtual void setDenominator(int32 d) { set(numerator, d); }
    virtual int32 getNumerator() const { return numerator; }
    virtual int32 getDenominator() const { return denominator; }
    // Normalized; changed(1) when the pair differs.
    virtual void set(int32 n, int32 d);
    virtual void get(int32& n, int32& d) const {
        n = numerator;
        d = denominator;
    }
    // set, then the controller is told whether or not the pair changed.
    virtual void setAndNotify(int32 n, int32 d);
    // Denominator 0 becomes 1, numerator 0 becomes 1; positive only: a negative denominator gives
    // n/1, else a negative numerator gives 1/d.
    virtual void normalize(int32& n, int32& d) const;

    void setOptions(int32 value) { options = value; }
    int32 getOptions() const { return options; }

private:
    int32 numerator = 1;
    int32 denominator = 1;
    int32 options = 0;
};
