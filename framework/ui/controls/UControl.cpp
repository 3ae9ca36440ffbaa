/*
 * Connects a view to its value in both directions. User input such as the wheel or a reset click
 * goes to the value, and the value's messages come back through update, which redraws the view or
 * replaces a value that is going away. The plain getters and setters forward to the value without
 * checking it for null, so binding, replacing and losing a value are all arranged to leave one in
 * place. Tool tips, controller clicks and focus are passed on to the window, the value's
 * controller or a parent view.
 */
#include "framework/ui/controls/UControl.h"

#include "framework/edit/GEditModifiers.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/IValueClickHandler.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UWindow.h"

#include <memory>

namespace {

// The controls' editing modifiers: Command resets a value to its default.
bool registerControlModifiers() {
    auto* set = new GEditModifiers(UControl::kModifierGroup);
    // handleResetClick looks the entry up by these same two names, so both places must use the
    // constants.
    set->setModifiers(UControl::kResetEntry, 4);
    GEditModifierPool::getModifierPool().add(set);
    return true;
}

FInitializer controlInitializer(registerControlModifiers, "UControl", nullptr);

constexpr int64 kNormalizedWheelRange = 150;
constexpr float kWheelStep = 0.01f, kFineWheelStep = 0.002f;

} // namespace

UControl::UControl() : value(new UIntValue(0, 100)) {
    flags |= kWantsFocus;
}

UControl::UControl(const URect& rect, UValue* v, const char* text) : UView(rect, text) {
    flags |= kWantsFocus;
    // bindValue consumes a reference. A value from outside needs an extra one, while a newly made
    // one already has its own.
    if (v) v->addRef();
    bindValue(v ? v : new UIntValue(0, 100));
    setEnabled(value->isEnabled());
}

UControl::UControl(const URect& rect, const char* text, int32 v, int32 minimum, int32 maximum) : UView(rect, text) {
    flags |= kWantsFocus;
    auto* own = new UIntValue(minimum, maximum);
    // Set before the value is bound, so this first change does not reach update of a control still
    // under construction.
    own->setValue(v);
    bindValue(own);
    setEnabled(value->isEnabled());
}

UControl::UControl(const URect& rect, const char* text, int32 v, int32 minimum, int32 maximum, int32 defaultValue)
    : UView(rect, text) {
    flags |= kWantsFocus;
    auto* own = new UIntDefValue(minimum, maximum, defaultValue);
    own->setValue(v);
    bindValue(own);
    setEnabled(value->isEnabled());
}

UControl::UControl(const UControl& other) : UView(other), defaultButton(other.defaultButton) {
    if (other.value) other.value->addRef();
    bindValue(other.value ? other.value : new UIntValue(0, 100));
}

UControl::~UControl() {
    unbindValue();
}

// Takes over the caller's reference.
void UControl::bindValue(UValue* newValue) {
    // The previous pointer is overwritten without being released, so whoever calls this must have
    // dealt with the old value first.
    value = newValue;
    value->addDependent(this);
}

void UControl::unbindValue() {
    if (!value) return;
    value->removeDependent(this);
    value->release();
    value = nullptr;
}

void UControl::setValue(UValue* newValue) {
    // Setting the same value again does nothing, but a null always goes on and brings a new value
    // of its own.
    if (newValue && newValue == value) return;
    UValue* old = value;
    if (old) old->removeDependent(this);
    if (newValue) newValue->addRef();
    value = newValue ? newValue : new UIntValue(0, 100);
    value->addDependent(this);
    // The old value is released last, when the control already points to the new one; if this
    // destroys the old value, code that runs meanwhile still finds a usable value here.
    if (old) old->release();
    if (canReceiveAttachEvents()) value->changed(kChanged);
}

void UControl::setDefault(bool state) {
    if (state == defaultButton) return;
    defaultButton = state;
    invalidateAll();
}

void UControl::setIntValue(int32 v) {
    value->setValue(v);
}

int32 UControl::getIntValue() const {
    return value->getValue();
}

int32 UControl::getMin() const {
    return value->getMin();
}

void UControl::setMin(int32 minimum) {
    value->setMin(minimum);
}

int32 UControl::getMax() const {
    return value->getMax();
}

void UControl::setMax(int32 maximum) {
    value->setMax(maximum);
}

int32 UControl::clampValue(int32 v) const {
    return value->bound(v);
}

void UControl::enable(bool state) {
    value->setEnabled(state);
    setEnabled(state);
}

bool UControl::isEnabled() const {
    return value->isEnabled();
}

void UControl::setController(CmObject* controller, int32 tag) {
    value->setController(controller, tag, false);
}

void UControl::setTag(int32 tag) {
    value->setTag(tag);
}

int32 UControl::getTag() const {
    return value->getTag();
}

void UControl::update(CmObject* sender, int32 message) {
    if (!sender || sender != value) return;
    if (message == kChanged) {
        const bool enabled = value->isEnabled();
        setEnabled(enabled);
        // A disabled control must not go on receiving keys, so it gives up the focus if it has it.
        if (!enabled) {
            UWindow* window = getWindow();
            if (window && window->getFocusView() == this) {
                window->setFocusView(nullptr);
                // The keyboard focus follows the window's: the control hears that it lost it.
                UController* controller = UController::getController();
                if (controller && controller->getFocus() == this) controller->activateFocus(window);
            }
        }
        redraw(URect(0, 0, getWidth(), getHeight()));
    } else if (message == kDestroyed) {
        UValue* going = value;
        going->removeDependent(this);
        // A value inside its destructor has no reference left to give.
        if (going->getRefCount() > 1) going->release();
        value = nullptr;
        // The forwarding methods use the value unchecked, so a new one has to be in place before
        // this returns.
        bindValue(new UIntValue(0, 100));
    }
}

int32 UControl::notify(FMessage* message) {
    if (!message || !message->hasName("Wheel")) return 0;
    // This axis is answered as handled without touching the value, even for a disabled control,
    // because the test comes first.
    if (message->getInt("Axis") == 2) return 1;
    if (!value->isEnabled() || value->getStyle() == 1) return 0;
    int64 distance = message->getInt("Distance");
    if (value->getStyle() == 4) distance = -distance;
    // Computed in 64 bits: from -2147483648 to 2147483647 the range is 4294967295, which does not
    // fit in 32.
    const int64 range = int64(value->getMax()) - value->getMin();
    if (!value->hasUnitSteps() && range >= kNormalizedWheelRange) {
        UController* controller = UController::getController();
        const bool fine = controller && (controller->getModifiers() & UKeyCode::kShift);
        const double step = fine ? kFineWheelStep : kWheelStep;
        // Wide ranges move by a share of the range, since single units would take too long. With a
        // linear value of 0..1000, a distance of 1 moves 10 units, or 2 with Shift, and the clamp
        // stops it at either end. The default 0..100 is below the limit and goes by increment and
        // decrement, one call per message whatever the distance.
        const double x = std::clamp(double(value->getNormalized()) + step * double(distance), 0.0, 1.0);
        value->setNormalized(float(x));
        value->notifyController();
    } else if (distance < 0) {
        value->decrement();
    } else {
        value->increment();
    }
    return 1;
}

void UControl::getToolTip(FString& out, const UPoint& where) {
    UWindow* window = getWindow();
    IController* controller = window ? window->getController() : nullptr;
    if (CmObject* object = controller ? controller->getObject() : nullptr) {
        auto* result = new CmString;
        auto* point = new UPoint(where);
        FMessage message("GetToolTip");
        message.setObject("control", this, 0);
        message.setObject("result", result, 1);
        message.setObject("where", point, 1);
        // Just an answer of exactly 1 counts; after any other the view's own text is used.
        if (object->notify(&message) == 1) {
            out = *result;
            return;
        }
    }
    UView::getToolTip(out, where);
}

bool UControl::handleResetClick() {
    UController* controller = UController::getController();
    // The buttons are compared as a whole, so a left click with another button held does not
    // reset.
    if (!controller || controller->getClickButtons() != UController::kLeftButton) return false;
    const int32 reset = GEditModifierPool::getModifierPool().lookUp(kModifierGroup, kResetEntry);
    // A set of no modifiers would turn every plain click into a reset: it resets nothing.
    if (reset <= 0 || controller->getModifiers() != reset) return false;
    return value->resetToDefault();
}

void UControl::notifyControllerClick() {
    CmObject* controller = value->getController();
    if (!controller) return;
    IValueClickHandler* handler = queryPlugInterface<IValueClickHandler>(controller);
    if (!handler) return;
    handler->valueClicked(value, UController::getCurrentModifiers());
    // The query handed out a reference together with the interface, and it is given back once the
    // call is done.
    handler->release();
}

void UControl::takeControllerFocus(UView* view) {
    // The search starts at the parent, not at the view itself. A base view that declines the focus
    // does not end it; the walk goes on upwards until one accepts or the parents run out.
    for (UView* v = view ? view->getParent() : nullptr; v; v = v->getParent())
        if (v->isKindOf(UBaseView::kClassName) && static_cast<UBaseView*>(v)->focusController()) return;
}

bool UControl::trackStep() {
    UController* controller = UController::getController();
    if (!controller) return false;
    controller->idleWhileTracking();
    // Modifiers are read after the idle step, so a key pressed or let go during it already counts
    // in the caller's next round.
    controller->updateModifiers();
    return true;
}
