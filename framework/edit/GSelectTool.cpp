/*
 * Turns a press into a selection change, a drag, a rubber band or an "Open" action.
 * createManipulator finds the object under the press and branches on the modifiers held, on
 * whether the button is still down and on the click count. The work on an object is done at once
 * inside that call, so a GNullManipulator is returned as a placeholder; a real gesture remains
 * only for the rubber band. Selection changes are bracketed by calls to the viewer, which must
 * hear of them in that order.
 */
#include "framework/edit/GSelectTool.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GEditModifiers.h"
#include "framework/edit/GSelectManipulator.h"
#include "framework/edit/GSelection.h"
#include "framework/edit/GViewer.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UWindow.h"

GSelectTool::GSelectTool(GViewer* viewer, bool crossHair) : GTool(viewer) {
    flags |= kToolSelects;
    if (crossHair)
        flags |= kToolCrossHair;
    else
        flags &= ~kToolCrossHair;
}

const char* GSelectTool::getTitle() {
    return UTranslator::translate("Object Selection");
}

bool GSelectTool::dragBegins() {
    UController* controller = UController::getController();
    return controller && controller->isMouseHeld();
}

bool GSelectTool::isDoubleClick() {
    UController* controller = UController::getController();
    return controller && controller->getClickCount() >= 2;
}

void GSelectTool::mouseMoved(const UPoint& where, bool inside) {
    if (inside || cursorMode == 0) return;
    cursorMode = 0;
    if (UController* controller = UController::getController(); controller && viewer)
        controller->setCursor(UCursor::getCursor(0), viewer);
}

void GSelectTool::selectObject(CmObject* object, bool onlyThis) {
    GSelection* selected = viewer ? viewer->getSelection() : nullptr;
    if (!selected || !object) return;
    const bool holds = selected->contains(object);
    // A held object needs no work if other objects may stay, or if it is already the only one.
    if (holds && (!onlyThis || selected->getCount() <= 1)) return;
    // Muting joins the removals and the addition into one announcement, made when notifying is
    // switched on again.
    selected->setNotifying(false);
    // Taken out before the viewer is told, so that at selectionWillChange the selection holds only
    // the objects that really lose their place. With A, B and C selected and B clicked, the viewer
    // sees A and C, and B is added again afterwards.
    if (holds) selected->remove(object);
    viewer->selectionWillChange(selected);
    selected->removeAll();
    selected->add(object);
    selected->setNotifying(true);
    viewer->selectionChanged(selected);
}

void GSelectTool::toggleObject(CmObject* object) {
    GSelection* selected = viewer ? viewer->getSelection() : nullptr;
    if (!selected || !object) return;
    if (selected->contains(object)) {
        selected->setNotifying(false);
        viewer->selectionWillChange(selected);
        selected->remove(object);
        selected->setNotifying(true);
    } else {
        selected->add(object);
    }
    viewer->selectionChanged(selected);
}

void GSelectTool::startDrag(CmObject* object) {
    GSelection* selected = viewer ? viewer->getSelection() : nullptr;
    if (!selected) return;
    GEditModifiers* set = GEditModifierPool::getModifierPool().find(kDragDropGroup);
    const int32 held = UController::getCurrentModifiers();
    int32 options = UDragPack::kAllowConstraint | UDragPack::kAllowConstraint2 | UDragPack::kCopyByModifiers;
    // One common bit is enough here: with a combination of 4, held modifiers of 6 constrain the
    // drag too.
    if (set && held != 0 && (held & set->getModifiers("Constraint Direction")) != 0)
        options |= UDragPack::kAlwaysConstrain;
    auto* pack = new UDragPack(selected, viewer, options);
    if (set)
        pack->setModifierCallback(new GDragModifierCallback(set->getModifiers("Copy"), set->getModifiers("Shared Copy"),
                                                            set->getModifiers("Constraint Direction")));
    URect rect;
    if (viewer->getSelectionRect(selected, rect)) pack->setDragRect(rect);
    pack->reference = object;
    pack->doDrag();
    pack->release();
}

GManipulator* GSelectTool::modifierClick(CmObject* object, bool toggle) {
    // A drag comes before the toggle: the object is added if needed and the others stay, so
    // dragging with the toggle modifier does not deselect what is being dragged.
    if (dragBegins()) {
        selectObject(object, false);
        startDrag(object);
    } else if (toggle) {
        toggleObject(object);
    } else {
        selectObject(object, true);
    }
    return new GNullManipulator(true);
}

GManipulator* GSelectTool::createManipulator(GViewer* target, const UPoint& where) {
    GSelection* selected = target ? target->getSelection() : nullptr;
    if (!selected) return nullptr;
    // Other modifier bits are masked out because the tests below compare for equality.
    const int32 held = UController::getCurrentModifiers() & (UKeyCode::kShift | UKeyCode::kOption | UKeyCode::kCommand);
    CmObject* hit = target->findObjectAt(where);
    target->setHitObject(hit);
    if (!hit) {
        // With Shift or Command the band extends or toggles the existing selection, so it must
        // survive the press; otherwise a press on empty ground clears it, even if no drag follows.
        if (!(held & (UKeyCode::kShift | UKeyCode::kCommand))) {
            target->selectionWillChange(selected);
            selected->removeAll();
        }
        return new GSelectManipulator(target, where, selected);
    }
    if (held == UKeyCode::kCommand) return modifierClick(hit, true);
    if (held == UKeyCode::kShift) {
        if (dragBegins()) return new GSelectManipulator(target, where, selected);
        toggleObject(hit);
        if (isDoubleClick()) {
            // Whatever the toggle just did, the object must be the single selected one before the
            // command fires.
            selectObject(hit, true);
            auto* command = new GCommand("Edit", "Select Equal Vertical", static_cast<const char*>(nullptr));
            command->fire(0);
            command->release();
        }
        return new GNullManipulator(true);
    }
    // Reached with Option or with a combination such as Shift and Command, neither of which equals
    // a single key above.
    if (held != 0) return modifierClick(hit, false);

    // Remembered because a press on a selected object must not narrow the selection yet. With A
    // and B selected, dragging A takes both along, while a plain click on A leaves only A.
    const bool wasSelected = selected->containsPointer(hit);
    if (!wasSelected) selectObject(hit, true);
    if (isDoubleClick()) {
        auto* action = new GAction("Edit", "Open");
        if (selected->getCount() == 1) action->setObject("Object", hit, false);
        FMessage interpret("Interpret");
        interpret.setObject(GAction::kActionArgument, action, 0);
        UWindow* window = target->getWindow();
        // The window is asked first and the viewer only stands in without one; a result above 0
        // counts as handled.
        const int32 result = window ? window->notify(&interpret) : target->notify(&interpret);
        // The object was lent to the action without ownership, so it is taken out again before the
        // action is released.
        action->removeAttribute("Object");
        action->release();
        return new GNullManipulator(result > 0);
    }
    if (dragBegins())
        startDrag(hit);
    else if (wasSelected)
        selectObject(hit, true);
    return new GNullManipulator(true);
}
