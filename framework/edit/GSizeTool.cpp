/*
 * Starts a resize gesture for the object under the press and shows the matching cursor. The
 * directions are passed unchanged to the manipulator as its size flags, with the object's
 * rectangle as the start and the viewer's frame size as the limit.
 */
#include "framework/edit/GSizeTool.h"

#include "framework/edit/GSelection.h"
#include "framework/edit/GSizeManipulator.h"
#include "framework/edit/GViewer.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UTranslator.h"

GSizeTool::GSizeTool(GViewer* viewer, int32 directions) : GTool(viewer), directions(directions) {
    flags |= kToolSelects;
}

const char* GSizeTool::getTitle() {
    return UTranslator::translate("Size Objects");
}

int32 GSizeTool::edgeAt(const UPoint& where) {
    CmObject* hit = viewer ? viewer->findObjectAt(where) : nullptr;
    URect rect;
    if (!hit || !viewer->getObjectRect(hit, rect)) return 0;
    const int32 d = directions;
    // A lone direction applies wherever the point lies within the object. With a further bit set,
    // as in 17 (16 and 1), the tests below pick out the 1.
    if (d == 1 || d == 2 || d == 4 || d == 8) return d;
    int32 h = 0;
    // With both sides allowed the nearer half decides: between 100 and 200 the middle is 150, so
    // 150 gives 4 and 149 gives 1.
    if ((d & 1) && (d & 4))
        h = where.x >= rect.left + (rect.right - rect.left) / 2 ? 4 : 1;
    else if (d & 1)
        h = 1;
    else if (d & 4)
        h = 4;
    int32 v = 0;
    if (d & 2)
        v = ((d & 8) && where.y >= rect.top + (rect.bottom - rect.top) / 2) ? 8 : 2;
    else if (d & 8)
        v = 8;
    // Both axes combine into a corner, such as 4 | 8 = 12, for which getCursor shows the arrow.
    return h | v;
}

UCursor* GSizeTool::getCursor(const UPoint& where) {
    const int32 edge = edgeAt(where);
    const bool single = edge == 1 || edge == 2 || edge == 4 || edge == 8;
    return UCursor::getCursor(single ? 7 : 0);
}

GManipulator* GSizeTool::createManipulator(GViewer* target, const UPoint& where) {
    GSelection* selected = target ? target->getSelection() : nullptr;
    if (!selected) return nullptr;
    CmObject* hit = target->findObjectAt(where);
    if (!hit) return nullptr;
    // A press on an unselected object makes it the whole selection; muting turns the two changes
    // into one announcement.
    if (!selected->contains(hit)) {
        selected->setNotifying(false);
        target->selectionWillChange(selected);
        selected->removeAll();
        selected->add(hit);
        selected->setNotifying(true);
        target->selectionChanged(selected);
    }
    URect objectRect;
    if (!target->getObjectRect(hit, objectRect)) objectRect = URect();
    const URect& frame = target->getFrame();
    return new GSizeManipulator(target, where, directions, objectRect, URect(0, 0, frame.getWidth(), frame.getHeight()),
                                hit);
}
