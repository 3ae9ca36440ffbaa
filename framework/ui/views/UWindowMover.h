#pragma once

#include "framework/ui/drawing/UPoint.h"

class UWindow;

// Moves and resizes windows by their content and edges for the application. The base answers
// as a mover that takes nothing; the application's mover overrides what it does.
class UWindowMover {
public:
    virtual ~UWindowMover() = default;
    // Whether the point of the window's content starts a resize at an edge.
    virtual bool canResize(UWindow* window, const UPoint& where) { return false; }
    virtual bool mouseDown(UWindow* window, const UPoint& where) { return false; }
    virtual void moveTo(UWindow* window, const UPoint& where) {}
    virtual void endMove(UWindow* window) {}
};
