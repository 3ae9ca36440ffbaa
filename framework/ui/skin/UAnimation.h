#pragma once

#include "framework/object/CmObject.h"

class UPhysicalDrawDevice;
class URect;

// An animation a skin runs on an animated bitmap; while it runs, the bitmap asks it to draw
// first.
class UAnimation : public CmObject {
    CM_DECLARE_CLASS(UAnimation, CmObject)
public:
    // True when the animation drew the current frame itself.
    virtual bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect) { return false; }
};
