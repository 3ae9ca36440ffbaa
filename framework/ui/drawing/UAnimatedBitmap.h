#pragma once

#include "framework/ui/drawing/UDelegatedBitmap.h"

class UAnimation;

// A delegated bitmap that a running skin animation may draw in place of its target.
class UAnimatedBitmap : public UDelegatedBitmap {
    CM_DECLARE_CLASS(UAnimatedBitmap, UDelegatedBitmap)
    CM_DECLARE_CLONE(UAnimatedBitmap)
public:
    explicit UAnimatedBitmap(UBitmap* target) : UDelegatedBitmap(target) {}
    // Keeps the same animation.
    UAnimatedBitmap(const UAnimatedBitmap& other) = default;
    UAnimatedBitmap& operator=(const UAnimatedBitmap&) = delete;

    // The animation first; the target when it drew nothing.
    bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) override;

    // Not counted: the animation executor sets it while the animation runs.
    void setAnimation(UAnimation* value) { animation = value; }
    UAnimation* getAnimation() const { return animation; }

private:
    UAnimation* animation = nullptr;
};
