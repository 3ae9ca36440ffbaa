#pragma once

#include "framework/ui/values/UIntValue.h"

// An integer position 0..10000 that maps to a zoom factor by the square law of UScale.
class UZoomValue : public UIntValue {
    CM_DECLARE_CLASS(UZoomValue, UIntValue)
    CM_DECLARE_CLONE(UZoomValue)
public:
    UZoomValue(double minZoom, int32 maxZoom);
    UZoomValue(const UZoomValue& other) = default;

    // zoom = min + (max - min) * t^2 with t the value's share of the integer range.
    void setValue(int32 newValue) override;
    // Clamped into the range; moves the integer value without another bound.
    void setZoom(double newZoom);
    double getZoom() const { return zoom; }
    // Nothing for min >= max; else re-applies the zoom, always telling dependents.
    void setZoomRange(double min, double max);
    double getMinZoom() const { return minZoom; }
    double getMaxZoom() const { return maxZoom; }

private:
    void applyZoom(double newZoom);

    double zoom = 1.0;
    double minZoom;
    double maxZoom;
};
