#pragma once

#include "framework/foundation/FTypesString.h"
#include "framework/ui/application/IDragFeedback.h"
#include "framework/ui/drawing/URect.h"

class GViewer;
class UDrawPort;
class UOverlayDrawing;

// What a viewer shows while a package is dragged over it: a dashed outline at the drop position,
// a text box beside the pointer and optionally the viewer's cross-hair. Draws on an overlay so
// the viewer's own pixels are never touched, and keeps the geometry the viewer's drop turns into
// the action's "Origin" and "Destination". The package that receives it owns it.
class GDragFeedback : public IDragFeedback {
public:
    enum : uint8 { kFeedbackCrossHair = 0x1 };

    GDragFeedback(GViewer* viewer, UDragPack* package);
    GDragFeedback(const GDragFeedback&) = delete;
    GDragFeedback& operator=(const GDragFeedback&) = delete;
    ~GDragFeedback() override;

    void dragEnter(UDragPack* package, UView* target) override;
    void dragLeave(UDragPack* package, UView* target) override;
    void dragMove(UDragPack* package, UView* target, const UPoint& globalMouse) override;
    void draw(UDragPack* package, UView* target, const UPoint& point) override {}

    // The outline at the current drop point; drawn on the overlay with draw.
    void getFeedbackRect(UDragPack* package, URect& rect, bool draw);
    // The drop point for a global mouse position; true when it differs from the current one.
    bool computeDropPoint(UDragPack* package, const UPoint& globalMouse, UPoint& out);
    bool getTextRect(URect& rect);
    void drawText(UDragPack* package, UView* view, bool draw);
    // A new port over the view (null: the feedback's viewer); the caller releases it.
    UDrawPort* getOverlayPort(UView* view);
    void eraseOverlay(const URect& rect, bool immediate, UView* view);
    UOverlayDrawing* getOverlay() const { return overlay; }

    GViewer* viewer;
    UPoint grabOffset;
    UPoint objectOffset;
    UPoint dropPoint;
    UPoint mousePoint;
    URect drawnRect;
    FTypes::String dropText;
    uint8 flags = 0;

private:
    // Clipped to the viewer's visible rect.
    void clipToVisible(URect& rect);
    UOverlayDrawing* overlay;
};
