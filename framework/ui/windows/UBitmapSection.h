#pragma once

#include "framework/ui/drawing/UDelegatedBitmap.h"

// A rectangular window onto another bitmap: it has the rectangle's size, and drawing from or
// into it reaches the other bitmap's pixels at the rectangle's place. It holds a reference to the
// other bitmap, so it shows every later change of its pixels.
class UBitmapSection : public UDelegatedBitmap {
    CM_DECLARE_CLASS(UBitmapSection, UDelegatedBitmap)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UBitmapSection)
public:
    UBitmapSection() : UDelegatedBitmap(nullptr) {}
    UBitmapSection(UBitmap* source, const URect& section);
    UBitmapSection(const UBitmapSection& other) = default;

    const URect& getSectionRect() const { return section; }

    URect& getBounds(URect& out) override;
    int32 getWidth() override { return section.getWidth() > 0 ? section.getWidth() : 0; }
    int32 getHeight() override { return section.getHeight() > 0 ? section.getHeight() : 0; }
    bool blitFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) override;
    bool markModifiedAt(const UPoint& point) override;
    UBitmap* getSection(const URect& rect) override;
    bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) override;

private:
    // The section cut to the other bitmap: nothing outside either is read or written.
    URect visible() const;
    // The rectangle in the other bitmap's pixels, cut to the visible section.
    URect toSource(const URect& rect) const;

    URect section;
};
