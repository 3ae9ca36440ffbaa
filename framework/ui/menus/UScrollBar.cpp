/*
 * Puts a native scroll bar behind a framework control. The native control is made in attached()
 * and disposed of in removed(); in between, update() copies range, value and view size from the
 * framework value to it, and trackAction() carries the user's clicks and drags the other way.
 * handleControlEvent() receives the platform's track, draw, activation and wheel events, turning
 * the wheel into a message for notify(). The native control refers back to this object, so it must
 * not outlive it.
 */
#include "framework/ui/menus/UScrollBar.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatScrollBar.h"
#include "platform/PlatTheme.h"
#include "platform/PlatWindows.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int32 kScrollBarMetric = 6;

// The theme's scroll-bar width, read once.
int32 themeScrollBarWidth() {
    // The initializer runs at the first call, so a theme changed later has no effect on the
    // answer. If the theme gives no width, the platform constant serves.
    static const int32 width = [] {
        int32 out = plat::kScrollBarWidth;
        return plat::queryThemeMetric(0, out) ? out : int32(plat::kScrollBarWidth);
    }();
    return width;
}

// Answers null for a plain value, and the step and size getters then fall back to fixed numbers: 1
// visible, 5 per page, 1 per line.
UScrollValue* scrollValueOf(UValue* value) {
    return value && value->isKindOf(UScrollValue::kClassName) ? static_cast<UScrollValue*>(value) : nullptr;
}

} // namespace

UScrollBar::UScrollBar() = default;

UScrollBar::UScrollBar(const URect& frame, int32 barOrientation, UValue* v)
    : UDialogControl(frame, v), orientation(int16(barOrientation)) {
    flags &= ~kWantsFocus;
    if (!v) {
        auto* own = new UScrollValue;
        setValue(own);
        own->release();
    }
    if (UScheme* scheme = getScheme()) {
        // The scheme decides the thickness and the caller the length: with a metric of 15, a
        // vertical bar asked for at 100 by 200 becomes 15 by 200. The parameter hides the member
        // of the same name, hence the explicit assignment, and the client rectangle has to be
        // recomputed by hand after it.
        URect thick(frame);
        const int32 metric = scheme->getMetric(kScrollBarMetric);
        if (isVertical())
            thick.right = thick.left + metric;
        else if (orientation == kHorizontal)
            thick.bottom = thick.top + metric;
        this->frame = thick;
        updateClientRect();
    }
}

UScrollBar::UScrollBar(const UScrollBar& other) : UDialogControl(other), orientation(other.orientation) {}

UScrollBar::~UScrollBar() = default;

int32 UScrollBar::getViewSize() const {
    UScrollValue* scroll = scrollValueOf(value);
    return scroll ? scroll->getVisibleSize() : 1;
}

int32 UScrollBar::getPageStep() const {
    UScrollValue* scroll = scrollValueOf(value);
    return scroll ? scroll->getPageStep() : 5;
}

int32 UScrollBar::getLineStep() const {
    UScrollValue* scroll = scrollValueOf(value);
    return scroll ? scroll->getLineStep() : 1;
}

// A bar thinner than the theme's width uses the small native look; for a theme width of 15, a
// thickness of 11 is small and 15 is normal.
int32 UScrollBar::sizeVariant() const {
    const int32 thickness = isVertical() ? getWidth() : getHeight();
    return thickness < themeScrollBarWidth() ? plat::kControlSizeSmall : plat::kControlSizeNormal;
}

bool UScrollBar::attached(UView* to) {
    // The native control is placed in window coordinates, so it cannot be made without a window.
    if (!getWindow()) return false;
    UPoint origin;
    localToWindow(origin);
    const plat::WinRect rect{origin.x, origin.y, origin.x + getWidth(), origin.y + getHeight()};
    if (plat::NativeView* made = plat::createScrollBar(rect, 0, 0, 0, 0, true, &UScrollBar::trackAction)) {
        plat::setControlSize(made, sizeVariant());
        UScrollBar* self = this;
        // Stores the pointer itself as a property, because trackAction() is a static function and
        // has no other way to find its bar.
        plat::setControlProperty(made, kPropertyCreator, kPropertyTag, &self, sizeof self);
        made->target->install(
            {{plat::kClassControl, plat::kControlTrack},
             {plat::kClassControl, plat::kControlDraw},
             {plat::kClassControl, plat::kControlGetClickActivation},
             {plat::kClassMouse, plat::kMouseWheel}},
            [self](plat::HandlerCall& call, plat::Event& event) { return self->handleControlEvent(call, event); });
        // The control was made with zeros for its numbers, so this first update brings in the real
        // range, value and view size.
        if (installNativeControl(made)) update(value, kChanged);
    }
    UControl::attached(to);
    return true;
}

bool UScrollBar::removed(UView* from) {
    if (!getNativeControl()) return true;
    // Disposed of before the base class finishes the removal, as the handler and the property
    // still point at this object.
    disposeNativeControl();
    return UView::removed(from);
}

void UScrollBar::markNeedsDisplay() {
    ++nativeInvalidations;
    plat::NativeView* native = getNativeControl();
    if (native) plat::setViewNeedsDisplay(native, {0, 0, getWidth(), getHeight()}, true);
}

void UScrollBar::update(CmObject* sender, int32 message) {
    if (message == kDestroyed) {
        UControl::update(sender, message);
        return;
    }
    plat::NativeView* native = getNativeControl();
    if (!native) return;
    bool changedAny = false;
    // Each number is compared before it is written, so an update that changes nothing causes no
    // redraw. The range goes first, so that the value is set against the new limits.
    if (plat::getControlMinimum(native) != getMin()) {
        plat::setControlMinimum(native, getMin());
        changedAny = true;
    }
    if (plat::getControlMaximum(native) != getMax()) {
        plat::setControlMaximum(native, getMax());
        changedAny = true;
    }
    if (plat::getControlValue(native) != getIntValue()) {
        plat::setControlValue(native, getIntValue());
        changedAny = true;
    }
    if (plat::getControlViewSize(native) != getViewSize()) {
        plat::setControlViewSize(native, getViewSize());
        changedAny = true;
    }
    if (!changedAny) return;
    // While drawing is suspended the area is marked in the view tree instead of asking the native
    // control to draw.
    if (isDrawingSuspended())
        invalidateAll();
    else
        markNeedsDisplay();
}

bool UScrollBar::sizeChanged(const URect& oldClientRect) {
    plat::NativeView* native = getNativeControl();
    if (!native) return true;
    // A new thickness may cross the theme's width and so call for the other native size.
    if (plat::getControlSize(native) != sizeVariant()) plat::setControlSize(native, sizeVariant());
    return UDialogControl::sizeChanged(oldClientRect);
}

bool UScrollBar::drawBackground(const URect&) {
    // Nothing is painted here: the native control is asked to redraw, and the picture comes later
    // through its draw event.
    markNeedsDisplay();
    return true;
}

void UScrollBar::sendToWindow(const char* name) {
    UWindow* window = getWindow();
    if (!window) return;
    FMessage message(name);
    window->notify(&message);
}

bool UScrollBar::mouseDown(const UPoint& where) {
    // Inside an ordinary window the native bar tracks its own presses; a view area added to a
    // native file dialog hands them to the view tree, so the bar tracks them here.
    UWindow* window = getWindow();
    plat::NativeView* native = getNativeControl();
    if (!window || !window->isTypeOf(UAddedWindow::kClassName) || !native) return true;
    UPoint inWindow(where);
    localToWindow(inWindow);
    // The window hears of the scroll before tracking starts, as in the native track event.
    sendToWindow(isVertical() ? kVerticalScroll : kHorizontalScroll);
    takeControllerFocus(this);
    auto* nativeWindow = static_cast<plat::WindowRef>(window->getNativeWindow());
    // The platform's own hit test has the last word; if another native view lies at that point,
    // the press is not taken.
    if (plat::viewForMouse(nativeWindow, inWindow.x, inWindow.y) != native) return false;
    const plat::PointI local = plat::contentToView(native, {inWindow.x, inWindow.y});
    plat::trackScrollBar(native, local);
    return true;
}

int32 UScrollBar::notify(FMessage* message) {
    if (!message || !message->hasName("Wheel")) return UControl::notify(message);
    const int64 axis = message->getInt("Axis");
    // A wheel movement across the bar's direction is swallowed without scrolling: axis 2 for a
    // vertical bar, axis 1 for a horizontal one.
    if ((axis == 2 && isVertical()) || (axis == 1 && orientation == kHorizontal)) return 1;
    if (!value->isEnabled() || value->getStyle() == 1) return 1;
    // A positive distance on a vertical bar lowers the value, and style 4 turns the direction
    // round for either orientation.
    int64 d = message->getInt("Distance");
    if (value->getStyle() == 4) d = -d;
    if (isVertical()) d = -d;
    // Wide ranges move by one percent for each unit of distance: on 0..1000, a distance of 3 takes
    // a vertical bar from 500 to about 470. Narrower ranges move by a single step however large
    // the distance is. The 64-bit subtraction keeps extreme limits from overflowing.
    if (int64(value->getMax()) - value->getMin() >= 150) {
        value->setNormalized(std::clamp(value->getNormalized() + float(d) * 0.01f, 0.f, 1.f));
        value->setAndNotify(value->getValue());
    } else if (d < 0) {
        value->decrement();
    } else {
        value->increment();
    }
    return 1;
}

// Called by the platform while a part of the bar is held. The steps start from the framework
// value, not from the native one: at 40 with a page step of 10, a page up asks for 30. The native
// control then follows through update().
void UScrollBar::trackAction(plat::NativeView* control, int16 part) {
    UScrollBar* bar = nullptr;
    // A control without the property cannot be matched to a bar, and the action is dropped.
    if (!plat::getControlProperty(control, kPropertyCreator, kPropertyTag, &bar, sizeof bar) || !bar) return;
    UValue* v = bar->getValue();
    const int32 current = v->getValue();
    switch (part) {
    case plat::kPartUpButton:
        v->setAndNotify(current - bar->getLineStep());
        break;
    case plat::kPartDownButton:
        v->setAndNotify(current + bar->getLineStep());
        break;
    case plat::kPartPageUp:
        v->setAndNotify(current - bar->getPageStep());
        break;
    case plat::kPartPageDown:
        v->setAndNotify(current + bar->getPageStep());
        break;
    case plat::kPartIndicator:
        // When the indicator is dragged the native control has already moved, so here the
        // framework value follows it.
        v->setAndNotify(plat::getControlValue(control));
        break;
    default:
        break;
    }
}

int32 UScrollBar::handleControlEvent(plat::HandlerCall& call, plat::Event& event) {
    if (event.is(plat::kClassControl, plat::kControlTrack)) {
        UController* controller = UController::getController();
        // A text edit in progress is ended before the scrolling starts.
        if (controller && controller->getTextEditFocus()) controller->endTextEdit(getWindow());
        // The drag runs inside callNext(), and what it triggers may drop the bar; the extra
        // reference keeps it alive until the window has been told that the scroll is done.
        addRef();
        sendToWindow(isVertical() ? kVerticalScroll : kHorizontalScroll);
        UCarbonEventHandler::startIdleTimer();
        const int32 result = call.callNext(event);
        UCarbonEventHandler::stopIdleTimer();
        sendToWindow(kScrollDone);
        release();
        return result;
    }
    if (event.is(plat::kClassControl, plat::kControlDraw)) {
        plat::NativeView* native = getNativeControl();
        std::unique_ptr<plat::Context> context = beginNativeDrawing(this, native);
        // Without a context to draw into, the platform's default handler gets the event.
        if (!context) return call.callNext(event);
        plat::drawScrollBar(native, *context);
        endNativeDrawing(context);
        return plat::kNoErr;
    }
    if (event.is(plat::kClassControl, plat::kControlGetClickActivation)) {
        // The default handler goes first, so that its answer is replaced by the one set here and
        // not the reverse.
        call.callNext(event);
        event.setInt(plat::kParamClickActivation, 3);
        return plat::kNoErr;
    }
    if (event.is(plat::kClassMouse, plat::kMouseWheel)) {
        int64 axis = 1, delta = 0;
        event.get(plat::kParamMouseWheelAxis, axis);
        event.get(plat::kParamMouseWheelDelta, delta);
        // Axis 0 is passed on as axis 2 with the sign reversed: a delta of 3 becomes a distance of
        // -3, which lowers the value of a horizontal bar. Parameters missing from the event leave
        // axis 1 and delta 0.
        if (axis == 0) delta = -delta;
        FMessage wheel("Wheel");
        wheel.setInt("Distance", delta);
        wheel.setInt("Axis", axis == 1 ? 1 : 2);
        // A result of 1 means that the wheel was consumed, even when nothing moved; otherwise the
        // platform may offer the event elsewhere.
        return notify(&wheel) == 1 ? plat::kNoErr : plat::kEventNotHandled;
    }
    return plat::kEventNotHandled;
}
