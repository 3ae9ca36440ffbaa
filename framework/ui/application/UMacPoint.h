#pragma once

#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"
#include "platform/PlatInput.h"

#include <cmath>
#include <cstdint>

// A floating-point coordinate truncated towards zero and kept within 32 bits; not-a-number is 0.
inline int32 truncateCoordinate(float value) {
    if (!std::isfinite(value)) return value > 0 ? INT32_MAX : value < 0 ? INT32_MIN : 0;
    const double whole = std::trunc(double(value));
    return whole >= 2147483647.0 ? INT32_MAX : whole <= -2147483648.0 ? INT32_MIN : int32(whole);
}

// A point taken from a 16-bit screen point.
class UMacPoint : public UPoint {
    CM_DECLARE_CLASS(UMacPoint, UPoint)
    CM_DECLARE_CLONE(UMacPoint)
public:
    UMacPoint() = default;
    explicit UMacPoint(const plat::QDPoint& p) : UPoint(p.h, p.v) {}
    // Floating-point coordinates are truncated towards zero.
    explicit UMacPoint(const plat::PointF& p) : UPoint(truncateCoordinate(p.x), truncateCoordinate(p.y)) {}
};

// A rectangle taken from a 16-bit screen rectangle.
class UMacRect : public URect {
    CM_DECLARE_CLASS(UMacRect, URect)
    CM_DECLARE_CLONE(UMacRect)
public:
    UMacRect() = default;
    explicit UMacRect(const plat::QDRect& r) : URect(r.left, r.top, r.right, r.bottom) {}
};
