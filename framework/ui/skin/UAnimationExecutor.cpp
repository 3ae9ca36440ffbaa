#include "framework/ui/skin/UAnimationExecutor.h"

#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/windows/UAnimation.h"

UAnimationExecutor::UAnimationExecutor(UAnimation* animation, UAnimatedBitmap* bitmap)
    : animation(animation), bitmap(bitmap) {
    if (animation) animation->addDependent(this);
}

UAnimationExecutor::~UAnimationExecutor() {
    if (!animation) return;
    animation->removeDependent(this);
    // A bitmap drawing through an animation that goes would draw through a dangling pointer.
    animation->stopTimer();
    if (bitmap && bitmap->getAnimation() == animation) bitmap->setAnimation(nullptr);
    animation->release();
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
