#pragma once

#include "framework/object/FString.h"
#include "framework/ui/application/IDragFeedback.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/URect.h"

// The base feedback: keeps the area it has drawn so it can repaint it away, and draws a label
// of one or more lines above and to the right of the mouse. Subclasses draw the highlight in
// draw, set the label and add what they draw to the area.
class UStandardDragFeedback : public IDragFeedback {
public:
    // Font 2, brush 30 and pen 31 of the window scheme.
    UStandardDragFeedback();

    // The highlight at the mouse; the label only from the first move on.
    void dragEnter(UDragPack* package, UView* target) override;
    // Repaints the highlighted area away and empties it.
    void dragLeave(UDragPack* package, UView* target) override;
    // The point is not used: the mouse is read again.
    void dragMove(UDragPack* package, UView* target, const UPoint& point) override;
    void draw(UDragPack* package, UView* target, const UPoint& point) override {}
    // Each line's box filled, framed and written; nothing for an empty label.
    virtual void drawLabel(const UPoint& point, UView* target);

    void setLabel(const char* text) { label = text ? text : ""; }
    const FString& getLabel() const { return label; }
    const URect& getHighlightedArea() const { return area; }
    void addToArea(const URect& rect);

protected:
    FString label;
    UFont font;
    UBrush brush;
    UPen pen;
    UPoint labelOffset{2, -2};
    URect area;
};
