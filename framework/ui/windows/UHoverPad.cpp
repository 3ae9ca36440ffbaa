/*
 * Moves a single process-wide hover from control to control as the mouse enters and leaves pads,
 * writing 1 or 0 into their values. Entering hovers at once or starts a timer whose message does
 * it later; leaving ends the hover, unless a text editor has the keyboard. In that case the pad
 * holds the editor as its dependent, and the editor's next change reaches update(), which ends
 * both. The hovered control and the held editor each carry a reference, returned by setHovered()
 * and endHold().
 */
#include "framework/ui/windows/UHoverPad.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UTimer.h"

CM_IMPLEMENT_CLASS(UHoverPad, CmObject, 0)

namespace {

// Main thread only, like every view.
UControl* hovered = nullptr;
// The in-place editor keeping a pad hovered while it has the keyboard, and the pad holding it.
CmObject* heldEditor = nullptr;
UHoverPad* holder = nullptr;

} // namespace

UHoverPad::UHoverPad(const URect& frame, UValue* value, int32 options) : UControl(frame, value), options(options) {}

UHoverPad::~UHoverPad() {
    setHovered(nullptr);
    if (holder == this) endHold();
    destroyTimer();
}

UControl* UHoverPad::getHovered() {
    return hovered;
}

void UHoverPad::setHovered(UControl* control) {
    if (control == hovered) return;
    if (UControl* previous = hovered) {
        // Cleared before the notification, so a listener asking getHovered() sees none; the
        // reference keeps the old control alive until its value has been told.
        hovered = nullptr;
        if (UValue* value = previous->getValue()) value->setAndNotify(0);
        previous->release();
    }
    hovered = control;
    if (!control) return;
    control->addRef();
    if (UValue* value = control->getValue()) value->setAndNotify(1);
}

void UHoverPad::endHold() {
    if (!heldEditor) return;
    CmObject* editor = heldEditor;
    // Forgotten first, so a nested endHold() finds nothing to do, while the reference keeps the
    // editor valid for removeDependent().
    heldEditor = nullptr;
    if (holder) editor->removeDependent(holder);
    holder = nullptr;
    editor->release();
}

void UHoverPad::destroyTimer() {
    if (!timer) return;
    // With no controller left the timer may already be gone, so it is released only if still
    // alive.
    UTimer* pending = timer;
    timer = nullptr;
    if (UController* controller = UController::getController())
        controller->destroyTimer(pending);
    else if (UTimer::isAlive(pending))
        pending->release();
}

bool UHoverPad::modifierHeld() const {
    UController* controller = UController::getController();
    return controller && controller->getModifiers() != 0;
}

void UHoverPad::update(CmObject* sender, int32 message) {
    if (sender && sender == heldEditor && holder == this) {
        endHold();
        setHovered(nullptr);
    }
    UControl::update(sender, message);
}

int32 UHoverPad::notify(FMessage* message) {
    if (message && message->getName().compare("Wheel") == 0) return 0;
    if (message && message->getName().compare("Timer") == 0) {
        UPoint where;
        getMousePosition(where);
        // The mouse may be elsewhere by now: mouseExited() leaves the timer running when an editor
        // is held.
        if (hitTest(where)) setHovered(this);
        destroyTimer();
        return 1;
    }
    return UControl::notify(message);
}

bool UHoverPad::redraw(const URect& rect) {
    if (!isVisible()) return false;
    if (isDrawingSuspended()) return invalidate(rect);
    return draw(URect(rect));
}

bool UHoverPad::mouseDown(const UPoint& where) {
    if (options & kModified) setHovered(modifierHeld() ? this : nullptr);
    return UView::mouseDown(where);
}

bool UHoverPad::mouseMoved(const UPoint&) {
    UController* controller = UController::getController();
    // While a text field has the focus, movement leaves the hover as it is, whatever the modifier
    // keys.
    if ((options & kModified) && !(controller && controller->getTextEditFocus()))
        setHovered(modifierHeld() ? this : nullptr);
    return true;
}

bool UHoverPad::mouseEntered(const UPoint&) {
    if ((options & kModified) && !modifierHeld()) return true;
    if (options & kHesitate) {
        // Entering again restarts the hesitation, so a pad never has two timers.
        destroyTimer();
        if (UController* controller = UController::getController())
            timer = controller->createTimer(this, 1, kHesitation);
        return true;
    }
    setHovered(this);
    return true;
}

bool UHoverPad::mouseExited(const UPoint&) {
    UController* controller = UController::getController();
    CmObject* editor = controller ? controller->getTextEditFocus() : nullptr;
    if (editor && editor->isKindOf("UTextEdit")) {
        // Typing into a field inside the pad keeps it hovered until the field changes.
        if (editor != heldEditor || holder != this) {
            // There is one hold at a time, so an earlier one, of another pad or editor, ends
            // first.
            endHold();
            editor->addRef();
            heldEditor = editor;
            holder = this;
            editor->addDependent(this);
        }
        return true;
    }
    setHovered(nullptr);
    destroyTimer();
    return true;
}

bool UHoverPad::removed(UView* parent) {
    // Returns the reference setHovered() took on this pad; a hover on another control stays.
    if (hovered == this) setHovered(nullptr);
    if (holder == this) endHold();
    destroyTimer();
    return UControl::removed(parent);
}
