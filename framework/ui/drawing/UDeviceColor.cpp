/*
 * Holds a reference to its colour space, if there is one, for its whole life, and keeps an atomic
 * count of live objects.
 */
#include "framework/ui/drawing/UDeviceColor.h"

#include "framework/ui/drawing/UColorSpace.h"

std::atomic<int32> UDeviceColor::liveCount{0};

UDeviceColor::UDeviceColor(UColorSpace* colorSpace, const float (&rgba)[4])
    : space(colorSpace), components{rgba[0], rgba[1], rgba[2], rgba[3]} {
    if (space) space->incRef();
    liveCount.fetch_add(1, std::memory_order_relaxed);
}

UDeviceColor::~UDeviceColor() {
    liveCount.fetch_sub(1, std::memory_order_relaxed);
    if (space) space->decRef();
}
