#pragma once

#include "framework/ui/drawing/UDelegatedBitmap.h"

#include <algorithm>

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
    int32 getWidth() override { return std::max(int32(0), currentSection().getWidth()); }
    int32 getHeight() override { return std::max(int32(0), currentSection().getHeight()); }
    bool blitFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) override;
    bool markModifiedAt(const UPoint& point) override;
    UBitmap* getSection(const URect& rect) override;
    bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) override;

protected:
    // The window's place in the other bitmap; a film strip moves it with its current frame.
    virtual URect currentSection() { return section; }

private:
    // The section cut to the other bitmap: nothing outside either is read or written.
    URect visible();
    // The rectangle in the other bitmap's pixels, cut to the visible section.
    URect toSource(const URect& rect);

    URect section;
};
