#pragma once

#include "framework/foundation/FTypes.h"

// An RGB colour with 16-bit components; packed colours keep the high byte of each component.
struct UColor {
    uint16 red = 0;
    uint16 green = 0;
    uint16 blue = 0;

    UColor() = default;
    // Each 8-bit part of 0xRRGGBB becomes the high byte of its component.
    explicit UColor(uint32 rgb)
        : red(uint16(((rgb >> 16) & 0xFF) << 8)), green(uint16(((rgb >> 8) & 0xFF) << 8)),
          blue(uint16((rgb & 0xFF) << 8)) {}

    // 0xRRGGBB from the high bytes of the components.
    uint32 getRGB() const { return (uint32(red >> 8) << 16) | (uint32(green >> 8) << 8) | uint32(blue >> 8); }

    bool operator==(const UColor& other) const = default;
};
