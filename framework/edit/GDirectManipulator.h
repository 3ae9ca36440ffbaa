#pragma once

#include "framework/edit/GManipulator.h"

// Free dragging of a point: reports every new position to the viewer, optionally snapped,
// clamped to the visible rectangle, auto-scrolled and locked to one axis by the Command key.
class GDirectManipulator : public GManipulator {
    CM_DECLARE_CLASS(GDirectManipulator, GManipulator)
    CM_DECLARE_CLONE(GDirectManipulator)
public:
    enum : int32 {
        kDirectAutoScroll = 0x1,
        kDirectFreeY = 0x2,
        kDirectFreeX = 0x4,
        kDirectAdjust = 0x8,
        kDirectAxisLock = 0x10
    };

    GDirectManipulator(GViewer* view, const UPoint& start, int32 directFlags, int32 mode)
        : GManipulator(view, start), mode(mode), directFlags(directFlags) {}
    GDirectManipulator(const GDirectManipulator& other) = default;

    bool track() override;

    // For the viewer's use; not read here.
    int32 mode = 0;
    int32 directFlags = 0;
    UPoint offset;
};
