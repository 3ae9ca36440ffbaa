#pragma once

#include "framework/edit/GManipulator.h"

#include <vector>

class CmObject;
class URubberBand;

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
    // The bands while the gesture runs: the object's first, then the other selected objects'.
    int32 countBands() const { return int32(bands.bands.size()); }
    bool getBandRect(int32 index, URect& out) const;

    int32 sizeFlags = 0;
    UPoint offset;
    UPoint anchor;
    URect oldRect;
    URect newRect;
    URect limitRect;
    URect commonLimitRect;
    CmObject* object = nullptr;
    CmArray additionalObjects{0, 10};

private:
    // Owned for one gesture; a copy of the manipulator gets none.
    struct Bands {
        Bands() = default;
        Bands(const Bands&) {}
        Bands& operator=(const Bands&) { return *this; }
        ~Bands() { clear(); }
        void clear();
        std::vector<URubberBand*> bands;
        // Each band's horizontal distance from the first band's moving edge.
        std::vector<int32> distances;
    };
    Bands bands;
};
