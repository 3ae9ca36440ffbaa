/*
 * Shifts one file's progress by the target's position at construction, so files copied in turn
 * advance one shared value.
 */
#include "framework/files/UFileArchiveLocalHook.h"

#include <cstdint>

UFileArchiveLocalHook::UFileArchiveLocalHook(UProgressHook* target)
    : UProgressProxyHook(target), base(target ? target->getPosition() : 0) {}

void UFileArchiveLocalHook::setPosition(int32 position) {
    if (!target) return;
    // With base 300, position 50 moves the target to 350; the 64-bit sum cannot wrap before it is
    // clamped.
    int64 sum = int64(position) + base;
    target->setPosition(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32(sum));
}

int32 UFileArchiveLocalHook::getPosition() {
    return target ? target->getPosition() - base : 0;
}
