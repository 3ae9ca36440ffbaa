#pragma once

#include "framework/ui/drawing/UColor.h"

class UBitmap;

// How an area is filled: colour, mode (2: no fill), pattern number, optional pattern bitmap,
// opacity and antialiasing. A value copied into devices and owners; holds one reference to its
// pattern bitmap.
class UBrush : public CmObject {
    CM_DECLARE_CLASS(UBrush, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UBrush)
public:
    enum : int16 { kFill = 0, kNoFill = 2 };

    int16 mode = kFill;
    int16 pattern = 1;
    UColor color{1};
    UBitmap* patternBitmap = nullptr;
    float alpha = 1.f;
    bool antialias = false;

    UBrush() = default;
    explicit UBrush(int standardIndex) : color(standardIndex) {}
    explicit UBrush(const UColor& fillColor) : color(fillColor) {}
    // Black, with the bitmap as its pattern.
    explicit UBrush(UBitmap* bitmap);
    // Copies all six fields, as assignment does.
    UBrush(const UBrush& other);
    UBrush& operator=(const UBrush& other);
    ~UBrush() override;

    UColor& getColor() { return color; }
    const UColor& getColor() const { return color; }
    // Takes a reference to the new bitmap (null allowed) before releasing the old one.
    void setPatternBitmap(UBitmap* bitmap);
    UBitmap* getPatternBitmap() const { return patternBitmap; }

    // Pattern and pattern bitmap do not count.
    bool operator==(const UBrush& other) const {
        return color == other.color && mode == other.mode && alpha == other.alpha && antialias == other.antialias;
    }
    bool operator!=(const UBrush& other) const { return !(*this == other); }

    // Colour, mode, pattern, alpha and, from version 2 on, the antialias switch.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
};
