#include "framework/edit/GManipulator.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GManipulationHook.h"
#include "framework/edit/GViewer.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/views/UOverlayDrawing.h"
#include "framework/ui/views/UView.h"

GManipulator::GManipulator() : hooks(0, 10) {
    hooks.setOwnership(CmContainer::kOwning);
}

GManipulator::GManipulator(GViewer* view, const UPoint& start, GSelection* selection)
    : view(view), selection(selection), startPoint(start), hooks(0, 10), state(kBegun) {
    hooks.setOwnership(CmContainer::kOwning);
    flags = kManipulatorTracking;
}

GManipulator::GManipulator(const GManipulator& other)
    : CmObject(other), flags(other.flags), interpreter(other.interpreter), view(other.view), selection(other.selection),
      startPoint(other.startPoint), hooks(0, 10), state(other.state) {
    hooks.setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < other.hooks.getCount(); ++i)
        hooks.add(other.hooks.at(i)->clone());
    if (other.attributes) attributes = static_cast<FAttributes*>(other.attributes->clone());
}

GManipulator::~GManipulator() {
    releaseObject(attributes);
    releaseObject(overlay);
    hooks.removeAll();
}

bool GManipulator::finish() {
    return interpreter ? interpreter->interpret(this) : false;
}

void GManipulator::setState(const UPoint& where, int32 newState, bool notifyView) {
    state = newState;
    if (notifyView && view) view->manipulatorChanged(this, where);
    for (int32 i = 0; i < hooks.getCount(); ++i)
        static_cast<GManipulationHook*>(hooks.at(i))->update(this, where);
}

void GManipulator::addHook(GManipulationHook* hook) {
    if (hook) hooks.add(hook);
}

UDrawPort* GManipulator::getOverlayPort(UView* over) {
    if (!overlay) overlay = new UOverlayDrawing;
    UView* target = over ? over : view;
    return target ? overlay->getDrawPort(target) : nullptr;
}

void GManipulator::eraseOverlay(const URect& rect, UView* over) {
    UView* target = over ? over : view;
    if (overlay && target) overlay->erase(rect, target, true);
}

void GManipulator::showStringFeedback(bool show, const UPoint& where) {
    const int32 kept = state;
    state = show ? kMoving : kEnded;
    for (int32 i = 0; i < hooks.getCount(); ++i)
        if (hooks.at(i)->isKindOf("GStringFeedbackManipHook"))
            static_cast<GManipulationHook*>(hooks.at(i))->update(this, where);
    state = kept;
}

FAttributes& GManipulator::getAttributes() {
    if (!attributes) attributes = new FAttributes;
    return *attributes;
}

bool GManipulator::trackingStep() {
    return UView::getMouseButtons() != 0 && UControl::trackStep();
}

int32 GManipulator::currentModifiers() {
    return UController::getCurrentModifiers();
}

// --- null manipulator ---

GNullManipulator::GNullManipulator(bool accept) {
    interpreter = this;
    if (accept) flags |= kManipulatorTracking;
    state = accept ? kBegun : kIdle;
}

GNullManipulator::GNullManipulator(const GNullManipulator& other) : GManipulator(other) {
    interpreter = this;
}
