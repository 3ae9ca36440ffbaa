#pragma once

#include "framework/ui/drawing/UColor.h"

#include <cstdint>

// A colour of the VST-style layer, 8 bits per channel with alpha; a colour read back from the
// toolkit is opaque.
struct CColor {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;

    uint32_t rgb() const { return uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }
    UColor toColor() const { return UColor(rgb()); }
    float opacity() const { return alpha / 255.f; }
    static CColor fromColor(const UColor& color) {
        const uint32_t value = color.getRGB();
        return {uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 255};
    }
    bool operator==(const CColor& other) const = default;
};
