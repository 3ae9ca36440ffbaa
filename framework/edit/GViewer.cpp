/*
 * Shows a model inside a view and turns mouse presses, drags and Edit commands into work on a
 * selection. The model is held by a reference plus a dependency, while the selection is made on
 * first demand and replaced when a new tool cannot work with its kind. A press goes from the tool
 * to a manipulator, whose result goes to an interpreter, the target viewer or the tool. Viewers
 * sharing a unit controller keep their cross-hairs in step through it. A drop from the viewer
 * itself becomes an Edit action sent through notify, so a subclass has to answer "Interpret" for
 * it to take effect.
 */
#include "framework/edit/GViewer.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GDragFeedback.h"
#include "framework/edit/GEditController.h"
#include "framework/edit/GEditFrame.h"
#include "framework/edit/GEditUnitController.h"
#include "framework/edit/GManipulator.h"
#include "framework/edit/GModel.h"
#include "framework/edit/GSelectionList.h"
#include "framework/edit/GTool.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UClipboard.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/controls/UCrossHairCursor.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/menus/UScrollValue.h"

#include <memory>

CM_IMPLEMENT_CLASS(GViewer, UView, 0)

GViewer::GViewer(const URect& frame, CmObject* shown) : UView(frame) {
    setModel(shown);
}

// The copy shares model and tool under references of its own. Selection, unit controller and
// cross-hair are not taken over, and the tool is not told about the copy.
GViewer::GViewer(const GViewer& other) : UView(other), viewerFlags(other.viewerFlags) {
    setModel(other.model);
    tool = other.tool;
    if (tool) tool->addRef();
}

GViewer::~GViewer() {
    if (selection) {
        // Notifications go off first, so that releasing the selection announces nothing to a
        // viewer that is half torn down.
        selection->setNotifying(false);
        selection->release();
        selection = nullptr;
    }
    releaseObject(tool);
    tool = nullptr;
    releaseObject(crossHair);
    crossHair = nullptr;
    if (unitController) unitController->forgetLinkedViewer(this);
    // Going through setModel drops the dependency together with the reference; otherwise the model
    // would go on notifying a deleted viewer.
    setModel(nullptr);
}

// --- model, unit, selection ---

void GViewer::setModel(CmObject* newModel) {
    if (newModel == model) return;
    // The new one first: the old may hold the only other reference on it.
    if (newModel) newModel->addRef();
    if (model) {
        model->removeDependent(this);
        model->release();
    }
    model = newModel;
    if (model) model->addDependent(this);
}

// Hands the unit down through direct children that are viewers, each repeating this for its own.
// Null unlinks the viewer from its old unit.
void GViewer::setUnitController(GEditUnitController* unit) {
    if (unitController && unitController != unit) unitController->forgetLinkedViewer(this);
    unitController = unit;
    if (unit) unit->noteLinkedViewer(this);
    const int32 count = countChildren();
    for (int32 i = 0; i < count; ++i)
        if (auto* child = dynamic_cast<GViewer*>(getChild(i))) child->setUnitController(unit);
}

GEditController* GViewer::getEditController() {
    GEditUnitController* unit = getUnitController();
    return unit ? unit->getEditController() : nullptr;
}

void GViewer::setSelection(GSelection* newSelection) {
    // The caller's reference is taken over without an addRef. Setting the current selection again
    // must therefore stop here, or the release below would drop the object about to be stored.
    if (newSelection == selection) return;
    releaseObject(selection);
    selection = newSelection;
}

GSelection* GViewer::getSelection() {
    // Created on demand, so asking here changes state. Code that only wants to know whether
    // something is selected tests the field instead, as canInterpretEdit does for Delete or Copy.
    if (!selection) selection = createSelection();
    return selection;
}

GSelection* GViewer::createSelection() {
    return new GSelectionList(this);
}

// --- tools ---

GTool* GViewer::getTool() {
    // The viewer's own tool wins; otherwise the nearest enclosing viewer is asked, which repeats
    // the search outwards. Null means that no viewer up the chain has a tool.
    if (tool) return tool;
    GViewer* outer = findEnclosingViewer(this);
    return outer ? outer->getTool() : nullptr;
}

// Returns the fresh selection if the old one had to go, and null if it was kept or none existed
// yet. Null is therefore no sign of failure.
GSelection* GViewer::setTool(GTool* newTool) {
    const int32 kinds = newTool ? newTool->getSelectionKind() : 0;
    // Kinds are bit sets: a selection of kind 2 survives a tool with kinds 3 (3 & 2 = 2) but not
    // one with kinds 1 (1 & 2 = 0). A tool with kinds 0, or no tool at all, makes no demand.
    const bool keep = !selection || kinds == 0 || (viewerFlags & kViewerKeepSelection) ||
                      (selection->getSelectionKind() & kinds) != 0;
    if (!keep) {
        // The old selection is emptied while the old tool is still in place and notifications are
        // still on, so dependents can follow the change. The object itself goes only after the
        // tools are swapped.
        selection->prepareDiscard();
        selectionWillChange(selection);
        selection->removeAll();
    }
    // The new tool is retained before the old one goes: they may be the same object.
    if (newTool) newTool->addRef();
    if (tool) {
        if (tool->hasCrossHair()) hideCrossHair(false);
        tool->setViewer(nullptr);
        tool->release();
    }
    tool = newTool;
    if (!keep) {
        // The emptying was already announced above, so the release itself stays silent.
        selection->setNotifying(false);
        selection->release();
        selection = nullptr;
    }
    if (tool) {
        setWantsFocus(true);
        tool->setViewer(this);
    }
    if (keep) return nullptr;
    selection = createSelection();
    return selection;
}

// This body only searches downwards and creates no manipulator: at a viewer without children it
// returns null, and mouseDown then asks the tool to make one for the pressed viewer.
GManipulator* GViewer::findChildManipulator(GTool* pressTool, const UPoint& where) {
    if (countChildren() == 0) return nullptr;
    CmArray hits(10);
    collectViewsAt(where, &hits, true);
    GViewer* best = nullptr;
    int32 bestDepth = 0;
    for (int32 i = 0; i < hits.getCount(); ++i) {
        auto* viewer = dynamic_cast<GViewer*>(hits.at(i));
        if (!viewer || viewer == this) continue;
        const int32 depth = viewer->getDepth();
        // The hit list can hold nested viewers, so the one with the smallest depth is taken. With
        // hits at depths 3 and 5, the viewer at 3 is chosen and finds the deeper one by its own
        // search.
        if (!best || depth < bestDepth) {
            best = viewer;
            bestDepth = depth;
        }
    }
    if (!best) return nullptr;
    // The point travels through window coordinates because plain views with offsets of their own
    // may lie between the two viewers.
    UPoint inner(where);
    localToWindow(inner);
    best->windowToLocal(inner);
    return best->findChildManipulator(pressTool, inner);
}

bool GViewer::mouseDown(const UPoint& where) {
    GTool* pressTool = getTool();
    if (!pressTool) return false;
    GEditController* controller = getEditController();
    std::unique_ptr<GManipulator> manipulator(findChildManipulator(pressTool, where));
    if (!manipulator) manipulator.reset(pressTool->createManipulator(this, where));
    if (!manipulator) return false;
    // Remembered in a local so that switching tracking on and off stays paired even if the
    // manipulator's flags change while it tracks.
    const bool tracks = (manipulator->flags & GManipulator::kManipulatorTracking) && controller;
    if (tracks) controller->setTracking(true);
    const bool tracked = manipulator->track();
    if (tracks) controller->setTracking(false);
    // Asked only after tracking, since the manipulation may have ended in another view than the
    // one pressed.
    GViewer* targetViewer = manipulator->getView();
    if (!targetViewer) targetViewer = this;
    // The target may go away with the manipulation: keep it until the message is delivered.
    targetViewer->addRef();
    bool result = true;
    if (tracked) {
        // An interpreter replaces the usual route entirely. Without one the target viewer gets the
        // first chance and the tool is asked only if it declines. A tracking that returned false
        // skips both, and the press still counts as handled.
        if (manipulator->interpreter)
            result = manipulator->interpreter->interpret(manipulator.get());
        else
            result =
                targetViewer->finishManipulation(manipulator.get()) || pressTool->finishManipulation(manipulator.get());
    }
    // The manipulator is destroyed before the message goes out, so receivers must not expect it to
    // exist. The message is also sent after a tracking that returned false.
    manipulator.reset();
    FMessage finished("ManipulatorFinished");
    targetViewer->notify(&finished);
    targetViewer->release();
    return result;
}

bool GViewer::mouseMoved(const UPoint& where) {
    if (GTool* current = getTool()) {
        current->mouseMoved(where, true);
        if (current->hasCrossHair()) moveCrossHair(where, nullptr, false);
    }
    return false;
}

bool GViewer::mouseEntered(const UPoint& where) {
    GTool* current = getTool();
    if (!current) return true;
    UController* controller = UController::getController();
    // Modifier keys may have changed while the pointer was elsewhere, so they are read afresh
    // before the cursor is chosen.
    current->modifiers = UController::getCurrentModifiers();
    if (controller) controller->setCursor(current->getCursor(where), this);
    if (current->hasCrossHair() && isCrossHairEnabled())
        showCrossHair(where, nullptr, false, false);
    else
        hideCrossHair(false);
    return true;
}

bool GViewer::mouseExited(const UPoint& where) {
    if (GTool* current = getTool()) {
        // Cleared before the tool hears that the pointer has left, so its last move is seen
        // without modifiers.
        current->modifiers = 0;
        current->mouseMoved(where, false);
        hideCrossHair(false);
    }
    return true;
}

namespace {
// The modifier bit of a bare modifier key, 0 for any other key.
int32 bareModifierBit(const UKeyCode& key) {
    if (key.character != 0) return 0;
    switch (key.virtualKey) {
    case UKeyCode::kShiftKey:
        return UKeyCode::kShift;
    case UKeyCode::kCommandKey:
        return UKeyCode::kCommand;
    case UKeyCode::kOptionKey:
        return UKeyCode::kOption;
    default:
        return 0;
    }
}

// Only the viewer's own tool is updated, not one inherited from an enclosing viewer.
void followModifierKey(GViewer* viewer, const UKeyCode& key, bool down) {
    const int32 bit = bareModifierBit(key);
    GTool* own = viewer->getOwnTool();
    if (!bit || !own) return;
    const int32 before = own->modifiers;
    own->modifiers = down ? (before | bit) : (before & ~bit);
    // A repeating key leaves the bits as they were and ends here; with Shift held, pressing Option
    // adds its bit and goes on.
    if (own->modifiers == before) return;
    UPoint mouse;
    viewer->getMousePosition(mouse);
    URect visible;
    // A move is simulated at the resting pointer so the tool can react to the new modifiers at
    // once, but only while the pointer is over the visible part.
    if (viewer->getVisibleRect(visible) && visible.pointInside(mouse)) viewer->mouseMoved(mouse);
}
} // namespace

bool GViewer::keyDown(const UKeyCode& key) {
    followModifierKey(this, key, true);
    return UView::keyDown(key);
}

bool GViewer::keyUp(const UKeyCode& key) {
    followModifierKey(this, key, false);
    return UView::keyUp(key);
}

void GViewer::focusGained() {
    if (GEditUnitController* unit = getUnitController()) {
        unit->activate();
        unit->setCurrentViewer(this);
    }
    UView::focusGained();
}

bool GViewer::removed(UView* oldParent) {
    if (GEditUnitController* unit = getUnitController()) unit->removeViewer(this);
    return UView::removed(oldParent);
}

bool GViewer::attached(UView* newParent) {
    // A unit set earlier is kept. Otherwise an enclosing viewer decides, even if it has no unit
    // itself; only without one are the parents searched for the nearest edit frame that has a
    // unit.
    if (!unitController) {
        if (GViewer* outer = findEnclosingViewer(this)) {
            setUnitController(outer->getUnitController());
        } else {
            for (UView* view = getParent(); view; view = view->getParent()) {
                auto* frameView = dynamic_cast<GEditFrame*>(view);
                if (frameView && frameView->getUnitController()) {
                    frameView->getUnitController()->addViewer(this);
                    break;
                }
            }
        }
    }
    return UView::attached(newParent);
}

// --- "Edit" commands ---

int32 GViewer::canInterpretEdit(const char* actionName) {
    const FString name(actionName);
    // Asking for Select All creates the selection if there is none yet; the other commands only
    // look at an existing one.
    if (name == "Select All") return getSelection() ? 1 : 0;
    if (name == "Delete" || name == "Cut" || name == "Copy" || name == "Select None")
        return selection && selection->getCount() > 0 ? 1 : 0;
    if (name == "Paste") return UClipboard::instance && UClipboard::instance->getCount() > 0 ? 1 : 0;
    return 0;
}

int32 GViewer::notify(FMessage* message) {
    // Only the question "CanInterpret" is answered here; anything else, "Interpret" included,
    // yields 0. A question without an action yields -1.
    if (!message || !message->hasName("CanInterpret")) return 0;
    auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument));
    if (!action) return -1;
    if (!(action->getCategory() == "Edit")) return 0;
    return canInterpretEdit(action->getName().str());
}

// --- scrolling ---

void GViewer::autoScroll(CmObject* object, bool horizontal, bool vertical) {
    URect rect, visible;
    if (!getObjectRect(object, rect)) return;
    getVisibleRect(visible);
    const UPoint corner(rect.left, rect.top);
    // Only the top left corner counts: an object whose corner is visible is not scrolled, even if
    // the rest is cut off.
    if (visible.pointInside(corner)) return;
    auto* scroller = dynamic_cast<UScrollView*>(findScrollView());
    if (!scroller) return;
    if (horizontal && (corner.x < visible.left || corner.x > visible.right)) {
        // Leaves 20 units before the corner: with 0 to 200 visible and the corner at 300, the
        // value becomes 280.
        if (UScrollValue* value = scroller->getHorizontalValue()) value->setValueNotify(corner.x - 20, true);
        if (GEditController* controller = getEditController()) {
            FMessage suspend("SuspendAutoScroll");
            controller->notify(&suspend);
        }
    }
    if (vertical && (corner.y < visible.top || corner.y > visible.bottom))
        if (UScrollValue* value = scroller->getVerticalValue()) value->setValueNotify(corner.y - 20, true);
}

// --- cross-hair ---

bool GViewer::isCrossHairEnabled() {
    return UCrossHairSettings::get().enabled;
}

bool GViewer::adjustCrossHairPoint(UPoint& point, CmObject* pack) {
    adjustPoint(point, pack);
    return true;
}

void GViewer::drawCrossHair(const URect& area) {
    if (crossHair && crossHair->isShown()) crossHair->draw(area);
}

void GViewer::showCrossHair(const UPoint& where, CmObject* pack, bool mirror, bool fromUnit) {
    // Nested viewers get no cross-hair of their own; only the outermost viewer shows one.
    if (findEnclosingViewer(this)) return;
    if (!crossHair) {
        crossHair = new UCrossHairCursor(this, mirror ? 0x2 : 0);
        crossHair->applySettings();
    }
    // Placed before it is shown, so it does not flash at an old position. The true keeps this move
    // local, as the other viewers get the position with the show call below.
    moveCrossHair(where, pack, true);
    crossHair->show();
    if (!fromUnit)
        if (GEditUnitController* unit = getUnitController()) {
            unit->showCrossHairInOthers(where, pack, this);
        }
}

void GViewer::moveCrossHair(const UPoint& where, CmObject* pack, bool fromUnit) {
    if (!crossHair) return;
    // A copy is adjusted and the other viewers are sent the raw point, so that each can apply its
    // own adjustment.
    UPoint adjusted(where);
    adjustCrossHairPoint(adjusted, pack);
    crossHair->moveTo(adjusted);
    if (!fromUnit)
        if (GEditUnitController* unit = getUnitController()) {
            unit->moveCrossHairInOthers(where, pack, this);
        }
}

void GViewer::hideCrossHair(bool fromUnit) {
    // Without a cross-hair here the other viewers are not told either.
    if (!crossHair) return;
    crossHair->hide();
    crossHair->release();
    // Dropped rather than kept hidden, so the next show builds a new one with the settings of that
    // moment.
    crossHair = nullptr;
    if (!fromUnit)
        if (GEditUnitController* unit = getUnitController()) unit->hideCrossHairInOthers(this);
}

bool GViewer::getCrossHairPosition(UPoint& out) const {
    if (!crossHair) return false;
    out = crossHair->getPosition();
    return true;
}

GViewer* GViewer::findEnclosingViewer(UView* view) {
    // The search starts at the parent, so the view passed in is never the answer.
    for (UView* up = view ? view->getParent() : nullptr; up; up = up->getParent())
        if (auto* viewer = dynamic_cast<GViewer*>(up)) return viewer;
    return nullptr;
}

// --- drag and drop ---

namespace {
// The objects a package's selection stands for, in the order they are tried.
void collectSelectionObjects(GSelection* dragged, CmLinkedList& out) {
    GViewer* owner = dragged->getOwner();
    URect rect;
    // For a selection of kind 2 the objects come from the rectangle it covers in its owner; if the
    // owner gives no rectangle, the selection's own elements are used.
    if (owner && dragged->getSelectionKind() == 2 && owner->getSelectionRect(dragged, rect)) {
        owner->findObjectsInRect(rect, out);
        return;
    }
    CmIterator* it = dragged->newIterator();
    while (CmObject* object = it->next())
        out.add(object);
    delete it;
}
} // namespace

bool GViewer::canAcceptDrop(const UPoint& where, UDragPack* pack) {
    if (!pack) return false;
    if (pack->isSource(this)) return true;
    auto* dragged = dynamic_cast<GSelection*>(pack->getItem(0));
    if (dragged) {
        GViewer* owner = dragged->getOwner();
        if (!owner) return false;
        if (CmObject* standIn = owner->createDragObject(dragged)) {
            pack->removeAll();
            pack->add(standIn);
            standIn->release();
            return canAcceptObject(where, standIn);
        }
        CmLinkedList objects;
        collectSelectionObjects(dragged, objects);
        for (CmLinkedListNode* node = objects.getHead(); node; node = node->next)
            if (canAcceptObject(where, node->element)) return true;
        return false;
    }
    // Loose items are tried from the last to the first, and one acceptable item is enough.
    for (int32 i = pack->getCount() - 1; i >= 0; --i)
        if (canAcceptObject(where, pack->getItem(i))) return true;
    return false;
}

// True only if the package was refilled. Packages from this viewer are left alone, because
// receiveDrop handles them by position and not by content.
bool GViewer::fillDragPack(UDragPack* pack) {
    if (!pack || pack->isSource(this)) return false;
    auto* dragged = dynamic_cast<GSelection*>(pack->getItem(0));
    if (!dragged || dragged->getCount() == 0 || !dragged->getOwner()) return false;
    // The package holds the selection: keep it alive while the package is refilled.
    dragged->addRef();
    GViewer* owner = dragged->getOwner();
    if (CmObject* standIn = owner->createDragObject(dragged)) {
        pack->removeAll();
        pack->add(standIn);
        standIn->release();
    } else {
        CmLinkedList objects;
        collectSelectionObjects(dragged, objects);
        pack->removeAll();
        for (CmLinkedListNode* node = objects.getHead(); node; node = node->next)
            pack->add(node->element);
    }
    dragged->release();
    return true;
}

bool GViewer::dragEnter(const UPoint& where, UDragPack* pack) {
    if (!pack) return false;
    if (!pack->isSource(this)) {
        FTypes::String text;
        URect rect;
        // A foreign package gets feedback only if the viewer can supply a drop text or a rectangle
        // for it; otherwise the answer is just whether the drop is acceptable.
        if (!getDropText(where, pack, text) && !getObjectRect(pack, rect)) return canAcceptDrop(where, pack);
    }
    if (GEditController* controller = getEditController()) controller->setTracking(true);
    auto* feedback = new GDragFeedback(this, pack);
    if (crossHairFollowsDrag()) feedback->flags |= GDragFeedback::kFeedbackCrossHair;
    pack->setFeedback(feedback);
    return true;
}

bool GViewer::dragLeave(const UPoint& where, UDragPack* pack) {
    if (GEditController* controller = getEditController()) controller->setTracking(false);
    return true;
}

int32 GViewer::receiveDrop(const UPoint& where, UDragPack* pack) {
    // Handles only drags that began in this viewer. The result is 0 for nothing done, 1 for a move
    // and 2 for a copy.
    if (!pack || !pack->isSource(this)) return 0;
    const GDragFeedback geometry(this, pack);
    const bool vertical = (viewerFlags & kViewerVerticalDrag) != 0;
    // The grab offset turns pointer positions into object positions. With offset (5, 3), a start
    // at (105, 43) and a drop at (205, 90) give (100, 43) to (200, 90), or (100, 40) to (200, 87)
    // with vertical dragging.
    UPoint offset(geometry.grabOffset.x, vertical ? geometry.grabOffset.y : 0);
    // Constraint keys are masked out first, because the comparisons below need an exact match; a
    // constrained copy would otherwise turn into a move.
    const int32 held = UController::getCurrentModifiers() & ~GTool::getConstraintModifiers();
    const bool shared = held == GTool::getSharedCopyModifiers();
    const bool copy = shared || held == GTool::getCopyModifiers();
    auto* action = new GAction("Edit", copy ? "Duplicate" : "Move");
    if (shared) action->setInt("LightCopy", 1);
    auto* origin = new UPoint(pack->sourceStartPoint.x - offset.x, pack->sourceStartPoint.y - offset.y);
    auto* destination = new UPoint(where.x - offset.x, where.y - offset.y);
    if (vertical && destination->y < 0) destination->y = 0;
    // The constraints come after the clamp to 0, so a horizontal-only drag keeps exactly the
    // height it started from.
    if (pack->flags & UDragPack::kHorizontalOnly) destination->y = origin->y;
    if (pack->flags & UDragPack::kVerticalOnly) destination->x = origin->x;
    // The points are released here only if the action refuses them; packSize is attached
    // differently and stays this method's to release at the end.
    if (!action->setObject("Origin", origin, true)) origin->release();
    if (!action->setObject("Destination", destination, true)) destination->release();
    auto* packSize = new URect(pack->getDragRect());
    action->setObject("Pack Size", packSize, false);
    action->setObject("RefObject", pack->reference, false);
    FMessage interpret("Interpret");
    interpret.setObject(GAction::kActionArgument, action, 0);
    const int32 answer = notify(&interpret);
    // The arguments apply to this drop only. Removing them before packSize is released means an
    // action somebody has retained does not keep pointing at it.
    action->removeAttribute("Origin");
    action->removeAttribute("Destination");
    action->removeAttribute("Pack Size");
    action->removeAttribute("RefObject");
    action->release();
    packSize->release();
    if (answer <= 0) return 0;
    return copy ? 2 : 1;
}
