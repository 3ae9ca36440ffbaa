/*
 * Runs a rubber-band selection in two phases. The track loop stretches a band from the press to
 * the mouse until the gesture ends or is cancelled, and finish then turns the band's last
 * rectangle into a change of the viewer's selection. The band is what connects them: track hides
 * it but does not delete it, because finish still reads its rectangle. An interpreter, where one
 * is set, gets the first chance to handle the result.
 */
#include "framework/edit/GSelectManipulator.h"

#include "framework/edit/GSelection.h"
#include "framework/edit/GViewer.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/URubberBand.h"
#include "framework/ui/views/UWindow.h"

GSelectManipulator::GSelectManipulator(GViewer* view, const UPoint& start, GSelection* selection)
    : GManipulator(view, start, selection) {
    if (view) band = new URubberBand(view, URect(start, start), start, 0x8028);
}

GSelectManipulator::~GSelectManipulator() {
    releaseObject(band);
}

void GSelectManipulator::getBandRect(URect& out) {
    if (band) band->getRect(out);
}

bool GSelectManipulator::track() {
    if (!band || !view) return false;
    URect visible;
    view->getVisibleRect(visible);
    band->draw();
    setState(startPoint, kBegun, true);
    // Before any step the last point read is the press.
    UPoint point(startPoint);
    bool cancelled = false;
    UController* controller = UController::getController();
    while (trackingStep()) {
        if (controller && controller->userCancelled()) {
            cancelled = true;
            break;
        }
        view->getMousePosition(point);
        // The visible rectangle is cached and read again only after a scroll really took place,
        // since that is what makes it stale.
        if (!visible.pointInside(point) && view->scrollPointIntoView(point)) view->getVisibleRect(visible);
        band->trackTo(point);
        setState(point, kMoving, true);
    }
    band->hide();
    setState(point, kEnded, true);
    return !cancelled;
}

bool GSelectManipulator::finish() {
    if (interpreter && interpreter->interpret(this)) return true;
    if (!view) return false;
    GSelection* selected = view->getSelection();
    URect rect;
    getBandRect(rect);
    CmLinkedList found;
    if (!selected || !view->findObjectsInRect(rect, found)) return false;
    if (currentModifiers() & UKeyCode::kCommand) {
        UWindow* window = view->getWindow();
        // The earlier state is restored at the end, so a caller that had already suspended drawing
        // finds it still suspended and does its own update.
        const bool wasSuspended = window && window->isDrawingSuspended();
        if (window) window->setDrawingSuspended(true);
        view->selectionWillChange(selected);
        for (CmLinkedListNode* node = found.getHead(); node; node = node->next) {
            // With A and B selected and a band across B and C, B goes and C comes, which leaves A
            // and C.
            if (selected->contains(node->element))
                selected->remove(node->element);
            else
                selected->add(node->element);
        }
        view->selectionChanged(selected);
        if (window) {
            window->setDrawingSuspended(wasSuspended);
            if (!wasSuspended) window->update(true);
        }
    } else {
        for (CmLinkedListNode* node = found.getHead(); node; node = node->next)
            selected->add(node->element);
        view->selectionChanged(selected);
    }
    if (found.getCount() == 1) view->setHitObject(found.getHead()->element);
    return true;
}
