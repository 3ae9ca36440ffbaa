#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/views/UView.h"

class UWindow;

// The application's one mover of windows drawn without native title bar or resize control:
// dragging the content of a client-movable window moves it, a press near an edge of a resizable
// title-less window resizes it by that edge. Windows ask it from their mouse handlers; the event
// layer disables it while the system itself moves or resizes a window.
class UWindowMover : public CmObject {
    CM_DECLARE_CLASS(UWindowMover, CmObject)
public:
    enum : uint32 { kEnabled = 0x1, kMoving = 0x2 };

    UWindowMover() = default;
    UWindowMover(const UWindowMover&) = delete;
    UWindowMover& operator=(const UWindowMover&) = delete;

    // False for a window with a native grow box of its own, one that is not both resizable and
    // title-less, or a maximized one; the point is not used.
    virtual bool canResize(UWindow* window, const UPoint& where);
    // A plain left click: an edge resize when the window allows one and the mouse is on an edge,
    // else a move of a client-movable window. Whether the click was taken.
    virtual bool mouseDown(UWindow* window, const UPoint& where);
    // A move holds the grab point: the offset from the last mouse event to the window's position.
    virtual void beginMove(UWindow* window);
    // Follows the mouse, clamped to the desktop, while a move is in progress.
    virtual void moveTo(UWindow* window, const UPoint& where);
    virtual void endMove(UWindow* window);
    // A modal resize by the edges (-1 left or top, +1 right or bottom, 0 neither) while a button
    // is held, within the size limits; a user cancel puts the starting frame back. False at once
    // without edges.
    virtual bool trackResize(UWindow* window, int32 dx, int32 dy);
    // Each answers the previous enabled state.
    virtual bool disable();
    virtual bool enable();

    // The edges of a point in the window's own coordinates: within the margin of an edge.
    void getResizeEdges(UWindow* window, const UPoint& local, int32& dx, int32& dy) const;
    bool isMoving() const { return (state & kMoving) != 0; }
    bool isEnabled() const { return (state & kEnabled) != 0; }

private:
    UPoint moveOffset;
    uint32 state = kEnabled;
};

// A small view that starts the mover's resize from a fixed pair of edges; skins put it in a
// window's corner with (+1, +1).
class USizeHandle : public UView {
    CM_DECLARE_CLASS(USizeHandle, UView)
public:
    USizeHandle(const URect& frame, int32 dx, int32 dy);
    // Taken in every case; resizes only when the application has a mover.
    bool mouseDown(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;

private:
    int32 horizontal;
    int32 vertical;
};
