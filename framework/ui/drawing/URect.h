#pragma once

#include "framework/foundation/FTypes.h"

// A rectangle in view coordinates: left and top inside, right and bottom just outside.
struct URect {
    int32 left = 0;
    int32 top = 0;
    int32 right = 0;
    int32 bottom = 0;

    URect() = default;
    URect(int32 left, int32 top, int32 right, int32 bottom) : left(left), top(top), right(right), bottom(bottom) {}

    int32 getWidth() const { return right - left; }
    int32 getHeight() const { return bottom - top; }
    bool operator==(const URect& other) const = default;
};
