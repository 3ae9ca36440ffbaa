/*
 * Runs a line drag in a view and turns the finished line into an action. track keeps control from
 * the first state to the last, drawing a rubber band while it follows the mouse. finish offers the
 * result to the interpreter first and otherwise sends the view an "Interpret" message that carries
 * both end points.
 */
#include "framework/edit/GLineManipulator.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GViewer.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/views/URubberBand.h"

#include <algorithm>

namespace {
void clampInto(UPoint& point, const URect& rect) {
    point.x = std::max(rect.left, std::min(point.x, rect.right));
    point.y = std::max(rect.top, std::min(point.y, rect.bottom));
}
} // namespace

bool GLineManipulator::track() {
    if (!view) return false;
    URect visible;
    view->getVisibleRect(visible);
    setState(startPoint, kBegun, true);
    auto* band = new URubberBand(view, URect(endPoint.x, endPoint.y, endPoint.x + 2, endPoint.y + 2), UPoint(0, 0),
                                 URubberBand::kLine);
    band->draw();
    do {
        view->getMousePosition(endPoint);
        endPoint.x += offset.x;
        endPoint.y += offset.y;
        if (isVerticalOnly()) endPoint.x = startPoint.x;
        if (!visible.pointInside(endPoint)) {
            band->hide();
            // Scrolling changes which part is visible; clamping against the old rectangle would
            // pull the end point back to the former edge.
            if (view->scrollPointIntoView(endPoint)) view->getVisibleRect(visible);
            band->trackTo(endPoint);
        }
        clampInto(endPoint, visible);
        // Applied last so that the limit wins over the visible part; a rectangle with neither
        // width nor height sets no limit.
        if (limitRect.getWidth() > 0 || limitRect.getHeight() > 0) clampInto(endPoint, limitRect);
        band->trackTo(endPoint);
        setState(endPoint, kMoving, true);
    } while (trackingStep());
    band->hide();
    band->release();
    setState(endPoint, kEnded, true);
    return true;
}

bool GLineManipulator::finish() {
    if (interpreter && interpreter->interpret(this)) return true;
    // A line without length, or no view to tell, sends nothing and still counts as finished.
    if (getLeftPoint() == getRightPoint() || !view) return true;
    auto* start = new UPoint(getLeftPoint());
    auto* end = new UPoint(getRightPoint());
    auto* action = new GAction("Edit", "LineManipulation");
    action->setObject("Start", start, false);
    action->setObject("End", end, false);
    FMessage interpret("Interpret");
    interpret.setObject(GAction::kActionArgument, action, 0);
    view->notify(&interpret);
    // The points leave the action before their references are released, so whoever still holds the
    // action finds no stale points in it.
    action->removeAttribute("End");
    action->removeAttribute("Start");
    action->release();
    start->release();
    end->release();
    return true;
}
