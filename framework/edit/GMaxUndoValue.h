#pragma once

#include "framework/ui/values/UIntValue.h"

// The value behind "Maximum Undo": its maximum stands for no limit and shows as "∞".
class GMaxUndoValue : public UIntValue {
public:
    static constexpr const char* kInfinity = "\xE2\x88\x9E";

    GMaxUndoValue(int32 minimum, int32 maximum) : UIntValue(minimum, maximum) {}
    GMaxUndoValue(const GMaxUndoValue& other) = default;
    GMaxUndoValue& operator=(const GMaxUndoValue&) = delete;

    const char* getClassName() const override { return "GMaxUndoValue"; }
    bool isTypeOf(const char* name) const override;
    bool isKindOf(const char* name) const override;
    CmObject* clone() const override { return new GMaxUndoValue(*this); }

    void toString(FTypes::String& out) const override;
    // A text that does not begin with a digit sets the maximum: unlimited.
    void fromString(const char* text) override;
};
