#pragma once

#include "framework/ui/drawing/UPoint.h"

class UDragPack;
class UView;

// What a drop target shows while a drag is over it: the drag package owns one at a time and
// tells it to appear, follow the mouse and disappear.
class IDragFeedback {
public:
    virtual ~IDragFeedback() = default;
    virtual void dragEnter(UDragPack* package, UView* target) = 0;
    virtual void dragLeave(UDragPack* package, UView* target) = 0;
    // A new point or a new copy state.
    virtual void dragMove(UDragPack* package, UView* target, const UPoint& point) = 0;
    // The target highlight at a point in the target's coordinates.
    virtual void draw(UDragPack* package, UView* target, const UPoint& point) = 0;
};
