#include "framework/edit/GDirectManipulator.h"

#include "framework/edit/GViewer.h"
#include "framework/ui/menus/UKeyCode.h"

#include <cstdlib>

namespace {
enum class Axis { None, X, Y };

// The axis of the larger displacement from the start is kept; equal ones keep y moving.
Axis dominantAxis(const UPoint& point, const UPoint& start) {
    return std::abs(point.x - start.x) > std::abs(point.y - start.y) ? Axis::X : Axis::Y;
}

void lockTo(Axis axis, UPoint& point, const UPoint& start) {
    if (axis == Axis::X) point.y = start.y;
    if (axis == Axis::Y) point.x = start.x;
}
} // namespace

bool GDirectManipulator::track() {
    if (!view) return false;
    const bool lockFlag = (directFlags & kDirectAxisLock) != 0;
    const bool commandAtStart = lockFlag && (currentModifiers() & UKeyCode::kCommand);
    URect visible;
    view->getVisibleRect(visible);
    UPoint last(startPoint.x + offset.x, startPoint.y + offset.y);
    if (directFlags & kDirectAdjust) view->adjustPoint(last, this);
    setState(last, kBegun, false);
    view->manipulatorTracked(this, last);
    Axis kept = Axis::None;
    bool scrolling = true;
    while (trackingStep()) {
        UPoint point;
        view->getMousePosition(point);
        point.x += offset.x;
        point.y += offset.y;
        if (directFlags & kDirectAdjust) view->adjustPoint(point, this);
        if (lockFlag) {
            const bool command = (currentModifiers() & UKeyCode::kCommand) != 0;
            if (commandAtStart) {
                lockTo(dominantAxis(point, startPoint), point, startPoint);
            } else if (!command) {
                kept = Axis::None;
            } else {
                if (kept == Axis::None) kept = dominantAxis(point, startPoint);
                lockTo(kept, point, startPoint);
            }
        }
        if ((directFlags & kDirectAutoScroll) && scrolling && !visible.pointInside(point)) {
            showStringFeedback(false, point);
            if (view->scrollPointIntoView(point))
                view->getVisibleRect(visible);
            else
                scrolling = false;
            showStringFeedback(true, point);
        }
        if (!(directFlags & kDirectFreeX)) point.x = std::max(visible.left, std::min(point.x, visible.right));
        if (!(directFlags & kDirectFreeY)) point.y = std::max(visible.top, std::min(point.y, visible.bottom));
        if (point == last) continue;
        setState(point, kMoving, false);
        view->manipulatorTracked(this, point);
        last = point;
        scrolling = true;
    }
    setState(last, kEnded, false);
    view->manipulatorTracked(this, last);
    return true;
}
