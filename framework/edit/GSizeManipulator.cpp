/*
 * Tracks the moving edges of a rectangle with rubber bands and reports the outcome to the viewer
 * as a "Size" action. Each tracking step reads the mouse, scrolls if needed, snaps and limits the
 * point, and then moves the bands. newRect carries the result from track to finish, which compares
 * it with oldRect and sends nothing if they are equal. The limits, offset and additional objects
 * have to be set before track or finish uses them.
 */
#include "framework/edit/GSizeManipulator.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GEditModifiers.h"
#include "framework/edit/GManipulationHook.h"
#include "framework/edit/GSelection.h"
#include "framework/edit/GViewer.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/views/URubberBand.h"

#include <algorithm>
#include <vector>

GSizeManipulator::GSizeManipulator(GViewer* view, const UPoint& press, int32 sizeFlags, const URect& objectRect,
                                   const URect& limitRect, CmObject* object)
    : GManipulator(view, press), sizeFlags(sizeFlags), anchor(press), oldRect(objectRect), limitRect(limitRect),
      commonLimitRect(limitRect), object(object) {
    if (GViewer::isCrossHairEnabled()) addHook(new GCrossHairCursorManipHook);
}

namespace {
int32 sizeModifier(const char* action) {
    GEditModifiers* set = GEditModifierPool::getModifierPool().find(GSizeManipulator::kModifierGroup);
    // -1 stands for a missing modifier set; both callers treat it, like 0, as no combination.
    return set ? set->getModifiers(action) : -1;
}
} // namespace

bool GSizeManipulator::isSnapping() {
    if (sizeFlags & kSizeNoSnap) return false;
    const int32 combination = sizeModifier("Disable Snapping");
    if (combination <= 0) return true;
    // The match is exact: with a combination of 3, holding only 1 leaves snapping on, and so does
    // holding 7.
    return combination != currentModifiers();
}

bool GSizeManipulator::isCommonPosition() {
    const int32 combination = sizeModifier("Common Position");
    return combination > 0 && combination == currentModifiers();
}

int32 GSizeManipulator::getDeltaX() {
    URect now;
    getNewRect(now);
    // Left is tested before right, as in track, so the result belongs to the edge that moved. A
    // right edge going from 200 to 240 gives 40.
    if (sizeFlags & kSizeLeft) return now.left - oldRect.left;
    if (sizeFlags & kSizeRight) return now.right - oldRect.right;
    return 0;
}

int32 GSizeManipulator::getDeltaY() {
    URect now;
    getNewRect(now);
    if (sizeFlags & kSizeTop) return now.top - oldRect.top;
    if (sizeFlags & kSizeBottom) return now.bottom - oldRect.bottom;
    return 0;
}

void GSizeManipulator::Bands::clear() {
    for (URubberBand* band : bands)
        band->release();
    bands.clear();
    distances.clear();
}

bool GSizeManipulator::getBandRect(int32 index, URect& out) const {
    if (index < 0 || index >= countBands()) return false;
    bands.bands[size_t(index)]->getRect(out);
    return true;
}

bool GSizeManipulator::track() {
    if (!view) return false;
    // At most one edge moves per axis: left wins over right and top over bottom, even if the flags
    // name both.
    const bool left = (sizeFlags & kSizeLeft) != 0;
    const bool right = !left && (sizeFlags & kSizeRight);
    const bool top = (sizeFlags & kSizeTop) != 0;
    const bool bottom = !top && (sizeFlags & kSizeBottom);
    const int32 style = (left    ? URubberBand::kLeft
                         : right ? URubberBand::kRight
                                 : 0) |
                        (top      ? URubberBand::kTop
                         : bottom ? URubberBand::kBottom
                                  : 0);
    const bool horizontal = left || right;
    const bool vertical = top || bottom;
    // The same offset is added to every mouse point below, so anchor and mouse stay in one frame
    // of reference. This changes the member, so a second track would shift it again.
    anchor.x += offset.x;
    anchor.y += offset.y;

    bands.clear();
    auto addBand = [&](const URect& rect, int32 distance) {
        bands.bands.push_back(new URubberBand(view, rect, anchor, style));
        bands.distances.push_back(distance);
    };
    if (!(sizeFlags & kSizeSelection)) {
        addBand(oldRect, 0);
    } else if (GSelection* selected = view->getSelection()) {
        // The object's band must come first: newRect starts from the front band, and the other
        // distances are measured from this object's edge. The loop below skips the object so that
        // it gets no second band.
        if (object) addBand(oldRect, 0);
        CmIterator* it = selected->newIterator();
        while (CmObject* each = it->next()) {
            URect rect;
            if (each == object || !view->getObjectRect(each, rect)) continue;
            // With the object's right edge at 200 and this one's at 260 the distance is 60, so
            // moving the first edge to 230 takes this one to 290.
            addBand(rect, left ? rect.left - oldRect.left : right ? rect.right - oldRect.right : 0);
        }
        delete it;
    }
    // newRect needs a complete start value because the steps below write only the moving edges.
    if (!bands.bands.empty()) bands.bands.front()->getRect(newRect);

    URect visible;
    view->getVisibleRect(visible);
    for (URubberBand* each : bands.bands)
        each->draw();
    UPoint last(startPoint.x + offset.x, startPoint.y + offset.y);
    setState(last, kBegun, true);
    bool wasCommon = false;
    bool scrolling = true;
    bool cancelled = false;
    UController* controller = UController::getController();
    while (trackingStep()) {
        UPoint point;
        view->getMousePosition(point);
        point.x += offset.x;
        point.y += offset.y;
        const bool common = isCommonPosition();
        // Pressing or releasing the combination must move the bands even while the mouse rests, so
        // it overrides the test for an unchanged point.
        const bool switched = common != wasCommon;
        wasCommon = common;
        if ((sizeFlags & kSizeCancel) && controller && controller->userCancelled()) {
            cancelled = true;
            break;
        }
        // The idle axis is pinned to the press, so mouse movement along it does not count as a
        // change.
        if (horizontal && !vertical) point.y = startPoint.y;
        if (vertical && !horizontal) point.x = startPoint.x;
        if (scrolling) {
            // Scrolling starts 10 units before the edge: with the visible area ending at 400, a
            // point at 395 gives a box up to 405 and triggers it. Feedback and bands are taken
            // down first, because the contents move beneath them.
            URect box(point.x - 10, point.y - 10, point.x + 10, point.y + 10);
            URect inside(box);
            inside.intersect(visible);
            if (inside != box) {
                showStringFeedback(false, point);
                for (URubberBand* each : bands.bands)
                    each->hide();
                if (view->scrollIntoView(box))
                    view->getVisibleRect(visible);
                else
                    scrolling = false;
                for (URubberBand* each : bands.bands)
                    each->draw();
                showStringFeedback(true, point);
            }
        }
        auto takeEdges = [&] {
            if (left) newRect.left = point.x;
            if (right) newRect.right = point.x;
            if (top) newRect.top = point.y;
            if (bottom) newRect.bottom = point.y;
        };
        // Without kSizeSnappedResult newRect takes the raw mouse position, while the bands still
        // follow the snapped and limited point. With the flag the edges are taken after both
        // adjustments instead.
        if (!(sizeFlags & kSizeSnappedResult)) takeEdges();
        if (isSnapping()) {
            UPoint adjusted(point);
            view->adjustPoint(adjusted, this);
            point.x = adjusted.x;
            if (vertical) point.y = adjusted.y;
        }
        const URect& limit = common ? commonLimitRect : limitRect;
        // With a limit from 0 to 500, an x of 530 becomes 500.
        point.x = std::max(limit.left, std::min(point.x, limit.right));
        if (sizeFlags & kSizeSnappedResult) takeEdges();
        if (point == last && !switched) continue;
        for (URubberBand* each : bands.bands)
            each->hide();
        setState(point, kMoving, true);
        for (size_t i = 0; i < bands.bands.size(); ++i) {
            UPoint target(point);
            // In common position the bands share one x; otherwise each keeps its distance. The
            // first band has none to add.
            if (i > 0 && !common) target.x += bands.distances[i];
            bands.bands[i]->trackTo(target);
        }
        last = point;
        scrolling = true;
    }
    for (URubberBand* each : bands.bands)
        each->hide();
    // Reports the last point the bands were moved to, since a cancelled step has already read a
    // newer one.
    setState(last, kEnded, true);
    bands.clear();
    return !cancelled;
}

bool GSizeManipulator::finish() {
    if (interpreter && interpreter->interpret(this)) return true;
    auto* now = new URect;
    auto* before = new URect;
    getNewRect(*now);
    getOldRect(*before);
    // An unchanged rectangle counts as finished: the two copies are released and no action is
    // sent.
    if (*now == *before || !view) {
        now->release();
        before->release();
        return true;
    }
    auto* action = new GAction("Edit", "Size");
    // On success the action owns the rectangle; if it refuses, the reference is still held here
    // and must be released.
    if (!action->setObject("NewSize", now, true)) now->release();
    if (!action->setObject("OldSize", before, true)) before->release();
    if (sizeFlags & kSizeAlternative) action->setInt("Alternative", 1);
    // The modifiers are read again now, so the action describes the keys held at the end of the
    // gesture, not those of the last step.
    if (!isSnapping()) action->setInt("No Snapping", 1);
    const bool common = isCommonPosition();
    if (common) action->setInt("Common Position", 1);
    if (object) action->setObject("Object", object, false);
    if (additionalObjects.getCount() > 0) action->setObject("Additional Objects", &additionalObjects, false);
    if (sizeFlags & kSizeSelection) action->setInt("SizeSelection", 1);
    const URect& limit = common ? commonLimitRect : limitRect;
    // An empty limit is left out of the action altogether.
    if (!limit.isEmpty()) {
        auto* maxSize = new URect(limit);
        if (!action->setObject("MaxSize", maxSize, true)) maxSize->release();
    }
    FMessage interpret("Interpret");
    interpret.setObject(GAction::kActionArgument, action, 0);
    view->notify(&interpret);
    // Every borrowed attribute goes: a receiver that keeps the action must not keep them.
    action->removeAttribute("Object");
    action->removeAttribute("Additional Objects");
    action->release();
    return true;
}
