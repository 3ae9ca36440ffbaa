#pragma once

#include "framework/ui/drawing/UBitmap.h"

// A bitmap that shows another one: almost every operation goes to the target, which it holds
// with a reference. Without a target it answers 0, false or null and draws nothing.
class UDelegatedBitmap : public UBitmap {
    CM_DECLARE_CLASS(UDelegatedBitmap, UBitmap)
    CM_DECLARE_CLONE(UDelegatedBitmap)
public:
    explicit UDelegatedBitmap(UBitmap* target);
    // The bitmap part as a pixel copy, and a reference of its own to the same target.
    UDelegatedBitmap(const UDelegatedBitmap& other);
    UDelegatedBitmap& operator=(const UDelegatedBitmap&) = delete;
    ~UDelegatedBitmap() override;

    void* getImage() override;
    URect& getBounds(URect& out) override;
    int32 getWidth() override;
    int32 getHeight() override;
    int32 getBitDepth() override;
    void setTransparentColor(const UColor& color) override;
    void clearTransparentColor() override;
    bool hasTransparentColor() override;
    UColor* getTransparentColor() override;
    // Nothing of its own to load.
    bool loadImage() override { return true; }
    bool blitFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) override;
    bool transferFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) override;
    UBitmap* getSection(const URect& rect) override;
    bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) override;
    bool markModifiedAt(const UPoint&) override { return false; }

    // Takes a reference to the new target before the old one is released.
    void setTarget(UBitmap* value);
    UBitmap* getTarget() const { return target; }

private:
    UBitmap* target = nullptr;
};
