#pragma once

#include "framework/ui/drawing/UColor.h"

// How lines, frames and outlines are stroked. A value copied into devices; mode 2 strokes nothing,
// a pattern other than 0 draws single lines dotted.
class UPen : public CmObject {
    CM_DECLARE_CLASS(UPen, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UPen)
public:
    enum : int16 { kNormal = 0, kNoStroke = 2 };

    int16 mode = kNormal;
    int16 pattern = 0;
    int32 width = 1;
    UColor color{0};
    float alpha = 1.f;
    bool antialias = false;

    UPen() = default;
    explicit UPen(int standardIndex) : color(standardIndex) {}
    explicit UPen(const UColor& strokeColor) : color(strokeColor) {}
    UPen(const UPen& other)
        : CmObject(other), mode(other.mode), pattern(other.pattern), width(other.width), color(other.color),
          alpha(other.alpha), antialias(other.antialias) {}
    UPen& operator=(const UPen& other) {
        mode = other.mode;
        pattern = other.pattern;
        width = other.width;
        color = other.color;
        alpha = other.alpha;
        antialias = other.antialias;
        return *this;
    }

    bool operator==(const UPen& other) const {
        return mode == other.mode && pattern == other.pattern && width == other.width && color == other.color &&
               alpha == other.alpha && antialias == other.antialias;
    }
    bool operator!=(const UPen& other) const { return !(*this == other); }

    // Colour, mode, pattern, width, alpha, antialias; a short read leaves 0 in what it missed.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
};
