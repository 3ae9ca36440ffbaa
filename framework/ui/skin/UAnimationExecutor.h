#pragma once

#include "framework/ui/skin/UIEventCollection.h"

class UAnimatedBitmap;
class UAnimation;

// Plays an animation on a switch's animated bitmap: the bitmap draws the animation's frames while
// it runs and its own image again once the animation has ended.
class UAnimationExecutor : public UIEventHandler {
    CM_DECLARE_CLASS(UAnimationExecutor, UIEventHandler)
public:
    // Takes over the reference to the animation and holds one to the bitmap.
    UAnimationExecutor(UAnimation* animation, UAnimatedBitmap* bitmap);
    UAnimationExecutor(const UAnimationExecutor&) = delete;
    UAnimationExecutor& operator=(const UAnimationExecutor&) = delete;
    ~UAnimationExecutor() override;

    void execute() override;
    // At once the bitmap keeps the frame it shows; else the animation ends with its cycle.
    void stop(bool immediately) override;
    // The animation's end.
    void update(CmObject* sender, int32 message) override;

    UAnimation* getAnimation() const { return animation; }

private:
    UAnimation* animation;
    UAnimatedBitmap* bitmap;
};
