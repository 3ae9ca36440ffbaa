#pragma once

#include "framework/ui/values/IValueTransform.h"
#include "framework/ui/values/UFloatValue.h"

// A float whose normalized position goes through an exchangeable transform; a transform sets the
// range to its ends, and the value holds a reference on it.
class UFloatTransformValue : public UFloatDefValue, public IValueTransformTarget {
    CM_DECLARE_CLASS(UFloatTransformValue, UFloatDefValue)
    CM_DECLARE_CLONE(UFloatTransformValue)
public:
    // Range 0.0..1.0, default 0.0, then the transform.
    explicit UFloatTransformValue(IValueTransform* transform = nullptr);
    // Shares the transform with a reference of its own.
    UFloatTransformValue(const UFloatTransformValue& other);
    UFloatTransformValue& operator=(const UFloatTransformValue&) = delete;
    ~UFloatTransformValue() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(UFloatDefValue)

    IValueTransform* getTransform() const override { return transform; }
    // Removing the transform keeps the range.
    void setTransform(IValueTransform* newTransform) override;

    float getNormalized() const override;
    // Nobody but the dependents is told.
    void setNormalized(float x) override;

private:
    IValueTransform* transform = nullptr;
};
