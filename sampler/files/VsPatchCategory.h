#pragma once

#include "framework/foundation/FTypes.h"

// A program's category pair: main and sub category codes; -1 stands for all.
struct VsPatchCategory {
    int16 main = 0;
    int16 sub = 0;

    bool operator==(const VsPatchCategory& other) const { return main == other.main && sub == other.sub; }
    bool operator!=(const VsPatchCategory& other) const { return !(*this == other); }
};
