#pragma once

#include "framework/edit/GManipulator.h"

class CmObject;

// Drags edges of an object's rectangle (and, on request, of every selected object's) with
// rubber bands; a gesture that changed the rectangle ends in an "Edit" / "Size" action sent to
// the viewer.
class GSizeManipulator : public GManipulator {
    CM_DECLARE_CLASS(GSizeManipulator, GManipulator)
    CM_DECLARE_CLONE(GSizeManipulator)
public:
    enum : int32 {
        kSizeLeft = 0x1,
        kSizeTop = 0x2,
        kSizeRight = 0x4,
        kSizeBottom = 0x8,
        kSizeSelection = 0x10,
        kSizeAlternative = 0x20,
        kSizeNoSnap = 0x40,
        kSizeSnappedResult = 0x80,
        kSizeCancel = 0x100
    };
    static constexpr const char* kModifierGroup = "Size Objects";

    GSizeManipulator(GViewer* view, const UPoint& press, int32 sizeFlags, const URect& objectRect,
                     const URect& limitRect, CmObject* object);
    GSizeManipulator(const GSizeManipulator& other) = default;

    bool track() override;
    bool finish() override;
    bool isSnapping() override;
    virtual void getNewRect(URect& out) { out = newRect; }
    virtual void getOldRect(URect& out) { out = oldRect; }

    void addObject(CmObject* extra) { additionalObjects.add(extra); }
    void setCommonLimit(const URect& rect) { commonLimitRect = rect; }
    // The "Common Position" combination of the "Size Objects" set is held.
    bool isCommonPosition();
    int32 getDeltaX();
    int32 getDeltaY();

    int32 sizeFlags = 0;
    UPoint offset;
    UPoint anchor;
    URect oldRect;
    URect newRect;
    URect limitRect;
    URect commonLimitRect;
    CmObject* object = nullptr;
    CmArray additionalObjects{0, 10};
};
