#pragma once

#include "framework/edit/GManipulator.h"

// Draws a line from the press to the release with a rubber band; a line that is not a single
// point ends in an "Edit" / "LineManipulation" action sent to the viewer.
class GLineManipulator : public GManipulator {
    CM_DECLARE_CLASS(GLineManipulator, GManipulator)
    CM_DECLARE_CLONE(GLineManipulator)
public:
    GLineManipulator(GViewer* view, const UPoint& press) : GManipulator(view, press), endPoint(press) {}
    GLineManipulator(const GLineManipulator& other) = default;

    bool track() override;
    bool finish() override;
    // True keeps the end at the press's x.
    virtual bool isVerticalOnly() { return false; }

    // The end with the smaller x (the start when equal), and the other one.
    const UPoint& getLeftPoint() const { return startPoint.x <= endPoint.x ? startPoint : endPoint; }
    const UPoint& getRightPoint() const { return startPoint.x <= endPoint.x ? endPoint : startPoint; }

    UPoint endPoint;
    UPoint offset;
    // When not empty in one direction, the end may not leave it.
    URect limitRect;
};
