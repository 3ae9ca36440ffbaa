#pragma once

#include "framework/foundation/FUnknown.h"

// Maps a value onto 0..1 and back; supplied by the users of transform values.
class IValueTransform : public FUnknown {
public:
    virtual float toNormalized(float value) = 0;
    virtual float fromNormalized(float normalized) = 0;

protected:
    ~IValueTransform() = default;
};

// A value whose normalized position goes through an exchangeable transform.
class IValueTransformTarget : public FUnknown {
public:
    // No reference added.
    virtual IValueTransform* getTransform() const = 0;
    virtual void setTransform(IValueTransform* transform) = 0;

    static constexpr FUID iid{0xACA107D0, 0xC45E49F8, 0xA7D3B51B, 0xAB303194};

protected:
    ~IValueTransformTarget() = default;
};
