#pragma once

#include "framework/object/CmObject.h"

#include <atomic>

class UColorSpace;

// A colour as a device takes it: four components in 0..1 in a colour space. Reference counted,
// and counted while alive so that owners that cache one can be checked for leaks.
class UDeviceColor : public CmObject {
    CM_DECLARE_CLASS(UDeviceColor, CmObject)
public:
    UDeviceColor(UColorSpace* space, const float (&rgba)[4]);
    UDeviceColor(const UDeviceColor&) = delete;
    UDeviceColor& operator=(const UDeviceColor&) = delete;
    ~UDeviceColor() override;

    UColorSpace* getColorSpace() const { return space; }
    float getComponent(int index) const { return index >= 0 && index < 4 ? components[index] : 0.f; }

    static int32 getLiveCount() { return liveCount.load(std::memory_order_relaxed); }

private:
    static std::atomic<int32> liveCount;

    UColorSpace* space;
    float components[4];
};
