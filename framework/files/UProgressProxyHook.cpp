/*
 * Forwards each progress call to the target or, without one, to the base class's own
 * implementation. The choice is made anew on each call, and no results are cached here. State such
 * as position, range and cancel flag therefore lives in just one of the two places.
 */
#include "framework/files/UProgressProxyHook.h"

bool UProgressProxyHook::isActive() {
    // The qualified base call bypasses virtual dispatch; an unqualified one would come back here
    // and recurse without end.
    return target ? target->isActive() : UProgressHook::isActive();
}

bool UProgressProxyHook::isCancelRequested() {
    return target ? target->isCancelRequested() : UProgressHook::isCancelRequested();
}

void UProgressProxyHook::beginProgress() {
    if (target)
        target->beginProgress();
    else
        UProgressHook::beginProgress();
}

void UProgressProxyHook::endProgress() {
    if (target)
        target->endProgress();
    else
        UProgressHook::endProgress();
}

void UProgressProxyHook::setText(const char* text) {
    if (target)
        target->setText(text);
    else
        UProgressHook::setText(text);
}

void UProgressProxyHook::setCancelFlag(bool* flag) {
    // The flag pointer goes to the same object that getCancelFlag asks, so the two agree as long
    // as the target stays the same.
    if (target)
        target->setCancelFlag(flag);
    else
        UProgressHook::setCancelFlag(flag);
}

bool* UProgressProxyHook::getCancelFlag() {
    return target ? target->getCancelFlag() : UProgressHook::getCancelFlag();
}

void UProgressProxyHook::setMinimum(int32 minimum) {
    if (target)
        target->setMinimum(minimum);
    else
        UProgressHook::setMinimum(minimum);
}

void UProgressProxyHook::setMaximum(int32 maximum) {
    if (target)
        target->setMaximum(maximum);
    else
        UProgressHook::setMaximum(maximum);
}

void UProgressProxyHook::setPosition(int32 position) {
    if (target)
        target->setPosition(position);
    else
        UProgressHook::setPosition(position);
}

int32 UProgressProxyHook::getPosition() {
    return target ? target->getPosition() : UProgressHook::getPosition();
}

void UProgressProxyHook::advance(int32 step) {
    // Goes straight to the target's advance, not through this object's setPosition. A subclass
    // that changes setPosition, such as one adding an offset, does not see these steps.
    if (target)
        target->advance(step);
    else
        UProgressHook::advance(step);
}

void UProgressProxyHook::setCancelled(bool state) {
    if (target)
        target->setCancelled(state);
    else
        UProgressHook::setCancelled(state);
}

bool UProgressProxyHook::isCancelled() {
    return target ? target->isCancelled() : UProgressHook::isCancelled();
}

int32 UProgressProxyHook::getScale() {
    return target ? target->getScale() : UProgressHook::getScale();
}
