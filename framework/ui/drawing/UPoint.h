#pragma once

#include "framework/foundation/FTypes.h"

// A point in view coordinates.
struct UPoint {
    int32 x = 0;
    int32 y = 0;

    bool operator==(const UPoint& other) const = default;
};
