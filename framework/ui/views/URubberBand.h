#pragma once

#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/views/UScrollView.h"

class CmLinkedList;
class UDrawPort;
class UTransparentWindow;
class UView;
class UWindow;

// The record of the overlay that the rubber bands over one window share.
class TransWindowConnection : public CmObject {
    CM_DECLARE_CLASS(TransWindowConnection, CmObject)
    CM_DECLARE_CLONE(TransWindowConnection)
public:
    TransWindowConnection(UWindow* w, UTransparentWindow* o) : window(w), overlay(o) {}
    TransWindowConnection(const TransWindowConnection& other) = default;

    UWindow* window = nullptr;
    UTransparentWindow* overlay = nullptr;
};

// The feedback shape that follows the mouse while a selection is dragged out, objects are moved
// or resized or a line is drawn: a translucent outlined rectangle, or a line, drawn on the overlay
// of its view's window and never into the view itself. Bands over one window share one overlay.
class URubberBand : public CmObject {
    CM_DECLARE_CLASS(URubberBand, CmObject)
public:
    enum : uint16 {
        kLine = 0x1,
        kMove = 0x2,
        kLeft = 0x4,
        kRight = 0x8,
        kTop = 0x10,
        kBottom = 0x20,
        kSwapEdges = 0x8000
    };

    // A band whose view lies in no window has no overlay and draws nothing.
    URubberBand(UView* view, const URect& rect, const UPoint& anchor, int32 style);
    URubberBand(const URubberBand&) = delete;
    URubberBand& operator=(const URubberBand&) = delete;
    ~URubberBand() override;

    // Message 1 (a scroll value changed) clears the whole overlay at the next drawing.
    void update(CmObject* sender, int32 message) override;

    virtual void setLimits(const URect& limits);
    virtual void setRect(const URect& rect, const UPoint& anchor, bool redraw);
    virtual void trackTo(const UPoint& point);
    virtual void draw();
    virtual void hide();
    virtual void getRect(URect& out) const { out = rect; }

    void drawOnOverlay(UDrawPort& viewPort, URect r);

    uint16 getStyle() const { return style; }
    bool isShown() const { return shown; }
    bool needsClearing() const { return needsClear; }
    UTransparentWindow* getOverlay() const { return overlay; }
    UPoint anchorOffset;

    // The overlays shared by the bands, one record per window.
    static CmLinkedList& getOverlayList();

private:
    UView* view = nullptr;
    URect rect;
    URect limits{-2147483647, -2147483647, 2147483647, 2147483647};
    UPoint lastPoint;
    uint16 style = 0;
    UTransparentWindow* overlay = nullptr;
    bool needsClear = true;
    bool shown = false;
    // The scroll values of the view's scroll view: a scroll clears the whole overlay.
    UScrollValueWatch scrolling;
};
