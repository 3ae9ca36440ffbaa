#include "framework/ui/skin/UAnimationExecutor.h"

#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/windows/UAnimation.h"

UAnimationExecutor::UAnimationExecutor(UAnimation* animation, UAnimatedBitmap* bitmap)
    : animation(animation), bitmap(bitmap) {
    if (animation) animation->addDependent(this);
    // Counted: the executor may outlive the view's own reference (the view's entry goes in the
    // view's base destructor), and must take its animation off the bitmap when it goes.
    if (bitmap) bitmap->addRef();
}

UAnimationExecutor::~UAnimationExecutor() {
    if (animation) {
        animation->removeDependent(this);
        animation->stopTimer();
        // A bitmap drawing through an animation that goes would draw through a dangling pointer.
        if (bitmap && bitmap->getAnimation() == animation) bitmap->setAnimation(nullptr);
        animation->release();
    }
    releaseObject(bitmap);
}

void UAnimationExecutor::execute() {
    if (!animation) return;
    animation->start();
    if (bitmap) bitmap->setAnimation(animation);
}

void UAnimationExecutor::stop(bool immediately) {
    if (!animation) return;
    if (immediately)
        animation->stopTimer();
    else
        animation->requestStop();
}

void UAnimationExecutor::update(CmObject* sender, int32 message) {
    if (!animation || sender != animation) return;
    if (bitmap) bitmap->setAnimation(nullptr);
    animation->refresh(false);
    finished();
}
