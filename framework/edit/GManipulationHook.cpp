/*
 * Gives feedback while a manipulator runs: one hook drives a viewer's cross hair, the other draws
 * a small text box near the pointer. Both are called with the manipulator and a point in its view,
 * and choose what to do by the manipulator's state. The text hook remembers its last box between
 * calls, since it has to erase that before drawing the next.
 */
#include "framework/edit/GManipulationHook.h"

#include "framework/edit/GManipulator.h"
#include "framework/edit/GViewer.h"
#include "framework/object/FString.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UWindow.h"

void GCrossHairCursorManipHook::update(GManipulator* manipulator, const UPoint& where) {
    GViewer* target = manipulator ? manipulator->getView() : nullptr;
    if (!target) return;
    UPoint point(where);
    // For a nested viewer the cross hair is shown in the enclosing one. The point goes through
    // window coordinates, the system both views share.
    if (GViewer* outer = GViewer::findEnclosingViewer(target)) {
        target->localToWindow(point);
        outer->windowToLocal(point);
        target = outer;
    }
    UPoint shown;
    switch (manipulator->getState()) {
    case GManipulator::kBegun:
        target->showCrossHair(point, manipulator, false, false);
        break;
    case GManipulator::kMoving:
        // The cross hair may not be up yet during a move, and then it is shown instead of moved.
        if (target->getCrossHairPosition(shown))
            target->moveCrossHair(point, manipulator, false);
        else
            target->showCrossHair(point, manipulator, false, false);
        break;
    case GManipulator::kEnded:
        target->hideCrossHair(false);
        break;
    default:
        break;
    }
}

GStringFeedbackManipHook::GStringFeedbackManipHook(const GStringFeedbackManipHook& other)
    : GManipulationHook(other), source(other.ownsSource ? nullptr : other.source), textRect(other.textRect) {}

GStringFeedbackManipHook::~GStringFeedbackManipHook() {
    if (ownsSource) delete source;
}

void GStringFeedbackManipHook::update(GManipulator* manipulator, const UPoint& where) {
    UView* view = manipulator ? manipulator->getView() : nullptr;
    if (!view) return;
    // The box is drawn on the window where there is one, so it can reach beyond the view's edges.
    UView* surface = view->getWindow() ? static_cast<UView*>(view->getWindow()) : view;
    const int32 state = manipulator->getState();
    // Erased before the new text is fetched, so the old box also goes when there is no text any
    // more or the manipulation has ended.
    if ((state == GManipulator::kMoving || state == GManipulator::kEnded) && !textRect.isEmpty()) {
        manipulator->eraseOverlay(textRect, surface);
        textRect = URect();
    }
    if (state == GManipulator::kEnded) return;
    FString text("");
    if (!source || !source->getFeedbackText(view, where, text)) {
        textRect = URect();
        return;
    }
    UPoint p(where);
    view->localToWindow(p);
    p.x += 15;
    p.y += 2;
    UScheme* scheme = view->getScheme();
    UFont font;
    if (scheme) font = scheme->getFont(5);
    font.setMode(UFont::kTransparent);
    font.setColor(UColor(0));
    UDrawPort* port = manipulator->getOverlayPort(surface);
    if (!port) return;
    port->setFont(font);
    URect bounds;
    port->getStringBounds(text.str(), bounds);
    bounds.left -= 5;
    bounds.right += 5;
    // Example: a pointer at window point (100, 50) gives p = (115, 52); with a text 12 high p.y
    // becomes 64, and the box has its top left at (115, 64).
    p.y += bounds.getHeight();
    bounds.offsetBy(p.x - bounds.left, p.y - bounds.top);
    // Kept in the coordinates of the surface, as the next call erases exactly this area.
    textRect = bounds;
    port->setBrush(UBrush(1));
    port->setPen(UPen(0));
    port->fillRect(textRect);
    port->frameRect(textRect);
    port->drawStringInRect(text.str(), textRect, 0, 0);
    port->release();
}
